// The offer and order steps: dates, causal and number of the heads, the order's approval and
// invoicing customer, the head checks, the rows' warehouse, notes and commitment, the internal
// referent from the login database.
#include "ditta_generatore_ordini.h"

#include "accounting/analitica/dmib_can.h"
#include "accounting/registra_contabilita.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "demo_condivisa.h"
#include "documents/sales/dmis_ofc.h"
#include "registries/dmib_bas.h"
#include "shell/demo.h"
#include "stampa_qt.h"
#include "warehouse/stock/dmib_mag.h"

#include <QDate>

namespace
{
// Each wrapper runs one head step the way the tests need it: settings taken up again, message list
// emptied, then the step itself with the TRSProtDoc dataset from Gen. The result is handed back as
// it is, and rif receives the document reference. The head checks ControllaTestaOFC and
// ControllaTestaORC are not part of it, so the tests call them separately.
struct GeneratoreOrdini : DittaGeneratoreOrdini {
    bool CompletaOfferta(TDataSet *t, QString &rif)
    {
        // Run on each call because the tests change the configuration through Config just before;
        // the step then works with the new settings. Clearing the messages afterwards means
        // Mostrati reports only what the head step itself shows.
        Gen.InitVariabiliCFG();
        Ui.MessaggiPersonalizzati.clear();
        return Gen.CompletaTestaOFC(t, Gen.DataSetModulo(QStringLiteral("TRSProtDoc")), rif, false);
    }
    bool CompletaOrdine(TDataSet *t, QString &rif)
    {
        // The same preparation as for offers. Without the clearing, messages from an earlier head
        // would remain in the list the next assertion compares.
        Gen.InitVariabiliCFG();
        Ui.MessaggiPersonalizzati.clear();
        return Gen.CompletaTestaORC(t, Gen.DataSetModulo(QStringLiteral("TRSProtDoc")), rif, false);
    }
};
} // namespace

TEST_F(GeneratoreOrdini, TestaOffertaDateCausaleENumerazione)
{
    // The validity of an offer is counted from this setting: a head dated 1 March 2024 plus 30
    // days gives 31 March 2024.
    Config(QStringLiteral("SOFC"), QStringLiteral("01"), QStringLiteral("NumDayVal=30"));
    // The second argument is the day of March 2024 for the document date. An optional third
    // argument is a number already given, with 0 meaning none, and a fourth is the causal.
    auto t = TestaOrdOff(QStringLiteral("C001"), 1);
    QString rif;
    ASSERT_TRUE(CompletaOfferta(t.get(), rif)) << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Gen.Comuni, QStringList({QStringLiteral("testa 0 0")}));
    // Apart from the validity, the date fields follow the document date: month 3 and delivery on 1
    // March itself. Series 2 comes with causal OF1, and 11 is the next number of that series.
    EXPECT_EQ(Campi(t.get(), {"DataValidita", "Mese", "DataConsegna", "IdCausale", "Serie", "Numero"}),
              QStringList({QStringLiteral("31/03/2024"), QStringLiteral("3"), QStringLiteral("01/03/2024"),
                           QStringLiteral("OF1"), QStringLiteral("2"), QStringLiteral("11")}));
    // The reference is the causal and the number joined by a hyphen; the series and the year are
    // not in it.
    EXPECT_EQ(rif, QStringLiteral("OF1-11"));
    // The number is recorded at once, in the caller's transaction.
    EXPECT_EQ(Progressivo(4, 2), 11);

    // A number that comes with the head is kept and recorded; a validity already given stays.
    t = TestaOrdOff(QStringLiteral("C001"), 20, 57);
    // The head is dated 20 March, so 30 days would give 19 April. A date as far off as 30 June
    // shows whether the given validity was kept or computed again.
    t->FieldByName(QStringLiteral("DataValidita"))->SetAsDateTime(EncodeDate(2024, 6, 30));
    ASSERT_TRUE(CompletaOfferta(t.get(), rif));
    // The month stays 3, from the document date, although the validity now falls in June.
    EXPECT_EQ(Campi(t.get(), {"Numero", "DataValidita", "Mese"}),
              QStringList({QStringLiteral("57"), QStringLiteral("30/06/2024"), QStringLiteral("3")}));
    EXPECT_EQ(rif, QStringLiteral("OF1-57"));
    // The counter jumps from 11 to 57: recording a given number moves the series on to it and does
    // not merely add one.
    EXPECT_EQ(Progressivo(4, 2), 57);
    EXPECT_EQ(Mostrati(), QStringList());
}

