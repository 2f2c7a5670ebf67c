// Provisional customers made definitive: the two lists and their numbers, the code edits, the run
// on the company file (offers, counter, notes, letter of intent, rollback) and the attachment
// folders moved after the commit.

#include "crm/accounts/forms/definizione_provvisori.h"

#include "data/client_table.h"
#include "definizione_prova.h"
#include "ditta_conti.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reduces rows to their Codice column, in list order, so one comparison checks both content and
// order. A definitive row shows as new code, equals sign, old code: "00000121=P01".
QStringList Codici(const QList<TRigaProvvisoria> &r)
{
    QStringList c;
    for (const auto &x : r)
        c << x.Codice;
    return c;
}

// The expected lists below depend on this order, and rows are picked by index, so reordering or
// adding a row changes the numbers they expect.
const QList<TRigaProvvisoria> kProvvisori = {
    {QStringLiteral("P01"), QStringLiteral("Alfa")},
    {QStringLiteral("P02"), QStringLiteral("Beta")},
    {QStringLiteral("P03"), QStringLiteral("Gamma")},
    {QStringLiteral("P04"), QStringLiteral("Delta")},
};

} // namespace

TEST(ListeDefinizione, NumeriDalContatoreSenzaRiusoEResiTuttiInsieme)
{
    // 121 is the first number handed out, padded to eight digits as 00000121. With nullptr in
    // place of the lookup of existing codes, no move is expected to warn.
    TXListeDefinizione l(true, 121, nullptr);
    l.Carica(kProvvisori);
    // One by one, each first row down.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(l.Includi({0}).isEmpty());
    // Row 0 is a different customer at each pass, because a moved row leaves the upper list: P01
    // takes 121, P02 122, P03 123.
    EXPECT_EQ(Codici(l.Definitivi()),
              QStringList({"00000121=P01", "00000122=P02", "00000123=P03"}));
    // The second back and all down again: 122 is not handed out twice.
    l.Escludi({1});
    // After three moves the next number is 124, and putting back the single row P02 does not lower
    // it.
    EXPECT_EQ(l.KCodice(), 124);
    // P02 went back to the end of the provisional list, after P04. So P04 gets 124 and P02 gets
    // 125, which leaves the counter at 126.
    l.IncludiTutti();
    EXPECT_EQ(Codici(l.Definitivi()),
              QStringList({"00000121=P01", "00000123=P03", "00000124=P04", "00000125=P02"}));
    // All back gives a number back per row: 122, once skipped, stays skipped.
    l.EscludiTutti();
    // The counter drops by the number of rows sent back, not to the lowest number freed: 126 - 4 =
    // 122, although the first row had held 121.
    EXPECT_EQ(l.KCodice(), 122);
    // The rows return in the order of the definitive list, so P02 now stays last instead of
    // second.
    EXPECT_EQ(Codici(l.Provvisori()), QStringList({"P01", "P03", "P04", "P02"}));
    EXPECT_TRUE(l.Definitivi().isEmpty());
    // All down and all back restores it.
    l.IncludiTutti();
    // Four rows from 122 on use 122 to 125, so the next is 126; sending the four back subtracts 4
    // again.
    EXPECT_EQ(l.KCodice(), 126);
    l.EscludiTutti();
    EXPECT_EQ(l.KCodice(), 122);
}

