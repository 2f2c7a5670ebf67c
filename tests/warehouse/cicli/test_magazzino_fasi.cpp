// The phase warehouse: protocols and heads, movement rows from subcontracting documents with their
// balances, details and base replica, subcontractors' prices and inventory adjustments. The tests
// play the document programs: head and row as queries, their own client tables for the movements.
#include "ditta_cicli.h"

#include "context/distinta_base.h"
#include "context/record_ditta.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/query.h"

#include <QProcess>
#include <QSet>

// Plays small subcontracting documents against a test SQLite company and checks what the phase
// warehouse writes. DittaFasi fills the database, opens the client tables and installs doubles for
// the bills of materials; Genera reloads the head and one row and passes them to the module, and
// Righe, Saldi and Valore read the outcome back. Later fixtures add inventory parameters, the
// subcontracting module and a recording serial module. Many tests are chains in which a step
// relies on the rows, balances and counters left by the steps before. Messaggi() hands over the
// messages gathered so far and empties them, so the place of its calls matters.
inline void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }

namespace
{

// Causals: CF a phase load, SF a phase unload, TF a transfer (class 4) whose counterpart is TA;
// delivery-note causals BL (moving by CF) and BX (moving nothing). P1's cycle is TOR, VER, EST.
const char *DatiFasi = R"(
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlGesFase, FlClasse, IdContropartita, FlTipoPrezzo) VALUES
    ('CF', 'Carico fase', 1, 1, 0, '', 4), ('SF', 'Scarico fase', -1, 1, 0, '', 0),
    ('TF', 'Trasferimento fase', -1, 1, 4, 'TA', 0), ('TA', 'Arrivo fase', 1, 1, 0, '', 0),
    ('IV', 'Rettifica inventario', 1, 1, 0, '', 0);
CREATE TABLE CLVCausaliBolle (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40),
    IdCausaleMaga VARCHAR(3) NOT NULL DEFAULT '');
INSERT INTO CLVCausaliBolle VALUES ('BL', 'Conto lavoro', 'CF'), ('BT', 'Trasferimento', 'TF'), ('BX', 'Senza magazzino', '');
CREATE TABLE CLVCausaliFatture (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40),
    IdCausaleMaga VARCHAR(3) NOT NULL DEFAULT '');
INSERT INTO CLVCausaliFatture VALUES ('FT', 'Fattura', '');
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 2, 2), ('USD', 'Dollaro', 2, 3);
INSERT INTO Magazzini (IdMagazzino, FlTipoMagazzino) VALUES (3, 0);
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, FlGesLotti) VALUES ('LOT', 'A lotti', 'PZ', 1);
UPDATE Articoli SET IdUm1 = 'PZ' WHERE IdUm1 = '';
CREATE TABLE TestaDoc (KBolleTT INTEGER PRIMARY KEY, ProtMagazzino INTEGER, DataDocumento DATETIME,
    DataMovimento DATETIME, IdCausale VARCHAR(3), Anno INTEGER, Serie INTEGER, Numero INTEGER, IdFornitoreTp VARCHAR(2),
    IdFornitore VARCHAR(8), IdDestinazione INTEGER, IdDivisa VARCHAR(3), Cambio FLOAT, DataCambio DATETIME,
    IdMagArrivo INTEGER, Sconto1 FLOAT, Sconto2 FLOAT, Sconto3 FLOAT, Sconto4 FLOAT, Sconto5 FLOAT, ScontoPagamento FLOAT);
INSERT INTO TestaDoc VALUES (1, 0, '2026-03-04 00:00:00', '2026-03-04 00:00:00', 'BL', 2026, 1, 7, 'FO', 'F1', 0, 'EUR', 1,
    NULL, 3, 0, 0, 0, 0, 0, 0);
CREATE TABLE RigaDoc (KBolleTR INTEGER PRIMARY KEY, NumOrdine INTEGER, TipoRigo INTEGER, IdProdotto VARCHAR(22),
    IdFase VARCHAR(10), IdMagazzino INTEGER, IdUm VARCHAR(3), FattConvProd FLOAT, QuantitaMag FLOAT,
    Quantita2 FLOAT, Prezzo FLOAT, FlPrezzoForf INTEGER, ControvaloreNN FLOAT, FlTipoProdotto INTEGER, KOrdD INTEGER,
    IdImballo VARCHAR(10), RifCommProd VARCHAR(30), Sconto1 FLOAT, Sconto2 FLOAT, Sconto3 FLOAT, Sconto4 FLOAT,
    Sconto5 FLOAT);
INSERT INTO RigaDoc VALUES (11, 1, 1, 'P1', 'TOR', 1, 'PZ', 1, 5, 0, 2, 0, 10, 0, 0, '', '', 0, 0, 0, 0, 0),
    (12, 2, 1, 'P1', 'EST', 1, 'PZ', 1, 4, 0, 3, 0, 12, 0, 0, '', '', 0, 0, 0, 0, 0),
    (13, 3, 1, 'SERV', '', 1, 'PZ', 1, 1, 0, 3, 0, 3, 0, 0, '', '', 0, 0, 0, 0, 0),
    (14, 4, 1, 'P1', 'TOR', 1, 'PZ', 1, 3, 0, 0, 1, 9, 0, 0, '', '', 0, 0, 0, 0, 0);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, QuantitaMag, Quantita) VALUES
    (1001, 20, 1, 14, 'L1', 1, 1), (1002, 20, 1, 14, 'L2', 2, 2);
)";

// The bills of materials the cost details look up: one key for every product (-1 none), each search
// recorded; what their processing costs (2 a piece) and markups (a tenth of the base) are.
struct DistinteProva {
    // At -1 a row finds no bill and gets no cost details; a test that wants them sets a key before
    // generating.
    int Chiave = -1;
    QStringList Ricerche;
    // Each expander is handed over to whoever asked for it, so nothing is kept in it: D leads back
    // to the fixture, where the recorded searches outlive the expander.
    struct Espansore : IEspandiDistintaBase {
        DistinteProva *D = nullptr;
        TXDistintaBaseParams P;
        // The expansions do nothing and Items() gives null, since these tests go through Trova and
        // the cost interface. A case that needs components would have to supply both.
        void Espandi(const QString &, const QString &, TDateTime, TXTipoEspansioneDistintaBase, int, int) override {}
        void Espandi(const QString &, const QString &, int, TDateTime, TXTipoEspansioneDistintaBase, int, int) override {}
        void Espandi(double, const QString &, const QString &, TDateTime, TXTipoEspansioneDistintaBase, int,
                     int) override
        {
        }
        void Espandi(double, const QString &, const QString &, int, TDateTime, TXTipoEspansioneDistintaBase, int,
                     int) override
        {
        }
        void Espandi(int, TDateTime, TXTipoEspansioneDistintaBase, int, int) override {}
        void Espandi(double, int, TDateTime, TXTipoEspansioneDistintaBase, int, int) override {}
        // Noted as product/variant/date, so P1 without variant gives P1// and the date. The
        // overload with an alternative writes an A before its number, so the text also tells which
        // of the two was called.
        int Trova(const QString &Composto, const QString &Variante, TDateTime Data) override
        {
            D->Ricerche << QStringLiteral("%1/%2/%3").arg(Composto, Variante).arg(Data);
            return D->Chiave;
        }
        int Trova(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data) override
        {
            D->Ricerche << QStringLiteral("%1/%2/A%3/%4").arg(Composto, Variante).arg(IdAlternativa).arg(Data);
            return D->Chiave;
        }
        TXDistintaBaseItemCollection *Items() const override { return nullptr; }
        int NumLivelliDBUltimaEspansione() const override { return 0; }
        const TXDistintaBaseParams &Params() const override { return P; }
    };
    // Processing calls are noted as L lines and markup calls as R lines, in the order they arrive.
    // The list grows through a whole test, so a test that checks a second stage must clear it
    // first.
    struct Costi : ICostiProduzioneDB {
        QStringList Chiamate;
        // The result is the amount for the whole quantity, not for one piece: 5 pieces give 10,
        // which the cost detail then shows as 2.0/10.0.
        double CalcolaCostoLavorazione(int KDistinta, TDateTime, double Quantita, int TipoCalcolo,
                                       const QString &IdFase) override
        {
            Chiamate << QStringLiteral("L%1/%2/%3/%4").arg(KDistinta).arg(Quantita).arg(TipoCalcolo).arg(IdFase);
            return 2 * Quantita;
        }
        // Gives 0 and leaves no trace in Chiamate, so markups taken by product instead of by bill
        // key would show up as a lacking R line.
        double CalcolaRicarichiProduzioneProdotto(const QString &, const QString &, const QString &, TDateTime, double,
                                                  double, int) override
        {
            return 0;
        }
        // Also an amount for the whole quantity: a base of 20 gives 2, which over 4 pieces becomes
        // the 0.5 of the PRD detail.
        double CalcolaRicarichiProduzioneKScheda(int KScheda, const QString &, TDateTime, double CostoBase,
                                                 double QtaComposto, int) override
        {
            Chiamate << QStringLiteral("R%1/%2/%3").arg(KScheda).arg(CostoBase).arg(QtaComposto);
            return CostoBase / 10;
        }
    } CostiLavorazione;
};

// The fixture changes state that outlives it, ApplConfig and the expander factory, and its
// destructor must undo both or the next test starts from altered settings.
struct DittaFasi : DittaCicli {
    TXClientTable Mov, MovT, Esist, MovD;
    TXQuery T, R;
    // Copied while the members are initialised, before the constructor body touches ApplConfig. A
    // copy taken after those assignments would keep the changed settings instead of the former
    // ones.
    TApplConfig Prima = ApplConfig;
    DistinteProva Distinte;

