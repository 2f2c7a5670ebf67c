#pragma once
// What the choice dispatcher asks of the CRM: the first CRM choice's update and parameters, the
// suite's version, the file-store gate and the user's supplier flag.

#include "ui/forms/registro_scelte.h"

#include <QObject>
#include <QPointer>
#include <memory>

class TFWlraDMDBUpdate;

class TServiziSceltaCRM : public IServiziSceltaCRM {
public:
    // owner: keeps the update instance (the application at run time).
    explicit TServiziSceltaCRM(QObject *owner = nullptr);
    ~TServiziSceltaCRM() override;

    // Once per process, even when the update fails: the instance is kept before it runs.
    void PrimaScelta() override;
    // The hooks module's answer; false without one.
    bool XCOM_EseguiScelta(QWidget *finestra, const QString &scelta) override;
    int VersioneKP7() override;
    int FlTipoArchiviazione() override;
    int FlFornitore() override;

    // The update of this process; null before the first CRM choice.
    TFWlraDMDBUpdate *Aggiornamento() const;

private:
    QObject *FProprietario;
    QPointer<TFWlraDMDBUpdate> FAggiornamento;
    std::unique_ptr<TFWlraDMDBUpdate> FProprio;  // without an owner
    bool FEseguita = false;
};
