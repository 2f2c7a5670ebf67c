#include "crm/accounts/forms/form_definizione_fornitori.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/accounts/counters/contatori_conti.h"
#include "crm/accounts/forms/dlg_articoli_provv.h"
#include "crm/activities/module/dmi_xcom.h"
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
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTimer>

namespace {

TXDatabase *DatabaseDefinizione()
{
    if (TDMIXCOM *m = DMIXCOM())
        return m->Database();
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}

class TAmbienteFornitori : public IAmbienteDefinizione {
public:
    bool SpostaTabelle(const QString &TpVecchio, const QString &Vecchio, const QString &TpNuovo,
                       const QString &Nuovo) override
    {
        TDMIXCOM *m = DMIXCOM();
        return m && m->SpostaTabelle(TpVecchio, Vecchio, TpNuovo, Nuovo);
    }
    // Suppliers have no letter-of-intent warning in their definition.
    bool CheckTipoEsportazione(const QString &, int) override { return false; }
    void Avanza(int Fatte) override
    {
        Ui().ProgressoAvanza(Fatte);
        QCoreApplication::processEvents();
    }
};

TAmbienteFornitori &AmbienteFornitori()
{
    static TAmbienteFornitori a;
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

bool EsisteFornitore(TXDatabase *db, const QString &codice)
{
    return db && db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Fornitori WHERE IdConto = ") + QuotedStrN(codice))
                         .toInt() > 0;
}

} // namespace

TFWlra0104d::TFWlra0104d(QWidget *owner) : TFDBChild(owner)
{
    setObjectName(QStringLiteral("FWlra0104d"));
    setWindowTitle(QStringLiteral("Definizione fornitori provvisori"));
    resize(720, 548);
    spDimW->move(691, 487);
    TXDatabase *db = DatabaseDefinizione();

    auto *lbProv = new QLabel(QStringLiteral("Fornitori provvisori"), this);
    lbProv->setGeometry(8, 8, 300, 18);
    lbCodifica = new QLabel(QStringLiteral("(Codifica automatica attiva)"), this);
    lbCodifica->setObjectName(QStringLiteral("lbCodifica"));
    lbCodifica->setGeometry(420, 8, 250, 18);
    lvForProv = new TListaDefinizione(this);
    lvForProv->setObjectName(QStringLiteral("lvForProv"));
    lvForProv->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Ragione sociale")});
    lvForProv->setGeometry(8, 28, 660, 200);
    lvForProv->setColumnWidth(0, 110);

    btIncludi = Pulsante(this, "btIncludi", QStringLiteral("Aggiungi fornitore (F11)"), QStringLiteral(">"),
                         "Vari/Successivo", 676, 60);
    btIncludiTutto = Pulsante(this, "btIncludiTutto", QStringLiteral("Aggiungi tutti (Shift+F11)"), QStringLiteral(">>"),
                              "Vari/Ultimo", 676, 92);
    btTrova = Pulsante(this, "btTrova", QStringLiteral("Trova codice"), QStringLiteral("?"), "Toolbar/Anteprima", 676, 140);
    btEscludi = Pulsante(this, "btEscludi", QStringLiteral("Annulla fornitore (F11)"), QStringLiteral("<"),
                         "Vari/Precedente", 676, 296);
    btEscludiTutto = Pulsante(this, "btEscludiTutto", QStringLiteral("Annulla tutti  (Shift+F11)"), QStringLiteral("<<"),
                              "Vari/Primo", 676, 328);

    auto *lbDef = new QLabel(QStringLiteral("Fornitori definitivi"), this);
    lbDef->setGeometry(8, 236, 300, 18);
    lvForDef = new TListaDefinizione(this);
    lvForDef->setObjectName(QStringLiteral("lvForDef"));
    lvForDef->setHeaderLabels(
        {QStringLiteral("Nuovo codice"), QStringLiteral("Vecchio codice"), QStringLiteral("Ragione sociale")});
    lvForDef->setGeometry(8, 256, 660, 220);
    lvForDef->setColumnWidth(0, 110);
    lvForDef->setColumnWidth(1, 110);
    lvForProv->Altra = lvForDef;
    lvForDef->Altra = lvForProv;
    lvForDef->Rilascio = [this] { btIncludiClick(); };
    lvForProv->Rilascio = [this] { btEscludiClick(); };

    chEliminaLISP = new QCheckBox(QStringLiteral("Elimina listini/contratti provvisori"), this);
    chEliminaLISP->setObjectName(QStringLiteral("chEliminaLISP"));
    chEliminaLISP->setGeometry(8, 486, 320, 22);
    chEliminaLISP->setChecked(true);
    connect(chEliminaLISP, &QCheckBox::toggled, this, [this] { AggiornaColore(); });
    AggiornaColore();

    connect(btIncludi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btIncludiClick(); }); });
    connect(btIncludiTutto, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btIncludiTuttoClick(); }); });
    connect(btEscludi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEscludiClick(); }); });
    connect(btEscludiTutto, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEscludiTuttoClick(); }); });
    connect(btTrova, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btTrovaClick(); }); });
    connect(lvForProv, &QTreeWidget::itemDoubleClicked, this, [this] {
        ProteggiEvento([this] {
            if (!lvForProv->Selezionati().isEmpty())
                btIncludiClick();
        });
    });
    connect(lvForDef, &QTreeWidget::itemDoubleClicked, this, [this] { ProteggiEvento([this] { btEscludiClick(); }); });
    connect(lvForDef, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *voce, int colonna) { ProteggiEvento([&] { CodiceModificato(voce, colonna); }); });

    // Only the window's save and cancel reach the form, through a one-field memory table kept in edit.
    tBase = new TXMemTable(this);
    tBase->setObjectName(QStringLiteral("tBase"));
    tBase->SetTableName(QStringLiteral("soff0101f"));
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

    FPar = LeggiParametriDefinizioneFornitori();
    {
        TXTable tFornitori;
        tFornitori.SetDatabase(db);
        tFornitori.SetTableName(QStringLiteral("Fornitori"));
        tFornitori.XFiltro().Where = QStringLiteral("1 = 2");
        tFornitori.XFiltro().Active = true;
        tFornitori.Open();
        const bool esterna = tFornitori.IsEsterna();
        tFornitori.Close();
        FPar.CalcolaCodice = DMIBase && NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaIntero, esterna,
                                                               DMIBase->DataSet(QStringLiteral("lkConfigurazioni")));
    }
    FPar.ChiaveContatore = ChiaveContatoreTabella(QStringLiteral("Fornitori"), QStringLiteral("_CP"));
    qint64 kCodice = 0;
    if (FPar.CalcolaCodice) {
        TXQuery qTmp;
        qTmp.SetDatabase(db);
        kCodice = TXContatoreConti(&qTmp, FPar.ChiaveContatore, true).GetContatoreCodice();
    }
    FListe = std::make_unique<TXListeDefinizione>(FPar.CalcolaCodice, kCodice,
                                                  [db](const QString &c) { return EsisteFornitore(db, c); },
                                                  TestiDefinizioneFornitori());
    MostraProdotti = [](TfSOff0101f_001 &d) { return d.exec() == QDialog::Accepted; };
    ActiveControl = lvForProv;
    Carica();
}

