/*
 * Shows a modal search window over a query and passes the chosen row back to a form's field, a
 * form's dataset or the caller. Actions that change the search go through Esegui, which copies the
 * box and the combo into the TStatoRicerca object, runs one step on it and lets Aggiorna show the
 * outcome. The entry points at the end keep the window on the stack and set its database, then
 * call InitRicerca, AggiungiCondizione, CambiaOrdine, Dimensiona and Posiziona in that order
 * before exec. After acceptance they read the current row of qFind, so the window must still exist
 * then. Changing the descriptor file repeats the same sequence on the open window.
 */
#include "ui/lookup/finestra_ricerca.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "ui/lookup/wizard_ricerca.h"
#include "ui/lookup/zoom_config.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Both hooks can be replaced or emptied. The window's constructor reads them to show or hide their
// buttons, and the click handlers test them again. This one turns a refused choice into an empty
// string, which ApriVarianti takes as no change.
std::function<QString(QWidget *, TXDatabase *, const QString &, const QString &)> ProcScegliRicerca =
    [](QWidget *proprietario, TXDatabase *connessione, const QString &codice, const QString &fileInUso) {
        QString scelto;
        return ScegliRicerca(proprietario, connessione, fileInUso, scelto, codice) ? scelto : QString();
    };
std::function<bool(QWidget *, TXDatabase *, const QString &, const QString &, QString &)>
    ProcApriWizardRicerca =
        [](QWidget *proprietario, TXDatabase *connessione, const QString &codice, const QString &file,
           QString &salvato) { return ApriWizardRicerca(proprietario, connessione, file, salvato, codice); };

namespace
{
// The hourglass while the window is prepared; restored whatever happens.
class TClessidra
{
  public:
    TClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TClessidra() { Fine(); }
    // Qt stacks override cursors, so one object must pop exactly one. The flag lets callers end
    // the hourglass early, before a message or a dialog, without the destructor popping a second
    // cursor.
    void Fine()
    {
        if (FAttiva)
            QApplication::restoreOverrideCursor();
        FAttiva = false;
    }

  private:
    bool FAttiva = true;
};

// Repainting of a window suspended for its scope.
class TSospendiDisegno
{
  public:
    // Takes the top-level window of the widget, so the whole form stays still and not just the
    // control; a null widget makes the object do nothing.
    explicit TSospendiDisegno(QWidget *w) : FFinestra(w ? w->window() : nullptr)
    {
        if (FFinestra)
            FFinestra->setUpdatesEnabled(false);
    }
    ~TSospendiDisegno()
    {
        if (FFinestra)
            FFinestra->setUpdatesEnabled(true);
    }

  private:
    // A guarded pointer: if the window is destroyed within the scope, the destructor finds null
    // and leaves it alone.
    QPointer<QWidget> FFinestra;
};

// Splits "short|long" at the first bar: "Nuovo record|Aggiunge un nuovo record alla tabella" gives
// the tooltip "Nuovo record" and the rest as status tip. Without a bar the same text serves for
// both.
void ImpostaHint(QWidget *w, const QString &hint)
{
    const qsizetype p = hint.indexOf(QLatin1Char('|'));
    w->setToolTip(p < 0 ? hint : hint.left(p));
    w->setStatusTip(p < 0 ? hint : hint.mid(p + 1));
}

QToolButton *Pulsante(QWidget *genitore, const char *nome, const QString &hint, QStyle::StandardPixmap icona)
{
    auto *b = new QToolButton(genitore);
    b->setObjectName(QString::fromLatin1(nome));
    b->setIcon(genitore->style()->standardIcon(icona));
    // A click must not take the focus from the search box, because losing it with text still
    // pending would run a search before the button's own action.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    ImpostaHint(b, hint);
    return b;
}

// Gives null for a missing field, a field without a dataset, or a dataset of another type, so that
// DatabaseRicerca can go on to its next choice.
TXDatabase *DatabaseDelCampo(TField *campo)
{
    TDataSet *ds = campo ? campo->DataSet() : nullptr;
    if (auto *x = dynamic_cast<TXDataSet *>(ds))
        return x->Database();
    if (auto *m = dynamic_cast<TXMemTable *>(ds))
        return m->Database();
    return nullptr;
}

// The order matters: a database set on the request wins, then the one behind the field's dataset,
// and the session's global one is the last resort.
TXDatabase *DatabaseRicerca(TRicerca &ricerca, TField *campo)
{
    if (ricerca.DataBase)
        return ricerca.DataBase;
    if (TXDatabase *db = DatabaseDelCampo(campo))
        return db;
    return ZEVSession().GetDatabase(QStringLiteral("GlobalDatabase"));
}

// The chosen row's text from " FROM " on without its ORDER BY, and the ORDER BY list.
void FiltroScelto(const QStringList &sql, QString &where, QString &orderBy)
{
    const QString testo = sql.join(QLatin1Char('\n'));
    const int from = testo.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    // In "SELECT A FROM T WHERE A=1 ORDER BY A" from is 8 and order is 26, so 18 characters are
    // taken and trimmed to "FROM T WHERE A=1", and skipping the 9 characters of "ORDER BY " leaves
    // "A". The last match is used, so an ORDER BY inside an earlier subquery does not cut the text
    // short.
    const int order = testo.lastIndexOf(QLatin1String("ORDER BY "), -1, Qt::CaseInsensitive);
    where = testo.mid(from < 0 ? 0 : from, order < 0 ? -1 : order - (from < 0 ? 0 : from)).trimmed();
    orderBy = order < 0 ? QString() : testo.mid(order + 9).trimmed();
}
} // namespace

