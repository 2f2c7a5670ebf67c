#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ditta_totali_docs.h"
#include "documents/services/dmis_bas.h"
#include "documents/totals/totali_docs.h"
#include "platform/cartelle_speciali.h"
#include "ui/forms/factory.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <gtest/gtest.h>

// A replacement registered under the engine's key is the class the process's engine is made of.
class TDMICalcoloTotaliDocsProva : public TDMICalcoloTotaliDocs
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMICalcoloTotaliDocsProva(QObject *owner = nullptr) : TDMICalcoloTotaliDocs(owner)
    {
    }
};

TEST(TotaliIstanza, UnaSolaIstanzaDellaClasseRegistrata)
{
    RegistraClassiTotali();
    LiberaTotali();
    TDMICalcoloTotaliDocs *t = IstanzaTotali();
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->metaObject()->className(), "TDMICalcoloTotaliDocs");
    EXPECT_EQ(IstanzaTotali(), t);
    EXPECT_EQ(t->parent(), QCoreApplication::instance());
    LiberaTotali();

    RegistraClasseKP7DataModule(QStringLiteral("TDMICalcoloTotaliDocs"),
                                TDMICalcoloTotaliDocsProva::staticMetaObject);
    EXPECT_STREQ(IstanzaTotali()->metaObject()->className(), "TDMICalcoloTotaliDocsProva");
    LiberaTotali();
    // The start-up's registration of the documents' classes registers the engine under its key.
    RegistraClassiDocumenti();
    EXPECT_STREQ(IstanzaTotali()->metaObject()->className(), "TDMICalcoloTotaliDocs");
    LiberaTotali();
}

TEST_F(DittaTotaliDocs, TotaliDelDocumentoConDueAliquote)
{
    DueAliquote(100, 50);
    EXPECT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIva, 22.0);
    EXPECT_DOUBLE_EQ(D().VIva[1].ImportoIva, 5.0);
    EXPECT_DOUBLE_EQ(D().TotaleImponibile, 150.0);
    EXPECT_DOUBLE_EQ(D().TotaleIva, 27.0);
    EXPECT_DOUBLE_EQ(D().TotaleIvaRC, 0.0);
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177.0);
    // The accounts add up to the taxable: nothing moves onto the first.
    EXPECT_DOUBLE_EQ(D().VRicavi[0].Importo, 100.0);
    EXPECT_DOUBLE_EQ(D().TotaleRicavi, 150.0);
}

// VAT on the taxable less the rounding rows, plus the gifts' VAT; a gift whose VAT the seller bears
// counts apart; a code at rate 0 bears none.
TEST_F(DittaTotaliDocs, IvaDelleVociOmaggiEArrotondamenti)
{
    Totali->Righe = 3;
    Totali->Totalizza = [this] {
        TKIva_TotaliDocs &a = Iva(QStringLiteral("22"), 100.50, 22);
        a.ImpArrotondamento = 0.50;
        a.Omaggio = 10;
        Iva(QStringLiteral("OM"), 0, 22).Omaggio = 20;
        D().VIva[1].FlOmaggio = 2;
        Iva(QStringLiteral("N1"), 40, 0);
        Ricavo(QStringLiteral("0701001"), 140.50);
        return true;
    };
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIva, 22.0 + 2.2);
    EXPECT_DOUBLE_EQ(D().VIva[1].ImportoIva, 4.4);
    EXPECT_DOUBLE_EQ(D().VIva[2].ImportoIva, 0.0);
    EXPECT_DOUBLE_EQ(D().TotaleIva, 24.2);
    EXPECT_DOUBLE_EQ(D().TotaleIvaOmaggi, 4.4);
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 140.50 + 24.2);
}

