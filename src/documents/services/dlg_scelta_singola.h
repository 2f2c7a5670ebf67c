#pragma once
// The single-choice dialog of the document services: a list of items of one or more fields, of
// which the user picks one by OK or a double click. Created through the dialog registry, so that a
// class registered under "TFDlgSingleSel" takes its place.

#include "ui/forms/dialogo_base.h"

#include <QStringList>

class QTreeWidget;

class TFDlgSingleSel : public TfdlgBaseICO {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFDlgSingleSel(QWidget *owner = nullptr);

    QTreeWidget *lvSelezione = nullptr;
    // After OK: the chosen item's fields joined by "," (empty with no item chosen).
    QString _ElencoCampiSel;

    // Titolo as caption; each string of Lista is one item whose NCampi fields are separated by the
    // character 1 (the last field keeps whatever follows); the item whose first field equals
    // Default, without regard to case, is made current. True when there is more than one item.
    virtual bool InitForm(const QString &Titolo, const QStringList &Lista, int NCampi, const QString &Default);

    // After OK: the chosen item's own fields and its position in Lista; empty and -1 with none.
    QStringList CampiSelezionati() const { return FCampiSel; }
    int IndiceSelezionato() const { return FIndiceSel; }

protected:
    void done(int r) override;

private:
    QStringList FCampiSel;
    int FIndiceSel = -1;
};
