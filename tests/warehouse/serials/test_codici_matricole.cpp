// Serial codes, the counter behind them, uniqueness and the product tests, on a temporary company.
#include "ditta_matricole.h"

#include "context/servizi_magazzino.h"
#include "data/query.h"

#include <QProcess>
#include <QSet>

namespace
{

struct CasoCodice {
    const char *nome;
    const char *struttura; // rows "Criterio,Lunghezza,Valore" separated by ";"
    int giorno, mese, anno;
    const char *atteso;
    const char *errore;
};

// The class "XX" rebuilt from a compact structure (Lunghezza "N" is NULL).
void StrutturaXX(DittaMatricole &d, const QString &struttura, int incremento = 1)
{
    d.Esegui(QStringLiteral("DELETE FROM MATClassi WHERE IdClasseMat = 'XX'; DELETE FROM MATClassiD WHERE IdClasseMat = "
                            "'XX'; INSERT INTO MATClassi (IdClasseMat, FlTipoClasse, FlUnivoca, Incremento) VALUES "
                            "('XX', 0, 0, %1)")
                 .arg(incremento));
    int n = 0;
    for (const QString &riga : struttura.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList p = riga.split(QLatin1Char(','));
        d.Esegui(QStringLiteral("INSERT INTO MATClassiD (IdClasseMat, NumOrdine, Criterio, Lunghezza, Valore) VALUES "
                                "('XX', %1, %2, %3, '%4')")
                     .arg(++n)
                     .arg(p[0], p[1] == QLatin1String("N") ? QStringLiteral("NULL") : p[1], p.value(2)));
    }
}

} // namespace

TEST_F(DittaMatricole, CodiciPerCriterio)
{
    // The working date is 15/03/2024 and the fiscal year 2023; 30/11/2024 is week 48, day 335.
    const CasoCodice casi[] = {
        {"progressivo dai codici, primo", "0,0,SN;2,2,;11,4,0", 15, 3, 2024, "SN240001", ""},
        {"progressivo da contatore, primo", "0,0,SN;2,2,;10,4,0", 15, 3, 2024, "SN240001", ""},
        {"valore iniziale", "0,0,A;11,3,40", 15, 3, 2024, "A041", ""},
        {"testo senza spazi", "0,0, AB ", 15, 3, 2024, "AB", ""},
        {"esercizio corrente", "1,4,;0,0,-;1,2,", 15, 3, 2024, "2023-23", ""},
        {"anno di tre cifre: niente", "2,3,;1,3,;0,0,X", 15, 3, 2024, "X", ""},
        {"data a marzo", "3,0,;4,0,;5,0,;6,0,;7,0,;8,0,;9,0,", 15, 3, 2024, "031107515111", ""},
        {"data a novembre", "3,0,;4,0,;5,0,;6,0,;7,0,;8,0,;9,0,", 30, 11, 2024, "114833530234", ""},
        {"semestre, quadrimestre, trimestre a agosto", "7,0,;8,0,;9,0,", 31, 8, 2024, "223", ""},
        {"settimana ISO dell'anno prima", "4,0,;2,4,", 1, 1, 2021, "532021", ""},
        {"criteri sconosciuti", "12,2,A;-1,2,B;0,0,Z", 15, 3, 2024, "Z", ""},
        {"lunghezza 0", "0,0,A;11,0,0", 15, 3, 2024, "",
         "Il valore inserito nel campo lunghezza, relativo al progressivo, non è corretto"},
        {"lunghezza 10", "0,0,A;10,10,0", 15, 3, 2024, "",
         "Il valore inserito nel campo lunghezza, relativo al progressivo, non è corretto"},
        {"lunghezza nulla", "0,0,A;10,N,0", 15, 3, 2024, "",
         "Il valore inserito nel campo lunghezza, relativo al progressivo, non è corretto"},
        {"valore non numerico", "0,0,A;11,2,abc", 15, 3, 2024, "A01", ""},
        {"valore vuoto", "0,0,A;11,2,", 15, 3, 2024, "A01", ""},
        {"valore oltre le nove", "0,0,A;11,2,99", 15, 3, 2024, "",
         "Impossibile generare la matricola, il progressivo eccede la lunghezza definita"},
        {"struttura vuota", "", 15, 3, 2024, "", ""},
    };
    for (const CasoCodice &c : casi) {
        SCOPED_TRACE(c.nome);
        StrutturaXX(*this, QString::fromUtf8(c.struttura));
        QString errore = QStringLiteral("vecchio");
        EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"),
                                                GM(c.anno, c.mese, c.giorno), errore),
                  QString::fromUtf8(c.atteso));
        EXPECT_EQ(errore, QString::fromUtf8(c.errore));
    }
    // A refused length calls no counter.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MATProtocolli WHERE IdProdotto = 'MAT2'")), QStringLiteral("1"));
}

