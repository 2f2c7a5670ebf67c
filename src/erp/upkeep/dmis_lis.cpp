/*
 * Rebuilds derived price lists in two steps: the rows of each derived list are deleted, then the
 * source's prices are read, queued and handed to the registries' rules. AggiornaListiniCollegati
 * checks the origin, decides who owns the transaction and turns exceptions into a code and a
 * message, while Riallinea does the work and simply throws. AggiornaListiniValorizzazione goes the
 * other way and turns the code back into an exception. The two SQL builders read the same
 * parameters, so the lists emptied and the prices read refer to one source.
 */
#include "erp/upkeep/dmis_lis.h"

#include "base/errori.h"
#include "context/elenco_modifiche_listino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/parametri.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"

#include <QPointer>

namespace
{
QPointer<TDMISLis> FDMISLis;

// Both codes must be empty to mean every derived list. With only one given, the filter is still
// applied on both columns, the empty value included.
bool TuttiDerivatiLis(const TParamAggiornaListini &p) { return p.IdListinoColl.isEmpty() && p.IdDivisaColl.isEmpty(); }

// Closes the statement however the step ends.
struct TChiudiLis {
    // Borrowed from the module's data sets, so it must outlive the guard.
    TXSQLDataSet *Ds;
    ~TChiudiLis() { Ds->Close(); }
};
} // namespace

// Puts FlOrigine back to -1, which AggiornaListiniCollegati refuses, so an origin must be set
// afterwards.
void TParamAggiornaListini::InitParametri() { *this = TParamAggiornaListini(); }

const std::vector<TDefDatasetModulo> &DefinizioniDatasetLis()
{
    // Built once, so the returned reference stays valid. XSQLSelDest has no text here because
    // Riallinea gives it two different selections in turn.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "tListiniD", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "ListiniD"},
        {.Nome = "lkContrattiT", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "ContrattiT"},
        {.Nome = "lkListini", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "Listini"},
        {.Nome = "XSQLEliminaLis", .Genere = TGenereDatasetModulo::SQL, .Sql = "DELETE FROM ListiniD\nWHERE KListino = :KListino"},
        {.Nome = "XSQLSelDest", .Genere = TGenereDatasetModulo::SQL},
    };
    return elenco;
}

// Each fragment ends with a space because the next is appended directly. For origin 0, base list
// L1 and currency EUR, it selects the lists whose IdListinoRif is L1 and IdDivisaRif is EUR; for
// origin 5 the supplier's IdConto replaces the reference list.
QString SQLListiniDerivati(const TParamAggiornaListini &p)
{
    QString sql = QStringLiteral("SELECT KListino FROM Listini ");
    if (p.FlOrigine == 0)
        sql += QStringLiteral("WHERE IdDivisaRif = ") + QuotedStrN(p.IdDivisaBase) + QStringLiteral(" AND IdListinoRif = ") +
               QuotedStrN(p.IdListinoBase) + QStringLiteral(" AND FlOrigine = 0 ");
    else if (p.FlOrigine == 5)
        sql += QStringLiteral("WHERE IdDivisaRif = ") + QuotedStrN(p.IdDivisaBase) + QStringLiteral(" AND IdConto = ") +
               QuotedStrN(p.IdFornitore) + QStringLiteral(" AND FlOrigine = 5 ");
    else
        throw EXError(QStringLiteral("Origine listini non valida <%1>").arg(p.FlOrigine));
    if (!TuttiDerivatiLis(p))
        sql += QStringLiteral("AND IdListino = ") + QuotedStrN(p.IdListinoColl) + QStringLiteral(" AND IdDivisa = ") +
               QuotedStrN(p.IdDivisaColl) + QLatin1Char(' ');
    return sql + QStringLiteral("GROUP BY KListino ORDER BY KListino");
}

// Any origin other than 0 takes the supplier branch, so the origin must have been checked before;
// Riallinea calls SQLListiniDerivati first, which throws on others.
QString SQLPrezziOrigine(const TParamAggiornaListini &p)
{
    if (p.FlOrigine == 0)
        return QStringLiteral("SELECT LD.* FROM Listini L INNER JOIN ListiniD LD ON ( LD.KListino = L.KListino ) "
                              "WHERE L.IdDivisa = ") +
               QuotedStrN(p.IdDivisaBase) + QStringLiteral(" AND L.IdListino = ") + QuotedStrN(p.IdListinoBase);
    return QStringLiteral("SELECT * FROM ListiniCF WHERE IdDivisa = ") + QuotedStrN(p.IdDivisaBase) +
           QStringLiteral(" AND IdContoTp = 'FO' AND IdConto = ") + QuotedStrN(p.IdFornitore);
}

TDMISLis::TDMISLis(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISLis"));
    // The connection is passed as a function, not as a pointer, so it can be looked up after
    // SetDatabase has changed it.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetLis(), [this] { return Database(); });
    FDMISLis = this;
}

