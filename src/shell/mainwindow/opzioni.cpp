/*
 * Builds the options dialog, loads it from the settings record, the grid colours and the e-mail
 * configuration, and writes these back on Ok. The constructor creates the controls and connects
 * them, then FormCreate adapts them to the current look and fills the colour lists, and
 * CaricaValori sets the stored choices; the lists must be filled before an index can be selected
 * in them. BtnOkeyClick is the only place where the dialog's values are written back, so Annulla
 * changes no setting. A colour list holds the table's colours followed by one custom colour, which
 * the user can change.
 */
#include "shell/mainwindow/opzioni.h"

#include "base/ui_services.h"
#include "shell/mainwindow/stile.h"
#include "ui/applicazione.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/guida.h"
#include "ui/controls/pagine.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"
#include "ui/dati_ini.h"
#include "ui/email_config.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QVBoxLayout>

// --- headless rules

QList<int> ColoriLista(int personalizzato)
{
    // The custom colour goes last. The dialog reaches that entry through
    // IndiceColorePersonalizzato, so the index must stay in step with the table's length.
    QList<int> colori;
    colori.reserve(NumeroColoriTabella + 1);
    for (const TColoreTabella &c : TabellaColori)
        colori.append(static_cast<int>(c.Colore));
    colori.append(personalizzato);
    return colori;
}

// Returns the first match, so a custom colour equal to one in the table gives the table's index;
// -1 when the colour is absent.
int IndiceColoreLista(const QList<int> &colori, int colore) { return int(colori.indexOf(colore)); }

int IndiceListaFinestra(int indiceSalvato, int coloreEffettivo)
{
    // The custom entry is itself a valid index, hence <=. For an index out of range the list is
    // built with the effective colour as its custom entry, so the search finds it in the table or
    // at the end and does not return -1.
    if (indiceSalvato >= 0 && indiceSalvato <= IndiceColorePersonalizzato)
        return indiceSalvato;
    return IndiceColoreLista(ColoriLista(coloreEffettivo), coloreEffettivo);
}

int IndiceZoom(int fattore)
{
    // Index 0 is the list's "[Nessuno]" entry, so the search starts at 1, and 0 is also the answer
    // for a factor the table lacks.
    for (int i = 1; i < int(std::size(ValoriZoom)); ++i)
        if (ValoriZoom[i] == fattore)
            return i;
    return 0;
}

// --- the colour lists

namespace {

// addItem stores its second argument under Qt::UserRole, so the colours that Riempi adds are the
// ones read through this role.
const int RuoloColore = Qt::UserRole;
// The inactive caption's colour: the frame and the name of a disabled list's entries.
const int clInactiveCaption = int(0xFF000003u);

// One entry: a square as high as the entry, 2 pixels in, framed in black on a light colour and
// in white on a dark one when selected; the name 5 pixels to its right.
void DisegnaVoce(QPainter *p, const QRect &r, const QColor &colore, const QString &nome, bool selezionata,
                 bool abilitata, const QPalette &pal)
{
    // The painter belongs to the caller, which may go on to draw other entries, so the pen and
    // brush set here are put back at the end.
    p->save();
    // An entry 16 pixels high gives a square of 12; the minimum of 1 keeps a very low entry from
    // giving an empty or negative size.
    const int lato = qMax(1, r.height() - 4);
    const QRect quadrato(r.left() + 2, r.top() + 2, lato, lato);
    p->fillRect(quadrato, colore);
    QColor cornice;
    // One channel above 192 is enough to count as light: pure red (255, 0, 0) gets a black frame,
    // while (0, 0, 128) gets a white one when selected. A value of exactly 192 still counts as
    // dark.
    if (!abilitata)
        cornice = ColoreDaWindows(clInactiveCaption);
    else if (colore.red() > 192 || colore.green() > 192 || colore.blue() > 192)
        cornice = Qt::black;
    else
        cornice = selezionata ? Qt::white : Qt::black;
    p->setPen(cornice);
    p->setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so the rectangle is reduced to keep the frame on the square's edge.
    p->drawRect(quadrato.adjusted(0, 0, -1, -1));
    const QColor testo = !abilitata ? ColoreDaWindows(clInactiveCaption)
                         : selezionata ? pal.color(QPalette::HighlightedText)
                                       : pal.color(QPalette::Text);
    p->setPen(testo);
    // QRect::right() is the last pixel inside, hence the extra 1. For an entry at x = 0, 16 high
    // and 100 wide, the square ends at 13, the name starts at 19 and has 99 - 13 - 5 = 81 pixels.
    // In an entry too narrow for it the width is 0, not negative.
    const QRect area(quadrato.right() + 1 + 5, r.top(), qMax(0, r.right() - quadrato.right() - 5), r.height());
    p->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, nome);
    p->restore();
}

