#pragma once

#include <QMainWindow>

class QMdiArea;

// The MDI main window; its menus, bars and tiles arrive with the shell.
class TFMDIMainBase : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMDIMainBase(QWidget *parent = nullptr);
    QMdiArea *AreaMDI() const { return FArea; }

private:
    QMdiArea *FArea;
};

// The product's name, used as the application title.
QString TitoloApplicazione();
