// The self-invoice data module on the accounting company: its datasets, the statements a posting
// of self-invoices runs through them (with their WHERE lines replaced as the posting replaces them)
// on a fixture self-invoice, and the typed empty non-deductible VAT dataset.
#include "erp/support/ditta_contabile_erp.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "erp/purchasing/dmis_aft.h"

namespace
{
// Adds three self-invoices to the accounting company and gives access to the module's datasets by
// name. The expected rows and sums of the tests come from these inserts, so changing an amount or
// a code here changes several results at once.
struct AutofattureModulo : DittaContabileErp {
    std::unique_ptr<TDMISAft> Modulo;

    AutofattureModulo()
    {
        Modulo.reset(CreaDataModule<TDMISAft>(nullptr));
        Modulo->SetDatabase(&Db);
        // One self-invoice to post (985001) with rows of every kind, one already posted (985002).
        Esegui(QStringLiteral(R"SQL(
INSERT INTO CausaliFattAut (IdCausale, DsCausale, FlTipoDocumento, IdIva, FlScorporo, IdCausaleCont) VALUES
    ('AF', 'Autofattura', 13, '22', 0, 'FA'), ('AS', 'Autofattura a scorporo', 13, '22', 1, 'FA');
INSERT INTO FattureAutTeste (KFattAutT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, IdPagamento,
                             FlContab) VALUES
    (985001, 'AF', 2025, 1, 7, '2025-04-02 00:00:00', 'F005', 'BB30', -1),
    (985002, 'AF', 2025, 1, 6, '2025-03-02 00:00:00', 'F005', 'RB6090', 1),
    (985003, 'AS', 2025, 2, 1, '2025-04-01 00:00:00', 'F001', 'RB6090', -1);
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlEscludiImporto) VALUES
    (13, '', 1, 0, 0), (13, '', 2, 4, 0), (13, '', 3, 5, 0), (13, '', 4, 0, 1);
INSERT INTO Conti (IdConto, DsConto, FlContAnalitica) VALUES
    ('0501', 'Acquisto merci', 1), ('0502', 'Servizi e consulenze', 1), ('0503', 'Spese di trasporto', 0);
INSERT INTO ContiCCR (IdContoCCR, DsContoCCR, FlUtilizzo) VALUES ('CC01', 'Produzione', 0), ('CC02', 'Vecchio reparto', 1);
INSERT INTO VociCR (IdVoceCR, DsVoceCR, FlUtilizzo) VALUES ('V01', 'Lavorazioni esterne', 0);
INSERT INTO Commesse (IdCommessa, DsCommessa, FlUtilizzo) VALUES ('J01', 'Commessa Ferretti', 0);
INSERT INTO FattureAutRighe (KFattAutT, NumOrdine, TipoRigo, IdConto, IdIva, ImportoNN, ControvaloreNN, IdContoCCR,
                             IdVoceCR, IdCommessa) VALUES
    (985001, 1, 1, '0501', '22', 100, 100, 'CC01', 'V01', 'J01'),
    (985001, 2, 1, '0501', '22', 50, 50, 'CC01', 'V01', 'J01'),
    (985001, 3, 1, '0502', 'I50', 200, 200, 'CC02', '', ''),
    (985001, 4, 2, '0501', 'OM1', 30, 30, 'CC01', '', ''),
    (985001, 5, 3, '0501', 'OM2', 10, 10, 'CC01', '', ''),
    (985001, 6, 4, '0501', '22', 40, 40, 'CC01', '', ''),
    (985001, 7, 1, '0501', '22', 0, 0, 'CC01', '', ''),
    (985001, 8, 1, '0503', '22', 20, 20, 'ZZ', 'VZ', 'JZ'),
    (985001, 9, 1, '0501', 'I50', 60, 60, '', 'VX', 'JX'),
    (985003, 1, 1, '0502', '22', 80, 80, 'CC01', '', '');
INSERT INTO FattureAutTot (KFattAutT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Controvalore1,
                           Controvalore2, NumRata, Data) VALUES
    (985001, 'TDC', 1, '', 566.4, 0, 566.4, 0, 0, NULL),
    (985001, 'SPT', 1, '0503', 10, 2.2, 10, 2.2, 0, NULL),
    (985001, 'SPI', 1, '0503', 0, 0, 0, 0, 0, NULL),
    (985001, 'SCD', 2, 'BB', 300, 0, 300, 0, 2, '2025-06-30 00:00:00'),
    (985001, 'SCD', 1, 'BB', 266.4, 0, 266.4, 0, 1, '2025-05-31 00:00:00'),
    (985002, 'TDC', 1, '', 100, 0, 100, 0, 0, NULL),
    (985003, 'TDC', 1, '', 80, 0, 80, 0, 0, NULL);
)SQL"));
    }
    // The module is released before the base fixture and the database it works on.
    ~AutofattureModulo() override { Modulo.reset(); }

