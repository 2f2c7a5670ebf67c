#pragma once
// The provisional products of the suppliers about to be defined, all ticked at first: the user
// unticks those that must not become articles. The pop-up menu and the select-all and
// deselect-all keys tick or untick every row; the confirm key saves.

#include "crm/accounts/forms/definizione_fornitori_provv.h"
#include "ui/forms/dialogo_base.h"

class QAction;
class QMenu;
class QTreeWidget;

class TfSOff0101f_001 : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfSOff0101f_001(QWidget *owner = nullptr);

    QTreeWidget *lvArticoli;
    QMenu *pmArticoli;
    QAction *mnuSelezionaTutto, *mnuAnnullaSelezionati;

    // Reads the products of the lower list's suppliers and lists them all ticked; false when none.
    bool InitPars(TXDatabase *Db, const QList<TRigaDefinizione> &Righe, const TParametriDefinizioneFornitori &Par);
    // The products given, listed all ticked (the list emptied first).
    void Elenca(const QList<TProdottoProvvisorio> &Prodotti);
    const QList<TProdottoProvvisorio> &Prodotti() const { return FProdotti; }
    // The codes of the ticked rows, in list order.
    QStringList Selezionati() const;
    void SelezionaTutto(bool Spunta);

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

protected:
    void FormCreate() override;

private:
    QList<TProdottoProvvisorio> FProdotti;
};

