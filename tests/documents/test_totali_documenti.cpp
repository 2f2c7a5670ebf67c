// The totals of every document of a type computed in one pass: the engine's records stored for
// each, nothing posted by a second pass, and a refused document leaving the pass's writes undone.

#include "ditta_totali_righe.h"

#include "documents/totals/totali_documenti.h"

#include "context/record_ditta.h"

#include "data/client_table.h"
#include "data/query.h"
#include "ui/forms/factory.h"

#include <QSqlQuery>
#include <memory>

namespace
{

struct TotaliDocumentiInsieme : DittaTotaliRighe {
    TotaliDocumentiInsieme()
    {
        Esegui(QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(10) COLLATE NOCASE NOT NULL,
    RagioneSociale VARCHAR(80), GiornoFissoPag SMALLINT NOT NULL DEFAULT 0, GiornoEsclAgosto SMALLINT NOT NULL DEFAULT 0,
    GiornoEsclDicembre SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE IF NOT EXISTS CausaliContabCF (IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL,
    NomeCampo VARCHAR(40) COLLATE NOCASE NOT NULL, ValoreCampo VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdCausale, NomeCampo));
CREATE TABLE IF NOT EXISTS PagamentiEscl (IdEsclusione VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY);
CREATE TABLE IF NOT EXISTS Fornitori (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdNazione VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'IT',
    IdCausFattura VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', IdCausaleFT VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS CLVCausaliFatture (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    IdCausaleCont VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '');
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale) VALUES ('CL', 'C2', 'Bianchi Mario');
INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento) VALUES ('RD', 'Rimessa diretta', 1, 'RD');
INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, IdTipoMovimento) VALUES ('RD', 'Rimessa diretta', 1, 'RD');
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdPagamento, IdDivisa,
    Cambio) VALUES (345, 'FV', 2026, 1, 7, '2026-03-10 00:00:00', 'C2', 'RD', 'EUR', 1),
    (346, 'FV', 2026, 1, 8, '2026-03-11 00:00:00', 'C2', 'RD', 'EUR', 1);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto,
    ImportoLordo, IdIva, IdConto) VALUES
    (345, 1024, 1, 'TUBO', 'Tubo di rame', 10, 12.345, 123.45, 123.45, '22', '0701001'),
    (345, 3072, 1, 'TUBO', 'Raccordi', 4, 12.5, 50, 50, '10', '0701002'),
    (346, 1024, 1, 'TUBO', 'Tubo di rame', 1, 100, 100, 100, '22', '0701001');
CREATE TABLE ScrittureInsieme (Azione VARCHAR(1));
CREATE TRIGGER InsiemeI AFTER INSERT ON FattureCliTot BEGIN INSERT INTO ScrittureInsieme VALUES ('I'); END;
CREATE TRIGGER InsiemeU AFTER UPDATE ON FattureCliTot BEGIN INSERT INTO ScrittureInsieme VALUES ('U'); END;
CREATE TRIGGER InsiemeD AFTER DELETE ON FattureCliTot BEGIN INSERT INTO ScrittureInsieme VALUES ('D'); END;
)"));
    }

    QVariant Valore(const QString &sql)
    {
        QSqlQuery q(Db.Connessione());
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    int Scritture() { return Valore(QStringLiteral("SELECT COUNT(*) FROM ScrittureInsieme")).toInt(); }

    // Every invoice computed one at a time by an engine that reads every code afresh and writes
    // through the client table; the records kept in `copia`, the totals table left empty.
    void UnoAUnoInsieme(const QString &copia)
    {
        TXQuery testa, righe, appoggio;
        for (TXQuery *q : {&testa, &righe, &appoggio})
            q->SetDatabase(&Db);
        testa.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste ORDER BY KFattCliT"));
        righe.SetSQL(QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = :K ORDER BY NumOrdine"));
        TXClientTable totali;
        totali.SetDBConnection(&Db);
        totali.SetXTableName(QStringLiteral("FattureCliTot"));
        totali.SetXWhereVuoto(QStringLiteral("KFattCliT = -1"));
        std::unique_ptr<TDMICalcoloTotaliDocs> motore(CreaKP7DataModule<TDMICalcoloTotaliDocs>(nullptr));
        motore->SetDatabase(&Db);
        testa.Open();
        totali.Open();
        for (; !testa.Eof(); testa.Next()) {
            righe.Close();
            righe.ParamByName(QStringLiteral("K"))
                ->SetAsInteger(testa.FieldByName(QStringLiteral("KFattCliT"))->AsInteger());
            righe.Open();
            TXParam_TotaliDocs p;
            p.FlTipoDocumento = 1;
            p.DST = &testa;
            p.DSR = &righe;
            p.DSTotali = &totali;
            p.QAppo = &appoggio;
            EXPECT_TRUE(motore->CalcolaTotali(p, false));
        }
        totali.Close();
        Esegui(QStringLiteral("DROP TABLE IF EXISTS %1;\nCREATE TABLE %1 AS SELECT * FROM FattureCliTot;\n"
                              "DELETE FROM FattureCliTot;")
                   .arg(copia));
    }
    // Rows in one table and not in the other, both ways.
    int DifferenzeInsieme(const QString &a, const QString &b)
    {
        return Valore(QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT * FROM %1 EXCEPT SELECT * FROM %2)) + "
                                     "(SELECT COUNT(*) FROM (SELECT * FROM %2 EXCEPT SELECT * FROM %1))")
                          .arg(a, b))
            .toInt();
    }
};

} // namespace

