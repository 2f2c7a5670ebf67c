#pragma once
// The archiving data module: created at start-up in the base group, it installs the archiving
// manager the company chose and, when the file-store module is active, the file store as
// attachments manager; the rest of the program reaches the archives through its operations. A
// class registered under "TDMIBArc" replaces any of them.

#include "reports/archiving/archiviazione_documentale.h"
#include "ui/forms/registri_classi.h"

#include <QIcon>
#include <QString>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class TComponenteReport;
class TXClientTable;
class TDataSet;
class TStringList;
class TXDatabase;
class TXQuery;

// The state of a document as the data module answers it (same values as TXArcStatus).
enum TXBArcStatus { xbsErrore = 0, xbsNonArchiviato = 1, xbsArchiviato = 2, xbsFirmato = 3, xbsPreparato = 4,
                    xbsConservato = 5 };

// What the outside archive ArchiviOK is given.
struct TAOKParameters {
    QString SqlServer;
};

// The archive account of a user (table ADXUtenti).
struct TCredenzialiArchivio {
    QString AXIdUtente;
    QString AXPassword;
};

// How the managers of the outside archives are made: the company database and, for those that sign
// in per user, the user's account. Values 1, 2, 4 and 5 of the configuration install a manager only
// once one is registered for them.
using TCreaManagerArchiviazione =
    std::function<std::unique_ptr<TXArchiviazioneManager>(TXDatabase *db, const TCredenzialiArchivio &utente)>;
void RegistraManagerArchiviazione(int FlTipoApplicazione, TCreaManagerArchiviazione crea);

using TXBArcRunArchivia = std::function<void()>;

// The kind of movement whose causal decides whether saving it archives its document.
enum TXBArcFlTipoMovimento { tmTutti = 0, tmPNContabile = 1, tmDDTAcq = 2, tmFattAcq = 3, tmFattTerzista = 4,
                             tmRientroTerzista = 5 };

// What the archiving popup was opened for.
struct TXBarcPopupInfo {
    QWidget *F = nullptr;
    QString TipoDocumento;
    QString IdDoc;
    QString IdSubDoc;
    TXBArcRunArchivia procArchivia;
    bool FlDocAlternativo = false;
    QString TipoDocumentoAlt;
    QString IdDocAlt;
    QString IdSubDocAlt;
    TXBArcRunArchivia procArchiviaDaFile;
};

class TDMIBArc : public TXDataModule {
    Q_OBJECT

public:
    // On the company connection of the data modules (DMIDataBases).
    Q_INVOKABLE explicit TDMIBArc(QObject *owner = nullptr);
    // On the given company connection.
    TDMIBArc(TXDatabase *database, QObject *owner);
    ~TDMIBArc() override;

    TXQuery *lkADCfgDocs = nullptr;
    TXQuery *qADElencoDB = nullptr;
    TXQuery *lkADXUtenti = nullptr;
    TXQuery *qAdCfgCausali = nullptr;
    TXQuery *XSQLCheckDocArcDaFile = nullptr;
    TXClientTable *TRSADDocArcDaFile = nullptr;
    // The archiving popup of document forms, made at its first showing.
    QMenu *pmArchDoc = nullptr;
    QAction *mnuADVisual = nullptr;
    QAction *mnuADArchivia = nullptr;
    QAction *mnuADStato = nullptr;
    QAction *mnuADArchiviaDaFile = nullptr;
    QAction *mnuADAllegati = nullptr;
    QAction *SepArchiviaDaFile = nullptr;
    QAction *SepAllegati = nullptr;
    TXBarcPopupInfo BArcPopupInfo;

    TXDatabase *Database() const { return FDatabase; }

    // --- the operations a replacing class may change, in this order
    virtual int GetFlTipoDocumento(const QString &Nome);
    virtual bool GetParametriArchDoc(const QString &FileCFG, QString &TipoDoc, QString &NomeDB);
    virtual int TestCausaleArchDoc(int FlTipoMovimento, const QString &IdCausale);
    virtual bool TestStatoDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                    int TipoOperazione, bool FlMsg, QString &TestoMsg);
    virtual QString GetElencoDB();
    virtual bool TestStatoDocumentoStampe(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                          TDataSet *DsTestaDoc, TStringList &ListaDocScartati);
    virtual void ADArchiviaDocumenti(TXStampaArchDoc *XArchDoc);
    virtual bool ADVisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc);
    virtual bool ADArchiviaDocumentoDaScanner(const QString &TipoDocumento, const QString &IdDoc,
                                              const QString &IdSubDoc, const QString &SubTipoDoc);
    virtual TXBArcStatus ADCheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                          int &Trovati);
    virtual void ADRunGestore(const QString &NomeDB);
    virtual int ADStatoDocumentoMenu(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                     QString &TestoStato);
    virtual bool BARC_TestModulo();
    virtual QString ADGetBarcode(const QString &TipoDoc, const QString &IdDoc);
    virtual void BARCImpostaEtichettaBC(TComponenteReport *ppBarcode, int TipoDoc, int KTestaDoc, bool FlBarcodeDoc);
    virtual void BARCImpostaEtichettaBC2D(TComponenteReport *ppBarcode, int TipoDoc, int KTestaDoc, bool FlBarcodeDoc);
    virtual void ADShowPopupAtButton(QWidget *F, QWidget *Bottone, TDataSet *MainDataSet, const QString &TipoDocumento,
                                     const QString &IdDoc, const QString &IdSubDoc, TXBArcRunArchivia procArchivia,
                                     TXBArcRunArchivia procArchiviaDaFile, const QString &TipoDocumentoAlt,
                                     const QString &IdDocAlt, const QString &IdSubDocAlt);
    virtual void ADGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc,
                                    const QString &IdSubDoc);
    virtual bool CheckArchiviazioneAndAllegati();
    virtual void GetParametriFileStore(TFStoreParameters &AParams);
    virtual void GetParametriAOK(TAOKParameters &AParams);
    virtual bool ADCheckDocumentoArcDaFile(int FlTipoDocumento, int KTestaDoc);
    virtual void ADAggiornaTabellaArcDocDaFile(int FlTipoDocumento, int KTestaDoc);
    // AFlTipoDoc: the archiving type name given to the manager (as "DDTV").
    virtual bool ADDocumentoArchiviato(const QString &AFlTipoDoc, int AKTestaDoc);
    virtual void ADArchiviaDocumentoDaFile(const QString &AFlTipoDoc, int AKTestaDoc, int AFlTipoDocumento);
    virtual void ADArchiviaDocumento(const QString &AFlTipoDoc, const QString &AIdCausale, int AKTestaDoc,
                                     int AFlTipoOperazione, int AFlTipoMovimento, bool ADataSetInEditModes,
                                     bool AIsGestione);
    // The popup's items but the state.
    virtual void ADComandi(QAction *Sender);

    // The pictures of the popup: 0 view, 1 archive, 3 and 4 the same disabled, 6 to 11 the states
    // (to archive, archived, signed, prepared, preserved, error), 12 attachments.
    static QIcon ImmagineArchDoc(int Indice);

private:
    void CreaComponenti();
    void CreaPopup();
    void ImpostaManager();
    bool LeggiCredenziali(TCredenzialiArchivio &c);
    TXDatabase *FDatabase = nullptr;
};

// The one module, set by its creation; null before and after.
extern TDMIBArc *DMIBArc;

// Registers the class under "TDMIBArc", so that the start-up creates it.
void RegistraModuloArchiviazione();
