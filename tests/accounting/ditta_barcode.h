/*
 * Builds a throwaway SQLite database in a temporary directory, opens it and attaches a barcode
 * module to it, so that a test can drive the module and read back what it wrote. Extra SQL given
 * to the constructor runs after the tables are created. Configuration and enabled modules are
 * globals set on request through Configura() and Moduli(), and the destructor takes them back.
 */
#pragma once
// A small company for the barcode module: prefixes, products, codes of the warehouse and of an
// account, variant codes and the BPOS configuration, on SQLite.
#include "accounting/barcode/dmib_pos.h"
#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ui_scriptata.h"

#include <QTemporaryDir>
#include <memory>

// The code of an EAN-13 number under a prefix, with its check digit.
inline QString CodiceEAN13(const QString &prefisso, qint64 numero)
{
    // Zeros fill the number up to 12 characters in all: prefix "8001234" and number 42 give
    // "800123400042". The width is a minimum, so a number with too many digits is not cut and the
    // code comes out longer.
    QString c = prefisso + QStringLiteral("%1").arg(numero, 12 - prefisso.size(), 10, QLatin1Char('0'));
    TDMIBPos *m = DMIBPos();
    // When DMIBPos() returns null, the code is returned without a check digit.
    if (m)
        m->CalcoloCheckDigit(1, c);
    return c;
}

// Members are destroyed in reverse order, so the configuration and the database go before the
// directory that holds the file.
struct DittaBarcode {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBPos> Modulo;
    std::unique_ptr<TXKP7Config> Config;

    explicit DittaBarcode(const QString &righe = QString())
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE ProtBarcode (NumLicenza VARCHAR(10) NOT NULL PRIMARY KEY, TipoCodice SMALLINT NOT NULL DEFAULT 1,
  NumOrdine SMALLINT NOT NULL DEFAULT 0, Progressivo INTEGER NOT NULL DEFAULT 0, FlStatoTrf SMALLINT NOT NULL DEFAULT 0,
  kPostIN INTEGER NOT NULL DEFAULT 0, kTrasferimento INTEGER NOT NULL DEFAULT 0);
CREATE TABLE ArticoliCliFor (KArtCF INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL,
  IdConto VARCHAR(8) NOT NULL DEFAULT '', IdProdotto VARCHAR(22) NOT NULL, DsCodProdotto VARCHAR(40) NOT NULL DEFAULT '',
  TipoCodice SMALLINT NOT NULL DEFAULT 0, IdUmProdotto VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE VMVariantiBC (IdProdotto VARCHAR(22) NOT NULL DEFAULT '', DsCodProdotto VARCHAR(40) NOT NULL,
  IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '', TipoCodice SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE Articoli (IdProdotto VARCHAR(22) NOT NULL PRIMARY KEY, FlStato SMALLINT NOT NULL DEFAULT 0,
  DataCambioStato DATETIME, IdProdottoAlt VARCHAR(22) NOT NULL DEFAULT '');
CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig VARCHAR(2) NOT NULL, Opzioni TEXT,
  PRIMARY KEY (Modulo, NumConfig));
)") + righe);
        Db.SetDatabaseName(QStringLiteral("DittaBarcode"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = std::make_unique<TDMIBPos>();
        Modulo->SetDatabase(&Db);
    }
    ~DittaBarcode()
    {
        // The module holds a pointer to Db, so it is released first. ConfigDitta is cleared only
        // if it still points to this company's configuration.
        Modulo.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        UtenteCorrente() = TUtenteCorrente();
    }
    void Moduli(const QStringList &m) { UtenteCorrente().Moduli = TStringList(m); }
    void Configura()
    {
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    int Progressivo(const char *licenza)
    {
        return Valore(QStringLiteral("SELECT Progressivo FROM ProtBarcode WHERE NumLicenza = '%1'").arg(QLatin1String(licenza)))
            .toInt();
    }
    void Esegui(const QString &sql) { EseguiScriptSQL(Db, sql); }
};
