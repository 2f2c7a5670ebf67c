// The case form and the case-flow tree on a copy of the demo, opened by their menu choices as user 1
// (the administrator). With KP7_SCHERMATE set to a folder (and a real screen, e.g. under xvfb-run)
// the forms are also photographed there.

#include "crm/activities/analyses/flusso_pratiche.h"
#include "crm/activities/analyses/form_pratiche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/appuntamento.h"
#include "crm/activities/views/appuntamento_dlg.h"
#include "crm/activities/views/frame_gest_allegati.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/activities/views/todo_list.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "registries/dmib_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "shell/dmi_base_lirra.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct PraticheDemo : ::testing::Test {
    QTemporaryDir Dir;
    UiScriptata Ui;
    TAmbienteDemo Demo;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Modulo;
    QObject Proprietario;
    QStringList Errori;
    QStringList Scelte;
    TApplConfig ConfigSalvata = ApplConfig;
    std::function<void(const QString &, const QString &)> SceltaSalvata = ProcSceltaMenu;

    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           Dir.filePath(QStringLiteral("impostazioni")));
        Demo = PreparaAmbienteDemo(Dir.path());
        Connessioni = ApriConnessioniDemo(Demo);
        ImpostaUtenteDemo(Demo, *Connessioni->Azienda);
        TUtenteCorrente &u = UtenteCorrente();
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0026F"), QStringLiteral("WLRA0054D")});
        XCOM_Parametri() = TXCOM_Parametri();
        RegistraDMIBaseLirra();
        Contesto = CreaContestoDitta();
        InizializzaDMIBbas(&Proprietario);
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Modulo->Leggi_parametri();
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        ProcSceltaMenu = [this](const QString &modulo, const QString &scelta) {
            Scelte << modulo + QLatin1Char('|') + scelta;
        };
        Principale.resize(1100, 750);
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AzzeraStatoScelte();
        for (const char *c :
             {"TFwlra0026f", "TFwlra0054d"})
            RimuoviClasseScelta(QLatin1String(c));
        ProcSceltaMenu = SceltaSalvata;
        Modulo.reset();
        Contesto.reset();
        Connessioni.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
        ApplConfig = ConfigSalvata;
    }

    template <class T> T *Apri(const QString &scelta, const char *classe)
    {
        ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), scelta); });
        return qobject_cast<T *>(IstanzaScelta(QLatin1String(classe)).data());
    }
    QString Diagnosi() const
    {
        return Errori.join(QLatin1Char('|')) + QLatin1Char('|') + Ui.TestiMessaggi().join(QLatin1Char('|'));
    }
    int Numero(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql).toInt(); }
    // The page of the tab clicked with the mouse.
    void Scheda(TKPageControl *p, QWidget *pagina)
    {
        QTabBar *t = p->tabBar();
        QTest::mouseClick(t, Qt::LeftButton, {}, t->tabRect(p->indexOf(pagina)).center());
        ASSERT_EQ(p->currentWidget(), pagina);
    }
    void Fotografa(QWidget *w, const char *nome)
    {
        const QByteArray cartella = qgetenv("KP7_SCHERMATE");
        if (cartella.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(cartella));
        QTest::qWait(200);
        w->grab().save(QDir(QString::fromLocal8Bit(cartella)).filePath(QLatin1String(nome)));
    }
    // Types the text into the edit and leaves it with Tab.
    void Scrivi(QWidget *edit, const QString &testo)
    {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, testo);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

} // namespace

