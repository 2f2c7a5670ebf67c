// The phase warehouse's protocols, heads and movement rows from documents. A row's balances,
// details and serial numbers are booked through the stock engine's writers; a modification or a
// deletion first undoes everything the earlier version booked. Nothing here starts or ends a
// transaction except the counter when no transaction is open.
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/cicli/cicli_interno.h"
#include "warehouse/stock/dettagli_movimento.h"
#include "warehouse/stock/dmib_mag.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_magazzino.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

using namespace CicliComune;

namespace CicliComune
{
// While no company configuration is loaded, the caller's default is returned, so the checks built
// on this function still get an answer.
int Config(const QString &modulo, const QString &numero, const QString &chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(modulo, numero, chiave, predefinito) : predefinito;
}

QString Gma(TDateTime data)
{
    QString t;
    DataInTesto(8, t, data);
    return t;
}

// Date 0 stands for no date and is stored as null, not as the day numbered zero. The dataset must
// already be in edit or insert state.
void ScriviData(TField *f, TDateTime d)
{
    if (d == 0)
        f->Clear();
    else
        f->SetAsDateTime(d);
}

bool MatricoleGestite() { return Config(QStringLiteral("SMAT"), QStringLiteral("01"), QStringLiteral("FlGesMatricole"), 0) != 0; }

// Throws where the module is missing, so callers can use the reference without a test of their
// own. Calls made inside a try block turn this into a message and a failure result.
TDMIBMag &Magazzino()
{
    if (!DMIBMag())
        throw EXError(QStringLiteral("Modulo di magazzino non disponibile"));
    return *DMIBMag();
}

// The table returned is shared and has one current row. Each Locate moves it for all holders of
// the reference, so values must be copied out before the next search.
TXlkTable &CausaliMag()
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausMagaz")) : nullptr;
    if (!lk)
        throw EXError(QStringLiteral("Causali di magazzino non disponibili"));
    if (!lk->Active())
        lk->Open();
    return *lk;
}

// The quantity is compared with zero at the decimals used for quantities, so with two decimals
// 0.001 counts as nothing and gives 0. A value of 100 over 3 pieces with two decimals gives 33.33.
double Quoziente(int dec, double valore, double quantita)
{
    if (ConfrontaValori(DecimaliQuantitaFasi(), quantita, 0) == 0)
        return 0;
    const double r = valore / quantita;
    return std::isfinite(r) ? Arrotonda(dec, r) : 0;
}

int DecimaliQuantitaFasi() { return Formati().GetDecimali(fnQuantita); }

// Movement date and accrual date are kept equal, and year and month come from the calendar date,
// not from the warehouse year. A date of 0 clears both dates and writes 0 in year and month.
void CompetenzaFase(TDataSet *ds, TDateTime data)
{
    ScriviData(ds->FieldByName(QStringLiteral("DataMovimento")), data);
    ScriviData(ds->FieldByName(QStringLiteral("DataCompetenza")), data);
    int anno = 0, mese = 0, giorno = 0;
    if (data != 0)
        DecodeDate(data, anno, mese, giorno);
    ds->FieldByName(QStringLiteral("AnnoCompetenza"))->SetAsInteger(anno);
    ds->FieldByName(QStringLiteral("MeseCompetenza"))->SetAsInteger(mese);
}
} // namespace CicliComune

// --------------------------------------------------------------------------- protocols and heads

int TDMIBClv::CLV_GetProtocolloMagazzino(int TipoDoc, TDataSet *tTesta)
{
    // A positive result is the protocol drawn, 0 means that the document needs none, and -1 means
    // failure, so callers must not treat 0 as an error.
    QString tabella;
    switch (TipoDoc) {
    case 20: tabella = QStringLiteral("lkCLVCausaliBolle"); break;
    case 21: tabella = QStringLiteral("lkCLVCausaliFatture"); break;
    case 23:
    case 32:
    case 199: tabella = QStringLiteral("lkCausMagaz"); break;
    default: break;
    }
    if (!ModuloAttivo(QStringLiteral("BMAG")) || tabella.isEmpty())
        return 0;
    try {
        const QString causale = Testo(tTesta, QStringLiteral("IdCausale"));
        const bool movimento = TipoDoc == 23 || TipoDoc == 32 || TipoDoc == 199;
        // Types 23 and 32 may have no causal and then simply take no protocol, while type 199 must
        // have one and fails without it.
        if ((TipoDoc == 23 || TipoDoc == 32) && causale.isEmpty())
            return 0;
        if (TipoDoc == 199 && causale.isEmpty()) {
            MostraMessaggio(QStringLiteral("Causale movimento non presente"), mtWarning, mbOK);
            return -1;
        }
        // Types 23 and 32 skip this check, so their causal is not looked up here. Type 199
        // searches the warehouse causals, types 20 and 21 their own document causals.
        if (TipoDoc != 23 && TipoDoc != 32) {
            TXlkTable *lk = TipoDoc == 199 ? &CausaliMag() : Lookup(tabella);
            if (!lk->Locate(QStringLiteral("IdCausale"), causale, {})) {
                MostraMessaggio(QStringLiteral("Causale <") + causale + QStringLiteral("> non esistente"), mtWarning,
                                mbOK);
                return -1;
            }
            // A document causal with no warehouse causal attached moves no stock, so the method
            // leaves before a number is taken from the counter.
            if (!movimento && Testo(lk, QStringLiteral("IdCausaleMaga")).isEmpty())
                return 0;
        }
        const TDateTime data = Data(tTesta, movimento ? QStringLiteral("DataMovimento") : QStringLiteral("DataDocumento"));
        int anno = 0;
        if (!Magazzino().TrovaEsercizioDallaData(data, anno, true, true, true))
            return -1;
        int protocollo = 0;
        // From here the number is used up. If no transaction was open it is already committed, and
        // a later failure of the document leaves a gap in the sequence.
        if (!CLV_SetProtocolloMagazzino(anno, data, protocollo))
            return -1;
        // Types 20 and 21 get the number written in their head, which is left in edit state for
        // the caller to post. The other types receive it only as the return value.
        if (TipoDoc == 20 || TipoDoc == 21) {
            if (tTesta->State() != dsEdit && tTesta->State() != dsInsert)
                tTesta->Edit();
            tTesta->FieldByName(QStringLiteral("ProtMagazzino"))->SetAsInteger(protocollo);
        }
        return protocollo;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return -1;
    }
}

