/*
 * Turns the JSON text of a notification script into typed variables, SQL and message templates,
 * and back into JSON. Parameters hold expressions such as "OGGI(-7)" that are worked out when they
 * are asked for, so one stored script follows the current day and user. From there a parameter
 * goes two ways: SQLConParametri makes its marker a named SQL parameter that SetParamValues then
 * binds, while Espandi writes its formatted text into a template. The SQL text must therefore be
 * set on a query before the values are bound. The day used for dates is one process-wide setting
 * shared by all scripts.
 */
#include "shell/tiles/script_notifica.h"

#include "base/errori.h"
#include "base/formato.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <atomic>

namespace {
// How far a script's date function may move from today, and the same in days (the Gregorian
// calendar's 365.2425 days a year).
constexpr qint64 MassimoAnniScript = 10000;
// The multiplication comes first so the integer division loses nothing: 10000 * 3652425 / 10000 =
// 3652425 days. The intermediate product, 36,524,250,000, does not fit in 32 bits, hence the
// qint64 constants.
constexpr qint64 GiorniMassimiScript = MassimoAnniScript * 3652425 / 10000;
// Atomic because scripts may be evaluated on a background thread while another thread sets the
// day.
std::atomic<qint64> gOggiFisso{0};  // Julian day; 0 = the clock's

// These four names are both read from and compared with the script's JSON. Renaming one makes
// scripts that use the old name load as svtUndefined, without an error.
const QString TipoIntero = QStringLiteral("Intero");
const QString TipoDecimale = QStringLiteral("Decimale");
const QString TipoData = QStringLiteral("Data");
const QString TipoTesto = QStringLiteral("Testo");

// Blanks and control characters off both ends, as the platform's Trim does.
QString TaglioEstremi(const QString &s)
{
    // The two indexes close in on the text from both ends: " a " gives i = 1 and j = 2, so mid(1,
    // 1) returns "a". With blanks alone i reaches j, the second loop does not start and the result
    // is empty.
    int i = 0, j = s.size();
    while (i < j && s.at(i) <= QLatin1Char(' '))
        ++i;
    while (j > i && s.at(j - 1) <= QLatin1Char(' '))
        --j;
    return s.mid(i, j - i);
}

// Decimal digits with an optional sign, nothing else.
bool NumeroIntero(const QString &s, int &valore)
{
    // The pattern comes before toInt because toInt would also accept surrounding blanks. When the
    // pattern fails, valore is left untouched.
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    if (!re.match(s).hasMatch())
        return false;
    bool ok = false;
    // Digits alone are not enough: "3000000000" passes the pattern but exceeds an int, so ok turns
    // false and the text is refused.
    valore = s.toInt(&ok, 10);
    return ok;
}

// "yyyymmdd" of an existing date.
bool DataAAAAMMGG(const QString &s, TDateTime &valore)
{
    if (s.size() != 8)
        return false;
    int a = 0, m = 0, g = 0;
    // NumeroIntero accepts a sign, so the year is tested for one separately; otherwise "+9990101"
    // would pass as 1 January 999. IsValidDate must come before EncodeDate, to turn away days such
    // as 20230230.
    if (!NumeroIntero(s.mid(0, 4), a) || !NumeroIntero(s.mid(4, 2), m) || !NumeroIntero(s.mid(6, 2), g) ||
        s.mid(0, 4).startsWith(QLatin1Char('+')) || s.mid(0, 4).startsWith(QLatin1Char('-')) ||
        !IsValidDate(a, m, g))
        return false;
    valore = EncodeDate(a, m, g);
    return true;
}

// Callers use their iterator right after this call without a return of their own, so it must keep
// throwing.
[[noreturn]] void JsonNonValido(const QString &cosa)
{
    throw EXError(QStringLiteral("Script JSon non valido: ") + cosa);
}

// An empty text is accepted; a missing key or a value of another JSON type is not. `dove` is the
// tail of the message that says which element is meant, and is empty for keys of the root object.
QString TestoRichiesto(const QJsonObject &o, const QString &chiave, const QString &dove)
{
    const auto it = o.constFind(chiave);
    if (it == o.constEnd())
        JsonNonValido(QStringLiteral("chiave \"%1\" mancante%2").arg(chiave, dove));
    if (!it->isString())
        JsonNonValido(QStringLiteral("la chiave \"%1\"%2 non è un testo").arg(chiave, dove));
    return it->toString();
}

// A missing optional array counts as an empty one, but a key that is present with something else,
// null included, is an error either way. Each element is checked here, so callers can use
// toObject() without testing; positions in messages count from 1.
QJsonArray ElencoOggetti(const QJsonObject &o, const QString &chiave, bool obbligatorio)
{
    const auto it = o.constFind(chiave);
    if (it == o.constEnd()) {
        if (obbligatorio)
            JsonNonValido(QStringLiteral("array \"%1\" non trovato").arg(chiave));
        return {};
    }
    if (!it->isArray())
        JsonNonValido(QStringLiteral("array \"%1\" non trovato").arg(chiave));
    const QJsonArray a = it->toArray();
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!a.at(i).isObject())
            JsonNonValido(QStringLiteral("l'elemento %1 di \"%2\" non è un oggetto").arg(i + 1).arg(chiave));
    return a;
}

