// The activity editor's project on the demo, with the stock and projects modules made as the
// start-up makes them: the panel shows with module "SCOM", a customer's own project is taken, a
// project of another customer is a question for a customer in state 10 (Yes keeps it, No refuses
// it silently) and an error otherwise; without "SCOM" the panel is hidden. The projects module
// answers the demo's closed project with its closing date.

#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "demo_crm_gui.h"
#include "ui_scriptata.h"

#include "base/string_list.h"
#include "context/routine_date.h"
#include "context/servizi_progetti.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "projects/progetti/dmis_com.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "warehouse/stock/dmib_mag.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct ProgettoEditorDemo : DemoCRMGui {
    TDMIBMag *Magazzino = nullptr;
    TDMISCom *Progetti = nullptr;
    QString Cliente;  // the customer of the newest activity, whose project is PRJ-ASSIST
    qint64 Movimento = 0;

    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0013F")},
                 .Classi = {QStringLiteral("TFWlraViewMovimentiAttivita")},
                 .Finestra = {1000, 700},
                 .LeggiParametri = false,
                 .RegistraScelte = false});
        QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
            "SELECT P.IdCliente, MIN(M.KMovimenti) FROM Progetti P JOIN xcom_Movimenti M ON M.IdContoTp = 'CL' "
            "AND M.IdConto = P.IdCliente WHERE P.IdProgetto = 'PRJ-ASSIST' GROUP BY P.IdCliente"));
        ASSERT_TRUE(q.next()) << "la demo non ha il progetto di un cliente con attività";
        Cliente = q.value(0).toString();
        Movimento = q.value(1).toLongLong();
    }
    void DopoIlModulo() override
    {
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(Connessioni->Azienda.get());
        Progetti = CreaDataModule<TDMISCom>(&Proprietario);
        Progetti->SetDatabase(Connessioni->Azienda.get());
    }
    void PrimaDelModulo() override
    {
        delete Progetti;
        delete Magazzino;
    }

    void ConModuli(const QStringList &moduli)
    {
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("WLRA"), QStringLiteral("BARC"),
                                                          QStringLiteral("BAFS")} +
                                              moduli);
    }
    TFWlraViewMovimentiAttivita *ApriMovimento()
    {
        return Apri<TFWlraViewMovimentiAttivita>(QStringLiteral("WLRA0013F;%1").arg(Movimento),
                                                 "TFWlraViewMovimentiAttivita");
    }
    QString Progetto(TFWlraViewMovimentiAttivita *f)
    {
        return f->Logica->tMain->FieldByName(QStringLiteral("IdProgetto"))->AsString();
    }
};

} // namespace

TEST_F(ProgettoEditorDemo, IlProgettoDelClienteSiControllaNellEditor)
{
    ConModuli({QStringLiteral("SCOM")});
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("UPDATE Clienti SET IdStato = 10 WHERE IdConto = '%1'").arg(Cliente));
    auto *form = ApriMovimento();
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    ASSERT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("IdConto"))->AsString(), Cliente);
    Scheda(form->pcPagine, form->tsAltriDati);
    ASSERT_TRUE(form->pnProgetto->isVisible());

    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit) << Diagnosi().toStdString();
    Scheda(form->pcPagine, form->tsAltriDati);

    // The customer's own open project: taken, its description beside it.
    Scrivi(form->eIdProgetto, QStringLiteral("PRJ-ASSIST"));
    EXPECT_EQ(Progetto(form), QStringLiteral("PRJ-ASSIST")) << Diagnosi().toStdString();
    EXPECT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("_dsProgetto"))->AsString(),
              QStringLiteral("Assistenza impianti"));
    EXPECT_TRUE(Ui.Domande.isEmpty());
    Fotografa(form, "movimenti_attivita_progetto.png");

    // Another customer's project, the customer in state 10: a question; Yes keeps it.
    Ui.Rispondi(TRispostaUi::Si);
    Scrivi(form->eIdProgetto, QStringLiteral("PRJ-CASEIF"));
    ASSERT_EQ(Ui.Domande.size(), 1) << Diagnosi().toStdString();
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Il progetto risulta assegnato ad altro cliente, proseguo ?"));
    EXPECT_EQ(Progetto(form), QStringLiteral("PRJ-CASEIF"));
    // No refuses it without a word.
    Ui.Rispondi(TRispostaUi::No);
    const int messaggi = Ui.Messaggi.size();
    Scrivi(form->eIdProgetto, QStringLiteral("PRJ-GATTI"));
    ASSERT_EQ(Ui.Domande.size(), 2);
    EXPECT_NE(Progetto(form), QStringLiteral("PRJ-GATTI"));
    EXPECT_EQ(Ui.Messaggi.size(), messaggi) << Diagnosi().toStdString();
    EXPECT_TRUE(Errori.join(QString()).isEmpty()) << Diagnosi().toStdString();

    // In state 0 the same project is refused as an error.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE Clienti SET IdStato = 0 WHERE IdConto = '%1'").arg(Cliente));
    Scrivi(form->eIdProgetto, QStringLiteral("PRJ-GATTI"));
    EXPECT_EQ(Ui.Domande.size(), 2);
    EXPECT_NE(Progetto(form), QStringLiteral("PRJ-GATTI"));
    EXPECT_TRUE(Diagnosi().contains(QStringLiteral("Il progetto risulta assegnato ad altro cliente e non è utilizzabile.")))
        << Diagnosi().toStdString();
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(form->eDescrizione, Qt::Key_Escape);
}

