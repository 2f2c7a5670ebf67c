/*
 * Builds small reports in code, runs them through the page generator and checks the texts and
 * positions that come out. The helpers share one setting: Piccolo makes a 100 mm square page whose
 * detail reads the pipeline named "Righe", Righe supplies numbered records under that name, and
 * Genera joins the two and returns the finished document. The tests then look at a page through
 * TestiPagine for order and through Corsa for position. Page positions come out in points while
 * reports are laid out in millimetres, hence the factor 72 / 25.4 in the checks. The first tests
 * cover name lookup in the report model and the pipelines alone, without generating pages.
 */
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/dataset.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/pipeline_report.h"

#include <gtest/gtest.h>

namespace {
// The texts of a page, top to bottom.
QStringList TestiPagine(const TPaginaReport &p)
{
    // The texts keep the order in which the page stores them; nothing is sorted here, so a test
    // that compares the whole list also checks the order in which the generator wrote them.
    QStringList r;
    for (const auto &t : p.Testi)
        r << t.Testo;
    return r;
}

// Finds the first text that matches exactly and returns a pointer into the page's own list, or
// null when there is none. The pointer is good only while the document lives, so callers keep the
// document in a variable. With repeated texts, such as a record printed again in a group foot,
// only the first one is found.
const TTestoPagina *Corsa(const TPaginaReport &p, const QString &testo)
{
    for (const auto &t : p.Testi)
        if (t.Testo == testo)
            return &t;
    return nullptr;
}

// Records "r0".."rN" whose reads are logged, to show a walk goes forward only.
struct Righe {
    // The pipeline's callback holds the address of this object, so a Righe must stay where it was
    // built: a copy would go on logging into the first one.
    TPipelineJIT p;
    QList<int> letti;
    explicit Righe(int n, std::function<QVariant(int, const QString &)> valore = {})
    {
        p.Nome = QStringLiteral("Righe");
        p.NomiCampi = {QStringLiteral("Testo"), QStringLiteral("Gruppo")};
        p.NumeroRecord = n;
        p.OnValore = [this, valore](int rec, const QString &campo) -> QVariant {
            // Several fields of one record are read in a row, so a record is logged only when it
            // differs from the last one. Reading 0, 0, 1 logs 0, 1, while going back as in 0, 1, 0
            // logs all three and so shows up in a comparison.
            if (letti.isEmpty() || letti.last() != rec)
                letti << rec;
            if (valore)
                return valore(rec, campo);
            // Any field but "Testo" gives the group number by integer division: records 0 to 3
            // give 0, 4 to 7 give 1, 8 to 11 give 2.
            return campo == QLatin1String("Testo") ? QVariant(QStringLiteral("r%1").arg(rec)) : QVariant(rec / 4);
        };
    }
};

// A report on a 100 x 100 mm page, no margins, reading "Righe" in a 10 mm detail.
std::unique_ptr<TReport> Piccolo(double altezzaDettaglio = 10)
{
    auto r = std::make_unique<TReport>();
    r->DimensionePagina = QSizeF(100, 100);
    r->Margini = QMarginsF(0, 0, 0, 0);
    // The generator finds its data by this name, so a pipeline passed to such a report has to
    // carry the same one.
    r->Pipeline = QStringLiteral("Righe");
    auto *d = r->Banda(TTipoBanda::Dettaglio);
    d->Altezza = altezzaDettaglio;
    d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Testo"), QRectF(0, 0, 30, 5))->Campo = QStringLiteral("Testo");
    return r;
}

// A failed generation is reported but does not stop the caller, which still gets the document.
// That is why the tests assert the number of pages before they index one.
TDocumentoReport Genera(TReport &r, TPipelineReport &p)
{
    TGeneratoreReport g(r);
    g.AggiungiPipeline(&p);
    TDocumentoReport doc;
    EXPECT_TRUE(g.Genera(doc));
    return doc;
}
}  // namespace

