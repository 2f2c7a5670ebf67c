#pragma once
// "Analisi saldi": the documents and open items behind a customer's or supplier's balances, on up to
// four tabs with the rows or instalments of the selected document below. The frame binds the
// statements of analisi_saldi_regole.h to its grids; the dialog hosts it for the account forms,
// which stay disabled while it lives.

#include "crm/accounts/analyses/analisi_saldi_regole.h"
#include "ui/forms/form_dati.h"
#include "ui/forms/posizioni_widget.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <array>

class QCheckBox;
class QPushButton;
class QSplitter;
class TDataSet;
class TKDBGriglia;
class TKPageControl;
class TXDataSource;
class TXDatabase;
class TXQuery;

class TfDlgAnalisiRischioFr : public TFXZEVFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfDlgAnalisiRischioFr(QWidget *parent = nullptr);
    ~TfDlgAnalisiRischioFr() override;

    // --- new virtual operations, in slot order
    // Shows or hides the detail grids together; shown, each reads its document's rows.
    virtual void MostraDettagli(bool mostra);
    // Binds the account's lists of the tabs asked for; false after its message when nothing can be
    // shown (no tab asked, an account kind other than customer or supplier, no document).
    virtual bool InitForm(const QString &IdContoTp, const QString &IdConto, bool FlMo, bool FlSp, bool FlFt,
                          bool FlSc);

    // The double click on a document: the suite's form of that document.
    void ApriDocumenti(TKDBGriglia *griglia);
    // The calculated fields of a document list's current (or painted) row.
    void qDocumentiCalcFields(TDataSet *ds);

    QCheckBox *cbDettagli = nullptr;
    TKPageControl *pcSaldi = nullptr;
    QWidget *tsOrdini = nullptr, *tsSpedito = nullptr, *tsFatturato = nullptr, *tsScoperto = nullptr;
    std::array<QWidget *, 4> Schede{};
    // A page's grids, splitter and detail panel: null until the page is first shown.
    std::array<TKDBGriglia *, 4> Documenti{};
    std::array<TKDBGriglia *, 4> Dettagli{};
    std::array<QWidget *, 4> ContenitoriDettaglio{};
    std::array<QSplitter *, 4> Divisori{};
    std::array<TXQuery *, 4> qDocumenti{};
    std::array<TXQuery *, 4> qDettagli{};
    std::array<TXDataSource *, 4> dsDocumenti{};
    std::array<TXDataSource *, 4> dsDettagli{};

    // Whether a double click on a document opens its form (not inside the dialog).
    bool ApreDocumenti = true;

    QString IdContoTp() const { return _IdContoTp; }
    QString IdConto() const { return _IdConto; }

    // The frame of an opener's dialog kept between the dialog's openings: made once, its first page's
    // grid and its lists' prepared statements with it. Conserva keeps it, hidden and without rows,
    // for the opener's next dialog (until the opener goes); Riprendi gives it to that dialog's
    // container, null when none is kept; ComeNuovo, after InitForm, leaves it as a new frame would
    // be at its first showing.
    void Conserva(QWidget *opener);
    static TfDlgAnalisiRischioFr *Riprendi(QWidget *opener, QWidget *contenitore);
    void ComeNuovo();

private:
    void CreaScheda(TSchedaSaldi s, const char *nome, const QString &titolo);
    void CostruisciGriglie(TSchedaSaldi s);
    void ApplicaFormatiValore(TDataSet *ds);
    // Reopens the detail of the tab on its list's current document, unless it shows it already.
    void AggiornaDettaglio(TSchedaSaldi s);
    void CostruisciDettaglio(TSchedaSaldi s);
    // The page's grids, splitter and detail panel go; made again when the page is next shown.
    void TogliGriglie(TSchedaSaldi s);
    TXDatabase *Database() const;

    QString _IdContoTp;
    QString _IdConto;
    QString FCaption;
    std::array<QVariantList, 4> FChiaviDettaglio;
    QMetaObject::Connection FCustodia;
    bool FRipreso = false;
};

class Tfwlra0072f_001 : public TFDBChildDLG {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0072f_001(QWidget *owner = nullptr);

    // --- new virtual operations, in slot order
    // Esc clicks "&Chiudi" and goes no further.
    virtual void ChildKeyPress(QObject *sender, int Key, Qt::KeyboardModifiers Shift, bool &Continua);
    virtual bool InitForm(const QString &IdContoTp, const QString &IdConto, bool FlMo, bool FlSp, bool FlFt,
                          bool FlSc);

    TfDlgAnalisiRischioFr *FFrameDlgAnalisiRischio = nullptr;
    QPushButton *btChiudi = nullptr;

    QWidget *Owner() const { return FOwner; }

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    QWidget *FContenitore = nullptr;
    QPointer<QWidget> FOwner;
};

// What the account forms do on a click of their balance panel: the dialog (of the class registered
// in its place) owned by the opener, which stays disabled while it lives; shown when it has
// something to show, else closed at once. The dialog shown, or null.
Tfwlra0072f_001 *ApriAnalisiSaldi(QWidget *opener, const QString &IdContoTp, const QString &IdConto, bool FlMo,
                                  bool FlSp, bool FlFt, bool FlSc);
