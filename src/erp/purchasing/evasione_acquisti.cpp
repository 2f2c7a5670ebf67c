// The fulfilment state of requests, quotations, supplier orders and fee notes.
#include "erp/purchasing/evasione_acquisti.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_documenti.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"

#include <memory>

namespace
{
// Decimals are read from Formati() on each call, so the routines below round with the settings in
// force when they run.
int DecQtaAcq() { return Formati().GetDecimali(fnQuantita); }
int DecValESAcq() { return Formati().GetDecimali(fnValoreES); }
int DecValITAcq() { return Formati().GetDecimali(fnValoreIT); }

// Writes to the current record without editing or posting; the caller must already have the
// dataset in edit state.
void CampoNumeroAcq(TDataSet *ds, const QString &campo, double valore) { ds->FieldByName(campo)->SetAsFloat(valore); }
// Line states as computed below: 0 nothing fulfilled, 1 partly fulfilled, 2 nothing left open.
// State 3 is not set by the line routine, but the head count recognises it.
void StatoAcq(TDataSet *ds, int stato) { ds->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(stato); }

// These names serve both the document line tables and the quantity details, so both must keep the
// same spelling.
const QString cSpe = QStringLiteral("QuantitaSpe");
const QString cSal = QStringLiteral("QuantitaSal");
const QString cOrd = QStringLiteral("QuantitaOrd");
const QString cAnn = QStringLiteral("QuantitaAnn");
const QString cImp = QStringLiteral("ImportoSpedito");
const QString cImpL = QStringLiteral("ImportoSpeditoL");
const QString cCval = QStringLiteral("ControvSpedito");
const QString cCvalL = QStringLiteral("ControvSpeditoL");

} // namespace

// Describes request lines to the shared routines, which branch on these settings instead of on the
// document. The lambda runs once, at the first call, and the reference stays valid afterwards;
// settings not assigned keep the struct's defaults.
const TMembroEvasioneAcq &MembroRichieste()
{
    static const TMembroEvasioneAcq m = [] {
        TMembroEvasioneAcq r;
        r.TipoDocumento = 15;
        r.TabellaRighe = QStringLiteral("RDARighe");
        r.ChiaveTesta = QStringLiteral("KRDAT");
        r.ChiaveRigo = QStringLiteral("KRDAR");
        // The document type is ignored: whatever line fulfils a request points to it through
        // KRDARifR and gives its QuantitaOrd.
        r.Campi = [](int) { return TCampiEvasioneAcq{QStringLiteral("KRDARifR"), QStringLiteral("QuantitaOrd")}; };
        r.ArrotondaQuantita = false;
        // Residual and fulfilled quantity are compared directly with zero, not through
        // ConfrontaValori at the quantity decimals.
        r.ConfrontoNumeri = true;
        // Enables the whole-line treatment when the source line has a non-zero KOffertaR, both for
        // the line and for its quantity details.
        r.ViaOfferta = true;
        r.TipoMessaggio = mtWarning;
        // Must end right after the equals sign, because TestoStatiRigheAcq appends the head key
        // and then CondizioneConta, which therefore has to start with " AND".
        r.TestoRighe = QStringLiteral("SELECT R.FLStato FROM RDARighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = "
                                      "C.TipoRigo AND C.FlTipoDocumento = 15 AND C.IdCausale = '') WHERE R.KRDAT = ");
        // Lines of class 2 weigh on the head's state only if their type has FlEsportaOrd = 1;
        // lines of other classes always count.
        r.CondizioneConta = QStringLiteral(" AND ( C.FlClasseRigo <> 2 OR ( C.FlClasseRigo = 2 AND C.FlEsportaOrd = 1 ) )");
        r.CampiDettaglio = [](int) {
            return TCampiDettaglioAcq{QStringLiteral("KOrdiniForT"), QStringLiteral("KOrdiniForR"),
                                      QStringLiteral("KRDARifR")};
        };
        r.ArrotondaDettaglio = false;
        // Releasing a request detail sets its QuantitaSal to 0 instead of subtracting the source
        // detail's balance.
        r.SaldoAzzerato = true;
        return r;
    }();
    return m;
}

