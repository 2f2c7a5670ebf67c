// The totals engine's header reading: the fields of every document type the company holds, the
// reference text, causal and EU classification, currency decimals and stamp duty, the labour total
// of renovation work, the meal-voucher takings and the totals-table names of the fee mode.

#include "ditta_totali_righe.h"

#include "data/campi.h"
#include "data/dataset.h"

#include <QSqlQuery>
#include <cmath>

namespace
{

// One case of the table-driven test: the document type code, its header table and key column, the
// causal to store, and the line TotTestaRiassunto must produce.
struct TotTestaCaso {
    int tipo;
    const char *testa;
    const char *chiave;
    const char *causale;
    const char *atteso;
};

// One head of each table with every column the engine may read set to its own value.
QString TotTestaInserimento(TXDatabase &db, const char *tabella, const char *chiave, const char *causale)
{
    // Values are ready-made SQL literals, with text and dates already quoted, because they are
    // pasted into the statement as they are. The amounts run from 11 to 18 without repeats, so two
    // fields read in each other's place would change the summary.
    const QList<QPair<QString, QString>> valori = {
        {QString::fromLatin1(chiave), QStringLiteral("1")},
        {QStringLiteral("IdCausale"), QStringLiteral("'%1'").arg(QLatin1String(causale))},
        {QStringLiteral("Anno"), QStringLiteral("2026")},
        {QStringLiteral("Serie"), QStringLiteral("1")},
        {QStringLiteral("Numero"), QStringLiteral("57")},
        {QStringLiteral("DataDocumento"), QStringLiteral("'2026-03-15 00:00:00'")},
        {QStringLiteral("DataDocEsterno"), QStringLiteral("'2026-03-10 00:00:00'")},
        {QStringLiteral("DataPagamento"), QStringLiteral("'2026-03-31 00:00:00'")},
        {QStringLiteral("IdClienteTp"), QStringLiteral("'CL'")},
        {QStringLiteral("IdCliente"), QStringLiteral("'C1'")},
        {QStringLiteral("IdFornitoreTp"), QStringLiteral("'FO'")},
        {QStringLiteral("IdFornitore"), QStringLiteral("'F1'")},
        {QStringLiteral("IdDestinazione"), QStringLiteral("3")},
        {QStringLiteral("IdPagamento"), QStringLiteral("'RB'")},
        {QStringLiteral("IdDivisa"), QStringLiteral("'EUR'")},
        {QStringLiteral("Sconto1"), QStringLiteral("10")},
        {QStringLiteral("ScontoPagamento"), QStringLiteral("2")},
        {QStringLiteral("SpeseTrasporto"), QStringLiteral("11")},
        {QStringLiteral("SpeseImballo"), QStringLiteral("12")},
        {QStringLiteral("SpeseVarie"), QStringLiteral("13")},
        {QStringLiteral("SpeseArt15"), QStringLiteral("14")},
        {QStringLiteral("SpeseIncasso"), QStringLiteral("15")},
        {QStringLiteral("Acconto"), QStringLiteral("16")},
        {QStringLiteral("Abbuono"), QStringLiteral("17")},
        {QStringLiteral("ValoreContributo"), QStringLiteral("18")},
        {QStringLiteral("FlSpeseIncasso"), QStringLiteral("1")},
        {QStringLiteral("FlSpeseBolli"), QStringLiteral("1")},
        {QStringLiteral("FlSpeseBolliEse"), QStringLiteral("1")},
        {QStringLiteral("FlScadVariate"), QStringLiteral("1")},
        {QStringLiteral("IdListino"), QStringLiteral("'L1'")},
        {QStringLiteral("IdAgente1"), QStringLiteral("'001'")},
        {QStringLiteral("Provvigione1"), QStringLiteral("5")},
        {QStringLiteral("IdEsclusione"), QStringLiteral("'AG'")},
        {QStringLiteral("FlDurata"), QStringLiteral("1")},
        {QStringLiteral("FlTipoRda"), QStringLiteral("2")},
    };
    // SQLite gives the column name in field 1 of each table_info row. Both sides are lower-cased
    // before comparing, since SQLite column names ignore case.
    QSqlQuery info = db.Esegui(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(tabella)));
    QStringList colonne;
    while (info.next())
        colonne << info.value(1).toString().toLower();
    QStringList nomi, v;
    // Columns the table lacks are skipped, which lets one list serve sales and purchase headers
    // alike. Name and value are appended in the same step, so the two lists stay aligned for the
    // INSERT.
    for (const auto &c : valori)
        if (colonne.contains(c.first.toLower())) {
            nomi << c.first;
            v << c.second;
        }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);").arg(QLatin1String(tabella), nomi.join(u','), v.join(u','));
}

// Writes day and month without padding or year, so 15 March 2026 becomes 15/3.
QString TotTestaData(TDateTime d)
{
    // A zero date means no date and shows as a dash, instead of being decoded into a meaningless
    // day.
    if (d == 0)
        return QStringLiteral("-");
    int a = 0, m = 0, g = 0;
    DecodeDate(d, a, m, g);
    return QStringLiteral("%1/%2").arg(g).arg(m);
}

