// Customer bills made outside bill generation: the exposure an open item still carries in bills
// not settled, the linking of manually entered bills to the instalments of the invoices being
// posted, and the test that tells whether a bill was re-issued.
#include "accounting/partite/dmib_pcf.h"
#include "accounting/partite/campi_riga.h"

#include "base/errori.h"
#include "context/config/config_bpcf01.h"
#include "context/config/config_ditta.h"
#include "context/dataset_modulo.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "ui/forms/messaggi.h"

#include <algorithm>
#include <array>

namespace
{
// The instalments still to assign: each row of a document with its instalment's open balance in
// its currency (the row's own balance when the instalment has none).
const QStringList kSqlScadenzeDaAss{
    QStringLiteral("SELECT S.*, COALESCE( V.SaldoDiv, ISNULL( S.Dare, 0 ) - ISNULL( S.Avere, 0 ) ) AS ResiduoS, "
                   "0.0 AS ImportoAss, 0 AS FlSelezione"),
    QStringLiteral("FROM Scadenze S"),
    QStringLiteral("INNER JOIN TipiMovScadenze TS ON TS.IdTipoMovimento = S.IdTipoMovimento"),
    QStringLiteral("LEFT OUTER JOIN vSaldiRate V ON V.TipoScadenza = S.TipoScadenza AND V.Esercizio = S.Esercizio "
                   "AND V.Protocollo = S.Protocollo AND V.NumRata = S.NumRata"),
    QStringLiteral("{WHERE XWHERE}"), QStringLiteral("{ORDER BY XORDERBY}")};

// The manual bills still open, one row per bill: the re-issue rows that link them carry the bill's
// number, due date and origin, and take their amounts off the bill.
const QStringList kSqlEffettiManuali{
    QStringLiteral("SELECT S.IdConto, S.EsercizioEP, S.ProtocolloEP, S.DataScadenza,"),
    QStringLiteral("ROUND( SUM( ISNULL( S.Dare, 0 ) - ISNULL( S.Avere, 0 ) ), {DecValore} ) AS ResiduoE,"),
    QStringLiteral("ROUND( SUM( ISNULL( S.DareDiv, 0 ) - ISNULL( S.AvereDiv, 0 ) ), ISNULL( MAX( D.DecValore ), 0 ) ) "
                   "AS ResiduoD,"),
    QStringLiteral("0.0 AS ImportoAss, 0 AS FlSelezione"),
    QStringLiteral("FROM Scadenze S"),
    QStringLiteral("LEFT OUTER JOIN Divise D ON D.IdDivisa = S.IdDivisa"),
    QStringLiteral("WHERE S.TipoScadenza = 1 AND S.FlOrigine = 2 AND S.FlEffetto = 0"),
    QStringLiteral("{AND XWHERE}"),
    QStringLiteral("GROUP BY S.IdConto, S.EsercizioEP, S.ProtocolloEP, S.DataScadenza"),
    QStringLiteral("HAVING ROUND( SUM( ISNULL( S.Dare, 0 ) - ISNULL( S.Avere, 0 ) ), {DecValore} ) > 0"),
    QStringLiteral("ORDER BY S.IdConto, S.DataScadenza, S.EsercizioEP, S.ProtocolloEP")};




// The parts of a list that are not blank: a separator at either end or twice in a row adds none.
QStringList PartiPiene(const QString &testo, const QString &separatore)
{
    // DividiInLista keeps empty parts, trimmed, so they are dropped here: "a| |b|" is split into
    // "a", "", "b" and "", and "a" and "b" are left. In Qt a null string equals an empty one, so
    // removing QString() takes out both kinds.
    QStringList parti;
    DividiInLista(testo, separatore, parti);
    parti.removeAll(QString());
    return parti;
}

// Without a company configuration this gives 0, which turns off the day limit in
// CalcolaEsposizione.
int GiorniScadenzaConfig() { return ConfigDitta ? ConfigDitta->BPCF01().GiorniScadenza() : 0; }

// The same number of decimals rounds the residuals in the manual bills' statement and compares the
// amounts during the assignment, so both agree on what counts as nothing left.
int DecimaliValore() { return Formati().GetDecimali(fnValoreIT); }

// Puts the filter on (or off, for an empty text).
void Filtra(TDataSet *ds, const QString &filtro)
{
    // Leaves the dataset on the first row that passes, so a caller can test IsEmpty or start a
    // loop at once. An empty text leaves the filter off and every row visible.
    ds->SetFiltered(false);
    ds->SetFilter(filtro);
    if (!filtro.isEmpty())
        ds->SetFiltered(true);
    ds->First();
}
} // namespace