// A JSON string literal, escaped by Qt's writer.
QString Stringa(const QString &s)
{
    // A JSON document needs an array or object at its root, so the text is written as a
    // one-element array and the brackets are cut off: ["a"] becomes "a" with its quotes.
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

// The one definition of the marker form, {Nome}, shared by the SQL and the message templates.
QString Marcatore(const QString &nome) { return QLatin1Char('{') + nome + QLatin1Char('}'); }
}  // namespace

QDate OggiScript()
{
    const qint64 g = gOggiFisso.load();
    return g ? QDate::fromJulianDay(g) : QDate::currentDate();
}

// An invalid date gives the day back to the clock.
void ImpostaOggiScript(const QDate &giorno) { gOggiFisso.store(giorno.isValid() ? giorno.toJulianDay() : 0); }

// ---------------------------------------------------------------- TNScriptVar

TNScriptVar::TNScriptVar(const QString &nome, const QString &valore, const QString &nomeTipo)
    : FName(nome), FVarType(GetVarTypeByTypeName(nomeTipo)), FValue(valore)
{
}

TNScriptVar::TNScriptVar(const QString &nome, const QString &valore, TNScriptVarType tipo)
    : FName(nome), FVarType(tipo), FValue(valore)
{
}

// An empty name is let through here, although IsValidName refuses it; it stands for a variable
// without a name.
void TNScriptVar::SetName(const QString &nome)
{
    if (!nome.isEmpty() && !IsValidName(nome))
        throw EXError(QStringLiteral("Nome variabile non valido!"));
    FName = nome;
}

// Accepts letters of any alphabet and decimal digits, in any position: "Importo2" passes,
// "Importo_2" does not. The name has to work both inside {…} markers and after the colon of an SQL
// parameter, so widening the set affects both.
bool TNScriptVar::IsValidName(const QString &nome)
{
    if (nome.isEmpty())
        return false;
    for (const QChar c : nome)
        if (!c.isLetter() && !(c.category() == QChar::Number_DecimalDigit))
            return false;
    return true;
}

QString TNScriptVar::GetVarTypeNameByType(TNScriptVarType tipo)
{
    switch (tipo) {
    case svtInteger: return TipoIntero;
    case svtFloat: return TipoDecimale;
    case svtDate: return TipoData;
    case svtText: return TipoTesto;
    case svtUndefined: break;
    }
    return QStringLiteral("(Undefined)");
}

// Upper and lower case are alike. An unknown name gives svtUndefined rather than an error, and so
// does "(Undefined)", so that type survives being written and read back.
TNScriptVarType TNScriptVar::GetVarTypeByTypeName(const QString &nome)
{
    for (TNScriptVarType t : {svtInteger, svtFloat, svtDate, svtText})
        if (nome.compare(GetVarTypeNameByType(t), Qt::CaseInsensitive) == 0)
            return t;
    return svtUndefined;
}

// Appends to the list without clearing it. IsValidValueForType compares names with the start of
// these texts, so each must begin with the function name itself.
void TNScriptVar::GetFunctionListByVarType(TNScriptVarType tipo, QStringList &lista)
{
    switch (tipo) {
    case svtInteger: lista << QStringLiteral("UTENTE.CODICE"); break;
    case svtDate:
        lista << QStringLiteral("OGGI(+/-N)") << QStringLiteral("INIZIOMESE(+/-N)") << QStringLiteral("FINEMESE(+/-N)")
              << QStringLiteral("INIZIOANNO(+/-N)") << QStringLiteral("FINEANNO(+/-N)")
              << QStringLiteral("INIZIOSETTIMANA(+/-N)") << QStringLiteral("FINESETTIMANA(+/-N)");
        break;
    case svtText: lista << QStringLiteral("UTENTE.NOME"); break;
    default: break;
    }
}