// What the header gave, in one line.
QString TotTestaRiassunto(const TDMICalcoloTotaliDocs &m, const TXParam_TotaliDocs &P)
{
    // Each arg call fills the lowest placeholder still open, so the calls must keep the order of
    // the numbers. Qt reads at most two digits after the percent sign, hence %18%19%20 are three
    // flags printed side by side: "fl 110 L1 0" means collection and stamp charges on, the exempt
    // stamp flag off, price list L1 and no varied due dates.
    return QStringLiteral("%1|%2:%3 d%4 %5 %6 r%7|ag %8 %9|sp %10 %11 %12 %13 %14|ded %15 %16 %17|fl %18%19%20 %21 %22|sc "
                          "%23 %24|ldr %25")
        .arg(m.RifDocumento, P.IdClienteTp, P.IdCliente)
        .arg(P.IdDestinazione)
        .arg(TotTestaData(P.DataDoc), TotTestaData(P.DataDiv), TotTestaData(P.DataRicerca), P.IdAgente1)
        .arg(P.ProvvAgente1)
        .arg(P.SpeseTrasporto)
        .arg(P.SpeseImballo)
        .arg(P.SpeseVarie)
        .arg(P.SpeseArt15)
        .arg(P.SpeseIncasso)
        .arg(P.Acconto)
        .arg(P.Abbuono)
        .arg(P.ValoreContributo)
        .arg(P.FlSpeseIncasso)
        .arg(P.FlSpeseBolli)
        .arg(P.FlSpeseBolliEse)
        .arg(P.IdListino.isEmpty() ? QStringLiteral("-") : P.IdListino)
        .arg(P.FlScadVariate)
        .arg(P.Sconto1)
        .arg(P.ScontoPag)
        .arg(P.FlDurata);
}

} // namespace

using TotaliTesta = DittaTotaliRighe;

// Runs the same header values through eight document types and compares what each one takes. A 0
// or a dash in an expected line marks a field that the type leaves at its default. The dates
// differ too: the purchase delivery note searches by the external date, 10/3, and the purchase
// invoice also takes it as the document date, while the reference text still says 15/03/2026.
TEST_F(TotaliTesta, CampiPerTipoDocumento)
{
    const TotTestaCaso casi[] = {
        {0, "BolleCliTeste", "KBolleCliT", "DT",
         "DDT. DT-57 del 15/03/2026: |CL:C1 d3 15/3 31/3 r15/3|ag 001 5|sp 11 12 13 14 15|ded 16 17 0|fl 111 L1 1|sc 10 "
         "2|ldr 0"},
        {1, "FattureCliTeste", "KFattCliT", "FV",
         "Fattura FV-57 del 15/03/2026: |CL:C1 d3 15/3 31/3 r15/3|ag 001 5|sp 11 12 13 14 15|ded 16 17 18|fl 111 L1 1|sc "
         "10 2|ldr 1"},
        {2, "OrdiniCliTeste", "KOrdiniCliT", "OC",
         "Ordine OC-57 del 15/03/2026: |CL:C1 d3 15/3 31/3 r15/3|ag 001 5|sp 11 12 13 14 15|ded 16 17 0|fl 111 L1 1|sc 10 "
         "2|ldr 0"},
        {4, "OfferteCliTeste", "KOfferteCliT", "OF",
         "Offerta OF-57 del 15/03/2026: |CL:C1 d3 15/3 31/3 r15/3|ag  0|sp 11 12 0 14 15|ded 0 0 0|fl 110 L1 0|sc 10 2|ldr "
         "0"},
        {10, "BolleForTeste", "KBolleForT", "BF",
         "DDT. acquistoBF-57 del 15/03/2026: |FO:F1 d3 15/3 31/3 r10/3|ag  0|sp 11 12 13 14 0|ded 16 17 0|fl 000 - 0|sc 10 "
         "2|ldr 0"},
        {11, "FattureForTeste", "KFattForT", "FA",
         "Fattura acquisto FA-57 del 15/03/2026: |FO:F1 d3 10/3 31/3 r10/3|ag  0|sp 11 12 13 14 15|ded 16 17 0|fl 000 - "
         "0|sc 10 2|ldr 0"},
        {12, "OrdiniForTeste", "KOrdiniForT", "OA",
         "Ordine fornitore OA-57 del 15/03/2026: |FO:F1 d3 15/3 31/3 r15/3|ag  0|sp 11 12 13 14 0|ded 0 0 0|fl 000 - 0|sc "
         "10 2|ldr 0"},
        {14, "OfferteForTeste", "KOfferteForT", "QF",
         "Richiesta QF-57 del 15/03/2026: |FO:F1 d3 15/3 31/3 r15/3|ag  0|sp 11 12 0 0 0|ded 0 0 0|fl 000 L1 0|sc 10 2|ldr "
         "0"},
    };
    // Every case inserts row 1 in a table of its own, so the cases do not disturb each other. The
    // header is opened before the parameters are built, and the parameters are fresh each time
    // because LeggiDatiTesta fills them in place.
    for (const TotTestaCaso &c : casi) {
        Esegui(TotTestaInserimento(Db, c.testa, c.chiave, c.causale));
        ApriDocumento(QLatin1String(c.testa), QLatin1String(c.chiave), 1, QString());
        TXParam_TotaliDocs P = Parametri(c.tipo);
        Motore->LeggiDatiTesta(P);
        EXPECT_EQ(TotTestaRiassunto(*Motore, P), QLatin1String(c.atteso)) << c.tipo;
        EXPECT_EQ(P.IdEsclusione, QStringLiteral("AG")) << c.tipo;
        EXPECT_EQ(P.IdPagamento, QStringLiteral("RB")) << c.tipo;
        EXPECT_EQ(P.DecDivisa, 2) << c.tipo;
        // Only purchase invoices keep a VAT summary to compare with.
        EXPECT_EQ(P.TotaleManodopera, 0) << c.tipo;
    }
    // The reference text was laid out by the registries from type, causal, year, series and number.
    EXPECT_EQ(Registri.Riferimenti.first(), QStringLiteral("0|DT|2026|1|57|DDT. DT-57|1"));
    // Eight cases, eight entries: the registries are asked for the reference text exactly once per
    // header read.
    EXPECT_EQ(Registri.Riferimenti.size(), 8);
}

