// The balance analysis and the last sales without widgets: the tabs' statements run on a company of
// documents kept and dropped, the rows' calculated fields, captions, colours, the double click's
// destinations, the net-price cascade, and the last sales' procedure on SQLite and SQL Server.

#include "ditta_saldi.h"

#include "context/record_ditta.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "crm/accounts/analyses/analisi_saldi_regole.h"
#include "crm/accounts/analyses/ultime_vendite.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "server_tds_finto.h"
#include "ui/controls/controlli_comuni.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

// GoogleTest builds this fixture anew for each TEST_F, so every test has its own company, and rows
// changed by one test are not seen by the next. The helpers run a statement and flatten its rows
// to text, so a whole result can be compared at once, order included.
class AnalisiSaldi : public ::testing::Test {
protected:
    // SQLDittaSaldi() supplies the documents. The keys and amounts expected throughout these tests
    // come from it, so a change to that script has to be matched here.
    DittaCRM Ditta{false, SQLDittaSaldi()};

    // The rows of a statement, each as its columns joined by "|" (numbers as the dataset writes them).
    QStringList Righe(const QString &sql, const QVariantMap &parametri, const QStringList &colonne)
    {
        TXQuery q;
        q.SetDatabase(&Ditta.Db);
        q.UsaDizionario = false;
        q.SetSQL(sql);
        for (auto it = parametri.cbegin(); it != parametri.cend(); ++it) {
            // The master's fields the statement does not name are not asked.
            TParam *p = q.ParamByName(it.key());
            // A missing parameter is skipped and not treated as an error, so one map can serve
            // statements that ask for different keys.
            if (!p)
                continue;
            // Kinds and account codes are bound as text, keys and years as integers.
            if (it.value().typeId() == QMetaType::QString)
                p->SetAsString(it.value().toString());
            else
                p->SetAsInteger(it.value().toInt());
        }
        // The parameters must be in place before this, since opening the query runs it with their
        // values.
        q.Open();
        QStringList righe;
        for (; !q.Eof(); q.Next()) {
            QStringList v;
            for (const QString &c : colonne) {
                TField *f = q.FieldByName(c);
                // A null is written as "null" so that it cannot pass for a zero. Ten significant
                // digits print 380.0 as 380 and hide the last binary digits of a sum.
                v << (f->IsNull() ? QStringLiteral("null") : QString::number(f->AsFloat(), 'g', 10));
            }
            righe << v.join(QLatin1Char('|'));
        }
        return righe;
    }
    // The kind does two jobs: "FO" selects the supplier's statement, any other text the
    // customer's, and the same text is bound to :IdContoTp.
    QStringList Lista(TSchedaSaldi s, const char *tipo, const char *conto)
    {
        return Righe(SQLAnalisiSaldi(s, QLatin1String(tipo) == QLatin1String("FO"), false),
                     {{QStringLiteral("IdContoTp"), QLatin1String(tipo)}, {QStringLiteral("IdConto"), QLatin1String(conto)}},
                     {QStringLiteral("TipoDoc"), QStringLiteral("KDoc"), QStringLiteral("Anno"), QStringLiteral("Serie"),
                      QStringLiteral("FlTipoDocumento"), QStringLiteral("Valore")});
    }
};