// Draws the entries of the open list; TListaColori::paintEvent draws the closed field with the
// same DisegnaVoce, so the two look alike.
class TDelegatoColori : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        opt.icon = QIcon();
        const QWidget *w = option.widget;
        QStyle *stile = w ? w->style() : QApplication::style();
        // The entry's background as any list draws it for its state.
        stile->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);
        const bool selezionata = option.state & QStyle::State_Selected;
        const bool abilitata = option.state & QStyle::State_Enabled;
        DisegnaVoce(p, option.rect, ColoreDaWindows(index.data(RuoloColore).toInt()), index.data().toString(),
                    selezionata, abilitata, option.palette);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The height is fixed, so that the square, which is sized from it, is the same in each
        // entry.
        s.setHeight(ScalaValore(16));
        return s;
    }
};

}  // namespace

TListaColori::TListaColori(QWidget *parent) : QComboBox(parent) {}

void TListaColori::Riempi(int personalizzato)
{
    // Adding the first entry to an empty combo box makes it current, and clear() resets the index;
    // the blocker keeps both from being reported as changes.
    const QSignalBlocker blocco(this);
    clear();
    const QList<int> colori = ColoriLista(personalizzato);
    for (int i = 0; i < NumeroColoriTabella; ++i)
        addItem(QString::fromUtf8(TabellaColori[i].Nome), colori[i]);
    addItem(QStringLiteral("Personalizzato..."), personalizzato);
}

int TListaColori::ColoreVoce(int i) const { return itemData(i, RuoloColore).toInt(); }

void TListaColori::SetColoreVoce(int i, int colore)
{
    // Only the data changes, not the index; the closed field shows this colour too, so it is
    // repainted.
    setItemData(i, colore, RuoloColore);
    update();
}

void TListaColori::SetDisegnata(bool disegnata)
{
    // The early return matters: a second call with true would save the drawing delegate as the
    // list's own, and the original would be lost.
    if (disegnata == FDisegnata)
        return;
    FDisegnata = disegnata;
    // The list's own delegate is kept (a combo box does not free a replaced one) for going back.
    if (disegnata) {
        FDelegatoProprio = itemDelegate();
        setItemDelegate(new TDelegatoColori(this));
        setMinimumHeight(qMax(minimumHeight(), ScalaValore(16) + 6));
    } else {
        // The drawing delegate is detached first and deleted afterwards, so the list is not left
        // holding a pointer to a deleted object.
        QAbstractItemDelegate *nostro = itemDelegate();
        setItemDelegate(FDelegatoProprio);
        delete nostro;
    }
    update();
}

void TListaColori::paintEvent(QPaintEvent *e)
{
    if (!FDisegnata) {
        QComboBox::paintEvent(e);
        return;
    }
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0)
        return;
    const QRect campo = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // The focus stands for selection in the closed field: it decides the highlight behind the
    // entry and the colours of frame and name.
    const bool selezionata = hasFocus() && isEnabled();
    if (selezionata)
        p.fillRect(campo, palette().color(QPalette::Highlight));
    DisegnaVoce(&p, campo, ColoreDaWindows(ColoreVoce(currentIndex())), currentText(), selezionata, isEnabled(),
                palette());
}

// --- the dialog

namespace {

QCheckBox *Spunta(QWidget *padre, const char *nome, const char *testo)
{
    auto *c = new QCheckBox(QString::fromUtf8(testo), padre);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QComboBox *Elenco(QWidget *padre, const char *nome, const QStringList &voci)
{
    auto *c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nome));
    c->addItems(voci);
    return c;
}

TListaColori *ListaColori(QWidget *padre, const char *nome)
{
    auto *c = new TListaColori(padre);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QLineEdit *Testo(QWidget *padre, const char *nome)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nome));
    return e;
}

QLabel *Etichetta(QWidget *padre, const char *testo, QWidget *compagno)
{
    auto *l = new QLabel(QString::fromUtf8(testo), padre);
    l->setBuddy(compagno);
    return l;
}

// A list's index within its entries; anything else selects nothing.
void Seleziona(QComboBox *c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1); }
// The list's selection; the previous value when nothing is selected (a stored value the list lacks).
int Valore(const QComboBox *c, int precedente) { return c->currentIndex() >= 0 ? c->currentIndex() : precedente; }

