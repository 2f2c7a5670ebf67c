// Seasons: the season of a document date, a season's validity for a document, a product's season.

#include "erp/apparel/dmis_mbas.h"

#include "context/config/config_ditta.h"
#include "context/config/config_mbas01.h"
#include "context/dmi_base.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

namespace
{
// All warnings of the season checks pass through here, so a caller can run the same check
// silently. FlMsg never changes a result.
void StgAvvisa(bool FlMsg, const QString &testo)
{
    if (FlMsg)
        MostraMessaggio(testo, mtWarning, mbOK);
}

bool StgOrdini(TXAreaDoc AreaDoc) { return AreaDoc == ADOrdiniCli || AreaDoc == ADOrdiniFor; }

// The period of the area: order collection for orders, selling for the rest.
void StgCampiPeriodo(TXAreaDoc AreaDoc, QString &inizio, QString &fine)
{
    // Customer and supplier orders have separate collection dates. The two names serve both as
    // columns in the search by date and as fields in the validity check, so both judge a document
    // by the same period.
    switch (AreaDoc) {
    case ADOrdiniCli:
        inizio = QStringLiteral("DataInizioOrdini");
        fine = QStringLiteral("DataFineOrdini");
        break;
    case ADOrdiniFor:
        inizio = QStringLiteral("DataInizioOrdiniFor");
        fine = QStringLiteral("DataFineOrdiniFor");
        break;
    default:
        inizio = QStringLiteral("DataInizio");
        fine = QStringLiteral("DataFine");
        break;
    }
}

// A season's kind; empty for a season that does not exist.
QString StgTipo(TXlkTable *stagioni, int IdStagione)
{
    // Moves the shared seasons lookup to the given season. The kind is returned as text, so a
    // caller can ask for a second season without losing the first answer.
    if (IdStagione == 0 || !stagioni->Locate(QStringLiteral("IdStagione"), IdStagione, {}))
        return QString();
    return TestoCampo(stagioni, QStringLiteral("IdStagioneTipo"));
}

// A closed period: a season without one of its dates holds no date, as the search by date finds
// none.
bool StgNelPeriodo(TDataSet *stagione, const QString &inizio, const QString &fine, TDateTime data)
{
    // Both ends belong to the period: a date equal to the first or the last one is inside.
    TField *da = stagione->FieldByName(inizio);
    TField *a = stagione->FieldByName(fine);
    if (da->IsNull() || a->IsNull())
        return false;
    return data >= da->AsDateTime() && data <= a->AsDateTime();
}
}  // namespace

// Returns how many seasons cover the date, and fills IdStagione only when there is exactly one. A
// result of 2 or more therefore comes with IdStagione 0, as does an area whose season test is off.
int TDMIMBas::VMCercaStagioneDaData(TXAreaDoc AreaDoc, TDateTime DataCheck, int &IdStagione, bool FlMsg)
{
    IdStagione = 0;
    if (VMTestStagione(AreaDoc) == 0)
        return 0;
    QString inizio, fine;
    StgCampiPeriodo(AreaDoc, inizio, fine);
    const QString data = Database()->FormatDataSQL(DataCheck);
    TXQuery *q = Datasets().Query(QStringLiteral("qSelStagione"));
    q->Close();
    // The declared statement is the template the condition is written into.
    if (q->XSQL().isEmpty())
        q->SetXSQL(q->SQL());
    // The period columns change with the area and a parameter cannot stand for a column name, so
    // the condition is written as text. It is rebuilt from the saved template at each call, so
    // conditions do not pile up.
    q->ImpostaSQL(data + QStringLiteral(" >= ") + inizio + QStringLiteral(" AND ") + data + QStringLiteral(" <= ") +
                      fine,
                  QString());
    q->Open();
    int trovate = 0;
    int prima = 0;
    // The rows are walked to the end because the count is the result. The first code is kept aside
    // and used only if no second row follows.
    for (; !q->Eof(); q->Next()) {
        if (trovate == 0)
            prima = q->Fields().at(0)->AsInteger();
        ++trovate;
    }
    q->Close();
    QString messaggio;
    if (trovate >= 2)
        messaggio = QStringLiteral("Errore in definizione stagioni: trovate più di una stagione valida");
    else if (trovate == 1)
        IdStagione = prima;
    else if (StgOrdini(AreaDoc))
        messaggio = QStringLiteral("Attenzione. Nessuna stagione trovata relativa alla data dell'ordine");
    if (!messaggio.isEmpty())
        StgAvvisa(FlMsg, messaggio);
    return trovate;
}

