#pragma once

#include "ui/forms/finestra_principale.h"

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMdiArea;
class QProgressBar;

// The MDI main window; its menus, bars and tiles arrive with the shell. It is the forms' main
// window: they open in its MDI area and tell it of their activation, state and closing.
class TFMDIMainBase : public QMainWindow, public IFinestraPrincipale {
    Q_OBJECT
public:
    explicit TFMDIMainBase(QWidget *parent = nullptr);
    ~TFMDIMainBase() override;

    QMdiArea *AreaMDI() const override { return FArea; }
    void AttivaMdiChild(QWidget *form) override;
    void ChiudiMdiChild(QWidget *form) override;
    void MDIGetFocus(QWidget *form, TDataSource *sorgente, TComandiRecord comandi) override;
    void ChildStateChange(QWidget *form, TDataSource *sorgente) override;
    void MDIChildClose(QWidget *form) override;
    QString kUltimaScelta() const override { return FUltimaScelta; }
    void InizializzaProgressBar(int massimo, const QString &caption) override;
    void ChiudiProgressBar() override;

    void SetUltimaScelta(const QString &scelta) { FUltimaScelta = scelta; }
    // The active form and what it offers, as last told.
    QWidget *FormAttiva() const { return FFormAttiva; }
    TDataSource *SorgenteAttiva() const { return FSorgente; }
    TComandiRecord ComandiAttivi() const { return FComandi; }

    // The logged-in company's name, shown in the caption, and the fiscal-year panel.
    QString RagioneSocialeDitta() const { return FRagioneSocialeDitta; }
    void SetRagioneSocialeDitta(const QString &ragione);
    QLabel *cEsercizio() const { return FEsercizio; }

private:
    QMdiArea *FArea;
    QLabel *FDitta;
    QLabel *FEsercizio;
    QString FRagioneSocialeDitta;
    QProgressBar *FProgresso;
    QString FUltimaScelta;
    QPointer<QWidget> FFormAttiva;
    TDataSource *FSorgente = nullptr;
    TComandiRecord FComandi = crNessuno;
};

// The product's name, used as the application title.
QString TitoloApplicazione();
