// The supplier's open items of a posted purchase document: its instalments, advance, allowance and
// split-payment instalments, the contract references, the credit notes that refer to it and the
// assignment of the supplier's open credit notes and advances. Everything runs inside the
// document's transaction, on the module's client tables.
#include "erp/purchasing/dmis_acq.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "context/config/config_bnam01.h"
#include "context/config/config_bpcf01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <utility>
#include <vector>

namespace
{
// The head table, totals table and key of a document type: the only names that reach SQL.
struct TTriploScadenze {
    // These names are joined into SQL text without quoting or parameters, so they must stay fixed
    // literals; document values reach the statements as numbers converted by QString::number or as
    // query parameters.
    const char *Testa;
    const char *Totali;
    const char *Chiave;
};

// Types 11 and 13 have cases of their own and any other type falls to the CLVFatture tables, so a
// new document type needs its own case before it comes here. The key name serves twice: as the
// field read from the head and as the column filtered in the totals table.
TTriploScadenze TriploScadenze(int TipoDoc)
{
    switch (TipoDoc) {
    case 11: return {"FattureForTeste", "FattureForTot", "KFattForT"};
    case 13: return {"FattureAutTeste", "FattureAutTot", "KFattAutT"};
    default: return {"CLVFattureTeste", "CLVFattureTot", "KFattureTT"};
    }
}

// A null amount counts as 0, so sums and the tests against 0 need no null check. The field itself
// has to exist, because the result of FieldByName is used untested; ScadIntero and ScadData follow
// the same rule.
double ScadNumero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0.0 : f->AsFloat();
}

int ScadIntero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0 : f->AsInteger();
}

// The head fields not every document type's head carries: 0 or empty when the head lacks them.
int ScadInteroTesta(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return !f || f->IsNull() ? 0 : f->AsInteger();
}

QString ScadTestoTesta(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString() : QString();
}

// A null date becomes 0, the value that ScriviScadenza takes as "no due date" and does not write
// to the record.
TDateTime ScadData(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? TDateTime(0) : f->AsDateTime();
}

void ScadImposta(TDataSet *ds, const char *campo, const QVariant &v)
{
    ds->FieldByName(QLatin1String(campo))->SetValue(v);
}

// The grouping code of an open item: the year as "0000" followed by the protocol as "00000".
int KEffettoPartita(int Esercizio, int Protocollo)
{
    // The zero padding keeps the year and the protocol apart: 2024 and 57 give "2024" and "00057",
    // hence 202400057. Without it 2024/57 and 2024/0057 could not be told from a shorter year and
    // a longer protocol by position. CollegaNoteCreditoRiferite and AssegnaNoteCreditoAnticipi
    // must both build the code here, so that items joined to one open item share the same value.
    const QString codice = QStringLiteral("%1%2").arg(Esercizio, 4, 10, QLatin1Char('0')).arg(Protocollo, 5, 10, QLatin1Char('0'));
    return codice.toInt();
}

IDMIBPCF *ScadPCF()
{
    // Both the accounting services and their open-item module may be absent. Turning either case
    // into an exception here lets the callers use the pointer without testing it.
    IServiziContabilita *s = ServiziContabilita();
    IDMIBPCF *pcf = s ? s->PCF() : nullptr;
    if (!pcf)
        throw EXError(QStringLiteral("Gestione partite non disponibile"));
    return pcf;
}

