// The numbering of documents, the date-order checks of delivery notes and invoices, the competence
// dates of the rows and their renumbering.
#include "ditta_documenti_servizi.h"

#include "data/client_table.h"
#include "data/campi.h"
#include "data/tabella.h"
#include "data/valori_campo.h"

namespace
{
// EncodeDate returns midnight, so these values compare equal to the columns stored with a 00:00:00
// time. The same-date cases below depend on that.
TDateTime GiornoNumerazione(int a, int m, int g) { return EncodeDate(a, m, g); }

// Works on one numbering row (type 0, year 2026, series 1) that the constructor inserts and the
// module updates through Protocolli. The two readers go to the database by SQL instead, so an
// assertion sees what was really posted and not a value still sitting in the dataset's edit
// buffer.
struct NumerazioneDocumenti : DittaDocumentiServizi {
    TXClientTable Protocolli;

    NumerazioneDocumenti()
    {
        // The counter holds the last number used, not the next one: 41 here makes 42 the number to
        // propose. The date is the one later documents are compared with.
        Esegui(QStringLiteral("INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie, Progressivo, DataUltDocum) "
                              "VALUES (0, 2026, 1, 'Sede', 41, '2026-03-10 00:00:00')"));
        Protocolli.SetDBConnection(&Db);
        Protocolli.SetXTableName(QStringLiteral("ProtDocumenti"));
        // Same order as the type, year and series arguments of the module's calls.
        Protocolli.SetIndexFieldNames(QStringLiteral("FlTipoDocumento;Anno;Serie"));
        Protocolli.SetXWhereVuoto(QStringLiteral("FlTipoDocumento = -1"));
    }
    // The body of a derived destructor runs before the base fixture is destroyed, so the dataset
    // is closed while Db still exists.
    ~NumerazioneDocumenti() override { Protocolli.Close(); }

    int Progressivo() { return Valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = 0 "
                                                     "AND Anno = 2026 AND Serie = 1")).toInt(); }
    QString UltimaData()
    {
        // Keeps the ten characters of the date: '2026-03-12 00:00:00' becomes '2026-03-12'.
        return Valore(QStringLiteral("SELECT DataUltDocum FROM ProtDocumenti WHERE FlTipoDocumento = 0 AND Anno = 2026 AND "
                                     "Serie = 1")).toString().left(10);
    }
};

TEST_F(NumerazioneDocumenti, ProponeIlNumeroSuccessivoEZeroSenzaRiga)
{
    EXPECT_EQ(Modulo->GetProtocolloDoc(&Protocolli, 0, 2026, 1), 42);
    EXPECT_EQ(Modulo->GetDescrizioneSerieDoc(&Protocolli, 0, 2026, 1), QStringLiteral("Sede"));
    // No row for the type, year or series: 0 and an empty description, silently.
    for (const auto &[tipo, anno, serie] : {std::tuple{0, 2025, 1}, {7, 2026, 1}, {0, 0, 1}, {-1, 32767, 1}, {99, 2026, 9}}) {
        // 0 stands for a missing row, while a failed read gives -1 (next test), so a caller can
        // tell the two apart.
        EXPECT_EQ(Modulo->GetProtocolloDoc(&Protocolli, tipo, anno, serie), 0) << tipo << ' ' << anno;
        EXPECT_TRUE(Modulo->GetDescrizioneSerieDoc(&Protocolli, tipo, anno, serie).isEmpty());
    }
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // Through the interface the other folders use.
    ASSERT_EQ(ServiziDocumenti(), Modulo.get());
    EXPECT_EQ(ServiziDocumenti()->GetProtocolloDoc(&Protocolli, 0, 2026, 1), 42);
}

