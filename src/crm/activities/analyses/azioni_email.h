#pragma once
// What to do with an e-mail message taken into the CRM: the actions chooser ("Azioni...") and, for a
// new activity, the selection of its date, type, account and contact, proposing the account that
// owns the message's address. Both dialogs write nothing: the caller reads their fields.

#include "base/tdatetime.h"
#include "ui/forms/dialogo_base.h"

#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class TDMIXCOM;
class TDataSet;
class TKComboBox;
class TKDBEdit;
class TXDataSource;
class TXMemTable;

// The addresses and identity of a message.
struct TXCOM_MessaggioEmail {
    QString DA;
    QString CC;
    QString CCN;
    QString A;
    QString Oggetto;
    QString IDEntry;
};

// --- the selection's rules over its parameter record (fields of "xcom0024d")
// The address a type of that movement kind is searched by: the sender for incoming (0), the
// recipients otherwise, commas removed.
QString IndirizzoSelezioneEmail(int FlAttivita, const TXCOM_MessaggioEmail &msg);
// The activity type chosen: it must exist ("Codice attività non valido") and be of kind incoming or
// outgoing ("Tipologia attività non valida" for -1 and -2); `_Email` gets the address and the
// account owning it, if any, fills kind, code and contact. An error in setting them is told as
// information.
void SelezioneEmailCambioTipo(TDataSet &par, TDMIXCOM &modulo, const TXCOM_MessaggioEmail &msg);
// A kind given: code, contact and destination cleared.
void SelezioneEmailCambioContoTp(TDataSet &par);
// The account of kind, code and destination must exist ("Anagrafica non trovata"); its name fills
// `_RagioneSociale`. Nothing is checked without a code.
void SelezioneEmailControllaConto(TDataSet &par, TDMIXCOM &modulo);
// The contact must belong to the account; false, and nothing written, when it does not. A contact
// of 0 (the account itself) is always good.
bool SelezioneEmailControllaContatto(TDataSet &par, TDMIXCOM &modulo, int IdContatto);
// The checks of "&Esegui": date, type and code given, then account and contact again.
void SelezioneEmailControllaEsegui(TDataSet &par, TDMIXCOM &modulo);

// "Selezioni per attività".
class Tfwlra0024d_001 : public TfdlgBase {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Tfwlra0024d_001(QWidget *owner = nullptr);
    ~Tfwlra0024d_001() override;

    // The message the type's address comes from: `DA` and `A` are read.
    TXCOM_MessaggioEmail _CampiEmail;

    // Raises when a check fails: the dialog stays.
    void btEseguiClick();
    // The checks again, for a caller that has read the values (the chooser).
    void Controlla();

    TXMemTable *tXcom0024d = nullptr;
    TXDataSource *dsXcom0024d = nullptr;
    TKDBEdit *eData = nullptr, *eIdTipoAttivita = nullptr, *eIdConto = nullptr, *eIdDestinazione = nullptr,
             *eIdContatto = nullptr;
    TKComboBox *cbIdContoTp = nullptr;
    QLineEdit *_DsTipoAttivita = nullptr, *_RagioneSociale = nullptr, *_Referente = nullptr,
              *_Email = nullptr;

protected:
    void FormCreate() override;

private:
    void AggiornaDescrizioni();
};

// "Azioni...".
class TFWlra0024d : public TfdlgBaseICO {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFWlra0024d(QWidget *owner = nullptr);

    TXCOM_MessaggioEmail _CampiMsg;
    // 1 new activity, 3 attach to an activity, -1 none.
    int _Selezione = -1;
    QString _IdTipoAttivita;
    QString _IdContoTp;
    QString _IdConto;
    int _IdDestinazione = 0;
    int _IdContatto = 0;
    TDateTime _DataAttivita = 0;

    QPushButton *btNuovaAttivita = nullptr;  // tag 1
    QPushButton *btAllegaAttivita = nullptr; // tag 3
    QPushButton *btChiudi = nullptr;

    // An action button: its tag is the action.
    void btAzioneClick(QPushButton *pulsante);
    void btChiudiClick();

    // The selection dialog of a new activity: shown modally, answers whether it was confirmed.
    // Replaceable for tests and callers that ask otherwise.
    std::function<bool(Tfwlra0024d_001 &)> EseguiSelezione;
};