    // The scripts run first because the client tables open on the database they fill; the modules
    // are created last, when settings, factory and cost calculator are in place.
    DittaFasi()
    {
        // The newlines keep the end of one script apart from the start of the next: a closing SQL
        // comment without one would swallow the first statement that follows.
        Esegui(LeggiSchemaCicli("/schema/matricole.sql") + QLatin1Char('\n') + LeggiSchemaCicli("/schema/terzisti.sql") +
               QLatin1Char('\n') + QString::fromUtf8(DatiFasi));
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        // Opens a table with a condition that matches none of the test rows, so the columns are
        // known but no data is loaded. The rows to work on are looked up later.
        auto apri = [this](TXClientTable &t, const char *tabella, const char *vuoto) {
            t.SetDBConnection(&Db);
            t.SetXTableName(QString::fromLatin1(tabella));
            t.SetXWhereVuoto(QString::fromLatin1(vuoto));
            t.Open();
        };
        apri(Mov, "CLVMovMagazzino", "KMagTR = -1");
        apri(MovT, "CLVMovMagazzinoT", "Esercizio = -1");
        apri(Esist, "CLVEsistenzeArtFase", "IdProdotto = ''");
        apri(MovD, "CLVMovMagazzinoD", "KMagTR = -1");
        T.SetDatabase(&Db);
        R.SetDatabase(&Db);
        // The lambda holds this, so it must not stay installed once the fixture is gone; the
        // destructor replaces it with an empty function.
        InstallaCreaEspandiDistintaBase([this](TXDatabase *) {
            auto e = std::make_unique<DistinteProva::Espansore>();
            e->D = &Distinte;
            return std::unique_ptr<IEspandiDistintaBase>(std::move(e));
        });
        Magazzino->SetCostiProduzioneDB(&Distinte.CostiLavorazione);
        // SPRB is left out on purpose: with it a last phase stays in the phase warehouse instead
        // of going to the base one, as ConProduzioneSoloSenzaFaseOConDettaglioOrdine checks.
        Crea({QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCLV")});
    }
    ~DittaFasi() override
    {
        ApplConfig = Prima;
        InstallaCreaEspandiDistintaBase({});
    }

    // Closes and reopens both queries so that they see the latest UPDATE; left open they would go
    // on showing the former values. The head is always document 1, and the argument picks one of
    // rows 11 to 14.
    void Documento(int riga)
    {
        T.Close();
        T.SetCommandText(QStringLiteral("SELECT * FROM TestaDoc WHERE KBolleTT = 1"));
        T.Open();
        R.Close();
        R.SetCommandText(QStringLiteral("SELECT * FROM RigaDoc WHERE KBolleTR = %1").arg(riga));
        R.Open();
    }
    // TipoOp is 2 for a new row, 1 for a changed one and 3 for a deleted one; 20 is the delivery
    // note type. The causal passed is the warehouse's (CF, TF), not the head's BL. The document is
    // read again first, so a test only has to update RigaDoc before calling. True does not prove
    // that something was written: a service row returns it too.
    bool Genera(int TipoOp, int riga, const char *causale = "CF", bool costi = false)
    {
        Documento(riga);
        return Modulo->CLV_GeneraMovimentoMagazzinoFase(TipoOp, 20, QString::fromLatin1(causale), costi, &T, &R, &Mov,
                                                        &Esist, &MovD, nullptr, 1, nullptr);
    }
    // The phase rows, the phase balances and the base rows, one line each.
    QString Righe()
    {
        QStringList r;
        // SubNumOrdine is 0 for the row itself and 1 for its transfer counterpart; the last column
        // is 1 when the row is linked to a base replica. A number read as a column of its own
        // comes out as 5, while one joined with || inside SQLite comes out as 5.0, which is why
        // the expected strings differ from test to test.
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT SubNumOrdine, IdProdotto, IdFase, IdCausale, IdMagazzino1, "
                                               "IdMagazzino2, Quantita, Valore, KMovMag <> 0 FROM CLVMovMagazzino "
                                               "ORDER BY KRigoDoc, SubNumOrdine"));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 9; ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r.join(QLatin1Char('|'));
    }
    // Balances at zero are skipped, so an empty result means no stock left, not that the balance
    // rows are gone. An empty lot shows as two spaces together, as between TOR and the warehouse
    // number.
    QString Saldi()
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT IdProdotto, IdFase, IdLotto, IdMagazzino, Esistenza FROM "
                                               "CLVEsistenzeArtFase WHERE Esistenza <> 0 ORDER BY 1, 2, 3, 4"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString());
        return r.join(QLatin1Char('|'));
    }
    // Changes the table only: a query already open keeps the old protocol until Documento runs
    // again.
    void Protocollo(int p) { Esegui(QStringLiteral("UPDATE TestaDoc SET ProtMagazzino = %1").arg(p)); }
};

// --------------------------------------------------------------------------- protocols and heads

TEST_F(DittaFasi, ProtocolliPerTipoDiDocumento)
{
    // Atteso is the number drawn, 0 when no protocol is due and -1 on an error. The order of the
    // cases counts, because the ones that draw share a counter and must get 1, 2, 3 and 4. BX and
    // FT exist with an empty warehouse causal and give 0, while the unknown ZZ is an error for
    // type 20.
    struct Caso {
        int Tipo;
        const char *Causale;
        int Atteso;
        const char *Messaggio;
    } const casi[] = {
        {20, "BL", 1, ""},
        {20, "BL", 2, ""},
        {20, "BX", 0, ""},
        {21, "FT", 0, ""},
        {20, "ZZ", -1, "A:Causale <ZZ> non esistente"},
        {199, "", -1, "A:Causale movimento non presente"},
        {23, "", 0, ""},
        {32, "ZZ", 3, ""}, // not looked up
        {199, "CF", 4, ""},
        {5, "BL", 0, ""},
        {99, "BL", 0, ""},
    };
    TXClientTable testa;
    testa.SetDBConnection(&Db);
    testa.SetXTableName(QStringLiteral("TestaDoc"));
    testa.SetXWhereVuoto(QStringLiteral("KBolleTT = -1"));
    testa.Open();
    for (const Caso &c : casi) {
        // The protocol goes back to 0 before each case, so a number found on the head afterwards
        // was put there by that case.
        Esegui(QStringLiteral("UPDATE TestaDoc SET IdCausale = '%1', ProtMagazzino = 0").arg(QLatin1String(c.Causale)));
        ASSERT_TRUE(testa.Locate(QStringLiteral("KBolleTT"), 1, {}));
        EXPECT_EQ(Modulo->CLV_GetProtocolloMagazzino(c.Tipo, &testa), c.Atteso) << c.Tipo << c.Causale;
        EXPECT_EQ(Messaggi(), QString::fromUtf8(c.Messaggio)) << c.Tipo << c.Causale;
        // Only the subcontracting delivery notes and invoices carry it on their head.
        EXPECT_EQ(testa.FieldByName(QStringLiteral("ProtMagazzino"))->AsInteger(),
                  (c.Tipo == 20 || c.Tipo == 21) && c.Atteso > 0 ? c.Atteso : 0);
        // A number written to the head leaves the dataset in edit, not posted. Cancelling brings
        // it back to browsing before the next case updates the table and locates the row again.
        if (testa.State() == dsEdit)
            testa.Cancel();
    }
    // Four numbers for eleven cases: those that end in 0 or -1 use none up.
    EXPECT_EQ(Valore(QStringLiteral("SELECT CLVProgressivo FROM ProtMagazzino WHERE Esercizio = 2026")), QStringLiteral("4"));

    // With SCLV as the user's only module no number is drawn: the BL delivery note gets 0 although
    // it drew one above, and the direct call succeeds all the same. Starting p at -5 shows that
    // the method writes the 0 itself.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SCLV")});
    int p = -5;
    EXPECT_EQ(Modulo->CLV_GetProtocolloMagazzino(20, &testa), 0);
    EXPECT_TRUE(Modulo->CLV_SetProtocolloMagazzino(2026, GC(2026, 1, 1), p));
    EXPECT_EQ(p, 0);
}

// Two clients drawing phase protocols of one year at once never share one.
TEST_F(DittaFasi, DueClientNonPrendonoMaiLoStessoProtocolloDiFase)
{
    const QString file = Db.Params().Values(QStringLiteral("Database"));
    // Both workers get this path while the file does not exist yet. Creating it once both have
    // started is their sign to begin, so that the draws overlap instead of following one another.
    const QString via = Dir.filePath(QStringLiteral("via"));
    QProcess altri[2];
    for (QProcess &p : altri) {
        p.start(PercorsoProva(ppProtocolliWorker),
                {file, QStringLiteral("2026"), QStringLiteral("500"), via, QStringLiteral("fasi")});
        ASSERT_TRUE(p.waitForStarted());
    }
    // The temporary QFile creates the file and closes it at the end of the statement; its
    // existence is all that counts, as nothing is written to it.
    QFile(via).open(QIODevice::WriteOnly);
    // The numbers of both workers go into one set, so a number drawn twice would leave it at 999
    // or fewer instead of 1000.
    QSet<int> numeri;
    for (QProcess &p : altri) {
        // The wait is limited to two minutes per worker, so a lock that is never released fails
        // the test instead of hanging it.
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        const QStringList righe = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(righe.size(), 500);
        for (const QString &r : righe)
            numeri.insert(r.toInt());
    }
    EXPECT_EQ(numeri.size(), 1000);
    // toInt() turns a line that is not a number into 0, so this also catches stray output. With
    // 1000 different numbers and the counter at 1000, no draw was lost either.
    EXPECT_FALSE(numeri.contains(0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT CLVProgressivo FROM ProtMagazzino WHERE Esercizio = 2026")), QStringLiteral("1000"));
}

TEST_F(DittaFasi, AnnoSenzaRigaDiProtocolli)
{
    // Year 2030 has no protocol row and is not added on the fly: the call fails, and p, which
    // starts at -1, comes back as 0 so that no stale number can be used.
    int p = -1;
    Db.StartTransaction();
    EXPECT_FALSE(Modulo->CLV_SetProtocolloMagazzino(2030, GC(2030, 1, 1), p));
    // Inside the caller's transaction the caller decides.
    EXPECT_TRUE(Db.InTransaction());
    Db.Rollback();
    EXPECT_EQ(p, 0);
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Errore in aggiornamento protocolli di magazzino. Errore: Errore in lettura "
                                         "protocolli di magazzino esercizio <2030>"));
}

