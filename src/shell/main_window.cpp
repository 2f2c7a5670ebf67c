#include "shell/main_window.h"

#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

QString TitoloApplicazione() { return QStringLiteral("KP7 Lirra CRM"); }

TFMDIMainBase::TFMDIMainBase(QWidget *parent) : QMainWindow(parent), FArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("MDIMainForm"));
    setWindowTitle(TitoloApplicazione());
    FArea->setObjectName(QStringLiteral("AreaMDI"));
    FArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(FArea);
    // Without a window manager's title bar the company is still on screen: also in the status bar.
    FDitta = new QLabel(this);
    FDitta->setObjectName(QStringLiteral("cDitta"));
    statusBar()->addWidget(FDitta, 1);
    statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Esercizio"), this));
    FEsercizio = new QLabel(this);
    FEsercizio->setObjectName(QStringLiteral("cEsercizio"));
    FEsercizio->setToolTip(QStringLiteral("Esercizio"));
    FEsercizio->setMinimumWidth(60);
    FEsercizio->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(FEsercizio);
    resize(1024, 700);
}

void TFMDIMainBase::SetRagioneSocialeDitta(const QString &ragione)
{
    FRagioneSocialeDitta = ragione;
    const QString r = ragione.trimmed();
    FDitta->setText(r);
    setWindowTitle(r.isEmpty() ? TitoloApplicazione() : TitoloApplicazione() + QStringLiteral(" - ") + r);
}