    TXQuery *Query(const char *nome) { return Modulo->Datasets().Query(QLatin1String(nome)); }
    // The statement's WHERE line replaced as the posting replaces it.
    static void SostituisciWhereAft(TXQuery *q, const QString &where)
    {
        QStringList righe = q->SQL();
        for (QString &r : righe)
            if (r.startsWith(QLatin1String("WHERE ")))
                r = where;
        q->Close();
        q->SetSQL(righe);
    }
    // Every row of an open dataset, its fields joined by " | ".
    static QStringList Righe(TDataSet *ds)
    {
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            QStringList c;
            for (TField *f : ds->Fields())
                c << (f->IsNull() ? QStringLiteral("null") : f->AsString());
            r << c.join(QStringLiteral(" | "));
        }
        return r;
    }
};
} // namespace

TEST_F(AutofattureModulo, CreazioneEDataset)
{
    EXPECT_EQ(DMISAft(), Modulo.get());
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMISAft"));
    for (const TDefDatasetModulo &d : DefinizioniDatasetAft())
        EXPECT_NE(Modulo->DataSetModulo(QLatin1String(d.Nome)), nullptr) << d.Nome;
    // Two separate datasets over the same statement, so each has its own cursor and its own WHERE
    // line to replace.
    EXPECT_EQ(Query("qRateS")->SQL(), Query("qRate")->SQL());
    // The client tables open empty, whatever the tables hold.
    Esegui(QStringLiteral("INSERT INTO ProtRitenute (Anno, ProgrRitenute) VALUES (2025, 4)"));
    // These rows are there so that the empty tables below prove something: the data exists and the
    // opening still brings none of it.
    Esegui(QStringLiteral("INSERT INTO ProgrPercepente (IdConto, Anno) VALUES ('F005', 2025)"));
    Esegui(QStringLiteral("INSERT INTO ProgrINAIL (IdConto, Anno) VALUES ('F005', 2025)"));
    Esegui(QStringLiteral("INSERT INTO MovRitenute (KMovRit, IdConto, Anno) VALUES (1, 'F005', 2025)"));
    for (const char *n :
         {"tFattureAutTeste", "TRSMovRitenute", "TRSProtRitenute", "TRSProgPerc", "TRSProgInail"}) {
        TDataSet *ds = Modulo->DataSetModulo(QLatin1String(n));
        ds->Open();
        EXPECT_TRUE(ds->IsEmpty()) << n;
    }
    auto *prot = Modulo->Datasets().TabellaClient(QStringLiteral("TRSProtRitenute"));
    // The table was just seen to be empty, yet Locate finds the row of 2025. It searches the
    // database table and brings the row in, not just what is already loaded.
    ASSERT_TRUE(prot->Locate(QStringLiteral("Anno"), 2025, {}));
    EXPECT_EQ(prot->FieldByName(QStringLiteral("ProgrRitenute"))->AsInteger(), 4);
    TXlkTable *causali = Modulo->Datasets().Lookup(QStringLiteral("lkCausaliFattAut"));
    // The lookup is searched without an explicit Open() in the test.
    ASSERT_TRUE(causali->Locate(QStringLiteral("IdCausale"), QStringLiteral("AS"), {}));
    EXPECT_EQ(causali->FieldByName(QStringLiteral("FlScorporo"))->AsInteger(), 1);
}

