/*
 * Checks the program's start from its single steps up to the whole run: creating the data modules,
 * choosing the work folders, opening the login database, making the demo, logging in, showing the
 * main window with its memos, and closing. Many of these steps leave their result in process-wide
 * state, such as the current user, DatiINI(), the closing flag, environment variables and Qt's
 * application settings. The tests read results there and put back what would disturb a later test
 * in the same process. DemoProva gives a test a demo in its own folder, AvvioProva runs the start
 * on one, UtenteAlLogin answers the login with a list of passwords, and UiScriptata collects the
 * messages so that they can be counted.
 */
#include "accounting/registra_contabilita.h"
#include "base/cripta.h"
#include "base/ini_file.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/registro.h"
#include "shell/avvio.h"
#include "shell/chiusura.h"
#include "shell/demo.h"
#include "shell/dmi_base_lirra.h"
#include "shell/finestra_avvio.h"
#include "shell/login_dlg.h"
#include "shell/login_entry.h"
#include "shell/mainwindow/stile.h"
#include "shell/mainwindow/viste_principali.h"
#include "shell/memos/finestra_postin.h"
#include "shell/memos/installa_memo.h"
#include "shell/password_dlg.h"
#include "shell/preparazione_accesso.h"
#include "shell/riavvio.h"
#include "shell/sys_info.h"
#include "base/formato.h"
#include "ui/applicazione.h"
#include "ui/dati_ini.h"
#include "ui/forms/form_dati.h"
#include "ui/forms/navigazione_form.h"
#include "ui/forms/registri_classi.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/interruttori_controlli.h"
#include "ui/controls/risorse_immagini.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_progetti.h"
#include "projects/progetti/dmis_com.h"
#include "warehouse/calendari_produzione.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/stock/dmib_mag.h"
#include "percorsi_prova.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QColorDialog>
#include <QDate>
#include <QEventLoop>
#include <QThread>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <unistd.h>
#include <gtest/gtest.h>

#include "avvio_prova.h"
#include "ui_scriptata.h"

// A data module a customised build would register in place of one of the table's classes.
class TDMProvaMagazzino : public TXDataModule {
    Q_OBJECT
public:
    // The registration receives just the staticMetaObject, and QMetaObject::newInstance finds a
    // constructor only if it is marked Q_INVOKABLE. Q_OBJECT in a .cpp file is also why
    // test_avvio.moc is included further down.
    Q_INVOKABLE explicit TDMProvaMagazzino(QObject *owner = nullptr) : TXDataModule(owner) {}
};

TEST(ModuliDati, TabellaDeiQuattroGruppi)
{
    const auto &t = TabellaModuliDati();
    ASSERT_EQ(t.size(), 51u);
    // Indexed by the numeric value of the group, so the four groups must keep the values 0 to 3.
    int conta[4] = {};
    for (const auto &m : t)
        ++conta[int(m.Gruppo)];
    // 21 + 24 + 1 + 5 = 51, the size of the table. Adding a module means changing both the total
    // and the count of its group.
    EXPECT_EQ(conta[int(TGruppoModuli::Base)], 21);
    EXPECT_EQ(conta[int(TGruppoModuli::Documenti)], 24);
    EXPECT_EQ(conta[int(TGruppoModuli::Moda)], 1);
    EXPECT_EQ(conta[int(TGruppoModuli::CRM)], 5);
    // Every global is the class's name without its leading T.
    for (const auto &m : t)
        EXPECT_EQ(QLatin1String(m.Classe).mid(1), QLatin1String(m.Globale)) << m.Classe;
}

