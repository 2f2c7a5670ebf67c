// The costing of bills of materials: the costing sheet of a product row by row, its edge cases, the
// product list's bounds, the subcontractor materials, and the write-backs of prices and valuation
// criteria, on the bills' test company with a local work database beside it.
#include "ditta_distinte.h"

#include "data/query.h"
#include "data/tabella.h"
#include "documents/services/dmis_bas.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "projects/costi/dmis_dba.h"

#include <QHash>
#include <QSqlRecord>

namespace
{

// QC: two components (4.00 and 4.50 at the standard cost) and a scrap row; a work sheet with a fixed
// cost of 5 and an operation of 2 x 1.50 with 0.50 added; voices 10 % and 1.00 per unit at level 1,
// a divisor 80 at level 2; sold at 50 with mark-up bounds 10 and 30. QZ and Z100/zz1 sort after "z".
const char *const DatiCosti = R"(
CREATE TABLE IF NOT EXISTS ListiniD (KListino INTEGER NOT NULL, IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdUm VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', DataInizio DATETIME, DataFine DATETIME,
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS PRDMaterialiTerzista (IdFornitore VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL, IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, CostoStandard, Prezzo, RicaricoMin, RicaricoMax) VALUES
('QC', 'Quadro di prova', 'PZ', 0, 50, 10, 30), ('QV', 'Per variante', 'PZ', 0, 0, 0, 0),
('Z100', 'Dopo la zeta', 'PZ', 0, 0, 0, 0), ('zz1', 'Dopo la zeta minuscola', 'PZ', 0, 0, 0, 0),
('QK', 'Valori da distinta', 'PZ', 0, 0, 0, 0), ('PS', 'Prodotto scalare', 'PZ', 0, 40, 0, 100),
('SS', 'Semilavorato scalare', 'PZ', 0, 0, 0, 0), ('PR', 'Semilavorato ripetuto', 'PZ', 0, 0, 0, 0);
INSERT INTO DistintaBase (KDistintaB, IdProdotto, IdVariante, DataInizio, DataFine, KDistintaRif, IdScheda,
    IdCostoProd, FlDistintaVar) VALUES
(20, 'QC', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, 'SLQ', 'CPQ', 0),
(21, 'QV', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, '', '', 1),
(22, 'Z100', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, '', '', 0),
(23, 'zz1', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, '', '', 0),
(24, 'QK', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, '', '', 0),
(25, 'PS', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, '', '', 0),
(26, 'SS', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, 'SLQ', 'CPQ', 0),
(27, 'PR', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 0, '', '', 0);
INSERT INTO DistintaBaseD (KDistintaD, KDistintaB, NumOrdine, IdComponente, IdUm, Quantita, FlSfrido, FlTipoVal,
    IdListino, PercRicarico) VALUES
(2001, 20, 10, 'C1', 'PZ', 2, 0, 1, '', 0), (2002, 20, 20, 'C2', 'KG', 3, 0, 1, '', 0),
(2003, 20, 30, 'SCR', 'KG', 1, 1, 1, '', 0),
(2101, 21, 10, 'C1', 'PZ', 1, 0, 1, '', 0), (2201, 22, 10, 'C1', 'PZ', 1, 0, 1, '', 0),
(2301, 23, 10, 'C1', 'PZ', 1, 0, 1, '', 0),
(2401, 24, 10, 'C1', 'PZ', 1, 0, 1, '', 10), (2402, 24, 20, 'C2', 'KG', 1, 0, 0, '', 0),
(2501, 25, 10, 'SS', 'PZ', 2, 0, 1, '', 0), (2502, 25, 20, 'C1', 'PZ', 1, 0, 1, '', 0),
(2601, 26, 10, 'C2', 'KG', 3, 0, 1, '', 0), (2602, 26, 20, 'C1', 'PZ', 1, 0, 1, '', 0),
(2701, 27, 10, 'SS', 'PZ', 1, 0, 1, '', 0), (2702, 27, 20, 'SS', 'PZ', 2, 0, 1, '', 0);
INSERT INTO SchedaLavT (KSchedaT, IdScheda, DsScheda, CostoFisso) VALUES (1, 'SLQ', 'Scheda di prova', 5);
INSERT INTO Lavorazioni (IdLavorazione, DsLavorazione, IdUM) VALUES ('OP1', 'Montaggio', 'H.');
INSERT INTO SchedaLav (KSchedaT, IdLavorazione, IdConto, NumOrdine, Quantita, CostoBase, CostoAggiuntivo) VALUES
(1, 'OP1', '', 1, 2, 1.5, 0.5);
INSERT INTO VociCostiProd (IdVoceCostoProd, DsVoceCostoProd, FlValoreCosto) VALUES
('V1', 'Spese generali', 1), ('V2', 'Imballo', 1), ('V3', 'Margine', 0);
INSERT INTO CostiProduzione (IdCostoProd, IdVoceCostoProd, Livello, TipoCosto, Costo, DataInizio, DataFine,
    IdStabilimento) VALUES
('CPQ', 'V1', 1, 0, 10, '2020-01-01 00:00:00', '2099-12-31 00:00:00', ''),
('CPQ', 'V2', 1, 1, 1, '2020-01-01 00:00:00', '2099-12-31 00:00:00', ''),
('CPQ', 'V3', 2, 2, 80, '2020-01-01 00:00:00', '2099-12-31 00:00:00', '');
)";

struct CostiDistinte : DittaDistinte {
    TXDatabase Locale;
    std::unique_ptr<TDMISDba> Modulo;
    std::unique_ptr<TDMISBas> Documenti;
    TXTable Dati;

