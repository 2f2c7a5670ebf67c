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
#include "warehouse/stock/posizioni_saldi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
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

// The demo's stock: every stock-moving document has its movement header under its protocol, every
// movement lies in its warehouse year and under a header, and the balances are what the causal flags
// make of the movements, column by column as the table of positions treats them, down to the lots,
// locations and colours, none below zero.
TEST_F(MagazzinoDemo, SaldiComeIMovimentiLiFanno)
{
    auto numero = [this](const QString &sql) { return Valore(sql).toDouble(); };
    for (const char *testa : {"BolleCliTeste", "FattureCliTeste", "BolleForTeste", "FattureForTeste"})
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM %1 T INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN "
                                        "P.DataInizio AND P.DataFine WHERE T.ProtMagazzino > 0 AND NOT EXISTS (SELECT 1 FROM "
                                        "MovMagazzinoT M WHERE M.Esercizio = P.Esercizio AND M.Protocollo = T.ProtMagazzino)")
                             .arg(QLatin1String(testa))),
                  0)
            << testa;
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino WHERE FlTipoDocum IN (0, 1, 10, 11)")), 1000);
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino WHERE FlTipoDocum = 99 AND IdCausale = 'RI'")), 0);
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino WHERE FlTipoDocum = 99 AND IdCausale = 'CA'")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino M LEFT JOIN MovMagazzinoT T ON T.Esercizio = "
                                    "M.Esercizio AND T.Protocollo = M.Protocollo WHERE T.Protocollo IS NULL")),
              0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzinoT T INNER JOIN ProtMagazzino P ON P.Esercizio = "
                                    "T.Esercizio WHERE T.Protocollo > P.Progressivo OR T.DataMovimento NOT BETWEEN "
                                    "P.DataInizio AND P.DataFine OR T.DataMovimento > datetime('now', 'localtime')")),
              0);
    int esercizio = 0;
    const QDateTime ultimo = QDateTime::fromString(Valore(QStringLiteral("SELECT MAX(DataMovimento) FROM MovMagazzino")).toString(),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(ultimo.isValid());
    ASSERT_TRUE(Modulo->TrovaEsercizioDallaData(DataDaQDateTime(ultimo), esercizio, false, false, false));
    EXPECT_EQ(esercizio, QDate::currentDate().year());

    // Each additive column from its flag, over every product, warehouse and year.
    for (const TPosizioneSaldo &p : PosizioniSaldo()) {
        QString importo;
        switch (p.Trattamento) {
        case TTrattamentoSaldo::Quantita: importo = QStringLiteral("M.Quantita"); break;
        case TTrattamentoSaldo::Valore: importo = QStringLiteral("M.Valore"); break;
        case TTrattamentoSaldo::Contatore: importo = QStringLiteral("1"); break;
        default: continue;
        }
        EXPECT_LT(numero(QStringLiteral("SELECT IFNULL(MAX(ABS(E.%1 - IFNULL((SELECT SUM(C.%2 * %3) FROM MovMagazzino M INNER "
                                        "JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale WHERE M.IdProdotto = E.IdProdotto "
                                        "AND M.IdMagazzino1 = E.IdMagazzino AND M.Esercizio = E.Esercizio), 0))), 0) FROM "
                                        "EsistenzeArt E")
                             .arg(QLatin1String(p.Colonna), QLatin1String(p.Flag), importo)),
                  1e-6)
            << p.Colonna;
    }
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT IdProdotto, IdMagazzino1, Esercizio FROM MovMagazzino)")),
              numero(QStringLiteral("SELECT COUNT(*) FROM EsistenzeArt")));
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM EsistenzeArt WHERE ROUND(Esistenza, 3) < 0")), 0);

    // The details: lots of the lot-kept cables, their locations in the main warehouse, the strip's
    // colours; their balances add up to the product's stock.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(DISTINCT IdProdotto) FROM LottiSaldi WHERE IdLotto <> ''")), 2);
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi WHERE Gruppo <> '' AND IdMagazzino = 1")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi WHERE Gruppo <> '' AND IdMagazzino <> 1")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(DISTINCT Variante) FROM LottiSaldi WHERE IdProdotto = 'LED-STR5'")), 2);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi L LEFT JOIN Lotti A ON A.IdProdotto = L.IdProdotto AND "
                                    "A.IdLotto = L.IdLotto WHERE L.IdLotto <> '' AND A.IdLotto IS NULL")),
              0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi WHERE ROUND(Esistenza, 3) < 0")), 0);
    EXPECT_LT(numero(QStringLiteral("SELECT IFNULL(MAX(ABS(S.Esistenza - E.Esistenza)), 0) FROM (SELECT IdProdotto, IdMagazzino, "
                                    "Esercizio, SUM(Esistenza) AS Esistenza, SUM(QtaCarico) AS Carico FROM LottiSaldi GROUP BY "
                                    "1, 2, 3) S INNER JOIN EsistenzeArt E ON E.IdProdotto = S.IdProdotto AND E.IdMagazzino = "
                                    "S.IdMagazzino AND E.Esercizio = S.Esercizio")),
              1e-6);
    // A movement or detail written next takes a key past the demo's.
    EXPECT_EQ(numero(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'MovMagazzino'")),
              numero(QStringLiteral("SELECT MAX(KMovMag) FROM MovMagazzino")));
    EXPECT_EQ(numero(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'DettQtaDoc'")),
              numero(QStringLiteral("SELECT MAX(KDettQta) FROM DettQtaDoc")));
    // A transfer with its mirror row, a purchase whose cost lines make its value, a batch and a
    // project; the batches and the projects' stock are those their movements make.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino M INNER JOIN MovMagazzino S ON S.Esercizio = "
                                    "M.Esercizio AND S.Protocollo = M.Protocollo AND S.SubNumOrdine = 1 WHERE M.IdCausale = "
                                    "'TU' AND S.IdCausale = 'TE' AND S.IdMagazzino1 = M.IdMagazzino2")),
              1);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino M WHERE EXISTS (SELECT 1 FROM MovMagazzinoD D WHERE "
                                    "D.KMovMag = M.KMovMag) AND ROUND(M.Valore - (SELECT SUM(Importo) FROM MovMagazzinoD D "
                                    "WHERE D.KMovMag = M.KMovMag), 6) <> 0")),
              0);
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzinoD")), 0);
    EXPECT_LT(numero(QStringLiteral("SELECT IFNULL(MAX(ABS(P.QuantitaCarico - P.QuantitaScarico - (SELECT SUM(C.FlEsistenza * "
                                    "M.Quantita) FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale "
                                    "WHERE C.FlPartita > 0 AND M.Partita = P.Partita AND M.IdProdotto = P.IdProdotto))), 1) "
                                    "FROM PartiteMaga P")),
              1e-6);
    EXPECT_LT(numero(QStringLiteral("SELECT IFNULL(MAX(ABS(P.Esistenza - (SELECT SUM(C.FlEsistenza * M.Quantita) FROM "
                                    "MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale WHERE "
                                    "C.FlGesProgetti <> 0 AND M.IdProgetto = P.IdProgetto AND M.IdProdotto = P.IdProdotto AND "
                                    "M.Esercizio = P.Esercizio))), 1) FROM EsistenzeProgetti P")),
              1e-6);
    // The consignment stock and the consumables' warehouse are apart.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Magazzini WHERE FlEscludiGiacDisp = 1 AND FlEscludiScorta = 1")), 1);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM Magazzini WHERE FlTipoMagazzino = 1")), 1);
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
            // The screen around the dialog's frame, so that a window manager's title bar (with the
            // dialog's title) and the form below it are in the picture.
            const QRect zona = d->frameGeometry().united(form.frameGeometry()).adjusted(-8, -8, 8, 8);
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0, zona.x(), zona.y(), zona.width(), zona.height())
                            .save(foto, "PNG"))
                << foto.toStdString();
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

