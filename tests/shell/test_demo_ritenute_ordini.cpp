// On a copy of the demo company: posting the withholding payee's self-invoice writes its entry and
// its withholding movement; a received quantity of the LED panel goes to the demo's open supplier
// orders by delivery date.
#include "erp/support/ditta_contabile_erp.h"

#include "base/string_list.h"
#include "data/client_table.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "erp/purchasing/dmis_acq.h"
#include "erp/purchasing/dmis_aft.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSettings>
#include <QSqlQuery>

#include "stampa_qt.h"
#include "stato_ditta.h"

// Posts a self-invoice and then spreads a received quantity over supplier orders, all on one demo
// company and one connection. The accounting services are built and installed first, since the
// purchase module works with them in place. The self-invoice module only lends its datasets to the
// parameter record; the purchase module does the posting, and SQL follows the result from the
// accounting entry to the withholding movement. The second half makes the temporary tables of
// selected orders on that same connection, as SQLite shows a temporary table only to the
// connection that created it.
TEST(DemoRitenuteOrdini, AutofatturaDelPercipienteEOrdiniAperti)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(demo);
    ImpostaUtenteDemo(demo, *c->Azienda);
    // Added between setting the user and initialising the context, so that the initialisation
    // already finds the module in the user's list.
    UtenteCorrente().Moduli.Add(QStringLiteral("BRDA"));
    std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*contesto, false));
    TXDatabase &db = *c->Azienda;
    ServiziContabiliErp servizi;
    servizi.CgeModulo = std::make_unique<TDMIBCge>();
    servizi.CgeModulo->SetDatabase(&db);
    servizi.PcfModulo = std::make_unique<TDMIBPCF>();
    servizi.PcfModulo->SetDatabase(&db);
    servizi.CanModulo = std::make_unique<TDMIBCan>();
    servizi.CanModulo->SetDatabase(&db);
    servizi.RdaModulo = std::make_unique<TDMIBrda>();
    servizi.RdaModulo->SetDatabase(&db);
    InstallaServiziContabilita(&servizi);
    std::unique_ptr<TDMISAcq> modulo(CreaDataModule<TDMISAcq>(nullptr));
    modulo->SetDatabase(&db);
    // This module posts nothing here, but the datasets put into p belong to it, so it has to live
    // until the posting is over.
    std::unique_ptr<TDMISAft> aft(CreaDataModule<TDMISAft>(nullptr));
    aft->SetDatabase(&db);

    // The payee's self-invoice with the datasets the self-invoice module hands over.
    TParamContabilizzaAcq p;
    p.FlDefinitiva = true;
    p.Programma = QStringLiteral("DEMOAFT");
    p.TipoDoc = 13;
    // Both ends of the range are the same number, so the run covers one document; num is expected
    // to come back as 1.
    p.NumeroDa = p.NumeroA = 9101;
    p.TTeste = aft->DataSetModulo(QStringLiteral("tFattureAutTeste"));
    // One head dataset serves both members, so a move of its cursor through one is seen through
    // the other.
    p.TRSFattureT = p.TTeste;
    p.qSel = aft->Datasets().Query(QStringLiteral("qSel"));
    p.qTotali = aft->Datasets().Query(QStringLiteral("qTotali"));
    p.qRate = aft->Datasets().Query(QStringLiteral("qRate"));
    p.qRateS = aft->Datasets().Query(QStringLiteral("qRateS"));
    p.qDatiRigheF = aft->Datasets().Query(QStringLiteral("qDatiRigheF"));
    p.qRigheFCCR = aft->Datasets().Query(QStringLiteral("qRigheFCCR"));
    p.LkTabellaTesta = aft->Datasets().Lookup(QStringLiteral("lkFattureAutTeste"));
    p.LkTabellaCausali = aft->Datasets().Lookup(QStringLiteral("lkCausaliFattAut"));
    p.cdsTotIvaInd = aft->Datasets().DatasetClient(QStringLiteral("cdsTotIvaInd"));
    // The year's protocol goes on from the movements the demo already holds for that year.
    const QString primo = QString::number(
        db.ValoreSQL(QStringLiteral("SELECT IFNULL(MAX(P.ProgrRitenute), 0) + 1 FROM ProtRitenute P, FattureAutTeste F "
                                    "WHERE F.KFattAutT = 988101 AND P.Anno = F.Anno"))
            .toInt());
    TStringList risultato;
    int esercizio = 0, da = 0, a = 0, num = 0;
    QString ultimo;
    // The expected protocol number was read before this call because the posting takes it; read
    // afterwards, the query would give one more. For a year without movements IFNULL makes it 0 +
    // 1 = 1.
    const bool esito = modulo->ContabilizzaFatturaAcq(p, risultato, esercizio, da, a, num, ultimo);
    ASSERT_TRUE(esito) << risultato.Text().toStdString();
    EXPECT_EQ(num, 1);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT FlContab FROM FattureAutTeste WHERE KFattAutT = 988101")).toInt(), 1);
    const int testa = db.ValoreSQL(QStringLiteral("SELECT KMovConT FROM MovContabili WHERE IdContoTp = 'FO' AND "
                                                  "IdConto = '00988101'"))
                          .toInt();
    // The entry is reached through its supplier row. A missing row would read as 0, and the key is
    // needed by the checks that follow.
    ASSERT_GT(testa, 0);
    // The check returns its remarks as a list, so an empty list means that the entry has none.
    EXPECT_EQ(ControllaRegistrazioneErp(db, testa), QStringList());

    // Its withholding movement: this month's competence, the year's next protocol, the INPS band.
    QSqlQuery m = db.Esegui(QString::fromLatin1(
        "SELECT M.Protocollo, P.ProgrRitenute, M.IdTipoCollab, M.TotaleDocumento, M.Iva, M.ImportoRda, M.ImponibileSogg, "
        "M.ImponibileInps, M.ImportoInps, M.ImportoInpsA, M.IdTributo, M.IdQuadro, M.IdTributoInps, M.IdSede, "
        "strftime('%d', M.DataInizioComp), strftime('%m', M.DataInizioComp) = strftime('%m', M.DataMovimento), "
        "date(M.DataFineComp, '+1 day') = date(M.DataInizioComp, '+1 month'), "
        "M.KMovCon = (SELECT R.KMovCon FROM MovContabili R WHERE R.KMovConT = " + QByteArray::number(testa) +
        " AND R.IdContoTp = 'FO') FROM MovRitenute M INNER JOIN ProtRitenute P ON P.Anno = M.Anno "
        "WHERE M.IdConto = '00988101'"));
    ASSERT_TRUE(m.next());
    QStringList v;
    for (int i = 0; i < 18; ++i)
        v << m.value(i).toString();
    // Values are compared as text in the order of the SELECT. The amounts hang together: 1500 +
    // 330 of VAT at 22 % = 1830, and the withholding of 300 is 20 % of 1500. The last three are
    // SQL comparisons, 1 when true: start in the movement's month, end on the last day of that
    // month (from 1 March, 31 March + 1 day = 1 April), and the link to the entry's supplier row.
    EXPECT_EQ(v, (QStringList{primo, primo, "OCC", "1830", "330", "300", "1500", "1500", "360", "240.01", "1040", "LAU",
                              "CXX", "FI01", "01", "1", "1", "1"}));
    // There is one movement only. The join to the protocols is by year alone, so a second protocol
    // row for the year would show up here too.
    EXPECT_FALSE(m.next());
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT ImpRitenute FROM ProgrPercepente WHERE IdConto = '00988101'")).toDouble(),
              300);

    // A delivery of 30 panels over the three open orders, nearest delivery first.
    db.ExecuteDirect(QStringLiteral(
        "CREATE TEMP TABLE t_SelOrdForBT AS SELECT KOrdiniForT, 1 AS FlSelez, IdCausale, Anno, Serie, Numero, "
        "DataDocumento, (SELECT MIN(R.DataConsegna) FROM OrdiniForRighe R WHERE R.KOrdiniForT = T.KOrdiniForT) AS "
        "DataConsegna FROM OrdiniForTeste T WHERE KOrdiniForT BETWEEN 988201 AND 988203"));
    // The quantity still to come is worked out here: a row of 20 with 12 already received and none
    // cancelled leaves 8.
    db.ExecuteDirect(QStringLiteral(
        "CREATE TEMP TABLE t_SelOrdForBR AS SELECT KOrdiniForT, KOrdiniForR, IdProdotto, FlStato, "
        "QuantitaOrd - QuantitaSpe - QuantitaAnn AS QtaDaSpedire FROM OrdiniForRighe WHERE KOrdiniForT BETWEEN 988201 "
        "AND 988203"));
    TXQuery q;
    q.SetDatabase(&db);
    TStringList righe;
    ASSERT_TRUE(modulo->CheckOrdiniForBC(QStringLiteral("LED-P60"), 30, righe, nullptr, nullptr, &q, 10, nullptr));
    // Each string starts with the row's key and the quantity assigned to it: 10 + 8 + 12 uses up
    // the 30. Row 988212 comes before 988211, which shows that the order is not the one of the
    // keys.
    EXPECT_EQ(righe.Lista(), (QStringList{"988212#10#2", "988211#8#2", "988213#12#1"}));

    // The services were installed by address and servizi is a local variable: the pointer has to
    // be withdrawn before the function ends and destroys it.
    InstallaServiziContabilita(nullptr);
}