// Empty parts between two separators are kept and counted: "a,,b" gives 3 parts, the second one
// empty. Callers that want only the filled ones go through PartiPiene.
int DividiInLista(const QString &Testo, const QString &Separatore, QStringList &Lista)
{
    Lista.clear();
    if (Testo.isEmpty())
        return 0;
    // An empty separator is read as a comma, because Qt would otherwise split the text into single
    // characters.
    for (const QString &parte : Testo.split(Separatore.isEmpty() ? QStringLiteral(",") : Separatore))
        Lista << parte.trimmed();
    return int(Lista.size());
}

// --------------------------------------------------------------------------- exposure

QString TDMIBPCF::CondizioneEsposizione(int Esercizio, int Partita, int NumRata, TDateTime DataTest,
                                        TDateTime DataInizio, TDateTime DataFine, bool CalcoloAData) const
{
    // The condition can be built without a connection too; the dates are then written in the SQL
    // Server form.
    TXDatabase *db = Database();
    const auto data = [db](TDateTime d) {
        return db ? db->FormatDataSQL(d) : TXDatabase::FormatDataSQL(tdbSQLServer, d);
    };
    QString w = QStringLiteral(" TipoScadenza = 1 AND Esercizio = %1 AND Protocollo = %2").arg(Esercizio).arg(Partita);
    // A start or end date of 0 means no limit on that side. Both limits are inclusive and apply to
    // the movement date, not to the due date.
    if (DataInizio > 0)
        w += QStringLiteral(" AND DataMovimento >= ") + data(DataInizio);
    if (DataFine > 0)
        w += QStringLiteral(" AND DataMovimento <= ") + data(DataFine);
    if (NumRata > 0)
        w += QStringLiteral(" AND NumRata = %1").arg(NumRata);
    w += QStringLiteral(" AND FlEffetto = 1 ");
    // Calculated at a date, a bill counts by its credit amount as long as its outcome had not yet
    // come on DataTest. With DataTest 30 April, a bill settled on 10 May is still exposed, while
    // one settled on 30 April itself is not, since the comparison is strict. Otherwise the
    // exposure now stored on the row decides and DataTest plays no part in the condition.
    if (CalcoloAData)
        w += QStringLiteral(" AND AvereDiv <> 0.00 AND ( EsitoEffetto = 0 OR DataEsito IS NULL OR DataEsito > ") +
             data(DataTest) + QStringLiteral(" ) ");
    else
        w += QStringLiteral(" AND EsposizioneDiv <> 0.00 ");
    return w;
}

