#pragma once
// A company with the eco-tax on: two taxes, a product carrying both and one carrying none, the
// customers and suppliers subject to it or not, and a local work database with the work copies of
// the sales rows and of the links, as the document modules make them from the dictionary.
#include "ditta_documenti_servizi.h"

#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/tabella.h"
#include "data/valori_campo.h"

namespace
{
const char *SchemaRigheRAE = R"(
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
    for (const char *c : {"FlTipoDocumento", "KRigoDoc", "KRigoRAE", "KTestaDoc"})
        ds->FieldDefs.Add(QLatin1String(c), ftInteger);
    ds->CreateDataSet();
    return ds;
}

struct DittaRigheRAE : DittaDocumentiServizi {
    TXDatabase Locale;

    explicit DittaRigheRAE(const QString &altro = QString()) : DittaDocumentiServizi(QLatin1String(SchemaRigheRAE) + altro)
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QString());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        for (const char *nome : {"t_RigheBolleCli", "t_RigheFattCli", "t_RigheOrdCli", "t_RigheOffCli", "t_RAEDatiDoc"}) {
            TXTable lavoro;
            lavoro.SetDatabase(&Locale);
            lavoro.SetTableName(QLatin1String(nome));
            lavoro.CreaTabella();
        }
        InizializzaCacheTipiRigoDoc();
        ConfigRAE(QStringLiteral("FlGesRae=1\nFlGesRaeSVEN=1\nFlGesRaeSORC=1\nFlGesRaeSOFC=1\nFlGesRaeSACQ=1\nTipoRigoRAE=40"));
    }
    ~DittaRigheRAE() override { SvuotaCacheTipiRigoDoc(); }

    void ConfigRAE(const QString &opzioni) { Config(QStringLiteral("BBAS"), QStringLiteral("08"), opzioni); }
    void EseguiLocale(const QString &sql) { Locale.ExecuteDirect(sql); }
    QVariant ValoreLocale(const QString &sql)
    {
        QSqlQuery q = Locale.Esegui(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    // A dictionary table over a work table of the local database, opened.
    std::unique_ptr<TXTable> Lavoro(const char *nome)
    {
        auto t = std::make_unique<TXTable>();
        t->SetDatabase(&Locale);
        t->SetTableName(QLatin1String(nome));
        t->Open();
        return t;
    }
};
} // namespace
