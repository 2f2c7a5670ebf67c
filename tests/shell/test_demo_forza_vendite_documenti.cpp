// The demo's sales force after a login: device D01's staged documents imported into the demo company
// through the document generator, after its staged customers: each document as its case says, with
// its totals records, stock movements and FVDocumentiElab row; the head without rows stays staged.

#include "accounting/analitica/dmib_can.h"
#include "accounting/registra_contabilita.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "documents/sales/dmis_ven.h"
#include "documents/sales/generatore/genera_documenti.h"
#include "documents/services/dmis_bas.h"
#include "erp/salesforce/dmis_fvb.h"
#include "registries/dmib_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/stock/dmib_mag.h"

#include <QDate>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
// Gives one string for each record, its columns joined by '|' in SELECT order, so that a whole
// result is compared with a list in a single check. No records give an empty list. The order is
// the query's own, which is why the queries expecting several rows carry an ORDER BY.
QStringList RigheDemoFvbDoc(TXDatabase &db, const QString &sql)
{
    QStringList r;
    QSqlQuery q = db.Esegui(sql);
    while (q.next()) {
        QStringList valori;
        for (int i = 0; i < q.record().count(); ++i)
            valori << q.value(i).toString();
        r << valori.join(QLatin1Char('|'));
    }
    return r;
}
} // namespace

