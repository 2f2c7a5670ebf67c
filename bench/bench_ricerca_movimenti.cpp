// The movements search of the activity editor: its list's first page (the search with no criteria,
// the list reopened, its first rows painted) on 100,000 movements against the same SELECT opened
// alone in a client dataset.

#include "coppia_tempi.h"

#include "crm/activities/editor/dialoghi_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/ditta_crm.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/griglia.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_Ricerca_Movimenti(benchmark::State &st)
{
    constexpr int Movimenti = 100000;
    DittaCRM ditta(true, QString(), "RicercaMovimenti");
    ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'A'), (2, 'B'), (3, 'C');
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
)"));
    ditta.Db.StartTransaction();
    ditta.Esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, OraIni, OraIns, "
                                "IdTipoAttivita, IdContoTp, IdConto, IdOperatore, FlStato, Descrizione) "
                                "SELECT i + 1, 2000 + i / 50000, i % 50000 + 1, datetime('2020-01-01', '+' || (i / 10) "
                                "|| ' days'), datetime('2020-01-01', '+' || (i / 10) || ' days'), 9, 9, 'TEL', 'CL', "
                                "'00000001', 1, i % 4, 'Movimento ' || i FROM n;"
                                "INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) "
                                "SELECT KMovimenti, KMovimenti % 3 + 1, 0 FROM xcom_Movimenti;")
                     .arg(Movimenti));
    ditta.Db.Commit();
    UtenteCorrente().Codice = 1;
    UtenteCorrente().Data = EncodeDate(2026, 3, 5);
    XCOM_Parametri() = TXCOM_Parametri();
    TDMIXCOM modulo;
    modulo.SetDatabase(&ditta.Db);
    {
        TFWlraViewDMovimentiAttivitaRicerca d;
        d.show();
        TKDBGriglia *g = d.FrameMov->KDBGrigliaMovAtt;
        TXClientDataSet *lista = d.FrameMov->qRicerca;
        // The statement the dialog sends, read from a first search.
        d.btRicercaClick();
        const QString sql = lista->CommandText();
        if (lista->RecordCount() != Movimenti)
            st.SkipWithError("la ricerca non ha trovato tutti i movimenti");
        const auto ricerca = [&] {
            d.btRicercaClick();
            g->viewport()->repaint();
        };
        // Reopened as the dialog reopens its list: the previous rows are let go on both sides.
        TXClientDataSet q;
        q.SetDBConnection(&ditta.Db);
        q.Options = lista->Options;
        q.SetCommandText(sql);
        const auto soloQuery = [&] {
            q.Close();
            q.Open();
        };
        TCoppiaTempi tempi;
        for (auto _ : st)
            tempi.Misura(st, ricerca, soloQuery);
        tempi.Pubblica(st, Movimenti);
        lista->Close();
        q.Close();
    }
    UtenteCorrente() = TUtenteCorrente();
}
BENCHMARK(BM_Ricerca_Movimenti)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