TEST_F(NumerazioneDocumenti, UnErroreDiLetturaDaMenoUnoDopoLAvviso)
{
    TXClientTable sbagliata;
    sbagliata.SetDBConnection(&Db);
    // No such table exists, which makes the read itself fail rather than find no row.
    sbagliata.SetXTableName(QStringLiteral("ProtDocumentiAssente"));
    sbagliata.SetIndexFieldNames(QStringLiteral("FlTipoDocumento;Anno;Serie"));
    EXPECT_EQ(Modulo->GetProtocolloDoc(&sbagliata, 0, 2026, 1), -1);
    // ASSERT and not EXPECT: the next check calls first(), which must not run on an empty list.
    ASSERT_EQ(Mostrati().size(), 1);
    // Only the fixed start is compared, because the text after "Errore <" depends on the database
    // error.
    EXPECT_TRUE(Mostrati().first().startsWith(QStringLiteral("Errore in lettura protocolli tipo documento 0 anno 2026 serie 1. Errore <")))
        << Mostrati().first().toStdString();
}

// Each call starts from the row the previous one left, so the steps cannot be reordered: the
// counter goes 41, 42, 43, stays 43 for number 40, then goes to 50. The sixth argument is the kind
// of update (0 registers, 1 cancels) and the last one turns the date warning on.
TEST_F(NumerazioneDocumenti, RegistrazioneAlzaSoloIlProgressivoEAvvisaDellaDataPrecedente)
{
    // 42 after 41, a later date: both move, no warning.
    EXPECT_TRUE(Modulo->SetProtocolloDoc(&Protocolli, 0, 2026, 1, 42, 0, GiornoNumerazione(2026, 3, 12), true));
    EXPECT_EQ(Progressivo(), 42);
    EXPECT_EQ(UltimaData(), QStringLiteral("2026-03-12"));
    // The same date: no warning.
    EXPECT_TRUE(Modulo->SetProtocolloDoc(&Protocolli, 0, 2026, 1, 43, 0, GiornoNumerazione(2026, 3, 12), true));
    EXPECT_TRUE(Mostrati().isEmpty());
    // A lower number never lowers the progressive; an earlier date warns and is stored all the same.
    EXPECT_TRUE(Modulo->SetProtocolloDoc(&Protocolli, 0, 2026, 1, 40, 0, GiornoNumerazione(2026, 3, 1), true));
    EXPECT_EQ(Progressivo(), 43);
    // The counter's date stays at 12 March: the 1 March document is accepted, and the call returns
    // true, but it does not move the last date back.
    EXPECT_EQ(UltimaData(), QStringLiteral("2026-03-12"));
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_EQ(Mostrati().first(), QStringLiteral("Attenzione: data documento <01/03/2026> antecedente ad ultimo "
                                                 "documento registrato <12/03/2026>"));
    // An earlier date without the check and a higher number: raised, silently.
    Dimentica();
    // 1 February is earlier than the stored 12 March, yet with the last argument false nothing is
    // shown and the number still goes from 43 to 50.
    EXPECT_TRUE(Modulo->SetProtocolloDoc(&Protocolli, 0, 2026, 1, 50, 0, GiornoNumerazione(2026, 2, 1), false));
    EXPECT_EQ(Progressivo(), 50);
    EXPECT_TRUE(Mostrati().isEmpty());
    // Any other kind of update changes nothing.
    EXPECT_TRUE(Modulo->SetProtocolloDoc(&Protocolli, 0, 2026, 1, 50, 7, GiornoNumerazione(2026, 5, 1), true));
    EXPECT_EQ(Progressivo(), 50);
}

