#pragma once
// Saved selection parameters: each user saves the values of a parameter form under a name and
// recalls them later. The sets are rows of "ParametriEsecuzione" keyed by form, user and a
// progressive number above 0 (number -1 is the form's window layout).
//
// Here the manager (which forms can save, how many sets they have, the list), the text of a set
// and its application, and the save dialog's work without its widgets.

#include "base/string_list.h"
#include "ui/forms/factory.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;
class TXSQLDataSet;
class TXTable;

// One saved set.
struct TXLoadSaveParam {
    QString FName;     // NomeSelezione
    int FProgressivo = 0;
    QString FValues;   // Parametri
};
using TXLoadSaveParamList = std::vector<std::unique_ptr<TXLoadSaveParam>>;

// What a parameter form lends to saving and recalling: its main dataset and, when it reads and
// writes its parameters itself, its two events. Filled by the base data form's accessor below.
struct TXFormParametri {
    QObject *Form = nullptr;
    TDataSet *DataSet = nullptr;
    std::function<void(TStringList &valori)> OnSaveCurrentParams;
    std::function<void(TStringList &valori)> OnLoadSavedParams;
};
// Set by the base data form: fills `p` and answers true for a form whose main dataset is a memory
// table of parameters.
extern std::function<bool(QObject *form, TXFormParametri &p)> ProcFormParametri;

class TXLoadSaveParamsManager : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXLoadSaveParamsManager(QObject *owner = nullptr);
    ~TXLoadSaveParamsManager() override;

    virtual int ContaParametriSalvati(const QString &programma);
    virtual void Initialize(TXDatabase *database);
    virtual bool IsValidFormType(QObject *form);
    virtual QString GetFormName(QObject *form);
    virtual void RemoveInfo(const QString &formName);
    virtual bool ConsentiSalvataggio(QObject *form);
    virtual bool EsistonoParametriSalvati(QObject *form);
    virtual void GetElencoParametriSalvati(QObject *form, TXLoadSaveParamList &lista);

    TXDatabase *DataBase() const;

    static const QString SQLConta;
    static const QString SQLElenco;

private:
    QPointer<TXDatabase> FDataBase;
    std::unique_ptr<TXSQLDataSet> FCheckDataSet;
    std::unique_ptr<TXSQLDataSet> FListDataSet;
    QHash<QString, int> FCheckedForSavedParams;
};

// The manager of the class registered in its place, else the class itself.
std::unique_ptr<TXLoadSaveParamsManager> CreaLoadSaveParamsManager();

// Line breaks inside a value travel as the characters 1 (carriage return) and 2 (line feed), so
// that a value stays on its line of the set; a value that holds either character itself is
// refused with EXError, as it would come back with line breaks in their place.
QString CodificaValoreParametro(const QString &valore);
QString DecodificaValoreParametro(const QString &valore);

// The lines name=value of the dataset's data fields that hold a value; dated fields of a memory
// table with a dictionary default are left to their default. A value with the characters 1 or 2
// raises EXError naming its field.
void LeggiParametriCorrenti(TDataSet *ds, TStringList &valori);
// Sets, as text, each data field named in the list; the others keep their value, and a value that
// does not convert leaves its field as it was.
void ApplicaParametri(TDataSet *ds, const TStringList &valori);

// The save dialog's work: the user's sets of one form in "ParametriEsecuzione" of the company
// ("GlobalDatabase"), a new set or the replacement of the selected one.
class TXSalvataggioParametri {
public:
    TXSalvataggioParametri();
    ~TXSalvataggioParametri();

    // Opens the user's sets of the form and finds the highest number.
    void InitDlg(const QString &formName, TDataSet *dataSet);
    TXTable &Tabella() { return *FTabella; }
    int MaxProgressivo() const { return FMaxProgressivo; }

    // Writes the set: false (nothing written) for a new set with a blank name or a replacement
    // without a selected set. A failure cancels the pending row and raises.
    bool Salva(bool nuovo, const QString &nome, const TXFormParametri &form);

private:
    std::unique_ptr<TXTable> FTabella;
    QString FFormName;
    TDataSet *FDataSet = nullptr;
    int FMaxProgressivo = 0;
    bool FScrittura = false;
};
