/*
 * Loads and prints small XML report models whose expressions sit on groups, bands and components,
 * and compares the printed texts or the exact error messages. Dati supplies two in-memory
 * pipelines; Genera wraps a model body in the shared header, loads it, attaches the pipelines and
 * prints, and ErroreDiStampa takes the same path to catch what stops it. The load-time tests call
 * LeggiModello directly, first without options, then with the pipelines whose fields must exist.
 * The last two tests leave Dati aside: one works on shared registries, the other prints database
 * rows through two pipelines over one data source.
 */
#include "ditta_report.h"

#include "base/formato.h"
#include "data/formati.h"
#include "data/query.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/funzioni_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_xml.h"

#include <gtest/gtest.h>

namespace {
// Keeps the order of the page's text runs, so the expected lists check order as well as content. A
// hidden component or a null value leaves no entry, not an empty one.
QStringList TestiEspressioni(const TPaginaReport &p)
{
    QStringList r;
    for (const auto &t : p.Testi)
        r << t.Testo;
    return r;
}

// Records with a code and an amount, and a one-record pipeline of rates.
struct Dati {
    TPipelineJIT righe, cambi;
    // One amount per record; the null on the last one tests arithmetic on a missing value. The
    // list must stay as long as righe.NumeroRecord, because the callback indexes it by record.
    QList<QVariant> importi{5, 20.5, 1000, QVariant()};
    Dati()
    {
        righe.Nome = QStringLiteral("Righe");
        righe.NomiCampi = {QStringLiteral("Codice"), QStringLiteral("Importo")};
        righe.NumeroRecord = 4;
        // The callback captures this, so a Dati has to stay where it was built and outlive the
        // generator that reads it.
        righe.OnValore = [this](int rec, const QString &campo) -> QVariant {
            static const char *codici[] = {"a1", "a2", "b1", "b2"};
            // Templates may write a field in any case, such as 'importo'. Any name but Codice gets
            // the amount here, so it is NomiCampi, not this callback, that says which fields
            // exist.
            if (campo.compare(QLatin1String("Codice"), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(codici[rec]);
            return importi[rec];
        };
        cambi.Nome = QStringLiteral("Cambi");
        cambi.NomiCampi = {QStringLiteral("Tasso")};
        cambi.NumeroRecord = 1;
        cambi.OnValore = [](int, const QString &) { return QVariant(1.5); };
    }
};

const QByteArray Testa = "<?xml version=\"1.0\"?>\n<ReportKP7 versione=\"1\" pipeline=\"Righe\">\n"
                         "<Pagina larghezza=\"100\" altezza=\"100\" margini=\"0 0 0 0\"/>\n";

// Loads the body and prints it over d's pipelines. With controllaCampi false an unknown field
// passes the load and is met only by the print. Exceptions from either step go through to the
// caller.
TDocumentoReport Genera(const QByteArray &corpo, Dati &d, bool controllaCampi = true)
{
    TOpzioniModello opzioni;
    opzioni.Pipeline = {&d.righe, &d.cambi};
    opzioni.ControllaPipeline = controllaCampi;
    auto r = LeggiModello(Testa + corpo + "\n</ReportKP7>\n", QStringLiteral("prova.rtm"), opzioni);
    TGeneratoreReport g(*r);
    g.AggiungiPipeline(&d.righe);
    g.AggiungiPipeline(&d.cambi);
    // The report walks Righe; Cambi is only read by name, as in Cambi['Tasso'], so it is opened
    // here before the print.
    d.cambi.Apri();
    TDocumentoReport doc;
    EXPECT_TRUE(g.Genera(doc));
    return doc;
}

// Loaded without the module's fields checked, as a caller may: the print itself stops on them.
QString ErroreDiStampa(const QByteArray &corpo)
{
    Dati d;
    try {
        Genera(corpo, d, false);
    } catch (const ERBException &e) {
        return e.Message();
    }
    // Empty means that the print went through, which fails the comparison with an expected
    // message.
    return QString();
}
}  // namespace

// A template's expressions print with nothing wired by hand: visibility, calculations with a mask,
// group breaks, another pipeline's field, a null field, IIf sparing a division.
TEST(MotoreEspressioni, ModelloConEspressioniStampaDaSolo)
{
    Dati d;
    const TDocumentoReport doc = Genera(
        "<Gruppo nome=\"PerLettera\" espressione=\"Copy(Codice, 1, 1)\">\n"
        " <TestaGruppo altezza=\"5\"><Calcolo nome=\"Capo\" larghezza=\"50\" altezza=\"5\""
        "  espressione=\"'Gruppo ' + UpperCase(Copy(Codice, 1, 1))\"/></TestaGruppo>\n"
        "</Gruppo>\n"
        "<Banda tipo=\"Dettaglio\" altezza=\"5\">\n"
        " <TestoDB nome=\"Codice\" larghezza=\"10\" altezza=\"5\" campo=\"Codice\"/>\n"
        " <Calcolo nome=\"Doppio\" x=\"10\" larghezza=\"20\" altezza=\"5\" espressione=\"importo * 2\""
        "  formato=\"#,##0.00\" visibile=\"Importo &gt; 10\"/>\n"
        " <Calcolo nome=\"InValuta\" x=\"30\" larghezza=\"20\" altezza=\"5\" espressione=\"Importo * Cambi['Tasso']\"/>\n"
        " <Calcolo nome=\"Quota\" x=\"50\" larghezza=\"20\" altezza=\"5\""
        "  espressione=\"IIf(Importo &lt;&gt; 0, 100 / Importo, 0)\" formato=\"0.0\"/>\n"
        "</Banda>",
        d);
    // Two group heads and four detail rows of 5 mm take 30 mm of the 100 mm page.
    ASSERT_EQ(doc.Pagine.size(), 1);
    // For a1 the amount 5 fails 'Importo > 10', so Doppio is hidden; then 5 * 1.5 gives 7,5 and
    // 100 / 5 gives 20,0. For a2, 20.5 gives 41,00, 30,75 and 4,9 (4.878 rounded by the mask). The
    // 1500 of b1 has no mask and so no thousands separator, unlike 2.000,00. The null amount of b2
    // leaves only its code. The head prints again when the first letter goes from a to b.
    EXPECT_EQ(TestiEspressioni(doc.Pagine[0]), (QStringList{"Gruppo A", "a1", "7,5", "20,0",                  //
                                                 "a2", "41,00", "30,75", "4,9",                    //
                                                 "Gruppo B", "b1", "2.000,00", "1500", "0,1",      //
                                                 "b2"}));
}

// A fault met while printing must reach the caller as one exact message naming the component, with
// the column counted from 1 inside the expression.
TEST(MotoreEspressioni, ErroriDiStampaNominanoIlComponenteESenzaPagine)
{
    const QString banda = QStringLiteral("<Banda tipo=\"Dettaglio\" altezza=\"5\">%1</Banda>");
    // The first record's amount is 5, so 'Importo - 5' is zero at once, and column 5 is the '/' of
    // '100 / (Importo - 5)'. The same 5 is the value quoted for the label, whose visibility gives
    // a number where a Boolean is required.
    struct Caso {
        const char *componente;
        const char *messaggio;
    } casi[] = {
        {"<Calcolo nome=\"Quota\" espressione=\"100 / (Importo - 5)\"/>",
         "Errore nell'espressione del componente 'Quota' (colonna 5): divisione per zero."},
        {"<Calcolo nome=\"Nome\" espressione=\"Nessuno + 1\"/>",
         "Errore nell'espressione del componente 'Nome' (colonna 1): il campo 'Nessuno' non esiste."},
        {"<Calcolo nome=\"Altra\" espressione=\"Cambi['Manca']\"/>",
         "Errore nell'espressione del componente 'Altra' (colonna 1): il campo 'Manca' della pipeline 'Cambi' non esiste."},
        {"<Etichetta nome=\"Segno\" visibile=\"Importo\"/>",
         "L'espressione di visibilità dell'oggetto 'Segno' deve dare True o False, non '5'."},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ErroreDiStampa(banda.arg(QLatin1StringView(c.componente)).toUtf8()), QString::fromUtf8(c.messaggio))
            << c.componente;

    // A report built in code meets its expressions only when it prints: a parse fault stops it too.
    Dati d;
    TReport r;
    r.Pipeline = QStringLiteral("Righe");
    r.Banda(TTipoBanda::Dettaglio)->Aggiungi(TTipoComponente::Calcolo, QStringLiteral("Rotto"), QRectF(0, 0, 10, 5))->Espressione =
        QStringLiteral("Importo * (2");
    TGeneratoreReport g(r);
    g.AggiungiPipeline(&d.righe);
    TDocumentoReport doc;
    try {
        g.Genera(doc);
        // Reached only if the print returns without throwing.
        ADD_FAILURE();
    } catch (const ERBException &e) {
        // 'Importo * (2' has 12 characters, so the missing parenthesis is reported at column 13,
        // just past the end. Colonna() gives the same number as the text, for callers that want to
        // place a cursor.
        EXPECT_EQ(e.Message(), QStringLiteral("Errore nell'espressione del componente 'Rotto' (colonna 13): manca ')'."));
        EXPECT_EQ(e.Colonna(), 13);
    }
    // The document lives outside the try block, so this shows that a stopped print leaves no page
    // behind.
    EXPECT_TRUE(doc.Pagine.isEmpty());
}

// Syntax and function names are checked while the model is read, before any generator or data
// exists. The message adds the file, line, element and name to the parser's own column.
TEST(MotoreEspressioni, IlModelloControllaLeEspressioniAlCaricamento)
{
    // A fault at the end is placed one past the last character: '(Importo' and 'Codice =' have 8
    // characters each, hence column 9. In 'Importo >> 1' it is the second '>', at column 10, that
    // is refused. The band has no name, so its message shows only the element.
    struct Caso {
        const char *corpo;
        const char *fine;
    } casi[] = {
        {"<Banda tipo=\"Dettaglio\"><Calcolo nome=\"K\" espressione=\"(Importo\"/></Banda>",
         "riga 4, Calcolo 'K': espressione '(Importo' non valida: colonna 9: manca ')'."},
        {"<Banda tipo=\"Dettaglio\"><Calcolo nome=\"K\" espressione=\"Somma(Importo)\"/></Banda>",
         "riga 4, Calcolo 'K': espressione 'Somma(Importo)' non valida: colonna 1: funzione 'Somma' sconosciuta."},
        {"<Gruppo nome=\"G\" espressione=\"Codice =\"/>",
         "riga 4, Gruppo 'G': espressione 'Codice =' non valida: colonna 9: l'espressione finisce prima del previsto."},
        {"<Banda tipo=\"Dettaglio\" visibile=\"Importo &gt;&gt; 1\"/>",
         "riga 4, Banda: espressione 'Importo >> 1' non valida: colonna 10: '>' non atteso."},
    };
    for (const Caso &c : casi) {
        try {
            // No options are passed, so these faults are found without knowing any pipeline.
            LeggiModello(Testa + c.corpo + "\n</ReportKP7>", QStringLiteral("prova.rtm"));
            ADD_FAILURE() << c.corpo;
        } catch (const ERBException &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Il modello di stampa 'prova.rtm' non può essere letto: ") +
                                       QString::fromUtf8(c.fine))
                << e.Message().toStdString();
        }
    }
}

// With the module's pipelines, the fields an expression reads must be theirs.
TEST(MotoreEspressioni, ICampiDelleEspressioniSonoDelModulo)
{
    Dati d;
    TOpzioniModello opzioni;
    opzioni.Pipeline = {&d.righe, &d.cambi};
    opzioni.ControllaPipeline = true;
    // A bare field name belongs to the component's own pipeline if it has one, otherwise to the
    // report's: Codice exists in Righe, yet a label on Cambi may not read it. Righe['Importo']
    // reaches across by name, and TASSO matches Tasso whatever the case. The last body must
    // therefore load.
    struct Caso {
        const char *corpo;
        const char *fine;  // empty: loads
    } casi[] = {
        {"<Banda tipo=\"Dettaglio\"><Calcolo nome=\"K\" espressione=\"Importo + Sconto\"/></Banda>",
         "riga 4, Calcolo 'K': il campo 'Sconto' non esiste nella pipeline 'Righe'."},
        {"<Banda tipo=\"Dettaglio\"><Calcolo nome=\"K\" espressione=\"Listino['Prezzo']\"/></Banda>",
         "riga 4, Calcolo 'K': la pipeline 'Listino' non esiste."},
        {"<Banda tipo=\"Dettaglio\"><Etichetta nome=\"E\" pipeline=\"Cambi\" visibile=\"Codice = 'a'\"/></Banda>",
         "riga 4, Etichetta 'E': il campo 'Codice' non esiste nella pipeline 'Cambi'."},
        {"<Gruppo nome=\"G\" espressione=\"Copy(Cod, 1, 1)\"/>",
         "riga 4, Gruppo 'G': il campo 'Cod' non esiste nella pipeline 'Righe'."},
        {"<Banda tipo=\"Dettaglio\"><Etichetta nome=\"E\" pipeline=\"Cambi\" visibile=\"Tasso &gt; Righe['Importo']\"/>"
         "<Calcolo nome=\"C\" pipeline=\"Cambi\" espressione=\"TASSO * 2\"/></Banda>",
         ""},
    };
    for (const Caso &c : casi) {
        QString errore;
        try {
            LeggiModello(Testa + c.corpo + "\n</ReportKP7>", QStringLiteral("prova.rtm"), opzioni);
        } catch (const ERBException &e) {
            errore = e.Message();
        }
        // An empty ending expects an empty error, that is, a load that did not throw.
        const QString atteso = *c.fine ? QStringLiteral("Il modello di stampa 'prova.rtm' non può essere letto: ") +
                                             QString::fromUtf8(c.fine)
                                       : QString();
        EXPECT_EQ(errore, atteso) << errore.toStdString();
    }
}

// The registries are shared by the whole process, so this test has to leave them filled as it
// found them.
TEST(MotoreEspressioni, RegistriDiAvvio)
{
    RegistraComponentiReport();
    RegistraComponentiReport();  // a second call changes nothing
    // Found although the case differs from the registered 'XDBText'.
    const TVoceComponente *x = RegistroComponentiReport().Trova(QStringLiteral("xdbtext"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Nome, QStringLiteral("XDBText"));
    EXPECT_EQ(x->Pagina, QStringLiteral("Data Components"));
    EXPECT_EQ(x->Classe, QStringLiteral("TXDBText"));
    EXPECT_EQ(x->Tipo, TTipoComponente::XDBText);
    QStringList dati;
    for (const TVoceComponente &v : RegistroComponentiReport().Componenti(QStringLiteral("Data Components")))
        dati << v.Nome;
    // Checks the registration order too; an entry doubled by the second call would show up here.
    EXPECT_EQ(dati, (QStringList{"TestoDB", "MemoDB", "XDBText"}));
    RimuoviComponentiReport();
    EXPECT_EQ(RegistroComponentiReport().Trova(QStringLiteral("XDBText")), nullptr);
    // Registers the components again after the removal, so that tests run later in the same
    // process still find them.
    RegistraComponentiReport();

    // The user's class, registered with the functions at start-up, answers for gUtente's object.
    const auto classe = RegistroClassiReport().Trova(QStringLiteral("TGUtente"));
    ASSERT_NE(classe, nullptr);
    // The count is exact: publishing one more property on the class means updating it here.
    EXPECT_EQ(classe->Proprieta().size(), 10);
    EXPECT_NE(dynamic_cast<const TRBGUtenteClass *>(classe.get()), nullptr);
}

// XDBText on the company's articles: the dictionary's number kind 7 prints with fnPrezzoES's format,
// coded values as their description, unmatched values unchanged, nulls empty; the suite's pipeline
// names fields by field name, the engine's by display label.
class XDBTextDitta : public DittaReport {};

TEST_F(XDBTextDitta, FormatoEValoriCodificatiDalDizionario)
{
    // These two rows add the cases for nulls and for a state without a description: 4 has none, so
    // it prints as it is.
    db.ExecuteDirect(QStringLiteral("INSERT INTO Articoli VALUES ('A3', 'Città', NULL, 4)"));
    db.ExecuteDirect(QStringLiteral("INSERT INTO Articoli VALUES ('A4', NULL, 0.5, NULL)"));
    TXQuery q;
    q.SetDatabaseName(QStringLiteral("GlobalDataBase"));
    // The expected texts follow the record order, so the sort is needed.
    q.SetSQL(QStringLiteral("SELECT IdArticolo, Descrizione, Prezzo, Stato FROM Articoli ORDER BY IdArticolo"));
    q.Open();
    TDataSource src;
    src.SetDataSet(&q);
    // Both pipelines stand on the same source and thus on the same query row. The report walks
    // only the first, and a component bound to the second still reads the current record.
    TXDBPipeline suite(&src);
    suite.Nome = QStringLiteral("DBPipeline");
    TPipelineDB motore(&src);
    motore.Nome = QStringLiteral("Etichette");
    EXPECT_TRUE(suite.HaCampo(QStringLiteral("IdArticolo")));
    EXPECT_FALSE(motore.HaCampo(QStringLiteral("IdArticolo")));
    EXPECT_TRUE(motore.HaCampo(QStringLiteral("Articolo")));

    TReport r;
    r.Pipeline = QStringLiteral("DBPipeline");
    auto *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 5;
    // No format is given, so the number format has to come from the dictionary.
    d->Aggiungi(TTipoComponente::XDBText, QStringLiteral("Prezzo"), QRectF(0, 0, 30, 5))->Campo = QStringLiteral("Prezzo");
    d->Aggiungi(TTipoComponente::XDBText, QStringLiteral("Stato"), QRectF(30, 0, 30, 5))->Campo = QStringLiteral("Stato");
    // By the label, through the engine's pipeline: the same dictionary behind it.
    auto *perEtichetta = d->Aggiungi(TTipoComponente::XDBText, QStringLiteral("Codice"), QRectF(60, 0, 30, 5));
    perEtichetta->Campo = QStringLiteral("Stato");
    perEtichetta->Pipeline = QStringLiteral("Etichette");
    // A kind given by name where the dictionary has none; a plain DB text with a mask.
    auto *descr = d->Aggiungi(TTipoComponente::XDBText, QStringLiteral("Descrizione"), QRectF(90, 0, 30, 5));
    descr->Campo = QStringLiteral("Descrizione");
    descr->Formato = QStringLiteral("fnValoreIT");
    auto *maschera = d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Mascherato"), QRectF(120, 0, 30, 5));
    maschera->Campo = QStringLiteral("Prezzo");
    maschera->Formato = QStringLiteral("0.000");
    TGeneratoreReport g(r);
    g.AggiungiPipeline(&suite);
    g.AggiungiPipeline(&motore);
    TDocumentoReport doc;
    ASSERT_TRUE(g.Genera(doc));

    const QString prezzo = Formati().GetDisplay(fnPrezzoES);
    // With an empty format the FormatFloat comparisons below would prove nothing about the
    // dictionary's one.
    ASSERT_FALSE(prezzo.isEmpty());
    // Each record gives up to five texts, in the order the components were added. The first has
    // them all; the second has no state, so both state texts drop out; A3 has no price, which
    // removes the plain and the masked one; A4 keeps only its two prices.
    EXPECT_EQ(TestiEspressioni(doc.Pagine[0]),
              (QStringList{FormatFloat(prezzo, 12.5), "Aperto", "Aperto", "Sedia", "12,500",  //
                           FormatFloat(prezzo, 250), "L'armadio", "250,000",                   //
                           "4", "4", QStringLiteral("Città"),                                   //
                           FormatFloat(prezzo, 0.5), "0,500"}));
}