// The classes of this build in table order; a replacement registered under a name of the table
// (any case) is created into that module's global; what nobody provides is skipped.
TEST(ModuliDati, CreatiNellOrdineConSostituzioniESaltati)
{
    UiScriptata ui;
    RegistraClassiModuliDati();
    RegistraClassiContabilita();
    // Registered after the program's own classes, so that this class replaces the one already held
    // under that name. The odd capitals check that the name is matched without regard to case.
    RegistraClasseDataModule(QStringLiteral("tdmibMAG"), TDMProvaMagazzino::staticMetaObject, true, false);
    // Becomes the parent of the created modules. It lives on the stack, so Qt deletes its children
    // when the test ends.
    QObject proprietario;
    CreaDataModuliB(&proprietario);
    CreaDataModuliS(&proprietario);
    CreaDataModuliM(&proprietario);
    CreaDataModuliXCOM(&proprietario);
    // The list is compared in order, not as a set: moving an entry of the table changes the
    // creation order and fails here.
    EXPECT_EQ(ModuliDatiCreati(), (QStringList{QStringLiteral("DMIDataBases"), QStringLiteral("DMIBase"),
                                               QStringLiteral("DMIBbas"), QStringLiteral("DMIBCge"),
                                               QStringLiteral("DMIBPCF"),
                                               QStringLiteral("DMIBMag"), QStringLiteral("DMIBCes"),
                                               QStringLiteral("DMIBrda"),
                                               QStringLiteral("DMIBCan"), QStringLiteral("DMIBPra"),
                                               QStringLiteral("DMIBCor"),
                                               QStringLiteral("DMIBPos"), QStringLiteral("DMIBMin"),
                                               QStringLiteral("DMIBAbi"), QStringLiteral("DMIBBcs"),
                                               QStringLiteral("DMIBArc"), QStringLiteral("DMIBIdm"),
                                               QStringLiteral("DMIBNam"),
                                               QStringLiteral("DMIBClv"), QStringLiteral("DMIBMat"),
                                               QStringLiteral("DMISBas"), QStringLiteral("DMISVen"), QStringLiteral("DMISLis"),
                                               QStringLiteral("DMISDba"), QStringLiteral("DMISOrc"), QStringLiteral("DMISOrf"),
                                               QStringLiteral("DMISAcq"), QStringLiteral("DMISCom"), QStringLiteral("DMISPkg"),
                                               QStringLiteral("DMISOfc"), QStringLiteral("DMISPRL"), QStringLiteral("DMISAft"), QStringLiteral("DMISVed"),
                                               QStringLiteral("DMIEBAS"), QStringLiteral("DMISRaf"),
                                               QStringLiteral("DMISClv"), QStringLiteral("DMISLpr"), QStringLiteral("DMISPar"), QStringLiteral("DMISFvb"),
                                               QStringLiteral("DMISCon"), QStringLiteral("DMISOff"), QStringLiteral("DMISPrb"), QStringLiteral("DMISPrp"), QStringLiteral("DMISCla"),
                                               QStringLiteral("DMIMBas")}));
    // 45 modules created and 6 skipped make up the 51 entries of the table, so none is lost
    // without a trace.
    EXPECT_EQ(ModuliDatiSaltati().size(), 6);
    EXPECT_TRUE(ModuliDatiSaltati().contains(QStringLiteral("TDMIXCOM")));
    // The global called DMIBase holds the derived TDMIBase_LIRRA, found here through a lower-case
    // name. The next check ties the lookup to the DMIBase pointer that the rest of the program
    // uses.
    EXPECT_NE(qobject_cast<TDMIBase_LIRRA *>(ModuloDati(QStringLiteral("dmibase"))), nullptr);
    EXPECT_EQ(ModuloDati(QStringLiteral("DMIBase")), DMIBase);
    EXPECT_NE(qobject_cast<TDMProvaMagazzino *>(ModuloDati(QStringLiteral("DMIBMag"))), nullptr);
    EXPECT_EQ(ModuloDati(QStringLiteral("DMIBMag"))->parent(), &proprietario);
    // The replacement takes its object name from the table, not from the spelling it was
    // registered with.
    EXPECT_EQ(ModuloDati(QStringLiteral("DMIBMag"))->objectName(), QStringLiteral("DMIBMag"));
    // Has to come before the end of the test: the owner is then destroyed together with its
    // children, and the globals must not go on pointing at them.
    DimenticaModuliDati();
    // The process's other tests start with the program's own class.
    RegistraClasseDataModule(QStringLiteral("TDMIBMag"), TDMIBMag::staticMetaObject, true, false);
}

TEST(PreparazioneAccesso, CartelleLocali)
{
    QString lavoro, spool, locale;
    // With an empty first argument the two folders come from the runtime and documents folders and
    // carry the program's name: /run/u/ + KP7Lirra + DbTemp/ for the work folder. The documents
    // folder is given without its final slash here and with it in the second call.
    CartelleLocali(QString(), QStringLiteral("/run/u/"), QStringLiteral("/home/u/Documenti"), QStringLiteral("KP7Lirra"),
                   lavoro, spool, locale);
    EXPECT_EQ(lavoro, QStringLiteral("/run/u/KP7LirraDbTemp/"));
    EXPECT_EQ(spool, QStringLiteral("/home/u/Documenti/Spool/KP7Lirra/"));
    // A local folder takes the place of both others, and the program's name is no longer added:
    // /srv/loc gives /srv/loc/DbTemp/ and /srv/loc/Spool/. The missing final slash is supplied in
    // all three results.
    CartelleLocali(QStringLiteral("/srv/loc"), QStringLiteral("/run/u/"), QStringLiteral("/home/u/Documenti/"),
                   QStringLiteral("KP7Lirra"), lavoro, spool, locale);
    EXPECT_EQ(lavoro, QStringLiteral("/srv/loc/DbTemp/"));
    EXPECT_EQ(spool, QStringLiteral("/srv/loc/Spool/"));
    EXPECT_EQ(locale, QStringLiteral("/srv/loc/"));
}

