// A project's valuation on a fixture company: every block's totals and the detail rows that show its
// rules (signs, classes, numbering, references, the quantity details of an offer row), stored
// against simulated (competence on and off), the kinds not asked kept, detail management off, the
// rollback of a failing conversion, the refusal inside an open transaction, and the statements as
// SQL Server receives them.
#include "ditta_progetti.h"

#include "context/routine_numeriche.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "data/formati.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"

#include <QRegularExpression>
#include <QSqlRecord>

namespace
{
// Project P1 (counter 10): for each source, rows that count and rows that must not.
const char *const DatiValori = R"(
INSERT INTO Progetti (IdProgetto, DsProgetto, IdClienteTP, IdCliente, FlStato, KProgetto, IdGruppoProgetto) VALUES
('P1', 'Impianto', 'CL', 'C1', 0, 10, 'G1'), ('P2', 'Altro', 'CL', 'C1', 0, 11, ''), ('O''P', 'Con apice', 'CL', 'C1', 0, 12, '');
INSERT INTO GruppiProgetti (IdGruppoProgetto, DsGruppoProgetto) VALUES ('G1', 'Impianti');
INSERT INTO Articoli (IdProdotto, DsProdotto, FlTipoCarico, IdUm1, CostoStandard) VALUES
('MAT', 'Cavo', 1, 'PZ', 4), ('MDO', 'Ore tecnico', 11, 'H.', 30), ('LAV', 'Lavorazione', 12, 'PZ', 10),
('VAR', 'Trasferta', 13, 'PZ', 2), ('SRV', 'Servizio', 10, 'PZ', 0), ('STR', 'Fuori classe', 20, 'PZ', 1);
INSERT INTO TipiRigoCFG (FlTipoDocumento, IdCausale, TipoRigo, FlEscludiImporto) VALUES
(4, '', 1, 0), (4, '', 5, 1), (2, '', 1, 0);

INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES
(1, 'OF', 2025, 1, 5, '2025-03-10 00:00:00');
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, Prezzo, KOfferteCliR,
    IdProgetto, IdUm, FattConvProd, ControvaloreNN) VALUES
(1, 1, 1, 'MAT', 'Cavo in offerta', 10, 10, 101, 'P1', 'PZ', 1, 100),
(1, 2, 1, 'LAV', '', 3, 33, 102, 'P1', 'PZ', 1, 100),
(1, 3, 5, 'MAT', 'Escluso', 1, 999, 103, 'P1', 'PZ', 1, 999),
(1, 4, 1, 'STR', 'Fuori classe', 1, 50, 104, 'P1', 'PZ', 1, 50),
(1, 5, 1, 'MAT', 'Altro progetto', 1, 1, 105, 'P2', 'PZ', 1, 1);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Quantita) VALUES
(1, 4, 1, 102, 'A', 1), (2, 4, 1, 102, 'B', 2), (3, 99, 0, 503, '', 4);

INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES
(1, 'OC', 2025, 1, 7, '2025-04-01 00:00:00');
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, TipoRigo, IdProdotto, QuantitaOrd, QuantitaSpe, Prezzo, FlStato,
    KOrdiniCliR, ControvaloreNN, ControvSpedito, IdProgetto) VALUES
(1, 1, 1, 'MDO', 10, 4, 30, 0, 201, 300, 120, 'P1'),
(1, 2, 1, 'VAR', 1, 1, 9, 2, 202, 9, 9, 'P1'),
(1, 3, 1, 'LAV', 1, 0, 1234.567, 1, 203, 1234.567, 0, 'P1');
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES
(1, 'OR', 2025, 1, 3, '2025-04-02 00:00:00');
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, TipoRigo, IdProdotto, QuantitaOrd, QuantitaSpe, Prezzo, FlStato,
    KOrdiniForR, ControvaloreNN, ControvSpedito, IdProgetto) VALUES (1, 1, 1, 'MAT', 5, 0, 10, 0, 301, 50, 0, 'P1');

INSERT INTO CLVOrdiniTeste (KOrdTT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES (1, 'OL', 2025, 0, 4, '2025-04-05 00:00:00');
INSERT INTO CLVOrdiniRighe (KOrdTR, KOrdTT, IdProgetto, IdProdotto, QuantitaOrd, QuantitaRie, Prezzo, FlStatoRic) VALUES
(1, 1, 'P1', 'LAV', 10, 4, 5, 0), (2, 1, 'P1', 'LAV', 3, 3, 5, 2);

INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, FlProforma) VALUES
('FV', 'Fattura', 1, 0), ('NC', 'Nota di credito', 3, 0), ('PF', 'Proforma', 1, 1);
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, KFattPFDef) VALUES
(1, 'FV', 2025, 1, 11, '2025-05-01 00:00:00', 0), (2, 'NC', 2025, 1, 12, '2025-05-02 00:00:00', 0),
(3, 'PF', 2025, 1, 13, '2025-07-15 00:00:00', 0), (4, 'PF', 2025, 1, 14, '2025-05-03 00:00:00', 9);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Quantita, Prezzo, KFattCliR, ControvaloreNN,
    IdProgetto) VALUES
