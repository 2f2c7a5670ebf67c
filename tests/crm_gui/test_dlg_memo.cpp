#include "crm/activities/views/dlg_memo.h"
#include "percorsi_prova.h"

#include "context/dmi_base.h"
#include "crm/ditta_crm.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "platform/cartelle_speciali.h"
#include "ui/controls/regole_tk.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/forms/registri_classi.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Runs `passi` on the memo dialog once it is shown.
void SulMemo(const std::function<void(TFDlgMemo *)> &passi)
{
    QTimer::singleShot(0, [passi] {
        auto *d = qobject_cast<TFDlgMemo *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // Active, so that keys pass the dialog's key handling as the user's do.
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        passi(d);
        // A failed step must not leave the modal loop waiting.
        if (d->isVisible())
            d->reject();
    });
}

struct Note {
    TXCustomClientDataSet Ds;
    TField *Campo = nullptr;
    explicit Note(const QString &valore)
    {
        Ds.FieldDefs.Add(QStringLiteral("Note"), ftWideMemo);
        Ds.CreateDataSet();
        Ds.Append();
        Ds.FieldByName(QStringLiteral("Note"))->SetAsString(valore);
        Ds.Post();
        Campo = Ds.FieldByName(QStringLiteral("Note"));
    }
};

bool Visibile(QWidget *w) { return w->isVisibleTo(w->window()); }

} // namespace

TEST(DlgMemo, SalvaScriveEscAnnullaScarta)
{
    Note n(QStringLiteral("Prima riga"));
    QString titolo;
    SulMemo([&](TFDlgMemo *d) {
        titolo = d->windowTitle();
        EXPECT_TRUE(Visibile(d->btSalva));
        EXPECT_FALSE(Visibile(d->btOk) || Visibile(d->btAnnulla) || Visibile(d->sbStampa));
        EXPECT_TRUE(Visibile(d->sbRicerca) && d->sbRicerca->isEnabled());
        d->Memo->setFocus();
        // Enter and the arrows move within the memo, never to the next control.
        QTest::keyClick(d->Memo, Qt::Key_Down);
        QTest::keyClick(d->Memo, Qt::Key_End);
        QTest::keyClick(d->Memo, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d->Memo);
        QTest::keyClicks(d->Memo, QStringLiteral("seconda scritta"));
        QTest::mouseClick(d->btSalva, Qt::LeftButton);
    });
    EXPECT_TRUE(ApriMemoCampo(nullptr, n.Campo, QStringLiteral("Note Attività"), false, true));
    EXPECT_EQ(titolo, QStringLiteral("Note Attività"));
    EXPECT_EQ(n.Ds.State(), dsEdit);
    EXPECT_EQ(n.Campo->AsString(), QStringLiteral("Prima riga\nseconda scritta"));
    n.Ds.Post();

    // Esc, or "Annulla", after typing: the field is not touched and its record stays browsed.
    for (bool esc : {true, false}) {
        SulMemo([&](TFDlgMemo *d) {
            d->Memo->setFocus();
            QTest::keyClicks(d->Memo, QStringLiteral("perso"));
            if (esc)
                QTest::keyClick(d->Memo, Qt::Key_Escape);
            else
                QTest::mouseClick(d->btAnnullaMemo, Qt::LeftButton);
        });
        EXPECT_FALSE(TFDlgMemo::EditMemo(n.Campo, QStringLiteral("Note"), false, false)) << esc;
        EXPECT_EQ(n.Ds.State(), dsBrowse) << esc;
        EXPECT_EQ(n.Campo->AsString(), QStringLiteral("Prima riga\nseconda scritta")) << esc;
    }

    // The save command's key from the memo saves as "&Salva" does.
    SulMemo([&](TFDlgMemo *d) {
        d->Memo->setFocus();
        d->Memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(d->Memo, QStringLiteral("!"));
        QTest::keyClick(d->Memo, Qt::Key_F10);
    });
    EXPECT_TRUE(TFDlgMemo::EditMemo(n.Campo, QStringLiteral("Note"), false, false));
    EXPECT_EQ(n.Campo->AsString(), QStringLiteral("Prima riga\nseconda scritta!"));
}

