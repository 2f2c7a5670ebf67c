/*
 * Drives the report designer's model without a window: the tree it shows, property edits, adding
 * and moving components, the first-page preview, and opening and saving templates. Tests build a
 * TModelloDesigner from the sample report and its data, then change it mainly through Imposta,
 * which returns an empty string on success or the reason for a refusal. Whole layouts are compared
 * through the text ScriviModello produces, so a stray change anywhere in the written layout shows
 * up. Tests that need files keep them in a temporary folder of their own.
 */
#include "esempio_designer.h"
#include "reports/engine/funzioni_report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Looks a property up by its displayed name in the list the model gives for the object. The marker
// returned for a missing property keeps it distinct from one whose value is empty.
QString Valore(TModelloDesigner &m, TOggettoReport *o, const QString &proprieta)
{
    for (const TProprietaDesigner &p : m.Proprieta(o))
        if (p.Nome == proprieta)
            return p.Valore;
    return QStringLiteral("<assente>");
}

// The ASSERT leaves this helper only, which is why it must return void; the calling test goes on
// after a failed open. The file is closed when f goes out of scope, so the content is on disk
// before the caller opens it again.
void Scrivi(const QString &file, const QByteArray &contenuto)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenuto);
}

// A file that cannot be opened reads as empty, so compare the result with non-empty content when
// the file's existence matters.
QByteArray Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DesignerModello : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the registration must bear being repeated within
    // one process.
    void SetUp() override { RegistraFunzioniReport(); }
    // GoogleTest builds a new fixture object for each test, so one test's changes to the report do
    // not reach the next.
    EsempioDesigner e;
};
}  // namespace

TEST_F(DesignerModello, AlberoDiBandeGruppiEComponentiInOrdineDiStampa)
{
    TModelloDesigner m(e.Report, e.DatiDesigner());
    QStringList righe;
    // Two spaces per level make the depth part of the compared text: a component at level 2 is
    // indented by four.
    for (const TNodoDesigner &n : m.Albero())
        righe << QString(n.Livello * 2, QLatin1Char(' ')) + n.Testo;
    // The group's own node and its head and foot stand at the same level as the detail band, as
    // siblings in print order. Components are the only nodes one level deeper, each under its
    // band.
    EXPECT_EQ(righe, (QStringList{"ppReport", "  Titolo", "    Titolo (Etichetta)", "  Gruppo 'PerCitta'",
                                  "  Testa gruppo 'PerCitta'", "  Dettaglio", "    Nome (Testo da campo)",
                                  "    Luogo (Testo da campo)", "  Piede gruppo 'PerCitta'", "  Piè di pagina",
                                  "    Pagina (Variabile)"}));
    // The designer edits a copy: the module's layout stays as it was.
    m.Imposta(m.Report().TrovaComponente(QStringLiteral("Titolo")), QStringLiteral("Testo"), QStringLiteral("Altro"));
    EXPECT_EQ(e.Report.TrovaComponente(QStringLiteral("Titolo"))->Testo, QStringLiteral("Elenco dei clienti"));
}