(1, 1, 1, 'MAT', 2, 100, 401, 200, 'P1'), (1, 2, 1, 'SRV', 1, 80, 402, 80, 'P1'), (2, 1, 1, 'MAT', 1, 50, 403, 50, 'P1'),
(3, 1, 1, 'LAV', 1, 70, 404, 70, 'P1'), (4, 1, 1, 'LAV', 1, 500, 405, 500, 'P1');

INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlGesProgetti, FlCostiConsMat, FlTipoValMatCC, ModalitaValutaz) VALUES
('SCP', 'Scarico a progetto', 1, 1, 3, 0), ('RES', 'Reso da progetto', 1, -1, 3, 0),
('VAL', 'Scarico valorizzato', 1, 1, 99, 1), ('NOP', 'Senza progetti', 0, 1, 3, 0);
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, IdCausale, IdProdotto, Quantita, Valore,
    PrezzoMov, IdProgetto) VALUES
(501, 2025, 1, '2025-02-01 00:00:00', 'SCP', 'MAT', 5, 0, 0, 'P1'),
(502, 2025, 2, '2025-02-03 00:00:00', 'RES', 'MAT', 2, 0, 0, 'P1'),
(503, 2025, 3, '2025-02-04 00:00:00', 'VAL', 'MAT', 10, 120, 12, 'P1'),
(504, 2025, 4, '2025-02-05 00:00:00', 'NOP', 'MAT', 7, 0, 0, 'P1');

INSERT INTO MovManodoperaT (KMovManodoperaT, Esercizio, Protocollo, DataMovimento) VALUES (1, 2025, 3, '2025-03-01 00:00:00');
INSERT INTO MovManodoperaR (KMovManodoperaR, KMovManodoperaT, IdProgetto, IdProdotto, DataMovimento, OreLavoro, Costo,
    ImportoCosto, Prezzo, Controvalore, FlGenFatFor, KFattCliR) VALUES
(601, 1, 'P1', 'MDO', '2025-03-01 00:00:00', 2, 30, 60, 45, 90, 0, 0),
(602, 1, 'P1', 'LAV', '2025-03-01 00:00:00', 1, 20, 20, 35, 35, 0, 0),
(603, 1, 'P1', 'MDO', '2025-03-01 00:00:00', 0, 0, 0, 0, 40, 0, 0);
INSERT INTO CausaliFattFor (IdCausale, DsCausale, FlTipoDocumento) VALUES ('FA', 'Fattura acquisto', 11);
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, DataDocEsterno) VALUES
(1, 'FA', 2025, 1, 21, '2025-06-20 00:00:00', '2025-07-05 00:00:00');
INSERT INTO FattureForRighe (KFattForT, NumOrdine, TipoRigo, IdProdotto, Quantita, Prezzo, KFattForR, ControvaloreNN,
    IdProgetto, DataFineComp) VALUES
(1, 1, 1, 'VAR', 1, 25, 701, 25, 'P1', '2025-06-30 00:00:00'), (1, 2, 1, 'MDO', 1, 15, 702, 15, 'P1', NULL);
INSERT INTO CausaliBolleFor (IdCausale, DsCausale, FlGeneraFattura) VALUES ('BF', 'DDT fornitore', 1);
INSERT INTO BolleForTeste (KBolleForT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES
(1, 'BF', 2025, 1, 31, '2025-05-10 00:00:00');
INSERT INTO BolleForRighe (KBolleForT, NumOrdine, TipoRigo, IdProdotto, Quantita, Prezzo, ControvaloreNN, FlGenFattura,
    KBolleForR, IdProgetto) VALUES (1, 1, 1, 'LAV', 1, 12, 12, 0, 801, 'P1');

INSERT INTO MovProgetti (KMovProgetti, IdProgetto, FlTipoValore, FlTipoCarico, DataRegistrazione, DataDocumento,
    NumDocumento, Valore) VALUES
(901, 'P1', 1, 12, '2025-02-02 00:00:00', NULL, 'M1', 5.555),
(902, 'P1', 3, 13, '2025-02-02 00:00:00', '2025-02-02 00:00:00', 'M2', 10),
(903, 'P1', 5, 99, '2025-08-02 00:00:00', NULL, 'M3', 7);
)";

