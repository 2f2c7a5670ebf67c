// Seasons: the season of a document date, a season's validity for a document and a product's
// season, in the three season modes the registries give.
#include "support/ditta_mbas.h"

#include "base/tdatetime.h"
#include "context/servizi_registri.h"
#include "erp/apparel/dmis_mbas.h"

namespace
{
// Spring 2026 (kind PE) sells from March to August and collects customer orders from September
// to November 2025, supplier orders from July to October 2025, reorders allowed. Autumn 2026 (AI)
// collects customer orders from January to April 2026, without reorders. Spring 2027 (PE) collects
// customer orders from mid-April 2026: its period overlaps autumn's. Season 9 is obsolete, 7 has no
// dates.
const char *const StgRighe = R"(
INSERT INTO VMStagioniTipi (IdStagioneTipo, DsStagioneTipo) VALUES ('PE', 'Primavera-estate'), ('AI', 'Autunno-inverno');
INSERT INTO VMStagioni (IdStagione, DsStagione, IdStagioneTipo, FlUtilizzo, FlRiordino, DataInizio, DataFine,
 DataInizioOrdini, DataFineOrdini, DataInizioOrdiniFor, DataFineOrdiniFor) VALUES
 (1, 'PE 2026', 'PE', 0, 1, '2026-03-01 00:00:00', '2026-08-31 00:00:00', '2025-09-01 00:00:00',
  '2025-11-30 00:00:00', '2025-07-01 00:00:00', '2025-10-31 00:00:00'),
 (2, 'AI 2026', 'AI', 0, 0, '2026-09-01 00:00:00', '2027-02-28 00:00:00', '2026-01-15 00:00:00',
  '2026-04-30 00:00:00', '2025-12-01 00:00:00', '2026-03-31 00:00:00'),
 (3, 'PE 2027', 'PE', 0, 1, '2027-03-01 00:00:00', '2027-08-31 00:00:00', '2026-04-15 00:00:00',
  '2026-11-30 00:00:00', '2026-04-01 00:00:00', '2026-10-31 00:00:00'),
 (9, 'PE 2020', 'PE', 1, 1, '2020-03-01 00:00:00', '2020-08-31 00:00:00', NULL, NULL, NULL, NULL),
 (7, 'Senza date', 'AI', 0, 1, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO Articoli (IdProdotto, DsProdotto, IdStagione, FlStagionale) VALUES
 ('LEGATA', 'Legata alla stagione', 1, 0), ('TIPO', 'Legata al tipo', 1, 1), ('LIBERA', 'Libera', 1, 2),
 ('SENZA', 'Senza stagione', 0, 0), ('PERSA', 'Stagione inesistente', 5, 1);
)";

// The registries' season mode, as a test sets it.
struct StgRegistri : IServiziRegistri {
    // 0 turns the season checks off and 1 enforces them. 2 still shows the messages but lets a
    // date outside the period or an unsuitable product pass; a missing or obsolete season and a
    // refused reorder stay refused.
    int Modo = 1;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    // The same mode answers for every area. The cases change Modo while one module lives, so they
    // rely on the module asking again at each call.
    int VMTestStagione(TXAreaDoc) override { return Modo; }
};

// Adds the seasons and products above to the company's data and puts its own registries in place
// of the current ones. Tests set Registri.Modo, call Modulo and compare Avvisi.
struct StgModulo : DittaMBas {
    StgRegistri Registri;
    IServiziRegistri *Prima = nullptr;
    StgModulo()
    {
        // The script is run one statement at a time; the blank piece that splitting may leave
        // after the last semicolon is not executed.
        for (const QString &sql : DividiScriptSQL(QString::fromUtf8(StgRighe)))
            if (!sql.trimmed().isEmpty())
                Esegui(sql);
        // The previous registries are kept before the replacement, and the replacement is made
        // before the module is created, so the module never meets the old ones.
        Prima = ServiziRegistri();
        InstallaServiziRegistri(&Registri);
        Crea();
    }
    // Runs before Registri is destroyed, so the installed pointer does not outlive its object.
    ~StgModulo() override { InstallaServiziRegistri(Prima); }
    QStringList Avvisi() const
    {
        // A message that is not a warning gets a "?" in front, so the comparison with the expected
        // texts checks the kind of message as well.
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << (m.tipo == TTipoMessaggio::Avviso ? QString() : QStringLiteral("?")) + m.testo;
        return r;
    }
};

TDateTime StgData(int a, int m, int g) { return EncodeDate(a, m, g); }
}  // namespace

