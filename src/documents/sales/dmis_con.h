#pragma once
// The packaging-contribution module (the suite's "DMISCon"): the contribution rows a document gets
// for the packaging materials of its products, the grouped rows of sales invoices, and the links
// that tie each contribution row to the row it came from (CPConaiDatiDoc). Every operation is
// virtual, so that a class registered under "TDMISCon" replaces any of them; the process-wide
// instance is made at start-up in the documents group.

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "documents/services/righe_generate.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <map>
#include <memory>

class TDataSet;
class TField;
class TKFormati;
class TXDatabase;

// The sum of the contribution rows of one material type on a sales invoice.
class TXDatiRigoRaggruppato {
public:
    QString FdsTipoMateriale;
    double FPrezzo = 0;
    double FQuantita = 0;
    double FPercEse = 0;
    QString FIdContoRicavoTp;
    QString FIdContoRicavo;
    QString FIdTipoRicavo;
    QString FIdIva;
    int FIdMagazzino = 0;
};

// The groups of one generation by IdTipoMateriale, owning their values.
using TDizionarioRighiRaggruppati = std::map<QString, std::unique_ptr<TXDatiRigoRaggruppato>>;

// What a document kind names for the contribution (the generated rows' table of kinds): its rows
// table, the row and head keys and the quantity field; empty for a kind the contribution does not serve.
struct TTipoDocCONAI {
    QString Tabella;
    QString CampoKRigo;
    QString CampoKTesta;
    QString CampoQuantita;
    bool Acquisto = false;
    bool Valido() const { return !Tabella.isEmpty(); }
};
TTipoDocCONAI TipoDocCONAI(int TipoDoc);

class TDMISCon : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISCon(QObject *owner = nullptr);
    ~TDMISCon() override;

    // The company connection: the one given, else the connections module's, else the context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

    // The field's code checked against its lookup (empty accepted with AccettaNullo).
    virtual bool ValidaIdTipoMateriale(bool AccettaNullo, TField *Campo);
    virtual bool ValidaIdMateriale(bool AccettaNullo, TField *Campo);
    virtual bool ValidaIdTipoImballaggio(bool AccettaNullo, TField *Campo);
    // Whether the declarations of the year were exported (false for a year of 0 or less).
    virtual bool EsisteCPExportProgressivi(int Anno);
    // Generates again the contribution rows of a document (FlGenera: straight into the company
    // tables): the causal's configuration first, then the frame of the generated rows. Errors are
    // raised as "Errore in creazione righe CONAI: " + their text, after the frame's end steps.
    // LocalFormati: the document's number formats (null: the company's).
    virtual bool CONAIGestione(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                               TDataSet *cdsCONAIDati, TDataSet *tRigheApp, const TKFormati *LocalFormati,
                               const TXControllaRigheDoc &fnControllaRighe,
                               const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe,
                               const TXCalcolaTotMerceDoc &fnCalcolaTotMerce, const TDataSetNotifyEvent &EventoNewRecord);
    // Moves the links of a row (TipoAgg: of a contribution row, else of a source row) to its new
    // key; false with the reason in ErrMsg.
    virtual bool CONAIAggiornaRiferimenti(TDataSet *cdsCONAIDati, int OldRigo, int NewRigo, bool TipoAgg,
                                          QString &ErrMsg);
    // Carries the fulfilment state of a stored row (and for orders and offers its delivered
    // shares) to its contribution rows: rows updated, 0 when the contribution is off, -1 with the
    // reason in ErrMsg.
    virtual int CONAIAggiornaRighe(int TipoDoc, int KRigo, const QString &CampoStato, int ValoreStato,
                                   QString &ErrMsg, double QtaSpe, double ImpSpe, double CValSpe, double QtaSal);
    // Removes the links of the kind whose contribution row is gone (grouped rows' links stay):
    // links removed, 0 when the contribution is off, -1 with the reason in ErrMsg.
    virtual int CONAIPulisciRifDoc(int TipoDoc, QString &ErrMsg);
    // Whether rows added since the document was opened need contribution rows.
    virtual bool CONAITestRigheNuove(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc);
    // Values again the contribution row the user changed: the exemption acts on the quantity.
    virtual void CONAISistemaRigheDoc(TDataSet *TRighe, TDataSet *TTesta, int TipoDocumento);
    // Whether the head's party is subject to the contribution for the kind.
    virtual bool CONAITestCliFor(int TipoDoc, TDataSet *tTestaDoc);

    // --- pieces of the generation, kept apart so that each rule reads on its own

    // The causal configuration of the kind: false when a row found has FlAttivaGestione other than 1.
    bool CONAICausaleAttiva(int TipoDoc, const QString &IdCausale);
    // The contribution per unit of a material type for the party (0 when none applies).
    double CONAIContributo(int TipoDoc, const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                           const QString &IdDivisa, double Cambio, const QString &IdTipoMateriale, TDateTime DataDoc,
                           const TKFormati &formati);
    // The exemption percentage of the account for the type at the date; false when none.
    bool CONAIEsenzione(const QString &IdContoTp, const QString &IdConto, const QString &IdTipoMateriale,
                        TDateTime DataDoc, double &PercEsenzione);
    // The statements of the updates and the clean-up as SQL Server receives them.
    static QString TestoAggiornaRigheSQLServer(const TTipoDocCONAI &t, int TipoDoc, int KRigo, const QString &CampoStato,
                                               int ValoreStato);
    static QString TestoPulisciRifDocSQLServer(const TTipoDocCONAI &t, int TipoDoc);

