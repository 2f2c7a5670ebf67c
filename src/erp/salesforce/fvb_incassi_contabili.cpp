// The posting of the payments the agents collected: the collection and write-off rows the
// collections import wrote into Scadenze become one journal entry per collection date, with the
// customer lines linked back to their instalments and the cash, cheque and write-off counterparts.
#include "erp/salesforce/dmis_fvb.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sfvb01.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QHash>

#include <cmath>

namespace
{
// Checks the service and both of its parts together, so callers can use Cge() and PCF() without
// testing them. It throws rather than returning null, and ContabilizzaIncassi calls it before it
// reads or writes any row.
IServiziContabilita &IncServizi()
{
    IServiziContabilita *s = ServiziContabilita();
    if (!s || !s->Cge() || !s->PCF())
        throw EXError(
            QStringLiteral("Contabilità generale e partite non disponibili: incassi non contabilizzati"));
    return *s;
}

void IncPoni(TDataSet *ds, const char *campo, const QVariant &valore)
{
    ds->FieldByName(QLatin1String(campo))->SetAsVariant(valore);
}

// The causals of the company context; without a context (a headless caller) the general ledger's.
TXlkTable *IncCausali()
{
    // A context that exists but has no lkCausContab also falls through to the ledger's lookup, so
    // the result depends on the table being found and not just on DMIBase being set.
    if (DMIBase)
        if (TXlkTable *lk = DMIBase->Lookup(QStringLiteral("lkCausContab")))
            return lk;
    return IncServizi().Cge()->lkCausaliCont();
}

// What the posting keeps of a reference due date: the one-row lookup moves on with every read.
struct TScadRifInc {
    int KScadenze = 0;
    int Esercizio = 0, Protocollo = 0, NumRata = 0;
    QString IdContoTp, IdConto, IdDivisa, NumDocumento, IdAgente1, IdAgente2, Note;
    QVariant DataMovimento, DataCambio, DataDocumento, DataValuta;
    double Cambio = 0;
    // The variants above go back into the entry's fields just as they were read. These two hold
    // the same dates as numbers, for the date check and for the document text.
    TDateTime Data = 0, DataDoc = 0;

    // Year, protocol and instalment in the form 2024/123/1, used in the error messages to point
    // the user at the due date that stopped the run.
    QString Riferimento() const
    {
        return QString::number(Esercizio) + QLatin1Char('/') + QString::number(Protocollo) +
               QLatin1Char('/') + QString::number(NumRata);
    }
    // Four digits of the year and five of the protocol, read as one integer.
    int ChiaveRaggruppamento() const
    {
        // Year 2024 and protocol 123 give "2024" and "00123", hence 202400123. The widths pad but
        // never cut, so protocol 123456 gives 2024123456, which still fits an int; a text beyond
        // the int range makes toInt return 0.
        const QString testo = QStringLiteral("%1").arg(Esercizio, 4, 10, QLatin1Char('0')) +
                              QStringLiteral("%1").arg(Protocollo, 5, 10, QLatin1Char('0'));
        return testo.toInt();
    }
};

// The result is shown to the user but also compared as text: IncAggiungi uses it to drop repeats
// and TRSMovContabiliBeforePost to find a line's own document in its notes. Each place that names
// a document must therefore build the text here, or those matches stop working.
QString IncRiferimentoDoc(const QString &numero, TDateTime data)
{
    QString testo;
    DataInTesto(8, testo, data);
    return QStringLiteral("DOC. ") + numero + QStringLiteral(" DEL ") + testo;
}

// Lists keep one entry per text, whatever its case.
void IncAggiungi(TStringList &lista, const QString &testo)
{
    if (lista.IndexOf(testo) < 0)
        lista.Add(testo);
}

// An amount in the accounting currency and the same amount in the document's currency. The two are
// summed side by side and never derived from each other.
struct TImportoInc {
    double Valore = 0, Divisa = 0;
};

QStringList IncRighe(std::initializer_list<QString> righe)
{
    return QStringList(righe);
}
} // namespace

// Ties the notes clean-up and the balance update to the posting of entry lines. It has to run
// before ContabilizzaIncassi, which posts lines without calling either step itself. The handlers
// capture this, so the object must live as long as the table can fire them.
void TDMISFvb::CollegaEventiIncassi()
{
    TXClientTable *righe = FDataSet->TabellaClient(QStringLiteral("TRSMovContabili"));
    righe->BeforePost = [this](TDataSet *ds) { TRSMovContabiliBeforePost(ds); };
    righe->AfterPost = [this](TDataSet *ds) { TRSMovContabiliAfterPost(ds); };
}

// Removes from the notes the one row equal to Descrizione2, so a line does not name the same
// document twice. With Descrizione2 "DOC. 7 DEL ..." and notes listing documents 7 and 9, only 9
// stays. When nothing matches, for example because the causal's format has rewritten the
// description, the notes are left untouched.
void TDMISFvb::TRSMovContabiliBeforePost(TDataSet *DataSet)
{
    TField *note = DataSet->FieldByName(QStringLiteral("Note"));
    TStringList righe;
    righe.SetText(note->AsString());
    const int i = righe.IndexOf(TestoCampo(DataSet, QStringLiteral("Descrizione2")));
    if (i < 0)
        return;
    righe.Delete(i);
    note->SetAsString(righe.Text());
}

