// The customer form on 101,000 customers: 1,000 navigator steps (each positioning the balances row
// and the record's controls) over the whole table against the same over 1,000 customers, and a
// search filter applied to the form against its SELECT alone.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "crm/accounts/forms/form_clienti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_conti.h"
#include "crm/registra_crm.h"
#include "data/campi.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "support/ui_scriptata.h"
#include "ui/forms/registri_classi.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int Clienti = 101000;
constexpr int Passi = 1000;

struct TClientiBench {
    DittaConti Ditta{QString(), "GlobalDatabase"};
    TDMIXCOM Modulo;
    UiScriptata Ui;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TFwlra0051f> Tutti, Mille;

    TClientiBench()
    {
        // One transaction around the whole load, so the two large inserts and the update are
        // committed together.
        Ditta.Db.StartTransaction();
        // Keys are padded to eight digits, so their text order is also their numeric order. The
        // towns repeat every 97 customers, which gives 1,042 of them to 'Località 7', the one the
        // search benchmark looks for.
        Ditta.Esegui(QStringLiteral(
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                         "INSERT INTO Clienti (IdContoTp, IdConto, RagioneSociale, Localita, IdMastro, IdPagamento, "
                         "IdDivisa) SELECT 'CL', printf('%08d', i), 'Cliente ' || i, 'Località ' || (i % 97), "
                         "'0200', 'RB', 'EUR' FROM n;"
                         "INSERT INTO SaldiCliFor (IdContoTp, IdConto) SELECT IdContoTp, IdConto FROM Clienti;"
                         "UPDATE Configurazioni SET Opzioni = 'MaxRecZoom=0' WHERE Modulo = 'BBAS' AND NumConfig = '07';")
                         .arg(Clienti));
        Ditta.Db.Commit();
        UtenteCorrente().Codice = 1;
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        XCOM_Parametri() = TXCOM_Parametri();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.SetDatabase(&Ditta.Db);
        // The classes are registered before the two forms are created from their meta-objects.
        RegistraClassiCRM();
        Tutti.reset(static_cast<TFwlra0051f *>(CreaForm(TFwlra0051f::staticMetaObject, nullptr)));
        Mille.reset(static_cast<TFwlra0051f *>(CreaForm(TFwlra0051f::staticMetaObject, nullptr)));
        // A text comparison is enough because of the padded keys: it keeps 00000001 to 00001000,
        // exactly 1,000 customers.
        ApplicaFiltroConti(*Mille->TMain, QStringLiteral("Clienti.IdConto <= '00001000'"), QString());
    }
    // The forms go before the context, and both before the module and the database, which are
    // members and outlive this body. The current user is global and is put back to its initial
    // state for the benchmarks that follow.
    ~TClientiBench()
    {
        Tutti.reset();
        Mille.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Walks on from wherever the table stands and goes back to the first row at the end, so a pass
    // makes 1,000 steps whatever the position it starts from.
    static void Scorri(TFwlra0051f &f)
    {
        TXTable *t = f.TMain;
        for (int i = 0; i < Passi; ++i) {
            t->Next();
            if (t->Eof())
                t->First();
        }
    }
};

void BM_Clienti_Navigatore(benchmark::State &st)
{
    TClientiBench b;
    // The comparison depends on the two sizes, so a different row count stops the benchmark before
    // anything is timed.
    if (b.Tutti->TMain->RecordCount() != Clienti || b.Mille->TMain->RecordCount() != 1000) {
        st.SkipWithError("le tabelle dei clienti non hanno le righe attese");
        return;
    }
    // The large table starts near its middle and moves on by 1,000 rows a pass, while the small
    // one goes round its own 1,000.
    b.Tutti->TMain->SetRecNo(50000);
    b.Mille->TMain->SetRecNo(1);
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, [&] { TClientiBench::Scorri(*b.Tutti); }, [&] { TClientiBench::Scorri(*b.Mille); });
    tempi.Pubblica(st);
}
BENCHMARK(BM_Clienti_Navigatore)->MinTime(1)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Clienti_FiltroRicerca(benchmark::State &st)
{
    TClientiBench b;
    const QString testo = QStringLiteral("FROM Clienti WHERE Clienti.Localita = N'Località 7'");
    const QString ordine = QStringLiteral("Clienti.RagioneSociale");
    // Built with the form's own settings, so that the SELECT run alone applies the same condition
    // as the search in the form.
    const QString filtro =
        FiltroRicercaConti(b.Tutti->Impostazioni(), QString(), testo, ordine, 0);
    const QString select = b.Tutti->TMain->Database()->AdattaSQL(
        QStringLiteral("SELECT * FROM Clienti WHERE ") + filtro + QStringLiteral(" ORDER BY IdConto"));
    TCoppiaTempi tempi;
    // Even rounds add AND 1 = 1, which changes the text but not the rows; the reference statement,
    // built once from the plain text, therefore matches both.
    int giro = 0;
    for (auto _ : st) {
        // Two different texts in turn, so that each application reopens the table.
        const QString t = giro++ % 2 ? testo : testo + QStringLiteral(" AND 1 = 1");
        tempi.Misura(
            st, [&] { b.Tutti->ApplicaRicerca(t, ordine); },
            [&] {
                QSqlQuery q = b.Ditta.Db.Esegui(select);
                int n = 0;
                // SQLite produces rows as they are fetched, so running the statement without
                // reading it to the end would leave out most of its cost.
                while (q.next())
                    ++n;
                benchmark::DoNotOptimize(n);
            });
    }
    tempi.Pubblica(st);
}
BENCHMARK(BM_Clienti_FiltroRicerca)->MinTime(1)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