const TMembroEvasioneAcq &MembroOfferteFor()
{
    static const TMembroEvasioneAcq m = [] {
        TMembroEvasioneAcq r;
        r.TipoDocumento = 14;
        r.TabellaRighe = QStringLiteral("OfferteForRighe");
        r.ChiaveTesta = QStringLiteral("KOfferteForT");
        r.ChiaveRigo = QStringLiteral("KOfferteForR");
        r.Campi = [](int TipoDoc) {
            // Only a line of type 12 supplies a quantity. For other types the empty name leaves
            // QuantitaSpe unchanged both when adding and when releasing, while QuantitaSal still
            // moves.
            return TCampiEvasioneAcq{QStringLiteral("KOffertaR"), TipoDoc == 12 ? QStringLiteral("QuantitaOrd") : QString()};
        };
        // Two values means the net amount and its countervalue are apportioned; from four upwards
        // the gross pair is written as well.
        r.NumValori = 2;
        r.TestoRighe = QStringLiteral("SELECT R.FLStato FROM OfferteForRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = "
                                      "C.TipoRigo AND C.FlTipoDocumento = 14 AND C.IdCausale = '') WHERE R.KOfferteForT = ");
        r.CondizioneConta = QStringLiteral(" AND R.FlDefinito IN ( 0, 1, 2 ) AND C.FlEsportaOrd = 1");
        r.ModuloVariante = QStringLiteral("MOFF");
        r.CampiDettaglio = [](int TipoDoc) {
            // Other types get empty names, which the detail routine turns into key 0.
            return TipoDoc == 12 ? TCampiDettaglioAcq{QStringLiteral("KOrdiniForT"), QStringLiteral("KOrdiniForR"),
                                                      QStringLiteral("KOffertaR")}
                                 : TCampiDettaglioAcq{};
        };
        return r;
    }();
    return m;
}

const TMembroEvasioneAcq &MembroOrdiniFor()
{
    static const TMembroEvasioneAcq m = [] {
        TMembroEvasioneAcq r;
        r.TipoDocumento = 12;
        r.TabellaRighe = QStringLiteral("OrdiniForRighe");
        r.ChiaveTesta = QStringLiteral("KOrdiniForT");
        r.ChiaveRigo = QStringLiteral("KOrdiniForR");
        r.Campi = [](int TipoDoc) {
            // A source line of type 2 uses its own pair of fields; the other types share KOrdineR
            // and Quantita.
            return TipoDoc == 2 ? TCampiEvasioneAcq{QStringLiteral("KOrdineRigo"), QStringLiteral("QuantitaOrd")}
                                : TCampiEvasioneAcq{QStringLiteral("KOrdineR"), QStringLiteral("Quantita")};
        };
        r.Annullata = true;
        r.NumValori = 4;
        // Takes effect only when the caller passes a non-zero TipoEvasione; otherwise order lines
        // are fulfilled by quantity.
        r.PerValore = TPerValoreAcq::Importi;
        r.Tasse = true;
        r.TestoRighe = QStringLiteral("SELECT R.FLStato FROM OrdiniForRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = "
                                      "C.TipoRigo AND C.FlTipoDocumento = 12 AND C.IdCausale = '') WHERE kOrdiniForT = ");
        // Keeps the three configured tax line types out of the count, so they cannot hold an order
        // head open or close it.
        r.EscludeTasse = true;
        r.CondizioneConta = QStringLiteral(" AND ( C.FlEsportaOrd = 1 OR C.FlEsportaBol = 1 OR C.FlEsportaFat = 1 )");
        // With this set, a line in state 3 beside open ones makes the head partial: one line in
        // state 0 and one in state 3 give 1, where other members give 0.
        r.StatoTreParziale = true;
        r.ModuloVariante = QStringLiteral("MORF");
        // Turns on the order-only work of the head routine: aligning lines that are not exported,
        // refreshing the total still to fulfil and updating the stock commitment movements.
        r.DopoTestaOrdine = true;
        r.CampiDettaglio = [](int TipoDoc) {
            switch (TipoDoc) {
            case 0:
                return TCampiDettaglioAcq{QStringLiteral("KBolleForT"), QStringLiteral("KBolleForR"), QStringLiteral("KOrdineR")};
            case 1:
                return TCampiDettaglioAcq{QStringLiteral("KFattForT"), QStringLiteral("KFattForR"), QStringLiteral("KOrdineR")};
            case 2:
                return TCampiDettaglioAcq{QStringLiteral("KOrdiniForT"), QStringLiteral("KOrdiniForR"),
                                          QStringLiteral("KOrdineRigo")};
            default:
                return TCampiDettaglioAcq{};
            }
        };
        return r;
    }();
    return m;
}