// Without the warehouse module this succeeds with number 0, so true alone does not prove that a
// protocol was drawn. On failure the output also stays 0.
bool TDMIBClv::CLV_SetProtocolloMagazzino(int EsercizioElab, TDateTime DataElab, int &ProtMagazzino)
{
    ProtMagazzino = 0;
    if (!ModuloAttivo(QStringLiteral("BMAG")))
        return true;
    int anno = EsercizioElab;
    TXDatabase *db = Database();
    bool propria = false;
    TXClientTable *t = nullptr;
    try {
        // A year of 0 asks for the year to be found from DataElab; the search fills anno, which
        // the statements below then use.
        if (anno == 0 && !Magazzino().TrovaEsercizioDallaData(DataElab, anno, true, true, true))
            return false;
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        t = Magazzino().TabellaClient(QStringLiteral("tProtMaga"));
        // The transaction is started and ended here only if none was open. Otherwise the increment
        // belongs to the caller's transaction and disappears if that one is rolled back.
        propria = !db->InTransaction();
        if (propria)
            db->StartTransaction();
        // One statement takes the number: on a server it holds the year's row until the end of the
        // transaction, on SQLite the transaction already holds the write lock, so two clients never
        // draw the same protocol.
        QSqlQuery q = db->Esegui(
            QStringLiteral("UPDATE ProtMagazzino SET CLVProgressivo = COALESCE( CLVProgressivo, 0 ) + 1 WHERE Esercizio = %1")
                .arg(anno));
        // No row updated means that the year has no counter row, and none is created here. In an
        // existing row a null counter becomes 1 and 41 becomes 42.
        if (q.numRowsAffected() < 1)
            throw EXError(QStringLiteral("Errore in lettura protocolli di magazzino esercizio <%1>").arg(anno));
        QSqlQuery r = db->Esegui(QStringLiteral("SELECT CLVProgressivo FROM ProtMagazzino WHERE Esercizio = %1").arg(anno));
        if (!r.next())
            throw EXError(QStringLiteral("Errore in lettura protocolli di magazzino esercizio <%1>").arg(anno));
        const int numero = r.value(0).toInt();
        if (propria) {
            // Cleared before Commit, so that from this point the catch block no longer attempts a
            // rollback.
            propria = false;
            db->Commit();
        }
        // The stock engine's keyed table shows the new counter at its next reading.
        if (t->Active())
            t->Close();
        // The output is set only once the work is done, so a caller never sees a number whose
        // drawing failed.
        ProtMagazzino = numero;
        return true;
    } catch (const std::exception &e) {
        // Errors raised while cleaning up are swallowed on purpose, so that the message shown
        // below is about the first failure and not a consequence of it.
        if (t) {
            try {
                AnnullaChiudiDataSet(*t);
            } catch (const std::exception &) {
            }
        }
        if (propria && db && db->InTransaction()) {
            try {
                db->Rollback();
            } catch (const std::exception &) {
            }
        }
        MostraMessaggio(QStringLiteral("Errore in aggiornamento protocolli di magazzino. Errore: ") + TestoEccezione(e),
                        mtWarning, mbOK);
        return false;
    }
}

namespace
{
// The visible reference is the causal, a dash and the number padded to six digits: causal AB and
// number 42 give AB-000042, and a longer number is not cut. Heads and rows both call this, which
// keeps their RifDocumento equal.
QString RiferimentoDocFase(TDataSet *DsDocT)
{
    const int numero = Intero(DsDocT, QStringLiteral("Numero"));
    const QString causale = Testo(DsDocT, QStringLiteral("IdCausale"));
    return ImpostaRiferimentoDoc(20, causale, Intero(DsDocT, QStringLiteral("Anno")), Intero(DsDocT, QStringLiteral("Serie")),
                                 numero, causale + QLatin1Char('-') + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')),
                                 true);
}

} // namespace

