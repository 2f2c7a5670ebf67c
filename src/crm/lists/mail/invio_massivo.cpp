/*
 * Runs a mailing over the rows of a sending list: it checks the settings, records the run in the
 * history, and then writes a movement per recipient, sends an e-mail, or does both, according to
 * Par.FlTipoInvio. Esegui drives it: Controlli, the confirmation, the history row, the export for
 * kinds 4 and 5, then GeneraAttivita, which does all the rows in one transaction. PreparaScrittura
 * must come before ScriviMovimento, since the cached columns, fields and shared values live in
 * FScrittura. The protocol numbers come from a block kept in FProtocollo, closed before the
 * commit. E-mails already sent survive a rollback, so their recipients are kept apart in
 * NominativiInviati.
 */
#include "crm/lists/mail/invio_massivo.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/module/allegati_crm.h"
#include "crm/activities/module/attivita_succ.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/lists/mail/liste_invio.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/lettura_righe.h"
#include "data/scrittura_righe.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace
{

TField *CampoMassivo(TDataSet *ds, const char *nome) { return ds->FieldByName(QLatin1String(nome)); }
QString Testo(TDataSet *ds, const char *nome) { return CampoMassivo(ds, nome)->AsString().trimmed(); }
int Intero(TDataSet *ds, const char *nome) { return CampoMassivo(ds, nome)->AsInteger(); }

// While the run goes, the sending module's messages are gathered instead of one box each.
class TUiRaccolta : public UiServices {
public:
    TUiRaccolta(UiServices &sotto, QStringList &raccolta) : FSotto(sotto), FRaccolta(raccolta) {}
    void Messaggio(const QString &testo, TTipoMessaggio tipo) override
    {
        // Only plain messages can be gathered: questions, file choices and custom boxes need an
        // answer, so they still reach the user during the run.
        if (FRaccogli)
            FRaccolta << testo;
        else
            FSotto.Messaggio(testo, tipo);
    }
    TRispostaUi Domanda(const QString &t, TTipoMessaggio tipo, unsigned p, TRispostaUi d) override
    {
        return FSotto.Domanda(t, tipo, p, d);
    }
    void ScriviAppunti(const QString &t) override { FSotto.ScriviAppunti(t); }
    QString LeggiAppunti() override { return FSotto.LeggiAppunti(); }
    bool ApriFile(const QString &p) override { return FSotto.ApriFile(p); }
    bool ApriUrl(const QString &u) override { return FSotto.ApriUrl(u); }
    QString ChiediFileSalvataggio(const QString &t, const QString &f, const QString &p) override
    {
        return FSotto.ChiediFileSalvataggio(t, f, p);
    }
    QString ChiediFileApertura(const QString &t, const QString &f, const QString &p) override
    {
        return FSotto.ChiediFileApertura(t, f, p);
    }
    int MessaggioPersonalizzato(const QString &t, const QString &m, TTipoMessaggio tipo, const QStringList &p,
                                int d) override
    {
        return FSotto.MessaggioPersonalizzato(t, m, tipo, p, d);
    }
    void ProgressoInizio(const QString &t, int m) override { FSotto.ProgressoInizio(t, m); }
    bool ProgressoAvanza(int p, const QString &t) override { return FSotto.ProgressoAvanza(p, t); }
    void ProgressoFine() override { FSotto.ProgressoFine(); }
    // Off at the start, so installing the services changes nothing until Raccogli(true) is called.
    bool FRaccogli = false;

private:
    UiServices &FSotto;
    // Held by reference: the caller's list must outlive this object, and it can be read after the
    // services are gone.
    QStringList &FRaccolta;
};

// Installs the gathering services for a scope and puts back the ones in force.
class TRaccoltaSegnalazioni {
public:
    // FPrima must stay declared before FRaccolta: members are initialised in the order of their
    // declaration, and FRaccolta is built on the services FPrima refers to.
    explicit TRaccoltaSegnalazioni(QStringList &raccolta) : FPrima(Ui()), FRaccolta(FPrima, raccolta)
    {
        InstallaUiServices(&FRaccolta);
    }
    // The body of the destructor runs before the members are destroyed, so FRaccolta is no longer
    // in force when it goes.
    ~TRaccoltaSegnalazioni() { InstallaUiServices(&FPrima); }
    void Raccogli(bool si) { FRaccolta.FRaccogli = si; }

private:
    UiServices &FPrima;
    TUiRaccolta FRaccolta;
};

// The account of a row as the run reads it: consent flags, block and agents.
struct TContoMassivo {
    // In the order of the query's columns 3 to 6: mail, fax, SMS, TeleM. A value other than 0
    // excludes the account from that channel, as ConsensoCanale reads it.
    int Fl[4] = {0, 0, 0, 0};
    int Bloccata = 0;
    QString Agente1, Agente2;
};

// The key under which GeneraAttivita stores and looks up an account. Upper case makes the match
// independent of how the list spells the codes: "cl", "c10" and 0 give "CL|C10|0".
QString Chiave(const QString &tp, const QString &conto, int dest)
{
    return tp.toUpper() + QLatin1Char('|') + conto.toUpper() + QLatin1Char('|') + QString::number(dest);
}

// The kinds of account a list holds, and whether any row of the kind names a delivery address.
struct TTipiLista {
    QStringList Tipi;
    // A subset of Tipi: a kind enters here only when at least one of its rows has IdDestinazione
    // above 0.
    QStringList ConDestinazioni;
};

bool Contiene(const QStringList &tipi, const char *tp) { return tipi.contains(QLatin1String(tp), Qt::CaseInsensitive); }

// One grouped row per kind is enough to know which tables SQLContiLista has to read. With rows
// CL/0, CL/3 and FO/0, Tipi holds CL and FO, while ConDestinazioni holds CL alone.
TTipiLista TipiLista(TXDatabase &db, const QString &condizioneLista)
{
    TTipiLista t;
    TXLetturaRighe r(db, QStringLiteral("SELECT IdContoTp, MAX(CASE WHEN IdDestinazione > 0 THEN 1 ELSE 0 END) "
                                        "FROM xcom_ListaInvioR WHERE ") +
                             condizioneLista + QStringLiteral(" GROUP BY IdContoTp"));
    while (r.Prossima()) {
        // Rows without an account type form a group of their own, which matches no table.
        if (r.Nullo(0))
            continue;
        const QString tp = r.Testo(0).trimmed();
        t.Tipi << tp;
        if (r.Intero(1) != 0)
            t.ConDestinazioni << tp;
    }
    return t;
}

// The consent flags, block and agents of the list's accounts. On the embedded company the view's
// own tables are read for just those accounts and columns, and only the tables of the kinds the
// list holds: the view builds every column of every account before the join, which made it most
// of the run's reading. The list's accounts lead each join (CROSS JOIN keeps them outside) and
// every table is reached by its key, whose first column holds the table's own account type.
// Delivery addresses are read only for the kinds whose rows name one. The servers' view is the
// suite's and is read as it is. Empty when there is nothing to read.
QString SQLContiLista(bool sqlite, const QString &condizioneLista, const TTipiLista &tipi)
{
    // DISTINCT matters because the same account may stand in the list several times, with
    // different contacts or addresses; without it the join would repeat each of its rows as many
    // times.
    const QString lista =
        QStringLiteral("(SELECT DISTINCT IdContoTp, IdConto FROM xcom_ListaInvioR WHERE ") + condizioneLista + QLatin1Char(')');
    // Both forms of the query must give the columns in the same order, because GeneraAttivita
    // reads them by position: 0 to 2 the key, 3 to 6 the consent flags, 7 the block, 8 and 9 the
    // agents.
    if (!sqlite)
        return QStringLiteral("SELECT A.IdContoTp, A.IdConto, A.IdDestinazione, A.xcomFlMail, A.xcomFlFax, "
                              "A.xcomFlSms, A.xcomFlTeleM, A.xcomFlBloccata, A.IdAgente1, A.IdAgente2 "
                              "FROM vXCOM_Anagrafiche A INNER JOIN ") +
               lista + QStringLiteral(" R ON R.IdContoTp = A.IdContoTp AND R.IdConto = A.IdConto");
    // Account type and the table that holds it. A type absent from here, such as ZZ, adds no
    // branch to the query.
    static const char *const sedi[][2] = {
        {"CL", "Clienti"}, {"FO", "Fornitori"}, {"CP", "ClientiProvv"}, {"FP", "FornitoriProvv"}, {"LE", "xcom_Lead"}};
    QStringList parti, sedeEsiste;
    for (const auto &s : sedi) {
        if (!Contiene(tipi.Tipi, s[0]))
            continue;
        parti << QStringLiteral("SELECT '%1' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.IdAgente1, T.IdAgente2 "
                                "FROM R CROSS JOIN %2 T ON R.IdContoTp = '%1' AND T.IdContoTp = '%1' AND T.IdConto = R.IdConto")
                     .arg(QLatin1String(s[0]), QLatin1String(s[1]));
        // A delivery address counts when its seat is an account of the four kinds, as in the view.
        if (qstrcmp(s[0], "LE") != 0 && Contiene(tipi.ConDestinazioni, s[0]))
            sedeEsiste << QStringLiteral("(D.IdContoTp = '%1' AND EXISTS (SELECT 1 FROM %2 S WHERE S.IdContoTp = '%1' AND S.IdConto = D.IdConto))")
                              .arg(QLatin1String(s[0]), QLatin1String(s[1]));
    }
    // Its agents are the seat's, which the run takes from the seat's own row.
    if (!sedeEsiste.isEmpty())
        parti << QStringLiteral("SELECT D.IdContoTp, D.IdConto, D.IdDestinazione, '' AS IdAgente1, '' AS IdAgente2 "
                                "FROM R CROSS JOIN Destinazioni D ON D.IdContoTp = R.IdContoTp AND D.IdConto = R.IdConto "
                                "WHERE D.IdDestinazione > 0 AND (") +
                 sedeEsiste.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // Happens when no row of the list has one of the five types; the caller then skips the reading
    // and works with an empty set of accounts.
    if (parti.isEmpty())
        return {};
    // The LEFT JOIN with IFNULL keeps an account that has no row in xcom_DatiAggCFP and gives it
    // zeros, that is, no exclusion and no block. An inner join would drop it from the run.
    return QStringLiteral("WITH R AS ") + lista +
           QStringLiteral(" SELECT A.IdContoTp, A.IdConto, A.IdDestinazione, IFNULL(X.xcomFlMail, 0), "
                          "IFNULL(X.xcomFlFax, 0), IFNULL(X.xcomFlSms, 0), IFNULL(X.xcomFlTeleM, 0), "
                          "IFNULL(X.xcomFlBloccata, 0), A.IdAgente1, A.IdAgente2 FROM (") +
           parti.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(") A LEFT JOIN xcom_DatiAggCFP X ON X.IdContoTp = A.IdContoTp AND X.IdConto = A.IdConto "
                          "AND X.IdDestinazione = A.IdDestinazione");
}

} // namespace