// Every tab and kind has its list and its detail, as the suite's T-SQL.
TEST_F(AnalisiSaldi, SediciIstruzioniDellaSuite)
{
    // Four tabs, two kinds of account, and a list and a detail for each: 4 x 2 x 2 = 16.
    ASSERT_EQ(QueryAnalisiSaldi().size(), 16u);
    // The fragments are pieces of SQL that mark one tab and kind. The test looks at the text and
    // runs nothing.
    struct Caso {
        TSchedaSaldi s;
        bool fornitore;
        const char *frammenti[3];
    };
    // The line break after "R.Progressivo = 1" in the customer's invoices matters: without it the
    // fragment would also be found inside "R.Progressivo = 101", which the orders and delivery
    // notes use.
    const Caso liste[] = {
        {ssOrdini, false, {"FROM OrdiniCliTeste", "R.Progressivo = 101", "ISNULL((SELECT SUM(A.IncassatoNetto)"}},
        {ssOrdini, true, {"FROM OrdiniForTeste", "R.Progressivo = 101", "T.FlStato < 2"}},
        {ssSpedito, false, {"FROM BolleCliTeste", "R.Progressivo = 101", "C.FlGeneraFattura <> 0"}},
        {ssSpedito, true, {"FROM BolleForTeste", "R.Progressivo = 101", "T.FlGenFattura = 0"}},
        {ssFatturato, false, {"FROM FattureCliTeste", "R.Progressivo = 1\n", "T.FlContab = 0"}},
        {ssFatturato, true, {"FROM FattureAutTeste", "UNION ALL", "13 AS TipoDoc"}},
        {ssScoperto, false, {"S.TipoScadenza = 1", "ISNULL(S.Esposizione, 0)", "MAX(S.KScadenze) AS KDoc"}},
        {ssScoperto, true, {"S.TipoScadenza = 2", "ISNULL(S.Avere, 0) - ISNULL(S.Dare, 0)", "D.KScadenze = G.KPrima"}},
    };
    for (const Caso &c : liste) {
        // The last argument chooses between the two statements of a tab: false for the list, true
        // further down for the detail.
        const QString sql = SQLAnalisiSaldi(c.s, c.fornitore, false);
        // Common to all eight lists: the join with the chart of accounts, the two account
        // parameters and the filter on the summed value.
        for (const char *f : {"INNER JOIN PianoConti P", ":IdContoTp", ":IdConto", "HAVING SUM("})
            EXPECT_TRUE(sql.contains(QLatin1String(f))) << c.s << c.fornitore << f;
        for (const char *f : c.frammenti)
            EXPECT_TRUE(sql.contains(QLatin1String(f))) << c.s << c.fornitore << f;
        // Documents are opened by their key, an open item by its year, because an item gathers
        // several due records and has no single document key.
        const QString dettaglio = SQLAnalisiSaldi(c.s, c.fornitore, true);
        EXPECT_TRUE(dettaglio.contains(c.s == ssScoperto ? QLatin1String(":Anno") : QLatin1String(":KDoc")))
            << c.s << c.fornitore;
    }
    // Marks taken from single details: the advance row of customer orders, the test on :TipoDoc
    // that separates self-invoices from purchase invoices, and the view the instalments are read
    // from.
    EXPECT_TRUE(SQLAnalisiSaldi(ssOrdini, false, true).contains(QLatin1String("'ANTICIPO SU FORNITURA'")));
    EXPECT_TRUE(SQLAnalisiSaldi(ssFatturato, true, true).contains(QLatin1String(":TipoDoc = 13")));
    EXPECT_TRUE(SQLAnalisiSaldi(ssScoperto, false, true).contains(QLatin1String("FROM vSaldiRate V")));
}

// The lists on SQLite: what each keeps and drops, with the values and the order of the tabs.
TEST_F(AnalisiSaldi, ListeDelClienteEDelFornitore)
{
    // TipoDoc|KDoc|Anno|Serie|FlTipoDocumento|Valore
    EXPECT_EQ(Lista(ssOrdini, "CL", "C1"), (QStringList{QStringLiteral("2|1|2024|1|1|380"), QStringLiteral("2|2|2024|1|1|0")}));
    EXPECT_EQ(Lista(ssSpedito, "CL", "C1"), (QStringList{QStringLiteral("0|1|2024|1|1|50")}));
    // The second row is of document kind 3 and still has a positive 61. The list leaves the sign
    // alone, and CampiDocumentoSaldi turns such a value negative later.
    EXPECT_EQ(Lista(ssFatturato, "CL", "C1"),
              (QStringList{QStringLiteral("1|1|2024|1|1|122"), QStringLiteral("1|2|2024|1|3|61")}));
    // One row per item: the highest key, the year and protocol, exposure added; settled and closed out.
    EXPECT_EQ(Lista(ssScoperto, "CL", "C1"),
              (QStringList{QStringLiteral("99|2|2024|7|1|120"), QStringLiteral("99|4|2024|9|1|40")}));
    // Supplier kinds have their own numbers, 12 for an order and 10 for a delivery note, where the
    // customer's are 2 and 0. Key 10 can thus belong to several documents.
    EXPECT_EQ(Lista(ssOrdini, "FO", "F1"), (QStringList{QStringLiteral("12|10|2024|1|1|70")}));
    EXPECT_EQ(Lista(ssSpedito, "FO", "F1"), (QStringList{QStringLiteral("10|10|2024|1|1|30")}));
    // Self-invoices and invoices in one list by date.
    EXPECT_EQ(Lista(ssFatturato, "FO", "F1"),
              (QStringList{QStringLiteral("13|10|2024|1|1|25"), QStringLiteral("11|10|2024|1|1|100")}));
    // For an open item the Serie column carries the protocol, 20 here, and the detail test passes
    // that same 20 back as its series.
    EXPECT_EQ(Lista(ssScoperto, "FO", "F1"), (QStringList{QStringLiteral("99|6|2024|20|1|100")}));
    // An account the chart of accounts lacks has nothing; a supplier's list ignores a customer.
    for (TSchedaSaldi s : kSchedeSaldi) {
        EXPECT_TRUE(Lista(s, "CL", "C9").isEmpty()) << s;
        // C1 has customer documents on all four tabs, yet asking for it as FO must give no rows.
        EXPECT_TRUE(Lista(s, "FO", "C1").isEmpty()) << s;
    }
    // The open item's first document date and number.
    const QStringList date = Righe(SQLAnalisiSaldi(ssScoperto, false, false),
                                   {{QStringLiteral("IdContoTp"), QStringLiteral("CL")}, {QStringLiteral("IdConto"), QStringLiteral("C1")}},
                                   {QStringLiteral("NumDocumento")});
    // 15 belongs to item 2024/7 and 21 to item 2024/9, in the order the list above returns them.
    EXPECT_EQ(date, (QStringList{QStringLiteral("15"), QStringLiteral("21")}));
}

