// Movement headers from documents: the header a stock-moving document owns (written, rewritten or
// removed with the rows still under it) and the header built from a movement row. Everything is
// written in the caller's transaction; the module's client tables write each change at once.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/segnalazioni.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace MagComune;

namespace
{

// The tables a removal works through, directly or in StornaRigoMovimento. They are reopened at its
// start and closed again if it fails, so a table newly used there belongs in this list.
const char *const TabelleRimozione[] = {"TRSLottiSaldi",  "TRSDettQtaDoc", "TRSEsistenzeProgetti",
                                        "TRSMovMagGes",   "TRSEsistenze",  "TRSPartiteMaga"};

// The document types whose heads fill the header by the table of their kind.
enum class TGenereTesta { Cliente, Dettaglio, Fornitore, Altro };

// Decides which party columns of the document GeneraTestaMovMagazzino copies. Types without a case
// fall to Altro, which copies none of them.
TGenereTesta GenereTesta(int TipoDoc)
{
    switch (TipoDoc) {
    case 0:
    case 1: return TGenereTesta::Cliente;
    case 6: return TGenereTesta::Dettaglio;
    case 10:
    case 11:
    case 13: return TGenereTesta::Fornitore;
    default: return TGenereTesta::Altro;
    }
}

} // namespace

