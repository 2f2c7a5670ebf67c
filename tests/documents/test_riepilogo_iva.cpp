// The VAT summary of a purchase invoice: its lines with the VAT codes' data, the stored and the
// header summary read, compared with each other and with the computed entries, the header's figures
// put into the computed entries, the numbered header columns written and read, and the summary's
// step in the calculation.
#include "ditta_riepilogo_iva.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "documents/totals/riepilogo_iva.h"
#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "documents/totals/totali_docs.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"
#include "ui/forms/factory.h"

#include <gtest/gtest.h>
#include <tuple>

// One line object is reused through the whole test, so each check depends on the calls before it.
// The order of the codes matters: XX comes right after SP and is checked against what SP left.
TEST_F(DittaRiepilogoIva, RigaConIDatiDelCodiceIva)
{
    std::unique_ptr<TXIvaTotDoc> l = CreaFactory<TXIvaTotDoc>();
    EXPECT_TRUE(l->FIdIva.isEmpty());
    EXPECT_EQ(l->FImponibile, 0);
    // The code as typed in another case still finds its data.
    l->LeggiDatiIva(QStringLiteral("o2"), 100, 22);
    // The line keeps the code as it was typed, not as the table spells it. Code that compares
    // codes later therefore has to ignore case, as the comparisons below do with o1 and o2.
    EXPECT_EQ(l->FIdIva, QStringLiteral("o2"));
    EXPECT_EQ(l->FDsIva, QStringLiteral("Omaggio Iva a carico"));
    EXPECT_EQ(l->FAliquotaIva, 22);
    EXPECT_EQ(l->FFlOmaggio, 2);
    EXPECT_EQ(l->FImposta, 22);
    l->LeggiDatiIva(QStringLiteral("SP"), 10, 2.2);
    // A code that is found overwrites what the previous one left: the gift flag goes from 2 for O2
    // back to 0 for SP.
    EXPECT_EQ(l->FFlOmaggio, 0);
    EXPECT_EQ(l->FFlLiquidazione, 2);
    // An unknown code keeps what the line had.
    l->LeggiDatiIva(QStringLiteral("XX"), 5, 1);
    EXPECT_EQ(l->FIdIva, QStringLiteral("XX"));
    // "Scissione" is still SP's description. Only the code and the amounts change when the lookup
    // finds nothing, so a filled description does not prove that the code exists.
    EXPECT_EQ(l->FDsIva, QStringLiteral("Scissione"));
    EXPECT_EQ(l->FFlLiquidazione, 2);
    EXPECT_EQ(l->FImponibile, 5);
    l->Clear();
    EXPECT_TRUE(l->FDsIva.isEmpty());
    EXPECT_EQ(l->FAliquotaIva, 0);

    // Written into a dataset of the four columns: a new record unless one is being edited.
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("IdIva"), ftString, 3);
    ds.FieldDefs.Add(QStringLiteral("DsIva"), ftString, 50);
    ds.FieldDefs.Add(QStringLiteral("Imponibile"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("Imposta"), ftFloat);
    ds.CreateDataSet();
    l->LeggiDatiIva(QStringLiteral("22"), 100, 22);
    l->ScriviDatiIva(&ds);
    // The first write found the dataset in browse state and added its own record. Here a record is
    // already being inserted, so the second write fills that one, which gives two records and not
    // three.
    ds.Append();
    l->LeggiDatiIva(QStringLiteral("10"), 50, 5);
    l->ScriviDatiIva(&ds);
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DsIva"))->AsString(), QStringLiteral("Iva 22%"));
    ds.Next();
    std::unique_ptr<TXIvaTotDoc> letta = CreaFactory<TXIvaTotDoc>();
    letta->LeggiDatiIva(&ds);
    EXPECT_EQ(letta->FIdIva, QStringLiteral("10"));
    // The dataset has no rate column, so the 10 can only come from the code's data, looked up
    // again during the read.
    EXPECT_EQ(letta->FAliquotaIva, 10);
    EXPECT_EQ(letta->FImponibile, 50);
    EXPECT_EQ(letta->FImposta, 5);
}