// Indexed by the current tab, so the order must follow the addTab calls in the constructor:
// Standard, Visualizza, Griglie, Email.
const char *const kTopicPagine[] = {
    "html/ambiente/ambiente_01_01.htm",
    "html/ambiente/ambiente_01_02.htm",
    "html/ambiente/ambiente_01_03.htm",
    "html/ambiente/ambiente_01_04.htm",
};

}  // namespace

TOpzioni::TOpzioni(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Opzioni"));
    setWindowTitle(TitoloApplicazioneImpostato() + QStringLiteral(" [Opzioni]"));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    PageControl = new TKPageControl(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // "Standard"
    auto *standard = new QWidget;
    standard->setObjectName(QStringLiteral("TabStandard"));
    StatusBar = Spunta(standard, "StatusBar", "Mostra la barra di stato");
    ConfermaUscita = Spunta(standard, "ConfermaUscita", "Chiede conferma per l'uscita dall'applicazione");
    SalvaRecord = Spunta(standard, "SalvaRecord", "Salva automaticamente i record senza conferma");
    AutoEdit = Spunta(standard, "AutoEdit", "Permette la modifica dei record in automatico");
    TastoEnter = Spunta(standard, "TastoEnter", "Usa il tasto invio per muoversi tra i campi");
    SalvaPosFinestre = Spunta(standard, "SalvaPosFinestre", "Salva la posizione e dimensioni delle finestre");
    SalvaSoloDimFinestre = Spunta(standard, "SalvaSoloDimFinestre", "Salva solo dimensione delle finestre");
    ConfermaSalvaPosFinestre = Spunta(standard, "ConfermaSalvaPosFinestre", "Conferma salvataggio posizioni");
    SalvaGriglie =
        Spunta(standard, "SalvaGriglie", "Salva la posizione e dimensioni delle colonne delle griglie");
    // The position of an entry is what the settings keep, here and in lists such as TipoFocus and
    // TipoDashboard: reordering the entries would change the meaning of stored values.
    TipoRicerca = Elenco(standard, "TipoRicerca",
                         {QStringLiteral("Ricerca per codice"), QStringLiteral("Ricerca per descrizione")});
    {
        auto *l = new QVBoxLayout(standard);
        for (QCheckBox *c : {StatusBar, ConfermaUscita, SalvaRecord, AutoEdit, TastoEnter, SalvaPosFinestre})
            l->addWidget(c);
        // The two choices that only mean something while positions are saved sit under it.
        for (QCheckBox *c : {SalvaSoloDimFinestre, ConfermaSalvaPosFinestre}) {
            auto *rientro = new QHBoxLayout;
            rientro->addSpacing(20);
            rientro->addWidget(c);
            l->addLayout(rientro);
        }
        l->addWidget(SalvaGriglie);
        auto *f = new QFormLayout;
        f->addRow(Etichetta(standard, "Tipologia di ricerca:", TipoRicerca), TipoRicerca);
        l->addLayout(f);
        l->addStretch();
    }

    // "Visualizza"
    auto *visualizza = new QWidget;
    visualizza->setObjectName(QStringLiteral("TabVisualizza"));
    ColoreSfondo = ListaColori(visualizza, "ColoreSfondo");
    // Position 3 is the standard Windows menu, which CaricaValori and BtnOkeyClick test by number;
    // FormCreate can append a fifth entry at position 4, which AggiornaAbilitazioni tests in the
    // same way.
    TipoOpenMenu = Elenco(visualizza, "TipoOpenMenu",
                          {QStringLiteral("In base all'ultima scelta"), QStringLiteral("Sempre il menù dell'applicazione"),
                           QStringLiteral("Sempre le scelte rapide"), QStringLiteral("Menù windows standard")});
    HideMenu = Spunta(visualizza, "HideMenu", "Nascondi menù automaticamente");
    TipoDashboard = Elenco(visualizza, "TipoDashboard",
                           {QStringLiteral("Automatico"), QStringLiteral("Visibile"), QStringLiteral("Non visibile")});
    TipoFocus = Elenco(visualizza, "TipoFocus",
                       {QStringLiteral("Nessuno"), QStringLiteral("Sfondo colorato"), QStringLiteral("Bordo colorato")});
    ColoreFocus = ListaColori(visualizza, "ColoreFocus");
    ColoreRO = ListaColori(visualizza, "ColoreRO");
    // Runs parallel to ValoriZoom: the position chosen here indexes that table.
    cbScaleForm = Elenco(visualizza, "cbScaleForm",
                         {QStringLiteral("[Nessuno]"), QStringLiteral("125%"), QStringLiteral("150%"),
                          QStringLiteral("175%"), QStringLiteral("200%")});
    ckDisattivaPaginaWeb = Spunta(visualizza, "ckDisattivaPaginaWeb", "Disattiva pagina informativa");
    lblTipoDashboard = Etichetta(visualizza, "Impostazione dashboard:", TipoDashboard);
    lblTipoDashboard->setObjectName(QStringLiteral("lblTipoDashboard"));
    lblColoreFocus = Etichetta(visualizza, "Colore del campo attivo:", ColoreFocus);
    lblColoreFocus->setObjectName(QStringLiteral("lblColoreFocus"));
    {
        auto *f = new QFormLayout(visualizza);
        f->addRow(Etichetta(visualizza, "Colore sfondo della finestra principale:", ColoreSfondo), ColoreSfondo);
        f->addRow(Etichetta(visualizza, "Impostazione del menù:", TipoOpenMenu), TipoOpenMenu);
        f->addRow(QString(), HideMenu);
        f->addRow(lblTipoDashboard, TipoDashboard);
        f->addRow(Etichetta(visualizza, "Stile del campo attivo:", TipoFocus), TipoFocus);
        f->addRow(lblColoreFocus, ColoreFocus);
        f->addRow(Etichetta(visualizza, "Colore dei campi in sola lettura:", ColoreRO), ColoreRO);
        f->addRow(Etichetta(visualizza, "Zoom applicazione:", cbScaleForm), cbScaleForm);
        f->addRow(QString(), ckDisattivaPaginaWeb);
    }

    // "Griglie"
    auto *griglie = new QWidget;
    griglie->setObjectName(QStringLiteral("TabGriglie"));
    GrigliaPSelezionataS = ListaColori(griglie, "GrigliaPSelezionataS");
    GrigliaPSelezionataT = ListaColori(griglie, "GrigliaPSelezionataT");
    GrigliaSelezionataS = ListaColori(griglie, "GrigliaSelezionataS");
    GrigliaSelezionataT = ListaColori(griglie, "GrigliaSelezionataT");
    GrigliaNonSelezionabileS = ListaColori(griglie, "GrigliaNonSelezionabileS");
    GrigliaNonSelezionabileT = ListaColori(griglie, "GrigliaNonSelezionabileT");
    {
        auto *f = new QFormLayout(griglie);
        const auto coppia = [&](const char *titolo, TListaColori *sfondo, TListaColori *testo) {
            auto *t = new QLabel(QString::fromUtf8(titolo), griglie);
            QFont grassetto = t->font();
            grassetto.setBold(true);
            t->setFont(grassetto);
            f->addRow(t);
            f->addRow(Etichetta(griglie, "Sfondo:", sfondo), sfondo);
            f->addRow(Etichetta(griglie, "Testo:", testo), testo);
        };
        coppia("Riga parzialmente selezionata", GrigliaPSelezionataS, GrigliaPSelezionataT);
        coppia("Riga selezionata", GrigliaSelezionataS, GrigliaSelezionataT);
        coppia("Riga non selezionabile", GrigliaNonSelezionabileS, GrigliaNonSelezionabileT);
    }

    // "Email"
    auto *email = new QWidget;
    email->setObjectName(QStringLiteral("TabEmail"));
    // AggiornaAbilitazioni compares the position with etSmtp, so SMTP must stay where that
    // constant points.
    TipoInvio = Elenco(email, "TipoInvio", {QStringLiteral("MAPI"), QStringLiteral("OLE Automation"), QStringLiteral("SMTP")});
    IndirizziCC = Testo(email, "IndirizziCC");
    IndirizziCCN = Testo(email, "IndirizziCCN");
    Host = Testo(email, "Host");
    Port = new QSpinBox(email);
    Port->setObjectName(QStringLiteral("Port"));
    Port->setRange(0, 65535);
    UserId = Testo(email, "UserId");
    Password = Testo(email, "Password");
    Password->setEchoMode(QLineEdit::Password);
    NomeMittente = Testo(email, "NomeMittente");
    EMailMittente = Testo(email, "EMailMittente");
    Sicurezza = Elenco(email, "Sicurezza", {QStringLiteral("Nessuna"), QStringLiteral("SSL"), QStringLiteral("TLS")});
    {
        auto *f = new QFormLayout(email);
        f->addRow(Etichetta(email, "Tipo invio Email:", TipoInvio), TipoInvio);
        f->addRow(Etichetta(email, "Indirizzi CC:", IndirizziCC), IndirizziCC);
        f->addRow(Etichetta(email, "Indirizzi CCN:", IndirizziCCN), IndirizziCCN);
        f->addRow(Etichetta(email, "Server SMTP:", Host), Host);
        f->addRow(Etichetta(email, "Porta:", Port), Port);
        f->addRow(Etichetta(email, "Utente:", UserId), UserId);
        f->addRow(Etichetta(email, "Password:", Password), Password);
        f->addRow(Etichetta(email, "Nome mittente:", NomeMittente), NomeMittente);
        f->addRow(Etichetta(email, "Email mittente:", EMailMittente), EMailMittente);
        f->addRow(Etichetta(email, "Tipo sicurezza:", Sicurezza), Sicurezza);
    }

    PageControl->addTab(standard, QStringLiteral("Standard"));
    PageControl->addTab(visualizza, QStringLiteral("Visualizza"));
    PageControl->addTab(griglie, QStringLiteral("Griglie"));
    PageControl->addTab(email, QStringLiteral("Email"));

    BtnOkey = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOkey->setObjectName(QStringLiteral("BtnOkey"));
    BtnOkey->setDefault(true);
    BtnAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    BtnAnnulla->setObjectName(QStringLiteral("BtnAnnulla"));
    BtnAnnulla->setAutoDefault(false);
    Help = new QPushButton(QStringLiteral("&Guida in linea"), this);
    Help->setObjectName(QStringLiteral("Help"));
    Help->setAutoDefault(false);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BtnOkey);
    pulsanti->addWidget(BtnAnnulla);
    pulsanti->addWidget(Help);
    auto *l = new QVBoxLayout(this);
    l->addWidget(PageControl);
    l->addLayout(pulsanti);

    connect(BtnOkey, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { BtnOkeyClick(); }); });
    connect(BtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(Help, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { MostraHelp(TopicPagina()); }); });
    connect(SalvaPosFinestre, &QCheckBox::toggled, this, [this] { AggiornaAbilitazioni(); });
    // currentIndexChanged also comes from setCurrentIndex, so loading the values updates the
    // enabled state along the way.
    connect(TipoOpenMenu, &QComboBox::currentIndexChanged, this, [this] { AggiornaAbilitazioni(); });
    connect(TipoInvio, &QComboBox::currentIndexChanged, this, [this] { AggiornaAbilitazioni(); });
    // activated comes only from a choice of the user. With currentIndexChanged, loading a stored
    // style would replace the chosen colour with the style's preset.
    connect(TipoFocus, &QComboBox::activated, this, [this] { ProteggiEvento([this] { TipoFocusCambiato(); }); });
    // activated is sent even when the current entry is chosen again, so picking
    // "Personalizzato..." a second time opens the colour dialog again.
    for (TListaColori *lista : Liste())
        connect(lista, &QComboBox::activated, this, [this, lista](int i) {
            if (i == IndiceColorePersonalizzato)
                ProteggiEvento([&] { ScegliColorePersonalizzato(lista, i); });
        });

    FormCreate();
}

