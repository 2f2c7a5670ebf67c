/*
 * Reads the text descriptors of tables into field objects and answers questions about them. Apri
 * loads the main descriptor, then the optional extension over it; Leggi checks the version line
 * and hands each later line to ParsaRiga, which adds or updates fields in the list the definition
 * owns. Format errors travel as exceptions up to Apri, which turns them into a warning and a false
 * result. The free functions below look a field up by name and give a neutral answer when the
 * definition or the field is missing. The last part turns default-date expressions into dates,
 * relative to the user's working date.
 */
#include "data/dizionario.h"
#include "data/sql_testo.h"

#include "base/errori.h"
#include "base/nome_minuscolo.h"
#include "base/string_list.h"
#include "base/testo_ansi.h"
#include "base/ui_services.h"
#include "data/utente_corrente.h"

#include <QChar>

namespace
{

// ImpostaAttributi reads positions 0 to 17 without checking the size, so this count must grow or
// shrink together with it.
constexpr int kNumeroAttributi = 18;

// Cuts every trailing character up to the blank, so tabs and carriage returns go too; leading
// blanks stay.
QString TogliSpaziFinali(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= u' ')
        --n;
    return s.left(n);
}

// The whole trimmed text must be a number that fits an int: "12a", an empty text or an overflow
// all give the default.
int InteroDef(const QString &s, int predefinito)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : predefinito;
}

// `riga` counts from 1. Apri catches the exception, so the text ends up in the user's warning.
[[noreturn]] void ErroreFormato(const QString &file, int riga)
{
    throw EXError(QStringLiteral("Formato descrittore ") + file + QStringLiteral(" non valido (riga ") +
                  QString::number(riga) + QStringLiteral(")"));
}

// An extension file may not change what the table is made of, only how it is shown and checked:
// there `soloAspetto` keeps type, length and decimals.
void ImpostaAttributi(TXRigoTabDef &c, const QStringList &a, bool soloAspetto)
{
    if (!soloAspetto) {
        c.SetTipoDati(InteroDef(a[0], 0));
        c.SetLunghezza(InteroDef(a[1], 0));
        c.SetDecimali(InteroDef(a[2], 0));
    }
    // The defaults decide what an empty attribute means: visible and editable, but not required.
    // Any number other than 0 counts as true.
    c.SetVisibile(InteroDef(a[3], 1) != 0);
    c.SetModificabile(InteroDef(a[4], 1) != 0);
    c.SetRichiesto(InteroDef(a[5], 0) != 0);
    c.SetValoreMin(a[6]);
    c.SetValoreMax(a[7]);
    c.SetFormato(InteroDef(a[8], 0));
    c.SetTipoInput(InteroDef(a[9], 0));
    c.SetLivelloProt(InteroDef(a[10], 0));
    c.SetTipoRicerca(InteroDef(a[11], 0));
    c.SetColonnaRicerca(InteroDef(a[12], 0));
    c.SetManutenzione(a[13]);
    // Three asterisks in the default-value position mark a password field. They are a marker, so
    // the default is left empty; otherwise the asterisks would be offered as a value.
    const bool password = a[14] == QLatin1String("***");
    c.SetPassword(password);
    c.SetDefaultVal(password ? QString() : a[14]);
    c.SetFileRicerca(a[15]);
    c.SetRicerca(a[16]);
    c.SetEtichetta(a[17]);
}

