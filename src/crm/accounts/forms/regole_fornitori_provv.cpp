/*
 * Fits the lead rules and the account base to provisional suppliers, stored under type FP. One
 * settings function feeds the descriptions, the searches and the constructor, so table, ledger
 * range and save order have a single source. Imposta handles the code, the exemption and the
 * presentation account here and hands the other known fields to the account base; the save runs
 * that same method over the fixed order. A proposed code is first written to the record and then
 * checked, because the check reads it from there.
 */
#include "crm/accounts/forms/regole_fornitori_provv.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/contatori_conti.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/sql_testo.h"

#include <QSet>
#include <cmath>

namespace {

// The order of the checks before a save; the business line and the presentation bank account are
// checked only when the user changes them.
const char *const kOrdineSalvataggioProvv[] = {
    "PartitaIVA",   "CodiceFiscale", "IdMastro",     "IdProvincia",   "IdNazione",     "IdLingua",
    "IdBanca",      "IdAgenzia",     "IdPagamento",  "IdEsclusione",  "IdDivisa",      "IdZona",
    "IdPorto",      "IdListino",     "IdEsenzione",  "IdSpedizione1", "IdSpedizione2", "IdTipoTrasporto"};

bool UgualeProvv(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

} // namespace

TImpostazioniConto ImpostazioniFornitoriProvv()
{
    TImpostazioniConto i;
    i.Tabella = QStringLiteral("FornitoriProvv");
    i.TipoConto = QStringLiteral("FP");
    i.NomeConto = QStringLiteral("fornitore provvisorio");
    // Reads Tabella, which therefore has to be set before this line.
    i.ChiaveContatore = ChiaveContatoreTabella(i.Tabella, QStringLiteral("_CP"));
    i.LookupConti = QStringLiteral("LkFornitoriProvv");
    // NuovoRecord repeats this range as plain numbers in MastroMinimo(5, 8), so the two have to
    // change together.
    i.MastroDa = 5;
    i.MastroA = 8;
    i.MastriNazionali = {5, 7};
    i.TipoListino = 1;
    i.CercaCodiceFiscaleDoppio = false;
    i.PagamentoUtente = false;
    i.MessaggioEliminazione = QStringLiteral("Impossibile eliminare conto. Esistono movimenti di attività");
    // OrdineSalvataggio and CampiConRegole read the order back from the settings, so the array
    // above is the one place to edit.
    for (const char *c : kOrdineSalvataggioProvv)
        i.OrdineSalvataggio << QLatin1String(c);
    return i;
}

std::vector<TDescrizioneCodice> DescrizioniFornitoriProvv()
{
    // A filter on the account base's descriptions, not a list of its own: table and columns come
    // from the base, and a name the base does not offer yields no entry.
    static const QSet<QString> comuni = {
        QStringLiteral("_DsProvincia"),   QStringLiteral("_DsNazione"),     QStringLiteral("_DsMastro"),
        QStringLiteral("_DsLingua"),      QStringLiteral("_DsBanca"),       QStringLiteral("_DsAgenzia"),
        QStringLiteral("_DsPagamento"),   QStringLiteral("_DsEsclusione"),  QStringLiteral("_DsDivisa"),
        QStringLiteral("_DsListino"),     QStringLiteral("_DsZona"),        QStringLiteral("_DsPorto"),
        QStringLiteral("_DsSpedizione1"), QStringLiteral("_DsSpedizione2"), QStringLiteral("_DsTipoTrasporto"),
        QStringLiteral("_DsAttivita")};
    std::vector<TDescrizioneCodice> d;
    for (const TDescrizioneCodice &c : DescrizioniCodici(ImpostazioniFornitoriProvv()))
        if (comuni.contains(c.Descrizione))
            d.push_back(c);
    // The parts are, in order, the description field, the record's coded field, the table looked
    // up, its key and the column shown.
    d.push_back({QStringLiteral("_DsFornitoreDef"), QStringLiteral("IdFornitore"), QStringLiteral("Fornitori"),
                 QStringLiteral("IdConto"), QStringLiteral("RagioneSociale")});
    d.push_back({QStringLiteral("_DsEsenzione"), QStringLiteral("IdEsenzione"), QStringLiteral("AliquoteIVA"),
                 QStringLiteral("IdIva"), QStringLiteral("DsIva")});
    d.push_back({QStringLiteral("_DsContoPresent"), QStringLiteral("IdContoPresent"), QStringLiteral("ContiCorrenti"),
                 QStringLiteral("IdContoCC"), QStringLiteral("DsContoCC")});
    return d;
}

QHash<QString, QString> RicercheFornitoriProvv()
{
    static const char *const campi[] = {"IdNazione",     "IdProvincia",   "IdMastro",       "IdLingua",
                                        "IdBanca",       "IdAgenzia",     "IdPagamento",    "IdEsclusione",
                                        "IdDivisa",      "IdZona",        "IdPorto",        "IdListino",
                                        "IdSpedizione1", "IdSpedizione2", "IdTipoTrasporto", "IdAttivita"};
    const QHash<QString, QString> base = RicercheCodici(ImpostazioniFornitoriProvv());
    QHash<QString, QString> r;
    // A field the base has no descriptor for is still inserted, with an empty text, because
    // QHash::value returns a default for a missing key.
    for (const char *c : campi)
        r.insert(QLatin1String(c), base.value(QLatin1String(c)));
    r.insert(QStringLiteral("IdEsenzione"), QStringLiteral("AliquoteIva"));
    r.insert(QStringLiteral("IdContoPresent"), QStringLiteral("ContiCorrenti"));
    return r;
}

// The settings are passed explicitly because the lead constructor without them would set up the
// lead's own table and type.
TXRegoleFornitoriProvv::TXRegoleFornitoriProvv(const TParametriConto &Parametri, TDataSet &Record,
                                               TXDatabase *Database, IAmbienteConto &Ambiente, bool CalcolaCodice)
    : TXRegoleLead(ImpostazioniFornitoriProvv(), Parametri, Record, Database, Ambiente), FCalcolaCodice(CalcolaCodice)
{
}

QStringList TXRegoleFornitoriProvv::OrdineSalvataggio() { return ImpostazioniFornitoriProvv().OrdineSalvataggio; }

QStringList TXRegoleFornitoriProvv::CampiConRegole()
{
    // To the fields of the save order this adds those checked only when they change. Imposta falls
    // back on this list to recognise a field, so a name that is neither here nor in its own
    // branches is ignored.
    QStringList campi = OrdineSalvataggio();
    campi << QStringLiteral("IdConto") << QStringLiteral("IdCap") << QStringLiteral("IdAttivita")
          << QStringLiteral("IdContoPresent");
    return campi;
}

void TXRegoleFornitoriProvv::ControllaCodice()
{
    // The search does not leave out the record's own row, so it suits a code that is not stored
    // yet. AvvisoStop ends the method, hence at most one of the two warnings appears.
    if (CodicePresente("FornitoriProvv"))
        FBase->AvvisoStop(QStringLiteral("Codice conto già presente su fornitori provvisori"));
    // Numbered codes live in their own range: only a typed code may collide with a supplier's.
    if (!FCalcolaCodice && CodicePresente("Fornitori"))
        FBase->AvvisoStop(QStringLiteral("Codice conto già presente su fornitori definitivi"));
}

void TXRegoleFornitoriProvv::Imposta(const QString &Campo)
{
    if (UgualeProvv(Campo, "IdConto")) {
        ControllaCodice();
        return;
    }
    if (UgualeProvv(Campo, "IdEsenzione")) {
        ControllaEsenzione();
        return;
    }
    if (UgualeProvv(Campo, "IdContoPresent")) {
        // The record calls the field IdContoPresent while the lookup's key is IdContoCC, so the
        // key is named separately at the end.
        FBase->Lookup(QStringLiteral("lkContiCC"), QStringLiteral("IdContoPresent"), true,
                      QStringLiteral("Codice conto di presentazione non valido"), QStringLiteral("IdContoCC"));
        return;
    }
    // The list's spelling goes on to the base, so the case used by the caller does not matter.
    for (const QString &c : CampiConRegole())
        if (c.compare(Campo, Qt::CaseInsensitive) == 0) {
            FBase->Imposta(c, true);
            return;
        }
}

void TXRegoleFornitoriProvv::Cambiato(const QString &Campo, bool)
{
    if (UgualeProvv(Campo, "PartitaIVA")) {
        // Up to two warnings, one for each table searched; they inform and refuse nothing.
        for (const QString &avviso : AvvisiPartitaIva())
            MostraAvviso(avviso);
        return;
    }
    // The nation goes to the account base here, whereas TXRegoleLead::Cambiato fills in currency
    // and language by itself.
    for (const char *c : {"IdCap", "IdNazione", "IdMastro"})
        if (UgualeProvv(Campo, c))
            FBase->Cambiato(QLatin1String(c));
}

QStringList TXRegoleFornitoriProvv::AvvisiPartitaIva()
{
    // An emptied number is looked up too: the user is told who else has none.
    return AvvisiPartitaIvaIn({"FornitoriProvv", "Fornitori"}, QStringLiteral("Partita Iva già usata per il codice "));
}

void TXRegoleFornitoriProvv::ControlliSalvataggio(bool, int)
{
    // The first refusal leaves by exception, so the later fields are not checked until it is put
    // right. IdConto is not in the order: a stored record would find its own row and be refused.
    for (const QString &c : OrdineSalvataggio())
        Imposta(c);
}

void TXRegoleFornitoriProvv::ScriviCodice(const QString &Codice)
{
    if (Codice.isEmpty())
        return;
    // Written before the check because CodicePresente takes the code from the record and not from
    // an argument.
    Scrivi(QStringLiteral("IdConto"), Codice);
    try {
        // Only the stop that follows a warning is absorbed; a database error goes on to the
        // caller.
        ControllaCodice();
    } catch (const EAbort &) {
        // A counter behind the table proposes a taken code: the user types one instead.
        Scrivi(QStringLiteral("IdConto"), QString());
    }
}

void TXRegoleFornitoriProvv::NuovoRecord(const QString &Codice)
{
    if (Testo(QStringLiteral("IdContoTp")).isEmpty())
        Scrivi(QStringLiteral("IdContoTp"), QStringLiteral("FP"));
    // Without a ledger in the range the field is left alone. With one, the changed rule is run
    // explicitly so that the fields depending on the ledger are filled too.
    const QString idMastro = MastroMinimo(5, 8);
    if (!idMastro.isEmpty()) {
        Scrivi(QStringLiteral("IdMastro"), idMastro);
        FBase->Cambiato(QStringLiteral("IdMastro"));
    }
    ScriviCodice(Codice);
    // A date counts days and holds the time as a fraction, so the floor keeps the day alone:
    // 45000.75 becomes 45000.
    Scrivi(QStringLiteral("DataCreazione"), double(std::floor(FPar.DataLavoro)));
}

void TXRegoleFornitoriProvv::DuplicaRecord(const QString &Codice)
{
    // This also sets the creation date, so none is written here. With an empty Codice the next
    // call leaves IdConto as it is.
    CancellaDefinizione(QStringLiteral("IdFornitore"));
    ScriviCodice(Codice);
}

std::vector<TControlloEliminazione> ControlliEliminazioneFornitoriProvv()
{
    // Each statement stops at an open comparison because the deletion appends the quoted code to
    // it. The order matters: the first count above zero decides which message the user sees.
    return {{QStringLiteral("SELECT Count( KOfferteForT ) FROM OfferteForTeste\nWHERE IdFornitoreTp = 'FP' AND IdFornitore = "),
             QStringLiteral("Impossibile eliminare conto utilizzato in richieste di offerta")},
            {QStringLiteral("SELECT Count( KMovimenti ) FROM xcom_movimenti\nWHERE IdContoTp = 'FP' AND IdConto = "),
             QStringLiteral("Impossibile eliminare conto. Esistono movimenti di attività")}};
}
