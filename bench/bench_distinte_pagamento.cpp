// Supplier payment lists: LeggiPagamenti of a list of 5,000 payments of fee invoices (one
// instalment and one payment row each, withholding in proportion), against running the same
// statements (the list, its groups, its instalments, its related movements, each payment's
// invoices and its date update) and appending the same 10,000 work rows alone.

#include "coppia_tempi.h"

#include "accounting/ritenute/ditta_ritenute.h"
#include "data/query.h"
#include "data/valori_campo.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int kPagamenti = 5000;

QString DatiLista()
{
    QStringList scadenze, ritenute;
    for (int i = 0; i < kPagamenti; ++i) {
        const int prot = 1000 + i;
        const QString conto = QStringLiteral("F%1").arg(i % 50);
        const QString doc = QStringLiteral("P%1").arg(i);
        scadenze << QStringLiteral("(%1, 2, 2024, %2, 1, 'FO', '%3', 'BB', '2024-05-31 00:00:00', NULL, 0, 1220, 0, 1220, "
                                   "'%4', '2024-02-01 00:00:00', 300, 2024, %5, 0, 0, '', '', 0, 0)")
                        .arg(2 * i + 1)
                        .arg(prot)
                        .arg(conto, doc)
                        .arg(prot);
        scadenze << QStringLiteral("(%1, 2, 2024, %2, 1, 'FO', '%3', 'AC', '2024-06-10 00:00:00', '2024-06-12 00:00:00', "
                                   "1220, 0, 1220, 0, '%4', '2024-02-01 00:00:00', 300, 2024, %5, 5, 7, 'B1', 'CRO', 0, 0)")
                        .arg(2 * i + 2)
                        .arg(prot)
                        .arg(conto, doc)
                        .arg(prot);
        ritenute << QStringLiteral("(%1, '%2', '%3', '2024-02-01 00:00:00', 1220, 200, 40, 0, 'INPS', 0, 0)")
                        .arg(i + 1)
                        .arg(conto, doc);
    }
    return QStringLiteral("INSERT INTO DistinteEffetti (KDistinta, TipoDistinta, Esercizio, Numero, TipoDistintaPag) "
                          "VALUES (300, 2, 2024, 7, 1);\n"
                          "INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, "
                          "IdConto, IdTipoMovimento, DataScadenza, DataValuta, Dare, Avere, DareDiv, AvereDiv, "
                          "NumDocumento, DataDocumento, KDistinta, EsercizioEP, ProtocolloEP, IdBanca, IdAgenzia, "
                          "IdContoPres, EstremiPag, FlScadVista, FlEsito) VALUES ") +
           scadenze.join(QStringLiteral(",\n")) +
           QStringLiteral(";\nINSERT INTO MovRitenute (KMovRit, IdConto, NumDocumento, DataDocumento, TotaleDocumento, "
                          "ImportoRda, ImportoInpsC, ImportoInailC, IdCodiceInps, FlTipoMovimento, KScadenze) VALUES ") +
           ritenute.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
}

// Runs a statement and reads its rows, as the operation's queries do.
void Leggi(TXQuery *q, const QStringList &sql)
{
    q->Close();
    q->SetSQL(sql);
    q->Open();
    for (; !q->Eof(); q->Next()) {
    }
    q->Close();
}

void BM_DistintePagamento_LeggiPagamenti(benchmark::State &st)
{
    Ritenute::DittaRitenute d(DatiLista());
    auto lavoro = d.TabellaLavoro();
    TXQuery q;
    q.SetDatabase(&d.Db);
    q.UsaDizionario = false;
    TXQuery s;
    s.SetDatabase(&d.Db);
    s.UsaDizionario = false;
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        tempi.Misura(
            st, [&] { ok = d.Pcf->LeggiPagamenti(2024, 7, QString(), QString(), -1, lavoro.get()) && ok; },
            [&] {
                d.Locale.ExecuteDirect(QStringLiteral("DELETE FROM t_StDistintePag"));
                lavoro->Close();
                lavoro->Open();
                // The same single transaction of the work file as the operation's.
                d.Locale.StartTransaction();
                Leggi(&q, {QStringLiteral("SELECT IdTipoMovimento, FlScadenza FROM TipiMovScadenze")});
                Leggi(&q, TDMIBPCF::SQLDistintePagamento(2024, 7));
                Leggi(&q, TDMIBPCF::SQLImportiDistinta(300, QString(), QString()));
                // The instalments and the related movements, each row appended with all its columns.
                int contatore = 0;
                for (const QStringList &sql : {TDMIBPCF::SQLScadenzeDistinta(300, QString(), QString(), -1),
                                               TDMIBPCF::SQLSelNCDistinta(300, QStringLiteral("('AC','SC')"))}) {
                    s.Close();
                    s.SetSQL(sql);
                    s.Open();
                    std::vector<std::pair<TField *, TField *>> coppie;
                    for (TField *f : s.Fields())
                        if (TField *c = lavoro->FindField(f->FieldName()))
                            coppie.emplace_back(f, c);
                    for (; !s.Eof(); s.Next()) {
                        lavoro->Append();
                        for (const auto &[da, a] : coppie)
                            a->SetAsVariant(da->AsVariant());
                        lavoro->FieldByName(QStringLiteral("Contatore"))->SetAsInteger(++contatore);
                        lavoro->Post();
                    }
                    s.Close();
                }
                for (int i = 0; i < kPagamenti; ++i) {
                    Leggi(&q, TDMIBPCF::SQLFatturePerc(2024, 1000 + i));
                    d.Locale.ExecuteDirect(QStringLiteral("UPDATE t_StDistintePag\nSET DataScadenza = '2024-06-10 "
                                                          "00:00:00'\n, DataValuta = '2024-06-12 00:00:00'\nWHERE "
                                                          "EsercizioEP = 2024 AND ProtocolloEP = %1")
                                               .arg(1000 + i));
                }
                d.Locale.Commit();
                lavoro->Close();
                lavoro->Open();
            });
    }
    if (!ok)
        st.SkipWithError("LeggiPagamenti non riuscito");
    tempi.Pubblica(st, 2 * kPagamenti);
}
} // namespace

BENCHMARK(BM_DistintePagamento_LeggiPagamenti)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