TEST(ListeDefinizione, SelezionatiScendonoDallUltimoENessunaSelezioneMuoveIlPrimo)
{
    TXListeDefinizione l(true, 10, nullptr);
    l.Carica(kProvvisori);
    // The selection is given out of order on purpose: rows move from the highest index down, which
    // keeps the lower indexes valid. Index 2 (P03) takes 10, index 1 (P02) takes 11, index 0 (P01)
    // takes 12.
    l.Includi({0, 2, 1});
    EXPECT_EQ(Codici(l.Definitivi()), QStringList({"00000010=P03", "00000011=P02", "00000012=P01"}));
    EXPECT_EQ(Codici(l.Provvisori()), QStringList({"P04"}));
    // An empty selection means the first row; here P04 is the only one left.
    l.Includi({});
    EXPECT_EQ(l.Definitivi().last().VecchioCodice, QStringLiteral("P04"));
    // Manual numbering keeps the provisional code and never moves a counter.
    TXListeDefinizione m(false, 99, nullptr);
    m.Carica(kProvvisori);
    m.IncludiTutti();
    m.EscludiTutti();
    // Moving everything down and back kept the original order, so index 3 is P04 again.
    m.Includi({3});
    EXPECT_EQ(Codici(m.Definitivi()), QStringList({"P04=P04"}));
    // The 99 given to the constructor is ignored when numbering is off: the counter reads 0.
    EXPECT_EQ(m.KCodice(), 0);
}

TEST(ListeDefinizione, CodiciGiaDefinitiEModifiche)
{
    // Stands in for the customer lookup with two taken codes. It ignores case, so typing "ABC"
    // collides with "abc".
    const auto esiste = [](const QString &c) { return c.compare(QLatin1String("00000045"), Qt::CaseInsensitive) == 0 ||
                                                      c.compare(QLatin1String("abc"), Qt::CaseInsensitive) == 0; };
    // The counter starts on the taken number 45, so the first row moved runs into it.
    TXListeDefinizione l(true, 45, esiste);
    l.Carica(kProvvisori);
    // A taken number warns and moves all the same; "Aggiungi tutti" never warns.
    EXPECT_EQ(l.Includi({1}), QStringList({"Codice P02 - Cliente definitivo già presente"}));
    EXPECT_EQ(l.Definitivi().size(), 1);
    l.IncludiTutti();

    // Expected outcome of typing testo over the code 00000046. With numbering on, digits are
    // padded before the lookup, so "45" becomes 00000045 and is refused, while "7" becomes
    // 00000007. "X7" and "-3" stay as typed. Eight characters pass, nine or none do not. With
    // numbering off, "7" is not padded.
    const struct {
        bool numerazione;
        const char *testo, *errore, *codice;
    } casi[] = {
        {true, "123456789", "Dimensione codice cliente non corretta", "00000046"},
        {true, "", "Dimensione codice cliente non corretta", "00000046"},
        {true, "ABC", "Cliente definitivo già presente", "00000046"},
        {true, "45", "Cliente definitivo già presente", "00000046"},
        {true, "7", "", "00000007"},
        {true, "X7", "", "X7"},
        {true, "-3", "", "-3"},
        {true, "12345678", "", "12345678"},
        {false, "7", "", "7"},
    };
    for (const auto &c : casi) {
        // New lists for each case, so an accepted edit cannot carry over. Starting at 46 gives row
        // 0 a code the lookup does not know.
        TXListeDefinizione m(c.numerazione, 46, esiste);
        m.Carica(kProvvisori);
        m.Includi({0});
        EXPECT_EQ(m.ModificaCodice(0, QString::fromUtf8(c.testo)), QString::fromUtf8(c.errore)) << c.testo;
        // Read after refused edits too: a refusal must leave 00000046 in place.
        EXPECT_EQ(m.Definitivi().at(0).NuovoCodice, QLatin1String(c.codice)) << c.testo;
    }
}

// Picks the row to select once rows have left a list, from the old row and the number of rows
// remaining. Row 2 of 5 stays; row 4 of 3 falls back to the last index, 2; row 0 gives -1, and so
// does an empty list.
TEST(ListeDefinizione, RigaSelezionataDopoLoSpostamento)
{
    EXPECT_EQ(TXListeDefinizione::RigaDopoSpostamento(2, 5), 2);
    EXPECT_EQ(TXListeDefinizione::RigaDopoSpostamento(4, 3), 2);
    EXPECT_EQ(TXListeDefinizione::RigaDopoSpostamento(0, 3), -1);
    EXPECT_EQ(TXListeDefinizione::RigaDopoSpostamento(1, 0), -1);
}

