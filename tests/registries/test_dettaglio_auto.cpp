// A row's quantity spread over the lot and location balances: the order of priority, the list that
// two rows of one document share, reservations, the subcontracting forms and the detail's fields.
#include "ditta_lotti.h"

#include "base/string_list.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "registries/dmib_bas_lotti_interno.h"
#include "context/servizi_magazzino.h"
#include "stampa_qt.h"

namespace
{

// A memory dataset with the given fields (name:kind, kind S text, I integer, F real), empty.
std::unique_ptr<TXCustomClientDataSet> Memoria(const QStringList &campi)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : campi) {
        const QStringList p = c.split(QLatin1Char(':'));
        const QString k = p.value(1);
        ds->FieldDefs.Add(p[0], k == QLatin1String("I") ? ftInteger : k == QLatin1String("F") ? ftFloat : ftWideString,
                          k == QLatin1String("S") ? 20 : 0);
    }
    ds->CreateDataSet();
    return ds;
}

const QStringList CampiDettaglio = {"Stato:I",    "KTestaDoc:I",     "KRigoDoc:I",   "IdVariante:S",
                                    "Gruppo:S",   "IdLotto:S",       "IdDimensioneD:S", "Quantita:F",
                                    "QuantitaSpe:F", "QuantitaSaldo:F", "KDettDocEva:I"};

// A stock module that converts nothing, or (with Rifiuta 0 or more) refuses to convert back that
// quantity only.
struct MagazzinoSenzaConversioni : TDMIBMag {
    double Rifiuta = -1;
    explicit MagazzinoSenzaConversioni(TXDatabase *db) : TDMIBMag(nullptr) { SetDatabase(db); }
    bool ConvQuantitaProdotto(const QString &IdProdotto, const QString &IdUM, double FattConvProd, double &Quantita,
                              bool FlDivisore) override
    {
        if (Rifiuta < 0)
            return false;
        return !(FlDivisore && Quantita == Rifiuta) &&
               TDMIBMag::ConvQuantitaProdotto(IdProdotto, IdUM, FattConvProd, Quantita, FlDivisore);
    }
};

struct DettaglioAuto : DittaLotti {
    std::unique_ptr<TXCustomClientDataSet> Righe, Dettagli;

