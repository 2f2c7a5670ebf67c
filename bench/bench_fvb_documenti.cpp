// The sales-force documents import must grow with what a device staged, not faster: 200 delivery
// notes of 20 rows against 20 of 20 rows (at most 12 times), and an inventory of 10,000 rows
// against one of 1,000 (at most 12 times). The generator's steps are reduced to numbering the head
// and linking the rows, so that the import's own work is what is measured.

#include "coppia_tempi.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ditta_bench.h"
#include "documents/sales/generatore/genera_documenti.h"
#include "documents/services/dmis_bas.h"
#include "erp/salesforce/dmis_fvb.h"
#include "percorsi_prova.h"
#include "ui/forms/messaggi.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

// Takes the place of the document generator once the fixture registers it under that class's name.
// Its checks and updates just return true; the two completion steps do the minimum that gives a
// document a number and ties its rows to it.
class TGeneraFvbBench : public TDMIGeneraDocumenti
{
    Q_OBJECT

  public:
    // Qt can create an object from its meta-object only through an invokable constructor, and the
    // class is registered by its staticMetaObject.
    Q_INVOKABLE explicit TGeneraFvbBench(QObject *owner = nullptr) : TDMIGeneraDocumenti(owner) {}
    // The next document number. It keeps rising over both devices and all iterations of a fixture,
    // since the generated documents are not deleted between them.
    int Prossimo = 1;
    bool CompletaTestaDDT(TDataSet *t, TDataSet *, QString &RifDoc, bool) override
    {
        t->FieldByName(QStringLiteral("Numero"))->SetAsInteger(Prossimo++);
        // The reference handed back is the number just written, read from the field as text: the
        // first document gives "1".
        RifDoc = t->FieldByName(QStringLiteral("Numero"))->AsString();
        return true;
    }
    bool ControllaTestaDDT(TDataSet *) override { return true; }
    bool CompletaRigoDDT(TDataSet *t, TDataSet *r, bool) override
    {
        // The head's key is copied into the row; without it the generated row would not point to
        // its document.
        r->FieldByName(QStringLiteral("KBolleCliT"))
            ->SetAsVariant(t->FieldByName(QStringLiteral("KBolleCliT"))->AsVariant());
        return true;
    }
    bool ControllaRigoDDT(TDataSet *, TDataSet *) override { return true; }
    // This and the next two overrides leave the datasets as they are, which keeps the updating of
    // heads, rows and details out of the measured time.
    bool AggiornaDatiTestaDDT(TDataSet *) override { return true; }
    bool AggiornaDatiRigheDDT(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiDettagliDDT(TDataSet *, TDataSet *, TDataSet *) override { return true; }
};

namespace
{
QString SchemaFvbBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

struct TDittaFvbBench {
    QTemporaryDir Dir;
    TXDatabase Db;
    // Owns the two service modules created in the constructor; no other pointer to them is kept
    // here.
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISFvb> Modulo;
    int Chiave = 0; // staging keys and device numbers, never used twice
    int Giorno = 0; // inventories of days one after the other

    TDittaFvbBench()
    {
        const QString file = Dir.filePath(QStringLiteral("fvb.db"));
        // The codes P000 to P019 are the ones Documenti puts on its twenty rows, so each staged
        // delivery row names an existing product.
        QStringList prodotti;
        for (int i = 0; i < 20; ++i)
            prodotti << QStringLiteral("('P%1', 0, 0)").arg(i, 3, 10, QLatin1Char('0'));
        // Agent A01, the one passed to the imports, is tied to van FURGONE1 and through it to
        // warehouse 3. The script text stops after VALUES, so the product rows and the closing
        // semicolon must follow directly.
        CreaDatabaseSQLite(file, SchemaFvbBench("/schema/azienda.sql") +
                                     SchemaFvbBench("/schema/magazzino.sql") + QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SFVT', '01', 'IdMagazzino=1' || char(13) || char(10) ||
    'FlUsaNumDoc=0');
INSERT INTO FVAgenti (IdAgente, IdAutomezzo) VALUES ('A01', 'FURGONE1');
INSERT INTO FVAutomezzi (IdAutomezzo, IdMagazzino) VALUES ('FURGONE1', 3);
INSERT INTO Articoli (IdProdotto, FlGesLotti, FlGesVarianti) VALUES )") +
                                     prodotti.join(QLatin1Char(',')) + QStringLiteral(";\n"));
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        if (ConfigDitta)
            ConfigDitta->Clear();
        // An instance made earlier would still be of the class registered at that time, so it is
        // released before the name is given to TGeneraFvbBench and Instance is called again.
        TDMIGeneraDocumenti::RilasciaIstanza();
        RegistraClasseKP7DataModule(QStringLiteral("TDMIGENERADOCUMENTI"), TGeneraFvbBench::staticMetaObject);
        TDMIGeneraDocumenti::Instance()->SetDatabase(&Db);
        (new TDMISBas(&Proprietario))->SetDatabase(&Db);
        (new TDMIBMag(&Proprietario))->SetDatabase(&Db);
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
        // A fixed working date, three days after that of the staged delivery notes, keeps the run
        // independent of the day it is made.
        UtenteCorrente().Data = EncodeDate(2024, 3, 8);
    }
    ~TDittaFvbBench()
    {
        // The import module is released before the services and the generator, and all of them
        // before the connection they point to.
        Modulo.reset();
        qDeleteAll(Proprietario.children());
        // The instance goes before the original class gets its name back, so that code running
        // later does not meet the reduced generator.
        TDMIGeneraDocumenti::RilasciaIstanza();
        RegistraClasseKP7DataModule(QStringLiteral("TDMIGENERADOCUMENTI"),
                                    TDMIGeneraDocumenti::staticMetaObject);
        Contesto.reset();
        // The current user is global to the process; it goes back to a default-constructed value,
        // which drops the date set above.
        UtenteCorrente() = TUtenteCorrente();
    }

