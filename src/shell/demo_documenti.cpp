#include "shell/demo_documenti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/servizi_registri.h"
#include "crm/accounts/forms/saldi_conti_sqlite.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "documents/totals/letture_totali.h"
#include "documents/totals/totali_documenti.h"
#include "documents/totals/totali_tabella.h"
#include "registries/dmib_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/dati_ditta_login.h"
#include "shell/demo.h"
#include "shell/demo_conai.h"
#include "shell/demo_righe_rae.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registri_classi.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <memory>

namespace
{

const QString AliasDittaDemo = QStringLiteral("GlobalDatabase");

QStringList &MessaggiPassi()
{
    static QStringList m;
    return m;
}

QString &PassoInCorso()
{
    static QString p;
    return p;
}

void NotaMessaggio(const QString &testo)
{
    MessaggiPassi() << PassoInCorso() + QStringLiteral(": ") + testo;
}

// Nobody is there to answer while the demo is made: every message is noted, every question gets
// its default.
class TUiDocumentiDemo final : public UiServices
{
public:
    void Messaggio(const QString &testo, TTipoMessaggio) override { NotaMessaggio(testo); }
    TRispostaUi Domanda(const QString &testo, TTipoMessaggio, unsigned, TRispostaUi predefinito) override
    {
        NotaMessaggio(testo);
        return predefinito;
    }
    void ScriviAppunti(const QString &) override {}
    QString LeggiAppunti() override { return QString(); }
    bool ApriFile(const QString &) override { return false; }
    bool ApriUrl(const QString &) override { return false; }
    QString ChiediFileSalvataggio(const QString &, const QString &, const QString &) override { return QString(); }
    int MessaggioPersonalizzato(const QString &, const QString &testo, TTipoMessaggio, const QStringList &,
                                int predefinito) override
    {
        NotaMessaggio(testo);
        return predefinito;
    }
    void ProgressoInizio(const QString &, int) override {}
    bool ProgressoAvanza(int, const QString &) override { return true; }
    void ProgressoFine() override {}
};

// What the company context and the user record of the process are before the step, given back
// after it: the demo is made before any login, but whoever made it with a company open keeps it.
struct TStatoProcessoDemo {
    UiServices *Ui = &::Ui();
    TUtenteCorrente Utente = UtenteCorrente();
    TApplConfig Configurazione = ApplConfig;
    TKFormati FormatiDitta;
    TDMIBase *Contesto = DMIBase;
    TXKP7Config *Config = ConfigDitta;
    IContestoRigheDoc *Righe = ContestoRigheDoc();
    TXDatabase *Azienda = DMIDataBases ? DMIDataBases->KDBBase : nullptr;
    TXDatabase *Omonima = ZEVSession().GetDatabase(AliasDittaDemo);
    IServiziDitta *Servizi = ServiziDitta();

