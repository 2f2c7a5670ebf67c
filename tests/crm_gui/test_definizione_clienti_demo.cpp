// The definition of provisional customers opened by its menu choice on a copy of the demo: moves by
// buttons, keys, double clicks and drag and drop, code edits with F2, the run by F10, Esc with rows
// pending, and the one-code opening that closes after its run. With KP7_SCHERMATE set, the form is
// photographed there with rows in both lists.

#include "crm/accounts/forms/form_definizione_clienti.h"

#include "crm/activities/module/parametri_crm.h"

#include "data/connection.h"
#include "definizione_demo.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

struct DefinizioneClientiDemo : DefinizioneDemo {
    void SetUp() override
    {
        TOpzioniDemoCRM o;
        o.Scelte = {QStringLiteral("WLRA0019D")};
        o.Classi = {QStringLiteral("Tfwlra0019d")};
        Prepara(o);
    }
    Tfwlra0019d *ApriForm(const QString &scelta = QStringLiteral("WLRA0019D"))
    {
        return Apri<Tfwlra0019d>(scelta, "Tfwlra0019d");
    }
    static void Seleziona(QTreeWidget *l, std::initializer_list<int> righe)
    {
        l->setFocus();
        l->clearSelection();
        for (int r : righe) {
            const QRect q = l->visualItemRect(l->topLevelItem(r));
            QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier, q.center());
        }
    }
    // A double click as the platform delivers it to a list: press, release, then the second press
    // comes as the double click.
    static void DoppioClic(QTreeWidget *l, const QPoint &p)
    {
        QTest::mousePress(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        QMouseEvent doppio(QEvent::MouseButtonDblClick, p, l->viewport()->mapToGlobal(p), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(l->viewport(), &doppio);
        QTest::mouseRelease(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    }
    QString Prossimo(int passi)
    {
        return QStringLiteral("%1").arg(Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = "
                                                          "'Clienti_CP'"))
                                                .toInt() +
                                            passi,
                                        8, 10, QLatin1Char('0'));
    }
};

} // namespace

