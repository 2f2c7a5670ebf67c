/*
 * Checks how a notification script is read from JSON, validated, evaluated and written back,
 * without opening a database. Variables hold their text and a type; dates, numbers and user fields
 * are worked out from that text when a value is asked for. A script's {name} markers are either
 * replaced with formatted values in titles and hints, or turned into SQL parameters that are then
 * bound. The date functions depend on a process-wide "today" that the tests fix, and some cases
 * also set the shared current user.
 */
#include "base/errori.h"
#include "base/formato.h"
#include "data/parametri.h"
#include "data/utente_corrente.h"
#include "shell/tiles/script_notifica.h"

#include "testi_qt.h"

#include <gtest/gtest.h>

namespace {
// A fixed day for the date functions; the clock's again afterwards.
struct GiornoFisso {
    // The destructor also runs when an ASSERT leaves the test early, so a fixed day does not leak
    // into later tests. A null date means the clock again, so guards must not be nested: the inner
    // one would end the outer one's day too.
    explicit GiornoFisso(const QDate &d) { ImpostaOggiScript(d); }
    ~GiornoFisso() { ImpostaOggiScript(QDate()); }
};

// The type is fixed to svtDate, so the text goes through the date functions first and the plain
// date forms otherwise.
QDate Valuta(const QString &testo)
{
    return QDateDaData(TNScriptVar(QStringLiteral("D"), testo, svtDate).AsDateTime());
}

// Returns an empty string when nothing is thrown, so a missing error fails the comparison with the
// expected message. Exceptions of another type are not caught and fail the test.
QString Errore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// Deliberately irregular: "intero" and "totale" are in lower case, {anno} and {DAL} differ from
// the declared names, {Altro} is not declared, and "Ignorata" is an unknown key. The script must
// load all the same.
const char *ScriptCompleto = R"J({"Params":[{"ParamName":"Anno","ParamType":"intero","ParamValue":"2024"},
  {"ParamName":"Dal","ParamType":"Data","ParamValue":"INIZIOMESE(-1)"},
  {"ParamName":"Chi","ParamType":"Testo","ParamValue":"UTENTE.NOME"}],
  "Values":[{"ValueName":"Totale","ValueType":"Decimale"},{"ValueName":"Numero","ValueType":"Intero"}],
  "SQL":"SELECT SUM(X), COUNT(*) FROM T WHERE A = {anno} AND D >= {DAL} AND U = {Chi} AND Z = {Altro}",
  "Titolo":"Ordini {Anno}","Valore":"totale","Hint":"{Numero} ordini per {Totale} dal {Dal}",
  "DetailSQL":"SELECT * FROM T WHERE A = {Anno}","NoCache":true,"Ignorata":1})J";
}  // namespace

TEST(ScriptNotifica, DateFunctionsOnFixedDays)
{
    // The shift is applied in the function's own unit, then the start or end is taken. FINEMESE(1)
    // from 31 January gives the last day of February, 29 in 2024 and 28 in 2023.
    // INIZIOSETTIMANA(-2) from Wednesday 13 March goes to Monday the 11th and back 14 days, to 26
    // February. Case and stray spaces do not matter, and dates with slashes have the day first.
    struct Caso {
        QDate oggi;
        const char *testo;
        QDate atteso;
    } casi[] = {
        {{2024, 3, 13}, "OGGI", {2024, 3, 13}},
        {{2024, 3, 13}, "OGGI(0)", {2024, 3, 13}},
        {{2024, 3, 13}, "OGGI(-1)", {2024, 3, 12}},
        {{2024, 3, 13}, "oggi(+1)", {2024, 3, 14}},
        {{2024, 1, 15}, "INIZIOMESE(-1)", {2023, 12, 1}},
        {{2024, 12, 15}, "INIZIOMESE(+1)", {2025, 1, 1}},
        {{2024, 1, 31}, "FINEMESE(1)", {2024, 2, 29}},
        {{2023, 1, 31}, "FINEMESE(1)", {2023, 2, 28}},
        {{2024, 5, 10}, "INIZIOANNO(-1)", {2023, 1, 1}},
        {{2024, 5, 10}, "FINEANNO", {2024, 12, 31}},
        {{2024, 3, 17}, "INIZIOSETTIMANA", {2024, 3, 11}},  // a Sunday: the Monday six days before
        {{2024, 3, 11}, "FINESETTIMANA", {2024, 3, 17}},    // a Monday: the following Sunday
        {{2024, 3, 13}, "INIZIOSETTIMANA(-2)", {2024, 2, 26}},
        {{2024, 3, 13}, " finesettimana (1)", {2024, 3, 24}},
        {{2024, 3, 13}, "20240229", {2024, 2, 29}},
        {{2024, 3, 13}, "05/04/2023", {2023, 4, 5}},
    };
    for (const Caso &c : casi) {
        GiornoFisso g(c.oggi);
        EXPECT_EQ(Valuta(QString::fromLatin1(c.testo)), c.atteso) << c.testo;
    }
}

