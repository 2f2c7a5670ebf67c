#include "crm/activities/editor/frame_documenti.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "crm/activities/editor/righe_documento_dlg.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/pagine.h"

#include <QVBoxLayout>

namespace
{

TXDatabase *DatabaseDitta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

TXClientDataSet *NuovaQuery(QObject *owner, const QString &nome)
{
    auto *q = new TXClientDataSet(owner);
    q->setObjectName(nome);
    q->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    // Owned by the frame, not by the query: a query without declared data fields drops the fields
    // it owns at every closing.
    for (const auto &[campo, lunghezza] : {std::pair{"_RifDocumento", 60}, {"TipoDocumento", 1}, {"StatoOrd", 10}}) {
        auto *f = new TXStringField(owner);
        f->SetFieldName(QString::fromLatin1(campo));
        f->SetSize(lunghezza);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(q);
    }
    return q;
}

TKDBGriglia *NuovaGriglia(QWidget *pagina, const QString &nome)
{
    auto *g = new TKDBGriglia(pagina);
    g->setObjectName(nome);
    g->SetOptions((g->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) | dgRowSelect |
                  dgAlwaysShowSelection);
    g->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    g->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    auto *l = new QVBoxLayout(pagina);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(g);
    return g;
}

void Colonne(TKDBGriglia *g, TPaginaDocumenti p)
{
    const auto col = [g](const char *campo, const char *titolo, int larghezza) {
        TColonnaGriglia &c = g->Columns().Add(QString::fromLatin1(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = larghezza;
    };
    col("Anno", "Anno", 40);
    col("_RifDocumento", "Numero", 110);
    if (p == pdFatture)
        col("TipoDocumento", "T", 20);
    col("DataDocumento", "Data", 75);
    col("DsCausale", "Causale", 130);
    if (p == pdOrdini)
        col("StatoOrd", "Stato", 75);
    col("RagioneSociale", "Ragione Sociale / Destinazione", 180);
    col("TotImponibileEuro", "Imponibile", 90);
    col("TotDocumentoEuro", "Totale", 90);
    col("DsPagamento", "Pagamento", 140);
    col("DsDivisa", "Divisa", 60);
    col("TotImponibile", "Imponibile div.", 90);
    col("TotDocumento", "Totale div.", 90);
    g->Loaded();
}

int InteroDocumenti(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

} // namespace

TFFrameDocumenti::TFFrameDocumenti(QWidget *parent) : TFXZEVFrame(parent)
{
    setObjectName(QStringLiteral("FFrameDocumenti"));
    setWindowTitle(QStringLiteral("Gestione Documenti"));
    qDocCli = NuovaQuery(this, QStringLiteral("qDocCli"));
    qDocFor = NuovaQuery(this, QStringLiteral("qDocFor"));
    for (TXClientDataSet *q : {qDocCli, qDocFor}) {
        if (TXDatabase *db = DatabaseDitta())
            q->SetDBConnection(db);
        q->OnCalcFields = [this, q](TDataSet *) { CalcolaCampi(q); };
        q->AfterOpen = [](TDataSet *ds) {
            for (const char *nome : {"TotDocumentoEuro", "TotImponibileEuro", "TotDocumento", "TotImponibile"})
                if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QString::fromLatin1(nome))))
                    f->SetDisplayFormat(QStringLiteral("#,##0.00"));
        };
    }
    dsDocCli = new TXDataSource(this);
    dsDocCli->SetDataSet(qDocCli);
    dsDocCli->AutoEdit = false;
    dsDocFor = new TXDataSource(this);
    dsDocFor->SetDataSet(qDocFor);
    dsDocFor->AutoEdit = false;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pcDocumenti = new TKPageControl(this);
    pcDocumenti->setObjectName(QStringLiteral("pcDocumenti"));
    layout->addWidget(pcDocumenti);
    const auto pagina = [this](QWidget *&p, TKDBGriglia *&g, TPaginaDocumenti n, const char *nome,
                               const char *griglia, const QString &titolo) {
        p = new QWidget;
        p->setObjectName(QString::fromLatin1(nome));
        pcDocumenti->addTab(p, titolo);
        g = NuovaGriglia(p, QString::fromLatin1(griglia));
        Colonne(g, n);
        g->OnDblClick = [this](TKDBGriglia *) { ProteggiEvento([this] { GrigliaDblClick(); }); };
    };
    pagina(tsFatture, grFatture, pdFatture, "tsFatture", "grFatture", QStringLiteral("Fatture"));
    pagina(tsBolle, grBolle, pdBolle, "tsBolle", "grBolle", QStringLiteral("D.D.T."));
    pagina(tsOrdini, grOrdini, pdOrdini, "tsOrdini", "grOrdini", QStringLiteral("Ordini"));
    pagina(tsOfferte, grOfferte, pdOfferte, "tsOfferte", "grOfferte", QStringLiteral("Offerte"));
    pcDocumenti->OnChange = [this](TKPageControl *) { ProteggiEvento([this] { CaricaPaginaAttiva(); }); };
}