const TMembroEvasioneAcq &MembroParcelle()
{
    static const TMembroEvasioneAcq m = [] {
        TMembroEvasioneAcq r;
        r.TipoDocumento = 101;
        r.TabellaRighe = QStringLiteral("PAParcelleRighe");
        r.ChiaveTesta = QStringLiteral("KParcellaT");
        r.ChiaveRigo = QStringLiteral("KParcellaR");
        // The source line holds the reference under the same name as the key of the line it points
        // to.
        r.Campi = [](int) { return TCampiEvasioneAcq{QStringLiteral("KParcellaR"), QStringLiteral("Quantita")}; };
        r.ArrotondaQuantita = false;
        r.Annullata = true;
        r.ArrotondaResiduo = false;
        r.NumValori = 2;
        // The apportioned share ignores the balance: with 10 ordered, 4 fulfilled and 3 balanced
        // it is 0.4, where other members would use 0.7.
        r.QuotaSoloEvasa = true;
        // In fulfilment by value the source line's Prezzo is accumulated, not its ImportoNN.
        r.PerValore = TPerValoreAcq::Prezzo;
        r.TestoRighe = QStringLiteral("SELECT R.FLStato FROM PAParcelleRighe R INNER JOIN TipiRigoCfg C ON (R.TipoRigo = "
                                      "C.TipoRigo AND C.FlTipoDocumento = 101 AND C.IdCausale = '') WHERE R.kParcellaT = ");
        r.CondizioneConta = QStringLiteral(" AND ( C.FlClasseRigo <> 2 OR ( C.FlClasseRigo = 2 AND ( C.FlEsportaBol = 1 "
                                           "OR C.FlEsportaFat = 1 OR C.FlEsportaPak = 1 ) ) )");
        return r;
    }();
    return m;
}