QList<TListaColori *> TOpzioni::Liste() const
{
    return {ColoreSfondo,        ColoreFocus,          ColoreRO,
            GrigliaPSelezionataS, GrigliaPSelezionataT, GrigliaSelezionataS,
            GrigliaSelezionataT, GrigliaNonSelezionabileS, GrigliaNonSelezionabileT};
}

void TOpzioni::FormCreate()
{
    PageControl->setCurrentIndex(0);
    FRestartRequired = false;
    const bool nuovoLook = NewLook().UseNewLook();
    // Added before CaricaValori runs, so that a stored 4 finds its entry. With the old look there
    // is no such entry, the list shows nothing selected, and Valore keeps the 4 on Ok.
    if (nuovoLook)
        TipoOpenMenu->addItem(QStringLiteral("Menù di navigazione"));
    HideMenu->setVisible(nuovoLook);
    // The dashboard setting is offered only when the new look and its tile dashboard are both in
    // use; otherwise control and label are hidden, yet the stored value is still loaded and
    // written back.
    const bool dashboard = nuovoLook && NewLook().UseTileDashboard();
    TipoDashboard->setVisible(dashboard);
    lblTipoDashboard->setVisible(dashboard);

    // Colour squares only with the standard look: another look draws its own lists.
    const bool standard = TXStyle::IsStandard(XStyleInstance ? XStyleInstance->CurrentStyle() : QStringLiteral("Windows"));
    for (TListaColori *lista : Liste())
        lista->SetDisegnata(standard);

    const TIDatiINI &d = DatiINI();
    ColoreSfondo->Riempi(d.CustomColoreSfondo);
    ColoreFocus->Riempi(d.CustomColoreFocus);
    ColoreRO->Riempi(d.CustomColoreReadOnly);
    const TXDBColoriGriglie &g = ColoriGriglie();
    // The grid colours are kept as plain colours without an index, so the current colour itself
    // becomes the custom entry. CaricaValori relies on this to find a match.
    GrigliaPSelezionataS->Riempi(ColoreAWindows(g.FSfondo.FParzialmenteSelezionato));
    GrigliaPSelezionataT->Riempi(ColoreAWindows(g.FTesto.FParzialmenteSelezionato));
    GrigliaSelezionataS->Riempi(ColoreAWindows(g.FSfondo.FSelezionato));
    GrigliaSelezionataT->Riempi(ColoreAWindows(g.FTesto.FSelezionato));
    GrigliaNonSelezionabileS->Riempi(ColoreAWindows(g.FSfondo.FNonSelezionabile));
    GrigliaNonSelezionabileT->Riempi(ColoreAWindows(g.FTesto.FNonSelezionabile));
    Help->setEnabled(HelpDisponibile());

    CaricaValori();
    ScalaForm(this);
    adjustSize();
    if (QScreen *schermo = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(schermo->availableGeometry().center());
        move(r.topLeft());
    }
}