// Splits on any run of carriage returns and line feeds, trims each path and keeps the first of
// equal ones in the order written: "a.pdf", an empty line, " a.pdf " and "b.pdf" give a.pdf and
// b.pdf. The comparison is case-sensitive. Checks, storing and sending all use this function, so
// they agree on the same files.
QStringList PercorsiAllegati(const QString &memo)
{
    QStringList percorsi;
    for (const QString &riga : memo.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QString p = riga.trimmed();
        if (!p.isEmpty() && !percorsi.contains(p))
            percorsi << p;
    }
    return percorsi;
}

// Each value is followed by a semicolon, the last one included. AggiungiNominativo builds the same
// line from cached fields, so the columns and their order here must match those put in
// FScrittura->Righe.
QString RigaNominativo(TDataSet *riga)
{
    QString linea;
    for (const char *campo :
         {"IdContoTp", "IdConto", "IdDestinazione", "Contatto", "RagioneSociale", "Referente", "EMail", "TelFax"})
        linea += CampoMassivo(riga, campo)->AsString() + QLatin1Char(';');
    return linea;
}

// The flags are exclusions, so 0 means allowed, and a blocked account is refused on every channel.
// With flFax 1 and the rest 0, channel 1 gives true and channel 2 gives false. A channel outside 1
// to 4, 0 included, refuses everybody.
bool ConsensoCanale(int canale, int flMail, int flFax, int flSms, int flTeleM, int flBloccata)
{
    int esclusione = 0;
    switch (canale) {
    case 1: esclusione = flMail; break;
    case 2: esclusione = flFax; break;
    case 3: esclusione = flSms; break;
    case 4: esclusione = flTeleM; break;
    default: return false;
    }
    return esclusione == 0 && flBloccata == 0;
}

