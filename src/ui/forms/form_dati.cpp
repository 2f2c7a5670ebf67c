#include "ui/forms/form_dati.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/db_controlli.h"
#include "ui/controls/griglia.h"
#include "ui/controls/guida.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/pannelli.h"
#include "ui/controls/pannello_dati.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"
#include "ui/controls/tasti_funzione.h"
#include "ui/dati_ini.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/log_accessi.h"
#include "ui/forms/parametri_salvati.h"
#include "ui/forms/posizioni_widget.h"

#include <utility>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

std::function<void(TDataSet *tabella, int kPostIN)> ProcCollegaPostINARecord;
std::function<void(TXForm *form, int kPostIN)> ProcCollegaPostINTrascinato;

namespace {

bool InModifica(const TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

template <class T>
T *Antenato(QWidget *w, const QWidget *limite)
{
    for (QWidget *p = w; p && p != limite; p = p->parentWidget())
        if (auto *t = qobject_cast<T *>(p))
            return t;
    return nullptr;
}

QAction *Voce(QWidget *form, const QString &nome, const QString &testo, const QString &hint = QString())
{
    auto *a = new QAction(testo, form);
    a->setObjectName(nome);
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    return a;
}

// The client size of a form, through its MDI sub-window when it lives in one.
void ImpostaDimensioneClient(TForm *form, const QSize &client)
{
    if (TXSottoFinestra *s = SottoFinestraForm(form)) {
        const QMargins m = s->contentsMargins();
        s->resize(client.width() + m.left() + m.right(), client.height() + m.top() + m.bottom());
    }
    form->resize(client);
}

// What a data form lends to saving and recalling its selection parameters.
bool FormParametriBase(QObject *o, TXFormParametri &p)
{
    auto *f = qobject_cast<TFDBChildBase *>(o);
    if (!f)
        return false;
    p.Form = f;
    p.DataSet = f->DSMain->DataSet();
    if (f->OnSaveCurrentParams)
        p.OnSaveCurrentParams = [f](TStringList &v) { f->OnSaveCurrentParams(f, v); };
    if (f->OnLoadSavedParams)
        p.OnLoadSavedParams = [f](TStringList &v) { f->OnLoadSavedParams(f, v); };
    return dynamic_cast<TXMemTable *>(p.DataSet) != nullptr;
}

void RegistraAccesso(TXAccessLogType tipo, const QObject *form, const QString &scelta, const QString &titolo)
{
    TXAccessLogManager &log = TXAccessLogManager::Instance();
    try {
        if (log.Active())
            log.LogAccess(tipo, NomeClasseLayout(form), scelta, titolo);
    } catch (...) {
        // The log never keeps a form from opening or closing.
    }
}

void OverrideCursore() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void RipristinaCursore() { QApplication::restoreOverrideCursor(); }

} // namespace

// ---------------------------------------------------------------- TFDBChildBase

TFDBChildBase::TFDBChildBase(QWidget *owner) : TXForm(owner), DSMain(new TXDataSource(this))
{
    DSMain->setObjectName(QStringLiteral("DSMain"));
    DSMain->AutoEdit = false;
    if (!ProcFormParametri)
        ProcFormParametri = FormParametriBase;
    DSMain->OnDataChange = [this](TDataSource *, TField *campo) { ProteggiEvento([&] { DSMainDataChange(campo); }); };
    DSMain->OnStateChange = [this](TDataSource *) { ProteggiEvento([&] { DSMainStateChange(); }); };

    mnuEsporta = Voce(this, QStringLiteral("mnuEsporta"), QStringLiteral("Esporta su excel"),
                      QStringLiteral("Esporta i dati della griglia su excel"));
    mnuCopia = Voce(this, QStringLiteral("mnuCopia"), QStringLiteral("Copia in appunti"),
                    QStringLiteral("Copia i dati della griglia negli appunti"));
    connect(mnuEsporta, &QAction::triggered, this, [this] { ProteggiEvento([&] { mnuEsportaClick(mnuEsporta); }); });
    connect(mnuCopia, &QAction::triggered, this, [this] { ProteggiEvento([&] { mnuEsportaClick(mnuCopia); }); });

    mgSuccX = Voce(this, QStringLiteral("mgSuccX"), QStringLiteral("Controllo successivo"));
    mgPrecX = Voce(this, QStringLiteral("mgPrecX"), QStringLiteral("Controllo precedente"));
    mgSucc = Voce(this, QStringLiteral("mgSucc"), QStringLiteral("Controllo successivo"));
    mgPrec = Voce(this, QStringLiteral("mgPrec"), QStringLiteral("Controllo precedente"));
    for (QAction *a : {mgSuccX, mgPrecX, mgSucc, mgPrec})
        a->setVisible(false);
    DivStampaPagina = new QAction(this);
    DivStampaPagina->setSeparator(true);
    DivStampaPagina->setObjectName(QStringLiteral("DivStampaPagina"));
    DivStampaPagina->setVisible(false);
    StampaFinestra = Voce(this, QStringLiteral("StampaFinestra"), QStringLiteral("Stampa Finestra"));
    StampaFinestra->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_S));
    mnuSalvaBitmap = Voce(this, QStringLiteral("mnuSalvaBitmap"), QStringLiteral("Salva immagine finestra"));
    mnuSalvaBitmap->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_B));
    mnuSalvaPngInterno =
        Voce(this, QStringLiteral("mnuSalvaPngInterno"), QStringLiteral("Salva immagine finestra (interno)"));
    mnuSalvaPngInterno->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_I));
    // The menu is never shown on a right click: its shortcuts work on the whole form.
    for (QAction *a : {StampaFinestra, mnuSalvaBitmap, mnuSalvaPngInterno}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(StampaFinestra, &QAction::triggered, this, [this] { ProteggiEvento([&] { StampaFinestraClick(); }); });
    connect(mnuSalvaBitmap, &QAction::triggered, this,
            [this] { ProteggiEvento([&] { mnuSalvaBitmapClick(mnuSalvaBitmap); }); });
    connect(mnuSalvaPngInterno, &QAction::triggered, this,
            [this] { ProteggiEvento([&] { mnuSalvaBitmapClick(mnuSalvaPngInterno); }); });

    mbgNuovo = Voce(this, QStringLiteral("mbgNuovo"), QStringLiteral("&Nuovo"));
    mbgModifica = Voce(this, QStringLiteral("mbgModifica"), QStringLiteral("&Modifica"));
    mbgSalva = Voce(this, QStringLiteral("mbgSalva"), QStringLiteral("&Salva"));
    mbgAnnulla = Voce(this, QStringLiteral("mbgAnnulla"), QStringLiteral("&Annulla"));
    mbgRefresh = Voce(this, QStringLiteral("mbgRefresh"), QStringLiteral("&Refresh"));

    spDimW = new QPushButton(this);
    spDimW->setObjectName(QStringLiteral("spDimW"));
    spDimW->setGeometry(486 - 25, 319 - 25, 25, 25);
    spDimW->setFocusPolicy(Qt::NoFocus);
    spDimW->hide();

    setWindowTitle(QStringLiteral("StandardDBChild"));
    resize(486, 319);
    OnXUsaPostIN = [this](QObject *s, bool &a, QString &t) { XFormXUsaPostIN(s, a, t); };
    OnXCollegaPostIN = [this](QObject *s, int k, bool &a) { XFormXCollegaPostIN(s, k, a); };
    OnActivate = [this](QObject *) { ActivateMDI(); };
    // A memo dragged from its window may be dropped here, to link it to the record shown.
    setAcceptDrops(true);
}