// TipoOp 1 modifies, 2 inserts and 3 deletes the head identified by warehouse year and protocol.
// Failures are shown to the user and returned as false. The protocol must already be on the
// document head, as CLV_GetProtocolloMagazzino leaves it for type 20.
bool TDMIBClv::CLV_GeneraTestaMovMagazzinoFase(int TipoOp, int TipoDoc, const QString &IdCausMag, TDataSet *DsDocT,
                                               TDataSet *DsMovMagT, int Mag1, int Mag2, int FlTipoMovimento)
{
    // With this setting at 2 no head is written, and the call still counts as successful. The row
    // method makes the same test, so heads and rows stay consistent.
    if (Config(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlTipoMagazzini"), 0) == 2)
        return true;
    try {
        const int protocollo = Intero(DsDocT, QStringLiteral("ProtMagazzino"));
        if (protocollo < 1)
            throw EXError(QStringLiteral("Protocollo di magazzino non specificato sulla testa del documento"));
        const TDateTime data = Data(DsDocT, QStringLiteral("DataDocumento"));
        int anno = 0;
        if (!Magazzino().TrovaEsercizioDallaData(data, anno, true, false, true))
            throw EXError(
                QStringLiteral("Esercizio di magazzino non trovato o non valido con la data del documento <%1>").arg(Gma(data)));
        if (!DsMovMagT->Active())
            DsMovMagT->Open();
        // An insertion does not look for an existing head. A modification that finds none falls
        // through to Append and creates it.
        bool trovata = false;
        if (TipoOp == 1 || TipoOp == 3)
            trovata = DsMovMagT->Locate(QStringLiteral("Esercizio;Protocollo"), QVariantList{anno, protocollo}, {});
        // Deleting a head that does not exist is accepted as already done, so the operation can be
        // repeated.
        if (TipoOp == 3) {
            if (trovata)
                DsMovMagT->Delete();
            return true;
        }
        if (trovata)
            DsMovMagT->Edit();
        else
            DsMovMagT->Append();
        auto f = [DsMovMagT](const char *n) { return DsMovMagT->FieldByName(QString::fromLatin1(n)); };
        // Year and protocol are written only on a new head. On an existing one they are the keys
        // that found it and stay unchanged.
        if (TipoOp == 2 || DsMovMagT->State() == dsInsert) {
            f("Esercizio")->SetAsInteger(anno);
            f("Protocollo")->SetAsInteger(protocollo);
        }
        f("IdCausale")->SetAsString(IdCausMag);
        CompetenzaFase(DsMovMagT, data);
        // Only type 20 copies the supplier, destination and document reference. Type 23 sets just
        // its origin code, and for other types FlOrigine is not touched here.
        if (TipoDoc == 20) {
            ScriviData(f("DataDocumento"), data);
            f("RifDocumento")->SetAsString(RiferimentoDocFase(DsDocT));
            f("RifFornitore")->SetAsString(QString());
            f("IdContoTp")->SetAsString(Testo(DsDocT, QStringLiteral("IdFornitoreTp")));
            f("IdConto")->SetAsString(Testo(DsDocT, QStringLiteral("IdFornitore")));
            f("IdDestinazione")->SetAsInteger(Intero(DsDocT, QStringLiteral("IdDestinazione")));
            f("FlOrigine")->SetAsInteger(1);
        } else if (TipoDoc == 23) {
            f("FlOrigine")->SetAsInteger(2);
        }
        f("IdDivisa")->SetAsString(Testo(DsDocT, QStringLiteral("IdDivisa")));
        f("Cambio")->SetAsFloat(Numero(DsDocT, QStringLiteral("Cambio")));
        ScriviData(f("Datacambio"), Data(DsDocT, QStringLiteral("DataCambio")));
        for (const char *s : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento"})
            f(s)->SetAsFloat(Numero(DsDocT, QString::fromLatin1(s)));
        f("IdOperatore")->SetAsString(QString::number(UtenteCorrente().Codice));
        f("IdMagazzino1")->SetAsInteger(Mag1);
        f("IdMagazzino2")->SetAsInteger(Mag2);
        // The counter grows by one at each write of the head, so a head at 4 is posted with 5.
        f("InternalTS")->SetAsInteger(Intero(DsMovMagT, QStringLiteral("InternalTS")) + 1);
        f("FlEsterna")->SetAsInteger(FlTipoMovimento);
        DsMovMagT->Post();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- movement rows

namespace
{

// What the writing of one document row knows.
class TScritturaFase {
public:
    // These pointers are borrowed from the caller for the duration of one call, and nothing here
    // frees them. CLV_GeneraMovimentoMagazzinoFase must fill them before the writing methods run.
    TDMIBClv *C = nullptr;
    TDMIBMag *M = nullptr;
    int TipoOp = 0, TipoDoc = 0;
    bool FlDettCosti = false;
    TDataSet *DocT = nullptr, *DocR = nullptr, *Mov = nullptr, *Esist = nullptr, *MovD = nullptr, *Matricole = nullptr;
    bool Produzione = false, ConMatricole = false;
    // Causale is the one actually used after the substitution by row type. Contro is its
    // counterpart, empty when there is none.
    QString Causale, Contro;
    int Classe = 0;
    QString IdGruppoVoci;
    int Esercizio = 0, KRigo = 0;
    // May be null when the row type is not found, so it is tested before use.
    PTipoRigoDoc TipoRigo = nullptr;

    // The phase look-up of this call.
    bool FaseLetta = false;
    // The phase that follows the row's own. It means something only when FaseLetta is true,
    // because empty is also the answer for a last phase.
    QString FaseSuccessiva;
    // Variant of the last detail booked, kept so that ScriviRigo can look up the phase with it.
    QString UltimaVariante;

    // A movement counts as a transfer by class 4 or by having a counterpart causal, and it then
    // takes two rows, numbered 0 and 1 in SubNumOrdine.
    bool Trasferimento() const { return Classe == 4 || !Contro.isEmpty(); }
    TField *F(const char *n) const { return Mov->FieldByName(QString::fromLatin1(n)); }
    QString Rigo(const char *c) const { return Testo(DocR, QString::fromLatin1(c)); }
    QString Doc(const char *c) const { return Testo(DocT, QString::fromLatin1(c)); }
    // On success Mov is left standing on the row found, and the methods below work on that current
    // row. Any search therefore changes what they act upon.
    bool Cerca(int sub)
    {
        return Mov->Locate(QStringLiteral("FlTipoDocum;KRigoDoc;SubNumOrdine"), QVariantList{TipoDoc, KRigo, sub}, {});
    }
    void Modifica()
    {
        if (Mov->State() != dsEdit && Mov->State() != dsInsert)
            Mov->Edit();
    }

    // The phase is read once and kept for the main row and its counterpart. With details of
    // several variants the first one decides. It must run before SvuotaFaseFinale, which may empty
    // the phase this search needs.
    void LeggiFase(const QString &variante)
    {
        if (Produzione || FaseLetta)
            return;
        QString prec, succ;
        int cf = 0;
        C->CLV_ControllaDatiFase(false, Testo(Mov, QStringLiteral("IdProdotto")), variante,
                                 Testo(Mov, QStringLiteral("IdFase")), prec, succ, cf,
                                 Data(Mov, QStringLiteral("DataMovimento")), Intero(Mov, QStringLiteral("IdAlternativa")),
                                 0);
        FaseSuccessiva = succ;
        FaseLetta = true;
    }
    // Without production, a phase that leads nowhere leaves the phase chain.
    void SvuotaFaseFinale()
    {
        // The test on FaseLetta matters: without it a phase not yet looked up would seem to lead
        // nowhere and would be erased.
        if (!Produzione && FaseLetta && FaseSuccessiva.isEmpty() && !Testo(Mov, QStringLiteral("IdFase")).isEmpty()) {
            Modifica();
            F("IdFase")->SetAsString(QString());
        }
    }
    // True when the goods have left the phase chain; this decides the replica on the base
    // warehouse and is also handed to the cost details.
    bool Fuori() const { return !Produzione && FaseSuccessiva.isEmpty(); }

    // One phase stock update of the row Mov stands on.
    void AggiornaFase(bool storno, const QString &causale, const QString &variante, const QString &gruppo,
                      const QString &lotto, double quantita, double valore, const QString &um)
    {
        // An empty causal moves no balance and is not an error.
        if (causale.isEmpty())
            return;
        TDatiLotti d;
        M->InitDatiLotto(d);
        // Product, phase, warehouse and date are read from the current movement row, not from the
        // arguments. Mov must therefore stand on the right row, with its phase already in its
        // final form, before a balance is booked.
        d.Prodotto = Testo(Mov, QStringLiteral("IdProdotto"));
        d.IdFase = Testo(Mov, QStringLiteral("IdFase"));
        d.IdMagazzino = Intero(Mov, QStringLiteral("IdMagazzino1"));
        d.DataDoc = Data(Mov, QStringLiteral("DataMovimento"));
        d.IdVariante = variante;
        d.Gruppo = gruppo;
        d.IdLotto = lotto;
        d.Quantita = quantita;
        d.Valore = valore;
        d.IdUM = um;
        d.FattConvProd = Numero(DocR, QStringLiteral("FattConvProd"));
        // A refused update becomes an exception, so no caller can go on with the balance and the
        // row out of step.
        if (!M->SCLV_AggiornaEsistenzeFasi(storno, causale, d, Esist, true, true, 0))
            throw EXError(storno ? QStringLiteral("Errore in storno esistenze!")
                                 : QStringLiteral("Errore in aggiornamento esistenze!"));
    }

    // Replaces the quantity in place, using the unit and conversion factor of the document row. A
    // failed conversion stops the whole row with the text given.
    void Converti(double &q, const char *errore)
    {
        if (!M->ConvQuantitaProdotto(Rigo("IdProdotto"), Rigo("IdUM"), Numero(DocR, QStringLiteral("FattConvProd")), q,
                                     false))
            throw EXError(QString::fromUtf8(errore));
    }

    void Riempi(int sub, const QString &causale);
    bool CreaDettagli();
    bool StornaDettagli(const QString &causale);
    void RivalutaDettagli(const QString &causale, double unitarioPrima);
    void Annulla(const QString &causale);
    void CostiDettaglio();
    void EliminaCosti(int kMag);
    void ScriviRigo(int sub, bool trovato, const QString &faseEra);
    void Rimuovi(const QString &causale);
};

// Copies the document row into Mov, which must be in edit or insert state, and does not post it.
// Both rows of a transfer are filled alike; ScriviRigo then changes causal and warehouses for the
// counterpart.
void TScritturaFase::Riempi(int sub, const QString &causale)
{
    // The identifying fields are written only on a new row, so a modification keeps the row in the
    // year and protocol where it was first booked.
    if (TipoOp == 2 || Mov->State() == dsInsert) {
        F("Esercizio")->SetAsInteger(Esercizio);
        F("Protocollo")->SetAsInteger(Intero(DocT, QStringLiteral("ProtMagazzino")));
        F("SubNumOrdine")->SetAsInteger(sub);
    }
    F("NumOrdine")->SetAsInteger(Intero(DocR, QStringLiteral("NumOrdine")));
    CompetenzaFase(Mov, Data(DocT, QStringLiteral("DataDocumento")));
    if (TipoDoc == 20) {
        ScriviData(F("DataDocumento"), Data(DocT, QStringLiteral("DataDocumento")));
        F("RifDocumento")->SetAsString(RiferimentoDocFase(DocT));
        F("RifFornitore")->SetAsString(QString());
        F("IdContoTp")->SetAsString(Doc("IdFornitoreTp"));
        F("IdConto")->SetAsString(Doc("IdFornitore"));
        F("IdDestinazione")->SetAsInteger(Intero(DocT, QStringLiteral("IdDestinazione")));
        F("IdImballo")->SetAsString(Rigo("IdImballo"));
        F("Quantita")->SetAsFloat(Numero(DocR, QStringLiteral("QuantitaMag")));
        F("QuantitaDoc")->SetAsFloat(Numero(DocR, QStringLiteral("QuantitaMag")));
        F("RifCommProd")->SetAsString(Rigo("RifCommProd"));
        if (Config(QStringLiteral("SCLV"), QStringLiteral("01"), QStringLiteral("FlRientroXDDT"), 0) != 0) {
            F("FlTipoDDT")->SetAsInteger(20);
            F("KRifDDT")->SetAsInteger(Intero(DocT, QStringLiteral("KBolleTT")));
        }
    }
    F("OrdineValutaz")->SetAsInteger(0);
    F("IdCausale")->SetAsString(causale);
    F("IdStabilimento")->SetAsString(QString());
    const int magazzino = Intero(DocR, QStringLiteral("IdMagazzino"));
    const int arrivo = Intero(DocT, QStringLiteral("IdMagArrivo"));
    F("IdMagazzino1")->SetAsInteger(magazzino);
    // Without an arrival warehouse on the head the transfer stays inside the row's own warehouse.
    // For a movement that is not a transfer this field is left untouched.
    if (Trasferimento())
        F("IdMagazzino2")->SetAsInteger(arrivo != 0 ? arrivo : magazzino);
    F("IdReparto")->SetAsInteger(0);
    F("IdProdotto")->SetAsString(Rigo("IdProdotto"));
    F("IdFase")->SetAsString(Rigo("IdFase"));
    F("FattConvProd")->SetAsFloat(Numero(DocR, QStringLiteral("FattConvProd")));
    F("Quantita2")->SetAsFloat(Numero(DocR, QStringLiteral("Quantita2")));

    // Row types that do not handle quantity are stored with zero and are not converted. This block
    // has to come before the prices, because a lump sum is divided by the converted quantity.
    if (TipoRigo && !TipoRigo->FlTrattaQta) {
        F("Quantita")->SetAsFloat(0);
        F("Quantita2")->SetAsFloat(0);
    } else {
        double q = Numero(Mov, QStringLiteral("Quantita"));
        double q2 = Numero(Mov, QStringLiteral("Quantita2"));
        Converti(q, "Impossibile convertire quantità.");
        Converti(q2, "Impossibile convertire quantità secondaria.");
        F("Quantita")->SetAsFloat(q);
        F("Quantita2")->SetAsFloat(q2);
    }
    const double quantita = Numero(Mov, QStringLiteral("Quantita"));
    const int decPrezzo = Formati().GetDecimali(fnPrezzoIT);
    const bool forfait = Intero(DocR, QStringLiteral("FlPrezzoForf")) == 1;
    double prezzoMov = 0;
    // A price that cannot be calculated does not block the movement: the row is written with price
    // 0, and its value still comes from the document.
    try {
        prezzoMov = M->CalcoloPrezzoMovMagazzino(DocT, DocR, Rigo("IdUm"), false, false);
    } catch (const std::exception &) {
        prezzoMov = 0;
    }
    // A lump sum spread over no quantity is no price.
    if (forfait)
        prezzoMov = Quoziente(decPrezzo, prezzoMov, quantita);
    F("PrezzoMov")->SetAsFloat(prezzoMov);
    // The value is the document row's own amount, not quantity times price, so rounding of the
    // unit price does not change it.
    F("Valore")->SetAsFloat(Numero(DocR, QStringLiteral("ControvaloreNN")));
    F("ValoreMerce")->SetAsFloat(0);
    F("ValoreSecondari")->SetAsFloat(0);
    F("IdDivisa")->SetAsString(Doc("IdDivisa"));
    F("Cambio")->SetAsFloat(Numero(DocT, QStringLiteral("Cambio")));
    ScriviData(F("Datacambio"), Data(DocT, QStringLiteral("DataCambio")));
    F("FlTipoDocum")->SetAsInteger(TipoDoc);
    // Together with FlTipoDocum and SubNumOrdine this is the key by which Cerca finds the row
    // again on a later modification or deletion.
    if (TipoDoc == 20)
        F("KRigoDoc")->SetAsInteger(Intero(DocR, QStringLiteral("KBolleTR")));
    F("IdUmDoc")->SetAsString(Rigo("IdUm"));
    F("IdOperatore")->SetAsString(QString::number(UtenteCorrente().Codice));
    F("FlValutazione")->SetAsInteger(0);
    F("LivelloDB")->SetAsInteger(0);
    double prezzo = Numero(DocR, QStringLiteral("Prezzo"));
    // The document price of a lump sum is spread in the same way as the movement price: 500 over
    // 40 pieces becomes 12.5, and over no quantity 0.
    if (forfait)
        prezzo = Quoziente(decPrezzo, prezzo, quantita);
    F("Prezzo")->SetAsFloat(prezzo);
    for (const char *s : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
        F(s)->SetAsFloat(Numero(DocR, QString::fromLatin1(s)));
    // This overrides the phase copied earlier, so it has to stay after that assignment.
    if (Intero(DocR, QStringLiteral("FlTipoProdotto")) == 1 && Intero(DocR, QStringLiteral("KOrdD")) >= 0)
        F("IdFase")->SetAsString(QString());
}

// The document row's details become the movement's (199 / 0 / KMagTR); true when there were any.
bool TScritturaFase::CreaDettagli()
{
    TXClientTable *det = C->TabellaClient(QStringLiteral("TRSDettQtaDoc"));
    ApriAggiornaDataSet(*det);
    const double quantita = Numero(Mov, QStringLiteral("Quantita"));
    // Each detail takes its share of the row value: a row of 40 pieces worth 100 gives 2.5 each,
    // so a detail of 10 is booked at 25. A zero or negative quantity gives details without value.
    const double unitario = quantita > 0 ? Numero(Mov, QStringLiteral("Valore")) / quantita : 0;
    const int decValore = Formati().GetDecimali(fnValoreIT);
    TDettagliMovimento p;
    p.Db = C->Database();
    p.Mov = Mov;
    p.Det = det;
    p.TipoDoc = TipoDoc;
    p.KRigoDoc = Intero(Mov, QStringLiteral("KRigoDoc"));
    // Only the delivery note has a head key here.
    p.KTestaDoc = TipoDoc == 20 ? Intero(DocT, QStringLiteral("KBolleTT")) : -1;
    p.TipoDettaglio = 199;
    // The copies hang from the movement's own key, so the row must have been posted before this
    // method is called. The undo looks for them under these same three keys.
    p.KRigo = Intero(Mov, QStringLiteral("KMagTR"));
    p.CampiTesto = {QStringLiteral("IdVariante"), QStringLiteral("Gruppo"), QStringLiteral("IdLotto")};
    p.ConMatricole = ConMatricole && Matricole;
    p.Matricole = ServiziMatricole();
    p.DsMatricole = Matricole;
    p.MessaggiMatricole = false;
    p.ErroreMatricole = QStringLiteral("Errore in registrazione matricole da magazzino fasi: ");
    p.ErroreMatricoleDettaglio = QStringLiteral("Errore in registrazione dettaglio matricole da magazzino fasi: ");
    // Computes what a copied detail will hold, with both quantities converted. For types other
    // than 20 the main quantity is 0.
    p.Quantita = [this](const QSqlRecord &r, int, double &dq, double &dq2) {
        dq = TipoDoc == 20 ? r.value(QStringLiteral("QuantitaMag")).toDouble() : 0;
        dq2 = r.value(QStringLiteral("Quantita2")).toDouble();
        Converti(dq, "Impossibile convertire quantità");
        Converti(dq2, "Impossibile convertire quantità secondaria");
    };
    // Runs for a detail being written. The phase is settled before the balance is touched, so that
    // the balance is booked on the phase the row will keep, which is also the one a later removal
    // reads from Mov.
    p.Registra = [&](const QSqlRecord &r, TDataSet *, double dq) {
        const QString variante = r.value(QStringLiteral("IdVariante")).toString();
        LeggiFase(variante);
        SvuotaFaseFinale();
        // The amount is rounded detail by detail, so the sum may differ slightly from the row: 100
        // over three single pieces with two decimals books 33.33 three times, or 99.99.
        AggiornaFase(false, Testo(Mov, QStringLiteral("IdCausale")), variante, r.value(QStringLiteral("Gruppo")).toString(),
                     r.value(QStringLiteral("IdLotto")).toString(), dq, Arrotonda(decValore, dq * unitario), Rigo("IdUM"));
        UltimaVariante = variante;
    };
    return ScriviDettagliMovimento(p);
}

// The earlier row's details out of the phase balance and deleted; true when there were any.
bool TScritturaFase::StornaDettagli(const QString &causale)
{
    TXClientTable *det = C->TabellaClient(QStringLiteral("TRSDettQtaDoc"));
    ApriAggiornaDataSet(*det);
    // The details leave at the row's PrezzoMov, so this must be read before Riempi writes the new
    // price over it. A detail of 10 pieces at 2.50 takes 25 out of the balance.
    const double prezzo = Numero(Mov, QStringLiteral("PrezzoMov"));
    QSqlQuery a = C->Database()->Esegui(QStringLiteral("SELECT IdUm1 FROM Articoli WHERE IdProdotto = %1")
                                            .arg(QuotedStrN(Testo(Mov, QStringLiteral("IdProdotto")))));
    const QString um = a.next() ? a.value(0).toString() : QString();
    QSqlQuery q = C->Database()->Esegui(
        QStringLiteral("SELECT * FROM DettQtaDoc\nWHERE FlTipoDocumento = 199 AND KTestaDoc = 0 AND KRigoDoc = %1")
            .arg(Intero(Mov, QStringLiteral("KMagTR"))));
    // The keys are collected first, so the loop below does not delete rows from the same table
    // that an open query is still reading.
    QList<int> chiavi;
    while (q.next())
        chiavi << q.value(QStringLiteral("KDettQta")).toInt();
    const int decValore = Formati().GetDecimali(fnValoreIT);
    for (int k : chiavi) {
        // A key that the client table does not hold is skipped, without booking and without
        // deletion.
        if (!det->Locate(QStringLiteral("KDettQta"), k, {}))
            continue;
        const double dq = Numero(det, QStringLiteral("Quantita"));
        AggiornaFase(true, causale, Testo(det, QStringLiteral("IdVariante")), Testo(det, QStringLiteral("Gruppo")),
                     Testo(det, QStringLiteral("IdLotto")), dq, Arrotonda(decValore, dq * prezzo), um);
        det->Delete();
    }
    // The answer depends on the details found, not on those removed. Annulla relies on it to avoid
    // taking the whole row out as well, which would count the quantity twice.
    return !chiavi.isEmpty();
}

// The row's details moved in the phase balance from the unit value they were booked at to the
// row's unit price as the cost details left it, the one their removal will take out.
void TScritturaFase::RivalutaDettagli(const QString &causale, double unitarioPrima)
{
    const double prezzo = Numero(Mov, QStringLiteral("PrezzoMov"));
    QSqlQuery q = C->Database()->Esegui(
        QStringLiteral("SELECT IdVariante, Gruppo, IdLotto, Quantita FROM DettQtaDoc\n"
                       "WHERE FlTipoDocumento = 199 AND KTestaDoc = 0 AND KRigoDoc = %1")
            .arg(Intero(Mov, QStringLiteral("KMagTR"))));
    const int decValore = Formati().GetDecimali(fnValoreIT);
    while (q.next()) {
        const double dq = q.value(3).toDouble();
        const QString variante = q.value(0).toString(), gruppo = q.value(1).toString(), lotto = q.value(2).toString();
        // Taking out and putting back the same quantity leaves the stock unchanged and moves only
        // the value. For 10 pieces going from 2.50 to 3.00, 25 goes out and 30 comes in, a net
        // increase of 5.
        AggiornaFase(true, causale, variante, gruppo, lotto, dq, Arrotonda(decValore, dq * unitarioPrima), Rigo("IdUM"));
        AggiornaFase(false, causale, variante, gruppo, lotto, dq, Arrotonda(decValore, dq * prezzo), Rigo("IdUM"));
    }
}

// The row's earlier cost details deleted where they live.
void TScritturaFase::EliminaCosti(int kMag)
{
    // Runs directly on the database, so it does not depend on the cost dataset being open or
    // positioned.
    C->Database()->ExecuteDirect(QStringLiteral("DELETE FROM CLVMovMagazzinoD\nWHERE KMagTR = %1").arg(kMag));
}

// Everything the row Mov stands on booked, taken back: cost details, details or the whole row,
// serial numbers.
void TScritturaFase::Annulla(const QString &causale)
{
    // All amounts are read from the row as it was last stored, so this must run before any field
    // of Mov is overwritten. The causal passed must be the one the row was booked with, not the
    // new one.
    if (FlDettCosti)
        EliminaCosti(Intero(Mov, QStringLiteral("KMagTR")));
    // A row without details was booked as a single amount with no variant, group or lot, and goes
    // out the same way with its stored quantity and value.
    if (!StornaDettagli(causale))
        AggiornaFase(true, causale, QString(), QString(), QString(), Numero(Mov, QStringLiteral("Quantita")),
                     Numero(Mov, QStringLiteral("Valore")), Rigo("IdUM"));
    if (ConMatricole) {
        QString errore;
        // A missing serial number service is also an error here, because going on would leave
        // serial numbers tied to a movement that has been undone.
        if (!ServiziMatricole() || !ServiziMatricole()->EliminaMatricoleMag(199, Mov, errore))
            throw EXError(QStringLiteral("Errore in cancellazione matricole da magazzino: ") + errore);
    }
}

// The removal of the row Mov stands on: undone, its replica removed, deleted.
void TScritturaFase::Rimuovi(const QString &causale)
{
    // The row is deleted last because both the undo and the removal of the replica read their data
    // from it.
    Annulla(causale);
    if (!C->CLV_ReplicaMagazzinoBase(3, Mov))
        throw EXError(QStringLiteral("Errore in replica dati su magazzino base"));
    Mov->Delete();
}

void TScritturaFase::CostiDettaglio()
{
    if (!FlDettCosti)
        return;
    const int kMag = Intero(Mov, QStringLiteral("KMagTR"));
    // Earlier cost details are cleared before new ones are generated, so rewriting a row does not
    // add a second set.
    EliminaCosti(kMag);
    QSqlQuery q = C->Database()->Esegui(QStringLiteral("SELECT IdVariante FROM DettQtaDoc\n"
                                                       "WHERE FlTipoDocumento = 199 AND KTestaDoc = 0 AND KRigoDoc = %1\n"
                                                       "GROUP BY IdVariante")
                                            .arg(kMag));
    // Only the first variant returned is used to find the bill of materials. A row without details
    // searches with an empty variant.
    const QString variante = q.next() ? q.value(0).toString() : QString();
    const int distinta = C->TrovaDistintaBaseFase(Testo(Mov, QStringLiteral("IdProdotto")),
                                                  Data(Mov, QStringLiteral("DataMovimento")), variante);
    // With no bill of materials the step is skipped without error, and the row keeps the value
    // taken from the document.
    if (distinta > 0 && !C->GeneraDettCostiFase(distinta, IdGruppoVoci, MovD, Mov, Numero(Mov, QStringLiteral("Quantita")),
                                                Testo(Mov, QStringLiteral("IdFase")), Fuori()))
        throw EXError(QStringLiteral("Errore in generazione dettaglio costi"));
}

// The main row (sub 0) or the counterpart row (sub 1), found earlier or new.
void TScritturaFase::ScriviRigo(int sub, bool trovato, const QString &faseEra)
{
    // The order of this method matters: fill and post the row, book its details or its whole
    // quantity, generate the costs, correct the balance if the value changed, then replicate. An
    // existing row must already have been undone by Annulla, or its quantities would be booked
    // twice.
    if (trovato)
        Mov->Edit();
    else
        Mov->Append();
    QString causale = Causale;
    Riempi(sub, causale);
    // The counterpart mirrors the main row: if goods go from warehouse 1 to 5, the main row has 1
    // and 5, and this one has 5 and 1 under the counterpart causal.
    if (sub == 1) {
        const int magazzino = Intero(DocR, QStringLiteral("IdMagazzino"));
        const int arrivo = Intero(DocT, QStringLiteral("IdMagArrivo"));
        F("IdCausale")->SetAsString(Contro);
        F("IdMagazzino1")->SetAsInteger(arrivo != 0 ? arrivo : magazzino);
        F("IdMagazzino2")->SetAsInteger(magazzino);
        causale = Contro;
    }
    // Posted before the details are made, because they are filed under the key of this row.
    Mov->Post();
    // The phase look-up is reset for the main row only. The counterpart reuses its result, so both
    // rows make the same choice about leaving the phase chain.
    if (sub == 0) {
        UltimaVariante.clear();
        FaseLetta = false;
    }
    // These are the amounts the balance is about to receive, kept because the cost details may
    // change the row's value afterwards.
    const double quantita = Numero(Mov, QStringLiteral("Quantita")), valorePrima = Numero(Mov, QStringLiteral("Valore"));
    const bool conDettagli = CreaDettagli();
    // Without details the row goes to the balance in one amount, after the same phase check that
    // the details make.
    if (!conDettagli) {
        LeggiFase(QString());
        SvuotaFaseFinale();
        AggiornaFase(false, causale, QString(), QString(), QString(), quantita, valorePrima, Rigo("IdUM"));
    }
    // Does nothing if the phase has been read already; it makes sure the look-up has been done
    // before Fuori is consulted below.
    LeggiFase(UltimaVariante);
    // The cost details may revalue the row: it is posted after them, and what the phase balance
    // took at the document's value moves to the new one, which the row's removal will take out.
    CostiDettaglio();
    const double valoreDopo = Numero(Mov, QStringLiteral("Valore"));
    // The two values are compared at the decimals used for amounts, so a difference below the last
    // decimal causes no correction. From 100 to 120, a row without details has 100 taken out and
    // 120 put in.
    if (ConfrontaValori(Formati().GetDecimali(fnValoreIT), valoreDopo, valorePrima) != 0) {
        if (conDettagli) {
            RivalutaDettagli(causale, quantita > 0 ? valorePrima / quantita : 0);
        } else {
            AggiornaFase(true, causale, QString(), QString(), QString(), quantita, valorePrima, Rigo("IdUM"));
            AggiornaFase(false, causale, QString(), QString(), QString(), quantita, valoreDopo, Rigo("IdUM"));
        }
    }
    // Emptying the phase or generating the costs can leave the row in edit state, and this post
    // stores those changes.
    if (Mov->State() == dsEdit)
        Mov->Post();
    // A row that was stored without a phase and now has one on the document may have a copy in the
    // base warehouse. That copy is removed and the link to it set to zero, in the dataset and in
    // the table, before the test below decides on a new one.
    if (TipoOp == 1 && trovato && faseEra.isEmpty() && !Rigo("IdFase").isEmpty()) {
        if (!C->CLV_ReplicaMagazzinoBase(3, Mov))
            throw EXError(QStringLiteral("Errore in replica dati su magazzino base"));
        Mov->Edit();
        F("KMovMag")->SetAsInteger(0);
        Mov->Post();
        C->Database()->ExecuteDirect(QStringLiteral("UPDATE CLVMovMagazzino SET KMovMag = 0 WHERE KMagTR = %1")
                                         .arg(Intero(Mov, QStringLiteral("KMagTR"))));
    }
    // With production active, a row is replicated if its document row has no phase or has a
    // positive KOrdD. Without production it is replicated when no phase follows.
    const bool replica = Produzione ? (Rigo("IdFase").isEmpty() || Intero(DocR, QStringLiteral("KOrdD")) > 0) : Fuori();
    if (replica && !C->CLV_ReplicaMagazzinoBase(TipoOp, Mov))
        throw EXError(QStringLiteral("Errore in replica dati su magazzino base"));
}

} // namespace

// TipoOp 1 modifies, 2 inserts and 3 deletes the movement of one document row, with its
// counterpart for transfers. False is returned after a message, and whatever was booked before the
// failure is not undone here, so the rollback is up to the caller.
bool TDMIBClv::CLV_GeneraMovimentoMagazzinoFase(int TipoOp, int TipoDoc, const QString &IdCausMag, bool FlDettCosti,
                                                TDataSet *DsDocT, TDataSet *DsDocR, TDataSet *DsMovMag,
                                                TDataSet *DsEsistMag, TDataSet *DsMovMagD, TXQuery * /*QAppo*/,
                                                int /*FlTipoMovimento*/, TDataSet *cdsMovMatricole)
{
    TScritturaFase s;
    s.C = this;
    s.TipoOp = TipoOp;
    s.TipoDoc = TipoDoc;
    s.FlDettCosti = FlDettCosti;
    s.DocT = DsDocT;
    s.DocR = DsDocR;
    s.Mov = DsMovMag;
    s.Esist = DsEsistMag;
    s.MovD = DsMovMagD;
    try {
        s.M = &Magazzino();
        const QString prodotto = Testo(DsDocR, QStringLiteral("IdProdotto"));
        TXlkTable *articoli = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
        if (!articoli || !articoli->Locate(QStringLiteral("IdProdotto"), prodotto, {}))
            throw EXError(QStringLiteral("Prodotto ") + prodotto + QStringLiteral(" non esistente "));
        const int carico = Intero(articoli, QStringLiteral("FlTipoCarico"));
        const int protocollo = Intero(DsDocT, QStringLiteral("ProtMagazzino"));
        // Products with these load types get no phase movement. An insertion ends at once, while a
        // modification is turned into a deletion, so that a movement booked when the product had
        // another type is removed.
        if ((carico >= 10 && carico <= 13) || carico == 20) {
            if (TipoOp == 2 || protocollo < 1)
                return true;
            s.TipoOp = TipoOp = 3;
        }
        if (Config(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlTipoMagazzini"), 0) == 2)
            return true;
        if (IdCausMag.isEmpty())
            throw EXError(QStringLiteral("Causale di magazzino vuota"));
        if (protocollo < 1)
            throw EXError(QStringLiteral("Protocollo di magazzino non specificato sulla testa del documento"));
        s.Causale = IdCausMag;
        TXlkTable *scar = s.M->Lookup(QStringLiteral("lkCausaliMagScar"));
        // A causal set for this document type, document causal and row type replaces the one
        // passed in. If it is found but empty, the row makes no movement and the call ends with
        // success.
        if (scar->Locate(QStringLiteral("FlTipoDocumento;IdCausale;TipoRigo"),
                         QVariantList{TipoDoc, s.Doc("IdCausale"), Intero(DsDocR, QStringLiteral("TipoRigo"))}, {}))
            s.Causale = Testo(scar, QStringLiteral("IdCausaleMaga"));
        if (s.Causale.isEmpty())
            return true;
        TXlkTable &causali = CausaliMag();
        if (!causali.Locate(QStringLiteral("IdCausale"), s.Causale, {}))
            throw EXError(QStringLiteral("Causale di magazzino <%1> non valida").arg(s.Causale));
        // Copied now because the search for the earlier causal further down moves the same shared
        // table to another row.
        s.Contro = Testo(&causali, QStringLiteral("IdContropartita"));
        s.Classe = Intero(&causali, QStringLiteral("FlClasse"));
        s.IdGruppoVoci = Testo(&causali, QStringLiteral("IdGruppoVoci"));
        const TDateTime data = Data(DsDocT, QStringLiteral("DataDocumento"));
        if (!s.M->TrovaEsercizioDallaData(data, s.Esercizio, true, false, true))
            throw EXError(
                QStringLiteral("Esercizio di magazzino non trovato o non valido con la data del documento <%1>").arg(Gma(data)));
        s.KRigo = TipoDoc == 20 ? Intero(DsDocR, QStringLiteral("KBolleTR")) : 0;
        s.TipoRigo = LeggiTipoRigoDoc(TipoDoc, QString(), Intero(DsDocR, QStringLiteral("TipoRigo")));
        s.Produzione = ModuloProduzione_Attivo();
        s.ConMatricole = MatricoleGestite();
        s.Matricole = cdsMovMatricole;
        if (s.ConMatricole && !s.Matricole) {
            // If the caller gave no serial numbers, those of the document are loaded here, so that
            // the details and the final status update have a set to work on.
            TXClientDataSet *m = FDataSet->DatasetClient(QStringLiteral("cdsMatricole"));
            m->Close();
            // Only document type 20 has a head key here; the others read head key 0.
            m->SetCommandText(QStringLiteral("SELECT *\nFROM MATDettMatricole\nWHERE FlTipoDocumento = %1\n AND KTestaDoc = %2")
                                  .arg(TipoDoc)
                                  .arg(TipoDoc == 20 ? Intero(DsDocT, QStringLiteral("KBolleTT")) : 0));
            m->Open();
            s.Matricole = m;
        }
        if (!DsMovMag->Active())
            DsMovMag->Open();

        bool trovato = false;
        QString faseEra, causaleEra, controEra;
        int classeEra = -1;
        // The earlier causal may differ from today's, and the undo must reverse what was really
        // booked, so it is read from the stored row. An insertion skips the search and starts with
        // nothing to undo.
        if (TipoOp == 1 || TipoOp == 3) {
            trovato = s.Cerca(0);
            if (trovato) {
                faseEra = Testo(DsMovMag, QStringLiteral("IdFase"));
                causaleEra = Testo(DsMovMag, QStringLiteral("IdCausale"));
                if (!causali.Locate(QStringLiteral("IdCausale"), causaleEra, {}))
                    throw EXError(QStringLiteral("Causale di magazzino precedente <%1> non valida").arg(causaleEra));
                classeEra = Intero(&causali, QStringLiteral("FlClasse"));
                controEra = Testo(&causali, QStringLiteral("IdContropartita"));
            }
        }
        // Says whether the stored movement was a transfer, which is independent of whether the new
        // one is. For a row not found it is false.
        const bool trasfEra = classeEra == 4 || !controEra.isEmpty();
        if (TipoOp == 3) {
            if (trovato)
                s.Rimuovi(causaleEra);
            // The counterpart is removed under its own stored causal. If it is missing the user is
            // told, but the deletion still counts as successful.
            if (trasfEra) {
                if (s.Cerca(1))
                    s.Rimuovi(Testo(DsMovMag, QStringLiteral("IdCausale")));
                else
                    MostraMessaggio(QStringLiteral("Movimento di magazzino non trovato"), mtWarning, mbOK);
            }
            return true;
        }
        // The old booking is taken back while Mov still holds the old values, since ScriviRigo
        // overwrites them. A modification that finds no row just writes a new one.
        if (trovato)
            s.Annulla(causaleEra);
        s.ScriviRigo(0, trovato, faseEra);

        bool controTrovato = false;
        QString faseControEra;
        // If the movement was a transfer and still is, the counterpart is undone and rewritten; if
        // it no longer is, it is removed. If it has only now become one, nothing is searched and a
        // new counterpart is appended below.
        if (TipoOp == 1 && trasfEra) {
            controTrovato = s.Cerca(1);
            if (!controTrovato && s.Trasferimento())
                throw EXError(QStringLiteral("Rigo di magazzino non trovato"));
            if (controTrovato) {
                faseControEra = Testo(DsMovMag, QStringLiteral("IdFase"));
                // A transfer that is one no longer leaves no counterpart behind.
                if (!s.Trasferimento())
                    s.Rimuovi(Testo(DsMovMag, QStringLiteral("IdCausale")));
                else
                    s.Annulla(Testo(DsMovMag, QStringLiteral("IdCausale")));
            }
        }
        if (s.Trasferimento())
            s.ScriviRigo(1, controTrovato, faseControEra);

        // The status of the serial numbers is refreshed last, once both rows and their details are
        // in place.
        if (s.ConMatricole && s.Matricole && ServiziMatricole()) {
            s.Matricole->First();
            while (!s.Matricole->Eof()) {
                ServiziMatricole()->AggiornaStatoMatricole(0, Testo(s.Matricole, QStringLiteral("IdProdotto")),
                                                           Testo(s.Matricole, QStringLiteral("IdMatricola")),
                                                           Testo(s.Matricole, QStringLiteral("IdFase")),
                                                           Intero(s.Matricole, QStringLiteral("IdMagazzino")), true);
                s.Matricole->Next();
            }
        }
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- the stock engine's costing

int TDMIBClv::TrovaDistintaBaseFase(const QString &IdProdotto, TDateTime Data, const QString &IdVariante)
{
    // The key starts at 0 and is returned as it is unless the search sets it; CostiDettaglio takes
    // 0 as no bill of materials.
    int k = 0;
    Magazzino().TrovaDistintaBase(IdProdotto, Data, k, IdVariante);
    return k;
}

bool TDMIBClv::GeneraDettCostiFase(int KDistinta, const QString &IdGruppoVoci, TDataSet *DsMovMagD, TDataSet *DsMovMag,
                                   double Quantita, const QString &IdFase, bool Ricarichi)
{
    // The cost dataset is needed only on this path, so a caller that asks for no cost details may
    // leave it null.
    if (!DsMovMagD)
        throw EXError(QStringLiteral("Tabella dei dettagli costi non indicata"));
    if (!DsMovMagD->Active())
        DsMovMagD->Open();
    // The stock engine accepts lists of bills and quantities; a phase row passes one of each, and
    // the two lists must stay the same length.
    return Magazzino().GeneraDettCostiMagDaDistinta({KDistinta}, IdGruppoVoci, QString(), DsMovMagD, DsMovMag, {Quantita},
                                                    1, IdFase, Ricarichi, false, 0, 0, 0);
}

double TDMIBClv::CalcolaPrezzoFase(int TipoValore, int IdMagazzino, const QString &IdProdotto, const QString &IdFase,
                                   const QString &IdListino, TDateTime Data, double CostoStandard, double PrezzoVendita)
{
    TDMIBMag &m = Magazzino();
    TCalcolaPrezzoDB c;
    // The structure is initialised first, so the fields not assigned below hold the stock engine's
    // starting values. Moving this call after the assignments would risk losing them.
    m.InitCalcolaPrezzo(c);
    c.TipoValore = TipoValore;
    c.IdMagazzino = IdMagazzino;
    c.IdComponente = IdProdotto;
    c.IdFase = IdFase;
    c.IdListino = IdListino;
    c.DataElaborazione = Data;
    c.CostoStandard = CostoStandard;
    c.PrezzoVendita = PrezzoVendita;
    // Starts at 0, which is what the caller receives if the calculation sets no price.
    double prezzo = 0;
    m.CalcolaPrezzoDB(c, prezzo, 0);
    return prezzo;
}
