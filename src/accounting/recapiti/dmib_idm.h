#pragma once
// The document e-mail delivery module: the rules by which the suite's documents reach an account by
// e-mail or fax (the address and copy list of a document, whether a print run prints or sends a
// copy, the sending confirmation, the register of sent documents kept when documents are deleted,
// the folders of the sending object). One instance is made at start-up (`DMIBIdm()`); the other
// folders reach it through `IDMIBIdm` of the context's accounting services.
//
// Every rule is a virtual operation in the order of the suite's own slots. The datasets are one table
// of facts (DefinizioniDatasetIdm). Every answer is read from the tables at the time of the call.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class QLibrary;
class TXDatabase;
class TXInviaDocEMail;
class TXlkTable;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetIdm();

// A list of document keys as the register's statements take it: whole numbers separated by commas
// (blanks allowed around them), written back from the numbers; raises "Elenco documenti non valido
// <list>" for anything else.
QString ElencoChiaviDocumenti(const QString &lista);

class TDMIBIdm : public TXDataModule, public IDMIBIdm {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBIdm(QObject *owner = nullptr);
    ~TDMIBIdm() override;

    // The extension library loaded at creation (module BIDM active), null when none.
    QLibrary *HModulo = nullptr;

    // --- the rules, in slot order
    // Whether the text may be an e-mail address: it holds an at sign. Nothing else is checked, so
    // that the suite's own addresses (distribution lists, local names) pass.
    bool TestIndirizzo(const QString &vCampo) override;
    // Empties the sending object's PDF and fax folders, then takes the company's and over them the
    // logged-in user's non-empty ones.
    virtual void SetPathDocumenti(TXInviaDocEMail *XInviaEmail);
    // Whether a copy of a document is to be produced in the print mode asked.
    virtual bool CheckDatiPerStampa(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                    int TipoCopia, int TipoDocumento, int KDocumento, int TipoStampa);
    // Whether the account has an active delivery address for the document type and destination.
    virtual bool CliForRecapitoIDM(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                   int TipoDocumento);
    QString GetIndirizzoEMail(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                              int TipoDocumento) override;
    QString GetIndirizzoEMailCC(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                                int TipoDocumento) override;
    // The kind of delivery service; raises without the company's parameters.
    virtual int GetTipoInvioEMail();
    // Whether sending may go ahead (service 1 asks the user).
    virtual bool CheckInvioEMail();
    // Detaches the register from deleted documents (KDocumento, or the list when it is 0).
    virtual void CheckRifDocIDM(int TipoDocumento, int KDocumento, const QString &ListaKDoc);
    virtual void SetKRegistroMailDocEliminato(int TipoDocumento, int KDocumento, const QString &ListaKDoc);
    virtual bool InvioEMailMassivoConsentito();

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    // The delivery lookups on the company connection; null for another name.
    TXlkTable *Lookup(const QString &nome) override;
    TXlkTable *lkIDMCliFor() { return Lookup(QStringLiteral("lkIDMCliFor")); }
    TXlkTable *lkIDMTestiInvio() { return Lookup(QStringLiteral("lkIDMTestiInvio")); }
    TXlkTable *lkCfgParametri() { return Lookup(QStringLiteral("lkCfgParametri")); }
    TXlkTable *lkIDMCfgUtenti() { return Lookup(QStringLiteral("lkIDMCfgUtenti")); }

public:
    void XDataModuleCreate();
    void XDataModuleDestroy();

private:
    // The key list of a register statement, checked.
    QString ChiaviRegistro(int KDocumento, const QString &ListaKDoc) const;
    // The e-mail row of the account's IDMCliFor for the type or, failing that, for -1; `campo` of it.
    QString CampoRecapitoEMail(const QString &IdCliForTP, const QString &IdCliFor, int IdDestinazione,
                               int TipoDocumento, const QString &campo, bool conTipo);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIBIdm *DMIBIdm();
