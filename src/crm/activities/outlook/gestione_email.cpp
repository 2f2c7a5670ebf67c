#include "crm/activities/outlook/gestione_email.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "base/ui_services.h"
#include "crm/activities/editor/dialoghi_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/immagini_crm.h"
#include "crm/activities/outlook/cattura_email.h"
#include "platform/cartelle_speciali.h"
#include "platform/registro.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/dati_ini.h"
#include "ui/forms/registro_dialoghi.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

struct CursoreAttesa {
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
    CursoreAttesa(const CursoreAttesa &) = delete;
    CursoreAttesa &operator=(const CursoreAttesa &) = delete;
};

QString Id(const QTreeWidgetItem *i)
{
    return i ? i->data(0, Qt::UserRole).value<QString>() : QString();
}

QString TestoRicevuto(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    const TFormatSettings &fs = FormatSettingsIT();
    return FormatDateTime(fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, DataDaQDateTime(dt.toLocalTime()), fs);
}

} // namespace

Tfwlra0064d::Tfwlra0064d(QWidget *owner) : TFDBChildPars(owner)
{
    setObjectName(QStringLiteral("fwlra0064d"));
    setWindowTitle(QStringLiteral("Gestione Email MS Outlook"));
    btEsegui->setText(QStringLiteral("&Elabora"));

    AdvOPoutlook = new QTabWidget(this);
    AdvOPoutlook->setObjectName(QStringLiteral("AdvOPoutlook"));
    AdvOPoutlook->setGeometry(4, 4, 892, 520);
    tsMail = new QWidget();
    tsMail->setObjectName(QStringLiteral("tsMail"));
    AdvOPoutlook->addTab(tsMail, QStringLiteral("Cartelle Outlook"));

    ContainerMail = new QWidget(tsMail);
    ContainerMail->setObjectName(QStringLiteral("ContainerMail"));
    ContainerMail->setGeometry(4, 4, 240, 484);
    TVCartelle = new QTreeWidget(ContainerMail);
    TVCartelle->setObjectName(QStringLiteral("TVCartelle"));
    TVCartelle->setGeometry(0, 0, 240, 484);
    TVCartelle->setHeaderHidden(true);
    TVCartelle->setRootIsDecorated(false);
    TVCartelle->setIconSize(QSize(24, 24));
    TVCartelle->setEditTriggers(QAbstractItemView::NoEditTriggers);

    PanelSfondo = new QWidget(tsMail);
    PanelSfondo->setObjectName(QStringLiteral("PanelSfondo"));
    PanelSfondo->setGeometry(250, 4, 630, 484);
    auto *col = new QVBoxLayout(PanelSfondo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    lblListMessages = new QLabel(QStringLiteral("Elenco Messaggi "), PanelSfondo);
    lblListMessages->setObjectName(QStringLiteral("lblListMessages"));
    lvItems = new QTreeWidget(PanelSfondo);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setRootIsDecorated(false);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setUniformRowHeights(true);
    lvItems->setColumnCount(0);
    lblMessageBody = new QLabel(QStringLiteral("Corpo del messagio"), PanelSfondo);
    lblMessageBody->setObjectName(QStringLiteral("lblMessageBody"));
    memoItem = new QPlainTextEdit(PanelSfondo);
    memoItem->setObjectName(QStringLiteral("memoItem"));
    memoItem->setReadOnly(true);
    memoItem->setLineWrapMode(QPlainTextEdit::NoWrap);
    memoItem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoItem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblAttachments = new QLabel(QStringLiteral("Allegati "), PanelSfondo);
    lblAttachments->setObjectName(QStringLiteral("lblAttachments"));
    lvAttachments = new QListWidget(PanelSfondo);
    lvAttachments->setObjectName(QStringLiteral("lvAttachments"));
    lvAttachments->setContextMenuPolicy(Qt::CustomContextMenu);
    pmAttachments = new QMenu(lvAttachments);
    pmAttachments->setObjectName(QStringLiteral("pmAttachments"));
    SaveToDisk = pmAttachments->addAction(QStringLiteral("Save to disk"));
    SaveToDisk->setObjectName(QStringLiteral("SaveToDisk"));
    SaveToDisk->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Offered as the original offers it, without an action.
    SaveToDisk->setEnabled(false);
    connect(lvAttachments, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmAttachments->popup(lvAttachments->viewport()->mapToGlobal(p)); });
    col->addWidget(lblListMessages);
    col->addWidget(lvItems, 3);
    col->addWidget(lblMessageBody);
    col->addWidget(memoItem, 3);
    col->addWidget(lblAttachments);
    col->addWidget(lvAttachments, 1);

    spDimW->move(900, 560);
    btEsegui->move(spDimW->x() - 2 * 85 - 16, spDimW->y() - 30);
    btChiudi->move(spDimW->x() - 85 - 8, spDimW->y() - 30);

    CartellaTemp = CartelleSpeciali().Temp();
    RicercaMovimento = [](QWidget *o) -> qint64 {
        auto *d = CreaDialogo<TFWlraViewDMovimentiAttivitaRicerca>(o);
        d->_KMovimenti = 0;
        const bool ok = d->exec() == QDialog::Accepted;
        const qint64 k = ok ? d->_KMovimenti : 0;
        delete d;
        return k;
    };

    connect(TVCartelle, &QTreeWidget::currentItemChanged, this, [this] { TVCartelleChange(); });
    connect(btEsegui, &QPushButton::clicked, this, [this] {
        // No exception leaves the click: what the capture did not tell is told here.
        try {
            btEseguiClick();
        } catch (const std::exception &e) {
            MostraAvviso(TestoEccezione(e));
        }
    });
}

