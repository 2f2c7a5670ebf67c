#pragma once
// A temporary company for the lot rules: the embedded schemas of the company, the warehouse and the
// work cycles, the warehouse years 2025 and 2026 open (2024 closed), the company context, the stock
// module (which answers the warehouse years and the unit conversions through its services) and the
// rules module on the company's connection. Messages go to a scripted UI.

#include "registries/dmib_bas.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline QString SchemaLotti()
{
    QString s;
    for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/cicli.sql"}) {
        QFile f(PercorsoProva(ppRisorse, nome));
        if (!f.open(QIODevice::ReadOnly))
            throw EXError(QStringLiteral("Schema non trovato: ") + QLatin1String(nome));
        s += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return s + QStringLiteral(R"(
INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo, FlChiusura) VALUES
(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 10, 1),
(2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 10, 0),
(2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 10, 0);
)");
}

struct DittaLotti : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBMag *Magazzino = nullptr;
    TDMIBbas *Modulo = nullptr;

    DittaLotti()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, SchemaLotti());
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
        UtenteCorrente().Data = EncodeDate(2026, 3, 2);
        ApplConfig.EsercizioAttuale = 2026;
    }
    ~DittaLotti() override
    {
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig.EsercizioAttuale = 0;
        Contesto.reset();
    }

    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
        // The settings are read again after a change.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    QString Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(','));
        }
        return r.join(QLatin1Char('|'));
    }
    QString Messaggi()
    {
        QStringList r;
        for (const MessaggioRegistrato &m : Ui.Messaggi)
            r << m.testo;
        Ui.Messaggi.clear();
        return r.join(QLatin1Char('\n'));
    }
};
