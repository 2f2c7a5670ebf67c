/*
 * Fills and serves the two lists through which report expressions find functions and classes by
 * name. RegistraFunzioniReport copies static tables of name, signature, argument count and body
 * into the function list; a call then runs Esegui, which appends the body's result after the
 * arguments. The functions that read the database fill a small reader object, whose SQL() builds
 * the query and whose GetValue() runs it on the main connection. The lists, the user object and
 * the kept connections are statics shared by the whole process, so registration has to come before
 * the first lookup by name.
 */
#include "reports/engine/funzioni_report.h"

#include "base/formato.h"
#include "base/string_list.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

#include <cmath>
#include <functional>

// --- registries

void TRBRegistroFunzioni::Registra(std::shared_ptr<const TRBSystemFunction> funzione)
{
    // Removing first makes a second registration a replacement, and sends the new entry to the end
    // of the list. Registering the same set twice in the same order therefore gives the same list
    // again. The pointer is dereferenced here, so it must not be null.
    Rimuovi(funzione->Nome());
    FFunzioni.append(std::move(funzione));
}

void TRBRegistroFunzioni::Rimuovi(const QString &nome)
{
    FFunzioni.removeIf([&](const auto &f) { return f->Nome().compare(nome, Qt::CaseInsensitive) == 0; });
}

