/*
 * Asks the user for the file of a saved print, to save or to open, and opens the chosen one in the
 * matching viewer. XGetNomeFileSpool checks the request, runs the dialog over the private and
 * public folders and, when the user asks for other prints, goes on to the platform's file dialogs.
 * Inside the dialog, FVoci holds the entries of the current folder and the tree shows them; rows
 * refer to entries by position, so every change to FVoci is followed by MostraVoci. Prepara must
 * run before the dialog is shown, because it sets the mode and both folders. ApriStampaSpool picks
 * the viewer by extension through replaceable functions.
 */
#include "reports/printing/dlg_spool.h"

#include "base/ui_services.h"
#include "reports/output/anteprima_report.h"
#include "reports/output/collegamenti_stampa.h"
#include "reports/printing/finestra_aghi.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/spool.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kSalvaConNome = QStringLiteral("Salva con nome");
const QString kApri = QStringLiteral("Apri");
// Item data role under which a row keeps its position in FVoci.
constexpr int kRuoloIndice = Qt::UserRole + 1;

// The platform box with the caller's caption: Yes/No with No as default; true for Yes.
bool ConfermaNo(const QString &titolo, const QString &testo)
{
    // Buttons are numbered from 0: the 1 makes No the default, and the answer 0 is Yes.
    return Ui().MessaggioPersonalizzato(titolo, testo, TTipoMessaggio::Conferma,
                                        {QStringLiteral("&Sì"), QStringLiteral("&No")}, 1) == 0;
}

void ErroreConTitolo(const QString &titolo, const QString &testo)
{
    Ui().MessaggioPersonalizzato(titolo, testo, TTipoMessaggio::Errore, {QStringLiteral("OK")}, 0);
}

void ImmaginePulsante(const char *nome, QToolButton *b)
{
    // The caller has already set a standard icon, which stays in place when the image cannot be
    // loaded.
    try {
        NewLook().SetButtonImage(QString::fromLatin1(nome), b, QColor(Qt::white));
    } catch (const std::exception &) {
        // A package without the image keeps the plain button.
    }
}

// A file of the folder named like the path without regard to case: saved prints written on Windows
// may carry their extension in capitals.
QString FileEsistente(const QString &percorso)
{
    // The exact name is tried first. Otherwise "Prova.raf" finds "PROVA.RAF", and the path
    // returned carries the name as it is on disk; an empty string means no such file.
    const QFileInfo fi(percorso);
    if (fi.exists())
        return percorso;
    const QDir dir = fi.absoluteDir();
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden))
        if (n.compare(fi.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return {};
}

QString CambiaEstensione(const QString &file, const QString &estensione)
{
    const QFileInfo fi(file);
    QString nome = fi.fileName();
    // Only the last dot counts: "a.b.txt" with "raf" gives "a.b.raf", and "prova" gives
    // "prova.raf". A dot in first place belongs to the name, so ".x" becomes ".x.raf".
    const int punto = nome.lastIndexOf(QLatin1Char('.'));
    if (punto > 0)
        nome.truncate(punto);
    return QDir(fi.path()).filePath(nome + QLatin1Char('.') + estensione);
}

QString CartellaDocumenti() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

// " Altre stampe": the platform's dialogs in the documents folder.
bool AltreStampeSpool(int tipo, bool apertura, const QString &nome, QString &file)
{
    const QString estensione = EstensioneTipoSpool(tipo);
    if (!apertura) {
        const QString proposto = QDir(CartellaDocumenti()).filePath(nome + QLatin1Char('.') + estensione);
        const QString scelto = Ui().ChiediFileSalvataggio(kSalvaConNome, FiltroAltreStampe(tipo), proposto);
        if (scelto.isEmpty())
            return false;
        // The extension always comes from the print type, whatever the user typed or picked.
        file = CambiaEstensione(scelto, estensione);
        return true;
    }
    const QString scelto = Ui().ChiediFileApertura(kApri, FiltroAltreStampe(tipo), CartellaDocumenti());
    if (scelto.isEmpty())
        return false;
    // The dialog's filter does not bind the user, so the extension is checked again here. With
    // tsTutte any extension is accepted.
    if (tipo != tsTutte && QFileInfo(scelto).suffix().compare(estensione, Qt::CaseInsensitive) != 0) {
        MostraInformazione(QStringLiteral("Il file selezionato non è di un tipo valido!"));
        return false;
    }
    file = scelto;
    return true;
}
}  // namespace