TFFrameDocumenti::~TFFrameDocumenti()
{
    // The grids go with the pages; they must not follow the queries while these close.
    FlLeggi = false;
    pcDocumenti->OnChange = nullptr;
    for (TKDBGriglia *g : {grFatture, grBolle, grOrdini, grOfferte})
        g->SetDataSource(nullptr);
}

QWidget *TFFrameDocumenti::Pagina(TPaginaDocumenti p) const
{
    QWidget *const pagine[] = {tsFatture, tsBolle, tsOrdini, tsOfferte};
    return pagine[p];
}

TKDBGriglia *TFFrameDocumenti::Griglia(TPaginaDocumenti p) const
{
    TKDBGriglia *const griglie[] = {grFatture, grBolle, grOrdini, grOfferte};
    return griglie[p];
}

TPaginaDocumenti TFFrameDocumenti::PaginaAttiva() const
{
    for (TPaginaDocumenti p : {pdFatture, pdBolle, pdOrdini, pdOfferte})
        if (pcDocumenti->currentWidget() == Pagina(p))
            return p;
    return pdFatture;
}

TFlagDocumenti TFFrameDocumenti::FlagUtente()
{
    TFlagDocumenti f;
    TDMIXCOM *m = DMIXCOM();
    TXMemTable *u = m ? m->lkUtenteAttivo() : nullptr;
    if (!u || !u->Active())
        return f;
    const auto fl = [u](const char *campo) { return InteroDocumenti(u, campo) == 1; };
    f.OfferteCli = fl("FlOfferteCli");
    f.OrdiniCli = fl("FlOrdiniCli");
    f.BolleCli = fl("FlBolleCli");
    f.FattureCli = fl("FlFattureCli");
    f.OfferteFor = fl("FlOfferteFor");
    f.OrdiniFor = fl("FlOrdiniFor");
    f.BolleFor = fl("FlBolleFor");
    f.FattureFor = fl("FlFattureFor");
    return f;
}

void TFFrameDocumenti::InitForm(const QString &IdContoTp, const QString &IdConto, int AIdDestinazione)
{
    ProteggiEvento([&] {
        vIdContoTp = IdContoTp;
        vIdConto = IdConto;
        vIdDestinazione = XCOM_Parametri().FlAbilitaDD ? AIdDestinazione : 0;
        // The pages change without reading: only the page chosen at the end is read.
        FlLeggi = false;
        const std::array<std::optional<bool>, 4> pagine = PagineDocumentiVisibili(IdContoTp, FlagUtente());
        std::array<bool, 4> visibili{};
        for (TPaginaDocumenti p : {pdFatture, pdBolle, pdOrdini, pdOfferte}) {
            const int i = pcDocumenti->indexOf(Pagina(p));
            if (pagine[p])
                pcDocumenti->setTabVisible(i, *pagine[p]);
            visibili[p] = pcDocumenti->isTabVisible(i);
        }
        pcDocumenti->setCurrentWidget(Pagina(PrimaPaginaDocumenti(visibili)));
        FlLeggi = true;
        CaricaPaginaAttiva();
    });
}