// Without XDG_RUNTIME_DIR the work folder is one of the user's own under the cache folder; when it
// is another user's, the start stops saying so, and makes nothing in the current folder.
TEST(PreparazioneAccesso, CartellaDiRuntimeDiUnAltroUtente)
{
    DemoProva d;
    ASSERT_TRUE(d.Prepara());
    QTemporaryDir tmp, corrente;
    const QString runtime = tmp.filePath(QStringLiteral("KP7Lirra/runtime"));
    ASSERT_TRUE(QDir().mkpath(tmp.filePath(QStringLiteral("KP7Lirra"))));
    // Root can give the folder to another user id. Anyone else cannot, so the folder's place is
    // taken by a link to the root directory, which belongs to root. Either way the path exists and
    // its owner is not the user running the test.
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), 65534, 65534), 0);
    } else {
        ASSERT_TRUE(QFile::link(QStringLiteral("/"), runtime));
    }
    // Both the value and whether it was set are kept, because an unset variable and an empty one
    // must be restored differently.
    const QByteArray xdgPrima = qgetenv("XDG_RUNTIME_DIR"), tmpPrima = qgetenv("XDG_CACHE_HOME");
    const bool xdgImpostata = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), tmpImpostata = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QString cartellaPrima = QDir::currentPath();
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp.path()));
    // The current folder becomes a new empty one. An empty Temp() joined to a folder name would
    // give a relative path, and anything made through it would show up here.
    QDir::setCurrent(corrente.path());
    {
        UiScriptata ui;
        // The closing flag is process-wide, so it is cleared first; otherwise an earlier test
        // could make the check after PreparaAccesso pass by itself.
        AzzeraChiusuraApplicazione();
        EXPECT_TRUE(CartelleSpeciali().Temp().isEmpty());
        TPreparazioneAccesso p;
        p.FileConfigurazione = d.config;
        EXPECT_FALSE(PreparaAccesso(p, {}, QStringLiteral("KP7Lirra")));
        EXPECT_TRUE(ApplicazioneInChiusura());
        ASSERT_EQ(ui.Messaggi.size(), 1);
        // Exactly one message is expected, naming the folder and the reason. The next check makes
        // sure that this failure is not reported as too many open sessions.
        EXPECT_TRUE(ui.Messaggi[0].testo.contains(QStringLiteral("\"") + runtime + QStringLiteral("\" appartiene a un altro utente")))
            << ui.Messaggi[0].testo.toStdString();
        EXPECT_FALSE(ui.Messaggi[0].testo.contains(QStringLiteral("numero massimo di sessioni")));
        // Hidden entries are listed too, so a dot file left in the current folder would also fail
        // the check.
        EXPECT_TRUE(QDir(corrente.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        AzzeraChiusuraApplicazione();
    }
    // The process leaves the temporary folder before QTemporaryDir removes it at the end of the
    // test.
    QDir::setCurrent(cartellaPrima);
    // XDG_RUNTIME_DIR was unset by this test, so nothing is needed if it was unset before.
    // XDG_CACHE_HOME was given a value, so it needs the opposite branch as well.
    if (xdgImpostata)
        qputenv("XDG_RUNTIME_DIR", xdgPrima);
    if (tmpImpostata)
        qputenv("XDG_CACHE_HOME", tmpPrima);
    else
        qunsetenv("XDG_CACHE_HOME");
    // Root takes the folder back before the temporary tree is removed.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(runtime).constData(), 0, 0), 0);
    }
    DistruggiDatiINI();
    UtenteCorrente() = TUtenteCorrente();
}