TEST_F(GeneratoreOrdini, CausaleDelClienteOppureDellUtente)
{
    // The customer's own causal first, the user's default after it, one of the head before both.
    DefaultUtente().SetValues(QStringLiteral("IDCAUSOFFCLI"), QStringLiteral("OF3"));
    DefaultUtente().SetValues(QStringLiteral("IDCAUSORDCLI"), QStringLiteral("OR2"));
    // C001 has causals of its own for both kinds of document. C002 has none, so it falls back on
    // the user's defaults OF3 and OR2 unless the head already carries one, as in the third case.
    const struct {
        bool Ordine;
        const char *Cliente, *Causale, *Attesa;
    } casi[] = {
        {false, "C001", "", "OF1"}, {false, "C002", "", "OF3"}, {false, "C002", "OF1", "OF1"},
        {true, "C001", "", "OR1"},  {true, "C002", "", "OR2"},
    };
    // An offer counter for series 3, starting from 0, is put in place before the loop, because
    // completing a head looks up the counter of its year and series.
    Esegui(QStringLiteral("INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, Progressivo) VALUES (4, 2024, 3, 0)"));
    for (const auto &c : casi) {
        auto t = TestaOrdOff(QLatin1String(c.Cliente), 4, 0, QLatin1String(c.Causale));
        QString rif;
        // Only the chosen branch of the conditional runs, so each case draws a number from one
        // kind of document. The order cases therefore move the order counters on, which the exact
        // numbers checked after the loop depend on.
        ASSERT_TRUE(c.Ordine ? CompletaOrdine(t.get(), rif) : CompletaOfferta(t.get(), rif)) << c.Cliente;
        EXPECT_EQ(t->FieldByName(QStringLiteral("IdCausale"))->AsString(), QLatin1String(c.Attesa)) << c.Cliente;
    }
    // The order takes the causal's type and series, the customer's invoicing customer, no suspension.
    auto t = TestaOrdOff(QStringLiteral("C002"), 4);
    QString rif;
    ASSERT_TRUE(CompletaOrdine(t.get(), rif));
    // The last entry is read because the loop above has already added its own. For an order it
    // ends in 1, where the offer in the first test gave \"testa 0 0\".
    EXPECT_EQ(Gen.Comuni.last(), QStringLiteral("testa 0 1"));
    // The number is 2 because the last case of the loop already took number 1 of series 4 for the
    // same causal OR2. C002 has no separate invoicing customer, so that field stays empty.
    EXPECT_EQ(Campi(t.get(), {"IdTipoOrdine", "Serie", "Numero", "FlSospeso", "DataConsegna", "Mese", "IdClienteFatt"}),
              QStringList({QStringLiteral("CMP"), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("0"),
                           QStringLiteral("04/03/2024"), QStringLiteral("3"), QString()}));
    EXPECT_EQ(rif, QStringLiteral("OR2-2"));
    t = TestaOrdOff(QStringLiteral("C001"), 4);
    ASSERT_TRUE(CompletaOrdine(t.get(), rif));
    // C001 is invoiced to C002. Its number is 42 because the loop has already completed one OR1
    // order, which took 41; adding or removing an order case above shifts this value.
    EXPECT_EQ(Campi(t.get(), {"IdCausale", "IdTipoOrdine", "Numero", "IdClienteFatt"}),
              QStringList({QStringLiteral("OR1"), QStringLiteral("STD"), QStringLiteral("42"), QStringLiteral("C002")}));
}

TEST_F(GeneratoreOrdini, SenzaCausaleONumeroLaTestaERifiutata)
{
    // A causal that is no offer causal: no number, no reference, and the check says both.
    auto t = TestaOrdOff(QStringLiteral("C001"), 4, 0, QStringLiteral("ZZZ"));
    // A value is put in beforehand so that the empty string found afterwards proves the step
    // cleared the reference and did not just leave it alone.
    QString rif = QStringLiteral("x");
    // An unknown causal does not make the completion fail. The head goes through with number 0,
    // and refusing it is left to the separate check.
    ASSERT_TRUE(CompletaOfferta(t.get(), rif));
    EXPECT_EQ(rif, QString());
    EXPECT_EQ(t->FieldByName(QStringLiteral("Numero"))->AsInteger(), 0);
    // Drops what the completion may have shown, so that the comparison below sees only the
    // messages of the check.
    Ui.MessaggiPersonalizzati.clear();
    // The check does not stop at the first fault: the bad causal and the missing number are both
    // reported, in this order, before it returns false.
    EXPECT_FALSE(Gen.ControllaTestaOFC(t.get()));
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("Causale documento non valida <ZZZ>"),
                                       QStringLiteral("Numero documento non assegnato")}));

    // A series without its numbering row: no number is proposed, and one given cannot be recorded.
    Esegui(QStringLiteral("DELETE FROM ProtDocumenti WHERE FlTipoDocumento = 4"));
    t = TestaOrdOff(QStringLiteral("C001"), 4);
    // With number 0 on the head a missing counter is tolerated here: the step returns true and the
    // number remains 0, which ControllaTestaOFC would then refuse.
    ASSERT_TRUE(CompletaOfferta(t.get(), rif));
    EXPECT_EQ(t->FieldByName(QStringLiteral("Numero"))->AsInteger(), 0);
    t = TestaOrdOff(QStringLiteral("C001"), 4, 57);
    // The given number 57 has to be recorded, and there is no counter row to record it in, so this
    // time the step itself returns false.
    EXPECT_FALSE(CompletaOfferta(t.get(), rif));
    // The first message names the counter that was sought by type, year and series; the second
    // tells which operation failed because of it. Type 4 is the offer here, as in the deleted
    // rows.
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("Protocolli documento non trovati per tipo <4> anno <2024> serie <2>"),
                                       QStringLiteral("Errore in aggiornamento protocolli documento")}));
    // The failure does not undo the number on the head, so a caller still finds 57 there.
    EXPECT_EQ(t->FieldByName(QStringLiteral("Numero"))->AsInteger(), 57);
}

