#include "crm/activities/views/stampa_memo.h"

#include "crm/activities/views/regole_memo.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/pipeline_report.h"
#include "reports/printing/stampa_su.h"

#include <QWidget>

void CostruisciLayoutMemo(TReport &r)
{
    // The text is the report's one record, not a query's.
    r.Pipeline = QStringLiteral("DBMemo");
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 6;
    d->AltezzaDinamica = true;
    const double larghezza = 210 - 2 * 6.35;
    TComponenteReport *regione =
        d->Aggiungi(TTipoComponente::Regione, QStringLiteral("RegionNote"), QRectF(0, 1, larghezza, 5));
    auto testo = std::make_unique<TComponenteReport>(TTipoComponente::MemoDB);
    testo->Nome = QStringLiteral("ppRichText");
    testo->Posizione = QRectF(0, 0, larghezza, 5);
    testo->Campo = QStringLiteral("Note");
    testo->Font = QStringLiteral("Arial 10");
    testo->AltezzaDinamica = true;
    regione->Figli.push_back(std::move(testo));
}

TfDlgMemo_s::TfDlgMemo_s(QObject *owner) : TfKP7ReportB(owner), FMemo(std::make_unique<TPipelineJIT>())
{
    CostruisciLayoutMemo(*ppReport());
    FMemo->Nome = QStringLiteral("DBMemo");
    FMemo->NomiCampi = {QStringLiteral("Note")};
    FMemo->NumeroRecord = 1;
    FMemo->OnValore = [this](int, const QString &) { return QVariant(Testo); };
    StampaSu->Pipeline << FMemo.get();
    // A text has no data to export.
    StampaSu->EsportaDati = false;
}

TfDlgMemo_s::~TfDlgMemo_s()
{
    StampaSu->Pipeline.removeAll(FMemo.get());
}

void TfDlgMemo_s::InitPars(const QString &titolo, const QString &testo)
{
    Titolo = titolo;
    Testo = testo;
    const QString stampato = TitoloStampaMemo(titolo);
    NomeDocumento = stampato.trimmed().isEmpty() ? QString() : PulisciNomeDocumento(stampato);
    PersonalizzaReport();
}

void TfDlgMemo_s::PersonalizzaReport()
{
    if (!XReport)
        return;
    if (TComponenteReport *t = XReport->TrovaComponente(QStringLiteral("Titolo")))
        t->Testo = TitoloStampaMemo(Titolo);
    if (TOggettoReport *r = XReport->Trova(QStringLiteral("RegionNote")))
        r->Visible = !Testo.isEmpty();
}

void StampaMemoReport(QWidget *owner, const QString &titolo, const QString &testo)
{
    const TClasseReport classe = GetClasseReport(
        {QStringLiteral("TfDlgMemo_s"), [](QObject *o) -> TfKP7ReportB * { return new TfDlgMemo_s(o); }});
    std::unique_ptr<TfKP7ReportB> m(classe.Crea(owner));
    m->Finestra = owner;
    m->InitReport(nullptr);
    if (auto *memo = dynamic_cast<TfDlgMemo_s *>(m.get()))
        memo->InitPars(titolo, testo);
    m->ImpostaReport();
    m->EseguiStampa(false, true);
}