// An EU purchase's document VAT is its reverse-charge VAT (codes not settled apart); a purchase
// without the EU kind keeps the VAT; a sale with the kind keeps it too.
TEST_F(DittaTotaliDocs, IvaInversioneContabileDegliAcquistiUE)
{
    struct Caso {
        int tipo;
        int fattCEE;
        double totaleIvaRC;
        double totale;
    };
    for (const Caso &c : {Caso{11, 2, 22.0, 172.0}, Caso{11, 0, 0.0, 177.0}, Caso{1, 2, 22.0, 177.0},
                          Caso{21, 1, 0.0, 150.0}}) {
        SCOPED_TRACE(QStringLiteral("tipo %1 CEE %2").arg(c.tipo).arg(c.fattCEE).toStdString());
        P.FlTipoDocumento = c.tipo;
        P.FlFattCEE = c.fattCEE;
        DueAliquote(100, 50);
        auto totalizza = Totali->Totalizza;
        Totali->Totalizza = [this, totalizza] {
            totalizza();
            D().VIva[1].FlLiquidazione = 2;
            return true;
        };
        ASSERT_TRUE(Totali->CalcolaTotali(P, false));
        EXPECT_DOUBLE_EQ(D().TotaleIva, 27.0);
        EXPECT_DOUBLE_EQ(D().TotaleIvaRC, c.totaleIvaRC);
        EXPECT_DOUBLE_EQ(D().TotaleDocumento, c.totale);
        // The accounts take the taxable, whatever VAT the document bears.
        EXPECT_DOUBLE_EQ(D().VRicavi[0].Importo, 100.0);
    }
}

// The sales e-invoice's VAT of a rate is taken over from hub version 141 when it differs by less
// than one unit; purchases from version 117 by the stored e-invoice's key.
TEST_F(DittaTotaliDocs, AllineamentoIvaFatturaElettronica)
{
    Esegui(QStringLiteral(
        "INSERT INTO FELFattureTeste (KFatturaT, KFattCliT) VALUES (1, 345), (2, 999);\n"
        "INSERT INTO FEAFattureTeste (KFatturaT) VALUES (9);\n"
        "INSERT INTO FELFattRiepilogoIva (KFatturaT, Progressivo, AliquotaIva, Imposta) VALUES "
        "(2, 1, 22, 22.50), (2, 2, 10, 5.50);"));
    struct Caso {
        int tipo;
        int versione;
        int versioneAcquisti;
        double imposta; // stored for 22 %; -1 none
        double atteso;
    };
    const Caso casi[] = {
        {1, 140, 200, 22.99, 22.00},  {1, 141, 0, 22.99, 22.99},  {1, 141, 0, 23.00, 22.00},
        {1, 141, 0, 21.01, 21.01},    {1, 141, 0, 21.00, 22.00},  {1, 141, 0, -1, 22.00},
        {11, 200, 116, 22.99, 22.00}, {11, 0, 117, 22.99, 22.99}, {21, 0, 117, 23.00, 22.00},
        {0, 200, 200, 22.50, 22.00},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(QStringLiteral("tipo %1 versione %2/%3 imposta %4")
                         .arg(c.tipo)
                         .arg(c.versione)
                         .arg(c.versioneAcquisti)
                         .arg(c.imposta)
                         .toStdString());
        Esegui(QStringLiteral("DELETE FROM FELFattRiepilogoIva WHERE KFatturaT IN (1, 9);\n"
                              "DELETE FROM FEAFattRiepilogoIva;"));
        if (c.imposta >= 0)
            Esegui(QStringLiteral(
                       "INSERT INTO FELFattRiepilogoIva (KFatturaT, Progressivo, AliquotaIva, Imposta) "
                       "VALUES (1, 1, 12, 20), (1, 2, 22, %1);\n"
                       "INSERT INTO FEAFattRiepilogoIva (KFatturaT, Progressivo, AliquotaIva, Imposta) "
                       "VALUES (9, 1, 22, %1);")
                       .arg(c.imposta, 0, 'f', 2));
        Contesto->ParametriConfigAuto->TorvaFattureVersione = c.versione;
        Contesto->ParametriConfigAuto->TorvaFattureAcquistiVersione = c.versioneAcquisti;
        P.FlTipoDocumento = c.tipo;
        P.KFatturaXML = 9;
        DueAliquote(100, 50);
        ASSERT_TRUE(Totali->CalcolaTotali(P, false));
        EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIva, c.atteso);
        // No summary of the 10 % rate for this invoice: no row, the VAT stays.
        EXPECT_DOUBLE_EQ(D().VIva[1].ImportoIva, 5.0);
        EXPECT_DOUBLE_EQ(D().TotaleDocumento, 150 + c.atteso + 5.0);
        EXPECT_FALSE(Totali->XSQLTotaliFatturaFE()->Active());
        EXPECT_FALSE(Totali->XSQLTotaliFatturaFEA()->Active());
    }
}