TEST_F(DittaRiepilogoIva, ElencoSommeEIndice)
{
    std::unique_ptr<TXElencoIvaTotDoc> e = CreaFactory<TXElencoIvaTotDoc>();
    for (auto [codice, imponibile, imposta] : {std::tuple{"22", 100.0, 22.0}, std::tuple{"O1", 10.0, 2.2},
                                               std::tuple{"O2", 20.0, 4.4}, std::tuple{"SP", 30.0, 6.6}}) {
        std::unique_ptr<TXIvaTotDoc> l = CreaFactory<TXIvaTotDoc>();
        l->LeggiDatiIva(QLatin1String(codice), imponibile, imposta);
        // The list takes ownership of the line, and l is empty after the move. A caller that still
        // needs the line must get it back through GetAliquotaDoc.
        e->Add(std::move(l));
    }
    EXPECT_EQ(e->GetNumAliquote(), 4);
    // Every gift line out of the taxable, only those of kind 2 out of the VAT.
    EXPECT_DOUBLE_EQ(e->GetSommaImponibile(), 130);
    // The taxable of 130 is 100 + 30, without O1's 10 and O2's 20. The VAT leaves out only O2's
    // 4.4, because O1 is a gift of kind 1, and comes to 30.8.
    EXPECT_DOUBLE_EQ(e->GetSommaImposta(), 22 + 2.2 + 6.6);
    // With four lines the valid indexes are 0 to 3. Both the first index past the end and a
    // negative one raise an error that carries the index.
    EXPECT_EQ(ErroreTotaliDocs([&] { e->GetAliquotaDoc(4); }), QStringLiteral("Indice di elenco fuori dai limiti (4)"));
    EXPECT_EQ(ErroreTotaliDocs([&] { e->GetAliquotaDoc(-1); }), QStringLiteral("Indice di elenco fuori dai limiti (-1)"));
    // The total is a field of its own, not the sum of the lines. It is set by hand here to show
    // that Clear resets it together with the lines.
    e->FTotImponibile = 5;
    e->Clear();
    EXPECT_EQ(e->GetNumAliquote(), 0);
    EXPECT_EQ(e->FTotImponibile, 0);
}

TEST_F(DittaRiepilogoIva, LettureDellaTestataEDeiTotaliRegistrati)
{
    TXDatiIvaTotDoc dati;
    // The connection serves the read of the stored records. The tests that only call
    // LeggiDatiLocali do without it.
    dati.SetDatabase(&Db);
    // Reading stops at the first empty code.
    TestaRiepilogo({{"22", 100, 22}, {"10", 50, 5}, {"", 0, 0}, {"O1", 10, 2.2}}, 150, 27);
    dati.LeggiDatiLocali(&TestaTotali);
    // O1 sits in the fourth position, behind the empty third one, so it is never reached. A gap in
    // the numbered columns hides everything after it.
    EXPECT_EQ(RigheRiepilogo(*dati.FDatiIvaNew), (QStringList{"22 100.00/22.00", "10 50.00/5.00"}));
    EXPECT_EQ(dati.FDatiIvaNew->FTotImponibile, 150);
    EXPECT_EQ(dati.FDatiIvaNew->FTotImposta, 27);
    TestaRiepilogo({}, 150, 27);
    dati.LeggiDatiLocali(&TestaTotali);
    EXPECT_EQ(dati.FDatiIvaNew->GetNumAliquote(), 0);
    // The header was given totals of 150 and 27, but without lines they are not taken over. The
    // read also replaces the two lines of the previous one instead of adding to them.
    EXPECT_EQ(dati.FDatiIvaNew->FTotImponibile, 0);

    // The stored records: the gift amount joins the taxable; TII 1 gives the totals.
    Esegui(QStringLiteral(
        "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Importo3) "
        "VALUES (77, 'IVA', 1, '22', 100, 22, 0);\n"
        "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Importo3) "
        "VALUES (77, 'IVA', 2, 'O1', 0, 2.2, 10);\n"
        "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Importo2) "
        "VALUES (77, 'TII', 1, '', 100, 24.2);\n"
        "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Importo2) "
        "VALUES (77, 'TII', 2, '', 999, 999);\n"
        "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Importo2) "
        "VALUES (78, 'IVA', 1, '10', 1, 1);"));
    TXCustomClientDataSet testa;
    testa.FieldDefs.Add(QStringLiteral("KFattForT"), ftInteger);
    testa.CreateDataSet();
    testa.Append();
    testa.FieldByName(QStringLiteral("KFattForT"))->SetAsInteger(77);
    testa.Post();
    // The document type selects both the totals table and the key column: 11 reads FattureForTot
    // by KFattForT, while 21 in the last test reads CLVFattureTot by KFattureTT. The header
    // dataset only has to supply that key.
    dati.LeggiDatiDB(11, &testa);
    // O1 is stored with 0 as taxable and 10 as gift amount, and 0 + 10 gives the 10.00 read here.
    // The row of document 78 stays out because of its key.
    EXPECT_EQ(RigheRiepilogo(*dati.FDatiIvaOld), (QStringList{"22 100.00/22.00", "O1 10.00/2.20"}));
    EXPECT_EQ(dati.FDatiIvaOld->GetAliquotaDoc(1)->FFlOmaggio, 1);
    EXPECT_EQ(dati.FDatiIvaOld->FTotImponibile, 100);
    // The totals come from the record with Progressivo 1 alone. The second TII record, with 999 in
    // both amounts, would show at once if it were read or added in.
    EXPECT_DOUBLE_EQ(dati.FDatiIvaOld->FTotImposta, 24.2);
    // A document without records: no line, no totals.
    testa.Edit();
    testa.FieldByName(QStringLiteral("KFattForT"))->SetAsInteger(79);
    testa.Post();
    // The same object is read again, so this also checks that the lines and totals of document 77
    // do not survive a read that finds nothing.
    dati.LeggiDatiDB(11, &testa);
    EXPECT_EQ(dati.FDatiIvaOld->GetNumAliquote(), 0);
    EXPECT_EQ(dati.FDatiIvaOld->FTotImponibile, 0);
    // A type that this read does not handle raises an error. It does not return an empty summary,
    // which could be mistaken for a document without VAT records.
    EXPECT_EQ(ErroreTotaliDocs([&] { dati.LeggiDatiDB(1, &testa); }),
              QStringLiteral("Tipo documento non previsto per la lettura dei dati Iva"));
    dati.InitDatiIvaDoc();
    EXPECT_EQ(dati.FDatiIvaNew->GetNumAliquote(), 0);
}