// Applies one source line to the line it refers to. TipoOp 2 adds the quantity and balance found
// in DsDocR, 3 takes back the old ones passed by the caller, and other codes mostly just recompute
// state and values. It leaves DsR positioned on the line and returns false, with no message, when
// a dataset is null or the line is not found.
bool AggiornaRigoEvasoAcq(const TMembroEvasioneAcq &m, int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR,
                          TDataSet *DsR, double QtaOld, double QtaSaldoOld)
{
    if (!DsR || !DsDocR)
        return false;
    const TCampiEvasioneAcq campi = m.Campi(TipoDoc);
    try {
        if (!DsR->Active())
            DsR->Open();
        // Leaves before Edit when the reference matches nothing, so no pending change has to be
        // cancelled.
        if (!DsR->Locate(m.ChiaveRigo, InteroCampo(DsDocR, campi.Riferimento), {}))
            return false;
        const int decQ = DecQtaAcq();
        const int decES = DecValESAcq();
        const int decIT = DecValITAcq();
        auto v = [DsR](const QString &c) { return NumeroCampo(DsR, c); };
        auto doc = [DsDocR](const char *c) { return NumeroCampo(DsDocR, QLatin1String(c)); };
        // A request line reached through a quotation is fulfilled or released as a whole.
        const bool viaOfferta = m.ViaOfferta && InteroCampo(DsDocR, QStringLiteral("KOffertaR")) != 0;
        DsR->Edit();

        PTipoRigoDoc tr = LeggiTipoRigoDoc(m.TipoDocumento, QString(), InteroCampo(DsR, QStringLiteral("TipoRigo")));
        // Class 2 lines carry only a state: no quantity or amount is touched. Through a quotation,
        // operations 1 and 2 close the line and 3 reopens it.
        if (tr && tr->FlClasseRigo == 2) {
            if (viaOfferta) {
                if (TipoOp == 1 || TipoOp == 2)
                    StatoAcq(DsR, 2);
                else if (TipoOp == 3)
                    StatoAcq(DsR, 0);
            } else {
                // Without a quotation the line closes only if the source line has FlSaldoRigo = 1;
                // a release, or any other flag value, puts it back to 0.
                StatoAcq(DsR, TipoOp == 3 ? 0 : InteroCampo(DsDocR, QStringLiteral("FlSaldoRigo")) == 1 ? 2 : 0);
            }
            DsR->Post();
            return true;
        }

        // Fulfilment by value accumulates amounts and balance, leaves QuantitaSpe as it is, and
        // returns before the quantity and tax steps further down.
        if (m.PerValore != TPerValoreAcq::No && TipoEvasione != 0) {
            // Other operations get sign 0, so amounts keep their value and only state and
            // countervalue are worked out again.
            const double segno = TipoOp == 2 ? 1 : TipoOp == 3 ? -1 : 0;
            // On release the balance comes from the caller's old value, but the amount is still
            // read from DsDocR, which must therefore hold the amount that was added.
            const double saldo = TipoOp == 2 ? doc("QuantitaSaldo") : TipoOp == 3 ? QtaSaldoOld : 0;
            if (m.PerValore == TPerValoreAcq::Prezzo) {
                CampoNumeroAcq(DsR, cImp, v(cImp) + segno * doc("Prezzo"));
                CampoNumeroAcq(DsR, cSal, v(cSal) + segno * saldo);
                const double residuo = v(cOrd) - v(cSpe) - v(cAnn) - v(cSal);
                // Amounts alone never close the line. With 10 ordered and an amount of 50 it is in
                // state 1; it reaches 2 once fulfilled, cancelled and balanced quantities cover
                // the 10.
                StatoAcq(DsR, residuo > 0 ? (v(cImp) > 0 ? 1 : 0) : 2);
                const double netto = v(QStringLiteral("ImportoNN"));
                // The countervalue follows the share of the net amount: net 100, countervalue 200
                // and 50 fulfilled give 100. A zero net gives 0 instead of a division by zero.
                CampoNumeroAcq(DsR, cCval,
                               netto != 0 ? Arrotonda(decIT, v(QStringLiteral("ControValoreNN")) * v(cImp) / netto) : 0);
            } else {
                CampoNumeroAcq(DsR, cImp, Arrotonda(decES, v(cImp) + segno * doc("ImportoNN")));
                CampoNumeroAcq(DsR, cImpL, Arrotonda(decES, v(cImpL) + segno * doc("ImportoLordo")));
                CampoNumeroAcq(DsR, cSal, Arrotonda(decQ, v(cSal) + segno * saldo));
                const double residuo = Arrotonda(decQ, v(cOrd) - v(cSpe) - v(cAnn) - v(cSal));
                // The gross amount decides between untouched and partial, compared at the amount's
                // decimals so that a tiny remainder does not count.
                StatoAcq(DsR, residuo > 0 ? (ConfrontaValori(decES, v(cImpL), 0) > 0 ? 1 : 0) : 2);
                const double netto = v(QStringLiteral("ImportoNN"));
                const double lordo = v(QStringLiteral("ImportoLordo"));
                // A net that is zero or negative at these decimals gives a countervalue of 0; the
                // gross pair below follows the same rule.
                CampoNumeroAcq(DsR, cCval,
                               ConfrontaValori(decES, netto, 0) > 0
                                   ? Arrotonda(decIT, v(QStringLiteral("ControValoreNN")) * v(cImp) / netto)
                                   : 0);
                CampoNumeroAcq(DsR, cCvalL,
                               ConfrontaValori(decES, lordo, 0) > 0
                                   ? Arrotonda(decIT, v(QStringLiteral("ControValoreL")) * v(cImpL) / lordo)
                                   : 0);
            }
            DsR->Post();
            return true;
        }

        auto qta = [&](double x) { return m.ArrotondaQuantita ? Arrotonda(decQ, x) : x; };
        if (viaOfferta) {
            // Setting fulfilled equal to ordered and clearing the balance brings the residual to
            // 0, so the line closes whatever quantity the source line carries.
            if (TipoOp == 2) {
                CampoNumeroAcq(DsR, cSpe, v(cOrd));
                CampoNumeroAcq(DsR, cSal, 0);
            } else if (TipoOp == 3) {
                CampoNumeroAcq(DsR, cSpe, 0);
                CampoNumeroAcq(DsR, cSal, 0);
            }
        } else if (TipoOp == 2) {
            // A member without a quantity field for this document type adds 0, yet its balance is
            // still updated.
            const double q = campi.Quantita.isEmpty() ? 0 : NumeroCampo(DsDocR, campi.Quantita);
            CampoNumeroAcq(DsR, cSpe, qta(v(cSpe) + q));
            CampoNumeroAcq(DsR, cSal, qta(v(cSal) + doc("QuantitaSaldo")));
        } else if (TipoOp == 3) {
            // Only a member that takes a quantity from this kind of line gives one back.
            if (!campi.Quantita.isEmpty())
                CampoNumeroAcq(DsR, cSpe, qta(v(cSpe) - QtaOld));
            CampoNumeroAcq(DsR, cSal, qta(v(cSal) - QtaSaldoOld));
        }

        const double ordinata = v(cOrd);
        // QuantitaAnn is read only for members that declare it, so the tables of the others need
        // not have the field.
        double residuo = ordinata - v(cSpe) - (m.Annullata ? v(cAnn) : 0) - v(cSal);
        if (m.ArrotondaResiduo)
            residuo = Arrotonda(decQ, residuo);
        const bool aperta = m.ConfrontoNumeri ? residuo > 0 : ConfrontaValori(decQ, residuo, 0) > 0;
        const bool evasa = m.ConfrontoNumeri ? v(cSpe) > 0 : ConfrontaValori(decQ, v(cSpe), 0) > 0;
        // With 10 ordered: 4 fulfilled gives 1; 4 fulfilled and 6 balanced gives 2; only 3
        // balanced gives 0, because a balance alone does not make a line partial. An ordered
        // quantity of 0 with nothing else recorded leaves no residual and gives 2.
        const int stato = aperta ? (evasa ? 1 : 0) : 2;
        StatoAcq(DsR, stato);

        // Over-fulfilment closes the line with its whole values, never more.
        double impSpe = 0, cvalSpe = 0;
        if (m.NumValori >= 2) {
            // A zero ordered quantity yields share 0 and avoids the division; such a line normally
            // ends in state 2, where the share is not used.
            const double quota =
                ordinata == 0 ? 0 : (v(cSpe) + (m.QuotaSoloEvasa ? 0 : v(cSal))) / ordinata;
            auto parte = [&](int dec, const char *campo) {
                const double intero = v(QLatin1String(campo));
                // A closed line takes the full value even if part of it was only balanced. While
                // open, 4 fulfilled of 10 on a net of 200 gives 80.
                return stato == 2 ? intero : Arrotonda(dec, intero * quota);
            };
            impSpe = parte(decES, "ImportoNN");
            cvalSpe = parte(decIT, "ControValoreNN");
            CampoNumeroAcq(DsR, cImp, impSpe);
            CampoNumeroAcq(DsR, cCval, cvalSpe);
            if (m.NumValori >= 4) {
                CampoNumeroAcq(DsR, cImpL, parte(decES, "ImportoLordo"));
                CampoNumeroAcq(DsR, cCvalL, parte(decIT, "ControValoreL"));
            }
        }
        DsR->Post();

        // The linked tax rows receive the state just posted. Only members with Tasse get this far,
        // and the step is skipped when no document service is registered.
        if (m.Tasse && (stato == 0 || stato == 1 || stato == 2)) {
            if (IServiziDocumenti *docs = ServiziDocumenti()) {
                // A closed line reports the whole ordered quantity, not what was actually
                // fulfilled; an untouched one reports zero quantity and amounts.
                const double qtaSpe = stato == 2 ? ordinata : stato == 1 ? v(cSpe) : 0;
                const double imp = stato == 0 ? 0 : impSpe;
                const double cval = stato == 0 ? 0 : cvalSpe;
                const int kRigo = InteroCampo(DsR, m.ChiaveRigo);
                QString errConai;
                // A negative result means failure; it is raised as an exception so that the
                // handler below shows the message and returns false.
                if (docs->CONAIAggiornaRighe(m.TipoDocumento, kRigo, QStringLiteral("FlStato"), stato, errConai, qtaSpe,
                                             imp, cval, v(cSal)) < 0)
                    throw EXError(QStringLiteral("Errore in aggiornamento riferimenti CONAI collegati: ") + errConai);
                if (docs->RAEAggiornaRigheTasse(m.TipoDocumento, kRigo, QStringLiteral("FlStato"), stato, qtaSpe, imp,
                                                cval, v(cSal)) < 0)
                    throw EXError(QStringLiteral("Errore in aggiornamento riferimenti RAEE collegati"));
            }
        }
        return true;
    } catch (const std::exception &e) {
        AnnullaModificheDataSet(DsR);
        MostraMessaggio(TestoEccezione(e), m.TipoMessaggio, mbOK);
        return false;
    }
}