// Opens the rows that the lists return, by the same kinds, keys, years and series, and checks what
// each one is made of.
TEST_F(AnalisiSaldi, DettagliDelleSchede)
{
    // Hands over all four keys whatever the tab, and relies on Righe to drop those a statement
    // does not name. The columns read change with the tab: instalment, outcome and value for open
    // items, row number and value for documents.
    const auto dettaglio = [&](TSchedaSaldi s, bool fornitore, int tipo, int k, int anno, int serie) {
        return Righe(SQLAnalisiSaldi(s, fornitore, true),
                     {{QStringLiteral("KDoc"), k}, {QStringLiteral("TipoDoc"), tipo}, {QStringLiteral("Anno"), anno},
                      {QStringLiteral("Serie"), serie}},
                     s == ssScoperto ? QStringList{QStringLiteral("NumRata"), QStringLiteral("EsitoEffetto"), QStringLiteral("Valore")}
                                     : QStringList{QStringLiteral("NumOrdine"), QStringLiteral("ControvaloreNN")});
    };
    // The advance first and negative; the rest to ship, the row shipped and the closed row left out,
    // a difference read at six decimals.
    EXPECT_EQ(dettaglio(ssOrdini, false, 2, 1, 2024, 1),
              (QStringList{QStringLiteral("0|-120"), QStringLiteral("1|300"), QStringLiteral("4|100")}));
    // Two advances come before the row they offset: -60 - 40 + 100 = 0, the value the list gives
    // for order 2.
    EXPECT_EQ(dettaglio(ssOrdini, false, 2, 2, 2024, 1),
              (QStringList{QStringLiteral("0|-60"), QStringLiteral("0|-40"), QStringLiteral("1|100")}));
    EXPECT_EQ(dettaglio(ssSpedito, false, 0, 1, 2024, 1), (QStringList{QStringLiteral("2|30")}));
    // The rows add up to the list's value for this invoice: 100 + 22 = 122.
    EXPECT_EQ(dettaglio(ssFatturato, false, 1, 1, 2024, 1), (QStringList{QStringLiteral("1|100"), QStringLiteral("2|22")}));
    // The same key reads the table of the row's kind.
    EXPECT_EQ(dettaglio(ssFatturato, true, 11, 10, 2024, 1), (QStringList{QStringLiteral("1|100")}));
    // Key 10 again, this time with kind 13: the self-invoice's 25 and not the purchase invoice's
    // 100.
    EXPECT_EQ(dettaglio(ssFatturato, true, 13, 10, 2024, 1), (QStringList{QStringLiteral("1|25")}));
    EXPECT_EQ(dettaglio(ssOrdini, true, 12, 10, 2024, 1), (QStringList{QStringLiteral("1|70")}));
    // Instalments: the settled one left out, exposure added; the highest outcome.
    EXPECT_EQ(dettaglio(ssScoperto, false, 99, 2, 2024, 7), (QStringList{QStringLiteral("1|0|120")}));
    // The middle number is the outcome, 2 for this item, whose instalment of 40 equals its value
    // in the list.
    EXPECT_EQ(dettaglio(ssScoperto, false, 99, 4, 2024, 9), (QStringList{QStringLiteral("1|2|40")}));
    EXPECT_EQ(dettaglio(ssScoperto, true, 99, 6, 2024, 20), (QStringList{QStringLiteral("1|0|100")}));
    // An item the view does not know has no instalments.
    EXPECT_TRUE(dettaglio(ssScoperto, false, 99, 1, 2023, 1).isEmpty());
}

