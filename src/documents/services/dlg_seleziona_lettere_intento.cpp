/*
 * Presents the letters of intent held by FModello in a grid, where the user toggles them or types
 * an amount for the current one. InitPars loads the model, picks the columns and dataset to show,
 * and has Riempi copy the letters into rows. From then on the model holds the truth: user actions
 * go to it first, and Aggiorna then copies its amounts back into the rows and the edit fields.
 * FInterno marks the dialog's own work on the dataset, so that its event handlers neither refuse
 * it nor start another refresh. Closing goes through btOkClick, which needs the model's consent,
 * or btAnnullaClick, which has the rows restored.
 */
#include "documents/services/dlg_seleziona_lettere_intento.h"

#include "base/errori.h"
#include "base/formato.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/formati.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/tasti_funzione.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_dialoghi.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Importo marks the amount columns, which are aligned to the right. Campo must match a field name
// in CreaDatasetLettere, and InitPars uses the same names to show or hide columns.
struct TColonnaAssegnazione {
    const char *Campo;
    const char *Titolo;
    int Larghezza;
    bool Importo;
};

// The grid's columns in their order.
const TColonnaAssegnazione ColonneAssegnazione[] = {
    {"NumLettIntento", "Num. lettera", 82, false},   {"DataLettIntento", "Data lettera", 80, false},
    {"NumProtIntento", "Protocollo", 72, false},     {"DataProtIntento", "Data prot.", 80, false},
    {"Descrizione", "Descrizione", 270, false},      {"Importo", "Importo", 90, true},
    {"TotImportoLDI", "Ass. fattura", 90, true},     {"Residuo", "Residuo", 90, true},
    {"AssegnatoDoc", "Assegnato", 90, true},
};

// Both datasets are made here with the same fields, so the one set of grid columns, Riempi and
// Aggiorna work on either. _Indice holds the letter's position in FModello.Lettere() and is the
// only link from a row back to the model; it is not among the grid's columns.
TXCustomClientDataSet *CreaDatasetLettere(QObject *owner, const char *nome)
{
    auto *ds = new TXCustomClientDataSet(owner);
    ds->setObjectName(QLatin1String(nome));
    ds->FieldDefs.Add(QStringLiteral("_Indice"), ftInteger);
    ds->FieldDefs.Add(QStringLiteral("KLettera"), ftInteger);
    ds->FieldDefs.Add(QStringLiteral("NumLettIntento"), ftWideString, 20);
    ds->FieldDefs.Add(QStringLiteral("DataLettIntento"), ftDateTime);
    ds->FieldDefs.Add(QStringLiteral("NumProtIntento"), ftFloat);
    ds->FieldDefs.Add(QStringLiteral("DataProtIntento"), ftDateTime);
    ds->FieldDefs.Add(QStringLiteral("Descrizione"), ftWideString, 80);
    for (const char *c : {"Importo", "TotImportoLDI", "Residuo", "AssegnatoDoc"})
        ds->FieldDefs.Add(QLatin1String(c), ftFloat);
    ds->CreateDataSet();
    // The field objects are looked up after CreateDataSet, which builds them from the definitions.
    const QString valore = Formati().GetDisplay(fnValoreIT);
    for (const char *c : {"Importo", "TotImportoLDI", "Residuo", "AssegnatoDoc"})
        if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QLatin1String(c))))
            f->SetDisplayFormat(valore);
    // The protocol number is stored as a float but is shown as a whole number, without decimals or
    // separators.
    if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QStringLiteral("NumProtIntento"))))
        f->SetDisplayFormat(QStringLiteral("0"));
    return ds;
}

// Gives the edit fields the same format as the amount columns of the grid.
QString TestoValore(double v) { return FormatFloat(Formati().GetDisplay(fnValoreIT), v); }
} // namespace

