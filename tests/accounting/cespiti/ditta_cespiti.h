#pragma once
// A small company for the fixed-assets module, on SQLite, with the program's own asset tables:
// fiscal years 2021 (closed) to 2026 chained by their previous and next year, the asset
// configuration BCES 01 with its causals, causals for purchase, depreciation (ordinary, reduced,
// anticipated), sale, disposal, fund reversals, gain and loss, the revaluations and their
// reversals, a fiscal-only and a civil-only causal, and a few cards. Movements are posted through
// the caller's tables as the asset forms do. The company context answers the configuration; a
// stand-in of the registries reads the fiscal year of a date.
#include "accounting/cespiti/dmib_ces.h"
#include "accounting/generale/dmib_cge.h"

#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "data/valori_campo.h"
#include "ui/forms/registri_classi.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

inline TDateTime GiornoCes(int a, int m, int g) { return EncodeDate(a, m, g); }

// The fiscal year of a date as the registries read it: none outside every year, and with the
// check none for a closed year; each warning as the registries give it.
struct RegistriCespiti final : IServiziRegistri {
    // Set by DittaCespiti once the database is open. LeggiEsercizio goes through it without a null
    // check, so no date may be read before that. Not owned.
    TXDatabase *Db = nullptr;
    RegistriCespiti() { InstallaServiziRegistri(this); }
    ~RegistriCespiti() override { InstallaServiziRegistri(nullptr); }
    bool MBASTestProdotto(int, const QString &) override { return false; }
    int LeggiEsercizio(TDateTime vvData, bool FlCheck, bool) override
    {
        // Dates are compared as text, so the hours are replaced with midnight: 31 December 2024 at
        // 15:00 becomes '2024-12-31 00:00:00', which equals DataFine and falls in 2024. With its
        // hours kept it would sort after the last day and belong to no year.
        QSqlQuery q = Db->Esegui(QStringLiteral("SELECT Esercizio, FlChiusura FROM ProtContabili WHERE DataInizio <= '%1' "
                                                "AND DataFine >= '%1'")
                                     .arg(FormatDateTime(QStringLiteral("yyyy-mm-dd"), vvData) + QStringLiteral(" 00:00:00")));
        if (!q.next())
            return -1;
        // A closed year gives the same -1 as an unknown one: a day of 2021 reads as 2021 without
        // the check and as -1 with it.
        if (FlCheck && q.value(1).toInt() != 0)
            return -1;
        return q.value(0).toInt();
    }
};

// Answers with the two modules DittaCespiti makes and with null for the other services. Both
// pointers are borrowed: they are filled once the modules exist, and destroying a module does not
// clear them.
struct ServiziCespiti final : IServiziContabilita {
    TDMIBCge *Cge_ = nullptr;
    TDMIBCes *Ces_ = nullptr;
    ServiziCespiti() { InstallaServiziContabilita(this); }
    ~ServiziCespiti() override { InstallaServiziContabilita(nullptr); }
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBCge *Cge() override { return Cge_; }
    IDMIBCes *Ces() override { return Ces_; }
};

// The causals' factors as "NN=f" pairs.
inline QString CausaleCespiti(const char *id, int classe, int tipoTotali, std::initializer_list<std::pair<int, int>> fattori,
                              int dataInizio = 0, int dataCessione = 0)
{
    QString colonne = QStringLiteral("IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione");
    // The code doubles as the description and goes between quotes as it stands, so it must not
    // contain an apostrophe.
    QString valori = QStringLiteral("'%1', '%1', %2, %3, %4, %5").arg(QLatin1String(id)).arg(classe).arg(tipoTotali).arg(dataInizio).arg(dataCessione);
    // Each pair adds one column and one value, which keeps the two lists aligned: {14, -1} appends
    // FlTotale14 and -1. The number is padded to two digits to match the column names, so 5
    // becomes FlTotale05. A total without a pair is left to the column's default.
    for (const auto &[nn, f] : fattori) {
        colonne += QStringLiteral(", FlTotale%1").arg(nn, 2, 10, QLatin1Char('0'));
        valori += QStringLiteral(", %1").arg(f);
    }
    return QStringLiteral("INSERT INTO CausaliCespiti (%1) VALUES (%2);\n").arg(colonne, valori);
}