TEST_F(DittaFasi, TestaDelMovimentoDiFase)
{
    Protocollo(9);
    Documento(11);
    // COALESCE is needed because MAX over no rows is NULL, and a NULL joined with || would make
    // the whole text NULL. With the head gone the result is therefore a 0 followed by four spaces.
    auto testa = [this] {
        return Valore(QStringLiteral("SELECT COUNT(*) || ' ' || COALESCE(MAX(InternalTS), '') || ' ' || "
                                     "COALESCE(MAX(FlOrigine), '') || ' ' || COALESCE(MAX(IdConto), '') || ' ' || "
                                     "COALESCE(MAX(RifDocumento), '') FROM CLVMovMagazzinoT WHERE Protocollo = 9"));
    };
    // Operation 1 creates the head when there is none. The document reference is the head's causal
    // and its number 7 padded to six digits, BL-000007.
    ASSERT_TRUE(Modulo->CLV_GeneraTestaMovMagazzinoFase(1, 20, QStringLiteral("CF"), &T, &MovT, 1, 2, 1));
    EXPECT_EQ(testa(), QStringLiteral("1 1 1 F1 BL-000007"));
    // A second call finds the head of protocol 9 and updates it: the count stays at 1 while
    // InternalTS goes from 1 to 2.
    ASSERT_TRUE(Modulo->CLV_GeneraTestaMovMagazzinoFase(1, 20, QStringLiteral("CF"), &T, &MovT, 1, 2, 1));
    EXPECT_EQ(testa(), QStringLiteral("1 2 1 F1 BL-000007"));
    ASSERT_TRUE(Modulo->CLV_GeneraTestaMovMagazzinoFase(3, 20, QStringLiteral("CF"), &T, &MovT, 1, 2, 1));
    EXPECT_EQ(testa(), QStringLiteral("0    "));
    // Deleting a head that is already gone succeeds, so a caller may repeat the deletion without
    // checking first.
    EXPECT_TRUE(Modulo->CLV_GeneraTestaMovMagazzinoFase(3, 20, QStringLiteral("CF"), &T, &MovT, 1, 2, 1));

    Protocollo(0);
    Documento(11);
    // Documento has to run after Protocollo(0), or the open query would still carry protocol 9 and
    // the error would not arise.
    EXPECT_FALSE(Modulo->CLV_GeneraTestaMovMagazzinoFase(2, 20, QStringLiteral("CF"), &T, &MovT, 1, 2, 1));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Protocollo di magazzino non specificato sulla testa del documento"));
    Esegui(QStringLiteral("UPDATE TestaDoc SET ProtMagazzino = 9, DataDocumento = '2031-01-01 00:00:00'"));
    Documento(11);
    EXPECT_FALSE(Modulo->CLV_GeneraTestaMovMagazzinoFase(2, 20, QStringLiteral("CF"), &T, &MovT, 1, 2, 1));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Esercizio di magazzino non trovato o non valido con la data del documento "
                                         "<01/01/2031>"));
    // With this option the same call, still dated 2031, succeeds and writes no head, so neither
    // the year error nor an empty head comes up.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '01', 'FlTipoMagazzini=2')"));
    EXPECT_TRUE(Modulo->CLV_GeneraTestaMovMagazzinoFase(2, 20, QStringLiteral("CF"), &T, &MovT, 1, 2, 1));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM CLVMovMagazzinoT")), QStringLiteral("0"));
}

// --------------------------------------------------------------------------- movement rows

TEST_F(DittaFasi, RigoNuovoModificatoEliminato)
{
    Protocollo(9);
    // The text after << is evaluated only when the assertion fails. On success Messaggi() is not
    // called, and any message stays queued for the check at the end of the test.
    ASSERT_TRUE(Genera(2, 11)) << Messaggi().toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("0 P1 TOR CF 1 0 5 10 0"));
    EXPECT_EQ(Saldi(), QStringLiteral("P1 TOR  1 5"));
    Esegui(QStringLiteral("UPDATE RigaDoc SET QuantitaMag = 8, ControvaloreNN = 16 WHERE KBolleTR = 11"));
    // The old quantity leaves the balance before the new one enters: 5 out and 8 in make 8.
    // Without the first half the balance would read 13.
    ASSERT_TRUE(Genera(1, 11)) << Messaggi().toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("0 P1 TOR CF 1 0 8 16 0"));
    EXPECT_EQ(Saldi(), QStringLiteral("P1 TOR  1 8"));
    ASSERT_TRUE(Genera(3, 11)) << Messaggi().toStdString();
    EXPECT_EQ(Righe(), QString());
    EXPECT_EQ(Saldi(), QString());
    // Nothing left to remove is no error.
    EXPECT_TRUE(Genera(3, 11));
    // Nothing empties the messages before this point, so it covers all the steps above and not
    // just the last deletion.
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(DittaFasi, CasiCheNonScrivono)
{
    Protocollo(9);
    // A service moves no stock.
    EXPECT_TRUE(Genera(2, 13));
    // An empty causal and an unknown one are both refused, but with messages of their own.
    EXPECT_FALSE(Genera(2, 11, ""));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Causale di magazzino vuota"));
    EXPECT_FALSE(Genera(2, 11, "ZZ"));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Causale di magazzino <ZZ> non valida"));
    // A row-type causal without warehouse causal.
    Esegui(QStringLiteral("INSERT INTO CausaliMagScar VALUES (20, 'BL', 1, '')"));
    // The entry in CausaliMagScar for document type 20, causal BL and row type 1 prevails over the
    // CF passed in. Its empty warehouse causal means no movement and success, unlike the empty
    // causal given directly above, which is an error.
    EXPECT_TRUE(Genera(2, 11));
    EXPECT_EQ(Righe(), QString());
    // The entry in CausaliMagScar is still there and would let the row pass without a movement,
    // yet the call fails: the product is looked up before that.
    Esegui(QStringLiteral("UPDATE RigaDoc SET IdProdotto = 'SPARITO' WHERE KBolleTR = 11"));
    EXPECT_FALSE(Genera(2, 11));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Prodotto SPARITO non esistente "));
}

TEST_F(DittaFasi, ServizioModificatoTogliIlMovimento)
{
    Protocollo(9);
    ASSERT_TRUE(Genera(2, 11));
    Esegui(QStringLiteral("UPDATE RigaDoc SET IdProdotto = 'SERV' WHERE KBolleTR = 11"));
    // The row no longer moves stock, but its earlier movement does. The modification must take out
    // the 5 pieces of P1 booked before, or they would stay in the balance with no document row
    // behind them.
    ASSERT_TRUE(Genera(1, 11)) << Messaggi().toStdString();
    EXPECT_EQ(Righe(), QString());
    EXPECT_EQ(Saldi(), QString());
}

TEST_F(DittaFasi, UltimaFaseSenzaProduzioneVaNelMagazzinoBase)
{
    Protocollo(9);
    // EST closes P1's cycle, and the user has no SPRB module. The phase row is therefore written
    // with an empty phase and linked to a copy in the base warehouse.
    ASSERT_TRUE(Genera(2, 12)) << Messaggi().toStdString();
    // The phase is emptied and the goods go to the base warehouse.
    EXPECT_EQ(Righe(), QStringLiteral("0 P1  CF 1 0 4 12 1"));
    // The copy has document type 199 and a protocol drawn for the base warehouse, 1, unrelated to
    // the 9 on the document head.
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlTipoDocum || ' ' || Quantita || ' ' || Valore || ' ' || Protocollo FROM "
                                    "MovMagazzino")),
              QStringLiteral("199 4.0 12.0 1"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlOrigine FROM MovMagazzinoT WHERE Protocollo = 1")), QStringLiteral("2"));
    // A modification that gives it a middle phase removes the copy.
    Esegui(QStringLiteral("UPDATE RigaDoc SET IdFase = 'TOR' WHERE KBolleTR = 12"));
    // TOR is the first phase, so the goods stay in the chain. The base row goes, and its head with
    // it, because no other row uses that head.
    ASSERT_TRUE(Genera(1, 12)) << Messaggi().toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("0 P1 TOR CF 1 0 4 12 0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino")), QStringLiteral("0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzinoT")), QStringLiteral("0"));
}

TEST_F(DittaFasi, ConProduzioneSoloSenzaFaseOConDettaglioOrdine)
{
    // Creates the modules anew with SPRB in place of SCLV; all else in the company stays as it
    // was.
    Crea({QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SPRB")});
    Protocollo(9);
    // With SPRB the same last-phase row that went to the base warehouse above keeps its phase EST,
    // and the final 0 shows that it has no replica.
    ASSERT_TRUE(Genera(2, 12)) << Messaggi().toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("0 P1 EST CF 1 0 4 12 0"));
    // With an order detail key on the row, the modification still leaves it in phase EST without a
    // replica. Row 11 was generated later but is listed first, since Righe sorts by KRigoDoc.
    Esegui(QStringLiteral("UPDATE RigaDoc SET KOrdD = 500 WHERE KBolleTR = 12"));
    ASSERT_TRUE(Genera(2, 11)) << Messaggi().toStdString();
    ASSERT_TRUE(Genera(1, 12)) << Messaggi().toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("0 P1 TOR CF 1 0 5 10 0|0 P1 EST CF 1 0 4 12 0"));
}

TEST_F(DittaFasi, TrasferimentoConContropartita)
{
    Protocollo(9);
    // Warehouse 1 is the document row's and 3 the arrival warehouse of the head. TF takes 5 out of
    // the first; the counterpart TA is written as row 1 with the two warehouses swapped and puts 5
    // into the second.
    ASSERT_TRUE(Genera(2, 11, "TF")) << Messaggi().toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("0 P1 TOR TF 1 3 5 10 0|1 P1 TOR TA 3 1 5 10 0"));
    EXPECT_EQ(Saldi(), QStringLiteral("P1 TOR  1 -5|P1 TOR  3 5"));
    // No longer a transfer: the counterpart goes with its balance.
    ASSERT_TRUE(Genera(1, 11, "CF")) << Messaggi().toStdString();
    // The arrival warehouse 3 stays on the changed row, whereas a row created with CF has 0 there.
    // It no longer moves anything: the balance is 5 in warehouse 1 alone.
    EXPECT_EQ(Righe(), QStringLiteral("0 P1 TOR CF 1 3 5 10 0"));
    EXPECT_EQ(Saldi(), QStringLiteral("P1 TOR  1 5"));
    // Turns the row into a transfer again, so that there is a counterpart to take away by hand in
    // the next step.
    ASSERT_TRUE(Genera(1, 11, "TF"));
    // The counterpart missing in a deletion is only a warning.
    Esegui(QStringLiteral("DELETE FROM CLVMovMagazzino WHERE SubNumOrdine = 1"));
    // The message is given but the call returns true and the main row goes too. A caller that
    // looks only at the result will not notice the warning.
    EXPECT_TRUE(Genera(3, 11, "TF"));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Movimento di magazzino non trovato"));
    EXPECT_EQ(Righe(), QString());
}