// ---------------------------------------------------------------------------- the run

namespace {

// Both P01 and P02 carry a letter of intent, but only P02 has an exemption, so the two treatments
// can be told apart. 00000200 is the single existing customer and provides the collision; the
// counter at 120 makes 121 the next number.
constexpr const char *kDatiRun =
    "INSERT INTO ClientiProvv (IdConto, RagioneSociale, Note01, Note02, IdEsenzione, DataLettIntento, "
    "NumLettIntento) VALUES "
    "('P01', 'Alfa srl', 'nota uno', 'nota due', '', '2026-01-10', 'L1'),"
    "('P02', 'Beta spa', '', '', 'N8', '2026-02-01', 'L2'),"
    "('P03', 'Gamma', '', '', '', NULL, ''),"
    "('P04', 'Delta', '', '', '', NULL, ''),"
    "('P05', 'Epsilon', '', '', '', NULL, '');"
    "INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000200', 'Già cliente');"
    "INSERT OR REPLACE INTO Contatori (Tabella, Contatore) VALUES ('Clienti_CP', 120);"
    // Two offers of P01 (rows of both provisional types and a normal row), one of another customer
    // with the same provisional product.
    "INSERT INTO OfferteCliTeste (KOfferteCliT, Numero, IdClienteTp, IdCliente) VALUES "
    "(1, 1, 'CP', 'P01'), (2, 2, 'CP', 'P01'), (3, 3, 'CL', '00000001');"
    "INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, KOfferteCliR, IdClienteTp, IdCliente) "
    "VALUES (1, 1, 51, 'PRV1', 11, 'CP', 'P01'), (1, 2, 1, 'ART1', 12, 'CP', 'P01'),"
    "(2, 1, 52, 'PRV2', 21, 'CP', 'P01'), (3, 1, 51, 'PRV1', 31, 'CL', '00000001'),"
    "(3, 2, 51, 'PRV9', 32, 'CL', '00000001');";

// Builds a fresh company per test, with the parameters of a complete run. Ditta is declared before
// Ambiente, which holds a pointer to its database, so the database is destroyed after its user. Ui
// records the messages shown during a run.
struct DefinizioneRun : ::testing::Test {
    DittaConti Ditta{QLatin1String(kDatiRun)};
    UiScriptata Ui;
    AmbienteDefinizioneProva Ambiente;
    TParametriDefinizioneClienti Par;
    QTemporaryDir Allegati;

    DefinizioneRun()
    {
        Ambiente.Db = &Ditta.Db;
        // Some change of the run's own to be undone with it.
        Ambiente.TabellaToccata = QStringLiteral("ClientiProvv");
        // Matches the IdEsenzione of P02 in the data, which makes P02 the customer whose letter of
        // intent matters.
        Ambiente.EsenzioneLettera = QStringLiteral("N8");
        Par.CalcolaCodice = true;
        // The provisional row types 51 and 52 pair with the definitive types 61 and 62; the offer
        // checks rely on these pairs.
        Par.TPRigoProdProvv = 51;
        Par.TPRigoOmaProvv = 52;
        Par.TPRigoProdDef = 61;
        Par.TPRigoOmaDef = 62;
        Par.ModuloOfferte = true;
        Par.DataLavoro = EncodeDate(2026, 12, 15);
        // The keys are column names of Clienti: the values 2 and 3 are read back from those
        // columns after the run.
        Par.NumeroCopie = {{QStringLiteral("NumCopieBolla"), 2}, {QStringLiteral("NumCopieFattura"), 3}};
        Par.FlRaggFattura = 1;
        Par.PagamentoUtente = QStringLiteral("RB");
        Par.CartelleAllegati = true;
        Par.PathDocumenti = Allegati.path();
    }
    // Gives the value as text, so counts are compared with strings such as "1".
    QString V(const QString &sql) { return Ditta.Valore(sql).toString(); }
    // The new code comes first, the old one second; swapping them still compiles, since both are
    // plain text.
    static TRigaDefinizione R(const char *nuovo, const char *vecchio) { return {nuovo, vecchio, QString()}; }
};

} // namespace

