// The projects customer orders open: the codes of each scheme and of the causal's segments, and
// the paths of the assignment (reuse, another customer's project, creation with group and yearly
// number, a suspended order, the missing yearly numbering).
#include "ditta_progetti.h"

namespace
{
const QString ColonneTesta = QStringLiteral(
    "KOrdiniCliT:i Anno:i Serie:i Numero:i IdCausale DataDocumento:d IdCliente FlSospeso:i IdProgetto");
const QString ColonneRigo =
    QStringLiteral("KOrdiniCliR:i NumeroRigo:i IdProdotto QuantitaOrd:f Descrizione IdProgetto");

struct CodiciProgetto : DittaProgetti {
    CodiciProgetto()
        : DittaProgetti(QStringLiteral(R"(
INSERT INTO CausaliOrdCliDP (IdCausale, NumOrdine, Criterio, Lunghezza, Valore) VALUES
('OC1', 1, 4, 2, ''), ('OC1', 2, 1, 2, ''), ('OC1', 3, 5, 6, ''),
('AN3', 1, 1, 3, ''), ('AN3', 2, 5, 6, ''),
('SER', 1, 0, 1, ' P '), ('SER', 2, 3, 3, ''), ('SER', 3, 2, 2, ''), ('SER', 4, 5, 4, ''),
('LUN', 1, 0, 2, 'X'), ('LUN', 2, 5, 2, '');
INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie) VALUES (2, 2024, 1, ' Milano '), (2, 2024, 3, '');
INSERT INTO Progetti (IdProgetto, DsProgetto, IdClienteTP, IdCliente, FlStato, KProgetto) VALUES
('24OC1000057', 'Esistente', 'CL', 'C1', 0, 1), ('24OC1000058', 'Di un cliente in stato 10', 'CL', 'C2', 0, 2),
('24OC1000059', 'Di un cliente in stato 3', 'CL', 'C3', 0, 3);
)"))
    {
    }

    std::unique_ptr<TXCustomClientDataSet> Testa(const char *causale, int numero, int serie = 1, int anno = 2024,
                                                 const char *cliente = "C1", int sospeso = 0, int chiave = 123)
    {
        return RecordProgetti(ColonneTesta, {chiave, anno, serie, numero, QLatin1String(causale),
                                             QStringLiteral("2024-05-14"), QLatin1String(cliente), sospeso, QString()});
    }
    std::unique_ptr<TXCustomClientDataSet> Rigo(int numeroRigo = 10, int chiave = 4567)
    {
        return RecordProgetti(ColonneRigo, {chiave, numeroRigo, QStringLiteral("QUADRO"), 3.0,
                                            QStringLiteral("Quadro elettrico"), QString()});
    }
};
} // namespace

// Each scheme's code with the examples of the order projects, the row suffix and the numeric
// codes' check digit; a scheme outside the four gives none.
TEST_F(CodiciProgetto, CodicePerSchema)
{
    const struct {
        const char *causale;
        int numero, serie;
        bool rigo;
        int schema, numeroRigo;
        const char *codice;
    } casi[] = {
        {"OC", 57, 1, false, 0, 10, "24OC000057"},
        {"OC", 57, 1, true, 0, 10, "24OC000057-010"},
        {"OC1", 57, 1, false, 0, 10, "24OC1000057"},
        {"OC1", 1234567, 1, false, 0, 10, "24OC11234567"},
        {"OC1", 57, 2, false, 1, 10, "24002000057"},
        {"OC1", 57, 2, true, 1, 10, "24002000057-010"},
        {"OC1", 57, 2, true, 1, 1234, "24002000057-1234"},
        {"OC1", 57, 1, false, 2, 10, "2000000001234"},
        {"OC1", 57, 1, true, 2, 10, "2000000045672"},
        {"OC1", 57, 1, false, -1, 10, "OC24000057"},
        {"OC1", 57, 1, true, -1, 10, "OC24000057-010"},
        {"SER", 7, 1, false, -1, 10, "PMil010007"},
        {"OC1", 57, 1, false, 3, 10, ""},
        {"OC1", 57, 1, true, 3, 10, ""},
        {"NOS", 57, 1, true, -1, 10, ""},
    };
    for (const auto &c : casi) {
        auto testa = Testa(c.causale, c.numero, c.serie);
        auto rigo = Rigo(c.numeroRigo);
        EXPECT_EQ(Modulo->GeneraCodiceProgetto(c.rigo, testa.get(), rigo.get(), c.schema), QLatin1String(c.codice))
            << c.causale << " schema " << c.schema << " rigo " << c.rigo;
    }
}