// Runs the two imports one after the other on a temporary demo company, gathers the messages they
// showed, then reads the generated documents back with SQL: sales documents first, then transfers,
// the count, and finally the trace and staging tables. The connection has to stay open until the
// modules working on it are released at the end.
TEST(DemoForzaVenditeDocumenti, ImportazioneDocumentiDelDispositivo)
{
    // Declared first and so destroyed last: the connections opened on the environment under it are
    // gone before the folder is removed.
    QTemporaryDir dir;
    // The path counts only for QSettings objects created afterwards, so it is set before the demo
    // environment is prepared.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    // Has to exist before the imports run, since the texts it records in two lists are read
    // afterwards as their log.
    UiScriptata ui;
    auto c = ApriConnessioniDemo(a);
    ImpostaUtenteDemo(a, *c->Azienda);
    std::unique_ptr<TDMIBase> m = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*m, false));
    TXDatabase &db = *c->Azienda;
    // Parent of the data modules created below, which the test therefore never deletes one by one;
    // the sales force module has no parent and is held by a unique_ptr instead.
    QObject proprietario;
    TDMIBbas *registri = InizializzaDMIBbas(&proprietario);
    registri->SetDatabase(&db);
    RegistraClassiContabilita();
    CreaDataModule<TDMIBCan>(&proprietario)->SetDatabase(&db);
    CreaDataModule<TDMISBas>(&proprietario)->SetDatabase(&db);
    CreaDataModule<TDMISVen>(&proprietario)->SetDatabase(&db);
    CreaDataModule<TDMIBMag>(&proprietario)->SetDatabase(&db);
    CreaDataModule<TDMIBMat>(&proprietario)->SetDatabase(&db);
    // The generator is a shared instance, so one left from earlier use is dropped first; the
    // Instance() call that follows then sets up a generator bound to this test's database.
    TDMIGeneraDocumenti::RilasciaIstanza();
    TDMIGeneraDocumenti::Instance()->SetDatabase(&db);
    InizializzaCacheTipiRigoDoc();
    // A code is added only when IndexOf does not find it, so those the demo user already has are
    // not doubled.
    for (const char *modulo : {"BBAS", "BMAG", "SVEN", "SFVT", "SFVR"})
        if (UtenteCorrente().Moduli.IndexOf(QLatin1String(modulo)) < 0)
            UtenteCorrente().Moduli.Add(QLatin1String(modulo));

    auto valore = [&db](const QString &sql) { return db.ValoreSQL(sql); };
    // The year comes from the clock because the generated documents are looked up in the current
    // year; a fixed year would make the queries below find nothing later on.
    const int anno = QDate::currentDate().year();
    // The warehouse protocol counter before the import. It serves twice below: for the number of
    // protocols consumed, and as the lower bound that leaves out the movements the demo already
    // had.
    const int protMag =
        valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = %1").arg(anno))
            .toInt();
    // A precondition on the demo data: the counts expected below start from nine staged heads, so
    // with another number the rest would be meaningless and the test stops.
    ASSERT_EQ(
        valore(QStringLiteral("SELECT COUNT(*) FROM FVTMPDocumentiT WHERE IdDispositivo = 'D01'")).toInt(),
        9);

    std::unique_ptr<TDMISFvb> fvb(CreaDataModule<TDMISFvb>(nullptr));
    fvb->SetDatabase(&db);
    ASSERT_TRUE(fvb->EseguiImportazioneClienti(QStringLiteral("D01"), QStringLiteral("A01")));
    // The result is kept and not asserted at once, so that the messages can be collected first and
    // printed with a failure. It is expected true even though one head is skipped and a lot is
    // reported as unknown: neither makes the import fail.
    const bool esito = fvb->EseguiImportazioneDocumenti(QStringLiteral("D01"), QStringLiteral("A01"));
    QStringList testi;
    // The custom messages come first and the plain ones after them, so the joined log is not in
    // order of time.
    for (const auto &msg : ui.MessaggiPersonalizzati)
        testi << msg.testo;
    for (const auto &msg : ui.Messaggi)
        testi << msg.testo;
    const std::string log = testi.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(esito) << log;
    // Nine staged heads less 7102 make eight: notes 7101 and 7103, invoice 7057, order 7012, offer
    // 7007, the load, the return and the van's count.
    EXPECT_EQ(testi.filter(QStringLiteral("Generato ")).size(), 8) << log;
    // Here contains() wants the whole text equal, while the filter() checks around it match a part
    // of the text.
    EXPECT_TRUE(testi.contains(QStringLiteral("Ddt 1/7102: nessun rigo presente"))) << log;
    EXPECT_EQ(testi.filter(QStringLiteral("CV2691 che è inesistente")).size(), 1) << log;
    EXPECT_EQ(testi.filter(QStringLiteral("durata non coerente")).size(), 1) << log;
    const auto righe = [&db](const QString &sql) { return RigheDemoFvbDoc(db, sql); };

    // The delivery note keeps the device's number and reference, leaves from the van, and moves the
    // known lot alone; the one of the Padua office goes to Delta Consulenze's new destination.
    EXPECT_EQ(
        righe(
            QStringLiteral(
                "SELECT Numero, IdCliente, FlTipoDest, NumDocEsterno, FlStampa, IdCausale FROM BolleCliTeste "
                "WHERE Anno = %1 AND Numero IN (7101, 7102, 7103) ORDER BY Numero")
                .arg(anno)),
        (QStringList{QStringLiteral("7101|00000001|0|0/7101|1|DT"),
                     QStringLiteral("7103|00000003|1|0/7103|1|DT")}));
    // The key is assigned during the import, so it is found again by year and number. A missing
    // note gives 0, and the checks that use the key would then fail on empty results.
    const int kDdt =
        valore(QStringLiteral("SELECT KBolleCliT FROM BolleCliTeste WHERE Anno = %1 AND Numero = 7101")
                   .arg(anno))
            .toInt();
    // The rows are numbered in steps of 1024, so the second has 2048.
    EXPECT_EQ(righe(QStringLiteral("SELECT NumOrdine, IdProdotto, Quantita, IdMagazzino FROM BolleCliRighe "
                                   "WHERE KBolleCliT = %1 "
                                   "ORDER BY NumOrdine")
                        .arg(kDdt)),
              (QStringList{QStringLiteral("1024|CAV-0400|3|61"), QStringLiteral("2048|SEN-PIR|2|61")}));
    // Filtered by head and not by row, so the single line returned is the whole lot detail of the
    // note. The document type is part of the condition: this table also serves orders (2) and
    // offers (4).
    EXPECT_EQ(
        righe(QStringLiteral(
                  "SELECT IdLotto, Quantita FROM DettQtaDoc WHERE FlTipoDocumento = 0 AND KTestaDoc = %1")
                  .arg(kDdt)),
        QStringList{QStringLiteral("CV2601|2")});
    // Tests only that totals records exist, not their amounts.
    EXPECT_GT(
        valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTot WHERE KBolleCliT = %1").arg(kDdt)).toInt(),
        0);
    // Movements hold the key of the document row, hence the join; the type filter keeps out rows
    // of other documents that have the same key number. Two movements match the note's two rows.
    EXPECT_EQ(
        valore(QStringLiteral(
                   "SELECT COUNT(*) FROM MovMagazzino M JOIN BolleCliRighe R ON R.KBolleCliR = M.KRigoDoc "
                   "WHERE M.FlTipoDocum = 0 AND R.KBolleCliT = %1 AND M.IdMagazzino1 = 61")
                   .arg(kDdt))
            .toInt(),
        2);

    // The invoice paid on account: the remainder written off, the agent's cash account, the shelf
    // life of its first product that has one.
    EXPECT_EQ(
        righe(QStringLiteral(
                  "SELECT NumDocEsterno, ROUND(Abbuono, 2), FlTipoAcconto, IdContoIncasso, FlDurata FROM "
                  "FattureCliTeste WHERE Anno = %1 AND Numero = 7057")
                  .arg(anno)),
        QStringList{QStringLiteral("1/7057|0.4|1|01010001|2")});
    EXPECT_GT(
        valore(QStringLiteral(
                   "SELECT COUNT(*) FROM FattureCliTot T JOIN FattureCliTeste F ON F.KFattCliT = T.KFattCliT "
                   "WHERE F.Anno = %1 AND F.Numero = 7057")
                   .arg(anno))
            .toInt(),
        0);

    // The order from the orders' warehouse, on the base lot made for it; the offer's colour.
    EXPECT_EQ(
        righe(
            QStringLiteral(
                "SELECT R.IdMagazzino, D.IdLotto, D.Quantita FROM OrdiniCliTeste T JOIN OrdiniCliRighe R ON "
                "R.KOrdiniCliT = T.KOrdiniCliT JOIN DettQtaDoc D ON D.FlTipoDocumento = 2 AND D.KRigoDoc = "
                "R.KOrdiniCliR WHERE T.Anno = %1 AND T.Numero = 7012")
                .arg(anno)),
        QStringList{QStringLiteral("2|BASE|4")});
    EXPECT_EQ(righe(QStringLiteral(
                  "SELECT FlTipoLotto FROM Lotti WHERE IdProdotto = 'CAV-0600' AND IdLotto = 'BASE'")),
              QStringList{QStringLiteral("A")});
    // The same path as for the order, with document type 4 and the variant in place of the lot.
    EXPECT_EQ(
        righe(
            QStringLiteral(
                "SELECT D.IdVariante, D.Quantita FROM OfferteCliTeste T JOIN OfferteCliRighe R ON "
                "R.KOfferteCliT "
                "= T.KOfferteCliT JOIN DettQtaDoc D ON D.FlTipoDocumento = 4 AND D.KRigoDoc = R.KOfferteCliR "
                "WHERE T.Anno = %1 AND T.Numero = 7007")
                .arg(anno)),
        QStringList{QStringLiteral("ROSSO|10")});

    // The load and the return: two movements, each row with its transfer's mirror, the waste to
    // the waste warehouse.
    EXPECT_EQ(valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = %1").arg(anno))
                      .toInt() -
                  protMag,
              5);
    // Each transferred row becomes a pair with SubNumOrdine 0 and 1, normally with the two
    // warehouses swapped: 48 LMP-G9 appear as 1|61 and then 61|1. The returned waste differs in
    // the second half: its 3 pieces read 61|1 and then 62|61, so they end in 62 and not in 1.
    EXPECT_EQ(
        righe(QStringLiteral(
                  "SELECT T.RifDocumento, M.IdProdotto, M.IdCausale, M.SubNumOrdine, M.IdMagazzino1, "
                  "M.IdMagazzino2, M.Quantita FROM MovMagazzinoT T JOIN MovMagazzino M ON M.Esercizio = "
                  "T.Esercizio AND M.Protocollo = T.Protocollo WHERE T.Esercizio = %1 AND T.Protocollo > %2 "
                  "AND M.FlTipoDocum = 99 ORDER BY T.Protocollo, M.NumOrdine, M.SubNumOrdine")
                  .arg(anno)
                  .arg(protMag)),
        (QStringList{QStringLiteral("3|LMP-G9|TU|0|1|61|48"), QStringLiteral("3|LMP-G9|TE|1|61|1|48"),
                     QStringLiteral("3|SEN-PIR|TU|0|1|61|6"), QStringLiteral("3|SEN-PIR|TE|1|61|1|6"),
                     QStringLiteral("4|SEN-PIR|TU|0|61|1|1"), QStringLiteral("4|SEN-PIR|TE|1|1|61|1"),
                     QStringLiteral("4|LMP-G9|TU|0|61|1|3"), QStringLiteral("4|LMP-G9|TE|1|62|61|3")}));

    // The van's count: the cartons in pieces.
    const QString codice =
        QStringLiteral("INVFV") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // The inventory code is rebuilt from today's date, the prefix INVFV followed by year, month
    // and day.
    EXPECT_EQ(
        righe(
            QStringLiteral(
                "SELECT IdMagazzino, IdProdotto, Esistenza FROM InventarioGiac WHERE IdCodInventario = '%1' "
                "ORDER BY IdProdotto")
                .arg(codice)),
        (QStringList{QStringLiteral("61|LMP-G9|43"), QStringLiteral("61|SEN-PIR|3")}));

    // The trace of what was generated; the note without rows alone stays staged.
    EXPECT_EQ(
        righe(QStringLiteral(
            "SELECT FlTipoDocumento, Numero FROM FVDocumentiElab WHERE IdDispositivo = 'D01' ORDER BY 1, 2")),
        (QStringList{QStringLiteral("0|7101"), QStringLiteral("0|7103"), QStringLiteral("1|7057"),
                     QStringLiteral("401|3"), QStringLiteral("405|4")}));
    EXPECT_EQ(righe(QStringLiteral("SELECT Numero FROM FVTMPDocumentiT WHERE IdDispositivo = 'D01'")),
              QStringList{QStringLiteral("7102")});
    // No device filter here: both detail tables must be empty altogether. Counts cannot be
    // negative, so a sum of 0 means each is 0.
    EXPECT_EQ(
        valore(QStringLiteral(
                   "SELECT (SELECT COUNT(*) FROM FVTMPDocumentiR) + (SELECT COUNT(*) FROM FVTMPDocumentiD)"))
            .toInt(),
        0);

    // The cache and the generator outlive a single test, so they are emptied and released while
    // this test's connection is still open.
    SvuotaCacheTipiRigoDoc();
    TDMIGeneraDocumenti::RilasciaIstanza();
    fvb.reset();
    qDeleteAll(proprietario.children());
}