// Sales, purchases and warehouse documents are matched with the selling period, customer and
// supplier orders each with their own collection period. The method returns how many seasons match
// and gives the season through its reference argument.
TEST_F(StgModulo, StagioneDellaData)
{
    const QString due = QStringLiteral("Errore in definizione stagioni: trovate più di una stagione valida");
    const QString nessuna = QStringLiteral("Attenzione. Nessuna stagione trovata relativa alla data dell'ordine");
    struct Caso {
        int Modo;
        TXAreaDoc Area;
        TDateTime Data;
        // Trovate is the returned count, Stagione the season handed back, which is 0 unless
        // exactly one matches.
        int Trovate, Stagione;
        QStringList Messaggi;
    };
    // On 20 April 2026 customer orders are open both for season 2, until 30 April, and for season
    // 3, from 15 April: two found, season 0. For suppliers season 2 closes on 31 March and season
    // 3 opens on 1 April, so 5 April finds season 3 alone.
    const std::vector<Caso> casi = {
        {0, ADVendite, StgData(2026, 5, 10), 0, 0, {}},
        {1, ADVendite, StgData(2026, 5, 10), 1, 1, {}},
        // Both ends of a period belong to it.
        {1, ADVendite, StgData(2026, 8, 31), 1, 1, {}},
        {1, ADMagazzino, StgData(2026, 3, 1), 1, 1, {}},
        {2, ADAcquisti, StgData(2026, 9, 1), 1, 2, {}},
        // Outside every selling period: no message but for orders.
        {1, ADVendite, StgData(2029, 1, 1), 0, 0, {}},
        {1, ADOrdiniCli, StgData(2025, 9, 1), 1, 1, {}},
        {1, ADOrdiniCli, StgData(2026, 4, 20), 2, 0, {due}},
        {1, ADOrdiniCli, StgData(2026, 12, 1), 0, 0, {nessuna}},
        {1, ADOrdiniFor, StgData(2025, 10, 31), 1, 1, {}},
        {1, ADOrdiniFor, StgData(2026, 4, 5), 1, 3, {}},
        {2, ADOrdiniFor, StgData(2030, 1, 1), 0, 0, {nessuna}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(QStringLiteral("modo %1 area %2 %3").arg(c.Modo).arg(int(c.Area)).arg(c.Data).toStdString());
        Registri.Modo = c.Modo;
        // Each case runs twice: without messages the count and the season must be the same and
        // nothing may be shown.
        for (const bool flMsg : {true, false}) {
            Ui.MessaggiPersonalizzati.clear();
            // Starts from a value no case expects, so an expected 0 proves that the method wrote
            // the argument even when it found nothing.
            int stagione = -1;
            EXPECT_EQ(Modulo->VMCercaStagioneDaData(c.Area, c.Data, stagione, flMsg), c.Trovate);
            EXPECT_EQ(stagione, c.Stagione);
            EXPECT_EQ(Avvisi(), flMsg ? c.Messaggi : QStringList());
        }
    }
}

// Checks a season already chosen. Mode 0 accepts even season 99, which does not exist, and season
// 0 means no season and passes in mode 1 too.
TEST_F(StgModulo, ValiditaDellaStagione)
{
    const QString fuori = QStringLiteral("Il documento non rientra nel periodo della stagione");
    const QString fuoriOrdini = QStringLiteral("Il documento non rientra nel periodo di raccolta ordini");
    const QString riordino = QStringLiteral("Riordino non valido, il documento rientra nel periodo di raccolta ordini");
    struct Caso {
        int Modo;
        TXAreaDoc Area;
        TDateTime Data;
        int Stagione;
        // Marks the document as a reorder, which for customer orders turns the test round: the
        // date must lie past the collection period instead of inside it.
        bool Riordino;
        bool Esito;
        QStringList Messaggi;
    };
    // The time of day counts: season 1 ends on 31 August at midnight, so that date passes and noon
    // of the same day, 0.5 later, does not. Season 1 collects customer orders until 30 November
    // 2025, so a reorder is refused that day and accepted on 1 December. Season 2 has FlRiordino 0
    // and refuses one even on 1 June 2026, after its collection. Season 9 is tried inside its own
    // selling period, so only its being obsolete can refuse it.
    const std::vector<Caso> casi = {
        {0, ADVendite, StgData(2030, 1, 1), 99, false, true, {}},
        {1, ADVendite, StgData(2030, 1, 1), 0, false, true, {}},
        {1, ADVendite, StgData(2026, 8, 31), 1, false, true, {}},
        {1, ADVendite, StgData(2026, 8, 31) + 0.5, 1, false, false, {fuori}},
        {1, ADVendite, StgData(2026, 9, 1), 1, false, false, {fuori}},
        {2, ADVendite, StgData(2026, 9, 1), 1, false, true, {fuori}},
        {1, ADAcquisti, StgData(2026, 2, 28), 1, false, false, {fuori}},
        {1, ADOrdiniCli, StgData(2025, 9, 1), 1, false, true, {}},
        {1, ADOrdiniCli, StgData(2025, 12, 1), 1, false, false, {fuoriOrdini}},
        {1, ADOrdiniFor, StgData(2025, 7, 1), 1, false, true, {}},
        {2, ADOrdiniFor, StgData(2025, 11, 1), 1, false, true, {fuoriOrdini}},
        // A reorder comes after the collection of orders, never on its last day.
        {1, ADOrdiniCli, StgData(2025, 11, 30), 1, true, false, {riordino}},
        {2, ADOrdiniCli, StgData(2025, 11, 30), 1, true, false, {riordino}},
        {1, ADOrdiniCli, StgData(2025, 12, 1), 1, true, true, {}},
        {1, ADOrdiniCli, StgData(2026, 6, 1), 2, true, false,
         {QStringLiteral("Non possono essese inseriti riordini per la stagione indicata")}},
        // Reorders are a customer-order matter only.
        {1, ADOrdiniFor, StgData(2025, 12, 1), 1, true, false, {fuoriOrdini}},
        {1, ADVendite, StgData(2026, 5, 1), 5, false, false, {QStringLiteral("Stagione non trovata")}},
        {2, ADVendite, StgData(2020, 5, 1), 9, false, false, {QStringLiteral("Stagione obsoleta")}},
        // A season without dates holds no date.
        {1, ADVendite, StgData(2026, 5, 1), 7, false, false, {fuori}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(QStringLiteral("modo %1 area %2 %3 stagione %4 riordino %5")
                         .arg(c.Modo).arg(int(c.Area)).arg(c.Data).arg(c.Stagione).arg(c.Riordino)
                         .toStdString());
        Registri.Modo = c.Modo;
        // The outcome must not depend on whether messages are wanted; in mode 2 a date outside the
        // period is then accepted without a word.
        for (const bool flMsg : {true, false}) {
            Ui.MessaggiPersonalizzati.clear();
            EXPECT_EQ(Modulo->VMValidaStagione(c.Area, c.Data, c.Stagione, flMsg, c.Riordino), c.Esito);
            EXPECT_EQ(Avvisi(), flMsg ? c.Messaggi : QStringList());
        }
    }
}

// The product's FlStagionale decides the comparison: 0 wants the very same season, 1 a season of
// the same kind, 2 accepts any. A product with season 0 accepts any as well.
TEST_F(StgModulo, StagioneDelProdotto)
{
    // The season comes first and the product second: nonValida(3, "LEGATA") gives "Stagione <3>
    // non valida per prodotto <LEGATA>".
    auto nonValida = [](int s, const char *p) {
        return QStringLiteral("Stagione <%1> non valida per prodotto <%2>").arg(s).arg(QLatin1String(p));
    };
    struct Caso {
        int Modo;
        // Kept as text because it is appended as it stands to the FlCheckStArt option.
        const char *CheckArt;
        const char *Prodotto;
        int Stagione;
        bool Esito;
        QStringList Messaggi;
    };
    // TIPO has season 1, of kind PE: 3 and 9 are PE and pass, 9 although obsolete, since only the
    // kind is compared; 2 is AI and fails. FlCheckStArt makes a difference only in mode 2, where 0
    // silences the message; in mode 1 LEGATA with season 3 is refused with either value.
    const std::vector<Caso> casi = {
        {0, "1", "LEGATA", 2, true, {}},
        {1, "1", "LEGATA", 1, true, {}},
        {1, "1", "LEGATA", 3, false, {nonValida(3, "LEGATA")}},
        // Bound to the kind: any season of that kind.
        {1, "1", "TIPO", 3, true, {}},
        {1, "1", "TIPO", 9, true, {}},
        {1, "1", "TIPO", 2, false, {nonValida(2, "TIPO")}},
        {1, "1", "TIPO", 5, false, {nonValida(5, "TIPO")}},
        {1, "1", "LIBERA", 2, true, {}},
        {1, "1", "SENZA", 2, true, {}},
        // A product's season that does not exist is of no kind.
        {1, "1", "PERSA", 1, false, {nonValida(1, "PERSA")}},
        {1, "1", "NESSUNO", 1, false, {QStringLiteral("Stagione <1>: prodotto <NESSUNO> non trovato")}},
        {1, "0", "LEGATA", 3, false, {nonValida(3, "LEGATA")}},
        // Not enforced: the messages still show, the answer is yes.
        {2, "1", "LEGATA", 3, true, {nonValida(3, "LEGATA")}},
        {2, "1", "NESSUNO", 1, true, {QStringLiteral("Stagione <1>: prodotto <NESSUNO> non trovato")}},
        {2, "0", "LEGATA", 3, true, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(QStringLiteral("modo %1 FlCheckStArt %2 %3 stagione %4")
                         .arg(c.Modo).arg(QLatin1String(c.CheckArt), QLatin1String(c.Prodotto)).arg(c.Stagione)
                         .toStdString());
        Registri.Modo = c.Modo;
        // Written again for every case, before the calls, so that no case runs with the option
        // left by the one before it.
        Config(QStringLiteral("MBAS"), QStringLiteral("FlCheckStArt=") + QLatin1String(c.CheckArt));
        for (const bool flMsg : {true, false}) {
            Ui.MessaggiPersonalizzati.clear();
            // The area can stay fixed at sales because the test registries give the same mode for
            // all areas.
            EXPECT_EQ(Modulo->VMCheckProdottoStagione(ADVendite, QLatin1String(c.Prodotto), c.Stagione, flMsg), c.Esito);
            EXPECT_EQ(Avvisi(), flMsg ? c.Messaggi : QStringList());
        }
    }
}