TFDBChildBase::~TFDBChildBase()
{
    // The sources must not call back into a half-destroyed form.
    DSMain->OnDataChange = nullptr;
    DSMain->OnStateChange = nullptr;
    if (IFinestraPrincipale *f = FinestraPrincipale())
        f->ChiudiMdiChild(this);
}

namespace
{
QMenu *Menu(QWidget *form, QMenu *&menu, const char *nome, const QList<QAction *> &voci)
{
    if (!menu) {
        menu = new QMenu(form);
        menu->setObjectName(QLatin1String(nome));
        menu->addActions(voci);
    }
    return menu;
}
} // namespace

QMenu *TFDBChildBase::pmExcel() { return Menu(this, FpmExcel, "pmExcel", {mnuEsporta, mnuCopia}); }

QMenu *TFDBChildBase::PopupBase()
{
    return Menu(this, FPopupBase, "PopupBase",
                {mgSuccX, mgPrecX, mgSucc, mgPrec, DivStampaPagina, StampaFinestra, mnuSalvaBitmap, mnuSalvaPngInterno});
}

QMenu *TFDBChildBase::PopupBaseGriglia()
{
    return Menu(this, FPopupBaseGriglia, "PopupBaseGriglia", {mbgNuovo, mbgModifica, mbgSalva, mbgAnnulla, mbgRefresh});
}

bool TFDBChildBase::FMassimizzata() const
{
    const TXSottoFinestra *s = SottoFinestraForm(this);
    return s && s->Massimizzata();
}

