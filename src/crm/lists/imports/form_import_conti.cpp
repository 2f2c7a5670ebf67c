#include "crm/lists/imports/form_import_conti.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/testo_ansi.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/lists/imports/form_import_ritorni.h"
#include "crm/lists/imports/form_modelli_import.h"
#include "crm/lists/imports/import_conti.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

TXDatabase *Ditta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

TXDatabase &DittaObbligatoria()
{
    TXDatabase *db = Ditta();
    if (!db)
        throw EXError(QStringLiteral("Database della ditta non disponibile"));
    return *db;
}

// The marks' colours: text and background.
struct TColoreSegno {
    QColor Testo, Sfondo;
};
TColoreSegno ColoreSegno(int segno, const QPalette &p)
{
    switch (segno) {
    case SegnoSelezionato: return {Qt::black, QColor(166, 202, 240)};
    case SegnoErrore: return {Qt::white, QColor(255, 0, 0)};
    case SegnoEsistente: return {Qt::white, QColor(0, 128, 0)};
    default: return {Qt::black, p.color(QPalette::Base)};
    }
}

QLabel *Legenda(QWidget *padre, const QString &testo, int segno, int x, int y)
{
    auto *l = new QLabel(testo, padre);
    const TColoreSegno c = ColoreSegno(segno, padre->palette());
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid gray; padding: 1px 6px; }")
                         .arg(c.Testo.name(), c.Sfondo.name()));
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(x, y, 120, 18);
    return l;
}

const QString FiltroTesto = QStringLiteral("File di testo (*.txt);;Tutti i file (*.*)");

} // namespace

TFWlra0201d::TFWlra0201d(QWidget *owner) : TFWlra0201d(TipoImportLead, owner) {}

TFWlra0201d::TFWlra0201d(int TipoForm, QWidget *owner) : TFDBChildPars(owner), FTipoForm(TipoForm)
{
    Costruisci();
}

TFWlra0204d::TFWlra0204d(QWidget *owner) : TFWlra0201d(TipoImportClientiProvv, owner) {}

TFWlra0201d::~TFWlra0201d()
{
    DSMain->SetDataSet(nullptr);
    dsLead->SetDataSet(nullptr);
}

QString TFWlra0201d::Testo(const char *lead, const char *provvisori) const
{
    return QString::fromUtf8(FTipoForm == TipoImportLead ? lead : provvisori);
}