TEST_F(DefinizioneRun, DefinisceClientiOfferteContatoreENote)
{
    // A folder is named by account type plus code, CP and P01, inside an area folder. P02 gets one
    // in Immagini only, so an area without a folder for it is covered too.
    QDir(Allegati.path()).mkpath(QStringLiteral("Documenti/CPP01"));
    QDir(Allegati.path()).mkpath(QStringLiteral("Immagini/CPP01"));
    QDir(Allegati.path()).mkpath(QStringLiteral("Immagini/CPP02"));
    TXDefinizioneClientiProvv run(&Ditta.Db, Par, Ambiente);
    // Verifica returns an empty text when the rows can be run; anything else is the message for
    // the user.
    ASSERT_TRUE(run.Verifica({R("00000121", "P01")}).isEmpty());
    ASSERT_TRUE(run.Esegui({R("00000121", "P01"), R("00000122", "P02")})) << run.Errore.toStdString();

    // The notes cross over: Note01 of the new customer holds "nota due" and Note02 "nota uno". In
    // SQL, joining with a NULL gives NULL, so one unset column would spoil the whole comparison.
    EXPECT_EQ(V("SELECT RagioneSociale || '|' || Note01 || '|' || Note02 || '|' || IdContoTp || '|' || "
                "NumCopieBolla || '|' || NumCopieFattura || '|' || FlRaggFattura || '|' || IdPagamento "
                "FROM Clienti WHERE IdConto = '00000121'"),
              QStringLiteral("Alfa srl|nota due|nota uno|CL|2|3|1|RB"));
    // Without an exemption the letter of intent goes; with one it stays, and the user is told.
    EXPECT_EQ(V("SELECT COALESCE(DataLettIntento, 'vuota') || NumLettIntento FROM Clienti WHERE IdConto = '00000121'"),
              QStringLiteral("vuota"));
    EXPECT_EQ(V("SELECT NumLettIntento FROM Clienti WHERE IdConto = '00000122'"), QStringLiteral("L2"));
    // One message for two customers: P01 has no exemption and causes none. The ASSERT protects the
    // index below.
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Inserire riferimenti lettera intento al cliente: 00000122 Beta spa"));
    // The provisional rows marked, the counter raised.
    EXPECT_EQ(V("SELECT IdCliente || '|' || date(DataDefStato) FROM ClientiProvv WHERE IdConto = 'P01'"),
              QStringLiteral("00000121|2026-12-15"));
    // The counter stores the last number used, 122, not the next one.
    EXPECT_EQ(V("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'"), QStringLiteral("122"));
    // Offers: both headers and only the provisional rows go to the customer; those products'
    // provisional rows become definitive in every offer, other products stay.
    EXPECT_EQ(V("SELECT group_concat(IdClienteTp || IdCliente, ',') FROM (SELECT * FROM OfferteCliTeste ORDER BY 1)"),
              QStringLiteral("CL00000121,CL00000121,CL00000001"));
    // Row 11 changes type and customer. Row 12 is a normal row and keeps CPP01. Row 31 has the
    // same product PRV1 in another customer's offer, so only its type changes. Row 32 holds PRV9,
    // which P01 never had, and stays 51.
    EXPECT_EQ(V("SELECT group_concat(KOfferteCliR || ':' || TipoRigo || IdClienteTp || IdCliente, ',') FROM "
                "(SELECT * FROM OfferteCliRighe ORDER BY KOfferteCliR)"),
              QStringLiteral("11:61CL00000121,12:1CPP01,21:62CL00000121,31:61CL00000001,32:51CL00000001"));
    EXPECT_EQ(Ambiente.Spostati, QStringList({"CPP01>CL00000121", "CPP02>CL00000122"}));
    // Folders moved after the commit, in every area.
    EXPECT_TRUE(QDir(Allegati.filePath(QStringLiteral("Documenti/CL00000121"))).exists());
    EXPECT_TRUE(QDir(Allegati.filePath(QStringLiteral("Immagini/CL00000121"))).exists());
    EXPECT_TRUE(QDir(Allegati.filePath(QStringLiteral("Immagini/CL00000122"))).exists());
    EXPECT_FALSE(QDir(Allegati.filePath(QStringLiteral("Immagini/CPP01"))).exists());
    // P02 had no folder in Documenti, and that is no reason for a warning.
    EXPECT_TRUE(run.Avvisi.isEmpty());
}

