// States, reservations, last loads, fulfilled serials and totals of serials, on a temporary company.
#include "ditta_matricole.h"

#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"

namespace
{

// The production test the reservation rule asks, without the work-cycle module.
class TCicliFinti : public IServiziCicli {
public:
    // The three module queries below answer with this flag at the moment they are called, so a
    // test can switch production on or off after the object has been installed.
    bool Produzione = true;
    bool ModuloProduzione_Attivo() override { return Produzione; }
    bool MagazzinoFasi_Attivo() override { return Produzione; }
    bool Produzione_Attivo() override { return Produzione; }
    // No cycle is ever found: 0 comes back and the query passed in is left untouched. The
    // reservation tests build their orders and phases directly in the tables.
    int LeggiCicloPerProdotto(TXQuery *, TXTipoLetturaCiclo, const QString &, const QString &, TDateTime, int,
                              const QString &) override
    {
        return 0;
    }
    int TrovaAlternativa(const QString &, const QString &, TDateTime, const QString &) override { return 0; }
};

// Each test starts with serial S1 of product MAT1 and no movement. Tests add head rows and serial
// rows with the helpers, call the module, then compare either the computed state or what was
// stored on the serial.
struct StatiMatricole : DittaMatricole {
    StatiMatricole()
    {
        // The causals differ in what the rules look at: CA and CP are loads with load order 1 and
        // 5, SV is an unload, RC is a load marked as a customer return. S1 starts with FlPrenotato
        // 1, so that a cleared reservation can be seen.
        Esegui(QStringLiteral(
            "INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlTipoCausale, FlClasse, FlTipoMovimento, FlResiCliQta, "
            "OrdineCarMat) VALUES ('CA', 'Carico da acquisto', 0, 1, 0, 0, 1), ('CP', 'Carico da produzione', 0, 1, "
            "0, 0, 5), ('SV', 'Scarico per vendita', 1, 1, 0, 0, 0), ('RC', 'Reso da cliente', 0, 1, 0, 1, 0);"
            "INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat, FlPrenotato) VALUES ('MAT1', 'S1', 'SN', "
            "1)"));
    }
    // The installed service can be a local object of the test body, which is destroyed before the
    // fixture. Resetting the pointer here keeps the next test from calling a dead object.
    ~StatiMatricole() override { InstallaServiziCicli(nullptr); }

    // Key of the last serial row written, starting from 1 for the first row of each test. Tests
    // address rows by this number (KDettMat = 3 is the third row), so adding or moving a Movimento
    // or Dettaglio call shifts the keys they use.
    int FKDett = 0;
    // A warehouse movement row (99) with one serial row of S1.
    void Movimento(int kmov, const char *data, int protocollo, const char *causale, int segno, const QString &altro = {})
    {
        // The exercise is fixed at 2024 and the time at midnight, so two movements on the same
        // date differ by causal and protocol alone.
        Esegui(QStringLiteral("INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, IdCausale) "
                              "VALUES (%1, 2024, %2, '%3 00:00:00', '%4')")
                   .arg(kmov)
                   .arg(protocollo)
                   .arg(QLatin1String(data), QLatin1String(causale)));
        // The serial row finds its movement through the row key, which holds kmov, while the head
        // key stays 0. An omitted phase becomes a quoted empty string, not NULL.
        Dettaglio(99, 0, kmov, segno, 1, altro.isEmpty() ? QStringLiteral("''") : altro);
    }
    // The sign is 1 for a load, -1 for an unload and 0 for no stock effect. The phase goes into
    // the SQL as it stands, so callers must include the quotes, as in 'F1'; lot and serial are
    // quoted by the statement itself.
    void Dettaglio(int tipo, int ktesta, int krigo, int segno, double quantita, const QString &fase = QStringLiteral("''"),
                   int magazzino = 1, const QString &lotto = QString(), const QString &matricola = QStringLiteral("S1"))
    {
        Esegui(QStringLiteral("INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, KRigoDoc, "
                              "FlTipoMovimento, IdProdotto, IdMatricola, Quantita, IdFase, IdMagazzino, IdLotto) VALUES "
                              "(%1, %2, %3, %4, %5, 'MAT1', '%6', %7, %8, %9, '%10')")
                   .arg(++FKDett)
                   .arg(tipo)
                   .arg(ktesta)
                   .arg(krigo)
                   .arg(segno)
                   .arg(matricola)
                   .arg(quantita)
                   .arg(fase)
                   .arg(magazzino)
                   .arg(lotto));
    }
    // Reads the stored columns as state/reservation: "2/0" is state 2, not reserved. It computes
    // nothing, so it shows just what the update methods have written.
    QString Stato() { return Valore(QStringLiteral("SELECT FlStato || '/' || FlPrenotato FROM MATMatricole WHERE IdMatricola = 'S1'")); }
};

} // namespace