// A sum with HAVING and no GROUP BY over no rows answers no row at all, not a row of nulls.
TEST_F(DittaTotaliDocs, RiepilogoIvaSenzaRigheNonRispondeNulla)
{
    TXSQLDataSet *q = Totali->XSQLTotaliFatturaFE();
    q->Params.ParamByName(QStringLiteral("KFattCliT")).SetAsInteger(345);
    q->Params.ParamByName(QStringLiteral("Aliquota")).SetAsFloat(22);
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
    q->Close();
    Esegui(QStringLiteral(
        "INSERT INTO FELFattureTeste (KFatturaT, KFattCliT) VALUES (1, 345);\n"
        "INSERT INTO FELFattRiepilogoIva (KFatturaT, Progressivo, AliquotaIva, Imposta, Imponibile) "
        "VALUES (1, 1, 22, 11, 50), (1, 2, 22, 11.5, 52);"));
    q->Open();
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("Imposta"))->AsFloat(), 22.5);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("Imponibile"))->AsFloat(), 102.0);
    q->Close();
}

// The referred invoice's values: its taxable and the two withholding bases, 0 when missing.
TEST_F(DittaTotaliDocs, ValoriDellaFatturaDiRiferimento)
{
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, Anno, Numero) VALUES (5, 2026, 5);\n"
                          "INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1) VALUES "
                          "(5, 'TII', 1, 1000), (5, 'TDN', 2, 800);"));
    TXSQLDataSet *q = Totali->XSQLValoriFatturaRif();
    q->Params.ParamByName(QStringLiteral("KFattCliT")).SetAsInteger(5);
    q->Open();
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("ImponibileFattura"))->AsFloat(), 1000.0);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("ImponibileRABase"))->AsFloat(), 800.0);
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("ImponibileRAAgg"))->AsFloat(), 0.0);
    q->Close();
}

// The accounts take the difference between the document and its VAT only when there is one; the
// first cost centre with it.
TEST_F(DittaTotaliDocs, DifferenzaSulPrimoRicavo)
{
    Totali->Righe = 2;
    Totali->Totalizza = [this] {
        Iva(QStringLiteral("22"), 100, 22);
        Ricavo(QStringLiteral("0701001"), 60);
        Ricavo(QStringLiteral("0701002"), 39.99);
        TKCommesse_TotaliDocs &c = D().VCommesse[D().MaxCommesse++];
        c.IdConto = QStringLiteral("0701001");
        c.IdContoCCR = QStringLiteral("CC1");
        c.Importo = 60;
        return true;
    };
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_NEAR(D().VRicavi[0].Importo, 60.01, 1e-9);
    EXPECT_NEAR(D().VCommesse[0].Importo, 60.01, 1e-9);
    EXPECT_DOUBLE_EQ(D().VRicavi[1].Importo, 39.99);
}

