#pragma once

#include <QMainWindow>

class QLabel;
class QMdiArea;

// The MDI main window; its menus, bars and tiles arrive with the shell.
class TFMDIMainBase : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMDIMainBase(QWidget *parent = nullptr);
    QMdiArea *AreaMDI() const { return FArea; }

    // The logged-in company's name, shown in the caption, and the fiscal-year panel.
    QString RagioneSocialeDitta() const { return FRagioneSocialeDitta; }
    void SetRagioneSocialeDitta(const QString &ragione);
    QLabel *cEsercizio() const { return FEsercizio; }

private:
    QMdiArea *FArea;
    QLabel *FDitta;
    QLabel *FEsercizio;
    QString FRagioneSocialeDitta;
};

// The product's name, used as the application title.
QString TitoloApplicazione();