// Reads the rows chosen by CondizioneEsposizione and adds them up here rather than in SQL, because
// the day limit and the split between posted and unposted bills are decided row by row. The four
// totals are cleared first, so an item without bills gives zeros whatever the caller passed in.
void TDMIBPCF::CalcolaEsposizione(int Esercizio, int Partita, int NumRata, TDateTime DataTest, TDateTime DataInizio,
                                  TDateTime DataFine, double &EspCvl, double &EspDiv, double &EspCvlNoCont,
                                  double &EspDivNoCont, bool GesNoCont, bool CalcoloAData)
{
    EspCvl = EspDiv = EspCvlNoCont = EspDivNoCont = 0;
    TXQuery *q = FDataSet->Query(QStringLiteral("qLeggiPartita"));
    q->Close();
    q->SetSQL(QStringList{QStringLiteral("SELECT DataScadenza, Esposizione, EsposizioneDiv, KMovcon, ImportoRit, "
                                         "CValoreRit, Avere, AvereDiv"),
                          QStringLiteral("FROM Scadenze"),
                          QStringLiteral("WHERE") + CondizioneEsposizione(Esercizio, Partita, NumRata, DataTest,
                                                                          DataInizio, DataFine, CalcoloAData)});
    q->Open();
    const int giorni = GiorniScadenzaConfig();
    for (q->First(); !q->Eof(); q->Next()) {
        TField *scadenza = q->FieldByName(QStringLiteral("DataScadenza"));
        // Leaves out bills that fell due more than the configured days before DataTest. With 10
        // days and a bill due on 1 March, the bill still counts on 11 March (10 is not more than
        // 10) and drops out on 12 March. A limit of 0 keeps every bill, and a row without a due
        // date is never dropped for its age.
        if (giorni != 0 && !scadenza->IsNull() && DataTest - scadenza->AsDateTime() > giorni)
            continue;
        double cvl = 0, div = 0;
        if (CalcoloAData) {
            // The statement has already excluded amounts that are exactly zero; this also drops
            // those that ConfrontaValori treats as equal to zero.
            if (ConfrontaValori(-1, CampiRiga::Numero(q, "AvereDiv"), 0) == 0)
                continue;
            // The withholding comes off in the matching currency: CValoreRit from the
            // account-currency amount, ImportoRit from the amount in the row's own currency. A
            // bill of 1000 with 200 withheld exposes 800.
            cvl = CampiRiga::Numero(q, "Avere") - CampiRiga::Numero(q, "CValoreRit");
            div = CampiRiga::Numero(q, "AvereDiv") - CampiRiga::Numero(q, "ImportoRit");
        } else {
            if (ConfrontaValori(-1, CampiRiga::Numero(q, "EsposizioneDiv"), 0) == 0)
                continue;
            cvl = CampiRiga::Numero(q, "Esposizione") - CampiRiga::Numero(q, "CValoreRit");
            div = CampiRiga::Numero(q, "EsposizioneDiv") - CampiRiga::Numero(q, "ImportoRit");
        }
        // Each row is rounded before it is added, so that the tails of floating-point subtraction
        // do not build up over many bills.
        cvl = Arrotonda(6, cvl);
        div = Arrotonda(6, div);
        // A row without a journal entry goes into the separate totals only when GesNoCont is set.
        // Without it, unposted bills are added to EspCvl and EspDiv together with the posted ones,
        // and the two other totals stay 0.
        if (GesNoCont && CampiRiga::Intero(q, "KMovcon") == 0) {
            EspCvlNoCont += cvl;
            EspDivNoCont += div;
        } else {
            EspCvl += cvl;
            EspDiv += div;
        }
    }
    q->Close();
}

// --------------------------------------------------------------------------- re-issue test

int TDMIBPCF::CheckRiemissione(int Esercizio, int Protocollo)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qCheckRiemissioni"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("EsercizioEP")).SetAsInteger(Esercizio);
    q->Params.ParamByName(QStringLiteral("ProtocolloEP")).SetAsInteger(Protocollo);
    q->Open();
    // The result is 0 when no row is found, otherwise the lowest origin plus 1. The shift keeps an
    // origin of 0 apart from "not re-issued": origin 0 gives 1, origin 2 gives 3.
    int risultato = 0;
    if (!q->Eof() && CampiRiga::Intero(q, "NumRighe") > 0)
        risultato = CampiRiga::Intero(q, "MinOrigine") + 1;
    q->Close();
    return risultato;
}

// --------------------------------------------------------------------------- manual bills