// Derives the head's state from c, where c[i] is the number of lines in state i. The order of the
// tests matters: no lines gives 0, all in state 3 gives 3, and only 2 and 3 together give 2.
// Counts {1,0,2,0} then give 1, because something is closed while a line is still open.
int StatoTestaAcq(const TMembroEvasioneAcq &m, const int c[4])
{
    if (c[0] + c[1] + c[2] + c[3] == 0)
        return 0;
    if (c[0] + c[1] + c[2] == 0)
        return 3;
    if (c[0] + c[1] == 0)
        return 2;
    return c[1] + c[2] + (m.StatoTreParziale ? c[3] : 0) > 0 ? 1 : 0;
}

// Reads the line types used for taxes from the company configuration, falling back to 0, 36 and 37
// both when the setting is absent and when no configuration is loaded.
void TipiRigoTasseAcq(int &trRAE, int &trConai, int &trConaiSA)
{
    trRAE = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("08"),
                                                    QStringLiteral("TipoRigoRAE"), 0)
                        : 0;
    trConai = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("SCON"), QStringLiteral("01"),
                                                      QStringLiteral("TipoRigoConai"), 36)
                          : 36;
    trConaiSA = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("SCON"), QStringLiteral("01"),
                                                        QStringLiteral("TipoRigoConaiSA"), 37)
                            : 37;
}