TEST(ScriptNotifica, EvaluationErrors)
{
    GiornoFisso g({2024, 3, 13});
    // Parentheses may be left out, but once written they must hold a number.
    EXPECT_EQ(Errore([] { Valuta(QStringLiteral("OGGI()")); }), QStringLiteral("Espressione non valida: OGGI()"));
    EXPECT_EQ(Errore([] { Valuta(QStringLiteral("OGGI(x)")); }), QStringLiteral("Espressione non valida: OGGI(x)"));
    EXPECT_EQ(Errore([] { Valuta(QStringLiteral("20230229")); }),
              QStringLiteral("Impossibile convertire in data il valore \"20230229\""));
    EXPECT_EQ(Errore([] { Valuta(QString()); }), QStringLiteral("Impossibile convertire in data il valore \"\""));
    // Eight characters are always read as yyyymmdd.
    EXPECT_EQ(Errore([] { Valuta(QStringLiteral("05/04/23")); }),
              QStringLiteral("Impossibile convertire in data il valore \"05/04/23\""));
    // Each getter accepts only its own type, and the error names the getter and the type it needs.
    // The text "1" would convert, but the declared type decides.
    EXPECT_EQ(Errore([] { TNScriptVar(QStringLiteral("X"), QStringLiteral("1"), svtText).AsInteger(); }),
              QStringLiteral("E' possibile utilizzare getAsInteger solo per variabili di tipo \"Intero\""));
    EXPECT_EQ(Errore([] { TNScriptVar(QStringLiteral("X"), QStringLiteral("1"), svtInteger).AsString(); }),
              QStringLiteral("E' possibile utilizzare getAsString solo per variabili di tipo \"Testo\""));
    EXPECT_EQ(Errore([] { TNScriptVar(QStringLiteral("X"), QStringLiteral("1"), svtFloat).AsDateTime(); }),
              QStringLiteral("E' possibile utilizzare AsDateTime solo per variabili di tipo \"Data\""));
}

