#pragma once
// The web-shop module: the registries of the business (EB2B) and consumer (EB2C) web shops as
// lookups, and the one e-mail a shop sends through the sender its settings name. One instance is made
// at start-up with the document modules (`DMIEBAS()`); the other folders reach it through `IDMIEBAS`
// of the context's accounting services.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "ui/forms/registri_classi.h"

#include <memory>
#include <vector>

class TXDatabase;
class TXlkTable;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetEBAS();

// The e-mail settings of a shop.
struct TLocalEmailConfig {
    short TipoServizioEmail = -1; // 0 the desktop's mail program, 1 SMTP, 2 the Outlook kind; -1 none
    QString HostSMTP;
    int PortaSMTP = 25;
    QString UserIdSMTP;
    QString PasswordSMTP;
    QString UserDescrSMTP;   // the sender's display name
    QString FromAddressSMTP; // the sender's address, optionally ":TLS" or ":SSL" after it
};

// The settings of the shop named (without regard to case), the logged-in user's name and default
// sender address over them; kind -1 for another shop.
TLocalEmailConfig LeggiConfigEmailEC(const QString &ModuloEC);

class TDMIEBAS : public TXDataModule, public IDMIEBAS {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIEBAS(QObject *owner = nullptr);
    ~TDMIEBAS() override;

    // --- the rules, in slot order
    bool EBAS_PreparaInvioEMail(TEBASDatiInvio &DatiInvio) override;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    // The shops' lookups ("lkUtentiWeb", "lkCategorieWeb", "lkLingueWeb", "lkTariffeSpedWeb",
    // "lkUtentiWebPref", "lkB2CPagamenti", "lkB2CUtenti"); null for another name.
    TXlkTable *Lookup(const QString &nome) { return FDataSet->Lookup(nome); }

private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIEBAS *DMIEBAS();
