// The eco-tax rows of documents (taxes on electrical and electronic equipment): a product subject
// to the tax gets one tax row per tax right after its own row, and a link record ties each tax row
// to the product row it came from, so that the fulfilment of the product row can be carried over
// and the tax rows found again when the document changes.
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "context/config/config_bbas08.h"
#include "context/config/config_bbas11.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sacq01.h"
#include "context/config/config_sven01.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/services/righe_generate.h"
#include "ui/forms/messaggi.h"

#include <QRegularExpression>
#include <QVariant>
#include <algorithm>

namespace
{
// The kinds the eco-tax serves, with their rows table and keys; raises for any other.
const TTipoDocRigheGenerate &TipoDocRAE(int tipo)
{
    // Kept apart from the table of TipoDocRigheGenerate, so a kind known there but not listed here
    // is still refused. The result is a reference, hence the raise: callers use the table and key
    // names with no further test.
    static constexpr int Serviti[] = {0, 1, 2, 4, 6, 10, 11, 12};
    const TTipoDocRigheGenerate *t = TipoDocRigheGenerate(tipo);
    if (!t || std::find(std::begin(Serviti), std::end(Serviti), tipo) == std::end(Serviti))
        throw EXError(QStringLiteral("Tipo documento %1 non gestito").arg(tipo));
    return *t;
}

// The kinds whose rows record how much has been shipped, so their tax rows need shares of it and
// not just a new state.
bool OrdineOfferta(int tipo)
{
    return tipo == 2 || tipo == 4 || tipo == 12;
}

// The general switch, false also without a company configuration. The methods that test it first
// may then use ConfigDitta without a check of their own.
bool GestioneRAE()
{
    return ConfigDitta && ConfigDitta->BBAS08().FlGesRae();
}

// The state field named by the caller goes into the statement as it stands: only a plain name.
const QString &CampoStatoValido(const QString &campo)
{
    // "FlStato" passes, while a name with a space, a dot or a leading digit raises. The field name
    // is joined to the SQL text and cannot be a bound parameter, so the check must come before the
    // joining.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nome.match(campo).hasMatch())
        throw EXError(QStringLiteral("Campo stato non valido: ") + campo);
    return campo;
}

// Without a database the answer is false and the callers build the SQLite form of the statement.
bool SQLServer(TXDatabase *db)
{
    return db && db->TipoDataBase() == tdbSQLServer;
}

// The share of a tax row in what was shipped of its product row: 0 on a product value of 0.
double Quota(double valoreTassa, double parametro, double valoreProdotto, int decimali)
{
    // With a tax quantity of 4 on a product row of 10, shipping 5 gives 4 * 5 / 10 = 2. The zero
    // test keeps the division from being made on an empty or missing product row.
    if (ConfrontaValori(6, valoreProdotto, 0) == 0)
        return 0;
    return Arrotonda(decimali, valoreTassa * parametro / valoreProdotto);
}

void PreparaQueryRAE(TXQuery *q, const QStringList &sql)
{
    // The same query object serves readings and updates in turn, so the previous result is closed
    // before the text changes.
    q->Close();
    q->SetSQL(sql);
}
} // namespace

// Gives the links of row OldRigo the key NewRigo, on the tax row side when TipoAgg is true and on
// the product row side otherwise. The dataset is filtered on the old key, and each link posted
// with the new key drops out of the filter.
bool TDMISBas::RAEAggiornaRiferimenti(TDataSet *cdsRAEDati, int OldRigo, int NewRigo, bool TipoAgg)
{
    // Moving a link onto its own key would leave it in the filter for ever.
    if (OldRigo == NewRigo)
        return true;
    const QString campo = TipoAgg ? QStringLiteral("KRigoRAE") : QStringLiteral("KRigoDoc");
    bool esito = true;
    try {
        cdsRAEDati->SetFilter(campo + QStringLiteral(" = ") + QString::number(OldRigo));
        cdsRAEDati->SetFiltered(true);
        // Always takes the first record, because the one just posted is no longer there. With two
        // links moving from 5 to 8 the count goes 2, 1, 0 and the loop ends.
        while (!cdsRAEDati->IsEmpty()) {
            const int prima = cdsRAEDati->RecordCount();
            cdsRAEDati->First();
            cdsRAEDati->Edit();
            cdsRAEDati->FieldByName(campo)->SetAsInteger(NewRigo);
            cdsRAEDati->Post();
            // If a posted link stayed in the filter, the loop would take the same record again
            // without end; the raise turns that into an error shown to the user.
            if (cdsRAEDati->RecordCount() >= prima)
                throw EXError(QStringLiteral("il collegamento non esce dal filtro"));
        }
    } catch (const std::exception &e) {
        // Drops the edit left pending by the failure. This is needed before the filter is removed.
        AnnullaModificheDataSet(cdsRAEDati);
        MostraMessaggio(QStringLiteral("Errore in aggiornamento dati riferimenti ") + TestoEccezione(e),
                        mtWarning, mbOK);
        esito = false;
    }
    // Runs after a failure too, so the caller gets the dataset back with all its links visible. A
    // failure here also makes the result false.
    try {
        cdsRAEDati->SetFiltered(false);
        cdsRAEDati->SetFilter(QString());
    } catch (const std::exception &) {
        esito = false;
    }
    return esito;
}