// The totals records of one type of the document through the instalments query: its WHERE line
// becomes the document's key and the record type.
void ApriRateDocumento(TXQuery *q, int TipoDoc, int Chiave, const char *TipoRecord)
{
    // The query is closed before its text changes and is left open for the caller to read and
    // close. Since the WHERE line is rewritten on each call, one query can read "TAA" first and
    // "SCD" afterwards.
    q->Close();
    QStringList sql = q->SQL();
    // For type 11, key 120 and record type "SCD" the condition reads KFattForT = 120 AND
    // TipoRecord = 'SCD'. The key column has no table alias, so it must be unambiguous in the
    // caller's statement too.
    const QString where = QStringLiteral("WHERE ") + QLatin1Char(' ') + QLatin1String(TriploScadenze(TipoDoc).Chiave) +
                          QStringLiteral(" = ") + QString::number(Chiave) + QStringLiteral(" AND TipoRecord = '") +
                          QLatin1String(TipoRecord) + QLatin1Char('\'');
    bool trovata = false;
    // The first line that begins with WHERE is replaced whole, along with whatever else it held,
    // while the other lines stay. The statement must therefore keep its condition on a line of its
    // own, with ORDER BY on another.
    for (QString &riga : sql)
        if (riga.trimmed().startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive)) {
            riga = where;
            trovata = true;
            break;
        }
    // Going on without a replaced line would open the query with the caller's own condition, or
    // with none, and turn another document's records into open items of this one.
    if (!trovata)
        throw EXError(QStringLiteral("Istruzione delle rate del documento senza condizione"));
    q->SetSQL(sql);
    q->Open();
}

// The open item of the document's supplier row.
struct TPartitaFornitore {
    // Year and protocol identify the open item together. A protocol of 0 means that the supplier
    // row has none, which is how CollegaNoteCreditoRiferite finds that there is nothing to link.
    int Esercizio = 0;
    int Protocollo = 0;
};
}  // namespace

bool TDMISAcq::NotaCreditoDocumento() const
{
    // When the module or its list of document types is not there the answer is false, and the
    // document is handled as an invoice: positive amounts, and credit notes looked up for it.
    return DMIBase && DMIBase->XElencoTipiDocContab &&
           DMIBase->XElencoTipiDocContab->GetTipoDocumento(TipoDocumento).FlNotaCredito;
}