// ---------------------------------------------------------------- the window

TFRicerca::TFRicerca(QWidget *proprietario)
    : QDialog(proprietario ? proprietario->window() : nullptr), FSorgente(std::make_unique<TDataSource>())
{
    setObjectName(QStringLiteral("FRicerca"));
    setWindowTitle(QStringLiteral("Ricerca"));
    qFind = new TXQuery(this);
    qFind->setObjectName(QStringLiteral("qFind"));
    FSorgente->SetDataSet(qFind);

    Etichetta = new QLabel(this);
    Etichetta->setObjectName(QStringLiteral("Etichetta"));
    Ricerca = new QLineEdit(this);
    Ricerca->setObjectName(QStringLiteral("Ricerca"));
    btNew = Pulsante(this, "btNew", QStringLiteral("Nuovo record|Aggiunge un nuovo record alla tabella"),
                     QStyle::SP_FileIcon);
    btApplicaFiltro =
        Pulsante(this, "btApplicaFiltro", QStringLiteral("Applica filtro|Applica il filtro alla selezione"),
                 QStyle::SP_DialogApplyButton);
    btRimuoviFiltri =
        Pulsante(this, "btRimuoviFiltri",
                 QStringLiteral("Rimuovi filtri (Ctrl+Del)|Rimuove tutti i filtri dalla selezione"),
                 QStyle::SP_DialogResetButton);
    btApri = Pulsante(this, "btApri",
                      QStringLiteral("Seleziona ricerche definite|Seleziona ricerche definite in precedenza"),
                      QStyle::SP_DialogOpenButton);
    btModifica =
        Pulsante(this, "btModifica",
                 QStringLiteral("Modifica/creazione ricerche|Modifica/creazione ricerche personalizzate"),
                 QStyle::SP_FileDialogDetailedView);
    // Stays hidden until an entry point finds a SUNuovo handler on the request.
    btNew->hide();
    btApri->setVisible(bool(ProcScegliRicerca));
    btModifica->setVisible(bool(ProcApriWizardRicerca));
    if (NewLook().UseNewLook()) {
        const std::pair<QToolButton *, const char *> immagini[] = {{btApplicaFiltro, "Ricerca/Applica"},
                                                                   {btRimuoviFiltri, "Ricerca/Rimuovi"},
                                                                   {btApri, "Ricerca/Apri"},
                                                                   {btModifica, "Ricerca/Modifica"}};
        for (const auto &[b, nome] : immagini)
            try {
                NewLook().SetButtonImage(QString::fromLatin1(nome), b, QColor(Qt::white));
            } catch (const std::exception &) {
                // A package without the image keeps the plain icon.
            }
    }

    Griglia = new TKDBGriglia(this);
    Griglia->setObjectName(QStringLiteral("Griglia"));
    Griglia->SetOptions(TDBGridOptions(dgTitles) | dgIndicator | dgColumnResize | dgColLines | dgRowLines |
                        dgRowSelect | dgAlwaysShowSelection);
    Griglia->SetOpzioni(TKDBGrigliaOpzioni(ogNascondiScopri));
    Griglia->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    Griglia->SetAltezzaRiga(17);
    Griglia->SetDataSource(FSorgente.get());
    // Tab skips the grid, so the focus stays near the search box, whose own shortcuts move the
    // rows.
    Griglia->setFocusPolicy(Qt::ClickFocus);
    // Built after the query and the grid, because it keeps working on that same query and on the
    // grid's own columns.
    FStato = std::make_unique<TStatoRicerca>(qFind, &Griglia->Columns());

    pSelectTOP = new QLabel(this);
    pSelectTOP->setObjectName(QStringLiteral("pSelectTOP"));
    pSelectTOP->setAutoFillBackground(true);
    QPalette tavolozza = pSelectTOP->palette();
    tavolozza.setColor(QPalette::Window, QColor(0x80, 0, 0));
    tavolozza.setColor(QPalette::WindowText, Qt::white);
    pSelectTOP->setPalette(tavolozza);
    pSelectTOP->hide();

    lbOpzioni = new QLabel(QStringLiteral("Opzioni:"), this);
    lbOpzioni->setObjectName(QStringLiteral("lbOpzioni"));
    cbOpzioni = new QComboBox(this);
    cbOpzioni->setObjectName(QStringLiteral("cbOpzioni"));
    lbOpzioni->hide();
    cbOpzioni->hide();
    btOk = new QPushButton(QStringLiteral("&Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    for (QPushButton *b : {btOk, btAnnulla}) {
        // An auto-default button can become the default by itself when it gets the focus; here the
        // mark has a meaning and must move by code alone.
        b->setAutoDefault(false);
        // Leaving the search box runs the search: a click that closes the window must not.
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The default mark of btOk doubles as state. When set, nothing typed is waiting and Enter
    // confirms; when cleared, the box holds text still to be searched.
    btOk->setDefault(true);

    auto *alto = new QHBoxLayout;
    alto->addWidget(Etichetta);
    alto->addWidget(Ricerca, 1);
    for (QToolButton *b : {btNew, btApplicaFiltro, btRimuoviFiltri, btApri, btModifica})
        alto->addWidget(b);
    auto *basso = new QHBoxLayout;
    basso->addWidget(lbOpzioni);
    basso->addWidget(cbOpzioni, 1);
    basso->addStretch();
    basso->addWidget(btOk);
    basso->addWidget(btAnnulla);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(alto);
    tutto->addWidget(Griglia, 1);
    tutto->addWidget(pSelectTOP);
    tutto->addLayout(basso);

    // The actions belong to the search box, and eventFilter finds them through Ricerca->actions(),
    // so a shortcut added here is handled there without further code. The step is captured by
    // value because it outlives the constructor.
    auto azione = [&](const QKeySequence &tasti, const std::function<void()> &f) {
        auto *a = new QAction(Ricerca);
        a->setShortcut(tasti);
        a->setShortcutContext(Qt::WidgetShortcut);
        Ricerca->addAction(a);
        connect(a, &QAction::triggered, this, [f] { ProteggiEvento(f); });
        return a;
    };
    // The actions hold copies of this lambda, since the local is gone once the constructor ends. A
    // closed query makes the keys do nothing.
    auto sposta = [this](int n) {
        if (qFind->Active())
            qFind->MoveBy(n);
    };
    // The member is read when the key is pressed, not here, where it has not been assigned yet.
    azSinistra = azione(QKeySequence(Qt::Key_Left), [this] { CambiaOrdine(azSinistra); });
    azDestra = azione(QKeySequence(Qt::Key_Right), [this] { CambiaOrdine(azDestra); });
    azGiu = azione(QKeySequence(Qt::Key_Down), [sposta] { sposta(1); });
    azSu = azione(QKeySequence(Qt::Key_Up), [sposta] { sposta(-1); });
    // A page is a fixed fourteen rows, whatever the height of the grid.
    azPaginaGiu = azione(QKeySequence(Qt::Key_PageDown), [sposta] { sposta(14); });
    azPaginaSu = azione(QKeySequence(Qt::Key_PageUp), [sposta] { sposta(-14); });
    azInizio = azione(QKeySequence(Qt::Key_Home), [this] {
        if (qFind->Active())
            qFind->First();
    });
    azFine = azione(QKeySequence(Qt::Key_End), [this] {
        if (qFind->Active())
            qFind->Last();
    });
    azRimuoviFiltri = azione(QKeySequence(Qt::CTRL | Qt::Key_Delete),
                             [this] { Esegui([this] { return FStato->RimuoviFiltri(); }); });
    azCopia =
        azione(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { Griglia->CopiaInAppunti(true); });
    azExcel = azione(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X), [this] { Griglia->CopiaInExcel(true); });
    // The box is filtered so that arrows, Home and End reach the row and column actions before the
    // line edit uses them to move its caret.
    Ricerca->installEventFilter(this);
    // The dialog filters itself too, for the wheel events that arrive at the window.
    installEventFilter(this);

    // textEdited comes from the user's typing and not from setText, so when Aggiorna refills the
    // box the mark stays set.
    connect(Ricerca, &QLineEdit::textEdited, this, [this] { btOk->setDefault(false); });
    connect(btApplicaFiltro, &QToolButton::clicked, this,
            [this] { ProteggiEvento([this] { Esegui([this] { return FStato->Applica(); }); }); });
    connect(btRimuoviFiltri, &QToolButton::clicked, this,
            [this] { ProteggiEvento([this] { Esegui([this] { return FStato->RimuoviFiltri(); }); }); });
    connect(btNew, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { Nuovo(); }); });
    connect(btApri, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { ApriVarianti(); }); });
    connect(btModifica, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { Modifica(); }); });
    // activated is sent for a choice made by the user, so the filling of the combo in InitRicerca
    // starts no search.
    connect(cbOpzioni, &QComboBox::activated, this, [this](int) {
        ProteggiEvento([this] {
            FStato->SceltaFiltro = cbOpzioni->currentIndex();
            CambiaOrdine();
        });
    });
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Conferma(); }); });
    connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    Griglia->OnDblClick = [this](TKDBGriglia *) { Conferma(); };
    Griglia->OnTitleClick = [this](TKDBGriglia *, int colonna) {
        ProteggiEvento([this, colonna] { Esegui([this, colonna] { return FStato->TitoloCliccato(colonna); }); });
    };
    ScalaForm(this);
    Ricerca->setFocus();
}

