/*
 * Feeds the shared two-list form with pending suppliers, adding a search on the upper codes and a
 * choice of the products to define with them. The constructor loads the lists itself, so the form
 * is ready once built. Definisci takes a snapshot of the lower list, gets the products from the
 * dialog, asks for confirmation, then builds a fresh run and reloads. The tick box on provisional
 * price lists is read only at that last stage, after the questions.
 */
#include "crm/accounts/forms/form_definizione_fornitori.h"

#include "base/ui_services.h"
#include "crm/accounts/forms/dlg_articoli_provv.h"
#include "data/connection.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/registro_scelte.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>

namespace
{

TFormDefinizione FormaFornitori()
{
    TFormDefinizione f;
    f.Tabella = QStringLiteral("Fornitori");
    f.TabellaBase = QStringLiteral("soff0101f");
    f.Conto = QStringLiteral("fornitore");
    f.Provvisori = QStringLiteral("Fornitori provvisori");
    f.Definitivi = QStringLiteral("Fornitori definitivi");
    f.ListaProvvisori = QStringLiteral("lvForProv");
    f.ListaDefinitivi = QStringLiteral("lvForDef");
    f.NessunProvvisorio = QStringLiteral("Nessun fornitore provvisorio da definire");
    f.Testi = TestiDefinizioneFornitori();
    return f;
}

} // namespace

TFWlra0104d::TFWlra0104d(QWidget *owner) : TFDefinizioneProvvB(owner, FormaFornitori())
{
    setObjectName(QStringLiteral("FWlra0104d"));
    setWindowTitle(QStringLiteral("Definizione fornitori provvisori"));
    resize(720, 548);
    spDimW->move(691, 487);
    lvForProv = lvProvvisori;
    lvForDef = lvDefinitivi;

    btTrova = PulsanteDefinizione(this, "btTrova", QStringLiteral("Trova codice"), QStringLiteral("?"),
                                  "Toolbar/Anteprima", 676, 140);
    chEliminaLISP = new QCheckBox(QStringLiteral("Elimina listini/contratti provvisori"), this);
    chEliminaLISP->setObjectName(QStringLiteral("chEliminaLISP"));
    chEliminaLISP->setGeometry(8, 486, 320, 22);
    // Ticked before the signal is connected, so the slot does not fire for it; the explicit
    // AggiornaColore call below sets the first colour.
    chEliminaLISP->setChecked(true);
    connect(chEliminaLISP, &QCheckBox::toggled, this, [this] { AggiornaColore(); });
    AggiornaColore();
    connect(btTrova, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btTrovaClick(); }); });

    FPar = LeggiParametriDefinizioneFornitori();
    Numerazione(FPar);
    // Kept as a replaceable function so that Definisci can run without a modal dialog; only
    // Accepted counts as a choice made.
    MostraProdotti = [](TfSOff0101f_001 &d) { return d.exec() == QDialog::Accepted; };
    // Last, because refreshing the buttons goes through this class's AggiornaPulsanti, which uses
    // btTrova.
    Carica();
}

TFWlra0104d::~TFWlra0104d() = default;

void TFWlra0104d::AggiornaColore()
{
    QPalette p = chEliminaLISP->palette();
    p.setColor(QPalette::WindowText, chEliminaLISP->isChecked() ? QColor(Qt::blue) : QColor(Qt::black));
    chEliminaLISP->setPalette(p);
}

QList<TRigaProvvisoria> TFWlra0104d::LeggiProvvisori(TXDatabase *Db) const
{
    QList<TRigaProvvisoria> righe;
    QSqlQuery q =
        Db->Esegui(QStringLiteral("SELECT IdConto, RagioneSociale FROM FornitoriProvv WHERE DataDefStato "
                                  "IS NULL AND IdFornitore = '' ORDER BY IdConto"));
    while (q.next())
        righe.append({q.value(0).toString(), q.value(1).toString()});
    return righe;
}

void TFWlra0104d::AggiornaPulsanti()
{
    TFDefinizioneProvvB::AggiornaPulsanti();
    // The search works on the upper list only, so its button follows that list and not the lower
    // one.
    btTrova->setEnabled(!FListe->Provvisori().isEmpty());
}

