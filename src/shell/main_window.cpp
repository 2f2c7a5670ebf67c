#include "shell/main_window.h"

#include <QMdiArea>

QString TitoloApplicazione() { return QStringLiteral("KP7 Lirra CRM"); }

TFMDIMainBase::TFMDIMainBase(QWidget *parent) : QMainWindow(parent), FArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MDIMainForm"));
    setWindowTitle(TitoloApplicazione());
    FArea->setObjectName(QStringLiteral("AreaMDI"));
    FArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(FArea);
    resize(1024, 700);
}
