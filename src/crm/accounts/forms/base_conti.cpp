/*
 * Holds the checking and filling rules of the supplier and customer registries, which share one
 * engine and differ by a settings record. TXRegoleConto builds a list of rules in its constructor,
 * each tied to a field and to the moments it runs; Imposta, Cambiato and ControlliSalvataggio pick
 * from that list, and a rule refuses by throwing. The change rules write to the same record,
 * within limits that Cambiato sets. Next to the engine are the maps from codes to descriptions and
 * search tables, the SQL conditions for searches, and functions that reopen the account table on a
 * filter.
 */
#include "crm/accounts/forms/base_conti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace {

// Reads a text setting by module, number and key. With no ConfigDitta object the caller's default
// comes back, so reading parameters does not depend on a loaded configuration.
QString Config(const char *modulo, const char *numero, const char *chiave, const QString &predefinito = QString())
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero),
                                                   QLatin1String(chiave), predefinito)
                       : predefinito;
}

// The integer twin of Config: the int default selects the integer form of GetConfigVar, so the
// type of predefinito matters as much as its value.
int ConfigInt(const char *modulo, const char *numero, const char *chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero),
                                                   QLatin1String(chiave), predefinito)
                       : predefinito;
}

} // namespace

// ---------------------------------------------------------------------------- settings

TImpostazioniConto ImpostazioniFornitori()
{
    TImpostazioniConto i;
    i.Tabella = QStringLiteral("Fornitori");
    i.TipoConto = QStringLiteral("FO");
    i.NomeConto = QStringLiteral("fornitore");
    i.ChiaveContatore = ChiaveContatoreTabella(i.Tabella, QStringLiteral("_CP"));
    i.LookupConti = QStringLiteral("lkFornitori");
    // The rules and the description lists cut the first two letters off this name to get the
    // table: lkClienti gives Clienti. A name without the prefix would break their SQL.
    i.LookupRiferimento = QStringLiteral("lkClienti");
    i.MessaggioRiferimento = QStringLiteral("Codice cliente non valido");
    // MastroDa and MastroA bound the master-account types accepted for a supplier, 5 to 8.
    // MastriNazionali picks from them the types (5 and 7) for which the IdMastro change rule fills
    // in the default nation and the accounting currency.
    i.MastroDa = 5;
    i.MastroA = 8;
    i.MastriNazionali = {5, 7};
    i.ConfigMastro = QStringLiteral("IdMastroFor");
    i.TipoListino = 1;
    // Suppliers share tax codes across branches: a second one is no warning.
    i.CercaCodiceFiscaleDoppio = false;
    i.StatoIbanDaNazione = true;
    // Turns on the purchase-side account rules, the bank and agency check at save, and the
    // supplier's variant of the description and search lists.
    i.ContiAcquisto = true;
    i.PagamentoUtente = false;
    i.MessaggioEliminazione = QStringLiteral("funzione non abilitata, utilizzare procedure standard KP7");
    // ControlliSalvataggio runs the save rules in this order, and the first one that throws hides
    // those after it, so the order decides which message the user meets first. A field with a save
    // rule that is not named here goes unchecked at save; FlDestinazioni is such a field for
    // suppliers.
    i.OrdineSalvataggio = {
        QStringLiteral("IdMastro"),        QStringLiteral("RagioneSociale"),  QStringLiteral("Indirizzo"),
        QStringLiteral("Localita"),        QStringLiteral("IdPagamento"),     QStringLiteral("PartitaIVA"),
        QStringLiteral("CodiceFiscale"),   QStringLiteral("IdContoRif"),      QStringLiteral("IdStato"),
        QStringLiteral("IdProvincia"),     QStringLiteral("IdNazione"),       QStringLiteral("IdIso"),
        QStringLiteral("IdContropartita"), QStringLiteral("IdContoCEEDare"),  QStringLiteral("IdContoCEEAvere"),
        QStringLiteral("IdLingua"),        QStringLiteral("IdBanca"),         QStringLiteral("IdAgenzia"),
        QStringLiteral("IdContoPresent"),  QStringLiteral("IdEsclusione"),    QStringLiteral("IdAttivita"),
        QStringLiteral("IdAgente1"),       QStringLiteral("IdAgente2"),       QStringLiteral("IdDivisa"),
        QStringLiteral("IdZona"),          QStringLiteral("IdZonaConsegna"),  QStringLiteral("IdSpedizione1"),
        QStringLiteral("IdSpedizione2"),   QStringLiteral("IdTipoTrasporto"), QStringLiteral("IdPorto"),
        QStringLiteral("IdGruppo"),        QStringLiteral("IdListino"),       QStringLiteral("DataObsoleto"),
        QStringLiteral("GiornoEsclAgosto"), QStringLiteral("GiornoEsclDicembre"),
    };
    i.SuffissoUtente = QStringLiteral("For");
    i.ControllaDestinazione = false;
    i.RischioInsoluti = false;
    i.RicercaSenzaLimite = false;
    return i;
}

TImpostazioniConto ImpostazioniClienti()
{
    // Fields not assigned below keep the defaults TImpostazioniConto declares, among them
    // StatoIbanDaNazione, ContiAcquisto and PagamentoUtente, which the supplier settings write
    // out. A new flag therefore needs a default that suits customers, or a line here.
    TImpostazioniConto i;
    i.Tabella = QStringLiteral("Clienti");
    i.TipoConto = QStringLiteral("CL");
    i.NomeConto = QStringLiteral("cliente");
    i.ChiaveContatore = ChiaveContatoreTabella(i.Tabella, QStringLiteral("_CP"));
    i.LookupConti = QStringLiteral("lkClienti");
    i.LookupRiferimento = QStringLiteral("lkFornitori");
    i.MessaggioRiferimento = QStringLiteral("Codice fornitore non valido");
    i.MastroDa = 1;
    i.MastroA = 4;
    // Same scheme as for suppliers: types 1 to 4 are accepted for a customer, and 1 and 3 bring
    // the default nation.
    i.MastriNazionali = {1, 3};
    i.ConfigMastro = QStringLiteral("IdMastroCli");
    i.TipoListino = 0;
    i.CercaCodiceFiscaleDoppio = true;
    i.MessaggioEliminazione = QStringLiteral("Operazione non abilitata. Utilizzare procedure standard KP7");
    // Unlike the supplier list this one names FlDestinazioni, and it leaves out the counterpart,
    // CEE and presentation accounts, whose rules are built only with ContiAcquisto.
    i.OrdineSalvataggio = {
        QStringLiteral("IdMastro"),       QStringLiteral("RagioneSociale"), QStringLiteral("Indirizzo"),
        QStringLiteral("Localita"),       QStringLiteral("IdPagamento"),    QStringLiteral("PartitaIVA"),
        QStringLiteral("CodiceFiscale"),  QStringLiteral("IdContoRif"),     QStringLiteral("IdStato"),
        QStringLiteral("IdProvincia"),    QStringLiteral("IdNazione"),      QStringLiteral("IdIso"),
        QStringLiteral("IdLingua"),       QStringLiteral("IdBanca"),        QStringLiteral("IdAgenzia"),
        QStringLiteral("IdEsclusione"),   QStringLiteral("IdAttivita"),     QStringLiteral("IdAgente1"),
        QStringLiteral("IdAgente2"),      QStringLiteral("IdDivisa"),       QStringLiteral("IdZona"),
        QStringLiteral("IdZonaConsegna"), QStringLiteral("IdSpedizione1"),  QStringLiteral("IdSpedizione2"),
        QStringLiteral("IdTipoTrasporto"), QStringLiteral("IdPorto"),       QStringLiteral("IdGruppo"),
        QStringLiteral("IdListino"),      QStringLiteral("FlDestinazioni"), QStringLiteral("GiornoEsclAgosto"),
        QStringLiteral("GiornoEsclDicembre"), QStringLiteral("DataObsoleto"),
    };
    return i;
}