    CostiDistinte()
    {
        Esegui(LeggiSchemaDistinte("/schema/costi_produzione.sql") + QLatin1Char('\n') + QLatin1String(DatiCosti));
        CreaDatabaseSQLite(Dir.filePath(QStringLiteral("locale.db")), QStringLiteral("PRAGMA user_version = 0;"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), Dir.filePath(QStringLiteral("locale.db")));
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Open();
        Modulo.reset(CreaDataModule<TDMISDba>(nullptr));
        Modulo->SetDatabase(&Db);
        Modulo->SetDatabaseLocale(&Locale);
        Documenti.reset(CreaDataModule<TDMISBas>(nullptr));
        Documenti->SetDatabase(&Db);
        Dati.SetDatabase(&Locale);
        Dati.SetTableName(QStringLiteral("t_ValDBProgettiPRD"));
    }
    ~CostiDistinte() override
    {
        Dati.Close();
        Documenti.reset();
        Modulo.reset();
    }

    TValorizzaDB_Parametri Richiesta(const char *da, const char *a, double qta = 1)
    {
        TValorizzaDB_Parametri p;
        p.Inizializza();
        p.IdProdottoDa = QString::fromLatin1(da);
        p.IdProdottoA = QString::fromLatin1(a);
        p.DataElaborazione = G(2026, 2, 1);
        p.tDati = &Dati;
        p.QtaSvl = qta;
        return p;
    }

    // The rows written, in order: level|kind|format|description|quantity|price|amount (numbers as %g).
    QStringList Righe(const QString &extra = QString())
    {
        QStringList r;
        QSqlQuery q(Locale.Connessione());
        q.exec(QStringLiteral("SELECT Livello, TipoRecord, FlFormato, DsRigo, Quantita, Prezzo, Importo") + extra +
               QStringLiteral(" FROM T_VALDBPROGETTIPRD ORDER BY Contatore"));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                c << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 10) : v.toString());
            }
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    QString Valore(const QString &sql) { return Db.ValoreSQL(sql).toString(); }
};