TInvioMassivo::TInvioMassivo(TDMIXCOM *modulo, TXDatabase *db, QObject *owner)
    : QObject(owner), FModulo(modulo), FDb(db)
{
    // The tables differ only in name, database table and the condition for the empty state, which
    // asks for the key -1.
    const auto tabella = [&](const char *nome, const char *tab, const char *vuoto) {
        auto *t = new TXClientTable(this);
        t->setObjectName(QLatin1String(nome));
        t->SetDBConnection(db);
        t->SetXTableName(QLatin1String(tab));
        t->SetXWhereVuoto(QLatin1String(vuoto));
        return t;
    };
    TRSStorico = tabella("TRSStorico", "xcom_StoricoInvio", "KInvioT = -1");
    TRSMovimenti = tabella("TRSMovimenti", "xcom_Movimenti", "KMovimenti = -1");
    TRSMovSucc = tabella("TRSMovSucc", "xcom_Movimenti", "KMovimenti = -1");
    TRSMovimentiD = tabella("TRSMovimentiD", "xcom_MovimentiD", "KMovimenti = -1");
    TRSMovimentiMar = tabella("TRSMovimentiMar", "xcom_MovimentiMar", "KMovimenti = -1");
    TRSMovimentiSet = tabella("TRSMovimentiSet", "xcom_MovimentiSet", "KMovimenti = -1");
    TRSMovimentiAll = tabella("TRSMovimentiAll", "xcom_MovimentiAll", "KMovimenti = -1");

    cdsUtenti = new TXClientDataSet(this);
    cdsUtenti->setObjectName(QStringLiteral("cdsUtenti"));
    cdsUtenti->UsaDizionario = false;
    cdsUtenti->SetDBConnection(db);
    // Selez is a constant of the query, not a column of the table: the ticks live only in the open
    // dataset, and closing and reopening it clears them.
    cdsUtenti->SetCommandText(QStringLiteral("SELECT idOperatore, DsOperatore, 0 as FlTipo, 'O' as _DsGru, 0 as Selez "
                                             "from xcom_Utenti ORDER BY FlTipo, DsOperatore"));
}

TInvioMassivo::~TInvioMassivo() = default;

// The dataset is made at the first call and reused afterwards; each call reopens it on the list
// now in Par.IdLista, so it must be called again when that changes.
void TInvioMassivo::ApriLista()
{
    if (!FListaPropria) {
        FListaPropria = new TXClientDataSet(this);
        FListaPropria->setObjectName(QStringLiteral("cdsListaR"));
        FListaPropria->SetDBConnection(FDb);
        FListaPropria->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM xcom_ListaInvioR"),
                                QStringLiteral("{WHERE XWHERE}")});
    }
    FListaPropria->Close();
    FListaPropria->ImpostaSQL(CondizioneLista(Par.IdLista), QString());
    FListaPropria->Open();
    FLista = FListaPropria;
}

// letto is what tells an unreadable file from an empty one, as both may give an empty text. The
// lines are joined again with a plain line feed, whatever ended them in the file.
QString TInvioMassivo::TestoDaFile(const QString &file, bool &letto)
{
    QStringList righe;
    letto = LeggiRigheFile(file, righe);
    return righe.join(QLatin1Char('\n'));
}

// Stops at the first condition that fails, after telling the user. It also prepares the run: it
// loads TestoCorpo from the external file and, for the e-mail kinds, changes Par.FlFiltro, so
// Esegui must call it before anything else.
bool TInvioMassivo::Controlli()
{
    TParametriMassivi &p = Par;
    // A run inside another's transaction could neither commit nor undo its own rows.
    if (FDb->InTransaction()) {
        MostraInformazione(QStringLiteral("Elaborazione in corso. Attendere..."));
        return false;
    }
    if (p.FlTipoInvio == 0) {
        MostraInformazione(QStringLiteral("Nessun tipologia di invio selezionata"));
        return false;
    }
    if (p.IdTipoAttivita.trimmed().isEmpty()) {
        MostraInformazione(QStringLiteral("Impostare codice causale attività"));
        return false;
    }
    if (p.Oggetto.trimmed().isEmpty()) {
        MostraInformazione(QStringLiteral("Impostare oggetto attività"));
        return false;
    }
    if (p.Data == 0) {
        MostraInformazione(QStringLiteral("Impostare la data !"));
        return false;
    }
    // Emptied first, so that the text of an earlier run's external file cannot end up in this
    // run's e-mails.
    TestoCorpo.clear();
    const QString esterno = p.DocEsterno.trimmed();
    if (!esterno.isEmpty()) {
        if (!QFileInfo(esterno).isFile()) {
            MostraInformazione(QStringLiteral("Attenzione file esterno <") + esterno + QStringLiteral("> non trovato !"));
            return false;
        }
        bool letto = false;
        TestoCorpo = TestoDaFile(esterno, letto);
        if (!letto) {
            MostraInformazione(QStringLiteral("Attenzione file esterno <") + esterno +
                               QStringLiteral("> non leggibile !"));
            return false;
        }
    }
    // Every attachment is there before anything is written.
    for (const QString &a : PercorsiAllegati(p.Allegati)) {
        // The file is really opened, not just looked for: one that exists but cannot be read would
        // otherwise stop the run halfway. The QFile closes by itself at the end of each turn.
        QFile f(a);
        if (!QFileInfo(a).isFile() || !f.open(QIODevice::ReadOnly)) {
            MostraInformazione(QStringLiteral("Allegato ") + a + QStringLiteral(" non trovato!"));
            return false;
        }
    }
    if (!FLista || !FLista->Active() || FLista->IsEmpty()) {
        MostraInformazione(QStringLiteral("Nessun nominativo nella lista invio !"));
        return false;
    }
    // Without a hook the step counts as done. It comes before the run because the accounts are
    // read from xcom_ListaInvioR in the database while the loop walks FLista, and the two must
    // hold the same rows.
    if (ApplicaLista && !ApplicaLista()) {
        MostraInformazione(QStringLiteral("Errore in aggiornamento lista"));
        return false;
    }
    if (p.FlTipoInvio == 2 || p.FlTipoInvio == 3) {
        // One source of text is enough: the typed body, a text code or an external file.
        if (p.Corpo.trimmed().isEmpty() && p.IdTesto.trimmed().isEmpty() && esterno.isEmpty()) {
            MostraInformazione(QStringLiteral("Indicare un codice testo o un file esterno o digitare nel corpo email !"));
            return false;
        }
        // Channel 1 is mail in ConsensoCanale: a run that sends e-mails checks the mail exclusion
        // whatever filter was chosen. The change stays in Par after the run.
        p.FlFiltro = 1;
    }
    return true;
}