// CampiDocumentoSaldi works out three things from a row: the text of its kind, its label and its
// signed value. The list of document types decides the sign and the credit note's text.
TEST_F(AnalisiSaldi, CampiCalcolatiDelleRighe)
{
    // Read once from the company and shared by the cases. Those with conTipi false pass a null
    // pointer in its place.
    const TXElencoTipiDocFatture tipi(&Ditta.Db);
    // d holds the row's raw fields, and tipo, doc and valore are the three results expected.
    struct Caso {
        TDocumentoSaldi d;
        bool conTipi;
        const char *tipo, *doc;
        double valore;
    };
    // The label is year/series/number, as in 2024/FV/10, while an open item has year and protocol,
    // 2024-7. The NC row appears twice: with the types it is a credit note worth -61, without them
    // an ordinary invoice worth 61. Kind 42 is unknown, so its text is empty, but label and value
    // are still filled.
    const Caso casi[] = {
        {{1, QStringLiteral("FV"), 2024, 1, 10, 1, 122}, true, "Fattura vendita", "2024/FV/10", 122},
        // A credit note: its kind's text and sign.
        {{1, QStringLiteral("NC"), 2024, 1, 11, 3, 61}, true, "Nota di credito vendita", "2024/NC/11", -61},
        // A kind the list lacks: sign 1, no credit note.
        {{11, QStringLiteral("FA"), 2024, 1, 5, 77, 10}, true, "Fattura acquisto", "2024/FA/5", 10},
        {{1, QStringLiteral("NC"), 2024, 1, 11, 3, 61}, false, "Fattura vendita", "2024/NC/11", 61},
        {{99, QString(), 2024, 7, 0, 1, 120}, true, "Partita", "2024-7", 120},
        {{13, QStringLiteral("AF"), 2024, 1, 2, 1, 25}, true, "Autofattura", "2024/AF/2", 25},
        {{42, QStringLiteral("X"), 2024, 1, 2, 1, 5}, true, "", "2024/X/2", 5},
    };
    for (const Caso &c : casi) {
        const TCampiDocumentoSaldi r = CampiDocumentoSaldi(c.d, c.conTipi ? &tipi : nullptr);
        EXPECT_EQ(r.TipoDoc, QString::fromUtf8(c.tipo)) << c.d.TipoDoc;
        EXPECT_EQ(r.Doc, QLatin1String(c.doc)) << c.d.TipoDoc;
        EXPECT_DOUBLE_EQ(r.Valore, c.valore) << c.d.TipoDoc;
    }
    const QStringList tipiDoc{QStringLiteral("Ddt vendita"), QStringLiteral("Ordine vendita"),
                              QStringLiteral("Ddt acquisto"), QStringLiteral("Ordine acquisto")};
    // The kinds the table above leaves out: delivery notes and orders, for customers and for
    // suppliers.
    EXPECT_EQ((QStringList{DescrizioneTipoDocSaldi(0), DescrizioneTipoDocSaldi(2), DescrizioneTipoDocSaldi(10),
                           DescrizioneTipoDocSaldi(12)}),
              tipiDoc);
}

