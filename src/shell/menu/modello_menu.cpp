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
            if (!Valori.contains(nome))
                Valori.insert(nome, r.mid(p + 1));
        }
    }

    QString Valore(const QString &comandoMaiuscolo) const { return Valori.value(comandoMaiuscolo); }

    // The first position of a choice in the rights list, -1 when missing.
    int Posizione(TStringList &scelte, const QString &maiuscola)
    {
        PreparaScelte(scelte);
        auto it = Scelte.constFind(maiuscola);
        return it == Scelte.constEnd() || it->isEmpty() ? -1 : it->first();
    }

    void Sostituisci(TStringList &scelte, const QString &vecchia, const QString &nuova)
    {
        PreparaScelte(scelte);
        const int i = Posizione(scelte, vecchia);
        if (i < 0) {
            scelte.Add(nuova);
            Scelte[nuova].append(scelte.Count() - 1);
            return;
        }
        scelte.SetStrings(i, nuova);
        Scelte[vecchia].removeFirst();
        QList<int> &pos = Scelte[nuova];
        pos.insert(std::lower_bound(pos.begin(), pos.end(), i), i);
    }

private:
    void PreparaScelte(const TStringList &scelte)
    {
        if (ScelteIndicizzate)
            return;
        ScelteIndicizzate = true;
        for (int i = 0; i < scelte.Count(); ++i)
            Scelte[scelte[i].toUpper()].append(i);
    }

    QHash<QString, QString> Valori;
    QHash<QString, QList<int>> Scelte;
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
    const QStringList campi = linea.split(QLatin1Char(';'));
    FID = GetField(campi, 0);
    FDescription = GetField(campi, 1);
    FCommand = GetField(campi, 2);
    FCommandType = GetField(campi, 3).toUpper();
    FHint = GetField(campi, 4);
    bool ok = false;
    const int v = GetField(campi, 5).toInt(&ok);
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
// The sort key of a line: ";" lowest, then the other ASCII punctuation as it stands, then digits,
// then letters without regard to case; other characters case-folded above them all.
QString ChiaveOrdinamento(const QString &riga)
{
    QString k(riga.size(), Qt::Uninitialized);
    QChar *d = k.data();
    for (const QChar c : riga) {
        const char16_t u = c.unicode();
        char16_t v;
        if (u == u';')
            v = 1;
        else if (u >= u'0' && u <= u'9')
            v = char16_t(0x7F + (u - u'0'));
        else if (u >= u'a' && u <= u'z')
            v = char16_t(0x89 + (u - u'a'));
        else if (u >= u'A' && u <= u'Z')
            v = char16_t(0x89 + (u - u'A'));
        else if (u < 0x80)
            v = u;
        else
            v = c.toCaseFolded().unicode();
        *d++ = QChar(v);
    }
    return k;
}
} // namespace

void OrdinaRigheMenu(QStringList &righe)
{
    struct TVoce {
        QString chiave;
        QString riga;
    };
    std::vector<TVoce> voci;
    voci.reserve(std::size_t(righe.size()));
    for (QString &r : righe)
        voci.push_back({ChiaveOrdinamento(r), std::move(r)});
    std::stable_sort(voci.begin(), voci.end(), [](const TVoce &a, const TVoce &b) { return a.chiave < b.chiave; });
    for (qsizetype i = 0; i < righe.size(); ++i)
        righe[i] = std::move(voci[std::size_t(i)].riga);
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
    OrdinaRigheMenu(lavoro);
    u.AliasMenu_Manutenzioni.Clear();

    TIndiceAlias indice(u.AliasMenu);
    QHash<QString, TXMenuItem *> registrati;
    registrati.reserve(lavoro.size());
    for (const QString &riga : std::as_const(lavoro)) {
        auto item = std::make_unique<TXMenuItem>(riga, &u, &indice);
        // An empty parent ID stands for no parent: a malformed line with an empty ID must not
        // become every root's folder.
        const QString idPadre = item->FID.size() > 2 ? item->FID.chopped(2) : QString();
        TXMenuItem *padre = idPadre.isEmpty() ? nullptr : registrati.value(idPadre);
        if (!padre && item->FLevel > 0)
            continue;  // a line whose folder is missing
        item->SetParent(padre);
        if (!registrati.contains(item->FID))
            registrati.insert(item->FID, item.get());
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
    auto *copia = new TXMenuItem(item->Line(), &Utente());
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
            menuP.Add(f->Line());
}
