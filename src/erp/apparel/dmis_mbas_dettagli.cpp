// The size-grid rows of the documents: rebuilt by the company database's procedures after a head
// update, deleted by head key; and the check of the details left without a price.
#include "erp/apparel/dmis_mbas.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_spkg01.h"
#include "context/config/config_sved01.h"
#include "context/righe_documento.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/cursore_attesa.h"
#include "ui/forms/messaggi.h"

namespace
{
// Rebuilds or deletes a document's size-grid rows and lists the details still priced at zero.
// Rebuild and deletion both look the type up through DocumentoDettaglioMulti and take the key from
// the record tTesta stands on; the rebuild passes it to a stored procedure and turns a failure
// into a warning and false, while the deletion lets errors reach the caller. Type 3 has a second
// step for the parcels when the packing setting is on, left out without a company configuration.
// The price check runs apart from both, walking the document rows and querying the details of each
// through the module's own datasets.
bool MBasPackingPerCollo() { return ConfigDitta && ConfigDitta->SPKG01().FlPackingPerCollo(); }

// The condition on the head key of the document tTesta stands on; the keys are numbers.
QString CondizioneTestaMBas(const TDocDettaglioMulti &d, TDataSet *tTesta)
{
    // Type 99 has an empty ChiaveTesta and is found by two columns, so it must be handled before
    // the general case: year 2024 and number 15 give "Esercizio = 2024 AND Protocollo = 15".
    if (d.TipoDoc == 99)
        return QStringLiteral("Esercizio = ") + QString::number(tTesta->FieldByName(QStringLiteral("Esercizio"))->AsInteger()) +
               QStringLiteral(" AND Protocollo = ") +
               QString::number(tTesta->FieldByName(QStringLiteral("Protocollo"))->AsInteger());
    return QLatin1String(d.ChiaveTesta) + QStringLiteral(" = ") +
           QString::number(tTesta->FieldByName(QLatin1String(d.ChiaveTesta))->AsInteger());
}

// The row and detail statements of the price check by document type; no rows statement for the
// retail sales, whose rows the caller gives.
struct TTestPrezzoMBas {
    int Tipo;
    const char *Righe;
    const char *Dettagli;
    const char *ChiaveRigo;
};

const TTestPrezzoMBas *TestPrezzoMBas(int tipo)
{
    // ChiaveRigo names the row's field whose value goes into :KRigo. In SQL "Prezzo = 0" does not
    // match a NULL price, so only details holding an actual zero are listed.
    static const TTestPrezzoMBas elenco[] = {
        {0, "SELECT * FROM t_RigheBolleCli WHERE Stato < 3 AND IdProdotto <> ''",
         "SELECT * FROM t_BolleCliDet WHERE KRigoDoc = :KRigo AND Stato < 3 AND Prezzo = 0", "KBolleCliR"},
        {1, "SELECT * FROM t_RigheFattCli WHERE Stato < 3 AND IdProdotto <> ''",
         "SELECT * FROM t_FattCliDet WHERE KRigoDoc = :KRigo AND Stato < 3 AND Prezzo = 0", "KFattCliR"},
        {2, "SELECT * FROM t_RigheOrdCli WHERE Stato < 3 AND IdProdotto <> ''",
         "SELECT * FROM t_OrdCliDet WHERE KRigoDoc = :KRigo AND Stato < 3 AND Prezzo = 0", "KOrdiniCliR"},
        {4, "SELECT * FROM t_RigheOffCli WHERE Stato < 3 AND IdProdotto <> ''",
         "SELECT * FROM t_OffCliDet WHERE KRigoDoc = :KRigo AND Stato < 3 AND Prezzo = 0", "KOfferteCliR"},
        {6, "", "SELECT * FROM t_VenditeDDet WHERE KRigoDoc = :KRigo AND Stato < 3 AND Prezzo = 0", "KVenditaDettR"},
        {10, "SELECT * FROM t_RigheBolleFor WHERE Stato < 3 AND IdProdotto <> ''",
         "SELECT * FROM t_BolleForDet WHERE KRigoDoc = :KRigo AND Stato < 3 AND Prezzo = 0", "KBolleForR"},
        {11, "SELECT * FROM t_RigheFattFor WHERE Stato < 3 AND IdProdotto <> ''",
         "SELECT * FROM t_FattForDet WHERE KRigoDoc = :KRigo AND Stato < 3 AND Prezzo = 0", "KFattForR"},
        {12, "SELECT * FROM t_RigheOrdFor WHERE Stato < 3 AND IdProdotto <> ''",
         "SELECT * FROM t_OrdForDet WHERE KRigoDoc = :KRigo AND Stato < 3 AND Prezzo = 0", "KOrdiniForR"},
    };
    for (const TTestPrezzoMBas &t : elenco)
        if (t.Tipo == tipo)
            return &t;
    // A type missing from the list gets null, which makes the price check end with an empty
    // message.
    return nullptr;
}
}  // namespace

