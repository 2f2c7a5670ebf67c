#pragma once
// The serial-number module: serial codes built from a product's class, serials registered and
// deleted, their state, reservation and last load, totals, print kinds and print groups, the
// serial rows of warehouse movements, of production deposits and of shop-floor events. One
// instance is made at start-up in the base group and reached through DMIBMat(); the other business
// folders reach it through IServiziMatricole, which it installs while it exists.
//
// Every rule is a virtual operation, declared in the order of the suite's own slots so that a
// replacing class (registered under "TDMIBMat") lines up with it. The datasets are one table of
// facts (DefinizioniDatasetMat, dmib_mat_dataset.cpp). No operation starts or ends a transaction: everything lands in the caller's.

#include "context/dataset_modulo.h"
#include "context/servizi_magazzino.h"
#include "ui/forms/registri_classi.h"

#include <QStringList>
#include <memory>
#include <vector>

class TXCustomClientDataSet;
class TXDatabase;

// The module's datasets in the order they are made.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetMat();

// The company database's spMATGetProtocollo on SQLite, over MATProtocolli; registered by the module.
void RegistraProtocolloMatricoleSQLite();

class TDMIBMat : public TXDataModule, public IServiziMatricole {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBMat(QObject *owner = nullptr);
    ~TDMIBMat() override;