TFRicerca::~TFRicerca()
{
    // FSorgente is a member and dies when this body ends, while the grid and qFind are children
    // deleted later by the base destructor. Both links are cut first, so that neither is left
    // pointing at a destroyed source.
    Griglia->SetDataSource(nullptr);
    FSorgente->SetDataSet(nullptr);
}

void TFRicerca::InitRicerca(TField *campo, const QString &codice, const QString &parametri,
                            const QString &file, int ordine, int colonna)
{
    FStato->InitRicerca(campo, codice, parametri, file, ordine, colonna);
    // The request is copied here, so RicercaRichiesta must be set before this method is called.
    FStato->InfoRic.vRicerca = RicercaRichiesta;
    setWindowTitle(FStato->Titolo.isEmpty() ? QStringLiteral("Ricerca") : FStato->Titolo);
    cbOpzioni->clear();
    cbOpzioni->addItems(FStato->ScelteFiltro);
    const bool filtro = !FStato->vFiltro.isEmpty();
    lbOpzioni->setVisible(filtro);
    cbOpzioni->setVisible(filtro);
    // With no filters nothing is selected, and Esegui passes choice 0 to the state in place of
    // this -1.
    cbOpzioni->setCurrentIndex(filtro ? 0 : -1);
}

void TFRicerca::AggiungiCondizione(const QString &condizione)
{
    FStato->AggiungiCondizione(condizione);
}