TEST_F(DefinizioneRun, UnErroreAnnullaTuttoELeCartelleRestano)
{
    QDir(Allegati.path()).mkpath(QStringLiteral("Documenti/CPP01"));
    // Rows to run, the old code at which the environment is made to fail (empty for none) and the
    // exact error. In each case at least one valid row comes before the failing one, so there is
    // work to undo.
    const struct {
        QList<TRigaDefinizione> righe;
        QString fallisci, errore;
    } casi[] = {
        // The fifth code is a customer's already.
        {{R("00000121", "P01"), R("00000122", "P02"), R("00000123", "P03"), R("00000124", "P04"),
          R("00000200", "P05")},
         {}, QStringLiteral("Cliente definitivo già presente (00000200)")},
        {{R("00000121", "P01"), R("00000122", "P99")}, {}, QStringLiteral("Errore in lettura cliente provvisorio (P99)")},
        {{R("00000121", "P01"), R("00000122", "P02")}, QStringLiteral("P02"),
         QStringLiteral("Errore in spostamento dati CRM del cliente provvisorio (P02)")},
        // Two rows given one code: the database refuses the second.
        {{R("00000121", "P01"), R("00000121", "P02")}, {}, QStringLiteral("Cliente definitivo già presente (00000121)")},
    };
    for (const auto &c : casi) {
        Ambiente.FallisciPer = c.fallisci;
        TXDefinizioneClientiProvv run(&Ditta.Db, Par, Ambiente);
        EXPECT_FALSE(run.Esegui(c.righe));
        EXPECT_EQ(run.Errore, c.errore);
        // A transaction left open would also spoil the next case, which uses the same database.
        EXPECT_FALSE(Ditta.Db.InTransaction());
        // The one customer is the 00000200 of the test data.
        EXPECT_EQ(V("SELECT COUNT(*) FROM Clienti"), QStringLiteral("1")) << c.errore.toStdString();
        // A NULL compared with <> is not true in SQL, so only values actually filled in are
        // counted.
        EXPECT_EQ(V("SELECT COUNT(*) FROM ClientiProvv WHERE IdCliente <> '' OR Referente <> ''"), QStringLiteral("0"));
        EXPECT_EQ(V("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'"), QStringLiteral("120"));
        EXPECT_EQ(V("SELECT COUNT(*) FROM OfferteCliTeste WHERE IdClienteTp = 'CP'"), QStringLiteral("2"));
        EXPECT_TRUE(QDir(Allegati.filePath(QStringLiteral("Documenti/CPP01"))).exists());
    }
    // A pro-forma copies' number that is no number ends the run like any other error.
    Ambiente.FallisciPer.clear();
    // With this module on, the run reads the pro-forma copies' number, and "due" cannot be
    // converted.
    Par.ModuloParcelle = true;
    Par.NumCopieProFormaPref = QStringLiteral("due");
    TXDefinizioneClientiProvv run(&Ditta.Db, Par, Ambiente);
    EXPECT_FALSE(run.Esegui({R("00000121", "P01")}));
    EXPECT_TRUE(run.Errore.contains(QStringLiteral("'due' non è un numero intero valido"))) << run.Errore.toStdString();
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_EQ(V("SELECT COUNT(*) FROM Clienti"), QStringLiteral("1"));
    EXPECT_EQ(V("SELECT Contatore FROM Contatori WHERE Tabella = 'Clienti_CP'"), QStringLiteral("120"));
}