// Retail takings by meal vouchers: their share of taxable and VAT, the remainder on the first
// entry, and the accounts' share.
TEST_F(DittaTotaliDocs, IncassoBuoniPasto)
{
    P.FlTipoDocumento = 6;
    Totali->Testa = [this](TXParam_TotaliDocs &) { D().IncassoTicket = 50; };
    DueAliquote(100, 50);
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    // 177 paid 50 by vouchers: r = 50 / 177.
    EXPECT_DOUBLE_EQ(D().TotaleDocumentoTIK, 50.0);
    EXPECT_NEAR(D().VIva[0].ImportoIvaTIK, 6.21, 1e-9);
    EXPECT_NEAR(D().VIva[1].ImponibileTIK, 14.12, 1e-9);
    EXPECT_NEAR(D().VIva[1].ImportoIvaTIK, 1.41, 1e-9);
    EXPECT_NEAR(D().VIva[0].ImponibileTIK, 50 - 6.21 - 14.12 - 1.41, 1e-9);
    EXPECT_NEAR(D().TotaleImponibileTIK + D().TotaleIvaTIK, 50.0, 1e-9);
    double ricaviTIK = D().VRicavi[0].ImportoTIK + D().VRicavi[1].ImportoTIK;
    EXPECT_NEAR(ricaviTIK, D().TotaleImponibileTIK, 1e-9);

    // Takings above the total count whole; without takings nothing is shared.
    Totali->Testa = [this](TXParam_TotaliDocs &) { D().IncassoTicket = 500; };
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_DOUBLE_EQ(D().VIva[0].ImponibileTIK, 100.0 + 500 - 177);
    EXPECT_DOUBLE_EQ(D().TotaleDocumentoTIK, 500.0);
    Totali->Testa = nullptr;
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_DOUBLE_EQ(D().TotaleDocumentoTIK, 0.0);
    EXPECT_DOUBLE_EQ(D().VIva[0].ImponibileTIK, 0.0);

    // Gifts only: the VAT shares round above the takings, the taxable share goes below 0 and there
    // is no taxable to divide it by; the accounts then count whole, every amount finite.
    Totali->Testa = [this](TXParam_TotaliDocs &) { D().IncassoTicket = 1.01; };
    Totali->Totalizza = [this] {
        Iva(QStringLiteral("22"), 0, 22).Omaggio = 10;
        Iva(QStringLiteral("22B"), 0, 22).Omaggio = 10;
        Ricavo(QStringLiteral("0701001"), 0);
        return true;
    };
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_NEAR(D().VIva[0].ImportoIvaTIK, 0.51, 1e-9);
    EXPECT_NEAR(D().VIva[0].ImponibileTIK, -0.01, 1e-9);
    EXPECT_NEAR(D().TotaleImponibileTIK, -0.01, 1e-9);
    EXPECT_TRUE(std::isfinite(D().VRicavi[0].ImportoTIK));
    EXPECT_NEAR(D().VRicavi[0].ImportoTIK, -0.01, 1e-9);
}

// The header's Tag is -90 exactly while its collection expenses are written, and has its value back
// afterwards, also when the write fails; purchase invoices and headers not in edit are not written.
TEST_F(DittaTotaliDocs, FinestraTagSpeseIncasso)
{
    DueAliquote();
    QList<int> tagVisti;
    Testa.FieldByName(QStringLiteral("SpeseIncasso"))->OnChange = [&](TField *) { tagVisti << Testa.Tag; };
    Testa.Tag = 7;
    P.SpeseIncasso = 2.5;
    Testa.Edit();
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(tagVisti, QList<int>{-90});
    EXPECT_EQ(Testa.Tag, 7);
    EXPECT_DOUBLE_EQ(Testa.FieldByName(QStringLiteral("SpeseIncasso"))->AsFloat(), 2.5);

    tagVisti.clear();
    P.FlTipoDocumento = 11;
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    P.FlTipoDocumento = 1;
    Testa.Cancel();
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_TRUE(tagVisti.isEmpty());

    Testa.Edit();
    Testa.FieldByName(QStringLiteral("SpeseIncasso"))->OnChange = [&](TField *) {
        tagVisti << Testa.Tag;
        throw EXError(QStringLiteral("Spese non modificabili"));
    };
    EXPECT_EQ(ErroreTotaliDocs([&] { Totali->CalcolaTotali(P, false); }),
              QStringLiteral("Spese non modificabili"));
    EXPECT_EQ(tagVisti, QList<int>{-90});
    EXPECT_EQ(Testa.Tag, 7);
    Testa.Cancel();
}