TEST_F(StatiMatricole, CaricatoEVenduto)
{
    // The state follows the balance of the serial rows: with none it is 0, after one load it is 1,
    // and after a load and an unload it is 2.
    EXPECT_EQ(Modulo->CalcolaStatoMatricola(QStringLiteral("MAT1"), QStringLiteral("S1")), 0);
    Movimento(10, "2024-01-10", 1, "CA", 1);
    EXPECT_EQ(Modulo->CalcolaStatoMatricola(QStringLiteral("MAT1"), QStringLiteral("S1")), 1);
    Movimento(11, "2024-02-10", 2, "SV", -1);
    Modulo->AggiornaStatoMatricole(11, QStringLiteral("MAT1"), QStringLiteral("S1"), QString(), 0, true);
    // Sold: state 2 and the reservation cleared.
    EXPECT_EQ(Stato(), QStringLiteral("2/0"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(StatiMatricole, ScaricatoDueVolte)
{
    Movimento(10, "2024-01-10", 1, "CA", 1);
    Movimento(11, "2024-02-10", 2, "SV", -1);
    Movimento(12, "2024-02-11", 3, "SV", -1);
    // One load against two unloads leaves -1, which the calculation reports as 22. The stored
    // state is still 2, so the excess is visible in the return value and not on the serial.
    EXPECT_EQ(Modulo->CalcolaStatoMatricola(QStringLiteral("MAT1"), QStringLiteral("S1")), 22);
    Modulo->AggiornaStatoMatricole(12, QStringLiteral("MAT1"), QStringLiteral("S1"), QString(), 0, false);
    EXPECT_EQ(Stato(), QStringLiteral("2/0"));
    EXPECT_EQ(Messaggi(), QString());
    // The last argument decides whether the excess is reported. The call above with false stores
    // the same state and leaves no message.
    Modulo->AggiornaStatoMatricole(12, QStringLiteral("MAT1"), QStringLiteral("S1"), QString(), 0, true);
    EXPECT_EQ(Messaggi(),
              QStringLiteral("Prodotto <MAT1> matricola <S1>: attenzione lo scarico risulta maggiore del carico"));
}

TEST_F(StatiMatricole, ResoDaClienteConMatricoleNonCaricate)
{
    // Sold without a load of its own, then returned by the customer through a returning causal.
    Movimento(11, "2024-02-10", 2, "SV", -1);
    Movimento(12, "2024-02-20", 3, "RC", 1);
    // The balance is -1 + 1 = 0, which normally reads as unloaded. With FlUsaMatNoCar on, the same
    // two rows give 1, because the load's causal is marked as a customer return.
    EXPECT_EQ(Modulo->CalcolaStatoMatricola(QStringLiteral("MAT1"), QStringLiteral("S1")), 2);
    Configura(QStringLiteral("FlGesMatricole=1\nFlUsaMatNoCar=1"));
    EXPECT_EQ(Modulo->CalcolaStatoMatricola(QStringLiteral("MAT1"), QStringLiteral("S1")), 1);
    // A load that is not a return leaves the balance at 2.
    Esegui(QStringLiteral("UPDATE MovMagazzino SET IdCausale = 'CA' WHERE KMovMag = 12"));
    EXPECT_EQ(Modulo->CalcolaStatoMatricola(QStringLiteral("MAT1"), QStringLiteral("S1")), 2);
}

TEST_F(StatiMatricole, RigheCheContanoPerLoStato)
{
    // Counted: movements without phase, phase movements not tied to a warehouse movement. Not
    // counted: a document's rows, a movement row with a phase, a phase row with its warehouse
    // movement, rows without stock effect; NULL quantities add nothing.
    Esegui(QStringLiteral("INSERT INTO CLVMovMagazzino (KMagTR, IdCausale, KMovMag) VALUES (50, 'CP', 0), (51, 'CP', 10)"));
    Dettaglio(0, 1, 1, 1, 5);
    Dettaglio(99, 0, 20, 1, 5, QStringLiteral("'F1'"));
    Dettaglio(199, 0, 51, 1, 5, QStringLiteral("'F1'"));
    Dettaglio(99, 0, 21, 0, 5);
    Dettaglio(99, 0, 22, -1, 0);
    // The fifth Dettaglio call wrote this row. It is an unload that would otherwise count, so the
    // NULL has to be treated as zero in the sum.
    Esegui(QStringLiteral("UPDATE MATDettMatricole SET Quantita = NULL WHERE KDettMat = 5"));
    // Each of the first three rows would add 5 and turn the state to 1 if it were counted, so 0
    // shows that all of them are left out.
    EXPECT_EQ(Modulo->CalcolaStatoMatricola(QStringLiteral("MAT1"), QStringLiteral("S1")), 0);
    // Phase movement 50 has KMovMag 0, while 51 above points to warehouse movement 10. That link
    // is the difference that makes this row count.
    Dettaglio(199, 0, 50, 1, 1, QStringLiteral("'F1'"));
    EXPECT_EQ(Modulo->CalcolaStatoMatricola(QStringLiteral("MAT1"), QStringLiteral("S1")), 1);
    // Compared at the integer format's decimals: 0.6 out against 1 in is an even balance.
    Dettaglio(99, 0, 23, -1, 0.6);
    // The remainder 1 - 0.6 = 0.4 becomes 0 without decimals, hence state 2 where an exact
    // comparison would still give 1.
    EXPECT_EQ(Modulo->CalcolaStatoMatricola(QStringLiteral("MAT1"), QStringLiteral("S1")), 2);
}

TEST_F(StatiMatricole, ChiaviVuote)
{
    // Returns the exception text, or an empty string when nothing is thrown, so a call that
    // accepts an empty key fails the comparison too.
    const auto errore = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(errore([&] { Modulo->CalcolaStatoMatricola(QString(), QStringLiteral("S1")); }),
              QStringLiteral("CalcolaStatoMatricola: errore in passaggio parametri"));
    EXPECT_EQ(errore([&] { Modulo->AggiornaStatoMatricole(0, QStringLiteral("MAT1"), QString(), QString(), 0, true); }),
              QStringLiteral("AggiornaStatoMatricola: errore in passaggio parametri"));
    EXPECT_EQ(errore([&] { Modulo->AggiornaPrenotatoMatricole(QString(), QString(), -1); }),
              QStringLiteral("AggiornaPrenotatoMatricole: errore in passaggio parametri"));
}

TEST_F(StatiMatricole, PosizioneDellUltimoCarico)
{
    Esegui(QStringLiteral("INSERT INTO CLVMovMagazzino (KMagTR, IdCausale, DataMovimento, Protocollo, KMovMag) VALUES "
                          "(60, 'CP', '2024-02-01 00:00:00', 9, 0)"));
    // Two loads on the same day: the causal's load order decides; the row being written is left out.
    Movimento(10, "2024-01-10", 1, "CA", 1);
    // Row 1 belongs to movement 10. Its variant V1 is set here because a later step makes this
    // load the winner and expects the variant to follow.
    Esegui(QStringLiteral("UPDATE MATDettMatricole SET IdMagazzino = 1, IdLotto = 'L1', IdVariante = 'V1' WHERE KDettMat = 1"));
    Dettaglio(199, 0, 60, 1, 1, QStringLiteral("'F2'"), 4, QStringLiteral("LF"));
    Movimento(12, "2024-02-01", 3, "CA", 1);
    Esegui(QStringLiteral("UPDATE MATDettMatricole SET IdMagazzino = 2, IdLotto = 'L2' WHERE KDettMat = 3"));
    Movimento(13, "2024-02-10", 4, "SV", -1);
    // The first argument is the key of the movement being written, excluded from the search for
    // the last load. FX and 9 are fallbacks for phase and warehouse, and here the load found
    // replaces both.
    Modulo->AggiornaStatoMatricole(13, QStringLiteral("MAT1"), QStringLiteral("S1"), QStringLiteral("FX"), 9, false);
    // The phase load (order 5) beats the purchase (order 1) on 01/02: its phase, warehouse and lot.
    const QString posizione = QStringLiteral(
        "SELECT IdFase || '|' || IdVariante || '|' || IdLotto || '|' || IdMagazzino FROM MATMatricole WHERE "
        "IdMatricola = 'S1'");
    EXPECT_EQ(Valore(posizione), QStringLiteral("F2||LF|4"));
    // Leaving the phase row out, the purchase of 01/02; the phase passed in stays.
    Modulo->AggiornaStatoMatricole(60, QStringLiteral("MAT1"), QStringLiteral("S1"), QStringLiteral("FX"), 9, false);
    // Movement 12 now wins with lot L2 and warehouse 2. Its own phase is empty, which is why FX
    // survives while the 9 does not.
    EXPECT_EQ(Valore(posizione), QStringLiteral("FX||L2|2"));
    // Same date and causal order: the greater protocol.
    Esegui(QStringLiteral("UPDATE MovMagazzino SET DataMovimento = '2024-02-01 00:00:00', Protocollo = 7 WHERE KMovMag = 10"));
    // Movements 10 and 12 now share the date and causal CA, so protocol 7 beats protocol 3 and the
    // position comes from the older key.
    Modulo->AggiornaStatoMatricole(60, QStringLiteral("MAT1"), QStringLiteral("S1"), QString(), 9, false);
    EXPECT_EQ(Valore(posizione), QStringLiteral("|V1|L1|1"));
    // No load: the values passed in.
    Esegui(QStringLiteral("DELETE FROM MATDettMatricole WHERE FlTipoMovimento = 1"));
    Modulo->AggiornaStatoMatricole(0, QStringLiteral("MAT1"), QStringLiteral("S1"), QStringLiteral("F9"), 3, false);
    // Lot and variant have no fallback argument, so they end up empty instead of keeping L1 and V1
    // from the previous step.
    EXPECT_EQ(Valore(posizione), QStringLiteral("F9|||3"));
}

TEST_F(StatiMatricole, PrenotazioniPerDocumento)
{
    // The load is a precondition of every case below, since a serial with no stock on hand cannot
    // be reserved.
    Movimento(10, "2024-01-10", 1, "CA", 1);
    Esegui(QStringLiteral(
        "INSERT INTO PackingTeste (KPackingT, Anno, Serie, Numero, FlGeneraDoc) VALUES (1, 2024, 0, 1, 0);"
        "INSERT INTO LPRPrelieviR (KPrelieviR) VALUES (1);"
        "INSERT INTO PRDODP (KODP, FlStato) VALUES (1, 3);"
        "INSERT INTO PRDRichieste (KPRDRichiesta, KODP) VALUES (1, 1);"
        "INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, FlStato) VALUES (1, 1, 10, 2);"
        "INSERT INTO PrevProduzRighe (KPrevR, FlStato) VALUES (1, 0);"
        "INSERT INTO PrevProduzDett (KPrevD, QuantitaRie) VALUES (1, 0)"));
    // (type, head key, row key, the statement that closes the document)
    const struct {
        // Head and row keys mostly differ, so reading the wrong one finds no document. Types 3 and
        // 133 are found by head key (1, with rows 5 and 9), types 16, 30 and 5 by row key (1, with
        // heads 2, 0 and 3).
        int tipo, ktesta, krigo;
        const char *chiude;
    } casi[] = {
        {3, 1, 5, "UPDATE PackingTeste SET FlGeneraDoc = 1"},
        {16, 2, 1, "UPDATE LPRPrelieviR SET KFattureCliR = 4"},
        {30, 0, 1, "UPDATE PRDODP SET FlStato = 4"},
        {133, 1, 9, "UPDATE PRDODLFasi SET FlStato = 5"},
        {5, 3, 1, "UPDATE PrevProduzRighe SET FlStato = 1"},
        {98, 1, 1, "UPDATE PrevProduzDett SET QuantitaRie = 2"},
    };
    // These rules must work with no work-cycle service installed at all.
    InstallaServiziCicli(nullptr);
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipo);
        Dettaglio(c.tipo, c.ktesta, c.krigo, 0, 1);
        // The value -1 asks for the reservation to be worked out from the documents. Rows of
        // earlier cases stay in the table, but their documents are closed by then, so just the
        // current case can reserve.
        Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
        // The state stays 0 although the serial is loaded, because this method writes the
        // reservation and leaves FlStato alone.
        EXPECT_EQ(Stato(), QStringLiteral("0/1"));
        Esegui(QLatin1String(c.chiude));
        Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
        EXPECT_EQ(Stato(), QStringLiteral("0/0"));
    }
    // A production request with a head key is not a reservation; values 0 and 1 are written as given.
    Esegui(QStringLiteral("INSERT INTO PRDODP (KODP, FlStato) VALUES (2, 0); INSERT INTO PRDRichieste (KPRDRichiesta, "
                          "KODP) VALUES (2, 2)"));
    // Order 2 is still open, so the head key 5 is the sole reason this row does not reserve.
    Dettaglio(30, 5, 2, 0, 1);
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
    EXPECT_EQ(Stato(), QStringLiteral("0/0"));
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), 1);
    EXPECT_EQ(Stato(), QStringLiteral("0/1"));
    // An unloaded serial is never reserved.
    Esegui(QStringLiteral("UPDATE PackingTeste SET FlGeneraDoc = 0"));
    // The packing list of the first case is open again and would reserve S1, but the unload brings
    // the balance to 0, and that clears the 1 written just before.
    Movimento(11, "2024-02-10", 2, "SV", -1);
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
    EXPECT_EQ(Stato(), QStringLiteral("0/0"));
}

