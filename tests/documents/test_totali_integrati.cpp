// The totals engine end to end, on documents of the company: a sales invoice of two VAT rates and a
// descriptive row computed by hand, its header totals, the header's Tag window, the e-invoice VAT
// alignment, a delivered order, and the faults the calculation mends across its steps.

#include "ditta_totali_righe.h"

#include "context/scadenze_pagamento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/lookup_table.h"

#include <QSqlQuery>

namespace
{

// The company of the header and row tests, with a cash term, the accounts the due dates read and
// the e-invoice hub's tables.
struct TotaliIntegrati : DittaTotaliRighe {
    std::unique_ptr<TXCustomClientDataSet> TotDoc;

    TotaliIntegrati()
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
    Cambio) VALUES (345, 'FV', 2026, 1, 7, '2026-03-10 00:00:00', 'C2', 'RD', 'EUR', 1);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto,
    ImportoLordo, IdIva, IdConto) VALUES
    (345, 1024, 1, 'TUBO', 'Tubo di rame', 10, 12.345, 123.45, 123.45, '22', '0701001'),
    (345, 2048, 2, '', 'Consegna al piano', 0, 0, 0, 0, '', ''),
    (345, 3072, 1, 'TUBO', 'Raccordi', 4, 12.5, 50, 50, '10', '0701002');
)"));
        QStringList campi;
        for (const char *n : {"TotMerceLordo", "TotMerceNetto1", "TotMerceNetto2", "TotMerceNetto3",
                              "TotDocumento", "TotImponibile", "CvlDocumento", "CvlImponibile", "CVLIva",
                              "TotSconto", "TotIva", "TotProdotti", "TotRicavi", "Bollo"})
            campi << QLatin1String(n);
        for (int i = 1; i <= 10; ++i) {
            const QString n = QString::number(i).rightJustified(2, QLatin1Char('0'));
            campi << QStringLiteral("IdIva") + n << QStringLiteral("Imponibile") + n
                  << QStringLiteral("Iva") + n;
        }
        TotDoc = std::make_unique<TXCustomClientDataSet>();
        for (const QString &c : campi)
            TotDoc->FieldDefs.Add(c, c.startsWith(QLatin1String("IdIva")) ? ftWideString : ftFloat, 3);
        TotDoc->CreateDataSet();
        TotDoc->Append();
        TotDoc->Post();
    }

    TXParam_TotaliDocs Fattura()
    {
        ApriDocumento(QStringLiteral("FattureCliTeste"), QStringLiteral("KFattCliT"), 345,
                      QStringLiteral("FattureCliRighe"));
        TXParam_TotaliDocs p = Parametri(1);
        p.DSTotDoc = TotDoc.get();
        return p;
    }
    double Tot(const QString &campo) const { return TotDoc->FieldByName(campo)->AsFloat(); }
};

} // namespace

