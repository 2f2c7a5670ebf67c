#include "ui/controls/pannello_dati.h"

#include "base/ui_services.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

bool PrendeTab(const QWidget *w)
{
    if (auto *t = qobject_cast<const QTextEdit *>(w))
        return !t->tabChangesFocus();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(w))
        return !t->tabChangesFocus();
    return false;
}

namespace {
bool InModifica(const TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }
}  // namespace

TKDBPanel::TKDBPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TKDBPanel"));
    // The panel paints its own background instead of showing its parent's.
    setAutoFillBackground(true);
}

TKDBPanel::~TKDBPanel() = default;

int TKDBPanel::GetAbsoluteTabOrder(const QWidget *controllo) const
{
    return int(ListaTabOrder(this).indexOf(const_cast<QWidget *>(controllo)));
}

QWidget *TKDBPanel::CampoDopo(const QList<QWidget *> &lista, int da) const
{
    const int n = int(lista.size());
    for (int passi = 0, i = da; passi < n; ++passi) {
        i = (i + 1) % n;
        if (PuoPrendereFuoco(lista[i]) && HaTabStop(lista[i]))
            return lista[i];
    }
    return nullptr;
}

void TKDBPanel::FuocoPrimoCampo()
{
    const QList<QWidget *> lista = ListaTabOrder(this);
    QWidget *primo = CampoDopo(lista, int(lista.size()) - 1);
    (primo ? primo : this)->setFocus(Qt::OtherFocusReason);
}

bool TKDBPanel::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    const TDataSet *ds = DataSource ? DataSource->DataSet() : nullptr;
    if (!ds || ds->ControlsDisabled())
        return false;
    const TKDBPanelKey k = ComandoPannello(e->key(), e->modifiers(), PrendeTab(figlio), NewRecordActionType);
    if (k == pkNull)
        return false;
    if (verifica)
        return true;
    // A command that failed has done its part: the key goes no further.
    bool fatto = true;
    ProteggiEvento([&] { fatto = DoKey(k); });
    return fatto;
}

bool TKDBPanel::DoKey(TKDBPanelKey k)
{
    if (!DataSource) {
        MostraErrore(QStringLiteral("Attenzione: <DataSource = nil> Movimento impossibile!"));
        return false;
    }
    TDataSet *ds = DataSource->DataSet();
    if (!ds) {
        MostraErrore(QStringLiteral("Attenzione: <DataSource.DataSet = nil> Movimento impossibile!"));
        return false;
    }
    if (!ds->Active()) {
        MostraErrore(QStringLiteral("Attenzione: <NOT DataSource.DataSet.Active> Movimento impossibile!"));
        return false;
    }
    if (ds->ControlsDisabled())
        return false;
    const auto *x = dynamic_cast<const TXDataSource *>(DataSource);
    k = ComandoPannelloEffettivo(k, x && x->OrdinamentoDESC);
    const bool modificabile = ds->CanModify();
    switch (k) {
    case pkNull: return false;
    case pkPriorTab:
    case pkNextTab: SelectNextCTRL(k == pkNextTab); break;
    case pkUp:
    case pkDown: MuoviRiga(k == pkDown ? 1 : -1); break;
    case pkHome: ds->First(); break;
    case pkEnd: ds->Last(); break;
    case pkInsert:
    case pkAppend:
        if (!modificabile)
            return false;
        if (k == pkAppend)
            ds->Append();
        else
            ds->Insert();
        FuocoPrimoCampo();
        break;
    case pkDelete:
        if (!modificabile)
            return false;
        if (Ui().Domanda(QStringLiteral("Eliminare il record corrente?"), TTipoMessaggio::Conferma, puSi | puNo,
                         TRispostaUi::No) == TRispostaUi::Si)
            ds->Delete();
        break;
    case pkCancel:
        if (!modificabile || !InModifica(ds))
            return false;
        ds->Cancel();
        FuocoPrimoCampo();
        break;
    case pkPost:
        if (!modificabile || !InModifica(ds))
            return false;
        ds->Post();
        break;
    case pkEdit:
        if (!modificabile)
            return false;
        ds->Edit();
        FuocoPrimoCampo();
        break;
    case pkExit:
    case pkExitInd:
        if (modificabile && InModifica(ds)) {
            ds->UpdateRecord();
            // Changes are posted or cancelled by the user before leaving, never silently.
            if (ds->Modified())
                return false;
            ds->Cancel();
        }
        EsciDalPannello(k == pkExit);
        break;
    }
    // A command may leave the focus on a control that can no longer hold it.
    QWidget *attivo = ControlloAttivo();
    if (attivo && isAncestorOf(attivo) && !(PuoPrendereFuoco(attivo) && HaTabStop(attivo))) {
        const QList<QWidget *> lista = ListaTabOrder(this);
        if (QWidget *w = CampoDopo(lista, int(lista.indexOf(attivo))))
            w->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void TKDBPanel::EsciDalPannello(bool avanti)
{
    if (!UscitaControlloAttivo(ControlloAttivo()))
        return;
    if (OnSelezionaSuccessivo) {
        OnSelezionaSuccessivo(avanti);
        return;
    }
    // Both directions go to the control after the panel's last field, in the form's tab order.
    const QList<QWidget *> campi = ListaTabOrder(this);
    QWidget *ultimo = nullptr;
    for (QWidget *w : campi)
        if (PuoPrendereFuoco(w) && HaTabStop(w))
            ultimo = w;
    const QList<QWidget *> modulo = ListaTabOrder(window());
    if (QWidget *w = CampoDopo(modulo, ultimo ? int(modulo.indexOf(ultimo)) : int(modulo.size()) - 1))
        w->setFocus(Qt::TabFocusReason);
}

void TKDBPanel::MuoviRiga(int passo)
{
    TDataSet *ds = DataSource->DataSet();
    if (InModifica(ds)) {
        ds->UpdateRecord();
        if (ds->Modified()) {
            ds->Post();
        } else if (ds->State() == dsInsert && passo < 0) {
            // An untouched new row is dropped by going to the last row.
            ds->Last();
            return;
        }
    }
    ds->MoveBy(passo);
    if (passo > 0 && ds->Eof() && ds->CanModify())
        ds->Append();
}

void TKDBPanel::SelectNextCTRL(bool avanti)
{
    QWidget *attivo = ControlloAttivo();
    if (!attivo || !isAncestorOf(attivo))
        return;
    if (OnPrimaDiUscire)
        OnPrimaDiUscire(attivo);
    const QList<QWidget *> lista = ListaTabOrder(this);
    const int n = int(lista.size());
    int inizio = int(lista.indexOf(attivo));
    if (inizio < 0)
        inizio = avanti ? n - 1 : 0;
    QWidget *trovato = nullptr;
    bool giro = false;
    for (int passi = 0, i = inizio; passi < n; ++passi) {
        i = (i + (avanti ? 1 : n - 1)) % n;
        if (PuoPrendereFuoco(lista[i]) && HaTabStop(lista[i])) {
            trovato = lista[i];
            giro = avanti ? i <= inizio : i >= inizio;
            break;
        }
    }
    // The control that is left writes and validates its value first; a refusal keeps it.
    if (!UscitaControlloAttivo(attivo))
        return;
    if (giro) {
        try {
            MuoviRiga(avanti ? 1 : -1);
        } catch (...) {
            attivo->setFocus(Qt::OtherFocusReason);
            throw;
        }
    }
    QWidget *fuoco = QApplication::focusWidget();
    if (trovato && (!fuoco || fuoco == this || isAncestorOf(fuoco)))
        trovato->setFocus(avanti ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}