void TFWlra0201d::Costruisci()
{
    setWindowTitle(Testo("Importazione lead", "Importazione Clienti Provvisori"));
    tPars = new TXMemTable(this);
    tPars->setObjectName(QStringLiteral("tPars"));
    tPars->SetTableName(QStringLiteral("xcom0201d"));
    if (TXDatabase *db = Ditta())
        tPars->SetDatabase(db);
    DSMain->SetDataSet(tPars);
    // The window's save writes the preview, its cancel closes the form: the parameters carry
    // only those two commands.
    DSMain->Tag = -3;

    cdsLead = new TXClientDataSet(this);
    cdsLead->setObjectName(Testo("cdsLead", "cdsClientiProv"));
    cdsLead->UsaDizionario = false;
    dsLead = new TXDataSource(this);
    dsLead->setObjectName(QStringLiteral("dsLead"));
    dsLead->AutoEdit = false;
    dsLead->SetDataSet(cdsLead);

    pnTesta = new QWidget(this);
    pnTesta->setObjectName(QStringLiteral("pnTesta"));
    pnTesta->setGeometry(4, 4, 812, 64);
    eIdModello = CasellaCRM(pnTesta, DSMain, "IdModello", QStringLiteral("Modello importazione:"), 4, 6, 50, 150);
    eIdModello->setReadOnly(true);
    eIdModello->setFocusPolicy(Qt::NoFocus);
    eDsModello = DescrizioneCRM(pnTesta, "eDsModello", 210, 6, 380);
    eNomeFile = CasellaCRM(pnTesta, DSMain, "NomeFile", QStringLiteral("Path file:"), 4, 34, 540, 150);
    btFile = new QPushButton(QStringLiteral("..."), pnTesta);
    btFile->setObjectName(QStringLiteral("btFile"));
    btFile->setGeometry(700, 33, 26, 24);

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(4, 72, 812, 430);
    tsAnagrafica = new QWidget;
    tsAnagrafica->setObjectName(QStringLiteral("tsAnagrafica"));
    tsSegnalazioni = new QWidget;
    tsSegnalazioni->setObjectName(QStringLiteral("tsSegnalazioni"));
    pcPagine->addTab(tsAnagrafica, Testo("Anagrafica Lead", "Anagrafica Clienti Provvisori"));
    pcPagine->addTab(tsSegnalazioni, QStringLiteral("Segnalazioni"));
    XPageControl = pcPagine;

    Legenda(tsAnagrafica, QStringLiteral("Selezionato"), SegnoSelezionato, 4, 4);
    Legenda(tsAnagrafica, QStringLiteral("Esistente"), SegnoEsistente, 130, 4);
    Legenda(tsAnagrafica, QStringLiteral("Non Selezionato"), SegnoNonSelezionato, 256, 4);
    Legenda(tsAnagrafica, QStringLiteral("Errore"), SegnoErrore, 382, 4);
    grTeste = new TKDBGriglia(tsAnagrafica);
    grTeste->setObjectName(QStringLiteral("grTeste"));
    grTeste->SetDataSource(dsLead);
    grTeste->SetOptions((grTeste->Options() & ~TDBGridOptions(dgEditing)) | dgRowSelect | dgAlwaysShowSelection);
    grTeste->setGeometry(4, 26, 800, 370);
    const struct {
        const char *campo, *titolo;
        int larghezza;
    } colonne[] = {{"FlSelez", "Sel.", 34},          {"IdContoTp", "TC", 30},       {"IdConto", "Codice", 74},
                   {"RagioneSociale", "Ragione Sociale", 180}, {"Localita", "Località", 96},
                   {"PartitaIVA", "Partita IVA", 96}, {"EMail", "Email", 236},     {"IdNazione", "Naz.", 34}};
    for (const auto &c : colonne) {
        TColonnaGriglia &col = grTeste->Columns().Add(QLatin1String(c.campo));
        col.Title = QString::fromUtf8(c.titolo);
        col.Width = c.larghezza;
    }
    grTeste->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int c, const TColonnaGriglia &col,
                                       TGridDrawState s) {
        if (cdsLead->Active() && !cdsLead->IsEmpty()) {
            const TColoreSegno colore =
                ColoreSegno(cdsLead->FieldByName(QStringLiteral("FlSelez"))->AsInteger(), g->palette());
            g->Canvas().Brush = colore.Sfondo;
            g->Canvas().Font = colore.Testo;
        }
        g->XDefaultDrawColumnCell(r, c, col, s);
    };
    grTeste->OnDblClick = [this](TKDBGriglia *) { ProteggiEvento([this] { InvertiSelezione(); }); };
    mnuGriglia = new QMenu(this);
    mSelTutto = mnuGriglia->addAction(QStringLiteral("&Seleziona tutto"));
    mSelTutto->setObjectName(QStringLiteral("mSelTutto"));
    mDeselTutto = mnuGriglia->addAction(QStringLiteral("&Deseleziona tutto"));
    mDeselTutto->setObjectName(QStringLiteral("mDeselTutto"));
    connect(mSelTutto, &QAction::triggered, this, [this] { ProteggiEvento([this] { SelezionaTutto(true); }); });
    connect(mDeselTutto, &QAction::triggered, this, [this] { ProteggiEvento([this] { SelezionaTutto(false); }); });
    grTeste->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grTeste, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { mnuGriglia->popup(grTeste->viewport()->mapToGlobal(p)); });

    Errori = new QPlainTextEdit(tsSegnalazioni);
    Errori->setObjectName(QStringLiteral("Errori"));
    Errori->setReadOnly(true);
    Errori->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(tsSegnalazioni);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Errori);
    mnuLog = new QMenu(this);
    mnuSalva = mnuLog->addAction(QStringLiteral("&Salva con nome..."));
    mnuSalva->setObjectName(QStringLiteral("mnuSalva"));
    connect(mnuSalva, &QAction::triggered, this, [this] { ProteggiEvento([this] { mnuSalvaClick(); }); });
    Errori->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Errori, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { mnuLog->popup(Errori->viewport()->mapToGlobal(p)); });

    btEsegui->setText(QStringLiteral("&Importa"));
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    connect(btFile, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btFileClick(); }); });
    spDimW->move(820 - 25 + 4, 540);
    btEsegui->move(spDimW->x() - 2 * 85 - 16, spDimW->y() - 8);
    btChiudi->move(spDimW->x() - 85 - 8, spDimW->y() - 8);
    ActiveControl = eNomeFile;
}

