// Operators' hourly cost bands and the valuation of work-order deposits on a fixture company, with a
// scripted production-cost calculator: the bands' cases, the flat-rate rules, one and two resources,
// the setup cost, the simulation of deposits for events without quantity, and the small questions
// on events.
#include "ditta_erp.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/fasce_orarie.h"
#include "magazzino_nullo.h"

#include <QHash>
#include <cmath>

namespace
{
// Phase costs by resource; the setup cost as the stock module computes it (type 2, in proportion to
// the time with FlCostoSetupTempo).
struct CostiScriptati : TMagazzinoNullo {
    // A resource not in the table gets a default TCostiFase, as QHash::value gives for a missing
    // key.
    QHash<QString, TCostiFase> PerRisorsa;
    // One entry resource/cycle/phase per request; the tests count them to see how many passes the
    // valuation makes.
    QStringList Chiamate;
    bool SetupATempo = false;
    TCostiFase CostiFase(const QString &IdRisorsa, const QString &IdCiclo, const QString &IdFase, TDateTime) override
    {
        Chiamate << IdRisorsa + QLatin1Char('/') + IdCiclo + QLatin1Char('/') + IdFase;
        return PerRisorsa.value(IdRisorsa);
    }
    double CalcolaCostoSetup(int TipoCalcolo, const TCostiFase &c, double, double, double tempo, int dec) override
    {
        EXPECT_EQ(TipoCalcolo, 2);
        // With 50 for 3600 s of setup, 1800 s cost 25; if either time is zero the whole setup cost
        // is returned, which also keeps the division from a zero.
        if (SetupATempo && c.FTempoSetup != 0 && tempo != 0)
            return std::round(tempo * (c.FCostoSetup / c.FTempoSetup) * std::pow(10, dec)) / std::pow(10, dec);
        return c.FCostoSetup;
    }
};

// Costs are per hour and the setup time is in seconds, so 36 over 7200 s of work makes 72.
TCostiFase Orari(double risorsa, double operatori, double setup = 0, int tempoSetup = 0)
{
    TCostiFase c;
    c.FCostoRisorsa = risorsa;
    c.FCostoOperatori = operatori;
    c.FCostoSetup = setup;
    c.FTempoSetup = tempoSetup;
    return c;
}

TCostiFase Forfait(double costo)
{
    TCostiFase c;
    c.FCostoForfait = costo;
    c.FIsForfait = true;
    return c;
}

// Company with one work order (KODL 10, 100 pieces, 36000 s planned) and a scripted stock service.
// Events go in through Aggiungi, deposits are built by Versamento, and the module is called on
// either or both.
struct PrbVersamenti : DittaErp {
    std::unique_ptr<TDMISPrb> Modulo;
    CostiScriptati Costi;
    // Key for the next event; ProssimoEvento - 1 is therefore the event added last.
    int ProssimoEvento = 1;

    PrbVersamenti()
    {
        for (const char *schema : {"/schema/cicli.sql", "/schema/matricole.sql", "/schema/matricole_produzione.sql",
                                   "/schema/costi_produzione.sql"})
            EseguiScriptSQL(Db, RisorsaErp(schema));
        // The bands run 6-14, 14-22, 23-5 across midnight and 0-0 for the whole day, so nothing
        // covers 22 to 23 for T1. T1 costs 20, 25 and 30 an hour in the first three; in the first,
        // Saturday adds 50% and Sunday has its own 40. The T1 row with band 0 refers to no band,
        // and its 99 must not appear in any value. T2 has only the whole-day band at 10.
        EseguiScriptSQL(Db, QStringLiteral(R"(
CREATE TABLE Clienti (IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY, RagioneSociale VARCHAR(60) NOT NULL DEFAULT '');
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C001', 'Officine Rossi Srl'), ('MAG', 'Produzione per magazzino');
INSERT INTO PRDRisorse (IdRisorsa, DsRisorsa, FlNonAssistita) VALUES ('R1', 'Tornio', 0), ('R2', 'Fresa', 0), ('RU', 'Forno', 1);
INSERT INTO PRDEventiDef (IdEvento, FlTipoEvento, FlAddebitoODL) VALUES ('PRD', 0, 1), ('SET', 1, 1), ('FER', 2, 0), ('MAN', 6, 1);
INSERT INTO PRDTipiAttivita (IdTipoAttivita) VALUES ('T1'), ('T2');
INSERT INTO PRDOperatori (IdOperatore, IdTipoAttivita) VALUES ('OP1', 'T1'), ('OP2', 'T1'), ('OP3', 'T2');
INSERT INTO PRDFasceOrarie (IdFasciaOraria, OraInizio, OraFine) VALUES (1, 6, 14), (2, 14, 22), (3, 23, 5), (4, 0, 0);
INSERT INTO PRDTipiAttivitaD (IdTipoAttivita, IdFasciaOraria, DataInizio, DataFine, CostoOrario, CostoOrarioS, CostoOrarioDF, PercMagS, PercMagDF) VALUES
 ('T1', 0, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 99, 0, 0, 0, 0),
 ('T1', 1, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 20, 0, 40, 50, 0),
 ('T1', 2, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 25, 0, 0, 0, 0),
 ('T1', 3, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 30, 0, 0, 0, 0),
 ('T2', 4, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 10, 0, 0, 0, 0);
INSERT INTO Articoli (IdProdotto, DsProdotto, LottoProduzione) VALUES ('CALD30', 'Caldaia 30 kW', 10);
INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, IdCiclo) VALUES (1, 'CIC1');
INSERT INTO PRDCicliFasi (IdCiclo, NumSequenza, IdFase, IdFaseSucc, CostoForfait) VALUES ('CIC1', 10, 'TORN', 'COLL', 0);
INSERT INTO PRDArticoliSchedeT (KArtSktT, KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, DataInizio, DataFine)
 VALUES (1, 1, 'CALD30', '', 0, '2026-01-01 00:00:00', '2026-12-31 00:00:00');
INSERT INTO PRDODP (KODP, IdProdotto, Quantita, KSchedaTecT, NumDocumento, DataDocumento, DataRichiesta)
 VALUES (1, 'CALD30', 100, 1, 7, '2026-01-02 00:00:00', '2026-02-01 00:00:00');
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase, IdProdotto, Quantita, TempoLavorazione, TempoSetup, Descrizione)
 VALUES (10, 1, 10, 'TORN', 'CALD30', 100, 36000, 0, 'Tornitura');
)"));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        InstallaServiziMagazzino(&Costi);
        // The number formats are shared, so the decimals found are kept and restored; the fixed
        // ones below decide the rounding the tests expect.
        for (int i = 0; i < 3; ++i)
            Decimali[i] = Formati().GetDecimali(Formato[i]);
        Formati().SetDecimali(fnValoreIT, 2);
        Formati().SetDecimali(fnPrezzoIT, 4);
        Formati().SetDecimali(fnQuantita, 3);
    }
    ~PrbVersamenti() override
    {
        for (int i = 0; i < 3; ++i)
            Formati().SetDecimali(Formato[i], Decimali[i]);
        InstallaServiziMagazzino(nullptr);
        Modulo.reset();
    }
    // Both arrays share one index, and they are initialised before the constructor's body runs
    // although they stand below it.
    const TFormatoNumero Formato[3] = {fnValoreIT, fnPrezzoIT, fnQuantita};
    int Decimali[3] = {};

