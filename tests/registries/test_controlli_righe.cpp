// The checks of document rows: the automatic quantity detail, minimum quantities, accrual dates,
// new lots and their dates, the warehouse of a row, the rows whose variable component needs a look
// and the lots of a subcontracting row's production orders.
#include "ditta_controlli_righe.h"

#include "context/record_ditta.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"

namespace
{

TDateTime G(int a, int m, int g) { return EncodeDate(a, m, g); }

// The message of what the call raised; empty when it raised nothing.
QString Errore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return TestoEccezione(e);
    }
    return QString();
}

// The rows and details of an order being edited: one head, one row, the details the caller keeps.
struct DettagliAutomatici : DittaControlliRighe {
    TXCustomClientDataSet Testa, Righe, Dett;

    DettagliAutomatici()
    {
        CreaMemoria(Testa, {QStringLiteral("KOrdiniCliT:I")});
        CreaMemoria(Righe, {QStringLiteral("KOrdiniCliT:I"), QStringLiteral("KOrdiniCliR:I"),
                            QStringLiteral("KOrdiniForR:I"), QStringLiteral("KMovRieD:I"),
                            QStringLiteral("IdProdotto:S"), QStringLiteral("QuantitaOrd:F"),
                            QStringLiteral("Quantita:F"), QStringLiteral("IdMagazzino:I"), QStringLiteral("IdUm:S"),
                            QStringLiteral("IdUmORI:S"), QStringLiteral("FATTCONVPRODORI:F")});
        CreaMemoria(Dett, {QStringLiteral("KTestaDoc:I"), QStringLiteral("KRigoDoc:I"), QStringLiteral("IdVariante:S"),
                           QStringLiteral("Gruppo:S"), QStringLiteral("IdLotto:S"), QStringLiteral("Contatore:I"),
                           QStringLiteral("Quantita:F"), QStringLiteral("QuantitaORI:F"), QStringLiteral("Stato:I")});
        Testa.AppendRecord({70});
    }
    // The row being edited: product, quantity and warehouse.
    void Rigo(const char *prodotto, double quantita, int magazzino = 1, int chiave = 700)
    {
        Righe.EmptyDataSet();
        Righe.Append();
        Righe.FieldByName(QStringLiteral("KOrdiniCliT"))->SetAsInteger(70);
        Righe.FieldByName(QStringLiteral("KOrdiniCliR"))->SetAsInteger(chiave);
        Righe.FieldByName(QStringLiteral("KOrdiniForR"))->SetAsInteger(chiave);
        Righe.FieldByName(QStringLiteral("KMovRieD"))->SetAsInteger(chiave);
        Righe.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QLatin1String(prodotto));
        Righe.FieldByName(QStringLiteral("QuantitaOrd"))->SetAsFloat(quantita);
        Righe.FieldByName(QStringLiteral("Quantita"))->SetAsFloat(quantita);
        Righe.FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(magazzino);
        Righe.Post();
        Righe.Edit();
    }
    // A detail the row already has, both in the local work table and in the caller's dataset.
    void Dettaglio(int contatore, const char *variante, const char *gruppo, const char *lotto, int stato = 0)
    {
        Esegui(QStringLiteral("INSERT INTO t_OrdCliDet (KRigoDoc, KTestaDoc, IdVariante, Gruppo, IdLotto, Contatore, "
                              "Quantita, Stato) VALUES (700, 70, '%1', '%2', '%3', %4, 1, %5)")
                   .arg(QLatin1String(variante), QLatin1String(gruppo), QLatin1String(lotto))
                   .arg(contatore)
                   .arg(stato),
               &Locale);
        Dett.AppendRecord({70, 700, QLatin1String(variante), QLatin1String(gruppo), QLatin1String(lotto), contatore, 1.0,
                           QVariant(), stato});
    }
    // The caller's details, one "variant/location/lot quantity state" per row.
    QString Dettagli()
    {
        QStringList r;
        for (Dett.First(); !Dett.Eof(); Dett.Next())
            r << QStringLiteral("%1/%2/%3 %4 %5")
                     .arg(Dett.FieldByName(QStringLiteral("IdVariante"))->AsString(),
                          Dett.FieldByName(QStringLiteral("Gruppo"))->AsString(),
                          Dett.FieldByName(QStringLiteral("IdLotto"))->AsString())
                     .arg(Dett.FieldByName(QStringLiteral("Quantita"))->AsFloat())
                     .arg(Dett.FieldByName(QStringLiteral("Stato"))->AsInteger());
        return r.join(QLatin1Char('|'));
    }
    bool Controlla(int tipo, bool check, double vecchia, bool varianti = true, bool gruppi = true, bool lotti = true)
    {
        return Modulo->CheckModDettQtaAuto(tipo, check, varianti, gruppi, lotti, &Testa, &Righe, &Dett, vecchia);
    }
};

} // namespace