TEST_F(PraticheDemo, PraticaConLeSueAttivitaEAlberoDelFlusso)
{
    // The case with the most activities, by the key the tree's double click sends; the grid shows an
    // activity once per assignee.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT P.AnnoPra, P.NumeroPra, P.IdConto, COUNT(*) AS N FROM xcom_Pratiche P JOIN xcom_Movimenti M "
        "ON M.AnnoPra = P.AnnoPra AND M.NumeroPra = P.NumeroPra LEFT JOIN xcom_MovimentiD D ON D.KMovimenti = M.KMovimenti WHERE P.IdContoTp = 'CL' "
        "GROUP BY P.AnnoPra, P.NumeroPra, P.IdConto ORDER BY N DESC, P.AnnoPra, P.NumeroPra"));
    ASSERT_TRUE(q.next());
    const int anno = q.value(0).toInt(), numero = q.value(1).toInt(), attivita = q.value(3).toInt();
    auto *form = Apri<TFwlra0026f>(QStringLiteral("WLRA0026F;%1%2").arg(anno).arg(numero), "TFwlra0026f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    ASSERT_EQ(form->tMain->RecordCount(), 1);
    EXPECT_EQ(form->FFrameGM->qRicerca->RecordCount(), attivita);
    SottoFinestraForm(form)->resize(900, 640);
    Fotografa(SottoFinestraForm(form), "pratica.png");
    SottoFinestraForm(form)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The tree of an account whose cases hold attachments, the most cases first.
    QSqlQuery qa = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT P.IdConto FROM xcom_Pratiche P JOIN xcom_Movimenti M ON M.AnnoPra = P.AnnoPra AND M.NumeroPra = "
        "P.NumeroPra JOIN xcom_MovimentiAll A ON A.KMovimenti = M.KMovimenti WHERE P.IdContoTp = 'CL' "
        "GROUP BY P.IdConto ORDER BY COUNT(DISTINCT P.KPratica) DESC, P.IdConto"));
    ASSERT_TRUE(qa.next());
    const QString contoAllegati = qa.value(0).toString();
    auto *flusso = Apri<TFwlra0054d>(QStringLiteral("WLRA0054D"), "TFwlra0054d");
    ASSERT_TRUE(flusso) << Diagnosi().toStdString();
    flusso->tPars->FieldByName(QStringLiteral("IdConto"))->SetAsString(contoAllegati);
    QTest::keyClick(flusso->eIdConto, Qt::Key_F12);
    ASSERT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_EQ(flusso->tvPratiche->topLevelItemCount(),
              Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Pratiche WHERE IdContoTp = 'CL' AND IdConto = '%1'").arg(contoAllegati)));
    QTest::keyClick(flusso->tvPratiche, Qt::Key_F12, Qt::ShiftModifier);
    SottoFinestraForm(flusso)->resize(900, 640);
    Fotografa(SottoFinestraForm(flusso), "flusso_pratiche.png");
}

TEST_F(PraticheDemo, UnaPraticaConIDocumentiPropri)
{
    // The case with most documents of its own: listed on "Allegati Pratica", none of its activities'.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT P.AnnoPra, P.NumeroPra, COUNT(*) AS N FROM xcom_Pratiche P JOIN xcom_MovimentiAll A ON "
        "A.KMovimenti = P.KPratica AND A.FlOrigine = 2 GROUP BY P.AnnoPra, P.NumeroPra ORDER BY N DESC, P.KPratica"));
    ASSERT_TRUE(q.next()) << "la demo non ha pratiche con documenti propri";
    const int anno = q.value(0).toInt(), numero = q.value(1).toInt(), documenti = q.value(2).toInt();
    ASSERT_TRUE(XCOM_Parametri().FlAllegatiPratiche == 1);
    auto *form = Apri<TFwlra0026f>(QStringLiteral("WLRA0026F;%1%2").arg(anno).arg(numero), "TFwlra0026f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    auto *allegati = qobject_cast<TFFrameGestAllegati *>(form->FGestAllegati);
    ASSERT_TRUE(allegati);
    Scheda(form->pcPagine, form->tsAllegati);
    TXClientDataSet *righe = allegati->cdsAllegati();
    ASSERT_EQ(righe->RecordCount(), documenti);
    for (righe->First(); !righe->Eof(); righe->Next()) {
        EXPECT_EQ(righe->FieldByName(QStringLiteral("FlOrigine"))->AsInteger(), 2);
        EXPECT_TRUE(righe->FieldByName(QStringLiteral("DsAllegato"))->AsString().startsWith(QStringLiteral("PRA")));
    }
    righe->First();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    SottoFinestraForm(form)->resize(900, 640);
    Fotografa(SottoFinestraForm(form), "pratica_allegati.png");
}
