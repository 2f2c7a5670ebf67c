// The agents of documents on the small company: the customer's or destination's agent and its end
// date, the allocation table's most specific row, the area managers' chain (a loop stopped, a
// manager reached by two branches kept, the program's decimal separator) and the discount flags.
#include "ditta_provvigioni.h"

#include "base/formato.h"

#include <gtest/gtest.h>

namespace
{
struct AgentiProvvigioni : ::testing::Test {
    DittaProvvigioni D;
};

struct SeparatoreProvvigioni {
    QChar Vecchio;
    explicit SeparatoreProvvigioni(QChar c) : Vecchio(ImpostaSeparatoreDecimale(c)) {}
    ~SeparatoreProvvigioni() { ImpostaSeparatoreDecimale(Vecchio); }
};
} // namespace

TEST_F(AgentiProvvigioni, AgenteDelDocumento)
{
    struct Caso {
        const char *nome;
        const char *cliente;
        int dest;
        const char *agente;
        int tipo;
        TDateTime controllo;
        const char *atteso;
    };
    const TDateTime giorno = GiornoPra(2025, 3, 10);
    const Caso casi[] = {
        {"primo agente del cliente", "00000001", 0, "", 1, giorno, "001"},
        {"secondo agente del cliente", "00000001", 0, "", 2, giorno, "002"},
        // The destination's empty first agent keeps the customer's; its second replaces it.
        {"destinazione senza agente", "00000001", 1, "", 1, giorno, "001"},
        {"destinazione con agente", "00000001", 1, "", 2, giorno, "005"},
        // Destinations are read as customers': a supplier's destination 2 is not this one's.
        {"destinazione di altro tipo", "00000001", 2, "", 1, giorno, "001"},
        // An agent already chosen stays, checked like any other.
        {"agente indicato", "00000002", 0, "004", 1, giorno, "004"},
        {"agente inesistente", "00000003", 0, "", 1, giorno, ""},
        {"nessun cliente", "", 0, "", 1, giorno, ""},
        {"cliente inesistente", "99999999", 0, "", 1, giorno, ""},
        {"tipo agente sconosciuto", "00000001", 0, "", 3, giorno, ""},
        // Agent 010 ends on 10 March: no longer assigned that day, still the day before; a
        // control date of 0 skips the test.
        {"termine uguale alla data", "00000003", 0, "", 2, giorno, ""},
        {"termine il giorno dopo", "00000003", 0, "", 2, GiornoPra(2025, 3, 9), "010"},
        {"senza data di controllo", "00000003", 0, "", 2, 0, "010"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        TParamCtrlAgenteDoc r;
        r.IdCliente = QLatin1String(c.cliente);
        r.IdDestinazione = c.dest;
        r.IdAgente = QLatin1String(c.agente);
        r.TipoAgente = c.tipo;
        r.DataCTRL = c.controllo;
        EXPECT_EQ(D.Pra->AssegnaAgenteData(r), QLatin1String(c.atteso));
    }
}

TEST_F(AgentiProvvigioni, AgenteDallaTabellaDiAttribuzione)
{
    struct Caso {
        const char *nome;
        const char *cliente, *prodotto;
        int dest, fascia;
        TDateTime data;
        bool provvisorio;
        const char *atteso;
    };
    const TDateTime giorno = GiornoPra(2025, 3, 10);
    const Caso casi[] = {
        // Activity first, then nation; among equal rows the latest.
        {"più specifica e più recente", "00000001", "P1", 0, 1, giorno, false, "003"},
        {"prima della più recente", "00000001", "P1", 0, 1, GiornoPra(2025, 1, 15), false, "001"},
        // A row with every code empty fits every customer and product of its band.
        {"riga generica", "00000002", "P3", 0, 1, giorno, false, "002"},
        {"prima di ogni riga", "00000002", "P3", 0, 1, GiornoPra(2023, 12, 31), false, ""},
        // Band 2: the agent ends on the document's date, then the destination's zone.
        {"agente terminato", "00000003", "P3", 0, 2, giorno, false, ""},
        {"agente ancora attivo", "00000003", "P3", 0, 2, GiornoPra(2025, 3, 9), false, "010"},
        {"zona della destinazione", "00000001", "P3", 1, 2, giorno, false, "005"},
        // The provisional product's category.
        {"prodotto provvisorio", "00000002", "PP1", 0, 3, giorno, true, "009"},
        {"prodotto non provvisorio", "00000002", "PP1", 0, 3, giorno, false, ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(D.Pra->CalcoloIdAgente(QLatin1String(c.cliente), QLatin1String(c.prodotto), c.dest,
                                         c.fascia, c.data, c.provvisorio),
                  QLatin1String(c.atteso));
    }
}

TEST_F(AgentiProvvigioni, CatenaDeiCapoArea)
{
    const TDateTime giorno = GiornoPra(2025, 3, 10);
    QStringList lista{QStringLiteral("vecchia")};
    EXPECT_EQ(D.Pra->CalcoloCapoArea(QStringLiteral("0A1"), 5, giorno, lista), 0);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("00;0A1;5,00;5,00"), QStringLiteral("01;CM1;2,50;2"),
                                  QStringLiteral("02;CN1;1,25;1")}));
    // A manager reached through two managers earns on both shares.
    D.Pra->CalcoloCapoArea(QStringLiteral("DX1"), 10, giorno, lista);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("00;DX1;10,00;10,00"), QStringLiteral("01;DM1;4,00;1,5"),
                                  QStringLiteral("01;DM2;6,00;2,5"), QStringLiteral("02;DN1;4,00;1"),
                                  QStringLiteral("02;DN1;6,00;1")}));
    // No manager: the agent alone; a fraction below one written as the format writes it.
    D.Pra->CalcoloCapoArea(QStringLiteral("CN1"), 0.5, giorno, lista);
    EXPECT_EQ(lista, QStringList{QStringLiteral("00;CN1;,50;,50")});
}