// Builds the statement by appending only integers to the member's fixed text, so no quoting is
// needed. The count condition goes last.
QString TestoStatiRigheAcq(const TMembroEvasioneAcq &m, int KTesta, int trRAE, int trConai, int trConaiSA)
{
    QString sql = m.TestoRighe + QString::number(KTesta);
    if (m.EscludeTasse)
        sql += QStringLiteral(" AND R.TipoRigo <> %1 AND R.TipoRigo <> %2 AND R.TipoRigo <> %3")
                   .arg(trRAE)
                   .arg(trConai)
                   .arg(trConaiSA);
    return sql + m.CondizioneConta;
}

// Targets order lines whose type has all three export flags at 0, those the head count leaves out;
// keep this condition and the order member's CondizioneConta in step. SQL Server gets an UPDATE
// with a join, other databases an EXISTS, and both use the same parameter names so the caller
// binds them once.
QString TestoAggRigheNoEspAcq(bool SQLServer)
{
    if (SQLServer)
        return QStringLiteral("UPDATE R\n SET R.FLStato = :NewStato\nFROM OrdiniForRighe R\n"
                              "INNER JOIN TipiRigoCfg C ON ( R.TipoRigo = C.TipoRigo AND C.FlTipoDocumento = 12 AND "
                              "C.IdCausale = '' )\n"
                              "WHERE R.kOrdiniForT = :KOrdine AND R.TipoRigo <> :TipoRigoRAE AND R.TipoRigo <> "
                              ":TipoRigoCONAI AND R.TipoRigo <> :TipoRigoCONAI_SA\n"
                              " AND C.FlEsportaOrd = 0 AND C.FlEsportaBol = 0 AND C.FlEsportaFat = 0");
    return QStringLiteral("UPDATE OrdiniForRighe\n SET FlStato = :NewStato\n"
                          "WHERE KOrdiniForT = :KOrdine AND TipoRigo <> :TipoRigoRAE AND TipoRigo <> :TipoRigoCONAI "
                          "AND TipoRigo <> :TipoRigoCONAI_SA\n"
                          " AND EXISTS ( SELECT 1 FROM TipiRigoCfg C WHERE C.TipoRigo = OrdiniForRighe.TipoRigo AND "
                          "C.FlTipoDocumento = 12 AND C.IdCausale = '' AND C.FlEsportaOrd = 0 AND C.FlEsportaBol = 0 "
                          "AND C.FlEsportaFat = 0 )");
}

