/*
 * Extends the company fixture with eco-tax data and a second SQLite database for the work tables.
 * The schema text reaches the base constructor ahead of the caller's SQL; the derived constructor
 * then creates the local database in the same temporary folder, fills the row type cache and
 * replaces the global accounting settings. Those globals are saved first and put back by the
 * destructor, so the order of saving and overwriting matters. Tests change the eco-tax options
 * with ConfigRAE and reach the work tables through Lavoro, EseguiLocale and ValoreLocale.
 */
#pragma once
// A company with the eco-tax on: two taxes, a product carrying both and one carrying none, the
// customers and suppliers subject to it or not, and a local work database with the work copies of
// the sales rows and of the links, as the document modules make them from the dictionary.
#include "ditta_documenti_servizi.h"

#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/tabella.h"
#include "data/valori_campo.h"

namespace
{
// The data holds deliberate contrasts: C0 is a customer with the flag off and a supplier with it
// on, SPENTO has a tax linked while its own flag is 0, and X''1 is stored as X'1, an account code
// with an apostrophe.
const char *SchemaRigheRAE = R"(
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, FlMonetaUE SMALLINT NOT NULL DEFAULT 0,
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise (IdDivisa, FlMonetaUE) VALUES ('EUR', 1), ('USD', 0);
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', FlGesRae SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE Fornitori (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', FlGesRae SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Clienti (IdConto, FlGesRae) VALUES ('C1', 1), ('C0', 0), ('X''1', 1);
INSERT INTO Fornitori (IdConto, FlGesRae) VALUES ('F1', 1), ('C0', 1);
INSERT INTO RAETasse (IdTassa, DsTassa, ImpTassa, IdIva, IdContoRicavoTp, IdContoRicavo) VALUES
  ('R1', 'Contributo RAEE R1', 12.2, '22', 'RI', '70010'), ('R2', 'Contributo RAEE R2', 0.5, '22', '', '');
INSERT INTO Articoli (IdProdotto, DsProdotto, FlGesRAE) VALUES ('FRIGO', 'Frigorifero', 1), ('LAVATR', 'Lavatrice', 2),
  ('VITE', 'Vite', 0), ('SPENTO', 'Tasse senza gestione', 0);
INSERT INTO RAEArticoliTasse (IdProdotto, IdTassa, Quantita) VALUES ('FRIGO', 'R1', 1), ('FRIGO', 'R2', 2),
  ('LAVATR', 'R1', 1), ('SPENTO', 'R1', 1);
)";

// A dataset of the links as the document modules keep them while a document is edited.
inline std::unique_ptr<TXCustomClientDataSet> LinkRAE()
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    // The fields have to be defined before CreateDataSet, which builds the dataset from them.
    for (const char *c : {"FlTipoDocumento", "KRigoDoc", "KRigoRAE", "KTestaDoc"})
        ds->FieldDefs.Add(QLatin1String(c), ftInteger);
    ds->CreateDataSet();
    return ds;
}

struct DittaRigheRAE : DittaDocumentiServizi {
    // A derived member is destroyed before the base members, so this connection is gone when Dir
    // removes its folder.
    TXDatabase Locale;

    explicit DittaRigheRAE(const QString &altro = QString())
        : DittaDocumentiServizi(QLatin1String(SchemaRigheRAE) + altro)
    {
        // The base constructor has already finished, so Dir exists and both databases share its
        // lifetime.
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        // The script is empty: the tables come from the loop below, which needs the dictionary
        // path set and the connection open.
        CreaDatabaseSQLite(file, QString());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        for (const char *nome :
             {"t_RigheBolleCli", "t_RigheFattCli", "t_RigheOrdCli", "t_RigheOffCli", "t_RAEDatiDoc"}) {
            TXTable lavoro;
            lavoro.SetDatabase(&Locale);
            lavoro.SetTableName(QLatin1String(nome));
            lavoro.CreaTabella();
        }
        InizializzaCacheTipiRigoDoc();
        // The company keeps its accounts in euro from 2026 to 2027.
        ApplConfigPrima = ApplConfig;
        // The globals are copied before anything is assigned to them; saving later would make the
        // destructor restore the test values.
        ProtContPrima = DatiProtCont;
        NumProtContPrima = NumDatiProtCont;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.SegnoSconto = 1;
        ApplConfig.NumScontiR = 5;
        ApplConfig.NumScontiT = 5;
        // Slot 0 becomes 1 January to 31 December 2026 and slot 1 the same for 2027. Each slot is
        // first reset to a default value, so nothing of its earlier content stays.
        for (int i = 0; i < 2; ++i) {
            DatiProtCont[i] = TDatiProtCont();
            DatiProtCont[i].Esercizio = 2026 + i;
            DatiProtCont[i].DataInizio = EncodeDate(2026 + i, 1, 1);
            DatiProtCont[i].DataFine = EncodeDate(2026 + i, 12, 31);
            DatiProtCont[i].IdDivisa = QStringLiteral("EUR");
        }
        // The count must match the slots filled above.
        NumDatiProtCont = 2;
        // A test that calls ConfigRAE again replaces this whole list, so it must repeat the
        // options it wants to keep.
        ConfigRAE(QStringLiteral(
            "FlGesRae=1\nFlGesRaeSVEN=1\nFlGesRaeSORC=1\nFlGesRaeSOFC=1\nFlGesRaeSACQ=1\nTipoRigoRAE=40"));
    }
    ~DittaRigheRAE() override
    {
        // Undoes the cache filled in the constructor. This body runs before the base destructor,
        // so the company connection and modules still exist.
        SvuotaCacheTipiRigoDoc();
        ApplConfig = ApplConfigPrima;
        DatiProtCont = ProtContPrima;
        NumDatiProtCont = NumProtContPrima;
    }
    decltype(ApplConfig) ApplConfigPrima;
    decltype(DatiProtCont) ProtContPrima;
    int NumProtContPrima = 0;

    void ConfigRAE(const QString &opzioni) { Config(QStringLiteral("BBAS"), QStringLiteral("08"), opzioni); }
    void EseguiLocale(const QString &sql) { Locale.ExecuteDirect(sql); }
    QVariant ValoreLocale(const QString &sql)
    {
        // As Valore does for the company, an empty result gives an invalid QVariant.
        QSqlQuery q = Locale.Esegui(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    // A dictionary table over a work table of the local database, opened.
    std::unique_ptr<TXTable> Lavoro(const char *nome)
    {
        // The caller owns the table, which keeps pointing at Locale and so must not outlive the
        // fixture.
        auto t = std::make_unique<TXTable>();
        t->SetDatabase(&Locale);
        t->SetTableName(QLatin1String(nome));
        t->Open();
        return t;
    }
};
} // namespace
