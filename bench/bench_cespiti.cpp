// Fixed assets: 10,000 movements posted into the yearly totals and the cards, against the same
// locate, edit and post of the totals row and the card alone; and the deferred revaluations of
// 5,000 cards, against running and reading their query alone.

#include "coppia_tempi.h"

#include "accounting/cespiti/ditta_cespiti.h"
#include "data/client_dataset.h"
#include "data/xdataset.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int Schede = 100;
constexpr int Movimenti = 10000;

// Two sides do the same posting over the same in-memory movements: the module's
// AggiornaTotaliSchede and a hand-written locate, edit and post. The difference between their
// times is what the module's own rules cost per movement.
void BM_Cespiti_AggiornaTotaliSchede(benchmark::State &st)
{
    // A purchase per card, then ordinary and reduced depreciation over five years.
    QStringList schede, movimenti;
    for (int s = 1; s <= Schede; ++s)
        schede << QStringLiteral("(%1, 'Scheda %1', 1)").arg(s);
    for (int k = 1; k <= Movimenti; ++k) {
        // Keys run across the cards before moving on to the next step: movement 1 is card 1 at
        // step 0, movement 100 is card 100 at step 0, movement 101 is card 1 again at step 1. Each
        // card therefore gets 100 movements, and its purchase has the lowest key of them.
        const int scheda = (k - 1) % Schede + 1;
        const int passo = (k - 1) / Schede;
        // Step 0 is the purchase, odd steps are AO and even ones AR. Movement 701 is card 1 at
        // step 7: causal AO, year 2022 + 7 % 5 = 2024, amounts 17 and 16.
        const QString causale = passo == 0 ? QStringLiteral("ACQ") : (passo % 2 ? QStringLiteral("AO") : QStringLiteral("AR"));
        // The year marker %3 stands twice in the text, as the year column and inside the date, and
        // one arg() fills both. The years come round every five steps, so the 10,000 movements
        // share 500 card and year pairs, 20 movements to each.
        movimenti << QStringLiteral("(%1, %2, %3, '%4', '%3-06-30 00:00:00', %5, %6, 'FO', '00000001')")
                         .arg(k)
                         .arg(scheda)
                         .arg(2022 + passo % 5)
                         .arg(causale)
                         .arg(passo == 0 ? 100000 : 10 + passo)
                         .arg(passo == 0 ? 0 : 9 + passo);
    }
    DittaCespiti d(QStringLiteral("INSERT INTO SchedeCespiti (IdScheda, DsScheda, FlTipoAmm) VALUES ") +
                   schede.join(QStringLiteral(",\n")) +
                   QStringLiteral(";\nINSERT INTO MovCespiti (KMovCes, IdScheda, Esercizio, IdCausale, DataMovimento, "
                                  "Importo, ImportoC, IdContoTp, IdConto) VALUES ") +
                   movimenti.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    // The caller's movements and causals in memory, the totals and cards written row by row.
    TXClientDataSet mov, causali;
    mov.SetDBConnection(&d.Db);
    mov.UsaDizionario = false;
    // Reading by key keeps each card's purchase ahead of its depreciation.
    mov.SetCommandText(QStringLiteral("SELECT * FROM MovCespiti ORDER BY KMovCes"));
    mov.Open();
    causali.SetDBConnection(&d.Db);
    causali.UsaDizionario = false;
    causali.SetCommandText(QStringLiteral("SELECT * FROM CausaliCespiti"));
    causali.Open();
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        // Both sides write inside this one transaction, and the rollback at the end of the
        // iteration drops their rows, so the database does not pile up totals from one iteration
        // to the next.
        d.Db.StartTransaction();
        tempi.Misura(
            st,
            [&] {
                // The call stands to the left of && so that a failed posting is remembered without
                // short-circuiting the postings that follow; otherwise later movements would cost
                // nothing.
                for (mov.First(); !mov.Eof(); mov.Next())
                    ok = d.Ces->AggiornaTotaliSchede(false, &mov, &causali, d.Totali.get(), d.Schede.get()) && ok;
            },
            [&] {
                for (mov.First(); !mov.Eof(); mov.Next()) {
                    const int scheda = InteroCampo(&mov, QStringLiteral("IdScheda"));
                    const int esercizio = InteroCampo(&mov, QStringLiteral("Esercizio"));
                    const double importo = NumeroCampo(&mov, QStringLiteral("Importo"));
                    // The totals row is identified by card and year together. The first movement
                    // of a pair finds none and appends it, and then the two key fields must be
                    // filled by hand; later movements of the pair edit the same row.
                    if (d.Totali->Locate(QStringLiteral("IdScheda;Esercizio"), QVariantList{scheda, esercizio}, {})) {
                        d.Totali->Edit();
                    } else {
                        d.Totali->Append();
                        d.Totali->FieldByName(QStringLiteral("IdScheda"))->SetAsInteger(scheda);
                        d.Totali->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(esercizio);
                    }
                    // The amount goes into the same four columns whatever the causal, so this side
                    // carries none of the choices that depend on the movement's type.
                    for (const char *nome : {"Totale05", "Totale14", "Totale05C", "Totale14C"}) {
                        TField *f = d.Totali->FieldByName(QLatin1String(nome));
                        f->SetAsFloat(f->AsFloat() + importo);
                    }
                    d.Totali->Post();
                    // The result is not tested because every movement names a card from 1 to 100,
                    // and the script inserted all of those.
                    d.Schede->Locate(QStringLiteral("IdScheda"), scheda, {});
                    d.Schede->Edit();
                    d.Schede->FieldByName(QStringLiteral("EsercizioAmmFis"))->SetAsInteger(esercizio);
                    d.Schede->Post();
                }
            });
        d.Db.Rollback();
    }
    if (!ok)
        st.SkipWithError("registrazione non riuscita");
    tempi.Pubblica(st, Movimenti);
}
// With manual time the framework counts what is handed to it for the iteration, so opening and
// rolling back the transaction stay out of the figure.
BENCHMARK(BM_Cespiti_AggiornaTotaliSchede)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Cespiti_RivalutazioniFiscali(benchmark::State &st)
{
    // 5,000 cards, each with a purchase and an asset revaluation in one of four years.
    constexpr int Carte = 5000;
    QStringList schede, movimenti;
    for (int s = 1; s <= Carte; ++s) {
        schede << QStringLiteral("(%1, 'Scheda %1')").arg(s);
        // Each card takes two consecutive keys, the odd one for the purchase and the even one for
        // the revaluation. Card 3 gets keys 5 and 6, with a revaluation of 103 in 2022 + 3 % 4 =
        // 2025.
        movimenti << QStringLiteral("(%1, %2, 2022, 'ACQ', 1000)").arg(2 * s - 1).arg(s)
                  << QStringLiteral("(%1, %2, %3, 'RVO', %4)").arg(2 * s).arg(s).arg(2022 + s % 4).arg(100 + s % 50);
    }
    DittaCespiti d(QStringLiteral("INSERT INTO SchedeCespiti (IdScheda, DsScheda) VALUES ") + schede.join(QStringLiteral(",\n")) +
                   QStringLiteral(";\nINSERT INTO MovCespiti (KMovCes, IdScheda, Esercizio, IdCausale, Importo) VALUES ") +
                   movimenti.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
    // These three causals must agree with those given to the reference query below and with the
    // RVO of the generated movements, or the two sides would look for different rows.
    d.Bces({QStringLiteral("IdCausaleRivBeniOrigine=RVO"), QStringLiteral("IdCausaleRivBeniIncFondo=RIF"),
            QStringLiteral("IdCausaleRivBeniDecFondo=RDF")});
    TXRivalutazioniSchede valori;
    TXParametriElaboraRivalutazione par;
    par.TipoRivalutazione = 2;
    par.IdCausaleRivValOrig = QStringLiteral("RVO");
    par.IdCausaleRivIncFondoAmm = QStringLiteral("RIF");
    par.IdCausaleRivDecFondoAmm = QStringLiteral("RDF");
    // 2025 is the last year the movements can fall in, so none of the revaluations is left out by
    // the upper limit.
    par.EsercizioA = 2025;
    TXSQLDataSet q;
    q.SetSQLConnection(&d.Db);
    // The statement comes from the module's own builder and is assembled once, outside the timing;
    // the reference side pays only for setting the parameters, running the query and reading it.
    q.SetCommandText(TDMIBCes::SqlMovRivalutazione(par).join(QLatin1Char('\n')));
    TCoppiaTempi tempi;
    int schedeDifferite = 0;
    double somma = 0;
    for (auto _ : st) {
        // The year 2025 and the type 2 repeat the values in par. Change them together, since the
        // comparison holds only while both sides work on the same selection.
        tempi.Misura(
            st, [&] { schedeDifferite = d.Ces->RivalutazioniFiscali_ElaboraSchede(0, 0, 0, 2025, 0, 2025, 2, valori); },
            [&] {
                q.Params.ParamByName(QStringLiteral("EsercizioA")).SetAsInteger(2025);
                q.Params.ParamByName(QStringLiteral("IdCausaleRivValOrig")).SetAsString(QStringLiteral("RVO"));
                q.Params.ParamByName(QStringLiteral("IdCausaleRivIncFondoAmm")).SetAsString(QStringLiteral("RIF"));
                q.Params.ParamByName(QStringLiteral("IdCausaleRivDecFondoAmm")).SetAsString(QStringLiteral("RDF"));
                q.Open();
                for (; !q.Eof(); q.Next()) {
                    somma += q.FieldByName(QStringLiteral("Importo"))->AsFloat();
                    // Reads twenty more columns by position, from index 4 to index 23, so a change
                    // in the column order of the built statement has to be carried over here.
                    for (int i = 1; i <= 20; ++i)
                        somma += q.Fields().at(3 + i)->AsInteger();
                }
                q.Close();
            });
    }
    // One revaluation per card means that a full run must report 5,000 cards; the value tested is
    // that of the last iteration.
    if (schedeDifferite != Carte)
        st.SkipWithError("schede differite mancanti");
    // Keeps the sum alive, so that the compiler cannot discard the field reads that feed it.
    benchmark::DoNotOptimize(somma);
    tempi.Pubblica(st, Carte);
}
BENCHMARK(BM_Cespiti_RivalutazioniFiscali)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