// The segments' errors: a year of three digits adds nothing and the length check fails, a segment
// whose series has no description, a causal shorter than its segment; a key of twelve digits is
// refused rather than given a wrong check digit.
TEST_F(CodiciProgetto, ErroriDeiSegmenti)
{
    const QString lunghezza = QStringLiteral(
        "Errore in creazione codice progetto: la dimensione del codice creato non corrisponde con quanto configurato");
    const struct {
        const char *causale;
        int serie;
        QString errore;
    } casi[] = {
        {"AN3", 1, lunghezza},
        {"LUN", 1, lunghezza},
        {"SER", 3, QStringLiteral("Errore in creazione codice progetto: descrizione serie non trovata")},
        {"SER", 9, QStringLiteral("Errore in creazione codice progetto: descrizione serie non trovata")},
    };
    for (const auto &c : casi) {
        auto testa = Testa(c.causale, 57, c.serie);
        try {
            Modulo->ComponiCodiceProgetto(testa.get());
            ADD_FAILURE() << c.causale << " senza errore";
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), c.errore) << c.causale;
        }
    }
    auto testa = RecordProgetti(QStringLiteral("KOrdiniCliT:f Anno:i"), {123456789012.0, 2024});
    EXPECT_THROW(Modulo->GeneraCodiceProgetto(false, testa.get(), nullptr, 2), EXError);
}

