/*
 * Builds a SQLite company in a temporary folder, opens it and creates the barcode, stock and
 * projects modules, the last two on the same connection. RecordProgetti makes the one-row datasets
 * that stand for the caller's records. During a test, Config replaces a module's options, Valore
 * reads back a single result, and Avvisi lists the warnings collected by the scripted interface.
 * The destructor resets the current user, which is shared by the whole process.
 */
#pragma once
// A temporary company for the projects module's order projects and valuations: the embedded schema
// of the company, the warehouse and the projects, a few customers, the stock module the projects
// module asks, the barcode module for the numeric codes, and datasets in memory for the caller's
// order head and row.
#include "accounting/barcode/dmib_pos.h"
#include "accounting/registra_contabilita.h"
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "projects/progetti/dmis_com.h"
#include "ui/forms/messaggi.h"
#include "ui_scriptata.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Throws with the resource's name when it cannot be opened, so the fixture does not go on with an
// incomplete schema.
inline QString RisorsaProgetti(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Risorsa non trovata: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

// A dataset in memory: "Name:i" an integer, "Name:f" a real, "Name:d" a date (yyyy-MM-dd), anything
// else a text; one row of values.
inline std::unique_ptr<TXCustomClientDataSet> RecordProgetti(const QString &colonne, const QVariantList &valori)
{
    // Values are matched to columns by position. With "IdConto Quantita:f" and the values "C1" and
    // 2.5, the first fills a text field and the second a real one. Fewer values leave the last
    // fields unset, and there must not be more values than columns.
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : colonne.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Without a colon this part is empty, so the column falls through to the last branch and
        // becomes a text of width 40.
        const QString tipo = c.section(QLatin1Char(':'), 1);
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        if (tipo == QLatin1String("i"))
            ds->FieldDefs.Add(nome, ftInteger);
        else if (tipo == QLatin1String("f"))
            ds->FieldDefs.Add(nome, ftFloat);
        else if (tipo == QLatin1String("d"))
            ds->FieldDefs.Add(nome, ftDateTime);
        else
            ds->FieldDefs.Add(nome, ftWideString, 40);
    }
    // The fields are built from the definitions, so every column has to be added before this call,
    // and the row can be appended only after it.
    ds->CreateDataSet();
    ds->Append();
    for (int k = 0; k < valori.size(); ++k) {
        TField *f = ds->Fields().at(k);
        // The conversion follows the field's type and not the type of the value passed. A value
        // that cannot be read as a number becomes 0 without any error.
        if (f->DataType() == ftDateTime)
            f->SetAsDateTime(DataDaQDate(QDate::fromString(valori[k].toString(), QStringLiteral("yyyy-MM-dd"))));
        else if (f->DataType() == ftInteger)
            f->SetAsInteger(valori[k].toInt());
        else if (f->DataType() == ftFloat)
            f->SetAsFloat(valori[k].toDouble());
        else
            f->SetAsString(valori[k].toString());
    }
    ds->Post();
    return ds;
}

// Destruction runs from the last member to the first, so Proprietario, the owner of the modules,
// goes before the connection they use, and the folder goes after both.
struct DittaProgetti : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBMag *Magazzino = nullptr;
    TDMISCom *Modulo = nullptr;

    // Extra SQL in altro is appended after everything else, so a derived fixture can insert into
    // or alter any table made here.
    explicit DittaProgetti(const QString &altro = QString())
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        QString schema;
        for (const char *nome : {"/schema/azienda.sql", "/schema/magazzino.sql", "/schema/progetti.sql", "/schema/cicli.sql",
                                 "/schema/matricole.sql", "/schema/terzisti.sql", "/schema/valori_progetti.sql",
                                 "/schema/movimenti_contabili.sql",
                                 "/demo/tipi_documento.sql"})
            schema += RisorsaProgetti(nome) + QLatin1Char('\n');
        // Clienti, Divise and CLVFattureTeste are created without IF NOT EXISTS, so a schema file
        // added to the list above must not define them as well. The three customers differ in
        // IdStato (0, 10 and 3), which lets a test pick one by its state.
        CreaDatabaseSQLite(file, schema + QStringLiteral(R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdStato SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Clienti (IdConto, RagioneSociale, IdStato) VALUES ('C1', 'Rossi', 0), ('C2', 'Bianchi', 10), ('C3', 'Verdi', 3);
-- What the demo company's own scripts make: the line types and the subcontractors' invoice heads.
CREATE TABLE IF NOT EXISTS TipiRigoCfg (FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo));
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DecValore SMALLINT NOT NULL DEFAULT 2,
    DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise (IdDivisa) VALUES ('EUR');
CREATE TABLE CLVFattureTeste (KFattureTT INTEGER NOT NULL PRIMARY KEY, IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno INTEGER NOT NULL DEFAULT 0, Numero INTEGER NOT NULL DEFAULT 0, DataDocumento DATETIME);
)") + altro);
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        RegistraClassiContabilita();
        // The pointer is not kept, because Proprietario owns the module and holds it until the end
        // of the test.
        CreaDataModule<TDMIBPos>(&Proprietario);
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Modulo = CreaDataModule<TDMISCom>(&Proprietario);
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("SCOM")});
    }
    // The context is freed explicitly while the connection and the modules still exist, since the
    // members are destroyed after this body.
    ~DittaProgetti() override
    {
        UtenteCorrente() = TUtenteCorrente();
        Contesto.reset();
    }

    // The options of a configuration (name=value lines joined by CR LF).
    void Config(const QString &modulo, const QString &opzioni)
    {
        // The old rows go first, so the module is left with the single configuration '01'.
        Db.ExecuteDirect(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1'").arg(modulo));
        // "A=1\nB=2" is stored with CR LF between the two lines, so the options must be passed
        // with bare line feeds. The texts go straight into the statement, and a single quote in
        // them has to be doubled by the caller.
        Db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '01', '%2')")
                             .arg(modulo, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        // Options already read would otherwise hide the new row.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }

    // The texts of the messages shown of a kind (warnings, questions), in order.
    QStringList Mostrati(TTipoMessaggio tipo) const
    {
        // Covers what has been shown since the fixture was built or since the last Dimentica,
        // which empties the list for all kinds of message. Call that before a step to see its
        // messages alone.
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            if (m.tipo == tipo)
                r << m.testo;
        return r;
    }
    QStringList Avvisi() const { return Mostrati(TTipoMessaggio::Avviso); }
    void Dimentica() { Ui.MessaggiPersonalizzati.clear(); }

    QVariant Valore(const QString &sql)
    {
        // Gives the first column of the first row. Without rows the result is an invalid QVariant,
        // which toInt turns into 0, so use isValid to tell a missing row from a stored zero.
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0) : QVariant();
    }
};
