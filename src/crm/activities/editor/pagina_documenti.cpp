#include "crm/activities/editor/pagina_documenti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/editor/campi_editor.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/editor/ricerca_documenti.h"
#include "crm/activities/editor/righe_documento_dlg.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>
#include <utility>

using namespace CampiEditor;

namespace
{

const QString MsgNonCorretto = QStringLiteral("collegamento documento kp7, non corretto.");

TField *CampoCalcolato(QObject *owner, TDataSet *ds, const char *nome, int lunghezza)
{
    auto *f = new TXStringField(owner);
    f->SetFieldName(QString::fromLatin1(nome));
    f->SetSize(lunghezza);
    f->SetFieldKind(fkCalculated);
    f->SetDataSet(ds);
    return f;
}

} // namespace

TCollegamentiDocumenti::TCollegamentiDocumenti(TLogicaMovimentiAttivita *logica, QObject *owner)
    : QObject(owner), FLogica(logica)
{
    tTipo = logica->tParametri;
    TXClientDataSet *docs = logica->cdsDocumenti;
    CampoCalcolato(this, docs, "_TipoDocumento", 40);
    CampoCalcolato(this, docs, "_RifDocKp7", 40);
    docs->OnCalcFields = [this](TDataSet *) { CalcolaCampi(); };
    docs->BeforePost = [this](TDataSet *) { ControllaRiga(); };
    CercaDocumento = [this](int tipo, qint64 k, const QString &conto, const QString &tp) {
        QWidget *owner = FLogica->Form ? FLogica->Form->window() : nullptr;
        return CercaDocumentoKP7(owner, tipo, k, conto, tp);
    };
    MostraRighe = [this](int tipo, qint64 k) {
        MostraRigheDocumento(FLogica->Form ? FLogica->Form->window() : nullptr, tipo, k);
    };
}

TCollegamentiDocumenti::~TCollegamentiDocumenti()
{
    TXClientDataSet *docs = FLogica->cdsDocumenti;
    docs->OnCalcFields = nullptr;
    docs->BeforePost = nullptr;
}

int TCollegamentiDocumenti::TipoScelto() const
{
    if (!tTipo->Active())
        return -1;
    TField *f = tTipo->FieldByName(QStringLiteral("FlTipoDocumento"));
    return f->IsNull() ? -1 : f->AsInteger();
}

bool TCollegamentiDocumenti::Modificabile() const
{
    return FLogica->tMain->Active() && InModifica(FLogica->tMain);
}

void TCollegamentiDocumenti::CalcolaCampi()
{
    TXClientDataSet *docs = FLogica->cdsDocumenti;
    TField *fl = docs->FindField(QStringLiteral("FlTipoDocumento"));
    docs->FieldByName(QStringLiteral("_TipoDocumento"))->SetAsString(FTipi.Descrizione(docs->Database(), fl).left(40));
    QString rif;
    const qint64 k = Chiave(docs, "KTestaDoc");
    if (fl && !fl->IsNull() && k > 0 && FLogica->Modulo()) {
        try {
            rif = FLogica->Modulo()->RifDocKP7(fl->AsInteger(), static_cast<int>(k));
        } catch (const std::exception &) {
            // A document gone from the suite keeps its link; its reference stays empty.
        }
    }
    docs->FieldByName(QStringLiteral("_RifDocKp7"))->SetAsString(rif.left(40));
}

void TCollegamentiDocumenti::ControllaRiga()
{
    TXClientDataSet *docs = FLogica->cdsDocumenti;
    if (Intero(docs, "FlTipoDocumento") < 0 || docs->FieldByName(QStringLiteral("FlTipoDocumento"))->IsNull() ||
        Chiave(docs, "KTestaDoc") <= 0)
        throw EXError(MsgNonCorretto);
}

bool TCollegamentiDocumenti::Seleziona()
{
    if (!Modificabile())
        return false;
    TXClientDataSet *docs = FLogica->cdsDocumenti;
    // 1
    if (InModifica(docs))
        docs->Post();
    // 2
    tTipo->UpdateRecord();
    const int tipo = TipoScelto();
    if (tipo < 0) {
        MostraAvviso(QStringLiteral("Impostare il tipo documento"));
        return false;
    }
    // The documents already linked: the same one twice would break the movement's save.
    std::set<std::pair<int, qint64>> collegati;
    if (docs->Active() && !docs->IsEmpty()) {
        const TBookmark b = docs->GetBookmark();
        docs->DisableControls();
        try {
            for (docs->First(); !docs->Eof(); docs->Next())
                collegati.emplace(Intero(docs, "FlTipoDocumento"), Chiave(docs, "KTestaDoc"));
        } catch (...) {
            docs->EnableControls();
            throw;
        }
        docs->GotoBookmark(b);
        docs->EnableControls();
    }
    // 3
    TDataSet *m = FLogica->tMain;
    docs->Append();
    try {
        Campo(docs, "KMovimenti")->SetAsVariant(QVariant::fromValue<qint64>(Chiave(m)));
        Campo(docs, "FlTipoDocumento")->SetAsInteger(tipo);
        // 4
        const qint64 scelto = CercaDocumento ? CercaDocumento(tipo, Chiave(docs, "KTestaDoc"), Testo(m, "IdConto"),
                                                              Testo(m, "IdContoTp"))
                                             : 0;
        if (scelto <= 0) {
            docs->Cancel();
            return false;
        }
        if (collegati.count({tipo, scelto})) {
            docs->Cancel();
            MostraAvviso(QStringLiteral("Documento già collegato al movimento."));
            return false;
        }
        Campo(docs, "KTestaDoc")->SetAsVariant(QVariant::fromValue<qint64>(scelto));
        docs->Post();
    } catch (...) {
        if (InModifica(docs))
            docs->Cancel();
        throw;
    }
    return true;
}

