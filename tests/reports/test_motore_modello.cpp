/*
 * Checks the XML form of report models in both directions. Completo builds a model in memory,
 * which is written, read back and written again to prove that nothing changes on the way. The
 * other tests feed faulty input to LeggiModello through Errore, which turns the exception into its
 * message, and compare that text: one message for files of another kind, and a located one for
 * models that are ours but wrong.
 */
#include "reports/engine/modello_xml.h"
#include "reports/engine/pipeline_report.h"

#include <gtest/gtest.h>

namespace {
// A report using every element and attribute the format has.
std::unique_ptr<TReport> Completo()
{
    // Values here are chosen to show a loss: the four margins all differ, so swapped sides are
    // noticed, and sizes such as 148.5 and 8.5 have decimals that a rounding writer would drop.
    auto r = std::make_unique<TReport>();
    r->Nome = QStringLiteral("ppReport");
    r->Pipeline = QStringLiteral("DBPipeline");
    r->DimensionePagina = QSizeF(148.5, 210);
    r->Orizzontale = true;
    r->CodiceCarta = 11;
    r->Margini = QMarginsF(5, 6, 7, 8.5);
    r->NomeDocumento = QStringLiteral("Listino «prezzi»");
    r->Stampante = QStringLiteral("Ufficio");
    r->Copie = 2;
    auto *t = r->Banda(TTipoBanda::Titolo);
    t->Altezza = 20;
    auto *et = t->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("Titolo"), QRectF(0, 0, 80.25, 8));
    // The quote, ampersand and angle brackets need XML escaping, and the accents and the euro sign
    // need the encoding to hold.
    et->Testo = QStringLiteral("Perché l'€ & <altro>");
    et->Font = QStringLiteral("Arial 14 G C");
    et->Allineamento = Qt::AlignHCenter | Qt::AlignVCenter;
    auto *data = t->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Data"), QRectF(90, 0, 30, 5));
    data->Variabile = TTipoVariabile::DataOra;
    auto *reg = t->Aggiungi(TTipoComponente::Regione, QStringLiteral("Riquadro"), QRectF(0, 10, 100, 9));
    // A region owns its children in Figli, so the image is pushed there and not added to the band.
    reg->Figli.push_back(std::make_unique<TComponenteReport>(TTipoComponente::Immagine));
    reg->Figli.back()->Nome = QStringLiteral("Logo");
    reg->Figli.back()->FileImmagine = QStringLiteral("logo.png");
    auto *g = r->AggiungiGruppo(QStringLiteral("PerCliente"), QStringLiteral("Cliente"));
    g->NuovaPagina = true;
    g->TieniInsieme = true;
    g->Testa->Altezza = 6;
    g->Testa->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Cliente"), QRectF(0, 0, 60, 5))->Campo = QStringLiteral("Cliente");
    // This group has no field and breaks on its expression, the other way a group can be defined.
    auto *g2 = r->AggiungiGruppo(QStringLiteral("PerAnno"), QString());
    g2->Espressione = QStringLiteral("Copy(Data, 1, 4)");
    auto *d = r->Banda(TTipoBanda::Dettaglio);
    d->Colonne = {0, 70.5};
    d->AltezzaDinamica = true;
    auto *memo = d->Aggiungi(TTipoComponente::MemoDB, QStringLiteral("Note"), QRectF(0, 0, 60, 5));
    memo->Campo = QStringLiteral("Note");
    memo->AltezzaDinamica = true;
    auto *x = d->Aggiungi(TTipoComponente::XDBText, QStringLiteral("Stato"), QRectF(0, 5, 20, 5));
    x->Campo = QStringLiteral("Stato");
    x->Formato = QStringLiteral("fnValoreIT");
    x->Pipeline = QStringLiteral("Altra");
    auto *calc = d->Aggiungi(TTipoComponente::Calcolo, QStringLiteral("Totale"), QRectF(20, 5, 20, 5));
    calc->Espressione = QStringLiteral("Importo * 2");
    calc->EspressioneVisibile = QStringLiteral("Importo > 0");
    calc->Allineamento = Qt::AlignRight | Qt::AlignBottom;
    auto *linea = d->Aggiungi(TTipoComponente::Linea, QStringLiteral("Riga"), QRectF(0, 10, 60, 0));
    linea->Spessore = 0.5;
    linea->Visible = false;
    auto *s = r->Banda(TTipoBanda::Riepilogo);
    auto *bc = s->Aggiungi(TTipoComponente::Barcode, QStringLiteral("Qr"), QRectF(0, 0, 20, 20));
    bc->TipoBarcode = TTipoBarcode::QR;
    bc->Campo = QStringLiteral("Codice");
    s->Aggiungi(TTipoComponente::Rettangolo, QStringLiteral("Cornice"), QRectF(0, 0, 100, 10));
    // The nested report is a model of its own, with its pipeline and bands, so the writer and the
    // reader have to recurse into it.
    auto *sub = s->Aggiungi(TTipoComponente::SottoReport, QStringLiteral("Righe"), QRectF(0, 12, 100, 5));
    sub->Sottoreport->Pipeline = QStringLiteral("Altra");
    sub->Sottoreport->Banda(TTipoBanda::Dettaglio)
        ->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Riga"), QRectF(0, 0, 50, 5))
        ->Campo = QStringLiteral("Stato");
    auto *p = r->Banda(TTipoBanda::PiePagina);
    p->Visible = false;
    p->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Pagine"), QRectF(0, 0, 40, 5))->Variabile =
        TTipoVariabile::PaginaDiTotale;
    return r;
}