// Passes the posted line's debit and credit to the account balances, under the year of competence.
// It runs at every post of a line, and ContabilizzaIncassi posts each line once, after its amounts
// are set; posting the same line again would hand over the same amounts again. A failure throws
// and so stops the run.
void TDMISFvb::TRSMovContabiliAfterPost(TDataSet *DataSet)
{
    IDMIBCge *cge = IncServizi().Cge();
    if (!cge->AggiornaSaldiConti(FDataSet->DataSet(QStringLiteral("TRSContiSaldi")),
                                 TestoCampo(DataSet, QStringLiteral("IdContoTp")),
                                 TestoCampo(DataSet, QStringLiteral("IdConto")), QString(), QString(),
                                 InteroCampo(DataSet, QStringLiteral("EsercizioComp")), 0,
                                 NumeroCampo(DataSet, QStringLiteral("Dare")),
                                 NumeroCampo(DataSet, QStringLiteral("Avere")), 0, 0, 0))
        throw EXError(QStringLiteral("Errore in aggiornamento saldi contabili"));
}

// Works in three stages: it validates the keys, agent, causal and accounts, refuses rows that
// cannot be posted, then builds one entry per date. Within a date each query row becomes a
// customer line, its due dates are updated with that line's key, and the counterpart is either
// posted at once or added to a total posted at the end. The result is true on success and false
// after a message; the first argument is not used.
bool TDMISFvb::ContabilizzaIncassi(const QString &, const QString &IdAgente, const QStringList &Chiavi)
{
    try {
        // No keys means nothing to post, which counts as success and needs neither the services
        // nor a valid agent.
        if (Chiavi.isEmpty())
            return true;
        // The keys reach the IN lists as text: only integers may.
        QStringList chiavi;
        for (const QString &c : Chiavi) {
            bool ok = false;
            // Writing the number back also normalises the text: " 007" and "7" both become "7",
            // which removeDuplicates and the later lookup by key text rely on. One key that is not
            // an integer, an empty one included, refuses the whole run.
            const qint64 n = c.trimmed().toLongLong(&ok);
            if (!ok)
                throw EXError(QStringLiteral("Elenco chiavi non valido <") +
                              Chiavi.join(QStringLiteral(", ")) + QLatin1Char('>'));
            chiavi << QString::number(n);
        }
        // A key repeated is still one row: it neither changes the IN lists nor makes a single
        // collection look like several.
        chiavi.removeDuplicates();
        const QString testoChiavi = chiavi.join(QStringLiteral(", "));
        const bool unaChiave = chiavi.size() == 1;

        IServiziContabilita &servizi = IncServizi();
        IDMIBCge *cge = servizi.Cge();
        IDMIBPCF *pcf = servizi.PCF();
        TXDatabase *db = Database();

        // 1-3: the agent, the causal and its kind of open-item posting.
        TXlkTable *agenti = FDataSet->Lookup(QStringLiteral("lkFVAgenti"));
        if (!agenti->Locate(QStringLiteral("IdAgente"), IdAgente, {}))
            throw EXError(QStringLiteral("Errore in lettura agente <") + IdAgente + QLatin1Char('>'));
        // The agent's own causal wins and the company's setting is only the fallback. The run
        // stops when both are empty, since the accounts, the sides and the line descriptions all
        // depend on the causal.
        QString causale = TestoCampo(agenti, QStringLiteral("IdCausaleRegInc"));
        if (causale.isEmpty() && ConfigDitta)
            causale = ConfigDitta->SFVB01().IdCausaleRegInc();
        if (causale.isEmpty())
            throw EXError(QStringLiteral(
                "Causale contabile per incassi non specificata su agente ed in configurazione"));
        const QString contoAgente = TestoCampo(agenti, QStringLiteral("IdContoIncassi"));

        TXlkTable *causali = IncCausali();
        if (!causali || !causali->Locate(QStringLiteral("IdCausale"), causale, {}))
            throw EXError(QStringLiteral("Errore in lettura causale contabile <%1>").arg(causale));
        if (InteroCampo(causali, QStringLiteral("FlPartite")) != 1)
            throw EXError(QStringLiteral("Tipo gestione partite su causale contabile non corretto"));
        if (InteroCampo(causali, QStringLiteral("FlMovPartite")) != 2)
            throw EXError(QStringLiteral("Tipo movimento partite su causale contabile non corretto"));
        const QString dsCausale = TestoCampo(causali, QStringLiteral("DsCausale"));
        const QString formatoDsRigo = TestoCampo(causali, QStringLiteral("FormatoDsRigo"));
        // The side of the customer line; collections and summaries take the opposite one. With a
        // Segno other than "D", an amount of 100 goes to Avere for the customer and to Dare for
        // cash. Any value but "D", an empty one included, means credit.
        const bool clienteDare = TestoCampo(causali, QStringLiteral("Segno")) == QLatin1String("D");

        // 4: the options (whether the causal carries them does not matter) and the accounts.
        TXOpzioniCausaleContab opzioni;
        cge->LeggiOpzioniCausale(causale, opzioni);
        // Grouped mode makes one customer line for all the due dates that share customer, movement
        // type, FlScadVista and EstremiPag. Otherwise each due date has its own line.
        const bool raggruppa = opzioni.FlTipoContIncassi == 0;
        const bool contoDaAgente = !contoAgente.isEmpty();
        // The accounts are read here but not yet checked: the functions below refuse an empty one
        // only when a line needs it, so a run with cash alone does not require a cheque account.
        // The agent's account replaces the cash account only; cheques and write-offs keep the
        // fixed ones.
        const QString contoCassa =
            contoDaAgente ? contoAgente : LeggiContoFisso(QStringLiteral("IdCassa"), causale);
        const QString contoAssegni = LeggiContoFisso(QStringLiteral("IdCassaAssegni"), causale);
        const QString contoAbbAtt = LeggiContoFisso(QStringLiteral("IdAbbuoniAtt"), causale);
        const QString contoAbbPas = LeggiContoFisso(QStringLiteral("IdAbbuoniPas"), causale);
        // A line without its account would unbalance nothing yet post to no one: refused.
        const auto conto = [&causale](const QString &codice, const char *nome) {
            if (codice.isEmpty())
                throw EXError(QStringLiteral("Conto <") + QLatin1String(nome) +
                              QStringLiteral("> non specificato per la causale contabile <") + causale +
                              QLatin1Char('>'));
            return codice;
        };
        const auto cassa = [&] { return contoDaAgente ? contoCassa : conto(contoCassa, "IdCassa"); };
        const auto assegni = [&] { return conto(contoAssegni, "IdCassaAssegni"); };
        const auto abbAtt = [&] { return conto(contoAbbAtt, "IdAbbuoniAtt"); };
        const auto abbPas = [&] { return conto(contoAbbPas, "IdAbbuoniPas"); };

        const int decimali = Formati().GetDecimali(fnValoreIT);
        const QString inChiavi = QStringLiteral("KScadenze IN ( ") + testoChiavi + QStringLiteral(" )");

        // Rows already posted, and rows that are no customer's instalment, are refused before
        // anything is written: the first would be posted twice, the others would get their line
        // while their due date kept no link to it (the links go by customer).
        {
            TXQuery *q = FDataSet->Query(QStringLiteral("qSelScadDoc"));
            q->Close();
            q->SetSQL(IncRighe(
                {QStringLiteral("SELECT KScadenze, KMovCon, TipoScadenza, IdContoTp"),
                 QStringLiteral("FROM Scadenze"),
                 QStringLiteral("WHERE ") + inChiavi +
                     QStringLiteral(" AND ( KMovCon <> 0 OR TipoScadenza <> 1 OR IdContoTp <> 'CL' )"),
                 QStringLiteral("ORDER BY KScadenze")}));
            q->Open();
            QStringList contabilizzati, altri;
            for (q->First(); !q->Eof(); q->Next()) {
                const QString k = TestoCampo(q, QStringLiteral("KScadenze"));
                // A row that is both posted and not a customer's is listed only as posted. All the
                // offending keys are gathered before throwing, so the message names every one of
                // its kind instead of the first.
                if (InteroCampo(q, QStringLiteral("KMovCon")) != 0)
                    contabilizzati << k;
                else
                    altri << k;
            }
            q->Close();
            if (!contabilizzati.isEmpty())
                throw EXError(QStringLiteral("Incassi già contabilizzati <") +
                              contabilizzati.join(QStringLiteral(", ")) + QLatin1Char('>'));
            if (!altri.isEmpty())
                throw EXError(QStringLiteral("Incassi non riferiti a scadenze di clienti <") +
                              altri.join(QStringLiteral(", ")) + QLatin1Char('>'));
        }

        TDataSet *teste = FDataSet->DataSet(QStringLiteral("TRSMovContabiliT"));
        TDataSet *righe = FDataSet->DataSet(QStringLiteral("TRSMovContabili"));
        TDataSet *prot = FDataSet->DataSet(QStringLiteral("TRSProtContabili"));
        TXQuery *qDate = FDataSet->Query(QStringLiteral("qSelDate"));
        TXQuery *qScad = FDataSet->Query(QStringLiteral("qSelScad"));
        // This is the same query object the check above used, and it later serves both selects and
        // updates. Each use must close it before setting new SQL, and no result may be expected to
        // survive the next use. The loop over the groups stays on qScad for that reason.
        TXQuery *qDoc = FDataSet->Query(QStringLiteral("qSelScadDoc"));
        TXlkTable *lkScad = pcf->lkScadenze();

        // 5: one entry per collection date.
        qDate->Close();
        // Keys with no row in Scadenze yield no date here and are passed over. If none of them has
        // a row, the loop below does not run and the result is still true.
        qDate->SetSQL(
            IncRighe({QStringLiteral("SELECT DataMovimento"), QStringLiteral("FROM Scadenze"),
                      QStringLiteral("WHERE TipoScadenza = 1 AND ") + inChiavi,
                      QStringLiteral("GROUP BY DataMovimento"), QStringLiteral("ORDER BY DataMovimento")}));
        qDate->Open();
        // The dates are copied out so that the query is closed before the entries are written.
        QList<TDateTime> date;
        for (qDate->First(); !qDate->Eof(); qDate->Next())
            date << DataCampo(qDate, QStringLiteral("DataMovimento"));
        qDate->Close();
        // Each date's statements name only that date's keys, in the run's order: the whole run's
        // list, parsed again by every group's statement, would make a run cost the square of its
        // payments. The dates' own conditions keep the rows they select the same.
        QHash<qint64, QStringList> chiaviPerData;
        {
            qDoc->Close();
            qDoc->SetSQL(IncRighe({QStringLiteral("SELECT KScadenze, DataMovimento"), QStringLiteral("FROM Scadenze"),
                                   QStringLiteral("WHERE TipoScadenza = 1 AND ") + inChiavi}));
            qDoc->Open();
            QHash<QString, qint64> giorno;
            for (qDoc->First(); !qDoc->Eof(); qDoc->Next())
                giorno.insert(TestoCampo(qDoc, QStringLiteral("KScadenze")),
                              qint64(std::floor(DataCampo(qDoc, QStringLiteral("DataMovimento")))));
            qDoc->Close();
            // Walking the run's own list, not the query's result, is what keeps the keys in the
            // order given. A key that the query did not return is skipped.
            for (const QString &k : chiavi)
                if (const auto g = giorno.constFind(k); g != giorno.constEnd())
                    chiaviPerData[*g] << k;
        }

        // These two texts outlive a date, while the totals and document lists start afresh with
        // each one. A summary is posted only when its total is not zero, which takes a row of that
        // kind on the same date, and that row has already set the text.
        QString ultimaDsCassa, ultimaDsAssegni;
        for (const TDateTime data : date) {
            const QString dataSQL = db->FormatDataSQL(data);
            const QStringList listaData = chiaviPerData.value(qint64(std::floor(data)));
            // An empty list would give "IN ( )", which is not valid SQL, so the full list stands
            // in and the date condition does the selecting.
            const QString inChiaviData = listaData.isEmpty() ? inChiavi
                                                              : QStringLiteral("KScadenze IN ( ") +
                                                                    listaData.join(QStringLiteral(", ")) +
                                                                    QStringLiteral(" )");
            const QString dove = QStringLiteral("WHERE TipoScadenza = 1 AND ") + inChiaviData +
                                 QStringLiteral(" AND DataMovimento = ") + dataSQL;
            // 6
            qScad->Close();
            // Due dates 10 and 12 of one customer, with credits of 100 and 50 and the same type,
            // flag and payment details, come back as one row: Incasso 150, KScadenze 10, NK 2. The
            // lowest key is the reference whose document data the line carries, and the latest
            // value date applies to the whole group.
            if (raggruppa)
                qScad->SetSQL(IncRighe(
                    {QStringLiteral(
                         "SELECT IdConto, FlScadVista, IdTipoMovimento, EstremiPag, MAX( DataValuta ) AS "
                         "DataValuta, SUM( Avere - Dare ) AS Incasso, SUM( AvereDiv - DareDiv ) AS "
                         "IncassoDiv, MIN( KScadenze ) AS KScadenze, COUNT( KScadenze ) AS NK"),
                     QStringLiteral("FROM Scadenze"), dove,
                     QStringLiteral("GROUP BY IdConto, IdTipoMovimento, FlScadVista, EstremiPag"),
                     QStringLiteral("ORDER BY IdConto, IdTipoMovimento, FlScadVista, EstremiPag")}));
            else
                qScad->SetSQL(IncRighe(
                    {QStringLiteral(
                         "SELECT IdConto, FlScadVista, NumDocumento, DataDocumento, EstremiPag, DataValuta, "
                         "IdTipoMovimento, SUM( Avere - Dare ) AS Incasso, SUM( AvereDiv - DareDiv ) AS "
                         "IncassoDiv, KScadenze, COUNT( KScadenze ) AS NK"),
                     QStringLiteral("FROM Scadenze"), dove,
                     QStringLiteral(
                         "GROUP BY IdConto, IdTipoMovimento, FlScadVista, NumDocumento, DataDocumento, "
                         "EstremiPag, DataValuta, KScadenze"),
                     QStringLiteral(
                         "ORDER BY IdConto, IdTipoMovimento, FlScadVista, NumDocumento, DataDocumento, "
                         "EstremiPag, DataValuta, KScadenze")}));
            qScad->Open();

            // 7
            TImportoInc totCassa, totAssegni;
            int numOrdine = 0, esercizio = 0, protocollo = 0, kTesta = 0;
            TStringList docCassa, docAssegni;
            // True until the date's first line has been posted. That line fixes the year, takes
            // the protocol number and gives rise to the header; the lines after it reuse all
            // three.
            bool primo = true;
            TScadRifInc ultima;

            // Appends a line with the fields common to the whole entry and leaves it open. The
            // caller must still set the accounts and the amount and then call registra. The order
            // numbers rise by 1024 (1024, 2048, 3072), also across customer, counterpart and
            // summary lines. The header key is missing only on the first line, which is created
            // before the header.
            const auto nuovoRigo = [&](const TScadRifInc &rif) {
                righe->Append();
                numOrdine += 1024;
                IncPoni(righe, "NumOrdine", numOrdine);
                IncPoni(righe, "Esercizio", esercizio);
                IncPoni(righe, "Protocollo", protocollo);
                IncPoni(righe, "EsercizioComp", esercizio);
                IncPoni(righe, "IdCausale", causale);
                IncPoni(righe, "Descrizione1", dsCausale);
                IncPoni(righe, "DataMovimento", rif.DataMovimento);
                IncPoni(righe, "IdDivisa", rif.IdDivisa);
                IncPoni(righe, "DataCambio", rif.DataCambio);
                IncPoni(righe, "Cambio", rif.Cambio);
                IncPoni(righe, "NumDocumento", rif.NumDocumento);
                IncPoni(righe, "DataDocumento", rif.DataDocumento);
                IncPoni(righe, "DataValuta", rif.DataValuta);
                IncPoni(righe, "IdAgente1", rif.IdAgente1);
                IncPoni(righe, "IdAgente2", rif.IdAgente2);
                if (kTesta != 0)
                    IncPoni(righe, "KMovConT", kTesta);
            };
            // Fills one side only, in both currencies. The other side is not touched, so it must
            // be called once per line.
            const auto importo = [&](bool dare, double valore, double divisa) {
                IncPoni(righe, dare ? "Dare" : "Avere", valore);
                IncPoni(righe, dare ? "DareDivisa" : "AvereDivisa", divisa);
            };
            // 14, then the post.
            const auto registra = [&] {
                // A causal with a row format replaces the Descrizione2 set by the caller. The text
                // is built from the line and its header, so the header has to be the current
                // record and the line's other fields must already be filled; that is why this
                // comes right before the post.
                if (!formatoDsRigo.isEmpty() && kTesta != 0 &&
                    teste->Locate(QStringLiteral("KMovConT"), kTesta, {}))
                    IncPoni(righe, "Descrizione2",
                            cge->DecodificaDescMovContabile(formatoDsRigo, righe, teste));
                righe->Post();
            };

            // 8
            for (qScad->First(); !qScad->Eof(); qScad->Next()) {
                // Declared inside the loop because a write-off is closed with its own counterpart
                // at once. The lists of cash and cheque documents last for the whole date, as the
                // summaries need them.
                TStringList abbAttivi, abbPassivi;
                const int kScad = InteroCampo(qScad, QStringLiteral("KScadenze"));
                const int nk = InteroCampo(qScad, QStringLiteral("NK"));
                const int scadVista = InteroCampo(qScad, QStringLiteral("FlScadVista"));
                const QString tipoMov = TestoCampo(qScad, QStringLiteral("IdTipoMovimento"));
                const QString estremi = TestoCampo(qScad, QStringLiteral("EstremiPag"));
                const double incasso = NumeroCampo(qScad, QStringLiteral("Incasso"));
                const double incassoDiv = NumeroCampo(qScad, QStringLiteral("IncassoDiv"));
                const QVariant valutaGruppo = qScad->FieldByName(QStringLiteral("DataValuta"))->AsVariant();
                // Here "SC" is a movement type and marks a write-off. The same letters written to
                // IdContoTp and IdContropartitaTp further down are an account type, used for cash
                // and cheque accounts as well.
                const bool abbuono = tipoMov.compare(QLatin1String("SC"), Qt::CaseInsensitive) == 0;
                const bool negativo = ConfrontaValori(decimali, incasso, 0) < 0;

                // 9
                if (kScad <= 0 || !lkScad->Locate(QStringLiteral("KScadenze"), kScad, {}))
                    throw EXError(QStringLiteral("Errore in lettura scadenza per incasso"));
                TScadRifInc rif;
                rif.KScadenze = kScad;
                rif.Esercizio = InteroCampo(lkScad, QStringLiteral("Esercizio"));
                rif.Protocollo = InteroCampo(lkScad, QStringLiteral("Protocollo"));
                rif.NumRata = InteroCampo(lkScad, QStringLiteral("NumRata"));
                rif.IdContoTp = TestoCampo(lkScad, QStringLiteral("IdContoTp"));
                rif.IdConto = TestoCampo(lkScad, QStringLiteral("IdConto"));
                rif.IdDivisa = TestoCampo(lkScad, QStringLiteral("IdDivisa"));
                rif.NumDocumento = TestoCampo(lkScad, QStringLiteral("NumDocumento"));
                rif.IdAgente1 = TestoCampo(lkScad, QStringLiteral("IdAgente1"));
                rif.IdAgente2 = TestoCampo(lkScad, QStringLiteral("IdAgente2"));
                rif.Note = TestoCampo(lkScad, QStringLiteral("Note"));
                rif.DataMovimento = lkScad->FieldByName(QStringLiteral("DataMovimento"))->AsVariant();
                rif.DataCambio = lkScad->FieldByName(QStringLiteral("DataCambio"))->AsVariant();
                rif.DataDocumento = lkScad->FieldByName(QStringLiteral("DataDocumento"))->AsVariant();
                rif.DataValuta = lkScad->FieldByName(QStringLiteral("DataValuta"))->AsVariant();
                rif.Cambio = NumeroCampo(lkScad, QStringLiteral("Cambio"));
                rif.Data = DataCampo(lkScad, QStringLiteral("DataMovimento"));
                rif.DataDoc = DataCampo(lkScad, QStringLiteral("DataDocumento"));
                const QString riferimento = rif.Riferimento();
                const QString docRif = IncRiferimentoDoc(rif.NumDocumento, rif.DataDoc);

                // 10
                if (primo) {
                    // The collection date, not the document's, decides the accounting year; a
                    // result below 1 is a refusal and msg carries the reason. The protocol is the
                    // last one used plus one and is stored at once: with Progressivo 41 this entry
                    // takes 42, and the next date in the same year reads 42 and takes 43.
                    QString msg;
                    esercizio = cge->ControlloDataMC(rif.Data, msg, true);
                    if (esercizio < 1)
                        throw EXError(msg + QStringLiteral(" <") + riferimento + QLatin1Char('>'));
                    if (!prot->Locate(QStringLiteral("Esercizio"), esercizio, {}))
                        throw EXError(
                            QStringLiteral("Errore in lettura protocolli contabili per l'esercizio <%1> <%2>")
                                .arg(esercizio)
                                .arg(riferimento));
                    protocollo = InteroCampo(prot, QStringLiteral("Progressivo")) + 1;
                    prot->Edit();
                    IncPoni(prot, "Progressivo", protocollo);
                    prot->Post();
                }
                if (scadVista != 0)
                    ultimaDsAssegni = docRif;
                else
                    ultimaDsCassa = docRif;
                ultima = rif;
                nuovoRigo(rif);
                // The key is read while the line is still open, so it has to be assigned by
                // Append. Step 16 writes it into the due dates after the counterpart's turn would
                // be too late to find it on the current row.
                const int kMovCon = InteroCampo(righe, QStringLiteral("KMovCon"));
                IncPoni(righe, "Descrizione2", docRif);
                // Replaces the reference's value date set by nuovoRigo with the group's, which in
                // grouped mode is the latest one.
                IncPoni(righe, "DataValuta", valutaGruppo);
                IncPoni(righe, "FlTipoPartita", 1);
                // These point to the year and protocol of the document being paid, while Esercizio
                // and Protocollo on the same line are those of the collection entry.
                IncPoni(righe, "EsercizioPart", rif.Esercizio);
                IncPoni(righe, "ProtocolloPart", rif.Protocollo);
                IncPoni(righe, "IdContoTp", rif.IdContoTp);
                IncPoni(righe, "IdConto", rif.IdConto);

                // 11
                if (unaChiave || opzioni.FlRegIncassi || abbuono) {
                    IncPoni(righe, "IdContropartitaTp", QStringLiteral("SC"));
                    if (!abbuono) {
                        IncPoni(righe, "IdContropartita", scadVista != 0 ? assegni() : cassa());
                        importo(clienteDare, incasso, incassoDiv);
                    } else if (negativo) {
                        // The customer is charged the residue, whatever the causal's sides.
                        IncPoni(righe, "IdContropartita", abbAtt());
                        // A residue of -5.00 becomes 5.00 in Dare for the customer here and 5.00
                        // in Avere on the write-off account in step 17, so no negative amount is
                        // written.
                        importo(true, -incasso, -incassoDiv);
                    } else {
                        IncPoni(righe, "IdContropartita", abbPas());
                        importo(clienteDare, incasso, incassoDiv);
                    }
                } else {
                    IncPoni(righe, "IdContropartita", QStringLiteral("DIVERSI"));
                    importo(clienteDare, incasso, incassoDiv);
                }

                // 12
                TStringList &listaGruppo =
                    abbuono ? (negativo ? abbAttivi : abbPassivi) : (scadVista != 0 ? docAssegni : docCassa);
                if (raggruppa && nk > 1) {
                    IncPoni(righe, "KEffetto", rif.ChiaveRaggruppamento());
                    IncPoni(righe, "Note", QString());
                    qDoc->Close();
                    qDoc->SetSQL(IncRighe(
                        {QStringLiteral("SELECT NumDocumento, DataDocumento, Esercizio, Protocollo, NumRata"),
                         QStringLiteral("FROM Scadenze"),
                         QStringLiteral("WHERE IdContoTp = 'CL' AND IdConto = ") + QuotedStrN(rif.IdConto),
                         QStringLiteral(" AND TipoScadenza = 1 AND ") + inChiaviData +
                             QStringLiteral(" AND DataMovimento = ") + dataSQL,
                         QStringLiteral(" AND KScadenze <> ") + QString::number(kScad)}));
                    TStringList raggruppati;
                    qDoc->Open();
                    // The reference document comes first in the shared list but is not put in
                    // raggruppati, because the customer line already shows it as its description.
                    // Another instalment of that same document can still add it, and the clean-up
                    // before the post then removes it.
                    if (!qDoc->IsEmpty())
                        IncAggiungi(listaGruppo, docRif);
                    for (qDoc->First(); !qDoc->Eof(); qDoc->Next()) {
                        const QString doc =
                            IncRiferimentoDoc(TestoCampo(qDoc, QStringLiteral("NumDocumento")),
                                              DataCampo(qDoc, QStringLiteral("DataDocumento")));
                        IncAggiungi(raggruppati, doc);
                        IncAggiungi(listaGruppo, doc);
                        const int es = InteroCampo(qDoc, QStringLiteral("Esercizio"));
                        const int pr = InteroCampo(qDoc, QStringLiteral("Protocollo"));
                        const int nr = InteroCampo(qDoc, QStringLiteral("NumRata"));
                        // The reference due date goes first and the one joined to it second, here
                        // by instalment and below for the ledger lines by document. Either call
                        // returning false ends the run.
                        if (!pcf->RaggruppaScadenze(rif.Esercizio, rif.Protocollo, rif.NumRata, 1, es, pr,
                                                    nr))
                            throw EXError(
                                QStringLiteral("Errore in aggiornamento scadenze collegate <%1/%2/%3>")
                                    .arg(es)
                                    .arg(pr)
                                    .arg(nr));
                        if (!cge->RaggruppaPartiteContabili(rif.Esercizio, rif.Protocollo, 1, es, pr, false))
                            throw EXError(QStringLiteral(
                                              "Errore in aggiornamento movimenti contabili collegati <%1/%2>")
                                              .arg(es)
                                              .arg(pr));
                    }
                    qDoc->Close();
                    IncPoni(righe, "Note", raggruppati.Text());
                } else {
                    IncPoni(righe, "Note", rif.Note);
                    // In the one-line-per-due-date mode the document is listed in step 17 instead,
                    // and only for amounts that go into a summary.
                    if (raggruppa)
                        IncAggiungi(listaGruppo, docRif);
                }

                // 13
                if (primo) {
                    // The header is generated from the line still being edited, so it must come
                    // before registra, which needs kTesta to build the description. Later lines
                    // only receive the key.
                    if (!cge->CreaTestaMovimento(teste, righe))
                        throw EXError(QStringLiteral("Errore in generazione testa movimento contabile <") +
                                      riferimento + QLatin1Char('>'));
                    kTesta = InteroCampo(teste, QStringLiteral("KMovConT"));
                    // The header takes the payment details of the date's first row only. When they
                    // are empty, the number given by CreaTestaMovimento stays.
                    if (!estremi.isEmpty() && teste->Locate(QStringLiteral("KMovConT"), kTesta, {})) {
                        teste->Edit();
                        IncPoni(teste, "NumDocumento", estremi);
                        teste->Post();
                    }
                } else {
                    IncPoni(righe, "KMovConT", kTesta);
                }
                // 14, 15
                registra();
                // Read back after the post, because registra may have replaced the description
                // with the causal's format. The due dates then carry the same texts as the entry
                // line.
                const QString ds1 = TestoCampo(righe, QStringLiteral("Descrizione1"));
                const QString ds2 = TestoCampo(righe, QStringLiteral("Descrizione2"));

                // 16: in grouped mode each group's own due dates, so that a cash payment and a
                // cheque of one customer and date keep their own lines.
                qDoc->Close();
                QStringList aggiorna{QStringLiteral("UPDATE Scadenze"),
                                     QStringLiteral(" SET KMovCon = ") + QString::number(kMovCon),
                                     QStringLiteral(", Descrizione1 = ") + QuotedStrN(ds1),
                                     QStringLiteral(", Descrizione2 = ") + QuotedStrN(ds2)};
                if (!raggruppa)
                    aggiorna << QStringLiteral("WHERE KScadenze = ") + QString::number(kScad);
                else
                    aggiorna << QStringLiteral("WHERE IdContoTp = 'CL' AND IdConto = ") +
                                    QuotedStrN(rif.IdConto)
                             << QStringLiteral(" AND TipoScadenza = 1 AND ") + inChiaviData +
                                    QStringLiteral(" AND DataMovimento = ") + dataSQL
                             << QStringLiteral(" AND IdTipoMovimento = ") + QuotedStrN(tipoMov)
                             << QStringLiteral(" AND FlScadVista = ") + QString::number(scadVista) +
                                    QStringLiteral(" AND EstremiPag = ") + QuotedStrN(estremi);
                qDoc->SetSQL(aggiorna);
                qDoc->ExecSQL();
                qDoc->Close();

                // 17
                if (!abbuono && (unaChiave || opzioni.FlRegIncassi)) {
                    nuovoRigo(rif);
                    IncPoni(righe, "IdContoTp", QStringLiteral("SC"));
                    IncPoni(righe, "IdConto", scadVista != 0 ? assegni() : cassa());
                    IncPoni(righe, "Descrizione2", scadVista != 0 ? ultimaDsAssegni : ultimaDsCassa);
                    IncPoni(righe, "Note", (scadVista != 0 ? docAssegni : docCassa).Text());
                    IncPoni(righe, "IdContropartitaTp", QStringLiteral("CL"));
                    IncPoni(righe, "IdContropartita", rif.IdConto);
                    importo(!clienteDare, incasso, incassoDiv);
                    registra();
                } else if (!abbuono) {
                    // Nothing is posted for this row yet. Its amount joins the date's cash or
                    // cheque total, and the entry balances only once the summaries below are
                    // written.
                    TImportoInc &tot = scadVista != 0 ? totAssegni : totCassa;
                    tot.Valore += incasso;
                    tot.Divisa += incassoDiv;
                    if (!raggruppa)
                        IncAggiungi(scadVista != 0 ? docAssegni : docCassa,
                                    IncRiferimentoDoc(TestoCampo(qScad, QStringLiteral("NumDocumento")),
                                                      DataCampo(qScad, QStringLiteral("DataDocumento"))));
                } else {
                    // A write-off posts its counterpart at once and never enters the totals. If 95
                    // is collected and 5 written off with a credit causal, the customer is
                    // credited 95 and 5, cash is debited 95 and the write-off account 5.
                    nuovoRigo(rif);
                    IncPoni(righe, "IdContoTp", QStringLiteral("SC"));
                    IncPoni(righe, "Descrizione2", ultimaDsCassa);
                    IncPoni(righe, "IdContropartitaTp", QStringLiteral("CL"));
                    IncPoni(righe, "IdContropartita", rif.IdConto);
                    if (negativo) {
                        IncPoni(righe, "IdConto", abbAtt());
                        IncPoni(righe, "Note", abbAttivi.Text());
                        importo(false, -incasso, -incassoDiv);
                    } else {
                        IncPoni(righe, "IdConto", abbPas());
                        IncPoni(righe, "Note", abbPassivi.Text());
                        importo(true, incasso, incassoDiv);
                    }
                    registra();
                }
                // 18
                primo = false;
            }
            qScad->Close();

            // 19: the date's summaries, cash first.
            const auto riepilogo = [&](const TImportoInc &tot, const QString &contoRiepilogo,
                                       const QString &ds, const TStringList &lista) {
                if (ConfrontaValori(6, tot.Valore, 0) == 0)
                    return;
                // The last row of the date, whatever its kind, supplies the currency, agents and
                // dates of the summary line. The description and the notes come from the rows of
                // the summary's own kind.
                nuovoRigo(ultima);
                IncPoni(righe, "IdContoTp", QStringLiteral("SC"));
                IncPoni(righe, "IdConto", contoRiepilogo);
                IncPoni(righe, "IdContropartita", QStringLiteral("DIVERSI"));
                IncPoni(righe, "Descrizione2", ds);
                IncPoni(righe, "Note", lista.Text());
                importo(!clienteDare, tot.Valore, tot.Divisa);
                registra();
            };
            // The test is repeated outside riepilogo because its arguments are evaluated before
            // the call: cassa() and assegni() throw when their account is missing, and a date with
            // no amount of that kind must not fail for it. Cash of 100 and 50 with a cheque of 30
            // gives two lines, 150 and 30.
            if (ConfrontaValori(6, totCassa.Valore, 0) != 0)
                riepilogo(totCassa, cassa(), ultimaDsCassa, docCassa);
            if (ConfrontaValori(6, totAssegni.Valore, 0) != 0)
                riepilogo(totAssegni, assegni(), ultimaDsAssegni, docAssegni);
            qDoc->Close();
            // Clears the flag on the date's due dates only after all its groups are done. The
            // grouping query and the updates of step 16 both tell cheques from cash by
            // FlScadVista, so an earlier reset would make those updates miss the cheque rows.
            qDoc->SetSQL(
                IncRighe({QStringLiteral("UPDATE Scadenze"), QStringLiteral(" SET FlScadVista = 0"), dove}));
            qDoc->ExecSQL();
            qDoc->Close();
        }
        // 20
        return true;
    } catch (const std::exception &e) {
        // Any std::exception thrown above ends here: the user sees its text as a warning and the
        // caller learns of the failure only from the false result. Dates after the one that failed
        // are not processed.
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}
