#pragma once
// The keyboard data panel: the data-entry controls inside it become a row editor driven from the
// keyboard. Tab walks the fields and changes row at the ends (appending at the end of the data);
// function keys and Ctrl combinations move, insert, delete, edit, post and cancel; two keys leave.

#include "data/dataset.h"
#include "ui/controls/contenitori_tasti.h"
#include "ui/controls/navigazione.h"

#include <QFrame>
#include <QPointer>
#include <functional>

using TKOnSelezionaSuccessivo = std::function<void(bool Avanti)>;

class TKDBPanel : public QFrame, public TContenitoreTasti {
    Q_OBJECT
    Q_PROPERTY(int NewRecordActionType READ NewRecordActionTypeInt WRITE SetNewRecordActionTypeInt)

public:
    explicit TKDBPanel(QWidget *parent = nullptr);
    ~TKDBPanel() override;

    // The rows the panel edits; not watched for removal, as the form owns both.
    TDataSource *DataSource = nullptr;
    std::function<void(QWidget *controllo)> OnPrimaDiUscire;
    TKOnSelezionaSuccessivo OnSelezionaSuccessivo;
    TNewRecordActionType NewRecordActionType = atInsert;

    // Performs a panel command; false when it is refused. Errors of the dataset reach the caller.
    bool DoKey(TKDBPanelKey k);
    // Moves to the next or previous field, changing row at the ends.
    void SelectNextCTRL(bool avanti);
    // The control's place in the panel's tab-order list, -1 when it is not there.
    int GetAbsoluteTabOrder(const QWidget *controllo) const;

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

private:
    void MuoviRiga(int passo);
    void FuocoPrimoCampo();
    void EsciDalPannello(bool avanti);
    QWidget *CampoDopo(const QList<QWidget *> &lista, int da) const;
    int NewRecordActionTypeInt() const { return NewRecordActionType; }
    void SetNewRecordActionTypeInt(int v) { NewRecordActionType = TNewRecordActionType(v); }
};

// A control that keeps Tab for itself (a memo that types tabs).
bool PrendeTab(const QWidget *w);
