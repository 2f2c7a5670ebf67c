// Delivery notes and invoices: heads completed and numbered from their causal, checked, rows
// completed and checked, stock moved under one movement head, invoice numbers on the VAT register.
#include "ditta_generatore_fatture.h"

namespace
{
struct GeneratoreFatture : DittaGeneratoreFatture {
    // Prepared heads and rows of delivery notes (0) or invoices (1), as an import fills them.
    struct TDatiFat {
        TXCustomClientDataSet T, R, D;
        explicit TDatiFat(int tipo)
        {
            // The key columns follow the document kind, so one structure serves both. Any kind
            // other than 0 gets the invoice names.
            const QString kt = tipo == 0 ? QStringLiteral("KBolleCliT") : QStringLiteral("KFattCliT");
            const QString kr = tipo == 0 ? QStringLiteral("KBolleCliR") : QStringLiteral("KFattCliR");
            // Testa and Rigo below fill records by position, so a field added or moved here needs
            // the same change in their value lists.
            for (const QString &c : {QStringLiteral("TipoDocumento"), QStringLiteral("Serie"), QStringLiteral("Numero"), kt,
                                     QStringLiteral("KTesta"), QStringLiteral("Anno")})
                T.FieldDefs.Add(c, ftInteger);
            T.FieldDefs.Add(QStringLiteral("IdCliente"), ftWideString, 8);
            T.FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 3);
            T.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
            T.CreateDataSet();
            for (const QString &c : {kt, kr, QStringLiteral("KRiga"), QStringLiteral("TipoRigo"), QStringLiteral("IdMagazzino")})
                R.FieldDefs.Add(c, ftInteger);
            R.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 20);
            R.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
            R.FieldDefs.Add(QStringLiteral("Prezzo"), ftFloat);
            R.CreateDataSet();
            // The run takes a detail set as well, so one is created with its fields, but it stays
            // empty in these tests.
            for (const char *c : {"KTestaDoc", "KRigoDoc", "KDettaglio"})
                D.FieldDefs.Add(QLatin1String(c), ftInteger);
            D.FieldDefs.Add(QStringLiteral("IdLotto"), ftWideString, 20);
            D.FieldDefs.Add(QStringLiteral("QuantitaDoc"), ftFloat);
            D.CreateDataSet();
            Tipo = tipo;
        }
        // The kind is kept so that Testa can write it into each head, where the run reads which
        // document to make.
        int Tipo;
        void Testa(int chiave, int numero, const QString &causale, TDateTime data)
        {
            // The series is always 1 and the year comes from the date, so 5 March 2023 gives a
            // 2023 document. KTesta starts empty, ready for the key the run returns.
            T.AppendRecord({Tipo, 1, numero, chiave, QVariant(), AnnoData(data), QStringLiteral("C001"), causale, data});
        }
        void Rigo(int testa, int chiave, int tipoRigo, const QString &prodotto, double qta)
        {
            // Warehouse 1 and price 2.5 are the same for every row; KRiga starts empty like the
            // head's KTesta.
            R.AppendRecord({testa, chiave, QVariant(), tipoRigo, 1, prodotto, qta, 2.5});
        }
    };

    bool Elabora(TDatiFat &p) { return Fat->ElaboraDocumenti(&p.T, &p.R, &p.D); }

    // This gives the field values for a head opened directly, without a run. With the defaults,
    // causal and number are left blank and completion has to find them.
    QVariantMap TestaDdt(const QString &tp, const QString &conto, const QString &causale = QString(), int numero = 0)
    {
        return {{QStringLiteral("IdClienteTp"), tp}, {QStringLiteral("IdCliente"), conto}, {QStringLiteral("IdCausale"), causale},
                {QStringLiteral("Anno"), 2024}, {QStringLiteral("Numero"), numero},
                {QStringLiteral("DataDocumento"), EncodeDate(2024, 3, 5)}};
    }
};
} // namespace

