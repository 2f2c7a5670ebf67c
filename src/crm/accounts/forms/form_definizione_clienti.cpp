#include "crm/accounts/forms/form_definizione_clienti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/servizi_registri.h"
#include "crm/accounts/counters/contatori_conti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/tasti_funzione.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTimer>

// ---------------------------------------------------------------------------- the lists

TListaDefinizione::TListaDefinizione(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QList<int> TListaDefinizione::Selezionati() const
{
    QList<int> r;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            r << i;
    return r;
}

QMimeData *TListaDefinizione::mimeData(const QList<QTreeWidgetItem *> &voci) const
{
    auto *m = new QMimeData;
    m->setData(QLatin1String(kFormato), QByteArray::number(quintptr(this)) + ' ' + QByteArray::number(voci.size()));
    return m;
}

void TListaDefinizione::startDrag(Qt::DropActions azioni)
{
    const QList<QTreeWidgetItem *> voci = selectedItems();
    if (voci.isEmpty() || !currentItem())
        return;
    // One row shows its code; several show a stack with their number.
    QPixmap figura(voci.size() == 1 ? 160 : 176, voci.size() == 1 ? 20 : 28);
    figura.fill(Qt::transparent);
    {
        QPainter p(&figura);
        const QRect r(0, 0, 160, 20);
        if (voci.size() > 1) {
            p.setPen(palette().color(QPalette::Dark));
            p.setBrush(palette().color(QPalette::Base));
            p.drawRect(r.translated(8, 8));
            p.drawRect(r.translated(4, 4));
        }
        p.setPen(palette().color(QPalette::Text));
        p.setBrush(palette().color(QPalette::Highlight).lighter(170));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawText(r.adjusted(4, 0, 0, 0), Qt::AlignVCenter,
                   voci.size() == 1 ? voci.first()->text(0) : QStringLiteral("%1 righe").arg(voci.size()));
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(voci));
    drag->setPixmap(figura);
    drag->exec(azioni & Qt::MoveAction ? Qt::MoveAction : azioni);
}

bool TListaDefinizione::Accetta(const QDropEvent *e) const
{
    if (!Altra || !e->mimeData()->hasFormat(QLatin1String(kFormato)) || !Altra->currentItem())
        return false;
    const QByteArray d = e->mimeData()->data(QLatin1String(kFormato));
    return d.split(' ').value(0) == QByteArray::number(quintptr(Altra));
}

void TListaDefinizione::dragEnterEvent(QDragEnterEvent *e)
{
    if (Accetta(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TListaDefinizione::dragMoveEvent(QDragMoveEvent *e)
{
    if (Accetta(e))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TListaDefinizione::dropEvent(QDropEvent *e)
{
    if (!Accetta(e)) {
        e->ignore();
        return;
    }
    // The rows are moved by the form, never by the view.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (Rilascio)
        ProteggiEvento([this] { Rilascio(); });
}

// ---------------------------------------------------------------------------- the form

namespace {

TXDatabase *DatabaseDefinizione()
{
    if (TDMIXCOM *m = DMIXCOM())
        return m->Database();
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}

class TAmbienteForm : public IAmbienteDefinizione {
public:
    bool SpostaTabelle(const QString &TpVecchio, const QString &Vecchio, const QString &TpNuovo,
                       const QString &Nuovo) override
    {
        TDMIXCOM *m = DMIXCOM();
        return m && m->SpostaTabelle(TpVecchio, Vecchio, TpNuovo, Nuovo);
    }
    bool CheckTipoEsportazione(const QString &IdIva, int FlTipo) override
    {
        IServiziRegistri *r = ServiziRegistri();
        return r && r->CheckTipoEsportazione(IdIva, FlTipo);
    }
    void Avanza(int Fatte) override
    {
        Ui().ProgressoAvanza(Fatte);
        QCoreApplication::processEvents();
    }
};

TAmbienteForm &AmbienteForm()
{
    static TAmbienteForm a;
    return a;
}

QPushButton *Pulsante(QWidget *genitore, const char *nome, const QString &testo, const QString &breve,
                      const char *immagine, int x, int y)
{
    auto *b = new QPushButton(breve, genitore);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(x, y, 32, 26);
    b->setToolTip(testo);
    try {
        NewLook().SetButtonImage(QLatin1String(immagine), b, QColor(Qt::transparent));
        // Without the new look's pictures the button keeps a short text of its own.
        if (!b->icon().isNull())
            b->setText(QString());
    } catch (...) {
    }
    return b;
}

bool EsisteCliente(TXDatabase *db, const QString &codice)
{
    return db && db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdConto = ") + QuotedStrN(codice))
                         .toInt() > 0;
}

} // namespace

Tfwlra0019d::Tfwlra0019d(QWidget *owner) : TFDBChild(owner)
{
    setObjectName(QStringLiteral("fwlra0019d"));
    setWindowTitle(QStringLiteral("Definizione clienti provvisori (Gestione contatti & Attività)"));
    resize(720, 520);
    // The window opens at the marker's corner: both lists and the buttons beside them.
    spDimW->move(691, 459);
    TXDatabase *db = DatabaseDefinizione();

    auto *lbProv = new QLabel(QStringLiteral("Clienti provvisori"), this);
    lbProv->setGeometry(8, 8, 300, 18);
    lbCodifica = new QLabel(QStringLiteral("(Codifica automatica attiva)"), this);
    lbCodifica->setObjectName(QStringLiteral("lbCodifica"));
    lbCodifica->setGeometry(420, 8, 250, 18);
    lvCliProv = new TListaDefinizione(this);
    lvCliProv->setObjectName(QStringLiteral("lvCliProv"));
    lvCliProv->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Ragione sociale")});
    lvCliProv->setGeometry(8, 28, 660, 200);
    lvCliProv->setColumnWidth(0, 110);

    btIncludi = Pulsante(this, "btIncludi", QStringLiteral("Aggiungi cliente (F11)"), QStringLiteral(">"), "Vari/Successivo", 676, 60);
    btIncludiTutto = Pulsante(this, "btIncludiTutto", QStringLiteral("Aggiungi tutti (Shift+F11)"), QStringLiteral(">>"), "Vari/Ultimo", 676, 92);
    btEscludi = Pulsante(this, "btEscludi", QStringLiteral("Annulla cliente (F11)"), QStringLiteral("<"), "Vari/Precedente", 676, 296);
    btEscludiTutto = Pulsante(this, "btEscludiTutto", QStringLiteral("Annulla tutti  (Shift+F11)"), QStringLiteral("<<"), "Vari/Primo", 676, 328);

    auto *lbDef = new QLabel(QStringLiteral("Clienti definitivi"), this);
    lbDef->setGeometry(8, 236, 300, 18);
    lvCliDef = new TListaDefinizione(this);
    lvCliDef->setObjectName(QStringLiteral("lvCliDef"));
    lvCliDef->setHeaderLabels({QStringLiteral("Nuovo codice"), QStringLiteral("Vecchio codice"), QStringLiteral("Ragione sociale")});
    lvCliDef->setGeometry(8, 256, 660, 220);
    lvCliDef->setColumnWidth(0, 110);
    lvCliDef->setColumnWidth(1, 110);
    lvCliProv->Altra = lvCliDef;
    lvCliDef->Altra = lvCliProv;
    lvCliDef->Rilascio = [this] { btIncludiClick(); };
    lvCliProv->Rilascio = [this] { btEscludiClick(); };

    connect(btIncludi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btIncludiClick(); }); });
    connect(btIncludiTutto, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btIncludiTuttoClick(); }); });
    connect(btEscludi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEscludiClick(); }); });
    connect(btEscludiTutto, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEscludiTuttoClick(); }); });
    connect(lvCliProv, &QTreeWidget::itemDoubleClicked, this, [this] {
        ProteggiEvento([this] {
            if (!lvCliProv->Selezionati().isEmpty())
                btIncludiClick();
        });
    });
    connect(lvCliDef, &QTreeWidget::itemDoubleClicked, this, [this] { ProteggiEvento([this] { btEscludiClick(); }); });
    connect(lvCliDef, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *voce, int colonna) { ProteggiEvento([&] { CodiceModificato(voce, colonna); }); });

    // Only the window's save and cancel reach the form, through a one-field memory table kept in edit.
    tBase = new TXMemTable(this);
    tBase->setObjectName(QStringLiteral("tBase"));
    tBase->SetTableName(QStringLiteral("sofc0103f"));
    tBase->SetDatabase(db);
    tBase->Open();
    tBase->Edit();
    tBase->BeforePost = [this](TDataSet *) {
        Definisci();
        Abort();
    };
    tBase->BeforeCancel = [this](TDataSet *) {
        QTimer::singleShot(0, this, [this] { close(); });
        Abort();
    };
    DSMain->SetDataSet(tBase);
    DSMain->Tag = -3;

    FPar = LeggiParametriDefinizioneClienti();
    {
        TXTable tClienti;
        tClienti.SetDatabase(db);
        tClienti.SetTableName(QStringLiteral("Clienti"));
        tClienti.XFiltro().Where = QStringLiteral("1 = 2");
        tClienti.XFiltro().Active = true;
        tClienti.Open();
        const bool esterna = tClienti.IsEsterna();
        tClienti.Close();
        FPar.CalcolaCodice = DMIBase && NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaIntero, esterna,
                                                               DMIBase->DataSet(QStringLiteral("lkConfigurazioni")));
    }
    FPar.ChiaveContatore = ChiaveContatoreTabella(QStringLiteral("Clienti"), QStringLiteral("_CP"));
    qint64 kCodice = 0;
    if (FPar.CalcolaCodice) {
        TXQuery qTmp;
        qTmp.SetDatabase(db);
        kCodice = TXContatoreConti(&qTmp, FPar.ChiaveContatore, true).GetContatoreCodice();
    }
    FListe = std::make_unique<TXListeDefinizione>(FPar.CalcolaCodice, kCodice,
                                                  [db](const QString &c) { return EsisteCliente(db, c); });
    FRun = std::make_unique<TXDefinizioneClientiProvv>(db, FPar, AmbienteForm());
    ActiveControl = lvCliProv;
    AggiornaPulsanti();
}

