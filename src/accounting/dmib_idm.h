#pragma once
// The document e-mail delivery module: the rules by which the suite's documents reach an account
// by e-mail or fax. One instance is created at start-up (`InizializzaDMIBIdm`); while it exists it
// answers the business modules through the context's delivery services.

#include "ui/forms/registri_classi.h"

#include <QHash>
#include <QString>

class TXDatabase;
class TXlkTable;

class TDMIBIdm : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBIdm(QObject *owner = nullptr);
    ~TDMIBIdm() override;

    // Whether the text may be an e-mail address: it holds an at sign. Nothing else is checked, so
    // that the suite's own addresses (distribution lists, local names) pass.
    virtual bool TestIndirizzo(const QString &vCampo);

    // The company connection: the one given, else the connections module's, else the company
    // context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);

    // The lookups on the company connection (reconnected when it changed); null for another name.
    TXlkTable *Lookup(const QString &nome);
    TXlkTable *lkIDMCliFor() { return Lookup(QStringLiteral("lkIDMCliFor")); }
    TXlkTable *lkIDMTestiInvio() { return Lookup(QStringLiteral("lkIDMTestiInvio")); }
    TXlkTable *lkCfgParametri() { return Lookup(QStringLiteral("lkCfgParametri")); }

private:
    TXDatabase *FDatabase = nullptr;
    QHash<QString, TXlkTable *> FLookup;
};

// The process's module; null before InizializzaDMIBIdm and after it is freed.
TDMIBIdm *DMIBIdm();
// Creates the module (of the class registered in its place, when there is one), owned by `owner`,
// and installs the context's delivery services on it.
TDMIBIdm *InizializzaDMIBIdm(QObject *owner);
