/*
 * Keeps the scale percentage of the process, stores it in the registry and applies it to single
 * numbers and whole widget trees. LeggiFattoreScala hands what it reads to SetFattoreScala, which
 * picks an allowed value; the conversions and ScalaForm then work from FFattoreScala.
 * ScriviFattoreScala only stores a value and leaves the scale in force alone. The scale should be
 * set before forms are enlarged, since a form is scaled once.
 */
#include "ui/controls/scala.h"

#include "base/errori.h"
#include "platform/registro.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <limits>
#include <cstdlib>

namespace {
int FFattoreScala = 0;
constexpr std::array<int, 5> ScaleAmmesse = {100, 125, 150, 175, 200};
const char *const ProprietaScalata = "_kp7_scala_applicata";
const QString ValoreScala = QStringLiteral("ScaleForm");

// Integer division drops the fraction: 13 at 125 is 1625 / 100, so 16.
int Scala(int v, int p) { return v * p / 100; }

QMargins Scala(const QMargins &m, int p)
{
    return QMargins(Scala(m.left(), p), Scala(m.top(), p), Scala(m.right(), p), Scala(m.bottom(), p));
}

// QWIDGETSIZE_MAX is Qt's mark for "no limit" and must stay as it is. Width and height are tested
// apart: a maximum width of 200 with free height becomes 300 at 150, the height still free.
QSize ScalaLimite(QSize s, int p)
{
    if (s.width() < QWIDGETSIZE_MAX)
        s.setWidth(Scala(s.width(), p));
    if (s.height() < QWIDGETSIZE_MAX)
        s.setHeight(Scala(s.height(), p));
    return s;
}

// A Qt font is sized either in points or in pixels, and the unused one is -1. Points keep their
// fraction: 9 at 125 becomes 11.25.
QFont FontScalato(QFont f, int p)
{
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * p / 100.0);
    else if (f.pixelSize() > 0)
        f.setPixelSize(Scala(f.pixelSize(), p));
    return f;
}

// The parent may have a layout and still hold widgets placed by hand, so membership is what
// counts.
bool PostoDaLayout(const QWidget *w)
{
    const QWidget *padre = w->parentWidget();
    return padre && padre->layout() && padre->layout()->indexOf(w) >= 0;
}

// Follows nested layouts only; the layouts of child widgets get their turn in ScalaForm's loop.
// Zero or negative spacing is left alone.
void ScalaLayout(QLayout *l, int p)
{
    l->setContentsMargins(Scala(l->contentsMargins(), p));
    if (l->spacing() > 0)
        l->setSpacing(Scala(l->spacing(), p));
    for (int i = 0; i < l->count(); ++i)
        if (QLayout *figlio = l->itemAt(i)->layout())
            ScalaLayout(figlio, p);
}

struct TStatoFont {
    QWidget *Widget;
    QFont Originale;  // the font in force before scaling, own or inherited
};

// Lists a parent before its children. A separate window is skipped together with everything below
// it.
void RaccogliAlbero(QWidget *w, QList<QWidget *> &albero)
{
    albero.append(w);
    for (QObject *o : w->children())
        if (auto *figlio = qobject_cast<QWidget *>(o); figlio && !figlio->isWindow())
            RaccogliAlbero(figlio, albero);
}
}  // namespace

int GetFattoreScala() { return FFattoreScala; }

// 112 is 12 away from 100 and 13 from 125, so it gives 100; 113 gives 125. Values over 200 give
// 200.
void SetFattoreScala(int percentuale)
{
    if (percentuale < 100)
        percentuale = 100;
    int migliore = ScaleAmmesse.front();
    for (int s : ScaleAmmesse)
        if (std::abs(s - percentuale) < std::abs(migliore - percentuale))
            migliore = s;
    FFattoreScala = migliore;
}