private:
    // The party of the head and whether it is charged the contribution.
    struct TPartitaConai {
        QString Tipo, Conto;
        bool Addebitata = true;
    };
    TPartitaConai PartitaConai(int TipoDoc, TDataSet *tTestaDoc);
    // What one generation reads once: the materials of each product, the contribution and the
    // exemption of each material type for the document's party and date.
    struct TLettureConai;
    void RimuoviRigheConai(int TipoDoc, TDataSet *cdsCONAIDati, TDataSet *tRigheApp);
    void GeneraRigheConai(int TipoDoc, const TPartitaConai &partita, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                          TDataSet *cdsCONAIDati, TDataSet *tRigheApp, const TKFormati &formati, TNumeriOrdineRighe &numeri,
                          TDizionarioRighiRaggruppati &gruppi, TLettureConai &letture, const TXControllaRigheDoc &fnControllaRighe,
                          const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe);
    void GeneraRigheRaggruppate(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                                TDataSet *cdsCONAIDati, TDataSet *tRigheApp, const TKFormati &formati,
                                const TDizionarioRighiRaggruppati &gruppi, const TXControllaRigheDoc &fnControllaRighe,
                                const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe);
    // The contribution's default valuation: the exemption acts on the quantity.
    static void ValutaRigoConai(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigo, const TKFormati &formati);
    static void AssegnaIvaOSSConai(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigo);
    static void AssegnaCompetenzaConai(TDataSet *tTestaDoc, TDataSet *tSorgente, TDataSet *tRigo);
    // Orders and offers: the source's fulfilment state and its delivered share.
    static void ProporzionaEvasoConai(TDataSet *tSorgente, TDataSet *tRigo);
    bool Valida(const char *lookup, bool AccettaNullo, TField *Campo);
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
};

// The contribution quantity of a material: the weight of the base quantity, the whole of it with
// FlTipoImballaggio 1, else the material's share; divided by FlTipoUM when above 0.
double CONAIQuantitaMateriale(double QuantitaBase, double PesoConai, bool TuttoSulPrimo, double Percentuale,
                              int FlTipoUM, int DecQuantita);
// The quantity an exemption leaves: quantity + quantity x sign x percentage / 100, rounded.
double CONAIQuantitaNetta(double Quantita, double PercEsenzione, int SegnoSconto, int DecQuantita);
// The note of a contribution row: material, unit weight and total, each when asked.
QString CONAINotaRigo(bool DescMateriale, const QString &DsMateriale, bool DicPesoUni, double PesoConai,
                      const QString &IdUm, double QuantitaNetta, const QString &FormatoQuantita);
// The note field of the kind's rows.
QString CONAICampoNote(int TipoDoc);

// The datasets of the module as one table of facts.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetCONAI();

// The process's module; null before it is created and after it is destroyed.
TDMISCon *DMISCon();

void RegistraClassiCONAI();