// The assignment's paths on the order head: an existing project of the same customer is reused, one
// of a customer in state 10 only when the user goes on, one of another state never; a new one is
// made from the order. Every refusal is a warning and false, the head left without code.
TEST_F(CodiciProgetto, AssegnazioneAllaTestata)
{
    const QString domanda = QStringLiteral("Il progetto risulta assegnato ad altro cliente, proseguo ?");
    const QString rifiuto = QStringLiteral("Il progetto risulta assegnato ad altro cliente, impossibile proseguire");
    const struct {
        int numero;
        int risposta; // the button pressed at the question: 0 Yes, 1 No, -1 none asked
        bool esito;
        int domande;
        QString avviso;
    } casi[] = {
        {57, -1, true, 0, QString()},
        {58, 0, true, 1, QString()},
        {58, 1, false, 1, rifiuto},
        {59, -1, false, 0, rifiuto},
    };
    for (const auto &c : casi) {
        Dimentica();
        if (c.risposta >= 0)
            Ui.RispondiIndice(c.risposta);
        auto testa = Testa("OC1", c.numero);
        EXPECT_EQ(Modulo->AssegnaProgetto(0, 0, testa.get(), nullptr, 0), c.esito) << c.numero;
        const QStringList domande = Mostrati(TTipoMessaggio::Conferma);
        EXPECT_EQ(domande.size(), c.domande) << c.numero;
        if (c.domande)
            EXPECT_EQ(domande.first(), domanda);
        EXPECT_EQ(testa->FieldByName(QStringLiteral("IdProgetto"))->AsString(),
                  c.esito ? QStringLiteral("24OC10000%1").arg(c.numero) : QString());
        EXPECT_EQ(Avvisi().value(0), c.avviso) << c.numero;
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Progetti")).toInt(), 3);

    // A new project: the order's title, date and customer, a suspended order's state 2, the next
    // counter, no group for a project of the whole order.
    auto nuovo = Testa("OC1", 60, 1, 2024, "C1", 1);
    ASSERT_TRUE(Modulo->AssegnaProgetto(0, 0, nuovo.get(), nullptr, 0));
    EXPECT_EQ(nuovo->FieldByName(QStringLiteral("IdProgetto"))->AsString(), QStringLiteral("24OC1000060"));
    QSqlQuery p = Db.Esegui(QStringLiteral(
        "SELECT DsProgetto, Anno, DataCreazione, DataInizio, IdClienteTP, IdCliente, FlStato, KProgetto, "
        "IdGruppoProgetto, Numero FROM Progetti WHERE IdProgetto = '24OC1000060'"));
    ASSERT_TRUE(p.next());
    EXPECT_TRUE(p.value(0).toString().endsWith(QStringLiteral(" del 14/05/2024 (C1)"))) << p.value(0).toString().toStdString();
    EXPECT_EQ(p.value(1).toInt(), 2024);
    EXPECT_TRUE(p.value(2).toString().startsWith(QStringLiteral("2024-05-14")));
    EXPECT_TRUE(p.value(3).toString().startsWith(QStringLiteral("2024-05-14")));
    EXPECT_EQ(p.value(4).toString(), QStringLiteral("CL"));
    EXPECT_EQ(p.value(5).toString(), QStringLiteral("C1"));
    EXPECT_EQ(p.value(6).toInt(), 2);
    EXPECT_EQ(p.value(7).toInt(), 4);
    EXPECT_EQ(p.value(8).toString(), QString());
    EXPECT_EQ(p.value(9).toInt(), 0);

    // No code at all, and a code too long for its column: warnings, nothing made.
    Dimentica();
    auto senza = Testa("OC1", 61);
    EXPECT_FALSE(Modulo->AssegnaProgetto(0, 0, senza.get(), nullptr, 7));
    auto lungo = Testa("OC1", 123456789);
    EXPECT_FALSE(Modulo->AssegnaProgetto(0, 2, lungo.get(), Rigo().get(), 0));
    const QStringList avvisi = Avvisi();
    ASSERT_EQ(avvisi.size(), 2);
    EXPECT_EQ(avvisi[0], QStringLiteral("Errore in generazione codice progetto"));
    EXPECT_TRUE(avvisi[1].startsWith(QStringLiteral("Errore in generazione codice progetto: il codice")));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Progetti")).toInt(), 4);
}

// One project per row: the row's product, quantity and description, the group of the order made by
// the first row and reused by the next, the yearly number taken by one statement each time.
TEST_F(CodiciProgetto, ProgettiPerRigoConGruppoENumero)
{
    Config(QStringLiteral("SCOM"), QStringLiteral("FlNumProgetto=1"));
    Db.ExecuteDirect(QStringLiteral("INSERT INTO ProtProgetti (Anno, ProgProgetto) VALUES (2024, 41)"));
    auto testa = Testa("OC1", 57, 2);
    for (int numeroRigo : {10, 20}) {
        auto rigo = Rigo(numeroRigo);
        ASSERT_TRUE(Modulo->AssegnaProgetto(1, 2, testa.get(), rigo.get(), 1)) << numeroRigo;
        EXPECT_EQ(rigo->FieldByName(QStringLiteral("IdProgetto"))->AsString(),
                  QStringLiteral("24002000057-0%1").arg(numeroRigo));
    }
    EXPECT_EQ(testa->FieldByName(QStringLiteral("IdProgetto"))->AsString(), QString());
    QSqlQuery p = Db.Esegui(QStringLiteral("SELECT IdProgetto, IdProdotto, Quantita, Numero, IdGruppoProgetto, DsProgetto "
                                           "FROM Progetti WHERE IdGruppoProgetto <> '' ORDER BY IdProgetto"));
    for (int n : {42, 43}) {
        ASSERT_TRUE(p.next());
        EXPECT_EQ(p.value(1).toString(), QStringLiteral("QUADRO"));
        EXPECT_DOUBLE_EQ(p.value(2).toDouble(), 3.0);
        EXPECT_EQ(p.value(3).toInt(), n);
        EXPECT_EQ(p.value(4).toString(), QStringLiteral("24002000057"));
        EXPECT_TRUE(p.value(5).toString().endsWith(QStringLiteral(" - Quadro elettrico")));
    }
    EXPECT_FALSE(p.next());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM GruppiProgetti WHERE IdGruppoProgetto = '24002000057' AND "
                                    "DsGruppoProgetto LIKE '% del 14/05/2024 (C1)'"))
                  .toInt(),
              1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT ProgProgetto FROM ProtProgetti WHERE Anno = 2024")).toInt(), 43);

    // The numeric scheme's group: "2" and the head's key in eleven digits, no check digit.
    auto rigo = Rigo(10, 888);
    ASSERT_TRUE(Modulo->AssegnaProgetto(1, 2, testa.get(), rigo.get(), 2));
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdGruppoProgetto FROM Progetti WHERE IdProgetto = '%1'")
                         .arg(rigo->FieldByName(QStringLiteral("IdProgetto"))->AsString()))
                  .toString(),
              QStringLiteral("200000000123"));
}

// Without the year's numbering row nothing is made and the row is never created: the yearly
// message, then the creation's.
TEST_F(CodiciProgetto, NumerazioneAnnualeMancante)
{
    Config(QStringLiteral("SCOM"), QStringLiteral("FlNumProgetto=1"));
    auto testa = Testa("OC1", 70);
    EXPECT_FALSE(Modulo->AssegnaProgetto(0, 0, testa.get(), nullptr, 0));
    EXPECT_EQ(Avvisi(), (QStringList{QStringLiteral("Protocolli progetti non presenti per l'anno <2024>"),
                                     QStringLiteral("Errore in creazione progetto")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Progetti WHERE IdProgetto = '24OC1000070'")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ProtProgetti")).toInt(), 0);
    // The pending row of the failed creation is not posted by the next one.
    Config(QStringLiteral("SCOM"), QString());
    auto dopo = Testa("OC1", 71);
    ASSERT_TRUE(Modulo->AssegnaProgetto(0, 0, dopo.get(), nullptr, 0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Progetti WHERE IdProgetto = '24OC1000070'")).toInt(), 0);
}
