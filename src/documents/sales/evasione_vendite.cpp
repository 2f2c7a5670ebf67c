// The fulfilment state of orders, offers and delivery notes: rows, quantity details and heads.
#include "documents/sales/evasione_vendite.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/services/dmis_bas.h"

namespace
{
// Keeps orders, offers and delivery notes in step with the documents that draw on them: quantities
// and values on the row, quantities on its details, then the state of the head. A TMembroEvasione
// descriptor supplies table names, field names and switches, so one set of routines serves the
// three document kinds. AggiornaRigoEvaso and AggiornaDettaglioEvaso move the figures;
// AggiornaStatoTestaEvasa then queries the row states and derives the head's from them, so rows
// must have reached the database first. Operation codes differ: the row routine adds with 2 and
// removes with 3, the detail routine with 0 and 1.
int DecQtaEva() { return Formati().GetDecimali(fnQuantita); }
int DecValESEva() { return Formati().GetDecimali(fnValoreES); }
int DecValITEva() { return Formati().GetDecimali(fnValoreIT); }

// Gives 0 when no company configuration is loaded, the same value as the default for an unset key,
// so callers cannot tell the two cases apart.
int ConfigEvasione(const char *modulo, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"), QLatin1String(chiave), 0)
                       : 0;
}
int TipoRigoRAEEva()
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("08"),
                                                   QStringLiteral("TipoRigoRAE"), 0)
                       : 0;
}

void CampoNumero(TDataSet *ds, const QString &campo, double valore) { ds->FieldByName(campo)->SetAsFloat(valore); }

// Cancels the caller's row left in edit by a step that does not post it.
void AnnullaEdit(TDataSet *ds)
{
    // Cancel is called just for a row in edit or insert; a null dataset or one merely browsing is
    // left alone.
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert))
        ds->Cancel();
}
} // namespace

// Orders alone switch on cancelled quantities, picking and fulfilment by value here. The
// descriptor is built on the first call and shared afterwards, so the returned reference stays
// valid and must be treated as read-only.
const TMembroEvasione &MembroOrdini()
{
    static const TMembroEvasione m = [] {
        TMembroEvasione r;
        r.TipoDocumento = 2;
        r.TabellaRighe = QStringLiteral("OrdiniCliRighe");
        r.ChiaveTesta = QStringLiteral("KOrdiniCliT");
        r.ChiaveRigo = QStringLiteral("KOrdiniCliR");
        r.Quantita = QStringLiteral("QuantitaOrd");
        r.Evasa = QStringLiteral("QuantitaSpe");
        r.Annullata = true;
        r.Prelievi = true;
        r.PerValore = true;
        // Four means the net pair and the gross pair of fulfilled values are both written; two
        // stops at the net pair and zero writes neither.
        r.NumValori = 4;
        // Rows in state 3 count as progress for a mixed head: one open row and one in state 3 give
        // head state 1 instead of 0.
        r.StatoTreFatto = true;
        r.CondizioneEsporta =
            QStringLiteral(" AND ( C.FlEsportaOrd = 1 OR C.FlEsportaBol = 1 OR C.FlEsportaFat = 1 OR C.FlEsportaPak = 1 )");
        r.TipoMessaggio = mtInformation;
        r.ModuloVariante = QStringLiteral("MORC");
        return r;
    }();
    return m;
}

const TMembroEvasione &MembroOfferte()
{
    static const TMembroEvasione m = [] {
        TMembroEvasione r;
        r.TipoDocumento = 4;
        r.TabellaRighe = QStringLiteral("OfferteCliRighe");
        r.ChiaveTesta = QStringLiteral("KOfferteCliT");
        r.ChiaveRigo = QStringLiteral("KOfferteCliR");
        r.Quantita = QStringLiteral("QuantitaOrd");
        r.Evasa = QStringLiteral("QuantitaSpe");
        r.NumValori = 2;
        r.CondizioneEsporta = QStringLiteral(" AND ( C.FlEsportaBol = 1 OR C.FlEsportaFat = 1 OR C.FlEsportaOrd = 1 )");
        r.TipoMessaggio = mtInformation;
        r.ModuloVariante = QStringLiteral("MOFC");
        return r;
    }();
    return m;
}

