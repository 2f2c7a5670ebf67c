#pragma once
// The VAT registers' protocols and checks, as free functions over a connection and the caller's
// datasets (ProtIVABase by year, ProtIVA by year and series): the date a VAT registration may carry,
// the lock of a period whose settlement went into the periodic communication, the next protocol
// and the counters moved forward or back, the documents of a register, registrations out of order,
// the characters a document number keeps and the VAT-group configuration's presence. The general
// ledger module hands in the settings and joins them to its operations.
//
// Register types: 1 to 3 sales (invoices, self-invoices, receipts), 4 and 5 purchases.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>

class TDataSet;
class TXDatabase;

struct TImpostazioniProtIva {
    bool LiquidazioneTrimestrale = false; // BCGE01.FlTipoLiqIva = 1
    bool FlNumFatture = false;            // BCGE01.FlNumFatture = 1: invoice numbers follow the protocol
    bool FlTorvaFiscaleDatiLiquidazioniIva = false; // the company's detected parameter
};

// ProtIVA's columns of a register type: printed up to, last protocol, last invoice number (only for
// types 1 and 3 with FlNumFatture); empty outside 1-5.
QString ColonnaStampaRegistroIva(int Tipo);
QString ColonnaProtocolloIva(int Tipo);
QString ColonnaNumFatturaIva(int Tipo, bool FlNumFatture);

// True when the period is locked by the settlement communication; asks the user only for a period
// prepared and not sent, with FlRichieste.
bool CheckTorvaFiscaleLiquidazioniIva(TXDatabase *db, const TImpostazioniProtIva &imp, int Anno, int Mese,
                                      bool FlRichieste, bool FlMsgBlk, bool FlCtrlProvv, bool FlLiquidazione,
                                      QString &Messaggio);
// True when a registration may carry vvData in register (Tipo, Serie); otherwise Msg says why.
bool ControlloDataIva(TXDatabase *db, const TImpostazioniProtIva &imp, TDataSet *TTabGen, TDataSet *TTabProt,
                      TDateTime vvData, int Tipo, int Serie, QString &Msg, bool FlRichieste);
// The next protocol of the register, -1 (told) when the year and series have no row or the type is
// not a register's.
int LeggiProtIva(TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie);
// After writing (FlRipristina false) or deleting (true) registration Numero; false (told) on failure.
bool AggiornaProtIva(TXDatabase *db, const TImpostazioniProtIva &imp, TDataSet *TTabProt, TDateTime vvData, int Tipo,
                     int Serie, int Numero, bool FlRipristina);
// "type=count" per document type of a register's VAT heads (Anno 0: every year); false on error.
bool ControllaDocumentiRegistroIva(TXDatabase *db, int Anno, int TipoRegistro, int NumRegistro, QStringList &NumDocs);
// False, with DataMax the register's latest registration of the year, when DataReg is earlier.
bool ControllaDataRegistrazioneIva(TXDatabase *db, TDateTime DataReg, int TipoRegistro, int NumRegistro,
                                   TDateTime &DataMax);
// The characters from code 32 up to 127 (type 1) or 255 (type 2); any other type gives "".
QString ImpostaNumDocumentoIva(const QString &NumDocumento, int TipoControllo);
bool GIEsisteCfg(TXDatabase *db);