TEST_F(ProgettoEditorDemo, SenzaIlModuloProgettiIlPannelloENascosto)
{
    ConModuli({});
    auto *form = ApriMovimento();
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    Scheda(form->pcPagine, form->tsAltriDati);
    EXPECT_FALSE(form->pnProgetto->isVisible());
}

// The demo's projects as the module reads them: open, closed last month (refused from the day
// after its end with that date), closed without a date, suspended, without a main customer.
TEST_F(ProgettoEditorDemo, IProgettiDellaDemo)
{
    ConModuli({QStringLiteral("SCOM")});
    IServiziProgetti *p = ServiziProgetti();
    ASSERT_EQ(p, static_cast<IServiziProgetti *>(Progetti));
    const TDateTime oggi = Date();
    const TDateTime fineMesePrecedente = DataDaQDate(QDate::currentDate().addDays(-QDate::currentDate().day()));
    QString m;
    EXPECT_TRUE(p->GetInfoStatoProgetto(QStringLiteral("PRJ-ASSIST"), oggi, m)) << m.toStdString();
    EXPECT_TRUE(p->GetInfoStatoProgetto(QStringLiteral("PRJ-QUADRI"), fineMesePrecedente, m)) << m.toStdString();
    EXPECT_FALSE(p->GetInfoStatoProgetto(QStringLiteral("PRJ-QUADRI"), oggi, m));
    EXPECT_EQ(m, QStringLiteral("Il progetto <PRJ-QUADRI> risulta chiuso in data <%1> e non è utilizzabile")
                     .arg(QDate::currentDate().addDays(-QDate::currentDate().day()).toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_FALSE(p->GetInfoStatoProgetto(QStringLiteral("PRJ-CABINA"), oggi, m));
    EXPECT_EQ(m, QStringLiteral("Il progetto <PRJ-CABINA> risulta chiuso e non è utilizzabile"));
    EXPECT_EQ(p->GetInfoStatoProgetto(QStringLiteral("PRJ-SOSP")), 2);
    EXPECT_EQ(p->GetClienteProgetto(QStringLiteral("PRJ-INTERNO")), QString());
    EXPECT_EQ(p->GetClienteProgetto(QStringLiteral("PRJ-ASSIST")), Cliente);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM Operatori WHERE FlUtilizzo = 1")), 1);
    EXPECT_EQ(Numero(QStringLiteral("SELECT ProgProgetto FROM ProtProgetti WHERE Anno = %1").arg(QDate::currentDate().year())),
              Numero(QStringLiteral("SELECT COUNT(*) FROM Progetti")));
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM Progetti WHERE KProgetto = 0 OR IdGruppoProgetto = ''")), 0);
}