    TStatoProcessoDemo()
    {
        FormatiDitta.Assegna(Formati());
        // The main window, when there is one, neither shows the demo's company nor is asked to end.
        InstallaServiziDitta(nullptr);
        // The step's context makes its own company settings, and its connection takes the alias.
        ConfigDitta = nullptr;
        if (Omonima)
            Omonima->SetDatabaseName(AliasDittaDemo + QStringLiteral("_sospeso_demo"));
    }
    ~TStatoProcessoDemo()
    {
        delete ConfigDitta;
        ConfigDitta = Config;
        DMIBase = Contesto;
        InstallaContestoRigheDoc(Righe);
        if (DMIDataBases)
            DMIDataBases->KDBBase = Azienda;
        Formati().Assegna(FormatiDitta);
        ApplConfig = Configurazione;
        UtenteCorrente() = Utente;
        if (Omonima) {
            try {
                Omonima->SetDatabaseName(AliasDittaDemo);
            } catch (...) {
            }
        }
        InstallaUiServices(Ui);
        InstallaServiziDitta(Servizi);
    }
    TStatoProcessoDemo(const TStatoProcessoDemo &) = delete;
    TStatoProcessoDemo &operator=(const TStatoProcessoDemo &) = delete;
};

void CalcolaTotaliDemo(TXDatabase &db, int tipo, const QString &condizione, bool flag,
                       const std::shared_ptr<TLettureCostantiTotali> &letture)
{
    const TEsitoTotaliDocumenti e = CalcolaTotaliDocumenti(db, tipo, condizione, flag, letture);
    if (e.Rifiutati > 0)
        NotaMessaggio(QStringLiteral("%1 documenti di tipo %2 rifiutati").arg(e.Rifiutati).arg(tipo));
}

// The document types the demo has tables for.
constexpr int TipiTotaliDemo[] = {0, 1, 2, 4, 6, 10, 11, 12, 13, 14};

// The header table of a type's documents: the totals table's name before "Tot", the retail sales'
// "VenditeDettT".
QString TabellaTesteDemo(const TTabellaTotaliDoc &t)
{
    QString testa = QLatin1String(t.Tabella);
    testa.chop(3);
    return testa + (testa == QLatin1String("VenditeDett") ? QStringLiteral("T") : QStringLiteral("Teste"));
}

// The totals of the demo's documents (those `Documenti` names of each type, a condition over the
// header table; all of them when it gives an empty text), then what remains of those partly
// fulfilled.
void TotaliDemo(TXDatabase &Azienda, const std::function<QString(int tipo, const QString &testa)> &Documenti)
{
    // The passes write totals alone: what they read of the company's codes is read once for all.
    const auto letture = std::make_shared<TLettureCostantiTotali>();
    const auto condizione = [&](int tipo, const QString &testa, const QString &altra) {
        const QString documenti = Documenti(tipo, testa);
        if (documenti.isEmpty())
            return altra;
        return altra.isEmpty() ? documenti : documenti + QStringLiteral(" AND ") + altra;
    };
    for (int tipo : TipiTotaliDemo)
        CalcolaTotaliDemo(Azienda, tipo,
                          condizione(tipo, TabellaTesteDemo(*TabellaTotaliDoc(tipo)), QString()), false,
                          letture);
    // What remains to deliver, in the records from 101, of the documents of which something went on.
    struct TEvasi {
        int Tipo;
        const char *Testa, *Righe, *Chiave, *Evaso;
    };
    for (const TEvasi &v : {TEvasi{0, "BolleCliTeste", "BolleCliRighe", "KBolleCliT", "FlGenFattura = 1"},
                            TEvasi{2, "OrdiniCliTeste", "OrdiniCliRighe", "KOrdiniCliT", "FlStato <> 0"},
                            TEvasi{4, "OfferteCliTeste", "OfferteCliRighe", "KOfferteCliT", "FlStato <> 0"},
                            TEvasi{10, "BolleForTeste", "BolleForRighe", "KBolleForT", "FlGenFattura = 1"},
                            TEvasi{12, "OrdiniForTeste", "OrdiniForRighe", "KOrdiniForT", "FlStato <> 0"}})
        CalcolaTotaliDemo(Azienda, v.Tipo,
                          condizione(v.Tipo, QLatin1String(v.Testa),
                                     QStringLiteral("EXISTS (SELECT 1 FROM %1 R WHERE R.%2 = %3.%2 AND R.%4)")
                                         .arg(QLatin1String(v.Righe), QLatin1String(v.Chiave),
                                              QLatin1String(v.Testa), QLatin1String(v.Evaso))),
                          true, letture);
}

} // namespace

void TotaliDocumentiDemo(TXDatabase &Azienda)
{
    TotaliDemo(Azienda, [](int, const QString &) { return QString(); });
}

void TotaliDocumentiSuccessiviDemo(TXDatabase &Azienda)
{
    // Which documents they are is taken before the first of them is computed: the pass over what
    // remains to deliver comes after the plain one has written their records.
    Azienda.ExecuteDirect(
        QStringLiteral("CREATE TEMP TABLE DemoDocumentiSenzaTotali (Tipo INTEGER, KDoc INTEGER)"));
    struct TFineElenco {
        TXDatabase &Db;
        ~TFineElenco()
        {
            try {
                Db.ExecuteDirect(QStringLiteral("DROP TABLE temp.DemoDocumentiSenzaTotali"));
            } catch (...) {
            }
        }
    } fineElenco{Azienda};
    for (int tipo : TipiTotaliDemo) {
        const TTabellaTotaliDoc *t = TabellaTotaliDoc(tipo);
        Azienda.ExecuteDirect(
            QStringLiteral("INSERT INTO temp.DemoDocumentiSenzaTotali SELECT %1, T.%2 FROM %3 T "
                           "WHERE NOT EXISTS (SELECT 1 FROM %4 X WHERE X.%2 = T.%2)")
                .arg(tipo)
                .arg(QLatin1String(t->Chiave), TabellaTesteDemo(*t), QLatin1String(t->Tabella)));
    }
    TotaliDemo(Azienda, [](int tipo, const QString &testa) {
        return QStringLiteral("%1.%2 IN (SELECT KDoc FROM temp.DemoDocumentiSenzaTotali WHERE Tipo = %3)")
            .arg(testa, QLatin1String(TabellaTotaliDoc(tipo)->Chiave))
            .arg(tipo);
    });
}