    // One job event; times in hh:mm of the start and close days.
    struct Evento {
        int KMov = 1;
        QString Operatore = QStringLiteral("OP1");
        QString Inizio, Fine; // "2026-01-05 08:00"
        int TempoEvento = -1; // -1: from the times
        int TempoOperatore = -1;
        QString Risorsa = QStringLiteral("R1");
        QString IdEvento = QStringLiteral("PRD");
        int TempoRisorsa = -1;
        double Quantita = 0;
        int FlElaborato = 1;
        int FlChiuso = 1;
        int KODL = 10;
        int KODLSK = 0;
        int FlAddebito = 1;
    };
    // Taken by copy, since the times left at -1 are filled in here before the row is written.
    void Aggiungi(Evento e)
    {
        const auto ora = [](const QString &t) {
            // Sixteen characters are a time to the minute; a longer text carries seconds too.
            return QDateTime::fromString(t, t.size() > 16 ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm"));
        };
        const QDateTime da = ora(e.Inizio);
        const QDateTime a = ora(e.Fine);
        // Negative when the event closes before it starts, and then written as it is.
        const int durata = int(da.secsTo(a));
        if (e.TempoEvento < 0)
            e.TempoEvento = durata;
        // The operator's and the resource's times start from the event's, so that one has to be
        // settled first. A 0 given on purpose is kept, as only negative values count as missing.
        if (e.TempoOperatore < 0)
            e.TempoOperatore = e.TempoEvento;
        if (e.TempoRisorsa < 0)
            e.TempoRisorsa = e.TempoEvento;
        // Day and time go in separate columns, the time as seconds from midnight: 08:00 becomes
        // 28800. Each arg fills the lowest marker still free, so the calls must follow the numbers
        // in the text; the call with three strings fills three at once.
        Esegui(QStringLiteral("INSERT INTO PRDEventiJob (KEvento, KMovimentiBM, IdOperatore, IdRisorsa, IdEvento, KODL, KODLSK, "
                              "FlAddebitoODL, FlRaggEvento, FlChiuso, FlElaborato, FlElaboratoOpe, DataMovimento, TempoSec, "
                              "DataChiusura, TempoChiusura, TempoEvento, TempoOperatore, TempoRisorsa, Quantita) VALUES "
                              "(%1, %2, '%3', '%4', '%5', %6, %7, %8, 0, %9, %10, 1, '%11 00:00:00', %12, '%13 00:00:00', %14, "
                              "%15, %16, %17, %18)")
                   .arg(ProssimoEvento++)
                   .arg(e.KMov)
                   .arg(e.Operatore, e.Risorsa, e.IdEvento)
                   .arg(e.KODL)
                   .arg(e.KODLSK)
                   .arg(e.FlAddebito)
                   .arg(e.FlChiuso)
                   .arg(e.FlElaborato)
                   .arg(da.date().toString(Qt::ISODate))
                   .arg(da.time().msecsSinceStartOfDay() / 1000)
                   .arg(a.date().toString(Qt::ISODate))
                   .arg(a.time().msecsSinceStartOfDay() / 1000)
                   .arg(e.TempoEvento)
                   .arg(e.TempoOperatore)
                   .arg(e.TempoRisorsa)
                   .arg(e.Quantita));
    }

    // A deposit row in a memory dataset, as the deposit form holds it.
    std::unique_ptr<TXCustomClientDataSet> Versamento(int KMov, double tempoLav, double tempoSetup, double qtaRie,
                                                      double qtaSal = 0, const QString &operatore = QStringLiteral("OP1"),
                                                      int KODL = 10)
    {
        auto ds = std::make_unique<TXCustomClientDataSet>();
        ds->setObjectName(QStringLiteral("dsVersamento"));
        for (const char *n : {"IdOperatore", "IdRisorsa"})
            ds->FieldDefs.Add(QLatin1String(n), ftString, 15, false);
        for (const char *n : {"KODL", "KMovimentiBM"})
            ds->FieldDefs.Add(QLatin1String(n), ftInteger, 0, false);
        ds->FieldDefs.Add(QStringLiteral("DataMovimento"), ftDateTime, 0, false);
        // QuantitaRnl, QuantitaSca and QuantitaScaRec are defined but not given a value, so the
        // valuation meets them as null.
        for (const char *n : {"TempoLavorazione", "TempoSetup", "QuantitaRie", "QuantitaRnl", "QuantitaSca",
                              "QuantitaScaRec", "QuantitaSal"})
            ds->FieldDefs.Add(QLatin1String(n), ftFloat, 0, false);
        ds->CreateDataSet();
        ds->Append();
        ds->FieldByName(QStringLiteral("IdOperatore"))->SetAsString(operatore);
        ds->FieldByName(QStringLiteral("IdRisorsa"))->SetAsString(QStringLiteral("R1"));
        ds->FieldByName(QStringLiteral("KODL"))->SetAsInteger(KODL);
        ds->FieldByName(QStringLiteral("KMovimentiBM"))->SetAsInteger(KMov);
        ds->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(EncodeDate(2026, 1, 5));
        ds->FieldByName(QStringLiteral("TempoLavorazione"))->SetAsFloat(tempoLav);
        ds->FieldByName(QStringLiteral("TempoSetup"))->SetAsFloat(tempoSetup);
        ds->FieldByName(QStringLiteral("QuantitaRie"))->SetAsFloat(qtaRie);
        ds->FieldByName(QStringLiteral("QuantitaSal"))->SetAsFloat(qtaSal);
        ds->Post();
        return ds;
    }
};

// A band priced at a fixed cost, to show that the factory's replacement is the one made.
class TFasciaFissa : public TFasciaOraria {
    Q_OBJECT
public:
    // Q_INVOKABLE lets the class be created through its meta-object, which is all the factory is
    // given.
    Q_INVOKABLE explicit TFasciaFissa(QObject *owner = nullptr) : TFasciaOraria(owner) {}
    double GetCostoDay() const override { return 36; }
};
} // namespace

