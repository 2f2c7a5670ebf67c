#pragma once
// Window and grid layouts on real widgets: the manager's record read from a form (or from its MDI
// sub-window) and applied back, the form's own grids, and the frames that keep their grids.

#include "ui/forms/posizioni_finestre.h"
#include "ui/forms/registri_classi.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

// The class name layouts are kept under: the class as given, without namespace.
QString NomeClasseLayout(const QObject *o);

// The grids of a form or frame: its descendants that can keep their columns, except those of the
// frames inside it (each frame keeps its own).
QList<TGrigliaLayout *> GriglieLayout(QWidget *formOFrame);

// The record of a form: geometry of its MDI sub-window when it has one (the MDI area is its client
// area), else of the window itself (the screen's available area). A form whose property
// "BordoDialogo" is true is dialog-bordered.
TFinestraLayout LeggiFinestraLayout(QWidget *form);
void ApplicaFinestraLayout(QWidget *form, const TFinestraLayout &f);

// Through the process's manager, when it is initialised. Call after the form is fully built and
// before it is destroyed; a dialog-bordered form is made not resizable by the user.
void CaricaLayoutForm(QWidget *form);
void SalvaLayoutForm(QWidget *form);
// Loads the layout at the form's first showing and saves it when a close is accepted.
void GestisciLayoutForm(QWidget *form);

// The controls a user sees of a shown form: each visible control with its rectangle in its parent,
// descending into containers (pages, panels, frames, group boxes) but not into the parts of a
// control (a combo's, a grid's, a tab bar's).
struct TControlloVisibile {
    QWidget *Controllo = nullptr;
    QWidget *Contenitore = nullptr;
};
QList<TControlloVisibile> ControlliVisibili(QWidget *form);
// What the user cannot see whole of a shown form, one line each: controls outside their container
// or the form, and labels, check boxes and buttons whose text is wider than the control.
QStringList ControlliTagliati(QWidget *form);
// Grows a shown form (through its MDI sub-window, or its window) until its controls are inside
// it, up to the space it has (the MDI area, or the screen), and widens to their text the labels
// and check boxes placed by hand whose text is cut.
void AdattaFormAlContenuto(QWidget *form);

// The base frame of the forms: a form embedded borderless in a control of another form.
class TXFrame : public QFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TXFrame(QWidget *parent = nullptr);
    // A frame of the class (a Q_INVOKABLE constructor taking the parent) made for `AParent`:
    // scaled, on its parent's background, without border, filling the parent's client area, shown.
    static TXFrame *CreateFrame(const QMetaObject &classe, QWidget *AParent);
    // A frame made already placed in `AParent` as CreateFrame places a new one: filling its client
    // area (the parent given a layout without margins when it has none), shown.
    static void Colloca(QWidget *frame, QWidget *AParent);
    // A frame of T, or of the class registered in its place.
    template <class T>
    static T *CreateFrame(QWidget *AParent)
    {
        return static_cast<T *>(CreateFrame(GetClasseFrame(T::staticMetaObject), AParent));
    }
};

// A frame that keeps its grids under its own class name: loaded at its first showing (after the
// whole object is built), saved when its window closes (before any of it is destroyed).
class TFXZEVFrame : public TXFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFXZEVFrame(QWidget *parent = nullptr);
    void CaricaGriglieFrame();
    void SalvaGriglieFrame();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool FCaricato = false;
    bool FChiusura = false;
    QWidget *FFinestra = nullptr;
};
