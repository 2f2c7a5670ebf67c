/*
 * Turns a help topic into a page and shows it. ImpostaPercorsiHelp has to run first, because the
 * standard paths are built from the two globals it fills. MostraHelp drives the rest: it tries the
 * customised page, which is either a PDF named after the topic or an entry of a table read from
 * CustomHelp.cfg, and then falls back on the standard page under CartellaHelp. Topics and table
 * values are checked before they are used as page names in those folders. The mini help functions
 * at the end only prepare the text and the position of a popup.
 */
#include "ui/controls/guida.h"

#include "base/string_list.h"
#include "base/testo_ansi.h"
#include "base/ui_services.h"
#include "data/utente_corrente.h"
#include "ui/controls/guida_finestre.h"
#include "ui/controls/tasti_funzione.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString FileHelp;
QString CartellaHelp;
QString HelpTopicCorrente;

namespace {
// True once a read was tried, even when the file could not be read; the table then stays empty and
// the read is not repeated.
bool FTabellaLetta = false;
TStringList FTabella;

QString Cartella(const QString &c) { return c.endsWith(QLatin1Char('/')) ? c : c + QLatin1Char('/'); }

// The customised-help folder, "/" ended; empty while the user has no customisation folder.
QString CartellaPersonalizzata()
{
    // The folder is asked for at each call, while FTabella keeps the entries it was first filled
    // with, so a change of folder needs DimenticaHelpPersonalizzato.
    const QString custom = UtenteCorrente().Cartelle.Custom;
    if (custom.isEmpty())
        return QString();
    return Cartella(QDir::fromNativeSeparators(custom)) + QStringLiteral("Help/");
}

// The file a relative name gives inside the folder, or empty when it would lie outside it.
QString DentroCartella(const QString &cartella, QString relativo)
{
    relativo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relativo.isEmpty() || QDir::isAbsolutePath(relativo))
        return QString();
    const QString base = QDir::cleanPath(cartella);
    // cleanPath resolves the ".." steps before the test: with base "/c/Help", "a/../b.htm" becomes
    // "/c/Help/b.htm" and passes, while "../b.htm" becomes "/c/b.htm" and is refused. The slash
    // added to the base in the test keeps out a sibling such as "/c/Help2".
    const QString file = QDir::cleanPath(base + QLatin1Char('/') + relativo);
    if (!file.startsWith(base + QLatin1Char('/')))
        return QString();
    // A link inside the folder may still point out of it.
    const QString vero = QFileInfo(file).canonicalFilePath();
    const QString veraBase = QFileInfo(base).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a missing file passes here and
    // the caller has to test isFile.
    if (!vero.isEmpty() && !veraBase.isEmpty() && !vero.startsWith(veraBase + QLatin1Char('/')))
        return QString();
    return file;
}

// Refuses ".." only as a whole step of the path: "a/../b" fails, "a..b" passes. The empty topic
// passes too, as it stands for the index page.
bool TopicSicuro(const QString &topic)
{
    QString t = topic;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parti = t.split(QLatin1Char('/'));
    return !parti.contains(QStringLiteral("..")) && !t.startsWith(QLatin1Char('/'));
}
}  // namespace

void ImpostaPercorsiHelp(const QString &eseguibile)
{
    const QFileInfo fi(eseguibile);
    // For "/opt/app/prog.exe" this gives "/opt/app/prog.chm" and the folder "/opt/app/Help/prog".
    // Only the last extension is dropped, so "prog.v2.exe" keeps "prog.v2".
    FileHelp = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".chm");
    CartellaHelp = fi.absolutePath() + QStringLiteral("/Help/") + fi.completeBaseName();
}

bool HelpDisponibile()
{
    return (!CartellaHelp.isEmpty() && QFileInfo(CartellaHelp).isDir()) ||
           (!FileHelp.isEmpty() && QFileInfo(FileHelp).isFile());
}

QString IndirizzoHelp(const QString &topic)
{
    const QString file = FileArgomentoHelp(topic);
    // Encoded as a file's address: a "%2e%2e" of the topic is a name in the help folder, never a
    // step out of it once the browser decodes it, and "#" or "?" stay part of the name.
    return file.isEmpty() ? QString() : QUrl::fromLocalFile(file).toString();
}

QString FileArgomentoHelp(const QString &topic)
{
    if (!TopicSicuro(topic))
        return QString();
    QString indirizzo;
    if (topic.isEmpty()) {
        indirizzo = CartellaHelp + QStringLiteral("/index.htm");
    } else {
        // The topic is lowered, so the page files need lower-case names wherever the file system
        // tells case apart. "CLIE0100" takes its first four letters as the folder and gives
        // "html/clie/clie0100.htm"; "index_a" gives "html/index/index_a.htm".
        QString t = topic.toLower();
        t.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QString sotto;
        if (t == QLatin1String("index") || t == QLatin1String("about")) {
            sotto = QStringLiteral("html");
        } else if (t.startsWith(QLatin1String("index_"))) {
            sotto = QStringLiteral("html/index");
        } else if (t.startsWith(QLatin1String("html/"))) {
            sotto = QStringLiteral("html");
            // The prefix is cut because sotto puts it back: "html/x.htm" ends as "html/x.htm", not
            // "html/html/x.htm".
            t = t.mid(5);
        } else {
            sotto = QStringLiteral("html/") + t.left(4);
        }
        indirizzo = CartellaHelp + QLatin1Char('/') + sotto + QLatin1Char('/') + t;
        if (!t.endsWith(QLatin1String(".htm")))
            indirizzo += QStringLiteral(".htm");
    }
    indirizzo.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return indirizzo;
}

