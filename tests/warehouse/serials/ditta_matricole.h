#pragma once
// A temporary company for the serial-number module: the embedded schema with the warehouse's, the
// cycles' and the serials' tables, SMAT01 with serials on, classes and products with serials, and
// the company context over it. The working date is 15/03/2024, the current fiscal year 2023
// (so that the fiscal year and the date's year differ), the user number 7. Messages go to a scripted
// UI; module "SMAT" is active unless a test takes it away.

#include "warehouse/serials/dmib_mat.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline QString LeggiSchemaMatricole(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema non trovato: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

// SN: "SN", the date's year in two digits, a progressive of 4 from the registered codes, unique in
// class. SC: the same with a counter progressive. MN: codes typed by hand. OLD: not in use.
inline QString SchemaMatricole()
{
    return LeggiSchemaMatricole("/schema/azienda.sql") + QLatin1Char('\n') +
           LeggiSchemaMatricole("/schema/magazzino.sql") + QLatin1Char('\n') +
           LeggiSchemaMatricole("/schema/cicli.sql") + QLatin1Char('\n') +
           LeggiSchemaMatricole("/schema/matricole.sql") + QLatin1Char('\n') +
           LeggiSchemaMatricole("/schema/matricole_produzione.sql") + QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SMAT', '01', 'FlGesMatricole=1
FlGesUnivoca=0');
INSERT INTO MATClassi (IdClasseMat, DsClasseMat, FlTipoClasse, FlUnivoca, Incremento, FlUtilizzo) VALUES
('SN', 'Progressivo dai codici', 0, 1, 1, 0), ('SC', 'Progressivo da contatore', 0, 0, 1, 0),
('MN', 'Manuale', 1, 0, 1, 0), ('OLD', 'Non usata', 0, 0, 1, 1);
INSERT INTO MATClassiD (IdClasseMat, NumOrdine, Criterio, Lunghezza, Valore) VALUES
('SN', 1, 0, 0, 'SN'), ('SN', 2, 2, 2, ''), ('SN', 3, 11, 4, '0'),
('SC', 1, 0, 0, 'SN'), ('SC', 2, 2, 2, ''), ('SC', 3, 10, 4, '0'),
('MN', 1, 0, 0, 'MN'), ('OLD', 1, 0, 0, 'OLD');
INSERT INTO Articoli (IdProdotto, DsProdotto, FlGesMatricole, IdClasseMat, GGScadenzaMat, DataAttMatricole) VALUES
('MAT1', 'Caldaia', 1, 'SN', 0, '2024-01-01 00:00:00'),
('MAT2', 'Bruciatore', 1, 'SN', 0, NULL),
('MATC', 'Pompa', 1, 'SC', 0, NULL),
('MATG', 'Sensore', 1, 'SN', 30, NULL),
('MATF', 'Caldaia nuova', 1, 'SN', 0, '2024-04-01 00:00:00'),
('MATM', 'Manuale', 1, 'MN', 0, NULL),
('NOCL', 'Senza classe', 1, '', 0, NULL),
('NOMAT', 'Senza matricole', 0, 'SN', 0, NULL);
)");
}

struct DittaMatricole : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBMat> Modulo;

    DittaMatricole()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, SchemaMatricole());
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMIBMat>(nullptr));
        Modulo->SetDatabase(&Db);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("SMAT")});
        UtenteCorrente().Data = EncodeDate(2024, 3, 15);
        UtenteCorrente().Codice = 7;
        ApplConfig.EsercizioAttuale = 2023;
    }
    ~DittaMatricole() override
    {
        Modulo.reset();
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig.EsercizioAttuale = 0;
        Contesto.reset();
    }

    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    QString Valore(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0).toString() : QString();
    }
    QStringList Colonna(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    void Configura(const QString &opzioni)
    {
        Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = '%1' WHERE Modulo = 'SMAT'").arg(opzioni));
    }
    // The messages shown since the last call, one per line.
    QString Messaggi()
    {
        QStringList r;
        for (const MessaggioRegistrato &m : Ui.Messaggi)
            r << m.testo;
        Ui.Messaggi.clear();
        return r.join(QLatin1Char('\n'));
    }
};

inline TDateTime GM(int a, int m, int g) { return EncodeDate(a, m, g); }
