/*
 * Shows the system information in a modal dialog that can be printed, with a second dialog listing
 * the program's shared libraries. MostraSysInfo builds TfSysInfo, passes it the strings gathered
 * by RaccogliDatiSysInfo and runs it. The constructor creates the fields from a table and Mostra
 * fills them afterwards, the two being tied together by the widgets' object names alone. The
 * library list is read and sorted inside the constructor of TfSysInfoModuli, so it is complete
 * when that dialog appears.
 */
#include "shell/sys_info_dlg.h"

#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One titled block of the dialog; each pair holds a row's label and the object name given to its
// edit field. The pointers are kept as they are, so they must refer to string literals.
struct TSezione {
    const char *titolo;
    QList<QPair<const char *, const char *>> campi;
};

}  // namespace

TfSysInfo::TfSysInfo(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fSysInfo"));
    setWindowTitle(QStringLiteral("System info"));
    auto *principale = new QVBoxLayout(this);
    // The second text of each pair must match a name in Mostra, since nothing else links the two
    // tables: a name changed in one place leaves its field blank without an error. An empty label
    // makes edDizionarioC look like a continuation of the row above.
    const QList<TSezione> sezioni = {
        {"Dati ditta ", {{"Nome:", "edArchivi"}, {"Database:", "edDatabase"}, {"Dizionario:", "edDizionario"}, {"", "edDizionarioC"}}},
        {"Programma ", {{"Versione:", "edVersione"}, {"Del:", "edData"}, {"Dimensione:", "edDimensione"}, {"Cartella:", "edEXEPath"}}},
        {"Database server ", {{"Tipo:", "edTipoServer"}, {"Nome:", "edServerNome"}, {"Utente:", "edNomeUtente"}, {"Versione:", "edVersioneS"}}},
        {"Sistema operativo ", {{"Tipo:", "edSistemaO"}, {"Versione:", "edVersioneSO"}}},
        {"Cartelle di spool ", {{"Pubblica:", "edSpoolPub"}, {"Privata:", "edSpoolPriv"}}},
    };
    for (const TSezione &s : sezioni) {
        auto *titolo = new QLabel(QString::fromUtf8(s.titolo), this);
        QFont f = titolo->font();
        f.setBold(true);
        titolo->setFont(f);
        principale->addWidget(titolo);
        auto *form = new QFormLayout;
        for (const auto &c : s.campi) {
            auto *ed = new QLineEdit(this);
            ed->setObjectName(QLatin1String(c.second));
            // Read-only rather than disabled, so the text can still be selected and copied for
            // support.
            ed->setReadOnly(true);
            ed->setMinimumWidth(380);
            form->addRow(QString::fromUtf8(c.first), ed);
        }
        principale->addLayout(form);
    }
    auto *pulsanti = new QHBoxLayout;
    // Despite its name btOk prints and leaves the dialog open; btAnnulla is the button that closes
    // it.
    btOk = new QPushButton(QStringLiteral("&Stampa"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btnModuli = new QPushButton(QStringLiteral("&Moduli"), this);
    btnModuli->setObjectName(QStringLiteral("btnModuli"));
    btAnnulla = new QPushButton(QStringLiteral("&Chiudi"), this);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    pulsanti->addWidget(btnModuli);
    pulsanti->addStretch();
    pulsanti->addWidget(btOk);
    pulsanti->addWidget(btAnnulla);
    principale->addLayout(pulsanti);
    connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Stampa(); }); });
    connect(btnModuli, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { ApriModuli(); }); });
}

// Finds a field by the object name set in the constructor, and gives null when no line edit has
// that name.
QLineEdit *TfSysInfo::Campo(const QString &nome) const { return findChild<QLineEdit *>(nome); }

void TfSysInfo::Mostra(const TDatiSysInfo &d)
{
    const QList<QPair<const char *, QString>> valori = {
        {"edArchivi", d.edArchivi},       {"edDatabase", d.edDatabase},     {"edDizionario", d.edDizionario},
        {"edDizionarioC", d.edDizionarioC}, {"edVersione", d.edVersione},   {"edData", d.edData},
        {"edDimensione", d.edDimensione}, {"edEXEPath", d.edEXEPath},       {"edTipoServer", d.edTipoServer},
        {"edServerNome", d.edServerNome}, {"edNomeUtente", d.edNomeUtente}, {"edVersioneS", d.edVersioneS},
        {"edSistemaO", d.edSistemaO},     {"edVersioneSO", d.edVersioneSO}, {"edSpoolPub", d.edSpoolPub},
        {"edSpoolPriv", d.edSpoolPriv},
    };
    // A name without a field is skipped, so a row can be removed from the constructor's table
    // without breaking this loop.
    for (const auto &v : valori)
        if (QLineEdit *ed = Campo(QLatin1String(v.first)))
            ed->setText(v.second);
}