TEST_F(DittaMatricole, CodiceDallaClasseDelProdotto)
{
    QString errore;
    // DataCrea 0 takes the working date; the product's class SN.
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT1"), QString(), 0, errore), QStringLiteral("SN240001"));
    // Nothing to build: no product and no class, a product without serials, without class, not yet
    // active, missing; a class typed by hand or not in use.
    const struct {
        const char *prodotto, *classe;
    } vuoti[] = {{"", ""}, {"NOMAT", ""}, {"NOCL", ""}, {"MATF", ""}, {"NONCE", ""}, {"MATM", ""}, {"MAT1", "OLD"},
                 {"MAT1", "ZZ"}};
    for (const auto &v : vuoti) {
        SCOPED_TRACE(v.prodotto + std::string("/") + v.classe);
        EXPECT_EQ(Modulo->GeneraCodiceMatricola(QLatin1String(v.prodotto), QLatin1String(v.classe), GM(2024, 3, 15),
                                                errore),
                  QString());
        EXPECT_EQ(errore, QString());
    }
    // MATF is active from 01/04/2024.
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MATF"), QString(), GM(2024, 4, 1), errore),
              QStringLiteral("SN240001"));
}

TEST_F(DittaMatricole, ProgressivoDaiCodiciRegistrati)
{
    // The greatest code of the product with the prefix, plus the step; another product's codes do
    // not count under FlGesUnivoca 0.
    Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT1', 'SN240007', "
                          "'SN'), ('MAT1', 'SN230099', 'SN'), ('MAT2', 'SN240050', 'SN')"));
    QString errore;
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT1"), QString(), 0, errore), QStringLiteral("SN240008"));
    // By class (unique in class under FlGesUnivoca 1): every product of the class.
    Configura(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=1"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT1"), QString(), 0, errore), QStringLiteral("SN240051"));

    // Pieces after the progressive are part of the number read back: "0003" + "15" is 315, and a
    // tail that is not a number counts as 0.
    Configura(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=0"));
    StrutturaXX(*this, QStringLiteral("0,0,P;11,4,0;6,0,"));
    Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT2', 'P000315', "
                          "'XX')"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"), 0, errore),
              QStringLiteral("P031615"));
    StrutturaXX(*this, QStringLiteral("0,0,Q;11,4,0;0,0,X"));
    Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT2', 'Q0005X', "
                          "'XX')"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"), 0, errore),
              QStringLiteral("Q0001X"));
}