// These rules need no company, hence a plain TEST without the fixture.
TEST(RegoleAnalisiSaldi, CaptionColoriEAzioni)
{
    // The kind is accepted in lower case too, and decides between "del cliente" and "del
    // fornitore".
    EXPECT_EQ(CaptionAnalisiSaldi(QStringLiteral("Analisi saldi"), QStringLiteral("cl"), QStringLiteral("C1"),
                                  QStringLiteral("Rossi S.r.l.")),
              QStringLiteral("Analisi saldi del cliente: C1 Rossi S.r.l."));
    EXPECT_EQ(CaptionAnalisiSaldi(QStringLiteral("Analisi saldi"), QStringLiteral("FO"), QStringLiteral("F1"),
                                  QStringLiteral("Verdi")),
              QStringLiteral("Analisi saldi del fornitore: F1 Verdi"));
    // With no name found for the account the title stays bare: neither the kind nor the code C9 is
    // added.
    EXPECT_EQ(CaptionAnalisiSaldi(QStringLiteral("Analisi saldi"), QStringLiteral("CL"), QStringLiteral("C9"), std::nullopt),
              QStringLiteral("Analisi saldi"));
    // The result has three states: true for a supplier, false for a customer, and none for other
    // kinds such as CP. A caller must check that there is a value before using it as a bool.
    EXPECT_EQ(ContoFornitoreSaldi(QStringLiteral("fo")), std::optional<bool>(true));
    EXPECT_EQ(ContoFornitoreSaldi(QStringLiteral("Cl")), std::optional<bool>(false));
    EXPECT_EQ(ContoFornitoreSaldi(QStringLiteral("CP")), std::nullopt);
    // Both arguments have to agree: true with 0 hides the tab, and so does false with 3.
    EXPECT_FALSE(SchedaSaldiVisibile(true, 0));
    EXPECT_FALSE(SchedaSaldiVisibile(false, 3));
    EXPECT_TRUE(SchedaSaldiVisibile(true, 1));

    // A fixed day, so the colours do not depend on when the test runs. Adding to it moves by days,
    // and a fraction by part of a day.
    const TDateTime oggi = DataDaQDate(QDate(2024, 3, 15));
    // An outcome or a due date may be missing, and selezione and rosso are two separate marks.
    struct Colore {
        std::optional<int> esito;
        std::optional<TDateTime> scadenza;
        bool selezione, rosso;
    };
    // Red follows the due date and the selection mark follows the outcome. Yesterday is red with
    // outcome 0 or 1, outcome 2 due in ten days is just marked, and outcome 3 five days late gets
    // both. An instalment due today is not red yet, and one with neither value gets no mark.
    const Colore colori[] = {
        {0, oggi - 1, false, true},       {2, oggi + 10, true, false}, {1, oggi - 1, false, true},
        {3, oggi - 5, true, true},        {0, oggi + 0.75, false, false}, {std::nullopt, std::nullopt, false, false},
    };
    for (const Colore &c : colori) {
        // The current moment is passed in as noon of the fixed day, not read from the clock.
        const TColoreRata r = ColoreRata(c.esito, c.scadenza, oggi + 0.5);
        EXPECT_EQ(r.Selezione, c.selezione) << c.esito.value_or(-1);
        EXPECT_EQ(r.Rosso, c.rosso) << c.esito.value_or(-1);
    }

    using A = TAzioneDocumentoSaldi;
    // The input is the document's kind, the purchase module's flag, the account's kind and the
    // currency. What follows is the expected action with its module and menu choice.
    struct Azione {
        int tipo;
        bool sacq;
        const char *tp;
        std::optional<QString> divisa;
        A::Tipo azione;
        const char *modulo, *scelta;
    };
    // Customer delivery notes (0) and orders (2) get an action of their own with no menu choice,
    // because their form depends on the document itself. For kind 10 the flag changes the form but
    // not the module. For an open item the choice is built as form, account, year, protocol and 0,
    // with the currency added at the end if there is one. Kind 7 is unknown and does nothing.
    const Azione azioni[] = {
        {0, false, "CL", std::nullopt, A::DdtCliente, "", ""},
        {1, false, "CL", std::nullopt, A::Menu, "SVEN", "SVEN0008F_F;55"},
        {2, false, "CL", std::nullopt, A::OrdineCliente, "", ""},
        {10, true, "FO", std::nullopt, A::Menu, "SACQ", "SACQ0001F;55"},
        {10, false, "FO", std::nullopt, A::Menu, "SACQ", "SORF0013F;55"},
        {11, false, "FO", std::nullopt, A::Menu, "SACQ", "SACQ0008F;55"},
        {12, false, "FO", std::nullopt, A::Menu, "SORF", "SORF0001F;55"},
        {13, false, "FO", std::nullopt, A::Menu, "SAFT", "SAFT0001F;55"},
        {99, false, "cl", QStringLiteral("USD"), A::Menu, "BPCF", "BPCF0001F_C;C1;2024;7;0;USD"},
        {99, false, "FO", std::nullopt, A::Menu, "BPCF", "BPCF0001F_F;C1;2024;7;0"},
        {7, false, "CL", std::nullopt, A::Nessuna, "", ""},
    };
    for (const Azione &a : azioni) {
        // Key 55, year 2024, protocol 7 and account C1 are the same for all cases, so any
        // difference in the choice comes from the table.
        const A r = AzioneDocumentoSaldi(a.tipo, 55, 2024, 7, QLatin1String(a.tp), QStringLiteral("C1"), a.sacq, a.divisa);
        EXPECT_EQ(r.Azione, a.azione) << a.tipo;
        EXPECT_EQ(r.Modulo, QLatin1String(a.modulo)) << a.tipo;
        EXPECT_EQ(r.Scelta, QLatin1String(a.scelta)) << a.tipo;
        // The key comes back with every action, even without a menu choice. For kinds 0 and 2 it
        // is what identifies the document to open.
        EXPECT_EQ(r.Chiave, 55) << a.tipo;
    }
}

// --------------------------------------------------------------- last sales