bool TDMIMBas::VMRegistraDettaglioMulti(int TipoDoc, int TipoOp, TDataSet *tTesta)
{
    // This comes before the type lookup, so operation 2 answers true even for a type without
    // size-grid rows or with a null head.
    if (TipoOp == 2)
        return true;
    const TDocDettaglioMulti *d = DocumentoDettaglioMulti(TipoDoc);
    if (!d)
        return false;
    TCursoreAttesa attesa;
    // Runs one procedure for the head; its failure is shown and answers false.
    auto esegui = [&](const QString &dataset) {
        // Starts as the dataset's name so that the warning can still name something when Procedura
        // itself fails; after that it becomes the real procedure name.
        QString nome = dataset;
        try {
            TXStoredProc *sp = Procedura(dataset);
            nome = sp->StoredProcName();
            // Thrown inside the try on purpose of the contract: a missing head ends as a warning
            // and false, unlike in VMEliminaDettaglioMulti, where the same error reaches the
            // caller.
            if (!tTesta)
                throw EXError(QStringLiteral("Testata del documento non disponibile"));
            sp->Close();
            // The parameters follow the head key: two for type 99, otherwise the single KTesta,
            // filled from the field that ChiaveTesta names.
            if (TipoDoc == 99) {
                sp->ParamByName(QStringLiteral("Esercizio"))
                    ->SetAsInteger(tTesta->FieldByName(QStringLiteral("Esercizio"))->AsInteger());
                sp->ParamByName(QStringLiteral("Protocollo"))
                    ->SetAsInteger(tTesta->FieldByName(QStringLiteral("Protocollo"))->AsInteger());
            } else {
                sp->ParamByName(QStringLiteral("KTesta"))
                    ->SetAsInteger(tTesta->FieldByName(QLatin1String(d->ChiaveTesta))->AsInteger());
            }
            sp->ExecProc();
            return true;
        } catch (const std::exception &e) {
            MostraMessaggio(QStringLiteral("Errore in esecuzione stored procedure ") + nome +
                                QStringLiteral(". Errore: ") + TestoEccezione(e),
                            mtWarning, mbOK);
            return false;
        }
    };
    bool ok = esegui(QLatin1String(d->Dataset));
    // The parcel rows are rebuilt only after the first procedure succeeded, and a failure here
    // makes the whole result false although the first one has already run.
    if (ok && TipoDoc == 3 && MBasPackingPerCollo())
        ok = esegui(QStringLiteral("spMPKGCreaDettaglioColli"));
    return ok;
}

void TDMIMBas::VMEliminaDettaglioMulti(int TipoDoc, TDataSet *tTesta)
{
    const TDocDettaglioMulti *d = DocumentoDettaglioMulti(TipoDoc);
    if (!d)
        return;
    if (!tTesta)
        throw EXError(QStringLiteral("Testata del documento non disponibile"));
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // Built once and used for both deletes below, so VMPackingColliDTG must carry the same head
    // key column as the detail table of type 3.
    const QString condizione = CondizioneTestaMBas(*d, tTesta);
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabase(db);
    q.SetSQL(QStringList{QStringLiteral("DELETE FROM ") + QLatin1String(d->TabellaDettaglio),
                         QStringLiteral("WHERE ") + condizione});
    q.ExecSQL();
    // A separate statement, with no transaction opened here: whether the two deletes stand or fall
    // together depends on the transaction the caller holds.
    if (TipoDoc == 3 && MBasPackingPerCollo()) {
        q.SetSQL(QStringList{QStringLiteral("DELETE FROM VMPackingColliDTG"), QStringLiteral("WHERE ") + condizione});
        q.ExecSQL();
    }
}