Tfwlra0064d::~Tfwlra0064d() = default;

QString Tfwlra0064d::RadiceConfigurata()
{
    QString valore;
    try {
        TRegistro reg;
        if (reg.ApriChiave(DatiINI().REG_PATH_BASE + QStringLiteral("Preferenze"), false))
            valore = reg.LeggiStringa(QStringLiteral("Maildir"));
    } catch (const std::exception &) {
        // No preferences key: the environment and the home folder decide.
    }
    return RadiceArchivioPosta(valore);
}

void Tfwlra0064d::FormCreate()
{
    TFDBChildPars::FormCreate();
    CaricaCartelle(RadiceConfigurata());
}

void Tfwlra0064d::CaricaCartelle(const QString &radice)
{
    CursoreAttesa attesa;
    const QSignalBlocker blocco(TVCartelle);
    TVCartelle->clear();
    lvItems->clear();
    memoItem->clear();
    lvAttachments->clear();
    FCartellePosta.clear();
    FArchivio = std::make_unique<TArchivioPosta>(radice);
    if (!FArchivio->Aperto()) {
        MostraAvviso(FArchivio->Errore());
        return;
    }
    AggiungiCartelle(nullptr, FArchivio->Cartelle());
    TVCartelle->expandAll();
    if (TVCartelle->topLevelItemCount() > 0) {
        TVCartelle->setCurrentItem(TVCartelle->topLevelItem(0));
        TVCartelleChange();
    }
}

void Tfwlra0064d::AggiungiCartelle(QTreeWidgetItem *padre, const QList<CartellaPosta> &cartelle)
{
    static const QIcon icona(QPixmap::fromImage(ImmaginiCRM24().value(icEmail)));
    // The sub-folders of a directory that is not shown go under the last mail folder added at its
    // level, at the top when none was added yet.
    QTreeWidgetItem *ultimo = nullptr;
    for (const CartellaPosta &c : cartelle) {
        QTreeWidgetItem *nodo = nullptr;
        if (c.posta) {
            nodo = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(TVCartelle);
            nodo->setText(0, c.nome);
            nodo->setIcon(0, icona);
            nodo->setData(0, Qt::UserRole, c.id);
            FCartellePosta.insert(c.id, true);
            ultimo = nodo;
        }
        AggiungiCartelle(c.posta ? nodo : ultimo, c.sottocartelle);
    }
}

bool Tfwlra0064d::CartellaSelezionataDiPosta() const
{
    return FArchivio && TVCartelle->currentItem() && FCartellePosta.value(Id(TVCartelle->currentItem()));
}

void Tfwlra0064d::TVCartelleChange()
{
    memoItem->clear();
    lvAttachments->clear();
    CaricaMessaggi();
}

void Tfwlra0064d::AggiungiColonna(const QString &titolo, int larghezza)
{
    const int n = lvItems->columnCount();
    lvItems->setColumnCount(n + 1);
    lvItems->headerItem()->setText(n, titolo);
    lvItems->setColumnWidth(n, larghezza);
}