TfXDlgSpool::TfXDlgSpool(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fXDlgSpool"));
    auto *principale = new QVBoxLayout(this);

    auto *cartelle = new QHBoxLayout;
    auto pulsante = [this, cartelle](const char *nome, const QString &testo, QStyle::StandardPixmap icona) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(testo);
        b->setIcon(style()->standardIcon(icona));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        cartelle->addWidget(b);
        return b;
    };
    btPrivate = pulsante("btPrivate", QStringLiteral("Stampe private"), QStyle::SP_DirHomeIcon);
    btPubbliche = pulsante("btPubbliche", QStringLiteral("Stampe pubbliche"), QStyle::SP_DirLinkIcon);
    btAltre = pulsante("btAltre", QStringLiteral(" Altre stampe"), QStyle::SP_DirOpenIcon);
    cartelle->addStretch();
    // Only the two folder buttons form the exclusive pair that RiempiLista reads. The third is a
    // plain command that ends the dialog.
    for (QToolButton *b : {btPrivate, btPubbliche})
        b->setCheckable(true);
    auto *gruppo = new QButtonGroup(this);
    gruppo->setExclusive(true);
    gruppo->addButton(btPrivate);
    gruppo->addButton(btPubbliche);
    btPrivate->setChecked(true);
    ImmaginePulsante("misc/lucchetto", btPrivate);
    ImmaginePulsante("altri/agenti", btPubbliche);
    ImmaginePulsante("vari/cartella", btAltre);
    principale->addLayout(cartelle);

    Lista = new QTreeWidget(this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setColumnCount(4);
    Lista->setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Tipo"), QStringLiteral("Data"), QString()});
    // The hidden fourth column carries the date in its sortable form.
    Lista->setColumnHidden(3, true);
    Lista->setRootIsDecorated(false);
    Lista->setUniformRowHeights(true);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->header()->setSectionsClickable(true);
    Lista->header()->setSortIndicatorShown(false);
    Lista->setColumnWidth(0, 260);
    Lista->setColumnWidth(1, 70);
    principale->addWidget(Lista, 1);

    PopupLista = new QMenu(this);
    mnuEliminaStampa = PopupLista->addAction(QStringLiteral("Elimina stampa"));
    mnuEliminaStampa->setObjectName(QStringLiteral("mnuEliminaStampa"));
    mnuEliminaStampa->setShortcut(QKeySequence(Qt::Key_Delete));
    // Limits the Delete key to the list. In the name field, Delete keeps editing the text instead
    // of removing a print.
    mnuEliminaStampa->setShortcutContext(Qt::WidgetShortcut);
    Lista->addAction(mnuEliminaStampa);
    Lista->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *riga = new QHBoxLayout;
    lbNome = new QLabel(QStringLiteral("Nome del file:"), this);
    edNomeFile = new QLineEdit(this);
    edNomeFile->setObjectName(QStringLiteral("edNomeFile"));
    lbNome->setBuddy(edNomeFile);
    riga->addWidget(lbNome);
    riga->addWidget(edNomeFile, 1);
    principale->addLayout(riga);

    auto *comandi = new QHBoxLayout;
    comandi->addStretch();
    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    comandi->addWidget(btOk);
    comandi->addWidget(btAnnulla);
    principale->addLayout(comandi);
    resize(560, 380);

    // No exception may leave an event handler: the work below only shows messages.
    connect(btPrivate, &QToolButton::clicked, this, [this] { RiempiLista(); });
    connect(btPubbliche, &QToolButton::clicked, this, [this] { RiempiLista(); });
    // Closes with a result code of its own, by which XGetNomeFileSpool tells this button from a
    // cancel.
    connect(btAltre, &QToolButton::clicked, this, [this] { done(AltreStampe); });
    connect(btOk, &QPushButton::clicked, this, [this] { ClickOk(); });
    connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(Lista, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Changes of selection made by the code itself must not replace the name in the edit
        // field.
        if (InizializzoIO)
            return;
        if (const TVoceSpool *v = VoceSelezionata())
            edNomeFile->setText(v->Didascalia);
    });
    connect(Lista, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        // The name is taken from the row that was double-clicked, then confirmed as if by the Ok
        // button, with the same checks.
        const int i = item->data(0, kRuoloIndice).toInt();
        if (i >= 0 && i < FVoci.size())
            edNomeFile->setText(FVoci[i].Didascalia);
        ClickOk();
    });
    connect(Lista, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        // The popup opens on empty space too, where there is nothing to delete.
        mnuEliminaStampa->setEnabled(VoceSelezionata() != nullptr);
        PopupLista->popup(Lista->viewport()->mapToGlobal(p));
    });
    connect(mnuEliminaStampa, &QAction::triggered, this, [this] { EliminaStampa(); });
    connect(Lista->header(), &QHeaderView::sectionClicked, this, [this](int c) { OrdinaColonna(c); });
}

