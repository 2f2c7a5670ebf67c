#include "crm/activities/editor/righe_documento_dlg.h"

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "ui/controls/griglia.h"
#include "ui/forms/registro_dialoghi.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace
{

TKDBGriglia *Griglia(QWidget *padre, const char *nome, TGrigliaRighe tipo)
{
    auto *g = new TKDBGriglia(padre);
    g->setObjectName(QString::fromLatin1(nome));
    g->SetOptions((g->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) | dgRowSelect |
                  dgAlwaysShowSelection);
    g->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    g->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    const auto col = [g](const char *campo, const char *titolo, int larghezza) {
        TColonnaGriglia &c = g->Columns().Add(QString::fromLatin1(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = larghezza;
    };
    col("TipoRigo", "TR", 30);
    col("IdProdotto", "Prodotto", 100);
    col("Descrizione", "Descrizione", 290);
    const bool ordine = tipo == TGrigliaRighe::Ordini || tipo == TGrigliaRighe::Offerte;
    col(ordine ? "QuantitaOrd" : "Quantita", "Quantità", 70);
    col("Prezzo", "Prezzo", 80);
    col("ImportoNetto", "Importo", 90);
    if (ordine) {
        col("DataConsegna", "Consegna", 75);
        col("QtaResidua", "Residuo", 70);
        col("_DsStato", "Stato", 140);
    }
    g->Loaded();
    g->hide();
    return g;
}

} // namespace

Tfwlra0049d::Tfwlra0049d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0049d"));
    setWindowTitle(QStringLiteral("Righe Doc"));
    // Wide enough for every column of the orders' grid, the longest.
    resize(1000, 400);
    qRighe = new TXClientDataSet(this);
    qRighe->setObjectName(QStringLiteral("qRighe"));
    qRighe->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    auto *stato = new TXStringField(this);
    stato->SetFieldName(QStringLiteral("_DsStato"));
    stato->SetSize(40);
    stato->SetFieldKind(fkCalculated);
    stato->SetDataSet(qRighe);
    qRighe->OnCalcFields = [this](TDataSet *ds) {
        TField *fl = ds->FindField(QStringLiteral("FlStato"));
        ds->FieldByName(QStringLiteral("_DsStato"))
            ->SetAsString(fl && FStati ? FStati->Descrizione(qRighe->Database(), fl).left(40) : QString());
    };
    dsRighe = new TXDataSource(this);
    dsRighe->SetDataSet(qRighe);
    dsRighe->AutoEdit = false;

    auto *layout = new QVBoxLayout(this);
    grBolle = Griglia(this, "grBolle", TGrigliaRighe::Bolle);
    grFatture = Griglia(this, "grFatture", TGrigliaRighe::Fatture);
    grOrdini = Griglia(this, "grOrdini", TGrigliaRighe::Ordini);
    grOfferte = Griglia(this, "grOfferte", TGrigliaRighe::Offerte);
    for (TKDBGriglia *g : {grBolle, grFatture, grOrdini, grOfferte})
        layout->addWidget(g, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    btOk->hide();
    pulsanti->addWidget(btAnnulla);
    layout->addLayout(pulsanti);
}

Tfwlra0049d::~Tfwlra0049d()
{
    for (TKDBGriglia *g : {grBolle, grFatture, grOrdini, grOfferte})
        g->SetDataSource(nullptr);
}

TKDBGriglia *Tfwlra0049d::GrigliaAttiva() const
{
    switch (FGriglia) {
    case TGrigliaRighe::Bolle: return grBolle;
    case TGrigliaRighe::Fatture: return grFatture;
    case TGrigliaRighe::Ordini: return grOrdini;
    case TGrigliaRighe::Offerte: return grOfferte;
    default: return nullptr;
    }
}

void Tfwlra0049d::InitFormRighe(int TipoDoc, qint64 KdocT)
{
    if (TKDBGriglia *g = GrigliaAttiva()) {
        g->SetDataSource(nullptr);
        g->hide();
    }
    qRighe->Close();
    FGriglia = GrigliaRigheDocumento(TipoDoc);
    const QString sql = SQLRigheDocumento(TipoDoc, KdocT);
    TKDBGriglia *g = GrigliaAttiva();
    if (!g || sql.isEmpty())
        return;
    const TTipoDocKP7 *t = TipoDocKP7(TipoDoc);
    FStati = std::make_unique<TValoriDizionario>(QString::fromLatin1(t->Righe), QStringLiteral("FlStato"));
    TXDatabase *db = DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
    if (!db)
        return;
    qRighe->SetDBConnection(db);
    qRighe->SetCommandText(sql);
    qRighe->Open();
    // Quantities, prices and amounts as the company shows them, not as the bare numbers.
    const auto formato = [this](const char *campo, TFormatoNumero f) {
        if (auto *n = dynamic_cast<TNumericField *>(qRighe->FindField(QString::fromLatin1(campo))))
            n->SetDisplayFormat(Formati().GetDisplay(f));
    };
    for (const char *c : {"Quantita", "QuantitaOrd", "QtaResidua"})
        formato(c, fnQuantita);
    formato("Prezzo", fnPrezzoIT);
    formato("ImportoNetto", fnValoreIT);
    g->SetDataSource(dsRighe);
    g->show();
}

void MostraRigheDocumento(QWidget *owner, int TipoDoc, qint64 KdocT)
{
    std::unique_ptr<Tfwlra0049d> d(CreaDialogo<Tfwlra0049d>(owner));
    d->InitFormRighe(TipoDoc, KdocT);
    d->exec();
}
