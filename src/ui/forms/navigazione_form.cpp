/*
 * Keeps a registry of navigation forms by search name, each with its frame classes, and shows one
 * code in the form registered for its search. A form has to be registered before frames are added
 * to it. Navigate looks the form up, reuses an open one for the same class and code, or else
 * filters the frames by right, sorts them, creates the form and has it build its pages. Rights
 * come from the Accessi table through the database given to RegisterDatabase. The yes or no for
 * navigation as a whole is kept for the current user, while the right on a frame is read at each
 * opening.
 */
#include "ui/forms/navigazione_form.h"

#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/registri_classi.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The first row's access type below 3 grants the right; no row denies it.
bool DirittoConcesso(TXDatabase *db, const QString &sql)
{
    // No database counts as no right, so a check made before RegisterDatabase answers no instead
    // of failing.
    if (!db)
        return false;
    const QVariant v = db->ValoreSQL(sql);
    return v.isValid() && !v.isNull() && v.toInt() < 3;
}

QString NomeClasse(const QMetaObject *classe)
{
    return classe ? QString::fromLatin1(classe->className()) : QString();
}

}  // namespace

// ---------------------------------------------------------------- form

TXNavigationForm::TXNavigationForm(QWidget *owner, const QString &id) : QWidget(owner), FId(id)
{
    // Closing the form destroys it, and the QPointer that the service holds turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
}

TXNavigationForm::~TXNavigationForm()
{
    // Frames are children: freed with the form, but out of the list first.
    FFrames.clear();
}

// The container keeps a layout it already has, and a subclass that returns none gets the frames
// directly on the form. Frames keep the order of `classi`.
void TXNavigationForm::CreaFrames(const std::vector<TXNavigationFrameClass> &classi)
{
    QWidget *contenitore = GetFrameContainer();
    if (!contenitore)
        contenitore = this;
    // Every frame fills the container; hidden ones take no room, so the one shown fills it all.
    if (!contenitore->layout()) {
        auto *l = new QVBoxLayout(contenitore);
        l->setContentsMargins(0, 0, 0, 0);
    }
    for (const TXNavigationFrameClass &c : classi) {
        auto *frame = static_cast<TXNavigationFrame *>(
            CreaIstanza(*c.Classe, TXNavigationFrame::staticMetaObject, contenitore));
        // These fields are set after construction, so a frame's constructor still sees a null
        // Form() and an empty Classe(). The class descriptor is copied, so unregistering it later
        // does not touch frames already open.
        frame->FForm = this;
        frame->FInitialized = false;
        frame->FClasse = c;
        frame->hide();
        contenitore->layout()->addWidget(frame);
        FFrames.append(frame);
    }
}

// ---------------------------------------------------------------- user's right

QString TXNavigationActive::SQLDiritto(int idUtente)
{
    // The order decides which row wins: the user's own rows come before those of user 0, and
    // within a user 'BNAV' comes before '*' and then the empty program. With rows (7, '*', 1) and
    // (0, 'BNAV', 3), user 7 is granted by the first, since 1 is below 3.
    return QStringLiteral("SELECT TipoAccesso FROM Accessi WHERE (IdUtente = ") + QString::number(idUtente) +
           QStringLiteral(" OR IdUtente = 0) ") + QStringLiteral("AND (Programma = ") + QStringLiteral("'BNAV'") +
           QStringLiteral(" OR Programma = '*' OR Programma = '') ") +
           QStringLiteral("ORDER BY IdUtente DESC, Programma DESC");
}

bool TXNavigationActive::Check()
{
    const int utente = UtenteCorrente().Codice;
    // FLastUserId starts at -99999, a code no user is expected to have, so the first call reads
    // the right. A refusal is kept just like a grant.
    if (utente != FLastUserId) {
        FIsActive = DirittoConcesso(FNavigation->Database(), SQLDiritto(utente));
        FLastUserId = utente;
    }
    return FIsActive;
}

// ---------------------------------------------------------------- service

void TXNavigation::RegisterDatabase(TXDatabase *db) { FDatabase = db; }

TXDatabase *TXNavigation::Database() const { return FDatabase; }

