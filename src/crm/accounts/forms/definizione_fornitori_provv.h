#pragma once
// Provisional suppliers made definitive: over the lists every definition shares, the suppliers'
// run adds their price lists, discounts and contract rows, their offer requests and the provisional
// products chosen to become articles with their price lists.

#include "crm/accounts/forms/definizione_provvisori.h"

#include <QSet>

class TXDatabase;

// The texts the shared lists show for suppliers.
TTestiDefinizione TestiDefinizioneFornitori();

// What the suppliers' run reads of the company, the user and the modules, taken before it starts.
struct TParametriDefinizioneFornitori : TParametriDefinizione {
    TParametriDefinizioneFornitori() { ChiaveContatore = QStringLiteral("Fornitori_CP"); }
    // Offer-request row types (SOFF 01): provisional product and gift, definitive product and gift.
    int RigoProdPN = 0, RigoProdPO = 0, RigoProdDN = 0, RigoProdDO = 0;
    // The same four of the customer offers (SOFC 01), switched when that module is active.
    int CliProdPN = 0, CliProdPO = 0, CliProdDN = 0, CliProdDO = 0;
    bool ModuloListini = false;        // SLIS
    bool ModuloOfferteClienti = false; // SOFC
    bool ModuloCausali = false;        // SCLV
    // Ticked: the provisional price lists, discounts and contract rows move; else they are copied.
    bool EliminaListini = true;
    QString IdCausaleOT, IdCausaleDT; // the user's defaults (SCLV)
    int NumCopieOT = 0, NumCopieDT = 0, NumCopieBolla = 0, NumCopieOrdine = 0, NumCopieOfferta = 0;
    QString IdTipoRicavo, IdTipoCosto; // the user's defaults for a new article
};
// Read from the configuration store, the user and the CRM parameters.
TParametriDefinizioneFornitori LeggiParametriDefinizioneFornitori();

// The find of the upper list: the first code after row Corrente (none current: after the first row,
// which comes last) that starts with Testo, case-insensitive, wrapping at the end; -1 when none does.
int TrovaCodiceProvvisorio(const QStringList &Codici, int Corrente, const QString &Testo);

struct TProdottoProvvisorio {
    QString Codice;
    QString Descrizione;
};

// The provisional products of the lower list's suppliers' offer requests (rows of the two
// provisional types), each once.
QString SQLProdottiProvvisori(const QList<TRigaDefinizione> &Righe, int RigoProdPN, int RigoProdPO);
QList<TProdottoProvvisorio> LeggiProdottiProvvisori(TXDatabase *Db, const QList<TRigaDefinizione> &Righe,
                                                    const TParametriDefinizioneFornitori &Par);

// The price lists, discounts (those of no line of business) and contract rows of provisional
// supplier P given to supplier N: moved when Elimina, else copied (the row version left to the
// database). Runs on Db, inside the caller's transaction.
void PassaListiniConto(TXDatabase *Db, const QString &N, const QString &P, bool Elimina);

class TXDefinizioneFornitoriProvv : public TXEsecuzioneDefinizione
{
public:
    TXDefinizioneFornitoriProvv(TXDatabase *Db, TParametriDefinizioneFornitori Parametri,
                                IAmbienteDefinizione &Ambiente);

    // Before the questions: empty when the run may go on, else the information to show.
    QString Verifica(const QList<TRigaDefinizione> &Righe) const;
    // The run over the rows in one transaction, the given products becoming articles. False after
    // an error (Errore holds its text; every change undone). Avvisi holds the attachment folders
    // that could not be moved after the commit.
    bool Esegui(const QList<TRigaDefinizione> &Righe, const QStringList &Prodotti);

private:
    TParametriDefinizioneFornitori FPar;
};
