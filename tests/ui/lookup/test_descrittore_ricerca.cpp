/*
 * Checks the helpers that read a search descriptor, a list of `key=value` lines where a column is
 * packed as caption, width, visibility and descending flag, split by semicolons. The tests go from
 * one packed column to key lookup and replacement in the whole list, then to the column count and
 * its limits, and last to the column names taken from the SELECT text. They share no state: each
 * passes literal text in and compares what comes back.
 */
#include "base/errori.h"
#include "ui/lookup/descrittore_ricerca.h"

#include <gtest/gtest.h>

TEST(DescrittoreRicerca, ValoreDiColonnaDaSinistra)
{
    struct Caso {
        const char *valore;
        TColonnaRicerca atteso;
    };
    // A width that isn't a number gives -1, while an odd or empty visibility counts as visible and
    // an odd descending flag as false. In `Cap;80` the 80 is read as the visibility, so the width
    // stays -1 and the column shows; `Cap;0` hides it by the same path.
    const Caso casi[] = {
        {"Codice;80;1;0", {QStringLiteral("Codice"), 80, true, false}},
        {"Descrizione;200;1;1", {QStringLiteral("Descrizione"), 200, true, true}},
        {"Nascosto;50;0;0", {QStringLiteral("Nascosto"), 50, false, false}},
        {"Cap;abc;1", {QStringLiteral("Cap"), -1, true, false}},
        {"Cap;80;x", {QStringLiteral("Cap"), 80, true, false}},
        {"Cap;80;", {QStringLiteral("Cap"), 80, true, false}},
        {"Cap;80;1;x", {QStringLiteral("Cap"), 80, true, false}},
        {";;0;1", {QString(), -1, false, true}},
        // Without a ";" the whole text is the visibility; with one only, the width part is missing.
        {"Codice", {QString(), -1, true, false}},
        {"0", {QString(), -1, false, false}},
        {"Cap;80", {QStringLiteral("Cap"), -1, true, false}},
        {"Cap;0", {QStringLiteral("Cap"), -1, false, false}},
        {"Cap; 120 ;1", {QStringLiteral("Cap"), 120, true, false}},
    };
    for (const Caso &c : casi) {
        const TColonnaRicerca r = ParsaColonnaRicerca(QString::fromUtf8(c.valore));
        EXPECT_EQ(r.Caption, c.atteso.Caption) << c.valore;
        EXPECT_EQ(r.Larghezza, c.atteso.Larghezza) << c.valore;
        EXPECT_EQ(r.Visibile, c.atteso.Visibile) << c.valore;
        EXPECT_EQ(r.Discendente, c.atteso.Discendente) << c.valore;
    }
}

TEST(DescrittoreRicerca, ChiaviSenzaMaiuscoleCommentiEColonneMancanti)
{
    // The commented `Campi=3` must not win over `CAMPI=8`, and of the two descriptions the first
    // is the one returned.
    const QStringList righe{QStringLiteral("# Campi=3"),
                            QStringLiteral("descrizione=Clienti"),
                            QStringLiteral("WHERE=T.Tipo = 'A'"),
                            QStringLiteral("CAMPI=8"),
                            QStringLiteral("Campo00=Codice;80;1;0"),
                            QStringLiteral("campo04=Note;100;1;1"),
                            QStringLiteral("Descrizione=seconda")};
    EXPECT_EQ(ValoreRicerca(righe, QStringLiteral("Descrizione")), QStringLiteral("Clienti"));
    EXPECT_EQ(ValoreRicerca(righe, QStringLiteral("Where")), QStringLiteral("T.Tipo = 'A'"));
    EXPECT_EQ(ValoreRicerca(righe, QStringLiteral("OrderBY")), QString());
    EXPECT_EQ(NumeroColonneRicerca(righe, QStringLiteral("ANAG")), 8);
    EXPECT_EQ(ChiaveColonnaRicerca(5), QStringLiteral("Campo05"));
    EXPECT_TRUE(ColonnaRicerca(righe, 4).Discendente);
    // `Campo05` has no line although the count is 8: a missing column is hidden, unlike a present
    // one with an empty visibility.
    const TColonnaRicerca sesta = ColonnaRicerca(righe, 5);
    EXPECT_FALSE(sesta.Visibile);
    EXPECT_EQ(sesta.Larghezza, -1);
    EXPECT_TRUE(sesta.Caption.isEmpty());

    QStringList copia = righe;
    // The key is found in any case and its line rewritten in place, so the list stays at 7 lines.
    ImpostaValoreRicerca(copia, QStringLiteral("descrizione"), QStringLiteral("Nuova"));
    EXPECT_EQ(copia.at(1), QStringLiteral("descrizione=Nuova"));
    EXPECT_EQ(copia.size(), righe.size());
}

TEST(DescrittoreRicerca, CampiMancantiNonInteriOTroppiSonoUnErroreChiaro)
{
    for (const char *valore : {"", "abc", "8x", "-1", "101"}) {
        const QStringList righe{QStringLiteral("Campi=") + QString::fromUtf8(valore)};
        try {
            // For the empty string `*valore` is the terminating zero, so an empty list is passed
            // and the key is missing altogether.
            NumeroColonneRicerca(*valore ? righe : QStringList(), QStringLiteral("ANAG"));
            ADD_FAILURE() << valore;
        } catch (const EXError &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("La ricerca \"ANAG\" non è valida"))) << valore;
        }
    }
    // 100 is the highest count accepted; 101 is refused above.
    EXPECT_EQ(NumeroColonneRicerca({QStringLiteral("Campi=100")}, QStringLiteral("X")), 100);
}

TEST(DescrittoreRicerca, NomiDiColonnaDallaSelect)
{
    // The comma in `a = b, c` comes after FROM and must not yield a fifth column.
    const QString select = QStringLiteral(
        "T.Codice, T.Descrizione AS Ds , N.Nome as Nazione,Prov from Clienti T LEFT JOIN Nazioni N ON a = b, c");
    EXPECT_EQ(NomeColonnaSelect(select, 0), QStringLiteral("T.Codice"));
    EXPECT_EQ(NomeColonnaSelect(select, 1), QStringLiteral("T.Descrizione"));
    EXPECT_EQ(NomeColonnaSelect(select, 2), QStringLiteral("N.Nome"));
    EXPECT_EQ(NomeColonnaSelect(select, 3), QStringLiteral("Prov"));
    EXPECT_EQ(NomeColonnaSelect(select, 4), QString());
    EXPECT_EQ(NomeSenzaPrefisso(QStringLiteral("T.Codice")), QStringLiteral("Codice"));

    // Prefixes count only when both names have one.
    EXPECT_TRUE(ConfrontaNomiCampo(QStringLiteral("T.Codice"), QStringLiteral("codice")));
    EXPECT_TRUE(ConfrontaNomiCampo(QStringLiteral("Codice"), QStringLiteral("N.CODICE")));
    EXPECT_TRUE(ConfrontaNomiCampo(QStringLiteral("t.codice"), QStringLiteral("T.Codice")));
    EXPECT_FALSE(ConfrontaNomiCampo(QStringLiteral("T.Codice"), QStringLiteral("N.Codice")));
    EXPECT_FALSE(ConfrontaNomiCampo(QStringLiteral("Codice"), QStringLiteral("Descrizione")));
}