// The demo's stock levels by depth, and its load and unload prices from the balances it carries.
TEST_F(MagazzinoDemo, ScorteEPrezziDellaDemo)
{
    struct Caso {
        int tipo;
        const char *prodotto, *variante;
        int magazzino;
        double scorta;
    };
    const Caso casi[] = {
        // The main warehouse asks no minimum of the LED panel, whose own is 10.
        {0, "LED-P60", "", 1, 0},   {0, "LED-P60", "", 2, 4},       {0, "LED-P60", "", 0, 10},
        // The consignment stock keeps no levels.
        {0, "LED-P60", "", 3, 0},   {1, "INT-MAG16", "", 2, 12},    {0, "INT-MAG16", "", 2, 5},
        {0, "LED-STR5", "ROSSO", 2, 0}, {0, "LED-STR5", "ROSSO", 1, 10}, {0, "LED-STR5", "BLU", 1, 8},
        {0, "LED-STR5", "BLU", 2, 20}, {2, "LED-STR5", "ROSSO", 2, 20}, {3, "LED-STR5", "ROSSO", 1, 50},
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(Modulo->LeggiScorta(c.tipo, QString::fromLatin1(c.prodotto), QString::fromLatin1(c.variante),
                                             c.magazzino),
                         c.scorta)
            << c.prodotto << " " << c.variante << " " << c.magazzino;

    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM CausaliMagaz WHERE FlPrezzoMedio <> 0 AND FlTipoCausale = 0")).toInt(), 3);
    TXParamCalcoloPrezzoCarico p;
    p.Inizializza();
    p.IdProdotto = QStringLiteral("LED-P60");
    p.DataTest = Date();
    p.TipoPrezzo = 1;
    EXPECT_GT(Modulo->CalcoloPrezzoCarico(p), 0);
    EXPECT_GT(Modulo->CalcoloDataPrezzoCarico(p), 0);
    p.TipoPrezzo = 2;
    EXPECT_GT(Modulo->CalcoloPrezzoCarico(p), 0);
    EXPECT_GT(Modulo->CalcolaPrezzoScarico(1, 0, 0, 0, 0, QStringLiteral("LED-P60"), 0, true), 0);
    EXPECT_GT(Modulo->CalcolaPrezzoScarico(2, 0, QDate::currentDate().year(), 0, 0, QStringLiteral("LED-P60"), Date(), true), 0);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}
