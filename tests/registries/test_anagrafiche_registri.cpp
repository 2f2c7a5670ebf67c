// Registry validations, descriptions and the copies of an account's rows on a temporary company.
#include "ditta_registri.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"

namespace
{

using AnagraficheRegistri = DittaRegistri;

// A record of a form, in memory, with the fields the validations look at.
struct RecordProva {
    // The row is appended but not posted, so a test can keep rewriting the same record and
    // validate each value as a form would while editing.
    TXCustomClientDataSet Ds;
    RecordProva()
    {
        // Widths matter to the values used below: "011" fills the agent field and a 16-character
        // tax code fills its own. The definitions must be complete before CreateDataSet, which
        // builds the fields from them.
        Ds.FieldDefs.Add(QStringLiteral("IdNazione"), ftWideString, 3);
        Ds.FieldDefs.Add(QStringLiteral("IdTariffaDoganale"), ftWideString, 10);
        Ds.FieldDefs.Add(QStringLiteral("IdAgente1"), ftWideString, 3);
        Ds.FieldDefs.Add(QStringLiteral("CodiceFiscale"), ftWideString, 16);
        Ds.CreateDataSet();
        // The labels end up in the error texts: the tests expect "Nazione <...>" and "Tariffa
        // doganale <...>", not the field names. The other two fields get no label because no
        // expected message contains one.
        Ds.FieldByName(QStringLiteral("IdNazione"))->SetDisplayLabel(QStringLiteral("Nazione"));
        Ds.FieldByName(QStringLiteral("IdTariffaDoganale"))
            ->SetDisplayLabel(QStringLiteral("Tariffa doganale"));
        // Leaves the dataset in insert state; without a record being edited, the SetAsString calls
        // of the tests would have nothing to write to.
        Ds.Append();
    }
    TField *Campo(const char *nome) { return Ds.FieldByName(QLatin1String(nome)); }
};

} // namespace

TEST_F(AnagraficheRegistri, NazioniTariffeEAgenti)
{
    RecordProva r;
    // Writes the value into the shared record first, then validates the field. ErroreDi turns the
    // outcome into text, empty when nothing was refused, so acceptance and refusal are compared in
    // the same way. The second argument says whether an empty value is allowed.
    const auto nazione = [&](const QString &v, bool vuoto) {
        r.Campo("IdNazione")->SetAsString(v);
        return ErroreDi([&] { Modulo->ValidaNazione(r.Campo("IdNazione"), vuoto); });
    };
    EXPECT_EQ(nazione(QStringLiteral("FR"), false), QString());
    EXPECT_EQ(nazione(QString(), true), QString());
    EXPECT_EQ(nazione(QString(), false), QStringLiteral("Nazione <> non valida"));
    // The apostrophe must come through the lookup as plain data: the answer is the normal refusal
    // quoting Z'Z, not a database error.
    EXPECT_EQ(nazione(QStringLiteral("Z'Z"), false), QStringLiteral("Nazione <Z'Z> non valida"));
    r.Campo("IdTariffaDoganale")->SetAsString(QStringLiteral("85444993"));
    EXPECT_EQ(ErroreDi([&] { Modulo->ValidaTariffaDoganale(r.Campo("IdTariffaDoganale"), false); }),
              QString());
    // Empty values are allowed here, yet 1234 is refused: the flag excuses only a missing code,
    // not an unknown one.
    r.Campo("IdTariffaDoganale")->SetAsString(QStringLiteral("1234"));
    EXPECT_EQ(ErroreDi([&] { Modulo->ValidaTariffaDoganale(r.Campo("IdTariffaDoganale"), true); }),
              QStringLiteral("Tariffa doganale <1234> non valida"));

    // Unlike the two validations above, this one answers with a bool and tells the user through a
    // message. Both are joined in one string: "1 " is accepted in silence, "0 " is followed by the
    // message shown.
    const auto agente = [&](const char *v, bool nullo) -> QString {
        r.Campo("IdAgente1")->SetAsString(QLatin1String(v));
        // Kept in a variable so that the check has run before Messaggi() is read; inside one
        // expression the order of the two would not be guaranteed.
        const bool esito = Modulo->TestCodiceAgente(r.Campo("IdAgente1"), nullo);
        return QString::number(esito) + QLatin1Char(' ') + Messaggi();
    };
    EXPECT_EQ(agente("001", false), QStringLiteral("1 "));
    EXPECT_EQ(agente("", true), QStringLiteral("1 "));
    EXPECT_EQ(agente("", false), QStringLiteral("0 Codice agente <> non valido"));
    // Only the message about 999 is expected, although the call before also left one, so
    // Messaggi() must hand over just what is new since it was last read.
    EXPECT_EQ(agente("999", true), QStringLiteral("0 Codice agente <999> non valido"));
    // The area manager is refused only where the company says so.
    EXPECT_EQ(agente("011", false),
              QStringLiteral("0 Il codice agente <011> non può essere quello di un capoarea"));
    // Takes away the company's setting while Modulo stays the same, so the next call must see the
    // change: 011, refused a moment ago, is now accepted.
    Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'BPRA'"));
    EXPECT_EQ(agente("011", false), QStringLiteral("1 "));

    // The tax code upper-cased only when it is not.
    r.Campo("CodiceFiscale")->SetAsString(QStringLiteral("rssmra80a01h501u"));
    Modulo->ConvertiCodiceFiscale(r.Campo("CodiceFiscale"));
    EXPECT_EQ(r.Campo("CodiceFiscale")->AsString(), QStringLiteral("RSSMRA80A01H501U"));
    // A null field must be tolerated; the test only asks that the call returns.
    Modulo->ConvertiCodiceFiscale(nullptr);
}