// The bands' cases: one event (or a few) per movement and the value the bands give it.
TEST_F(PrbVersamenti, FasceOrarie)
{
    struct Caso {
        const char *nome;
        // When empty, the case is valued on the movement of the one before, except for the last,
        // which uses 0.
        std::vector<Evento> eventi;
        const char *operatore;
        double atteso;
    };
    const auto ev = [](int kmov, const char *da, const char *a) {
        Evento e;
        e.KMov = kmov;
        e.Inizio = QLatin1String(da);
        e.Fine = QLatin1String(a);
        return e;
    };
    std::vector<Caso> casi;
    casi.push_back({"feriale 08-12 a 20", {ev(1, "2026-01-05 08:00", "2026-01-05 12:00")}, "OP1", 80});
    // 10 January 2026 is a Saturday: T1 has no Saturday rate, so 20 rises by 50% to 30, and 4
    // hours make 120. The Sunday below has a rate of its own, 40, and makes 160.
    casi.push_back({"sabato con maggiorazione 50%", {ev(2, "2026-01-10 08:00", "2026-01-10 12:00")}, "OP1", 120});
    casi.push_back({"domenica a tariffa propria", {ev(3, "2026-01-11 08:00", "2026-01-11 12:00")}, "OP1", 160});
    // Two hours up to 14:00 at 20 and two after it at 25 make 90.
    casi.push_back({"diviso al confine delle fasce", {ev(4, "2026-01-05 12:00", "2026-01-05 16:00")}, "OP1", 90});
    {
        Evento e = ev(5, "2026-01-05 08:00", "2026-01-05 10:00");
        // The operator gave 3600 s of an event of 7200 s, so half of its 40 counts.
        e.TempoOperatore = 3600;
        casi.push_back({"quota dell'operatore a metà", {e}, "OP1", 20});
    }
    casi.push_back({"fuori da ogni fascia", {ev(6, "2026-01-05 22:10", "2026-01-05 22:50")}, "OP1", 0});
    // One hour before midnight and five after, each in a piece of the same band: 6 × 30 = 180.
    casi.push_back({"notte 23-05 a 30", {ev(7, "2026-01-05 23:00", "2026-01-06 05:00")}, "OP1", 180});
    {
        // Lasting 25 hours, this event brings the whole movement to 0, including the first one,
        // worth 80 alone.
        Evento lungo = ev(8, "2026-01-05 08:00", "2026-01-06 09:00");
        casi.push_back({"evento oltre il giorno", {ev(8, "2026-01-05 08:00", "2026-01-05 12:00"), lungo}, "OP1", 0});
    }
    // 10 seconds each at 20: 0.0555... twice is 0.11, not 0.06 twice.
    casi.push_back({"arrotondato solo alla fine",
                    {ev(9, "2026-01-05 08:00:00", "2026-01-05 08:00:10"), ev(9, "2026-01-05 09:00:00", "2026-01-05 09:00:10")},
                    "OP1",
                    0.11});
    {
        Evento e2 = ev(10, "2026-01-05 08:00", "2026-01-05 12:00");
        e2.Operatore = QStringLiteral("OP2");
        // The operator's filter leaves OP2 out; the next case, on the same movement with an empty
        // operator, adds both at 80 each.
        casi.push_back({"solo l'operatore", {ev(10, "2026-01-05 08:00", "2026-01-05 12:00"), e2}, "OP1", 80});
        casi.push_back({"tutti gli operatori", {}, "", 160});
    }
    {
        // Three events that would be worth 80 each are left out, for an unattended resource, the
        // event FER and no charge to the order; just the manual hour from 14 to 15 counts, at 25.
        Evento nonAssistita = ev(11, "2026-01-05 08:00", "2026-01-05 12:00");
        nonAssistita.Risorsa = QStringLiteral("RU");
        Evento fermo = ev(11, "2026-01-05 08:00", "2026-01-05 12:00");
        fermo.IdEvento = QStringLiteral("FER");
        Evento nonAddebitato = ev(11, "2026-01-05 08:00", "2026-01-05 12:00");
        nonAddebitato.FlAddebito = 0;
        Evento manuale = ev(11, "2026-01-05 14:00", "2026-01-05 15:00");
        manuale.IdEvento = QStringLiteral("MAN");
        casi.push_back({"non contati; il tipo 6 sì", {nonAssistita, fermo, nonAddebitato, manuale}, "OP1", 25});
    }
    casi.push_back({"chiuso prima di iniziare", {ev(12, "2026-01-05 12:00", "2026-01-05 08:00")}, "OP1", 0});
    {
        Evento e = ev(14, "2026-01-05 08:00", "2026-01-05 10:00");
        // With no event time there is no share to work out, so both hours count in full: 2 × 20.
        e.TempoEvento = 0;
        e.TempoOperatore = 0;
        casi.push_back({"tempo dell'evento 0: tutto all'operatore", {e}, "OP1", 40});
    }
    {
        // T2 has only the band from 0 to 0, which reads as the whole day and not as an empty one:
        // 2 hours at 10.
        Evento e = ev(13, "2026-01-05 08:00", "2026-01-05 10:00");
        e.Operatore = QStringLiteral("OP3");
        casi.push_back({"fascia di inizio e fine uguali: tutto il giorno", {e}, "OP3", 20});
    }
    casi.push_back({"movimento 0", {}, "", 0});

    // Kept across the loop, so that a case without events uses the movement before it; the last
    // case has to set 0 by itself.
    int kmov = 0;
    for (Caso &c : casi) {
        for (const Evento &e : c.eventi)
            Aggiungi(e);
        if (!c.eventi.empty())
            kmov = c.eventi.front().KMov;
        if (QLatin1String(c.nome) == QLatin1String("movimento 0"))
            kmov = 0;
        EXPECT_DOUBLE_EQ(Modulo->CalcolaValoreOperatoriOrario(QLatin1String(c.operatore), kmov), c.atteso) << c.nome;
    }
    // Events without times or without days: no value, no failure.
    Esegui(QStringLiteral("INSERT INTO PRDEventiJob (KEvento, KMovimentiBM, IdOperatore, IdRisorsa, IdEvento, KODL, FlAddebitoODL, "
                          "FlChiuso, FlElaborato, FlElaboratoOpe, DataMovimento, TempoSec, DataChiusura, TempoChiusura) VALUES "
                          "(900, 15, 'OP1', 'R1', 'PRD', 10, 1, 1, 1, 1, '2026-01-05 00:00:00', 0, '2026-01-05 00:00:00', 0), "
                          "(901, 15, 'OP1', 'R1', 'PRD', 10, 1, 1, 1, 1, NULL, 3600, NULL, 7200)"));
    EXPECT_EQ(Modulo->CalcolaValoreOperatoriOrario(QStringLiteral("OP1"), 15), 0);
    // The company's connection opened again: the statements the module keeps are prepared anew.
    Db.Close();
    Db.Open();
    EXPECT_DOUBLE_EQ(Modulo->CalcolaValoreOperatoriOrario(QStringLiteral("OP1"), 1), 80);
}