struct ValoriProgetto : DittaProgetti {
    int DecValore = Formati().GetDecimali(fnValoreIT);
    TApplConfig Config0 = ApplConfig;
    ValoriProgetto() : DittaProgetti(QString::fromUtf8(DatiValori))
    {
        Formati().SetDecimali(fnValoreIT, 2);
        // The company keeps its accounts in euro.
        ApplConfig.FlMonetaConto = true;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        Config(QStringLiteral("SCOM"), QStringLiteral("FlGesDetValori=1\nFlTipoValMatCP=2\nFlTipoValManCP=2\n"
                                                      "FlTipoValLavCP=2\nFlTipoValVarCP=2\nFlTrattaScontiTariffa=1"));
        UtenteCorrente().Data = EncodeDate(2025, 9, 1);
    }
    ~ValoriProgetto() override
    {
        Formati().SetDecimali(fnValoreIT, DecValore);
        ApplConfig = Config0;
    }
    // Statements one after the other, as a script.
    void Script(const QString &testo)
    {
        for (const QString &s : testo.split(QStringLiteral(";\n"), Qt::SkipEmptyParts))
            if (!s.trimmed().isEmpty())
                Db.ExecuteDirect(s);
    }

    // The stored totals of P1, in the column order of the head.
    QList<double> Totali(const QString &colonne)
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT ") + colonne + QStringLiteral(" FROM ValoriProgetti WHERE KProgetto = 10"));
        QList<double> r;
        if (q.next())
            for (int k = 0; k < q.record().count(); ++k)
                r << q.value(k).toDouble();
        return r;
    }
    // The detail rows of P1 as "cost/revenue voice number kind key qty price value reference".
    QStringList Dettagli(const QString &condizione = QStringLiteral("1 = 1"))
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT FlCostoRicavo, FlVoce, NumOrdine, FlTipoDocumento, KRigoDoc, Quantita, "
                                               "Prezzo, Valore, RifDocumento FROM ValoriProgettiD WHERE KProgetto = 10 AND ") +
                                condizione + QStringLiteral(" ORDER BY FlVoce, FlCostoRicavo, NumOrdine"));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(q.value(3).toInt())
                     .arg(q.value(4).toInt())
                     .arg(q.value(5).toDouble())
                     .arg(q.value(6).toDouble())
                     .arg(q.value(7).toDouble())
                     .arg(q.value(8).toString());
        return r;
    }
    static QString Colonne(const char *suffisso)
    {
        return QStringLiteral("ValMateriali%1, ValManodopera%1, ValLavorazioni%1, ValVarie%1").arg(QLatin1String(suffisso));
    }
};

void ConfrontaTotali(const QList<double> &trovati, const QList<double> &attesi, const char *cosa)
{
    ASSERT_EQ(trovati.size(), attesi.size()) << cosa;
    for (int k = 0; k < attesi.size(); ++k)
        EXPECT_NEAR(trovati[k], attesi[k], 1e-9) << cosa << " colonna " << k;
}
} // namespace

// Every kind at once: each class's totals from each source, with the signs of credit notes and
// returns, the pro-forma rule, the manual movements added unrounded, the expected revenue rounded;
// the project's date of valuation.
TEST_F(ValoriProgetto, TotaliDiTuttiIGeneri)
{
    ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, false, false, false, true, QStringLiteral("P1"), 0, nullptr, nullptr,
                                              false))
        << Avvisi().value(0).toStdString();
    EXPECT_TRUE(Avvisi().isEmpty());
    ConfrontaTotali(Totali(Colonne("PC")), {40, 0, 30, 0}, "costi preventivi");
    ConfrontaTotali(Totali(Colonne("PR")), {100, 0, 100, 10}, "ricavi preventivi");
    ConfrontaTotali(Totali(Colonne("CC")), {60, 75, 37.555, 25}, "costi consuntivi");
    ConfrontaTotali(Totali(Colonne("CR")), {150, 130, 105, 80}, "ricavi consuntivi");
    ConfrontaTotali(Totali(Colonne("PrC")), {50, 0, 30, 0}, "costi previsti");
    ConfrontaTotali(Totali(Colonne("PrR")), {0, 180, 1234.57, 0}, "ricavi previsti");
    ConfrontaTotali(Totali(QStringLiteral("ValFatturato")), {300}, "fatturato");
    EXPECT_TRUE(Valore(QStringLiteral("SELECT DataAgg FROM ValoriProgetti WHERE KProgetto = 10")).toString().startsWith(
        QStringLiteral("2025-09-01")));
    EXPECT_TRUE(Valore(QStringLiteral("SELECT DataAggValori FROM Progetti WHERE KProgetto = 10")).toString().startsWith(
        QStringLiteral("2025-09-01")));
}

