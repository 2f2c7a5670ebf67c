#pragma once
// The choice of the ArchiviOK database to open when the document types use more than one.

#include "ui/forms/dialogo_base.h"

class QListWidget;

class TFXDlgGetAOKDatabase : public TfdlgBaseICO {
    Q_OBJECT

public:
    explicit TFXDlgGetAOKDatabase(QWidget *owner = nullptr);

    QListWidget *lbElenco = nullptr;

    // The names in order, the first selected.
    void Imposta(const QStringList &Nomi);
    // The selected name; empty when none is.
    QString Scelto() const;

    // "&Esegui" needs a selection.
    void accept() override;
};

// The name picked in the dialog; empty when it was closed otherwise.
QString SceltaDatabaseAOK(const QStringList &Nomi, QWidget *owner = nullptr);
