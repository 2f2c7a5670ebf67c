#pragma once
// The datasets over a free SQL text (TXQuery) and over a stored procedure (TXStoredProc).

#include "data/dataset_dizionario.h"
#include "data/xdataset.h"

#include <QHash>
#include <QStringList>
#include <memory>

class TXTabellaDef;

// A read-only (by default) dataset over an SQL statement or a template with the {XWHERE} and
// {XORDERBY} macros; serves the dictionary attributes of its columns from the tables they come from.
class TXQuery : public TXDataSet, public TXDatasetDizionario {
public:
    explicit TXQuery(QObject *owner = nullptr);
    ~TXQuery() override;

    // The statement, one line per item; setting it closes an open query.
    const QStringList &SQL() const { return FSQL; }
    void SetSQL(const QStringList &righe);
    void SetSQL(const QString &testo);  // split at line breaks
    void AggiungiSQL(const QString &riga);
    // The template with the macros; ImpostaSQL builds the statement from it.
    const QStringList &XSQL() const { return FXSQL; }
    void SetXSQL(const QStringList &righe) { FXSQL = righe; }
    void ImpostaSQL(const QString &where, const QString &orderBy);

    // Kept for the users of the query (a form remembers with it whether a description query must run).
    bool Esegui = true;
    bool UsaDizionario = true;
    int XSQLIndex = 0;

    // Null (no error) when the statement has no parameter of that name.
    TParam *ParamByName(const QString &nome);
    int ExecSQL();

    int XGetRecordCount();
    int XRecordCount() { return XGetRecordCount(); }
    int RecordCount() const override;
    // The count statement of a SELECT: "SELECT COUNT( * ) " and the text from its first "FROM ",
    // cut before GROUP BY and ORDER BY; empty without a FROM.
    static QString SQLConteggio(const QString &sql);
    // The rewrite for DB2 and Oracle (work tables, index hints, date literals, quotes, schema
    // prefixes); true when any line changed.
    static bool RiscriviPerDB2Oracle(QStringList &righe);

    // --- the dictionary of the result columns
    void CaricaDizionario() override;
    const TXTabellaDef *DefinizioneCampo(const QString &campo, QString &nomeInDefinizione) override;
    // A query has no definition of its own: a column the dictionary does not know keeps its label.
    bool HaDefinizione() override { return false; }
    TDataSet *DatasetDizionario() override { return this; }
    bool Inizializzata() const { return FInizializzata; }
    QString SaveNome() const { return FSaveNome; }

protected:
    void InternalOpen() override;
    void CreateFields() override;

private:
    struct TVoceDizionario {
        std::shared_ptr<TXTabellaDef> Tabella;
        QString Colonna;
    };
    // Replaces the statement without closing, keeping the values of the parameters that remain.
    void SostituisciSQL(const QStringList &righe);
    void AggiornaTestoComando();
    void CostruisciDizionario();
    void ApplicaEtichette();
    int ContaDalServer();

    QHash<QString, TVoceDizionario> FListaCampi;  // upper-case field name
    bool FInizializzata = false;
    QString FSaveNome;
    int FXRecordCount = -1;
    QStringList FSQL;
    QStringList FXSQL;
};

// A dataset over a stored procedure of the company database: opening reads its result set,
// ExecProc runs it for its output parameters. On SQLite the procedure is the C++ function
// registered under its name (procedure_sqlite.h).
class TXStoredProc : public TXDataSet {
public:
    explicit TXStoredProc(QObject *owner = nullptr);
    ~TXStoredProc() override;

    QString StoredProcName() const { return CommandText(); }
    void SetStoredProcName(const QString &nome);
    // Accepts the name with or without its "@" (on Oracle also without its "v_"); null when absent.
    TParam *ParamByName(const QString &nome);
    int ExecProc();

    // The call as the server receives it (ODBC call escape): "{call sp(?, ?)}", with "? = " for
    // a result parameter; the parameters are bound in their declared order, the result first.
    static QString TestoChiamata(const QString &nome, const TParams &params);

protected:
    TXProvider *ProviderLettura() override;

private:
    class TProviderProcedura;
    struct TRisultato {
        TFieldDefs Colonne;
        QList<QVector<QVariant>> Righe;
        int RowsAffected = 0;
    };
    TXDatabase *Connessione();
    // Runs the procedure; the result set is filled only when asked for.
    void EseguiProcedura(TRisultato &risultato, bool leggiRighe);

    std::unique_ptr<TProviderProcedura> FProviderProcedura;
};