// Lookup has to reach the report itself, a component inside a subreport and a child of a region,
// all from the outer report. Letter case does not count: "ppreport" finds "ppReport" and "DATA"
// finds "Data". A name that is nowhere gives null.
TEST(ModelloReport, TrovaPerNomeAncheNeiSottoreport)
{
    TReport r;
    r.Nome = QStringLiteral("ppReport");
    auto *t = r.Banda(TTipoBanda::Titolo);
    t->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("Titolo"), QRectF(0, 0, 50, 5));
    auto *sub = t->Aggiungi(TTipoComponente::SottoReport, QStringLiteral("Sotto"), QRectF(0, 5, 50, 5));
    auto *data = sub->Sottoreport->Banda(TTipoBanda::Dettaglio)
                     ->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Data"), QRectF(0, 0, 20, 5));
    auto *reg = t->Aggiungi(TTipoComponente::Regione, QStringLiteral("Riquadro"), QRectF(0, 10, 50, 20));
    // The child goes straight into the region's list, which owns it through a unique_ptr; the test
    // compares against the raw pointer taken from there.
    reg->Figli.push_back(std::make_unique<TComponenteReport>(TTipoComponente::XDBText));
    reg->Figli.back()->Nome = QStringLiteral("RagSocDitta");

    EXPECT_EQ(r.Trova(QStringLiteral("ppreport")), &r);
    EXPECT_EQ(r.TrovaComponente(QStringLiteral("DATA")), data);
    EXPECT_EQ(r.TrovaComponente(QStringLiteral("RagSocDitta")), reg->Figli.back().get());
    EXPECT_EQ(r.Trova(QStringLiteral("Manca")), nullptr);
    EXPECT_TRUE(r.TrovaComponente(QStringLiteral("Titolo"))->IsTesto());
    EXPECT_TRUE(r.TrovaComponente(QStringLiteral("RagSocDitta"))->IsDB());
    EXPECT_FALSE(reg->IsTesto());
}

// A dataset pipeline knows its fields by display label, or by field name when its second argument
// is true. A walk covers the dataset from its first record wherever the cursor was, and closing it
// puts the cursor and the controls back.
TEST(PipelineReport, AliasEPosizioneRipristinata)
{
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("RagSoc"), ftWideString, 30);
    ds.FieldDefs.Add(QStringLiteral("Citta"), ftWideString, 30);
    ds.CreateDataSet();
    // Only this field gets a label of its own. "Citta" keeps its name as label, so the pipeline
    // that goes by label still finds it under that name below.
    ds.FieldByName(QStringLiteral("RagSoc"))->SetDisplayLabel(QStringLiteral("Ragione sociale"));
    for (const char *n : {"Alfa", "Beta", "Gamma"}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("RagSoc"))->SetAsString(QString::fromLatin1(n));
        ds.Post();
    }
    // The middle record of three is chosen because a walk starts on 1 and ends after 3: finding 2
    // again afterwards can only come from restoring the position.
    ds.SetRecNo(2);
    TDataSource src;
    src.SetDataSet(&ds);

    TPipelineDB perEtichetta(&src);
    TPipelineDB perNome(&src, true);
    EXPECT_TRUE(perEtichetta.HaCampo(QStringLiteral("Ragione sociale")));
    EXPECT_FALSE(perEtichetta.HaCampo(QStringLiteral("RagSoc")));
    EXPECT_TRUE(perNome.HaCampo(QStringLiteral("RagSoc")));

    // Controls are disabled from here until Chiudi, so whatever is bound to the dataset does not
    // follow the walk record by record.
    perEtichetta.Apri();
    EXPECT_TRUE(ds.ControlsDisabled());
    QStringList visti;
    for (; !perEtichetta.Eof(); perEtichetta.Successivo()) {
        visti << perEtichetta.Testo(QStringLiteral("Ragione sociale"));
        // A null value prints empty.
        EXPECT_EQ(perEtichetta.Testo(QStringLiteral("Citta")), QString());
        EXPECT_TRUE(perEtichetta.Valore(QStringLiteral("Citta")).isNull());
    }
    // The count is taken before Chiudi, while the walk is still the current one.
    EXPECT_EQ(perEtichetta.RecordLetti(), 3);
    perEtichetta.Chiudi();
    EXPECT_EQ(visti, (QStringList{"Alfa", "Beta", "Gamma"}));
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(ds.RecNo(), 2);
}

