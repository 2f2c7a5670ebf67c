#include "ditta_totali_tabella.h"

#include "accounting/generale/dmib_cge.h"
#include "context/servizi_contabilita.h"
#include "data/client_dataset.h"
#include "documents/totals/totali_docs.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
const QString ContoTrasportoTab = QStringLiteral("0702010");

// The agents' registry with a commission kind each, and a term whose VAT is an instalment of its own.
void AgentiTabella(DittaTotaliTabella &t)
{
    t.Esegui(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Agenti (IdAgente VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, "
        "DsAgente VARCHAR(50) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '', "
        "FlTipoProvvig SMALLINT NOT NULL DEFAULT 0);\n"
        "INSERT INTO Agenti VALUES ('A01', 'Bianchi', '0401001', 0), ('A02', 'Verdi', '0401002', 1);\n"
        "INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, IdTipoMovimento, FlTrattamIva) "
        "VALUES ('R3', 'IVA e due rate', 3, 'RD', 2);"));
}
} // namespace

// A sales invoice of two VAT rates through the whole calculation: the complete record set, and a
// second calculation of the same document writes nothing.
TEST_F(DittaTotaliTabella, FatturaRecordCompletiESecondoCalcoloSenzaScritture)
{
    DueAliquote(100, 50);
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(Chiavi(),
              QStringList({"IVA 1", "IVA 2",  "IVS 1", "IVS 2",  "PNC 1", "PNC 2", "SCD 1", "SCN 1",
                           "TDC 1", "TDN 1",  "TDN 2", "TDN 3",  "TIC 1", "TII 1", "TMF 1", "TMF 11",
                           "TML 1", "TML 11", "TMN 1", "TMN 11", "TPA 1", "TVD 1"}));
    EXPECT_EQ(Record(QStringLiteral("TDC TII IVA PNC TDN")),
              QStringList({"IVA 1 [22] 100 22 0 | 100 22 0", "IVA 2 [10] 50 5 0 | 50 5 0",
                           "PNC 1 [0701001] 100 0 0 | 100 0 0", "PNC 2 [0701002] 50 0 0 | 50 0 0",
                           "TDC 1 177 0 0 | 177 0 0", "TDN 1 0 0 177 | 0 0 177", "TDN 2 0 0 0 | 0 0 0",
                           "TDN 3 0 0 0 | 0 0 0", "TII 1 150 27 0 | 150 27 0"}));
    const QStringList scd = Record(QStringLiteral("SCD"));
    ASSERT_EQ(scd.size(), 1);
    EXPECT_TRUE(scd[0].startsWith(QStringLiteral("SCD 1 [RD] 177 0 177 | 177 0 177 #1")))
        << scd[0].toStdString();
    EXPECT_EQ(D().VRicavi[1].NRigo, 2);
    EXPECT_EQ(Scritture(), QStringLiteral("I22 U0 D0"));

    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Scritture(), QStringLiteral("I0 U0 D0"));

    // One amount changed: its records are edited in place, nothing else is touched.
    DueAliquote(100, 60);
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("IVA")),
              QStringList({"IVA 1 [22] 100 22 0 | 100 22 0", "IVA 2 [10] 60 6 0 | 60 6 0"}));
    EXPECT_EQ(Scritture().left(3), QStringLiteral("I0 "));
}

