// Stock reads and checks, commitments and availability, on a small company whose sums are worked
// out by hand below.
#include "ditta_magazzino.h"

#include "context/righe_documento.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/procedure_sqlite.h"
#include "stampa_qt.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include <QDate>

namespace
{

// Warehouses: 1 stock, by location; 2 stock, left out of availability; 3 not stock; 4 no stock
// levels; 5 stock.
// BULL (minimum 10, available minimum 0):
//   EsistenzeArt: 1/2026 30, 1/2025 5, 1/2024 100 (closed), 2/2026 20, 3/2026 50, 5/2026 20
//     -> warehouse 1: 35; all stock warehouses: 75.
//   reserved: warehouse 1 4 -> net 31 (warehouse 1), 71 (all).
//   DettScorte: warehouse 1 minimum 0 (beats the product's 10); warehouse 5 none.
//   MovImpegno (warehouse 1): customers 6 by 10/05/2026, 3 by 01/07/2026; supplier 8 by 01/06/2026;
//     a provisional 100 and a phase row 2, neither counted; warehouse 5: customers 1 by 10/05/2026.
//   LottiSaldi: V1/L1 at 1: 0; V2 at 5: 10 (V2's minimum in every warehouse 7); V3 at 5: 10 (V3's
//     minimum 2 in 5, 9 in every warehouse).
//   CLVEsistenzeArtFase: F1 at 1: 4.
// SERV is a service (FlTipoCarico 20), KIT a kit (11).
const char *const DatiGiacenze = R"(
INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni, FlTipoMagazzino, FlEscludiGiacDisp, FlEscludiScorta)
VALUES (1, 'Centrale', 1, 0, 0, 0), (2, 'Escluso', 0, 0, 1, 0), (3, 'Conto visione', 0, 1, 0, 0),
(4, 'Senza scorte', 0, 0, 0, 1), (5, 'Filiale', 0, 0, 0, 0);
INSERT INTO Collocazioni (IdCollocazione, DsCollocazione, IdMagazzino) VALUES ('A1', 'Scaffale A1', 1),
('O''K', 'Scaffale strano', 1), ('B1', 'Filiale B1', 5);
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, ScortaMinima, DispMinima, FlTipoCarico, FlGesGruppi) VALUES
('BULL', 'Bullone', 'PZ', 10, 0, 0, 1), ('SERV', 'Servizio', 'PZ', 10, 0, 20, 0), ('KIT', 'Kit', 'PZ', 0, 0, 11, 0),
('DISP', 'Con disponibilità minima', 'PZ', 10, 3, 0, 0);
INSERT INTO ArticoliUm (IdProdotto, NumOrdine, IdUm, FattConv) VALUES ('BULL', 2, 'CF', 12);
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, Esistenza) VALUES
('BULL', 1, 0, 2026, 30), ('BULL', 1, 0, 2025, 5), ('BULL', 1, 0, 2024, 100), ('BULL', 2, 0, 2026, 20),
('BULL', 3, 0, 2026, 50), ('BULL', 5, 0, 2026, 20), ('DISP', 5, 0, 2026, 20), ('DISP', 1, 0, 2026, 20);
INSERT INTO LPRProgressivi (IdProdotto, IdMagazzino, QtaPrenotata) VALUES ('BULL', 1, 4);
INSERT INTO DettScorte (IdProdotto, IdMagazzino, ScortaMinima, DispMinima) VALUES ('BULL', 1, 0, 0), ('DISP', 1, -1, 4);
INSERT INTO DettScorteVar (IdProdotto, IdVariante, IdMagazzino, ScortaMinima) VALUES ('BULL', 'V2', 0, 7),
('BULL', 'V3', 0, 9), ('BULL', 'V3', 5, 2);
INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, KRigoDoc, IdProdotto, IdMagazzino, IdVariante, IdFase,
    FlStatoProvvisorio, DataConsegna, ImpegnatoCli, OrdinatoFor, ImpegnatoPrd) VALUES
(2, 1, 1, 'BULL', 1, '', '', 0, '2026-05-10 00:00:00', 6, 0, 0),
(2, 1, 2, 'BULL', 1, 'V1', '', 0, '2026-07-01 00:00:00', 3, 0, 0),
(12, 1, 1, 'BULL', 1, '', '', 0, '2026-06-01 00:00:00', 0, 8, 0),
(2, 2, 1, 'BULL', 1, '', '', 1, '2026-05-01 00:00:00', 100, 0, 0),
(5, 1, 1, 'BULL', 1, '', 'F1', 0, '2026-05-01 00:00:00', 0, 0, 2),
(2, 3, 1, 'BULL', 5, '', '', 0, '2026-05-10 00:00:00', 1, 0, 0);
INSERT INTO LottiSaldi (IdProdotto, Variante, Gruppo, IdLotto, IdDimensioneD, Esercizio, IdMagazzino, Esistenza) VALUES
('BULL', 'V1', '', 'L1', '', 2026, 1, 0), ('BULL', 'V2', '', '', '', 2026, 5, 10), ('BULL', 'V3', '', '', '', 2026, 5, 10);
INSERT INTO CLVEsistenzeArtFase (IdProdotto, IdFase, IdMagazzino, Esercizio, Esistenza) VALUES ('BULL', 'F1', 1, 2026, 4);
CREATE TABLE IF NOT EXISTS TipiRigo (TipoRigo SMALLINT NOT NULL PRIMARY KEY, DsTipoRigo VARCHAR(40));
INSERT INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione');
CREATE TABLE IF NOT EXISTS TipiRigoCfg (
    FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlStampa SMALLINT NOT NULL DEFAULT 1,
    FlEsportaOrd SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT NULL DEFAULT 0,
    FlEsportaFat SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT 0,
    FlDistinta SMALLINT NOT NULL DEFAULT 0, FlProdotto SMALLINT NOT NULL DEFAULT 0,
    FlVociRecSpesa SMALLINT NOT NULL DEFAULT 0, FlQuantita SMALLINT NOT NULL DEFAULT 0,
    FlProvvigioni SMALLINT NOT NULL DEFAULT 0, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0,
    BandaStampa SMALLINT NOT NULL DEFAULT 0, TipoRigoD SMALLINT NOT NULL DEFAULT 0, GestioneCampi TEXT,
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo));
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlProdotto) VALUES (2, 1, 1), (2, 2, 0), (12, 1, 1), (12, 2, 0);
)";

