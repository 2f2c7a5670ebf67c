#include "shell/menu/modello_menu.h"

#include "base/ini_file.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

TXMenu XMenu;

const QString TXMenu::IdPreferiti = QStringLiteral("^^");

namespace
{
const QString LineaPreferiti = QStringLiteral("^^;Preferiti");

bool ModuloAttivoUtente(const TUtenteCorrente &u, const QString &modulo)
{
    return modulo.isEmpty() || u.Moduli.IndexOf(modulo) >= 0;
}

// The command type upper-cased; the one-letter types, which are nearly all, shared rather than
// made again for every line.
QString TipoComando(QStringView tipo)
{
    static const std::vector<QString> lettere = [] {
        std::vector<QString> v;
        for (char c = 'A'; c <= 'Z'; ++c)
            v.emplace_back(QLatin1Char(c));
        return v;
    }();
    if (tipo.size() == 1) {
        const char16_t c = tipo[0].unicode();
        if (c >= u'A' && c <= u'Z')
            return lettere[std::size_t(c - u'A')];
        if (c >= u'a' && c <= u'z')
            return lettere[std::size_t(c - u'a')];
    }
    return tipo.toString().toUpper();
}
} // namespace

// What a load looks up many times: the substitutions by upper-cased command (the first line of a
// command wins, as in the list) and, once a substitution is applied, where each choice stands in
// the rights list, so that moving a right does not scan the list for every item.
struct TIndiceAlias {
    explicit TIndiceAlias(const TStringList &alias)
    {
        for (int i = 0; i < alias.Count(); ++i) {
            const QString &r = alias[i];
            const int p = r.indexOf(QLatin1Char('='));
            if (p < 0)
                continue;
            const QString nome = r.left(p).toUpper();
            if (Valori.contains(nome))
                continue;
            const QString valore = r.mid(p + 1);
            Valori.insert(nome, valore);
            // The choices a substitution can move: its own and the one it puts in place.
            Indicizzate.insert(nome);
            const QStringList campi = valore.split(QLatin1Char(';'));
            if (campi.size() > 2)
                Indicizzate.insert(campi[2].toUpper());
        }
    }

    QString Valore(const QString &comandoMaiuscolo) const { return Valori.value(comandoMaiuscolo); }

    // The first position of a choice in the rights list, -1 when missing.
    int Posizione(TStringList &scelte, const QString &maiuscola)
    {
        PreparaScelte(scelte);
        Indicizza(scelte, maiuscola);
        return Primo.value(maiuscola, -1);
    }

    void Sostituisci(TStringList &scelte, const QString &vecchia, const QString &nuova)
    {
        int i = Posizione(scelte, vecchia);
        Indicizza(scelte, nuova);
        if (i < 0) {
            scelte.Add(nuova);
            i = scelte.Count() - 1;
            Prossimo.push_back(-1);
        } else {
            scelte.SetStrings(i, nuova);
            const int dopo = Prossimo[std::size_t(i)];
            if (dopo < 0)
                Primo.remove(vecchia);
            else
                Primo[vecchia] = dopo;
        }
        // Into the new choice's chain, kept in the order of the list.
        auto it = Primo.find(nuova);
        if (it == Primo.end() || *it > i) {
            Prossimo[std::size_t(i)] = it == Primo.end() ? -1 : *it;
            Primo.insert(nuova, i);
            return;
        }
        int p = *it;
        while (Prossimo[std::size_t(p)] >= 0 && Prossimo[std::size_t(p)] < i)
            p = Prossimo[std::size_t(p)];
        Prossimo[std::size_t(i)] = Prossimo[std::size_t(p)];
        Prossimo[std::size_t(p)] = i;
    }

private:
    // For the choices a substitution can move, the first position, and from every position the
    // next one of the same choice (-1 at the last). Only those: the rights list may hold tens of
    // thousands of choices, the substitutions a few hundred.
    void PreparaScelte(const TStringList &scelte)
    {
        if (ScelteIndicizzate)
            return;
        ScelteIndicizzate = true;
        Prossimo.assign(std::size_t(scelte.Count()), -1);
        for (int i = scelte.Count() - 1; i >= 0; --i) {
            const QString chiave = scelte[i].toUpper();
            if (!Indicizzate.contains(chiave))
                continue;
            auto it = Primo.find(chiave);
            if (it == Primo.end()) {
                Primo.insert(chiave, i);
            } else {
                Prossimo[std::size_t(i)] = *it;
                *it = i;
            }
        }
    }