// 123.45 at 22 % and 50 at 10 % with a descriptive row between them: VAT 27.16 and 5.00, total
// 205.61 in one cash instalment on the invoice date; the header totals show the same.
TEST_F(TotaliIntegrati, FatturaDiDueAliquoteEUnRigoDescrittivo)
{
    TXParam_TotaliDocs p = Fattura();
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(p.IdDivisa, QStringLiteral("EUR"));
    EXPECT_EQ(p.DecDivisa, 2);
    const TKDati_TotaliDocs &d = Motore->CDati;
    ASSERT_EQ(d.MaxIva, 2);
    EXPECT_EQ(d.VIva[0].IdIva, QStringLiteral("22"));
    EXPECT_DOUBLE_EQ(d.VIva[0].Imponibile, 123.45);
    EXPECT_DOUBLE_EQ(d.VIva[0].ImportoIva, 27.16);
    EXPECT_EQ(d.VIva[1].IdIva, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(d.VIva[1].Imponibile, 50.0);
    EXPECT_DOUBLE_EQ(d.VIva[1].ImportoIva, 5.0);
    ASSERT_EQ(d.MaxRicavi, 2);
    EXPECT_EQ(d.VRicavi[0].Conto, QStringLiteral("0701001"));
    EXPECT_DOUBLE_EQ(d.VRicavi[0].Importo, 123.45);
    EXPECT_DOUBLE_EQ(d.VRicavi[1].Importo, 50.0);
    EXPECT_DOUBLE_EQ(d.TotaleMerce, 173.45);
    EXPECT_DOUBLE_EQ(d.TotaleImponibile, 173.45);
    EXPECT_DOUBLE_EQ(d.TotaleIva, 32.16);
    EXPECT_NEAR(d.TotaleDocumento, 205.61, 1e-9);
    EXPECT_NEAR(d.CVTotaleDocumento, 205.61, 1e-9);
    EXPECT_NEAR(d.TotaleRicavi, 173.45, 1e-9);
    ASSERT_EQ(d.MaxRate, 1);
    EXPECT_NEAR(d.VRate[0].Importo, 205.61, 1e-9);
    EXPECT_EQ(d.VRate[0].Scadenza, EncodeDate(2026, 3, 10));
    EXPECT_EQ(Motore->RifDocumento.left(8), QStringLiteral("Fattura "));

    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("TotMerceLordo")), 173.45);
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("TotMerceNetto3")), 173.45);
    EXPECT_NEAR(Tot(QStringLiteral("TotDocumento")), 205.61, 1e-9);
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("TotImponibile")), 173.45);
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("TotIva")), 32.16);
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("TotSconto")), 0.0);
    EXPECT_EQ(TotDoc->FieldByName(QStringLiteral("IdIva01"))->AsString(), QStringLiteral("22"));
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("Imponibile01")), 123.45);
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("Iva01")), 27.16);
    EXPECT_EQ(TotDoc->FieldByName(QStringLiteral("IdIva02"))->AsString(), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("Iva02")), 5.0);
    EXPECT_EQ(TotDoc->FieldByName(QStringLiteral("IdIva03"))->AsString(), QString());
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("Imponibile03")), 0.0);

    // The same document again gives the same totals: nothing of the first calculation survives.
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    EXPECT_NEAR(Motore->CDati.TotaleDocumento, 205.61, 1e-9);
    EXPECT_EQ(Motore->CDati.MaxIva, 2);
}

