// An account's CRM data row driven as the host forms drive it, the texts the account frame reads
// with, and the registry summary and last dates read on an embedded company.

#include "crm/activities/views/dati_cfp.h"

#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

// Members are built in this order and destroyed in reverse: the database exists before Dati is
// connected to it and outlives it, and Gestione, which works on Dati through the pointer it is
// given, goes first.
struct DatiCFP : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    TRSDatiCFP Dati;
    TGestioneDatiCFP Gestione{&Dati};

    DatiCFP()
    {
        RegistraProcedureDatiCFPSQLite();
        Dati.SetDBConnection(&Ditta.Db);
        // Operator 7 and 15 December 2026 are what the tests expect wherever a row is stamped with
        // the current user or the working date. The seeded C1 row carries operator 3, so a creator
        // overwritten by mistake would show as 7.
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Data = EncodeDate(2026, 12, 15);
        // The CRM parameters are global: they start from their defaults, or the FlAbilitaDD that
        // one test switches on would change how the others pick the row.
        XCOM_Parametri() = TXCOM_Parametri();
        // C1 has a registry entry, a CRM row for destination 0, two activities and an offer; C2
        // has only its registry entry, so it serves as the account still without a CRM row. The
        // three codes carry positions 0, 3 and 2, and one holds a quote.
        Ditta.Esegui(QStringLiteral(
            "INSERT INTO Clienti (IdConto, RagioneSociale, Indirizzo, IdCap, Localita, IdProvincia, IdNazione, "
            "PartitaIVA, CodiceFiscale, Referente, IdAgente1, Telefono1) VALUES ('C1', 'Rossi SpA', 'Via Roma 1', "
            "'20100', 'Milano', 'MI', 'IT', '0123', 'RSS', 'Mario', 'A1', '02 1234');\n"
            "INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('A1', 'Bianchi');\n"
            "INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C2', 'Senza riga CRM');\n"
            "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomNote, xcomIdOperatore) "
            "VALUES ('CL', 'C1', 0, 'esistente', 3);\n"
            "INSERT INTO xcom_StatoAnagr (IdStato, DsStato) VALUES (2, 'Attivo');\n"
            "INSERT INTO xcom_FattAnnuo (IdFattAnnuo, DsFattAnnuo) VALUES (1, 'Piccolo');\n"
            "INSERT INTO xcom_TabCodifiche (IdCodifica, DsCodifica, FlPosizione) VALUES ('ZERO', 'tutte', 0), "
            "('TRE', 'terza', 3), ('O''K', 'apice', 2);\n"
            "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, DataInizio) VALUES "
            "(1, 2026, 1, 'CL', 'C1', '2026-03-01'), (2, 2026, 2, 'CL', 'C1', '2026-11-20');\n"
            "INSERT INTO OfferteCliTeste (KOfferteCliT, Anno, Numero, DataDocumento, IdCliente) VALUES "
            "(1, 2026, 1, '2026-10-05', 'C1');"));
    }
    ~DatiCFP() override
    {
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    // Counts what is really stored, as opposed to Dati.RecordCount(), which also counts a row not
    // saved yet. The code goes into the literal as it is, so callers pass one without a quote.
    int Righe(const QString &conto)
    {
        return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE IdConto = '") + conto +
                            QLatin1Char('\''))
            .toInt();
    }
    TField *F(const char *nome) { return Dati.FieldByName(QString::fromLatin1(nome)); }
};

} // namespace

