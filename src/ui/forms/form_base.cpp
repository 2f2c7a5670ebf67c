#include "ui/forms/form_base.h"

#include "base/errori.h"
#include "data/dataset.h"
#include "ui/forms/dati_estesi.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/personalizzazione.h"
#include "ui/forms/posizioni_widget.h"

#include <QCoreApplication>
#include <QMetaObject>

// ---------------------------------------------------------------- TForm

TForm::TForm(QWidget *parent) : QWidget(parent) {}

QWidget *TForm::Finestra() const
{
    if (TXSottoFinestra *s = SottoFinestraForm(this))
        return s;
    return const_cast<TForm *>(this);
}

int TForm::Left() const { return Finestra()->geometry().left(); }
int TForm::Top() const { return Finestra()->geometry().top(); }
int TForm::Width() const { return Finestra()->width(); }
int TForm::Height() const { return Finestra()->height(); }
void TForm::SetLeft(int v) { Finestra()->move(v, Top()); }
void TForm::SetTop(int v) { Finestra()->move(Left(), v); }
void TForm::SetWidth(int v) { Finestra()->resize(v, Height()); }
void TForm::SetHeight(int v) { Finestra()->resize(Width(), v); }

// The client grows or shrinks the window by the same amount, as the platform's client size does.
void TForm::SetClientWidth(int v)
{
    QWidget *f = Finestra();
    if (f == this)
        resize(v, height());
    else
        f->resize(f->width() + v - width(), f->height());
}

void TForm::SetClientHeight(int v)
{
    QWidget *f = Finestra();
    if (f == this)
        resize(width(), v);
    else
        f->resize(f->width(), f->height() + v - height());
}

// ---------------------------------------------------------------- TXForm

TXForm::TXForm(QWidget *owner)
    : TForm(owner), FXEstensione(new TXEstensione(this)), FXFileStore(new TXFileStore(this))
{
    FXEstensione->setObjectName(QStringLiteral("XEstensione"));
    FXFileStore->setObjectName(QStringLiteral("XFileStore"));
}

TXForm::~TXForm()
{
    // The description boxes hear the table through their own source: silence it before the
    // controls go.
    delete FXAreaUtente;
    FXAreaUtente = nullptr;
    // Children go in creation order: a source freed before its controls would notify controls
    // whose form is half gone. They are told while everything still stands.
    // Data sources are no Q_OBJECTs: found by their C++ type, all of them before any is told, since
    // a control emptied by its source may free children of its own (a memo's text objects).
    QList<TDataSource *> fonti;
    for (QObject *o : findChildren<QObject *>())
        if (auto *s = dynamic_cast<TDataSource *>(o))
            fonti.append(s);
    for (TDataSource *s : std::as_const(fonti))
        s->SetDataSet(nullptr);
}

void TXForm::Create()
{
    if (FBaseCreated)
        return;
    if (objectName().isEmpty()) {
        // The design name of a form is its class name without the leading "T".
        QString nome = NomeClasseLayout(this);
        if (nome.startsWith(QLatin1Char('T')))
            nome.remove(0, 1);
        setObjectName(nome);
    }
    FormCreate();
    FBaseCreated = true;
    ApplicaPersonalizzazioneForm(this);
    if (OnXCreate) {
        update();
        QCoreApplication::sendPostedEvents(this);
        setUpdatesEnabled(false);
        try {
            OnXCreate(this);
        } catch (...) {
            setUpdatesEnabled(true);
            throw;
        }
        setUpdatesEnabled(true);
    }
}

void TXForm::SetOnXStampa(const TXStampaEvent &e)
{
    FOnStampa = e;
    if (OnActivate)
        OnActivate(this);
}

TXForm *CreaForm(const QMetaObject &classe, QWidget *owner)
{
    QObject *o = classe.newInstance(Q_ARG(QWidget *, owner));
    auto *form = qobject_cast<TXForm *>(o);
    if (!form) {
        delete o;
        throw EXError(QStringLiteral("La classe ") + QString::fromLatin1(classe.className()) +
                      QStringLiteral(" non è una form creabile"));
    }
    try {
        form->Create();
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}
