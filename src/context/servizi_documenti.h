#pragma once
// What the document-services module (the suite's "DMISBas") answers the business folders that
// stand beside it. The module installs itself when it is created and takes itself away when
// destroyed; until then ServiziDocumenti() is null and the callers do without.

class TXlkTable;

class IServiziDocumenti {
public:
    virtual ~IServiziDocumenti() = default;
    // The one-row lookup of the product variants by IdVariante (DsVariante among its columns).
    virtual TXlkTable *LkVarianti() = 0;
};

// Not owned; null removes them.
void InstallaServiziDocumenti(IServiziDocumenti *servizi);
IServiziDocumenti *ServiziDocumenti();