// Both invoices get their totals records (205.61 and 122.00); a second pass posts nothing; a
// condition limits the pass to the documents it selects.
TEST_F(TotaliDocumentiInsieme, OgniDocumentoUnaVoltaESecondoPassaggioSenzaScritture)
{
    TEsitoTotaliDocumenti e = CalcolaTotaliDocumenti(Db, 1);
    EXPECT_EQ(e.Calcolati, 2);
    EXPECT_EQ(e.Rifiutati, 0);
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_NEAR(Valore(QStringLiteral("SELECT Importo1 FROM FattureCliTot WHERE KFattCliT = 345 AND TipoRecord = 'TDC' "
                                      "AND Progressivo = 1")).toDouble(), 205.61, 1e-9);
    EXPECT_NEAR(Valore(QStringLiteral("SELECT Importo1 FROM FattureCliTot WHERE KFattCliT = 346 AND TipoRecord = 'TDC' "
                                      "AND Progressivo = 1")).toDouble(), 122.0, 1e-9);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTot WHERE TipoRecord = 'IVA' AND KFattCliT = 345"))
                  .toInt(), 2);
    EXPECT_GT(Scritture(), 0);
    EXPECT_FALSE(Db.InTransaction());

    Esegui(QStringLiteral("DELETE FROM ScrittureInsieme"));
    e = CalcolaTotaliDocumenti(Db, 1);
    EXPECT_EQ(e.Calcolati, 2);
    EXPECT_EQ(Scritture(), 0);

    Esegui(QStringLiteral("UPDATE FattureCliRighe SET Quantita = 2, ImportoNetto = 200, ImportoLordo = 200 "
                          "WHERE KFattCliT = 346"));
    e = CalcolaTotaliDocumenti(Db, 1, QStringLiteral("KFattCliT = 346"));
    EXPECT_EQ(e.Calcolati, 1);
    EXPECT_NEAR(Valore(QStringLiteral("SELECT Importo1 FROM FattureCliTot WHERE KFattCliT = 346 AND TipoRecord = 'TDC' "
                                      "AND Progressivo = 1")).toDouble(), 244.0, 1e-9);
}

// A type that stores no totals is left alone.
TEST_F(TotaliDocumentiInsieme, TipoSenzaTabellaDeiTotali)
{
    const TEsitoTotaliDocumenti e = CalcolaTotaliDocumenti(Db, 99);
    EXPECT_EQ(e.Calcolati, 0);
    EXPECT_EQ(e.Rifiutati, 0);
}

