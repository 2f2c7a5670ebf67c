// Document helpers: the balances of a document's accounts with a retry, the report titles by
// type and language, the print address, the map search, the order-picking switches and the
// provisional rows of offers.
#include "ditta_registri.h"

#include "context/servizio_mappa.h"
#include "data/client_dataset.h"

#include <QUrl>
#include <QUrlQuery>
#include <deque>
#include <gtest/gtest.h>

namespace
{

// The module with the balances' recalculation scripted: each call takes the next answer.
class SaldiScriptati : public TDMIBbas {
public:
    // Answers are taken from the front, one per call. Once the queue is empty every further call
    // succeeds, so a test needs to script the outcomes only as far as its last failure.
    std::deque<bool> Esiti;
    QStringList Chiamate;
    // The call is recorded before the answer is chosen, so failed attempts are listed too and a
    // retry shows up as the same entry twice in a row. An entry reads type, account and document
    // type, as in "CL:C2:1".
    bool AggiornaSaldiCF(const QString &Tipo, const QString &IdConto, int TipoDoc) override
    {
        Chiamate << Tipo + QLatin1Char(':') + IdConto + QLatin1Char(':') + QString::number(TipoDoc);
        if (Esiti.empty())
            return true;
        const bool e = Esiti.front();
        Esiti.pop_front();
        return e;
    }
};

struct TitoliDocumento : DittaRegistri {
    TitoliDocumento()
    {
        // The gaps in these rows matter as much as the rows. Voice 168 exists with an empty text,
        // language 4 has no row for 164, language 5 has none at all, and ProtIVA knows series 1 of
        // 2026 but not series 2. The title cases rely on each of these, and the offers test
        // expects row type 7, the value of TipoRigoProdPN, for document type 14.
        Esegui(QStringLiteral(R"(
INSERT INTO VociFisse VALUES (6, 'Documento'), (161, 'DDT'), (162, 'DDT a fornitore'), (163, 'Fattura'),
(164, 'Nota di credito'), (166, 'Ordine cliente'), (181, 'Documento esterno'), (182, 'Ordine di produzione'),
(183, 'Ordine di lavoro'), (189, 'Movimento di magazzino'), (191, 'Movimento di fase'), (168, '');
INSERT INTO VociFisseLingua VALUES (163, 4, 'Invoice'), (166, 4, 'Customer order'), (6, 4, 'Document');
CREATE TABLE IF NOT EXISTS ProtIVA (Anno INTEGER NOT NULL, Serie INTEGER NOT NULL, DsSerie VARCHAR(40) NOT NULL DEFAULT '',
    PRIMARY KEY (Anno, Serie));
INSERT INTO ProtIVA (Anno, Serie, DsSerie) VALUES (2026, 1, 'A/B');
INSERT INTO CfgRifDocs (FlTipoDocumento, IdCausale, FlTipoRifDoc) VALUES (1, '', 2);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SOFF', '01', 'TipoRigoProdPN=7');
)"));
    }
    // The module list belongs to the current user, which outlives the fixture. Without this the
    // last module added by a test would still be there for the next one.
    ~TitoliDocumento() override { UtenteCorrente().Moduli.Clear(); }

    // A document head with the columns the titles read; IdLingua only when asked.
    static std::unique_ptr<TXCustomClientDataSet> Testa(bool conLingua)
    {
        auto ds = std::make_unique<TXCustomClientDataSet>();
        for (const char *n : {"IdClienteTp", "IdCausale", "NumDocEsterno"})
            ds->FieldDefs.Add(QLatin1String(n), ftWideString, 20);
        for (const char *n : {"FlTipoDoc", "Anno", "Serie", "Numero", "Esercizio", "Protocollo", "NumDocumento", "KODP",
                              "KODL", "KODLSK"})
            ds->FieldDefs.Add(QLatin1String(n), ftInteger);
        ds->FieldDefs.Add(QStringLiteral("DataDocEsterno"), ftDateTime);
        // A head without the column and a head with it are different inputs for the title, so both
        // must be possible. Cases that set IdLingua have to ask for it here.
        if (conLingua)
            ds->FieldDefs.Add(QStringLiteral("IdLingua"), ftInteger);
        ds->CreateDataSet();
        // The row is appended and never posted: Valore writes into it, and the title is read from
        // that same pending row. Fields a case doesn't set stay null.
        ds->Append();
        return ds;
    }
    static void Valore(TDataSet &ds, const char *campo, const QVariant &v)
    {
        ds.FieldByName(QLatin1String(campo))->SetAsVariant(v);
    }
};

TEST_F(TitoliDocumento, SaldiDelDocumentoConRipetizione)
{
    SaldiScriptati modulo;
    modulo.SetDatabase(&Db);
    // The previous account fails once (asked again: Yes), then succeeds; the current one at once.
    modulo.Esiti = {false, true, true};
    // One answer is queued for the one failure. Yes repeats the same account, which then takes the
    // second scripted outcome.
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(modulo.AggiornaSaldiCFDoc(QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("C2"), 1, 1));
    // The previous account C2, passed third, is updated before the current C1. Traced: C2 fails,
    // the question is answered Yes, C2 succeeds, then C1 succeeds, giving three calls and a true
    // result.
    EXPECT_EQ(modulo.Chiamate, (QStringList{QStringLiteral("CL:C2:1"), QStringLiteral("CL:C2:1"), QStringLiteral("CL:C1:1")}));
    // This stops the test when the count differs, because the next check indexes the first
    // question directly.
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Errore in aggiornamento dei progressivi del cliente <C2> "
                                                   "originariamente intestatario. Effettuo nuovamente l'aggiornamento ?"));
    // A failure recovered by the retry leaves no message behind; the warning is for an account
    // that is given up.
    EXPECT_EQ(Messaggi(), QString());