TEST(RegoleUltimeVendite, PrezziColonneETitoli)
{
    // The company's two row discounts in cascade under sign -1, rounded once at the end.
    const std::array<std::optional<double>, 5> sconti{10.0, 5.0, 50.0, std::nullopt, std::nullopt};
    // One discount counts: 100 less 10% is 90.
    EXPECT_DOUBLE_EQ(PrezzoNettoUltimeVendite(100, sconti, 1, -1, 2), 90);
    // The second applies to what is left: 90 less 5% is 85.5. The third, 50, is ignored because
    // the count is 2.
    EXPECT_DOUBLE_EQ(PrezzoNettoUltimeVendite(100, sconti, 2, -1, 2), 85.5);
    EXPECT_DOUBLE_EQ(PrezzoNettoUltimeVendite(100, sconti, 0, -1, 2), 100);
    // The count may exceed the discounts given. Missing ones are passed over, so 10% alone still
    // gives 90.
    EXPECT_DOUBLE_EQ(PrezzoNettoUltimeVendite(100, {10.0, std::nullopt}, 5, -1, 2), 90);
    // 33.33 x 0.9 x 0.9 = 26.9973, which is 27.00 at two decimals.
    EXPECT_DOUBLE_EQ(PrezzoNettoUltimeVendite(33.33, {10.0, 10.0}, 2, -1, 2), 27);
    // Under sign 1 the same 10 is a surcharge and the price rises to 110.
    EXPECT_DOUBLE_EQ(PrezzoNettoUltimeVendite(100, {10.0}, 1, 1, 2), 110);

    // Price per base unit: factors 0 and 1 (at six decimals) leave it.
    EXPECT_DOUBLE_EQ(PrezzoUnitaBase(24, 12, 2), 2);
    // The last argument is the number of decimals: 10 / 3 gives 3.33 with two and, on the next
    // line, 3.3333 with four.
    EXPECT_DOUBLE_EQ(PrezzoUnitaBase(10, 3, 2), 3.33);
    EXPECT_DOUBLE_EQ(PrezzoUnitaBase(10, 3, 4), 3.3333);
    // 1.0000001 counts as 1 and 0.0000001 as 0, so a nearly empty factor cannot blow the price up.
    // The price is returned without rounding either: 24.123 keeps its third decimal although two
    // are asked for.
    for (double f : {0.0, 1.0, 1.0000001, 0.0000001})
        EXPECT_DOUBLE_EQ(PrezzoUnitaBase(24.123, f, 2), 24.123) << f;

    // The option and the company's number of discounts go in, the visibility of each column comes
    // out.
    struct Col {
        const char *opzione;
        int sconti;
        bool prezzo, divisa;
        std::array<bool, 5> visibili;
    };
    // With an empty option as many discount columns show as the company uses, 2 here. N, in either
    // case, hides price, currency and every discount, even where the company has 3. With no
    // discounts in use the prices remain visible.
    const Col colonne[] = {
        {"", 2, true, true, {true, true, false, false, false}},
        {"S", 5, true, true, {true, true, true, true, true}},
        {"n", 3, false, false, {false, false, false, false, false}},
        {"N", 0, false, false, {false, false, false, false, false}},
        {"", 0, true, true, {false, false, false, false, false}},
    };
    for (const Col &c : colonne) {
        const TColonneUltimeVendite r = ColonneUltimeVendite(QLatin1String(c.opzione), c.sconti);
        EXPECT_EQ(r.Prezzo, c.prezzo) << c.opzione << c.sconti;
        // The net price has no rule of its own: it shows and hides together with the price.
        EXPECT_EQ(r.PrezzoNetto, c.prezzo) << c.opzione << c.sconti;
        EXPECT_EQ(r.Divisa, c.divisa) << c.opzione << c.sconti;
        EXPECT_EQ(r.Sconti, c.visibili) << c.opzione << c.sconti;
    }

    // Direction 1 is a supplier and speaks of purchases, 0 a customer and speaks of sales.
    EXPECT_EQ(CaptionUltimeVendite(1, QStringLiteral("F1"), QStringLiteral("Verdi")),
              QStringLiteral("Analisi ultimi acquisti F1 - Verdi"));
    EXPECT_EQ(CaptionUltimeVendite(0, QStringLiteral("C1"), QStringLiteral("Rossi")),
              QStringLiteral("Analisi ultime vendite C1 - Rossi"));
    EXPECT_EQ(TitoloReportUltimeVendite(QStringLiteral("C1"), QStringLiteral("Rossi")),
              QStringLiteral("Analisi ultimi movimenti articoli  ( C1 - Rossi )"));
    // With no decimals the format still ends in its point. Otherwise one zero is added for each
    // decimal, three for 3.
    EXPECT_EQ(FormatoNumeroReport(0), QStringLiteral("#,###."));
    EXPECT_EQ(FormatoNumeroReport(3), QStringLiteral("#,###.000"));
}

