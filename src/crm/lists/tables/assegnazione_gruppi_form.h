#pragma once
// The two forms that assign members to groups: users or agents dragged from the list on the left
// onto a group of the tree on the right, removed from it with Del, and the whole assignment
// table rewritten by "&Salvataggio".

#include "crm/lists/tables/assegnazioni_gruppi.h"
#include "ui/forms/form_dati.h"

#include <QTreeWidget>

#include <functional>

class QComboBox;

// The members' list: a dragged member carries its form's mark, so that the groups' tree knows a
// drag of its own list even where the platform does not name the drag's source.
class TListaMembri : public QTreeWidget {
    Q_OBJECT
public:
    explicit TListaMembri(QWidget *parent = nullptr);
    static constexpr char kFormato[] = "application/x-kp7-membro-gruppo";
    QByteArray Marca;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &voci) const override;
};

// The groups' tree: it takes drops only as its form allows, and hands them to the form.
class TAlberoGruppi : public QTreeWidget {
    Q_OBJECT
public:
    explicit TAlberoGruppi(QWidget *parent = nullptr);
    std::function<bool(QObject *sorgente, const QMimeData *dati, const QPoint &punto)> DragOver;
    std::function<void(const QPoint &punto)> DragDrop;

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
};

class TFAssegnazioneGruppi : public TFDBChildPars {
    Q_OBJECT
public:
    TFAssegnazioneGruppi(QWidget *owner, const TDefinizioneAssegnazione &definizione);

    // Loads both trees; false (after its message) when there is no member or no group.
    Q_INVOKABLE bool InitForm();

    TListaMembri *TVUtenti;  // the members: users or agents
    TAlberoGruppi *TVGruUte;
    QMenu *pmFunzioni;
    QAction *mnuEspandi, *mnuCompatta, *mnuCancella;
    TAssegnazioniGruppi Assegnazioni;

    // The node of the groups' tree an item stands for.
    static TObjNodeGU NodoGU(const QTreeWidgetItem *voce);

    bool TVGruUteDragOver(QObject *sorgente, const QMimeData *dati, const QPoint &punto) const;
    void TVGruUteDragDrop(const QPoint &punto);
    void mnuEspandiClick();
    void mnuCompattaClick();
    void mnuCancellaClick();
    void btEseguiClick();
    void btChiudiClick();

protected:
    virtual void CaricaGruppi();
    virtual void CaricaUtenti();
    // The members the list shows.
    virtual QList<TObjNode> MembriVisibili() const { return Assegnazioni.Membri(); }
    virtual QString TestoMembro(const TObjNode &m) const;
    // The picture of a member in the list and under a group; null for none.
    virtual QIcon IconaMembro(bool inGruppo) const;
    void Chiudi();

private:
    QTreeWidgetItem *AggiungiNodoMembro(QTreeWidgetItem *gruppo, const TObjNodeGU &nodo);
};

class Tfwlra0039f : public TFAssegnazioneGruppi {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0039f(QWidget *owner = nullptr);
};

class Tfwlra0009f : public TFAssegnazioneGruppi {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0009f(QWidget *owner = nullptr);
    QComboBox *cbStatoAgenti;
    // The list rebuilt with the agents of the state chosen; the groups stay as they are.
    void cbStatoAgentiSelect();

protected:
    QList<TObjNode> MembriVisibili() const override;
    QString TestoMembro(const TObjNode &m) const override;
    QIcon IconaMembro(bool inGruppo) const override;
};