// Delivery notes name their quantity fields differently and store no fulfilled values on the row.
// With StatoTre off, a row in state 3 is left out of the head's counts altogether.
const TMembroEvasione &MembroBolle()
{
    static const TMembroEvasione m = [] {
        TMembroEvasione r;
        r.TipoDocumento = 0;
        r.TabellaRighe = QStringLiteral("BolleCliRighe");
        r.ChiaveTesta = QStringLiteral("KBolleCliT");
        r.ChiaveRigo = QStringLiteral("KBolleCliR");
        r.Quantita = QStringLiteral("Quantita");
        r.Evasa = QStringLiteral("QuantitaEva");
        r.NumValori = 0;
        r.StatoTre = false;
        r.CondizioneEsporta = QStringLiteral(" AND C.FlEsportaBol = 1");
        r.TipoMessaggio = mtWarning;
        r.ModuloVariante = QStringLiteral("MVEN");
        return r;
    }();
    return m;
}

// Applies one document row to the source row with key kRif. TipoOp 2 adds qtaDoc and the settled
// quantity read from DsDocR; 3 takes back QtaOld and QtaSaldoOld, so the caller must pass the
// figures added earlier. Another TipoOp moves no quantity but still recomputes the state. False
// means a null dataset, a source row not found, a picking list against a row fulfilled by value,
// or an exception already shown to the user.
bool AggiornaRigoEvaso(const TMembroEvasione &m, int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR,
                       TDataSet *DsR, int kRif, double qtaDoc, double QtaOld, double QtaSaldoOld)
{
    if (!DsR || !DsDocR)
        return false;
    if (!DsR->Active())
        DsR->Open();
    // This moves the cursor of the caller's DsR, and the reads and writes below all rely on it
    // staying on this row.
    if (!DsR->Locate(m.ChiaveRigo, kRif, {}))
        return false;
    try {
        const int decQ = DecQtaEva();
        // Reads the field as it stands in the edit buffer, so after a write it returns the new
        // figure. The state calculation depends on this: the quantities have to be written before
        // it runs.
        auto v = [DsR](const QString &c) { return NumeroCampo(DsR, c); };
        const QString spe = m.Evasa;
        const QString sal = QStringLiteral("QuantitaSal");
        DsR->Edit();

        PTipoRigoDoc tr = LeggiTipoRigoDoc(m.TipoDocumento, QString(), InteroCampo(DsR, QStringLiteral("TipoRigo")));
        // Rows of class 2 carry no quantity arithmetic: the document's FlSaldoRigo closes them (2)
        // or leaves them open (0), and removing the document reopens them.
        if (tr && tr->FlClasseRigo == 2) {
            DsR->FieldByName(QStringLiteral("FlStato"))
                ->SetAsInteger(TipoOp == 3 ? 0 : InteroCampo(DsDocR, QStringLiteral("FlSaldoRigo")) == 1 ? 2 : 0);
            DsR->Post();
            return true;
        }

        const bool prelievo = m.Prelievi && TipoDoc == 16;
        // The document row comes from a picking row, so its quantity is already held in
        // QuantitaPre and must leave there as it enters the fulfilled field.
        const bool daPrelievo = m.Prelievi && (TipoDoc == 0 || TipoDoc == 1 || TipoDoc == 3) &&
                                InteroCampo(DsDocR, QStringLiteral("KPrelieviR")) > 0;
        const QString pre = QStringLiteral("QuantitaPre");

        // Members without PerValore go by quantity whatever TipoEvasione says.
        if (!m.PerValore || TipoEvasione == 0) {
            if (TipoOp == 2) {
                if (prelievo) {
                    CampoNumero(DsR, pre, Arrotonda(decQ, v(pre) + qtaDoc));
                } else {
                    // With 4 picked out of 10, delivering those 4 takes QuantitaPre from 4 to 0
                    // and the fulfilled quantity from 0 to 4. Without this step the same goods
                    // would count twice.
                    if (daPrelievo)
                        CampoNumero(DsR, pre, Arrotonda(decQ, v(pre) - qtaDoc));
                    CampoNumero(DsR, spe, Arrotonda(decQ, v(spe) + qtaDoc));
                    CampoNumero(DsR, sal,
                                Arrotonda(decQ, v(sal) + NumeroCampo(DsDocR, QStringLiteral("QuantitaSaldo"))));
                }
            } else if (TipoOp == 3) {
                if (prelievo) {
                    CampoNumero(DsR, pre, Arrotonda(decQ, v(pre) - QtaOld));
                } else {
                    // Mirror of the addition: the quantity goes back to being picked but not
                    // delivered.
                    if (daPrelievo)
                        CampoNumero(DsR, pre, Arrotonda(decQ, v(pre) + QtaOld));
                    CampoNumero(DsR, spe, Arrotonda(decQ, v(spe) - QtaOld));
                    CampoNumero(DsR, sal, Arrotonda(decQ, v(sal) - QtaSaldoOld));
                }
            }
            // Picking reserves goods without fulfilling them, so the row is posted with its state
            // and values as they were.
            if (prelievo) {
                DsR->Post();
                return true;
            }

            const double ordinata = v(m.Quantita);
            // Ordered 10, fulfilled 6, cancelled 1 and settled 0 leaves 3 open; settling those 3
            // leaves 0. QuantitaAnn is read just for members that declare it.
            const double aperta =
                Arrotonda(decQ, ordinata - v(spe) - (m.Annullata ? v(QStringLiteral("QuantitaAnn")) : 0) - v(sal));
            // Nothing left open gives 2, and so does a negative remainder from delivering more
            // than ordered. Otherwise the state is 1 if something was fulfilled and 0 if not.
            // Comparing at the quantity decimals keeps floating-point residue from holding a row
            // open.
            const int stato = ConfrontaValori(decQ, aperta, 0) > 0 ? (ConfrontaValori(decQ, v(spe), 0) > 0 ? 1 : 0) : 2;
            DsR->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(stato);

            // The fulfilled share of the row's values: whole once closed, else by quantity; a row
            // of no quantity has fulfilled nothing.
            const double quota =
                stato == 2 ? 1 : ConfrontaValori(decQ, ordinata, 0) == 0 ? 0 : (v(spe) + v(sal)) / ordinata;
            // A closed row takes the full amount rather than a rounded share, so no rounding
            // difference remains. For an open one, 4 fulfilled of 10 on an amount of 250 gives 250
            // * 0.4 = 100.
            const double impSpe = stato == 2 ? v(QStringLiteral("ImportoNN"))
                                             : Arrotonda(DecValESEva(), v(QStringLiteral("ImportoNN")) * quota);
            const double cvalSpe = stato == 2 ? v(QStringLiteral("ControValoreNN"))
                                              : Arrotonda(DecValITEva(), v(QStringLiteral("ControValoreNN")) * quota);
            // The amounts are computed even for members that do not store them, because the
            // contribution rows below need them.
            if (m.NumValori >= 2) {
                CampoNumero(DsR, QStringLiteral("ImportoSpedito"), impSpe);
                CampoNumero(DsR, QStringLiteral("ControvSpedito"), cvalSpe);
            }
            if (m.NumValori >= 4) {
                CampoNumero(DsR, QStringLiteral("ImportoSpeditoL"),
                            stato == 2 ? v(QStringLiteral("ImportoLordo"))
                                       : Arrotonda(DecValESEva(), v(QStringLiteral("ImportoLordo")) * quota));
                CampoNumero(DsR, QStringLiteral("ControvSpeditoL"),
                            stato == 2 ? v(QStringLiteral("ControValoreL"))
                                       : Arrotonda(DecValITEva(), v(QStringLiteral("ControValoreL")) * quota));
            }
            DsR->Post();

            // The contribution and eco-tax rows follow the product row with the state's quantities.
            if (TDMISBas *bas = DMISBas()) {
                // A closed row passes its whole ordered quantity even if part was settled: ordered
                // 10, fulfilled 6 and settled 4 passes 10, with the 4 given separately. An open
                // row passes zeros.
                const double qtaSpe = stato == 2 ? ordinata : stato == 1 ? v(spe) : 0;
                const double imp = stato == 0 ? 0 : impSpe;
                const double cval = stato == 0 ? 0 : cvalSpe;
                QString errConai;
                // A negative result signals failure; raising it here sends it through the common
                // catch, which shows the message and returns false.
                if (bas->CONAIAggiornaRighe(m.TipoDocumento, InteroCampo(DsR, m.ChiaveRigo), QStringLiteral("FlStato"),
                                            stato, errConai, qtaSpe, imp, cval, v(sal)) < 0)
                    throw EXError(QStringLiteral("Errore in aggiornamento riferimenti CONAI collegati: ") + errConai);
                if (bas->RAEAggiornaRigheTasse(m.TipoDocumento, InteroCampo(DsR, m.ChiaveRigo), QStringLiteral("FlStato"),
                                               stato, qtaSpe, imp, cval, v(sal)) < 0)
                    throw EXError(QStringLiteral("Errore in aggiornamento riferimenti RAEE collegati"));
            }
            return true;
        }

        // By value: a picking list does not fulfil values.
        if (prelievo) {
            AnnullaEdit(DsR);
            return false;
        }
        const int decES = DecValESEva();
        const QString imp = QStringLiteral("ImportoSpedito");
        const QString impL = QStringLiteral("ImportoSpeditoL");
        // Fulfilment by value accumulates amounts and leaves the fulfilled quantity untouched; the
        // settled quantity is the one quantity that moves.
        if (TipoOp == 2) {
            CampoNumero(DsR, imp, v(imp) + NumeroCampo(DsDocR, QStringLiteral("ImportoNN")));
            CampoNumero(DsR, impL, v(impL) + NumeroCampo(DsDocR, QStringLiteral("ImportoLordo")));
            CampoNumero(DsR, sal, v(sal) + NumeroCampo(DsDocR, QStringLiteral("QuantitaSaldo")));
        } else if (TipoOp == 3) {
            CampoNumero(DsR, imp, Arrotonda(decES, v(imp) - NumeroCampo(DsDocR, QStringLiteral("ImportoNN"))));
            CampoNumero(DsR, impL, Arrotonda(decES, v(impL) - NumeroCampo(DsDocR, QStringLiteral("ImportoLordo"))));
            CampoNumero(DsR, sal, Arrotonda(decQ, v(sal) - QtaSaldoOld));
        }
        // Since deliveries by value do not reduce the open quantity, the row closes through
        // settlement or cancellation. Ordered 1 with 400 of 1000 delivered is still open by 1,
        // hence state 1; settling that 1 brings it to 0 and state 2.
        const double aperta = Arrotonda(decQ, v(m.Quantita) - v(spe) - v(QStringLiteral("QuantitaAnn")) - v(sal));
        const int stato =
            ConfrontaValori(decQ, aperta, 0) > 0 ? (ConfrontaValori(decES, v(impL), 0) > 0 ? 1 : 0) : 2;
        DsR->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(stato);
        const int decIT = DecValITEva();
        const double importo = v(QStringLiteral("ImportoNN"));
        const double lordo = v(QStringLiteral("ImportoLordo"));
        // The counter-value follows the proportion of the amounts: 400 delivered of 1000 gives 0.4
        // of ControValoreNN. An amount of zero or less yields 0, which also avoids dividing by
        // zero.
        CampoNumero(DsR, QStringLiteral("ControvSpedito"),
                    importo > 0 ? Arrotonda(decIT, v(imp) / importo * v(QStringLiteral("ControValoreNN"))) : 0);
        CampoNumero(DsR, QStringLiteral("ControvSpeditoL"),
                    lordo > 0 ? Arrotonda(decIT, v(impL) / lordo * v(QStringLiteral("ControValoreL"))) : 0);
        DsR->Post();
        return true;
    } catch (const std::exception &e) {
        // Pending changes are dropped before the message appears, so the row does not stay in edit
        // while the user reads it.
        AnnullaModificheDataSet(DsR);
        MostraMessaggio(TestoEccezione(e), m.TipoMessaggio, mbOK);
        return false;
    }
}