// Recomputes a head's state from its lines. They are read by query, so line changes must have
// reached the database first. With FlDocOrigine the caller owns DsT: it must be on the right head
// and already in edit, and this routine does not locate, post or cancel it.
bool AggiornaStatoTestaEvasaAcq(const TMembroEvasioneAcq &m, int KTesta, TDataSet *DsT, bool FlDocOrigine,
                                TXQuery *qAppo, TXSQLDataSet *AggRigheNoEsp, TXDatabase *db)
{
    if (!DsT)
        return false;
    std::unique_ptr<TXQuery> propria;
    try {
        if (!FlDocOrigine) {
            if (!DsT->Active())
                DsT->Open();
            if (!DsT->Locate(m.ChiaveTesta, KTesta, {}))
                return false;
        }
        // A private query is created only when the caller lends none; it is declared outside the
        // try and frees itself on every exit.
        if (!qAppo) {
            propria = std::make_unique<TXQuery>();
            propria->SetDatabase(db);
            qAppo = propria.get();
        }
        int trRAE = 0, trConai = 0, trConaiSA = 0;
        TipiRigoTasseAcq(trRAE, trConai, trConaiSA);
        int c[4] = {0, 0, 0, 0};
        qAppo->Close();
        qAppo->SetSQL(TestoStatiRigheAcq(m, KTesta, trRAE, trConai, trConaiSA));
        qAppo->Open();
        while (!qAppo->Eof()) {
            const int s = qAppo->Fields().at(0)->AsInteger();
            // Other values are ignored, which also keeps the index within the four counters.
            if (s >= 0 && s <= 3)
                ++c[s];
            qAppo->Next();
        }
        qAppo->Close();
        const int stato = StatoTestaAcq(m, c);

        // An unchanged state writes nothing, and the lines that are not exported are left alone
        // too.
        if (stato != InteroCampo(DsT, QStringLiteral("FlStato"))) {
            if (!FlDocOrigine)
                DsT->Edit();
            StatoAcq(DsT, stato);
            if (!FlDocOrigine)
                DsT->Post();
            if (m.DopoTestaOrdine && AggRigheNoEsp) {
                AggRigheNoEsp->Close();
                AggRigheNoEsp->SetCommandText(TestoAggRigheNoEspAcq(db && db->TipoDataBase() == tdbSQLServer));
                // Lines that are not exported have no fulfilment of their own, so they follow the
                // head: closed with it, and back to 0 for any other head state.
                AggRigheNoEsp->Params.ParamByName(QStringLiteral("NewStato")).SetAsInteger(stato == 2 ? 2 : 0);
                AggRigheNoEsp->Params.ParamByName(QStringLiteral("KOrdine")).SetAsInteger(KTesta);
                AggRigheNoEsp->Params.ParamByName(QStringLiteral("TipoRigoRAE")).SetAsInteger(trRAE);
                AggRigheNoEsp->Params.ParamByName(QStringLiteral("TipoRigoCONAI")).SetAsInteger(trConai);
                AggRigheNoEsp->Params.ParamByName(QStringLiteral("TipoRigoCONAI_SA")).SetAsInteger(trConaiSA);
                AggRigheNoEsp->ExecSQL();
            }
        }

        // Done even if the head's state did not change, since the quantities behind the total can
        // move while the order stays partial.
        if (m.DopoTestaOrdine)
            if (IServiziDocumenti *docs = ServiziDocumenti())
                docs->AggiornaTotDocDaEvadere(m.TipoDocumento, DsT);
        // Skipped when the caller owns the head, when the member names no module, or when that
        // module is not active.
        if (!FlDocOrigine && !m.ModuloVariante.isEmpty() && ModuloAttivo(m.ModuloVariante) && DMIBase)
            DMIBase->VMProtoRegDettMulti(m.TipoDocumento, 1, DsT);
        if (m.DopoTestaOrdine)
            if (IServiziMagazzino *mag = ServiziMagazzino())
                if (!mag->AggiornaMovImpegno(m.TipoDocumento, KTesta, -1))
                    throw EXError(QStringLiteral("Errore in aggiornamento movimenti ordinato"));
        return true;
    } catch (const std::exception &e) {
        // Only edits begun by this routine are cancelled; a head owned by the caller keeps its
        // pending changes.
        if (!FlDocOrigine)
            AnnullaModificheDataSet(DsT);
        MostraMessaggio(TestoEccezione(e), m.TipoMessaggio, mbOK);
        return false;
    }
}

// Covers all quantity details of one request line in a single statement. Codes differ from the
// line routine: 0 fulfils and anything else releases, where that one uses 2 and 3.
QString TestoDettagliViaOfferta(int TipoOp, int KRDARifR)
{
    return (TipoOp == 0 ? QStringLiteral("UPDATE DettQtaDoc SET QuantitaSpe = Quantita, QuantitaSal = 0 WHERE "
                                         "FlTipoDocumento = 15 AND KRigoDoc = ")
                        : QStringLiteral("UPDATE DettQtaDoc SET QuantitaSpe = 0, QuantitaSal = 0 WHERE "
                                         "FlTipoDocumento = 15 AND KRigoDoc = ")) +
           QString::number(KRDARifR);
}

