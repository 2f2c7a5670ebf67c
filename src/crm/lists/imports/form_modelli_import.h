#pragma once
// "Modelli Importazioni": the import models, one per import type, each with its structure text
// edited in the dialog "Struttura" (format, separators, dates, the data file's fields and the
// association of targets to them) and, for the fields, "Struttura record" with a ruler over the
// data file's first lines.

#include "crm/lists/imports/struttura_import.h"
#include "ui/forms/dialogo_base.h"
#include "ui/forms/form_dati.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;
class TKComboBox;
class TKDBEdit;
class TXTable;

// The ruler and the data file's first ten lines; in mode 2 the current field between two marks.
class TAnteprimaRecord : public QWidget {
    Q_OBJECT
public:
    explicit TAnteprimaRecord(QWidget *parent = nullptr);
    void ImpostaRighe(const QStringList &righe);
    // A field to mark (mode 2): position from 0, size above 0; -1 clears.
    void ImpostaCampo(int posizione, int dimensione);
    QSize sizeHint() const override;
    // The character width and line height of the font the ruler uses.
    int LarghezzaCarattere() const;
    int AltezzaRiga() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QStringList FRighe;
    int FPosizione = -1, FDimensione = 0;
};

class TFwlra0200d_001 : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0200d_001(QWidget *owner = nullptr);

    QTableWidget *grCampi;
    QLineEdit *eNome;
    QSpinBox *ePosizione, *eDimensione;
    QLabel *lbPosizione;
    QPushButton *btNuovo, *btRegistra, *btElimina;
    TAnteprimaRecord *pbAnteprima;
    int TipoElab = 2;
    QString FileASCII;
    bool InseriscoIO = false;

    virtual void CaricaCampi(const QString &NomeFile);
    virtual void SalvaCampi(QStringList &Struttura);
    void ImpostaModo(int Modo);
    // The edits as the current row: a refusal is shown and false returned.
    bool Registra();
    void Nuovo();
    void Elimina();
    // Whether the edits hold a row not yet registered (a new one typed, or the current one changed).
    bool RigaInModifica() const;
    QList<TCampoRecord> Campi;

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

private:
    void MostraCampi(int corrente);
    void RigaCambiata();
    int FCorrente = -1;
};

class Tfwlra0200d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0200d(QWidget *owner = nullptr);

    QComboBox *cbFlFormato, *cbFormatoDate;
    QLineEdit *eSepDecimale, *eSepMigliaia, *eSeparatore, *ePathFile;
    QLabel *lbSeparatore;
    QCheckBox *chFlIntestazione;
    QPushButton *btFile, *btnDefStruttura, *btChiudiRO;
    QTreeWidget *ListaCampi;
    QListWidget *ListaSeq;
    QFrame *PanelCampo;
    QLabel *lbPanelPosizione;
    QLineEdit *ePanelCampo, *ePanelPosizione, *ePanelDimensione;
    QPushButton *BtnOk;
    QAction *mnuCancella, *mnuCancellaTutto;

    QString PathIni;
    bool RO = false;
    int FillingZeri = 0;
    QStringList StrutturaFile;

    virtual void CaricaStruttura(const QStringList &Righe);
    virtual void SalvaStruttura(QStringList &Righe);
    void ImpostaSolaLettura(bool ro);
    // The name onto the line of ListaCampi (the first name when none is given).
    void Associa(int riga, const QString &nome);
    void btnDefStrutturaClick();
    void btOkClick();
    void PanelCampoAttiva();
    void PanelCampoDisattiva();
    void tParsFlFormatoChange();
    TStrutturaImport Struttura() const;

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void AggiornaListaSeq();
    void AggiornaPosizioni();
};

class Tfwlra0200f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0200f(QWidget *owner = nullptr);
    ~Tfwlra0200f() override;

    TXTable *TMain;
    TKDBEdit *eIdModello, *eDsModello;
    TKComboBox *cbFlTipoImport;
    QPushButton *BtnStruttura;

    virtual void AggiornaPulsanteStruttura(TDataSet *ds);
    void BtnStrutturaClick();
    void XFormXStampa(bool Anteprima);

protected:
    void FormCreate() override;
};

// Runs the structure dialog on the lines; false when it did not open (no definition file).
bool ModificaStrutturaImport(QWidget *owner, QStringList &Righe, int Tipo, bool SolaLettura);
// Runs the record-structure dialog on the field list; true when it closed with OK.
bool ModificaStrutturaRecord(QWidget *owner, QStringList &Struttura, int Modo, const QString &NomeFile);

void RegistraModelliImport();
