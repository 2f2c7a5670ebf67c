// Agents' commissions: the percentages of three agents on 10,000 document rows over a commission
// table of 20,000 rows, against running the same statements alone (product, account, the three
// contracts and the three agents' table queries, each read to its end).

#include "coppia_tempi.h"

#include "accounting/provvigioni/ditta_provvigioni.h"
#include "accounting/provvigioni/regole_provvigioni.h"
#include "data/query.h"

#include <benchmark/benchmark.h>

namespace
{
// Size both the data and the document: 3 agents by 1,000 products by 6 nations give the 18,000
// product rows, and the 10,000 document rows go round the products ten times.
constexpr int NumProdottiBench = 1000;
constexpr int NumRigheBench = 10000;

QString ProdottoBench(int i)
{
    // The number is zero-padded to four digits, so 7 gives B0007. Table data and document rows
    // both take their codes from here; a row built otherwise would match no product.
    return QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'));
}

// Three agents ranking nation and product; each has, for every product, a row per nation and a
// generic one (18,000), and 2,000 rows of older dates without a product.
QString DatiBench()
{
    QString sql =
        QStringLiteral("INSERT INTO Agenti (IdAgente, LivNazione, LivProdotto, PercProvvigione) VALUES "
                       "('BA1', 1, 2, 1), ('BA2', 1, 2, 1), ('BA3', 1, 2, 1);\n"
                       "CREATE INDEX IX_PercProvvBench ON PercProvvigioni (IdAgente, Fascia, IdProdotto);\n");
    QStringList articoli;
    // The category is the product number modulo 10. The baseline works it out again with the same
    // arithmetic instead of reading it, so a change here must be repeated where CategoriaP and
    // CatP are set.
    for (int p = 0; p < NumProdottiBench; ++p)
        articoli << QStringLiteral("('%1', 'C%2', '', %3)").arg(ProdottoBench(p)).arg(p % 10).arg(p % 7);
    sql += QStringLiteral("INSERT INTO Articoli VALUES ") + articoli.join(QLatin1Char(',')) +
           QStringLiteral(";\n");
    // The empty last entry makes the generic row of each product, the one that names no nation.
    const char *const nazioni[] = {"IT", "FR", "DE", "ES", "AT", ""};
    const struct {
        const char *Agente;
        int Fascia;
    } agenti[] = {{"BA1", 1}, {"BA2", 2}, {"BA3", 2}};
    QStringList righe;
    // n counts rows across all agents and drives the rates: 1 + (n % 50) / 10 runs from 1.0 at n =
    // 0 to 5.9 at n = 49. No rate is below 1, which is where the closing check's floor of 3 per
    // document row comes from.
    int n = 0;
    for (const auto &a : agenti) {
        for (int p = 0; p < NumProdottiBench; ++p)
            for (const char *naz : nazioni)
                righe << QStringLiteral("('%1', %2, '2025-01-01 00:00:00', '%3', '%4', %5)")
                             .arg(QLatin1String(a.Agente))
                             .arg(a.Fascia)
                             .arg(QLatin1String(naz), ProdottoBench(p))
                             .arg(1 + (n++ % 50) / 10.0);
        // The limit on n trims the last agent: the first two add 667 rows each and end at 6,667
        // and 13,334, the third starts from 19,334 and stops after 666, at exactly 20,000. Years
        // run from 2010 to 2024, before the 2025 of the product rows.
        for (int k = 0; k < 667 && n < 20000; ++k)
            righe << QStringLiteral("('%1', %2, '20%3-01-01 00:00:00', '%4', '', %5)")
                         .arg(QLatin1String(a.Agente))
                         .arg(a.Fascia)
                         .arg(10 + k % 15)
                         .arg(QLatin1String(nazioni[k % 6]))
                         .arg(1 + (n++ % 50) / 10.0);
    }
    // Rows go in 500 at a time, 40 statements for the 20,000; mid() would simply return a shorter
    // last block if the total were not a multiple of 500.
    for (int i = 0; i < righe.size(); i += 500)
        sql += QStringLiteral(
                   "INSERT INTO PercProvvigioni (IdAgente, Fascia, DataInizioVal, IdNazione, IdProdotto, "
                   "PercProvvigione) VALUES ") +
               righe.mid(i, 500).join(QLatin1Char(',')) + QStringLiteral(";\n");
    return sql;
}

void BM_Provvigioni_CalcolaProvvigioni(benchmark::State &st)
{
    DittaProvvigioni d;
    d.Esegui(DatiBench());
    const TProvvInfo info = d.Agenti(QStringLiteral("BA1"), QStringLiteral("BA2"), QStringLiteral("BA3"));
    // Document rows take these accounts in turn by i % 3. The nation, zone and activity arrays
    // further down are read with the same index, so all four must keep the same order.
    const QString clienti[] = {QStringLiteral("00000001"), QStringLiteral("00000002"),
                               QStringLiteral("00000003")};
    std::vector<TParamCalcoloProvv> righe;
    for (int i = 0; i < NumRigheBench; ++i) {
        TParamCalcoloProvv p = DittaProvvigioni::Riga(ProdottoBench(i % NumProdottiBench), clienti[i % 3]);
        // Evaluated as (i % 4) * 5, so the first discount cycles through 0, 5, 10 and 15.
        p.ScR1 = i % 4 * 5;
        righe.push_back(p);
    }

    // The baseline's statements: the module's own texts on datasets of their own, and each row's
    // three table queries written beforehand.
    const auto testo = [&d](const char *nome) {
        // The cast is unchecked: each name passed must belong to a TXSQLDataSet of the module.
        return static_cast<TXSQLDataSet *>(d.Pra->DataSet(QLatin1String(nome)))->CommandText();
    };
    // Separate datasets let the baseline set parameters, open and close without touching the state
    // of the module's own ones, while the SQL stays identical because it is copied from them.
    TXSQLDataSet articolo, conto, contratto;
    for (auto [ds, nome] : {std::pair{&articolo, "XSQLeggiArticolo"}, std::pair{&conto, "XSQLLeggiConto"},
                            std::pair{&contratto, "XSQLContratti"}}) {
        ds->SetSQLConnection(&d.Db);
        ds->SetCommandText(testo(nome));
    }
    const QString nazioneCliente[] = {QStringLiteral("IT"), QStringLiteral("FR"), QStringLiteral("IT")};
    const QString zonaCliente[] = {QStringLiteral("NOR"), QString(), QStringLiteral("NOR")};
    const QString attivitaCliente[] = {QStringLiteral("COM"), QString(), QString()};
    std::vector<std::array<QString, 3>> tabelle;
    const TAgenteInfo *agenti[] = {&info.Agente1, &info.Agente2, &info.Agente3};
    for (int i = 0; i < NumRigheBench; ++i) {
        TInternalParamCalcoloProvv in;
        in.Nazione = nazioneCliente[i % 3];
        // Must equal the category stored for the row's product: row 1234 has product B0234 and
        // category C4 on both sides.
        in.CategoriaP = QStringLiteral("C%1").arg(i % NumProdottiBench % 10);
        std::array<QString, 3> t;
        for (int a = 0; a < 3; ++a) {
            // A copy, because info is const and shared by all rows, while TotScR depends on the
            // discounts of this one. It has to be set before PreparaRicerca receives the agent.
            TAgenteInfo ag = *agenti[a];
            const Provvigioni::TScontiRiga s = Provvigioni::CalcolaScontiRiga(
                righe[size_t(i)].Prezzo, {righe[size_t(i)].ScR1, 0, 0, 0, 0}, {}, 3, 2, -1);
            ag.TotScR = s.TotScR;
            // The 1 for the first agent and 2 for the other two repeat the Fascia values written
            // by DatiBench. Composing the text here keeps string building out of the baseline's
            // time.
            t[size_t(a)] = QStringLiteral("SELECT *\nFROM PercProvvigioni\nWHERE ") +
                           Provvigioni::CondizioneTabella(
                               ag.Codice, a == 0 ? 1 : 2, d.Db.FormatDataSQL(righe[size_t(i)].DataDoc),
                               Provvigioni::PreparaRicerca(ag, righe[size_t(i)], in).Condizioni) +
                           QStringLiteral("\nORDER BY DataInizioVal DESC");
        }
        tabelle.push_back(t);
    }
    TXQuery tabella;
    tabella.SetDatabase(&d.Db);
    tabella.UsaDizionario = false;
    // Reads to the last record, since opening alone may not fetch them all, and returns a sum so
    // that the reading has a result that is used. It closes the dataset, leaving it ready for the
    // next row's parameters.
    const auto leggi = [](TDataSet *ds) {
        ds->Open();
        double somma = 0;
        for (; !ds->Eof(); ds->Next())
            somma += ds->Fields().at(0)->AsFloat();
        ds->Close();
        return somma;
    };

    TCoppiaTempi tempi;
    double totale = 0, controllo = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // Reset on every run, so the check after the loop sees the total of the last run
                // only. The baseline's controllo keeps growing instead, as its value is never
                // compared.
                totale = 0;
                for (TParamCalcoloProvv &p : righe) {
                    double p1 = 0, p2 = 0, p3 = 0;
                    d.Pra->CalcolaProvvigioni(info, p, p1, p2, p3);
                    totale += p1 + p2 + p3;
                }
            },
            [&] {
                // Each row costs eight statements: one for the product, one for the account, three
                // for the contracts and three on the commission table, so 80,000 in a run.
                for (int i = 0; i < NumRigheBench; ++i) {
                    const TParamCalcoloProvv &p = righe[size_t(i)];
                    articolo.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(p.Prodotto);
                    controllo += leggi(&articolo);
                    conto.Params.ParamByName(QStringLiteral("IdContoTp")).SetAsString(p.Tipo);
                    conto.Params.ParamByName(QStringLiteral("IdConto")).SetAsString(p.Cliente);
                    controllo += leggi(&conto);
                    // The contract query runs again for each agent although only Agente changes
                    // between the three passes.
                    for (const TAgenteInfo *a : agenti) {
                        contratto.Params.ParamByName(QStringLiteral("Divisa")).SetAsString(p.Divisa);
                        contratto.Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(p.DataDoc);
                        contratto.Params.ParamByName(QStringLiteral("ContoTp")).SetAsString(p.Tipo);
                        contratto.Params.ParamByName(QStringLiteral("Conto")).SetAsString(p.Cliente);
                        contratto.Params.ParamByName(QStringLiteral("Zona")).SetAsString(zonaCliente[i % 3]);
                        contratto.Params.ParamByName(QStringLiteral("Attivita"))
                            .SetAsString(attivitaCliente[i % 3]);
                        contratto.Params.ParamByName(QStringLiteral("Agente")).SetAsString(a->Codice);
                        contratto.Params.ParamByName(QStringLiteral("Prodotto")).SetAsString(p.Prodotto);
                        contratto.Params.ParamByName(QStringLiteral("CatP"))
                            .SetAsString(QStringLiteral("C%1").arg(i % NumProdottiBench % 10));
                        contratto.Params.ParamByName(QStringLiteral("Quantita")).SetAsFloat(p.Quantita);
                        controllo += leggi(&contratto);
                    }
                    for (const QString &sql : tabelle[size_t(i)]) {
                        // These queries carry their values in the text, so the SQL is replaced
                        // each time, unlike the three parameterised datasets above.
                        tabella.SetSQL(sql);
                        tabella.Open();
                        for (tabella.First(); !tabella.Eof(); tabella.Next())
                            controllo += tabella.FieldByName(QStringLiteral("PercProvvigione"))->AsFloat();
                        tabella.Close();
                    }
                }
            });
    }
    // Every row finds a percentage for each agent in its own rows.
    if (totale < NumRigheBench * 3)
        st.SkipWithError("percentuali mancanti");
    // Keeps the compiler from dropping the baseline's sums, which nothing else reads.
    benchmark::DoNotOptimize(controllo);
    tempi.Pubblica(st, NumRigheBench);
}
BENCHMARK(BM_Provvigioni_CalcolaProvvigioni)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
} // namespace