// The selection and its totals: the heads still to post, in date order; the posting's own WHERE
// line in place of the module's.
TEST_F(AutofattureModulo, SelezioneTotaliERate)
{
    // The statement is first run as the module defines it. 985002 is already posted and stays out;
    // 985003 comes before 985001 because it is dated a day earlier, although its key is higher.
    TXQuery *sel = Query("qSel");
    sel->Open();
    EXPECT_EQ(Righe(sel),
              (QStringList{"985003 | 01/04/2025 | 2025 | 2 | 1", "985001 | 02/04/2025 | 2025 | 1 | 7"}));
    TXQuery *tot = Query("qTotali");
    tot->Open();
    // Five totals rows belong to 985001 and one to 985003. The one of 985002 is not counted, since
    // its head is posted.
    EXPECT_EQ(tot->RecordCount(), 6);
    // The new condition uses the aliases T and TS of the module's statement, so those names must
    // stay as they are. It keeps 985001, whose payment is BB30, and drops 985003 with RB6090.
    SostituisciWhereAft(sel, QStringLiteral("WHERE T.FlContab = -1 AND TS.IdTipoMovimento = 'BB'"));
    // Turning the condition round selects the posted head, 985002, which has a single totals row.
    SostituisciWhereAft(tot, QStringLiteral("WHERE T.FlContab = 1"));
    sel->Open();
    tot->Open();
    EXPECT_EQ(Righe(sel), QStringList{"985001 | 02/04/2025 | 2025 | 1 | 7"});
    EXPECT_EQ(tot->RecordCount(), 1);
    // With the module's own WHERE line both instalment queries give nothing; they answer once the
    // line names a document. The second instalment is inserted first, yet the rows come back in
    // the order 1, 2.
    for (const char *nome : {"qRate", "qRateS"}) {
        TXQuery *rate = Query(nome);
        rate->Open();
        EXPECT_TRUE(rate->IsEmpty());
        SostituisciWhereAft(rate, QStringLiteral("WHERE  KFattAutT = 985001 AND TipoRecord = 'SCD'"));
        rate->Open();
        QStringList r;
        for (rate->First(); !rate->Eof(); rate->Next())
            r << rate->FieldByName(QStringLiteral("NumRata"))->AsString() + QLatin1Char(' ') +
                     rate->FieldByName(QStringLiteral("Importo1"))->AsString();
        EXPECT_EQ(r, (QStringList{"1 266,4", "2 300"})) << nome;
    }
}