// Orders for the commitment movements: customer order 10 open (its rows: 6 still due; all
// shipped; closed; descriptive; 4 due on the order's date), 11 closed; supplier order 20 with 8
// due. Doc 2/10 already has a production commitment and 12/20 a production order.
const char *const DatiOrdini = R"(
INSERT INTO OrdiniCliTeste (KOrdiniCliT, Anno, Numero, DataDocumento, IdCliente, FlStato) VALUES
(10, 2026, 1, '2026-05-02 00:00:00', 'C1', 0), (11, 2026, 2, '2026-05-02 00:00:00', 'C1', 2);
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, IdProdotto, QuantitaOrd, QuantitaSpe, QuantitaAnn,
    DataConsegna, FlStato, IdMagazzino, IdVariante) VALUES
(10, 1, 101, 'BULL', 10, 3, 1, '2026-05-20 00:00:00', 1, 1, 'V1'),
(10, 2, 102, 'BULL', 5, 5, 0, '2026-05-20 00:00:00', 2, 1, ''),
(10, 3, 103, 'BULL', 5, 0, 0, '2026-05-20 00:00:00', 3, 1, ''),
(10, 4, 104, '', 0, 0, 0, NULL, 0, 0, ''),
(10, 5, NULL, 'DISP', 4, 0, 0, NULL, 0, 5, ''),
(11, 1, 111, 'BULL', 7, 0, 0, '2026-05-20 00:00:00', 0, 1, '');
INSERT INTO OrdiniForTeste (KOrdiniForT, Anno, Numero, DataDocumento, IdFornitore, FlStato) VALUES
(20, 2026, 1, '2026-05-03 00:00:00', 'F1', 0);
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, IdProdotto, QuantitaOrd, DataConsegna, FlStato,
    IdMagazzino) VALUES (20, 1, 201, 'BULL', 8, '2026-06-15 00:00:00', 0, 1);
INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, FlFamiglia, IdProdotto, IdMagazzino, ImpegnatoPrd, OrdinatoPrd) VALUES
(2, 10, 2, 'PEZZO', 1, 1, 0), (12, 20, 3, 'PEZZO', 1, 0, 1);
CREATE TABLE DistintaBase (KDistintaB INTEGER NOT NULL PRIMARY KEY, IdProdotto VARCHAR(22) NOT NULL,
    DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL);
CREATE TABLE PRDArticoliSchedeT (KSchedaTecT INTEGER NOT NULL PRIMARY KEY, IdProdotto VARCHAR(22) NOT NULL,
    DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL);
INSERT INTO DistintaBase VALUES (1, 'KIT', '2026-01-01 00:00:00', '2026-06-30 00:00:00');
INSERT INTO PRDArticoliSchedeT VALUES (1, 'BULL', '2026-01-01 00:00:00', '2100-12-31 00:00:00');
INSERT INTO LottiSaldi (IdProdotto, Variante, Gruppo, IdLotto, IdDimensioneD, Esercizio, IdMagazzino, Esistenza) VALUES
('BULL', '', 'A1', '', '', 2026, 1, 7), ('BULL', '', 'B1', '', '', 2026, 5, 2), ('BULL', '', '', '', 'D1', 2026, 1, 1);
UPDATE CausaliMagaz SET FlTipoCausale = 1 WHERE IdCausale = 'SV';
INSERT INTO CausaliMagScar (FlTipoDocumento, IdCausale, TipoRigo, IdCausaleMaga) VALUES (0, 'DT', 1, 'CA');
)";

// The work-cycle module's answer on production, with the times it was asked.
struct CicliProva : IServiziCicli {
    bool Produzione = false;
    int Domande = 0;
    bool ModuloProduzione_Attivo() override
    {
        ++Domande;
        return Produzione;
    }
    bool MagazzinoFasi_Attivo() override { return Produzione; }
    bool Produzione_Attivo() override { return Produzione; }
    int LeggiCicloPerProdotto(TXQuery *, TXTipoLetturaCiclo, const QString &, const QString &, TDateTime, int,
                              const QString &) override
    {
        return 0;
    }
    int TrovaAlternativa(const QString &, const QString &, TDateTime, const QString &) override { return 0; }
};

// The registries' answer on locations: the product's FlGesGruppi and the warehouse's
// FlUbicazioni, as the rules module reads them.
struct RegistriUbicazioni : IServiziRegistri {
    TXDatabase *Db = nullptr;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    bool TestUbicazione(const QString &IdProdotto, int IdMagazzino, int) override
    {
        QSqlQuery q = Db->Esegui(QStringLiteral("SELECT A.FlGesGruppi, M.FlUbicazioni FROM Articoli A, Magazzini M "
                                                "WHERE A.IdProdotto = '%1' AND M.IdMagazzino = %2")
                                     .arg(IdProdotto)
                                     .arg(IdMagazzino));
        return q.next() && q.value(0).toInt() == 1 && q.value(1).toInt() == 1;
    }
};

struct Giacenze : DittaMagazzino {
    RegistriUbicazioni Registri;
    QStringList Istruzioni;

    Giacenze()
    {
        Esegui(QString::fromUtf8(DatiGiacenze));
        CalcolaScorta(1);
        Registri.Db = &Db;
        InstallaServiziRegistri(&Registri);
        InizializzaCacheTipiRigoDoc();
        Db.SetOsservatoreIstruzioni([this](const char *t) { Istruzioni << QString::fromUtf8(t); });
    }
    ~Giacenze() override
    {
        SvuotaCacheTipiRigoDoc();
        Db.SetOsservatoreIstruzioni({});
        InstallaServiziRegistri(nullptr);
    }
    // What was shown since the last call, plain messages first, one per line, each with its kind
    // (A warning, I information).
    QString Messaggi()
    {
        QString r = DittaMagazzino::Messaggi();
        QStringList altri;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            altri << (m.tipo == TTipoMessaggio::Informazione ? QStringLiteral("I:") : QStringLiteral("A:")) + m.testo;
        Ui.MessaggiPersonalizzati.clear();
        if (!r.isEmpty() && !altri.isEmpty())
            r += QLatin1Char('\n');
        return r + altri.join(QLatin1Char('\n'));
    }
    void CalcolaScorta(int valore, const QString &altre = QString())
    {
        Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlCtrlDetProd=1\nGruppoBASE=BASE\nFlCalcolaScorta=%1%2' "
                              "WHERE Modulo = 'SBAS'")
                   .arg(valore)
                   .arg(altre));
    }
    static TDatiLotti Dettaglio(const char *variante, const char *lotto, int magazzino, double quantita,
                                const char *gruppo = "")
    {
        TDatiLotti d;
        d.Prodotto = QStringLiteral("BULL");
        d.IdVariante = QLatin1String(variante);
        d.IdLotto = QLatin1String(lotto);
        d.Gruppo = QLatin1String(gruppo);
        d.IdMagazzino = magazzino;
        d.DataDoc = G(2026, 5, 4);
        d.Quantita = quantita;
        d.IdUM = QStringLiteral("PZ");
        d.FattConvProd = 1;
        return d;
    }
};

