#pragma once
// The open-items module of accounting, as far as the client needs it: the one-row lookup of an
// instalment by its key (with its currency), on the company connection. Made at start-up among
// the base data modules; other code reaches it through `DMIBPCF`.

#include "ui/forms/registri_classi.h"

class TXlkTable;

class TDMIBPCF : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBPCF(QObject *owner = nullptr);
    ~TDMIBPCF() override;

    // Scadenze by KScadenze.
    TXlkTable *lkScadenze = nullptr;
};

// The process's module; null while none exists.
TDMIBPCF *DMIBPCF();
