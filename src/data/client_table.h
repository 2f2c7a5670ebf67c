#pragma once
// The editable dataset over an SQL command (TXClientDataSet) and the record-at-a-time table that
// reads one row by key and writes each post and delete with its own statement (TXClientTable).

#include "base/string_list.h"
#include "data/dataset_dizionario.h"
#include "data/tipi_database.h"
#include "data/xdataset.h"

#include <memory>
#include <vector>

// The provider's options these datasets honour: refused operations abort silently.
enum TProviderOption { poFetchBlobsOnDemand = 1, poDisableInserts = 2, poDisableEdits = 4, poDisableDeletes = 8 };
Q_DECLARE_FLAGS(TProviderOptions, TProviderOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TProviderOptions)

class TXClientDataSet : public TXDataSet, public TXDatasetDizionario {
public:
    explicit TXClientDataSet(QObject *owner = nullptr);
    ~TXClientDataSet() override;

    // The command as given; the reader gets it on one line (line breaks become blanks).
    QString CommandText() const { return FCommandText; }
    void SetCommandText(const QString &sql);
    const QStringList &XSQL() const { return FXSQL; }
    void SetXSQL(const QStringList &righe) { FXSQL = righe; }
    void PulisciParametri() { FParametri.Clear(); }
    // The value of the placeholder {Parametro} of the template; an empty value removes it.
    void ImpostaParametro(const QString &Parametro, const QString &Valore);
    void ImpostaSQL(const QString &Where, const QString &OrderBy);

    // The connection read from (never looked up by name at opening).
    TXDatabase *DBConnection() const { return Database(); }
    void SetDBConnection(TXDatabase *db);

    TProviderOptions Options;
    bool UsaDizionario = true;
    bool ConfermaSalvataggio = false;
    bool CanDelete = true;
    bool AreaUtente() const { return FAreaUtente; }
    QString CampiAreaUT() const { return FCampiAreaUT; }
    // The first table of the command: the table of the counters.
    QString NomeTabella() const { return FNomeTabella; }

    int GetContatore();
    // Reads the command again with the parameters' present values and leaves the dataset as a
    // closing and an opening would, but keeping its fields (and what was set on them), indexes and
    // kept statements: a dataset read afresh for every document of a series. Opened when closed;
    // closed and opened when something would tell the difference (events on the opening or the
    // closing, a master, a record being edited, a class that adds to the opening, the changes not
    // logged, the columns read not those its fields were made from).
    void Riapri();

    // --- dictionary
    void CaricaDizionario() override { CaricaDizionarioCampi(false); }
    const TXTabellaDef *DefinizioneCampo(const QString &campo, QString &nomeInDefinizione) override;
    bool HaDefinizione() override { return false; }
    TDataSet *DatasetDizionario() override { return this; }

    void NormalizzaValore(TField *campo, QVariant &valore) override;
    void DataEvent(TDataEvent evento, qintptr info = 0) override;

protected:
    void InserisciRecord(const QVariantList &valori, bool append) override;
    virtual void ProteggiCampi(bool ricorda);
    virtual void RipristinaCampi();
    virtual void CaricaDizionarioCampi(bool conCampi);

    void InternalOpen() override;
    void InternalClose() override;
    void InternalEdit() override;
    void InternalInsert(bool append) override;
    void InternalPost() override;
    void InternalDelete() override;
    void DoBeforeOpen() override;
    void DoBeforeInsert() override;
    void CreateFields() override;
    TXProvider *ProviderLettura() override;

    // The checks of a post: the save confirmation (a refusal aborts silently), then the
    // dictionary's required fields.
    void ControllaSalvataggio();
    // The refusals of a delete: the provider's option (silent), then CanDelete (with a message).
    void ControllaEliminazione();

    struct TVoceCampo {
        QString Nome;  // the field's name
        std::shared_ptr<TXTabellaDef> Tabella;
        QString Colonna;  // the column's name in the definition
    };
    const TVoceCampo *TrovaVoce(const QString &campo) const;
    // The dictionary's entry of a field by its number and name, kept by number while the entries
    // stay those of ListaCampi: every record added and every value written looks it up.
    struct TRigoCampo {
        QString Nome;  // the field's name the entry was looked up by
        const TXTabellaDef *Tabella = nullptr;
        QString Colonna;  // its name in the definition
        const TXRigoTabDef *Rigo = nullptr;
    };
    TRigoCampo VoceDizionario(int no, const QString &campo);
    // ListaCampi has changed: what was kept of its entries is worked out again.
    void SvuotaRighiCampi()
    {
        FRighiCampi.clear();
        FRichiesteNote = false;
    }