// A delivery note to a supplier for processing: the user's processing causal, the supplier's own
// warehouse as arrival, transport from now, numbering on the causal's series, no price.
TEST_F(GeneratoreFatture, BollaAFornitorePerLavorazione)
{
    // The head is given no causal, so the BL expected below can only come from this user setting.
    DefaultUtente().Add(QStringLiteral("IdCausBollaLav=BL"));
    // The clock is fixed so that the transport date and time can be compared exactly. 14:05:30 is
    // expected as 14,05: hours, then minutes, with the seconds gone.
    ImpostaOraCorrente(EncodeDate(2024, 3, 5) + EncodeTime(14, 5, 30, 0));
    TDataSet *t = TestaFat("TRSBolleTC", TestaDdt(QStringLiteral("FO"), QStringLiteral("F001")));
    QString rif;
    ASSERT_TRUE(Fat->CompletaTestaDDT(t, Fat->DataSetModulo(QStringLiteral("TRSProtDoc")), rif, false))
        << TestiFat();
    // The reference joins causal and assigned number, BL and 7, ready for use in messages.
    EXPECT_EQ(rif, QStringLiteral("BL-7"));
    EXPECT_EQ(CampiFat(t, {QStringLiteral("IdCausale"), QStringLiteral("Serie"), QStringLiteral("Numero"), QStringLiteral("Mese"),
                           QStringLiteral("IdMagArrivo"), QStringLiteral("DataTrasporto"), QStringLiteral("OraTrasporto")}),
              QStringLiteral("BL|3|7|3|5|05/03/2024|14,05"));
    // The series counter is already raised to the assigned number, although the head itself has
    // not been saved.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = 0 AND Serie = 3")).toInt(), 7);
    EXPECT_TRUE(Fat->ControllaTestaDDT(t)) << TestiFat();
    EXPECT_EQ(Registri.ContiProvati, QStringList({QStringLiteral("FO F001 7")}));

    // Its rows are a supplier's: no price, as the causal neither invoices nor prices.
    TDataSet *r = Fat->DataSetModulo(QStringLiteral("TRSBolleRC"));
    ApriAggiornaDataSet(*r);
    r->Append();
    r->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("VITE"));
    // A price of 5 is set first so that the 0 after completion shows it was cleared, not merely
    // left blank. The warehouse is not set here, and completion supplies 1.
    r->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(5);
    ASSERT_TRUE(Fat->CompletaRigoDDT(t, r, false));
    EXPECT_EQ(CampiFat(r, {QStringLiteral("Prezzo"), QStringLiteral("IdMagazzino")}), QStringLiteral("0|1"));
    EXPECT_TRUE(Fat->ControllaRigoDDT(t, r));
    // The whole call log is compared, so the order counts as well: head completed and checked,
    // then row completed and checked, each once.
    EXPECT_EQ(Fat->FatChiamate, QStringList({QStringLiteral("CompletaTestaDoc 2"), QStringLiteral("ControllaTestaDoc 2"),
                                             QStringLiteral("CompletaRigoDoc 0 2"), QStringLiteral("ControllaRigoDoc 0 2")}));
    // The row is dropped unsaved, while the head stays open for the check that follows.
    r->Cancel();

    // A causal for customers does not fit a supplier.
    Ui.MessaggiPersonalizzati.clear();
    t->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("BV"));
    EXPECT_FALSE(Fat->ControllaTestaDDT(t));
    // The expected list goes through the same helper as the shown messages, so both sides have the
    // same text form.
    EXPECT_EQ(TestiFat(), TestiFat(QStringList({QStringLiteral("Causale documento <BV> non coerente")})));
    t->Cancel();
}