    // A choice no substitution named, should one be asked for: its positions found once.
    void Indicizza(const TStringList &scelte, const QString &chiave)
    {
        if (Indicizzate.contains(chiave))
            return;
        Indicizzate.insert(chiave);
        int ultima = -1;
        for (int i = 0; i < scelte.Count(); ++i) {
            if (scelte[i].toUpper() != chiave)
                continue;
            if (ultima < 0)
                Primo.insert(chiave, i);
            else
                Prossimo[std::size_t(ultima)] = i;
            ultima = i;
        }
    }

    QHash<QString, QString> Valori;
    QSet<QString> Indicizzate;
    QHash<QString, int> Primo;
    std::vector<int> Prossimo;
    bool ScelteIndicizzate = false;
};

// ---------------------------------------------------------------------------------------------

TXMenuItems::~TXMenuItems() = default;

void TXMenuItems::Clear() { FItems.clear(); }

int TXMenuItems::IndexOf(const TXMenuItem *item) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return int(i);
    return -1;
}

void TXMenuItems::Add(TXMenuItem *item) { FItems.emplace_back(item); }

void TXMenuItems::AddFirst(TXMenuItem *item) { FItems.emplace(FItems.begin(), item); }

void TXMenuItems::Remove(TXMenuItem *item)
{
    const int i = IndexOf(item);
    if (i >= 0)
        FItems.erase(FItems.begin() + i);
}

TXMenuItemsEnumerator TXMenuItems::GetEnumerator() const { return TXMenuItemsEnumerator(*this); }

bool TXMenuItemsEnumerator::MoveNext()
{
    if (FIndice >= FItems.Count() - 1)
        return false;
    ++FIndice;
    return true;
}

// ---------------------------------------------------------------------------------------------

TXMenuItem::TXMenuItem(const QString &linea, TUtenteCorrente *utente) : TXMenuItem(linea, utente, nullptr) {}

TXMenuItem::TXMenuItem(const QString &linea, TUtenteCorrente *utente, TIndiceAlias *indice)
{
    Analizza(linea);
    ApplyAlias(utente ? *utente : UtenteCorrente(), indice);
}

QString TXMenuItem::GetField(const QStringList &campi, int indice, const QString &predefinito)
{
    return indice >= 0 && indice < campi.size() ? campi[indice] : predefinito;
}

void TXMenuItem::Analizza(const QString &linea)
{
    // The six fields read in place: a menu has tens of thousands of lines, and a split list with
    // its copies for every one of them is most of the load.
    QStringView campi[6];
    const QStringView testo(linea);
    qsizetype inizio = 0;
    for (int n = 0; n < 6 && inizio <= testo.size(); ++n) {
        qsizetype fine = testo.indexOf(QLatin1Char(';'), inizio);
        if (fine < 0)
            fine = testo.size();
        campi[n] = testo.sliced(inizio, fine - inizio);
        inizio = fine + 1;
    }
    FID = campi[0].toString();
    FDescription = campi[1].toString();
    FCommand = campi[2].toString();
    FCommandType = TipoComando(campi[3]);
    FHint = campi[4].toString();
    bool ok = false;
    const int v = campi[5].toInt(&ok);
    FMinVersion = ok ? v : 1;
    FLevel = int(FID.size()) / 2 - 1;
}

void TXMenuItem::ApplyAlias(TUtenteCorrente &u, TIndiceAlias *indice)
{
    // A folder has nothing to substitute; an empty name would match a malformed list line.
    if (FCommand.isEmpty())
        return;
    const QString vecchioMaiuscolo = FCommand.toUpper();
    const QString valore = indice ? indice->Valore(vecchioMaiuscolo) : u.AliasMenu.Values(vecchioMaiuscolo);
    if (valore.isEmpty())
        return;
    const QStringList campi = valore.split(QLatin1Char(';'));
    if (!ModuloAttivoUtente(u, GetField(campi, 0).toUpper()))
        return;
    const QString vecchio = FCommand;
    FLineaOriginale = Line();
    FDescription = GetField(campi, 1, FDescription);
    FCommand = GetField(campi, 2, FCommand);
    FCommandType = GetField(campi, 3, FCommandType);
    FHint = GetField(campi, 4, FHint);
    const QString nuovoMaiuscolo = FCommand.toUpper();
    if (indice) {
        indice->Sostituisci(u.ScelteABL, vecchioMaiuscolo, nuovoMaiuscolo);
    } else {
        const int i = u.ScelteABL.IndexOf(vecchioMaiuscolo);
        if (i >= 0)
            u.ScelteABL.SetStrings(i, nuovoMaiuscolo);
        else
            u.ScelteABL.Add(nuovoMaiuscolo);
    }
    u.AliasMenu_Manutenzioni.Add(vecchio + QLatin1Char('=') + FCommand);
}

