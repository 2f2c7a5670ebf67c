// The production calendars on a temporary company: the weekly patterns, the closures, the day
// arithmetic and the working seconds, the set that reads each calendar once, and the company
// context that keeps the set through the warehouse's services. The closures' statement as SQL
// Server receives it comes through the TDS stand-in.
#include "warehouse/calendari_produzione.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/servizi_magazzino.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"
#include "server_tds_finto.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Risorsa non trovata: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

// One weekday's columns: hours, minutes, start, tolerances before and after, two pauses.
QString Giorno(const char *suffisso, int ore, int minuti, double inizio, int ante = 0, int post = 0, double p1 = 0,
               int d1 = 0, double p2 = 0, int d2 = 0)
{
    const QString s = QLatin1String(suffisso);
    return QStringLiteral("OreNumero%1 = %2, MinNumero%1 = %3, OraInizio%1 = %4, MinutiAnteTurno%1 = %5, "
                          "MinutiPostTurno%1 = %6, OraInizioPausa01%1 = %7, MinutiPausa01%1 = %8, "
                          "OraInizioPausa02%1 = %9, MinutiPausa02%1 = %10")
        .arg(s)
        .arg(ore)
        .arg(minuti)
        .arg(inizio)
        .arg(ante)
        .arg(post)
        .arg(p1)
        .arg(d1)
        .arg(p2)
        .arg(d2);
}

// A calendar working Monday to Friday alike.
QString Feriale(const char *codice, int ore, double inizio, int ante = 0, int post = 0, double p1 = 0, int d1 = 0,
                double p2 = 0, int d2 = 0)
{
    QString sql = QStringLiteral("INSERT INTO PRDCalendari (IdCalendario) VALUES ('%1');\n").arg(QLatin1String(codice));
    for (const char *g : {"Lun", "Mar", "Mer", "Gio", "Ven"})
        sql += QStringLiteral("UPDATE PRDCalendari SET %1 WHERE IdCalendario = '%2';\n")
                   .arg(Giorno(g, ore, 0, inizio, ante, post, p1, d1, p2, d2), QLatin1String(codice));
    return sql;
}

TDateTime Data(int a, int m, int g, int h = 0, int mi = 0)
{
    return EncodeDate(a, m, g) + EncodeTime(h, mi, 0, 0);
}

std::string Testo(TDateTime d) { return QDateTimeDaData(d).toString(QStringLiteral("ddd dd/MM/yyyy hh:mm")).toStdString(); }

struct Calendari : ::testing::Test {
    QTemporaryDir Dir;
    TXDatabase Db;
    TXCalendariProduzione Insieme{&Db};

    Calendari()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // STD as the demo's; OTTO from 8.00 with a pause at 10.30 and one before the shift; NOTTE
        // from 22.00 with an hour's tolerance; VUOTO works no day; O'K Mondays only; DOMENICA
        // Sundays only.
        CreaDatabaseSQLite(file, Risorsa("/schema/calendari.sql") + Feriale("STD", 8, 8.30, 0, 0, 10.30, 15, 12.30, 60) +
                                     Feriale("OTTO", 8, 8.00, 0, 0, 10.30, 15, 7.00, 30) +
                                     Feriale("NOTTE", 8, 22.00, 60) + QStringLiteral(R"(
INSERT INTO PRDCalendari (IdCalendario) VALUES ('VUOTO'), ('O''K'), ('DOMENICA');
UPDATE PRDCalendari SET OreNumeroLun = 7, MinNumeroLun = 30, OraInizioLun = 6.00 WHERE IdCalendario = 'O''K';
UPDATE PRDCalendari SET OreNumeroDom = 1, OraInizioDom = 9.00 WHERE IdCalendario = 'DOMENICA';
UPDATE PRDCalendari SET MinutiAnteTurnoDom = 600, MinutiPostTurnoSab = 15, OraInizioPausa02Dom = 16.45,
    MinutiPausa02Dom = 600 WHERE IdCalendario = 'STD';
INSERT INTO PRDCalendariChiusure (Data, FlTipoChiusura, IdCalendario, OreChiusura) VALUES
('2025-01-14 00:00:00', 0, '', 24.00),
('2025-01-15 00:00:00', 1, '', 2.30),
('2025-01-16 00:00:00', 1, '', 4.00),
('2025-01-16 00:00:00', 0, '', 5.00),
('2025-01-17 00:00:00', 5, 'NOTTE', 24.00),
('2025-01-27 00:00:00', 5, 'o''k', 3.00),
('2025-01-20 00:00:00', 5, 'O''K', 1.15),
('2025-01-21 00:00:00', 0, '', 30.00),
('2026-01-01 00:00:00', 0, '', 24.00);
)"));
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
    }