void TFWlra0201d::FormCreate()
{
    TFDBChildPars::FormCreate();
    tPars->Open();
    tPars->FieldByName(QStringLiteral("NomeFile"))->OnValidate = [this](TField *f) {
        if (!ControlloIO)
            ValidaNomeFile(f->AsString().trimmed());
    };
    // The record stays in edit: a post is the save command, a cancel the close.
    tPars->BeforePost = [this](TDataSet *) {
        ProteggiEvento([this] { ImportaDefinitivo(); });
        Abort();
    };
    tPars->BeforeCancel = [this](TDataSet *) {
        TXDatabase *db = Ditta();
        if (!(db && db->InTransaction()))
            QTimer::singleShot(0, this, [this] {
                if (TXSottoFinestra *s = SottoFinestraForm(this))
                    s->close();
                else
                    close();
            });
        Abort();
    };
}

void TFWlra0201d::FormClose()
{
    // Closing the parameters cancels their edit: that is not the window's cancel.
    tPars->BeforePost = nullptr;
    tPars->BeforeCancel = nullptr;
    TFDBChildPars::FormClose();
}

void TFWlra0201d::Log(const QString &riga)
{
    FLog << riga;
    Errori->appendPlainText(riga);
}

QString TFWlra0201d::TestoLog() const { return FLog.join(QLatin1Char('\n')); }

bool TFWlra0201d::InitForm(int Tipo)
{
    TipoImport = Tipo;
    TXDatabase &db = DittaObbligatoria();
    FImport = std::make_unique<TImportConti>(&db, FTipoForm);
    TXQuery modelli;
    modelli.SetDatabase(&db);
    modelli.UsaDizionario = false;
    // The form's own type: the other import's models are never offered here.
    modelli.SetSQL(QStringLiteral("SELECT IdModello, DsModello, Struttura FROM xcom_ImModelli WHERE FlTipoImport = ") +
                   QString::number(FTipoForm) + QStringLiteral(" ORDER BY IdModello"));
    modelli.Open();
    const QString id = modelli.IsEmpty() ? QString() : modelli.FieldByName(QStringLiteral("IdModello"))->AsString();
    eDsModello->setText(modelli.IsEmpty() ? QString() : modelli.FieldByName(QStringLiteral("DsModello"))->AsString());
    ControlloIO = true;
    tPars->FieldByName(QStringLiteral("IdModello"))->SetAsString(id);
    ControlloIO = false;
    if (!CaricaModelloImport(FTipoForm, &modelli, id, CartellaCustomCRM(), ConfigCampi, ConfigGenerale))
        return false;
    ControlloIO = true;
    if (!ConfigGenerale.PathFileSEQ.isEmpty() && QFileInfo(ConfigGenerale.PathFileSEQ).isFile()) {
        tPars->FieldByName(QStringLiteral("NomeFile"))->SetAsString(ConfigGenerale.PathFileSEQ);
    } else {
        MostraMessaggio(QStringLiteral("File sequenziale configurato non esistente"), mtWarning, mbOK);
        tPars->FieldByName(QStringLiteral("NomeFile"))->Clear();
    }
    ControlloIO = false;
    Reimposta();
    return true;
}

void TFWlra0201d::ValidaNomeFile(const QString &nome)
{
    if (nome.isEmpty() || !QFileInfo(nome).isFile())
        throw EXError(QStringLiteral("File import non esistente"));
    if (nome != ConfigGenerale.PathFileSEQ)
        MostraMessaggio(QStringLiteral("E' stato selezionato un file diverso da quello previsto dal modello.\n"
                                       "Assicurarsi che il contenuto del nuovo file sia coerente con il modello previsto"),
                        mtInformation, mbOK);
}

void TFWlra0201d::btFileClick()
{
    const QString attuale = tPars->FieldByName(QStringLiteral("NomeFile"))->AsString();
    const QString scelto = Ui().ChiediFileApertura(QStringLiteral("Apri"), FiltroTesto, attuale);
    if (scelto.isEmpty())
        return;
    tPars->FieldByName(QStringLiteral("NomeFile"))->SetAsString(scelto);
}

