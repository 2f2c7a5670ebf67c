// The serial numbers of the demo company: each serial's stored state and reservation agree with its
// movements, and the check of the delivery note whose serials do not agree with its quantities
// shows "Controllo matricole" over the main window (with KP7_IMMAGINE_CONTROLLO_MATRICOLE naming a
// file, the report is photographed there, under Xvfb for the documentation).

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"
#include "shell/mainwindow/mdi_main_form.h"
#include "ui/controls/pagine.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/segnalazioni.h"
#include "warehouse/serials/dmib_mat.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMdiArea>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

class MatricoleDemo : public ProvaSuDemo<MatricoleDemo>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMIBMat>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
        UtenteCorrente().Data = Date();
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SMAT")});
    }
    void TearDown() override
    {
        Modulo.reset();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Connessioni->Azienda->Esegui(sql);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }
    // A delivery note of the demo as a document form holds it: head, rows, serials.
    struct Bolla {
        TXQuery Testa, Righe, Matricole;
    };
    void ApriBolla(Bolla &b, int k)
    {
        const auto apri = [this](TXQuery &q, const QString &sql) {
            q.SetDatabase(Connessioni->Azienda.get());
            q.SetCommandText(sql);
            q.Open();
        };
        apri(b.Testa, QStringLiteral("SELECT * FROM BolleCliTeste WHERE KBolleCliT = %1").arg(k));
        apri(b.Righe, QStringLiteral("SELECT R.rowid AS KBolleCliR, R.KBolleCliT, R.TipoRigo, R.IdProdotto, CASE WHEN "
                                     "T.Serie = 2 THEN 2 ELSE 1 END AS IdMagazzino, R.Quantita, COALESCE(A.IdUm1, '') "
                                     "AS IdUm, 1.0 AS FattConvProd FROM BolleCliRighe R INNER JOIN BolleCliTeste T ON "
                                     "T.KBolleCliT = R.KBolleCliT LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto "
                                     "WHERE R.KBolleCliT = %1 ORDER BY R.NumOrdine")
                                  .arg(k));
        apri(b.Matricole, QStringLiteral("SELECT * FROM MATDettMatricole WHERE FlTipoDocumento = 0 AND KTestaDoc = %1").arg(k));
    }

    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBMat> Modulo;
    UiScriptata Ui;
};

// Every serial's stored state is the one its movements give (more out than in kept as sold, with
// its warning), and the reserved one is held by the open packing list.
TEST_F(MatricoleDemo, StatiEPrenotazioniDelleMatricole)
{
    const QStringList matricole = Righe(QStringLiteral("SELECT IdProdotto, IdMatricola, FlStato, FlPrenotato FROM "
                                                       "MATMatricole ORDER BY IdProdotto, IdMatricola"));
    ASSERT_GT(matricole.size(), 23);
    QHash<QString, int> stati;
    int venduti = 0;
    for (const QString &m : matricole) {
        const QStringList c = m.split(QLatin1Char('|'));
        const int calcolato = Modulo->CalcolaStatoMatricola(c[0], c[1]);
        EXPECT_EQ(calcolato == 22 ? 2 : calcolato, c[2].toInt()) << m.toStdString();
        stati.insert(c[1], calcolato);
        venduti += calcolato == 2;
    }
    // The first switches in stock; the UPS units 1-5 sold, 6 returned, 7 unloaded twice, the rest
    // of the first twenty in stock; the others sold on the delivery notes or back by a return.
    QStringList primi;
    for (int i = 1; i <= 3; ++i)
        primi << QString::number(stati.value(QStringLiteral("2024%1").arg(i, 5, 10, QLatin1Char('0'))));
    for (int i = 1; i <= 20; ++i)
        primi << QString::number(stati.value(QStringLiteral("SN24%1").arg(i, 4, 10, QLatin1Char('0'))));
    EXPECT_EQ(primi.join(QLatin1Char(',')), QStringLiteral("1,1,1,2,2,2,2,2,1,22,1,1,1,1,1,1,1,1,1,1,1,1,1"));
    EXPECT_GT(venduti, 6);
    // The reservations the packing list and the launched assembly's switches give, recomputed.
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("UPS-1000"), QStringLiteral("SN240008"), -1);
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("UPS-1000"), QStringLiteral("SN240009"), -1);
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("DIF-0425"), QStringLiteral("202400001"), -1);
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("DIF-0425"), QStringLiteral("202400004"), -1);
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdMatricola FROM MATMatricole WHERE FlPrenotato = 1 ORDER BY IdMatricola")),
              (QStringList{QStringLiteral("202400001"), QStringLiteral("202400002"), QStringLiteral("202400003"),
                           QStringLiteral("SN240008")}));
    // The product whose serials start next month takes none today.
    EXPECT_FALSE(Modulo->CheckProdottoMatricole(QStringLiteral("ZC-CAL24"), Date()));
    EXPECT_TRUE(Modulo->CheckProdottoMatricole(QStringLiteral("UPS-1000"), Date()));
}