// Appends one record to TRSScadenze and returns its key, which RipartisciScadenza needs to spread
// the item. Rigo must already stand on the supplier's accounting row, since the open item, the
// account and the descriptive fields come from there, while bank and payment terms come from the
// document head. The amounts arrive with their sign already applied.
int TDMISAcq::ScriviScadenza(TDataSet *Testa, TDataSet *Rigo, int NumRata, const QString &IdTipoMovimento,
                             TDateTime DataScadenza, double ImportoDiv, double ImportoCvl, int KMovcon,
                             bool ScadVista)
{
    TDataSet *s = FDataSet->DataSet(QStringLiteral("TRSScadenze"));
    if (!s->Active())
        s->Open();
    s->Append();
    ScadImposta(s, "TipoScadenza", FlPartite);
    ScadImposta(s, "Esercizio", ScadIntero(Rigo, "EsercizioPart"));
    ScadImposta(s, "Protocollo", ScadIntero(Rigo, "ProtocolloPart"));
    ScadImposta(s, "NumRata", NumRata);
    const QString contoTp = Rigo->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    const QString conto = Rigo->FieldByName(QStringLiteral("IdConto"))->AsString();
    ScadImposta(s, "IdContoTp", contoTp);
    ScadImposta(s, "IdConto", conto);
    ScadImposta(s, "IdTipoMovimento", IdTipoMovimento);
    // A date of 0 is left out, so the field keeps what Append gave it instead of receiving the
    // calendar's base date.
    if (DataScadenza > 0)
        s->FieldByName(QStringLiteral("DataScadenza"))->SetAsDateTime(DataScadenza);
    // Fields are copied by name where both the row and the item have them. A name that one side
    // lacks is skipped without an error, so a misspelt entry in this list would go unnoticed.
    for (const char *campo : {"IdDivisa", "Cambio", "DataCambio", "NumRegistro", "NumDocumento", "DataDocumento",
                              "Descrizione1", "Descrizione2", "Note", "DataMovimento", "IdStagione"}) {
        TField *da = Rigo->FindField(QLatin1String(campo));
        TField *a = s->FindField(QLatin1String(campo));
        if (da && a)
            a->SetValue(da->Value());
    }
    // The bank account the payments go through: the document's, else the supplier's own.
    QString contoPres = ScadTestoTesta(Testa, "IdContoPresent");
    // The supplier's own account is looked up when the document gives none and the account type is
    // "FO"; if no supplier matches, the field is written empty.
    if (contoPres.isEmpty() && contoTp == QLatin1String("FO") && DMIBase)
        if (TXlkTable *fornitori = DMIBase->Lookup(QStringLiteral("lkFornitori"));
            fornitori && fornitori->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{contoTp, conto}, {}))
            if (TField *f = fornitori->FindField(QStringLiteral("IdContoPresent")))
                contoPres = f->AsString();
    ScadImposta(s, "IdContoPres", contoPres);
    ScadImposta(s, "IdBanca", ScadInteroTesta(Testa, "IdBanca"));
    ScadImposta(s, "IdAgenzia", ScadInteroTesta(Testa, "IdAgenzia"));
    ScadImposta(s, "IdPagamento", ScadTestoTesta(Testa, "IdPagamento"));
    ScadImposta(s, "KMovCon", KMovcon);
    ScadImposta(s, "IdAgente1", QString());
    ScadImposta(s, "IdAgente2", QString());
    // The reference is copied for types 11 and 13, each under its own setting: FlGesNAMSACQ for 11
    // and FlGesNAMSAFT for 13. Other types leave the field as Append set it.
    if (ConfigDitta && ((_Parametri.TipoDoc == 11 && ConfigDitta->BNAM01().FlGesNAMSACQ()) ||
                        (_Parametri.TipoDoc == 13 && ConfigDitta->BNAM01().FlGesNAMSAFT())))
        ScadImposta(s, "NAMIdRiferimento", ScadInteroTesta(Testa, "NAMIdRiferimento"));
    // With several banks per account enabled, the row marked as preferred replaces the bank and
    // branch taken from the head above. This must come after those assignments, or the head's
    // values would win; without a preferred row they stand.
    if (ApplConfig.FlBancheMultiple)
        if (TDataSet *banche = ScadPCF()->DataSetPubblico(QStringLiteral("lkvBancheCF"));
            banche && banche->Locate(QStringLiteral("IdContoTp;IdConto;FlPreferenziale"),
                                     QVariantList{contoTp, conto, 1}, {})) {
            ScadImposta(s, "ProgRifBanca", ScadIntero(banche, "Progressivo"));
            ScadImposta(s, "IdBanca", ScadIntero(banche, "IdBanca"));
            ScadImposta(s, "IdAgenzia", ScadIntero(banche, "IdAgenzia"));
        }
    if (ScadVista)
        ScadImposta(s, "FlScadVista", 1);
    // The open-item module fills in the amounts while the record is still being edited, so this
    // has to come before Post.
    ScadPCF()->SetImportiScadenze(s, nullptr, ImportoCvl, ImportoDiv);
    s->Post();
    // The key is read back after Post, once the record is stored; GeneraScadenze keeps it to know
    // which item to spread.
    return ScadIntero(s, "KScadenze");
}

// Hands one item to the open-item module, which spreads it over the instalments by the rule in
// FlAssNCFor. Callers test that setting for 0 first and skip the call. A false result makes them
// show a message and carry on, so the item stays recorded even when it could not be spread.
bool TDMISAcq::RipartisciScadenza(int KScadenze, bool ConProvvigioni)
{
    const int tipoAss = ConfigDitta ? ConfigDitta->BPCF01().FlAssNCFor() : 0;
    TDataSet *scad = FDataSet->DataSet(QStringLiteral("TRSScadenze"));
    TDataSet *scadNew = FDataSet->DataSet(QStringLiteral("TRSScadenzeNew"));
    for (TDataSet *ds : {scad, scadNew})
        if (!ds->Active())
            ds->Open();
    // Only customers' items carry commissions: a supplier's re-split never reads those tables.
    TDataSet *provv[4] = {nullptr, nullptr, nullptr, nullptr};
    // The four commission tables are opened and passed when the caller asks for them and FlPartite
    // is 1; otherwise the module receives null pointers in their place.
    if (ConProvvigioni && FlPartite == 1) {
        const char *nomi[4] = {"TRSProvvT", "TRSProvvR", "TRSProvvTNew", "TRSProvvRNew"};
        for (int i = 0; i < 4; ++i) {
            provv[i] = FDataSet->DataSet(QLatin1String(nomi[i]));
            if (!provv[i]->Active())
                provv[i]->Open();
        }
    }
    return ScadPCF()->RipartizioneDoc(KScadenze, FlPartite, tipoAss, scad, scadNew, provv[0], provv[1], provv[2],
                                      provv[3], {}, 0, 0, 0);
}