TEST_F(DettagliAutomatici, IlDettaglioNuovoPrendeIlValoreBaseDellaGestione)
{
    struct Caso {
        const char *prodotto;
        int magazzino;
        bool gruppi, lotti;
        const char *atteso;
    } casi[] = {
        {"LOT", 1, true, true, "//BASE 12 2"},
        // Lots and locations both kept: the location, and no lot.
        {"ENT", 1, true, true, "/BASE/ 12 2"},
        // The branch keeps no locations; lots not asked for; neither asked for.
        {"ENT", 2, true, true, "//BASE 12 2"},
        {"ENT", 1, true, false, "/BASE/ 12 2"},
        {"LOT", 1, true, false, ""},
        // Variants, no management at all, an unknown product: never an automatic detail.
        {"VAR", 1, true, true, ""},
        {"NUL", 1, true, true, ""},
        {"IGNOTO", 1, true, true, ""},
        {"", 1, true, true, ""},
    };
    for (const Caso &c : casi) {
        Dett.EmptyDataSet();
        Rigo(c.prodotto, 12, c.magazzino);
        EXPECT_TRUE(Controlla(2, false, 5, true, c.gruppi, c.lotti)) << c.prodotto;
        EXPECT_EQ(Dettagli(), QLatin1String(c.atteso)) << c.prodotto << " " << c.magazzino;
        if (!Dett.IsEmpty()) {
            Dett.First();
            EXPECT_EQ(Dett.FieldByName(QStringLiteral("KTestaDoc"))->AsInteger(), 70);
            EXPECT_EQ(Dett.FieldByName(QStringLiteral("KRigoDoc"))->AsInteger(), 700);
        }
    }
    // A base location of blanks makes a detail of nothing: none is kept.
    Configura("SBAS", "01", QStringLiteral("FlGesOrdineCli=1\nGruppoBASE=  "));
    Dett.EmptyDataSet();
    Rigo("UBI", 12);
    EXPECT_TRUE(Controlla(2, false, 5));
    EXPECT_EQ(Dettagli(), QString());
    EXPECT_EQ(Dett.State(), dsBrowse);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(DettagliAutomatici, SoloIlDettaglioAutomaticoSegueLaQuantita)
{
    // The one automatic detail follows the row; a state 0 becomes 1, another stays.
    Rigo("LOT", 9);
    Dettaglio(3, "", "", "base");
    EXPECT_TRUE(Controlla(2, false, 1));
    EXPECT_EQ(Dettagli(), QStringLiteral("//base 9 1"));
    Rigo("LOT", 4);
    EXPECT_TRUE(Controlla(2, false, 9));
    EXPECT_EQ(Dettagli(), QStringLiteral("//base 4 1"));

    // Blanks are no variant or location: still the automatic detail.
    Esegui(QStringLiteral("DELETE FROM t_OrdCliDet"), &Locale);
    Dett.EmptyDataSet();
    Dettaglio(6, "  ", " ", "BASE");
    Rigo("LOT", 8);
    EXPECT_TRUE(Controlla(2, false, 1));
    EXPECT_EQ(Dettagli(), QStringLiteral("  / /BASE 8 1"));

    // A detail chosen by hand, or two, are the user's: nothing changes.
    Esegui(QStringLiteral("DELETE FROM t_OrdCliDet"), &Locale);
    Dett.EmptyDataSet();
    Dettaglio(4, "", "", "L7");
    Rigo("LOT", 6);
    EXPECT_TRUE(Controlla(2, false, 1));
    EXPECT_EQ(Dettagli(), QStringLiteral("//L7 1 0"));
    Dettaglio(5, "", "", "BASE");
    EXPECT_TRUE(Controlla(2, false, 1));
    EXPECT_EQ(Dettagli(), QStringLiteral("//L7 1 0|//BASE 1 0"));

    // An unchanged quantity (at the quantity's decimals) is left alone without reading a detail:
    // supplier orders keep their details in a work table this company lacks.
    Rigo("LOT", 6.0004);
    EXPECT_TRUE(Controlla(12, false, 6));
    Rigo("LOT", 7);
    EXPECT_TRUE(Errore([&] { Controlla(12, false, 6); }).contains(QStringLiteral("t_OrdForDet")));
    // Types without details, or whose details the company does not manage.
    EXPECT_TRUE(Controlla(1, false, 6));
    EXPECT_TRUE(Controlla(4, false, 6));
}

TEST_F(DettagliAutomatici, ConFlCheckNonScriveNulla)
{
    struct Caso {
        const char *prodotto;
        const char *lotto; // the row's one detail; null for none
        bool nuovo;
        bool atteso;
    } casi[] = {
        {"LOT", nullptr, false, false}, // no detail yet
        {"LOT", "BASE", false, false},  // only the automatic one
        {"LOT", "L7", false, true},     // details given by hand
        {"LOT", "L7", true, false},     // a row being inserted
        {"NUL", nullptr, false, true},  // nothing to detail
        {"VAR", nullptr, false, true},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM t_OrdCliDet"), &Locale);
        Dett.EmptyDataSet();
        if (c.lotto)
            Dettaglio(1, "", "", c.lotto);
        if (c.nuovo) {
            Righe.Cancel();
            Righe.Append();
            Righe.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QLatin1String(c.prodotto));
            Righe.FieldByName(QStringLiteral("KOrdiniCliR"))->SetAsInteger(700);
        } else {
            Rigo(c.prodotto, 3);
        }
        const QString prima = Dettagli();
        EXPECT_EQ(Controlla(2, true, 3), c.atteso) << c.prodotto << " " << (c.lotto ? c.lotto : "-") << c.nuovo;
        EXPECT_EQ(Dettagli(), prima);
    }
}