    QList<TVoceCampo> ListaCampi;
    TStringList TempDEF;
    QString FNomeTabella;
    QStringList CampiRO;
    bool Inizializzata = false;
    QString SaveCommand;
    bool FAreaUtente = false;
    QString FCampiAreaUT;
    TUsoMaiuscole FDBUsaMaiuscole = umNessuno;

private:
    // What an opening takes from the dictionary for the fields made: labels, limits, protection.
    void AdottaDizionario();
    // The rows Riapri read when their columns did not suit the fields: the opening that makes the
    // fields again takes them instead of running the command a second time.
    class TRighePronte;
    std::unique_ptr<TRighePronte> FRighePronte;

    std::shared_ptr<TXTabellaDef> DefinizioneTabella(const QString &tabella);
    bool RisolviColonna(const QString &campo, const QString &origine, QString &tabella, QString &colonna);

    std::vector<TRigoCampo> FRighiCampi;  // by field number
    std::vector<int> FVociRichieste;      // the entries of ListaCampi whose column is required
    bool FRichiesteNote = false;

    QStringList FXSQL;
    QString FCommandText;
    TStringList FParametri;
};

class TXClientTable : public TXClientDataSet {
public:
    explicit TXClientTable(QObject *owner = nullptr);
    ~TXClientTable() override;

    QString XTableName() const { return FXTableName; }
    void SetXTableName(const QString &nome);
    QString XWhereVuoto() const { return FXWhereVuoto; }
    void SetXWhereVuoto(const QString &w) { FXWhereVuoto = w; }

    // Reads the one row whose key fields (";"-separated) hold the values (one value, or a list
    // with one per field); false when there is none or it differs from the values given.
    bool Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni) override;
    QVariant Lookup(const QString &campi, const QVariant &valori, const QString &risultato) override;
    // An open table browsing reads the rows of its empty condition again, as a closing and an
    // opening would, keeping its fields and prepared statements; false (nothing done) when it must
    // be closed and opened instead (another server, events on its opening or closing, a master, no
    // empty condition, columns changed under it).
    bool RiapriVuota();

    // "WHERE ..." identifying the current row in the database; empty when no row is identified.
    QString XUltimoLocateWHERE() const { return UltimoWhere(); }
    const QStringList &XCampiChiave() const { return FXCampiChiave; }
    // The lines of the last statement written to the database (on the embedded company an INSERT
    // went bound, and its lines are the text the other servers get).
    const QStringList &UltimaIstruzione() const;

    // --- the texts sent to the servers
    // The SELECT of a Locate (the structure must be known: the table was opened once).
    QStringList IstruzioneLocate(const QString &campi, const QVariant &valori, TTipoDataBase tipo) const;
    // The INSERT (insert state) or UPDATE (edit state; empty when nothing changed) of the record.
    QStringList IstruzioneScrittura(TTipoDataBase tipo) const;
    QStringList IstruzioneEliminazione() const;
    // The condition that finds a column's value; empty for a type that has none.
    static QString CondizioneChiave(const QString &nome, TFieldType tipoCampo, const QVariant &valore,
                                    TTipoDataBase tipo);
    // A field's value as the statements write it.
    static QString ValoreSQL(const TField *campo, TTipoDataBase tipo);
    // A date with its time of day; a date at midnight is the connection's own date literal.
    static QString LiteraleData(TDateTime data, TTipoDataBase tipo);
    static QString LiteraleTesto(const QString &testo, TTipoDataBase tipo);
    // A number in SQL form (decimal point); texts in either decimal notation are accepted.
    static QString NumeroSQL(const QVariant &valore, const QString &campo);
    // The key columns of a table from the SQL Server catalog, in key order.
    static QStringList SQLColonneChiave(const QString &tabella);

    // --- dictionary
    bool HaDefinizione() override { return FTabellaDef != nullptr; }

protected:
    void ProteggiCampi(bool) override {}
    void RipristinaCampi() override;
    void CaricaDizionarioCampi(bool conCampi) override;

    void InternalOpen() override;
    void InternalFirst() override;
    void InternalLast() override;
    int InternalMoveBy(int n) override;
    void InternalRefresh() override {}
    void InternalClose() override;
    void InternalPost() override;
    void InternalDelete() override;
    void DoBeforeOpen() override;
    void DoBeforePost() override;
    void DoBeforeDelete() override;