// Ten thousand years either way is the furthest a function moves; further, and at the calendar's
// missing year 0, the expression is named in the error.
TEST(ScriptNotifica, DateFunctionsWithinTenThousandYears)
{
    GiornoFisso g({2024, 3, 13});
    // The limit is the same span in each unit: 10000 years are 120000 months, 3652425 days at
    // 365.2425 days a year, or 521775 weeks. Each value here lies exactly on it and must still
    // work. For FINEANNO(-10000) the year is the plain difference, 2024 - 10000 = -7976.
    const std::pair<const char *, QDate> valide[] = {
        {"INIZIOANNO(+10000)", {12024, 1, 1}},   {"FINEANNO(-10000)", {-7976, 12, 31}},
        {"FINEMESE(120000)", {12024, 3, 31}},    {"INIZIOMESE(-120000)", QDate(2024, 3, 1).addMonths(-120000)},
        {"OGGI(3652425)", QDate(2024, 3, 13).addDays(3652425)},
        {"INIZIOSETTIMANA(-521775)", QDate(2024, 3, 11).addDays(-7LL * 521775)},
    };
    for (const auto &[testo, atteso] : valide)
        EXPECT_EQ(Valuta(QString::fromLatin1(testo)), atteso) << testo;
    // The first six are at the ends of the 32-bit range, where adding to the year or multiplying
    // weeks by 7 would overflow an int. The last four are one step past the limit.
    for (const char *testo : {"INIZIOANNO(+2147483647)", "FINEANNO(-2147483648)", "FINEMESE(+2147483647)",
                              "INIZIOMESE(-2147483648)", "OGGI(+2147483647)", "FINESETTIMANA(2147483647)",
                              "INIZIOANNO(10001)", "FINEMESE(-120001)", "OGGI(-3652426)", "INIZIOSETTIMANA(521776)"})
        EXPECT_EQ(Errore([&] { Valuta(QString::fromLatin1(testo)); }),
                  QStringLiteral("Espressione non valida: %1 (lo spostamento supera i 10.000 anni)").arg(QLatin1String(testo)))
            << testo;
    // 2024 - 2024 is year 0, which QDate does not have. The shift is within the limit, so the
    // message lacks the note about 10,000 years.
    EXPECT_EQ(Errore([] { Valuta(QStringLiteral("INIZIOANNO(-2024)")); }),
              QStringLiteral("Espressione non valida: INIZIOANNO(-2024)"));
}

TEST(ScriptNotifica, IntegerTextAndFormattedValues)
{
    GiornoFisso g({2024, 3, 13});
    // The current user is shared by the whole process and is not restored afterwards, so a test
    // that depends on it must set it itself.
    UtenteCorrente().Codice = 7;
    UtenteCorrente().Nome = QStringLiteral("Rossi");
    auto intero = [](const char *t) { return TNScriptVar(QStringLiteral("I"), QString::fromLatin1(t), svtInteger).AsInteger(); };
    // Text that is not a whole number gives 0 without an error, not the 12 it begins with. The $
    // form of a hexadecimal number is not accepted either.
    EXPECT_EQ(intero("12a"), 0);
    EXPECT_EQ(intero("-42"), -42);
    EXPECT_EQ(intero("$1F"), 0);
    EXPECT_EQ(intero("utente.codice"), 7);
    EXPECT_EQ(TNScriptVar(QStringLiteral("T"), QStringLiteral("Utente.Nome"), svtText).AsString(), QStringLiteral("Rossi"));
    EXPECT_EQ(TNScriptVar(QStringLiteral("T"), QStringLiteral("abc"), svtText).FormattedValue(), QStringLiteral("abc"));
    EXPECT_EQ(TNScriptVar(QStringLiteral("F"), QStringLiteral("1.234,5"), svtFloat).FormattedValue(), QStringLiteral("1.234,5"));
    EXPECT_EQ(TNScriptVar(QStringLiteral("D"), QStringLiteral("OGGI(-1)"), svtDate).FormattedValue(), QStringLiteral("12/03/2024"));
    // An undefined type formats to an empty string instead of throwing, unlike the typed getters.
    EXPECT_EQ(TNScriptVar(QStringLiteral("U"), QStringLiteral("x"), svtUndefined).FormattedValue(), QString());
}

