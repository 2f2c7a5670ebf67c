#pragma once
// The definition of provisional customers over the shared definition form: one provisional code
// or every pending one; F10 (or the main window's save) defines the lower list in one run.

#include "crm/accounts/forms/form_definizione_base.h"

#include <memory>

class Tfwlra0019d : public TFDefinizioneProvvB
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0019d(QWidget *owner = nullptr);
    ~Tfwlra0019d() override;

    // The provisional code to define alone, or empty for every pending one; loads the lists.
    Q_INVOKABLE void InitProvvisori(const QString &Codice);

    TListaDefinizione *lvCliProv, *lvCliDef;
    QString _DaIdContoProv;

    bool InCorso() const override { return FRun && FRun->InCorso(); }
    void Definisci() override;

protected:
    QList<TRigaProvvisoria> LeggiProvvisori(TXDatabase *Db) const override;

private:
    std::unique_ptr<TXDefinizioneClientiProvv> FRun;
    TParametriDefinizioneClienti FPar;
};

void RegistraDefinizioneClienti();
