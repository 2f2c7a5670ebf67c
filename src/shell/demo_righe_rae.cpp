#include "shell/demo_righe_rae.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/query.h"
#include "documents/services/dmis_bas.h"
#include "documents/services/righe_generate.h"
#include "documents/totals/letture_totali.h"

#include <QSqlQuery>
#include <memory>

namespace
{
struct TDocumentoRAEDemo {
    int Tipo;
    const char *Testa; // the heads' table
};
constexpr TDocumentoRAEDemo DocumentiRAEDemo[] = {
    {0, "BolleCliTeste"}, {1, "FattureCliTeste"}, {2, "OrdiniCliTeste"}, {4, "OfferteCliTeste"}};

int InteroDemo(TXDatabase &db, const QString &sql)
{
    QSqlQuery q = db.Esegui(sql);
    return q.next() ? q.value(0).toInt() : 0;
}
} // namespace

void GeneraTasseRAEDemo(TXDatabase &Azienda)
{
    std::unique_ptr<TDMISBas> proprio;
    TDMISBas *modulo = DMISBas();
    if (!modulo) {
        proprio.reset(CreaDataModule<TDMISBas>(nullptr));
        proprio->SetDatabase(&Azienda);
        modulo = proprio.get();
    }
    for (const TDocumentoRAEDemo &d : DocumentiRAEDemo) {
        const TTipoDocRigheGenerate *t = TipoDocRigheGenerate(d.Tipo);
        const QString righe = QLatin1String(t->TabellaRighe);
        const QString testa = QLatin1String(t->CampoKTesta);
        const QString rigo = QLatin1String(t->CampoKRigo);
        const QList<int> documenti = [&] {
            QList<int> r;
            QSqlQuery q = Azienda.Esegui(
                QStringLiteral("SELECT DISTINCT R.%1 FROM %2 R INNER JOIN Articoli A ON A.IdProdotto = "
                               "R.IdProdotto AND A.FlGesRAE <> 0 WHERE EXISTS (SELECT 1 FROM "
                               "RAEArticoliTasse X WHERE X.IdProdotto = R.IdProdotto) ORDER BY 1")
                    .arg(testa, righe));
            while (q.next())
                r << q.value(0).toInt();
            return r;
        }();
        if (documenti.isEmpty())
            continue;
        // The links name the rows by their key: the scripts leave it out.
        const int massimo =
            InteroDemo(Azienda, QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(rigo, righe));
        Azienda.ExecuteDirect(QStringLiteral("UPDATE %1 SET %2 = %3 + rowid WHERE %2 IS NULL OR %2 = 0")
                                  .arg(righe, rigo)
                                  .arg(massimo));
        int nuovo =
            InteroDemo(Azienda, QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(rigo, righe));

        // Every appended row asks the counter for its key, which the event below replaces: the
        // numbers are taken as one block, not one short transaction each.
        RiservaContatori(Azienda, righe,
                         InteroDemo(Azienda, QStringLiteral("SELECT COUNT(*) FROM %1 R INNER JOIN RAEArticoliTasse X ON "
                                                            "X.IdProdotto = R.IdProdotto WHERE R.%2 IN (SELECT DISTINCT "
                                                            "R.%2 FROM %1 R INNER JOIN Articoli A ON A.IdProdotto = "
                                                            "R.IdProdotto AND A.FlGesRAE <> 0)")
                                                 .arg(righe, testa)));
        struct TFineRiserva {
            TXDatabase &Db;
            QString Tabella;
            ~TFineRiserva() { RilasciaContatori(Db, Tabella); }
        } fineRiserva{Azienda, righe};
        auto app = std::make_unique<TXClientTable>();
        app->SetDBConnection(&Azienda);
        app->SetXTableName(righe);
        app->SetIndexFieldNames(testa + QStringLiteral(";NumOrdine"));
        app->SetXWhereVuoto(QStringLiteral("1 = 0"));
        app->Open();
        auto link = std::make_unique<TXClientTable>();
        link->SetDBConnection(&Azienda);
        link->SetXTableName(QStringLiteral("RAEDatiDoc"));
        link->SetIndexFieldNames(QStringLiteral("FlTipoDocumento;KRigoRAE"));
        link->SetXWhereVuoto(QStringLiteral("1 = 0"));
        link->Open();
        // The heads and rows of the documents read once each, shown one document at a time: the
        // rows as they were before any document's tax rows were added, as each document's own
        // reading found them.
        const QString scelti = QStringLiteral(" WHERE %1 IN (%2)")
                                   .arg(testa, [&] {
                                       QStringList k;
                                       for (int documento : documenti)
                                           k << QString::number(documento);
                                       return k.join(QLatin1Char(','));
                                   }());
        TRigheDocumentoPassaggio teste(testa);
        teste.SetDatabase(&Azienda);
        teste.SetSQL(QStringLiteral("SELECT * FROM %1%2 ORDER BY %3").arg(QLatin1String(d.Testa), scelti, testa));
        teste.Open();
        TRigheDocumentoPassaggio righeDoc(testa);
        righeDoc.SetDatabase(&Azienda);
        // Only the rows of a product with taxes: the others find none and add nothing, and asking
        // for each of them was a third of the pass.
        righeDoc.SetSQL(QStringLiteral("SELECT * FROM %1 R%2 AND EXISTS (SELECT 1 FROM RAEArticoliTasse X WHERE "
                                       "X.IdProdotto = R.IdProdotto) ORDER BY %3, NumOrdine")
                            .arg(righe, scelti, testa));
        righeDoc.Open();
        for (int documento : documenti) {
            teste.MostraDocumento(documento);
            righeDoc.MostraDocumento(documento);
            modulo->RAEGestioneTasse(true, d.Tipo, &teste, &righeDoc, link.get(), app.get(), {}, {}, {},
                                     [&](TDataSet *ds) {
                                         ds->FieldByName(testa)->SetAsInteger(documento);
                                         ds->FieldByName(rigo)->SetAsInteger(++nuovo);
                                     });
        }
    }
}
