// The contact persons form opened on one account of a company whose persons' CRM table holds
// 100,000 rows, against reading that table alone: the form reads it whole once and searches it in
// memory, so the header, the persons and their CRM rows must add little to that one reading.

#include "coppia_tempi.h"

#include "crm/accounts/forms/contatti_form.h"
#include "crm/ditta_crm.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "support/ui_scriptata.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_Contatti_Apertura(benchmark::State &st)
{
    UtenteCorrente().Codice = 1;
    UtenteCorrente().Data = EncodeDate(2026, 3, 5);
    UiScriptata ui;
    DittaCRM ditta(true, QStringLiteral(R"(
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(10) NOT NULL, RagioneSociale VARCHAR(80),
                         DatiAggiuntivi VARCHAR(50) NOT NULL DEFAULT '', PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale) VALUES ('CL', '00000001', 'Uno');
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES
    ('CL', '00000001', 1, 'Rossi Anna'), ('CL', '00000001', 2, 'Neri Luca'), ('CL', '00000001', 3, 'Bruni Sara');
)"),
                   "ContattiGrande");
    // The persons of 20,000 other accounts, five each, with their CRM rows; the account's own too.
    ditta.Db.StartTransaction();
    ditta.Esegui(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 99997) "
        "INSERT INTO xcom_DatiAggCont (IdContoTp, IdConto, Progressivo, xcomIdTitolo, xcomFlMail) "
        "SELECT 'CL', printf('%08d', 2 + i / 5), i % 5 + 1, 'DOT', i % 2 FROM n;"
        "INSERT INTO xcom_DatiAggCont (IdContoTp, IdConto, Progressivo) VALUES ('CL', '00000001', 1), "
        "('CL', '00000001', 2), ('CL', '00000001', 3);"));
    ditta.Db.Commit();

    Tfwlra0075f form;
    form.SetDatabase(&ditta.Db);
    TXTable sola;
    sola.SetDatabase(&ditta.Db);
    sola.SetTableName(QStringLiteral("xcom_DatiAggCont"));
    sola.SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;Progressivo"));
    const auto apriForm = [&] { form.InitForm(QStringLiteral("CL00000001")); };
    const auto apriSola = [&] {
        sola.Close();
        sola.Open();
    };
    apriForm();
    if (form.TRSXcomDatiCont->RecordCount() != 100000 || form.tContatti->RecordCount() != 3)
        st.SkipWithError("il form non ha letto le righe attese");
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, apriForm, apriSola);
    tempi.Pubblica(st, 100000);
}
BENCHMARK(BM_Contatti_Apertura)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
