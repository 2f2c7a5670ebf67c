// The stock rules on the demo company: its warehouse years, protocols, units and projects, and the
// warnings dialog of the products listing a unit twice over a test form (with KP7_IMMAGINE_UM_DUPLICATE
// naming a file, the dialog is photographed there, under Xvfb for the documentation).

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"
#include "ui/controls/pagine.h"
#include "ui/forms/segnalazioni.h"
#include "warehouse/serials/dmib_mat.h"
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

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

// Checks the stock module against the demo company's own database. The fixture opens the demo's
// connections, hands the company database to the module and sets the current user, and the tests
// then call the module and compare its answers with plain SQL read through the same connection.
// Some tests only read and check rules, balances, levels and prices, while the document generator
// test writes inside a transaction that it rolls back. Where a call opens a modal dialog, a timer
// set up before the call reads the dialog and closes it from inside its event loop, or the call
// would not return. The user and the configuration are global, so they are put back after each
// test.
class MagazzinoDemo : public ProvaSuDemo<MagazzinoDemo>
{
  protected:
    // The connections are opened first because the module takes its database pointer from them.
    // The current user's date and module list are global state that the fixture replaces here and
    // TearDown resets.
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        // The module is created under Proprietario and the fixture keeps a plain pointer that it
        // does not delete, while Contesto is created without a parent and belongs to its
        // unique_ptr.
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        UtenteCorrente().Data = Date();
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCOM")});
    }
    // Contesto goes before the connections, the reverse of the order in which they were opened.
    // GoogleTest builds a new fixture for each test, but globals outlive it, so the user and the
    // unit switch that one test turns on are reset here, where they are restored even when an
    // ASSERT ends the test early.
    void TearDown() override
    {
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig.FlGesUmPref = false;
    }
    // Reads one value from the company database with plain SQL, so that an expectation does not
    // depend on the module it checks.
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }

    // Collects the messages shown during a test, so that a test can require that none appeared or
    // print the last one when a step fails. Declared first, it is destroyed after the other
    // members.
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
    // The 30th of June lies well inside the year, so the warehouse year found must carry the
    // calendar year's number.
    EXPECT_TRUE(Modulo->TrovaEsercizioDallaData(EncodeDate(anno, 6, 30), esercizio, true, true, true));
    EXPECT_EQ(esercizio, anno);
    // Two years ago is closed; this year's journal is printed up to the 15th of January.
    EXPECT_FALSE(Modulo->ControllaDataMovimento(EncodeDate(anno - 2, 6, 30), false, false));
    // The two days test both sides of the limit: the last printed day is itself refused and the
    // next one is accepted.
    EXPECT_FALSE(Modulo->ControllaDataMovimento(EncodeDate(anno, 1, 15), false, false));
    EXPECT_TRUE(Modulo->ControllaDataMovimento(EncodeDate(anno, 1, 16), false, false));
    TDateTime inizio = 0;
    QString lista;
    // The open years come newest first, joined by a space and a comma, and inizio is the first day
    // of the oldest. With 2025 as the current year, the list is "2025 ,2024" and inizio is 1
    // January 2024.
    EXPECT_TRUE(Modulo->ElencoEserciziAperti(anno, EncodeDate(anno, 6, 30), inizio, lista, true));
    EXPECT_EQ(lista, QStringLiteral("%1 ,%2").arg(anno).arg(anno - 1));
    EXPECT_EQ(inizio, EncodeDate(anno - 1, 1, 1));
    // The stock-moving documents carry their protocols, each once, and the counter stands past them.
    const int progressivo = Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = %1").arg(anno)).toInt();
    // UNION ALL keeps repeated protocols, which the duplicate check below needs: a plain UNION
    // would drop them and the check would pass whatever the data.
    const QString protocolli = QStringLiteral(
        "SELECT ProtMagazzino FROM BolleCliTeste WHERE Anno = %1 AND ProtMagazzino > 0 UNION ALL "
        "SELECT ProtMagazzino FROM FattureCliTeste WHERE Anno = %1 AND ProtMagazzino > 0").arg(anno);
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(protocolli)).toInt(), 0);
    // The difference between all the protocols and the distinct ones is the number of repeats.
    // Protocols 5, 6, 6 would give 3 - 2 = 1.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT ProtMagazzino) FROM (%1)").arg(protocolli)).toInt(), 0);
    EXPECT_LT(Valore(QStringLiteral("SELECT MAX(ProtMagazzino) FROM (%1)").arg(protocolli)).toInt(), progressivo);
    int numero = 0;
    // The counter was read before this call, so the number handed out must be the one right after
    // it: a counter at 120 gives 121.
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(anno, 0, numero));
    EXPECT_EQ(numero, progressivo + 1);

    QString errore;
    // The same product accepts one unit and refuses another, and the accepted CF converts with a
    // factor of 12.
    EXPECT_TRUE(Modulo->ValidaIdUmProdotto(QStringLiteral("LED-P60"), QStringLiteral("CF"), errore, 2, false, false));
    EXPECT_FALSE(Modulo->ValidaIdUmProdotto(QStringLiteral("LED-P60"), QStringLiteral("KG"), errore, 1, false, false));
    EXPECT_EQ(Modulo->ProponiFattConvProd(QStringLiteral("LED-P60"), QStringLiteral("CF")), 12.0);
    // The proposals below are checked with the preferred unit management on. The first argument
    // then decides the result: for the same product, 10 proposes CF and 1 proposes PZ. TearDown
    // turns the switch off again.
    ApplConfig.FlGesUmPref = true;
    EXPECT_EQ(Modulo->ProponiIdUmPref(10, QStringLiteral("LED-P60"), nullptr), QStringLiteral("CF"));
    EXPECT_EQ(Modulo->ProponiIdUmPref(1, QStringLiteral("LED-P60"), nullptr), QStringLiteral("PZ"));
    EXPECT_FALSE(Modulo->TestProdottoUMMovimentato(QStringLiteral("LED-P60"), QStringLiteral("CF"), false, false));

    QString messaggio;
    // True means that the project can be used on the date. For the closed one the result is false
    // and the reason comes back in messaggio, of which only the start is compared because a date
    // follows.
    EXPECT_TRUE(Modulo->GetInfoStatoProgetto(QStringLiteral("PRJ-CASEIF"), Date(), messaggio));
    EXPECT_FALSE(Modulo->GetInfoStatoProgetto(QStringLiteral("PRJ-MARINI"), Date(), messaggio));
    EXPECT_TRUE(messaggio.startsWith(QStringLiteral("Il progetto <PRJ-MARINI> risulta chiuso in data")));
    int stato = -1;
    // The text returned tells a refusal from a question: the first project cannot be used for
    // another customer, while the second asks whether to go on and sets stato to 10.
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("PRJ-GATTI"), QStringLiteral("00000001"), stato),
              QStringLiteral("Il progetto risulta assegnato ad altro cliente e non è utilizzabile."));
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("PRJ-CASEIF"), QStringLiteral("00000005"), stato),
              QStringLiteral("Il progetto risulta assegnato ad altro cliente, proseguo ?"));
    EXPECT_EQ(stato, 10);
    // The rules above report through results and output strings, so none of them may have shown a
    // message. If one did, the first text is printed.
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
}