// The types' spans come out as the span statement gives them: types the same but for case make one
// span (the statement groups without case), a start stored as a number is the least of its type's and
// no date, so the type spans no day.
TEST_F(PrbVersamenti, SpanDeiTipiComeLaQuery)
{
    Esegui(QStringLiteral("INSERT INTO PRDOperatori (IdOperatore, IdTipoAttivita) VALUES ('OP4', 't1')"));
    const auto ev = [](int kmov, const char *operatore, const char *da, const char *a) {
        Evento e;
        e.KMov = kmov;
        e.Operatore = QLatin1String(operatore);
        e.Inizio = QLatin1String(da);
        e.Fine = QLatin1String(a);
        return e;
    };
    // Nobody works on the 6th: one span from the 5th to the 7th covers three days, 15 bands, where
    // separate spans for T1 and t1 would give only 10.
    Aggiungi(ev(30, "OP1", "2026-01-05 08:00", "2026-01-05 12:00"));
    Aggiungi(ev(30, "OP4", "2026-01-07 08:00", "2026-01-07 12:00"));
    // Five bands a day for T1 (one across midnight), over the 5th to the 7th as one span.
    EXPECT_EQ(CreaElencoFasceOrarie(QString(), 30, &Db)->Elenco.size(), 15u);

    Aggiungi(ev(31, "OP1", "2026-01-05 08:00", "2026-01-05 12:00"));
    Aggiungi(ev(31, "OP1", "2026-01-06 08:00", "2026-01-06 12:00"));
    // SQLite orders numbers before text, so this start becomes the type's first and hides the good
    // one of the 5th; the list comes out empty for the whole type.
    Esegui(QStringLiteral("UPDATE PRDEventiJob SET DataMovimento = 46028 WHERE KEvento = %1").arg(ProssimoEvento - 1));
    EXPECT_TRUE(CreaElencoFasceOrarie(QString(), 31, &Db)->Elenco.empty());
    EXPECT_EQ(Modulo->CalcolaValoreOperatoriOrario(QString(), 31), 0);
}