TEST_F(GeneratoreFatture, CompletamentoBollaACliente)
{
    // The customer's causal, the next number of its series; no transport date without the causal's mark.
    TDataSet *t = TestaFat("TRSBolleTC", TestaDdt(QStringLiteral("CL"), QStringLiteral("C001")));
    // The advance is there to bring out its date: completion fills DataAcconto with the document
    // date, while the transport date and the competence start stay empty.
    t->FieldByName(QStringLiteral("Acconto"))->SetAsFloat(50);
    QString rif;
    ASSERT_TRUE(Fat->CompletaTestaDDT(t, Fat->DataSetModulo(QStringLiteral("TRSProtDoc")), rif, false));
    EXPECT_EQ(rif, QStringLiteral("BV-41"));
    EXPECT_EQ(CampiFat(t, {QStringLiteral("IdCausale"), QStringLiteral("Serie"), QStringLiteral("Numero"),
                           QStringLiteral("IdMagArrivo"), QStringLiteral("DataTrasporto"), QStringLiteral("DataAcconto"),
                           QStringLiteral("DataInizioComp")}),
              QStringLiteral("BV|2|41|0||05/03/2024|"));
    t->Cancel();
    // Competence dates by the document date, the month's last day as end.
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlDateComp=1"));
    // The options just changed are loaded again here before the next head is completed.
    Fat->InitVariabiliCFG();
    // Here the number is given. Completion keeps 60 and raises the series counter to it, so that
    // later automatic numbers continue from there.
    t = TestaFat("TRSBolleTC", TestaDdt(QStringLiteral("CL"), QStringLiteral("C001"), QStringLiteral("BV"), 60));
    ASSERT_TRUE(Fat->CompletaTestaDDT(t, Fat->DataSetModulo(QStringLiteral("TRSProtDoc")), rif, false));
    EXPECT_EQ(CampiFat(t, {QStringLiteral("Numero"), QStringLiteral("DataInizioComp"), QStringLiteral("DataFineComp")}),
              QStringLiteral("60|05/03/2024|31/03/2024"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = 0 AND Serie = 2")).toInt(), 60);
    t->Cancel();
}

TEST_F(GeneratoreFatture, ControlloTestaBolla)
{
    // Number 33 of series 2 in 2024 is taken in advance for the duplicate case; the other cases
    // use 34, which is free.
    Esegui(QStringLiteral("INSERT INTO BolleCliTeste (KBolleCliT, Anno, Serie, Numero) VALUES (900, 2024, 2, 33)"));
    // An empty message list stands for a head that must pass. Informazione is set where the first
    // message must also be of the information kind; when false, the kind is not looked at.
    struct Caso {
        QVariantMap Campi;
        QStringList Messaggi;
        bool Informazione = false;
    };
    // The extra values are inserted last and replace any of the same name, which is how the last
    // case turns customer C001 into RIFIUTATO.
    const auto testa = [&](const QString &causale, int numero, const QVariantMap &altri = {}) {
        QVariantMap m = TestaDdt(QStringLiteral("CL"), QStringLiteral("C001"), causale, numero);
        m.insert(QStringLiteral("Serie"), 2);
        for (auto i = altri.cbegin(); i != altri.cend(); ++i)
            m.insert(i.key(), i.value());
        return m;
    };
    // The check does not stop at the first fault: causal XX with number 0 gives two messages, and
    // the longest case four, in a fixed order. BL is refused because it suits suppliers and the
    // account is a customer. The date case has a note of 5 March, transport on the 4th and an
    // advance registered on the 1st, both too early.
    const QList<Caso> casi = {
        {testa(QStringLiteral("BV"), 34), {}},
        {testa(QStringLiteral("BT"), 34), {QStringLiteral("Magazzino di destinazione non presente")}, true},
        {testa(QStringLiteral("BT"), 34, {{QStringLiteral("IdMagArrivo"), 99}}),
         {QStringLiteral("Magazzino di destinazione non esistente <99>")}},
        {testa(QStringLiteral("BV"), 33), {QStringLiteral("Documento già esistente con il numero impostato <2024/2/33>")}},
        {testa(QStringLiteral("XX"), 0), {QStringLiteral("Causale documento non valida <XX>"), QStringLiteral("Numero documento non assegnato")}},
        {testa(QStringLiteral("BL"), 34, {{QStringLiteral("IdMagArrivo"), 5}}), {QStringLiteral("Causale documento <BL> non coerente")}},
        {testa(QStringLiteral("BV"), 34,
               {{QStringLiteral("DataTrasporto"), EncodeDate(2024, 3, 4)}, {QStringLiteral("Acconto"), 10.0},
                {QStringLiteral("DataAcconto"), EncodeDate(2024, 3, 1)}, {QStringLiteral("IdClienteFatt"), QStringLiteral("RIFIUTATO")}}),
         {QStringLiteral("La data di inizio trasporto <04/03/2024> non può essere inferiore alla data del documento <05/03/2024>"),
          QStringLiteral("Conto rifiutato"), QStringLiteral("Codice cliente di fatturazione non valido <RIFIUTATO>"),
          QStringLiteral("Data di registrazione acconto <01/03/2024> inferiore alla data documento <05/03/2024>")}},
        {testa(QStringLiteral("BV"), 34, {{QStringLiteral("IdCliente"), QStringLiteral("RIFIUTATO")}}),
         {QStringLiteral("Conto rifiutato"), QStringLiteral("Codice cliente <RIFIUTATO> non valido")}},
    };
    for (const Caso &c : casi) {
        TDataSet *t = TestaFat("TRSBolleTC", c.Campi);
        // Clearing after the head is opened leaves only what the check itself says.
        Ui.MessaggiPersonalizzati.clear();
        // The result must agree with the messages: true with none, false with any, including the
        // missing warehouse that is shown as mere information.
        EXPECT_EQ(Fat->ControllaTestaDDT(t), c.Messaggi.isEmpty()) << c.Messaggi.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(TestiFat(), TestiFat(c.Messaggi));
        // EXPECT does not end the test, so the list may be empty here, and first() must not be
        // called on an empty list.
        if (c.Informazione && !Ui.MessaggiPersonalizzati.isEmpty())
            EXPECT_EQ(Ui.MessaggiPersonalizzati.first().tipo, TTipoMessaggio::Informazione);
        // The unsaved head is dropped so that the next case opens the same data set anew.
        t->Cancel();
    }
}

// Two product rows of one delivery note: one movement head, two movement rows; a description row
// moves nothing.
TEST_F(GeneratoreFatture, DueRigheProdottoUnaTestaDiMovimento)
{
    TDatiFat p(0);
    // Number 0 asks for the next one. The prepared series is 1 but the note comes out as 2/41,
    // because the causal's series takes its place.
    p.Testa(15, 0, QStringLiteral("BV"), EncodeDate(2024, 3, 5));
    p.Rigo(15, 1, 1, QStringLiteral("VITE"), 3);
    // Type 5 is the description row. It sits between the two product rows, so it also shows that
    // it does not split them into two movements.
    p.Rigo(15, 2, 5, QString(), 0);
    p.Rigo(15, 3, 1, QStringLiteral("VITE"), 4);
    ASSERT_TRUE(Elabora(p)) << TestiFat();
    // The 7 is the stock protocol written back on the note. It must match the protocol of the
    // movement head and of both movement rows below.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Serie || '/' || Numero || ':' || ProtMagazzino || ':' || FlStampa FROM BolleCliTeste")).toString(),
              QStringLiteral("2/41:7:1"));
    EXPECT_EQ(Colonna(QStringLiteral("SELECT Esercizio || '/' || Protocollo || ':' || IdCausale FROM MovMagazzinoT")),
              QStringList({QStringLiteral("2024/7:VEN")}));
    EXPECT_EQ(Colonna(QStringLiteral("SELECT Protocollo || ':' || IdProdotto || ':' || Quantita FROM MovMagazzino ORDER BY Quantita")),
              QStringList({QStringLiteral("7:VITE:3.0"), QStringLiteral("7:VITE:4.0")}));
    // Both quantities leave warehouse 1: 3 and 4 taken out give -7, so negative stock is let
    // through here.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Esistenza FROM EsistenzeArt WHERE IdProdotto = 'VITE' AND IdMagazzino = 1")).toDouble(), -7.0);
    // The final head update runs once for the document, not once for each row.
    EXPECT_EQ(Fat->FatChiamate.count(QStringLiteral("AggiornaTestaDoc 0")), 1);
    EXPECT_FALSE(Db.InTransaction());
}

// Invoice numbers on the sales register: the next one, or the one given, raising the counters;
// a date before the last invoice's is said and numbered all the same.
TEST_F(GeneratoreFatture, NumeriFatturaSulRegistroVendite)
{
    // The same register data set serves all three invoices, so each one starts from the counters
    // the one before has left.
    TDataSet *proto = Fat->DataSetModulo(QStringLiteral("TRSProtIVA"));
    // Messages are cleared before completion and not after, so the caller can still look at them.
    // The fields are read before Cancel, which discards the head; the raised counters remain.
    const auto fattura = [&](int numero, TDateTime data, QString &rif) {
        TDataSet *t = TestaFat("TRSFattureTC", {{QStringLiteral("IdCliente"), QStringLiteral("C001")}, {QStringLiteral("Anno"), 2024},
                                                 {QStringLiteral("Numero"), numero}, {QStringLiteral("DataDocumento"), data}});
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_TRUE(Fat->CompletaTestaFAT(t, proto, rif, false)) << TestiFat();
        const QString campi = CampiFat(t, {QStringLiteral("IdCausale"), QStringLiteral("Serie"), QStringLiteral("Numero"),
                                           QStringLiteral("Mese"), QStringLiteral("AnnoCompIVA"), QStringLiteral("MeseCompIVA")});
        t->Cancel();
        return campi;
    };
    // The text is last invoice number, register number and last invoice date, for instance
    // 121/120:2024-03-05.
    const auto contatori = [&] {
        return Valore(QStringLiteral("SELECT NumUltFatturaV || '/' || NUltFTRegistroV || ':' || substr(DataUltFatturaV, 1, 10) "
                                     "FROM ProtIva WHERE Anno = 2024 AND Serie = 1")).toString();
    };
    QString rif;
    EXPECT_EQ(fattura(0, EncodeDate(2024, 3, 5), rif), QStringLiteral("FV|1|121|3|2024|3"));
    EXPECT_EQ(rif, QStringLiteral("FV-121"));
    // Without FlNumFatture only the first counter moves, from 120 to 121, and the register number
    // stays at 120.
    EXPECT_EQ(contatori(), QStringLiteral("121/120:2024-03-05"));
    EXPECT_TRUE(Mostrati().isEmpty());

    // From here on both counters move together. The given 200 is taken as it is, skipping 122 to
    // 199.
    Config(QStringLiteral("BCGE"), QStringLiteral("01"), QStringLiteral("FlNumFatture=1"));
    EXPECT_EQ(fattura(200, EncodeDate(2024, 3, 6), rif), QStringLiteral("FV|1|200|3|2024|3"));
    EXPECT_EQ(contatori(), QStringLiteral("200/200:2024-03-06"));

    // The next number after 200 is used even though 2 March comes before 6 March. The last invoice
    // date stays at the 6th, so an older invoice never moves it back.
    EXPECT_EQ(fattura(0, EncodeDate(2024, 3, 2), rif), QStringLiteral("FV|1|201|3|2024|3"));
    EXPECT_EQ(TestiFat(), TestiFat(QStringList({QStringLiteral("Data fattura <02/03/2024> precedente a data ultima fattura emessa <06/03/2024>")})));
    EXPECT_EQ(contatori(), QStringLiteral("201/201:2024-03-06"));
}

// A receipt of kind 4: receipt document, exemption cleared, numbered among the receipts; its rows
// skip the goods rows' VAT rule and the batch rule.
TEST_F(GeneratoreFatture, RicevutaFiscaleDiTipo4)
{
    // The exemption E08 is put in so that its empty value after completion shows it was cleared.
    TDataSet *t = TestaFat("TRSFattureTC", {{QStringLiteral("IdCliente"), QStringLiteral("C001")}, {QStringLiteral("IdCausale"), QStringLiteral("RF")},
                                             {QStringLiteral("Anno"), 2024}, {QStringLiteral("IdEsenzione"), QStringLiteral("E08")},
                                             {QStringLiteral("DataDocumento"), EncodeDate(2024, 3, 5)}});
    QString rif;
    ASSERT_TRUE(Fat->CompletaTestaFAT(t, Fat->DataSetModulo(QStringLiteral("TRSProtIVA")), rif, false));
    EXPECT_EQ(CampiFat(t, {QStringLiteral("FlTipoDoc"), QStringLiteral("IdEsenzione"), QStringLiteral("Serie"), QStringLiteral("Numero")}),
              QStringLiteral("1||4|31"));
    // Receipts have their own counter, which goes to 31, while the other one stays at 30.
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltFatturaCR || '/' || NumUltCorr FROM ProtIva WHERE Serie = 4")).toString(),
              QStringLiteral("31/30"));

    // These three changes switch the batch rule on: the option, the flag on stock causal VEN, and
    // the link from RF to VEN. Without them the receipt row would pass even if its batch were
    // checked.
    Config(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlGesPartite=2"));
    Esegui(QStringLiteral("UPDATE CausaliMagaz SET FlPartita = 2 WHERE IdCausale = 'VEN'"));
    Esegui(QStringLiteral("UPDATE CausaliFattCli SET IdCausaleMaga = 'VEN' WHERE IdCausale = 'RF'"));
    TDataSet *r = Fat->DataSetModulo(QStringLiteral("TRSFattureRC"));
    ApriAggiornaDataSet(*r);
    r->Append();
    r->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("VITE"));
    // P9 is a batch that does not exist for the product, so the row can pass only where the batch
    // rule is skipped.
    r->FieldByName(QStringLiteral("Partita"))->SetAsString(QStringLiteral("P9"));
    Fat->FatChiamate.clear();
    Ui.MessaggiPersonalizzati.clear();
    EXPECT_TRUE(Fat->ControllaRigoFAT(t, r)) << TestiFat();
    // For a receipt row the shared check is called with 991 where an ordinary invoice passes 1,
    // which is how the two are told apart in the log.
    EXPECT_EQ(Fat->FatChiamate, QStringList({QStringLiteral("ControllaRigoDoc 991 0")}));
    // The same row on an ordinary invoice is checked in full.
    t->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("FV"));
    // Only the head's causal has changed, so the refusal comes from the document type and not from
    // the row.
    EXPECT_FALSE(Fat->ControllaRigoFAT(t, r));
    EXPECT_EQ(Fat->FatChiamate.last(), QStringLiteral("ControllaRigoDoc 1 0"));
    EXPECT_EQ(TestiFat(), TestiFat(QStringList({QStringLiteral("La partita di magazzino <P9> non esiste per il prodotto <VITE>")})));
    r->Cancel();
    t->Cancel();
}