namespace {
int Saturato(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

// The product is formed in 64 bits: 2000000000 at 150 would be 3000000000 and is held at
// 2147483647.
int ScalaValore(int valore) { return FFattoreScala > 100 ? Saturato(qint64(valore) * FFattoreScala / 100) : valore; }

// Not an exact inverse, as both directions truncate: at 125, 33 becomes 41 and comes back as 32.
int DescalaValore(int valore) { return FFattoreScala > 100 ? Saturato(qint64(valore) * 100 / FFattoreScala) : valore; }

int LimitaSchermo(int valore) { return std::clamp(valore, 0, MassimoSchermo); }

QString ChiavePreferenze(const QString &regPathBase)
{
    if (regPathBase.isEmpty())
        throw EXError(QStringLiteral("RegPathBase non può essere vuota."));
    QString k = regPathBase;
    if (!k.endsWith(QLatin1Char('\\')))
        k += QLatin1Char('\\');
    return k + QStringLiteral("Preferenze");
}

void LeggiFattoreScala(const QString &regPathBase)
{
    const QString chiave = ChiavePreferenze(regPathBase);
    int valore = 0;
    TRegistro reg(TRadiceRegistro::Utente);
    if (reg.ApriChiave(chiave, false)) {
        bool ok = false;
        valore = reg.LeggiStringa(ValoreScala).trimmed().toInt(&ok);
        if (!ok)
            valore = 0;
    }
    // A value that could not be read is still 0 here and becomes 100, so the scale is never 0
    // after this call.
    SetFattoreScala(valore);
}

void ScriviFattoreScala(const QString &regPathBase, int percentuale)
{
    const QString chiave = ChiavePreferenze(regPathBase);
    // The percentage is stored as given, without rounding to an allowed value; that happens when
    // it is read back.
    if (percentuale < 0)
        percentuale = GetFattoreScala();
    TRegistro reg(TRadiceRegistro::Utente);
    reg.ApriChiave(chiave, true);
    reg.ScriviStringa(ValoreScala, QString::number(percentuale));
    if (!reg.Salva())
        throw EXError(QStringLiteral("Impossibile scrivere la scala dei form nel registro (%1).").arg(chiave));
}

void ScalaForm(QWidget *form)
{
    const int p = FFattoreScala;
    // At 100 or less the form is not marked, so a later call at a larger scale still enlarges it.
    if (!form || p <= 100 || form->property(ProprietaScalata).toBool())
        return;
    form->setProperty(ProprietaScalata, true);

    QList<QWidget *> albero;
    RaccogliAlbero(form, albero);
    // Fonts are read before any is changed: a child that inherits its size would otherwise be
    // scaled twice, once through its parent and once on its own.
    QList<TStatoFont> font;
    // Widgets without a font of their own are left out, because they follow their parent's.
    for (QWidget *w : albero)
        if (w == form || w->testAttribute(Qt::WA_SetFont))
            font.append({w, w->font()});

    // Layouts wait until everything is scaled, and resume also after a failure.
    const bool aggiornamenti = form->updatesEnabled();
    form->setUpdatesEnabled(false);
    struct Ripristino {
        QWidget *Form;
        bool Aggiornamenti;
        ~Ripristino()
        {
            Form->setUpdatesEnabled(Aggiornamenti);
            if (QLayout *l = Form->layout())
                l->activate();
        }
    } ripristino{form, aggiornamenti};

    for (const TStatoFont &f : font)
        f.Widget->setFont(FontScalato(f.Originale, p));
    for (QWidget *w : albero) {
        // Limits grow, so the maximum goes first: a fixed size never sees a minimum above its maximum.
        const QSize minimo = w->minimumSize(), massimo = w->maximumSize();
        if (massimo != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
            w->setMaximumSize(ScalaLimite(massimo, p));
        if (!minimo.isNull())
            w->setMinimumSize(ScalaLimite(minimo, p));
        // The form changes size but keeps its position; children placed by hand have both scaled.
        if (w == form)
            w->resize(Scala(w->width(), p), Scala(w->height(), p));
        else if (!PostoDaLayout(w))
            w->setGeometry(Scala(w->x(), p), Scala(w->y(), p), Scala(w->width(), p), Scala(w->height(), p));
        if (QLayout *l = w->layout())
            ScalaLayout(l, p);
    }
}