// Gathers in one place the user and company values the rules need, so that the rules themselves
// read no configuration. UtenteAgente and AgenteUtente, which NuovoRecord looks at, are not filled
// here.
TParametriConto LeggiParametriConto(const TImpostazioniConto &Impostazioni)
{
    TParametriConto p;
    p.DataLavoro = UtenteCorrente().Data;
    // The temporary from toLatin1 lives until the end of the whole expression, so constData stays
    // valid during the call; keeping that pointer in a variable first would leave it dangling.
    p.IdMastroDefault = Config("BBAS", "02", Impostazioni.ConfigMastro.toLatin1().constData()).trimmed();
    p.IdNazioneDef = Config("BBAS", "03", "IdNazioneDef").trimmed();
    // The accounting currency comes from IdMonetaConto, and the IdDivisa setting serves only when
    // that gives an empty text. The nation's rule falls back on the result for a nation without a
    // currency of its own.
    p.MonetaConto = IdMonetaConto(0);
    if (p.MonetaConto.isEmpty())
        p.MonetaConto = Config("BBAS", "02", "IdDivisa").trimmed();
    p.FlTipoCodificaCC = ConfigInt("BBAS", "01", "FlTipoCodificaCC", 0);
    if (Impostazioni.TipoConto == QLatin1String("CL")) {
        // The keys are field names of the account record, which NuovoRecord writes one by one; the
        // settings behind them may have other names, as NumCopieOrdine is read from NumCopieOrdCli
        // here and from NumCopieOrdFor for suppliers.
        p.NumeroCopie = {{QStringLiteral("NumCopieBolla"), ConfigInt("BBAS", "04", "NumCopieBolla", 0)},
                         {QStringLiteral("NumCopieOrdine"), ConfigInt("BBAS", "04", "NumCopieOrdCli", 0)},
                         {QStringLiteral("NumCopieFattura"), ConfigInt("BBAS", "04", "NumCopieFattura", 0)},
                         {QStringLiteral("NumCopiePacking"), ConfigInt("BBAS", "04", "NumCopiePacking", 0)},
                         {QStringLiteral("NumCopieOfferta"), ConfigInt("BBAS", "04", "NumCopieOffCli", 0)}};
        p.FlRaggFattura = ConfigInt("BBAS", "02", "FlRaggFattura", 0);
    } else {
        // Suppliers get three counts and no FlRaggFattura. NuovoRecord writes just the keys
        // present in the map, so a field left out here is not touched in a new supplier.
        p.NumeroCopie = {{QStringLiteral("NumCopieBolla"), ConfigInt("BBAS", "04", "NumCopieBolla", 0)},
                         {QStringLiteral("NumCopieOrdine"), ConfigInt("BBAS", "04", "NumCopieOrdFor", 0)},
                         {QStringLiteral("NumCopieOfferta"), ConfigInt("BBAS", "04", "NumCopieOffFor", 0)}};
    }
    p.ModuloMBAS = ModuloAttivo(QStringLiteral("MBAS"));
    p.PagamentoUtente = LeggiDefaultUtente(QStringLiteral("IdPagamento"));
    p.MaxRecZoom = ConfigInt("BBAS", "07", "MaxRecZoom", 1000);
    p.MaxRecAnagrafiche = ConfigInt("BBAS", "07", "MaxRecAnagrafiche", 0);
    return p;
}

// ---------------------------------------------------------------------------- the rules

TXRegoleConto::TXRegoleConto(const TImpostazioniConto &Impostazioni, const TParametriConto &Parametri,
                             TDataSet &Record, TXDatabase *Database, IAmbienteConto &Ambiente)
    : FImp(Impostazioni), FPar(Parametri), FRecord(Record), FDatabase(Database), FAmbiente(Ambiente)
{
    Costruisci();
}

// Reads a field as trimmed text. A field the record lacks gives the same empty text as an empty
// one, which lets one set of rules serve both registries, but a misspelt name also passes for an
// empty value.
QString TXRegoleConto::Testo(const QString &Campo)
{
    TField *f = FRecord.FindField(Campo);
    return f ? f->AsString().trimmed() : QString();
}