TEST_F(CostiDistinte, FoglioCostiRigaPerRiga)
{
    TValorizzaDB_Parametri p = Richiesta("QC", "QC");
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, true)) << Ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Righe(QStringLiteral(", IdRigo, FlTipoCosto")),
              (QStringList{
                  // components at the standard cost; the scrap row neither listed nor counted
                  QStringLiteral("0|0|0|Componente in confezioni|2|2|4|C1|0"),
                  QStringLiteral("0|0|0|Componente|3|1.5|4.5|C2|0"),
                  QStringLiteral("0|9|2|TOTALE MATERIE PRIME|0|0|8.5||0"),
                  // the work sheet: fixed cost once, the operation with its additional-cost note
                  QStringLiteral("0|1|1|Costo Fisso di lavorazione|0|5|5|C.FISSO|0"),
                  QStringLiteral("0|1|1|Montaggio|2|1.5|3.5|OP1|0"),
                  QStringLiteral("0|1|1|Costo aggiuntivo lavorazione precedente: 0,50|0|0|0|C.AGGIU|0"),
                  QStringLiteral("0|9|2|TOTALE LAVORAZIONI|0|0|8.5||0"),
                  QStringLiteral("0|9|2|TOTALE|0|0|17||0"),
                  // voices: 10 % of 17, 1.00 per unit, level 1 closed, 19.70 / 80 %
                  QStringLiteral("1|2|1|Spese generali - 10,00%|0|0|1.7|V1|1"),
                  QStringLiteral("1|2|1|Imballo|0|0|1|V2|1"),
                  QStringLiteral("1|9|2|TOTALE|0|0|19.7||0"),
                  QStringLiteral("2|2|1|Margine - Divisore: 80,00|0|0|24.63|V3|0"),
                  QStringLiteral("2|9|2|TOTALE|0|0|44.33||0"),
                  QStringLiteral("99|8|4|PREZZO DI VENDITA|0|0|50||0"),
                  QStringLiteral("99|9|0||0|0|0||0"),
                  QStringLiteral("99|7|5|RICARICO - Minimo: 10,00 / Massimo 30,00|0|0|12.79||0"),
                  QStringLiteral("100|10|10||0|44.33|0||0"),
              }));
    // Every row carries the product and the quantity developed.
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_VALDBPROGETTIPRD WHERE IdProdotto = 'QC' AND "
                                              "DsProdotto = 'Quadro di prova' AND QuantitaSvl = 1"))
                  .toInt(),
              17);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(CostiDistinte, QuantitaSviluppataEPrezziDeiTotali)
{
    // Q 0 values one unit and says so in the record; without a project run no code is written.
    TValorizzaDB_Parametri p = Richiesta("QC", "QC", 0);
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false));
    EXPECT_EQ(p.QtaSvl, 1);
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_VALDBPROGETTIPRD WHERE IdRigo <> '' AND "
                                              "TipoRecord <> 0"))
                  .toInt(),
              0);
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_VALDBPROGETTIPRD WHERE TipoRecord = 9 AND "
                                              "Prezzo <> 0"))
                  .toInt(),
              0);

    // Q 2.5: the totals carry their amount over 2.5, the fixed cost counts once.
    p = Richiesta("QC", "QC", 2.5);
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false));
    const QStringList r = Righe();
    EXPECT_TRUE(r.contains(QStringLiteral("0|9|2|TOTALE MATERIE PRIME|0|8.5|21.25"))) << r.join('\n').toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("0|1|1|Costo Fisso di lavorazione|0|5|5"))) << r.join('\n').toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("0|9|2|TOTALE LAVORAZIONI|0|5.5|13.75"))) << r.join('\n').toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("0|9|2|TOTALE|0|14|35"))) << r.join('\n').toStdString();
}

TEST_F(CostiDistinte, RitotaleDiOgniProdottoDaiSuoiComponenti)
{
    TValorizzaDB_Parametri p = Richiesta("QC", "QK");
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false));
    // The user edits a component of QC; the re-total keeps the components and rebuilds the rest,
    // each product from its own rows.
    Locale.ExecuteDirect(QStringLiteral("UPDATE T_VALDBPROGETTIPRD SET Importo = 10 WHERE IdRigo = 'C1' AND IdProdotto = 'QC'"));
    p.LivelloVal = 1;
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false)) << Ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
    const auto totale = [&](const char *prodotto) {
        return Locale
            .ValoreSQL(QStringLiteral("SELECT Importo FROM T_VALDBPROGETTIPRD WHERE TipoRecord = 9 AND Livello = 0 AND "
                                      "DsRigo = 'TOTALE MATERIE PRIME' AND IdProdotto = '%1'")
                           .arg(QLatin1String(prodotto)))
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(totale("QC"), 14.5);
    EXPECT_DOUBLE_EQ(totale("QK"), Locale.ValoreSQL(QStringLiteral("SELECT SUM(Importo) FROM T_VALDBPROGETTIPRD WHERE "
                                                                   "TipoRecord = 0 AND IdProdotto = 'QK'"))
                                       .toDouble());
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_VALDBPROGETTIPRD WHERE TipoRecord = 0")).toInt(), 4);
}

TEST_F(CostiDistinte, ProdottiDelloStessoRunConGruppoESchedaComuni)
{
    // QC and SS share their work sheet and cost group: in one run over both (QK and QV between
    // them without either), each gets the rows it gets alone, the components' articles included.
    const auto righeDi = [&](const char *prodotto) {
        QStringList r;
        QSqlQuery q(Locale.Connessione());
        q.exec(QStringLiteral("SELECT Livello, TipoRecord, DsRigo, Quantita, Prezzo, Importo, IdRigo FROM "
                              "T_VALDBPROGETTIPRD WHERE IdProdotto = '%1' ORDER BY Contatore")
                   .arg(QLatin1String(prodotto)));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 7; ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    };
    QHash<QString, QStringList> soli;
    for (const char *prodotto : {"QC", "QK", "SS"}) {
        TValorizzaDB_Parametri p = Richiesta(prodotto, prodotto);
        ASSERT_TRUE(Modulo->ValorizzaDistinta(p, true)) << Ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
        soli.insert(QLatin1String(prodotto), righeDi(prodotto));
    }
    ASSERT_TRUE(soli.value(QStringLiteral("SS")).contains(QStringLiteral("0|1|Costo Fisso di lavorazione|0|5|5|C.FISSO")));
    TValorizzaDB_Parametri p = Richiesta("QC", "SS");
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, true)) << Ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
    for (const char *prodotto : {"QC", "QK", "SS"})
        EXPECT_EQ(righeDi(prodotto), soli.value(QLatin1String(prodotto))) << prodotto;

    // Inside the caller's own transaction the run leaves it open to its owner, whose rollback
    // takes the rows back.
    Locale.ExecuteDirect(QStringLiteral("DELETE FROM T_VALDBPROGETTIPRD"));
    Locale.StartTransaction();
    p = Richiesta("QC", "QC");
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false));
    EXPECT_TRUE(Locale.InTransaction());
    Locale.Rollback();
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_VALDBPROGETTIPRD")).toInt(), 0);
}