TDMISLis::~TDMISLis()
{
    // A module built later may have taken the place, and its registration must survive this
    // destruction.
    if (FDMISLis == this)
        FDMISLis = nullptr;
    FDataSet.reset();
}

TDMISLis *DMISLis() { return FDMISLis; }

TXDatabase *TDMISLis::Database() const { return DatabaseModulo(FDatabase); }

int TDMISLis::AggiornaListiniCollegati(TParamAggiornaListini Parametri, QString &Messaggio)
{
    Messaggio.clear();
    // Any other origin would select every price list of the company for emptying.
    if (Parametri.FlOrigine != 0 && Parametri.FlOrigine != 5) {
        Messaggio = QStringLiteral("Origine listini non valida <%1>").arg(Parametri.FlOrigine);
        return -1;
    }
    TXDatabase *db = Database();
    if (!db) {
        Messaggio = QStringLiteral("Connessione alla ditta non disponibile!");
        return -1;
    }
    // Alone, a failure after the deletions must not leave the derived lists empty.
    const bool propria = !db->InTransaction();
    try {
        if (propria)
            db->StartTransaction();
        const int esito = Riallinea(Parametri);
        if (propria)
            db->Commit();
        if (esito == 0)
            Messaggio = QStringLiteral("Nessun listino derivato da riallineare");
        return esito;
    } catch (const std::exception &e) {
        Messaggio = TestoEccezione(e);
    } catch (...) {
        Messaggio = QStringLiteral("Errore imprevisto");
    }
    // A start that failed leaves nothing to undo. In the caller's transaction the deletions stay
    // pending after -1, and the caller must roll them back.
    if (propria && db->InTransaction()) {
        // A failing rollback is swallowed so that Messaggio keeps the first error.
        try {
            db->Rollback();
        } catch (const std::exception &) {
        }
    }
    return -1;
}

// Must run inside a transaction, because the lists are emptied before the rules have succeeded.
// The answer is 0 only when no derived list was found and the source has no price either.
int TDMISLis::Riallinea(const TParamAggiornaListini &p)
{
    bool modificato = false;
    TXSQLDataSet *sel = FDataSet->SQL(QStringLiteral("XSQLSelDest"));
    const TChiudiLis chiudi{sel};
    // The selections carry their values as literals, so a colon inside a code must not be taken
    // for a parameter.
    sel->ParamCheck = false;

    sel->Close();
    sel->SetCommandText(SQLListiniDerivati(p));
    sel->Open();
    TXSQLDataSet *elimina = FDataSet->SQL(QStringLiteral("XSQLEliminaLis"));
    for (; !sel->Eof(); sel->Next()) {
        elimina->Params.ParamByName(QStringLiteral("KListino")).SetAsInteger(sel->Fields().first()->AsInteger());
        elimina->ExecSQL();
        modificato = true;
    }
    sel->Close();

    // The same data set now serves the source's prices, which is why the keys had to be used up
    // and the selection closed first.
    sel->SetCommandText(SQLPrezziOrigine(p));
    const bool tutti = TuttiDerivatiLis(p);
    // Origin 0 identifies the source by its list code, origin 5 by account type FO and the
    // supplier. The empty derived codes stand for all lists.
    TXElencoModificheListino elenco(sel, p.FlOrigine == 0 ? p.IdListinoBase : QString(), p.IdDivisaBase,
                                    p.FlOrigine == 0 ? QString() : QStringLiteral("FO"),
                                    p.FlOrigine == 0 ? QString() : p.IdFornitore, tutti ? QString() : p.IdListinoColl,
                                    tutti ? QString() : p.IdDivisaColl);
    sel->Open();
    for (; !sel->Eof(); sel->Next()) {
        elenco.AddNew();
        modificato = true;
    }
    sel->Close();

    if (!modificato)
        return 0;
    IServiziRegistri *registri = ServiziRegistri();
    // Missing services count as a failure too: returning normally would commit the emptied lists.
    if (!registri || !registri->AggiornaPrezziDaRegole(&elenco, p.DataCambio))
        throw EXError(QStringLiteral("Errore in aggiornamento listini collegati"));
    return 1;
}

void TDMISLis::AggiornaListiniValorizzazione(const QString &AIdListino, const QString &AIdDivisa,
                                             TDateTime ADataCambioListino)
{
    TParamAggiornaListini p;
    p.InitParametri();
    p.FlOrigine = 0;
    p.IdListinoBase = AIdListino;
    p.IdDivisaBase = AIdDivisa;
    p.DataCambio = ADataCambioListino;
    QString messaggio;
    // Only negative codes raise; 0, nothing to realign, is a normal end here.
    if (AggiornaListiniCollegati(p, messaggio) < 0)
        throw EXError(messaggio);
}
