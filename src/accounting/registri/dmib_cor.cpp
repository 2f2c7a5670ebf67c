/*
 * Keeps the courier movement of a shipping document in step with the document's header row. The
 * update passes through a chain of conditions (carrier and tariff given, transport type shipped,
 * tariff row found) and ends early, leaving the movement dataset untouched, when one fails.
 * Otherwise it finds the movement by type, year, series and number, or appends one with a newly
 * drawn number, and posts the recalculated amounts. Deletion and the state test use the same
 * four-part key. Errors in writing and deletion are turned into a message and a false result, so
 * their callers must check the return value.
 */
#include "accounting/registri/dmib_cor.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/contatori_protocollo.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
// The guarded pointer alone would be cleared only in QObject's own destructor, after the module's
// members are gone; the destructor below therefore clears it earlier.
QPointer<TDMIBCor> FDMIBCor;

// This text is also compared with a caught exception's text to recognise a failed draw of the
// number, so the call and the comparison must share this constant.
const QString ErroreProtocolli = QStringLiteral("Errore in lettura protocolli spedizione");

// The document's movement: type, year, series and number.
const QString ChiaveDocumento = QStringLiteral("FlTipoDocumento;Anno;Serie;Numero");

// The order must match ChiaveDocumento, since Locate pairs names and values by position. The type
// comes from the caller because it is not read from the header row.
QVariantList ValoriDocumento(int TipoDocumento, TDataSet *TTesta)
{
    return {TipoDocumento, InteroCampo(TTesta, QStringLiteral("Anno")), InteroCampo(TTesta, QStringLiteral("Serie")),
            InteroCampo(TTesta, QStringLiteral("Numero"))};
}

// The tariff query's text; its WHERE line is replaced at every use.
QStringList SQLTrasporti()
{
    // The order makes the first row the wanted one: the newest validity date first, then the
    // smallest bracket. With brackets 10, 30 and 50 on one date and a weight of 12.5, the WHERE
    // line leaves 30 and 50, and the row of 30 is read.
    return {QStringLiteral("SELECT T.IdTariffa, T.DataValidita, T.ImpContrassegno, T.PerContrassegno, T.ImpMinimoGar, "
                           "T.ImpDirittoFisso, R.Quantita, R.Tariffa, R.Inoltro"),
            QStringLiteral("FROM TariffeSpedT T"),
            QStringLiteral("INNER JOIN TariffeSpedR R ON R.KTariffaSpedT = T.KTariffaSpedT"),
            QStringLiteral("WHERE T.TipoOperatore = ''"),
            QStringLiteral("ORDER BY T.DataValidita DESC, R.Quantita")};
}
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCor()
{
    using G = TGenereDatasetModulo;
    // Built once and handed out by reference. The methods ask for these datasets by name, so a
    // name changed here must change in the calls too.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkMovCorrieri", .Genere = G::Lookup, .Tabella = "MovCorrieri"},
        {.Nome = "TProtSped", .Genere = G::TabellaClient, .Tabella = "ProtSpedizioni", .Chiave = "Anno",
         .FiltroVuoto = "Anno = -1"},
        {.Nome = "QTrasporti", .Genere = G::Query},
        // What the movement asks of the carrier, the transport type and the payment.
        {.Nome = "lkTipiTrasporto", .Genere = G::Lookup, .Tabella = "TipiTrasporto"},
        {.Nome = "lkPagamenti", .Genere = G::Lookup, .Tabella = "Pagamenti"},
        {.Nome = "lkSpedizionieri", .Genere = G::Lookup, .Tabella = "Spedizionieri"},
    };
    return elenco;
}

TDMIBCor::TDMIBCor(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBCor"));
    // The connection is passed as a function, not as a value, so a database given later through
    // SetDatabase is the one it returns.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetCor(), [this] { return Database(); });
    // A movement just written or collected must be seen at once.
    FDataSet->Lookup(QStringLiteral("lkMovCorrieri"))->SetOttimizza(false);
    FDMIBCor = this;
}