TEST_F(CostiDistinte, ProdottiSenzaRigheERangeSenzaLimiteSuperiore)
{
    // An empty upper bound is no bound: Z100 and zz1 are costed (without work nor voices).
    TValorizzaDB_Parametri p = Richiesta("Z", "");
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false)) << Ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
    QSqlQuery q(Locale.Connessione());
    q.exec(QStringLiteral("SELECT DISTINCT IdProdotto FROM T_VALDBPROGETTIPRD ORDER BY IdProdotto"));
    QStringList prodotti;
    while (q.next())
        prodotti << q.value(0).toString();
    EXPECT_EQ(prodotti, (QStringList{QStringLiteral("Z100"), QStringLiteral("zz1")}));

    // Mode 2 skips the per-variant bill.
    p = Richiesta("QV", "QV");
    p.LivelloVal = 2;
    EXPECT_FALSE(Modulo->ValorizzaDistinta(p, false));
    EXPECT_EQ(Ui.TestiMessaggi().value(Ui.Messaggi.size() - 1), QStringLiteral("Nessun dato elaborato"));

    // A product whose expansion gives nothing (only scrap) has no row at all.
    Esegui(QStringLiteral("INSERT INTO DistintaBase (KDistintaB, IdProdotto, IdVariante, DataInizio, DataFine) VALUES "
                          "(30, 'SCR', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00');"
                          "INSERT INTO DistintaBaseD (KDistintaD, KDistintaB, NumOrdine, IdComponente, IdUm, Quantita, "
                          "FlSfrido) VALUES (3001, 30, 10, 'C2', 'KG', 0, 0);"));
    p = Richiesta("SCR", "SCR");
    EXPECT_FALSE(Modulo->ValorizzaDistinta(p, false));
    EXPECT_EQ(Ui.TestiMessaggi().value(Ui.Messaggi.size() - 1), QStringLiteral("Nessun dato elaborato"));

    // Reversed, quoted or out-of-date ranges find nothing.
    for (const char *da : {"QZ", "Q'C"}) {
        p = Richiesta(da, "QA");
        EXPECT_FALSE(Modulo->ValorizzaDistinta(p, false));
        EXPECT_EQ(Ui.TestiMessaggi().value(Ui.Messaggi.size() - 1), QStringLiteral("Nessuna distinta trovata"));
    }
}

TEST_F(CostiDistinte, ValoriDaDistintaEFallimenti)
{
    // Kind 5: each row's own valuation minus one with its mark-up (C1 kind 0: 2 + 10 %); a row of
    // FlTipoVal 0 (kind -1) is valued 0.
    TValorizzaDB_Parametri p = Richiesta("QK", "QK");
    p.FlTipoValore = 5;
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false));
    const QStringList r = Righe(QStringLiteral(", FlTipoVal, PercRicarico"));
    EXPECT_EQ(r.mid(0, 2), (QStringList{QStringLiteral("0|0|0|Componente in confezioni|1|2.2|2.2|0|10"),
                                        QStringLiteral("0|0|0|Componente|1|0|0|-1|0")}));

    // A divisor of 0 stops the run with its message; the rows written so far stay.
    Esegui(QStringLiteral("UPDATE CostiProduzione SET Costo = 0 WHERE IdVoceCostoProd = 'V3'"));
    p = Richiesta("QC", "QC");
    EXPECT_FALSE(Modulo->ValorizzaDistinta(p, false));
    EXPECT_EQ(Ui.TestiMessaggi().value(Ui.Messaggi.size() - 1), QStringLiteral("Divisore nullo per la voce di costo <V3>"));
    EXPECT_GT(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_VALDBPROGETTIPRD")).toInt(), 0);

    // The output must be a table; bad modes and quantities are refused before anything is touched.
    TXQuery altro;
    p.tDati = &altro;
    EXPECT_FALSE(Modulo->ValorizzaDistinta(p, false));
    EXPECT_EQ(Ui.TestiMessaggi().value(Ui.Messaggi.size() - 1),
              QStringLiteral("Il parametro \"ParamValor.tDati\" deve essere di tipo TXTable"));
    struct Caso {
        int tipo, livello;
        double qta;
        const char *messaggio;
    };
    for (const Caso &c : {Caso{7, 0, 1, "Tipo di valorizzazione <7> non valido"},
                          Caso{0, 9, 1, "Modalità di valorizzazione <9> non valida"},
                          Caso{0, 0, -1, "Quantità da sviluppare negativa: impossibile valorizzare"}}) {
        p = Richiesta("QC", "QC", c.qta);
        p.FlTipoValore = c.tipo;
        p.LivelloVal = c.livello;
        EXPECT_FALSE(Modulo->ValorizzaDistinta(p, false));
        EXPECT_EQ(Ui.TestiMessaggi().value(Ui.Messaggi.size() - 1), QString::fromUtf8(c.messaggio));
    }
}

