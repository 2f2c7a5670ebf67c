// The "Messaggio email" dialog driven by keys and clicks: the changes that "Invia" hands back, the
// message "Annulla" leaves alone, the HTML body shown with its pictures, and the recipients it
// refuses to send to.

#include "crm/lists/mail/dlg_messaggio_email.h"

#include "ui_scriptata.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Runs `passi` on the dialog once it is shown.
void SulDialogo(const std::function<void(TDlgMessaggioEmail *)> &passi)
{
    QTimer::singleShot(0, [passi] {
        auto *d = qobject_cast<TDlgMessaggioEmail *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        passi(d);
    });
}

// Replaces a box's text as the user does: everything selected, then typed over.
void Riscrivi(QWidget *casella, const QString &testo)
{
    casella->setFocus();
    QTest::keyClick(casella, Qt::Key_A, Qt::ControlModifier);
    if (testo.isEmpty())
        QTest::keyClick(casella, Qt::Key_Delete);
    else
        QTest::keyClicks(casella, testo);
}

MessaggioPosta Messaggio(const QTemporaryDir &dir)
{
    MessaggioPosta m;
    m.mittente = QStringLiteral("crm@esempio.it");
    m.nomeMittente = QStringLiteral("Ufficio CRM");
    m.a = QStringList{QStringLiteral("mario@cliente.it"), QStringLiteral("anna@cliente.it")};
    m.cc = QStringList{QStringLiteral("capo@esempio.it")};
    m.ccn = QStringList{QStringLiteral("archivio@esempio.it")};
    m.oggetto = QStringLiteral("Offerta");
    m.testo = QStringLiteral("Buongiorno,\nin allegato l'offerta.");
    m.allegati = {{dir.filePath(QStringLiteral("offerta.pdf")), {}, {}},
                  {dir.filePath(QStringLiteral("listino prezzi.xlsx")), {}, {}}};
    return m;
}

} // namespace

TEST(DlgMessaggioEmail, InviaConLeModifiche)
{
    QTemporaryDir dir;
    MessaggioPosta m = Messaggio(dir);
    QStringList allegati;
    QString da, a, cc;
    SulDialogo([&](TDlgMessaggioEmail *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Messaggio email"));
        da = d->lbDa->text();
        a = d->edA->text();
        cc = d->edCc->text();
        for (int i = 0; i < d->lbAllegati->count(); ++i)
            allegati << d->lbAllegati->item(i)->text();
        EXPECT_FALSE(d->wbCorpo);
        Riscrivi(d->edA, QStringLiteral("nuovo@cliente.it ;, altro@cliente.it"));
        Riscrivi(d->edCc, QString());
        d->edOggetto->setFocus();
        QTest::keyClick(d->edOggetto, Qt::Key_End);
        QTest::keyClicks(d->edOggetto, QStringLiteral(" urgente "));
        QTest::sendKeyEvent(QTest::Click, d->edOggetto, Qt::Key_unknown, QStringLiteral("€"), Qt::NoModifier);
        d->mmCorpo->setFocus();
        QTest::keyClick(d->mmCorpo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(d->mmCorpo, Qt::Key_Return);
        QTest::keyClicks(d->mmCorpo, QStringLiteral("Cordiali saluti"));
        // Enter in a box does not send by itself.
        QTest::keyClick(d->edOggetto, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->btInvia, Qt::LeftButton);
    });
    ASSERT_TRUE(ConfermaMessaggioEmail(m, nullptr));
    EXPECT_EQ(da, QStringLiteral("Ufficio CRM <crm@esempio.it>"));
    EXPECT_EQ(a, QStringLiteral("mario@cliente.it; anna@cliente.it"));
    EXPECT_EQ(cc, QStringLiteral("capo@esempio.it"));
    EXPECT_EQ(allegati, (QStringList{QStringLiteral("offerta.pdf"), QStringLiteral("listino prezzi.xlsx")}));
    EXPECT_EQ(m.a, (QStringList{QStringLiteral("nuovo@cliente.it"), QStringLiteral("altro@cliente.it")}));
    EXPECT_TRUE(m.cc.isEmpty());
    EXPECT_EQ(m.oggetto, QStringLiteral("Offerta urgente €"));
    EXPECT_EQ(m.testo, QStringLiteral("Buongiorno,\nin allegato l'offerta.\nCordiali saluti"));
    // What the dialog does not show stays as it was.
    EXPECT_EQ(m.ccn, QStringList{QStringLiteral("archivio@esempio.it")});
    EXPECT_EQ(m.allegati.size(), 2);
    EXPECT_EQ(m.mittente, QStringLiteral("crm@esempio.it"));
}

TEST(DlgMessaggioEmail, AnnullaLasciaIlMessaggio)
{
    QTemporaryDir dir;
    const MessaggioPosta originale = Messaggio(dir);
    for (const bool conEsc : {false, true}) {
        MessaggioPosta m = originale;
        SulDialogo([&](TDlgMessaggioEmail *d) {
            Riscrivi(d->edA, QStringLiteral("altro@cliente.it"));
            Riscrivi(d->edOggetto, QStringLiteral("Cambiato"));
            if (conEsc)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
        });
        EXPECT_FALSE(ConfermaMessaggioEmail(m, nullptr));
        EXPECT_EQ(m.a, originale.a);
        EXPECT_EQ(m.oggetto, originale.oggetto);
        EXPECT_EQ(m.testo, originale.testo);
    }
}

// The HTML body is shown as it will be read, its inline picture resolved, and cannot be changed;
// the picture is not listed among the attachments.
TEST(DlgMessaggioEmail, CorpoHtml)
{
    QTemporaryDir dir;
    QImage logo(8, 6, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath(QStringLiteral("logo.png"))));
    MessaggioPosta m = Messaggio(dir);
    m.testo.clear();
    m.html = QStringLiteral(
        "<html><body><p>Gentile <b>cliente</b>, città</p><img src=\"cid:logo.png\"></body></html>");
    m.allegati.prepend({dir.filePath(QStringLiteral("logo.png")), QStringLiteral("logo.png"), {}});
    QString testo;
    bool solaLettura = false, immagine = false;
    int allegati = 0;
    SulDialogo([&](TDlgMessaggioEmail *d) {
        ASSERT_TRUE(d->wbCorpo);
        EXPECT_FALSE(d->mmCorpo);
        testo = d->wbCorpo->toPlainText();
        solaLettura = d->wbCorpo->isReadOnly();
        const QVariant r = d->wbCorpo->document()->resource(QTextDocument::ImageResource,
                                                            QUrl(QStringLiteral("cid:logo.png")));
        immagine = r.canConvert<QImage>() && r.value<QImage>().size() == QSize(8, 6);
        allegati = d->lbAllegati->count();
        d->wbCorpo->setFocus();
        QTest::keyClicks(d->wbCorpo, QStringLiteral("xyz"));
        QTest::mouseClick(d->btInvia, Qt::LeftButton);
    });
    const QString html = m.html;
    ASSERT_TRUE(ConfermaMessaggioEmail(m, nullptr));
    EXPECT_TRUE(testo.contains(QStringLiteral("Gentile cliente, città")));
    EXPECT_TRUE(solaLettura);
    EXPECT_TRUE(immagine);
    EXPECT_EQ(allegati, 2);
    EXPECT_EQ(m.html, html);
    EXPECT_TRUE(m.testo.isEmpty());
}