TEST_F(NumerazioneDocumenti, AnnulloDellUltimoNumeroRicalcolaLaData)
{
    // Rows 1 to 3 are the notes of 2026, series 1. Row 4 is in another series and row 5 in another
    // year, so neither belongs to the numbering being recalculated.
    Esegui(QStringLiteral("INSERT INTO BolleCliTeste (KBolleCliT, Anno, Serie, Numero, DataDocumento) VALUES "
                          "(1, 2026, 1, 39, '2026-03-02 00:00:00'), (2, 2026, 1, 40, '2026-03-05 00:00:00'), "
                          "(3, 2026, 1, 41, '2026-03-10 00:00:00'), (4, 2026, 2, 40, '2026-03-09 00:00:00'), "
                          "(5, 2025, 1, 40, '2025-12-30 00:00:00')"));
    // Puts the counter one past the notes in the table: there is no note 42, so after it is
    // cancelled the date has to come from note 41, 10 March.
    Esegui(QStringLiteral("UPDATE ProtDocumenti SET Progressivo = 42, DataUltDocum = '2026-03-12 00:00:00'"));
    // Cancelling 40, not the last: nothing changes.
    EXPECT_TRUE(Modulo->SetProtocolloDoc(&Protocolli, 0, 2026, 1, 40, 1, 0, true));
    EXPECT_EQ(Progressivo(), 42);
    EXPECT_EQ(UltimaData(), QStringLiteral("2026-03-12"));
    // Cancelling 42: 41, and the latest date below 42 of the year and series.
    EXPECT_TRUE(Modulo->SetProtocolloDoc(&Protocolli, 0, 2026, 1, 42, 1, 0, true));
    EXPECT_EQ(Progressivo(), 41);
    EXPECT_EQ(UltimaData(), QStringLiteral("2026-03-10"));
    // No earlier document: no date.
    Esegui(QStringLiteral("UPDATE ProtDocumenti SET Progressivo = 1"));
    // Number 1 is the last one used, so the counter drops to 0. No note has a number below 1,
    // hence the date becomes NULL rather than keeping its old value.
    EXPECT_TRUE(Modulo->SetProtocolloDoc(&Protocolli, 0, 2026, 1, 1, 1, 0, true));
    EXPECT_EQ(Progressivo(), 0);
    EXPECT_TRUE(Valore(QStringLiteral("SELECT DataUltDocum FROM ProtDocumenti")).isNull());
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

TEST_F(NumerazioneDocumenti, UnFallimentoNonLasciaLaRigaInModifica)
{
    // A missing row.
    EXPECT_FALSE(Modulo->SetProtocolloDoc(&Protocolli, 2, 2026, 1, 5, 0, GiornoNumerazione(2026, 3, 1), true));
    ASSERT_EQ(Mostrati().size(), 1);
    EXPECT_EQ(Mostrati().first(), QStringLiteral("Protocolli documento non trovati per tipo <2> anno <2026> serie <1>"));
    // Sales invoices have no head table among the numbered ones: the cancellation fails and the row
    // it had begun to change is dropped, never posted by a later call.
    Esegui(QStringLiteral("INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, Progressivo) VALUES (1, 2026, 1, 9)"));
    Dimentica();
    // 9 equals the counter, so this cancellation has to lower it and look for an earlier date. A
    // number below the counter would have changed nothing, as with 40 in the previous test.
    EXPECT_FALSE(Modulo->SetProtocolloDoc(&Protocolli, 1, 2026, 1, 9, 1, 0, true));
    EXPECT_EQ(Mostrati().size(), 1);
    EXPECT_NE(Protocolli.State(), dsEdit);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = 1")).toInt(), 9);
    // Uses the same dataset for another row. Moving a dataset off a row posts its pending edit, so
    // a change left behind by the failed call would reach the database here and turn the 9 checked
    // next into an 8.
    EXPECT_TRUE(Modulo->SetProtocolloDoc(&Protocolli, 0, 2026, 1, 42, 0, GiornoNumerazione(2026, 3, 12), true));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = 1")).toInt(), 9);
}

// --- the date-order checks

struct ControlloDateDocumenti : NumerazioneDocumenti {
    // A single in-memory head row, owned by the fixture and rewritten by TestaDoc for each check.
    std::unique_ptr<TXCustomClientDataSet> Testa;

    ControlloDateDocumenti()
    {
        // The register type decides which ProtIva date an invoice is compared with: 1 the V date,
        // 2 the S date, 3 the CR date.
        Esegui(QStringLiteral("INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoRegistro) VALUES ('FV', 'Fattura', 1), "
                              "('FS', 'Fattura seconda', 2), ('RF', 'Ricevuta fiscale', 3)"));
        // The three 2026 dates differ (10, 20 and 15 March), so a result shows which column was
        // read. The 2027 row matters only when the numbering is shared between years.
        Esegui(QStringLiteral("INSERT INTO ProtIva (Anno, Serie, DataUltFatturaV, DataUltFatturaS, DataUltFatturaCR) VALUES "
                              "(2026, 1, '2026-03-10 00:00:00', '2026-03-20 00:00:00', '2026-03-15 00:00:00'), "
                              "(2027, 1, '2027-01-20 00:00:00', '2027-01-20 00:00:00', '2027-01-20 00:00:00')"));
        Testa = std::make_unique<TXCustomClientDataSet>();
        Testa->FieldDefs.Add(QStringLiteral("Anno"), ftInteger);
        Testa->FieldDefs.Add(QStringLiteral("Serie"), ftInteger);
        Testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Testa->FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 3);
        Testa->FieldDefs.Add(QStringLiteral("FlTipoDoc"), ftInteger);
        Testa->CreateDataSet();
        // Leaves one posted row in place, which the Edit in TestaDoc needs.
        Testa->Append();
        Testa->Post();
    }

    // Overwrites the shared row and returns a pointer the fixture still owns. A pointer kept from
    // an earlier call therefore shows the newest values. The series is fixed at 1, the one the
    // numbering rows use.
    TDataSet *TestaDoc(TDateTime data, const QString &causale = QString(), int flTipoDoc = 0, int anno = 2026)
    {
        Testa->Edit();
        Testa->FieldByName(QStringLiteral("Anno"))->SetAsInteger(anno);
        Testa->FieldByName(QStringLiteral("Serie"))->SetAsInteger(1);
        Testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(data);
        Testa->FieldByName(QStringLiteral("IdCausale"))->SetAsString(causale);
        Testa->FieldByName(QStringLiteral("FlTipoDoc"))->SetAsInteger(flTipoDoc);
        Testa->Post();
        return Testa.get();
    }
};