TEST_F(CostiDistinte, RunInternoRestituisceIlCostoUnitario)
{
    TValorizzaDB_Parametri p = Richiesta("QK", "QK");
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false));
    const int righe = Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_VALDBPROGETTIPRD")).toInt();
    p = Richiesta("QC", "QC");
    p.ValInterna = true;
    p.TipoElemento = tdbiSemilavorato;
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false));
    EXPECT_DOUBLE_EQ(p.Prezzo, 44.33);
    // Materials only.
    p = Richiesta("QC", "QC");
    p.ValInterna = true;
    p.ValScalare = 1;
    ASSERT_TRUE(Modulo->ValorizzaDistinta(p, false));
    EXPECT_DOUBLE_EQ(p.Prezzo, 8.5);
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_VALDBPROGETTIPRD")).toInt(), righe);
}

TEST_F(CostiDistinte, ValorizzazioneScalare)
{
    // PS: the semi-finished SS (2 per PS; 3 of C2 and 1 of C1 each) and C1. SS comes first, then its
    // components under it, then C1 back under PS; SS is worth its components, the total counts level 1.
    TValorizzaDB_Parametri p = Richiesta("PS", "PS");
    ASSERT_TRUE(Modulo->ValorizzaDistintaScalare(p, false)) << Ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.QtaSvl, 1); // the caller's record is not touched
    const QStringList attese = {
        QStringLiteral("1|0|0|Semilavorato scalare|2|6.5|13|SS|1"), QStringLiteral("2|0|0|Componente|6|1.5|9|C2|0"),
        QStringLiteral("2|0|0|Componente in confezioni|2|2|4|C1|0"), QStringLiteral("1|0|0|Componente in confezioni|1|2|2|C1|0"),
        QStringLiteral("0|9|2|TOTALE MATERIE PRIME|0|0|15||0")};
    EXPECT_EQ(Righe(QStringLiteral(", IdRigo, FlDistinta")).mid(0, 5), attese);
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_APPVALDBSCALARE")).toInt(), 0);

    // Every occurrence of a repeated semi-finished item sums only its own components.
    p = Richiesta("PR", "PR");
    ASSERT_TRUE(Modulo->ValorizzaDistintaScalare(p, false)) << Ui.TestiMessaggi().join(QLatin1Char(10)).toStdString();
    const QStringList r = Righe(QStringLiteral(", IdRigo"));
    EXPECT_EQ(r.mid(0, 7), (QStringList{QStringLiteral("1|0|0|Semilavorato scalare|1|6.5|6.5|SS"),
                                        QStringLiteral("2|0|0|Componente|3|1.5|4.5|C2"),
                                        QStringLiteral("2|0|0|Componente in confezioni|1|2|2|C1"),
                                        QStringLiteral("1|0|0|Semilavorato scalare|2|6.5|13|SS"),
                                        QStringLiteral("2|0|0|Componente|6|1.5|9|C2"),
                                        QStringLiteral("2|0|0|Componente in confezioni|2|2|4|C1"),
                                        QStringLiteral("0|9|2|TOTALE MATERIE PRIME|0|0|19.5|")}));

    // ValScalare 2 adds the semi-finished item's work (fixed 5 once, 3.50 per unit): 12.50; 3 its voices
    // too: 10 % and 1.00 per unit, then the divisor 80: 33.19.
    struct Caso {
        int valScalare;
        const char *riga;
    };
    for (const Caso &c : {Caso{1, "1|0|0|Semilavorato scalare|2|6.5|13|SS"}, Caso{2, "1|0|0|Semilavorato scalare|2|12.5|25|SS"},
                          Caso{3, "1|0|0|Semilavorato scalare|2|33.19|66.38|SS"}}) {
        p = Richiesta("PS", "PS");
        p.ValScalare = c.valScalare;
        ASSERT_TRUE(Modulo->ValorizzaDistintaScalare(p, false));
        EXPECT_EQ(Righe(QStringLiteral(", IdRigo")).value(0), QLatin1String(c.riga)) << c.valScalare;
    }
}