void Tfwlra0019d::FormCreate()
{
    TFDBChild::FormCreate();
    OnChildKeyPress = [this](QObject *, int k, Qt::KeyboardModifiers m, bool &c) { Tasto(k, m, c); };
}

Tfwlra0019d::~Tfwlra0019d()
{
    tBase->BeforePost = nullptr;
    tBase->BeforeCancel = nullptr;
    DSMain->SetDataSet(nullptr);
}

void Tfwlra0019d::InitProvvisori(const QString &Codice)
{
    _DaIdContoProv = Codice;
    Carica();
}

void Tfwlra0019d::Carica()
{
    lbCodifica->setVisible(FListe->CalcolaCodice());
    QList<TRigaProvvisoria> righe;
    if (TXDatabase *db = DatabaseDefinizione()) {
        QString sql = QStringLiteral("SELECT IdConto, RagioneSociale FROM ClientiProvv WHERE DataDefStato is null and "
                                     "IdCliente = ''");
        if (!_DaIdContoProv.isEmpty())
            sql += QStringLiteral(" AND IdConto = ") + QuotedStrN(_DaIdContoProv) + QLatin1Char(' ');
        QSqlQuery q = db->Esegui(sql + QStringLiteral(" ORDER BY IdConto"));
        while (q.next())
            righe.append({q.value(0).toString(), q.value(1).toString()});
    }
    FListe->Carica(righe);
    Mostra(lvCliProv, -1);
    if (righe.isEmpty())
        Ui().Messaggio(QStringLiteral("Nessun cliente provvisorio da definire"), TTipoMessaggio::Informazione);
}