// Without the billing-code check the missing VAT number and tax code only warn; an earlier failed
// rule still fails the head.
TEST_F(GeneratoreFatture, CodiciFiscaliMancantiSoloAvviso)
{
    const QString avviso = QStringLiteral("Partita IVA e codice fiscale non presenti per il conto CL - C002");
    // The second argument asks for the billing-code check. Customer C002 has neither code, so the
    // number and this flag are all that differ between calls.
    const auto controlla = [&](int numero, bool ctrl) {
        TDataSet *t = TestaFat("TRSFattureTC", {{QStringLiteral("IdClienteTp"), QStringLiteral("CL")}, {QStringLiteral("IdCliente"), QStringLiteral("C002")},
                                                 {QStringLiteral("IdCausale"), QStringLiteral("FV")},
                                                 {QStringLiteral("Anno"), 2024}, {QStringLiteral("Serie"), 1}, {QStringLiteral("Numero"), numero},
                                                 {QStringLiteral("DataDocumento"), EncodeDate(2024, 3, 5)}});
        Ui.MessaggiPersonalizzati.clear();
        const bool ok = Fat->ControllaTestaFAT(t, ctrl);
        t->Cancel();
        return ok;
    };
    EXPECT_TRUE(controlla(130, false));
    EXPECT_EQ(TestiFat(), TestiFat(QStringList({avviso})));
    // The text is the same as without the check; only the result changes, from true to false.
    EXPECT_FALSE(controlla(130, true));
    EXPECT_EQ(TestiFat(), TestiFat(QStringList({avviso})));
    // Number 0 fails the head even with the check off. The billing-code notice is still shown and
    // comes first.
    EXPECT_FALSE(controlla(0, false));
    EXPECT_EQ(TestiFat(), TestiFat(QStringList({avviso, QStringLiteral("Numero documento non assegnato")})));
    EXPECT_EQ(Registri.ContiProvati.first(), QStringLiteral("CL C002 9"));
}

