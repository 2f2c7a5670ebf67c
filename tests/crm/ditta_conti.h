/*
 * Builds a throwaway SQLite company on disk and answers the account rules' questions about it. The
 * schema, the registry rows and the test's own rows are joined into one script, which fills the
 * file before the connection opens on it. AmbienteContiProva borrows that connection, creates
 * datasets by name on first request and keeps them. Its checks record their arguments and return
 * answers the test sets beforehand.
 */
#pragma once
// A temporary company with the demo's account tables (their layout only) and the registry tables
// the account rules read (with the demo's rows), and the lookups the rules ask for.

#include "context/dmi_base.h"
#include "crm/accounts/forms/base_conti.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "ditta_crm.h"
#include "percorsi_prova.h"

#include <QRegularExpression>
#include <map>
#include <memory>

// The CREATE statements of the demo's account tables, without their rows.
inline QString SchemaContiDemo()
{
    const QString sql = LeggiRisorsa(PercorsoProva(ppRisorse, "/demo/clienti.sql"));
    QString schema;
    // A match ends at the first semicolon, so one inside a default value or a comment would cut
    // the statement short. Line breaks are matched too.
    static const QRegularExpression crea(QStringLiteral("CREATE (TABLE|UNIQUE INDEX|INDEX) [^;]*;"));
    for (auto it = crea.globalMatch(sql); it.hasNext();)
        schema += it.next().captured(0) + QLatin1Char('\n');
    return schema;
}

struct DittaConti {
    // Declared before Db so that it is destroyed after it: the connection goes first, then the
    // folder with its file.
    QTemporaryDir Dir;
    TXDatabase Db;

    explicit DittaConti(const QString &righe = QString(), const char *nome = "DittaContiProva")
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // The order matters: righe runs last, so it can fill tables created by the scripts before
        // it. SchemaContiDemo needs no separator, as its statements already end with a newline.
        CreaDatabaseSQLite(file, LeggiRisorsa(PercorsoProva(ppRisorse, "/schema/azienda.sql")) +
                                     QLatin1Char('\n') + SchemaContiDemo() +
                                     LeggiRisorsa(PercorsoProva(ppRisorse, "/demo/ditta.sql")) +
                                     QLatin1Char('\n') +
                                     LeggiRisorsa(PercorsoProva(ppRisorse, "/demo/tabelle_conti.sql")) +
                                     QLatin1Char('\n') + righe);
        Db.SetDatabaseName(QString::fromLatin1(nome));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
    }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
    }
};

// The company context's lookups over the test company, the search window and the registries'
// checks answered by the test.
class AmbienteContiProva : public IAmbienteConto {
public:
    explicit AmbienteContiProva(TXDatabase &db) : FDb(db) {}

    // Names match in any case, and a repeated request gets the same object. The caller must not
    // delete the result, which this object owns; an unknown name gives nullptr.
    TDataSet *Lookup(const QString &nome) override
    {
        auto it = FLookup.find(nome.toLower());
        if (it != FLookup.end())
            return it->second.get();
        auto iq = FQuery.find(nome.toLower());
        if (iq != FQuery.end())
            return iq->second.get();
        for (const TDefDataset &d : DefinizioniDatasetDitta()) {
            if (nome.compare(QLatin1String(d.Nome), Qt::CaseInsensitive) != 0)
                continue;
            if (d.Classe == TClasseDataset::Query) {
                auto q = std::make_unique<TXQuery>();
                q->SetDatabase(&FDb);
                q->SetSQL(QLatin1String(d.Testo));
                // Taken before the move, which leaves q empty.
                TDataSet *r = q.get();
                FQuery[nome.toLower()] = std::move(q);
                return r;
            }
            if (d.Classe != TClasseDataset::Lookup)
                continue;
            auto lk = std::make_unique<TXlkTable>();
            lk->SetDatabaseName(FDb.DatabaseName());
            lk->SetTableName(QLatin1String(d.Tabella));
            TDataSet *r = lk.get();
            FLookup[nome.toLower()] = std::move(lk);
            return r;
        }
        return nullptr;
    }
    bool RicercaCap(const QString &cap) override
    {
        CapCercati << cap;
        // Without a SceltaCap the answer is false; calling an empty std::function would throw.
        return SceltaCap && SceltaCap();
    }
    bool TestCodiceListino(const QString &codice, int tipo, bool accettaNullo) override
    {
        // For example, code L1, type 2 and true are recorded as "L1/2/1".
        Listini << QStringLiteral("%1/%2/%3").arg(codice).arg(tipo).arg(accettaNullo);
        return ListinoValido;
    }
    bool TestDestinazione(const QString &tp, int destinazione, const QString &conto, TDateTime) override
    {
        Destinazioni << QStringLiteral("%1/%2/%3").arg(tp).arg(destinazione).arg(conto);
        return DestinazioneValida;
    }

    QStringList CapCercati, Listini, Destinazioni;
    std::function<bool()> SceltaCap;
    bool ListinoValido = true, DestinazioneValida = true;

private:
    // A reference, so the company must outlive this object.
    TXDatabase &FDb;
    std::map<QString, std::unique_ptr<TXlkTable>> FLookup;
    std::map<QString, std::unique_ptr<TXQuery>> FQuery;
};
