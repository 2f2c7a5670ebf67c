#include "crm/activities/editor/regole_ausiliari.h"

#include "base/errori.h"
#include "crm/activities/editor/campi_editor.h"
#include "crm/activities/module/dmi_xcom.h"
#include "context/routine_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/sql_testo.h"

using namespace CampiEditor;

namespace
{

// Which rows an action touches and the value it gives them.
struct TRegolaAzione {
    const char *Testo;
    int FlTipoEscluso;  // -1: every row
    int Valore;
};

constexpr TRegolaAzione RegoleAzioni[NumeroAzioniSelezione] = {
    {"Seleziona Tutto", -1, 1},       {"Deseleziona Tutti", -1, 0}, {"Selezione Operatori", 1, 1},
    {"Deselezione Operatori", 1, 0}, {"Seleziona Risorse", 0, 1},  {"Deseleziona Risorse", 0, 0},
};

void ScriviSelez(TDataSet *ds, int valore)
{
    ds->Edit();
    try {
        Campo(ds, "Selez")->SetAsInteger(valore);
        ds->Post();
    } catch (...) {
        ds->Cancel();
        throw;
    }
}

} // namespace

QString TestoAzioneSelezione(TAzioneSelezione a) { return QString::fromLatin1(RegoleAzioni[a].Testo); }

bool SelezioneModificabile(const TDataSet *ds)
{
    return ds && ds->Active() && ds->CanModify() && ds->FindField(QStringLiteral("Selez"));
}

bool EseguiAzioneSelezione(TDataSet *ds, TAzioneSelezione a)
{
    if (!SelezioneModificabile(ds))
        return false;
    const TRegolaAzione &r = RegoleAzioni[a];
    ds->CheckBrowseMode();
    const int posizione = ds->RecNo();
    ds->DisableControls();
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (r.FlTipoEscluso >= 0 && Intero(ds, "FlTipo") == r.FlTipoEscluso)
                continue;
            if (Intero(ds, "Selez") != r.Valore)
                ScriviSelez(ds, r.Valore);
        }
        if (posizione > 0)
            ds->SetRecNo(posizione);
        else
            ds->First();
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
    return true;
}

bool InvertiSelezione(TDataSet *ds)
{
    if (!SelezioneModificabile(ds) || ds->IsEmpty())
        return false;
    ds->CheckBrowseMode();
    ScriviSelez(ds, Intero(ds, "Selez") == 1 ? 0 : 1);
    return true;
}

QString CondizioneImpegni(const TXDatabase &db, TDateTime DataInizio, qint64 KMovimenti)
{
    return QStringLiteral("M.DataInizio = ") + db.FormatDataSQL(DateOf(DataInizio)) + QStringLiteral(" AND ") +
           QStringLiteral("C.FlAgenda = '1' AND ") + QStringLiteral("M.Kmovimenti <> ") + QString::number(KMovimenti) +
           QLatin1Char(' ');
}

TXQuery *ApriImpegni(TDMIXCOM &modulo, TDateTime DataInizio, qint64 KMovimenti)
{
    TXQuery *q = modulo.qVerificaDisponibilita();
    q->Close();
    QStringList sql = TDMIXCOM::SQLVerificaDisponibilita();
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), CondizioneImpegni(*modulo.Database(), DataInizio, KMovimenti));
    q->SetSQL(sql);
    q->SetDatabase(modulo.Database());
    q->Open();
    return q;
}

bool ApriTelefoni(TXQuery &q, TXDatabase *db, const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    q.Close();
    q.SetDatabase(db);
    q.SetSQL(SQLTelefoni(IdContoTp, IdConto, IdDestinazione));
    q.Open();
    return !q.IsEmpty();
}

