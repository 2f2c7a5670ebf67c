/*
 * Lets the user save the values of a parameter form under a name, manage the saved sets and put
 * one of them back into the form. The save dialog gathers the choice and leaves the writing to
 * TXSalvataggioParametri, while the management dialog works on the rows through a table of its
 * own. The command object ties them together: it picks the form, has LoadSaveParamsManager check
 * it, runs the dialog, then drops what the manager holds about that form and refreshes the import
 * command. The sets shown in the menu stay in FLoadSaveParamList, and a click takes its values
 * from there.
 */
#include "ui/forms/parametri_salvati_dlg.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/edit_k.h"
#include "ui/controls/griglia.h"
#include "ui/controls/navigatore.h"
#include "ui/forms/registro_dialoghi.h"

#include <QAction>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- save dialog

TFDlgFormParamsSave::TFDlgFormParamsSave(QWidget *owner)
    : TfdlgBaseICO(owner), FSalvataggio(std::make_unique<TXSalvataggioParametri>()), FSorgente(new TXDataSource(this)),
      FForm(owner)
{
    setObjectName(QStringLiteral("FDlgFormParamsSave"));
    setWindowTitle(QStringLiteral("Salva parametri di selezione"));
    resize(333, 281);
    auto *gruppo = new QGroupBox(QStringLiteral(" Selezione salvaggio (sostituzione / nuovo) "), this);
    gruppo->setGeometry(48, 8, 277, 235);
    rbNuovo = new QRadioButton(QStringLiteral("Nuovo"), gruppo);
    rbNuovo->setObjectName(QStringLiteral("rbNuovo"));
    rbSostituisci = new QRadioButton(QStringLiteral("Sostituisci"), gruppo);
    rbSostituisci->setObjectName(QStringLiteral("rbSostituisci"));
    edNome = new TKEdit(gruppo);
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setMaxLength(128);
    DBGNomi = new TKDBGriglia(gruppo);
    DBGNomi->setObjectName(QStringLiteral("DBGNomi"));
    FSorgente->SetDataSet(&FSalvataggio->Tabella());
    DBGNomi->SetDataSource(FSorgente);
    DBGNomi->Columns().Add(QStringLiteral("NomeSelezione"));

    auto *lg = new QVBoxLayout(gruppo);
    auto *riga = new QHBoxLayout;
    riga->addWidget(rbNuovo);
    riga->addWidget(edNome, 1);
    lg->addLayout(riga);
    lg->addWidget(rbSostituisci);
    lg->addWidget(DBGNomi, 1);
    btOk->setGeometry(166, 250, 77, 25);
    btAnnulla->setGeometry(248, 250, 77, 25);

    // Both radio buttons are children of the same group box and therefore exclusive: choosing
    // rbSostituisci also toggles rbNuovo, so this one connection covers both directions.
    connect(rbNuovo, &QRadioButton::toggled, this, [this] { AggiornaScelta(); });
    rbNuovo->setChecked(true);
    AggiornaScelta();
}

// The data source and the grid are children of the dialog and are deleted by the base destructor,
// after the members. Without the detach they would still point at the table inside FSalvataggio
// when it is already gone.
TFDlgFormParamsSave::~TFDlgFormParamsSave()
{
    // The grid lets go of the table before the table goes.
    FSorgente->SetDataSet(nullptr);
}

void TFDlgFormParamsSave::AggiornaScelta()
{
    const bool nuovo = rbNuovo->isChecked();
    edNome->setEnabled(nuovo);
    DBGNomi->setEnabled(!nuovo);
}

void TFDlgFormParamsSave::InitDlg(const QString &formName, TDataSet *dataSet)
{
    FSalvataggio->InitDlg(formName, dataSet);
}

// The form's dataset and events are fetched again at each confirmation, and FForm is a guarded
// pointer, so a form destroyed meanwhile is not asked. The base accept runs only after Salva has
// answered true; an incomplete choice or an exception never reaches it.
void TFDlgFormParamsSave::accept()
{
    ProteggiEvento([this] {
        TXFormParametri form;
        if (FForm && ProcFormParametri)
            ProcFormParametri(FForm, form);
        if (FSalvataggio->Salva(rbNuovo->isChecked(), edNome->text(), form))
            TfdlgBaseICO::accept();
    });
}

// ---------------------------------------------------------------- management dialog