// Splits "OGGI(-7)" into "OGGI" and -7. Text without a complete pair of brackets, or with the
// bracket as its first character, is returned whole with n = 0 and counts as success, since it may
// be a plain value. False means that the brackets hold something other than an integer, as in
// "OGGI()" or "OGGI(x)".
bool TNScriptVar::ParseExpression(const QString &testo, QString &nome, int &n)
{
    n = 0;
    nome = testo;
    const qsizetype aperta = testo.indexOf(QLatin1Char('('));
    if (aperta <= 0)
        return true;
    const qsizetype chiusa = testo.indexOf(QLatin1Char(')'), aperta + 1);
    if (chiusa < 0)
        return true;
    if (!NumeroIntero(testo.mid(aperta + 1, chiusa - aperta - 1), n)) {
        n = 0;
        return false;
    }
    // Trimming lets "OGGI (3)" name the same function as "OGGI(3)".
    nome = TaglioEstremi(testo.left(aperta));
    return true;
}

int TNScriptVar::AsInteger() const
{
    if (FVarType != svtInteger)
        throw EXError(QStringLiteral("E' possibile utilizzare getAsInteger solo per variabili di tipo \"Intero\""));
    QString nome;
    int n = 0;
    if (!ParseExpression(FValue, nome, n))
        throw EXError(QStringLiteral("Espressione non valida: %1").arg(FValue));
    if (nome.compare(QLatin1String("UTENTE.CODICE"), Qt::CaseInsensitive) == 0)
        return UtenteCorrente().Codice;
    int v = 0;
    // Text that is no integer, empty or too large for an int gives 0 without an error; bad
    // brackets have already raised above.
    return NumeroIntero(FValue, v) ? v : 0;
}

QString TNScriptVar::AsString() const
{
    if (FVarType != svtText)
        throw EXError(QStringLiteral("E' possibile utilizzare getAsString solo per variabili di tipo \"Testo\""));
    QString nome;
    int n = 0;
    if (!ParseExpression(FValue, nome, n))
        throw EXError(QStringLiteral("Espressione non valida: %1").arg(FValue));
    if (nome.compare(QLatin1String("UTENTE.NOME"), Qt::CaseInsensitive) == 0)
        return UtenteCorrente().Nome;
    // Returns the stored text and not `nome`, which may have lost its end: "Acconto (2)" parses as
    // "Acconto" and 2, but the value is the whole text.
    return FValue;
}