    TXCalendarioProduzione *C(const char *codice) { return Insieme.Calendario(QLatin1String(codice)); }

    QString Errore(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const EXError &e) {
            return e.Message();
        }
        return QString();
    }
};

} // namespace

TEST(CalendariOre, OraInSecondiArrotondaICentesimiPrimaDelModulo)
{
    const struct {
        double ore;
        int secondi;
    } casi[] = {{8.30, 30600}, {22.00, 79200}, {0, 0}, {24.00, 86400}, {8.75, 33300}, {8.2999999, 30600},
                {10.295, 37800}, {25.00, 90000}, {-1.30, -5400}};
    for (const auto &c : casi)
        EXPECT_EQ(OraInSecondi(c.ore), c.secondi) << c.ore;
}

// Monday is "Lun", Sunday "Dom"; a tolerance or pause of 600 minutes stays 36,000 seconds.
TEST_F(Calendari, LoSchemaSettimanaleDalleColonneDelGiorno)
{
    const TXCalInfoPerDay lun = C("STD")->GetInfoPerDay(1);
    EXPECT_EQ(lun.MinutiLavorativi, 480);
    EXPECT_EQ(lun.StartTime, 30600);
    EXPECT_EQ(lun.StartPausa1, 37800);
    EXPECT_EQ(lun.DurataPausa1, 900);
    EXPECT_EQ(lun.StartPausa2, 45000);
    EXPECT_EQ(lun.DurataPausa2, 3600);
    const TXCalInfoPerDay dom = C("STD")->GetInfoPerDay(7);
    EXPECT_EQ(dom.MinutiLavorativi, 0);
    EXPECT_EQ(dom.ExtraTimeAnte, 36000);
    EXPECT_EQ(dom.StartPausa2, 60300);
    EXPECT_EQ(dom.DurataPausa2, 36000);
    EXPECT_EQ(C("STD")->GetInfoPerDay(6).ExtraTimePost, 900);
    EXPECT_EQ(C("O'K")->GetInfoPerDay(1).MinutiLavorativi, 450);
    EXPECT_EQ(C("O'K")->GetInfoPerDay(2).MinutiLavorativi, 0);
    EXPECT_EQ(C("STD")->GetInfoPerDay(0).MinutiLavorativi, 0);
    EXPECT_EQ(C("STD")->GetInfoPerDay(8).StartTime, 0);
}

// Kinds 0 and 1 close every calendar, kind 5 only its own (its code a literal, quote and case
// aside); closures of one day add up and never go below nothing.
TEST_F(Calendari, ChiusureDiOgniTipo)
{
    const struct {
        const char *calendario;
        TDateTime giorno;
        int minuti;
    } casi[] = {
        {"STD", Data(2025, 1, 13), 480},  {"STD", Data(2025, 1, 14), 0},   {"STD", Data(2025, 1, 15), 330},
        {"STD", Data(2025, 1, 16), 0},    {"STD", Data(2025, 1, 17), 480}, {"NOTTE", Data(2025, 1, 17), 0},
        {"NOTTE", Data(2025, 1, 15), 330}, {"STD", Data(2025, 1, 21), 0},  {"STD", Data(2025, 1, 18), 0},
        {"O'K", Data(2025, 1, 20), 375},  {"O'K", Data(2025, 1, 27), 270}, {"O'K", Data(2025, 1, 13), 450},
        {"O'K", Data(2025, 1, 14), 0},
        {"STD", Data(2026, 1, 1), 0},     {"STD", Data(2026, 1, 2, 15, 0), 480},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(Insieme.MinutiLavorativi(QLatin1String(c.calendario), c.giorno), c.minuti)
            << c.calendario << " " << Testo(c.giorno);
        EXPECT_EQ(Insieme.DataValida(QLatin1String(c.calendario), c.giorno), c.minuti > 0);
    }
}