// Codes written one by one disappear when their amounts fall to 0; the records beyond the current
// count of VAT codes, accounts, agents and instalments go.
TEST_F(DittaTotaliTabella, RimozioniEEliminazioniOltreIlConteggio)
{
    Config(QStringLiteral("BBAS"), QStringLiteral("03"),
           QStringLiteral("IdSpTrasporto=") + ContoTrasportoTab);
    Contesto->LeggiContiFissi(nullptr);
    AgentiTabella(*this);
    FatturaSemplice();
    TKDati_TotaliDocs &d = D();
    Iva(QStringLiteral("4"), 10, 4);
    Ricavo(QStringLiteral("0701003"), 10);
    d.SpeseTrasporto = d.CVSpeseTrasporto = 12;
    d.TotaleAcconti = d.CVTotaleAcconti = 20;
    d.TotValoreArrotondamenti = d.CVTotValoreArrotondamenti = 0.01;
    d.TotValoreContributo = d.CVTotValoreContributo = 2;
    d.MaxProvv = 1;
    d.VProvv[0].IdAgente = QStringLiteral("A01");
    d.MaxRate = 2;
    d.VRate[1].Importo = 10;
    d.VRateRDA[1] = 0;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("SPT")), QStringList({"SPT 1 [0702010] 12 0 0 | 12 0 0"}));
    for (const char *k :
         {"IVA 3", "IVS 3", "PNC 3", "TAA 1", "TAR 1", "TCO 1", "TIP 1", "PRV 1", "SCD 2", "SCN 2"})
        EXPECT_TRUE(Chiavi().contains(QLatin1String(k))) << k;

    FatturaSemplice();
    Scritture();
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    for (const char *k :
         {"SPT 1", "IVA 3", "IVS 3", "PNC 3", "TAA 1", "TAR 1", "TCO 1", "TIP 1", "PRV 1", "SCD 2", "SCN 2"})
        EXPECT_FALSE(Chiavi().contains(QLatin1String(k))) << k;
    EXPECT_EQ(Scritture(), QStringLiteral("I0 U0 D11"));
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Scritture(), QStringLiteral("I0 U0 D0"));
    EXPECT_EQ(Messaggi(), QString());
}

// The records of what remains to be delivered: only for delivery notes, orders and offers, only
// for a new document or with the Flag, which then writes nothing else.
TEST_F(DittaTotaliTabella, BloccoResiduoPerTipoOperazioneEFlag)
{
    struct Caso {
        int Tipo;
        const char *Tabella;
        const char *Chiave;
        int TipoOperazione;
        bool Flag;
        bool Residuo;
        bool Documento;
    };
    const Caso casi[] = {
        {2, "OrdiniCliTot", "KOrdiniCliT", 0, false, true, true},
        {2, "OrdiniCliTot", "KOrdiniCliT", 1, false, false, true},
        {2, "OrdiniCliTot", "KOrdiniCliT", 2, false, false, false},
        {0, "BolleCliTot", "KBolleCliT", 1, true, true, false},
        {1, "FattureCliTot", "KFattCliT", 0, true, false, true},
        {12, "OrdiniForTot", "KOrdiniForT", 0, false, true, true},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.Tabella)));
        ApriTotali(c.Tabella, c.Chiave);
        P.FlTipoDocumento = c.Tipo;
        P.TipoOperazione = c.TipoOperazione;
        FatturaSemplice();
        ASSERT_TRUE(Totali->ScriviTotali(P, c.Flag)) << c.Tipo;
        const QStringList chiavi = Chiavi(c.Tabella);
        EXPECT_EQ(chiavi.contains(QStringLiteral("TDC 101")), c.Residuo) << c.Tipo << c.TipoOperazione;
        EXPECT_EQ(chiavi.contains(QStringLiteral("IVD 102")), c.Residuo) << c.Tipo << c.TipoOperazione;
        EXPECT_EQ(chiavi.contains(QStringLiteral("TMF 111")), c.Residuo) << c.Tipo << c.TipoOperazione;
        EXPECT_EQ(chiavi.contains(QStringLiteral("TDC 1")), c.Documento) << c.Tipo << c.TipoOperazione;
        if (c.Residuo && c.Documento) {
            // The residual records repeat the document's.
            EXPECT_EQ(Record(QStringLiteral("IVD"), c.Tabella),
                      QStringList({"IVD 101 [22] 100 22 0 | 100 22 0", "IVD 102 [10] 50 5 0 | 50 5 0"}));
        }
        // Withholding records belong to the sales documents only.
        EXPECT_EQ(chiavi.contains(QStringLiteral("TDN 1")), c.Documento && c.Tipo != 12) << c.Tipo;
    }
    // Fewer VAT codes: the residual ones beyond them go too.
    P.FlTipoDocumento = 2;
    P.TipoOperazione = 0;
    Esegui(QStringLiteral("DELETE FROM OrdiniCliTot"));
    ApriTotali("OrdiniCliTot", "KOrdiniCliT");
    FatturaSemplice();
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    D().MaxIva = 1;
    ASSERT_TRUE(Totali->ScriviTotali(P, true));
    EXPECT_FALSE(Chiavi("OrdiniCliTot").contains(QStringLiteral("IVD 102")));
}

