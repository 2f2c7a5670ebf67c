/*
 * PreparaAccesso runs the start-up steps in a fixed order, each relying on what earlier ones left
 * in `p` or in process-wide objects such as DatiINI and UtenteCorrente. First come the restart
 * data and the preferences, then the configuration, the local folders and the session slot, and
 * last the login connection with its two tables. A step that cannot go on shows a message, calls
 * TerminaApplicazione and returns false; a shutdown already under way returns false silently. What
 * was opened stays owned by `p`, whose destructor releases the tables before the connection.
 */
#include "shell/preparazione_accesso.h"

#include "base/cripta.h"
#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/registro.h"
#include "platform/sessioni.h"
#include "shell/chiusura.h"
#include "shell/configurazione.h"
#include "shell/mainwindow/stile.h"
#include "shell/riavvio.h"
#include "ui/dati_ini.h"
#include "ui/spool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <climits>

namespace {
// An empty path stays empty: adding the separator would turn it into "/", the root folder.
QString ConSeparatore(QString c)
{
    if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c;
}

bool CreaCartella(const QString &c) { return QDir().mkpath(c); }

// The last user and company, or those of the restart; the window's colour.
void LeggiPreferenze(TPreparazioneAccesso &p)
{
    TRegistro reg(TRadiceRegistro::Utente);
    const bool aperta = reg.ApriChiave(RadiceRegistroKP7() + QStringLiteral("Preferenze"), false);
    TUtenteCorrente &uc = UtenteCorrente();
    if (AutoLoginInfo().AutoLogin) {
        uc.DatiDitta.Id = AutoLoginInfo().IdDitta;
        uc.Codice = AutoLoginInfo().IdUtente;
    } else {
        uc.DatiDitta.Id = aperta ? reg.LeggiStringa(QStringLiteral("Ditta")) : QString();
        uc.Codice = aperta ? StrToIntDef(reg.LeggiStringa(QStringLiteral("Utente")), 0) : 0;
    }
    bool ok = false;
    const QString colore = aperta ? reg.LeggiStringa(QStringLiteral("Colore")) : QString();
    const qlonglong valore = colore.trimmed().toLongLong(&ok);
    // Accepts a 32-bit colour written either signed or unsigned: "4278190080" and "-16777216" both
    // end up as the int -16777216. Text that is not a number, or lies outside that range, leaves
    // HaColore false.
    p.HaColore = ok && valore >= INT_MIN && valore <= UINT_MAX;
    p.Colore = p.HaColore ? int(quint32(valore)) : 0;
}
}  // namespace

TPreparazioneAccesso::TPreparazioneAccesso() = default;

TPreparazioneAccesso::~TPreparazioneAccesso()
{
    // The tables go before their connection.
    tApplicazioni.reset();
    TUtenti.reset();
    KDBLogon.reset();
}

// Works on strings only and creates nothing. With a local folder "/dati" the results are
// "/dati/DbTemp/" and "/dati/Spool/". Without one, temp "/tmp", documents "/home/u" and program
// "kp" give "/tmp/kpDbTemp/" and "/home/u/Spool/kp/".
void CartelleLocali(const QString &pathLocale, const QString &temp, const QString &documenti,
                    const QString &nomeProgramma, QString &cartellaLavoro, QString &cartellaSpool,
                    QString &pathLocaleEffettivo)
{
    if (!pathLocale.trimmed().isEmpty()) {
        pathLocaleEffettivo = ConSeparatore(pathLocale);
        cartellaLavoro = pathLocaleEffettivo + QStringLiteral("DbTemp/");
        cartellaSpool = pathLocaleEffettivo + QStringLiteral("Spool/");
    } else {
        // The program's name and "DbTemp" make one folder name in the temporary folder.
        pathLocaleEffettivo = ConSeparatore(temp) + nomeProgramma;
        cartellaLavoro = pathLocaleEffettivo + QStringLiteral("DbTemp/");
        cartellaSpool = ConSeparatore(documenti) + QStringLiteral("Spool/") + nomeProgramma + QLatin1Char('/');
    }
}

