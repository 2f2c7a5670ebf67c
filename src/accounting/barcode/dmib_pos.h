#pragma once
// The barcode module: the check digit of each barcode kind, the numbering of new barcodes inside
// the company's GS1 prefixes (one running number per prefix, `ProtBarcode`), the tests that a code
// is free and that a product read is not obsolete, the unit of measure bound to a code, and the
// reading of a docked barcode terminal through its driver library. One instance is made at start-up
// (`DMIBPos()`); the other folders reach it through `IDMIBPos` of the context's accounting services.
//
// Every rule is a virtual operation, declared in the order of the suite's own slots so that a class
// registered in its place under "TDMIBPos" lines up with it. The datasets are one table of facts
// (DefinizioniDatasetPos). No operation starts or ends a transaction; the only write is the running
// number of a prefix, which only ever rises.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QLibrary;
class TXDatabase;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetPos();

// The labels of the barcode kinds 0 to 5 as the forms show them ("Nessuno", "EAN 13", ...); empty
// for another kind.
QString EtichettaTipoBarcode(int tipo);

// The calling form's routine that appends a document row for a code read with its quantity: it
// gives back the product the code stands for and an error or a remark; false when the row could not
// be added.
using TXAccodaRigoDoc = std::function<bool(const QString &Articolo, double Qta, QString &NewProd, QString &Messaggio)>;

// The terminal state: the driver loaded, its entry points and the port and parameters it was loaded
// with.
struct TXDatiTerminale {
    QLibrary *HModulo = nullptr;
    int (*LeggiTerminale)(const char *, const char *, char **, char **) = nullptr;
    void (*ImpostaConfigurazione)(const char *) = nullptr;
    void (*LiberaTesto)(char *) = nullptr;
    QString Port;
    QString Parametri;
};

// The workstation's terminal configuration: the file of this computer and user in the
// customisation folder's "Barcode" folder when it exists, else the one of this computer (whether or
// not it exists).
QString NomeFileConfigTerminale();

class TDMIBPos : public TXDataModule, public IDMIBPos {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBPos(QObject *owner = nullptr);
    ~TDMIBPos() override;

    // --- the rules, in slot order
    // Digits before the check digit: 7 for kind 2, 12 for every other kind.
    virtual int LunghezzaCodice(int TipoBarcode);
    // The kind's automatic prefixes, by NumOrdine then NumLicenza, shorter than the data length.
    virtual int LeggiLicenze(int TipoBarcode, QStringList &Licenze);
    // Up to NumeroCodici new codes under the given prefixes (all as given) or the kind's own.
    virtual int CercaBarcodeLiberi(int TipoCodice, int NumeroCodici, const QStringList &NumLicenze,
                                   const TXCheckUsatoLocale &fnCheckUsato, QStringList &CodiciBarcode);
    // Reads the terminal and hands each reading to AccodaRigo; the lines read, those refused and the
    // texts of errors and remarks come back.
    virtual bool LeggiBarcodes(const TXAccodaRigoDoc &AccodaRigo, int &NBCLetti, int &NBCErrori, QString &Errori,
                               QString &Segnalazioni);
    // Whether this workstation has a terminal configuration.
    virtual bool TestLettoreBarcode();
    bool CalcoloCheckDigit(int TipoBarCode, QString &BarCode) override;
    QString CalcolaBarCode(int TipoBarcode, const TXCheckUsatoLocale &fnCheckUsato) override;
    virtual QString CalcolaBarCodeSuLicenze(int TipoBarcode, const QStringList &NumLicenze,
                                            const TXCheckUsatoLocale &fnCheckUsato);
    // Whether the product may be used at DataTest; an obsolete one is replaced by its valid
    // alternative (one level), which the user is told.
    virtual bool TestProdottoBC(QString &IdProdotto, TDateTime DataTest, QString &ErrMsg);
    int CalcolaBarcodeLiberi(int TipoCodice, int NumeroCodici, QStringList &CodiciBarcode,
                             const TXCheckUsatoLocale &fnCheckUsato) override;
    virtual int CalcolaBarcodeLiberiSuLicenze(int TipoCodice, int NumeroCodici, const QStringList &NumLicenze,
                                              QStringList &CodiciBarcode, const TXCheckUsatoLocale &fnCheckUsato);
    // Whether the code may be given to the product: no other product's EAN-13 code, nor (with the
    // fashion module) a variant's code.
    virtual bool CheckBarcodeValido(const QString &IdProdotto, const QString &Barcode, QString &ErrMsg);
    // The separator of GS1 fields the terminal configuration names; the character 29 without one.
    virtual QString LeggiSeparatoreEANGS1();
    bool GestioneBarcodeUM() override;
    QString LeggiUMBarcode(const QString &AContoTp, const QString &AConto, const QString &AProdotto,
                           const QString &ABarcode, const QString &AIdUmAttuale) override;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
    // The terminal state, for the tests.
    const TXDatiTerminale &DatiTerminale() const { return FTerminale; }

public:
    void DataModuleCreate();
    void XDataModuleDestroy();

private:
    bool CaricaModuloTerminale(const QString &fileCfg);
    void ScaricaModuloTerminale();
    // The used codes of a prefix as numbers, sorted; empty when the prefix is full (count not below
    // capacity).
    std::vector<qint64> CodiciUsati(int tipo, const QString &prefisso, qint64 capacita, bool &pieno);
    // Raises the prefix's running number to N when it is below.
    void AggiornaProgressivo(const QString &prefisso, int N);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatiTerminale FTerminale;
};

// The process's module; null before it is made and after it is freed.
TDMIBPos *DMIBPos();