// The sales register's sequence check refuses a number: the refusal is shown, the counters stay and
// the invoice is rolled back; so is an invoice whose year has no register numbering.
TEST_F(GeneratoreFatture, NumeroFuoriSequenzaAnnullaLaFattura)
{
    // This option turns on the sequence check for years from 2020, which covers the invoice below.
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlNumFatturaUnivocaAnnoInizio=2020"));
    // Invoice 5 is dated January 2025, later than the new one of March 2024. The new invoice would
    // get 121, a higher number on an earlier date, and that is what the check refuses.
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, Anno, Serie, Numero, DataDocumento) VALUES "
                          "(900, 2025, 1, 5, '2025-01-10 00:00:00')"));
    TDatiFat p(1);
    p.Testa(15, 0, QStringLiteral("FV"), EncodeDate(2024, 3, 5));
    p.Rigo(15, 1, 1, QStringLiteral("VITE"), 3);
    EXPECT_FALSE(Elabora(p));
    // The refusal comes first, then the run's message. It shows <1/0>, the prepared series and
    // number, because no number was assigned.
    EXPECT_EQ(TestiFat(), TestiFat(QStringList({QStringLiteral("Esiste già il documento n. 5 del 10/01/2025 - Il numero documento non è coerente."),
                                       QStringLiteral("Elaborazione Documenti: Errore in generazione testa fattura da fattura <1/0>")})));
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltFatturaV FROM ProtIva WHERE Anno = 2024 AND Serie = 1")).toInt(), 120);
    // The one head left is the 2025 invoice inserted above, and no row of the refused one remains.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTeste")).toInt(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliRighe")).toInt(), 0);
    EXPECT_FALSE(Db.InTransaction());

    Ui.MessaggiPersonalizzati.clear();
    TDatiFat senzaRegistro(1);
    // The year is taken from the date, so moving it to 2023 is enough to reach a year without
    // numbering. A new data set keeps the refused invoice out of this run.
    senzaRegistro.Testa(16, 0, QStringLiteral("FV"), EncodeDate(2023, 3, 5));
    senzaRegistro.Rigo(16, 1, 1, QStringLiteral("VITE"), 3);
    EXPECT_FALSE(Elabora(senzaRegistro));
    EXPECT_EQ(TestiFat(), TestiFat(QStringList({QStringLiteral("Errore in aggiornamento protocolli documento"),
                                       QStringLiteral("Elaborazione Documenti: Errore in generazione testa fattura da fattura <1/0>")})));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTeste")).toInt(), 1);
    EXPECT_FALSE(Db.InTransaction());
}