void TXMenuItem::SetParent(TXMenuItem *parent)
{
    FParent = parent;
    int livello = 0;
    for (const TXMenuItem *p = parent; p; p = p->FParent)
        ++livello;
    FLevel = livello;
}

int TXMenuItem::ImageIndex() const
{
    if (!IsCommand() || FCommandType.size() != 1)
        return 0;
    switch (FCommandType.at(0).unicode()) {
    case 'M': return 1;
    case 'G': return 2;
    case 'R': return 3;
    case 'A': return 4;
    case 'S': return 5;
    default: return 0;
    }
}

QString TXMenuItem::Line() const
{
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(FID, FDescription, FCommand, FCommandType, FHint, QString::number(FMinVersion));
}

bool TXMenuItem::IsVisible() const
{
    return FVisible && (IsCommand() || IsSeparator() || !FItems.IsEmpty());
}

void TXMenuItem::UpdateVisibility(const TUtenteCorrente &u)
{
    if (FCommand.startsWith(QLatin1Char('['))) {
        if (!ModuloAttivoUtente(u, FCommand.mid(1, 4).toUpper()))
            FVisible = false;
    } else if (FLevel > 0 && !FParent) {
        FVisible = false;
    } else if (!ModuloAttivoUtente(u, FCommand.left(4).toUpper())) {
        FVisible = false;
    }
    if (FVisible && IsFolder()) {
        bool figlioVisibile = false;
        for (const TXMenuItem *f : FItems)
            if (f->IsVisible() && !f->IsSeparator()) {
                figlioVisibile = true;
                break;
            }
        FVisible = figlioVisibile;
    }
}

// ---------------------------------------------------------------------------------------------

namespace
{
// The sort value of a character: ";" lowest, then the other ASCII punctuation as it stands, then
// digits, then letters without regard to case; other characters case-folded above them all.
inline char16_t ValoreOrdinamento(QChar c)
{
    const char16_t u = c.unicode();
    if (u == u';')
        return 1;
    if (u >= u'0' && u <= u'9')
        return char16_t(0x7F + (u - u'0'));
    if (u >= u'a' && u <= u'z')
        return char16_t(0x89 + (u - u'a'));
    if (u >= u'A' && u <= u'Z')
        return char16_t(0x89 + (u - u'A'));
    if (u < 0x80)
        return u;
    return c.toCaseFolded().unicode();
}

// The lines compared by their characters' sort values, a shorter line before a longer one it
// begins.
bool PrimaPerValori(const QString &a, const QString &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    const QChar *pa = a.constData(), *pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t va = ValoreOrdinamento(pa[i]), vb = ValoreOrdinamento(pb[i]);
        if (va != vb)
            return va < vb;
    }
    return a.size() < b.size();
}

// A line in the sort: the sort values of its first eight characters packed in two numbers (0 past
// its end), which settle nearly every comparison of a menu's IDs without reading the line, and its
// place in the list, which keeps equal lines in their order.
struct TVoceOrdinamento {
    quint64 Testa[2];
    qsizetype Indice;
};

// The order of the lines: their positions in the list, sorted.
std::vector<TVoceOrdinamento> OrdineRighe(const QStringList &righe)
{
    std::vector<TVoceOrdinamento> voci(std::size_t(righe.size()));
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString &r = righe[i];
        TVoceOrdinamento &v = voci[std::size_t(i)];
        v.Indice = i;
        for (int k = 0; k < 8; ++k) {
            const quint64 valore = k < r.size() ? ValoreOrdinamento(r[k]) : 0;
            v.Testa[k / 4] = (k % 4 ? v.Testa[k / 4] << 16 : 0) | valore;
        }
    }
    std::sort(voci.begin(), voci.end(), [&righe](const TVoceOrdinamento &a, const TVoceOrdinamento &b) {
        if (a.Testa[0] != b.Testa[0])
            return a.Testa[0] < b.Testa[0];
        if (a.Testa[1] != b.Testa[1])
            return a.Testa[1] < b.Testa[1];
        const QString &ra = righe[a.Indice], &rb = righe[b.Indice];
        if (PrimaPerValori(ra, rb))
            return true;
        if (PrimaPerValori(rb, ra))
            return false;
        return a.Indice < b.Indice;
    });
    return voci;
}
} // namespace