TEST_F(Giacenze, AnnoDellaData)
{
    TDatiProtMaga d;
    EXPECT_TRUE(Modulo->LeggiDatiEsercizio(G(2026, 3, 31), d));
    EXPECT_EQ(d.Esercizio, 2026);
    EXPECT_EQ(d.DataInizio, G(2026, 1, 1));
    EXPECT_EQ(d.DataFine, G(2026, 12, 31));
    EXPECT_EQ(d.DataChiusura, G(2026, 3, 31));
    // A closed year, or none: the record stays as it was.
    TDatiProtMaga e;
    e.Esercizio = 7;
    EXPECT_FALSE(Modulo->LeggiDatiEsercizio(G(2024, 6, 1), e));
    EXPECT_FALSE(Modulo->LeggiDatiEsercizio(G(2030, 6, 1), e));
    EXPECT_EQ(e.Esercizio, 7);
}

TEST_F(Giacenze, GiacenzaPerLivelloEAnno)
{
    struct Caso {
        int livello;
        int magazzino;
        TDateTime data;
        bool netta;
        double attesa;
    };
    const Caso casi[] = {
        {1, 1, G(2026, 5, 4), false, 35}, {2, 1, G(2026, 5, 4), true, 31}, {1, 5, G(2026, 5, 4), true, 20},
        // Levels other than 1 and 2: every stock warehouse.
        {0, 1, G(2026, 5, 4), false, 75}, {3, 1, G(2026, 5, 4), true, 71}, {4, 5, G(2026, 5, 4), false, 75},
        // The year of 2025 counts its own balances only.
        {1, 1, G(2025, 5, 4), false, 5},
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(Modulo->LeggiGiacenza(c.livello, QStringLiteral("BULL"), c.magazzino, c.data, c.netta),
                         c.attesa)
            << c.livello << " " << c.magazzino;
    EXPECT_EQ(Messaggi(), QString());
    // Outside every year: the year's message, then year 0 and nothing in stock.
    EXPECT_DOUBLE_EQ(Modulo->LeggiGiacenza(1, QStringLiteral("BULL"), 1, G(2031, 1, 1), false), 0);
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Protocolli di magazzino non trovati per la data specificata <01/01/2031>"));
}

TEST_F(Giacenze, TotaliEDisponibile)
{
    TGetProgressiviArt d;
    Modulo->InitGetProgressiviArt(d);
    d.IdProdotto = QStringLiteral("BULL");
    d.IdMagazzino = 1;
    d.DataElab = G(2026, 5, 4);
    Modulo->GetProgressiviProdotti(d, true);
    // Without a flag no commitments are read.
    EXPECT_DOUBLE_EQ(d.Esistenza, 31);
    EXPECT_DOUBLE_EQ(d.Disponibile, 31);
    EXPECT_DOUBLE_EQ(d.ImpCli, 0);
    EXPECT_DOUBLE_EQ(d.Prenotato, 4);

    struct Caso {
        bool cli, forn, impPrd, ordPrd, netta;
        double esistenza, disponibile;
    };
    const Caso casi[] = {
        {true, false, false, false, true, 31, 22},  {false, true, false, false, true, 31, 39},
        {true, true, false, false, false, 35, 34},  {false, false, true, false, true, 31, 31},
        {true, true, true, true, true, 31, 30},
    };
    for (const Caso &c : casi) {
        d.CKOrdCli = c.cli;
        d.CKOrdFor = c.forn;
        d.CKImpPrd = c.impPrd;
        d.CKOrdPrd = c.ordPrd;
        Modulo->GetProgressiviProdotti(d, c.netta);
        EXPECT_DOUBLE_EQ(d.Esistenza, c.esistenza);
        EXPECT_DOUBLE_EQ(d.Disponibile, c.disponibile) << c.cli << c.forn << c.impPrd << c.ordPrd;
        EXPECT_DOUBLE_EQ(d.ImpCli, 9);
        EXPECT_DOUBLE_EQ(d.OrdFor, 8);
        // The phase row commits production only in its phase.
        EXPECT_DOUBLE_EQ(d.ImpPrd, 0);
    }
    // A variant's commitments and the detail's stock.
    d.IdVariante = QStringLiteral("V1");
    Modulo->GetProgressiviProdotti(d, false);
    EXPECT_DOUBLE_EQ(d.Esistenza, 0);
    EXPECT_DOUBLE_EQ(d.ImpCli, 3);

    // The phase totals: nothing read without a phase.
    TGetProgressiviArt f;
    Modulo->InitGetProgressiviArt(f);
    f.IdProdotto = QStringLiteral("BULL");
    f.IdMagazzino = 1;
    f.DataElab = G(2026, 5, 4);
    f.CKImpPrd = true;
    f.Esistenza = f.ImpPrd = 99;
    Istruzioni.clear();
    Modulo->GetProgressiviProdottiFasi(f);
    EXPECT_TRUE(Istruzioni.isEmpty()) << Istruzioni.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(f.Esistenza, 0);
    EXPECT_DOUBLE_EQ(f.ImpPrd, 0);
    f.IdFase = QStringLiteral("F1");
    Modulo->GetProgressiviProdottiFasi(f);
    EXPECT_DOUBLE_EQ(f.Esistenza, 4);
    EXPECT_DOUBLE_EQ(f.ImpPrd, 2);
    EXPECT_DOUBLE_EQ(f.Disponibile, 2);
}

// A stock module whose unit factors are all 0, as a replacing class may answer.
class MagazzinoFattoreZero : public TDMIBMag {
public:
    double ProponiFattConvProd(const QString &, const QString &) override { return 0; }
};

TEST_F(Giacenze, ConversioneQuantita)
{
    struct Caso {
        const char *um;
        double fattore;
        bool divisore;
        double attesa;
    };
    const Caso casi[] = {
        {"CF", 1, false, 3}, {"CF", 1.0000001, false, 3}, {"CF", 12, false, 36}, {"CF", 12, true, 0.25},
        // 0: the unit's own factor; a unit the product does not list counts as 1.
        {"CF", 0, false, 36}, {"XX", 0, false, 3}, {"CF", 0, true, 0.25},
    };
    for (const Caso &c : casi) {
        double q = 3;
        EXPECT_TRUE(Modulo->ConvQuantitaProdotto(QStringLiteral("BULL"), QLatin1String(c.um), c.fattore, q, c.divisore));
        EXPECT_DOUBLE_EQ(q, c.attesa) << c.um << " " << c.fattore;
    }
    MagazzinoFattoreZero zero;
    zero.SetDatabase(&Db);
    double q = 3;
    EXPECT_FALSE(zero.ConvQuantitaProdotto(QStringLiteral("BULL"), QStringLiteral("CF"), 0, q, false));
    EXPECT_DOUBLE_EQ(q, 3);
    // The check cannot go on without the primary unit's quantity.
    try {
        zero.ControlloGiacenza(99, QStringLiteral("BULL"), QStringLiteral("CF"), 1, 1, 1, 0, 3, 1, 2, G(2026, 5, 4),
                               true);
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossibile convertire la quantità per controllare le giacenze"));
    }
}

TEST_F(Giacenze, ControlloGiacenzaPerLivello)
{
    struct Caso {
        const char *prodotto;
        int magazzino;
        int livello;
        const char *um;
        double fattore;
        double qta;
        bool esito;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"BULL", 1, 1, "PZ", 1, 31, true, ""},
        {"BULL", 1, 1, "PZ", 1, 40, true,
         "I:Articolo <BULL>\nMagazzino <1>\n\nGiacenza di magazzino insufficiente\nQuantità richiesta: 40,00\n"
         "Giacenza attuale: 31,00\nQuantità mancante: 9,00\n"},
        {"BULL", 1, 2, "CF", 12, 3, false,
         "I:Articolo <BULL>\nMagazzino <1>\n\nGiacenza di magazzino insufficiente\nQuantità richiesta: 36,00\n"
         "Giacenza attuale: 31,00\nQuantità mancante: 5,00\n"},
        // All warehouses: no warehouse line; level 3 only warns.
        {"BULL", 1, 3, "PZ", 1, 80, true,
         "I:Articolo <BULL>\n\nGiacenza di magazzino insufficiente\nQuantità richiesta: 80,00\nGiacenza attuale: 71,00\n"
         "Scorta minima: 0,00\nQuantità mancante: 9,00\n"},
        {"BULL", 1, 4, "PZ", 1, 80, false,
         "I:Articolo <BULL>\n\nGiacenza di magazzino insufficiente\nQuantità richiesta: 80,00\nGiacenza attuale: 71,00\n"
         "Quantità mancante: 9,00\n"},
        // Level 0 says nothing and refuses.
        {"BULL", 1, 0, "PZ", 1, 80, false, ""},
        // No level for warehouse 5: the product's minimum of 10.
        {"BULL", 5, 2, "PZ", 1, 15, false,
         "I:Articolo <BULL>\nMagazzino <5>\n\nGiacenza di magazzino insufficiente\nQuantità richiesta: 15,00\n"
         "Giacenza attuale: 20,00\nScorta minima: 10,00\nQuantità mancante: 5,00\n"},
        // Left out of the checks at levels 1 and 2, tested at 4.
        {"BULL", 2, 2, "PZ", 1, 500, true, ""},
        // A warehouse without stock levels: no row, no minimum.
        {"BULL", 4, 2, "PZ", 1, 1, false,
         "I:Articolo <BULL>\nMagazzino <4>\n\nGiacenza di magazzino insufficiente\nQuantità richiesta: 1,00\n"
         "Giacenza attuale: 0,00\nQuantità mancante: 1,00\n"},
        // Services and kits hold no stock.
        {"SERV", 1, 2, "PZ", 1, 500, true, ""},
        {"KIT", 1, 2, "PZ", 1, 500, true, ""},
    };
    for (const Caso &c : casi) {
        const bool esito = Modulo->ControlloGiacenza(99, QLatin1String(c.prodotto), QLatin1String(c.um), c.magazzino,
                                                     1, c.livello, c.fattore, c.qta, 1, 2, G(2026, 5, 4), true);
        QString atteso = QString::fromUtf8(c.messaggio);
        // The minimum line shows only a minimum other than 0.
        atteso.remove(QStringLiteral("Scorta minima: 0,00\n"));
        EXPECT_EQ(esito, c.esito) << c.prodotto << " " << c.magazzino << " " << c.livello;
        EXPECT_EQ(Messaggi(), atteso) << c.prodotto << " " << c.magazzino << " " << c.livello;
    }
    // The conditions of a check: a causal that moves nothing, a row not yet confirmed, a
    // document row type that does not carry products, no quantity.
    EXPECT_TRUE(Modulo->ControlloGiacenza(99, QStringLiteral("BULL"), QStringLiteral("PZ"), 1, 0, 2, 1, 80, 1, 2,
                                          G(2026, 5, 4), true));
    EXPECT_TRUE(Modulo->ControlloGiacenza(99, QStringLiteral("BULL"), QStringLiteral("PZ"), 1, 1, 2, 1, 80, 1, 1,
                                          G(2026, 5, 4), true));
    EXPECT_TRUE(Modulo->ControlloGiacenza(1, QStringLiteral("BULL"), QStringLiteral("PZ"), 1, 1, 2, 1, 80, 1, 2,
                                          G(2026, 5, 4), true));
    EXPECT_TRUE(Modulo->ControlloGiacenza(99, QStringLiteral("BULL"), QStringLiteral("PZ"), 1, 1, 2, 1, 0, 1, 2,
                                          G(2026, 5, 4), true));
    EXPECT_EQ(Messaggi(), QString());
    // FlCalcolaScorta 2 keeps the minimum out of the stock check.
    CalcolaScorta(2);
    EXPECT_TRUE(Modulo->ControlloGiacenza(99, QStringLiteral("BULL"), QStringLiteral("PZ"), 5, 1, 2, 1, 15, 1, 2,
                                          G(2026, 5, 4), true));
}