void TFFrameDocumenti::CaricaPaginaAttiva()
{
    if (!FlLeggi || vIdContoTp.isEmpty())
        return;
    const TPaginaDocumenti p = PaginaAttiva();
    if (!pcDocumenti->isTabVisible(pcDocumenti->indexOf(Pagina(p))))
        return;
    const bool fornitore = DocumentiDiFornitore(vIdContoTp);
    TXClientDataSet *q = fornitore ? qDocFor : qDocCli;
    TXDataSource *ds = fornitore ? dsDocFor : dsDocCli;
    QString &caricato = fornitore ? FCaricatoFor : FCaricatoCli;
    // A query shows one page at a time: the other grids let go of it.
    for (TPaginaDocumenti altra : {pdFatture, pdBolle, pdOrdini, pdOfferte})
        if (altra != p && Griglia(altra)->DataSource() == ds)
            Griglia(altra)->SetDataSource(nullptr);
    Griglia(p)->SetDataSource(ds);
    const QString chiave = QString::number(p) + QChar(1) + vIdContoTp + QChar(1) + vIdConto + QChar(1) +
                           QString::number(vIdDestinazione);
    if (q->Active() && caricato == chiave)
        return;
    TXDatabase *db = q->Database() ? q->Database() : DatabaseDitta();
    if (!db)
        return;
    q->Close();
    caricato.clear();
    q->SetDBConnection(db);
    (fornitore ? FPaginaFor : FPaginaCli) = p;
    q->SetXSQL(SQLDocumentiConto(p, fornitore, db->TipoDataBase()));
    q->ImpostaSQL(CondizioneDocumentiConto(vIdContoTp, vIdConto, vIdDestinazione, XCOM_Parametri().FlAbilitaDD,
                                           XCOM_Parametri().AnniFlusso, ApplConfig.EsercizioAttuale),
                  OrdineDocumentiConto());
    ++FLetture;
    q->Open();
    caricato = chiave;
}

void TFFrameDocumenti::CalcolaCampi(TXClientDataSet *q)
{
    TField *numero = q->FindField(QStringLiteral("Numero"));
    if (!numero)
        return;
    TField *serie = q->FindField(QStringLiteral("DsSerie"));
    q->FieldByName(QStringLiteral("_RifDocumento"))
        ->SetAsString(RiferimentoDocumento(numero->AsLargeInt(), serie ? serie->AsString() : QString()));
    const bool fornitore = q == qDocFor;
    const TPaginaDocumenti p = fornitore ? FPaginaFor : FPaginaCli;
    q->FieldByName(QStringLiteral("TipoDocumento"))
        ->SetAsString(p == pdFatture
                          ? TipoDocumentoFattura(fornitore, InteroDocumenti(q, "FlTipoDoc"), InteroDocumenti(q, "FlTipoDocCausale"))
                          : QString());
    q->FieldByName(QStringLiteral("StatoOrd"))
        ->SetAsString(p == pdOrdini ? StatoOrdine(InteroDocumenti(q, "FlStato")) : QString());
}

void TFFrameDocumenti::GrigliaDblClick()
{
    const TPaginaDocumenti p = PaginaAttiva();
    auto *q = dynamic_cast<TXClientDataSet *>(Griglia(p)->DataSet());
    if (!q || !q->Active() || q->IsEmpty())
        return;
    MostraRigheDocumento(window(), TipoDocumentoPagina(p, vIdContoTp),
                         q->FieldByName(QStringLiteral("KTesta"))->AsLargeInt());
}