void TOpzioni::CaricaValori()
{
    const TIDatiINI &d = DatiINI();
    StatusBar->setChecked(d.VisualizzaStatusBar);
    ConfermaUscita->setChecked(d.ConfermaUscita);
    SalvaRecord->setChecked(d.SalvaAutomatico);
    AutoEdit->setChecked(d.ModificaAutomatica);
    TastoEnter->setChecked(d.TastoEnter);
    SalvaPosFinestre->setChecked(d.SalvaPosizioni);
    SalvaSoloDimFinestre->setChecked(d.SoloDimensioniPos);
    ConfermaSalvaPosFinestre->setChecked(d.ConfermaPosizioni);
    SalvaGriglie->setChecked(d.SalvaGriglie);
    Seleziona(TipoRicerca, d.TipoRicerca);

    ColoreSfondo->setCurrentIndex(IndiceListaFinestra(d.ColoreSfondo, d.GetColoreSfondo()));
    Seleziona(TipoOpenMenu, d.TipoOpenMenu);
    HideMenu->setChecked(d.HideMenu);
    Seleziona(TipoDashboard, d.TipoDashboard);
    Seleziona(TipoFocus, d.TipoFocus);
    ColoreFocus->setCurrentIndex(IndiceListaFinestra(d.ColoreFocus, d.GetColoreFocus()));
    ColoreRO->setCurrentIndex(IndiceListaFinestra(d.ColoreReadOnly, d.GetColoreReadOnly()));
    ckDisattivaPaginaWeb->setChecked(d.DisattivaPaginaWebUtente);

    // The colour in effect sits in the custom entry. IndiceColore returns the first match, so a
    // colour that is also in the table selects its named entry, and one that is not selects
    // "Personalizzato..."; there is always a match.
    for (TListaColori *lista : {GrigliaPSelezionataS, GrigliaPSelezionataT, GrigliaSelezionataS, GrigliaSelezionataT,
                                GrigliaNonSelezionabileS, GrigliaNonSelezionabileT})
        lista->setCurrentIndex(IndiceColore(lista, lista->ColoreVoce(IndiceColorePersonalizzato)));

    const TXMessageEmailMapiConfigFactory &e = MessageEmailConfig();
    Seleziona(TipoInvio, e.EmailType);
    IndirizziCC->setText(e.EmailCC);
    IndirizziCCN->setText(e.EmailCCN);
    Host->setText(e.Host);
    Port->setValue(e.Port);
    UserId->setText(e.UserId);
    Password->setText(e.Password);
    NomeMittente->setText(e.NomeMittente);
    EMailMittente->setText(e.EMailMittente);
    Seleziona(Sicurezza, e.TipoSicurezza);

    // Remembered so that Ok can tell whether the choice has crossed between the standard menu and
    // the others.
    STDMenu = d.TipoOpenMenu == 3;
    // A factor missing from ValoriZoom shows as "[Nessuno]"; since OLDScale is then 0 too,
    // pressing Ok without touching the list leaves that factor alone.
    OLDScale = IndiceZoom(GetFattoreScala());
    cbScaleForm->setCurrentIndex(OLDScale);
    // Called outright because a control that already had the loaded value sends no signal.
    AggiornaAbilitazioni();
}

