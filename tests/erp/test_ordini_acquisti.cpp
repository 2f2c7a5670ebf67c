// The supplier-order values of a purchase document, the allocation of a received quantity to open
// order lines, and the VAT checks, protocol realignment and schedule text around a posting.
#include "erp/support/ditta_contabile_erp.h"

#include "base/formato.h"
#include "base/string_list.h"
#include "context/servizi_documenti.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/query.h"
#include "erp/purchasing/dmis_acq.h"

#include <cmath>

namespace
{
// Replaces the registers service for the tests and notes, in order, each order key whose expenses
// are asked for. The list shows how often the module asks, which a total alone would not: a second
// request for an order with 0 expenses would leave the sum unchanged.
class RegistriOrdiniProva final : public IServiziRegistri {
public:
    QList<int> Chieste;
    double LeggiSpeseOrdiniForIntento(int k) override
    {
        Chieste << k;
        // Just order 501 carries expenses, so a 10 in a total can come from that order alone.
        return k == 501 ? 10.0 : 0.0;
    }
    bool MBASTestProdotto(int, const QString &) override { return true; }
};

// Fixture with supplier orders in the database and two queries, one on the document's rows and one
// on the order lines they fulfil. The tests change the tables through Esegui and hand both queries
// to the module.
struct OrdiniAcqProva : DittaContabileErp {
    std::unique_ptr<TDMISAcq> Modulo;
    TXQuery DocR, OrdR;
    RegistriOrdiniProva Registri;
    OrdiniAcqProva()
    {
        Modulo.reset(CreaDataModule<TDMISAcq>(nullptr));
        Modulo->SetDatabase(&Db);
        // The installed service is a member of this fixture, so its address is valid only while
        // the fixture lives; the destructor has to withdraw it.
        InstallaServiziRegistri(&Registri);
        Esegui(QStringLiteral(R"SQL(
CREATE TABLE DocRProva (KOrdineR INTEGER, Prezzo FLOAT, Quantita FLOAT, QuantitaSaldo FLOAT, ControValoreNN FLOAT);
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Numero, KLettera) VALUES (501, 'OF', 2025, 1, 7),
    (502, 'OF', 2025, 2, 7), (503, 'OF', 2025, 3, 8), (504, 'OF', 2025, 4, 0);
INSERT INTO OrdiniForRighe (KOrdiniForR, KOrdiniForT, NumOrdine, ImportoNN, ControValoreNN, QuantitaOrd, QuantitaAnn, IdIva)
    VALUES (1, 501, 1024, 10, 100, 10, 0, 'NI8'), (2, 501, 2048, 5, 50, 4, 1, 'NI8'),
           (3, 502, 1024, 20, 200, 10, 0, '22'), (4, 503, 1024, 20, 200, 10, 0, 'NI8'),
           (5, 504, 1024, 20, 200, 10, 0, 'NI8'), (6, 502, 2048, 30, 300, 10, 0, 'NI8');
)SQL"));
        DocR.SetDatabase(&Db);
        DocR.SetSQL(QStringLiteral("SELECT * FROM DocRProva"));
        OrdR.SetDatabase(&Db);
        OrdR.SetSQL(QStringLiteral("SELECT * FROM OrdiniForRighe"));
    }
    ~OrdiniAcqProva() override
    {
        // The service is withdrawn first, then the module is destroyed, while the database and the
        // queries it worked with still exist. Without the first step the pointer would outlive
        // Registri and reach the next test.
        InstallaServiziRegistri(nullptr);
        Modulo.reset();
    }
    // Replaces all document rows with the given VALUES tuples. Closing DocR makes the next use
    // read the new rows; OrdR is not touched, so a test that alters OrdiniForRighe has to close
    // that one itself.
    void Righe(const QString &valori)
    {
        Esegui(QStringLiteral("DELETE FROM DocRProva; INSERT INTO DocRProva VALUES ") + valori);
        DocR.Close();
    }
};
}  // namespace