QString SQLTelefoni(const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    // The phone test is ours as well as the view's: a site's own view may list every contact.
    return QStringLiteral("SELECT * FROM vXCOM_Telefoni WHERE (ISNULL(Telefono1, '') <> '' OR ISNULL(Telefono2, '') "
                          "<> '' OR ISNULL(TelCellulare, '') <> '')") +
           QStringLiteral(" AND ") + QStringLiteral("IdContoTp = ") + QuotedStrN(IdContoTp) +
           QStringLiteral(" AND IdConto = ") + QuotedStrN(IdConto) +
           QStringLiteral(" AND (IdDestinazione = 0 OR IdDestinazione = ") + QString::number(IdDestinazione) +
           QStringLiteral(") ORDER BY IdContoTp, IdConto, IdDestinazione, Progressivo");
}

QString CondizioneStorico(const TFiltroStorico &f)
{
    QString w = QStringLiteral(" T.KMovimenti <> 0 ");
    if (!f.IdContoTp.isEmpty())
        w += QStringLiteral(" AND T.IdContoTp = ") + QuotedStrN(f.IdContoTp);
    if (!f.IdConto.isEmpty())
        w += QStringLiteral(" AND T.IdConto = ") + QuotedStrN(f.IdConto);
    if (f.IdContatto > 0)
        w += QStringLiteral(" AND T.IdContatto = ") + QString::number(f.IdContatto) + QLatin1Char(' ');
    if (!f.IdTipoAttivita.isEmpty())
        w += QStringLiteral(" AND T.IdTipoAttivita = ") + QuotedStrN(f.IdTipoAttivita);
    if (f.AnnoPra != 0)
        w += QStringLiteral(" AND T.AnnoPra = ") + QString::number(f.AnnoPra) + QStringLiteral(" AND T.NumeroPra = ") +
             QString::number(f.NumeroPra) + QLatin1Char(' ');
    if (f.IdDestinazione >= 0)
        w += QStringLiteral(" AND T.IdDestinazione = ") + QString::number(f.IdDestinazione);
    return w;
}

QString OrdineStorico() { return QStringLiteral("T.DataInizio DESC, T.OraIni DESC"); }

QString TitoloStorico(bool conTipo, const QString &DsTipoAttivita, const QString &RagioneSociale)
{
    if (conTipo)
        return DsTipoAttivita + QStringLiteral(" per ") + RagioneSociale;
    return QStringLiteral("Movimenti per ") + RagioneSociale;
}

QString ApriStorico(TXClientDataSet &q, TXDatabase *db, const TFiltroStorico &f)
{
    q.Close();
    q.SetDBConnection(db);
    q.ImpostaSQL(CondizioneStorico(f), OrdineStorico());
    q.Open();
    q.First();
    return TitoloStorico(!f.IdTipoAttivita.isEmpty(), Testo(&q, "DsTipoAttivita"), Testo(&q, "RagioneSociale"));
}

TFiltroStorico FiltroStoricoMovimento(const TDataSet *movimento, TStoricoDa da)
{
    TFiltroStorico f;
    if (da == sdPratica) {
        // Without a case the condition would keep no case at all and list every movement.
        f.AnnoPra = Intero(movimento, "AnnoPra");
        f.NumeroPra = Intero(movimento, "NumeroPra");
        if (f.AnnoPra == 0 || f.NumeroPra == 0)
            throw EXError(QStringLiteral("Nessuna pratica collegata all'attività"));
        f.IdDestinazione = -1;
        f.IdContatto = -1;
        return f;
    }
    f.IdContoTp = Testo(movimento, "IdContoTp");
    f.IdConto = Testo(movimento, "IdConto");
    f.IdDestinazione = Intero(movimento, "IdDestinazione");
    f.IdContatto = Intero(movimento, "IdContatto");
    // Without a code the list would be of every account of the kind.
    if (f.IdConto.isEmpty())
        throw EXError(QStringLiteral("Specificare un codice conto"));
    if (da == sdContoTipo) {
        f.IdTipoAttivita = Testo(movimento, "IdTipoAttivita");
        if (f.IdTipoAttivita.isEmpty())
            throw EXError(QStringLiteral("Specificare il codice attività"));
    }
    return f;
}

bool PuoScegliereDestinatariSucc(int FlTipoDestAttSucc, bool sfogliando)
{
    return FlTipoDestAttSucc == 2 && !sfogliando;
}