TEST(DlgMemo, SolaLetturaNonScriveNulla)
{
    // An activity in browse: the memo is seen, searching is shown but off, nothing goes back.
    Note n(QStringLiteral("Invariata"));
    SulMemo([&](TFDlgMemo *d) {
        EXPECT_FALSE(Visibile(d->btSalva));
        EXPECT_TRUE(d->Memo->isReadOnly());
        EXPECT_TRUE(Visibile(d->sbRicerca) && Visibile(d->sbRicercaAdd));
        EXPECT_FALSE(d->sbRicerca->isEnabled() || d->mnuRicerca->isEnabled() || d->mnuSalva->isEnabled());
        d->Memo->setFocus();
        QTest::keyClicks(d->Memo, QStringLiteral("x"));
        EXPECT_EQ(d->Memo->toPlainText(), QStringLiteral("Invariata"));
        QTest::keyClick(d->Memo, Qt::Key_F10);
        EXPECT_TRUE(d->isVisible());
        // Even a dialog closed as accepted writes nothing.
        d->accept();
    });
    EXPECT_FALSE(TFDlgMemo::EditMemo(n.Campo, QStringLiteral("Note Attività"), true, true));
    EXPECT_EQ(n.Ds.State(), dsBrowse);
    EXPECT_EQ(n.Campo->AsString(), QStringLiteral("Invariata"));
}

TEST(DlgMemo, TestoBinarioELungoRestanoIntegri)
{
    // Stored by another program: CR LF, control characters, a NULL; saved untouched, it stays so.
    const QString binario = QStringLiteral("a\r\nb") + QChar(0) + QChar(7) + QStringLiteral("\tc\r\n");
    Note n(binario);
    SulMemo([&](TFDlgMemo *d) { QTest::mouseClick(d->btSalva, Qt::LeftButton); });
    EXPECT_TRUE(TFDlgMemo::EditMemo(n.Campo, QStringLiteral("Note"), false, false));
    EXPECT_EQ(n.Campo->AsString(), binario);
    n.Ds.Post();

    QStringList righe;
    for (int i = 0; i < 20000; ++i)
        righe << QStringLiteral("Riga %1 del memo con qualche parola in più").arg(i);
    const QString lungo = righe.join(QLatin1Char('\n'));
    Note l(lungo);
    SulMemo([&](TFDlgMemo *d) {
        d->Memo->setFocus();
        d->Memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(d->Memo, QStringLiteral("."));
        QTest::mouseClick(d->btSalva, Qt::LeftButton);
    });
    EXPECT_TRUE(TFDlgMemo::EditMemo(l.Campo, QStringLiteral("Note"), false, false));
    EXPECT_EQ(l.Campo->AsString(), lungo + QLatin1Char('.'));
}

class DlgMemoTestiFissi : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        FRicercaPrecedente = ProcApriRicercaValori;
        ProcApriRicercaValori = [this](QWidget *, TRicerca &ricerca, const QString &chiave, int, QStringList *,
                                       const QString &, QString &valore) {
            Richieste << ricerca.Descrittore + QLatin1Char('|') + QString::number(ricerca.Colonna) +
                             QLatin1Char('|') + chiave;
            if (Scelte.isEmpty())
                return false;
            valore = Scelte.takeFirst();
            return true;
        };
    }
    void TearDown() override
    {
        ProcApriRicercaValori = FRicercaPrecedente;
        Contesto.reset();
    }

    DittaCRM Ditta{false,
                   QStringLiteral("INSERT INTO TestiFissi (IdTesto, Testo) VALUES ('SAL', 'Cordiali saluti');\n"
                                  "INSERT INTO TestiFissi (IdTesto, Testo) VALUES ('D''A', 'Testo con ''apici''\n"
                                  "su due righe');"),
                   "GlobalDatabase"};
    std::unique_ptr<TDMIBase> Contesto;
    QStringList Richieste;
    QStringList Scelte;

  private:
    TProcApriRicercaValori FRicercaPrecedente;
};

