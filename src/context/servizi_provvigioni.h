#pragma once
// What the commissions module (`DMIBPra`) answers the document totals, the document generator and
// the postings: the agents of a document, the commission percentages of a row, the agent of a
// customer's document, the area managers' chain and an agent's discount flags. The module writes
// nothing to the database. It is reached through `IServiziContabilita::Pra()`.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
struct TProvvInfo;

// One row of a document whose commissions are wanted.
struct TParamCalcolaProvvDoc {
    // The document type code: 0 sales DDT, 1 sales invoice, 2 customer order, 4 customer offer,
    // 6 retail sale, 101 fee invoice, ...
    int TipoDocumento = 0;
    TDataSet *DsTestaDoc = nullptr; // the document's head
    TDataSet *DsRigheDoc = nullptr; // positioned on the row
    double ControValore = 0;        // the row's net amount in the company currency
};

// What the percentages of a row depend on.
struct TParamCalcoloProvv {
    QString Tipo;    // account kind of the customer
    QString Cliente; // customer account
    int Dest = 0;    // destination, 0 = none
    QString Prodotto;
    QString Listino;
    QString Divisa;
    double ScT1 = 0, ScT2 = 0, ScT3 = 0, ScT4 = 0, ScT5 = 0; // head discounts
    double ScR1 = 0, ScR2 = 0, ScR3 = 0, ScR4 = 0, ScR5 = 0; // row discounts
    double Prezzo = 0;                                       // unit price
    double ImpNN = 0;                                        // net amount
    double Quantita = 0;
    TDateTime DataDoc = 0;
    QString IdUmDoc;
    double FattConvProd = 0;
    bool FlProvvisorio = false; // a provisional product, read from ArticoliProvv

    void Inizializza() { *this = TParamCalcoloProvv(); }
};

// What the search of one agent's table adds to the request.
struct TInternalParamCalcoloProvv {
    int Fascia = 0; // 1 first agent, 2 the others
    QString Nazione;
    QString Zona;
    QString CategoriaP;
    QString Attivita;
    QString GruppoPrv;

    void Inizializza() { *this = TInternalParamCalcoloProvv(); }
};

// The request of the agent of a customer's document.
struct TParamCtrlAgenteDoc {
    QString IdCliente;
    int IdDestinazione = 0; // 0 = none
    QString IdAgente;       // agent already chosen, or empty
    int TipoAgente = 0;     // 1 first agent, 2 second agent
    TDateTime DataCTRL = 0; // date at which the agent must still be active; 0 = no test

    void Inizializza() { *this = TParamCtrlAgenteDoc(); }
};

class IDMIBPra
{
  public:
    virtual ~IDMIBPra() = default;
    // Loads the first, second or third agent of ProvvInfo (ANumAgente 1 to 3), only when its code
    // changes (compared trimmed and in upper case).
    virtual void InizializzaProvvAgente(int ANumAgente, const QString &AIdAgente, TProvvInfo &ProvvInfo) = 0;
    // The three agents' percentages of the document row; PInfo is left as it was.
    virtual void CalcoloProvvigioniDocumenti(TParamCalcolaProvvDoc &AParamCalcolaProvvDoc,
                                             const TProvvInfo &PInfo, double &Provv1, double &Provv2,
                                             double &Provv3) = 0;
    virtual void CalcolaProvvigioni(const TProvvInfo &PInfo, TParamCalcoloProvv &AParamCalcoloProvv,
                                    double &Provv1, double &Provv2, double &Provv3) = 0;
    // The area managers of an agent: one line "level;agent;base;percentage" per agent of the chain,
    // the agent itself first at level "00". Always 0.
    virtual int CalcoloCapoArea(const QString &AAgente, double APerc, TDateTime AData,
                                QStringList &Lista) = 0;
    // The agent the allocation table gives a customer's product in that band; empty when none or
    // no longer active at the document's date.
    virtual QString CalcoloIdAgente(const QString &AIdCliente, const QString &AIdProdotto,
                                    int AIdDestinazione, int AFascia, TDateTime ADataDoc,
                                    bool AFlProvvisorio) = 0;
    // Which discounts reduce the agent's commission; all 0 for an agent that does not exist.
    virtual void AgenteTipoSconti(const QString &AIdAgente, int &FlScontoPag, int &FlScontiTesta,
                                  int &FlScontiRigo) = 0;
    // The agent of a customer's document: the one chosen, else the customer's or its
    // destination's; empty when none or no longer active at the control date.
    virtual QString AssegnaAgenteData(TParamCtrlAgenteDoc &ParamCtrlAgenteDoc) = 0;
    // The one-row lookup of the commission heads (ProvvigioniT, located by "KProvviT") on the company
    // connection; null where the module keeps none.
    virtual TDataSet *lkTesteProvv() { return nullptr; }
};

// Whether a row kind of a document type holds a provisional product (read from ArticoliProvv): the
// registries' rule, which they install at start-up. Without it no row is provisional.
using TTestTipoRigoProvvisorio = std::function<bool(int TipoDoc, int TipoRigo)>;
// An empty function removes it.
void InstallaTestTipoRigoProvvisorio(TTestTipoRigoProvvisorio test);
bool IsTipoRigoProvvisorioDoc(int TipoDoc, int TipoRigo);
