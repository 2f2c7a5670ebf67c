// Agreed prices written back into contracts, special prices and product price lists, and the price
// lists derived from them by rules, recomputed for the products that changed.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"
#include "context/elenco_modifiche_listino.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/segnalazioni.h"

#include <QGuiApplication>
#include <QHash>
#include <array>
#include <memory>

using namespace BbasComune;

namespace
{

QString GiornoLis(TDateTime d) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), d); }

// A date column as it comes: a date on SQL Server, the text the embedded database keeps for an
// aggregate of a date column.
TDateTime DataColonnaLis(const QVariant &v)
{
    // A MAX over no rows comes back as NULL. It gives 0, which callers read as no date.
    if (v.isNull() || !v.isValid())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return DataDaQDateTime(v.toDateTime());
    case QMetaType::QDate: return DataDaQDate(v.toDate());
    case QMetaType::QString: {
        // The text is tried in the form with a blank between day and time, then in the ISO form,
        // which also covers a bare day. A text that fits neither gives 0 rather than an error.
        QDateTime d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(v.toString(), Qt::ISODate);
        return d.isValid() ? DataDaQDateTime(d) : 0;
    }
    default: return v.toDouble();
    }
}

// A list's rows are looked up by the same few dates, row after row: each local date costs the C
// library's time-zone lookup, so the last ones made are kept.
QVariant ValoreDataLis(TDateTime d)
{
    // A zero date becomes a null value, so it is searched for and written as a missing date and
    // not as day zero.
    if (d == 0)
        return QVariant();
    thread_local std::array<std::pair<TDateTime, QVariant>, 4> recenti;
    thread_local size_t prossima = 0;
    for (const auto &[data, valore] : recenti)
        if (data == d && valore.isValid())
            return valore;
    // The four places are reused in turn: a fifth different date overwrites the first one made.
    // Callers get a copy, so a place may be reused while an earlier value is still held. The store
    // belongs to the thread and needs no lock.
    auto &voce = recenti[prossima++ % recenti.size()];
    voce = {d, QVariant(QDateTimeDaData(d))};
    return voce.second;
}

// A record's dates: a start is required and may not come after the end; no end is the open end.
void DateRecordLis(TDataSet *ds, TDateTime &inizio, TDateTime &fine)
{
    // The time of day is dropped before the checks, since validity is counted in whole days and a
    // start at 10:00 must not fall after an end at 00:00 of the same day.
    inizio = DateOf(Data(ds, QStringLiteral("DataInizio")));
    fine = DateOf(Data(ds, QStringLiteral("DataFine")));
    const QString prodotto = Testo(ds, QStringLiteral("IdProdotto"));
    if (inizio == 0)
        throw EXError(QStringLiteral("Data inizio validità non indicata per l'articolo <") + prodotto +
                      QStringLiteral(">"));
    // The open end has to be filled in before the comparison below: a missing end is 0 and would
    // fail as earlier than the start. A period of one day, with start and end equal, passes.
    if (fine == 0)
        fine = DataMassima;
    if (fine < inizio)
        throw EXError(QStringLiteral("Data fine validità <") + GiornoLis(fine) +
                      QStringLiteral("> precedente alla data inizio <") + GiornoLis(inizio) +
                      QStringLiteral("> per l'articolo <") + prodotto + QStringLiteral(">"));
}

// The overlap check of a new price against the latest one of the same product and unit: it passes
// when that one starts before the new start and is open or already ended by then. `stessaRiga`
// also lets the very same period through (a product list re-prices that row in place).
bool PassaControlloSovrapposizioneLis(TDateTime inizioUltimo, TDateTime fineUltimo, TDateTime inizio, TDateTime fine,
                                   bool stessaRiga)
{
    inizioUltimo = DateOf(inizioUltimo);
    fineUltimo = DateOf(fineUltimo);
    // If the latest price runs from 1 January with an open end, a new one from 1 March passes, and
    // the writer then ends the old one. If it runs from 1 January to 31 March, the new one is
    // refused, because March would have two prices.
    if (inizioUltimo < inizio && (fineUltimo == DataMassima || fineUltimo < inizio))
        return true;
    return stessaRiga && inizioUltimo == inizio && fineUltimo == fine;
}

// A writer called on its own opens the table it writes.
void ApriSeChiusaLis(TDataSet *t)
{
    if (!t->Active())
        ApriAggiornaDataSet(*t);
}

// A price or discount that the source does not have is read as 0 and written as 0, so what the
// target held before does not survive. The target must have the price and the five discount
// columns.
void CopiaPrezzoScontiLis(TDataSet *da, TDataSet *a)
{
    a->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(Numero(da, QStringLiteral("Prezzo")));
    for (int i = 1; i <= 5; ++i) {
        const QString nome = QStringLiteral("Sconto%1").arg(i);
        a->FieldByName(nome)->SetAsFloat(Numero(da, nome));
    }
}