void Tfwlra0019d::Mostra(TListaDefinizione *fuoco, int riga)
{
    FMostra = true;
    {
        const QSignalBlocker b1(lvCliProv), b2(lvCliDef);
        lvCliProv->clear();
        lvCliDef->clear();
        for (const TRigaProvvisoria &r : FListe->Provvisori())
            lvCliProv->addTopLevelItem(new QTreeWidgetItem({r.Codice, r.RagioneSociale}));
        for (const TRigaDefinizione &r : FListe->Definitivi()) {
            auto *v = new QTreeWidgetItem({r.NuovoCodice, r.VecchioCodice, r.RagioneSociale});
            v->setFlags(v->flags() | Qt::ItemIsEditable);
            lvCliDef->addTopLevelItem(v);
        }
    }
    FMostra = false;
    AggiornaPulsanti();
    if (fuoco) {
        fuoco->setFocus();
        if (riga >= 0 && riga < fuoco->topLevelItemCount()) {
            fuoco->setCurrentItem(fuoco->topLevelItem(riga));
            fuoco->topLevelItem(riga)->setSelected(true);
        }
    }
}

void Tfwlra0019d::AggiornaPulsanti()
{
    const bool su = !FListe->Provvisori().isEmpty(), giu = !FListe->Definitivi().isEmpty();
    btIncludi->setEnabled(su);
    btIncludiTutto->setEnabled(su);
    btEscludi->setEnabled(giu);
    btEscludiTutto->setEnabled(giu);
}