// An invoice generated whole: numbered, its rows moved in stock, the head's totals step run.
TEST_F(GeneratoreFatture, FatturaGenerata)
{
    TDatiFat p(1);
    p.Testa(15, 0, QStringLiteral("FV"), EncodeDate(2024, 3, 5));
    p.Rigo(15, 1, 1, QStringLiteral("VITE"), 3);
    ASSERT_TRUE(Elabora(p)) << TestiFat();
    // Series 1 and the first free number, 121, are followed by stock protocol 7 and the print
    // flag, as for the delivery note.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Serie || '/' || Numero || ':' || ProtMagazzino || ':' || FlStampa FROM FattureCliTeste")).toString(),
              QStringLiteral("1/121:7:1"));
    EXPECT_EQ(Colonna(QStringLiteral("SELECT Protocollo || ':' || IdProdotto || ':' || Quantita FROM MovMagazzino")),
              QStringList({QStringLiteral("7:VITE:3.0")}));
    // The set holds a single head, so its current record is the one written and no move is needed
    // before reading the returned key.
    EXPECT_EQ(p.T.FieldByName(QStringLiteral("KTesta"))->AsString(), Valore(QStringLiteral("SELECT KFattCliT FROM FattureCliTeste")).toString());
    EXPECT_EQ(Fat->FatChiamate.count(QStringLiteral("AggiornaTestaDoc 1")), 1);
}

