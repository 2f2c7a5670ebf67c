/*
 * Covers the scale factor that forms are drawn with: reading it from a stored text, writing it
 * back, applying it to plain numbers and applying it to a tree of widgets. The factor is one value
 * for the whole process, set with SetFattoreScala, so state would leak from one test to the next.
 * Each test therefore begins with a ScalaTemporanea, which puts the factor at 100 on entry and
 * exit and sends user settings to a directory of its own.
 */
#include "ui/controls/scala.h"

#include "base/errori.h"
#include "platform/registro.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {
const QString Base = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\");

struct ScalaTemporanea {
    QTemporaryDir dir;
    ScalaTemporanea()
    {
        // setPath affects only QSettings objects created later, so this has to come before any key
        // is opened.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        SetFattoreScala(100);
    }
    ~ScalaTemporanea() { SetFattoreScala(100); }
    void ScriviValore(const QString &v)
    {
        TRegistro r;
        r.ApriChiave(Base + QStringLiteral("Preferenze"), true);
        r.ScriviStringa(QStringLiteral("ScaleForm"), v);
        r.Salva();
    }
};
}  // namespace

TEST(Scala, IlValoreDelRegistroSiFermaSullaScalaPiuVicina)
{
    ScalaTemporanea tmp;
    // The halfway points decide: 112 is below 112.5 and drops to 100, 113 rises to 125, and 137
    // and 138 part at 137.5. Values outside the range stop at its ends, 100 and 200. Text that is
    // no plain integer gives 100, even 12.5e3, which as a real number would have ended at 200.
    const std::pair<const char *, int> casi[] = {
        {"110", 100}, {"112", 100}, {"113", 125}, {"137", 125}, {"138", 150}, {"140", 150}, {"80", 100},
        {"250", 200}, {"abc", 100}, {"", 100}, {"175", 175}, {"-5", 100}, {"12.5e3", 100},
    };
    for (const auto &[valore, atteso] : casi) {
        // Starting from 200 shows that a row expecting 100 really sets it, and does not merely
        // leave the old factor alone.
        SetFattoreScala(200);
        tmp.ScriviValore(QString::fromLatin1(valore));
        LeggiFattoreScala(Base);
        EXPECT_EQ(GetFattoreScala(), atteso) << valore;
    }
    // No value at all: the key is missing.
    QTemporaryDir vuota;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, vuota.path());
    SetFattoreScala(150);
    LeggiFattoreScala(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7"));
    EXPECT_EQ(GetFattoreScala(), 100);
}

TEST(Scala, ScriveLaScalaCorrenteEPretendeUnaBase)
{
    ScalaTemporanea tmp;
    SetFattoreScala(175);
    ScriviFattoreScala(Base);
    // The explicit 125 is stored instead of the current 175. This base has no trailing backslash,
    // and the key read below still has exactly one before Preferenze.
    ScriviFattoreScala(QStringLiteral("\\SOFTWARE\\Zentrova\\Altro"), 125);
    // Moves the factor away from 175, so that the value checked next can only come from the stored
    // one.
    SetFattoreScala(100);
    LeggiFattoreScala(Base);
    EXPECT_EQ(GetFattoreScala(), 175);
    TRegistro r;
    ASSERT_TRUE(r.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\Altro\\Preferenze"), false));
    EXPECT_EQ(r.LeggiStringa(QStringLiteral("ScaleForm")), QStringLiteral("125"));
    EXPECT_EQ(ChiavePreferenze(QStringLiteral("\\A\\B")), QStringLiteral("\\A\\B\\Preferenze"));
    try {
        LeggiFattoreScala(QString());
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("RegPathBase non può essere vuota."));
    }
}

TEST(Scala, ScalaEDescalaValori)
{
    ScalaTemporanea tmp;
    EXPECT_EQ(ScalaValore(101), 101);
    EXPECT_EQ(DescalaValore(101), 101);
    SetFattoreScala(150);
    EXPECT_EQ(ScalaValore(100), 150);
    EXPECT_EQ(DescalaValore(150), 100);
    // 101 * 100 / 150 is 67.33, which gives 67.
    EXPECT_EQ(DescalaValore(101), 67);
    EXPECT_EQ(ScalaValore(-10), -15);
    // Beyond an int's range the result stays at its end instead of wrapping round.
    SetFattoreScala(200);
    EXPECT_EQ(ScalaValore(20555555), 41111110);
    EXPECT_EQ(ScalaValore(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
    EXPECT_EQ(ScalaValore(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
    // Half of 2147483647 is 1073741823.5, and the fraction is dropped.
    EXPECT_EQ(DescalaValore(std::numeric_limits<int>::max()), std::numeric_limits<int>::max() / 2);
    EXPECT_EQ(LimitaSchermo(20555555), MassimoSchermo);
    EXPECT_EQ(LimitaSchermo(-3), 0);
    EXPECT_EQ(LimitaSchermo(640), 640);
}

TEST(Scala, ScalaFormUnaVoltaSolaFuoriDaiLayoutENeiLayout)
{
    ScalaTemporanea tmp;
    QWidget form;
    form.resize(400, 200);
    QFont f = form.font();
    f.setPointSize(10);
    form.setFont(f);
    auto *libero = new QLabel(QStringLiteral("libero"), &form);
    libero->setGeometry(10, 20, 100, 30);
    auto *pannello = new QFrame(&form);
    pannello->setGeometry(0, 100, 200, 80);
    auto *layout = new QHBoxLayout(pannello);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(6);
    auto *edit = new QLineEdit(pannello);
    // A fixed width sets both the minimum and the maximum, so both limits have to be scaled: 120
    // becomes 180.
    edit->setFixedWidth(120);
    layout->addWidget(edit);
    auto *grassetto = new QLabel(pannello);
    QFont b;
    b.setBold(true);  // bold only: the size is inherited
    grassetto->setFont(b);
    layout->addWidget(grassetto);
    auto *grande = new QLabel(pannello);
    QFont g = grande->font();
    g.setPointSize(14);
    grande->setFont(g);
    layout->addWidget(grande);

    ScalaForm(&form);  // at 100 % nothing changes
    EXPECT_EQ(form.size(), QSize(400, 200));
    EXPECT_EQ(libero->geometry(), QRect(10, 20, 100, 30));

    SetFattoreScala(150);
    ScalaForm(&form);
    ScalaForm(&form);  // a second call does not scale again
    EXPECT_EQ(form.size(), QSize(600, 300));
    EXPECT_EQ(libero->geometry(), QRect(15, 30, 150, 45));
    EXPECT_EQ(pannello->geometry(), QRect(0, 150, 300, 120));
    EXPECT_EQ(edit->minimumWidth(), 180);
    EXPECT_EQ(edit->maximumWidth(), 180);
    EXPECT_EQ(layout->contentsMargins(), QMargins(6, 12, 6, 12));
    EXPECT_EQ(layout->spacing(), 9);
    EXPECT_EQ(form.font().pointSize(), 15);
    EXPECT_EQ(libero->font().pointSize(), 15);
    // Its size is the form's, already taken from 10 to 15; scaling it once more for this label
    // would give about 22.
    EXPECT_EQ(grassetto->font().pointSize(), 15);
    EXPECT_TRUE(grassetto->font().bold());
    EXPECT_EQ(grande->font().pointSize(), 21);
}