TEST_F(GeneratoreOrdini, ControlloTestaNumeroGiaUsatoEConti)
{
    // Number 25 is taken once in each table but in different series, 2 for offers and 1 for
    // orders. The cases below can thus tell whether a check looks at the right table and the right
    // series.
    Esegui(QStringLiteral("INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, IdCliente) VALUES "
                          "(1, 'OF1', 2024, 2, 25, 'C001')"));
    Esegui(QStringLiteral("INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, IdCliente) VALUES "
                          "(1, 'OR1', 2024, 1, 25, 'C001')"));
    // Offer 1/25 passes although order 1/25 exists, because the two kinds are numbered apart,
    // while offer 2/25 and order 1/25 are each refused as duplicates. The unknown customer C999
    // gives two messages on an order, for the customer and the invoicing customer, but only one on
    // an offer.
    const struct {
        bool Ordine;
        const char *Cliente;
        int Serie, Numero;
        QStringList Messaggi;
    } casi[] = {
        {false, "C001", 2, 26, {}},
        {false, "C001", 2, 25, {QStringLiteral("Documento già esistente con il numero impostato <2024/2/25>")}},
        {false, "C001", 1, 25, {}},
        {true, "C001", 1, 25, {QStringLiteral("Documento già esistente con il numero impostato <2024/1/25>")}},
        {true, "C999", 1, 26,
         {QStringLiteral("Codice cliente <C999> non valido"),
          QStringLiteral("Codice cliente di fatturazione non valido <C999>")}},
        {false, "C999", 2, 26, {QStringLiteral("Codice cliente <C999> non valido")}},
    };
    for (const auto &c : casi) {
        auto t = TestaOrdOff(QLatin1String(c.Cliente), 4, c.Numero, QLatin1String(c.Ordine ? "OR1" : "OF1"));
        // The completion is not run in this loop, so nothing derives the series from the causal
        // and it has to be set by hand.
        t->FieldByName(QStringLiteral("Serie"))->SetAsInteger(c.Serie);
        // Set in the C999 cases only, and for offers too: the single message expected from the
        // offer shows that its check leaves the invoicing customer alone. For C001 the field is
        // empty, which the order check accepts.
        t->FieldByName(QStringLiteral("IdClienteFatt"))->SetAsString(QLatin1String(c.Cliente) == QLatin1String("C999") ? QStringLiteral("C999") : QString());
        Ui.MessaggiPersonalizzati.clear();
        // The check must return true exactly when no message is expected, so a silent refusal or a
        // message without a refusal would both fail the case.
        EXPECT_EQ(c.Ordine ? Gen.ControllaTestaORC(t.get()) : Gen.ControllaTestaOFC(t.get()), c.Messaggi.isEmpty())
            << c.Cliente << " " << c.Numero;
        EXPECT_EQ(Mostrati(), c.Messaggi) << Mostrati().join(QLatin1Char('|')).toStdString();
    }

    // An order's date must fall in the warehouse protocols while the stock rules are there.
    QObject proprietario;
    // The warehouse module is created only now, after the loop. The orders above carry the same
    // date, 4 March 2024, and were not refused for it, since the date rule applies once this
    // module and BMAG are both present.
    TDMIBMag *mag = CreaDataModule<TDMIBMag>(&proprietario);
    mag->SetDatabase(&Db);
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    // Number 30 is free and the customer exists, so the date is the only thing left for the check
    // to object to.
    auto t = TestaOrdOff(QStringLiteral("C001"), 4, 30, QStringLiteral("OR1"));
    t->FieldByName(QStringLiteral("Serie"))->SetAsInteger(1);
    Ui.MessaggiPersonalizzati.clear();
    EXPECT_FALSE(Gen.ControllaTestaORC(t.get()));
    EXPECT_EQ(Mostrati(), QStringList({QStringLiteral("Data documento <04/03/2024> non valida, controllare i protocolli "
                                                      "di magazzino.")}));
    // The offer keeps no warehouse date.
    t = TestaOrdOff(QStringLiteral("C001"), 4, 30, QStringLiteral("OF1"));
    t->FieldByName(QStringLiteral("Serie"))->SetAsInteger(2);
    // Same customer, date and number as the refused order, and the warehouse module is still
    // there; only the kind of document makes the difference.
    EXPECT_TRUE(Gen.ControllaTestaOFC(t.get()));
}