TEST_F(Giacenze, ControlloGiacenzaDettaglioEFase)
{
    // A lot row that already held 5 of a lot with stock 0 may keep its 5.
    EXPECT_TRUE(Modulo->ControlloGiacenzaLotto(99, Dettaglio("V1", "L1", 1, 5), QStringLiteral("PZ"), false, 2, 1, 2,
                                               5, true));
    EXPECT_FALSE(Modulo->ControlloGiacenzaLotto(99, Dettaglio("V1", "L1", 1, 6), QStringLiteral("PZ"), false, 2, 1, 2,
                                                5, true));
    EXPECT_EQ(Messaggi(), QStringLiteral("I:Articolo <BULL>\nVariante <V1>\nLotto <L1>\nMagazzino <1>\n\nGiacenza di "
                                         "magazzino insufficiente (dettaglio)\nQuantità richiesta: 6,00\nGiacenza attuale: "
                                         "5,00\nQuantità mancante: 1,00\n"));
    // A causal that loads is not checked.
    EXPECT_TRUE(Modulo->ControlloGiacenzaLotto(99, Dettaglio("V1", "L1", 1, 6), QStringLiteral("PZ"), true, 2, 1, 2,
                                               0, true));
    // The variant's minimum in every warehouse (7), and in the warehouse (2) before it.
    EXPECT_FALSE(Modulo->ControlloGiacenzaLotto(99, Dettaglio("V2", "", 5, 5), QStringLiteral("PZ"), false, 4, 1, 2,
                                                0, true));
    EXPECT_EQ(Messaggi(), QStringLiteral("I:Articolo <BULL>\nVariante <V2>\n\nGiacenza di magazzino insufficiente "
                                         "(dettaglio)\nQuantità richiesta: 5,00\nGiacenza attuale: 10,00\nScorta minima: 7,00\n"
                                         "Quantità mancante: 2,00\n"));
    EXPECT_TRUE(Modulo->ControlloGiacenzaLotto(99, Dettaglio("V3", "", 5, 8), QStringLiteral("PZ"), false, 2, 1, 2, 0,
                                               true));
    // A location the warehouse does not keep is dropped: warehouse 5 keeps none.
    EXPECT_TRUE(Modulo->ControlloGiacenzaLotto(99, Dettaglio("V2", "", 5, 3, "B1"), QStringLiteral("PZ"), false, 2,
                                               1, 2, 0, true));
    EXPECT_EQ(Messaggi(), QString());

    // The phase check: a warning, a leading blank, no minimum.
    TDatiLotti f = Dettaglio("", "", 1, 6);
    f.IdFase = QStringLiteral("F1");
    EXPECT_FALSE(Modulo->ControlloGiacenzaFase(0, 199, f, QStringLiteral("PZ"), false, 2, 1, 2));
    EXPECT_EQ(Messaggi(), QStringLiteral("A: Articolo <BULL>\nFase <F1>\nMagazzino <1>\n\nGiacenza di magazzino "
                                         "insufficiente per fase\nQuantità richiesta: 6,00\nGiacenza attuale: 4,00\n"
                                         "Quantità mancante: 2,00\n"));
    // Through the totals (TipoCtrl 1): the same stock.
    EXPECT_TRUE(Modulo->ControlloGiacenzaFase(1, 199, f, QStringLiteral("PZ"), false, 3, 1, 2));
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("A: Articolo <BULL>\nFase <F1>\n\n")));
    // No phase and TipoCtrl 0: nothing to check.
    f.IdFase.clear();
    EXPECT_TRUE(Modulo->ControlloGiacenzaFase(0, 199, f, QStringLiteral("PZ"), false, 2, 1, 2));
    // A product the company does not know is compared as it stands.
    f.Prodotto = QStringLiteral("IGNOTO");
    f.IdUM = QStringLiteral("CF");
    f.FattConvProd = 0;
    f.Quantita = 2;
    EXPECT_FALSE(Modulo->ControlloGiacenzaFase(1, 199, f, QStringLiteral("CF"), false, 2, 1, 2));
    EXPECT_TRUE(Messaggi().contains(QStringLiteral("Quantità richiesta: 2,00\n")));
}

