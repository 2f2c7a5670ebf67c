#pragma once
// The captioned data edits and description boxes the CRM's small forms and dialogs lay out.

#include <QString>

class QLineEdit;
class QWidget;
class TKComboBox;
class TKDBEdit;
class TXDataSource;

// An edit of the field with its caption on its left (the caption takes `colonna` pixels).
TKDBEdit *CasellaCRM(QWidget *padre, TXDataSource *ds, const char *campo, const QString &etichetta, int x,
                     int y, int larghezza, int colonna = 110);
// A read-only box beside a code for the code's description.
QLineEdit *DescrizioneCRM(QWidget *padre, const char *nome, int x, int y, int larghezza);
// A drop-down list with its caption on its left (the caption takes `colonna` pixels); the form fills
// its items.
TKComboBox *SceltaCRM(QWidget *padre, const char *nome, const QString &etichetta, int x, int y, int larghezza,
                      int colonna = 110);