// Guards the link between a name and its field against going stale. Whatever the pipeline
// remembers from one walk must not survive a changed label or a rebuilt set of fields.
TEST(PipelineReport, CampiTrovatiDopoNuoveEtichetteENuoviCampi)
{
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("A"), ftWideString, 10);
    ds.FieldDefs.Add(QStringLiteral("B"), ftWideString, 10);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("A"))->SetAsString(QStringLiteral("uno"));
    ds.FieldByName(QStringLiteral("B"))->SetAsString(QStringLiteral("due"));
    ds.Post();
    TDataSource src;
    src.SetDataSet(&ds);
    TPipelineDB p(&src);
    p.Apri();
    // The lower-case "a" finds field "A", so names match here without regard to case.
    EXPECT_EQ(p.Testo(QStringLiteral("a")), QStringLiteral("uno"));
    EXPECT_EQ(p.ValoreIndice(1).toString(), QStringLiteral("due"));
    // The dataset has two fields, indexes 0 and 1; an index past them gives an empty text and no
    // error.
    EXPECT_EQ(p.TestoIndice(2), QString());
    p.Chiudi();
    // A label changed between two walks names its field at the next one.
    ds.FieldByName(QStringLiteral("B"))->SetDisplayLabel(QStringLiteral("Seconda"));
    p.Apri();
    EXPECT_EQ(p.Testo(QStringLiteral("Seconda")), QStringLiteral("due"));
    // Once the label has changed, the old name no longer finds the field, because this pipeline
    // goes by label.
    EXPECT_EQ(p.Campo(QStringLiteral("B")), nullptr);
    p.Chiudi();

    // Fields made again in another order: each name finds its own.
    ds.Close();
    // The dataset is closed before its definitions are replaced. "A" moves from index 0 to index
    // 1, so a remembered position would read the unset "B" here instead of "tre".
    ds.FieldDefs.Clear();
    ds.FieldDefs.Add(QStringLiteral("B"), ftWideString, 10);
    ds.FieldDefs.Add(QStringLiteral("A"), ftWideString, 10);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(QStringLiteral("A"))->SetAsString(QStringLiteral("tre"));
    ds.Post();
    // This read happens outside a walk, without Apri: the value comes from the record the dataset
    // stands on, the one just posted.
    EXPECT_EQ(p.Valore(QStringLiteral("A")).toString(), QStringLiteral("tre"));
    EXPECT_TRUE(p.Valore(QStringLiteral("B")).isNull());
}

// A name the pipeline does not list and a read after the last record both give a null value rather
// than an error. With two records, the second Successivo is the one that reaches the end.
TEST(PipelineReport, JITCampiSconosciutiVuoti)
{
    Righe r(2);
    r.p.Apri();
    EXPECT_EQ(r.p.Testo(QStringLiteral("Testo")), QStringLiteral("r0"));
    EXPECT_TRUE(r.p.Valore(QStringLiteral("Nessuno")).isNull());
    r.p.Successivo();
    r.p.Successivo();
    EXPECT_TRUE(r.p.Eof());
    EXPECT_TRUE(r.p.Valore(QStringLiteral("Testo")).isNull());
}