// Folds "no definition" and "no such field" into one null, so the queries below need a single
// test.
const TXRigoTabDef *Campo(const TXTabellaDef *def, const QString &campo)
{
    return def ? def->GetCampo(campo) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TXTabellaDef

bool TXTabellaDef::Apri(const QString &fileDescrittore, const QString &fileEstensione)
{
    // Cleared even before the test on the name, so the flag speaks of this call alone. An empty
    // name leaves the fields already loaded untouched.
    FMalformato = false;
    if (fileDescrittore.isEmpty())
        return false;
    FLista.clear();
    FChiavi.clear();
    FVersione = -1;
    FCampiAreaUT.clear();
    try {
        // The main file must come first: the extension is matched against the fields already in
        // the list. If the extension then fails, the result is false although the main fields are
        // loaded.
        if (!Leggi(fileDescrittore, false))
            return false;
        FCampiAreaUT.clear();
        if (!fileEstensione.isEmpty() && !Leggi(fileEstensione, true))
            return false;
    } catch (const EXError &e) {
        // A wrong first line is a silent abort: its message is shown as it stands.
        FMalformato = true;
        MostraAvviso(e.Message());
        return false;
    }
    return true;
}

// Returns false when there is nothing to read and throws when the content is malformed; Apri
// relies on this difference to set FMalformato.
bool TXTabellaDef::Leggi(const QString &file, bool estensione)
{
    QString testo;
    if (!LeggiFileTesto(file, testo))
        return false;
    TStringList righe;
    righe.SetText(testo);
    if (righe.IsEmpty())
        return false;
    // The prefix is 11 characters long, so the number starts at index 11: "_VERSIONE_=12" gives
    // 12, and a text that is not a number gives -1.
    if (righe[0].left(11).compare(QLatin1String("_VERSIONE_="), Qt::CaseInsensitive) != 0)
        Abort();
    FVersione = InteroDef(righe[0].mid(11), -1);
    // Index 0 is the version line, so i + 1 is the line number as an editor shows it.
    for (int i = 1; i < righe.Count(); ++i)
        ParsaRiga(file, righe[i], i + 1, estensione);
    return true;
}

// Tells three kinds of line apart by the name before the first "=": no dot declares a field,
// "KEY." adds a key, and field.attribute completes a field declared earlier.
void TXTabellaDef::ParsaRiga(const QString &file, const QString &riga, int numero, bool estensione)
{
    // The "#" must be the first character. A line of blanks is not empty and fails below for lack
    // of "=".
    if (riga.isEmpty() || riga.startsWith(QLatin1Char('#')))
        return;
    const qsizetype uguale = riga.indexOf(QLatin1Char('='));
    if (uguale < 0)
        ErroreFormato(file, numero);
    const QString nome = riga.left(uguale);
    // Searched in the name alone, so a dot in the value, as in a minimum of 2.5, does not change
    // the kind of line.
    const qsizetype punto = nome.indexOf(QLatin1Char('.'));

    if (punto < 0) {
        // A field's value stops at a second "=", and what follows is dropped. Key and attribute
        // lines keep their text to the end instead.
        const qsizetype secondo = riga.indexOf(QLatin1Char('='), uguale + 1);
        const QString valore =
            secondo < 0 ? riga.mid(uguale + 1) : riga.mid(uguale + 1, secondo - uguale - 1);
        QStringList attributi = valore.split(QLatin1Char('|'));
        // Exactly 17 pipes are needed, empty attributes included; an attribute therefore cannot
        // contain a pipe.
        if (attributi.size() != kNumeroAttributi)
            ErroreFormato(file, numero);
        for (QString &a : attributi)
            a = TogliSpaziFinali(a);

        if (estensione) {
            // A new column repeated in the extension lands here the second time, so it is neither
            // added nor listed in FCampiAreaUT twice.
            if (TXRigoTabDef *esistente = GetCampo(nome)) {
                ImpostaAttributi(*esistente, attributi, true);
                return;
            }
            // New columns of a customer live in the user area only.
            if (!nome.startsWith(QLatin1String("UT_")))
                return;
            // Builds a list such as "UT_A;UT_B", in file order.
            FCampiAreaUT = FCampiAreaUT.isEmpty() ? nome : FCampiAreaUT + QLatin1Char(';') + nome;
        }
        auto campo = std::make_unique<TXRigoTabDef>();
        campo->SetNomeCampo(nome);
        ImpostaAttributi(*campo, attributi, false);
        FLista.push_back(std::move(campo));
        return;
    }

    // What follows "KEY." is not looked at: keys keep the order of their lines.
    if (nome.startsWith(QLatin1String("KEY."), Qt::CaseInsensitive)) {
        FChiavi.append(riga.mid(uguale + 1));
        return;
    }

    const QString attributo = nome.mid(punto + 1);
    const QString valore = riga.mid(uguale + 1);
    // The attribute is resolved before the field, so an unknown attribute is an error even on an
    // unknown field.
    void (TXRigoTabDef::*imposta)(const QString &) = nullptr;
    if (attributo.compare(QLatin1String("ElencoValori"), Qt::CaseInsensitive) == 0)
        imposta = &TXRigoTabDef::SetElencoValori;
    else if (attributo.compare(QLatin1String("AssocCampi"), Qt::CaseInsensitive) == 0)
        imposta = &TXRigoTabDef::SetAssocCampi;
    else if (attributo.compare(QLatin1String("Help"), Qt::CaseInsensitive) == 0)
        imposta = &TXRigoTabDef::SetHelp;
    else
        throw EXError(QStringLiteral("Tipo campo aggiuntivo in ") + file +
                      QStringLiteral(" non valido (riga ") + QString::number(numero) + QStringLiteral(")"));
    // A field not declared so far is skipped without error; this also covers extension columns
    // that were ignored for lacking the UT_ prefix.
    if (TXRigoTabDef *campo = GetCampo(nome.left(punto)))
        (campo->*imposta)(valore);
}

// The pointer belongs to the list and dies when Apri loads the definition again.
TXRigoTabDef *TXTabellaDef::GetCampo(const QString &nomeCampo) const
{
    for (const auto &c : FLista)
        if (StessoNomeSenzaMaiuscole(c->NomeCampo(), nomeCampo))
            return c.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Attribute queries

int GetAttributoCampo(const TXTabellaDef *def, const QString &campo, TAttributoCampo attributo, int &valore)
{
    valore = -1;
    const TXRigoTabDef *c = Campo(def, campo);
    // An unknown field answers 0 to every attribute, so acVisibile reports it as not visible.
    if (!c)
        return 0;
    switch (attributo) {
    case acTipoInput: return c->TipoInput();
    // Formats above 99 are not reported as number types: 99 stays 99, 100 gives 0.
    case acTipoNumero: return c->Formato() > 99 ? 0 : c->Formato();
    case acTipoRicerca: valore = c->ColonnaRicerca(); return c->TipoRicerca();
    case acProtezione: return c->LivelloProt();
    case acVisibile: return c->Visibile() ? 1 : 0;
    case acPassword: return c->Password() ? 1 : 0;
    }
    return 0;
}

// With a definition the dataset's label is ignored: a field that is missing or has no label shows
// its own name.
QString GetCaptionCampo(const TXTabellaDef *def, const QString &campo, const QString &etichettaDataset)
{
    QString r;
    if (def) {
        if (const TXRigoTabDef *c = def->GetCampo(campo))
            r = c->Etichetta();
    } else {
        r = etichettaDataset;
    }
    return r.isEmpty() ? campo : r;
}

bool GetMinMaxCampo(const TXTabellaDef *def, const QString &campo, QString &minimo, QString &massimo)
{
    minimo.clear();
    massimo.clear();
    const TXRigoTabDef *c = Campo(def, campo);
    if (!c || c->ValoreMin().isEmpty() || c->ValoreMax().isEmpty())
        return false;
    minimo = c->ValoreMin();
    massimo = c->ValoreMax();
    return true;
}

bool CheckCampoModificabile(const TXTabellaDef *def, const QString &campo)
{
    const TXRigoTabDef *c = Campo(def, campo);
    // A field outside the dictionary can be edited.
    return !c || c->Modificabile();
}

QString GetHelpCampo(const TXTabellaDef *def, const QString &campo, const QString &predefinito)
{
    const TXRigoTabDef *c = Campo(def, campo);
    return c && !c->Help().isEmpty() ? c->Help() : predefinito;
}

QString GetDefaultCampo(const TXTabellaDef *def, const QString &campo)
{
    const TXRigoTabDef *c = Campo(def, campo);
    return c ? c->DefaultVal() : QString();
}

QString GetManutenzioneCampo(const TXTabellaDef *def, const QString &campo, const QString &predefinito)
{
    const TXRigoTabDef *c = Campo(def, campo);
    return c && !c->Manutenzione().isEmpty() ? c->Manutenzione() : predefinito;
}

QString GetListaValori(const TXTabellaDef *def, const QString &campo)
{
    const TXRigoTabDef *c = Campo(def, campo);
    return c ? PipeInSeparatore(c->ElencoValori()) : QString();
}

QString GetAssociazioneCampi(const TXTabellaDef *def, const QString &campo)
{
    const TXRigoTabDef *c = Campo(def, campo);
    return c ? PipeInSeparatore(c->AssocCampi()) : QString();
}

QString GetDescrittoreRicerca(const TXTabellaDef *def, const QString &campo)
{
    const TXRigoTabDef *c = Campo(def, campo);
    // The separator is there for every known field, so one without a lookup gives "|" and not an
    // empty text.
    return c ? c->FileRicerca() + QLatin1Char('|') + c->Ricerca() : QString();
}

// ---------------------------------------------------------------------------------------------
// Value rules

bool IsCampoCodice(const TXRigoTabDef *campo)
{
    if (!campo)
        return false;
    // Code-like means not editable, or search type 1 with a length up to 22.
    return !campo->Modificabile() || (campo->TipoRicerca() == 1 && campo->Lunghezza() < 23);
}

bool RichiedeMaiuscolo(TUsoMaiuscole uso, const TXRigoTabDef *campo)
{
    switch (uso) {
    case umSoloChiavi: return IsCampoCodice(campo);
    // Fields outside the definition are converted too; passwords are spared because changing their
    // case would change them.
    case umTutto: return !campo || !campo->Password();
    case umNessuno: break;
    }
    return false;
}

void ControllaApici(const TXRigoTabDef *campo, const QString &valore, const QString &caption)
{
    if (!IsCampoCodice(campo))
        return;
    if (valore.contains(QLatin1Char('\'')) || valore.contains(QLatin1Char('"')))
        throw EXError(QStringLiteral("Il campo ") + QLatin1Char('"') + caption + QLatin1Char('"') +
                      QStringLiteral(" non può contenere caratteri speciali come ad esempio l'apostrofo ed i "
                                     "doppi apici!"));
}

// ---------------------------------------------------------------------------------------------
// Date defaults

namespace
{

enum class TParolaData { Nessuna, Date, InizioA, FineA, InizioM, FineM };

TParolaData ParolaData(const QString &p)
{
    static const struct {
        const char *testo;
        TParolaData parola;
    } parole[] = {{"DATE", TParolaData::Date},
                  {"INIZIOA", TParolaData::InizioA},
                  {"FINEA", TParolaData::FineA},
                  {"INIZIOM", TParolaData::InizioM},
                  {"FINEM", TParolaData::FineM}};
    for (const auto &x : parole)
        if (p.compare(QLatin1String(x.testo), Qt::CaseInsensitive) == 0)
            return x.parola;
    return TParolaData::Nessuna;
}

[[noreturn]] void ErroreDataDefault(const QString &espressione, qint64 anno, int mese, int giorno)
{
    throw EConvertError(QStringLiteral("Espressione di data non valida: %1 (la data %2/%3/%4 non esiste)")
                            .arg(espressione)
                            .arg(giorno, 2, 10, QLatin1Char('0'))
                            .arg(mese, 2, 10, QLatin1Char('0'))
                            .arg(anno));
}

} // namespace

// The shift is applied before the keyword picks the day. FINEM(M+1) from 31/01/2024 moves to
// February, then takes its last day, 29/02/2024; DATE(M+1) from the same day keeps day 31 and
// throws.
TDateTime CalcolaDataDefault(const QString &espressione, TDateTime base)
{
    QString parola = espressione;
    QChar lettera;
    qint64 spostamento = 0;
    const qsizetype aperta = espressione.indexOf(QLatin1Char('('));
    if (aperta >= 0) {
        // The shift must close the text: anything else is not an expression.
        if (!espressione.endsWith(QLatin1Char(')')))
            return 0;
        parola = espressione.left(aperta);
        // Takes the text between the parentheses: "DATE(G+10)" has 10 characters with "(" at 4, so
        // 4 are taken from 5, "G+10".
        const QString dentro = espressione.mid(aperta + 1, espressione.size() - aperta - 2);
        if (!dentro.isEmpty()) {
            lettera = dentro.at(0).toUpper();
            bool ok = false;
            spostamento = dentro.mid(1).toInt(&ok);
            // A letter without a readable number shifts nothing: DATE(A) equals DATE.
            if (!ok)
                spostamento = 0;
        }
    }
    const TParolaData tipo = ParolaData(parola);
    if (tipo == TParolaData::Nessuna)
        return 0;

    int a = 0, m = 0, g = 0;
    DecodeDate(base, a, m, g);
    // 64 bits, so that adding any int shift, or multiplying by 12, cannot overflow.
    qint64 anno = a;
    int mese = m;
    qint64 giorni = 0;
    if (lettera == QLatin1Char('A')) {
        anno += spostamento;
    } else if (lettera == QLatin1Char('M')) {
        // Whole years carry: month 0 is December of the year before.
        const qint64 mesi = anno * 12 + (m - 1) + spostamento;
        // Rounds down for negative totals, where plain division would round towards zero: -1 gives
        // year -1 and month 12, keeping the month within 1 to 12.
        anno = mesi >= 0 ? mesi / 12 : -((-mesi + 11) / 12);
        mese = static_cast<int>(mesi - anno * 12) + 1;
    } else if (lettera == QLatin1Char('G')) {
        giorni = spostamento;
    }

    int giorno = 1;
    switch (tipo) {
    case TParolaData::Date: giorno = g; break;
    // The year may already have moved: INIZIOA(M+1) in December 2024 gives 01/01/2025.
    case TParolaData::InizioA: mese = 1; break;
    case TParolaData::FineA:
        mese = 12;
        giorno = 31;
        break;
    case TParolaData::InizioM: break;
    case TParolaData::FineM:
        // Outside the range the day does not matter, since the check below throws; the test keeps
        // a year that may not fit an int away from DaysInAMonth.
        giorno = anno >= 1 && anno <= 9999 ? DaysInAMonth(static_cast<int>(anno), mese) : 1;
        break;
    case TParolaData::Nessuna: return 0;
    }
    if (anno < 1 || anno > 9999 || !IsValidDate(static_cast<int>(anno), mese, giorno))
        ErroreDataDefault(espressione, anno, mese, giorno);
    const TDateTime r = EncodeDate(static_cast<int>(anno), mese, giorno);
    // Days are added to the finished date, so they cross month ends freely. They count for DATE
    // alone: INIZIOM(G+5) is the first of the month. The base's time of day is not carried over.
    return tipo == TParolaData::Date ? r + static_cast<double>(giorni) : r;
}

TDateTime DataDefault(const QString &espressione)
{
    TDateTime base = UtenteCorrente().Data;
    // Zero or less stands for a working date that is not set.
    if (base <= 0)
        base = Date();
    return CalcolaDataDefault(espressione, base);
}