// With test mode 0, or with no season given, everything passes. Mode 2 softens only the final
// period test into a warning: an unknown season, an obsolete one or a refused reorder returns
// false in that mode as well.
bool TDMIMBas::VMValidaStagione(TXAreaDoc AreaDoc, TDateTime DataCheck, int IdStagione, bool FlMsg, bool FlRiordino)
{
    const int modo = VMTestStagione(AreaDoc);
    if (modo == 0 || IdStagione == 0)
        return true;
    TXlkTable *stagioni = Datasets().Lookup(QStringLiteral("lkVMStagioni"));
    if (!stagioni->Locate(QStringLiteral("IdStagione"), IdStagione, {})) {
        StgAvvisa(FlMsg, QStringLiteral("Stagione non trovata"));
        return false;
    }
    if (InteroCampo(stagioni, QStringLiteral("FlUtilizzo")) != 0) {
        StgAvvisa(FlMsg, QStringLiteral("Stagione obsoleta"));
        return false;
    }
    // Reorders count only for customer orders; for other areas the flag is ignored. This branch
    // returns before the ordinary period test, which a reorder could not pass because it has to
    // fall after the collection period.
    if (AreaDoc == ADOrdiniCli && FlRiordino) {
        if (InteroCampo(stagioni, QStringLiteral("FlRiordino")) == 0) {
            StgAvvisa(FlMsg, QStringLiteral("Non possono essese inseriti riordini per la stagione indicata"));
            return false;
        }
        // A reorder comes after the collection of orders, never on its last day.
        const bool dopo = DataCheck > DataCampo(stagioni, QStringLiteral("DataFineOrdini"));
        if (!dopo)
            StgAvvisa(FlMsg, QStringLiteral("Riordino non valido, il documento rientra nel periodo di raccolta ordini"));
        return dopo;
    }
    QString inizio, fine;
    StgCampiPeriodo(AreaDoc, inizio, fine);
    if (StgNelPeriodo(stagioni, inizio, fine, DataCheck))
        return true;
    // The document lies outside the period. The warning is the same in each mode, but only mode 2
    // lets it through.
    StgAvvisa(FlMsg, StgOrdini(AreaDoc) ? QStringLiteral("Il documento non rientra nel periodo di raccolta ordini")
                                        : QStringLiteral("Il documento non rientra nel periodo della stagione"));
    return modo == 2;
}

// Compares the document's season with the one on the product. Mode 1 refuses a mismatch, mode 2
// warns and still returns true.
bool TDMIMBas::VMCheckProdottoStagione(TXAreaDoc AreaDoc, const QString &IdProdotto, int IdStagione, bool FlMsg)
{
    const int modo = VMTestStagione(AreaDoc);
    if (modo == 0)
        return true;
    // The configuration can switch the check off only for mode 2; in mode 1 it runs regardless.
    // Without a company configuration it counts as on.
    const bool checkArticoli = ConfigDitta ? ConfigDitta->MBAS01().FlCheckStArt() : true;
    if (modo == 2 && !checkArticoli)
        return true;
    TXlkTable *stagioni = Datasets().Lookup(QStringLiteral("lkVMStagioni"));
    // Taken now because the product's season is searched later in the same lookup, which moves its
    // current row.
    const QString tipoStagione = StgTipo(stagioni, IdStagione);
    TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
    if (!articoli || IdProdotto.isEmpty() || !articoli->Locate(QStringLiteral("IdProdotto"), IdProdotto, {})) {
        StgAvvisa(FlMsg, QStringLiteral("Stagione <") + QString::number(IdStagione) + QStringLiteral(">: prodotto <") +
                             IdProdotto + QStringLiteral("> non trovato"));
        return modo != 1;
    }
    const int stagioneProdotto = InteroCampo(articoli, QStringLiteral("IdStagione"));
    const int stagionale = InteroCampo(articoli, QStringLiteral("FlStagionale"));
    const QString tipoProdotto = StgTipo(stagioni, stagioneProdotto);
    // A product without a season, or with FlStagionale 2, fits any season. 0 asks for the very
    // same season, 1 for one of the same kind, and other values are refused. With flag 1, a
    // product of season 5 and a document of season 7 agree if both seasons have kind X.
    bool valido;
    if (stagioneProdotto == 0 || stagionale == 2)
        valido = true;
    else if (stagionale == 0)
        valido = IdStagione == stagioneProdotto;
    else
        // Two seasons whose kind cannot be read are not of one kind.
        valido = stagionale == 1 && !tipoStagione.isEmpty() &&
                 tipoStagione.compare(tipoProdotto, Qt::CaseInsensitive) == 0;
    if (!valido)
        StgAvvisa(FlMsg, QStringLiteral("Stagione <") + QString::number(IdStagione) +
                             QStringLiteral("> non valida per prodotto <") + IdProdotto + QLatin1Char('>'));
    return valido || modo == 2;
}
