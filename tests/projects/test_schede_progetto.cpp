// Forecast costs from technical sheets on a fixture company: a costing sheet of known figures spread
// over the classes (by the configured keys, prices per unit of the product), what the costing run is
// asked (alternative, quantity, level-by-level), the sheet kept in the stored mode only, a failing
// store taken away again, a failing conversion rolled back; and one real run of the costing module.
#include "ditta_progetti.h"

#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/servizi_magazzino.h"
#include "data/formati.h"
#include "data/tabella.h"
#include "projects/costi/dmis_dba.h"
#include "projects/progetti/scheda_tecnica_progetto.h"

#include <QSqlRecord>

namespace
{
// Project P3 (counter 13): offer rows of PF, which has a preferred technical sheet, and of MAT, which
// has none. PF's production order for the project names alternative 2, its request alternative 1.
const char *const DatiSchede = R"(
INSERT INTO Progetti (IdProgetto, DsProgetto, IdClienteTP, IdCliente, FlStato, KProgetto) VALUES
('P3', 'Quadri su scheda', 'CL', 'C1', 0, 13);
INSERT INTO Articoli (IdProdotto, DsProdotto, FlTipoCarico, IdUm1, IdUm2, FattConv12, CostoStandard) VALUES
('PF', 'Quadro finito', 0, 'PZ', 'CF', 5, 0), ('MAT', 'Cavo', 1, 'PZ', '', 1, 4);
INSERT INTO TipiRigoCFG (FlTipoDocumento, IdCausale, TipoRigo, FlEscludiImporto) VALUES (4, '', 1, 0);
INSERT INTO PRDArticoliSchedeT (KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, DataInizio, DataFine, FlAltPref) VALUES
(1, 'PF', '', 0, '2020-01-01 00:00:00', '2099-12-31 00:00:00', 1);
INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES
(1, 'OF', 2025, 1, 5, '2025-03-10 00:00:00');
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, QuantitaOrd, Prezzo, KOfferteCliR, IdProgetto,
    IdUm, FattConvProd, ControvaloreNN) VALUES
(1, 1, 1, 'MAT', 5, 10, 101, 'P3', 'PZ', 1, 50),
(1, 2, 1, 'PF', 10, 50, 102, 'P3', 'PZ', 1, 500);
INSERT INTO PRDODP (KODP, IdProdotto, IdAlternativa, IdProgetto) VALUES (1, 'PF', 2, 'P3');
INSERT INTO PRDRichieste (KPRDRichiesta, KODP, IdProdotto, IdAlternativa, IdProgetto) VALUES (1, 1, 'PF', 1, 'P3');
)";

// A costing sheet of PF for 10: materials 100; resources 30 for 1.5 h and a setup of 10 for 0.5 h;
// operators 30 for 1.5 h; an external phase of 20 at no quantity; production costs 5 (level 1); a
// component of level 2 that is not kept.
const char *const FoglioNoto = R"(
INSERT INTO t_ValDBProgettiPRD (Contatore, IdProdotto, Livello, IdRigo, TipoRecord, FlFormato, FlTipoCosto, IdUmRigo,
    Quantita, Importo) VALUES
(1, 'PF', 0, 'C1', 0, 0, 0, 'PZ', 20, 60),
(2, 'PF', 2, 'C9', 0, 0, 0, 'PZ', 3, 0),
(3, 'PF', 0, 'C2', 0, 0, 0, 'KG', 8, 40),
(4, 'PF', 0, '', 9, 2, 0, '', 0, %MAT%),
(5, 'PF', 0, 'F1', 1, 1, 1, 'H.', 1.5, 30),
(6, 'PF', 0, 'F1', 1, 1, 3, 'H.', 0.5, 10),
(7, 'PF', 0, 'F2', 1, 1, 2, 'H.', 1.5, 30),
(8, 'PF', 0, 'F3', 1, 1, 4, 'NR', 0, 20),
(9, 'PF', 1, 'V1', 2, 1, 1, '', 0, 5),
(10, 'PF', 0, '', 9, 2, 9, '', 0, 235)
)";

struct SchedeProgetto : DittaProgetti {
    TXDatabase Locale;
    std::unique_ptr<TDMISDba> Costi;
    TTestModuloProduzione Produzione0;
    QList<int> Decimali0;
    // What the costing run was asked, and how it answers.
    QList<TValorizzaDB_Parametri> Richieste;
    QList<bool> Scalari;
    bool Riesce = true;
    QString Materiali = QStringLiteral("100");