// The same invoice stored as the document form stores it, through a keyed client table on its
// totals table: the whole record set of a real invoice with a descriptive row between its two
// rates, and a second calculation of the unchanged document that writes nothing.
TEST_F(TotaliIntegrati, FatturaConRigoDescrittivoRecordMemorizzatiESecondoCalcoloSenzaScritture)
{
    Esegui(QStringLiteral("CREATE TABLE Scritture (Azione VARCHAR(1));\n"
                          "CREATE TRIGGER ScrittureI AFTER INSERT ON FattureCliTot BEGIN INSERT INTO "
                          "Scritture VALUES ('I'); END;\n"
                          "CREATE TRIGGER ScrittureU AFTER UPDATE ON FattureCliTot BEGIN INSERT INTO "
                          "Scritture VALUES ('U'); END;\n"
                          "CREATE TRIGGER ScrittureD AFTER DELETE ON FattureCliTot BEGIN INSERT INTO "
                          "Scritture VALUES ('D'); END;"));
    TXClientTable totali;
    totali.SetDBConnection(&Db);
    totali.SetXTableName(QStringLiteral("FattureCliTot"));
    totali.SetXWhereVuoto(QStringLiteral("KFattCliT = -1"));
    totali.Open();
    TXQuery appoggio;
    appoggio.SetDatabase(&Db);
    const auto calcola = [&] {
        TXParam_TotaliDocs p = Fattura();
        p.DSTotali = &totali;
        p.QAppo = &appoggio;
        return Motore->CalcolaTotali(p, false);
    };
    const auto scritture = [this] {
        QSqlQuery q = Db.Esegui(
            QStringLiteral("SELECT Azione, COUNT(*) FROM Scritture GROUP BY Azione ORDER BY Azione"));
        QStringList r;
        while (q.next())
            r << q.value(0).toString() + q.value(1).toString();
        Esegui(QStringLiteral("DELETE FROM Scritture"));
        return r.join(QLatin1Char(' '));
    };
    // Code, number, account or VAT code, the three amounts and counter-values, instalment and date.
    const auto record = [this] {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT TipoRecord || ' ' || Progressivo || ' [' || Codice || "
                                               "'] ' || printf('%.2f %.2f %.2f | %.2f %.2f %.2f', "
                                               "Importo1, Importo2, Importo3, Controvalore1, Controvalore2, "
                                               "Controvalore3) || ' #' || NumRata || ' ' || "
                                               "IFNULL(substr(Data, 1, 10), '-') FROM FattureCliTot WHERE "
                                               "KFattCliT = 345 ORDER BY TipoRecord, Progressivo"));
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    };

    ASSERT_TRUE(calcola());
    EXPECT_EQ(Messaggi(), QString());
    // Only the rated rows count: the descriptive one adds no amount, account or VAT code. No
    // expenses, advances, rounding, contribution, agents or split payment: none of their records.
    const QStringList attesi{"IVA 1 [22] 123.45 27.16 0.00 | 123.45 27.16 0.00 #0 -",
                             "IVA 2 [10] 50.00 5.00 0.00 | 50.00 5.00 0.00 #0 -",
                             "IVS 1 [22] 0.00 0.00 0.00 | 0.00 0.00 0.00 #0 -",
                             "IVS 2 [10] 0.00 0.00 0.00 | 0.00 0.00 0.00 #0 -",
                             "PNC 1 [0701001] 123.45 0.00 0.00 | 123.45 0.00 0.00 #0 -",
                             "PNC 2 [0701002] 50.00 0.00 0.00 | 50.00 0.00 0.00 #0 -",
                             "SCD 1 [RD] 205.61 0.00 205.61 | 205.61 0.00 205.61 #1 2026-03-10",
                             "SCN 1 [] 0.00 0.00 0.00 | 0.00 0.00 0.00 #1 -",
                             "TDC 1 [] 205.61 0.00 0.00 | 205.61 0.00 0.00 #0 -",
                             "TDN 1 [] 0.00 0.00 205.61 | 0.00 0.00 205.61 #0 -",
                             "TDN 2 [] 0.00 0.00 0.00 | 0.00 0.00 0.00 #0 -",
                             "TDN 3 [] 0.00 0.00 0.00 | 0.00 0.00 0.00 #0 -",
                             "TIC 1 [] 0.00 0.00 0.00 | 0.00 0.00 0.00 #0 -",
                             "TII 1 [] 173.45 32.16 0.00 | 173.45 32.16 0.00 #0 -",
                             "TMF 1 [] 173.45 173.45 173.45 | 173.45 173.45 173.45 #0 -",
                             "TMF 11 [] 173.45 173.45 173.45 | 173.45 173.45 173.45 #0 -",
                             "TML 1 [] 173.45 0.00 173.45 | 173.45 0.00 173.45 #0 -",
                             "TML 11 [] 173.45 0.00 173.45 | 173.45 0.00 173.45 #0 -",
                             "TMN 1 [] 173.45 173.45 173.45 | 173.45 173.45 173.45 #0 -",
                             "TMN 11 [] 173.45 173.45 173.45 | 173.45 173.45 173.45 #0 -",
                             "TPA 1 [] 173.45 0.00 0.00 | 173.45 0.00 0.00 #0 -",
                             "TVD 1 [] 0.00 0.00 0.00 | 0.00 0.00 0.00 #0 -"};
    EXPECT_EQ(record(), attesi);
    EXPECT_EQ(scritture(), QStringLiteral("I22"));

    // Calculated again, unchanged: every record is found equal, none is written.
    ASSERT_TRUE(calcola());
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(scritture(), QString());
    EXPECT_EQ(record(), attesi);
}

// Each calculation reads the VAT codes afresh: a rate changed between two calculations is the new
// one in the second, in the rows' entry and in its VAT (123.45 at 20 % is 24.69).
TEST_F(TotaliIntegrati, AliquotaCambiataTraDueCalcoli)
{
    TXParam_TotaliDocs p = Fattura();
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    ASSERT_EQ(Motore->CDati.MaxIva, 2);
    EXPECT_DOUBLE_EQ(Motore->CDati.VIva[0].ImportoIva, 27.16);

    Esegui(QStringLiteral("UPDATE AliquoteIVA SET Aliquota = 20 WHERE IdIva = '22';\n"));
    p = Fattura();
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    const TKDati_TotaliDocs &d = Motore->CDati;
    ASSERT_EQ(d.MaxIva, 2);
    EXPECT_EQ(d.VIva[0].IdIva, QStringLiteral("22"));
    EXPECT_DOUBLE_EQ(d.VIva[0].Aliquota, 20.0);
    EXPECT_DOUBLE_EQ(d.VIva[0].ImportoIva, 24.69);
    EXPECT_DOUBLE_EQ(d.VIva[1].ImportoIva, 5.0);
    EXPECT_NEAR(d.TotaleDocumento, 203.14, 1e-9);
    // Outside a calculation a code is read where it stands.
    EXPECT_DOUBLE_EQ(Motore->Aliquote.Leggi(QStringLiteral("22")).Aliquota, 20.0);
    EXPECT_FALSE(Motore->Aliquote.Leggi(QStringLiteral("99")).Trovata);
}