// Rule C converts at the document's rate, S takes the results' counter-values, D takes them only
// in a foreign currency.
TEST_F(DittaTotaliTabella, ControvaloriInDivisaENellaMonetaDiConto)
{
    FatturaSemplice();
    TKDati_TotaliDocs &d = D();
    d.CVTotaleDocumento = 141.61;
    d.VIva[0].CVImponibile = 80.01;
    d.VRicavi[0].CValore = 79.99;
    d.VRate[0].CVImporto = 141.61;
    d.TotaleRda = 10;
    d.VRateRDA[0] = 10;
    P.Cambio = 0.8;
    Totali->MovimentoInDivisa = true;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("TML TDC SCN")),
              QStringList({"SCN 1 10 0 0 | 8 0 0 #1", "TDC 1 177 0 0 | 141.61 0 0",
                           "TML 1 150 0 150 | 120 0 120", "TML 11 150 0 150 | 120 0 120"}));
    EXPECT_EQ(Record(QStringLiteral("IVA PNC")).first(), QStringLiteral("IVA 1 [22] 100 22 0 | 80.01 22 0"));
    EXPECT_TRUE(Record(QStringLiteral("PNC")).first().endsWith(QStringLiteral("| 79.99 0 0")));

    Totali->MovimentoInDivisa = false;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("IVA")).first(), QStringLiteral("IVA 1 [22] 100 22 0 | 100 22 0"));
    EXPECT_TRUE(Record(QStringLiteral("SCD")).first().contains(QStringLiteral("| 177 0 177")));
    EXPECT_EQ(Record(QStringLiteral("TDC")).first(), QStringLiteral("TDC 1 177 0 0 | 141.61 0 0"));
}

// The withholding shares' counter-values add up to the withholding's: the cent goes on SCN 1.
TEST_F(DittaTotaliTabella, CentesimoDellaRitenutaSullaPrimaQuota)
{
    FatturaSemplice();
    TKDati_TotaliDocs &d = D();
    d.MaxRate = 3;
    d.TotaleRda = 100;
    d.VRateRDA[0] = 33.33;
    d.VRateRDA[1] = 33.33;
    d.VRateRDA[2] = 33.34;
    P.Cambio = 1.5;
    Totali->MovimentoInDivisa = true;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("SCN")),
              QStringList({"SCN 1 33.33 0 0 | 49.99 0 0 #1", "SCN 2 33.33 0 0 | 50 0 0 #2",
                           "SCN 3 33.34 0 0 | 50.01 0 0 #3"}));
}

// A retail sale paid partly with meal vouchers: the voucher share as negative records from 201;
// without vouchers those go, and TDC 201 and TII 201 stay at 0.
TEST_F(DittaTotaliTabella, VenditaAlDettaglioConBuoniPasto)
{
    ApriTotali("VenditeDettTot", "KVenditaDettT");
    P.FlTipoDocumento = 6;
    FatturaSemplice();
    TKDati_TotaliDocs &d = D();
    d.TotaleDocumentoTIK = 17.7;
    d.TotaleImponibileTIK = 15;
    d.TotaleIvaTIK = 2.7;
    d.VIva[0].ImponibileTIK = 15;
    d.VIva[0].ImportoIvaTIK = 2.7;
    d.VRicavi[0].ImportoTIK = 10;
    d.VRicavi[1].ImportoTIK = 5;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("TDC TII IVA PNC"), "VenditeDettTot").filter(QStringLiteral(" 20")),
              QStringList({"IVA 201 [22] -15 -2.7 0 | -15 -2.7 0", "PNC 201 [0701001] -10 0 0 | -10 0 0",
                           "PNC 202 [0701002] -5 0 0 | -5 0 0", "TDC 201 -17.7 0 0 | -17.7 0 0",
                           "TII 201 -15 -2.7 0 | -15 -2.7 0"}));
    EXPECT_EQ(D().VRicavi[1].NRigo, 202);
    EXPECT_FALSE(Chiavi("VenditeDettTot").contains(QStringLiteral("TDN 1")));

    FatturaSemplice();
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("TDC TII IVA PNC"), "VenditeDettTot").filter(QStringLiteral(" 20")),
              QStringList({"TDC 201 0 0 0 | 0 0 0", "TII 201 0 0 0 | 0 0 0"}));
}

