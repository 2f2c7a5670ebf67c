/*
 * Supplies the settings, code descriptions, searches, field rules and delete checks for
 * provisional customers, mostly by trimming or extending the lead's. Imposta checks one field and
 * Cambiato handles what follows from its change; both send some fields to Base() and leave the
 * rest to TXRegoleLead. ControlliSalvataggio runs Imposta again over the list that the settings
 * also carry. NuovoRecord and DuplicaRecord fill a row and take its code from the caller, so they
 * don't number anything themselves.
 */
#include "crm/accounts/forms/regole_clienti_provv.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/sql_testo.h"

#include <QSet>
#include <cmath>

namespace {

// Case is ignored, so "idmastro" takes the same branch as "IdMastro".
bool Uguale(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The order decides whose complaint comes first, for example the VAT number's before the ledger's.
// IdConto is left out on purpose: see ControlliSalvataggio.
const char *const kOrdineSalvataggio[] = {
    "PartitaIVA", "CodiceFiscale", "IdMastro",  "IdProvincia", "IdNazione",     "IdLingua",      "IdBanca",
    "IdAgenzia",  "IdPagamento",   "IdEsclusione", "IdDivisa", "IdZona",        "IdPorto",       "IdListino",
    "IdEsenzione", "IdAgente1",    "IdAgente2", "IdSpedizione1", "IdSpedizione2", "IdTipoTrasporto", "DataObsoleto"};

// The account base's own rules, messages included, that the lead form does not run.
const char *const kRegoleConto[] = {"IdMastro", "IdAttivita", "IdSpedizione1", "IdSpedizione2", "IdTipoTrasporto",
                                    "IdPorto"};

} // namespace

TImpostazioniConto ImpostazioniClientiProvv()
{
    TImpostazioniConto i;
    i.Tabella = QStringLiteral("ClientiProvv");
    i.TipoConto = QStringLiteral("CP");
    i.NomeConto = QStringLiteral("cliente provvisorio");
    i.ChiaveContatore = ChiaveContatoreTabella(i.Tabella, QStringLiteral("_CP"));
    i.LookupConti = QStringLiteral("LkClientiProvv");
    // NuovoRecord writes the same range, 1 to 4, as literals when it picks the first ledger, so
    // the two must change together.
    i.MastroDa = 1;
    i.MastroA = 4;
    i.MastriNazionali = {1, 3};
    i.TipoListino = 0;
    i.CercaCodiceFiscaleDoppio = false;
    i.MessaggioEliminazione = QStringLiteral("Impossibile eliminare conto utilizzato in offerte clienti");
    for (const char *c : kOrdineSalvataggio)
        i.OrdineSalvataggio << QLatin1String(c);
    return i;
}

std::vector<TDescrizioneCodice> DescrizioniClientiProvv()
{
    std::vector<TDescrizioneCodice> d;
    // The group is recognised by its description field here, but by IdGruppo in the searches and
    // in CampiConRegole; all three have to agree.
    for (const TDescrizioneCodice &c : DescrizioniLead())
        if (c.Descrizione != QLatin1String("_DsGruppo"))
            d.push_back(c);
    return d;
}

QHash<QString, QString> RicercheClientiProvv()
{
    QHash<QString, QString> r = RicercheLead();
    r.remove(QStringLiteral("IdGruppo"));
    const QHash<QString, QString> conto = RicercheCodici(ImpostazioniClientiProvv());
    // The account's search replaces the lead's under the same key. A code the account lacks is
    // skipped, since value() would otherwise store an empty search for it.
    for (const char *c : {"IdMastro", "IdListino", "IdPorto", "IdSpedizione1", "IdSpedizione2", "IdTipoTrasporto"})
        if (conto.contains(QLatin1String(c)))
            r.insert(QLatin1String(c), conto.value(QLatin1String(c)));
    return r;
}

TXRegoleClientiProvv::TXRegoleClientiProvv(const TParametriConto &Parametri, TDataSet &Record, TXDatabase *Database,
                                           IAmbienteConto &Ambiente, bool CalcolaCodice)
    : TXRegoleLead(ImpostazioniClientiProvv(), Parametri, Record, Database, Ambiente), FCalcolaCodice(CalcolaCodice)
{
}

QStringList TXRegoleClientiProvv::CampiConRegole()
{
    QStringList campi = TXRegoleLead::CampiConRegole();
    // Unlike Uguale, removeAll matches case exactly, so these names must be spelled as the lead's
    // list spells them.
    campi.removeAll(QStringLiteral("IdGruppo"));
    campi.removeAll(QStringLiteral("Telefono1"));
    campi.removeAll(QStringLiteral("EMail"));
    for (const char *c : kRegoleConto)
        campi << QLatin1String(c);
    campi << QStringLiteral("IdContoPresent");
    // A field already in the lead's list and added again from kRegoleConto keeps its first place
    // and appears once.
    campi.removeDuplicates();
    return campi;
}

void TXRegoleClientiProvv::Imposta(const QString &Campo)
{
    if (Uguale(Campo, "IdConto")) {
        if (CodicePresente("ClientiProvv"))
            Base().AvvisoStop(QStringLiteral("Codice conto gia' presente sui clienti provvisori"));
        // A numbered code never meets a customer's: the definition gives customers codes of their own.
        if (!FCalcolaCodice && CodicePresente("Clienti"))
            Base().AvvisoStop(QStringLiteral("Codice conto gia' presente sui clienti definitivi"));
        return;
    }
    if (Uguale(Campo, "IdGruppo"))
        return;
    if (Uguale(Campo, "IdContoPresent")) {
        Base().Lookup(QStringLiteral("lkContiCC"), QStringLiteral("IdContoPresent"), true,
                      QStringLiteral("Codice conto di presentazione non valido"), QStringLiteral("IdContoCC"));
        return;
    }
    // Must come before the lead's fallback, which would otherwise receive these fields. The
    // table's spelling is passed on, not the caller's.
    for (const char *c : kRegoleConto)
        if (Uguale(Campo, c)) {
            Base().Imposta(QLatin1String(c), true);
            return;
        }
    TXRegoleLead::Imposta(Campo);
}

void TXRegoleClientiProvv::Cambiato(const QString &Campo, bool)
{
    if (Uguale(Campo, "IdMastro")) {
        Base().Cambiato(QStringLiteral("IdMastro"));
    } else if (Uguale(Campo, "PartitaIVA")) {
        // This branch replaces the lead's follow-up for the VAT number. Each warning is shown
        // separately, so a number found in both tables can give two.
        for (const QString &avviso : AvvisiPartitaIva())
            MostraAvviso(avviso);
    } else if (!Uguale(Campo, "Telefono1") && !Uguale(Campo, "EMail")) {
        TXRegoleLead::Cambiato(Campo, false);
    }
}

QStringList TXRegoleClientiProvv::AvvisiPartitaIva()
{
    // An empty number is every account's that has none.
    if (Testo(QStringLiteral("PartitaIVA")).isEmpty())
        return {};
    return AvvisiPartitaIvaIn({"ClientiProvv", "Clienti"}, QStringLiteral("Partita Iva gia' usata per il codice "));
}

void TXRegoleClientiProvv::ControlliSalvataggio(bool Nuovo, int)
{
    // The code is not checked again (the database's key decides), but an empty one would be stored.
    if (Nuovo && Testo(QStringLiteral("IdConto")).isEmpty())
        Base().Errore(QStringLiteral("Codice cliente provvisorio obbligatorio"));
    // Calls Imposta and not Cambiato, so the values are checked again without this loop starting
    // the follow-ups, such as the ledger's refill of nation and currency.
    for (const char *c : kOrdineSalvataggio)
        Imposta(QLatin1String(c));
}

void TXRegoleClientiProvv::NuovoRecord(const QString &Codice)
{
    // A type already on the row is kept; only an empty one becomes CP.
    if (Testo(QStringLiteral("IdContoTp")).isEmpty())
        Scrivi(QStringLiteral("IdContoTp"), QStringLiteral("CP"));
    // The nation and currency come from the ledger alone, never from the table's defaults.
    for (const char *c : {"IdNazione", "IdIso", "IdDivisa"})
        Scrivi(QLatin1String(c), QString());
    // The ledger must be written after the three fields are cleared and before Cambiato, which
    // works from it; clearing later would wipe what the ledger brought.
    Scrivi(QStringLiteral("IdMastro"), MastroMinimo(1, 4));
    Base().Cambiato(QStringLiteral("IdMastro"));
    if (!Parametri().PagamentoUtente.isEmpty())
        Scrivi(QStringLiteral("IdPagamento"), Parametri().PagamentoUtente);
    // An empty code leaves IdConto as it is, and ControlliSalvataggio then refuses the new row if
    // it is still empty.
    if (!Codice.isEmpty())
        Scrivi(QStringLiteral("IdConto"), Codice);
    if (Parametri().UtenteAgente)
        Scrivi(QStringLiteral("IdAgente1"), Parametri().AgenteUtente);
    // The floor drops the time of day: 45000.75 is stored as 45000.
    Scrivi(QStringLiteral("DataCreazione"), double(std::floor(Parametri().DataLavoro)));
}

// Without numbering the code is blanked even if the caller passes one, so the save is refused
// until the user types another.
void TXRegoleClientiProvv::DuplicaRecord(const QString &Codice)
{
    CancellaDefinizione(QStringLiteral("IdCliente"));
    // The source's code would only meet the key at the save: the user types the new one.
    Scrivi(QStringLiteral("IdConto"), FCalcolaCodice ? Codice : QString());
}

std::vector<TControlloEliminazione> ControlliEliminazioneClientiProvv()
{
    // Each query ends at "= " and needs the account's code appended as a quoted value. The CP
    // condition keeps out rows of another account type with the same code.
    return {{QStringLiteral("SELECT Count( KOfferteCliT ) FROM OfferteCliTeste\nWHERE IdClienteTp = 'CP' AND IdCliente = "),
             QStringLiteral("Impossibile eliminare conto utilizzato in offerte clienti")},
            {QStringLiteral("SELECT Count( KMovimenti ) FROM xcom_movimenti\nWHERE IdContoTp = 'CP' AND IdConto = "),
             QStringLiteral("Impossibile eliminare conto. Esistono movimenti di attività")}};
}