// Without XDG_RUNTIME_DIR the work folder is made under the user's cache folder, reserved to the
// user, never in the shared temporary folder.
TEST(PreparazioneAccesso, SenzaCartellaDiSessioneUnaCartellaRiservataDellUtente)
{
    QTemporaryDir cache;
    const QByteArray xdgPrima = qgetenv("XDG_RUNTIME_DIR"), cachePrima = qgetenv("XDG_CACHE_HOME");
    const bool xdgImpostata = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const bool cacheImpostata = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    // Asking for the path also creates the folder: the cache folder starts empty, and the
    // permissions of the result are read just below.
    const QString temp = CartelleSpeciali().Temp();
    EXPECT_EQ(temp, cache.filePath(QStringLiteral("KP7Lirra/runtime")) + QLatin1Char('/'));
    // QFileInfo::permissions() also returns the flags for the current user, next to those for
    // owner, group and others. The mask keeps the nine classic bits, so the comparison with the
    // owner's three (0700) is exact.
    const QFile::Permissions tutti = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                     QFile::ExeOther;
    EXPECT_EQ(QFileInfo(temp).permissions() & tutti, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A folder others may read is not taken.
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    EXPECT_TRUE(CartelleSpeciali().Temp().isEmpty());
    if (xdgImpostata)
        qputenv("XDG_RUNTIME_DIR", xdgPrima);
    if (cacheImpostata)
        qputenv("XDG_CACHE_HOME", cachePrima);
    else
        qunsetenv("XDG_CACHE_HOME");
}

// The demo's configuration, with the session's slot in the work folder; a login database without
// the client's application row, or one that cannot be opened, ends the program with its message.
TEST(PreparazioneAccesso, DatabaseDiLoginEApplicazione)
{
    DemoProva d;
    ASSERT_TRUE(d.Prepara());
    {
        UiScriptata ui;
        AzzeraChiusuraApplicazione();
        // The user's visual style is applied by the preparation: the demo's sample style.
        TRegistro r;
        // The style is written to the registry and saved before PreparaAccesso, which is what
        // reads and applies it.
        r.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Preferenze"), true);
        r.ScriviStringa(QStringLiteral("Stile"), QStringLiteral("Oceano"));
        r.Salva();
        // Style and palette belong to the whole application, so they are kept here and put back as
        // soon as the applied style has been checked.
        const QString stilePrima = QApplication::style()->name();
        const QPalette palettePrima = QApplication::palette();
        TPreparazioneAccesso p;
        p.FileConfigurazione = d.config;
        ASSERT_TRUE(PreparaAccesso(p, {}, QStringLiteral("KP7Lirra")));
        ASSERT_NE(XStyleInstance, nullptr);
        EXPECT_EQ(XStyleInstance->CurrentStyle(), QStringLiteral("Oceano"));
        QApplication::setStyle(stilePrima);
        QApplication::setPalette(palettePrima);
        EXPECT_TRUE(p.TUtenti->Active());
        EXPECT_EQ(p.tApplicazioni->FieldByName(QStringLiteral("IdApplicazione"))->AsInteger(), 90);
        // The work folder contains a part starting with User. below the common one, which is the
        // session's own slot. The current user must point at the very same path.
        EXPECT_TRUE(p.CartellaLavoro.contains(QStringLiteral("KP7LirraDbTemp/User.")));
        EXPECT_EQ(UtenteCorrente().Cartelle.TempDB, p.CartellaLavoro);
        // The private spool folder made here is the one the system information shows.
        EXPECT_TRUE(p.CartellaSpoolPrivata.endsWith(QStringLiteral("/Spool/KP7Lirra/")));
        EXPECT_TRUE(QFileInfo(p.CartellaSpoolPrivata).isDir());
        // The leading blank is part of the text that the system information gives back, so it is
        // added to the expected path.
        EXPECT_EQ(RaccogliDatiSysInfo(QStringLiteral("Versione 1"), QString()).edSpoolPriv,
                  QLatin1Char(' ') + p.CartellaSpoolPrivata);
        EXPECT_EQ(DatiINI().IdApplicazione, 90);
        EXPECT_EQ(DatiINI().TipoDashboard, 2);
        EXPECT_TRUE(ui.Messaggi.isEmpty());
    }
    // A restart's "/R:" counts with its ticket only, and once.
    const QStringList riavvio{QStringLiteral("/r:;2;DEMO;") + DateToStr(Date())};
    ScriviBigliettoRiavvio(QString(), 2, QStringLiteral("DEMO"), Date());
    // The same argument is used twice with one ticket. The first pass finds the ticket and logs in
    // automatically as user 2 on DEMO; it also uses it up, so the second pass gets no automatic
    // login, user 0 and an empty company. The order of the two values therefore matters.
    for (bool atteso : {true, false}) {
        UiScriptata ui;
        TPreparazioneAccesso p;
        p.FileConfigurazione = d.config;
        ASSERT_TRUE(PreparaAccesso(p, riavvio, QStringLiteral("KP7Lirra")));
        EXPECT_EQ(AutoLoginInfo().AutoLogin, atteso);
        EXPECT_EQ(p.IdUtenteINI, atteso ? 2 : 0);
        EXPECT_EQ(p.IdDittaINI, atteso ? QStringLiteral("DEMO") : QString());
    }
    {
        // A separate connection empties the table. It lives in this block alone, so it is gone
        // before the preparation opens the same database.
        TXDatabase db;
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), d.demo.DBLogon);
        db.Open();
        db.ExecuteDirect(QStringLiteral("DELETE FROM Applicazioni"));
    }
    {
        UiScriptata ui;
        TPreparazioneAccesso p;
        p.FileConfigurazione = d.config;
        // The database opens, but the application's row is not there. The preparation must fail,
        // ask for the end of the program and show a single message.
        EXPECT_FALSE(PreparaAccesso(p, {}, QStringLiteral("KP7Lirra")));
        EXPECT_TRUE(ApplicazioneInChiusura());
        ASSERT_EQ(ui.Messaggi.size(), 1);
        EXPECT_TRUE(ui.Messaggi[0].testo.contains(QStringLiteral("configurazione")));
        AzzeraChiusuraApplicazione();
    }
    {
        TIniFile ini(d.config);
        // The folder manca does not exist. SQLite creates a missing database file when it can, but
        // not a missing folder, so this path is sure to fail on opening. UpdateFile then brings
        // the change to disk, where PreparaAccesso reads it.
        ini.WriteString(QStringLiteral("Connessione"), QStringLiteral("Database"), d.dir.filePath(QStringLiteral("manca/x.db")));
        ini.UpdateFile();
        UiScriptata ui;
        TPreparazioneAccesso p;
        p.FileConfigurazione = d.config;
        EXPECT_FALSE(PreparaAccesso(p, {}, QStringLiteral("KP7Lirra")));
        ASSERT_EQ(ui.Messaggi.size(), 1);
        // Just the beginning is compared, because what follows the opening quote is the error text
        // of the database.
        EXPECT_TRUE(ui.Messaggi[0].testo.startsWith(QStringLiteral(
            "Le opzioni per la connessione al database di login non sono corrette oppure il server indicato non è "
            "disponibile!\r\rErrore: '")));
        AzzeraChiusuraApplicazione();
    }
    DistruggiDatiINI();
    UtenteCorrente() = TUtenteCorrente();
}