// The rows grouped by analytic codes: the row classes chosen by the three parameters, the account
// or any account, excluded amounts and zero rows left out; the VAT-free and VAT parts.
TEST_F(AutofattureModulo, RigheRaggruppatePerAnalitica)
{
    // Of the rows on 0501, the two with CC01, V01 and J01 add up to 100 + 50 = 150. Row types 2
    // and 3 on CC01 carry no item or job, so they fall in one group of 30 + 10 = 40. The row of
    // type 4 belongs to class 0 too, but its type excludes the amount, so its 40 never shows.
    TXQuery *q = Query("qDatiRigheF");
    // The three numbers are the row classes to include, as FlClasseRigo gives them in TipiRigoCfg:
    // 0 for type 1, 4 for type 2 and 5 for type 3. A -1 matches no class and so switches that kind
    // off.
    struct Caso {
        QString Conto;
        int Normali, OmaggioImp, OmaggioIva;
        QStringList Attese; // centre | item | job | amount
    };
    // The cases differ by what they switch off: with 4 and 5 at -1 the group of 40 disappears, and
    // with class 4 alone just the 30 of row type 2 is left. The last case takes in the other
    // accounts, adding 200 on CC02 and 20 on ZZ. Groups come out sorted by centre.
    const std::vector<Caso> casi = {
        {"0501", 0, 4, 5, {" | VX | JX | 60", "CC01 |  |  | 40", "CC01 | V01 | J01 | 150"}},
        {"0501", 0, -1, -1, {" | VX | JX | 60", "CC01 | V01 | J01 | 150"}},
        {"0501", -1, 4, -1, {"CC01 |  |  | 30"}},
        {"",
         0,
         -1,
         -1,
         {" | VX | JX | 60", "CC01 | V01 | J01 | 150", "CC02 |  |  | 200", "ZZ | VZ | JZ | 20"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Conto.toStdString() + " " + std::to_string(c.Normali) + std::to_string(c.OmaggioImp));
        // Closed first, so that Open() runs the statement again with the parameters of this case.
        q->Close();
        q->ParamByName(QStringLiteral("KFattForT"))->SetAsInteger(985001);
        q->ParamByName(QStringLiteral("IdConto"))->SetAsString(c.Conto);
        q->ParamByName(QStringLiteral("FlNormali"))->SetAsInteger(c.Normali);
        q->ParamByName(QStringLiteral("FlOmaggioImp"))->SetAsInteger(c.OmaggioImp);
        q->ParamByName(QStringLiteral("FlOmaggioIva"))->SetAsInteger(c.OmaggioIva);
        q->Open();
        QStringList r;
        for (q->First(); !q->Eof(); q->Next())
            r << QStringLiteral("%1 | %2 | %3 | %4")
                     .arg(q->FieldByName(QStringLiteral("IdContoCCR"))->AsString(),
                          q->FieldByName(QStringLiteral("IdVoceCR"))->AsString(),
                          q->FieldByName(QStringLiteral("IdCommessa"))->AsString())
                     .arg(q->FieldByName(QStringLiteral("Importo"))->AsFloat());
        EXPECT_EQ(r, c.Attese);
    }
    // The VAT-free and VAT parts of the normal rows of 0501 at 22 % and 50 % non-deductible 22 %.
    q->Close();
    // KFattForT is not set again: it keeps 985001 from the loop. The account does need setting,
    // because the last case changed it.
    q->ParamByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("0501"));
    q->ParamByName(QStringLiteral("FlNormali"))->SetAsInteger(0);
    q->ParamByName(QStringLiteral("FlOmaggioImp"))->SetAsInteger(-1);
    q->ParamByName(QStringLiteral("FlOmaggioIva"))->SetAsInteger(-1);
    q->Open();
    // With class 0 alone there is a single CC01 group, so the centre is enough to find it. With
    // the other classes switched on there would be two.
    ASSERT_TRUE(q->Locate(QStringLiteral("IdContoCCR"), QStringLiteral("CC01"), {}));
    // The two parts are worked out independently. The VAT-free part treats 150 as including VAT,
    // 150 * 100 / 122 = 122.95, while the VAT treats it as net, 150 * 22 / 100 = 33. They are
    // therefore not meant to add up to the 150 of the row. The comparison allows for
    // floating-point error.
    EXPECT_NEAR(q->FieldByName(QStringLiteral("ImportoScorporato"))->AsFloat(), 150 * 100 / 122.0, 1e-9);
    EXPECT_NEAR(q->FieldByName(QStringLiteral("ImportoIva"))->AsFloat(), 33, 1e-9);
}

// The analytic codes to refuse: on accounts kept in analytic accounting only, a centre, item or job
// that is missing or obsolete; an empty code is no code.
TEST_F(AutofattureModulo, ControlloCodiciAnalitici)
{
    TXQuery *q = Query("qRigheFCCR");
    q->ParamByName(QStringLiteral("KCodice"))->SetAsInteger(985001);
    q->Open();
    // The leading number tells the kind of code: 1 centre, 2 item, 3 job. CC02 is refused because
    // it is obsolete, VX and JX because they do not exist. ZZ, VZ and JZ do not exist either, but
    // their row is on 0503, which has FlContAnalitica 0, so they are not checked.
    EXPECT_EQ(Righe(q), (QStringList{"1 | CC02", "2 | VX", "3 | JX"}));
    q->Close();
    // The single row of this document has the valid centre CC01 on an account that is checked, and
    // so there is nothing to refuse.
    q->ParamByName(QStringLiteral("KCodice"))->SetAsInteger(985003);
    q->Open();
    EXPECT_TRUE(q->IsEmpty());
}