void TDMIMBas::VMCheckPrezziDettagliDaDoc(int FlTipoDocumento, QString &ErrMsg, TDataSet *dsDatiRighe)
{
    // Cleared before anything can return, so an empty text means either that no zero price was
    // found or that nothing was checked.
    ErrMsg.clear();
    const TTestPrezzoMBas *t = TestPrezzoMBas(FlTipoDocumento);
    if (!t)
        return;
    TXSQLDataSet *dettagli = Datasets().SQL(QStringLiteral("XSQLTestPrezzoRD"));
    dettagli->Close();
    dettagli->SetCommandText(QLatin1String(t->Dettagli));

    // -1 switches the reward-row exemption off; it takes a real row type only for type 6 with
    // FlGesTessere on.
    int rigoPremio = -1;
    if (FlTipoDocumento == 6 && ConfigDitta && ConfigDitta->SVED01().FlGesTessere())
        rigoPremio = ConfigDitta->SVED01().TipoRigoPremio();

    TDataSet *righe = dsDatiRighe;
    // Rows given by the caller win over the statement for every type. Type 6 has an empty
    // statement, so without the caller's rows there is nothing to walk and the check ends.
    if (!righe && *t->Righe) {
        TXSQLDataSet *r = Datasets().SQL(QStringLiteral("XSQLTestPrezzoR"));
        r->Close();
        r->SetCommandText(QLatin1String(t->Righe));
        righe = r;
    }
    if (!righe)
        return;
    // A dataset already open is not reopened, but its cursor is moved to the first row and is not
    // put back afterwards.
    if (!righe->Active())
        righe->Open();
    const QString chiave = QLatin1String(t->ChiaveRigo);
    righe->First();
    while (!righe->Eof()) {
        const QString prodotto = TestoCampo(righe, QStringLiteral("IdProdotto"));
        const int tipoRigo = InteroCampo(righe, QStringLiteral("TipoRigo"));
        bool controlla = MBASTestProdotto(1, prodotto);
        // A reward row with FlTipoBonus 1 may have a zero price, so it is not reported.
        if (controlla && rigoPremio >= 0 && tipoRigo == rigoPremio && InteroCampo(righe, QStringLiteral("FlTipoBonus")) == 1)
            controlla = false;
        if (controlla) {
            // A row type that cannot be found gives a null pointer and is treated like one without
            // FlProdotto: the row is skipped.
            PTipoRigoDoc tr = LeggiTipoRigoDoc(FlTipoDocumento, QString(), tipoRigo);
            controlla = tr && tr->FlProdotto;
        }
        if (controlla) {
            // Closed before the key changes, so that Open runs the query again for this row.
            dettagli->Close();
            dettagli->Params.ParamByName(QStringLiteral("KRigo")).SetAsInteger(InteroCampo(righe, chiave));
            dettagli->Open();
            if (!dettagli->Eof()) {
                // The heading is written only once a zero-priced detail exists, and once per
                // document row: two rows of the same product give two blocks.
                ErrMsg += QStringLiteral("Prodotto <") + prodotto + QStringLiteral(">\n");
                for (; !dettagli->Eof(); dettagli->Next()) {
                    for (const char *c : {"IdVariante", "Gruppo", "IdLotto", "IdDimensioneD"}) {
                        const QString v = TestoCampo(dettagli, QLatin1String(c));
                        if (v.isEmpty())
                            continue;
                        // The third letter tells IdVariante, IdLotto and IdDimensioneD apart and
                        // the first one picks Gruppo, so a new column in the list needs its own
                        // test or it gets the last label. A detail with variant V2 and size M
                        // reads "  Variante <V2>  Dettaglio <M>".
                        const char *etichetta = c[2] == 'V'   ? "  Variante <"
                                                : c[0] == 'G' ? "  Ubicazione <"
                                                : c[2] == 'L' ? "  Lotto <"
                                                              : "  Dettaglio <";
                        ErrMsg += QLatin1String(etichetta) + v + QLatin1Char('>');
                    }
                    ErrMsg += QLatin1Char('\n');
                }
            }
            dettagli->Close();
        }
        righe->Next();
    }
    // Other kinds of dataset given by the caller stay open, standing past their last row.
    if (auto *sql = dynamic_cast<TXSQLDataSet *>(righe))
        sql->Close();
}
