/*
 * Builds and takes down the ground of the form tests, and drives widgets with simulated keys and
 * clicks. Prepara goes from the settings path to the demo's connections, the user, the company
 * context, the module and lastly the window; TearDown deletes the forms first, then the module,
 * the context and the connections they work on. Both also write process-wide state, such as
 * UtenteCorrente, XCOM_Parametri and ProcSceltaMenu, which would otherwise leak into the next
 * test.
 */
#include "demo_crm_gui.h"

#include "crm/activities/module/parametri_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/dmi_base_lirra.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_scelte.h"
#include "ui/lookup/finestra_ricerca.h"
#include "data/query.h"

#include <QApplication>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTabBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

TPortaChiusa::TPortaChiusa()
{
    // The address keeps port 0, so bind picks a free port and getsockname tells which. If a step
    // fails, Porta stays 0.
    Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (Socket >= 0 && ::bind(Socket, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(Socket, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        Porta = ntohs(a.sin_port);
}

TPortaChiusa::~TPortaChiusa()
{
    if (Socket >= 0)
        ::close(Socket);
}

void DemoCRMGui::Prepara(const TOpzioniDemoCRM &opzioni)
{
    Classi = opzioni.Classi;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       Dir.filePath(QStringLiteral("impostazioni")));
    Demo = PreparaAmbienteDemo(Dir.path());
    Connessioni = ApriConnessioniDemo(Demo);
    // With port 40213 held, 'Port=7331' becomes 'Port=40213'; options without that text stay
    // unchanged.
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("UPDATE Configurazioni SET Opzioni = replace(Opzioni, 'Port=7331', 'Port=%1') "
                       "WHERE Modulo = 'BAFS' AND NumConfig = '01'")
            .arg(PortaArchivio.Porta));
    ImpostaUtenteDemo(Demo, *Connessioni->Azienda);
    if (!opzioni.Scelte.isEmpty()) {
        TUtenteCorrente &u = UtenteCorrente();
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA"), QStringLiteral("BARC"), QStringLiteral("BAFS")});
        u.ScelteABL = TStringList(opzioni.Scelte);
    }
    XCOM_Parametri() = TXCOM_Parametri();
    // Registered before CreaContestoDitta, which then makes the context of this class.
    if (opzioni.Anagrafiche)
        RegistraDMIBaseLirra();
    Contesto = CreaContestoDitta();
    if (opzioni.Anagrafiche)
        InizializzaDMIBbas(&Proprietario);
    Archiviazione = CreaArchiviazioneDitta(*Connessioni->Azienda);
    Modulo = std::make_unique<TDMIXCOM>();
    Modulo->SetDatabase(Connessioni->Azienda.get());
    DopoIlModulo();
    if (opzioni.LeggiParametri)
        Modulo->Leggi_parametri();
    AzzeraStatoScelte();
    RegistraClassiCRM();
    ProcGestioneEccezioni = RaccogliEccezioni(Errori);
    if (opzioni.RegistraScelte)
        ProcSceltaMenu = [this](const QString &modulo, const QString &scelta) {
            Scelte << modulo + QLatin1Char('|') + scelta;
        };
    if (!opzioni.Mostra)
        return;
    Principale.resize(opzioni.Finestra);
    Principale.show();
    if (opzioni.Attiva)
        QApplication::setActiveWindow(&Principale);
    // A failed assertion here leaves only Prepara; the calling SetUp goes on unless it checks.
    if (opzioni.AttendiAttiva)
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    else // under Xvfb without a window manager nothing activates a window
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Principale));
}

void DemoCRMGui::TearDown()
{
    // subWindowList returns a list of its own, so deleting a window does not disturb the loop.
    for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
        delete s;
    // Objects given to deleteLater wait for an event loop; they are deleted here, while the module
    // and connections still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AzzeraStatoScelte();
    for (const QString &c : Classi)
        RimuoviClasseScelta(c);
    // The recording lambda holds this fixture's address, so it must not outlive the test.
    ProcSceltaMenu = SceltaSalvata;
    PrimaDelModulo();
    Modulo.reset();
    Archiviazione.reset();
    Contesto.reset();
    Connessioni.reset();
    ProcGestioneEccezioni = nullptr;
    UtenteCorrente() = TUtenteCorrente();
    XCOM_Parametri() = TXCOM_Parametri();
    // The demo company's settings stay in the process-wide record after its context goes.
    ApplConfig = ConfigSalvata;
}

QString DemoCRMGui::Diagnosi() const
{
    // The middle separator is always there: with no errors and no messages the result is "|", not
    // an empty string.
    return Errori.join(QLatin1Char('|')) + QLatin1Char('|') + Ui.TestiMessaggi().join(QLatin1Char('|'));
}

int DemoCRMGui::Numero(const QString &sql)
{
    // A null or non-numeric value gives 0, just as a count of zero does.
    return Connessioni->Azienda->ValoreSQL(sql).toInt();
}

void DemoCRMGui::Scheda(TKPageControl *p, QWidget *pagina)
{
    QTabBar *t = p->tabBar();
    QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(p->indexOf(pagina)).center());
    ASSERT_EQ(p->currentWidget(), pagina);
}

void DemoCRMGui::Fotografa(QWidget *w, const char *nome)
{
    const QByteArray cartella = qgetenv("KP7_SCHERMATE");
    if (cartella.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(cartella));
    QTest::qWait(200);
    w->grab().save(QDir(QString::fromLocal8Bit(cartella)).filePath(QLatin1String(nome)));
}

void DemoCRMGui::Scrivi(QWidget *edit, const QString &testo)
{
    edit->setFocus();
    // Selecting all makes the typed text replace the old. An empty text types nothing, so the old
    // content stays.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, testo);
    QTest::keyClick(edit, Qt::Key_Tab);
}

TEsitoRicercaF9 ScegliConF9(QWidget *controllo, const QString &campo, const QString &valore,
                            const std::function<void(TFRicerca *)> &dentro)
{
    ProcRicercaControllo = RicercaControllo;
    // The destructor clears the search hook on every way out, exceptions included.
    struct Ripristino {
        ~Ripristino() { ProcRicercaControllo = nullptr; }
    } ripristino;
    TEsitoRicercaF9 esito;
    // Queued before the key is sent: a modal search holds keyClick until it closes, so this runs
    // inside the window's own event loop.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFRicerca *>(QApplication::activeModalWidget());
        esito.Aperta = d;
        if (!d)
            return;
        // Taken before `dentro` runs, so its narrowing does not show in Sql.
        esito.Sql = d->qFind->SQL().join(QLatin1Char(' '));
        if (dentro)
            dentro(d);
        if (d->qFind->Locate(campo, valore, {}))
            QTest::mouseClick(d->btOk, Qt::LeftButton);
        else
            d->reject();
    });
    controllo->setFocus();
    QTest::keyClick(controllo, Qt::Key_F9);
    return esito;
}