// Checks how the reference text opens. For sales invoices the stored FlTipoDoc selects the
// wording, 1 for the fiscal receipt and 2 for the fee note, and the registry's prefix goes in
// front of it.
TEST_F(TotaliTesta, PrefissiRicevutaParcellaETipoSconosciuto)
{
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Numero, DataDocumento, FlTipoDoc) VALUES "
                          "(1, 'FV', 8, '2026-01-05 00:00:00', 1), (2, 'FV', 9, '2026-01-05 00:00:00', 2);"));
    Registri.PrefissoRiferimento = QStringLiteral("#");
    ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 1, QString());
    TXParam_TotaliDocs P = Parametri(1);
    Motore->LeggiDatiTesta(P);
    EXPECT_EQ(Motore->RifDocumento, QStringLiteral("#Ricevuta fiscale FV-8 del 05/01/2026: "));
    EXPECT_EQ(P.FlTipoDoc, 1);
    ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 2, QString());
    // Starting from new parameters keeps the values of the first header from passing for values of
    // the second.
    P = Parametri(1);
    Motore->LeggiDatiTesta(P);
    EXPECT_EQ(Motore->RifDocumento, QStringLiteral("#Parcella definitivaFV-9 del 05/01/2026: "));

    // A delivery note keeps the sub-type its caller gave; an unknown type reads nothing at all.
    Esegui(QStringLiteral("INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Numero) VALUES (1, 'DT', 1);"));
    ApriDocumento(QStringLiteral("BolleCliTeste"), QStringLiteral("KBolleCliT"), 1, QString());
    P = Parametri(0);
    // Set before the read and expected unchanged after it. On sales invoices, by contrast, the
    // sub-type comes from the header, as the first check of this test shows.
    P.FlTipoDoc = 3;
    Motore->LeggiDatiTesta(P);
    EXPECT_EQ(P.FlTipoDoc, 3);
    // Type 7 is not one the engine reads. The three fields below are given values that differ from
    // the defaults, so their survival proves that nothing was assigned or reset. The reference
    // text is the exception: it comes back empty.
    P = Parametri(7);
    P.IdCliente = QStringLiteral("X9");
    P.SpeseTrasporto = 4;
    P.Scorporo = true;
    Motore->LeggiDatiTesta(P);
    EXPECT_EQ(Motore->RifDocumento, QString());
    EXPECT_EQ(P.IdCliente, QStringLiteral("X9"));
    EXPECT_EQ(P.SpeseTrasporto, 4);
    EXPECT_TRUE(P.Scorporo);
}

// Discounts are stored as positive percentages and take the company's sign while the header is
// read. With a sign of -1 the stored 10, 2.5 and 3 become -10, -2.5 and -3; with 1 they stay as
// stored.
TEST_F(TotaliTesta, ScontiColSegnoDellaDitta)
{
    Esegui(QStringLiteral("INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Sconto1, Sconto5, ScontoPagamento) "
                          "VALUES (1, 'OC', 10, 2.5, 3);"));
    ApriDocumento(QStringLiteral("OrdiniCliTeste"), QStringLiteral("KOrdiniCliT"), 1, QString());
    for (int segno : {1, -1}) {
        // The sign has to be in place before LeggiDatiTesta, which multiplies by it while reading.
        // Changing it later would not alter parameters already filled.
        ApplConfig.SegnoSconto = segno;
        TXParam_TotaliDocs P = Parametri(2);
        Motore->LeggiDatiTesta(P);
        EXPECT_EQ(P.Sconto1, 10 * segno);
        EXPECT_EQ(P.Sconto5, 2.5 * segno);
        EXPECT_EQ(P.ScontoPag, 3 * segno);
    }
}

