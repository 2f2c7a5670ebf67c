// The vehicle inventories a device counted, and the clean-up of a device document's staging rows.
#include "erp/salesforce/dmis_fvb.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QDate>
#include <QSet>

#include <cmath>

namespace
{
TField *CampoInv(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome));
}
// The document date and the working date of the current user both pass through here, so the
// header's texts show days in one form.
QString GiornoInv(TDateTime d)
{
    // Upper-case MM is the month in Qt's format; lower-case mm would print minutes.
    return QDateDaData(d).toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

// Turns the counts staged for one device document into the inventory of its day: a header in
// giacT, one row per product, variant and lot in giac, then the removal of the staging rows.
// Everything is written in one transaction. Failures inside the try are shown as a message and
// answered with false, so a caller learns the outcome only from the return value.
bool TDMISFvb::GeneraInventario(const QString &IdDispositivo, const QString &IdAgente, TDataSet *Testa,
                                const QString &Descrizione)
{
    // Stays 0 when the agent or its vehicle is not found; the count goes on and its rows carry 0
    // as warehouse.
    int magazzino = 0;
    TXlkTable *agenti = Datasets().Lookup(QStringLiteral("lkFVAgenti"));
    if (agenti->Locate(QStringLiteral("IdAgente"), IdAgente, {})) {
        TXlkTable *mezzi = Datasets().Lookup(QStringLiteral("lkFVAutomezzi"));
        if (mezzi->Locate(QStringLiteral("IdAutomezzo"), CampoInv(agenti, "IdAutomezzo")->AsString(), {}))
            magazzino = CampoInv(mezzi, "IdMagazzino")->AsInteger();
    }
    // The same key selects the counted rows here and names the staging document deleted at the
    // end.
    const int kTesta = CampoInv(Testa, "KTesta")->AsInteger();
    TXSQLDataSet *q = Datasets().SQL(QStringLiteral("XSQLInventario"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdDispositivo")).SetAsString(IdDispositivo);
    q->Params.ParamByName(QStringLiteral("KTestaMov")).SetAsInteger(kTesta);
    q->Open();

    TXDatabase *db = Database();
    TXClientTable *giacT = Datasets().TabellaClient(QStringLiteral("TRSInventarioGiacT"));
    TXClientTable *giac = Datasets().TabellaClient(QStringLiteral("TRSInventarioGiac"));
    bool esito = false;
    try {
        ApriAggiornaDataSet(*giac);
        ApriAggiornaDataSet(*giacT);
        db->StartTransaction();
        TField *dataDoc = CampoInv(Testa, "DataDocumento");
        // The date builds the inventory code, so a null or zero date stops the work before
        // anything is written.
        if (dataDoc->IsNull() || dataDoc->AsDateTime() <= 0)
            throw EXError(QStringLiteral("Data dell'inventario <") + Descrizione +
                          QStringLiteral("> non indicata"));
        // Dropping the time of day lets counts taken at different hours share one inventory:
        // 45000.75 becomes 45000.
        const TDateTime data = std::trunc(dataDoc->AsDateTime());
        // The code is the prefix plus the day, so 15 March 2024 gives INVFV20240315.
        const QString codice =
            QStringLiteral("INVFV") + QDateDaData(data).toString(QStringLiteral("yyyyMMdd"));
        // A second vehicle counted on the same day adds its rows to that day's inventory.
        const bool esistente = giacT->Locate(QStringLiteral("IdCodInventario"), codice, {});
        // A new header is filled here but stays unposted until all the rows are written; an
        // existing one is only located, and put in edit after the loop.
        if (!esistente) {
            giacT->Append();
            CampoInv(giacT, "IdCodInventario")->SetAsString(codice);
            CampoInv(giacT, "DsCodInventario")
                ->SetAsString(QStringLiteral("Inventario al ") + GiornoInv(data));
            CampoInv(giacT, "Note")
                ->SetAsString(
                    QStringLiteral(
                        "Inventario generato dalla procedura di Riallineamento dati KP7Mobile\nil ") +
                    GiornoInv(UtenteCorrente().Data) + QStringLiteral(" con data inventario ") +
                    GiornoInv(data));
            CampoInv(giacT, "Data")->SetAsDateTime(data);
            CampoInv(giacT, "FlChiusura")->SetAsInteger(1);
        }

        // Checked before the loop because each row needs its quantity converted; the exception
        // leads to the rollback below.
        IServiziMagazzino *mag = ServiziMagazzino();
        if (!mag)
            throw EXError(QStringLiteral("Servizi di magazzino non disponibili"));
        const QString chiaviRigo =
            QStringLiteral("IdCodInventario;IdMagazzino;IdProdotto;IdVariante;IdLotto");
        // Keys written during this run. They tell a row this document has already touched, which
        // is added to, from one left by an earlier count, which is replaced.
        QSet<QString> scritte;
        for (q->First(); !q->Eof(); q->Next()) {
            const QString prodotto = CampoInv(q, "IdProdotto")->AsString();
            const QString um = CampoInv(q, "IdUm")->AsString();
            const QString variante = CampoInv(q, "IdVariante")->AsString();
            const QString lotto = CampoInv(q, "IdLotto")->AsString();
            double esistenza = CampoInv(q, "Esistenza")->AsFloat();
            if (!mag->ConvQuantitaProdotto(prodotto, um, 0, esistenza, false)) {
                MostraMessaggio(QStringLiteral("Inventario ") + Descrizione +
                                    QStringLiteral(": Il prodotto <") + prodotto +
                                    QStringLiteral("> non ha fattore di conversione per l'unità <") + um +
                                    QStringLiteral("> e non è stato inventariato"),
                                mtInformation, mbOK);
                // Only this row is left out; the remaining products are still counted and the
                // inventory is still committed.
                continue;
            }
            // Counts of one product in two units add up; an earlier count of the same day for the
            // same warehouse, product, variant and lot is replaced.
            const QString chiave =
                prodotto.toUpper() + QChar(1) + variante.toUpper() + QChar(1) + lotto.toUpper();
            // The key has no unit, so two units of one product meet on it. Inventory code and
            // warehouse are constant during the run and need no place in it. The QChar(1)
            // separator keeps "AB" with "C" apart from "A" with "BC".
            const bool giaScritta = scritte.contains(chiave);
            const QVariantList valori{codice, magazzino, prodotto, variante, lotto};
            // With an earlier row of 7 and converted counts of 4 and then 6 in this document, the
            // first replaces 7 with 4 and the second makes it 10. In a new inventory the first
            // sight of a key skips the search and appends.
            if ((giaScritta || esistente) && giac->Locate(chiaviRigo, valori, {})) {
                if (giaScritta)
                    esistenza += CampoInv(giac, "Esistenza")->AsFloat();
                giac->Edit();
            } else {
                giac->Append();
                CampoInv(giac, "IdCodInventario")->SetAsString(codice);
                CampoInv(giac, "IdMagazzino")->SetAsInteger(magazzino);
                CampoInv(giac, "IdProdotto")->SetAsString(prodotto);
                CampoInv(giac, "IdVariante")->SetAsString(variante);
                CampoInv(giac, "IdLotto")->SetAsString(lotto);
            }
            CampoInv(giac, "Data")->SetAsDateTime(data);
            CampoInv(giac, "Esistenza")->SetAsFloat(esistenza);
            giac->Post();
            scritte.insert(chiave);
        }

        // Runs before Commit, so an exception from the delete also undoes the inventory.
        EliminaDocumentoTemporaneo(IdDispositivo, kTesta);
        // A new header is still in insert state from Append; an existing one must enter edit
        // before the fields below are set.
        if (esistente)
            giacT->Edit();
        CampoInv(giacT, "DataGenRet")->SetAsDateTime(UtenteCorrente().Data);
        CampoInv(giacT, "OraGenRet")->SetAsFloat(OraCorrenteHHMM());
        giacT->Post();
        db->Commit();
        MostraMessaggio(QStringLiteral("Generato inventario da <") + Descrizione + QStringLiteral(">\r\n"),
                        mtInformation, mbOK);
        esito = true;
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Elaborazione inventario: ") + TestoEccezione(e), mtInformation, mbOK);
    }
    // A transaction still open here means the try block ended before Commit was done. Pending
    // edits are cancelled and both tables closed before the rollback.
    if (db && db->InTransaction()) {
        AnnullaModificheDataSet(giac);
        AnnullaChiudiDataSet(*giac);
        AnnullaModificheDataSet(giacT);
        AnnullaChiudiDataSet(*giacT);
        db->Rollback();
    }
    q->Close();
    return esito;
}

// Runs the deletion statements for the database type one by one, in the order given. It opens no
// transaction and catches nothing: atomicity and error handling belong to the caller.
void TDMISFvb::EliminaDocumentoTemporaneo(const QString &IdDispositivo, int KDocumentoT)
{
    TXDatabase *db = Database();
    TXQuery *q = Datasets().Query(QStringLiteral("QAggiornaKP7"));
    for (const QString &istruzione :
         IstruzioniEliminaDocumentoFvb(db->TipoDataBase(), IdDispositivo, KDocumentoT)) {
        // One query object serves every statement, so it is closed before its text is replaced.
        q->Close();
        q->SetSQL(istruzione);
        q->ExecSQL();
    }
}