TEST_F(Calendari, GiorniLavorativiAvantiEIndietro)
{
    const struct {
        bool avanti;
        TDateTime da;
        int giorni;
        TDateTime atteso;
    } casi[] = {
        {true, Data(2025, 1, 10, 14, 30), 1, Data(2025, 1, 13, 14, 30)},  // Friday to Monday, same time
        {true, Data(2025, 1, 11), 1, Data(2025, 1, 13)},                  // the Saturday itself never counts
        {true, Data(2025, 1, 13, 9, 0), 1, Data(2025, 1, 15, 9, 0)},      // over the closed Tuesday
        {true, Data(2025, 1, 13), 0, Data(2025, 1, 13)},
        {true, Data(2025, 1, 13), -2, Data(2025, 1, 13)},
        {false, Data(2025, 1, 13), 3, Data(2025, 1, 8)},                  // Monday back to Wednesday
        {false, Data(2025, 1, 13, 7, 45), 1, Data(2025, 1, 10, 7, 45)},
        {true, Data(2025, 12, 30, 11, 0), 2, Data(2026, 1, 2, 11, 0)},    // the next year's holiday skipped
        {false, Data(2026, 1, 2), 2, Data(2025, 12, 30)},
        {false, Data(2025, 1, 2), 2, Data(2024, 12, 31)},
        {true, 0, 1, Data(1900, 1, 1)},                                  // the dates' origin, a Saturday
        {true, 99999, 1, Data(2173, 10, 14)},
        {false, -1000, 1, Data(1897, 4, 2)},                             // before 1900
    };
    for (const auto &c : casi) {
        const TDateTime r = c.avanti ? Insieme.DataSuccessiva(QStringLiteral("STD"), c.da, c.giorni)
                                     : Insieme.DataPrecedente(QStringLiteral("STD"), c.da, c.giorni);
        EXPECT_EQ(Testo(r), Testo(c.atteso)) << (c.avanti ? "+" : "-") << c.giorni << " da " << Testo(c.da);
    }
    EXPECT_EQ(Testo(Insieme.DataSuccessiva(QStringLiteral("std"), Data(2025, 1, 10))), Testo(Data(2025, 1, 13)));
    EXPECT_EQ(Testo(Insieme.DataPrecedente(QStringLiteral("STD"), Data(2025, 1, 13))), Testo(Data(2025, 1, 10)));
    // Each year read once, the next one as the days cross into it.
    TXCalendarioProduzione *std = C("STD");
    EXPECT_EQ(std->DettaglioAnno(2026), std->DettaglioAnno(2026));
    EXPECT_EQ(std->DettaglioAnno(2024)->MaxGiorni(), 366);
    EXPECT_EQ(std->DettaglioAnno(2025)->MaxGiorni(), 365);
    EXPECT_EQ(std->DettaglioAnno(2025)->getGiorno(366), 0);
}

TEST_F(Calendari, NumeroDiGiorniLavorativi)
{
    const struct {
        TDateTime a, b;
        bool conData2;
        int giorni;
    } casi[] = {
        {Data(2025, 1, 4), Data(2025, 1, 11), false, 4}, // Saturday to Saturday: Monday to Friday
        {Data(2025, 1, 4), Data(2025, 1, 11), true, 5},
        {Data(2025, 1, 11), Data(2025, 1, 4), true, 5},  // either order
        {Data(2025, 1, 11), Data(2025, 1, 12), true, 0}, // one weekend: none
        {Data(2025, 1, 13), Data(2025, 1, 13), true, 1},
        {Data(2025, 1, 13), Data(2025, 1, 17), false, 2}, // the closed Tuesday and Thursday out
        {Data(2025, 12, 29), Data(2026, 1, 5), true, 5},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Insieme.NumeroGiorni(QStringLiteral("STD"), c.a, c.b, c.conData2), c.giorni)
            << Testo(c.a) << " - " << Testo(c.b) << " " << c.conData2;
}