TEST_F(StatiMatricole, PrenotazioneGiaVersataDallaProduzione)
{
    TCicliFinti cicli;
    InstallaServiziCicli(&cicli);
    Movimento(10, "2024-01-10", 1, "CA", 1);
    // The order's last phase (sequence 20) has a deposit carrying the serial the request reserves.
    Esegui(QStringLiteral("INSERT INTO PRDODP (KODP, FlStato) VALUES (1, 2);"
                          "INSERT INTO PRDRichieste (KPRDRichiesta, KODP) VALUES (1, 1);"
                          "INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, FlStato) VALUES (1, 1, 10, 2), (2, 1, 20, 2);"
                          "INSERT INTO PRDVersamenti (KVersamento, KODL) VALUES (7, 2), (8, 1)"));
    Dettaglio(30, 0, 1, 0, 1);
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
    EXPECT_EQ(Stato(), QStringLiteral("0/1"));
    // A deposit of an earlier phase does not release it.
    Dettaglio(32, 0, 8, 1, 1);
    // Deposit 8 belongs to phase 1, sequence 10. Rows of type 32 carry the deposit in the row key;
    // deposit 7, added next, is on the last phase and releases the serial.
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
    EXPECT_EQ(Stato(), QStringLiteral("0/1"));
    Dettaglio(32, 0, 7, 1, 1);
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
    EXPECT_EQ(Stato(), QStringLiteral("0/0"));
    // Without production the deposits are not looked at.
    cicli.Produzione = false;
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
    EXPECT_EQ(Stato(), QStringLiteral("0/1"));
    // A component of a phase, deposited as a component (33) of that phase's deposit.
    cicli.Produzione = true;
    // The request and its deposits go, while the load of type 99 stays, so S1 is still in stock
    // for the component case.
    Esegui(QStringLiteral("DELETE FROM MATDettMatricole WHERE FlTipoDocumento IN (30, 32)"));
    Dettaglio(133, 1, 3, 0, 1);
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
    EXPECT_EQ(Stato(), QStringLiteral("0/1"));
    // Type 33 carries the deposit in the head key, 8 here, with the component's row as row key.
    // Deposit 8 is on phase 1, the phase that reserves S1, so any phase will do for a component,
    // not just the last.
    Dettaglio(33, 8, 4, -1, 1);
    Modulo->AggiornaPrenotatoMatricole(QStringLiteral("MAT1"), QStringLiteral("S1"), -1);
    EXPECT_EQ(Stato(), QStringLiteral("0/0"));
}

