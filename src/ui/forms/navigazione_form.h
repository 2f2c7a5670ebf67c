#pragma once
// Navigation between forms: a coded field jumps (Ctrl+D) to a navigation form registered for its
// search, which shows as pages the navigation frames registered for that search that the user may
// see. The product registers none: the service is the extension point through which forms offer
// navigation.
//
// A form or frame class is its QMetaObject plus a small descriptor that carries what the class
// answers without an object (its search, which codes it shows, its group and order, its module).

#include "base/errori.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class TRicerca;
class TXDatabase;
class TXNavigation;
class TXNavigationFrame;

class EXNavigationRegisterException : public EXError {
public:
    using EXError::EXError;
};

// A navigation form class. `Classe` descends from TXNavigationForm and has a Q_INVOKABLE constructor
// (QWidget *owner, const QString &id).
struct TXNavigationFormClass {
    const QMetaObject *Classe = nullptr;
    QString Ricerca;  // the search name the form serves
    std::function<bool(const QString &id)> IsValidId;
};

// A navigation frame class. `Classe` descends from TXNavigationFrame and has a Q_INVOKABLE
// constructor (QWidget *owner).
struct TXNavigationFrameClass {
    const QMetaObject *Classe = nullptr;
    QString Id;
    QString Gruppo;
    QString Nome;
    int Ordinamento = 0;
    QString Modulo;  // four-letter module code whose right governs the frame
    // Whether the current user may see frames of this class; unset: the user's right on Modulo.
    std::function<bool()> Disponibile;
};

// A page of a navigation form.
class TXNavigationFrame : public QWidget {
    Q_OBJECT

public:
    explicit TXNavigationFrame(QWidget *owner = nullptr) : QWidget(owner) {}
    virtual QPixmap GetImage() const { return {}; }
    virtual void Initialize() { FInitialized = true; }
    bool Initialized() const { return FInitialized; }
    class TXNavigationForm *Form() const { return FForm; }
    const TXNavigationFrameClass &Classe() const { return FClasse; }

private:
    friend class TXNavigationForm;
    bool FInitialized = false;
    QPointer<TXNavigationForm> FForm;
    TXNavigationFrameClass FClasse;
};

// The view of one code, with its frames in the container the subclass gives.
class TXNavigationForm : public QWidget {
    Q_OBJECT

public:
    TXNavigationForm(QWidget *owner, const QString &id);
    ~TXNavigationForm() override;

    QString Id() const { return FId; }
    const QList<TXNavigationFrame *> &Frames() const { return FFrames; }
    virtual QWidget *GetFrameContainer() = 0;

    // Creates the frames of these classes, in order, inside the frame container, hidden: the
    // subclass shows the one it wants.
    void CreaFrames(const std::vector<TXNavigationFrameClass> &classi);

private:
    QString FId;
    QList<TXNavigationFrame *> FFrames;
};

// Whether the current user may navigate, read again only when the user changes.
class TXNavigationActive {
public:
    explicit TXNavigationActive(TXNavigation *navigazione) : FNavigation(navigazione) {}
    bool Check();
    bool IsActive() const { return FIsActive; }
    // The statement that reads the right of user `idUtente`.
    static QString SQLDiritto(int idUtente);

private:
    TXNavigation *FNavigation;
    int FLastUserId = -99999;
    bool FIsActive = false;
};

class TXNavigation {
public:
    TXNavigation() : FNavigationActive(this) {}
    TXNavigation(const TXNavigation &) = delete;
    TXNavigation &operator=(const TXNavigation &) = delete;

    // The company database on which the rights are read.
    void RegisterDatabase(TXDatabase *db);
    TXDatabase *Database() const;

    void RegisterForm(const TXNavigationFormClass &form);
    void RegisterFrame(const TXNavigationFormClass &form, const TXNavigationFrameClass &frame);
    void UnregisterFrame(const TXNavigationFormClass &form, const TXNavigationFrameClass &frame);

    bool IsActiveNavigation(const QString &descrittore);
    // False for a control without a search kind.
    bool IsActiveNavigation(const TRicerca &ricerca);
    // Shows `id` in the navigation form of the descriptor's search: the one already showing it is
    // brought forward, else a new one is opened.
    void Navigate(const QString &descrittore, const QString &id);

    // Whether the current user may see frames of this class.
    bool Disponibile(const TXNavigationFrameClass &frame);
    // The statement that reads the right of user `idUtente` on `modulo`.
    static QString SQLDisponibile(int idUtente, const QString &modulo);
    // The search name of a descriptor: what follows its first "|", else all of it.
    static QString NomeRicerca(const QString &descrittore);

    // The navigation forms open now.
    QList<TXNavigationForm *> ActiveForms() const;
    TXNavigationActive &NavigationActive() { return FNavigationActive; }

private:
    struct TFormObject {
        TXNavigationFormClass Form;
        std::vector<TXNavigationFrameClass> Frames;
    };
    TFormObject *TrovaForm(const QString &ricerca);
    TFormObject &FormRegistrata(const TXNavigationFormClass &form);

    std::vector<TFormObject> FForms;
    QList<QPointer<TXNavigationForm>> FActiveForms;
    QPointer<TXDatabase> FDatabase;
    TXNavigationActive FNavigationActive;
};

TXNavigation &Navigazione();

// Points the controls' navigation hooks at the service.
void InstallaNavigazione();