// The current user has code 4. What is compared is the approval written on the head, not the
// return value: the completion succeeds in every case, approved or not.
TEST_F(GeneratoreOrdini, ApprovazioneSoloDiChiPuoApprovare)
{
    // Generated orders are approved in the user's name only where the user could approve them by
    // hand; otherwise they wait for approval.
    const struct {
        // Whether FlOrdiniSospesi is switched on. With it off, as in the last case, no approval is
        // written at all, even though the list of approvers is empty.
        bool Sospesi;
        // Rows for OrdiniCliAddetti as (IdUtente, FlApprovazione, FlUtilizzo). With no rows anyone
        // may approve; as soon as there are some, user 4 needs a row of its own with approval 1
        // and FlUtilizzo 0. Having user 7 as an approver does not help user 4.
        const char *Addetti;
        bool Approvato;
    } casi[] = {
        {true, "", true},
        {true, "(4, 1, 0), (7, 1, 0)", true},
        {true, "(4, 0, 0), (7, 1, 0)", false},
        {true, "(7, 1, 0)", false},
        {true, "(4, 1, 1), (7, 1, 0)", false}, // the user's row is out of use
        {false, "", false},
    };
    for (const auto &c : casi) {
        // Written again for each case, with empty text when the setting is off, so that the value
        // of the previous case does not carry over.
        Config(QStringLiteral("SORC"), QStringLiteral("01"), c.Sospesi ? QStringLiteral("FlOrdiniSospesi=1") : QString());
        Esegui(QStringLiteral("DELETE FROM OrdiniCliAddetti"));
        // An INSERT whose VALUES has no tuple is not valid SQL, so the case without approvers only
        // empties the table.
        if (*c.Addetti)
            Esegui(QStringLiteral("INSERT INTO OrdiniCliAddetti (IdUtente, FlApprovazione, FlUtilizzo) VALUES ") +
                   QLatin1String(c.Addetti));
        auto t = TestaOrdOff(QStringLiteral("C001"), 4);
        // The head starts out suspended, so the 0 expected afterwards shows that the completion
        // resets the flag, in the cases left unapproved as well.
        t->FieldByName(QStringLiteral("FlSospeso"))->SetAsInteger(1);
        QString rif;
        ASSERT_TRUE(CompletaOrdine(t.get(), rif)) << c.Addetti;
        // The approval date 05/03/2024 is a day after the document date 04/03/2024, so it cannot
        // have been copied from the head. Without approval both fields stay empty.
        EXPECT_EQ(Campi(t.get(), {"IdOpeApprovazione", "DataApprovazione", "FlSospeso"}),
                  c.Approvato ? QStringList({QStringLiteral("4"), QStringLiteral("05/03/2024"), QStringLiteral("0")})
                              : QStringList({QString(), QString(), QStringLiteral("0")}))
            << c.Sospesi << " " << c.Addetti;
    }
}

// The name is looked up by the current user's code, and only when a main window supplies a login
// connection. The password column of the view is abs() of the smallest 64-bit integer, which
// SQLite answers with an overflow error, but only when the column is evaluated. A query naming
// just the code and the name works; one selecting every column fails.
TEST_F(GeneratoreOrdini, RiferimentoInternoDallUtenteDellAccesso)
{
    // Declared before the connection and so destroyed after it: the database is closed by the time
    // the directory and its file are removed.
    QTemporaryDir dir;
    TXDatabase login;
    const QString file = dir.filePath(QStringLiteral("login.db"));
    // The users' passwords cannot be read at all here: a reading of the whole row would fail.
    CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE UtentiProva (IdUtente INTEGER PRIMARY KEY, DsUtente VARCHAR(50));\n"
                                            "INSERT INTO UtentiProva VALUES (4, 'Marta Bellini'), (5, 'Ugo');\n"
                                            "CREATE VIEW Utenti AS SELECT IdUtente, DsUtente, "
                                            "abs(-9223372036854775807 - 1) AS PWDUtente FROM UtentiProva;"));
    // Name, type and file path are set before Open, which needs them to find the SQLite file.
    login.SetDatabaseName(QStringLiteral("DBLogonProva"));
    login.SetTipoDataBase(tdbSQLite);
    login.Params().SetValues(QStringLiteral("Database"), file);
    login.Open();

    // Headless there is no login connection and nothing is read.
    auto t = TestaOrdOff(QStringLiteral("C001"), 4);
    QString rif;
    ASSERT_TRUE(CompletaOfferta(t.get(), rif));
    EXPECT_EQ(t->FieldByName(QStringLiteral("RefInterno"))->AsString(), QString());

    // A main window alone is not enough. Its Login is still unset at this point, so the referent
    // stays empty just as without a window.
    TFinestraOrdiniProva finestra;
    ImpostaFinestraPrincipale(&finestra);
    t = TestaOrdOff(QStringLiteral("C001"), 4);
    ASSERT_TRUE(CompletaOfferta(t.get(), rif));
    EXPECT_EQ(t->FieldByName(QStringLiteral("RefInterno"))->AsString(), QString());

    // From here on the login database can be reached, and user 4 is found there as Marta Bellini.
    finestra.Login = &login;
    t = TestaOrdOff(QStringLiteral("C001"), 4);
    ASSERT_TRUE(CompletaOfferta(t.get(), rif));
    EXPECT_EQ(t->FieldByName(QStringLiteral("RefInterno"))->AsString(), QStringLiteral("Marta Bellini"));
    // A referent that comes with the head stays; a user the login database lacks gives none.
    t = TestaOrdOff(QStringLiteral("C001"), 4);
    t->FieldByName(QStringLiteral("RefInterno"))->SetAsString(QStringLiteral("Sig. Neri"));
    ASSERT_TRUE(CompletaOfferta(t.get(), rif));
    EXPECT_EQ(t->FieldByName(QStringLiteral("RefInterno"))->AsString(), QStringLiteral("Sig. Neri"));
    // The table holds only users 4 and 5. For code 9 the lookup finds no row, which leaves the
    // referent empty and does not make the completion fail.
    UtenteCorrente().Codice = 9;
    t = TestaOrdOff(QStringLiteral("C001"), 4);
    ASSERT_TRUE(CompletaOfferta(t.get(), rif));
    EXPECT_EQ(t->FieldByName(QStringLiteral("RefInterno"))->AsString(), QString());
    // The window is a local of this test, so the pointer to it is taken back before it is
    // destroyed, and the tests that follow run without a main window again.
    ImpostaFinestraPrincipale(nullptr);
}

