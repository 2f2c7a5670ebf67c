/*
 * Applies the field rules of a lead, offers the shared steps that other provisional accounts build
 * on, deletes a lead in one transaction and builds the print conditions. Values are read from and
 * written to the record passed in, and an owned TXRegoleConto works on that same record for the
 * common rules and the SQL reads. Set rules refuse by exception, changed rules fill dependent
 * fields and warn, and the save repeats the set rules in a fixed order. A deletion takes two
 * calls: Inizia leaves its transaction open, and the caller has to end it with Concludi or
 * Annulla.
 */
#include "crm/accounts/forms/regole_lead.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/sql_testo.h"

#include <QSet>
#include <cmath>

namespace {

// The fields whose "set" rules are the account base's own, with the same messages.
const char *const kRegoleComuni[] = {"PartitaIVA", "CodiceFiscale", "IdProvincia", "IdNazione",  "IdLingua",
                                     "IdBanca",    "IdAgenzia",     "IdPagamento", "IdEsclusione", "IdDivisa",
                                     "IdZona",     "IdListino",     "IdAgente1",   "IdAgente2",  "DataObsoleto"};

// The order of the checks before a save.
const char *const kOrdineSalvataggioLead[] = {"PartitaIVA", "CodiceFiscale", "IdProvincia", "IdNazione",  "IdLingua",
                                          "IdBanca",    "IdAgenzia",     "IdPagamento", "IdEsclusione", "IdDivisa",
                                          "IdZona",     "IdListino",     "IdEsenzione", "IdAgente1",  "IdAgente2",
                                          "DataObsoleto"};

// The duplicate warning's fields: the record's field, the column of the accounts view, the label.
struct TDoppione {
    const char *Campo, *Colonna, *Etichetta;
};
// The entries live as long as the program, so AvvisoDoppione can keep a pointer to one after its
// loop.
const TDoppione kDoppioni[] = {{"Telefono1", "Telefono1", "Numero di telefono  "},
                               {"EMail", "Email", "Indirizzo email "},
                               {"PartitaIVA", "PartitaIva", "Partita iva "}};

bool UgualeLead(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The row of the lookup with that code, or false.
bool Trova(TDataSet *lk, const QString &Chiave, const QVariant &Valore)
{
    // A missing lookup counts as not found, so it ends in the same refusal as an unknown code.
    // After true the lookup stands on the row found, and callers read its other columns from
    // there.
    if (!lk)
        return false;
    // Opened on first use and left open, so later searches skip this step.
    if (!lk->Active())
        lk->Open();
    return lk->Locate(Chiave, Valore, {});
}

} // namespace

TImpostazioniConto ImpostazioniLead()
{
    TImpostazioniConto i;
    // Lower case as the search filter names the column.
    i.Tabella = QStringLiteral("xcom_lead");
    i.TipoConto = QStringLiteral("LE");
    i.NomeConto = QStringLiteral("lead");
    // The key is built from its own spelling of the table, with a capital L, and not from Tabella;
    // using Tabella here would pass on a different text.
    i.ChiaveContatore = ChiaveContatoreTabella(QStringLiteral("xcom_Lead"), QStringLiteral("_LE"));
    i.LookupConti = QStringLiteral("lkLead");
    // NuovoRecord repeats these two limits in MastroMinimo(1, 4), so a change here has to be made
    // there as well.
    i.MastroDa = 1;
    i.MastroA = 4;
    i.TipoListino = 0;
    i.CercaCodiceFiscaleDoppio = false;
    i.MessaggioEliminazione = QStringLiteral("Impossibile eliminare Lead. Esistono movimenti di attività");
    for (const char *c : kOrdineSalvataggioLead)
        i.OrdineSalvataggio << QLatin1String(c);
    return i;
}

std::vector<TDescrizioneCodice> DescrizioniLead()
{
    static const QSet<QString> comuni = {
        QStringLiteral("_DsStato"),       QStringLiteral("_DsProvincia"),    QStringLiteral("_DsNazione"),
        QStringLiteral("_DsLingua"),      QStringLiteral("_DsBanca"),        QStringLiteral("_DsAgenzia"),
        QStringLiteral("_DsPagamento"),   QStringLiteral("_DsEsclusione"),   QStringLiteral("_DsDivisa"),
        QStringLiteral("_DsZona"),        QStringLiteral("_DsPorto"),        QStringLiteral("_DsListino"),
        QStringLiteral("_DsMastro"),      QStringLiteral("_DsAgente1"),      QStringLiteral("_DsAgente2"),
        QStringLiteral("_DsSpedizione1"), QStringLiteral("_DsSpedizione2"),  QStringLiteral("_DsTipoTrasporto"),
        QStringLiteral("_DsAttivita"),    QStringLiteral("_DsGruppo")};
    std::vector<TDescrizioneCodice> d;
    // The result follows the order of the base's list, since the set has none, and the three
    // entries added by hand come last.
    for (const TDescrizioneCodice &c : DescrizioniCodici(ImpostazioniLead()))
        if (comuni.contains(c.Descrizione))
            d.push_back(c);
    d.push_back({QStringLiteral("_DsCap"), QStringLiteral("IdCap"), QStringLiteral("Cap"), QStringLiteral("IdCap"),
                 QStringLiteral("Localita")});
    d.push_back({QStringLiteral("_DsClienteDef"), QStringLiteral("IdCliente"), QStringLiteral("Clienti"),
                 QStringLiteral("IdConto"), QStringLiteral("RagioneSociale")});
    d.push_back({QStringLiteral("_DsEsenzione"), QStringLiteral("IdEsenzione"), QStringLiteral("AliquoteIVA"),
                 QStringLiteral("IdIva"), QStringLiteral("DsIva")});
    return d;
}

QHash<QString, QString> RicercheLead()
{
    static const char *const campi[] = {"IdNazione", "IdProvincia", "IdStato",     "IdLingua",     "IdBanca",
                                        "IdAgenzia", "IdPagamento", "IdEsclusione", "IdDivisa",     "IdZona",
                                        "IdAgente1", "IdAgente2",   "IdAttivita",   "IdGruppo"};
    // Only the fields named above are taken over, so a descriptor added to the base does not
    // appear by itself. A named field the base does not know gets an empty text.
    const QHash<QString, QString> base = RicercheCodici(ImpostazioniLead());
    QHash<QString, QString> r;
    for (const char *c : campi)
        r.insert(QLatin1String(c), base.value(QLatin1String(c)));
    r.insert(QStringLiteral("IdEsenzione"), QStringLiteral("AliquoteIva"));
    return r;
}

// Plain leads come in here; an account kind built on these rules calls the longer constructor with
// its own settings.
TXRegoleLead::TXRegoleLead(const TParametriConto &Parametri, TDataSet &Record, TXDatabase *Database,
                           IAmbienteConto &Ambiente)
    : TXRegoleLead(ImpostazioniLead(), Parametri, Record, Database, Ambiente)
{
}

// The base receives the same record and environment as this object, so a value written by Scrivi
// is what the base's next rule reads.
TXRegoleLead::TXRegoleLead(const TImpostazioniConto &Impostazioni, const TParametriConto &Parametri, TDataSet &Record,
                           TXDatabase *Database, IAmbienteConto &Ambiente)
    : FPar(Parametri), FRecord(Record), FDatabase(Database), FAmbiente(Ambiente),
      FBase(std::make_unique<TXRegoleConto>(Impostazioni, Parametri, Record, Database, Ambiente))
{
}

// Destroying FBase needs the complete TXRegoleConto type, which is known at this point.
TXRegoleLead::~TXRegoleLead() = default;

QStringList TXRegoleLead::CampiConRegole()
{
    // Telefono1 and EMail have no set rule in Imposta; they are listed because Cambiato looks for
    // duplicates when they change.
    QStringList campi = {QStringLiteral("IdConto"),   QStringLiteral("IdCap"),       QStringLiteral("IdStato"),
                         QStringLiteral("IdAttivita"), QStringLiteral("IdGruppo"),   QStringLiteral("IdEsenzione"),
                         QStringLiteral("Telefono1"), QStringLiteral("EMail")};
    for (const char *c : kRegoleComuni)
        campi << QLatin1String(c);
    // Keeps the first occurrence, so a field that comes to stand in both lists is still returned
    // once.
    campi.removeDuplicates();
    return campi;
}

// The first matching branch ends the method, and a field without a rule passes silently. Refusals
// leave by exception, so a normal return means the value was accepted.
void TXRegoleLead::Imposta(const QString &Campo)
{
    if (UgualeLead(Campo, "IdConto")) {
        const QString codice = Testo(QStringLiteral("IdConto"));
        if (codice.isEmpty())
            return;
        // The view holds several kinds of account, so the search is held to type LE: a customer
        // with the same code is no obstacle.
        if (!FBase
                 ->PrimaRiga({QStringLiteral("SELECT IdConto FROM vXCOM_Anagrafiche"),
                              QStringLiteral("WHERE IdContoTp = 'LE' AND IdConto = ") + QuotedStrN(codice)})
                 .isEmpty())
            FBase->AvvisoStop(QStringLiteral("Codice conto gia' presente in anagrafica lead"));
        return;
    }
    if (UgualeLead(Campo, "IdStato")) {
        FBase->Lookup(QStringLiteral("lkStatoConti"), QStringLiteral("IdStato"), true,
                      QStringLiteral("Stato conto non valido"));
        return;
    }
    if (UgualeLead(Campo, "IdAttivita") || UgualeLead(Campo, "IdGruppo")) {
        const QString codice = Testo(Campo);
        if (codice.isEmpty())
            return;
        // The two fields differ only in lookup and key, and this flag picks both, so they cannot
        // get mixed. An empty code has already been accepted above.
        const bool attivita = UgualeLead(Campo, "IdAttivita");
        const QString chiave = attivita ? QStringLiteral("IdAttivita") : QStringLiteral("IdGruppo");
        if (!Trova(FAmbiente.Lookup(attivita ? QStringLiteral("lkAttivita") : QStringLiteral("lkGruppiSoc")), chiave,
                   codice))
            FBase->Errore(QStringLiteral("Codice non trovato"));
        return;
    }
    if (UgualeLead(Campo, "IdEsenzione")) {
        ControllaEsenzione();
        return;
    }
    for (const char *c : kRegoleComuni)
        if (UgualeLead(Campo, c)) {
            FBase->Imposta(QLatin1String(c), true);
            return;
        }
}

// Two independent steps: first the fields that depend on the changed one are written, for new and
// stored leads alike, then the duplicate warning runs for a lead being inserted.
void TXRegoleLead::Cambiato(const QString &Campo, bool Inserimento)
{
    if (UgualeLead(Campo, "IdCap") || UgualeLead(Campo, "IdStato")) {
        FBase->Cambiato(UgualeLead(Campo, "IdCap") ? QStringLiteral("IdCap") : QStringLiteral("IdStato"));
    } else if (UgualeLead(Campo, "IdNazione")) {
        const QString nazione = Testo(QStringLiteral("IdNazione"));
        TDataSet *lk = FAmbiente.Lookup(QStringLiteral("lkNazioni"));
        if (!nazione.isEmpty() && Trova(lk, QStringLiteral("IdNazione"), nazione)) {
            // A column that is missing or null becomes an empty value, which the writes below turn
            // into an empty text or 0. A nation without a currency thus clears the currency left
            // by the previous nation.
            const auto valore = [lk](const char *n) {
                TField *f = lk->FindField(QLatin1String(n));
                return f && !f->IsNull() ? f->AsVariant() : QVariant();
            };
            Scrivi(QStringLiteral("IdIso"), valore("IdIso").toString().trimmed());
            Scrivi(QStringLiteral("IdDivisa"), valore("IdDivisa").toString().trimmed());
            Scrivi(QStringLiteral("IdLingua"), valore("IdLingua").toInt());
        } else {
            // An empty or unknown nation clears all three fields, so nothing of the earlier nation
            // stays behind.
            Scrivi(QStringLiteral("IdIso"), QString());
            Scrivi(QStringLiteral("IdDivisa"), QString());
            Scrivi(QStringLiteral("IdLingua"), 0);
        }
    }
    // A stored lead skips the search altogether; for a new one the warning informs and does not
    // refuse the value.
    if (Inserimento)
        for (const TDoppione &d : kDoppioni)
            if (UgualeLead(Campo, d.Campo)) {
                const QString avviso = AvvisoDoppione(Campo);
                if (!avviso.isEmpty())
                    MostraAvviso(avviso);
            }
}

QString TXRegoleLead::AvvisoDoppione(const QString &Campo)
{
    const TDoppione *doppione = nullptr;
    for (const TDoppione &d : kDoppioni)
        if (UgualeLead(Campo, d.Campo))
            doppione = &d;
    // A field outside the table leaves the pointer null and the value empty, so the return below
    // comes before the pointer is used again.
    const QString valore = doppione ? Testo(QLatin1String(doppione->Campo)) : QString();
    // An empty value is shared by every account that has none: nothing to warn about.
    if (valore.isEmpty())
        return QString();
    // Only this lead is left out: a customer or provisional customer with the same code as the
    // lead is someone else.
    const QVariantList riga = FBase->PrimaRiga(
        {QStringLiteral("SELECT IdContoTp, IdConto, RagioneSociale"), QStringLiteral("FROM vXCOM_Anagrafiche "),
         QStringLiteral("WHERE ") + QLatin1String(doppione->Colonna) + QStringLiteral(" = ") + QuotedStrN(valore) +
             QStringLiteral(" AND NOT (IdContoTp = 'LE' AND IdConto = ") +
             QuotedStrN(Testo(QStringLiteral("IdConto"))) + QStringLiteral(") AND IdContoTp IN ('LE','CP','CL')")});
    // The statement selects three columns, so a shorter row means no other account shares the
    // value.
    if (riga.size() < 3)
        return QString();
    const QString tipo = riga[0].toString().trimmed().toUpper();
    QString testo = QLatin1String(doppione->Etichetta);
    // The statement admits only LE, CP and CL, so the last branch stands for CL.
    if (tipo == QLatin1String("LE"))
        testo += QStringLiteral(" già presente sul lead ");
    else if (tipo == QLatin1String("CP"))
        testo += QStringLiteral(" già presente sul cliente provvisorio ");
    else
        testo += QStringLiteral(" già presente sul cliente ");
    // The second line of the message names the account found, as in <00012> followed by its
    // business name.
    return testo + QStringLiteral("\r\n <") + riga[1].toString().trimmed() + QStringLiteral("> ") +
           riga[2].toString().trimmed();
}

void TXRegoleLead::ControlliSalvataggio(bool Nuovo, int FlBloccata)
{
    // Imposta accepts an empty code, so its absence is refused here first. The duplicate search is
    // kept to new leads because a stored one would find its own row.
    if (Nuovo) {
        if (Testo(QStringLiteral("IdConto")).isEmpty())
            FBase->Errore(QStringLiteral("Codice lead obbligatorio"));
        Imposta(QStringLiteral("IdConto"));
    }
    // Each refusal throws, so the block below is reached only when all these fields have passed.
    for (const char *c : kOrdineSalvataggioLead)
        Imposta(QLatin1String(c));
    // The state is forced after the checks, which have therefore seen the record as the user left
    // it. A lead already in state 10 is not touched, its date included.
    if (FlBloccata == 1 && FBase->Intero(QStringLiteral("IdStato")) != 10) {
        Scrivi(QStringLiteral("IdStato"), 10);
        // An obsolete lead without its date would refuse every later save.
        TField *data = FRecord.FindField(QStringLiteral("DataObsoleto"));
        // Null, zero and negative all count as no date; a date already present is kept.
        if (data && (data->IsNull() || data->AsFloat() <= 0))
            Scrivi(QStringLiteral("DataObsoleto"), double(std::floor(FPar.DataLavoro)));
    }
}

void TXRegoleLead::NuovoRecord(const QString &Codice)
{
    if (Testo(QStringLiteral("IdContoTp")).isEmpty())
        Scrivi(QStringLiteral("IdContoTp"), QStringLiteral("LE"));
    // The smallest ledger with a type from 1 to 4; when there is none, the empty text is written.
    Scrivi(QStringLiteral("IdMastro"), MastroMinimo(1, 4));
    Scrivi(QStringLiteral("IdNazione"), FPar.IdNazioneDef);
    // Has to run before the currency below, because it writes the nation's own. With a nation on
    // EUR and a MonetaConto of USD the lead ends up with USD; in the reverse order it would end up
    // with EUR.
    Cambiato(QStringLiteral("IdNazione"), false);
    if (!FPar.MonetaConto.isEmpty())
        Scrivi(QStringLiteral("IdDivisa"), FPar.MonetaConto);
    if (!FPar.PagamentoUtente.isEmpty())
        Scrivi(QStringLiteral("IdPagamento"), FPar.PagamentoUtente);
    // Without a code the field is left for the user to fill, and ControlliSalvataggio refuses a
    // new lead while it is still empty.
    if (!Codice.isEmpty())
        Scrivi(QStringLiteral("IdConto"), Codice);
    if (FPar.UtenteAgente)
        Scrivi(QStringLiteral("IdAgente1"), FPar.AgenteUtente);
    Scrivi(QStringLiteral("DataCreazione"), double(std::floor(FPar.DataLavoro)));
}

void TXRegoleLead::DuplicaRecord(const QString &Codice)
{
    CancellaDefinizione(QStringLiteral("IdCliente"));
    // Written even when empty, so the copy does not keep the code of the lead it came from.
    Scrivi(QStringLiteral("IdConto"), Codice);
}

// ---------------------------------------------------------------------------- shared by the twins

bool TXRegoleLead::CodicePresente(const char *Tabella)
{
    // An empty code counts as not present and costs no query. The match is on the code alone,
    // without the account type, so the table passed should hold a single kind of account.
    const QString codice = Testo(QStringLiteral("IdConto"));
    return !codice.isEmpty() && !FBase
                                     ->PrimaRiga({QStringLiteral("SELECT IdConto FROM ") + QLatin1String(Tabella),
                                                  QStringLiteral("WHERE IdConto = ") + QuotedStrN(codice)})
                                     .isEmpty();
}

QString TXRegoleLead::MastroMinimo(int Da, int A)
{
    // Both limits are included. An aggregate returns a row even when no ledger matches, with a
    // null minimum, so callers get an empty text in that case as well as when no row comes back.
    const QVariantList mastro = FBase->PrimaRiga(
        {QStringLiteral("SELECT MIN( IdMastro ), COUNT( IdMastro )"), QStringLiteral("FROM Mastri"),
         QStringLiteral("WHERE FlTipoMastro >= %1 AND FlTipoMastro <= %2").arg(Da).arg(A)});
    return mastro.isEmpty() ? QString() : mastro[0].toString().trimmed();
}

void TXRegoleLead::ControllaEsenzione()
{
    const QString codice = Testo(QStringLiteral("IdEsenzione"));
    if (codice.isEmpty())
        return;
    TDataSet *lk = FAmbiente.Lookup(QStringLiteral("lkAliquoteIva"));
    // The lines below rely on Errore not returning: Trova is false for a missing lookup too, and
    // lk is read next.
    if (!Trova(lk, QStringLiteral("IdIva"), codice))
        FBase->Errore(QStringLiteral("Codice esenzione IVA non esistente"));
    TField *aliquota = lk->FindField(QStringLiteral("Aliquota"));
    const double valore = aliquota && !aliquota->IsNull() ? aliquota->AsFloat() : 0.0;
    // Compared in hundredths so that a trace of floating-point error does not count as a rate:
    // 0.004 rounds to 0 and stays silent, 0.01 gives 1 and shows the message. A null rate counts
    // as 0. The code is kept either way.
    if (std::round(valore * 100.0) != 0.0)
        MostraInformazione(QStringLiteral("Attenzione, il codice Iva inserito non corrisponde ad un titolo di esenzione"));
}

// Makes a copied record start afresh: the link to the definitive account, the definition date and
// the creation date are all reset. The link field is a parameter because leads use IdCliente and
// provisional suppliers IdFornitore.
void TXRegoleLead::CancellaDefinizione(const QString &CampoDefinito)
{
    Scrivi(CampoDefinito, QString());
    Scrivi(QStringLiteral("DataDefStato"), QVariant());
    Scrivi(QStringLiteral("DataCreazione"), double(std::floor(FPar.DataLavoro)));
}

QStringList TXRegoleLead::AvvisiPartitaIvaIn(std::initializer_list<const char *> Tabelle, const QString &Messaggio)
{
    // The number counts as the same only together with the same IdIso. One condition serves all
    // the tables, so each of them needs the IDISO, PartitaIva and IdConto columns.
    const QString condizione = QStringLiteral("WHERE IDISO = ") + QuotedStrN(Testo(QStringLiteral("IdIso"))) +
                               QStringLiteral(" AND PartitaIva = ") + QuotedStrN(Testo(QStringLiteral("PartitaIVA"))) +
                               QStringLiteral(" AND IdConto <> ") + QuotedStrN(Testo(QStringLiteral("IdConto"))) +
                               QStringLiteral(" ORDER BY IdConto");
    QStringList avvisi;
    for (const char *tabella : Tabelle) {
        // One row is read from each table, and the ordering makes it the lowest code. Three
        // suppliers with the same number therefore give one warning, and the warnings follow the
        // order of the tables.
        const QVariantList riga =
            FBase->PrimaRiga({QStringLiteral("SELECT IdConto, RagioneSociale"),
                              QStringLiteral("FROM ") + QLatin1String(tabella) + QLatin1Char(' '), condizione});
        if (riga.size() >= 2)
            avvisi << Messaggio + riga[0].toString().trimmed() + QLatin1Char(' ') + riga[1].toString().trimmed();
    }
    return avvisi;
}

// ---------------------------------------------------------------------------- delete

TXEliminazioneLead::TXEliminazioneLead(TXDatabase *Database)
    : TXEliminazioneLead(Database, QStringLiteral("LE"),
                         {{QStringLiteral("SELECT Count( KMovimenti ) FROM xcom_movimenti\nWHERE IdContoTp = 'LE' AND IdConto = "),
                           QStringLiteral("Impossibile eliminare Lead. Esistono movimenti di attività")}})
{
}

// Type and checks are parameters so that another account kind can use the same deletion. Each
// count statement has to end where a quoted code can be appended.
TXEliminazioneLead::TXEliminazioneLead(TXDatabase *Database, const QString &TipoConto,
                                       std::vector<TControlloEliminazione> Controlli)
    : FDatabase(Database), FTipoConto(TipoConto), FControlli(std::move(Controlli))
{
}

// On a normal return the transaction is still open, with the contacts deleted and the work of
// EliminaScheda done. When it throws after the start, everything has already been rolled back and
// the caller has nothing to close.
void TXEliminazioneLead::Inizia(const QString &Codice, const std::function<void()> &EliminaScheda)
{
    if (!FDatabase)
        throw EXError(QStringLiteral("Database della ditta non disponibile"));
    // A deletion left open by an earlier call is rolled back first, so the flag stands for one
    // transaction at a time.
    if (FInCorso)
        Annulla();
    const QString codice = QuotedStrN(Codice.trimmed());
    const QString condizione =
        QStringLiteral("WHERE IdContoTp = ") + QuotedStrN(FTipoConto) + QStringLiteral(" AND IdConto = ") + codice;
    FDatabase->StartTransaction();
    // Raised only once the transaction has started: a failed start leaves nothing for Annulla to
    // undo.
    FInCorso = true;
    try {
        // All the counts come before the first DELETE, and the first one above zero refuses with
        // its own message.
        for (const TControlloEliminazione &c : FControlli)
            if (FDatabase->ValoreSQL(c.Conteggio + codice).toInt() > 0)
                throw EXError(c.Messaggio);
        try {
            FDatabase->ExecuteDirect(QStringLiteral("DELETE FROM Contatti\n") + condizione);
        } catch (const std::exception &) {
            // Replaces the database's text with one for the user. It is thrown inside the outer
            // try, so the rollback below still happens.
            throw EXError(QStringLiteral("Errore in cancellazione contatti"));
        }
        // The account's own row comes after its contacts. A failure here reaches the outer catch,
        // which restores the contacts too.
        if (EliminaScheda)
            EliminaScheda();
    } catch (...) {
        Annulla();
        throw;
    }
}

void TXEliminazioneLead::Concludi()
{
    if (!FInCorso)
        return;
    // Lowered before the commit, so a later Annulla does nothing whether the commit succeeds or
    // fails.
    FInCorso = false;
    try {
        FDatabase->Commit();
    } catch (...) {
        // A failed commit may already have ended the transaction, so its state is asked before
        // rolling back.
        if (FDatabase->InTransaction())
            FDatabase->Rollback();
        throw;
    }
}

void TXEliminazioneLead::Annulla()
{
    // With nothing open this does nothing, so it can be called after Concludi or twice in a row.
    if (!FInCorso)
        return;
    FInCorso = false;
    if (FDatabase && FDatabase->InTransaction())
        FDatabase->Rollback();
}

// ---------------------------------------------------------------------------- print

QString CondizioneStampaProspetto(const QString &Alias, const QString &FiltroAgenti, const QString &Da, const QString &A)
{
    // With alias L and limits 100 and 200 the result asks for L.IdConto from the first to the
    // second, both included; without an alias the column stands bare.
    const QString colonna = (Alias.isEmpty() ? QString() : Alias + QLatin1Char('.')) + QStringLiteral("IdConto");
    QStringList parti;
    // The parentheses keep an OR inside the agents filter from taking in the limits joined after
    // it.
    if (!FiltroAgenti.trimmed().isEmpty())
        parti << QStringLiteral("(") + FiltroAgenti.trimmed() + QStringLiteral(")");
    if (!Da.trimmed().isEmpty())
        parti << colonna + QStringLiteral(" >= ") + QuotedStrN(Da.trimmed());
    if (!A.trimmed().isEmpty())
        parti << colonna + QStringLiteral(" <= ") + QuotedStrN(A.trimmed());
    // Each part is optional. With none of them the text is empty, meaning no restriction, so it
    // cannot follow a WHERE as it stands.
    return parti.join(QStringLiteral(" AND "));
}

QString OrdineStampaLead(int Ordine)
{
    // Any value other than 1 falls back on the code. The print statement has to use L as the alias
    // of the lead table.
    return Ordine == 1 ? QStringLiteral("L.RagioneSociale") : QStringLiteral("L.IdConto");
}
