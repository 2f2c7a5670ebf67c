/*
 * Keeps the activity rows of PRDODLFasiSK in step with the work orders in PRDODLFasi, answers
 * yes/no questions on their flags, copies settings to a Gantt chart and cancels schedules.
 * Statements run through named datasets held by one TDatasetModulo, whose command text is mostly
 * replaced just before each run. Where SQL Server and the embedded SQLite differ in syntax,
 * SqlServer() picks the variant, so a change to one form usually needs its twin changed too.
 * Cancelling works downwards from the activities' flags to the work orders' dates, then to the
 * production orders' dates and component commitments, each step reading what the previous one
 * wrote.
 */
#include "erp/production/dmis_prp.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/parametri.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "erp/production/configura_gantt.h"
#include "erp/production/dmis_prb.h"
#include "ui/controls/gantt.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
QPointer<TDMISPrp> FDMISPrp;

// Bounds the length of an IN list: 1200 keys run as chunks of 500, 500 and 200.
constexpr int ChiaviPerBlocco = 500;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetPrp()
{
    // The first four entries carry no SQL because Esegui or Verifica sets it at each run; the last
    // keeps its fixed text and changes just its parameters.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "XSQLRiallinea", .Genere = TGenereDatasetModulo::SQL},
        {.Nome = "XSQLTestSchedulato", .Genere = TGenereDatasetModulo::SQL},
        {.Nome = "XSQLTestModificato", .Genere = TGenereDatasetModulo::SQL},
        {.Nome = "XSQLAggiorna", .Genere = TGenereDatasetModulo::SQL},
        {.Nome = "XSQLLeggiODLSK",
         .Genere = TGenereDatasetModulo::SQL,
         .Sql = "SELECT SK.KODLSK, F.KODL, F.KODP\nFROM PRDODLFasiSK SK\nINNER JOIN PRDODLFasi F ON ( F.KODL = SK.KODL )\n"
                "WHERE SK.KODL = :KODL AND F.FlStato < 3 AND F.NumSequenza >= :NSeq\nORDER BY F.KODP, F.NumSequenza"},
    };
    return elenco;
}

// The checks' batches as SQL Server runs them; the alternatives are bracketed so that the
// unscheduled condition holds for both the production order and the work order.
QString TestoVerifica(bool sqlServer, const char *campo, bool soloNonSchedulate)
{
    // A key of 0 switches its own alternative off: with KODP 7 and KODL 0 only the rows of
    // production order 7 match. Without the <> 0 tests, a zero key would also pick up rows that
    // store 0.
    const QString filtro = soloNonSchedulate ? QStringLiteral("WHERE FlSchedulato = 0 AND ( ( @KODP <> 0 AND KODP = @KODP )\r\n"
                                                              " OR ( @KODL <> 0 AND KODL = @KODL ) )")
                                             : QStringLiteral("WHERE ( @KODP <> 0 AND KODP = @KODP )\r\n"
                                                              " OR ( @KODL <> 0 AND KODL = @KODL )");
    // Max over a 0/1 flag gives 1 as soon as one matching row has it set, and NULL when no row
    // matches.
    const QString select = QStringLiteral("SELECT Max( ") + QLatin1String(campo) + QStringLiteral(" )\r\nFROM PRDODLFasiSK\r\n");
    if (!sqlServer) {
        QString f = filtro;
        f.replace(QStringLiteral("@KODP"), QStringLiteral(":KODP")).replace(QStringLiteral("@KODL"), QStringLiteral(":KODL"));
        return select + f;
    }
    // Copying the parameters into variables lets the filter use each key twice while the text
    // holds each parameter marker once.
    return QStringLiteral("DECLARE @KODP Int\r\nDECLARE @KODL Int\r\n\r\nSET @KODP = :KODP\r\nSET @KODL = :KODL\r\n\r\n") + select +
           filtro;
}

// The INSERT in ElaboraBlocco matches these columns by position with its SELECT list, so adding or
// moving one here needs the same change there.
const char *const ColonneAttivita =
    "KODL, KODP, NumSequenza, QuantitaODL, Quantita, FlStato, TempoSetup, TempoLavorazione, IdRisorsa, QuantitaRie, "
    "DataVincolata, LivPriorita";
} // namespace