// Here `tipo` is the mode, 0 for saving and anything else for opening, while `tipoStampa` is the
// kind of print to list.
void TfXDlgSpool::Prepara(int tipoStampa, int tipo, const QString &nome, const QString &publicPath,
                          const QString &privatePath)
{
    vvTipoStampa = tipoStampa;
    vvTipo = tipo;
    vvPublicPath = publicPath;
    vvPrivatePath = privatePath;
    setWindowTitle(tipo == 0 ? kSalvaConNome : kApri);
    edNomeFile->setText(nome);
    // setChecked does not emit clicked, so the list has to be filled explicitly on the next line.
    btPrivate->setChecked(true);
    RiempiLista();
    // Saving starts from the name, opening from the list.
    if (tipo == 0)
        edNomeFile->setFocus();
    else
        Lista->setFocus();
}

void TfXDlgSpool::RiempiLista()
{
    // vvPath follows the checked button and is also the folder ClickOk builds the result from.
    vvPath = btPubbliche->isChecked() ? vvPublicPath : vvPrivatePath;
    FVoci.clear();
    // A missing folder gives an empty list without a message; ClickOk reports it when the user
    // confirms.
    if (!vvPath.isEmpty() && QFileInfo(vvPath).isDir())
        FVoci = ElencoSpool(vvPath, vvTipoStampa);
    // A negative ColumnOrder means no header has been clicked yet, so the order delivered by
    // ElencoSpool stands. Afterwards the chosen order is kept across folder changes.
    if (ColumnOrder >= 0)
        OrdinaElencoSpool(FVoci, TColonnaSpool(ColumnOrder), ColumnOrderDesc);
    MostraVoci();
}

void TfXDlgSpool::MostraVoci()
{
    // Rebuilding the tree can change its selection, so the flag keeps the selection handler from
    // touching the file name.
    InizializzoIO = true;
    Lista->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(FVoci.size());
    for (int i = 0; i < FVoci.size(); ++i) {
        const TVoceSpool &v = FVoci[i];
        auto *item = new QTreeWidgetItem({v.Didascalia, v.Tipo, v.DataTesto, v.DataOrdinabile});
        item->setData(0, kRuoloIndice, i);
        if (v.Immagine == 0)
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        else if (v.Immagine == 1)
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        items.append(item);
    }
    Lista->addTopLevelItems(items);
    InizializzoIO = false;
}

// The pointer goes into FVoci and lasts only until that list is refilled or sorted; a caller that
// needs the entry longer copies what it wants.
const TVoceSpool *TfXDlgSpool::VoceSelezionata() const
{
    const QList<QTreeWidgetItem *> sel = Lista->selectedItems();
    if (sel.isEmpty())
        return nullptr;
    const int i = sel.first()->data(0, kRuoloIndice).toInt();
    return i >= 0 && i < FVoci.size() ? &FVoci[i] : nullptr;
}

