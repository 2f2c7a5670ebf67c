#pragma once
// The definition of provisional suppliers over the shared definition form: a find on the codes
// above; F10 (or the main window's save) asks which provisional products become articles and
// defines the lower list in one run, moving or copying the provisional price lists as ticked.

#include "crm/accounts/forms/definizione_fornitori_provv.h"
#include "crm/accounts/forms/form_definizione_base.h"

#include <memory>

class QCheckBox;
class TfSOff0101f_001;

class TFWlra0104d : public TFDefinizioneProvvB
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlra0104d(QWidget *owner = nullptr);
    ~TFWlra0104d() override;

    TListaDefinizione *lvForProv, *lvForDef;
    QPushButton *btTrova;
    QCheckBox *chEliminaLISP;

    bool InCorso() const override { return FRun && FRun->InCorso(); }
    qint64 KCodice() const { return FListe->KCodice(); }

    // Shows the product dialog and answers whether it was saved; tests replace it.
    std::function<bool(TfSOff0101f_001 &)> MostraProdotti;

    // F2: the new code of the first selected lower row (the first row when none) edited in place.
    void ModificaCodice() override;
    // The find button: asks the text and finds it among the upper codes.
    void btTrovaClick();
    void Trova(const QString &Testo);
    void Definisci() override;

protected:
    QList<TRigaProvvisoria> LeggiProvvisori(TXDatabase *Db) const override;
    void AggiornaPulsanti() override;

private:
    void AggiornaColore();
    std::unique_ptr<TXDefinizioneFornitoriProvv> FRun;
    TParametriDefinizioneFornitori FPar;
};

void RegistraDefinizioneFornitori();
