#include "crm/accounts/forms/regole_fornitori_provv.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/accounts/counters/contatori_conti.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/sql_testo.h"

#include <QSet>
#include <cmath>

namespace {

// The order of the checks before a save; the business line and the presentation bank account are
// checked only when the user changes them.
const char *const kOrdineSalvataggio[] = {
    "PartitaIVA",   "CodiceFiscale", "IdMastro",     "IdProvincia",   "IdNazione",     "IdLingua",
    "IdBanca",      "IdAgenzia",     "IdPagamento",  "IdEsclusione",  "IdDivisa",      "IdZona",
    "IdPorto",      "IdListino",     "IdEsenzione",  "IdSpedizione1", "IdSpedizione2", "IdTipoTrasporto"};

bool Uguale(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool Trova(TDataSet *lk, const QString &Chiave, const QVariant &Valore)
{
    if (!lk)
        return false;
    if (!lk->Active())
        lk->Open();
    return lk->Locate(Chiave, Valore, {});
}

} // namespace

TImpostazioniConto ImpostazioniFornitoriProvv()
{
    TImpostazioniConto i;
    i.Tabella = QStringLiteral("FornitoriProvv");
    i.TipoConto = QStringLiteral("FP");
    i.NomeConto = QStringLiteral("fornitore provvisorio");
    i.ChiaveContatore = ChiaveContatoreTabella(i.Tabella, QStringLiteral("_CP"));
    i.LookupConti = QStringLiteral("LkFornitoriProvv");
    i.MastroDa = 5;
    i.MastroA = 8;
    i.MastriNazionali = {5, 7};
    i.TipoListino = 1;
    i.CercaCodiceFiscaleDoppio = false;
    i.PagamentoUtente = false;
    i.MessaggioEliminazione = QStringLiteral("Impossibile eliminare conto. Esistono movimenti di attività");
    for (const char *c : kOrdineSalvataggio)
        i.OrdineSalvataggio << QLatin1String(c);
    return i;
}

std::vector<TDescrizioneCodice> DescrizioniFornitoriProvv()
{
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
    for (const char *c : campi)
        r.insert(QLatin1String(c), base.value(QLatin1String(c)));
    r.insert(QStringLiteral("IdEsenzione"), QStringLiteral("AliquoteIva"));
    r.insert(QStringLiteral("IdContoPresent"), QStringLiteral("ContiCorrenti"));
    return r;
}

TXRegoleFornitoriProvv::TXRegoleFornitoriProvv(const TParametriConto &Parametri, TDataSet &Record,
                                               TXDatabase *Database, IAmbienteConto &Ambiente, bool CalcolaCodice)
    : FPar(Parametri), FRecord(Record), FDatabase(Database), FAmbiente(Ambiente), FCalcolaCodice(CalcolaCodice),
      FBase(std::make_unique<TXRegoleConto>(ImpostazioniFornitoriProvv(), Parametri, Record, Database, Ambiente))
{
}

TXRegoleFornitoriProvv::~TXRegoleFornitoriProvv() = default;

QStringList TXRegoleFornitoriProvv::OrdineSalvataggio() { return ImpostazioniFornitoriProvv().OrdineSalvataggio; }

QStringList TXRegoleFornitoriProvv::CampiConRegole()
{
    QStringList campi = OrdineSalvataggio();
    campi << QStringLiteral("IdConto") << QStringLiteral("IdCap") << QStringLiteral("IdAttivita")
          << QStringLiteral("IdContoPresent");
    return campi;
}

void TXRegoleFornitoriProvv::ControllaCodice()
{
    const QString codice = Testo(QStringLiteral("IdConto"));
    if (codice.isEmpty())
        return;
    const QString condizione = QStringLiteral("WHERE IdConto = ") + QuotedStrN(codice);
    if (!FBase->PrimaRiga({QStringLiteral("SELECT IdConto FROM FornitoriProvv"), condizione}).isEmpty())
        FBase->AvvisoStop(QStringLiteral("Codice conto già presente su fornitori provvisori"));
    // Numbered codes live in their own range: only a typed code may collide with a supplier's.
    if (!FCalcolaCodice && !FBase->PrimaRiga({QStringLiteral("SELECT IdConto FROM Fornitori"), condizione}).isEmpty())
        FBase->AvvisoStop(QStringLiteral("Codice conto già presente su fornitori definitivi"));
}

void TXRegoleFornitoriProvv::Imposta(const QString &Campo)
{
    if (Uguale(Campo, "IdConto")) {
        ControllaCodice();
        return;
    }
    if (Uguale(Campo, "IdEsenzione")) {
        const QString codice = Testo(QStringLiteral("IdEsenzione"));
        if (codice.isEmpty())
            return;
        TDataSet *lk = FAmbiente.Lookup(QStringLiteral("lkAliquoteIva"));
        if (!Trova(lk, QStringLiteral("IdIva"), codice))
            FBase->Errore(QStringLiteral("Codice esenzione IVA non esistente"));
        TField *aliquota = lk->FindField(QStringLiteral("Aliquota"));
        const double valore = aliquota && !aliquota->IsNull() ? aliquota->AsFloat() : 0.0;
        if (std::round(valore * 100.0) != 0.0)
            MostraInformazione(QStringLiteral("Attenzione, il codice Iva inserito non corrisponde ad un titolo di esenzione"));
        return;
    }
    if (Uguale(Campo, "IdContoPresent")) {
        FBase->Lookup(QStringLiteral("lkContiCC"), QStringLiteral("IdContoPresent"), true,
                      QStringLiteral("Codice conto di presentazione non valido"), QStringLiteral("IdContoCC"));
        return;
    }
    for (const QString &c : CampiConRegole())
        if (c.compare(Campo, Qt::CaseInsensitive) == 0) {
            FBase->Imposta(c, true);
            return;
        }
}

void TXRegoleFornitoriProvv::Cambiato(const QString &Campo)
{
    if (Uguale(Campo, "PartitaIVA")) {
        for (const QString &avviso : AvvisiPartitaIva())
            MostraAvviso(avviso);
        return;
    }
    for (const char *c : {"IdCap", "IdNazione", "IdMastro"})
        if (Uguale(Campo, c))
            FBase->Cambiato(QLatin1String(c));
}

QStringList TXRegoleFornitoriProvv::AvvisiPartitaIva()
{
    // An emptied number is looked up too: the user is told who else has none.
    const QString condizione = QStringLiteral("WHERE IDISO = ") + QuotedStrN(Testo(QStringLiteral("IdIso"))) +
                               QStringLiteral(" AND PartitaIva = ") + QuotedStrN(Testo(QStringLiteral("PartitaIVA"))) +
                               QStringLiteral(" AND IdConto <> ") + QuotedStrN(Testo(QStringLiteral("IdConto")));
    QStringList avvisi;
    for (const char *tabella : {"FornitoriProvv", "Fornitori"}) {
        const QVariantList riga =
            FBase->PrimaRiga({QStringLiteral("SELECT IdConto, RagioneSociale"),
                              QStringLiteral("FROM ") + QLatin1String(tabella) + QLatin1Char(' '), condizione});
        if (riga.size() >= 2)
            avvisi << QStringLiteral("Partita Iva già usata per il codice ") + riga[0].toString().trimmed() +
                          QLatin1Char(' ') + riga[1].toString().trimmed();
    }
    return avvisi;
}

void TXRegoleFornitoriProvv::ControlliSalvataggio()
{
    for (const QString &c : OrdineSalvataggio())
        Imposta(c);
}

void TXRegoleFornitoriProvv::NuovoRecord(const QString &Codice)
{
    if (Testo(QStringLiteral("IdContoTp")).isEmpty())
        Scrivi(QStringLiteral("IdContoTp"), QStringLiteral("FP"));
    // The smallest ledger of the suppliers' kinds, however many there are.
    const QVariantList mastro =
        FBase->PrimaRiga({QStringLiteral("SELECT MIN( IdMastro ), COUNT( IdMastro )"), QStringLiteral("FROM Mastri"),
                          QStringLiteral("WHERE FlTipoMastro >= 5 AND FlTipoMastro <= 8")});
    const QString idMastro = mastro.isEmpty() ? QString() : mastro[0].toString().trimmed();
    if (!idMastro.isEmpty()) {
        Scrivi(QStringLiteral("IdMastro"), idMastro);
        FBase->Cambiato(QStringLiteral("IdMastro"));
    }
    if (!Codice.isEmpty()) {
        Scrivi(QStringLiteral("IdConto"), Codice);
        try {
            ControllaCodice();
        } catch (const EAbort &) {
            // A counter behind the table proposes a taken code: the user types one instead.
            Scrivi(QStringLiteral("IdConto"), QString());
        }
    }
    Scrivi(QStringLiteral("DataCreazione"), double(std::floor(FPar.DataLavoro)));
}

void TXRegoleFornitoriProvv::DuplicaRecord(const QString &Codice)
{
    Scrivi(QStringLiteral("IdFornitore"), QString());
    Scrivi(QStringLiteral("DataDefStato"), QVariant());
    Scrivi(QStringLiteral("DataCreazione"), double(std::floor(FPar.DataLavoro)));
    if (!Codice.isEmpty()) {
        Scrivi(QStringLiteral("IdConto"), Codice);
        try {
            ControllaCodice();
        } catch (const EAbort &) {
            Scrivi(QStringLiteral("IdConto"), QString());
        }
    }
}

// ---------------------------------------------------------------------------- delete

void TXEliminazioneFornitoreProvv::Inizia(const QString &Codice, const std::function<void()> &EliminaScheda)
{
    if (!FDatabase)
        throw EXError(QStringLiteral("Database della ditta non disponibile"));
    if (FInCorso)
        Annulla();
    const QString codice = QuotedStrN(Codice.trimmed());
    const QString condizione = QStringLiteral("WHERE IdContoTp = 'FP' AND IdConto = ") + codice;
    FDatabase->StartTransaction();
    FInCorso = true;
    try {
        if (FDatabase
                ->ValoreSQL(QStringLiteral("SELECT Count( KOfferteForT ) FROM OfferteForTeste\n"
                                           "WHERE IdFornitoreTp = 'FP' AND IdFornitore = ") +
                            codice)
                .toInt() > 0)
            throw EXError(QStringLiteral("Impossibile eliminare conto utilizzato in richieste di offerta"));
        if (FDatabase->ValoreSQL(QStringLiteral("SELECT Count( KMovimenti ) FROM xcom_movimenti\n") + condizione).toInt() > 0)
            throw EXError(QStringLiteral("Impossibile eliminare conto. Esistono movimenti di attività"));
        try {
            FDatabase->ExecuteDirect(QStringLiteral("DELETE FROM Contatti\n") + condizione);
        } catch (const std::exception &) {
            throw EXError(QStringLiteral("Errore in cancellazione contatti"));
        }
        if (EliminaScheda)
            EliminaScheda();
    } catch (...) {
        Annulla();
        throw;
    }
}

void TXEliminazioneFornitoreProvv::Concludi()
{
    if (!FInCorso)
        return;
    FInCorso = false;
    try {
        FDatabase->Commit();
    } catch (...) {
        if (FDatabase->InTransaction())
            FDatabase->Rollback();
        throw;
    }
}

void TXEliminazioneFornitoreProvv::Annulla()
{
    if (!FInCorso)
        return;
    FInCorso = false;
    if (FDatabase && FDatabase->InTransaction())
        FDatabase->Rollback();
}

// ---------------------------------------------------------------------------- print

QString CondizioneStampaFornitoriProvv(const QString &Alias, const QString &Da, const QString &A)
{
    const QString colonna = (Alias.isEmpty() ? QString() : Alias + QLatin1Char('.')) + QStringLiteral("IdConto");
    QStringList parti;
    if (!Da.trimmed().isEmpty())
        parti << colonna + QStringLiteral(" >= ") + QuotedStrN(Da.trimmed());
    if (!A.trimmed().isEmpty())
        parti << colonna + QStringLiteral(" <= ") + QuotedStrN(A.trimmed());
    return parti.join(QStringLiteral(" AND "));
}