const std::vector<TPassoDocumentiDemo> &PassiDocumentiDemo()
{
    static const std::vector<TPassoDocumentiDemo> passi{
        // The generated rows first, so that the totals count them.
        {QStringLiteral("Contributi RAEE"), GeneraTasseRAEDemo},
        {QStringLiteral("Contributi CONAI"), ContributiConaiDemo},
        {QStringLiteral("Totali dei documenti"), TotaliDocumentiDemo},
    };
    return passi;
}

const QStringList &MessaggiDocumentiDemo() { return MessaggiPassi(); }

void ImpostaModuliDemo(const TAmbienteDemo &demo)
{
    const QString nome = QStringLiteral("ModuliDemo-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase login = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        login.setDatabaseName(demo.DBLogon);
        login.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (login.open()) {
            QSqlQuery q(login);
            q.prepare(QStringLiteral("SELECT D.Moduli, A.Moduli FROM Ditte D, Applicazioni A "
                                     "WHERE D.IdDitta = :Ditta AND A.IdApplicazione = :Applicazione"));
            q.bindValue(QStringLiteral(":Ditta"), QStringLiteral("DEMO"));
            q.bindValue(QStringLiteral(":Applicazione"), 90);
            if (q.exec() && q.next()) {
                TStringList moduli;
                ModuliDitta(90, q.value(0).toString(), q.value(1).toString(), moduli);
                if (moduli.Count() > 0)
                    UtenteCorrente().Moduli = moduli;
            }
        }
    }
    QSqlDatabase::removeDatabase(nome);
}

namespace
{
// The passes on the demo's company database, its data scripts so far written and committed, in the
// company context a login makes, in one transaction.
void EseguiPassiDemo(const TAmbienteDemo &demo, const std::vector<TPassoDocumentiDemo> &passi)
{
    PassoInCorso().clear();
    TUiDocumentiDemo ui;
    TStatoProcessoDemo stato;
    InstallaUiServices(&ui);
    AvviaRaccoltaMessaggi();
    struct TFineRaccolta {
        ~TFineRaccolta()
        {
            const QString raccolti = MessaggiRaccolti();
            FineRaccoltaMessaggi();
            if (!raccolti.isEmpty())
                NotaMessaggio(raccolti);
        }
    } fineRaccolta;

    TXDatabase db;
    db.SetDatabaseName(AliasDittaDemo);
    db.SetTipoDataBase(tdbSQLite);
    db.SetCodiceDitta(QStringLiteral("DEMO"));
    db.SetPathDizionario(demo.Dizionario + QLatin1Char(';') + demo.DizionarioCustom);
    db.Params().SetValues(QStringLiteral("Database"), demo.DBAzienda);
    db.Open();
    if (DMIDataBases)
        DMIDataBases->KDBBase = &db;
    ImpostaUtenteDemo(demo, db);
    ImpostaModuliDemo(demo);
    {
        std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
        PassoInCorso() = QStringLiteral("Apertura della ditta");
        const int primaApertura = MessaggiPassi().size();
        contesto->InitDatiDitta(false);
        // An opening that failed said why; one that went well says nothing.
        if (MessaggiPassi().size() != primaApertura)
            throw EXError(QStringLiteral("Impossibile aprire la ditta dimostrativa per completarne i documenti: ") +
                          MessaggiPassi().mid(primaApertura).join(QLatin1Char('\n')));
        db.StartTransaction();
        try {
            for (const TPassoDocumentiDemo &p : passi) {
                PassoInCorso() = p.Nome;
                p.Esegui(db);
                // What was collected belongs to this pass.
                const QString raccolti = MessaggiRaccolti();
                if (!raccolti.isEmpty()) {
                    for (const QString &m : raccolti.split(QLatin1Char('\n')))
                        NotaMessaggio(m);
                    AvviaRaccoltaMessaggi();
                }
            }
            db.Commit();
        } catch (...) {
            if (db.InTransaction())
                db.Rollback();
            throw;
        }
    }
    db.Close();
}
} // namespace

