// The mail form opened by its menu choice over a generated mail store: the folder tree with a
// directory that is not a mail folder, the message list's columns, a message's body and
// attachments by mouse, and "&Elabora" recording an activity and opening the editor on it.

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/outlook/cattura_email.h"
#include "crm/activities/outlook/gestione_email.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "archivio_posta_prova.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

struct GestioneEmail : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Modulo;
    QTemporaryDir Cartelle;
    QPushButton *Voce = nullptr;
    QStringList Errori, Scelte;
    std::function<void(const QString &, const QString &)> SceltaSalvata = ProcSceltaMenu;
    QByteArray MaildirPrima = qgetenv("MAILDIR");
    Tfwlra0064d *Form = nullptr;

    void SetUp() override
    {
        CreaArchivioProva(Cartelle.filePath(QStringLiteral("Maildir")));
        qputenv("MAILDIR", Cartelle.filePath(QStringLiteral("Maildir")).toUtf8());
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'WLRA0064D', 0, 2);
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlStato, FlAttivita) VALUES ('EIN', 'Email ricevuta', 0, 0);
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (0, 2026, 41);
INSERT INTO Clienti (IdConto, RagioneSociale, EMail) VALUES ('00000007', 'Rossi Srl', 'mario.rossi@cliente.it');
)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Data = EncodeDate(2026, 3, 5);
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0064D")});
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().PathDocumenti = Cartelle.filePath(QStringLiteral("doc"));
        ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (9 * 60 + 5.5) / 1440.0; });
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(&Ditta.Db);
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Voce = new QPushButton(QStringLiteral("Email"), &Principale);
        Voce->setGeometry(0, 0, 80, 24);
        QObject::connect(Voce, &QPushButton::clicked, Voce, [this] {
            ProteggiEvento([this] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0064D")); });
        });
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
        QTest::mouseClick(Voce, Qt::LeftButton);
        ASSERT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
        Form = qobject_cast<Tfwlra0064d *>(IstanzaScelta(QStringLiteral("Tfwlra0064d")).data());
        ASSERT_TRUE(Form);
        Form->CartellaTemp = Cartelle.filePath(QStringLiteral("temp"));
        ProcSceltaMenu = [this](const QString &m, const QString &s) { Scelte << m + QLatin1Char('|') + s; };
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        AzzeraStatoScelte();
        RimuoviClasseScelta(QStringLiteral("Tfwlra0064d"));
        ImpostaSceltaAzioniEmail(nullptr);
        ImpostaOrologioCRM(nullptr);
        ProcSceltaMenu = SceltaSalvata;
        Modulo.reset();
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
        if (MaildirPrima.isNull())
            qunsetenv("MAILDIR");
        else
            qputenv("MAILDIR", MaildirPrima);
    }

    QTreeWidgetItem *Nodo(const QString &nome)
    {
        const auto trovati = Form->TVCartelle->findItems(nome, Qt::MatchExactly | Qt::MatchRecursive);
        return trovati.isEmpty() ? nullptr : trovati.first();
    }
    void ClicNodo(QTreeWidgetItem *i)
    {
        QTreeWidget *t = Form->TVCartelle;
        t->scrollToItem(i);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(i).center());
    }
    void ClicRiga(int riga)
    {
        QTreeWidget *l = Form->lvItems;
        QTreeWidgetItem *i = l->topLevelItem(riga);
        ASSERT_TRUE(i);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(i).center());
    }
    QStringList Riga(int riga)
    {
        QStringList r;
        QTreeWidgetItem *i = Form->lvItems->topLevelItem(riga);
        for (int c = 0; i && c < Form->lvItems->columnCount(); ++c)
            r << i->text(c);
        return r;
    }
};