TEST_F(ControlloDateDocumenti, DdtPerModo)
{
    const QString avviso = QStringLiteral("Attenzione: data documento <05/03/2026> antecedente ad ultimo documento "
                                          "registrato <10/03/2026>");
    // Mode 1 (the default) asks with No the default: No refuses, Yes goes on.
    Ui.RispondiIndice(1);
    // The scripted answer is a button index: 0 is Yes and 1 is No, which is also how to read the
    // default of 1 checked below.
    EXPECT_FALSE(Modulo->CheckDataDDTFAT(0, TestaDoc(GiornoNumerazione(2026, 3, 5))));
    Ui.RispondiIndice(0);
    EXPECT_TRUE(Modulo->CheckDataDDTFAT(0, TestaDoc(GiornoNumerazione(2026, 3, 5))));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 2);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, avviso + QStringLiteral(". Proseguo ? "));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].predefinito, 1);
    // The same date and a later one pass without asking.
    Dimentica();
    EXPECT_TRUE(Modulo->CheckDataDDTFAT(0, TestaDoc(GiornoNumerazione(2026, 3, 10))));
    EXPECT_TRUE(Mostrati().isEmpty());
    // No numbering row.
    EXPECT_FALSE(Modulo->CheckDataDDTFAT(0, TestaDoc(GiornoNumerazione(2025, 3, 5), QString(), 0, 2025)));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Protocolli Ddt non trovati per l'anno <2025>, serie <1>")});
    // Mode 2 refuses with the warning; mode 0 checks nothing; types outside the list have no check.
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlCheckDataDDT=2"));
    Dimentica();
    EXPECT_FALSE(Modulo->CheckDataDDTFAT(0, TestaDoc(GiornoNumerazione(2026, 3, 5))));
    EXPECT_EQ(Mostrati(), QStringList{avviso});
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlCheckDataDDT=0"));
    Dimentica();
    EXPECT_TRUE(Modulo->CheckDataDDTFAT(0, TestaDoc(GiornoNumerazione(2000, 1, 1))));
    for (int tipo : {-1, 3, 7, 99})
        EXPECT_TRUE(Modulo->CheckDataDDTFAT(tipo, TestaDoc(GiornoNumerazione(2000, 1, 1))));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(ControlloDateDocumenti, FatturePerRegistroEParola)
{
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlCheckDataFAT=2"));
    // One check: the causal, the head's FlTipoDoc, a day of March 2026, the expected outcome and
    // the word the message must use, left empty where the document passes.
    struct Caso {
        const char *causale;
        int flTipoDoc;
        int giorno;
        bool passa;
        const char *parola;
    };
    // Read against V = 10, S = 20 and CR = 15 March. FS on the 19th is refused although it is
    // later than both other dates, while FV with FlTipoDoc 1 on the 12th clears the V date and
    // then fails on the 15th.
    const Caso casi[] = {
        {"FV", 0, 10, true, ""},          // register 1: the V date itself passes
        {"FV", 0, 9, false, "fattura"},   // before the V date
        {"FS", 0, 19, false, "fattura"},  // register 2: before the S date
        {"FS", 0, 20, true, ""},
        {"RF", 0, 12, false, "ricevuta"}, // register 3: only the receipts' date, and the word "ricevuta"
        {"RF", 0, 15, true, ""},
        {"FV", 1, 12, false, "ricevuta"}, // FlTipoDoc 1: V passes, then the receipts' date
        {"FV", 1, 16, true, ""},
    };
    for (const Caso &c : casi) {
        // Clears the messages, so each case is compared with its own and not with those of earlier
        // cases.
        Dimentica();
        EXPECT_EQ(Modulo->CheckDataDDTFAT(1, TestaDoc(GiornoNumerazione(2026, 3, c.giorno), QLatin1String(c.causale), c.flTipoDoc)),
                  c.passa)
            << c.causale << ' ' << c.giorno;
        if (!c.passa) {
            const QString p = QLatin1String(c.parola);
            EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Data ") + p + QStringLiteral(" precedente a data ultima ") + p +
                                              QStringLiteral(" emessa.")});
        } else {
            EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
        }
    }
    // Mode 1 asks "Proseguo ?".
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlCheckDataFAT=1"));
    Dimentica();
    Ui.RispondiIndice(0);
    EXPECT_TRUE(Modulo->CheckDataDDTFAT(1, TestaDoc(GiornoNumerazione(2026, 3, 9), QStringLiteral("FV"))));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Data fattura precedente a data ultima fattura emessa. Proseguo ? ")});
    // A missing causal, a missing VAT-register row.
    Dimentica();
    // The quote in the code must survive the lookup: the expected outcome is a causal not found,
    // not an SQL error.
    EXPECT_FALSE(Modulo->CheckDataDDTFAT(1, TestaDoc(GiornoNumerazione(2026, 3, 9), QStringLiteral("D'A"))));
    EXPECT_FALSE(Modulo->CheckDataDDTFAT(1, TestaDoc(GiornoNumerazione(2025, 3, 9), QStringLiteral("FV"), 0, 2025)));
    // The messages of both calls, in call order. The extra parentheses are needed because the
    // preprocessor would split the macro's argument at the comma inside the braces.
    EXPECT_EQ(Mostrati(), (QStringList{QStringLiteral("Errore in lettura causale fattura <D'A>: causale non trovata"),
                                       QStringLiteral("Tabella protocolli Iva non trovata")}));
}

