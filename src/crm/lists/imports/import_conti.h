#pragma once
// Leads and provisional customers from a text file: the preview's columns, the row completion
// (account code from the shared counters, existence tests, the company's defaults, the mark) and
// the definitive write of the kept rows with their CRM data rows in one transaction.

#include "base/tdatetime.h"
#include "crm/lists/imports/motore_import.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class TDataSet;
class TXClientDataSet;
class TXDatabase;
class TXQuery;

// Marks of a preview row.
enum TSegnoImport : int {
    SegnoNonSelezionato = 0,
    SegnoSelezionato = 1,
    SegnoErrore = 2,
    SegnoEsistente = 3,
};

// The company's defaults for the codes the file leaves empty.
struct TDefaultImportConti {
    QString IdNazione;
    QString IdDivisa;
    QString IdPagamento;
};
// From the company settings and the user's defaults of the session.
TDefaultImportConti DefaultImportDaDitta();

class TImportConti {
public:
    // tipo: TipoImportLead or TipoImportClientiProvv.
    TImportConti(TXDatabase *Db, int Tipo);
    ~TImportConti();

    int Tipo() const { return FTipo; }
    // "xcom_Lead" or "ClientiProvv".
    QString Tabella() const;
    QString ChiaveContatore() const;

    // The preview's statement: the account's columns, the CRM card's it lacks, then FlSelez;
    // it returns no row.
    QString SQLAnteprima() const;
    // Closes and reopens the preview empty on that statement.
    void ApriAnteprima(TXClientDataSet *Anteprima) const;

    // The type's steps of the reading. The counter statements take effect at once, outside any
    // transaction: a code given to a preview row is consumed even when the row is never written.
    TPassiImport Passi(const TDefaultImportConti &Default);

    // Writes the rows marked 1 (account row and CRM data row) in one transaction; every failure
    // rolls the whole write back and raises. Passo: called per preview row with its number.
    int ScriviDefinitivo(TDataSet *Anteprima, TDateTime DataLavoro, int IdOperatore,
                         const std::function<void(int)> &Passo = {});

    // The lead counter lifted to the highest all-digit lead code (never lowered).
    void AllineaContatoreLead();
    // Whether an account of that key, VAT number or e-mail exists (the tests of the completion).
    bool ContoEsistente(const QString &IdContoTp, const QString &IdConto, const QString &PartitaIVA,
                        const QString &EMail, const QString &xcomEMail);

private:
    bool EsisteRiga(const QString &sql);
    void Completa(TDataSet *ds, const TDefaultImportConti &Default);
    QString MastroClienti();

    TXDatabase *FDb;
    int FTipo;
    // The VAT numbers of the run's rows so far (upper case), with the preview row that first
    // carried each.
    QHash<QString, int> FPartiteIva;
    int FRighe = 0;
    std::unique_ptr<TXQuery> FQTmp;
    QString FIdMastro;
    bool FMastroLetto = false;
};
