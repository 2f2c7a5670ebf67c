/*
 * Checks how the automatic settings are derived from the tables a company's database contains and
 * from the version numbers stored in them. The tests that read settings build a small SQLite file
 * with just the tables they need, pass its connection to Initialize and then call Init; that order
 * is required, because Init reads through the connection it was given. Results are read from
 * public fields and lists, and they depend on version thresholds, on tables being absent and on
 * how a failed read is treated.
 */
#include "context/parametri_config_auto.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A company with the hub's tables at the given version (0: no hub at all).
struct AziendaHub {
    QTemporaryDir dir;
    TXDatabase db;
    // CausaliFattCli and ProtIva are created even without a hub, but empty; altro runs last and
    // can fill them or add further tables.
    explicit AziendaHub(int versione, const QString &altro = QString())
    {
        QString sql = QStringLiteral(
            "CREATE TABLE CausaliFattCli (IdCausale TEXT, SerieRegistro INTEGER, FlRicFiscale INTEGER);"
            "CREATE TABLE ProtIva (Anno INTEGER, Serie INTEGER, NumUltFatturaCR INTEGER);");
        if (versione > 0)
            sql += QStringLiteral("CREATE TABLE FEConfigurazione (FlAllegatiXAnno INTEGER);"
                                  "INSERT INTO FEConfigurazione VALUES (1);"
                                  "CREATE TABLE FEVersione (VersionePGM INTEGER);"
                                  "INSERT INTO FEVersione VALUES (%1);"
                                  "CREATE TABLE FELVersioneFile (IdVersioneFile INTEGER, DataInizio DATETIME);"
                                  "INSERT INTO FELVersioneFile VALUES (13, '2024-03-01 00:00:00');"
                                  "CREATE TABLE FECausaliContab (IdCausale TEXT);"
                                  "INSERT INTO FECausaliContab VALUES ('FV'), ('AB');"
                                  "CREATE TABLE FEFattureXML (Anno INTEGER, Serie INTEGER, FlOrigine INTEGER);"
                                  "INSERT INTO FEFattureXML VALUES (2024, 3, 2), (2024, 3, 2), (2023, 1, 2), (2024, 9, 1);"
                                  "CREATE TABLE FEDatiArticolo (X INTEGER);")
                       .arg(versione);
        const QString file = dir.filePath(QStringLiteral("hub.db"));
        CreaDatabaseSQLite(file, sql + altro);
        // No alias is set, because the tests pass this connection directly to Initialize.
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
    }
};

} // namespace

// The cases sit on both sides of the thresholds: the causes are read at 142 but not at 141, the
// series at 145 but not at 142, and the attachment setting at 147 but not at 146.
TEST(ParametriConfigAuto, SogliePerVersione)
{
    struct Caso {
        int versione;
        bool causali, serie, allegati;
    };
    for (const Caso &c : {Caso{141, false, false, false}, Caso{142, true, false, false}, Caso{145, true, true, false},
                          Caso{146, true, true, false}, Caso{147, true, true, true}}) {
        AziendaHub a(c.versione);
        auto p = CreaParametriConfigAuto();
        p->Initialize(&a.db);
        p->Init();
        EXPECT_TRUE(p->FlTorvaFattureAttivo);
        EXPECT_EQ(p->TorvaFattureVersione, c.versione);
        EXPECT_EQ(p->ListaCausali.Count() == 2, c.causali) << c.versione;
        // The four invoice rows give two series: 2024/3 appears twice and counts once, 2023/1 is
        // the other, and 2024/9 is left out because its FlOrigine is 1 and not 2.
        EXPECT_EQ(p->ListaSerieIva.Count() == 2, c.serie) << c.versione;
        EXPECT_EQ(p->TorvaFattVAllegatiXAnno, c.allegati) << c.versione;
        EXPECT_TRUE(p->FlTorvaFattureDatiArticolo);
        EXPECT_FALSE(p->FlTorvaFattureDatiFattureACQ);
        if (c.serie) {
            // An entry is the year followed by the series padded to five digits, so 2023 and 1
            // give 202300001. The fixed width makes text order the same as order by year and
            // series.
            EXPECT_EQ(p->ListaSerieIva[0], QStringLiteral("202300001")); // sorted
            EXPECT_TRUE(p->CheckSezionaleIvaIntegrazioneZNV(2024, 3));
            EXPECT_FALSE(p->CheckSezionaleIvaIntegrazioneZNV(2024, 9));
        }
        if (c.causali) {
            EXPECT_EQ(p->ListaCausali[0], QStringLiteral("AB"));
            // 1 March 2024 is the starting date in FELVersioneFile and is itself included, while
            // the day before is refused. The cause is matched regardless of case, and an unknown
            // one is refused even on a later date.
            EXPECT_TRUE(p->CheckIntegrazioneZNVValida(QStringLiteral("fv"), EncodeDate(2024, 3, 1)));
            EXPECT_FALSE(p->CheckIntegrazioneZNVValida(QStringLiteral("FV"), EncodeDate(2024, 2, 29)));
            EXPECT_FALSE(p->CheckIntegrazioneZNVValida(QStringLiteral("ZZ"), EncodeDate(2025, 1, 1)));
        }
        // Clear must bring back the initial state, minimum date included, so the object can be
        // used again for another company.
        p->Clear();
        EXPECT_EQ(p->TorvaFattureVersione, 0);
        EXPECT_EQ(p->ListaCausali.Count(), 0);
        EXPECT_EQ(p->DataMinIntegrazioni, 0);
    }
}