// The detail rows that carry the rules: an offer row's quantity details share its value (the last
// takes the remainder), a valued movement counts its own value in proportion to the detail, a return
// lowers the cost, a credit note gives negative rows, labour gives a cost and a revenue row (no price
// without hours) numbered on, manual movements take the next free position and, for a load type
// outside the classes, the class of materials.
TEST_F(ValoriProgetto, RigheDiDettaglio)
{
    ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, false, false, false, true, QStringLiteral("P1"), 0, nullptr, nullptr,
                                              false));
    EXPECT_EQ(Dettagli(QStringLiteral("FlVoce = 6 AND FlCostoRicavo = 1")),
              (QStringList{QStringLiteral("1 6 5 4 102 1 33 33.33 OF/1/5"), QStringLiteral("1 6 6 4 102 2 33 66.67 OF/1/5")}));
    EXPECT_EQ(Dettagli(QStringLiteral("FlVoce = 1 AND FlCostoRicavo = 0")),
              (QStringList{QStringLiteral("0 1 1 99 501 5 4 20 SCP/1"), QStringLiteral("0 1 2 99 502 -2 4 -8 RES/2"),
                           QStringLiteral("0 1 3 99 503 4 12 48 VAL/3")}));
    // One running number per block: the subcontracting order goes on from the supplier order.
    EXPECT_EQ(Dettagli(QStringLiteral("FlVoce IN (2, 8) AND FlCostoRicavo = 0")),
              (QStringList{QStringLiteral("0 2 1 12 301 5 10 50 OR/1/3"), QStringLiteral("0 8 2 22 1 6 5 30 OL/0/4")}));
    EXPECT_EQ(Dettagli(QStringLiteral("FlVoce = 12")),
              (QStringList{QStringLiteral("1 12 1 1 401 200 100 200 FV/1/11"), QStringLiteral("1 12 2 1 402 80 80 80 FV/1/11"),
                           QStringLiteral("1 12 3 1 403 -50 50 -50 NC/1/12"), QStringLiteral("1 12 4 1 404 70 70 70 PF/1/13")}));
    EXPECT_EQ(Dettagli(QStringLiteral("FlVoce = 4")),
              (QStringList{QStringLiteral("0 4 1 90 601 2 30 60 2025/3"), QStringLiteral("0 4 3 90 603 0 0 0 2025/3"),
                           QStringLiteral("0 4 5 11 702 1 15 15 FA/21"), QStringLiteral("1 4 2 90 601 2 45 90 2025/3"),
                           QStringLiteral("1 4 4 90 603 0 0 40 2025/3")}));
    EXPECT_EQ(Dettagli(QStringLiteral("FlTipoDocumento = 91")),
              (QStringList{QStringLiteral("1 2 1 91 903 0 0 7 M3"), QStringLiteral("0 7 4 91 901 0 0 5.555 M1"),
                           QStringLiteral("1 9 1 91 902 0 0 10 M2")}));
    // Nothing of the other project, of the excluded line type, of the causal without projects, of
    // the converted pro-forma or of the fulfilled order.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE KRigoDoc IN (103, 105, 202, 405, 504)")).toInt(),
              0);
}

// Stored against simulated to 30 June: later sources are left out, except a supplier invoice's row
// whose competence ends by then when the competence flag is on; the simulation changes nothing stored
// and fills the caller's datasets with the project's data and each row's description.
TEST_F(ValoriProgetto, SimulazioneAllaDataConESenzaCompetenza)
{
    const struct {
        bool competenza;
        QList<double> costi;
        double fatturato;
    } casi[] = {{false, {60, 60, 32 + 5.555, 0}, 230}, {true, {60, 60, 32 + 5.555, 25}, 230}};
    for (const auto &c : casi) {
        auto testa = RecordProgetti(QStringLiteral("KProgetto:i IdProgetto DsProgetto IdCliente RagioneSociale IdGruppoProgetto "
                                                   "DsGruppoProgetto DataAgg:d ValMaterialiCC:f ValManodoperaCC:f "
                                                   "ValLavorazioniCC:f ValVarieCC:f ValFatturato:f ValLavorazioniCR:f"),
                                    {});
        testa->Delete();
        auto dettaglio = RecordProgetti(QStringLiteral("Contatore:i KProgettoD:i KProgetto:i FlCostoRicavo:i FlVoce:i "
                                                       "NumOrdine:i FlTipoDocumento:i KRigoDoc:i Quantita:f Valore:f DsProdotto"),
                                        {});
        dettaglio->Delete();
        ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, true, false, true, false, QStringLiteral("P1"),
                                                  EncodeDate(2025, 6, 30), testa.get(), dettaglio.get(), c.competenza));
        ASSERT_EQ(testa->RecordCount(), 1);
        testa->First();
        QList<double> costi;
        for (const char *campo : {"ValMaterialiCC", "ValManodoperaCC", "ValLavorazioniCC", "ValVarieCC"})
            costi << testa->FieldByName(QLatin1String(campo))->AsFloat();
        ConfrontaTotali(costi, c.costi, c.competenza ? "competenza" : "senza competenza");
        EXPECT_NEAR(testa->FieldByName(QStringLiteral("ValFatturato"))->AsFloat(), c.fatturato, 1e-9);
        EXPECT_NEAR(testa->FieldByName(QStringLiteral("ValLavorazioniCR"))->AsFloat(), 35, 1e-9);
        EXPECT_EQ(testa->FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Rossi"));
        EXPECT_EQ(testa->FieldByName(QStringLiteral("DsGruppoProgetto"))->AsString(), QStringLiteral("Impianti"));
        EXPECT_EQ(testa->FieldByName(QStringLiteral("DataAgg"))->AsDateTime(), EncodeDate(2025, 6, 30));
        // The detail's own description first, else the product's; counters numbered on.
        bool movimento = false, prodotto = false;
        int contatore = 0;
        for (dettaglio->First(); !dettaglio->Eof(); dettaglio->Next()) {
            EXPECT_EQ(dettaglio->FieldByName(QStringLiteral("Contatore"))->AsInteger(), ++contatore);
            EXPECT_EQ(dettaglio->FieldByName(QStringLiteral("KProgettoD"))->AsInteger(), contatore);
            if (dettaglio->FieldByName(QStringLiteral("KRigoDoc"))->AsInteger() == 601)
                prodotto = dettaglio->FieldByName(QStringLiteral("DsProdotto"))->AsString() == QLatin1String("Ore tecnico");
            if (dettaglio->FieldByName(QStringLiteral("FlTipoDocumento"))->AsInteger() == 91 &&
                dettaglio->FieldByName(QStringLiteral("KRigoDoc"))->AsInteger() == 901)
                movimento = true;
        }
        EXPECT_TRUE(prodotto);
        EXPECT_TRUE(movimento);
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgetti")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD")).toInt(), 0);
}

