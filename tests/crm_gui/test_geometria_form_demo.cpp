// Every form of the demo's CRM menu, opened by its choice as the administrator in a main window of
// 1280×800: each control inside its form, each label, check box and button wide enough for its
// text. Dialogs the choices open are looked at and closed as they show; the forms opened are
// listed on the test's output, and a choice that opens nothing fails the test. The CRM's services
// are the program's, the user has the demo company's modules, and the demo's file store is a
// server of the test's own: nothing depends on what else runs on this computer (a program
// listening on the demo's usual port made every archive request wait for its time-out).

#include "crm/registra_crm.h"
#include "demo_crm_gui.h"
#include "server_fs_vero.h"
#include "ui_scriptata.h"

#include "forme_prova/forme_prova.h"
#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/posizioni_widget.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

namespace
{

struct Voce {
    QString Testo, Scelta;
};

QList<Voce> VociDelMenu()
{
    QList<Voce> voci;
    for (const QString &riga : RisorsaTesto(QStringLiteral("demo/menu_crm.txt")).split(QLatin1Char('\n'))) {
        const QStringList c = riga.split(QLatin1Char(';'));
        if (c.size() > 2 && !c[2].trimmed().isEmpty())
            voci.append(Voce{c[1].trimmed(), c[2].trimmed()});
    }
    return voci;
}

struct GeometriaDemo : DemoCRMGui {
    QByteArray MaildirPrima = qgetenv("MAILDIR");
    // The CRM's answers to the dispatcher as the program installs them: the suite's version and
    // the archive kind from the CRM's parameters, which open or close some of the choices.
    std::unique_ptr<TServiziCRMInstallati> Servizi;
    ServerFileStoreVero Store;
    void SetUp() override
    {
        Servizi = std::make_unique<TServiziCRMInstallati>();
        // The mail capture reads no mailbox of the machine's.
        qputenv("MAILDIR", Dir.filePath(QStringLiteral("nessuna")).toUtf8());
        QStringList scelte;
        for (const Voce &v : VociDelMenu())
            scelte << v.Scelta;
        Prepara({.Scelte = scelte, .Finestra = {1280, 800}, .RegistraScelte = false});
        // The demo company's modules as its login gives them, the offers' among them.
        for (const char *m : {"BBAS", "BMAG", "SCOM", "XCOM", "SOFF", "SOFC", "SLIS", "SCLV", "BIDM"})
            UtenteCorrente().Moduli.Add(QLatin1String(m));
        // The demo archives in its file store: our server, on a port of the test's own.
        ASSERT_GT(Store.Porta, 0);
        Connessioni->Azienda->ExecuteDirect(
            QStringLiteral("UPDATE Configurazioni SET Opzioni = replace(Opzioni, 'Port=%1', 'Port=%2') "
                           "WHERE Modulo = 'BAFS' AND NumConfig = '01'")
                .arg(PortaArchivio.Porta)
                .arg(Store.Porta));
        ConfigDitta->Clear();
    }
    void TearDown() override
    {
        DemoCRMGui::TearDown();
        Servizi.reset();
        if (MaildirPrima.isNull())
            qunsetenv("MAILDIR");
        else
            qputenv("MAILDIR", MaildirPrima);
    }
};

} // namespace

TEST_F(GeometriaDemo, OgniFormDelMenuMostraTuttiISuoiControlli)
{
    const QList<Voce> voci = VociDelMenu();
    ASSERT_GT(voci.size(), 60);
    QStringList aperte, difetti, senzaForm;
    // A form is marked on itself as looked at: an address would not do, since a form freed after
    // one choice leaves its address to the next choice's form, which would then be skipped.
    const char *vista = "kp7_geometria_vista";
    const auto esamina = [&](QWidget *w, const QString &voce) {
        if (!w || w->property(vista).toBool())
            return;
        w->setProperty(vista, true);
        const QString nome = voce + QStringLiteral(" → ") + w->windowTitle() + QStringLiteral(" [") +
                             QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(']');
        aperte << nome;
        for (const QString &d : ControlliTagliati(w))
            difetti << nome + QStringLiteral(": ") + d;
    };
    for (const Voce &v : voci) {
        // A modal dialog the choice opens is looked at and closed while the choice waits on it.
        QTimer sorveglia;
        sorveglia.setInterval(30);
        QObject::connect(&sorveglia, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()); d && d->isVisible()) {
                esamina(d, v.Testo);
                d->reject();
            }
        });
        sorveglia.start();
        const qsizetype apertePrima = aperte.size();
        Ui.Messaggi.clear();
        const QWidgetList prima = QApplication::topLevelWidgets();
        const QSet<QWidget *> primaFinestre(prima.begin(), prima.end());
        ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), v.Scelta); });
        QTest::qWait(20);
        sorveglia.stop();
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList()) {
            esamina(s->widget(), v.Testo);
            delete s;
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !primaFinestre.contains(w) && w != &Principale) {
                esamina(w, v.Testo);
                w->close();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (aperte.size() == apertePrima)
            senzaForm << v.Scelta + QStringLiteral(" (") + v.Testo + QStringLiteral("): ") +
                             Ui.TestiMessaggi().join(QLatin1Char('|'));
        for (const QString &e : std::as_const(Errori))
            std::cout << v.Scelta.toStdString() << ": " << e.toStdString() << '\n';
        Errori.clear();
    }
    std::cout << "Form aperte (" << aperte.size() << "):\n" << aperte.join(QLatin1Char('\n')).toStdString() << '\n';
    // Every choice opens its form (a choice on two entries opens it twice).
    EXPECT_TRUE(senzaForm.isEmpty()) << "scelte senza form:\n" << senzaForm.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(aperte.size(), voci.size());
    EXPECT_TRUE(difetti.isEmpty()) << difetti.size() << " difetti:\n" << difetti.join(QLatin1Char('\n')).toStdString();
}

// Esc, and Ctrl+F4, close every form as they close the editor: the to-do list and the mail
// capture included, from the control that has the focus at the opening.
TEST_F(GeometriaDemo, EscECtrlF4ChiudonoLeForm)
{
    for (const char *scelta : {"WLRA0015D", "WLRA0064D", "WLRA0013F", "WLRA0018D"}) {
        for (const QKeyCombination tasto : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_F4)}) {
            ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QLatin1String(scelta)); });
            const QList<QMdiSubWindow *> aperte = Principale.AreaMDI()->subWindowList();
            ASSERT_EQ(aperte.size(), 1) << scelta << ' ' << Diagnosi().toStdString();
            QPointer<QWidget> form = aperte[0]->widget();
            Principale.AreaMDI()->setActiveSubWindow(aperte[0]);
            QWidget *fuoco = QApplication::focusWidget();
            if (!fuoco || !form->isAncestorOf(fuoco))
                fuoco = form;
            QTest::keyClick(fuoco, tasto.key(), tasto.keyboardModifiers());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(Principale.AreaMDI()->subWindowList().isEmpty())
                << scelta << ' ' << QKeySequence(tasto).toString().toStdString() << " fuoco "
                << fuoco->metaObject()->className();
            for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
                delete s;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}