TEST_F(Calendari, SecondiLavorativiTraDueMomenti)
{
    const struct {
        const char *calendario;
        TDateTime a, b;
        qint64 secondi;
    } casi[] = {
        {"OTTO", Data(2025, 1, 13, 10, 0), Data(2025, 1, 13, 12, 0), 6300}, // the 10.30 pause out
        {"OTTO", Data(2025, 1, 13, 12, 0), Data(2025, 1, 13, 10, 0), 6300},
        {"OTTO", Data(2025, 1, 13, 10, 40), Data(2025, 1, 13, 11, 0), 900}, // inside the pause
        {"OTTO", Data(2025, 1, 13, 10, 0), Data(2025, 1, 15, 10, 0), 28800}, // the closed day out
        {"OTTO", Data(2025, 1, 13, 8, 0), Data(2025, 1, 13, 16, 30), 28800}, // capped at the day's minutes
        {"OTTO", Data(2025, 1, 13, 10, 0), Data(2025, 1, 14, 10, 0), -1},    // closed day
        {"OTTO", Data(2025, 1, 11, 10, 0), Data(2025, 1, 13, 10, 0), -1},    // Saturday
        {"OTTO", Data(2025, 1, 13, 10, 0), Data(2025, 1, 13, 16, 46), -1},   // past the shift and its pauses
        {"OTTO", Data(2025, 1, 13, 10, 0), Data(2025, 1, 13, 16, 45), 28800 - 7200},
        {"OTTO", Data(2025, 1, 14, 7, 0), Data(2025, 1, 14, 7, 30), -1},     // early: Monday's shift is over
        {"NOTTE", Data(2025, 1, 13, 23, 0), Data(2025, 1, 14, 2, 0), 10800}, // 02:00 is Monday's shift
        {"NOTTE", Data(2025, 1, 13, 21, 30), Data(2025, 1, 13, 23, 0), 5400},
        {"NOTTE", Data(2025, 1, 17, 23, 0), Data(2025, 1, 18, 1, 0), -1},   // NOTTE closed that Friday
        {"NOTTE", Data(2025, 1, 7, 2, 0), Data(2025, 1, 7, 23, 0), 28800 - 14400 + 3600}, // Monday's and Tuesday's shifts
    };
    for (const auto &c : casi)
        EXPECT_EQ(C(c.calendario)->DifferenzaInSecondi(c.a, c.b), c.secondi)
            << c.calendario << " " << Testo(c.a) << " - " << Testo(c.b);
}

// Every operation naming an unknown code refuses it and adds nothing; codes compare without case.
TEST_F(Calendari, CodiceSconosciutoENessunaDoppiaLettura)
{
    const QString atteso = QStringLiteral("Calendario \"NESSUNO\" non esistente!");
    const std::function<void()> operazioni[] = {
        [&] { Insieme.Calendario(QStringLiteral("NESSUNO")); },
        [&] { Insieme.DataValida(QStringLiteral("NESSUNO"), Data(2025, 1, 13)); },
        [&] { Insieme.DataSuccessiva(QStringLiteral("NESSUNO"), Data(2025, 1, 13)); },
        [&] { Insieme.DataSuccessiva(QStringLiteral("NESSUNO"), Data(2025, 1, 13), 2); },
        [&] { Insieme.DataPrecedente(QStringLiteral("NESSUNO"), Data(2025, 1, 13)); },
        [&] { Insieme.DataPrecedente(QStringLiteral("NESSUNO"), Data(2025, 1, 13), 2); },
        [&] { Insieme.MinutiLavorativi(QStringLiteral("NESSUNO"), Data(2025, 1, 13)); },
        [&] { Insieme.NumeroGiorni(QStringLiteral("NESSUNO"), Data(2025, 1, 13), Data(2025, 1, 20), true); },
    };
    for (const auto &op : operazioni)
        EXPECT_EQ(Errore(op), atteso);
    EXPECT_EQ(Errore([&] { Insieme.Calendario(QStringLiteral("X' OR '1'='1")); }),
              QStringLiteral("Calendario \"X' OR '1'='1\" non esistente!"));
    EXPECT_EQ(Errore([&] { Insieme.Calendario(QString()); }), QStringLiteral("Calendario \"\" non esistente!"));
    EXPECT_EQ(Insieme.Calendari().Count(), 0);

    EXPECT_EQ(C("std"), C("STD"));
    EXPECT_EQ(Insieme.Calendari().Count(), 1);
    // What is read stays until the set is emptied; a year not read yet is read as it stands.
    EXPECT_EQ(Insieme.MinutiLavorativi(QStringLiteral("STD"), Data(2025, 1, 13)), 480);
    Db.ExecuteDirect(QStringLiteral("UPDATE PRDCalendari SET OreNumeroLun = 4 WHERE IdCalendario = 'STD'"));
    Db.ExecuteDirect(QStringLiteral("INSERT INTO PRDCalendariChiusure (Data, OreChiusura) VALUES ('2025-01-13 00:00:00', 1.00)"));
    EXPECT_EQ(Insieme.MinutiLavorativi(QStringLiteral("STD"), Data(2025, 1, 13)), 480);
    Db.ExecuteDirect(QStringLiteral("INSERT INTO PRDCalendariChiusure (Data, OreChiusura) VALUES ('2027-01-04 00:00:00', 1.00)"));
    EXPECT_EQ(Insieme.MinutiLavorativi(QStringLiteral("STD"), Data(2027, 1, 4)), 420);
    Insieme.Clear();
    EXPECT_EQ(Insieme.Calendari().Count(), 0);
    EXPECT_EQ(Insieme.MinutiLavorativi(QStringLiteral("STD"), Data(2025, 1, 13)), 180);
}