TEST_F(ControlloDateDocumenti, NumerazioneUnivocaDallAnnoDiInizioLeggeIlPiuRecente)
{
    // 1 December 2026 is later than the 2026 V date, 10 March, but earlier than the 2027 one, 20
    // January 2027, so the outcome depends only on which year's row is read.
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlCheckDataFAT=2\nFlNumFatturaUnivocaAnnoInizio=1"));
    // A 2026 invoice after the 2026 V date but before 2027's: checked against the newest year.
    EXPECT_FALSE(Modulo->CheckDataDDTFAT(1, TestaDoc(GiornoNumerazione(2026, 12, 1), QStringLiteral("FV"))));
    // Replaces the whole text set before, so the shared numbering is off again and the same
    // invoice is compared with its own year.
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlCheckDataFAT=2"));
    EXPECT_TRUE(Modulo->CheckDataDDTFAT(1, TestaDoc(GiornoNumerazione(2026, 12, 1), QStringLiteral("FV"))));
}

// --- competence dates and row numbers

struct RigheCompetenza : DittaDocumentiServizi {
    // Both are set on the same table, but the tests open only Righe; RigheNC is passed closed.
    TXTable Righe, RigheNC;

    RigheCompetenza()
    {
        for (TXTable *t : {&Righe, &RigheNC}) {
            t->SetDatabase(&Db);
            t->SetTableName(QStringLiteral("RigheDocProva"));
        }
    }
    ~RigheCompetenza() override
    {
        Righe.Close();
        RigheNC.Close();
    }
    // Returns start, end and state separated by spaces, read by SQL so that only posted values
    // count. A NULL date leaves its place empty, which gives two spaces in a row; a missing row
    // gives an empty string.
    QString Periodo(int k)
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT DataInizioComp, DataFineComp, Stato FROM RigheDocProva WHERE KRigo = %1").arg(k));
        if (!q.next())
            return QString();
        return q.value(0).toString().left(10) + QLatin1Char(' ') + q.value(1).toString().left(10) + QLatin1Char(' ') +
               q.value(2).toString();
    }
};