// Without the hub its own settings stay off even if related tables exist: FEDatiArticolo and
// FEAFattureTeste are there but have no effect. Orders, fiscal data and receipts do not depend on
// the hub and are still detected.
TEST(ParametriConfigAuto, SenzaHubNullaAncheConAltreTabelle)
{
    AziendaHub a(0, QStringLiteral("CREATE TABLE FEDatiArticolo (X INTEGER); CREATE TABLE FEAFattureTeste (X INTEGER);"
                                   "CREATE TABLE NSOConfigurazione (X INTEGER);"
                                   "CREATE TABLE DatiFatture_Versione (IdVersione INTEGER, VersionePgm INTEGER);"
                                   "INSERT INTO DatiFatture_Versione VALUES (0, 7);"
                                   "INSERT INTO CausaliFattCli VALUES ('RF', 4, 5); INSERT INTO ProtIva VALUES (2024, 4, 12);"));
    TXParametriConfigAuto p;
    p.Initialize(&a.db);
    p.Init();
    EXPECT_FALSE(p.FlTorvaFattureAttivo);
    EXPECT_EQ(p.TorvaFattureVersione, 0);
    EXPECT_EQ(p.ListaCausali.Count(), 0);
    EXPECT_FALSE(p.FlTorvaFattureDatiArticolo);
    EXPECT_FALSE(p.FlTorvaFattureDatiFattureACQ);
    EXPECT_TRUE(p.FlTorvaOrdiniAttivo);
    EXPECT_EQ(p.FlTorvaFiscaleDatiFattureVersione, 7);
    EXPECT_EQ(p.TorvaFattureAcquistiVersione, 0); // unreadable version: 0, not an error
    // The cause RF points to series 4, and ProtIva has a counter of 12 for that series. With both
    // tables empty, as in the next test, the result is false.
    EXPECT_TRUE(p.FlRicevuteFiscaliServizi);
    EXPECT_FALSE(p.FlBlockChainAttivo);
}

// At version 102 the reception date check is also read from FEAConfigurazione, and its value 2 is
// passed on unchanged. The hub is absent here, so this reading does not depend on it.
TEST(ParametriConfigAuto, AcquistiOltre101LeggonoIlControllo)
{
    AziendaHub a(0, QStringLiteral("CREATE TABLE FEAVersione (VersionePGM INTEGER); INSERT INTO FEAVersione VALUES (102);"
                                   "CREATE TABLE FEAConfigurazione (FlControlloDataRicezione INTEGER);"
                                   "INSERT INTO FEAConfigurazione VALUES (2);"));
    TXParametriConfigAuto p;
    p.Initialize(&a.db);
    p.Init();
    EXPECT_EQ(p.TorvaFattureAcquistiVersione, 102);
    EXPECT_EQ(p.FlTipoControlloDataRicezione, 2);
    EXPECT_FALSE(p.FlRicevuteFiscaliServizi); // a SUM over no rows is no receipt
}

TEST(ParametriConfigAuto, UnaLetturaMancanteOltreLeVersioniArrivaAlChiamante)
{
    // Version 102 but no FEAConfigurazione: the read fails and goes on.
    AziendaHub a(0, QStringLiteral("CREATE TABLE FEAVersione (VersionePGM INTEGER); INSERT INTO FEAVersione VALUES (102);"));
    TXParametriConfigAuto p;
    p.Initialize(&a.db);
    // Unlike an unreadable version, which simply counts as 0, this failed read is not absorbed by
    // Init, so whoever calls it must be ready for an exception.
    EXPECT_ANY_THROW(p.Init());
}

// Needs no connection, as the text depends only on the server type and the table name. The SQL
// Server statement is compared whole, spaces included, so any change to its wording fails here;
// for SQLite it is enough that the query uses the sqlite_master catalogue.
TEST(ParametriConfigAuto, TestoTabellaPerServer)
{
    EXPECT_EQ(TXParametriConfigAuto::TestoEsisteTabella(tdbSQLServer, QStringLiteral("FEVersione")),
              QStringLiteral("SELECT COUNT( * ) FROM sysobjects WHERE id = object_id( '[dbo].[FEVersione]' ) AND "
                             "OBJECTPROPERTY( id, N'IsUserTable' ) = 1"));
    EXPECT_TRUE(TXParametriConfigAuto::TestoEsisteTabella(tdbSQLite, QStringLiteral("X")).contains(QStringLiteral("sqlite_master")));
}