// Recomputing one kind keeps the others' stored columns and rows; with only the invoiced kind no
// manual movement counts; with detail management off the kind's rows go and none are written.
TEST_F(ValoriProgetto, GeneriNonRichiestiEDettaglioSpento)
{
    ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, false, false, false, true, QStringLiteral("P1"), 0, nullptr, nullptr,
                                              false));
    const int righe = Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD")).toInt();
    Db.ExecuteDirect(QStringLiteral("UPDATE FattureCliRighe SET ControvaloreNN = ControvaloreNN * 2"));
    ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, false, false, true, false, QStringLiteral("P1"), 0, nullptr, nullptr,
                                              false));
    ConfrontaTotali(Totali(QStringLiteral("ValFatturato")), {600}, "fatturato");
    ConfrontaTotali(Totali(Colonne("CR")), {150, 130, 105, 80}, "ricavi consuntivi tenuti");
    ConfrontaTotali(Totali(Colonne("PR")), {100, 0, 100, 10}, "movimento manuale tenuto");
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD")).toInt(), righe);

    Config(QStringLiteral("SCOM"), QStringLiteral("FlGesDetValori=0\nFlTipoValMatCP=2\nFlTipoValLavCP=2"));
    ASSERT_TRUE(Modulo->CalcolaValoriProgetto(true, false, false, false, false, QStringLiteral("P1"), 0, nullptr, nullptr,
                                              false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlVoce IN (0, 3, 6, 9)")).toInt(), 0);
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlVoce = 12")).toInt(), 0);
    ConfrontaTotali(Totali(Colonne("PC")), {40, 0, 30, 0}, "costi preventivi senza dettaglio");
}

// A quantity that cannot be converted stops the valuation: the warning, and the stored values and
// rows those of the previous valuation. Inside the caller's transaction nothing starts; a missing or
// unknown code is refused before anything; a code with a quote is only a value.
TEST_F(ValoriProgetto, ErroriENienteAMeta)
{
    ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, false, false, false, true, QStringLiteral("P1"), 0, nullptr, nullptr,
                                              false));
    const QStringList prima = Dettagli();
    // The forecast block has deleted and rewritten its rows when the actual block fails on a table
    // that is gone; the stock engine converts every quantity (an unknown unit counts 1 to 1), so a
    // database error stands for the failing step.
    Db.ExecuteDirect(QStringLiteral("UPDATE OfferteCliRighe SET ControvaloreNN = 1"));
    Db.ExecuteDirect(QStringLiteral("UPDATE FattureCliRighe SET ControvaloreNN = 1"));
    Db.ExecuteDirect(QStringLiteral("ALTER TABLE MovManodoperaR RENAME TO MovManodoperaAltrove"));
    EXPECT_FALSE(Modulo->CalcolaValoriProgetto(false, false, false, false, true, QStringLiteral("P1"), 0, nullptr, nullptr,
                                               false));
    Db.ExecuteDirect(QStringLiteral("ALTER TABLE MovManodoperaAltrove RENAME TO MovManodoperaR"));
    ASSERT_EQ(Avvisi().size(), 1);
    EXPECT_TRUE(Avvisi()[0].contains(QStringLiteral("MovManodoperaR"))) << Avvisi()[0].toStdString();
    ConfrontaTotali(Totali(Colonne("PR")), {100, 0, 100, 10}, "ricavi preventivi precedenti");
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(Dettagli(), prima);
    ConfrontaTotali(Totali(QStringLiteral("ValFatturato")), {300}, "fatturato precedente");

    Dimentica();
    Db.StartTransaction();
    EXPECT_FALSE(Modulo->CalcolaValoriProgetto(false, false, false, true, false, QStringLiteral("P1"), 0, nullptr, nullptr,
                                               false));
    Db.Rollback();
    EXPECT_FALSE(Modulo->CalcolaValoriProgetto(false, false, false, true, false, QString(), 0, nullptr, nullptr, false));
    EXPECT_FALSE(Modulo->CalcolaValoriProgetto(false, false, false, true, false, QStringLiteral("P9"), 0, nullptr, nullptr,
                                               false));
    EXPECT_EQ(Avvisi(), (QStringList{QStringLiteral("Valorizzazione progetto non eseguibile: transazione già attiva"),
                                     QStringLiteral("E' necessario indicare il codice del progetto"),
                                     QStringLiteral("Progetto <P9> inesistente")}));
    ConfrontaTotali(Totali(QStringLiteral("ValFatturato")), {300}, "fatturato precedente");

    EXPECT_TRUE(Modulo->CalcolaValoriProgetto(false, false, false, false, true, QStringLiteral("O'P"), 0, nullptr, nullptr,
                                              false));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgetti WHERE KProgetto = 12")).toInt(), 1);
}