// The demo's stock: every stock-moving document has its movement header under its protocol, every
// movement lies in its warehouse year and under a header, and the balances are what the causal flags
// make of the movements, column by column as the table of positions treats them, down to the lots,
// locations and colours, none below zero.
TEST_F(MagazzinoDemo, SaldiComeIMovimentiLiFanno)
{
    // Counts and sums go through the same helper as double, which holds counts of this size
    // exactly.
    auto numero = [this](const QString &sql) { return Valore(sql).toDouble(); };
    // The warehouse year is found from the document date, between the start and end of a
    // ProtMagazzino row, and not from a year column. The query counts documents with a protocol
    // but no movement header, so the expected result is 0, and the table name is printed on
    // failure.
    for (const char *testa : {"BolleCliTeste", "FattureCliTeste", "BolleForTeste", "FattureForTeste"})
        EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM %1 T INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN "
                                        "P.DataInizio AND P.DataFine WHERE T.ProtMagazzino > 0 AND NOT EXISTS (SELECT 1 FROM "
                                        "MovMagazzinoT M WHERE M.Esercizio = P.Esercizio AND M.Protocollo = T.ProtMagazzino)")
                             .arg(QLatin1String(testa))),
                  0)
            << testa;
    // These minimum counts keep the checks that follow from passing on an empty or nearly empty
    // journal.
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino WHERE FlTipoDocum IN (0, 1, 10, 11)")), 1000);
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino WHERE FlTipoDocum = 99 AND IdCausale = 'RI'")), 0);
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino WHERE FlTipoDocum = 99 AND IdCausale = 'CA'")), 0);
    // The left join leaves a null header for a movement without one, and the WHERE keeps just
    // those.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino M LEFT JOIN MovMagazzinoT T ON T.Esercizio = "
                                    "M.Esercizio AND T.Protocollo = M.Protocollo WHERE T.Protocollo IS NULL")),
              0);
    // Counts the headers that break one of three rules: a protocol above the year's counter, a
    // date outside the year, or a date later than now.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzinoT T INNER JOIN ProtMagazzino P ON P.Esercizio = "
                                    "T.Esercizio WHERE T.Protocollo > P.Progressivo OR T.DataMovimento NOT BETWEEN "
                                    "P.DataInizio AND P.DataFine OR T.DataMovimento > datetime('now', 'localtime')")),
              0);
    int esercizio = 0;
    // The date comes back as text and is parsed with the exact stored pattern. The ASSERT stops
    // the test if the parsing fails, since the year lookup below would have no meaning on an
    // invalid date.
    const QDateTime ultimo = QDateTime::fromString(Valore(QStringLiteral("SELECT MAX(DataMovimento) FROM MovMagazzino")).toString(),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(ultimo.isValid());
    ASSERT_TRUE(Modulo->TrovaEsercizioDallaData(DataDaQDateTime(ultimo), esercizio, false, false, false));
    EXPECT_EQ(esercizio, QDate::currentDate().year());

    // Each additive column from its flag, over every product, warehouse and year.
    for (const TPosizioneSaldo &p : PosizioniSaldo()) {
        // The amount that the flag multiplies. With a flag of -1, a movement of 3 pieces worth 30
        // takes 3 from a quantity column, 30 from a value column and 1 from a counter.
        QString importo;
        switch (p.Trattamento) {
        case TTrattamentoSaldo::Quantita: importo = QStringLiteral("M.Quantita"); break;
        case TTrattamentoSaldo::Valore: importo = QStringLiteral("M.Valore"); break;
        case TTrattamentoSaldo::Contatore: importo = QStringLiteral("1"); break;
        // Positions with another treatment are not a sum over movements, so this comparison leaves
        // them out.
        default: continue;
        }
        // Finds the widest gap between a stored balance and the sum recomputed from its movements.
        // The inner IFNULL makes a balance without movements compare with 0, and the tolerance
        // absorbs floating-point noise in the sums.
        EXPECT_LT(numero(QStringLiteral("SELECT IFNULL(MAX(ABS(E.%1 - IFNULL((SELECT SUM(C.%2 * %3) FROM MovMagazzino M INNER "
                                        "JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale WHERE M.IdProdotto = E.IdProdotto "
                                        "AND M.IdMagazzino1 = E.IdMagazzino AND M.Esercizio = E.Esercizio), 0))), 0) FROM "
                                        "EsistenzeArt E")
                             .arg(QLatin1String(p.Colonna), QLatin1String(p.Flag), importo)),
                  1e-6)
            << p.Colonna;
    }
    // The comparison above starts from the balances and cannot see movements that have none.
    // Comparing the number of product, warehouse and year combinations covers that side.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT IdProdotto, IdMagazzino1, Esercizio FROM MovMagazzino)")),
              numero(QStringLiteral("SELECT COUNT(*) FROM EsistenzeArt")));
    // Rounding to three decimals keeps a residue such as -0.0000001 from counting as negative
    // stock.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM EsistenzeArt WHERE ROUND(Esistenza, 3) < 0")), 0);

    // The details: lots of the lot-kept cables, their locations in the main warehouse, the strip's
    // colours; their balances add up to the product's stock.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(DISTINCT IdProdotto) FROM LottiSaldi WHERE IdLotto <> ''")), 2);
    // Locations must exist in warehouse 1 and nowhere else; the first count keeps the second from
    // passing just because there are no locations at all.
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi WHERE Gruppo <> '' AND IdMagazzino = 1")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi WHERE Gruppo <> '' AND IdMagazzino <> 1")), 0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(DISTINCT Variante) FROM LottiSaldi WHERE IdProdotto = 'LED-STR5'")), 2);
    // Counts lot balances whose lot is missing from Lotti. Balances without a lot are left out, as
    // they have nothing to match.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi L LEFT JOIN Lotti A ON A.IdProdotto = L.IdProdotto AND "
                                    "A.IdLotto = L.IdLotto WHERE L.IdLotto <> '' AND A.IdLotto IS NULL")),
              0);
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi WHERE ROUND(Esistenza, 3) < 0")), 0);
    // Sums the detail rows by product, warehouse and year and compares the total with the
    // product's balance. The inner join limits the check to products that have details.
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
    // Only movements with cost lines are compared, because the others have no lines to make up
    // their value. The count that follows proves that there are some.
    EXPECT_EQ(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino M WHERE EXISTS (SELECT 1 FROM MovMagazzinoD D WHERE "
                                    "D.KMovMag = M.KMovMag) AND ROUND(M.Valore - (SELECT SUM(Importo) FROM MovMagazzinoD D "
                                    "WHERE D.KMovMag = M.KMovMag), 6) <> 0")),
              0);
    EXPECT_GT(numero(QStringLiteral("SELECT COUNT(*) FROM MovMagazzinoD")), 0);
    // Here the outer IFNULL falls back to 1, not 0, so an empty table fails instead of passing.
    // The sum has no year condition: a batch is compared with its movements of all years.
    EXPECT_LT(numero(QStringLiteral("SELECT IFNULL(MAX(ABS(P.QuantitaCarico - P.QuantitaScarico - (SELECT SUM(C.FlEsistenza * "
                                    "M.Quantita) FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale "
                                    "WHERE C.FlPartita > 0 AND M.Partita = P.Partita AND M.IdProdotto = P.IdProdotto))), 1) "
                                    "FROM PartiteMaga P")),
              1e-6);
    // Unlike the batches, project balances are kept by year, so the year is part of the match. The
    // fallback of 1 again makes an empty table fail.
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
    // The form must really be on screen before the check starts, since it is the dialog's parent
    // and part of the photographed area.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QString titolo, pagina, testo;
    QTimer attesa;
    attesa.setInterval(20);
    // The check blocks in the modal dialog, so the dialog can only be read and closed from a timer
    // that fires inside its event loop. The handler returns and waits for the next tick until the
    // dialog is visible.
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TfdlgSegnalazioni *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        // Stopped before anything else, because the qWait below runs the event loop and the next
        // tick would enter this handler again on the same dialog.
        attesa.stop();
        titolo = d->windowTitle();
        pagina = d->pcSegnalazioni->tabText(d->pcSegnalazioni->currentIndex());
        // The texts are indexed like the tabs. They are copied to the test's strings now, while
        // the dialog is still open, and compared after the call returns.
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
        // Closing the dialog is what lets the blocked call return.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Must start before the call, which does not come back until the handler has closed the
    // dialog.
    attesa.start();
    EXPECT_FALSE(Modulo->CheckCoerenzaArticoliUM(&form, QString(), QString()));
    // If no dialog had appeared, these strings would still be empty and the comparisons would
    // fail.
    EXPECT_EQ(titolo, QStringLiteral("Presenza di articoli con unità di misura duplicate"));
    EXPECT_EQ(pagina, QStringLiteral("Errori"));
    EXPECT_TRUE(testo.startsWith(QStringLiteral("LED-STR5 - "))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("(PZ)")));
}

