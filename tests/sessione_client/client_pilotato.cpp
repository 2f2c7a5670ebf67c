// The client itself, driven from inside as a user drives it: the program's own run
// (EseguiKP7Lirra) with a pilot that the application's creation starts. The pilot presses keys
// through the platform's input path (the focus window, its shortcuts and popups), waits for what
// the program shows, and writes each step to a log the session test reads. Whatever goes wrong (a
// message box, a step that never comes, a statement left open on a connection) ends the process at
// once with the reason in the log; only the start's notice that the demo's file store does not
// answer is read and closed, as a user does.
//
// Each start of the process is one phase of the session (a counter in the session's folder):
//   1  login dialog as the user; memos at start; the dashboard's refresh; a new memo with its
//      title and text; a second client sends a memo, "Ricerca nuovi" shows it; one memo closed by
//      its own button; "Login utente" to the other user (the program restarts itself)
//   2  the other user after the restart; its memos; "Login utente" back
//   3  the user after the restart; the memos left open; "Esci", Sì
//   4  a new start through the login dialog; the memos left open; Esc, Sì
// Before each phase the dashboard's cache is made older than its validity, so that every start
// refreshes it.
//
// With KP7_SESSIONE_SCENARIO set the client is one of several on the same demo instead: it takes
// its commands one at a time from the file "comandi" of its folder, as the test appends them, and
// writes "fatto <n>" to its log once the n-th is over (see PassiComando for the commands).
//
// Environment:
//   KP7_SESSIONE_UTENTE     "Amministratore" or "Operatore"
//   KP7_SESSIONE_CARTELLA   the folder of the log ("sessione.log") and of the phase counter
//   KP7_SESSIONE_MITTENTE   the second client, which sends a memo
//   KP7_DEMO_PASSWORD       the demo users' password

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/connection.h"
#include "shell/avvio.h"
#include "shell/mainwindow/mdi_main_form.h"
#include "shell/memos/finestra_postin.h"
#include "shell/login_dlg.h"
#include "shell/programma.h"
#include "shell/tiles/dmi_tiles.h"
#include "shell/tiles/esecuzione_notifiche.h"
#include "ui/controls/controlli_comuni.h"
#include "data/dataset.h"
#include "data/xdataset.h"
#include "ui/forms/form_dati.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const QString DataVecchia = QStringLiteral("2000-01-01 00:00:00");
const QString TitoloNuovo = QStringLiteral("Prova sessione");
const QString TestoNuovo = QStringLiteral("Scritto durante la sessione");
const QString TitoloRicevuto = QStringLiteral("Dal collega");

QString Cartella() { return qEnvironmentVariable("KP7_SESSIONE_CARTELLA"); }

int Fase = 0;

void Scrivi(const QString &riga)
{
    QFile f(Cartella() + QStringLiteral("/sessione.log"));
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        f.write((riga + QLatin1Char('\n')).toUtf8());
        f.close();
    }
}

[[noreturn]] void Fallisci(const QString &passo, const QString &motivo)
{
    Scrivi(QStringLiteral("ERRORE %1 %2: %3").arg(Fase).arg(passo, motivo));
    std::_Exit(3);
}

int LeggiEAvanzaFase()
{
    const QString nome = Cartella() + QStringLiteral("/fase");
    int fase = 0;
    QFile f(nome);
    if (f.open(QIODevice::ReadOnly))
        fase = f.readAll().trimmed().toInt();
    f.close();
    QSaveFile s(nome);
    if (s.open(QIODevice::WriteOnly)) {
        s.write(QByteArray::number(fase + 1));
        s.commit();
    }
    return fase + 1;
}

// The demo's company file where the program makes it: the user's data folder, the program's name.
QString FileDitta()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/KP7Lirra/Demo/Aziende/DEMO.db");
}