// The registries' conversion between two factors, and the suite's forms of an order and of a
// delivery note, with and without the subcontracting module.
TEST_F(AnalisiSaldi, ConversionePrezzoEDocumentiDellaSuite)
{
    TDMIBbas modulo;
    modulo.SetDatabase(&Ditta.Db);
    // From factor 12 to factor 1: 24 / 12 x 1 = 2. The next line goes the other way, 2 / 1 x 12 =
    // 24.
    EXPECT_DOUBLE_EQ(modulo.ConvPrezzoProdotto(24, 12, 1, 2), 2);
    EXPECT_DOUBLE_EQ(modulo.ConvPrezzoProdotto(2, 1, 12, 2), 24);
    // Rounded per old unit first, then again after the product.
    EXPECT_DOUBLE_EQ(modulo.ConvPrezzoProdotto(10, 3, 6, 2), 19.98);
    // An old factor of 0 cannot be divided by, so the price comes back as it was.
    EXPECT_DOUBLE_EQ(modulo.ConvPrezzoProdotto(10, 0, 6, 2), 10);
    // The factors are equal at six decimals, so no conversion takes place. Going through the unit
    // price would give 1.67 x 6 = 10.02 and not 10.
    EXPECT_DOUBLE_EQ(modulo.ConvPrezzoProdotto(10, 6, 6.0000001, 2), 10);

    // Order 2 and note 2 become subcontracting documents, and note 3 goes to a supplier, its kind
    // in lower case. The fixture's company is rebuilt for each test, so the change stays here.
    Ditta.Esegui(QStringLiteral("UPDATE OrdiniCliTeste SET FlContoLavoro = 1 WHERE KOrdiniCliT = 2;"
                                "UPDATE BolleCliTeste SET FlContoLavoro = 2 WHERE KBolleCliT = 2;"
                                "UPDATE BolleCliTeste SET IdClienteTp = 'fo' WHERE KBolleCliT = 3;"));
    QStringList scelte;
    // The menu hook and the current user are shared by the whole program. Both are copied before
    // the test alters them.
    const auto salvata = ProcSceltaMenu;
    const TUtenteCorrente utente = UtenteCorrente();
    // In place of opening a form, the hook notes the module and the choice it was asked for.
    ProcSceltaMenu = [&](const QString &m, const QString &s) { scelte << m + QLatin1Char('|') + s; };
    for (bool scla : {false, true}) {
        // Emptied in both rounds, so that SCLA is the one module that makes the difference.
        UtenteCorrente().Moduli.Clear();
        if (scla)
            UtenteCorrente().Moduli.Add(QStringLiteral("SCLA"));
        for (int k : {1, 2})
            modulo.EseguiGestioneOrdiniClienti(k);
        for (int k : {1, 2, 3})
            modulo.EseguiGestioneDdtClienti(k);
    }
    // Has to be put back: the lambda refers to scelte, a local that is gone once this test ends,
    // and a later call through the hook would write to it.
    ProcSceltaMenu = salvata;
    UtenteCorrente() = utente;
    // Five choices per round, two orders and three notes. Without the module the subcontracting
    // documents open the ordinary forms. With it, order 2 moves to SCLA0001F and note 2 to
    // SCLA0011F_I. Note 3 takes the _F form both times because of its supplier.
    EXPECT_EQ(scelte, (QStringList{QStringLiteral("SORC|SORC0001F;1"), QStringLiteral("SORC|SORC0001F;2"),
                                   QStringLiteral("SVEN|SVEN0001F_C;1"), QStringLiteral("SVEN|SVEN0001F_C;2"),
                                   QStringLiteral("SVEN|SVEN0001F_F;3"), QStringLiteral("SORC|SORC0001F;1"),
                                   QStringLiteral("SCLA|SCLA0001F;2"), QStringLiteral("SVEN|SVEN0001F_C;1"),
                                   QStringLiteral("SCLA|SCLA0011F_I;2"), QStringLiteral("SVEN|SVEN0001F_F;3")}));
}

// The procedure on SQLite: per article the latest invoice row of the account, in the account's
// direction, ordered by article or newest first.
TEST_F(AnalisiSaldi, UltimiMovimentiSuSQLite)
{
    // SQLite has no stored procedures of its own, so one has to be registered under this name
    // before any call below.
    RegistraProceduraUltimiMovSQLite();
    // Runs the procedure with a new object each time and returns its rows as text. cliFor is 0 for
    // a customer and 1 for a supplier, ordina is 0 by article and 1 by date.
    const auto chiama = [&](const QString &conto, int cliFor, int ordina) {
        TXStoredProc sp;
        sp.SetDatabase(&Ditta.Db);
        sp.SetStoredProcName(QStringLiteral("spUltimiMovCliFor"));
        // The parameters are declared by hand, names and types, and have to exist before
        // ParamByName can give them values.
        sp.Params().CreateParam(ftWideString, QStringLiteral("@IdConto"));
        sp.Params().CreateParam(ftSmallint, QStringLiteral("@CLiFor"));
        sp.Params().CreateParam(ftSmallint, QStringLiteral("@Ordina"));
        sp.ParamByName(QStringLiteral("@IdConto"))->SetAsString(conto);
        sp.ParamByName(QStringLiteral("@CLiFor"))->SetAsInteger(cliFor);
        sp.ParamByName(QStringLiteral("@Ordina"))->SetAsInteger(ordina);
        sp.Open();
        QStringList righe;
        for (; !sp.Eof(); sp.Next()) {
            QStringList v;
            for (const char *c : {"IdProdotto", "DsProdotto", "DataMov", "IdUM1", "Quantita", "SiglaDivisa", "Prezzo",
                                  "Sconto1", "Sconto2", "IdUmDoc", "FattConvProd"}) {
                TField *f = sp.FieldByName(QLatin1String(c));
                // A date is cut to its ISO day, so the comparison does not depend on how a time
                // would be printed.
                v << (f->IsNull() ? QStringLiteral("null")
                                  : (f->DataType() == ftDateTime ? QDateDaData(f->AsDateTime()).toString(Qt::ISODate)
                                                                 : f->AsString()));
            }
            righe << v.join(QLatin1Char('|'));
        }
        return righe;
    };
    const QStringList perArticolo = chiama(QStringLiteral("C1"), 0, 0);
    // The four rows are read by index below, so a wrong count ends the test here and prints what
    // came back.
    ASSERT_EQ(perArticolo.size(), 4) << perArticolo.join(QLatin1Char('\n')).toStdString();
    // The posted invoice counts as much as the open one; A2 in boxes of 12 counted in pieces; the
    // missing article keeps the row's description.
    EXPECT_TRUE(perArticolo[0].startsWith(QStringLiteral("A1|Articolo uno|2024-03-01|PZ|2|EUR|100|10|5|PZ|1")))
        << perArticolo[0].toStdString();
    // The quantity is in pieces, 36 or three boxes of 12, but the price stays the document's 24
    // for one CF. Dividing by the factor in the last column, as PrezzoUnitaBase does, gives 2 a
    // piece. Missing discounts arrive as null and not as 0.
    EXPECT_TRUE(perArticolo[1].startsWith(QStringLiteral("A2|Articolo due|2024-03-06|PZ|36|EUR|24|null|null|CF|12")))
        << perArticolo[1].toStdString();
    EXPECT_TRUE(perArticolo[2].startsWith(QStringLiteral("A3|Articolo tre|2024-04-01|PZ|5|$|")))
        << perArticolo[2].toStdString();
    EXPECT_TRUE(perArticolo[3].startsWith(QStringLiteral("A9|Articolo sparito|2024-04-01|PZ|1|$|7")))
        << perArticolo[3].toStdString();
    // The same four rows, newest first: A3 and A9 share 1 April and follow each other by article,
    // then come A2 of 6 March and A1 of 1 March.
    const QStringList perData = chiama(QStringLiteral("C1"), 0, 1);
    ASSERT_EQ(perData.size(), 4);
    EXPECT_TRUE(perData[0].startsWith(QStringLiteral("A3|")) && perData[1].startsWith(QStringLiteral("A9|")) &&
                perData[2].startsWith(QStringLiteral("A2|")) && perData[3].startsWith(QStringLiteral("A1|")))
        << perData.join(QLatin1Char('\n')).toStdString();
    // In the supplier's direction F1 has one article, which shows that the empty result below
    // comes from the direction and not from a lack of movements.
    EXPECT_EQ(chiama(QStringLiteral("F1"), 1, 0).size(), 1);
    // A supplier's code asked as a customer, and an unknown account: nothing.
    EXPECT_TRUE(chiama(QStringLiteral("F1"), 0, 0).isEmpty());
    EXPECT_TRUE(chiama(QStringLiteral("ZZ"), 1, 0).isEmpty());
}