TEST_F(DesignerModello, ValoriRifiutatiLascianoLOggettoComEra)
{
    TModelloDesigner m(e.Report, e.DatiDesigner());
    TComponenteReport *nome = m.Report().TrovaComponente(QStringLiteral("Nome"));
    TBandaReport *dettaglio = m.Report().Dettaglio.get();
    // The object is part of the case because the last two cases edit the band rather than the
    // component.
    struct Caso {
        TOggettoReport *oggetto;
        const char *proprieta;
        const char *valore;
        const char *messaggio;  // the start of the reason
    };
    // The limits come from the sample layout. The usable page is 190 mm wide, so a width of 200 is
    // refused; the detail band is 7 mm high, so a component of 8 does not fit. The band itself
    // cannot go to 5,5 because Nome starts at 0 and is 6 mm high. Names are compared without
    // regard to case: "titolo" clashes with Titolo. Testo is refused since Nome prints a field and
    // has no text of its own.
    const Caso casi[] = {
        {nome, "Larghezza", "abc", "'abc' non è un numero valido per 'Larghezza'."},
        {nome, "Sinistra", "-1", "Il valore di 'Sinistra' deve essere tra 0 e"},
        {nome, "Larghezza", "200", "Il componente uscirebbe dalla pagina: la larghezza utile è 190 mm."},
        {nome, "Altezza", "8", "Il componente uscirebbe dalla banda, alta 7 mm."},
        {nome, "Campo", "Telefono", "Il campo 'Telefono' non esiste nella pipeline 'DBPipeline'."},
        {nome, "Condizione di stampa", "Nome = ", "Espressione non valida alla colonna"},
        {nome, "Condizione di stampa", "Telefono <> ''", "Il campo 'Telefono' non esiste nella pipeline 'DBPipeline'."},
        {nome, "Condizione di stampa", "Righe['Nome'] <> ''", "La pipeline 'Righe' non esiste."},
        {nome, "Font", "Arial", "Il font 'Arial' non è valido"},
        {nome, "Font", "Arial 10 X", "Il font 'Arial 10 X' non è valido"},
        {nome, "Nome", "titolo", "Il nome 'titolo' è già usato da un altro oggetto del report."},
        {nome, "Nome", "  ", "Il nome non può essere vuoto."},
        {nome, "Allineamento", "Giustificato", "L'allineamento 'Giustificato' non è valido"},
        {nome, "Visibile", "Forse", "Il valore 'Forse' non è valido: scegliere Sì o No."},
        {nome, "Testo", "x", "La proprietà 'Testo' non esiste per questo oggetto."},
        {dettaglio, "Altezza", "300", "La banda non può essere più alta della pagina (277 mm utili)."},
        {dettaglio, "Altezza", "5,5", "La banda deve restare alta almeno 6 mm: i suoi componenti arrivano fin lì."},
    };
    // The layout is written out once before the refused edits and compared once after them all, so
    // even a half-applied value in a property the case did not name is caught.
    const QByteArray prima = ScriviModello(m.Report());
    for (const Caso &c : casi) {
        const QString err = m.Imposta(c.oggetto, QString::fromUtf8(c.proprieta), QString::fromUtf8(c.valore));
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.messaggio))) << c.proprieta << " " << c.valore << ": " << err.toStdString();
    }
    EXPECT_EQ(ScriviModello(m.Report()), prima);
    // A refused edit must not mark the report as modified either.
    EXPECT_FALSE(m.Modificato());
}

TEST_F(DesignerModello, ValoriAccettatiNellaFormaDelModello)
{
    TModelloDesigner m(e.Report, e.DatiDesigner());
    TComponenteReport *nome = m.Report().TrovaComponente(QStringLiteral("Nome"));
    // valore is what the user types, letto what the property shows afterwards. They differ where
    // the model puts the input into its own form.
    struct Caso {
        const char *proprieta, *valore, *letto;
    };
    // Both decimal signs are accepted and read back as a comma: 3.25 becomes 3,25. A field name
    // takes the spelling of the pipeline, so "città" becomes "Città", and extra spaces in a font
    // description are dropped. The cases run in order on the same component, so the position left
    // by one is the starting point of the next.
    const Caso casi[] = {
        {"Larghezza", "12,5", "12,5"},          {"Sinistra", "3.25", "3,25"},
        {"Campo", "città", "Città"},            {"Font", " Courier  New 9 gc ", "Courier New 9 gc"},
        {"Allineamento", "Destra", "Destra"},   {"Allineamento verticale", "Basso", "Basso"},
        {"Visibile", "No", "No"},               {"Condizione di stampa", "DBPipeline['Città'] <> ''", "DBPipeline['Città'] <> ''"},
        {"Formato", "#,##0.00", "#,##0.00"},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(m.Imposta(nome, QString::fromUtf8(c.proprieta), QString::fromUtf8(c.valore)), QString()) << c.proprieta;
        EXPECT_EQ(Valore(m, nome, QString::fromUtf8(c.proprieta)), QString::fromUtf8(c.letto)) << c.proprieta;
    }
    // The two alignment properties share one set of flags, so setting the vertical one must keep
    // the horizontal one chosen before it.
    EXPECT_EQ(nome->Allineamento, Qt::AlignRight | Qt::AlignBottom);
    // Left and width come from the cases; top 0 and height 6 are the sample's and must be
    // untouched.
    EXPECT_EQ(nome->Posizione, QRectF(3.25, 0, 12.5, 6));
    EXPECT_TRUE(m.Modificato());
}