TfDlgSelezionaLettereIntentoImporto::TfDlgSelezionaLettereIntentoImporto(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fDlgSelezionaLettereIntentoImporto"));
    setWindowTitle(QStringLiteral("Assegnazione lettere di intento"));
    resize(920, 360);

    cdsSelLettIntento = CreaDatasetLettere(this, "cdsSelLettIntento");
    cdsSelLettIntentoNC = CreaDatasetLettere(this, "cdsSelLettIntentoNC");
    // The letters are the model's: the user neither adds nor removes any.
    for (TXCustomClientDataSet *ds : {cdsSelLettIntento, cdsSelLettIntentoNC}) {
        // FInterno is true while Riempi appends its rows, so those pass; an insertion started from
        // the grid meets EAbort, the exception that conventionally cancels an operation without a
        // message.
        ds->BeforeInsert = [this](TDataSet *) {
            if (!FInterno)
                throw EAbort();
        };
        ds->BeforeDelete = [this](TDataSet *) {
            if (!FInterno)
                throw EAbort();
        };
        // When the user moves to another row, edAssegnato has to show that letter's amount. The
        // test on FInterno is needed because Riempi and Aggiorna move through the rows themselves,
        // and each step would otherwise call Aggiorna again from inside its own loop.
        ds->AfterScroll = [this](TDataSet *) {
            if (!FInterno)
                Aggiorna();
        };
    }
    dsSelLettIntento = new TXDataSource(this);
    dsSelLettIntento->setObjectName(QStringLiteral("dsSelLettIntento"));
    dsSelLettIntento->AutoEdit = false;
    // A starting choice only: InitPars replaces it with cdsSelLettIntentoNC for a credit note that
    // refers to an invoice.
    dsSelLettIntento->SetDataSet(cdsSelLettIntento);

    lbTotale = new QLabel(QStringLiteral("Totale documento da assegnare:"), this);
    edTotale = new QLineEdit(this);
    edTotale->setObjectName(QStringLiteral("edTotale"));
    edTotale->setReadOnly(true);
    edTotale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edTotale->setMaximumWidth(140);
    lbTotale->setBuddy(edTotale);

    grSelLettIntento = new TKDBGriglia(this);
    grSelLettIntento->setObjectName(QStringLiteral("grSelLettIntento"));
    // With cell editing off, an amount changes only through a toggle or through edAssegnato, so
    // every change passes through the model.
    grSelLettIntento->SetOptions((grSelLettIntento->Options() & ~TDBGridOptions(dgEditing) &
                                  ~TDBGridOptions(dgConfirmDelete)) |
                                 dgRowSelect | dgAlwaysShowSelection);
    for (const TColonnaAssegnazione &c : ColonneAssegnazione) {
        TColonnaGriglia &col = grSelLettIntento->Columns().Add(QLatin1String(c.Campo));
        col.Title = QString::fromUtf8(c.Titolo);
        col.Width = c.Larghezza;
        col.ReadOnly = true;
        if (c.Importo)
            col.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    grSelLettIntento->SetDataSource(dsSelLettIntento);
    grSelLettIntento->OnDblClick = [this](TKDBGriglia *) { CambiaSelezione(); };
    // Allocated letters in the colours of selected rows, those with nothing to give in red.
    grSelLettIntento->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int c, const TColonnaGriglia &col,
                                                TGridDrawState stato) {
        TXCustomClientDataSet *ds = DatasetAttivo();
        // The index is taken from the record the dataset stands on while the cell is drawn, and
        // the state is asked of the model at that moment. A changed allocation therefore needs
        // only a repaint to get its new colour.
        const int indice = ds && ds->Active() && !ds->IsEmpty() ? ds->FieldByName(QStringLiteral("_Indice"))->AsInteger() : -1;
        // The selected row keeps the grid's own selection colours, so its allocation state is not
        // visible by colour until the user moves off it.
        if (!stato.testFlag(gdSelected)) {
            switch (FModello.Stato(indice)) {
            case TStatoLetteraAssegnabile::Selezionata:
                g->Canvas().Brush = ColoriGriglie().FSfondo.FSelezionato;
                g->Canvas().Font = ColoriGriglie().FTesto.FSelezionato;
                break;
            case TStatoLetteraAssegnabile::ParzialmenteSelezionata:
                g->Canvas().Brush = ColoriGriglie().FSfondo.FParzialmenteSelezionato;
                g->Canvas().Font = ColoriGriglie().FTesto.FParzialmenteSelezionato;
                break;
            case TStatoLetteraAssegnabile::Esaurita: g->Canvas().Font = QColor(Qt::red); break;
            case TStatoLetteraAssegnabile::Libera: break;
            }
        }
        // Brush and font have to be set before this call, as it paints the cell with what the
        // canvas holds.
        g->XDefaultDrawColumnCell(r, c, col, stato);
    };
    grSelLettIntento->Loaded();
    grSelLettIntento->installEventFilter(this);

    pmSelezione = new QMenu(this);
    mnuSeleziona = pmSelezione->addAction(QStringLiteral("Seleziona/Deseleziona"));
    mnuSeleziona->setShortcut(QKeySequence(NomeTastoComando(ctSF1)));
    mnuSelezionaTutto = pmSelezione->addAction(QStringLiteral("Seleziona tutto"));
    mnuSelezionaTutto->setShortcut(QKeySequence(NomeTastoComando(ctSF2)));
    mnuAnnullaSelezioni = pmSelezione->addAction(QStringLiteral("Annulla tutte le selezioni"));
    for (QAction *a : {mnuSeleziona, mnuSelezionaTutto})
        a->setShortcutContext(Qt::WidgetShortcut); // the keys are the grid's own (eventFilter)
    connect(mnuSeleziona, &QAction::triggered, this, [this] { ProteggiEvento([this] { CambiaSelezione(); }); });
    connect(mnuSelezionaTutto, &QAction::triggered, this, [this] { ProteggiEvento([this] { ImpostaSelezioni(true); }); });
    connect(mnuAnnullaSelezioni, &QAction::triggered, this,
            [this] { ProteggiEvento([this] { ImpostaSelezioni(false); }); });
    grSelLettIntento->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grSelLettIntento, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmSelezione->popup(grSelLettIntento->viewport()->mapToGlobal(p)); });

    lbAssegnato = new QLabel(QStringLiteral("Assegnato:"), this);
    edAssegnato = new QLineEdit(this);
    edAssegnato->setObjectName(QStringLiteral("edAssegnato"));
    edAssegnato->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edAssegnato->setMaximumWidth(140);
    lbAssegnato->setBuddy(edAssegnato);
    // Fires on Enter and when the field loses the focus. A command key pressed inside the field
    // does neither, which is why btOkClick checks the focus itself.
    connect(edAssegnato, &QLineEdit::editingFinished, this, [this] { ProteggiEvento([this] { AssegnatoDigitato(); }); });

    btOk->setText(QStringLiteral("&Salva"));
    btAnnulla->setText(QStringLiteral("&Annulla"));
    // The base's buttons only close: the allocation is checked, written or restored first.
    btOk->disconnect(this);
    // Both disconnect calls drop whatever links the buttons had to this dialog, so they must stay
    // ahead of the connect calls below; placed after them they would remove the new handlers too.
    btAnnulla->disconnect(this);
    // With both properties off, Qt does not take btOk as the default button, so Enter after typing
    // an amount does not click it by that route.
    btOk->setAutoDefault(false);
    btOk->setDefault(false);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
    connect(btAnnulla, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btAnnullaClick(); }); });

    auto *testa = new QHBoxLayout;
    testa->addWidget(lbTotale);
    testa->addWidget(edTotale);
    testa->addStretch(1);
    auto *barra = new QHBoxLayout;
    barra->addWidget(lbAssegnato);
    barra->addWidget(edAssegnato);
    barra->addStretch(1);
    barra->addWidget(btOk);
    barra->addWidget(btAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addLayout(testa);
    layout->addWidget(grSelLettIntento, 1);
    layout->addLayout(barra);
    // CustomizeWindowHint without a close button hint leaves the title bar with no close button,
    // so the mouse leads out through btOk or btAnnulla, whose handlers deal with the allocation
    // rows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
}