// The due dates come from the term's rows the calculation read for the shares: the same dates the
// due-date routine reads for itself, and rows changed between two calculations are the new ones.
TEST_F(TotaliIntegrati, RateDelPagamentoCambiateTraDueCalcoli)
{
    const auto scadenzeDellaRoutine = [this](const TXParam_TotaliDocs &p) {
        TDateRate date{};
        EXPECT_EQ(CalcolaScadenzePagamento(*Contesto->Lookup(QStringLiteral("lkPagamenti")),
                                           *Contesto->Lookup(QStringLiteral("lkPagamentiEscl")),
                                           *Contesto->Query(QStringLiteral("QRateD")),
                                           *Contesto->Lookup(QStringLiteral("lkPianoConti")), p.DataDoc, p.DataDiv,
                                           p.IdPagamento, p.IdEsclusione, p.IdClienteTp, p.IdCliente, date, 0),
                  Motore->CDati.MaxRate);
        return date;
    };
    TXParam_TotaliDocs p = Fattura();
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    ASSERT_EQ(Motore->CDati.MaxRate, 1);
    EXPECT_EQ(Motore->CDati.VRate[0].Scadenza, EncodeDate(2026, 3, 10));

    Esegui(QStringLiteral("UPDATE Pagamenti SET NumeroRate = 2 WHERE IdPagamento = 'RD';\n"
                          "INSERT INTO PagamentiD (IdPagamento, NumeroRata, Decorrenza, IdTipoMovimento, Percentuale) "
                          "VALUES ('RD', 1, 30, 'RD', 40), ('RD', 2, 45, 'RD', 60);\n"));
    Contesto->Lookup(QStringLiteral("lkPagamenti"))->Close();
    p = Fattura();
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    ASSERT_EQ(Motore->CDati.MaxRate, 2);
    EXPECT_NEAR(Motore->CDati.VRate[0].Importo, 82.24, 1e-9);
    EXPECT_NEAR(Motore->CDati.VRate[1].Importo, 123.37, 1e-9);
    const TDateRate attese = scadenzeDellaRoutine(p);
    EXPECT_GT(attese[0], EncodeDate(2026, 3, 10));
    EXPECT_GT(attese[1], attese[0]);
    EXPECT_EQ(Motore->CDati.VRate[0].Scadenza, attese[0]);
    EXPECT_EQ(Motore->CDati.VRate[1].Scadenza, attese[1]);

    Esegui(QStringLiteral("UPDATE PagamentiD SET Decorrenza = 60 WHERE IdPagamento = 'RD' AND NumeroRata = 2;\n"));
    p = Fattura();
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    const TDateRate nuove = scadenzeDellaRoutine(p);
    EXPECT_GT(nuove[1], attese[1]);
    EXPECT_EQ(Motore->CDati.VRate[0].Scadenza, nuove[0]);
    EXPECT_EQ(Motore->CDati.VRate[1].Scadenza, nuove[1]);
    EXPECT_EQ(Messaggi(), QString());
}

// From hub version 141 the VAT of a rate follows the stored e-invoice's summary when it differs by
// less than one unit (0.99 yes, 1.00 no); at 140 it never does.
TEST_F(TotaliIntegrati, AllineamentoAllaFatturaElettronica)
{
    Esegui(QStringLiteral("INSERT INTO FELFattureTeste (KFatturaT, KFattCliT) VALUES (1, 345);"));
    struct Caso {
        int versione;
        const char *imposta;
        double iva22;
    };
    for (const Caso &c : {Caso{140, "28.15", 27.16}, Caso{141, "28.15", 28.15}, Caso{141, "28.16", 27.16},
                          Caso{141, "26.17", 26.17}, Caso{141, "26.16", 27.16}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.versione).arg(QLatin1String(c.imposta)).toStdString());
        Esegui(
            QStringLiteral("DELETE FROM FELFattRiepilogoIva;\n"
                           "INSERT INTO FELFattRiepilogoIva (KFatturaT, Progressivo, AliquotaIva, Imposta) "
                           "VALUES (1, 1, 22, %1), (1, 2, 10, 5);")
                .arg(QLatin1String(c.imposta)));
        Contesto->ParametriConfigAuto->TorvaFattureVersione = c.versione;
        TXParam_TotaliDocs p = Fattura();
        ASSERT_TRUE(Motore->CalcolaTotali(p, false));
        EXPECT_DOUBLE_EQ(Motore->CDati.VIva[0].ImportoIva, c.iva22);
        EXPECT_DOUBLE_EQ(Motore->CDati.VIva[1].ImportoIva, 5.0);
        EXPECT_NEAR(Motore->CDati.TotaleDocumento, 173.45 + c.iva22 + 5, 1e-9);
        EXPECT_NEAR(Tot(QStringLiteral("TotDocumento")), 173.45 + c.iva22 + 5, 1e-9);
    }
}