TEST_F(DesignerModello, AggiungeEliminaESpostaComponenti)
{
    TModelloDesigner m(e.Report, e.DatiDesigner());
    TReport &r = m.Report();
    // The group's head has no height yet: the new label makes room for itself.
    TBandaReport *testa = r.Gruppi.front()->Testa.get();
    // The second argument picks the kind of component by number; 0 gives a label, and its name is
    // the kind followed by a counter.
    TComponenteReport *a = m.Aggiungi(testa, 0);
    TComponenteReport *b = m.Aggiungi(testa, 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Nome, QStringLiteral("Etichetta1"));
    EXPECT_EQ(b->Nome, QStringLiteral("Etichetta2"));
    // The head grew from nothing to 6, not to 12: the second label fits in the height the first
    // one made.
    EXPECT_EQ(testa->Altezza, 6);
    // A kind number outside the list adds nothing and gives a null pointer.
    EXPECT_EQ(m.Aggiungi(testa, 99), nullptr);

    // Moves stop at the band's edges.
    EXPECT_TRUE(m.SpostaDi(a, 5, 0));
    EXPECT_FALSE(m.SpostaDi(a, 0, 1));  // already as low as the band allows
    // A move that is cut short still returns true as long as the component changed place; false
    // means it did not move at all.
    EXPECT_TRUE(m.SpostaDi(a, -10, 0));
    EXPECT_EQ(a->Posizione.topLeft(), QPointF(0, 0));
    EXPECT_TRUE(m.SpostaDi(a, 500, 0));
    // With a right edge of 190 the label touches the usable width exactly, which is allowed.
    EXPECT_EQ(a->Posizione.right(), 190);

    // Into the title, and back into the lower head by the band property: kept inside it.
    EXPECT_EQ(m.Imposta(a, QStringLiteral("Alto"), QStringLiteral("0")), QString());
    // The title has room below the label, so a top of 9 can be set there. The group's head is 6 mm
    // high and the label fills it, so going back has to bring that 9 down to 0.
    EXPECT_TRUE(m.SpostaInBanda(a, r.Titolo.get()));
    EXPECT_EQ(m.Imposta(a, QStringLiteral("Alto"), QStringLiteral("9")), QString());
    EXPECT_EQ(m.Nodo(a).Banda, r.Titolo.get());
    EXPECT_EQ(m.Imposta(a, QStringLiteral("Banda"), QStringLiteral("Testa gruppo 'PerCitta'")), QString());
    EXPECT_EQ(m.Nodo(a).Banda, testa);
    EXPECT_EQ(a->Posizione.y(), 0);
    // An unknown band name is answered with a reason, like other bad values.
    EXPECT_FALSE(m.Imposta(a, QStringLiteral("Banda"), QStringLiteral("Nessuna")).isEmpty());

    EXPECT_TRUE(m.Elimina(b));
    EXPECT_EQ(r.TrovaComponente(QStringLiteral("Etichetta2")), nullptr);
    EXPECT_FALSE(m.Elimina(e.Report.Titolo->Componenti.front().get()));  // the module's, not the copy's
    // Deleting a component frees its name, and the next label takes the free number again instead
    // of counting on to 3.
    EXPECT_EQ(m.Aggiungi(testa, 0)->Nome, QStringLiteral("Etichetta2"));

    // The bands the report lacks may be added, once.
    EXPECT_EQ(m.BandeMancanti(), (QStringList{"Intestazione di pagina", "Riepilogo"}));
    TBandaReport *riepilogo = m.AggiungiBanda(QStringLiteral("Riepilogo"));
    ASSERT_NE(riepilogo, nullptr);
    // The pointer returned is the band now owned by the report, not a separate object.
    EXPECT_EQ(riepilogo, r.Riepilogo.get());
    EXPECT_EQ(m.AggiungiBanda(QStringLiteral("Riepilogo")), nullptr);
    // A band the report had from the start is refused just like one added a moment ago.
    EXPECT_EQ(m.AggiungiBanda(QStringLiteral("Dettaglio")), nullptr);
    EXPECT_EQ(m.BandeMancanti(), QStringList{"Intestazione di pagina"});
    // A band just added can take components at once.
    EXPECT_NE(m.Aggiungi(riepilogo, 5), nullptr);
}