bool TCollegamentiDocumenti::Elimina()
{
    TXClientDataSet *docs = FLogica->cdsDocumenti;
    if (!Modificabile() || !docs->Active() || docs->IsEmpty())
        return false;
    if (Ui().Domanda(QStringLiteral("Confermi cancellazione collegamento documento kp7 ?"), TTipoMessaggio::Avviso,
                     puSi | puNo, TRispostaUi::No) != TRispostaUi::Si)
        return false;
    if (docs->State() == dsInsert) {
        docs->Cancel();
        return true;
    }
    if (InModifica(docs))
        docs->Cancel();
    docs->Delete();
    return true;
}

void TCollegamentiDocumenti::Visualizza()
{
    TXClientDataSet *docs = FLogica->cdsDocumenti;
    if (!docs->Active() || docs->IsEmpty() || !MostraRighe)
        return;
    const qint64 k = Chiave(docs, "KTestaDoc");
    if (k > 0)
        MostraRighe(Intero(docs, "FlTipoDocumento"), k);
}

// ---------------------------------------------------------------- the page

TPaginaDocumentiMovimento::TPaginaDocumentiMovimento(TLogicaMovimentiAttivita *logica, QWidget *pagina)
    : QWidget(pagina)
{
    setObjectName(QStringLiteral("PaginaDocumenti"));
    Collegamenti = new TCollegamentiDocumenti(logica, this);
    dsTipo = new TXDataSource(this);
    dsTipo->SetDataSet(Collegamenti->tTipo);
    dsDocumenti = new TXDataSource(this);
    dsDocumenti->SetDataSet(logica->cdsDocumenti);
    dsDocumenti->AutoEdit = false;

    auto *l = new TKLabel(QStringLiteral("Tipo documento da collegare:"), this);
    cbTipoDocumento = new TKComboBox(this);
    cbTipoDocumento->setObjectName(QStringLiteral("cbTipoDocumento"));
    cbTipoDocumento->SetStyle(TKComboBox::csDropDownList);
    try {
        const TListaValoriCombo tipi =
            ParsaListaValori(XGetListaValori(Collegamenti->tTipo, QStringLiteral("FlTipoDocumento")));
        cbTipoDocumento->SetItems(tipi.Items);
        cbTipoDocumento->SetValues(tipi.Values);
    } catch (const std::exception &) {
        // Without its descriptor the type cannot be chosen: linking says so.
    }
    cbTipoDocumento->SetDataSource(dsTipo);
    cbTipoDocumento->SetDataField(QStringLiteral("FlTipoDocumento"));
    cbTipoDocumento->setMinimumWidth(170);
    l->SetFocusControl(cbTipoDocumento);
    btSeleziona = new QPushButton(QStringLiteral("Seleziona Documento"), this);
    btSeleziona->setObjectName(QStringLiteral("btSeleziona"));

    btElimina = new QPushButton(QStringLiteral("Elimina Collegamento"), this);
    btElimina->setObjectName(QStringLiteral("btElimina"));

    for (QPushButton *b : {btSeleziona, btElimina})
        b->setAutoDefault(false);
    connect(btSeleziona, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Collegamenti->Seleziona(); }); });
    connect(btElimina, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Collegamenti->Elimina(); }); });

    grDocumenti = new TKDBGriglia(this);
    grDocumenti->setObjectName(QStringLiteral("grDocumenti"));
    grDocumenti->SetOptions((grDocumenti->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) |
                            dgRowSelect | dgAlwaysShowSelection);
    grDocumenti->SetDataSource(dsDocumenti);
    TColonnaGriglia &tipo = grDocumenti->Columns().Add(QStringLiteral("_TipoDocumento"));
    tipo.Title = QStringLiteral("Tipo Docum.");
    tipo.Width = 150;
    TColonnaGriglia &rif = grDocumenti->Columns().Add(QStringLiteral("_RifDocKp7"));
    rif.Title = QStringLiteral("Riferimento");
    rif.Width = 300;
    grDocumenti->Loaded();
    grDocumenti->OnDblClick = [this](TKDBGriglia *) { ProteggiEvento([this] { Collegamenti->Visualizza(); }); };

    // What may be changed follows the movement's state.
    FMovimento = new TXDataSource(this);
    FMovimento->SetDataSet(logica->tMain);
    FMovimento->OnStateChange = [this](TDataSource *) { ProteggiEvento([this] { AggiornaStato(); }); };
    auto *riga = new QHBoxLayout;
    riga->addWidget(l);
    riga->addWidget(cbTipoDocumento);
    riga->addWidget(btSeleziona);
    riga->addWidget(btElimina);
    riga->addStretch(1);
    auto *colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(4, 4, 4, 4);
    colonna->addLayout(riga);
    colonna->addWidget(grDocumenti, 1);
    auto *contenitore = new QVBoxLayout(pagina);
    contenitore->setContentsMargins(0, 0, 0, 0);
    contenitore->addWidget(this);
    AggiornaStato();
}

TPaginaDocumentiMovimento::~TPaginaDocumentiMovimento()
{
    FMovimento->OnStateChange = nullptr;
    FMovimento->SetDataSet(nullptr);
    grDocumenti->SetDataSource(nullptr);
    cbTipoDocumento->SetDataSource(nullptr);
    dsDocumenti->SetDataSet(nullptr);
}

void TPaginaDocumentiMovimento::AggiornaStato()
{
    const bool modifica = Collegamenti->Modificabile();
    btSeleziona->setEnabled(modifica);
    btElimina->setEnabled(modifica);
    cbTipoDocumento->setEnabled(modifica);
}