// The child widgets and datasets are deleted by the base destructors, when FModello and the other
// members are already gone. Detaching the grid first keeps its last key events and row drawing
// from coming back to them.
TfDlgSelezionaLettereIntentoImporto::~TfDlgSelezionaLettereIntentoImporto()
{
    grSelLettIntento->removeEventFilter(this);
    dsSelLettIntento->SetDataSet(nullptr);
}

void TfDlgSelezionaLettereIntentoImporto::FormCreate()
{
    TfdlgBase::FormCreate();
    // The images are an ornament: a look package that cannot be read leaves the captions alone.
    try {
        NewLook().SetButtonImage(QStringLiteral("Vari/Salva"), btOk, palette().color(QPalette::Button));
        NewLook().SetButtonImage(QStringLiteral("Vari/Annulla"), btAnnulla, palette().color(QPalette::Button));
    } catch (const std::exception &) {
    }
}

TXCustomClientDataSet *TfDlgSelezionaLettereIntentoImporto::DatasetAttivo() const
{
    return dynamic_cast<TXCustomClientDataSet *>(dsSelLettIntento->DataSet());
}

// Returns the index into FModello.Lettere(), not the row number, and -1 when there is no dataset,
// it is closed or it has no rows. Callers that index the vector must test for -1 first.
int TfDlgSelezionaLettereIntentoImporto::LetteraCorrente() const
{
    TXCustomClientDataSet *ds = DatasetAttivo();
    if (!ds || !ds->Active() || ds->IsEmpty())
        return -1;
    return ds->FieldByName(QStringLiteral("_Indice"))->AsInteger();
}