TEST_F(DesignerModello, PrimaPaginaConIDatiDelModulo)
{
    TModelloDesigner m(e.Report, e.DatiDesigner());
    m.Imposta(m.Report().TrovaComponente(QStringLiteral("Titolo")), QStringLiteral("Testo"), QStringLiteral("Clienti per città"));
    TAnteprimaDesigner a = m.PrimaPagina();
    ASSERT_TRUE(a.Ok) << a.Errore.toStdString();
    const QStringList testi = TestiPagina(a.Pagina);
    EXPECT_TRUE(testi.contains(QStringLiteral("Clienti per città")));
    EXPECT_TRUE(testi.contains(QStringLiteral("Cliente 6")));
    // The total in the page text must be known although the preview gives back the first page.
    EXPECT_TRUE(testi.contains(QStringLiteral("Pagina 1 di 1")));
    // A calculation added in the designer prints its expression's value for each record.
    TComponenteReport *calcolo = m.Aggiungi(m.Report().Dettaglio.get(), 4);
    ASSERT_EQ(m.Imposta(calcolo, QStringLiteral("Sinistra"), QStringLiteral("150")), QString());
    ASSERT_EQ(m.Imposta(calcolo, QStringLiteral("Espressione"), QStringLiteral("UpperCase(Città) + '!'")), QString());
    const TAnteprimaDesigner conCalcolo = m.PrimaPagina();
    // Three records have Forlì as their city, so the expression prints three times. UpperCase has
    // to handle the accented letter as well.
    EXPECT_EQ(TestiPagina(conCalcolo.Pagina).count(QStringLiteral("FORLÌ!")), 3) << conCalcolo.Errore.toStdString();

    // Without a component (to show where it prints): its texts only are missing, and it stays visible.
    TComponenteReport *luogo = m.Report().TrovaComponente(QStringLiteral("Luogo"));
    // The component to leave out is passed for this one drawing.
    const QStringList senza = TestiPagina(m.PrimaPagina(luogo).Pagina);
    // Drawn after the page without it, so this also proves that the omission did not last.
    EXPECT_EQ(TestiPagina(m.PrimaPagina().Pagina).count(QStringLiteral("Forlì")), 3);
    EXPECT_FALSE(senza.contains(QStringLiteral("Forlì")));
    EXPECT_TRUE(senza.contains(QStringLiteral("Cliente 6")));
    EXPECT_TRUE(luogo->Visible);
    // The module's hooks run on the designer's generator too.
    TDatiDesigner dati = e.DatiDesigner();
    // The callback gets the generator before the page is drawn and puts its own TestoCampo on it.
    // Here field components print the record's name in capitals, so "Cliente 1" comes out as
    // "CLIENTE 1".
    dati.PreparaGeneratore = [](TGeneratoreReport &g) {
        g.TestoCampo = [](TComponenteReport *, TPipelineReport *p) { return p->Testo(QStringLiteral("Nome")).toUpper(); };
    };
    EXPECT_TRUE(TestiPagina(TModelloDesigner(e.Report, dati).PrimaPagina().Pagina).contains(QStringLiteral("CLIENTE 1")));

    // Without the module's data the page cannot be drawn: the reason, no page.
    a = TModelloDesigner(e.Report).PrimaPagina();
    EXPECT_FALSE(a.Ok);
    EXPECT_FALSE(a.Errore.isEmpty());
}

