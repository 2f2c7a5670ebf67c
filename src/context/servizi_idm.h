#pragma once
// What the document e-mail delivery module answers the business modules above the context (the
// CRM's delivery-address form): the module sits in its own library, installs these services when
// it is created and takes them away when it goes.

#include <QString>

class TXlkTable;

class IServiziIdm {
public:
    virtual ~IServiziIdm() = default;
    // Whether the text may be an e-mail address.
    virtual bool TestIndirizzo(const QString &vCampo) = 0;
    // The module's one-row lookups, on the company connection: "lkIDMCliFor", "lkIDMTestiInvio",
    // "lkCfgParametri"; null for any other name.
    virtual TXlkTable *Lookup(const QString &nome) = 0;
};

// Not owned; null removes them.
void InstallaServiziIdm(IServiziIdm *servizi);
// Null while the delivery module does not exist.
IServiziIdm *ServiziIdm();
