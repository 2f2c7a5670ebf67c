// Analytic accounting: the analytic movement of a purchase invoice of 2,000 rows on an account split
// over three centres, against appending the same head, 6,000 rows and balance updates alone; and
// the posting of a simulated adjustment of 500 rows, against appending the same journal rows and
// balance updates alone. Both inside a transaction rolled back after each run.

#include "coppia_tempi.h"

#include "accounting/analitica/ditta_analitica.h"
#include "data/valori_campo.h"

#include <benchmark/benchmark.h>

namespace
{
void Campo(TDataSet *ds, const char *nome, const QVariant &v) { ds->FieldByName(QLatin1String(nome))->SetAsVariant(v); }

// What a balance update costs by itself: locate the key, edit or append, add, post.
void SommaSaldo(TDataSet *t, const char *chiave, const QVariantList &valori, const QStringList &campi, double dare,
                double avere, const char *campoDare = "Dare", const char *campoAvere = "Avere")
{
    // chiave, valori and campi must list the same key parts in the same order: Locate uses the
    // first two, and a new row is filled from the last two. In the document benchmark 6,000 calls
    // share three keys, so nearly all of them take the edit branch.
    if (t->Locate(QLatin1String(chiave), valori, {})) {
        t->Edit();
    } else {
        t->Append();
        for (qsizetype i = 0; i < campi.size(); ++i)
            t->FieldByName(campi[i])->SetAsVariant(valori[i]);
    }
    // Amounts are added to what the row already holds: 3.33 on a balance of 3.33 leaves 6.66.
    for (const auto &[nome, valore] : {std::pair{campoDare, dare}, std::pair{campoAvere, avere}}) {
        TField *f = t->FieldByName(QLatin1String(nome));
        f->SetAsFloat(f->AsFloat() + valore);
    }
    t->Post();
}

// Generates the analytic movement through the program's own code, then writes a movement of the
// same shape by hand. The gap between the two times is the cost of reading, splitting and
// deciding.
void BM_Analitica_RigheDocumento(benchmark::State &st)
{
    QStringList righe;
    // Both occurrences of %1 take the same figure, so the two amounts of a row are equal. They
    // cycle from 10 to 106: i = 100 gives 10 + 3 = 13.
    for (int i = 0; i < 2000; ++i)
        righe << QStringLiteral("(1, '06010001', 0, NULL, NULL, NULL, %1, %1, 0, NULL, NULL)").arg(10 + i % 97);
    DittaAnalitica d(QStringLiteral("INSERT INTO RigheProva (KTesta, IdConto, FlClasse, IdContoCCR, IdVoceCR, IdCommessa, "
                                    "Importo, ImportoScorporato, ImportoIva, DataInizioComp, DataFineComp) VALUES ") +
                     righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    // Summed from the stored rows, 114,890 here, so that the accounting line and TotRicavo below
    // agree with the document.
    const double totale = d.Valore(QStringLiteral("SELECT SUM(Importo) FROM RigheProva")).toDouble();
    RichiestaAnalitica r(d);
    // One record per document row, as a posting's query delivers rows of distinct codes.
    r.Documento.SetSQL(QStringLiteral(
        "SELECT IdContoCCR, IdVoceCR, IdCommessa, Importo, ImportoScorporato, ImportoIva, DataInizioComp, DataFineComp "
        "FROM RigheProva WHERE KTesta = :KFattForT AND (IdConto = :IdConto OR :IdConto = '') AND FlClasse IN "
        "(:FlNormali, :FlOmaggioImp, :FlOmaggioIva) ORDER BY rowid"));
    r.RigoContabile(QStringLiteral("06010001"), totale, 0);
    r.P.TotRicavo = totale;
    // Same order as the key string given to SommaSaldo further down.
    const QStringList campiSaldo{QStringLiteral("IdContoCCR"), QStringLiteral("IdContoTp"), QStringLiteral("IdConto"),
                                 QStringLiteral("Esercizio"), QStringLiteral("Mese")};
    const char *const centri[] = {"AMM", "PROD", "VEND"};
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        // Starting and rolling back the transaction stay outside Misura. Each run meets the same
        // database contents, and neither step is charged to one side.
        d.Db.StartTransaction();
        // The call stands before && ok, so generation runs even after an earlier failure, and one
        // failure is enough to leave ok false.
        tempi.Misura(
            st, [&] { ok = d.Can->GeneraAnaliticaDaRigheDocumenti(r.P, r.Risultato) && ok; },
            [&] {
                r.Teste->Append();
                Campo(r.Teste.get(), "Esercizio", 2025);
                Campo(r.Teste.get(), "Protocollo", 77);
                Campo(r.Teste.get(), "Dare", totale);
                r.Teste->Post();
                // Read after the head is posted, because every row below carries this key to
                // belong to it.
                const int testa = InteroCampo(r.Teste.get(), QStringLiteral("KMovComT"));
                int n = 0;
                for (int i = 0; i < 2000; ++i) {
                    for (const char *c : centri) {
                        // A constant in place of a computed share: this side measures the writing,
                        // not the split.
                        const double importo = 3.33;
                        r.Righe->Append();
                        Campo(r.Righe.get(), "KMovComT", testa);
                        // Row numbers advance in steps of 1024: 1024, 2048, up to 6,144,000 for
                        // the last of the 6,000 rows.
                        Campo(r.Righe.get(), "NumOrdine", ++n * 1024);
                        r.Righe->FieldByName(QStringLiteral("DataMovimento"))->SetAsFloat(GiornoAn(2025, 3, 12));
                        Campo(r.Righe.get(), "IdContoTp", QStringLiteral("SC"));
                        Campo(r.Righe.get(), "IdConto", QStringLiteral("06010001"));
                        Campo(r.Righe.get(), "EsercizioComp", 2025);
                        Campo(r.Righe.get(), "IdContoCCR", QLatin1String(c));
                        Campo(r.Righe.get(), "Dare", importo);
                        // The balance lives in another dataset, so it can be updated while the
                        // movement row is still being edited.
                        SommaSaldo(r.Saldi.get(), "IdContoCCR;IdContoTp;IdConto;Esercizio;Mese",
                                   {QLatin1String(c), QStringLiteral("SC"), QStringLiteral("06010001"), 2025, 3}, campiSaldo,
                                   importo, 0);
                        r.Righe->Post();
                    }
                }
            });
        d.Db.Rollback();
    }
    // Checked after the loop, with the messages gathered by the generator as the error text.
    if (!ok)
        st.SkipWithError(r.Risultato.join(QLatin1Char('|')).toStdString().c_str());
    // Counts the document rows, not the 6,000 analytic rows that come from them.
    tempi.Pubblica(st, 2000);
}
BENCHMARK(BM_Analitica_RigheDocumento)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Posts a simulated adjustment through ContabilizzaRettifiche and compares it with appending the
// journal rows and balances directly, from figures read beforehand.
void BM_Analitica_ContabilizzaRettifiche(benchmark::State &st)
{
    // 250 deferrals of one account against 250 costs over ten accounts.
    QStringList righe;
    // Rows go in pairs that balance: i = 6 puts 16 in Dare on 01080001, i = 7 puts 16 in Avere on
    // 06030007. Cost rows have odd i, so their accounts end in 1, 3, 5, 7 or 9.
    for (int i = 0; i < 500; ++i)
        righe << QStringLiteral("(%1, 50, '2025-12-31 00:00:00', 2025, 'Risconto', %2, %3, 'SC', '%4', 'ADMIN')")
                     .arg(1000 + i)
                     .arg(i % 2 == 0 ? 10 + i : 0)
                     .arg(i % 2 == 0 ? 0 : 10 + i - 1)
                     .arg(i % 2 == 0 ? QStringLiteral("01080001") : QStringLiteral("0603%1").arg(i % 10, 4, 10, QLatin1Char('0')));
    // The head's key, 50, is the one each row refers to and the one passed to the posting below.
    DittaAnalitica d(QStringLiteral("INSERT INTO MovSimulazioneT VALUES (50, '2025-01-01 00:00:00', '2025-12-31 00:00:00', "
                                    "2, 700);\nINSERT INTO MovSimulazione (KMovSim, KMovSimT, DataMovimento, EsercizioComp, "
                                    "Descrizione1, Dare, Avere, IdContoTp, IdConto, IdOperatore) VALUES ") +
                     righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    // Opens a table under the condition key = -1, for example KMovConT = -1, which no row inserted
    // here meets. The datasets serve for writing, without loading existing rows first.
    auto t = [&d](const char *tabella, const char *chiave) {
        return d.Tabella(QLatin1String(tabella), QLatin1String(chiave), QLatin1String(chiave) + QStringLiteral(" = -1"));
    };
    auto saldi = d.Tabella(QStringLiteral("ContiSaldi"), QStringLiteral("IdContoTp;IdConto;Esercizio"),
                           QStringLiteral("Esercizio = -1"));
    auto prot = t("ProtContabili", "Esercizio");
    auto simT = t("MovSimulazioneT", "KMovSimT");
    auto simR = t("MovSimulazione", "KMovSim");
    auto movT = t("MovContabiliT", "KMovConT");
    auto movR = t("MovContabili", "KMovCon");
    auto anT = t("MovAnaliticaT", "KMovComT");
    auto anR = t("MovAnaliticaR", "KMovCom");
    auto saldiCom = d.Tabella(QStringLiteral("ContiCCRSaldi"), QStringLiteral("IdContoCCR;IdContoTp;IdConto;Esercizio;Mese"),
                              QStringLiteral("Esercizio = -1"));
    // The baseline's rows, read once outside the timing.
    struct TRigo {
        QString Conto;
        double Dare, Avere;
    };
    std::vector<TRigo> simulate;
    // Each record arrives as one string with its fields separated by spaces. Splitting works
    // because account codes and numbers contain none.
    for (const QString &r : d.Righe(QStringLiteral("SELECT IdConto, Dare, Avere FROM MovSimulazione ORDER BY KMovSim"))) {
        const QStringList c = r.split(QLatin1Char(' '));
        simulate.push_back({c[0], c[1].toDouble(), c[2].toDouble()});
    }
    const QStringList campiSaldo{QStringLiteral("IdContoTp"), QStringLiteral("IdConto"), QStringLiteral("Esercizio")};
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        d.Db.StartTransaction();
        tempi.Misura(
            st,
            [&] {
                // As above, the call precedes && ok so that every run does the full work.
                ok = d.Cge->ContabilizzaRettifiche(saldi.get(), prot.get(), simT.get(), simR.get(), movT.get(), movR.get(),
                                                   50, QStringLiteral("RR"), 0, anT.get(), anR.get(), saldiCom.get()) &&
                     ok;
            },
            [&] {
                // testa = 0 means that the head hasn't been written yet.
                int testa = 0, n = 0;
                for (const TRigo &s : simulate) {
                    movR->Append();
                    Campo(movR.get(), "KMovConT", testa);
                    Campo(movR.get(), "Esercizio", 2025);
                    Campo(movR.get(), "Protocollo", 8);
                    Campo(movR.get(), "NumOrdine", ++n * 1024);
                    movR->FieldByName(QStringLiteral("DataMovimento"))->SetAsFloat(GiornoAn(2025, 12, 31));
                    Campo(movR.get(), "IdCausale", QStringLiteral("RR"));
                    Campo(movR.get(), "Descrizione1", QStringLiteral("Risconto"));
                    Campo(movR.get(), "IdContoTp", QStringLiteral("SC"));
                    Campo(movR.get(), "IdConto", s.Conto);
                    Campo(movR.get(), "Dare", s.Dare);
                    Campo(movR.get(), "Avere", s.Avere);
                    // The currency is EUR, so the currency amounts repeat Dare and Avere.
                    Campo(movR.get(), "DareDivisa", s.Dare);
                    Campo(movR.get(), "AvereDivisa", s.Avere);
                    Campo(movR.get(), "IdDivisa", QStringLiteral("EUR"));
                    Campo(movR.get(), "EsercizioComp", 2025);
                    Campo(movR.get(), "IdContropartita", QStringLiteral("DIVERSI"));
                    // On the first row the head is created while the row is still unposted; its
                    // new key then replaces the 0 written above. Later rows get the key at once.
                    // Posting the row before this step would leave it tied to 0.
                    if (testa == 0) {
                        movT->Append();
                        Campo(movT.get(), "Esercizio", 2025);
                        Campo(movT.get(), "Protocollo", 8);
                        movT->Post();
                        testa = InteroCampo(movT.get(), QStringLiteral("KMovConT"));
                        Campo(movR.get(), "KMovConT", testa);
                    }
                    // These balances are kept by account and year, without centre or month, and
                    // use their own pair of amount fields, hence the explicit names.
                    SommaSaldo(saldi.get(), "IdContoTp;IdConto;Esercizio", {QStringLiteral("SC"), s.Conto, 2025}, campiSaldo,
                               s.Dare, s.Avere, "DareCorrente", "AvereCorrente");
                    movR->Post();
                }
            });
        // Undoes whatever the posting did to the simulated rows, so the next run finds all 500 to
        // post again.
        d.Db.Rollback();
    }
    if (!ok)
        st.SkipWithError("contabilizzazione non riuscita");
    tempi.Pubblica(st, 500);
}
BENCHMARK(BM_Analitica_ContabilizzaRettifiche)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