void TFWlra0104d::ModificaCodice()
{
    if (lvForDef->topLevelItemCount() == 0)
        return;
    lvForProv->clearSelection();
    const QList<int> sel = lvForDef->Selezionati();
    // With rows 2 and 4 selected row 2 is edited, with none selected row 0. Column 0 holds the new
    // code.
    QTreeWidgetItem *v = lvForDef->topLevelItem(sel.isEmpty() ? 0 : sel.first());
    v->setSelected(true);
    lvForDef->setCurrentItem(v);
    lvForDef->editItem(v, 0);
}

void TFWlra0104d::btTrovaClick()
{
    if (lvForProv->topLevelItemCount() == 0)
        return;
    // The program's text question: the platform's input dialog.
    QString testo;
    if (Ui().ChiediTesto(QStringLiteral("Trova"), QStringLiteral("Codice fornitore:"), testo))
        Trova(testo);
}

void TFWlra0104d::Trova(const QString &Testo)
{
    // Codes are gathered in row order, so the index found can be used directly as a row of the
    // upper list.
    QStringList codici;
    for (int i = 0; i < lvForProv->topLevelItemCount(); ++i)
        codici << lvForProv->topLevelItem(i)->text(0);
    // With no current row this stays -1 for the search, even though the first row is made current
    // just below.
    int corrente = lvForProv->currentItem() ? lvForProv->indexOfTopLevelItem(lvForProv->currentItem()) : -1;
    if (corrente < 0 && !codici.isEmpty())
        lvForProv->setCurrentItem(lvForProv->topLevelItem(0));
    const int trovata = TrovaCodiceProvvisorio(codici, corrente, Testo);
    if (trovata < 0) {
        Ui().Messaggio(QStringLiteral("Impossibile trovare il valore specificato"),
                       TTipoMessaggio::Informazione);
        return;
    }
    // The old selection is dropped so that the found row ends up as the only one selected, ready
    // for the include button.
    lvForProv->clearSelection();
    QTreeWidgetItem *v = lvForProv->topLevelItem(trovata);
    lvForProv->setCurrentItem(v);
    v->setSelected(true);
    lvForProv->scrollToItem(v);
    lvForProv->setFocus();
}

void TFWlra0104d::Definisci()
{
    if (InCorso())
        return;
    // The same copy of the rows goes to the dialog and to the run, so both work on identical
    // accounts.
    const QList<TRigaDefinizione> righe = FListe->Definitivi();
    if (righe.isEmpty()) {
        Ui().Messaggio(QStringLiteral("Nessun fornitore da definire"), TTipoMessaggio::Informazione);
        return;
    }
    TXDatabase *db = DatabaseDefinizione();
    QStringList prodotti;
    // Blocks changes to the lists while the dialog is open. Both the normal path and the catch
    // must enable the form again, or it would stay unusable after an exception.
    setEnabled(false);
    try {
        // Owned by the main window: the form itself is disabled while the dialog is answered.
        TfSOff0101f_001 dlg(window());
        if (dlg.InitPars(db, righe, FPar)) {
            // A single product is taken without asking; with none or several, for example 3, the
            // dialog decides. A cancelled dialog or a false InitPars leaves the list empty, which
            // leads to the extra question below.
            if (dlg.Prodotti().size() == 1)
                prodotti << dlg.Prodotti().first().Codice;
            else if (MostraProdotti && MostraProdotti(dlg))
                prodotti = dlg.Selezionati();
        }
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
    // Going on without products is allowed but must be chosen: the default answer here is No,
    // while the general confirmation that follows defaults to Yes.
    if (prodotti.isEmpty() &&
        Ui().Domanda(QStringLiteral(
                         "Nessun prodotto è stato selezionato per la definizione. \nConferma elaborazione ?"),
                     TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) != TRispostaUi::Si)
        return;
    if (Ui().Domanda(QStringLiteral("Conferma elaborazione ?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::Si) != TRispostaUi::Si)
        return;
    // A copy takes the tick, so FPar keeps the values read at construction for the next run.
    TParametriDefinizioneFornitori par = FPar;
    par.EliminaListini = chEliminaLISP->isChecked();
    // Each definition gets its own run, replacing the previous one; the InCorso test at the top
    // keeps a working run from being destroyed here. False means no letter of intent is looked
    // for.
    FRun = std::make_unique<TXDefinizioneFornitoriProvv>(db, par, AmbienteFormDefinizione(false));
    Elabora(*FRun, [&] { return FRun->Esegui(righe, prodotti); });
    Carica();
}

void RegistraDefinizioneFornitori()
{
    RegistraClasseScelta<TFWlra0104d>();
}