QString TXNavigation::NomeRicerca(const QString &descrittore)
{
    // Only the first bar splits: "A|B|C" gives "B|C", and "A|" gives an empty name.
    const int p = descrittore.indexOf(QLatin1Char('|'));
    return p >= 0 ? descrittore.mid(p + 1) : descrittore;
}

QString TXNavigation::SQLDisponibile(int idUtente, const QString &modulo)
{
    // User 0 needs a single condition; user 7 gets "(IdUtente = 7 OR IdUtente = 0)", and the
    // descending order then puts the rows of user 7 first.
    const QString utente = idUtente == 0 ? QStringLiteral("(IdUtente = 0)")
                                         : QStringLiteral("(IdUtente = ") + QString::number(idUtente) +
                                               QStringLiteral(" OR IdUtente = 0)");
    return QStringLiteral("SELECT TipoAccesso FROM Accessi") + QStringLiteral(" WHERE ") + utente +
           QStringLiteral(" AND (Programma = ") + QuotedStrN(QString()) + QStringLiteral(" OR Programma = ") +
           QuotedStrN(QStringLiteral("*")) + QStringLiteral(" OR Programma = ") + QuotedStrN(modulo.toUpper()) +
           QStringLiteral(")") + QStringLiteral(" ORDER BY IdUtente DESC, Programma DESC");
}

bool TXNavigation::Disponibile(const TXNavigationFrameClass &frame)
{
    // A class with its own function decides alone: the rights table is not read for it.
    if (frame.Disponibile)
        return frame.Disponibile();
    return DirittoConcesso(FDatabase, SQLDisponibile(UtenteCorrente().Codice, frame.Modulo));
}