void Tfwlra0019d::btIncludiClick()
{
    QList<int> sel = lvCliProv->Selezionati();
    const int primo = sel.isEmpty() ? 0 : sel.first();
    const QStringList avvisi = FListe->Includi(sel);
    Mostra(lvCliProv, TXListeDefinizione::RigaDopoSpostamento(primo, int(FListe->Provvisori().size())));
    for (const QString &a : avvisi)
        Ui().Messaggio(a, TTipoMessaggio::Avviso);
}

void Tfwlra0019d::btIncludiTuttoClick()
{
    FListe->IncludiTutti();
    Mostra(lvCliProv, -1);
}

void Tfwlra0019d::btEscludiClick()
{
    QList<int> sel = lvCliDef->Selezionati();
    const int primo = sel.isEmpty() ? 0 : sel.first();
    FListe->Escludi(sel);
    Mostra(lvCliDef, TXListeDefinizione::RigaDopoSpostamento(primo, int(FListe->Definitivi().size())));
}

void Tfwlra0019d::btEscludiTuttoClick()
{
    FListe->EscludiTutti();
    Mostra(lvCliDef, -1);
}

void Tfwlra0019d::ModificaCodice()
{
    const QList<int> sel = lvCliDef->Selezionati();
    if (sel.isEmpty())
        return;
    QTreeWidgetItem *v = lvCliDef->topLevelItem(sel.first());
    lvCliDef->setCurrentItem(v);
    lvCliDef->editItem(v, 0);
}

void Tfwlra0019d::CodiceModificato(QTreeWidgetItem *voce, int colonna)
{
    if (FMostra || colonna != 0)
        return;
    const int riga = lvCliDef->indexOfTopLevelItem(voce);
    const QString avviso = FListe->ModificaCodice(riga, voce->text(0));
    {
        const QSignalBlocker b(lvCliDef);
        voce->setText(0, FListe->Definitivi().value(riga).NuovoCodice);
    }
    if (avviso.isEmpty())
        return;
    Ui().Messaggio(avviso, TTipoMessaggio::Avviso);
    lvCliDef->setFocus();
    lvCliDef->setCurrentItem(voce);
    voce->setSelected(true);
}