void Tfwlra0064d::CaricaMessaggi()
{
    disconnect(lvItems, &QTreeWidget::currentItemChanged, this, nullptr);
    lvItems->clear();
    lvItems->setColumnCount(0);
    const bool posta = CartellaSelezionataDiPosta();
    if (posta) {
        AggiungiColonna(QStringLiteral("Mittente"), 80);
        AggiungiColonna(QStringLiteral("Oggetto"), 250);
        AggiungiColonna(QStringLiteral("Ricevuto il"), 80);
        AggiungiColonna(QStringLiteral("RecipientName"), 80);
        AggiungiColonna(QStringLiteral("Da"), 80);
        AggiungiColonna(QStringLiteral("A "), 80);
        CursoreAttesa attesa;
        const QList<ElementoPosta> elementi = FArchivio->Elementi(Id(TVCartelle->currentItem()));
        QList<QTreeWidgetItem *> righe;
        righe.reserve(elementi.size());
        for (const ElementoPosta &e : elementi) {
            auto *r = new QTreeWidgetItem(
                QStringList{e.nomeMittente, e.oggetto, TestoRicevuto(e.ricevuto), e.ricevutoDa,
                            e.indirizzoMittente, PrimoDestinatario(e.a)});
            r->setData(0, Qt::UserRole, e.id);
            if (!e.errore.isEmpty())
                r->setToolTip(0, e.errore);
            righe << r;
        }
        lvItems->addTopLevelItems(righe);
    }
    connect(lvItems, &QTreeWidget::currentItemChanged, this, [this] { lvItemsChange(); });
}

void Tfwlra0064d::lvItemsChange()
{
    memoItem->clear();
    lvAttachments->clear();
    QTreeWidgetItem *r = lvItems->currentItem();
    if (!r || !FArchivio)
        return;
    QString corpo, errore;
    QStringList allegati;
    // A message gone since the listing shows nothing.
    if (!FArchivio->Contenuto(Id(r), corpo, allegati, errore))
        return;
    memoItem->setPlainText(corpo);
    static const QIcon icona(QPixmap::fromImage(ImmaginiCRM24().value(icAllegato)));
    for (const QString &a : allegati)
        new QListWidgetItem(icona, a, lvAttachments);
    memoItem->moveCursor(QTextCursor::Start);
    memoItem->verticalScrollBar()->setValue(0);
    memoItem->horizontalScrollBar()->setValue(0);
}

void Tfwlra0064d::btEseguiClick()
{
    btEsegui->setFocus(Qt::OtherFocusReason);
    QTreeWidgetItem *r = lvItems->currentItem();
    if (Ui().Domanda(QStringLiteral("Confermi Elaborazione dell'elemento selezionato ?"), TTipoMessaggio::Conferma,
                     puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
        return;
    if (!r || !CartellaSelezionataDiPosta())
        return;
    RegistraMessaggio(Id(r));
}

void Tfwlra0064d::RegistraMessaggio(const QString &idMessaggio)
{
    ElementoPosta e;
    QString errore;
    // Gone between the listing and the click: nothing happens.
    if (!FArchivio->Intestazioni(idMessaggio, e, errore))
        return;
    if (CartellaTemp.isEmpty()) {
        MostraAvviso(CartelleSpeciali().MotivoTempMancante());
        return;
    }
    TMessaggioCatturato msg;
    msg.Oggetto = e.oggetto;
    msg.Mittente = e.indirizzoMittente;
    msg.A = e.a;
    msg.File = FArchivio->CopiaMessaggio(idMessaggio, CartellaTemp, errore);
    if (msg.File.isEmpty()) {
        if (!errore.isEmpty())
            MostraAvviso(errore);
        return;
    }

    const TSceltaAzioniEmail &scelta = SceltaAzioniEmail();
    if (!scelta) {
        MostraAvviso(QStringLiteral("La scelta delle azioni per il messaggio non è disponibile"));
        return;
    }
    TMessaggioPerAzioni campi;
    campi.DA = e.indirizzoMittente;
    campi.A = e.a;
    campi.Oggetto = e.oggetto;
    campi.IDEntry = idMessaggio;
    TEsitoAzioniEmail esito;
    if (!scelta(this, campi, esito))
        return;
    if (esito._Selezione != 1 && esito._Selezione != 3)
        return;

    try {
        TCatturaEmail cattura(DMIXCOM());
        qint64 chiave = 0;
        if (esito._Selezione == 1) {
            chiave = cattura.RegistraNuovaAttivita(msg, esito);
        } else {
            const qint64 k = RicercaMovimento ? RicercaMovimento(this) : 0;
            if (k > 0 && cattura.AllegaAMovimento(msg, k))
                chiave = k;
        }
        if (chiave > 0 && ProcSceltaMenu)
            ProcSceltaMenu(QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;") + QString::number(chiave));
    } catch (const std::exception &ex) {
        MostraAvviso(TestoEccezione(ex));
    }
}