    // The previous account given up (No): the current one still runs, the answer is false.
    modulo.Chiamate.clear();
    Ui.Domande.clear();
    modulo.Esiti = {false, true};
    Ui.Rispondi(TRispostaUi::No);
    // The result is false although F1 succeeds: one abandoned account is enough, but it doesn't
    // stop the other from being updated. Document type 11 reaches both calls unchanged.
    EXPECT_FALSE(modulo.AggiornaSaldiCFDoc(QStringLiteral("FO"), QStringLiteral("F1"), QStringLiteral("F2"), 11, 1));
    EXPECT_EQ(modulo.Chiamate, (QStringList{QStringLiteral("FO:F2:11"), QStringLiteral("FO:F1:11")}));
    EXPECT_EQ(Messaggi(), QStringLiteral("I progressivi del fornitore <F2> originariamente intestatario del documento "
                                         "non sono stati aggiornati, sarà necessario effettuare manualmente tale "
                                         "operazione."));

    // The same account, or another operation: the account once; its failure given up.
    modulo.Chiamate.clear();
    Ui.Domande.clear();
    modulo.Esiti = {false};
    Ui.Rispondi(TRispostaUi::No);
    // With equal accounts there is no previous holder to correct, so a single call is made and the
    // texts drop "originariamente". Type SC also changes the noun to "sottoconto".
    EXPECT_FALSE(modulo.AggiornaSaldiCFDoc(QStringLiteral("SC"), QStringLiteral("0701001"), QStringLiteral("0701001"), 1, 1));
    EXPECT_EQ(modulo.Chiamate, QStringList{QStringLiteral("SC:0701001:1")});
    // value(0) yields an empty question when none was asked, so the check fails normally instead
    // of reading past the end of the list.
    EXPECT_EQ(Ui.Domande.value(0).testo, QStringLiteral("Errore in aggiornamento dei progressivi del sottoconto "
                                                        "<0701001> intestatario. Effettuo nuovamente l'aggiornamento ?"));
    EXPECT_EQ(Messaggi(), QStringLiteral("I progressivi del sottoconto <0701001> intestatario del documento non sono "
                                         "stati aggiornati, sarà necessario effettuare manualmente tale operazione."));
    modulo.Chiamate.clear();
    // The scripted queue is already used up, so this call succeeds by default. The last argument
    // is 0 instead of 1, and C2 is left alone even though it differs from C1.
    EXPECT_TRUE(modulo.AggiornaSaldiCFDoc(QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("C2"), 1, 0));
    EXPECT_EQ(modulo.Chiamate, QStringList{QStringLiteral("CL:C1:1")});
}

