#pragma once
// The list of the current user's memos not linked to a record: sender, title, date, a paper clip
// for attachments; a click on a header sorts, a double click opens the memo.

#include "shell/memos/archivio_postin.h"

#include <QPointer>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

class TfPINElenco : public QWidget {
    Q_OBJECT

public:
    explicit TfPINElenco(QWidget *owner);

    void CaricaElencoPostIN();
    void ElencoColumnClick(int colonna);
    void ElencoDblClick();

    QTreeWidget *Elenco() const { return FElenco; }
    int ColumnOrder = 0;
    bool ColumnOrderDesc = false;
    int vIdApplicazione = -1;
    int vIdUtente = 0;
    QPointer<QWidget> vOwner;

private:
    void Ordina();
    void Riempi();

    QTreeWidget *FElenco = nullptr;
    QList<TVoceElencoPostIN> FVoci;
    QList<QPair<int, QString>> FUtenti;
    bool FUtentiLetti = false;
};

// Creates the list owned by the main window, loads it and shows it (not modal).
TfPINElenco *ApriElencoPostIN(QWidget *principale);