// With the remaining-to-deliver flag and nothing left to deliver, the caller's five expenses are
// zeroed; otherwise they stay.
TEST_F(DittaTotaliDocs, DocumentoEvasoSenzaSpese)
{
    DueAliquote();
    P.FlTipoDocumento = 2;
    const auto spese = [this] {
        P.SpeseTrasporto = 10;
        P.SpeseImballo = 5;
        P.SpeseVarie = 3;
        P.SpeseArt15 = 2;
        P.SpeseIncasso = 1;
    };
    spese();
    Totali->Evaso = true;
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_DOUBLE_EQ(P.SpeseTrasporto, 10.0);
    EXPECT_DOUBLE_EQ(P.SpeseArt15, 2.0);
    ASSERT_TRUE(Totali->CalcolaTotali(P, true));
    EXPECT_DOUBLE_EQ(P.SpeseTrasporto + P.SpeseImballo + P.SpeseVarie + P.SpeseArt15 + P.SpeseIncasso, 0.0);
    EXPECT_DOUBLE_EQ(D().SpeseTrasporto, 0.0);
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177.0);
    spese();
    Totali->Evaso = false;
    ASSERT_TRUE(Totali->CalcolaTotali(P, true));
    EXPECT_DOUBLE_EQ(P.SpeseTrasporto, 10.0);
}

// A refused aggregation, a row error and a document beyond the rows' capacity end the calculation
// with false: nothing below runs, the header totals are not written.
TEST_F(DittaTotaliDocs, CalcoloInterrottoSenzaTotali)
{
    TXCustomClientDataSet totDoc;
    totDoc.FieldDefs.Add(QStringLiteral("TotDocumento"), ftFloat);
    totDoc.CreateDataSet();
    totDoc.Append();
    totDoc.Post();
    P.DSTotDoc = &totDoc;
    for (int righe : {-1, CapacitaRigheTotali, 3}) {
        SCOPED_TRACE(righe);
        DueAliquote();
        Totali->Righe = righe;
        if (righe == 3)
            Totali->Totalizza = [] { return false; };
        EXPECT_FALSE(Totali->CalcolaTotali(P, false));
        EXPECT_DOUBLE_EQ(D().TotaleDocumento, 0.0);
        EXPECT_DOUBLE_EQ(totDoc.FieldByName(QStringLiteral("TotDocumento"))->AsFloat(), 0.0);
    }
    EXPECT_FALSE(Totali->InCalcolo());
}

// A calculation started from inside another is refused with an error naming the engine, and the
// outer one is not disturbed.
TEST_F(DittaTotaliDocs, CalcoloDentroUnAltroRifiutato)
{
    DueAliquote();
    auto totalizza = Totali->Totalizza;
    QString errore;
    Totali->Totalizza = [&] {
        TXParam_TotaliDocs altro = P;
        errore = ErroreTotaliDocs([&] { Totali->CalcolaTotali(altro, false); });
        return totalizza();
    };
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("TDMICalcoloTotaliDocs")));
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177.0);
    EXPECT_FALSE(Totali->InCalcolo());
    // An exception leaves the engine free for the next calculation.
    Totali->Totalizza = []() -> bool { throw EXError(QStringLiteral("Errore di lettura")); };
    EXPECT_EQ(ErroreTotaliDocs([&] { Totali->CalcolaTotali(P, false); }),
              QStringLiteral("Errore di lettura"));
    EXPECT_FALSE(Totali->InCalcolo());
}

// Each calculation starts afresh: nothing of a larger previous document survives.
TEST_F(DittaTotaliDocs, AzzeramentoTraDueCalcoli)
{
    Totali->Righe = 3;
    Totali->Totalizza = [this] {
        Iva(QStringLiteral("22"), 100, 22);
        Iva(QStringLiteral("10"), 50, 10);
        Iva(QStringLiteral("4"), 25, 4);
        Ricavo(QStringLiteral("0701001"), 175);
        D().TotaleMerce = 175;
        return true;
    };
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 175 + 22 + 5 + 1);
    Totali->Righe = 1;
    Totali->Totalizza = [this] {
        EXPECT_EQ(D().MaxIva, 0);
        EXPECT_TRUE(D().VIva[2].IdIva.isEmpty());
        EXPECT_DOUBLE_EQ(D().VIva[2].Imponibile, 0.0);
        EXPECT_DOUBLE_EQ(D().VRicavi[0].Importo, 0.0);
        EXPECT_DOUBLE_EQ(D().TotaleMerce, 0.0);
        Iva(QStringLiteral("22"), 10, 22);
        Ricavo(QStringLiteral("0701001"), 10);
        return true;
    };
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 12.2);
    EXPECT_DOUBLE_EQ(D().VIva[1].ImportoIva, 0.0);
}

