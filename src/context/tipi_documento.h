#pragma once
// The company's document types as accounting and as invoicing see them, read once per company
// from the views vTipiDocumentoContab and vTipiDocumentoFatture. A code the company does not know
// answers the null type (code -1, no flags, sign 1), so callers never meet a missing type.

#include <QString>
#include <map>
#include <memory>

class TXDatabase;

struct TXTipoDocumentoContab {
    int FlTipoDocumento = -1;
    QString DsTipoDocumento;
    bool FlFattura = false;
    bool FlNotaCredito = false;
    int FlSegno = 1;
    bool FlDifferita = false;
    bool FlSplitPay = false;
    bool FlStorno = false;
    bool FlTrasformaIva = false;
};

struct TXTipoDocumentoFatture {
    int FlTipoDocumento = -1;
    QString DsTipoDocumento;
    bool FlFattura = false;
    bool FlNotaCredito = false;
    bool FlNotaDebito = false;
    int FlSegno = 1;
    bool FlDifferita = false;
};

class TXElencoTipiDocContab {
public:
    // Reads the view; raises when it cannot be read or holds a code twice.
    explicit TXElencoTipiDocContab(TXDatabase *db);
    virtual ~TXElencoTipiDocContab();
    TXElencoTipiDocContab(const TXElencoTipiDocContab &) = delete;
    TXElencoTipiDocContab &operator=(const TXElencoTipiDocContab &) = delete;

    // The type of that code, or the null type; owned by the list.
    virtual const TXTipoDocumentoContab &GetTipoDocumento(int codice) const;
    // Forgets every type; the null type stays.
    virtual void Clear();
    const TXTipoDocumentoContab &TipoNullo() const { return FTipoNullo; }
    int Count() const { return static_cast<int>(FTipi.size()); }

private:
    TXTipoDocumentoContab FTipoNullo;
    std::map<int, std::unique_ptr<TXTipoDocumentoContab>> FTipi;
};

class TXElencoTipiDocFatture {
public:
    explicit TXElencoTipiDocFatture(TXDatabase *db);
    virtual ~TXElencoTipiDocFatture();
    TXElencoTipiDocFatture(const TXElencoTipiDocFatture &) = delete;
    TXElencoTipiDocFatture &operator=(const TXElencoTipiDocFatture &) = delete;

    virtual const TXTipoDocumentoFatture &GetTipoDocumento(int codice) const;
    virtual void Clear();
    const TXTipoDocumentoFatture &TipoNullo() const { return FTipoNullo; }
    int Count() const { return static_cast<int>(FTipi.size()); }

private:
    TXTipoDocumentoFatture FTipoNullo;
    std::map<int, std::unique_ptr<TXTipoDocumentoFatture>> FTipi;
};