TDMIBCor::~TDMIBCor()
{
    // Another instance may have registered itself since; only the registered one clears the
    // pointer.
    if (FDMIBCor == this)
        FDMIBCor = nullptr;
    // The datasets go while the module and the connection function they were built with are still
    // whole.
    FDataSet.reset();
}

TXDatabase *TDMIBCor::Database() const { return DatabaseModulo(FDatabase); }
void TDMIBCor::SetDatabase(TXDatabase *db) { FDatabase = db; }
TDMIBCor *DMIBCor() { return FDMIBCor; }

// Returns the conditions without the word WHERE, which the caller passes separately to the clause
// replacement. The weight is compared with three decimals: 12.5 becomes R.Quantita >= 12.500, even
// where the local format gives 12,500.
QString TDMIBCor::WhereTariffa(const TXDatabase &db, int TipoOperatore, const QString &IdSpedizione,
                               const QString &IdTariffa, double DataDocumento, double PesoLordo)
{
    // The weight with a decimal point whatever the user's settings; codes as literals, never as SQL.
    return QStringLiteral(" T.TipoOperatore = ") + QString::number(TipoOperatore) + QStringLiteral(" AND T.IdSpedizione = ") +
           QuotedStrN(IdSpedizione) + QStringLiteral(" AND T.IdTariffa = ") + QuotedStrN(IdTariffa) +
           QStringLiteral(" AND T.DataValidita <= ") + db.FormatDataSQL(DataDocumento) +
           QStringLiteral(" AND R.Quantita >= ") + VirgolaInPunto(FormatFloat(QStringLiteral("0.000"), PesoLordo));
}

// --------------------------------------------------------------------------- writing

