#pragma once
// The fulfilment state shared by the sales documents that later documents fulfil: customer orders,
// customer offers and delivery notes. Each keeps the same three steps (the fulfilled row, its
// quantity details, the head's state) and differs only in columns and in a few rules, which
// TMembroEvasione names. The modules (TDMISOrc, TDMISOfc, TDMISVen) own their datasets and pass
// them in; nothing here keeps state between calls or opens a transaction.

#include "ui/forms/messaggi.h"

#include <QString>

class TDataSet;
class TXClientTable;
class TXDatabase;
class TXQuery;
class TXSQLDataSet;

struct TMembroEvasione {
    int TipoDocumento = 2;            // 2 order, 4 offer, 0 delivery note
    QString TabellaRighe;             // OrdiniCliRighe ...
    QString ChiaveTesta;              // KOrdiniCliT ...
    QString ChiaveRigo;               // KOrdiniCliR ...
    QString Quantita;                 // QuantitaOrd, or Quantita for delivery notes
    QString Evasa;                    // QuantitaSpe, or QuantitaEva for delivery notes
    bool Annullata = false;           // the cancelled quantity closes the row (orders)
    bool Prelievi = false;            // picking lists move QuantitaPre (orders)
    bool PerValore = false;           // rows may be fulfilled by value (orders)
    int NumValori = 0;                // fulfilled values written: 4 orders, 2 offers, 0 notes
    bool StatoTre = true;             // rows in state 3 count in the head state
    bool StatoTreFatto = false;       // a row in state 3 counts as done (orders)
    QString CondizioneEsporta;        // the head state's condition on the row types' flags
    TMsgDlgType TipoMessaggio = mtInformation;
    QString ModuloVariante;           // "MORC", "MOFC", "MVEN"
};

const TMembroEvasione &MembroOrdini();
const TMembroEvasione &MembroOfferte();
const TMembroEvasione &MembroBolle();

// The row update of the family: DsR is searched by the reference kRif; qtaDoc is what the
// fulfilling row brings. False with nothing posted when the row is missing; false after a message
// (the member's kind) when an update fails.
bool AggiornaRigoEvaso(const TMembroEvasione &m, int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR,
                       TDataSet *DsR, int kRif, double qtaDoc, double QtaOld, double QtaSaldoOld);

// The fulfilling row's head, row and reference fields for the quantity details.
struct TCampiDettaglio {
    QString Testa, Rigo, Riferimento;
};

// The detail update of the family; false (no message) on any failure, with no edit left open.
bool AggiornaDettaglioEvaso(const TMembroEvasione &m, int TipoOp, int TipoDoc, const TCampiDettaglio &campi,
                            TDataSet *DsR, TDataSet *DsDocR, TDataSet *DsTDet, TXClientTable *TRSDettQtaDoc);

// The head state computed from the rows' state counts c[0..3] by the member's table.
int StatoTestaDaConteggi(const TMembroEvasione &m, const int c[4]);

// The head state update; DsT is searched unless FlDocOrigine. qAppo reads the rows' states,
// AggRigheNoEsp (null for offers) updates the rows no later document takes.
bool AggiornaStatoTestaEvasa(const TMembroEvasione &m, int KTesta, TDataSet *DsT, bool FlDocOrigine,
                             TXQuery *qAppo, TXSQLDataSet *AggRigheNoEsp, TXDatabase *db);

// The statement that sets the state of the rows no later document takes, as each server takes it
// (TipoDocumento 2 orders, 0 delivery notes).
QString TestoAggRigheNoEsp(bool SQLServer, int TipoDocumento);
// The statement that reads the rows' states for the head state.
QString TestoStatiRighe(const TMembroEvasione &m, int KTesta, int trRAE, int trConai, int trConaiSA);
