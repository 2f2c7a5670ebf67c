/*
 * Adds packaging contribution rows to the sales documents of a demo company, one document type at
 * a time. For each type it finds the documents concerned, gives their source rows keys, has the
 * TDMISCon module build the contribution rows from each head and its rows, then writes the links
 * and raises the counter of the rows table. The running key chiave ties these steps together, so
 * their order matters: source keys first, contribution keys next, links and counter last.
 */
#include "shell/demo_conai.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/query.h"
#include "documents/sales/dmis_con.h"
#include "documents/totals/letture_totali.h"

#include <QSqlQuery>
#include <memory>
#include <vector>

namespace
{
// Tipo is the document type number handed to the module. KTesta names the head's key, a column
// carried by both the head and the rows table; KRigo names the key of a single row.
struct TTipoConaiDemo {
    int Tipo;
    const char *Testa, *Righe, *KTesta, *KRigo;
};
constexpr TTipoConaiDemo TipiConaiDemo[] = {
    {0, "BolleCliTeste", "BolleCliRighe", "KBolleCliT", "KBolleCliR"},
    {1, "FattureCliTeste", "FattureCliRighe", "KFattCliT", "KFattCliR"},
    {2, "OrdiniCliTeste", "OrdiniCliRighe", "KOrdiniCliT", "KOrdiniCliR"},
    {4, "OfferteCliTeste", "OfferteCliRighe", "KOfferteCliT", "KOfferteCliR"},
};
} // namespace