// "Invia" with no recipient or a bad address says so and keeps the dialog open with what was typed.
TEST(DlgMessaggioEmail, DestinatariRifiutati)
{
    UiScriptata ui;
    QTemporaryDir dir;
    MessaggioPosta m = Messaggio(dir);
    QStringList aperto;
    SulDialogo([&](TDlgMessaggioEmail *d) {
        Riscrivi(d->edA, QStringLiteral(" ; "));
        QTest::mouseClick(d->btInvia, Qt::LeftButton);
        aperto << (d->isVisible() ? QStringLiteral("A vuoto") : QString());
        Riscrivi(d->edA, QStringLiteral("mario@cliente.it"));
        Riscrivi(d->edCc, QStringLiteral("anna rossi@cliente.it"));
        QTest::mouseClick(d->btInvia, Qt::LeftButton);
        aperto << (d->isVisible() ? QStringLiteral("Cc errato") : QString());
        EXPECT_EQ(d->edCc->text(), QStringLiteral("anna rossi@cliente.it"));
        Riscrivi(d->edCc, QStringLiteral("anna.rossi@cliente.it"));
        QTest::mouseClick(d->btInvia, Qt::LeftButton);
    });
    ASSERT_TRUE(ConfermaMessaggioEmail(m, nullptr));
    EXPECT_EQ(aperto, (QStringList{QStringLiteral("A vuoto"), QStringLiteral("Cc errato")}));
    ASSERT_EQ(ui.Messaggi.size(), 2);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Deve essere definito almeno un indirizzo \"A:\""));
    EXPECT_EQ(ui.Messaggi[1].testo, QStringLiteral("Indirizzo email non valido: \"anna rossi@cliente.it\""));
    EXPECT_EQ(m.a, QStringList{QStringLiteral("mario@cliente.it")});
    EXPECT_EQ(m.cc, QStringList{QStringLiteral("anna.rossi@cliente.it")});
}

// The callers' tests answer without a screen.
TEST(DlgMessaggioEmail, RispostaDeiTest)
{
    QTemporaryDir dir;
    MessaggioPosta m = Messaggio(dir);
    int chiamate = 0;
    ImpostaRispostaMessaggioEmail([&](MessaggioPosta &visto) {
        ++chiamate;
        visto.oggetto = QStringLiteral("Risposto");
        return true;
    });
    EXPECT_TRUE(ConfermaMessaggioEmail(m, nullptr));
    ImpostaRispostaMessaggioEmail({});
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(m.oggetto, QStringLiteral("Risposto"));
}