// The total of pages is known only when the last record has been placed, yet the footer of page 2
// must already say "di 4". The test checks that text together with the log of reads, so the total
// cannot have been obtained by walking the data a second time.
TEST(GeneratoreReport, PaginaNDiMInUnSoloPassaggio)
{
    // 25 records of 10 mm under a 10 mm header and over a 10 mm footer: 8 a page, 4 pages.
    auto r = Piccolo();
    r->Banda(TTipoBanda::Intestazione)->Altezza = 10;
    auto *piede = r->Banda(TTipoBanda::PiePagina);
    piede->Altezza = 10;
    auto *v = piede->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Pagine"), QRectF(0, 0, 60, 5));
    v->Variabile = TTipoVariabile::PaginaDiTotale;
    auto *n = piede->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Numero"), QRectF(60, 0, 20, 5));
    n->Variabile = TTipoVariabile::NumeroPagina;
    // The handler receives the text already worked out and changes it in place, so "2" becomes
    // "Pagina: 2".
    n->OnGetText = [](TComponenteReport *, QString &t) { t = QStringLiteral("Pagina: ") + t; };
    Righe righe(25);
    QStringList progresso;
    TGeneratoreReport g(*r);
    g.AggiungiPipeline(&righe.p);
    // Called as each page starts; returning true lets the generation go on.
    g.OnProgresso = [&](const QString &m) {
        progresso << m;
        return true;
    };
    TDocumentoReport doc;
    ASSERT_TRUE(g.Genera(doc));
    ASSERT_EQ(doc.Pagine.size(), 4);
    EXPECT_TRUE(TestiPagine(doc.Pagine[1]).contains(QStringLiteral("Pagina 2 di 4")));
    EXPECT_TRUE(TestiPagine(doc.Pagine[1]).contains(QStringLiteral("Pagina: 2")));
    // The header holds no components, so the first text of a page is its first record. Eight
    // records a page put r8 first on page 2 and leave r24 alone on page 4, since 3 x 8 = 24.
    EXPECT_EQ(TestiPagine(doc.Pagine[1]).first(), QStringLiteral("r8"));
    EXPECT_EQ(TestiPagine(doc.Pagine[3]).first(), QStringLiteral("r24"));
    EXPECT_EQ(progresso.first(), QStringLiteral("Stampo la pagina 1"));
    EXPECT_EQ(progresso.size(), 4);
    // Each record read once, in order.
    QList<int> attesi;
    for (int i = 0; i < 25; ++i)
        attesi << i;
    EXPECT_EQ(righe.letti, attesi);
    // The footer sits at the page's bottom: 90 mm is 255.1 points.
    EXPECT_NEAR(Corsa(doc.Pagine[0], QStringLiteral("Pagina 1 di 4"))->Rettangolo.top(), 90 * 72 / 25.4, 0.01);
}

// Thirty records of 10 mm would fill three pages. The refusal comes as page 2 starts, when page 1
// has already been laid out, and the document must still end up empty: a cancelled report leaves
// no partial output.
TEST(GeneratoreReport, AnnullatoDalProgressoNonDaPagine)
{
    auto r = Piccolo();
    Righe righe(30);
    TGeneratoreReport g(*r);
    g.AggiungiPipeline(&righe.p);
    g.OnProgresso = [](const QString &m) { return m != QStringLiteral("Stampo la pagina 2"); };
    TDocumentoReport doc;
    EXPECT_FALSE(g.Genera(doc));
    EXPECT_TRUE(doc.Pagine.isEmpty());
}

