#pragma once
// The functions the report templates' expressions may call, the objects they may read, and the
// suite's own functions among them (category "Zentrova"): the user and company, the
// configuration, the fixed texts, one value of the company database, the number formats.

#include "data/formati.h"
#include "reports/engine/espressioni.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <memory>

class TDataSet;
class TXDatabase;
class TXSQLDataSet;

// --- functions

// The arguments of a call by position; the function appends its result after them. Held inline:
// a report calls its functions for every record.
using TRBParametri = QVarLengthArray<QVariant, 6>;

// A function of the expressions.
class TRBSystemFunction
{
  public:
    virtual ~TRBSystemFunction() = default;
    virtual QString Nome() const = 0;
    virtual QString Categoria() const = 0;
    // The declaration the template designer shows.
    virtual QString Firma() const = 0;
    virtual int NumeroParametri() const = 0;
    virtual void Esegui(TRBParametri &parametri) const = 0;
    // The same arguments give the same result while a print runs (no data read, nothing changed):
    // a call with constant arguments is then worked out once, when the expression is parsed.
    virtual bool Costante() const { return false; }
};

// The suite's functions.
class TRBFunction : public TRBSystemFunction
{
  public:
    QString Categoria() const override { return QStringLiteral("Zentrova"); }
};

// Functions by name (any case) and by category, from start-up to the end of the program.
class TRBRegistroFunzioni
{
  public:
    // A function of the same name is replaced.
    void Registra(std::shared_ptr<const TRBSystemFunction> funzione);
    void Rimuovi(const QString &nome);
    std::shared_ptr<const TRBSystemFunction> Trova(const QString &nome) const;
    QStringList Categorie() const;
    // The category's functions in the order they were registered.
    QList<std::shared_ptr<const TRBSystemFunction>> Funzioni(const QString &categoria) const;

  private:
    QList<std::shared_ptr<const TRBSystemFunction>> FFunzioni;
};
TRBRegistroFunzioni &RegistroFunzioniReport();

// --- objects

// An object an expression may hold (gUtente's), read through its class's properties.
class TRBOggetto
{
  public:
    virtual ~TRBOggetto() = default;
    virtual QString NomeClasse() const = 0;
};
Q_DECLARE_METATYPE(TRBOggetto *)

// The script-visible side of a class: its read-only properties.
class TRBClasse
{
  public:
    virtual ~TRBClasse() = default;
    virtual QString NomeClasse() const = 0;
    virtual QStringList Proprieta() const = 0;
    // False for a name that is not one of the class's properties.
    virtual bool LeggiProprieta(const TRBOggetto &oggetto, const QString &nome, QVariant &valore) const = 0;
};

class TRBRegistroClassi
{
  public:
    void Registra(std::shared_ptr<const TRBClasse> classe);
    void Rimuovi(const QString &nomeClasse);
    std::shared_ptr<const TRBClasse> Trova(const QString &nomeClasse) const;

  private:
    QList<std::shared_ptr<const TRBClasse>> FClassi;
};
TRBRegistroClassi &RegistroClassiReport();

// The logged user and company; one for the process, made at the first gUtente.
class TGUtente : public TRBOggetto
{
  public:
    QString NomeClasse() const override { return QStringLiteral("TGUtente"); }
    static TGUtente &Istanza();
};

// TGUtente's ten properties, read from the current user record at every reading.
class TRBGUtenteClass : public TRBClasse
{
  public:
    QString NomeClasse() const override { return QStringLiteral("TGUtente"); }
    QStringList Proprieta() const override;
    bool LeggiProprieta(const TRBOggetto &oggetto, const QString &nome, QVariant &valore) const override;
};

// Registers every function and class of the expressions; called once at start-up (again: no
// change). The matching removal is for the end of the program and the tests.
void RegistraFunzioniReport();
void RimuoviFunzioniReport();

// --- the suite's functions, callable directly

// The display format of a number kind named "fnIntero" ... "fnQuantitaDB" (any case); any other
// name is fnNessuno's.
TFormatoNumero FormatoNumeroDaNome(const QString &nome);
QString FormatoNumero(const QString &formato);
QString LeggiConfigVar(const QString &modulo, const QString &configurazione, const QString &variabile);
QString LeggiVoceFissa(int voce, int lingua);
QString DbLookup(const QString &tableName, const QString &resultFieldName, const QString &whereCondition);

// --- the company's connections

// The main ("GlobalDataBase") and work ("LocalDatabase") connections, found by name among the
// session's. Each is kept once found, but only while it lives and keeps its name: after a change
// of company the one kept may be gone or renamed, and it is looked up again.
class TRBSqlConnections
{
  public:
    TXDatabase *Main();
    TXDatabase *Temp();
    static TRBSqlConnections &Istanza();

  private:
    static TXDatabase *Cerca(QPointer<TXDatabase> &tenuta, const QString &nome);
    QPointer<TXDatabase> FMain;
    QPointer<TXDatabase> FTemp;
};

// --- one-value readers

class TBaseClass
{
  public:
    virtual ~TBaseClass();
    virtual QString SQL() const = 0;
    virtual std::unique_ptr<TXSQLDataSet> CreaDataset(TXDatabase *db) const;
    // The first field of the first row as text, empty with no row. Without the main connection:
    // ERBException.
    virtual QString GetValue() const;
};

class TConfigVar : public TBaseClass
{
  public:
    QString Modulo, Configurazione, Variabile;
    QString SQL() const override;
    // The named line of the options, trimmed, with the forced values over them.
    QString GetValue() const override;
};

class TVoceFissa : public TBaseClass
{
  public:
    int IdVoce = 0;
    int IdLingua = 0;
    QString SQL() const override;
};

class TLookupValue : public TBaseClass
{
  public:
    QString TableName, ResultFieldName, WhereCondition;
    QString SQL() const override;
};

// --- what the DB text with the suite's formats (XDBText) asks of the dictionary

// The kind the field's dictionary number kind stands for; a field without one keeps `attuale`.
TFormatoNumero FormatoXDBText(TDataSet *ds, const QString &campo, TFormatoNumero attuale);
// The description of the first item "value=description" of a coded-values list (items separated
// by the character with code 1) whose value is the text exactly; the text unchanged otherwise.
QString DescrizioneValoreCodificato(const QString &lista, const QString &testo);
// The text of the field through its dictionary's coded values.
QString TestoXDBText(TDataSet *ds, const QString &campo, const QString &testo);