namespace
{
struct ValoriProgettoSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBMag *Magazzino = nullptr;
    TDMISCom *Modulo = nullptr;

    ValoriProgettoSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaValoriTDS"));
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Modulo = CreaDataModule<TDMISCom>(&Proprietario);
        Modulo->SetDatabase(&Db);
        Server.Risultato(QStringLiteral("P.DataFine"), {{{QStringLiteral("KProgetto"), TServerTDSFinto::tcIntero}}, {{10}}});
    }

    // The statements that hold the fragment, placeholders made uniform, with their values.
    QStringList Richieste(const char *frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.Richieste())
            if (q.Testo.contains(QLatin1String(frammento))) {
                QStringList valori;
                for (const QVariant &v : q.Parametri)
                    valori << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString());
                r << q.Testo.simplified().replace(QRegularExpression(QStringLiteral("@P\\d+")), QStringLiteral("?")) +
                         QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']');
            }
        return r;
    }
};
} // namespace

// The texts SQL Server receives: the manual movements of a simulation with competence (the code as
// a Unicode literal, the date as the server's literal), a block's deletion, a prose query with its
// parameters, the invoiced totals, the project test of an order.
TEST_F(ValoriProgettoSQLServer, TestiDelleInterrogazioni)
{
    auto testa = RecordProgetti(QStringLiteral("KProgetto:i ValFatturato:f"), {});
    testa->Delete();
    auto dettaglio = RecordProgetti(QStringLiteral("Contatore:i DsProdotto"), {});
    dettaglio->Delete();
    ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, true, false, true, false, QStringLiteral("P'1"),
                                              EncodeDate(2025, 6, 30), testa.get(), dettaglio.get(), true))
        << (Ui.MessaggiPersonalizzati.isEmpty() ? QString() : Ui.MessaggiPersonalizzati.first().testo).toStdString();
    EXPECT_EQ(Richieste("FROM MovProgetti"),
              QStringList{QStringLiteral("SELECT P.*, A.IdUm1 FROM MovProgetti P LEFT JOIN Articoli A ON P.IdProdotto = "
                                         "A.IdProdotto LEFT JOIN MovContabili M ON (M.KMovCon = P.KMovCon) WHERE "
                                         "P.FlTipoValore IN ( 1, 4 ) AND P.IdProgetto = N'P''1' AND "
                                         "COALESCE(M.DataFineComp, P.DataDocumento, P.DataRegistrazione) <= ") +
                          Db.FormatDataSQL(EncodeDate(2025, 6, 30)) + QStringLiteral(" []")});
    const QStringList movimenti = Richieste("FROM MovMagazzino M");
    ASSERT_EQ(movimenti.size(), 1);
    EXPECT_TRUE(movimenti[0].startsWith(QStringLiteral("SELECT M.DataMovimento, M.IdProdotto, M.IdMagazzino1,")));
    EXPECT_TRUE(movimenti[0].contains(QStringLiteral(
        "WHERE M.IdProgetto = ? AND A.FlTipoCarico < 10 AND C.FlGesProgetti = 1 AND C.FlCostiConsMat <> 0 AND ( ? = 1 "
        "OR M.DataMovimento <= ? )")))
        << movimenti[0].toStdString();
    EXPECT_TRUE(movimenti[0].endsWith(QStringLiteral("[P'1,0,P'1,0,2025-06-30T00:00:00,2025-06-30T00:00:00]")) ||
                movimenti[0].endsWith(QStringLiteral("[P'1,0,2025-06-30T00:00:00]")))
        << movimenti[0].toStdString();
    const QStringList fatturato = Richieste("SELECT C.FlTipoDocumento, CAST( SUM( R.ControvaloreNN )");
    ASSERT_FALSE(fatturato.isEmpty());
    EXPECT_TRUE(fatturato.last().contains(QStringLiteral(
        "FROM FattureCliRighe R INNER JOIN FattureCliTeste T ON T.KFattCliT = R.KFattCliT INNER JOIN CausaliFattCli C ON "
        "C.IdCausale = T.IdCausale LEFT JOIN Articoli A ON A.IdProdotto = R.IdProdotto WHERE R.IdProgetto = ? AND ( "
        "C.FlProforma = 0 OR T.KFattPFDef = 0 ) AND ( ? = 1 OR T.DataDocumento <= ? ) GROUP BY C.FlTipoDocumento")))
        << fatturato.last().toStdString();
    EXPECT_TRUE(Richieste("DELETE FROM ValoriProgettiD").isEmpty()) << "a simulation deletes nothing";

    ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, false, false, true, false, QStringLiteral("P'1"), 0, nullptr,
                                              nullptr, false));
    EXPECT_EQ(Richieste("DELETE FROM ValoriProgettiD"),
              QStringList{QStringLiteral("DELETE FROM ValoriProgettiD WHERE KProgetto = ? AND FlCostoRicavo = 1 AND FlVoce = 12 [10]")});

    auto ordine = RecordProgetti(QStringLiteral("Anno:i Serie:i Numero:i IdCausale IdCliente IdProgetto"),
                                 {2024, 1, 57, QStringLiteral("OC1"), QStringLiteral("C1"), QString()});
    Server.Risultato(QStringLiteral("LEFT JOIN Clienti C ON ( C.IdConto"),
                     {{{QStringLiteral("IdCliente"), TServerTDSFinto::tcTesto}, {QStringLiteral("IdStato"), TServerTDSFinto::tcIntero}},
                      {{QStringLiteral("C1"), 0}}});
    EXPECT_TRUE(Modulo->AssegnaProgetto(0, 0, ordine.get(), nullptr, 0));
    EXPECT_EQ(Richieste("LEFT JOIN Clienti C ON ( C.IdConto"),
              QStringList{QStringLiteral("SELECT P.IdCliente, C.IdStato FROM Progetti P LEFT JOIN Clienti C ON ( C.IdConto = "
                                         "P.IdCliente ) WHERE IdProgetto = ? [24OC1000057]")});
}

