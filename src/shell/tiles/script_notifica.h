#pragma once
// The notification script of a dashboard tile: typed parameters and values, the SELECT with its
// "{name}" markers, the title and hint templates, the optional detail SELECT; its JSON reader and
// writer, the built-in functions of the variables and the binding to a dataset's parameters.
// Plain C++: the runner evaluates scripts on a background thread too.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QObject;
class TDataSet;
class TParams;
class TXQuery;

enum TNScriptVarType { svtUndefined, svtInteger, svtFloat, svtDate, svtText };

// The day the scripts' date functions count from; tests fix one (an invalid date gives back the
// clock's). Safe to read from any thread.
QDate OggiScript();
void ImpostaOggiScript(const QDate &giorno);

class TNScriptVar {
public:
    TNScriptVar() = default;
    // Names are stored as given, unchecked.
    TNScriptVar(const QString &nome, const QString &valore, const QString &nomeTipo);
    TNScriptVar(const QString &nome, const QString &valore, TNScriptVarType tipo);

    QString Name() const { return FName; }
    // Empty, or letters and digits only; else "Nome variabile non valido!".
    void SetName(const QString &nome);
    TNScriptVarType VarType() const { return FVarType; }
    void SetVarType(TNScriptVarType tipo) { FVarType = tipo; }
    QString Value() const { return FValue; }
    void SetValue(const QString &valore) { FValue = valore; }
    QString VarTypeName() const { return GetVarTypeNameByType(FVarType); }

    // Evaluated at each call; each is allowed for its own type only.
    int AsInteger() const;
    QString AsString() const;
    TDateTime AsDateTime() const;
    QString FormattedValue() const;

    static bool IsValidName(const QString &nome);
    static QString GetVarTypeNameByType(TNScriptVarType tipo);
    // Without regard to case; an unknown name is svtUndefined.
    static TNScriptVarType GetVarTypeByTypeName(const QString &nome);
    static void GetFunctionListByVarType(TNScriptVarType tipo, QStringList &lista);
    static bool IsValidValueForType(const QString &testo, TNScriptVarType tipo);
    // A text as a function name and a whole number "NAME(+/-N)"; false for an invalid expression.
    static bool ParseExpression(const QString &testo, QString &nome, int &n);

private:
    QString FName;
    TNScriptVarType FVarType = svtUndefined;
    QString FValue;
};

// The variables of a script, in script order, owned.
class TNScriptVars {
public:
    int Count() const { return int(FItems.size()); }
    TNScriptVar &operator[](int i) { return *FItems[i]; }
    const TNScriptVar &operator[](int i) const { return *FItems[i]; }
    TNScriptVar &Add(std::unique_ptr<TNScriptVar> v);
    // The first of that name, without regard to case; null when none.
    TNScriptVar *GetVarByName(const QString &nome) const;
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TNScriptVar>> FItems;
};

class TNotificationScript {
public:
    TNotificationScript() = default;
    TNotificationScript(const QString &id, const QString &json);
    TNotificationScript(const QString &id, QObject *tile, const QString &json);

    QString FScriptID;
    TNScriptVars FParams;
    TNScriptVars FValues;
    QString FSelectText;
    bool FNoCache = false;
    QString FDetailSelectText;
    QString FTitle;
    TNScriptVar FValue;
    QString FMessage;
    QString FSceltaMenu;
    QObject *FTileObject = nullptr;  // not owned

    // Reads the script's JSON; a text that is not a script raises "Script JSon non valido: ...".
    void LoadFromJSON(const QString &json);
    // Compact JSON with the keys in the reader's order; "DetailSQL" always written.
    QString AsJSON() const;
    // The text of the value named by "Valore".
    QString ActualValue() const;

    // A statement with each parameter's marker "{name}" turned into ":name".
    QString SQLConParametri(const QString &testo) const;
    // A template with each variable's "{name}" replaced by its formatted value; every variable is
    // evaluated, whether the template names it or not.
    static QString Espandi(const QString &modello, const TNScriptVars &variabili);

    // Binds the script's parameters to the statement's parameters of the same names.
    static void SetParamValues(TParams &parametri, const TNotificationScript &script);
    // The same on a dataset: a plain SQL dataset or one of the client datasets; others get nothing.
    static void SetParamValues(TDataSet *dataset, const TNotificationScript &script);
    // Sets the query up for the detail SELECT with the parameters bound; the caller opens it.
    void InitDetailQuery(TXQuery &query) const;
};