TEST_F(DittaFasi, DettagliAForfaitECostiPrecedenti)
{
    Protocollo(9);
    // Row 14 has 3 pieces in two lots, 1 and 2, and a lump sum flag. The balance is kept for each
    // lot, with no entry for the row as a whole.
    ASSERT_TRUE(Genera(2, 14, "CF", true)) << Messaggi().toStdString();
    EXPECT_EQ(Saldi(), QStringLiteral("P1 TOR L1 1 1|P1 TOR L2 1 2"));
    // The details are copied from document type 20 to type 199, which belongs to the phase
    // movement; the document's own stay where they are.
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(IdLotto || '=' || Quantita, ' ') FROM DettQtaDoc WHERE "
                                    "FlTipoDocumento = 199")),
              QStringLiteral("L1=1.0 L2=2.0"));
    // A lump sum spread over the quantity.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Prezzo FROM CLVMovMagazzino")), QStringLiteral("0"));
    // The movement key is needed to attach a cost detail by hand, which the next modification must
    // remove. No bill is found here, so nothing takes its place.
    const QString k = Valore(QStringLiteral("SELECT KMagTR FROM CLVMovMagazzino"));
    Esegui(QStringLiteral("INSERT INTO CLVMovMagazzinoD (KMagTR, IdCosto, Importo) VALUES (%1, 'LAV', 5)").arg(k));
    Esegui(QStringLiteral("UPDATE RigaDoc SET Prezzo = 9, QuantitaMag = 3 WHERE KBolleTR = 14"));
    ASSERT_TRUE(Genera(1, 14, "CF", true)) << Messaggi().toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM CLVMovMagazzinoD")), QStringLiteral("0"));
    // The document price of 9 is now a lump sum for 3 pieces, hence 3 apiece. The price was 0
    // before because the row's Prezzo was 0.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Prezzo FROM CLVMovMagazzino")), QStringLiteral("3"));
    EXPECT_EQ(Saldi(), QStringLiteral("P1 TOR L1 1 1|P1 TOR L2 1 2"));
    // Still two details after the modification: the lots are rewritten, not added a second time.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM DettQtaDoc WHERE FlTipoDocumento = 199")), QStringLiteral("2"));
    // A lump sum over no quantity gives no price.
    Esegui(QStringLiteral("UPDATE RigaDoc SET QuantitaMag = 0 WHERE KBolleTR = 14"));
    Esegui(QStringLiteral("DELETE FROM DettQtaDoc WHERE FlTipoDocumento = 20"));
    // With quantity 0 the division by the quantity must be skipped; both prices become 0. The
    // document's lots were deleted just before, so that they do not contradict the empty row.
    ASSERT_TRUE(Genera(1, 14, "CF", true)) << Messaggi().toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT Prezzo || ' ' || PrezzoMov FROM CLVMovMagazzino")), QStringLiteral("0.0 0.0"));
}

// The cost details of a row come from the product's bill of materials through the stock engine: its
// materials, processing and (at the last phase only) markups, the row revalued at their total, and
// a modification rewrites them rather than adding a second set.
TEST_F(DittaFasi, DettaglioCostiDallaDistinta)
{
    // For cost details the causal needs a group of cost kinds, and BMAG must name the kind for
    // materials, processing and markups. The options are one per line, so the line breaks inside
    // the quoted value are part of the data.
    Esegui(QStringLiteral(R"(
CREATE TABLE VociCosto (IdVoceCosto VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVoceCosto VARCHAR(50) NOT NULL DEFAULT '', IdGruppoVoci VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '');
INSERT INTO VociCosto VALUES ('MAT', 'Materiali', 'G1'), ('LAV', 'Lavorazioni', 'G1'), ('PRD', 'Ricarichi', 'G1');
UPDATE CausaliMagaz SET IdGruppoVoci = 'G1' WHERE IdCausale = 'CF';
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMAG', '01', 'IdVoceCostoMat=MAT
IdVoceCostoLav=LAV
IdVoceCostoPrd=PRD');
)"));
    const int decPrezzo = Formati().GetDecimali(fnPrezzoIT);
    Formati().SetDecimali(fnPrezzoIT, 2);
    // Restores the price decimals in a destructor because a failed ASSERT leaves the test at once
    // and would skip a plain call at the end; the setting is shared with other tests.
    struct Ripristina {
        int d;
        ~Ripristina() { Formati().SetDecimali(fnPrezzoIT, d); }
    } ripristina{decPrezzo};
    // Each kind appears as kind=unit price/amount. The inner query sorts the rows before they are
    // joined, so the text does not depend on the order of writing.
    const auto costi = [this] {
        return Valore(QStringLiteral("SELECT GROUP_CONCAT(IdCosto || '=' || PrezzoDivisa || '/' || Importo, ' ') FROM "
                                     "(SELECT * FROM CLVMovMagazzinoD ORDER BY KMagTR, IdCosto)"));
    };
    Protocollo(9);
    // No bill: no detail.
    ASSERT_TRUE(Genera(2, 11, "CF", true)) << Messaggi().toStdString();
    EXPECT_EQ(costi(), QString());
    // The bill is looked for even though none is found, once, by product without variant and at
    // the document date.
    EXPECT_EQ(Distinte.Ricerche, QStringList{QStringLiteral("P1//%1").arg(GC(2026, 3, 4))});

    // A middle phase: price 2 and processing 2 a piece on 5, no markups; the row at their total.
    Distinte.Chiave = 7;
    // Materials 5 x 2 = 10 and processing 5 x 2 = 10 make a value of 20, which over 5 pieces gives
    // the movement price of 4.
    ASSERT_TRUE(Genera(1, 11, "CF", true)) << Messaggi().toStdString();
    EXPECT_EQ(costi(), QStringLiteral("LAV=2.0/10.0 MAT=2.0/10.0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Valore || ' ' || PrezzoMov FROM CLVMovMagazzino")), QStringLiteral("20.0 4.0"));
    Esegui(QStringLiteral("UPDATE RigaDoc SET QuantitaMag = 8, ControvaloreNN = 16 WHERE KBolleTR = 11"));
    ASSERT_TRUE(Genera(1, 11, "CF", true)) << Messaggi().toStdString();
    // With 8 pieces both amounts become 16. A second set of details left beside the first would
    // show up here as four entries.
    EXPECT_EQ(costi(), QStringLiteral("LAV=2.0/16.0 MAT=2.0/16.0"));
    EXPECT_EQ(Saldi(), QStringLiteral("P1 TOR  1 8"));
    // The fields are bill key, quantity, kind of calculation and phase. There is no R line, so no
    // markup was asked for at a middle phase.
    EXPECT_EQ(Distinte.CostiLavorazione.Chiamate, (QStringList{QStringLiteral("L7/5/1/TOR"), QStringLiteral("L7/8/1/TOR")}));
    // Row 11 leaves with its cost details, so that the texts read below belong to row 12 alone.
    ASSERT_TRUE(Genera(3, 11, "CF", true)) << Messaggi().toStdString();

    // The last phase leaves the chain: markups on the value and processing (12 + 8), and the base
    // replica takes the revalued row with its details.
    Distinte.CostiLavorazione.Chiamate.clear();
    ASSERT_TRUE(Genera(2, 12, "CF", true)) << Messaggi().toStdString();
    // The phase is empty in the processing call because the row has already left the chain by
    // then. The markup base is 20: materials 4 x 3 = 12 plus processing 4 x 2 = 8.
    EXPECT_EQ(Distinte.CostiLavorazione.Chiamate, (QStringList{QStringLiteral("L7/4/1/"), QStringLiteral("R7/20/4")}));
    // Markups are a tenth of 20, so 2, or 0.5 apiece. The total is 12 + 8 + 2 = 22, which over 4
    // pieces gives 5.5.
    EXPECT_EQ(costi(), QStringLiteral("LAV=2.0/8.0 MAT=3.0/12.0 PRD=0.5/2.0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Valore || ' ' || PrezzoMov FROM CLVMovMagazzino")), QStringLiteral("22.0 5.5"));
    // The replica has the value 22 and not the document's 12, so it must be made after the
    // revaluation, when the three details exist.
    EXPECT_EQ(Valore(QStringLiteral("SELECT M.Valore || ' ' || COUNT(D.IdCosto) FROM MovMagazzino M LEFT JOIN "
                                    "MovMagazzinoD D ON D.KMovMag = M.KMovMag")),
              QStringLiteral("22.0 3"));
    EXPECT_EQ(Messaggi(), QString());
}

