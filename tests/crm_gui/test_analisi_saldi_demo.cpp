// The balance analysis and the last sales of the demo's customer 00000001, opened from a test host
// as the customer form will open them: every tab with its documents, details shown; the latest sales
// with prices per base unit. With KP7_SCHERMATE set to a folder (and a real screen, e.g. under
// xvfb-run) both are photographed there.

#include "crm/accounts/analyses/analisi_saldi.h"
#include "crm/accounts/analyses/ultime_vendite.h"
#include "demo_crm_gui.h"

#include "accounting/partite/dmib_pcf.h"
#include "accounting/registra_contabilita.h"
#include "context/record_ditta.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/query.h"
#include "ui/controls/griglia.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_dialoghi.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct AnalisiSaldiDemo : DemoCRMGui {
    QWidget Conto;  // the account form that is still to come
    std::unique_ptr<TDMIBPCF> Partite;
    void SetUp() override
    {
        Prepara({});
        // What the company's initialisation reads after a login: the invoice kinds and the demo's
        // row discounts (BBAS 01: three, added with sign 1).
        Contesto->XElencoTipiDocFatture = std::make_unique<TXElencoTipiDocFatture>(Connessioni->Azienda.get());
        ApplConfig.NumScontiR = 3;
        ApplConfig.SegnoSconto = 1;
        FormatiSalvati.Assegna(Formati());
        Formati().SetDecimali(fnValoreIT, 2);
        Formati().SetDecimali(fnPrezzoIT, 4);
        Partite = std::make_unique<TDMIBPCF>();
        // The analysis reaches the module through the accounting services.
        RegistraClassiContabilita();
        Conto.setWindowTitle(QStringLiteral("Cliente 00000001"));
        Conto.resize(300, 120);
        Conto.show();
    }
    void PrimaDelModulo() override
    {
        Partite.reset();
        Formati().Assegna(FormatiSalvati);
    }
    TKFormati FormatiSalvati;
};

TEST_F(AnalisiSaldiDemo, SaldiConDettagli)
{
    QPointer<Tfwlra0072f_001> d =
        ApriAnalisiSaldi(&Conto, QStringLiteral("CL"), QStringLiteral("00000001"), true, true, true, true);
    ASSERT_TRUE(d) << Diagnosi().toStdString();
    TfDlgAnalisiRischioFr *f = d->FFrameDlgAnalisiRischio;
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Analisi saldi del cliente: 00000001 ")));
    for (TSchedaSaldi s : kSchedeSaldi)
        EXPECT_TRUE(f->pcSaldi->isTabVisible(f->pcSaldi->indexOf(f->Schede[s]))) << s;
    d->Finestra()->resize(760, 480);
    QTest::mouseClick(f->cbDettagli, Qt::LeftButton, {}, QPoint(6, f->cbDettagli->height() / 2));
    ASSERT_TRUE(f->cbDettagli->isChecked());
    // "Fatturato" with the credit note and the invoice in dollars, their rows below.
    Scheda(f->pcSaldi, f->tsFatturato);
    TKDBGriglia *fatture = f->Documenti[ssFatturato];
    bool notaCredito = false;
    for (int i = 0; i < fatture->model()->rowCount(); ++i)
        notaCredito |= fatture->model()->index(i, fatture->IndiceColonna(QStringLiteral("_TipoDoc"))).data().toString() ==
                       QLatin1String("Nota di credito vendita");
    EXPECT_TRUE(notaCredito);
    EXPECT_GT(f->Dettagli[ssFatturato]->model()->rowCount(), 0);
    Fotografa(d->Finestra(), "analisi_saldi.png");
    Scheda(f->pcSaldi, f->tsScoperto);
    EXPECT_GT(f->Documenti[ssScoperto]->model()->rowCount(), 0);
    Fotografa(d->Finestra(), "analisi_saldi_scoperto.png");
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Conto.isEnabled());
}

TEST_F(AnalisiSaldiDemo, UltimeVendite)
{
    std::unique_ptr<TFwlra0051f_002> d(CreaDialogo<TFwlra0051f_002>(&Conto));
    d->InitForm(QStringLiteral("00000001"), QStringLiteral("Caseificio D'Angelo S.r.l."), 0, 0);
    d->resize(980, 420);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Analisi ultime vendite 00000001 - Caseificio D'Angelo S.r.l."));
    EXPECT_GT(d->dbgUltimiMov->model()->rowCount(), 1);
    EXPECT_TRUE(d->btStampa->isEnabled());
    // The demo company's three row discounts.
    EXPECT_FALSE(d->dbgUltimiMov->isColumnHidden(d->dbgUltimiMov->IndiceColonna(QStringLiteral("Sconto3"))));
    EXPECT_TRUE(d->dbgUltimiMov->isColumnHidden(d->dbgUltimiMov->IndiceColonna(QStringLiteral("Sconto4"))));
    Fotografa(d.get(), "ultime_vendite.png");
}

} // namespace