// The delivery notes with serials: those that agree pass; the one with a serial for three units shows
// its report over the main window and is refused.
TEST_F(MatricoleDemo, ControlloDellaBollaConMatricoleNonCoerenti)
{
    Bolla buona;
    ApriBolla(buona, 252);
    EXPECT_TRUE(Modulo->ControllaMatricoleDoc(0, &buona.Matricole, &buona.Testa, &buona.Righe, nullptr,
                                              buona.Testa.FieldByName(QStringLiteral("DataDocumento"))->AsDateTime(),
                                              false));

    TMDIMainForm finestra;
    IFinestraPrincipale *prima = FinestraPrincipale();
    ImpostaFinestraPrincipale(&finestra);
    finestra.setEnabled(true);
    finestra.resize(1024, 700);
    finestra.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
    Bolla b;
    ApriBolla(b, 495);
    QString titolo, testo;
    QStringList pagine;
    QWidget *proprietario = nullptr;
    QTimer attesa;
    attesa.setInterval(20);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TfdlgSegnalazioni *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        attesa.stop();
        titolo = d->windowTitle();
        proprietario = d->parentWidget();
        for (int i = 0; i < d->pcSegnalazioni->count(); ++i)
            if (d->pcSegnalazioni->isTabVisible(i))
                pagine << d->pcSegnalazioni->tabText(i);
        testo = d->Testi[d->pcSegnalazioni->currentIndex()]->toPlainText().trimmed();
        const QString foto = qEnvironmentVariable("KP7_IMMAGINE_CONTROLLO_MATRICOLE");
        if (!foto.isEmpty()) {
            QTest::qWait(300);
            const QRect zona = finestra.frameGeometry().adjusted(-4, -4, 4, 4);
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0, zona.x(), zona.y(), zona.width(), zona.height())
                            .save(foto, "PNG"))
                << foto.toStdString();
        }
        QTest::keyClick(d, Qt::Key_Escape);
    });
    attesa.start();
    const bool esito = Modulo->ControllaMatricoleDoc(0, &b.Matricole, &b.Testa, &b.Righe, nullptr,
                                                     b.Testa.FieldByName(QStringLiteral("DataDocumento"))->AsDateTime(),
                                                     false);
    ImpostaFinestraPrincipale(prima);
    EXPECT_FALSE(esito);
    EXPECT_EQ(titolo, QStringLiteral("Controllo matricole"));
    EXPECT_EQ(pagine, QStringList{QStringLiteral("Errori")});
    EXPECT_EQ(testo, QStringLiteral("Prodotto <UPS-1000>: matricole <1> non coerenti con quantità inserita <3>"));
    EXPECT_EQ(proprietario ? proprietario->window() : nullptr, &finestra);
}