TEST_F(Giacenze, CollocazioniDelMagazzino)
{
    EXPECT_TRUE(Modulo->CheckCollocazioniMagazzino(0, QStringLiteral("ZZ")));
    EXPECT_TRUE(Modulo->CheckCollocazioniMagazzino(5, QString()));
    EXPECT_TRUE(Modulo->CheckCollocazioniMagazzino(1, QStringLiteral("A1")));
    // The company's settings are read by now: the base location needs no statement.
    Istruzioni.clear();
    EXPECT_TRUE(Modulo->CheckCollocazioniMagazzino(5, QStringLiteral("BASE")));
    EXPECT_TRUE(Istruzioni.isEmpty()) << Istruzioni.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Modulo->CheckCollocazioniMagazzino(1, QStringLiteral("O'K")));
    EXPECT_FALSE(Modulo->CheckCollocazioniMagazzino(5, QStringLiteral("A1")));
    EXPECT_FALSE(Modulo->CheckCollocazioniMagazzino(1, QStringLiteral("A1' OR '1' = '1")));
}

TEST_F(Giacenze, QuantitaDisponibile)
{
    struct Caso {
        int tipo;
        int magazzino;
        TDateTime consegna;
        double attesa;
    };
    // Warehouse 1: 35 - 4 reserved; by customers 9 (6 by 10/05), by suppliers 8 (by 01/06): 30.
    const Caso casi[] = {
        {1, 1, 0, 35 - 4 - 9 + 8},
        {2, 1, 0, 30},
        // All stock warehouses: 75 - 4 - 10 + 8.
        {3, 1, 0, 69},
        {4, 5, 0, 69},
        // Exactly 10: no commitments at all.
        {10, 1, G(2026, 5, 9), 71},
        // At the delivery date: what falls due by then.
        {11, 1, G(2026, 5, 9), 31},
        {11, 1, G(2026, 5, 10), 25},
        {12, 1, G(2026, 6, 1), 33},
        {12, 1, G(2026, 12, 31), 30},
        {13, 1, G(2026, 5, 10), 71 - 7},
        {14, 1, G(2026, 12, 31), 71 - 10 + 8},
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(Modulo->LeggiQtaDisponibile(c.tipo, QStringLiteral("BULL"), c.magazzino, c.consegna,
                                                     G(2026, 5, 4), true),
                         c.attesa)
            << c.tipo << " " << c.consegna;

    // A detail: the variant's own commitments and stock.
    TDatiLotti d = Dettaglio("V1", "", 1, 1);
    EXPECT_DOUBLE_EQ(Modulo->LeggiQtaDisponibileDettaglio(2, d, 0, 0, true), -3);
    EXPECT_DOUBLE_EQ(Modulo->LeggiQtaDisponibileDettaglio(12, d, G(2026, 6, 30), 0, true), 0);
    EXPECT_DOUBLE_EQ(Modulo->LeggiQtaDisponibileDettaglio(12, d, G(2026, 7, 1), 0, true), -3);
}

TEST_F(Giacenze, ControlloDisponibilitaPerTipo)
{
    struct Caso {
        int tipo;
        int magazzino;
        double qta;
        bool esito;
        const char *messaggio;
    };
    const Caso casi[] = {
        {1, 1, 30, true, ""},
        {1, 1, 33, true,
         "A:Articolo <BULL>\n Magazzino <1>\n\nDisponibilità di magazzino insufficiente\nQuantità richiesta: 33,00\n"
         "Quantità disponibile: 30,00\nQuantità mancante: 3,00\n"},
        {2, 1, 33, false,
         "A:Articolo <BULL>\n Magazzino <1>\n\nDisponibilità di magazzino insufficiente\nQuantità richiesta: 33,00\n"
         "Quantità disponibile: 30,00\nQuantità mancante: 3,00\n"},
        {3, 1, 70, true,
         "A:Articolo <BULL>\n\nDisponibilità di magazzino insufficiente\nQuantità richiesta: 70,00\n"
         "Quantità disponibile: 69,00\nQuantità mancante: 1,00\n"},
        {4, 1, 70, false,
         "A:Articolo <BULL>\n\nDisponibilità di magazzino insufficiente\nQuantità richiesta: 70,00\n"
         "Quantità disponibile: 69,00\nQuantità mancante: 1,00\n"},
        {12, 1, 32, false,
         "A:Articolo <BULL>\n Magazzino <1>\n\nDisponibilità di magazzino insufficiente\nQuantità richiesta: 32,00\n"
         "Quantita disponibile al 09/05/2026: 31,00\nQuantità mancante: 1,00\n"},
        {10, 1, 72, false,
         "A:Articolo <BULL>\n\nDisponibilità di magazzino insufficiente\nQuantità richiesta: 72,00\n"
         "Quantita disponibile al 09/05/2026: 71,00\nQuantità mancante: 1,00\n"},
        // Kind 0 refuses without a word; an unknown units digit refuses too.
        {0, 1, 500, false, ""},
        {5, 1, 500, false,
         "A:Articolo <BULL>\n\nDisponibilità di magazzino insufficiente\nQuantità richiesta: 500,00\n"
         "Quantità disponibile: 69,00\nQuantità mancante: 431,00\n"},
        {-1, 1, 500, false, ""},
    };
    for (const Caso &c : casi) {
        TXParamCheckDisp p;
        Modulo->InitParamCheckDisponibile(p);
        const bool esito =
            Modulo->ControlloDisponibilita(12, p, QStringLiteral("BULL"), QStringLiteral("PZ"), c.magazzino, c.tipo, 1,
                                           c.qta, 1, 2, G(2026, 5, 9), G(2026, 5, 4), 0, 0);
        EXPECT_EQ(esito, c.esito) << c.tipo;
        EXPECT_EQ(Messaggi(), QString::fromUtf8(c.messaggio)) << c.tipo;
    }
}

TEST_F(Giacenze, ControlloDisponibilitaMemoriaEdEsclusioni)
{
    TXParamCheckDisp p;
    Modulo->InitParamCheckDisponibile(p);
    const auto controlla = [&](int tipoDoc, int tipo, int magazzino, double qta, const char *um = "PZ") {
        return Modulo->ControlloDisponibilita(tipoDoc, p, QStringLiteral("BULL"), QLatin1String(um), magazzino, tipo,
                                              1, qta, 1, 2, G(2026, 5, 9), G(2026, 5, 4), 0, 0);
    };
    // A warning kept: the same call again reads nothing.
    EXPECT_TRUE(controlla(12, 1, 1, 33));
    EXPECT_FALSE(Messaggi().isEmpty());
    Istruzioni.clear();
    EXPECT_TRUE(controlla(12, 1, 1, 33));
    EXPECT_TRUE(Istruzioni.isEmpty()) << Istruzioni.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Messaggi(), QString());
    // Another quantity or unit is a new check.
    EXPECT_TRUE(controlla(12, 1, 1, 34));
    EXPECT_FALSE(Messaggi().isEmpty());
    EXPECT_TRUE(controlla(12, 1, 1, 34, "pz"));
    EXPECT_EQ(Messaggi(), QString());
    // A refused check is tried again.
    EXPECT_FALSE(controlla(12, 2, 1, 33));
    EXPECT_FALSE(Messaggi().isEmpty());
    EXPECT_FALSE(controlla(12, 2, 1, 33));
    EXPECT_FALSE(Messaggi().isEmpty());
    // Kind 3 looks at every warehouse: another warehouse is the same check (with FlCalcolaScorta 1).
    EXPECT_TRUE(controlla(12, 3, 1, 70));
    Messaggi();
    EXPECT_TRUE(controlla(12, 3, 5, 70));
    EXPECT_EQ(Messaggi(), QString());

    // Kind 12 in the excluded warehouse: a customer order asks with its units digit (2, excluded),
    // another document with the whole kind (12, never excluded).
    Modulo->InitParamCheckDisponibile(p);
    EXPECT_TRUE(controlla(2, 12, 2, 500));
    EXPECT_EQ(Messaggi(), QString());
    Modulo->InitParamCheckDisponibile(p);
    EXPECT_FALSE(controlla(12, 12, 2, 500));
    EXPECT_FALSE(Messaggi().isEmpty());
    EXPECT_TRUE(Modulo->MagazzinoEsclusoDisp(2, 1));
    EXPECT_FALSE(Modulo->MagazzinoEsclusoDisp(2, 3));
    EXPECT_FALSE(Modulo->MagazzinoEsclusoDisp(1, 2));
    EXPECT_FALSE(Modulo->MagazzinoEsclusoDisp(0, 2));

    // A row type that carries no product is not checked.
    Modulo->InitParamCheckDisponibile(p);
    EXPECT_TRUE(Modulo->ControlloDisponibilita(12, p, QStringLiteral("BULL"), QStringLiteral("PZ"), 1, 2, 1, 500, 2,
                                               2, 0, G(2026, 5, 4), 0, 0));
    // A service is never short.
    TXParamCheckDisp s;
    Modulo->InitParamCheckDisponibile(s);
    EXPECT_TRUE(Modulo->ControlloDisponibilita(12, s, QStringLiteral("SERV"), QStringLiteral("PZ"), 1, 2, 1, 500, 1, 2,
                                               0, G(2026, 5, 4), 0, 0));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(Giacenze, ControlloDisponibilitaScorteMinime)
{
    // FlCalcolaScorta 1: no minimum in the availability check.
    const auto controlla = [&](const char *prodotto, int magazzino, double qta) {
        TXParamCheckDisp p;
        Modulo->InitParamCheckDisponibile(p);
        return Modulo->ControlloDisponibilita(12, p, QLatin1String(prodotto), QStringLiteral("PZ"), magazzino, 2, 1,
                                              qta, 1, 2, 0, G(2026, 5, 4), 0, 0);
    };
    EXPECT_FALSE(controlla("BULL", 5, 20));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Articolo <BULL>\n Magazzino <5>\n\nDisponibilità di magazzino "
                                         "insufficiente\nQuantità richiesta: 20,00\nQuantità disponibile: 19,00\n"
                                         "Quantità mancante: 1,00\n"));
    // From 2 on the chain: DispMinimaArt (3) before the product's minimum (10).
    CalcolaScorta(3);
    EXPECT_FALSE(controlla("DISP", 5, 18));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Articolo <DISP>\n Magazzino <5>\n\nDisponibilità di magazzino "
                                         "insufficiente\nQuantità richiesta: 18,00\nQuantità disponibile: 20,00\n"
                                         "Scorta minima: 3,00\nQuantità mancante: 1,00\n"));
    EXPECT_TRUE(controlla("DISP", 5, 17));
    // The warehouse's available minimum (4) comes first.
    EXPECT_FALSE(controlla("DISP", 1, 17));
    EXPECT_TRUE(Messaggi().contains(QStringLiteral("Scorta minima: 4,00\nQuantità mancante: 1,00\n")));
    // BULL in 5: no warehouse row, no available minimum: the product's minimum stock.
    EXPECT_FALSE(controlla("BULL", 5, 10));
    EXPECT_TRUE(Messaggi().contains(QStringLiteral("Scorta minima: 10,00\n")));
    // BULL in 1: the warehouse's minimum of 0 wins.
    EXPECT_TRUE(controlla("BULL", 1, 30));

    // The detail check: a variant's minimum, none with a lot, an information.
    TDatiLotti d = Dettaglio("V2", "", 5, 5);
    EXPECT_FALSE(Modulo->ControlloDisponibilitaDettaglio(12, d, 12, 1, 2, G(2026, 5, 9)));
    EXPECT_EQ(Messaggi(), QStringLiteral("I:Articolo <BULL>\n Variante <V2>\n Magazzino <5>\n\nDisponibilità di "
                                         "magazzino insufficiente\nQuantità richiesta: 5,00\nQuantità disponibile al "
                                         "09/05/2026: 10,00\nScorta minima: 7,00\nQuantità mancante: 2,00\n"));
    d = Dettaglio("V1", "L1", 1, 1);
    EXPECT_TRUE(Modulo->ControlloDisponibilitaDettaglio(12, d, 3, 1, 2, G(2026, 5, 9)));
    // The lot's commitments: the V1 row names no lot.
    EXPECT_EQ(Messaggi(), QStringLiteral("I:Articolo <BULL>\n Variante <V1>\n Lotto <L1>\n\nDisponibilità di "
                                         "magazzino insufficiente\nQuantità richiesta: 1,00\nQuantità disponibile: 0,00\n"
                                         "Quantità mancante: 1,00\n"));
}