// The bands a night band gives, in their order, and a band replaced through the factory.
TEST_F(PrbVersamenti, BandeDellaNotteEFactory)
{
    Evento e;
    e.KMov = 20;
    e.Inizio = QStringLiteral("2026-01-05 23:00");
    e.Fine = QStringLiteral("2026-01-06 05:00");
    Aggiungi(e);
    std::unique_ptr<TElencoFasceOrarie> elenco = CreaElencoFasceOrarie(QStringLiteral("OP1"), 20, &Db);
    QStringList bande;
    // Times and durations are in seconds, hence the divisions; the plus marks a piece that FIncDay
    // puts on the day after its band began.
    for (const auto &f : elenco->Elenco)
        bande << QStringLiteral("%1 %2-%3 %4%5")
                     .arg(QDateDaData(f->FData).day())
                     .arg(f->FOraInizio / 3600)
                     .arg(f->FOraFine / 3600)
                     .arg(f->FDurata / 3600)
                     .arg(f->FIncDay ? QStringLiteral("+") : QString());
    // For each day come the two day bands, then the night band in three pieces: 0-5, 23-24 and 0-5
    // of the next day. The 6th thus has 0-5 twice, yet an event over it is paid once: the 216
    // below is 6 hours, not 11.
    EXPECT_EQ(bande, (QStringList{QStringLiteral("5 6-14 8"), QStringLiteral("5 14-22 8"), QStringLiteral("5 0-5 5"),
                                  QStringLiteral("5 23-24 1"), QStringLiteral("6 0-5 5+"), QStringLiteral("6 6-14 8"),
                                  QStringLiteral("6 14-22 8"), QStringLiteral("6 0-5 5"), QStringLiteral("6 23-24 1"),
                                  QStringLiteral("7 0-5 5+")}));

    RegistroFactory().Registra(TFasciaOraria::staticMetaObject, TFasciaFissa::staticMetaObject);
    const double valore = Modulo->CalcolaValoreOperatoriOrario(QStringLiteral("OP1"), 20);
    // The registry outlasts the test, so the ordinary class is put back at once, before the result
    // is checked.
    RegistroFactory().Registra(TFasciaOraria::staticMetaObject, TFasciaOraria::staticMetaObject);
    EXPECT_DOUBLE_EQ(valore, 216); // 6 hours at 36
}

// The flat-rate rules on a deposit of the flat phase: the work order of 100, planned 36,000 s.
TEST_F(PrbVersamenti, RegoleForfait)
{
    Costi.PerRisorsa[QStringLiteral("R1")] = Forfait(100);
    struct Caso {
        int regola;
        double qta, qtaSal, tempoLav;
        double atteso;
    };
    // Rule 0 goes by quantity and stops at the whole cost: 30 of 100 give 30, 120 give 100. Rule 1
    // goes by time: 9000 of 36000 s give 25. Rule 2 gives the whole cost, rule 3 the cost for each
    // piece, 2 × 100, and an unknown rule nothing.
    const Caso casi[] = {
        {0, 30, 0, 0, 30},     {0, 120, 0, 0, 100},  {0, 20, 10, 0, 30},  // the closed part counts
        {1, 5, 0, 9000, 25},   {1, 5, 0, 0, 0},      {2, 5, 0, 0, 100},
        {3, 2, 0, 0, 200},     {7, 2, 0, 0, 0},      {0, 0, 0, 0, 0},     // nothing deposited
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'SPRB' AND NumConfig = '03'"));
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '03', 'FlGesCostoForf=%1')")
                   .arg(c.regola));
        // The options already read are dropped, or the new rule would not be seen.
        ConfigDitta->Clear();
        auto ds = Versamento(0, c.tempoLav, 0, c.qta, c.qtaSal);
        TDatiVersamentiVal v;
        ASSERT_TRUE(Modulo->CalcolaValoriVersamento(ds.get(), v));
        // The flat cost fills CostoForfait and also becomes the resource's value; the hourly
        // CostoRisorsa stays 0.
        EXPECT_DOUBLE_EQ(v.CostoForfait, c.atteso) << c.regola << " " << c.qta;
        EXPECT_DOUBLE_EQ(v.ValoreRisorsa, c.atteso) << c.regola << " " << c.qta;
        EXPECT_EQ(v.CostoRisorsa, 0);
    }
    // A work order without planned time: rule 1 gives nothing (it used to divide by zero).
    Esegui(QStringLiteral("UPDATE PRDODLFasi SET TempoLavorazione = 0, TempoSetup = 0"));
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlGesCostoForf=1' WHERE Modulo = 'SPRB' AND NumConfig = '03'"));
    ConfigDitta->Clear();
    // The deposit has 9000 s while the order plans none, so the share by time has nothing to be
    // divided by.
    auto ds = Versamento(0, 9000, 0, 5);
    TDatiVersamentiVal v;
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(ds.get(), v));
    EXPECT_EQ(v.CostoForfait, 0);
    EXPECT_EQ(v.ValoreRisorsa, 0);
}

