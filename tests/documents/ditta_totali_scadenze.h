/*
 * Prepares a temporary company whose payment terms, movement types, suppliers and causals cover
 * the ordinary and the boundary cases of instalments, withholding and counter-values. The
 * constructor writes the schema to an SQLite file, opens it, builds the company context and the
 * engine on it, and then fixes the global settings and decimals. Tests start from the record made
 * by ParametriScadenze, change what matters to them and pass it to the engine with in-memory
 * datasets from RecordTotaliScadenze. Messages collects what the UI was told along the way. The
 * settings and decimals are global, so their earlier values are captured first and restored at the
 * end.
 */
#pragma once
// A temporary company for the totals engine's instalments, withholding and counter-values: the
// embedded schema with payment terms, schedule movement types, VAT codes and suppliers, the company
// context over it (its lookups and settings) and an engine on its connection. Messages go to a
// scripted UI; the company settings the steps read are set by each test and restored afterwards.

#include "documents/totals/totali_docs.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline QString SchemaTotaliScadenze()
{
    QFile f(PercorsoProva(ppRisorse, "/schema/azienda.sql"));
    // Without this stop, the text would hold only the additions below, and their inserts would
    // fail on tables that the company schema creates.
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema dell'azienda non trovato"));
    // Several terms disagree with their details on purpose of the case they cover. RB is stored as
    // 3, 1, 2 with 40, 30 and 30 percent, so reading it unsorted would put the 40 first. R81
    // declares 2 instalments but gets 81 detail rows from the recursive query, and GHO gets 81
    // with no term inserted here. PICX names the alternative NO, which is not inserted either. The
    // doubled quote stores the code O'K, which needs quoting wherever it enters SQL.
    return QString::fromUtf8(f.readAll()) + QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(10) COLLATE NOCASE NOT NULL,
    RagioneSociale VARCHAR(80), GiornoFissoPag SMALLINT NOT NULL DEFAULT 0, GiornoEsclAgosto SMALLINT NOT NULL DEFAULT 0,
    GiornoEsclDicembre SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE IF NOT EXISTS PagamentiEscl (IdEsclusione VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY);
CREATE TABLE IF NOT EXISTS AliquoteIVA (IdIva VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsIva VARCHAR(50) NOT NULL DEFAULT '', Aliquota FLOAT NOT NULL DEFAULT 0, FlLiquidazione SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS Fornitori (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdNazione VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'IT',
    IdCausFattura VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', IdCausaleFT VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS CLVCausaliFatture (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    IdCausaleCont VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS CausaliContab (IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlFatturaCEE SMALLINT NOT NULL DEFAULT 0);

INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento, FlSpeseIncasso) VALUES
    ('RB', 'Ricevuta bancaria', 1, 'RB', 1), ('RD', 'Rimessa diretta', 1, 'RD', 0), ('TR', 'Tratta', 1, 'TR', 1),
    ('CR', 'Contrassegno', 1, 'CR', 0), ('XX', 'Senza scadenze', 0, 'RB', 1);
INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, Periodicita, Giorni1Scadenza, IdTipoMovimento, FlTrattamIva,
    SpeseIncasso, ValoreMinimo, IdPagamentoAlt, ScontoPagamento) VALUES
    ('RD', 'Rimessa diretta', 1, 0, 0, 'RD', 0, 0, 0, '', 2),
    ('R3', 'Tre rate uguali', 3, 30, 30, 'RB', 0, 2.5, 0, '', 0),
    ('R3IV', 'Iva alla prima', 3, 30, 0, 'RB', 2, 0, 0, '', 0),
    ('RB', 'Percentuali', 3, 30, 30, 'RB', 0, 0, 0, '', 0),
    ('O''K', 'Con apice', 2, 30, 30, 'RB', 0, 0, 0, '', 0),
    ('TR2', 'Due tratte', 2, 30, 30, 'TR', 0, 0, 0, '', 0),
    ('MIX', 'Tratta e rimessa', 2, 30, 30, 'RD', 0, 0, 0, '', 0),
    ('CONT', 'Contrassegno', 1, 0, 0, 'CR', 0, 0, 0, '', 0),
    ('PIC', 'Piccole fatture', 1, 0, 60, 'RB', 0, 0, 100, 'RD', 0),
    ('PICX', 'Alternativo mancante', 1, 0, 60, 'RB', 0, 0, 100, 'NO', 0),
    ('80', 'Ottanta rate', 80, 30, 30, 'RD', 0, 0, 0, '', 0),
    ('81', 'Ottantuno rate', 81, 30, 30, 'RD', 0, 0, 0, '', 0),
    ('R81', 'Ottantuno righe', 2, 30, 30, 'RD', 0, 0, 0, '', 0),
    ('R0', 'Nessuna rata', 0, 0, 0, 'RD', 0, 0, 0, '', 0);
-- Stored out of order: the instalments are read by their number.
INSERT INTO PagamentiD (IdPagamento, NumeroRata, Decorrenza, IdTipoMovimento, Percentuale) VALUES
    ('RB', 3, 30, 'RD', 40), ('RB', 1, 30, 'RB', 30), ('RB', 2, 30, 'RB', 30),
    ('O''K', 1, 30, 'RB', 25), ('O''K', 2, 30, 'RB', 75),
    ('TR2', 1, 30, 'TR', 50), ('TR2', 2, 30, 'TR', 50),
    ('MIX', 1, 30, 'TR', 50), ('MIX', 2, 30, 'RD', 50);
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 81)
INSERT INTO PagamentiD (IdPagamento, NumeroRata, Decorrenza, IdTipoMovimento, Percentuale)
    SELECT T.Id, I, 30, 'RD', 1 FROM N CROSS JOIN (SELECT 'R81' AS Id UNION ALL SELECT 'GHO') T;