TEST_F(GeneratoreOrdini, RigoMagazzinoNoteFornitoreImpegnoEConsegna)
{
    // Each article stands for one situation: TRAPANO has a supplier and ordinary notes, PINZA has
    // notes marked FlNoteFisse, SEGA has neither supplier nor notes of its own. IGNOTO, used
    // below, is left out on purpose.
    Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, IdFornitore, Note, FlNoteFisse) VALUES "
                          "('TRAPANO', 'F01', 'Garanzia 24 mesi', 0), ('PINZA', 'F02', 'Note fisse', 1), "
                          "('SEGA', '', '', 0)"));
    Esegui(QStringLiteral("INSERT INTO DescrLingua (Tabella, Codice, IdLingua, Descrizione, Note) VALUES "
                          "('Articoli', 'SEGA', 2, 'Saw', 'Hardened teeth')"));
    // This setting is stored under SORC and so concerns the notes of orders only, while the
    // supplier setting under SBAS serves orders and offers alike. InitVariabiliCFG must follow
    // both, or the step would work with the earlier values.
    Config(QStringLiteral("SORC"), QStringLiteral("01"), QStringLiteral("FlImportaDsEstesa=1"));
    Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlFornitoreOffOrd=1"));
    Gen.InitVariabiliCFG();
    // Builds an empty row set in memory for each use, so no case sees the values of another. It
    // has both NoteOrdine, which orders fill, and NoteVarie, which belongs to offers, and
    // therefore serves both kinds.
    const auto righe = [] {
        auto r = std::make_unique<TXCustomClientDataSet>();
        for (const char *n : {"IdMagazzino", "FlImpegnato"})
            r->FieldDefs.Add(QLatin1String(n), ftInteger);
        for (const char *n : {"IdProdotto", "IdFornitore"})
            r->FieldDefs.Add(QLatin1String(n), ftWideString, 22);
        for (const char *n : {"NoteOrdine", "NoteVarie"})
            r->FieldDefs.Add(QLatin1String(n), ftWideString, 200);
        r->FieldDefs.Add(QStringLiteral("DataConsegna"), ftDateTime);
        r->CreateDataSet();
        return r;
    };
    // PINZA gets no notes because they are marked fixed, and its commitment drops to 0 under
    // causal OR2. SEGA takes the translated notes in language 2 and has none in language 0. For
    // the unknown IGNOTO the step still succeeds: warehouse, supplier and notes stay empty, while
    // commitment and delivery date are filled as usual.
    const struct {
        const char *Causale, *Prodotto;
        int Lingua;
        QStringList Attesi; // warehouse, supplier, notes, commitment, delivery
    } casi[] = {
        {"OR1", "TRAPANO", 0, {"9", "F01", "Garanzia 24 mesi", "1", "10/03/2024"}},
        {"OR2", "PINZA", 0, {"9", "F02", "", "0", "10/03/2024"}},
        {"OR1", "SEGA", 2, {"9", "", "Hardened teeth", "1", "10/03/2024"}},
        {"OR1", "SEGA", 0, {"9", "", "", "1", "10/03/2024"}},
        {"OR1", "IGNOTO", 0, {"", "", "", "1", "10/03/2024"}},
    };
    for (const auto &c : casi) {
        auto t = TestaOrdOff(QStringLiteral("C001"), 4, 0, QLatin1String(c.Causale));
        t->FieldByName(QStringLiteral("IdLingua"))->SetAsInteger(c.Lingua);
        // Six days after the document date of 4 March, so the 10/03/2024 expected on the row can
        // only come from the head's delivery date.
        t->FieldByName(QStringLiteral("DataConsegna"))->SetAsDateTime(EncodeDate(2024, 3, 10));
        auto r = righe();
        r->Append();
        r->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QLatin1String(c.Prodotto));
        // The row arrives marked as committed. That makes the 0 expected for OR2 a change made by
        // the step and not just a default.
        r->FieldByName(QStringLiteral("FlImpegnato"))->SetAsInteger(1);
        ASSERT_TRUE(Gen.CompletaRigoORC(t.get(), r.get(), true)) << c.Prodotto;
        EXPECT_EQ(Campi(r.get(), {"IdMagazzino", "IdFornitore", "NoteOrdine", "FlImpegnato", "DataConsegna"}), c.Attesi)
            << c.Prodotto << Campi(r.get(), {"IdMagazzino", "IdFornitore", "NoteOrdine", "FlImpegnato", "DataConsegna"}).join(QLatin1Char('|')).toStdString();
    }
    // The number in the entry is the document type: 2 for the rows of orders here, 4 for the offer
    // row at the end of the test.
    EXPECT_EQ(Gen.Comuni.first(), QStringLiteral("rigo 2"));

    // Offers: their own notes flag (off here), a delivery date of their own kept.
    auto t = TestaOrdOff(QStringLiteral("C001"), 4, 0, QStringLiteral("OF1"));
    t->FieldByName(QStringLiteral("DataConsegna"))->SetAsDateTime(EncodeDate(2024, 3, 10));
    auto r = righe();
    r->Append();
    r->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("TRAPANO"));
    r->FieldByName(QStringLiteral("DataConsegna"))->SetAsDateTime(EncodeDate(2024, 4, 2));
    ASSERT_TRUE(Gen.CompletaRigoOFC(t.get(), r.get(), true));
    // F01 shows that the supplier setting reaches offers too. The notes of TRAPANO, copied on an
    // order above, are absent because the setting for them was made for SORC alone.
    EXPECT_EQ(Campi(r.get(), {"IdMagazzino", "IdFornitore", "NoteVarie", "DataConsegna"}),
              QStringList({QStringLiteral("9"), QStringLiteral("F01"), QString(), QStringLiteral("02/04/2024")}));
    EXPECT_EQ(Gen.Comuni.last(), QStringLiteral("rigo 4"));
}