// The demo's stock levels by depth, and its load and unload prices from the balances it carries.
TEST_F(MagazzinoDemo, ScorteEPrezziDellaDemo)
{
    // One reading of a stock level. The same product and warehouse can differ by tipo: INT-MAG16
    // in warehouse 2 gives 5 for type 0 and 12 for type 1. Warehouse 0 asks for the product's own
    // level, 10 for LED-P60, against 4 in warehouse 2.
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
    // Called before the fields are filled, so that it cannot overwrite them.
    p.Inizializza();
    p.IdProdotto = QStringLiteral("LED-P60");
    p.DataTest = Date();
    p.TipoPrezzo = 1;
    EXPECT_GT(Modulo->CalcoloPrezzoCarico(p), 0);
    EXPECT_GT(Modulo->CalcoloDataPrezzoCarico(p), 0);
    // The same parameters are used again with only the price type changed, so both types are tried
    // on the same product and date.
    p.TipoPrezzo = 2;
    EXPECT_GT(Modulo->CalcoloPrezzoCarico(p), 0);
    EXPECT_GT(Modulo->CalcolaPrezzoScarico(1, 0, 0, 0, 0, QStringLiteral("LED-P60"), 0, true), 0);
    EXPECT_GT(Modulo->CalcolaPrezzoScarico(2, 0, QDate::currentDate().year(), 0, 0, QStringLiteral("LED-P60"), Date(), true), 0);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

// The document generator on the demo: a delivery note row of a lot-kept product and one of a serial
// product written, rewritten (the first with another quantity) as transfers to the branch, then
// removed; a row of another document left under the same header goes with the header, and the
// maximised message only the key X closes says so. Every balance, detail, cost line, batch, project
// balance and serial state is then as before. With KP7_IMMAGINE_RIGHE_ALTRE naming a file, the
// message is photographed there (under Xvfb).
TEST_F(MagazzinoDemo, GeneratoreDiDocumentiSullaDemo)
{
    TXDatabase *db = Connessioni->Azienda.get();
    std::unique_ptr<TDMIBMat> matricole(CreaDataModule<TDMIBMat>(nullptr));
    matricole->SetDatabase(db);
    const int anno = QDate::currentDate().year();
    // Picks the lot with the most stock in warehouse 1 this year, so that there is quantity to
    // unload. Product and lot travel in one value joined by a bar and are split again below.
    const QString lotto = Valore(QStringLiteral("SELECT IdProdotto || '|' || IdLotto FROM LottiSaldi WHERE IdMagazzino = 1 AND "
                                                "Esercizio = %1 AND IdLotto <> '' ORDER BY Esistenza DESC LIMIT 1")
                                     .arg(anno))
                              .toString();
    // Without a matching lot the query gives an empty text, and the rest of the test would have no
    // product to work on.
    ASSERT_TRUE(lotto.contains(QLatin1Char('|')));
    const QString prodotto = lotto.section(QLatin1Char('|'), 0, 0);
    // Puts the state of the stock in one text, so that a single comparison shows whether
    // everything was undone. Sums are rounded because adding and removing quantities can leave
    // floating-point residues, row counts reveal leftover rows, and the serials are read in a
    // fixed order. A null part would make the whole text null, and the inequality check after the
    // first row would then fail.
    auto saldi = [this] {
        return Valore(QStringLiteral(
                          "SELECT (SELECT ROUND(SUM(Esistenza), 6) || '/' || ROUND(SUM(VenditeQta), 6) || '/' || "
                          "ROUND(SUM(VenditeVal), 6) || '/' || SUM(NumScarichi) FROM EsistenzeArt) || '/' || (SELECT "
                          "ROUND(SUM(Esistenza), 6) || '/' || ROUND(SUM(QtaScarico), 6) FROM LottiSaldi) || '/' || (SELECT "
                          "ROUND(SUM(QuantitaCarico - QuantitaScarico), 6) FROM PartiteMaga) || '/' || (SELECT "
                          "ROUND(SUM(Esistenza), 6) FROM EsistenzeProgetti) || '/' || (SELECT COUNT(*) FROM MovMagazzino) "
                          "|| '/' || (SELECT COUNT(*) FROM DettQtaDoc) || '/' || (SELECT COUNT(*) FROM MovMagazzinoD) || "
                          "'/' || (SELECT COUNT(*) FROM MovMagazzinoT) || '/' || (SELECT COUNT(*) FROM MATDettMatricole) || "
                          "'/' || (SELECT group_concat(IdMatricola || '=' || FlStato || '@' || IdMagazzino) FROM (SELECT * "
                          "FROM MATMatricole ORDER BY IdProdotto, IdMatricola))"))
            .toString();
    };
    // Two serials of the serial product in stock in the main warehouse.
    const QString serie = Valore(QStringLiteral("SELECT group_concat(IdMatricola) FROM (SELECT IdMatricola FROM MATMatricole WHERE "
                                                "IdProdotto = 'UPS-1000' AND FlStato = 1 AND FlPrenotato = 0 AND IdMagazzino = 1 "
                                                "ORDER BY IdMatricola LIMIT 2)"))
                              .toString();
    // One comma means exactly two serials, the quantity of the serial product's row.
    ASSERT_EQ(serie.count(QLatin1Char(',')), 1);
    // Gives state and warehouse of the two serials, as in "1@1,1@1". The list "A,B" becomes "A',
    // 'B" so that, between the quotes of the query, it reads as two values.
    auto statiSerie = [&] {
        return Valore(QStringLiteral("SELECT group_concat(FlStato || '@' || IdMagazzino) FROM (SELECT * FROM MATMatricole WHERE "
                                     "IdProdotto = 'UPS-1000' AND IdMatricola IN ('%1') ORDER BY IdMatricola)")
                          .arg(QString(serie).replace(QLatin1Char(','), QStringLiteral("', '"))))
            .toString();
    };
    const QString prima = saldi();
    // Covers the whole experiment, including the temporary tables and the raised counter, until
    // the rollback at the end.
    db->StartTransaction();
    // The order matters. The head takes the counter plus one before the counter itself is raised,
    // so both end on the same number: from 120, the head gets 121 and the counter becomes 121. Row
    // 990001 unloads 2 of the lot-kept product with a lot detail and a cost line, row 990003
    // unloads the two serials, and row 990002 plays the other document's row.
    for (const QString &s : {QStringLiteral("CREATE TEMP TABLE TestaGen (KBolleCliT INTEGER, ProtMagazzino INTEGER, "
                                            "DataDocumento DATETIME, IdCausale TEXT, Anno INTEGER, Serie INTEGER, Numero "
                                            "INTEGER, IdClienteTp TEXT, IdCliente TEXT, IdDivisa TEXT, Cambio FLOAT, "
                                            "IdMagArrivo INTEGER, FlAggSaldi INTEGER)"),
                             QStringLiteral("INSERT INTO TestaGen SELECT 990001, Progressivo + 1, date('now', 'localtime', "
                                            "'start of day') || ' 00:00:00', 'DT', %1, 1, 9999, 'CL', '00000001', 'EUR', 1, "
                                            "2, 1 FROM ProtMagazzino WHERE Esercizio = %1")
                                 .arg(anno),
                             QStringLiteral("UPDATE ProtMagazzino SET Progressivo = Progressivo + 1 WHERE Esercizio = %1").arg(anno),
                             QStringLiteral("CREATE TEMP TABLE RigaGen (KBolleCliR INTEGER, NumOrdine INTEGER, TipoRigo INTEGER, "
                                            "IdProdotto TEXT, IdMagazzino INTEGER, Quantita FLOAT, Quantita2 FLOAT, IdUm TEXT, "
                                            "FattConvProd FLOAT, ControvaloreNN FLOAT, ImportoNN FLOAT, Prezzo FLOAT)"),
                             QStringLiteral("INSERT INTO RigaGen SELECT 990001, 1, 1, IdProdotto, 1, 2, 0, IdUm1, 1, 10, 10, 5 FROM "
                                            "Articoli WHERE IdProdotto = '%1' UNION ALL SELECT 990002, 2, 1, IdProdotto, 1, 1, 0, "
                                            "IdUm1, 1, 4, 4, 4 FROM Articoli WHERE IdProdotto = '%1' UNION ALL SELECT 990003, 3, 1, "
                                            "IdProdotto, 1, 2, 0, IdUm1, 1, 300, 300, 150 FROM Articoli WHERE IdProdotto = "
                                            "'UPS-1000'")
                                 .arg(prodotto),
                             // The document's own serial rows, under keys of their own away from the counter's.
                             QStringLiteral("INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, KRigoDoc, "
                                            "KDettDoc, FlTipoMovimento, IdProdotto, IdMagazzino, IdMatricola, Quantita) SELECT "
                                            "-990000 - rowid, 0, 990001, 990003, 0, -1, IdProdotto, 1, IdMatricola, 1 FROM "
                                            "MATMatricole WHERE IdProdotto = 'UPS-1000' AND IdMatricola IN ('%1')")
                                 .arg(QString(serie).replace(QLatin1Char(','), QStringLiteral("', '"))),
                             QStringLiteral("INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, "
                                            "Quantita) VALUES (990001, 0, 990001, 990001, '%1', 2)")
                                 .arg(lotto.section(QLatin1Char('|'), 1)),
                             QStringLiteral("INSERT INTO DettCostiDoc (FlTipoDocumento, KRigoDoc, IdCosto, Importo) VALUES "
                                            "(0, 990001, 'TRASPORTO', 1)")})
        db->ExecuteDirect(s);

    // Opens a table with a starting condition such as KMovMag = -1, so that the generator gets it
    // ready to use without loading the existing journal.
    auto tabella = [db](TXClientTable &t, const char *nome, const char *vuoto) {
        t.SetDBConnection(db);
        t.SetXTableName(QString::fromLatin1(nome));
        t.SetXWhereVuoto(QString::fromLatin1(vuoto));
        t.Open();
    };
    TXClientTable testate, movimenti, esistenze, partite, costi;
    tabella(testate, "MovMagazzinoT", "Esercizio = -1");
    tabella(movimenti, "MovMagazzino", "KMovMag = -1");
    tabella(esistenze, "EsistenzeArt", "IdProdotto = ''");
    tabella(partite, "PartiteMaga", "IdProdotto=''");
    tabella(costi, "MovMagazzinoD", "KMovMag = -1");
    TXQuery t, r;
    t.SetDatabase(db);
    t.SetCommandText(QStringLiteral("SELECT * FROM TestaGen"));
    t.Open();
    r.SetDatabase(db);
    // Loads one row of the test document and passes it to the generator with the open head and
    // tables. In the calls below, operation 2 writes a row, 1 rewrites it and 3 removes it.
    // Reopening the query each time also picks up changes made to the row in between.
    auto rigo = [&](int tipoOp, const char *causale, int k) {
        r.Close();
        r.SetCommandText(QStringLiteral("SELECT * FROM RigaGen WHERE KBolleCliR = %1").arg(k));
        r.Open();
        return Modulo->GeneraMovimentoMagazzino(tipoOp, 0, QString::fromLatin1(causale), QStringLiteral("MERCE"), true, &t,
                                                &r, &movimenti, &esistenze, &partite, &costi, nullptr, nullptr);
    };
    // The header is written before the rows, because the movements lie under its protocol.
    ASSERT_TRUE(Modulo->GeneraTestaMovMagazzino(2, 0, QStringLiteral("SV"), &t, &testate, 1, 2));
    ASSERT_TRUE(rigo(2, "SV", 990001)) << (Ui.Messaggi.isEmpty() ? std::string() : Ui.Messaggi.last().testo.toStdString());
    // Proves that the row changed the stock, without which the final return to the starting state
    // would mean nothing.
    EXPECT_NE(saldi(), prima);
    // The first row is of the other product, so the serials must not have moved yet.
    EXPECT_EQ(statiSerie(), QStringLiteral("1@1,1@1"));
    ASSERT_TRUE(rigo(2, "SV", 990003)) << (Ui.Messaggi.isEmpty() ? std::string() : Ui.Messaggi.last().testo.toStdString())
                                       << (Ui.MessaggiPersonalizzati.isEmpty()
                                               ? std::string()
                                               : Ui.MessaggiPersonalizzati.last().testo.toStdString());
    // Sold.
    EXPECT_EQ(statiSerie(), QStringLiteral("2@1,2@1"));
    // The quantity goes from 2 to 1 and the value from 10 to 5, leaving the unit value at 5. The
    // lot detail is changed as well, so that row and detail still agree when the row is rewritten.
    db->ExecuteDirect(QStringLiteral("UPDATE RigaGen SET Quantita = 1, ControvaloreNN = 5 WHERE KBolleCliR = 990001"));
    db->ExecuteDirect(QStringLiteral("UPDATE DettQtaDoc SET Quantita = 1 WHERE FlTipoDocumento = 0 AND KRigoDoc = 990001"));
    // Rewriting also changes the causal, so the sale's effect has to be taken back before the
    // transfer is applied.
    ASSERT_TRUE(rigo(1, "TU", 990001));
    // A transfer makes two movements under one row: the departure from warehouse 1 to 2 and its
    // mirror, with the warehouses swapped, in the order of SubNumOrdine.
    EXPECT_EQ(Valore(QStringLiteral("SELECT group_concat(IdCausale || ':' || IdMagazzino1 || '>' || IdMagazzino2, ' ') FROM "
                                    "(SELECT * FROM MovMagazzino WHERE KRigoDoc = 990001 ORDER BY SubNumOrdine)"))
                  .toString(),
              QStringLiteral("TU:1>2 TE:2>1"));
    ASSERT_TRUE(rigo(1, "TU", 990003));
    // Back in stock, in the branch the transfer took them to.
    EXPECT_EQ(statiSerie(), QStringLiteral("1@2,1@2"));
    // Another document's row under the same header, then this row removed.
    ASSERT_TRUE(rigo(2, "SV", 990002));
    // Removing the transfers must bring the serials back from the branch to warehouse 1, while row
    // 990002 stays under the header.
    ASSERT_TRUE(rigo(3, "TU", 990001));
    ASSERT_TRUE(rigo(3, "TU", 990003));
    EXPECT_EQ(statiSerie(), QStringLiteral("1@1,1@1"));

    QString messaggio;
    // Queued before the call that opens the message, so it runs inside the message's own event
    // loop. If no such message is active it does nothing, and the comparison of the text below
    // fails.
    QTimer::singleShot(0, &Proprietario, [&] {
        auto *f = qobject_cast<TfrmConfermaTasto *>(QApplication::activeModalWidget());
        if (!f)
            return;
        QTest::qWaitForWindowExposed(f);
        messaggio = f->findChild<QLabel *>(QStringLiteral("Message"))->text();
        EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
        const QString foto = qEnvironmentVariable("KP7_IMMAGINE_RIGHE_ALTRE");
        if (!foto.isEmpty()) {
            QTest::qWait(300);
            EXPECT_TRUE(f->grab().save(foto, "PNG")) << foto.toStdString();
        }
        // Escape and Return are tried first and must leave the message open. X comes last because
        // it closes it and lets the removal go on.
        QTest::keyClick(f, Qt::Key_Escape);
        QTest::keyClick(f, Qt::Key_Return);
        EXPECT_TRUE(f->isVisible());
        QTest::keyClick(f, Qt::Key_X);
    });
    // Removes the header while row 990002 is still under it, which is the case that brings up the
    // message.
    ASSERT_TRUE(Modulo->GeneraTestaMovMagazzino(3, 0, QStringLiteral("SV"), &t, &testate, 1, 2));
    EXPECT_EQ(messaggio, QStringLiteral("Attenzione sono state cancellate altre righe di magazzino collegate al movimento, ma "
                                        "non appartenenti al documento corrente."));
    // What the document wrote is gone; its own details and costs are the document's, removed here.
    db->ExecuteDirect(QStringLiteral("DELETE FROM DettQtaDoc WHERE FlTipoDocumento = 0 AND KRigoDoc = 990001"));
    // The cost lines are not part of the compared text, while the lot details and serial rows are
    // counted in it and must be gone before the comparison.
    db->ExecuteDirect(QStringLiteral("DELETE FROM DettCostiDoc WHERE FlTipoDocumento = 0 AND KRigoDoc = 990001"));
    db->ExecuteDirect(QStringLiteral("DELETE FROM MATDettMatricole WHERE FlTipoDocumento = 0 AND KTestaDoc = 990001"));
    // Compared before the rollback, so the match shows that the generator undid its own work and
    // not that the transaction did.
    EXPECT_EQ(saldi(), prima);
    EXPECT_EQ(Ui.Messaggi.size(), 0);
    // The queries read temporary tables that the rollback takes away, so they are closed first.
    t.Close();
    r.Close();
    db->Rollback();
    EXPECT_EQ(saldi(), prima);
}