TEST_F(GestioneEmail, CartelleMessaggiCorpoEAllegati)
{
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Gestione Email MS Outlook"));
    EXPECT_EQ(Form->btEsegui->text(), QStringLiteral("&Elabora"));
    QTreeWidget *t = Form->TVCartelle;
    QStringList alto;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        alto << t->topLevelItem(i)->text(0);
    // "Progetti" holds no mail: its folder goes under the last mail folder of its level.
    EXPECT_EQ(alto, (QStringList{QStringLiteral("Inbox"), QStringLiteral("Archivio"), QStringLiteral("Inviata")}));
    ASSERT_TRUE(Nodo(QStringLiteral("Clienti")));
    EXPECT_EQ(Nodo(QStringLiteral("Clienti"))->parent(), t->topLevelItem(0));
    EXPECT_EQ(Nodo(QStringLiteral("2024"))->parent(), t->topLevelItem(1));
    EXPECT_FALSE(Nodo(QStringLiteral("Progetti")));

    // The first folder is loaded at once.
    EXPECT_EQ(t->currentItem(), t->topLevelItem(0));
    QStringList titoli;
    for (int c = 0; c < Form->lvItems->columnCount(); ++c)
        titoli << Form->lvItems->headerItem()->text(c);
    EXPECT_EQ(titoli, (QStringList{QStringLiteral("Mittente"), QStringLiteral("Oggetto"), QStringLiteral("Ricevuto il"),
                                   QStringLiteral("RecipientName"), QStringLiteral("Da"), QStringLiteral("A ")}));
    EXPECT_EQ(Form->lvItems->header()->sectionSize(1), 250);
    ASSERT_EQ(Form->lvItems->topLevelItemCount(), 3);
    const QStringList r0 = Riga(0);
    EXPECT_EQ(r0[0], QStringLiteral("Mario Rossi"));
    EXPECT_EQ(r0[1], QStringLiteral("Richiesta offerta"));
    EXPECT_TRUE(r0[2].startsWith(QStringLiteral("02/12/2024 "))) << r0[2].toStdString();
    EXPECT_EQ(r0.mid(3), (QStringList{QStringLiteral("crm@kp7.it"), QStringLiteral("mario.rossi@cliente.it"),
                                      QStringLiteral("crm@kp7.it")}));
    EXPECT_EQ(Riga(1)[1], QStringLiteral("Promozione € 100"));
    EXPECT_TRUE(Form->memoItem->toPlainText().isEmpty());

    ClicRiga(2);
    EXPECT_TRUE(Form->memoItem->toPlainText().startsWith(QStringLiteral("In allegato i documenti")));
    ASSERT_EQ(Form->lvAttachments->count(), 2);
    EXPECT_EQ(Form->lvAttachments->item(1)->text(), QStringLiteral("listino prezzi.xlsx"));
    ClicRiga(1);
    EXPECT_TRUE(Form->memoItem->toPlainText().startsWith(QStringLiteral("Offerta speciale")));
    EXPECT_EQ(Form->lvAttachments->count(), 0);
    EXPECT_TRUE(Form->memoItem->isReadOnly());
    EXPECT_FALSE(Form->SaveToDisk->isEnabled());

    // Another folder: its own messages, the body emptied.
    ClicNodo(Nodo(QStringLiteral("Clienti")));
    ASSERT_EQ(Form->lvItems->topLevelItemCount(), 1);
    EXPECT_EQ(Riga(0)[1], QStringLiteral("Progetto"));
    EXPECT_EQ(Riga(0)[4], QStringLiteral("o'brien@cliente.it"));
    EXPECT_TRUE(Form->memoItem->toPlainText().isEmpty());
    ClicNodo(Nodo(QStringLiteral("Inviata")));
    EXPECT_EQ(Riga(0)[1], QStringLiteral("Offerta inviata"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Errori.isEmpty());
}

TEST_F(GestioneEmail, ElaboraRegistraLAttivitaEApreLEditor)
{
    QList<TMessaggioPerAzioni> ricevuti;
    bool annulla = true;
    ImpostaSceltaAzioniEmail([&](QWidget *, const TMessaggioPerAzioni &m, TEsitoAzioniEmail &e) {
        ricevuti << m;
        if (annulla)
            return false;
        e._Selezione = 1;
        e._IdTipoAttivita = QStringLiteral("EIN");
        e._DataAttivita = EncodeDate(2026, 3, 5);
        return true;
    });
    ClicRiga(0);
    // Refused: nothing at all.
    Ui.Rispondi(TRispostaUi::No);
    QTest::mouseClick(Form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Confermi Elaborazione dell'elemento selezionato ?"));
    EXPECT_TRUE(ricevuti.isEmpty());

    // The chooser cancelled: the copy stays in the temporary folder, nothing is recorded.
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(Form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(ricevuti.size(), 1);
    EXPECT_EQ(ricevuti[0].DA, QStringLiteral("mario.rossi@cliente.it"));
    // The whole recipient list, not the first one the list shows.
    EXPECT_EQ(ricevuti[0].A, QStringLiteral("crm@kp7.it; vendite@kp7.it"));
    const QString copia = Cartelle.filePath(QStringLiteral("temp/KP7LIRRAtemp/") + TArchivioPosta::NomeCopia(ricevuti[0].IDEntry));
    EXPECT_TRUE(QFile::exists(copia));
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")).toInt(), 0);
    EXPECT_TRUE(Scelte.isEmpty());

    annulla = false;
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(Form->btEsegui, Qt::LeftButton);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    const qint64 k = Ditta.Valore(QStringLiteral("SELECT MAX(KMovimenti) FROM xcom_Movimenti")).toLongLong();
    ASSERT_GT(k, 0);
    EXPECT_EQ(Scelte, QStringList{QStringLiteral("WLRA|WLRA0013F;") + QString::number(k)});
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT IdConto || '|' || Numero || '|' || FlOrigine || '|' || Descrizione "
                                          "FROM xcom_Movimenti WHERE KMovimenti = %1").arg(k)).toString(),
              QStringLiteral("00000007|42|4|Richiesta offerta"));
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll WHERE KMovimenti = %1").arg(k)).toInt(), 1);

    // Attached to an existing activity: a cancelled search records nothing, a chosen one attaches
    // the message there and opens the editor on it.
    ImpostaSceltaAzioniEmail([](QWidget *, const TMessaggioPerAzioni &, TEsitoAzioniEmail &e) {
        e._Selezione = 3;
        return true;
    });
    qint64 cercato = 0;
    Form->RicercaMovimento = [&](QWidget *) { return cercato; };
    ClicRiga(2);
    Scelte.clear();
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(Form->btEsegui, Qt::LeftButton);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll")).toInt(), 1);
    EXPECT_TRUE(Scelte.isEmpty());
    cercato = k;
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(Form->btEsegui, Qt::LeftButton);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll WHERE KMovimenti = %1 AND "
                                          "Descrizione = 'Documenti'").arg(k)).toInt(), 1);
    EXPECT_EQ(Scelte, QStringList{QStringLiteral("WLRA|WLRA0013F;") + QString::number(k)});
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")).toInt(), 1);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Errori.isEmpty());
}

TEST_F(GestioneEmail, ArchivioMancanteLoDiceEAlberoVuoto)
{
    Form->CaricaCartelle(Cartelle.filePath(QStringLiteral("manca")));
    EXPECT_EQ(Form->TVCartelle->topLevelItemCount(), 0);
    EXPECT_EQ(Form->lvItems->topLevelItemCount(), 0);
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.Messaggi[0].testo.startsWith(QStringLiteral("Archivio di posta non trovato: ")));
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    // "&Elabora" without a message does nothing beyond its question.
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(Form->btEsegui, Qt::LeftButton);
    EXPECT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Errori.isEmpty());
}

} // namespace
