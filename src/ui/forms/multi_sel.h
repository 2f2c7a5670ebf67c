#pragma once
// The multiple selection dialog: a checklist of the rows of any table, from which the user ticks
// several codes; the ticked keys come back quoted for an IN list.

#include "ui/forms/dialogo_base.h"

#include <QSet>
#include <QStringList>
#include <memory>

class QMenu;
class QToolButton;
class QTreeWidget;
class TXSQLDataSet;
class TXZEVPanel;

struct TParametriMultiSelCampi {
    QString NomeCampo;
    QString Etichetta;
    int Larghezza = 0;
};

struct TParametriMultiSel {
    // The columns a selection can describe: entry 0 is the key.
    static constexpr int MaxCampi = 11;
    QString Titolo;
    QString Chiave;
    QString NomeTabella;
    QString WhereFiltro;
    int NumCampi = 0;
    TParametriMultiSelCampi Campi[MaxCampi];
    int NumElementiSelezione = 0;
    QString ListaElementiSelezione;
};

// The statement that reads the rows; `NumCampi` beyond the columns available is taken as their number.
QString SQLMultiSel(const TParametriMultiSel &p);
// The key as an SQL text literal: in single quotes, inner quotes doubled.
QString ChiaveQuotata(const QString &chiave);
// The keys of a selection list ("'A', 'B'"), read back as literals: a quote inside a key does not
// split it, a text outside quotes is ignored.
QSet<QString> ChiaviSelezionate(const QString &lista);

class TFDlgMultiSel : public TfdlgBase {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFDlgMultiSel(QWidget *owner = nullptr);
    ~TFDlgMultiSel() override;

    TXZEVPanel *pDati = nullptr;
    QTreeWidget *lvSelezione = nullptr;
    QToolButton *sbSelezionaTutto = nullptr;
    QToolButton *sbDeselezionaTutto = nullptr;
    QMenu *pmListView = nullptr;
    std::unique_ptr<TXSQLDataSet> XSQLLeggiDati;
    QString vValoriSel;

    virtual void SelezionaTutto(bool valore);
    virtual void InitParametri(TParametriMultiSel &p);
    // Raises the database's error when the rows cannot be read.
    virtual bool InitForm(TParametriMultiSel &p);
    virtual bool GetListaElementi(TParametriMultiSel &p);

protected:
    void FormCreate() override;
};
