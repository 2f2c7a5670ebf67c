// The activity editor: a save with five assignees on a register of 100,000 movements against the
// same save on an empty register, and 1,000 scroll steps (each loading the movement's users,
// documents and negotiation rows) on 100,000 movements against the same on 1,000; and the editor's
// opening on 100,000 movements with no row limit against opening its table alone.

#include "coppia_tempi.h"

#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "context/config/config_ditta.h"
#include "context/servizi_registri.h"
#include "crm/ditta_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "support/ui_scriptata.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

struct TRegistroEditor {
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    std::unique_ptr<TLogicaMovimentiAttivita> Editor;
    TRegistroEditor(int movimenti, const char *nome) : Ditta(true, QString(), nome)
    {
        Modulo.SetDatabase(&Ditta.Db);
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'A'), (2, 'B'), (3, 'C'), (4, 'D'), (5, 'E'), (6, 'F');
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
)"));
        Ditta.Db.StartTransaction();
        Ditta.Esegui(QStringLiteral(
                         "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                         "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, OraIni, OraIns, "
                         "IdTipoAttivita, IdContoTp, IdConto, IdOperatore) SELECT i + 1, 2000 + i / 50000, i % 50000 + 1, "
                         "datetime('2020-01-01', '+' || (i / 10) || ' days'), datetime('2020-01-01', '+' || (i / 10) "
                         "|| ' days'), 9, 9, 'TEL', 'CL', '00000001', 1 FROM n;"
                         "INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) "
                         "SELECT KMovimenti, KMovimenti % 6 + 1, 0 FROM xcom_Movimenti;")
                         .arg(movimenti));
        Ditta.Db.Commit();
        // The keys written above, as the program's own counter would have given them.
        Ditta.Db.CheckContatoreTabella(QStringLiteral("xcom_Movimenti"));
        Editor = std::make_unique<TLogicaMovimentiAttivita>(&Modulo);
    }
    ~TRegistroEditor() { Editor.reset(); }

    void Salva()
    {
        TLogicaMovimentiAttivita &e = *Editor;
        UiScriptata ui;
        if (!e.Inserisci())
            throw EXError(QStringLiteral("inserimento rifiutato: ") + ui.TestiMessaggi().join(QLatin1Char('|')));
        e.tMain->FieldByName(QStringLiteral("IdTipoAttivita"))->SetAsString(QStringLiteral("TEL"));
        for (e.cdsUteRis->First(); !e.cdsUteRis->Eof(); e.cdsUteRis->Next())
            if (e.cdsUteRis->FieldByName(QStringLiteral("idOperatore"))->AsInteger() <= 5) {
                e.cdsUteRis->Edit();
                e.cdsUteRis->FieldByName(QStringLiteral("Selez"))->SetAsInteger(1);
                e.cdsUteRis->Post();
            }
        if (!e.Registra())
            throw EXError(QStringLiteral("salvataggio non riuscito: ") + ui.TestiMessaggi().join(QLatin1Char('|')));
    }
    void Scorri(int passi)
    {
        TXTable *t = Editor->tMain;
        for (int i = 0; i < passi; ++i) {
            t->Next();
            if (t->Eof())
                t->First();
        }
    }
};

void Prepara()
{
    static QObject proprietario;
    if (!DMIBbas())
        InizializzaDMIBbas(&proprietario);
    UtenteCorrente().Codice = 1;
    UtenteCorrente().Data = EncodeDate(2026, 3, 5);
    // A user bound to no agent: the registers are measured whole, whatever an earlier benchmark of
    // the process read into the CRM's parameters.
    XCOM_Parametri() = TXCOM_Parametri();
}

void BM_Editor_Salvataggio(benchmark::State &st)
{
    Prepara();
    TRegistroEditor grande(100000, "EditorGrande");
    TRegistroEditor vuoto(0, "EditorVuoto");
    // New movements of one customer, the editor opened as the menu opens it (the latest movements).
    for (TRegistroEditor *r : {&grande, &vuoto}) {
        r->Editor->IdContoDef = QStringLiteral("00000001");
        r->Editor->InitForm(0);
    }
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, [&] { grande.Salva(); }, [&] { vuoto.Salva(); });
    tempi.Pubblica(st);
}
BENCHMARK(BM_Editor_Salvataggio)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Editor_Scorrimento(benchmark::State &st)
{
    Prepara();
    TRegistroEditor grande(100000, "ScorrimentoGrande");
    TRegistroEditor piccolo(1000, "ScorrimentoPiccolo");
    // No row limit: the whole register in the table.
    for (TRegistroEditor *r : {&grande, &piccolo})
        r->Editor->tMain->Open();
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, [&] { grande.Scorri(1000); }, [&] { piccolo.Scorri(1000); });
    tempi.Pubblica(st);
}
BENCHMARK(BM_Editor_Scorrimento)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_Editor_Apertura(benchmark::State &st)
{
    Prepara();
    TRegistroEditor grande(100000, "AperturaGrande");
    // A company that opens its documents without a row limit: the whole register, latest first.
    grande.Ditta.Esegui(QStringLiteral(
        "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '07', 'MaxRecDoc=0');"));
    TXKP7Config configurazione{&grande.Ditta.Db};
    TXKP7Config *salvata = ConfigDitta;
    ConfigDitta = &configurazione;
    // The same table in the same order, without the editor's fields, rules and linked rows.
    TXTable sola;
    sola.SetDatabase(&grande.Ditta.Db);
    sola.SetTableName(QStringLiteral("xcom_Movimenti"));
    sola.SetIndexFieldNames(QStringLiteral("Data;Anno;Numero"));
    const auto apriSola = [&] {
        AttivaFiltroMovDoc(&sola, QString(), QStringLiteral("KMovimenti = -1"), QStringLiteral("Data DESC, Numero DESC"),
                           QString());
        sola.Last();
    };
    const auto apriEditor = [&] {
        UiScriptata ui;
        if (!grande.Editor->InitForm(0))
            throw EXError(QStringLiteral("apertura non riuscita: ") + ui.TestiMessaggi().join(QLatin1Char('|')));
    };
    apriEditor();
    if (grande.Editor->tMain->RecordCount() != 100000)
        st.SkipWithError("l'editor non ha aperto tutto il registro");
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, apriEditor, apriSola);
    tempi.Pubblica(st, 100000);
    grande.Editor->tMain->Close();
    ConfigDitta = salvata;
}
BENCHMARK(BM_Editor_Apertura)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