// Agents: TIP with the agent's account, PRV per instalment numbered across the agents; a term
// whose VAT is an instalment of its own moves the commission instalments by one.
TEST_F(DittaTotaliTabella, ProvvigioniPerAgenteEPerRata)
{
    AgentiTabella(*this);
    FatturaSemplice();
    TKDati_TotaliDocs &d = D();
    d.MaxRate = 3;
    for (int i = 0; i < 3; ++i)
        d.VRate[i].Scadenza = EncodeDate(2026, 4 + i, 9);
    Totali->VTPerc[0] = 50;
    Totali->VTPerc[1] = 50;
    d.MaxProvv = 2;
    d.VProvv[0] = {.IdAgente = QStringLiteral("A01"), .Perc = 5, .Imponibile = 150, .Provvigioni = 7.5};
    d.VProvv[1] = {.IdAgente = QStringLiteral("A02"), .Perc = 2, .Imponibile = 150, .Provvigioni = 3};
    P.IdPagamento = QStringLiteral("R3");
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("TIP PRV")),
              QStringList({"PRV 1 [A01] 150 7.5 5 | 150 7.5 0 #2", "PRV 2 [A02] 75 1.5 2 | 75 1.5 0 #2",
                           "PRV 3 [A02] 75 1.5 2 | 75 1.5 0 #3", "TIP 1 [0401001] 150 7.5 5 | 150 7.5 0",
                           "TIP 2 [0401002] 150 3 2 | 150 3 0"}));
    EXPECT_EQ(D().VProvv[1].TipoProvv, 1);
    QTot.SetSQL(
        QStringLiteral("SELECT Data FROM FattureCliTot WHERE TipoRecord = 'PRV' ORDER BY Progressivo"));
    QTot.Open();
    EXPECT_EQ(QTot.FieldByName(QStringLiteral("Data"))->AsDateTime(), P.DataDoc);
    QTot.Next();
    EXPECT_EQ(QTot.FieldByName(QStringLiteral("Data"))->AsDateTime(), EncodeDate(2026, 5, 9));
    QTot.Close();

    // Without the VAT instalment the split starts from the first instalment.
    P.IdPagamento = QStringLiteral("RD");
    d.VProvv[1].TipoProvv = 1;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("PRV")).first(), QStringLiteral("PRV 1 [A01] 150 7.5 5 | 150 7.5 0 #1"));
}

// Cost centres go with the account record of the same account (with case) and period; the
// split-payment VAT per instalment.
TEST_F(DittaTotaliTabella, CommesseEScissionePagamenti)
{
    FatturaSemplice();
    TKDati_TotaliDocs &d = D();
    d.MaxCommesse = 3;
    d.VCommesse[0] = {.IdConto = QStringLiteral("0701002"),
                      .IdContoCCR = QStringLiteral("CC1"),
                      .Importo = 50,
                      .CValore = 50};
    d.VCommesse[1] = {
        .IdConto = QStringLiteral("0701009"), .IdContoCCR = QStringLiteral("CC2"), .Importo = 5};
    d.VRicavi[0].Conto = QStringLiteral("ab01");
    d.VCommesse[2] = {.IdConto = QStringLiteral("AB01"), .IdContoCCR = QStringLiteral("CC3"), .Importo = 5};
    d.TotaleIvaSplit = 27;
    d.VRateSplit[0] = 27;
    d.VRateSplitCV[0] = 26.99;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Record(QStringLiteral("COM SCS")),
              QStringList({"COM 1 [CC1] 50 0 0 | 50 0 0 #2", "SCS 1 27 0 0 | 26.99 0 0 #1"}));

    d.TotaleIvaSplit = 0;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_TRUE(Record(QStringLiteral("SCS")).isEmpty());
}