void TFWlra0201d::btEseguiClick()
{
    btEsegui->setFocus(Qt::OtherFocusReason);
    InElaborazione = false;
    ValidaNomeFile(tPars->FieldByName(QStringLiteral("NomeFile"))->AsString().trimmed());
    if (MostraMessaggio(QStringLiteral("Conferma elaborazione ? "), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    InElaborazione = true;
    btEsegui->setEnabled(false);
    pnTesta->setEnabled(false);
    pcPagine->setEnabled(false);
    Errori->clear();
    FLog.clear();
    const TDatiDitta &d = UtenteCorrente().DatiDitta;
    Log(Testo("Importazione Lead - Ditta: ", "Importazione Clienti Provvisori - Ditta: ") + d.Id + QStringLiteral(" - ") +
        d.Descrizione + QStringLiteral(" - Data/Ora Elaborazione: ") +
        FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Now()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (!Importa()) {
            Log(QStringLiteral("Errore in importazione "));
        } else {
            if (cdsLead->RecordCount() > 0)
                Log(QStringLiteral("Importati ") + QString::number(cdsLead->RecordCount()) +
                    Testo(" lead", " Clienti Provv."));
            Log(QStringLiteral("Inizio controllo dati importati...."));
            if (!ControllaDati())
                Log(QStringLiteral("I dati importati contengono dati non validi."));
            else
                Log(RiepilogoAvvisiImport(FLettura.RigheConAvvisi));
        }
    } catch (const std::exception &e) {
        Log(QString::fromUtf8(e.what()));
    }
    // A file refused before its first line leaves nothing to look at: the form is ready for another.
    if (FLettura.FileRifiutato) {
        btEsegui->setEnabled(true);
        pnTesta->setEnabled(true);
    }
    if (cdsLead->Active())
        cdsLead->First();
    // The preview's fields are new: the number formats and protections reach them again.
    ImpostaFormatiControlli(this, GetFormati(), vLivelloProt);
    InElaborazione = false;
    pcPagine->setEnabled(true);
    pcPagine->setCurrentWidget(tsSegnalazioni);
    QApplication::restoreOverrideCursor();
}

bool TFWlra0201d::Importa()
{
    bool esito = false;
    FLettura = TEsitoLetturaImport();
    try {
        FImport->ApriAnteprima(cdsLead);
        QStringList righe;
        esito = ImportaFileImport(FTipoForm, cdsLead, righe, ConfigGenerale,
                                  tPars->FieldByName(QStringLiteral("NomeFile"))->AsString().trimmed(), ConfigCampi,
                                  FImport->Passi(DefaultImportDaDitta()), FormatSettingsIT(), &FLettura);
        for (const QString &r : righe)
            Log(r);
        if (FLettura.FileRifiutato)
            Log(FLettura.MotivoRifiuto);
        if (!esito)
            Log(Testo("Si sono verificati errori in fase di importazione lead",
                      "Si sono verificati errori in fase di importazione clienti provvisori"));
    } catch (const std::exception &e) {
        Log(QString::fromUtf8(e.what()));
        esito = false;
    }
    return esito;
}

bool TFWlra0201d::ControllaDati()
{
    // No rule is tested on the rows yet: the step walks them so that one can be added here.
    AvviaRaccoltaMessaggi();
    bool esito = true;
    try {
        Ui().ProgressoInizio(QStringLiteral("Verifica dati importati in corso..."), cdsLead->RecordCount());
        int n = 0;
        for (cdsLead->First(); !cdsLead->Eof(); cdsLead->Next())
            Ui().ProgressoAvanza(++n);
        Ui().ProgressoFine();
    } catch (const std::exception &e) {
        Ui().ProgressoFine();
        MostraMessaggio(QString::fromUtf8(e.what()), mtWarning, mbOK);
        esito = false;
    }
    FineRaccoltaMessaggi();
    if (!MessaggiRaccolti().isEmpty())
        Log(MessaggiRaccolti());
    return esito;
}

void TFWlra0201d::Reimposta()
{
    cdsLead->Close();
    Errori->clear();
    FLog.clear();
    btEsegui->setEnabled(true);
    pnTesta->setEnabled(true);
    pcPagine->setCurrentWidget(tsAnagrafica);
}

void TFWlra0201d::InvertiSelezione()
{
    if (!cdsLead->Active() || cdsLead->IsEmpty())
        return;
    TField *f = cdsLead->FieldByName(QStringLiteral("FlSelez"));
    const int segno = f->AsInteger();
    if (segno == SegnoErrore)
        return;
    cdsLead->Edit();
    f->SetAsInteger(segno == SegnoNonSelezionato ? SegnoSelezionato : SegnoNonSelezionato);
    cdsLead->Post();
}

void TFWlra0201d::SelezionaTutto(bool Seleziona)
{
    if (!cdsLead->Active())
        return;
    if (cdsLead->State() == dsEdit || cdsLead->State() == dsInsert)
        cdsLead->Cancel();
    const TBookmark segnalibro = cdsLead->GetBookmark();
    cdsLead->DisableControls();
    try {
        TField *f = cdsLead->FieldByName(QStringLiteral("FlSelez"));
        const int da = Seleziona ? SegnoNonSelezionato : SegnoSelezionato;
        const int a = Seleziona ? SegnoSelezionato : SegnoNonSelezionato;
        for (cdsLead->First(); !cdsLead->Eof(); cdsLead->Next())
            if (f->AsInteger() == da) {
                cdsLead->Edit();
                f->SetAsInteger(a);
                cdsLead->Post();
            }
        if (cdsLead->BookmarkValid(segnalibro))
            cdsLead->GotoBookmark(segnalibro);
    } catch (const std::exception &e) {
        MostraMessaggio(QString::fromUtf8(e.what()), mtInformation, mbOK);
    }
    cdsLead->EnableControls();
}

void TFWlra0201d::ImportaDefinitivo()
{
    if (InElaborazione)
        return;
    if (MostraMessaggio(QStringLiteral("Conferma importazione definitiva ? "), mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    setUpdatesEnabled(false);
    pcPagine->setEnabled(false);
    int scritte = 0;
    bool riuscito = false;
    try {
        Ui().ProgressoInizio(QStringLiteral("Elaborazione in corso. Attendere..."), cdsLead->RecordCount());
        scritte = FImport->ScriviDefinitivo(cdsLead, UtenteCorrente().Data, UtenteCorrente().Codice,
                                            [](int n) { Ui().ProgressoAvanza(n); });
        Ui().ProgressoFine();
        riuscito = true;
    } catch (const std::exception &e) {
        Ui().ProgressoFine();
        MostraMessaggio(QString::fromUtf8(e.what()), mtWarning, mbOK);
    }
    // The file is renamed only when rows reached the tables: a file that gave none stays to be
    // imported again.
    if (riuscito && scritte > 0)
        RinominaFileImport(tPars->FieldByName(QStringLiteral("NomeFile"))->AsString().trimmed());
    pcPagine->setEnabled(true);
    setUpdatesEnabled(true);
    Reimposta();
}

void TFWlra0201d::mnuSalvaClick()
{
    const QString file = Ui().ChiediFileSalvataggio(QStringLiteral("Salva con nome"), FiltroTesto,
                                                    QStringLiteral("ImpFattCli.txt"));
    if (file.isEmpty())
        return;
    QString testo = TestoLog();
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    testo.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(CodificaTestoFile(testo + QStringLiteral("\r\n"))) < 0)
        throw EXError(QStringLiteral("Impossibile scrivere il file ") + file);
}

void TFWlra0201d::EseguiDaTasto(QObject *, int Key, Qt::KeyboardModifiers Shift, bool &Continua)
{
    Continua = true;
    if (Key == Qt::Key_F10 && Shift == Qt::NoModifier) {
        Continua = false;
        ImportaDefinitivo();
    }
}

void TFWlra0201d::closeEvent(QCloseEvent *e)
{
    if (!IsClosed) {
        TXDatabase *db = Ditta();
        if (InElaborazione || (db && db->InTransaction())) {
            MostraMessaggio(QStringLiteral("Elaborazione in corso. Attendere..."), mtInformation, mbOK);
            e->ignore();
            return;
        }
        if (!((!cdsLead->Active() || cdsLead->IsEmpty()) && btEsegui->isEnabled())) {
            e->ignore();
            if (MostraMessaggio(QStringLiteral("Annullo operazione ?"), mtConfirmation, mbYes | mbNo, 1) == mrYes)
                Reimposta();
            return;
        }
    }
    TFDBChildPars::closeEvent(e);
}

void RegistraImportazioni()
{
    RegistraClasseScelta<TFWlra0201d>();
    RegistraClasseScelta<TFWlra0204d>();
    RegistraImportazioneRitorni();
    RegistraModelliImport();
}