TEST_F(RigheCompetenza, DataCompetenzaPerTipo)
{
    // Kind 0 gives back the date itself, while 1 and -1 give the last day of its month: 10
    // February 2028 becomes the 29th, as 2028 is a leap year.
    EXPECT_EQ(Modulo->DataCompetenzaDoc(0, GiornoNumerazione(2026, 2, 10), nullptr), GiornoNumerazione(2026, 2, 10));
    EXPECT_EQ(Modulo->DataCompetenzaDoc(1, GiornoNumerazione(2028, 2, 10), nullptr), GiornoNumerazione(2028, 2, 29));
    EXPECT_EQ(Modulo->DataCompetenzaDoc(-1, GiornoNumerazione(2026, 12, 1), nullptr), GiornoNumerazione(2026, 12, 31));
    // A missing date stays 0 instead of being moved to a month end.
    EXPECT_EQ(Modulo->DataCompetenzaDoc(1, 0, nullptr), 0);
}

TEST_F(RigheCompetenza, SoloIPeriodiDiUnMeseSonoRiallineati)
{
    // Rows 1 and 3 start and end in the same month and are moved. Row 2 spans six months, row 4
    // has no end, and row 5 has March at both ends but in different years, so those three must
    // stay as they are.
    Esegui(QStringLiteral("INSERT INTO RigheDocProva (KRigo, Stato, DataInizioComp, DataFineComp) VALUES "
                          "(1, 0, '2026-03-01 00:00:00', '2026-03-31 00:00:00'), "
                          "(2, 0, '2026-01-01 00:00:00', '2026-06-30 00:00:00'), "
                          "(3, 2, '2026-03-05 00:00:00', '2026-03-06 00:00:00'), "
                          "(4, 0, '2026-03-05 00:00:00', NULL), "
                          "(5, 0, '2025-03-01 00:00:00', '2026-03-31 00:00:00')"));
    Righe.Open();
    // Starts from a row that is neither first nor last, so the check of RecNo below shows that the
    // position is restored after the loop.
    Righe.SetRecNo(3);
    Modulo->ImpostaCompetenzaRigheDocumento(nullptr, &Righe, &RigheNC, GiornoNumerazione(2026, 4, 15));
    // The new period runs from the document date to the end of its month. A changed row goes from
    // state 0 to 1, while row 3 keeps its state 2.
    EXPECT_EQ(Periodo(1), QStringLiteral("2026-04-15 2026-04-30 1"));
    EXPECT_EQ(Periodo(2), QStringLiteral("2026-01-01 2026-06-30 0"));
    EXPECT_EQ(Periodo(3), QStringLiteral("2026-04-15 2026-04-30 2"));
    EXPECT_EQ(Periodo(4), QStringLiteral("2026-03-05  0"));
    EXPECT_EQ(Periodo(5), QStringLiteral("2025-03-01 2026-03-31 0"));
    EXPECT_TRUE(Righe.Active());
    EXPECT_EQ(Righe.RecNo(), 3);
    EXPECT_EQ(Ui.ProgressoTitolo, QStringLiteral("Aggiornamento righe in corso.."));
    // The progress counts the rows visited, not the rows changed: five steps for two updates. The
    // closed RigheNC adds none.
    EXPECT_EQ(Ui.ProgressoMassimo, 5);
    EXPECT_EQ(Ui.ProgressoPassi, 5);
    EXPECT_TRUE(Ui.ProgressoChiuso);
}