TDMISPrp::TDMISPrp(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISPrp"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetPrp(), [this] { return Database(); });
    // AnnullaSchedulazione looks the commitments procedure up by name on the embedded database, so
    // it has to be registered before any cancellation.
    RegistraProcedureSchedulazione();
    FDMISPrp = this;
}

TDMISPrp::~TDMISPrp()
{
    if (FDMISPrp == this)
        FDMISPrp = nullptr;
    FDataSet.reset();
}

TDMISPrp *DMISPrp() { return FDMISPrp; }

TXDatabase *TDMISPrp::Database() const { return DatabaseModulo(FDatabase); }

bool TDMISPrp::SqlServer() const
{
    // With no connection the answer is false, which selects the SQLite texts.
    TXDatabase *db = Database();
    return db && db->TipoDataBase() == tdbSQLServer;
}

// Replaces the named dataset's text and runs it. The dataset is closed first because the same one
// serves many statements in a row, and errors are left to the caller.
void TDMISPrp::Esegui(const char *statement, const QString &sql)
{
    TXSQLDataSet *q = FDataSet->SQL(QLatin1String(statement));
    q->Close();
    q->SetCommandText(sql);
    q->ExecSQL();
}

// ---------------------------------------------------------------------------- realignment

bool TDMISPrp::RiallineaAttivita(const QStringList *ListaKODL)
{
    if (!ListaKODL)
        return true;
    // The keys go into the statements as text: only integers may.
    for (const QString &voce : *ListaKODL) {
        // The whole list is checked before the first chunk runs, so a bad key in last place still
        // leaves the tables untouched. Surrounding blanks are accepted.
        bool ok = false;
        voce.trimmed().toLongLong(&ok);
        if (!ok) {
            MostraMessaggio(QStringLiteral("Elenco chiavi non valido <") + voce + QLatin1Char('>'), mtWarning, mbOK);
            return false;
        }
    }
    try {
        QString blocco;
        int n = 0;
        for (const QString &voce : *ListaKODL) {
            // The flush comes before the 501st key is added. chop(2) removes the trailing comma
            // and blank, which would make the IN list invalid.
            if (n == ChiaviPerBlocco) {
                blocco.chop(2);
                ElaboraBlocco(blocco);
                blocco.clear();
                n = 0;
            }
            // The key is written back from its parsed value, not copied from the input, so " 007 "
            // enters the statement as 7.
            blocco += QString::number(voce.trimmed().toLongLong()) + QStringLiteral(", ");
            ++n;
        }
        // Runs the last chunk, which is a full one when the count is an exact multiple of 500. The
        // test on n keeps an empty list from producing an empty IN, so an empty list succeeds
        // without running anything.
        if (n > 0) {
            blocco.chop(2);
            ElaboraBlocco(blocco);
        }
    } catch (const std::exception &e) {
        // No transaction is opened in this method, so it does not itself undo the statements that
        // ran before the failure.
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
    return true;
}

// L is a non-empty, comma-separated list of integers. The order matters: rows free to be rebuilt
// are deleted, the remaining ones refreshed, and then the insert adds a row for each eligible work
// order that has none, which its S.KODL IS NULL test ensures. The insert groups by work order
// because several requests can join to one production order: priorities 3 and 7 give a single row
// with 7, and no request at all gives 5.
void TDMISPrp::ElaboraBlocco(const QString &L)
{
    const bool ss = SqlServer();
    const QString in = QStringLiteral(" IN ( ") + L + QStringLiteral(" )");
    // Scheduled, hand-changed and constrained activities survive this delete; the others come back
    // from the insert with current values if their work order still qualifies.
    Esegui("XSQLRiallinea",
           QStringLiteral("DELETE FROM PRDODLFasiSK WHERE FlSchedulato = 0 AND FlModManuale = 0 AND FlVincolata = 0 AND KODL") + in);
    if (ss) {
        // After the delete above, this mainly reaches constrained rows. Quantita and DataVincolata
        // are left out, so the activity keeps its own quantity and date while QuantitaODL follows
        // the work order.
        Esegui("XSQLRiallinea",
               QStringLiteral("UPDATE S   SET S.QuantitaODL = O.Quantita,  S.FlStato = O.FlStato,  S.TempoSetup = O.TempoSetup,  "
                              "S.TempoLavorazione = O.TempoLavorazione,  S.IdRisorsa = O.IdRisorsa,  S.QuantitaRie = O.QuantitaRie "
                              "FROM PRDODLFasiSK S INNER JOIN PRDODLFasi O ON ( O.KODL = S.KODL ) WHERE S.FlSchedulato = 0 AND "
                              "S.FlModManuale = 0 AND S.KODL") +
                   in);
        // Hand-changed rows were skipped by the previous update; here they receive the status
        // alone, and their other values stay as they were edited.
        Esegui("XSQLRiallinea",
               QStringLiteral("UPDATE S   SET S.FlStato = O.FlStato FROM PRDODLFasiSK S INNER JOIN PRDODLFasi O ON ( O.KODL = "
                              "S.KODL ) WHERE S.FlSchedulato = 0 AND O.FlStato IN ( 0, 1, 2, 4 ) AND S.FlStato <> O.FlStato AND "
                              "S.KODL") +
                   in);
    } else {
        // SQLite names the target table after UPDATE and puts the join condition in WHERE, but the
        // columns and conditions are those of the SQL Server form.
        Esegui("XSQLRiallinea",
               QStringLiteral("UPDATE PRDODLFasiSK AS S SET QuantitaODL = O.Quantita, FlStato = O.FlStato, TempoSetup = "
                              "O.TempoSetup, TempoLavorazione = O.TempoLavorazione, IdRisorsa = O.IdRisorsa, QuantitaRie = "
                              "O.QuantitaRie FROM PRDODLFasi O WHERE O.KODL = S.KODL AND S.FlSchedulato = 0 AND "
                              "S.FlModManuale = 0 AND S.KODL") +
                   in);
        Esegui("XSQLRiallinea",
               QStringLiteral("UPDATE PRDODLFasiSK AS S SET FlStato = O.FlStato FROM PRDODLFasi O WHERE O.KODL = S.KODL AND "
                              "S.FlSchedulato = 0 AND O.FlStato IN ( 0, 1, 2, 4 ) AND S.FlStato <> O.FlStato AND S.KODL") +
                   in);
    }
    // The new activities in the query's order, one statement for the whole chunk.
    Esegui("XSQLRiallinea",
           QStringLiteral("INSERT INTO PRDODLFasiSK ( ") + QLatin1String(ColonneAttivita) +
               QStringLiteral(" ) SELECT O.KODL, O.KODP, O.NumSequenza, O.Quantita AS QuantitaODL, O.Quantita, O.FlStato, "
                              "O.TempoSetup, O.TempoLavorazione, O.IdRisorsa, O.QuantitaRie, O.DataInizio AS DataVincolata, "
                              "MAX( ISNULL( R.LivPriorita, 5 )) AS LivPriorita FROM PRDODLFasi O INNER JOIN PRDODP ODP ON ( "
                              "ODP.KODP = O.KODP AND ODP.FlStato IN ( 0, 1, 2, 3 ) ) LEFT JOIN PRDRichieste R ON ( R.KODP = "
                              "O.KODP ) LEFT JOIN PRDODLFasiSK S ON ( S.KODL = O.KODL ) WHERE O.Quantita <> 0 AND O.FlStato IN "
                              "( 0, 1, 2 ) AND O.KODL") +
               in +
               QStringLiteral(" AND S.KODL IS NULL GROUP BY O.KODL, O.KODP, O.NumSequenza, O.Quantita, O.FlStato, "
                              "O.TempoSetup, O.TempoLavorazione, O.IdRisorsa, O.QuantitaRie, O.DataInizio ORDER BY O.KODP, "
                              "O.NumSequenza, O.KODL"));
    // These two deletes carry no key list: they sweep the whole table on every chunk, removing
    // activities whose work order no longer exists and those whose production order has a negative
    // status.
    if (ss) {
        Esegui("XSQLRiallinea", QStringLiteral("DELETE S FROM PRDODLFasiSK S LEFT JOIN PRDODLFasi O ON ( O.KODL = S.KODL ) WHERE "
                                               "O.KODL IS NULL "));
        Esegui("XSQLRiallinea",
               QStringLiteral("DELETE S FROM PRDODLFasiSK S INNER JOIN PRDODLFasi F ON ( F.KODL = S.KODL ) INNER JOIN PRDODP O "
                              "ON ( O.KODP = F.KODP ) WHERE O.FlStato < 0 "));
    } else {
        // SQLite's DELETE takes no join, so the rows to remove are found by a subquery on KODLSK.
        Esegui("XSQLRiallinea", QStringLiteral("DELETE FROM PRDODLFasiSK WHERE KODLSK IN ( SELECT S.KODLSK FROM PRDODLFasiSK S "
                                               "LEFT JOIN PRDODLFasi O ON ( O.KODL = S.KODL ) WHERE O.KODL IS NULL )"));
        Esegui("XSQLRiallinea",
               QStringLiteral("DELETE FROM PRDODLFasiSK WHERE KODLSK IN ( SELECT S.KODLSK FROM PRDODLFasiSK S INNER JOIN "
                              "PRDODLFasi F ON ( F.KODL = S.KODL ) INNER JOIN PRDODP O ON ( O.KODP = F.KODP ) WHERE O.FlStato "
                              "< 0 )"));
    }
}

// ---------------------------------------------------------------------------- checks

bool TDMISPrp::Verifica(const char *statement, const char *campo, int KODP, int KODL)
{
    // With both keys 0 the filter could match nothing, so the answer is given without a query.
    if (KODP == 0 && KODL == 0)
        return false;
    TXSQLDataSet *q = FDataSet->SQL(QLatin1String(statement));
    q->Close();
    // The statement's name also decides the filter: XSQLTestModificato restricts the check to
    // unscheduled rows. Renaming that dataset without changing this comparison would silently
    // widen the check.
    q->SetCommandText(TestoVerifica(SqlServer(), campo, QLatin1String(statement) == QLatin1String("XSQLTestModificato")));
    q->Params.ParamByName(QStringLiteral("KODP")).SetAsInteger(KODP);
    q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KODL);
    bool si = false;
    try {
        q->Open();
        if (!q->Eof() && !q->Fields().isEmpty()) {
            TField *f = q->Fields().first();
            // Max returns a row even when nothing matched, so the NULL test is what turns "no
            // activities" into false. A maximum other than 1 also counts as no.
            si = !f->IsNull() && f->AsInteger() == 1;
        }
    } catch (...) {
        // Closes the shared dataset before passing the error on; unlike RiallineaAttivita, the
        // checks show no message and let the caller handle the failure.
        q->Close();
        throw;
    }
    q->Close();
    return si;
}

