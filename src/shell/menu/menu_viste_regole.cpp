/*
 * Computes, without touching a widget, what the menu views show and how their selections move. A
 * navigation request either lists a folder with its ancestors or walks the tree below it for
 * matching commands; both paths pass through one filter that drops invisible items and separators.
 * Menu bar entries carry their command inside their name, so the list that builds a name must stay
 * unchanged until that name is decoded. The favourites list edits its own rows and leaves the menu
 * items they point to alone.
 */
#include "shell/menu/menu_viste_regole.h"

#include "shell/menu/modello_menu.h"

namespace {
const QString Puntini = QStringLiteral("...");

// A search hit gets level 0 and its folder path as hint, since its place in the tree isn't
// otherwise visible in a flat result.
void Aggiungi(std::vector<TVoceNavigazione> &voci, TXMenuItem *voce, bool ricerca)
{
    if (!voce->IsVisible() || voce->IsSeparator())
        return;
    voci.push_back({voce, ricerca ? 0 : voce->Level(), ricerca ? PercorsoVoce(voce) : voce->Hint()});
}

bool Ascii(QStringView t)
{
    for (const QChar c : t)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Whether the description's upper-case form holds the upper-cased text. A search runs over every
// item of the menu, and an upper-case copy of each description would cost more than the search
// itself: while the description is ASCII it is compared in place, letter by letter made upper case;
// at its first other character the upper-case copy decides.
bool Contiene(const QString &descrizione, const QString &testo, bool testoAscii)
{
    const qsizetype n = testo.size();
    // An empty text leaves here too, so `c[0]` below is always a real character.
    if (!testoAscii || n == 0)
        return descrizione.toUpper().contains(testo);
    const auto maiuscola = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    const QChar *t = descrizione.constData();
    const QChar *c = testo.constData();
    const qsizetype m = descrizione.size();
    for (qsizetype i = 0; i < m; ++i) {
        const char16_t u = t[i].unicode();
        // Upper-casing can turn such a character into ASCII or lengthen the text ("ß" becomes
        // "SS"), so even an ASCII search can't be settled in place.
        if (u >= 0x80)
            return descrizione.toUpper().contains(testo);
        // When too few characters remain the loop goes on instead of stopping, because a later
        // non-ASCII character may still need the upper-case copy: "ASS" is longer than "aß" yet
        // matches it.
        if (i + n > m || maiuscola(u) != c[0].unicode())
            continue;
        qsizetype k = 1;
        while (k < n && maiuscola(t[i + k].unicode()) == c[k].unicode())
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

void Cerca(std::vector<TVoceNavigazione> &voci, const TXMenuItems &lista, const QString &testo, bool testoAscii)
{
    for (TXMenuItem *voce : lista) {
        // Skipping the item here also skips everything under it.
        if (voce->ID() == QLatin1String("::"))
            continue;
        if (voce->IsCommand() && Contiene(voce->Description(), testo, testoAscii))
            Aggiungi(voci, voce, true);
        // Descends whether or not the item itself matched, so hits come out in tree order, a
        // parent before its children.
        if (!voce->Items().IsEmpty())
            Cerca(voci, voce->Items(), testo, testoAscii);
    }
}
}  // namespace

std::vector<TVoceNavigazione> VociNavigazione(const TXMenuItems &lista, const QString &ricerca)
{
    std::vector<TVoceNavigazione> voci;
    if (!ricerca.isEmpty()) {
        const QString testo = ricerca.toUpper();
        Cerca(voci, lista, testo, Ascii(testo));
        return voci;
    }
    // Climbing from the list meets the innermost folder first; the reversed pass below puts the
    // root on top. A list without a parent adds no folders.
    std::vector<TXMenuItem *> cartelle;
    for (TXMenuItem *c = lista.Parent(); c; c = c->Parent())
        cartelle.push_back(c);
    for (auto it = cartelle.rbegin(); it != cartelle.rend(); ++it)
        Aggiungi(voci, *it, false);
    for (TXMenuItem *voce : lista)
        Aggiungi(voci, voce, false);
    return voci;
}

QString PercorsoVoce(const TXMenuItem *voce)
{
    QStringList nomi;
    for (const TXMenuItem *c = voce ? voce->Parent() : nullptr; c; c = c->Parent())
        nomi.prepend(c->Description());
    return nomi.join(QStringLiteral(" > "));
}

// With a measure of one unit per character, "Preferiti" in a width of 6 becomes "Pre...". A width
// too small even for the dots still yields "...", so the result can exceed `larghezza`.
QString TagliaDidascalia(const QString &testo, int larghezza, const std::function<int(const QString &)> &misura)
{
    if (misura(testo) <= larghezza)
        return testo;
    QString t = testo + Puntini;
    while (t.size() > Puntini.size() && misura(t) > larghezza)
        t.remove(t.size() - Puntini.size() - 1, 1);
    return t;
}

int TrovaDidascalia(const QStringList &didascalie, int selezionato, const QString &testo)
{
    const QString cercato = testo.toUpper();
    const int n = int(didascalie.size());
    // An index outside the list counts as no selection: the first loop then covers every caption
    // and the second none.
    if (selezionato < -1 || selezionato >= n)
        selezionato = -1;
    for (int i = selezionato + 1; i < n; ++i)
        if (didascalie[i].toUpper().contains(cercato))
            return i;
    // The selected caption is not tested again, so a text found only there gives -1.
    for (int i = 0; i < selezionato; ++i)
        if (didascalie[i].toUpper().contains(cercato))
            return i;
    return -1;
}

int IndiceImmagine(const QString &tipoComando)
{
    if (tipoComando.isEmpty())
        return -1;
    // Only the first character counts, in either case: "gx" gives 3.
    switch (tipoComando.at(0).toUpper().unicode()) {
    case 'M':
        return 2;
    case 'G':
        return 3;
    case 'R':
        return 4;
    case 'A':
        return 5;
    case 'S':
        return 6;
    default:
        return ImmagineNonEseguibile;
    }
}

bool NomeComponenteValido(const QString &nome)
{
    if (nome.isEmpty())
        return false;
    for (int i = 0; i < nome.size(); ++i) {
        const char16_t c = nome.at(i).unicode();
        const bool lettera = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool cifra = c >= '0' && c <= '9';
        if (!lettera && !(cifra && i > 0))
            return false;
    }
    return true;
}

// Equal commands are not merged. The index is a position, valid until the list is cleared, and
// ends up inside an entry's name.
int TListaVociMenu::AggiungiVoceMenu(const QString &comando)
{
    FVoci.append(comando.toUpper());
    return int(FVoci.size()) - 1;
}

std::optional<QString> TListaVociMenu::LeggiVoceMenu(int indice) const
{
    if (indice < 0 || indice >= FVoci.size())
        return std::nullopt;
    return FVoci.at(indice);
}

// For number 7, "M001" gives "mnu7_M001", while "A-1" is stored, say at index 0, and gives
// "mnu7_IDX__0".
QString TListaVociMenu::NomeVoce(int numero, const QString &comando)
{
    const QString prefisso = QStringLiteral("mnu") + QString::number(numero) + QLatin1Char('_');
    const QString nome = prefisso + comando;
    if (NomeComponenteValido(nome))
        return nome;
    return prefisso + QStringLiteral("IDX__") + QString::number(AggiungiVoceMenu(comando));
}

std::optional<std::pair<QString, QString>> TListaVociMenu::SceltaDaNome(const QString &nome) const
{
    // The first "_" is the separator, as the prefix and number contain none; later ones belong to
    // the command.
    const qsizetype p = nome.indexOf(QLatin1Char('_'));
    if (p < 0)
        return std::nullopt;
    // Upper-cased to agree with the stored commands, so both kinds of name give the same form.
    QString scelta = nome.mid(p + 1).toUpper();
    if (scelta.startsWith(QLatin1String("IDX__"))) {
        bool ok = false;
        // If the rest isn't a number or the index isn't in the list, the text after the first "_"
        // stays as the choice.
        const int indice = scelta.mid(5).toInt(&ok);
        if (ok)
            if (const auto voce = LeggiVoceMenu(indice))
                scelta = *voce;
    }
    // The module is the choice's first four characters, or all of it when shorter.
    return std::make_pair(scelta.left(4), scelta);
}

// Also the guard for the two moves below: with no valid selection everything stays false, and a
// neighbour exists whenever `Su` or `Giu` is true.
TPulsantiPreferiti TListaPreferiti::Pulsanti() const
{
    TPulsantiPreferiti p;
    const int n = int(Righe.size());
    if (Selezionata >= 0 && Selezionata < n) {
        p.Elimina = p.Rinomina = true;
        p.Su = Selezionata > 0;
        p.Giu = Selezionata < n - 1;
    }
    return p;
}

void TListaPreferiti::SpostaSu()
{
    if (Pulsanti().Su) {
        std::swap(Righe[Selezionata], Righe[Selezionata - 1]);
        --Selezionata;
    }
}

void TListaPreferiti::SpostaGiu()
{
    if (Pulsanti().Giu) {
        std::swap(Righe[Selezionata], Righe[Selezionata + 1]);
        ++Selezionata;
    }
}

bool TListaPreferiti::Trascina(int da, int su)
{
    const int n = int(Righe.size());
    if (da < 0 || da >= n || su < 0 || su >= n || da == su)
        return false;
    // A copy, because the insertion shifts the rows and may reallocate them.
    const TXMenuFavorite riga = Righe[da];
    // Inserted above the target first, then the original removed: the target's index before the
    // removal is where the row lands when it came from below, one less when it came from above.
    Righe.insert(Righe.begin() + su, riga);
    // An insertion at or above the original pushes it down by one, hence `da + 1`. With A B C D,
    // dragging 0 onto 3 gives B C A D and selects 2; dragging 3 onto 1 gives A D B C and selects
    // 1.
    Righe.erase(Righe.begin() + (da < su ? da : da + 1));
    Selezionata = da < su ? su - 1 : su;
    // Dropping a row on the one just below puts it back where it was: the order is unchanged and
    // the result is false, but the row is now selected.
    return Selezionata != da;
}

void TListaPreferiti::Elimina()
{
    if (Selezionata < 0 || Selezionata >= int(Righe.size()))
        return;
    Righe.erase(Righe.begin() + Selezionata);
    // -1 keeps the selection invalid once the list is empty, which turns off every button.
    Selezionata = Righe.empty() ? -1 : 0;
}

// Changes only the row's caption; an index outside the list is ignored and the selection stays
// put.
void TListaPreferiti::Rinomina(int riga, const QString &testo)
{
    if (riga >= 0 && riga < int(Righe.size()))
        Righe[riga].Description = testo;
}