// The first start makes the demo and its configuration and asks the password once; it is stored
// scrambled and no file of the demo holds it in clear. A configuration of another site is left alone.
TEST(DemoAvvio, ConfigurazioneEPasswordAlPrimoAvvio)
{
    // The euro sign is outside ASCII and Latin-1, so the later decryption also shows that the
    // stored password keeps such a character.
    const QString password = QStringLiteral("Segreta€1");
    DemoProva d;
    ASSERT_TRUE(d.Prepara(password));
    EXPECT_EQ(d.richieste, 1);
    const TIniFile ini(d.config);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Connessione"), QStringLiteral("TipoDB"), QString()), QStringLiteral("5"));
    EXPECT_TRUE(ConfigurazioneDellaDemo(d.demo, d.config));
    const QString memorizzata = d.Valore(QStringLiteral("SELECT PWDUtente FROM Utenti WHERE IdUtente = 2")).toString();
    EXPECT_EQ(DecriptaTesto(memorizzata), password);
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT FlCriptate FROM PasswordPolicy WHERE IdPasswordPolicy = 0")).toInt(), 1);
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT NumeroDiverse FROM PasswordPolicy WHERE IdPasswordPolicy = 0")).toInt(), 3);
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT DsUtente FROM Utenti WHERE IdUtente = 1")).toString(),
              QStringLiteral("Amministratore"));
    EXPECT_TRUE(d.Valore(QStringLiteral("SELECT Menu FROM Applicazioni WHERE IdApplicazione = 90"))
                    .toString()
                    .startsWith(QStringLiteral("#SHRINK->")));
    QDirIterator it(d.dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // The search uses the ASCII part of the password. Its bytes are the same in UTF-8 and in
        // the single-byte code pages, so the encoding of the euro sign cannot hide a match.
        EXPECT_FALSE(b.contains(QByteArray("Segreta"))) << f.fileName().toStdString();
    }

    // A second start on the same folder finds the demo and its password, so the count of questions
    // stays at 1.
    ASSERT_TRUE(d.Prepara());
    EXPECT_EQ(d.richieste, 1);

    // The environment's password spares the question.
    DemoProva e;
    // The variable is removed right after the call, since otherwise the later demos of this
    // process would take their password from it as well.
    qputenv("KP7_DEMO_PASSWORD", "DaAmbiente1");
    ASSERT_TRUE(e.Prepara());
    qunsetenv("KP7_DEMO_PASSWORD");
    EXPECT_EQ(e.richieste, 0);
    EXPECT_EQ(DecriptaTesto(e.Valore(QStringLiteral("SELECT PWDUtente FROM Utenti WHERE IdUtente = 1")).toString()),
              QStringLiteral("DaAmbiente1"));

    // Another site's configuration: no demo is made.
    QTemporaryDir altro;
    const QString config = altro.filePath(QStringLiteral("KP7Lirra.config"));
    {
        TIniFile c(config);
        c.WriteString(QStringLiteral("Connessione"), QStringLiteral("Server"), QStringLiteral("sql01"));
        c.UpdateFile();
    }
    int chieste = 0;
    // The result is true because the start may go on with the configuration found. The callback
    // counts its calls, so 0 proves that no password was asked, and the Demo folder must not
    // appear.
    EXPECT_TRUE(PreparaDemoAvvio(altro.path(), config, [&] { return QString::number(++chieste); }));
    EXPECT_EQ(chieste, 0);
    EXPECT_FALSE(QFileInfo::exists(altro.filePath(QStringLiteral("Demo"))));
}

TEST(DemoAvvio, PasswordAnnullataOInaccettabile)
{
    DemoProva d;
    // A null password stands for a cancelled question. The start is refused, but the demo already
    // made stays on disk and is recognised as having no password.
    EXPECT_FALSE(d.Prepara(QString()));
    EXPECT_TRUE(DemoSenzaPassword(d.demo));
    // The next start asks again.
    EXPECT_TRUE(d.Prepara());
    EXPECT_FALSE(DemoSenzaPassword(d.demo));

    struct Caso {
        QString password, conferma;
        bool accettata;
    };
    // Refused are an empty password, a confirmation that differs, 51 and 600 characters, an
    // embedded null character, and letters such as ĉ and ŭ, which Windows-1252 does not contain.
    // It does contain à and €, so città€ passes. ControllaPasswordDemo returns the message to
    // show, so an empty text means accepted.
    for (const Caso &c : {Caso{QString(), QString(), false}, Caso{QStringLiteral("abc"), QStringLiteral("abd"), false},
                          Caso{QString(51, QLatin1Char('a')), QString(51, QLatin1Char('a')), false},
                          Caso{QString(600, QLatin1Char('a')), QString(600, QLatin1Char('a')), false},
                          Caso{QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), false},
                          Caso{QStringLiteral("città€"), QStringLiteral("città€"), true},
                          Caso{QStringLiteral("ĉirkaŭ"), QStringLiteral("ĉirkaŭ"), false}})
        EXPECT_EQ(ControllaPasswordDemo(c.password, c.conferma).isEmpty(), c.accettata) << c.password.toStdString();
    // Setting the password applies the character rule again by itself and throws, so a caller that
    // skipped the check cannot store such a password.
    EXPECT_THROW(ImpostaPasswordDemo(d.demo, QStringLiteral("ĉ")), EXError);
}

// The whole start-up on a fresh demo through the login dialog: a wrong password, then the demo's;
// the last access, the modules in their order, the CRM's company context and the company in the
// caption.