TEST_F(DettagliAutomatici, AbbigliamentoERientriDaTerzista)
{
    // The apparel module's products keep their own details.
    UtenteCorrente().Moduli.Add(QStringLiteral("MBAS"));
    Rigo("MOD", 5);
    EXPECT_TRUE(Controlla(2, false, 1));
    EXPECT_EQ(Dettagli(), QString());
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS")});
    EXPECT_TRUE(Controlla(2, false, 1));
    EXPECT_EQ(Dettagli(), QStringLiteral("//BASE 5 2"));

    // A subcontracting return keeps the quantity in the row's original unit too: divided by the
    // row's factor when that unit is another.
    for (const auto &[um, atteso] : {std::pair{"KG", 2.5}, std::pair{"pz", 10.0}}) {
        Dett.EmptyDataSet();
        Rigo("LOT", 10, 1, 900);
        Righe.FieldByName(QStringLiteral("IdUm"))->SetAsString(QStringLiteral("PZ"));
        Righe.FieldByName(QStringLiteral("IdUmORI"))->SetAsString(QLatin1String(um));
        Righe.FieldByName(QStringLiteral("FATTCONVPRODORI"))->SetAsFloat(4);
        EXPECT_TRUE(Controlla(23, false, 1));
        Dett.First();
        EXPECT_DOUBLE_EQ(Dett.FieldByName(QStringLiteral("QuantitaORI"))->AsFloat(), atteso) << um;
        EXPECT_TRUE(Dett.FieldByName(QStringLiteral("KTestaDoc"))->IsNull());
    }
}

// --------------------------------------------------------------------------- minimum quantities