bool TDMISPrp::CheckAttivitaSchedulata(int KODP, int KODL)
{
    return Verifica("XSQLTestSchedulato", "FlSchedulato", KODP, KODL);
}

bool TDMISPrp::CheckAttivitaModificata(int KODP, int KODL)
{
    return Verifica("XSQLTestModificato", "FlModManuale", KODP, KODL);
}

// ---------------------------------------------------------------------------- chart settings

namespace
{
// The stored fonts take the size only when it is one: the platform keeps its own for 0 or less.
void FontGantt(QFont &font, QColor &colore, int dimensione, int valore)
{
    if (dimensione > 0)
        font.setPointSize(dimensione);
    // The colour is applied even when the size is refused.
    colore = ColoreDaWindows(valore);
}
} // namespace

void TDMISPrp::AssegnaConfigGantt(const TXPRPConfiguraGantt *ConfigGantt, TGantt *gGantt)
{
    // Without a valid configuration the chart keeps whatever settings it already has.
    if (!ConfigGantt || !gGantt || !ConfigGantt->CFGValida)
        return;
    const TXPRPConfiguraGantt &c = *ConfigGantt;
    TGanttColors *colori = gGantt->Colors();
    colori->SetBorderGrid(ColoreDaWindows(c.ClBordoColonna));
    colori->SetLeftBackground(ColoreDaWindows(c.ClSfondoSx));
    colori->SetRightBackground(ColoreDaWindows(c.ClSfondoDx));
    colori->SetRightExtraBackground(ColoreDaWindows(c.ClSfondoExtraDx));
    colori->SetClosedPeriod(ColoreDaWindows(c.ClPerChiusura));
    colori->SetStoppedPeriod(ColoreDaWindows(c.ClPerPausa));
    colori->SetGroupsBackground(ColoreDaWindows(c.ClSfondoGruppo));
    colori->SetLeftTitle(ColoreDaWindows(c.ClTitoloSx));
    colori->SetRightTitle(ColoreDaWindows(c.ClTitoloDx));
    colori->SetItemsBackground(ColoreDaWindows(c.ClSfondoElem));
    colori->SetItemsExternBorder(ColoreDaWindows(c.ClBordoEstElem));
    colori->SetItemsSelectedBorder(ColoreDaWindows(c.ClBordoSelElem));
    colori->SetItemsUnselectedBorder(ColoreDaWindows(c.ClBordoUnSelElem));
    gGantt->SetItemsBorderWidth(c.DimBordoElem);
    colori->SetItemsLinkedBorder(ColoreDaWindows(c.ClBordoEvidElem));
    colori->SetItemsFinished(ColoreDaWindows(c.ClBarraCompl));
    gGantt->SetDateCellWidth(c.DimColonna);
    gGantt->SetDateFormat(c.FormatoDate);
    gGantt->SetRowHeight(c.AltezzaRiga);
    gGantt->SetTitleHeight(c.AltezzaTitolo);
    gGantt->ShowClosedDate = c.FlMostraGGChiusura;
    gGantt->ShowStatus = c.FlMostraStatoODL;
    TGanttFonts *font = gGantt->Fonts();
    // FontGantt works on references, so the chart's own fonts and colours are changed in place and
    // nothing has to be assigned back.
    FontGantt(font->LeftModificabile(), font->LeftColor, c.DimTestoSx, c.ClTestoSx);
    FontGantt(font->ItemsModificabile(), font->ItemsColor, c.DimTestoElem, c.ClTestoElem);
    FontGantt(font->LeftTitleModificabile(), font->LeftTitleColor, c.DimTestoTitoloSx, c.ClTestoTitoloSx);
    FontGantt(font->RightTitleModificabile(), font->RightTitleColor, c.DimTestoTitoloDx, c.ClTestoTitoloDx);
}