void TFDBChildBase::FormCreate()
{
    // 1
    if (IFinestraPrincipale *f = FinestraPrincipale())
        f->AttivaMdiChild(this);
    TXSottoFinestra *sotto = InserisciInAreaMDI(this);
    ScalaForm(this);
    // 2
    IsClosed = false;
    XPostIN = TXPostIN();
    HTMLHelpTopic.clear();
    OnChildKeyPress = nullptr;
    SavedCaption.clear();
    setWindowIcon(QApplication::windowIcon());
    // 3
    DSMain->AutoEdit = DatiINI().ModificaAutomatica;
    auto *tabella = dynamic_cast<TXTable *>(DSMain->DataSet());
    if (tabella)
        tabella->ConfermaSalvataggio = !DatiINI().SalvaAutomatico;
    // 4
    PrimoControllo = ActiveControl;
    // 5
    if (tabella && tabella->Database()) {
        tabella->CaricaDizionario();
        if (tabella->AreaUtente())
            InitDatiEstensione(DSMain, tabella);
    }
    // 6
    ImpostaDimensioneClient(this, QSize(spDimW->x() + spDimW->width(), spDimW->y() + spDimW->height()));
    if (sotto) {
        MinDimW = sotto->size();
        sotto->SetMinDimW(MinDimW);
        sotto->move(0, 0);
        connect(sotto->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sotto](QMdiSubWindow *w) {
            ProteggiEvento([&] {
                if (w == sotto)
                    ActivateMDI();
                else if (!IsClosed)
                    FormDeactivate();
            });
        });
    } else {
        MinDimW = size();
        setMinimumSize(MinDimW);
    }
    // 7
    CaricaLayoutForm(this);
    // 8
    FStartCaption = windowTitle();
    if (IFinestraPrincipale *f = FinestraPrincipale())
        FUltimaScelta = f->kUltimaScelta();
    // 9
    RegistraAccesso(altFormOpen, this, FUltimaScelta, FStartCaption);
}

void TFDBChildBase::PreparaPosizionamento(bool &Posiziona, bool &Posizionato)
{
    Posiziona = true;
    Posizionato = false;
}

TKFormati *TFDBChildBase::GetFormati() { return nullptr; }

void TFDBChildBase::InitProtezioni(int lAccesso, int lProtezione, const QString &HTopic, TTipoApertura Tipo)
{
    OverrideCursore();
    try {
        HTMLHelpTopic = HTopic;
        HelpTopicCorrente = HTopic;
        vLivelloProt = lProtezione;
        ImpostaFormatiControlli(this, GetFormati(), lProtezione);
        TDataSet *ds = DSMain->DataSet();
        if (ds) {
            if (auto *t = dynamic_cast<TXTable *>(ds)) {
                const bool elimina = lAccesso <= 0;
                const bool soloLettura = lAccesso > 1;
                if (t->CanDelete != elimina || t->ReadOnly() != soloLettura) {
                    if (t->Active())
                        t->Close();
                    t->CanDelete = elimina;
                    t->SetReadOnly(soloLettura);
                }
            }
            if (Tipo != taNessuno) {
                ds->DisableControls();
                try {
                    bool posiziona = true;
                    bool posizionato = false;
                    const bool richiesta = (Tipo == taPrimo || Tipo == taUltimo) && RecordCTRLK.Flag;
                    if (richiesta)
                        PreparaPosizionamento(posiziona, posizionato);
                    if (!ds->Active())
                        ds->Open();
                    bool trovato = false;
                    if (richiesta) {
                        if (posiziona) {
                            QString chiavi;
                            if (auto *c = dynamic_cast<TXCustomClientDataSet *>(ds))
                                chiavi = c->IndexFieldNames();
                            if (chiavi.isEmpty() && ds->FieldCount() > 0)
                                chiavi = ds->Fields().first()->FieldName();
                            try {
                                trovato = !chiavi.isEmpty() && ds->Locate(chiavi, RecordCTRLK.Id, TLocateOptions());
                            } catch (...) {
                                trovato = false;
                            }
                        } else {
                            trovato = posizionato;
                        }
                    }
                    if (!trovato) {
                        if (Tipo == taPrimo)
                            ds->First();
                        else if (Tipo == taUltimo)
                            ds->Last();
                        else if (Tipo == taInserimento)
                            ds->Insert();
                    }
                } catch (...) {
                    ds->EnableControls();
                    throw;
                }
                ds->EnableControls();
            } else if (DSMain->Tag != 99 && !ds->Active()) {
                ds->Open();
            }
        }
        if (OnAfterInitProtezioni)
            OnAfterInitProtezioni(this);
    } catch (...) {
        RipristinaCursore();
        throw;
    }
    RipristinaCursore();
}

void TFDBChildBase::ActivateMDI()
{
    HelpTopicCorrente = HTMLHelpTopic;
    QWidget *attivo = ControlloAttivo();
    if (attivo && isAncestorOf(attivo)) {
        if (auto *e = qobject_cast<TKDBEdit *>(attivo)) {
            e->AnnunciaPulsanti();
            e->AggiornaPostIT();
        } else if (auto *c = qobject_cast<TKDBLUCombo *>(attivo)) {
            c->AnnunciaPulsanti();
        } else {
            DisabilitaPulsanti();
        }
    } else {
        DisabilitaPulsanti();
    }
    IFinestraPrincipale *f = FinestraPrincipale();
    if (!f)
        return;
    if (DSMain->Tag == -1 || DSMain->Tag == -99)
        f->MDIGetFocus(this, nullptr, crNessuno);
    else if (DSMain->Tag == -2)
        f->MDIGetFocus(this, DSMain, crSoloNavigazione);
    else if (DSMain->Tag == -3)
        f->MDIGetFocus(this, DSMain, crSalvaAnnulla);
    else
        f->MDIGetFocus(this, DSMain, crTutti);
}

