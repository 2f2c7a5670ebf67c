/*
 * Lists the attachments of one document and lets the user add, edit, view, export and delete them.
 * InitDlg must supply class and key after construction; CaricaElenco then loads tElencoDocs, which
 * feeds the grid and the memo, and the operations find their row through ProgressivoCorrente. Data
 * travel to the editing step in a TXFileStoreElement, which the second dialog shows in its fields
 * and whose Salva validates, stores and copies back. Loading, storing and deleting take the engine
 * from MotoreDi at the moment of use.
 */
#include "reports/archiving/dlg_gestione_allegati.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "base/testo_ansi.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/gestore_file_store.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>

#include <algorithm>

namespace
{

QString Ditta() { return UtenteCorrente().DatiDitta.Id; }

// Ties the wait cursor to a scope, so that an early return or an exception restores it too.
struct ClessidraAllegati {
    ClessidraAllegati() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ClessidraAllegati() { QApplication::restoreOverrideCursor(); }
};

// Both constructors call this first, because they fill their category boxes from FSEngine() and
// need the engine check done by then.
TFStoreBaseManager *GestoreControllato()
{
    TFStoreBaseManager *m = GestoreAllegatiFileStore();
    m->CheckInitFSEngine();
    return m;
}

// The engine of the dialog's manager, made again when the store closed the connection meanwhile.
TXFileStoreEngine *MotoreDi(TFStoreBaseManager *m)
{
    m->CheckInitFSEngine();
    TXFileStoreEngine *motore = FSEngine();
    // A missing engine becomes an exception, so callers can use the result without a null test.
    // They ask again for each operation instead of keeping the pointer.
    if (!motore)
        throw EXError(QString::fromUtf8(kMsgGestoreAllegatiNonValido));
    return motore;
}

// Without an engine the list is simply empty. With soloSopraZero, categories 0, -1 and 3 would be
// reduced to 3; the filter box asks for all of them, the editing box only for those above zero.
QList<TXCategoriaFileStore> CategorieAlfabetiche(bool soloSopraZero)
{
    QList<TXCategoriaFileStore> r;
    if (TXFileStoreEngine *m = FSEngine())
        for (const TXCategoriaFileStore &c : m->ElencoCategorie())
            if (!soloSopraZero || c.IdCategoria > 0)
                r << c;
    // The stable sort leaves categories with equal names in the order the engine gave them.
    std::stable_sort(r.begin(), r.end(), [](const TXCategoriaFileStore &a, const TXCategoriaFileStore &b) {
        return QString::localeAwareCompare(a.DsCategoria, b.DsCategoria) < 0;
    });
    return r;
}

QString DataBreve(double valore) { return QDateDaData(valore).toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

// ---------------------------------------------------------------- the list

TFXDlgGestioneAllegati::TFXDlgGestioneAllegati(QWidget *owner) : TfdlgBase(owner)
{
    FFStoreManager = GestoreControllato();
    setObjectName(QStringLiteral("FXDlgGestioneAllegati"));
    setWindowTitle(QStringLiteral("Documenti allegati"));
    resize(760, 460);

    auto *etichetta = new QLabel(QStringLiteral("Filtra per categoria documento:"), this);
    etichetta->setGeometry(10, 10, 200, 22);
    cbCategoria = new QComboBox(this);
    cbCategoria->setObjectName(QStringLiteral("cbCategoria"));
    cbCategoria->setGeometry(210, 10, 260, 22);
    // This entry must stay at index 0: ImpostaFiltro recognises "no filter" by the position, not
    // by the value -1.
    cbCategoria->addItem(QStringLiteral("(Tutte)"), -1);
    for (const TXCategoriaFileStore &c : CategorieAlfabetiche(false))
        cbCategoria->addItem(c.DsCategoria, c.IdCategoria);
    cbCategoria->setCurrentIndex(0);
    // Connected only after the box is filled. Adding the first item already changes the current
    // index, and ImpostaFiltro uses tElencoDocs, which is created just below.
    connect(cbCategoria, &QComboBox::currentIndexChanged, this, [this] { ImpostaFiltro(); });

    tElencoDocs = new TXCustomClientDataSet(this);
    tElencoDocs->setObjectName(QStringLiteral("tElencoDocs"));
    dsElenco = new TXDataSource(this);
    dsElenco->setObjectName(QStringLiteral("dsElenco"));
    KDBGriglia = new TKDBGriglia(this);
    KDBGriglia->setObjectName(QStringLiteral("KDBGriglia"));
    KDBGriglia->setGeometry(10, 40, 740, 260);
    KDBGriglia->SetOpzioni(ogSalvaColonne | ogNascondiScopri);
    KDBGriglia->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    KDBGriglia->SetOptions(dgTitles | dgColumnResize | dgColLines | dgRowLines | dgRowSelect | dgAlwaysShowSelection);
    const auto colonna = [&](const char *campo, const QString &titolo, int larghezza, bool visibile,
                             Qt::Alignment allineamento) {
        TColonnaGriglia &c = KDBGriglia->Columns().Add(QLatin1String(campo));
        c.Title = titolo;
        c.Width = larghezza;
        c.Visible = visibile;
        c.Alignment = allineamento;
    };
    colonna("Titolo", QStringLiteral("Titolo"), 253, true, Qt::AlignLeft);
    // Hidden from view, yet this number identifies the document when it is viewed, saved, edited
    // or deleted; ProgressivoCorrente reads it from the dataset, not from the column.
    colonna("Progressivo", QStringLiteral("Progr."), 40, false, Qt::AlignRight);
    colonna("DsCategoria", QStringLiteral("Categoria"), 110, true, Qt::AlignLeft);
    colonna("DataRiferimento", QStringLiteral("Data Rif.to"), 72, true, Qt::AlignHCenter);
    colonna("ArchiviatoDa", QStringLiteral("Archiviato da"), 95, true, Qt::AlignLeft);
    colonna("NomeFile", QStringLiteral("Nome file"), 120, true, Qt::AlignLeft);
    colonna("Data", QStringLiteral("Archiviato il"), 72, true, Qt::AlignHCenter);
    KDBGriglia->SetDataSource(dsElenco);
    KDBGriglia->OnTitleClick = [this](TKDBGriglia *g, int indice) {
        // The index is checked before the column is read, so a click that belongs to no column is
        // ignored.
        if (indice >= 0 && indice < g->Columns().Count())
            Ordina(g->Columns()[indice].FieldName);
    };
    KDBGriglia->OnDblClick = [this](TKDBGriglia *) { Visualizza(); };

    KDBMemo1 = new TKDBMemo(this);
    KDBMemo1->setObjectName(QStringLiteral("KDBMemo1"));
    KDBMemo1->setGeometry(10, 306, 740, 70);
    // The memo shares the grid's data source and so shows the notes of the current row. It is
    // read-only because notes are changed through NuovoModifica.
    KDBMemo1->SetDataSource(dsElenco);
    KDBMemo1->SetDataField(QStringLiteral("Note"));
    KDBMemo1->setReadOnly(true);

    const auto pulsante = [&](const char *nome, const QString &testo, int x) {
        auto *b = new QPushButton(testo, this);
        b->setObjectName(QLatin1String(nome));
        b->setGeometry(x, 390, 90, 26);
        return b;
    };
    btNuovo = pulsante("btNuovo", QStringLiteral("Nuovo"), 10);
    btModifica = pulsante("btModifica", QStringLiteral("Modifica"), 105);
    btVisualizza = pulsante("btVisualizza", QStringLiteral("Visualizza"), 200);
    btElimina = pulsante("btElimina", QStringLiteral("Elimina"), 295);
    btSalva = pulsante("btSalva", QStringLiteral("Salva"), 390);
    connect(btNuovo, &QPushButton::clicked, this, [this] { NuovoModifica(true); });
    connect(btModifica, &QPushButton::clicked, this, [this] { NuovoModifica(false); });
    connect(btVisualizza, &QPushButton::clicked, this, [this] { Visualizza(); });
    connect(btElimina, &QPushButton::clicked, this, [this] { Elimina(); });
    connect(btSalva, &QPushButton::clicked, this, [this] { Salva(); });
    // There is nothing to confirm here: each operation reaches the store at once, so closing is
    // the only button left.
    btOk->hide();
    btAnnulla->setText(QStringLiteral("&Chiudi"));
    btAnnulla->setGeometry(660, 425, 90, 26);
}

TFXDlgGestioneAllegati::~TFXDlgGestioneAllegati()
{
    // The controls, the source and the dataset are built with the dialog as owner and are still
    // there when this body runs. Cutting the links first keeps a control from reaching a dataset
    // that was destroyed before it.
    KDBGriglia->SetDataSource(nullptr);
    KDBMemo1->SetDataSource(nullptr);
    dsElenco->SetDataSet(nullptr);
}

void TFXDlgGestioneAllegati::InitDlg(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                     bool FlCanDelete, bool FlReadOnly)
{
    // Class and key select the documents in every later store call, so they have to be set before
    // CaricaElenco runs. FlReadOnly governs adding and editing, while deletion depends on
    // FlCanDelete alone.
    vClasse = TipoDocumento;
    vChiave = IdDoc;
    vIdSubDoc = IdSubDoc;
    btNuovo->setEnabled(!FlReadOnly);
    btModifica->setEnabled(btNuovo->isEnabled());
    btElimina->setEnabled(FlCanDelete);
    CaricaElenco();
}

void TFXDlgGestioneAllegati::CaricaElenco()
{
    // The source is detached during the reload so that grid and memo do not follow a dataset being
    // closed and refilled. It is attached again last, after the text handlers and the filter; if
    // loading throws, it stays detached.
    dsElenco->SetDataSet(nullptr);
    tElencoDocs->Close();
    MotoreDi(FFStoreManager)->GetElencoDataSet(Ditta(), vClasse, vChiave, UtenteCorrente().Codice, tElencoDocs);
    // The handlers are set again after each load, and a field that is absent is skipped. Null
    // gives an empty text; a reference date of 0 does so too, through DataRiferimentoGetText.
    if (TField *f = tElencoDocs->FindField(QStringLiteral("DataRiferimento")))
        f->OnGetText = [this](TField *campo, QString &testo, bool) {
            testo = campo->IsNull() ? QString() : DataRiferimentoGetText(campo->AsFloat());
        };
    if (TField *f = tElencoDocs->FindField(QStringLiteral("Data")))
        f->OnGetText = [](TField *campo, QString &testo, bool) {
            testo = campo->IsNull() ? QString() : DataBreve(campo->AsFloat());
        };
    // Applies the category still chosen in the box, so a reload does not silently show all
    // documents again.
    ImpostaFiltro();
    dsElenco->SetDataSet(tElencoDocs);
}

void TFXDlgGestioneAllegati::ImpostaFiltro()
{
    // The category can be changed before any list is loaded; CaricaElenco applies the choice
    // later.
    if (!tElencoDocs->Active())
        return;
    const int categoria = cbCategoria->currentData().toInt();
    // Index 0 is "(Tutte)" and -1 means no entry, so both remove the filter. An entry whose id is
    // 7 gives "IdCategoria = 7".
    if (cbCategoria->currentIndex() > 0) {
        tElencoDocs->SetFilter(QStringLiteral("IdCategoria = ") + QString::number(categoria));
        tElencoDocs->SetFiltered(true);
    } else {
        tElencoDocs->SetFiltered(false);
    }
}

QString TFXDlgGestioneAllegati::DataRiferimentoGetText(double valore) const
{
    // Zero stands for "no reference date": Salva stores it when the date is left empty.
    return valore > 0 ? DataBreve(valore) : QString();
}

void TFXDlgGestioneAllegati::Ordina(const QString &campo)
{
    QString nome = campo;
    // A leading "___" is not part of the dataset's field name: "___Titolo" sorts by "Titolo". A
    // name that is still unknown leaves the present order unchanged.
    if (nome.startsWith(QLatin1String("___")))
        nome = nome.mid(3);
    if (!tElencoDocs->Active() || !tElencoDocs->FindField(nome))
        return;
    // Progressivo is added as second key so that equal values keep a defined order: "Titolo"
    // becomes "Titolo;Progressivo". It is not added to itself.
    tElencoDocs->SetIndexFieldNames(nome.compare(QLatin1String("Progressivo"), Qt::CaseInsensitive) == 0
                                        ? nome
                                        : nome + QStringLiteral(";Progressivo"));
}

// Returns -1 for a closed or empty list and for a value that is not a number. Converting from text
// keeps an empty value apart from 0, which is a valid number here, the one of the main document.
int TFXDlgGestioneAllegati::ProgressivoCorrente() const
{
    if (!tElencoDocs->Active() || tElencoDocs->IsEmpty())
        return -1;
    bool ok = false;
    const int p = tElencoDocs->FieldByName(QStringLiteral("Progressivo"))->AsString().toInt(&ok);
    return ok ? p : -1;
}

void TFXDlgGestioneAllegati::Visualizza()
{
    const int p = ProgressivoCorrente();
    if (p < 0)
        return;
    // Viewing goes through the manager of ArchiviazioneDocumentale(), not through FFStoreManager;
    // if either object is missing, nothing is shown.
    if (TXAllegatiManager *m = ArchiviazioneDocumentale() ? ArchiviazioneDocumentale()->AllManager() : nullptr)
        m->VisualizzaAllegato(vClasse, vChiave, p);
}

void TFXDlgGestioneAllegati::Salva()
{
    const int p = ProgressivoCorrente();
    if (p >= 0)
        SalvaAllegato(vClasse, vChiave, p);
}

void TFXDlgGestioneAllegati::SalvaAllegato(const QString &Classe, const QString &Chiave, int Progressivo)
{
    try {
        // The content is fetched before the path is asked, because the store also supplies the
        // file name to propose. An empty name ends the operation without a message.
        QByteArray dati;
        QString nome;
        {
            // This inner scope ends the wait cursor and the buffer before the save dialog opens,
            // while the bytes remain in dati.
            ClessidraAllegati c;
            QBuffer b(&dati);
            b.open(QIODevice::ReadWrite);
            nome = MotoreDi(FFStoreManager)->GetDocumento(Ditta(), Classe, Chiave, Progressivo, &b);
        }
        if (nome.isEmpty())
            return;
        const QString file = Ui().ChiediFileSalvataggio(QStringLiteral("Salva allegato"), QString(), nome);
        if (file.isEmpty())
            return;
        // QSaveFile replaces the target only at commit(), so a failed write leaves an existing
        // file as it was. A short write counts as a failure too.
        QSaveFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
            throw EXError(QStringLiteral("Impossibile scrivere il file ") + file);
    } catch (const std::exception &e) {
        MostraAvviso(QStringLiteral("Errore in visualizzazione documento: ") + TestoEccezione(e));
    }
}

void TFXDlgGestioneAllegati::Elimina()
{
    const int p = ProgressivoCorrente();
    if (p < 0)
        return;
    const QString titolo = tElencoDocs->FieldByName(QStringLiteral("Titolo"))->AsString();
    // The default answer is No, and any answer other than Yes leaves the document in place.
    if (Ui().Domanda(QStringLiteral(" Conferma eliminazione documento \"") + titolo + QStringLiteral("\"?"),
                     TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) != TRispostaUi::Si)
        return;
    try {
        MotoreDi(FFStoreManager)->EliminaDocumento(Ditta(), vClasse, vChiave, p);
    } catch (const std::exception &e) {
        MostraAvviso(TestoEccezione(e));
    }
    // Reloads after a failure as well, so the list shows what the store really holds.
    CaricaElenco();
}

void TFXDlgGestioneAllegati::NuovoModifica(bool nuovo)
{
    const int p = ProgressivoCorrente();
    // Covers both the main document, numbered 0, and -1 for no current row.
    if (!nuovo && p <= 0) {
        MostraInformazione(QStringLiteral("Non è possibile modificare il documento principale."));
        return;
    }
    TXFileStoreElement d;
    d.IdDitta = Ditta();
    d.Classe = vClasse;
    d.IdDocumento = vChiave;
    d.ArchiviatoDa = UtenteCorrente().Nome;
    // A new document has no number yet and carries -1 instead.
    d.Progressivo = nuovo ? -1 : p;
    if (!nuovo) {
        TXCustomClientDataSet &t = *tElencoDocs;
        d.Titolo = t.FieldByName(QStringLiteral("Titolo"))->AsString();
        d.IdBarcode = t.FieldByName(QStringLiteral("IdBarcode"))->AsString();
        d.IdCategoria = t.FieldByName(QStringLiteral("IdCategoria"))->AsInteger();
        // The owner has to travel with the element: the editing dialog compares it with the
        // current user to decide whether the private flag may be changed.
        d.IdUtente = t.FieldByName(QStringLiteral("IdUtente"))->AsInteger();
        d.FlPrivato = t.FieldByName(QStringLiteral("FlPrivato"))->AsInteger() != 0;
        d.NomeFile = t.FieldByName(QStringLiteral("NomeFile"))->AsString();
        d.Note = t.FieldByName(QStringLiteral("Note"))->AsString();
        d.DataRif = t.FieldByName(QStringLiteral("DataRiferimento"))->AsFloat();
    }
    // False means nothing was confirmed, so list and current row stay untouched.
    if (!ModificaInfoAllegato(this, d, nuovo))
        return;
    CaricaElenco();
    if (nuovo) {
        tElencoDocs->Last();
        return;
    }
    // The reload loses the current row, so the edited document is looked up by its number. It may
    // no longer be listed: with the filter on category 3, a document moved to category 5 drops
    // out, and the first row is taken.
    for (tElencoDocs->First(); !tElencoDocs->Eof(); tElencoDocs->Next())
        if (ProgressivoCorrente() == p)
            return;
    tElencoDocs->First();
}

// ---------------------------------------------------------------- one document

TFXDlgGestioneAllegati_Info::TFXDlgGestioneAllegati_Info(QWidget *owner) : TfdlgBase(owner)
{
    FFStoreManager = GestoreControllato();
    setObjectName(QStringLiteral("FXDlgGestioneAllegati_Info"));
    setWindowTitle(QStringLiteral("Informazioni documento"));
    resize(480, 330);
    const auto etichetta = [&](const QString &testo, int y) {
        auto *l = new QLabel(testo, this);
        l->setGeometry(10, y, 130, 22);
    };
    etichetta(QStringLiteral("Allegato:"), 10);
    edAllegato = new QLineEdit(this);
    edAllegato->setObjectName(QStringLiteral("edAllegato"));
    edAllegato->setReadOnly(true);
    edAllegato->setGeometry(140, 10, 300, 22);
    sbSelezionaAllegato = new QToolButton(this);
    sbSelezionaAllegato->setObjectName(QStringLiteral("sbSelezionaAllegato"));
    sbSelezionaAllegato->setText(QStringLiteral("..."));
    sbSelezionaAllegato->setGeometry(444, 10, 26, 22);
    connect(sbSelezionaAllegato, &QToolButton::clicked, this, [this] { SelezionaAllegato(); });
    etichetta(QStringLiteral("Titolo:"), 40);
    edTitolo = new QLineEdit(this);
    edTitolo->setObjectName(QStringLiteral("edTitolo"));
    edTitolo->setGeometry(140, 40, 330, 22);
    etichetta(QStringLiteral("Categoria:"), 70);
    cbCategoria = new QComboBox(this);
    cbCategoria->setObjectName(QStringLiteral("cbCategoria"));
    cbCategoria->setGeometry(140, 70, 330, 22);
    for (const TXCategoriaFileStore &c : CategorieAlfabetiche(true))
        cbCategoria->addItem(c.DsCategoria, c.IdCategoria);
    // With no categories the index is -1, and Salva then stores category 0.
    cbCategoria->setCurrentIndex(cbCategoria->count() > 0 ? 0 : -1);
    etichetta(QStringLiteral("Data di riferimento:"), 100);
    edDataRif = new QLineEdit(this);
    edDataRif->setObjectName(QStringLiteral("edDataRif"));
    edDataRif->setInputMask(QString());
    edDataRif->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    edDataRif->setGeometry(140, 100, 100, 22);
    ckDocPrivato = new QCheckBox(QStringLiteral("Documento privato"), this);
    ckDocPrivato->setObjectName(QStringLiteral("ckDocPrivato"));
    ckDocPrivato->setGeometry(260, 100, 200, 22);
    etichetta(QStringLiteral("Note:"), 130);
    edNote = new QPlainTextEdit(this);
    edNote->setObjectName(QStringLiteral("edNote"));
    edNote->setGeometry(140, 130, 330, 140);

    btScansione = new QPushButton(QStringLiteral("&Scansiona e salva"), this);
    btScansione->setObjectName(QStringLiteral("btScansione"));
    btScansione->setGeometry(10, 290, 140, 26);
    // Scanning is offered only if there is an engine and it reports a scanner.
    btScansione->setVisible(FSEngine() && FSEngine()->ScannerDisponibile());
    connect(btScansione, &QPushButton::clicked, this, [this] { Salva(true); });
    btOk->setText(QStringLiteral("&Salva"));
    btOk->setGeometry(300, 290, 80, 26);
    // Removes the button's links to this dialog, so a click no longer accepts it directly. Salva
    // calls accept() itself, once the document has been stored.
    disconnect(btOk, nullptr, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { Salva(false); });
    btAnnulla->setText(QStringLiteral("&Chiudi"));
    btAnnulla->setGeometry(390, 290, 80, 26);
}

TFXDlgGestioneAllegati_Info::~TFXDlgGestioneAllegati_Info() = default;

void TFXDlgGestioneAllegati_Info::InitDlg(TXFileStoreElement *DocInfo, bool FlNuovo)
{
    // Only the pointer is kept: the element must outlive the dialog's use, and Salva writes the
    // result back into it.
    _DocInfo = DocInfo;
    _FlNuovo = FlNuovo;
    if (FlNuovo) {
        // A new document starts with today's date; the other fields keep the state the constructor
        // gave them.
        edDataRif->setText(DataBreve(Date()));
        ckDocPrivato->setEnabled(true);
        return;
    }
    // The braces mark a file already in the store. "{offerta.pdf}" tells Salva that no new file
    // was chosen, so the content can stay as it is.
    edAllegato->setText(QLatin1Char('{') + DocInfo->NomeFile + QLatin1Char('}'));
    edTitolo->setText(DocInfo->Titolo);
    edNote->setPlainText(DocInfo->Note);
    edDataRif->setText(DocInfo->DataRif > 0 ? DataBreve(DocInfo->DataRif) : QString());
    ckDocPrivato->setChecked(DocInfo->FlPrivato);
    const int i = cbCategoria->findData(DocInfo->IdCategoria);
    if (i >= 0)
        cbCategoria->setCurrentIndex(i);
    // Only the user recorded on the document can change its private flag; for others the box shows
    // the value but is disabled.
    ckDocPrivato->setEnabled(DocInfo->IdUtente == UtenteCorrente().Codice);
}

void TFXDlgGestioneAllegati_Info::SelezionaAllegato()
{
    const QString file = Ui().ChiediFileApertura(QStringLiteral("Selezione allegato"), QString(), edAllegato->text());
    if (file.isEmpty())
        return;
    edAllegato->setText(file);
    // For a new document the title is taken from the file name without its last suffix,
    // "offerta.2.pdf" giving "offerta.2", and replaces one already typed. When editing, the
    // existing title is kept.
    if (_FlNuovo)
        edTitolo->setText(QFileInfo(file).completeBaseName());
}

// Runs all checks before touching the store. False leaves the dialog open and *_DocInfo unchanged;
// true means the document was stored and the dialog accepted.
bool TFXDlgGestioneAllegati_Info::Salva(bool Scansione)
{
    if (!_DocInfo)
        return false;
    const QString allegato = edAllegato->text();
    const bool fileNuovo = !allegato.isEmpty() && QFileInfo(allegato).isFile();
    // Scanning needs no file and a new document needs an existing one. When editing, the text in
    // braces is enough: "{offerta.pdf}" normally names no file on disk, so fileNuovo is false and
    // the last branch below is taken.
    if (!Scansione && !fileNuovo &&
        (_FlNuovo || !allegato.contains(QLatin1Char('{')) || !allegato.contains(QLatin1Char('}')))) {
        MostraAvviso(QStringLiteral("Allegato non valido"));
        return false;
    }
    if (edTitolo->text().trimmed().isEmpty()) {
        MostraAvviso(QStringLiteral("Specificare un titolo"));
        edTitolo->setFocus();
        return false;
    }
    // The store keeps its texts in Windows-1252: any other character would come back as "?".
    for (const QString &t : {edTitolo->text(), edNote->toPlainText()})
        if (DecodificaWindows1252(CodificaWindows1252(t)) != t) {
            MostraAvviso(QStringLiteral("Il titolo o le note contengono caratteri non ammessi dall'archivio documenti"));
            return false;
        }
    TDateTime dataRif = 0;
    const QString testoData = edDataRif->text().trimmed();
    // An empty date is allowed and stays 0, meaning none. A date that does not exist, such as
    // 31/02/2024, is refused and the focus returns to the field.
    if (!testoData.isEmpty()) {
        const QDate d = QDate::fromString(testoData, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            MostraAvviso(QStringLiteral("Data di riferimento non valida"));
            edDataRif->setFocus();
            return false;
        }
        dataRif = DataDaQDate(d);
    }
    // Works on a copy, so a failure leaves the caller's element intact. Fields the dialog does not
    // edit, such as the number and the barcode, are carried over.
    TXFileStoreElement d = *_DocInfo;
    d.Titolo = edTitolo->text();
    d.IdCategoria = cbCategoria->currentIndex() >= 0 ? cbCategoria->currentData().toInt() : 0;
    d.Note = edNote->toPlainText();
    d.DataRif = dataRif;
    d.IdUtente = UtenteCorrente().Codice;
    d.FlPrivato = ckDocPrivato->isChecked();
    try {
        // Fetched inside the try block, so a missing engine also ends in a message with the dialog
        // still open.
        TXFileStoreEngine *motore = MotoreDi(FFStoreManager);
        if (Scansione) {
            ClessidraAllegati c;
            // A scan that returns false keeps the dialog open without any message, and the entered
            // data can be used again.
            if (!motore->ArchiviaDocumentoDaScanner(d))
                return false;
        } else if (fileNuovo) {
            QFile f(allegato);
            // The file may have gone since it was chosen: said, never stored empty.
            if (!f.open(QIODevice::ReadOnly))
                throw EXError(QStringLiteral("Impossibile leggere il file \"%1\"").arg(allegato));
            QByteArray dati = f.readAll();
            // readAll() returns whatever it managed to read, so the error state has to be checked;
            // otherwise a partly read file would be archived as complete.
            if (f.error() != QFileDevice::NoError)
                throw EXError(QStringLiteral("Impossibile leggere il file \"%1\"").arg(allegato));
            // Only the name is stored, without the folder.
            d.NomeFile = QFileInfo(allegato).fileName();
            QBuffer b(&dati);
            b.open(QIODevice::ReadOnly);
            // Declared inside the try block, so an exception restores the normal cursor before the
            // catch block shows its message.
            ClessidraAllegati c;
            motore->ArchiviaDocumento(d, &b);
        } else {
            ClessidraAllegati c;
            // No content is passed, only the edited data; NomeFile keeps the value taken from
            // *_DocInfo.
            motore->ArchiviaDocumento(d, static_cast<QIODevice *>(nullptr));
        }
    } catch (const std::exception &e) {
        MostraAvviso(TestoEccezione(e));
        return false;
    }
    *_DocInfo = d;
    // Reached only after the store call succeeded, with the caller's element already updated, so
    // whoever reads it after the dialog closes finds the saved values.
    accept();
    return true;
}
