// The lead form opened by its menu choice on a copy of the demo: a new numbered lead warned about a
// customer's phone, "Trasforma" to a provisional customer through the dialog, the three
// maintenance buttons. With KP7_SCHERMATE set, the pages and the dialog are photographed there.

#include "crm/accounts/forms/dlg_trasforma_lead.h"
#include "crm/accounts/forms/form_lead.h"

#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "demo_crm_gui.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

struct FormLeadDemo : DemoCRMGui {
    void SetUp() override
    {
        TOpzioniDemoCRM o;
        o.Scelte = {QStringLiteral("WLRA0027F")};
        o.Classi = {QStringLiteral("TFWlra0027f")};
        Prepara(o);
    }
    TFWlra0027f *ApriForm() { return Apri<TFWlra0027f>(QStringLiteral("WLRA0027F"), "TFWlra0027f"); }
    QString Db(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql).toString(); }
    void Tasto(TFWlra0027f *f, const char *campo, Qt::Key k)
    {
        QWidget *w = f->Edit.value(QLatin1String(campo));
        w->setFocus();
        QTest::keyClick(w, k);
    }
    void Digita(TFWlra0027f *f, const char *campo, const QString &testo)
    {
        TKDBEdit *e = f->Edit.value(QLatin1String(campo));
        f->KPageControl->setCurrentIndex(f->KPageControl->PaginaDi(e));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    QString Campo(TFWlra0027f *f, const char *c) { return f->TMain->FieldByName(QLatin1String(c))->AsString(); }
};

} // namespace

TEST_F(FormLeadDemo, NuovoLeadConIlTelefonoDiUnCliente)
{
    const QString telefono = Db(QStringLiteral("SELECT Telefono1 FROM Clienti WHERE Telefono1 <> '' ORDER BY IdConto"));
    const QString cliente = Db(QStringLiteral("SELECT IdConto FROM Clienti WHERE Telefono1 = '%1' ORDER BY IdConto").arg(telefono));
    ASSERT_FALSE(telefono.isEmpty());
    const int ultimo = Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'xcom_Lead_LE'")).toInt();
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Anagrafiche Lead"));
    EXPECT_TRUE(f->CalcolaCodice);
    EXPECT_TRUE(f->btTrasforma->isVisible());
    Fotografa(f, "lead_anagrafica.png");
    Scheda(f->KPageControl, f->tsCommerciale);
    Fotografa(f, "lead_commerciale.png");
    Scheda(f->KPageControl, f->tsAnagrafica);

    Tasto(f, "IdConto", Qt::Key_F4);
    ASSERT_EQ(f->TMain->State(), dsInsert);
    EXPECT_FALSE(f->btTrasforma->isVisible());
    const QString codice = QStringLiteral("%1").arg(ultimo + 1, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(Campo(f, "IdConto"), codice);
    EXPECT_EQ(Campo(f, "IdContoTp"), QStringLiteral("LE"));
    Digita(f, "RagioneSociale", QStringLiteral("Nuovo lead di prova"));
    Ui.Messaggi.clear();
    Digita(f, "Telefono1", telefono);
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    EXPECT_TRUE(Ui.Messaggi.last().testo.startsWith(QStringLiteral("Numero di telefono   già presente sul cliente \r\n <") +
                                                   cliente + QStringLiteral("> ")))
        << Ui.Messaggi.last().testo.toStdString();
    EXPECT_EQ(Campo(f, "Telefono1"), telefono);
    // Without the user's default payment the lead needs one.
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Codice pagamento non valido")});
    Errori.clear();
    ASSERT_EQ(f->TMain->State(), dsInsert);
    Digita(f, "IdPagamento", QStringLiteral("RB"));
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Db(QStringLiteral("SELECT Telefono1 FROM xcom_Lead WHERE IdContoTp = 'LE' AND IdConto = '%1'").arg(codice)),
              telefono);
    EXPECT_EQ(Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'xcom_Lead_LE'")).toInt(), ultimo + 1);

}

TEST_F(FormLeadDemo, TrasformaInClienteProvvisorio)
{
    const QString lead = Db(QStringLiteral("SELECT MIN(IdConto) FROM xcom_Lead"));
    const QString nome = Db(QStringLiteral("SELECT RagioneSociale FROM xcom_Lead WHERE IdConto = '%1'").arg(lead));
    const int movimenti = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE IdContoTp = 'LE' AND IdConto = '%1'").arg(lead));
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), lead, {}));

    QString proposto;
    bool fotografato = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFWlra0029d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Trasforma Lead in .... "));
        EXPECT_EQ(d->cbFlTipo->currentText(), QStringLiteral("Cliente provvisorio"));
        proposto = d->tPars->FieldByName(QStringLiteral("CodiceNew"))->AsString();
        Fotografa(d, "lead_trasforma.png");
        fotografato = true;
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(f->btTrasforma, Qt::LeftButton);
    EXPECT_TRUE(fotografato);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    ASSERT_FALSE(proposto.isEmpty());
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '%1'").arg(lead)), 0);
    EXPECT_EQ(Db(QStringLiteral("SELECT RagioneSociale FROM ClientiProvv WHERE IdContoTp = 'CP' AND IdConto = '%1'").arg(proposto)),
              nome);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE IdContoTp = 'CP' AND IdConto = '%1'").arg(proposto)),
              movimenti);
    // The form reads its table again: the lead is gone from it.
    EXPECT_FALSE(f->TMain->Locate(QStringLiteral("IdConto"), lead, {}));

    // A failure after the insert keeps the dialog open with its reason and stores nothing;
    // "&Chiudi" then changes nothing.
    const QString altro = Db(QStringLiteral("SELECT MIN(IdConto) FROM xcom_Lead"));
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), altro, {}));
    const int provvisori = Numero(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv"));
    bool apertoDopoIlGuasto = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFWlra0029d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->Sposta = [](const QString &, const QString &, const QString &, const QString &) { return false; };
        Ui.Messaggi.clear();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        apertoDopoIlGuasto = d->isVisible() && !Ui.Messaggi.isEmpty() &&
                             Ui.Messaggi.last().testo.startsWith(QLatin1String("Operazione interrotta"));
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    EXPECT_FALSE(f->Trasforma());
    EXPECT_TRUE(apertoDopoIlGuasto);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '%1'").arg(altro)), 1);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv")), provvisori);
}