    DettaglioAuto()
    {
        Esegui(QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('SLOT', '01', 'FlGesLotti=1
IdLottoBase=BASE'),
('SBAS', '01', 'FlGesGruppi=1
GruppoBASE=BASE
FlPriorUbiLot=0');
INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni) VALUES (1, 'Sede', 1), (2, 'Filiale', 0);
INSERT INTO Collocazioni (IdCollocazione, IdMagazzino, FlPriorita) VALUES ('A', 1, 2), ('B', 1, 1);
INSERT INTO UnitaMisura (IdUm, DsUm) VALUES ('PZ', 'Pezzi'), ('CF', 'Confezioni');
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, FlGesLotti, FlGesGruppi, FlOrdLotti) VALUES
('LOT', 'A lotti', 'PZ', 1, 0, 1), ('LU', 'A lotti e ubicazioni', 'PZ', 1, 1, 0), ('NIENTE', 'Senza gestioni', 'PZ', 0, 0, 0);
INSERT INTO ArticoliUm (IdProdotto, NumOrdine, IdUm, FattConv) VALUES ('LOT', 2, 'CF', 2), ('LOT', 3, 'KG', 0);
INSERT INTO Lotti (IdProdotto, IdLotto, DataScadenza, FlPriorita, DataCreazione, FlStato) VALUES
('LOT', 'L1', '2026-04-01 00:00:00', 0, NULL, 0),
('LOT', 'L2', '2026-05-01 00:00:00', 0, NULL, 0),
('LOT', 'L3', '2026-06-01 00:00:00', 0, NULL, 0),
('LOT', 'SCADUTO', '2026-03-01 00:00:00', 0, NULL, 0),
('LOT', 'BLOCCATO', '2026-12-01 00:00:00', 0, NULL, 1),
('LU', 'LA', '2026-08-01 00:00:00', 3, '2026-01-01 00:00:00', 0),
('LU', 'LB', '2026-07-01 00:00:00', 2, '2026-01-03 00:00:00', 0),
('LU', 'LC', '2026-09-01 00:00:00', 1, '2026-01-02 00:00:00', 0);
INSERT INTO LottiSaldi (IdProdotto, Variante, Gruppo, IdLotto, IdDimensioneD, Esercizio, IdMagazzino, Esistenza) VALUES
('LOT', '', '', 'L1', '', 2026, 2, 4), ('LOT', '', '', 'L2', '', 2026, 2, 3), ('LOT', '', '', 'L3', '', 2026, 2, 8),
('LOT', '', '', 'SCADUTO', '', 2026, 2, 50), ('LOT', '', '', 'BLOCCATO', '', 2026, 2, 50),
('LOT', '', '', 'BASE', '', 2026, 2, 50), ('LOT', '', '', 'L9', '', 2024, 2, 50),
('LOT', '', '', 'L9', 'D1', 2026, 2, 50), ('LOT', '', '', 'NEG', '', 2026, 2, -5), ('LOT', '', '', 'MIN', '', 2026, 2, 0.000000001),
('LU', '', 'A', 'LA', '', 2026, 1, 1), ('LU', '', 'B', 'LB', '', 2026, 1, 1), ('LU', '', 'B', 'LC', '', 2026, 1, 1);
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlTipoCausale) VALUES ('SV', 'Vendita', 1), ('RC', 'Reso', 0);
INSERT INTO CausaliBolleCli (IdCausale, DsCausale, IdCausaleMaga) VALUES ('DT', 'Documento di trasporto', 'SV');
INSERT INTO CausaliMagScar (FlTipoDocumento, IdCausale, TipoRigo, IdCausaleMaga) VALUES (0, 'DT', 5, 'RC');
)"));
        Righe = Memoria({"IdProdotto:S", "IdComponente:S", "IdMagazzino:I", "IdUM:S", "FattConvProd:F", "TipoRigo:I",
                         "KBolleCliT:I", "KBolleCliR:I", "KMovRieD:I", "KMovRieDC:I", "IdFase:S", "KORDTR:I"});
        Dettagli = Memoria(CampiDettaglio);
        Rigo(QStringLiteral("LOT"), 2);
    }

    void Rigo(const QString &prodotto, int magazzino, const QString &um = QStringLiteral("PZ"), double fattore = 1,
              int tipoRigo = 1)
    {
        if (!Righe->IsEmpty())
            Righe->Delete();
        Righe->Append();
        Righe->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
        Righe->FieldByName(QStringLiteral("IdComponente"))->SetAsString(prodotto);
        Righe->FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(magazzino);
        Righe->FieldByName(QStringLiteral("IdUM"))->SetAsString(um);
        Righe->FieldByName(QStringLiteral("FattConvProd"))->SetAsFloat(fattore);
        Righe->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(tipoRigo);
        Righe->FieldByName(QStringLiteral("KBolleCliT"))->SetAsInteger(30);
        Righe->FieldByName(QStringLiteral("KBolleCliR"))->SetAsInteger(31);
        Righe->FieldByName(QStringLiteral("KMovRieD"))->SetAsInteger(40);
        Righe->FieldByName(QStringLiteral("KMovRieDC"))->SetAsInteger(41);
        Righe->Post();
    }

    double Genera(double quantita, TStringList *lista = nullptr, int tipo = 0, const QString &lotto = QString(),
                  int kMovRie = 0, const QString &gruppo = QString(), const QString &dimensione = QString())
    {
        return Modulo->GeneraDettaglioAuto(tipo, Righe.get(), Dettagli.get(), QString(), gruppo, lotto, dimensione,
                                           quantita, 0, 0, EncodeDate(2026, 3, 2), QStringLiteral("DT"), lista,
                                           kMovRie);
    }
    // The details appended so far ("lot:location:quantity"), emptied.
    QString Dettaglio(TDataSet *ds = nullptr)
    {
        ds = ds ? ds : Dettagli.get();
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName(QStringLiteral("IdLotto"))->AsString() + QLatin1Char(':') +
                     ds->FieldByName(QStringLiteral("Gruppo"))->AsString() + QLatin1Char(':') +
                     QString::number(ds->FieldByName(QStringLiteral("Quantita"))->AsFloat());
        while (!ds->IsEmpty()) {
            ds->First();
            ds->Delete();
        }
        return r.join(QLatin1Char('|'));
    }
};