void TFWlra0104d::FormCreate()
{
    TFDBChild::FormCreate();
    OnChildKeyPress = [this](QObject *, int k, Qt::KeyboardModifiers m, bool &c) { Tasto(k, m, c); };
}

TFWlra0104d::~TFWlra0104d()
{
    tBase->BeforePost = nullptr;
    tBase->BeforeCancel = nullptr;
    DSMain->SetDataSet(nullptr);
}

void TFWlra0104d::AggiornaColore()
{
    QPalette p = chEliminaLISP->palette();
    p.setColor(QPalette::WindowText, chEliminaLISP->isChecked() ? QColor(Qt::blue) : QColor(Qt::black));
    chEliminaLISP->setPalette(p);
}

void TFWlra0104d::Carica()
{
    lbCodifica->setVisible(FListe->CalcolaCodice());
    QList<TRigaProvvisoria> righe;
    if (TXDatabase *db = DatabaseDefinizione()) {
        QSqlQuery q = db->Esegui(QStringLiteral("SELECT IdConto, RagioneSociale FROM FornitoriProvv WHERE DataDefStato "
                                                "IS NULL AND IdFornitore = '' ORDER BY IdConto"));
        while (q.next())
            righe.append({q.value(0).toString(), q.value(1).toString()});
    }
    FListe->Carica(righe);
    Mostra(lvForProv, -1);
    if (righe.isEmpty())
        Ui().Messaggio(QStringLiteral("Nessun fornitore provvisorio da definire"), TTipoMessaggio::Informazione);
}