// Walks the quantity details of one document row and moves each linked source detail in
// TRSDettQtaDoc by the same quantity. True does not mean something moved: details without a
// matching link are passed over. On return DsTDet is closed with its former filter back, so a
// caller that needs it must reopen it.
bool AggiornaDettaglioEvaso(const TMembroEvasione &m, int TipoOp, int TipoDoc, const TCampiDettaglio &campi,
                            TDataSet *DsR, TDataSet *DsDocR, TDataSet *DsTDet, TXClientTable *TRSDettQtaDoc)
{
    // Only adding (0) and removing (1) move the details.
    if (TipoOp != 0 && TipoOp != 1)
        return false;
    if (!DsR || !DsDocR || !DsTDet || !TRSDettQtaDoc)
        return false;
    // Saved before the filter is replaced, because the dataset belongs to the caller.
    const QString filtroPrima = DsTDet->Filter();
    const bool filtratoPrima = DsTDet->Filtered();
    bool esito = true;
    try {
        AnnullaChiudiDataSet(*TRSDettQtaDoc);
        TRSDettQtaDoc->Open();
        // An empty field name stands for a document without that key, and 0 is used in its place.
        const int kTesta = campi.Testa.isEmpty() ? 0 : InteroCampo(DsDocR, campi.Testa);
        const int kRigo = campi.Rigo.isEmpty() ? 0 : InteroCampo(DsDocR, campi.Rigo);
        const int kRif = campi.Riferimento.isEmpty() ? 0 : InteroCampo(DsDocR, campi.Riferimento);
        DsTDet->Close();
        DsTDet->SetFilter(QStringLiteral("KTestaDoc = %1 AND KRigoDoc = %2").arg(kTesta).arg(kRigo));
        DsTDet->SetFiltered(true);
        DsTDet->Open();
        const int decQ = DecQtaEva();
        const bool daPrelievo = m.Prelievi && (TipoDoc == 0 || TipoDoc == 1 || TipoDoc == 3) &&
                                InteroCampo(DsDocR, QStringLiteral("KPrelieviR")) > 0;
        // Removing runs the same steps with the sign reversed: a detail of 5 contributes +5 when
        // added and -5 when removed.
        const double segno = TipoOp == 0 ? 1 : -1;
        DsTDet->First();
        while (!DsTDet->Eof()) {
            // A missing source row ends the walk with false, though details posted in earlier
            // passes are not undone at this point. With no details the loop never runs, so the
            // missing row goes unnoticed and the result is true.
            if (!DsR->Locate(m.ChiaveRigo, kRif, {})) {
                esito = false;
                break;
            }
            const int kEva = InteroCampo(DsTDet, QStringLiteral("KDettDocEva"));
            // The link must lead to an existing detail of this member's document kind; otherwise
            // the detail is skipped without turning the result false.
            if (kEva > 0 && TRSDettQtaDoc->Locate(QStringLiteral("KDettQta"), kEva, {}) &&
                InteroCampo(TRSDettQtaDoc, QStringLiteral("FlTipoDocumento")) == m.TipoDocumento) {
                const double q = NumeroCampo(DsTDet, QStringLiteral("Quantita"));
                auto agg = [&](const char *campo, double delta) {
                    const QString c = QLatin1String(campo);
                    CampoNumero(TRSDettQtaDoc, c, Arrotonda(decQ, NumeroCampo(TRSDettQtaDoc, c) + delta));
                };
                TRSDettQtaDoc->Edit();
                // The kind of document picks the counter: 5 moves QuantitaPrd, 16 moves
                // QuantitaPre, the rest move the fulfilled and settled quantities. These two
                // special cases apply just to members with picking.
                if (m.Prelievi && TipoDoc == 5) {
                    agg("QuantitaPrd", segno * q);
                } else if (m.Prelievi && TipoDoc == 16) {
                    agg("QuantitaPre", segno * q);
                } else {
                    // Same transfer as on the row: what is delivered leaves the picked quantity,
                    // hence the opposite sign.
                    if (daPrelievo)
                        agg("QuantitaPre", -segno * q);
                    agg("QuantitaSpe", segno * q);
                    agg("QuantitaSal", segno * NumeroCampo(DsTDet, QStringLiteral("QuantitaSaldo")));
                }
                TRSDettQtaDoc->Post();
            }
            DsTDet->Next();
        }
    } catch (const std::exception &) {
        AnnullaModificheDataSet(TRSDettQtaDoc);
        esito = false;
    }
    // Kept apart from the block above so that the filter is restored after a failure too; an error
    // here also makes the result false.
    try {
        DsTDet->Close();
        DsTDet->SetFiltered(filtratoPrima);
        DsTDet->SetFilter(filtroPrima);
    } catch (const std::exception &) {
        esito = false;
    }
    return esito;
}