TEST_F(DefinizioneClientiDemo, SpostamentiConPulsantiTastiEDoppioClic)
{
    const int pendenti = Db(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv WHERE DataDefStato IS NULL AND "
                                           "IdCliente = ''"))
                             .toInt();
    ASSERT_GT(pendenti, 5);
    Tfwlra0019d *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Definizione clienti provvisori (Gestione contatti & Attività)"));
    EXPECT_EQ(f->lvCliProv->topLevelItemCount(), pendenti);
    EXPECT_TRUE(f->lbCodifica->isVisible());
    EXPECT_FALSE(f->btEscludi->isEnabled());
    const QStringList codici = Colonna(f->lvCliProv, 0);

    // Rows 1 and 3 selected and moved by the button: the later arrives first with the lower number.
    Seleziona(f->lvCliProv, {1, 3});
    QTest::mouseClick(f->btIncludi, Qt::LeftButton);
    EXPECT_EQ(Colonna(f->lvCliDef, 1), QStringList({codici[3], codici[1]}));
    EXPECT_EQ(Colonna(f->lvCliDef, 0), QStringList({Prossimo(1), Prossimo(2)}));
    EXPECT_TRUE(f->btEscludi->isEnabled());

    // F11 on the upper list moves the selected row; Shift+F11 on the lower list brings all back.
    Seleziona(f->lvCliProv, {0});
    Tasto(f->lvCliProv, Qt::Key_F11);
    EXPECT_EQ(f->lvCliDef->topLevelItemCount(), 3);
    Tasto(f->lvCliDef, Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_EQ(f->lvCliDef->topLevelItemCount(), 0);
    EXPECT_EQ(f->lvCliProv->topLevelItemCount(), pendenti);
    EXPECT_EQ(f->Liste().KCodice(), Prossimo(1).toLongLong());

    // Double clicks: down from above, back from below.
    const QRect r = f->lvCliProv->visualItemRect(f->lvCliProv->topLevelItem(2));
    DoppioClic(f->lvCliProv, r.center());
    ASSERT_EQ(f->lvCliDef->topLevelItemCount(), 1);
    const QRect d = f->lvCliDef->visualItemRect(f->lvCliDef->topLevelItem(0));
    DoppioClic(f->lvCliDef, d.center());
    EXPECT_EQ(f->lvCliDef->topLevelItemCount(), 0);
    Tasto(f->lvCliProv, Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_EQ(f->lvCliDef->topLevelItemCount(), pendenti);
    EXPECT_EQ(f->lvCliProv->topLevelItemCount(), 0);
    EXPECT_FALSE(f->btIncludi->isEnabled());

    // Esc with rows pending asks; Yes reloads and the form stays.
    EscRimetteLeRighe(f);
    if (HasFatalFailure())
        return;
    f->close();
}

TEST_F(DefinizioneClientiDemo, F2ModificaIlCodiceEF10Definisce)
{
    Tfwlra0019d *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const QString provvisorio = f->lvCliProv->topLevelItem(0)->text(0);
    const QString nome = f->lvCliProv->topLevelItem(0)->text(1);
    Seleziona(f->lvCliProv, {0});
    Tasto(f->lvCliProv, Qt::Key_F11);
    ASSERT_EQ(f->lvCliDef->topLevelItemCount(), 1);

    // F2 edits the new code: too long refused, a customer's code refused, a number padded.
    const QString esistente = Db(QStringLiteral("SELECT MIN(IdConto) FROM Clienti"));
    const auto modifica = [&](const QString &testo) {
        Seleziona(f->lvCliDef, {0});
        Tasto(f->lvCliDef, Qt::Key_F2);
        auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(e);
        e->selectAll();
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Return);
        // The view commits the edit from its event queue.
        QApplication::processEvents();
    };
    const int prima = int(Ui.Messaggi.size());
    modifica(QStringLiteral("123456789"));
    ASSERT_EQ(Ui.Messaggi.size(), prima + 1);
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Dimensione codice cliente non corretta"));
    modifica(esistente);
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Cliente definitivo già presente"));
    EXPECT_EQ(f->lvCliDef->topLevelItem(0)->text(0), Prossimo(1));
    modifica(QStringLiteral("987654"));
    EXPECT_EQ(f->lvCliDef->topLevelItem(0)->text(0), QStringLiteral("00987654"));

    // F10 asks, then defines; the lists reload without the defined one.
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(f->lvCliDef, Qt::Key_F10);
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Conferma elaborazione ?"));
    EXPECT_EQ(Db(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = '00987654'")), nome);
    EXPECT_EQ(Db(QStringLiteral("SELECT IdCliente FROM ClientiProvv WHERE IdConto = '%1'").arg(provvisorio)),
              QStringLiteral("00987654"));
    EXPECT_EQ(Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'")), QStringLiteral("987654"));
    EXPECT_EQ(f->lvCliDef->topLevelItemCount(), 0);
    EXPECT_FALSE(Colonna(f->lvCliProv, 0).contains(provvisorio));
    f->close();
}

TEST_F(DefinizioneClientiDemo, TrascinamentoTraLeListe)
{
    Tfwlra0019d *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    Seleziona(f->lvCliProv, {0, 1});
    f->lvCliProv->setCurrentItem(f->lvCliProv->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    // The drop as the platform delivers it: the source list's data on the other list.
    const auto rilascia = [](TListaDefinizione *da, TListaDefinizione *a) {
        QMimeData dati;
        dati.setData(QLatin1String(TListaDefinizione::kFormato), QByteArray::number(quintptr(da)) + " 2");
        const QPoint p = a->viewport()->rect().center();
        QDragEnterEvent entra(p, Qt::MoveAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(a->viewport(), &entra);
        const bool accettato = entra.isAccepted();
        QDropEvent lascia(p, Qt::MoveAction, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(a->viewport(), &lascia);
        return accettato;
    };
    // A list never takes its own rows.
    EXPECT_FALSE(rilascia(f->lvCliProv, f->lvCliProv));
    EXPECT_EQ(f->lvCliDef->topLevelItemCount(), 0);
    EXPECT_TRUE(rilascia(f->lvCliProv, f->lvCliDef));
    EXPECT_EQ(f->lvCliDef->topLevelItemCount(), 2);
    Fotografa(f, "definizione_clienti.png");
    f->lvCliDef->setCurrentItem(f->lvCliDef->topLevelItem(0));
    f->lvCliDef->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(rilascia(f->lvCliDef, f->lvCliProv));
    EXPECT_EQ(f->lvCliDef->topLevelItemCount(), 1);
    f->lvCliDef->clear();
    f->Liste().EscludiTutti();
    f->close();
}

TEST_F(DefinizioneClientiDemo, UnSoloCodiceSiChiudeDopoLaDefinizione)
{
    const QString codice = Db(QStringLiteral("SELECT MAX(IdConto) FROM ClientiProvv WHERE DataDefStato IS NULL AND "
                                             "IdCliente = ''"));
    Tfwlra0019d *f = ApriForm(QStringLiteral("WLRA0019D;") + codice);
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    QPointer<Tfwlra0019d> guardia(f);
    EXPECT_EQ(Colonna(f->lvCliProv, 0), QStringList({codice}));
    Tasto(f->lvCliProv, Qt::Key_F11, Qt::ShiftModifier);
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(f->lvCliDef, Qt::Key_F10);
    EXPECT_FALSE(Db(QStringLiteral("SELECT IdCliente FROM ClientiProvv WHERE IdConto = '%1'").arg(codice)).isEmpty());
    QTRY_VERIFY(!guardia || !guardia->isVisible());
}

// A code with nothing left to define (the demo's customer defined already): the form says so and
// its lists stay empty.
TEST_F(DefinizioneClientiDemo, NessunProvvisorioDaDefinire)
{
    const QString definito = Db(QStringLiteral("SELECT MIN(IdConto) FROM ClientiProvv WHERE IdCliente <> ''"));
    ASSERT_FALSE(definito.isEmpty());
    Tfwlra0019d *f = ApriForm(QStringLiteral("WLRA0019D;") + definito);
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->lvCliProv->topLevelItemCount(), 0);
    EXPECT_EQ(f->lvCliDef->topLevelItemCount(), 0);
    QStringList testi;
    for (const auto &m : Ui.Messaggi)
        testi << m.testo;
    EXPECT_TRUE(testi.contains(QStringLiteral("Nessun cliente provvisorio da definire"))) << testi.join(QLatin1Char('|')).toStdString();
}

// A pending provisional customer of the demo with offers, contacts, activities and an attachment
// folder, defined from the menu's list: its offers go to the new customer, the provisional rows of
// its offers become definitive (and so do the rows of those products in every other offer), the
// other rows stay as they were, and its attachment folder follows it.
TEST_F(DefinizioneClientiDemo, DefinizioneSpostaOfferteERigheProvvisorie)
{
    const TParametriDefinizioneClienti par = LeggiParametriDefinizioneClienti();
    const QList<int> tipi{par.TPRigoProdProvv, par.TPRigoOmaProvv, par.TPRigoProdDef, par.TPRigoOmaDef};
    ASSERT_FALSE(tipi.contains(0));
    ASSERT_EQ(QSet<int>(tipi.cbegin(), tipi.cend()).size(), 4);
    const auto riga = [](const QString &tipo) -> QString {
        return QStringLiteral(" AND EXISTS (SELECT 1 FROM OfferteCliRighe R WHERE R.KOfferteCliT = T.KOfferteCliT AND "
                              "R.TipoRigo ") +
               tipo + QLatin1Char(')');
    };
    const QString codice = Db(
        QStringLiteral("SELECT MIN(T.IdCliente) FROM OfferteCliTeste T JOIN ClientiProvv P ON P.IdConto = T.IdCliente "
                       "WHERE T.IdClienteTp = 'CP' AND P.DataDefStato IS NULL AND P.IdCliente = ''") +
        riga(QStringLiteral("= %1").arg(par.TPRigoProdProvv)) + riga(QStringLiteral("= %1").arg(par.TPRigoOmaProvv)) +
        riga(QStringLiteral("NOT IN (%1, %2)").arg(par.TPRigoProdProvv).arg(par.TPRigoOmaProvv)) +
        QStringLiteral(" AND EXISTS (SELECT 1 FROM Contatti C WHERE C.IdContoTp = 'CP' AND C.IdConto = P.IdConto) "
                       "AND EXISTS (SELECT 1 FROM xcom_DatiAggCFP D WHERE D.IdContoTp = 'CP' AND D.IdConto = P.IdConto) "
                       "AND EXISTS (SELECT 1 FROM xcom_MovimentiAll A JOIN xcom_Movimenti M ON M.KMovimenti = "
                       "A.KMovimenti WHERE A.FlOrigine = 0 AND M.IdContoTp = 'CP' AND M.IdConto = P.IdConto)"));
    ASSERT_FALSE(codice.isEmpty()) << "the demo has no pending provisional customer with such offers";

    struct TRiga {
        int Tipo;
        QString Prodotto, Tp, Conto;
        qint64 Testa;
        bool operator==(const TRiga &) const = default;
    };
    const auto righe = [&] {
        QHash<qint64, TRiga> r;
        QSqlQuery q = Connessioni->Azienda->Esegui(
            QStringLiteral("SELECT KOfferteCliR, TipoRigo, IdProdotto, IdClienteTp, IdCliente, KOfferteCliT FROM "
                           "OfferteCliRighe WHERE KOfferteCliR IS NOT NULL"));
        while (q.next())
            r.insert(q.value(0).toLongLong(), {q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                                               q.value(4).toString(), q.value(5).toLongLong()});
        return r;
    };
    const QHash<qint64, TRiga> prima = righe();
    ASSERT_EQ(prima.size(), Numero(QStringLiteral("SELECT COUNT(*) FROM OfferteCliRighe")));
    QSet<qint64> teste;
    QSet<QString> prodotti;
    for (const TRiga &r : prima)
        if (r.Tp == QLatin1String("CP") && r.Conto == codice) {
            teste.insert(r.Testa);
            if (r.Tipo == par.TPRigoProdProvv || r.Tipo == par.TPRigoOmaProvv)
                prodotti.insert(r.Prodotto);
        }
    const QString radice = XCOM_Parametri().PathDocumenti;
    const auto cartelle = [&](const QString &nome) {
        QStringList c;
        for (const QString &anno : QDir(radice).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QDir(radice + anno + QLatin1Char('/') + nome).exists())
                c << anno;
        return c;
    };
    const QStringList anni = cartelle(QStringLiteral("CP") + codice);
    ASSERT_FALSE(anni.isEmpty()) << radice.toStdString();

    // Chosen in the menu's list with the mouse, moved with F11, defined with F10.
    Tfwlra0019d *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const int n = int(Colonna(f->lvCliProv, 0).indexOf(codice));
    ASSERT_GE(n, 0);
    f->lvCliProv->scrollToItem(f->lvCliProv->topLevelItem(n));
    Seleziona(f->lvCliProv, {n});
    Tasto(f->lvCliProv, Qt::Key_F11);
    ASSERT_EQ(Colonna(f->lvCliDef, 1), QStringList({codice}));
    const QString nuovo = f->lvCliDef->topLevelItem(0)->text(0);
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(f->lvCliDef, Qt::Key_F10);
    ASSERT_EQ(Db(QStringLiteral("SELECT IdCliente FROM ClientiProvv WHERE IdConto = '%1'").arg(codice)), nuovo)
        << Diagnosi().toStdString();

    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM OfferteCliTeste WHERE IdClienteTp = 'CP' AND IdCliente = "
                                    "'%1'")
                         .arg(codice)),
              0);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM OfferteCliTeste WHERE IdClienteTp = 'CL' AND IdCliente = "
                                    "'%1'")
                         .arg(nuovo)),
              teste.size());
    const QHash<qint64, TRiga> dopo = righe();
    ASSERT_EQ(dopo.size(), prima.size());
    int passate = 0;
    QStringList diverse;
    for (auto it = prima.cbegin(); it != prima.cend(); ++it) {
        TRiga atteso = it.value();
        const bool provvisoria = atteso.Tipo == par.TPRigoProdProvv || atteso.Tipo == par.TPRigoOmaProvv;
        if (provvisoria && teste.contains(atteso.Testa)) {
            atteso.Tp = QStringLiteral("CL");
            atteso.Conto = nuovo;
            ++passate;
        }
        if (provvisoria && prodotti.contains(atteso.Prodotto)) {
            atteso.Tipo = atteso.Tipo == par.TPRigoProdProvv ? par.TPRigoProdDef : par.TPRigoOmaDef;
        }
        if (!(dopo.value(it.key()) == atteso))
            diverse << QString::number(it.key());
    }
    EXPECT_TRUE(diverse.isEmpty()) << "offer rows " << diverse.join(QLatin1Char(' ')).toStdString();
    EXPECT_GE(passate, 2);

    EXPECT_TRUE(cartelle(QStringLiteral("CP") + codice).isEmpty());
    EXPECT_EQ(cartelle(QStringLiteral("CL") + nuovo), anni);
    f->close();
}