// One resource with hourly rates and a setup cost; two resources; the hourly bands; no work order.
TEST_F(PrbVersamenti, RisorseSetupEFasce)
{
    Costi.PerRisorsa[QStringLiteral("R1")] = Orari(36, 18, 50, 3600);
    Costi.PerRisorsa[QStringLiteral("R2")] = Orari(72, 0);
    // Two hours of work at 36 and 18 give 72 and 36; the 1800 s of setup cost the full 50, and
    // only 25 once SetupATempo is on.
    auto ds = Versamento(0, 7200, 1800, 10);
    TDatiVersamentiVal v;
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(ds.get(), v));
    EXPECT_EQ(v.IdOperatore, QStringLiteral("OP1"));
    EXPECT_DOUBLE_EQ(v.CostoRisorsa, 36);
    EXPECT_DOUBLE_EQ(v.CostoOperatori, 18);
    EXPECT_DOUBLE_EQ(v.ValoreRisorsa, 72);
    EXPECT_DOUBLE_EQ(v.ValoreOperatori, 36);
    EXPECT_DOUBLE_EQ(v.CostoAggiuntivo, 50);
    // One request for the deposit; CIC1 comes from the technical sheet tied to the production
    // order, TORN from the work order's phase.
    EXPECT_EQ(Costi.Chiamate, QStringList{QStringLiteral("R1/CIC1/TORN")});
    Costi.SetupATempo = true;
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(ds.get(), v));
    EXPECT_DOUBLE_EQ(v.CostoAggiuntivo, 25);
    // Without setup seconds there is no setup cost.
    auto senzaSetup = Versamento(0, 7200, 0, 10);
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(senzaSetup.get(), v));
    EXPECT_EQ(v.CostoAggiuntivo, 0);

    // Movement 30 worked on two resources by two operators: one pass per resource and setup flag.
    Evento a;
    a.KMov = 30;
    a.Inizio = QStringLiteral("2026-01-05 08:00");
    a.Fine = QStringLiteral("2026-01-05 10:00");
    Aggiungi(a);
    Evento setup = a;
    setup.IdEvento = QStringLiteral("SET");
    setup.Inizio = QStringLiteral("2026-01-05 07:30");
    setup.Fine = QStringLiteral("2026-01-05 08:00");
    Aggiungi(setup);
    Evento b = a;
    b.Risorsa = QStringLiteral("R2");
    b.Operatore = QStringLiteral("OP2");
    b.Fine = QStringLiteral("2026-01-05 09:00");
    Aggiungi(b);
    EXPECT_TRUE(Modulo->CheckMultiRisorsa(30));
    Costi.Chiamate.clear();
    // The 99 seconds in the row must be ignored: with more than one resource the times come from
    // the events, 7200 + 3600 of work and 1800 of setup.
    auto multi = Versamento(30, 99, 99, 10);
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(multi.get(), v));
    // Two operators and two resources took part, so no single code or hourly cost can stand for
    // the whole deposit.
    EXPECT_EQ(v.IdOperatore, QString());
    EXPECT_DOUBLE_EQ(v.TempoLavorazione, 10800);
    EXPECT_DOUBLE_EQ(v.TempoSetup, 1800);
    // R1 for 2 hours at 36 and R2 for 1 hour at 72. The operators' 36 comes from R1 alone, since
    // R2 has no operator rate.
    EXPECT_DOUBLE_EQ(v.ValoreRisorsa, 72 + 72);
    EXPECT_DOUBLE_EQ(v.ValoreOperatori, 36);
    EXPECT_DOUBLE_EQ(v.CostoAggiuntivo, 25);
    EXPECT_EQ(v.CostoOperatori, 0);
    EXPECT_EQ(v.CostoRisorsa, 0);
    EXPECT_EQ(v.CostoForfait, 0);
    EXPECT_EQ(Costi.Chiamate.size(), 3);

    // With the hourly bands the operators' value is the bands' (OP1's 2 hours of movement 31 at 20),
    // and its hourly cost over the working time.
    Config(QStringLiteral("SPRB"), QStringLiteral("FlCostoOpOrario=1"));
    Evento c = a;
    c.KMov = 31;
    Aggiungi(c);
    // The row says 3600 s while the event lasts 7200: the bands follow the event, 2 × 20 = 40, the
    // resource follows the row, 1 × 36. The hourly cost is the 40 divided by the row's one hour.
    auto orario = Versamento(31, 3600, 0, 10);
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(orario.get(), v));
    EXPECT_DOUBLE_EQ(v.ValoreOperatori, 40);
    EXPECT_DOUBLE_EQ(v.CostoOperatori, 40);
    EXPECT_DOUBLE_EQ(v.ValoreRisorsa, 36);
    // Not for a flat-rate phase.
    Costi.PerRisorsa[QStringLiteral("R1")] = Forfait(100);
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(orario.get(), v));
    EXPECT_EQ(v.ValoreOperatori, 0);

    // A work order that does not exist: false, the record partly filled.
    auto manca = Versamento(0, 600, 60, 1, 0, QStringLiteral("OP2"), 999);
    EXPECT_FALSE(Modulo->CalcolaValoriVersamento(manca.get(), v));
    EXPECT_EQ(v.IdOperatore, QStringLiteral("OP2"));
    EXPECT_DOUBLE_EQ(v.TempoLavorazione, 600);
    EXPECT_DOUBLE_EQ(v.TempoSetup, 60);
    EXPECT_EQ(v.ValoreRisorsa, 0);
    // A missing dataset is an error, unlike a missing work order, which only answers false.
    EXPECT_THROW(Modulo->CalcolaValoriVersamento(nullptr, v), EXError);
}

