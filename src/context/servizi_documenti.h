#pragma once
// What the document-services module (the suite's "DMISBas") answers the business folders that
// stand beside it. The module installs itself when it is created and takes itself away when
// destroyed; until then ServiziDocumenti() is null and the callers do without.

#include "base/tdatetime.h"

#include <QString>

class TDataSet;
class TXlkTable;

class IServiziDocumenti {
public:
    virtual ~IServiziDocumenti() = default;
    // The one-row lookup of the product variants by IdVariante (DsVariante among its columns).
    virtual TXlkTable *LkVarianti() = 0;

    // --- document services
    // The competence date of a document date: kind 0 the date, any other the end of its month.
    virtual TDateTime DataCompetenzaDoc(int TipoData, TDateTime DataDoc, TDataSet *Tabella) = 0;
    // The next number of a document type, year and series over a dataset of ProtDocumenti: 0 when
    // the numbering row is missing, -1 on an error (shown).
    virtual int GetProtocolloDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie) = 0;
    // Stores a registered number (TipoAgg 0) or the cancellation of the last one (TipoAgg 1), in
    // the caller's transaction; false after a warning.
    virtual bool SetProtocolloDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie, int Numero, int TipoAgg,
                                  TDateTime DataDoc, bool FlControllaData) = 0;
    // The VAT code of a document row (a product's dataset, or its code, or neither).
    virtual QString GetIdIvaRigoDoc(int AFlTipoDocumento, int ATipoRigo, TDataSet *ADsTestaDoc, TDataSet *ADsArticolo,
                                    const QString &AIdProdotto, bool AFlProvvisorio) = 0;
    // The VAT code for a row kind (gift rows take the code's gift codes).
    virtual QString AssegnaCodiceIva(const QString &IdIva, int TipoRigo, int TipoDoc) = 0;
    // The accounts of the row being edited; false when they cannot be computed.
    virtual bool ImpostaContiRigoDoc(int TipoDoc, TDataSet *tTesta, TDataSet *tRighe) = 0;
    // The head's exemption from its account, letter of intent, destination and causal.
    virtual void ImpostaIdEsenzione(int FlTipoAnagrafica, TDataSet *Testa, TDateTime vvData, int FlTipoDocumento) = 0;
    // The reference as a row's description, its part beyond 60 characters also in the type's notes.
    virtual void AssegnaRiferimentoARigoDocumento(short TipoDoc, TDataSet *Righe, const QString &Riferimento) = 0;
};

// Not owned; null removes them.
void InstallaServiziDocumenti(IServiziDocumenti *servizi);
IServiziDocumenti *ServiziDocumenti();