TEST_F(DittaRiepilogoIva, LaFactoryCreaLeClassiRegistrate)
{
    // From here on the factory creates the substitute class wherever TXIvaTotDoc is asked for,
    // including the lines that LeggiDatiLocali creates by itself.
    RegistroFactory().Registra(TXIvaTotDoc::staticMetaObject, RiepilogoIvaRigaSostituta::staticMetaObject);
    TXDatiIvaTotDoc dati;
    TestaRiepilogo({{"22", 100, 22}}, 100, 22);
    dati.LeggiDatiLocali(&TestaTotali);
    // Registering the class for itself undoes the substitution. It is done before the ASSERT,
    // which leaves the test on failure and would skip anything placed after it.
    RegistroFactory().Registra(TXIvaTotDoc::staticMetaObject, TXIvaTotDoc::staticMetaObject);
    ASSERT_EQ(dati.FDatiIvaNew->GetNumAliquote(), 1);
    EXPECT_STREQ(dati.FDatiIvaNew->GetAliquotaDoc(0)->metaObject()->className(), "RiepilogoIvaRigaSostituta");
}

TEST_F(DittaRiepilogoIva, ConfrontoConIlRiepilogoRegistrato)
{
    struct Caso {
        const char *Nome;
        std::vector<RigaRiepilogo> Registrato;
        double TotImponibile, TotImposta;
        std::vector<RigaRiepilogo> Testata;
        bool Atteso;
    };
    // Some cases differ in one respect only. The extra line has zero amounts, so the sums stay
    // equal; 100.01 + 49.99 is still 150, so only the single lines reveal the difference; the last
    // case has equal amounts under another code.
    const std::vector<Caso> casi = {
        {"no header line", {{"22", 100, 22}}, 100, 22, {}, true},
        {"same lines, other order and case", {{"O1", 10, 2.2}, {"22", 100, 22}}, 100, 24.2,
         {{"22", 100, 22}, {"o1", 10, 2.2}}, true},
        {"one more line", {{"22", 100, 22}}, 100, 22, {{"22", 100, 22}, {"10", 0, 0}}, false},
        {"a taxable 0.01 off", {{"22", 100, 22}, {"10", 50, 5}}, 150, 27, {{"22", 100.01, 22}, {"10", 49.99, 5}},
         false},
        {"stored totals differ", {{"22", 100, 22}}, 100.01, 22, {{"22", 100, 22}}, false},
        {"a code not stored", {{"22", 100, 22}}, 100, 22, {{"10", 100, 22}}, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        // A new object for each case, because Add appends to the stored lines and those of the
        // previous case would still be there.
        TXDatiIvaTotDoc dati;
        for (const RigaRiepilogo &r : c.Registrato) {
            std::unique_ptr<TXIvaTotDoc> l = CreaFactory<TXIvaTotDoc>();
            l->LeggiDatiIva(QLatin1String(r.IdIva), r.Imponibile, r.Iva);
            dati.FDatiIvaOld->Add(std::move(l));
        }
        dati.FDatiIvaOld->FTotImponibile = c.TotImponibile;
        dati.FDatiIvaOld->FTotImposta = c.TotImposta;
        // The header totals passed are 0 in every case, yet the second case expects true against
        // stored totals of 100 and 24.2. Those agree with the lines: the gift's 10 stays out of
        // the taxable, its 2.2 counts in the VAT.
        TestaRiepilogo(c.Testata, 0, 0);
        dati.LeggiDatiLocali(&TestaTotali);
        EXPECT_EQ(dati.ComparaDatiIvaDoc(2), c.Atteso);
    }
}

TEST_F(DittaRiepilogoIva, ConfrontoEScritturaNeiValoriCalcolati)
{
    TXDatiIvaTotDoc dati;
    // Rebuilds the computed entries from nothing. It has to run before each scenario that writes,
    // because ScriviDatiCalcTotali changes the entries and the document total in place.
    const auto calcolati = [this] {
        D() = TKDati_TotaliDocs{};
        Iva(QStringLiteral("22"), 100, 22).ImportoIva = 22;
        Iva(QStringLiteral("10"), 50, 10).ImportoIva = 5;
        TKIva_TotaliDocs &o = Iva(QStringLiteral("O2"), 0, 22);
        // A gift entry has a taxable of 0 and carries its amount here. The document total of 177
        // is 150 + 27, so neither the gift's 20 nor its VAT of 4.4 is part of it.
        o.Omaggio = 20;
        o.ImportoIva = 4.4;
        D().TotaleDocumento = 177;
    };

    // A gift line of kind 2 is compared with the entry's gift amount.
    calcolati();
    TestaRiepilogo({{"22", 100, 22}, {"10", 50, 5}, {"o2", 20, 4.4}}, 150, 27);
    dati.LeggiDatiLocali(&TestaTotali);
    EXPECT_TRUE(dati.ComparaDatiIvaCalc(D(), 2));

    // A taxable 0.01 off: replaced, the document total moves by 0.01; the gift's VAT stays out of it.
    TestaRiepilogo({{"22", 100.01, 22}, {"10", 50, 5}, {"O2", 20, 4.5}}, 150.01, 27);
    dati.LeggiDatiLocali(&TestaTotali);
    EXPECT_FALSE(dati.ComparaDatiIvaCalc(D(), 2));
    dati.ScriviDatiCalcTotali(D());
    EXPECT_DOUBLE_EQ(D().VIva[0].Imponibile, 100.01);
    // For a gift line the header's taxable is matched with Omaggio, not with Imponibile, so the 20
    // stays where it was while the VAT goes from 4.4 to 4.5.
    EXPECT_DOUBLE_EQ(D().VIva[2].Omaggio, 20);
    EXPECT_DOUBLE_EQ(D().VIva[2].ImportoIva, 4.5);
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177.01);

    // A line for a code the calculation lacks: unmatched, and only the known entries change.
    calcolati();
    TestaRiepilogo({{"22", 100, 22.01}, {"10", 50, 5}, {"SP", 30, 6.6}}, 180, 33.61);
    dati.LeggiDatiLocali(&TestaTotali);
    // SP takes the place of O2, so there are three lines against three entries. The false comes
    // from the matching and not from the count.
    EXPECT_FALSE(dati.ComparaDatiIvaCalc(D(), 2));
    dati.ScriviDatiCalcTotali(D());
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIva, 22.01);
    EXPECT_EQ(D().MaxIva, 3);
    // No entry is added for SP, and its 30 and 6.6 do not reach the total. Only the VAT of code 22
    // moves it, by 22.01 - 22 = 0.01.
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177.01);

    // Entries are not used up: two header lines match one entry; a count different from the
    // entries' is false at once.
    calcolati();
    TestaRiepilogo({{"22", 100, 22}, {"22", 100, 22}, {"10", 50, 5}}, 250, 49);
    dati.LeggiDatiLocali(&TestaTotali);
    EXPECT_TRUE(dati.ComparaDatiIvaCalc(D(), 2));
    TestaRiepilogo({{"22", 100, 22}, {"10", 50, 5}}, 150, 27);
    dati.LeggiDatiLocali(&TestaTotali);
    EXPECT_FALSE(dati.ComparaDatiIvaCalc(D(), 2));

    // Every entry of the code takes the line's figures, not only the first.
    calcolati();
    D().VIva[1].IdIva = QStringLiteral("22");
    TestaRiepilogo({{"22", 80, 17.6}}, 80, 17.6);
    dati.LeggiDatiLocali(&TestaTotali);
    dati.ScriviDatiCalcTotali(D());
    EXPECT_DOUBLE_EQ(D().VIva[0].Imponibile, 80);
    // Both entries now have code 22, and each receives the full 80 and 17.6. The line's figures
    // are not divided between them.
    EXPECT_DOUBLE_EQ(D().VIva[1].Imponibile, 80);
    EXPECT_DOUBLE_EQ(D().VIva[1].ImportoIva, 17.6);

    // No header line: true, and nothing is written.
    calcolati();
    TestaRiepilogo({}, 0, 0);
    dati.LeggiDatiLocali(&TestaTotali);
    // The rule on equal counts applies only when the header has lines: here there are none against
    // three computed entries, and the answer is still true.
    EXPECT_TRUE(dati.ComparaDatiIvaCalc(D(), 2));
    EXPECT_TRUE(dati.ComparaDatiIvaDoc(2));
    dati.ScriviDatiCalcTotali(D());
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIva, 22);
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177);
}