// Returns the message of a failed load, or an empty string when the model loads, so a fault that
// goes unnoticed fails the comparison in the caller.
QString Errore(const QByteArray &xml, const TOpzioniModello &opzioni = {})
{
    try {
        LeggiModello(xml, QStringLiteral("prova.rtm"), opzioni);
    } catch (const ERBException &e) {
        return e.Message();
    }
    return QString();
}
}  // namespace

TEST(ModelloXml, AndataERitornoUguale)
{
    auto r = Completo();
    const QByteArray scritto = ScriviModello(*r);
    ASSERT_TRUE(scritto.startsWith("<?xml")) << scritto.constData();
    EXPECT_TRUE(scritto.contains("<ReportKP7 versione=\"1\""));
    // Read without options: the model names DBPipeline and Altra, although this test creates no
    // pipeline.
    auto letto = LeggiModello(scritto, QStringLiteral("prova.rtm"));
    // Byte equality of the two writings shows what the reader loses or alters. It cannot show what
    // the writer leaves out, since that would be absent from both.
    EXPECT_EQ(ScriviModello(*letto), scritto);
    // What the writer might drop silently, checked on the model itself.
    EXPECT_EQ(letto->Margini, QMarginsF(5, 6, 7, 8.5));
    EXPECT_TRUE(letto->Orizzontale);
    EXPECT_EQ(letto->Gruppi[0]->Testa->Componenti.front()->Campo, QStringLiteral("Cliente"));
    // The image sits inside a region, so the search by name has to go below the band's own
    // components. The next lookup also shows that case is ignored.
    EXPECT_EQ(letto->TrovaComponente(QStringLiteral("Logo"))->FileImmagine, QStringLiteral("logo.png"));
    EXPECT_EQ(letto->TrovaComponente(QStringLiteral("titolo"))->Testo, QStringLiteral("Perché l'€ & <altro>"));
    EXPECT_EQ(letto->TrovaComponente(QStringLiteral("Totale"))->EspressioneVisibile, QStringLiteral("Importo > 0"));
    // The subreport holds a text named Riga as well; the search has to give the detail's line, the
    // one made invisible.
    EXPECT_FALSE(letto->TrovaComponente(QStringLiteral("Riga"))->Visible);
    EXPECT_EQ(letto->Dettaglio->Colonne, (QList<double>{0, 70.5}));
    EXPECT_EQ(letto->TrovaComponente(QStringLiteral("Righe"))->Sottoreport->Pipeline, QStringLiteral("Altra"));
}

// Files of another kind get a single message without line or element, unlike the located errors of
// the next test.
TEST(ModelloXml, FileNonNostriRiconosciutiPrimaDiLeggerli)
{
    const QString atteso = QStringLiteral("Il modello di stampa 'prova.rtm' non è un modello di KP7 Lirra e non può essere "
                                          "letto: viene stampato il layout predefinito del report.");
    // A text form, a binary form, an empty file, and well-formed XML whose root is not ReportKP7:
    // being valid XML is not enough to be taken as a model.
    for (const QByteArray &f : {QByteArray("object ppReport: TppReport\n  AutoStop = False\nend\n"),
                                QByteArray("TPF0\x0bTppReport\x08ppReport", 22), QByteArray(),
                                QByteArray("<?xml version=\"1.0\"?><ppReport versione=\"1\"/>")})
        EXPECT_EQ(Errore(f), atteso) << f.constData();
}