void TFDBChildBase::FormDeactivate() { DisabilitaPulsanti(); }

void TFDBChildBase::showEvent(QShowEvent *e)
{
    TXForm::showEvent(e);
    // A stored or designed size smaller than the controls grows to fit them.
    if (!std::exchange(FAdattataAlContenuto, true))
        ProteggiEvento([&] { AdattaFormAlContenuto(this); });
    ProteggiEvento([&] { ActivateMDI(); });
}

void TFDBChildBase::keyPressEvent(QKeyEvent *e)
{
    // F1 that no control took: the form's help topic.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier && HelpDisponibile() &&
        !HelpTopicCorrente.isEmpty()) {
        ProteggiEvento([&] { MostraHelp(HelpTopicCorrente); });
        e->accept();
        return;
    }
    TXForm::keyPressEvent(e);
}

bool TFDBChildBase::event(QEvent *e)
{
    // A form outside an MDI area is activated as a window.
    if (!SottoFinestraForm(this)) {
        if (e->type() == QEvent::WindowActivate)
            ProteggiEvento([&] { ActivateMDI(); });
        else if (e->type() == QEvent::WindowDeactivate)
            ProteggiEvento([&] { FormDeactivate(); });
    }
    return TXForm::event(e);
}

int TFDBChildBase::PostINAccettato(const QMimeData *dati)
{
    if (!ProcCollegaPostINTrascinato || !dati || !dati->hasFormat(QString::fromLatin1(kFormatoPostIN)) ||
        !OnXUsaPostIN)
        return 0;
    bool ok = false;
    const qint64 processo = dati->data(QString::fromLatin1(kFormatoPostINProcesso)).toLongLong(&ok);
    if (!ok || processo != QCoreApplication::applicationPid())
        return 0;
    const int k = dati->data(QString::fromLatin1(kFormatoPostIN)).toInt(&ok);
    if (!ok || k <= 0)
        return 0;
    bool abilitato = false;
    QString titolo;
    OnXUsaPostIN(this, abilitato, titolo);
    return abilitato ? k : 0;
}

// Entering is answered as moving over the form: a memo the form accepts now.
void TFDBChildBase::dragEnterEvent(QDragEnterEvent *e) { dragMoveEvent(e); }