struct Impegni : Giacenze {
    CicliProva Cicli;
    Impegni()
    {
        Esegui(QString::fromUtf8(DatiOrdini));
        InstallaServiziCicli(&Cicli);
    }
    ~Impegni() override
    {
        InstallaServiziCicli(nullptr);
        // A test may have put a spy in a procedure's place.
        MagComune::RegistraProcedureMagSQLite();
    }
    QString Righe(const char *dove)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, "
                                               "IdMagazzino, IdVariante, substr(DataConsegna, 1, 10), ImpegnatoCli, "
                                               "OrdinatoFor, ImpegnatoPrd, OrdinatoPrd FROM MovImpegno WHERE ") +
                                QLatin1String(dove) + QStringLiteral(" ORDER BY FlTipoDoc, KTestaDoc, FlFamiglia, KRigoDoc"));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 12; ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char('\n'));
    }
};

TEST_F(Impegni, MovimentiDiImpegnoDelDocumento)
{
    CalcolaScorta(1, QStringLiteral("\nFlGesImpegnatoC=1\nFlGesOrdinatoF=1"));
    // A type no family serves.
    EXPECT_FALSE(Modulo->AggiornaMovImpegno(4, 10, -1));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Errore in aggiornamento movimenti impegno: Parametri non validi per la "
                                         "funzione AggiornaMovImpegno"));
    EXPECT_FALSE(Modulo->AggiornaMovImpegno(12, 20, 0));
    Messaggi();

    // The open rows of the open order, their remaining quantity; the production family stays.
    for (int volta = 0; volta < 2; ++volta) {
        EXPECT_TRUE(Modulo->AggiornaMovImpegno(2, 10, -1));
        EXPECT_EQ(Righe("FlTipoDoc = 2 AND KTestaDoc = 10"),
                  QStringLiteral("2|10|5|0|DISP|5||2026-05-02|4|0|0|0\n2|10|101|0|BULL|1|V1|2026-05-20|6|0|0|0\n"
                                 "2|10|0|2|PEZZO|1|||0|0|1|0"));
    }
    // A rebuild that fails half-way leaves the rows it found.
    const QString prima = Righe("FlTipoDoc = 2 AND KTestaDoc = 10");
    Db.ExecuteDirect(QStringLiteral("ALTER TABLE OrdiniCliRighe RENAME TO OrdiniCliRigheAltrove"));
    EXPECT_FALSE(Modulo->AggiornaMovImpegno(2, 10, 0));
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("A:Errore in aggiornamento movimenti impegno: ")));
    EXPECT_EQ(Righe("FlTipoDoc = 2 AND KTestaDoc = 10"), prima);
    EXPECT_FALSE(Db.InTransaction());
    Db.ExecuteDirect(QStringLiteral("ALTER TABLE OrdiniCliRigheAltrove RENAME TO OrdiniCliRighe"));
    EXPECT_TRUE(Modulo->AggiornaMovImpegno(2, 11, 0));
    EXPECT_EQ(Righe("KTestaDoc = 11"), QString());
    EXPECT_EQ(Messaggi(), QString());

    // Type 12: the supplier orders, then the production orders only when managed.
    EXPECT_TRUE(Modulo->AggiornaMovImpegno(12, 20, -1));
    EXPECT_EQ(Righe("FlTipoDoc = 12 AND KTestaDoc = 20"),
              QStringLiteral("12|20|201|1|BULL|1||2026-06-15|0|8|0|0\n12|20|0|3|PEZZO|1|||0|0|0|1"));
    CalcolaScorta(1, QStringLiteral("\nFlGesOrdinatoF=1\nFlGesOrdinatoP=1"));
    EXPECT_TRUE(Modulo->AggiornaMovImpegno(12, 20, -1));
    EXPECT_EQ(Righe("FlTipoDoc = 12 AND KTestaDoc = 20"), QStringLiteral("12|20|201|1|BULL|1||2026-06-15|0|8|0|0"));
    // A family whose flag is off changes nothing.
    CalcolaScorta(1);
    Db.ExecuteDirect(QStringLiteral("DELETE FROM MovImpegno WHERE FlTipoDoc = 12"));
    EXPECT_TRUE(Modulo->AggiornaMovImpegno(12, 20, -1));
    EXPECT_EQ(Righe("FlTipoDoc = 12 AND KTestaDoc = 20"), QString());
}

