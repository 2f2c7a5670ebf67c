// The movements search on the demo company: its criteria's descriptor comes with the demo's
// dictionary, an empty search lists every movement, a search of the closed ones by closing date
// lists them newest first. With KP7_IMMAGINE_RICERCA_MOVIMENTI set, the dialog with its results is
// saved there as a picture.

#include "crm/activities/editor/dialoghi_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/registra_crm.h"
#include "demo_crm_gui.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/forms/registro_dialoghi.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct RicercaDemo : DemoCRMGui {
    void SetUp() override { Prepara({.LeggiParametri = false, .RegistraScelte = false, .Mostra = false}); }
};

} // namespace

TEST_F(RicercaDemo, ChiuseDallaPiuRecenteEFotografia)
{
    std::unique_ptr<TFWlraViewDMovimentiAttivitaRicerca> d(
        CreaDialogo<TFWlraViewDMovimentiAttivitaRicerca>(nullptr));
    d->resize(1000, 660);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    TXClientDataSet *lista = d->FrameMov->qRicerca;

    // Nothing asked: every movement, once per assignee.
    QTest::mouseClick(d->btRicerca, Qt::LeftButton);
    EXPECT_EQ(lista->RecordCount(),
              Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti T LEFT JOIN xcom_MovimentiD D "
                                    "ON D.KMovimenti = T.KMovimenti")));

    // The customers' closed movements by closing date.
    d->tXcom0013d->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
    d->tXcom0013d->FieldByName(QStringLiteral("FlTipoData"))->SetAsInteger(4);
    QTest::mouseClick(d->btRicerca, Qt::LeftButton);
    const int chiuse =
        Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti T LEFT JOIN xcom_MovimentiD D "
                              "ON D.KMovimenti = T.KMovimenti WHERE T.IdContoTp = 'CL' "
                              "AND T.DataChiusura IS NOT NULL"));
    ASSERT_GT(chiuse, 0) << "la demo non ha movimenti chiusi di clienti";
    EXPECT_EQ(lista->RecordCount(), chiuse);
    EXPECT_TRUE(d->btOk->isEnabled());
    TDateTime prima = 1e9;
    bool ordinate = true;
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const TDateTime c = lista->FieldByName(QStringLiteral("DataChiusura"))->AsDateTime();
        ordinate = ordinate && c <= prima;
        prima = c;
    }
    EXPECT_TRUE(ordinate);
    lista->First();

    if (const QString file = qEnvironmentVariable("KP7_IMMAGINE_RICERCA_MOVIMENTI"); !file.isEmpty()) {
        QTest::qWait(200);
        EXPECT_TRUE(d->grab().save(file));
    }
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}