void TOpzioni::AggiornaAbilitazioni()
{
    const bool posizioni = SalvaPosFinestre->isChecked();
    SalvaSoloDimFinestre->setEnabled(posizioni);
    ConfermaSalvaPosFinestre->setEnabled(posizioni);
    // Position 4 exists only when FormCreate has added the navigation menu, so with the old look
    // the box stays disabled.
    HideMenu->setEnabled(TipoOpenMenu->currentIndex() == 4);
    // An index of -1 counts as a style here, so the colour stays editable when the stored style is
    // not in the list.
    const bool focus = TipoFocus->currentIndex() != 0;
    ColoreFocus->setEnabled(focus);
    lblColoreFocus->setEnabled(focus);
    const bool smtp = TipoInvio->currentIndex() == etSmtp;
    // The list type is spelled out because the members have different pointer types. Disabling
    // keeps the contents, which Ok still stores.
    for (QWidget *w : std::initializer_list<QWidget *>{Host, Port, UserId, Password, NomeMittente, EMailMittente, Sicurezza})
        w->setEnabled(smtp);
}

void TOpzioni::TipoFocusCambiato()
{
    AggiornaAbilitazioni();
    // Each style brings its preset colour and replaces the one chosen before, also when the same
    // style is picked again; with no style the colour is left alone. 11 and 4 are positions in
    // TabellaColori, so they depend on its order.
    if (TipoFocus->currentIndex() == 1)
        ColoreFocus->setCurrentIndex(11);  // "Giallo"
    else if (TipoFocus->currentIndex() == 2)
        ColoreFocus->setCurrentIndex(4);  // "Blue navy"
}