// Covers the two ways a group can decide where a page starts: a new page for each group, or a move
// to the next page only when the group does not fit in what is left.
TEST(GeneratoreReport, GruppiConNuovaPaginaETieniInsieme)
{
    // Groups of four records (Gruppo = rec / 4).
    {
        auto r = Piccolo();
        auto *g = r->AggiungiGruppo(QStringLiteral("PerGruppo"), QStringLiteral("Gruppo"));
        g->NuovaPagina = true;
        g->Testa->Altezza = 10;
        g->Testa->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Capo"), QRectF(50, 0, 30, 5))->Campo = QStringLiteral("Gruppo");
        g->Piede->Altezza = 10;
        // A group's end shows only when a record with another value turns up, yet the foot has to
        // print the last record of its own group. On page 2 that is r7, not r8, which is why "r7"
        // is expected twice.
        auto *piede = g->Piede->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Ultimo"), QRectF(50, 0, 30, 5));
        piede->Campo = QStringLiteral("Testo");
        // Ten records make groups of 4, 4 and 2, hence three pages, the last with an incomplete
        // group.
        Righe righe(10);
        auto doc = Genera(*r, righe.p);
        ASSERT_EQ(doc.Pagine.size(), 3);
        EXPECT_EQ(TestiPagine(doc.Pagine[1]), (QStringList{"1", "r4", "r5", "r6", "r7", "r7"}));
        // The last group's foot reads its own last record.
        EXPECT_EQ(TestiPagine(doc.Pagine[2]), (QStringList{"2", "r8", "r9", "r9"}));
    }
    {
        // 10 mm records, 40 mm groups plus a 10 mm head: on a 100 mm page the second group would
        // start at 50 mm and end at 100 mm; the third would cross the page and moves whole.
        auto r = Piccolo();
        auto *g = r->AggiungiGruppo(QStringLiteral("PerGruppo"), QStringLiteral("Gruppo"));
        g->TieniInsieme = true;
        g->Testa->Altezza = 10;
        g->Testa->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Capo"), QRectF(50, 0, 30, 5))->Campo = QStringLiteral("Gruppo");
        Righe righe(12);
        auto doc = Genera(*r, righe.p);
        // Each group takes 10 + 4 x 10 = 50 mm, so two fill page 1 exactly and the third goes to
        // page 2. A group that ends right at the page's edge still counts as fitting.
        ASSERT_EQ(doc.Pagine.size(), 2);
        EXPECT_EQ(TestiPagine(doc.Pagine[1]), (QStringList{"2", "r8", "r9", "r10", "r11"}));
        EXPECT_NEAR(Corsa(doc.Pagine[1], QStringLiteral("2"))->Rettangolo.top(), 0, 0.01);
    }
}

// Columns are filled across before going down, and a new row starts only when the last column has
// been used. The offsets in Colonne are millimetres from the left edge.
TEST(GeneratoreReport, EtichetteSuPiuColonne)
{
    struct Caso {
        QList<double> colonne;
        int righe;
        QStringList primaRiga;
    };
    // Seven records of 20 mm would need 140 mm in a single column and so two pages; over three
    // columns they take three rows, 60 mm, which is why one page is expected.
    for (const Caso &c : {Caso{{0, 50}, 5, {"r0", "r1"}}, Caso{{0, 33, 66}, 7, {"r0", "r1", "r2"}}}) {
        auto r = Piccolo(20);
        r->Dettaglio->Colonne = c.colonne;
        Righe righe(c.righe);
        auto doc = Genera(*r, righe.p);
        ASSERT_EQ(doc.Pagine.size(), 1);
        for (int i = 0; i < c.righe; ++i) {
            const auto *t = Corsa(doc.Pagine[0], QStringLiteral("r%1").arg(i));
            ASSERT_NE(t, nullptr);
            // Record 4 over three columns has column 4 % 3 = 1 and row 4 / 3 = 1, so it is
            // expected 33 mm from the left and 20 mm from the top.
            const int col = i % int(c.colonne.size()), riga = i / int(c.colonne.size());
            EXPECT_NEAR(t->Rettangolo.left(), c.colonne[col] * 72 / 25.4, 0.01) << i;
            EXPECT_NEAR(t->Rettangolo.top(), riga * 20 * 72 / 25.4, 0.01) << i;
        }
    }
}