// The non-deductible VAT by account and the expense rows of the totals; with no row the declared
// fields are there all the same, with their sizes and labels.
TEST_F(AutofattureModulo, IvaIndetraibileESpese)
{
    TXClientDataSet *cds = Modulo->Datasets().DatasetClient(QStringLiteral("cdsTotIvaInd"));
    // The declared sizes; an open result brings the columns' own.
    for (const auto &[nome, lunghezza] :
         {std::pair{"IdConto", 8}, {"IdIva", 3}, {"IdContoCCR", 15}, {"IdVoceCR", 15}, {"IdCommessa", 15}})
        EXPECT_EQ(cds->FieldByName(QLatin1String(nome))->Size(), lunghezza) << nome;
    // The parameter is set on the client dataset itself, before Open(), which takes the value from
    // there.
    cds->Params().ParamByName(QStringLiteral("KCodice")).SetAsInteger(985001);
    cds->Open();
    QStringList r;
    for (cds->First(); !cds->Eof(); cds->Next())
        r << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9")
                 .arg(cds->FieldByName(QStringLiteral("IdConto"))->AsString(),
                      cds->FieldByName(QStringLiteral("IdIva"))->AsString(),
                      cds->FieldByName(QStringLiteral("IdContoCCR"))->AsString(),
                      cds->FieldByName(QStringLiteral("Indetraibilita"))->AsString(),
                      cds->FieldByName(QStringLiteral("FlScorporo"))->AsString(),
                      cds->FieldByName(QStringLiteral("ImportoNN"))->AsString(),
                      cds->FieldByName(QStringLiteral("IVA_Ind"))->AsString(),
                      cds->FieldByName(QStringLiteral("IVA_IndDiv"))->AsString(),
                      cds->FieldByName(QStringLiteral("DataInizioComp"))->AsString());
    // The first two lines are the invoice rows with code I50, 50 % non-deductible; rows at 22 do
    // not appear. The third comes from the SPT row of the totals, with Importo1 as the amount and
    // Importo2 as the VAT, while the SPI row with zero amounts is left out. A missing start date
    // reads 01/01/1900.
    EXPECT_EQ(r, (QStringList{"0501 | I50 |  | 50 | 0 | 60 | 0 | 0 | 01/01/1900",
                              "0502 | I50 | CC02 | 50 | 0 | 200 | 0 | 0 | 01/01/1900",
                              "0503 |  |  | 0 | 0 | 10 | 2,2 | 2,2 | 01/01/1900"}));
    // The dataset must be closed before it can answer for another document.
    cds->Close();
    cds->Params().ParamByName(QStringLiteral("KCodice")).SetAsInteger(985003);
    cds->Open();
    // The one row of 985003 is at 22 and its totals hold no expense, so the result is empty. That
    // is the state in which the field definitions are checked next.
    EXPECT_TRUE(cds->IsEmpty());
    // ftUnknown stands for a type that is not compared; name and label are still checked.
    struct Atteso {
        const char *Nome;
        TFieldType Tipo;
        const char *Etichetta;
    };
    for (const Atteso &a :
         {Atteso{"IdConto", ftWideString, "Conto di costo"}, Atteso{"IdIva", ftWideString, "Codice Iva"},
          Atteso{"IdContoCCR", ftWideString, "Centro di costo/ricavo"},
          Atteso{"IdVoceCR", ftWideString, "Voce di costo/ricavo"},
          Atteso{"IdCommessa", ftWideString, "Codice commessa"},
          Atteso{"DataInizioComp", ftUnknown, "DataInizioComp"},
          Atteso{"Indetraibilita", ftFloat, "Percentuale indetraibilità"},
          Atteso{"FlScorporo", ftSmallint, "Flag scorporo"}, Atteso{"IVA_IndDiv", ftUnknown, "IVA_IndDiv"}}) {
        TField *f = cds->FindField(QLatin1String(a.Nome));
        // Stops the test here when a field is missing, because the lines after it use the pointer.
        ASSERT_NE(f, nullptr) << a.Nome;
        // The computed columns take the type the server gives them (none on an empty embedded result).
        if (a.Tipo != ftUnknown)
            EXPECT_EQ(f->DataType(), a.Tipo) << a.Nome;
        EXPECT_EQ(f->DisplayLabel(), QString::fromUtf8(a.Etichetta)) << a.Nome;
    }
    // Nine fields are checked by name above; the count also catches one of the others being added
    // or lost.
    EXPECT_EQ(cds->FieldCount(), 14);
}