// The first argument of GestioneDatiIvaDoc selects the operation. The three operations run in
// sequence on the same header record, so each step starts from what the previous one left.
TEST_F(DittaRiepilogoIva, ColonneNumerateDellaTestata)
{
    TXElencoIvaTotDoc e;
    for (auto [codice, imponibile, imposta] : {std::tuple{"22", 100.0, 22.0}, std::tuple{"O2", 20.0, 4.4},
                                               std::tuple{"SP", 30.0, 6.6}}) {
        std::unique_ptr<TXIvaTotDoc> l = CreaFactory<TXIvaTotDoc>();
        l->LeggiDatiIva(QLatin1String(codice), imponibile, imposta);
        e.Add(std::move(l));
    }
    // 0: a new record with the lines.
    e.GestioneDatiIvaDoc(0, &TestaTotali);
    ASSERT_EQ(TestaTotali.RecordCount(), 1);
    // Operation 0 posts the record it adds, unlike operation 2 below, which leaves the record in
    // edit for the caller to post or cancel.
    EXPECT_EQ(TestaTotali.State(), dsBrowse);
    EXPECT_EQ(TestaTotali.FieldByName(QStringLiteral("IdIva02"))->AsString(), QStringLiteral("O2"));
    EXPECT_DOUBLE_EQ(TestaTotali.FieldByName(QStringLiteral("Iva03"))->AsFloat(), 6.6);
    // The columns after the last line stay empty, and an empty code is what ends the list when the
    // header is read back.
    EXPECT_TRUE(TestaTotali.FieldByName(QStringLiteral("IdIva04"))->AsString().isEmpty());

    // 1: the lines' values read back, the totals summed.
    TestaTotali.Edit();
    TestaTotali.FieldByName(QStringLiteral("Imponibile01"))->SetAsFloat(200);
    TestaTotali.FieldByName(QStringLiteral("Iva01"))->SetAsFloat(44);
    TestaTotali.Post();
    e.GestioneDatiIvaDoc(1, &TestaTotali);
    EXPECT_EQ(e.GetAliquotaDoc(0)->FImponibile, 200);
    // 200 + 30, without the gift's 20. The VAT is 44 + 6.6 = 50.6, without the gift's 4.4.
    EXPECT_DOUBLE_EQ(e.FTotImponibile, 230);
    EXPECT_DOUBLE_EQ(e.FTotImposta, 44 + 6.6);

    // 2: amounts and totals into the record, left unposted; the total keeps what it held beyond
    // taxable and VAT (2.00 of stamp duty), the split VAT out of it.
    TestaTotali.Edit();
    // These three values make the remainder easy to follow: 4 - 1 - 1 leaves 2, the part of the
    // document total that is neither taxable nor VAT.
    TestaTotali.FieldByName(QStringLiteral("TotImponibile"))->SetAsFloat(1);
    TestaTotali.FieldByName(QStringLiteral("TotIva"))->SetAsFloat(1);
    TestaTotali.FieldByName(QStringLiteral("TotDocumento"))->SetAsFloat(4);
    TestaTotali.Post();
    // Only the line is changed, while the list's totals still hold 230 and 50.6. The 130 and 28.6
    // expected below show that operation 2 sums the lines again.
    e.GetAliquotaDoc(0)->FImponibile = 100;
    e.GetAliquotaDoc(0)->FImposta = 22;
    e.GestioneDatiIvaDoc(2, &TestaTotali);
    EXPECT_EQ(TestaTotali.State(), dsEdit);
    EXPECT_DOUBLE_EQ(TestaTotali.FieldByName(QStringLiteral("Imponibile01"))->AsFloat(), 100);
    EXPECT_DOUBLE_EQ(TestaTotali.FieldByName(QStringLiteral("TotImponibile"))->AsFloat(), 130);
    EXPECT_DOUBLE_EQ(TestaTotali.FieldByName(QStringLiteral("TotIva"))->AsFloat(), 28.6);
    // The 6.6 of SP is part of TotIva (22 + 6.6 = 28.6) but not of the amount due, so the total is
    // 2 + 130 + 22 = 154.
    EXPECT_DOUBLE_EQ(TestaTotali.FieldByName(QStringLiteral("TotDocumento"))->AsFloat(), 2 + 130 + 22);
    TestaTotali.Cancel();

    EXPECT_EQ(ErroreTotaliDocs([&] { e.GestioneDatiIvaDoc(3, &TestaTotali); }),
              QStringLiteral("GestioneDatiIvaDoc: tipo operazione non previsto"));
}

