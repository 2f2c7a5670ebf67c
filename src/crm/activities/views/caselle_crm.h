#pragma once
// The captioned data edits, check boxes, lists and description boxes the CRM's forms and dialogs lay
// out. A control bound to a field is named by its kind and the field ("e", "cb", "m"), its caption by
// "l" and the field, so that a form and its tests find both by the field alone.

#include <QString>

class QLineEdit;
class QWidget;
class TDataSet;
class TDataSource;
class TKComboBox;
class TKDBCheckBox;
class TKDBEdit;
class TKDBMemo;
class TKLabel;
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

// --- the maintenance forms' controls, placed where the form says (24 points high)
// An edit of the field, without caption.
TKDBEdit *CampoCRM(QWidget *padre, TDataSource *ds, const QString &campo, int x, int y, int larghezza);
// The caption of a control on the control's line; its mnemonic reaches the control.
TKLabel *DidascaliaCRM(QWidget *padre, QWidget *controllo, const QString &campo, const QString &testo, int x,
                       int y);
// An edit of the field with its caption at `xDidascalia` on its line; an empty text gives no caption.
TKDBEdit *CampoDidascaliaCRM(QWidget *padre, TDataSource *ds, const QString &campo, const QString &testo, int x,
                             int y, int larghezza, int xDidascalia = 10);
// A check box of a field that holds 1 or 0.
TKDBCheckBox *SpuntaCRM(QWidget *padre, TDataSource *ds, const QString &campo, const QString &testo, int x, int y,
                        int larghezza);
// A drop-down list of the field with the texts and values of the dictionary of `dati`: a site that
// renames or adds a value sees it here. Without the dictionary the list stays empty.
TKComboBox *ElencoDizionarioCRM(QWidget *padre, TDataSource *ds, TDataSet *dati, const QString &campo, int x, int y,
                                int larghezza);
TKDBMemo *MemoCRM(QWidget *padre, TDataSource *ds, const QString &campo, int x, int y, int larghezza, int altezza);