// Turns the caller into a command for the state. No sender means a plain run, as used by the entry
// points, the combo, a focus change and a new record; an object other than the two arrow actions
// becomes cmAltro.
void TFRicerca::CambiaOrdine(QObject *sender)
{
    TStatoRicerca::TComando comando = TStatoRicerca::cmEsegui;
    if (sender == azSinistra)
        comando = TStatoRicerca::cmSinistra;
    else if (sender == azDestra)
        comando = TStatoRicerca::cmDestra;
    else if (sender)
        comando = TStatoRicerca::cmAltro;
    Esegui([this, comando] { return FStato->CambiaOrdine(comando); });
}

void TFRicerca::Esegui(const std::function<TStatoRicerca::TEsito()> &passo)
{
    // If a step leads back here, for example by moving the focus out of the box, the inner request
    // is dropped and not queued, so the state is never changed by two steps at once.
    if (FInEsecuzione)
        return;
    FInEsecuzione = true;
    TStatoRicerca::TEsito esito = TStatoRicerca::esNessuno;
    try {
        FStato->TestoRicerca = Ricerca->text();
        // Before exec the combo is not visible even when filters exist, so vFiltro is tested as
        // well; otherwise the first search would ignore the selected filter.
        FStato->SceltaFiltro =
            cbOpzioni->isVisible() || !FStato->vFiltro.isEmpty() ? cbOpzioni->currentIndex() : 0;
        esito = passo();
    } catch (...) {
        // Without this reset a failed step would leave the flag set and later searches would be
        // silently skipped. The exception goes on to the caller and Aggiorna is not reached, so
        // the widgets stay as they were.
        FInEsecuzione = false;
        throw;
    }
    FInEsecuzione = false;
    Aggiorna(esito);
}