// --- on a copy of the demo: offers and orders generated from prepared data

namespace
{
// Here the whole generation runs through ElaboraDocumenti, against the real tables of the demo.
// SetUp binds all data modules to the same company connection, Preparati holds the input in
// memory, and the tests read the outcome back with SQL through Valore.
class GeneratoreOrdiniDemo : public ProvaSuDemo<GeneratoreOrdiniDemo>
{
  protected:
    // The order matters: the connections come first because each module is given the company
    // database, then the modules, then the user and the defaults, which are read from the
    // company's settings.
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        TXDatabase *db = Connessioni->Azienda.get();
        Registri = InizializzaDMIBbas(&Proprietario);
        Registri->SetDatabase(db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        if (ConfigDitta)
            ConfigDitta->Clear();
        Servizi = CreaDataModule<TDMISBas>(&Proprietario);
        Servizi->SetDatabase(db);
        Orc = CreaDataModule<TDMISOrc>(&Proprietario);
        Orc->SetDatabase(db);
        Ofc = CreaDataModule<TDMISOfc>(&Proprietario);
        Ofc->SetDatabase(db);
        Mag = CreaDataModule<TDMIBMag>(&Proprietario);
        Mag->SetDatabase(db);
        RegistraClassiContabilita();
        Can = CreaDataModule<TDMIBCan>(&Proprietario);
        Can->SetDatabase(db);
        // The generator is a shared instance. Releasing it first makes Instance build a new one,
        // so nothing held from an earlier test, such as its connection, is carried into this one.
        TDMIGeneraDocumenti::RilasciaIstanza();
        Gen = TDMIGeneraDocumenti::Instance();
        Gen->SetDatabase(db);
        UtenteCorrente().Codice = 1;
        // The session date is today, matching the heads that Testa builds with the current date
        // and year.
        UtenteCorrente().Data = Date();
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"),
                                                          QStringLiteral("SORC"), QStringLiteral("SOFC")});
        // The settings are read under their mixed-case names but stored as user defaults in upper
        // case, the form the lookup uses elsewhere, as with IDCAUSOFFCLI.
        for (const char *nome : {"IdCausOffCli", "IdCausOrdCli", "IdMagazzino"})
            DefaultUtente().SetValues(QString::fromLatin1(nome).toUpper(),
                                      ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("02"),
                                                                QLatin1String(nome), QString()));
        InizializzaCacheTipiRigoDoc();
    }
    // The row type cache, the generator and the context are let go while the company connection is
    // still open; only then are the connections closed. The user and the application configuration
    // are globals, so they are put back to default values for the next test.
    void TearDown() override
    {
        SvuotaCacheTipiRigoDoc();
        TDMIGeneraDocumenti::RilasciaIstanza();
        DefaultUtente().Clear();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig = TApplConfig();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }

    // Prepared heads and rows of one kind, keyed as the import keys them.
    struct Preparati {
        // Heads, rows and details, linked by the import's keys. No details are added in the test
        // below, which is how the generation comes to make them itself.
        std::unique_ptr<TXCustomClientDataSet> T, R, D;
        QString ChiaveT;
        // The key columns are called differently for offers and orders, so their names are passed
        // in. The order in which the fields are defined is binding, because Testa and Rigo append
        // their values by position.
        Preparati(const QString &chiaveT, const QString &chiaveR) : ChiaveT(chiaveT)
        {
            T = std::make_unique<TXCustomClientDataSet>();
            for (const QString &c : {QStringLiteral("TipoDocumento"), QStringLiteral("Anno"), QStringLiteral("Serie"),
                                     QStringLiteral("Numero"), chiaveT, QStringLiteral("KTesta")})
                T->FieldDefs.Add(c, ftInteger);
            T->FieldDefs.Add(QStringLiteral("IdCliente"), ftWideString, 8);
            T->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
            T->FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 3);
            // The import leaves the exchange rate to the generation.
            T->FieldDefs.Add(QStringLiteral("Cambio"), ftFloat);
            T->CreateDataSet();
            R = std::make_unique<TXCustomClientDataSet>();
            for (const QString &c : {chiaveT, chiaveR, QStringLiteral("KRiga")})
                R->FieldDefs.Add(c, ftInteger);
            R->FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
            R->FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
            R->FieldDefs.Add(QStringLiteral("Prezzo"), ftFloat);
            R->CreateDataSet();
            D = std::make_unique<TXCustomClientDataSet>();
            for (const char *c : {"KTestaDoc", "KRigoDoc", "KDettaglio"})
                D->FieldDefs.Add(QLatin1String(c), ftInteger);
            D->FieldDefs.Add(QStringLiteral("IdLotto"), ftWideString, 20);
            D->FieldDefs.Add(QStringLiteral("QuantitaDoc"), ftFloat);
            D->CreateDataSet();
        }
        // Number 0 asks for one to be assigned, and the empty KTesta is filled by the generation
        // with the stored document's key. An empty causal leaves the choice to the customer's own
        // or the user's default.
        void Testa(int tipo, int chiave, const QString &cliente, const QString &causale = QString())
        {
            T->AppendRecord({tipo, QDate::currentDate().year(), 1, 0, chiave, QVariant(), cliente, Date(), causale, 0.0});
        }
        // The first key must be that of a head added with Testa. The empty third value is KRiga,
        // which receives the key of the stored row.
        void Rigo(int testa, int chiave, const QString &prodotto, double qta, double prezzo)
        {
            R->AppendRecord({testa, chiave, QVariant(), prodotto, qta, prezzo});
        }
        // Meant to be called after the generation, when KTesta has been written. It moves the head
        // cursor to the end and returns the keys in the order of the heads.
        QStringList Chiavi()
        {
            QStringList r;
            for (T->First(); !T->Eof(); T->Next())
                r << T->FieldByName(QStringLiteral("KTesta"))->AsString();
            return r;
        }
    };

    UiScriptata Ui;
    // Owner of the modules created in SetUp, which is why the pointers to them below are plain
    // ones. Contesto is created without an owner and held by its own pointer, and Gen is released
    // through RilasciaIstanza.
    QObject Proprietario;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBbas *Registri = nullptr;
    TDMISBas *Servizi = nullptr;
    TDMISOrc *Orc = nullptr;
    TDMISOfc *Ofc = nullptr;
    TDMIBMag *Mag = nullptr;
    TDMIBCan *Can = nullptr;
    TDMIGeneraDocumenti *Gen = nullptr;
};
} // namespace