// Carries a source line's quantity details over to the details they fulfil: 0 adds, 1 takes back,
// and other codes are refused. Failures show no message and are reported only through the result.
bool AggiornaDettaglioEvasoAcq(const TMembroEvasioneAcq &m, int TipoOp, int TipoDoc, TDataSet *DsR, TDataSet *DsDocR,
                               TDataSet *DsTDet, TXClientTable *TRSDettQtaDoc, TXDatabase *db)
{
    if (TipoOp != 0 && TipoOp != 1)
        return false;
    if (!DsR || !DsDocR)
        return false;
    try {
        // A request reached through a quotation is updated directly in the database and needs
        // neither detail dataset, so their null check comes only after this branch.
        if (m.ViaOfferta && InteroCampo(DsDocR, QStringLiteral("KOffertaR")) != 0) {
            if (!db)
                return false;
            db->ExecuteDirect(TestoDettagliViaOfferta(TipoOp, InteroCampo(DsDocR, QStringLiteral("KRDARifR"))));
            return true;
        }
    } catch (const std::exception &) {
        return false;
    }
    if (!DsTDet || !TRSDettQtaDoc)
        return false;
    const TCampiDettaglioAcq campi = m.CampiDettaglio(TipoDoc);
    // The caller's filter is saved before being replaced and is put back at the end.
    const QString filtroPrima = DsTDet->Filter();
    const bool filtratoPrima = DsTDet->Filtered();
    bool esito = true;
    try {
        ApriAggiornaDataSet(*TRSDettQtaDoc);
        // An empty field name becomes key 0, so a document type without a mapping filters on 0
        // rather than reading a field that does not exist.
        auto chiave = [DsDocR](const QString &c) { return c.isEmpty() ? 0 : InteroCampo(DsDocR, c); };
        const int kTesta = chiave(campi.Testa);
        const int kRigo = chiave(campi.Rigo);
        const int kRif = chiave(campi.Riferimento);
        // Closed first so that the reopening below loads with the new filter.
        if (DsTDet->Active())
            DsTDet->Close();
        DsTDet->SetFilter(QStringLiteral("KTestaDoc = %1 AND KRigoDoc = %2").arg(kTesta).arg(kRigo));
        DsTDet->SetFiltered(true);
        DsTDet->Open();
        const int decQ = DecQtaAcq();
        const double segno = TipoOp == 0 ? 1 : -1;
        DsTDet->First();
        while (!DsTDet->Eof()) {
            // Checked once per detail, so a source line without details succeeds even when the
            // line it refers to is not there.
            if (!DsR->Locate(m.ChiaveRigo, kRif, {})) {
                esito = false;
                break;
            }
            const int kEva = InteroCampo(DsTDet, QStringLiteral("KDettDocEva"));
            // The key alone is not enough: the detail must also belong to this member's document
            // type. One that does not match is skipped without turning the result false.
            if (TRSDettQtaDoc->Locate(QStringLiteral("KDettQta"), kEva, {}) &&
                InteroCampo(TRSDettQtaDoc, QStringLiteral("FlTipoDocumento")) == m.TipoDocumento) {
                auto q = [&](double x) { return m.ArrotondaDettaglio ? Arrotonda(decQ, x) : x; };
                TRSDettQtaDoc->Edit();
                CampoNumeroAcq(TRSDettQtaDoc, cSpe,
                               q(NumeroCampo(TRSDettQtaDoc, cSpe) + segno * NumeroCampo(DsTDet, QStringLiteral("Quantita"))));
                // Releasing 4 from a balance of 6 leaves 2, except for members with SaldoAzzerato,
                // where it becomes 0.
                CampoNumeroAcq(TRSDettQtaDoc, cSal,
                               TipoOp == 1 && m.SaldoAzzerato
                                   ? 0
                                   : q(NumeroCampo(TRSDettQtaDoc, cSal) +
                                       segno * NumeroCampo(DsTDet, QStringLiteral("QuantitaSaldo"))));
                TRSDettQtaDoc->Post();
            }
            DsTDet->Next();
        }
    } catch (const std::exception &) {
        // Cancels only the record being edited; details posted in earlier turns of the loop stay
        // posted.
        AnnullaModificheDataSet(TRSDettQtaDoc);
        esito = false;
    }
    // A separate try lets the filter be restored after a failure in the loop as well. The dataset
    // is left closed, even if it was open on entry.
    try {
        DsTDet->Close();
        DsTDet->SetFiltered(filtratoPrima);
        DsTDet->SetFilter(filtroPrima);
    } catch (const std::exception &) {
        esito = false;
    }
    return esito;
}