namespace
{
// The folders a line in the sorted order can still name: the items whose IDs begin its own (by the
// sort's values). The lines under a folder follow it in a block, so once a line leaves the block
// no later line comes back to it; the path from the root is all that is kept, a few items, instead
// of a table of every ID of the menu. Of the items with one ID the first is the folder.
class TCartelleAperte {
public:
    // The next line's ID: the folders whose block it leaves are closed.
    void Avanza(QStringView id)
    {
        while (!FLivelli.empty()) {
            const TLivello &l = FLivelli.back();
            if (l.Lunghezza <= id.size() && PrefissoOrdinamento(FVoci[std::size_t(l.Inizio)]->ID(), id))
                break;
            FVoci.resize(std::size_t(l.Inizio));
            FLivelli.pop_back();
        }
    }

    TXMenuItem *Cartella(QStringView id) const
    {
        for (std::size_t k = FLivelli.size(); k-- > 0;) {
            const TLivello &l = FLivelli[k];
            if (l.Lunghezza < id.size())
                break;
            if (l.Lunghezza > id.size())
                continue;
            const qsizetype fine = k + 1 < FLivelli.size() ? FLivelli[k + 1].Inizio : qsizetype(FVoci.size());
            for (qsizetype i = l.Inizio; i < fine; ++i)
                if (FVoci[std::size_t(i)]->ID() == id)
                    return FVoci[std::size_t(i)];
            break;
        }
        return nullptr;
    }

    // The item of the line given to Avanza.
    void Registra(TXMenuItem *item)
    {
        const qsizetype lunghezza = item->ID().size();
        if (FLivelli.empty() || FLivelli.back().Lunghezza != lunghezza) {
            FLivelli.push_back({lunghezza, qsizetype(FVoci.size())});
        } else {
            // The same ID by the sort's values: another line of it, or one that differs in case.
            for (std::size_t i = std::size_t(FLivelli.back().Inizio); i < FVoci.size(); ++i)
                if (FVoci[i]->ID() == item->ID())
                    return;
        }
        FVoci.push_back(item);
    }

private:
    static bool PrefissoOrdinamento(QStringView corto, QStringView lungo)
    {
        for (qsizetype i = 0; i < corto.size(); ++i)
            if (ValoreOrdinamento(corto[i]) != ValoreOrdinamento(lungo[i]))
                return false;
        return true;
    }

    struct TLivello {
        qsizetype Lunghezza;  // of the IDs
        qsizetype Inizio;     // the first of its items in FVoci
    };
    std::vector<TLivello> FLivelli;
    std::vector<TXMenuItem *> FVoci;
};
} // namespace

void OrdinaRigheMenu(QStringList &righe)
{
    const std::vector<TVoceOrdinamento> ordine = OrdineRighe(righe);
    QStringList ordinate;
    ordinate.reserve(righe.size());
    for (const TVoceOrdinamento &v : ordine)
        ordinate.append(righe[v.Indice]);
    righe = std::move(ordinate);
}

TUtenteCorrente &TXMenu::Utente() const { return FUtente ? *FUtente : UtenteCorrente(); }

void TXMenu::Initialize()
{
    InitializeAreas();
    LoadItems(Utente().Menu.Lista());
    LoadFavorites(Utente().MenuP.Lista());
}

void TXMenu::InitializeAreas()
{
    FAreas.clear();
    static const struct {
        const char *id;
        TXMenuArea area;
    } tabella[] = {{"^^", 1}, {"10", 2}, {"20", 3}, {"30", 3}, {"35", 4}, {"40", 4},
                   {"50", 5}, {"60", 6}, {"90", 6}, {"95", 6}, {"80", 7}, {"55", 8}};
    for (const auto &r : tabella)
        FAreas.insert(QString::fromLatin1(r.id), r.area);
}