// ---------------------------------------------------------------------------- cancellation

void TDMISPrp::AnnullaSchedulazione(TDataSet *dsDatiODL, int KDOL, int NumSeq)
{
    // There are two ways in. With a dataset, its current row gives the production order and the
    // starting sequence, and KDOL and NumSeq are ignored; without one, the activities of work
    // order KDOL from NumSeq on are read from the database. Both ways fill the same two lists,
    // which drive the common clearing of dates below.
    TXDatabase *db = Database();
    TDMISPrb *prb = DMISPrb();
    QString listaKODL;
    QList<int> listaKODP;
    // Collects work orders as text for an IN list and production orders once each, so that the
    // later recalculation runs a single time per order however many of its activities are
    // cancelled.
    const auto aggiungi = [&](int KODL, int KODP) {
        listaKODL += QString::number(KODL) + QStringLiteral(", ");
        if (!listaKODP.contains(KODP))
            listaKODP << KODP;
    };
    try {
        if (!prb)
            throw EXError(QStringLiteral("Modulo di produzione non disponibile"));
        if (dsDatiODL) {
            // The fields are checked up front so that a missing one stops the method before any
            // row has been edited.
            for (const char *campo : {"KODP", "_NumSequenza", "KODL", "KODLSK", "FlStato", "FlVincolata", "FlSchedulato"})
                if (!dsDatiODL->FindField(QLatin1String(campo)))
                    throw EXError(QStringLiteral("Campo %1 mancante nelle attività").arg(QLatin1String(campo)));
            // Both values must be read before the filter and First() below, which can move the
            // dataset off the row the caller chose.
            const int KODP = dsDatiODL->FieldByName(QStringLiteral("KODP"))->AsInteger();
            const int seq = dsDatiODL->FieldByName(QStringLiteral("_NumSequenza"))->AsInteger();
            if (auto *cds = dynamic_cast<TXCustomClientDataSet *>(dsDatiODL))
                cds->SetIndexFieldNames(QStringLiteral("KODP;_NumSequenza;KODL"));
            // From a row with KODP 12 and sequence 30, this keeps the activities of order 12 with
            // a status below 3 and a sequence of 30 or more. The filter is still active when the
            // method returns.
            dsDatiODL->SetFilter(QStringLiteral("( KODP = %1 ) AND ( FlStato < 3 ) AND ( _NumSequenza >= %2 )").arg(KODP).arg(seq));
            dsDatiODL->SetFiltered(true);
            dsDatiODL->First();
            while (!dsDatiODL->Eof()) {
                const int KODL = dsDatiODL->FieldByName(QStringLiteral("KODL"))->AsInteger();
                const int KODLSK = dsDatiODL->FieldByName(QStringLiteral("KODLSK"))->AsInteger();
                // An activity with job events keeps its flags and stays out of both lists, so its
                // work order's dates are not cleared on its account.
                if (!prb->CheckEventiJob(KODL, KODLSK)) {
                    aggiungi(KODL, dsDatiODL->FieldByName(QStringLiteral("KODP"))->AsInteger());
                    // The two fields changed here appear in neither the filter nor the index, so
                    // posting does not move the row or drop it from view, and Next() goes on to
                    // the following activity.
                    dsDatiODL->Edit();
                    dsDatiODL->FieldByName(QStringLiteral("FlVincolata"))->SetAsInteger(0);
                    dsDatiODL->FieldByName(QStringLiteral("FlSchedulato"))->SetAsInteger(0);
                    dsDatiODL->Post();
                }
                dsDatiODL->Next();
            }
        }
        // The flags, the dates and the commitments change together: one transaction for all.
        db->StartTransaction();
        if (!dsDatiODL) {
            TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiODLSK"));
            q->Close();
            q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KDOL);
            q->Params.ParamByName(QStringLiteral("NSeq")).SetAsInteger(NumSeq);
            q->Open();
            struct TRiga {
                int KODLSK, KODL, KODP;
            };
            // The rows are copied and the query closed first, so the checks and updates in the
            // loop do not run while a cursor is open on the same table.
            QList<TRiga> righe;
            for (; !q->Eof(); q->Next())
                righe << TRiga{q->FieldByName(QStringLiteral("KODLSK"))->AsInteger(),
                               q->FieldByName(QStringLiteral("KODL"))->AsInteger(),
                               q->FieldByName(QStringLiteral("KODP"))->AsInteger()};
            q->Close();
            for (const TRiga &r : righe) {
                if (prb->CheckEventiJob(r.KODL, r.KODLSK))
                    continue;
                const QString k = QString::number(r.KODLSK);
                // Confirms that the activity still exists; if it does not, the exception rolls
                // back the updates already made for earlier rows.
                if (db->ValoreSQL(QStringLiteral("SELECT KODLSK FROM PRDODLFasiSK WHERE KODLSK = ") + k).isNull())
                    throw EXError(QStringLiteral("Errore in lettura attività <%1>").arg(k));
                aggiungi(r.KODL, r.KODP);
                Esegui("XSQLAggiorna", QStringLiteral("UPDATE PRDODLFasiSK SET FlVincolata = 0, FlSchedulato = 0 WHERE KODLSK = ") + k);
            }
        }
        // If every activity had job events the list is empty, and an empty IN would be invalid
        // SQL. The production orders' list is then empty too, and the commit has nothing to save.
        if (!listaKODL.isEmpty()) {
            listaKODL.chop(2);
            Esegui("XSQLAggiorna", QStringLiteral("UPDATE PRDODLFasi  SET DataInizioSk = NULL ,  DataFineSk = NULL ,  "
                                                  "DataImpegnoCompSK = NULL WHERE KODL IN ( ") +
                                       listaKODL + QStringLiteral(" )"));
        }
        // Runs after the work orders' dates are cleared, because it recomputes each production
        // order from all its work orders, including those left scheduled.
        for (int KODP : listaKODP) {
            const QString k = QString::number(KODP);
            if (SqlServer()) {
                // A missing end date is treated as 21001231 so that it wins the MAX, and NULLIF
                // then turns it back into NULL. With one work order ending on 10 May and another
                // without an end, the production order has no end date. The start is the earliest
                // one present, since MIN skips NULL.
                Esegui("XSQLAggiorna",
                       QStringLiteral("UPDATE OP SET OP.DataInizioSk = OL.DataInizioSk,  OP.DataFineSk = NULLIF( OL.DataFineSk, "
                                      "'21001231' ) FROM PRDODP OP INNER JOIN ( SELECT KODP, MIN( DataInizioSk ) AS DataInizioSk,  "
                                      "             MAX(ISNULL( DataFineSk, '21001231' ) ) AS DataFineSk              FROM "
                                      "PRDODLFasi              WHERE KODP = ") +
                           k + QStringLiteral("             GROUP BY KODP ) OL ON OL.KODP = OP.KODP"));
                Esegui("XSQLAggiorna", QStringLiteral("EXEC spPRDAggiornaImpegniSK ") + k);
            } else {
                Esegui("XSQLAggiorna",
                       QStringLiteral("UPDATE PRDODP SET DataInizioSk = ( SELECT MIN( DataInizioSk ) FROM PRDODLFasi F WHERE "
                                      "F.KODP = PRDODP.KODP ), DataFineSk = ( SELECT NULLIF( MAX( IFNULL( DataFineSk, '2100-12-31 "
                                      "00:00:00' ) ), '2100-12-31 00:00:00' ) FROM PRDODLFasi F WHERE F.KODP = PRDODP.KODP ) WHERE "
                                      "KODP = ") +
                           k + QStringLiteral(" AND EXISTS ( SELECT 1 FROM PRDODLFasi F WHERE F.KODP = PRDODP.KODP )"));
                TParams p;
                p.CreateParam(ftInteger, QStringLiteral("@KODP")).SetAsInteger(KODP);
                TChiamataProcedura c(*db, p);
                // The embedded database has no stored procedures, so the registered function is
                // called directly, on the same connection and thus inside the open transaction.
                TrovaProceduraSQLite(QStringLiteral("spPRDAggiornaImpegniSK"))(c);
            }
        }
        db->Commit();
    } catch (const std::exception &e) {
        // Errors raised before StartTransaction, such as a missing field, also arrive here, and
        // then there is nothing to roll back.
        if (db && db->InTransaction())
            db->Rollback();
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    }
}