// A memo taller than the page is split between lines and goes on at the top of the next page. How
// many lines fit depends on the font, so the test takes the number from page 1 instead of fixing
// it.
TEST(GeneratoreReport, MemoProsegueSullaPaginaSeguente)
{
    auto r = Piccolo(10);
    // The text that Piccolo adds is removed, so that the pages hold memo lines and nothing else
    // and can be counted.
    r->Dettaglio->Componenti.clear();
    auto *m = r->Dettaglio->Aggiungi(TTipoComponente::MemoDB, QStringLiteral("Nota"), QRectF(0, 0, 90, 5));
    m->Campo = QStringLiteral("Testo");
    m->AltezzaDinamica = true;
    QStringList parole;
    for (int i = 0; i < 40; ++i)
        parole << QStringLiteral("riga%1").arg(i);
    // The one record answers with the whole memo whichever field is asked. The list is captured by
    // reference and has to outlive the generation.
    Righe righe(1, [&](int, const QString &) { return QVariant(parole.join(QLatin1Char('\n'))); });
    auto doc = Genera(*r, righe.p);
    ASSERT_EQ(doc.Pagine.size(), 2);
    const QStringList p1 = TestiPagine(doc.Pagine[0]), p2 = TestiPagine(doc.Pagine[1]);
    EXPECT_EQ(p1.first(), QStringLiteral("riga0"));
    // Lines are numbered from 0, so the count on page 1 is also the number of the next line: with
    // 25 printed there, page 2 would have to begin with "riga25". Together with the sum of 40
    // below, this rules out a line lost or printed twice at the break.
    EXPECT_EQ(p2.first(), QStringLiteral("riga%1").arg(p1.size()));
    EXPECT_EQ(p1.size() + p2.size(), 40);
    EXPECT_NEAR(Corsa(doc.Pagine[1], p2.first())->Rettangolo.top(), 0, 0.01);
}

// A memo field of a dataset prints its whole text, not the field's one-line display text, and the
// next record starts below it, on the following page when it has gone on there.
TEST(GeneratoreReport, MemoDiUnDatasetStampaTuttoIlTesto)
{
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("Codice"), ftWideString, 10);
    ds.FieldDefs.Add(QStringLiteral("Nota"), ftWideMemo, 0);
    ds.CreateDataSet();
    QStringList righe;
    // Gives lines such as "campo1=5|5" and "campo2=10|5", each different, so a line can be counted
    // and recognised wherever it lands.
    for (int i = 0; i < 30; ++i)
        righe << QStringLiteral("campo%1=%2|5").arg(i).arg(i * 5);
    for (const char *codice : {"A", "B"}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("Codice"))->SetAsString(QLatin1String(codice));
        ds.FieldByName(QStringLiteral("Nota"))->SetAsString(righe.join(QStringLiteral("\r\n")));
        ds.Post();
    }
    // The test proves something only if the display text differs from the stored one, so it stops
    // here when they are the same.
    ASSERT_NE(ds.FieldByName(QStringLiteral("Nota"))->DisplayText(), righe.join(QStringLiteral("\r\n")));
    TDataSource src;
    src.SetDataSet(&ds);
    TPipelineDB p(&src, true);
    // The dataset pipeline takes the name that the report from Piccolo reads.
    p.Nome = QStringLiteral("Righe");
    auto r = Piccolo(10);
    r->Dettaglio->Componenti.clear();
    r->Dettaglio->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Codice"), QRectF(0, 0, 20, 5))->Campo =
        QStringLiteral("Codice");
    auto *m = r->Dettaglio->Aggiungi(TTipoComponente::MemoDB, QStringLiteral("Nota"), QRectF(5, 5, 90, 5));
    m->Campo = QStringLiteral("Nota");
    m->AltezzaDinamica = true;
    // The handler gets the whole memo, not one line of it, so it can turn the CR LF pairs into
    // plain line feeds.
    m->OnGetText = [](TComponenteReport *, QString &t) { t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    auto doc = Genera(*r, p);
    QStringList stampate;
    int paginaUltima = -1, paginaB = -1;
    double fondoUltima = 0, cimaB = 0;
    for (int n = 0; n < doc.Pagine.size(); ++n)
        for (const auto &t : doc.Pagine[n].Testi) {
            stampate << t.Testo;
            // Both records print the same last line. Updating only until "B" has been seen keeps
            // the position of the first record's, the one that "B" has to follow.
            if (t.Testo == righe.last() && paginaB < 0) {
                paginaUltima = n;
                fondoUltima = t.Rettangolo.bottom();
            }
            if (t.Testo == QLatin1String("B")) {
                paginaB = n;
                cimaB = t.Rettangolo.top();
            }
        }
    EXPECT_EQ(stampate.count(righe.first()), 2);
    EXPECT_EQ(stampate.count(righe.last()), 2);
    // Two codes and two memos of 30 lines make 62 texts, so nothing else was printed and no line
    // was repeated at a page break.
    EXPECT_EQ(stampate.size(), 2 + 2 * righe.size());
    // Page indexes start at 0: the first memo must have ended past the first page, or the check
    // below would not cover the case of a memo that goes on.
    ASSERT_GE(paginaUltima, 1);
    // "B" may be on a later page, or on the same page no higher than the bottom of the last line.
    // The 0.01 allows for rounding in the conversion to points.
    EXPECT_TRUE(paginaB > paginaUltima || (paginaB == paginaUltima && cimaB >= fondoUltima - 0.01))
        << paginaB << " " << cimaB << " / " << paginaUltima << " " << fondoUltima;
}

