#pragma once
// "Selezione Modelli Business Intelligent": a business-intelligence model file picked in the
// company's models folder (or typed) and opened with the desktop's program for it.

#include "ui/forms/dialogo_base.h"

class QToolButton;
class TKDBEdit;
class TXDataSource;
class TXMemTable;

// The models folder under a customisation folder.
QString CartellaModelliBI(const QString &cartellaCustom);
// Why a model may not be opened (empty, missing, or a program, script or launcher); empty when it may.
QString ControllaModelloBI(const QString &modello);

class Tfwlra0023d : public TfdlgBase
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit Tfwlra0023d(QWidget *owner = nullptr);

    // "Apri documento collegato": a file chosen replaces the model; a cancelled question changes nothing.
    void ScegliModello();
    // "&Esegui": a model that may be opened is handed to the desktop and the dialog closes with Yes;
    // otherwise the reason is raised and the dialog stays.
    void btEseguiClick();
    QString Modello() const;

    TXMemTable *tPars = nullptr;
    TXDataSource *dsPars = nullptr;
    TKDBEdit *eNomeModello = nullptr;
    QToolButton *btApri = nullptr;
    QString CartellaModelli;
};