TEST_F(GeneratoreOrdiniDemo, OfferteEOrdiniGeneratiConNumeriTotaliLottiEImpegni)
{
    const int anno = QDate::currentDate().year();
    // Reads the last number used in series 1 of the current year. The demo's counters are not
    // fixed in advance, so the test notes them before generating and then checks the difference.
    const auto progressivo = [&](int tipo) {
        return Valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = %1 AND Anno = %2 AND "
                                     "Serie = 1")
                          .arg(tipo)
                          .arg(anno))
            .toInt();
    };
    const int offerta = progressivo(4);
    const int ordine = progressivo(2);

    // Three offers of customers with their own causal, numbered one after the other.
    Preparati off(QStringLiteral("KOfferteCliT"), QStringLiteral("KOfferteCliR"));
    // All import keys lie between 980000 and 980999. A stored row in that range would mean a
    // prepared key had been written to the database as it was.
    off.Testa(4, 980001, QStringLiteral("00000001"));
    off.Rigo(980001, 980011, QStringLiteral("QDR-0412"), 2, 39.68);
    off.Testa(4, 980002, QStringLiteral("00000003"));
    off.Rigo(980002, 980021, QStringLiteral("TUB-G20"), 10, 4.2);
    off.Rigo(980002, 980022, QStringLiteral("QDR-0412"), 1, 41.5);
    off.Testa(4, 980003, QStringLiteral("00000001"));
    off.Rigo(980003, 980031, QStringLiteral("TUB-G20"), 4, 4.2);
    // Heads, rows and details go in together, and the call handles all three offers. If it fails,
    // the messages shown are printed with the assertion.
    ASSERT_TRUE(Gen->ElaboraDocumenti(off.T.get(), off.R.get(), off.D.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    const QStringList offerte = off.Chiavi();
    ASSERT_EQ(offerte.size(), 3);
    // The documents take their keys from the company's counters, never the import's.
    EXPECT_NE(offerte[0], QStringLiteral("980001"));
    // The stored keys rise in the order in which the heads were prepared, so the documents were
    // also generated in that order.
    EXPECT_GT(offerte[1].toInt(), offerte[0].toInt());
    EXPECT_GT(offerte[2].toInt(), offerte[1].toInt());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM OfferteCliRighe WHERE KOfferteCliR BETWEEN 980000 AND 980999")).toInt(), 0);
    // Three offers move the counter by exactly three: no number is skipped and none is used twice.
    EXPECT_EQ(progressivo(4), offerta + 3);
    for (const QString &k : offerte) {
        EXPECT_EQ(Valore(QStringLiteral("SELECT IdCausale || '/' || Serie FROM OfferteCliTeste WHERE KOfferteCliT = ") + k)
                      .toString(),
                  QStringLiteral("OF/1"));
        EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM OfferteCliTot WHERE KOfferteCliT = ") + k).toInt(), 0) << k.toStdString();
        EXPECT_TRUE(Valore(QStringLiteral("SELECT DataValidita FROM OfferteCliTeste WHERE KOfferteCliT = ") + k).isValid());
    }
    // Only the second offer was given two rows, so this shows that rows are matched to their own
    // head and not spread over the others.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM OfferteCliRighe WHERE KOfferteCliT = ") + offerte[1]).toInt(), 2);

    // Two orders, one of a lotto article without details: its base lotto is made, the row commits
    // the stock, and the totals are stored.
    Preparati ord(QStringLiteral("KOrdiniCliT"), QStringLiteral("KOrdiniCliR"));
    ord.Testa(2, 980101, QStringLiteral("00000001"));
    ord.Rigo(980101, 980111, QStringLiteral("CAV-0150"), 25, 23.87);
    ord.Testa(2, 980102, QStringLiteral("00000004"));
    ord.Rigo(980102, 980121, QStringLiteral("QDR-0412"), 3, 39.68);
    // A causal of sample orders: its rows keep no stock aside.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("INSERT INTO CausaliOrdCli (IdCausale, DsCausale, Serie, IdTipoOrdine, "
                                                       "FlImpegnato) VALUES ('OS', 'Ordine campionatura', 1, 'CMP', 0)"));
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("INSERT INTO CfgSelMagazzino (FlTipoDocumento, IdCausale, FlLivello01, "
                                                       "FlLivello02, FlLivello03, FlLivello04, FlLivello05, FlUtilizzo) "
                                                       "VALUES (2, 'OS', 4, 0, 0, 0, 0, 0)"));
    // The causal is given on the head and so comes before any default. The order type CMP and the
    // commitment 0 checked at the end both follow from it.
    ord.Testa(2, 980103, QStringLiteral("00000003"), QStringLiteral("OS"));
    ord.Rigo(980103, 980131, QStringLiteral("QDR-0412"), 1, 39.68);
    // The base lotto must not exist yet, otherwise finding it afterwards would not prove that the
    // generation made it.
    ASSERT_FALSE(Valore(QStringLiteral("SELECT COUNT(*) FROM Lotti WHERE IdProdotto = 'CAV-0150' AND IdLotto = 'BASE'")).toInt());
    ASSERT_TRUE(Gen->ElaboraDocumenti(ord.T.get(), ord.R.get(), ord.D.get())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    const QStringList ordini = ord.Chiavi();
    ASSERT_EQ(ordini.size(), 3);
    EXPECT_NE(ordini[0], QStringLiteral("980101"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM OrdiniCliRighe WHERE KOrdiniCliR BETWEEN 980000 AND 980999")).toInt(), 0);
    // The rows' keys are written back to the prepared rows.
    QStringList righe;
    // Any filter on the prepared rows is lifted first, so that the loop visits the rows of all
    // three orders and not those of one alone.
    ord.R->SetFiltered(false);
    for (ord.R->First(); !ord.R->Eof(); ord.R->Next())
        righe << ord.R->FieldByName(QStringLiteral("KRiga"))->AsString();
    QStringList scritte;
    // Each order has a single row, so one value per head is enough. Both lists follow the order of
    // preparation and can be compared directly.
    for (const QString &k : ordini)
        scritte << Valore(QStringLiteral("SELECT KOrdiniCliR FROM OrdiniCliRighe WHERE KOrdiniCliT = ") + k).toString();
    EXPECT_EQ(righe, scritte);
    EXPECT_EQ(progressivo(2), ordine + 3);
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdCausale || '/' || IdTipoOrdine FROM OrdiniCliTeste WHERE KOrdiniCliT = ") +
                     ordini[0])
                  .toString(),
              QStringLiteral("OC/STD"));
    // The customer without a causal of its own takes the user's default.
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdCausale FROM OrdiniCliTeste WHERE KOrdiniCliT = ") + ordini[1]).toString(),
              QStringLiteral("OC"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Lotti WHERE IdProdotto = 'CAV-0150' AND IdLotto = 'BASE'")).toInt(), 1);
    // The whole ordered quantity, 25, goes on the one detail made for the base lotto. SQLite turns
    // a real number into text with its decimal part, hence \"25.0\".
    EXPECT_EQ(Valore(QStringLiteral("SELECT D.IdLotto || ':' || D.Quantita FROM DettQtaDoc D INNER JOIN OrdiniCliRighe R ON "
                                    "R.KOrdiniCliR = D.KRigoDoc WHERE D.FlTipoDocumento = 2 AND R.KOrdiniCliT = ") +
                     ordini[0])
                  .toString(),
              QStringLiteral("BASE:25.0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdProdotto || ':' || ImpegnatoCli FROM MovImpegno WHERE FlTipoDoc = 2 AND "
                                    "KTestaDoc = ") +
                     ordini[0])
                  .toString(),
              QStringLiteral("CAV-0150:25.0"));
    for (const QString &k : ordini)
        EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM OrdiniCliTot WHERE KOrdiniCliT = ") + k).toInt(), 0) << k.toStdString();
    // The causal OS reaches both levels: its order type is on the head and its commitment flag on
    // the row.
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdTipoOrdine || ':' || R.FlImpegnato FROM OrdiniCliTeste T INNER JOIN "
                                    "OrdiniCliRighe R ON R.KOrdiniCliT = T.KOrdiniCliT WHERE T.KOrdiniCliT = ") +
                     ordini[2])
                  .toString(),
              QStringLiteral("CMP:0"));
    // A row that is not committed must leave no movement behind at all, not even one with quantity
    // 0. The ordinary order of the same article, checked next, has exactly one.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovImpegno WHERE FlTipoDoc = 2 AND KTestaDoc = ") + ordini[2]).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovImpegno WHERE FlTipoDoc = 2 AND KTestaDoc = ") + ordini[1]).toInt(), 1);
    // The generation must close the transaction it works in; one left open would keep its changes
    // unconfirmed and affect the next operation on this connection.
    EXPECT_FALSE(Connessioni->Azienda->InTransaction());
}