TEST_F(DittaControlliRighe, MinimoOrdinabile)
{
    struct Caso {
        int tipo;
        const char *causale, *prodotto, *um;
        int tipoRigo;
        double quantita, fattore;
        bool atteso;
        const char *errore;
    } casi[] = {
        {2, "O1", "LOT", "PZ", 1, 12, 1, true, ""},
        {2, "O1", "LOT", "pz", 1, 10, 1, true, ""},
        {2, "O1", "LOT", "PZ", 1, 9.9999999991, 1, true, ""}, // equal at the quantity's decimals
        {2, "O1", "LOT", "PZ", 1, 5, 1, false,
         "La quantità del rigo <5,000> è inferiore al minimo ordinabile del prodotto LOT <10,000>"},
        {2, "O1", "LOT", "PZ", 1, -3, 1, false,
         "La quantità del rigo <-3,000> è inferiore al minimo ordinabile del prodotto LOT <10,000>"},
        // Boxes of twelve: by the row's factor, else by the product's unit.
        {2, "O1", "LOT", "CF", 1, 1, 12, true, ""},
        // No unit: the row's factor alone.
        {2, "O1", "LOT", "", 1, 1, 12, true, ""},
        {2, "O1", "LOT", "CF", 1, 0.5, 0, false,
         "La quantità del rigo <6,000> è inferiore al minimo ordinabile del prodotto LOT <10,000>"},
        // No minimum, no check by the causal, unknown or missing causal, other types, no product.
        {2, "O1", "NUL", "PZ", 1, 0, 1, true, ""},
        {2, "O0", "LOT", "PZ", 1, 1, 1, true, ""},
        {2, "ZZ", "LOT", "PZ", 1, 1, 1, true, ""},
        {2, "", "LOT", "PZ", 1, 1, 1, true, ""},
        {1, "O1", "LOT", "PZ", 1, 1, 1, true, ""},
        {99, "O1", "LOT", "PZ", 1, 1, 1, true, ""},
        {2, "O1", "", "PZ", 1, 1, 1, true, ""},
        {2, "O'X", "D'A", "PZ", 1, 1, 1, false,
         "La quantità del rigo <1,000> è inferiore al minimo ordinabile del prodotto D'A <3,000>"},
        {4, "F1", "LOT", "PZ", 1, 1, 1, false,
         "La quantità del rigo <1,000> è inferiore al minimo ordinabile del prodotto LOT <10,000>"},
        {2, "O1", "IGNOTO", "PZ", 1, 1, 1, false, "Codice prodotto <IGNOTO> non valido."},
    };
    for (const Caso &c : casi) {
        QString err;
        EXPECT_EQ(Modulo->ControllaMinQuantita(c.tipo, QString::fromUtf8(c.causale), QString::fromUtf8(c.prodotto),
                                               QLatin1String(c.um), c.tipoRigo, c.quantita, c.fattore, true, err),
                  c.atteso)
            << c.tipo << " " << c.causale << " " << c.prodotto << " " << c.quantita;
        EXPECT_EQ(err, QString::fromUtf8(c.errore)) << c.quantita;
    }
    // A binding causal raises the same text.
    QString err;
    EXPECT_EQ(Errore([&] {
                  Modulo->ControllaMinQuantita(2, QStringLiteral("O2"), QStringLiteral("LOT"), QStringLiteral("PZ"), 1,
                                               4, 1, true, err);
              }),
              QStringLiteral("La quantità del rigo <4,000> è inferiore al minimo ordinabile del prodotto LOT <10,000>"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());

    // Without the stock module the row's boxes cannot be brought into pieces: said, not checked.
    InstallaServiziMagazzino(nullptr);
    err.clear();
    EXPECT_FALSE(Modulo->ControllaMinQuantita(2, QStringLiteral("O2"), QStringLiteral("LOT"), QStringLiteral("CF"), 1,
                                              100, 12, true, err));
    EXPECT_EQ(err, QString());
    EXPECT_EQ(Messaggi(),
              QStringLiteral("I:Impossibile convertire quantità, il controllo con il minimo ordinabile non sarà effettuato"));
    // The same unit needs no conversion.
    EXPECT_TRUE(Modulo->ControllaMinQuantita(2, QStringLiteral("O1"), QStringLiteral("LOT"), QStringLiteral("PZ"), 1,
                                             100, 1, true, err));
    InstallaServiziMagazzino(Magazzino);
}

TEST_F(DittaControlliRighe, QualiRigheHannoIlControllo)
{
    struct Caso {
        int tipo;
        const char *causale;
        int tipoRigo;
        bool controllaTipo;
        bool atteso;
        TXTipoControlloQuantita tipoControllo;
    } casi[] = {
        {2, "O1", 1, true, true, cqNonVincolante},
        {2, "O2", 1, true, true, cqVincolante},
        {2, "O0", 1, true, false, cqNessuno},
        {4, "F1", 1, true, true, cqNonVincolante},
        {12, "A1", 1, true, true, cqNonVincolante},
        {14, "Q2", 1, true, true, cqVincolante},
        // The supplier causals' own flag: an order causal of a customer is not a supplier's.
        {12, "O2", 1, true, false, cqNessuno},
        // Row kinds that never take it: none, descriptions, expense recovery, goods without
        // quantity, packaging contributions, provisional products of offers, unconfigured kinds.
        {2, "O1", 0, true, false, cqNessuno},
        {2, "O1", 2, true, false, cqNessuno},
        {2, "O1", 3, true, false, cqNessuno},
        {2, "O1", 7, true, false, cqNessuno},
        {2, "O1", 36, true, false, cqNessuno},
        {4, "F1", 5, true, false, cqNessuno},
        {2, "O1", 9, true, false, cqNessuno},
        // Without the row kinds' test the causal alone decides.
        {2, "O1", 2, false, true, cqNonVincolante},
        {4, "F1", 5, false, true, cqNonVincolante},
    };
    for (const Caso &c : casi) {
        TXTipoControlloQuantita tipo = cqVincolante;
        EXPECT_EQ(Modulo->EseguiControlliQuantitaMinima(c.tipo, QLatin1String(c.causale), QStringLiteral("LOT"),
                                                        QStringLiteral("PZ"), c.tipoRigo, 1, 1, c.controllaTipo, tipo),
                  c.atteso)
            << c.tipo << " " << c.causale << " " << c.tipoRigo;
        EXPECT_EQ(tipo, c.tipoControllo) << c.tipo << " " << c.causale << " " << c.tipoRigo;
    }
}

TEST_F(DittaControlliRighe, MinimoAcquistabile)
{
    struct Caso {
        const char *fornitore;
        double quantita;
        bool atteso;
        const char *errore;
    } casi[] = {
        // The supplier's own minimum comes before the product's.
        {"F1", 40, false, "La quantità del rigo <40,000> è inferiore al minimo acquistabile del prodotto LOT <50,000>"},
        {"F1", 50, true, ""},
        // A supplier's row of 0, one of a category, none: the product's 20.
        {"F2", 19, false, "La quantità del rigo <19,000> è inferiore al minimo acquistabile del prodotto LOT <20,000>"},
        {"F3", 20, true, ""},
        {"", 19, false, "La quantità del rigo <19,000> è inferiore al minimo acquistabile del prodotto LOT <20,000>"},
        {"F'9", 25, true, ""},
    };
    for (const Caso &c : casi) {
        TParamCtrlMinimoAcq r;
        r.Inizializza();
        r.FlTipoDocumento = 12;
        r.IdCausale = QStringLiteral("A1");
        r.IdProdotto = QStringLiteral("LOT");
        r.IdUmDoc = QStringLiteral("PZ");
        r.TipoRigo = 1;
        r.Quantita = c.quantita;
        r.FattConvProd = 1;
        r.IdFornitore = QLatin1String(c.fornitore);
        QString err;
        EXPECT_EQ(Modulo->ControllaMinQuantitaAcquistabile(r, true, err), c.atteso) << c.fornitore << " " << c.quantita;
        EXPECT_EQ(err, QString::fromUtf8(c.errore));
    }
    TParamCtrlMinimoAcq r;
    r.FlTipoDocumento = 14;
    r.IdCausale = QStringLiteral("Q2");
    r.IdProdotto = QStringLiteral("LOT");
    r.IdUmDoc = QStringLiteral("CF");
    r.TipoRigo = 1;
    r.Quantita = 4;
    r.FattConvProd = 12;
    r.IdFornitore = QStringLiteral("F1");
    QString err;
    EXPECT_EQ(Errore([&] { Modulo->ControllaMinQuantitaAcquistabile(r, true, err); }),
              QStringLiteral("La quantità del rigo <48,000> è inferiore al minimo acquistabile del prodotto LOT <50,000>"));
    // A quantity that cannot be converted raises, whatever the kind of the check.
    InstallaServiziMagazzino(nullptr);
    r.IdCausale = QStringLiteral("Q2");
    EXPECT_EQ(Errore([&] { Modulo->ControllaMinQuantitaAcquistabile(r, true, err); }),
              QStringLiteral("Impossibile convertire quantità, il controllo con il minimo ordinabile non sarà effettuato"));
    r.FlTipoDocumento = 12;
    r.IdCausale = QStringLiteral("A1");
    EXPECT_NE(Errore([&] { Modulo->ControllaMinQuantitaAcquistabile(r, true, err); }), QString());
    InstallaServiziMagazzino(Magazzino);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(DittaControlliRighe, LeRigheSiFermanoSullaRigaRifiutata)
{
    TXCustomClientDataSet righe;
    CreaMemoria(righe, {QStringLiteral("IdProdotto:S"), QStringLiteral("IdUm:S"), QStringLiteral("TipoRigo:I"),
                        QStringLiteral("QuantitaOrd:F"), QStringLiteral("FattConvProd:F")});
    QString err;
    // No rows: nothing to refuse.
    EXPECT_TRUE(Modulo->ControllaQuantitaRighe(12, QStringLiteral("F1"), QStringLiteral("A1"), &righe, true, err));
    righe.AppendRecord({QStringLiteral("LOT"), QStringLiteral("PZ"), 1, 60.0, 1.0});
    righe.AppendRecord({QStringLiteral("NUL"), QStringLiteral("PZ"), 1, 1.0, 1.0});
    righe.AppendRecord({QStringLiteral("LOT"), QStringLiteral("CF"), 1, 5.0, 12.0});
    EXPECT_TRUE(Modulo->ControllaQuantitaRighe(12, QStringLiteral("F1"), QStringLiteral("A1"), &righe, true, err));
    EXPECT_TRUE(righe.Eof());
    EXPECT_EQ(err, QString());

    righe.AppendRecord({QStringLiteral("LOT"), QStringLiteral("PZ"), 1, 30.0, 1.0});
    righe.AppendRecord({QStringLiteral("LOT"), QStringLiteral("PZ"), 1, 10.0, 1.0});
    EXPECT_FALSE(Modulo->ControllaQuantitaRighe(12, QStringLiteral("F1"), QStringLiteral("A1"), &righe, true, err));
    // The dataset stands on the row the message speaks of.
    EXPECT_EQ(righe.RecNo(), 4);
    EXPECT_EQ(err, QStringLiteral("La quantità del rigo <30,000> è inferiore al minimo acquistabile del prodotto LOT <50,000>"));
    // A binding causal raises on that row, and leaves the dataset there too.
    EXPECT_NE(Errore([&] { Modulo->ControllaQuantitaRighe(12, QStringLiteral("F1"), QStringLiteral("A2"), &righe, true, err); }),
              QString());
    EXPECT_EQ(righe.RecNo(), 4);
}

// --------------------------------------------------------------------------- accrual dates

TEST_F(DittaControlliRighe, DateDiCompetenza)
{
    struct Caso {
        int tipo;
        TDateTime data, attesa;
    } casi[] = {
        {0, G(2024, 2, 15), G(2024, 2, 15)}, {1, G(2024, 2, 15), G(2024, 2, 29)}, {1, G(2025, 2, 1), G(2025, 2, 28)},
        {5, G(2025, 12, 31), G(2025, 12, 31)}, {1, 0, 0}, {0, 0, 0},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->BBAS_DataCompetenzaDoc(c.tipo, c.data, nullptr), c.attesa) << c.tipo << " " << c.data;

    TXCustomClientDataSet testa, righe;
    CreaMemoria(testa, {QStringLiteral("DataDocumento:D"), QStringLiteral("DataInizioComp:D"),
                        QStringLiteral("DataFineComp:D")});
    CreaMemoria(righe, {QStringLiteral("DataInizioComp:D"), QStringLiteral("DataFineComp:D")});
    testa.AppendRecord({QDateTime(QDate(2024, 2, 15), QTime()), QDateTime(QDate(2024, 1, 1), QTime()),
                        QDateTime(QDate(2024, 6, 30), QTime())});
    auto date = [&]() {
        return QStringLiteral("%1 %2").arg(righe.FieldByName(QStringLiteral("DataInizioComp"))->AsString(),
                                           righe.FieldByName(QStringLiteral("DataFineComp"))->AsString());
    };
    struct CasoRigo {
        int gestione;
        TDateTime contabile, inizio; // the row's start before the call
        const char *attese;
    } righeCasi[] = {
        {1, 0, 0, "01/01/2024 30/06/2024"},
        {1, 0, G(2024, 3, 3), "03/03/2024 30/06/2024"},
        {2, G(2025, 2, 10), 0, "10/02/2025 28/02/2025"},
        {2, 0, 0, "15/02/2024 29/02/2024"},
        {2, 0, G(2024, 3, 3), "03/03/2024 29/02/2024"},
        {0, 0, G(2024, 3, 3), " "},
        {7, 0, G(2024, 3, 3), " "},
    };
    for (const CasoRigo &c : righeCasi) {
        righe.EmptyDataSet();
        righe.Append();
        if (c.inizio != 0)
            righe.FieldByName(QStringLiteral("DataInizioComp"))->SetAsDateTime(c.inizio);
        Modulo->BBAS_AssegnaDateCompetenzaRigoDoc(c.gestione, &testa, &righe, c.contabile);
        EXPECT_EQ(date(), QLatin1String(c.attese)) << c.gestione << " " << c.contabile;
    }
    // A row not being edited is left as it is.
    righe.Post();
    Modulo->BBAS_AssegnaDateCompetenzaRigoDoc(1, &testa, &righe, 0);
    EXPECT_EQ(date(), QStringLiteral(" "));
}

// --------------------------------------------------------------------------- lots

TEST_F(DittaControlliRighe, NuovoLotto)
{
    TXCustomClientDataSet lotti;
    CreaMemoria(lotti, {QStringLiteral("IdProdotto:S"), QStringLiteral("IdLotto:S"), QStringLiteral("FlTipoLotto:S"),
                        QStringLiteral("FlTipoDocumento:I"), QStringLiteral("DataCreazione:D"),
                        QStringLiteral("DataScadenza:D")});
    struct Caso {
        int tipoData;
        const char *prodotto, *lotto, *tipoLotto;
        TDateTime documento, registrazione;
        const char *atteso; // kind, creation, expiry
    } casi[] = {
        {2, "LOT", "L1", "", G(2026, 1, 10), G(2026, 1, 12), "A 10/01/2026 09/02/2026"},
        {1, "LOT", "L1", "P", G(2026, 1, 10), G(2026, 1, 12), "P 12/01/2026 11/02/2026"},
        {0, "LOT", "L1", "", G(2026, 1, 10), G(2026, 1, 12), "A 02/03/2026 01/04/2026"},
        // A missing date falls back on the working date; an unknown kind of date too.
        {2, "LOT", "L1", "", 0, G(2026, 1, 12), "A 02/03/2026 01/04/2026"},
        {5, "LOT", "L1", "", G(2026, 1, 10), G(2026, 1, 12), "A 02/03/2026 01/04/2026"},
        // The base lot (whatever its case) and a product without days never expire.
        {2, "LOT", "base", "", G(2026, 1, 10), 0, "A 10/01/2026 31/12/2100"},
        {2, "NUL", "L1", "", G(2026, 1, 10), 0, "A 10/01/2026 31/12/2100"},
        {2, "D'A", "L'1", "", G(2026, 1, 10), 0, "A 10/01/2026 31/12/2100"},
    };
    for (const Caso &c : casi) {
        Configura("SLOT", "01", QStringLiteral("IdLottoBase=BASE\nFlTipoDataCreazione=%1").arg(c.tipoData));
        lotti.EmptyDataSet();
        lotti.Append();
        EXPECT_TRUE(Modulo->InserisciNuovoLotto(&lotti, QString::fromUtf8(c.prodotto), QString::fromUtf8(c.lotto),
                                                QLatin1String(c.tipoLotto), 10, c.documento, c.registrazione, false));
        EXPECT_EQ(QStringLiteral("%1 %2 %3")
                      .arg(lotti.FieldByName(QStringLiteral("FlTipoLotto"))->AsString(),
                           lotti.FieldByName(QStringLiteral("DataCreazione"))->AsString(),
                           lotti.FieldByName(QStringLiteral("DataScadenza"))->AsString()),
                  QLatin1String(c.atteso))
            << c.tipoData << " " << c.lotto;
        // Without FlRegistra the caller's record is filled, not posted.
        EXPECT_EQ(lotti.State(), dsInsert);
        EXPECT_EQ(lotti.FieldByName(QStringLiteral("FlTipoDocumento"))->AsInteger(), 10);
    }
    // Without FlRegistra on a record that is not being edited: the warning and false.
    lotti.Cancel();
    EXPECT_FALSE(Modulo->InserisciNuovoLotto(&lotti, QStringLiteral("LOT"), QStringLiteral("L9"), QString(), 10,
                                             G(2026, 1, 10), 0, false));
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("A:Errore in creazione anagrafica lotto <L9>. Errore: ")));
    EXPECT_TRUE(Modulo->InserisciNuovoLotto(nullptr, QStringLiteral("LOT"), QStringLiteral("L9"), QString(), 10, 0, 0,
                                            false) == false);
    EXPECT_EQ(Messaggi(),
              QStringLiteral("A:Errore in creazione anagrafica lotto <L9>. Errore: Tabella dei lotti non indicata"));
}