// An invoice whose causal keeps no destination goes to the customer's main seat, with its marks;
// a causal asking for another destination keeps the head's. A receipt of kind 2 without advance
// has no VAT competence.
TEST_F(GeneratoreFatture, DestinazioneEMarcheDellaSede)
{
    // The main seat is destination 0, and its second mark is left blank on purpose, to show what
    // happens to a mark the seat does not have.
    Esegui(QStringLiteral("INSERT INTO Marche (IdCliente, IdDestinazione, Marca1, Marca2, MarcheEstese) VALUES "
                          "('C001', 0, 'SEDE', '', 'Sede di Roma'), ('C001', 3, 'DEPOSITO', 'NORD', '')"));
    Esegui(QStringLiteral("INSERT INTO CausaliFattCli (IdCausale, SerieRegistro, FlTipoRegistro, FlRichiediDestDiversa) VALUES "
                          "('FD', 1, 1, 1)"));
    Esegui(QStringLiteral("INSERT INTO CausaliFattCli (IdCausale, SerieRegistro, FlTipoRegistro, FlRicFiscale) VALUES ('R2', 4, 3, 2)"));
    // Each head starts at destination 3 with that destination's marks, so the fields returned show
    // whether completion replaced them or left them.
    const auto fattura = [&](const QString &causale) {
        TDataSet *t = TestaFat("TRSFattureTC", {{QStringLiteral("IdCliente"), QStringLiteral("C001")}, {QStringLiteral("IdCausale"), causale},
                                                 {QStringLiteral("Anno"), 2024}, {QStringLiteral("IdDestinazione"), 3},
                                                 {QStringLiteral("FlTipoDest"), 1}, {QStringLiteral("Marca1"), QStringLiteral("DEPOSITO")},
                                                 {QStringLiteral("Marca2"), QStringLiteral("NORD")},
                                                 {QStringLiteral("DataDocumento"), EncodeDate(2024, 3, 5)}});
        QString rif;
        EXPECT_TRUE(Fat->CompletaTestaFAT(t, Fat->DataSetModulo(QStringLiteral("TRSProtIVA")), rif, false)) << TestiFat();
        const QString campi = CampiFat(t, {QStringLiteral("IdDestinazione"), QStringLiteral("FlTipoDest"), QStringLiteral("Marca1"),
                                           QStringLiteral("Marca2"), QStringLiteral("MarcheEstese"), QStringLiteral("AnnoCompIVA"),
                                           QStringLiteral("MeseCompIVA")});
        t->Cancel();
        return campi;
    };
    // The seat's first mark and extended marks are taken over, but NORD stays, since the seat's
    // blank second mark does not overwrite it.
    EXPECT_EQ(fattura(QStringLiteral("FV")), QStringLiteral("0|0|SEDE|NORD|Sede di Roma|2024|3"));
    // The head's destination and marks are untouched; the extended marks are empty because the
    // head had none to begin with.
    EXPECT_EQ(fattura(QStringLiteral("FD")), QStringLiteral("3|1|DEPOSITO|NORD||2024|3"));
    // The destination is handled as for FV. The difference is in the last two values: year and
    // month of VAT competence are 0, not 2024 and 3.
    EXPECT_EQ(fattura(QStringLiteral("R2")), QStringLiteral("0|0|SEDE|NORD|Sede di Roma|0|0"));
}

// VAT codes of another regime than the invoice's are said, with the invoice's reference and date,
// and the invoice is written all the same.
TEST_F(GeneratoreFatture, AvvisoAliquoteIvaIncoerenti)
{
    // The table is created only if it does not exist yet, so the test also works where the schema
    // already has it.
    Esegui(QStringLiteral("CREATE TABLE IF NOT EXISTS AliquoteIva (IdIva VARCHAR(3) NOT NULL PRIMARY KEY, FlRiservatoOSS SMALLINT NOT NULL DEFAULT 0)"));
    Esegui(QStringLiteral("INSERT INTO AliquoteIva (IdIva, FlRiservatoOSS) VALUES ('22', 0), ('FR', 1)"));
    // The two rows mix a code with the flag at 0 and one with it at 1, which is the inconsistency
    // to report. They are tied to the head by key 500 alone.
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdIva) VALUES (500, 1024, 1, '22'), (500, 2048, 1, 'FR')"));
    TDataSet *t = TestaFat("TRSFattureTC", {{QStringLiteral("KFattCliT"), 500}, {QStringLiteral("IdCausale"), QStringLiteral("FV")},
                                             {QStringLiteral("Anno"), 2024}, {QStringLiteral("Serie"), 1}, {QStringLiteral("Numero"), 7},
                                             {QStringLiteral("DataDocumento"), EncodeDate(2024, 3, 5)}});
    EXPECT_TRUE(Fat->AggiornaDatiTestaFAT(t));
    // The message opens with causal, number and date, so the user can find the invoice when many
    // are generated together.
    EXPECT_EQ(TestiFat(), "FV-7 del 05/03/2024: Incoerenza tipo regime OSS/IOSS sulle aliquote Iva presenti nel documento");
    // Asserted so that first() on the next line is not reached with an empty list.
    ASSERT_FALSE(Ui.MessaggiPersonalizzati.isEmpty());
    EXPECT_EQ(Ui.MessaggiPersonalizzati.first().tipo, TTipoMessaggio::Informazione);
    // The notice does not stop the work: the shared head update is still called, and the method
    // returns true.
    EXPECT_EQ(Fat->FatChiamate, QStringList({QStringLiteral("AggiornaTestaDoc 1")}));
    t->Cancel();
}

