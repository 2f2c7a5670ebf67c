// The demo's sales force after a login: device D01's staged customers imported into the demo company
// give two new customers numbered by the counter, three destinations of the customers they match and
// their sales-force rows, and leave nothing of the device staged.

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "erp/salesforce/dmis_fvb.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
QStringList RigheDemoFvb(TXDatabase &db, const QString &sql)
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

TEST(DemoForzaVendite, ImportazioneClientiDelDispositivo)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(a);
    ImpostaUtenteDemo(a, *c->Azienda);
    std::unique_ptr<TDMIBase> m = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*m, false));
    TXDatabase &db = *c->Azienda;
    ASSERT_TRUE(ApplConfig.FlTipoCodifica);

    const int contatore =
        db.ValoreSQL(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'")).toInt();
    ASSERT_EQ(contatore, 3001);
    auto destinazione = [&db](const char *codice) {
        return db
            .ValoreSQL(
                QStringLiteral(
                    "SELECT COALESCE(MAX(IdDestinazione), 0) + 1 FROM Destinazioni WHERE IdContoTp = 'CL' "
                    "AND IdConto = '%1'")
                    .arg(QLatin1String(codice)))
            .toInt();
    };
    const int delta = destinazione("00000003"), weingut = destinazione("00003001"),
              marini = destinazione("00000002");
    ASSERT_EQ(
        db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM FVTMPClienti WHERE IdDispositivo = 'D01'")).toInt(),
        5);

    std::unique_ptr<TDMISFvb> fvb(CreaDataModule<TDMISFvb>(nullptr));
    fvb->SetDatabase(&db);
    ASSERT_TRUE(fvb->EseguiImportazioneClienti(QStringLiteral("D01"), QStringLiteral("A01")))
        << ui.MessaggiPersonalizzati.size();
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());

    // The two new customers: the counter's next codes (the staged rows come by their device codes),
    // the agent's, on the customers' ledger, with the device's data where the new record left a
    // field empty.
    EXPECT_EQ(
        RigheDemoFvb(db, QStringLiteral(
                             "SELECT IdConto, RagioneSociale, Localita, PartitaIVA, IdAgente1, IdMastro, "
                             "IdNazione, IdDivisa, IdTipoTrasporto FROM Clienti WHERE IdAgente1 = 'A01' AND "
                             "IdConto <> '00003001' ORDER BY IdConto")),
        (QStringList{
            QStringLiteral("00003002|Alimentari Ferri|Legnago|04588120236|A01|0200|IT|EUR|1"),
            QStringLiteral("00003003|Bar Pasticceria Al Duomo|Verona|04417780231|A01|0200|IT|EUR|1")}));
    EXPECT_EQ(
        db.ValoreSQL(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'")).toInt(),
        3003);

    // The matched ones: a new destination each, for the agent.
    EXPECT_EQ(RigheDemoFvb(db, QStringLiteral(
                                   "SELECT IdConto, IdDestinazione, RagioneSociale, Localita, IdAgente1 FROM "
                                   "Destinazioni WHERE IdAgente1 = 'A01' ORDER BY IdConto")),
              (QStringList{QStringLiteral("00000002|%1|Marini Bruno|Piacenza|A01").arg(marini),
                           QStringLiteral("00000003|%1|Delta Consulenze S.r.l.|Padova|A01").arg(delta),
                           QStringLiteral("00003001|%1|Weingut Müller GmbH|Mainz|A01").arg(weingut)}));

    // Each with its sales-force row and the device's identifier; a new customer's usual document
    // and price switch from the settings.
    EXPECT_EQ(
        RigheDemoFvb(db, QStringLiteral(
                             "SELECT IdConto, IdDestinazione, FlVariaPrezzi, IdCausale, IdUG FROM FVClienti "
                             "WHERE IdUG LIKE '6f1c2a40-0d01-%' ORDER BY IdUG")),
        (QStringList{QStringLiteral("00003003|0|1|DT|6f1c2a40-0d01-4c11-9a01-000000000001"),
                     QStringLiteral("00003002|0|1|DT|6f1c2a40-0d01-4c11-9a01-000000000002"),
                     QStringLiteral("00000003|%1|1|DT|6f1c2a40-0d01-4c11-9a01-000000000003").arg(delta),
                     QStringLiteral("00003001|%1|1|DT|6f1c2a40-0d01-4c11-9a01-000000000004").arg(weingut),
                     QStringLiteral("00000002|%1|1|DT|6f1c2a40-0d01-4c11-9a01-000000000005").arg(marini)}));
    EXPECT_EQ(
        db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM FVTMPClienti WHERE IdDispositivo = 'D01'")).toInt(),
        0);
    // The new customers are in the chart of accounts, where documents and postings look accounts up.
    EXPECT_EQ(RigheDemoFvb(db, QStringLiteral("SELECT IdConto, RagioneSociale, FlTipoConto, IdStato, PartitaIVA "
                                              "FROM PianoConti WHERE IdContoTp = 'CL' AND IdConto IN "
                                              "('00003001', '00003002', '00003003') ORDER BY IdConto")),
              (QStringList{QStringLiteral("00003001|Weingut Müller GmbH|1|0|DE811569869"),
                           QStringLiteral("00003002|Alimentari Ferri|1|0|04588120236"),
                           QStringLiteral("00003003|Bar Pasticceria Al Duomo|1|0|04417780231")}));
    // Nothing is left to import: a second run is an empty one.
    EXPECT_TRUE(fvb->EseguiImportazioneClienti(QStringLiteral("D01"), QStringLiteral("A01")));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdAgente1 = 'A01'")).toInt(),
              3);
}