TEST_F(DittaRiepilogoIva, PassoDelCalcolo)
{
    DueAliquote();
    TXDatiIvaTotDoc dati;
    dati.SetDatabase(&Db);
    // This pointer brings the header summary into the calculation. CalcolaTotali then compares it
    // and, where it prevails, puts its figures into the computed entries.
    P.DatiIvaDocumento = &dati;

    // Nothing stored: the header's VAT of 22.01 wins over the computed 22.00.
    TestaRiepilogo({{"22", 100, 22.01}, {"10", 50, 5}}, 150, 27.01);
    dati.LeggiDatiLocali(&TestaTotali);
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIva, 22.01);
    // The totals follow the replaced VAT: 22.01 + 5 = 27.01, and 150 + 27.01 = 177.01.
    EXPECT_DOUBLE_EQ(D().TotaleIva, 27.01);
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177.01);

    // The header as stored: without a totals dataset the computed VAT stays.
    for (const RigaRiepilogo &r : std::vector<RigaRiepilogo>{{"22", 100, 22.01}, {"10", 50, 5}}) {
        std::unique_ptr<TXIvaTotDoc> l = CreaFactory<TXIvaTotDoc>();
        l->LeggiDatiIva(QLatin1String(r.IdIva), r.Imponibile, r.Iva);
        dati.FDatiIvaOld->Add(std::move(l));
    }
    // The stored totals must agree with the stored lines (22.01 + 5 = 27.01). If they differed,
    // the header would count as changed and its VAT would win again.
    dati.FDatiIvaOld->FTotImponibile = 150;
    dati.FDatiIvaOld->FTotImposta = 27.01;
    ASSERT_TRUE(Totali->CalcolaTotali(P, false));
    // The 22.01 written by the first run does not carry over: the second run computes the entries
    // anew.
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIva, 22);
    EXPECT_DOUBLE_EQ(D().TotaleDocumento, 177);

    // With the totals stored, the header is compared with the computed entries and wins.
    D() = TKDati_TotaliDocs{};
    Iva(QStringLiteral("22"), 100, 22).ImportoIva = 22;
    Iva(QStringLiteral("10"), 50, 10).ImportoIva = 5;
    TXCustomClientDataSet totali;
    // This dataset has no fields and no records. What changes the path is that the pointer is set,
    // which stands for totals already stored.
    P.DSTotali = &totali;
    // The step is called alone, on entries built by hand. Header and stored summary are still
    // identical, so the 22.01 can only come from the comparison with the computed entries.
    Totali->ConfrontaRiepilogoIva(P);
    EXPECT_DOUBLE_EQ(D().VIva[0].ImportoIva, 22.01);
    // P belongs to the fixture and outlives the local dataset, so the pointer must not remain set
    // after the test body ends.
    P.DSTotali = nullptr;
}