TEST_F(DatiCFP, CaricamentoSenzaRigaMostraCreatoreEDataSenzaSalvare)
{
    // The first argument is the operation: 0 loads, 1 starts an edit, 2 deletes, 3 cancels, 4
    // saves. The rest is the key of the row: account type, account and destination.
    EXPECT_TRUE(Gestione.GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C2"), 0));
    EXPECT_EQ(Dati.State(), dsBrowse);
    ASSERT_EQ(Dati.RecordCount(), 1);
    EXPECT_EQ(F("xcomIdOperatore")->AsInteger(), 7);
    EXPECT_EQ(F("xcomDataCre")->AsDateTime(), EncodeDate(2026, 12, 15));
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("C2"));
    EXPECT_EQ(Righe(QStringLiteral("C2")), 0);
    // Saving from browse stores nothing either; only an edit followed by a save does.
    EXPECT_TRUE(Gestione.GestioneDati(4, QStringLiteral("CL"), QStringLiteral("C2"), 0));
    EXPECT_EQ(Righe(QStringLiteral("C2")), 0);
    // With no stored row this starts an insert, not an edit, and the detail buttons stay off; for
    // a stored row the next test finds dsEdit and the buttons on.
    EXPECT_TRUE(Gestione.GestioneDati(1, QStringLiteral("CL"), QStringLiteral("C2"), 0));
    EXPECT_EQ(Dati.State(), dsInsert);
    EXPECT_FALSE(Gestione.PulsantiDettaglioAbilitati());
    // One channel goes on and the other gets an explicit 0, so the save shows that a date comes
    // from the value 1 and not merely from the field having been set.
    F("xcomFlMail")->SetAsInteger(1);
    F("xcomFlFax")->SetAsInteger(0);
    EXPECT_TRUE(Gestione.GestioneDati(4, QStringLiteral("CL"), QStringLiteral("C2"), 0));
    EXPECT_EQ(Dati.State(), dsBrowse);
    EXPECT_EQ(Righe(QStringLiteral("C2")), 1);
    // The switched-on channel takes the working date, the other stays without one.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT date(xcomDataMail) FROM xcom_DatiAggCFP WHERE IdConto = 'C2'")),
              QVariant(QStringLiteral("2026-12-15")));
    EXPECT_TRUE(Ditta.Valore(QStringLiteral("SELECT xcomDataFax FROM xcom_DatiAggCFP WHERE IdConto = 'C2'")).isNull());
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT xcomIdOperatoreMod FROM xcom_DatiAggCFP WHERE IdConto = 'C2'")).toInt(),
              7);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(DatiCFP, ModificaAnnullamentoEliminazione)
{
    const QString cl = QStringLiteral("CL");
    const QString c1 = QStringLiteral("C1");
    EXPECT_TRUE(Gestione.GestioneDati(0, cl, c1, 0));
    EXPECT_EQ(F("xcomNote")->AsString(), QStringLiteral("esistente"));
    // Cancel and save in browse do nothing and answer true.
    EXPECT_TRUE(Gestione.GestioneDati(3, cl, c1, 0));
    EXPECT_TRUE(Gestione.GestioneDati(4, cl, c1, 0));
    EXPECT_EQ(Dati.State(), dsBrowse);

    EXPECT_TRUE(Gestione.GestioneDati(1, cl, c1, 0));
    EXPECT_EQ(Dati.State(), dsEdit);
    EXPECT_TRUE(Gestione.PulsantiDettaglioAbilitati());
    // A load while the host edits leaves the row alone.
    EXPECT_TRUE(Gestione.GestioneDati(0, cl, QStringLiteral("C2"), 0));
    // Had the load for C2 reopened the row set, the state would be back to dsBrowse and the edit
    // begun on C1 would be lost.
    EXPECT_EQ(Dati.State(), dsEdit);
    F("xcomNote")->SetAsString(QStringLiteral("cambiata"));
    EXPECT_TRUE(Gestione.GestioneDati(3, cl, c1, 0));
    EXPECT_EQ(Dati.State(), dsBrowse);
    EXPECT_FALSE(Gestione.PulsantiDettaglioAbilitati());
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT xcomNote FROM xcom_DatiAggCFP WHERE IdConto = 'C1'")),
              QVariant(QStringLiteral("esistente")));

    EXPECT_TRUE(Gestione.GestioneDati(1, cl, c1, 0));
    F("xcomNote")->SetAsString(QStringLiteral("salvata"));
    EXPECT_TRUE(Gestione.GestioneDati(4, cl, c1, 0));
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT xcomNote FROM xcom_DatiAggCFP WHERE IdConto = 'C1'")),
              QVariant(QStringLiteral("salvata")));
    // The creator stays, the modifier is stamped.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT xcomIdOperatore FROM xcom_DatiAggCFP WHERE IdConto = 'C1'")).toInt(), 3);

    // One call both deletes and stores the deletion: no save follows, yet the row is gone from the
    // table.
    EXPECT_TRUE(Gestione.GestioneDati(2, cl, c1, 0));
    EXPECT_EQ(Righe(c1), 0);
    // Deleting an account without a row is no error.
    EXPECT_TRUE(Gestione.GestioneDati(2, cl, c1, 0));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(DatiCFP, DestinazioniCondiviseSenzaParametroEChiaveConApici)
{
    int chiamate = 0;
    Gestione.DopoOperazione = [&] { ++chiamate; };
    EXPECT_TRUE(Gestione.GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 3));
    // With FlAbilitaDD off the destinations share one row: the 3 asked for becomes 0 in the key
    // and is kept in vIdDestinazioneCli, so the note seeded for destination 0 is found.
    EXPECT_EQ(Gestione.vIdDestinazione, 0);
    EXPECT_EQ(Gestione.vIdDestinazioneCli, 3);
    EXPECT_EQ(F("xcomNote")->AsString(), QStringLiteral("esistente"));
    EXPECT_TRUE(Gestione.MostraDateUltimi);
    XCOM_Parametri().FlAbilitaDD = true;
    EXPECT_TRUE(Gestione.GestioneDati(0, QStringLiteral("FO"), QStringLiteral("C1"), 3));
    // With the parameter on, the key keeps the 3. No row is stored for FO, C1, 3, so the row shown
    // is a new one with an empty note.
    EXPECT_EQ(Gestione.vIdDestinazione, 3);
    EXPECT_FALSE(Gestione.MostraDateUltimi);
    EXPECT_EQ(F("xcomNote")->AsString(), QString());
    // A typed code with a quote stays a literal.
    EXPECT_TRUE(Gestione.GestioneDati(0, QStringLiteral("CL"), QStringLiteral("X' OR '1'='1"), 0));
    // Pasted without doubling the quotes, the condition would contain OR '1'='1' and could match
    // C1's row. Doubled, it matches nothing, and the one row is a new one holding the typed code.
    EXPECT_EQ(Dati.RecordCount(), 1);
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("X' OR '1'='1"));
    EXPECT_EQ(chiamate, 3);
}