// Derives the head state from c, where c[s] is the number of rows in state s. The tests depend on
// their order. With StatoTre on, {0,0,0,2} gives 3, {0,0,2,1} gives 2 and {2,0,1,0} gives 1; a
// document with no counted rows gives 0.
int StatoTestaDaConteggi(const TMembroEvasione &m, const int c[4])
{
    const int c3 = m.StatoTre ? c[3] : 0;
    if (c[0] + c[1] + c[2] + c3 == 0)
        return 0;
    if (m.StatoTre && c[0] + c[1] + c[2] == 0)
        return 3;
    // Rows in state 3 do not hold the head open: once no row is in state 0 or 1, it is closed.
    if (c[0] + c[1] == 0)
        return 2;
    if (c[1] + c[2] + (m.StatoTreFatto ? c3 : 0) > 0)
        return 1;
    return 0;
}

// Builds the query for the states that weigh on the head. The RAE and CONAI row types are excluded
// because those rows follow their product row and would count it again; CondizioneEsporta drops
// rows whose type cannot be exported to a further document. The state must stay the first column,
// since the caller reads it by position.
QString TestoStatiRighe(const TMembroEvasione &m, int KTesta, int trRAE, int trConai, int trConaiSA)
{
    QString sql;
    if (m.TipoDocumento == 2)
        sql = QStringLiteral("SELECT R.FLStato FROM OrdiniCliRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = C.TipoRigo "
                             "AND C.FlTipoDocumento = 2 AND C.IdCausale = '') WHERE R.kOrdiniCliT = ");
    else if (m.TipoDocumento == 4)
        sql = QStringLiteral("SELECT R.FLStato FROM OfferteCliRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = "
                             "C.TipoRigo AND C.FlTipoDocumento = 4 AND C.IdCausale = '') WHERE R.KOfferteCliT = ");
    else
        sql = QStringLiteral("SELECT R.FLStato FROM BolleCliRighe R INNER JOIN TipiRigoCfg C ON ( R.TipoRigo = "
                             "C.TipoRigo AND C.FlTipoDocumento = 0 AND C.IdCausale = '' ) WHERE R.KBolleCliT = ");
    return sql + QString::number(KTesta) + QStringLiteral(" AND R.TipoRigo <> ") + QString::number(trRAE) +
           QStringLiteral(" AND R.TipoRigo <> ") + QString::number(trConai) + QStringLiteral(" AND R.TipoRigo <> ") +
           QString::number(trConaiSA) + m.CondizioneEsporta;
}

