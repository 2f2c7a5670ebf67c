// The production rules module's requests and delivery times: the requests of a customer order of
// 1,000 rows against the order's SELECT alone plus 1,000 plain inserts of the same requests in one
// transaction (target 1.5); 10,000 delivery times against the same look-ups on the rows the module
// keeps in memory (target 1.2).

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lettura_righe.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ditta_bench.h"
#include "erp/production/dmis_prb.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "percorsi_prova.h"
#include "ui_scriptata.h"

namespace
{

// Builds a temporary company database and runs two module operations on it, each checked against a
// hand-written equivalent. For the requests, the reference runs the module's own SELECT and
// inserts the rows itself; both sides commit, so the table is counted and emptied between them.
// For the delivery times nothing is written: the sum of the days found by the module must equal
// the sum from direct index searches. Both benchmarks use the same fixture, which installs a
// calendar for the whole process and removes it on destruction, so two fixtures must not be alive
// together.
QString LeggiSchemaRdp(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The order 1 of 1,000 rows of ten products, each with its preferred sheet, produced from next
// month; delivery times of 20 zones and of 200 customers with three destinations each.
const char *DatiRichiesteBench = R"(
INSERT INTO CausaliOrdCli (IdCausale, DsCausale, FlAperto, FlEscludiProd) VALUES ('OC', 'Ordine cliente', 0, 0);
INSERT INTO Magazzini (IdMagazzino, DsMagazzino) VALUES (1, 'Sede');
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10)
INSERT INTO Articoli (IdProdotto) SELECT 'PRD' || i FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 10)
INSERT INTO PRDArticoliSchedeT (KArtSktT, KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, DataInizio, DataFine, FlAltPref)
SELECT i + 1, i + 1, 'PRD' || i, '', 1, '2026-01-01 00:00:00', '2099-12-31 00:00:00', 1 FROM n;
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, LivPriorita)
VALUES (1, 'OC', 2026, 1, 1, '2026-06-01 00:00:00', 'C001', 1);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1000)
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, IdProdotto, IdCliente, DataDocumento, IdMagazzino, IdUm,
    QuantitaOrd, DataConsegna, DataProduzione, IdUnitaProd)
SELECT 1, i + 1, i + 1, 'PRD' || (i % 10), 'C001', '2026-06-01 00:00:00', 1, 'PZ', 1 + i % 7, '2099-07-10 00:00:00',
    '2099-07-01 00:00:00', 'UP1' FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 20)
INSERT INTO PRDTempiConsegna (IdZonaConsegna, NumGiorni) SELECT 'Z' || i, 1 + i % 4 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 800)
INSERT INTO PRDTempiConsegna (IdContoTp, IdConto, IdDestinazione, NumGiorni) SELECT 'CL', printf('C%04d', i / 4), i % 4, 2 + i % 3 FROM n;
)";

// Twenty columns, in the order of the reference's value array: position i here is v[i] there and
// the i-th placeholder of its INSERT. Adding or moving one means changing all three.
const char *const ColonneRichiesta =
    "KPRDRichiesta, KOrdiniCliR, KDettQta, IdProdotto, IdVariante, IdAlternativa, "
    "IdLottoRientro, IdUm, FattConvProd, DataRichiesta, DataConsegnaOrd, IdMagazzino, "
    "IdProgetto, FlContoLavoro, LivPriorita, IdUnitaProd, FlOrdineAperto, Quantita, "
    "DataDocumento, FlOrigine";

// Moves back the days asked for, at no cost: the benchmark times the module's look-ups.
struct TCalendarioBench : IServiziCalendari {
    void CreaCalendariProduzione(TXDatabase *) override {}
    void SvuotaCalendariProduzione() override {}
    void LiberaCalendariProduzione() override {}
    TDateTime DataPrecedente(const QString &, TDateTime vData, int nGiorni) override
    {
        // Plain calendar days with no holidays: 10 July less 3 gives 7 July. The delivery
        // benchmark counts on this when it gets the days back by subtraction.
        return vData - nGiorni;
    }
};

// Dir is declared before Db so that the folder outlives the database object. Ui comes first and
// therefore lives through the whole set-up and tear-down; its collected messages supply the error
// text when a generation fails.
struct DittaBenchRdp {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISPrb> Modulo;
    TCalendarioBench Calendario;