// The meaning of the totals the fixture's causals move: 01 cost, 05 ordinary fund, 06 anticipated
// fund, 09 and 10 their reversals, 11 value, 12 revalued value, 14 residual, 15 gains, 16 losses.
inline QString CausaliProva()
{
    // A reversal may use a total of its own instead of lowering the first one. RIF of 100 adds 100
    // to total 05 and takes 100 from 14; RIFS of 100 then adds 100 to 09 and gives 14 its 100
    // back, leaving 05 as it was. Only ACQ marks the start date, and only VEN and DIS the date of
    // leaving.
    return CausaleCespiti("ACQ", 1, 0, {{1, 1}, {11, 1}, {14, 1}}, 1) +
           CausaleCespiti("AO", 3, 0, {{5, 1}, {14, -1}}) + CausaleCespiti("AR", 3, 0, {{5, 1}, {14, -1}}) +
           CausaleCespiti("AA", 3, 1, {{6, 1}, {14, -1}}) +
           CausaleCespiti("VEN", 2, 0, {{11, -1}}, 0, 1) + CausaleCespiti("DIS", 6, 0, {{11, -1}}, 0, 1) +
           CausaleCespiti("FOS", 5, 0, {{9, 1}}) + CausaleCespiti("FAS", 5, 0, {{10, 1}}) +
           CausaleCespiti("FOD", 5, 0, {{9, 1}}) + CausaleCespiti("FAD", 5, 0, {{10, 1}}) +
           CausaleCespiti("PLU", 0, 0, {{15, 1}}) + CausaleCespiti("MIN", 0, 0, {{16, 1}}) +
           CausaleCespiti("RVO", 4, 1, {{11, 1}, {12, 1}, {14, 1}}) + CausaleCespiti("RIF", 4, 1, {{5, 1}, {14, -1}}) +
           CausaleCespiti("RDF", 4, 1, {{9, 1}, {14, 1}}) +
           CausaleCespiti("RVOS", 9, 1, {{11, -1}, {12, -1}, {14, -1}}) + CausaleCespiti("RIFS", 9, 1, {{9, 1}, {14, 1}}) +
           CausaleCespiti("RDFS", 9, 1, {{5, 1}, {14, -1}}) + CausaleCespiti("RIM", 9, 1, {{11, 1}, {14, 1}}) +
           CausaleCespiti("FIS3", 0, 1, {{3, -1}}) + CausaleCespiti("TUTT", 0, 0, {{20, 1}}) +
           CausaleCespiti("ZERO", 0, 0, {});
}

// A 0 in EsercizioPrec or EsercizioSucc ends the chain, at 2021 and 2026. Opzioni holds one
// name=value pair per line, so the line breaks inside the literal are part of the data and Bces
// splits on them; indenting those lines would change the names.
inline const char *AnniCespiti = R"(
CREATE TABLE ProtContabili (Esercizio INTEGER NOT NULL PRIMARY KEY, DataStGiornale DATETIME, DataInizio DATETIME NOT NULL,
  DataFine DATETIME NOT NULL, NumeroMesi SMALLINT NOT NULL DEFAULT 12, EsercizioPrec INTEGER NOT NULL DEFAULT 0,
  EsercizioSucc INTEGER NOT NULL DEFAULT 0, FlChiusura SMALLINT NOT NULL DEFAULT 0, FlApertura SMALLINT NOT NULL DEFAULT 0,
  ProtStGiornale INTEGER NOT NULL DEFAULT 0, Progressivo INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig VARCHAR(2) NOT NULL, Opzioni TEXT,
  PRIMARY KEY (Modulo, NumConfig));
INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, EsercizioPrec, EsercizioSucc, FlChiusura) VALUES
  (2021, '2021-01-01 00:00:00', '2021-12-31 00:00:00', 0, 2022, 1),
  (2022, '2022-01-01 00:00:00', '2022-12-31 00:00:00', 2021, 2023, 0),
  (2023, '2023-01-01 00:00:00', '2023-12-31 00:00:00', 2022, 2024, 0),
  (2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 2023, 2025, 0),
  (2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 2024, 2026, 0),
  (2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 2025, 0, 0);