// Builds the update for rows whose type is exported nowhere, which are the ones the state query
// leaves out. SQL Server gets an UPDATE with a join, other databases a subquery. The parameter
// names, :KDdt for delivery notes and :KOrdine otherwise, must match those AggiornaStatoTestaEvasa
// fills in.
QString TestoAggRigheNoEsp(bool SQLServer, int TipoDocumento)
{
    const bool bolle = TipoDocumento == 0;
    const QString tabella = bolle ? QStringLiteral("BolleCliRighe") : QStringLiteral("OrdiniCliRighe");
    const QString flag = bolle ? QStringLiteral("C.FlEsportaBol = 0 AND C.FlEsportaOrd = 0")
                               : QStringLiteral("C.FlEsportaOrd = 0 AND C.FlEsportaBol = 0");
    if (SQLServer)
        return QStringLiteral("UPDATE R SET R.FLStato = :NewStato FROM %1 R INNER JOIN TipiRigoCfg C ON ( R.TipoRigo = "
                              "C.TipoRigo AND C.FlTipoDocumento = %2 AND C.IdCausale = '' ) WHERE %3 AND R.TipoRigo "
                              "<> :TipoRigoRAE AND R.TipoRigo <> :TipoRigoCONAI AND R.TipoRigo <> :TipoRigoCONAI_SA AND "
                              "%4 AND C.FlEsportaFat = 0 AND C.FlEsportaPak = 0")
            .arg(tabella, QString::number(TipoDocumento),
                 bolle ? QStringLiteral("R.KBolleCliT = :KDdt") : QStringLiteral("R.kOrdiniCliT = :KOrdine"), flag);
    // The subquery reads TipiRigoCfg without an alias, so the C. prefix has to go.
    QString flagPiano = flag;
    flagPiano.remove(QStringLiteral("C."));
    return QStringLiteral("UPDATE %1 SET FlStato = :NewStato WHERE %2 AND TipoRigo <> :TipoRigoRAE AND TipoRigo <> "
                          ":TipoRigoCONAI AND TipoRigo <> :TipoRigoCONAI_SA AND TipoRigo IN (SELECT TipoRigo FROM "
                          "TipiRigoCfg WHERE FlTipoDocumento = %3 AND IdCausale = '' AND %4 AND FlEsportaFat = 0 AND "
                          "FlEsportaPak = 0)")
        .arg(tabella, bolle ? QStringLiteral("KBolleCliT = :KDdt") : QStringLiteral("KOrdiniCliT = :KOrdine"),
             QString::number(TipoDocumento), flagPiano);
}