// The fixed accounts and codes of the calculation: revenue or cost by side, gifts by purchase
// variant, the renovation code from the settings when no fixed code has it; a private EU customer's
// codes replaced, the goods expenses only when they take their own VAT.
TEST_F(DittaTotaliDocs, ContiECodiciFissi)
{
    Config(QStringLiteral("BBAS"), QStringLiteral("03"),
           QStringLiteral("IdRicavoForfait=0701099\nIdCostoForfait=0601099\nIdContoOmaggi=0799001\n"
                          "IdContoOmaggiFor=0699001\nIdIvaOmaggi=0799002\nIdSpBolliVirtuali=0702001"));
    Contesto->LeggiContiFissi(nullptr);
    Config(QStringLiteral("SBAS"), QStringLiteral("03"), QStringLiteral("IdIvaRidottaRistr= 10R "));
    Esegui(
        QStringLiteral("INSERT INTO CodiciIvaFissi (DataValidita, IdIvaSpeseIncasso, IdIvaSpeseTrasporto, "
                       "IdIvaSpeseImballo, IdIvaSpeseVarie) VALUES ('2026-01-01', '15', '22', '22', '22')"));
    DueAliquote();
    P.FlTipoIvaSpese = 1;
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Totali->ContoCRDef, QStringLiteral("0701099"));
    EXPECT_EQ(Totali->ContoOmaggi, QStringLiteral("0799001"));
    EXPECT_EQ(Totali->IvaOmaggi, QStringLiteral("0799002"));
    EXPECT_EQ(Totali->ContoBolliVirtuali, QStringLiteral("0702001"));
    EXPECT_EQ(Totali->IdIvaSpeseIncasso, QStringLiteral("15"));
    EXPECT_EQ(Totali->IdIvaSpeseTrasporto, QStringLiteral("22"));
    EXPECT_EQ(Totali->IdIvaRidottaRistr, QStringLiteral("10R"));
    ASSERT_EQ(Registri.RichiesteUE.size(), 5);
    EXPECT_EQ(Registri.RichiesteUE[0].IdCliente, QStringLiteral("00000001"));
    EXPECT_EQ(Registri.RichiesteUE[0].DataDocumento, P.DataDoc);

    // A private customer of another EU country: the codes of its country.
    Registri.CodiciUE = {{QStringLiteral("15"), QStringLiteral("FR15")},
                         {QStringLiteral("22"), QStringLiteral("FR20")},
                         {QStringLiteral("10R"), QStringLiteral("FR10")}};
    Registri.RegimeOSS = 1;
    Registri.RichiesteUE.clear();
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Totali->IdIvaSpeseTrasporto, QStringLiteral("FR20"));
    EXPECT_EQ(Totali->IdIvaSpeseVarie, QStringLiteral("FR20"));
    EXPECT_EQ(Totali->IdIvaSpeseIncasso, QStringLiteral("FR15"));
    EXPECT_EQ(Totali->IdIvaRidottaRistr, QStringLiteral("FR10"));
    ASSERT_EQ(Registri.RichiesteUE.size(), 5);
    EXPECT_EQ(Registri.RichiesteUE[0].FlTipoRegimeOSS, 1);
    // Goods expenses that follow the goods' VAT ask only for the collection and renovation codes.
    Registri.RichiesteUE.clear();
    P.FlTipoIvaSpese = 0;
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Registri.RichiesteUE.size(), 2);
    EXPECT_EQ(Totali->IdIvaSpeseIncasso, QStringLiteral("FR15"));
    EXPECT_EQ(Totali->IdIvaRidottaRistr, QStringLiteral("FR10"));

    // A supplier, or a purchase document, asks nothing; the purchase side takes its own accounts.
    Registri.RichiesteUE.clear();
    P.FlTipoDocumento = 11;
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Totali->ContoCRDef, QStringLiteral("0601099"));
    EXPECT_EQ(Totali->ContoOmaggi, QStringLiteral("0699001"));
    P.FlTipoDocumento = 101;
    P.IdClienteTp = QStringLiteral("FO");
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_EQ(Totali->ContoCRDef, QStringLiteral("0701099"));
    EXPECT_TRUE(Registri.RichiesteUE.isEmpty());
}