void TFDBChildBase::dragMoveEvent(QDragMoveEvent *e)
{
    bool accettato = false;
    ProteggiEvento([&] { accettato = PostINAccettato(e->mimeData()) > 0; });
    if (accettato)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TFDBChildBase::dropEvent(QDropEvent *e)
{
    ProteggiEvento([&] {
        const int k = PostINAccettato(e->mimeData());
        if (k <= 0) {
            e->ignore();
            return;
        }
        e->acceptProposedAction();
        ProcCollegaPostINTrascinato(this, k);
    });
}

void TFDBChildBase::DSMainDataChange(TField *campo)
{
    (void)campo;
    TDataSet *ds = DSMain->DataSet();
    if (!ds)
        return;
    try {
        if (ds->State() == dsBrowse) {
            QWidget *attivo = ControlloAttivo();
            if (auto *e = qobject_cast<TDBEdit *>(attivo); e && isAncestorOf(e)) {
                e->selectAll();
                if (auto *k = qobject_cast<TKDBEdit *>(e))
                    k->AggiornaPostIT();
            }
        }
        if (IFinestraPrincipale *f = FinestraPrincipale())
            f->ChildStateChange(this, DSMain);
        if (!XPostIN.Utilizza || !ds->Active())
            return;
        if (!XPostIN.Campo) {
            XPostIN.Campo = ds->FindField(QStringLiteral("KPostIN"));
            if (!XPostIN.Campo) {
                XPostIN.Utilizza = false;
                return;
            }
        }
        const int valore = XPostIN.Campo->IsNull() ? 0 : XPostIN.Campo->Value().toInt();
        if (valore != XPostIN.KPostIN) {
            if (XPostIN.KPostIN > 0)
                ChiudiPostIN(XPostIN.KPostIN);
            XPostIN.KPostIN = valore;
            if (valore > 0)
                ApriPostIN(this, valore, true, true);
        }
    } catch (...) {
    }
}

void TFDBChildBase::DSMainStateChange()
{
    TDataSet *ds = DSMain->DataSet();
    if (IFinestraPrincipale *f = FinestraPrincipale())
        f->ChildStateChange(this, DSMain);
    if (ds && ds->State() == dsInsert)
        if (auto *e = qobject_cast<TKDBEdit *>(ControlloAttivo()); e && isAncestorOf(e))
            e->ChiudiPostIT();
    bool continua = true;
    if (OnXCambioStato) {
        try {
            OnXCambioStato(this, continua);
        } catch (...) {
            continua = true;
        }
    }
    if (!continua)
        return;
    if ((!ds || ds->State() != dsEdit) && !FPrimoControlloSospeso) {
        try {
            ImpostaFuoco(PrimoControllo);
        } catch (...) {
        }
    }
    if (dynamic_cast<TXMemTable *>(ds))
        return;
    if (SavedCaption.isEmpty())
        SavedCaption = windowTitle();
    const TDataSetState stato = ds ? ds->State() : dsInactive;
    bool inserito = stato == dsInsert;
    if (stato == dsEdit)
        if (auto *t = dynamic_cast<TXTable *>(ds))
            inserito = t->UpdateStatus() == usInserted;
    if (inserito)
        setWindowTitle(SavedCaption + QStringLiteral(" - [Inserimento]"));
    else if (stato == dsEdit)
        setWindowTitle(SavedCaption + QStringLiteral(" - [Modifica]"));
    else
        setWindowTitle(SavedCaption);
}

bool TFDBChildBase::ComandiRecordConsentiti() const
{
    return DSMain->Tag != -1 && DSMain->Tag != -2 && DSMain->Tag != -99;
}

// The rules, in order: (1) no active control, nothing; (3) arrows in trees and lists, Enter and
// arrows in grids, Alt+Down in combos belong to the control; (4) Enter only with the user's
// setting, a plain one first offered to a combo; (5) Enter and arrows move by the control's
// container; (6) in a grid only Esc and the keys of commands 10 and 4 go on; (7) the descendant's
// own handling; (8) Esc cancels or closes; (9) the record commands.
bool TFDBChildBase::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    static bool inInvio = false;
    if (!figlio || inInvio || IsClosed)
        return false;
    const int tasto = e->key();
    const Qt::KeyboardModifiers mod =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool invio = tasto == Qt::Key_Return || tasto == Qt::Key_Enter;
    const bool freccia = tasto == Qt::Key_Up || tasto == Qt::Key_Down;
    const bool griglia = Antenato<QTableView>(figlio, this) != nullptr;
    const bool combo = qobject_cast<QComboBox *>(figlio) != nullptr;

    if (freccia && (qobject_cast<QTreeView *>(figlio) || qobject_cast<QListView *>(figlio)))
        return false;
    if ((invio || freccia) && griglia)
        return false;
    if (tasto == Qt::Key_Down && mod == Qt::AltModifier && combo)
        return false;

    const bool invioSpostamento = invio && (mod & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (invio && !DatiINI().TastoEnter)
        return false;
    if (invioSpostamento || freccia) {
        if (verifica)
            return true;
        ProteggiEvento([&] {
            if (invio && mod == Qt::NoModifier && combo) {
                QKeyEvent carattere(QEvent::KeyPress, tasto, Qt::NoModifier, QStringLiteral("\r"));
                inInvio = true;
                QCoreApplication::sendEvent(figlio, &carattere);
                inInvio = false;
            }
            QWidget *contenitore = nullptr;
            for (QWidget *p = figlio->parentWidget(); p; p = p->parentWidget())
                if (p == this || qobject_cast<TKDBPanel *>(p) || qobject_cast<TKPageControl *>(p)) {
                    contenitore = p;
                    break;
                }
            const bool indietro = mod & Qt::ShiftModifier;
            if (invio) {
                // The Tab goes through the containers and the control's exit routine as a typed one.
                if (QWidget *fuoco = QApplication::focusWidget())
                    QCoreApplication::postEvent(fuoco, new QKeyEvent(QEvent::KeyPress,
                                                                     indietro ? Qt::Key_Backtab : Qt::Key_Tab,
                                                                     indietro ? Qt::ShiftModifier : Qt::NoModifier));
                return;
            }
            const bool avanti = tasto == Qt::Key_Down;
            if (auto *pannello = qobject_cast<TKDBPanel *>(contenitore))
                pannello->SelectNextCTRL(avanti);
            else if (auto *pagine = qobject_cast<TKPageControl *>(contenitore))
                pagine->SelectNext(avanti);
            else
                SpostaFuoco(figlio, avanti);
        });
        return true;
    }

    const int comando = ComandoDaTasto(tasto, mod);
    if (griglia && tasto != Qt::Key_Escape && tasto != TastiStandard[ctSalva - 1].Tasto &&
        tasto != TastiStandard[ctEliminaConConferma - 1].Tasto)
        return false;

    if (OnChildKeyPress && !verifica) {
        bool continua = true;
        ProteggiEvento([&] { OnChildKeyPress(this, tasto, mod, continua); });
        if (!continua)
            return true;
    }
    // The shortcut question: a descendant's handler (the parameter forms' F10) is asked at the press.
    if (verifica && OnChildKeyPress && comando == ctSalva)
        return true;
    return TastoComando(tasto, mod, verifica);
}

bool TFDBChildBase::TastoComando(int tasto, Qt::KeyboardModifiers mod, bool verifica)
{
    TDataSet *ds = DSMain->DataSet();
    // Esc cancels an edit, else closes the form: a form without a main table closes too.
    if (tasto == Qt::Key_Escape) {
        if (verifica)
            return true;
        ProteggiEvento([&] {
            if (!ds || !InModifica(ds) || dynamic_cast<TXMemTable *>(ds)) {
                if (!IsClosed)
                    Chiudi();
                return;
            }
            FPrimoControlloSospeso = true;
            try {
                ds->Cancel();
            } catch (...) {
                FPrimoControlloSospeso = false;
                throw;
            }
            FPrimoControlloSospeso = false;
            ImpostaFuoco(PrimoControllo);
        });
        return true;
    }
    const int comando = ComandoDaTasto(tasto, mod);
    if (comando != ctModifica && comando != ctNuovo && comando != ctEliminaConConferma && comando != ctSalva)
        return false;
    if (!ComandiRecordConsentiti())
        return false;
    if (verifica)
        return true;
    ProteggiEvento([&] {
        if (!ds)
            return;
        switch (comando) {
        case ctModifica:
            if (ds->State() == dsBrowse) {
                try {
                    ds->Edit();
                } catch (...) {
                }
            }
            break;
        case ctNuovo:
            if (ds->State() == dsBrowse) {
                try {
                    ds->Insert();
                } catch (...) {
                }
            }
            break;
        case ctEliminaConConferma:
            if (ds->State() == dsBrowse && ds->CanModify() && !ds->IsEmpty() &&
                Ui().Domanda(QStringLiteral("Eliminare il record corrente?"), TTipoMessaggio::Conferma, puSi | puNo,
                             TRispostaUi::No) == TRispostaUi::Si)
                ds->Delete();
            break;
        case ctSalva:
            if (InModifica(ds))
                ds->Post();
            break;
        default: break;
        }
    });
    return true;
}

void TFDBChildBase::SpostaFuoco(QWidget *figlio, bool avanti)
{
    if (!UscitaControlloAttivo(QApplication::focusWidget()))
        return;
    const QList<QWidget *> lista = ListaTabOrder(this);
    const int n = lista.size();
    const int da = lista.indexOf(figlio);
    for (int i = 1; i <= n; ++i) {
        QWidget *w = lista[((da < 0 ? (avanti ? -1 : 0) : da) + (avanti ? i : -i) + n * 2) % n];
        if (w != figlio && PuoPrendereFuoco(w) && HaTabStop(w)) {
            w->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TFDBChildBase::Chiudi()
{
    if (TXSottoFinestra *s = SottoFinestraForm(this))
        s->close();
    else
        close();
}

void TFDBChildBase::closeEvent(QCloseEvent *e)
{
    ProteggiEvento([&] { FormClose(); });
    e->accept();
    // The form is freed after closing, with its sub-window.
    if (!SottoFinestraForm(this))
        deleteLater();
}

void TFDBChildBase::FormClose()
{
    if (IsClosed)
        return;
    SalvaLayoutForm(this);
    IsClosed = true;
    for (QObject *o : findChildren<QObject *>()) {
        auto *s = dynamic_cast<TDataSource *>(o);
        TDataSet *ds = s ? s->DataSet() : nullptr;
        if (!InModifica(ds) || dynamic_cast<TXMemTable *>(ds))
            continue;
        try {
            ds->Cancel();
        } catch (...) {
        }
    }
    if (IFinestraPrincipale *f = FinestraPrincipale())
        f->MDIChildClose(this);
    if (XPostIN.KPostIN > 0)
        ChiudiPostIN(XPostIN.KPostIN);
    RegistraAccesso(altFormClose, this, FUltimaScelta, FStartCaption);
}

void TFDBChildBase::mnuEsportaClick(QAction *voce)
{
    auto *g = qobject_cast<TKDBGriglia *>(ControlloAttivo());
    if (!g || !isAncestorOf(g))
        return;
    IFinestraPrincipale *f = FinestraPrincipale();
    if (f)
        f->InizializzaProgressBar(100, QStringLiteral("Esportazione dati in corso"));
    try {
        if (voce == mnuEsporta)
            g->CopiaInExcel(true);
        else
            g->CopiaInAppunti(true);
    } catch (...) {
        if (f)
            f->ChiudiProgressBar();
        throw;
    }
    if (f)
        f->ChiudiProgressBar();
}

void TFDBChildBase::StampaFinestraClick()
{
    const QPixmap immagine = grab();
    QPrinter stampante;
    QPainter p;
    if (!p.begin(&stampante))
        throw EXError(QStringLiteral("Impossibile stampare la finestra: nessuna stampante disponibile"));
    const QRect area = p.viewport();
    const QSize dim = immagine.size().scaled(area.size(), Qt::KeepAspectRatio);
    p.drawPixmap(QRect(area.topLeft(), dim), immagine);
    p.end();
}

QString TFDBChildBase::FileImmagineFinestra() const
{
    const QString cartella = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Bitmaps");
    return cartella + QLatin1Char('/') + QString::fromLatin1(metaObject()->className()).mid(2) + QStringLiteral(".png");
}

void TFDBChildBase::mnuSalvaBitmapClick(QAction *voce)
{
    QImage immagine;
    TXSottoFinestra *s = SottoFinestraForm(this);
    if (voce == mnuSalvaBitmap && s && s->mdiArea())
        immagine = s->mdiArea()->viewport()->grab(s->geometry()).toImage();
    else
        immagine = grab().toImage();
    immagine = immagine.convertToFormat(QImage::Format_ARGB32);
    const QString file = FileImmagineFinestra();
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!immagine.save(file, "PNG"))
        throw EXError(QStringLiteral("Impossibile salvare l'immagine ") + file);
}

void TFDBChildBase::XFormXUsaPostIN(QObject *, bool &Abilitato, QString &Titolo)
{
    Abilitato = false;
    try {
        auto *t = dynamic_cast<TXTable *>(DSMain->DataSet());
        if (!XPostIN.Utilizza || !t || !t->CanModify() || t->State() != dsBrowse)
            return;
        TField *f = t->FindField(QStringLiteral("KPostIN"));
        if (!f || (!f->IsNull() && f->Value().toInt() > 0))
            return;
        Abilitato = true;
        Titolo = SavedCaption;
    } catch (...) {
        Abilitato = false;
    }
}

void TFDBChildBase::XFormXCollegaPostIN(QObject *, int KPostIN, bool &Associato)
{
    Associato = false;
    try {
        auto *t = dynamic_cast<TXTable *>(DSMain->DataSet());
        if (!XPostIN.Utilizza || !t || t->State() != dsBrowse)
            return;
        TField *f = t->FindField(QStringLiteral("KPostIN"));
        if (!f)
            return;
        if (ProcCollegaPostINARecord) {
            ProcCollegaPostINARecord(t, KPostIN);
        } else {
            t->Edit();
            f->SetAsString(QString::number(KPostIN));
            t->Post();
        }
        Associato = true;
    } catch (...) {
        Associato = false;
    }
}

// ---------------------------------------------------------------- descendants

TFDBChild::TFDBChild(QWidget *owner) : TFDBChildBase(owner) { setWindowTitle(QStringLiteral("FDBChild")); }

TFDBGridChild::TFDBGridChild(QWidget *owner) : TFDBChildBase(owner)
{
    ContenitoreGriglia = new TXZEVPanel(this);
    ContenitoreGriglia->setObjectName(QStringLiteral("ContenitoreGriglia"));
    ContenitoreGriglia->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *interno = new QVBoxLayout(ContenitoreGriglia);
    interno->setContentsMargins(2, 2, 2, 2);
    DBGriglia = new TKDBGriglia(ContenitoreGriglia);
    DBGriglia->setObjectName(QStringLiteral("DBGriglia"));
    DBGriglia->setFrameShape(QFrame::NoFrame);
    DBGriglia->SetOptions(TDBGridOptions(dgEditing) | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                          dgRowLines | dgTabs | dgConfirmDelete | dgCancelOnExit);
    DBGriglia->SetAltezzaRiga(17);
    DBGriglia->SetDataSource(DSMain);
    DBGriglia->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGriglia, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmExcel()->popup(DBGriglia->viewport()->mapToGlobal(p)); });
    interno->addWidget(DBGriglia);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ContenitoreGriglia);
    ActiveControl = DBGriglia;
}