// Makes the net amounts of a tax row equal to its gross ones, in both the document's value and the
// countervalue, so that no discount reduces the tax.
void TDMISBas::RAESistemaRigheDoc(TDataSet *TRighe, TDataSet * /*TTesta*/, int /*TipoDocumento*/)
{
    const bool inModifica = TRighe->State() == dsEdit || TRighe->State() == dsInsert;
    if (!inModifica)
        TRighe->Edit();
    const QVariant lordo = TRighe->FieldByName(QStringLiteral("ImportoLordo"))->Value();
    TRighe->FieldByName(QStringLiteral("ImportoNetto"))->SetValue(lordo);
    TRighe->FieldByName(QStringLiteral("ImportoNN"))->SetValue(lordo);
    const QVariant controvalore = TRighe->FieldByName(QStringLiteral("ControvaloreL"))->Value();
    TRighe->FieldByName(QStringLiteral("ControvaloreN"))->SetValue(controvalore);
    TRighe->FieldByName(QStringLiteral("ControvaloreNN"))->SetValue(controvalore);
    // Posts only what was opened here; a row the caller was already editing stays in edit for the
    // caller to post.
    if (!inModifica)
        TRighe->Post();
}

// Builds one statement that sets the state of all the tax rows linked to product row KRigo.
// RAEDatiDoc is the bridge: KRigoDoc selects the product row and KRigoRAE names the tax rows. An
// unserved kind or an unfit field name raises before any text is made.
QStringList TDMISBas::TestoRAEAggiornaStato(bool SQLServer, int TipoDoc, int KRigo, const QString &CampoStato,
                                            int ValoreStato)
{
    const TTipoDocRigheGenerate &t = TipoDocRAE(TipoDoc);
    const QString chiave = QLatin1String(t.CampoKRigo);
    const QString campo = CampoStatoValido(CampoStato);
    if (SQLServer)
        return {QStringLiteral("UPDATE R"),
                QStringLiteral("SET R.") + campo + QStringLiteral("=") + QString::number(ValoreStato),
                QStringLiteral("FROM RAEDatiDoc D"),
                QStringLiteral("INNER JOIN ") + QLatin1String(t.TabellaRighe) + QStringLiteral(" R ON R.") +
                    chiave + QStringLiteral(" = D.KRigoRAE"),
                QStringLiteral("WHERE D.FlTipoDocumento = ") + QString::number(TipoDoc) +
                    QStringLiteral(" AND D.KRigoDoc = ") + QString::number(KRigo)};
    // SQLite has no UPDATE with a join: the tax rows are those the links name.
    return {QStringLiteral("UPDATE ") + QLatin1String(t.TabellaRighe) + QStringLiteral(" SET ") + campo +
                QStringLiteral(" = ") + QString::number(ValoreStato),
            QStringLiteral("WHERE ") + chiave +
                QStringLiteral(" IN (SELECT KRigoRAE FROM RAEDatiDoc WHERE FlTipoDocumento = ") +
                QString::number(TipoDoc) + QStringLiteral(" AND KRigoDoc = ") + QString::number(KRigo) +
                QStringLiteral(")")};
}

// Builds the removal of links whose tax row no longer exists. The filter on the kind is essential:
// keys are looked up in that kind's rows table, and links of another kind would look like orphans
// there.
QStringList TDMISBas::TestoRAEPulisciRifDoc(bool SQLServer, int TipoDoc)
{
    const TTipoDocRigheGenerate &t = TipoDocRAE(TipoDoc);
    const QString chiave = QLatin1String(t.CampoKRigo);
    if (SQLServer)
        return {QStringLiteral("DELETE D"), QStringLiteral("FROM RAEDatiDoc D"),
                QStringLiteral("LEFT JOIN ") + QLatin1String(t.TabellaRighe) + QStringLiteral(" R ON R.") +
                    chiave + QStringLiteral(" = D.KRigoRAE"),
                QStringLiteral("WHERE D.FlTipoDocumento = ") + QString::number(TipoDoc) +
                    QStringLiteral(" AND R.") + chiave + QStringLiteral(" IS NULL")};
    // SQLite deletes from one table only: the orphans are the links without their row.
    return {QStringLiteral("DELETE FROM RAEDatiDoc"),
            QStringLiteral("WHERE FlTipoDocumento = ") + QString::number(TipoDoc) +
                QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + QLatin1String(t.TabellaRighe) +
                QStringLiteral(" R WHERE R.") + chiave + QStringLiteral(" = RAEDatiDoc.KRigoRAE)")};
}