TEST_F(DettaglioAuto, QuantitaSuiLottiInOrdineDiScadenza)
{
    // Expired, blocked, base, closed-year, other-dimension, negative and near-zero balances are left
    // out; 10 against 4, 3 and 8 in expiry order.
    EXPECT_EQ(Genera(10), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::4|L2::3|L3::3"));
    // Not enough: what is left comes back.
    Esegui(QStringLiteral("DELETE FROM LottiSaldi WHERE IdLotto = 'L3'"));
    EXPECT_EQ(Genera(10), 3);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::4|L2::3"));
    // In the row's unit (boxes of 2): 10 boxes are 20 pieces; 4 and 3 pieces are 2 and 1.5 boxes,
    // 13 pieces (6.5 boxes) are left.
    Rigo(QStringLiteral("LOT"), 2, QStringLiteral("CF"), 2);
    EXPECT_EQ(Genera(10), 6.5);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::2|L2::1.5"));
    // Nothing to spread; a negative quantity goes whole onto the first balance that holds stock.
    EXPECT_EQ(Genera(0.001), 0);
    EXPECT_EQ(Dettaglio(), QString());
    EXPECT_EQ(Genera(-5), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::-5"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(DettaglioAuto, DueRigheConLaStessaLista)
{
    TStringList lista;
    EXPECT_EQ(Genera(5, &lista), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::4|L2::1"));
    EXPECT_EQ(Genera(5, &lista), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L2::2|L3::3"));
    const QChar s(1);
    const QString chiave = QStringLiteral("LOT") + s + s + s + s + QStringLiteral("L2") + s;
    EXPECT_EQ(lista.Values(chiave), QStringLiteral("3"));
    // A return row kind moves stock in by the causal of its kind: what the list took comes back.
    Rigo(QStringLiteral("LOT"), 2, QStringLiteral("PZ"), 1, 5);
    EXPECT_EQ(Genera(9, &lista), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::8|L2::1"));
    // A value that is no number counts as nothing taken.
    TStringList strana;
    strana.SetValues(QStringLiteral("LOT") + s + s + s + s + QStringLiteral("L1") + s, QStringLiteral("abc"));
    Rigo(QStringLiteral("LOT"), 2);
    EXPECT_EQ(Genera(4, &strana), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::4"));
    EXPECT_EQ(strana.Values(QStringLiteral("LOT") + s + s + s + s + QStringLiteral("L1") + s), QStringLiteral("4"));
}

TEST_F(DettaglioAuto, RigaConUnSuoLottoOIlSuoStessoSaldo)
{
    // A lot of its own: nothing is spread.
    EXPECT_EQ(Genera(10, nullptr, 0, QStringLiteral("L2")), 10);
    EXPECT_EQ(Dettaglio(), QString());
    // The base lot names none.
    EXPECT_EQ(Genera(4, nullptr, 0, QStringLiteral("base")), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::4"));
    // Without the company's lots, the lot is only a condition, and the row's own balance is never
    // used: neither L2's for a row of L2 nor the one without variant, location, lot and dimension
    // for a row without them.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlGesLotti=0' WHERE Modulo = 'SLOT';"
                          "INSERT INTO LottiSaldi (IdProdotto, IdLotto, Esercizio, IdMagazzino, Esistenza) "
                          "VALUES ('LOT', '', 2026, 2, 100)"));
    EXPECT_EQ(Genera(4, nullptr, 0, QStringLiteral("L2")), 4);
    EXPECT_EQ(Dettaglio(), QString());
    EXPECT_EQ(Genera(200), 200 - 4 - 3 - 8 - 50 - 50 - 50);
    EXPECT_FALSE(Dettaglio().contains(QStringLiteral("::100")));
}

TEST_F(DettaglioAuto, PrenotazioniContateUnaVoltaSuDueEserciziAperti)
{
    Esegui(QStringLiteral(R"(
UPDATE LottiSaldi SET Esistenza = 2 WHERE IdLotto = 'L1';
INSERT INTO LottiSaldi (IdProdotto, Variante, Gruppo, IdLotto, IdDimensioneD, Esercizio, IdMagazzino, Esistenza)
VALUES ('LOT', '', '', 'L1', '', 2025, 2, 2);
INSERT INTO LPRProgressivi (IdProdotto, IdMagazzino, IdLotto, QtaPrenotata) VALUES ('LOT', 2, 'L1', 2);
)"));
    // L1 holds 4 over the two years, 2 of them reserved.
    EXPECT_EQ(Genera(10), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::2|L2::3|L3::5"));
}

TEST_F(DettaglioAuto, OrdineDiLottiEUbicazioni)
{
    struct Caso {
        int flOrdLotti;
        int prioritaUbiLotti;
        const char *atteso;
    };
    const Caso casi[] = {
        // The location priority first: B (1) before A (2), then the lot order.
        {0, 0, "LB:B:1|LC:B:1|LA:A:1"}, {1, 0, "LB:B:1|LC:B:1|LA:A:1"},
        {2, 0, "LC:B:1|LB:B:1|LA:A:1"}, {3, 0, "LC:B:1|LB:B:1|LA:A:1"},
        // The lot order first: code, expiry, priority, creation.
        {0, 1, "LA:A:1|LB:B:1|LC:B:1"}, {1, 1, "LB:B:1|LA:A:1|LC:B:1"},
        {2, 1, "LC:B:1|LB:B:1|LA:A:1"}, {3, 1, "LA:A:1|LC:B:1|LB:B:1"},
    };
    Rigo(QStringLiteral("LU"), 1);
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("UPDATE Articoli SET FlOrdLotti = %1 WHERE IdProdotto = 'LU';"
                              "UPDATE Configurazioni SET Opzioni = 'FlGesGruppi=1\r\nGruppoBASE=BASE\r\nFlPriorUbiLot=%2' "
                              "WHERE Modulo = 'SBAS'")
                   .arg(c.flOrdLotti)
                   .arg(c.prioritaUbiLotti));
        // The company context keeps the product it read last.
        Contesto->Lookup(QStringLiteral("lkArticoli"))->Close();
        EXPECT_EQ(Genera(3), 0);
        EXPECT_EQ(Dettaglio(), QLatin1String(c.atteso)) << c.flOrdLotti << " " << c.prioritaUbiLotti;
    }
    // A location of its own: nothing.
    EXPECT_EQ(Genera(3, nullptr, 0, QString(), 0, QStringLiteral("A")), 3);
    EXPECT_EQ(Dettaglio(), QString());
}

TEST_F(DettaglioAuto, OrdiniScritti)
{
    struct Caso {
        int flOrdLotti;
        bool lottiPrima, rientro;
        const char *atteso;
    };
    const Caso casi[] = {
        {1, true, false, "ORDER BY 1, 2, 6, 5, 3, 4"}, {1, false, false, "ORDER BY 1, 2, 3, 4, 6, 5"},
        {2, true, false, "ORDER BY 1, 2, 7, 5, 3, 4"}, {2, false, false, "ORDER BY 1, 2, 3, 4, 7, 5"},
        {3, true, false, "ORDER BY 1, 2, 8, 5, 3, 4"}, {3, false, false, "ORDER BY 1, 2, 3, 4, 8, 5"},
        {0, true, false, "ORDER BY 1, 2, 5, 3, 4"},    {0, false, false, "ORDER BY 1, 2, 3, 4, 5"},
        {1, true, true, "ORDER BY 1, 2, 6, 5, 3 ,4"},  {0, false, true, "ORDER BY 1, 2, 3 ,4, 5"},
        {4, true, false, ""},                          {-1, false, true, ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(OrdineSaldiLotti(c.flOrdLotti, c.lottiPrima, c.rientro), QLatin1String(c.atteso));
}

TEST_F(DettaglioAuto, RientroConterzistaEComponenti)
{
    Esegui(QStringLiteral(R"(
INSERT INTO CLVMovRientro (KMovRie, IdProdotto) VALUES (7, 'LOT');
INSERT INTO CLVMovRientroD (KMovRieD, KMovRie, FlTipoQuantita) VALUES (70, 7, 0), (71, 7, 1);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) VALUES
(1, 23, 0, 70, 'L3', 5), (2, 23, 0, 70, 'L1', 1), (3, 23, 0, 70, 'L1', 1), (4, 23, 0, 71, 'L2', 9),
(5, 23, 0, 70, 'SCADUTO', 9);
DELETE FROM LottiSaldi WHERE IdLotto = 'L9';
INSERT INTO Lotti (IdProdotto, IdLotto, DataScadenza) VALUES ('LOT', 'LF', '2026-04-15 00:00:00');
INSERT INTO CLVEsistenzeArtFase (IdProdotto, IdLotto, IdFase, IdMagazzino, Esercizio, Esistenza) VALUES
('LOT', 'LF', 'F1', 2, 2026, 6);
)"));
    // The lots received with the return, grouped and in expiry order.
    EXPECT_EQ(Genera(4, nullptr, 96, QString(), 7), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::2|L3::2"));
    // Without a return: the phase balances and the lot balances together (of any dimension).
    EXPECT_EQ(Genera(12, nullptr, 96), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::4|LF::6|L2::2"));
    // A component row that names its phase: the phase balances only of the lots the production
    // orders behind its subcontracting order row made (the base lot left out); the lot balances
    // are not narrowed.
    Esegui(QStringLiteral(R"(
CREATE TABLE PRDODPLotti (KODP INTEGER NOT NULL, IdLotto VARCHAR(20) NOT NULL, PRIMARY KEY (KODP, IdLotto));
CREATE VIEW vPRDODPLottiPF AS SELECT KODP, IdLotto FROM PRDODPLotti;
INSERT INTO CLVRichiesteLav (KRicLav, KOrdTR, FlTipoDoc, KRigoDoc) VALUES (1, 5, 32, 50), (2, 6, 32, 51);
INSERT INTO PRDODLFasi (KODL, KODP, IdFase) VALUES (50, 500, 'F1'), (51, 501, 'F1');
INSERT INTO PRDODPLotti (KODP, IdLotto) VALUES (500, 'L1'), (500, 'BASE'), (501, 'LF');
INSERT INTO CLVEsistenzeArtFase (IdProdotto, IdLotto, IdFase, IdMagazzino, Esercizio, Esistenza) VALUES
('LOT', 'L1', 'F1', 2, 2026, 1);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '01', 'FlLottiODP=1');
)"));
    Righe->Edit();
    Righe->FieldByName(QStringLiteral("IdFase"))->SetAsString(QStringLiteral("F1"));
    Righe->FieldByName(QStringLiteral("KORDTR"))->SetAsInteger(5);
    Righe->Post();
    EXPECT_EQ(Genera(12, nullptr, 96), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::1|L1::4|L2::3|L3::4"));
    Righe->Edit();
    Righe->FieldByName(QStringLiteral("IdFase"))->SetAsString(QString());
    Righe->Post();
    EXPECT_EQ(Genera(13, nullptr, 96), 0);
    EXPECT_EQ(Dettaglio(), QStringLiteral("L1::1|L1::4|LF::6|L2::2"));
    // The component row's keys.
    Genera(1, nullptr, 96);
    Dettagli->First();
    EXPECT_EQ(Dettagli->FieldByName(QStringLiteral("KTestaDoc"))->AsInteger(), 40);
    EXPECT_EQ(Dettagli->FieldByName(QStringLiteral("KRigoDoc"))->AsInteger(), 41);
    Dettaglio();
    // A variant of its own narrows both kinds of balance (the lot balances by their own column).
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SVVA', '01', "
                          "'FlGesVarianti=1\r\nIdVarianteBASE=VB')"));
    EXPECT_EQ(Modulo->GeneraDettaglioAuto(96, Righe.get(), Dettagli.get(), QStringLiteral("ROSSO"), QString(), QString(),
                                          QString(), 3, 0, 0, EncodeDate(2026, 3, 2), QString(), nullptr, 0),
              3);
    EXPECT_EQ(Dettaglio(), QString());
}

TEST_F(DettaglioAuto, CampiDelDettaglio)
{
    // A local work table: Stato 2, the balance saldo on the first detail only, the detail fulfilled.
    Modulo->GeneraDettaglioAuto(0, Righe.get(), Dettagli.get(), QString(), QString(), QString(), QString(), 5, 3, 12,
                                EncodeDate(2026, 3, 2), QStringLiteral("DT"), nullptr, 0);
    QStringList r;
    for (Dettagli->First(); !Dettagli->Eof(); Dettagli->Next()) {
        QStringList c;
        for (const QString &f : CampiDettaglio)
            c << Dettagli->FieldByName(f.section(QLatin1Char(':'), 0, 0))->AsString();
        r << c.join(QLatin1Char(','));
    }
    EXPECT_EQ(r, (QStringList{QStringLiteral("2,30,31,,,L1,,4,0,3,12"), QStringLiteral("2,30,31,,,L2,,1,0,,12")}));

    // A client dataset of the company's details: the document type instead of the state.
    TXClientDataSet cds;
    cds.SetDBConnection(&Db);
    cds.UsaDizionario = false;
    cds.SetCommandText(QStringLiteral("SELECT * FROM DettQtaDoc WHERE KDettQta = -1"));
    cds.Open();
    Modulo->GeneraDettaglioAuto(0, Righe.get(), &cds, QString(), QString(), QString(), QString(), 5, 0, 0,
                                EncodeDate(2026, 3, 2), QStringLiteral("DT"), nullptr, 0);
    cds.First();
    EXPECT_EQ(cds.FieldByName(QStringLiteral("FlTipoDocumento"))->AsInteger(), 0);
    EXPECT_EQ(cds.FieldByName(QStringLiteral("KRigoDoc"))->AsInteger(), 31);
    EXPECT_EQ(Dettaglio(&cds), QStringLiteral("L1::4|L2::1"));
}

TEST_F(DettaglioAuto, ErroriEDatiNonValidi)
{
    // A unit the stock module cannot convert: raised, with the product; the details appended before
    // the failure stay, no half-made one. (The landed stock module always finds a factor: a module
    // that refuses the conversion back of a given quantity stands in for one that does not.)
    {
        MagazzinoSenzaConversioni senza(&Db);
        Rigo(QStringLiteral("LOT"), 2, QStringLiteral("KG"), 0);
        try {
            Genera(4);
            ADD_FAILURE() << "nessuna eccezione";
        } catch (const std::exception &e) {
            EXPECT_EQ(TestoEccezione(e), QStringLiteral("Impossibile convertire quantità.\nCodice articolo: LOT"));
        }
        EXPECT_EQ(Dettaglio(), QString());
        senza.Rifiuta = 3;
        try {
            Genera(10);
            ADD_FAILURE() << "nessuna eccezione";
        } catch (const std::exception &e) {
            EXPECT_EQ(TestoEccezione(e), QStringLiteral("Impossibile convertire quantità.\nCodice articolo: LOT"));
        }
        EXPECT_EQ(Dettaglio(), QStringLiteral("L1::4"));
    }
    InstallaServiziMagazzino(Magazzino);
    // No open year at the date: a warning, the whole quantity back.
    Rigo(QStringLiteral("LOT"), 2);
    EXPECT_EQ(Modulo->GeneraDettaglioAuto(0, Righe.get(), Dettagli.get(), QString(), QString(), QString(), QString(), 4,
                                          0, 0, EncodeDate(2030, 1, 1), QStringLiteral("DT"), nullptr, 0),
              4);
    EXPECT_TRUE(Messaggi().endsWith(QStringLiteral("Errore in lettura esercizi aperti, controllare protocolli di "
                                                   "magazzino\nGenerazione automatica dei lotti non possibile")));
    EXPECT_EQ(Dettaglio(), QString());
    // A type without rows of its own.
    try {
        Genera(4, nullptr, 7);
        ADD_FAILURE() << "nessuna eccezione";
    } catch (const std::exception &e) {
        EXPECT_EQ(TestoEccezione(e), QStringLiteral("Generazione automatica dei lotti non prevista per il tipo documento 7"));
    }
    // A product without settings takes its balances as they come, without lot conditions; a code
    // with a quote stays a literal.
    Rigo(QStringLiteral("NO'NE"), 2);
    EXPECT_EQ(Genera(4), 4);
    EXPECT_EQ(Messaggi(), QString());
}

} // namespace