// Apri hands back a usable model in every case below: if the file cannot be used it falls back to
// the module's layout and puts the reason in messaggio.
TEST_F(DesignerModello, ModelloIlleggibileApreIlLayoutDelModulo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clienti.xml"));
    QString messaggio;

    // No file yet: the module's layout, nothing to say.
    auto m = TModelloDesigner::Apri(e.Report, file, e.DatiDesigner(), messaggio);
    // A missing file is the normal first use, so it is not reported.
    EXPECT_TRUE(messaggio.isEmpty());
    EXPECT_EQ(ScriviModello(m->Report()), ScriviModello(e.Report));

    struct Caso {
        QByteArray contenuto;
        QString messaggio;
    };
    // The first content is XML with a foreign root, so the message says it is not one of our
    // templates. The last has our root but a field the pipeline lacks; it is recognised as ours,
    // and the message gives the line instead.
    const Caso casi[] = {
        {"<?xml version=\"1.0\"?><Report><Band/></Report>",
         QStringLiteral("Il modello di stampa '%1' non è un modello di KP7 Lirra e non può essere letto: viene stampato il "
                        "layout predefinito del report.")
             .arg(file)},
        {"\x00\x01\x02 binario", QStringLiteral("Il modello di stampa '%1' non è un modello di KP7 Lirra").arg(file)},
        {"<ReportKP7 versione=\"1\"><Banda tipo=\"Dettaglio\" altezza=\"7\"><TestoDB nome=\"N\" campo=\"Telefono\"/></Banda></ReportKP7>",
         QStringLiteral("Il modello di stampa '%1' non può essere letto: riga 1").arg(file)},
    };
    for (const Caso &c : casi) {
        Scrivi(file, c.contenuto);
        m = TModelloDesigner::Apri(e.Report, file, e.DatiDesigner(), messaggio);
        EXPECT_TRUE(messaggio.startsWith(c.messaggio)) << messaggio.toStdString();
        // The refused file must leave no trace: the layout is the module's, not a partly read one.
        EXPECT_EQ(ScriviModello(m->Report()), ScriviModello(e.Report));
    }

    // A path that cannot be read as a file.
    const QString cartella = dir.filePath(QStringLiteral("cartella.xml"));
    // A folder with the template's name exists but cannot be opened as a file. Unlike a missing
    // file, this must be reported.
    ASSERT_TRUE(QDir().mkpath(cartella));
    m = TModelloDesigner::Apri(e.Report, cartella, e.DatiDesigner(), messaggio);
    EXPECT_TRUE(messaggio.startsWith(QStringLiteral("Il modello di stampa '%1' non può essere aperto").arg(cartella)))
        << messaggio.toStdString();
    EXPECT_EQ(ScriviModello(m->Report()), ScriviModello(e.Report));

    // A template of ours opens as it was saved.
    TReport altro;
    altro.Nome = QStringLiteral("Altro");
    altro.Banda(TTipoBanda::Dettaglio)->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("Sola"), QRectF(0, 0, 10, 5));
    SalvaModello(altro, file);
    m = TModelloDesigner::Apri(e.Report, file, e.DatiDesigner(), messaggio);
    // messaggio still holds the text of the failed opening before this one, so Apri has to clear
    // it on success.
    EXPECT_TRUE(messaggio.isEmpty()) << messaggio.toStdString();
    // This layout differs from the module's on purpose; comparing with the module's own would not
    // show whether the file had been read.
    EXPECT_EQ(ScriviModello(m->Report()), ScriviModello(altro));
}

