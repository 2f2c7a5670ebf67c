#pragma once
// The vehicles and public-contract references module: the vehicles that may carry the goods
// (`NAMAutomezzi`: the company's, an account's, a carrier's), from which a sales document proposes
// driver and plate, and the public-contract references (`NAMRiferimenti`) with their project (CUP)
// and tender (CIG) codes, which documents and accounts quote and which must belong to the document's
// account and destination and be open at its date. One instance is made at start-up (`DMIBNam()`);
// the other folders reach it through `IDMIBNam` of the context's accounting services.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TXDatabase;
class TXlkTable;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetNam();

// The printed text of a reference of kind FlTipoRif (0 CUP, 1 CIG, 2 both); a part whose code is
// empty is left out.
QString TestoRiferimentoCommessa(int FlTipoRif, const QString &CodiceCUP, const QString &CodiceCIG);
// The vehicles a document may propose: the company's, the customer's and, when a carrier is given,
// the carrier's; every value a quoted literal.
QString CondizioneAutomezzi(const QString &IdClienteTp, const QString &IdCliente,
                            const QString &IdSpedizioniere);
// The statement that reads the vehicle to propose under that condition.
QString TestoPropostaAutomezzo(const QString &condizione);

class TDMIBNam : public TXDataModule, public IDMIBNam
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMIBNam(QObject *owner = nullptr);
    ~TDMIBNam() override;

    // --- the rules, in slot order
    QString CreaRiferimentoCommessa(const QString &IdRiferimento, TDataSet *dsTabRiferimenti) override;
    // Only while the head is edited or inserted and BNAM 01 "FlGesNAMSVEN" is set: empties
    // NAMNominativo and NAMTarga, then fills them from the vehicle in use that comes first: a
    // carrier's (when the transport type ships or is unknown), the customer's, the company's; the
    // preferred one first within a kind.
    void ProponiDatiAutomezzoDoc(TDataSet *tTesta) override;
    // Types 0, 1 sales delivery notes and invoices, 2 customer orders, 4 offers, 10 to 13 purchase
    // documents and self-invoices, 101, 102 fee documents, 799 and 899 customer and supplier
    // accounts; any other type is not checked. Warnings for a missing reference or one of another
    // account or destination (false); the state only as information.
    bool CheckRiferimento(int TipoDoc, const QString &IdRiferimento, TDataSet *tTabella) override;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TXlkTable *lkNAMRiferimenti();
    TXlkTable *lkNAMAutomezzi();

    void XDataModuleCreate();
    void XDataModuleDestroy();

  private:
    // The reference of that code located in lkNAMRiferimenti; false for a code that is not a key.
    bool LocateRiferimento(const QString &IdRiferimento);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIBNam *DMIBNam();