    SchedeProgetto() : DittaProgetti(QString::fromUtf8(DatiSchede))
    {
        for (TFormatoNumero f : {fnPrezzoIT, fnValoreIT, fnQuantita}) {
            Decimali0 << Formati().GetDecimali(f);
            Formati().SetDecimali(f, f == fnQuantita ? 3 : 2);
        }
        CreaDatabaseSQLite(Dir.filePath(QStringLiteral("locale.db")), QStringLiteral("PRAGMA user_version = 0;"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), Dir.filePath(QStringLiteral("locale.db")));
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Open();
        Costi.reset(CreaDataModule<TDMISDba>(nullptr));
        Costi->SetDatabase(&Db);
        Costi->SetDatabaseLocale(&Locale);
        Produzione0 = ImpostaTestModuloProduzione([] { return true; });
        Config(QStringLiteral("SCOM"), QStringLiteral("FlGesDetValori=1\nFlTipoValMatCP=2"));
        UtenteCorrente().Data = EncodeDate(2025, 9, 1);
        InstallaSchedeTecnicheProgetto([this](TValorizzaDB_Parametri &p, bool scalare) {
            Richieste << p;
            Scalari << scalare;
            auto *t = static_cast<TXTable *>(p.tDati);
            if (!SvuotaTabella(*t, false, false))
                return false;
            t->Close();
            if (!Riesce)
                return false;
            Locale.ExecuteDirect(QString::fromUtf8(FoglioNoto).replace(QStringLiteral("%MAT%"), Materiali));
            return true;
        });
    }
    ~SchedeProgetto() override
    {
        InstallaValorizzaSchedaTecnica({});
        ImpostaTestModuloProduzione(Produzione0);
        Costi.reset();
        int i = 0;
        for (TFormatoNumero f : {fnPrezzoIT, fnValoreIT, fnQuantita})
            Formati().SetDecimali(f, Decimali0.at(i++));
    }

    bool Valuta(TDataSet *testa = nullptr, TDataSet *dettaglio = nullptr)
    {
        return Modulo->CalcolaValoriProgetto(true, false, false, false, false, QStringLiteral("P3"),
                                             testa ? EncodeDate(2025, 12, 31) : 0, testa, dettaglio, false);
    }
    QList<double> CostiPreventivi()
    {
        QSqlQuery q = Db.Esegui(QStringLiteral(
            "SELECT ValMaterialiPC, ValManodoperaPC, ValLavorazioniPC, ValVariePC FROM ValoriProgetti WHERE KProgetto = 13"));
        QList<double> r;
        if (q.next())
            for (int k = 0; k < 4; ++k)
                r << q.value(k).toDouble();
        return r;
    }
    // The forecast cost rows as "voice number kind key unit qty price value reference".
    QStringList Dettagli()
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT FlVoce, NumOrdine, FlTipoDocumento, KRigoDoc, IdUm, Quantita, Prezzo, "
                                               "Valore, RifDocumento FROM ValoriProgettiD WHERE KProgetto = 13 AND "
                                               "FlCostoRicavo = 0 ORDER BY NumOrdine"));
        QStringList r;
        while (q.next()) {
            QStringList c;
            for (int k = 0; k < 9; ++k)
                c << (k >= 5 && k <= 7 ? QString::number(q.value(k).toDouble()) : q.value(k).toString());
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
};
} // namespace

