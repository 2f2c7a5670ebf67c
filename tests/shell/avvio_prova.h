#pragma once
// A whole start-up of the client on a demo of the test's own: the demo with its configuration and
// password, the user at the login dialog, the program's switches, and what a start leaves behind.

#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/avvio.h"
#include "shell/chiusura.h"
#include "shell/demo.h"
#include "shell/finestra_avvio.h"
#include "shell/login_dlg.h"
#include "shell/login_entry.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/interruttori_controlli.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/dati_ini.h"
#include "ui/forms/registri_classi.h"
#include "percorsi_prova.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "stato_ditta.h"
#include "ui_scriptata.h"

// Typed at the login by key events: plain letters and digits.
inline const QString PasswordProva = QStringLiteral("Segreta1");

// The demo in a folder of the test's own, with its configuration file and password.
struct DemoProva {
    QTemporaryDir dir;
    QString config;
    TAmbienteDemo demo;
    int richieste = 0;

    DemoProva()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
        qunsetenv("KP7_DEMO_PASSWORD");
        config = dir.filePath(QStringLiteral("conf/KP7Lirra.config"));
    }
    bool Prepara(const QString &password = PasswordProva)
    {
        const bool ok = PreparaDemoAvvio(dir.path(), config, [&] {
            ++richieste;
            return password;
        });
        demo = PreparaAmbienteDemo(dir.path());
        return ok;
    }
    QVariant Valore(const QString &sql)
    {
        TXDatabase db;
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), demo.DBLogon);
        db.Open();
        return db.ValoreSQL(sql);
    }
};

// The login dialog as the user drives it: each step runs when the dialog is on screen (a
// password typed and confirmed, or the dialog cancelled), in order.
class UtenteAlLogin : public QObject {
public:
    explicit UtenteAlLogin(QStringList passi) : FPassi(std::move(passi))
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Passo(); });
        FTimer.start();
    }
    QStringList Fatti;

private:
    void Passo()
    {
        auto *d = qobject_cast<TFUTLogin *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        // A dialog still there well after the last step is one the user gives up on, not one
        // the test waits for forever.
        if (FPassi.isEmpty()) {
            if (++FAttese > 25) {
                Fatti.append(QStringLiteral("(annullato)"));
                QTest::mouseClick(d->IDCancel, Qt::LeftButton);
            }
            return;
        }
        const QString p = FPassi.takeFirst();
        Fatti.append(p);
        if (p.isNull()) {
            QTest::mouseClick(d->IDCancel, Qt::LeftButton);
            return;
        }
        d->PassWord->clear();
        QTest::keyClicks(d->PassWord, p);
        QTest::mouseClick(d->IdOk, Qt::LeftButton);
    }
    QStringList FPassi;
    int FAttese = 0;
    QTimer FTimer;
};

// One start-up: what it leaves behind is undone at the end.
struct AvvioProva {
    DemoProva d;
    UiScriptata ui;
    QObject proprietario;
    TAvvio avvio;
    StatoDittaSalvato statoDitta;

    AvvioProva()
    {
        AzzeraChiusuraApplicazione();
        RegistraClassiModuliDati();
        d.Prepara();
        const QString file = d.config;
        RegistraDialogoLogin([file](bool) {
            auto dlg = std::make_unique<TFUTLogin>();
            dlg->FileConfigurazione = file;
            return dlg;
        });
        avvio.ProprietarioModuli = &proprietario;
        const QString config = d.config;
        avvio.CreaFinestra = [config] { return std::make_unique<TFinestraAvvio>(QStringList(), config); };
    }
    ~AvvioProva()
    {
        DimenticaModuliDati();
        avvio.Finestra.reset();
        for (QObject *c : proprietario.children())
            delete c;
        InstallaServiziDitta(nullptr);
        RegistraDialogoLogin({});
        if (DatiINIEsiste())
            DistruggiDatiINI();
        UtenteCorrente() = TUtenteCorrente();
        AzzeraChiusuraApplicazione();
    }
};

// The switches the program sets before its start-up, given back afterwards.
struct InterruttoriDelProgramma {
    const bool nuovoAspetto = NewLook().UseNewLook(), label = LabelManutenzioneAttive,
               navigatore = NavigatoreNuoveImmagini, tasti = TastiFunzioneAttivi, ricerca = RicercaConTipo;
    const QString cartella = NewLook().ResourceFolder();
    InterruttoriDelProgramma()
    {
        NewLook().SetResourceFolder(PercorsoProva(ppXResources));
        ImpostaInterruttoriAvvio();
    }
    ~InterruttoriDelProgramma()
    {
        NewLook().SetUseNewLook(nuovoAspetto);
        NewLook().SetResourceFolder(cartella);
        LabelManutenzioneAttive = label;
        NavigatoreNuoveImmagini = navigatore;
        TastiFunzioneAttivi = tasti;
        RicercaConTipo = ricerca;
    }
};