// Rebuilds the rows from scratch, so it belongs after the model has been loaded and the source has
// been given its dataset. FInterno is cleared on the failure path as well; left set, it would let
// rows be added or deleted and would stop Aggiorna from refreshing the grid.
void TfDlgSelezionaLettereIntentoImporto::Riempi()
{
    TXCustomClientDataSet *ds = DatasetAttivo();
    FInterno = true;
    try {
        ds->DisableControls();
        ds->EmptyDataSet();
        const auto &lettere = FModello.Lettere();
        for (int i = 0; i < int(lettere.size()); ++i) {
            const TLetteraAssegnabile &l = lettere[i];
            ds->Append();
            ds->FieldByName(QStringLiteral("_Indice"))->SetAsInteger(i);
            ds->FieldByName(QStringLiteral("KLettera"))->SetAsInteger(l.KLettera);
            ds->FieldByName(QStringLiteral("NumLettIntento"))->SetAsString(l.NumLettIntento);
            // A zero date means none: the field stays null and the cell blank, where writing 0
            // would show a day in December 1899.
            if (l.DataLettIntento != 0)
                ds->FieldByName(QStringLiteral("DataLettIntento"))->SetAsDateTime(l.DataLettIntento);
            ds->FieldByName(QStringLiteral("NumProtIntento"))->SetAsFloat(l.NumProtIntento);
            if (l.DataProtIntento != 0)
                ds->FieldByName(QStringLiteral("DataProtIntento"))->SetAsDateTime(l.DataProtIntento);
            ds->FieldByName(QStringLiteral("Descrizione"))->SetAsString(l.Descrizione);
            ds->FieldByName(QStringLiteral("Importo"))->SetAsFloat(l.Importo);
            ds->FieldByName(QStringLiteral("TotImportoLDI"))->SetAsFloat(l.TotImportoLDI);
            ds->FieldByName(QStringLiteral("Residuo"))->SetAsFloat(l.Residuo);
            ds->FieldByName(QStringLiteral("AssegnatoDoc"))->SetAsFloat(l.AssegnatoDoc);
            ds->Post();
        }
        ds->First();
        ds->EnableControls();
    } catch (...) {
        ds->EnableControls();
        FInterno = false;
        throw;
    }
    FInterno = false;
    // Called only after FInterno is false again, since Aggiorna skips the rows while it is set.
    Aggiorna();
}