// The sheet of known figures with the default class keys: materials at the row's unit with the price
// per piece; resources and the setup together, priced per piece of the product (40 / 10, not per
// hour); operators to labour; the external phase to processing, without price at no quantity; the
// production costs for the product's quantity. Numbered on from the row without a sheet. With other
// keys the classes move, and a key of 5 puts its cost nowhere.
TEST_F(SchedeProgetto, FoglioDistribuitoSulleClassi)
{
    ASSERT_TRUE(Valuta()) << Avvisi().value(0).toStdString();
    EXPECT_EQ(Dettagli(), (QStringList{QStringLiteral("0 1 4 101 PZ 5 4 20 OF/1/5"), QStringLiteral("0 2 4 102 PZ 10 10 100 OF/1/5"),
                                       QStringLiteral("9 3 4 102 H. 2 4 40 OF/1/5"), QStringLiteral("3 4 4 102 H. 1.5 3 30 OF/1/5"),
                                       QStringLiteral("6 5 4 102 NR 0 0 20 OF/1/5"), QStringLiteral("9 6 4 102  10 0.5 5 OF/1/5")}));
    const struct {
        const char *chiavi;
        QList<double> totali;
    } casi[] = {
        {"", {120, 30, 20, 45}},
        {"FlCostoLavInternaRisorse=0\nFlCostoLavInternaOperatori=1\nFlCostoLavEsterna=2\nFlCostoProduzione=1", {120, 40, 35, 20}},
        {"FlCostoLavInternaRisorse=5\nFlCostoLavInternaOperatori=5\nFlCostoLavEsterna=5\nFlCostoProduzione=5", {120, 0, 0, 0}},
    };
    for (const auto &c : casi) {
        Config(QStringLiteral("SPRC"), QLatin1String(c.chiavi));
        ASSERT_TRUE(Valuta()) << c.chiavi;
        const QList<double> t = CostiPreventivi();
        ASSERT_EQ(t.size(), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(t[k], c.totali[k], 1e-9) << c.chiavi << " classe " << k;
    }
}

// What the costing run is asked for the row: the production order's alternative before the
// request's, else the preferred sheet's, the detail quantity or else the ordered one converted to the first unit (a quantity that
// converts to 0 counts 1), the kind 5 for semi-finished items of the project, the level-by-level run
// when FlTipoValSL is above 0. A sheet without materials gives no materials row.
TEST_F(SchedeProgetto, RichiestaAlCostoDellaScheda)
{
    const struct {
        const char *modifica;
        int alternativa;
        double quantita;
    } casi[] = {
        {"", 2, 10},
        {"UPDATE OfferteCliRighe SET IdUm = 'CF', FattConvProd = 5 WHERE KOfferteCliR = 102", 2, 50},
        {"INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Quantita) VALUES "
         "(1, 4, 1, 102, '', 4)",
         2, 20},
        {"UPDATE PRDRichieste SET KODP = 0", 1, 20},
        {"DELETE FROM PRDRichieste;DELETE FROM DettQtaDoc;UPDATE OfferteCliRighe SET QuantitaOrd = 0, FattConvProd = 1, "
         "IdUm = 'PZ' WHERE KOfferteCliR = 102",
         0, 1},
        {"UPDATE PRDArticoliSchedeT SET IdAlternativa = 3", 3, 1},
    };
    for (const auto &c : casi) {
        for (const QString &s : QString::fromLatin1(c.modifica).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Db.ExecuteDirect(s);
        Richieste.clear();
        ASSERT_TRUE(Valuta()) << c.modifica;
        ASSERT_EQ(Richieste.size(), 1) << c.modifica;
        const TValorizzaDB_Parametri &p = Richieste[0];
        EXPECT_EQ(p.IdAlternativaDa, c.alternativa) << c.modifica;
        EXPECT_EQ(p.IdAlternativaA, c.alternativa) << c.modifica;
        EXPECT_DOUBLE_EQ(p.QtaSvl, c.quantita) << c.modifica;
        EXPECT_EQ(p.IdProdottoDa, QStringLiteral("PF"));
        EXPECT_EQ(p.IdProdottoA, QStringLiteral("PF"));
        EXPECT_EQ(p.FlTipoValore, 5);
        EXPECT_EQ(p.TipoElemento, tdbiSemilavorato);
        EXPECT_EQ(p.IdProgetto, QStringLiteral("P3"));
        EXPECT_EQ(p.DataElaborazione, EncodeDate(2025, 3, 10));
        EXPECT_FALSE(Scalari[0]);
    }
    // The materials' price is per piece of the quantity costed.
    EXPECT_TRUE(Dettagli().contains(QStringLiteral("0 2 4 102 PZ 1 100 100 OF/1/5"))) << Dettagli().join(QLatin1Char('\n')).toStdString();

    Config(QStringLiteral("SPRC"), QStringLiteral("FlTipoValSL=1"));
    Materiali = QStringLiteral("0.001");
    Richieste.clear();
    Scalari.clear();
    ASSERT_TRUE(Valuta());
    ASSERT_EQ(Scalari, QList<bool>{true});
    EXPECT_EQ(Richieste[0].ValScalare, 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE KProgetto = 13 AND FlVoce = 0 AND KRigoDoc = 102 "
                                  "AND FlCostoRicavo = 0"))
                  .toInt(),
              0);
}

