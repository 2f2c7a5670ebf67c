// The balances row of a new supplier: the statement as it reaches SQL Server (the key bound, the
// date as the server's literal), the row on the embedded company, and a failure that stays quiet.

#include "crm/accounts/forms/saldi_fornitore.h"
#include "ditta_crm.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include "data/connection.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

const TDateTime kOggi = EncodeDate(2026, 6, 15);

TEST(SaldiFornitore, TheInsertReachesSQLServerWithTheKeyBound)
{
    TServerTDSFinto server;
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DittaSaldiTDS"));
    db.SetTipoDataBase(tdbSQLServer);
    db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    db.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
    db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));
    UiScriptata ui;
    EXPECT_TRUE(InserisciSaldiCliFor(db, QStringLiteral("FO"), QStringLiteral("O'Brien1"), kOggi));

    TServerTDSFinto::TRichiesta inserimento;
    for (const TServerTDSFinto::TRichiesta &r : server.Richieste())
        if (r.Testo.contains(QLatin1String("INSERT INTO SaldiCliFor")))
            inserimento = r;
    ASSERT_FALSE(inserimento.Testo.isEmpty()) << server.Testi().join(QLatin1Char('\n')).toStdString();
    const QString atteso = QStringLiteral(
        "INSERT INTO SaldiCliFor ( IdContoTp, IdConto, Fido, MonteOrdini, DaFatturare, Fatturato, Scoperto,  Insoluti, "
        "Note, DataCreazione, DataAgg, FlStatoTrf, kPostIN, kTrasferimento, Scaduto ) VALUES( ?, ?, 0, 0, 0, 0, 0, 0, "
        "NULL, '06/15/2026', '06/15/2026', 0, 0, 0, 0 )");
    // The driver names the placeholders its own way.
    QString testo = inserimento.Testo.simplified();
    testo.replace(QRegularExpression(QStringLiteral("@P\\d+")), QStringLiteral("?"));
    EXPECT_EQ(testo.toStdString(), QString(atteso).simplified().toStdString());
    EXPECT_FALSE(inserimento.Testo.contains(QLatin1String("Brien")));
    EXPECT_EQ(inserimento.Parametri, (QVariantList{QStringLiteral("FO"), QStringLiteral("O'Brien1")}));
}

TEST(SaldiFornitore, TheRowOnTheEmbeddedCompanyAndAFailureIgnored)
{
    UiScriptata ui;
    DittaCRM ditta(true, QStringLiteral(
                             "CREATE TABLE SaldiCliFor (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, "
                             "Fido DECIMAL(18,2), MonteOrdini DECIMAL(18,2), DaFatturare DECIMAL(18,2), "
                             "Fatturato DECIMAL(18,2), Scoperto DECIMAL(18,2), Insoluti DECIMAL(18,2), Note TEXT, "
                             "DataCreazione DATETIME, DataAgg DATETIME, FlStatoTrf SMALLINT, kPostIN INTEGER, "
                             "kTrasferimento INTEGER, Scaduto DECIMAL(18,2), PRIMARY KEY (IdContoTp, IdConto));"));
    EXPECT_TRUE(InserisciSaldiCliFor(ditta.Db, QStringLiteral("FO"), QStringLiteral("00000401"), kOggi));
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor WHERE IdContoTp = 'FO' AND IdConto = "
                                          "'00000401' AND Fatturato = 0 AND DataCreazione = '2026-06-15 00:00:00' "
                                          "AND DataAgg = DataCreazione AND Note IS NULL"))
                  .toInt(),
              1);
    // The same row again fails at the key: nothing is said, nothing changes.
    EXPECT_FALSE(InserisciSaldiCliFor(ditta.Db, QStringLiteral("FO"), QStringLiteral("00000401"), kOggi + 1));
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor")).toInt(), 1);
}

} // namespace
