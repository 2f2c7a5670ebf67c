#pragma once
// The form bases: `TForm`, the thin window with the platform's published names, and `TXForm`, the
// base of the data-entry windows (extended data page, file-store description, customisation
// file, extra events). A form is built in two steps: the constructor makes its components, then
// `Create` runs its creation event, the customisation file and `OnXCreate` (the registries and
// `CreaForm` do both).

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QMetaObject;
class TDataSet;
class TDataSource;
class TKPageControl;
class TXAreaUtente;
class TXTable;
class TXZEVScrollBox;

class TForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)

public:
    explicit TForm(QWidget *parent = nullptr);

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &c) { setWindowTitle(c); }
    // The window's outer rectangle: the MDI sub-window's when the form lives in one.
    int Left() const;
    void SetLeft(int v);
    int Top() const;
    void SetTop(int v);
    int Width() const;
    void SetWidth(int v);
    int Height() const;
    void SetHeight(int v);
    int ClientWidth() const { return width(); }
    void SetClientWidth(int v);
    int ClientHeight() const { return height(); }
    void SetClientHeight(int v);
    QFont Font() const { return font(); }
    void SetFont(const QFont &f) { setFont(f); }
    // The widget whose geometry is the window's.
    QWidget *Finestra() const;

    // The form's activation handler (the main window calls it again to refresh its buttons).
    std::function<void(QObject *sender)> OnActivate;
};

// How the extended data page is built.
class TXEstensione : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Manuale MEMBER Manuale)
    Q_PROPERTY(int Posizione MEMBER Posizione)

public:
    using QObject::QObject;
    bool Manuale = false;  // the form arranges its extended data itself
    int Posizione = -1;    // index of the "Dati estesi" page; negative: last
};

// What the main window's file-store button files for the form.
class TXFileStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ClasseDocumento MEMBER ClasseDocumento)
    Q_PROPERTY(QString ComposizioneChiave MEMBER ComposizioneChiave)

public:
    using QObject::QObject;
    QString ClasseDocumento;     // empty disables the button
    QString ComposizioneChiave;  // ";"-separated fields joined into the key
    QPointer<TDataSet> DataSet;  // none: the dataset of the main window's navigator
};

using TXStampaEvent = std::function<void(QObject *sender, bool Anteprima)>;
using TXCambioStatoEvent = std::function<void(QObject *sender, bool &Continua)>;
using TXUsaPostIN = std::function<void(QObject *sender, bool &Abilitato, QString &Titolo)>;
using TXCollegaPostIN = std::function<void(QObject *sender, int KPostIN, bool &Associato)>;

class TXForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(QObject *XEstensione READ XEstensioneObj)
    Q_PROPERTY(QObject *XFileStore READ XFileStoreObj)

public:
    Q_INVOKABLE explicit TXForm(QWidget *owner = nullptr);
    ~TXForm() override;

    // The second step of the creation: the creation event, then (once) the customisation file and
    // OnXCreate. Errors of the creation event reach the caller.
    void Create();
    bool BaseCreated() const { return FBaseCreated; }

    TXEstensione *XEstensione() const { return FXEstensione; }
    TXFileStore *XFileStore() const { return FXFileStore; }

    std::function<void(QObject *sender)> OnXCreate;
    // Setting it also runs the form's OnActivate, so that the print buttons follow at once.
    const TXStampaEvent &OnXStampa() const { return FOnStampa; }
    void SetOnXStampa(const TXStampaEvent &e);
    TXCambioStatoEvent OnXCambioStato;
    TXUsaPostIN OnXUsaPostIN;
    TXCollegaPostIN OnXCollegaPostIN;

    // The "Dati estesi" page of a table whose dictionary gives it a user area.
    void InitDatiEstensione(TDataSource *DataSource, TXTable *Tabella);
    TXAreaUtente *XAreaUtente() const { return FXAreaUtente; }
    TKPageControl *XPageControlEstensione() const { return FXPageControl; }
    QWidget *XPagina1() const { return FXPagina1; }
    QWidget *XPagina2() const { return FXPagina2; }
    TXZEVScrollBox *XScrollBox() const { return FXScrollBox; }

protected:
    // The form's creation event, run by Create after every component exists.
    virtual void FormCreate() {}

private:
    QObject *XEstensioneObj() const { return FXEstensione; }
    QObject *XFileStoreObj() const { return FXFileStore; }

    bool FBaseCreated = false;
    TXEstensione *FXEstensione;
    TXFileStore *FXFileStore;
    TXStampaEvent FOnStampa;
    TXAreaUtente *FXAreaUtente = nullptr;
    TKPageControl *FXPageControl = nullptr;
    QWidget *FXPagina1 = nullptr;
    QWidget *FXPagina2 = nullptr;
    TXZEVScrollBox *FXScrollBox = nullptr;
    TDataSource *FXDataSource = nullptr;
};

// A form of a class with a Q_INVOKABLE constructor taking the owner, created in both steps; the
// form is freed when its creation fails.
TXForm *CreaForm(const QMetaObject &classe, QWidget *owner = nullptr);
template <class T>
T *CreaForm(QWidget *owner = nullptr)
{
    return static_cast<T *>(CreaForm(T::staticMetaObject, owner));
}
