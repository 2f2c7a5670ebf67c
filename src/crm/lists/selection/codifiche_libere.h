#pragma once
// The form that keeps the free registry codes, each with the free field it belongs to.

#include "crm/lists/tables/tabelle_codici.h"

class TKComboBox;

// "Tabella Codifiche Libere Anagrafiche".
class TFwlra0028f : public TFTabellaCodici {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0028f(QWidget *owner = nullptr);
    TKComboBox *cbFlPosizione() const;
};