// True only when the rows were committed. A failed check, a "No", a cancelled export and an error
// all give false, and the last two leave the history row behind.
bool TInvioMassivo::Esegui()
{
    if (!Controlli())
        return false;
    // "No" is the default answer, and anything but "Si" stops here, before the first write.
    if (Ui().Domanda(QStringLiteral("Confermi elaborazione ?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::No) != TRispostaUi::Si)
        return false;

    // Detaches the grid while the run moves through the list and attaches it again in the
    // destructor, so every return below, and an exception too, gives the grid back.
    struct TGriglia {
        TInvioMassivo *r;
        explicit TGriglia(TInvioMassivo *x) : r(x)
        {
            if (r->CollegaGriglia)
                r->CollegaGriglia(false);
        }
        ~TGriglia()
        {
            if (r->CollegaGriglia)
                r->CollegaGriglia(true);
        }
    } griglia(this);

    const TParametriMassivi &p = Par;
    // The results belong to one run; cleared here, they do not add up when the same object runs
    // again.
    ListaNominativi.clear();
    NominativiInviati.clear();
    EmailInviate = 0;
    EmailNonInviate = 0;
    Segnalazioni.clear();
    KInvioT = 0;
    Errore.clear();
    // The history row exists from the start of the run on, whatever happens later.
    TRSStorico->Close();
    TRSStorico->Open();
    TRSStorico->Append();
    CampoMassivo(TRSStorico, "IdTipoAttivita")->SetAsString(p.IdTipoAttivita);
    CampoMassivo(TRSStorico, "Descrizione")->SetAsString(p.Descrizione);
    CampoMassivo(TRSStorico, "FlStato")->SetAsInteger(p.FlStato);
    CampoMassivo(TRSStorico, "Allegato")->SetAsString(p.Allegati);
    CampoMassivo(TRSStorico, "mmOggetto")->SetAsString(p.Oggetto);
    CampoMassivo(TRSStorico, "mmCorpo")->SetAsString(p.Corpo);
    CampoMassivo(TRSStorico, "IdTesto")->SetAsString(p.IdTesto);
    CampoMassivo(TRSStorico, "Data")->SetAsDateTime(p.Data);
    CampoMassivo(TRSStorico, "FlTipoInvio")->SetAsInteger(p.FlTipoInvio);
    CampoMassivo(TRSStorico, "IdLista")->SetAsString(p.IdLista);
    CampoMassivo(TRSStorico, "IdSettore")->SetAsString(p.IdSettore);
    CampoMassivo(TRSStorico, "IdCollezione")->SetAsString(p.IdCollezione);
    CampoMassivo(TRSStorico, "DocEsterno")->SetAsString(p.DocEsterno);
    // Left empty for now: completaStorico fills it when the outcome, and so the right list of
    // names, is known.
    CampoMassivo(TRSStorico, "ElencoNominativi")->SetAsString(QString());
    // Posted before GeneraAttivita opens its transaction, so a rollback there does not take the
    // history row away.
    TRSStorico->Post();
    // Read back after the Post because the movements carry this key in KInvioT and the archived
    // attachments are filed under it.
    KInvioT = static_cast<int>(CampoMassivo(TRSStorico, "KInvioT")->AsLargeInt());

    // Cancelling the choice of the file ends the run here, with no movement generated.
    if ((p.FlTipoInvio == 4 || p.FlTipoInvio == 5) && !EsportaLista())
        return false;

    bool esito = false;
    {
        // The inner block ends the gathering before the outcome is told: the messages after it go
        // straight to the user.
        TRaccoltaSegnalazioni raccolta(Segnalazioni);
        raccolta.Raccogli(true);
        esito = GeneraAttivita();
    }
    // Reopens the history row for editing only if there is a name to write; otherwise the field
    // stays as it was posted.
    const auto completaStorico = [&](const QStringList &righe) {
        if (righe.isEmpty())
            return;
        TRSStorico->Edit();
        CampoMassivo(TRSStorico, "ElencoNominativi")->SetAsString(righe.join(QLatin1Char('\n')));
        TRSStorico->Post();
    };
    if (!esito) {
        // Told at once, not gathered with the sending module's messages.
        if (!Errore.isEmpty())
            MostraInformazione(Errore);
        // Those who got their e-mail before the undo are told by the history all the same.
        try {
            // ListaNominativi cannot serve here, because GeneraAttivita empties it when it fails.
            // A failure of this write is told on its own and does not hide the messages gathered
            // during the run.
            completaStorico(NominativiInviati);
        } catch (const std::exception &e) {
            MostraInformazione(TestoEccezione(e));
        }
        if (!Segnalazioni.isEmpty() && MostraSegnalazioni)
            MostraSegnalazioni(Segnalazioni);
        return false;
    }
    // Reopening clears the ticks after a successful run. A failed one returns earlier and keeps
    // them, so the user can try again with the same choice.
    cdsUtenti->Close();
    cdsUtenti->Open();
    completaStorico(ListaNominativi);
    if (!Segnalazioni.isEmpty() && MostraSegnalazioni)
        MostraSegnalazioni(Segnalazioni);
    // A run that sends e-mails says how many left: one in which every e-mail failed is no success.
    if (p.FlTipoInvio != 2 && p.FlTipoInvio != 3)
        MostraInformazione(QStringLiteral("Elaborazione terminata"));
    else if (EmailNonInviate == 0)
        MostraInformazione(QStringLiteral("Elaborazione terminata: ") + TestoEmail(EmailInviate, false) +
                           QLatin1Char('.'));
    else
        MostraAvviso(QStringLiteral("Elaborazione terminata: ") + TestoEmail(EmailInviate, false) + QStringLiteral(", ") +
                     TestoEmail(EmailNonInviate, true) + QLatin1Char('.'));
    return true;
}

// Gives the two halves of one sentence, each with its singular: 2 sent and 1 failed read "2 e-mail
// inviate, 1 non inviata". Zero has its own wording only for the sent half, since the other is
// used only above zero.
QString TInvioMassivo::TestoEmail(int n, bool nonInviate)
{
    if (nonInviate)
        return QString::number(n) + (n == 1 ? QStringLiteral(" non inviata") : QStringLiteral(" non inviate"));
    if (n == 0)
        return QStringLiteral("nessuna e-mail inviata");
    return QString::number(n) + (n == 1 ? QStringLiteral(" e-mail inviata") : QStringLiteral(" e-mail inviate"));
}

bool TInvioMassivo::EsportaLista()
{
    const bool excel = Par.FlTipoInvio == 5;
    const QString estensione = excel ? QStringLiteral("xlsx") : QStringLiteral("csv");
    const QString filtro = excel ? QStringLiteral("Excel (*.xlsx)") : QStringLiteral("CSV (*.csv)");
    // Joined without a separator, so PathExpLista has to end with its own. List L1 with kind 4
    // proposes L1.csv in that folder.
    const QString proposto = XCOM_Parametri().PathExpLista + Par.IdLista.trimmed() + QLatin1Char('.') + estensione;
    QString file = Ui().ChiediFileSalvataggio(QStringLiteral("Esporta lista"), filtro, proposto);
    if (file.trimmed().isEmpty())
        return false;
    // The extension is added only when the name has none: "elenco" becomes "elenco.csv", while
    // "elenco.txt" stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + estensione;
    FLista->First();
    FModulo->LIS_ExportLista(FLista, file, Par.FlFiltro, excel ? 1 : 0);
    return true;
}

// Uses the fields cached by PreparaScrittura, which spares eight lookups by name per row. Outside
// a prepared run it falls back on RigaNominativo, which gives the same line.
void TInvioMassivo::AggiungiNominativo()
{
    if (!FScrittura || FScrittura->Righe.isEmpty()) {
        ListaNominativi << RigaNominativo(FLista);
        return;
    }
    QString linea;
    for (TField *f : std::as_const(FScrittura->Righe))
        linea += f->AsString() + QLatin1Char(';');
    ListaNominativi << linea;
}

// Sends to the current row of FLista and keeps the counts. Kinds other than 2 and 3 send nothing
// and answer true. kMovimento is -1 when the e-mail belongs to no movement. A false concerns this
// recipient alone and lets the run go on; an exception ends the whole run.
bool TInvioMassivo::InviaEmailNominativo(int kMovimento)
{
    if (Par.FlTipoInvio != 2 && Par.FlTipoInvio != 3)
        return true;
    const QString indirizzo = Testo(FLista, "EMail");
    // An empty or malformed address counts among those not sent without calling the sending
    // module.
    if (indirizzo.isEmpty() || !FModulo->TestIndirizzo(indirizzo)) {
        ++EmailNonInviate;
        return false;
    }
    TDMIXCOM_InviaDocs *invio = DMIXCOM_InviaDocs();
    // Thrown rather than counted: without the module no other recipient could be served either, so
    // GeneraAttivita undoes the run.
    if (!invio)
        throw EXError(QStringLiteral("Modulo di invio email non disponibile"));
    TEmailFaxInfo info;
    invio->CreateEmailFaxInfo(info);
    info.FlTipoInvio = 1;
    info.IdOperatore = UtenteCorrente().Codice;
    info.Kmovimento = kMovimento;
    info.TLis = FLista;
    info.Oggetto = Par.Oggetto;
    info.Corpo = Par.Corpo;
    info.Allegati = PercorsiAllegati(Par.Allegati);
    info.FlFormatoCorpo = 0;
    info.DirectoryFile.clear();
    info.FileEsterno.clear();
    // The external text takes the place of the typed body, but an empty file leaves Par.Corpo in
    // force. DirectoryFile ends with a slash: "C:/doc/let.html" gives "C:/doc/".
    if (!Par.DocEsterno.trimmed().isEmpty() && !TestoCorpo.isEmpty()) {
        const QFileInfo fi(Par.DocEsterno.trimmed());
        info.Corpo = TestoCorpo;
        info.FileEsterno = Par.DocEsterno.trimmed();
        info.DirectoryFile = fi.absolutePath() + QLatin1Char('/');
    }
    bool partita = false;
    // The record must go back to the module on both paths, so an exception is caught only to
    // release it and is then passed on.
    try {
        partita = invio->InviaEmail(info);
    } catch (...) {
        invio->DestroyEmailFaxInfo(info);
        throw;
    }
    invio->DestroyEmailFaxInfo(info);
    if (partita) {
        ++EmailInviate;
        // Noted at once, because a later rollback can undo the movement but not the e-mail; Esegui
        // writes this list into the history when the run fails.
        NominativiInviati << RigaNominativo(FLista);
    } else {
        ++EmailNonInviate;
    }
    return partita;
}

// Gives the next protocol number in one of two ways: one at a time through the module when
// follow-ups are made, otherwise from a block reserved at the first call. In the second way the
// numbers come from memory, and the row of the year is touched again only when the block runs out.
int TInvioMassivo::ProssimoProtocollo(int anno)
{
    TDataSet *progressivi = FModulo->trsProgressivo();
    if (FProtocollo.PerMovimento) {
        // Follow-ups take their numbers from the same row between the movements.
        const int numero = FModulo->GetProtocollo(progressivi, 0, anno);
        // A negative number is the module's sign of failure; throwing makes GeneraAttivita roll
        // back.
        if (numero < 0 || !FModulo->SetProtocollo(progressivi, 0, anno, numero, 0))
            throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
        FProtocollo.Anno = anno;
        return numero;
    }
    if (!FProtocollo.Attivo) {
        // The first number as the module gives it; the row then holds the whole block, which also
        // keeps it locked to the run's transaction on the servers.
        const int primo = FModulo->GetProtocollo(progressivi, 0, anno);
        // The last number of the block: with a first number of 101 and 3 rows it is 101 - 1 + 3 =
        // 103, so 101, 102 and 103 can be given without another write.
        const int cima = primo - 1 + std::max(1, FProtocollo.Blocco);
        if (primo < 0 || !FModulo->SetProtocollo(progressivi, 0, anno, cima, 0))
            throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
        FProtocollo.Attivo = true;
        FProtocollo.Anno = anno;
        FProtocollo.Prossimo = primo;
        FProtocollo.Cima = cima;
    }
    // The block is used up: the row is moved on by another block before a number past the old end
    // is given. After 103 with blocks of 3 the new end is 106.
    if (FProtocollo.Prossimo > FProtocollo.Cima) {
        const int cima = FProtocollo.Cima + std::max(1, FProtocollo.Blocco);
        if (!FModulo->SetProtocollo(progressivi, 0, anno, cima, 0))
            throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
        FProtocollo.Cima = cima;
    }
    return FProtocollo.Prossimo++;
}

// Called when a movement is taken back. If 103 was the last number given, Prossimo goes from 104
// to 103 and the next movement takes it, leaving no gap. An older number is not given back, as
// those after it are in use.
void TInvioMassivo::RestituisciProtocollo(int numero)
{
    if (FProtocollo.PerMovimento) {
        if (!FModulo->SetProtocollo(FModulo->trsProgressivo(), 0, FProtocollo.Anno, numero, 1))
            throw EXError(QStringLiteral("Errore in aggiornamento protocolli movimenti!"));
        return;
    }
    // As the module gives a number back: only the last one taken.
    if (FProtocollo.Attivo && numero == FProtocollo.Prossimo - 1)
        --FProtocollo.Prossimo;
}

// Gives the unused tail of the block back and must run before the commit, so that the correction
// belongs to the same transaction. With numbers taken one at a time Attivo stays false and there
// is nothing to close.
void TInvioMassivo::ChiudiProtocollo()
{
    if (!FProtocollo.Attivo)
        return;
    const int ultimo = FProtocollo.Prossimo - 1;
    // From a block 101 to 103 with only 101 used, Numero goes from 103 to 101. The condition on
    // the old value leaves the row alone if it no longer holds what this run wrote.
    if (ultimo < FProtocollo.Cima)
        FDb->ExecuteDirect(QStringLiteral("UPDATE xcom_Progressivi SET Numero = %1 WHERE TipoNumero = 0 AND Anno = %2 "
                                          "AND Numero = %3")
                               .arg(ultimo)
                               .arg(FProtocollo.Anno)
                               .arg(FProtocollo.Cima));
    FProtocollo = TProtocolloRun{};
}

// Resolves once the columns and fields that ScriviMovimento uses for each row, and sets the values
// that stay the same for the run. It needs FLista and cdsUtenti open and KInvioT already known.
void TInvioMassivo::PreparaScrittura()
{
    const TParametriMassivi &p = Par;
    FScrittura = std::make_unique<TScritturaRun>();
    TScritturaRun &w = *FScrittura;
    w.Mov = std::make_unique<TXScritturaRighe>(FDb, TRSMovimenti->XTableName());
    w.D = std::make_unique<TXScritturaRighe>(FDb, TRSMovimentiD->XTableName());
    w.Mar = std::make_unique<TXScritturaRighe>(FDb, TRSMovimentiMar->XTableName());
    w.Set = std::make_unique<TXScritturaRighe>(FDb, TRSMovimentiSet->XTableName());
    w.All = std::make_unique<TXScritturaRighe>(FDb, TRSMovimentiAll->XTableName());
    TXScritturaRighe &m = *w.Mov;
    const auto col = [](TXScritturaRighe &t, const char *n) { return t.Colonna(QLatin1String(n)); };
    w.KMov = col(m, "KMovimenti");
    w.ColNumero = col(m, "Numero");
    w.ContoTp = col(m, "IdContoTp");
    w.IdConto = col(m, "IdConto");
    w.IdDest = col(m, "IdDestinazione");
    w.IdContatto = col(m, "IdContatto");
    w.Ref = col(m, "Referente");
    w.Ag1 = col(m, "IdAgente1");
    w.Ag2 = col(m, "IdAgente2");
    w.OraIni = col(m, "OraIni");
    w.OraFin = col(m, "OraFin");
    w.OraIns = col(m, "OraIns");
    w.OraChi = col(m, "OraChiusura");
    w.Anno = col(m, "Anno");
    w.DK = col(*w.D, "KMovimenti");
    w.DOp = col(*w.D, "IdOperatore");
    w.DTipo = col(*w.D, "FlTipo");
    w.MarK = col(*w.Mar, "KMovimenti");
    w.SetK = col(*w.Set, "KMovimenti");
    w.AllK = col(*w.All, "KMovimenti");
    w.AllDs = col(*w.All, "DsAllegato");
    w.AllDescr = col(*w.All, "Descrizione");
    // What every movement of the run shares.
    const TDateTime oggi = UtenteCorrente().Data;
    int anno = 0, mese = 0, giorno = 0;
    DecodeDate(oggi, anno, mese, giorno);
    // Data is the working date of the current user, while DataInizio and DataFine take the date
    // chosen for the run; the two may differ.
    m.Imposta(QStringLiteral("Data"), oggi);
    m.Imposta(QStringLiteral("Anno"), anno);
    m.Imposta(QStringLiteral("IdObiettivo"), p.IdObiettivo);
    m.Imposta(QStringLiteral("IdTipologiaAtt"), p.IdTipologiaAtt);
    m.Imposta(QStringLiteral("IdTipoAttivita"), p.IdTipoAttivita);
    m.Imposta(QStringLiteral("DataInizio"), p.Data);
    m.Imposta(QStringLiteral("DataFine"), p.Data);
    // An Oggetto holding "[" is not used as the movement's text, and Descrizione takes its place:
    // "Offerta" is kept, "Offerta [X]" is replaced.
    m.Imposta(QStringLiteral("Descrizione"), p.Oggetto.contains(QLatin1Char('[')) ? p.Descrizione : p.Oggetto);
    m.Imposta(QStringLiteral("Note"), p.Note);
    m.Imposta(QStringLiteral("IdOperatore"), UtenteCorrente().Codice);
    m.Imposta(QStringLiteral("FlStato"), p.FlStato);
    m.Imposta(QStringLiteral("IdTipoEsito"), p.IdTipoEsito);
    m.Imposta(QStringLiteral("FlOrigine"), 1);
    m.Imposta(QStringLiteral("NrChiamate"), 1);
    QString testoChiusura;
    int destChiusura = 0, destSucc = 0;
    // The closing settings of the outcome are the same for every movement, so they are read once.
    // With no outcome, or one not found, the text stays empty and both kinds of recipient stay 0.
    if (!p.IdTipoEsito.isEmpty()) {
        QSqlQuery q = FDb->Esegui(QStringLiteral("SELECT IdTestoChiusura, FlTipoDestChiusura, FlTipoDestAttSucc "
                                                 "FROM xcom_Esiti WHERE IdTipoEsito = ") +
                                  QuotedStrN(p.IdTipoEsito));
        if (q.next()) {
            testoChiusura = q.value(0).toString();
            destChiusura = q.value(1).toInt();
            destSucc = q.value(2).toInt();
        }
    }
    m.Imposta(QStringLiteral("IdTestoChiusura"), testoChiusura);
    m.Imposta(QStringLiteral("FlTipoDestChiusura"), destChiusura);
    m.Imposta(QStringLiteral("FlTipoDestAttSucc"), destSucc);
    m.Imposta(QStringLiteral("IdTipoAttivitaSucc"), p.IdTipoAttivitaSucc);
    // State 1 is a closed movement: it gets the closing date here and its closing hour in
    // ScriviMovimento.
    if (p.FlStato == 1)
        m.Imposta(QStringLiteral("DataChiusura"), oggi);
    m.Imposta(QStringLiteral("KInvioT"), KInvioT);
    // Matches no real hour, so the first movement sets the hour columns.
    w.Ora = -1;
    // The users each movement is assigned to: those ticked, or the current user.
    if (cdsUtenti->Active())
        for (cdsUtenti->First(); !cdsUtenti->Eof(); cdsUtenti->Next())
            if (Intero(cdsUtenti, "Selez") == 1)
                w.Utenti << qMakePair(Intero(cdsUtenti, "idOperatore"), Intero(cdsUtenti, "FlTipo"));
    // Guarantees at least one assigned user, so that each movement gets at least one row in its
    // table of users.
    if (w.Utenti.isEmpty())
        w.Utenti << qMakePair(UtenteCorrente().Codice, 0);
    w.Mar->Imposta(QStringLiteral("IdCollezione"), p.IdCollezione);
    w.Set->Imposta(QStringLiteral("IdSettore"), p.IdSettore);
    w.All->Imposta(QStringLiteral("Data"), oggi);
    TDataSet *l = FLista;
    // The fields are kept, not their values: they are read again at each row as the loop moves.
    // They hold only while FLista stays open, which is why FineScrittura drops them with the rest.
    w.Tp = CampoMassivo(l, "IdContoTp");
    w.Conto = CampoMassivo(l, "IdConto");
    w.Dest = CampoMassivo(l, "IdDestinazione");
    w.Contatto = CampoMassivo(l, "Contatto");
    w.Referente = CampoMassivo(l, "Referente");
    for (const char *campo :
         {"IdContoTp", "IdConto", "IdDestinazione", "Contatto", "RagioneSociale", "Referente", "EMail", "TelFax"})
        w.Righe << CampoMassivo(l, campo);
}

// Writes the movement of the current list row with its users, collection, sector and attachments,
// and returns its key. It needs PreparaScrittura done and the run's transaction open. The agents
// come from the caller, because they may belong to a row other than the recipient's own.
qint64 TInvioMassivo::ScriviMovimento(const QString &agente1, const QString &agente2)
{
    const TParametriMassivi &p = Par;
    TScritturaRun &w = *FScrittura;
    TXScritturaRighe &m = *w.Mov;
    m.Successiva();
    const int numero = ProssimoProtocollo(m.Valore(w.Anno).toInt());
    // The clock is read again each second: its hours and minutes are what the movement keeps.
    if (!w.Orologio.isValid() || w.Orologio.elapsed() >= 1000) {
        w.OraLetta = OraCorrenteCRM();
        w.Orologio.start();
    }
    const double ora = w.OraLetta;
    // The hour columns keep their value from one row to the next, so they are set again only when
    // the hour read has changed.
    if (ora != w.Ora) {
        for (const int c : {w.OraIni, w.OraFin, w.OraIns})
            m.Imposta(c, ora);
        if (p.FlStato == 1)
            m.Imposta(w.OraChi, ora);
        w.Ora = ora;
    }
    m.Imposta(w.ColNumero, numero);
    m.Imposta(w.ContoTp, w.Tp->AsString().trimmed());
    m.Imposta(w.IdConto, w.Conto->AsString().trimmed());
    m.Imposta(w.IdDest, w.Dest->AsInteger());
    m.Imposta(w.IdContatto, w.Contatto->AsInteger());
    m.Imposta(w.Ref, w.Referente->AsString().trimmed());
    m.Imposta(w.Ag1, agente1);
    m.Imposta(w.Ag2, agente2);
    // The key is read and not set here: Successiva has already given it to the new row. The detail
    // rows below need it.
    const qint64 k = m.Valore(w.KMov).toLongLong();
    m.Scrivi();
    // Kept for GeneraAttivita, which passes it to TogliMovimento if the e-mail then fails.
    w.Numero = numero;

    const QVariant chiave = QVariant::fromValue<qint64>(k);
    for (const auto &u : std::as_const(w.Utenti)) {
        w.D->Successiva();
        w.D->Imposta(w.DK, chiave);
        w.D->Imposta(w.DOp, u.first);
        w.D->Imposta(w.DTipo, u.second);
        w.D->Scrivi();
    }
    // With no collection chosen no row is written, and likewise for the sector below; their values
    // were set once in PreparaScrittura and only the key changes.
    if (!p.IdCollezione.trimmed().isEmpty()) {
        w.Mar->Successiva();
        w.Mar->Imposta(w.MarK, chiave);
        w.Mar->Scrivi();
    }
    if (!p.IdSettore.trimmed().isEmpty()) {
        w.Set->Successiva();
        w.Set->Imposta(w.SetK, chiave);
        w.Set->Scrivi();
    }
    // FAllegati is empty when the files went to the archive instead, and then the movement has no
    // attachment rows of its own.
    for (const TAllegatoRun &a : std::as_const(FAllegati)) {
        w.All->Successiva();
        w.All->Imposta(w.AllK, chiave);
        w.All->Imposta(w.AllDs, a.Memorizzato);
        w.All->Imposta(w.AllDescr, a.Origine);
        w.All->Scrivi();
    }
    return k;
}

// Undoes what ScriviMovimento wrote for one recipient while the others stay, which a rollback
// could not do. The detail rows go first, so none is left pointing at a missing movement. It must
// be called before another movement is written, or the number could not be reused from the block.
void TInvioMassivo::TogliMovimento(qint64 k, int numero)
{
    const QString chiave = QString::number(k);
    for (const char *t : {"xcom_MovimentiD", "xcom_MovimentiMar", "xcom_MovimentiSet", "xcom_MovimentiAll"})
        FDb->ExecuteDirect(QStringLiteral("DELETE FROM %1 WHERE KMovimenti = ").arg(QLatin1String(t)) + chiave);
    FDb->ExecuteDirect(QStringLiteral("DELETE FROM xcom_Movimenti WHERE KMovimenti = ") + chiave);
    RestituisciProtocollo(numero);
}

// Ends the writing state on both outcomes, after the commit or on the way to the rollback.
void TInvioMassivo::FineScrittura()
{
    FScrittura.reset();
    FProtocollo = TProtocolloRun{};
    // Errors are swallowed because the outcome is already decided: after the commit, an exception
    // here would reach GeneraAttivita's handler and report as failed a run that was saved.
    try {
        RilasciaContatori(*FDb, TRSMovimenti->NomeTabella());
        RilasciaContatori(*FDb, TRSMovimentiAll->NomeTabella());
    } catch (...) {
    }
}

// Used after a failure. Each table has its own try, so one that cannot be closed does not keep the
// others open.
void TInvioMassivo::ChiudiTabelle()
{
    for (TXClientTable *t : {TRSMovimenti, TRSMovSucc, TRSMovimentiD, TRSMovimentiMar, TRSMovimentiSet, TRSMovimentiAll})
        try {
            // An edit left halfway by the exception is dropped first, so that closing has no
            // pending row to deal with.
            if (t->Active() && (t->State() == dsEdit || t->State() == dsInsert))
                t->Cancel();
            t->Close();
        } catch (...) {
        }
}

// Does all the rows in one transaction: either all the kept movements are saved or none. Kind 2
// writes a movement and sends its e-mail, kind 3 only sends, the others only write. On failure it
// leaves the reason in Errore, empties ListaNominativi and returns false; telling the user is left
// to Esegui.
bool TInvioMassivo::GeneraAttivita()
{
    ListaNominativi.clear();
    if (FDb->InTransaction())
        return false;
    const TParametriMassivi &p = Par;
    const int tipo = p.FlTipoInvio;
    bool barra = false;
    try {
        // What the run reads is read before its transaction begins.
        QHash<QString, TContoMassivo> conti;
        {
            const bool sqlite = FDb->TipoDataBase() == tdbSQLite;
            const QString condizione = CondizioneLista(p.IdLista);
            // The kinds in the list are looked up only for SQLite; on the servers the query reads
            // the view and does not use them.
            const QString sql = SQLContiLista(sqlite, condizione, sqlite ? TipiLista(*FDb, condizione) : TTipiLista());
            if (!sql.isEmpty()) {
                TXLetturaRighe q(*FDb, sql);
                while (q.Prossima()) {
                    TContoMassivo c;
                    // Columns 3 to 6 fill Fl[0] to Fl[3], the order in which ConsensoCanale is
                    // given them below.
                    for (int i = 0; i < 4; ++i)
                        c.Fl[i] = int(q.Intero(3 + i));
                    c.Bloccata = int(q.Intero(7));
                    c.Agente1 = q.Testo(8);
                    c.Agente2 = q.Testo(9);
                    conti.insert(Chiave(q.Testo(0), q.Testo(1), int(q.Intero(2))), c);
                }
            }
        }
        for (TXClientTable *t : {TRSMovimenti, TRSMovSucc, TRSMovimentiD, TRSMovimentiMar, TRSMovimentiSet, TRSMovimentiAll}) {
            t->Close();
            t->Open();
        }
        // Opened only if closed: reopening it would lose the users ticked for this run.
        if (cdsUtenti->Active() == false)
            cdsUtenti->Open();
        FDb->StartTransaction();

        FAllegati.clear();
        const TDateTime oggi = UtenteCorrente().Data;
        int anno = 0, mese = 0, giorno = 0;
        DecodeDate(oggi, anno, mese, giorno);
        // The files are stored once for the run, not once per recipient; the movements then refer
        // to the same stored copies.
        for (const QString &a : PercorsiAllegati(p.Allegati)) {
            TXCOM_Allegati conf;
            conf.NomeFile = a;
            // With archiving kind 1 the file is filed under the run's own key, KInvioT, and
            // FAllegati stays empty. Otherwise its stored name goes to FAllegati, from which each
            // movement gets an attachment row.
            if (XCOM_Parametri().FlTipoArchiviazione == 1) {
                conf.TipoAllegato = 1;
                conf.Classe = QStringLiteral("xcom_massivo");
                conf.Chiave = QString::number(KInvioT);
                conf.Descrizione = p.Oggetto;
                conf.IdCategoria = XCOM_Parametri().IdCategoriaMassivo;
                conf.DataRegistrazione = oggi;
                FModulo->All_AggiungiFile_FS(conf);
            } else {
                conf.TipoAllegato = 1;
                conf.Anno = anno;
                const QString nome = FModulo->All_PreparaFile(conf);
                if (nome.isEmpty())
                    throw EXError(QStringLiteral("Allegato ") + a + QStringLiteral(" non trovato!"));
                FAllegati << TAllegatoRun{nome, QFileInfo(a).fileName()};
            }
        }

        TXClientDataSet *lista = FLista;
        // A follow-up is made only when the movements are born closed and a type for the next
        // activity was chosen.
        const bool successive = p.FlStato == 1 && !p.IdTipoAttivitaSucc.trimmed().isEmpty();
        // Counters and protocol numbers are taken for the whole list at once, the unused ones
        // given back at the end.
        const int righe = lista->RecordCount();
        FProtocollo = TProtocolloRun{};
        FProtocollo.Blocco = std::max(1, righe);
        FProtocollo.PerMovimento = successive;
        // Kind 3 writes no movement, so it needs no keys.
        if (tipo != 3) {
            // A follow-up is a movement too, so it doubles the keys: 50 rows take 50, or 100 with
            // follow-ups. The attachments take one key per file and row, so 50 rows with 2 files
            // take 100.
            RiservaContatori(*FDb, TRSMovimenti->NomeTabella(), righe * (successive ? 2 : 1));
            if (!FAllegati.isEmpty())
                RiservaContatori(*FDb, TRSMovimentiAll->NomeTabella(), righe * int(FAllegati.size()));
        }
        PreparaScrittura();
        Ui().ProgressoInizio(tipo == 2 ? QStringLiteral("Invio in corso..") : QStringLiteral("Generazione attività in corso.."),
                             lista->RecordCount());
        barra = true;
        int passo = 0;
        TField *email = CampoMassivo(lista, "EMail");
        for (lista->First(); !lista->Eof(); lista->Next()) {
            Ui().ProgressoAvanza(++passo);
            // A row without an address is passed over silently: it counts neither as sent nor as
            // failed. A malformed address gets further and is counted as not sent.
            if ((tipo == 2 || tipo == 3) && email->AsString().trimmed().isEmpty())
                continue;
            const QString tp = FScrittura->Tp->AsString().trimmed();
            const QString conto = FScrittura->Conto->AsString().trimmed();
            // A ZZ row, or one without an account code, has no account whose consent could be
            // read; it goes to the branch at the end, where only kind 2 does something with it.
            if (tp != QLatin1String("ZZ") && !conto.isEmpty()) {
                const auto it = conti.constFind(Chiave(tp, conto, FScrittura->Dest->AsInteger()));
                // An account in the list that the query did not return is left out, as its consent
                // is unknown.
                if (it == conti.constEnd())
                    continue;
                // The flags are those of the row's own address: for CL, C10 and address 3 the
                // entry "CL|C10|3" decides, not the main seat's.
                if (!ConsensoCanale(p.FlFiltro, it->Fl[0], it->Fl[1], it->Fl[2], it->Fl[3], it->Bloccata))
                    continue;
                // The name is listed whether or not the e-mail leaves; the counts tell how many
                // failed. No movement exists, hence the -1.
                if (tipo == 3) {
                    AggiungiNominativo();
                    InviaEmailNominativo(-1);
                    continue;
                }
                // The agents of the account's main seat.
                const auto sede = conti.constFind(Chiave(tp, conto, 0));
                // For address 3 of C10 the agents come from "CL|C10|0". If the main seat was not
                // read, the row's own entry is used.
                const TContoMassivo &agenti = sede != conti.constEnd() ? *sede : *it;
                const qint64 k = ScriviMovimento(agenti.Agente1, agenti.Agente2);
                // The movement is written before the sending because the e-mail is given its key.
                if (tipo == 2 && !InviaEmailNominativo(static_cast<int>(k))) {
                    // No movement for one who got no e-mail; the others go on.
                    TogliMovimento(k, FScrittura->Numero);
                    continue;
                }
                AggiungiNominativo();
                if (successive) {
                    // The follow-up is made from the movement as the table holds it.
                    if (!TRSMovimenti->Locate(QStringLiteral("KMovimenti"), QVariant::fromValue<qint64>(k), {}))
                        throw EXError(QStringLiteral("Errore in generazione attivita successiva"));
                    TXCOM_MovAttivitaSucc d;
                    d.DSMold = TRSMovimenti;
                    d.DSMnew = TRSMovSucc;
                    d.DSDold = nullptr;
                    d.DSDnew = TRSMovimentiD;
                    d.IdTipoEsito = p.IdTipoEsito;
                    d.IdTipoAttivitaSucc = p.IdTipoAttivitaSucc;
                    d.IdTipologiaAttSucc = p.IdTipologiaAttSucc;
                    d.flTipoDestinatariNew = 0;
                    d.FlModDataOraSucc = false;
                    // One follow-up that fails undoes the whole run, unlike an e-mail that fails.
                    if (!FModulo->MOV_AttivitaSuccessiva(d))
                        throw EXError(QStringLiteral("Errore in generazione attivita successiva"));
                }
            } else if (tipo == 2) {
                // Sent without a movement and without a consent check, and listed even if the
                // sending fails.
                AggiungiNominativo();
                InviaEmailNominativo(-1);
            }
        }
        // The order matters: the numbers are given back inside the transaction, then it is
        // committed, and only then is the writing state released.
        ChiudiProtocollo();
        FDb->Commit();
        FineScrittura();
        Ui().ProgressoFine();
        barra = false;
        return true;
    } catch (const std::exception &e) {
        // The progress window is closed only if it was opened, since an error may come before the
        // loop starts.
        if (barra)
            Ui().ProgressoFine();
        Errore = TestoEccezione(e);
        FineScrittura();
        ChiudiTabelle();
        // A rollback that fails must not replace the first error, already saved in Errore.
        try {
            if (FDb->InTransaction())
                FDb->Rollback();
        } catch (...) {
        }
        // These names belong to movements that no longer exist; NominativiInviati is left as it is
        // for the history.
        ListaNominativi.clear();
        return false;
    }
}
