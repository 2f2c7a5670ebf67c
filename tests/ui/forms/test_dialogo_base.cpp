// The base dialog: the registry its classes are created through and its keys between fields.

#include "base/errori.h"
#include "ui/dati_ini.h"
#include "ui/forms/dialogo_base.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Stands in for a customer's version of a stock dialog. It adds no behaviour: its own meta-object,
// which comes from Q_OBJECT and the moc include at the end, is all that tells it apart from its
// parent.
class TfdlgSegnalazioniCliente : public TfdlgSegnalazioni {
    Q_OBJECT
public:
    // Only a meta-object is handed to the registry, and Qt can construct an object from one only
    // through a constructor marked Q_INVOKABLE.
    Q_INVOKABLE explicit TfdlgSegnalazioniCliente(QWidget *owner = nullptr) : TfdlgSegnalazioni(owner) {}
};

namespace {
// The registry outlives a single test, so it is emptied at both ends; otherwise a replacement left
// here would also be used by later tests.
TEST(RegistroDialoghi, RegisteredClassReplacesTheOriginal)
{
    SvuotaRegistroDialoghi();
    // With nothing registered the lookup hands back the very meta-object it was given, hence the
    // comparison by address.
    EXPECT_EQ(&GetClasseDialogo(TfdlgSegnalazioni::staticMetaObject), &TfdlgSegnalazioni::staticMetaObject);
    // The name is written in lower case on purpose: the replacement must be found whatever the
    // case of the class name.
    RegistraClasseDialogo(QStringLiteral("tfdlgsegnalazioni"), TfdlgSegnalazioniCliente::staticMetaObject);
    std::unique_ptr<TfdlgSegnalazioni> d(CreaDialogo<TfdlgSegnalazioni>(nullptr));
    EXPECT_TRUE(qobject_cast<TfdlgSegnalazioniCliente *>(d.get()));
    // With false and true as the last arguments this call throws at once. The same class passed
    // with the default arguments below is accepted, and the failure comes only when a dialog is
    // created.
    EXPECT_THROW(RegistraClasseDialogo(QStringLiteral("TFDLGSEGNALAZIONI"), TfdlgBase::staticMetaObject, false, true),
                 EXError);
    // Registered in place of a class it does not descend from: refused, not cast blindly.
    RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgBase::staticMetaObject);
    EXPECT_THROW(CreaDialogo<TfdlgSegnalazioni>(nullptr), EXError);
    SvuotaRegistroDialoghi();
}

// A plain TfdlgBase with four fields in one column. They are created in the same order as they are
// laid out, a, b, lista, c, so creation order and position agree on which field is next. The
// dialog owns them as their parent.
struct DialogoCampi {
    TfdlgBase d;
    QLineEdit *a, *b, *c;
    QListWidget *lista;
    DialogoCampi()
    {
        a = new QLineEdit(&d);
        b = new QLineEdit(&d);
        lista = new QListWidget(&d);
        lista->addItems({QStringLiteral("uno"), QStringLiteral("due")});
        c = new QLineEdit(&d);
        a->setGeometry(8, 8, 100, 22);
        b->setGeometry(8, 34, 100, 22);
        lista->setGeometry(8, 60, 100, 60);
        c->setGeometry(8, 124, 100, 22);
        d.show();
        d.activateWindow();
        // Focus is only reported for the active window, so without this wait focusWidget() could
        // still be null when the first key is sent.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        a->setFocus();
    }
};

TEST(TfdlgBase, EnterAndArrowsMoveBetweenFields)
{
    // The setting is shared by the whole process. The checks below use EXPECT, which carries on
    // after a failure, so the last line still restores it.
    const bool prima = DatiINI().TastoEnter;
    DatiINI().TastoEnter = true;
    {
        DialogoCampi f;
        QTest::keyClick(f.a, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.b);
        QTest::keyClick(f.b, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), f.lista);
        // The list keeps its arrows.
        f.lista->setCurrentRow(0);
        QTest::keyClick(f.lista, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), f.lista);
        EXPECT_EQ(f.lista->currentRow(), 1);
        // Key_Enter is the keypad key; it has to act like Key_Return.
        QTest::keyClick(f.lista, Qt::Key_Enter);
        EXPECT_EQ(QApplication::focusWidget(), f.c);
        QTest::keyClick(f.c, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), f.lista);
        f.b->setFocus();
        QTest::keyClick(f.b, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), f.a);
        EXPECT_TRUE(f.d.isVisible());
    }
    DatiINI().TastoEnter = false;
    {
        DialogoCampi f;
        // Without the setting Enter stays in the field and closes nothing; Down still moves.
        QTest::keyClick(f.a, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.a);
        EXPECT_TRUE(f.d.isVisible());
        QTest::keyClick(f.a, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), f.b);
        // Esc is "&Chiudi".
        QTest::keyClick(f.b, Qt::Key_Escape);
        EXPECT_FALSE(f.d.isVisible());
        EXPECT_EQ(f.d.result(), QDialog::Rejected);
    }
    {
        // A focused button takes the Enter.
        DialogoCampi f;
        f.d.btOk->setFocus();
        QTest::keyClick(f.d.btOk, Qt::Key_Return);
        EXPECT_FALSE(f.d.isVisible());
        EXPECT_EQ(f.d.result(), QDialog::Accepted);
    }
    DatiINI().TastoEnter = prima;
}

TEST(TfdlgBase, DesignAndEsegui)
{
    TfdlgBase d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Dialogo"));
    EXPECT_EQ(d.size(), QSize(333, 211));
    EXPECT_EQ(d.btOk->text(), QStringLiteral("&Esegui"));
    EXPECT_EQ(d.btAnnulla->text(), QStringLiteral("&Chiudi"));
    // Key sequences compare by key and modifiers, so the order in which the modifiers are written
    // does not matter.
    EXPECT_EQ(d.mnuSalvabitmap->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+Alt+B")));
    d.show();
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}
}  // namespace

#include "test_dialogo_base.moc"
