#pragma once
// One run of a project's valuation (the module's CalcolaValoriProgetto): its mode, parameters and
// running totals, each block one function. Stored mode: the company's ValoriProgetti and
// ValoriProgettiD in a transaction of its own; simulation: the caller's two datasets, sources up
// to a date, nothing deleted. Internal to the projects module.

#include "projects/progetti/valori_progetto.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDataSet;
class TDMISCom;
class TXDatabase;
class TXElencoTipiDocFatture;
class TXSQLDataSet;
class QSqlQuery;

// A date of a valuation row: a column the statement computes (the first date set of two) reaches
// the embedded database's reader as text, which is read as the date it holds.
TDateTime DataRigaValori(TDataSet *ds, const QString &campo);

class TValorizzazioneProgetto final : public IValorizzazioneProgetto {
public:
    // Kinds of value and sides, as the totals are indexed.
    enum TGenere { gPreventivo = 0, gConsuntivo = 1, gPrevisto = 2 };
    enum TLato { lCosto = 0, lRicavo = 1 };

    TValorizzazioneProgetto(TDMISCom &modulo, TXDatabase *db, const QString &idProgetto, int kProgetto,
                            TDateTime dataMax, TDataSet *testa, TDataSet *dettaglio, bool competenza);
    ~TValorizzazioneProgetto() override;

    bool Simulazione() const override { return FSimulazione; }
    const QString &IdProgetto() const override { return FIdProgetto; }
    void AggiungiCostoPreventivo(int Classe, const TRigaCostoPreventivo &Riga, const QString &IdUm, double Quantita,
                                 double Prezzo, double Valore) override;
    TXDatabase *Database() const override { return FDb; }
    int TrovaAlternativaProgetto(const QString &IdProdotto, const QString &IdVariante,
                                 const QString &IdProgetto) override;

    // The blocks, in the order the run calls them.
    void Preventivo();
    void Consuntivo();
    void Previsto();
    void Fatturato();
    // Kinds asked (indexed by TGenere) decide which manual movements count.
    void MovimentiProgetto(const bool richiesti[3]);
    // The head row: the kinds asked (and the invoiced amount) written, the others kept; in the
    // stored mode also the project's date of valuation.
    void ScriviTesta(const bool richiesti[3], bool fatturato, TDateTime dataLavoro);

    // The class of a product's load type: 0 materials (below 10), 1 labour (11), 2 processing
    // (12), 3 miscellaneous (10, 13); -1 for any other.
    static int Classe(int flTipoCarico);
    double Totale(TGenere g, TLato l, int classe) const { return FTotali[g][l][classe]; }
    double TotaleFatturato() const { return FFatturato; }

private:
    // The statement of the table, its shared parameters bound; the caller opens it.
    TXSQLDataSet *Query(const char *nome);
    void Apri(TXSQLDataSet *q);
    // Stored mode only: the detail rows of the project that match the condition go.
    void CancellaDettagli(const QString &condizione);
    void AggiungiDettaglioValore(TRecordValoriProgettiD &r);
    // The record with the detail fields every source gives: date, product, unit, causal and the
    // document reference causal/series/number.
    TRecordValoriProgettiD RecordDocumento(TXSQLDataSet *q, int costoRicavo, int voce, int &numero,
                                           const char *campoUm, const char *campoChiave);
    int Segno(int tipoDocumento);
    double ArrValore(double v) const;
    bool Zero(double v, int decimali) const;
    void AggiungiTotale(TGenere g, TLato l, int classe, double valore);
    void ArrotondaTotali(TGenere g, TLato l);

    // The expected costs of subcontracting orders still to come back, numbered on.
    void PrevistiTerzisti(int &numero);
    // The actual block's steps (valorizzazione_consuntivo.cpp).
    void CostiMateriali();
    void MaterialiProduzione();
    void RicaviMateriali();
    void Manodopera();
    void CostiLavorazioniVarie();
    void VersamentiProduzione();
    void Terzisti();
    void CostiProduzione();
    void RicaviLavorazioniVarie();
    // What tells the two sides of the labour and processing step apart.
    struct TLavorazioniVarie {
        const char *Totali;
        const char *Dettagli;
        int Lato;
        const char *ChiaveRigo;
        const char *CondizioneManodopera;
        const char *Prezzo;
        const char *Valore;
    };
    void LavorazioniVarie(const TLavorazioniVarie &l, int &numero);
    // A movement row of step 1 or of the revenues' step 3 by warehouse movements.
    double ValoreMovimento(TXSQLDataSet *q, bool ricavo, int &numero);
    QString CondizioneManodopera(const QString &resto) const;

    TDMISCom &FModulo;
    TXDatabase *FDb;
    QString FIdProgetto;
    int FKProgetto;
    TDateTime FDataMax;
    bool FSimulazione;
    TDataSet *FTesta;
    TDataSet *FDettaglio;
    bool FCompetenza;
    bool FDettagli;
    int FDecValore, FDecPrezzo, FDecQuantita;
    int FUltimoContatore = 0;
    // The forecast block's numbering, which the technical sheets' costs continue.
    int FNumeroPreventivo = 0;
    double FTotali[3][2][4] = {};
    double FFatturato = 0;
    // The numbering of the groups the actual block continues across its steps.
    int FNumeroMateriali = 0;
    int FNumeroManodopera = 0;
    int FNumeroLavorazioni = 0;
    std::unique_ptr<TXElencoTipiDocFatture> FTipiPropri;
    TXElencoTipiDocFatture *FTipi = nullptr;
    bool FTipiLetti = false;
    // The simulation's description statement, prepared once, and its parameters in order.
    std::unique_ptr<QSqlQuery> FDescrizioni;
    QStringList FNomiDescrizioni;
};