// Works from the document's totals records, one record type per step: TAA for advance and
// allowance, SCD for instalments, SCS for split payment. Righe must stand on the supplier row when
// it is called. It returns true or throws, so a failure in the instalment states reaches the
// caller as an exception.
bool TDMISAcq::GeneraScadenze(TDataSet *Testa, TDataSet *Righe, int KMovconSplit, double SplitBase, double SplitDiv)
{
    const bool notaCredito = NotaCreditoDocumento();
    // Credit notes are stored with the opposite sign: an instalment of 100 becomes -100, and
    // advance, allowance and split-payment amounts turn with it.
    const int segno = notaCredito ? -1 : 1;
    const int chiave = ScadIntero(Testa, TriploScadenze(_Parametri.TipoDoc).Chiave);
    // True for a credit note whose head names the invoice it refers to. Such a note gets a single
    // instalment, which step 4 then spreads.
    const bool riferita = notaCredito && ScadInteroTesta(Testa, "KFatturaRif") != 0;
    const TDateTime dataDocumento = ScadData(Testa, "DataDocumento");
    const int kMovconFornitore = ScadIntero(Righe, "KMovCon");
    const TPartitaFornitore partita{ScadIntero(Righe, "EsercizioPart"), ScadIntero(Righe, "ProtocolloPart")};
    // The caller's instalment queries, else the module's over the totals table of the document type.
    const auto queryRate = [this](TXQuery *delChiamante, const char *nome) {
        if (delChiamante)
            return delChiamante;
        TXQuery *q = FDataSet->Query(QLatin1String(nome));
        q->Close();
        // The WHERE line is a placeholder: ApriRateDocumento swaps it for the document's real
        // condition before the query is opened. It must stay an element of its own in this list
        // for that to work.
        q->SetSQL(QStringList{QStringLiteral("SELECT T.*"),
                              QStringLiteral("FROM ") + QLatin1String(TriploScadenze(_Parametri.TipoDoc).Totali) +
                                  QStringLiteral(" T"),
                              QStringLiteral("WHERE T.%1 = -1 AND T.NumRata = -1")
                                  .arg(QLatin1String(TriploScadenze(_Parametri.TipoDoc).Chiave)),
                              QStringLiteral("ORDER BY T.NumRata, T.Progressivo")});
        return q;
    };
    TXQuery *qRate = queryRate(_Parametri.qRate, "qRate");
    TXQuery *qRateS = queryRate(_Parametri.qRateS, "qRateS");

    // 1. Advance and allowance of the document.
    double acconto = 0, accontoCvl = 0, abbuono = 0, abbuonoCvl = 0;
    ApriRateDocumento(qRate, _Parametri.TipoDoc, chiave, "TAA");
    // The record with Progressivo 1 holds both figures, the advance in Importo1 and the allowance
    // in Importo2, and the loop ends there. If both are 0, or no such record exists, the four
    // variables stay 0 and steps 3 and 5 are skipped.
    for (qRate->First(); !qRate->Eof(); qRate->Next())
        if (ScadIntero(qRate, "Progressivo") == 1) {
            if (ScadNumero(qRate, "Importo1") != 0 || ScadNumero(qRate, "Importo2") != 0) {
                acconto = segno * ScadNumero(qRate, "Importo1");
                accontoCvl = segno * ScadNumero(qRate, "Controvalore1");
                abbuono = segno * ScadNumero(qRate, "Importo2");
                abbuonoCvl = segno * ScadNumero(qRate, "Controvalore2");
            }
            break;
        }

    // 2. The instalments; a credit note that refers to an invoice keeps its first one only.
    std::vector<int> rate;
    int ultima = 0;
    ApriRateDocumento(qRate, _Parametri.TipoDoc, chiave, "SCD");
    for (qRate->First(); !qRate->Eof(); qRate->Next()) {
        const int numRata = ScadIntero(qRate, "NumRata");
        // The number is noted before the test that may skip the instalment. For a credit note with
        // a reference and three instalments, item 1 is written, yet the states of 1, 2 and 3 are
        // refreshed in step 7.
        rate.push_back(numRata);
        if (riferita && numRata != 1)
            continue;
        // A credit note's items take the type "NC"; an invoice's take the code stored in the
        // instalment record.
        const QString tipo = notaCredito ? QStringLiteral("NC") : qRate->FieldByName(QStringLiteral("Codice"))->AsString();
        ultima = ScriviScadenza(Testa, Righe, numRata, tipo, ScadData(qRate, "Data"), segno * ScadNumero(qRate, "Importo1"),
                                segno * ScadNumero(qRate, "Controvalore1"), kMovconFornitore, false);
    }
    qRate->Close();

    // 3. The advance, dated on the document.
    if (acconto != 0)
        ultima = ScriviScadenza(Testa, Righe, 1, QStringLiteral("AN"), dataDocumento, acconto, accontoCvl,
                                ScadInteroTesta(Testa, "KMovconAcconto"), false);

    // 4. The credit note or the advance spread over the item's instalments.
    const int tipoAss = ConfigDitta ? ConfigDitta->BPCF01().FlAssNCFor() : 0;
    // An ordinary invoice without an advance also leaves a key in ultima, hence the test on
    // riferita or acconto. A failed spread is reported and the posting goes on.
    if (tipoAss != 0 && (riferita || acconto != 0) && ultima != 0 && !RipartisciScadenza(ultima, false))
        MostraMessaggio(riferita ? QStringLiteral("Errore in ripartizione nota di credito")
                                 : QStringLiteral("Errore in ripartizione anticipo"),
                        mtInformation, mbOK);

    // 5. The allowance.
    if (abbuono != 0)
        ScriviScadenza(Testa, Righe, 1, QStringLiteral("SC"), dataDocumento, abbuono, abbuonoCvl,
                       ScadInteroTesta(Testa, "KMovconAbbuono"), false);

    // 6. The split-payment instalments, at sight on the split row.
    if (SplitDiv != 0 || SplitBase != 0) {
        ApriRateDocumento(qRateS, _Parametri.TipoDoc, chiave, "SCS");
        for (qRateS->First(); !qRateS->Eof(); qRateS->Next())
            ScriviScadenza(Testa, Righe, ScadIntero(qRateS, "NumRata"), QStringLiteral("AC"), dataDocumento,
                           segno * ScadNumero(qRateS, "Importo1"), segno * ScadNumero(qRateS, "Controvalore1"),
                           KMovconSplit, true);
        qRateS->Close();
    }

    // 7. The state of every instalment.
    IDMIBPCF *pcf = ScadPCF();
    // This comes last because the state of an instalment depends on the items recorded for it, and
    // the steps above have written them by now. A failure stops the posting, unlike a failed
    // spread.
    for (int numRata : rate)
        if (!pcf->AggiornaStatoRata(FlPartite, partita.Esercizio, partita.Protocollo, numRata, -1, -1, -1))
            throw EXError(QStringLiteral("Errore in aggiornamento stato rata <%1/%2/%3>")
                              .arg(partita.Esercizio)
                              .arg(partita.Protocollo)
                              .arg(numRata));
    return true;
}