void TOpzioni::ScegliColorePersonalizzato(TListaColori *lista, int indice)
{
    const QColor attuale = ColoreDaWindows(lista->ColoreVoce(indice));
    // Puts the present colour in the dialog's first custom slot, so that it can be found again
    // after trying others.
    QColorDialog::setCustomColor(0, attuale);
    QColorDialog dlg(attuale, this);
    dlg.setObjectName(QStringLiteral("ColorDialog"));
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    // Cancelling keeps the old colour, but the custom entry stays selected. An accepted colour
    // lives only in the list until Ok.
    if (dlg.exec() == QDialog::Accepted)
        lista->SetColoreVoce(indice, ColoreAWindows(dlg.selectedColor()));
}

int TOpzioni::IndiceColore(const QComboBox *lista, int colore) const
{
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemData(i, RuoloColore).toInt() == colore)
            return i;
    return -1;
}

int TOpzioni::ColoreSelezionato(const QComboBox *lista) const
{
    // Nothing selected gives 0; the grid lists, which use this, leave CaricaValori with a
    // selection.
    return lista->currentIndex() >= 0 ? lista->itemData(lista->currentIndex(), RuoloColore).toInt() : 0;
}

void TOpzioni::BtnOkeyClick()
{
    TIDatiINI &d = DatiINI();
    d.VisualizzaStatusBar = StatusBar->isChecked();
    d.ConfermaUscita = ConfermaUscita->isChecked();
    d.SalvaAutomatico = SalvaRecord->isChecked();
    d.ModificaAutomatica = AutoEdit->isChecked();
    d.TastoEnter = TastoEnter->isChecked();
    d.SalvaPosizioni = SalvaPosFinestre->isChecked();
    d.SoloDimensioniPos = SalvaSoloDimFinestre->isChecked();
    d.ConfermaPosizioni = ConfermaSalvaPosFinestre->isChecked();
    d.SalvaGriglie = SalvaGriglie->isChecked();
    // Valore keeps a stored number that the list could not show, instead of writing -1 over it.
    d.TipoRicerca = Valore(TipoRicerca, d.TipoRicerca);
    d.TipoOpenMenu = Valore(TipoOpenMenu, d.TipoOpenMenu);
    d.HideMenu = HideMenu->isChecked();
    d.TipoDashboard = Valore(TipoDashboard, d.TipoDashboard);
    d.TipoFocus = Valore(TipoFocus, d.TipoFocus);
    d.DisattivaPaginaWebUtente = ckDisattivaPaginaWeb->isChecked();
    // Two settings with no control here: confirming the dialog turns both on.
    d.DescrizioniComandi = true;
    d.VisualizzaUtente = true;
    d.ColoreSfondo = Valore(ColoreSfondo, d.ColoreSfondo);
    // The custom colour is stored even while another entry is selected, so it is still there when
    // the dialog is next opened.
    d.CustomColoreSfondo = ColoreSfondo->ColoreVoce(IndiceColorePersonalizzato);
    d.ColoreFocus = Valore(ColoreFocus, d.ColoreFocus);
    d.CustomColoreFocus = ColoreFocus->ColoreVoce(IndiceColorePersonalizzato);
    d.ColoreReadOnly = Valore(ColoreRO, d.ColoreReadOnly);
    // Some of the globals set next share their names with controls of this dialog, hence the ::
    // before them. GetColoreFocus and GetColoreReadOnly are called only after the record has its
    // new values.
    d.CustomColoreReadOnly = ColoreRO->ColoreVoce(IndiceColorePersonalizzato);

    // The controls take the new behaviour at once.
    ::TipoRicerca = d.TipoRicerca;
    ::TipoFocus = d.TipoFocus;
    ::ColoreFocus = ColoreDaWindows(d.GetColoreFocus());
    ::ColoreReadOnly = ColoreDaWindows(d.GetColoreReadOnly());

    // g is a reference to the shared grid colours, so they change here at once; the colour is
    // stored, not the position in the list.
    TXDBColoriGriglie &g = ColoriGriglie();
    g.FSfondo.FParzialmenteSelezionato = ColoreDaWindows(ColoreSelezionato(GrigliaPSelezionataS));
    g.FTesto.FParzialmenteSelezionato = ColoreDaWindows(ColoreSelezionato(GrigliaPSelezionataT));
    g.FSfondo.FSelezionato = ColoreDaWindows(ColoreSelezionato(GrigliaSelezionataS));
    g.FTesto.FSelezionato = ColoreDaWindows(ColoreSelezionato(GrigliaSelezionataT));
    g.FSfondo.FNonSelezionabile = ColoreDaWindows(ColoreSelezionato(GrigliaNonSelezionabileS));
    g.FTesto.FNonSelezionabile = ColoreDaWindows(ColoreSelezionato(GrigliaNonSelezionabileT));

    TXMessageEmailMapiConfigFactory &e = MessageEmailConfig();
    e.EmailType = TXMessageEmailMapiConfigFactory::TipoDaIntero(Valore(TipoInvio, e.EmailType));
    e.EmailCC = IndirizziCC->text();
    e.EmailCCN = IndirizziCCN->text();
    e.Host = Host->text();
    e.Port = Port->value();
    e.UserId = UserId->text();
    e.Password = Password->text();
    e.NomeMittente = NomeMittente->text();
    e.EMailMittente = EMailMittente->text();
    e.TipoSicurezza = TXMessageEmailMapiConfigFactory::SicurezzaDaIntero(Valore(Sicurezza, e.TipoSicurezza));

    // Going from 3 to another choice, or to 3 from another, calls ImpostaMenu; going from 1 to 2
    // does not. The function may be unset, and calling an empty std::function would throw.
    if ((d.TipoOpenMenu == 3) != STDMenu && ImpostaMenu)
        ImpostaMenu();

    const int zoom = cbScaleForm->currentIndex();
    // A zoom left as it was is neither written nor announced. The test for zero or more also keeps
    // -1 from being used as an index into ValoriZoom.
    if (zoom != OLDScale && zoom >= 0) {
        ScriviFattoreScala(d.REG_PATH_BASE, ValoriZoom[zoom]);
        FRestartRequired = true;
        MostraInformazione(QStringLiteral(
            "Attenzione: riavviare l'applicazione per rendere attive le nuove impostazioni dello Zoom."));
    }
    accept();
}