void CompletaDocumentiDemo(const TAmbienteDemo &demo)
{
    MessaggiPassi().clear();
    EseguiPassiDemo(demo, PassiDocumentiDemo());
}

void CompletaTotaliDemo(const TAmbienteDemo &demo)
{
    MessaggiPassi().clear();
    // The totals come last of the step's passes.
    EseguiPassiDemo(demo, {PassiDocumentiDemo().back()});
}

void SaldiClientiDemo(TXDatabase &Azienda)
{
    // The procedure the recalculation calls is the CRM's, on its analysis' lists: registered here
    // when the CRM has not registered it yet, and only for this pass.
    const bool registrata = bool(TrovaProceduraSQLite(QStringLiteral("spCalcolaSaldiCliFor")));
    if (!registrata)
        RegistraCalcoloSaldiAnalisi();
    struct TFineProcedura {
        bool Registrata;
        ~TFineProcedura()
        {
            if (!Registrata)
                RegistraCalcoloSaldiSQLite(nullptr);
        }
    } fineProcedura{registrata};
    // A registries module of the pass's own, on this connection: the process's, when there is one,
    // keeps the database it was given.
    std::unique_ptr<TDMIBbas> registri(CreaDataModule<TDMIBbas>(nullptr));
    registri->SetDatabase(&Azienda);

    QStringList conti;
    {
        TXQuery q;
        q.SetDatabase(&Azienda);
        q.UsaDizionario = false;
        // Only a customer with documents or instalments has anything for the lists to add up: the
        // others' rows stay as they were made, all at 0.
        q.SetSQL(QStringLiteral(
            "SELECT S.IdConto FROM SaldiCliFor S WHERE S.IdContoTp = 'CL' AND (EXISTS (SELECT 1 FROM OrdiniCliTeste T "
            "WHERE T.IdClienteTp = S.IdContoTp AND T.IdCliente = S.IdConto) OR EXISTS (SELECT 1 FROM BolleCliTeste T "
            "WHERE T.IdClienteTp = S.IdContoTp AND T.IdCliente = S.IdConto) OR EXISTS (SELECT 1 FROM FattureCliTeste T "
            "WHERE T.IdClienteTp = S.IdContoTp AND T.IdCliente = S.IdConto) OR EXISTS (SELECT 1 FROM Scadenze T "
            "WHERE T.IdContoTp = S.IdContoTp AND T.IdConto = S.IdConto)) ORDER BY S.IdConto"));
        q.Open();
        for (; !q.Eof(); q.Next())
            conti << q.Fields().at(0)->AsString();
        q.Close();
    }
    for (const QString &conto : conti) {
        TCalcolaSaldiCF p;
        p.FlTipoDoc = -1;
        p.FlMonteOrdini = p.FlDaFatturare = p.FlFatturato = p.FlScoperto = p.FlScaduto = true;
        // A customer's unpaid bills are his risk.
        p.FlInsoluto = true;
        p.IdContoTp = QStringLiteral("CL");
        p.IdConto = conto;
        p.FlDefinitivo = true;
        // A failure was shown, and so noted, by the recalculation itself.
        registri->CalcolaSaldiCF(p, 2);
    }
}

const std::vector<TPassoDocumentiDemo> &PassiSaldiDemo()
{
    static const std::vector<TPassoDocumentiDemo> passi{
        // Before the balances, which read them.
        {QStringLiteral("Totali dei documenti successivi"), TotaliDocumentiSuccessiviDemo},
        {QStringLiteral("Saldi dei clienti"), SaldiClientiDemo},
    };
    return passi;
}

void CompletaSaldiDemo(const TAmbienteDemo &demo) { EseguiPassiDemo(demo, PassiSaldiDemo()); }