// With KP7_IMMAGINE_MEMO naming a file, the dialog after the added text is saved there, its caption
// drawn above it (no window manager draws one).
TEST_F(DlgMemoTestiFissi, AggiungeSostituisceEIgnoraIlMancante)
{
    const QString nota = QStringLiteral("Telefonata con il sig. Rossi: chiede l'offerta aggiornata entro "
                                        "venerdì.\nRichiamare dopo le 15.");
    Note n(nota);
    QStringList passi;
    const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_MEMO");
    if (!immagine.isEmpty()) {
        NewLook().SetResourceFolder(PercorsoProva(ppXResources));
        NewLook().SetUseNewLook(true);
    }
    SulMemo([&](TFDlgMemo *d) {
        // Added after the lines by its button, then in place of the text by its key.
        Scelte = QStringList{QStringLiteral("SAL"), QStringLiteral("D'A"), QStringLiteral("NONCE")};
        QTest::mouseClick(d->sbRicercaAdd, Qt::LeftButton);
        passi << d->Memo->toPlainText();
        if (!immagine.isEmpty()) {
            QTest::qWait(100);
            const QPixmap dialogo = d->grab();
            QImage foto(dialogo.width(), dialogo.height() + 24, QImage::Format_RGB32);
            foto.fill(d->palette().color(QPalette::Window).darker(115));
            QPainter p(&foto);
            QFont f = d->font();
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRect(8, 0, foto.width() - 16, 24), Qt::AlignVCenter | Qt::AlignLeft, d->windowTitle());
            p.drawPixmap(0, 24, dialogo);
            p.end();
            EXPECT_TRUE(foto.save(immagine, "PNG"));
        }
        d->Memo->setFocus();
        QTest::keyClick(d->Memo, Qt::Key_F9);
        passi << d->Memo->toPlainText();
        // A code no longer in the table, then a search closed without a choice: nothing changes.
        QTest::keyClick(d->Memo, Qt::Key_F9, Qt::ControlModifier);
        QTest::mouseClick(d->sbRicerca, Qt::LeftButton);
        passi << d->Memo->toPlainText();
        QTest::mouseClick(d->btSalva, Qt::LeftButton);
    });
    EXPECT_TRUE(TFDlgMemo::EditMemo(n.Campo, QStringLiteral("Note Attività"), false, true));
    NewLook().SetUseNewLook(false);
    EXPECT_EQ(passi, (QStringList{nota + QStringLiteral("\nCordiali saluti"),
                                  QStringLiteral("Testo con 'apici'\nsu due righe"),
                                  QStringLiteral("Testo con 'apici'\nsu due righe")}));
    EXPECT_EQ(Richieste.size(), 4);
    EXPECT_EQ(Richieste.value(0), QStringLiteral("SBas|TestiFissi|0|IdTesto"));
    EXPECT_EQ(n.Campo->AsString(), QStringLiteral("Testo con 'apici'\nsu due righe"));
}

TEST_F(DlgMemoTestiFissi, TabellaMancanteDaMessaggio)
{
    Ditta.Esegui(QStringLiteral("DROP TABLE TestiFissi;"));
    UiScriptata ui;
    Note n(QStringLiteral("Riga 1"));
    SulMemo([&](TFDlgMemo *d) {
        Scelte = QStringList{QStringLiteral("SAL")};
        QTest::mouseClick(d->sbRicerca, Qt::LeftButton);
        EXPECT_EQ(d->Memo->toPlainText(), QStringLiteral("Riga 1"));
    });
    EXPECT_FALSE(TFDlgMemo::EditMemo(n.Campo, QStringLiteral("Note"), false, true));
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
    EXPECT_TRUE(Richieste.isEmpty());
}