TEST_F(OrdiniAcqProva, ValorePerValoreEPerQuantita)
{
    struct Caso {
        const char *Righe;
        // Types 1 and 7 take the share from the price, type 0 from the quantity, where Quantita
        // and QuantitaSaldo are added: 3 + 1 = 4 of 10 ordered gives 40 of 100.
        int Tipo;
        double Atteso;
    };
    // Line 1: amount 10, value 100, ordered 10. Line 2: amount 5, value 50, ordered 4 less 1 cancelled.
    const Caso casi[] = {
        {"(1, 4, 0, 0, 0)", 1, 40},           // price share 4 / 10 of 100
        {"(1, 12, 0, 0, 0)", 1, 100},         // a price at or above the amount takes the whole value
        {"(1, 3, 0, 0, 0), (2, 2.5, 0, 0, 0)", 7, 30 + 25},
        {"(1, 0, 3, 1, 0)", 0, 40},           // 4 of 10 ordered
        {"(2, 0, 2, 1, 0)", 0, 50},           // 3 reach 4 less 1 cancelled: whole
        {"(0, 5, 5, 0, 0), (-1, 5, 5, 0, 0)", 0, 0},  // rows fulfilling no order
    };
    for (const Caso &c : casi) {
        Righe(QLatin1String(c.Righe));
        // Starts from a value that no case expects, so the case worth 0 passes only if the method
        // really writes its result.
        double v = -5;
        EXPECT_TRUE(Modulo->CalcolaTotaleValoreOrdiniFor(&DocR, &OrdR, c.Tipo, v)) << c.Righe;
        EXPECT_DOUBLE_EQ(v, c.Atteso) << c.Righe;
    }
    // A line with amount 0 and a negative price: the share cannot be worked out and is worth 0.
    Esegui(QStringLiteral("UPDATE OrdiniForRighe SET ImportoNN = 0 WHERE KOrdiniForR = 1"));
    OrdR.Close();
    // The price has to be negative to reach this case: 0 or more would be at or above the amount 0
    // and take the whole value, while -2 falls through to a share of -2 / 0.
    Righe(QStringLiteral("(1, -2, 0, 0, 0)"));
    double v = -5;
    EXPECT_TRUE(Modulo->CalcolaTotaleValoreOrdiniFor(&DocR, &OrdR, 1, v));
    EXPECT_DOUBLE_EQ(v, 0);
    EXPECT_TRUE(Mostrati().isEmpty());
    // A missing order line: -1, the warning, false.
    Righe(QStringLiteral("(1, 4, 0, 0, 0), (99, 4, 0, 0, 0)"));
    EXPECT_FALSE(Modulo->CalcolaTotaleValoreOrdiniFor(&DocR, &OrdR, 1, v));
    EXPECT_DOUBLE_EQ(v, -1);
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Rigo ordine con rif. interno 99 non trovato.")});
}

TEST_F(OrdiniAcqProva, ValoreLetteraIntentoConSpeseContributiEIva)
{
    Esegui(QStringLiteral(R"SQL(
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlTipoEsportazione) VALUES ('NI8', 'Non imp. art. 8', 0, 1);
INSERT INTO RAEDatiDoc (FlTipoDocumento, KRigoDoc, KRigoRAE, KTestaDoc) VALUES (12, 1, 90, 501);
INSERT INTO OrdiniForRighe (KOrdiniForR, KOrdiniForT, NumOrdine, ControValoreNN, TipoRigo) VALUES (90, 501, 9000, 8, 0);
)SQL"));
    // The expected total below has no tax in it, which holds only while this code's rate is 0.
    ASSERT_EQ(Valore(QStringLiteral("SELECT Aliquota FROM AliquoteIVA WHERE IdIva = 'NI8'")).toDouble(), 0);
    // Order 501 (letter 7): lines 1 and 2, expenses 10 once, RAEE 8 on line 1 in proportion 50 / 100;
    // order 502 (letter 7): line 3 has a VAT code with no exemption, line 6 counts; 503 another
    // letter; 504 none.
    Righe(QStringLiteral("(1, 5, 0, 0, 50), (2, 5, 0, 0, 50), (3, 20, 0, 0, 200), (4, 20, 0, 0, 200), "
                         "(5, 20, 0, 0, 200), (6, 15, 0, 0, 150)"));
    const double totale = Modulo->CalcolaTotaleValoreOrdiniIntentoFor(7, &DocR, &OrdR, 1);
    EXPECT_DOUBLE_EQ(totale, 50 + 10 + 4 + 50 + 150);
    // Both orders have two document rows but are asked for once. Orders 503 and 504 are missing
    // from the list, so expenses are not requested for orders outside the letter.
    EXPECT_EQ(Registri.Chieste, (QList<int>{501, 502}));
    // A VAT rate adds its percentage of the line.
    Esegui(QStringLiteral("UPDATE AliquoteIVA SET FlTipoEsportazione = 1 WHERE IdIva = '22'"));
    // The rates are read through a lookup dataset that may already be open with the old exemption
    // flag. Closing it forces a new read; the test for null covers the case where the context has
    // no such dataset.
    if (Contesto->DataSet(QStringLiteral("lkAliquoteIva")))
        Contesto->DataSet(QStringLiteral("lkAliquoteIva"))->Close();
    Righe(QStringLiteral("(3, 20, 0, 0, 200)"));
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotaleValoreOrdiniIntentoFor(7, &DocR, &OrdR, 1), 244);
    // A missing order line is shown as information and answers 0.
    Righe(QStringLiteral("(77, 20, 0, 0, 200)"));
    // Unlike CalcolaTotaleValoreOrdiniFor, which answers false and sets -1, this method has only
    // its return value, so a caller cannot tell a missing line from a true total of 0 without the
    // message.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotaleValoreOrdiniIntentoFor(7, &DocR, &OrdR, 1), 0);
    ASSERT_FALSE(Ui.MessaggiPersonalizzati.isEmpty());
    EXPECT_EQ(Ui.MessaggiPersonalizzati.last().testo, QStringLiteral("Rigo ordine con rif. interno 77 non trovato."));
}