// Without any working day the day arithmetic stops: at once for an empty weekly pattern, after ten
// years of closed days otherwise.
TEST_F(Calendari, CalendarioSenzaGiorniLavorativiSiFerma)
{
    const QString vuoto = QStringLiteral("Calendario \"VUOTO\" senza giorni lavorativi");
    EXPECT_EQ(Errore([&] { Insieme.DataSuccessiva(QStringLiteral("VUOTO"), Data(2025, 1, 13)); }), vuoto);
    EXPECT_EQ(Errore([&] { Insieme.DataPrecedente(QStringLiteral("VUOTO"), Data(2025, 1, 13), 5); }), vuoto);
    EXPECT_EQ(Errore([&] { Insieme.NumeroGiorni(QStringLiteral("VUOTO"), Data(2025, 1, 13), Data(2025, 2, 13), true); }),
              vuoto);
    EXPECT_FALSE(Insieme.DataValida(QStringLiteral("VUOTO"), Data(2025, 1, 13)));
    EXPECT_EQ(Insieme.DataSuccessiva(QStringLiteral("VUOTO"), Data(2025, 1, 13), 0), Data(2025, 1, 13));
    EXPECT_EQ(C("VUOTO")->DifferenzaInSecondi(Data(2025, 1, 13, 9, 0), Data(2025, 1, 13, 10, 0)), -1);

    // Every Sunday from 2020 to 2032 closed for DOMENICA alone.
    Db.ExecuteDirect(QStringLiteral(R"(
WITH RECURSIVE d(g) AS (SELECT '2020-01-05' UNION ALL SELECT date(g, '+7 days') FROM d WHERE g < '2032-12-31')
INSERT INTO PRDCalendariChiusure (Data, FlTipoChiusura, IdCalendario, OreChiusura)
SELECT g || ' 00:00:00', 5, 'DOMENICA', 24.00 FROM d)"));
    EXPECT_EQ(Errore([&] { Insieme.DataSuccessiva(QStringLiteral("DOMENICA"), Data(2021, 1, 1)); }),
              QStringLiteral("Calendario \"DOMENICA\" senza giorni lavorativi"));
    EXPECT_EQ(Testo(Insieme.DataSuccessiva(QStringLiteral("DOMENICA"), Data(2015, 1, 1), 3)), Testo(Data(2015, 1, 18)));
    EXPECT_EQ(Testo(Insieme.DataPrecedente(QStringLiteral("DOMENICA"), Data(2025, 1, 1))), Testo(Data(2019, 12, 29)));
}

// The company context makes the set on its connection, empties it at each company initialisation
// and frees it, through the services the warehouse installs at start-up.
TEST(CalendariContesto, IlContestoTieneLInsiemeTramiteIlMagazzino)
{
    TXDatabase azienda;
    azienda.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    InstallaServiziCalendari(nullptr);
    {
        std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
        EXPECT_EQ(CalendariProduzione, nullptr);
    }
    InstallaCalendariProduzione();
    ASSERT_NE(ServiziCalendari(), nullptr);
    {
        std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
        ASSERT_NE(CalendariProduzione, nullptr);
        EXPECT_EQ(CalendariProduzione->Database(), &azienda);
    }
    EXPECT_EQ(CalendariProduzione, nullptr);
    InstallaServiziCalendari(nullptr);
}

// One set for the program: made on the first connection, kept (emptied) when asked again, freed.
TEST(CalendariProduzione, UnSoloInsiemeDallaCreazioneAllaLiberazione)
{
    ASSERT_EQ(CalendariProduzione, nullptr);
    SvuotaCalendariProduzione(); // nothing to empty yet
    TXDatabase prima, seconda;
    CreaCalendariProduzione(&prima);
    TXCalendariProduzione *insieme = CalendariProduzione;
    ASSERT_NE(insieme, nullptr);
    EXPECT_EQ(insieme->Database(), &prima);
    EXPECT_EQ(insieme->Calendari().Count(), 0);
    EXPECT_EQ(insieme->Calendari().IndexOf(QStringLiteral("TURNO1")), -1);
    CreaCalendariProduzione(&seconda);
    EXPECT_EQ(CalendariProduzione, insieme);
    EXPECT_EQ(insieme->Database(), &prima);
    SvuotaCalendariProduzione();
    EXPECT_EQ(CalendariProduzione, insieme);
    LiberaCalendariProduzione();
    EXPECT_EQ(CalendariProduzione, nullptr);
    LiberaCalendariProduzione();
}

// What SQL Server receives: the code of a kind-5 closure as a Unicode literal, the year bound.
TEST(CalendariSQLServer, LeChiusureDellAnno)
{
    TServerTDSFinto server;
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("CalendariTDS"));
    db.SetTipoDataBase(tdbSQLServer);
    db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    db.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
    db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));
    QList<TServerTDSFinto::TColonna> colonne{{QStringLiteral("IdCalendario"), TServerTDSFinto::tcTesto}};
    QVariantList riga{QStringLiteral("O'K")};
    for (const char *g : {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"}) {
        colonne << TServerTDSFinto::TColonna{QStringLiteral("OreNumero") + QLatin1String(g), TServerTDSFinto::tcIntero};
        riga << 8;
    }
    server.Risultato(QStringLiteral("FROM PRDCalendari WHERE"), {colonne, {riga}});
    server.Risultato(QStringLiteral("FROM PRDCalendariChiusure"),
                     {{{QStringLiteral("Data"), TServerTDSFinto::tcDataOra},
                       {QStringLiteral("OreChiusura"), TServerTDSFinto::tcDecimale}},
                      {{QDateTime(QDate(2025, 1, 13), QTime()), QStringLiteral("2.30")}}});
    TXCalendariProduzione insieme(&db);
    EXPECT_EQ(insieme.MinutiLavorativi(QStringLiteral("O'K"), Data(2025, 1, 13)), 330);
    EXPECT_EQ(insieme.MinutiLavorativi(QStringLiteral("O'K"), Data(2025, 1, 12)), 480);
    QStringList testi;
    for (const TServerTDSFinto::TRichiesta &r : server.Richieste())
        if (r.Testo.contains(QLatin1String("PRDCalendari"))) {
            QStringList valori;
            for (const QVariant &v : r.Parametri)
                valori << v.toString();
            testi << r.Testo.simplified().replace(QRegularExpression(QStringLiteral("@P\\d+")), QStringLiteral("?")) +
                         QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']');
        }
    EXPECT_EQ(testi, (QStringList{
                         QStringLiteral("SELECT * FROM PRDCalendari WHERE IdCalendario = ? [O'K]"),
                         QStringLiteral("SELECT Data, OreChiusura FROM PRDCalendariChiusure WHERE YEAR(Data) = ? AND ( "
                                        "FlTipoChiusura IN (0, 1) OR ( FlTipoChiusura = 5 AND IdCalendario = N'O''K' ) ) [2025]"),
                     }));
}