// A purchase invoice's expense without its fixed account: the warning, and the record all the same;
// the sales order side asks for none.
TEST_F(DittaTotaliTabella, ContoFissoDelleSpeseMancante)
{
    ApriTotali("FattureForTot", "KFattForT");
    P.FlTipoDocumento = 11;
    FatturaSemplice();
    D().SpeseImballo = D().CVSpeseImballo = 10;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Messaggi(), Totali->RifDocumento + QStringLiteral("\r\nNon è stato definito il conto fisso di "
                                                                "riferimento per le spese di imballo"));
    EXPECT_EQ(Record(QStringLiteral("SPI"), "FattureForTot"), QStringList({"SPI 1 10 0 0 | 10 0 0"}));

    ApriTotali("OrdiniCliTot", "KOrdiniCliT");
    P.FlTipoDocumento = 2;
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_EQ(Messaggi(), QString());

    // An empty VAT code on an invoice is pointed out, and written.
    ApriTotali("FattureCliTot", "KFattCliT");
    P.FlTipoDocumento = 1;
    D().VIva[1].IdIva.clear();
    ASSERT_TRUE(Totali->ScriviTotali(P, false));
    EXPECT_TRUE(Messaggi().endsWith(
        QStringLiteral("\r\nAttenzione è presente un codice IVA vuoto: controllare codice "
                       "IVA spese Art. 15 nei codici fissi")));
    EXPECT_EQ(Record(QStringLiteral("IVA")).last(), QStringLiteral("IVA 2 50 5 0 | 50 5 0"));
}

// A write the database refuses: the message, the dataset back at rest, and none of the document's
// records stored, since the storing step runs in one transaction.
TEST_F(DittaTotaliTabella, ScritturaRifiutataNonLasciaRecordAMeta)
{
    Esegui(
        QStringLiteral("CREATE TRIGGER RifiutaIvs BEFORE INSERT ON FattureCliTot WHEN NEW.TipoRecord = 'IVS' "
                       "BEGIN SELECT RAISE(ABORT, 'rigo rifiutato'); END;"));
    DueAliquote(100, 50);
    EXPECT_FALSE(Totali->CalcolaTotali(P, false));
    const QString m = Messaggi();
    EXPECT_TRUE(m.startsWith(Totali->RifDocumento)) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("rigo rifiutato"))) << m.toStdString();
    EXPECT_EQ(Tot.State(), dsBrowse);
    EXPECT_TRUE(Record().isEmpty());
    EXPECT_FALSE(Db.InTransaction());

    // Inside the caller's transaction the caller decides.
    Esegui(QStringLiteral("DROP TRIGGER RifiutaIvs"));
    Db.StartTransaction();
    EXPECT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_TRUE(Db.InTransaction());
    Db.Rollback();
    EXPECT_TRUE(Record().isEmpty());
}

// The article-15 expenses join their fixed VAT code's entry, or a new one; a full VAT table refuses.
TEST_F(DittaTotaliTabella, VoceIvaDelleSpeseArticolo15)
{
    FatturaSemplice();
    TKDati_TotaliDocs &d = D();
    d.SpeseArt15 = 8;
    d.CVSpeseArt15 = 8;
    ASSERT_TRUE(Totali->MemorizzaIvaArt15());
    ASSERT_EQ(d.MaxIva, 3);
    EXPECT_EQ(d.VIva[2].IdIva, QString());
    EXPECT_DOUBLE_EQ(d.VIva[2].Imponibile, 8);
    ASSERT_TRUE(Totali->MemorizzaIvaArt15());
    EXPECT_EQ(d.MaxIva, 3);
    EXPECT_DOUBLE_EQ(d.VIva[2].Imponibile, 16);

    d.MaxIva = CapacitaIvaTotali;
    for (int i = 0; i < CapacitaIvaTotali; ++i)
        d.VIva[i].IdIva = QStringLiteral("X%1").arg(i);
    Registri.Eventi.clear();
    EXPECT_FALSE(Totali->MemorizzaIvaArt15());
    EXPECT_EQ(d.MaxIva, CapacitaIvaTotali);
    EXPECT_FALSE(Messaggi().isEmpty());
    EXPECT_EQ(Registri.Eventi.size(), 1);
}