TEST(Avvio, SullaDemoFinoAllaFinestra)
{
    InterruttoriDelProgramma interruttori;
    AvvioProva a;
    // Has to exist before Esegui(), which runs the login dialog and returns after it is over. The
    // two passwords are given in turn, the wrong one first.
    UtenteAlLogin utente({QStringLiteral("sbagliata"), PasswordProva});
    {
        TXDatabase db;
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), a.d.demo.DBAzienda);
        db.Open();
        // The two values differ from the company's own name and data on purpose. The comparisons
        // of ApplConfig further down then show that they are not the ones used.
        db.ExecuteDirect(QStringLiteral("UPDATE Ditta SET RagioneSocialeBollati = 'Registri', DatiAggiuntiviBollati = 'Altri'"));
    }
    ASSERT_EQ(a.avvio.Esegui(), TEsitoAvvio::Pronto) << utente.Fatti.join(QLatin1Char('|')).toStdString() << " " << (a.ui.Messaggi.isEmpty() ? std::string() : a.ui.Messaggi[0].testo.toStdString());
    EXPECT_EQ(utente.Fatti.size(), 2) << utente.Fatti.join(QLatin1Char('|')).toStdString();
    // The wrong password gives one message, and the right one adds none. The count is checked
    // again after the window is up, to catch messages from the later steps.
    ASSERT_EQ(a.ui.Messaggi.size(), 1);
    EXPECT_EQ(a.ui.Messaggi[0].testo, QStringLiteral("PassWord non valida per l'utente Amministratore"));
    EXPECT_EQ(UtenteCorrente().Codice, 1);
    EXPECT_EQ(UtenteCorrente().DatiDitta.Id, QStringLiteral("DEMO"));
    EXPECT_EQ(ModuliDatiCreati().mid(0, 3), (QStringList{QStringLiteral("DMIDataBases"), QStringLiteral("DMIBase"),
                                                         QStringLiteral("DMIBbas")}));
    EXPECT_NE(qobject_cast<TDMIBase_LIRRA *>(DMIBase), nullptr);
    ASSERT_NE(DMIDataBases, nullptr);
    // Form navigation must work on the same connection as the data modules, so the pointers
    // themselves are compared.
    EXPECT_EQ(Navigazione().Database(), DMIDataBases->KDBBase);
    // The warehouse's modules are made, not skipped, and the stock rules answer on the demo.
    EXPECT_EQ(ModuloDati(QStringLiteral("DMIBMag")), DMIBMag());
    EXPECT_EQ(ModuloDati(QStringLiteral("DMIBClv")), DMIBClv());
    EXPECT_FALSE(ModuliDatiSaltati().contains(QStringLiteral("TDMIBMag")));
    EXPECT_FALSE(ModuliDatiSaltati().contains(QStringLiteral("TDMIBClv")));
    ASSERT_NE(ServiziMagazzino(), nullptr);
    // The serial-number module, with the services the document and production modules ask.
    EXPECT_EQ(ModuloDati(QStringLiteral("DMIBMat")), DMIBMat());
    EXPECT_NE(DMIBMat(), nullptr);
    EXPECT_EQ(ServiziMatricole(), static_cast<IServiziMatricole *>(DMIBMat()));
    // The projects module too, with the services the activity editor asks; the company context
    // keeps the production calendars, the demo's day shift among them.
    EXPECT_EQ(ModuloDati(QStringLiteral("DMISCom")), DMISCom());
    EXPECT_EQ(ServiziProgetti(), static_cast<IServiziProgetti *>(DMISCom()));
    EXPECT_TRUE(ProgettiDisponibili());
    ASSERT_NE(CalendariProduzione, nullptr);
    EXPECT_EQ(CalendariProduzione->Database(), DMIDataBases->KDBBase);
    // On the demo's calendar 24 December has 240 working minutes when it falls on a weekday and 0
    // at the weekend. Qt counts days from Monday = 1, so a Thursday (4) expects 240 and a Saturday
    // (6) expects 0. The year is the current one, hence the computed expectation.
    EXPECT_EQ(CalendariProduzione->MinutiLavorativi(QStringLiteral("STD"), EncodeDate(QDate::currentDate().year(), 12, 24)),
              QDate(QDate::currentDate().year(), 12, 24).dayOfWeek() <= 5 ? 240 : 0);
    int esercizio = 0;
    EXPECT_TRUE(ServiziMagazzino()->TrovaEsercizioDallaData(Date(), esercizio, false, false, false));
    EXPECT_EQ(esercizio, QDate::currentDate().year());
    // The first ten characters are the date alone. The time of the access cannot be foreseen, so
    // it is left out.
    EXPECT_EQ(a.d.Valore(QStringLiteral("SELECT substr(UltimoAccesso, 1, 10) FROM Utenti WHERE IdUtente = 1")).toString(),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QWidget *w = a.avvio.Finestra->Finestra();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("KP7 Lirra CRM - Lirra Dimostrativa S.r.l."))) << w->windowTitle().toStdString();
    EXPECT_EQ(ApplConfig.RagioneDittaBollati, ApplConfig.RagioneDitta);
    EXPECT_EQ(ApplConfig.DatiAggDittaBollati, ApplConfig.DatiAggDitta);
    EXPECT_EQ(a.ui.Messaggi.size(), 1) << a.ui.Messaggi.value(1).testo.toStdString();
    // The dashboard hidden before the login gives way to the user's own setting: automatic on the demo.
    EXPECT_EQ(DatiINI().TipoDashboard, 0);
    // The documentation's picture of the logged-in client.
    const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_AVVIO");
    // Runs just when the variable names a file. The wait lets the window lay itself out and
    // repaint at the new size before it is grabbed.
    if (!immagine.isEmpty()) {
        w->resize(1024, 700);
        QTest::qWait(300);
        EXPECT_TRUE(w->grab().save(immagine));
    }
    // The window holds the login's users table: its closing stores the user's settings there.
    auto *finestra = dynamic_cast<TFinestraAvvio *>(a.avvio.Finestra.get());
    ASSERT_NE(finestra, nullptr);
    // Both sides must hold the same table object, not two copies: what the window stores at
    // closing goes through the table that the login opened.
    EXPECT_EQ(finestra->Form().TUtenti, finestra->Preparazione().TUtenti.get());
    // Without this the closing would ask for confirmation. The value 23 is a marker: found in the
    // user's Opzioni after close(), it proves that the closing wrote the settings.
    DatiINI().ConfermaUscita = false;
    DatiINI().IntervalloNote = 23;
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(a.d.Valore(QStringLiteral("SELECT COUNT(*) FROM UtentiDitte WHERE IdUtente = 1 "
                                        "AND Opzioni LIKE '%IntervalloNote=23%'"))
                  .toInt(),
              1);
}