// Prints a picture of the dialog itself, so the page shows the fields as they stand on screen.
// Cancelling the printer choice prints nothing.
void TfSysInfo::Stampa()
{
    QPrinter stampante;
    QPrintDialog dlg(&stampante, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // grab() renders this widget and its children rather than copying the screen, so a window
    // lying over the dialog does not get into the picture.
    const QPixmap immagine = grab();
    // The painter starts after the print dialog because page settings must be in place before
    // painting begins. Declared after the printer, it is destroyed first, and that ends the print
    // job.
    QPainter p(&stampante);
    const QRect area = p.viewport();
    // The largest size that fits the page without distortion: a picture of 600 x 800 on a 4000 x
    // 6000 area becomes 4000 x 5333, limited by the width.
    const QSize dim = immagine.size().scaled(area.size(), Qt::KeepAspectRatio);
    p.setViewport(area.x(), area.y(), dim.width(), dim.height());
    p.setWindow(immagine.rect());
    p.drawPixmap(0, 0, immagine);
}

void TfSysInfo::ApriModuli()
{
    TfSysInfoModuli dlg(QCoreApplication::applicationDirPath(), UtenteCorrente().Cartelle.Custom, this);
    dlg.exec();
}

// Reads both folders while it is being built, so the list shows their state at opening time and is
// not refreshed later.
TfSysInfoModuli::TfSysInfoModuli(const QString &cartellaProgramma, const QString &cartellaCustom, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("fSysInfoModuli"));
    setWindowTitle(QStringLiteral("System info - Dettaglio moduli"));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out of the constructor, exceptions
    // included. Override cursors form a stack, so a missed restore would leave the wait cursor on
    // for the whole program.
    struct TRipristina {
        ~TRipristina() { QGuiApplication::restoreOverrideCursor(); }
    } ripristina;
    auto *layout = new QVBoxLayout(this);
    lvModuli = new QTreeWidget(this);
    lvModuli->setObjectName(QStringLiteral("lvModuli"));
    lvModuli->setRootIsDecorated(false);
    lvModuli->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Dimensione"), QStringLiteral("Ultima modifica"),
                               QStringLiteral("Versione"), QStringLiteral("Versione file")});
    const int larghezze[] = {150, 80, 120, 100, 100};
    const int scala = GetFattoreScala();
    // The widths are meant for a scale of 100 and only grow: at 150 the first column becomes 150 *
    // 150 / 100 = 225, while a scale below 100 leaves it at 150.
    for (int i = 0; i < 5; ++i)
        lvModuli->setColumnWidth(i, scala > 100 ? larghezze[i] * scala / 100 : larghezze[i]);
    layout->addWidget(lvModuli);
    auto *chiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(chiudi, 0, Qt::AlignRight);
    resize(620, 420);

    QList<TModuloInfo> moduli = ModuliCartella(cartellaProgramma, 0);
    // With an empty folder name the path would be just "Packages", read relative to the current
    // directory, so the custom folder is then left out.
    if (!cartellaCustom.isEmpty())
        moduli += ModuliCartella(QDir(cartellaCustom).filePath(QStringLiteral("Packages")), 1);
    // Sorting comes after the lists are joined; the picture number is the first key, so the
    // program's libraries (0) stay above the custom ones (1).
    OrdinaModuli(moduli);
    const QIcon icone[] = {style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DirIcon)};
    for (const TModuloInfo &m : moduli) {
        auto *riga = new QTreeWidgetItem(lvModuli, {m.Nome, m.Dimensione, m.UltimaModifica, m.Versione, m.VersioneFile});
        // Any number other than 1 gets the file icon, which keeps the index inside the two-element
        // array.
        riga->setIcon(0, icone[m.Immagine == 1 ? 1 : 0]);
        // Size and the two version columns are aligned right; name and date keep the default
        // alignment.
        for (int c : {1, 3, 4})
            riga->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The first row is selected so that the keyboard has a starting point; an empty list has no
    // item to select.
    if (lvModuli->topLevelItemCount() > 0)
        lvModuli->setCurrentItem(lvModuli->topLevelItem(0));
}

// The executable's path goes along so that date, size and folder are those of the running program.
// The data is gathered before exec(), which returns when the user closes the dialog.
void MostraSysInfo(QWidget *mainForm, const QString &versione)
{
    TfSysInfo dlg(mainForm);
    dlg.Mostra(RaccogliDatiSysInfo(versione, QCoreApplication::applicationFilePath()));
    dlg.exec();
}