// The single-record writer on its own: a type without a table, the bulk deletion with a quoted
// code, and the filter path of a dataset that is not a client table.
TEST_F(DittaTotaliTabella, ScritturaDiUnRecord)
{
    TKRigoTotali r;
    r.FlTipoDocumento = 3;
    EXPECT_FALSE(Totali->ScriviRigoTotali(P, r, false, false));
    EXPECT_EQ(Messaggi(),
              Totali->RifDocumento + QStringLiteral("Documento non valido in funzione calcolo totali"));

    Esegui(QStringLiteral("INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo) VALUES "
                          "(345, 'X''Y', 1), (345, 'X''Y', 2), (345, 'XY', 2), (346, 'X''Y', 2)"));
    Totali->InizializzaRigoTotali(P, r, QStringLiteral("X'Y"), 2);
    EXPECT_TRUE(Totali->ScriviRigoTotali(P, r, false, true));
    EXPECT_EQ(QTot.RowsAffected(), 1);
    EXPECT_EQ(QTot.SQL().join(QLatin1Char('\n')),
              QStringLiteral("DELETE FROM FattureCliTot\nWHERE KFattCliT = 345\n"
                             "AND TipoRecord = N'X''Y'\nAND Progressivo >= 2"));
    // Another document's record stays.
    EXPECT_EQ(Chiavi(), QStringList({"X'Y 1", "X'Y 2", "XY 2"}));

    // A client dataset over a local work table.
    TXCustomClientDataSet locale;
    locale.FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
    locale.FieldDefs.Add(QStringLiteral("TipoRecord"), ftString, 3);
    locale.FieldDefs.Add(QStringLiteral("Progressivo"), ftInteger);
    locale.FieldDefs.Add(QStringLiteral("Codice"), ftString, 20);
    for (const char *c :
         {"Importo1", "Importo2", "Importo3", "Controvalore1", "Controvalore2", "Controvalore3"})
        locale.FieldDefs.Add(QLatin1String(c), ftFloat);
    for (const char *c : {"Data", "DataInizio", "DataFine"})
        locale.FieldDefs.Add(QLatin1String(c), ftDateTime);
    locale.FieldDefs.Add(QStringLiteral("NumRata"), ftInteger);
    locale.CreateDataSet();
    P.DSTotali = &locale;
    for (int i = 1; i <= 4; ++i) {
        Totali->InizializzaRigoTotali(P, r, QStringLiteral("IVA"), i);
        r.Importo1 = i;
        ASSERT_TRUE(Totali->ScriviRigoTotali(P, r, false, false));
    }
    Totali->InizializzaRigoTotali(P, r, QStringLiteral("PNC"), 3);
    ASSERT_TRUE(Totali->ScriviRigoTotali(P, r, false, false));
    // Rewritten with a new amount: edited, not added.
    Totali->InizializzaRigoTotali(P, r, QStringLiteral("IVA"), 2);
    r.Importo1 = 20;
    ASSERT_TRUE(Totali->ScriviRigoTotali(P, r, false, false));
    EXPECT_EQ(locale.RecordCount(), 5);
    Totali->InizializzaRigoTotali(P, r, QStringLiteral("IVA"), 3);
    ASSERT_TRUE(Totali->ScriviRigoTotali(P, r, false, true));
    EXPECT_FALSE(locale.Filtered());
    QStringList resto;
    for (locale.First(); !locale.Eof(); locale.Next())
        resto << locale.FieldByName(QStringLiteral("TipoRecord"))->AsString() +
                     locale.FieldByName(QStringLiteral("Progressivo"))->AsString() + QLatin1Char('=') +
                     locale.FieldByName(QStringLiteral("Importo1"))->AsString();
    resto.sort();
    EXPECT_EQ(resto, QStringList({"IVA1=1", "IVA2=20", "PNC3=0"}));
    // Removal of what is not there writes nothing and succeeds.
    Totali->InizializzaRigoTotali(P, r, QStringLiteral("SPT"), 1);
    EXPECT_TRUE(Totali->ScriviRigoTotali(P, r, true, false));
    EXPECT_EQ(locale.RecordCount(), 3);
}

namespace
{
// The general ledger's rules as the other folders reach them, for the VAT competence date.
struct ContabilitaTabella : IServiziContabilita {
    std::unique_ptr<TDMIBCge> Generale;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBCge *Cge() override { return Generale.get(); }
};
} // namespace