// Operation 1 rewrites the header with the document's year and protocol, or adds it if it is not
// there; 2 adds one without searching; 3 removes it with its rows. The result is false only after
// an error, which has then been shown to the user; having nothing to do counts as success.
bool TDMIBMag::GeneraTestaMovMagazzino(int TipoOp, int TipoDoc, const QString &IdCausMag, TDataSet *DsDocT,
                                       TDataSet *DsMovMagT, int Mag1, int Mag2)
{
    // Without the warehouse module, or with warehouse type 2, documents keep no header and the
    // call succeeds untouched.
    if (!ModuloAttivo(QStringLiteral("BMAG")) ||
        Config(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlTipoMagazzini"), 0) == 2)
        return true;
    try {
        const int protocollo = Intero(DsDocT, QStringLiteral("ProtMagazzino"));
        // Required for a removal as well, since the protocol is half of the key the header is
        // found by.
        if (protocollo <= 0)
            throw EXError(QStringLiteral("Protocollo di magazzino non specificato sulla testa del documento"));
        const TDateTime data = Data(DsDocT, QStringLiteral("DataDocumento"));
        int esercizio = 0;
        // The year in the key comes from the document's date and not from its Anno column, so a
        // changed date can lead to another year's header.
        if (!TrovaEsercizioDallaData(data, esercizio, true, false, true))
            throw EXError(QStringLiteral("Esercizio di magazzino non trovato o non valido con la data del documento <%1>")
                              .arg(Gma(data)));
        if (!DsMovMagT->Active())
            DsMovMagT->Open();
        const bool trovata = (TipoOp == 1 || TipoOp == 3) &&
                             DsMovMagT->Locate(QStringLiteral("Esercizio;Protocollo"),
                                               QVariantList{esercizio, protocollo}, {});
        // Handled before any edit begins. A header that is not there is no error: there is nothing
        // left to remove.
        if (TipoOp == 3) {
            if (trovata)
                RimuoviTestaMovimento(DsMovMagT, esercizio, protocollo,
                                      TipoDoc == 6 && Intero(DsDocT, QStringLiteral("FlAggSaldi")) != 1);
            return true;
        }
        if (trovata)
            DsMovMagT->Edit();
        else
            DsMovMagT->Append();
        auto t = [DsMovMagT](const char *nome) { return DsMovMagT->FieldByName(QString::fromLatin1(nome)); };
        auto testo = [DsDocT](const char *nome) { return Testo(DsDocT, QString::fromLatin1(nome)); };
        // The key is written on a new header only; a found one already has it, having been located
        // by it.
        if (TipoOp == 2 || !trovata) {
            t("Esercizio")->SetAsInteger(esercizio);
            t("Protocollo")->SetAsInteger(protocollo);
        }
        t("IdCausale")->SetAsString(IdCausMag);
        ScriviData(t("DataMovimento"), data);
        ScriviData(t("DataCompetenza"), data);
        int anno = 0, mese = 0, giorno = 0;
        if (data != 0)
            DecodeDate(data, anno, mese, giorno);
        t("AnnoCompetenza")->SetAsInteger(anno);
        t("MeseCompetenza")->SetAsInteger(mese);

        const TGenereTesta genere = GenereTesta(TipoDoc);
        QString riferimento;
        // For the remaining types the party columns are not touched, so a rewritten header keeps
        // what it held there.
        if (genere != TGenereTesta::Altro) {
            const bool fornitore = genere == TGenereTesta::Fornitore;
            // A supplier's document is identified by the supplier's own date and number; the
            // customer kinds use the document's date and empty the supplier reference.
            ScriviData(t("DataDocumento"), fornitore ? Data(DsDocT, QStringLiteral("DataDocEsterno")) : data);
            t("RifFornitore")->SetAsString(fornitore ? testo("NumDocEsterno") : QString());
            t("IdContoTp")->SetAsString(fornitore ? testo("IdFornitoreTp") : testo("IdClienteTp"));
            t("IdConto")->SetAsString(fornitore ? testo("IdFornitore") : testo("IdCliente"));
            // Only the customer kind has a destination; the others are set to 0 so that a
            // rewritten header does not keep an old one.
            t("IdDestinazione")->SetAsInteger(genere == TGenereTesta::Cliente ? Intero(DsDocT, QStringLiteral("IdDestinazione")) : 0);
            t("IdAgente1")->SetAsString(fornitore ? QString() : testo("IdAgente1"));
            t("IdAgente2")->SetAsString(fornitore ? QString() : testo("IdAgente2"));
            t("IdProgetto")->SetAsString(genere == TGenereTesta::Dettaglio ? QString() : testo("IdProgetto"));
            // A self-invoice keeps the season the header had.
            if (TipoDoc != 13)
                t("IdStagione")->SetAsString(testo("IdStagione"));
            // Causal and number padded to six digits: causal AB with number 42 gives AB-000042. A
            // longer number is not cut. For the other types the text stays empty when it is passed
            // on below.
            riferimento = testo("IdCausale") + QLatin1Char('-') +
                          QStringLiteral("%1").arg(Intero(DsDocT, QStringLiteral("Numero")), 6, 10, QLatin1Char('0'));
        }
        t("RifDocumento")
            ->SetAsString(ImpostaRiferimentoDoc(TipoDoc, testo("IdCausale"), Intero(DsDocT, QStringLiteral("Anno")),
                                                Intero(DsDocT, QStringLiteral("Serie")),
                                                Intero(DsDocT, QStringLiteral("Numero")), riferimento, true));
        t("IdDivisa")->SetAsString(testo("IdDivisa"));
        t("Cambio")->SetAsFloat(Numero(DsDocT, QStringLiteral("Cambio")));
        ScriviData(t("Datacambio"), Data(DsDocT, QStringLiteral("DataCambio")));
        for (const char *sconto : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento"})
            t(sconto)->SetAsFloat(Numero(DsDocT, QString::fromLatin1(sconto)));
        t("IdOperatore")->SetAsString(QString::number(UtenteCorrente().Codice));
        t("IdMagazzino1")->SetAsInteger(Mag1);
        t("IdMagazzino2")->SetAsInteger(Mag2);
        // Goes up by one with each write: a new header starts from an empty column, read as 0, and
        // gets 1.
        t("InternalTS")->SetAsInteger(Intero(DsMovMagT, QStringLiteral("InternalTS")) + 1);
        DsMovMagT->Post();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Removes the header DsMovMagT stands on, with every row still under it. Each row is first taken
// out of the balances, then loses its details, then is deleted itself; the header goes last. An
// error leaves as an exception, so the header is not deleted after a failed row.
void TDMIBMag::RimuoviTestaMovimento(TDataSet *DsMovMagT, int Esercizio, int Protocollo, bool SenzaSaldi)
{
    // Closing and reopening drops rows loaded earlier, so the reversals start from what the
    // database holds now.
    for (const char *nome : TabelleRimozione) {
        TXClientTable *t = TabellaClient(QString::fromLatin1(nome));
        t->Close();
        t->Open();
    }
    // The rows still under the header, read before any is deleted.
    QList<int> righe;
    {
        QSqlQuery q = Database()->Esegui(QStringLiteral("SELECT * FROM MovMagazzino WHERE Esercizio = %1 AND Protocollo = %2")
                                             .arg(Esercizio)
                                             .arg(Protocollo));
        while (q.next())
            righe << q.value(QStringLiteral("KMovMag")).toInt();
    }
    TXClientTable *movimenti = TabellaClient(QStringLiteral("TRSMovMagGes"));
    try {
        for (int k : righe) {
            // Sets the current row StornaRigoMovimento works on, as that method takes no key.
            if (!movimenti->Locate(QStringLiteral("KMovMag"), k, {}))
                throw EXError(QStringLiteral("Errore in lettura rigo movimento di magazzino (cancellazione)"));
            // Must come before the deletes below: the reversal reads the row's details from
            // DettQtaDoc to correct the lot balances.
            if (!StornaRigoMovimento(SenzaSaldi))
                throw EXError(QStringLiteral("Errore in storno progressivi"));
            Database()->ExecuteDirect(
                QStringLiteral("DELETE FROM DettQtaDoc WHERE FlTipoDocumento = 99 AND KTestaDoc = 0 AND KRigoDoc = %1").arg(k));
            Database()->ExecuteDirect(QStringLiteral("DELETE FROM MovMagazzinoD WHERE KMovMag = %1").arg(k));
            movimenti->Delete();
        }
    } catch (...) {
        // Drops half-made changes and closes all the working tables, so the next use does not find
        // one in edit state. The same exception then goes on to GeneraTestaMovMagazzino, which
        // shows it.
        for (const char *nome : TabelleRimozione) {
            TXClientTable *t = TabellaClient(QString::fromLatin1(nome));
            if (t->State() == dsEdit || t->State() == dsInsert)
                t->Cancel();
            t->Close();
        }
        throw;
    }
    DsMovMagT->Delete();
    // Shown only if rows were actually removed; a header without rows goes silently.
    if (!righe.isEmpty())
        ConfermaConTasto(QStringLiteral("Attenzione sono state cancellate altre righe di magazzino collegate al "
                                        "movimento, ma non appartenenti al documento corrente."),
                         mtInformation, QLatin1Char('X'));
}

// Takes the current row of TRSMovMagGes out of the balances without changing the row. A balance
// that cannot be updated gives false and stops the later steps; a missing product or causal table
// throws. RimuoviTestaMovimento turns false into an exception too.
bool TDMIBMag::StornaRigoMovimento(bool SenzaSaldi)
{
    TXClientTable *mov = TabellaClient(QStringLiteral("TRSMovMagGes"));
    const int k = Intero(mov, QStringLiteral("KMovMag"));
    const double quantita = Numero(mov, QStringLiteral("Quantita"));
    const double valore = Numero(mov, QStringLiteral("Valore"));
    // An explicit 0 where the division gives no number.
    const double unitario = Vale(quantita, 0) ? 0 : valore / quantita;

    TDatiLotti d;
    InitDatiLotto(d);
    d.Prodotto = Testo(mov, QStringLiteral("IdProdotto"));
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLDatiProdotto"));
    q->Close();
    // A null product code is replaced by an empty string, so the parameter is given a string in
    // either case.
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(d.Prodotto.isNull() ? QStringLiteral("") : d.Prodotto);
    q->Open();
    // Noted before the query is closed, so that the check can follow the Close.
    const bool prodotto = !q->Eof();
    d.IdUM = prodotto ? Testo(q, QStringLiteral("IdUm1")) : QString();
    q->Close();
    if (!prodotto)
        throw EXError(QStringLiteral("Errore in lettura prodotto <%1>").arg(d.Prodotto));
    d.IdMagazzino = Intero(mov, QStringLiteral("IdMagazzino1"));
    d.DataDoc = Data(mov, QStringLiteral("DataMovimento"));
    d.Valore = valore;
    d.Quantita = quantita;
    const QString causale = Testo(mov, QStringLiteral("IdCausale"));

    bool ok = true;
    // The flag skips the lot and warehouse balances only; lots of purchase parties and projects
    // are governed by their own steps below.
    if (!SenzaSaldi) {
        QSqlQuery dettagli = Database()->Esegui(
            QStringLiteral("SELECT * FROM DettQtaDoc WHERE FlTipoDocumento = 99 AND KTestaDoc = 0 AND KRigoDoc = %1").arg(k));
        const int decValore = Formati().GetDecimali(fnValoreIT);
        // Stops at the first detail that fails.
        while (ok && dettagli.next()) {
            d.IdVariante = dettagli.value(QStringLiteral("IdVariante")).toString();
            d.IdLotto = dettagli.value(QStringLiteral("IdLotto")).toString();
            d.Gruppo = dettagli.value(QStringLiteral("Gruppo")).toString();
            d.Quantita = dettagli.value(QStringLiteral("Quantita")).toDouble();
            // Each detail takes its share of the row's value by quantity. A row of 12 worth 30 has
            // a unit value of 2.5, so a detail of 4 is reversed at 10, rounded to the decimals of
            // values.
            d.Valore = Arrotonda(decValore, d.Quantita * unitario);
            ok = AggiornaSaldiLotti(1, causale, d, TabellaClient(QStringLiteral("TRSLottiSaldi")), true, nullptr, 0);
        }
    }
    // Needed even when the balances are skipped, because the project update receives it as well.
    TXlkTable *causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausMagaz")) : nullptr;
    if (!causali)
        throw EXError(QStringLiteral("Causali di magazzino non disponibili"));
    if (ok && !SenzaSaldi)
        ok = AggiornaEsistenzeMagazzino(true, mov, causali, TabellaClient(QStringLiteral("TRSEsistenze")), true);
    // Runs only for settings of 2 and above; 0 and 1 leave this table alone.
    if (ok && Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlGesPartite"), 0) > 1)
        ok = AggiornaPartiteMagazzino(true, mov, causali, TabellaClient(QStringLiteral("TRSPartiteMaga")), true);
    if (ok)
        ok = AggiornaEsistenzeProgetti(true, mov, causali, TabellaClient(QStringLiteral("TRSEsistenzeProgetti")));
    return ok;
}

// Appends a header filled with the columns of the given row. CreaMovRettificaInvFisico calls it
// before the row is posted, and then locates the header by year and protocol instead of relying on
// the position left here.
bool TDMIBMag::GeneraTestaMovMagazzinoDaRigo(TDataSet *DsMovMag, TDataSet *DsMovMagT)
{
    try {
        if (!DsMovMagT->Active())
            DsMovMagT->Open();
        DsMovMagT->Append();
        CopiaCampiDataSet(*DsMovMagT, *DsMovMag, 0, 0, false);
        // Marks the header as external when module SCLV is active and the production module is
        // not; a missing cycle service counts as production not active.
        if (ModuloAttivo(QStringLiteral("SCLV")) && !(ServiziCicli() && ServiziCicli()->ModuloProduzione_Attivo())) {
            // FindField returns null for a column the dataset lacks, where FieldByName would raise
            // an error, so the mark is optional.
            if (TField *f = DsMovMagT->FindField(QStringLiteral("FlEsterna")))
                f->SetAsInteger(1);
        }
        DsMovMagT->Post();
        return true;
    } catch (const std::exception &e) {
        // The user sees the cause here; the caller gets only false and must stop on its own.
        MostraMessaggio(QStringLiteral("Errore in generazione testa movimento di magazzino. Errore: ") + TestoEccezione(e),
                        mtInformation, mbOK);
        return false;
    }
}