// Follows the causal into the parameters for sales and purchase invoices: VAT-inclusive prices,
// accounting causal, credit note, electronic invoice and EU kind. The ZZ causal and customer C9
// are there to show what remains when a lookup finds nothing.
TEST_F(TotaliTesta, CausaleNotaDiCreditoEFatturaElettronica)
{
    Esegui(QStringLiteral(
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale, IdCliente, IdDestinazione, IdDestinazioneAmm, Numero) VALUES "
        "(1, 'FV', 'C1', 3, 7, 1), (2, 'NC', 'C2', 0, 0, 2), (3, 'ZZ', 'C9', 0, 0, 3);"
        "INSERT INTO FattureForTeste (KFattForT, IdCausale, Numero) VALUES (1, 'NA', 1), (2, 'RC', 2), (3, 'ZZ', 3);"));
    Contesto->ParametriConfigAuto->FlTorvaFattureAttivo = true;
    // The recipient codes are keyed by destination. Only 7, the administrative destination of
    // invoice 1, has one, so its ordinary destination 3 is never needed while this entry exists.
    Registri.CodiciPA[7] = QStringLiteral("ABC1234");

    ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 1, QString());
    TXParam_TotaliDocs P = Parametri(1);
    Motore->LeggiDatiTesta(P);
    EXPECT_FALSE(P.Scorporo);
    EXPECT_TRUE(P.FlIvaManodopera);
    EXPECT_EQ(P.IdCausaleCont, QStringLiteral("FV"));
    EXPECT_EQ(P.TipoEmissione, 2);
    EXPECT_FALSE(P.FlNotaCredito);
    // The administrative destination is asked first and answers.
    EXPECT_TRUE(P.FlFatturaXML);
    // Each entry records customer type, customer and destination of one lookup. A single entry
    // shows that the search stopped at the first code found.
    EXPECT_EQ(Registri.Recapiti, QStringList{QStringLiteral("CL|C1|7")});
    EXPECT_EQ(P.FlSoggettoRDA, 3);
    EXPECT_EQ(P.FlRaggFattura, 1);

    // No code for either destination: not electronic.
    Registri.CodiciPA.clear();
    // The log is emptied so that it holds only the lookups of the next read. The header stays open
    // on invoice 1, and with no codes left both destinations are tried, 7 and then 3.
    Registri.Recapiti.clear();
    P = Parametri(1);
    Motore->LeggiDatiTesta(P);
    EXPECT_FALSE(P.FlFatturaXML);
    EXPECT_EQ(Registri.Recapiti, (QStringList{QStringLiteral("CL|C1|7"), QStringLiteral("CL|C1|3")}));

    // A credit note's causal, electronic of its own, and prices with VAT.
    Registri.Recapiti.clear();
    ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 2, QString());
    P = Parametri(1);
    Motore->LeggiDatiTesta(P);
    EXPECT_TRUE(P.FlNotaCredito);
    EXPECT_TRUE(P.Scorporo);
    EXPECT_TRUE(P.FlFatturaXML);
    // No lookup at all: for this causal the invoice is electronic before any recipient code is
    // considered.
    EXPECT_TRUE(Registri.Recapiti.isEmpty());
    EXPECT_EQ(P.FlSoggettoRDA, 0);

    // A causal that does not exist and a customer that does not exist: the defaults.
    ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 3, QString());
    P = Parametri(1);
    // Scorporo and IdCausaleCont start with values that must disappear. A known document type with
    // a missing causal resets them to false and empty, whereas the unknown type tested earlier
    // leaves the caller's values alone.
    P.Scorporo = true;
    P.IdCausaleCont = QStringLiteral("XX");
    Motore->LeggiDatiTesta(P);
    EXPECT_FALSE(P.Scorporo);
    EXPECT_FALSE(P.FlIvaManodopera);
    EXPECT_EQ(P.IdCausaleCont, QString());
    EXPECT_EQ(P.TipoEmissione, 0);
    EXPECT_EQ(P.FlSoggettoRDA, 0);

    // Purchase invoices: the credit note by its causal, reverse charge by the accounting causal.
    const struct {
        // Key 1 has causal NA, a credit note with no EU kind. Key 2 has RC, which is no credit
        // note but gives kind 2. Key 3 has the unknown ZZ and falls back to false and 0.
        int k;
        bool notaCredito;
        int cee;
    } acquisti[] = {{1, true, 0}, {2, false, 2}, {3, false, 0}};
    for (const auto &a : acquisti) {
        ApriDocumento(QStringLiteral("FattureForTeste"), QStringLiteral("KFattForT"), a.k, QString());
        P = Parametri(11);
        Motore->LeggiDatiTesta(P);
        EXPECT_EQ(P.FlNotaCredito, a.notaCredito) << a.k;
        EXPECT_EQ(P.FlFattCEE, a.cee) << a.k;
    }
}