bool TDMIBCor::AggiornaMovCorrieri(TDataSet *TMov, TDataSet *TTesta, int TipoDocumento, double Totale)
{
    // The worker can throw after Edit or Append has begun, so the pending row is cancelled before
    // the message and the caller's dataset is not left in the middle of a change.
    try {
        return EseguiAggiornaMovCorrieri(TMov, TTesta, TipoDocumento, Totale);
    } catch (const std::exception &e) {
        AnnullaModificheDataSet(TMov);
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Returns true also when there is nothing to write, so true does not prove that a movement exists.
// False comes only from a failed draw of the number; other failures leave as exceptions for
// AggiornaMovCorrieri.
bool TDMIBCor::EseguiAggiornaMovCorrieri(TDataSet *TMov, TDataSet *TTesta, int TipoDocumento, double Totale)
{
    if (!TMov || !TTesta)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    const QString spedizione = TestoCampo(TTesta, QStringLiteral("IdSpedizione1"));
    const QString tariffa = TestoCampo(TTesta, QStringLiteral("IdTariffa"));
    if (spedizione.isEmpty() || tariffa.isEmpty())
        return true;
    TXlkTable *trasporti = FDataSet->Lookup(QStringLiteral("lkTipiTrasporto"));
    // A transport type that is not found counts as not shipped. An existing movement is not
    // removed here.
    if (!trasporti->Locate(QStringLiteral("IdTipoTrasporto"), InteroCampo(TTesta, QStringLiteral("IdTipoTrasporto")), {}) ||
        InteroCampo(trasporti, QStringLiteral("FlSpedizione")) != 1)
        return true;

    // Stays false for an unknown payment, so such a document gets zero collection amounts.
    bool contrassegno = false;
    TXlkTable *pagamenti = FDataSet->Lookup(QStringLiteral("lkPagamenti"));
    if (pagamenti->Locate(QStringLiteral("IdPagamento"), TestoCampo(TTesta, QStringLiteral("IdPagamento")), {}))
        contrassegno = TipoPagamentoMovimento(TestoCampo(pagamenti, QStringLiteral("IdTipoMovimento")))
                           .compare(QLatin1String("CR"), Qt::CaseInsensitive) == 0;
    // A carrier that is not found is priced as operator kind 0.
    int tipoOperatore = 0;
    TXlkTable *spedizionieri = FDataSet->Lookup(QStringLiteral("lkSpedizionieri"));
    if (spedizionieri->Locate(QStringLiteral("IdSpedizione"), spedizione, {}))
        tipoOperatore = InteroCampo(spedizionieri, QStringLiteral("FlPosta"));

    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXQuery *q = FDataSet->Query(QStringLiteral("QTrasporti"));
    // The query object is kept between calls, so it is closed before its text changes.
    q->Close();
    QStringList sql = SQLTrasporti();
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"),
                           WhereTariffa(*db, tipoOperatore, spedizione, tariffa,
                                        DataCampo(TTesta, QStringLiteral("DataDocumento")),
                                        NumeroCampo(TTesta, QStringLiteral("PesoLordo"))));
    q->SetSQL(sql);
    q->Open();
    // A missing tariff only warns: the result is still true, so the document itself can go on, and
    // a movement already present keeps its old values.
    if (q->Eof()) {
        q->Close();
        MostraMessaggio(QStringLiteral("Tariffa non trovata. Documento:") +
                            QString::number(InteroCampo(TTesta, QStringLiteral("Anno"))) + QLatin1Char('-') +
                            QString::number(InteroCampo(TTesta, QStringLiteral("Serie"))) + QLatin1Char('-') +
                            QString::number(InteroCampo(TTesta, QStringLiteral("Numero"))) +
                            QStringLiteral("\r\nNon verra' generato il movimento per la gestione corrieri"),
                        mtWarning, mbOK);
        return true;
    }
    // The values are copied out before the query closes, because its fields cannot be read
    // afterwards.
    const double dirittoFisso = NumeroCampo(q, QStringLiteral("ImpDirittoFisso"));
    const double importoTariffa = NumeroCampo(q, QStringLiteral("Tariffa"));
    const double inoltro = NumeroCampo(q, QStringLiteral("Inoltro"));
    const double percentuale = NumeroCampo(q, QStringLiteral("PerContrassegno"));
    const double minimo = NumeroCampo(q, QStringLiteral("ImpMinimoGar"));
    q->Close();

    if (!TMov->Active())
        TMov->Open();
    // A movement already present is edited and keeps its year and number; writing the same
    // document again draws no second number.
    if (TMov->Locate(ChiaveDocumento, ValoriDocumento(TipoDocumento, TTesta), {})) {
        TMov->Edit();
    } else {
        TMov->Append();
        TMov->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(TipoDocumento);
        for (const char *nome : {"KBolleCliT", "Anno", "Serie", "Numero"})
            CopiaCampoDataSet(QLatin1String(nome), QString(), *TTesta, *TMov, false);
        const int anno = InteroCampo(TTesta, QStringLiteral("Anno"));
        TMov->FieldByName(QStringLiteral("AnnoMovimento"))->SetAsInteger(anno);
        // Only a new movement takes a number, drawn where it is stored.
        int numero = 0;
        try {
            numero = IncrementaProtocollo(*db, QStringLiteral("ProtSpedizioni"), QStringLiteral("Progressivo"),
                                          QStringLiteral("Anno"), anno, ErroreProtocolli,
                                          FDataSet->TabellaClient(QStringLiteral("TProtSped")));
        } catch (const EXError &e) {
            // Only the failed draw is handled here, with an information message; any other error
            // goes on to the wrapper, which cancels the row and warns.
            if (TestoEccezione(e) != ErroreProtocolli)
                throw;
            AnnullaModificheDataSet(TMov);
            MostraMessaggio(ErroreProtocolli, mtInformation, mbOK);
            return false;
        }
        TMov->FieldByName(QStringLiteral("NumMovimento"))->SetAsInteger(numero);
    }
    // From here on new and existing movements are treated alike, so changes to the document reach
    // a movement written earlier.
    CopiaCampoDataSet(QStringLiteral("DataDocumento"), QString(), *TTesta, *TMov, false);
    CopiaCampoDataSet(QStringLiteral("NumContrassegno"), QString(), *TTesta, *TMov, false);
    CopiaCampoDataSet(QStringLiteral("IdCliente"), QString(), *TTesta, *TMov, false);
    // The only field copied under another name: IdSpedizione1 of the header fills IdSpedizione of
    // the movement.
    CopiaCampoDataSet(QStringLiteral("IdSpedizione1"), QStringLiteral("IdSpedizione"), *TTesta, *TMov, false);
    CopiaCampoDataSet(QStringLiteral("IdTariffa"), QString(), *TTesta, *TMov, false);
    CopiaCampoDataSet(QStringLiteral("IdDivisa"), QString(), *TTesta, *TMov, false);
    CopiaCampoDataSet(QStringLiteral("NumeroColli"), QString(), *TTesta, *TMov, false);
    CopiaCampoDataSet(QStringLiteral("PesoLordo"), QString(), *TTesta, *TMov, false);
    const auto imposta = [TMov](const char *nome, double valore) {
        TMov->FieldByName(QLatin1String(nome))->SetAsFloat(valore);
    };
    imposta("ImpDirittoFisso", dirittoFisso);
    imposta("Tariffa", importoTariffa);
    imposta("Inoltro", inoltro);
    if (contrassegno) {
        // The fee is rounded before it is compared with the minimum, at the same number of
        // decimals. With a total of 200, 2 percent and a minimum of 5, the fee is 4, so
        // DirittoIncasso is 0 and ImpMinimoGar 5. With a total of 300 the fee is 6, so
        // DirittoIncasso is 6 and ImpMinimoGar 0. A fee equal to the minimum counts as the fee.
        const int decimali = Formati().GetDecimali(fnValoreIT);
        const double diritto = Arrotonda(decimali, Totale * percentuale / 100.0);
        if (ConfrontaValori(decimali, diritto, minimo) < 0) {
            imposta("DirittoIncasso", 0.0);
            imposta("ImpMinimoGar", minimo);
        } else {
            imposta("DirittoIncasso", diritto);
            imposta("ImpMinimoGar", 0.0);
        }
        imposta("ImpContrassegno", Totale);
        imposta("PercIncasso", percentuale);
    } else {
        // The zeros are needed on an edited row, which may still hold amounts from when its
        // payment was cash on delivery.
        imposta("ImpContrassegno", 0.0);
        imposta("PercIncasso", 0.0);
        imposta("DirittoIncasso", 0.0);
        imposta("ImpMinimoGar", 0.0);
    }
    TMov->Post();
    return true;
}

// --------------------------------------------------------------------------- deletion and test

bool TDMIBCor::EliminaMovCorrieri(TDataSet *TMov, TDataSet *TTesta, int TipoDocumento)
{
    try {
        if (!TMov || !TTesta)
            throw EXError(QStringLiteral("Dataset non assegnato"));
        if (!TMov->Active())
            TMov->Open();
        // Unlike the update, deletion treats a missing movement as an error: the user gets a
        // message and the result is false.
        if (!TMov->Locate(ChiaveDocumento, ValoriDocumento(TipoDocumento, TTesta), {}))
            throw EXError(QStringLiteral("Errore in lettura movimento corriere"));
        TMov->Delete();
        return true;
    } catch (const std::exception &e) {
        AnnullaModificheDataSet(TMov);
        MostraMessaggio(TestoEccezione(e), mtInformation, mbOK);
        return false;
    }
}

// Returns 0 when the document has no movement, 1 when it has one without a collection date, and 2
// when the date is set.
int TDMIBCor::TestMovCorrieri(int TipoDocumento, int Anno, int Serie, int Numero)
{
    TXlkTable *mov = FDataSet->Lookup(QStringLiteral("lkMovCorrieri"));
    // A lookup asked again within a moment answers its last row: a movement just deleted or
    // collected must be read afresh.
    mov->Close();
    if (!mov->Locate(ChiaveDocumento, QVariantList{TipoDocumento, Anno, Serie, Numero}, {}))
        return 0;
    return DataCampo(mov, QStringLiteral("DataIncasso")) > 0 ? 2 : 1;
}