// Carries the state of a product row, and for orders and offers its shipped part, over to its tax
// rows. Gives 0 when the eco-tax is off, -1 after an error shown to the user, otherwise the result
// of the last update run, which for orders and offers concerns a single tax row.
int TDMISBas::RAEAggiornaRigheTasse(int TipoDoc, int KRigo, const QString &CampoStato, int ValoreStato,
                                    double QtaSpe, double ImpSpe, double CValSpe, double QtaSal)
{
    if (!GestioneRAE())
        return 0;
    TXQuery *q = FDataSet->Query(QStringLiteral("QAggiorna"));
    int risultato = 0;
    try {
        const TTipoDocRigheGenerate &t = TipoDocRAE(TipoDoc);
        const QString tabella = QLatin1String(t.TabellaRighe);
        const QString chiave = QLatin1String(t.CampoKRigo);
        const QString campo = CampoStatoValido(CampoStato);
        // For the other kinds the state is all that changes; the shipped quantities and amounts
        // passed in are not used.
        if (!OrdineOfferta(TipoDoc)) {
            PreparaQueryRAE(q,
                            TestoRAEAggiornaStato(SQLServer(Database()), TipoDoc, KRigo, campo, ValoreStato));
            return q->ExecSQL();
        }
        // These stay 0 when the product row is not found, and Quota then makes every share 0.
        double qtaProdotto = 0, importoProdotto = 0, controvaloreProdotto = 0;
        PreparaQueryRAE(q,
                        {QStringLiteral("SELECT QuantitaOrd, ImportoNN, ControValoreNN"),
                         QStringLiteral("FROM ") + tabella,
                         QStringLiteral("WHERE ") + chiave + QStringLiteral(" = ") + QString::number(KRigo)});
        q->Open();
        if (!q->Eof()) {
            qtaProdotto = NumeroCampo(q, QStringLiteral("QuantitaOrd"));
            importoProdotto = NumeroCampo(q, QStringLiteral("ImportoNN"));
            controvaloreProdotto = NumeroCampo(q, QStringLiteral("ControValoreNN"));
        }
        q->Close();
        struct TRigoTassa {
            int Chiave;
            double Quantita, Importo, Controvalore;
        };
        // The tax rows are gathered in memory first, because the updates below run on the same
        // query object and would close the reading halfway.
        std::vector<TRigoTassa> tasse;
        PreparaQueryRAE(q, {QStringLiteral("SELECT R.") + chiave +
                                QStringLiteral(", R.QuantitaOrd, R.ImportoNN, R.ControValoreNN"),
                            QStringLiteral("FROM RAEDatiDoc D"),
                            QStringLiteral("INNER JOIN ") + tabella + QStringLiteral(" R ON R.") + chiave +
                                QStringLiteral(" = D.KRigoRAE"),
                            QStringLiteral("WHERE D.FlTipoDocumento = ") + QString::number(TipoDoc) +
                                QStringLiteral(" AND D.KRigoDoc = ") + QString::number(KRigo)});
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            tasse.push_back({InteroCampo(q, chiave), NumeroCampo(q, QStringLiteral("QuantitaOrd")),
                             NumeroCampo(q, QStringLiteral("ImportoNN")),
                             NumeroCampo(q, QStringLiteral("ControValoreNN"))});
        q->Close();
        // Quantities, document values and countervalues are each rounded with their own number of
        // decimals.
        const int decQta = Formati().GetDecimali(fnQuantita);
        const int decValore = Formati().GetDecimali(fnValoreES);
        const int decConto = Formati().GetDecimali(fnValoreIT);
        for (const TRigoTassa &r : tasse) {
            // A tax row of 3 on a product row of 10, with 4 shipped and 6 still open, gets 1.2 as
            // shipped and 1.8 as balance.
            const double qta = Quota(r.Quantita, QtaSpe, qtaProdotto, decQta);
            // State 2 forces the balance to 0, whatever QtaSal says.
            const double saldo = ValoreStato == 2 ? 0 : Quota(r.Quantita, QtaSal, qtaProdotto, decQta);
            // Amounts are shared by amount, not by quantity: a tax of 6.00 on a product amount of
            // 200 with 80 shipped gives 2.40.
            const double importo = Quota(r.Importo, ImpSpe, importoProdotto, decValore);
            const double controvalore = Quota(r.Controvalore, CValSpe, controvaloreProdotto, decConto);
            // The shares travel as bound values, whatever the decimal separator of the session.
            PreparaQueryRAE(
                q, {QStringLiteral("UPDATE ") + tabella,
                    QStringLiteral("SET ") + campo + QStringLiteral("=") + QString::number(ValoreStato) +
                        QStringLiteral(", QuantitaSpe = :QuantitaSpe, ImportoSpedito = :ImportoSpedito, "
                                       "ControvSpedito = :ControvSpedito, QuantitaSal = :QuantitaSal"),
                    QStringLiteral("WHERE ") + chiave + QStringLiteral("=") + QString::number(r.Chiave)});
            // The text is set anew for each tax row, so the values are bound after it every time.
            q->ParamByName(QStringLiteral("QuantitaSpe"))->SetAsFloat(qta);
            q->ParamByName(QStringLiteral("ImportoSpedito"))->SetAsFloat(importo);
            q->ParamByName(QStringLiteral("ControvSpedito"))->SetAsFloat(controvalore);
            q->ParamByName(QStringLiteral("QuantitaSal"))->SetAsFloat(saldo);
            risultato = q->ExecSQL();
            // A negative result stops the loop and goes back to the caller; the rows updated
            // before it are not undone here.
            if (risultato < 0)
                break;
        }
    } catch (const std::exception &e) {
        // The shared query may have failed while open, so it is closed before the message waits
        // for the user.
        q->Close();
        MostraMessaggio(QStringLiteral("Errore in aggiornamento righe tasse RAEE collegati. Errore: ") +
                            TestoEccezione(e),
                        mtWarning, mbOK);
        return -1;
    }
    return risultato;
}