bool TDMISAcq::CollegaNoteCreditoRiferite()
{
    // The error text is emptied first, so after a false result FErrorePartite describes this call.
    // GeneraPartiteDocumento puts it into its exception.
    FErrorePartite.clear();
    try {
        // Nothing is stored in a simulation, and an invoice without an open item has none to link to.
        if (!FlDef || !FlGenPartite || FlPartite == 0)
            return true;
        const TTriploScadenze triplo = TriploScadenze(_Parametri.TipoDoc);
        const int chiave = ScadIntero(_Parametri.TTeste, triplo.Chiave);
        if (!TRigheCont->Locate(QStringLiteral("KMovCon"), KMovconBase, {}))
            throw EXError(QStringLiteral("Errore in lettura movimento contabile fornitore"));
        const TPartitaFornitore partita{ScadIntero(TRigheCont, "EsercizioPart"),
                                        ScadIntero(TRigheCont, "ProtocolloPart")};
        if (partita.Protocollo == 0)
            return true;

        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qCheckNCRif"));
        q->Close();
        // Finds open items of type 2 whose document names this invoice in KFatturaRif. Just the
        // head table of the invoice's own type is searched. Items with FlLibero01 set are left
        // out; AssegnaNoteCreditoAnticipi sets it on those it has assigned.
        q->SetCommandText(QStringLiteral("SELECT SC.KScadenze FROM ") + QLatin1String(triplo.Testa) +
                          QStringLiteral(" TF INNER JOIN Scadenze SC ON SC.KMovCon = TF.KMovConDoc INNER JOIN "
                                         "TipiMovScadenze TS ON TS.IdTipoMovimento = SC.IdTipoMovimento WHERE "
                                         "TF.KFatturaRif = ") +
                          QString::number(chiave) +
                          QStringLiteral(" AND TF.KMovConDoc <> 0 AND SC.FlLibero01 = 0 AND TS.FlScadenza = 2"));
        std::vector<int> note;
        q->Open();
        // The keys are collected and the query closed before the loop below changes the same
        // items, so no cursor is open on rows being edited.
        for (; !q->Eof(); q->Next())
            note.push_back(ScadIntero(q, "KScadenze"));
        q->Close();

        const bool ripartisci = ConfigDitta && ConfigDitta->BPCF01().FlAssNCFor() != 0;
        TDataSet *s = FDataSet->DataSet(QStringLiteral("TRSScadenze"));
        if (!s->Active())
            s->Open();
        for (int k : note) {
            // Located afresh on each round, as RipartisciScadenza passes this same table to the
            // open-item module, which may leave it on another record.
            if (!s->Locate(QStringLiteral("KScadenze"), k, {}))
                throw EXError(QStringLiteral("Scadenza <%1> della nota di credito non trovata").arg(k));
            s->Edit();
            ScadImposta(s, "Esercizio", partita.Esercizio);
            ScadImposta(s, "Protocollo", partita.Protocollo);
            ScadImposta(s, "KEffetto", KEffettoPartita(partita.Esercizio, partita.Protocollo));
            s->Post();
            if (ripartisci && !RipartisciScadenza(k, true))
                MostraMessaggio(QStringLiteral("Errore in ripartizione nota di credito assegnata"), mtInformation,
                                mbOK);
        }
        return true;
    } catch (const std::exception &e) {
        FErrorePartite = TestoEccezione(e);
        return false;
    }
}