TFDBChildDLG::TFDBChildDLG(QWidget *owner) : TFDBChild(owner) {}

namespace {
// The replacements of dialog data forms: nothing in the system registers one.
const QHash<QString, const QMetaObject *> &ClassiFormDialogo()
{
    static const QHash<QString, const QMetaObject *> h;
    return h;
}
} // namespace

const QMetaObject *GetClasseFormDialogo(const QMetaObject *classe)
{
    if (!classe)
        return nullptr;
    return ClassiFormDialogo().value(QString::fromLatin1(classe->className()).toUpper(), classe);
}

namespace {
QPushButton *Pulsante(QWidget *genitore, const QString &nome, const QString &testo)
{
    auto *b = new QPushButton(testo, genitore);
    b->setObjectName(nome);
    b->resize(85, 25);
    return b;
}

void ImmaginePulsante(const QString &nome, QPushButton *b)
{
    // A missing image package leaves the button with its text.
    try {
        NewLook().SetButtonImage(nome, b, QColor(Qt::transparent));
    } catch (...) {
    }
}

// F10 clicks the run button; the key goes no further.
void EseguiSeF10(int Key, Qt::KeyboardModifiers Shift, bool &Continua, QPushButton *esegui)
{
    if (ComandoDaTasto(Key, Shift) == ctSalva) {
        Continua = false;
        esegui->click();
    } else {
        Continua = true;
    }
}

void CollegaPulsanti(TFDBChildBase *form, QPushButton *esegui, QPushButton *chiudi)
{
    // The click takes the focus first, so that the field being typed is written.
    QObject::connect(esegui, &QPushButton::clicked, form, [esegui] { esegui->setFocus(Qt::OtherFocusReason); });
    QObject::connect(chiudi, &QPushButton::clicked, form, [form] {
        if (TXSottoFinestra *s = SottoFinestraForm(form))
            s->close();
        else
            form->close();
    });
}

void ChiudiTabellaMemoria(TDataSource *ds)
{
    if (auto *m = dynamic_cast<TXMemTable *>(ds->DataSet()))
        m->Close();
}
} // namespace