// A head without rows or totals and rows without a VAT code: every statement answers, with nothing
// for what is not there; the rows without a code keep their amount and have no VAT-free or VAT
// part, and no non-deductible VAT.
TEST_F(AutofattureModulo, AutofattureSenzaRigheOCodiceIva)
{
    // 985004 has a head and nothing else. 985005 has two rows on the same account and centre, one
    // with no VAT code and one with ZZZ, a code given no rate here, so neither leads to a
    // percentage. Neither document has totals rows.
    Esegui(QStringLiteral(R"SQL(
INSERT INTO FattureAutTeste (KFattAutT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, IdPagamento,
                             FlContab) VALUES
    (985004, 'AF', 2025, 1, 8, '2025-04-03 00:00:00', 'F005', 'BB30', -1),
    (985005, 'AF', 2025, 1, 9, '2025-04-04 00:00:00', 'F005', 'BB30', -1);
INSERT INTO FattureAutRighe (KFattAutT, NumOrdine, TipoRigo, IdConto, IdIva, ImportoNN, ControvaloreNN, IdContoCCR)
VALUES (985005, 1, 1, '0501', '', 100, 100, 'CC01'), (985005, 2, 1, '0501', 'ZZZ', 50, 50, 'CC01');
)SQL"));
    TXQuery *sel = Query("qSel");
    SostituisciWhereAft(sel, QStringLiteral("WHERE T.FlContab = -1 AND T.KFattAutT IN ( 985004, 985005 )"));
    sel->Open();
    // Both heads are listed, so the selection does not depend on a document having rows or totals.
    EXPECT_EQ(Righe(sel),
              (QStringList{"985004 | 03/04/2025 | 2025 | 1 | 8", "985005 | 04/04/2025 | 2025 | 1 | 9"}));
    TXQuery *tot = Query("qTotali");
    SostituisciWhereAft(tot, QStringLiteral("WHERE T.FlContab = -1 AND T.KFattAutT IN ( 985004, 985005 )"));
    tot->Open();
    EXPECT_TRUE(tot->IsEmpty());

    struct Caso {
        int Chiave;
        QStringList Righe; // centre | amount | VAT-free part | VAT
    };
    // The two rows of 985005 share their analytic codes and form one group of 100 + 50 = 150. The
    // amount survives without a VAT rate, while the two parts that need a rate come out null and
    // not zero.
    for (const Caso &c : {Caso{985004, {}}, Caso{985005, {"CC01 | 150 | null | null"}}}) {
        SCOPED_TRACE(c.Chiave);
        TXQuery *q = Query("qDatiRigheF");
        q->Close();
        q->ParamByName(QStringLiteral("KFattForT"))->SetAsInteger(c.Chiave);
        q->ParamByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral(""));
        // All three row classes are switched on, so an empty answer for 985004 is not due to the
        // choice of classes.
        q->ParamByName(QStringLiteral("FlNormali"))->SetAsInteger(0);
        q->ParamByName(QStringLiteral("FlOmaggioImp"))->SetAsInteger(4);
        q->ParamByName(QStringLiteral("FlOmaggioIva"))->SetAsInteger(5);
        q->Open();
        QStringList r;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList v{q->FieldByName(QStringLiteral("IdContoCCR"))->AsString()};
            for (const char *n : {"Importo", "ImportoScorporato", "ImportoIva"}) {
                TField *f = q->FieldByName(QLatin1String(n));
                // The null is tested before the number is read, so that a missing part cannot pass
                // for 0.
                v << (f->IsNull() ? QStringLiteral("null") : QString::number(f->AsFloat()));
            }
            r << v.join(QStringLiteral(" | "));
        }
        EXPECT_EQ(r, c.Righe);
        TXQuery *ccr = Query("qRigheFCCR");
        // Queries and client dataset are the same objects on both passes, so each is closed before
        // its parameter changes. For 985005 the centre CC01 is valid, and so there is no code to
        // refuse.
        ccr->Close();
        ccr->ParamByName(QStringLiteral("KCodice"))->SetAsInteger(c.Chiave);
        ccr->Open();
        EXPECT_TRUE(ccr->IsEmpty());
        TXClientDataSet *cds = Modulo->Datasets().DatasetClient(QStringLiteral("cdsTotIvaInd"));
        cds->Close();
        cds->Params().ParamByName(QStringLiteral("KCodice")).SetAsInteger(c.Chiave);
        cds->Open();
        // Rows whose VAT code gives no percentage have no non-deductible part, so neither document
        // yields a line, but all the declared fields are still there.
        EXPECT_TRUE(cds->IsEmpty());
        EXPECT_EQ(cds->FieldCount(), 14);
    }
}