TEST_F(FormLeadDemo, PulsantiManutenzione)
{
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const QString lead = Campo(f, "IdConto");
    ASSERT_FALSE(lead.isEmpty());
    const struct {
        QWidget *pagina;
        QPushButton *pulsante;
        QString scelta;
    } casi[] = {
        {f->tsContatti, f->btnContatti, QStringLiteral("WLRA|_WLRA0075F;LE") + lead},
        {f->tsRecapiti, f->btnIDMCliFor, QStringLiteral("WLRA|_WLRA0067F;LE;") + lead},
        {f->tsDestinazioni, f->btnManutenzione, QStringLiteral("WLRA|_WLRA0062F;LE") + lead},
    };
    for (const auto &c : casi) {
        Scheda(f->KPageControl, c.pagina);
        if (!c.pulsante->isVisible())
            continue;
        Scelte.clear();
        QTest::mouseClick(c.pulsante, Qt::LeftButton);
        EXPECT_EQ(Scelte, QStringList{c.scelta});
    }
    // While inserting the maintenance of contacts is off.
    Tasto(f, "IdConto", Qt::Key_F4);
    EXPECT_FALSE(f->btnContatti->isEnabled());
    EXPECT_FALSE(f->btnIDMCliFor->isEnabled());
    Tasto(f, "RagioneSociale", Qt::Key_Escape);
}

TEST_F(FormLeadDemo, EliminazioneDaTastiera)
{
    const QString conMovimenti = Db(QStringLiteral(
        "SELECT MIN(IdConto) FROM xcom_Lead WHERE IdConto IN (SELECT IdConto FROM xcom_Movimenti WHERE IdContoTp = 'LE')"));
    const QString senza = QStringLiteral("99999990");
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale) VALUES ('LE', '99999990', 'Lead senza attività')"));
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES "
        "('LE', '99999990', 1, 'Anna'), ('LE', '99999990', 2, 'Luca')"));
    ASSERT_FALSE(conMovimenti.isEmpty());
    TFWlra0027f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const auto contatti = [this](const QString &c) {
        return Numero(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'LE' AND IdConto = '%1'").arg(c));
    };

    // A lead with movements stays whole.
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), conMovimenti, {}));
    const int suoi = contatti(conMovimenti);
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(f, "RagioneSociale", Qt::Key_F5);
    EXPECT_TRUE(Errori.contains(QStringLiteral("Impossibile eliminare Lead. Esistono movimenti di attività")))
        << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '%1'").arg(conMovimenti)), 1);
    EXPECT_EQ(contatti(conMovimenti), suoi);
    EXPECT_FALSE(Connessioni->Azienda->InTransaction());

    // One without goes with its contact persons, and the transaction is closed.
    Errori.clear();
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), senza, {}));
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(f, "RagioneSociale", Qt::Key_F5);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdConto = '%1'").arg(senza)), 0);
    EXPECT_EQ(contatti(senza), 0);
    QTest::qWait(20);
    EXPECT_FALSE(Connessioni->Azienda->InTransaction());
}