// The stored labour total is net of the header discounts, and the engine works back to the gross
// figure. It does so only when the causal asks for it, which is why the NC invoice yields 0
// although it stores 1000.
TEST_F(TotaliTesta, ManodoperaLordaDegliSconti)
{
    Configura(QStringLiteral("BBAS"), QStringLiteral("00"), QStringLiteral("FlGesIvaRistrutturazioni=1"));
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Numero, Sconto1, TotaleManodopera) VALUES "
                          "(1, 'FV', 1, 10, 1000), (2, 'FV', 2, 0, 1000.005), (3, 'NC', 3, 10, 1000);"));
    // With the negative sign a stored discount of 10 is read as -10, so the divisor is 100 - 10 =
    // 90. A positive sign would turn the same discount into a surcharge and change the first
    // expected value.
    ApplConfig.SegnoSconto = -1;
    const struct {
        int k;
        double atteso;
    } casi[] = {
        {1, 1111.11},   // 1000 x 100 / 90
        {2, 1000.005},  // no discount: as stored, unrounded
        {3, 0},         // the causal does not ask for it
    };
    for (const auto &c : casi) {
        ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), c.k, QString());
        TXParam_TotaliDocs P = Parametri(1);
        Motore->LeggiDatiTesta(P);
        EXPECT_DOUBLE_EQ(P.TotaleManodopera, c.atteso) << c.k;
    }

    // The steps run from the payment discount back to the first; a discount of -100 is left out.
    TXParam_TotaliDocs P = Parametri(1);
    P.DecDivisa = 2;
    P.ScontoPag = -2;
    // A discount of -100 would make the divisor 100 - 100 = 0, so the step is skipped instead of
    // dividing by zero.
    P.Sconto2 = -100;
    P.Sconto1 = -10;
    ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 1, QString());
    // These parameters were built before the header was opened, so DST is pointed at it by hand.
    // The stored 1000 is read from there; 1000 / 0.98 is about 1020.41, and dividing by 0.9 gives
    // 1133.79.
    P.DST = Testa.get();
    EXPECT_DOUBLE_EQ(CalcolaTotaleManodopera(P), 1133.79); // 1000 / 0.98 / 0.9

    // A header without the column gives 0.
    TXQuery senza;
    senza.SetDatabase(&Db);
    // The query has the key but no TotaleManodopera. Here a missing column counts as 0, unlike
    // ValoreContributo, whose absence raises an error in a later test.
    senza.SetSQL(QStringLiteral("SELECT 1 AS KFattCliT"));
    senza.Open();
    P.DST = &senza;
    EXPECT_EQ(CalcolaTotaleManodopera(P), 0);
}

// Checks the stamp duty and its threshold in the currency of the document, together with the
// number of decimals used to round them.
TEST_F(TotaliTesta, BolloPerDivisa)
{
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Numero, IdDivisa, Cambio, DataDocumento) VALUES "
                          "(1, 'FV', 1, 'EUR', 1, '2026-03-15 00:00:00'), (2, 'FV', 2, 'LIT', 1, '2026-03-15 00:00:00'), "
                          "(3, 'FV', 3, 'USD', 1.1, '2026-03-15 00:00:00'), (4, 'FV', 4, 'USD', 0, '2026-03-15 00:00:00'), "
                          "(5, 'FV', 5, 'XYZ', 2, '2026-03-15 00:00:00');"));
    // Worked from the euro row, 2 and 77.47. At rate 1.1 they become 2.2 and 85.217, rounded to
    // 85.22. At rate 2 with no decimals they become 4 and 154.94, rounded to 155. The lira row is
    // not converted: 2500 and 150000 are amounts of its own.
    const struct {
        int k;
        double bollo, minimo;
        int decimali;
    } casi[] = {
        {1, 2, 77.47, 2},       // the latest SpeseBolli row over the settings
        {2, 2500, 150000, 0},   // the lira's own settings
        {3, 2.2, 85.22, 2},     // converted at the header's rate
        {4, 0, 0, 2},           // no rate: no duty rather than a division by zero
        {5, 4, 155, 0},         // a currency the company lacks: no decimals
    };
    for (const auto &c : casi) {
        ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), c.k, QString());
        TXParam_TotaliDocs P = Parametri(1);
        Motore->LeggiDatiTesta(P);
        EXPECT_DOUBLE_EQ(P.BolloEsenzione, c.bollo) << c.k;
        EXPECT_DOUBLE_EQ(P.MinBolloEsenzione, c.minimo) << c.k;
        EXPECT_EQ(P.DecDivisa, c.decimali) << c.k;
        // Invoice 4 stores a rate of 0, so this makes sure that the rate handed on is still a
        // finite number.
        EXPECT_FALSE(std::isnan(P.Cambio) || std::isinf(P.Cambio)) << c.k;
    }
}

// The fee mode alone decides these names: the header is the same sales invoice in every case, yet
// mode 1 answers with the fee-note table and its key KParcellaT, and mode 2 with the invoice table
// and KFattCliT.
TEST_F(TotaliTesta, NomiTabelleTotaliProForma)
{
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, IdCausale) VALUES (1, 'FV');"));
    ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 1, QString());
    // In mode 0 all fifteen names are empty, which leaves just the separators of the join. Mode 0
    // comes again after mode 2, on the same engine, because the names live in the engine and not
    // in the parameters.
    const struct {
        int modo;
        const char *atteso;
    } casi[] = {
        {0, "||||||||||||||"},
        {1, "PAParcelleTot|t_PAParcelleTotali|KParcellaT|Onorari|Spese|Anticipazioni|Bollo|TotRA|DsRA|CP|DsCP|DsIVA|"
            "NettoPagare|KParcellaT;TipoRecord;Progressivo|KParcellaT;TipoRecord;Codice"},
        {2, "FattureCliTot|t_FattureCliTot|KFattCliT|Onorari|Spese|Anticipazioni|Bollo|TotRA|DsRA|CP|DsCP|DsIVA|"
            "NettoPagare|KFattCliT;TipoRecord;Progressivo|KFattCliT;TipoRecord;Codice"},
        {0, "||||||||||||||"}, // nothing of the previous mode stays
    };
    for (const auto &c : casi) {
        // The mode must be set before the header is read, as LeggiDatiTesta is what assigns or
        // clears the names.
        Motore->FlTipoTotaliProForma = c.modo;
        TXParam_TotaliDocs P = Parametri(1);
        Motore->LeggiDatiTesta(P);
        const TDMICalcoloTotaliDocs &m = *Motore;
        const QStringList nomi = {m.NomeTabellaTotali, m.NomeTabellaTotaliTmp, m.NomeRifTeste, m.NomeOnorari,
                                  m.NomeSpese, m.NomeAnticipazioni, m.NomeBollo, m.NomeTotRa, m.NomeDsRA, m.NomeCP,
                                  m.NomeDsCP, m.NomeDsIVA, m.NomeNettoPagare, m.ChiaveTotali, m.ChiaveTotaliIVA};
        EXPECT_EQ(nomi.join(u'|'), QLatin1String(c.atteso)) << c.modo;
    }
}