// Offers the supplier's unassigned credit notes and advances to the user and moves the accepted
// ones to this invoice's open item. True also covers "nothing found" and "the user said no"; false
// means an error, already shown and left in FErrorePartite.
bool TDMISAcq::AssegnaNoteCreditoAnticipi(TDataSet *Testa, TDataSet *Righe)
{
    FErrorePartite.clear();
    try {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiNCAN"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("IdContoTP")).SetAsString(ScadTestoTesta(Testa, "IdFornitoreTp"));
        q->Params.ParamByName(QStringLiteral("IdConto")).SetAsString(ScadTestoTesta(Testa, "IdFornitore"));
        q->Params.ParamByName(QStringLiteral("IdDivisa")).SetAsString(ScadTestoTesta(Testa, "IdDivisa"));
        q->Params.ParamByName(QStringLiteral("FlTipoAss"))
            .SetAsInteger(ConfigDitta ? ConfigDitta->BPCF01().FlAssegnaNCANContabFattura() : 0);
        std::vector<std::pair<int, int>> trovate; // key, FlScadenza
        q->Open();
        for (; !q->Eof(); q->Next())
            trovate.emplace_back(ScadIntero(q, "KScadenze"), ScadIntero(q, "FlScadenza"));
        q->Close();
        // The document's own advance is no open item of someone else's to offer it.
        const QString entrata = QStringLiteral("SELECT M.KMovConT FROM Scadenze S INNER JOIN MovContabili M ON "
                                               "M.KMovCon = S.KMovCon WHERE S.KScadenze = ");
        // The head of the invoice's own accounting entry. Candidates whose row hangs from the same
        // head are dropped, and if no head is found the filter is skipped.
        const int testaEntrata =
            Database()
                ->ValoreSQL(QStringLiteral("SELECT KMovConT FROM MovContabili WHERE KMovCon = ") +
                            QString::number(KMovconBase))
                .toInt();
        if (testaEntrata != 0)
            std::erase_if(trovate, [&](const std::pair<int, int> &v) {
                return Database()->ValoreSQL(entrata + QString::number(v.first)).toInt() == testaEntrata;
            });
        if (trovate.empty())
            return true;
        if (MostraMessaggio(QStringLiteral("Sono stati trovati note di credito e/o anticipi non assegnati per il "
                                           "fornitore: ") +
                                ScadTestoTesta(Testa, "IdFornitore") + QStringLiteral(". Vuoi assegnarli al documento n. ") +
                                QString::number(ScadInteroTesta(Testa, "Numero")) + QStringLiteral(" del ") +
                                FormatDateTime(QStringLiteral("dd/mm/yyyy"), ScadData(Testa, "DataDocumento")) +
                                QStringLiteral(" ? "),
                            mtConfirmation, mbYes | mbNo) != mrYes)
            return true;

        // The invoice's own open item, which the credit notes and advances join.
        if (!Righe->Locate(QStringLiteral("KMovCon"), KMovconBase, {}))
            throw EXError(QStringLiteral("Errore in lettura movimento contabile fornitore"));
        // Copied out now because the loop moves Righe to the row of each credit note or advance;
        // read later, these fields would belong to another row.
        const TPartitaFornitore partita{ScadIntero(Righe, "EsercizioPart"), ScadIntero(Righe, "ProtocolloPart")};
        const int kEffetto = KEffettoPartita(partita.Esercizio, partita.Protocollo);
        const QString testa = QLatin1String(TriploScadenze(_Parametri.TipoDoc).Testa);
        const bool ripartisci = ConfigDitta && ConfigDitta->BPCF01().FlAssNCFor() != 0;
        TDataSet *s = FDataSet->DataSet(QStringLiteral("TRSScadenze"));
        if (!s->Active())
            s->Open();
        for (const auto &[k, flScadenza] : trovate) {
            // 1.
            if (!s->Locate(QStringLiteral("KScadenze"), k, {}))
                throw EXError(QStringLiteral("Errore in lettura rigo scadenze anticipo"));
            const int kMovcon = ScadIntero(s, "KMovCon");
            // 2. A credit note of a document that refers to an invoice belongs to that invoice.
            if (flScadenza == 2 &&
                Database()
                        ->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ") + testa + QStringLiteral(" WHERE KMovConDoc = ") +
                                    QString::number(kMovcon) + QStringLiteral(" AND KFatturaRif > 0"))
                        .toInt() > 0)
                continue;
            // 3.
            if (!Righe->Locate(QStringLiteral("KMovCon"), kMovcon, {}))
                throw EXError(QStringLiteral("Rigo contabile anticipo scadenza non trovato"));
            // The accounting row and the item in TRSScadenze must carry the same year, protocol
            // and KEffetto, so both are changed for each key. Changing one of them alone would
            // leave the ledger and the open items pointing at different places.
            Righe->Edit();
            ScadImposta(Righe, "EsercizioPart", partita.Esercizio);
            ScadImposta(Righe, "ProtocolloPart", partita.Protocollo);
            ScadImposta(Righe, "KEffetto", kEffetto);
            Righe->Post();
            // 4.
            if (!s->Locate(QStringLiteral("KScadenze"), k, {}))
                throw EXError(QStringLiteral("Errore in lettura rigo scadenze anticipo"));
            s->Edit();
            ScadImposta(s, "Esercizio", partita.Esercizio);
            ScadImposta(s, "Protocollo", partita.Protocollo);
            // The item is put on the first instalment; where FlAssNCFor asks for it, the call
            // below spreads it from there.
            ScadImposta(s, "NumRata", 1);
            ScadImposta(s, "KEffetto", kEffetto);
            ScadImposta(s, "FlLibero01", 1);
            s->Post();
            if (ripartisci && !RipartisciScadenza(k, true))
                MostraMessaggio(QStringLiteral("Errore in ripartizione anticipo"), mtInformation, mbOK);
        }
        return true;
    } catch (const std::exception &e) {
        FErrorePartite = TestoEccezione(e);
        MostraMessaggio(QStringLiteral("Errore in assegnazione anticipo. Errore: ") + FErrorePartite, mtInformation,
                        mbOK);
        return false;
    }
}