// Returns a shared pointer, so a caller that holds the function can still run it after Rimuovi or
// a replacement has dropped it from the list.
std::shared_ptr<const TRBSystemFunction> TRBRegistroFunzioni::Trova(const QString &nome) const
{
    for (const auto &f : FFunzioni)
        if (f->Nome().compare(nome, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

QStringList TRBRegistroFunzioni::Categorie() const
{
    QStringList categorie;
    // Categories come out in the order they first appear. With the functions registered below
    // alone, that is the suite's own, then Conversione, Stringhe and Varie.
    for (const auto &f : FFunzioni)
        if (!categorie.contains(f->Categoria()))
            categorie.append(f->Categoria());
    return categorie;
}

QList<std::shared_ptr<const TRBSystemFunction>> TRBRegistroFunzioni::Funzioni(const QString &categoria) const
{
    QList<std::shared_ptr<const TRBSystemFunction>> elenco;
    // Unlike function names, the category is compared with its exact case.
    for (const auto &f : FFunzioni)
        if (f->Categoria() == categoria)
            elenco.append(f);
    return elenco;
}

TRBRegistroFunzioni &RegistroFunzioniReport()
{
    static TRBRegistroFunzioni registro;
    return registro;
}

void TRBRegistroClassi::Registra(std::shared_ptr<const TRBClasse> classe)
{
    Rimuovi(classe->NomeClasse());
    FClassi.append(std::move(classe));
}

void TRBRegistroClassi::Rimuovi(const QString &nomeClasse)
{
    FClassi.removeIf([&](const auto &c) { return c->NomeClasse().compare(nomeClasse, Qt::CaseInsensitive) == 0; });
}

std::shared_ptr<const TRBClasse> TRBRegistroClassi::Trova(const QString &nomeClasse) const
{
    for (const auto &c : FClassi)
        if (c->NomeClasse().compare(nomeClasse, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

TRBRegistroClassi &RegistroClassiReport()
{
    static TRBRegistroClassi registro;
    return registro;
}

// --- gUtente

TGUtente &TGUtente::Istanza()
{
    static TGUtente istanza;
    return istanza;
}

namespace
{

struct TProprietaUtente {
    const char *Nome;
    QVariant (*Leggi)(const TUtenteCorrente &);
};

// Both Proprieta and LeggiProprieta walk this table, so a new row is enough to list a property and
// make it readable. The row order is the order in which the names are listed.
const TProprietaUtente ProprietaUtente[] = {
    {"Id", [](const TUtenteCorrente &u) { return QVariant(u.Codice); }},
    {"Nome", [](const TUtenteCorrente &u) { return QVariant(u.Nome); }},
    {"IsAdmin", [](const TUtenteCorrente &u) { return QVariant(u.Admin); }},
    {"Data", [](const TUtenteCorrente &u) { return QVariant(QDateTimeDaData(u.Data)); }},
    {"DittaId", [](const TUtenteCorrente &u) { return QVariant(u.DatiDitta.Id); }},
    {"DittaDescrizione", [](const TUtenteCorrente &u) { return QVariant(u.DatiDitta.Descrizione); }},
    {"CartellaDizionario", [](const TUtenteCorrente &u) { return QVariant(u.Cartelle.Dizionario); }},
    {"CartellaModelli", [](const TUtenteCorrente &u) { return QVariant(u.Cartelle.Modelli); }},
    {"CartellaCustom", [](const TUtenteCorrente &u) { return QVariant(u.Cartelle.Custom); }},
    {"CartellaDbTemporaneo", [](const TUtenteCorrente &u) { return QVariant(u.Cartelle.TempDB); }},
};

} // namespace

QStringList TRBGUtenteClass::Proprieta() const
{
    QStringList nomi;
    for (const TProprietaUtente &p : ProprietaUtente)
        nomi.append(QLatin1StringView(p.Nome));
    return nomi;
}

bool TRBGUtenteClass::LeggiProprieta(const TRBOggetto &oggetto, const QString &nome, QVariant &valore) const
{
    // An object of another class is refused in the same way as an unknown name: the answer is
    // false and valore keeps what it had.
    if (!dynamic_cast<const TGUtente *>(&oggetto))
        return false;
    for (const TProprietaUtente &p : ProprietaUtente)
        if (nome.compare(QLatin1StringView(p.Nome), Qt::CaseInsensitive) == 0) {
            // The object only proves the class, as TGUtente holds no data of its own; the value
            // comes from the user record as it is at this moment, so a change to that record shows
            // at the next reading.
            valore = p.Leggi(UtenteCorrente());
            return true;
        }
    return false;
}

// --- the suite's functions

TFormatoNumero FormatoNumeroDaNome(const QString &nome)
{
    using namespace Qt::Literals::StringLiterals;
    // The order has to follow TFormatoNumero, because the position is turned into the enum value:
    // fnIntero at 0 becomes 1 and fnQuantitaDB at 8 becomes 9. The loop's limit of 9 must grow
    // with the table.
    static constexpr QLatin1StringView nomi[] = {"fnIntero"_L1,   "fnValoreIT"_L1, "fnPrezzoIT"_L1,
                                                 "fnValoreES"_L1, "fnPrezzoES"_L1, "fnCambio"_L1,
                                                 "fnQuantita"_L1, "fnQuantitaSec"_L1, "fnQuantitaDB"_L1};
    for (int i = 0; i < 9; ++i)
        if (nome.size() == nomi[i].size() && nome.compare(nomi[i], Qt::CaseInsensitive) == 0)
            return TFormatoNumero(i + 1);
    return fnNessuno;
}

QString FormatoNumero(const QString &formato)
{
    return Formati().GetDisplay(FormatoNumeroDaNome(formato));
}

QString LeggiConfigVar(const QString &modulo, const QString &configurazione, const QString &variabile)
{
    TConfigVar lettore;
    lettore.Modulo = modulo;
    lettore.Configurazione = configurazione;
    lettore.Variabile = variabile;
    return lettore.GetValue();
}

QString LeggiVoceFissa(int voce, int lingua)
{
    TVoceFissa lettore;
    lettore.IdVoce = voce;
    lettore.IdLingua = lingua;
    return lettore.GetValue();
}

QString DbLookup(const QString &tableName, const QString &resultFieldName, const QString &whereCondition)
{
    TLookupValue lettore;
    lettore.TableName = tableName;
    lettore.ResultFieldName = resultFieldName;
    lettore.WhereCondition = whereCondition;
    return lettore.GetValue();
}

// --- connections

TRBSqlConnections &TRBSqlConnections::Istanza()
{
    static TRBSqlConnections istanza;
    return istanza;
}

TXDatabase *TRBSqlConnections::Cerca(QPointer<TXDatabase> &tenuta, const QString &nome)
{
    // The QPointer turns null by itself when the database object is destroyed, and the name test
    // catches one that lives on under another name.
    if (tenuta && tenuta->DatabaseName().compare(nome, Qt::CaseInsensitive) == 0)
        return tenuta;
    // A null result is stored too, but it fails the test above, so the next call asks the session
    // again.
    tenuta = ZEVSession().GetDatabase(nome);
    return tenuta;
}

TXDatabase *TRBSqlConnections::Main()
{
    return Cerca(FMain, QStringLiteral("GlobalDataBase"));
}

TXDatabase *TRBSqlConnections::Temp()
{
    return Cerca(FTemp, QStringLiteral("LocalDatabase"));
}

// --- one-value readers

TBaseClass::~TBaseClass() = default;

std::unique_ptr<TXSQLDataSet> TBaseClass::CreaDataset(TXDatabase *db) const
{
    auto ds = std::make_unique<TXSQLDataSet>();
    // The text is the reader's SQL as a whole: a colon inside a condition is no parameter.
    ds->ParamCheck = false;
    ds->SetSQLConnection(db);
    ds->SetCommandText(SQL());
    return ds;
}

QString TBaseClass::GetValue() const
{
    TXDatabase *db = TRBSqlConnections::Istanza().Main();
    if (!db)
        throw ERBException(QStringLiteral("Impossibile trovare la connessione per il database principale."));
    // The unique_ptr frees the dataset even when Open throws, for instance on a condition that is
    // not valid SQL.
    std::unique_ptr<TXSQLDataSet> ds = CreaDataset(db);
    ds->Open();
    QString valore;
    // No row and an empty first field both end as an empty string, so the caller cannot tell them
    // apart. Rows after the first are ignored.
    if (!ds->Eof() && ds->FieldCount() > 0)
        valore = ds->Fields().first()->AsString();
    ds->Close();
    return valore;
}

QString TConfigVar::SQL() const
{
    // Both values go through QuotedStrN and are put in by a single arg call, so a "%2" inside
    // Modulo stays text and is not taken for the second placeholder.
    return QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = %1 AND NumConfig = %2")
        .arg(QuotedStrN(Modulo), QuotedStrN(Configurazione));
}

QString TConfigVar::GetValue() const
{
    TStringList opzioni;
    // The query brings back a whole block of options; split into lines, it gives up the one named
    // by Variabile. The forced values go in before that choice, so they win over the stored ones.
    opzioni.SetText(TBaseClass::GetValue());
    if (ModuloAttivo(QStringLiteral("MBAS")))
        ApplicaValoriForzatiConfig(Modulo, Configurazione, opzioni);
    return opzioni.Values(Variabile).trimmed();
}

QString TVoceFissa::SQL() const
{
    // The language is tested in the join and not in the WHERE, so a text without a translation
    // still gives its row and ISNULL falls back on VF's own. The placeholders are filled by
    // number, not by position: IdVoce 12 and IdLingua 3 give VFL.IdLingua = 3 and VF.IdVoceFissa =
    // 12.
    return QStringLiteral("SELECT ISNULL( VFL.DsVoceFissa, VF.DsVoceFissa ) AS Voce FROM VociFisse VF LEFT JOIN "
                          "VociFisseLingua VFL ON VFL.IdVoceFissa = VF.IdVoceFissa AND VFL.IdLingua = %2 WHERE "
                          "VF.IdVoceFissa = %1")
        .arg(IdVoce)
        .arg(IdLingua);
}

QString TLookupValue::SQL() const
{
    // The template's author writes the names and the condition as SQL, as the table's own text.
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(ResultFieldName, TableName);
    // Without a condition the query covers the whole table, and GetValue takes the first row the
    // server returns. Descr, Articoli and "Id = 5" give SELECT Descr FROM Articoli WHERE Id = 5.
    return WhereCondition.isEmpty() ? sql : QStringLiteral("%1 WHERE %2").arg(sql, WhereCondition);
}

// --- XDBText

TFormatoNumero FormatoXDBText(TDataSet *ds, const QString &campo, TFormatoNumero attuale)
{
    if (!ds || campo.isEmpty())
        return attuale;
    int colonna = -1;
    return FormatoDaCodiceDizionario(XGetAttributoCampo(ds, campo, acTipoNumero, colonna), attuale);
}

QString DescrizioneValoreCodificato(const QString &lista, const QString &testo)
{
    if (testo.isEmpty())
        return testo;
    for (const QString &voce : lista.split(QChar(1))) {
        // Only the first "=" divides, so a description may contain others. With the items A=Aperto
        // and C=Chiuso the text C becomes Chiuso, while c stays as it is because case counts; an
        // item without "=" is skipped.
        const qsizetype uguale = voce.indexOf(u'=');
        if (uguale >= 0 && QStringView(voce).left(uguale) == testo)
            return voce.mid(uguale + 1);
    }
    return testo;
}

QString TestoXDBText(TDataSet *ds, const QString &campo, const QString &testo)
{
    if (!ds || campo.isEmpty() || testo.isEmpty())
        return testo;
    return DescrizioneValoreCodificato(XGetListaValori(ds, campo), testo);
}

// --- the functions the expressions call

namespace
{

QString Stringa(const QVariant &v)
{
    return TestoValoreReport(v);
}

// A text argument read in place, any other through its printed form: the masks of the formatters
// are read on every record.
const QString &TestoDi(const QVariant &v, QString &appoggio)
{
    // The returned reference points into v or into appoggio, so both must outlive its use; that is
    // why the callers declare appoggio beside the call.
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    appoggio = TestoValoreReport(v);
    return appoggio;
}

double Reale(const QVariant &v)
{
    double d = 0;
    if (!NumeroValoreReport(v, d))
        throw ERBException(QStringLiteral("il valore '%1' non è un numero").arg(TestoValoreReport(v)));
    return d;
}

int IntArg(const QVariant &v)
{
    // Going through Reale lets 3.0 pass as 3, while 3.5 is refused. The range is tested before the
    // cast, since converting an out-of-range double to int is undefined; NaN fails the first test,
    // as it differs from itself.
    const double d = Reale(v);
    if (d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0)
        throw ERBException(QStringLiteral("il valore '%1' non è un numero intero").arg(TestoValoreReport(v)));
    return int(d);
}

// One function from a table row: name, category, signature, arguments, body.
class TFunzioneTabella : public TRBSystemFunction
{
  public:
    using TCorpo = QVariant (*)(const TRBParametri &);
    TFunzioneTabella(const char *nome, QString categoria, const char *firma, int parametri, TCorpo corpo,
                     bool costante)
        : FNome(QLatin1StringView(nome)), FCategoria(std::move(categoria)), FFirma(QLatin1StringView(firma)),
          FParametri(parametri), FCorpo(corpo), FCostante(costante)
    {
    }
    QString Nome() const override { return FNome; }
    QString Categoria() const override { return FCategoria; }
    QString Firma() const override { return FFirma; }
    int NumeroParametri() const override { return FParametri; }
    // The body finishes before append runs, so it sees the arguments alone; its result then
    // becomes the last element.
    void Esegui(TRBParametri &parametri) const override { parametri.append(FCorpo(parametri)); }
    bool Costante() const override { return FCostante; }

  private:
    QString FNome, FCategoria, FFirma;
    int FParametri;
    TCorpo FCorpo;
    bool FCostante;
};

class TFunzioneZentrova : public TRBFunction
{
  public:
    TFunzioneZentrova(const char *nome, const char *firma, int parametri, TFunzioneTabella::TCorpo corpo,
                      bool costante)
        : FNome(QLatin1StringView(nome)), FFirma(QLatin1StringView(firma)), FParametri(parametri), FCorpo(corpo),
          FCostante(costante)
    {
    }
    QString Nome() const override { return FNome; }
    QString Firma() const override { return FFirma; }
    int NumeroParametri() const override { return FParametri; }
    void Esegui(TRBParametri &parametri) const override { parametri.append(FCorpo(parametri)); }
    bool Costante() const override { return FCostante; }

  private:
    QString FNome, FFirma;
    int FParametri;
    TFunzioneTabella::TCorpo FCorpo;
    bool FCostante;
};

// Only FormatoNumero is marked constant, by its name in the loop below; renaming that row without
// the comparison would stop its calls from being worked out at parse time.
void RegistraZentrova()
{
    struct TRiga {
        const char *Nome;
        const char *Firma;
        int Parametri;
        TFunzioneTabella::TCorpo Corpo;
    };
    static const TRiga righe[] = {
        {"FormatoNumero", "function FormatoNumero(const Formato: string): string;", 1,
         [](const TRBParametri &p) {
             QString appoggio;
             return QVariant(FormatoNumero(TestoDi(p[0], appoggio)));
         }},
        {"gUtente", "function gUtente: TGUtente;", 0,
         [](const TRBParametri &) { return QVariant::fromValue<TRBOggetto *>(&TGUtente::Istanza()); }},
        {"LeggiConfigVar",
         "function LeggiConfigVar(const Modulo: string; const Configurazione: string; const Variabile: string): "
         "string;",
         3, [](const TRBParametri &p) { return QVariant(LeggiConfigVar(Stringa(p[0]), Stringa(p[1]), Stringa(p[2]))); }},
        {"LeggiVoceFissa", "function LeggiVoceFissa(const Voce: Integer; const Lingua: Integer): string;", 2,
         [](const TRBParametri &p) { return QVariant(LeggiVoceFissa(IntArg(p[0]), IntArg(p[1]))); }},
        {"DbLookup",
         "function DbLookup(const TableName: string; const ResultFieldName: string; const WhereCondition: string): "
         "string;",
         3, [](const TRBParametri &p) { return QVariant(DbLookup(Stringa(p[0]), Stringa(p[1]), Stringa(p[2]))); }},
    };
    // The formats are the open company's, fixed while it prints; the others read the database.
    for (const TRiga &r : righe)
        RegistroFunzioniReport().Registra(std::make_shared<TFunzioneZentrova>(
            r.Nome, r.Firma, r.Parametri, r.Corpo, qstrcmp(r.Nome, "FormatoNumero") == 0));
}

void RegistraComuni()
{
    struct TRiga {
        const char *Nome;
        const char *Categoria;
        const char *Firma;
        int Parametri;
        TFunzioneTabella::TCorpo Corpo;
    };
    static const TRiga righe[] = {
        {"FormatFloat", "Conversione", "function FormatFloat(const Format: string; Value: Extended): string;", 2,
         [](const TRBParametri &p) {
             QString appoggio;
             return p[1].isNull() ? QVariant(QString()) : QVariant(FormatFloat(TestoDi(p[0], appoggio), Reale(p[1])));
         }},
        {"FormatDateTime", "Conversione", "function FormatDateTime(const Format: string; DateTime: TDateTime): string;",
         2,
         [](const TRBParametri &p) {
             QString appoggio;
             return p[1].isNull() ? QVariant(QString()) : QVariant(FormatDateTime(TestoDi(p[0], appoggio), Reale(p[1])));
         }},
        {"IntToStr", "Conversione", "function IntToStr(Value: Integer): string;", 1,
         [](const TRBParametri &p) {
             if (p[0].isNull())
                 return QVariant(QString());
             const double d = Reale(p[0]);
             // The bound is 2 to the 53rd, up to which a double holds each whole number exactly.
             // So 5000000000 prints in full, though IntArg would refuse it, and 2.5 throws.
             if (d != std::trunc(d) || std::fabs(d) > 9007199254740992.0)
                 throw ERBException(QStringLiteral("il valore '%1' non è un numero intero").arg(TestoValoreReport(p[0])));
             return QVariant(QString::number(qint64(d)));
         }},
        {"FloatToStr", "Conversione", "function FloatToStr(Value: Extended): string;", 1,
         [](const TRBParametri &p) { return p[0].isNull() ? QVariant(QString()) : QVariant(FloatToStr(Reale(p[0]))); }},
        {"Trim", "Stringhe", "function Trim(const S: string): string;", 1,
         [](const TRBParametri &p) { return QVariant(Stringa(p[0]).trimmed()); }},
        {"UpperCase", "Stringhe", "function UpperCase(const S: string): string;", 1,
         [](const TRBParametri &p) { return QVariant(Stringa(p[0]).toUpper()); }},
        {"Copy", "Stringhe", "function Copy(S: string; Index, Count: Integer): string;", 3,
         [](const TRBParametri &p) {
             const QString s = Stringa(p[0]);
             // Positions count from 1 and lower ones are raised to 1: Copy('ABCDE', 2, 3) starts
             // at offset 1 and gives BCD.
             const qint64 inizio = qMax<qint64>(IntArg(p[1]), 1) - 1;
             const qint64 quanti = IntArg(p[2]);
             // The test on quanti also matters because mid reads a count of -1 as the rest of the
             // string. A count past the end is simply cut short by mid.
             if (quanti <= 0 || inizio >= s.size())
                 return QVariant(QString());
             return QVariant(s.mid(inizio, quanti));
         }},
        {"Length", "Stringhe", "function Length(S: string): Integer;", 1,
         [](const TRBParametri &p) { return QVariant(qint64(Stringa(p[0]).size())); }},
        // Evaluated by the expressions themselves, one branch only; the body serves direct calls.
        {"IIf", "Varie", "function IIf(Condition: Boolean; TrueValue, FalseValue: Variant): Variant;", 3,
         [](const TRBParametri &p) { return p[0].toBool() ? p[1] : p[2]; }},
    };
    // All of them work on their arguments alone.
    for (const TRiga &r : righe)
        RegistroFunzioniReport().Registra(std::make_shared<TFunzioneTabella>(
            r.Nome, QLatin1StringView(r.Categoria), r.Firma, r.Parametri, r.Corpo, true));
}

} // namespace

void RegistraFunzioniReport()
{
    RegistraZentrova();
    RegistraComuni();
    RegistroClassiReport().Registra(std::make_shared<TRBGUtenteClass>());
}

void RimuoviFunzioniReport()
{
    // The list repeats the names of both tables by hand, five and nine, so a function added there
    // has to be added here to be removed.
    for (const char *nome : {"FormatoNumero", "gUtente", "LeggiConfigVar", "LeggiVoceFissa", "DbLookup", "FormatFloat",
                             "FormatDateTime", "IntToStr", "FloatToStr", "Trim", "UpperCase", "Copy", "Length", "IIf"})
        RegistroFunzioniReport().Rimuovi(QLatin1StringView(nome));
    RegistroClassiReport().Rimuovi(QStringLiteral("TGUtente"));
}
