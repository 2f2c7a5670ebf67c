// The sales-force customers import must grow with what the device staged, not faster: 2,000 staged
// customers into a company of 50,000 customers against 200 into the same company. A quarter of the
// staged customers match an existing one by VAT number (a new destination), a quarter by tax code,
// the rest are new customers numbered by the counter.

#include "coppia_tempi.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "ditta_bench.h"
#include "erp/salesforce/dmis_fvb.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
QString RisorsaFvbBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The CREATE TABLE of one table of a resource script, with the indexes that follow it.
QString TabellaFvbBench(const char *risorsa, const char *tabella)
{
    const QString testo = RisorsaFvbBench(risorsa);
    // The name is searched with the space and bracket behind it, so asking for "Clienti" cannot
    // stop at a table whose name merely begins that way.
    const qsizetype da = testo.indexOf(QStringLiteral("CREATE TABLE %1 (").arg(QLatin1String(tabella)));
    // The statement ends at the first line that opens with ");", so brackets inside the column
    // definitions do not cut it short.
    const qsizetype a = testo.indexOf(QStringLiteral("\n);"), da);
    // The 3 takes in the line break, the bracket and the semicolon: with da = 100 and a = 400 the
    // length is 303, which copies characters 100 to 402.
    QString r = testo.mid(da, a + 3 - da) + QLatin1Char('\n');
    // An index is copied when its whole statement stands on one line and names exactly this table
    // after ON.
    for (const QString &riga : testo.split(QLatin1Char('\n')))
        if (riga.startsWith(QLatin1String("CREATE")) && riga.contains(QLatin1String("INDEX")) &&
            riga.contains(QStringLiteral(" ON %1 (").arg(QLatin1String(tabella))))
            r += riga + QLatin1Char('\n');
    return r;
}

// Existing customers carry the numbers 1 to this value as account, VAT number and tax code.
// Prepara picks its matches in that range and Ripristina deletes the accounts above it.
constexpr int ClientiFvbBench = 50000;

// Members are destroyed in reverse order, so the directory declared first outlives the database
// file opened inside it.
struct TDittaFvbBench {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISFvb> Modulo;
    // Copied before the constructor body changes the global settings; the destructor puts this
    // copy back.
    TApplConfig ApplPrima = ApplConfig;