TEST_F(AnagraficheRegistri, CapIndirizziNazioniEDescrizioni)
{
    // One row for each call of TestStrutturaCAP. The message is part of the contract: it quotes
    // both the nation code and its ISO code, which differ for SM.
    const struct {
        const char *nazione, *cap;
        // "esterna" changes the wording only in the rows that fail, where the message then speaks
        // of the linked customer or supplier record. In "251 00" the blank counts, which makes six
        // characters and a refusal.
        bool esterna, atteso;
        const char *errore;
    } casi[] = {
        {"IT", "25100", false, true, ""},
        {"IT", "2510", false, false,
         "Codice nazione <IT> con codice ISO 'IT'. Il CAP indicato deve essere lungo 5 caratteri."},
        {"IT", "251 00", true, false,
         "Codice nazione <IT> dell'anagrafica cliente/fornitore collegata con codice ISO 'IT'. Il CAP "
         "indicato deve "
         "essere lungo 5 caratteri."},
        // Letters and blanks are the postcode's own business; only the length is the rule.
        {"IT", "AB 12", false, true, ""},
        // An ISO code in lower case is Italy all the same.
        {"SM", "4789", false, false,
         "Codice nazione <SM> con codice ISO 'IT'. Il CAP indicato deve essere lungo 5 caratteri."},
        {"FR", "750", false, true, ""},
        {"XX", "1", false, true, ""},
        {"", "1", false, true, ""},
        {"IT", "", false, true, ""},
        {"Q'Q", "25100", true, false,
         "Codice nazione <Q'Q> dell'anagrafica cliente/fornitore collegata non trovata."},
    };
    for (const auto &c : casi) {
        // Starts with a leftover text so that the rows expecting "" prove that a successful check
        // clears the error, rather than leaving what the caller had in it.
        QString errore = QStringLiteral("prima");
        EXPECT_EQ(Modulo->TestStrutturaCAP(QLatin1String(c.nazione), QLatin1String(c.cap), errore, c.esterna),
                  c.atteso)
            << c.nazione << " " << c.cap;
        EXPECT_EQ(errore, QLatin1String(c.errore)) << c.nazione << " " << c.cap;
    }
    // The search goes from ISO code to nation code, ignores case, and gives an empty string when
    // no nation matches, as for US.
    EXPECT_EQ(Modulo->CercaNazioneDaISO(QStringLiteral("DE")), QStringLiteral("DE"));
    EXPECT_EQ(Modulo->CercaNazioneDaISO(QStringLiteral("de")), QStringLiteral("DE"));
    EXPECT_EQ(Modulo->CercaNazioneDaISO(QStringLiteral("US")), QString());
    // The address check is a loose one: "a@b" passes without a dot in the domain, while a text
    // without the at sign fails.
    EXPECT_TRUE(Modulo->TestIndirizzoEMail(QStringLiteral("a@b")));
    EXPECT_FALSE(Modulo->TestIndirizzoEMail(QStringLiteral("fatture.demo.it")));
    // Arguments are the table, the code and the language number. The same code RD has a text in
    // language 4 and none in language 2, which must give an empty string instead of falling back
    // to another language.
    EXPECT_EQ(Modulo->LeggiDescrizioneLingua(QStringLiteral("Pagamenti"), QStringLiteral("RD"), 4),
              QStringLiteral("Direct remittance"));
    EXPECT_EQ(Modulo->LeggiDescrizioneLingua(QStringLiteral("Porti"), QStringLiteral("D'A"), 4),
              QStringLiteral("Quoted"));
    EXPECT_EQ(Modulo->LeggiDescrizioneLingua(QStringLiteral("Pagamenti"), QStringLiteral("RD"), 2),
              QString());
    EXPECT_EQ(Modulo->LeggiDescrizioneLingua(QStringLiteral("Zone"), QStringLiteral("RD"), 4), QString());
    // Everything above reports through return values or the error argument, so missing codes and
    // failed checks must not open a message.
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(AnagraficheRegistri, PosizioneAmministrativaDelConto)
{
    // After the account come the credit limit and four amounts. For a customer all four add up: C1
    // owes 200 + 300 + 400 + 300 = 1200. For supplier F1 only the 50 counts against its limit of
    // 100.
    Esegui(QStringLiteral(
        "INSERT INTO SaldiCliFor VALUES ('CL', 'C1', 1000, 200, 300, 400, 300);"  // 1200 over 1000
        "INSERT INTO SaldiCliFor VALUES ('CL', 'C2', 0, 10, 0, 0, 0);"            // no credit limit
        "INSERT INTO SaldiCliFor VALUES ('CL', 'C3', 5000, 0, 0, 0, 0);"          // nothing outstanding
        "INSERT INTO SaldiCliFor VALUES ('CL', 'C4', 1000, 500, 500, 0, 0);"      // exactly at the limit
        "INSERT INTO SaldiCliFor VALUES ('FO', 'F1', 100, 900, 900, 50, 900);")); // only invoices weigh
    // "aggiunto" is an amount added to the exposure before comparing, as for a document not yet in
    // the balances: C1 with -300 falls to 900 and is back within 1000, F1 with 60 rises to 110 and
    // goes over.
    const struct {
        const char *tipo, *conto;
        double aggiunto;
        // Expected results: 0 within the limit, 1 no limit set, 2 over the limit, 3 nothing
        // outstanding, -1 no balance row. Being exactly at the limit is 0, as C4 shows, and
        // 0.0000001 on C3 still counts as nothing.
        int atteso;
    } casi[] = {
        {"CL", "C1", 0, 2},         {"CL", "C1", -300, 0},    {"CL", "C2", 0, 1},  {"CL", "C3", 0, 3},
        {"CL", "C3", 0.0000001, 3}, {"CL", "C3", 5000.01, 2}, {"CL", "C4", 0, 0},  {"FO", "F1", 0, 0},
        {"FO", "F1", 60, 2},        {"CL", "ZZ", 0, -1},      {"XX", "C1", 0, -1},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Modulo->TestStatoAmm(QLatin1String(c.tipo), QLatin1String(c.conto), c.aggiunto), c.atteso)
            << c.tipo << " " << c.conto << " " << c.aggiunto;
    // A company that keeps no balances has no position.
    Esegui(
        QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlGesSaldiCliFor=0' WHERE Modulo = 'BBAS' AND "
                       "NumConfig = '01'"));
    // C1 gave 2 with these same balances, so the -1 comes from the option alone.
    EXPECT_EQ(Modulo->TestStatoAmm(QStringLiteral("CL"), QStringLiteral("C1"), 0), -1);
}