namespace
{
// Adds the two selection tables, heads and rows, from which a received quantity is allocated. Q is
// the query the module fills with its own SQL, and it stays readable afterwards so that the tests
// can check the ORDER BY.
struct RipartizioneOrdiniProva : OrdiniAcqProva {
    TXQuery Q;
    TStringList Teste;
    RipartizioneOrdiniProva()
    {
        // Order 501 has 8 open and order 502 has 4. Order 502 has the earlier delivery date, the
        // earlier document date and the higher number, so it comes first under each sort the tests
        // configure, against the order of insertion.
        Esegui(QStringLiteral(R"SQL(
CREATE TABLE t_SelOrdForBT (KOrdiniForT INTEGER, FlSelez SMALLINT DEFAULT 0, IdCausale VARCHAR(3) DEFAULT '',
  DataDocumento TIMESTAMP, DataConsegna TIMESTAMP, Anno INTEGER DEFAULT 0, Serie INTEGER DEFAULT 0,
  Numero INTEGER DEFAULT 0);
CREATE TABLE t_SelOrdForBR (KOrdiniForT INTEGER, KOrdiniForR INTEGER, IdProdotto VARCHAR(22) DEFAULT '',
  FlStato SMALLINT DEFAULT 0, QtaDaSpedire FLOAT);
INSERT INTO t_SelOrdForBT VALUES (501, 1, 'OF', '2025-03-02 00:00:00', '2025-04-10 00:00:00', 2025, 1, 1),
    (502, 1, 'OF', '2025-03-01 00:00:00', '2025-04-01 00:00:00', 2025, 1, 2);
INSERT INTO t_SelOrdForBR VALUES (501, 1, 'VITE', 0, 8), (502, 3, 'VITE', 0, 4);
)SQL"));
        Q.SetDatabase(&Db);
    }
    // Returns the allocation as texts of the form line key#quantity#state. State 2 means the line
    // is used up and 1 that part of it stays open; key 0 with state 0 is the quantity no order
    // could take. Teste is a fixture member and is not emptied here, so a fresh run needs
    // Teste.Clear().
    QStringList Ripartisci(double qta, int tipo = 11)
    {
        TStringList elenco;
        Modulo->CheckOrdiniForBC(QStringLiteral("VITE"), qta, elenco, nullptr, nullptr, &Q, tipo, &Teste);
        QStringList r;
        for (int i = 0; i < elenco.Count(); ++i)
            r << elenco[i];
        return r;
    }
};
}  // namespace

TEST_F(RipartizioneOrdiniProva, OrdineDaConfigurazione)
{
    // By delivery date: order 502 (4) before 501 (8).
    Config(QStringLiteral("BPOS"), QStringLiteral("FlRicOrdine1=1"));
    EXPECT_EQ(Ripartisci(10), (QStringList{"3#4#2", "1#6#1"}));
    EXPECT_EQ(Q.SQL().last(), QStringLiteral("ORDER BY T.DataConsegna"));
    Teste.Clear();
    // Both lines close with 4 + 8 = 12, and the 3 left over are reported instead of being lost or
    // forced onto a line.
    EXPECT_EQ(Ripartisci(15), (QStringList{"3#4#2", "1#8#2", "0#3#0"}));
    // By number descending, then document date: 502 first again.
    Config(QStringLiteral("BPOS"), QStringLiteral("FlRicOrdine1=3\nFlOrdRicOrdine1=1\nFlRicOrdine2=2"));
    Teste.Clear();
    // The quantity is written with a decimal comma, so code that splits these entries has to read
    // it back the same way.
    EXPECT_EQ(Ripartisci(2.5), (QStringList{"3#2,5#1"}));
    EXPECT_EQ(Q.SQL().last(), QStringLiteral("ORDER BY T.Anno DESC, T.Serie DESC, T.Numero DESC, T.DataDocumento"));
    // Without criteria no ORDER BY line.
    Config(QStringLiteral("BPOS"), QString());
    Teste.Clear();
    Ripartisci(1);
    // The allocation itself is not compared here: without ORDER BY the database is free to return
    // the rows in either order.
    EXPECT_TRUE(Q.SQL().last().startsWith(QStringLiteral("WHERE ")));
}

TEST_F(RipartizioneOrdiniProva, TipoDocumentoSenzaProgramma)
{
    EXPECT_TRUE(Ripartisci(3, 7).isEmpty());
    EXPECT_EQ(Mostrati().last(), QStringLiteral("Tipo documento <7> non valido per l'evasione degli ordini fornitori"));
    // Type 10 is accepted. A quantity of 3 fits in either open line, 4 or 8, so one entry is
    // expected whichever order is read first.
    EXPECT_TRUE(Ripartisci(3, 10).size() == 1);
}

// ---------------------------------------------------------------- VAT checks and schedule text

namespace
{
// Adds a posted purchase invoice, 701, and local tables standing for the copy being edited, so
// that the check can compare the two.
struct IvaAcqProva : OrdiniAcqProva {
    TXQuery Testa, RigheLocali;
    IvaAcqProva()
    {
        Esegui(QStringLiteral(R"SQL(
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, Cambio, SpeseTrasporto) VALUES (701, 'FA', 2025, 1, 1, 1, 5);
INSERT INTO FattureForRighe (KFattForR, KFattForT, NumOrdine, IdIva, ImportoNN) VALUES (1, 701, 1024, '22', 100), (2, 701, 2048, '10', 50);
CREATE TABLE RigheLocaliProva (NumOrdine INTEGER, IdIva VARCHAR(3), ImportoNN FLOAT);
CREATE TABLE TestaLocaleProva AS SELECT * FROM FattureForTeste;
)SQL"));
        Testa.SetDatabase(&Db);
        Testa.SetSQL(QStringLiteral("SELECT * FROM TestaLocaleProva"));
        RigheLocali.SetDatabase(&Db);
        RigheLocali.SetSQL(QStringLiteral("SELECT * FROM RigheLocaliProva ORDER BY NumOrdine"));
    }
    // Rebuilds the local head and rows before each check, so the only differences from the posted
    // invoice are those passed in: righe holds VALUES tuples, testa a SET clause. Earlier cases
    // leave nothing behind.
    bool Modificato(const QString &righe, const QString &testa = QString())
    {
        Esegui(QStringLiteral("DELETE FROM RigheLocaliProva"));
        // With no rows the INSERT would end after VALUES, which is not valid SQL; skipping it
        // leaves the table empty.
        if (!righe.isEmpty())
            Esegui(QStringLiteral("INSERT INTO RigheLocaliProva VALUES ") + righe);
        Esegui(QStringLiteral("DELETE FROM TestaLocaleProva; INSERT INTO TestaLocaleProva SELECT * FROM FattureForTeste"));
        if (!testa.isEmpty())
            Esegui(QStringLiteral("UPDATE TestaLocaleProva SET ") + testa);
        // The head is reopened after the tables change, so the check gets an open dataset on the
        // fresh row. RigheLocali is left to the check.
        Testa.Close();
        Testa.Open();
        return Modulo->CheckDatiIvaModificati(11, &Testa, &RigheLocali);
    }
};
}  // namespace

TEST_F(IvaAcqProva, DatiIvaModificati)
{
    const QString uguali = QStringLiteral("(1024, '22', 100), (2048, '10', 50)");
    EXPECT_FALSE(Modificato(uguali));
    // The check received the row query closed and must hand it back closed, or the next call could
    // compare rows of the previous case.
    EXPECT_FALSE(RigheLocali.Active());
    EXPECT_FALSE(Modificato(uguali, QStringLiteral("Cambio = 1.0000001")));  // beyond 6 decimals
    struct Caso {
        QString Righe, Testa;
    };
    // Each case departs from the posted invoice in one point: exchange rate, transport expenses,
    // payment discount, a missing row, another VAT code, an amount off by 0.01. The first three
    // keep the rows equal, so they prove that the head is compared too.
    for (const Caso &c : {Caso{uguali, QStringLiteral("Cambio = 1.1")}, Caso{uguali, QStringLiteral("SpeseTrasporto = 6")},
                          Caso{uguali, QStringLiteral("ScontoPagamento = 2")},
                          Caso{QStringLiteral("(1024, '22', 100)"), {}},
                          Caso{QStringLiteral("(1024, '22', 100), (2048, '04', 50)"), {}},
                          Caso{QStringLiteral("(1024, '22', 100), (2048, '10', 50.01)"), {}}})
        EXPECT_TRUE(Modificato(c.Righe, c.Testa)) << c.Righe.toStdString() << c.Testa.toStdString();
    // A type without tables is told as modified, with a warning.
    EXPECT_TRUE(Modulo->CheckDatiIvaModificati(12, &Testa, &RigheLocali));
    EXPECT_EQ(Mostrati().last(), QStringLiteral("Tipo documento <12> non gestito nel controllo dei dati Iva"));
}

TEST_F(IvaAcqProva, RiallineamentoProtocolliIva)
{
    // Register type 4 is checked through NumUltFatturaA and type 1 through NUltFTRegistroV. The
    // 2026 rows are deleted first so that the counters start from the numbers given here.
    Esegui(QStringLiteral(R"SQL(
DELETE FROM ProtIVA WHERE Anno = 2026;
INSERT INTO ProtIVA (Anno, Serie, NumUltFatturaA, NUltFTRegistroV) VALUES (2026, 1, 12, 9), (2026, 2, 4, 3), (2026, 3, 5, 5);
INSERT INTO MovIvaT (KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione) VALUES
    (9001, 2026, 4, 1, 10), (9002, 2026, 4, 1, 11), (9003, 2026, 1, 3, 7);
CREATE TABLE ProtDaRiallineare (Anno INTEGER, TipoRegistro INTEGER, Serie INTEGER, UltimoProt INTEGER);
INSERT INTO ProtDaRiallineare VALUES (2026, 4, 1, 12), (2026, 4, 2, 4), (2026, 1, 3, 5), (2026, 2, 3, 5);
)SQL"));
    TXQuery q;
    q.SetDatabase(&Db);
    q.SetSQL(QStringLiteral("SELECT * FROM ProtDaRiallineare"));
    Modulo->AggiornaProtocolliIva(QStringLiteral("ignorata"), &q);
    // 12 with highest 11 gives 11; none gives 0; highest 7 above 5 leaves it; register type 2 untouched.
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltFatturaA FROM ProtIVA WHERE Anno = 2026 AND Serie = 1")).toInt(), 11);
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltFatturaA FROM ProtIVA WHERE Anno = 2026 AND Serie = 2")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT NUltFTRegistroV FROM ProtIVA WHERE Anno = 2026 AND Serie = 3")).toInt(), 5);
    // Series 3 has no registrations of type 2 or 4, so handling its type 2 row like the type 4
    // rows would have lowered this counter to 0.
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltFatturaA FROM ProtIVA WHERE Anno = 2026 AND Serie = 3")).toInt(), 5);
    // A series with no protocols row.
    Esegui(QStringLiteral("INSERT INTO ProtDaRiallineare VALUES (2026, 4, 9, 3)"));
    // Closing the query lets the next call see the row for series 9, which has no counterpart in
    // ProtIVA.
    q.Close();
    try {
        Modulo->AggiornaProtocolliIva(QString(), &q);
        // Reached only when nothing was thrown. The explicit try block, in place of a bare check
        // that something is thrown, allows the message to be compared as well.
        ADD_FAILURE() << "missing series accepted";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Nessuna fattura trovata per l'anno e la serie forniti."));
    }
}