// A row the cost details revalue is booked in the phase balances at its final value, so changing
// and then deleting it leaves the value progressives where they were (with details of lots too).
TEST_F(DittaFasi, RigaRivalutataDaiCostiEsceDaiSaldiAlSuoValore)
{
    // The two FlAcquisti flags make CF feed the loaded quantity and value progressives; without
    // them the sums compared below would say nothing about the value.
    Esegui(QStringLiteral(R"(
CREATE TABLE VociCosto (IdVoceCosto VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVoceCosto VARCHAR(50) NOT NULL DEFAULT '', IdGruppoVoci VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '');
INSERT INTO VociCosto VALUES ('MAT', 'Materiali', 'G1'), ('LAV', 'Lavorazioni', 'G1');
UPDATE CausaliMagaz SET IdGruppoVoci = 'G1', FlAcquistiQta = 1, FlAcquistiVal = 1 WHERE IdCausale = 'CF';
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMAG', '01', 'IdVoceCostoMat=MAT
IdVoceCostoLav=LAV');
)"));
    const auto valori = [this] {
        return Valore(QStringLiteral("SELECT COALESCE(SUM(ProgrCaricoVal), 0) || ' ' || COALESCE(SUM(QtaCarico), 0) "
                                     "FROM CLVEsistenzeArtFase"));
    };
    Protocollo(9);
    Distinte.Chiave = 7;
    // Row 11 has no lots, row 14 has two and a lump sum, so both ways of booking a balance are
    // tried. Each row is deleted before the next begins, so the sums always concern a single row.
    for (int riga : {11, 14}) {
        SCOPED_TRACE(riga);
        // Gives value and quantity in the same form as valori, so the balances can be compared
        // with the movement without fixing the amounts in the test.
        const auto riga_ = [this, riga] {
            return Valore(QStringLiteral("SELECT Valore || ' ' || Quantita FROM CLVMovMagazzino WHERE KRigoDoc = %1").arg(riga));
        };
        ASSERT_TRUE(Genera(2, riga, "CF", true)) << Messaggi().toStdString();
        EXPECT_EQ(valori(), riga_());
        // Changes the document value so that the modification has to take the old revalued amount
        // out of the balances and book the new one.
        Esegui(QStringLiteral("UPDATE RigaDoc SET ControvaloreNN = ControvaloreNN + 1 WHERE KBolleTR = %1").arg(riga));
        ASSERT_TRUE(Genera(1, riga, "CF", true)) << Messaggi().toStdString();
        EXPECT_EQ(valori(), riga_());
        ASSERT_TRUE(Genera(3, riga, "CF", true)) << Messaggi().toStdString();
        // Had the row entered at its document value and left at the revalued one, the difference
        // would remain here. The text 0.0 also shows that the balance rows still exist at zero:
        // over no rows COALESCE would give a plain 0.
        EXPECT_EQ(valori(), QStringLiteral("0.0 0.0"));
    }
    EXPECT_EQ(Messaggi(), QString());
}

// The phase's value of a product by each cost kind comes from the stock engine at the date and
// warehouse; kinds 0 and 2 fall back on the standard cost, a date outside every year values nothing.
TEST_F(DittaFasi, PrezzoDiFasePerTipoDiValore)
{
    // Only warehouse 1 gets a last load price, 2, and a market cost, 4. Warehouse 3 has neither,
    // which brings out the fallback.
    Esegui(QStringLiteral("INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, Esercizio, PrezzoUltCar, DataUltCarico, "
                          "CostoMercato) VALUES ('P1', 1, 2026, 2, '2026-01-05 00:00:00', 4)"));
    // The last two arguments of the call are 12, the standard cost, and 5. Kind 0 takes the 2 and
    // kind 2 the 4 of warehouse 1, and both give 12 in warehouse 3; kinds 3 and 4 give the 5, kind
    // 5 gives 0.
    const struct {
        int Tipo, Magazzino;
        TDateTime Data;
        double Prezzo;
    } casi[] = {{0, 1, GC(2026, 6, 30), 2}, {0, 3, GC(2026, 6, 30), 12}, {2, 1, GC(2026, 6, 30), 4},
                {2, 3, GC(2026, 6, 30), 12}, {3, 1, GC(2026, 6, 30), 5},  {4, 1, GC(2026, 6, 30), 5},
                {5, 1, GC(2026, 6, 30), 0},  {0, 1, GC(2023, 6, 30), 0}};
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(Modulo->CalcolaPrezzoFase(c.Tipo, c.Magazzino, QStringLiteral("P1"), QStringLiteral("TOR"),
                                                   QString(), c.Data, 12, 5),
                         c.Prezzo)
            << c.Tipo << "/" << c.Magazzino;
    // The case of 2023 must remain the last of the table, because its message is looked for at the
    // end of the list.
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Data elaborazione non valida <30/06/2023> ( Esercizio non trovato )"));
}

// A component returned by a subcontractor is split by the last load price of its lots: the lot at the
// row's price stays, the two others go to rows +10 and +20 at their prices with their details,
// serials and phase balances, and the composite price follows.
TEST_F(DittaFasi, RientroDaTerzistaScompostoPerPrezzoDelLotto)
{
    // Movement 61 holds 10 pieces at 4, with lots of 2, 3 and 5 whose last load prices are 4, 6
    // and 7. It refers to return detail 8, which refers to order detail 80. The balances start
    // with all lots at 4 (8, 12 and 20), and a serial hangs on each lot detail by its key.
    Esegui(QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SLOT', '01', 'FlGesLotti=1
FlGesCMULot=1
IdLottoBase=LBASE'), ('SMAT', '01', 'FlGesMatricole=1
DataInizioGestione=01/01/2026');
INSERT INTO CLVOrdiniDet (KOrdTD, KOrdTR, FlTipoVal) VALUES (80, 1, 1);
INSERT INTO CLVMovRientroDC (KMovRieDC, KMovRie, KOrdTD) VALUES (8, 1, 80);
INSERT INTO CLVMovMagazzino (KMagTR, Esercizio, DataMovimento, IdCausale, IdMagazzino1, IdProdotto, IdFase, Quantita,
    Valore, FlTipoDocum, KRigoDoc, NumOrdine, PrezzoMov, Prezzo, IdUmDoc, QuantitaDoc) VALUES
(61, 2026, '2026-02-01 00:00:00', 'CF', 1, 'LOT', 'TOR', 10, 40, 96, 8, 500, 4, 4, 'PZ', 10);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) VALUES
(921, 199, 0, 61, 'LA', 2), (922, 199, 0, 61, 'LB', 3), (923, 199, 0, 61, 'LC', 5);
INSERT INTO LottiSaldi (IdProdotto, IdLotto, Esercizio, IdMagazzino, PrezzoUltCarico, DataUltCarico) VALUES
('LOT', 'LA', 2026, 1, 4, '2026-01-20 00:00:00'), ('LOT', 'LB', 2026, 1, 6, '2026-01-20 00:00:00'),
('LOT', 'LC', 2026, 1, 7, '2026-01-20 00:00:00');
INSERT INTO CLVEsistenzeArtFase (IdProdotto, IdLotto, IdFase, IdMagazzino, Esercizio, Esistenza, QtaCarico,
    ProgrCaricoVal) VALUES ('LOT', 'LA', 'TOR', 1, 2026, 2, 2, 8), ('LOT', 'LB', 'TOR', 1, 2026, 3, 3, 12),
    ('LOT', 'LC', 'TOR', 1, 2026, 5, 5, 20);
INSERT INTO MATDettMatricole (FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, IdProdotto, IdMatricola) VALUES
(199, 0, 61, 921, 'LOT', 'MA'), (199, 0, 61, 922, 'LOT', 'MB'), (199, 0, 61, 923, 'LOT', 'MC');
)"));
    Esegui(QStringLiteral("UPDATE CausaliMagaz SET FlAcquistiQta = 1, FlAcquistiVal = 1 WHERE IdCausale = 'CF'"));
    // The method works on the current row of Mov, so the movement has to be located first; the
    // table was opened empty.
    ASSERT_TRUE(Mov.Locate(QStringLiteral("KMagTR"), 61, {}));
    // Passed in as the value of the composite and changed in place, while generati receives the
    // keys of the rows created.
    double composto = 100;
    QStringList generati;
    ASSERT_TRUE(Magazzino->ScomponiRientroXPrezzoLotto(1, &Mov, true, false, composto, generati))
        << Messaggi().toStdString();
    // The source row's phase price is the last lot price used.
    EXPECT_EQ(Valore(QStringLiteral(
                  "SELECT GROUP_CONCAT(R, ' ') FROM (SELECT M.NumOrdine || ':' || M.Quantita || 'x' || M.PrezzoMov || '=' "
                  "|| M.Valore || '/' || M.Prezzo || '(' || D.IdLotto || ',' || T.IdMatricola || ')' AS R FROM "
                  "CLVMovMagazzino M JOIN DettQtaDoc D ON D.FlTipoDocumento = 199 AND D.KRigoDoc = M.KMagTR JOIN "
                  "MATDettMatricole T ON T.KRigoDoc = M.KMagTR AND T.KDettDoc = D.KDettQta ORDER BY M.NumOrdine)")),
              QStringLiteral("500:2.0x4.0=8.0/7.0(LA,MA) 510:3.0x6.0=18.0/6.0(LB,MB) 520:5.0x7.0=35.0/7.0(LC,MC)"));
    // 100 - 40 + 18 + 35 + 8
    EXPECT_DOUBLE_EQ(composto, 121);
    // Two keys for three lots: LA stays on the original row, which is not listed.
    EXPECT_EQ(generati.size(), 2);
    // The quantities stay the same and only the values move: LB goes from 12 to 3 x 6 = 18 and LC
    // from 20 to 5 x 7 = 35, while LA keeps its 8.
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(IdLotto || '=' || Esistenza || '/' || ProgrCaricoVal, ' ') FROM "
                                    "(SELECT * FROM CLVEsistenzeArtFase ORDER BY IdLotto)")),
              QStringLiteral("LA=2.0/8.0 LB=3.0/18.0 LC=5.0/35.0"));
}

// --------------------------------------------------------------------------- base replica

TEST_F(DittaFasi, ReplicaDiDueRigheDiUnaTesta)
{
    Protocollo(9);
    ASSERT_TRUE(Genera(2, 12));
    Esegui(QStringLiteral("UPDATE RigaDoc SET IdFase = 'EST' WHERE KBolleTR = 11"));
    // Row 11 is sent to the last phase as well, so both rows of the document end up in the base
    // warehouse under the same protocol and a single head.
    ASSERT_TRUE(Genera(2, 11));
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(Protocollo, ' ') FROM MovMagazzino")), QStringLiteral("1 1"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzinoT")), QStringLiteral("1"));
    // The head must survive as long as one row uses it; it goes with the second deletion.
    ASSERT_TRUE(Genera(3, 11));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzinoT")), QStringLiteral("1"));
    ASSERT_TRUE(Genera(3, 12));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) || ' ' || (SELECT COUNT(*) FROM MovMagazzino) FROM MovMagazzinoT")),
              QStringLiteral("0 0"));
}

TEST_F(DittaFasi, ReplicaSenzaRigaBaseEValoriDeiLotti)
{
    Protocollo(9);
    Esegui(QStringLiteral("UPDATE RigaDoc SET IdFase = 'EST' WHERE KBolleTR = 14"));
    ASSERT_TRUE(Genera(2, 14)) << Messaggi().toStdString();
    // Type 99 is the base movement's: the lots of the phase row are copied along with the replica.
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(IdLotto || '=' || Quantita, ' ') FROM DettQtaDoc WHERE "
                                    "FlTipoDocumento = 99")),
              QStringLiteral("L1=1.0 L2=2.0"));
    // A movement price apart from its value: the lots go back out at what they came in at.
    Esegui(QStringLiteral("UPDATE MovMagazzino SET PrezzoMov = 7"));
    // The row is worth 9 for 3 pieces, so 3 apiece. If the price of 7 set by hand were used on the
    // way out, 21 would leave and the value progressives of the lots would not come back to 0.
    ASSERT_TRUE(Genera(3, 14)) << Messaggi().toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM LottiSaldi WHERE Esistenza <> 0 OR ProgrCaricoVal <> 0")),
              QStringLiteral("0"));

    ASSERT_TRUE(Genera(2, 12));
    Esegui(QStringLiteral("DELETE FROM MovMagazzino"));
    // The phase row still holds the key of the base row just deleted, and the message must name
    // it. It is read now because the row is the only one left.
    const QString k = Valore(QStringLiteral("SELECT KMovMag FROM CLVMovMagazzino"));
    // A lacking base row makes the deletion fail, unlike a lacking transfer counterpart, which is
    // just a warning.
    EXPECT_FALSE(Genera(3, 12));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Movimento di magazzino base non trovato <%1>\nA:Errore in replica dati su "
                                         "magazzino base")
                              .arg(k));
}

// --------------------------------------------------------------------------- subcontractors' prices