TEST_F(DittaMatricole, ContatoreEChiaveDelContatore)
{
    QString errore;
    // FlGesUnivoca 0: the product's counter; 1 with a class unique in class: the class's; 1 with a
    // class that is not: the product's; 2: the one counter of every serial; another value: none.
    StrutturaXX(*this, QStringLiteral("0,0,C;10,3,5"), 2);
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"), 0, errore), QStringLiteral("C007"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"), 0, errore), QStringLiteral("C009"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo FROM MATProtocolli WHERE IdClasseMat = '' AND IdProdotto = 'MAT2'")),
              QStringLiteral("9"));
    Configura(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=1"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"), 0, errore), QStringLiteral("C011"));
    Esegui(QStringLiteral("UPDATE MATClassi SET FlUnivoca = 1 WHERE IdClasseMat = 'XX'"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"), 0, errore), QStringLiteral("C007"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo FROM MATProtocolli WHERE IdClasseMat = 'XX' AND IdProdotto = ''")),
              QStringLiteral("7"));
    Configura(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=2"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"), 0, errore), QStringLiteral("C007"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo FROM MATProtocolli WHERE IdClasseMat = '' AND IdProdotto = ''")),
              QStringLiteral("7"));
    Configura(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=5"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"), 0, errore), QString());
    EXPECT_EQ(errore, QString());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MATProtocolli")), QStringLiteral("3"));

    // A counter past the nines of four digits is taken back and the code refused.
    Configura(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=0"));
    Esegui(QStringLiteral("INSERT INTO MATProtocolli (IdClasseMat, IdProdotto, Protocollo) VALUES ('', 'MATC', 9999)"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MATC"), QString(), 0, errore), QString());
    EXPECT_EQ(errore, QStringLiteral("Impossibile generare la matricola, il progressivo eccede la lunghezza definita"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo FROM MATProtocolli WHERE IdProdotto = 'MATC'")),
              QStringLiteral("9999"));
    // A counter answering below 1 clears the code without a word.
    Esegui(QStringLiteral("UPDATE MATProtocolli SET Protocollo = -5 WHERE IdProdotto = 'MATC'"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MATC"), QString(), 0, errore), QString());
    EXPECT_EQ(errore, QString());
}

TEST_F(DittaMatricole, CinquantaDueTentativi)
{
    // Every counter number up to 51 is registered already: the 52nd attempt finds a free code.
    for (int i = 1; i <= 51; ++i)
        Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MATC', "
                              "'SN24%1', 'SC')")
                   .arg(i, 4, 10, QLatin1Char('0')));
    QString errore;
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MATC"), QString(), 0, errore), QStringLiteral("SN240052"));
    // With 52 more taken, the attempts run out after 52 numbers, with the message and its blank.
    for (int i = 53; i <= 104; ++i)
        Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MATC', "
                              "'SN24%1', 'SC')")
                   .arg(i, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MATC"), QString(), 0, errore), QString());
    EXPECT_EQ(errore, QStringLiteral("Errore in creazione codice matricola; controllare i protocolli o i codici "
                                     "matricola presenti in base alla classe di appartenenza "));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo FROM MATProtocolli WHERE IdProdotto = 'MATC'")),
              QStringLiteral("104"));
    // A fixed code already taken is tried 52 times and refused.
    StrutturaXX(*this, QStringLiteral("0,0,FISSO"));
    Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT2', 'FISSO', 'XX')"));
    EXPECT_EQ(Modulo->GeneraCodiceMatricola(QStringLiteral("MAT2"), QStringLiteral("XX"), 0, errore), QString());
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Errore in creazione codice matricola")));
}

TEST_F(DittaMatricole, UnicitaPerAmbito)
{
    Esegui(QStringLiteral("INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT1', 'A1', 'SN'), "
                          "('MAT1', 'B1', 'SC'), ('MAT1', 'O''N%_1', 'SN')"));
    // (FlGesUnivoca, code, product, class, free)
    const struct {
        int univoca;
        const char *codice, *prodotto, *classe;
        bool libero;
    } casi[] = {
        {0, "A1", "MAT1", "SN", false}, {0, "A1", "MAT2", "SN", true},  {1, "A1", "MAT2", "SN", false},
        {1, "B1", "MAT2", "SC", true},  {1, "B1", "MAT1", "SC", false}, {1, "A1", "MAT2", "ZZ", true},
        {2, "A1", "MAT2", "ZZ", false}, {2, "C1", "MAT1", "SN", true},  {0, "O'N%_1", "MAT1", "SN", false},
        {0, "O'N%", "MAT1", "SN", true}, {7, "A1", "MAT1", "SN", false}, {7, "A1", "MAT2", "SN", true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::to_string(c.univoca) + " " + c.codice + " " + c.prodotto + " " + c.classe);
        Configura(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=%1").arg(c.univoca));
        EXPECT_EQ(Modulo->CheckUnivoca(QString::fromUtf8(c.codice), QLatin1String(c.prodotto), QLatin1String(c.classe)),
                  c.libero);
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MATMatricole")), QStringLiteral("3"));
}

TEST_F(DittaMatricole, ContatoreNellaTransazioneDelChiamante)
{
    EXPECT_EQ(Modulo->GetProgressivo(QStringLiteral("P1"), QString(), 10, 5), 15);
    Db.StartTransaction();
    EXPECT_EQ(Modulo->GetProgressivo(QStringLiteral("P1"), QString(), 10, 5), 20);
    EXPECT_EQ(Modulo->GetProgressivo(QString(), QStringLiteral("C1"), 0, 1), 1);
    Db.Rollback();
    // The caller's rollback gives the numbers back.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo FROM MATProtocolli WHERE IdProdotto = 'P1'")), QStringLiteral("15"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MATProtocolli WHERE IdClasseMat = 'C1'")), QStringLiteral("0"));
    // A negative step gives the last number back.
    EXPECT_EQ(Modulo->GetProgressivo(QStringLiteral("P1"), QString(), 10, -5), 10);
}

TEST_F(DittaMatricole, ProvaDelProdottoEBloccoDelRigo)
{
    // (product, date, has serials at that date)
    const struct {
        const char *prodotto;
        TDateTime data;
        bool matricole;
    } casi[] = {{"MAT1", GM(2024, 1, 1), true},  {"MAT1", GM(2023, 12, 31), false}, {"MAT2", GM(1990, 1, 1), true},
                {"NOCL", GM(2024, 3, 1), false}, {"NOMAT", GM(2024, 3, 1), false}, {"NONCE", GM(2024, 3, 1), false}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.prodotto);
        EXPECT_EQ(Modulo->CheckProdottoMatricole(QLatin1String(c.prodotto), c.data), c.matricole);
    }
    // The row is blocked when the product's serials start after the document's date, said with the
    // activation date.
    EXPECT_TRUE(Modulo->BloccaCampoRigo(QStringLiteral("MATF"), GM(2024, 3, 31), true));
    EXPECT_EQ(Messaggi(), QStringLiteral("Operazione non consentita; il movimento è antecedente alla data di attivazione "
                                         "delle matricole sul prodotto <01/04/2024>"));
    EXPECT_TRUE(Modulo->BloccaCampoRigo(QStringLiteral("MATF"), GM(2024, 3, 31), false));
    EXPECT_FALSE(Modulo->BloccaCampoRigo(QStringLiteral("MATF"), GM(2024, 4, 1), true));
    EXPECT_FALSE(Modulo->BloccaCampoRigo(QStringLiteral("NOMAT"), GM(2024, 3, 1), true));
    EXPECT_EQ(Messaggi(), QString());
    // Not without module SMAT or with serials off.
    Configura(QStringLiteral("FlGesMatricole=0"));
    EXPECT_FALSE(Modulo->BloccaCampoRigo(QStringLiteral("MATF"), GM(2024, 3, 31), true));
    Configura(QStringLiteral("FlGesMatricole=1"));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS")});
    EXPECT_FALSE(Modulo->BloccaCampoRigo(QStringLiteral("MATF"), GM(2024, 3, 31), true));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(DittaMatricole, ServiziInstallatiFinchéIlModuloVive)
{
    EXPECT_EQ(ServiziMatricole(), static_cast<IServiziMatricole *>(Modulo.get()));
    EXPECT_EQ(DMIBMat(), Modulo.get());
    Modulo.reset();
    EXPECT_EQ(ServiziMatricole(), nullptr);
    EXPECT_EQ(DMIBMat(), nullptr);
}

// Two clients taking numbers of one counter at once never share one.
TEST_F(DittaMatricole, DueClientNonPrendonoMaiLoStessoProgressivo)
{
    const QString file = Db.Params().Values(QStringLiteral("Database"));
    const QString via = Dir.filePath(QStringLiteral("via"));
    QProcess altri[2];
    for (QProcess &p : altri) {
        p.start(PercorsoProva(ppProtocolliWorker), {file, QStringLiteral("SC"), QStringLiteral("500"), via,
                                                    QStringLiteral("matricole")});
        ASSERT_TRUE(p.waitForStarted());
    }
    QFile(via).open(QIODevice::WriteOnly);
    QSet<int> numeri;
    for (QProcess &p : altri) {
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        const QStringList righe = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(righe.size(), 500);
        for (const QString &r : righe)
            numeri.insert(r.toInt());
    }
    EXPECT_EQ(numeri.size(), 1000);
    EXPECT_FALSE(numeri.contains(0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Protocollo FROM MATProtocolli WHERE IdClasseMat = 'SC'")), QStringLiteral("1000"));
}