// The records written straight into the table are those the client table writes: computed by an
// engine writing through the dataset, the table holds the same rows, and the direct writing then
// posts nothing over them.
TEST_F(TotaliDocumentiInsieme, ScritturaDirettaUgualeAQuellaDelDataset)
{
    ASSERT_EQ(CalcolaTotaliDocumenti(Db, 1).Calcolati, 2);
    Esegui(QStringLiteral("CREATE TABLE DirettiInsieme AS SELECT * FROM FattureCliTot;\nDELETE FROM FattureCliTot;"));

    TXQuery testa, righe, appoggio;
    for (TXQuery *q : {&testa, &righe, &appoggio})
        q->SetDatabase(&Db);
    testa.SetSQL(QStringLiteral("SELECT * FROM FattureCliTeste ORDER BY KFattCliT"));
    righe.SetSQL(QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = :K ORDER BY NumOrdine"));
    TXClientTable totali;
    totali.SetDBConnection(&Db);
    totali.SetXTableName(QStringLiteral("FattureCliTot"));
    totali.SetXWhereVuoto(QStringLiteral("KFattCliT = -1"));
    std::unique_ptr<TDMICalcoloTotaliDocs> motore(CreaKP7DataModule<TDMICalcoloTotaliDocs>(nullptr));
    motore->SetDatabase(&Db);
    testa.Open();
    totali.Open();
    for (; !testa.Eof(); testa.Next()) {
        righe.Close();
        righe.ParamByName(QStringLiteral("K"))->SetAsInteger(testa.FieldByName(QStringLiteral("KFattCliT"))->AsInteger());
        righe.Open();
        TXParam_TotaliDocs p;
        p.FlTipoDocumento = 1;
        p.DST = &testa;
        p.DSR = &righe;
        p.DSTotali = &totali;
        p.QAppo = &appoggio;
        EXPECT_TRUE(motore->CalcolaTotali(p, false));
    }
    totali.Close();
    EXPECT_EQ(Valore(QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT * FROM DirettiInsieme EXCEPT SELECT * FROM "
                                    "FattureCliTot)) + (SELECT COUNT(*) FROM (SELECT * FROM FattureCliTot EXCEPT SELECT * "
                                    "FROM DirettiInsieme))"))
                  .toInt(),
              0);
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTot")).toInt(), 10);
    Esegui(QStringLiteral("DELETE FROM ScrittureInsieme"));
    EXPECT_EQ(CalcolaTotaliDocumenti(Db, 1).Calcolati, 2);
    EXPECT_EQ(Scritture(), 0);
}

// Instalments changed by hand are kept where the company lets them be changed: the pass reads them
// from the document's stored ones and the writer writes them back; without the setting, or on the
// document not marked, they are the term's.
TEST_F(TotaliDocumentiInsieme, RateVariateAManoRestanoQuelleScritte)
{
    Esegui(QStringLiteral(R"(
UPDATE FattureCliTeste SET FlScadVariate = 1 WHERE KFattCliT = 346;
INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Importo3, Controvalore1,
    Controvalore2, Controvalore3, Data, NumRata) VALUES
    (346, 'SCD', 1, 'RD', 50, 0, 50, 50, 0, 50, '2026-04-30 00:00:00', 1),
    (346, 'SCD', 3, 'RD', 72, 0, 72, 72, 0, 72, '2026-06-15 00:00:00', 3);
)"));
    const QString rate = QStringLiteral("SELECT GROUP_CONCAT(NumRata || ' ' || Codice || ' ' || printf('%.2f', Importo1) || ' ' "
                                        "|| substr(Data, 1, 10), '; ') FROM (SELECT * FROM FattureCliTot WHERE KFattCliT = %1 "
                                        "AND TipoRecord = 'SCD' ORDER BY Progressivo)");
    const bool prima = ApplConfig.FlScadVariabili;
    ApplConfig.FlScadVariabili = true;
    EXPECT_EQ(CalcolaTotaliDocumenti(Db, 1).Calcolati, 2);
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(Valore(rate.arg(346)).toString(), QStringLiteral("1 RD 50.00 2026-04-30; 3 RD 72.00 2026-06-15"));
    EXPECT_EQ(Valore(rate.arg(345)).toString(), QStringLiteral("1 RD 205.61 2026-03-10"));
    // Written again as a whole, with the same values.
    EXPECT_EQ(CalcolaTotaliDocumenti(Db, 1).Calcolati, 2);
    EXPECT_EQ(Valore(rate.arg(346)).toString(), QStringLiteral("1 RD 50.00 2026-04-30; 3 RD 72.00 2026-06-15"));

    ApplConfig.FlScadVariabili = false;
    EXPECT_EQ(CalcolaTotaliDocumenti(Db, 1).Calcolati, 2);
    ApplConfig.FlScadVariabili = prima;
    EXPECT_EQ(Valore(rate.arg(346)).toString(), QStringLiteral("1 RD 122.00 2026-03-11"));
}