// The event of the totals: four lines, the last the date and time, under "CTOTD" with state -1.
TEST_F(DittaTotaliDocs, EventoTotali)
{
    UtenteCorrente().Codice = 12;
    UtenteCorrente().Nome = QStringLiteral("Mario Rossi");
    Totali->RegistraEventoTotali(QStringLiteral("Attenzione: troppi codici"));
    UtenteCorrente() = TUtenteCorrente();
    ASSERT_EQ(Registri.Eventi.size(), 1);
    EXPECT_EQ(Registri.Eventi[0].IdEvento, QStringLiteral("CTOTD"));
    EXPECT_EQ(Registri.Eventi[0].FlStato, -1);
    const QStringList &t = Registri.Eventi[0].Testo;
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t[0], QStringLiteral("Attenzione: troppi codici"));
    EXPECT_EQ(t[1], QStringLiteral("Utente: 12 - Mario Rossi"));
    EXPECT_EQ(t[2], QStringLiteral("Nome PC: ") + CartelleSpeciali().NomeComputer());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Data/Ora: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(t[3])
                    .hasMatch())
        << t[3].toStdString();

    // Without registries the event goes on the company connection.
    InstallaServiziRegistri(nullptr);
    Totali->RegistraEventoTotali(QStringLiteral("Secondo avviso"));
    InstallaServiziRegistri(&Registri);
    QSqlQuery q = Db.Esegui(QStringLiteral("SELECT IdEvento, FlStato, Log FROM EventiLog"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("CTOTD"));
    EXPECT_EQ(q.value(1).toInt(), -1);
    EXPECT_TRUE(q.value(2).toString().startsWith(QStringLiteral("Secondo avviso\r\nUtente: ")));
}

// Other business folders reach the process's engine through the document services of the context.
TEST_F(DittaTotaliDocs, CalcoloAttraversoIServiziDocumenti)
{
    LiberaTotali();
    RegistraClasseKP7DataModule(QStringLiteral("TDMICalcoloTotaliDocs"), TotaliDocsProva::staticMetaObject);
    QObject proprietario;
    TDMISBas *servizi = new TDMISBas(&proprietario);
    ASSERT_EQ(ServiziDocumenti(), servizi);
    auto *totali = qobject_cast<TotaliDocsProva *>(IstanzaTotali());
    ASSERT_NE(totali, nullptr);
    totali->SetDatabase(&Db);
    totali->Righe = 1;
    totali->Totalizza = [totali] {
        TKIva_TotaliDocs &e = totali->CDati.VIva[totali->CDati.MaxIva++];
        e.IdIva = QStringLiteral("22");
        e.Imponibile = 100;
        e.Aliquota = 22;
        return true;
    };
    EXPECT_TRUE(ServiziDocumenti()->CalcolaTotaliDocs(P, false));
    EXPECT_DOUBLE_EQ(totali->CDati.TotaleDocumento, 122.0);
    EXPECT_EQ(ServiziDocumenti()->ImpostaScadenzario(&Testa, P), 0);
    LiberaTotali();
    RegistraClassiTotali();
    delete servizi;
    EXPECT_EQ(ServiziDocumenti(), nullptr);
}

#include "test_totali_docs.moc"
