#include "documents/totals/totali_documenti.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "documents/totals/totali_docs.h"
#include "documents/totals/totali_tabella.h"
#include "ui/forms/factory.h"

#include <memory>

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

} // namespace

TEsitoTotaliDocumenti CalcolaTotaliDocumenti(TXDatabase &Db, int FlTipoDocumento, const QString &Condizione, bool Flag)
{
    TEsitoTotaliDocumenti esito;
    const TTabellaTotaliDoc *t = TabellaTotaliDoc(FlTipoDocumento);
    if (!t)
        return esito;
    const QString chiave = QLatin1String(t->Chiave);

    TXQuery testa;
    testa.SetDatabase(&Db);
    testa.SetSQL(QStringLiteral("SELECT * FROM %1%2 ORDER BY %3")
                     .arg(TabellaDocumento(t->Tabella, "Teste"),
                          Condizione.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condizione, chiave));
    TXQuery righe;
    righe.SetDatabase(&Db);
    righe.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = :K ORDER BY NumOrdine")
                     .arg(TabellaDocumento(t->Tabella, "Righe"), chiave));
    // Read again for every document with the same text.
    righe.InternalDataSet()->MantieniPreparazione = true;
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

    const bool propria = !Db.InTransaction();
    if (propria)
        Db.StartTransaction();
    try {
        testa.Open();
        totali.Open();
        for (; !testa.Eof(); testa.Next()) {
            righe.Close();
            righe.ParamByName(QStringLiteral("K"))->SetAsInteger(testa.FieldByName(chiave)->AsInteger());
            righe.Open();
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
