// The stock rules on the demo company: its warehouse years, protocols, units and projects, and the
// warnings dialog of the products listing a unit twice over a test form (with KP7_IMMAGINE_UM_DUPLICATE
// naming a file, the dialog is photographed there, under Xvfb for the documentation).

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"
#include "ui/controls/pagine.h"
#include "ui/forms/segnalazioni.h"
#include "warehouse/stock/dmib_mag.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace
{

class MagazzinoDemo : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete Demo;
        delete Dir;
    }
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        UtenteCorrente().Data = Date();
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCOM")});
    }
    void TearDown() override
    {
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig.FlGesUmPref = false;
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }

    static inline QTemporaryDir *Dir = nullptr;
    static inline TAmbienteDemo *Demo = nullptr;
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
};

} // namespace

TEST_F(MagazzinoDemo, RegoleSuiDatiDellaDemo)
{
    const int anno = QDate::currentDate().year();
    int esercizio = 0;
    EXPECT_TRUE(Modulo->TrovaEsercizioDallaData(EncodeDate(anno, 6, 30), esercizio, true, true, true));
    EXPECT_EQ(esercizio, anno);
    // Two years ago is closed; this year's journal is printed up to the 15th of January.
    EXPECT_FALSE(Modulo->ControllaDataMovimento(EncodeDate(anno - 2, 6, 30), false, false));
    EXPECT_FALSE(Modulo->ControllaDataMovimento(EncodeDate(anno, 1, 15), false, false));
    EXPECT_TRUE(Modulo->ControllaDataMovimento(EncodeDate(anno, 1, 16), false, false));
    TDateTime inizio = 0;
    QString lista;
    EXPECT_TRUE(Modulo->ElencoEserciziAperti(anno, EncodeDate(anno, 6, 30), inizio, lista, true));
    EXPECT_EQ(lista, QStringLiteral("%1 ,%2").arg(anno).arg(anno - 1));
    EXPECT_EQ(inizio, EncodeDate(anno - 1, 1, 1));
    // The stock-moving documents carry their protocols, each once, and the counter stands past them.
    const int progressivo = Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = %1").arg(anno)).toInt();
    const QString protocolli = QStringLiteral(
        "SELECT ProtMagazzino FROM BolleCliTeste WHERE Anno = %1 AND ProtMagazzino > 0 UNION ALL "
        "SELECT ProtMagazzino FROM FattureCliTeste WHERE Anno = %1 AND ProtMagazzino > 0").arg(anno);
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(protocolli)).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT ProtMagazzino) FROM (%1)").arg(protocolli)).toInt(), 0);
    EXPECT_LT(Valore(QStringLiteral("SELECT MAX(ProtMagazzino) FROM (%1)").arg(protocolli)).toInt(), progressivo);
    int numero = 0;
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(anno, 0, numero));
    EXPECT_EQ(numero, progressivo + 1);

    QString errore;
    EXPECT_TRUE(Modulo->ValidaIdUmProdotto(QStringLiteral("LED-P60"), QStringLiteral("CF"), errore, 2, false, false));
    EXPECT_FALSE(Modulo->ValidaIdUmProdotto(QStringLiteral("LED-P60"), QStringLiteral("KG"), errore, 1, false, false));
    EXPECT_EQ(Modulo->ProponiFattConvProd(QStringLiteral("LED-P60"), QStringLiteral("CF")), 12.0);
    ApplConfig.FlGesUmPref = true;
    EXPECT_EQ(Modulo->ProponiIdUmPref(10, QStringLiteral("LED-P60"), nullptr), QStringLiteral("CF"));
    EXPECT_EQ(Modulo->ProponiIdUmPref(1, QStringLiteral("LED-P60"), nullptr), QStringLiteral("PZ"));
    EXPECT_FALSE(Modulo->TestProdottoUMMovimentato(QStringLiteral("LED-P60"), QStringLiteral("CF"), false, false));

    QString messaggio;
    EXPECT_TRUE(Modulo->GetInfoStatoProgetto(QStringLiteral("PRJ-CASEIF"), Date(), messaggio));
    EXPECT_FALSE(Modulo->GetInfoStatoProgetto(QStringLiteral("PRJ-MARINI"), Date(), messaggio));
    EXPECT_TRUE(messaggio.startsWith(QStringLiteral("Il progetto <PRJ-MARINI> risulta chiuso in data")));
    int stato = -1;
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("PRJ-GATTI"), QStringLiteral("00000001"), stato),
              QStringLiteral("Il progetto risulta assegnato ad altro cliente e non è utilizzabile."));
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("PRJ-CASEIF"), QStringLiteral("00000005"), stato),
              QStringLiteral("Il progetto risulta assegnato ad altro cliente, proseguo ?"));
    EXPECT_EQ(stato, 10);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
}

TEST_F(MagazzinoDemo, ArticoliConUnitaDuplicateSegnalati)
{
    QWidget form;
    form.setWindowTitle(QStringLiteral("Articoli"));
    (new QVBoxLayout(&form))->addWidget(new QLabel(QStringLiteral("Controllo delle unità di misura"), &form));
    form.resize(480, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QString titolo, pagina, testo;
    QTimer attesa;
    attesa.setInterval(20);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TfdlgSegnalazioni *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        attesa.stop();
        titolo = d->windowTitle();
        pagina = d->pcSegnalazioni->tabText(d->pcSegnalazioni->currentIndex());
        testo = d->Testi[d->pcSegnalazioni->currentIndex()]->toPlainText();
        const QString foto = qEnvironmentVariable("KP7_IMMAGINE_UM_DUPLICATE");
        if (!foto.isEmpty()) {
            QTest::qWait(300);
            EXPECT_TRUE(d->grab().save(foto, "PNG")) << foto.toStdString();
        }
        QTest::keyClick(d, Qt::Key_Escape);
    });
    attesa.start();
    EXPECT_FALSE(Modulo->CheckCoerenzaArticoliUM(&form, QString(), QString()));
    EXPECT_EQ(titolo, QStringLiteral("Presenza di articoli con unità di misura duplicate"));
    EXPECT_EQ(pagina, QStringLiteral("Errori"));
    EXPECT_TRUE(testo.startsWith(QStringLiteral("LED-STR5 - "))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("(PZ)")));
}
