// The activity editor's auxiliary dialogs with mouse and keys: the users-and-resources choice (its
// popup, the double click, a read-only selection) and the history's pick, alone and from the
// editor's buttons.

#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "registries/dmib_bas.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

struct DialoghiAusiliari : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TDMIXCOM Modulo;
    QStringList Errori;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Anna'), (2, 'Bruno');
INSERT INTO xcom_Risorse (IdOperatore, DsRisorsa) VALUES (1, 'Sala'), (3, 'Auto');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, OraIns, Descrizione) VALUES
  (100, 2026, 9, '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', 5, '2026-03-01 00:00:00', 9.0, 9.0, 'prima'),
  (101, 2026, 10, '2026-03-02 00:00:00', 'CL', '00000001', 'TEL', 5, '2026-03-02 00:00:00', 9.0, 9.0, 'seconda');
)"));
    }
    void TearDown() override { ProcGestioneEccezioni = nullptr; }

    // Runs `passi` on the modal dialog of class D once it is shown and active.
    template <class D>
    static void SulDialogo(const std::function<void(D *)> &passi)
    {
        QTimer::singleShot(0, [passi] {
            auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            QApplication::setActiveWindow(d);
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            passi(d);
            if (d->isVisible())
                d->reject();
        });
    }
    static QRect Cella(TKDBGriglia *g, int riga) { return g->visualRect(g->model()->index(riga, 1)); }
    // The row clicked, then double clicked: the simulated clicks come so close together that a
    // double click right after another click would be taken as part of it.
    static void DoppioClic(TKDBGriglia *g, int riga)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Cella(g, riga).center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, Cella(g, riga).center());
    }
    // A right click on a row; `voce` is chosen from the popup when one opens. The popup's items.
    static QStringList MenuSuRiga(TKDBGriglia *g, int riga, const QString &voce)
    {
        QStringList voci;
        bool aperto = false;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            aperto = true;
            for (QAction *a : menu->actions())
                voci << a->text();
            for (QAction *a : menu->actions())
                if (a->text() == voce) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    return;
                }
            menu->close();
        });
        // The platform turns a right press into this event; offscreen it must be sent.
        const QPoint p = Cella(g, riga).center();
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, p);
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, g->viewport()->mapToGlobal(p));
        QApplication::sendEvent(g->viewport(), &e);
        QTest::qWait(20);
        if (!aperto)
            voci << QStringLiteral("<nessun menu>");
        return voci;
    }
};

struct Selezione : DialoghiAusiliari {
    TXClientDataSet Ds;
    void SetUp() override
    {
        DialoghiAusiliari::SetUp();
        Ds.UsaDizionario = false;
        Ds.SetDBConnection(&Ditta.Db);
        Ds.SetCommandText(QStringLiteral(
            "SELECT idOperatore, DsOperatore, 0 as FlTipo, 'O' as _DsGru, 0 as Selez FROM xcom_Utenti "
            "UNION SELECT IdOperatore, DsRisorsa as DsOperatore, 1 as FlTipo, 'R' as _DsGru, 0 as Selez FROM xcom_Risorse "
            "ORDER BY FlTipo, DsOperatore"));
        Ds.Open();
        Ds.Last();
    }
    // The ticks, the selection left where it stood.
    QList<int> Selez()
    {
        const int riga = Ds.RecNo();
        QList<int> v;
        for (Ds.First(); !Ds.Eof(); Ds.Next())
            v << Ds.FieldByName(QStringLiteral("Selez"))->AsInteger();
        Ds.SetRecNo(riga);
        return v;
    }
};

} // namespace