TEST_F(DatiCFP, SalvataggioFallitoRispondeFalsoConIlMessaggio)
{
    EXPECT_TRUE(Gestione.GestioneDati(1, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    // Another session removes the row meanwhile: the update touches nothing.
    Ditta.Esegui(QStringLiteral("DELETE FROM xcom_DatiAggCFP;"));
    F("xcomNote")->SetAsString(QStringLiteral("persa?"));
    // An update that touches no row counts as a failure: the save answers false and shows one
    // message, instead of letting an exception out to the host form or reporting as saved a note
    // that was stored nowhere.
    EXPECT_FALSE(Gestione.GestioneDati(4, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_FALSE(Ui.Messaggi[0].testo.isEmpty());
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
}

TEST_F(DatiCFP, CodiciControllatiQuandoImpostati)
{
    EXPECT_TRUE(Gestione.GestioneDati(1, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    struct Caso {
        const char *campo;
        QVariant valore;
        const char *errore;
    };
    // A code must be in its table: status 2 passes but not 9, turnover class 1 but not 4. The
    // empty source code is accepted. For the codifiche the position counts too: ZERO with position
    // 0 goes into fields 1 and 5, TRE with position 3 into field 3 but not field 2, and a wrong
    // position gives a different message from a missing code.
    const Caso casi[] = {
        {"xcomIdStato", 2, ""},
        {"xcomIdStato", 9, "Codice non valido"},
        {"xcomFattAnnuo", 1, ""},
        {"xcomFattAnnuo", 4, "Classe fatturato non valido"},
        {"xcomNumDip", 5, "Fascia Numero Dipendenti non valida"},
        {"xcomIdFonte", QStringLiteral("NO"), "Codice non valido"},
        {"xcomIdFonte", QString(), ""},
        {"xcomIdCodifica1", QStringLiteral("ZERO"), ""},
        {"xcomIdCodifica5", QStringLiteral("ZERO"), ""},
        {"xcomIdCodifica3", QStringLiteral("TRE"), ""},
        {"xcomIdCodifica2", QStringLiteral("TRE"), "Posizione Codice codifica non valido"},
        {"xcomIdCodifica2", QStringLiteral("O'K"), ""},
        {"xcomIdCodifica4", QStringLiteral("MANCA"), "Codice codifica non valido"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.valore.toString().toStdString());
        TField *f = F(c.campo);
        // Cases on the same field build on each other: status 2 is accepted first, so the refused
        // 9 must leave 2 in the field, not the value it was loaded with.
        const QVariant prima = f->Value();
        QString errore;
        try {
            f->SetAsVariant(c.valore);
        } catch (const EXError &e) {
            errore = e.Message();
        }
        EXPECT_EQ(errore, QString::fromUtf8(c.errore));
        if (!errore.isEmpty()) {
            EXPECT_EQ(f->Value(), prima);
        }
    }
}

TEST(TestiDatiCFP, CondizioniECodifiche)
{
    EXPECT_EQ(CondizioneDatiCFP(QStringLiteral("CL"), QStringLiteral("O'1"), 2),
              QStringLiteral("IdContoTp = N'CL' AND IdConto = N'O''1' AND IdDestinazione = 2"));
    EXPECT_EQ(CondizioneContatti(QStringLiteral("CL"), QStringLiteral("A")),
              QStringLiteral("C.IdContoTp = N'CL' AND C.IdConto = N'A'"));
    // With the flag false destination 2 is left out of the condition, and a period of 0 sets no
    // starting date. A period of -2 counts years: from 28 February 2026 it goes back to 28
    // February 2024.
    const TDateTime oggi = EncodeDate(2026, 2, 28);
    EXPECT_EQ(CondizioneStoricoAttivita(QStringLiteral("CL"), QStringLiteral("A"), 2, false, 0, oggi, tdbSQLite),
              QStringLiteral("T.KMovimenti <> 0 AND T.IdContoTp = N'CL' AND T.IdConto = N'A'"));
    const QString conDestinazione =
        CondizioneStoricoAttivita(QStringLiteral("CL"), QStringLiteral("A"), 2, true, -2, oggi, tdbSQLite);
    EXPECT_EQ(conDestinazione, QStringLiteral("T.KMovimenti <> 0 AND T.IdContoTp = N'CL' AND T.IdConto = N'A' AND "
                                              "T.IdDestinazione = 2 AND T.DataInizio >= ") +
                                   TXDatabase::FormatDataSQL(tdbSQLite, EncodeDate(2024, 2, 28)));
    EXPECT_EQ(OrdineStoricoAttivita(), QStringLiteral("T.DataInizio DESC, T.OraIni DESC"));

    // Field n takes positions 0 and n. With position 0 a code passes in all five fields, with
    // position 3 in xcomIdCodifica3 and no other.
    for (int n = 1; n <= 5; ++n) {
        const QString campo = QStringLiteral("xcomIdCodifica") + QString::number(n);
        EXPECT_EQ(CondizioneCodifica(campo), QStringLiteral("FlPosizione in ('0','%1')").arg(n));
        EXPECT_EQ(ErroreCodifica(campo, QStringLiteral("X"), true, 0), QString());
        EXPECT_EQ(ErroreCodifica(campo, QStringLiteral("X"), true, 3).isEmpty(), n == 3);
    }
    // A blank code passes although the third argument says it was not found: leaving the field
    // empty is allowed.
    EXPECT_EQ(ErroreCodifica(QStringLiteral("xcomIdCodifica1"), QStringLiteral(" "), false, 0), QString());
}

TEST(TestiDatiCFP, RigheDelRiepilogo)
{
    const QHash<QString, QString> tutto = {
        {QStringLiteral("RagioneSociale"), QStringLiteral("Rossi SpA")}, {QStringLiteral("DatiAggiuntivi"), QStringLiteral("sede")},
        {QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1")},     {QStringLiteral("IdCap"), QStringLiteral("20100")},
        {QStringLiteral("Localita"), QStringLiteral("Milano")},          {QStringLiteral("IdProvincia"), QStringLiteral("MI")},
        {QStringLiteral("DsNazione"), QStringLiteral("Italia")},         {QStringLiteral("PartitaIva"), QStringLiteral("0123")},
        {QStringLiteral("CodiceFiscale"), QStringLiteral("RSS")},        {QStringLiteral("Referente"), QStringLiteral("Mario")},
        {QStringLiteral("DsAgente1"), QStringLiteral("Bianchi")}};
    // The blank lines separate the address, the tax codes and the contacts. The town line is the
    // fourth, index 3, which the test on the company below relies on.
    EXPECT_EQ(RigheRiepilogoAnagrafica(tutto),
              (QStringList{QStringLiteral("Rossi SpA"), QStringLiteral("sede"), QStringLiteral("Via Roma 1"),
                           QStringLiteral("20100  Milano  (MI) - Italia"), QString(),
                           QStringLiteral("P.Iva/C.F.: 0123 / RSS"), QString(), QStringLiteral("Referente : Mario"),
                           QStringLiteral("Agente     : Bianchi")}));
    struct Caso {
        const char *cap, *localita, *provincia, *nazione, *atteso;
    };
    // The postcode and the town each bring two spaces after them, the province its brackets, the
    // country a dash before it, and an empty part brings nothing. So 20100 and MI give 20100, two
    // spaces, (MI), while Milano alone keeps its two trailing spaces.
    const Caso casi[] = {{"", "Milano", "", "", "Milano  "},
                         {"20100", "", "MI", "", "20100  (MI)"},
                         {"", "", "", "Italia", " - Italia"},
                         {"", "", "", "", ""}};
    for (const Caso &c : casi)
        EXPECT_EQ(RigaLocalita(QString::fromUtf8(c.cap), QString::fromUtf8(c.localita), QString::fromUtf8(c.provincia),
                               QString::fromUtf8(c.nazione)),
                  QString::fromUtf8(c.atteso));
    EXPECT_TRUE(RigheRiepilogoAnagrafica({}).isEmpty());
}

TEST_F(DatiCFP, RiepilogoEUltimeDateDallaDitta)
{
    TXStoredProc sp;
    sp.SetDatabase(&Ditta.Db);
    sp.SetStoredProcName(QStringLiteral("spXcomLeggeAnagrafica"));
    sp.Params().CreateParam(ftWideString, QStringLiteral("@IdContoTp"));
    sp.Params().CreateParam(ftWideString, QStringLiteral("@IdConto"));
    sp.Params().CreateParam(ftInteger, QStringLiteral("@IdDestinazione"));
    sp.ParamByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
    sp.ParamByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("C1"));
    sp.ParamByName(QStringLiteral("IdDestinazione"))->SetAsInteger(0);
    sp.Open();
    const QHash<QString, QString> v = ValoriRiga(&sp);
    EXPECT_EQ(v.value(QStringLiteral("DsNazione")), QStringLiteral("Italia"));
    EXPECT_EQ(v.value(QStringLiteral("DsAgente1")), QStringLiteral("Bianchi"));
    EXPECT_EQ(v.value(QStringLiteral("Telefono1")), QStringLiteral("02 1234"));
    // value(3) gives an empty text when the list is shorter, so a missing line fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(RigheRiepilogoAnagrafica(v).value(3), QStringLiteral("20100  Milano  (MI) - Italia"));
    // The set is closed and opened again because the procedure runs at the opening: changing the
    // parameter alone would leave C1's row.
    sp.Close();
    // An account that is not there gives no row, hence an empty summary.
    sp.ParamByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("NESSUNO"));
    sp.Open();
    EXPECT_TRUE(RigheRiepilogoAnagrafica(ValoriRiga(&sp)).isEmpty());

    EXPECT_TRUE(Gestione.GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    EXPECT_EQ(F("_DataUltMov")->AsDateTime(), EncodeDate(2026, 11, 20));
    EXPECT_EQ(F("_DataUltOff")->AsDateTime(), EncodeDate(2026, 10, 5));
    EXPECT_TRUE(F("_DataUltTra")->IsNull());
    // Read once however many fields the new row set, and again at each opening: the edit reopens.
    EXPECT_EQ(Dati.LettureUltimeDate(), 1);
    const int letture = Dati.LettureUltimeDate();
    // The activity is written straight to the table, behind the loaded row set: only a new reading
    // can turn 20 November into 1 December.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, DataInizio) "
                                "VALUES (3, 2026, 3, 'CL', 'C1', '2026-12-01');"));
    EXPECT_TRUE(Gestione.GestioneDati(1, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    EXPECT_GT(Dati.LettureUltimeDate(), letture);
    EXPECT_EQ(F("_DataUltMov")->AsDateTime(), EncodeDate(2026, 12, 1));
    // The edit must end first, since a load during an edit leaves the row alone and C2 would not
    // be read.
    Gestione.GestioneDati(3, QStringLiteral("CL"), QStringLiteral("C1"), 0);

    // An account without a row gets a new one, its fields set one by one: one reading, of its own
    // dates.
    const int prima = Dati.LettureUltimeDate();
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, DataInizio) "
                                "VALUES (4, 2026, 4, 'CL', 'C2', '2026-06-30');"));
    EXPECT_TRUE(Gestione.GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C2"), 0));
    EXPECT_EQ(Dati.State(), dsBrowse);
    EXPECT_EQ(Dati.LettureUltimeDate(), prima + 1);
    EXPECT_EQ(F("_DataUltMov")->AsDateTime(), EncodeDate(2026, 6, 30));
    // Null shows that C1's offer date of 5 October was not carried over to C2.
    EXPECT_TRUE(F("_DataUltOff")->IsNull());
}

TEST_F(DatiCFP, RigheDiAssociazioniEConcorrenza)
{
    // Rows 90 and 91 share destination 0 and 92 belongs to destination 2, so the rows opened on 0
    // are two, with 91 of 2026 before 90 of 2025.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Associazioni (IdAssociazione, DsAssociazione) VALUES (1, 'Confindustria');\n"
                                "INSERT INTO xcom_Famiglie (IdFamiglia, DsFamiglia) VALUES (4, 'Pompe');\n"
                                "INSERT INTO xcom_Prodotti (IdProdotto, DsProdotto) VALUES ('P''1', 'Pompa');\n"
                                "INSERT INTO xcom_DatiAssCFP (KDettaglio, IdContoTp, IdConto, IdDestinazione, "
                                "IdAssociazione, Data) VALUES (90, 'CL', 'C1', 0, 1, '2025-01-01'), "
                                "(91, 'CL', 'C1', 0, 1, '2026-01-01'), (92, 'CL', 'C1', 2, 1, '2026-01-01');"));
    // The argument picks the kind of detail row: 1 gives the associations, 3 further down the
    // competition data.
    TDettaglioDatiCFP ass(1);
    ass.SetDBConnection(&Ditta.Db);
    ass.InitForm(QStringLiteral("CL"), QStringLiteral("C1"), 0);
    ASSERT_EQ(ass.RecordCount(), 2);
    EXPECT_EQ(ass.FieldByName(QStringLiteral("KDettaglio"))->AsInteger(), 91);  // newest first

    ass.Insert();
    EXPECT_EQ(ass.FieldByName(QStringLiteral("Data"))->AsDateTime(), EncodeDate(2026, 12, 15));
    EXPECT_EQ(ass.FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("C1"));
    TField *codice = ass.FieldByName(QStringLiteral("IdAssociazione"));
    // Setting the code fills in the description too; an unknown code throws and the field keeps
    // the last good one, 1.
    codice->SetAsInteger(1);
    EXPECT_EQ(ass.FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Confindustria"));
    EXPECT_THROW(codice->SetAsInteger(7), EXError);
    EXPECT_EQ(codice->AsInteger(), 1);
    // Code 1 without a date is an unfinished row: the post is refused with a message and the row
    // stays open, which lets the next step change it.
    ass.FieldByName(QStringLiteral("Data"))->Clear();
    try {
        ass.Post();
        ADD_FAILURE() << "posted without a date";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impostare una data valida"));
    }
    // Code 0 and no date: the row goes away without a word.
    codice->SetAsInteger(0);
    // EAbort ends the operation without a message and the new row is dropped, leaving the two
    // loaded ones.
    EXPECT_THROW(ass.Post(), EAbort);
    EXPECT_EQ(ass.State(), dsBrowse);
    EXPECT_EQ(ass.RecordCount(), 2);

    TDettaglioDatiCFP conc(3);
    conc.SetDBConnection(&Ditta.Db);
    conc.InitForm(QStringLiteral("CL"), QStringLiteral("C1"), 0);
    conc.Insert();
    struct Caso {
        const char *campo;
        QVariant valore;
        const char *errore;
    };
    // The family is required, so 0 is refused like the missing 5; competitor and product may be
    // empty. P'1 is found with its quote, while the last text, pasted as it is, would have matched
    // any product.
    const Caso casi[] = {{"IdFamiglia", 0, "Codice famiglia non valido"},
                         {"IdFamiglia", 5, "Codice famiglia non valido"},
                         {"IdFamiglia", 4, ""},
                         {"IdConcorrente", 0, ""},
                         {"IdConcorrente", 3, "Codice concorrente non valido"},
                         {"IdProdotto", QString(), ""},
                         {"IdProdotto", QStringLiteral("P'1"), ""},
                         {"IdProdotto", QStringLiteral("P1' OR ''='"), "Codice prodotto concorrente non valido"}};
    // ErroreCodice only judges a value and sets no field: after eight calls the row is still
    // empty, which is why the post below drops it.
    for (const Caso &c : casi)
        EXPECT_EQ(conc.ErroreCodice(QString::fromLatin1(c.campo), c.valore), QString::fromUtf8(c.errore)) << c.campo;
    // Nothing given: dropped silently.
    EXPECT_THROW(conc.Post(), EAbort);
    EXPECT_EQ(conc.RecordCount(), 0);
    conc.Insert();
    conc.FieldByName(QStringLiteral("IdFamiglia"))->SetAsInteger(4);
    conc.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("P'1"));
    conc.Post();
    // ApplyUpdates carries the posted row to the table, which is why the SELECT comes after it; 0
    // means no row failed.
    EXPECT_EQ(conc.ApplyUpdates(0), 0);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT IdProdotto FROM xcom_DatiConcCFP WHERE IdConto = 'C1'")),
              QVariant(QStringLiteral("P'1")));
    // A given family keeps its own products and those with no family; with 0 there is no filter.
    // The trailing space is part of the text.
    EXPECT_EQ(CondizioneProdottoConcorrente(4), QStringLiteral("(IdFamiglia = '4' OR IdFamiglia = '') "));
    EXPECT_EQ(CondizioneProdottoConcorrente(0), QString());
}

// The competition's code tables carry the out-of-use flag: an obsolete code is taken only on a Yes.
TEST_F(DatiCFP, CodiciDiConcorrenzaObsoletiSoloSeConfermati)
{
    // A FlUtilizzo of 1 marks the code as out of use, 0 as usable: here family 5 is the one that
    // passes unasked.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Famiglie (IdFamiglia, FlUtilizzo) VALUES (4, 1), (5, 0);\n"
                                "INSERT INTO xcom_Concorrenti (IdConcorrente, FlUtilizzo) VALUES (3, 1);\n"
                                "INSERT INTO xcom_Prodotti (IdProdotto, FlUtilizzo) VALUES ('P1', 1);"));
    TDettaglioDatiCFP conc(3);
    conc.SetDBConnection(&Ditta.Db);
    conc.InitForm(QStringLiteral("CL"), QStringLiteral("C1"), 0);
    conc.Insert();
    struct Caso {
        const char *campo;
        QVariant valore;
        TRispostaUi risposta;
        const char *errore;
    };
    const Caso casi[] = {{"IdFamiglia", 4, TRispostaUi::No, "Codice famiglia non valido"},
                         {"IdFamiglia", 4, TRispostaUi::Si, ""},
                         {"IdConcorrente", 3, TRispostaUi::No, "Codice concorrente non valido"},
                         {"IdConcorrente", 3, TRispostaUi::Si, ""},
                         {"IdProdotto", QStringLiteral("P1"), TRispostaUi::No, "Codice prodotto concorrente non valido"},
                         {"IdProdotto", QStringLiteral("P1"), TRispostaUi::Si, ""}};
    for (const Caso &c : casi) {
        // Questions are cleared and the answer is queued before the call, because the question is
        // put inside ErroreCodice; the count of 1 then covers this case alone.
        Ui.Domande.clear();
        Ui.Rispondi(c.risposta);
        const QString campo = QString::fromLatin1(c.campo);
        EXPECT_EQ(conc.ErroreCodice(campo, c.valore), QString::fromUtf8(c.errore)) << c.campo;
        ASSERT_EQ(Ui.Domande.size(), 1) << c.campo;
        EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Il campo \"") + conc.FieldByName(campo)->DisplayLabel() +
                                           QStringLiteral("\" contiene un valore obsoleto o non utilizzabile. Proseguo ?"));
    }
    // A code in use asks nothing.
    Ui.Domande.clear();
    EXPECT_EQ(conc.ErroreCodice(QStringLiteral("IdFamiglia"), 5), QString());
    EXPECT_TRUE(Ui.Domande.isEmpty());
}
