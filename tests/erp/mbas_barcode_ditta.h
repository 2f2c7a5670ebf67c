/*
 * Sets up a throwaway company on which a test can drive the apparel module and read back what it
 * wrote. The fixture's constructor fills the company database, opens a second, local one,
 * publishes two fake services through global install functions and only then makes the module.
 * Calls that reach the fakes are answered from lists and tables the test can fill, and barcode and
 * search requests are logged as strings for comparison. The services and the company configuration
 * are globals, so the destructor deletes the module first and then takes them down.
 */
#pragma once
// A temporary apparel company for the barcode, duplication and supplier-prefix tests: the company
// schema with the licences and the account codes, a local work file for the order selections, the
// module on it, and recording stand-ins of the barcode numbering and of the registries' product
// search.
#include "context/config/config_ditta.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/script_sql.h"
#include "ditta_erp.h"
#include "erp/apparel/dmis_mbas.h"
#include "percorsi_prova.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <deque>
#include <memory>

// The barcode numbering: barcodes handed out from a list, check digits of EAN-13 and EAN-8.
class NumerazioneBarcodeMBas final : public IDMIBPos
{
  public:
    QStringList Liberi;   // handed out in order
    QStringList Chiamate; // "CalcolaBarCode k" / "CalcolaBarcodeLiberi k n"
    // Appends the check digit to BarCode in place. For type 1 and 800120000001 the weighted sum is
    // 8 + 1*3 + 2 + 1*3 = 16, so the digit is 4 and the result 8001200000014. When it returns
    // false, BarCode is left as it came.
    bool CalcoloCheckDigit(int TipoBarCode, QString &BarCode) override
    {
        const int dati = TipoBarCode == 1 ? 12 : TipoBarCode == 2 ? 7 : -1;
        // The length must be exactly that of the data digits: a code that already carries its
        // check digit is refused, so it cannot receive a second one.
        if (dati < 0 || BarCode.size() != dati)
            return false;
        int somma = 0;
        for (int i = 0; i < dati; ++i) {
            if (!BarCode.at(i).isDigit())
                return false;
            const int cifra = BarCode.at(i).digitValue();
            // Weights 3 and 1 from the right of the data digits.
            somma += ((dati - i) % 2 == 1) ? cifra * 3 : cifra;
        }
        // The outer modulo matters when the sum is a multiple of 10: 10 - 0 would append "10", two
        // characters, instead of "0".
        BarCode += QString::number((10 - somma % 10) % 10);
        return true;
    }
    QString CalcolaBarCode(int TipoBarcode, const TXCheckUsatoLocale &) override
    {
        Chiamate << QStringLiteral("CalcolaBarCode %1").arg(TipoBarcode);
        // The request is logged even when the list has run out; the caller then gets an empty
        // string.
        return Liberi.isEmpty() ? QString() : Liberi.takeFirst();
    }
    // Adds to CodiciBarcode without clearing it and returns how many codes were really handed out.
    // With two codes left in Liberi and three asked for, it appends two and returns 2. Both
    // numbering methods draw from the same list, so the order of calls decides who gets which
    // code.
    int CalcolaBarcodeLiberi(int TipoCodice, int NumeroCodici, QStringList &CodiciBarcode,
                             const TXCheckUsatoLocale &) override
    {
        Chiamate << QStringLiteral("CalcolaBarcodeLiberi %1 %2").arg(TipoCodice).arg(NumeroCodici);
        int n = 0;
        while (n < NumeroCodici && !Liberi.isEmpty()) {
            CodiciBarcode << Liberi.takeFirst();
            ++n;
        }
        return n;
    }
    // Units of measure on barcodes are off, and LeggiUMBarcode gives back the current unit
    // unchanged.
    bool GestioneBarcodeUM() override { return false; }
    QString LeggiUMBarcode(const QString &, const QString &, const QString &, const QString &,
                           const QString &AIdUmAttuale) override
    {
        return AIdUmAttuale;
    }
};