TEST(DlgMemo, EsportazioneNelBloccoNote)
{
    UiScriptata ui;
    QString file;
    SulMemo([&](TFDlgMemo *d) {
        QTest::mouseClick(d->btNotes, Qt::LeftButton);
        file = ui.FileAperti.value(0);
    });
    TFDlgMemo::ShowMemo(QStringLiteral("Note"), QStringLiteral("Caffè\nseconda riga"));
    ASSERT_EQ(ui.FileAperti.size(), 1);
    const QFileInfo fi(file);
    EXPECT_TRUE(fi.fileName().startsWith(QStringLiteral("_MR_"))) << file.toStdString();
    EXPECT_EQ(fi.suffix(), QStringLiteral("txt"));
    EXPECT_EQ(fi.absolutePath() + QLatin1Char('/'), CartelleSpeciali().Temp());
    // Still there once the dialog is gone: the editor reads it when it is ready.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Caffè\nseconda riga").toUtf8());
    EXPECT_TRUE(ui.Messaggi.isEmpty());

    // Without a private temporary folder: the message with its reason, nothing opened.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir dir;
    QFile ostacolo(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("file/sotto")).toUtf8());
    SulMemo([&](TFDlgMemo *d) { QTest::mouseClick(d->btNotes, Qt::LeftButton); });
    TFDlgMemo::ShowMemo(QStringLiteral("Note"), QStringLiteral("x"));
    qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_EQ(ui.FileAperti.size(), 1);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi[0].testo.startsWith(
        QStringLiteral("Impossibile avviare l'applicazione Windows 'Notepad.exe': ")));
    EXPECT_GT(ui.Messaggi[0].testo.size(), 60);

    // A desktop that opens nothing: the user learns where the text was written.
    ui.EsitoApriFile = false;
    SulMemo([&](TFDlgMemo *d) { QTest::mouseClick(d->btNotes, Qt::LeftButton); });
    TFDlgMemo::ShowMemo(QStringLiteral("Note"), QStringLiteral("Caffè"));
    ASSERT_EQ(ui.FileAperti.size(), 2);
    ASSERT_EQ(ui.Messaggi.size(), 2);
    EXPECT_TRUE(ui.Messaggi[1].testo.endsWith(QStringLiteral("Il contenuto è stato scritto in ") +
                                               QDir::toNativeSeparators(ui.FileAperti[1])))
        << ui.Messaggi[1].testo.toStdString();
    EXPECT_TRUE(QFile::exists(ui.FileAperti[1]));
}

TEST(DlgMemo, StampaSoloConLaStampaInstallata)
{
    // Whatever an earlier test's registrations installed.
    ImpostaStampaMemo({});
    SulMemo([&](TFDlgMemo *d) {
        EXPECT_TRUE(Visibile(d->sbStampa));
        EXPECT_FALSE(d->sbStampa->isEnabled() || d->mnuStampa->isEnabled());
    });
    TFDlgMemo::ShowMemo(QStringLiteral("Note:"), QStringLiteral("x"));

    QStringList stampe;
    ImpostaStampaMemo([&](QWidget *owner, const QString &titolo, const QString &testo) {
        EXPECT_TRUE(qobject_cast<TFDlgMemo *>(owner));
        stampe << titolo + QLatin1Char('|') + testo;
    });
    SulMemo([&](TFDlgMemo *d) {
        EXPECT_FALSE(Visibile(d->btSalva) || Visibile(d->sbRicerca));
        EXPECT_TRUE(d->Memo->isReadOnly());
        QTest::mouseClick(d->sbStampa, Qt::LeftButton);
    });
    TFDlgMemo::ShowMemo(QStringLiteral("Note:"), QStringLiteral("Testo da stampare"));
    // Editing a field, the popup's print takes what the memo holds now.
    Note n(QStringLiteral("Nota"));
    SulMemo([&](TFDlgMemo *d) {
        EXPECT_FALSE(Visibile(d->sbStampa));
        d->Memo->setFocus();
        d->Memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(d->Memo, QStringLiteral(" nuova"));
        // The dialog's popup offers "Stampa" alone, and prints from there.
        QStringList voci;
        QTimer::singleShot(0, [&voci] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            for (QAction *a : menu->actions())
                voci << a->text();
            menu->actions().value(0)->trigger();
            menu->close();
        });
        QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(10, d->height() - 10),
                               d->mapToGlobal(QPoint(10, d->height() - 10)));
        QApplication::sendEvent(d, &clic);
        EXPECT_EQ(voci, QStringList{QStringLiteral("Stampa")});
    });
    TFDlgMemo::EditMemo(n.Campo, QStringLiteral("Note Pratica"), false, false);
    ImpostaStampaMemo({});
    EXPECT_EQ(stampe, (QStringList{QStringLiteral("Note:|Testo da stampare"), QStringLiteral("Note Pratica|Nota nuova")}));
    EXPECT_EQ(n.Campo->AsString(), QStringLiteral("Nota"));
}