    // Delivery notes of 20 rows staged for device disp.
    void Documenti(const QString &disp, int documenti)
    {
        // One transaction covers all the inserts, because SQLite would otherwise commit each of
        // them on its own and make the staging very slow.
        Db.StartTransaction();
        QSqlQuery t(Db.Connessione()), r(Db.Connessione());
        t.prepare(QStringLiteral(
            "INSERT INTO FVTMPDocumentiT (IdDispositivo, KDocumentoT, FlTipoDocumento, Anno, Serie, "
            "Numero, DataDocumento, IdCliente, IdClienteTp, Acconto, TotDocumento) VALUES (?, ?, 0, "
            "'2024', '1', ?, '2024-03-05 00:00:00', 'C001', 'CL', 10, 100)"));
        r.prepare(QStringLiteral(
            "INSERT INTO FVTMPDocumentiR (IdDispositivo, KDocumentoR, KDocumentoT, IdProdotto, "
            "Descrizione, IdUm, Quantita, QuantitaDoc, Prezzo) VALUES (?, ?, ?, ?, 'Prodotto', 'PZ', "
            "2, 2, 1.5)"));
        for (int d = 0; d < documenti; ++d) {
            const int k = ++Chiave;
            // Values are bound by position, so these calls must keep the order of the question
            // marks; after exec the next addBindValue starts again from the first one.
            t.addBindValue(disp);
            t.addBindValue(k);
            t.addBindValue(QString::number(k));
            t.exec();
            for (int i = 0; i < 20; ++i) {
                r.addBindValue(disp);
                // Each head has a block of 100 row keys, enough for its 20 rows: head 3 takes 300
                // to 319 and head 4 starts at 400.
                r.addBindValue(k * 100 + i);
                r.addBindValue(k);
                r.addBindValue(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')));
                r.exec();
            }
        }
        Db.Commit();
    }
    // One inventory of rows products (a tenth of them counted in two lots) staged for device disp.
    void Inventario(const QString &disp, int righe)
    {
        Db.StartTransaction();
        const int k = ++Chiave;
        // The day advances at each call, so each inventory of the fixture has its own date: 1
        // January 2024 for the first, 2 January for the second.
        const QDate giorno = QDate(2024, 1, 1).addDays(Giorno++);
        QSqlQuery t(Db.Connessione()), r(Db.Connessione()), d(Db.Connessione());
        t.prepare(QStringLiteral(
            "INSERT INTO FVTMPDocumentiT (IdDispositivo, KDocumentoT, FlTipoDocumento, Anno, Serie, "
            "Numero, DataDocumento) VALUES (?, ?, 406, '2024', '1', ?, ?)"));
        t.addBindValue(disp);
        t.addBindValue(k);
        t.addBindValue(QString::number(k));
        // The zeros are literal text in the format, since a QDate has no time of its own.
        t.addBindValue(giorno.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        t.exec();
        r.prepare(QStringLiteral(
            "INSERT INTO FVTMPDocumentiR (IdDispositivo, KDocumentoR, KDocumentoT, IdProdotto, IdUm, "
            "Quantita) VALUES (?, ?, ?, ?, 'PZ', 5)"));
        d.prepare(QStringLiteral(
            "INSERT INTO FVTMPDocumentiD (IdDispositivo, KDocumentoD, KDocumentoR, IdLotto, Quantita) "
            "VALUES (?, ?, ?, ?, 2)"));
        for (int i = 0; i < righe; ++i) {
            // Blocks of 100,000 keys hold the largest inventory: head 2, row 10 gives 200010. The
            // number of rows must stay below 100,000 for the blocks not to overlap.
            const int kr = k * 100000 + i;
            r.addBindValue(disp);
            r.addBindValue(kr);
            r.addBindValue(k);
            r.addBindValue(QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')));
            r.exec();
            // Rows 0, 10, 20 and so on get two lots, so 10,000 rows bring 2,000 details.
            if (i % 10 == 0)
                for (int l = 0; l < 2; ++l) {
                    d.addBindValue(disp);
                    // Doubling the row key leaves room for two details: row 200010 gives 400020
                    // and 400021, and row 200011 starts at 400022. An int holds these keys up to
                    // head 10,737.
                    d.addBindValue(kr * 2 + l);
                    d.addBindValue(kr);
                    d.addBindValue(QStringLiteral("L%1").arg(l));
                    d.exec();
                }
        }
        Db.Commit();
    }
    // Returns the first column of the first row, or -1 when there is no row, so that a missing
    // result is not taken for a count of zero.
    int Conta(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
};

void BM_FvbDocumenti_Importazione(benchmark::State &st)
{
    // One fixture serves all iterations and the generated documents stay in it, so the tables grow
    // while the benchmark runs.
    TDittaFvbBench ditta;
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        // Both devices are staged before either import is timed; each import then picks its own
        // rows by device.
        ditta.Documenti(QStringLiteral("D01"), 200);
        ditta.Documenti(QStringLiteral("D02"), 20);
        // Counted before the two imports, because the rows of earlier iterations are still there
        // and the check needs the increase alone.
        const int prima = ditta.Conta(QStringLiteral("SELECT COUNT(*) FROM BolleCliRighe"));
        double grande = 0, piccola = 0;
        auto importa = [&](const char *disp) {
            // The run's log is collected, as a caller of the import receives it.
            AvviaRaccoltaMessaggi();
            const double t = Secondi([&] {
                // The import comes before "&& ok", so it runs and is timed even when an earlier
                // one failed.
                ok = ditta.Modulo->EseguiImportazioneDocumenti(QLatin1String(disp), QStringLiteral("A01")) &&
                     ok;
            });
            FineRaccoltaMessaggi();
            return t;
        };
        // Swapping the order by iteration shares out the effect of running second, when caches are
        // warm and the tables already hold the other import's rows.
        if (tempi.Iterazioni % 2 == 0) {
            grande = importa("D01");
            piccola = importa("D02");
        } else {
            piccola = importa("D02");
            grande = importa("D01");
        }
        tempi.Aggiungi(st, grande, piccola);
        // 220 documents of 20 rows must add 4,400 rows, and the staging table must end empty,
        // which shows that the rows of both devices were consumed.
        if (!ok || ditta.Conta(QStringLiteral("SELECT COUNT(*) FROM BolleCliRighe")) - prima != 220 * 20 ||
            ditta.Conta(QStringLiteral("SELECT COUNT(*) FROM FVTMPDocumentiR")) != 0)
            st.SkipWithError("documenti non generati");
    }
    // The size given is that of the larger import, 4,000 rows.
    tempi.Pubblica(st, 200 * 20);
}
BENCHMARK(BM_FvbDocumenti_Importazione)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FvbDocumenti_Inventario(benchmark::State &st)
{
    // As with the delivery notes, the inventories written stay in the database for the whole
    // benchmark, each under its own date.
    TDittaFvbBench ditta;
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        ditta.Inventario(QStringLiteral("D01"), 10000);
        ditta.Inventario(QStringLiteral("D02"), 1000);
        // The stock rows already present are subtracted later, so that the check sees what this
        // pair of imports wrote.
        const int prima = ditta.Conta(QStringLiteral("SELECT COUNT(*) FROM InventarioGiac"));
        double grande = 0, piccola = 0;
        auto importa = [&](const char *disp) {
            // The run's log is collected, as a caller of the import receives it.
            AvviaRaccoltaMessaggi();
            // Starting and ending the message collection stay outside the timed call, but
            // collecting the messages during the import is part of it.
            const double t = Secondi([&] {
                ok = ditta.Modulo->EseguiImportazioneDocumenti(QLatin1String(disp), QStringLiteral("A01")) &&
                     ok;
            });
            FineRaccoltaMessaggi();
            return t;
        };
        // Large and small change places at each iteration, as in the documents benchmark, so
        // neither is always the first to run.
        if (tempi.Iterazioni % 2 == 0) {
            grande = importa("D01");
            piccola = importa("D02");
        } else {
            piccola = importa("D02");
            grande = importa("D01");
        }
        tempi.Aggiungi(st, grande, piccola);
        // A tenth of the products counted in two lots: 11,000 and 1,100 stock rows.
        if (!ok || ditta.Conta(QStringLiteral("SELECT COUNT(*) FROM InventarioGiac")) - prima != 12100)
            st.SkipWithError("inventari non scritti");
    }
    // The size is the 10,000 staged rows, not the 11,000 stock rows they become.
    tempi.Pubblica(st, 10000);
}
BENCHMARK(BM_FvbDocumenti_Inventario)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

#include "bench_fvb_documenti.moc"
