// New lots' codes: by the parts of the product's lot class and by the company's lot settings.
#include "ditta_lotti.h"

#include "base/tdatetime.h"

namespace
{

struct CodiciLotto : DittaLotti {
    CodiciLotto()
    {
        Esegui(QStringLiteral(R"(
INSERT INTO LottiClassi (IdClasseLotto, DsClasseLotto, FlUtilizzo) VALUES ('K', 'Di prova', 0), ('OFF', 'Dismessa', 1);
INSERT INTO LottiClassiD (IdClasseLotto, NumOrdine, Criterio, Lunghezza, Valore) VALUES ('OFF', 1, 0, 0, 'X');
INSERT INTO Articoli (IdProdotto, DsProdotto, IdClasseLotto) VALUES ('PK', 'Con classe', 'K'), ('PN', 'Senza classe', '');
INSERT INTO ProtLotti (Esercizio, Progressivo) VALUES (2026, 41);
)"));
    }
    // The class K made of the parts given as (Criterio, Lunghezza, Valore).
    void Classe(const QList<std::tuple<int, int, QString>> &parti)
    {
        Esegui(QStringLiteral("DELETE FROM LottiClassiD WHERE IdClasseLotto = 'K'"));
        int n = 0;
        for (const auto &[criterio, lunghezza, valore] : parti)
            Db.Esegui(QStringLiteral("INSERT INTO LottiClassiD VALUES ('K', %1, %2, %3, '%4')")
                          .arg(++n)
                          .arg(criterio)
                          .arg(lunghezza)
                          .arg(QString(valore).replace(QLatin1Char('\''), QStringLiteral("''"))));
    }
    TXParamGeneraCodiceLotto Genera(const QString &prodotto, const QString &classe, TDateTime data, bool aggiorna = true,
                                    bool daClasse = true)
    {
        TXParamGeneraCodiceLotto p;
        p.Inizializza();
        p.IdProdotto = prodotto;
        p.IdClasseLotto = classe;
        p.DataCreazione = data;
        p.FlAggProtocolli = aggiorna;
        p.IdLotto = QStringLiteral("PRIMA");
        if (daClasse)
            Modulo->GeneraCodiceLottoDaClasse(p);
        else
            Modulo->GeneraCodiceLotto(p);
        return p;
    }
    QString Contatore() { return Righe(QStringLiteral("SELECT Progressivo FROM ProtLotti WHERE Esercizio = 2026")); }
};

TEST_F(CodiciLotto, OgniCriterioSuUnaDataFissa)
{
    struct Caso {
        int criterio, lunghezza;
        const char *valore;
        int a, m, g;
        const char *atteso;
    };
    const Caso casi[] = {
        {0, 0, "  L'A%_ ", 2024, 3, 5, "L'A%_"},
        // The fiscal year is the company's (2026), the calendar year the lot's.
        {1, 2, "", 2024, 3, 5, "26"}, {1, 4, "", 2024, 3, 5, "2026"}, {1, 3, "", 2024, 3, 5, ""},
        {2, 2, "", 2024, 3, 5, "24"}, {2, 4, "", 2024, 3, 5, "2024"}, {2, 0, "", 2024, 3, 5, ""},
        {2, 2, "", 2100, 12, 31, "00"},
        {3, 0, "", 2024, 3, 5, "03"},
        // ISO weeks at the years' ends: 1 January 2021 is in week 53 of 2020, 30 December 2024 in
        // week 1 of 2025, 31 December 2026 in week 53.
        {4, 0, "", 2021, 1, 1, "53"}, {4, 0, "", 2024, 12, 30, "01"}, {4, 0, "", 2026, 12, 31, "53"},
        {4, 0, "", 2024, 3, 5, "10"},
        {5, 0, "", 2024, 2, 1, "032"}, {5, 0, "", 2024, 12, 31, "366"}, {5, 0, "", 2025, 1, 1, "001"},
        {6, 0, "", 2024, 3, 5, "05"},
        {7, 0, "", 2024, 6, 30, "1"}, {7, 0, "", 2024, 7, 1, "2"},
        {8, 0, "", 2024, 4, 30, "1"}, {8, 0, "", 2024, 5, 1, "2"}, {8, 0, "", 2024, 9, 1, "3"},
        {9, 0, "", 2024, 3, 31, "1"}, {9, 0, "", 2024, 4, 1, "2"}, {9, 0, "", 2024, 12, 31, "4"},
        {12, 4, "X", 2024, 3, 5, ""},
    };
    for (const Caso &c : casi) {
        Classe({{c.criterio, c.lunghezza, QString::fromUtf8(c.valore)}});
        const TXParamGeneraCodiceLotto p = Genera(QString(), QStringLiteral("K"), EncodeDate(c.a, c.m, c.g));
        EXPECT_EQ(p.IdLotto, QString::fromUtf8(c.atteso)) << c.criterio << " " << c.a << "-" << c.m << "-" << c.g;
        EXPECT_EQ(p.UltProtolloLotto, 0);
    }
    // Date 0: the user's working date (2 March 2026).
    Classe({{6, 0, ""}, {3, 0, ""}, {2, 4, ""}});
    EXPECT_EQ(Genera(QString(), QStringLiteral("K"), 0).IdLotto, QStringLiteral("02032026"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(CodiciLotto, ProgressivoDelContatoreAnnuale)
{
    Classe({{0, 0, "L"}, {2, 2, ""}, {3, 0, ""}, {10, 3, ""}});
    // Without FlAggProtocolli the counter is only read: the same code twice.
    for (int i = 0; i < 2; ++i) {
        const TXParamGeneraCodiceLotto p = Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5), false);
        EXPECT_EQ(p.IdLotto, QStringLiteral("L2403042"));
        EXPECT_EQ(p.UltProtolloLotto, 42);
        EXPECT_EQ(Contatore(), QStringLiteral("41"));
    }
    const TXParamGeneraCodiceLotto p = Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(p.IdLotto, QStringLiteral("L2403042"));
    EXPECT_EQ(p.UltProtolloLotto, 42);
    EXPECT_EQ(Contatore(), QStringLiteral("42"));

    // A year without its counter row: made at 0, the progressive 1.
    ApplConfig.EsercizioAttuale = 2027;
    EXPECT_EQ(Genera(QString(), QStringLiteral("K"), EncodeDate(2027, 1, 4)).IdLotto, QStringLiteral("L2701001"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT Progressivo FROM ProtLotti WHERE Esercizio = 2027")), QStringLiteral("1"));

    // A counter below 0 gives no code.
    ApplConfig.EsercizioAttuale = 2026;
    Esegui(QStringLiteral("UPDATE ProtLotti SET Progressivo = -5 WHERE Esercizio = 2026"));
    const TXParamGeneraCodiceLotto n = Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(n.IdLotto, QString());
    EXPECT_EQ(n.UltProtolloLotto, 0);
    EXPECT_EQ(Contatore(), QStringLiteral("-5"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(CodiciLotto, LunghezzeEProgressiviRifiutati)
{
    const QString lunghezza =
        QStringLiteral("Il valore inserito nel campo lunghezza, relativo al progressivo, non è corretto");
    const QString eccede = QStringLiteral("Impossibile generare il lotto, il progressivo eccede la lunghezza definita");
    for (int criterio : {10, 11})
        for (int l : {0, 10, 99, -1}) {
            Classe({{0, 0, "L"}, {criterio, l, ""}});
            const TXParamGeneraCodiceLotto p = Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5));
            EXPECT_EQ(p.IdLotto, QString()) << criterio << " " << l;
            EXPECT_EQ(p.UltProtolloLotto, 0);
            EXPECT_EQ(Messaggi(), lunghezza);
        }
    EXPECT_EQ(Contatore(), QStringLiteral("41"));

    // The counter at 99 refuses a progressive of two digits and keeps 99 (the check comes before the
    // write-back).
    Esegui(QStringLiteral("UPDATE ProtLotti SET Progressivo = 99 WHERE Esercizio = 2026"));
    Classe({{0, 0, "L"}, {10, 2, ""}});
    TXParamGeneraCodiceLotto p = Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(p.IdLotto, QString());
    EXPECT_EQ(p.UltProtolloLotto, 0);
    EXPECT_EQ(Messaggi(), eccede);
    EXPECT_EQ(Contatore(), QStringLiteral("99"));
    // Nine digits take it.
    Classe({{0, 0, "L"}, {10, 9, ""}});
    EXPECT_EQ(Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5)).IdLotto, QStringLiteral("L000000100"));

    // After the highest code: beyond the nines as well.
    Esegui(QStringLiteral("INSERT INTO Lotti (IdProdotto, IdLotto) VALUES ('PK', 'Z999')"));
    Classe({{0, 0, "Z"}, {11, 3, ""}});
    p = Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(p.IdLotto, QString());
    EXPECT_EQ(Messaggi(), eccede);
}

TEST_F(CodiciLotto, ProgressivoDopoIlCodiceMaggiore)
{
    Esegui(QStringLiteral(R"(
INSERT INTO Lotti (IdProdotto, IdLotto) VALUES ('PK', 'A24001'), ('PK', 'A24017'), ('PX', 'A2501'),
('PK', 'L_24003'), ('PK', 'LA24120'), ('PK', 'B24X'), ('PK', 'C%1'), ('PK', 'CX7'), ('PK', 'D[1]5'), ('PK', 'D19'),
('PK', 'E-4');
)"));
    struct Caso {
        const char *testo;
        int lunghezza;
        const char *atteso;
        int progressivo;
    };
    const Caso casi[] = {
        {"A", 3, "A24018", 18},
        // The beginning's wildcards are taken as themselves: "L_" is not "LA".
        {"L_", 3, "L_24004", 4},
        {"C%", 1, "C%2", 2},
        {"D[1]", 1, "D[1]6", 6},
        // A tail that is no number counts as 0; no lot with the beginning gives 1.
        {"B", 2, "B2401", 1},
        {"N", 4, "N240001", 1},
        // A negative tail gives a progressive below 1: the code built so far is emptied.
        {"E", 1, "", 0},
    };
    for (const Caso &c : casi) {
        if (QByteArray(c.testo).startsWith("C") || QByteArray(c.testo).startsWith("D") ||
            QByteArray(c.testo).startsWith("E"))
            Classe({{0, 0, QString::fromUtf8(c.testo)}, {11, c.lunghezza, ""}});
        else
            Classe({{0, 0, QString::fromUtf8(c.testo)}, {2, 2, ""}, {11, c.lunghezza, ""}});
        const TXParamGeneraCodiceLotto p = Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5));
        EXPECT_EQ(p.IdLotto, QString::fromUtf8(c.atteso)) << c.testo;
        EXPECT_EQ(p.UltProtolloLotto, c.progressivo) << c.testo;
    }
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(CodiciLotto, ClasseDelProdottoOImpostazioniDellaDitta)
{
    Classe({{0, 0, "K"}, {10, 3, ""}});
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SLOT', '01', "
                          "'FlCalcoloLotto=2\r\nCodLottoC1=2\r\nDimLottoEA=2\r\nDimLottoProt=4')"));
    // The product's class, while some class is in use.
    TXParamGeneraCodiceLotto p = Genera(QStringLiteral("PK"), QString(), EncodeDate(2024, 3, 5), true, false);
    EXPECT_EQ(p.IdClasseLotto, QStringLiteral("K"));
    EXPECT_EQ(p.IdLotto, QStringLiteral("K042"));
    // Without class: the settings, 24 followed by 0001.
    p = Genera(QStringLiteral("PN"), QString(), EncodeDate(2024, 3, 5), true, false);
    EXPECT_EQ(p.IdLotto, QStringLiteral("240001"));
    EXPECT_EQ(p.UltProtolloLotto, 1);
    // No class in use: the product's class is not looked for.
    Esegui(QStringLiteral("UPDATE LottiClassi SET FlUtilizzo = 1"));
    p = Genera(QStringLiteral("PK"), QString(), EncodeDate(2024, 3, 5), true, false);
    EXPECT_EQ(p.IdClasseLotto, QString());
    EXPECT_EQ(p.IdLotto, QStringLiteral("240001"));
    // A class not in use gives nothing by the class way.
    p = Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(p.IdLotto, QStringLiteral("PRIMA"));
    p = Genera(QString(), QString(), EncodeDate(2024, 3, 5));
    EXPECT_EQ(p.IdLotto, QStringLiteral("PRIMA"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(CodiciLotto, ImpostazioniDellaDitta)
{
    struct Caso {
        const char *opzioni;
        int contatore;
        const char *atteso;
        int progressivo;
    };
    const Caso casi[] = {
        // Nothing with FlCalcoloLotto 0: the code stays as the caller set it.
        {"FlCalcoloLotto=0\r\nCodLottoC1=2", 41, "PRIMA", 0},
        {"CodLottoC1=2", 41, "PRIMA", 0},
        // The counter, without upper limit, the progressive padded to DimLottoProt (none for 0).
        {"FlCalcoloLotto=1\r\nCodLottoC1=2\r\nCodLottoC2=3\r\nDimLottoEA=4\r\nDimLottoProt=3", 41, "202403042", 42},
        {"FlCalcoloLotto=1\r\nCodLottoC1=6\r\nCodLottoC2=7\r\nCodLottoC3=5", 41, "0506542", 42},
        // Kinds beyond 6 add nothing; years of 3 digits neither.
        {"FlCalcoloLotto=3\r\nCodLottoC1=9\r\nCodLottoC2=1\r\nDimLottoEA=3\r\nDimLottoProt=2", 41, "01", 1},
        {"FlCalcoloLotto=2\r\nCodLottoC1=1\r\nDimLottoEA=2", 41, "261", 1},
        {"FlCalcoloLotto=1\r\nDimLottoProt=2", 99999, "100000", 100000},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'SLOT'; UPDATE ProtLotti SET Progressivo = %1; "
                              "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SLOT', '01', '%2')")
                   .arg(c.contatore)
                   .arg(QString::fromUtf8(c.opzioni)));
        TXParamGeneraCodiceLotto p;
        p.IdProdotto = QStringLiteral("PN");
        p.IdLotto = QStringLiteral("PRIMA");
        p.DataCreazione = EncodeDate(2024, 3, 5);
        Modulo->GeneraCodiceLotto(p);
        EXPECT_EQ(p.IdLotto, QString::fromUtf8(c.atteso)) << c.opzioni;
        EXPECT_EQ(p.UltProtolloLotto, c.progressivo) << c.opzioni;
    }
    EXPECT_EQ(Contatore(), QStringLiteral("100000"));
}

TEST_F(CodiciLotto, ErroriDelDatabase)
{
    Esegui(QStringLiteral("DROP TABLE Lotti; INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SLOT', "
                          "'01', 'FlCalcoloLotto=2')"));
    // The class way shows the error and gives an empty code.
    Classe({{0, 0, "L"}, {11, 3, ""}});
    const TXParamGeneraCodiceLotto p = Genera(QString(), QStringLiteral("K"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(p.IdLotto, QString());
    EXPECT_EQ(p.UltProtolloLotto, 0);
    EXPECT_TRUE(Messaggi().contains(QStringLiteral("Lotti"), Qt::CaseInsensitive));
    // The settings way lets it through.
    TXParamGeneraCodiceLotto s;
    s.IdProdotto = QStringLiteral("PN");
    EXPECT_ANY_THROW(Modulo->GeneraCodiceLottoDaCFG(s));
}

} // namespace