// Runs the orphan removal for one document kind. As in RAEAggiornaRigheTasse, 0 also stands for
// the eco-tax being off and -1 for an error already shown.
int TDMISBas::RAEPulisciRifDoc(int TipoDoc)
{
    if (!GestioneRAE())
        return 0;
    TXQuery *q = FDataSet->Query(QStringLiteral("QAggiorna"));
    try {
        PreparaQueryRAE(q, TestoRAEPulisciRifDoc(SQLServer(Database()), TipoDoc));
        return q->ExecSQL();
    } catch (const std::exception &e) {
        q->Close();
        MostraMessaggio(QStringLiteral("Errore in pulizia righe riferimenti RAEE collegati. Errore: ") +
                            TestoEccezione(e),
                        mtWarning, mbOK);
        return -1;
    }
}

// Wraps TestRigheNuoveRAE: an exception becomes a warning and the answer false, so the caller
// cannot tell an error from "nothing to do" by the result alone.
bool TDMISBas::RAETestRigheNuove(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc)
{
    if (!GestioneRAE())
        return false;
    try {
        return TestRigheNuoveRAE(TipoDoc, tTestaDoc, tRigheDoc);
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Decides whether the document calls for tax rows. The kind must be switched on and the account
// must be marked for the eco-tax; then the rows are scanned. ConfigDitta is used without a test,
// so this has to be called behind GestioneRAE.
bool TDMISBas::TestRigheNuoveRAE(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc)
{
    const TXKP7ConfigBBAS08 &cfg = ConfigDitta->BBAS08();
    // The party's account and the switch of the kind.
    bool attivo = false;
    // Selects the lookup in which the account is searched, suppliers or customers.
    bool fornitore = false;
    QString conto;
    const QString tipoCliente = TestoCampo(tTestaDoc, QStringLiteral("IdClienteTp")).trimmed();
    switch (TipoDoc) {
    case 0:
        attivo = cfg.FlGesRaeSVEN();
        // A kind 0 document can be addressed to a supplier: the account still comes from IdCliente
        // but has to be found among the suppliers.
        fornitore = tipoCliente.compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0;
        conto = TestoCampo(tTestaDoc, QStringLiteral("IdCliente"));
        break;
    case 1:
    case 2:
    case 6:
        // Kind 1 shares its switch with kind 0, while 2 and 6 each have their own.
        attivo = TipoDoc == 1 ? cfg.FlGesRaeSVEN() : TipoDoc == 2 ? cfg.FlGesRaeSORC() : cfg.FlGesRaeSVED();
        conto = TestoCampo(tTestaDoc, QStringLiteral("IdCliente"));
        break;
    case 4:
        // Here the account type must be CL, since the account is then looked up among the
        // customers.
        attivo = cfg.FlGesRaeSOFC() && tipoCliente.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0;
        conto = TestoCampo(tTestaDoc, QStringLiteral("IdCliente"));
        break;
    case 10:
    case 11:
    case 12:
        // Kinds 10 and 11 share one switch and kind 12 has its own. All three take the account
        // from IdFornitore.
        attivo = TipoDoc == 12 ? cfg.FlGesRaeSORF() : cfg.FlGesRaeSACQ();
        fornitore = true;
        conto = TestoCampo(tTestaDoc, QStringLiteral("IdFornitore"));
        break;
    default: return false;
    }
    if (!attivo)
        return false;
    TXlkTable *conti =
        DMIBase ? DMIBase->Lookup(fornitore ? QStringLiteral("lkFornitori") : QStringLiteral("lkClienti"))
                : nullptr;
    // An account not found is treated like one not marked for the eco-tax.
    if (!conti || !conti->Locate(QStringLiteral("IdConto"), conto, {}) ||
        InteroCampo(conti, QStringLiteral("FlGesRae")) != 1)
        return false;

    const int tipoRigoRAE = cfg.TipoRigoRAE();
    // The scan moves the cursor of the caller's rows and does not put it back: it ends on the row
    // that gave the answer or past the last one.
    ApriAggiornaDataSet(*tRigheDoc);
    TXQuery *tasse = FDataSet->Query(QStringLiteral("qRAETasse"));
    // Where the rows have no TipoRigo field, none can be recognised as a tax row and all are
    // examined.
    const bool conTipoRigo = tRigheDoc->FindField(QStringLiteral("TipoRigo")) != nullptr;
    bool risultato = true;
    for (tRigheDoc->First(); !tRigheDoc->Eof(); tRigheDoc->Next()) {
        if (conTipoRigo && InteroCampo(tRigheDoc, QStringLiteral("TipoRigo")) == tipoRigoRAE)
            continue;
        // From the first row that is not a tax row, the answer becomes false until a row proves
        // otherwise. A document holding only tax rows, or no rows, therefore gives true; one
        // ordinary row with Stato 1 gives false; a row with Stato 2 and a taxed product gives true
        // at once.
        risultato = false;
        if (InteroCampo(tRigheDoc, QStringLiteral("Stato")) != 2)
            continue;
        // Closed before the parameter changes, so that the next opening reads the taxes of this
        // row's product. Only the presence of a record matters here.
        tasse->Close();
        tasse->ParamByName(QStringLiteral("IdProdotto"))
            ->SetAsString(TestoCampo(tRigheDoc, QStringLiteral("IdProdotto")));
        tasse->Open();
        const bool conTasse = !tasse->Eof();
        tasse->Close();
        if (conTasse)
            return true;
    }
    return risultato;
}

namespace
{
// What the causal of the head gives the tax rows of a document.
struct TCausaleRAE {
    bool Scorporo = false; // the document's prices include VAT
    TContiRigoGenerato Conti;
};

// The cases match the kinds accepted by TipoDocRAE; a kind added there needs its causal lookup
// here as well.
const char *LookupCausaleRAE(int tipo)
{
    switch (tipo) {
    case 0: return "lkCausBolleCli";
    case 1: return "lkCausFattCli";
    case 2: return "lkCausOrdCli";
    case 4: return "lkCausOffCli";
    case 6: return "lkCausaliVendita";
    case 10: return "lkCausBolleFor";
    case 11: return "lkCausFattFor";
    case 12: return "lkCausOrdFor";
    default: return "";
    }
}

// Reads the head's causal for the values all the tax rows share. With no lookup, no IdCausale
// field or no matching record, the default values come back, which means prices without VAT and no
// accounts from the causal.
TCausaleRAE LeggiCausaleRAE(int tipo, TDataSet *testa)
{
    TCausaleRAE c;
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(LookupCausaleRAE(tipo))) : nullptr;
    if (!lk || !testa->FindField(QStringLiteral("IdCausale")) ||
        !lk->Locate(QStringLiteral("IdCausale"), TestoCampo(testa, QStringLiteral("IdCausale")), {}))
        return c;
    // Only for the two invoice kinds does the causal's document type tell whether this is a credit
    // note, which sets Storno.
    if ((tipo == 1 || tipo == 11) && DMIBase && DMIBase->XElencoTipiDocFatture &&
        lk->FindField(QStringLiteral("FlTipoDocumento")))
        c.Conti.Storno = DMIBase->XElencoTipiDocFatture
                             ->GetTipoDocumento(InteroCampo(lk, QStringLiteral("FlTipoDocumento")))
                             .FlNotaCredito;
    // Kind 12 does not read FlScorporo, so its prices are always handled as excluding VAT.
    if (tipo != 12 && lk->FindField(QStringLiteral("FlScorporo")))
        c.Scorporo = InteroCampo(lk, QStringLiteral("FlScorporo")) == 1;
    // For kinds 2, 4, 10 and 12 the accounts stay empty. The causal tables do not all have the
    // same fields, so an absent one is read as an empty text.
    if (tipo == 0 || tipo == 1 || tipo == 6 || tipo == 11) {
        const auto testo = [&](const char *campo) {
            return lk->FindField(QLatin1String(campo)) ? TestoCampo(lk, QLatin1String(campo)) : QString();
        };
        c.Conti.IdConto = testo("IdConto");
        c.Conti.IdContoCCR = testo("IdContoCCR");
        c.Conti.IdCommessa = testo("IdCommessa");
        c.Conti.IdVoceCR = testo("IdVoceCR");
    }
    return c;
}

// A field the rows table lacks is skipped without an error, which lets the same code fill the rows
// of every kind. The dataset must already be in edit or insert.
void ScriviRAE(TDataSet *ds, const QString &campo, const QVariant &valore)
{
    if (TField *f = ds->FindField(campo))
        f->SetValue(valore);
}

// The registries' standard rules, for a program without the registries module.
class TRegoleRAEStandard : public IServiziRegistri
{
  public:
    // The one rule redefined here; the others used for the tax rows are inherited from the base
    // class.
    bool MBASTestProdotto(int, const QString &) override { return false; }
};

IServiziRegistri &RegoleRAE()
{
    // The registered rules are asked for at each call and the standard ones serve only in their
    // absence, so callers get a usable reference either way.
    static TRegoleRAEStandard standard;
    IServiziRegistri *r = ServiziRegistri();
    return r ? *r : standard;
}
} // namespace

// Runs GeneraTasseRAE and turns an exception into a warning and false. True means the generation
// reached its end.
bool TDMISBas::RAEGestioneTasse(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                                TDataSet *cdsRAEDati, TDataSet *tRigheApp,
                                const TXControllaRigheDoc &fnControllaRighe,
                                const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe,
                                const TXCalcolaTotMerceDoc &fnCalcolaTotMerce,
                                const TDataSetNotifyEvent &EventoNewRecord)
{
    try {
        GeneraTasseRAE(FlGenera, TipoDoc, tTestaDoc, tRigheDoc, cdsRAEDati, tRigheApp, fnControllaRighe,
                       fnCalcolaImportiRighe, fnCalcolaTotMerce, EventoNewRecord);
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Generates the tax rows in tRigheApp by scanning the product rows in tRigheDoc. Old tax rows go
// first, then the numbering and the values common to the document are read, then each tax of each
// product is appended, completed and linked. Errors are raised and left to RAEGestioneTasse.
void TDMISBas::GeneraTasseRAE(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                              TDataSet *cdsRAEDati, TDataSet *tRigheApp,
                              const TXControllaRigheDoc &fnControllaRighe,
                              const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe,
                              const TXCalcolaTotMerceDoc &fnCalcolaTotMerce,
                              const TDataSetNotifyEvent &EventoNewRecord)
{
    // Set up before anything else and kept for the whole method; Termina on the last line marks
    // the regular end, which an exception never reaches.
    TCorniceRigheGenerate cornice(FlGenera, TipoDoc, tRigheDoc, tRigheApp, fnCalcolaTotMerce,
                                  EventoNewRecord);
    const TTipoDocRigheGenerate &tipo = TipoDocRAE(TipoDoc);
    if (!ConfigDitta)
        throw EXError(QStringLiteral("Configurazione della ditta non disponibile"));
    const QString campoTesta = QLatin1String(tipo.CampoKTesta);
    const QString campoRigo = QLatin1String(tipo.CampoKRigo);
    const QString campoQuantita = QLatin1String(tipo.CampoQuantita);
    // Among the served kinds this means 10, 11 and 12. It selects the purchase or the sales
    // configuration and, further down, the cost or the revenue account of the tax.
    const bool acquisto = TipoDoc > 9;
    const TXKP7ConfigBBAS08 &cfg = ConfigDitta->BBAS08();
    const bool contropartita =
        acquisto ? ConfigDitta->SACQ01().FlGesContropart() : ConfigDitta->SVEN01().FlGesContropart();

    // The rows of the previous generation go by their links, each by its state.
    if (!FlGenera) {
        // Each link is deleted even if its row is not found, otherwise the loop would never empty
        // the dataset. All the links present go, so the caller must pass only those of this
        // document.
        while (!cdsRAEDati->IsEmpty()) {
            cdsRAEDati->First();
            const int rae = InteroCampo(cdsRAEDati, QStringLiteral("KRigoRAE"));
            // Locate makes the tax row current, and the removal works on the current row.
            if (tRigheApp->Locate(campoRigo, rae, {}))
                RimuoviRigoGenerato(tRigheApp, TipoDoc);
            cdsRAEDati->Delete();
        }
    }
    TNumeriOrdineRighe numeri;
    // Read after the old tax rows have been dealt with and before new ones are appended, so the
    // numbering starts from the rows that remain.
    numeri.Leggi(FlGenera, TipoDoc, tTestaDoc, tRigheDoc, tRigheApp, QLeggiNumOrdini());

    // What every tax row of the document shares.
    const TCausaleRAE causale = LeggiCausaleRAE(TipoDoc, tTestaDoc);
    const QString divisa = TestoCampo(tTestaDoc, QStringLiteral("IdDivisa"));
    const TDateTime dataDoc = DataCampo(tTestaDoc, QStringLiteral("DataDocumento"));
    const double cambio = NumeroCampo(tTestaDoc, QStringLiteral("Cambio"));
    // An empty currency on the head counts as the accounting currency, so no conversion is made.
    const bool estera = !divisa.isEmpty() && IsDivisaEstera(divisa, dataDoc);
    // True when the tax prices and the document's prices disagree on including VAT. Only then is
    // VAT added to or taken out of the price in the loop below.
    const bool allineaIva = cfg.FlIvaSuTasse() != causale.Scorporo;
    // Six decimals unless the price is going to be converted or aligned; only then are the
    // currency's own decimals read. A failed reading sets 6 again, as the variable may have been
    // changed meanwhile.
    int decPrezzo = 6;
    if (estera || allineaIva) {
        int decValore = 0;
        TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
        if (!divise ||
            !LeggiDecimaliDivisa(*divise, divisa.isEmpty() ? IdMonetaConto(0) : divisa, decValore, decPrezzo))
            decPrezzo = 6;
    }
    const int decQuantita = Formati().GetDecimali(fnQuantita);
    // Only sales documents to an account of type CL go through the VAT rule for private EU
    // customers.
    const bool vendita = RegoleRAE().CheckIsDocumentoVendita(TipoDoc) &&
                         TestoCampo(tTestaDoc, QStringLiteral("IdClienteTp"))
                                 .trimmed()
                                 .compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0;
    const bool competenza = TipoDoc == 0 || TipoDoc == 1 || TipoDoc == 10 || TipoDoc == 11;
    TDateTime inizioComp = 0, fineComp = 0;
    // Computed once for all the tax rows, unless the dates are to be taken from each product row,
    // which happens inside the loop.
    if (competenza && !cfg.FlCompDaProd()) {
        IDMIBCge *contabilita = ServiziContabilita() ? ServiziContabilita()->Cge() : nullptr;
        // Here the period starts from the head's year and month and runs to the last day of the
        // month of the start date. Without the accounting module the other branch is used, even
        // with the switch on.
        if (ConfigDitta->BBAS11().FlCompetenzaContDaIVAVen() && contabilita) {
            inizioComp = contabilita->AssegnaDataCompetenzaVendite(
                dataDoc, dataDoc, InteroCampo(tTestaDoc, QStringLiteral("Anno")),
                InteroCampo(tTestaDoc, QStringLiteral("Mese")));
            fineComp = UltimoGiornoMese(inizioComp);
        } else {
            inizioComp = DataCompetenzaDoc(0, dataDoc, tTestaDoc);
            fineComp = DataCompetenzaDoc(1, dataDoc, tTestaDoc);
        }
    }
    // A working copy: IdConto may change with each tax, while causale.Conti keeps the causal's
    // account to go back to.
    TContiRigoGenerato conti = causale.Conti;
    conti.Contropartita = contropartita;
    const QString esenzione = TestoCampo(tTestaDoc, QStringLiteral("IdEsenzione"));
    TXlkTable *aliquote = DMIBase ? DMIBase->Lookup(QStringLiteral("lkAliquoteIva")) : nullptr;
    TXQuery *tasse = FDataSet->Query(QStringLiteral("qRAETasse"));
    // Read again for every row with another product: the statement is prepared once.
    tasse->InternalDataSet()->MantieniPreparazione = true;
    // Null when the rows are not held in a TXTable; the move to the last row is then skipped.
    TXTable *appendice = dynamic_cast<TXTable *>(tRigheApp);

    // Product rows whose product has no taxes are passed over. The others keep their reading of
    // taxes open until all their tax rows are made.
    for (tRigheDoc->First(); !tRigheDoc->Eof(); tRigheDoc->Next()) {
        const int numOrdine = InteroCampo(tRigheDoc, QStringLiteral("NumOrdine"));
        const QString prodotto = TestoCampo(tRigheDoc, QStringLiteral("IdProdotto"));
        tasse->Close();
        tasse->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
        tasse->Open();
        if (tasse->Eof()) {
            tasse->Close();
            continue;
        }
        if (appendice)
            appendice->Last();
        // The source row's quantity in the product's base unit.
        double quantitaBase = NumeroCampo(tRigheDoc, campoQuantita);
        // Replaces quantitaBase with the converted value; without the warehouse module the row's
        // own quantity is used unconverted.
        if (IServiziMagazzino *magazzino = ServiziMagazzino())
            magazzino->ConvQuantitaProdotto(prodotto, TestoCampo(tRigheDoc, QStringLiteral("IdUm")),
                                            NumeroCampo(tRigheDoc, QStringLiteral("FattConvProd")),
                                            quantitaBase, false);
        for (tasse->First(); !tasse->Eof(); tasse->Next()) {
            tRigheApp->Append();
            // The tax record fills the new row first, and the lines below then overwrite what
            // depends on the document. Moved further down, this copy would undo them.
            CopiaCampiDataSet(*tRigheApp, *tasse, 0, 0, false);
            if (vendita) {
                TParamAssegnaIdIvaClienteUE p;
                p.IdCliente = TestoCampo(tTestaDoc, QStringLiteral("IdCliente"));
                p.IdDestinazione = tTestaDoc->FindField(QStringLiteral("IdDestinazione"))
                                       ? InteroCampo(tTestaDoc, QStringLiteral("IdDestinazione"))
                                       : 0;
                p.FlTipoRegimeOSS = RegoleRAE().GetTipoRegimeOSSDocumento(TipoDoc, tTestaDoc);
                p.DataDocumento = dataDoc;
                // The rule starts from the tax's own VAT code and may replace it; the result is
                // written back in either case.
                QString iva = TestoCampo(tRigheApp, QStringLiteral("IdIva"));
                RegoleRAE().AssegnaIdIvaClientePrivatoUE(p, iva);
                ScriviRAE(tRigheApp, QStringLiteral("IdIva"), iva);
            }
            // For a document dated before DataIntTasse, type 2 becomes 1. On that very date the
            // comparison is false and 2 stays.
            if (cfg.DataIntTasse() > dataDoc &&
                InteroCampo(tRigheApp, QStringLiteral("FlTipoCostituzione")) == 2)
                ScriviRAE(tRigheApp, QStringLiteral("FlTipoCostituzione"), 1);
            // The price is worked on in this variable, converted first and then aligned for VAT,
            // and reaches the row only once both steps are done.
            double prezzo = NumeroCampo(tRigheApp, QStringLiteral("Prezzo"));
            if (estera) {
                // A conversion that cannot be made leaves the price as the tax gives it.
                try {
                    prezzo = ConvertiDaMonetaConto(divisa, decPrezzo, prezzo, cambio, dataDoc);
                } catch (const std::exception &) {
                }
            }
            // A provisional place, that of the product row; the check at the end of the row
            // replaces it with the final number.
            ScriviRAE(tRigheApp, QStringLiteral("NumOrdine"), numOrdine);
            ScriviRAE(tRigheApp, QStringLiteral("TipoRigo"), cfg.TipoRigoRAE());
            if (competenza) {
                if (cfg.FlCompDaProd()) {
                    // Each date is copied only if the product row has that field; otherwise the
                    // value from the tax record stays.
                    for (const char *c : {"DataInizioComp", "DataFineComp"})
                        if (TField *f = tRigheDoc->FindField(QLatin1String(c)))
                            ScriviRAE(tRigheApp, QLatin1String(c), f->Value());
                } else {
                    if (TField *f = tRigheApp->FindField(QStringLiteral("DataInizioComp")))
                        f->SetAsDateTime(inizioComp);
                    if (TField *f = tRigheApp->FindField(QStringLiteral("DataFineComp")))
                        f->SetAsDateTime(fineComp);
                }
            }
            // A base quantity of 24 with a tax quantity of 0.5 gives a tax row of 12.
            ScriviRAE(tRigheApp, campoQuantita,
                      Arrotonda(decQuantita, quantitaBase * NumeroCampo(tasse, QStringLiteral("Quantita"))));
            if (TField *f = tRigheDoc->FindField(QStringLiteral("IdMagazzino")))
                ScriviRAE(tRigheApp, QStringLiteral("IdMagazzino"), f->Value());
            // The VAT code the rate of the alignment is read from.
            if (!esenzione.isEmpty())
                ScriviRAE(tRigheApp, QStringLiteral("IdIva"),
                          AssegnaCodiceEsenzione(esenzione, QString(), cfg.TipoRigoRAE(), TipoDoc));
            // A VAT code not found in the table leaves the price unaligned.
            if (allineaIva && aliquote &&
                aliquote->Locate(QStringLiteral("IdIva"), TestoCampo(tRigheApp, QStringLiteral("IdIva")),
                                 {})) {
                const double aliquota = Arrotonda(2, NumeroCampo(aliquote, QStringLiteral("Aliquota")));
                // With a rate of 0 the price with VAT and the price without are the same, so
                // nothing is computed.
                if (ConfrontaValori(2, aliquota, 0) != 0) {
                    // At 22% and 2 decimals, a tax price of 10.00 becomes 12.20 in a document
                    // whose prices include VAT. In the opposite case 12.20 is split and 10.00 is
                    // kept.
                    if (causale.Scorporo) {
                        double iva = 0;
                        CalcolaPercentuale(iva, decPrezzo, prezzo, aliquota);
                        prezzo += iva;
                    } else {
                        double imponibile = 0, iva = 0;
                        ScorporaIvaImporto(decPrezzo, imponibile, iva, prezzo, aliquota);
                        prezzo = imponibile;
                    }
                }
            }
            ScriviRAE(tRigheApp, QStringLiteral("Prezzo"), prezzo);
            // The tax's own account is used only where counterpart accounts are not managed;
            // otherwise the causal's account in conti stays.
            if (!contropartita) {
                const QString tp = TestoCampo(tasse, acquisto ? QStringLiteral("IdContoCostoTp")
                                                              : QStringLiteral("IdContoRicavoTp"));
                const QString conto = TestoCampo(tasse, acquisto ? QStringLiteral("IdContoCosto")
                                                                 : QStringLiteral("IdContoRicavo"));
                if (!conto.isEmpty()) {
                    ScriviRAE(tRigheApp, QStringLiteral("IdContoTp"), tp);
                    conti.IdConto = conto;
                } else {
                    // Needed because conti lives through the whole loop: a tax without an account
                    // would otherwise inherit that of the tax before it.
                    conti.IdConto = causale.Conti.IdConto;
                }
            }
            // After the caller's check: the final place and, for orders and offers, the share of
            // what the source row has shipped.
            const TXControllaRigheDoc controllo = [&](TDataSet *rigo, bool FlCheck, bool CtrlBlk) {
                // The caller may pass no check; the steps below are done in any case.
                if (fnControllaRighe)
                    fnControllaRighe(rigo, FlCheck, CtrlBlk);
                const int numero = numeri.Prossimo(numOrdine);
                // A negative number means no place could be given. The raise abandons the whole
                // generation, not just this row.
                if (numero < 0)
                    throw EXError(ErroreNumOrdineRAE());
                ScriviRAE(rigo, QStringLiteral("NumOrdine"), numero);
                if (OrdineOfferta(TipoDoc)) {
                    // The tax row takes the product row's state, so the two start out in step.
                    ScriviRAE(rigo, QStringLiteral("FlStato"),
                              InteroCampo(tRigheDoc, QStringLiteral("FlStato")));
                    // Each share is skipped when it cannot be made (a source value of 0).
                    const auto quota = [&](const char *campo, const char *valoreTassa,
                                           const char *valoreProdotto, int dec) {
                        try {
                            // With 4 shipped out of 10 on the product row and a tax row of 20, the
                            // share is 4 * 20 / 10 = 8. The same field name is read on the product
                            // row and written on the tax row.
                            const double base = NumeroCampo(tRigheDoc, QLatin1String(valoreProdotto));
                            if (ConfrontaValori(6, base, 0) == 0)
                                return;
                            ScriviRAE(rigo, QLatin1String(campo),
                                      Arrotonda(dec, NumeroCampo(tRigheDoc, QLatin1String(campo)) *
                                                         NumeroCampo(rigo, QLatin1String(valoreTassa)) /
                                                         base));
                        } catch (const std::exception &) {
                        }
                    };
                    // These need the tax row's own quantity and amounts, which must be on the row
                    // by the time this check runs.
                    quota("QuantitaSpe", "QuantitaOrd", "QuantitaOrd", decQuantita);
                    quota("ImportoSpedito", "ImportoNN", "ImportoNN", Formati().GetDecimali(fnValoreES));
                    quota("ControvSpedito", "ControvaloreNN", "ControvaloreNN",
                          Formati().GetDecimali(fnValoreIT));
                }
                // Never refuses the row by its result; an exception is the only way this check
                // stops the generation.
                return true;
            };
            // The accounts, the amounts calculation, the valuation and the check are handed over
            // together, so conti must already hold this tax's account.
            CompletaRigoGenerato(
                this, TipoDoc, tTestaDoc, tRigheApp, conti, fnCalcolaImportiRighe,
                [&] { ValutaRigoGenerato(TFamigliaRigheGenerate::RAE, TipoDoc, tTestaDoc, tRigheApp); },
                controllo);
            // Done after the row is completed, because the link needs the tax row's key. It holds
            // the kind, the product row, the tax row and the head; the removal at the start of the
            // next generation and RAEAggiornaRigheTasse find the tax rows through it.
            AggiungiLinkRigoGenerato(cdsRAEDati, QStringLiteral("KRigoRAE"),
                                     {TipoDoc, InteroCampo(tRigheDoc, campoRigo),
                                      InteroCampo(tRigheApp, campoRigo), InteroCampo(tTestaDoc, campoTesta)});
        }
        tasse->Close();
    }
    // Reached only when every product row has been handled without an exception.
    cornice.Termina();
}