// Called once the accounting rows exist, as it looks for the supplier's row by KMovconBase. It
// stops the posting by exception: EAbort where the reason has been added to the results, EXError
// where the exception itself carries the text.
void TDMISAcq::GeneraPartiteDocumento(TDataSet *Testa, int KMovconSplit, double SplitBase, double SplitDiv)
{
    // A simulation stores nothing of the open items.
    if (!FlDef)
        return;
    // 1. The open items from the supplier row.
    if (FlGenPartite && FlPartite != 0) {
        if (!TRigheCont->Locate(QStringLiteral("KMovCon"), KMovconBase, {})) {
            AggiungiRisultato(PrefissoDocumento() + QStringLiteral(" : Errore in lettura movimento contabile fornitore"));
            throw EAbort();
        }
        if (!GeneraScadenze(Testa, TRigheCont, KMovconSplit, SplitBase, SplitDiv))
            throw EXError(QStringLiteral("Errore in generazione scadenze"));
    }

    // 2. The contract references of the supplier's document.
    if (ModuloAttivo(QStringLiteral("BNAP"))) {
        // The row is located again because step 1 is skipped for documents without open items, and
        // nothing else here would have placed the cursor.
        if (!TRigheCont->Locate(QStringLiteral("KMovCon"), KMovconBase, {}))
            throw EXError(QStringLiteral("Errore in lettura movimento contabile fornitore"));
        int anno = 0, mese = 0, giorno = 0;
        DecodeDate(ScadData(Testa, "DataDocumento"), anno, mese, giorno);
        TDataSet *napT = FDataSet->DataSet(QStringLiteral("TRSNAPMovimentiT"));
        TDataSet *napD = FDataSet->DataSet(QStringLiteral("TRSNAPMovimentiD"));
        for (TDataSet *ds : {napT, napD})
            if (!ds->Active())
                ds->Open();
        if (!ScadPCF()->NAP_CreaRiferimentiFor(0, IdFornitoreTp, IdFornitore, _Parametri.TipoDoc,
                                               ScadIntero(Testa, TriploScadenze(_Parametri.TipoDoc).Chiave), anno, mese,
                                               ScadIntero(TRigheCont, "KMovConT"), napT, napD))
            throw EXError(QStringLiteral("Errore in creazione riferimento"));
    }

    // 3. The credit notes referring to the invoice, then the supplier's open credit notes and advances.
    if (NotaCreditoDocumento())
        return;
    if (!CollegaNoteCreditoRiferite())
        throw EXError(QStringLiteral("Errore in collegamento note di credito: ") + FErrorePartite);
    // The same setting that enables this step is passed to its query as FlTipoAss, so a non-zero
    // value also tells the query which assignment is wanted.
    if (ConfigDitta && ConfigDitta->BPCF01().FlAssegnaNCANContabFattura() != 0 &&
        !AssegnaNoteCreditoAnticipi(Testa, TRigheCont)) {
        AggiungiRisultato(PrefissoDocumento() + QStringLiteral(" : Errore in assegnazione anticipo. Errore: ") +
                          FErrorePartite);
        throw EAbort();
    }
}
