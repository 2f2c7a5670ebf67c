#include "reports/engine/espressioni.h"

#include "base/formato.h"
#include "base/tdatetime.h"
#include "reports/engine/funzioni_report.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{

enum class TTipoNodo { Costante, Campo, Chiamata, Condizione, Membro, Meno, Non, Binario };
enum class TOperatore { Piu, Meno, Per, Diviso, Uguale, Diverso, Minore, Maggiore, MinoreUguale, MaggioreUguale, E, O };

} // namespace

struct TNodoEspressione {
    TTipoNodo Tipo = TTipoNodo::Costante;
    int Colonna = 1;
    int Profondita = 1;  // levels of the tree from here down
    QVariant Costante;
    QString Pipeline;  // fields: the pipeline's user name, empty for the component's own
    QString Nome;      // fields and members
    TOperatore Operatore = TOperatore::Piu;
    std::shared_ptr<const TRBSystemFunction> Funzione;
    std::vector<std::unique_ptr<TNodoEspressione>> Figli;
};

namespace
{

using TNodo = std::unique_ptr<TNodoEspressione>;

// Parsing, evaluating and freeing walk the tree recursively: a text nested or chained beyond any
// template's need is refused rather than run out of stack.
constexpr int ProfonditaMassima = 1000;

[[noreturn]] void ErroreSintassi(int colonna, const QString &motivo)
{
    throw ERBException(QStringLiteral("Espressione non valida alla colonna %1: %2.").arg(colonna).arg(motivo), colonna,
                       motivo);
}

void Aggiungi(TNodoEspressione &padre, TNodo figlio)
{
    padre.Profondita = std::max(padre.Profondita, figlio->Profondita + 1);
    if (padre.Profondita > ProfonditaMassima)
        ErroreSintassi(padre.Colonna, QStringLiteral("espressione troppo annidata"));
    padre.Figli.push_back(std::move(figlio));
}

enum class TTipoSimbolo { Fine, Numero, Testo, Nome, Operatore };

struct TSimbolo {
    TTipoSimbolo Tipo = TTipoSimbolo::Fine;
    QString Testo;  // names and operators as written, texts without quotes
    QVariant Valore;
    int Colonna = 1;
};

std::vector<TSimbolo> Scomponi(const QString &testo)
{
    std::vector<TSimbolo> simboli;
    const qsizetype n = testo.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = testo[i];
        const int colonna = int(i) + 1;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'\'') {
            QString valore;
            ++i;
            for (;;) {
                if (i >= n)
                    ErroreSintassi(colonna, QStringLiteral("testo non chiuso"));
                if (testo[i] == u'\'') {
                    if (i + 1 < n && testo[i + 1] == u'\'') {
                        valore += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                valore += testo[i++];
            }
            simboli.push_back({TTipoSimbolo::Testo, valore, valore, colonna});
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && testo[j].isDigit())
                ++j;
            bool reale = false;
            if (j + 1 < n && testo[j] == u'.' && testo[j + 1].isDigit()) {
                reale = true;
                ++j;
                while (j < n && testo[j].isDigit())
                    ++j;
            }
            if (j < n && (testo[j] == u'e' || testo[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (testo[k] == u'+' || testo[k] == u'-'))
                    ++k;
                if (k < n && testo[k].isDigit()) {
                    reale = true;
                    while (k < n && testo[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            const QString cifre = testo.mid(i, j - i);
            QVariant valore;
            bool ok = false;
            if (!reale) {
                const qint64 intero = cifre.toLongLong(&ok);
                if (ok)
                    valore = intero;
            }
            if (!ok) {
                const double reale64 = cifre.toDouble(&ok);
                if (!ok || !std::isfinite(reale64))
                    ErroreSintassi(colonna, QStringLiteral("numero '%1' non valido").arg(cifre));
                valore = reale64;
            }
            if (j < n && (testo[j].isLetter() || testo[j] == u'_'))
                ErroreSintassi(int(j) + 1, QStringLiteral("numero '%1' seguito da '%2'").arg(cifre, testo[j]));
            simboli.push_back({TTipoSimbolo::Numero, cifre, valore, colonna});
            i = j;
        } else if (c.isLetter() || c == u'_') {
            qsizetype j = i;
            while (j < n && (testo[j].isLetterOrNumber() || testo[j] == u'_'))
                ++j;
            simboli.push_back({TTipoSimbolo::Nome, testo.mid(i, j - i), QVariant(), colonna});
            i = j;
        } else {
            static const QString doppi[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            QString op;
            for (const QString &d : doppi)
                if (QStringView(testo).mid(i, 2) == d)
                    op = d;
            if (op.isEmpty()) {
                if (!QStringLiteral("+-*/=<>()[],.").contains(c))
                    ErroreSintassi(colonna, QStringLiteral("carattere '%1' non atteso").arg(c));
                op = c;
            }
            simboli.push_back({TTipoSimbolo::Operatore, op, QVariant(), colonna});
            i += op.size();
        }
    }
    simboli.push_back({TTipoSimbolo::Fine, QString(), QVariant(), int(n) + 1});
    return simboli;
}

bool Parola(const TSimbolo &s, QLatin1StringView parola)
{
    return s.Tipo == TTipoSimbolo::Nome && s.Testo.compare(parola, Qt::CaseInsensitive) == 0;
}

bool Simbolo(const TSimbolo &s, QLatin1StringView op)
{
    return s.Tipo == TTipoSimbolo::Operatore && s.Testo == op;
}

class TAnalizzatore
{
  public:
    explicit TAnalizzatore(const QString &testo) : FSimboli(Scomponi(testo)) {}

    TNodo Analizza()
    {
        TNodo radice = O();
        if (Attuale().Tipo != TTipoSimbolo::Fine)
            ErroreSintassi(Attuale().Colonna, QStringLiteral("'%1' non atteso").arg(Attuale().Testo));
        return radice;
    }

  private:
    const TSimbolo &Attuale() const { return FSimboli[FPos]; }
    const TSimbolo &Prendi() { return FSimboli[FPos++]; }

    void Atteso(QLatin1StringView op, const QString &motivo)
    {
        if (!Simbolo(Attuale(), op))
            ErroreSintassi(Attuale().Colonna, motivo);
        ++FPos;
    }

    static TNodo Binario(TOperatore op, int colonna, TNodo a, TNodo b)
    {
        auto nodo = std::make_unique<TNodoEspressione>();
        nodo->Tipo = TTipoNodo::Binario;
        nodo->Operatore = op;
        nodo->Colonna = colonna;
        Aggiungi(*nodo, std::move(a));
        Aggiungi(*nodo, std::move(b));
        return nodo;
    }

    // Counts the parser's own nesting (parentheses, arguments, unary chains).
    struct TLivello {
        TAnalizzatore &A;
        explicit TLivello(TAnalizzatore &a) : A(a)
        {
            if (++A.FLivello > ProfonditaMassima)
                ErroreSintassi(A.Attuale().Colonna, QStringLiteral("espressione troppo annidata"));
        }
        ~TLivello() { --A.FLivello; }
    };

    TNodo O()
    {
        TLivello livello(*this);
        TNodo a = E();
        while (Parola(Attuale(), QLatin1StringView("or"))) {
            const int colonna = Prendi().Colonna;
            a = Binario(TOperatore::O, colonna, std::move(a), E());
        }
        return a;
    }

    TNodo E()
    {
        TNodo a = Non();
        while (Parola(Attuale(), QLatin1StringView("and"))) {
            const int colonna = Prendi().Colonna;
            a = Binario(TOperatore::E, colonna, std::move(a), Non());
        }
        return a;
    }

    TNodo Non()
    {
        TLivello livello(*this);
        if (Parola(Attuale(), QLatin1StringView("not"))) {
            auto nodo = std::make_unique<TNodoEspressione>();
            nodo->Tipo = TTipoNodo::Non;
            nodo->Colonna = Prendi().Colonna;
            Aggiungi(*nodo, Non());
            return nodo;
        }
        return Confronto();
    }

    TNodo Confronto()
    {
        TNodo a = Somma();
        static const std::pair<QLatin1StringView, TOperatore> operatori[] = {
            {QLatin1StringView("="), TOperatore::Uguale},         {QLatin1StringView("<>"), TOperatore::Diverso},
            {QLatin1StringView("<="), TOperatore::MinoreUguale}, {QLatin1StringView(">="), TOperatore::MaggioreUguale},
            {QLatin1StringView("<"), TOperatore::Minore},         {QLatin1StringView(">"), TOperatore::Maggiore}};
        for (const auto &[testo, op] : operatori)
            if (Simbolo(Attuale(), testo)) {
                const int colonna = Prendi().Colonna;
                a = Binario(op, colonna, std::move(a), Somma());
                for (const auto &[altro, _] : operatori)
                    if (Simbolo(Attuale(), altro))
                        ErroreSintassi(Attuale().Colonna,
                                       QStringLiteral("due confronti di seguito vanno separati da and o or"));
                break;
            }
        return a;
    }

    TNodo Somma()
    {
        TNodo a = Prodotto();
        for (;;) {
            TOperatore op;
            if (Simbolo(Attuale(), QLatin1StringView("+")))
                op = TOperatore::Piu;
            else if (Simbolo(Attuale(), QLatin1StringView("-")))
                op = TOperatore::Meno;
            else
                return a;
            const int colonna = Prendi().Colonna;
            a = Binario(op, colonna, std::move(a), Prodotto());
        }
    }

    TNodo Prodotto()
    {
        TNodo a = Unario();
        for (;;) {
            TOperatore op;
            if (Simbolo(Attuale(), QLatin1StringView("*")))
                op = TOperatore::Per;
            else if (Simbolo(Attuale(), QLatin1StringView("/")))
                op = TOperatore::Diviso;
            else
                return a;
            const int colonna = Prendi().Colonna;
            a = Binario(op, colonna, std::move(a), Unario());
        }
    }

    TNodo Unario()
    {
        TLivello livello(*this);
        if (Simbolo(Attuale(), QLatin1StringView("-"))) {
            auto nodo = std::make_unique<TNodoEspressione>();
            nodo->Tipo = TTipoNodo::Meno;
            nodo->Colonna = Prendi().Colonna;
            Aggiungi(*nodo, Unario());
            return nodo;
        }
        if (Simbolo(Attuale(), QLatin1StringView("+"))) {
            ++FPos;
            return Unario();
        }
        return Suffissi(Primario());
    }

    TNodo Suffissi(TNodo a)
    {
        while (Simbolo(Attuale(), QLatin1StringView("."))) {
            ++FPos;
            const TSimbolo &nome = Attuale();
            if (nome.Tipo != TTipoSimbolo::Nome)
                ErroreSintassi(nome.Colonna, QStringLiteral("manca il nome della proprietà dopo '.'"));
            ++FPos;
            auto nodo = std::make_unique<TNodoEspressione>();
            nodo->Tipo = TTipoNodo::Membro;
            nodo->Colonna = nome.Colonna;
            nodo->Nome = nome.Testo;
            Aggiungi(*nodo, std::move(a));
            a = std::move(nodo);
        }
        return a;
    }

    TNodo Primario()
    {
        const TSimbolo &s = Attuale();
        auto nodo = std::make_unique<TNodoEspressione>();
        nodo->Colonna = s.Colonna;
        switch (s.Tipo) {
        case TTipoSimbolo::Fine:
            ErroreSintassi(s.Colonna, QStringLiteral("l'espressione finisce prima del previsto"));
        case TTipoSimbolo::Numero:
        case TTipoSimbolo::Testo:
            nodo->Costante = s.Valore;
            ++FPos;
            return nodo;
        case TTipoSimbolo::Operatore:
            if (s.Testo == u"(") {
                ++FPos;
                TNodo interno = O();
                Atteso(QLatin1StringView(")"), QStringLiteral("manca ')'"));
                return interno;
            }
            ErroreSintassi(s.Colonna, QStringLiteral("'%1' non atteso").arg(s.Testo));
        case TTipoSimbolo::Nome:
            break;
        }
        ++FPos;
        if (Parola(s, QLatin1StringView("true")) || Parola(s, QLatin1StringView("false"))) {
            nodo->Costante = Parola(s, QLatin1StringView("true"));
            return nodo;
        }
        for (const char *riservata : {"and", "or", "not"})
            if (Parola(s, QLatin1StringView(riservata)))
                ErroreSintassi(s.Colonna, QStringLiteral("'%1' non atteso").arg(s.Testo));
        if (Simbolo(Attuale(), QLatin1StringView("["))) {
            ++FPos;
            const TSimbolo &campo = Attuale();
            if (campo.Tipo != TTipoSimbolo::Testo)
                ErroreSintassi(campo.Colonna, QStringLiteral("atteso il nome del campo fra apici"));
            ++FPos;
            Atteso(QLatin1StringView("]"), QStringLiteral("manca ']'"));
            nodo->Tipo = TTipoNodo::Campo;
            nodo->Pipeline = s.Testo;
            nodo->Nome = campo.Valore.toString();
            return nodo;
        }
        std::shared_ptr<const TRBSystemFunction> funzione = RegistroFunzioniReport().Trova(s.Testo);
        if (!funzione) {
            if (Simbolo(Attuale(), QLatin1StringView("(")))
                ErroreSintassi(s.Colonna, QStringLiteral("funzione '%1' sconosciuta").arg(s.Testo));
            nodo->Tipo = TTipoNodo::Campo;
            nodo->Nome = s.Testo;
            return nodo;
        }
        if (Simbolo(Attuale(), QLatin1StringView("("))) {
            ++FPos;
            if (!Simbolo(Attuale(), QLatin1StringView(")"))) {
                Aggiungi(*nodo, O());
                while (Simbolo(Attuale(), QLatin1StringView(","))) {
                    ++FPos;
                    Aggiungi(*nodo, O());
                }
            }
            Atteso(QLatin1StringView(")"), QStringLiteral("manca ')'"));
        }
        if (int(nodo->Figli.size()) != funzione->NumeroParametri())
            ErroreSintassi(s.Colonna, QStringLiteral("la funzione %1 vuole %2 parametri, non %3")
                                          .arg(funzione->Nome())
                                          .arg(funzione->NumeroParametri())
                                          .arg(nodo->Figli.size()));
        // IIf evaluates only the branch it returns: IIf(N <> 0, T / N, 0) must not divide by zero.
        nodo->Tipo = funzione->Nome().compare(QLatin1StringView("IIf"), Qt::CaseInsensitive) == 0
                         ? TTipoNodo::Condizione
                         : TTipoNodo::Chiamata;
        nodo->Funzione = std::move(funzione);
        Riduci(*nodo);
        return nodo;
    }

    // A constant function of constant arguments becomes its value; one that fails keeps its call,
    // so that the print stops on it naming the component.
    static void Riduci(TNodoEspressione &nodo)
    {
        if (nodo.Tipo != TTipoNodo::Chiamata || !nodo.Funzione->Costante())
            return;
        TRBParametri parametri;
        for (const auto &figlio : nodo.Figli) {
            if (figlio->Tipo != TTipoNodo::Costante)
                return;
            parametri.append(figlio->Costante);
        }
        const qsizetype attesi = parametri.size();
        try {
            nodo.Funzione->Esegui(parametri);
        } catch (const EXError &) {
            return;
        }
        nodo.Costante = parametri.size() > attesi ? parametri[attesi] : QVariant();
        nodo.Tipo = TTipoNodo::Costante;
        nodo.Funzione.reset();
        nodo.Figli.clear();
    }

    std::vector<TSimbolo> FSimboli;
    size_t FPos = 0;
    int FLivello = 0;
};

// A fault at run time, before the component's name is added.
struct TErroreValutazione {
    int Colonna;
    QString Motivo;
};

[[noreturn]] void Errore(const TNodoEspressione &n, const QString &motivo)
{
    throw TErroreValutazione{n.Colonna, motivo};
}

bool Booleano(const TNodoEspressione &n, const QVariant &v)
{
    if (v.typeId() != QMetaType::Bool)
        Errore(n, QStringLiteral("serve un valore vero o falso"));
    return v.toBool();
}

bool Intero(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::ULongLong ||
           t == QMetaType::Short || t == QMetaType::UShort;
}

bool Testo(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

double Numero(const TNodoEspressione &n, const QVariant &v)
{
    double d = 0;
    if (!NumeroValoreReport(v, d))
        Errore(n, QStringLiteral("il valore '%1' non è un numero").arg(TestoValoreReport(v)));
    return d;
}

QVariant Data(double giorni)
{
    return QDateTimeDaData(giorni);
}

QVariant Aritmetica(const TNodoEspressione &n, const QVariant &a, const QVariant &b)
{
    const TOperatore op = n.Operatore;
    if (op == TOperatore::Piu && (Testo(a) || Testo(b)))
        return QString(TestoValoreReport(a) + TestoValoreReport(b));
    if (a.isNull() || b.isNull())
        return QVariant();
    double da = 0, db = 0;
    const bool dataA = DataValoreReport(a, da), dataB = DataValoreReport(b, db);
    if (dataA || dataB) {
        if (op == TOperatore::Piu && !(dataA && dataB))
            return Data(dataA ? da + Numero(n, b) : Numero(n, a) + db);
        if (op == TOperatore::Meno && dataA)
            return dataB ? QVariant(da - db) : Data(da - Numero(n, b));
        Errore(n, QStringLiteral("operazione non valida su una data"));
    }
    if (Intero(a) && Intero(b) && op != TOperatore::Diviso) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        qint64 r = 0;
        const bool traboccato = op == TOperatore::Piu    ? __builtin_add_overflow(x, y, &r)
                                : op == TOperatore::Meno ? __builtin_sub_overflow(x, y, &r)
                                                         : __builtin_mul_overflow(x, y, &r);
        if (!traboccato)
            return r;
    }
    const double x = Numero(n, a), y = Numero(n, b);
    switch (op) {
    case TOperatore::Piu: return x + y;
    case TOperatore::Meno: return x - y;
    case TOperatore::Per: return x * y;
    default:
        if (y == 0)
            Errore(n, QStringLiteral("divisione per zero"));
        return x / y;
    }
}

QVariant Confronta(const TNodoEspressione &n, const QVariant &a, const QVariant &b)
{
    const TOperatore op = n.Operatore;
    int c = 0;
    if (a.isNull() || b.isNull()) {
        // A null equals only a null and is neither smaller nor larger than anything.
        const bool uguali = a.isNull() && b.isNull();
        if (op == TOperatore::Uguale || op == TOperatore::Diverso)
            return uguali == (op == TOperatore::Uguale);
        return false;
    }
    double x = 0, y = 0;
    if (Testo(a) && Testo(b))
        c = a.toString().compare(b.toString());
    else if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        c = int(Booleano(n, a)) - int(Booleano(n, b));
    else if (NumeroValoreReport(a, x) && NumeroValoreReport(b, y))
        c = x < y ? -1 : x > y ? 1 : 0;
    else
        Errore(n, QStringLiteral("non si possono confrontare '%1' e '%2'").arg(TestoValoreReport(a), TestoValoreReport(b)));
    switch (op) {
    case TOperatore::Uguale: return c == 0;
    case TOperatore::Diverso: return c != 0;
    case TOperatore::Minore: return c < 0;
    case TOperatore::Maggiore: return c > 0;
    case TOperatore::MinoreUguale: return c <= 0;
    default: return c >= 0;
    }
}

QVariant Valuta(const TNodoEspressione &n, const IContestoEspressione &contesto)
{
    switch (n.Tipo) {
    case TTipoNodo::Costante:
        return n.Costante;
    case TTipoNodo::Campo: {
        QVariant valore;
        if (!contesto.ValoreCampo(n.Pipeline, n.Nome, valore))
            Errore(n, n.Pipeline.isEmpty()
                          ? QStringLiteral("il campo '%1' non esiste").arg(n.Nome)
                          : QStringLiteral("il campo '%1' della pipeline '%2' non esiste").arg(n.Nome, n.Pipeline));
        return valore;
    }
    case TTipoNodo::Condizione:
        return Valuta(*n.Figli[Booleano(n, Valuta(*n.Figli[0], contesto)) ? 1 : 2], contesto);
    case TTipoNodo::Chiamata: {
        TRBParametri parametri;
        for (const auto &figlio : n.Figli)
            parametri.append(Valuta(*figlio, contesto));
        const qsizetype attesi = parametri.size();
        try {
            n.Funzione->Esegui(parametri);
        } catch (const EXError &e) {
            Errore(n, QStringLiteral("%1: %2").arg(n.Funzione->Nome(), e.Message()));
        }
        return parametri.size() > attesi ? std::move(parametri[attesi]) : QVariant();
    }
    case TTipoNodo::Membro: {
        const QVariant oggetto = Valuta(*n.Figli[0], contesto);
        TRBOggetto *o = oggetto.canConvert<TRBOggetto *>() ? oggetto.value<TRBOggetto *>() : nullptr;
        if (!o)
            Errore(n, QStringLiteral("'%1' non è una proprietà: il valore non è un oggetto").arg(n.Nome));
        const std::shared_ptr<const TRBClasse> classe = RegistroClassiReport().Trova(o->NomeClasse());
        QVariant valore;
        if (!classe || !classe->LeggiProprieta(*o, n.Nome, valore))
            Errore(n, QStringLiteral("la classe %1 non ha la proprietà '%2'").arg(o->NomeClasse(), n.Nome));
        return valore;
    }
    case TTipoNodo::Meno: {
        const QVariant v = Valuta(*n.Figli[0], contesto);
        if (v.isNull())
            return v;
        if (Intero(v) && v.toLongLong() != std::numeric_limits<qint64>::min())
            return -v.toLongLong();
        return -Numero(n, v);
    }
    case TTipoNodo::Non: {
        const QVariant v = Valuta(*n.Figli[0], contesto);
        return !Booleano(n, v);
    }
    case TTipoNodo::Binario:
        break;
    }
    const QVariant a = Valuta(*n.Figli[0], contesto);
    switch (n.Operatore) {
    case TOperatore::E:
        return Booleano(n, a) && Booleano(n, Valuta(*n.Figli[1], contesto));
    case TOperatore::O:
        return Booleano(n, a) || Booleano(n, Valuta(*n.Figli[1], contesto));
    case TOperatore::Piu:
    case TOperatore::Meno:
    case TOperatore::Per:
    case TOperatore::Diviso:
        return Aritmetica(n, a, Valuta(*n.Figli[1], contesto));
    default:
        return Confronta(n, a, Valuta(*n.Figli[1], contesto));
    }
}

} // namespace

TRBEspressione::TRBEspressione() = default;
TRBEspressione::~TRBEspressione() = default;
TRBEspressione::TRBEspressione(const TRBEspressione &) = default;
TRBEspressione &TRBEspressione::operator=(const TRBEspressione &) = default;

TRBEspressione TRBEspressione::Analizza(const QString &testo)
{
    TRBEspressione e;
    e.FTesto = testo;
    if (!testo.trimmed().isEmpty())
        e.FRadice = TAnalizzatore(testo).Analizza();
    return e;
}

namespace
{
void RaccogliCampi(const TNodoEspressione &n, QList<QPair<QString, QString>> &campi)
{
    if (n.Tipo == TTipoNodo::Campo) {
        const QPair<QString, QString> campo(n.Pipeline, n.Nome);
        if (!campi.contains(campo))
            campi.append(campo);
    }
    for (const auto &figlio : n.Figli)
        RaccogliCampi(*figlio, campi);
}
} // namespace

QList<QPair<QString, QString>> TRBEspressione::Campi() const
{
    QList<QPair<QString, QString>> campi;
    if (FRadice)
        RaccogliCampi(*FRadice, campi);
    return campi;
}

QVariant TRBEspressione::Valuta(const IContestoEspressione &contesto, const QString &componente) const
{
    if (!FRadice)
        return QVariant();
    try {
        return ::Valuta(*FRadice, contesto);
    } catch (const TErroreValutazione &e) {
        QString motivo = e.Motivo;
        if (motivo.endsWith(u'.'))
            motivo.chop(1);
        throw ERBException(QStringLiteral("Errore nell'espressione del componente '%1' (colonna %2): %3.")
                               .arg(componente)
                               .arg(e.Colonna)
                               .arg(motivo),
                           e.Colonna, motivo);
    }
}

QString ControllaEspressioneReport(const QString &testo)
{
    try {
        TRBEspressione::Analizza(testo);
    } catch (const ERBException &e) {
        return QStringLiteral("colonna %1: %2").arg(e.Colonna()).arg(e.Motivo());
    }
    return QString();
}

QString TRBEspressione::ValutaTesto(const IContestoEspressione &contesto, const QString &componente) const
{
    QVariant valore = Valuta(contesto, componente);
    // A text result is handed over, not copied.
    if (valore.typeId() == QMetaType::QString)
        return std::move(*static_cast<QString *>(valore.data()));
    return TestoValoreReport(valore);
}

QString TestoValoreReport(const QVariant &valore)
{
    // Texts first and without the conversion machinery: they are most of what a report prints.
    if (valore.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(valore.constData());
    if (valore.isNull())
        return QString();
    switch (valore.typeId()) {
    case QMetaType::QString: return valore.toString();
    case QMetaType::Bool: return valore.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return FloatToStr(valore.toDouble());
    case QMetaType::QDate: return DateToStr(DataDaQDate(valore.toDate()));
    case QMetaType::QDateTime: {
        const TDateTime d = DataDaQDateTime(valore.toDateTime());
        return d == std::floor(d) ? DateToStr(d) : DateTimeToStr(d);
    }
    default:
        break;
    }
    if (Intero(valore))
        return QString::number(valore.toLongLong());
    if (valore.canConvert<TRBOggetto *>())
        if (TRBOggetto *o = valore.value<TRBOggetto *>())
            return o->NomeClasse();
    return valore.toString();
}

bool DataValoreReport(const QVariant &valore, double &data)
{
    if (valore.typeId() == QMetaType::QDate) {
        data = DataDaQDate(valore.toDate());
        return true;
    }
    if (valore.typeId() == QMetaType::QDateTime) {
        data = DataDaQDateTime(valore.toDateTime());
        return true;
    }
    return false;
}

bool NumeroValoreReport(const QVariant &valore, double &numero)
{
    if (valore.typeId() == QMetaType::Double) {
        numero = *static_cast<const double *>(valore.constData());
        return true;
    }
    if (valore.isNull())
        return false;
    if (DataValoreReport(valore, numero))
        return true;
    switch (valore.typeId()) {
    case QMetaType::Bool: numero = valore.toBool() ? 1 : 0; return true;
    case QMetaType::Double:
    case QMetaType::Float: numero = valore.toDouble(); return true;
    case QMetaType::QString: {
        const QString t = valore.toString().trimmed();
        if (TryStrToFloat(t, numero))
            return true;
        bool ok = false;
        numero = t.toDouble(&ok);
        return ok;
    }
    default:
        break;
    }
    if (Intero(valore)) {
        numero = double(valore.toLongLong());
        return true;
    }
    return false;
}