// Brings the widgets in line with the outcome of a step. The branches that return keep the text as
// typed; those that break go on to rewrite the label and the box for the column now searched.
void TFRicerca::Aggiorna(TStatoRicerca::TEsito esito)
{
    switch (esito) {
    // A beep or a stop leaves the default mark alone, so text that was pending is tried again at
    // the next Enter.
    case TStatoRicerca::esBeep: Beep(); return;
    case TStatoRicerca::esFermato: return;
    case TStatoRicerca::esNessuno:
        // Nothing new to look for: the next Enter confirms.
        btOk->setDefault(true);
        return;
    case TStatoRicerca::esErrore:
        // Ok stays disabled after an error until a later run ends in esEseguito, the branch that
        // can enable it again.
        btOk->setEnabled(false);
        pSelectTOP->hide();
        return;
    case TStatoRicerca::esEseguito:
        btOk->setEnabled(FStato->OkAbilitato);
        // The Italian locale is fixed so that the number matches the sentence around it, with
        // 10000 written as 10.000 on a system in any language.
        pSelectTOP->setText(QStringLiteral(" Elenco limitato ai primi ") +
                            QLocale(QLocale::Italian).toString(MaxRecordRicerca) +
                            QStringLiteral(" record. Utilizzare il filtro per ridurre la selezione."));
        pSelectTOP->setVisible(FStato->AvvisoTop);
        break;
    case TStatoRicerca::esEtichette: break;
    }
    Etichetta->setText(FStato->Etichetta());
    Ricerca->setText(FStato->TestoColonnaRicerca());
    // Selected text is replaced by the next key typed, so a new search needs no clearing.
    Ricerca->selectAll();
    btOk->setDefault(true);
}

void TFRicerca::Dimensiona()
{
    QScreen *schermo = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = schermo ? schermo->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect intero = schermo ? schermo->geometry() : area;
    int larghezza = FStato->LarghezzaColonne();
    TDBGridOptions opzioni = Griglia->Options();
    // On a screen 1024 wide the limit is 984: columns adding up to 1200 give a window of 984
    // without row selection, while 700 keeps it. The option is set again in the other branch
    // because this method also runs after a change of descriptor file.
    if (larghezza > intero.width() - 40) {
        larghezza = intero.width() - 40;
        opzioni &= ~TDBGridOptions(dgRowSelect);
    } else {
        opzioni |= dgRowSelect;
    }
    Griglia->SetOptions(opzioni);
    // The rows just shown or hidden by InitRicerca count in the minimum only once the layout has
    // been recalculated.
    layout()->activate();
    int minimo = layout()->minimumSize().width();
    if (cbOpzioni->isVisible())
        minimo += 180;
    larghezza = std::max(larghezza, minimo);
    // With 768 available the height is at least 568; a window already taller keeps its own.
    const int altezza = std::max(height(), area.height() - 200);
    setFixedSize(larghezza, altezza);
    // The offsets start from the corner of the available area, which need not be 0,0 with a
    // taskbar or a second screen.
    move(area.left() + (area.width() - larghezza) / 2, area.top() + (area.height() - altezza) / 2);
}

// Shared by Enter, the Ok button and a double click in the grid, so the disabled button must be
// tested here as well. An empty result keeps the window open, because after acceptance the entry
// points read the current row.
void TFRicerca::Conferma()
{
    if (!btOk->isEnabled() || !qFind->Active() || qFind->IsEmpty())
        return;
    accept();
}

void TFRicerca::Nuovo()
{
    if (!RicercaRichiesta || !RicercaRichiesta->SUNuovo)
        return;
    bool aggiorna = false;
    RicercaRichiesta->SUNuovo(this, aggiorna);
    if (aggiorna) {
        // The text in the box may be the same as before, so the last run is forgotten to have the
        // query run again and show the new record.
        FStato->DimenticaUltimaEsecuzione();
        CambiaOrdine();
    }
}

