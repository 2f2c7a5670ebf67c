/*
 * Lets the user pick a login, a company and a working date, checks the password and its policy,
 * and fills the current-user record. Prepara comes first, then InitDati, which opens qUtenti and
 * fills the lists; Esegui shows the dialog, and IdOkClick leads through Conferma to DoLogin, which
 * an automatic login calls directly. Each combo box has a parallel list of codes (cUtenti, cDitte)
 * with the same indexes, so the two must change together. User fields are read from the current
 * row of qUtenti, so LocalizzaUtente has to position it beforehand.
 */
#include "shell/login_dlg.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "shell/configurazione.h"
#include "shell/dati_ditta_login.h"
#include "shell/gestore_errori.h"
#include "shell/hook_login.h"
#include "shell/password_dlg.h"
#include "shell/password_policy.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/guida.h"
#include "ui/controls/scala.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QValidator>

namespace {

// The password field types upper case, one character at a time.
class TValidatoreMaiuscole : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and accepts whatever is typed: the validator converts and does
    // not reject. The cursor position stays as it came.
    State validate(QString &testo, int &) const override
    {
        testo = MaiuscolePerCarattere(testo);
        return Acceptable;
    }
};

QLabel *Etichetta(QWidget *padre, const char *nome, const QString &testo)
{
    auto *l = new QLabel(testo, padre);
    l->setObjectName(QLatin1String(nome));
    return l;
}

}  // namespace

// FUtente points at the shared current-user record from the start, so it is valid even before
// InitDati redirects it to the caller's record.
TFUTLogin::TFUTLogin(QWidget *owner) : QDialog(owner), qUtenti(std::make_unique<TXQuery>()), FUtente(&UtenteCorrente())
{
    setObjectName(QStringLiteral("FUTLogin"));
    setWindowTitle(QStringLiteral("Accesso azienda"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto *g = new QGridLayout(this);
    Image1 = Etichetta(this, "Image1", QString());
    Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(32, 32));
    g->addWidget(Image1, 0, 0, 2, 1, Qt::AlignTop);

    Label1 = Etichetta(this, "Label1", QStringLiteral("Utente:"));
    dUtenti = new QComboBox(this);
    dUtenti->setObjectName(QStringLiteral("dUtenti"));
    Label1->setBuddy(dUtenti);
    Label2 = Etichetta(this, "Label2", QStringLiteral("Password:"));
    PassWord = new QLineEdit(this);
    PassWord->setObjectName(QStringLiteral("PassWord"));
    PassWord->setEchoMode(QLineEdit::Password);
    PassWord->setMaxLength(50);
    // The line edit does not take ownership of a validator; making it the parent is what gets the
    // object deleted.
    PassWord->setValidator(new TValidatoreMaiuscole(PassWord));
    PassWord->setStatusTip(QStringLiteral("E' la password per l'accesso dell'utente selezionato"));
    Label2->setBuddy(PassWord);
    Label3 = Etichetta(this, "Label3", QStringLiteral("Azienda:"));
    dDitte = new QComboBox(this);
    dDitte->setObjectName(QStringLiteral("dDitte"));
    dDitte->installEventFilter(this);
    Label3->setBuddy(dDitte);
    Label4 = Etichetta(this, "Label4", QStringLiteral("Data sistema:"));
    DataSistema = new QDateEdit(this);
    DataSistema->setObjectName(QStringLiteral("DataSistema"));
    DataSistema->setCalendarPopup(true);
    DataSistema->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    Label4->setBuddy(DataSistema);

    // The index in this list is the grid row, 0 to 3, beside the images in column 0. The line
    // takes row 4 and the buttons row 5.
    const QList<QPair<QLabel *, QWidget *>> righe{
        {Label1, dUtenti}, {Label2, PassWord}, {Label3, dDitte}, {Label4, DataSistema}};
    for (int i = 0; i < righe.size(); ++i) {
        g->addWidget(righe[i].first, i, 1);
        g->addWidget(righe[i].second, i, 2);
    }
    Image2 = Etichetta(this, "Image2", QString());
    g->addWidget(Image2, 2, 0, 2, 1, Qt::AlignBottom);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    g->addWidget(Bevel1, 4, 0, 1, 3);

    IdOk = new QPushButton(QStringLiteral("&Ok"), this);
    IdOk->setObjectName(QStringLiteral("IdOk"));
    IdOk->setDefault(true);
    IdOk->setStatusTip(QStringLiteral("Conferma la scelta dell'utente"));
    IDCancel = new QPushButton(QStringLiteral("&Annulla"), this);
    IDCancel->setObjectName(QStringLiteral("IDCancel"));
    IDCancel->setStatusTip(QStringLiteral("Annulla la scelta dell'utente"));
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(IdOk);
    pulsanti->addWidget(IDCancel);
    g->addLayout(pulsanti, 5, 0, 1, 3);
    // Ties the window to the layout's size hint: the user cannot resize it, and it grows by itself
    // when a derived form adds rows.
    g->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(dUtenti, PassWord);
    setTabOrder(PassWord, dDitte);
    setTabOrder(dDitte, DataSistema);
    setTabOrder(DataSistema, IdOk);
    setTabOrder(IdOk, IDCancel);

    // `activated` fires for the user's choice and not for setCurrentIndex, so code that changes
    // the user must itself call dUtentiClick or AggiornaDitte.
    connect(dUtenti, &QComboBox::activated, this, [this] { ProteggiEvento([this] { dUtentiClick(); }); });
    connect(IdOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { IdOkClick(); }); });
    connect(IDCancel, &QPushButton::clicked, this, &QDialog::reject);
    // `finished` comes from accept and reject alike. DoLogin reads qUtenti before Conferma
    // accepts, so closing the query here does not take its row away.
    connect(this, &QDialog::finished, this, [this] { ProteggiEvento([this] { qUtenti->Close(); }); });
}