QString TDMIBPCF::CondizioneScadenzeDaAss(const QList<qint64> &Chiavi, const QStringList &Clienti)
{
    // Only rows not yet tied to a bill number qualify, on instalments still open and of movement
    // types that make a due item. An empty key or customer list adds no condition, so the caller
    // must make sure that at least one of them narrows the reading; EffettiManuali_LeggiScadenze
    // stops earlier when there are no customers.
    QString w = QStringLiteral(" S.TipoScadenza = 1 AND S.EsercizioEP = 0 AND S.ProtocolloEP = 0 AND S.FlStato = 0 AND "
                               "TS.FlScadenza = 1");
    // The keys and customers as lists of their own: a range would take in what lies between them.
    if (Chiavi.size() == 1)
        w += QStringLiteral(" AND S.KScadenze = %1").arg(Chiavi.first());
    else if (Chiavi.size() > 1) {
        QStringList k;
        for (qint64 c : Chiavi)
            k << QString::number(c);
        w += QStringLiteral(" AND S.KScadenze IN ( ") + k.join(QStringLiteral(" ,")) + QStringLiteral(" )");
    }
    if (Clienti.size() == 1)
        w += QStringLiteral(" AND S.IdConto = ") + QuotedStrN(Clienti.first());
    else if (Clienti.size() > 1) {
        QStringList c;
        for (const QString &codice : Clienti)
            c << QuotedStrN(codice);
        w += QStringLiteral(" AND S.IdConto IN ( ") + c.join(QStringLiteral(" ,")) + QStringLiteral(" )");
    }
    return w;
}

// Clienti must hold at least one code, since an empty list would give "IN (  )", which SQL Server
// rejects. EffettiManuali_LeggiScadenze returns before calling this when no customer is left.
QString TDMIBPCF::CondizioneEffettiManuali(const QStringList &Clienti)
{
    QStringList c;
    for (const QString &codice : Clienti)
        c << QuotedStrN(codice);
    return QStringLiteral(" S.IdConto IN ( ") + c.join(QStringLiteral(" ,")) + QStringLiteral(" ) ");
}

