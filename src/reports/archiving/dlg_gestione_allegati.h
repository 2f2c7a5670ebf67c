#pragma once
// The attachments of a record in the file store: the list with its category filter, and the
// information dialog of one document (its file, title, category, reference date, privacy, notes).

#include "ui/forms/dialogo_base.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TFStoreBaseManager;
class TKDBGriglia;
class TKDBMemo;
class TXCustomClientDataSet;
class TXDataSource;
struct TXFileStoreElement;

class TFXDlgGestioneAllegati : public TfdlgBase {
    Q_OBJECT

public:
    // Raises "Gestore allegati non valido o non impostato" without the file store's manager, and
    // the engine's error when the store cannot be reached.
    explicit TFXDlgGestioneAllegati(QWidget *owner = nullptr);
    ~TFXDlgGestioneAllegati() override;

    TKDBGriglia *KDBGriglia = nullptr;
    TXCustomClientDataSet *tElencoDocs = nullptr;
    TXDataSource *dsElenco = nullptr;
    TKDBMemo *KDBMemo1 = nullptr;
    QComboBox *cbCategoria = nullptr;
    QPushButton *btNuovo = nullptr;
    QPushButton *btModifica = nullptr;
    QPushButton *btVisualizza = nullptr;
    QPushButton *btElimina = nullptr;
    QPushButton *btSalva = nullptr;

    QString vClasse;
    QString vChiave;
    QString vIdSubDoc;

    virtual void SalvaAllegato(const QString &Classe, const QString &Chiave, int Progressivo);
    virtual void ImpostaFiltro();
    // The reference date as shown: empty for values not above zero.
    virtual QString DataRiferimentoGetText(double valore) const;
    virtual void InitDlg(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc, bool FlCanDelete,
                         bool FlReadOnly);

    // The list again from the store.
    void CaricaElenco();
    // The current row's progressive; -1 when there is no row or it is not a number.
    int ProgressivoCorrente() const;
    void Ordina(const QString &campo);

private:
    void Visualizza();
    void Salva();
    void Elimina();
    void NuovoModifica(bool nuovo);
    TFStoreBaseManager *FFStoreManager = nullptr;
};

class TFXDlgGestioneAllegati_Info : public TfdlgBase {
    Q_OBJECT

public:
    explicit TFXDlgGestioneAllegati_Info(QWidget *owner = nullptr);
    ~TFXDlgGestioneAllegati_Info() override;

    QLineEdit *edAllegato = nullptr;
    QToolButton *sbSelezionaAllegato = nullptr;
    QLineEdit *edTitolo = nullptr;
    QComboBox *cbCategoria = nullptr;
    QLineEdit *edDataRif = nullptr;  // "dd/mm/yyyy", empty allowed
    QCheckBox *ckDocPrivato = nullptr;
    QPlainTextEdit *edNote = nullptr;
    QPushButton *btScansione = nullptr;

    virtual void InitDlg(TXFileStoreElement *DocInfo, bool FlNuovo);

    // "&Salva" (Scansione false) and "&Scansiona e salva": the checks, then the store; true when the
    // document was stored and the dialog closed.
    bool Salva(bool Scansione);

private:
    void SelezionaAllegato();
    TXFileStoreElement *_DocInfo = nullptr;
    bool _FlNuovo = false;
    TFStoreBaseManager *FFStoreManager = nullptr;
};