INSERT INTO AliquoteIVA (IdIva, Aliquota, FlLiquidazione) VALUES ('22', 22, 0), ('RC', 22, 2);
INSERT INTO CausaliContab (IdCausale, FlFatturaCEE) VALUES ('FCEE', 1), ('FTR', 2), ('FNAZ', 0);
INSERT INTO CausaliFattFor (IdCausale, DsCausale, IdCausaleCont) VALUES ('FAE', 'Acquisti UE', 'FCEE'), ('FAN', 'Acquisti', '');
INSERT INTO CLVCausaliFatture (IdCausale, IdCausaleCont) VALUES ('CT', 'FTR');
INSERT INTO Fornitori (IdConto, IdNazione, IdCausFattura, IdCausaleFT) VALUES
    ('F-DE', 'DE', '', ''), ('F-IT', 'IT', '', ''), ('F-CAU', 'IT', 'FAE', 'CT'), ('F-NOC', 'IT', 'FAN', '');
UPDATE Nazioni SET FlMembroCEE = 1 WHERE IdNazione IN ('IT', 'DE');
)");
}

struct DittaTotaliScadenze : ::testing::Test {
    UiScriptata Ui;
    // Declared before Db so that it is destroyed after it, once the connection no longer holds the
    // database file.
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMICalcoloTotaliDocs> Motore;
    // This copy and the two decimals below are taken during member initialisation, before the
    // constructor body creates the context or changes a setting.
    TApplConfig ApplPrima = ApplConfig;
    int DecimaliITPrima = Formati().GetDecimali(fnValoreIT);
    int DecimaliESPrima = Formati().GetDecimali(fnValoreES);

