#pragma once
// Containers that take the keys of their child controls before the controls see them (the keyboard
// data panel, the page control). One application-wide event filter offers a key pressed in a
// control to the containers around it, innermost first; the first that takes it consumes it.

#include <QList>

class QKeyEvent;
class QWidget;

class TContenitoreTasti {
public:
    TContenitoreTasti();
    virtual ~TContenitoreTasti() = default;
    // A key pressed in `figlio`, a control inside the container. With `verifica` the container only
    // says whether it wants the key (a shortcut-override question); otherwise it acts and answers
    // whether the key is consumed.
    virtual bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) = 0;
};

// The focusable descendants of a container in the window's tab order. A control's inner editor
// (the focus proxy of its parent) stands for the control.
QList<QWidget *> ListaTabOrder(const QWidget *contenitore);
// The control that holds the focus, its inner editor taken for the control; null when none.
QWidget *ControlloAttivo();
QWidget *ControlloEsterno(QWidget *w);
bool PuoPrendereFuoco(const QWidget *w);
bool HaTabStop(const QWidget *w);