// Prepares the two client datasets that EffettiManuali_SalvaAssegnazione works on and leaves them
// open even when the answer is false because one of them is empty. Any exception, from a bad key
// as from the database, becomes a warning and false, so nothing is thrown to the caller.
bool TDMIBPCF::EffettiManuali_LeggiScadenze(const QString &ListaClienti, const QString &ListaKScadenze)
{
    try {
        QStringList clienti = PartiPiene(ListaClienti, QStringLiteral("|"));
        if (clienti.isEmpty())
            return false;
        // Duplicates are removed and the codes sorted, so the same set of customers gives the same
        // statement text in whatever order it was passed.
        clienti.removeDuplicates();
        std::sort(clienti.begin(), clienti.end());
        QList<qint64> chiavi;
        for (const QString &k : PartiPiene(ListaKScadenze, QStringLiteral(","))) {
            bool ok = false;
            const qint64 n = k.toLongLong(&ok);
            // A key that is not a whole number stops the whole reading instead of being skipped:
            // dropping it could leave the key list empty, and that would select every open
            // instalment of the customers.
            if (!ok)
                throw EXError(QStringLiteral("Chiave della scadenza non valida <%1>").arg(k));
            if (!chiavi.contains(n))
                chiavi << n;
        }
        std::sort(chiavi.begin(), chiavi.end());

        TXClientDataSet *scadenze = FDataSet->DatasetClient(QStringLiteral("cdsScadenzeDaAss"));
        scadenze->Close();
        scadenze->SetFiltered(false);
        scadenze->SetFilter(QString());
        scadenze->SetXSQL(kSqlScadenzeDaAss);
        // The order by due date matters later: the assignment takes the first row each time, so
        // the earliest instalments are covered first, and the bills too are read by due date
        // within a customer.
        scadenze->ImpostaSQL(CondizioneScadenzeDaAss(chiavi, clienti), QStringLiteral("S.DataScadenza"));
        scadenze->Open();

        TXClientDataSet *effetti = FDataSet->DatasetClient(QStringLiteral("cdsEffettiManuali"));
        effetti->Close();
        effetti->SetFiltered(false);
        effetti->SetFilter(QString());
        effetti->SetXSQL(kSqlEffettiManuali);
        effetti->PulisciParametri();
        // Fills {DecValore} in both places of the statement, the residual and the HAVING, so a
        // bill whose residual rounds to 0 at these decimals is not read at all.
        effetti->ImpostaParametro(QStringLiteral("DecValore"), QString::number(DecimaliValore()));
        effetti->ImpostaSQL(CondizioneEffettiManuali(clienti), QString());
        effetti->Open();
        return !scadenze->IsEmpty() && !effetti->IsEmpty();
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Two steps that must succeed together: the due-item rows first, then the matching journal rows. A
// failure of either, or the lack of a general ledger service, is raised as an exception, so that
// the caller stops before the two sides are committed under different codes.
void TDMIBPCF::RaggruppaPartita(int EsercizioNew, int ProtocolloNew, int TipoScadenza, int Esercizio, int Protocollo)
{
    if (!RaggruppaScadenze(EsercizioNew, ProtocolloNew, 0, TipoScadenza, Esercizio, Protocollo, 0))
        throw EXError(QStringLiteral("Errore in raggruppamento scadenze"));
    IServiziContabilita *servizi = ServiziContabilita();
    IDMIBCge *cge = servizi ? servizi->Cge() : nullptr;
    if (!cge || !cge->RaggruppaPartiteContabili(EsercizioNew, ProtocolloNew, TipoScadenza, Esercizio, Protocollo, false))
        throw EXError(QStringLiteral("Errore in raggruppamento partite"));
}

// Works in three stages: it collects the customers to treat, pairs their bills and instalments
// amount by amount, then puts the assigned items under one bill code. It joins a transaction
// already open on the connection and otherwise starts its own. When it joined one, a false result
// leaves the undoing to the caller, because only its own transaction is rolled back here.
bool TDMIBPCF::EffettiManuali_SalvaAssegnazione(int FlSetting, TDataSet *TScadenze, const QString &ListaClienti,
                                                bool FlSelezioneManuale)
{
    TXClientDataSet *effetti = FDataSet->DatasetClient(QStringLiteral("cdsEffettiManuali"));
    TXClientDataSet *scadenze = FDataSet->DatasetClient(QStringLiteral("cdsScadenzeDaAss"));
    TXDatabase *db = Database();
    bool avviata = false;
    const QString selezione = FlSelezioneManuale ? QStringLiteral(" AND FlSelezione = 1") : QString();
    // Narrows both datasets to one customer's rows that still have something left. The pairing
    // loop depends on this filter: a row whose residual reaches 0 drops out by itself, and the
    // loop ends when either side is empty.
    const auto filtraCliente = [&](const QString &codice) {
        const QString cliente = QStringLiteral("IdConto = ") + QuotedStr(codice);
        Filtra(effetti, cliente + QStringLiteral(" AND ResiduoE > 0") + selezione);
        Filtra(scadenze, cliente + QStringLiteral(" AND ResiduoS > 0") + selezione);
    };
    // Runs after success and after failure, so that no pending edit or customer filter is left on
    // the shared datasets. Each dataset has its own try, so trouble with one does not keep the
    // other from being released. Residuals already posted in memory are not restored: a new
    // attempt needs EffettiManuali_LeggiScadenze first.
    const auto pulisci = [&] {
        for (TDataSet *ds : {static_cast<TDataSet *>(effetti), static_cast<TDataSet *>(scadenze)}) {
            try {
                if (ds->State() == dsEdit || ds->State() == dsInsert)
                    ds->Cancel();
                ds->SetFiltered(false);
                ds->SetFilter(QString());
            } catch (const std::exception &) {
            }
        }
    };
    try {
        if (!effetti->Active() || !scadenze->Active())
            throw EXError(QStringLiteral("Scadenze ed effetti manuali non letti"));
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        const QStringList clienti = PartiPiene(ListaClienti, QStringLiteral("|"));
        AnnullaChiudiDataSet(*TScadenze);

        // The questions come first: each answer depends only on that customer's own rows, and no
        // lock is held while the user decides.
        QStringList accettati;
        for (const QString &codice : clienti) {
            filtraCliente(codice);
            // A customer is left out without a question when there are no bills or no instalments
            // to pair. With FlSetting 2 every customer is left out, and the method still ends with
            // true.
            if (effetti->IsEmpty() || scadenze->IsEmpty() || FlSetting == 2)
                continue;
            // The user is asked only when neither the manual selection nor FlSetting 1 has settled
            // the matter; any answer other than yes leaves the customer out.
            if (!FlSelezioneManuale && FlSetting != 1 &&
                MostraMessaggio(QStringLiteral("Attenzione: per il cliente <") + codice +
                                    QStringLiteral("> sono stati trovati effetti inseriti manualmente che devono essere "
                                                   "associati a fattura. Vuoi associarlo alle fatture che stai "
                                                   "contabilizzando ?"),
                                mtConfirmation, mbYes | mbNo) != mrYes)
                continue;
            accettati << codice;
        }

        // The flag records who owns the transaction: the commit and the rollback at the end happen
        // only if it was started here.
        if (!db->InTransaction()) {
            db->StartTransaction();
            avviata = true;
        }
        if (!TScadenze->Active())
            TScadenze->Open();
        TXlkTable *lk = lkScadenze();
        TXSQLDataSet *righeEffetto = FDataSet->SQL(QStringLiteral("xsqlScadenze"));
        const int decimali = DecimaliValore();
        const bool perContoIncassi = ConfigDitta && ConfigDitta->BPCF01().FlTipoContIncassi() != 0;

        for (const QString &codice : accettati) {
            // The filter has to be set again, because the round of questions left both datasets on
            // the last customer asked about.
            filtraCliente(codice);
            while (!effetti->IsEmpty() && !scadenze->IsEmpty()) {
                // Posting a residual of 0 takes the current row out of the filter, so each turn
                // goes back to the first remaining row on both sides rather than relying on the
                // cursor.
                effetti->First();
                scadenze->First();
                const double residuoS = CampiRiga::Numero(scadenze, "ResiduoS"), residuoE = CampiRiga::Numero(effetti, "ResiduoE");
                // The smaller residual is assigned. With instalments of 100 and 50 and a bill of
                // 120, the first turn assigns 100 and leaves 20 on the bill; the second assigns
                // those 20, leaves 30 on the second instalment and ends the loop, as no bill
                // remains. When both are equal, both become 0 in the same turn.
                const bool allaRata = ConfrontaValori(decimali, residuoS, residuoE) <= 0;
                const double assegnato = allaRata ? residuoS : residuoE;
                // A pair that leaves no amount would be met again at the next turn.
                if (ConfrontaValori(decimali, assegnato, 0) <= 0)
                    break;
                const int esercizioEP = CampiRiga::Intero(effetti, "EsercizioEP"), protocolloEP = CampiRiga::Intero(effetti, "ProtocolloEP");

                // The bill's journal row goes on all its rows.
                righeEffetto->Close();
                righeEffetto->Params.ParamByName(QStringLiteral("EsercizioEP")).SetAsInteger(esercizioEP);
                righeEffetto->Params.ParamByName(QStringLiteral("ProtocolloEP")).SetAsInteger(protocolloEP);
                righeEffetto->Open();
                int kMovCon = 0;
                QString descrizione1, descrizione2;
                // Only the first row is looked at to find the bill itself, so the order in which
                // xsqlScadenze returns the rows matters.
                if (!righeEffetto->Eof() && CampiRiga::Intero(righeEffetto, "FlEffetto") == 1) {
                    kMovCon = CampiRiga::Intero(righeEffetto, "KMovCon");
                    descrizione1 = CampiRiga::Testo(righeEffetto, "Descrizione1");
                    descrizione2 = CampiRiga::Testo(righeEffetto, "Descrizione2");
                }
                for (righeEffetto->First(); !righeEffetto->Eof(); righeEffetto->Next()) {
                    // The bill's own row and the rows that already carry its journal key need no
                    // change. The others are looked up by key in the caller's table, since the
                    // query only serves for reading.
                    if (CampiRiga::Intero(righeEffetto, "FlEffetto") == 1 || CampiRiga::Intero(righeEffetto, "KMovCon") == kMovCon)
                        continue;
                    if (!TScadenze->Locate(QStringLiteral("KScadenze"), CampiRiga::Intero(righeEffetto, "KScadenze"), {}))
                        continue;
                    TScadenze->Edit();
                    TScadenze->FieldByName(QStringLiteral("KMovCon"))->SetAsInteger(kMovCon);
                    TScadenze->FieldByName(QStringLiteral("Descrizione1"))->SetAsString(descrizione1);
                    TScadenze->FieldByName(QStringLiteral("Descrizione2"))->SetAsString(descrizione2);
                    TScadenze->Post();
                }
                righeEffetto->Close();

                // The re-issue row on the instalment.
                if (lk->Locate(QStringLiteral("KScadenze"), CampiRiga::Intero(scadenze, "KScadenze"), {})) {
                    TScadenze->Append();
                    // The new row starts as a copy of the instalment's row and so inherits its
                    // customer, item number, currency and exchange rate. The assignments below
                    // then replace what must come from the bill, including the due date.
                    CopiaCampiDataSet(*TScadenze, *lk, 0, 0, false);
                    const auto imposta = [TScadenze](const char *campo) { return TScadenze->FieldByName(QLatin1String(campo)); };
                    imposta("IdTipoMovimento")->SetAsString(QStringLiteral("RS"));
                    imposta("DataScadenza")->SetValue(effetti->FieldByName(QStringLiteral("DataScadenza"))->Value());
                    imposta("EsercizioEP")->SetAsInteger(esercizioEP);
                    imposta("ProtocolloEP")->SetAsInteger(protocolloEP);
                    imposta("KMovCon")->SetAsInteger(kMovCon);
                    imposta("Descrizione1")->SetAsString(descrizione1);
                    imposta("Descrizione2")->SetAsString(descrizione2);
                    const QString divisa = imposta("IdDivisa")->AsString();
                    double cvl = assegnato;
                    // The assigned amount goes in as the currency amount. For a foreign currency
                    // its account-currency value is worked out with the exchange rate and movement
                    // date copied from the instalment; a missing date is passed as 0.
                    if (!IsMonetaConto(divisa, 0)) {
                        TField *dataMov = imposta("DataMovimento");
                        cvl = ConvertiInMonetaConto(divisa, decimali, assegnato, imposta("Cambio")->AsFloat(),
                                                    dataMov->IsNull() ? TDateTime(0) : dataMov->AsDateTime());
                    }
                    SetImportiScadenze(TScadenze, nullptr, cvl, assegnato);
                    imposta("FlOrigine")->SetAsInteger(2);
                    TScadenze->Post();
                    const int tipo = CampiRiga::Intero(lk, "TipoScadenza"), esercizio = CampiRiga::Intero(lk, "Esercizio"),
                              protocollo = CampiRiga::Intero(lk, "Protocollo"), rata = CampiRiga::Intero(lk, "NumRata");
                    // The row just added changes the instalment's totals, so its state is brought
                    // up to date in the same transaction. The lookup table must still stand on the
                    // instalment's row here, because the four numbers are read from it.
                    if (!AggiornaStatoRata(tipo, esercizio, protocollo, rata, -1, -1, -1))
                        throw EXError(QStringLiteral("Errore in aggiornamento stato rata (RS) <%1/%2/%3>")
                                          .arg(esercizio)
                                          .arg(protocollo)
                                          .arg(rata));
                }

                // The smaller residual becomes 0 and leaves the filtered lists.
                effetti->Edit();
                effetti->FieldByName(QStringLiteral("ResiduoE"))->SetAsFloat(allaRata ? residuoE - assegnato : 0.0);
                effetti->FieldByName(QStringLiteral("ImportoAss"))
                    ->SetAsFloat(CampiRiga::Numero(effetti, "ImportoAss") + assegnato);
                effetti->Post();
                scadenze->Edit();
                scadenze->FieldByName(QStringLiteral("ResiduoS"))->SetAsFloat(allaRata ? 0.0 : residuoS - assegnato);
                scadenze->FieldByName(QStringLiteral("ImportoAss"))
                    ->SetAsFloat(CampiRiga::Numero(scadenze, "ImportoAss") + assegnato);
                scadenze->Post();
            }

            // With this configuration the items keep the codes they have: the pairing is done, but
            // no regrouping follows.
            if (perContoIncassi)
                continue;
            // The customer's assigned items under one bill code.
            const QString assegnati = QStringLiteral("IdConto = ") + QuotedStr(codice) +
                                      QStringLiteral(" AND ImportoAss > 0") + selezione;
            // The filter moves from what is left to what was assigned, because instalments fully
            // covered have a residual of 0 and would be missing from the earlier one.
            Filtra(scadenze, assegnati);
            if (scadenze->IsEmpty())
                continue;
            const int kEffetto = CampiRiga::Intero(scadenze, "KEffetto");
            // A bill code holds the year and the number in one integer, with five digits for the
            // number: 202500123 gives 2025 and 123. If either part is 0, the first assigned
            // instalment lends its own item number as the new code, and all the customer's
            // assigned items go under it.
            int esercizioNew = kEffetto / 100000, protocolloNew = kEffetto % 100000;
            if (esercizioNew == 0 || protocolloNew == 0) {
                esercizioNew = CampiRiga::Intero(scadenze, "Esercizio");
                protocolloNew = CampiRiga::Intero(scadenze, "Protocollo");
            }
            for (scadenze->First(); !scadenze->Eof(); scadenze->Next())
                RaggruppaPartita(esercizioNew, protocolloNew, CampiRiga::Intero(scadenze, "TipoScadenza"),
                                 CampiRiga::Intero(scadenze, "Esercizio"), CampiRiga::Intero(scadenze, "Protocollo"));
            Filtra(effetti, assegnati);
            TXSQLDataSet *perCodice = FDataSet->SQL(QStringLiteral("XSQLKEffetto"));
            for (effetti->First(); !effetti->Eof(); effetti->Next()) {
                if (!lk->Locate(QStringLiteral("EsercizioEP;ProtocolloEP;FlEffetto;FlOrigine"),
                                QVariantList{CampiRiga::Intero(effetti, "EsercizioEP"), CampiRiga::Intero(effetti, "ProtocolloEP"), 1, 2}, {}))
                    continue;
                RaggruppaPartita(esercizioNew, protocolloNew, CampiRiga::Intero(lk, "TipoScadenza"), CampiRiga::Intero(lk, "Esercizio"),
                                 CampiRiga::Intero(lk, "Protocollo"));
                const int kEffettoBill = CampiRiga::Intero(lk, "KEffetto");
                // A bill that had no code, or already has the new one, brings nothing else along.
                // If it belonged to another group, the items of that group follow it, so that the
                // group is not split between two codes.
                if (kEffettoBill == 0 || (kEffettoBill / 100000 == esercizioNew && kEffettoBill % 100000 == protocolloNew))
                    continue;
                perCodice->Close();
                perCodice->Params.ParamByName(QStringLiteral("KEffetto")).SetAsInteger(kEffettoBill);
                perCodice->Open();
                // The items are copied into a list and the query closed before any regrouping,
                // because regrouping changes the very code the query selects by.
                QList<std::array<int, 3>> partite;
                for (; !perCodice->Eof(); perCodice->Next())
                    partite.append({CampiRiga::Intero(perCodice, "TipoScadenza"), CampiRiga::Intero(perCodice, "Esercizio"),
                                    CampiRiga::Intero(perCodice, "Protocollo")});
                perCodice->Close();
                for (const auto &p : partite)
                    RaggruppaPartita(esercizioNew, protocolloNew, p[0], p[1], p[2]);
            }
        }
        if (avviata)
            db->Commit();
        pulisci();
        return true;
    } catch (const std::exception &e) {
        if (avviata && db->InTransaction()) {
            // An error while the table is being released must not prevent the rollback that
            // follows.
            try {
                AnnullaChiudiDataSet(*FDataSet->DataSet(QStringLiteral("TScadenze")));
            } catch (const std::exception &) {
            }
            db->Rollback();
        }
        pulisci();
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}