TEST_F(DittaControlliRighe, NuovoLottoRegistrato)
{
    TXClientTable lotti;
    lotti.SetDBConnection(&Db);
    lotti.SetXTableName(QStringLiteral("Lotti"));
    lotti.SetXWhereVuoto(QStringLiteral("IdProdotto = ''"));
    lotti.Open();
    // A pending edit of the caller goes first.
    lotti.Append();
    lotti.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("ABBANDONATO"));
    EXPECT_TRUE(Modulo->InserisciNuovoLotto(&lotti, QStringLiteral("LOT"), QStringLiteral("L1"), QString(), 11,
                                            G(2026, 1, 10), 0, true));
    EXPECT_EQ(lotti.State(), dsBrowse);
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlTipoLotto || ' ' || FlTipoDocumento || ' ' || substr(DataCreazione, 1, 10) "
                                    "|| ' ' || substr(DataScadenza, 1, 10) FROM Lotti WHERE IdProdotto = 'LOT'")),
              QStringLiteral("A 11 2026-01-10 2026-02-09"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Lotti")), QStringLiteral("1"));

    // The same lot again: the database refuses it; the append made for it is taken back before the
    // warning, so the caller's table is not left with a pending record.
    EXPECT_FALSE(Modulo->InserisciNuovoLotto(&lotti, QStringLiteral("LOT"), QStringLiteral("L1"), QString(), 11,
                                             G(2026, 1, 10), 0, true));
    EXPECT_EQ(lotti.State(), dsBrowse);
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("A:Errore in creazione anagrafica lotto <L1>. Errore: ")));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Lotti")), QStringLiteral("1"));
}