TEST_F(RigheCompetenza, DateDelRigoDaTestaODaDataContabile)
{
    auto testa = std::make_unique<TXCustomClientDataSet>();
    for (const char *c : {"DataInizioComp", "DataFineComp", "DataDocumento"})
        testa->FieldDefs.Add(QLatin1String(c), ftDateTime);
    testa->CreateDataSet();
    testa->Append();
    testa->FieldByName(QStringLiteral("DataInizioComp"))->SetAsDateTime(GiornoNumerazione(2026, 1, 1));
    testa->FieldByName(QStringLiteral("DataFineComp"))->SetAsDateTime(GiornoNumerazione(2026, 12, 31));
    testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(GiornoNumerazione(2026, 5, 20));
    testa->Post();
    // The row has an end date but no start, which lets kind 1 show what it does with a filled
    // field and an empty one.
    Esegui(QStringLiteral("INSERT INTO RigheDocProva (KRigo, DataFineComp) VALUES (1, '2026-02-28 00:00:00')"));
    Righe.Open();
    // Not being edited: untouched.
    Modulo->AssegnaDateCompetenzaRigoDoc(1, testa.get(), &Righe, 0);
    // DataCampo reads a NULL date as 0.
    EXPECT_EQ(DataCampo(&Righe, QStringLiteral("DataInizioComp")), 0);
    Righe.Edit();
    Modulo->AssegnaDateCompetenzaRigoDoc(1, testa.get(), &Righe, 0);
    // Kind 1 fills only what is empty: the start comes from the head, while the row's own end, 28
    // February, is kept over the head's 31 December.
    EXPECT_EQ(DataCampo(&Righe, QStringLiteral("DataInizioComp")), GiornoNumerazione(2026, 1, 1));
    EXPECT_EQ(DataCampo(&Righe, QStringLiteral("DataFineComp")), GiornoNumerazione(2026, 2, 28));
    // Kind 0 clears the period. The calls do not post, so the row is still being edited from the
    // single Edit above.
    Modulo->AssegnaDateCompetenzaRigoDoc(0, testa.get(), &Righe, 0);
    EXPECT_EQ(DataCampo(&Righe, QStringLiteral("DataFineComp")), 0);
    // Kind 2: the head's date when no accounting date is given.
    Modulo->AssegnaDateCompetenzaRigoDoc(2, testa.get(), &Righe, 0);
    EXPECT_EQ(DataCampo(&Righe, QStringLiteral("DataInizioComp")), GiornoNumerazione(2026, 5, 20));
    EXPECT_EQ(DataCampo(&Righe, QStringLiteral("DataFineComp")), GiornoNumerazione(2026, 5, 31));
    // Drops the edit, so none of these dates is written.
    Righe.Cancel();
}

TEST_F(RigheCompetenza, RinumerazioneSaltaLeRigheDaEliminare)
{
    // Numbers are given in key order, not by the old row number: rows 1, 3 and 5 become 1, 2 and
    // 3, although row 5 had the lowest number. Rows in state 3 or 4 keep theirs, 8 and 5, and use
    // up no number. Row 1 goes from state 0 to 1, while states 1 and 2 stay.
    Esegui(QStringLiteral("INSERT INTO RigheDocProva (KRigo, NumeroRigo, Stato) VALUES (1, 7, 0), (2, 8, 3), (3, 9, 1), "
                          "(4, 5, 4), (5, 2, 2)"));
    EXPECT_TRUE(Modulo->RicalcoloNumeroRighe(&Righe));
    QStringList righe;
    QSqlQuery q = Db.Esegui(QStringLiteral("SELECT NumeroRigo, Stato FROM RigheDocProva ORDER BY KRigo"));
    while (q.next())
        righe << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    EXPECT_EQ(righe, (QStringList{QStringLiteral("1/1"), QStringLiteral("8/3"), QStringLiteral("2/1"), QStringLiteral("5/4"),
                                  QStringLiteral("3/2")}));
    // A null table is refused with false rather than dereferenced.
    EXPECT_FALSE(Modulo->RicalcoloNumeroRighe(nullptr));
}

TEST_F(RigheCompetenza, StatoAmministrativoSenzaAnagraficheNonSiApplica)
{
    // -1 is the answer for a check that does not apply, distinct from an actual state.
    EXPECT_EQ(Modulo->TestStatoAmm(QStringLiteral("CL"), QStringLiteral("D'Angelo"), 100, true), -1);
}
} // namespace
