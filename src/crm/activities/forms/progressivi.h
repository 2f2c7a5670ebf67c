#pragma once
// The CRM's counters per kind and year, for an administrator to see and correct.

#include "ui/forms/form_dati.h"

class TKComboBox;
class TKDBEdit;
class TXTable;

class TFwlra0010f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0010f(QWidget *owner = nullptr);
    TXTable *tProgressivi;
    TKComboBox *cbTipoNumero;
    TKDBEdit *eAnno;
    TKDBEdit *eNumero;
};