void TFWlra0104d::Mostra(TListaDefinizione *fuoco, int riga)
{
    FMostra = true;
    {
        const QSignalBlocker b1(lvForProv), b2(lvForDef);
        lvForProv->clear();
        lvForDef->clear();
        for (const TRigaProvvisoria &r : FListe->Provvisori())
            lvForProv->addTopLevelItem(new QTreeWidgetItem({r.Codice, r.RagioneSociale}));
        for (const TRigaDefinizione &r : FListe->Definitivi()) {
            auto *v = new QTreeWidgetItem({r.NuovoCodice, r.VecchioCodice, r.RagioneSociale});
            v->setFlags(v->flags() | Qt::ItemIsEditable);
            lvForDef->addTopLevelItem(v);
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

void TFWlra0104d::AggiornaPulsanti()
{
    const bool su = !FListe->Provvisori().isEmpty(), giu = !FListe->Definitivi().isEmpty();
    btIncludi->setEnabled(su);
    btIncludiTutto->setEnabled(su);
    btTrova->setEnabled(su);
    btEscludi->setEnabled(giu);
    btEscludiTutto->setEnabled(giu);
}

void TFWlra0104d::btIncludiClick()
{
    QList<int> sel = lvForProv->Selezionati();
    const int primo = sel.isEmpty() ? 0 : sel.first();
    const QStringList avvisi = FListe->Includi(sel);
    Mostra(lvForProv, TXListeDefinizione::RigaDopoSpostamento(primo, int(FListe->Provvisori().size())));
    for (const QString &a : avvisi)
        Ui().Messaggio(a, TTipoMessaggio::Avviso);
}

void TFWlra0104d::btIncludiTuttoClick()
{
    FListe->IncludiTutti();
    Mostra(lvForProv, -1);
}

void TFWlra0104d::btEscludiClick()
{
    QList<int> sel = lvForDef->Selezionati();
    const int primo = sel.isEmpty() ? 0 : sel.first();
    FListe->Escludi(sel);
    Mostra(lvForDef, TXListeDefinizione::RigaDopoSpostamento(primo, int(FListe->Definitivi().size())));
}

void TFWlra0104d::btEscludiTuttoClick()
{
    FListe->EscludiTutti();
    Mostra(lvForDef, -1);
}

void TFWlra0104d::ModificaCodice()
{
    if (lvForDef->topLevelItemCount() == 0)
        return;
    lvForProv->clearSelection();
    const QList<int> sel = lvForDef->Selezionati();
    QTreeWidgetItem *v = lvForDef->topLevelItem(sel.isEmpty() ? 0 : sel.first());
    v->setSelected(true);
    lvForDef->setCurrentItem(v);
    lvForDef->editItem(v, 0);
}

void TFWlra0104d::CodiceModificato(QTreeWidgetItem *voce, int colonna)
{
    if (FMostra || colonna != 0)
        return;
    const int riga = lvForDef->indexOfTopLevelItem(voce);
    const QString avviso = FListe->ModificaCodice(riga, voce->text(0));
    {
        const QSignalBlocker b(lvForDef);
        voce->setText(0, FListe->Definitivi().value(riga).NuovoCodice);
    }
    if (avviso.isEmpty())
        return;
    Ui().Messaggio(avviso, TTipoMessaggio::Avviso);
    lvForDef->setFocus();
    lvForDef->setCurrentItem(voce);
    voce->setSelected(true);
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
    QStringList codici;
    for (int i = 0; i < lvForProv->topLevelItemCount(); ++i)
        codici << lvForProv->topLevelItem(i)->text(0);
    int corrente = lvForProv->currentItem() ? lvForProv->indexOfTopLevelItem(lvForProv->currentItem()) : -1;
    if (corrente < 0 && !codici.isEmpty())
        lvForProv->setCurrentItem(lvForProv->topLevelItem(0));
    const int trovata = TrovaCodiceProvvisorio(codici, corrente, Testo);
    if (trovata < 0) {
        Ui().Messaggio(QStringLiteral("Impossibile trovare il valore specificato"), TTipoMessaggio::Informazione);
        return;
    }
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
    const QList<TRigaDefinizione> righe = FListe->Definitivi();
    if (righe.isEmpty()) {
        Ui().Messaggio(QStringLiteral("Nessun fornitore da definire"), TTipoMessaggio::Informazione);
        return;
    }
    TXDatabase *db = DatabaseDefinizione();
    QStringList prodotti;
    setEnabled(false);
    try {
        // Owned by the main window: the form itself is disabled while the dialog is answered.
        TfSOff0101f_001 dlg(window());
        if (dlg.InitPars(db, righe, FPar)) {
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
    if (prodotti.isEmpty() &&
        Ui().Domanda(QStringLiteral("Nessun prodotto è stato selezionato per la definizione. \nConferma elaborazione ?"),
                     TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) != TRispostaUi::Si)
        return;
    if (Ui().Domanda(QStringLiteral("Conferma elaborazione ?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::Si) != TRispostaUi::Si)
        return;
    TParametriDefinizioneFornitori par = FPar;
    par.EliminaListini = chEliminaLISP->isChecked();
    FRun = std::make_unique<TXDefinizioneFornitoriProvv>(db, par, AmbienteFornitori());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Ui().ProgressoInizio(QStringLiteral("Elaborazione in corso.."), int(righe.size()));
    const bool ok = FRun->Esegui(righe, prodotti);
    Ui().ProgressoFine();
    QApplication::restoreOverrideCursor();
    if (!ok)
        Ui().Messaggio(FRun->Errore, TTipoMessaggio::Avviso);
    for (const QString &a : std::as_const(FRun->Avvisi))
        Ui().Messaggio(a, TTipoMessaggio::Avviso);
    Carica();
}

void TFWlra0104d::Tasto(int Key, Qt::KeyboardModifiers Shift, bool &Continua)
{
    Continua = true;
    if (ComandoDaTasto(Key, Shift) == ctSalva) {
        Continua = false;
        Definisci();
        return;
    }
    const bool sotto = lvForDef->hasFocus() || lvForDef->isAncestorOf(QApplication::focusWidget());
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

bool TFWlra0104d::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    // The lists' own keys are the form's before any shortcut of the window.
    const Qt::KeyboardModifiers mod = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool lista = figlio == lvForProv || figlio == lvForDef;
    // The code being edited in place keeps Enter and Esc for itself.
    if (figlio != lvForDef && lvForDef->isAncestorOf(figlio) &&
        (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape))
        return false;
    if (verifica && lista &&
        ((e->key() == Qt::Key_F11 && (mod == Qt::NoModifier || mod == Qt::ShiftModifier)) ||
         (e->key() == Qt::Key_F2 && mod == Qt::NoModifier)))
        return true;
    return TFDBChild::TastoFiglio(figlio, e, verifica);
}

void TFWlra0104d::closeEvent(QCloseEvent *e)
{
    if (!IsClosed) {
        bool chiudi = true;
        ProteggiEvento([&] {
            if (InCorso()) {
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

void RegistraDefinizioneFornitori() { RegistraClasseScelta<TFWlra0104d>(); }
