// The case analysis opened by its choice with an account: the search runs at once, the proposed
// year with no state lists that year's open cases, the activities follow the current case.

#include "crm/activities/analyses/analisi_pratiche.h"
#include "crm/activities/views/griglie_crm.h"
#include "data/client_table.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "base/errori.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

struct AnalisiPratiche : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Modulo;
    QStringList Errori, Scelte;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'WLRA0034D', 0, 2);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno'), ('00000002', 'Due');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
INSERT INTO xcom_Pratiche (AnnoPra, NumeroPra, KPratica, DsPratica, FlStatoPra, Data, IdContoTp, IdConto)
  VALUES (2026, 3, 1, 'Reclamo', 1, '2026-02-01 00:00:00', 'CL', '00000001'),
         (2026, 4, 2, 'Vuota', 0, '2026-02-02 00:00:00', 'CL', '00000001'),
         (2026, 5, 3, 'Seguita', 0, '2026-02-03 00:00:00', 'CL', '00000001'),
         (2025, 8, 4, 'Vecchia', 0, '2025-02-03 00:00:00', 'CL', '00000001'),
         (2026, 6, 5, 'Altrui', 0, '2026-02-03 00:00:00', 'CL', '00000002');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, IdContoTp, IdConto, IdTipoAttivita, FlStato,
  AnnoPra, NumeroPra, Descrizione)
  VALUES (100, 2025, 9, '2025-12-30 00:00:00', '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', 1, 2026, 5, 'Chiamata');
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, Data)
  VALUES (7, 100, 'ALL202600000001.pdf', 'Offerta', '2026-01-02 00:00:00');
)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Data = EncodeDate(2026, 3, 5);
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0034D")});
        XCOM_Parametri() = TXCOM_Parametri();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(&Ditta.Db);
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        ProcSceltaMenu = [this](const QString &m, const QString &s) { Scelte << m + QLatin1Char('|') + s; };
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        AzzeraStatoScelte();
        Modulo.reset();
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        ProcSceltaMenu = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
};

TEST_F(AnalisiPratiche, ContoDallaSceltaEAttivitaDellaPratica)
{
    GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0034D;CL00000001"));
    ASSERT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    auto *form = qobject_cast<TFwlra0034d *>(IstanzaScelta(QStringLiteral("TFwlra0034d")).data());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisi Pratiche"));
    // The working date's year, no state: the account's open cases of 2026.
    ASSERT_TRUE(form->qPratiche->Active());
    QStringList righe;
    for (form->qPratiche->First(); !form->qPratiche->Eof(); form->qPratiche->Next())
        righe << form->qPratiche->FieldByName(QStringLiteral("NumeroPra"))->AsString() + QLatin1Char(' ') +
                     form->qPratiche->FieldByName(QStringLiteral("_Stato"))->AsString() + QLatin1Char(' ') +
                     form->qPratiche->FieldByName(QStringLiteral("RagioneSociale"))->AsString();
    EXPECT_EQ(righe, (QStringList{QStringLiteral("4 Aperta Uno"), QStringLiteral("5 Aperta Uno")}));
    form->qPratiche->First();
    EXPECT_EQ(form->FFrameGM->qRicerca->RecordCount(), 0);
    form->qPratiche->Next();
    ASSERT_EQ(form->FFrameGM->qRicerca->RecordCount(), 1);
    EXPECT_EQ(form->FFrameGM->qRicerca->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Chiamata"));

    // An unknown account is refused.
    form->tPars->Edit();
    EXPECT_THROW(form->tPars->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("NOPE")), EXError);
}

} // namespace