TEST(ScriptNotifica, ValidValuesNamesAndTypes)
{
    // This check is stricter than evaluation: "oggi(+1)" is refused here though it evaluates to a
    // date, and so is a date written with slashes.
    struct Caso {
        const char *testo;
        TNScriptVarType tipo;
        bool valido;
    } casi[] = {
        {"OGGI(-7)", svtDate, true},        {"oggi(+1)", svtDate, false},     {"OGGI(x)", svtDate, false},
        {"20240229", svtDate, true},        {"20230229", svtDate, false},     {"13/03/2024", svtDate, false},
        {"UTENTE.CODICE", svtInteger, true}, {"12", svtInteger, true},        {"12a", svtInteger, false},
        {"1,5", svtFloat, true},            {"abc", svtFloat, false},         {"qualunque", svtText, true},
        {"x", svtUndefined, false},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(TNScriptVar::IsValidValueForType(QString::fromLatin1(c.testo), c.tipo), c.valido) << c.testo;

    // Letters, accented ones included, and digits are allowed. The underscore, space and dot are
    // not, nor is an empty name.
    EXPECT_TRUE(TNScriptVar::IsValidName(QStringLiteral("Totale2")));
    EXPECT_TRUE(TNScriptVar::IsValidName(QStringLiteral("Quantità")));
    for (const char *n : {"", "Tot_Mese", "a b", "a.b"})
        EXPECT_FALSE(TNScriptVar::IsValidName(QString::fromUtf8(n))) << n;
    EXPECT_EQ(TNScriptVar::GetVarTypeByTypeName(QStringLiteral("data")), svtDate);
    // An unknown type name gives svtUndefined and no error, so the caller has to check for it.
    EXPECT_EQ(TNScriptVar::GetVarTypeByTypeName(QStringLiteral("Booleano")), svtUndefined);
    EXPECT_EQ(TNScriptVar::GetVarTypeNameByType(svtUndefined), QStringLiteral("(Undefined)"));
    QStringList f;
    TNScriptVar::GetFunctionListByVarType(svtDate, f);
    EXPECT_EQ(f.size(), 7);
    EXPECT_EQ(f.last(), QStringLiteral("FINESETTIMANA(+/-N)"));
}

TEST(ScriptNotifica, ReadsWritesAndReadsBack)
{
    TNotificationScript s(QStringLiteral("T1"), QString::fromUtf8(ScriptCompleto));
    ASSERT_EQ(s.FParams.Count(), 3);
    EXPECT_EQ(s.FParams[0].VarType(), svtInteger);
    EXPECT_EQ(s.FValue.Name(), QStringLiteral("Totale"));  // the found value's own name
    EXPECT_EQ(s.FValue.VarType(), svtFloat);
    EXPECT_TRUE(s.FNoCache);
    const QString json = s.AsJSON();
    // The type was read as "intero" and is written with its standard spelling, so the output is
    // not a copy of the input.
    EXPECT_TRUE(json.startsWith(QStringLiteral(
        R"J({"Params":[{"ParamName":"Anno","ParamType":"Intero","ParamValue":"2024"},)J")));
    // Keys are written in a fixed order: NoCache now comes before DetailSQL, the reverse of the
    // source text.
    EXPECT_TRUE(json.endsWith(QStringLiteral(
        R"J("Hint":"{Numero} ordini per {Totale} dal {Dal}","NoCache":true,"DetailSQL":"SELECT * FROM T WHERE A = {Anno}"})J")));
    // Reading the written text and writing it again must change nothing; otherwise a script would
    // drift each time it was saved.
    TNotificationScript r(QStringLiteral("T1"), json);
    EXPECT_EQ(r.AsJSON(), json);

    // Params, NoCache and DetailSQL may be missing when reading, but are written out with their
    // defaults. The quote inside the SQL checks that escaping survives the round trip.
    TNotificationScript minimo(QStringLiteral("T2"), QStringLiteral(
        R"J({"Values":[{"ValueName":"V","ValueType":"Testo"}],"SQL":"SELECT 'a\"b'","Titolo":"t","Valore":"V","Hint":""})J"));
    EXPECT_EQ(minimo.FParams.Count(), 0);
    EXPECT_TRUE(minimo.AsJSON().endsWith(QStringLiteral(R"J("NoCache":false,"DetailSQL":""})J")));
    EXPECT_EQ(TNotificationScript(QStringLiteral("T2"), minimo.AsJSON()).FSelectText, QStringLiteral("SELECT 'a\"b'"));
}

TEST(ScriptNotifica, RefusedScripts)
{
    // Tot_Mese has a name that IsValidName refuses. It may stand in the list, and the error comes
    // only when Valore refers to it.
    const QString valori = QStringLiteral(R"J("Values":[{"ValueName":"V","ValueType":"Testo"},{"ValueName":"Tot_Mese","ValueType":"Intero"}])J");
    auto carica = [](const QString &json) {
        return Errore([&] { TNotificationScript(QStringLiteral("X"), json); });
    };
    EXPECT_EQ(carica(QStringLiteral("non json")), QStringLiteral("Script JSon non valido: non json"));
    EXPECT_EQ(carica(QStringLiteral("[1]")), QStringLiteral("Script JSon non valido: [1]"));
    EXPECT_EQ(carica(QStringLiteral(R"J({"Params":{},)J") + valori + QStringLiteral(R"J(,"SQL":"","Titolo":"","Valore":"V","Hint":""})J")),
              QStringLiteral("Script JSon non valido: array \"Params\" non trovato"));
    EXPECT_EQ(carica(QStringLiteral(R"J({"SQL":"","Titolo":"","Valore":"V","Hint":""})J")),
              QStringLiteral("Script JSon non valido: array \"Values\" non trovato"));
    // "Manca" is not among the values, so the message gives its name. "tot_mese" is found,
    // ignoring case, and then refused for its underscore, which is why the two messages differ.
    EXPECT_EQ(carica(QStringLiteral("{") + valori + QStringLiteral(R"J(,"SQL":"","Titolo":"","Valore":"Manca","Hint":""})J")),
              QStringLiteral("Nome variabile Manca non valida in elemento Valore"));
    EXPECT_EQ(carica(QStringLiteral("{") + valori + QStringLiteral(R"J(,"SQL":"","Titolo":"","Valore":"tot_mese","Hint":""})J")),
              QStringLiteral("Nome variabile non valido!"));
    // Missing keys and wrong JSON types name the key.
    EXPECT_EQ(carica(QStringLiteral("{") + valori + QStringLiteral(R"J(,"Titolo":"","Valore":"V","Hint":""})J")),
              QStringLiteral("Script JSon non valido: chiave \"SQL\" mancante"));
    EXPECT_EQ(carica(QStringLiteral("{") + valori + QStringLiteral(R"J(,"SQL":1,"Titolo":"","Valore":"V","Hint":""})J")),
              QStringLiteral("Script JSon non valido: la chiave \"SQL\" non è un testo"));
    EXPECT_EQ(carica(QStringLiteral("{") + valori + QStringLiteral(R"J(,"SQL":"","Titolo":"","Valore":"V","Hint":"","NoCache":"si"})J")),
              QStringLiteral("Script JSon non valido: la chiave \"NoCache\" non è un valore booleano"));
    // Positions in messages count from 1, so the first array element is "elemento 1".
    EXPECT_EQ(carica(QStringLiteral(R"J({"Values":[1],"SQL":"","Titolo":"","Valore":"V","Hint":""})J")),
              QStringLiteral("Script JSon non valido: l'elemento 1 di \"Values\" non è un oggetto"));
    EXPECT_EQ(carica(QStringLiteral(R"J({"Params":[{"ParamName":"A","ParamType":"Testo"}],)J") + valori +
                     QStringLiteral(R"J(,"SQL":"","Titolo":"","Valore":"V","Hint":""})J")),
              QStringLiteral("Script JSon non valido: chiave \"ParamValue\" mancante nell'elemento 1 di \"Params\""));
}

TEST(ScriptNotifica, MarkersExpansionAndBinding)
{
    GiornoFisso g({2024, 3, 13});
    UtenteCorrente().Nome = QStringLiteral("Rossi");
    TNotificationScript s(QStringLiteral("T1"), QString::fromUtf8(ScriptCompleto));
    // A marker becomes a parameter with the declared spelling: {anno} turns into :Anno and {DAL}
    // into :Dal. {Altro} has no declared parameter and stays as it is.
    EXPECT_EQ(s.SQLConParametri(s.FSelectText),
              QStringLiteral("SELECT SUM(X), COUNT(*) FROM T WHERE A = :Anno AND D >= :Dal AND U = :Chi AND Z = {Altro}"));
    EXPECT_EQ(TNotificationScript::Espandi(s.FTitle, s.FParams), QStringLiteral("Ordini 2024"));
    EXPECT_EQ(TNotificationScript::Espandi(QStringLiteral("{anno}/{ANNO}"), s.FParams), QStringLiteral("2024/2024"));

    // Every variable is evaluated, named or not.
    s.FParams[1].SetValue(QStringLiteral("nondata"));
    EXPECT_EQ(Errore([&] { TNotificationScript::Espandi(QStringLiteral("niente"), s.FParams); }),
              QStringLiteral("Impossibile convertire in data il valore \"nondata\""));
    s.FParams[1].SetValue(QStringLiteral("INIZIOMESE(-1)"));

    TParams p;
    // The order matters: the parameter list is first built from the SQL with its markers already
    // replaced, and only then are values assigned by name.
    AggiornaParametri(p, s.SQLConParametri(s.FSelectText));
    TNotificationScript::SetParamValues(p, s);
    // The text "2024" is bound as an integer, and the lookup by name ignores case.
    EXPECT_EQ(p.ParamByName(QStringLiteral("ANNO")).Value(), QVariant(2024));
    // INIZIOMESE(-1) from 13 March 2024 is 1 February 2024; the function is evaluated at binding
    // time.
    EXPECT_EQ(QDateDaData(DataDaQDateTime(p.ParamByName(QStringLiteral("Dal")).Value().toDateTime())), QDate(2024, 2, 1));
    EXPECT_EQ(p.ParamByName(QStringLiteral("Chi")).Value(), QVariant(QStringLiteral("Rossi")));
}

TEST(ScriptNotifica, DecimalParametersBindNumbers)
{
    // The type "Altro" is unknown, so Boh is loaded as undefined without an error and the script
    // is still accepted.
    auto json = [](const char *valore) {
        return QStringLiteral(R"J({"Params":[{"ParamName":"Soglia","ParamType":"Decimale","ParamValue":"%1"},
            {"ParamName":"Boh","ParamType":"Altro","ParamValue":"x"}],
            "Values":[{"ValueName":"V","ValueType":"Testo"}],"SQL":"SELECT :Soglia, :Boh","Titolo":"","Valore":"V","Hint":""})J")
            .arg(QString::fromLatin1(valore));
    };
    TParams p;
    AggiornaParametri(p, QStringLiteral("SELECT :Soglia, :Boh"));
    TNotificationScript::SetParamValues(p, TNotificationScript(QStringLiteral("X"), json("1.234,5")));
    // The dot separates thousands and the comma decimals, so "1.234,5" is bound as the number
    // 1234.5 and not as text.
    EXPECT_DOUBLE_EQ(p.ParamByName(QStringLiteral("Soglia")).Value().toDouble(), 1234.5);
    EXPECT_FALSE(p.ParamByName(QStringLiteral("Boh")).Bound);  // an undefined type assigns nothing
    // "dieci" loads without complaint and fails only on binding, with a message that names the
    // parameter.
    EXPECT_EQ(Errore([&] { TNotificationScript::SetParamValues(p, TNotificationScript(QStringLiteral("X"), json("dieci"))); }),
              QStringLiteral("Impossibile convertire in numero il valore \"dieci\" del parametro Soglia"));
}