TEST_F(DittaFasi, PrezzoTerzistaPerTipoDiListino)
{
    // TOR has a cost for each of its three units and a 10 percent discount; VER has a unit cost of
    // 1 and a lump sum of 50. EST is in no price list.
    Esegui(QStringLiteral("INSERT INTO CLVListini (IdFornitore, IdDivisa, IdProdotto, IdFase, IdUm, IdUm2, IdUm3, "
                          "Quantita, DataInizio, DataFine, Costo, CostoUM2, CostoUM3, CostoForfait, Sconto1) VALUES "
                          "('F1', 'EUR', 'P1', 'TOR', 'PZ', 'KG', 'MT', 0, '2026-01-01 00:00:00', '2100-12-31 00:00:00', "
                          "1.234, 2, 3, 0, 10), "
                          "('F1', 'EUR', 'P1', 'VER', 'PZ', '', '', 0, '2026-01-01 00:00:00', '2100-12-31 00:00:00', "
                          "1, 0, 0, 50, 0)"));
    TParamCLVListino p;
    p.Inizializza();
    p.IdFornitore = QStringLiteral("F1");
    p.IdProdotto = QStringLiteral("P1");
    p.IdFase = QStringLiteral("TOR");
    p.IdDivisa = QStringLiteral("EUR");
    p.DataTest = GC(2026, 5, 1);
    // 1.234 becomes 1.23 through the two price decimals of EUR, and the discount is not taken off.
    // The unit is compared with its case: pz finds the list, so the kind is 1, but no price. For
    // VER the lump sum wins over the unit cost and gives kind 2.
    struct Caso {
        const char *Fase, *Um;
        double Prezzo;
        int Tipo;
    } const casi[] = {{"TOR", "PZ", 1.23, 1}, {"TOR", "KG", 2, 1}, {"TOR", "MT", 3, 1},
                      {"TOR", "pz", 0, 1},    {"VER", "PZ", 50, 2}, {"EST", "PZ", 0, 0}};
    for (const Caso &c : casi) {
        p.IdFase = QString::fromLatin1(c.Fase);
        p.IdUm = QString::fromLatin1(c.Um);
        // A fresh result for each case, so that a price or kind from the case before cannot pass
        // for an answer.
        TDatiCLVListino d;
        Modulo->CLV_LeggiPrezzoTerzista(p, d);
        EXPECT_DOUBLE_EQ(d.Prezzo, c.Prezzo) << c.Fase << c.Um;
        EXPECT_EQ(d.TipoPrezzo, c.Tipo) << c.Fase << c.Um;
        EXPECT_EQ(d.FlagDivisa, c.Tipo != 0);
    }
    // The other fields are still those of the last case, EST, which has no list: the currency is
    // refused even when no price would be found.
    p.IdDivisa = QStringLiteral("XXX");
    TDatiCLVListino d;
    try {
        Modulo->CLV_LeggiPrezzoTerzista(p, d);
        ADD_FAILURE();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Codice divisa <XXX> non valido"));
    }
}

// --------------------------------------------------------------------------- inventory adjustments

struct InventarioFasi : DittaFasi {
    TXClientTable Det, Prot;
    // Filled once by the constructor; Conta changes only the lot and the two quantities. The
    // tables are passed by address, so they must stay open as long as P is in use.
    TParamCLVMovRetInvFis P;
    // Both are handed to each call and carry on from one to the next, so that successive counts go
    // under the same head. A new fixture starts again from 0.
    int Sezione = 0, Prot0 = 0;
    InventarioFasi()
    {
        Det.SetDBConnection(&Db);
        Det.SetXTableName(QStringLiteral("DettQtaDoc"));
        Det.SetXWhereVuoto(QStringLiteral("KDettQta = -1"));
        Det.Open();
        Prot.SetDBConnection(&Db);
        Prot.SetXTableName(QStringLiteral("ProtMagazzino"));
        Prot.SetXWhereVuoto(QStringLiteral("Esercizio = -1"));
        Prot.Open();
        P.IdInventario = QStringLiteral("INV1");
        P.IdProdotto = QStringLiteral("LOT");
        P.IdFase = QStringLiteral("TOR");
        P.Magazzino = 1;
        P.DataMov = GC(2026, 6, 30);
        P.IdCausaleMov = QStringLiteral("IV");
        P.Anno = 2026;
        P.TRSCLVMovMagazzino = &Mov;
        P.TRSCLVMovMagazzinoT = &MovT;
        P.TRSDettQtaDoc = &Det;
        P.TRSProtMaga = &Prot;
        P.TRSCLVEsistenzeArtFase = &Esist;
    }
    // What is moved is the count less the book quantity: Conta("L1", 4, 6) adds 2, and Conta("",
    // 5, 3) takes 2 away.
    bool Conta(const char *lotto, double libro, double contato)
    {
        P.Lotto = QString::fromLatin1(lotto);
        P.QtaMov = libro;
        P.QtaFis = contato;
        return Modulo->CreaMovRettificaCLVInvFisico(false, P, Sezione, Prot0);
    }
};

TEST_F(InventarioFasi, StessoConteggioNonScriveNiente)
{
    // With no difference the call succeeds without writing a row, and the section stays at 0.
    EXPECT_TRUE(Conta("L1", 4, 4));
    EXPECT_EQ(Sezione, 0);
    EXPECT_EQ(Righe(), QString());
}

TEST_F(InventarioFasi, DueLottiInUnaRigaValorizzata)
{
    // The counts give +2 and +3, which end up in one movement of 5, while details and balances
    // stay apart by lot. The value is 0 because IV has price kind 0.
    ASSERT_TRUE(Conta("L1", 4, 6)) << Messaggi().toStdString();
    ASSERT_TRUE(Conta("L2", 0, 3)) << Messaggi().toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("0 LOT TOR IV 1 0 5 0 0"));
    EXPECT_EQ(Saldi(), QStringLiteral("LOT TOR L1 1 2|LOT TOR L2 1 3"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlOrigine || ' ' || FlEsterna || ' ' || Protocollo FROM CLVMovMagazzinoT")),
              QStringLiteral("3 1 1"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumOrdine FROM CLVMovMagazzino")), QStringLiteral("1024"));

    // Each item its own row with FlChDettInvGiac 2.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMAG', '01', "
                          "'FlChDettInvGiac=2')"));
    // The option takes effect on a fixture already in use: L3 gets a row of its own, although the
    // two lots before it share one.
    ASSERT_TRUE(Conta("L3", 0, 1));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM CLVMovMagazzino")), QStringLiteral("2"));
}

// A causal valuing at the sale price values the adjustment through the stock engine.
TEST_F(InventarioFasi, RigaValorizzataAlPrezzoDiVendita)
{
    Esegui(QStringLiteral("UPDATE CausaliMagaz SET FlTipoPrezzo = 4 WHERE IdCausale = 'IV'; "
                          "UPDATE Articoli SET Prezzo = 3, CostoStandard = 1 WHERE IdProdotto = 'LOT'"));
    // Needs no cleaning up here: the fixture's destructor restores the whole of ApplConfig.
    ApplConfig.EsercizioEURO = 2002;
    ASSERT_TRUE(Conta("L1", 0, 4)) << Messaggi().toStdString();
    // The sale price of 3 is used and not the standard cost of 1, so 4 pieces are worth 12.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Prezzo || ' ' || PrezzoMov || ' ' || Valore FROM CLVMovMagazzino")),
              QStringLiteral("3.0 3.0 12.0"));
}

TEST_F(InventarioFasi, CentoUnesimaRigaChiudeLaTesta)
{
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMAG', '01', "
                          "'FlChDettInvGiac=2')"));
    // The counts are all alike, so without the option above they would merge into one row and the
    // limit would never be reached.
    for (int i = 0; i < 102; ++i)
        ASSERT_TRUE(Conta("", 0, 1)) << i;
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(Protocollo || ':' || N, ' ') FROM (SELECT Protocollo, COUNT(*) "
                                    "AS N FROM CLVMovMagazzino GROUP BY Protocollo)")),
              QStringLiteral("1:101 2:1"));
    // Row numbers go up in steps of 1024, so the last row under the first protocol has 101 x 1024
    // = 103424.
    EXPECT_EQ(Valore(QStringLiteral("SELECT MAX(NumOrdine) FROM CLVMovMagazzino WHERE Protocollo = 1")),
              QStringLiteral("103424"));
    // The change of head shows in the section too: it goes from 0 to 1 with the 102nd count, the
    // first row of protocol 2.
    EXPECT_EQ(Sezione, 1);
}

} // namespace

// --------------------------------------------------------------------------- the subcontracting module

#include "data/tabella.h"

#include <QDir>
#include "warehouse/terzisti/dmis_clv.h"

namespace
{

// Order 1 has a row for each of three types; types 2 and 3 share class 2, but only 3 is exported
// to delivery notes. The product O'K has an apostrophe so that the queries must quote it, and
// WHERE 0 copies the columns of the balances without rows.
const char *DatiOrdini = R"(
CREATE TABLE IF NOT EXISTS TipiRigoCfg (FlTipoDocumento SMALLINT, IdCausale VARCHAR(3) NOT NULL DEFAULT '', TipoRigo SMALLINT,
    FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT NULL DEFAULT 0,
    FlEsportaFat SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT 0);
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlEsportaBol) VALUES (22, 1, 0, 0), (22, 2, 2, 0),
    (22, 3, 2, 1);
INSERT INTO CLVOrdiniTeste (KOrdTT, FlStato) VALUES (1, 0);
INSERT INTO CLVOrdiniRighe (KOrdTR, KOrdTT, TipoRigo, FlStato, QuantitaOrd, ImportoNN, ControValoreNN) VALUES
    (201, 1, 1, 0, 10, 100, 100), (202, 1, 2, 0, 0, 0, 0), (203, 1, 3, 3, 0, 0, 0);
INSERT INTO CLVMovRientro (KMovRie, KMovRieT, FlGenFattura) VALUES (1, 1, 0), (2, 1, 1), (3, 2, 1), (4, 2, -1),
    (5, 3, 0);
CREATE TABLE t_SelOrdCliBT (KOrdiniCliT INTEGER PRIMARY KEY, FlSelez SMALLINT, DataConsegna DATETIME,
    DataDocumento DATETIME, Anno INTEGER, Serie INTEGER, Numero INTEGER);
CREATE TABLE t_SelOrdCliBR (KOrdiniCliR INTEGER PRIMARY KEY, KOrdiniCliT INTEGER, IdProdotto VARCHAR(22),
    FlStato SMALLINT, QtaDaSpedire FLOAT);
INSERT INTO t_SelOrdCliBT VALUES (1, 1, '2026-05-01 00:00:00', '2026-01-01 00:00:00', 2026, 1, 5),
    (2, 1, '2026-04-01 00:00:00', '2026-02-01 00:00:00', 2026, 1, 6);
INSERT INTO t_SelOrdCliBR VALUES (11, 1, 'O''K', 0, 8), (12, 2, 'O''K', 1, 4), (13, 2, 'ALTRO', 0, 1);
CREATE TABLE TMPEsistenzeFasi AS SELECT * FROM CLVEsistenzeArtFase WHERE 0;
)";

// The module is created after the order data is loaded. It is a member of this fixture, so it is
// destroyed before the database of the base class that it points to.
struct Terzisti : DittaFasi {
    std::unique_ptr<TDMISClv> S;
    Terzisti()
    {
        Esegui(QString::fromUtf8(DatiOrdini));
        S.reset(new TDMISClv(nullptr));
        S->SetDatabase(&Db);
    }
};