TEST_F(TitoliDocumento, TitoloPerTipoELingua)
{
    // Slashes in the number become hyphens: series "A/B" gives "Fattura 15-A-B" and external
    // number "A/12" gives "A-12". A missing translation falls back to the base text, and an
    // unknown series adds no suffix. For type 31 the document number wins unless it is 0, when
    // KODP is used: 0 with 77 gives 77, 12 with 77 gives 12. An empty or missing text still leaves
    // the separating space, as in " OF-4".
    const struct {
        int tipo;
        bool lingua;
        std::vector<std::pair<const char *, QVariant>> valori;
        const char *atteso;
    } casi[] = {
        {1, false, {{"FlTipoDoc", 0}, {"IdCausale", "FV"}, {"Anno", 2026}, {"Serie", 1}, {"Numero", 15}}, "Fattura 15-A-B"},
        {1, true, {{"FlTipoDoc", 0}, {"IdLingua", 4}, {"IdCausale", "FV"}, {"Anno", 2026}, {"Serie", 1}, {"Numero", 15}},
         "Invoice 15-A-B"},
        {1, true, {{"FlTipoDoc", 1}, {"IdLingua", 4}, {"IdCausale", "NC"}, {"Anno", 2026}, {"Serie", 2}, {"Numero", 3}},
         "Nota di credito 3"},
        {1, false, {{"FlTipoDoc", 7}, {"IdCausale", "FV"}, {"Anno", 2026}, {"Serie", 1}, {"Numero", 1}}, "Documento 1-A-B"},
        {0, false, {{"IdClienteTp", "CL"}, {"IdCausale", "DT"}, {"Numero", 7}}, "DDT DT-7"},
        {0, false, {{"IdClienteTp", "fo"}, {"IdCausale", "DT"}, {"Numero", 8}}, "DDT a fornitore DT-8"},
        {2, false, {{"IdCausale", "OC"}, {"Numero", 1200}}, "Ordine cliente OC-1200"},
        {2, true, {{"IdCausale", "OC"}, {"Numero", 1200}, {"IdLingua", 5}}, "Ordine cliente OC-1200"},
        {23, false, {{"NumDocEsterno", "A/12"}, {"DataDocEsterno", EncodeDate(2026, 3, 5)}}, "Documento esterno A-12 05-03-2026"},
        {99, false, {{"Esercizio", 2026}, {"Protocollo", 45}}, "Movimento di magazzino 2026-45"},
        {199, false, {{"Esercizio", 2025}, {"Protocollo", 0}}, "Movimento di fase 2025-0"},
        {31, false, {{"NumDocumento", 0}, {"KODP", 77}}, "Ordine di produzione 77"},
        {31, false, {{"NumDocumento", 12}, {"KODP", 77}}, "Ordine di produzione 12"},
        {32, false, {{"KODL", 5}}, "Ordine di lavoro 5"},
        {35, false, {{"KODLSK", 9}, {"KODL", 5}}, "Ordine di lavoro 9"},
        // Types off the table, or whose text is empty or missing.
        {77, true, {{"IdCausale", "X"}, {"Numero", 3}, {"IdLingua", 4}}, "Document X-3"},
        {4, false, {{"IdCausale", "OF"}, {"Numero", 4}}, " OF-4"},
        {5, false, {{"IdCausale", "PP"}, {"Numero", 4}}, " PP-4"},
    };
    // Each case gets a new head, so a value set by one can't leak into the title of the next.
    for (const auto &c : casi) {
        auto testa = Testa(c.lingua);
        for (const auto &[campo, v] : c.valori)
            Valore(*testa, campo, v);
        EXPECT_EQ(Modulo->GetTitoloReport(c.tipo, testa.get()), QString::fromUtf8(c.atteso)) << c.tipo;
    }
    // A null dataset is accepted: the generic "Documento" is followed by an empty causal, the
    // hyphen and number 0.
    EXPECT_EQ(Modulo->GetTitoloReport(7, nullptr), QStringLiteral("Documento -0"));
}