// Recomputes the head state from its rows. With FlDocOrigine true, DsT must already be on the
// right head and in edit: the routine writes the fields but leaves locating, editing and posting
// to the caller. qAppo is required, while AggRigheNoEsp and db may be null; without db the generic
// SQL is used.
bool AggiornaStatoTestaEvasa(const TMembroEvasione &m, int KTesta, TDataSet *DsT, bool FlDocOrigine, TXQuery *qAppo,
                             TXSQLDataSet *AggRigheNoEsp, TXDatabase *db)
{
    if (!DsT)
        return false;
    try {
        if (!FlDocOrigine) {
            if (!DsT->Active())
                DsT->Open();
            if (!DsT->Locate(m.ChiaveTesta, KTesta, {}))
                return false;
        }
        const int trRAE = TipoRigoRAEEva();
        const int trConai = ConfigEvasione("SCON", "TipoRigoConai");
        const int trConaiSA = ConfigEvasione("SCON", "TipoRigoConaiSA");
        int c[4] = {0, 0, 0, 0};
        qAppo->Close();
        qAppo->SetSQL(TestoStatiRighe(m, KTesta, trRAE, trConai, trConaiSA));
        qAppo->Open();
        while (!qAppo->Eof()) {
            const int s = qAppo->Fields().at(0)->AsInteger();
            // The bound keeps the index inside c and ignores unexpected states, including 3 for
            // members that do not use it.
            if (s >= 0 && s <= (m.StatoTre ? 3 : 2))
                ++c[s];
            qAppo->Next();
        }
        qAppo->Close();
        const int stato = StatoTestaDaConteggi(m, c);

        // An unchanged state skips the head write and the update of the non-exported rows, sparing
        // a needless edit and post.
        if (stato != InteroCampo(DsT, QStringLiteral("FlStato"))) {
            if (!FlDocOrigine)
                DsT->Edit();
            DsT->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(stato);
            // An offer that becomes partly fulfilled counts as accepted, dated and signed with the
            // current user's data. An acceptance already recorded keeps its date and operator.
            if (m.TipoDocumento == 4 && stato == 1 && InteroCampo(DsT, QStringLiteral("FlAccettazione")) != 1) {
                DsT->FieldByName(QStringLiteral("FlAccettazione"))->SetAsInteger(1);
                DsT->FieldByName(QStringLiteral("DataAccettazione"))->SetAsDateTime(UtenteCorrente().Data);
                DsT->FieldByName(QStringLiteral("IdOpeAccettazione"))->SetAsInteger(UtenteCorrente().Codice);
            }
            if (!FlDocOrigine)
                DsT->Post();
            if (AggRigheNoEsp) {
                AggRigheNoEsp->Close();
                AggRigheNoEsp->SetCommandText(
                    TestoAggRigheNoEsp(db && db->TipoDataBase() == tdbSQLServer, m.TipoDocumento));
                // No document can fulfil these rows, so they follow the head: closed with it at 2,
                // and back to 0 for any other state, as when a removed delivery takes the head
                // from 2 to 1.
                AggRigheNoEsp->Params.ParamByName(QStringLiteral("NewStato")).SetAsInteger(stato == 2 ? 2 : 0);
                AggRigheNoEsp->Params.ParamByName(m.TipoDocumento == 0 ? QStringLiteral("KDdt")
                                                                       : QStringLiteral("KOrdine"))
                    .SetAsInteger(KTesta);
                AggRigheNoEsp->Params.ParamByName(QStringLiteral("TipoRigoRAE")).SetAsInteger(trRAE);
                AggRigheNoEsp->Params.ParamByName(QStringLiteral("TipoRigoCONAI")).SetAsInteger(trConai);
                AggRigheNoEsp->Params.ParamByName(QStringLiteral("TipoRigoCONAI_SA")).SetAsInteger(trConaiSA);
                AggRigheNoEsp->ExecSQL();
            }
        }

        // Runs even if the state did not change: a row going from 4 to 6 fulfilled out of 10
        // leaves the head at 1 but alters what is still open.
        if (TDMISBas *bas = DMISBas())
            bas->AggiornaTotDocDaEvadere(m.TipoDocumento, DsT);
        if (!FlDocOrigine && ModuloAttivo(m.ModuloVariante) && DMIBase)
            DMIBase->VMProtoRegDettMulti(m.TipoDocumento, 1, DsT);
        // Orders also refresh their commitment movements when a warehouse service is present. A
        // refusal is raised as an error, so the caller receives false even though the state was
        // already written to DsT.
        if (m.TipoDocumento == 2) {
            if (IServiziMagazzino *mag = ServiziMagazzino())
                if (!mag->AggiornaMovImpegno(2, KTesta, -1))
                    throw EXError(QStringLiteral("Errore in aggiornamento movimenti impegno"));
        }
        return true;
    } catch (const std::exception &e) {
        // With FlDocOrigine true the pending edit belongs to the caller, who decides whether to
        // cancel it.
        if (!FlDocOrigine)
            AnnullaModificheDataSet(DsT);
        MostraMessaggio(TestoEccezione(e), m.TipoMessaggio, mbOK);
        return false;
    }
}