// On SQL Server the suite's procedure, called with the account, the direction and the order.
TEST(UltimeVenditeSQLServer, ChiamataDellaProcedura)
{
    using TS = TServerTDSFinto;
    // A fake server that speaks SQL Server's protocol, so the real client code runs without an
    // installation.
    TServerTDSFinto server;
    // The prepared answer to a request naming the procedure: a text column and a decimal with four
    // places, and a single row.
    server.Risultato(QStringLiteral("spUltimiMovCliFor"),
                     {{{QStringLiteral("IdProdotto"), TS::tcTesto, 22}, {QStringLiteral("Prezzo"), TS::tcDecimale, 50, 18, 4}},
                      {{QStringLiteral("A1"), QStringLiteral("12.5000")}}});
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DittaTDSUltimi"));
    db.SetTipoDataBase(tdbSQLServer);
    db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    // The port is asked of the running server, which must therefore exist before the connection is
    // set up.
    db.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
    db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));
    TXStoredProc sp;
    sp.SetDatabase(&db);
    sp.SetStoredProcName(QStringLiteral("spUltimiMovCliFor"));
    // The order of these three declarations is also the order in which the values are expected to
    // reach the server.
    sp.Params().CreateParam(ftWideString, QStringLiteral("@IdConto"));
    sp.Params().CreateParam(ftSmallint, QStringLiteral("@CLiFor"));
    sp.Params().CreateParam(ftSmallint, QStringLiteral("@Ordina"));
    sp.ParamByName(QStringLiteral("@IdConto"))->SetAsString(QStringLiteral("F1"));
    sp.ParamByName(QStringLiteral("@CLiFor"))->SetAsInteger(1);
    sp.ParamByName(QStringLiteral("@Ordina"))->SetAsInteger(0);
    sp.Open();
    // Fatal, because the fields read next need a current row.
    ASSERT_FALSE(sp.Eof());
    EXPECT_EQ(sp.FieldByName(QStringLiteral("IdProdotto"))->AsString(), QStringLiteral("A1"));
    // The decimal travels as 12.5000 and has to come out as the number 12.5.
    EXPECT_DOUBLE_EQ(sp.FieldByName(QStringLiteral("Prezzo"))->AsFloat(), 12.5);
    // Without this flag the loop would pass even if no request had named the procedure, since its
    // check would never run.
    bool trovata = false;
    for (const TS::TRichiesta &r : server.Richieste())
        if (r.Testo.contains(QLatin1String("spUltimiMovCliFor"))) {
            trovata = true;
            // Account, direction and order, the first as text and the others as numbers. They
            // arrive as parameters and are not written into the statement.
            EXPECT_EQ(r.Parametri, (QVariantList{QStringLiteral("F1"), 1, 0})) << r.Testo.toStdString();
        }
    EXPECT_TRUE(trovata) << server.Testi().join(QLatin1Char('\n')).toStdString();
}

} // namespace
