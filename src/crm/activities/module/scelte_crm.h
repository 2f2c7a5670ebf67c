#pragma once
// The CRM's customisation hooks: a replacing build registers its subclass in place of
// TDMIXCOMScelte and takes over choices or the start of an activity from an account form.

#include "ui/forms/registri_classi.h"

#include <QString>

class QWidget;

// The account an activity is started for, and the kind of operation.
struct TRParamGestAttivita {
    QString IdContoTp;
    QString IdConto;
    int IdDestinazione = 0;
    int TipoOperazione = 0;
};

class TDMIXCOMScelte : public TXDataModule {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDMIXCOMScelte(QObject *owner = nullptr);
    ~TDMIXCOMScelte() override;

    // --- virtual operations, in the order a replacing module overrides them
    // Offered every CRM choice before the dispatcher's own table; true: the choice was handled.
    virtual bool XCOM_EseguiScelta(QWidget *F, const QString &Scelta);
    // An activity started from an account form.
    virtual void EseguoGestioneAttivita(const TRParamGestAttivita &AParametri);
};

// The process's hooks module: the first one made, null before and after it lives.
TDMIXCOMScelte *DMIXCOMScelte();