TFDBChildPars::TFDBChildPars(QWidget *owner) : TFDBChildBase(owner)
{
    DSMain->Tag = -1;
    btEsegui = Pulsante(this, QStringLiteral("btEsegui"), QStringLiteral("&Esegui"));
    btChiudi = Pulsante(this, QStringLiteral("btChiudi"), QStringLiteral("&Chiudi"));
    btEsegui->move(spDimW->x() - 2 * 85 - 16, spDimW->y() - 8);
    btChiudi->move(spDimW->x() - 85 - 8, spDimW->y() - 8);
    CollegaPulsanti(this, btEsegui, btChiudi);
}

void TFDBChildPars::FormCreate()
{
    TFDBChildBase::FormCreate();
    XPostIN.Utilizza = false;
    OnChildKeyPress = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &c) { EseguiDaTasto(s, k, m, c); };
    ImmaginePulsante(QStringLiteral("Vari/Esegui"), btEsegui);
    ImmaginePulsante(QStringLiteral("Vari/Uscita"), btChiudi);
}

void TFDBChildPars::EseguiDaTasto(QObject *, int Key, Qt::KeyboardModifiers Shift, bool &Continua)
{
    EseguiSeF10(Key, Shift, Continua, btEsegui);
}

void TFDBChildPars::FormClose()
{
    if (IsClosed)
        return;
    ChiudiTabellaMemoria(DSMain);
    TFDBChildBase::FormClose();
}