void TXMenu::LoadItems(const QStringList &menu)
{
    TUtenteCorrente &u = Utente();
    QStringList lavoro = menu;
    LoadPackages(lavoro);
    const std::vector<TVoceOrdinamento> ordine = OrdineRighe(lavoro);
    u.AliasMenu_Manutenzioni.Clear();

    TIndiceAlias indice(u.AliasMenu);
    TCartelleAperte aperte;
    // The lines are visited in the sorted order, which jumps about the list: on a large menu each
    // line's text is no longer in the cache, so the next lines' are asked for ahead of their turn
    // (their entries in the list first, then the texts they point to).
    constexpr std::size_t AnticipoVoce = 16, AnticipoTesto = 8;
    const QString *righe = lavoro.constData();
    for (std::size_t k = 0; k < ordine.size(); ++k) {
        if (k + AnticipoVoce < ordine.size())
            __builtin_prefetch(righe + ordine[k + AnticipoVoce].Indice);
        if (k + AnticipoTesto < ordine.size()) {
            const QString &r = righe[ordine[k + AnticipoTesto].Indice];
            __builtin_prefetch(r.constData());
            if (r.size() > 1)
                __builtin_prefetch(r.constData() + r.size() - 1);
        }
        const TVoceOrdinamento &v = ordine[k];
        auto item = std::make_unique<TXMenuItem>(righe[v.Indice], &u, &indice);
        const QStringView id(item->FID);
        aperte.Avanza(id);
        // An empty parent ID stands for no parent: a malformed line with an empty ID must not
        // become every root's folder.
        TXMenuItem *padre = id.size() > 2 ? aperte.Cartella(id.chopped(2)) : nullptr;
        if (!padre && item->FLevel > 0)
            continue;  // a line whose folder is missing
        item->SetParent(padre);
        aperte.Registra(item.get());
        (padre ? padre->FItems : FItems).Add(item.release());
    }
    if (u.ShrinkMenu)
        Shrink(FItems);
}

void TXMenu::LoadPackages(QStringList &lavoro)
{
    TUtenteCorrente &u = Utente();
    if (u.Cartelle.Custom.isEmpty())
        return;
    const QDir cartella(QDir(u.Cartelle.Custom).filePath(QStringLiteral("Packages")));
    if (!cartella.exists())
        return;
    const QStringList file =
        cartella.entryList({QStringLiteral("*.kmnu")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &nome : file) {
        const TIniFile ini(cartella.filePath(nome));
        for (const QString &sezione : ini.ReadSection(QStringLiteral("Moduli"))) {
            const TStringList righe = ini.ReadSectionValues(sezione);
            for (int i = 0; i < righe.Count(); ++i) {
                QString riga = righe[i];
                if (!riga.contains(QLatin1Char('=')))
                    continue;
                riga.replace(QLatin1Char('='), QLatin1Char(';'));
                lavoro.append(riga);
                const TXMenuItem provvisorio(riga, &u);
                if (provvisorio.IsCommand()) {
                    u.ScelteABL.Add(provvisorio.Command());
                    const QString modulo = provvisorio.Command().left(4).toUpper();
                    if (u.Moduli.IndexOf(modulo) < 0)
                        u.Moduli.Add(modulo);
                }
            }
        }
    }
}

void TXMenu::Shrink(TXMenuItems &items)
{
    const TUtenteCorrente &u = Utente();
    for (TXMenuItem *item : items) {
        Shrink(item->FItems);
        item->UpdateVisibility(u);
    }
}

TXMenuItem *TXMenu::NuovaCartellaPreferiti() { return new TXMenuItem(LineaPreferiti, &Utente()); }

void TXMenu::LoadFavorites(const QStringList &menuP)
{
    if (menuP.isEmpty())
        return;
    TUtenteCorrente &u = Utente();
    TXMenuItem *cartella = NuovaCartellaPreferiti();
    for (const QString &riga : menuP) {
        auto *item = new TXMenuItem(riga, &u);
        item->SetParent(cartella);
        cartella->FItems.Add(item);
    }
    FItems.AddFirst(cartella);
}

TXMenuItem *TXMenu::FavoritesItem() const
{
    for (TXMenuItem *item : FItems)
        if (item->ID() == IdPreferiti)
            return item;
    return nullptr;
}

void TXMenu::AddToFavorites(const TXMenuItem *item)
{
    if (!item)
        return;
    TXMenuItem *cartella = FavoritesItem();
    if (!cartella) {
        cartella = NuovaCartellaPreferiti();
        FItems.AddFirst(cartella);
    }
    auto *copia = new TXMenuItem(item->LineaOriginale(), &Utente());
    copia->SetParent(cartella);
    cartella->FItems.Add(copia);
}

bool TXMenu::ContainsFavorite(const TXMenuItem *item) const
{
    const TXMenuItem *cartella = FavoritesItem();
    if (!cartella)
        return false;
    if (!item)
        return true;
    for (const TXMenuItem *f : cartella->Items())
        if (f->ID() == item->ID())
            return true;
    return false;
}

void TXMenu::ClearFavorites()
{
    if (TXMenuItem *cartella = FavoritesItem())
        FItems.Remove(cartella);
}

void TXMenu::SaveFavorites()
{
    TStringList &menuP = Utente().MenuP;
    menuP.Clear();
    if (const TXMenuItem *cartella = FavoritesItem())
        for (const TXMenuItem *f : cartella->Items())
            menuP.Add(f->LineaOriginale());
}
