#pragma once
// The fulfilment state of the purchasing documents that later documents fulfil: purchase requests
// (15), supplier quotations (14), supplier orders (12) and fee notes (101). One line engine, one head
// rule and one detail engine; each document is a row of facts (TMembroEvasioneAcq) that says where
// it differs. The modules pass their own datasets in from their virtual operations, so that a
// replacing module can still change one document's behaviour; nothing here opens a transaction.

#include "ui/forms/messaggi.h"

#include <QString>
#include <functional>

class TDataSet;
class TXClientTable;
class TXDatabase;
class TXQuery;
class TXSQLDataSet;

// The fulfilling line's fields that reach the fulfilled line, by the fulfilling document's kind.
struct TCampiEvasioneAcq {
    QString Riferimento; // the fulfilled line's key
    QString Quantita;    // the quantity brought; empty: none
};

// The fulfilling line's head, line and reference fields for the quantity details; empty reads 0.
struct TCampiDettaglioAcq {
    QString Testa, Rigo, Riferimento;
};

// Fulfilment by value: none, by net and gross amounts (orders), by price (fee notes).
enum class TPerValoreAcq { No, Importi, Prezzo };

struct TMembroEvasioneAcq {
    int TipoDocumento = 12;
    QString TabellaRighe;                                 // OrdiniForRighe ...
    QString ChiaveTesta;                                  // KOrdiniForT ... (heads dataset)
    QString ChiaveRigo;                                   // KOrdiniForR ...
    std::function<TCampiEvasioneAcq(int TipoDoc)> Campi;  // by the fulfilling document's kind
    bool ArrotondaQuantita = true;                        // the new quantities at the quantity decimals
    bool Annullata = false;                               // QuantitaAnn is part of the residual
    bool ArrotondaResiduo = true;
    bool ConfrontoNumeri = false;                         // state tests as plain numbers
    int NumValori = 0;                                    // fulfilled values written: 0, 2 or 4
    bool QuotaSoloEvasa = false;                          // partial share from QuantitaSpe alone
    TPerValoreAcq PerValore = TPerValoreAcq::No;
    bool Tasse = false;                                   // CONAI and RAEE lines follow the line
    bool ViaOfferta = false;                              // a line reached through a quotation goes whole
    TMsgDlgType TipoMessaggio = mtInformation;
    // Head rule.
    QString TestoRighe;                                   // the lines' states; the head key is appended
    QString CondizioneConta;
    bool EscludeTasse = false;                            // the RAEE and CONAI line types are not counted
    bool StatoTreParziale = false;                        // a line in state 3 makes the head partial
    QString ModuloVariante;                               // size-grid hook after the head: "MOFF", "MORF"
    bool DopoTestaOrdine = false;                         // lines carried nowhere, totals, ordered quantities
    // Details.
    std::function<TCampiDettaglioAcq(int TipoDoc)> CampiDettaglio;
    bool ArrotondaDettaglio = true;
    bool SaldoAzzerato = false;                           // a withdrawal sets the closed quantity to 0
};

const TMembroEvasioneAcq &MembroRichieste();
const TMembroEvasioneAcq &MembroOfferteFor();
const TMembroEvasioneAcq &MembroOrdiniFor();
const TMembroEvasioneAcq &MembroParcelle();

// The line update: DsR is located by the member's reference of DsDocR. False without a message when
// the line is missing; false after the member's message when an update fails (what was posted stays).
bool AggiornaRigoEvasoAcq(const TMembroEvasioneAcq &m, int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR,
                          TDataSet *DsR, double QtaOld, double QtaSaldoOld);

// The head state from the counts of lines in states 0 to 3.
int StatoTestaAcq(const TMembroEvasioneAcq &m, const int c[4]);
// The statement that reads the states of the lines that count.
QString TestoStatiRigheAcq(const TMembroEvasioneAcq &m, int KTesta, int trRAE, int trConai, int trConaiSA);
// The statement that moves the order lines carried into no document, as each server takes it.
QString TestoAggRigheNoEspAcq(bool SQLServer);
// The three levy line types: BBAS 08 TipoRigoRAE, SCON 01 TipoRigoConai and TipoRigoConaiSA.
void TipiRigoTasseAcq(int &trRAE, int &trConai, int &trConaiSA);

// The head update; DsT is located unless FlDocOrigine. qAppo reads the lines (one is made on db when
// null); AggRigheNoEsp moves the order lines carried nowhere.
bool AggiornaStatoTestaEvasaAcq(const TMembroEvasioneAcq &m, int KTesta, TDataSet *DsT, bool FlDocOrigine,
                                TXQuery *qAppo, TXSQLDataSet *AggRigheNoEsp, TXDatabase *db);

// The detail update (TipoOp 0 adds, 1 withdraws); false without a message on any failure.
bool AggiornaDettaglioEvasoAcq(const TMembroEvasioneAcq &m, int TipoOp, int TipoDoc, TDataSet *DsR, TDataSet *DsDocR,
                               TDataSet *DsTDet, TXClientTable *TRSDettQtaDoc, TXDatabase *db);
// The request's statement on all the details of a request line reached through a quotation.
QString TestoDettagliViaOfferta(int TipoOp, int KRDARifR);