TEST_F(Impegni, ProduzioneAttivaEProcedureChiamate)
{
    QStringList chiamate;
    for (const char *n : {"spAggiornaMovImpegniIC", "spAggiornaMovImpegniOF", "spAggiornaMovImpegniIP",
                          "spAggiornaMovImpegniOP", "spAggiornaMovImpegniIPP", "spAggiornaMovImpegniOPP"}) {
        const QString nome = QLatin1String(n);
        RegistraProceduraSQLite(nome, [&chiamate, nome](TChiamataProcedura &c) {
            chiamate << nome + QLatin1Char(' ') + c.Valore(QStringLiteral("TipoDoc")).toString() + QLatin1Char(' ') +
                            c.Valore(QStringLiteral("KTesta")).toString();
        });
    }
    CalcolaScorta(1, QStringLiteral("\nFlGesImpegnatoC=1\nFlGesOrdinatoF=1\nFlGesImpegnatoP=1\nFlGesOrdinatoP=1"));
    EXPECT_TRUE(Modulo->AggiornaMovImpegno(2, 10, -1));
    EXPECT_TRUE(Modulo->AggiornaMovImpegno(22, 7, -1));
    EXPECT_FALSE(Modulo->AggiornaMovImpegno(33, 7, -1));
    Messaggi();
    EXPECT_EQ(chiamate.join(QLatin1Char(',')),
              QStringLiteral("spAggiornaMovImpegniIC 2 10,spAggiornaMovImpegniIP 2 10,spAggiornaMovImpegniIP 22 7,"
                             "spAggiornaMovImpegniOP 22 7"));
    chiamate.clear();
    Cicli.Produzione = true;
    Cicli.Domande = 0;
    EXPECT_TRUE(Modulo->AggiornaMovImpegno(33, 7, -1));
    EXPECT_TRUE(Modulo->AggiornaMovImpegno(12, 8, 3));
    EXPECT_EQ(Cicli.Domande, 2);
    EXPECT_EQ(chiamate.join(QLatin1Char(',')),
              QStringLiteral("spAggiornaMovImpegniIPP 33 7,spAggiornaMovImpegniOPP 12 8"));

    // With production the unit's procedure runs over every warehouse.
    TGetProgressiviArt d;
    Modulo->InitGetProgressiviArt(d);
    d.IdUnitaProd = QStringLiteral("U1");
    d.IdProdotto = QStringLiteral("BULL");
    d.IdMagazzino = 1;
    d.DataElab = G(2026, 5, 4);
    Modulo->GetProgressiviProdotti(d, false);
    EXPECT_DOUBLE_EQ(d.Esistenza, 75);
    Cicli.Produzione = false;
    Modulo->GetProgressiviProdotti(d, false);
    EXPECT_DOUBLE_EQ(d.Esistenza, 35);

    // The bill of materials: the production cards with production, the bills otherwise.
    EXPECT_FALSE(Modulo->ProdottoHasDB(QStringLiteral("BULL"), G(2026, 5, 4)));
    EXPECT_TRUE(Modulo->ProdottoHasDB(QStringLiteral("KIT"), G(2026, 6, 30)));
    EXPECT_FALSE(Modulo->ProdottoHasDB(QStringLiteral("KIT"), G(2026, 7, 1)));
    Cicli.Produzione = true;
    EXPECT_TRUE(Modulo->ProdottoHasDB(QStringLiteral("BULL"), G(2026, 5, 4)));
    EXPECT_FALSE(Modulo->ProdottoHasDB(QStringLiteral("KIT"), G(2026, 5, 4)));
}

