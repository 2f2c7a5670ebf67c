#pragma once
// "Associazione stampe / stampanti": the reports of the machine-wide table and their printers.

#include "shell/gestione_stampanti.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;

class TFGesStampanti : public QDialog {
    Q_OBJECT
public:
    // `stampantiSistema`: the printers offered; by default the system's (QPrinterInfo).
    explicit TFGesStampanti(QWidget *owner = nullptr, const QStringList &stampantiSistema = StampantiSistema());
    static QStringList StampantiSistema();

    TAssegnazioniStampe Assegnazioni;
    QListWidget *lbStpAppl = nullptr;
    QComboBox *lbStpSys = nullptr;
    QCheckBox *Anteprima = nullptr;
    QSpinBox *NrCopie = nullptr;  // its arrows are the copies' up-down
    QCheckBox *HideCopie = nullptr;
    QComboBox *cbFormatoCarta = nullptr;
    QComboBox *cbEmulazione = nullptr;

    void lbStpApplClick();
    void lbStpSysClick();
    void OKBtnClick();

private:
    bool LeggoIO = false;
    QString NomeFileINI;
    TAssegnazioneStampa FCorrente;  // keeps the character-mode fields of the report shown
};

void ApriGesStampanti(QWidget *owner);