// Copies the model's current figures to the screen. Only Residuo and AssegnatoDoc are rewritten,
// because the other fields do not change after Riempi. Every user action ends here, also after a
// refusal, so an amount the model did not accept is replaced by the one it holds.
void TfDlgSelezionaLettereIntentoImporto::Aggiorna()
{
    TXCustomClientDataSet *ds = DatasetAttivo();
    if (ds && ds->Active() && !FInterno) {
        FInterno = true;
        // The loop below leaves the dataset at its end, so the user's row is remembered and set
        // again afterwards.
        const int posizione = ds->RecNo();
        try {
            ds->DisableControls();
            const auto &lettere = FModello.Lettere();
            // All rows are visited, not just the current one, since ImpostaSelezioni can change
            // several letters in one go.
            for (ds->First(); !ds->Eof(); ds->Next()) {
                const int i = ds->FieldByName(QStringLiteral("_Indice"))->AsInteger();
                if (i < 0 || i >= int(lettere.size()))
                    continue;
                ds->Edit();
                ds->FieldByName(QStringLiteral("Residuo"))->SetAsFloat(lettere[i].Residuo);
                ds->FieldByName(QStringLiteral("AssegnatoDoc"))->SetAsFloat(lettere[i].AssegnatoDoc);
                ds->Post();
            }
            // Positions count from 1, so the bounds skip an empty dataset, which has no row to go
            // back to.
            if (posizione > 0 && posizione <= ds->RecordCount())
                ds->SetRecNo(posizione);
            ds->EnableControls();
        } catch (...) {
            ds->EnableControls();
            FInterno = false;
            throw;
        }
        FInterno = false;
    }
    edTotale->setText(TestoValore(FModello.DaAssegnare()));
    const int i = LetteraCorrente();
    edAssegnato->setText(i >= 0 ? TestoValore(FModello.Lettere()[i].AssegnatoDoc) : QString());
    edAssegnato->setEnabled(i >= 0);
    // The colours depend on the model rather than on the row's fields alone, so the whole view is
    // repainted.
    grSelLettIntento->viewport()->update();
}

// The grid is filled whatever the outcome, and the model's result is returned unchanged for the
// caller to decide whether to show the dialog.
int TfDlgSelezionaLettereIntentoImporto::InitPars(const tParamSelLettereIntento &P)
{
    const int esito = FModello.InitPars(P);
    const bool suFattura = FModello.NotaCreditoSuFattura();
    const bool cliente = P.IdContoTp.trimmed().compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0;
    grSelLettIntento->ImpostaColonnaVisibile(QStringLiteral("NumProtIntento"), cliente);
    grSelLettIntento->ImpostaColonnaVisibile(QStringLiteral("DataProtIntento"), cliente);
    // With KFatturaRif = 15 on a credit note, TotImportoLDI is shown and Importo hidden; with 15
    // on another document both are shown; with 0 only Importo is.
    grSelLettIntento->ImpostaColonnaVisibile(QStringLiteral("TotImportoLDI"), P.KFatturaRif != 0);
    grSelLettIntento->ImpostaColonnaVisibile(QStringLiteral("Importo"), !suFattura);
    dsSelLettIntento->SetDataSet(suFattura ? cdsSelLettIntentoNC : cdsSelLettIntento);
    Riempi();
    return esito;
}

// With no current row the index passed on is -1; the model's result is not needed, as the refresh
// is done either way.
void TfDlgSelezionaLettereIntentoImporto::CambiaSelezione()
{
    FModello.CambiaSelezione(LetteraCorrente());
    Aggiorna();
}

bool TfDlgSelezionaLettereIntentoImporto::ImpostaSelezioni(bool Seleziona)
{
    bool cambiato = false;
    setUpdatesEnabled(false);
    try {
        // An exception must not leave this method before updates are enabled again, or the dialog
        // would stay frozen on screen. It is shown as a message, the result is then false, and
        // Aggiorna displays whatever the model holds at that point.
        cambiato = FModello.ImpostaSelezioni(Seleziona);
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtInformation, mbOK);
    }
    setUpdatesEnabled(true);
    Aggiorna();
    return cambiato;
}

// This and the next two methods pass straight to the model without a refresh, so the rows on
// screen keep their amounts until Aggiorna next runs.
void TfDlgSelezionaLettereIntentoImporto::SvuotaAssegnazioni() { FModello.SvuotaAssegnazioni(); }