TEST_F(StatiMatricole, PrenotazioniDiUnDocumento)
{
    Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT1', 'S2', 'SN');"
                          "INSERT INTO PackingTeste (KPackingT, Anno, Serie, Numero, FlGeneraDoc) VALUES (1, 2024, 0, 1, 0)"));
    Movimento(10, "2024-01-10", 1, "CA", 1);
    // A second serial row on movement 10 puts S2 in stock as well; without it the document could
    // not reserve S2.
    Dettaglio(99, 0, 10, 1, 1, QStringLiteral("''"), 1, QString(), QStringLiteral("S2"));
    Dettaglio(3, 1, 5, 0, 1);
    Dettaglio(3, 1, 6, 0, 1, QStringLiteral("''"), 1, QString(), QStringLiteral("S2"));
    // The inner ordering fixes the sequence of the joined text. Each item is the serial followed
    // by its flag, so S11 means S1 reserved and S20 means S2 free.
    const QString prenotati = QStringLiteral("SELECT group_concat(IdMatricola || FlPrenotato) FROM (SELECT * FROM "
                                             "MATMatricole ORDER BY IdMatricola)");
    // The first argument is 0 to reserve and 1 to release, and a row key of 0 takes all rows of
    // the document.
    Modulo->AggiornaPrenotatoMatricoleDoc(0, 3, 1, 0);
    EXPECT_EQ(Valore(prenotati), QStringLiteral("S11,S21"));
    // Release of one row; then of every row.
    Modulo->AggiornaPrenotatoMatricoleDoc(1, 3, 1, 6);
    EXPECT_EQ(Valore(prenotati), QStringLiteral("S11,S20"));
    Modulo->AggiornaPrenotatoMatricoleDoc(1, 3, 1, 0);
    EXPECT_EQ(Valore(prenotati), QStringLiteral("S10,S20"));
    // A type that does not reserve changes nothing.
    Modulo->AggiornaPrenotatoMatricoleDoc(0, 7, 1, 0);
    EXPECT_EQ(Valore(prenotati), QStringLiteral("S10,S20"));
}

