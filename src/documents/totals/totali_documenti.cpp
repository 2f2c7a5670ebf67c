#include "documents/totals/totali_documenti.h"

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

// "FattureCliTot" gives "FattureCliTeste" and "FattureCliRighe".
QString TabellaDocumento(const char *totali, const char *parte)
{
    QString t = QLatin1String(totali);
    t.chop(3);
    return t + QLatin1String(parte);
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
