#pragma once
// The character-mode print engine: a print descriptor (an INI file, ".rep") lays out the header, the
// body row kinds, the closing block and the page footer as fixed-column text templates with numbered
// field placeholders; the owner asks for header, rows, memos and the closing block from its datasets,
// and the engine paginates. The lines go to a temporary file, then to the preview and the raw
// printer (uscita_aghi.h) or to a text file.

#include "data/formati.h"
#include "reports/printing/documento_aghi.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDataSet;
class TField;

enum TXDestinazione { dsStampa, dsStampaDEF, dsAnteprima, dsFile };

// One field definition of a descriptor: "Nome;Larghezza;Decimali;Allineamento;IgnoraNULL;Formato".
struct TXCampi {
    QString Nome;
    int Larghezza = -1; // below 1: the field's display width
    int Decimali = 0;
    QChar Allineamento = QLatin1Char('S'); // "C" centred, "D" right, "S" left
    bool IgnoraNULL = false;
    int Formato = 0; // a TFormatoNumero kind; 0: "#,##0." and the decimals
    bool Definito = false;

    // Made once when read, not for every row: the mask of Formato 0, and the field last found for
    // this definition in the dataset it was found in.
    QString MascheraDecimali;
    mutable QPointer<TField> CampoTrovato;
};

// A row template, its placeholders found once when the descriptor is read.
struct TXRigaModello {
    struct TSegnaposto {
        int Colonna;   // 0-based
        int Lunghezza; // "%" and its digits
        int Campo;
    };
    QString Testo;
    std::vector<TSegnaposto> Segnaposti;
};

struct TXBloccoRighe {
    int NumeroRighe = 0;
    QList<TXRigaModello> Righe;
};

constexpr int MaxRigheBlocco = 99;  // highest row index of a block
constexpr int MaxCampiBlocco = 399; // highest field number of a block
constexpr int MaxTipiRiga = 64;     // highest body row kind
constexpr int MaxLunghezzaModello = 1999;

struct TXDescrittoreStampa {
    int InizioFont = 0;
    int FineFont = 0;
    int RighePagina = 72;
    int Margine = 0;
    int Larghezza = 0;
    struct {
        int NumeroRighe = 0;
        QList<TXRigaModello> Righe;
        std::vector<TXCampi> Campi;
    } Intestazione;
    struct {
        int MaxRighe = 0;
        QList<TXBloccoRighe> Tipi;
        std::vector<TXCampi> Campi; // body rows and page footer
    } Corpo;
    struct {
        int NumeroRighe = 0;
        int RigaInizio = 0;
        QList<TXRigaModello> Righe;
        std::vector<TXCampi> Campi;
    } Terminazione;
    struct {
        int NumeroRighe = 0;
        QList<TXRigaModello> Righe;
    } PieDipagina;
};

// Reads and checks a descriptor; raises EXError with the message of the first fault.
TXDescrittoreStampa LeggiDescrittoreStampa(const QString &percorso);

class TXStampaAghi : public QObject
{
  public:
    explicit TXStampaAghi(QObject *owner = nullptr);
    ~TXStampaAghi() override;

    // Datasets of the header, the body rows and the closing block.
    QPointer<TDataSet> DSTesta;
    QPointer<TDataSet> DSRighe;
    QPointer<TDataSet> DSCoda;
    // Fired before each header.
    std::function<void(TXStampaAghi *)> OnStampaIntestazione;
    // The owner prints the document in it, between loading the descriptor and EseguiStampa.
    std::function<void(TXStampaAghi *)> StampaDocumento;
    // The engine's own number formats, the defaults unless the owner changes them.
    TKFormati Formato;

    QString Descrittore() const { return FDescrittore; }
    // Loads the descriptor and starts a new empty print on page 1.
    void SetDescrittore(const QString &percorso);
    // Another descriptor in the middle of a print: the text, the page and the line stay.
    void CambiaDescrittore(const QString &percorso);
    const TXDescrittoreStampa &Descrizione() const { return FDStampa; }
    bool Inizializzata() const { return FInizializzata; }
    int Pagina() const { return FPagina; }
    int Riga() const { return FRiga; }
    // The lines printed so far (margin included).
    const QStringList &Testo() const { return FResult; }
    QString FileTemporaneo() const { return FFileTMP; }

    // Rows of kind `Tipo` from the dataset (nullptr: DSRighe).
    void StampaRiga(int Tipo, TDataSet *DataSet = nullptr);
    void StampaMemo(int Tipo, TField *Field);
    void StampaCoda(bool PieDiPagina);
    void StampaBarratura(int Dimensione);
    void SaltoPagina();
    // Saves the lines to the temporary file and hands them on: to the preview and raw printer, or,
    // for dsFile, copied to `NomeFile`.
    void EseguiStampa(TXDestinazione Destinazione, const QString &NomeFile, const TXEmulazione &Emulazione);

    // A template filled with the field definitions and the datasets (exposed for its tests).
    QString RiempiModello(const TXRigaModello &modello, const std::vector<TXCampi> &campi, TDataSet *testa,
                          TDataSet *righe) const;

  private:
    void Carica(const QString &percorso);
    void Controlla() const;
    void ScriviRiga(const QString &riga);
    void StampaIntestazione();
    void StampaPiede();
    // Footer, page break and header, when `righe` more would pass the body's lines.
    void NuovaPaginaSeServe(int righe);
    QString Valore(const TXCampi &campo, TDataSet *testa, TDataSet *righe) const;

    TXDescrittoreStampa FDStampa;
    bool FInizializzata = false;
    bool FTestoAperto = false;
    QString FDescrittore;
    QString FFileTMP;
    QString FErroreFileTMP;
    QStringList FResult;
    QString FMargine;
    int FPagina = 1;
    int FRiga = 0;
};