TEST_F(DefinizioneRun, VerificheECodiciInSicurezza)
{
    TXDefinizioneClientiProvv run(&Ditta.Db, Par, Ambiente);
    EXPECT_EQ(run.Verifica({}), QStringLiteral("Nessun cliente da definire"));
    // One row type at 0 is enough for the refusal; the other three are still set.
    Par.TPRigoOmaDef = 0;
    // A new run is built after Par changes, so the test does not depend on whether a run copies
    // its parameters.
    TXDefinizioneClientiProvv senzaTipi(&Ditta.Db, Par, Ambiente);
    EXPECT_EQ(senzaTipi.Verifica({R("00000121", "P01")}),
              QStringLiteral("Tipi rigo prodotto non correttamente definiti in configurazione modulo richieste di "
                             "offerte fornitori"));
    // The type is still 0, but with the offers module off the row types are not checked.
    Par.ModuloOfferte = false;
    EXPECT_TRUE(TXDefinizioneClientiProvv(&Ditta.Db, Par, Ambiente).Verifica({R("00000121", "P01")}).isEmpty());

    // A quote in a code is a value, never SQL; a code too long is refused before anything.
    TXDefinizioneClientiProvv q(&Ditta.Db, Par, Ambiente);
    // A quote in the new code is refused with its own message. In the old code, below, it is
    // merely searched for, and the error is that of a provisional customer not found.
    EXPECT_FALSE(q.Esegui({R("0'; --", "P01")}));
    EXPECT_TRUE(q.Errore.contains(QLatin1String("apostrofo"))) << q.Errore.toStdString();
    EXPECT_FALSE(q.Esegui({R("00000121", "P' OR '1'='1")}));
    EXPECT_EQ(q.Errore, QStringLiteral("Errore in lettura cliente provvisorio (P' OR '1'='1)"));
    // Nine characters, one over the limit of eight.
    EXPECT_FALSE(q.Esegui({R("123456789", "P01")}));
    EXPECT_EQ(q.Errore, QStringLiteral("Dimensione codice cliente non corretta (123456789)"));
    EXPECT_EQ(V("SELECT COUNT(*) FROM Clienti"), QStringLiteral("1"));
}

TEST(CartelleAllegati, SoloNomiSempliciEAvvisoSeNonSiSposta)
{
    QTemporaryDir d;
    QDir(d.path()).mkpath(QStringLiteral("A/CPX1"));
    QDir(d.path()).mkpath(QStringLiteral("B/CPX1"));
    QDir(d.path()).mkpath(QStringLiteral("B/CL00000001"));  // the target exists: the rename fails
    QDir(d.path()).mkpath(QStringLiteral("CP.."));
    // The area folders are handled one by one: the rename in A succeeds although the one in B
    // fails, and the single warning names the folder left behind.
    const QStringList avvisi = SpostaCartelleAllegati(d.path(), QStringLiteral("CP"), QStringLiteral("X1"),
                                                      QStringLiteral("CL"), QStringLiteral("00000001"));
    EXPECT_TRUE(QDir(d.filePath(QStringLiteral("A/CL00000001"))).exists());
    ASSERT_EQ(avvisi.size(), 1);
    EXPECT_TRUE(avvisi[0].contains(QLatin1String("CPX1")));
    // With an empty type the code alone would be the folder name, so ".." would mean the parent
    // folder and "a/b" a path. Such codes, and an empty one, come back without a warning.
    for (const char *codice : {"..", "a/b", "..\\x", ""})
        EXPECT_TRUE(SpostaCartelleAllegati(d.path(), QString(), QLatin1String(codice), QStringLiteral("CL"),
                                           QStringLiteral("1"))
                        .isEmpty());
}
