#include "ui/controls/regole_tk.h"

#include "base/errori.h"
#include "data/dataset.h"
#include "data/dataset_dizionario.h"
#include "data/tabella.h"
#include "ui/controls/tasti_funzione.h"

#include <QAction>
#include <QPainter>
#include <QVariant>
#include <QWidget>

TProcRicercaControllo ProcRicercaControllo;
TProcApriRicercaValori ProcApriRicercaValori;
std::function<bool(const QString &)> ProcIsActiveNavigation;
std::function<void(const QString &, const QString &)> ProcNavigate;
std::function<void(QWidget *, const QString &, int)> ProcMostraMiniHelp;

bool IsActiveNavigation(const TRicerca &ricerca)
{
    return ricerca.Tipo != trNessuna && ProcIsActiveNavigation && ProcIsActiveNavigation(ricerca.Descrittore);
}

int OrdineRicerca(int ordine) { return RicercaConTipo ? ordine : -1; }

bool ProtezioneDaLivello(int protezione, int livello, TProtCampo &risultato)
{
    if (protezione == 0 || (livello != 1 && livello != 2))
        return false;
    risultato = livello == 1 ? pReadOnly : pInvisible;
    return true;
}

bool CampoSolaLettura(TField *campo)
{
    if (!campo)
        return false;
    if (campo->FieldKind() != fkData)
        return true;
    if (!campo->ReadOnly())
        return false;
    auto *tabella = dynamic_cast<TXTable *>(campo->DataSet());
    return !tabella || tabella->CheckCampoModificabile(campo->FieldName());
}

bool RicercaVietata(TTipoRicerca tipo, TDataSource *sorgente, bool controlloBloccato)
{
    TDataSet *ds = sorgente ? sorgente->DataSet() : nullptr;
    if (!ds)
        return false;
    const bool inModifica = ds->State() == dsEdit || ds->State() == dsInsert;
    if (tipo == trPosizione)
        return inModifica;
    if (tipo != trLookUp)
        return false;
    return (!sorgente->AutoEdit && !inModifica) || !ds->CanModify() || controlloBloccato;
}