// A look at the company file from outside the program's connections, as another client would:
// the first column of the first row of `sql`, after `scrittura` when given (a write that fails
// ends the session).
QVariant Leggi(const QString &sql, const QString &scrittura = QString())
{
    QVariant valore;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(FileDitta().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        Fallisci(QStringLiteral("lettura della ditta"), FileDitta());
    }
    sqlite3_busy_timeout(db, 5000);
    if (!scrittura.isEmpty() && sqlite3_exec(db, scrittura.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fallisci(scrittura, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_stmt *q = nullptr;
    if (!sql.isEmpty() && sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW)
        valore = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    sqlite3_close(db);
    return valore;
}

struct TUtente {
    QString Nome;
    int Codice;
};
const TUtente Amministratore{QStringLiteral("Amministratore"), 1};
const TUtente Operatore{QStringLiteral("Operatore"), 2};

struct TPasso {
    QString Nome;
    std::function<bool()> Pronto;
    std::function<void()> Azione;
    // The exit question (or a message the scenario expects) is the one message box a step may
    // wait for.
    bool DomandaUscita = false;
    // A wait for the test's next command: no time limit.
    bool SenzaLimite = false;
};

class TPilota : public QObject {
public:
    TPilota()
    {
        Utente = qEnvironmentVariable("KP7_SESSIONE_UTENTE") == Operatore.Nome ? Operatore : Amministratore;
        Altro = Utente.Codice == Amministratore.Codice ? Operatore : Amministratore;
        PreparaPassi();
        FTimer.setInterval(20);
        connect(&FTimer, &QTimer::timeout, this, [this] { Battito(); });
        FTimer.start();
        FTempo.start();
    }

private:
    // ---------------------------------------------------------------- what the program shows

    static QMessageBox *Messaggio()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMessageBox *>(w); m && m->isVisible())
                return m;
        return nullptr;
    }

    // The main message loop with nothing in front: no dialog, no menu, no nested loop.
    static bool Libero()
    {
        return QThread::currentThread()->loopLevel() == 1 && !QApplication::activeModalWidget() &&
               !QApplication::activePopupWidget() && MDIMainForm && MDIMainForm->isVisible() &&
               MDIMainForm->isEnabled();
    }

    static TFUTLogin *DialogoLogin()
    {
        auto *d = qobject_cast<TFUTLogin *>(QApplication::activeModalWidget());
        return d && d->isVisible() && d->isActiveWindow() ? d : nullptr;
    }

    static bool MenuAperto(QMenu *m) { return m && QApplication::activePopupWidget() == m && m->isVisible(); }

    static TfPINMain *Memo(const QString &titolo)
    {
        for (TfPINMain *f : FinestrePostIN())
            if (f->windowTitle() == titolo)
                return f;
        return nullptr;
    }

    static QStringList TitoliMemo()
    {
        QStringList t;
        for (TfPINMain *f : FinestrePostIN())
            if (f->isVisible())
                t << f->windowTitle();
        t.sort();
        return t;
    }

    // What is in front, for the log of a step that does not come.
    static QString Stato()
    {
        auto nome = [](QObject *o) {
            return o ? QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName() : QStringLiteral("-");
        };
        const QWidget *attiva = QApplication::activeWindow();
        return QStringLiteral("livello %1, finestra attiva %2 \"%3\", finestra con la tastiera %4, fuoco %5, modale %6, "
                              "menu %7, memorandum %8")
            .arg(QThread::currentThread()->loopLevel())
            .arg(nome(QApplication::activeWindow()), attiva ? attiva->windowTitle() : QString(),
                 nome(QGuiApplication::focusWindow()), nome(QApplication::focusWidget()),
                 nome(QApplication::activeModalWidget()), nome(QApplication::activePopupWidget()),
                 TitoliMemo().join(QStringLiteral(", ")));
    }

    static bool Attivo(QWidget *w) { return w && w->isActiveWindow() && QGuiApplication::focusWindow() == w->windowHandle(); }

    // ---------------------------------------------------------------- keys, as the platform delivers them

    void Tasto(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
    {
        QWindow *w = QGuiApplication::focusWindow();
        if (QWidget *p = QApplication::activePopupWidget())
            w = p->windowHandle();
        if (!w)
            Fallisci(FPasso, QStringLiteral("nessuna finestra riceve la tastiera"));
        QTest::keyClick(w, tasto, modificatori);
    }

    void Testo(const QString &testo)
    {
        for (const QChar c : testo) {
            QWindow *w = QGuiApplication::focusWindow();
            if (!w)
                Fallisci(FPasso, QStringLiteral("nessuna finestra riceve la tastiera"));
            QTest::keyClick(w, c.toLatin1());
        }
    }

    // The login dialog: the user chosen by its initial, the password, Enter.
    void Accedi(const TUtente &u)
    {
        TFUTLogin *d = DialogoLogin();
        if (QApplication::focusWidget() != d->PassWord)
            Fallisci(FPasso, QStringLiteral("il dialogo di accesso non parte dalla password"));
        Tasto(Qt::Key_Backtab, Qt::ShiftModifier);
        Testo(u.Nome.left(1));
        if (d->dUtenti->currentText() != u.Nome)
            Fallisci(FPasso, QStringLiteral("utente scelto: ") + d->dUtenti->currentText());
        Tasto(Qt::Key_Tab);
        Testo(qEnvironmentVariable("KP7_DEMO_PASSWORD"));
        Tasto(Qt::Key_Return);
    }

    // ---------------------------------------------------------------- the steps

    void Passo(const QString &nome, std::function<bool()> pronto, std::function<void()> azione, bool domanda = false)
    {
        FPassi.push_back({nome, std::move(pronto), std::move(azione), domanda});
    }

    // The main window in front, as a click on it makes it.
    void PassiFinestraInPrimoPiano(const QString &nome)
    {
        Passo(nome + QStringLiteral(": finestra principale"), Libero, [] { MDIMainForm->activateWindow(); });
        Passo(nome + QStringLiteral(": finestra principale attiva"), [] { return Libero() && Attivo(MDIMainForm); }, [] {});
    }

    // A menu entry reached by keys: Alt + the menu's letter, then each letter down the submenus.
    void PassiMenu(const QString &nome, Qt::Key lettera, QList<QPair<std::function<QMenu *()>, Qt::Key>> percorso)
    {
        PassiFinestraInPrimoPiano(nome);
        Passo(nome + QStringLiteral(": Alt"), [] { return Libero() && Attivo(MDIMainForm); },
              [this, lettera] { Tasto(lettera, Qt::AltModifier); });
        for (const auto &[menu, tasto] : percorso) {
            const auto m = menu;
            const Qt::Key t = tasto;
            Passo(nome + QStringLiteral(": ") + QKeySequence(t).toString(), [m] { return MenuAperto(m()); },
                  [this, t] { Tasto(t); });
        }
    }

    void PassiMemoAllAvvio(const QString &nome, const QStringList &attesi)
    {
        Passo(nome, Libero, [this, attesi] {
            if (QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                    QStringLiteral("/Demo/Aziende/DEMO.db") !=
                FileDitta())
                Fallisci(FPasso, QStringLiteral("la ditta non è in ") + FileDitta());
            // The CRM's data module made at start-up, its parameters read by the login.
            if (!DMIXCOM() || DMIXCOM() != ModuloDati(QStringLiteral("DMIXCOM")))
                Fallisci(FPasso, QStringLiteral("il modulo del CRM non è quello creato all'avvio"));
            if (XCOM_Parametri().VersioneKP7 <= 0)
                Fallisci(FPasso, QStringLiteral("parametri del CRM non letti"));
            QStringList a = attesi;
            a.sort();
            if (TitoliMemo() != a)
                Fallisci(FPasso, QStringLiteral("memorandum aperti: ") + TitoliMemo().join(QStringLiteral(", ")) +
                                     QStringLiteral("; attesi: ") + a.join(QStringLiteral(", ")));
        });
    }

    void PassiAggiornamentoTile()
    {
        Passo(QStringLiteral("aggiornamento della dashboard"),
              [] {
                  if (!Libero() || !TDMITiles::EsisteIstanza())
                      return false;
                  TNotificationBuilder *b = TDMITiles::GetInstance()->TileManager();
                  if (!b || b->IsRunning())
                      return false;
                  return Leggi(QStringLiteral("SELECT COUNT(*) FROM TileValues WHERE LastUpdated > '%1'").arg(DataVecchia))
                             .toInt() > 0;
              },
              [] {});
    }

    void PassiCambioUtente(const TUtente &verso)
    {
        PassiMenu(QStringLiteral("Login utente"), Qt::Key_F, {{[] { return MDIMainForm->mnuFile; }, Qt::Key_L}});
        Passo(QStringLiteral("Login utente: accesso come ") + verso.Nome, [] { return DialogoLogin() != nullptr; },
              [this, verso] { Accedi(verso); });
        PassiFine();
    }

    void PassiUscita(bool daMenu)
    {
        if (daMenu) {
            PassiMenu(QStringLiteral("Esci"), Qt::Key_F, {{[] { return MDIMainForm->mnuFile; }, Qt::Key_E}});
        } else {
            PassiFinestraInPrimoPiano(QStringLiteral("Esc"));
            Passo(QStringLiteral("Esc"), [] { return Libero() && Attivo(MDIMainForm); }, [this] { Tasto(Qt::Key_Escape); });
        }
        Passo(
            QStringLiteral("domanda di uscita: Sì"),
            [] {
                QMessageBox *m = Messaggio();
                return m && m->isActiveWindow() &&
                       m->text() == QStringLiteral("Si desidera terminare l'applicazione ?");
            },
            [this] { Tasto(Qt::Key_S, Qt::AltModifier); }, true);
        PassiFine();
    }

    // After the last step the process must end by itself.
    void PassiFine()
    {
        Passo(QStringLiteral("fine del processo"), [] { return false; }, [] {});
    }

    // ---------------------------------------------------------------- the scenario of several clients

    static TFDBChildBase *FormAttivo()
    {
        QMdiSubWindow *w = MDIMainForm ? MDIMainForm->Area->activeSubWindow() : nullptr;
        return w ? qobject_cast<TFDBChildBase *>(w->widget()) : nullptr;
    }

    static QString FileComandi() { return Cartella() + QStringLiteral("/comandi"); }

    static QStringList Comandi()
    {
        QFile f(FileComandi());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList righe = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // Only whole lines: the test may be writing the last one.
        righe.removeLast();
        return righe;
    }

    static Qt::Key TastoDaNome(const QString &nome)
    {
        static const QHash<QString, Qt::Key> tasti = {{QStringLiteral("F3"), Qt::Key_F3},
                                                      {QStringLiteral("F4"), Qt::Key_F4},
                                                      {QStringLiteral("F10"), Qt::Key_F10},
                                                      {QStringLiteral("Esc"), Qt::Key_Escape}};
        return tasti.value(nome, Qt::Key_unknown);
    }

    // The wait for the n-th command; its action lays out the command's steps and the next wait.
    void PassoAttesaComando(int n)
    {
        Passo(QStringLiteral("attesa del comando %1").arg(n), [n] { return Libero() && Comandi().size() >= n; },
              [this, n] {
                  const QString comando = Comandi().value(n - 1);
                  Scrivi(QStringLiteral("comando %1 %2").arg(n).arg(comando));
                  PassiComando(comando);
                  Passo(QStringLiteral("fine del comando %1").arg(n), Libero,
                        [n] { Scrivi(QStringLiteral("fatto %1").arg(n)); });
                  PassoAttesaComando(n + 1);
              });
        FPassi.last().SenzaLimite = true;
    }

    // The commands:
    //   scelta <code>            the menu choice of the CRM, as the navigation panel makes it
    //   vai <field> <value>      the active form's record with that value (the search's result)
    //   tasto F3|F4|F10|Esc      the key, to the focused control of the active form
    //   scrivi <control> <text>  a click on the active form's control (its page chosen first),
    //                            all its text selected, the new text typed
    //   messaggio <text>         a message box beginning with the text is there: Enter
    //   chiudi                   the active form closed
    //   esci                     "Esci", "Sì": the process ends
    //   <command> => <text>      the command, then a message box beginning with the text: Enter
    void PassiComando(const QString &riga)
    {
        const QString comando = riga.section(QStringLiteral(" => "), 0, 0);
        const QString atteso = riga.section(QStringLiteral(" => "), 1);
        const QString verbo = comando.section(QLatin1Char(' '), 0, 0);
        const QString resto = comando.section(QLatin1Char(' '), 1);
        auto formPronto = [] { return Libero() && Attivo(MDIMainForm) && FormAttivo() && FormAttivo()->isVisible(); };
        // The user looks at the program's window first (the memos open at the start float apart).
        if (verbo != QLatin1String("messaggio") && verbo != QLatin1String("esci"))
            PassiFinestraInPrimoPiano(comando);
        if (verbo == QLatin1String("scelta")) {
            auto prima = std::make_shared<QPointer<TFDBChildBase>>();
            Passo(comando, Libero, [resto, prima] {
                *prima = FormAttivo();
                ProcSceltaMenu(QStringLiteral("WLRA"), resto);
            });
            Passo(comando + QStringLiteral(": aperta"),
                  [prima] { return Libero() && FormAttivo() && FormAttivo() != *prima && Attivo(MDIMainForm); }, [] {});
        } else if (verbo == QLatin1String("vai")) {
            Passo(comando, formPronto, [this, resto] {
                TDataSet *ds = FormAttivo()->DSMain ? FormAttivo()->DSMain->DataSet() : nullptr;
                if (!ds || !ds->Locate(resto.section(QLatin1Char(' '), 0, 0), resto.section(QLatin1Char(' '), 1), {}))
                    Fallisci(FPasso, QStringLiteral("record non trovato"));
            });
        } else if (verbo == QLatin1String("tasto")) {
            Passo(comando, formPronto, [this, resto] {
                Tasto(TastoDaNome(resto));
                // What the form holds after the key, for the log of a run that goes wrong.
                if (TFDBChildBase *f = FormAttivo())
                    if (TDataSet *ds = f->DSMain ? f->DSMain->DataSet() : nullptr) {
                        Scrivi(QStringLiteral("stato %1 %2 modificato %3 fuoco %4 transazioni <%5>")
                                   .arg(int(ds->State()))
                                   .arg(ds->metaObject()->className())
                                   .arg(ds->Modified())
                                   .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString())
                                   .arg(TransazioniAperteConnessioni(false).join(QLatin1Char(','))));
                    }
            });
        } else if (verbo == QLatin1String("scrivi")) {
            Passo(comando, formPronto, [this, resto] {
                auto *w = FormAttivo()->findChild<QWidget *>(resto.section(QLatin1Char(' '), 0, 0));
                if (!w)
                    Fallisci(FPasso, QStringLiteral("controllo non trovato"));
                for (QWidget *p = w; p; p = p->parentWidget())
                    if (auto *t = qobject_cast<QTabWidget *>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
                        if (t->indexOf(p) >= 0 && t->currentWidget() != p)
                            QTest::mouseClick(t->tabBar(), Qt::LeftButton, {},
                                              t->tabBar()->tabRect(t->indexOf(p)).center());
                QTest::mouseClick(w, Qt::LeftButton);
                if (QApplication::focusWidget() != w)
                    Fallisci(FPasso, QStringLiteral("il controllo non prende la tastiera"));
                Tasto(Qt::Key_A, Qt::ControlModifier);
                Testo(resto.section(QLatin1Char(' '), 1));
                // What the control and its field hold after the typing, for the log of a run that goes wrong.
                auto *e = qobject_cast<QLineEdit *>(w);
                TDataSet *ds = FormAttivo()->DSMain ? FormAttivo()->DSMain->DataSet() : nullptr;
                Scrivi(QStringLiteral("testo <%1> stato %2 modificato %3")
                           .arg(e ? e->text() : QStringLiteral("?"))
                           .arg(ds ? int(ds->State()) : -1)
                           .arg(ds ? ds->Modified() : false));
            });
        } else if (verbo == QLatin1String("messaggio")) {
            Passo(
                comando,
                [resto] {
                    QMessageBox *m = Messaggio();
                    return m && m->isActiveWindow() && m->text().startsWith(resto);
                },
                [this] { Tasto(Qt::Key_Return); }, true);
        } else if (verbo == QLatin1String("chiudi")) {
            Passo(comando, formPronto, [] { MDIMainForm->Area->activeSubWindow()->close(); });
        } else if (verbo == QLatin1String("esci")) {
            PassiUscita(true);
        } else {
            Fallisci(comando, QStringLiteral("comando sconosciuto"));
        }
        if (!atteso.isEmpty())
            PassiComando(QStringLiteral("messaggio ") + atteso);
    }

    void PassiScenario()
    {
        Passo(QStringLiteral("accesso come ") + Utente.Nome, [] { return DialogoLogin() != nullptr; },
              [this] { Accedi(Utente); });
        PassiFinestraInPrimoPiano(QStringLiteral("dopo l'accesso"));
        Passo(QStringLiteral("dopo l'accesso"), [] { return Libero() && Attivo(MDIMainForm); },
              [] { Scrivi(QStringLiteral("pronto")); });
        PassoAttesaComando(1);
    }

    void PreparaPassi()
    {
        if (!qEnvironmentVariableIsEmpty("KP7_SESSIONE_SCENARIO")) {
            PassiScenario();
            return;
        }
        const bool amministratore = Utente.Codice == Amministratore.Codice;
        // The demo's memos: two left open by the administrator; the operator has none.
        const QStringList demo = {QStringLiteral("Da fare"), QStringLiteral("Riunione")};
        // What the user closes in the first phase: a demo memo, or the received one.
        const QString chiuso = amministratore ? QStringLiteral("Da fare") : TitoloRicevuto;
        QStringList lasciati = amministratore ? demo : QStringList();
        lasciati << TitoloNuovo << TitoloRicevuto;
        lasciati.removeAll(chiuso);

        if (Fase == 1 || Fase == 4)
            Passo(QStringLiteral("accesso come ") + Utente.Nome, [] { return DialogoLogin() != nullptr; },
                  [this] { Accedi(Utente); });
        if (Fase == 1) {
            PassiMemoAllAvvio(QStringLiteral("memorandum all'avvio"), amministratore ? demo : QStringList());
            PassiAggiornamentoTile();
            PassiMenu(QStringLiteral("Nuovo memorandum"), Qt::Key_F,
                      {{[] { return MDIMainForm->mnuFile; }, Qt::Key_N},
                       {[] { return MDIMainForm->mnuMemorandum; }, Qt::Key_N}});
            Passo(QStringLiteral("titolo del nuovo memorandum"),
                  [] {
                      auto *d = qobject_cast<TfPINOggetto *>(QApplication::activeModalWidget());
                      return d && d->isActiveWindow() && QApplication::focusWidget() == d->Titolo();
                  },
                  [this] {
                      Tasto(Qt::Key_A, Qt::ControlModifier);
                      Testo(TitoloNuovo);
                      Tasto(Qt::Key_Return);
                  });
            // The user clicks on the new memo to write in it.
            Passo(QStringLiteral("nuovo memorandum"), [] { return Libero() && Memo(TitoloNuovo); },
                  [] { Memo(TitoloNuovo)->activateWindow(); });
            Passo(QStringLiteral("testo del nuovo memorandum"),
                  [] {
                      TfPINMain *f = Memo(TitoloNuovo);
                      return Libero() && f && Attivo(f);
                  },
                  [this] {
                      TfPINMain *f = Memo(TitoloNuovo);
                      if (QApplication::focusWidget() != f->Note())
                          QTest::mouseClick(f->Note()->viewport(), Qt::LeftButton);
                      if (QApplication::focusWidget() != f->Note())
                          Fallisci(FPasso, QStringLiteral("il testo del memorandum non prende la tastiera"));
                      Testo(TestoNuovo);
                      if (f->Testo() != TestoNuovo)
                          Fallisci(FPasso, QStringLiteral("testo del memorandum: ") + f->Testo());
                  });
            Passo(QStringLiteral("un altro client invia un memorandum"), Libero, [this] {
                QProcess p;
                p.setProcessChannelMode(QProcess::ForwardedChannels);
                p.start(qEnvironmentVariable("KP7_SESSIONE_MITTENTE"),
                        {FileDitta(), QString::number(Utente.Codice), QString::number(Altro.Codice), TitoloRicevuto});
                if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                    Fallisci(FPasso, QStringLiteral("il secondo client non ha inviato il memorandum"));
            });
            PassiMenu(QStringLiteral("Ricerca nuovi"), Qt::Key_F,
                      {{[] { return MDIMainForm->mnuFile; }, Qt::Key_N},
                       {[] { return MDIMainForm->mnuMemorandum; }, Qt::Key_R}});
            Passo(QStringLiteral("memorandum ricevuto"), Libero, [this] {
                TfPINMain *f = Memo(TitoloRicevuto);
                if (!f || !f->isVisible())
                    Fallisci(FPasso, QStringLiteral("\"Ricerca nuovi\" non mostra il memorandum inviato"));
                if (!f->Da()->isVisible() || f->lblUtente()->text() != Altro.Nome)
                    Fallisci(FPasso, QStringLiteral("mittente mostrato: ") + f->lblUtente()->text());
            });
            Passo(QStringLiteral("chiusura del memorandum ") + chiuso, Libero, [this, chiuso] {
                TfPINMain *f = Memo(chiuso);
                if (!f)
                    Fallisci(FPasso, QStringLiteral("memorandum non aperto"));
                // As its window's close button does.
                f->windowHandle()->close();
            });
            Passo(QStringLiteral("memorandum chiuso"), [chiuso] { return Libero() && !Memo(chiuso); }, [this, chiuso] {
                const int aperta = Leggi(QStringLiteral("SELECT FlAperta FROM PostIN WHERE Oggetto = '%1'").arg(chiuso)).toInt();
                if (aperta != 0)
                    Fallisci(FPasso, QStringLiteral("il memorandum chiuso resta aperto nella ditta"));
            });
            PassiCambioUtente(Altro);
        } else if (Fase == 2) {
            PassiMemoAllAvvio(QStringLiteral("memorandum all'avvio di ") + Altro.Nome,
                              amministratore ? QStringList() : demo);
            PassiAggiornamentoTile();
            PassiCambioUtente(Utente);
        } else if (Fase == 3 || Fase == 4) {
            PassiMemoAllAvvio(QStringLiteral("memorandum lasciati aperti"), lasciati);
            Passo(QStringLiteral("testo del memorandum nuovo"), Libero, [this] {
                TfPINMain *f = Memo(TitoloNuovo);
                if (f->Testo() != TestoNuovo)
                    Fallisci(FPasso, QStringLiteral("testo riaperto: ") + f->Testo());
            });
            PassiAggiornamentoTile();
            PassiUscita(Fase == 3);
        } else {
            Fallisci(QStringLiteral("avvio"), QStringLiteral("fase inattesa"));
        }
    }

    // ---------------------------------------------------------------- the beat

    void Battito()
    {
        // While an action runs, the next step waits for it, unless the action waits itself in a loop
        // of its own (a dialog it opened): the next step is then taken inside that loop.
        if (FIndice >= FPassi.size() || FInAttesa ||
            (!FLivelliAzioni.isEmpty() && QThread::currentThread()->loopLevel() <= FLivelliAzioni.last()))
            return;
        const TPasso &p = FPassi[FIndice];
        QMessageBox *m = Messaggio();
        // The demo archives in its file store, which this session does not serve: the start says
        // so once, and the user reads it and goes on.
        if (m && m->text().startsWith(QLatin1String("Archivio documenti non raggiungibile"))) {
            Scrivi(QStringLiteral("avviso %1 %2").arg(Fase).arg(m->text()));
            m->accept();
            return;
        }
        if (m && m != FDomandaUscita && !p.DomandaUscita)
            Fallisci(FPasso.isEmpty() ? p.Nome : FPasso, QStringLiteral("messaggio \"") + m->text() + QLatin1Char('"'));
        if (!p.Pronto()) {
            if (!p.SenzaLimite && FTempo.elapsed() > 60000)
                Fallisci(p.Nome, QStringLiteral("il passo non arriva (") + Stato() + QLatin1Char(')'));
            return;
        }
        // Between events nothing may stay open on the program's connections.
        const QStringList aperti = ComandiApertiConnessioni();
        if (!aperti.isEmpty())
            Fallisci(p.Nome, QStringLiteral("comandi aperti: ") + aperti.join(QStringLiteral(" | ")));
        if (p.DomandaUscita)
            FDomandaUscita = Messaggio();
        FPasso = p.Nome;
        Scrivi(QStringLiteral("passo %1 %2").arg(Fase).arg(p.Nome));
        // The action runs from an event of its own, not from this timer: a timer does not fire
        // again while its handler runs, and an action that opens a dialog keeps running while the
        // next steps are taken inside the dialog's loop.
        const std::function<void()> azione = p.Azione;
        ++FIndice;
        FInAttesa = true;
        QMetaObject::invokeMethod(
            this,
            [this, azione] {
                FInAttesa = false;
                FTempo.restart();
                FLivelliAzioni.append(QThread::currentThread()->loopLevel());
                azione();
                FLivelliAzioni.removeLast();
            },
            Qt::QueuedConnection);
    }

    TUtente Utente = Amministratore;
    TUtente Altro = Operatore;
    QList<TPasso> FPassi;
    qsizetype FIndice = 0;
    bool FInAttesa = false;
    // The event loop level at which each running action started, innermost last.
    QList<int> FLivelliAzioni;
    // The exit question once answered, until it goes.
    QPointer<QMessageBox> FDomandaUscita;
    QString FPasso;
    QTimer FTimer;
    QElapsedTimer FTempo;
};

void AvviaPilota() { (new TPilota())->setParent(QCoreApplication::instance()); }
Q_COREAPP_STARTUP_FUNCTION(AvviaPilota)

}  // namespace

int main(int argc, char *argv[])
{
    Fase = LeggiEAvanzaFase();
    Scrivi(QStringLiteral("avvio %1 %2").arg(Fase).arg(::getpid()));
    // Every start refreshes the dashboard: its cache is made older than it may be used.
    if (QFileInfo::exists(FileDitta()))
        Leggi(QString(), QStringLiteral("UPDATE TileValues SET LastUpdated = '%1'").arg(DataVecchia));
    const int codice = EseguiKP7Lirra(argc, argv);
    Scrivi(QStringLiteral("fine %1 %2").arg(Fase).arg(codice));
    return codice;
}