TEST_F(Impegni, UbicazioneEDettaglioPassati)
{
    // Warehouse 1 keeps locations: the location is asked for; warehouse 5 does not: any location.
    EXPECT_DOUBLE_EQ(Modulo->LeggiGiacenzaLotto(1, Dettaglio("", "", 1, 1, "A1"), false), 7);
    EXPECT_DOUBLE_EQ(Modulo->LeggiGiacenzaLotto(1, Dettaglio("", "", 5, 1, "B1"), false), 22);
    // The dimension detail only with the apparel module.
    TDatiLotti d = Dettaglio("", "", 1, 1);
    d.IdDimensioneD = QStringLiteral("D1");
    EXPECT_DOUBLE_EQ(Modulo->LeggiGiacenzaLotto(1, d, false), 8);
    UtenteCorrente().Moduli =
        TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("MBAS")});
    EXPECT_DOUBLE_EQ(Modulo->LeggiGiacenzaLotto(1, d, false), 1);
}

TEST_F(Impegni, TipoCausaleDiMagazzino)
{
    struct Caso {
        int tipo;
        const char *causale;
        int rigo;
        int attesa;
    };
    const Caso casi[] = {
        {1, "FV", 1, 1},  {1, "FS", 1, 1}, {0, "XX", 1, 1},  {10, "XX", 1, 0}, {0, "DT", 1, 0}, {0, "DT", 2, 1},
        {99, "SV", 0, 1}, {99, "CA", 0, 0}, {99, "ZZ", 0, 0}, {3, "", 0, 1},    {16, "", 0, 1},  {4, "FV", 1, 0},
        {-5, "FV", 1, 0},
        // Lookups over tables this company lacks: the error is swallowed, the default stays.
        {6, "XX", 1, 1},  {13, "XX", 1, 0}, {34, "XX", 1, 1}, {20, "XX", 1, 1},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->CausaleMagazzinoTipoCausale(c.tipo, QLatin1String(c.causale), c.rigo), c.attesa)
            << c.tipo << " " << c.causale << " " << c.rigo;
    EXPECT_EQ(Messaggi(), QString());
}

} // namespace
