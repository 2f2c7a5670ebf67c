// The serial rows of a document: their deletion for a row, the renumbering of their references and
// the row state in the document modules' work tables.
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/serials/dmib_mat_interno.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/xdataset.h"

using namespace MatComune;

// Walks the whole dataset and deletes each row matching document kind, header key and row key. A
// KDettaglio of 0 stands for every detail: with KRigo 7, details 0, 1 and 2 all go, while
// KDettaglio 2 removes only 7/2. A missing or closed dataset counts as success, since there is
// nothing to delete.
bool TDMIBMat::EliminaMatricoleDoc(TDataSet *dsMatricoleDoc, int FlTipoDoc, int KTesta, int KRigo, int KDettaglio)
{
    if (!dsMatricoleDoc || !dsMatricoleDoc->Active())
        return true;
    // Tag 1 tells the dataset's own handlers that the module is walking it.
    dsMatricoleDoc->setProperty("Tag", 1);
    bool esito = true;
    try {
        const auto corrisponde = [&] {
            return InteroMat(dsMatricoleDoc, QStringLiteral("FlTipoDocumento")) == FlTipoDoc &&
                   InteroMat(dsMatricoleDoc, QStringLiteral("KTestaDoc")) == KTesta &&
                   InteroMat(dsMatricoleDoc, QStringLiteral("KRigoDoc")) == KRigo &&
                   (KDettaglio == 0 || InteroMat(dsMatricoleDoc, QStringLiteral("KDettDoc")) == KDettaglio);
        };
        dsMatricoleDoc->First();
        while (!dsMatricoleDoc->Eof()) {
            if (corrisponde()) {
                dsMatricoleDoc->Delete();
                // The walk starts again from the top after a deletion, so no row is skipped
                // whatever record the delete leaves current.
                dsMatricoleDoc->First();
            } else {
                dsMatricoleDoc->Next();
            }
        }
    } catch (const std::exception &e) {
        // The error ends here: the user sees it and the caller gets only false. Rows deleted
        // before it are not put back.
        MostraAvviso(QStringLiteral("Attenzione si è verificato un errore in fase di cancellazione matricole:\n") +
                     TestoEccezione(e));
        esito = false;
    }
    dsMatricoleDoc->setProperty("Tag", 0);
    return esito;
}

// Replaces OldK with NewK in the key column TipoOp selects. The order of several calls matters:
// renumbering 3 to 4 and then 4 to 5 leaves both groups on 5, so the higher key has to move first.
bool TDMIBMat::AggiornaRiferimentiMatricole(int TipoOp, TDataSet *dsMatricole, int OldK, int NewK, QString &Errore)
{
    Errore.clear();
    const char *campo = TipoOp == 0 ? "KRigoDoc" : TipoOp == 1 ? "KDettDoc" : TipoOp == 2 ? "KTestaDoc" : nullptr;
    // Another kind would walk the rows without ever leaving them: refused, nothing changed.
    if (!campo) {
        Errore = QStringLiteral("Tipo operazione non valido: %1").arg(TipoOp);
        return false;
    }
    if (!dsMatricole)
        return true;
    // The caller's filter is replaced, not combined with the new one, so rows it was hiding are
    // renumbered too. Text and switch are kept here to be put back at the end.
    const QString filtro = dsMatricole->Filter();
    const bool filtrato = dsMatricole->Filtered();
    dsMatricole->DisableControls();
    bool esito = true;
    try {
        dsMatricole->SetFilter(QLatin1String(campo) + QStringLiteral(" = ") + QString::number(OldK));
        dsMatricole->SetFiltered(true);
        const auto aggiorna = [&] {
            dsMatricole->Edit();
            TField *f = dsMatricole->FieldByName(QLatin1String(campo));
            f->SetReadOnly(false);
            f->SetAsInteger(NewK);
            dsMatricole->Post();
        };
        // With equal keys a posted row still satisfies the filter, and going back to First would
        // find it again for ever.
        if (OldK == NewK) {
            // The rows stay in view: each is written once.
            for (dsMatricole->First(); !dsMatricole->Eof(); dsMatricole->Next())
                aggiorna();
        } else {
            // A posted row leaves the view; the walk ends when none is left.
            for (dsMatricole->First(); !dsMatricole->Eof(); dsMatricole->First())
                aggiorna();
        }
    } catch (const std::exception &e) {
        // A row left half edited is given up before the filter is changed back below.
        if (dsMatricole->State() == dsEdit || dsMatricole->State() == dsInsert)
            dsMatricole->Cancel();
        Errore = TestoEccezione(e);
        esito = false;
    }
    // Disabling nests, and this loop undoes every level, including any the caller had taken before
    // the call.
    while (dsMatricole->ControlsDisabled())
        dsMatricole->EnableControls();
    dsMatricole->SetFilter(filtro);
    dsMatricole->SetFiltered(filtrato);
    return esito;
}

// Moves a document row from Stato 0 to 1 directly in its work table. A closed dataset, a row in
// another state, a row without a counter or an unlisted document kind ends quietly; a missing work
// database throws.
void TDMIBMat::AggiornaStatoRigoDoc(int FlTipoDoc, TDataSet *dsRigoDoc)
{
    if (!dsRigoDoc || !dsRigoDoc->Active())
        return;
    TField *contatore = dsRigoDoc->FieldByName(QStringLiteral("Contatore"));
    if (InteroMat(dsRigoDoc, QStringLiteral("Stato")) != 0 || contatore->IsNull() || contatore->AsString().isEmpty())
        return;
    QString tabella;
    switch (FlTipoDoc) {
    case 0: tabella = QStringLiteral("T_RIGHEBOLLECLI"); break;
    case 1: tabella = QStringLiteral("T_RIGHEFATTCLI"); break;
    case 10: tabella = QStringLiteral("T_RIGHEBOLLEFOR"); break;
    case 11: tabella = QStringLiteral("T_RIGHEFATTFOR"); break;
    case 13: tabella = QStringLiteral("T_RIGHEFATTAUT"); break;
    case 20: tabella = QStringLiteral("T_CLVBOLLERIGHE"); break;
    case 201: tabella = QStringLiteral("T_MOVLOCAZIONIR"); break;
    default: return;
    }
    if (dsRigoDoc->State() == dsEdit || dsRigoDoc->State() == dsInsert)
        dsRigoDoc->Cancel();
    TXDatabase *locale = DatabaseLocale();
    if (!locale)
        throw EXError(QStringLiteral("Database di lavoro non disponibile!"));
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLAggiornaStatoRigoDoc"));
    q->Close();
    q->SetSQLConnection(locale);
    // The statement carries its values as literals, so its text is not to be searched for
    // parameters.
    q->ParamCheck = false;
    // The counter is a number read from the row: written as one.
    q->SetCommandText(QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET Stato = 1 WHERE Stato = 0 AND Contatore = ") +
                      QString::number(contatore->AsInteger()));
    q->ExecSQL();
    // The update went past the dataset, which shows the new Stato only once it is read again.
    dsRigoDoc->Refresh();
}