TEST_F(CostiDistinte, ScalareAlLivelloMassimo)
{
    // SS at the deepest level reached is listed unexpanded: C1 after it stays under PS and SS keeps
    // the value of its own valuation (materials, work sheet and voices: an internal run of ValScalare 0).
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'MaxLivello=1' WHERE Modulo = 'SDBA'"));
    TValorizzaDB_Parametri p = Richiesta("PS", "PS");
    ASSERT_TRUE(Modulo->ValorizzaDistintaScalare(p, false)) << Ui.TestiMessaggi().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Righe(QStringLiteral(", IdRigo")).mid(0, 3),
              (QStringList{QStringLiteral("1|0|0|Semilavorato scalare|2|33.19|66.38|SS"),
                           QStringLiteral("1|0|0|Componente in confezioni|1|2|2|C1"),
                           QStringLiteral("0|9|2|TOTALE MATERIE PRIME|0|0|68.38|")}));
}

TEST_F(CostiDistinte, MaterialeDelTerzistaSoloInFaseEsterna)
{
    Esegui(QStringLiteral(
        "INSERT INTO PRDCicliFasi (IdCiclo, NumSequenza, IdFase, IdFornitorePref, FlFaseEsterna) VALUES "
        "('CIC', 10, 'F1', 'T1', 1), ('CIC', 20, 'F2', 'T1', 0);"
        "INSERT INTO PRDMaterialiTerzista VALUES ('T1', 'C1', '', 0), ('T1', 'C2', '', 1);"));
    EXPECT_FALSE(Modulo->CheckMaterialeTerzistaFase(QStringLiteral("CIC"), QStringLiteral("F1"), QStringLiteral("C1"), QString()));
    Produzione(true);
    struct Caso {
        const char *fase, *prodotto;
        bool atteso;
    };
    for (const Caso &c : {Caso{"F1", "C1", true}, Caso{"F2", "C1", false}, Caso{"F1", "C2", false}, Caso{"", "C1", false}})
        EXPECT_EQ(Modulo->CheckMaterialeTerzistaFase(QStringLiteral("CIC"), QLatin1String(c.fase), QLatin1String(c.prodotto),
                                                     QString()),
                  c.atteso)
            << c.fase << c.prodotto;
}

TEST_F(CostiDistinte, PrezzoArticoloEListino)
{
    for (int tipo : {4, 0, 1, 5}) {
        Esegui(QStringLiteral("UPDATE Articoli SET CostoStandard = 1, Prezzo = 1 WHERE IdProdotto = 'C1'"));
        Modulo->AggiornaPrezzoArticolo(QStringLiteral("C1"), tipo, 9);
        EXPECT_EQ(Valore(QStringLiteral("SELECT CostoStandard || '/' || Prezzo FROM Articoli WHERE IdProdotto = 'C1'")),
                  tipo == 4 ? QStringLiteral("9.0/1.0") : QStringLiteral("1.0/9.0"))
            << tipo;
    }
    try {
        Modulo->AggiornaPrezzoArticolo(QStringLiteral("NONCE"), 0, 1);
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Prodotto <NONCE> non esistente"));
    }

    Esegui(QStringLiteral("INSERT INTO ListiniD (KListino, IdProdotto, IdUm, DataInizio, DataFine, Prezzo) VALUES "
                          "(3, 'C1', 'PZ', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 10);"));
    const auto righe = [&] {
        QStringList r;
        QSqlQuery q(Db.Connessione());
        q.exec(QStringLiteral("SELECT substr(DataInizio, 1, 10), substr(DataFine, 1, 10), Prezzo FROM ListiniD "
                              "WHERE KListino = 3 ORDER BY DataInizio"));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() + QLatin1Char('/') +
                     QString::number(q.value(2).toDouble());
        return r;
    };
    Modulo->AggiornaPrezzoListino(QStringLiteral("C1"), 3, G(2026, 7, 1), G(2026, 12, 31), 12);
    EXPECT_EQ(righe(), (QStringList{QStringLiteral("2026-01-01/2026-06-30/10"), QStringLiteral("2026-07-01/2026-12-31/12")}));
    Modulo->AggiornaPrezzoListino(QStringLiteral("C1"), 3, G(2026, 7, 1), G(2026, 12, 31), 13);
    EXPECT_EQ(righe(), (QStringList{QStringLiteral("2026-01-01/2026-06-30/10"), QStringLiteral("2026-07-01/2026-12-31/13")}));
    // An end that matches no row: only a new row, overlaps not looked for.
    Modulo->AggiornaPrezzoListino(QStringLiteral("C1"), 3, G(2026, 3, 1), G(2026, 9, 30), 11);
    EXPECT_EQ(righe().size(), 3);
}