TEST_F(DittaControlliRighe, DataDeiLotti)
{
    TXCustomClientDataSet testa;
    CreaMemoria(testa, {QStringLiteral("DataDocumento:D"), QStringLiteral("DataMovimento:D"),
                        QStringLiteral("DataDocEsterno:D"), QStringLiteral("RifDocumento:S")});
    testa.AppendRecord({QDateTime(QDate(2026, 1, 1), QTime()), QDateTime(QDate(2026, 1, 2), QTime()),
                        QDateTime(QDate(2026, 1, 3), QTime()), QStringLiteral("DDT 5")});
    const TDateTime documento = G(2026, 1, 1), movimento = G(2026, 1, 2), esterno = G(2026, 1, 3),
                    senzaTesta = G(2026, 1, 4);
    struct Caso {
        int tipoData, tipoDoc;
        TDateTime attesa;
    } casi[] = {
        {1, 23, movimento},  {1, 99, movimento},  {1, 199, movimento}, {1, 96, senzaTesta}, {1, 112, senzaTesta},
        {1, 114, senzaTesta}, {1, 214, senzaTesta}, {1, 2, documento},  {1, 10, documento},  {2, 10, esterno},
        {0, 11, esterno},    {2, 13, esterno},    {2, 23, esterno},    {2, 96, esterno},    {2, 99, documento},
        {2, 199, documento}, {2, 112, senzaTesta}, {2, 114, senzaTesta}, {2, 214, senzaTesta}, {2, 0, documento},
        {2, 2, documento},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->GetDataXLotti(c.tipoData, c.tipoDoc, &testa, senzaTesta), c.attesa)
            << c.tipoData << " " << c.tipoDoc;
    // A movement without a document reference is dated by the movement.
    testa.Edit();
    testa.FieldByName(QStringLiteral("RifDocumento"))->SetAsString(QString());
    testa.Post();
    EXPECT_EQ(Modulo->GetDataXLotti(2, 99, &testa, senzaTesta), movimento);
    EXPECT_EQ(Modulo->GetDataXLotti(2, 199, &testa, senzaTesta), movimento);
}