namespace {
// The focus highlight of TipoFocus 2: a frame one pixel outside the control, drawn on its parent
// and transparent to the mouse.
class TCorniceFuoco : public QWidget {
public:
    explicit TCorniceFuoco(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("CorniceFuoco"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(ColoreFocus);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The nearest help context set on the control or its parents ("HelpContext" property), 0 when none.
int ContestoAiuto(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        const int c = w->property("HelpContext").toInt();
        if (c != 0)
            return c;
    }
    return 0;
}
}  // namespace

TRegoleTK::TRegoleTK(QWidget *controllo, QPalette::ColorRole ruolo)
    : FControllo(controllo), FRuolo(ruolo), FRicerca(new TRicerca(controllo))
{
    FRicerca->setObjectName(QStringLiteral("Ricerca"));
}

TRegoleTK::~TRegoleTK() { delete FCornice.data(); }

void TRegoleTK::SalvaAspetto()
{
    if (FSalvato)
        return;
    FSalvato = true;
    FColore = FControllo->palette().color(FRuolo);
    FTabStop = FControllo->focusPolicy() & Qt::TabFocus;
}

namespace {
void ImpostaColore(QWidget *w, QPalette::ColorRole ruolo, const QColor &c)
{
    // Forms set their controls' look at every loading: a control that already holds the colour as its
    // own keeps its palette, which spares resolving it against the application's and handing it to
    // the children again.
    const QPalette &attuale = w->palette();
    bool tenuto = w->testAttribute(Qt::WA_SetPalette);
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        tenuto = tenuto && attuale.isBrushSet(g, ruolo) && attuale.brush(g, ruolo) == QBrush(c);
    if (tenuto)
        return;
    QPalette p = attuale;
    p.setColor(ruolo, c);
    w->setPalette(p);
}

void ImpostaTabStop(QWidget *w, bool tabStop)
{
    const int politica = w->focusPolicy();
    w->setFocusPolicy(Qt::FocusPolicy(tabStop ? politica | Qt::TabFocus : politica & ~Qt::TabFocus));
}
}  // namespace

void TRegoleTK::AspettoSolaLettura(bool on, bool colore)
{
    SalvaAspetto();
    if (on) {
        if (colore)
            ImpostaColore(FControllo, FRuolo, ColoreReadOnly);
        ImpostaTabStop(FControllo, false);
    } else {
        if (colore)
            ImpostaColore(FControllo, FRuolo, FColore);
        ImpostaTabStop(FControllo, FTabStop);
    }
}

void TRegoleTK::Entra(bool solaLettura, bool sfondo)
{
    if (ProcKHint)
        ProcKHint(EspandiTastiHint(KHint));
    if (solaLettura)
        return;
    if (TipoFocus == 1 && sfondo) {
        if (!FColoreFuoco)
            FSaveColor = FControllo->palette().color(FRuolo);
        FColoreFuoco = true;
        ImpostaColore(FControllo, FRuolo, ColoreFocus);
    } else if (TipoFocus == 2 && FControllo->parentWidget()) {
        if (!FCornice)
            FCornice = new TCorniceFuoco(FControllo->parentWidget());
        FCornice->setGeometry(FControllo->geometry().adjusted(-1, -1, 1, 1));
        FCornice->show();
        FCornice->raise();
    }
}

void TRegoleTK::Esci()
{
    MostraKHint(QString());
    if (FColoreFuoco) {
        FColoreFuoco = false;
        ImpostaColore(FControllo, FRuolo, FSaveColor);
    }
    if (FCornice)
        FCornice->hide();
    DisabilitaPulsanti();
}

TPulsantiControllo TRegoleTK::Pulsanti() const
{
    TPulsantiControllo p;
    p.Ricerca = FRicerca->Tipo != trNessuna;
    p.Manutenzione = HaManutenzione();
    p.Navigazione = IsActiveNavigation(*FRicerca);
    p.Aiuto = !Aiuto.isEmpty();
    return p;
}

void TRegoleTK::LeggiDizionario(TDataSet *ds, TField *campo)
{
    if (!ds || !campo || !IsXDataSet(ds))
        return;
    const QString nome = campo->FieldName();
    int colonna = -1;
    Protezione = XGetAttributoCampo(ds, nome, acProtezione, colonna);
    ManutenzioneS = XGetManutenzioneCampo(ds, nome, ManutenzioneS);
    Aiuto = XGetHelpCampo(ds, nome, Aiuto);
    // An odd search setting in the dictionary leaves the form's own.
    try {
        const bool lookup = campo->Lookup();
        const QStringList chiavi = DividiNomiCampi(campo->KeyFields);
        const QString nomeRicerca = lookup ? chiavi.value(0) : nome;
        if (nomeRicerca.isEmpty())
            return;
        const int tipo = XGetAttributoCampo(ds, nomeRicerca, acTipoRicerca, colonna);
        if (tipo == 1)
            FRicerca->Tipo = trLookUp;
        else if (tipo == 2)
            FRicerca->Tipo = trPosizione;
        else
            return;
        if (!lookup)
            FRicerca->Colonna = colonna;
        else if (FRicerca->Colonna == 0)
            FRicerca->Colonna = colonna + 1;
        FRicerca->Descrittore = XGetDescrittoreRicerca(ds, nomeRicerca);
        if (FRicerca->Tipo == trLookUp) {
            const QString assoc = XGetAssociazioneCampi(ds, nomeRicerca);
            if (!assoc.isEmpty())
                FRicerca->SetAssocCampi(assoc.split(QChar(1), Qt::SkipEmptyParts));
        }
    } catch (const std::exception &) {
    }
}

void TRegoleTK::AggiornaAiuto(TDataSet *ds, const QString &campo)
{
    if (ds && !campo.isEmpty() && IsXDataSet(ds))
        Aiuto = XGetHelpCampo(ds, campo, Aiuto);
}

void TRegoleTK::EseguiManutenzione(const QString &chiave)
{
    if (Manutenzione) {
        Manutenzione->trigger();
        return;
    }
    if (ManutenzioneS.isEmpty())
        return;
    if (!ProcSceltaMenu)
        throw EXError(QStringLiteral("Evento 'OnSceltaMenu' non assegnato!"));
    // Cleared also when the choice fails: else the next form opened would position on this key.
    struct Pulizia {
        ~Pulizia() { RecordCTRLK = TkRecordCTRLK(); }
    } pulizia;
    RecordCTRLK.Id = chiave;
    RecordCTRLK.Flag = true;
    ProcSceltaMenu(ManutenzioneS.left(4), ManutenzioneS);
}

bool TRegoleTK::MostraAiuto()
{
    if (Aiuto.isEmpty())
        return false;
    if (ProcMostraMiniHelp)
        ProcMostraMiniHelp(FControllo, Aiuto, ContestoAiuto(FControllo));
    return true;
}