// The header's Tag is -90 exactly while the calculation writes its collection expenses, and has
// its value back afterwards.
TEST_F(TotaliIntegrati, FinestraTagDellaTesta)
{
    Esegui(QStringLiteral("UPDATE FattureCliTeste SET SpeseIncasso = 2.5 WHERE KFattCliT = 345"));
    TXParam_TotaliDocs p = Fattura();
    Testa->Tag = 4;
    QList<int> tag;
    Testa->FieldByName(QStringLiteral("SpeseIncasso"))->OnChange = [&](TField *) { tag << Testa->Tag; };
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    EXPECT_TRUE(tag.isEmpty());
    Testa->SetReadOnly(false);
    Testa->Edit();
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    EXPECT_EQ(tag, QList<int>{-90});
    EXPECT_EQ(Testa->Tag, 4);
    EXPECT_DOUBLE_EQ(Testa->FieldByName(QStringLiteral("SpeseIncasso"))->AsFloat(), p.SpeseIncasso);
    Testa->Cancel();
}

// An order whose rows are all delivered, with the remaining-to-deliver flag: the caller's expenses
// are zeroed and the totals carry none; without the flag they stay.
TEST_F(TotaliIntegrati, OrdineEvasoSenzaSpese)
{
    Esegui(QStringLiteral(
        "INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Numero, DataDocumento, IdCliente, "
        "IdPagamento, "
        "IdDivisa, Cambio, SpeseTrasporto, SpeseImballo) VALUES (8, 'OC', 2026, 8, '2026-03-02 00:00:00', "
        "'C2', 'RD', "
        "'EUR', 1, 10, 5);\n"
        "INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, QuantitaOrd, Prezzo, "
        "ImportoNetto, "
        "IdIva, IdConto, FlStato) VALUES (8, 1024, 801, 1, 10, 10, 100, '22', '0701001', 2);"));
    ApriDocumento(QStringLiteral("OrdiniCliTeste"), QStringLiteral("KOrdiniCliT"), 8,
                  QStringLiteral("OrdiniCliRighe"));
    TXParam_TotaliDocs p = Parametri(2);
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    // The order's prices include VAT: its expenses are taken net.
    EXPECT_DOUBLE_EQ(p.SpeseTrasporto, 10.0);
    EXPECT_GT(Motore->CDati.SpeseTrasporto, 0.0);
    ASSERT_TRUE(Motore->CalcolaTotali(p, true));
    EXPECT_TRUE(Motore->CDati.FlDocEvaso);
    EXPECT_DOUBLE_EQ(p.SpeseTrasporto, 0.0);
    EXPECT_DOUBLE_EQ(p.SpeseImballo, 0.0);
    EXPECT_DOUBLE_EQ(Motore->CDati.SpeseTrasporto, 0.0);
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleDocumento, 0.0);
}

// A term that is not found is reported once, and the calculation goes on with one cash instalment.
TEST_F(TotaliIntegrati, PagamentoMancanteSegnalatoUnaVolta)
{
    Esegui(QStringLiteral("UPDATE FattureCliTeste SET IdPagamento = 'ZZ' WHERE KFattCliT = 345"));
    TXParam_TotaliDocs p = Fattura();
    ASSERT_TRUE(Motore->CalcolaTotali(p, false));
    const QString m = Messaggi();
    EXPECT_EQ(m.count(QStringLiteral("Errore in lettura pagamento <ZZ>")), 1) << m.toStdString();
    EXPECT_EQ(m.count(QLatin1Char('\n')), 0) << m.toStdString();
    EXPECT_TRUE(m.startsWith(Motore->RifDocumento));
    ASSERT_EQ(Motore->CDati.MaxRate, 1);
    EXPECT_NEAR(Motore->CDati.VRate[0].Importo, 205.61, 1e-9);
}