void Tfwlra0019d::Definisci()
{
    if (FRun->InCorso())
        return;
    const QString verifica = FRun->Verifica(FListe->Definitivi());
    if (!verifica.isEmpty()) {
        Ui().Messaggio(verifica, FListe->Definitivi().isEmpty() ? TTipoMessaggio::Informazione : TTipoMessaggio::Avviso);
        return;
    }
    if (Ui().Domanda(QStringLiteral("Conferma elaborazione ?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::Si) != TRispostaUi::Si)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Ui().ProgressoInizio(QStringLiteral("Elaborazione in corso.."), int(FListe->Definitivi().size()));
    const bool ok = FRun->Esegui(FListe->Definitivi());
    Ui().ProgressoFine();
    QApplication::restoreOverrideCursor();
    if (!ok)
        Ui().Messaggio(FRun->Errore, TTipoMessaggio::Avviso);
    for (const QString &a : std::as_const(FRun->Avvisi))
        Ui().Messaggio(a, TTipoMessaggio::Avviso);
    if (!_DaIdContoProv.isEmpty()) {
        FListe->Carica({});
        Mostra(nullptr, -1);
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    Carica();
}

void Tfwlra0019d::Tasto(int Key, Qt::KeyboardModifiers Shift, bool &Continua)
{
    Continua = true;
    if (ComandoDaTasto(Key, Shift) == ctSalva) {
        Continua = false;
        Definisci();
        return;
    }
    const bool sotto = lvCliDef->hasFocus() || lvCliDef->isAncestorOf(QApplication::focusWidget());
    if (Key == Qt::Key_F11 && (Shift == Qt::NoModifier || Shift == Qt::ShiftModifier)) {
        Continua = false;
        if (sotto)
            Shift == Qt::ShiftModifier ? btEscludiTuttoClick() : btEscludiClick();
        else if (!FListe->Provvisori().isEmpty())
            Shift == Qt::ShiftModifier ? btIncludiTuttoClick() : btIncludiClick();
        return;
    }
    if (Key == Qt::Key_F2 && Shift == Qt::NoModifier && sotto) {
        Continua = false;
        ModificaCodice();
    }
}

bool Tfwlra0019d::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    // The lists' own keys are the form's before any shortcut of the window.
    const Qt::KeyboardModifiers mod = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool lista = figlio == lvCliProv || figlio == lvCliDef;
    // The code being edited in place keeps Enter and Esc for itself.
    if (figlio != lvCliDef && lvCliDef->isAncestorOf(figlio) &&
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape))
        return false;
    if (verifica && lista &&
        ((e->key() == Qt::Key_F11 && (mod == Qt::NoModifier || mod == Qt::ShiftModifier)) ||
         (e->key() == Qt::Key_F2 && mod == Qt::NoModifier)))
        return true;
    return TFDBChild::TastoFiglio(figlio, e, verifica);
}

void Tfwlra0019d::closeEvent(QCloseEvent *e)
{
    if (!IsClosed) {
        bool chiudi = true;
        ProteggiEvento([&] {
            if (FRun->InCorso()) {
                Ui().Messaggio(QStringLiteral("Elaborazione in corso. Attendere..."), TTipoMessaggio::Informazione);
                chiudi = false;
            } else if (!FListe->Definitivi().isEmpty()) {
                if (Ui().Domanda(QStringLiteral("Annullo operazione ?"), TTipoMessaggio::Conferma, puSi | puNo,
                                 TRispostaUi::Si) == TRispostaUi::Si)
                    Carica();
                chiudi = false;
            }
        });
        if (!chiudi) {
            e->ignore();
            return;
        }
        tBase->BeforeCancel = nullptr;
        tBase->BeforePost = nullptr;
    }
    TFDBChild::closeEvent(e);
}

void RegistraDefinizioneClienti() { RegistraClasseScelta<Tfwlra0019d>(); }