// Open production events, quantities still to deposit, counted once whatever the deposits.
TEST_F(PrbVersamenti, DomandeSugliEventi)
{
    Evento aperto;
    aperto.KMov = 0;
    // Start and close are the same, so the event has no length; only its flags and quantity matter
    // here.
    aperto.Inizio = aperto.Fine = QStringLiteral("2026-01-05 08:00");
    aperto.FlChiuso = 0;
    aperto.KODLSK = 5;
    Aggiungi(aperto);
    EXPECT_TRUE(Modulo->CheckEventiProdAperti(10, 5));
    // Activity 0 is not a wildcard in this question: the open event belongs to activity 5.
    EXPECT_FALSE(Modulo->CheckEventiProdAperti(10, 0));

    Evento chiuso = aperto;
    chiuso.FlChiuso = 1;
    chiuso.Quantita = 4;
    Aggiungi(chiuso);
    Evento elaborato = chiuso;
    elaborato.KMov = 40;
    elaborato.Quantita = 3;
    Aggiungi(elaborato);
    // Here activity 0 does mean the whole order: 4 + 3, both on activity 5.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaQuantitaDaEventi(10, 0), 7); // movement 40 has no deposit yet
    // The deposit of movement 40 takes its 3 away. The two with movement 0 have the same number as
    // the event still to deposit, and must neither remove its 4 nor count it twice.
    Esegui(QStringLiteral("INSERT INTO PRDVersamenti (KVersamento, KODL, KMovimentiBM) VALUES (1, 10, 40), (2, 10, 0), (3, 10, 0)"));
    EXPECT_DOUBLE_EQ(Modulo->CalcolaQuantitaDaEventi(10, 5), 4);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaQuantitaDaEventi(10, 7), 0);
    EXPECT_EQ(Modulo->CalcolaQuantitaDaEventi(0, 0), 0);
    EXPECT_FALSE(Modulo->CheckMultiRisorsa(40));
}