    // --- the rules, in slot order
    QString GeneraCodiceMatricola(const QString &IdProdotto, const QString &IdClasseMat, TDateTime DataCrea,
                                  QString &ErrMsg) override;
    // The next number of the counter (IdClasseMat, IdProdotto), from ValoreIniziale by Incremento; a
    // negative Incremento gives the last number back.
    virtual int GetProgressivo(const QString &IdProdotto, const QString &IdClasseMat, int ValoreIniziale,
                               int Incremento);
    bool CheckUnivoca(const QString &IdMatricola, const QString &IdProdotto, const QString &IdClasseMat) override;
    bool CheckMovimentata(const QString &IdMatricola, const QString &IdProdotto) override;
    bool GeneraMatricole(const QString &IdProdotto, TDateTime DataCrea, double Quantita, int FlOrigine,
                         QStringList &ListaMAT, const QString &IdClasseMat, int GGScadenzaMat) override;
    void EliminaMatricole(const QString &IdProdotto, const QStringList &ListaMAT) override;
    // Deletes the serial rows of a row (KDettaglio 0: of every detail) from the caller's dataset,
    // walking it from the first row again after each deletion; a closed dataset answers true.
    virtual bool EliminaMatricoleDoc(TDataSet *dsMatricoleDoc, int FlTipoDoc, int KTesta, int KRigo, int KDettaglio);
    // Whether the serials entered on a document agree with its quantities; the mismatches are shown
    // in the report "Controllo matricole" over the main window. The row check reads the current row
    // only, with the caller's filters.
    bool ControllaMatricoleDoc(int FlTipoDoc, TDataSet *dsMatricoleDoc, TDataSet *dsTestaDoc, TDataSet *dsRigheDoc,
                               TDataSet *dsDettDoc, TDateTime DataDoc, bool FlAttivazione) override;
    bool ControllaMatricoleRigo(int FlTipoDoc, TDataSet *dsMatricoleDoc, TDataSet *dsTestaDoc, TDataSet *dsRigheDoc,
                                TDataSet *dsDettDoc, TDateTime DataDoc, bool FlAttivazione) override;
    bool CheckProdottoMatricole(const QString &IdProdotto, TDateTime DataDoc) override;
    bool BloccaCampoRigo(const QString &IdProdotto, TDateTime DataDoc, bool FlVisMsg) override;
    // Moves the serial rows from key OldK to NewK: TipoOp 0 the row key, 1 the detail key, 2 the
    // head key; any other kind is refused with Errore. The dataset's filter is restored.
    virtual bool AggiornaRiferimentiMatricole(int TipoOp, TDataSet *dsMatricole, int OldK, int NewK, QString &Errore);
    int GetTipoMatricolaStampa(int FlTipoDoc, const QString &IdCausale) override;
    void AggiornaStatoMatricole(int KRigoDoc, const QString &IdProdotto, const QString &IdMatricola,
                                const QString &IdFase, int IdMagazzino, bool FlMessaggi) override;
    bool GeneraMatricoleMag(bool FlDiretto, int TipoDoc, TDataSet *dsMagazzino, TDataSet *dsMatricole,
                            TDataSet *dsMagazzinoDettNew, int OriKDettQta, int NewKDettQta, QString &Errore,
                            bool FlAggStato) override;
    bool GeneraMatricoleDaRigoMag(int TipoDoc, TDataSet *dsMagazzino, TDataSet *dsMatricole, TDataSet *dsMagazzinoDett,
                                  int KRigoOri, int KDettQta, QString &Errore) override;
    bool GeneraMatricoleMagProdVar(TDataSet *dsMagazzino, TDataSet *dsMatricole, TDataSet *dsMagazzinoDettNew,
                                   QString &Errore, bool FlAggStato) override;
    bool EliminaMatricoleMag(int TipoDoc, TDataSet *dsMagazzino, QString &Errore) override;
    // The sum of Quantita of the dataset's rows (FlTipoCalcolo 0: those with FlSelez 0, 1: with 1,
    // when the dataset has the field), read on a clone: the caller's cursor stays where it was.
    virtual double CalcolaTotMatricole(TXCustomClientDataSet *dsMatricoleC, int FlTipoCalcolo);
    int CalcolaStatoMatricola(const QString &IdProdotto, const QString &IdMatricola) override;
    void AggiornaPrenotatoMatricole(const QString &IdProdotto, const QString &IdMatricola, int ValorePref) override;
    void AggiornaPrenotatoMatricoleDoc(int TipoOp, int TipoDoc, int KTesta, int KRigo) override;
    bool AttivaPulsanteMatricola(int FlTipoDocumento, int TipoRigo, TDataSet *dsRigo, TDateTime DataDoc) override;
    int CalcolaTipoMovimento(int FlTipoDocumento, int TipoRigo, const QString &IdCausale) override;
    void GeneraMatricoleDaDoc(TRegMatricoleDaDoc &RegMatricoleDaDoc) override;
    void AssegnaMatricoleProduzione(int AFlTipoDoc, TDataSet *ATRigoR, TDataSet *ATRigoRD, TDataSet *ADsMatricoleR,
                                    TDataSet *ATRigoC, TDataSet *ATRigoCD, TDataSet *ADsMatricoleC,
                                    TListaMatricole &ListaMatricole, TListaMatricole &ListaMatricoleC) override;
    void RiassegnaMatricoleComposto(int FlTipoDoc, TDataSet *tRigoR, TDataSet *tRigoRD, TDataSet *dsMatricoleR,
                                    TDataSet *tRigoC, TDataSet *tRigoCD, TDataSet *dsMatricoleC) override;
    bool CheckEvasa(const QString &IdMatricola, const QString &IdProdotto) override;
    // Marks an unmarked row of a document module's work table as having serials (Stato 1) and reads
    // the row again; types 0, 1, 10, 11, 13, 20 and 201 only.
    virtual void AggiornaStatoRigoDoc(int FlTipoDoc, TDataSet *dsRigoDoc);
    QString CreaGruppiMatricoleStampa(int FlTipoDocumento, int KTesta, int KRigo, int KDettaglio, const QString &DscDa,
                                      const QString &DscA, const QString &NomeTabTemp) override;
    void GetElencoMatricoleEventiProdotto(const QString &AIdProdotto, TListaMatricole &ListaMatricole) override;
    void GetElencoMatricoleEventiNoElab(TListaMatricole &ListaMatricole) override;
    void AssegnaMatricoleDaEventi(TParamGenMatricoleDaEventi &AParamGenMatricoleDaEventi,
                                  TListaMatricole &ListaMatricole) override;
    double ContaQtaMatricoleDaEventi(int ATipoDoc, int AKTestaDoc, int AKRigoDoc, int AKDettDoc,
                                     TDataSet *ADsMatricole) override;

    // --- the frame
    // The company connection: the one given, else the connections module's, else the company
    // context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    // The local work database: the one given, else the connections module's.
    TXDatabase *DatabaseLocale() const;
    void SetDatabaseLocale(TXDatabase *db);

    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
    TXSQLDataSet *SQL(const QString &nome) { return FDataSet->SQL(nome); }
    TXQuery *Query(const QString &nome) { return FDataSet->Query(nome); }
    TXClientTable *TabellaClient(const QString &nome) { return FDataSet->TabellaClient(nome); }
    TXStoredProc *Procedura(const QString &nome) { return FDataSet->Procedura(nome); }

protected:
    void XDataModuleCreate();
    void XDataModuleDestroy();

private:
    // The code built from attempt Primo on (Usato: the attempt that gave it or stopped): a code a
    // rival client registered first is built again from the next attempt.
    QString GeneraCodiceDa(int Primo, const QString &IdProdotto, const QString &IdClasseMat, TDateTime DataCrea,
                           QString &ErrMsg, int &Usato);
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
    TXDatabase *FDatabaseLocale = nullptr;
};

// The process's module; null before it is created and after it is destroyed.
TDMIBMat *DMIBMat();