// Only the numbering exists here; the other services are null, so code under test must not need
// them.
class ServiziContabilitaMBas final : public IServiziContabilita
{
  public:
    NumerazioneBarcodeMBas Numerazione;
    IDMIBPos *Pos() override { return &Numerazione; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
};

// The registries' product search: answers from a table of codes, records each request.
class ServiziRegistriMBas final : public IServiziRegistri
{
  public:
    QHash<QString, QString> Prodotti; // code searched -> product
    QStringList Richieste;            // "code|type|account|o1,o2,o3,o4"
    // Answers no for every product and leaves no trace in Richieste.
    bool MBASTestProdotto(int, const QString &) override { return false; }
    QString CercaProdotto(TXQuery *, const QString &Prodotto, const QString &TipoConto, const QString &Conto,
                          const std::array<int, 4> &OrdineRicerca, TDatiBarcode *) override
    {
        Richieste << Prodotto + QLatin1Char('|') + TipoConto + QLatin1Char('|') + Conto + QLatin1Char('|') +
                         QStringLiteral("%1,%2,%3,%4")
                             .arg(OrdineRicerca[0])
                             .arg(OrdineRicerca[1])
                             .arg(OrdineRicerca[2])
                             .arg(OrdineRicerca[3]);
        // A code missing from the table comes back as itself, not as an empty string. To simulate
        // a failed search, a test has to map the code to an empty product.
        return Prodotti.value(Prodotto, Prodotto);
    }
};

// The order-selection work tables of the local file, as the document forms fill them.
inline const char *SchemaLocaleBcMBas()
{
    // Three groups of three tables with the same layout, for supplier orders, customer orders and
    // the Pac selection. Head and row tables of a group share the order key. Quantities, flags and
    // codes have defaults, so a test can insert just the keys and the values it checks; keys and
    // dates left out stay NULL.
    return R"(
CREATE TABLE T_SelOrdForDet (Contatore INTEGER, KDettQta INTEGER, KTestaDoc INTEGER, KRigoDoc INTEGER,
  IdVariante VARCHAR(22) DEFAULT '', IdDimensioneD VARCHAR(10) DEFAULT '', Quantita FLOAT DEFAULT 0,
  QuantitaSpe FLOAT DEFAULT 0, QuantitaSal FLOAT DEFAULT 0);
CREATE TABLE t_SelOrdForBT (KOrdiniForT INTEGER, FlSelez SMALLINT DEFAULT 0, DataDocumento TIMESTAMP,
  DataConsegna TIMESTAMP, Anno INTEGER DEFAULT 0, Serie INTEGER DEFAULT 0, Numero INTEGER DEFAULT 0);
CREATE TABLE t_SelOrdForBR (KOrdiniForT INTEGER, KOrdiniForR INTEGER, IdProdotto VARCHAR(22) DEFAULT '',
  FlStato SMALLINT DEFAULT 0);
CREATE TABLE T_SelOrdCliDet (Contatore INTEGER, KDettQta INTEGER, KTestaDoc INTEGER, KRigoDoc INTEGER,
  IdVariante VARCHAR(22) DEFAULT '', IdDimensioneD VARCHAR(10) DEFAULT '', Quantita FLOAT DEFAULT 0,
  QuantitaSpe FLOAT DEFAULT 0, QuantitaSal FLOAT DEFAULT 0);
CREATE TABLE t_SelOrdCliBT (KOrdiniCliT INTEGER, FlSelez SMALLINT DEFAULT 0, DataDocumento TIMESTAMP,
  DataConsegna TIMESTAMP, Anno INTEGER DEFAULT 0, Serie INTEGER DEFAULT 0, Numero INTEGER DEFAULT 0);
CREATE TABLE t_SelOrdCliBR (KOrdiniCliT INTEGER, KOrdiniCliR INTEGER, IdProdotto VARCHAR(22) DEFAULT '',
  FlStato SMALLINT DEFAULT 0);
CREATE TABLE T_SelOrdCliPacDet (Contatore INTEGER, KDettQta INTEGER, KTestaDoc INTEGER, KRigoDoc INTEGER,
  IdVariante VARCHAR(22) DEFAULT '', IdDimensioneD VARCHAR(10) DEFAULT '', Quantita FLOAT DEFAULT 0,
  QuantitaSpe FLOAT DEFAULT 0, QuantitaSal FLOAT DEFAULT 0);
CREATE TABLE t_SelOrdCliPacT (KOrdiniCliT INTEGER, FlSelez SMALLINT DEFAULT 0, DataDocumento TIMESTAMP,
  DataConsegna TIMESTAMP, Anno INTEGER DEFAULT 0, Serie INTEGER DEFAULT 0, Numero INTEGER DEFAULT 0);
CREATE TABLE t_SelOrdCliPacR (KOrdiniCliT INTEGER, KOrdiniCliR INTEGER, IdProdotto VARCHAR(22) DEFAULT '',
  FlStato SMALLINT DEFAULT 0);
)";
}