INSERT INTO Configurazioni VALUES ('BCES', '01', 'IdCausAmmOrd=AO
IdCausAmmRid=AR
IdCausAmmAnt=AA
IdCausFondoOrdS=FOS
IdCausFondoAntS=FAS
IdCausFondoOrdSD=FOD
IdCausFondoAntSD=FAD
IdCausPlusv=PLU
IdCausMinusv=MIN');
)";

// Declaration order matters, since members are destroyed from the last to the first: Config goes
// before Db, which it was given, and Db goes before Dir, whose folder holds the database file. The
// modules and tables are released earlier still, in the destructor's body.
struct DittaCespiti {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    RegistriCespiti Registri;
    ServiziCespiti Servizi;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBCes> Ces;
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TXKP7Config> Config;
    std::unique_ptr<TXClientTable> Mov, Causali, Totali, Schede;
    // Read before the constructor's body sets two decimals, so the destructor can put the earlier
    // number back for the tests that follow.
    int DecimaliPrima = Formati().GetDecimali(fnValoreIT);
    // Rises by one for each Movimento that is not a reversal, refused ones included. Storna(7)
    // therefore undoes the seventh movement of the test.
    int ProssimoMov = 1;

    explicit DittaCespiti(const QString &righe = QString())
    {
        QFile schema(PercorsoProva(ppRisorse, "/schema/cespiti.sql"));
        schema.open(QIODevice::ReadOnly);
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The order of the pieces counts: the causals are inserted into a table the schema must
        // have created, and the caller's rows come last so that they can refer to all the others.
        CreaDatabaseSQLite(file, QString::fromUtf8(schema.readAll()) + QString::fromUtf8(AnniCespiti) + CausaliProva() + righe);
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(Dir.filePath(QStringLiteral("diz")));
        Db.Open();
        Registri.Db = &Db;
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Ces = std::make_unique<TDMIBCes>();
        Ces->SetDatabase(&Db);
        Cge = std::make_unique<TDMIBCge>();
        Cge->SetDatabase(&Db);
        // Only now do the services stop answering null for these two modules.
        Servizi.Cge_ = Cge.get();
        Servizi.Ces_ = Ces.get();
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
        Formati().SetDecimali(fnValoreIT, 2);
        Mov = Tabella(QStringLiteral("MovCespiti"), QStringLiteral("KMovCes"));
        Causali = Tabella(QStringLiteral("CausaliCespiti"), QStringLiteral("IdCausale"));
        Totali = Tabella(QStringLiteral("TotaliCespiti"), QStringLiteral("IdScheda;Esercizio"));
        Schede = Tabella(QStringLiteral("SchedeCespiti"), QStringLiteral("IdScheda"));
    }
    ~DittaCespiti()
    {
        // The tables hold the address of Db and the modules work on it, so all of them are
        // released while Db is still alive.
        Mov.reset();
        Causali.reset();
        Totali.reset();
        Schede.reset();
        Ces.reset();
        Cge.reset();
        // Cleared only if it still points to this company's configuration; a pointer set by
        // someone else in the meantime is left alone.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Contesto.reset();
        Formati().SetDecimali(fnValoreIT, DecimaliPrima);
    }
    // BCES 01 with these lines added (or replacing those of the same key).
    void Bces(const QStringList &chiavi)
    {
        QStringList righe = Valore(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BCES'"))
                                .toString()
                                .split(QLatin1Char('\n'));
        for (const QString &c : chiavi) {
            // The equals sign is kept in the prefix so that a key does not remove a longer one:
            // "IdCausFondoOrdS=" leaves the line "IdCausFondoOrdSD=FOD" in place.
            const QString nome = c.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
            righe.erase(std::remove_if(righe.begin(), righe.end(), [&](const QString &r) { return r.startsWith(nome); }),
                        righe.end());
            righe << c;
        }
        // Apostrophes are doubled because the text goes inside an SQL literal: a causal R'X is
        // sent as R''X and stored as R'X.
        Db.Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = '%1' WHERE Modulo = 'BCES'")
                      .arg(righe.join(QLatin1Char('\n')).replace(QLatin1Char('\''), QStringLiteral("''"))));
        Config->Clear();
    }
    void Esegui(const QString &sql) { EseguiScriptSQL(Db, sql); }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    QStringList Righe(const QString &sql)
    {
        // Columns are joined by one space and a NULL becomes empty text, so a row of 0 and three
        // NULLs reads as "0" followed by three spaces.
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    std::unique_ptr<TXClientTable> Tabella(const QString &nome, const QString &chiave)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(&Db);
        t->UsaDizionario = false;
        t->SetXTableName(nome);
        t->SetIndexFieldNames(chiave);
        // Only the first key field is used: "IdScheda;Esercizio" gives "IdScheda = -1". No row of
        // the fixture meets the condition, as movement keys start from 1 and the causals have
        // letters for codes.
        t->SetXWhereVuoto(chiave.section(QLatin1Char(';'), 0, 0) + QStringLiteral(" = -1"));
        t->Open();
        return t;
    }
    void Scheda(int id, const QString &altri = QString())
    {
        // The extra fields come as "columns|values" in one string. "FlStato|3" for card 4 gives
        // the columns IdScheda, DsScheda, FlStato and the values 4, 'Scheda 4', 3. The values must
        // not contain a bar, and both halves must list the same number of items.
        Esegui(QStringLiteral("INSERT INTO SchedeCespiti (IdScheda, DsScheda%1) VALUES (%2, 'Scheda %2'%3);")
                   .arg(altri.isEmpty() ? QString() : QStringLiteral(", ") + altri.section(QLatin1Char('|'), 0, 0))
                   .arg(id)
                   .arg(altri.isEmpty() ? QString() : QStringLiteral(", ") + altri.section(QLatin1Char('|'), 1, 1)));
    }
    // A movement written and posted (or reversed) as the forms do; the result of the posting.
    bool Movimento(bool storno, int scheda, int esercizio, const QString &causale, double importo, double importoC = 0,
                   TDateTime data = 0, int flLibero02 = 0)
    {
        // For a reversal nothing is written: the row current in Mov is the one undone, and the
        // other arguments are ignored.
        if (!storno) {
            Mov->Append();
            Mov->FieldByName(QStringLiteral("KMovCes"))->SetAsInteger(ProssimoMov++);
            Mov->FieldByName(QStringLiteral("IdScheda"))->SetAsInteger(scheda);
            Mov->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(esercizio);
            Mov->FieldByName(QStringLiteral("IdCausale"))->SetAsString(causale);
            Mov->FieldByName(QStringLiteral("Importo"))->SetAsFloat(importo);
            Mov->FieldByName(QStringLiteral("ImportoC"))->SetAsFloat(importoC);
            // Without a date the movement falls on 30 June of its year, which lies inside each of
            // the fixture's years.
            const TDateTime d = data > 0 ? data : GiornoCes(esercizio, 6, 30);
            Mov->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(d);
            Mov->FieldByName(QStringLiteral("DataInizioAmm"))->SetAsDateTime(d);
            Mov->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("FO"));
            Mov->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("00000007"));
            Mov->FieldByName(QStringLiteral("FlLibero02"))->SetAsInteger(flLibero02);
            Mov->Post();
        }
        return Ces->AggiornaTotaliSchede(storno, Mov.get(), Causali.get(), Totali.get(), Schede.get());
    }
    // The movement of that key made current again, for its reversal.
    bool Storna(int kMovCes)
    {
        // Needed because every new movement becomes the current row: after three postings, undoing
        // the first means going back to key 1.
        Mov->Locate(QStringLiteral("KMovCes"), kMovCes, {});
        return Ces->AggiornaTotaliSchede(true, Mov.get(), Causali.get(), Totali.get(), Schede.get());
    }
    double Totale(int scheda, int esercizio, const QString &colonna)
    {
        // A NULL total reads as 0 here; Righe shows it as empty text when the difference matters.
        return Valore(QStringLiteral("SELECT %1 FROM TotaliCespiti WHERE IdScheda = %2 AND Esercizio = %3")
                          .arg(colonna)
                          .arg(scheda)
                          .arg(esercizio))
            .toDouble();
    }
    QString CampoScheda(int scheda, const QString &colonna)
    {
        return Valore(QStringLiteral("SELECT %1 FROM SchedeCespiti WHERE IdScheda = %2").arg(colonna).arg(scheda)).toString();
    }
    QStringList Avvisi() const
    {
        // The texts stay in the order they were given and pile up over the test; a test that wants
        // those of one call empties Ui.MessaggiPersonalizzati first.
        QStringList t;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            t << m.testo;
        return t;
    }
};
