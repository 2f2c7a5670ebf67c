#pragma once
// The process-wide menu tree every menu view is built from: the lines the login selected for the
// user, the extension files of the customisation folder and the user's favourites, with the
// application's substitutions applied and, on request, what the company's modules do not cover
// hidden. No widget here: the views read the tree and hand the command codes to the router.

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TUtenteCorrente;
class TXMenuItem;
class TXMenuItemsEnumerator;

// The pictures and icon of a root item in the navigation panel, 1 to 8.
using TXMenuArea = int;

// The children of one item (or the roots); owns them.
class TXMenuItems {
public:
    explicit TXMenuItems(TXMenuItem *parent = nullptr) : FParent(parent) {}
    ~TXMenuItems();
    TXMenuItems(const TXMenuItems &) = delete;
    TXMenuItems &operator=(const TXMenuItems &) = delete;

    TXMenuItem *Parent() const { return FParent; }
    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    TXMenuItem *operator[](int i) const { return FItems[std::size_t(i)].get(); }
    int IndexOf(const TXMenuItem *item) const;

    // The list takes the item over.
    void Add(TXMenuItem *item);
    void AddFirst(TXMenuItem *item);
    // Takes the item out and frees it; an item not in the list is left alone.
    void Remove(TXMenuItem *item);
    void Clear();

    TXMenuItemsEnumerator GetEnumerator() const;

    // Range-for over the items as plain pointers.
    class const_iterator {
    public:
        using Base = std::vector<std::unique_ptr<TXMenuItem>>::const_iterator;
        explicit const_iterator(Base b) : FB(b) {}
        TXMenuItem *operator*() const { return FB->get(); }
        const_iterator &operator++() { ++FB; return *this; }
        bool operator!=(const const_iterator &o) const { return FB != o.FB; }
        bool operator==(const const_iterator &o) const { return FB == o.FB; }

    private:
        Base FB;
    };
    const_iterator begin() const { return const_iterator(FItems.begin()); }
    const_iterator end() const { return const_iterator(FItems.end()); }

private:
    TXMenuItem *FParent;
    std::vector<std::unique_ptr<TXMenuItem>> FItems;
};

class TXMenuItemsEnumerator {
public:
    explicit TXMenuItemsEnumerator(const TXMenuItems &items) : FItems(items) {}
    bool MoveNext();
    TXMenuItem *Current() const { return FItems[FIndice]; }

private:
    const TXMenuItems &FItems;
    int FIndice = -1;
};

// The substitutions looked up by command, built once for a whole load. Without it an item looks
// the user's list up line by line.
struct TIndiceAlias;

class TXMenuItem {
public:
    // Parses a menu line "ID;Description;Command;CommandType;Hint;MinVersion", then applies the
    // user's substitutions. `utente` null: the logged-in user.
    explicit TXMenuItem(const QString &linea, TUtenteCorrente *utente = nullptr);
    TXMenuItem(const QString &linea, TUtenteCorrente *utente, TIndiceAlias *indice);
    TXMenuItem(const TXMenuItem &) = delete;
    TXMenuItem &operator=(const TXMenuItem &) = delete;

    TXMenuItem *Parent() const { return FParent; }
    // Also makes `Level` the number of ancestors.
    void SetParent(TXMenuItem *parent);

    const QString &ID() const { return FID; }
    const QString &Description() const { return FDescription; }
    const QString &Command() const { return FCommand; }
    const QString &CommandType() const { return FCommandType; }
    const QString &Hint() const { return FHint; }
    int MinVersion() const { return FMinVersion; }
    int Level() const { return FLevel; }
    TXMenuItems &Items() { return FItems; }
    const TXMenuItems &Items() const { return FItems; }

    // 0 for what is not a command; M 1, G 2, R 3, A 4, S 5, any other type 0.
    int ImageIndex() const;
    // The item written back as a menu line.
    QString Line() const;
    // The line as read, before the substitutions: what a favourite is kept and copied as, so that
    // a substitution applies once, to the original command, and never again to its own result.
    QString LineaOriginale() const { return FLineaOriginale.isNull() ? Line() : FLineaOriginale; }
    bool IsCommand() const { return !FCommand.isEmpty() && !FCommand.startsWith(QLatin1Char('[')); }
    bool IsSeparator() const { return FDescription == QLatin1String("-"); }
    bool IsFolder() const { return !IsCommand() && !IsSeparator(); }
    // Not hidden, and a command, a separator or a folder with children.
    bool IsVisible() const;
    bool FVisible = true;

    // The field of a split line, or the default when the line has fewer.
    static QString GetField(const QStringList &campi, int indice, const QString &predefinito = QString());

private:
    friend class TXMenu;
    void Analizza(const QString &linea);
    void ApplyAlias(TUtenteCorrente &u, TIndiceAlias *indice);
    void UpdateVisibility(const TUtenteCorrente &u);

    TXMenuItem *FParent = nullptr;
    QString FID, FDescription, FCommand, FCommandType, FHint;
    // Kept only when a substitution changed the item: otherwise the line is the item's own, and a
    // menu of tens of thousands of lines would make a text for each that hardly any favourite asks for.
    QString FLineaOriginale;
    int FMinVersion = 1;
    int FLevel = 0;
    TXMenuItems FItems{this};
};

class TXMenu {
public:
    // `utente` null: the logged-in user, read at each call.
    explicit TXMenu(TUtenteCorrente *utente = nullptr) : FUtente(utente) {}
    TXMenu(const TXMenu &) = delete;
    TXMenu &operator=(const TXMenu &) = delete;

    // Builds the areas, the tree and the favourites from the user's lists; empties nothing.
    void Initialize();

    TXMenuItems &Items() { return FItems; }
    const TXMenuItems &Items() const { return FItems; }
    const QMap<QString, TXMenuArea> &Areas() const { return FAreas; }
    // The area of a root ID: the table's, 6 for one not in it.
    TXMenuArea Area(const QString &idRadice) const { return FAreas.value(idRadice, 6); }

    TXMenuItem *FavoritesItem() const;
    // A copy of the item as it was read, with the substitutions applied once.
    void AddToFavorites(const TXMenuItem *item);
    // With an item: whether a favourite has its ID; with none: whether the favourites exist.
    bool ContainsFavorite(const TXMenuItem *item = nullptr) const;
    void ClearFavorites();
    // Rewrites the user's favourite lines from the favourites folder, as read (before substitution).
    void SaveFavorites();

    static const QString IdPreferiti;  // "^^"

private:
    TUtenteCorrente &Utente() const;
    void InitializeAreas();
    void LoadItems(const QStringList &menu);
    void LoadPackages(QStringList &lavoro);
    void LoadFavorites(const QStringList &menuP);
    void Shrink(TXMenuItems &items);
    TXMenuItem *NuovaCartellaPreferiti();

    TUtenteCorrente *FUtente;
    TXMenuItems FItems;
    QMap<QString, TXMenuArea> FAreas;
};

// The sort of the menu lines: text without regard to case, punctuation (";" above all) before
// digits and letters, so that a folder's line comes before its children's.
void OrdinaRigheMenu(QStringList &righe);

// The process-wide menu of the logged-in user.
extern TXMenu XMenu;