// The dimension structure of the tests: colour (width 3, barcode parts of 2 digits) and fabric
// (width 4, of 1 digit) in sector "AB", a size grid "TG" of S, M, L, XL; the licences 80012 (kind
// 0, for composed codes) and 80099 (kind 1); account codes of the company.
inline const char *DatiBcMBas()
{
    // Variant codes are the sector, a blank, three characters of colour and four of fabric, and
    // VMVariantiStr must split them the same way: AB BLULANA is BLU plus LANA. The barcode part of
    // ROS carries a trailing blank on purpose of the data, '02 ', unlike the other colours. Grid
    // TG2 has a heading but no sizes. A third licence, 80013, shares kind 0 with 80012 but has
    // NumOrdine 0.
    return R"(
CREATE TABLE ArticoliCliFor (KArtCF INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL,
    IdConto VARCHAR(8) NOT NULL DEFAULT '', IdProdotto VARCHAR(22) NOT NULL, DsCodProdotto VARCHAR(40) NOT NULL DEFAULT '',
    DsProdottoCF VARCHAR(100) NOT NULL DEFAULT '', TipoCodice SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0, IdUmProdotto VARCHAR(3) NOT NULL DEFAULT '', FlStampa SMALLINT NOT NULL DEFAULT 0);
INSERT INTO VMDimensioniT (IdDimensioneT, DsDimensioneT, FlTipoStruttura, Lunghezza) VALUES
    ('COL', 'Colore', 0, 3), ('TES', 'Tessuto', 0, 4), ('TG', 'Taglie', 1, 0);
INSERT INTO VMDimensioni (IdDimensioneT, IdDimensione, DsDimensione, Barcode) VALUES
    ('COL', 'BLU', 'Blu', '01'), ('COL', 'ROS', 'Rosso', '02 '), ('COL', 'NER', 'Nero', '03'),
    ('TES', 'LANA', 'Lana', '4'), ('TES', 'COTO', 'Cotone', '5'),
    ('TG', 'TG1', 'Taglie S-XL', ''), ('TG', 'TG2', 'Taglie 38-48', '');
INSERT INTO VMDimensioniD (IdDimensioneT, IdDimensione, NumSequenza, IdDimensioneD) VALUES
    ('TG', 'TG1', 1, 'S'), ('TG', 'TG1', 2, 'M'), ('TG', 'TG1', 3, 'L'), ('TG', 'TG1', 4, 'XL');
INSERT INTO VMDimensioniDSC (IdDimensioneD, DsDimensioneD, Barcode) VALUES
    ('S', 'Small', '1'), ('M', 'Medium', '2'), ('L', 'Large', '3'), ('XL', 'Extra large', '4');
INSERT INTO VMSettori (IdSettore, DsSettore, IdDimensioneT) VALUES ('AB', 'Abbigliamento', 'TG');
INSERT INTO VMSettoriD (IdSettore, NumSequenza, IdDimensioneT) VALUES ('AB', 1, 'COL'), ('AB', 2, 'TES');
INSERT INTO VMVariantiStr (IdVariante, NumSequenza, IdDimensioneT, IdDimensione) VALUES
    ('AB BLULANA', 1, 'COL', 'BLU'), ('AB BLULANA', 2, 'TES', 'LANA'),
    ('AB ROSCOTO', 1, 'COL', 'ROS'), ('AB ROSCOTO', 2, 'TES', 'COTO'),
    ('AB NERLANA', 1, 'COL', 'NER'), ('AB NERLANA', 2, 'TES', 'LANA');
INSERT INTO ProtBarcode (NumLicenza, TipoCodice, NumOrdine, Progressivo) VALUES
    ('80012', 0, 1, 5), ('80013', 0, 0, 0), ('80099', 1, 1, 0);
)";
}