    TDittaFvbBench()
    {
        const QString file = Dir.filePath(QStringLiteral("forza_vendite.db"));
        // Just the definitions of the three demo tables are taken, so no demo rows join the
        // generated ones. Customer 42 becomes account 00000042 with VAT number 00000000042 and tax
        // code CFBNC00000000042. The counter starts at the last account used, which leaves the
        // numbers after it free.
        CreaDatabaseSQLite(file, RisorsaFvbBench("/schema/azienda.sql") + QLatin1Char('\n') +
                                     TabellaFvbBench("/demo/clienti.sql", "Clienti") +
                                     TabellaFvbBench("/demo/clienti.sql", "Destinazioni") +
                                     TabellaFvbBench("/demo/tabelle_conti.sql", "Mastri") +
                                     QStringLiteral(R"(
INSERT INTO Mastri (IdMastro, DsMastro, FlTipoMastro, FlClasseMastro) VALUES ('0200', 'Clienti', 1, 1);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SFVB', '01', 'FlCreaDestinazione=1' || char(13) ||
    char(10) || 'IdCausaleDDT=DT');
INSERT INTO FVDispositivi (IdDispositivo, IdAgente, PrefissoNuoviClienti) VALUES ('D01', 'A01', 'D01');
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < {N})
INSERT INTO Clienti (IdContoTp, IdConto, RagioneSociale, Indirizzo, Localita, PartitaIVA, CodiceFiscale, DataCreazione)
SELECT 'CL', printf('%08d', I), 'Cliente ' || I, 'Via Roma, ' || I, 'Verona', printf('%011d', I),
       printf('CFBNC%011d', I), '2020-01-01 00:00:00' FROM N;
INSERT INTO Contatori (Tabella, Contatore) VALUES ('Clienti_CP', {N});
)")
                                         .replace(QStringLiteral("{N}"), QString::number(ClientiFvbBench)));
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        if (ConfigDitta)
            ConfigDitta->Clear();
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
        ApplConfig.FlTipoCodifica = true;
        ApplConfig.NazioneDef = QStringLiteral("IT");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
    }
    ~TDittaFvbBench()
    {
        // The module holds a pointer to Db, so it goes first, while the connection still exists.
        Modulo.reset();
        Contesto.reset();
        ApplConfig = ApplPrima;
    }

    // n staged customers of the device, spread over the registry.
    void Prepara(int n)
    {
        QStringList righe;
        for (int i = 0; i < n; ++i) {
            // The step spreads the matches over the whole registry: 25 for 2,000 customers (1, 26,
            // up to 49976) and 250 for 200 (up to 49751). n must not exceed ClientiFvbBench, or
            // the step becomes 0 and the matches all fall on customer 1.
            const int esistente = 1 + i * (ClientiFvbBench / n);
            // One of the two is filled and the other reaches the SQL as ''. Remainders 2 and 3 get
            // a VAT number starting with 9, such as 90000000002, which no existing customer has
            // because theirs start with 0.
            QString piva, cf;
            if (i % 4 == 0)
                piva = QStringLiteral("%1").arg(esistente, 11, 10, QLatin1Char('0'));
            else if (i % 4 == 1)
                cf = QStringLiteral("CFBNC%1").arg(esistente, 11, 10, QLatin1Char('0'));
            else
                piva = QStringLiteral("9%1").arg(i, 10, 10, QLatin1Char('0'));
            // The first arg replaces all four %1 with the padded index, and the second fills %2
            // and %3 together. Index 7 gives account D0100007 and ug-00007.
            righe << QStringLiteral("('D01', 'CL', 'D01%1', 'Nuovo cliente %1', 'Via Verdi, %1', 'Padova', "
                                    "'%2', '%3', 'ug-%1')")
                         .arg(i, 5, 10, QLatin1Char('0'))
                         .arg(piva, cf);
        }
        // All rows go in with one statement, so n must be at least 1 for the VALUES list to be
        // valid.
        Db.ExecuteDirect(
            QStringLiteral(
                "INSERT INTO FVTMPClienti (IdDispositivo, IdContoTp, IdConto, RagioneSociale, Indirizzo, "
                "Localita, PartitaIVA, CodiceFiscale, IdUG) VALUES ") +
            righe.join(QLatin1Char(',')));
    }
    // What an import added goes, so that every run meets the same company.
    void Ripristina()
    {
        // Accounts are compared as text, which follows numeric order because they are padded to
        // eight digits: the bound is '00050000'.
        Db.ExecuteDirect(QStringLiteral("DELETE FROM Clienti WHERE IdConto > '%1'")
                             .arg(ClientiFvbBench, 8, 10, QLatin1Char('0')));
        Db.ExecuteDirect(QStringLiteral("DELETE FROM Destinazioni"));
        // The check after an import counts this whole table, so rows left here would spoil the
        // next count.
        Db.ExecuteDirect(QStringLiteral("DELETE FROM FVClienti"));
        // Prepara stages the same account numbers at each call, so the previous ones must be gone
        // first.
        Db.ExecuteDirect(QStringLiteral("DELETE FROM FVTMPClienti"));
        // Without this the next import would number its new customers from where the last one
        // stopped.
        Db.ExecuteDirect(QStringLiteral("UPDATE Contatori SET Contatore = %1 WHERE Tabella = 'Clienti_CP'")
                             .arg(ClientiFvbBench));
    }
};

void BM_ForzaVendite_ImportazioneClienti(benchmark::State &st)
{
    TDittaFvbBench ditta;
    TCoppiaTempi tempi;
    bool ok = true;
    int giro = 0;
    for (auto _ : st) {
        double grande = 0, piccola = 0;
        // Stages n customers, times the import alone, checks it and restores the company; staging
        // and clean-up stay outside the measured time.
        auto importa = [&](int n, double &tempo) {
            ditta.Prepara(n);
            tempo = Secondi([&] {
                // The call stands before "&& ok" so that it runs even after an earlier failure,
                // while ok stays false once it has been false.
                ok = ditta.Modulo->EseguiImportazioneClienti(QStringLiteral("D01"), QStringLiteral("A01")) &&
                     ok;
            });
            // FVClienti must hold one row per staged customer, whether matched or new.
            ok = ok && ditta.Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM FVClienti")).toInt() == n;
            ditta.Ripristina();
        };
        // The order alternates so that the advantage of running second, on warm caches, does not
        // always go to the same size.
        if (giro++ % 2 == 0) {
            importa(2000, grande);
            importa(200, piccola);
        } else {
            importa(200, piccola);
            importa(2000, grande);
        }
        tempi.Aggiungi(st, grande, piccola);
        if (!ok)
            st.SkipWithError("importazione non riuscita");
    }
    tempi.Pubblica(st, 2000);
}
// With manual time the library takes the time handed to it instead of the loop's own, which would
// include staging and restoring.
BENCHMARK(BM_ForzaVendite_ImportazioneClienti)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