TEST_F(TitoliDocumento, IndirizzoDiStampaEMappa)
{
    EXPECT_EQ(Modulo->GetIndirizzoStampa(QStringLiteral("20100"), QStringLiteral("Milano"), QStringLiteral("MI")),
              QStringLiteral("20100 Milano (MI)"));
    // Without a province the parentheses go too, along with the space before them.
    EXPECT_EQ(Modulo->GetIndirizzoStampa(QStringLiteral("20100"), QStringLiteral("Milano"), QString()),
              QStringLiteral("20100 Milano"));
    // The space between postcode and town is kept even when both are empty, so the result is one
    // space and not an empty string.
    EXPECT_EQ(Modulo->GetIndirizzoStampa(QString(), QString(), QString()), QStringLiteral(" "));

    const QString lungo = QString(300, QLatin1Char('x'));
    // The company name comes last in parentheses, with "&" turned into "e". In the address both
    // slashes become hyphens and "?" becomes a space, hence the two spaces after "1-A". The signs
    // "#", "+" and "%" stay in the text and must survive the escaping. Empty parts add no
    // separator.
    const struct {
        const char *ragione, *indirizzo, *cap, *localita, *provincia, *nazione;
        QString testo;
    } casi[] = {
        {"Rossi & Figli", "Via Roma 1/A?", "20100", "Milano", "MI", "Italia",
         QStringLiteral("Via Roma 1-A  20100 Milano MI Italia (Rossi e Figli)")},
        {"", "C.so Città #5 \\ int. 2+3 100%", "", "Forlì", "", "",
         QString::fromUtf8("C.so Città #5 - int. 2+3 100% Forlì")},
        {"a=b;c", "Piazza Duomo", "20121", "", "MI", "", QStringLiteral("Piazza Duomo 20121 MI (a=b;c)")},
        {"", "", "", "", "", "", QString()},
    };
    for (const auto &c : casi) {
        Modulo->VisualizzaGoogleMaps(QString::fromUtf8(c.ragione), QString::fromUtf8(c.indirizzo),
                                     QString::fromUtf8(c.cap), QString::fromUtf8(c.localita),
                                     QString::fromUtf8(c.provincia), QString::fromUtf8(c.nazione));
        ASSERT_EQ(Ui.UrlAperti.size(), 1);
        // Taking the address out empties the list, so the size check of the next round counts one
        // call again.
        const QString url = Ui.UrlAperti.takeFirst();
        // The service's address as it is, the text in the key "q" only, every special sign escaped.
        EXPECT_TRUE(url.startsWith(QStringLiteral("https://nominatim.openstreetmap.org/ui/search.html?q="))) << url.toStdString();
        const QUrl letto(url, QUrl::StrictMode);
        ASSERT_TRUE(letto.isValid()) << url.toStdString();
        // An unescaped "#" would begin the fragment and cut the search text there, as with "Città
        // #5".
        EXPECT_TRUE(letto.fragment().isNull()) << url.toStdString();
        const QUrlQuery query(letto);
        // An unescaped "&" in the text would split it into a second key.
        EXPECT_EQ(query.queryItems().size(), 1) << url.toStdString();
        EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), c.testo) << url.toStdString();
        // The raw query is checked as well, because decoding hides some errors: QUrlQuery keeps a
        // bare "+" as a plus, while many servers read it as a space.
        for (const QChar ch : url.mid(url.indexOf(QLatin1Char('?')) + 1))
            EXPECT_TRUE(ch.unicode() < 128 && ch != QLatin1Char('#') && ch != QLatin1Char('+') && ch != QLatin1Char('&') &&
                        ch != QLatin1Char(' '))
                << url.toStdString();
    }
    // Two texts of 300 characters show that the search text isn't shortened.
    Modulo->VisualizzaGoogleMaps(lungo, lungo, QString(), QString(), QString(), QString());
    EXPECT_EQ(QUrlQuery(QUrl(Ui.UrlAperti.takeFirst())).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              lungo + QStringLiteral(" (") + lungo + QLatin1Char(')'));
    // Another service with keys of its own keeps them.
    const QString vecchio = IndirizzoServizioMappa();
    // The address is a shared setting changed through a reference, so the old value is put back
    // right after the call. The existing "q" must be replaced, not doubled, while "lang" stays.
    IndirizzoServizioMappa() = QStringLiteral("https://mappe.example/cerca?lang=it&q=vecchia");
    Modulo->VisualizzaGoogleMaps(QString(), QStringLiteral("Via Po 2"), QString(), QString(), QString(), QString());
    IndirizzoServizioMappa() = vecchio;
    EXPECT_EQ(Ui.UrlAperti.takeFirst(), QStringLiteral("https://mappe.example/cerca?lang=it&q=Via%20Po%202"));
}

TEST_F(TitoliDocumento, InterruttoriEdRigheProvvisorie)
{
    EXPECT_TRUE(Modulo->AbilitaScontiOP());
    EXPECT_TRUE(Modulo->AbilitaQtaMaxOP());
    for (const char *m : {"EBAS", "EB2B", "EB2C", "SFVB", "SFVT", "SFVR"}) {
        // The list is cleared in each round so that every module is tried alone and has to turn
        // off both switches by itself.
        UtenteCorrente().Moduli.Clear();
        UtenteCorrente().Moduli.Add(QLatin1String(m));
        EXPECT_FALSE(Modulo->AbilitaScontiOP()) << m;
        EXPECT_FALSE(Modulo->AbilitaQtaMaxOP()) << m;
    }
    // A module outside that group leaves the discounts enabled, so it isn't the mere presence of a
    // module that disables them.
    UtenteCorrente().Moduli.Clear();
    UtenteCorrente().Moduli.Add(QStringLiteral("SORC"));
    EXPECT_TRUE(Modulo->AbilitaScontiOP());

    // Rows 261 and 262 are 256 + 5 and 256 + 6: cut to eight bits they would pass for the
    // provisional types 5 and 6. Row 7 counts for document type 14 but not for 99, and row 5 for 4
    // but not for 14 or 1.
    const struct {
        int tipo, rigo;
        bool atteso;
    } casi[] = {{4, 5, true},   {4, 6, true},   {4, 1, false},   {14, 7, true}, {14, 5, false},
                {14, -1, false}, {4, 261, false}, {4, 262, false}, {1, 5, false}, {99, 7, false}};
    for (const auto &c : casi)
        EXPECT_EQ(Modulo->IsTipoRigoProvvisorio(c.tipo, c.rigo), c.atteso) << c.tipo << ' ' << c.rigo;
}

} // namespace
