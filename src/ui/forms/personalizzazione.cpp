/*
 * Changes the look of a form from an XML file found by the form's class name. The file is parsed,
 * TApplicatore walks its elements, looks up each named component inside the form and passes each
 * attribute to ImpostaProprietaDaTesto, except Parent, which moves the widget to another
 * container. A property path is followed through Qt's meta-object system and its last segment
 * written according to its type, with a fallback to the platform's names for geometry and
 * captions. Failures along the way return false and the walk goes on, so one bad attribute does
 * not stop the others.
 */
#include "ui/forms/personalizzazione.h"

#include "base/ui_services.h"
#include "data/utente_corrente.h"
#include "ui/forms/posizioni_widget.h"

#include <QAbstractButton>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QMetaProperty>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

namespace {

// Deeper nesting than any form has is not followed (a hostile file must not exhaust the stack).
constexpr int ProfonditaMassima = 64;

// Qt's own indexOfProperty is case-sensitive, hence the loop. It covers inherited properties too,
// base classes first, and returns the first match or -1.
int IndiceProprieta(const QObject *o, const QString &nome)
{
    const QMetaObject *m = o->metaObject();
    for (int i = 0; i < m->propertyCount(); ++i)
        if (nome.compare(QLatin1String(m->property(i).name()), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Works on the caller's copy of the font; nothing reaches the widget until the caller writes it
// back. Size is in points and Height in pixels, and as a QFont holds one or the other, the
// attribute applied last wins.
bool ImpostaFont(QFont &f, const QString &nome, const QString &valore)
{
    bool ok = false;
    if (nome.compare(QLatin1String("Size"), Qt::CaseInsensitive) == 0) {
        const int v = valore.trimmed().toInt(&ok);
        if (!ok || v <= 0)
            return false;
        f.setPointSize(v);
        return true;
    }
    if (nome.compare(QLatin1String("Height"), Qt::CaseInsensitive) == 0) {
        // The platform's negative height is the character height in pixels.
        const int v = valore.trimmed().toInt(&ok);
        if (!ok || v == 0)
            return false;
        // Both signs give the same result: "-13" and "13" set 13 pixels.
        f.setPixelSize(qAbs(v));
        return true;
    }
    if (nome.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
        if (valore.isEmpty())
            return false;
        f.setFamily(valore);
        return true;
    }
    return false;
}

bool ScriviPerTipo(QObject *o, const QMetaProperty &p, const QString &valore)
{
    if (!p.isWritable())
        return false;
    QVariant v;
    bool ok = false;
    if (p.isEnumType()) {
        if (p.isFlagType())
            return false;
        // The identifier must match in case as well, unlike property names, because keyToValue
        // compares exactly. Flag properties have been refused just above, so a combination of
        // identifiers is not accepted.
        const int n = p.enumerator().keyToValue(valore.trimmed().toLatin1().constData(), &ok);
        if (!ok)
            return false;
        v = n;
    } else {
        switch (p.metaType().id()) {
        case QMetaType::Bool:
            if (valore.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                v = true;
            else if (valore.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                v = false;
            else
                return false;
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::Long: {
            const int n = valore.trimmed().toInt(&ok);
            if (!ok)
                return false;
            v = n;
            break;
        }
        case QMetaType::UInt: {
            const uint n = valore.trimmed().toUInt(&ok);
            if (!ok)
                return false;
            v = n;
            break;
        }
        case QMetaType::LongLong: {
            const qlonglong n = valore.trimmed().toLongLong(&ok);
            if (!ok)
                return false;
            v = n;
            break;
        }
        case QMetaType::QChar:
            if (valore.isEmpty())
                return false;
            v = valore.at(0);
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            QString t = valore.trimmed();
            // A decimal comma is accepted: "1,5" becomes "1.5". Thousands separators are not,
            // since "1.234,5" becomes "1.234.5", which does not convert and leaves the property as
            // it was.
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            const double d = QLocale::c().toDouble(t, &ok);
            if (!ok)
                return false;
            v = d;
            break;
        }
        case QMetaType::QString: v = valore; break;
        default: return false;
        }
    }
    // The variant may hold a wider type than the property, such as an int for a short; write
    // converts it and answers false if it cannot.
    return p.write(o, v);
}

// The platform's geometry and text names on widgets that publish them under Qt's names.
bool ImpostaAliasWidget(QWidget *w, const QString &nome, const QString &valore)
{
    auto is = [&](const char *n) { return nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    // The two text names are handled before the conversion to a number below, which would reject
    // their values.
    if (is("Caption") || is("Hint")) {
        if (is("Hint")) {
            // A hint may carry a short and a long text divided by a bar; the tooltip takes the
            // first: "Salva|Salva il documento" shows "Salva".
            w->setToolTip(valore.section(QLatin1Char('|'), 0, 0));
            return true;
        }
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(valore);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(valore);
        else
            w->setWindowTitle(valore);
        return true;
    }
    bool ok = false;
    const int n = valore.trimmed().toInt(&ok);
    if (!ok)
        return false;
    if (is("Left"))
        w->move(n, w->y());
    else if (is("Top"))
        w->move(w->x(), n);
    else if (is("Width"))
        w->resize(n, w->height());
    else if (is("Height"))
        w->resize(w->width(), n);
    else
        return false;
    return true;
}

class TApplicatore {
public:
    explicit TApplicatore(QWidget *form) : FForm(form) {}

    // Children are handled before the node's own attributes, so a container is moved or resized
    // after what it encloses. The first level is 1 and level 65 is no longer entered. An element
    // without attributes only groups others, and its name need not match a component.
    void Nodo(const QDomNode &n, int profondita)
    {
        if (profondita > ProfonditaMassima)
            return;
        for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling())
            Nodo(c, profondita + 1);
        if (!n.isElement())
            return;
        const QDomNamedNodeMap attributi = n.attributes();
        if (attributi.isEmpty())
            return;
        QObject *componente = Componente(NomeLocale(n.nodeName()));
        if (!componente)
            return;
        for (int i = 0; i < attributi.count(); ++i) {
            const QDomAttr a = attributi.item(i).toAttr();
            Attributo(componente, NomeLocale(a.name()), a.value());
        }
    }

private:
    // The document is parsed without namespace processing, so a prefix is still part of the name:
    // "x:Caption" becomes "Caption".
    static QString NomeLocale(const QString &nome)
    {
        const qsizetype p = nome.indexOf(QLatin1Char(':'));
        return p < 0 ? nome : nome.mid(p + 1);
    }

    // The form's own name is tried first, then its descendants at any depth; with duplicate names
    // the first one found is used. The search is repeated for each element because a Parent
    // attribute may have changed the tree.
    QObject *Componente(const QString &nome)
    {
        if (nome.isEmpty())
            return nullptr;
        if (nome.compare(FForm->objectName(), Qt::CaseInsensitive) == 0)
            return FForm;
        for (QObject *o : FForm->findChildren<QObject *>())
            if (nome.compare(o->objectName(), Qt::CaseInsensitive) == 0)
                return o;
        return nullptr;
    }

    void Attributo(QObject *componente, const QString &percorso, const QString &valore)
    {
        if (percorso.compare(QLatin1String("Parent"), Qt::CaseInsensitive) == 0) {
            auto *w = qobject_cast<QWidget *>(componente);
            if (!w || w == FForm)
                return;
            // The new parent is looked up inside the form too, so a moved widget stays among its
            // descendants and later elements can still find it. The widget itself and its own
            // descendants are refused, as they would close a loop in the tree.
            auto *nuovo = qobject_cast<QWidget *>(Componente(valore));
            if (!nuovo || nuovo == w || w->isAncestorOf(nuovo))
                return;
            // What a scroll area scrolls is its content widget; a control attached to the area
            // itself would stay fixed.
            if (auto *scroll = qobject_cast<QScrollArea *>(nuovo); scroll && scroll->widget())
                nuovo = scroll->widget();
            // setParent hides the widget and resets its position, so both are saved and restored.
            // isHidden is used because isVisible would be false for every control of a form not
            // yet on screen.
            const bool visibile = !w->isHidden();
            const QPoint pos = w->pos();
            w->setParent(nuovo);
            w->move(pos);
            w->setVisible(visibile);
            return;
        }
        ImpostaProprietaDaTesto(componente, percorso, valore);
    }

    QWidget *FForm;
};

QSet<QString> &FileSegnalati()
{
    static QSet<QString> s;
    return s;
}

} // namespace

bool ImpostaProprietaDaTesto(QObject *o, const QString &percorso, const QString &valore)
{
    if (!o)
        return false;
    // "Font.Size" gives two segments: the loop handles "Font" and, as it is the last but one and a
    // font, finishes there. With a single segment the loop does not run.
    const QStringList segmenti = percorso.split(QLatin1Char('.'));
    QObject *corrente = o;
    for (int i = 0; i < segmenti.size() - 1; ++i) {
        const int idx = IndiceProprieta(corrente, segmenti[i]);
        if (idx < 0)
            return false;
        const QMetaProperty p = corrente->metaObject()->property(idx);
        if (p.metaType().flags() & QMetaType::PointerToQObject) {
            QObject *sotto = p.read(corrente).value<QObject *>();
            if (!sotto)
                return false;
            corrente = sotto;
            continue;
        }
        // A font is a value: read, changed and written back whole.
        if (i == segmenti.size() - 2 && p.metaType().id() == QMetaType::QFont) {
            QFont f = p.read(corrente).value<QFont>();
            if (!ImpostaFont(f, segmenti.last(), valore))
                return false;
            return p.isWritable() && p.write(corrente, f);
        }
        return false;
    }
    const int idx = IndiceProprieta(corrente, segmenti.last());
    // The test for writability lets the aliases through: QWidget publishes width and height as
    // read-only properties, so "Width" is found here but must be set by ImpostaAliasWidget.
    if (idx >= 0 && corrente->metaObject()->property(idx).isWritable())
        return ScriviPerTipo(corrente, corrente->metaObject()->property(idx), valore);
    if (auto *w = qobject_cast<QWidget *>(corrente))
        return ImpostaAliasWidget(w, segmenti.last(), valore);
    return false;
}

QString FilePersonalizzazioneForm(const QObject *form)
{
    QString cartella = UtenteCorrente().Cartelle.Custom;
    if (cartella.isEmpty())
        return QString();
    // "C:\Dati\Custom" becomes "C:/Dati/Custom/" before the rest of the path is added.
    cartella.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    return cartella + QStringLiteral("Forms/") + NomeClasseLayout(form) + QStringLiteral(".xml");
}

void ApplicaPersonalizzazioneForm(QWidget *form)
{
    const QString file = FilePersonalizzazioneForm(form);
    if (!file.isEmpty())
        ApplicaFilePersonalizzazione(form, file);
}

void ApplicaFilePersonalizzazione(QWidget *form, const QString &file)
{
    if (!QFileInfo(file).isFile())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QDomDocument doc;
    QString errore;
    int riga = 0, colonna = 0;
    if (!doc.setContent(&f, false, &errore, &riga, &colonna)) {
        if (!FileSegnalati().contains(file)) {
            // The path is recorded before the warning is shown, so the warning is not repeated if
            // showing it leads back here. The set lives as long as the process.
            FileSegnalati().insert(file);
            MostraAvviso(QStringLiteral("Il file di personalizzazione \"") + file +
                         QStringLiteral("\" non è valido (riga ") + QString::number(riga) +
                         QStringLiteral("): ") + errore + QStringLiteral(". Le personalizzazioni sono ignorate."));
        }
        return;
    }
    TApplicatore applicatore(form);
    // The document element is only a container: its name and attributes are not read.
    for (QDomNode n = doc.documentElement().firstChild(); !n.isNull(); n = n.nextSibling())
        applicatore.Nodo(n, 1);
}