TEST_F(AgentiProvvigioni, CatenaCheSiRichiudeSiFerma)
{
    // LP1 managed by LP2 and LP2 by LP1: the chain stops instead of growing for a hundred levels.
    QStringList lista;
    D.Pra->CalcoloCapoArea(QStringLiteral("LP1"), 5, GiornoPra(2025, 3, 10), lista);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("00;LP1;5,00;5,00"), QStringLiteral("01;LP2;2,50;2")}));
    // An agent managing itself adds nothing.
    D.Esegui(QStringLiteral("INSERT INTO PercCapoArea VALUES ('SL1', 'sl1', '2025-01-01 00:00:00', "
                            "'2025-12-31 00:00:00', 50, 2)"));
    D.Pra->CalcoloCapoArea(QStringLiteral("SL1"), 5, GiornoPra(2025, 3, 10), lista);
    EXPECT_EQ(lista, QStringList{QStringLiteral("00;SL1;5,00;5,00")});
}

TEST_F(AgentiProvvigioni, CatenaConIlSeparatoreDelProgramma)
{
    // The program's own settings write and read the bases back, whatever they are.
    SeparatoreProvvigioni punto(QLatin1Char('.'));
    QStringList lista;
    D.Pra->CalcoloCapoArea(QStringLiteral("0A1"), 5, GiornoPra(2025, 3, 10), lista);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("00;0A1;5.00;5.00"), QStringLiteral("01;CM1;2.50;2"),
                                  QStringLiteral("02;CN1;1.25;1")}));
    // Last year's manager no longer counts.
    D.Pra->CalcoloCapoArea(QStringLiteral("0A1"), 5, GiornoPra(2024, 6, 1), lista);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("00;0A1;5.00;5.00"), QStringLiteral("01;OLD;2.50;9")}));
}

TEST_F(AgentiProvvigioni, FlagDiScontoDellAgente)
{
    int pag = -1, testa = -1, rigo = -1;
    D.Pra->AgenteTipoSconti(QStringLiteral("005"), pag, testa, rigo);
    EXPECT_EQ((std::array<int, 3>{pag, testa, rigo}), (std::array<int, 3>{1, 0, 1}));
    D.Pra->AgenteTipoSconti(QStringLiteral("010"), pag, testa, rigo);
    EXPECT_EQ((std::array<int, 3>{pag, testa, rigo}), (std::array<int, 3>{0, 1, 0}));
    D.Pra->AgenteTipoSconti(QStringLiteral("ZZZ"), pag, testa, rigo);
    EXPECT_EQ((std::array<int, 3>{pag, testa, rigo}), (std::array<int, 3>{0, 0, 0}));
    // The statement is closed again: the next reading sees a change.
    D.Esegui(QStringLiteral("UPDATE Agenti SET FlScontoPag = 0 WHERE IdAgente = '005'"));
    D.Pra->AgenteTipoSconti(QStringLiteral("005"), pag, testa, rigo);
    EXPECT_EQ(pag, 0);
}