namespace
{

// Each row tests one rule of the copy: document kinds with and without a supplier counterpart, the
// catch-all kind -1, a row with FlUtilizzo 1 that must stay behind, and destinations 1 and 2, of
// which supplier F1 has only the first.
const char *const RecapitiC1 = R"(
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale) VALUES ('FO', 'F1', 1, 'Magazzino');
INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, Nominativo, FlTipoInvio, Recapito, ElencoCC,
    IdTesto, FlUtilizzo, FlRecapitoDefault) VALUES
('CL', 'C1', 0, 0, 'Magazzino', 0, 'ddt@rossi.it', NULL, 'T0', 0, 1),
('CL', 'C1', 0, 1, 'Amministrazione', 0, 'fatture@rossi.it', 'a@rossi.it;b@rossi.it', 'T1', 0, 1),
('CL', 'C1', 0, 2, 'Acquisti', 0, 'ordini@rossi.it', NULL, 'T2', 0, 0),
('CL', 'C1', 0, 3, 'Amministrazione', 0, 'nc@rossi.it', NULL, '', 0, 0),
('CL', 'C1', 0, 4, 'Ufficio tecnico', 1, '030 123456', NULL, '', 0, 0),
('CL', 'C1', 0, -1, 'Tutti', 0, 'info@rossi.it', NULL, 'T9', 0, 0),
('CL', 'C1', 0, 101, 'Parcelle', 0, 'p@rossi.it', NULL, '', 0, 0),
('CL', 'C1', 0, 300, 'Estratti conto', 0, 'e@rossi.it', NULL, '', 0, 0),
('CL', 'C1', 0, 22, 'Conto lavoro', 0, 'cl@rossi.it', NULL, '', 1, 0),
('CL', 'C1', 1, 2, 'Magazzino 1', 0, 'm1@rossi.it', NULL, 'T2', 0, 0),
('CL', 'C1', 2, 2, 'Magazzino 2', 0, 'm2@rossi.it', NULL, '', 0, 0);
)";

} // namespace