// A cancelled login creates no module and never shows the window.
TEST(Avvio, AccessoRifiutato)
{
    AvvioProva a;
    // A null password makes the scripted user cancel the dialog.
    UtenteAlLogin utente({QString()});
    EXPECT_EQ(a.avvio.Esegui(), TEsitoAvvio::LoginRifiutato);
    EXPECT_TRUE(ModuliDatiCreati().isEmpty());
    // The window object exists already at this point, as it is made before the login ends; it must
    // simply stay hidden.
    EXPECT_FALSE(a.avvio.Finestra->Finestra()->isVisible());
    EXPECT_TRUE(ApplicazioneInChiusura());
}

// The memos as the program wires them, for one test: unwired at the end, their connection forgotten.
struct MemoDelProgramma {
    explicit MemoDelProgramma(std::function<QWidget *()> principale) { InstallaMemo(std::move(principale)); }
    ~MemoDelProgramma()
    {
        // The open memos are closed first, while the hooks and their database are still in place.
        // After that the hooks are emptied and the connection is dropped, so no later test reaches
        // objects of this one.
        ChiudiTuttiPostIN(true);
        AgganciMemo() = TAgganciMemo();
        ProcApriPostIN = nullptr;
        ProcChiudiPostIN = nullptr;
        ProcCollegaPostINARecord = nullptr;
        ProcCollegaPostINTrascinato = nullptr;
        ImpostaDatabasePostIN(nullptr, nullptr);
    }
};

// Runs `passo` on the next modal dialog of type T, once it is on screen.
template <class T, class F> void AlProssimoDialogo(F passo)
{
    // Must be called before the dialog is opened, because opening it blocks the caller. The timer
    // goes on firing inside the dialog's own event loop and looks every 10 ms for a visible modal
    // window of type T; other windows are left alone.
    auto *t = new QTimer(qApp);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [t, passo] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        // The timer is stopped before the step runs, since the step may itself process events and
        // would otherwise be started again. It is deleted later because this code runs inside its
        // own signal.
        t->stop();
        t->deleteLater();
        passo(d);
    });
    t->start();
}

// The window opens maximised; the memos open over it and inside it, each titled with its subject;
// the window's own dialogs carry their own titles.
TEST(Avvio, FinestraMassimizzataConIMemoDentro)
{
    InterruttoriDelProgramma interruttori;
    AvvioProva a;
    // Declared after the start object that its function refers to, so it is destroyed before it.
    // The function asks for the window at each call, because the window does not exist yet at this
    // point.
    MemoDelProgramma memo([&a] { return a.avvio.Finestra ? a.avvio.Finestra->Finestra() : nullptr; });
    UtenteAlLogin utente({PasswordProva});
    ASSERT_EQ(a.avvio.Esegui(), TEsitoAvvio::Pronto);
    auto &f = dynamic_cast<TFinestraAvvio &>(*a.avvio.Finestra).Form();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_TRUE(f.isMaximized());
    // The frame is compared with the screen's available area, so the title bar counts and the
    // space of panels is left free.
    EXPECT_EQ(f.frameGeometry(), f.screen()->availableGeometry());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("KP7 Lirra CRM - Lirra Dimostrativa S.r.l."));

    // The administrator's open memos.
    QStringList oggetti;
    {
        TXDatabase db;
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), a.d.demo.DBAzienda);
        db.Open();
        TXQuery q;
        q.SetDatabase(&db);
        // The expected titles are read straight from the company's database on a separate
        // connection, so they do not depend on the memo code being tested.
        q.SetSQL(QStringLiteral("SELECT Oggetto FROM PostIN WHERE IdUtente = 1 AND FlAperta = 1"));
        q.Open();
        for (; !q.Eof(); q.Next())
            oggetti.append(q.FieldByName(QStringLiteral("Oggetto"))->AsString());
    }
    QStringList titoli;
    for (TfPINMain *m : FinestrePostIN())
        titoli.append(m->windowTitle());
    // Neither the query nor the list of windows promises an order, so both sides are sorted. The
    // count of 2 also stops two empty lists from passing as equal.
    oggetti.sort();
    titoli.sort();
    EXPECT_EQ(titoli.size(), 2);
    EXPECT_EQ(titoli, oggetti);

    // A new memo: its title asked first, then the memo at the right of the window, inside it.
    AlProssimoDialogo<TfPINOggetto>([](TfPINOggetto *d) {
        d->Titolo()->clear();
        QTest::keyClicks(d->Titolo(), QStringLiteral("Chiamare Rossi"));
        QTest::keyClick(d->Titolo(), Qt::Key_Return);
    });
    f.mnuNuovoMemo->trigger();
    TfPINMain *nuovo = nullptr;
    // The demo's own memos are open as well, so the new one is picked out by its title.
    for (TfPINMain *m : FinestrePostIN())
        if (m->windowTitle() == QStringLiteral("Chiamare Rossi"))
            nuovo = m;
    ASSERT_NE(nuovo, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(nuovo));
    EXPECT_TRUE(f.frameGeometry().contains(nuovo->frameGeometry()))
        << nuovo->frameGeometry().x() << "," << nuovo->frameGeometry().y() << " in " << f.frameGeometry().width()
        << "x" << f.frameGeometry().height();

    // The password change names the user.
    QString titolo;
    // Capturing titolo by reference holds because the dialog opens and closes within trigger()
    // below. The cancel button leaves the password unchanged.
    AlProssimoDialogo<TFUTPassword>([&titolo](TFUTPassword *d) {
        titolo = d->windowTitle();
        QTest::mouseClick(d->IDCancel, Qt::LeftButton);
    });
    f.MCambiaPassword->trigger();
    EXPECT_EQ(titolo, QStringLiteral("Cambia password [Amministratore]"));

    DatiINI().ConfermaUscita = false;
    f.close();
    EXPECT_TRUE(a.ui.Messaggi.isEmpty()) << a.ui.Messaggi.value(0).testo.toStdString();
}