// A customer or supplier changed or deleted after the demo's making changes the chart of accounts with it.
TEST(DemoForzaVendite, PianoContiSegueIRegistri)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    auto c = ApriConnessioniDemo(a);
    TXDatabase &db = *c->Azienda;
    const QString conto = QStringLiteral(
        "SELECT IdConto, RagioneSociale, Localita, IdStato, FlTipoConto FROM PianoConti WHERE IdContoTp = '%1' "
        "AND IdConto = '%2'");
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Clienti A WHERE NOT EXISTS (SELECT 1 FROM "
                                          "PianoConti P WHERE P.IdContoTp = A.IdContoTp AND P.IdConto = A.IdConto)"))
                  .toInt(),
              0);
    db.Esegui(QStringLiteral("INSERT INTO Clienti (IdConto, RagioneSociale, Localita) VALUES "
                             "('00009901', 'Ferramenta Rossi', 'Lodi')"));
    EXPECT_EQ(RigheDemoFvb(db, conto.arg(QLatin1String("CL"), QLatin1String("00009901"))),
              QStringList{QStringLiteral("00009901|Ferramenta Rossi|Lodi|0|1")});
    db.Esegui(QStringLiteral("UPDATE Clienti SET RagioneSociale = 'Ferramenta Rossi S.n.c.', IdStato = 10 "
                             "WHERE IdConto = '00009901'"));
    EXPECT_EQ(RigheDemoFvb(db, conto.arg(QLatin1String("CL"), QLatin1String("00009901"))),
              QStringList{QStringLiteral("00009901|Ferramenta Rossi S.n.c.|Lodi|10|1")});
    db.Esegui(QStringLiteral("DELETE FROM Clienti WHERE IdConto = '00009901'"));
    EXPECT_TRUE(RigheDemoFvb(db, conto.arg(QLatin1String("CL"), QLatin1String("00009901"))).isEmpty());

    db.Esegui(QStringLiteral("INSERT INTO Fornitori (IdConto, RagioneSociale, Localita) VALUES "
                             "('00009902', 'Trasporti Bianchi', 'Crema')"));
    EXPECT_EQ(RigheDemoFvb(db, conto.arg(QLatin1String("FO"), QLatin1String("00009902"))),
              QStringList{QStringLiteral("00009902|Trasporti Bianchi|Crema|0|2")});
}