TEST(ModelloXml, ErroriConFileRigaEOggetto)
{
    TPipelineJIT db;
    db.Nome = QStringLiteral("DBPipeline");
    db.NomiCampi = {QStringLiteral("Cliente"), QStringLiteral("Importo")};
    TOpzioniModello opzioni;
    opzioni.Pipeline = {&db};
    opzioni.ControllaPipeline = true;
    // Stands in for the expression parser: it returns the fault's text, or an empty string to
    // accept. Its wording in the expected message proves that the reader asked this callback.
    opzioni.ControllaEspressione = [](const QString &e) {
        return e.contains(QLatin1String("((")) ? QStringLiteral("parentesi non chiusa alla colonna 3") : QString();
    };
    const QByteArray testa = "<?xml version=\"1.0\"?>\n<ReportKP7 versione=\"1\" pipeline=\"DBPipeline\">\n";
    struct Caso {
        QByteArray corpo;
        QString messaggio;  // after "Il modello di stampa 'prova.rtm' non può essere letto: "
    };
    // The order of the checks shows in the texts: an unknown attribute is reported without the
    // component's name, while a bad value carries it. Numbers take a decimal point, so '1,5' is
    // refused, and 1e9 is a valid number but out of range. The band of 400 is measured against the
    // default page, as its body sets none.
    const QList<Caso> casi{
        {"<Banda tipo=\"Dettaglio\" altezza=\"5\"><Etichetta nome=\"A\" x=\"1\"></Banda>",
         "riga 3, Banda: XML non valido (Opening and ending tag mismatch.)"},
        {"<Pagine/>", "riga 3, Pagine: elemento 'Pagine' sconosciuto."},
        {"<Banda tipo=\"Dettaglio\"><Cerchio nome=\"C\"/></Banda>", "riga 3, Cerchio: elemento 'Cerchio' sconosciuto."},
        {"<Banda tipo=\"Laterale\"/>", "riga 3, Banda: tipo di banda 'Laterale' sconosciuto."},
        {"<Banda tipo=\"Dettaglio\">\n<Etichetta nome=\"E\" colore=\"rosso\"/></Banda>",
         "riga 4, Etichetta: attributo 'colore' sconosciuto."},
        {"<Banda tipo=\"Dettaglio\"><Etichetta nome=\"E\" x=\"1,5\"/></Banda>",
         "riga 3, Etichetta 'E': '1,5' non è un numero valido per 'x'."},
        {"<Pagina larghezza=\"1e9\"/>", "riga 3, Pagina: larghezza = 1e9 è fuori misura."},
        {"<Banda tipo=\"Dettaglio\" nome=\"Alta\" altezza=\"400\"/>", "riga 3, Banda 'Alta': la banda è più alta della pagina."},
        {"<Banda tipo=\"Dettaglio\"><TestoDB nome=\"T\" campo=\"Nessuno\"/></Banda>",
         "riga 3, TestoDB 'T': il campo 'Nessuno' non esiste nella pipeline 'DBPipeline'."},
        {"<Banda tipo=\"Dettaglio\"><TestoDB nome=\"T\" campo=\"Cliente\" pipeline=\"Altra\"/></Banda>",
         "riga 3, TestoDB 'T': la pipeline 'Altra' non esiste."},
        {"<Banda tipo=\"Dettaglio\"><Calcolo nome=\"K\" espressione=\"((Importo\"/></Banda>",
         "riga 3, Calcolo 'K': espressione '((Importo' non valida: parentesi non chiusa alla colonna 3."},
        {"<Banda tipo=\"Dettaglio\"><Variabile nome=\"V\" variabile=\"Meteo\"/></Banda>",
         "riga 3, Variabile 'V': variabile 'Meteo' sconosciuta."},
    };
    for (const Caso &c : casi) {
        const QString e = Errore(testa + c.corpo + "\n</ReportKP7>\n", opzioni);
        // Only the start is compared, so text that follows the expected part does not matter.
        EXPECT_TRUE(e.startsWith(QStringLiteral("Il modello di stampa 'prova.rtm' non può essere letto: ") + c.messaggio))
            << e.toStdString();
    }
    EXPECT_TRUE(Errore("<ReportKP7 versione=\"2\"/>").endsWith(QStringLiteral("versione '2' non gestita (attesa 1).")));
    // Subreports nested past any sensible depth.
    QByteArray annidati = "<ReportKP7 versione=\"1\"><Banda tipo=\"Dettaglio\">";
    // Nests twenty levels and closes none of them. The depth error must therefore be raised on the
    // way down, before the reader reaches the end and finds the XML incomplete.
    for (int i = 0; i < 20; ++i)
        annidati += "<SottoReport nome=\"S" + QByteArray::number(i) + "\"><Banda tipo=\"Dettaglio\">";
    EXPECT_TRUE(Errore(annidati).contains(QStringLiteral("sottoreport annidati troppo a fondo"))) << Errore(annidati).toStdString();
}