// A row of a type the configuration lacks stops the calculation: no totals, no header totals.
TEST_F(TotaliIntegrati, RigoNonValidoSenzaTotali)
{
    Esegui(QStringLiteral(
        "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, ImportoNetto, IdIva) VALUES "
        "(345, 4096, 99, 10, '22');"));
    TXParam_TotaliDocs p = Fattura();
    bool esito = true;
    try {
        esito = Motore->CalcolaTotali(p, false);
    } catch (const std::exception &) {
        esito = false;
    }
    EXPECT_FALSE(esito);
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("TotDocumento")), 0.0);
    EXPECT_FALSE(Motore->InCalcolo());
}

// An expense under its own VAT code on a document whose rows filled the VAT table: the capacity
// warning of the VAT codes, the event, no totals.
TEST_F(TotaliIntegrati, IvaPienaAllaSpesaConCodiceProprio)
{
    QStringList aliquote, righe;
    for (int i = 0; i < CapacitaIvaTotali; ++i) {
        aliquote << QStringLiteral("('V%1', 'Aliquota %1', %2)").arg(i).arg(i % 2 ? 22 : 10);
        righe << QStringLiteral("(345, %1, 1, 1, '0701%2', 'V%3')")
                     .arg(5000 + i)
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(i);
    }
    Esegui(QStringLiteral(
               "INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES %1;\n"
               "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, ImportoNetto, IdConto, IdIva) "
               "VALUES %2;\n"
               "INSERT INTO CodiciIvaFissi (DataValidita, IdIvaSpeseTrasporto) VALUES ('2020-01-01', '10');\n"
               "UPDATE FattureCliTeste SET SpeseTrasporto = 20 WHERE KFattCliT = 345;")
               .arg(aliquote.join(QStringLiteral(", ")), righe.join(QStringLiteral(", "))));
    // Sales expenses take their own VAT code.
    Configura(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlTipoIvaSpeseAtt=1"));
    // 52 codes: refused already by the aggregation.
    TXParam_TotaliDocs p = Fattura();
    EXPECT_FALSE(Motore->CalcolaTotali(p, false));
    EXPECT_TRUE(Messaggi().contains(QStringLiteral("più di 50 codici Iva")));

    // 50 codes from the rows, the transport's own code the 51st.
    Esegui(QStringLiteral("DELETE FROM FattureCliRighe WHERE KFattCliT = 345 AND NumOrdine < 5000;"));
    Registri.Eventi.clear();
    p = Fattura();
    EXPECT_FALSE(Motore->CalcolaTotali(p, false));
    const QString m = Messaggi();
    EXPECT_TRUE(m.contains(QStringLiteral("più di 50 codici Iva"))) << m.toStdString();
    EXPECT_EQ(Registri.Eventi.size(), 1);
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("TotDocumento")), 0.0);
}

// The gifts' VAT borne by the seller on a document whose rows filled the accounts: the capacity
// warning of the accounts, the event, no totals.
TEST_F(TotaliIntegrati, ContiPieniAllIvaOmaggi)
{
    QStringList righe;
    // With the invoice's two accounts, 200.
    for (int i = 0; i < CapacitaRicaviTotali - 2; ++i)
        righe << QStringLiteral("(345, %1, 1, 1, '0702%2', '22')")
                     .arg(5000 + i)
                     .arg(i, 3, 10, QLatin1Char('0'));
    Esegui(QStringLiteral(
               "UPDATE AliquoteIVA SET FlOmaggio = 2 WHERE IdIva = 'OM';\n"
               "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, ImportoNetto, IdConto, IdIva) "
               "VALUES %1, (345, 9000, 4, 100, '', 'OM');")
               .arg(righe.join(QStringLiteral(", "))));
    Configura(QStringLiteral("BBAS"), QStringLiteral("03"),
              QStringLiteral("IdRicavoForfait=0799001\nIdIvaOmaggi=0799009"));
    Contesto->LeggiContiFissi(nullptr);
    TXParam_TotaliDocs p = Fattura();
    EXPECT_FALSE(Motore->CalcolaTotali(p, false));
    const QString m = Messaggi();
    EXPECT_TRUE(m.contains(QStringLiteral("più di 200 sottoconti"))) << m.toStdString();
    EXPECT_EQ(Registri.Eventi.size(), 1);
    EXPECT_DOUBLE_EQ(Motore->CDati.TotaleIvaOmaggi, 22.0);
    EXPECT_EQ(Motore->CDati.MaxRicavi, CapacitaRicaviTotali);
    EXPECT_DOUBLE_EQ(Tot(QStringLiteral("TotDocumento")), 0.0);
}
