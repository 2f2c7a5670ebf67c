/*
 * Provides a compact MDI main window: a central QMdiArea, and a status bar with the company, a
 * progress bar and the "Esercizio" label. MDIGetFocus records which form holds the focus, with its
 * data source and permitted commands, and ChiudiMdiChild forgets the three together when that same
 * form closes. The first window built registers itself as the program's main window, and its
 * destructor withdraws that registration.
 */
#include "shell/main_window.h"

#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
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
    FProgresso = new QProgressBar(this);
    FProgresso->setObjectName(QStringLiteral("ProgressBar"));
    statusBar()->addPermanentWidget(FProgresso);
    FProgresso->hide();
    statusBar()->addPermanentWidget(new QLabel(QStringLiteral("Esercizio"), this));
    FEsercizio = new QLabel(this);
    FEsercizio->setObjectName(QStringLiteral("cEsercizio"));
    FEsercizio->setToolTip(QStringLiteral("Esercizio"));
    FEsercizio->setMinimumWidth(60);
    FEsercizio->setAlignment(Qt::AlignCenter);
    statusBar()->addPermanentWidget(FEsercizio);
    resize(1024, 700);
    // A second window leaves the first one registered, which is why the destructor compares before
    // it clears.
    if (!FinestraPrincipale())
        ImpostaFinestraPrincipale(this);
}

TFMDIMainBase::~TFMDIMainBase()
{
    if (FinestraPrincipale() == this)
        ImpostaFinestraPrincipale(nullptr);
}

void TFMDIMainBase::SetRagioneSocialeDitta(const QString &ragione)
{
    FRagioneSocialeDitta = ragione;
    const QString r = ragione.trimmed();
    FDitta->setText(r);
    setWindowTitle(r.isEmpty() ? TitoloApplicazione() : TitoloApplicazione() + QStringLiteral(" - ") + r);
}

void TFMDIMainBase::AttivaMdiChild(QWidget *form) { (void)form; }

void TFMDIMainBase::ChiudiMdiChild(QWidget *form)
{
    // Another form may already have taken the focus; its source and commands must survive this
    // closing.
    if (FFormAttiva == form) {
        FFormAttiva = nullptr;
        FSorgente = nullptr;
        FComandi = crNessuno;
    }
}

void TFMDIMainBase::MDIGetFocus(QWidget *form, TDataSource *sorgente, TComandiRecord comandi)
{
    FFormAttiva = form;
    FSorgente = sorgente;
    FComandi = comandi;
}

void TFMDIMainBase::ChildStateChange(QWidget *form, TDataSource *sorgente) { (void)form, (void)sorgente; }

void TFMDIMainBase::MDIChildClose(QWidget *form) { ChiudiMdiChild(form); }

void TFMDIMainBase::InizializzaProgressBar(int massimo, const QString &caption)
{
    FProgresso->setRange(0, massimo);
    FProgresso->setValue(0);
    // Qt replaces %p with the percentage: the caption "Stampa" at half way reads "Stampa 50%".
    FProgresso->setFormat(caption.isEmpty() ? QStringLiteral("%p%") : caption + QStringLiteral(" %p%"));
    FProgresso->show();
}

void TFMDIMainBase::ChiudiProgressBar() { FProgresso->hide(); }