struct DittaBcMBas : DittaErp {
    // Declared before Locale, so it is destroyed after it: the database object is gone before the
    // directory holding its file is removed.
    QTemporaryDir DirLocale;
    TXDatabase Locale;
    ServiziContabilitaMBas Contabilita;
    ServiziRegistriMBas Registri;
    std::unique_ptr<TXKP7Config> ConfigPropria;
    std::unique_ptr<TDMIMBas> Modulo;

    DittaBcMBas()
    {
        // Keeps only the text before the IDMCfgUtenti table; that statement and everything after
        // it are not run. The rows loaded next need the tables to exist already.
        Esegui(
            RisorsaErp("/schema/contabilita.sql").section(QStringLiteral("CREATE TABLE IDMCfgUtenti"), 0, 0));
        EseguiScript(QLatin1String(DatiBcMBas()));
        const QString file = DirLocale.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QLatin1String(SchemaLocaleBcMBas()));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        // A configuration already in place is kept; otherwise the fixture supplies and owns one
        // over its own database.
        if (!ConfigDitta) {
            ConfigPropria = std::make_unique<TXKP7Config>(&Db);
            ConfigDitta = ConfigPropria.get();
        }
        InstallaServiziContabilita(&Contabilita);
        InstallaServiziRegistri(&Registri);
        Modulo.reset(CreaDataModule<TDMIMBas>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~DittaBcMBas() override
    {
        // The module goes while both services are still installed, so it never outlives what it
        // may call.
        Modulo.reset();
        InstallaServiziRegistri(nullptr);
        InstallaServiziContabilita(nullptr);
        // Clears the global only if it still points to the fixture's own object, which is about to
        // be destroyed with the members.
        if (ConfigDitta == ConfigPropria.get())
            ConfigDitta = nullptr;
    }

    void EseguiScript(const QString &script)
    {
        // Cuts at a semicolon followed by a line break, so such a pair inside a quoted value would
        // split the statement. SkipEmptyParts drops only zero-length pieces; the trim test drops
        // those made of blanks.
        for (const QString &s : script.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            if (!s.trimmed().isEmpty())
                Esegui(s);
    }
    void EseguiLocale(const QString &sql) { Locale.ExecuteDirect(sql); }

    // The rows of a statement, columns joined by "|", rows in order.
    QStringList Righe(const QString &sql, TXDatabase *db = nullptr)
    {
        // Without an explicit database the company's is read; pass &Locale for the work tables.
        // NULL and an empty string both become empty text in the result.
        QSqlQuery q((db ? db : &Db)->Connessione());
        if (!q.exec(sql))
            throw EXError(QStringLiteral("Lettura di prova fallita: ") + sql);
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    // Gives the whole first row, columns joined, and an empty string when there are no rows, which
    // looks the same as a single empty value.
    QString Valore(const QString &sql)
    {
        const QStringList r = Righe(sql);
        return r.isEmpty() ? QString() : r.first();
    }
};