TFDBChildParsPage::TFDBChildParsPage(QWidget *owner) : TFDBChildBase(owner)
{
    DSMain->Tag = -1;
    KPageControl = new TKPageControl(this);
    KPageControl->setObjectName(QStringLiteral("KPageControl"));
    KPageControl->SetTabHeight(23);
    tsPagina1 = new QWidget();
    tsPagina1->setObjectName(QStringLiteral("tsPagina1"));
    tsPagina2 = new QWidget();
    tsPagina2->setObjectName(QStringLiteral("tsPagina2"));
    KPageControl->addTab(tsPagina1, QStringLiteral("Parametri"));
    KPageControl->addTab(tsPagina2, QStringLiteral("Risultati"));
    XPageControl = KPageControl;
    Bevel1 = new QFrame(tsPagina1);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    static_cast<QFrame *>(Bevel1)->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 462, 230);
    Bevel2 = new QFrame(tsPagina1);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    static_cast<QFrame *>(Bevel2)->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    Bevel2->setGeometry(8, 244, 462, 2);
    btEsegui = Pulsante(tsPagina1, QStringLiteral("btEsegui"), QStringLiteral("&Esegui"));
    btChiudi = Pulsante(tsPagina1, QStringLiteral("btChiudi"), QStringLiteral("&Chiudi"));
    btEsegui->move(290, 252);
    btChiudi->move(385, 252);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(KPageControl);
    CollegaPulsanti(this, btEsegui, btChiudi);
}

void TFDBChildParsPage::FormCreate()
{
    TFDBChildBase::FormCreate();
    XPostIN.Utilizza = false;
    OnChildKeyPress = [this](QObject *s, int k, Qt::KeyboardModifiers m, bool &c) { EseguiDaTasto(s, k, m, c); };
    ImmaginePulsante(QStringLiteral("Vari/Esegui"), btEsegui);
    ImmaginePulsante(QStringLiteral("Vari/Uscita"), btChiudi);
}

void TFDBChildParsPage::EseguiDaTasto(QObject *, int Key, Qt::KeyboardModifiers Shift, bool &Continua)
{
    EseguiSeF10(Key, Shift, Continua, btEsegui);
}

void TFDBChildParsPage::FormClose()
{
    if (IsClosed)
        return;
    ChiudiTabellaMemoria(DSMain);
    TFDBChildBase::FormClose();
}