TEST_F(DittaControlliRighe, LottiDegliOrdiniDiProduzione)
{
    struct ModuloLotti : TDMIBbas {
        using TDMIBbas::LeggiLottiODPRigoCLV;
    } modulo;
    modulo.SetDatabase(&Db);
    QString lotti = QStringLiteral("vecchio");
    // The base lot left out, each lot once (without case, as the server compares them).
    modulo.LeggiLottiODPRigoCLV(1, 500, lotti);
    QStringList elenco = lotti.split(QStringLiteral(", "));
    elenco.sort(Qt::CaseInsensitive);
    EXPECT_EQ(elenco.size(), 3) << lotti.toStdString();
    EXPECT_TRUE(elenco.contains(QStringLiteral("N'L''2'"))) << lotti.toStdString();
    EXPECT_TRUE(elenco.contains(QStringLiteral("N'L10'"))) << lotti.toStdString();
    EXPECT_EQ(lotti.count(QStringLiteral("L1'"), Qt::CaseInsensitive), 1) << lotti.toStdString();
    // Only the work-order requests (32) of that row.
    modulo.LeggiLottiODPRigoCLV(1, 501, lotti);
    EXPECT_EQ(lotti, QStringLiteral("N'L3'"));
    modulo.LeggiLottiODPRigoCLV(1, 999, lotti);
    EXPECT_EQ(lotti, QString());
    // Another kind, or the setting off: nothing.
    modulo.LeggiLottiODPRigoCLV(2, 500, lotti);
    EXPECT_EQ(lotti, QString());
    Configura("SPRB", "01", QStringLiteral("FlLottiODP=0"));
    modulo.LeggiLottiODPRigoCLV(1, 500, lotti);
    EXPECT_EQ(lotti, QString());
}

// --------------------------------------------------------------------------- warehouse of a row