void TFRicerca::ApriVarianti()
{
    if (!ProcScegliRicerca)
        return;
    const QString file = ProcScegliRicerca(this, qFind->Database(), FStato->InfoRic.vCodiceRicerca,
                                           FStato->InfoRic.vDescrittore);
    // Picking the file already in use, in whatever case it is written, keeps the current search
    // and its position.
    if (!file.isEmpty() && file.compare(FStato->InfoRic.vDescrittore, Qt::CaseInsensitive) != 0)
        CambiaVariante(file);
}

void TFRicerca::Modifica()
{
    if (!ProcApriWizardRicerca)
        return;
    QString salvato;
    // Unlike in ApriVarianti the name is not compared with the one in use: the same file may have
    // been saved with new contents and must be read again.
    if (ProcApriWizardRicerca(this, qFind->Database(), FStato->InfoRic.vCodiceRicerca,
                              FStato->InfoRic.vDescrittore, salvato) &&
        !salvato.isEmpty())
        CambiaVariante(salvato);
}

void TFRicerca::CambiaVariante(const QString &file)
{
    TSospendiDisegno sospeso(this);
    // These are copies, not references, because InitRicerca is about to refill the state they come
    // from. The initial text and the extra condition are then put back, so the caller's
    // restriction also holds for the new file.
    const TFInfoRicerca info = FStato->InfoRic;
    const QString condizione = FStato->vaddWHERE;
    InitRicerca(info.vField, info.vCodiceRicerca, QString(), file, info.vTipoRicerca, info.vColonna);
    FStato->InfoRic.vTesto = info.vTesto;
    AggiungiCondizione(condizione);
    // The old result is closed and the box emptied before the search, so text typed for the
    // previous columns is not applied to the new ones.
    qFind->Close();
    Ricerca->clear();
    CambiaOrdine();
    // Dimensiona ends with a fixed size, so its limits are lifted before the window is measured
    // again for the new columns.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Dimensiona();
    if (Posiziona)
        Posiziona();
}

