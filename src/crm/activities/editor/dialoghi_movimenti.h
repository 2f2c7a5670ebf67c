#pragma once
// The activity editor's own dialogs: the movements search behind its number, the completion of a
// new case and an account's competitor data, associations and information.

#include "crm/activities/editor/ricerca_movimenti_regole.h"
#include "data/campi.h"
#include "ui/forms/dialogo_base.h"

#include <QString>

class QLineEdit;
class TDataSet;
class TFFGrigliaMov;
class TFWlraViewMovimentiAttivita;
class TKComboBox;
class TKDBCheckBox;
class TKDBEdit;
class TKDBGriglia;
class TKPageControl;
class TLogicaMovimentiAttivita;
class TXClientDataSet;
class TXDataSource;
class TXMemTable;

// "Ricerca Movimenti": the movements that match the criteria of the memory table "xcom0013d";
// after OK, vFiltro is the editor's filter and _KMovimenti the chosen movement.
class TFWlraViewDMovimentiAttivitaRicerca : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlraViewDMovimentiAttivitaRicerca(QWidget *owner = nullptr);

    // The criteria as they stand.
    TCriteriRicercaMovimenti Criteri() const;
    // What the filters take from the user and the site now.
    TAmbienteRicercaMovimenti Ambiente() const;
    // "&Ricerca": the list reopened on the criteria; OK enabled and default only with rows.
    void btRicercaClick();
    // OK or a double click on a row: its movement chosen, the dialog closed.
    void Conferma();

    QString vFiltro;
    qint64 _KMovimenti = 0;

    TXMemTable *tXcom0013d = nullptr;
    TXDataSource *dsXcom0013d = nullptr;
    TKDBEdit *eAnno = nullptr, *eNumero = nullptr, *eIdConto = nullptr, *eIdDestinazione = nullptr,
             *eDaData = nullptr, *eAData = nullptr, *eIdOperatore = nullptr, *eIdOperatore2 = nullptr,
             *eIdTipoAttivita = nullptr, *eAnnoPra = nullptr, *eNumeroPra = nullptr, *eDescrizione = nullptr;
    TKComboBox *cbIdContoTp = nullptr, *cbFlStato = nullptr, *cbFlTipoData = nullptr, *cbFlPriorita = nullptr;
    QLineEdit *_dsNome = nullptr, *_DsTipoAttivita = nullptr, *_DsOperatore = nullptr, *_DsOperatore2 = nullptr;
    QWidget *lIdDestinazione = nullptr;
    QPushButton *btRicerca = nullptr;
    TFFGrigliaMov *FrameMov = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QWidget *pnLista = nullptr;
    void AggiornaDescrizioni();
    void AbilitaOk(bool righe);
};

// The search behind the editor's number while it browses: made on the form's first use and kept
// until the form goes; on OK the editor shows the movements of the search's filter, standing on
// the chosen one. False when the user cancelled.
bool RicercaMovimentiEditor(QWidget *form, TLogicaMovimentiAttivita &logica);
// The editor's movements by a filter (the user's restriction always joined), standing on the movement
// given when it is among them.
void ApriMovimentiRicerca(TLogicaMovimentiAttivita &logica, const QString &filtro, qint64 KMovimenti);

// "Creazione Pratica": description, type and association flag of the case row the editor prepared.
class TFWlraViewDMovimentiAttivitaPratica : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlraViewDMovimentiAttivitaPratica(QWidget *owner = nullptr);
    ~TFWlraViewDMovimentiAttivitaPratica() override;

    // Binds the dialog to the case row; the row's own check of the type waits until OK.
    void InitForm(TDataSet *ds);
    void btOkClick();

    TXDataSource *dsPratica = nullptr;
    TKDBEdit *eDsPratica = nullptr, *eIdTipoPra = nullptr;
    QLineEdit *_DsTipoPra = nullptr;
    TKDBCheckBox *cbFlAssocia = nullptr;

private:
    void RipristinaControllo();
    void AggiornaTipo();
    TField *FCampoTipo = nullptr;
    TFieldNotifyEvent FControlloSalvato;
    TFieldNotifyEvent FCambioSalvato;
    bool FSostituito = false;
};

// The case dialog on a prepared case row: true when the user confirmed it.
bool CompletaPraticaDialogo(QWidget *owner, TDataSet *riga);
// The editor's "Crea Pratica" button: shown while a movement without a case is edited or inserted,
// it creates the case through the case dialog.
QPushButton *CreaPulsantePratica(TFWlraViewMovimentiAttivita *form);

// The editor's "Dati Concorrenza" button: the competitor data of the movement's account (nothing
// without an account code).
QPushButton *CreaPulsanteDatiConcorrenza(TFWlraViewMovimentiAttivita *form);

// The type's description; false for a type that is not among the case types (an empty type is none).
bool CercaTipoPratica(const QString &IdTipoPra, QString &descrizione);

// "Dati Concorrenza": an account's competitor data (kind 1) or its associations and information (2).
class TFWlraViewDMovimentiAttivitaDatiConc : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlraViewDMovimentiAttivitaDatiConc(QWidget *owner = nullptr);

    void InitForm(int Tipo, const QString &IdContoTp, const QString &IdConto);

    TKPageControl *pcPagine = nullptr;
    QWidget *tsConcorrenza = nullptr, *tsAssInfo = nullptr;
    TXClientDataSet *qLeggiConc = nullptr;
    TXDataSource *dsConc = nullptr, *dsAss = nullptr, *dsInfo = nullptr;
    TKDBGriglia *grConc = nullptr, *grAss = nullptr, *grInfo = nullptr;
};

// The competitor data's template and the condition of one account.
QStringList SQLDatiConcorrenza();
QString FiltroDatiConcorrenza(const QString &IdContoTp, const QString &IdConto);
