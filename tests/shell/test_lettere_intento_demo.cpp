// The letter-of-intent choice on the demo company, as the document services will open it: Vernici
// Gatti's three letters valid today with their residuals computed by the registries (with
// KP7_IMMAGINE_LETTERE_INTENTO naming a file, the dialog is photographed there, under Xvfb for the
// documentation).

#include "accounting/iva/dlg_sel_lett_intento.h"
#include "accounting/registra_contabilita.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "shell/demo.h"
#include "ui/controls/griglia.h"
#include "ui/forms/registro_dialoghi.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

class LettereIntentoDemo : public ProvaSuDemo<LettereIntentoDemo>
{
protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        UtenteCorrente().Data = Date();
        RegistraClassiContabilita();
    }
    void TearDown() override
    {
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
};

TEST_F(LettereIntentoDemo, TreLettereValideConIlResiduo)
{
    std::unique_ptr<TfDlgSelLettIntento> d(CreaDialogo<TfDlgSelLettIntento>(nullptr));
    d->SetDatabase(Connessioni->Azienda.get());
    ASSERT_EQ(d->InitPars(QStringLiteral("CL"), QStringLiteral("00000005"), Date(), -1, 0), 3);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    QTest::mouseClick(d->sbResiduo, Qt::LeftButton);
    ASSERT_EQ(d->sbResiduo->text(), QStringLiteral("&Nascondi residuo"));

    // The residual of each letter, as the registries compute what documents used.
    TXQuery &q = *d->qSelLettIntento;
    QMap<int, double> residui;
    for (q.First(); !q.Eof(); q.Next())
        residui.insert(q.FieldByName(QStringLiteral("KLettera"))->AsInteger(),
                       q.FieldByName(QStringLiteral("_Residuo"))->AsFloat());
    q.First();
    ASSERT_EQ(residui.keys(), (QList<int>{1, 2, 7}));
    const int dec = Formati().GetDecimali(fnValoreIT);
    EXPECT_NEAR(residui[1], 20000 - Modulo->CalcolaTotLettIntento(1, 1, 0, QStringLiteral("00000005")),
                dec > 0 ? 0.005 : 0.5);
    EXPECT_LT(residui[1], 20000);
    EXPECT_EQ(residui[7], 0); // the letter for a period
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();

    const QString foto = qEnvironmentVariable("KP7_IMMAGINE_LETTERE_INTENTO");
    if (!foto.isEmpty()) {
        QTest::qWait(300);
        const QRect zona = d->frameGeometry();
        EXPECT_TRUE(QGuiApplication::primaryScreen()
                        ->grabWindow(0, zona.x(), zona.y(), zona.width(), zona.height())
                        .save(foto, "PNG"))
            << foto.toStdString();
    }
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    EXPECT_EQ(d->_KLettera, 2); // the newest letter comes first
}

} // namespace