bool PreparaAccesso(TPreparazioneAccesso &p, const QStringList &argomenti, const QString &nomeProgramma)
{
    if (ApplicazioneInChiusura())
        return false;
    // Created only when absent, so data set up earlier in the process is kept.
    if (!DatiINIEsiste())
        CreaDatiINI(argomenti, QCoreApplication::applicationFilePath(), CartelleSpeciali().Temp());
    DatiINI().IdApplicazione = IdApplicazioneLirra;
    DatiINI().REG_PATH_BASE = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\");

    // Automatic login of a restart: only with its ticket (InitRecord checks it).
    AutoLoginInfo().Azzera();
    const QString riavvio = ParametroRiavvio(argomenti);
    if (!riavvio.isEmpty())
        AutoLoginInfo().InitRecord(riavvio);
    LeggiPreferenze(p);

    std::unique_ptr<TXCfgRegistry> cfg = p.FileConfigurazione.isEmpty() ? std::make_unique<TXCfgRegistry>()
                                                                     : std::make_unique<TXCfgRegistry>(p.FileConfigurazione);
    // Checked again once the configuration object exists, so a shutdown begun in the meantime
    // stops here, before any folder or connection is made.
    if (ApplicazioneInChiusura())
        return false;
    p.FIsMultiConfig = cfg->MultiConfig();
    p.FCurrentConfigName = p.FIsMultiConfig ? cfg->CurrentConfigName() : QString();
    p.PathModelli = cfg->PathModelli();
    p.PathCustom = cfg->PathCustom();

    // Without the runtime folder the work folder would be a relative path, made wherever the
    // program was started, and the session slots could not be taken: say why and stop.
    const QString temp = CartelleSpeciali().Temp();
    // An empty temporary folder is accepted in one case: a local folder is configured and sessions
    // are off. CartelleLocali then makes no use of `temp`.
    if (temp.isEmpty() && (cfg->PathLocale().trimmed().isEmpty() || SessioniAbilitate())) {
        MostraAvviso(CartelleSpeciali().MotivoTempMancante() + QStringLiteral(" L'applicazione verrà terminata!"));
        TerminaApplicazione();
        return false;
    }
    CartelleLocali(cfg->PathLocale(), temp, CartelleSpeciali().Docs(), nomeProgramma, p.CartellaLavoro,
                   p.CartellaSpoolPrivata, p.PathLocale);
    // Catches a configured local folder such as "dati", which would give "dati/DbTemp/", relative
    // to the current directory.
    if (QDir::isRelativePath(p.CartellaLavoro)) {
        MostraAvviso(QStringLiteral("La cartella di lavoro \"") + p.CartellaLavoro +
                     QStringLiteral("\" non è un percorso assoluto: correggere la cartella locale nella "
                                    "configurazione. L'applicazione verrà terminata!"));
        TerminaApplicazione();
        return false;
    }
    CreaCartella(p.CartellaLavoro);
    CreaCartella(p.CartellaSpoolPrivata);
    Spool().PathPrivata = p.CartellaSpoolPrivata;

    if (SessioniAbilitate()) {
        // An empty name means that no slot is free.
        const QString slot = CartellaSessione();
        if (slot.isEmpty()) {
            MostraAvviso(QStringLiteral("Raggiunto il numero massimo di sessioni contemporanee configurate per "
                                        "l'applicazione. L'applicazione verrà terminata!"));
            TerminaApplicazione();
            return false;
        }
        // The slot narrows the work folder only: "/tmp/kpDbTemp/" with slot "2" becomes
        // "/tmp/kpDbTemp/2/". The spool folder stays the same for all slots.
        p.CartellaLavoro += slot + QLatin1Char('/');
        CreaCartella(p.CartellaLavoro);
    }

    // The connection is fully described here but opened only further down, inside the try block.
    // It belongs to `p`, so it outlives this function.
    p.KDBLogon = std::make_unique<TXDatabase>();
    TXDatabase &db = *p.KDBLogon;
    db.setObjectName(QStringLiteral("KDBLogon"));
    db.SetDatabaseName(QStringLiteral("DBLogon"));
    db.SetLoginPrompt(false);
    db.SetUsoMaiuscole(umNessuno);
    db.SetTipoDataBase(cfg->TipoDatabase());
    db.Params().SetValues(QStringLiteral("DataBase"), cfg->Database());
    db.Params().SetValues(QStringLiteral("HostName"), cfg->Server());
    db.Params().SetValues(QStringLiteral("User_Name"), cfg->UserName());
    // The configuration holds this password scrambled; the connection needs it in plain form.
    db.Params().SetValues(QStringLiteral("Password"), DecriptaTesto(cfg->Password()));

    // The user's visual style, before any window of the session shows. A style is a widget matter:
    // a headless preparation keeps the standard look.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        TXStyle::CreateInstance(DatiINI().REG_PATH_BASE, cfg->PathModelli(),
                                cfg->PathCustom().isEmpty()
                                    ? QString()
                                    : QDir(cfg->PathCustom()).filePath(QStringLiteral("Modelli")));

    // These are the values LeggiPreferenze put in UtenteCorrente, from the restart data or from
    // the saved preferences.
    p.IdUtenteINI = UtenteCorrente().Codice;
    p.IdDittaINI = UtenteCorrente().DatiDitta.Id;
    // Last point where the configuration is needed: anything else read from it must come before
    // this line.
    cfg.reset();
    UtenteCorrente().Cartelle.TempDB = p.CartellaLavoro;

    p.TUtenti = std::make_unique<TXTable>();
    p.TUtenti->setObjectName(QStringLiteral("TUtenti"));
    p.TUtenti->UsaDizionario = false;
    p.TUtenti->SetDatabase(&db);
    p.TUtenti->SetTableName(QStringLiteral("Utenti"));
    try {
        db.Open();
        p.TUtenti->Open();
    } catch (const std::exception &e) {
        // An EXError carries its text in Message(); other exceptions only offer what(), read here
        // as UTF-8.
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraInformazione(QStringLiteral("Le opzioni per la connessione al database di login non sono corrette "
                                          "oppure il server indicato non è disponibile!\r\rErrore: '") +
                           (x ? x->Message() : QString::fromUtf8(e.what())) + QLatin1Char('\''));
        TerminaApplicazione();
        return false;
    }

    DatiINI().TipoDashboard = 2;

    // Opened after the users table and kept on the row found by Locate, where the caller finds it
    // when the preparation succeeds.
    p.tApplicazioni = std::make_unique<TXTable>();
    p.tApplicazioni->setObjectName(QStringLiteral("tApplicazioni"));
    p.tApplicazioni->UsaDizionario = false;
    p.tApplicazioni->SetDatabase(&db);
    p.tApplicazioni->SetTableName(QStringLiteral("Applicazioni"));
    bool trovata = false;
    try {
        p.tApplicazioni->Open();
        trovata = p.tApplicazioni->Locate(QStringLiteral("IdApplicazione"), IdApplicazioneLirra, {});
    } catch (const std::exception &) {
        trovata = false;
    }
    if (!trovata) {
        MostraInformazione(QStringLiteral("L'applicazione non è configurata nel database di login.\r\r"
                                          "Eseguire prima la configurazione dell'applicazione con il programma "
                                          "di configurazione della suite."));
        p.tApplicazioni->Close();
        TerminaApplicazione();
        return false;
    }
    return true;
}