QString TOpzioni::TopicPagina() const
{
    const int i = PageControl->currentIndex();
    if (i >= 0 && i < int(std::size(kTopicPagine)))
        return QLatin1String(kTopicPagine[i]);
    return QStringLiteral("html/ambiente/ambiente_01.htm");
}

void TOpzioni::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        ProteggiEvento([this] { MostraHelp(TopicPagina()); });
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool EseguiOpzioni(QWidget *parent, const std::function<void()> &impostaMenu)
{
    // Override cursors form a stack, so this push needs exactly one pop, on the normal path and on
    // the failing one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TOpzioni> dlg;
    try {
        dlg = std::make_unique<TOpzioni>(parent);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    dlg->ImpostaMenu = impostaMenu;
    // A modal dialog is used with the ordinary pointer, whatever hourglass its caller shows.
    const bool attesa = QApplication::overrideCursor() != nullptr;
    // The wait cursor set above is already popped here, so an override that is still present
    // belongs to the caller; the arrow is laid over it and taken off afterwards.
    if (attesa)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    dlg->exec();
    if (attesa)
        QApplication::restoreOverrideCursor();
    // True only after Ok with a changed zoom; the result of exec is not needed, since cancelling
    // leaves the flag false.
    return dlg->FRestartRequired;
}
