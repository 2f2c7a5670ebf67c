/*
 * Builds a module's datasets from a table of definitions and hands them out by name, on the
 * connection in force at that moment. The constructor creates every dataset unbound and indexes it
 * by lower-case name. Each request then goes through DataSet, which finds the entry, resolves its
 * alias with Connessione and rebinds the dataset if the connection differs. The typed getters add
 * only a cast, so they rebind too.
 */
#include "context/dataset_modulo.h"

#include "base/nome_minuscolo.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"

TDatasetModulo::TDatasetModulo(QObject *owner, const std::vector<TDefDatasetModulo> &definizioni,
                               std::function<TXDatabase *()> azienda)
    : FAzienda(std::move(azienda))
{
    // Each entry keeps a pointer to its definition, whose alias is read again at every request:
    // the vector passed in must outlive this object and must not be reallocated.
    for (const TDefDatasetModulo &d : definizioni) {
        TDataSet *ds = nullptr;
        switch (d.Genere) {
        case TGenereDatasetModulo::Lookup: {
            auto *lk = new TXlkTable(owner);
            lk->SetTableName(QLatin1String(d.Tabella));
            // Rules look a code up again and again within one document: the row held is reused.
            lk->SetOttimizza(true);
            ds = lk;
            break;
        }
        case TGenereDatasetModulo::Query: {
            auto *q = new TXQuery(owner);
            q->UsaDizionario = false;
            // The pointer is dereferenced, so a definition without a statement needs an empty
            // string here, not null.
            if (*d.Sql)
                q->SetSQL(QString::fromLatin1(d.Sql));
            ds = q;
            break;
        }
        case TGenereDatasetModulo::SQL: {
            auto *s = new TXSQLDataSet(owner);
            if (*d.Sql)
                s->SetCommandText(QString::fromLatin1(d.Sql));
            ds = s;
            break;
        }
        case TGenereDatasetModulo::TabellaClient: {
            auto *t = new TXClientTable(owner);
            t->SetXTableName(QLatin1String(d.Tabella));
            t->SetIndexFieldNames(QLatin1String(d.Chiave));
            t->SetXWhereVuoto(QLatin1String(d.FiltroVuoto));
            ds = t;
            break;
        }
        case TGenereDatasetModulo::Procedura: {
            auto *p = new TXStoredProc(owner);
            p->SetStoredProcName(QLatin1String(d.Tabella));
            ds = p;
            break;
        }
        case TGenereDatasetModulo::DatasetClient: {
            auto *c = new TXClientDataSet(owner);
            if (*d.Sql)
                c->SetCommandText(QString::fromLatin1(d.Sql));
            ds = c;
            break;
        }
        }
        ds->setObjectName(QLatin1String(d.Nome));
        // Taken before the push below, the size is the new entry's position: 0 for the first. Of
        // two names differing only in case, the later one is found.
        FIndice.insert(ds->objectName().toLower(), int(FVoci.size()));
        FVoci.push_back({&d, ds});
    }
}

// Must run before the QObject owner deletes its children; a child deleted here leaves its owner's
// list and is not deleted twice.
TDatasetModulo::~TDatasetModulo()
{
    // Before the module's own members go: a dataset may still reach them while it closes.
    for (TVoce &v : FVoci)
        delete v.Ds;
}

TXDatabase *TDatasetModulo::Connessione(const QString &alias) const
{
    // The match is exact, case included; any other alias means the company connection.
    if (alias == QLatin1String("LocalDatabase"))
        return DMIDataBases && DMIDataBases->KDBTemp ? DMIDataBases->KDBTemp
                                                     : ZEVSession().GetDatabase(QStringLiteral("LocalDatabase"));
    return FAzienda ? FAzienda() : nullptr;
}

TDataSet *TDatasetModulo::DataSet(const QString &nome)
{
    const TNomeMinuscolo minuscolo(nome);
    const QString &chiave = minuscolo.Testo();
    const auto i = FIndice.constFind(chiave);
    if (i == FIndice.constEnd())
        return nullptr;
    const TVoce &v = FVoci[size_t(*i)];
    TXDatabase *db = Connessione(QLatin1String(v.Def->Alias));
    if (auto *s = dynamic_cast<TXSQLDataSet *>(v.Ds)) {
        if (s->SQLConnection() != db) {
            // A dataset still open on the old connection is closed before the switch, so the
            // caller has to open it again.
            s->Close();
            s->SetSQLConnection(db);
        }
    } else if (auto *x = dynamic_cast<TXDataSet *>(v.Ds)) {
        if (x->Database() != db) {
            x->Close();
            x->SetDatabase(db);
        }
    }
    return v.Ds;
}

// Null covers both an unknown name and a dataset of another type.
TXlkTable *TDatasetModulo::Lookup(const QString &nome) { return dynamic_cast<TXlkTable *>(DataSet(nome)); }
TXQuery *TDatasetModulo::Query(const QString &nome) { return dynamic_cast<TXQuery *>(DataSet(nome)); }
TXSQLDataSet *TDatasetModulo::SQL(const QString &nome) { return dynamic_cast<TXSQLDataSet *>(DataSet(nome)); }
TXClientTable *TDatasetModulo::TabellaClient(const QString &nome)
{
    return dynamic_cast<TXClientTable *>(DataSet(nome));
}
TXStoredProc *TDatasetModulo::Procedura(const QString &nome) { return dynamic_cast<TXStoredProc *>(DataSet(nome)); }
TXClientDataSet *TDatasetModulo::DatasetClient(const QString &nome)
{
    return dynamic_cast<TXClientDataSet *>(DataSet(nome));
}

// Nothing is cached: a later call can give another connection, or null while none is available.
TXDatabase *DatabaseModulo(TXDatabase *propria)
{
    if (propria)
        return propria;
    if (DMIDataBases && DMIDataBases->KDBBase)
        return DMIDataBases->KDBBase;
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}