// Opens no transaction of its own: undoing a failure part way is left to the caller, whose
// transaction covers the whole step.
void ContributiConaiDemo(TXDatabase &Azienda)
{
    // The start-up's module when there is one, else one for the pass.
    std::unique_ptr<TDMISCon> proprio;
    TDMISCon *con = DMISCon();
    if (!con) {
        proprio.reset(CreaDataModule<TDMISCon>(nullptr));
        con = proprio.get();
    }
    TXDatabase *prima = con->Database();
    con->SetDatabase(&Azienda);
    // Puts the module back on its earlier database on leaving, also by an exception; a module made
    // here is detached instead. Declared after proprio, so it runs while that module still exists.
    struct TRipristino {
        TDMISCon *Con;
        TXDatabase *Db;
        ~TRipristino() { Con->SetDatabase(Db); }
    } ripristino{con, proprio ? nullptr : prima};

    for (const TTipoConaiDemo &t : TipiConaiDemo) {
        const QString testa = QLatin1String(t.Testa), righe = QLatin1String(t.Righe);
        const QString kTesta = QLatin1String(t.KTesta), kRigo = QLatin1String(t.KRigo);
        // Serves as the list of documents here and as a subquery in the statements below, so that
        // they agree on which documents are meant.
        const QString conContributo = QStringLiteral("SELECT DISTINCT R.%1 FROM %2 R INNER JOIN CPArticoliConai C ON "
                                                     "C.IdProdotto = R.IdProdotto AND C.FlUtilizzo = 0 WHERE R.PesoConai > 0")
                                          .arg(kTesta, righe);
        // Read to the end before anything is written, in ascending key order, as the heads and
        // rows are read below.
        std::vector<int> documenti;
        for (QSqlQuery q = Azienda.Esegui(conContributo + QStringLiteral(" ORDER BY 1")); q.next();)
            documenti.push_back(q.value(0).toInt());
        if (documenti.empty())
            continue;
        // The source rows need their keys for the links (the scripts leave them empty or 0).
        int chiave = Azienda.ValoreSQL(QStringLiteral("SELECT IFNULL(MAX(%1), 0) FROM %2").arg(kRigo, righe)).toInt();
        // Adding rowid, unique in the table, to the highest key gives distinct unused keys: with a
        // maximum of 40, unkeyed rows 3 and 7 become 43 and 47. Rows that have a key keep it.
        Azienda.ExecuteDirect(QStringLiteral("UPDATE %1 SET %2 = %3 + rowid WHERE IFNULL(%2, 0) = 0 AND %4 IN (%5)")
                                  .arg(righe, kRigo)
                                  .arg(chiave)
                                  .arg(kTesta, conContributo));
        // Read again because the update moved the maximum: after 47 the first contribution row
        // takes 48.
        chiave = Azienda.ValoreSQL(QStringLiteral("SELECT IFNULL(MAX(%1), 0) FROM %2").arg(kRigo, righe)).toInt();

        // Every appended row asks the counter for its key, which the event below replaces: the
        // numbers are taken as one block (at most two rows for each row with a contribution).
        RiservaContatori(Azienda, righe,
                         2 * Azienda.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PesoConai > 0 AND %2 IN (%3)")
                                                   .arg(righe, kTesta, conContributo))
                                 .toInt());
        // Gives the block back at the end of each type, also on an exception. Being declared
        // before the datasets, it is destroyed after them.
        struct TFineRiserva {
            TXDatabase &Db;
            QString Tabella;
            ~TFineRiserva() { RilasciaContatori(Db, Tabella); }
        } fineRiserva{Azienda, righe};
        // Only appended to: opened empty, not over the whole rows table.
        TXClientTable app;
        app.SetDBConnection(&Azienda);
        app.SetXTableName(righe);
        app.SetIndexFieldNames(kTesta + QStringLiteral(";NumOrdine"));
        app.SetXWhereVuoto(QStringLiteral("1 = 0"));
        app.Open();
        // Gathers in memory the links of all the type's documents, written to CPConaiDatiDoc after
        // the loop.
        TXCustomClientDataSet link;
        for (const char *c : {"FlTipoDocumento", "KRigoDoc", "KRigoCONAI", "KTestaDoc"})
            link.FieldDefs.Add(QLatin1String(c), ftInteger);
        link.CreateDataSet();
        // The heads and rows of the documents read once each, shown one document at a time: a
        // document's rows are read before its own contribution rows are added, as before.
        const QString scelti = QStringLiteral(" WHERE %1 IN (%2)").arg(kTesta, conContributo);
        TRigheDocumentoPassaggio qTesta(kTesta);
        qTesta.SetDatabase(&Azienda);
        qTesta.SetSQL(QStringLiteral("SELECT * FROM %1%2 ORDER BY %3").arg(testa, scelti, kTesta));
        qTesta.Open();
        TRigheDocumentoPassaggio qRighe(kTesta);
        qRighe.SetDatabase(&Azienda);
        qRighe.SetSQL(QStringLiteral("SELECT * FROM %1%2 ORDER BY %3, NumOrdine").arg(righe, scelti, kTesta));
        qRighe.Open();
        for (int documento : documenti) {
            qTesta.MostraDocumento(documento);
            // A document without a head, or one the module's test on its customer turns down, gets
            // no contribution rows.
            if (qTesta.Eof() || !con->CONAITestCliFor(t.Tipo, &qTesta))
                continue;
            qRighe.MostraDocumento(documento);
            // The callback sets the keys of a generated row: the head's key and the next chiave.
            // The variable is captured by reference, so numbering runs on from one document to the
            // next.
            con->CONAIGestione(true, t.Tipo, &qTesta, &qRighe, &link, &app, nullptr, {}, {}, {}, [&](TDataSet *ds) {
                ds->FieldByName(kTesta)->SetAsInteger(documento);
                ds->FieldByName(kRigo)->SetAsInteger(++chiave);
            });
        }
        for (link.First(); !link.Eof(); link.Next())
            Azienda.ExecuteDirect(QStringLiteral("INSERT INTO CPConaiDatiDoc (FlTipoDocumento, KRigoDoc, KRigoCONAI, KTestaDoc) "
                                                 "VALUES (%1, %2, %3, %4)")
                                      .arg(link.FieldByName(QStringLiteral("FlTipoDocumento"))->AsInteger())
                                      .arg(link.FieldByName(QStringLiteral("KRigoDoc"))->AsInteger())
                                      .arg(link.FieldByName(QStringLiteral("KRigoCONAI"))->AsInteger())
                                      .arg(link.FieldByName(QStringLiteral("KTestaDoc"))->AsInteger()));
        // The counter can only rise: at 100 with chiave 49 it stays 100, at 30 it becomes 49. A
        // missing counter counts as 0.
        Azienda.ExecuteDirect(QStringLiteral("INSERT OR REPLACE INTO Contatori (Tabella, Contatore) SELECT '%1', "
                                             "MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = '%1'), 0), %2)")
                                  .arg(righe)
                                  .arg(chiave));
    }
}