// Each case spoils a fresh report in one way and expects an exception whose message names the band
// or component at fault. The document has to stay empty in all of them.
TEST(GeneratoreReport, ErroriNominanoLOggetto)
{
    struct Caso {
        std::function<void(TReport &)> prepara;
        QString messaggio;
    };
    const QList<Caso> casi{
        {[](TReport &r) { r.Dettaglio->Altezza = 150; r.Dettaglio->Nome = QStringLiteral("Dettaglio"); },
         QStringLiteral("La banda 'Dettaglio' è più alta della pagina.")},
        {[](TReport &r) { r.Dettaglio->Componenti.front()->Pipeline = QStringLiteral("Altro"); },
         QStringLiteral("Il componente 'Testo' legge la pipeline 'Altro', che il report non ha.")},
        {[](TReport &r) {
             // No evaluator is set on the generator here, so the expression is worked out by the
             // engine itself. The column in the message counts from 1: in "1/0" the slash is in
             // column 2.
             r.Dettaglio->Aggiungi(TTipoComponente::Calcolo, QStringLiteral("Totale"), QRectF(0, 0, 5, 5))->Espressione =
                 QStringLiteral("1/0");
         },
         QStringLiteral("Errore nell'espressione del componente 'Totale' (colonna 2): divisione per zero.")},
        {[](TReport &r) {
             auto *b = r.Dettaglio->Aggiungi(TTipoComponente::Barcode, QStringLiteral("Ean"), QRectF(0, 0, 30, 8));
             // Letters cannot be encoded in this barcode. The expected message stops at the colon,
             // as the detail after it is not part of the check.
             b->Testo = QStringLiteral("ABC");
         },
         QStringLiteral("Il codice a barre 'Ean' non può essere stampato: ")},
    };
    for (const Caso &c : casi) {
        auto r = Piccolo();
        c.prepara(*r);
        Righe righe(3);
        TGeneratoreReport g(*r);
        g.AggiungiPipeline(&righe.p);
        TDocumentoReport doc;
        try {
            g.Genera(doc);
            ADD_FAILURE() << c.messaggio.toStdString();
        } catch (const ERBException &e) {
            // Only the beginning is compared, so that a message may go on with a detail the table
            // does not list.
            EXPECT_TRUE(e.Message().startsWith(c.messaggio)) << e.Message().toStdString();
        }
        EXPECT_TRUE(doc.Pagine.isEmpty());
    }
}