// The Part's case: a customer's recipients to a supplier; orders and offers become the supplier's,
// sales documents stay behind, texts go unless they serve every kind, and only the main seat and the
// destinations the supplier has.
TEST_F(AnagraficheRegistri, RecapitiDaClienteAFornitore)
{
    Esegui(QLatin1String(RecapitiC1));
    QString err;
    ASSERT_TRUE(Modulo->CopiaAnagraficaRecapiti(QStringLiteral("CL"), QStringLiteral("C1"),
                                                QStringLiteral("FO"), QStringLiteral("F1"), false, err))
        << err.toStdString();
    EXPECT_TRUE(err.isEmpty());
    // Kind 2 becomes 12 and 4 becomes 14, both losing their text; -1 keeps its number and T9.
    // Destination 2 is missing because F1 has no such destination. COALESCE makes a null ElencoCC
    // visible as "-", distinct from an empty text.
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT IdDestinazione, FlTipoDocumento, Nominativo, FlTipoInvio, Recapito, "
                  "COALESCE(ElencoCC, '-'), IdTesto, FlRecapitoDefault FROM IDMCliFor WHERE IdConto = "
                  "'F1' ORDER BY IdDestinazione, FlTipoDocumento")),
              QStringLiteral("0,-1,Tutti,0,info@rossi.it,-,T9,0|0,12,Acquisti,0,ordini@rossi.it,-,,0|"
                             "0,14,Ufficio tecnico,1,030 123456,-,,0|1,12,Magazzino 1,0,m1@rossi.it,-,,0"));
    // The new rows must carry the target's account kind; a copy that kept the source's would leave
    // CL rows under F1.
    EXPECT_EQ(Righe(QStringLiteral("SELECT DISTINCT IdContoTp FROM IDMCliFor WHERE IdConto = 'F1'")),
              QStringLiteral("FO"));

    // A duplicate to another customer takes everything in use, texts included.
    ASSERT_TRUE(Modulo->CopiaAnagraficaRecapiti(QStringLiteral("CL"), QStringLiteral("C1"),
                                                QStringLiteral("CL"), QStringLiteral("C4"), true, err));
    // The inner query sorts, since GROUP_CONCAT joins rows in the order it gets them. Kind 22 is
    // absent as it is not in use, and kind 2 appears once because C4 lacks destinations 1 and 2.
    // "3:" shows an empty text, not a null one, which would drop the entry.
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT GROUP_CONCAT(FlTipoDocumento || ':' || IdTesto, ' ') FROM (SELECT * FROM "
                  "IDMCliFor WHERE IdConto = 'C4' ORDER BY FlTipoDocumento)")),
              QStringLiteral("-1:T9 0:T0 1:T1 2:T2 3: 4: 101: 300:"));
    // Back from the supplier to a customer: its orders are the customer's again.
    ASSERT_TRUE(Modulo->CopiaAnagraficaRecapiti(QStringLiteral("FO"), QStringLiteral("F1"),
                                                QStringLiteral("CL"), QStringLiteral("C2"), false, err));
    // The source is what the first copy wrote to F1, so the order of the copies matters. 12 and 14
    // turn back into 2 and 4; the 12 of destination 1 is left out because C2 does not have that
    // destination.
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT GROUP_CONCAT(FlTipoDocumento, ' ') FROM (SELECT * FROM IDMCliFor WHERE "
                             "IdConto = 'C2' ORDER BY FlTipoDocumento)")),
        QStringLiteral("-1 2 4"));
}