void TfXDlgSpool::OrdinaColonna(int colonna)
{
    if (colonna < 0 || colonna > 2)
        return;
    // Compared with the old ColumnOrder, so it must come before the next line. Clicking column 2
    // twice gives ascending then descending, and moving to column 0 starts ascending again.
    ColumnOrderDesc = colonna == ColumnOrder ? !ColumnOrderDesc : false;
    ColumnOrder = colonna;
    // The path is copied because sorting moves the entries, after which a position or pointer
    // would denote another print.
    const QString selezionato = VoceSelezionata() ? VoceSelezionata()->Percorso : QString();
    OrdinaElencoSpool(FVoci, TColonnaSpool(colonna), ColumnOrderDesc);
    MostraVoci();
    Lista->header()->setSortIndicatorShown(true);
    Lista->header()->setSortIndicator(colonna, ColumnOrderDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (!selezionato.isEmpty())
        for (int i = 0; i < FVoci.size(); ++i)
            if (FVoci[i].Percorso == selezionato) {
                // The same row is selected again under the flag, so a name the user has typed in
                // the meantime survives the sort.
                InizializzoIO = true;
                Lista->setCurrentItem(Lista->topLevelItem(i));
                InizializzoIO = false;
            }
}

// Each failed check shows its message and returns with the dialog still open. The path is
// published and the dialog accepted only at the end.
void TfXDlgSpool::ClickOk()
{
    const QString nome = edNomeFile->text();
    if (!NomeSpoolValido(nome)) {
        MostraErrore(QStringLiteral("Il nome del file contiene caratteri non ammessi dal sistema operativo Windows "
                                    "(\\/:*?\"<>|)"));
        return;
    }
    if (vvPath.isEmpty()) {
        MostraErrore(QStringLiteral("E' necessario selezionare una directory!"));
        return;
    }
    // Checked at confirmation because the folder may be missing or may have gone since the list
    // was filled.
    if (!QFileInfo(vvPath).isDir()) {
        MostraErrore(QStringLiteral("Directory ") + vvPath + QStringLiteral(" non valida!"));
        return;
    }
    QString estensione;
    // A definite print type fixes the extension. When all types are listed, the selected entry
    // decides: kpa if its Aghi() is true, raf otherwise or with no selection.
    if (vvTipoStampa == tsLaser || vvTipoStampa == tsAghi)
        estensione = EstensioneTipoSpool(vvTipoStampa);
    else if (const TVoceSpool *v = VoceSelezionata(); v && v->Aghi())
        estensione = QStringLiteral("kpa");
    else
        estensione = QStringLiteral("raf");
    QString risultato = vvPath;
    // Adds the slash only where it is missing: "/spool" and "/spool/" with the name "prova" both
    // lead to "/spool/prova.raf".
    if (!risultato.endsWith(QLatin1Char('/')) && !risultato.endsWith(QDir::separator()))
        risultato += QLatin1Char('/');
    risultato += nome + QLatin1Char('.') + estensione;

    if (vvTipo == 0) {
        if (nome.isEmpty()) {
            ErroreConTitolo(kSalvaConNome, QStringLiteral("E' necessario indicare il nome per il file!"));
            return;
        }
        const QString esistente = FileEsistente(risultato);
        if (!esistente.isEmpty()) {
            if (!ConfermaNo(kSalvaConNome, QStringLiteral("File già esistente, si desidera sovrascriverlo?")))
                return;
            // Saving over the name found on disk avoids a second file that differs only in case.
            risultato = esistente;
        }
    } else {
        if (nome.isEmpty()) {
            ErroreConTitolo(kApri, QStringLiteral("E' necessario selezionare un file!"));
            return;
        }
        const QString esistente = FileEsistente(risultato);
        if (esistente.isEmpty()) {
            ErroreConTitolo(kApri, QStringLiteral("Il file selezionato è inesistente!"));
            return;
        }
        // The path as spelled on disk replaces the composed one, which might not open where case
        // matters.
        risultato = esistente;
    }
    vvNomeFile = risultato;
    accept();
}

void TfXDlgSpool::EliminaStampa()
{
    const TVoceSpool *v = VoceSelezionata();
    if (!v)
        return;
    // Copied because the refill at the end clears FVoci, the list that `v` points into.
    const QString file = v->Percorso;
    if (!ConfermaNo(QStringLiteral("Conferma"), QStringLiteral("Eliminare la stampa selezionata?")))
        return;
    if (!EliminaStampaSpool(file))
        MostraErrore(QStringLiteral("Impossibile eliminare la stampa ") + QDir::toNativeSeparators(file) +
                     QStringLiteral("."));
    // The folder is read again even after a failed deletion, so the list shows what is really
    // there.
    RiempiLista();
}

bool XGetNomeFileSpool(QWidget *owner, const QString &proposto, bool apertura, int tipo, QString &file)
{
    const bool tipoValido = tipo == tsTutte || tipo == tsLaser || tipo == tsAghi;
    // Saving needs one definite type, since the extension is derived from it; tsTutte is accepted
    // for opening only.
    if (!tipoValido || (!apertura && tipo == tsTutte)) {
        MostraErrore(QStringLiteral("parametri errati per la funzione XGetNomeFileSpool!"));
        return false;
    }
    const QString nome = NomeSpoolProposto(proposto);
    int esito = QDialog::Rejected;
    QString scelto;
    {
        // The inner block destroys this dialog before the platform's file dialog may open, so the
        // outcome and the path are copied out first.
        TfXDlgSpool dlg(owner);
        dlg.Prepara(tipo, apertura ? 1 : 0, nome, CartellaSpoolPubblica(), CartellaSpoolPrivata());
        esito = dlg.exec();
        scelto = dlg.vvNomeFile;
    }
    // `file` is assigned only when the answer is true; after a cancel the caller's value is
    // unchanged.
    if (esito == QDialog::Accepted) {
        file = scelto;
        return true;
    }
    if (esito == TfXDlgSpool::AltreStampe)
        return AltreStampeSpool(tipo, apertura, nome, file);
    return false;
}

// Returns a reference to a static, so assigning to it replaces the viewer for the whole process.
TMostraStampaSalvata &FunzioneMostraStampaAghi()
{
    static TMostraStampaSalvata f = MostraStampaAghiSalvata;
    return f;
}

TMostraStampaSalvata &FunzioneMostraArchivioReport()
{
    // No print to file, the print dialog on: the preview's own settings for an archive.
    static TMostraStampaSalvata f = [](QWidget *owner, const QString &file) { MostraArchivioReport(owner, file); };
    return f;
}

void ApriStampaSpool(QWidget *owner)
{
    QString file;
    if (!XGetNomeFileSpool(owner, QString(), true, tsTutte, file))
        return;
    // A file picked through the platform dialog may have any extension. Those other than kpa and
    // raf, compared without regard to case, open nothing.
    const QString estensione = QFileInfo(file).suffix();
    if (estensione.compare(QLatin1String("kpa"), Qt::CaseInsensitive) == 0) {
        // The function can have been replaced by an empty one, and calling that would throw.
        if (FunzioneMostraStampaAghi())
            FunzioneMostraStampaAghi()(owner, file);
    } else if (estensione.compare(QLatin1String("raf"), Qt::CaseInsensitive) == 0) {
        if (FunzioneMostraArchivioReport())
            FunzioneMostraArchivioReport()(owner, file);
    }
}

// Links this dialog into the print code through the shared function slot; the counterpart below
// empties the slot again.
void InstallaSpoolStampe() { FunzioneNomeFileSpool() = XGetNomeFileSpool; }

void RimuoviSpoolStampe() { FunzioneNomeFileSpool() = nullptr; }