TEST_F(StatiMatricole, MatricolaEvasa)
{
    Dettaglio(1, 1, 1, -1, 1);
    // The serial comes before the product here, the reverse of the other methods. Both are
    // strings, so swapped arguments would still compile.
    EXPECT_FALSE(Modulo->CheckEvasa(QStringLiteral("S1"), QStringLiteral("MAT1")));
    Dettaglio(0, 2, 2, -1, 1);
    // Row 2 now names row 1 as the one it fulfils. Until that link exists, having the serial on
    // two documents is not enough.
    Esegui(QStringLiteral("UPDATE MATDettMatricole SET KDettMatEva = 1 WHERE KDettMat = 2"));
    EXPECT_TRUE(Modulo->CheckEvasa(QStringLiteral("S1"), QStringLiteral("MAT1")));
    EXPECT_FALSE(Modulo->CheckEvasa(QStringLiteral("S1"), QStringLiteral("MAT2")));
}

TEST_F(DittaMatricole, TotaleDelleMatricole)
{
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("IdMatricola"), ftWideString, 40);
    ds.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("FlSelez"), ftSmallint);
    ds.CreateDataSet();
    const struct {
        const char *matricola;
        double quantita;
        int selez;
    } righe[] = {{"A", 1, 0}, {"B", 1, 1}, {"C", 2.4, 1}, {"D", 1, 0}};
    for (const auto &r : righe) {
        ds.Append();
        ds.FieldByName(QStringLiteral("IdMatricola"))->SetAsString(QLatin1String(r.matricola));
        ds.FieldByName(QStringLiteral("Quantita"))->SetAsFloat(r.quantita);
        ds.FieldByName(QStringLiteral("FlSelez"))->SetAsInteger(r.selez);
        ds.Post();
    }
    // The caller's filter is not applied and its cursor stays on its row.
    ds.SetFilter(QStringLiteral("IdMatricola = 'A'"));
    ds.SetFiltered(true);
    ds.First();
    // The second argument selects by FlSelez, with -1 for all rows. All four give 5.4, returned as
    // 5; A and D give 2; B and C give 3.4, returned as 3. With the filter applied, the first total
    // would be 1.
    EXPECT_EQ(Modulo->CalcolaTotMatricole(&ds, -1), 5);
    EXPECT_EQ(Modulo->CalcolaTotMatricole(&ds, 0), 2);
    EXPECT_EQ(Modulo->CalcolaTotMatricole(&ds, 1), 3);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("IdMatricola"))->AsString(), QStringLiteral("A"));
    EXPECT_TRUE(ds.Filtered());
    // Without FlSelez every row counts.
    TXCustomClientDataSet senza;
    senza.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
    senza.CreateDataSet();
    senza.Append();
    senza.FieldByName(QStringLiteral("Quantita"))->SetAsFloat(3);
    senza.Post();
    // Asking for selected rows still returns the full 3, so a dataset without that column needs no
    // special call.
    EXPECT_EQ(Modulo->CalcolaTotMatricole(&senza, 1), 3);
}