TEST_F(DittaControlliRighe, MagazzinoDelRigo)
{
    TXCustomClientDataSet righe;
    CreaMemoria(righe, {QStringLiteral("IdMagazzino:I")});
    righe.AppendRecord({99});
    TField *campo = righe.FieldByName(QStringLiteral("IdMagazzino"));
    struct Caso {
        int tipo, utente;
        const char *causale;
        int testa, causaleMag, prodotto;
        int atteso;
    } casi[] = {
        // The causal's row: its causal, then the default warehouse.
        {2, 2, "O1", 11, 12, 13, 12},
        {2, 2, "O1", 11, 0, 13, 4},
        // No row of the type: the general row, the user's, then the product's, then the head's.
        {2, 2, "O2", 11, 12, 13, 5},
        {2, 1, "O2", 11, 12, 13, 13},
        {2, 9, "O2", 11, 12, 0, 11},
        {2, 9, "O2", 0, 12, 0, 0},
        // The type's row without a causal, whose levels name nothing.
        {12, 2, "A1", 11, 12, 13, 0},
        {14, 2, "Q2", 11, 12, 13, 11},
        // A row out of use applies not: product, head, causal, the fixed code.
        {2, 2, "O'X", 11, 12, 13, 13},
        {2, 2, "O'X", 11, 12, 0, 11},
        {2, 2, "O'X", 0, 12, 0, 12},
        {2, 2, "O'X", 0, 0, 0, 7},
    };
    for (const Caso &c : casi) {
        righe.Edit();
        Modulo->AssegnaMagazzinoRigo(c.tipo, c.utente, QString::fromUtf8(c.causale), c.testa, c.causaleMag, c.prodotto,
                                     campo);
        EXPECT_EQ(campo->AsInteger(), c.atteso) << c.tipo << " " << c.utente << " " << c.causale;
        righe.Post();
    }
    // Without any selection row the fixed code decides; one that is no number is none.
    Esegui(QStringLiteral("DELETE FROM CfgSelMagazzino"));
    Configura("BBAS", "03", QStringLiteral("IdMagazzino=SEDE"));
    Contesto->LeggiContiFissi(nullptr);
    righe.Edit();
    Modulo->AssegnaMagazzinoRigo(2, 2, QStringLiteral("O1"), 0, 0, 0, campo);
    EXPECT_EQ(campo->AsInteger(), 0);
    righe.Post();

    // An unchanged value is not written; a row not being edited is left alone.
    righe.Edit();
    campo->SetAsInteger(13);
    righe.Post();
    righe.Edit();
    Modulo->AssegnaMagazzinoRigo(2, 2, QStringLiteral("O1"), 0, 0, 13, campo);
    EXPECT_FALSE(righe.Modified());
    righe.Post();
    Modulo->AssegnaMagazzinoRigo(2, 2, QStringLiteral("O1"), 0, 0, 14, campo);
    EXPECT_EQ(campo->AsInteger(), 13);

    // A company without warehouses: 0, whatever the sources say.
    ApplConfig.FlTipoMagazzini = 2;
    righe.Edit();
    Modulo->AssegnaMagazzinoRigo(2, 2, QStringLiteral("O1"), 11, 12, 14, campo);
    EXPECT_EQ(campo->AsInteger(), 0);
    righe.Post();
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

// --------------------------------------------------------------------------- variable components

TEST_F(DittaControlliRighe, RigheConComponenteVariabile)
{
    const std::pair<int, const char *> tipi[] = {{0, "KBolleCliT"},  {1, "KFattCliT"},   {2, "KOrdiniCliT"},
                                                 {4, "KOfferteCliT"}, {10, "KBolleForT"}, {11, "KFattForT"},
                                                 {12, "KOrdiniForT"}, {14, "KOfferteForT"}, {21, "KFattureTT"},
                                                 {101, "KParcellaT"}};
    for (const auto &[tipo, chiave] : tipi) {
        TXCustomClientDataSet righe;
        CreaMemoria(righe, {QLatin1String(chiave) + QStringLiteral(":I"), QStringLiteral("NumOrdine:I")});
        for (int n = 1; n <= 3; ++n)
            righe.AppendRecord({7, n});
        righe.First();
        EXPECT_TRUE(Modulo->SegnalaRigheCmpVariabili(tipo, &righe)) << tipo;
        EXPECT_EQ(Messaggi(), QStringLiteral("A:Attenzione: controllare componente variabile VAR")) << tipo;
        EXPECT_EQ(righe.RecNo(), 2) << tipo;
    }
    // Warehouse movements by their protocol, the subcontracting ones with their sub-row.
    TXCustomClientDataSet mov;
    CreaMemoria(mov, {QStringLiteral("Esercizio:I"), QStringLiteral("Protocollo:I"), QStringLiteral("NumOrdine:I"),
                      QStringLiteral("SubNumOrdine:I")});
    mov.AppendRecord({2026, 40, 2, 1});
    mov.AppendRecord({2026, 40, 2, 0});
    mov.AppendRecord({2026, 41, 1, 0});
    mov.AppendRecord({2026, 41, 1, 2});
    mov.First();
    EXPECT_TRUE(Modulo->SegnalaRigheCmpVariabili(99, &mov));
    EXPECT_EQ(mov.RecNo(), 2);
    EXPECT_TRUE(Modulo->SegnalaRigheCmpVariabili(199, &mov));
    EXPECT_EQ(mov.RecNo(), 4);
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Attenzione: controllare componente variabile UBI\n"
                                         "A:Attenzione: controllare componente variabile ENT"));
    // No marked row, or a type without the check.
    Esegui(QStringLiteral("UPDATE t_MovMag SET FlControllaRigo = 0"), &Locale);
    EXPECT_FALSE(Modulo->SegnalaRigheCmpVariabili(99, &mov));
    EXPECT_FALSE(Modulo->SegnalaRigheCmpVariabili(3, &mov));
    EXPECT_FALSE(Modulo->SegnalaRigheCmpVariabili(22, &mov));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}