TEST_F(Selezione, MenuEDoppioClicCambianoLaSelezioneAncheAnnullando)
{
    QStringList voci, colonne;
    QString titolo;
    int rigaIniziale = -1;
    SulDialogo<TFwlra0037d>([&](TFwlra0037d *d) {
        titolo = d->windowTitle();
        rigaIniziale = Ds.RecNo();
        for (int i = 0; i < d->dbgUteRis->Columns().Count(); ++i)
            colonne << d->dbgUteRis->Columns()[i].Title;
        // Rows: Anna, Bruno, Auto, Sala. The users only, from the popup.
        voci = MenuSuRiga(d->dbgUteRis, 2, QStringLiteral("Selezione Operatori"));
        EXPECT_EQ(Selez(), (QList<int>{1, 1, 0, 0}));
        // A double click on Sala ticks it, another on Anna unticks her.
        DoppioClic(d->dbgUteRis, 3);
        DoppioClic(d->dbgUteRis, 0);
        EXPECT_EQ(Ds.State(), dsBrowse);
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    TFwlra0037d dlg;
    dlg.InitForm(&Ds);
    dlg.exec();
    EXPECT_EQ(titolo, QStringLiteral("Selezione Utenti/Risorse"));
    EXPECT_EQ(rigaIniziale, 1);
    EXPECT_EQ(colonne, (QStringList{QStringLiteral("Codice"), QStringLiteral("Utente/Risorsa"), QStringLiteral("Tipo")}));
    EXPECT_EQ(voci, (QStringList{QStringLiteral("Seleziona Tutto"), QStringLiteral("Deseleziona Tutti"),
                                 QStringLiteral("Selezione Operatori"), QStringLiteral("Deselezione Operatori"),
                                 QStringLiteral("Seleziona Risorse"), QStringLiteral("Deseleziona Risorse")}));
    // Cancel undoes nothing.
    EXPECT_EQ(Selez(), (QList<int>{0, 1, 0, 1}));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(Selezione, SelezioneDiSolaLetturaSiGuardaSoltanto)
{
    Ds.First();
    Ds.Edit();
    Ds.FieldByName(QStringLiteral("Selez"))->SetAsInteger(1);
    Ds.Post();
    Ds.SetReadOnly(true);
    QStringList voci;
    SulDialogo<TFwlra0037d>([&](TFwlra0037d *d) {
        EXPECT_FALSE(d->PopupMenu);
        voci = MenuSuRiga(d->dbgUteRis, 1, QStringLiteral("Seleziona Tutto"));
        DoppioClic(d->dbgUteRis, 0);
        DoppioClic(d->dbgUteRis, 2);
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    TFwlra0037d dlg;
    dlg.InitForm(&Ds);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(voci, QStringList{QStringLiteral("<nessun menu>")});
    EXPECT_EQ(Selez(), (QList<int>{1, 0, 0, 0}));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(DialoghiAusiliari, StoricoSelezionaRestituisceIlMovimento)
{
    // With "&Seleziona": the row clicked (the older movement, second) is the one returned.
    int k = -1;
    QString titolo;
    SulDialogo<TFWlra0014d>([&](TFWlra0014d *d) {
        titolo = d->windowTitle();
        EXPECT_TRUE(d->btSeleziona->isVisible());
        EXPECT_EQ(d->btSeleziona->text(), QStringLiteral("&Seleziona"));
        TKDBGriglia *g = d->FFGrigliaMov1->KDBGrigliaMovAtt;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Cella(g, 1).center());
        QTest::mouseClick(d->btSeleziona, Qt::LeftButton);
    });
    {
        TFWlra0014d dlg;
        dlg.init(QString(), QStringLiteral("CL"), 0, 0, 0, true, 0, QStringLiteral("00000001"));
        EXPECT_EQ(dlg.exec(), QDialog::Accepted);
        k = dlg._KRecord;
    }
    EXPECT_EQ(titolo, QStringLiteral("Movimenti per Uno"));
    EXPECT_EQ(k, 100);

    // Without it the list is to look at; a double click still marks the movement, and closing
    // gives nothing to open.
    bool visibile = true;
    int segnato = 0;
    SulDialogo<TFWlra0014d>([&](TFWlra0014d *d) {
        visibile = d->btSeleziona->isVisible();
        TKDBGriglia *g = d->FFGrigliaMov1->KDBGrigliaMovAtt;
        DoppioClic(g, 0);
        segnato = d->_KRecord;
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    TFWlra0014d dlg;
    dlg.init(QStringLiteral("TEL"), QStringLiteral("CL"), 0, 0, 0, false, 0, QStringLiteral("00000001"));
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_FALSE(visibile);
    EXPECT_EQ(segnato, 101);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Telefonata per Uno"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

// --- from the editor

namespace
{

struct EditorAusiliari : DialoghiAusiliari {
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> ModuloEditor;
    QObject Proprietario;

    void SetUp() override
    {
        DialoghiAusiliari::SetUp();
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'WLRA0013F', 0, 2);
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (5, 'Io');
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (100, 2, 0), (101, 5, 0), (102, 1, 0);
UPDATE xcom_TipoAttivita SET FlAgenda = 1;
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, OraIns, Descrizione) VALUES
  (102, 2026, 11, '2026-02-20 00:00:00', 'CL', '00000001', 'TEL', 1, '2026-03-02 00:00:00', 15.0, 9.0, 'pomeriggio');
)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Data = EncodeDate(2026, 3, 5);
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0013F")});
        XCOM_Parametri() = TXCOM_Parametri();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        InizializzaDMIBbas(&Proprietario);
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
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
        RimuoviClasseScelta(QStringLiteral("TFWlraViewMovimentiAttivita"));
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
        DialoghiAusiliari::TearDown();
    }

    TFWlraViewMovimentiAttivita *Apri(int k)
    {
        ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;%1").arg(k)); });
        return qobject_cast<TFWlraViewMovimentiAttivita *>(
            IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    }
};

} // namespace

TEST_F(EditorAusiliari, PulsantiSfogliandoEInModifica)
{
    TFWlraViewMovimentiAttivita *form = Apri(100);
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    TPulsantiAusiliari *p = form->PulsantiAusiliari;
    ASSERT_TRUE(p);
    // Browsing: the follow-up's recipients are not chosen; the users are shown, not changed.
    EXPECT_FALSE(p->BtRisorseSucc->isEnabled());
    EXPECT_TRUE(p->BtRisorse->isEnabled());
    bool menu = true;
    QList<int> dopo;
    SulDialogo<TFwlra0037d>([&](TFwlra0037d *d) {
        menu = d->PopupMenu != nullptr;
        DoppioClic(d->dbgUteRis, 0);
    });
    QTest::mouseClick(p->BtRisorse, Qt::LeftButton);
    EXPECT_FALSE(menu);
    TXClientDataSet *ur = form->Logica->cdsUteRis;
    for (ur->First(); !ur->Eof(); ur->Next())
        dopo << ur->FieldByName(QStringLiteral("Selez"))->AsInteger();
    // Anna, Bruno (assigned), Io, then the resources Auto and Sala.
    EXPECT_EQ(dopo, (QList<int>{0, 1, 0, 0, 0}));
    EXPECT_FALSE(ur->ReadOnly());

    // The account's history picks the latest movement, and the editor stands on it.
    SulDialogo<TFWlra0014d>([&](TFWlra0014d *d) {
        TKDBGriglia *g = d->FFGrigliaMov1->KDBGrigliaMovAtt;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Cella(g, 0).center());
        QTest::mouseClick(d->btSeleziona, Qt::LeftButton);
    });
    QTest::mouseClick(p->btStoricoCliente, Qt::LeftButton);
    EXPECT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("KMovimenti"))->AsInteger(), 102);

    // In edit: the follow-up's recipients are chosen by hand for recipients kind 2 only.
    ASSERT_TRUE(form->Logica->Modifica());
    EXPECT_FALSE(p->BtRisorseSucc->isEnabled());
    form->Logica->tMain->FieldByName(QStringLiteral("FlTipoDestAttSucc"))->SetAsInteger(2);
    EXPECT_TRUE(p->BtRisorseSucc->isEnabled());
    // A tick being changed is posted before the commitments are read; the day's commitments leave
    // the movement itself out.
    ur->First();
    ur->Edit();
    ur->FieldByName(QStringLiteral("Selez"))->SetAsInteger(1);
    TDataSetState statoSelezione = dsEdit;
    QStringList impegni;
    SulDialogo<Tfwlra0050d>([&](Tfwlra0050d *d) {
        statoSelezione = ur->State();
        TDataSet *q = d->dsImpegni->DataSet();
        for (q->First(); !q->Eof(); q->Next())
            impegni << q->FieldByName(QStringLiteral("KMovimenti"))->AsString() + QLatin1Char(' ') +
                           q->FieldByName(QStringLiteral("DsOperatore"))->AsString();
    });
    QTest::mouseClick(p->BtImpegniUtenti, Qt::LeftButton);
    EXPECT_EQ(statoSelezione, dsBrowse);
    EXPECT_EQ(impegni, QStringList{QStringLiteral("101 Io")});

    // No phone for the account: told, no dialog.
    QTest::mouseClick(p->btTelefoni, Qt::LeftButton);
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Nessun riferimento telefonico presente !")});
    // No case on the movement: told, no list of every movement.
    Ui.Messaggi.clear();
    QTest::mouseClick(p->btStoricoPratica, Qt::LeftButton);
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Nessuna pratica collegata all'attività")});
}