    DittaBenchRdp()
    {
        const QString file = Dir.filePath(QStringLiteral("rdp.db"));
        CreaDatabaseSQLite(file, LeggiSchemaRdp("/schema/azienda.sql") + QLatin1Char('\n') +
                                     LeggiSchemaRdp("/schema/magazzino.sql") + QLatin1Char('\n') +
                                     LeggiSchemaRdp("/schema/calendari.sql") + QLatin1Char('\n') +
                                     LeggiSchemaRdp("/schema/cicli.sql") + QLatin1Char('\n') +
                                     LeggiSchemaRdp("/schema/matricole.sql") + QLatin1Char('\n') +
                                     QLatin1String(DatiRichiesteBench));
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        // The working date is fixed so that runs do not depend on the real day. The reference
        // writes the same 2 June 2026 as its DataDocumento.
        UtenteCorrente().Data = EncodeDate(2026, 6, 2);
        InstallaServiziCalendari(&Calendario);
    }
    ~DittaBenchRdp()
    {
        // The calendar was installed by address and is a member of this object, so it is taken out
        // before anything is destroyed.
        InstallaServiziCalendari(nullptr);
        Modulo.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
};

void BM_Prb_GeneraRDPDaOrdineCliente(benchmark::State &st)
{
    DittaBenchRdp ditta;
    // Taking the statement from the module keeps the reference on the same SELECT if the module's
    // text changes. The one parameter is replaced by the literal key of the seeded order, because
    // the reader below is given plain text with nothing to bind.
    QString select = TestoIstruzionePrb(&ditta.Db, "XSQLLeggiOrdini");
    select.replace(QStringLiteral(":KTestaOrd"), QStringLiteral("1"));
    const QString inserimento =
        QStringLiteral("INSERT INTO PRDRichieste ( %1 ) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ? )")
            .arg(QLatin1String(ColonneRichiesta));
    TCoppiaTempi tempi;
    bool riuscita = true;
    qint64 scritte = 0;
    // Each side writes the requests and finds none afterwards: they are deleted, untimed, after each.
    auto riferimento = [&] {
        struct TRiga {
            QString v[20];
        };
        // All the rows are gathered in memory first, so the read is over before the inserts start.
        std::vector<TRiga> righe;
        righe.reserve(1000);
        {
            // The reader lives in this inner block and is destroyed at its end, before the
            // transaction is opened.
            TXLetturaRighe q(ditta.Db, select);
            int k = 100000;
            while (q.Prossima()) {
                TRiga r;
                // Keys are made up from 100001 to 101000; they need to be unique just within this
                // run, as the table is emptied after each side.
                r.v[0] = QString::number(++k);
                r.v[1] = q.Testo(0);
                r.v[2] = QString::number(q.Intero(1));
                r.v[3] = q.Testo(2);
                r.v[4] = q.Testo(3);
                r.v[5] = q.Testo(4);
                r.v[6] = q.Testo(5);
                r.v[7] = q.Testo(6);
                r.v[8] = q.Testo(7);
                // The two dates cross over: the SELECT has them at 9 and 10, while the insert
                // wants DataRichiesta at 9 and DataConsegnaOrd at 10.
                r.v[9] = q.Testo(10);
                r.v[10] = q.Testo(9);
                r.v[11] = q.Testo(11);
                r.v[12] = q.Testo(12);
                r.v[13] = q.Testo(16);
                r.v[14] = q.Testo(23);
                r.v[15] = q.Testo(24);
                // Positions 16, 18 and 19 are constants, not read from the order: FlOrdineAperto
                // 0, the fixed working date and FlOrigine 1.
                r.v[16] = QStringLiteral("0");
                r.v[17] = q.Testo(26);
                r.v[18] = QStringLiteral("2026-06-02 00:00:00");
                r.v[19] = QStringLiteral("1");
                righe.push_back(std::move(r));
            }
        }
        ditta.Db.StartTransaction();
        // Prepared once and executed a thousand times, inside a single transaction, so the
        // reference pays neither for repeated parsing nor for a commit per row.
        TXLetturaRighe ins(ditta.Db, inserimento, TXLetturaRighe::TPreparata{});
        for (const TRiga &r : righe) {
            for (int i = 0; i < 20; ++i)
                ins.Lega(i, r.v[i]);
            ins.Esegui();
        }
        ditta.Db.Commit();
    };
    // The call stands before the &&, so it runs even after an earlier failure, and a failure once
    // recorded is kept.
    auto motore = [&] { riuscita = ditta.Modulo->GeneraRDPDaOrdineCliente(1) && riuscita; };
    auto svuota = [&] { ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM PRDRichieste")); };
    // The rows each side really wrote, counted untimed before they go.
    auto scritteDa = [&] {
        TXLetturaRighe q(ditta.Db, QStringLiteral("SELECT COUNT(*) FROM PRDRichieste"));
        // A count that cannot be read gives -1, which can never pass for the expected 1000.
        return q.Prossima() ? q.Intero(0) : qint64(-1);
    };
    for (auto _ : st) {
        double m, r;
        qint64 scritteMotore;
        // The side that goes first alternates with the iteration number, so that neither gains
        // steadily from what the other has left in the caches. Whichever is second must find the
        // table empty, hence the deletion in the middle.
        if (tempi.Iterazioni % 2 == 0) {
            m = Secondi(motore);
            scritteMotore = scritteDa();
            svuota();
            r = Secondi(riferimento);
            scritte = scritteDa();
        } else {
            r = Secondi(riferimento);
            scritte = scritteDa();
            svuota();
            m = Secondi(motore);
            scritteMotore = scritteDa();
        }
        tempi.Aggiungi(st, m, r);
        // Removes the rows of the side that ran second; the first side's were deleted between the
        // two.
        ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM PRDRichieste"));
        // Both counts must be 1000, one request per order row: a side that wrote fewer would look
        // faster than it is.
        if (!riuscita || scritte != 1000 || scritteMotore != 1000) {
            // The last message shown through the scripted interface explains the failure better
            // than the fixed text, which is used when there was none.
            const std::string testo = ditta.Ui.MessaggiPersonalizzati.isEmpty()
                                          ? std::string("generazione non riuscita")
                                          : ditta.Ui.MessaggiPersonalizzati.last().testo.toStdString();
            st.SkipWithError(testo.c_str());
            break;
        }
    }
    tempi.Pubblica(st, 1000);
}
BENCHMARK(BM_Prb_GeneraRDPDaOrdineCliente)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 10,000 calls over zones, customers' destinations and seats, and unknown keys, the rows in memory;
// against the same index searches on a client dataset holding the same rows.
void BM_Prb_CalcolaTempiConsegna(benchmark::State &st)
{
    DittaBenchRdp ditta;
    // Arguments of one delivery time call; an empty Zona or Cliente and a zero Destinazione mean
    // that the key is not given.
    struct TChiamata {
        QString Zona, Cliente;
        int Destinazione;
    };
    std::vector<TChiamata> chiamate;
    for (int i = 0; i < 10000; ++i) {
        // A quarter of the calls takes each path: a known zone; a customer's destination; an
        // unknown zone that falls back to the customer's seat; an unknown customer that finds
        // nothing. With i = 5 the call is C0005 with destination 3, whose seeded row is number 23
        // and gives 2 + 23 % 3 = 4 days.
        switch (i % 4) {
        case 0: chiamate.push_back({QStringLiteral("Z%1").arg(i % 20), QString(), 0}); break;
        case 1:
            chiamate.push_back(
                {QString(), QStringLiteral("C%1").arg(i % 200, 4, 10, QLatin1Char('0')), 1 + i % 3});
            break;
        case 2:
            chiamate.push_back(
                {QStringLiteral("ZX"), QStringLiteral("C%1").arg(i % 200, 4, 10, QLatin1Char('0')), 0});
            break;
        default: chiamate.push_back({QString(), QStringLiteral("X%1").arg(i), 2}); break;
        }
    }
    // The reference: the same rows read once, indexed alike, and the same searches.
    TXClientDataSet righe;
    righe.SetDBConnection(&ditta.Db);
    righe.SetCommandText(
        QStringLiteral("SELECT IdZonaConsegna, IdContoTp, IdConto, IdDestinazione, NumGiorni FROM "
                       "PRDTempiConsegna WHERE FlUtilizzo = 0"));
    righe.Open();
    // FindKey takes its values in this field order, which is the order in which the helper below
    // lists them.
    righe.SetIndexFieldNames(QStringLiteral("IdZonaConsegna;IdContoTp;IdConto;IdDestinazione"));
    const auto giorni = [&](const QString &z, const QString &t, const QString &c, int d) {
        return righe.FindKey(QVariantList{z, t, c, d})
                   ? righe.FieldByName(QStringLiteral("NumGiorni"))->AsInteger()
                   : 0;
    };
    // With the clock held at zero the module sees no time pass between calls, however long the run
    // lasts.
    ImpostaOrologioPrb([] { return qint64(0); });
    const TDateTime consegna = EncodeDate(2026, 7, 10);
    // An untimed first call, so that whatever the module loads on first use does not weigh on the
    // first measure.
    ditta.Modulo->CalcolaTempiConsegna(QStringLiteral("Z1"), QString(), QStringLiteral("STD"), 0, consegna);
    TCoppiaTempi tempi;
    double somma = 0, attesa = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // Each result is turned back into days by subtracting it from the delivery date.
                // The dates are whole numbers of days, so the sums are exact and can be compared
                // with !=.
                somma = 0;
                for (const TChiamata &c : chiamate)
                    somma += consegna - ditta.Modulo->CalcolaTempiConsegna(c.Zona, c.Cliente,
                                                                           QStringLiteral("STD"),
                                                                           c.Destinazione, consegna);
            },
            [&] {
                attesa = 0;
                for (const TChiamata &c : chiamate) {
                    // The zone is tried first, then the customer's destination, then the customer
                    // with destination 0. A row with no positive days counts as not found and lets
                    // the search go on.
                    int n = c.Zona.isEmpty() ? 0 : giorni(c.Zona, QString(), QString(), 0);
                    if (n <= 0 && !c.Cliente.isEmpty()) {
                        if (c.Destinazione != 0)
                            n = giorni(QString(), QStringLiteral("CL"), c.Cliente, c.Destinazione);
                        if (n <= 0)
                            n = giorni(QString(), QStringLiteral("CL"), c.Cliente, 0);
                    }
                    attesa += n > 0 ? n : 0;
                }
            });
        if (somma != attesa) {
            st.SkipWithError("giorni diversi dal riferimento");
            break;
        }
    }
    // An empty function takes the fixed clock out; the line is also reached after the break on a
    // mismatch.
    ImpostaOrologioPrb({});
    tempi.Pubblica(st, 10000);
}
BENCHMARK(BM_Prb_CalcolaTempiConsegna)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