// Unlike FileArgomentoHelp it keeps the case of the page name and lowers only the folder:
// "CLIE0100" gives "::/html/clie/CLIE0100.htm" after FileHelp. A topic that already ends in ".htm"
// is taken as the page as it stands.
QString DestinazioneHelpCompilato(const QString &topic)
{
    if (topic.isEmpty())
        return FileHelp;
    QString pagina;
    if (topic.right(4).compare(QLatin1String(".htm"), Qt::CaseInsensitive) == 0) {
        pagina = topic;
    } else {
        if (topic.compare(QLatin1String("index"), Qt::CaseInsensitive) == 0 ||
            topic.compare(QLatin1String("about"), Qt::CaseInsensitive) == 0)
            pagina = QStringLiteral("/html/");
        else if (topic.startsWith(QLatin1String("index_"), Qt::CaseInsensitive))
            pagina = QStringLiteral("/html/index/");
        else
            pagina = QStringLiteral("/html/") + topic.left(4).toLower() + QLatin1Char('/');
        pagina += topic + QStringLiteral(".htm");
    }
    return FileHelp + QStringLiteral("::") + pagina;
}

void MostraHelp(const QString &topic, bool standard)
{
    if (!HelpDisponibile()) {
        MostraAvviso(QStringLiteral("La guida in linea non è installata: manca la cartella \"%1\".").arg(CartellaHelp));
        return;
    }
    if (!standard && MostraHelpPersonalizzato(topic))
        return;
    // The folder goes before the compiled file. Since HelpDisponibile was true, getting past this
    // block means that only the .chm was found.
    if (QFileInfo(CartellaHelp).isDir()) {
        const QString file = FileArgomentoHelp(topic);
        if (file.isEmpty()) {
            MostraErrore(QStringLiteral("Argomento della guida non valido: \"%1\".").arg(topic));
            return;
        }
        // A missing page would open the browser on an error of its own, or nothing at all.
        if (!QFileInfo(file).isFile()) {
            MostraAvviso(QStringLiteral("La guida non ha una pagina per l'argomento \"%1\".").arg(topic));
            return;
        }
        Ui().ApriUrl(QStringLiteral("file://") + file);
        return;
    }
    // The compiled help has no viewer here: its target (DestinazioneHelpCompilato) cannot be shown.
    MostraAvviso(QStringLiteral("La guida compilata \"%1\" non può essere aperta su questo sistema.").arg(FileHelp));
}

void DimenticaHelpPersonalizzato()
{
    // Both are reset together: the table is refilled only when the file can be read, so with the
    // flag alone a failed read would leave the old entries in use.
    FTabellaLetta = false;
    FTabella.Clear();
}

QString PaginaHelpPersonalizzata(const QString &topic)
{
    const QString cartella = CartellaPersonalizzata();
    if (cartella.isEmpty() || topic.isEmpty())
        return QString();
    if (!FTabellaLetta) {
        FTabellaLetta = true;
        QString testo;
        if (LeggiFileTesto(cartella + QStringLiteral("CustomHelp.cfg"), testo))
            FTabella.SetText(testo);
    }
    // A PDF named after the topic wins over the table. The topic goes through DentroCartella as
    // well, because it becomes part of a file name here.
    const QString pdf = DentroCartella(cartella, topic + QStringLiteral(".pdf"));
    if (!pdf.isEmpty() && QFileInfo(pdf).isFile())
        return pdf;
    const QString valore = FTabella.Values(topic).trimmed();
    if (valore.isEmpty())
        return QString();
    const QString pagina = DentroCartella(cartella, valore);
    return !pagina.isEmpty() && QFileInfo(pagina).isFile() ? pagina : QString();
}

bool MostraHelpPersonalizzato(const QString &topic)
{
    const QString pagina = PaginaHelpPersonalizzata(topic);
    if (pagina.isEmpty())
        return false;
    // The result of ApriFile is passed on, so a false sends MostraHelp to the standard page.
    if (pagina.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return Ui().ApriFile(pagina);
    TFCustomHelpBrowser::Mostra(topic, pagina);
    return true;
}

QString TestoMiniHelp(const QString &testo)
{
    QString t = testo;
    // The marks are replaced before the keys are expanded, so "|" and "#" act only where the help
    // text itself has them: "a|b#c" becomes "a", a line break, "b", a tab and "c".
    t.replace(QLatin1Char('|'), QLatin1Char('\n'));
    t.replace(QLatin1Char('#'), QLatin1Char('\t'));
    return EspandiTastiHint(t);
}

QPoint PosizioneMiniHelp(const QPoint &angolo, const QSize &dimensione, const QRect &schermo)
{
    QPoint p = angolo;
    // On a 1920 by 1080 screen at 0,0 a popup of 309 by 148 asked for at 1800,1000 would end at
    // 2109,1148, so it moves to 1591,912. One that ends exactly on the edge stays where it is.
    if (p.y() + dimensione.height() > schermo.y() + schermo.height())
        p.setY(schermo.y() + schermo.height() - dimensione.height() - 20);
    if (p.x() + dimensione.width() > schermo.x() + schermo.width())
        p.setX(schermo.x() + schermo.width() - dimensione.width() - 20);
    return p;
}