// The program gives Qt no display name, which Qt would append to the title of every window, and
// has Qt's own dialogs and menus speak Italian.
TEST(Avvio, NessunNomeAggiuntoAiTitoliEQtInItaliano)
{
    // Everything is first read into local variables, then the application is put back, and the
    // checks come last. An ASSERT leaves the test at once, and placed earlier it would leave the
    // translation and the names installed.
    const QString nome = QCoreApplication::applicationName();
    const QString titolo = TitoloApplicazioneImpostato();
    QTranslator *traduzione = ImpostaApplicazioneAvvio();
    const QString nomeProgramma = QCoreApplication::applicationName();
    const QString nomeMostrato = QGuiApplication::applicationDisplayName();
    const QString titoloProgramma = TitoloApplicazioneImpostato();
    QStringList menuCampo;
    {
        QLineEdit campo;
        std::unique_ptr<QMenu> m(campo.createStandardContextMenu());
        for (QAction *a : m->actions())
            if (!a->isSeparator())
                menuCampo.append(a->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0));
    }
    QStringList etichetteFile;
    {
        QFileDialog d(nullptr, QStringLiteral("Aggiungi allegato"));
        // A native dialog has no child widgets to read, so Qt's own version is forced here and for
        // the colours below.
        d.setOption(QFileDialog::DontUseNativeDialog);
        for (QLabel *l : d.findChildren<QLabel *>())
            etichetteFile.append(l->text().remove(QLatin1Char('&')));
    }
    QStringList pulsantiColori;
    {
        QColorDialog d;
        d.setOption(QColorDialog::DontUseNativeDialog);
        for (QPushButton *p : d.findChildren<QPushButton *>())
            pulsantiColori.append(p->text().remove(QLatin1Char('&')));
    }
    if (traduzione) {
        QCoreApplication::removeTranslator(traduzione);
        delete traduzione;
    }
    QCoreApplication::setApplicationName(nome);
    ImpostaTitoloApplicazione(titolo);

    ASSERT_NE(traduzione, nullptr) << "Qt's Italian translation (qt6-translations-l10n) is missing";
    EXPECT_EQ(nomeProgramma, QStringLiteral("KP7Lirra"));
    // Qt answers with the application name when no display name has been set, so equality here
    // means that none was given.
    EXPECT_EQ(nomeMostrato, nomeProgramma);
    EXPECT_EQ(titoloProgramma, QStringLiteral("KP7 Lirra CRM"));
    EXPECT_TRUE(menuCampo.contains(QStringLiteral("Seleziona tutto"))) << menuCampo.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(menuCampo.contains(QStringLiteral("Incolla"))) << menuCampo.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(etichetteFile.contains(QStringLiteral("Cerca in:"))) << etichetteFile.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pulsantiColori.contains(QStringLiteral("Annulla"))) << pulsantiColori.join(QLatin1Char('|')).toStdString();
}

// An end asked before any loop runs is a flag for the start-up only: the dialogs that follow in
// the same process (a later start-up's login) still run their loop.
TEST(Chiusura, RichiestaSenzaCicloNonFermaICicliSuccessivi)
{
    AzzeraChiusuraApplicazione();
    // The case needs a thread with no loop running: with one, the request would end that loop
    // instead of staying behind as a flag.
    ASSERT_EQ(QThread::currentThread()->loopLevel(), 0);
    TerminaApplicazione();
    EXPECT_TRUE(ApplicazioneInChiusura());
    QEventLoop ciclo;
    bool eseguito = false;
    QTimer::singleShot(0, &ciclo, [&] {
        eseguito = true;
        // 7 is a value that just this call can produce. If the earlier request still held, exec()
        // would return at once with another result and eseguito would stay false.
        ciclo.exit(7);
    });
    EXPECT_EQ(ciclo.exec(), 7);
    EXPECT_TRUE(eseguito);
    AzzeraChiusuraApplicazione();
}

#include "test_avvio.moc"

// Every window of the program carries its own icon, from the look's logos, not the toolkit's.
TEST(AvvioIcona, LaFinestraPrendeLIconaDelProgramma)
{
    // The window icon belongs to the whole application, so the earlier one is kept and put back at
    // the end.
    const QIcon prima = QApplication::windowIcon();
    NewLook().SetResourceFolder(PercorsoProva(ppXResources));
    ASSERT_TRUE(NewLook().Loghi().CheckItem(QStringLiteral("Icona")));
    ImpostaIconaProgramma();
    // The icon is turned into an image so that single pixels can be read.
    const QImage icona = QApplication::windowIcon().pixmap(64, 64).toImage();
    ASSERT_FALSE(icona.isNull());
    // The mark in white on the program's blue.
    EXPECT_EQ(icona.pixelColor(icona.width() / 2, 3).rgb(), QColor(0x1f, 0x5f, 0xa8).rgb());
    QWidget finestra;
    // A widget without an icon of its own answers with the application's. Equal cache keys mean
    // the same icon, not just a similar picture.
    EXPECT_EQ(finestra.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QApplication::setWindowIcon(prima);
}