// A target that already holds one of the keys: without a transaction of the caller nothing is left
// of the copy; inside the caller's, the rows written stay for the caller to undo.
TEST_F(AnagraficheRegistri, UnaCopiaFallitaNonLasciaNulla)
{
    Esegui(QLatin1String(RecapitiC1));
    // Kind 300 on the main seat is also among C1's rows, so the copy must collide with this one,
    // while the other kinds would fit.
    Esegui(QStringLiteral(
        "INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, Nominativo) "
        "VALUES ('CL', 'C4', 0, 300, 'Esistente')"));
    QString err;
    EXPECT_FALSE(Modulo->CopiaAnagraficaRecapiti(QStringLiteral("CL"), QStringLiteral("C1"),
                                                 QStringLiteral("CL"), QStringLiteral("C4"), true, err));
    EXPECT_FALSE(err.isEmpty());
    // Only the row that was there before remains, untouched: it was neither overwritten nor joined
    // by the rows that fitted.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Nominativo FROM IDMCliFor WHERE IdConto = 'C4'")),
              QStringLiteral("Esistente"));
    // A failed copy must close what it opened, both its own transaction and its working table, or
    // the next operation would start from a dirty state.
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_FALSE(Modulo->TabellaClient(QStringLiteral("TRSRecapiti"))->Active());

    // From here the caller owns the transaction, so the copy may neither commit nor roll it back
    // when it fails.
    Db.StartTransaction();
    EXPECT_FALSE(Modulo->CopiaAnagraficaRecapiti(QStringLiteral("CL"), QStringLiteral("C1"),
                                                 QStringLiteral("CL"), QStringLiteral("C4"), true, err));
    EXPECT_TRUE(Db.InTransaction());
    // More than one row proves that some were written before the collision and that the copy did
    // not undo them itself; the caller's Rollback then brings the count back to 1.
    EXPECT_GT(Righe(QStringLiteral("SELECT COUNT(*) FROM IDMCliFor WHERE IdConto = 'C4'")).toInt(), 1);
    Db.Rollback();
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM IDMCliFor WHERE IdConto = 'C4'")),
              QStringLiteral("1"));

    // The same for contacts (the landed copies share the rule), services and materials.
    Esegui(
        QStringLiteral("INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES "
                       "('CL', 'C1', 1, 'Rossi'), ('CL', 'C1', 2, 'Bianchi'), ('CL', 'C4', 2, 'Esistente');"
                       "INSERT INTO CLAMaterialiCliente VALUES ('C1', 'A1', '', 0), ('C1', 'A2', '', 0), "
                       "('C4', 'A2', '', 0);"));
    // Contact 1 fits and contact 2 collides with C4's own, so a count of 1 means that no part of
    // the copy has stayed.
    EXPECT_FALSE(Modulo->CopiaAnagraficaContatti(QStringLiteral("CL"), QStringLiteral("C1"),
                                                 QStringLiteral("CL"), QStringLiteral("C4"), err));
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdConto = 'C4'")),
              QStringLiteral("1"));
    // Same pattern with products: A1 is free for C4 and A2 is taken. The failure is reported in
    // err, with no message to the user.
    EXPECT_FALSE(Modulo->CopiaMateriali(QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("CL"),
                                        QStringLiteral("C4"), err));
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM CLAMaterialiCliente WHERE IdCliente = 'C4'")),
              QStringLiteral("1"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(AnagraficheRegistri, PrestazioniRicorrentiEMateriali)
{
    // Service 2 comes before service 1 in NumOrdine, so copying by key would show. The end dates
    // differ: none, the end of 2026 and 2 March 2026. Service 4 belongs to another account. The
    // counter stands at 4, the highest key in use.
    Esegui(QStringLiteral("INSERT INTO PAPrestazioniRicorrenti VALUES "
                          "(1, 'CL', 'C1', 2, 'VER', 'Verifica quadri', 2, 95.5, 6, '2025-01-01 00:00:00', "
                          "NULL, 17, 4, 'semestrale'),"
                          "(2, 'CL', 'C1', 1, 'MAN', 'Manutenzione', 1, 180, 3, '2025-01-01 00:00:00', "
                          "'2026-12-31 00:00:00', 0, 0, NULL),"
                          "(3, 'CL', 'C1', 3, 'UPS', 'Assistenza UPS', 1, 240, 12, '2024-01-01 00:00:00', "
                          "'2026-03-02 00:00:00', 0, 0, NULL),"
                          "(4, 'CL', 'C2', 1, 'MAN', 'Altro conto', 1, 1, 1, NULL, NULL, 0, 0, NULL);"
                          "INSERT INTO Contatori (Tabella, Contatore) VALUES ('PAPrestazioniRicorrenti', 4);"
                          "INSERT INTO CLAMaterialiCliente VALUES ('C1', 'A1', '', 0), ('C1', 'A2', 'ROSSO', "
                          "0), ('C1', 'A0', '', 1);"
                          "INSERT INTO PRDMaterialiTerzista VALUES ('F1', 'A1', 'BLU', 0);"));
    QString err;
    // Every field but the key, in the services' order; the links to what the old account generated go.
    ASSERT_TRUE(Modulo->CopiaAnagraficaPrestazioni(QStringLiteral("CL"), QStringLiteral("C1"),
                                                   QStringLiteral("CL"), QStringLiteral("C4"), err))
        << err.toStdString();
    // New keys continue from the counter in NumOrdine order: MAN takes 5 and VER takes 6. UPS,
    // ended on 2 March 2026, is not copied. The 17 and 4 of the first service become 0, while its
    // note is kept.
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT KPrestazione, NumOrdine, IdPrestazione, Quantita, Prezzo, FlPeriodicita, "
                  "substr(DataInizio, 1, 10), COALESCE(Note, '-'), KPrestazioneR, KMovManodoperaR FROM "
                  "PAPrestazioniRicorrenti WHERE IdContoTp = 'CL' AND IdConto = 'C4' ORDER BY NumOrdine")),
              QStringLiteral("5,1,MAN,1,180,3,2025-01-01,-,0,0|6,2,VER,2,95.5,6,2025-01-01,semestrale,0,0"));

    // Materials by the source's kind: a customer's into the customers' table, a subcontractor's into theirs.
    ASSERT_TRUE(Modulo->CopiaMateriali(QStringLiteral("cl"), QStringLiteral("C1"), QStringLiteral("CL"),
                                       QStringLiteral("C4"), err))
        << err.toStdString();
    // The kind was passed as "cl", so case must not matter in choosing the table. A0 has
    // FlUtilizzo 1 and is not copied; the variant ROSSO goes along with A2.
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT IdProdotto, IdVariante, FlUtilizzo FROM CLAMaterialiCliente WHERE IdCliente = "
                  "'C4' ORDER BY IdProdotto")),
              QStringLiteral("A1,,0|A2,ROSSO,0"));
    ASSERT_TRUE(Modulo->CopiaMateriali(QStringLiteral("FO"), QStringLiteral("F1"), QStringLiteral("FO"),
                                       QStringLiteral("C1"), err));
    // The target code C1 also exists as a customer, but the row must land in the subcontractors'
    // table, with the source row of F1 left in place.
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT IdFornitore, IdProdotto, IdVariante FROM PRDMaterialiTerzista ORDER BY "
                             "IdFornitore")),
        QStringLiteral("C1,A1,BLU|F1,A1,BLU"));
    for (const char *tipo : {"CP", "XX", ""}) {
        // Emptied on each turn, so that the text compared below comes from this call and not from
        // the previous one.
        err.clear();
        EXPECT_FALSE(Modulo->CopiaMateriali(QLatin1String(tipo), QStringLiteral("C1"), QStringLiteral("CL"),
                                            QStringLiteral("C2"), err));
        EXPECT_EQ(err, QStringLiteral("Operazione non completata a causa di parametri errati"));
    }
    // An account with nothing to copy copies nothing, and says nothing.
    EXPECT_TRUE(Modulo->CopiaAnagraficaPrestazioni(QStringLiteral("CL"), QStringLiteral("D'Angelo"),
                                                   QStringLiteral("CL"), QStringLiteral("C2"), err));
    // The one row is C2's own service from the setup. The apostrophe in the source account must
    // not break the query either.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM PAPrestazioniRicorrenti WHERE IdConto = 'C2'")),
              QStringLiteral("1"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}
