#pragma once
// The dashboard's two dialogs: the rows of a tile's detail SELECT, from which the tile's menu
// choice can be run, and the configuration of the user's tiles (order and hidden ones).

#include "ui/forms/dialogo_base.h"

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TField;
class TKDBGriglia;
class TNotificationScript;
class TXDataSource;
class TXQuery;

// Shows the detail modally; on "&Esegui" runs the script's menu choice. A detail SELECT that
// fails reaches the caller.
void MostraDettaglioTile(QWidget *owner, TNotificationScript *script, TXQuery *query);
// True when the user saved a new layout.
bool EseguiConfigTile(QWidget *owner);

class TfdlgNotificationDetail : public TfdlgBase {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfdlgNotificationDetail(QWidget *owner = nullptr);

    TKDBGriglia *KDBGriglia1;
    TXDataSource *DataSource;
    TNotificationScript *FScript = nullptr;  // not owned

    virtual QString GetFormatoCampo(TField *campo);
    virtual void InitDlg(TNotificationScript *script, TDataSet *dataset);
    // The display format of a float column by the suffix of its name ("_DVI", "_DQ1", ...).
    static QString FormatoPerNomeCampo(const QString &nome);

protected:
    void resizeEvent(QResizeEvent *e) override;
};

class TfdlgTileConfig : public TfdlgBaseICO {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfdlgTileConfig(QWidget *owner = nullptr);

    QTreeWidget *ListViewTile;
    QLabel *Label1;
    QToolButton *sbTileUp;
    QToolButton *sbTileDown;

    virtual void InitDlg();
    void btOkClick();
    void sbTileUpClick();
    void sbTileDownClick();
    // Only the list's own items are taken.
    bool ListViewTileDragOver(QObject *sorgente) const;
    // The dragged item goes just before the target; nothing for no target or the item itself.
    void ListViewTileDragDrop(QTreeWidgetItem *trascinato, QTreeWidgetItem *destinazione);

protected:
    void FormCreate() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QTreeWidgetItem *NuovaVoce(const QString &tile, const QString &area, const QString &id, bool spunta) const;
    QTreeWidgetItem *Copia(QTreeWidgetItem *voce) const;
    void Sposta(int delta);
};