TEST_F(Terzisti, StatoDellaTestaDallUnioneDeiRighi)
{
    TXClientTable testa;
    testa.SetDBConnection(&Db);
    testa.SetXTableName(QStringLiteral("CLVOrdiniTeste"));
    testa.SetXWhereVuoto(QStringLiteral("KOrdTT = -1"));
    testa.Open();
    // Row 202 is a description row exported nowhere: it never counts.
    struct Caso {
        // A 3 yields to a 0, 1 or 2 on the other row and remains when both are 3. A 2 beside a 0
        // gives 1, partly done, and a 7 is passed over, so 7 and 3 give 3.
        int S201, S203, Atteso;
    } const casi[] = {{3, 3, 3}, {2, 3, 2}, {0, 3, 0}, {1, 3, 1}, {0, 0, 0}, {2, 0, 1}, {7, 3, 3}};
    for (const Caso &c : casi) {
        // Row 202 is put at 1 each time: if it counted, the first case, with both others at 3,
        // would give 1 instead of 3.
        Esegui(QStringLiteral("UPDATE CLVOrdiniRighe SET FlStato = %1 WHERE KOrdTR = 201; UPDATE CLVOrdiniRighe SET "
                              "FlStato = %2 WHERE KOrdTR = 203; UPDATE CLVOrdiniRighe SET FlStato = 1 WHERE KOrdTR = 202")
                   .arg(c.S201)
                   .arg(c.S203));
        ASSERT_TRUE(S->AggiornaStatoTestaOT(1, &testa, false)) << Messaggi().toStdString();
        EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM CLVOrdiniTeste")), QString::number(c.Atteso)) << c.S201 << c.S203;
    }
    // An order that does not exist is reported as a failure and not as a head without rows.
    EXPECT_FALSE(S->AggiornaStatoTestaOT(99, &testa, false));
}

TEST_F(Terzisti, RigoDiOrdineSpeditoEPoiTolto)
{
    TXClientTable righe, det;
    righe.SetDBConnection(&Db);
    righe.SetXTableName(QStringLiteral("CLVOrdiniRighe"));
    righe.SetXWhereVuoto(QStringLiteral("KOrdTR = -1"));
    righe.Open();
    det.SetDBConnection(&Db);
    det.SetXTableName(QStringLiteral("CLVOrdiniDet"));
    det.SetXWhereVuoto(QStringLiteral("KOrdTD = -1"));
    det.Open();
    // A small delivery note row with the columns the update reads: the target order row, the
    // quantity and the settlement fields.
    Esegui(QStringLiteral("CREATE TABLE RigaDDT (KOrdR INTEGER, KOrdD INTEGER, FlTipoProdotto INTEGER, Quantita FLOAT, "
                          "QuantitaSaldo FLOAT, FlSaldoRigo INTEGER); INSERT INTO RigaDDT VALUES (201, 0, 0, 10, 0, 0)"));
    TXQuery r;
    r.SetDatabase(&Db);
    r.SetCommandText(QStringLiteral("SELECT * FROM RigaDDT"));
    r.Open();
    auto stato = [this] {
        return Valore(QStringLiteral("SELECT FlStato || ' ' || QuantitaSpe || ' ' || ImportoSpedito || ' ' || "
                                     "IdMagazzinoDDT || ' ' || FlOrdinatoDDT FROM CLVOrdiniRighe WHERE KOrdTR = 201"));
    };
    // Operation 0 ships: 10 pieces out of 10 bring the row to state 2 and the amount to the full
    // 100. Warehouse and FlOrdinatoDDT come from the last arguments, 3 and true.
    ASSERT_TRUE(S->AggiornaRigoOT(0, 20, &r, &righe, &det, nullptr, 0, 0, false, true, 3)) << Messaggi().toStdString();
    EXPECT_EQ(stato(), QStringLiteral("2 10.0 100.0 3 1"));
    // Operation 1 takes the shipment back, with the former quantity 10 passed separately. State,
    // quantity, amount, warehouse and flag all return to 0.
    ASSERT_TRUE(S->AggiornaRigoOT(1, 20, &r, &righe, &det, nullptr, 10, 0, false, true, 3));
    EXPECT_EQ(stato(), QStringLiteral("0 0.0 0.0 0 0"));
    Esegui(QStringLiteral("UPDATE RigaDDT SET Quantita = 4"));
    r.Close();
    r.Open();
    // 4 pieces of 10 give state 1 and the amount in proportion, 100 x 4 / 10 = 40. The query was
    // reopened first, as it would otherwise still show 10.
    ASSERT_TRUE(S->AggiornaRigoOT(0, 20, &r, &righe, &det, nullptr, 0, 0, false, false, 3));
    EXPECT_EQ(stato(), QStringLiteral("1 4.0 40.0 3 0"));
    // An order row of no quantity ships no amount.
    Esegui(QStringLiteral("UPDATE CLVOrdiniRighe SET QuantitaOrd = 0, QuantitaSpe = 0, QuantitaAnn = -5 WHERE KOrdTR = 201"));
    // The amount is shared out by the ordered quantity, so with 0 ordered the division must be
    // skipped: the 4 pieces are counted but worth 0.
    ASSERT_TRUE(S->AggiornaRigoOT(0, 20, &r, &righe, &det, nullptr, 0, 0, false, false, 3));
    EXPECT_EQ(stato(), QStringLiteral("1 4.0 0.0 3 0"));
    // No target: nothing changed.
    Esegui(QStringLiteral("UPDATE RigaDDT SET KOrdR = 999"));
    r.Close();
    r.Open();
    EXPECT_FALSE(S->AggiornaRigoOT(0, 20, &r, &righe, &det, nullptr, 0, 0, false, false, 3));
}

TEST_F(Terzisti, EvasioneOrdiniClienti)
{
    TXQuery q;
    q.SetDatabase(&Db);
    QStringList elenco;
    // Criterion 1 is the delivery date: order 2 (April) first.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlRicOrdine1=1' WHERE Modulo = 'SCLV'"));
    // An entry is row key#quantity#outcome. Of the 10 pieces, row 12 takes its 4 in full, outcome
    // 2, and row 11 gets the 6 left of the 8 it wants, outcome 1. Row 13 is for another product
    // and stays out.
    ASSERT_TRUE(S->CheckEvaOrdiniCli(QStringLiteral("O'K"), 10, elenco, nullptr, nullptr, &q));
    EXPECT_EQ(elenco.join(QLatin1Char(' ')), QStringLiteral("12#4#2 11#6#1"));
    elenco.clear();
    // With 15 pieces both rows are covered, 4 and 8, and the 3 left over come last under key 0
    // with outcome 0.
    ASSERT_TRUE(S->CheckEvaOrdiniCli(QStringLiteral("O'K"), 15, elenco, nullptr, nullptr, &q));
    EXPECT_EQ(elenco.join(QLatin1Char(' ')), QStringLiteral("12#4#2 11#8#2 0#3#0"));
    // Criterion 3, descending: order 2 (number 6) first; none at all: by the row key.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlRicOrdine1=3\nFlOrdRicOrdine1=1' WHERE Modulo = 'SCLV'"));
    // Criterion 3 stands for year, series and number together, and the descending flag has to
    // reach all three fields. The apostrophe in O'K is doubled inside the literal.
    EXPECT_EQ(TDMISClv::TestoEvaOrdiniCli(QStringLiteral("O'K")),
              QStringLiteral("SELECT R.*, T.*\nFROM t_SelOrdCliBR R\nINNER JOIN t_SelOrdCliBT T ON( T.KOrdiniCliT = "
                             "R.KOrdiniCliT )\nWHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = N'O''K'\n"
                             "ORDER BY T.Anno DESC, T.Serie DESC, T.Numero DESC"));
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = '' WHERE Modulo = 'SCLV'"));
    EXPECT_TRUE(TDMISClv::TestoEvaOrdiniCli(QStringLiteral("X")).endsWith(QStringLiteral("ORDER BY R.KOrdiniCliR")));
    elenco.clear();
    // Quantity 0, an empty product and a product with no open order all return false and leave the
    // list empty.
    EXPECT_FALSE(S->CheckEvaOrdiniCli(QStringLiteral("O'K"), 0, elenco, nullptr, nullptr, &q));
    EXPECT_FALSE(S->CheckEvaOrdiniCli(QString(), 3, elenco, nullptr, nullptr, &q));
    EXPECT_FALSE(S->CheckEvaOrdiniCli(QStringLiteral("NESSUNO"), 3, elenco, nullptr, nullptr, &q));
    EXPECT_TRUE(elenco.isEmpty());
}

TEST_F(Terzisti, RientriFatturati)
{
    // Return 1 has a row with flag 0 and one with 1, so it is partly invoiced: 1. Return 2 has 1
    // and -1 and gives 2, so -1 does not count as still to invoice; return 3 has a single 0.
    EXPECT_EQ(S->CheckRientroFatturato(1), 1);
    EXPECT_EQ(S->CheckRientroFatturato(2), 2);
    EXPECT_EQ(S->CheckRientroFatturato(3), 0);
    // A return without rows also gives 2, so a caller cannot tell it from one fully invoiced.
    EXPECT_EQ(S->CheckRientroFatturato(99), 2);
}

TEST_F(Terzisti, RegistrazioneListiniSenzaSovrapposizioni)
{
    // Has the columns of a price list row plus Ordine, which fixes the sequence in which the
    // proposals are registered; the outcome depends on it.
    Esegui(QStringLiteral("CREATE TABLE Proposte (IdFornitore VARCHAR(8), IdDivisa VARCHAR(3), IdProdotto VARCHAR(22), "
                          "IdVariante VARCHAR(10), IdFase VARCHAR(10), IdUm VARCHAR(3), IdUm2 VARCHAR(3), IdUm3 VARCHAR(3), "
                          "Quantita FLOAT, DataInizio DATETIME, DataFine DATETIME, Costo FLOAT, CostoUM2 FLOAT, "
                          "CostoUM3 FLOAT, CostoForfait FLOAT, Sconto1 FLOAT, Sconto2 FLOAT, Sconto3 FLOAT, Sconto4 FLOAT, "
                          "Sconto5 FLOAT, Ordine INTEGER)"));
    auto proposta = [this](int ordine, const char *inizio, const char *fine, double costo) {
        Esegui(QStringLiteral("INSERT INTO Proposte VALUES ('F''1', 'EUR', 'P1', '', 'TOR', 'PZ', '', '', 0, '%1 00:00:00', "
                              "'%2 00:00:00', %3, 0, 0, 0, 0, 0, 0, 0, 0, %4)")
                   .arg(QLatin1String(inizio), QLatin1String(fine))
                   .arg(costo)
                   .arg(ordine));
    };
    TXQuery q;
    q.SetDatabase(&Db);
    // Each run reads the proposals anew and empties the table afterwards, whatever the outcome, so
    // that the next run sees only its own.
    auto registra = [&] {
        q.Close();
        q.SetCommandText(QStringLiteral("SELECT * FROM Proposte ORDER BY Ordine"));
        q.Open();
        const bool r = S->RegistraVariazioniPrezzi(&q);
        Esegui(QStringLiteral("DELETE FROM Proposte"));
        return r;
    };
    auto serie = [this] {
        return Valore(QStringLiteral("SELECT GROUP_CONCAT(SUBSTR(DataInizio, 1, 10) || '/' || SUBSTR(DataFine, 1, 10) || '=' "
                                     "|| Costo, ' ') FROM (SELECT * FROM CLVListini ORDER BY DataInizio)"));
    };
    proposta(1, "2026-01-01", "2100-12-31", 1);
    ASSERT_TRUE(registra()) << Messaggi().toStdString();
    proposta(1, "2026-06-01", "2100-12-31", 2);
    ASSERT_TRUE(registra()) << Messaggi().toStdString();
    // The price that was open until 2100 is cut to the day before the new one starts, 31 May, so
    // the two periods touch without overlapping.
    EXPECT_EQ(serie(), QStringLiteral("2026-01-01/2026-05-31=1.0 2026-06-01/2100-12-31=2.0"));
    // An overlapping proposal after a good one: nothing of the run stays.
    proposta(1, "2026-09-01", "2100-12-31", 3);
    // Starts on 1 August, before the September price registered first in the same run, and runs
    // into its period, so it is refused.
    proposta(2, "2026-08-01", "2026-12-31", 4);
    EXPECT_FALSE(registra());
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Data inizio validità <01/08/2026> non valida: è già stato trovato l'articolo "
                                         "<P1> valido dal 01/09/2026 al 31/12/2100\nA:Errore in scrittura dati listino"));
    // June's price again ends in 2100: the cut made for the September proposal is undone along
    // with its insertion.
    EXPECT_EQ(serie(), QStringLiteral("2026-01-01/2026-05-31=1.0 2026-06-01/2100-12-31=2.0"));
}