// Every delivery note that moves a serial product from the day serials are on carries serials that
// agree with its quantities, but the one kept to show the check.
TEST_F(MatricoleDemo, BolleDelleMatricoleCoerenti)
{
    const QStringList bolle = Righe(QStringLiteral(
        "SELECT DISTINCT T.KBolleCliT FROM BolleCliTeste T INNER JOIN BolleCliRighe R ON R.KBolleCliT = T.KBolleCliT "
        "WHERE R.IdProdotto IN ('UPS-1000', 'DIF-0425') AND T.DataDocumento >= datetime('now', 'localtime', "
        "'start of year', '-1 years') ORDER BY T.KBolleCliT"));
    ASSERT_GT(bolle.size(), 50);
    QString rapporto;
    QTimer attesa;
    attesa.setInterval(10);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TfdlgSegnalazioni *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        for (int i = 0; i < d->pcSegnalazioni->count(); ++i)
            if (d->pcSegnalazioni->isTabVisible(i))
                rapporto += d->Testi[i]->toPlainText();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    attesa.start();
    for (const QString &k : bolle) {
        Bolla b;
        ApriBolla(b, k.toInt());
        rapporto.clear();
        const bool esito = Modulo->ControllaMatricoleDoc(
            0, &b.Matricole, &b.Testa, &b.Righe, nullptr, b.Testa.FieldByName(QStringLiteral("DataDocumento"))->AsDateTime(),
            false);
        QStringList righe = rapporto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (k == QLatin1String("495")) {
            EXPECT_FALSE(esito);
            EXPECT_EQ(righe, QStringList{QStringLiteral("Prodotto <UPS-1000>: matricole <1> non coerenti con quantità "
                                                        "inserita <3>")});
            continue;
        }
        EXPECT_TRUE(esito) << k.toStdString() << ": " << rapporto.toStdString();
        EXPECT_TRUE(rapporto.isEmpty()) << k.toStdString() << ": " << rapporto.toStdString();
    }
}

} // namespace

// The demo's own stock movements of today of the serial products carry one serial row per unit,
// coming in on a load or the transfer's arrival and going out on an unload or its departure.
TEST_F(MatricoleDemo, MovimentiDiMagazzinoConMatricole)
{
    const QStringList movimenti = Righe(QStringLiteral(
        "SELECT M.IdCausale || ':' || CAST(M.Quantita AS INTEGER) || ':' || CAST(IFNULL(SUM(D.Quantita * D.FlTipoMovimento), 0) AS INTEGER) "
        "|| ':' || COUNT(DISTINCT D.IdMatricola) FROM MovMagazzino M INNER JOIN Articoli A ON A.IdProdotto = M.IdProdotto "
        "AND A.FlGesMatricole = 1 LEFT JOIN MATDettMatricole D ON D.FlTipoDocumento = 99 AND D.KRigoDoc = M.KMovMag "
        "WHERE M.FlTipoDocum = 99 AND M.DataMovimento = date('now', 'localtime', 'start of day') || ' 00:00:00' GROUP BY "
        "M.KMovMag ORDER BY M.Protocollo, M.SubNumOrdine"));
    EXPECT_EQ(movimenti, (QStringList{QStringLiteral("TU:6:-6:6"), QStringLiteral("TE:6:6:6"), QStringLiteral("CA:12:12:12"),
                                      QStringLiteral("AP:20:20:20"), QStringLiteral("PR:3:-3:3")}));
    // The transfer moves the same serials; they stand in the branch.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM MATMatricole M WHERE M.IdMagazzino = 2 AND M.IdMatricola IN (SELECT "
                                   "D.IdMatricola FROM MATDettMatricole D INNER JOIN MovMagazzino T ON T.KMovMag = D.KRigoDoc "
                                   "WHERE D.FlTipoDocumento = 99 AND T.IdCausale = 'TE')")),
              QStringList{QStringLiteral("6")});
}