TDateTime TNScriptVar::AsDateTime() const
{
    if (FVarType != svtDate)
        throw EXError(QStringLiteral("E' possibile utilizzare AsDateTime solo per variabili di tipo \"Data\""));
    QString nome;
    int n = 0;
    if (!ParseExpression(FValue, nome, n))
        throw EXError(QStringLiteral("Espressione non valida: %1").arg(FValue));
    // The day is read once, so the month and week starts below agree even if midnight passes
    // meanwhile.
    const QDate oggi = OggiScript();
    const QDate inizioMese(oggi.year(), oggi.month(), 1);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday moves back 2 days, a Sunday 6,
    // so Sunday closes the week.
    const QDate lunedi = oggi.addDays(1 - oggi.dayOfWeek());
    auto e = [&](const char *f) { return nome.compare(QLatin1String(f), Qt::CaseInsensitive) == 0; };
    // Each function moves by its own unit; none may go further than ten thousand years, which also
    // keeps the arithmetic below far from an int's end.
    const struct {
        const char *Nome;
        // Counted in the function's own unit: days, months, years or weeks. For weeks 3652425 / 7
        // = 521775, for months 10000 * 12 = 120000.
        qint64 Massimo;
    } funzioni[] = {{"OGGI", GiorniMassimiScript},          {"INIZIOMESE", MassimoAnniScript * 12},
                    {"FINEMESE", MassimoAnniScript * 12},       {"INIZIOANNO", MassimoAnniScript},
                    {"FINEANNO", MassimoAnniScript},            {"INIZIOSETTIMANA", GiorniMassimiScript / 7},
                    {"FINESETTIMANA", GiorniMassimiScript / 7}};
    // Tells a function whose date came out invalid from text that names no function; only the
    // latter may go on to be read as a date.
    bool funzione = false;
    for (const auto &f : funzioni)
        if (e(f.Nome)) {
            funzione = true;
            if (n < -f.Massimo || n > f.Massimo)
                throw EXError(
                    QStringLiteral("Espressione non valida: %1 (lo spostamento supera i 10.000 anni)").arg(FValue));
        }
    // Stays invalid if no function matches. Months are added to the first of the month, so a short
    // month cannot shift the day. FINEMESE takes the first of the following month less one day: in
    // February 2024, n = 0 goes to 1 March and back to 29 February.
    QDate r;
    if (e("OGGI"))
        r = oggi.addDays(n);
    else if (e("INIZIOMESE"))
        r = inizioMese.addMonths(n);
    else if (e("FINEMESE"))
        r = inizioMese.addMonths(n + 1).addDays(-1);
    else if (e("INIZIOANNO"))
        r = QDate(oggi.year() + n, 1, 1);
    else if (e("FINEANNO"))
        r = QDate(oggi.year() + n, 12, 31);
    else if (e("INIZIOSETTIMANA"))
        r = lunedi.addDays(7LL * n);
    else if (e("FINESETTIMANA"))
        r = lunedi.addDays(6 + 7LL * n);
    // The calendar has no year 0: a function that lands there names the expression, never takes
    // the text for a date.
    if (funzione && !r.isValid())
        throw EXError(QStringLiteral("Espressione non valida: %1").arg(FValue));
    if (r.isValid())
        return DataDaQDate(r);
    TDateTime d = 0;
    // The length alone picks the reader: eight characters must be yyyymmdd, such as "20240131",
    // and any other length goes to TryStrToDate.
    const bool letta = FValue.size() == 8 ? DataAAAAMMGG(FValue, d) : TryStrToDate(FValue, d);
    if (!letta)
        throw EConvertError(QStringLiteral("Impossibile convertire in data il valore \"%1\"").arg(FValue));
    return d;
}

// The text that Espandi puts into templates. Dates and functions are evaluated, a decimal keeps
// its stored spelling, and an undefined type gives an empty text. Errors of the As… methods pass
// through.
QString TNScriptVar::FormattedValue() const
{
    switch (FVarType) {
    case svtInteger: return QString::number(AsInteger());
    case svtFloat: return FValue;
    case svtDate: return DateToStr(AsDateTime());
    case svtText: return AsString();
    case svtUndefined: break;
    }
    return QString();
}

bool TNScriptVar::IsValidValueForType(const QString &testo, TNScriptVarType tipo)
{
    QString nome;
    int n = 0;
    if (!ParseExpression(testo, nome, n))
        return false;
    // The listed texts carry "(+/-N)" after the name, so the parsed name is compared with their
    // beginning: "OGGI(3)" yields "OGGI", which starts "OGGI(+/-N)".
    QStringList funzioni;
    GetFunctionListByVarType(tipo, funzioni);
    for (const QString &f : funzioni)
        if (f.startsWith(nome, Qt::CaseSensitive))
            return true;
    switch (tipo) {
    case svtInteger: {
        int v = 0;
        return NumeroIntero(testo, v);
    }
    case svtFloat: {
        double v = 0;
        return TryStrToFloat(testo, v);
    }
    // Narrower than AsDateTime: a literal date is accepted here only as yyyymmdd, not in the form
    // TryStrToDate reads.
    case svtDate: {
        TDateTime d = 0;
        return DataAAAAMMGG(testo, d);
    }
    case svtText: return true;
    case svtUndefined: break;
    }
    return false;
}

// ---------------------------------------------------------------- TNScriptVars

TNScriptVar &TNScriptVars::Add(std::unique_ptr<TNScriptVar> v)
{
    // Takes ownership. The reference points to the variable itself, not to its slot, so later
    // additions do not invalidate it. Duplicate names are not refused.
    FItems.push_back(std::move(v));
    return *FItems.back();
}

// Ignores case; with duplicate names the first one added wins. The pointer stays owned by the list
// and is null when nothing matches.
TNScriptVar *TNScriptVars::GetVarByName(const QString &nome) const
{
    for (const auto &v : FItems)
        if (v->Name().compare(nome, Qt::CaseInsensitive) == 0)
            return v.get();
    return nullptr;
}

// ---------------------------------------------------------------- TNotificationScript

TNotificationScript::TNotificationScript(const QString &id, const QString &json) : FScriptID(id)
{
    LoadFromJSON(json);
}