TFDlgFormParamsgGestione::TFDlgFormParamsgGestione(QWidget *owner)
    : TfdlgBaseICO(owner), FTabella(std::make_unique<TXTable>()), FSorgente(new TXDataSource(this))
{
    setObjectName(QStringLiteral("FDlgFormParamsgGestione"));
    setWindowTitle(QStringLiteral("Gestione parametri di selezione"));
    FTabella->setObjectName(QStringLiteral("tParams"));
    FTabella->SetDatabaseName(QStringLiteral("GlobalDatabase"));
    FTabella->SetTableName(QStringLiteral("ParametriEsecuzione"));
    FTabella->SetIndexFieldNames(QStringLiteral("Programma;IdUtente;Progressivo"));
    // Sets are made by saving: here they are only renamed and deleted.
    FTabella->BeforeInsert = [](TDataSet *) { Abort(); };
    FSorgente->SetDataSet(FTabella.get());

    DBGNomi = new TKDBGriglia(this);
    DBGNomi->setObjectName(QStringLiteral("DBGNomi"));
    DBGNomi->SetDataSource(FSorgente);
    DBGNomi->Columns().Add(QStringLiteral("NomeSelezione"));
    Navigatore = new TDBNavigatore(this);
    Navigatore->setObjectName(QStringLiteral("Navigatore"));
    Navigatore->SetVisibleButtons(Pulsante(nbFirst) | Pulsante(nbPrior) | Pulsante(nbNext) | Pulsante(nbLast) |
                                  Pulsante(nbDelete) | Pulsante(nbEdit) | Pulsante(nbPost) | Pulsante(nbCancel));
    Navigatore->SetDataSource(FSorgente);

    resize(333, 281);
    Navigatore->SetBounds(48, 8, 240, 25);
    DBGNomi->setGeometry(48, 38, 277, 205);
    btOk->hide();
    btAnnulla->setGeometry(248, 250, 77, 25);
}

TFDlgFormParamsgGestione::~TFDlgFormParamsgGestione() { FSorgente->SetDataSet(nullptr); }

void TFDlgFormParamsgGestione::InitDlg(const QString &formName)
{
    // The filter must be active before Open. For form TFElenco and user 7 it reads: Programma =
    // 'TFElenco' AND Progressivo >= 0 AND IdUtente = 7. The lower bound keeps out row -1, the
    // window layout, which must not be renamed or deleted here.
    TXFiltroDataSet &filtro = FTabella->XFiltro();
    filtro.Where = QStringLiteral("Programma = %1 AND Progressivo >= 0 AND IdUtente = %2")
                       .arg(QuotedStr(formName))
                       .arg(UtenteCorrente().Codice);
    filtro.Active = true;
    FTabella->Open();
}

// QDialog sends both accept and reject through here, so a pending rename is posted whichever way
// the dialog is closed. The flag goes false before Post and true after it: when Post raises, the
// dialog stays open with the row still to be corrected.
void TFDlgFormParamsgGestione::done(int esito)
{
    bool chiudi = true;
    ProteggiEvento([&] {
        chiudi = false;
        // A rename typed and not confirmed is kept.
        if (FTabella->Active() && (FTabella->State() == dsEdit || FTabella->State() == dsInsert))
            FTabella->Post();
        chiudi = true;
    });
    if (chiudi)
        TfdlgBaseICO::done(esito);
}

// ---------------------------------------------------------------- running them

bool MostraSalvataggioParametri(QWidget *form, const QString &formName, TDataSet *dataSet)
{
    std::unique_ptr<TFDlgFormParamsSave> dlg(CreaDialogo<TFDlgFormParamsSave>(form));
    dlg->InitDlg(formName, dataSet);
    return dlg->exec() == QDialog::Accepted;
}

void MostraGestioneParametri(QWidget *form, const QString &formName)
{
    std::unique_ptr<TFDlgFormParamsgGestione> dlg(CreaDialogo<TFDlgFormParamsgGestione>(form));
    dlg->InitDlg(formName);
    dlg->exec();
}

// ---------------------------------------------------------------- commands

TXComandiParametriSalvati::TXComandiParametriSalvati(QObject *owner) : QObject(owner), FMenu(std::make_unique<QMenu>())
{
    FMenu->setObjectName(QStringLiteral("pmParametri"));
    // The separator divides the menu: the items of the sets are inserted above it each time the
    // menu is shown, and the fixed management command stays below.
    mnuSepMenuParametri = FMenu->addSeparator();
    mnuSepMenuParametri->setObjectName(QStringLiteral("mnuSepMenuParametri"));
    mnuGestioneParametriSalvati = FMenu->addAction(QStringLiteral("Gestione parametri salvati"));
    mnuGestioneParametriSalvati->setObjectName(QStringLiteral("mnuGestioneParametriSalvati"));
    connect(mnuGestioneParametriSalvati, &QAction::triggered, this,
            [this] { ProteggiEvento([this] { mnuGestioneParametriSalvatiClick(); }); });
}

TXComandiParametriSalvati::~TXComandiParametriSalvati() = default;

QWidget *TXComandiParametriSalvati::Attiva(QWidget *form) const
{
    QWidget *attiva = FormAttiva ? FormAttiva() : nullptr;
    return attiva ? attiva : form;
}