namespace
{

// Members are destroyed in reverse order of declaration, so the connection goes before the server
// it talks to. Keep Db after Server.
struct RiepilogoIvaSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;

    RiepilogoIvaSQLServer() { ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase")); }
};

TServerTDSFinto::TColonna RiepilogoIvaColD(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 20, 18, 2};
}

} // namespace

TEST_F(RiepilogoIvaSQLServer, LetturaDeiTotaliRegistratiConLaChiaveLegata)
{
    // Replies are chosen by a piece of the query's text and must be in place before the read. The
    // record type is what tells the two queries apart, since both use the same table and key.
    Server.Risultato(QStringLiteral("TipoRecord = 'IVA'"),
                     {{{QStringLiteral("IdIva"), TServerTDSFinto::tcTesto, 20}, RiepilogoIvaColD("Imponibile"),
                       RiepilogoIvaColD("Imposta")},
                      {{QStringLiteral("22"), QStringLiteral("100.00"), QStringLiteral("22.00")}}});
    Server.Risultato(QStringLiteral("TipoRecord = 'TII'"),
                     {{RiepilogoIvaColD("Imponibile"), RiepilogoIvaColD("Imposta")},
                      {{QStringLiteral("100.00"), QStringLiteral("22.00")}}});
    TXCustomClientDataSet testa;
    testa.FieldDefs.Add(QStringLiteral("KFattureTT"), ftInteger);
    testa.CreateDataSet();
    testa.Append();
    testa.FieldByName(QStringLiteral("KFattureTT"))->SetAsInteger(4321);
    testa.Post();
    TXDatiIvaTotDoc dati;
    dati.SetDatabase(&Db);
    dati.LeggiDatiDB(21, &testa);
    ASSERT_EQ(dati.FDatiIvaOld->GetNumAliquote(), 1);
    EXPECT_EQ(dati.FDatiIvaOld->GetAliquotaDoc(0)->FImponibile, 100);
    EXPECT_EQ(dati.FDatiIvaOld->FTotImposta, 22);
    QStringList testi;
    // Only the requests on the totals table are kept, so other statements sent over the connection
    // do not disturb the exact comparison below.
    for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(QStringLiteral("FROM CLVFattureTot"))) {
        QStringList valori;
        for (const QVariant &v : q.Parametri)
            valori << v.toString();
        // The bound values are appended in brackets to make them visible. The question mark in the
        // text and the 4321 in brackets together prove that the key travels as a parameter and not
        // inside the SQL.
        testi << q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    // The order counts as well as the text: lines first, totals second. In SQL a NULL in either
    // addend of Importo1 + Importo3 makes the taxable NULL, so IVA records need a 0 where there is
    // no gift.
    EXPECT_EQ(testi, (QStringList{
                         QStringLiteral("SELECT Codice AS IdIva, ( Importo1 + Importo3 ) AS Imponibile, Importo2 AS "
                                        "Imposta FROM CLVFattureTot WHERE TipoRecord = 'IVA' AND KFattureTT = ? [4321]"),
                         QStringLiteral("SELECT Importo1 AS Imponibile, Importo2 AS Imposta FROM CLVFattureTot WHERE "
                                        "TipoRecord = 'TII' AND Progressivo = 1 AND KFattureTT = ? [4321]"),
                     }));
}