TEST_F(IvaAcqProva, ScadenzarioEDateDiCompetenza)
{
    Esegui(QStringLiteral("INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo) VALUES (701, 'TDC', 1)"));
    TXClientTable tot;
    tot.SetDatabase(&Db);
    tot.SetXTableName(QStringLiteral("FattureForTot"));
    tot.SetXWhereVuoto(QStringLiteral("KFattForT = -1"));
    tot.Open();
    // The schedule is written into the current record, so the test stops here if the totals row of
    // invoice 701 cannot be reached by its full key.
    ASSERT_TRUE(tot.Locate(QStringLiteral("KFattForT;TipoRecord;Progressivo"), QVariantList{701, QStringLiteral("TDC"), 1}, {}));
    TXParam_TotaliDocs p;
    p.ElencoScadenze[0] = {QStringLiteral("RB"), EncodeDate(2025, 4, 30), 1234.5, 0, 0};
    // This entry has a type but date 0: the date is written blank, while the amounts, including
    // the 20,25 paid, are kept.
    p.ElencoScadenze[1] = {QStringLiteral("BB"), 0, 100, 20.25, 0};
    p.ElencoScadenze[2] = {QString(), EncodeDate(2025, 6, 30), 99, 0, 0};  // no type: absent
    Modulo->FatturaAcq_SalvaScadenzario(&tot, p);
    // The method leaves the record in edit state and the caller has to post it; until then the
    // SELECT below would not find the new text.
    EXPECT_EQ(tot.State(), dsEdit);
    tot.Post();
    TStringList righe;
    righe.SetText(Valore(QStringLiteral("SELECT Scadenzario FROM FattureForTot WHERE KFattForT = 701")).toString());
    // The text has a fixed size: 81 instalments of 4 lines each, 324 in all, whether they are used
    // or not.
    ASSERT_EQ(righe.Count(), 324);
    EXPECT_EQ(righe[0], QStringLiteral("Scadenza01=30/04/2025"));
    EXPECT_EQ(righe[1], QStringLiteral("Rata01=1234,5"));
    EXPECT_EQ(righe[2], QStringLiteral("IdTipoMov01=RB"));
    EXPECT_EQ(righe[3], QStringLiteral("Pagato01=0"));
    EXPECT_EQ(righe[4], QStringLiteral("Scadenza02="));
    EXPECT_EQ(righe[7], QStringLiteral("Pagato02=20,25"));
    // Starts at 3 to include the entry without a type: its date and its 99 must not appear.
    // Instalment nn begins at (nn - 1) * 4, so 3 starts at index 8 and 81 ends at 323.
    for (int nn = 3; nn <= 81; ++nn) {
        const QString n = QString::number(nn).rightJustified(2, QLatin1Char('0'));
        const int i = (nn - 1) * 4;
        EXPECT_EQ(righe[i], QStringLiteral("Scadenza") + n + QLatin1Char('='));
        EXPECT_EQ(righe[i + 1], QStringLiteral("Rata") + n + QStringLiteral("=0"));
        EXPECT_EQ(righe[i + 2], QStringLiteral("IdTipoMov") + n + QLatin1Char('='));
        EXPECT_EQ(righe[i + 3], QStringLiteral("Pagato") + n + QStringLiteral("=0"));
    }

    // A date 0 takes the table's DataDocumento; kind 1 the month's last day.
    Esegui(QStringLiteral("UPDATE FattureForTeste SET DataDocumento = '2025-02-10 00:00:00', DataDocEsterno = "
                          "'2025-02-08 00:00:00'"));
    Testa.Close();
    // The dates were changed in FattureForTeste, while the local copy was made earlier and does
    // not have them, so the query is pointed at the real table.
    Testa.SetSQL(QStringLiteral("SELECT * FROM FattureForTeste"));
    Testa.Open();
    // From 10 February 2025 the month's last day is the 28th. The external document date, 8
    // February, falls in the same month; the kind 0 check below is the one that tells the two
    // dates apart.
    EXPECT_EQ(Modulo->DataCompetenzaDoc(1, 0, &Testa), EncodeDate(2025, 2, 28));
    EXPECT_EQ(Modulo->DataCompetenzaDoc(0, EncodeDate(2025, 5, 7), &Testa), EncodeDate(2025, 5, 7));
    EXPECT_EQ(Modulo->DataCompetenzaDoc(0, 0, &Testa), EncodeDate(2025, 2, 10));
    // The purchase's competence date as the general ledger gives it.
    EXPECT_GT(Modulo->CalcolaDataCompetenzaAcquisti(&Testa, 0), 0);
}