void TXComandiParametriSalvati::AggiornaImporta(QWidget *form)
{
    if (!AbilitaImportaParametri || !LoadSaveParamsManager)
        return;
    // The manager is asked whether sets exist only when the form may save at all; a form that
    // fails either test disables the import command.
    AbilitaImportaParametri(LoadSaveParamsManager->ConsentiSalvataggio(form) &&
                            LoadSaveParamsManager->EsistonoParametriSalvati(form));
}

void TXComandiParametriSalvati::SalvaParametri(QWidget *form)
{
    form = Attiva(form);
    // IsValidFormType has to pass before ProcFormParametri is called: from there on the hook is
    // called and p.DataSet is used without a further check, and an unset hook would throw.
    if (!form || !LoadSaveParamsManager || !LoadSaveParamsManager->IsValidFormType(form))
        return;
    TXFormParametri p;
    ProcFormParametri(form, p);
    // Brings values still held by the linked controls into the record before the dialog opens, so
    // that the set is made from what the user sees.
    p.DataSet->UpdateRecord();
    const QString nome = LoadSaveParamsManager->GetFormName(form);
    if (MostraSalvataggioParametri(form, nome, p.DataSet)) {
        // RemoveInfo comes first because AggiornaImporta asks the manager again whether this form
        // has sets, and the answer may have just changed with the first one saved.
        LoadSaveParamsManager->RemoveInfo(nome);
        AggiornaImporta(form);
    }
}

void TXComandiParametriSalvati::MostraMenuElencoParametri(QWidget *form, QWidget *pulsante)
{
    form = Attiva(form);
    FFormMenu = form;
    // The previous list: every item above the separator.
    const QList<QAction *> azioni = FMenu->actions();
    // The loop runs over a copy of the action list, since removing an action changes the menu's
    // own. It stops at the separator, so the fixed command survives.
    for (QAction *a : azioni) {
        if (a == mnuSepMenuParametri)
            break;
        FMenu->removeAction(a);
        delete a;
    }
    if (!LoadSaveParamsManager || !form)
        return;
    LoadSaveParamsManager->GetElencoParametriSalvati(form, FLoadSaveParamList);
    for (const auto &p : FLoadSaveParamList) {
        // A name with "&" is shown as typed, not as a shortcut.
        auto *a = new QAction(QString(p->FName).replace(QLatin1Char('&'), QStringLiteral("&&")), FMenu.get());
        a->setData(p->FProgressivo);
        connect(a, &QAction::triggered, this, [this, a] { ProteggiEvento([this, a] { ApplicaParametriSalvati(a); }); });
        FMenu->insertAction(mnuSepMenuParametri, a);
    }
    const QPoint punto = pulsante ? pulsante->mapToGlobal(pulsante->rect().bottomLeft()) : QCursor::pos();
    // popup returns at once and the click arrives later. That is why the list and the form are
    // kept in members: locals would be gone when ApplicaParametriSalvati needs them.
    FMenu->popup(punto);
}

void TXComandiParametriSalvati::ApplicaParametriSalvati(QObject *sender)
{
    auto *voce = qobject_cast<QAction *>(sender);
    // A sender that is no action, or an action without a number, gives 0 and is refused below, as
    // the numbers of saved sets start from 1.
    const int tag = voce ? voce->data().toInt() : 0;
    QWidget *form = Attiva(FFormMenu);
    if (tag <= 0 || !form || !LoadSaveParamsManager || !LoadSaveParamsManager->IsValidFormType(form))
        return;
    const TXLoadSaveParam *set = nullptr;
    for (const auto &p : FLoadSaveParamList)
        if (p->FProgressivo == tag) {
            set = p.get();
            break;
        }
    if (!set)
        return;
    TStringList valori;
    valori.SetText(set->FValues);
    TXFormParametri p;
    ProcFormParametri(form, p);
    // A form that reads its parameters itself takes the whole list through its event; the dataset
    // fields are then not touched from here.
    if (p.OnLoadSavedParams)
        p.OnLoadSavedParams(valori);
    else
        ApplicaParametri(p.DataSet, valori);
}

void TXComandiParametriSalvati::mnuGestioneParametriSalvatiClick()
{
    QWidget *form = Attiva(FFormMenu);
    if (!form || !LoadSaveParamsManager || !LoadSaveParamsManager->IsValidFormType(form))
        return;
    const QString nome = LoadSaveParamsManager->GetFormName(form);
    MostraGestioneParametri(form, nome);
    // The management dialog returns no result, so the manager's information is dropped every time:
    // the last set may have been deleted.
    LoadSaveParamsManager->RemoveInfo(nome);
    AggiornaImporta(form);
}