TEST_F(Terzisti, RicalcoloSaldiDiFase)
{
    Protocollo(9);
    // Row 11 gives a balance without lot and row 14 one for each of two lots, so both kinds are
    // recalculated.
    ASSERT_TRUE(Genera(2, 11));
    ASSERT_TRUE(Genera(2, 14));
    // The caller's work table on a local work database, described as the phase balances are.
    const QString diz = Dir.filePath(QStringLiteral("diz"));
    QDir().mkpath(diz);
    // The definition of the phase balances is copied under the name of the work table, because the
    // dictionary is searched by table name.
    QFile::copy(PercorsoProva(ppRisorse, "/dictionary/CLVEsistenzeArtFase.deft"), diz + QStringLiteral("/TMPEsistenzeFasi.deft"));
    const QString locale = Dir.filePath(QStringLiteral("locale.db"));
    CreaDatabaseSQLite(locale, QString());
    TXDatabase loc;
    loc.SetDatabaseName(QStringLiteral("LavoroLocale"));
    loc.SetTipoDataBase(tdbLocale);
    loc.SetPathDizionario(diz);
    loc.Params().SetValues(QStringLiteral("Database"), locale);
    TXTable lavoro;
    // The work table finds its database by name, so loc must stay alive until the last
    // recalculation.
    lavoro.SetDatabaseName(loc.DatabaseName());
    lavoro.SetTableName(QStringLiteral("TMPEsistenzeFasi"));
    // The result is the number of balances that differ. Empty texts and warehouse 0 leave the
    // filters out, and fresh balances agree with the movements, hence 0.
    EXPECT_EQ(S->CalcolaSaldiMagazzinoFase(2026, QString(), 0, QString(), true, nullptr, &lavoro), 0);
    EXPECT_EQ(QString(Ui.TestiMessaggi().join(QLatin1Char('\n')) + Messaggi()), QString());
    // Spoils one balance and adds another, for P2, that no movement explains. Each counts as one
    // difference, which makes 2.
    Esegui(QStringLiteral("UPDATE CLVEsistenzeArtFase SET Esistenza = 99 WHERE IdLotto = 'L1'; INSERT INTO "
                          "CLVEsistenzeArtFase (IdProdotto, IdFase, IdMagazzino, Esercizio, Esistenza) VALUES "
                          "('P2', 'TOR', 1, 2026, 3)"));
    const QString prima = Saldi();
    // With the fifth argument false the differences are counted but the balances stay as they are;
    // with true, below, they are also put right.
    EXPECT_EQ(S->CalcolaSaldiMagazzinoFase(2026, QString(), 0, QString(), false, nullptr, &lavoro), 2);
    EXPECT_EQ(Saldi(), prima);
    EXPECT_EQ(S->CalcolaSaldiMagazzinoFase(2026, QString(), 0, QString(), true, nullptr, &lavoro), 2);
    EXPECT_EQ(Saldi(), QStringLiteral("P1 TOR  1 5|P1 TOR L1 1 1|P1 TOR L2 1 2"));
    // With the filters set the apostrophe in O'K must be quoted in the queries built from it, and
    // nothing is found to differ.
    EXPECT_EQ(S->CalcolaSaldiMagazzinoFase(2026, QStringLiteral("O'K"), 1, QStringLiteral("CAT"), true, nullptr, &lavoro), 0);
}

TEST(TestiTerzisti, EliminazioneSaldiPerServerEPerSQLite)
{
    // The server form deletes through an alias joined to Articoli. SQLite has no join in DELETE,
    // so the second form picks the rows by rowid in a subquery. The condition brings its own
    // leading space, hence the two after WHERE.
    EXPECT_EQ(TDMISClv::TestoEliminaSaldi(true, QStringLiteral(" M.Esercizio = 2026")),
              QStringLiteral("DELETE M\nFROM CLVEsistenzeArtFase M\nLEFT JOIN Articoli A ON A.IdProdotto = M.IdProdotto\n"
                             "WHERE  M.Esercizio = 2026"));
    EXPECT_EQ(TDMISClv::TestoEliminaSaldi(false, QStringLiteral(" M.Esercizio = 2026")),
              QStringLiteral("DELETE FROM CLVEsistenzeArtFase WHERE rowid IN ( SELECT M.rowid FROM CLVEsistenzeArtFase M "
                             "LEFT JOIN Articoli A ON A.IdProdotto = M.IdProdotto WHERE  M.Esercizio = 2026 )"));
}

} // namespace

// --------------------------------------------------------------------------- serial numbers

#include "warehouse/serials/dmib_mat.h"

namespace
{

// The serial module as the phase warehouse sees it: the movements of serials recorded, the rest
// answered by the test.
struct MatricoleRegistrate : TDMIBMat {
    QStringList Chiamate;
    bool Rifiuta = false;
    // Notes the document type, the source detail or -1 when there is none, whether a new key was
    // given and the state flag. The new key itself varies, so only its being above 0 is kept.
    // Errore is filled even on success, so a caller must go by the result and not by the text.
    bool GeneraMatricoleMag(bool, int TipoDoc, TDataSet *, TDataSet *, TDataSet *dett, int Ori, int Nuovo,
                            QString &Errore, bool FlAggStato) override
    {
        Chiamate << QStringLiteral("G%1 %2 %3 %4").arg(TipoDoc).arg(dett ? Ori : -1).arg(Nuovo > 0).arg(FlAggStato);
        Errore = QStringLiteral("rifiutata");
        return !Rifiuta;
    }
    bool EliminaMatricoleMag(int TipoDoc, TDataSet *, QString &) override
    {
        Chiamate << QStringLiteral("E%1").arg(TipoDoc);
        return true;
    }
    bool CheckProdottoMatricole(const QString &, TDateTime) override { return true; }
    // A fixed kind, which the adjustment test finds again as FlTipoMovimento on the serial rows it
    // reads.
    int CalcolaTipoMovimento(int, int, const QString &) override { return 1; }
    void AggiornaStatoMatricole(int, const QString &, const QString &IdMatricola, const QString &, int, bool) override
    {
        Chiamate << QStringLiteral("S") + IdMatricola;
    }
};

// The SMAT options come before the module, which the fixture creates and owns. Setting its
// database is the only tie made here with the code under test, and it is deleted before the base
// class lets that database go.
struct MatricoleFasi : InventarioFasi {
    MatricoleRegistrate *Mat = nullptr;
    MatricoleFasi()
    {
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SMAT', '01', "
                              "'FlGesMatricole=1\nDataInizioGestione=01/01/2026')"));
        Mat = new MatricoleRegistrate;
        Mat->SetDatabase(&Db);
    }
    ~MatricoleFasi() override { delete Mat; }
};

TEST_F(MatricoleFasi, RighiEDettagliMuovonoLeMatricole)
{
    Protocollo(9);
    ASSERT_TRUE(Genera(2, 11)) << Messaggi().toStdString();
    ASSERT_TRUE(Genera(2, 14)) << Messaggi().toStdString();
    // Row 11 has no details and makes one call without a source detail or new key. Row 14 makes
    // one call for each lot, with the document's detail keys 1001 and 1002 and a new key for the
    // copy.
    EXPECT_EQ(Mat->Chiamate.join(QLatin1Char(' ')), QStringLiteral("G199 -1 0 0 G199 1001 1 0 G199 1002 1 0"));
    Mat->Chiamate.clear();
    ASSERT_TRUE(Genera(3, 11)) << Messaggi().toStdString();
    // One call removes the serials of the whole movement, not one for each detail.
    EXPECT_EQ(Mat->Chiamate.join(QLatin1Char(' ')), QStringLiteral("E199"));
    Mat->Rifiuta = true;
    // A refusal by the serial module fails the whole row, and its text ends up in the message.
    EXPECT_FALSE(Genera(2, 11));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Errore in registrazione matricole da magazzino fasi: rifiutata"));
}

TEST_F(MatricoleFasi, RettificaConMatricoleColSegnoDellaDifferenza)
{
    P.IdProdotto = QStringLiteral("P1");
    // Entries are serial=quantity. S2 has no number and the third has no serial, so both are
    // passed over without an error; S3's -2 is stored as 2, without its sign.
    P.ElencoMatricole = QStringList{QStringLiteral("S1=1"), QStringLiteral("S2=x"), QStringLiteral("=3"),
                                    QStringLiteral("S3=-2")};
    ASSERT_TRUE(Conta("", 5, 3)) << Messaggi().toStdString();
    // Out of the count (sign -1), and the causal's serials move the other way (kind 1).
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(IdMatricola || ':' || Quantita || ':' || FlTipoMovimento, ' ') "
                                    "FROM MATDettMatricole WHERE FlTipoDocumento = 199")),
              QStringLiteral("S1:1.0:1 S3:2.0:1"));
    // The state is updated once for each serial written, so the two skipped entries do not appear.
    EXPECT_EQ(Mat->Chiamate.join(QLatin1Char(' ')), QStringLiteral("SS1 SS3"));
    // With serial numbers every item has its own row.
    ASSERT_TRUE(Conta("", 5, 3));
    // FlChDettInvGiac is not set here, yet the second count does not merge with the first as the
    // two lots do in DueLottiInUnaRigaValorizzata.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM CLVMovMagazzino")), QStringLiteral("2"));
}

} // namespace