// A subreport runs once for each record of its parent, and a Valutatore set on the generator takes
// over the expressions. The first run fails on purpose at record 2; the second uses the same
// generator and document and must give a complete result.
TEST(GeneratoreReport, SottoreportEEspressioniDalValutatore)
{
    auto r = Piccolo(6);
    auto *calc = r->Dettaglio->Aggiungi(TTipoComponente::Calcolo, QStringLiteral("Doppio"), QRectF(40, 0, 20, 5));
    calc->Espressione = QStringLiteral("Doppio");
    // This expression decides for each record whether the component prints. Record 1 is odd, so no
    // "2" appears after "r1" in the list expected at the end.
    calc->EspressioneVisibile = QStringLiteral("Pari");
    // The subreport starts at 6 mm, right under the parent's texts, and 10 mm from the left; the
    // positions of its children are counted from there.
    auto *sub = r->Dettaglio->Aggiungi(TTipoComponente::SottoReport, QStringLiteral("Figli"), QRectF(10, 6, 80, 5));
    sub->Sottoreport->Pipeline = QStringLiteral("Figli");
    sub->Sottoreport->Banda(TTipoBanda::Dettaglio)->Altezza = 5;
    sub->Sottoreport->Dettaglio->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Figlio"), QRectF(0, 0, 30, 5))->Campo =
        QStringLiteral("Testo");
    Righe righe(3);
    TPipelineJIT figli;
    figli.Nome = QStringLiteral("Figli");
    figli.NomiCampi = {QStringLiteral("Testo")};
    figli.NumeroRecord = 2;
    // The child's value includes the parent's current record, so "f1.0" proves that the parent
    // stood on record 1 while the child pipeline was walked again from its start.
    figli.OnValore = [&](int rec, const QString &) { return QVariant(QStringLiteral("f%1.%2").arg(righe.p.Record()).arg(rec)); };
    TGeneratoreReport g(*r);
    g.AggiungiPipeline(&righe.p);
    g.AggiungiPipeline(&figli);
    QStringList chiesti;
    g.Valutatore = [&](const QString &e, TOggettoReport *o) -> QVariant {
        chiesti << o->Nome + QLatin1Char(':') + e;
        if (e == QLatin1String("Pari"))
            return righe.p.Record() % 2 == 0;
        // Record 2 is even, so the component is visible and its value is asked for; the exception
        // thrown here has to reach the caller with its message unchanged.
        if (righe.p.Record() == 2)
            throw ERBException(QStringLiteral("Divisione per zero nel componente '%1'.").arg(o->Nome));
        return righe.p.Record() * 2;
    };
    TDocumentoReport doc;
    try {
        g.Genera(doc);
        ADD_FAILURE();
    } catch (const ERBException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Divisione per zero nel componente 'Doppio'."));
    }
    EXPECT_TRUE(doc.Pagine.isEmpty());

    // Without the failing record: the children print under each record, shifted by the subreport.
    righe.p.NumeroRecord = 2;
    ASSERT_TRUE(g.Genera(doc));
    EXPECT_EQ(TestiPagine(doc.Pagine[0]), (QStringList{"r0", "0", "f0.0", "f0.1", "r1", "f1.0", "f1.1"}));
    EXPECT_NEAR(Corsa(doc.Pagine[0], QStringLiteral("f0.1"))->Rettangolo.left(), 10 * 72 / 25.4, 0.01);
    // The first record takes 6 mm plus two children of 5 mm each, so the second one starts at 16
    // mm.
    EXPECT_NEAR(Corsa(doc.Pagine[0], QStringLiteral("r1"))->Rettangolo.top(), 16 * 72 / 25.4, 0.01);
}
