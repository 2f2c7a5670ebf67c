#pragma once
// The code tables of the activities: the activity types ("Causali Attività") with the rules that
// keep the register sound, and the evaluation typologies.

#include "ui/forms/form_dati.h"

class QGroupBox;
class QLabel;
class TKComboBox;
class TKDBCheckBox;
class TKDBEdit;
class TKDBMemo;
class TKLabel;
class TXTable;

class TFwlra0006f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0006f(QWidget *owner = nullptr);
    TXTable *tTipoAttivita;
    TKDBEdit *eIdTipoAttivita, *eDsTipoAttivita, *eIdGruppo, *eDurataMinima, *eIdTipoAttivitaSucc, *eIdTesto,
        *eIdTipologiaAtt;
    TKDBCheckBox *cbFlAgenda, *cbFlDoList, *cbFlEmailCli, *cbFlPratica, *cbFlUtilizzo, *cbFlSmartAttivitaApp,
        *cbFlEmailUtenteApp;
    TKComboBox *cbFlAttivita, *cbFlStato, *cbFlExportApp;
    TKDBMemo *mFlEmailCCApp;
    QGroupBox *gbApp;
    TKLabel *lIdTesto;
    // The descriptions beside the codes.
    QLabel *lDsGruppo, *lDsTipoAttivitaSucc, *lDsTesto, *lDsTipologiaAtt;

    // The descriptions of the record's codes, read again.
    void AggiornaDescrizioni();
};

class TFwlra0007f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0007f(QWidget *owner = nullptr);
    TXTable *tTipoValutazione;
    TKDBEdit *eIdValutazione, *eDsValutazione;
};