// A note's row: the product's notes, the row type of goods loaded by kit, the causal's shipping
// warehouse; a warehouse the causal does not ship from is refused.
TEST_F(GeneratoreFatture, RigoBollaDalProdottoEDallaCausale)
{
    Esegui(QStringLiteral("UPDATE Articoli SET Note = 'Zincata a caldo', FlTipoCarico = 10 WHERE IdProdotto = 'VITE'"));
    // This single entry makes warehouse 1 the shipping warehouse of BV on delivery notes, so 2 can
    // be refused further down.
    Esegui(QStringLiteral("INSERT INTO MagSpedizione (FlTipoDoc, IdCausale, IdMagazzino) VALUES (0, 'BV', 1)"));
    // These options let the product's note reach the row and set 9 as the row type for goods
    // loaded by kit. They take effect through the InitVariabiliCFG call that follows.
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlImportaDsEstesa=1"));
    Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("TipoRigoPS=9"));
    Fat->InitVariabiliCFG();
    TDataSet *t = TestaFat("TRSBolleTC", TestaDdt(QStringLiteral("CL"), QStringLiteral("C001"), QStringLiteral("BV"), 5));
    TDataSet *r = Fat->DataSetModulo(QStringLiteral("TRSBolleRC"));
    ApriAggiornaDataSet(*r);
    r->Append();
    r->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("VITE"));
    // The row starts as type 1 and must come out as 9, because the product's FlTipoCarico was set
    // to 10. Its warehouse is left unset for completion to fill.
    r->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(1);
    r->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(2);
    ASSERT_TRUE(Fat->CompletaRigoDDT(t, r, false)) << TestiFat();
    EXPECT_EQ(CampiFat(r, {QStringLiteral("Note01"), QStringLiteral("TipoRigo"), QStringLiteral("IdMagazzino")}),
              QStringLiteral("Zincata a caldo|9|1"));
    EXPECT_TRUE(Fat->ControllaRigoDDT(t, r)) << TestiFat();
    // The same row has just passed with warehouse 1, so the refusal is due to the warehouse alone.
    // The message is shown as information, yet the check returns false.
    r->FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(2);
    EXPECT_FALSE(Fat->ControllaRigoDDT(t, r));
    EXPECT_EQ(TestiFat(), "Codice magazzino <2> non ammesso per la causale <BV>");
    EXPECT_EQ(Ui.MessaggiPersonalizzati.first().tipo, TTipoMessaggio::Informazione);
    r->Cancel();
    // A description row ships nothing.
    r->Append();
    // Neither product nor warehouse is given. A row of type 5 must still pass, although BV has a
    // list of allowed warehouses.
    r->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(5);
    Ui.MessaggiPersonalizzati.clear();
    EXPECT_TRUE(Fat->ControllaRigoDDT(t, r)) << TestiFat();
    // The row is cancelled before its head, so neither data set is left with a pending record.
    r->Cancel();
    t->Cancel();
}

TEST_F(GeneratoreFatture, RegimeOSSDellaFattura)
{
    // The regime is worked out during completion from the document date, the only value that
    // changes between calls. It is read before Cancel discards the head.
    const auto regime = [&](TDateTime data) {
        TDataSet *t = TestaFat("TRSFattureTC", {{QStringLiteral("IdCliente"), QStringLiteral("C001")}, {QStringLiteral("IdCausale"), QStringLiteral("FV")},
                                                 {QStringLiteral("Anno"), 2024}, {QStringLiteral("DataDocumento"), data}});
        QString rif;
        EXPECT_TRUE(Fat->CompletaTestaFAT(t, Fat->DataSetModulo(QStringLiteral("TRSProtIVA")), rif, false)) << TestiFat();
        const int r = t->FieldByName(QStringLiteral("FlTipoRegimeOSS"))->AsInteger();
        t->Cancel();
        return r;
    };
    // The start is set between the two dates tried: 3 March falls before it and gives 0, 5 March
    // falls after it and gives 1.
    Registri.InizioOSS = EncodeDate(2024, 3, 4);
    EXPECT_EQ(regime(EncodeDate(2024, 3, 3)), 0);
    EXPECT_EQ(regime(EncodeDate(2024, 3, 5)), 1);
}