// With production and subcontracting on: a warehouse movement that has a phase movement is counted
// through the phase warehouse only (and only without phase), production deposits add operators'
// and resources' costs (flat cost and setup on rows of their own), subcontracted work and
// production costs their cost details, each in the class its key names, numbered on within voice 4
// and within voices 7 and 10 together.
TEST_F(ValoriProgetto, ProduzioneETerzisti)
{
    Script(QStringLiteral(R"(
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlGesProgetti, FlCostiConsMat, FlClasse) VALUES ('PRD', 'Costi di produzione', 1, 1, 3);
INSERT INTO CLVMovMagazzino (KMagTR, KMovMag, Esercizio, Protocollo, IdFase, IdCausale, IdProdotto, Quantita, Valore, PrezzoMov,
    IdProgetto, DataMovimento) VALUES
(1, 501, 2025, 5, '', 'SCP', 'MAT', 5, 22, 4.4, 'P1', '2025-02-01 00:00:00'),
(2, 0, 2025, 6, 'F1', 'SCP', 'MAT', 1, 99, 99, 'P1', '2025-02-01 00:00:00'),
(3, 0, 2025, 7, 'F2', 'SCP', 'LAV', 2, 0, 0, 'P1', '2025-04-10 00:00:00'),
(4, 0, 2025, 8, '', 'PRD', 'MAT', 1, 0, 0, 'P1', '2025-04-11 00:00:00');
INSERT INTO CLVMovMagazzinoT (Esercizio, Protocollo, FlEsterna, DataDocumento) VALUES (2025, 7, 1, '2025-04-09 00:00:00');
UPDATE CLVMovMagazzino SET RifDocumento = 'DDT 12' WHERE KMagTR = 3;
INSERT INTO CLVMovMagazzinoD (KMagTR, IdCosto, IdDivisa, PrezzoDivisa, Cambio, Importo) VALUES
(3, 'LAV1', 'EUR', 15, 1, 30), (3, 'ALTRO', 'EUR', 1, 1, 1), (4, 'PRD1', 'EUR', 7.777, 1, 7.777);
INSERT INTO PRDODP (KODP, IdProgetto, DataODP) VALUES (1, 'P1', '2025-05-05 00:00:00');
INSERT INTO PRDODLFasi (KODL, KODP) VALUES (11, 1);
INSERT INTO PRDVersamenti (KVersamento, KODL, IdProdotto, DataVersamento, TempoLavorazione, TempoSetup, CostoForfait,
    CostoAggiuntivo, CostoOperatori, CostoRisorsa, ValoreOperatori, ValoreRisorsa) VALUES
(21, 11, 'MAT', '2025-05-06 00:00:00', 5400, 0, 0, 0, 33.33, 0, 50, 0),
(22, 11, 'MAT', '2025-05-06 00:00:00', 0, 1800, 20, 5, 0, 0, 0, 25);
)"));
    Config(QStringLiteral("SCLV"), QStringLiteral("FlAttProgetto=1"));
    Config(QStringLiteral("BMAG"), QStringLiteral("IdVoceCostoLav=LAV1\nIdVoceCostoPrd=PRD1"));
    Config(QStringLiteral("SCOM"), QStringLiteral("FlGesDetValori=1\nFlTipoValMatCP=2\nFlTipoValLavCP=2"));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("SCOM"), QStringLiteral("SCLV")});
    const TTestModuloProduzione prima = ImpostaTestModuloProduzione([] { return true; });
    const bool esito = Modulo->CalcolaValoriProgetto(false, true, false, false, false, QStringLiteral("P1"), 0, nullptr,
                                                     nullptr, false);
    ImpostaTestModuloProduzione(prima);
    ASSERT_TRUE(esito) << Avvisi().value(0).toStdString();
    ConfrontaTotali(Totali(Colonne("CC")), {40 + 22, 75 + 50, 37.555 + 30, 25 + 25 + 5 + 7.777}, "costi consuntivi");
    EXPECT_EQ(Dettagli(QStringLiteral("FlTipoDocumento IN (32, 23, 199)")),
              (QStringList{QStringLiteral("0 1 3 199 1 5 4.4 22 SCP/5"), QStringLiteral("0 4 6 32 21 1.5 33.33 50 11"),
                           QStringLiteral("0 7 6 23 3 2 15 30 DDT 12"), QStringLiteral("0 10 4 32 22 0 25 25 11"),
                           QStringLiteral("0 10 5 32 22 0.5 0 5 11"), QStringLiteral("0 10 7 199 4 1 7.777 7.777 2025/8")}));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ValoriProgettiD WHERE FlTipoDocumento = 99 AND KRigoDoc = 501")).toInt(),
              0);
}