// A header that lacks a required column must fail with an exception that reaches the caller, not
// with a message on the screen or a silent zero.
TEST_F(TotaliTesta, ColonnaMancanteSollevaErroreDelDataset)
{
    // A sales invoice header without the contribution column: the dataset's own error names it.
    TXQuery t;
    t.SetDatabase(&Db);
    // The list has to include every column read before ValoreContributo. If an earlier one were
    // missing, the error would name that column and the check on the message would fail.
    t.SetSQL(QStringLiteral("SELECT KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, "
                            "IdDestinazione, IdPagamento, IdDivisa, FlTipoDoc, Cambio, DataPagamento, Sconto1, Sconto2, "
                            "Sconto3, Sconto4, Sconto5, ScontoPagamento, SpeseTrasporto, SpeseImballo, SpeseVarie, "
                            "SpeseArt15, SpeseIncasso, Acconto, Abbuono, IdAgente1, Provvigione1, IdAgente2, "
                            "Provvigione2 FROM FattureCliTeste"));
    t.Open();
    TXParam_TotaliDocs P = Parametri(1);
    P.DST = &t;
    // Stays empty if nothing is thrown, so the check on the column name also catches a read that
    // wrongly succeeds.
    QString errore;
    try {
        Motore->LeggiDatiTesta(P);
    } catch (const EDatabaseError &e) {
        errore = e.Message();
    }
    EXPECT_TRUE(errore.contains(QStringLiteral("ValoreContributo"))) << errore.toStdString();
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

// Sums the takings of one sale over the lines whose takings type is flagged as a meal voucher. For
// sale 5 that is 30 + 20.5 = 50.5; the 100 of type CON is not a voucher, and the 7 belongs to sale
// 6.
TEST_F(TotaliTesta, IncassoBuoniPastoSommaOgniRiga)
{
    Esegui(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS VDTipiIncasso (IdTipoIncasso VARCHAR(3) NOT NULL PRIMARY KEY, "
        "FlBuonoPasto SMALLINT NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS VenditeDettInc (KVenditaDettT INTEGER NOT NULL, NumRiga INTEGER NOT NULL, "
        "IdTipoIncasso VARCHAR(3) NOT NULL DEFAULT '', IncassoTIKN FLOAT NOT NULL DEFAULT 0);"
        "INSERT INTO VDTipiIncasso (IdTipoIncasso, FlBuonoPasto) VALUES ('TK1', 1), ('TK2', 1), ('CON', 0);"));
    // The takings' line number, whatever the schema calls it.
    QSqlQuery info = Db.Esegui(QStringLiteral("PRAGMA table_info(VenditeDettInc)"));
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, and that table may call the
    // line number Progressivo. The name is therefore looked up before the INSERT, with NumRiga as
    // the fallback.
    QString riga = QStringLiteral("NumRiga");
    while (info.next())
        if (info.value(1).toString().compare(QStringLiteral("Progressivo"), Qt::CaseInsensitive) == 0)
            riga = QStringLiteral("Progressivo");
    Esegui(QStringLiteral("INSERT INTO VenditeDettInc (KVenditaDettT, %1, IdTipoIncasso, IncassoTIKN) VALUES "
                          "(5, 1, 'TK1', 30), (5, 2, 'TK2', 20.5), (5, 3, 'CON', 100), (6, 1, 'TK1', 7);")
               .arg(riga));
    TXQuery t;
    t.SetDatabase(&Db);
    // The takings are found through the sale's key alone, so a one-column header is enough.
    t.SetSQL(QStringLiteral("SELECT 5 AS KVenditaDettT"));
    t.Open();
    TXParam_TotaliDocs P = Parametri(6);
    P.DST = &t;
    P.DecDivisa = 2;
    // Without a totals table nothing is read.
    EXPECT_EQ(Motore->LeggiIncassoBuoniPasto(P), 0);
    // This query is never opened and has no statement. Its address in DSTotali is what lets the
    // reading go ahead.
    TXQuery totali;
    P.DSTotali = &totali;
    EXPECT_DOUBLE_EQ(Motore->LeggiIncassoBuoniPasto(P), 50.5);
    // Takings the caller already knows are taken as they are.
    P.IncassoTicket = 12;
    EXPECT_DOUBLE_EQ(Motore->LeggiIncassoBuoniPasto(P), 12);
}

namespace
{
// Records which supplier the EU classification is asked about.
class TotMotoreFornitoreUE : public TDMICalcoloTotaliDocs {
public:
    QStringList Chiamate;
    int LeggiDatiFornitoreUE(const QString &IdFornitore, const QString &IdIva, int FlTipoDocumento) override
    {
        // Supplier, exemption code and document type in one string, so an empty exemption shows as
        // two bars together, as in F1||12.
        Chiamate << QStringLiteral("%1|%2|%3").arg(IdFornitore, IdIva).arg(FlTipoDocumento);
        return 2;
    }
};
} // namespace

TEST_F(TotaliTesta, ClassificazioneUEDelFornitoreDiFatturazione)
{
    Esegui(QStringLiteral(
        "INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Numero, IdFornitore, IdClienteFatt, IdEsenzione) VALUES "
        "(1, 'OA', 1, 'F1', 'F9', 'N3'), (2, 'OA', 2, 'F1', '', '');"
        "INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Numero, IdFornitore) VALUES (1, 'QF', 1, 'F1');"));
    // The test uses its own engine instead of the fixture's, so it has to be given the connection
    // before it can read.
    TotMotoreFornitoreUE m;
    m.SetDatabase(&Db);
    // Order 1 names F9 for invoicing and exemption N3, and both are passed on. Order 2 leaves them
    // empty, so its own supplier F1 is asked about. The request for quotation sets neither and
    // also falls back to F1.
    const struct {
        const char *testa, *chiave;
        int k, tipo;
    } casi[] = {{"OrdiniForTeste", "KOrdiniForT", 1, 12},
                {"OrdiniForTeste", "KOrdiniForT", 2, 12},
                {"OfferteForTeste", "KOfferteForT", 1, 14}};
    for (const auto &c : casi) {
        ApriDocumento(QLatin1String(c.testa), QLatin1String(c.chiave), c.k, QString());
        TXParam_TotaliDocs P = Parametri(c.tipo);
        m.LeggiDatiTesta(P);
        EXPECT_EQ(P.FlFattCEE, 2) << c.k;
    }
    // The invoicing supplier when the header names one, else the order's own.
    EXPECT_EQ(m.Chiamate, (QStringList{QStringLiteral("F9|N3|12"), QStringLiteral("F1||12"), QStringLiteral("F1||14")}));
}

// Covers the types for which the test builds a header of its own: one row wide enough for all of
// them is read under six type codes. The expected lines therefore show which columns each type
// takes from identical data.
TEST_F(TotaliTesta, TipiSenzaTabellaDellaDitta)
{
    // Retail sales, self-invoices, subcontracting and fee notes: their heads as a query gives them.
    Esegui(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS CausaliVendita (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, "
        "FlScorporo SMALLINT NOT NULL DEFAULT 0, IdCausaleCont VARCHAR(3) NOT NULL DEFAULT '');"
        "INSERT INTO CausaliVendita (IdCausale, FlScorporo, IdCausaleCont) VALUES ('VD', 1, 'CO');"
        "CREATE TABLE IF NOT EXISTS CausaliFattAut (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, "
        "FlScorporo SMALLINT NOT NULL DEFAULT 0, IdCausaleCont VARCHAR(3) NOT NULL DEFAULT '');"
        "INSERT INTO CausaliFattAut (IdCausale, FlScorporo, IdCausaleCont) VALUES ('AF', 0, 'RC');"));
    // Two discount settings are switched on for this section. In the expected lines they appear
    // only for type 6, as "sv 1 11"; the other types keep both at 0.
    Configura(QStringLiteral("SVED"), QStringLiteral("01"), QStringLiteral("FlScontiTSuLordo=1\nFlArrotScontiS=1"));
    // The INSERT into this table names no columns, so its values follow the order of the CREATE
    // TABLE. A column added or moved in one must be added or moved in the other.
    Esegui(QStringLiteral(
        "CREATE TABLE TesteProvaTotali (IdCausale VARCHAR(3), Anno INTEGER, Serie INTEGER, Numero INTEGER, "
        "DataDocumento DATETIME, DataDocEsterno DATETIME, DataPagamento DATETIME, IdClienteTp VARCHAR(2), "
        "IdCliente VARCHAR(8), IdFornitoreTp VARCHAR(2), IdFornitore VARCHAR(8), IdDestinazione SMALLINT, "
        "IdPagamento VARCHAR(4), IdDivisa VARCHAR(3), Cambio FLOAT, Sconto1 FLOAT, Sconto2 FLOAT, Sconto3 FLOAT, "
        "Sconto4 FLOAT, Sconto5 FLOAT, ScontoPagamento FLOAT, SpeseTrasporto FLOAT, SpeseImballo FLOAT, "
        "SpeseVarie FLOAT, SpeseArt15 FLOAT, SpeseIncasso FLOAT, Acconto FLOAT, Abbuono FLOAT, "
        "FlSpeseIncasso SMALLINT, FlSpeseBolli SMALLINT, FlSpeseBolliEse SMALLINT, FlScadVariate SMALLINT, "
        "IdListino VARCHAR(3), IdAgente1 VARCHAR(3), Provvigione1 FLOAT, IdAgente2 VARCHAR(3), Provvigione2 FLOAT, "
        "IdAgenteAddetto VARCHAR(3), ProvvigioneAddetto FLOAT, ValoreVoucher FLOAT, Arrotondamento FLOAT, "
        "ScontoAPagare FLOAT, IdEsclusione VARCHAR(3), IdEsenzione VARCHAR(3), KVenditaDettT INTEGER);"
        "INSERT INTO TesteProvaTotali VALUES ('', 2026, 1, 9, '2026-04-20 00:00:00', '2026-04-18 00:00:00', "
        "'2026-04-30 00:00:00', 'CL', 'C2', 'FO', 'F1', 0, 'RD', 'EUR', 1, 10, 0, 0, 0, 0, 0, 11, 12, 13, 14, 15, 16, "
        "17, 1, 1, 1, 1, 'L1', '001', 5, '', 0, '009', 2, 3, 0.02, 4, '', '', 77);"));
    // Types 13 and 21 take the external date, 18/4, while the others keep 20/4. Type 6 ignores the
    // five expense columns but reads voucher, rounding and payable discount, 3, 0.02 and 4, and is
    // the only one to take the third agent, 009 with commission 2.
    const struct {
        int tipo;
        const char *causale;
        const char *atteso;
    } casi[] = {
        {6, "VD", "Mov. vendita VD-9|CL:C2 20/4 20/4|001 009 2|0 0 0 0 0|16 17 3 0.02 4|000 L1|sv 1 11|CO"},
        {13, "AF", "Autofattura AF-9|FO:F1 18/4 18/4|  0|11 12 13 14 0|16 17 0 0 0|000 -|sv 0 00|RC"},
        {20, "XX", "DDT XX-9|FO:F1 20/4 20/4|  0|11 12 13 14 15|0 0 0 0 0|000 -|sv 0 00|"},
        {21, "CT", "Fattura terzista CT-9|FO:F1 18/4 18/4|  0|11 12 13 14 15|0 0 0 0 0|000 -|sv 1 00|RC"},
        {22, "XX", "Ordine terzista XX-9|FO:F1 20/4 20/4|  0|11 12 13 14 15|0 0 0 0 0|000 -|sv 0 00|"},
        {101, "PA", "Parcella PA-9|CL:C2 20/4 20/4|001  0|11 12 13 14 15|0 0 0 0 0|111 L1|sv 0 00|"},
    };
    for (const auto &c : casi) {
        // The one row is reused with a different causal, so the header query must be created and
        // opened again afterwards to see the change. The new query also has to be in Testa before
        // the parameters are built.
        Esegui(QStringLiteral("UPDATE TesteProvaTotali SET IdCausale = '%1';").arg(QLatin1String(c.causale)));
        Testa = std::make_unique<TXQuery>();
        Testa->SetDatabase(&Db);
        Testa->SetSQL(QStringLiteral("SELECT * FROM TesteProvaTotali"));
        Testa->Open();
        TXParam_TotaliDocs P = Parametri(c.tipo);
        Motore->LeggiDatiTesta(P);
        // Same technique as TotTestaRiassunto but with other fields, so the order of the arg calls
        // again has to match the placeholder numbers. Booleans print as 1 or 0.
        const QString r =
            QStringLiteral("%1|%2:%3 %4 %5|%6 %7 %8|%9 %10 %11 %12 %13|%14 %15 %16 %17 %18|%19%20%21 %22|sv %23 %24%25|%26")
                .arg(Motore->RifDocumento.section(QStringLiteral(" del "), 0, 0), P.IdClienteTp, P.IdCliente,
                     TotTestaData(P.DataDoc), TotTestaData(P.DataRicerca), P.IdAgente1, P.IdAgente3)
                .arg(P.ProvvAgente3)
                .arg(P.SpeseTrasporto)
                .arg(P.SpeseImballo)
                .arg(P.SpeseVarie)
                .arg(P.SpeseArt15)
                .arg(P.SpeseIncasso)
                .arg(P.Acconto)
                .arg(P.Abbuono)
                .arg(P.ValoreVoucher)
                .arg(P.Arrotondamenti)
                .arg(P.ScontoAPagare)
                .arg(P.FlSpeseIncasso)
                .arg(P.FlSpeseBolli)
                .arg(P.FlSpeseBolliEse)
                .arg(P.IdListino.isEmpty() ? QStringLiteral("-") : P.IdListino)
                .arg(P.Scorporo)
                .arg(P.CalcolaScontoSuImportoLordo)
                .arg(P.ArrotondaImportoScontoTesta)
                .arg(P.IdCausaleCont);
        EXPECT_EQ(r, QLatin1String(c.atteso)) << c.tipo;
        // Self-invoices and subcontractor invoices take the EU kind of their accounting causal.
        EXPECT_EQ(P.FlFattCEE, c.tipo == 13 || c.tipo == 21 ? 2 : 0) << c.tipo;
    }
}