// The simulation: the stock customer or "INTERNO", one row per group, setup rows, the condition.
TEST_F(PrbVersamenti, SimulazioneVersamenti)
{
    Costi.PerRisorsa[QStringLiteral("R1")] = Orari(36, 18, 50, 3600);
    Costi.PerRisorsa[QStringLiteral("R2")] = Forfait(100);
    Evento lav;
    lav.KMov = 0;
    lav.Inizio = QStringLiteral("2026-01-05 08:00");
    lav.Fine = QStringLiteral("2026-01-05 10:00");
    Aggiungi(lav);
    Evento lav2 = lav;
    lav2.Operatore = QStringLiteral("OP2");
    Aggiungi(lav2);
    Evento setup = lav;
    setup.IdEvento = QStringLiteral("SET");
    setup.Fine = QStringLiteral("2026-01-05 08:30");
    Aggiungi(setup);
    Evento forf = lav;
    forf.Risorsa = QStringLiteral("R2");
    forf.Fine = QStringLiteral("2026-01-05 09:00");
    Aggiungi(forf);
    // Left out of the simulation because it has a quantity; the one of 9 January is left out by
    // the first call's date.
    Evento conQuantita = lav;
    conQuantita.Quantita = 1;
    Aggiungi(conQuantita);
    Evento dopo = lav;
    dopo.Inizio = QStringLiteral("2026-01-09 08:00");
    dopo.Fine = QStringLiteral("2026-01-09 09:00");
    Aggiungi(dopo);

    // Only the fields are defined: the module opens the dataset and fills it.
    auto sim = std::make_unique<TXCustomClientDataSet>();
    for (const char *n : {"IdOperatore", "IdRisorsa", "IdCliente", "DsCliente", "IdCausaleORD", "NumeroORD"})
        sim->FieldDefs.Add(QLatin1String(n), ftString, 60, false);
    for (const char *n : {"KODL", "KODLSK", "KOrdiniCliR", "FlSetup"})
        sim->FieldDefs.Add(QLatin1String(n), ftInteger, 0, false);
    for (const char *n : {"TempoSetup", "TempoLavorazione", "ValoreRisorsa", "ValoreOperatori", "CostoAggiuntivo"})
        sim->FieldDefs.Add(QLatin1String(n), ftFloat, 0, false);
    // Puts each row into one text, with s and l for setup and working time, R and O for the values
    // of resource and operators, A for the added cost.
    const auto righe = [&] {
        QStringList r;
        for (sim->First(); !sim->Eof(); sim->Next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6 s%7 l%8 R%9 O%10 A%11")
                     .arg(sim->FieldByName(QStringLiteral("IdRisorsa"))->AsString(),
                          sim->FieldByName(QStringLiteral("IdOperatore"))->AsString(),
                          sim->FieldByName(QStringLiteral("IdCliente"))->AsString(),
                          sim->FieldByName(QStringLiteral("DsCliente"))->AsString(),
                          sim->FieldByName(QStringLiteral("IdCausaleORD"))->AsString(),
                          sim->FieldByName(QStringLiteral("KOrdiniCliR"))->AsString())
                     .arg(sim->FieldByName(QStringLiteral("TempoSetup"))->AsFloat())
                     .arg(sim->FieldByName(QStringLiteral("TempoLavorazione"))->AsFloat())
                     .arg(sim->FieldByName(QStringLiteral("ValoreRisorsa"))->AsFloat())
                     .arg(sim->FieldByName(QStringLiteral("ValoreOperatori"))->AsFloat())
                     .arg(sim->FieldByName(QStringLiteral("CostoAggiuntivo"))->AsFloat());
        r.sort(); // groups of the same day and resource come in no fixed order
        return r;
    };
    // Under rule 2 the flat cost is due in full without a quantity, which these events do not
    // have.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '03', 'FlGesCostoForf=2')"));
    ConfigDitta->Clear();
    // R1's work is 2 hours at 36 and 18; the setup row carries just the 50, with no hourly value;
    // R2 gives its flat 100. With no customer order behind them, the rows show RDP and -1.
    Modulo->SimulaVersamentoNoQta(EncodeDate(2026, 1, 6), sim.get(), QString());
    // The two operators of R1's work make one group each; the activity's operators are two.
    EXPECT_EQ(righe(), (QStringList{
                           QStringLiteral("R1  INTERNO INTERNO RDP -1 s0 l7200 R72 O36 A0"),
                           QStringLiteral("R1  INTERNO INTERNO RDP -1 s0 l7200 R72 O36 A0"),
                           QStringLiteral("R1  INTERNO INTERNO RDP -1 s1800 l0 R0 O0 A50"),
                           QStringLiteral("R2  INTERNO INTERNO RDP -1 s0 l3600 R100 O0 A0"),
                       }));
    // The stock customer, a condition from the calling form, and a dataset refilled from empty.
    Config(QStringLiteral("SPRB"), QStringLiteral("IdClienteMagazzino=MAG"));
    // By 31 January the event of the 9th falls within the date too, but it is on R1 and the
    // condition keeps R2 only. The condition names the column through E, the alias of the module's
    // query.
    Modulo->SimulaVersamentoNoQta(EncodeDate(2026, 1, 31), sim.get(), QStringLiteral("E.IdRisorsa = 'R2'"));
    EXPECT_EQ(righe(), QStringList{QStringLiteral("R2  MAG Produzione per magazzino RDP -1 s0 l3600 R100 O0 A0")});
    // A request from a customer order gives the order's row and customer.
    Esegui(QStringLiteral("INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Numero, IdCliente) VALUES (1, 'OC', 2026, 15, 'C001')"));
    Esegui(QStringLiteral("INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR) VALUES (1, 1, 77)"));
    // The request ties production order 1, and through it work order 10, to row 77; the customer
    // of that order then takes the place of MAG.
    Esegui(QStringLiteral("INSERT INTO PRDRichieste (KPRDRichiesta, KODP, KOrdiniCliR, Quantita) VALUES (5, 1, 77, 100)"));
    Modulo->SimulaVersamentoNoQta(EncodeDate(2026, 1, 31), sim.get(), QStringLiteral("E.IdRisorsa = 'R2'"));
    EXPECT_EQ(righe(), QStringList{QStringLiteral("R2  C001 Officine Rossi Srl OC 77 s0 l3600 R100 O0 A0")});
    // A dataset without the fields the valuation sets is refused before anything is emptied.
    auto povero = std::make_unique<TXCustomClientDataSet>();
    povero->FieldDefs.Add(QStringLiteral("KODL"), ftInteger, 0, false);
    EXPECT_THROW(Modulo->SimulaVersamentoNoQta(EncodeDate(2026, 1, 31), povero.get(), QString()), EXError);
}

#include "test_prb_versamenti.moc"
