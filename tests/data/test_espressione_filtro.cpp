#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/espressione_filtro.h"

#include <gtest/gtest.h>

namespace
{

const QStringList Colonne = {
    QStringLiteral("Codice"),          QStringLiteral("Nome"),    QStringLiteral("Importo"),
    QStringLiteral("Quantita"),        QStringLiteral("Data"),    QStringLiteral("Note"),
    QStringLiteral("Ragione sociale"), QStringLiteral("Scadenza")};

// Scadenza holds the same instants as Data, as day counts.
QList<QVariantList> Records()
{
    const QDate d(2024, 3, 31);
    return {
        {QStringLiteral("C001"), QStringLiteral("Rossi"), 150.5, 3, QDateTime(d, QTime(0, 0)), QVariant(),
         QStringLiteral("Rossi S.p.A."), DataDaQDate(d)},
        {QStringLiteral("C002"), QStringLiteral("rossetti"), -20.0, 0, QDateTime(d, QTime(10, 30)),
         QStringLiteral("O'Brien"), QStringLiteral("Bianchi & C."), DataDaQDate(d) + 10.5 / 24},
        {QStringLiteral("C003"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant()},
    };
}

// Binds the expression's columns to the record once, as the dataset does with its fields.
bool Valuta(const TEspressioneFiltro &e, const QVariantList &record, QVector<int> *letture = nullptr)
{
    QVector<int> indici;
    for (const QString &campo : e.Campi()) {
        int i = 0;
        while (i < Colonne.size() && Colonne[i].compare(campo, Qt::CaseInsensitive) != 0)
            ++i;
        EXPECT_LT(i, Colonne.size()) << campo.toStdString();
        indici.append(i);
    }
    return e.Valuta([&](int i) {
        if (letture)
            ++(*letture)[indici[i]];
        return record.value(indici[i]);
    });
}

QString Esiti(const QString &testo, bool ci = false, bool parziale = true)
{
    const auto e = TEspressioneFiltro::Compila(testo, ci, parziale);
    QString esiti;
    for (const QVariantList &r : Records())
        esiti += Valuta(*e, r) ? QLatin1Char('1') : QLatin1Char('0');
    return esiti;
}

} // namespace

TEST(EspressioneFiltro, RecordAccettati)
{
    struct Caso {
        const char *testo;
        const char *attesi; // one digit per record
        bool ci = false;
        bool parziale = true;
    };
    const Caso casi[] = {
        {"", "111"},
        {"   ", "111"},
        // comparisons; a null column satisfies none of them
        {"Nome = 'Rossi'", "100"},
        {"nome = 'ROSSI'", "000"},
        {"Nome <> 'Rossi'", "010"},
        {"'Rossi' = Nome", "100"},
        {"150 < Importo", "100"},
        {"Importo > 100", "100"},
        {"Importo >= -20", "110"},
        {"Importo < 0", "010"},
        {"Importo <= -20.0", "010"},
        {"Importo = - 20", "010"},
        {"Importo = 150.5", "100"},
        {"Quantita = 0", "010"},
        {"Quantita <> 0", "100"},
        {"Quantita = '3'", "100"},
        {"Codice = 1", "000"},
        {"Note = 'O''Brien'", "010"},
        {"[Ragione sociale] = 'Rossi S.p.A.'", "100"},
        {"Nome < [Ragione sociale]", "100"},
        {"Nome = Codice", "000"},
        {"'a' < 'b'", "111"},
        // precedence NOT > AND > OR, two-valued logic over nulls
        {"Codice = 'C001' OR Codice = 'C002' AND Quantita = 0", "110"},
        {"(Codice = 'C001' OR Codice = 'C002') AND Quantita = 0", "010"},
        {"NOT Codice = 'C001' AND Nome IS NOT NULL", "010"},
        {"NOT (Codice = 'C001' OR Codice = 'C003')", "010"},
        {"NOT Nome = 'Rossi'", "011"},
        {"not not Nome = 'Rossi'", "100"},
        {"codice = 'C001' or codice = 'C003'", "101"},
        {"((Codice = 'C003'))", "001"},
        // IN, IS NULL
        {"Codice IN ('C001', 'C003')", "101"},
        {"Quantita IN (1, 2, 3)", "100"},
        {"Importo in (-20,150.5)", "110"},
        {"NOT Codice IN ('C001')", "011"},
        {"Nome IN ('Ros*')", "000"},
        {"Note IS NULL", "101"},
        {"Note is not null", "010"},
        {"Data IS NULL", "001"},
        // LIKE
        {"Nome LIKE 'Ros%'", "100"},
        {"Nome LIKE 'r_ss%i'", "010"},
        {"Nome LIKE '%ss%'", "110"},
        {"Nome LIKE 'Rossi_'", "000"},
        {"Nome LIKE '%'", "110"},
        {"Codice LIKE 'C00_'", "111"},
        {"[Ragione sociale] LIKE '%&%'", "010"},
        {"Nome LIKE 'Ros*'", "000"},
        {"Quantita LIKE '3'", "100"},
        // partial compare
        {"Nome = 'Ros*'", "100"},
        {"Nome = 'ros*'", "010"},
        {"Nome <> 'Ros*'", "010"},
        {"Nome = '*'", "110"},
        {"Nome = 'Ros*'", "000", false, false},
        {"Nome <> 'Ros*'", "110", false, false},
        // case-insensitive
        {"Nome = 'ROSSI'", "100", true},
        {"Nome = 'ROS*'", "110", true},
        {"Nome LIKE 'ROS%'", "110", true},
        {"Nome IN ('ROSSETTI')", "010", true},
        {"Nome < 'Rz'", "110", true},
        {"Nome < 'Rz'", "100"},
        // dates, as date-times and as day counts
        {"Data = '31/03/2024'", "100"},
        {"Data >= '31/03/2024 10:30'", "010"},
        {"Data = '2024-03-31 10:30:00'", "010"},
        {"Data < '1/4/2024'", "110"},
        {"Data > '30/03/2024 23:59:59'", "110"},
        {"Scadenza = '31/03/2024'", "100"},
        {"Scadenza > '31/03/2024 10:29:59'", "010"},
        {"Scadenza = '2024-03-31T10:30'", "010"},
        {"Scadenza = 45382", "100"},
        {"Data = 45382", "100"},
        {"Data = Scadenza", "110"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Esiti(QString::fromUtf8(c.testo), c.ci, c.parziale), QString::fromLatin1(c.attesi))
            << c.testo << (c.ci ? " (ci)" : "") << (c.parziale ? "" : " (no partial)");
}

TEST(EspressioneFiltro, CampiInOrdineDiApparizione)
{
    const auto e = TEspressioneFiltro::Compila(QStringLiteral(
        "nome = 'x' AND [Ragione sociale] IS NULL OR NOME > Codice AND [ and ] = 1 OR Nome_2 = 1"));
    EXPECT_EQ(e->Campi(),
              QStringList({QStringLiteral("nome"), QStringLiteral("Ragione sociale"),
                           QStringLiteral("Codice"), QStringLiteral("and"), QStringLiteral("Nome_2")}));
    EXPECT_TRUE(TEspressioneFiltro::Compila(QStringLiteral("1 = 1"))->Campi().isEmpty());
}

// Each column is read at most once per record, and not at all when the result is already known.
TEST(EspressioneFiltro, LettureDeiCampi)
{
    const auto e = TEspressioneFiltro::Compila(QStringLiteral(
        "Codice = 'C001' OR (Codice = 'C002' AND Nome LIKE 'r%') OR Codice = 'C003' AND Nome = 'x'"));
    const QList<QVariantList> r = Records();
    QVector<int> letture(Colonne.size());
    EXPECT_TRUE(Valuta(*e, r[0], &letture));
    EXPECT_EQ(letture[0], 1);
    EXPECT_EQ(letture[1], 0);
    letture.fill(0);
    EXPECT_TRUE(Valuta(*e, r[1], &letture));
    EXPECT_EQ(letture[0], 1);
    EXPECT_EQ(letture[1], 1);
}

TEST(EspressioneFiltro, CateneLungheENidificazione)
{
    QStringList condizioni(5000, QStringLiteral("Quantita = 3"));
    EXPECT_EQ(Esiti(condizioni.join(QStringLiteral(" AND "))), QStringLiteral("100"));
    EXPECT_EQ(Esiti(condizioni.join(QStringLiteral(" or "))), QStringLiteral("100"));
    EXPECT_EQ(Esiti(QString(150, QLatin1Char('(')) + QStringLiteral("Codice = 'C002'") +
                    QString(150, QLatin1Char(')'))),
              QStringLiteral("010"));
    const QString annidati[] = {QString(300, QLatin1Char('(')) + QStringLiteral("Nome = 'a'"),
                                QStringLiteral("NOT ").repeated(300) + QStringLiteral("Nome = 'a'")};
    for (const QString &testo : annidati) {
        try {
            TEspressioneFiltro::Compila(testo);
            ADD_FAILURE() << "nessun errore";
        } catch (const EXError &err) {
            EXPECT_TRUE(err.Message().contains(QStringLiteral("espressione troppo annidata"))) << err.what();
        }
    }
}

TEST(EspressioneFiltro, ErroriDiSintassi)
{
    struct Caso {
        const char *testo;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"Nome = 'Rossi", "stringa non chiusa (posizione 8)"},
        {"Nome = ", "atteso un nome di campo o un valore, trovata la fine del testo (posizione 8)"},
        {"Nome 'Rossi'", "atteso un operatore di confronto, trovato ''Rossi'' (posizione 6)"},
        {"Nome", "atteso un operatore di confronto, trovata la fine del testo (posizione 5)"},
        {"(Nome = 'a'", "attesa la parentesi chiusa, trovata la fine del testo (posizione 12)"},
        {"Nome = 'a')", "attesi AND oppure OR, trovato ')' (posizione 11)"},
        {"Nome = 'a' Codice = 'b'", "attesi AND oppure OR, trovato 'Codice' (posizione 12)"},
        {"Nome = 'a' AND", "atteso un nome di campo o un valore, trovata la fine del testo (posizione 15)"},
        {"NOT", "atteso un nome di campo o un valore, trovata la fine del testo (posizione 4)"},
        {"Nome = NULL", "atteso un nome di campo o un valore, trovato 'NULL' (posizione 8)"},
        {"Nome == 'a'", "atteso un nome di campo o un valore, trovato '=' (posizione 7)"},
        {"Codice IN 'a'", "attesa la parentesi aperta dopo IN, trovato ''a'' (posizione 11)"},
        {"Codice IN ()", "atteso un valore, trovato ')' (posizione 12)"},
        {"Codice IN (Nome)", "atteso un valore, trovato 'Nome' (posizione 12)"},
        {"Codice IN ('a' 'b')", "attesa una virgola o la parentesi chiusa, trovato ''b'' (posizione 16)"},
        {"Note IS 'x'", "atteso NULL, trovato ''x'' (posizione 9)"},
        {"Note IS NOT", "atteso NULL, trovata la fine del testo (posizione 12)"},
        {"Nome LIKE Codice", "attesa una stringa dopo LIKE, trovato 'Codice' (posizione 11)"},
        {"[Nome = 'a'", "nome di campo tra parentesi quadre non chiuso (posizione 1)"},
        {"[ ] = 1", "nome di campo vuoto (posizione 1)"},
        {"Importo = 12a", "numero non valido (posizione 11)"},
        {"Importo = 1.2.3", "numero non valido (posizione 11)"},
        {"Importo = -'a'", "atteso un numero dopo il segno meno, trovato ''a'' (posizione 12)"},
        {"Nome = 'a' & Codice = 'b'", "carattere non previsto '&' (posizione 12)"},
    };
    for (const Caso &c : casi) {
        try {
            TEspressioneFiltro::Compila(QString::fromUtf8(c.testo));
            ADD_FAILURE() << c.testo << ": nessun errore";
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Espressione di filtro non valida: ") + QString::fromUtf8(c.messaggio))
                << c.testo;
        }
    }
}

// A literal the column's kind cannot read is an error of the record, as the dataset's conversions are.
TEST(EspressioneFiltro, LetteraliNonConvertibili)
{
    struct Caso {
        const char *testo;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"Importo = 'abc'", "'abc' non è un valore in virgola mobile valido"},
        {"Data = 'abc'", "'abc' non è una data valida"},
        {"Data = '31/02/2024'", "'31/02/2024' non è una data valida"},
        {"Data IN ('31/03/2024', '2024-13-01')", "'2024-13-01' non è una data valida"},
    };
    const QList<QVariantList> r = Records();
    for (const Caso &c : casi) {
        const auto e = TEspressioneFiltro::Compila(QString::fromUtf8(c.testo));
        try {
            Valuta(*e, r[1]);
            ADD_FAILURE() << c.testo << ": nessun errore";
        } catch (const EConvertError &err) {
            EXPECT_EQ(err.Message(), QString::fromUtf8(c.messaggio)) << c.testo;
        }
        EXPECT_FALSE(Valuta(*e, r[2])) << c.testo;
    }
}