void TfDlgSelezionaLettereIntentoImporto::ScriviAssegnazioni() { FModello.ScriviAssegnazioni(); }

void TfDlgSelezionaLettereIntentoImporto::RipristinaAssegnazioni() { FModello.RipristinaAssegnazioni(); }

bool TfDlgSelezionaLettereIntentoImporto::ControllaImportoAssegnato(double Nuovo)
{
    return FModello.ControllaImportoAssegnato(LetteraCorrente(), Nuovo);
}

// Turns the typed text into an amount for the current letter. An empty field counts as 0, text
// that is no number is reported and never reaches the model, and anything else is passed as the
// user's own typing (true), which also brings the letter's amount test.
void TfDlgSelezionaLettereIntentoImporto::AssegnatoDigitato()
{
    const int i = LetteraCorrente();
    if (i < 0)
        return;
    QString testo = edAssegnato->text().trimmed();
    // Dots are taken as thousands separators and dropped, so the field accepts its own formatted
    // text: 1.234,50 becomes 1234,50 and 1.500 becomes 1500. A dot can therefore not serve as a
    // decimal mark.
    testo.remove(QLatin1Char('.'));
    double valore = 0;
    if (testo.isEmpty())
        valore = 0;
    else if (!TryStrToFloat(testo, valore)) {
        MostraMessaggio(QStringLiteral("Importo non valido: ") + edAssegnato->text(), mtWarning, mbOK);
        Aggiorna();
        return;
    }
    FModello.ImpostaAssegnato(i, valore, true);
    Aggiorna();
}

void TfDlgSelezionaLettereIntentoImporto::btOkClick()
{
    // When saving by key the focus is still in the field and editingFinished has not fired, so the
    // typed amount is taken over here before Salva checks the total.
    if (edAssegnato->hasFocus())
        AssegnatoDigitato();
    // When Salva returns false the dialog stays open, with the allocations as they are for the
    // user to correct.
    if (FModello.Salva())
        accept();
}

void TfDlgSelezionaLettereIntentoImporto::btAnnullaClick()
{
    // The rows are restored before the dialog closes, so the caller finds its dataset as it was at
    // the start.
    FModello.Annulla();
    reject();
}

// Shared by the grid's event filter and the dialog's keyPressEvent, so the commands work wherever
// the focus is. True tells the caller that the key is used up.
bool TfDlgSelezionaLettereIntentoImporto::TastoComando(QKeyEvent *e)
{
    switch (ComandoDaTasto(e)) {
    case ctSalva: btOkClick(); return true;
    case ctSF1: CambiaSelezione(); return true;
    case ctSF2: ImpostaSelezioni(true); return true;
    default: return false;
    }
}

bool TfDlgSelezionaLettereIntentoImporto::eventFilter(QObject *o, QEvent *e)
{
    if (o == grSelLettIntento && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        bool fatto = false;
        ProteggiEvento([&] { fatto = TastoComando(k); });
        // Rows are neither added nor removed here.
        if (!fatto && (k->key() == Qt::Key_Insert || k->key() == Qt::Key_Delete))
            fatto = true;
        // True stops the key before the grid sees it; false lets the grid handle it as usual, for
        // example to move between rows.
        return fatto;
    }
    return TfdlgBase::eventFilter(o, e);
}

// Receives the keys that the focused child did not use, such as a command key pressed while
// edAssegnato has the focus.
void TfDlgSelezionaLettereIntentoImporto::keyPressEvent(QKeyEvent *e)
{
    bool fatto = false;
    ProteggiEvento([&] { fatto = TastoComando(e); });
    if (!fatto)
        TfdlgBase::keyPressEvent(e);
}

// Has to run before the dialog is requested from the registry. The meta object is what lets the
// registry create the dialog without knowing its class at compile time.
void RegistraDlgSelezionaLettereIntentoImporto()
{
    RegistraClasseDialogo(QStringLiteral("TFDLGSELEZIONALETTEREINTENTOIMPORTO"),
                          TfDlgSelezionaLettereIntentoImporto::staticMetaObject);
}