TNotificationScript::TNotificationScript(const QString &id, QObject *tile, const QString &json) : FScriptID(id)
{
    LoadFromJSON(json);
    FTileObject = tile;
}

void TNotificationScript::LoadFromJSON(const QString &json)
{
    QJsonParseError errore{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &errore);
    if (errore.error != QJsonParseError::NoError || !doc.isObject())
        JsonNonValido(json);
    const QJsonObject o = doc.object();
    // Cleared only after the text has parsed as an object, so unreadable JSON leaves an already
    // loaded script as it was.
    FParams.Clear();
    FValues.Clear();
    const QJsonArray params = ElencoOggetti(o, QStringLiteral("Params"), false);
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QJsonObject p = params.at(i).toObject();
        const QString dove = QStringLiteral(" nell'elemento %1 di \"Params\"").arg(i + 1);
        const QString nome = TestoRichiesto(p, QStringLiteral("ParamName"), dove);
        const QString tipo = TestoRichiesto(p, QStringLiteral("ParamType"), dove);
        const QString valore = TestoRichiesto(p, QStringLiteral("ParamValue"), dove);
        FParams.Add(std::make_unique<TNScriptVar>(nome, valore, tipo));
    }
    const QJsonArray valori = ElencoOggetti(o, QStringLiteral("Values"), true);
    for (qsizetype i = 0; i < valori.size(); ++i) {
        const QJsonObject v = valori.at(i).toObject();
        const QString dove = QStringLiteral(" nell'elemento %1 di \"Values\"").arg(i + 1);
        const QString nome = TestoRichiesto(v, QStringLiteral("ValueName"), dove);
        const QString tipo = TestoRichiesto(v, QStringLiteral("ValueType"), dove);
        // The JSON declares just the name and type of a result value, so its content starts empty.
        FValues.Add(std::make_unique<TNScriptVar>(nome, QString(), tipo));
    }
    FSelectText = TestoRichiesto(o, QStringLiteral("SQL"), QString());
    FTitle = TestoRichiesto(o, QStringLiteral("Titolo"), QString());
    const QString valore = TestoRichiesto(o, QStringLiteral("Valore"), QString());
    // "Valore" must name one of the declared values, so an empty "Values" array always ends in
    // this error.
    const TNScriptVar *trovato = FValues.GetVarByName(valore);
    if (!trovato)
        throw EXError(QStringLiteral("Nome variabile %1 non valida in elemento %2").arg(valore, QStringLiteral("Valore")));
    // Only name and type are copied, with the spelling used in "Values"; ActualValue looks the
    // content up by this name. SetName applies IsValidName, so a name chosen here must pass it.
    FValue.SetName(trovato->Name());
    FValue.SetVarType(trovato->VarType());
    FMessage = TestoRichiesto(o, QStringLiteral("Hint"), QString());
    FDetailSelectText = o.contains(QStringLiteral("DetailSQL")) ? TestoRichiesto(o, QStringLiteral("DetailSQL"), QString())
                                                                 : QString();
    // Reset first, so that reloading with JSON that lacks the key does not keep the earlier
    // setting. The text "true" is refused; the value must be a JSON boolean.
    FNoCache = false;
    if (const auto it = o.constFind(QStringLiteral("NoCache")); it != o.constEnd()) {
        if (!it->isBool())
            JsonNonValido(QStringLiteral("la chiave \"NoCache\" non è un valore booleano"));
        FNoCache = it->toBool();
    }
}