// A missing field and a null both count as 0, so an unset flag reads as off: a null FlPrivato is
// treated as a non-private account.
int TXRegoleConto::Intero(const QString &Campo)
{
    TField *f = FRecord.FindField(Campo);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

void TXRegoleConto::Scrivi(const QString &Campo, const QVariant &Valore)
{
    TField *f = FRecord.FindField(Campo);
    if (!f)
        return;
    // Equal values are not written again. The second half covers a null Valore that compares equal
    // to a field holding something: that field must still be cleared.
    if (f->AsVariant() == Valore && !(Valore.isNull() && !f->IsNull()))
        return;
    if (Valore.isNull())
        f->Clear();
    else
        f->SetAsVariant(Valore);
}

// Joins the lines into one statement and returns the columns of its first row. An empty list means
// no row or no database, and callers can't tell which: without a database the duplicate check on
// IdConto finds nothing, while the alternative-account check refuses any code.
QVariantList TXRegoleConto::PrimaRiga(const QStringList &Righe)
{
    if (!FDatabase)
        return {};
    QVariantList riga;
    QSqlQuery q = FDatabase->Esegui(Righe.join(QLatin1Char('\n')));
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            riga << q.value(i);
    return riga;
}

// The message travels in the exception. Like AvvisoStop this never returns, and rules rely on that
// when they use a pointer after testing it.
void TXRegoleConto::Errore(const QString &Messaggio) { throw EXError(Messaggio); }

// Shows the message itself and then throws EAbort, so the exception only has to stop the operation
// and carries no text of its own from here.
void TXRegoleConto::AvvisoStop(const QString &Messaggio)
{
    MostraAvviso(Messaggio);
    throw EAbort();
}

// No is passed as the default answer, and anything other than Si throws EAbort. A rule that calls
// this goes on to its next line only after an explicit yes.
void TXRegoleConto::Domanda(const QString &Messaggio)
{
    if (Ui().Domanda(Messaggio, TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) != TRispostaUi::Si)
        throw EAbort();
}

void TXRegoleConto::Lookup(const QString &NomeLookup, const QString &Campo, bool AccettaVuoto,
                           const QString &Messaggio, const QString &CampoLookup)
{
    // A record without the field passes the check. CampoLookup names the key in the lookup when it
    // differs from the record's field: IdAgente2 is searched as IdAgente. The working date goes
    // along to the validation.
    TField *f = FRecord.FindField(Campo);
    if (!f)
        return;
    TDataSet *lk = FAmbiente.Lookup(NomeLookup);
    bool valido;
    if (!lk) {
        // Without the lookup only an empty value can be told valid.
        valido = AccettaVuoto && f->AsString().trimmed().isEmpty();
    } else {
        valido = ValidaCampoLookup(*lk, *f, AccettaVuoto, CampoLookup, FPar.DataLavoro, true);
    }
    if (!valido)
        Errore(Messaggio);
}

// Only Campo, Innesco and Esegui decide what happens when a rule runs; Esito and Messaggio
// describe it. The function raises its own message, so a text changed in one place has to be
// changed in the other too.
void TXRegoleConto::Aggiungi(const QString &Campo, int Innesco, TEsitoRegola Esito, const QString &Messaggio,
                             std::function<void(TXRegoleConto &)> Esegui)
{
    FRegole.push_back({Campo, Innesco, Esito, Messaggio, std::move(Esegui)});
}

void TXRegoleConto::Costruisci()
{
    // Rules marked IS run when a value is set and again at save. The second pass reaches values
    // that defaults or other rules wrote through Scrivi, which does not go through Imposta.
    const int IS = irImposta | irSalvataggio;
    using E = TEsitoRegola;
    // Lambdas that capture imp copy the settings, so each keeps its own, and they reach the record
    // through the r argument instead of capturing this.
    const TImpostazioniConto &imp = FImp;

    // Looks for the typed code in the account's own table, where any row found stops the entry. It
    // is skipped for codes the program sets and for automatic ones, and as it has no save trigger
    // it is not repeated at save.
    Aggiungi(QStringLiteral("IdConto"), irImposta | irSoloUtente, E::AvvisoStop,
             QStringLiteral("Codice conto gia' presente"), [imp](TXRegoleConto &r) {
                 const QString codice = r.Testo(QStringLiteral("IdConto"));
                 if (r.ImpostoCodiceAutomatico || codice.isEmpty())
                     return;
                 if (!r.PrimaRiga({QStringLiteral("SELECT IdConto FROM ") + imp.Tabella,
                                   QStringLiteral("WHERE IdConto = ") + QuotedStrN(codice)})
                          .isEmpty())
                     r.AvvisoStop(QStringLiteral("Codice conto gia' presente"));
             });
    Aggiungi(QStringLiteral("RagioneSociale"), IS, E::Errore, QStringLiteral("E' necessario indicare la ragione sociale."),
             [](TXRegoleConto &r) {
                 if (r.Testo(QStringLiteral("RagioneSociale")).isEmpty())
                     r.Errore(QStringLiteral("E' necessario indicare la ragione sociale."));
             });
    Aggiungi(QStringLiteral("Indirizzo"), IS, E::Domanda, QStringLiteral("Nessun indirizzo inserito. Proseguo ? "),
             [](TXRegoleConto &r) {
                 if (r.Testo(QStringLiteral("Indirizzo")).isEmpty())
                     r.Domanda(QStringLiteral("Nessun indirizzo inserito. Proseguo ? "));
             });
    Aggiungi(QStringLiteral("Localita"), IS, E::Domanda, QStringLiteral("Nessuna località inserita. Proseguo ? "),
             [](TXRegoleConto &r) {
                 if (r.Testo(QStringLiteral("Localita")).isEmpty())
                     r.Domanda(QStringLiteral("Nessuna località inserita. Proseguo ? "));
             });
    // Fills town and province from the postal code. One match in Cap is copied directly and two or
    // more open the search window; no match, an empty code or no database empties both fields.
    Aggiungi(QStringLiteral("IdCap"), irCambio, E::Nessuno, QString(), [](TXRegoleConto &r) {
        // The search works on the postal code edit itself and may set IdCap, so the rule stands
        // aside while it is running.
        if (r.RicercaCapInCorso)
            return;
        const QString cap = r.Testo(QStringLiteral("IdCap"));
        QString localita, provincia;
        QList<QVariantList> righe;
        if (r.FDatabase && !cap.isEmpty()) {
            QSqlQuery q = r.FDatabase->Esegui(QStringLiteral("SELECT Localita, IdProvincia\nFROM Cap\nWHERE IdCap = ") +
                                              QuotedStrN(cap));
            // Two rows are enough to tell a single match from an ambiguous one, so reading stops
            // there however many towns share the code.
            while (righe.size() < 2 && q.next())
                righe << QVariantList{q.value(0), q.value(1)};
        }
        if (righe.size() == 1) {
            localita = righe[0][0].toString();
            provincia = righe[0][1].toString();
        } else if (righe.size() > 1) {
            r.RicercaCapInCorso = true;
            // The guard object lowers the flag on every way out, an exception from the search
            // included. Otherwise this rule would stay switched off as long as the object lives.
            struct Ripristino {
                bool &b;
                ~Ripristino() { b = false; }
            } ripristino{r.RicercaCapInCorso};
            // Kept so that a search closed without a choice puts back the town and province the
            // record had before it.
            const QString primaL = r.Testo(QStringLiteral("Localita")), primaP = r.Testo(QStringLiteral("IdProvincia"));
            if (r.FAmbiente.RicercaCap(cap)) {
                // After a choice the record is taken as already filled by the search. The values
                // are read back from it, so the comparisons below find nothing to change.
                localita = r.Testo(QStringLiteral("Localita"));
                provincia = r.Testo(QStringLiteral("IdProvincia"));
            } else {
                localita = primaL;
                provincia = primaP;
            }
        }
        // Trimmed texts are compared before writing, so a null town and an empty result count as
        // equal and the null is not replaced with an empty string.
        if (r.Testo(QStringLiteral("Localita")) != localita)
            r.Scrivi(QStringLiteral("Localita"), localita);
        if (r.Testo(QStringLiteral("IdProvincia")) != provincia)
            r.Scrivi(QStringLiteral("IdProvincia"), provincia);
    });
    // A nation brings its ISO code, currency and language. When the code is empty or unknown, or
    // there is no lookup, all three are reset so that nothing of the previous nation stays behind.
    Aggiungi(QStringLiteral("IdNazione"), irCambio, E::Nessuno, QString(), [](TXRegoleConto &r) {
        const QString nazione = r.Testo(QStringLiteral("IdNazione"));
        TDataSet *lk = r.FAmbiente.Lookup(QStringLiteral("lkNazioni"));
        if (lk && !nazione.isEmpty()) {
            if (!lk->Active())
                lk->Open();
        }
        if (lk && !nazione.isEmpty() && lk->Locate(QStringLiteral("IdNazione"), nazione, {})) {
            const auto campo = [lk](const char *n) {
                TField *f = lk->FindField(QLatin1String(n));
                return f ? f->AsString().trimmed() : QString();
            };
            const QString iso = campo("IdIso");
            r.Scrivi(QStringLiteral("IdIso"), iso);
            const QString divisa = campo("IdDivisa");
            // A nation without its own currency gets the accounting one: with MonetaConto EUR and
            // an empty IdDivisa in the lookup, EUR is written.
            r.Scrivi(QStringLiteral("IdDivisa"), divisa.isEmpty() ? r.FPar.MonetaConto : divisa);
            TField *lingua = lk->FindField(QStringLiteral("IdLingua"));
            r.Scrivi(QStringLiteral("IdLingua"), lingua && !lingua->IsNull() ? lingua->AsInteger() : 0);
            // Written for the ISO code IT alone; any other nation leaves IdStatoIBAN as it stands.
            if (r.FImp.StatoIbanDaNazione && iso == QLatin1String("IT"))
                r.Scrivi(QStringLiteral("IdStatoIBAN"), QStringLiteral("IT"));
        } else {
            r.Scrivi(QStringLiteral("IdIso"), QString());
            r.Scrivi(QStringLiteral("IdDivisa"), QString());
            r.Scrivi(QStringLiteral("IdLingua"), 0);
        }
    });
    // Same field as the rule above but another trigger: that one fills the dependent fields after
    // a change, this one refuses an empty or wrong code when it is set and at save.
    Aggiungi(QStringLiteral("IdNazione"), IS, E::Errore, QStringLiteral("Codice nazione non valido"),
             [](TXRegoleConto &r) {
                 r.Lookup(QStringLiteral("lkNazioni"), QStringLiteral("IdNazione"), false,
                          QStringLiteral("Codice nazione non valido"));
             });
    Aggiungi(QStringLiteral("IdProvincia"), IS, E::Errore, QStringLiteral("Codice provincia non valido"),
             [](TXRegoleConto &r) {
                 r.Lookup(QStringLiteral("lkProvince"), QStringLiteral("IdProvincia"), true,
                          QStringLiteral("Codice provincia non valido"));
             });
    Aggiungi(QStringLiteral("IdIso"), IS, E::Errore, QStringLiteral("Codice Iso non valido"), [](TXRegoleConto &r) {
        r.Lookup(QStringLiteral("lkCodiciISO"), QStringLiteral("IdIso"), true, QStringLiteral("Codice Iso non valido"));
    });
    // The number counts as taken only under the same ISO code, so equal digits from two countries
    // do not clash, and the IdConto condition leaves out the account's own row. It is only a
    // notice: nothing is thrown and the value stays.
    Aggiungi(QStringLiteral("PartitaIVA"), irCambio, E::Avviso, QStringLiteral("Partita Iva gia' usata per il codice %1"),
             [imp](TXRegoleConto &r) {
                 const QString piva = r.Testo(QStringLiteral("PartitaIVA"));
                 if (piva.isEmpty())
                     return;
                 const QVariantList riga = r.PrimaRiga(
                     {QStringLiteral("SELECT IdConto, RagioneSociale"), QStringLiteral("FROM ") + imp.Tabella + QLatin1Char(' '),
                      QStringLiteral("WHERE IDISO = ") + QuotedStrN(r.Testo(QStringLiteral("IdIso"))) +
                          QStringLiteral(" AND PartitaIva = ") + QuotedStrN(piva) + QStringLiteral(" AND IdConto <> ") +
                          QuotedStrN(r.Testo(QStringLiteral("IdConto")))});
                 // PrimaRiga gives either nothing or both selected columns, so the size tells
                 // whether another account was found.
                 if (riga.size() >= 2)
                     MostraAvviso(QStringLiteral("Partita Iva gia' usata per il codice ") + riga[0].toString().trimmed() +
                                  QLatin1Char(' ') + riga[1].toString().trimmed());
             });
    Aggiungi(QStringLiteral("PartitaIVA"), IS, E::Domanda, QStringLiteral("Partita Iva errata. Proseguo ? "),
             [](TXRegoleConto &r) {
                 const QString piva = r.Testo(QStringLiteral("PartitaIVA"));
                 // A negative result means a wrong number for that country. Private accounts and
                 // empty numbers are not questioned here; a missing number is asked about at the
                 // end of ControlliSalvataggio.
                 if (r.Intero(QStringLiteral("FlPrivato")) == 0 && !piva.isEmpty() &&
                     ControllaPartitaIva(piva, r.Testo(QStringLiteral("IdIso"))) < 0)
                     r.Domanda(QStringLiteral("Partita Iva errata. Proseguo ? "));
             });
    Aggiungi(QStringLiteral("CodiceFiscale"), IS, E::Domanda,
             QStringLiteral("Codice fiscale errato. Proseguo ? "), [imp](TXRegoleConto &r) {
                 const QString cf = r.Testo(QStringLiteral("CodiceFiscale"));
                 if (cf.isEmpty())
                     return;
                 // An Italian tax code is either 16 characters with letters, for a person, or 11
                 // digits in the form of a VAT number, for a company. Conversion to an integer
                 // chooses the check. A private account with an all-digit code gets neither, and a
                 // run of digits too long for 64 bits is treated as the kind with letters.
                 bool numerico = false;
                 cf.toLongLong(&numerico);
                 if (!numerico) {
                     if (!ControllaCodiceFiscale(cf))
                         r.Domanda(QStringLiteral("Codice fiscale errato. Proseguo ? "));
                 } else if (r.Intero(QStringLiteral("FlPrivato")) == 0 &&
                            ControllaPartitaIva(cf, r.Testo(QStringLiteral("IdIso"))) < 0) {
                     r.Domanda(QStringLiteral("Partita Iva errata. Proseguo ? "));
                 }
                 // The duplicate search comes after the format questions, so a yes to a doubtful
                 // code still leads to it. Suppliers stop here because of their setting.
                 if (!imp.CercaCodiceFiscaleDoppio)
                     return;
                 const QVariantList riga =
                     r.PrimaRiga({QStringLiteral("SELECT IdConto, RagioneSociale"), QStringLiteral("FROM ") + imp.Tabella + QLatin1Char(' '),
                                  QStringLiteral("WHERE CodiceFiscale = ") + QuotedStrN(cf) +
                                      QStringLiteral(" AND IdConto <> ") + QuotedStrN(r.Testo(QStringLiteral("IdConto")))});
                 if (riga.size() >= 2)
                     MostraAvviso(QStringLiteral("Codice fiscale gia' usato per il codice ") + riga[0].toString().trimmed() +
                                  QLatin1Char(' ') + riga[1].toString().trimmed());
             });
    Aggiungi(QStringLiteral("IdStato"), irCambio, E::Nessuno, QString(), [](TXRegoleConto &r) {
        // State 10 is the one tied to DataObsoleto: it stamps the working date, and any other
        // state clears it. The floor drops the time of day from the day count, so 45000.75 becomes
        // 45000.
        if (r.Intero(QStringLiteral("IdStato")) == 10)
            r.Scrivi(QStringLiteral("DataObsoleto"), double(std::floor(r.FPar.DataLavoro)));
        else
            r.Scrivi(QStringLiteral("DataObsoleto"), QVariant());
    });
    // Shared by two rules, so that the alternative account is checked when it is set and, through
    // IdStato, also at save: IdContoAlter itself is in neither save list.
    const auto alternativo = [imp](TXRegoleConto &r) {
        const QString alter = r.Testo(QStringLiteral("IdContoAlter"));
        if (alter.isEmpty())
            return;
        if (r.PrimaRiga({QStringLiteral("SELECT IdConto FROM ") + imp.Tabella,
                         QStringLiteral("WHERE IdConto = ") + QuotedStrN(alter)})
                .isEmpty())
            r.Errore(QStringLiteral("Conto alternativo non valido"));
    };
    Aggiungi(QStringLiteral("IdStato"), IS, E::Errore, QStringLiteral("Stato conto non valido"),
             [alternativo](TXRegoleConto &r) {
                 r.Lookup(QStringLiteral("lkStatoConti"), QStringLiteral("IdStato"), true,
                          QStringLiteral("Stato conto non valido"));
                 // State 0 drops the alternative account before the check that follows. In the
                 // opposite order a leftover code could block a save that was about to clear it.
                 if (r.Intero(QStringLiteral("IdStato")) == 0)
                     r.Scrivi(QStringLiteral("IdContoAlter"), QString());
                 alternativo(r);
             });
    Aggiungi(QStringLiteral("IdContoAlter"), irImposta, E::Errore, QStringLiteral("Conto alternativo non valido"),
             alternativo);
    Aggiungi(QStringLiteral("IdContoRif"), IS, E::Errore, imp.MessaggioRiferimento, [imp](TXRegoleConto &r) {
        const QString rif = r.Testo(QStringLiteral("IdContoRif"));
        if (rif.isEmpty())
            return;
        // Cuts the lk prefix to get the table. The reference account sits in the opposite
        // registry: for a customer lkFornitori gives Fornitori.
        const QString tabella = imp.LookupRiferimento.mid(2);
        const QVariantList riga = r.PrimaRiga({QStringLiteral("SELECT IdIso, PartitaIva FROM ") + tabella,
                                               QStringLiteral("WHERE IdConto = ") + QuotedStrN(rif)});
        if (riga.isEmpty())
            r.Errore(imp.MessaggioRiferimento);
        // The linked account must be the same business, so both the ISO code and the VAT number
        // have to match this record. An existing supplier with the same number under another ISO
        // code is still refused.
        if (riga[0].toString().trimmed() != r.Testo(QStringLiteral("IdIso")) ||
            riga[1].toString().trimmed() != r.Testo(QStringLiteral("PartitaIVA")))
            r.Errore(QStringLiteral("Codice non valido"));
    });
    Aggiungi(QStringLiteral("IdMastro"), IS, E::Errore, QStringLiteral("Mastro non esistente"), [imp](TXRegoleConto &r) {
        const QString mastro = r.Testo(QStringLiteral("IdMastro"));
        TDataSet *lk = r.FAmbiente.Lookup(QStringLiteral("lkMastri"));
        // Errore throws, so lk is not null below this point. The rule does its own Locate instead
        // of calling Lookup because it goes on to read FlTipoMastro from the row found.
        if (mastro.isEmpty() || !lk)
            r.Errore(QStringLiteral("Mastro non esistente"));
        if (!lk->Active())
            lk->Open();
        if (!lk->Locate(QStringLiteral("IdMastro"), mastro, {}))
            r.Errore(QStringLiteral("Mastro non esistente"));
        const int tipo = lk->FieldByName(QStringLiteral("FlTipoMastro"))->AsInteger();
        // The code exists but may belong to the other registry: a master account of type 6 is
        // stopped for a customer, whose range is 1 to 4, and accepted for a supplier.
        if (tipo < imp.MastroDa || tipo > imp.MastroA)
            r.AvvisoStop(QStringLiteral("Tipo mastro non valido"));
    });
    // Fills the fields that follow from the master account. An empty or unknown code is passed
    // over quietly here, since refusing it is the part of the rule above.
    Aggiungi(QStringLiteral("IdMastro"), irCambio, E::Nessuno, QString(), [imp](TXRegoleConto &r) {
        const QString mastro = r.Testo(QStringLiteral("IdMastro"));
        TDataSet *lk = r.FAmbiente.Lookup(QStringLiteral("lkMastri"));
        if (mastro.isEmpty() || !lk)
            return;
        if (!lk->Active())
            lk->Open();
        if (!lk->Locate(QStringLiteral("IdMastro"), mastro, {}))
            return;
        r.Scrivi(QStringLiteral("FlTipoConto"), lk->FieldByName(QStringLiteral("FlClasseMastro"))->AsInteger());
        r.Scrivi(QStringLiteral("IdContoCEEDare"), lk->FieldByName(QStringLiteral("IdContoCEEDare"))->AsString());
        r.Scrivi(QStringLiteral("IdContoCEEAvere"), lk->FieldByName(QStringLiteral("IdContoCEEAvere"))->AsString());
        // Types outside this list leave nation, language and currency alone. For customers, 1
        // brings the default nation while 2 does not.
        if (imp.MastriNazionali.contains(lk->FieldByName(QStringLiteral("FlTipoMastro"))->AsInteger())) {
            // Setting the nation runs its own rule first; the accounting currency then wins.
            r.Scrivi(QStringLiteral("IdNazione"), r.FPar.IdNazioneDef);
            // This call gets through because Cambiato makes an exception for IdNazione while
            // another change is running; for any other field it would return at once.
            r.Cambiato(QStringLiteral("IdNazione"));
            if (!r.FPar.MonetaConto.isEmpty())
                r.Scrivi(QStringLiteral("IdDivisa"), r.FPar.MonetaConto);
        }
    });
    Aggiungi(QStringLiteral("IdLingua"), IS, E::Errore, QStringLiteral("Codice lingua non valido"), [](TXRegoleConto &r) {
        r.Lookup(QStringLiteral("lkLingue"), QStringLiteral("IdLingua"), true, QStringLiteral("Codice lingua non valido"));
    });
    Aggiungi(QStringLiteral("IdBanca"), IS, E::Errore, QStringLiteral("Codice banca non valido"), [](TXRegoleConto &r) {
        r.Lookup(QStringLiteral("lkBanche"), QStringLiteral("IdBanca"), true, QStringLiteral("Codice banca non valido"));
    });
    Aggiungi(QStringLiteral("IdAgenzia"), IS, E::Errore, QStringLiteral("Codice agenzia non valido"),
             [](TXRegoleConto &r) {
                 const int banca = r.Intero(QStringLiteral("IdBanca")), agenzia = r.Intero(QStringLiteral("IdAgenzia"));
                 // Bank and agency form one key. Both at 0 means no bank was given and passes,
                 // while bank 3 with agency 0 goes on to the lookup and needs such a row.
                 if (banca == 0 && agenzia == 0)
                     return;
                 TDataSet *lk = r.FAmbiente.Lookup(QStringLiteral("lkAgenzie"));
                 if (!lk)
                     r.Errore(QStringLiteral("Codice agenzia non valido"));
                 if (!lk->Active())
                     lk->Open();
                 // The values must stand in the same order as the names in the key, bank first, or
                 // the wrong pair is searched.
                 if (!lk->Locate(QStringLiteral("IdBanca;IdAgenzia"), QVariantList{banca, agenzia}, {}))
                     r.Errore(QStringLiteral("Codice agenzia non valido"));
             });
    Aggiungi(QStringLiteral("IdPagamento"), IS, E::Errore, QStringLiteral("Codice pagamento non valido"),
             [](TXRegoleConto &r) {
                 // The false refuses an empty code, as with IdNazione and IdDivisa, while the
                 // codes in the table below may stay empty.
                 r.Lookup(QStringLiteral("lkPagamenti"), QStringLiteral("IdPagamento"), false,
                          QStringLiteral("Codice pagamento non valido"));
             });
    Aggiungi(QStringLiteral("IdDivisa"), IS, E::Errore, QStringLiteral("Codice divisa non valido"), [](TXRegoleConto &r) {
        r.Lookup(QStringLiteral("lkDivise"), QStringLiteral("IdDivisa"), false, QStringLiteral("Codice divisa non valido"));
    });
    // One row per optional code: field of the record, lookup, key in that lookup, message. The key
    // has its own column because two fields can share a lookup: IdAgente1 and IdAgente2 both
    // search lkAgenti by IdAgente.
    const struct {
        const char *campo, *lookup, *chiave, *messaggio;
    } facoltativi[] = {
        {"IdEsclusione", "lkPagamentiEscl", "IdEsclusione", "Codice esclusione non valido"},
        {"IdAttivita", "lkAttivita", "IdAttivita", "Codice attivita non valido"},
        {"IdAgente1", "lkAgenti", "IdAgente", "Codice agente 1 non valido"},
        {"IdAgente2", "lkAgenti", "IdAgente", "Codice agente 2 non valido"},
        {"IdZona", "lkZone", "IdZona", "Codice zona non valido"},
        {"IdZonaConsegna", "lkZoneConsegna", "IdZonaConsegna", "Codice zona di consegna non valido"},
        {"IdSpedizione1", "lkSpedizionieri", "IdSpedizione", "Codice spedizioniere 1 non valido"},
        {"IdSpedizione2", "lkSpedizionieri", "IdSpedizione", "Codice spedizioniere 2 non valido"},
        {"IdTipoTrasporto", "lkTipiTrasporto", "IdTipoTrasporto", "Codice tipo trasporto non valido"},
        {"IdPorto", "lkPorti", "IdPorto", "Codice porto non valido"},
        {"IdGruppo", "lkGruppiSoc", "IdGruppo", "Codice gruppo non valido"},
    };
    for (const auto &c : facoltativi) {
        // Turned into QStrings inside the loop so that the lambda can copy them. A reference to c
        // would point into a table that ends with this function, while the rule lives on in
        // FRegole.
        const QString campo = QLatin1String(c.campo), lookup = QLatin1String(c.lookup),
                      chiave = QLatin1String(c.chiave), messaggio = QString::fromUtf8(c.messaggio);
        Aggiungi(campo, IS, E::Errore, messaggio, [=](TXRegoleConto &r) { r.Lookup(lookup, campo, true, messaggio, chiave); });
    }
    // Has irImposta alone: the code is checked when it is set and not again at save. Its key in
    // the lookup has another name, IdContoCC.
    Aggiungi(QStringLiteral("IdContoBonifici"), irImposta, E::Errore,
             QStringLiteral("Codice conto corrente per bonifici non valido"), [](TXRegoleConto &r) {
                 r.Lookup(QStringLiteral("lkContiCC"), QStringLiteral("IdContoBonifici"), true,
                          QStringLiteral("Codice conto corrente per bonifici non valido"), QStringLiteral("IdContoCC"));
             });
    // Without ContiAcquisto these rules are not added to the list, so setting one of these fields
    // on a customer runs nothing.
    if (imp.ContiAcquisto) {
        const struct {
            const char *campo, *lookup, *chiave, *messaggio;
        } conti[] = {
            {"IdContropartita", "lkConti", "IdConto", "Codice contropartita non valido"},
            {"IdContoCEEDare", "lkContiCEE", "IdContoCEE", "Codice conto CEE non valido"},
            {"IdContoCEEAvere", "lkContiCEE", "IdContoCEE", "Codice conto CEE non valido"},
            {"IdContoPresent", "lkContiCC", "IdContoCC", "Codice conto di presentazione non valido"},
        };
        for (const auto &c : conti) {
            const QString campo = QLatin1String(c.campo), lookup = QLatin1String(c.lookup),
                          chiave = QLatin1String(c.chiave), messaggio = QString::fromUtf8(c.messaggio);
            Aggiungi(campo, IS, E::Errore, messaggio,
                     [=](TXRegoleConto &r) { r.Lookup(lookup, campo, true, messaggio, chiave); });
        }
    }
    Aggiungi(QStringLiteral("IdListino"), IS, E::AvvisoStop, QString(), [imp](TXRegoleConto &r) {
        // The check answers with a bool, so a refusal is turned into EAbort here to stop a save as
        // the other rules do. TipoListino is 1 for suppliers and 0 for customers.
        if (!r.FAmbiente.TestCodiceListino(r.Testo(QStringLiteral("IdListino")), imp.TipoListino, true))
            throw EAbort();
    });
    Aggiungi(QStringLiteral("FlDestinazioni"), IS, E::AvvisoStop, QString(), [](TXRegoleConto &r) {
        const int destinazione = r.Intero(QStringLiteral("FlDestinazioni"));
        // 0 means no default destination and skips the check. Through TAmbienteFormConto any
        // number passes when the form was built with ControllaDestinazione false.
        if (destinazione != 0 &&
            !r.FAmbiente.TestDestinazione(r.Testo(QStringLiteral("IdContoTp")), destinazione,
                                          r.Testo(QStringLiteral("IdConto")), r.FPar.DataLavoro))
            throw EAbort();
    });
    Aggiungi(QStringLiteral("GiornoEsclAgosto"), IS, E::Errore, QStringLiteral("Giorno di esclusione per agosto non valido"),
             [](TXRegoleConto &r) {
                 const int g = r.Intero(QStringLiteral("GiornoEsclAgosto"));
                 if (g < 0 || g > 30)
                     r.Errore(QStringLiteral("Giorno di esclusione per agosto non valido"));
             });
    Aggiungi(QStringLiteral("GiornoEsclDicembre"), IS, E::Errore,
             QStringLiteral("Giorno di esclusione per dicembre non valido"), [](TXRegoleConto &r) {
                 const int g = r.Intero(QStringLiteral("GiornoEsclDicembre"));
                 if (g < 0 || g > 31)
                     r.Errore(QStringLiteral("Giorno di esclusione per dicembre non valido"));
             });
    Aggiungi(QStringLiteral("DataObsoleto"), IS, E::Errore, QStringLiteral("Data obsolescenza non corretta"),
             [](TXRegoleConto &r) {
                 TField *f = r.FRecord.FindField(QStringLiteral("DataObsoleto"));
                 // A missing column, a null and a date of 0 or less all count as empty. The date
                 // is required only in state 10, the state whose change rule stamps it; a date
                 // under another state passes.
                 const bool vuota = !f || f->IsNull() || f->AsFloat() <= 0;
                 if (vuota && r.Intero(QStringLiteral("IdStato")) == 10)
                     r.Errore(QStringLiteral("Data obsolescenza non corretta"));
             });
    Aggiungi(QStringLiteral("CCFornitore"), irCambio, E::Nessuno, QString(), [](TXRegoleConto &r) {
        if (r.FPar.FlTipoCodificaCC != 2)
            return;
        TField *f = r.FRecord.FindField(QStringLiteral("CCFornitore"));
        if (!f)
            return;
        const QString cc = f->AsString();
        // Short account numbers are filled with zeros on the left up to 12 characters: 123456
        // becomes 000000123456. Longer ones stay as they are. The write does not set off this rule
        // again, as Cambiato is already running.
        if (cc.size() <= 11)
            r.Scrivi(QStringLiteral("CCFornitore"), cc.rightJustified(12, QLatin1Char('0')));
    });
    Aggiungi(QStringLiteral("FlPrivato"), irCambio, E::Nessuno, QString(), [](TXRegoleConto &r) {
        // Taking the private flag off also clears Sesso, so the record does not keep a value
        // entered while it was marked private.
        if (r.Intero(QStringLiteral("FlPrivato")) == 0)
            r.Scrivi(QStringLiteral("Sesso"), QString());
    });
}

void TXRegoleConto::EseguiRegole(const QString &Campo, int Innesco, bool DallUtente)
{
    // Rules run in the order Costruisci added them, and one that throws ends the walk. A rule must
    // not call Aggiungi, which would change the list while it is being read.
    for (const TRegolaCampo &regola : FRegole) {
        // Innesco is a set of bits, so a rule marked irImposta | irSalvataggio answers to either
        // moment. Field names are compared without regard to case.
        if (regola.Campo.compare(Campo, Qt::CaseInsensitive) != 0 || !(regola.Innesco & Innesco))
            continue;
        // Narrows a rule that already matched: the IdConto check runs for Imposta with DallUtente
        // true and is skipped when the program sets the code.
        if ((regola.Innesco & irSoloUtente) && !DallUtente)
            continue;
        regola.Esegui(*this);
    }
}

// Runs the checks on a value but no change rules, so a caller that also wants the dependent fields
// filled has to call Cambiato.
void TXRegoleConto::Imposta(const QString &Campo, bool DallUtente) { EseguiRegole(Campo, irImposta, DallUtente); }

void TXRegoleConto::Cambiato(const QString &Campo)
{
    // A changed rule writes other fields, whose own changed rules must not run it again.
    if (FCambioInCorso && Campo != QLatin1String("IdNazione"))
        return;
    // The earlier state is kept because the IdMastro rule calls back in for IdNazione: the inner
    // call must leave the flag raised for the rest of the outer rule.
    const bool prima = FCambioInCorso;
    FCambioInCorso = true;
    try {
        EseguiRegole(Campo, irCambio, true);
    } catch (...) {
        // Restored when a rule throws too; otherwise one failed change would block the change
        // rules of every field but IdNazione from then on.
        FCambioInCorso = prima;
        throw;
    }
    FCambioInCorso = prima;
}

void TXRegoleConto::ControlliSalvataggio()
{
    // The single-field rules come first and the checks across fields after them. A refusal leaves
    // by exception, so later fields are not looked at.
    for (const QString &campo : FImp.OrdineSalvataggio)
        EseguiRegole(campo, irSalvataggio, false);
    // The single-field rules let empty numbers pass, so they are asked about here. FlPrivato
    // chooses the question: 0 asks for the VAT number, provided an ISO code is present, and 1 asks
    // for the tax code.
    if (!Testo(QStringLiteral("IdIso")).isEmpty() && Testo(QStringLiteral("PartitaIVA")).isEmpty() &&
        Intero(QStringLiteral("FlPrivato")) == 0)
        Domanda(QStringLiteral("La partita Iva non è stata inserita. Proseguo ? "));
    if (Intero(QStringLiteral("FlPrivato")) == 1 && Testo(QStringLiteral("CodiceFiscale")).isEmpty())
        Domanda(QStringLiteral("Il codice fiscale non è stato inserito. Proseguo ? "));
    // Payments to a bank account need the bank and the agency the transfer goes through.
    if (FImp.ContiAcquisto && !Testo(QStringLiteral("IdStatoIBAN")).isEmpty() &&
        !Testo(QStringLiteral("CCFornitore")).isEmpty() &&
        (Intero(QStringLiteral("IdBanca")) <= 0 || Intero(QStringLiteral("IdAgenzia")) <= 0))
        Errore(QStringLiteral("E' necessario inserire nella linguetta \"Commerciale\" la banca e l'agenzia."));
    // Reached only when nothing above has thrown, so a refused save does not touch the
    // modification date. The floor keeps the day without the time.
    Scrivi(QStringLiteral("DataModifica"), double(std::floor(FPar.DataLavoro)));
}

// Writes the defaults of a new account with Scrivi and not through Imposta, so no check or
// question comes up while the record is still empty; the save rules test these values later.
void TXRegoleConto::NuovoRecord()
{
    for (auto it = FPar.NumeroCopie.cbegin(); it != FPar.NumeroCopie.cend(); ++it)
        Scrivi(it.key(), it.value());
    if (FImp.PagamentoUtente && !FPar.PagamentoUtente.isEmpty())
        Scrivi(QStringLiteral("IdPagamento"), FPar.PagamentoUtente);
    QString mastro = FPar.IdMastroDefault;
    if (mastro.isEmpty()) {
        // With no configured master account one is proposed only when there is no choice to make:
        // if COUNT is 1, MIN is that single code. With none, with two or more, or without a
        // database the field is left for the user to fill.
        const QVariantList riga = PrimaRiga({QStringLiteral("SELECT MIN( IdMastro ), COUNT( IdMastro )"),
                                             QStringLiteral("FROM Mastri"),
                                             QStringLiteral("WHERE FlTipoMastro >= %1 AND FlTipoMastro <= %2")
                                                 .arg(FImp.MastroDa)
                                                 .arg(FImp.MastroA)});
        if (riga.size() == 2 && riga[1].toInt() == 1)
            mastro = riga[0].toString().trimmed();
    }
    if (!mastro.isEmpty()) {
        Scrivi(QStringLiteral("IdMastro"), mastro);
        // Scrivi calls no rule itself. This call fills the account type and the CEE accounts and,
        // for the national types, also nation, language and currency.
        Cambiato(QStringLiteral("IdMastro"));
    }
    if (FImp.TipoConto == QLatin1String("CL"))
        Scrivi(QStringLiteral("FlRaggFattura"), FPar.FlRaggFattura);
    if (FPar.ModuloMBAS) {
        Scrivi(QStringLiteral("FlStLottiOrd"), 1);
        if (FImp.TipoConto == QLatin1String("CL")) {
            Scrivi(QStringLiteral("FlStLottiDdt"), 1);
            Scrivi(QStringLiteral("FlStLottiFat"), 1);
        }
    }
    // For an agent user the first agent of a new customer is preset to the user's own agent code.
    // Suppliers get none.
    if (FPar.UtenteAgente && FImp.TipoConto == QLatin1String("CL"))
        Scrivi(QStringLiteral("IdAgente1"), FPar.AgenteUtente);
}

// ---------------------------------------------------------------------------- coded fields

std::vector<TDescrizioneCodice> DescrizioniCodici(const TImpostazioniConto &Impostazioni)
{
    const QString riferimento = Impostazioni.LookupRiferimento.mid(2);
    // Each entry gives the calculated field, its source fields, the code table, the key there and
    // the column to show; the last true on IdStato makes code 0 a real one. Composite keys are
    // joined with semicolons, and source and key must list their parts in the same order. Two
    // entries may read the same row, as _DsBanca and _ABI do.
    std::vector<TDescrizioneCodice> d = {
        {QStringLiteral("_DsNazione"), QStringLiteral("IdNazione"), QStringLiteral("Nazioni"), QStringLiteral("IdNazione"), QStringLiteral("Descrizione")},
        {QStringLiteral("_DsProvincia"), QStringLiteral("IdProvincia"), QStringLiteral("Province"), QStringLiteral("IdProvincia"), QStringLiteral("Descrizione")},
        {QStringLiteral("_DsIso"), QStringLiteral("IdIso"), QStringLiteral("CodiciISO"), QStringLiteral("IdIso"), QStringLiteral("DsIso")},
        {QStringLiteral("_DsStato"), QStringLiteral("IdStato"), QStringLiteral("StatoConti"), QStringLiteral("IdStato"), QStringLiteral("DsStato"), true},
        {QStringLiteral("_DsContoAlter"), QStringLiteral("IdContoAlter"), Impostazioni.Tabella, QStringLiteral("IdConto"), QStringLiteral("RagioneSociale")},
        {QStringLiteral("_DsMastro"), QStringLiteral("IdMastro"), QStringLiteral("Mastri"), QStringLiteral("IdMastro"), QStringLiteral("DsMastro")},
        {QStringLiteral("_DsContoRif"), QStringLiteral("IdContoRif"), riferimento, QStringLiteral("IdConto"), QStringLiteral("RagioneSociale")},
        {QStringLiteral("_DsGruppo"), QStringLiteral("IdGruppo"), QStringLiteral("GruppiSocieta"), QStringLiteral("IdGruppo"), QStringLiteral("DsGruppo")},
        {QStringLiteral("_DsLingua"), QStringLiteral("IdLingua"), QStringLiteral("Lingue"), QStringLiteral("IdLingua"), QStringLiteral("DsLingua")},
        {QStringLiteral("_DsBanca"), QStringLiteral("IdBanca"), QStringLiteral("Banche"), QStringLiteral("IdBanca"), QStringLiteral("DsBanca")},
        {QStringLiteral("_ABI"), QStringLiteral("IdBanca"), QStringLiteral("Banche"), QStringLiteral("IdBanca"), QStringLiteral("ABI")},
        {QStringLiteral("_DsAgenzia"), QStringLiteral("IdBanca;IdAgenzia"), QStringLiteral("Agenzie"), QStringLiteral("IdBanca;IdAgenzia"), QStringLiteral("DsAgenzia")},
        {QStringLiteral("_CAB"), QStringLiteral("IdBanca;IdAgenzia"), QStringLiteral("Agenzie"), QStringLiteral("IdBanca;IdAgenzia"), QStringLiteral("CAB")},
        {QStringLiteral("_DsPagamento"), QStringLiteral("IdPagamento"), QStringLiteral("Pagamenti"), QStringLiteral("IdPagamento"), QStringLiteral("DsPagamento")},
        {QStringLiteral("_DsEsclusione"), QStringLiteral("IdEsclusione"), QStringLiteral("PagamentiEscl"), QStringLiteral("IdEsclusione"), QStringLiteral("DsEsclusione")},
        {QStringLiteral("_DsAttivita"), QStringLiteral("IdAttivita"), QStringLiteral("Attivita"), QStringLiteral("IdAttivita"), QStringLiteral("DsAttivita")},
        {QStringLiteral("_DsAgente1"), QStringLiteral("IdAgente1"), QStringLiteral("Agenti"), QStringLiteral("IdAgente"), QStringLiteral("DsAgente")},
        {QStringLiteral("_DsAgente2"), QStringLiteral("IdAgente2"), QStringLiteral("Agenti"), QStringLiteral("IdAgente"), QStringLiteral("DsAgente")},
        {QStringLiteral("_DsDivisa"), QStringLiteral("IdDivisa"), QStringLiteral("Divise"), QStringLiteral("IdDivisa"), QStringLiteral("DsDivisa")},
        {QStringLiteral("_DsListino"), QStringLiteral("IdListino"), QStringLiteral("TipiListino"), QStringLiteral("IdListino"), QStringLiteral("DsListino")},
        {QStringLiteral("_DsZona"), QStringLiteral("IdZona"), QStringLiteral("Zone"), QStringLiteral("IdZona"), QStringLiteral("DsZona")},
        {QStringLiteral("_DsZonaConsegna"), QStringLiteral("IdZonaConsegna"), QStringLiteral("ZoneConsegna"), QStringLiteral("IdZonaConsegna"), QStringLiteral("DsZonaConsegna")},
        {QStringLiteral("_DsSpedizione1"), QStringLiteral("IdSpedizione1"), QStringLiteral("Spedizionieri"), QStringLiteral("IdSpedizione"), QStringLiteral("DsSpedizione")},
        {QStringLiteral("_DsSpedizione2"), QStringLiteral("IdSpedizione2"), QStringLiteral("Spedizionieri"), QStringLiteral("IdSpedizione"), QStringLiteral("DsSpedizione")},
        {QStringLiteral("_DsPorto"), QStringLiteral("IdPorto"), QStringLiteral("Porti"), QStringLiteral("IdPorto"), QStringLiteral("DsPorto")},
        {QStringLiteral("_DsTipoTrasporto"), QStringLiteral("IdTipoTrasporto"), QStringLiteral("TipiTrasporto"), QStringLiteral("IdTipoTrasporto"), QStringLiteral("DsTipoTrasporto")},
        {QStringLiteral("_DsDestinazione"), QStringLiteral("IdContoTp;IdConto;FlDestinazioni"), QStringLiteral("Destinazioni"), QStringLiteral("IdContoTp;IdConto;IdDestinazione"), QStringLiteral("RagioneSociale")},
    };
    if (Impostazioni.ContiAcquisto) {
        // A supplier's page shows neither a second agent, nor a delivery zone, nor a default
        // destination: their descriptions would be read for nothing at every row.
        const QStringList nascoste = {QStringLiteral("_DsAgente2"), QStringLiteral("_DsZonaConsegna"),
                                      QStringLiteral("_DsDestinazione")};
        d.erase(std::remove_if(d.begin(), d.end(),
                               [&](const TDescrizioneCodice &c) { return nascoste.contains(c.Descrizione); }),
                d.end());
        d.push_back({QStringLiteral("_DsContoPresent"), QStringLiteral("IdContoPresent"), QStringLiteral("ContiCorrenti"),
                     QStringLiteral("IdContoCC"), QStringLiteral("DsContoCC")});
    }
    // Reads the same Destinazioni table as _DsDestinazione, but with the number held in
    // IdDestinazioneAmm, so a customer can show two destinations side by side.
    if (Impostazioni.TipoConto == QLatin1String("CL"))
        d.push_back({QStringLiteral("_DsDestinazioneAmm"), QStringLiteral("IdContoTp;IdConto;IdDestinazioneAmm"), QStringLiteral("Destinazioni"),
                     QStringLiteral("IdContoTp;IdConto;IdDestinazione"), QStringLiteral("RagioneSociale")});
    return d;
}

QHash<QString, QString> RicercheCodici(const TImpostazioniConto &Impostazioni)
{
    // Maps a field of the record to the table its search opens on. Two entries depend on the
    // settings: IdContoAlter searches the account's own registry and IdContoRif the opposite one.
    QHash<QString, QString> r = {
        {QStringLiteral("IdCap"), QStringLiteral("Cap")},
        {QStringLiteral("IdNazione"), QStringLiteral("Nazioni")},
        {QStringLiteral("IdProvincia"), QStringLiteral("Province")},
        {QStringLiteral("IdProvNascita"), QStringLiteral("Province")},
        {QStringLiteral("IdIso"), QStringLiteral("CodiciISO")},
        {QStringLiteral("IdStato"), QStringLiteral("StatoConti")},
        {QStringLiteral("IdContoAlter"), Impostazioni.Tabella},
        {QStringLiteral("IdMastro"), QStringLiteral("Mastri")},
        {QStringLiteral("IdContoRif"), Impostazioni.LookupRiferimento.mid(2)},
        {QStringLiteral("IdGruppo"), QStringLiteral("GruppiSocieta")},
        {QStringLiteral("IdLingua"), QStringLiteral("Lingue")},
        {QStringLiteral("IdBanca"), QStringLiteral("Banche")},
        {QStringLiteral("IdAgenzia"), QStringLiteral("Agenzie")},
        {QStringLiteral("IdPagamento"), QStringLiteral("Pagamenti")},
        {QStringLiteral("IdEsclusione"), QStringLiteral("PagamentiEscl")},
        {QStringLiteral("IdAttivita"), QStringLiteral("Attivita")},
        {QStringLiteral("IdAgente1"), QStringLiteral("Agenti")},
        {QStringLiteral("IdAgente2"), QStringLiteral("Agenti")},
        {QStringLiteral("IdDivisa"), QStringLiteral("Divise")},
        {QStringLiteral("IdListino"), QStringLiteral("TipiListino")},
        {QStringLiteral("IdZona"), QStringLiteral("Zone")},
        {QStringLiteral("IdZonaConsegna"), QStringLiteral("ZoneConsegna")},
        {QStringLiteral("IdSpedizione1"), QStringLiteral("Spedizionieri")},
        {QStringLiteral("IdSpedizione2"), QStringLiteral("Spedizionieri")},
        {QStringLiteral("IdPorto"), QStringLiteral("Porti")},
        {QStringLiteral("IdTipoTrasporto"), QStringLiteral("TipiTrasporto")},
        {QStringLiteral("FlDestinazioni"), QStringLiteral("Destinazioni")},
        {QStringLiteral("IdDestinazioneAmm"), QStringLiteral("Destinazioni")},
    };
    if (Impostazioni.ContiAcquisto)
        r.insert(QStringLiteral("IdContoPresent"), QStringLiteral("ContiCorrenti"));
    return r;
}

namespace {

// A description made ready once and used at every row, with the source names already split.
// Lettura stays null without a database or a table name, and the description is then empty.
struct TDescrizioneLetta {
    TField *Campo = nullptr;
    QStringList Campi;
    QString Chiavi, Risultato;
    TXlkTable *Lettura = nullptr;
    bool ZeroValido = false;
    bool Mancante = false;  // the code table or its column is not there: never asked again
};

// Tells whether there is a code worth looking up. Null and blank text are empty, and so is a
// number equal to 0 unless zeroValido makes it a code, as for IdStato. Text is tested for blanks
// only, so a string holding 0 counts as a code.
bool CodiceVuoto(const QVariant &v, bool zeroValido)
{
    if (v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    bool numero = false;
    const double n = v.toDouble(&numero);
    return !zeroValido && numero && n == 0;
}

} // namespace

void AggiungiDescrizioniCodici(TDataSet &Tabella, TXDatabase *Database,
                               const std::vector<TDescrizioneCodice> &Descrizioni)
{
    // Shared, so that copies of the handler use one list and a Mancante set at one row is seen at
    // the next. The pointer also lets the lambda change the entries without being mutable.
    auto lette = std::make_shared<std::vector<TDescrizioneLetta>>();
    for (const TDescrizioneCodice &d : Descrizioni) {
        TField *f = CreaCampoPerTipo(ftWideString, &Tabella);
        f->SetFieldName(d.Descrizione);
        f->SetSize(60);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(&Tabella);
        TDescrizioneLetta l;
        l.Campo = f;
        l.Campi = d.Campi.split(QLatin1Char(';'));
        l.Chiavi = d.Chiavi;
        l.Risultato = d.Risultato;
        l.ZeroValido = d.ZeroValido;
        if (Database && !d.Tabella.isEmpty()) {
            l.Lettura = new TXlkTable(&Tabella);
            // The leading underscore gives way to lk, so _DsNazione is read through lkDsNazione.
            // Each description has its own reader, even where two use the same table.
            l.Lettura->setObjectName(QStringLiteral("lk") + d.Descrizione.mid(1));
            l.Lettura->SetDatabaseName(Database->DatabaseName());
            l.Lettura->SetTableName(d.Tabella);
        }
        lette->push_back(l);
    }
    // The capture copies the handler in place before the assignment replaces it. That handler runs
    // first at each row, so fields it calculates are ready as sources for the descriptions.
    // Calling this function again would chain a second set after the first.
    Tabella.OnCalcFields = [base = Tabella.OnCalcFields, lette](TDataSet *ds) {
        if (base)
            base(ds);
        for (TDescrizioneLetta &l : *lette) {
            QVariantList valori;
            for (const QString &c : l.Campi) {
                TField *f = ds->FindField(c);
                valori << (f ? f->AsVariant() : QVariant());
            }
            QString testo;
            // With a composite key the last part decides: bank 3 with agency 0 gives an empty text
            // without any reading. A source field missing from the record gives a null and has the
            // same effect when it is last.
            if (l.Lettura && !l.Mancante && !CodiceVuoto(valori.last(), l.ZeroValido)) {
                try {
                    // A single key is passed as a plain value and a composite one as a list, in
                    // the order of the names in Chiavi.
                    const QVariant r = l.Lettura->Lookup(l.Chiavi, valori.size() == 1 ? valori.first() : QVariant(valori),
                                                         l.Risultato);
                    testo = r.isNull() ? QString() : r.toString().trimmed();
                } catch (const std::exception &) {
                    // Only this entry is switched off. The other descriptions go on, and the row
                    // is shown with an empty text here.
                    l.Mancante = true;
                }
            }
            // Written even when the text is empty, so that a row without a code cannot keep the
            // text calculated for another row.
            l.Campo->SetAsString(testo);
        }
    };
}

QString FiltroRicercaAgenzie(int IdBanca) { return QStringLiteral(" Agenzie.IdBanca = ") + QString::number(IdBanca); }

QString FiltroRicercaMastri(const TImpostazioniConto &Impostazioni)
{
    QStringList tipi;
    // Both ends are included: for suppliers the condition lists 5, 6, 7, 8. The IdMastro rule
    // accepts the same range, so the search offers the types that the rule lets through.
    for (int t = Impostazioni.MastroDa; t <= Impostazioni.MastroA; ++t)
        tipi << QString::number(t);
    return QStringLiteral(" Mastri.FlTipoMastro IN ( ") + tipi.join(QStringLiteral(", ")) + QStringLiteral(" )");
}

QString FiltroRicercaDestinazioni(const TImpostazioniConto &Impostazioni, const QString &IdConto, bool Amministrativa)
{
    // Customers and suppliers have their destinations in one table, told apart by IdContoTp, so
    // the account code alone would not be enough. Amministrativa narrows the search further to
    // rows with FlTipo 2.
    return QStringLiteral("Destinazioni.IdContoTp = ") + QuotedStrN(Impostazioni.TipoConto) +
           QStringLiteral(" AND Destinazioni.IdConto = ") + QuotedStrN(IdConto) +
           (Amministrativa ? QStringLiteral(" AND Destinazioni.FlTipo = 2") : QString());
}

// ---------------------------------------------------------------------------- filters

QString FiltroRicercaConti(const TImpostazioniConto &Impostazioni, const QString &FiltroBase,
                           const QString &TestoRicerca, const QString &OrdineRicerca, int MaxRecZoom)
{
    // With nothing searched the base filter stands alone, without a subquery.
    if (TestoRicerca.trimmed().isEmpty())
        return FiltroBase;
    const QString colonna = Impostazioni.Tabella + QStringLiteral(".IdConto");
    // TestoRicerca is the tail of a SELECT, from its FROM on, and is closed in a subquery on
    // account codes so that the base filter still applies outside it. For customers and a limit of
    // 1000 this gives Clienti.IdConto IN ( SELECT TOP 1000 Clienti.IdConto, then the text. The
    // base filter is joined with AND and gets no brackets here, so one that contains OR must bring
    // its own.
    QString f = (FiltroBase.isEmpty() ? QStringLiteral(" ") : FiltroBase + QStringLiteral(" AND ")) + colonna +
                QStringLiteral(" IN ( SELECT");
    if (MaxRecZoom > 0)
        f += QStringLiteral(" TOP ") + QString::number(MaxRecZoom);
    f += QStringLiteral(" ") + colonna + QLatin1Char(' ') + TestoRicerca;
    // SQL Server refuses a plain ORDER BY in a subquery without TOP, so the order is added only
    // with a limit. There it also decides which accounts fall inside it.
    if (MaxRecZoom > 0 && !OrdineRicerca.trimmed().isEmpty())
        f += QStringLiteral(" ORDER BY ") + OrdineRicerca;
    return f + QStringLiteral(")");
}

namespace {

// The condition is replaced while the table is closed, and Open then reads with the new one. A
// blank condition switches the filter off instead of leaving an empty one active.
void Riapri(TXTable &t, const QString &filtro)
{
    t.Close();
    t.XFiltro().Where = filtro;
    t.XFiltro().Active = !filtro.trimmed().isEmpty();
    t.Open();
}

} // namespace

bool ApplicaFiltroConti(TXTable &Tabella, const QString &Filtro, const QString &FiltroBase, bool SenzaLimite)
{
    // An open table already on this condition is not read again. The test on Active matters
    // because PosizionaConto can leave the table closed with the base filter set, and that one
    // still has to be opened.
    if (Tabella.Active() && Tabella.XFiltro().Where.compare(Filtro, Qt::CaseInsensitive) == 0)
        return false;
    // Set before reopening so that it counts for this reading; it also stays at 0 for later ones.
    if (SenzaLimite)
        Tabella.XFiltro().MaxRecord = 0;
    try {
        Riapri(Tabella, Filtro);
    } catch (const std::exception &) {
        // An agent user must never see every account: back to the base filter, not to none.
        Riapri(Tabella, FiltroBase);
    }
    // True means the table was reopened, on the requested filter or on the base one. A caller that
    // needs to know which can look at XFiltro().Where. If the base filter fails too, its exception
    // reaches the caller.
    return true;
}

QString FiltroPosizionamentoConto(const TImpostazioniConto &Impostazioni, const QString &FiltroBase,
                                  const QString &Codice)
{
    const QString condizione = Impostazioni.Tabella + QStringLiteral(".IdConto = ") + QuotedStrN(Codice);
    // The base filter stays in force next to the code, so an existing account outside it is not
    // found. Without a base filter the condition begins with a space, as in FiltroRicercaConti.
    return (FiltroBase.isEmpty() ? QStringLiteral(" ") : FiltroBase + QStringLiteral(" AND ")) + condizione;
}

bool PosizionaConto(TXTable &Tabella, const TImpostazioniConto &Impostazioni, const QString &FiltroBase,
                    const QString &Codice)
{
    // Reads just the one account instead of looking for it among all the rows.
    Riapri(Tabella, FiltroPosizionamentoConto(Impostazioni, FiltroBase, Codice));
    if (!Tabella.IsEmpty())
        return true;
    // When the code is not found the table is left closed, with the base filter set but nothing
    // read. The caller has to open it before using its rows.
    Tabella.Close();
    Tabella.XFiltro().Where = FiltroBase;
    Tabella.XFiltro().Active = !FiltroBase.trimmed().isEmpty();
    return false;
}

// ---------------------------------------------------------------------------- pages

const std::vector<TPaginaConto> &PagineConto()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. Each page names its datasets in two groups, which DatasetPagine joins into one list.
    static const std::vector<TPaginaConto> pagine = {
        {QStringLiteral("Listini"), {QStringLiteral("lkListini"), QStringLiteral("QContratti")}, {}},
        {QStringLiteral("Saldi"), {}, {QStringLiteral("lkSaldi"), QStringLiteral("lkDatiIva")}},
        {QStringLiteral("Destinazioni"), {QStringLiteral("lkDestinazioni")}, {}},
        {QStringLiteral("Articoli"), {}, {QStringLiteral("qProdotti")}},
        {QStringLiteral("Varianti"), {}, {QStringLiteral("qVarianti")}},
        {QStringLiteral("Contatti"), {QStringLiteral("TRSContatti"), QStringLiteral("qIDMCliFor")}, {}},
    };
    return pagine;
}

QStringList DatasetPagine()
{
    // These two belong to no page in PagineConto, so they are put in by hand ahead of the pages'
    // datasets.
    QStringList tutti = {QStringLiteral("qScontiCM"), QStringLiteral("qScontiSI")};
    for (const TPaginaConto &p : PagineConto())
        tutti << p.Riletti << p.Aperti;
    return tutti;
}

// ---------------------------------------------------------------------------- display

bool DataFineAperta(TDateTime Data) { return Data >= EncodeDate(2100, 12, 31); }

QString DescrizioneTipoCodice(int TipoCodice)
{
    // The position in the array is the code, so the entries must keep their order, and the limit
    // of 5 below must grow with the list. Code 1 gives EAN 13, while -1 or 6 gives an empty text.
    static const char *const testi[] = {"Nessuno", "EAN 13", "EAN 8", "Interleaved 2/5", "UPC A", "Code 39"};
    return TipoCodice >= 0 && TipoCodice <= 5 ? QLatin1String(testi[TipoCodice]) : QString();
}

TValoriContratto ValoriContratto(TDataSet &Riga)
{
    // A missing column and a null both read as 0, so a contract row without some of the discounts
    // still gives a full set of numbers.
    const auto numero = [&Riga](const QString &nome) {
        TField *f = Riga.FindField(nome);
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    const auto testo = [&Riga](const char *nome) {
        TField *f = Riga.FindField(QLatin1String(nome));
        return f ? f->AsString().trimmed() : QString();
    };
    TValoriContratto v;
    // FlQuantita picks one of two families of columns: non-zero reads PrezzoQ, ProvvigioneQ and
    // Sconto1Q to Sconto5Q, while zero, null or a missing flag reads the same names ending in P.
    const QString s = numero(QStringLiteral("FlQuantita")) != 0 ? QStringLiteral("Q") : QStringLiteral("P");
    v.Prezzo = numero(QStringLiteral("Prezzo") + s);
    v.Provvigione = numero(QStringLiteral("Provvigione") + s);
    // The columns are numbered from 1 and the array from 0, so Sconto[0] takes Sconto1Q or
    // Sconto1P.
    for (int i = 0; i < 5; ++i)
        v.Sconto[i] = numero(QStringLiteral("Sconto%1").arg(i + 1) + s);
    v.Codice = testo("IdProdotto");
    // A row refers to an article or to a product category. The article wins when both are present,
    // and code and description come from the same side.
    if (!v.Codice.isEmpty()) {
        v.Descrizione = testo("DsProdotto");
    } else {
        v.Codice = testo("IdCategoriaP");
        v.Descrizione = testo("DsCategoriaP");
    }
    return v;
}