    DittaTotaliScadenze()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // Must come before Db.Open, so that the connection finds the tables already created and
        // filled.
        CreaDatabaseSQLite(file, SchemaTotaliScadenze());
        // The company context's datasets find the company by this name.
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // Has to follow the creation of the context and come before a test uses the engine, as the
        // movement types belong to this company's data.
        Contesto->LeggiTipiMovScadenze();
        Motore = std::make_unique<TDMICalcoloTotaliDocs>();
        Motore->SetDatabase(&Db);
        // Assigned after the context is built, so these values hold even if building it sets the
        // same fields.
        ApplConfig.SegnoSconto = 1;
        ApplConfig.NumScontiT = 2;
        ApplConfig.NazioneDef = QStringLiteral("IT");
        // The Italian and foreign stamp settings differ, 12 with a minimum of 1 against 10 with a
        // minimum of 0, so a result shows which pair was applied.
        ApplConfig.PercBolloItalia = 12;
        ApplConfig.MinBolloItalia = 1;
        ApplConfig.PercBolloEstero = 10;
        ApplConfig.MinBolloEstero = 0;
        Formati().SetDecimali(fnValoreIT, 2);
        Formati().SetDecimali(fnValoreES, 2);
    }
    ~DittaTotaliScadenze() override
    {
        // The engine goes first and the context second, both while Db still exists. The globals
        // are restored after that, so neither can alter them again.
        Motore.reset();
        Contesto.reset();
        ApplConfig = ApplPrima;
        Formati().SetDecimali(fnValoreIT, DecimaliITPrima);
        Formati().SetDecimali(fnValoreES, DecimaliESPrima);
    }

    void Esegui(const QString &sql)
    {
        // Sends the statements one by one in the order of the script, so a later one may rely on
        // rows inserted by an earlier one.
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
    }

    // The messages shown since the last call, one per line.
    QString Messaggi()
    {
        // Plain messages come first and customised ones after, so the order of the lines is not
        // the order in which the two kinds were shown. Both lists are emptied, and a call with
        // nothing new returns an empty string.
        QStringList r;
        for (const MessaggioRegistrato &m : Ui.Messaggi)
            r << m.testo;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        Ui.Messaggi.clear();
        Ui.MessaggiPersonalizzati.clear();
        return r.join(QLatin1Char('\n'));
    }

    // A parameter record of a document in euro at two decimals.
    static TXParam_TotaliDocs ParametriScadenze(int tipo, const QString &pagamento)
    {
        // Returned by value, so each test can change its copy freely. No dataset is set here: a
        // step that needs a header or rows has to be given them by the test.
        TXParam_TotaliDocs p;
        p.FlTipoDocumento = tipo;
        p.IdPagamento = pagamento;
        p.IdDivisa = QStringLiteral("EUR");
        // With a rate of 1 and two decimals on both sides, an amount and its counter-value are
        // equal, so 100.25 stays 100.25. A test of conversion or rounding has to change the rate
        // or the decimals.
        p.Cambio = 1;
        p.DecDivisa = 2;
        p.DecLire = 2;
        p.DataDoc = EncodeDate(2026, 1, 15);
        // Copied once from the document date, so a test that later moves DataDoc must move this
        // date too if they should stay equal.
        p.DataDiv = p.DataDoc;
        p.IdClienteTp = QStringLiteral("CL");
        p.IdCliente = QStringLiteral("C1");
        return p;
    }
};

// A dataset in memory with one row: "Name:f" a real, "Name:i" an integer, "Name:d" a date, else text.
inline std::unique_ptr<TXCustomClientDataSet> RecordTotaliScadenze(const QStringList &colonne)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : colonne) {
        // The part before the first colon is the name and all the rest is the type: "Importo:f"
        // gives a real field called Importo. A name without a colon has an empty type and, like an
        // unknown letter, falls to the last branch as text of 20 characters.
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        const QString tipo = c.section(QLatin1Char(':'), 1);
        if (tipo == QLatin1String("f"))
            ds->FieldDefs.Add(nome, ftFloat);
        else if (tipo == QLatin1String("i"))
            ds->FieldDefs.Add(nome, ftInteger);
        else if (tipo == QLatin1String("d"))
            ds->FieldDefs.Add(nome, ftDateTime);
        else
            ds->FieldDefs.Add(nome, ftWideString, 20);
    }
    // The structure is built from the definitions above, so it cannot come earlier. The row is
    // posted without assigning a value, which leaves the dataset on that row but not in editing: a
    // caller must call Edit before writing a field. The caller owns the returned dataset and must
    // keep it alive while parameters point to it.
    ds->CreateDataSet();
    ds->Append();
    ds->Post();
    return ds;
}