TEST_F(DesignerModello, SalvataggioConservaIFileNonNostri)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sotto/cartella/clienti.xml"));
    TModelloDesigner m(e.Report, e.DatiDesigner());

    // A new file in a folder not there yet.
    // What the designer accepts the module's reader accepts too.
    m.Imposta(m.Report().TrovaComponente(QStringLiteral("Titolo")), QStringLiteral("Testo"), QStringLiteral("Primo"));
    // Kind 4 is a calculation. Its expression and the group's use both ways of naming a field,
    // alone and through its pipeline.
    TComponenteReport *calcolo = m.Aggiungi(m.Report().Dettaglio.get(), 4);
    EXPECT_EQ(m.Imposta(calcolo, QStringLiteral("Espressione"), QStringLiteral("DBPipeline['Nome'] + Città")), QString());
    EXPECT_EQ(m.Imposta(m.Report().Gruppi.front().get(), QStringLiteral("Espressione"), QStringLiteral("Copy(Città, 1, 1)")),
              QString());
    m.Salva(file);
    // Nothing was there to set aside, so no copy is named.
    EXPECT_TRUE(m.CopiaOriginale().isEmpty());
    EXPECT_FALSE(m.Modificato());
    // Reading with the model's own options applies the same checks to fields and expressions as
    // the designer did.
    EXPECT_EQ(CaricaModello(file, m.Opzioni())->TrovaComponente(QStringLiteral("Titolo"))->Testo, QStringLiteral("Primo"));

    // Our own template is simply replaced.
    m.Imposta(m.Report().TrovaComponente(QStringLiteral("Titolo")), QStringLiteral("Testo"), QStringLiteral("Secondo"));
    m.Salva(file);
    EXPECT_TRUE(m.CopiaOriginale().isEmpty());
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".orig")));

    // The suite's own file, then a damaged one of ours: each kept beside it before it is replaced.
    const QByteArray suite = "object ppReport: TppReport\r\n  Template.Format = ftASCII\r\nend\r\n";
    // The root element is ours but the band type does not exist, so the file cannot be read and is
    // kept like a foreign one.
    const QByteArray rotto = "<ReportKP7 versione=\"1\"><Banda tipo=\"Nessuna\"/></ReportKP7>";
    // Overwrites what Salva left there, as if another program had put its own file in place.
    Scrivi(file, suite);
    m.Salva(file);
    EXPECT_EQ(m.CopiaOriginale(), file + QStringLiteral(".orig"));
    Scrivi(file, rotto);
    m.Salva(file);
    // The name ending in .orig is taken by the first copy, so the next free one is used and the
    // earlier copy survives. CopiaOriginale names the copy made by the latest save.
    EXPECT_EQ(m.CopiaOriginale(), file + QStringLiteral(".orig1"));
    EXPECT_EQ(Leggi(file + QStringLiteral(".orig")), suite);
    EXPECT_EQ(Leggi(file + QStringLiteral(".orig1")), rotto);
    EXPECT_EQ(CaricaModello(file)->TrovaComponente(QStringLiteral("Titolo"))->Testo, QStringLiteral("Secondo"));
}

TEST_F(DesignerModello, SalvataggioImpossibileLoDiceENonToccaNulla)
{
    QTemporaryDir dir;
    TModelloDesigner m(e.Report, e.DatiDesigner());
    m.Imposta(m.Report().TrovaComponente(QStringLiteral("Titolo")), QStringLiteral("Testo"), QStringLiteral("Nuovo"));
    // A folder where the file should be, and a path under a file: neither can be written.
    const QString cartella = dir.filePath(QStringLiteral("clienti.xml"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    Scrivi(dir.filePath(QStringLiteral("file")), "x");
    for (const QString &file : {cartella, dir.filePath(QStringLiteral("file/clienti.xml"))}) {
        try {
            m.Salva(file);
            // Reached only if Salva returned normally; the failure names the path that was wrongly
            // accepted.
            ADD_FAILURE() << file.toStdString();
        } catch (const ERBException &err) {
            EXPECT_TRUE(err.Message().contains(file)) << err.Message().toStdString();
        }
        // The edits are still unsaved after a failure, so the model must go on saying so.
        EXPECT_TRUE(m.Modificato());
    }
    // The plain file standing in the way of the second path must keep its content.
    EXPECT_EQ(Leggi(dir.filePath(QStringLiteral("file"))), QByteArray("x"));
}
