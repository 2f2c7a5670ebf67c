#include "documents/totals/totali_documenti.h"

#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "documents/totals/totali_docs.h"
#include "documents/totals/letture_totali.h"
#include "documents/totals/totali_tabella.h"
#include "ui/forms/factory.h"

#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{

// "FattureCliTot" gives "FattureCliTeste" and "FattureCliRighe"; the retail sales' tables are named
// "VenditeDettT" and "VenditeDettR".
QString TabellaDocumento(const char *totali, const char *parte)
{
    QString t = QLatin1String(totali);
    t.chop(3);
    if (t == QLatin1String("VenditeDett"))
        return t + QLatin1Char(parte[0]);
    return t + QLatin1String(parte);
}

// The instalments a document keeps as changed by hand, read from its stored ones as the document
// module reads them when it opens the document: the list the writer rewrites them from.
void LeggiRateVariate(TXQuery &q, int KDoc, TXParam_TotaliDocs &p)
{
    q.Close();
    q.ParamByName(QStringLiteral("KDoc"))->SetAsInteger(KDoc);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const int numero = q.FieldByName(QStringLiteral("NumRata"))->AsInteger();
        if (numero < 1 || numero > int(p.ElencoScadenze.size()))
            continue;
        const auto reale = [&q](const char *nome) {
            const TField *f = q.FieldByName(QLatin1String(nome));
            return f->IsNull() ? 0.0 : f->AsFloat();
        };
        TElencoScadenze &e = p.ElencoScadenze[size_t(numero - 1)];
        e.IdTipoMov = q.FieldByName(QStringLiteral("Codice"))->AsString();
        const TField *data = q.FieldByName(QStringLiteral("Data"));
        e.Scadenza = data->IsNull() ? 0 : data->AsDateTime();
        e.Rata = reale("Importo1");
        e.Acconto = reale("Importo2");
        e.Netto = reale("Importo3");
    }
    q.Close();
}

} // namespace

TEsitoTotaliDocumenti CalcolaTotaliDocumenti(TXDatabase &Db, int FlTipoDocumento, const QString &Condizione, bool Flag,
                                             const std::shared_ptr<TLettureCostantiTotali> &Letture)
{
    TEsitoTotaliDocumenti esito;
    const TTabellaTotaliDoc *t = TabellaTotaliDoc(FlTipoDocumento);
    if (!t)
        return esito;
    const QString chiave = QLatin1String(t->Chiave);
    const QString tabellaTeste = TabellaDocumento(t->Tabella, "Teste");

    TXQuery testa;
    testa.SetDatabase(&Db);
    testa.SetSQL(QStringLiteral("SELECT * FROM %1%2 ORDER BY %3")
                     .arg(tabellaTeste,
                          Condizione.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condizione, chiave));
    TRigheDocumentoPassaggio righe(chiave);
    righe.SetDatabase(&Db);
    righe.SetSQL(QStringLiteral("SELECT * FROM %1%2 ORDER BY %3, NumOrdine")
                     .arg(TabellaDocumento(t->Tabella, "Righe"),
                          Condizione.isEmpty() ? QString()
                                               : QStringLiteral(" WHERE %1 IN (SELECT %1 FROM %2 WHERE %3)")
                                                     .arg(chiave, tabellaTeste, Condizione),
                          chiave));
    TXClientTable totali;
    totali.SetDBConnection(&Db);
    totali.SetXTableName(QLatin1String(t->Tabella));
    totali.SetXWhereVuoto(chiave + QStringLiteral(" = -1"));
    TXQuery appoggio;
    appoggio.SetDatabase(&Db);
    // Only the customers' delivery notes, invoices and orders have instalments changed by hand, and
    // only where the company lets them be changed.
    const bool rateVariabili =
        !Flag && ApplConfig.FlScadVariabili && (FlTipoDocumento == 0 || FlTipoDocumento == 1 || FlTipoDocumento == 2);
    TXQuery rateVariate;
    rateVariate.SetDatabase(&Db);
    rateVariate.UsaDizionario = false;
    rateVariate.SetSQL(QStringLiteral("SELECT NumRata, Codice, Importo1, Data, Importo2, Importo3 FROM %1 WHERE %2 = :KDoc "
                                      "AND TipoRecord = 'SCD'")
                           .arg(QLatin1String(t->Tabella), chiave));
    // An engine of its own on this connection: its lookups are prepared once for the whole pass,
    // and the process's engine keeps the company it was made for.
    std::unique_ptr<TDMICalcoloTotaliDocs> motore(CreaKP7DataModule<TDMICalcoloTotaliDocs>(nullptr));
    motore->SetDatabase(&Db);
    // Nobody shows the totals dataset meanwhile: the records go straight into the table.
    motore->SetScritturaDiretta(true);
    // Nor does anybody change the causals, customers, terms and fixed codes the calculations read.
    if (Letture)
        motore->SetLettureCostanti(Letture);
    else
        motore->SetLettureCostanti(true);

    const bool propria = !Db.InTransaction();
    if (propria)
        Db.StartTransaction();
    try {
        testa.Open();
        totali.Open();
        righe.Open();
        TField *chiaveTesta = testa.FieldByName(chiave);
        for (; !testa.Eof(); testa.Next()) {
            righe.MostraDocumento(chiaveTesta->AsInteger());
            TXParam_TotaliDocs p;
            p.FlTipoDocumento = FlTipoDocumento;
            p.DST = &testa;
            p.DSR = &righe;
            p.DSTotali = &totali;
            p.QAppo = &appoggio;
            if (rateVariabili) {
                const TField *variate = testa.FindField(QStringLiteral("FlScadVariate"));
                if (variate && !variate->IsNull() && variate->AsInteger() != 0) {
                    p.FlScadenzeVariabili = true;
                    LeggiRateVariate(rateVariate, testa.FieldByName(chiave)->AsInteger(), p);
                }
            }
            if (motore->CalcolaTotali(p, Flag))
                ++esito.Calcolati;
            else
                ++esito.Rifiutati;
        }
        righe.Close();
        testa.Close();
        totali.Close();
    } catch (...) {
        if (propria && Db.InTransaction())
            Db.Rollback();
        throw;
    }
    if (propria) {
        if (esito.Rifiutati == 0)
            Db.Commit();
        else
            Db.Rollback();
    }
    return esito;
}
