/*
 * Gives each sales test its own SQLite file, filled from the schema scripts, and a sales module
 * already connected to it. The constructor writes the schema first, then opens the connection, and
 * creates the context before the module. Tests work on the tables through Esegui and Valore, set
 * options with Config and read what the user was asked through Mostrati. The current user is
 * shared beyond the fixture, so the destructor resets it; cached options are dropped by Config
 * whenever it writes new ones.
 */
#pragma once
// A temporary company for the sales module: the company and warehouse schema, the linked-rows
// tables of the generated rows, the barcode selection tables, the company context and the module
// over the company connection.
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "documents/sales/dmis_ven.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline QString RisorsaVendite(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    // A script that cannot be opened throws, so the test ends in the constructor and does not go
    // on with an incomplete schema.
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Risorsa non trovata: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

// Dir is declared before Db, so the connection is destroyed before the temporary folder that holds
// its file.
struct DittaVendite : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISVen> Modulo;

    DittaVendite()
    {
        const QString file = FileAzienda();
        // CREATE TABLE AS SELECT from an empty table copies the column names but no rows and no
        // primary key, so the two Pac tables accept repeated keys.
        CreaDatabaseSQLite(file, RisorsaVendite("/schema/azienda.sql") + QLatin1Char('\n') +
                                     RisorsaVendite("/schema/magazzino.sql") + QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS CPConaiDatiDoc (FlTipoDocumento INTEGER NOT NULL, KRigoDoc INTEGER NOT NULL,
    KRigoCONAI INTEGER NOT NULL, KTestaDoc INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (FlTipoDocumento, KRigoCONAI));
CREATE TABLE IF NOT EXISTS RAEDatiDoc (FlTipoDocumento SMALLINT NOT NULL, KRigoDoc INTEGER NOT NULL,
    KRigoRAE INTEGER NOT NULL, KTestaDoc INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (FlTipoDocumento, KRigoRAE));
CREATE TABLE t_SelOrdCliBT (KOrdiniCliT INTEGER PRIMARY KEY, FlSelez SMALLINT, IdCausale VARCHAR(3), Anno INTEGER,
    Serie INTEGER, Numero INTEGER, DataDocumento DATETIME, DataConsegna DATETIME);
CREATE TABLE t_SelOrdCliBR (KOrdiniCliR INTEGER PRIMARY KEY, KOrdiniCliT INTEGER, IdProdotto VARCHAR(22),
    FlStato SMALLINT, QtaDaSpedire FLOAT);
CREATE TABLE t_SelOrdCliPacT AS SELECT * FROM t_SelOrdCliBT;
CREATE TABLE t_SelOrdCliPacR AS SELECT * FROM t_SelOrdCliBR;
CREATE TABLE t_RigheDocVen (KRigo INTEGER PRIMARY KEY, KOrdineRifR INTEGER, Stato SMALLINT);
)"));
        Connetti(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISVen>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~DittaVendite() override
    {
        // The module goes before the context it was created after, and both go while Db is still
        // alive.
        Modulo.reset();
        Contesto.reset();
        // The user is global: modules enabled by one test would otherwise still be enabled in the
        // next.
        UtenteCorrente() = TUtenteCorrente();
    }

    QString FileAzienda() const { return Dir.filePath(QStringLiteral("azienda.db")); }

    static void Connetti(TXDatabase &db, const QString &file)
    {
        db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        db.Open();
    }

    void Esegui(const QString &sql) { Db.ExecuteDirect(sql); }

    // The options of a configuration (name=value lines).
    void Config(const QString &modulo, const QString &opzioni)
    {
        // The old row is deleted first, so each call replaces all the options of that module.
        // Options set by an earlier call must be repeated to be kept.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '01'").arg(modulo));
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '01', '%2')")
                   .arg(modulo, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        if (ConfigDitta)
            ConfigDitta->Clear();
    }

    QVariant Valore(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        // Without rows the result is an invalid QVariant, which toInt reads as 0 and toString as
        // an empty text.
        return q.next() ? q.value(0) : QVariant();
    }

    // The texts of the message boxes shown, in order.
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    // Mostrati lists everything since the start of the test or since the last call of this method.
    void Dimentica() { Ui.MessaggiPersonalizzati.clear(); }
};