// Assembled as text, so the keys keep this order, whereas a QJsonObject would sort them. Contents
// of the result values are left out, and "DetailSQL" is written even when empty, which
// LoadFromJSON accepts.
QString TNotificationScript::AsJSON() const
{
    auto coppia = [](const char *k, const QString &v) -> QString { return Stringa(QString::fromLatin1(k)) + QLatin1Char(':') + Stringa(v); };
    QStringList params, valori;
    for (int i = 0; i < FParams.Count(); ++i) {
        const TNScriptVar &p = FParams[i];
        params << QLatin1Char('{') + coppia("ParamName", p.Name()) + QLatin1Char(',') +
                      coppia("ParamType", p.VarTypeName()) + QLatin1Char(',') + coppia("ParamValue", p.Value()) +
                      QLatin1Char('}');
    }
    for (int i = 0; i < FValues.Count(); ++i) {
        const TNScriptVar &v = FValues[i];
        valori << QLatin1Char('{') + coppia("ValueName", v.Name()) + QLatin1Char(',') +
                      coppia("ValueType", v.VarTypeName()) + QLatin1Char('}');
    }
    return QStringLiteral("{\"Params\":[") + params.join(QLatin1Char(',')) + QStringLiteral("],\"Values\":[") +
           valori.join(QLatin1Char(',')) + QStringLiteral("],") + coppia("SQL", FSelectText) + QLatin1Char(',') +
           coppia("Titolo", FTitle) + QLatin1Char(',') + coppia("Valore", FValue.Name()) + QLatin1Char(',') +
           coppia("Hint", FMessage) + QStringLiteral(",\"NoCache\":") +
           (FNoCache ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(',') +
           coppia("DetailSQL", FDetailSelectText) + QLatin1Char('}');
}

QString TNotificationScript::ActualValue() const
{
    const TNScriptVar *v = FValues.GetVarByName(FValue.Name());
    if (!v)
        throw EXError(QStringLiteral("Il valore per la variabile %1 non è stato trovato!").arg(FValue.Name()));
    return v->Value();
}

// Values never enter the SQL text: with a parameter named DataDa, "{datada}" becomes ":DataDa", to
// be bound by SetParamValues. Markers that match no parameter stay as they are.
QString TNotificationScript::SQLConParametri(const QString &testo) const
{
    QString r = testo;
    for (int i = 0; i < FParams.Count(); ++i)
        r.replace(Marcatore(FParams[i].Name()), QLatin1Char(':') + FParams[i].Name(), Qt::CaseInsensitive);
    return r;
}

QString TNotificationScript::Espandi(const QString &modello, const TNScriptVars &variabili)
{
    QString r = modello;
    for (int i = 0; i < variabili.Count(); ++i) {
        // Evaluated before looking for the marker, so a variable with an invalid expression raises
        // even if the template does not mention it.
        const QString valore = variabili[i].FormattedValue();
        r.replace(Marcatore(variabili[i].Name()), valore, Qt::CaseInsensitive);
    }
    return r;
}

void TNotificationScript::SetParamValues(TParams &parametri, const TNotificationScript &script)
{
    for (int i = 0; i < script.FParams.Count(); ++i) {
        const TNScriptVar &v = script.FParams[i];
        // Looked up before the value is evaluated: a parameter the SQL does not use is skipped,
        // and an invalid expression in it raises nothing.
        TParam *p = parametri.FindParam(v.Name());
        if (!p)
            continue;
        p->ParamType = ptInput;
        switch (v.VarType()) {
        case svtInteger: p->SetAsInteger(v.AsInteger()); break;
        case svtFloat: {
            // Read in the process's number format and bound as a number: a text with thousands
            // separators would reach the server as another number.
            double d = 0;
            QString testo = v.Value();
            // With "." for thousands and "," for decimals, "1.234,5" becomes "1234,5" and is bound
            // as 1234.5.
            testo.remove(FormatSettingsIT().ThousandSeparator);
            if (!TryStrToFloat(testo, d))
                throw EConvertError(QStringLiteral("Impossibile convertire in numero il valore \"%1\" del parametro %2")
                                        .arg(v.Value(), v.Name()));
            p->SetAsFloat(d);
            break;
        }
        case svtDate: p->SetAsDateTime(v.AsDateTime()); break;
        case svtText: p->SetAsString(v.AsString()); break;
        // Only the direction has been set; the parameter's value is left alone.
        case svtUndefined: break;
        }
    }
}

// The two dataset classes expose their parameters differently, one as a member and one through a
// call. A null pointer or a dataset of another class matches neither cast, and nothing is bound.
void TNotificationScript::SetParamValues(TDataSet *dataset, const TNotificationScript &script)
{
    if (auto *sql = dynamic_cast<TXSQLDataSet *>(dataset))
        SetParamValues(sql->Params, script);
    else if (auto *client = dynamic_cast<TXDataSet *>(dataset))
        SetParamValues(client->Params(), script);
}

// Prepares the query but does not open it. The values go in last because SetParamValues fills
// parameters the query already has, and those belong to the SQL text set just before.
void TNotificationScript::InitDetailQuery(TXQuery &query) const
{
    if (query.Active())
        query.Close();
    query.InternalDataSet()->ParamCheck = true;
    query.SetSQL(SQLConParametri(FDetailSelectText));
    SetParamValues(query.Params(), *this);
}