// Where actual materials come from: delivery notes for costs (their series carried as the
// movement's protocol) and, for revenues, invoices, delivery notes without signs or the movements.
TEST_F(ValoriProgetto, FontiDeiMateriali)
{
    Script(QStringLiteral(R"(
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES (1, 'DT', 2025, 2, 9, '2025-05-20 00:00:00');
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, TipoRigo, IdProdotto, Quantita, Prezzo, ControvaloreNN, KBolleCliR, IdProgetto) VALUES
(1, 1, 1, 'MAT', 3, 11.111, 33.333, 1001, 'P1');
UPDATE CausaliMagaz SET FlRicaviConsMat = 1 WHERE IdCausale IN ('SCP', 'VAL');
)"));
    const struct {
        const char *opzioni;
        double costo, ricavo;
    } casi[] = {
        {"FlTipoCalcCCM=1\nFlTipoValMatCC=2\nFlTipoCalcRCM=1", 12, 33.33},
        {"FlTipoCalcRCM=2\nFlTipoValMatRC=2", 60, 20 + 16},
        {"FlTipoCalcRCM=0", 60, 150},
    };
    for (const auto &c : casi) {
        Config(QStringLiteral("SCOM"), QStringLiteral("FlGesDetValori=1\n") + QLatin1String(c.opzioni));
        ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, true, false, false, false, QStringLiteral("P1"), 0, nullptr,
                                                  nullptr, false))
            << Avvisi().value(0).toStdString();
        const QList<double> costi = Totali(QStringLiteral("ValMaterialiCC, ValMaterialiCR"));
        ConfrontaTotali(costi, {c.costo, c.ricavo}, c.opzioni);
    }
    Config(QStringLiteral("SCOM"), QStringLiteral("FlGesDetValori=1\nFlTipoCalcCCM=1\nFlTipoValMatCC=2"));
    ASSERT_TRUE(Modulo->CalcolaValoriProgetto(false, true, false, false, false, QStringLiteral("P1"), 0, nullptr, nullptr,
                                              false));
    EXPECT_EQ(Dettagli(QStringLiteral("FlVoce = 1 AND FlCostoRicavo = 0")),
              QStringList{QStringLiteral("0 1 1 0 1001 3 4 12 DT/2/9")});
}