// A pass reads each causal, customer, term and account once, and shows each invoice's rows out of
// one reading: its records are those of the invoices computed one at a time with every code read
// afresh, for two customers (one subject to withholding, with a fixed payment day), two terms (one
// of two instalments), an invoice without rows and one left out by a condition. A term changed
// between two passes is read anew by the second.
TEST_F(TotaliDocumentiInsieme, PassaggioComeDocumentoPerDocumento)
{
    Esegui(QStringLiteral(R"(
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, GiornoFissoPag) VALUES ('CL', 'C1', 'Studio Ferri', 15);
INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, IdTipoMovimento) VALUES ('R2', 'Rimessa 30 60', 2, 'RD');
INSERT INTO PagamentiD (IdPagamento, NumeroRata, Decorrenza, IdTipoMovimento, Percentuale) VALUES
    ('R2', 1, 30, 'RD', 50), ('R2', 2, 30, 'RD', 50);
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdPagamento, IdDivisa,
    Cambio) VALUES (347, 'FV', 2026, 1, 9, '2026-03-12 00:00:00', 'C1', 'R2', 'EUR', 1),
    (348, 'FV', 2026, 1, 10, '2026-03-13 00:00:00', 'C1', 'RD', 'EUR', 1),
    (349, 'FV', 2026, 1, 11, '2026-03-14 00:00:00', 'C2', 'R2', 'EUR', 1);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto,
    ImportoLordo, IdIva, IdConto) VALUES
    (347, 1024, 1, 'CONS', 'Consulenza', 1, 1000, 1000, 1000, '22', '0701001'),
    (347, 2048, 1, 'TUBO', 'Tubo di rame', 3, 10, 30, 30, '10', '0701002'),
    (349, 1024, 1, 'TUBO', 'Tubo di rame', 7, 10, 70, 70, '22', '0701001'),
    (349, 2048, 1, 'TUBO', 'Tubo esente', 1, 100, 100, 100, 'E15', '0701001'),
    (345, 4096, 1, 'TUBO', 'Tubo esente', 1, 100, 100, 100, 'E15', '0701001');
-- Stamp duty and fixed codes that change within the invoices' dates, one written without the time.
INSERT INTO SpeseBolli (DataInizio, ImpBollo, MinimoBollo) VALUES ('2026-03-12 00:00:00', 3, 50);
INSERT INTO CodiciIvaFissi (DataValidita, IdIvaSpeseTrasporto) VALUES ('2026-03-01', '10'), ('2026-03-13 00:00:00', '22');
UPDATE FattureCliTeste SET SpeseTrasporto = 10, FlSpeseBolliEse = 1;
)"));
    UnoAUnoInsieme(QStringLiteral("UnoAUnoInsieme"));
    // The duty of 2.00 before 12 March, of 3.00 from it: both among the invoices' records.
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(KFattCliT || '=' || Importo1, ' ') FROM (SELECT KFattCliT, "
                                    "Importo1 FROM UnoAUnoInsieme WHERE TipoRecord = 'SPE' AND Progressivo = 1 AND "
                                    "Importo1 <> 0 ORDER BY KFattCliT)"))
                  .toString(),
              QStringLiteral("345=2.0 349=3.0"));
    ASSERT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM UnoAUnoInsieme WHERE TipoRecord = 'SCD' AND KFattCliT = 347"))
                  .toInt(),
              1);
    const QString messaggi = Messaggi();
    EXPECT_EQ(CalcolaTotaliDocumenti(Db, 1).Calcolati, 5);
    EXPECT_EQ(Messaggi(), messaggi);
    EXPECT_EQ(DifferenzeInsieme(QStringLiteral("UnoAUnoInsieme"), QStringLiteral("FattureCliTot")), 0);

    // The condition's invoices alone, each with its own rows.
    Esegui(QStringLiteral("DELETE FROM FattureCliTot"));
    EXPECT_EQ(CalcolaTotaliDocumenti(Db, 1, QStringLiteral("KFattCliT IN (346, 349)")).Calcolati, 2);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM UnoAUnoInsieme WHERE KFattCliT IN (346, 349) "
                                    "EXCEPT SELECT * FROM FattureCliTot)"))
                  .toInt(),
              0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTot WHERE KFattCliT NOT IN (346, 349)")).toInt(), 0);

    // Another term's shares and another fixed day: the next pass follows them.
    Esegui(QStringLiteral("UPDATE PagamentiD SET Percentuale = 30 WHERE IdPagamento = 'R2' AND NumeroRata = 1;\n"
                          "UPDATE PagamentiD SET Percentuale = 70 WHERE IdPagamento = 'R2' AND NumeroRata = 2;\n"
                          "UPDATE PianoConti SET GiornoFissoPag = 5 WHERE IdConto = 'C1';\n"
                          "DELETE FROM FattureCliTot;"));
    UnoAUnoInsieme(QStringLiteral("UnoAUnoDopoInsieme"));
    EXPECT_GT(DifferenzeInsieme(QStringLiteral("UnoAUnoInsieme"), QStringLiteral("UnoAUnoDopoInsieme")), 0);
    EXPECT_EQ(CalcolaTotaliDocumenti(Db, 1).Calcolati, 5);
    EXPECT_EQ(DifferenzeInsieme(QStringLiteral("UnoAUnoDopoInsieme"), QStringLiteral("FattureCliTot")), 0);
}