// The stored mode keeps the sheet (its totals rounded, its rows but the deeper components) and the
// next valuation replaces it; the simulation writes nothing of it; a run that fails leaves the row
// without value; a sheet that cannot be stored is taken away again with a warning while the
// valuation goes on.
TEST_F(SchedeProgetto, SchedaConservataSoloNelModoMemorizzato)
{
    ASSERT_TRUE(Valuta());
    ASSERT_TRUE(Valuta());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDValoriSKProgettoT")).toInt(), 1);
    QSqlQuery t = Db.Esegui(QStringLiteral("SELECT IdProgetto, IdProdotto, IdAlternativa, Quantita, TotMateriali, TotRisorse, "
                                           "TotOperatori, TotLavorazioni, TotCostiProd, DataValorizzazione, KValoreSKT FROM "
                                           "PRDValoriSKProgettoT"));
    ASSERT_TRUE(t.next());
    QStringList testa;
    for (int k = 0; k < 9; ++k)
        testa << t.value(k).toString();
    EXPECT_EQ(testa.join(QLatin1Char(' ')), QStringLiteral("P3 PF 2 10 100 40 30 20 5"));
    EXPECT_TRUE(t.value(9).toString().startsWith(QStringLiteral("2025-09-01")));
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(Contatore || ':' || IdRigo || ':' || Importo, ' ') FROM "
                                    "(SELECT * FROM PRDValoriSKProgettoD WHERE KValoreSKT = %1 ORDER BY Contatore)")
                         .arg(t.value(10).toInt()))
                  .toString(),
              QStringLiteral("1:C1:60.0 3:C2:40.0 4::100.0 5:F1:30.0 6:F1:10.0 7:F2:30.0 8:F3:20.0 9:V1:5.0 10::235.0"));

    auto testaSim = RecordProgetti(QStringLiteral("KProgetto:i ValMaterialiPC:f ValVariePC:f DataAgg:d"), {});
    testaSim->Delete();
    auto dettaglioSim = RecordProgetti(QStringLiteral("Contatore:i KProgetto:i FlCostoRicavo:i FlVoce:i NumOrdine:i "
                                                      "FlTipoDocumento:i KRigoDoc:i Valore:f DsProdotto"),
                                       {});
    dettaglioSim->Delete();
    Db.ExecuteDirect(QStringLiteral("DELETE FROM PRDValoriSKProgettoD"));
    Db.ExecuteDirect(QStringLiteral("DELETE FROM PRDValoriSKProgettoT"));
    ASSERT_TRUE(Valuta(testaSim.get(), dettaglioSim.get()));
    ASSERT_TRUE(testaSim->Locate(QStringLiteral("KProgetto"), 13, {}));
    EXPECT_DOUBLE_EQ(testaSim->FieldByName(QStringLiteral("ValVariePC"))->AsFloat(), 45);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDValoriSKProgettoT")).toInt(), 0);

    Riesce = false;
    ASSERT_TRUE(Valuta());
    EXPECT_EQ(CostiPreventivi(), (QList<double>{20, 0, 0, 0}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE KProgetto = 13 AND KRigoDoc = 102 AND "
                                    "FlCostoRicavo = 0")).toInt(),
              0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDValoriSKProgettoT")).toInt(), 0);

    Riesce = true;
    Db.ExecuteDirect(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON PRDValoriSKProgettoD WHEN NEW.Contatore = 7 "
                                    "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END"));
    Dimentica();
    ASSERT_TRUE(Valuta());
    ASSERT_EQ(Avvisi().size(), 1);
    EXPECT_TRUE(Avvisi()[0].contains(QStringLiteral("riga rifiutata"))) << Avvisi()[0].toStdString();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDValoriSKProgettoT")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDValoriSKProgettoD")).toInt(), 0);
    EXPECT_EQ(CostiPreventivi(), (QList<double>{120, 30, 20, 45}));
}

namespace
{
// A stock module that finds no factor for the sheet's product.
class MagazzinoSenzaFattore : public TDMIBMag
{
  public:
    using TDMIBMag::TDMIBMag;
    bool ConvQuantitaProdotto(const QString &IdProdotto, const QString &IdUM, double FattConvProd, double &Quantita,
                              bool FlDivisore) override
    {
        return IdProdotto != QLatin1String("PF") && TDMIBMag::ConvQuantitaProdotto(IdProdotto, IdUM, FattConvProd, Quantita, FlDivisore);
    }
};
} // namespace

// A quantity that cannot be converted ends the valuation with its own message: nothing stored changes.
TEST_F(SchedeProgetto, ConversioneImpossibile)
{
    ASSERT_TRUE(Valuta());
    const QStringList prima = Dettagli();
    Dimentica();
    bool esito = true;
    {
        MagazzinoSenzaFattore magazzino;
        magazzino.SetDatabase(&Db);
        InstallaServiziMagazzino(&magazzino);
        esito = Valuta();
    }
    InstallaServiziMagazzino(Magazzino);
    EXPECT_FALSE(esito);
    EXPECT_EQ(Avvisi(), QStringList{QStringLiteral("Impossibile convertire quantità del documento per calcolo costo materiali da produzione")});
    EXPECT_EQ(Dettagli(), prima);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PRDValoriSKProgettoT")).toInt(), 1);
}