TEST_F(CostiDistinte, CriteriDiValutazione)
{
    Esegui(QStringLiteral(
        "INSERT INTO PrevProduzRighe (KPrevR, KPrevT, IdProdotto, FlStato) VALUES (1, 1, 'QC', 0), (2, 1, 'QC', 0), "
        "(3, 1, 'QC', 1);"
        "INSERT INTO PrevProduzDett (KPrevD, KPrevR, IdComponente, FlTipoVal) VALUES (11, 1, 'C1', 0), (21, 2, 'C1', 0), "
        "(31, 3, 'C1', 0);"
        "INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante) VALUES (1, 5, 1, 1, 'ROSSO'), "
        "(2, 5, 1, 2, 'BLU');"));
    const auto dett = [&] {
        return Valore(QStringLiteral("SELECT group_concat(KPrevD || ':' || FlTipoVal || IdListino, ' ') FROM "
                                     "(SELECT * FROM PrevProduzDett ORDER BY KPrevD)"));
    };
    // The variant of a forecast row is its type-5 detail's; closed rows are left alone.
    EXPECT_TRUE(Modulo->AggiornaCriteriValutazione(2, 4, QStringLiteral("QC"), QStringLiteral("ROSSO"), QStringLiteral("L1"),
                                                   G(2026, 2, 1)));
    EXPECT_EQ(dett(), QStringLiteral("11:4L1 21:0 31:0"));
    EXPECT_TRUE(Modulo->AggiornaCriteriValutazione(2, 3, QStringLiteral("QC"), QString(), QString(), G(2026, 2, 1)));
    EXPECT_EQ(dett(), QStringLiteral("11:3 21:3 31:0"));

    // The rows of the bill valid at the date, and of the bill it refers to.
    EXPECT_TRUE(Modulo->AggiornaCriteriValutazione(1, 2, QStringLiteral("RIF"), QString(), QStringLiteral("LX"), G(2026, 2, 1)));
    EXPECT_EQ(Valore(QStringLiteral("SELECT group_concat(KDistintaD || ':' || FlTipoVal || IdListino, ' ') FROM "
                                    "(SELECT * FROM DistintaBaseD WHERE KDistintaB IN (2, 6) ORDER BY KDistintaD)")),
              QStringLiteral("201:2LX 601:2LX"));
    EXPECT_TRUE(Modulo->AggiornaCriteriValutazione(9, 2, QStringLiteral("RIF"), QString(), QString(), G(2026, 2, 1)));

    // A failure is shown and told to the caller.
    Esegui(QStringLiteral("DROP TABLE PrevProduzDett"));
    EXPECT_FALSE(Modulo->AggiornaCriteriValutazione(3, 1, QStringLiteral("QC"), QString(), QString(), G(2026, 2, 1)));
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    EXPECT_EQ(Ui.Messaggi.last().tipo, TTipoMessaggio::Avviso);
}

// With production the technical sheet of PF (from 1 March 2026) is costed: C1 is consumed in the
// external phase F1 of its cycle, whose supplier T1 brings it; F1 costs 2 a unit in runs of 10, F2 a
// flat 30, F3 nothing, F4 half an hour of a resource at 20 an hour.
struct CostiProduzioneAttiva : CostiDistinte {
    std::unique_ptr<TDMIBClv> Cicli;
    CostiProduzioneAttiva()
    {
        Esegui(QStringLiteral(
            "ALTER TABLE CLVFasi ADD COLUMN FlUtilizzo SMALLINT NOT NULL DEFAULT 0;"
            "ALTER TABLE CLVFasi ADD COLUMN FlFaseCapacita SMALLINT NOT NULL DEFAULT 0;"
            "INSERT INTO CLVFasi (IdFase, DsFase) VALUES ('F3', 'Verniciatura'), ('F4', 'Saldatura');"
            "UPDATE CLVFasi SET FlFaseCapacita = 1 WHERE IdFase = 'F1';"
            "UPDATE PRDSchedaTecnicaT SET IdCiclo = 'CIC', IdScheda = 'SK1', IndiceRevisione = 2, "
            "Descrizione = 'Scheda uno' WHERE KSchedaTecT = 10;"
            "UPDATE PRDSchedaTecnicaD SET IdFase = 'F1' WHERE KSchedaTecD = 1001;"
            "INSERT INTO PRDCicliFasi (IdCiclo, NumSequenza, IdFase, IdFornitorePref, FlFaseEsterna, Quantita, Costo, "
            "CostoForfait, CapacitaQta, LavorazioneMM, CostoRisorsa) VALUES ('CIC', 10, 'F1', 'T1', 1, 1, 2, 0, 10, 0, 0), "
            "('CIC', 20, 'F2', 'T2', 1, 0, 0, 30, 0, 0, 0), ('CIC', 30, 'F3', 'T2', 1, 0, 0, 0, 0, 0, 0), "
            "('CIC', 40, 'F4', '', 0, 0, 0, 0, 0, 30, 20);"
            "INSERT INTO PRDMaterialiTerzista VALUES ('T1', 'C1', '', 0);"));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SPRB")});
        Cicli.reset(CreaDataModule<TDMIBClv>(nullptr));
        Cicli->SetDatabase(&Db);
        TXDistintaBaseConfig::Azzera();
    }
    ~CostiProduzioneAttiva() override { Cicli.reset(); }