private:
    bool LocateInterno(const QString &campi, const QVariant &valori, TLocateOptions opzioni, bool eventi);
    // The Locate of a key of the table (its primary key or a unique index) on the embedded company,
    // with the table open and browsing: one statement prepared once reads the row into the open
    // table, its fields kept.
    // False when the Locate must go the general way (another server, other fields, a key value
    // only the statement's text can say, a table whose columns changed); righe is what it read.
    bool LocatePerChiave(const QVariantList &cercati, int &righe);
    void ApriStruttura();
    TTipoDataBase TipoServer() const;
    TFieldType TipoColonna(const QString &nome, QString &nomeColonna) const;
    QStringList Condizioni(const QStringList &campi, const QVariantList &valori, TTipoDataBase tipo) const;
    void ControllaNavigazione(const char *metodo) const;
    // Runs a statement that must touch exactly one row (errore and azione make the message otherwise).
    void EseguiIstruzione(const QStringList &righe, const QString &errore, const QString &azione);
    void IdentificaRigaScritta();
    QStringList LeggiColonneChiave();
    // The data fields an INSERT writes, with their column list kept between rows.
    const QVector<const TField *> &CampiInsert() const;
    // The INSERT of the record being inserted, bound on the embedded company; false when the
    // statement cannot go that way (another server, no handle), and the text goes instead.
    bool InserisciLegato();
    // The UPDATE of the record being edited, bound on the embedded company to a statement kept
    // for the same columns: Testo when only the text can say it (another server, a row not
    // identified by its key's values, a value without a bound twin).
    enum class TEsitoAggiornamento { Testo, NienteDaScrivere, Scritto };
    TEsitoAggiornamento AggiornaLegato();
    // The last written row's condition, worked out when first asked for: most rows written are
    // never edited or deleted again through the table.
    const QString &UltimoWhere() const;
    void ImpostaUltimoWhere(const QString &where);

    // What every written row asks again, kept with what it was worked out from: the key fields'
    // columns and types over the definitions' names, the column list of an INSERT over its fields.
    struct TColonnaChiave {
        QString Colonna;
        TFieldType Tipo = ftUnknown;
    };
    struct TMemoScrittura {
        QStringList CampiChiave, NomiDefs;
        QVector<TColonnaChiave> Chiave;
        QString Tabella;
        QVector<const TField *> CampiInsert;
        QStringList NomiInsert;
        QString ColonneInsert;  // "( A, B, ... )"
    };
    const QVector<TColonnaChiave> &ColonneChiave(const QStringList &campi) const;
    mutable TMemoScrittura FMemo;

    // The key of the row last located by its key or written: its condition is written when first
    // asked for, and a bound UPDATE binds its values.
    struct TChiaveScritta {
        QVector<TColonnaChiave> Colonne;
        QVariantList Valori;
        TTipoDataBase Tipo = tdbSconosciuto;
        bool Scritta = false;  // FXUltimoLocateWHERE holds its condition
    };
    static QString TestoChiave(const TChiaveScritta &k);
    mutable std::unique_ptr<TChiaveScritta> FChiaveScritta;
    // The prepared INSERT and the values of the last row bound to it (its texts stay there while
    // the statement points at them).
    struct TInsertLegato;
    std::unique_ptr<TInsertLegato> FInsertLegato;
    // The prepared UPDATE of the last set of columns, and the values of the row it wrote last.
    struct TUpdateLegato;
    std::unique_ptr<TUpdateLegato> FUpdateLegato;
    // The prepared SELECT of the keyed Locate.
    struct TLetturaChiave;
    std::unique_ptr<TLetturaChiave> FLetturaChiave;
    // The prepared SELECT of the empty condition, for RiapriVuota.
    std::unique_ptr<TLetturaChiave> FLetturaVuota;

    QString FXTableName;
    QString FXWhereVuoto;
    bool FXInternalOpen = false;
    QStringList FXCampiChiave;
    mutable QString FXUltimoLocateWHERE;
    mutable QStringList FUltimaIstruzione;
    std::shared_ptr<TXTabellaDef> FTabellaDef;
    QString FDizionarioPer;
};