// Names match without regard to case. The pointer leads into FForms, so it must not be kept across
// a RegisterForm, which may move the elements.
TXNavigation::TFormObject *TXNavigation::TrovaForm(const QString &ricerca)
{
    for (TFormObject &f : FForms)
        if (f.Form.Ricerca.compare(ricerca, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// One search has one form: a second registration throws, even for another class or for a name that
// differs only in case.
void TXNavigation::RegisterForm(const TXNavigationFormClass &form)
{
    if (TrovaForm(form.Ricerca))
        throw EXNavigationRegisterException(
            QStringLiteral("Una form di navigazione è già stata registrata per la ricerca '%1' (Classe: %2).")
                .arg(form.Ricerca, NomeClasse(form.Classe)));
    FForms.push_back({form, {}});
}

// Finds by search name alone, without comparing the class, and throws where TrovaForm would return
// null, so callers can use the reference directly.
TXNavigation::TFormObject &TXNavigation::FormRegistrata(const TXNavigationFormClass &form)
{
    TFormObject *f = TrovaForm(form.Ricerca);
    if (!f)
        throw EXNavigationRegisterException(
            QStringLiteral("Nessuna form di navigazione è stata registrata per la ricerca '%1' (Classe: %2).")
                .arg(form.Ricerca, NomeClasse(form.Classe)));
    return *f;
}

void TXNavigation::RegisterFrame(const TXNavigationFormClass &form, const TXNavigationFrameClass &frame)
{
    TFormObject &f = FormRegistrata(form);
    for (const TXNavigationFrameClass &c : f.Frames)
        if (c.Classe == frame.Classe)
            throw EXNavigationRegisterException(
                QStringLiteral("Il frame di navigazione %1 è già stato registrato.").arg(NomeClasse(frame.Classe)));
    f.Frames.push_back(frame);
}

// The form stays registered when its last frame goes, but IsActiveNavigation then answers false
// for its search.
void TXNavigation::UnregisterFrame(const TXNavigationFormClass &form, const TXNavigationFrameClass &frame)
{
    TFormObject &f = FormRegistrata(form);
    auto it = std::find_if(f.Frames.begin(), f.Frames.end(),
                           [&](const TXNavigationFrameClass &c) { return c.Classe == frame.Classe; });
    if (it == f.Frames.end())
        throw EXNavigationRegisterException(
            QStringLiteral("Il frame di navigazione %1 non è stato registrato.").arg(NomeClasse(frame.Classe)));
    f.Frames.erase(it);
}

bool TXNavigation::IsActiveNavigation(const QString &descrittore)
{
    // Without a form for the search there is nothing to open: the right is not read for it, so the
    // product (which registers none) never queries the rights table from every coded field.
    TFormObject *f = TrovaForm(NomeRicerca(descrittore));
    if (!f || !f->Form.Classe || f->Frames.empty())
        return false;
    return FNavigationActive.Check();
}

bool TXNavigation::IsActiveNavigation(const TRicerca &ricerca)
{
    // The kind is tested first, so a control without a search never reaches the registry or the
    // rights.
    return ricerca.Tipo != trNessuna && IsActiveNavigation(ricerca.Descrittore);
}

QList<TXNavigationForm *> TXNavigation::ActiveForms() const
{
    QList<TXNavigationForm *> l;
    for (const auto &f : FActiveForms)
        if (f)
            l.append(f);
    return l;
}

void TXNavigation::Navigate(const QString &descrittore, const QString &id)
{
    // Forms closed since the last call have left null pointers here; they are dropped before the
    // list is searched and extended.
    FActiveForms.removeIf([](const QPointer<TXNavigationForm> &p) { return p.isNull(); });
    TFormObject *f = TrovaForm(NomeRicerca(descrittore));
    // An unknown search or a code refused by IsValidId ends the call silently. An unset IsValidId
    // accepts any code.
    if (!f || !f->Form.Classe || (f->Form.IsValidId && !f->Form.IsValidId(id)))
        return;
    const QString classe = NomeClasse(f->Form.Classe);
    // The same class and the same code, both compared without case, mean the same view: asking for
    // "ab1" brings forward the form opened for "AB1".
    for (TXNavigationForm *aperta : ActiveForms()) {
        if (classe.compare(QString::fromLatin1(aperta->metaObject()->className()), Qt::CaseInsensitive) != 0 ||
            aperta->Id().compare(id, Qt::CaseInsensitive) != 0)
            continue;
        // An MDI child moves as its sub-window.
        QWidget *finestra = aperta;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(aperta->parentWidget()))
            finestra = sub;
        // Raising alone would leave a minimized window minimized, so it is restored first.
        if (finestra->isMinimized())
            finestra->showNormal();
        finestra->raise();
        finestra->activateWindow();
        return;
    }

    std::vector<TXNavigationFrameClass> classi;
    for (const TXNavigationFrameClass &c : f->Frames)
        if (Disponibile(c))
            classi.push_back(c);
    // Sorted by group, then by order number, then by name: ("A", 2) precedes ("B", 1), because the
    // number counts only within a group. Full ties keep the order of registration.
    std::stable_sort(classi.begin(), classi.end(), [](const TXNavigationFrameClass &a, const TXNavigationFrameClass &b) {
        if (const int g = a.Gruppo.compare(b.Gruppo, Qt::CaseInsensitive))
            return g < 0;
        if (a.Ordinamento != b.Ordinamento)
            return a.Ordinamento < b.Ordinamento;
        return a.Nome.compare(b.Nome, Qt::CaseInsensitive) < 0;
    });

    // The static_cast below relies on this test.
    if (!f->Form.Classe->inherits(&TXNavigationForm::staticMetaObject))
        throw EXError(QStringLiteral("La classe %1 non è una form di navigazione.").arg(classe));
    // newInstance returns null when no invokable constructor takes these two arguments, hence the
    // separate error.
    QObject *o = f->Form.Classe->newInstance(Q_ARG(QWidget *, nullptr), Q_ARG(QString, id));
    if (!o)
        throw EXError(QStringLiteral("La classe %1 non ha un costruttore con il proprietario e il codice.").arg(classe));
    auto *form = static_cast<TXNavigationForm *>(o);
    // Listed before the frames exist; if creating them throws, deleting the form nulls this entry
    // and the next Navigate removes it.
    FActiveForms.append(form);
    try {
        form->CreaFrames(classi);
    } catch (...) {
        delete form;
        throw;
    }
    form->show();
}

TXNavigation &Navigazione()
{
    // Built at the first call, then shared by registrations and hooks.
    static TXNavigation navigazione;
    return navigazione;
}

void InstallaNavigazione()
{
    // The hooks hold no pointer to the service: they ask for it at each call, so installing them
    // again just replaces them with equal ones.
    ProcIsActiveNavigation = [](const QString &descrittore) { return Navigazione().IsActiveNavigation(descrittore); };
    ProcNavigate = [](const QString &descrittore, const QString &id) { Navigazione().Navigate(descrittore, id); };
}