// Defined here because the unique_ptr needs the complete TXQuery to delete it, and the header only
// declares the class.
TFUTLogin::~TFUTLogin() = default;

// Called from showEvent and not from the constructor, where a virtual call would not reach a
// derived form's override.
void TFUTLogin::ScalaDialogo() { ScalaForm(this); }

// Scaling, sizing and centring happen at the first showing alone, so a later one keeps the
// position the user gave the window. The order matters: centring needs the size that scaling and
// adjustSize leave.
void TFUTLogin::showEvent(QShowEvent *e)
{
    if (!FScalato) {
        FScalato = true;
        ProteggiEvento([this] { ScalaDialogo(); });
        adjustSize();
        // With an available area of 1920x1040 at the origin and a 400x300 dialog, (959,519) minus
        // (199,149) puts the corner at (760,370).
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
        // User and company are already proposed by InitDati, so typing starts at the password. A
        // disabled field, as for a Windows-bound user, does not take the focus.
        PassWord->setFocus();
    }
    QDialog::showEvent(e);
}

// A double click on the closed company box counts as OK. The event is consumed so that the box
// does not handle it as well; clicks in its drop-down list go to another widget and do not pass
// here.
bool TFUTLogin::eventFilter(QObject *o, QEvent *e)
{
    if (o == dDitte && e->type() == QEvent::MouseButtonDblClick) {
        ProteggiEvento([this] { IdOkClick(); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Takes F1 without modifiers; the other keys go on to QDialog, which gives Enter and Escape their
// meaning.
void TFUTLogin::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        ProteggiEvento([this] { HelpClick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFUTLogin::HelpClick() { MostraHelp(HelpTopic); }

QString TFUTLogin::Cartella() const
{
    return CartellaProgramma.isEmpty() ? QCoreApplication::applicationDirPath() : CartellaProgramma;
}

// Stores what InitDati and DoLogin need, without opening anything. The table remains the caller's
// and must outlive its use here.
void TFUTLogin::Prepara(TXTable *tabellaUtenti, int applicazione, const QString &ntUser)
{
    TUtenti = tabellaUtenti;
    Applicazione = applicazione;
    NTUser = ntUser;
}

// Throws instead of returning null, so callers can use the result unchecked. InitDati calls it
// inside its try block and turns a missing database into a false result.
TXDatabase *TFUTLogin::DBLogon() const
{
    if (!TUtenti || !TUtenti->Database())
        throw EXError(QStringLiteral("Database di accesso non disponibile."));
    return TUtenti->Database();
}

// The `::` is needed: the method's own name hides the free function, and the call would not
// compile without it.
QString TFUTLogin::CodiceDittaTutte() const { return ::CodiceDittaTutte(DBLogon()->TipoDataBase()); }

// Returns false when the user query cannot be prepared or opened; errors while the companies are
// read come later, outside the try block, and reach the caller as exceptions. An empty user list
// still returns true, with nothing selected.
bool TFUTLogin::InitDati(TUtenteCorrente &gUC, int Utente, const QString &Ditta, QObject *)
{
    DataSistema->setDate(QDate::currentDate());
    currUtente = Utente;
    currDitta = Ditta;
    FUtente = &gUC;
    UC = gUC;
    dUtenti->clear();
    cUtenti.clear();
    try {
        qUtenti->Close();
        qUtenti->SetDatabase(DBLogon());
        qUtenti->UsaDizionario = false;
        // UtentiDitte is joined per company, so GROUP BY folds the rows: a user with three
        // companies is listed once. A user bound to a Windows name other than NTUser is left out;
        // an unbound one stays in.
        qUtenti->SetSQL({QStringLiteral("SELECT"),
                         QStringLiteral("U.IdUtente, U.DsUtente, U.PWDUtente, U.FlAdmin, A.TipoMaiuscole,"),
                         QStringLiteral("U.NTUserName, U.FlNoPasswordPolicy, U.UltimoAccesso, U.UltimoCambioPassword"),
                         QStringLiteral("FROM UtentiDitte UD"),
                         QStringLiteral("INNER JOIN Utenti U ON ( U.IdUtente = UD.IdUtente )"),
                         QStringLiteral("INNER JOIN Applicazioni A ON ( A.IdApplicazione = UD.IdApplicazione )"),
                         QStringLiteral("WHERE UD.IdApplicazione = :Applicazione AND ( NTUserName = '' OR NTUserName IS "
                                        "NULL OR NTUserName = :NTUser )"),
                         QStringLiteral("GROUP BY"),
                         QStringLiteral("U.IdUtente, U.DsUtente, U.PWDUtente, U.FlAdmin, A.TipoMaiuscole,"),
                         QStringLiteral("U.NTUserName, U.FlNoPasswordPolicy, U.UltimoAccesso, U.UltimoCambioPassword"),
                         QStringLiteral("ORDER BY U.DsUtente")});
        qUtenti->ParamByName(QStringLiteral("Applicazione"))->SetAsInteger(Applicazione);
        qUtenti->ParamByName(QStringLiteral("NTUser"))->SetAsString(NTUser);
        qUtenti->Open();
    } catch (const std::exception &) {
        // Both exits drop one override cursor. This method sets none itself, and Qt ignores the
        // call when there is none to restore.
        QGuiApplication::restoreOverrideCursor();
        return false;
    }
    for (qUtenti->First(); !qUtenti->Eof(); qUtenti->Next()) {
        dUtenti->addItem(Campo("DsUtente"));
        cUtenti.append(Campo("IdUtente"));
    }
    // With codes 4, 9, 12, user 9 gives index 1; user 7, or a negative one, gives -1 and the first
    // row is proposed instead.
    const int i = Utente >= 0 ? int(cUtenti.indexOf(QString::number(Utente))) : -1;
    if (i >= 0)
        dUtenti->setCurrentIndex(i);
    else if (!cUtenti.isEmpty())
        dUtenti->setCurrentIndex(0);
    // The selection above was made by code, so the password state and the companies have to be
    // refreshed by hand.
    dUtentiClick();
    // dUtentiClick proposes the company for the requested user only. This also proposes it when
    // another user was selected as a fallback, provided that user has it.
    if (!Ditta.isEmpty()) {
        const int d = int(cDitte.indexOf(Ditta));
        if (d >= 0)
            dDitte->setCurrentIndex(d);
    }
    QGuiApplication::restoreOverrideCursor();
    return true;
}

// Reads whichever row qUtenti is on; calling it before LocalizzaUtente would give another user's
// data.
QString TFUTLogin::Campo(const char *nome) const { return qUtenti->FieldByName(QLatin1String(nome))->AsString(); }

// Gives -1 both when nothing is selected and when the code is not a number.
int TFUTLogin::UtenteSelezionato() const
{
    const int i = dUtenti->currentIndex();
    bool ok = false;
    const int codice = i >= 0 && i < cUtenti.size() ? cUtenti.at(i).toInt(&ok) : -1;
    return ok ? codice : -1;
}

QString TFUTLogin::DittaSelezionata() const
{
    const int i = dDitte->currentIndex();
    return i >= 0 && i < cDitte.size() ? cDitte.at(i) : QString();
}

// Moves the query's cursor although the method is const. A closed query counts as "not listed",
// which is why DoLogin cannot work before InitDati.
bool TFUTLogin::LocalizzaUtente(int codice) const
{
    return qUtenti->Active() && qUtenti->Locate(QStringLiteral("IdUtente"), codice, {});
}

bool TFUTLogin::ContieneUtente(int utente) const { return cUtenti.contains(QString::number(utente)); }

bool TFUTLogin::HaDittaSelezionata() const { return dDitte->currentIndex() >= 0; }

// Runs for the user's choice and from InitDati. It positions qUtenti first, because NTUserName
// decides whether the password field is enabled, and drops the password typed for the previous
// user.
void TFUTLogin::dUtentiClick()
{
    if (dUtenti->currentIndex() < 0)
        return;
    const int utente = UtenteSelezionato();
    LocalizzaUtente(utente);
    PassWord->clear();
    // A Windows-bound user logs in without a password.
    const bool conPassword = Campo("NTUserName").isEmpty();
    PassWord->setEnabled(conPassword);
    Label2->setEnabled(conPassword);
    // The starting company belongs to the starting user; for another user no company is asked for
    // and the first is proposed.
    AggiornaDitte(utente == currUtente ? currDitta : QString());
}

// Rebuilds the company list for the user selected in dUtenti, so the selection must be changed
// before the call.
void TFUTLogin::AggiornaDitte(const QString &Ditta)
{
    dDitte->clear();
    cDitte.clear();
    TXQuery qDitte;
    qDitte.SetDatabase(DBLogon());
    qDitte.UsaDizionario = false;
    qDitte.SetSQL({QStringLiteral("SELECT"),
                   QStringLiteral("D.IdDitta, D.DsDitta, D.DriverName, D.Params, D.TipoDataBase,"),
                   QStringLiteral("A.Menu, A.AliasMenu, D.Moduli, A.Moduli AS ModuliA, D.Varie, UD.IdGruppoUtenti"),
                   QStringLiteral("FROM UtentiDitte UD"), QStringLiteral("INNER JOIN Ditte D ON D.IdDitta = UD.IdDitta"),
                   QStringLiteral("INNER JOIN Applicazioni A ON A.IdApplicazione = UD.IdApplicazione"),
                   QStringLiteral("WHERE UD.IdApplicazione = :Applicazione AND UD.IdUtente = :Utente"),
                   QStringLiteral("ORDER BY D.DsDitta")});
    qDitte.ParamByName(QStringLiteral("Applicazione"))->SetAsInteger(Applicazione);
    qDitte.ParamByName(QStringLiteral("Utente"))->SetAsInteger(UtenteSelezionato());
    qDitte.Open();
    for (qDitte.First(); !qDitte.Eof(); qDitte.Next()) {
        dDitte->addItem(qDitte.FieldByName(QStringLiteral("DsDitta"))->AsString());
        cDitte.append(qDitte.FieldByName(QStringLiteral("IdDitta"))->AsString());
    }
    qDitte.Close();
    // Written to the user record as soon as the list is read, not at confirmation: one company
    // gives false, two give true.
    FUtente->MultiDitte = cDitte.size() > 1;
    const int i = int(cDitte.indexOf(Ditta));
    // With companies A, B, C, asking for B selects index 1 and asking for Z selects 0. An empty
    // list gives -1, which IdOkClick refuses.
    dDitte->setCurrentIndex(i >= 0 ? i : (cDitte.isEmpty() ? -1 : 0));
}

void TFUTLogin::Avviso(const QString &testo) { Ui().Messaggio(testo, TTipoMessaggio::Avviso); }

// accept() comes last: if DoLogin throws, the dialog stays open and the user can choose again.
void TFUTLogin::Conferma(const QString &password)
{
    FUtente->Password = password;
    DoLogin(TDatiAutoLogin());
    accept();
}

// The checks run in a fixed order: selection, Windows-bound user, password, policy exemption, days
// of inactivity, expiry, password rules. The first that fails shows its message and returns with
// the dialog still open; the Windows-bound and exempt users go straight to Conferma.
void TFUTLogin::IdOkClick()
{
    // An edit still in progress completes before the choice is read.
    IdOk->setFocus();
    // Clicks and keys stay in the queue meanwhile, so a second OK cannot start inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const int utente = UtenteSelezionato();
    if (dUtenti->currentIndex() < 0 || dDitte->currentIndex() < 0) {
        Avviso(QStringLiteral("E' necessario selezionare un utente ed un'azienda!"));
        return;
    }
    // Puts qUtenti on the chosen user; the fields read from here on, in this method, depend on it.
    if (!LocalizzaUtente(utente))
        throw EXError(QStringLiteral("Utente non valido."));
    const TPasswordPolicy &policy = PasswordPolicyCorrente(DBLogon());
    const QString memorizzata = policy.PasswordMemorizzata(Campo("PWDUtente"));
    // Must come before the comparison: the password field is disabled and cleared for these users,
    // so there is no typed text to compare.
    if (!Campo("NTUserName").isEmpty()) {
        FUtente->Codice = utente;
        FUtente->Nome = Campo("DsUtente");
        return Conferma(memorizzata);
    }
    if (!PasswordUguali(PassWord->text(), memorizzata)) {
        Avviso(QStringLiteral("PassWord non valida per l'utente ") + dUtenti->currentText());
        PassWord->setFocus();
        PassWord->selectAll();
        return;
    }
    // Code and name enter the record only after the password has matched; a wrong one leaves both
    // as they were.
    FUtente->Codice = utente;
    FUtente->Nome = Campo("DsUtente");
    if (qUtenti->FieldByName(QStringLiteral("FlNoPasswordPolicy"))->AsInteger() != 0)
        return Conferma(memorizzata);

    const TDateTime oggi = Date();
    TField *accesso = qUtenti->FieldByName(QStringLiteral("UltimoAccesso"));
    // A user without a recorded access counts as having entered today, and so is not disabled at
    // the first login.
    const TDateTime ultimoAccesso = accesso->IsNull() ? oggi : accesso->AsDateTime();
    const int giorniLogon = policy.FGiorniPerDisattivazioneUtente;
    // The limit day itself still passes: with 90 days and a last access on day 100, day 190 enters
    // and day 191 is refused. Zero or a negative limit turns the check off.
    if (giorniLogon > 0 && oggi > ultimoAccesso + giorniLogon) {
        Avviso(QStringLiteral("L'utente ") + FUtente->Nome + QStringLiteral(" non ha eseguito un accesso da almeno ") +
               QString::number(giorniLogon) + QStringLiteral(" giorni ed è stato disabilitato.\r\r") +
               QStringLiteral("Contattare l'amministratore del sistema."));
        return;
    }
    TField *cambio = qUtenti->FieldByName(QStringLiteral("UltimoCambioPassword"));
    // A missing change date is handed over as 0, and the policy decides what that means.
    if (policy.PasswordScaduta(cambio->IsNull() ? 0 : cambio->AsDateTime(), oggi)) {
        Avviso(QStringLiteral("La password dell'utente ") + FUtente->Nome + QStringLiteral(" è scaduta.\r\r") +
               QStringLiteral("E' necessario cambiare la password."));
        // The login does not continue by itself after the change: the user presses OK again and
        // the checks start over on the row read anew.
        CambiaPasswordScaduta();
        return;
    }
    QString messaggio;
    // Checks the stored password, so rules that became stricter also reach passwords chosen
    // earlier. On failure `messaggio` carries the reason shown below.
    if (policy.CheckPassword(memorizzata, messaggio))
        return Conferma(memorizzata);
    Avviso(messaggio + QStringLiteral("\r\rE' necessario cambiare la password."));
    CambiaPasswordScaduta();
}

// Reopens qUtenti, with the parameters InitDati set, so that the new password and its date are
// seen. Reopening loses the position, hence the second LocalizzaUtente. The stored password then
// goes into the field, ready for the next OK; if nothing was changed, that OK meets the same check
// again.
void TFUTLogin::CambiaPasswordScaduta()
{
    const int utente = UtenteSelezionato();
    CambiaPassword(this, TUtenti);
    qUtenti->Close();
    qUtenti->Open();
    if (LocalizzaUtente(utente))
        PassWord->setText(PasswordPolicyCorrente(DBLogon()).PasswordMemorizzata(Campo("PWDUtente")));
    PassWord->setFocus();
}

// Reached from Conferma, with the user's code already in the record, or directly for an automatic
// login. It needs qUtenti open, and it throws when the user or the company is not valid.
void TFUTLogin::DoLogin(const TDatiAutoLogin &autoLogin)
{
    TUtenteCorrente &uc = *FUtente;
    if (autoLogin.AutoLogin) {
        // The restart's or the plug-in's user, with the company proposed for it.
        uc.Codice = autoLogin.IdUtente;
        const int i = int(cUtenti.indexOf(QString::number(autoLogin.IdUtente)));
        // The user is selected first, since AggiornaDitte reads the selection. If that user was
        // already selected, the company InitDati proposed stands; if the user is not listed, the
        // search below throws.
        if (i >= 0 && i != dUtenti->currentIndex()) {
            dUtenti->setCurrentIndex(i);
            AggiornaDitte(autoLogin.IdDitta);
        }
    }
    if (!LocalizzaUtente(uc.Codice))
        throw EXError(QStringLiteral("Utente non valido."));
    // qUtenti is a grouped join used for reading; the last access is written through this table,
    // which may already be open. It has to be on the same user before Edit.
    if (!TUtenti->Active())
        TUtenti->Open();
    if (!TUtenti->Locate(QStringLiteral("IdUtente"), uc.Codice, {}))
        throw EXError(QStringLiteral("Utente non valido."));
    // The last access is a record, not a condition of the login: a login database that cannot be
    // written lets the user in all the same, and says why once.
    if (DBLogon()->ReadOnly()) {
        Ui().Messaggio(QStringLiteral("Il database di accesso ") + DBLogon()->NomePerMessaggi() +
                           QStringLiteral(" è aperto in sola lettura: l'ultimo accesso non viene registrato e le "
                                          "impostazioni dell'utente non verranno salvate."),
                       TTipoMessaggio::Informazione);
    } else {
        TUtenti->Edit();
        TUtenti->FieldByName(QStringLiteral("UltimoAccesso"))->SetAsDateTime(Date());
        try {
            TUtenti->Post();
        } catch (const std::exception &e) {
            // Takes the table out of its edit state, so the unsaved change does not linger in a
            // table that others use.
            TUtenti->Cancel();
            Ui().Messaggio(QStringLiteral("L'ultimo accesso non è stato registrato nel database di accesso ") +
                               DBLogon()->NomePerMessaggi() + QStringLiteral(":\n") + MessaggioEccezione(e),
                           TTipoMessaggio::Avviso);
        }
    }
    // Read from qUtenti and not from TUtenti, because TipoMaiuscole comes from the joined
    // Applicazioni table.
    uc.Nome = Campo("DsUtente");
    uc.Admin = qUtenti->FieldByName(QStringLiteral("FlAdmin"))->AsInteger() != 0;
    uc.TipoMaiuscole = qUtenti->FieldByName(QStringLiteral("TipoMaiuscole"))->AsInteger();
    // An automatic login carries its own working date; otherwise the date chosen in the dialog is
    // used.
    uc.Data = autoLogin.AutoLogin ? autoLogin.DataCorrente : DataDaQDate(DataSistema->date());

    const TXCfgRegistry cfg = FileConfigurazione.isEmpty() ? TXCfgRegistry() : TXCfgRegistry(FileConfigurazione);
    TContestoDatiDitta contesto;
    contesto.PathDizionario = cfg.PathDizionario();
    contesto.PathModelli = cfg.PathModelli();
    contesto.PathCustom = cfg.PathCustom();
    contesto.CartellaProgramma = Cartella();
    // Uses the company selected in the combo box, also for an automatic login, and completes the
    // record. On false the exception keeps Conferma from accepting the dialog.
    if (!LeggiDatiDittaLogin(DBLogon(), Applicazione, uc.Codice, DittaSelezionata(), contesto, uc))
        throw EXError(QStringLiteral("Ditta non valida per l'utente."));
    // Comes last, so the callback finds user and company data already in place.
    InizializzaMenuLogin();
}

bool TFUTLogin::Esegui() { return exec() == QDialog::Accepted; }

// Extends the base form's layout. The cast holds because the base constructor installs a
// QGridLayout; its rows end at 5, so the extra panel goes into row 6.
TXSplashLogonForm::TXSplashLogonForm(QWidget *owner) : TFUTLogin(owner)
{
    setObjectName(QStringLiteral("XSplashLogonForm"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *g = static_cast<QGridLayout *>(layout());
    VersionLabel = Etichetta(this, "VersionLabel", QString());
    PartnerTitleLabel = Etichetta(this, "PartnerTitleLabel", QStringLiteral("Questo prodotto è distribuito da:"));
    Partner01Label = Etichetta(this, "Partner01Label", QString());
    Partner02Label = Etichetta(this, "Partner02Label", QString());
    Partner03Label = Etichetta(this, "Partner03Label", QString());
    LogoPartnerImage = Etichetta(this, "LogoPartnerImage", QString());
    // This size is also the limit that InitDati applies to the logo.
    LogoPartnerImage->setFixedSize(200, 60);
    auto *pannello = new QGridLayout;
    pannello->addWidget(VersionLabel, 0, 0, 1, 2);
    pannello->addWidget(PartnerTitleLabel, 1, 0);
    pannello->addWidget(Partner01Label, 2, 0);
    pannello->addWidget(Partner02Label, 3, 0);
    pannello->addWidget(Partner03Label, 4, 0);
    pannello->addWidget(LogoPartnerImage, 1, 1, 4, 1);
    g->addLayout(pannello, 6, 0, 1, 3);
}

// The base fills the lists first, and its result is returned whatever happens to the labels.
// Without an AAboutDlg the labels and the logo are left alone.
bool TXSplashLogonForm::InitDati(TUtenteCorrente &gUC, int Utente, const QString &Ditta, QObject *AAboutDlg)
{
    const bool ok = TFUTLogin::InitDati(gUC, Utente, Ditta, AAboutDlg);
    if (!AAboutDlg)
        return ok;
    VersionLabel->setText(AAboutDlg->property("Versione").toString());
    const QStringList parti = AAboutDlg->property("Distributore").toString().split(QLatin1Char('|'));
    QLabel *partner[] = {Partner01Label, Partner02Label, Partner03Label};
    // value() gives an empty string past the end: "X|Y" fills two labels and blanks the third,
    // while a fourth part is ignored.
    for (int i = 0; i < 3; ++i)
        partner[i]->setText(parti.value(i));
    const QString logo = Cartella() + QStringLiteral("/KP7LogoPartner.png");
    if (QFileInfo::exists(logo)) {
        QImage immagine;
        // The content must be PNG. A missing or unreadable file is passed over without a message,
        // since the logo is optional.
        if (immagine.load(logo, "PNG")) {
            // The picture is not scaled: 200x60 is shown, while 201x60 brings the message and
            // leaves the label without it.
            if (immagine.width() <= LogoPartnerImage->width() && immagine.height() <= LogoPartnerImage->height())
                LogoPartnerImage->setPixmap(QPixmap::fromImage(immagine));
            else
                Ui().Messaggio(QStringLiteral("Le dimensioni del logo partner possono essere al massimo %1 di "
                                              "larghezza e %2 di altezza.")
                                   .arg(LogoPartnerImage->width())
                                   .arg(LogoPartnerImage->height()),
                               TTipoMessaggio::Informazione);
        }
    }
    return ok;
}

// The dialog has no parent widget, so the returned pointer is its sole owner and the caller
// decides how long it lives.
std::unique_ptr<ILoginDialog> CreaDialogoLogin(bool splash)
{
    if (splash)
        return std::make_unique<TXSplashLogonForm>();
    return std::make_unique<TFUTLogin>();
}