    QStringList Costa(const char *opzioni, bool fasiZero, bool scheda = false)
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'SPRB' AND NumConfig = '02';"
                              "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '02', '%1');")
                   .arg(QLatin1String(opzioni)));
        TValorizzaDB_Parametri p = Richiesta("PF", "PF", 25);
        p.DataElaborazione = G(2026, 3, 5);
        p.TipoElemento = tdbiSemilavorato;
        p.FasiValoreZero = fasiZero;
        p.FlUsaScheda = scheda;
        p.IndiceRevDa = p.IndiceRevA = -1;
        if (!Modulo->ValorizzaDistinta(p, true))
            return Ui.TestiMessaggi();
        return Righe(QStringLiteral(", IdRigo, FlTipoCosto, FlMaterialeTerzista"));
    }
};

TEST_F(CostiProduzioneAttiva, FasiDelCiclo)
{
    const QStringList r = Costa("", false);
    EXPECT_EQ(r.mid(0, 8),
              (QStringList{
                  // C1 (2 CF of 2.5 each, 125 PZ for 25) is the subcontractor's: listed at 0; the sheet's
                  // row of quantity 0 is not kept
                  QStringLiteral("0|0|0|Componente in confezioni|125|0|0|C1|0|1"),
                  QStringLiteral("0|0|0|Componente|125|1.5|187.5|C2|0|0"),
                  QStringLiteral("0|9|2|TOTALE MATERIE PRIME|0|7.5|187.5||0|0"),
                  // 25 in runs of 10 are 3 runs; the flat rate once; F3 worth nothing is left out
                  QStringLiteral("0|1|1|Taglio|25|2|6|F1|4|0"),
                  QStringLiteral("0|1|1|Montaggio|0|30|30|F2|4|0"),
                  QStringLiteral("0|1|1|Saldatura - (RIS) - 00:30:00:000|12.5|20|250|F4|1|0"),
                  QStringLiteral("0|9|2|TOTALE LAVORAZIONI|0|11.44|286||0|0"),
                  QStringLiteral("0|9|2|TOTALE|0|18.94|473.5||0|0"),
              }))
        << r.join(QLatin1Char('\n')).toStdString();

    struct Caso {
        const char *opzioni;
        bool fasiZero;
        const char *riga;
    };
    for (const Caso &c : {Caso{"FlIgnoraCapVal=1", false, "0|1|1|Taglio|25|2|5|F1|4|0"},
                          Caso{"FlCostoForfXCap=1", false, "0|1|1|Montaggio|0|30|750|F2|4|0"},
                          Caso{"", true, "0|1|1|Verniciatura|0|0|0|F3|4|0"}}) {
        const QStringList righe = Costa(c.opzioni, c.fasiZero);
        EXPECT_TRUE(righe.contains(QLatin1String(c.riga))) << c.opzioni << righe.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(CostiProduzioneAttiva, SchedaPerCodiceERevisione)
{
    // A sheet costed by itself: under its code and revision, with its own cycle.
    const QStringList r = Costa("", false, true);
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT MIN(IdProdotto) || '/' || MIN(DsProdotto) FROM T_VALDBPROGETTIPRD"))
                  .toString(),
              QStringLiteral("SK1/2/Scheda uno"));
    EXPECT_TRUE(r.contains(QStringLiteral("0|1|1|Montaggio|0|30|30|F2|4|0"))) << r.join(QLatin1Char('\n')).toStdString();
}

} // namespace