// ---------------------------------------------------------------------------- the procedure

void RegistraProcedureSchedulazione()
{
    // The order's component commitments take their phase's commitment date from the schedule, or
    // the phase's planned start once the schedule is cleared.
    RegistraProceduraSQLite(QStringLiteral("spPRDAggiornaImpegniSK"), [](TChiamataProcedura &c) {
        // The conversion to an integer means that only a number can enter the statement text.
        const QString k = QString::number(c.Valore(QStringLiteral("KODP")).toInt());
        // The fallback to DataInizio takes effect because AnnullaSchedulazione sets
        // DataImpegnoCompSK to NULL first; called earlier, it would copy the old schedule's date
        // again. EXISTS keeps a commitment whose row matches no work order from having its
        // delivery date overwritten with NULL.
        c.Database.ExecuteDirect(
            QStringLiteral("UPDATE MovImpegno SET DataConsegna = ( SELECT IFNULL( F.DataImpegnoCompSK, F.DataInizio ) FROM "
                           "PRDODLFasi F WHERE F.KODL = MovImpegno.KRigoDoc ) WHERE FlTipoDoc = 33 AND KTestaDoc = ") +
            k + QStringLiteral(" AND EXISTS ( SELECT 1 FROM PRDODLFasi F WHERE F.KODL = MovImpegno.KRigoDoc )"));
    });
}