bool TFRicerca::eventFilter(QObject *o, QEvent *e)
{
    // A key seen as ShortcutOverride is accepted so that Qt sends it on as a normal key press
    // instead of a shortcut. The action is then triggered on the KeyPress alone, once per press.
    if (o == Ricerca && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Keys of the numeric pad carry an extra modifier that would keep them from matching the
        // plain shortcuts.
        const QKeySequence tasto(QKeyCombination(k->modifiers() & ~Qt::KeypadModifier, Qt::Key(k->key())));
        for (QAction *a : Ricerca->actions())
            if (a->shortcut() == tasto) {
                e->accept();
                if (e->type() == QEvent::KeyPress)
                    a->trigger();
                return true;
            }
        // Enter is consumed here, otherwise the dialog would also handle it and click its default
        // button. After typing, the first Enter searches; once the search has set the mark again,
        // the next one confirms.
        if (e->type() == QEvent::KeyPress && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            k->modifiers() == Qt::NoModifier) {
            ProteggiEvento([this] {
                if (btOk->isDefault())
                    Conferma();
                else
                    Esegui([this] { return FStato->Applica(); });
            });
            return true;
        }
    }
    if (o == Ricerca && e->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        // Switching to another window or opening a popup takes the focus just for a while, so the
        // typed text goes on waiting. Leaving for another control of the dialog runs the search.
        if (isVisible() && motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason &&
            !btOk->isDefault())
            ProteggiEvento([this] {
                // The mark is set before the search, so a further loss of focus while it runs does
                // not ask for another.
                btOk->setDefault(true);
                CambiaOrdine();
            });
    }
    if (e->type() == QEvent::Wheel && o == this) {
        // One event moves one row whatever the size of its delta: a positive one goes up, a
        // negative one down. It is consumed even when the query is closed.
        const int delta = static_cast<QWheelEvent *>(e)->angleDelta().y();
        if (delta != 0 && qFind->Active())
            ProteggiEvento([&] { qFind->MoveBy(delta > 0 ? -1 : 1); });
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- entry points

bool RicercaControllo(QWidget *controllo, TRicerca &ricerca, TField *campo, const QString &parametri,
                      const QString &testo, int ordine, const TRicercaEvent &onRicerca)
{
    // A field named by the request replaces the one passed in, and from here on it also decides
    // the database and the form's dataset.
    if (ricerca.CampoRicerca)
        campo = ricerca.CampoRicerca;
    // A lookup ends by writing into the field, so a read-only one is refused before any window is
    // built. Other kinds of search just move the form to a record and can go on.
    if (campo && campo->ReadOnly() && ricerca.Tipo == trLookUp)
        return false;
    TClessidra clessidra;
    TFRicerca finestra(controllo);
    finestra.RicercaRichiesta = &ricerca;
    finestra.btNew->setVisible(bool(ricerca.SUNuovo));
    QString where;
    if (onRicerca) {
        // The handler can put an extra condition in where, or stop the search: EAbort ends it
        // silently, another exception is shown first, with the hourglass removed so the message
        // appears under a normal cursor.
        try {
            onRicerca(controllo, where);
        } catch (const EAbort &) {
            return false;
        } catch (const std::exception &e) {
            clessidra.Fine();
            MostraErrore(QString::fromUtf8(e.what()));
            return false;
        }
    }
    finestra.qFind->SetDatabase(DatabaseRicerca(ricerca, campo));
    TDataSet *formDataSet = campo ? campo->DataSet() : nullptr;
    const bool lookup = ricerca.Tipo == trLookUp;

    // Applies the chosen row, and serves both the custom zoom and the standard window since both
    // leave their result in finestra.qFind. A lookup copies values into the form; otherwise the
    // form's dataset is moved to the matching record.
    auto scrivi = [&] {
        TSospendiDisegno sospeso(controllo);
        if (lookup) {
            ScriviSceltaRicerca(*finestra.qFind, campo, ricerca.AssocCampi());
            return;
        }
        if (!formDataSet)
            return;
        QString filtro, orderBy;
        // The handlers get the filter before Locate runs, so the record is looked for in the
        // dataset as they leave it.
        if (auto *edit = qobject_cast<TKDBEdit *>(controllo); edit && edit->OnApplicaFiltroRicerca) {
            FiltroScelto(finestra.qFind->SQL(), filtro, orderBy);
            edit->OnApplicaFiltroRicerca(controllo, filtro, orderBy);
        } else if (auto *combo = qobject_cast<TKDBLUCombo *>(controllo);
                   combo && combo->OnApplicaFiltroRicerca) {
            FiltroScelto(finestra.qFind->SQL(), filtro, orderBy);
            combo->OnApplicaFiltroRicerca(controllo, filtro, orderBy);
        }
        QStringList colonne, campi;
        QVariantList valori;
        const TStatoRicerca &s = finestra.Stato();
        // Descriptor columns and query fields are paired by position, so the loop stops at the
        // shorter of the two. The name, without its table prefix, serves to find the same column
        // in the form.
        for (int i = 0; i < s.MaxCampi && i < finestra.qFind->FieldCount(); ++i) {
            TField *f = formDataSet->FindField(NomeSenzaPrefisso(s.RCampi[i].Nome));
            // A column that the form lacks or does not store as data is left out of the match.
            if (!f || f->FieldKind() != fkData)
                continue;
            campi << f->FieldName();
            valori << finestra.qFind->Fields().at(i)->AsVariant();
        }
        // Columns Code and Name with 7 and "Bolt" become "Code;Name" and a list of two values,
        // while a single column passes its bare value and not a list of one.
        if (!campi.isEmpty())
            formDataSet->Locate(campi.join(QLatin1Char(';')),
                                valori.size() == 1 ? valori.first() : QVariant(valori), {});
    };

    // A custom zoom registered for the descriptor replaces the standard window, but a call that
    // passes parameters skips it.
    if (parametri.isEmpty()) {
        if (TXCustomZoomClass classe = TXCustomZoomFactory::GetCustomZoom(ricerca.Descrittore)) {
            std::unique_ptr<TXCustomZoom> zoom = classe(campo, where, finestra.qFind, ricerca.Tipo);
            clessidra.Fine();
            if (!zoom || !zoom->Execute())
                return false;
            scrivi();
            return true;
        }
    }

    TField *campoRicerca = campo;
    // For a lookup field the search is first set up on its key: KeyFields "A;B" gives the field A
    // of the form's dataset.
    if (campo && campo->Lookup() && formDataSet) {
        const QStringList chiavi = DividiNomiCampi(campo->KeyFields);
        if (!chiavi.isEmpty())
            campoRicerca = formDataSet->FindField(chiavi.first());
    }
    try {
        finestra.InitRicerca(campoRicerca, ricerca.Descrittore, parametri, QString(), ordine,
                             ricerca.Colonna);
    } catch (const std::exception &) {
        // If setting up on the key field fails, the original field is tried. When the two are the
        // same a second attempt would fail alike, so the error is passed on.
        if (campoRicerca == campo)
            throw;
        finestra.InitRicerca(campo, ricerca.Descrittore, parametri, QString(), ordine, ricerca.Colonna);
    }
    // The text and the condition must be in the state before CambiaOrdine runs the first search.
    finestra.Stato().InfoRic.vTesto = testo;
    finestra.AggiungiCondizione(where);
    finestra.CambiaOrdine();
    finestra.Dimensiona();
    // Kept in the window because CambiaVariante must place the row again after loading another
    // file. It holds references to locals of this function, which stay valid because exec returns
    // before they go.
    finestra.Posiziona = [&] {
        // Without a text from the caller, the field's present content decides the starting row.
        const QString t = testo.isEmpty() && campo ? campo->AsString() : testo;
        PosizionaRicerca(finestra.Stato(), formDataSet, campo, t, lookup, ricerca.AssocCampi());
    };
    finestra.Posiziona();
    clessidra.Fine();
    if (finestra.exec() != QDialog::Accepted)
        return false;
    scrivi();
    return true;
}

// Searches without a form field. valore goes in as the value to start from and comes out as the
// chosen key; on a cancel or an empty table it keeps what the caller passed.
bool ApriRicercaValori(QWidget *proprietario, TRicerca &ricerca, const QString &colonnaChiave, int ordine,
                       QStringList *valori, const QString &condizione, QString &valore)
{
    TClessidra clessidra;
    TFRicerca finestra(proprietario);
    finestra.RicercaRichiesta = &ricerca;
    finestra.btNew->setVisible(bool(ricerca.SUNuovo));
    finestra.qFind->SetDatabase(ricerca.DataBase
                                    ? ricerca.DataBase.data()
                                    : ZEVSession().GetDatabase(QStringLiteral("GlobalDatabase")));
    finestra.InitRicerca(nullptr, ricerca.Descrittore, QString(), QString(), ordine, ricerca.Colonna);
    finestra.AggiungiCondizione(condizione);
    finestra.CambiaOrdine();
    // When the descriptor opens its query at once, an empty result means there is nothing to
    // choose from, so a message takes the place of the window. Without that flag the window opens
    // empty and waits for a search.
    if (finestra.Stato().AutoOpenDescrittore && (!finestra.qFind->Active() || finestra.qFind->IsEmpty())) {
        clessidra.Fine();
        MostraInformazione(QStringLiteral("La tabella sulla quale stiamo effettuando la ricerca è vuota!"));
        return false;
    }
    finestra.Dimensiona();
    const QString cercato = valore;
    finestra.Posiziona = [&] {
        TXQuery &q = *finestra.qFind;
        if (cercato.isEmpty() || !q.Active() || q.IsEmpty())
            return;
        // Placing the row is a convenience: if the value cannot be looked up in that column, the
        // window still opens.
        try {
            TField *f = q.FindField(NomeSenzaPrefisso(colonnaChiave));
            // Case is ignored and the beginning is enough, so "bo" can stop at "Bolt".
            if (f)
                q.Locate(f->FieldName(), cercato, TLocateOptions(loCaseInsensitive) | loPartialKey);
        } catch (const std::exception &) {
        }
    };
    finestra.Posiziona();
    clessidra.Fine();
    if (finestra.exec() != QDialog::Accepted)
        return false;
    TXQuery &q = *finestra.qFind;
    TField *chiave = q.FindField(NomeSenzaPrefisso(colonnaChiave));
    // The name without prefix is tried first; the full one then serves a query whose column name
    // itself contains the dot.
    if (!chiave)
        chiave = q.FieldByName(colonnaChiave);
    valore = chiave->AsString();
    if (valori) {
        // Old content is dropped, then the row's fields follow as "Name=value" lines, the form
        // that ValoreRicerca reads.
        valori->clear();
        for (TField *f : q.Fields())
            *valori << f->FieldName() + QLatin1Char('=') + f->AsString();
    }
    return true;
}

bool ApriRicerca(QWidget *proprietario, TRicerca &ricerca, const QString &colonnaChiave, int ordine,
                 const QString &condizione, QString &valore)
{
    // The null list tells the function above to return the key alone.
    return ApriRicercaValori(proprietario, ricerca, colonnaChiave, ordine, nullptr, condizione, valore);
}