// The hourglass while the derived lists are worked out.
struct TClessidraLis {
    bool Attiva = false;
    TClessidraLis()
    {
        // A program without a graphical application object has no cursor to change. Attiva records
        // whether one was set, so that the destructor takes off exactly what was put on.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            Attiva = true;
        }
    }
    // Being a destructor, it gives the cursor back on each way out of the update, exceptions
    // included.
    ~TClessidraLis()
    {
        if (Attiva)
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

// --------------------------------------------------------------------------- the writers

bool TDMIBbas::RegistraVariazioniPrezzi(int FlTipoAggPre, const QString &IdContrattoAgg, TDataSet *dsDatiPre,
                                        TDateTime DataDocumento)
{
    // Writes the agreed prices in one transaction, then brings the lists derived from them up to
    // date. FlTipoAggPre chooses the target: 1 contract, 2 special prices of an account, 3 product
    // price list. The result is true or an exception: a writer's false is turned into one, so that
    // the catch below rolls back.
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    const QList<TDataSet *> tabelle{TabellaClient(QStringLiteral("TRSContrattiD")),
                                    TabellaClient(QStringLiteral("TRSContrattiR")),
                                    TabellaClient(QStringLiteral("TRSListiniCF")),
                                    TabellaClient(QStringLiteral("TRSListiniD"))};
    const auto chiudi = [&] {
        // An open transaction here means that the writing failed. After the commit this part is
        // skipped, and what remains is to drop the list of changes.
        if (db->InTransaction()) {
            for (TDataSet *t : tabelle) {
                // An error while cancelling one table is swallowed, so that the other tables are
                // still cancelled and the rollback below is reached.
                try {
                    AnnullaChiudiDataSet(*t);
                } catch (const std::exception &) {
                }
            }
            db->Rollback();
        }
        delete ElencoListiniMod;
        // The events of the price tables look at this pointer on each post and delete, so it must
        // not keep pointing to the deleted list.
        ElencoListiniMod = nullptr;
    };
    try {
        for (TDataSet *t : tabelle)
            ApriAggiornaDataSet(*t);
        db->StartTransaction();
        switch (FlTipoAggPre) {
        case 1:
            // Contract prices make no list of changes, so nothing is derived from them after the
            // commit.
            if (!RegistraPrezziContratto(IdContrattoAgg, dsDatiPre))
                throw EXError(QStringLiteral("Errore in registrazione contratto"));
            break;
        case 2: {
            // A supplier's special prices derive no list.
            const QString tipo = Testo(dsDatiPre, QStringLiteral("IdContoTp"));
            // The list must exist before the writer runs, because the table's events fill it as
            // the rows are posted. Its currency and account come from the row that is current on
            // entry, before the writer moves to the first one.
            if (tipo.trimmed().compare(QLatin1String("FO"), Qt::CaseInsensitive) != 0)
                ElencoListiniMod = new TXElencoModificheListino(
                    tabelle[2], QString(), Testo(dsDatiPre, QStringLiteral("IdDivisa")), tipo,
                    Testo(dsDatiPre, QStringLiteral("IdConto")), QString(), QString());
            if (!RegistraPrezziListinoSpeciale(dsDatiPre))
                throw EXError(QStringLiteral("Errore in registrazione listino speciale"));
            break;
        }
        case 3: {
            const QString listino = Testo(dsDatiPre, QStringLiteral("IdListino"));
            // A price list unknown to lkTipiListino gets no list of changes: its prices are still
            // written, but no derived list follows them.
            if (!listino.trimmed().isEmpty() &&
                LookupDitta(QStringLiteral("lkTipiListino")).Locate(QStringLiteral("IdListino"), listino, {}))
                ElencoListiniMod = new TXElencoModificheListino(tabelle[3], listino,
                                                                Testo(dsDatiPre, QStringLiteral("IdDivisa")),
                                                                QString(), QString(), QString(), QString());
            if (!RegistraPrezziListinoProdotto(dsDatiPre))
                throw EXError(QStringLiteral("Errore in registrazione listino prodotto"));
            break;
        }
        default:
            break;
        }
        // The agreed prices are committed before the derived lists are worked out. A false from
        // AggiornaPrezziDaRegole therefore brings a warning and leaves the new prices in place,
        // and that method finds no transaction open and runs its own, one per list.
        db->Commit();
        if (ElencoListiniMod && !AggiornaPrezziDaRegole(ElencoListiniMod, DataDocumento))
            MostraAvviso(QStringLiteral("Errore in aggiornamento listini collegati"));
    } catch (...) {
        chiudi();
        throw;
    }
    chiudi();
    return true;
}

// Adds or re-prices the products of one contract and makes sure that the account is attached to
// it. Errors are shown here and returned as false; RegistraVariazioniPrezzi then raises, which
// undoes the rows already posted.
bool TDMIBbas::RegistraPrezziContratto(const QString &IdContratto, TDataSet *dsDatiPre)
{
    try {
        TXlkTable *testa = Lookup(QStringLiteral("lkContrattiT"));
        if (!testa->Locate(QStringLiteral("IdContratto"), IdContratto, {}))
            throw EXError(QStringLiteral("Errore in lettura dati contratto di riferimento per variazione prezzi <") +
                          IdContratto + QStringLiteral(">"));
        const int k = Intero(testa, QStringLiteral("KContrattoT"));
        TXClientTable *righe = TabellaClient(QStringLiteral("TRSContrattiD"));
        TXClientTable *conti = TabellaClient(QStringLiteral("TRSContrattiR"));
        ApriSeChiusaLis(righe);
        ApriSeChiusaLis(conti);
        TXQuery *check = Query(QStringLiteral("qCheckContratti"));
        for (dsDatiPre->First(); !dsDatiPre->Eof(); dsDatiPre->Next()) {
            const QString prodotto = Testo(dsDatiPre, QStringLiteral("IdProdotto"));
            TDateTime inizio = 0, fine = 0;
            // The dates are checked for existing products too, although they are used just for new
            // rows: a row without a start date stops the whole registration.
            DateRecordLis(dsDatiPre, inizio, fine);
            check->Close();
            check->ParamByName(QStringLiteral("KContrattoT"))->SetAsInteger(k);
            check->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
            check->Open();
            const bool esiste = !check->IsEmpty();
            // The key is read before the query is closed, since the values go with the open row.
            const int kd = esiste ? Intero(check, QStringLiteral("KContrattoD")) : 0;
            check->Close();
            if (esiste) {
                if (!righe->Locate(QStringLiteral("KContrattoD"), kd, {}))
                    throw EXError(QStringLiteral("Errore in lettura dettaglio prodotto <") + prodotto +
                                  QStringLiteral("> su contratto"));
                // A product already in the contract keeps its dates; its price and discounts are
                // replaced.
                righe->Edit();
            } else {
                righe->Append();
                righe->FieldByName(QStringLiteral("KContrattoT"))->SetAsInteger(k);
                righe->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
                righe->FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(inizio);
                righe->FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(fine);
            }
            CopiaPrezzoScontiLis(dsDatiPre, righe);
            righe->Post();

            const QString contoTp = Testo(dsDatiPre, QStringLiteral("IdContoTp"));
            const QString conto = Testo(dsDatiPre, QStringLiteral("IdConto"));
            // The account is searched as a row of its own, with activity, zone and agent empty. It
            // is added when missing, so many products of one account add one row, not one each.
            if (!conti->Locate(QStringLiteral("KContrattoT;IdAttivita;IdZona;IdAgente;IdContoTp;IdConto"),
                               QVariantList{k, QString(), QString(), QString(), contoTp, conto}, {})) {
                conti->Append();
                conti->FieldByName(QStringLiteral("KContrattoT"))->SetAsInteger(k);
                conti->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(contoTp);
                conti->FieldByName(QStringLiteral("IdConto"))->SetAsString(conto);
                conti->Post();
            }
        }
        return true;
    } catch (const std::exception &e) {
        MostraAvviso(TestoEccezione(e));
        return false;
    }
}

// Adds a new price period for each row, after ending the open one it follows. A period that
// overlaps the latest is refused, and so is the very same period: existing special prices are not
// changed in place. As with contracts, errors are shown and returned as false.
bool TDMIBbas::RegistraPrezziListinoSpeciale(TDataSet *dsDatiPre)
{
    try {
        TXDatabase *db = Database();
        TXClientTable *speciali = TabellaClient(QStringLiteral("TRSListiniCF"));
        TXQuery *check = Query(QStringLiteral("qCheckListiniCF"));
        TXQuery *tmp = Query(QStringLiteral("qTmpLis"));
        for (dsDatiPre->First(); !dsDatiPre->Eof(); dsDatiPre->Next()) {
            const QString contoTp = Testo(dsDatiPre, QStringLiteral("IdContoTp"));
            const QString conto = Testo(dsDatiPre, QStringLiteral("IdConto"));
            const QString prodotto = Testo(dsDatiPre, QStringLiteral("IdProdotto"));
            const QString um = Testo(dsDatiPre, QStringLiteral("IdUm"));
            const QString divisa = Testo(dsDatiPre, QStringLiteral("IdDivisa"));
            TDateTime inizio = 0, fine = 0;
            DateRecordLis(dsDatiPre, inizio, fine);

            check->Close();
            check->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(contoTp);
            check->ParamByName(QStringLiteral("IdConto"))->SetAsString(conto);
            check->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
            // A null unit is bound as an empty text, the same value the new row gets below, so
            // that a price without a unit is found again next time.
            check->ParamByName(QStringLiteral("IdUm"))->SetAsString(um.isNull() ? QStringLiteral("") : um);
            check->Open();
            if (!check->IsEmpty()) {
                const TDateTime inizioUltimo = Data(check, QStringLiteral("DataValidita"));
                const TDateTime fineUltimo = Data(check, QStringLiteral("DataFine"));
                // The last argument is false, so a second registration with the same start and end
                // stops here. The user sees the dates in conflict first, then the error raised
                // below, which the catch turns into false.
                if (!PassaControlloSovrapposizioneLis(inizioUltimo, fineUltimo, inizio, fine, false)) {
                    check->Close();
                    MostraAvviso(QStringLiteral("Data inizio validità <%1> non valida: è già stato trovato l'articolo "
                                                "<%2> valido dal %3 al %4")
                                     .arg(GiornoLis(inizio), prodotto, GiornoLis(inizioUltimo), GiornoLis(fineUltimo)));
                    throw EXError(QStringLiteral("Errore in scrittura dati listino speciale"));
                }
            }
            check->Close();

            // The open price ends the day before the new one starts.
            tmp->Close();
            // Looks for the latest end among the prices of the same account, product, unit and
            // currency that start before the new one. If it is the open end, that price is still
            // running and must be closed.
            tmp->SetSQL({QStringLiteral("SELECT MAX( DataFine )"), QStringLiteral("FROM ListiniCF"),
                         QStringLiteral("WHERE IdContoTp = ") + QuotedStrN(contoTp) + QStringLiteral(" AND IdConto = ") +
                             QuotedStrN(conto) + QStringLiteral(" AND IdProdotto = ") + QuotedStrN(prodotto) +
                             QStringLiteral(" AND IdUm = ") + QuotedStrN(um) + QStringLiteral(" AND IdDivisa = ") +
                             QuotedStrN(divisa) + QStringLiteral(" AND DataValidita < ") + db->FormatDataSQL(inizio)});
            tmp->Open();
            const TDateTime massima =
                tmp->IsEmpty() ? 0 : DateOf(DataColonnaLis(tmp->Fields().at(0)->AsVariant()));
            tmp->Close();
            ApriSeChiusaLis(speciali);
            if (massima == DataMassima &&
                speciali->Locate(QStringLiteral("IdContoTp;IdConto;IdProdotto;IdUm;IdDivisa;DataFine"),
                                 QVariantList{contoTp, conto, prodotto, um, divisa, ValoreDataLis(massima)}, {})) {
                speciali->Edit();
                // With a new start on 1 March, a price open since 1 January now ends on the last
                // day of February, so no day has two prices or none. The post goes through
                // TRSListiniCFBeforePost, which records the change for the derived lists.
                speciali->FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(inizio - 1);
                speciali->Post();
            }

            // The new period is appended after the old one has been closed. Its post is recorded
            // as a new price, so one row of the source can leave two entries in the list of
            // changes.
            speciali->Append();
            speciali->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(contoTp);
            speciali->FieldByName(QStringLiteral("IdConto"))->SetAsString(conto);
            speciali->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
            speciali->FieldByName(QStringLiteral("IdUm"))->SetAsString(um.isNull() ? QStringLiteral("") : um);
            speciali->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(divisa);
            speciali->FieldByName(QStringLiteral("DataValidita"))->SetAsDateTime(inizio);
            speciali->FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(fine);
            CopiaPrezzoScontiLis(dsDatiPre, speciali);
            speciali->Post();
        }
        return true;
    } catch (const std::exception &e) {
        MostraAvviso(TestoEccezione(e));
        return false;
    }
}

// Works like the special prices, with two differences: the price list must already have a head,
// and a row with exactly the same period is re-priced in place. That is why the overlap check is
// called with true.
bool TDMIBbas::RegistraPrezziListinoProdotto(TDataSet *dsDatiPre)
{
    try {
        TXClientTable *righe = TabellaClient(QStringLiteral("TRSListiniD"));
        TXQuery *check = Query(QStringLiteral("qCheckListini"));
        TXQuery *tmp = Query(QStringLiteral("qTmpLis"));
        for (dsDatiPre->First(); !dsDatiPre->Eof(); dsDatiPre->Next()) {
            const QString listino = Testo(dsDatiPre, QStringLiteral("IdListino"));
            const QString divisa = Testo(dsDatiPre, QStringLiteral("IdDivisa"));
            const QString prodotto = Testo(dsDatiPre, QStringLiteral("IdProdotto"));
            const QString um = Testo(dsDatiPre, QStringLiteral("IdUm"));
            TDateTime inizio = 0, fine = 0;
            DateRecordLis(dsDatiPre, inizio, fine);

            check->Close();
            check->ParamByName(QStringLiteral("IdListino"))->SetAsString(listino);
            check->ParamByName(QStringLiteral("IdDivisa"))->SetAsString(divisa);
            check->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
            check->ParamByName(QStringLiteral("IdUm"))->SetAsString(um.isNull() ? QStringLiteral("") : um);
            check->Open();
            if (!check->IsEmpty()) {
                const TDateTime inizioUltimo = Data(check, QStringLiteral("DataInizio"));
                const TDateTime fineUltimo = Data(check, QStringLiteral("DataFine"));
                if (!PassaControlloSovrapposizioneLis(inizioUltimo, fineUltimo, inizio, fine, true)) {
                    check->Close();
                    MostraAvviso(QStringLiteral("Data inizio validità <%1> non valida: è già stato trovato l'articolo "
                                                "<%2> valido dal %3 al %4")
                                     .arg(GiornoLis(inizio), prodotto, GiornoLis(inizioUltimo), GiornoLis(fineUltimo)));
                    throw EXError(QStringLiteral("Errore in scrittura dati listino"));
                }
            }
            check->Close();

            tmp->Close();
            // Rows hang on the key of the head, found by list and currency. No head is created
            // here: without one the error below stops the registration.
            tmp->SetSQL({QStringLiteral("SELECT KListino"), QStringLiteral("FROM Listini"),
                         QStringLiteral("WHERE IdListino = ") + QuotedStrN(listino) +
                             QStringLiteral(" AND IdDivisa = ") + QuotedStrN(divisa)});
            tmp->Open();
            const int k = tmp->IsEmpty() ? 0 : tmp->Fields().at(0)->AsInteger();
            tmp->Close();
            if (k < 1)
                throw EXError(QStringLiteral("Errore in lettura testa listino"));

            bool aggiornata = false;
            ApriSeChiusaLis(righe);
            // The row searched has the same end as the new price. With an open end, that is the
            // price now running.
            if (righe->Locate(QStringLiteral("KListino;IdProdotto;IdUm;DataFine"),
                              QVariantList{k, prodotto, um, ValoreDataLis(fine)}, {})) {
                righe->Edit();
                // Same start: the row is the same period and takes the new price. Different start:
                // it is the earlier period and is ended the day before. For a row open from 1
                // January, an open price from 1 January re-prices it, while one from 1 March ends
                // it in February and is appended below.
                if (DateOf(Data(righe, QStringLiteral("DataInizio"))) == inizio) {
                    CopiaPrezzoScontiLis(dsDatiPre, righe);
                    aggiornata = true;
                } else {
                    righe->FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(inizio - 1);
                }
                righe->Post();
            }
            // Reached when no row had that end, or when the one found has just been shortened; in
            // both cases the new period needs its own row.
            if (!aggiornata) {
                righe->Append();
                righe->FieldByName(QStringLiteral("KListino"))->SetAsInteger(k);
                righe->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
                righe->FieldByName(QStringLiteral("IdUm"))->SetAsString(um.isNull() ? QStringLiteral("") : um);
                righe->FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(inizio);
                righe->FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(fine);
                CopiaPrezzoScontiLis(dsDatiPre, righe);
                righe->Post();
            }
        }
        return true;
    } catch (const std::exception &e) {
        MostraAvviso(TestoEccezione(e));
        return false;
    }
}

// --------------------------------------------------------------------------- the price tables' events

namespace
{
// Only the rows of the table the list was made for: the derived rows the update writes through
// the other table are not changes of the source list.
bool DelElencoLis(TXElencoModificheListino *elenco, TDataSet *ds) { return elenco && elenco->FDataSet == ds; }
} // namespace

// Runs before the delete because the list takes its data while the row is still there. Other
// tables, and times when no list is being kept, pass through.
void TDMIBbas::TRSListiniCFBeforeDelete(TDataSet *DataSet)
{
    if (DelElencoLis(ElencoListiniMod, DataSet))
        ElencoListiniMod->AddDel();
}

void TDMIBbas::TRSListiniCFBeforePost(TDataSet *DataSet)
{
    if (!DelElencoLis(ElencoListiniMod, DataSet))
        return;
    // The state has to be read before the post, while it still tells an added row from a changed
    // one.
    if (DataSet->State() == dsInsert)
        ElencoListiniMod->AddNew();
    else
        ElencoListiniMod->AddVar();
}

// Both price tables share the two handlers above; DelElencoLis compares the table with the one the
// list was made for, so no second version is needed.
void TDMIBbas::TRSListiniDBeforeDelete(TDataSet *DataSet) { TRSListiniCFBeforeDelete(DataSet); }

void TDMIBbas::TRSListiniDBeforePost(TDataSet *DataSet) { TRSListiniCFBeforePost(DataSet); }

// --------------------------------------------------------------------------- derived price lists

namespace
{

// A rule of a derived list, as the rules query reads it.
struct TRegolaLis {
    int KListino = 0;
    // Scope of the rule: 0 price category, 1 category, 2 supplier, 3 product, with IdCodiceAgg
    // holding the code. Other values, such as the initial -1, reach every product.
    int FlTipoAgg = -1;
    QString IdCodiceAgg;
    // How the price is worked out: 1 divides by Valore, 2 multiplies by it, 3 adds Percentuale per
    // cent, 4 adds Valore. Other values leave the price as it is.
    int FlTipoAppl = 0;
    double Valore = 0;
    double Percentuale = 0;
    int FlTipoArrot = 0;
    double ValoreArrot = 0;
    // Which VAT steps apply: 1 takes VAT out of the source price and puts it back at the end, 2
    // takes it out, 3 adds it. Other values do neither.
    int FlCompresoIVA = 0;
    // With 1 the discounts of the source row are copied along with the price; otherwise those of
    // the derived row are not touched.
    int FlCopiaSconti = 0;
    QString IdDivisa;
};

// Codes may come padded with blanks from one table and not from another, and would then differ in
// a plain comparison. Leading blanks count as part of the code.
QString SenzaBlanchiFinaliLis(const QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// What the rules read of a product, read once per update: every rule of every derived list asks.
struct TArticoloLis {
    QString IdProdotto, IdIva, IdCategoriaP, IdCategoria, IdFornitore;
    // Stays 0 when the product's VAT code is not found; the VAT steps of the rules are then
    // skipped.
    double Aliquota = 0;
};

// Whether the rule reaches the product: its price category, category or supplier (trailing blanks
// aside), the product itself (exactly); any other scope reaches every product.
bool RegolaApplicabileLis(const TRegolaLis &r, const TArticoloLis &a)
{
    switch (r.FlTipoAgg) {
    case 0: return SenzaBlanchiFinaliLis(a.IdCategoriaP) == SenzaBlanchiFinaliLis(r.IdCodiceAgg);
    case 1: return SenzaBlanchiFinaliLis(a.IdCategoria) == SenzaBlanchiFinaliLis(r.IdCodiceAgg);
    case 2: return SenzaBlanchiFinaliLis(a.IdFornitore) == SenzaBlanchiFinaliLis(r.IdCodiceAgg);
    case 3: return a.IdProdotto == r.IdCodiceAgg;
    default: return true;
    }
}

} // namespace

// Applies the rules of the lists derived from the changed one to each recorded change, and writes
// the results to TRSListiniD. Without a transaction of the caller, each derived list is committed
// by itself, so a failure undoes the list being written and leaves the earlier ones. The result is
// false when a currency is unknown or an error was shown; having nothing to do is true.
bool TDMIBbas::AggiornaPrezziDaRegole(TXElencoModificheListino *VElencoDL, TDateTime DataCambio)
{
    if (!VElencoDL || VElencoDL->GetCount() == 0)
        return true;
    // The loop works on a copy. When the source is itself a list in TRSListiniD, the derived rows
    // are posted to that same table and its events add them to ElencoListiniMod; walking that list
    // would meet its own results as new changes.
    const std::unique_ptr<TXElencoModificheListino> elenco(VElencoDL->Clone());
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));

    QString sql = QStringLiteral("SELECT LR.*, L.FlCompresoIVA, L.FlCopiaSconti, L.IdDivisa FROM ListiniRegole LR "
                                 "INNER JOIN Listini L ON ( L.KListino = LR.KListino ) ");
    // A price list feeds the lists that name it and its currency as their reference, with
    // FlOrigine 0. Special prices feed those tied to the account, with FlOrigine 5. A set of
    // changes with neither has nothing that could follow it.
    if (!elenco->FIdListino.isEmpty())
        sql += QStringLiteral("WHERE L.IdDivisaRif = ") + QuotedStrN(elenco->FIdDivisa) +
               QStringLiteral(" AND L.IdListinoRif = ") + QuotedStrN(elenco->FIdListino) +
               QStringLiteral(" AND L.FlOrigine = 0 ");
    else if (!elenco->FIdConto.isEmpty())
        sql += QStringLiteral("WHERE L.IdDivisaRif = ") + QuotedStrN(elenco->FIdDivisa) +
               QStringLiteral(" AND L.IdConto = ") + QuotedStrN(elenco->FIdConto) +
               QStringLiteral(" AND L.FlOrigine = 5 ");
    else
        return true;
    // With both a target list and a target currency given, just that derived list is recomputed;
    // one of the two alone does not narrow the choice.
    if (!elenco->FIdListinoDest.isEmpty() && !elenco->FIdDivisaDest.isEmpty())
        sql += QStringLiteral(" AND L.IdListino = ") + QuotedStrN(elenco->FIdListinoDest) +
               QStringLiteral(" AND L.IdDivisa = ") + QuotedStrN(elenco->FIdDivisaDest);
    // The order matters twice. Sorting by KListino keeps the rules of one list together, which the
    // commit per list needs. Sorting FlTipoAgg downwards puts product rules (3) before supplier
    // (2), category (1) and price category (0), so that the more specific rule gets the change
    // first.
    sql += QStringLiteral(" ORDER BY LR.KListino, LR.FlTipoAgg DESC, LR.IdCodiceAgg");

    TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
    const auto decimaliPrezzo = [divise](const QString &divisa, int &dec) {
        int valore = 0;
        return divise && LeggiDecimaliDivisa(*divise, divisa, valore, dec);
    };
    // The target currency sets the decimals for the VAT split and the final rounding; without one
    // the currency of the source list does.
    const QString divisaDecimali = elenco->FIdDivisaDest.isEmpty() ? elenco->FIdDivisa : elenco->FIdDivisaDest;
    int decimali = 0;
    // Checked before the cursor, the message collection and the transactions start, so this return
    // has nothing to undo.
    if (!decimaliPrezzo(divisaDecimali, decimali)) {
        MostraAvviso(QStringLiteral("Divisa non trovata <") + divisaDecimali + QStringLiteral(">"));
        return false;
    }

    // Inside a caller's transaction every list goes with the caller's work: the caller commits it,
    // or undoes it with the deletions that came before.
    const bool transazioneChiamante = db->InTransaction();
    const TClessidraLis clessidra;
    // From here to FineRaccoltaMessaggi the messages for updated lists are gathered, to be shown
    // together in the report at the end instead of one by one.
    AvviaRaccoltaMessaggi();
    QString nonTrovati;
    bool esito = true;
    TXClientTable *righe = TabellaClient(QStringLiteral("TRSListiniD"));
    TXSQLDataSet *regole = SQL(QStringLiteral("XSQLRegole"));
    TXSQLDataSet *articolo = SQL(QStringLiteral("XSQLLeggiArtXListino"));
    TXlkTable *teste = Lookup(QStringLiteral("lkListini"));
    try {
        regole->Close();
        // The statement has its values written into the text. With parameter checking on, a colon
        // inside a quoted code would be taken for the start of a parameter.
        regole->ParamCheck = false;
        regole->SetCommandText(sql);
        regole->Open();
        if (!regole->Eof())
            ApriAggiornaDataSet(*righe);
        elenco->ClearTrattato();

        QHash<QString, TArticoloLis> articoli;
        int kPrecedente = 0;
        bool inizio = true, modificato = false, testaTrovata = false;
        QString idListino, idDivisa;
        // Tells of the list just finished, using the names and flag that still belong to it. It
        // must be called before they are set for the next list.
        const auto annunciaListino = [&] {
            if (modificato)
                MostraMessaggio(QStringLiteral("Listino: ") + idListino + QStringLiteral(" Divisa: ") + idDivisa,
                                mtInformation, mbOK);
        };
        for (; !regole->Eof(); regole->Next()) {
            TRegolaLis r;
            r.KListino = Intero(regole, QStringLiteral("KListino"));
            r.FlTipoAgg = Intero(regole, QStringLiteral("FlTipoAgg"));
            r.IdCodiceAgg = Testo(regole, QStringLiteral("IdCodiceAgg"));
            r.FlTipoAppl = Intero(regole, QStringLiteral("FlTipoAppl"));
            r.Valore = Numero(regole, QStringLiteral("Valore"));
            r.Percentuale = Numero(regole, QStringLiteral("Percentuale"));
            r.FlTipoArrot = Intero(regole, QStringLiteral("FlTipoArrot"));
            r.ValoreArrot = Numero(regole, QStringLiteral("ValoreArrot"));
            r.FlCompresoIVA = Intero(regole, QStringLiteral("FlCompresoIVA"));
            r.FlCopiaSconti = Intero(regole, QStringLiteral("FlCopiaSconti"));
            r.IdDivisa = Testo(regole, QStringLiteral("IdDivisa"));

            // The first rule of another list closes the previous one: commit, message, new
            // transaction. On the very first rule there is nothing to commit or announce, and the
            // block just sets things up.
            if (inizio || r.KListino != kPrecedente) {
                if (!transazioneChiamante && db->InTransaction())
                    db->Commit();
                annunciaListino();
                if (!transazioneChiamante)
                    db->StartTransaction();
                modificato = false;
                // The marks say that a change was handled for the previous list. They are cleared
                // so that this list gets the same changes from the start.
                elenco->ClearTrattato();
                kPrecedente = r.KListino;
                inizio = false;
                // A list missing from lkListini is still updated; its key number then stands for
                // its name in messages.
                testaTrovata = teste->Locate(QStringLiteral("KListino"), r.KListino, {});
                idListino = testaTrovata ? Testo(teste, QStringLiteral("IdListino")) : QString();
                idDivisa = testaTrovata ? Testo(teste, QStringLiteral("IdDivisa")) : r.IdDivisa;
            }
            int decDerivata = 0;
            // The call matters for its check: a derived list in an unknown currency raises here,
            // before any of its prices is worked out with this rule.
            if (!decimaliPrezzo(r.IdDivisa, decDerivata))
                throw EXError(QStringLiteral("Divisa non trovata <") + r.IdDivisa + QStringLiteral(">"));

            const QString nomeListino = testaTrovata ? idListino + QLatin1Char('/') + idDivisa
                                                     : QString::number(r.KListino);
            for (int i = 0; i < elenco->GetCount(); ++i) {
                TXModificheListino *m = elenco->GetDatiListino(i);
                // A more specific rule of the same list has already written this change.
                if (m->FFlTrattato)
                    continue;
                const TXListino &vecchi = *m->FDatiOld;
                const TXListino &nuovi = *m->FDatiNew;
                // Products are read through the old data even for an added price, so FDatiOld must
                // carry the product code in that case too.
                auto trovato = articoli.constFind(vecchi.IdProdotto);
                if (trovato == articoli.constEnd()) {
                    articolo->Close();
                    articolo->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(vecchi.IdProdotto);
                    articolo->Open();
                    // A change whose product cannot be read stops the update; the derived list
                    // being written is then undone as a whole rather than left half done.
                    if (articolo->IsEmpty())
                        throw EXError(QStringLiteral("Errore in lettura prodotto <") + vecchi.IdProdotto +
                                      QStringLiteral(">"));
                    TArticoloLis a;
                    a.IdProdotto = Testo(articolo, QStringLiteral("IdProdotto"));
                    a.IdIva = Testo(articolo, QStringLiteral("IdIva"));
                    a.IdCategoriaP = Testo(articolo, QStringLiteral("IdCategoriaP"));
                    a.IdCategoria = Testo(articolo, QStringLiteral("IdCategoria"));
                    a.IdFornitore = Testo(articolo, QStringLiteral("IdFornitore"));
                    articolo->Close();
                    TXlkTable &iva = LookupDitta(QStringLiteral("lkAliquoteIva"));
                    if (iva.Locate(QStringLiteral("IdIva"), a.IdIva, {}))
                        a.Aliquota = Numero(&iva, QStringLiteral("Aliquota"));
                    trovato = articoli.insert(vecchi.IdProdotto, a);
                }
                // The reference points into the hash and stays good while nothing is inserted; the
                // next insertion can come only with a later change.
                const TArticoloLis &art = *trovato;
                if (!RegolaApplicabileLis(r, art))
                    continue;

                // The derived price of a source price, in the five steps of the rule.
                const auto prezzoDerivato = [&](double p) {
                    // Example: source price 122 with VAT 22, FlCompresoIVA 1, same currency,
                    // FlTipoAppl 3 and Percentuale 10. Taking out VAT gives 100, the rule gives
                    // 110, putting VAT back gives 134.20, and the rounding of the rule comes last.
                    const double aliquota = art.Aliquota;
                    if ((r.FlCompresoIVA == 1 || r.FlCompresoIVA == 2) && aliquota > 0) {
                        double netto = 0, imposta = 0;
                        ScorporaIvaImporto(decimali, netto, imposta, p, aliquota);
                        p = netto;
                    }
                    // The exchange comes after VAT is out and before the rule, so a fixed Valore
                    // is an amount in the currency of the derived list.
                    p = CalcolaPrezzoCambioListini(elenco->FIdDivisa, r.IdDivisa, DataCambio, p);
                    switch (r.FlTipoAppl) {
                    case 1:
                        // Dividing by zero would give a price without meaning, so the error names
                        // the list and ends the update before the row is posted.
                        if (r.Valore == 0)
                            throw EXError(QStringLiteral("Regola del listino ") + nomeListino +
                                          QStringLiteral(" con divisore a zero: listino non aggiornato"));
                        p = p / r.Valore;
                        break;
                    case 2: p = p * r.Valore; break;
                    case 3: p = p + p * r.Percentuale / 100; break;
                    case 4: p = p + r.Valore; break;
                    default: break;
                    }
                    if ((r.FlCompresoIVA == 1 || r.FlCompresoIVA == 3) && aliquota > 0)
                        p = p + p * aliquota / 100;
                    // Rounding follows the VAT step, so it is the final price, VAT included where
                    // the rule says so, that falls on the wanted multiple.
                    return ArrotondaMultiplo(r.FlTipoArrot, decimali, p, r.ValoreArrot);
                };
                const auto copiaSconti = [&](const TXListino &d) {
                    const double s[5] = {d.Sconto1, d.Sconto2, d.Sconto3, d.Sconto4, d.Sconto5};
                    for (int j = 0; j < 5; ++j)
                        righe->FieldByName(QStringLiteral("Sconto%1").arg(j + 1))->SetAsFloat(s[j]);
                };

                const int stato = m->FStatoOp;
                // The states handled are 2 for an added price, 3 for a deleted one and 10 or more
                // for a changed one. A deleted or changed price must already have its derived row,
                // searched with the old dates, since the derived list has not yet followed the
                // change. When it is missing, a line goes into the report and the update
                // continues.
                if (stato >= 10 || stato == 3) {
                    if (!righe->Locate(QStringLiteral("KListino;IdProdotto;IdUm;DataInizio;DataFine"),
                                       QVariantList{r.KListino, vecchi.IdProdotto, vecchi.IdUm,
                                                    ValoreDataLis(vecchi.DataInizio), ValoreDataLis(vecchi.DataFine)},
                                       {})) {
                        if (testaTrovata)
                            nonTrovati += QStringLiteral("Prezzo non trovato su listino ") + idListino +
                                          QLatin1Char('/') + idDivisa + QStringLiteral(" Prodotto: ") +
                                          vecchi.IdProdotto + QStringLiteral(" Um.: ") + vecchi.IdUm;
                        else
                            nonTrovati += QStringLiteral("Prezzo non trovato su listino ") +
                                          QString::number(r.KListino) + QStringLiteral(" Prodotto: ") +
                                          vecchi.IdProdotto + vecchi.IdUm;
                        nonTrovati += QStringLiteral(" dal ") + GiornoLis(vecchi.DataInizio) + QStringLiteral(" al ") +
                                      GiornoLis(vecchi.DataFine) + QLatin1Char('\n');
                        continue;
                    }
                }
                if (stato == 3) {
                    if (!righe->Locate(QStringLiteral("KListino;IdProdotto;IdUm;DataFine"),
                                       QVariantList{r.KListino, vecchi.IdProdotto, vecchi.IdUm,
                                                    ValoreDataLis(vecchi.DataFine)},
                                       {}))
                        throw EXError(QStringLiteral("Errore in lettura prodotto da eliminare chiave <%1/%2/%3/%4>")
                                          .arg(r.KListino)
                                          .arg(vecchi.IdProdotto, vecchi.IdUm, GiornoLis(vecchi.DataFine)));
                    righe->Delete();
                    modificato = true;
                } else if (stato == 2) {
                    // If the derived list already has a row with this product, unit and end, that
                    // row is re-priced and keeps its start date; otherwise a new one is added with
                    // the dates of the source.
                    if (righe->Locate(QStringLiteral("KListino;IdProdotto;IdUm;DataFine"),
                                      QVariantList{r.KListino, nuovi.IdProdotto, nuovi.IdUm, ValoreDataLis(nuovi.DataFine)},
                                      {})) {
                        righe->Edit();
                    } else {
                        righe->Append();
                        righe->FieldByName(QStringLiteral("KListino"))->SetAsInteger(r.KListino);
                        righe->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(nuovi.IdProdotto);
                        righe->FieldByName(QStringLiteral("IdUm"))->SetAsString(nuovi.IdUm);
                        righe->FieldByName(QStringLiteral("DataInizio"))->SetAsVariant(ValoreDataLis(nuovi.DataInizio));
                        righe->FieldByName(QStringLiteral("DataFine"))->SetAsVariant(ValoreDataLis(nuovi.DataFine));
                    }
                    righe->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(prezzoDerivato(nuovi.Prezzo));
                    if (r.FlCopiaSconti == 1)
                        copiaSconti(nuovi);
                    righe->Post();
                    modificato = true;
                } else if (stato >= 10) {
                    // The current row is the one found by the search with the old dates above;
                    // nothing has moved the table since.
                    righe->Edit();
                    righe->FieldByName(QStringLiteral("DataFine"))->SetAsVariant(ValoreDataLis(nuovi.DataFine));
                    // The size of the state says how much changed. From 10 to 100 the new end date
                    // is the one thing written, as when a price is closed by its successor; above
                    // 100 the price is worked out again; above 1000 the discounts follow too, if
                    // the rule copies them.
                    if (stato > 100)
                        righe->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(prezzoDerivato(nuovi.Prezzo));
                    if (stato > 1000 && r.FlCopiaSconti == 1)
                        copiaSconti(nuovi);
                    righe->Post();
                    modificato = true;
                }
                // Once this list is written, the less specific rules that follow leave the change alone.
                if (modificato)
                    m->FFlTrattato = true;
            }
        }
        // No further rule comes to close the last list, so its commit and message are done here.
        // When the caller has a transaction, the commit is left to the caller.
        if (!transazioneChiamante && db->InTransaction())
            db->Commit();
        annunciaListino();
        FineRaccoltaMessaggi();
    } catch (const std::exception &e) {
        FineRaccoltaMessaggi();
        MostraAvviso(TestoEccezione(e));
        // The error is shown and becomes a false result; it does not reach the caller as an
        // exception.
        esito = false;
    }
    // After a failure, a row left in edit is cancelled first, so that the table does not keep a
    // half-written record. The rollback is for a transaction started here; one opened by the
    // caller stays open, and the false result tells the caller to decide.
    if (db->InTransaction() && (!esito || !transazioneChiamante)) {
        try {
            if (righe->State() == dsEdit || righe->State() == dsInsert)
                righe->Cancel();
        } catch (const std::exception &) {
        }
        if (!transazioneChiamante)
            db->Rollback();
    }
    regole->Close();
    articolo->Close();
    const QString aggiornati = MessaggiRaccolti();
    // The report is shown after a failure too, because lists finished earlier may already be
    // committed. It stays away when no list changed and no row was missing.
    if (!aggiornati.isEmpty() || !nonTrovati.isEmpty())
        MostraSegnalazioni(nullptr, QStringLiteral("Aggiornamento automatico listini"),
                           {QStringLiteral("Errori"), nonTrovati, QStringLiteral("Listini aggiornati"), aggiornati});
    return esito;
}
