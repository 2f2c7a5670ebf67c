#pragma once
// The provisional customers of the CRM: the lead registry's twin over the ERP's ClientiProvv, with
// the ledger master account, shipping and discounts, a duplication that can copy the source's
// destinations, contacts and CRM data, a delete refused while offers or activities use the
// account, and "Trasforma" opening the definition of this one provisional customer.

#include "crm/accounts/forms/copia_duplicazione.h"
#include "crm/accounts/forms/form_prospetto.h"

class TFwlra0100f : public TFAnagraficaProspetto {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0100f(QWidget *owner = nullptr);
    ~TFwlra0100f() override;

    // Raises "Cliente già definito" for a defined account, else asks the router for its definition.
    bool Trasforma() override;
    void Stampa(bool Anteprima) override;
    // "Nuova Attività": the customisation hook of the CRM with this account.
    void NuovaAttivita();
    void PreparaPosizionamento(bool &Posiziona, bool &Posizionato) override;
    // The table reopened on the code alone (the base filter kept); true when found.
    bool Posiziona(const QString &Codice);

    QPushButton *btNuovaAttivita;

    // --- duplication state
    bool InDuplicazione = false;
    QString OldCodiceDuplica;
    TCopiaDuplicazione Copia;  // CopiaDestinazioni, CopiaContatti, CopiaDatiCRM, ContoTpCopia, ContoCopia
    // The warning of the last failed copy at the save (empty when none).
    QString UltimoErroreCopia;

protected:
    void FormCreate() override;
    std::unique_ptr<TXRegoleLead> CreaRegole(const TParametriConto &Parametri, IAmbienteConto &Ambiente) override;
    void InizializzaScheda() override;
    bool NumerazioneAttiva() override;
    QStringList CampiConRegole() const override;
    void ControlliSalvataggio() override;
    void FineDuplica() override;
    void DopoIlSalvataggio() override;
    void DopoAnnullamento() override;
    void PrimaDellInserimento() override;

private:
    void AzzeraDuplicazione();
    // The duplicated account's CRM data into the new row's card.
    void CopiaSchedaCRM();
};

void RegistraFormClientiProvv();