// With the sales competence setting the expenses carry the period of the VAT competence date: the
// date and the last day of its month; an order's table has no period to write.
TEST_F(DittaTotaliTabella, PeriodoDiCompetenzaDelleSpese)
{
    Config(QStringLiteral("BBAS"), QStringLiteral("03"),
           QStringLiteral("IdSpTrasporto=") + ContoTrasportoTab);
    Contesto->LeggiContiFissi(nullptr);
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlDateComp=1"));
    ContabilitaTabella contabilita;
    contabilita.Generale.reset(CreaDataModule<TDMIBCge>(nullptr));
    contabilita.Generale->SetDatabase(&Db);
    InstallaServiziContabilita(&contabilita);
    FatturaSemplice();
    D().SpeseTrasporto = D().CVSpeseTrasporto = 12;
    const bool esito = Totali->ScriviTotali(P, false);
    QTot.SetSQL(QStringLiteral("SELECT DataInizio, DataFine FROM FattureCliTot WHERE TipoRecord = 'SPT'"));
    QTot.Open();
    const TDateTime inizio = QTot.FieldByName(QStringLiteral("DataInizio"))->AsDateTime();
    const TDateTime fine = QTot.FieldByName(QStringLiteral("DataFine"))->AsDateTime();
    QTot.Close();

    ApriTotali("OrdiniCliTot", "KOrdiniCliT");
    P.FlTipoDocumento = 2;
    const bool esitoOrdine = Totali->ScriviTotali(P, false);
    InstallaServiziContabilita(nullptr);
    ASSERT_TRUE(esito);
    EXPECT_EQ(inizio, EncodeDate(2026, 3, 10));
    EXPECT_EQ(fine, EncodeDate(2026, 3, 31));
    EXPECT_TRUE(esitoOrdine);
    EXPECT_EQ(Record(QStringLiteral("SPT"), "OrdiniCliTot"),
              QStringList({"SPT 1 [0702010] 12 0 0 | 12 0 0"}));
}

namespace
{
// The engine with the realignment and the fee alignment given by the test.
class TotaliTabellaPassi : public TotaliDocsProva
{
  public:
    int Riallineamenti = 0;
    int Allineamenti = 0;
    bool EsitoParcelle = true;
    void RiallineaImporti(const TXParam_TotaliDocs &) override { ++Riallineamenti; }
    bool SPAR_AllineaTotali(TXParam_TotaliDocs &) override
    {
        ++Allineamenti;
        return EsitoParcelle;
    }
};
} // namespace

// The storing step: the realignment and the fee alignment only for the whole document, the fee
// alignment also without a totals table; a failed fee alignment takes the records back with it.
TEST_F(DittaTotaliTabella, PassoDiMemorizzazione)
{
    auto *passi = new TotaliTabellaPassi;
    Totali.reset(passi);
    Totali->SetDatabase(&Db);
    DueAliquote(100, 50);
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(passi->Riallineamenti, 1);
    EXPECT_EQ(passi->Allineamenti, 1);
    EXPECT_FALSE(Record().isEmpty());

    P.FlTipoDocumento = 2;
    P.TipoOperazione = 1;
    ApriTotali("OrdiniCliTot", "KOrdiniCliT");
    ASSERT_TRUE(Totali->CalcolaTotali(P, true));
    EXPECT_EQ(passi->Riallineamenti, 1);
    EXPECT_EQ(passi->Allineamenti, 1);
    // What remains to be delivered only.
    const QStringList ordine = Chiavi("OrdiniCliTot");
    EXPECT_FALSE(ordine.isEmpty());
    for (const QString &k : ordine)
        EXPECT_GE(k.section(QLatin1Char(' '), 1).toInt(), 101) << k.toStdString();

    P.DSTotali = nullptr;
    passi->EsitoParcelle = false;
    EXPECT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(passi->Allineamenti, 2);

    Esegui(QStringLiteral("DELETE FROM FattureCliTot"));
    P.FlTipoDocumento = 1;
    P.TipoOperazione = 0;
    ApriTotali("FattureCliTot", "KFattCliT");
    EXPECT_FALSE(Totali->CalcolaTotali(P, false));
    EXPECT_TRUE(Record().isEmpty());
    EXPECT_FALSE(Db.InTransaction());
}
