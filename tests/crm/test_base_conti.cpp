// The shared rules of the account forms on a customer record: each field rule with its message,
// the changed rules, the save order and closing questions, the new-customer defaults, the search
// filter, the positioning, the contract values.

#include "crm/accounts/forms/base_conti.h"
#include "esito_regola.h"
#include "percorsi_prova.h"

#include "base/errori.h"
#include "base/testo_ansi.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/tabella.h"
#include "ditta_conti.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace {

// The tests lean on how these rows relate. Customer 00000001 and supplier F0000001 share a VAT
// number, which the reference account rule needs, while customer 00000002 has none and F0000002
// has a different one. The two customers belong to agents 001 and 002, so a filter on one agent
// leaves one record. The tax code of 00000002 is the one the duplicate search finds. The doubled
// quote stores a single quote in the name, so messages are tested with that character too.
constexpr const char *kClienti =
    "INSERT INTO Clienti (IdConto, RagioneSociale, IdIso, PartitaIVA, CodiceFiscale, IdMastro, IdPagamento, "
    "IdDivisa, IdAgente1) VALUES "
    "('00000001', 'Caseificio D''Angelo', 'IT', '61875310437', 'DNGMRA70A01H501Z', '0200', 'RB', 'EUR', '001'),"
    "('00000002', 'Rossi Mario', 'IT', '', 'RSSMRA70A01H501S', '0200', 'RB', 'EUR', '002');"
    "INSERT INTO Fornitori (IdConto, RagioneSociale, IdIso, PartitaIVA) VALUES "
    "('F0000001', 'Fornitore Uno', 'IT', '61875310437'), ('F0000002', 'Fornitore Due', 'IT', '11111111111');"
    "INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('001', 'Agente uno'), ('002', 'Agente due');"
    "INSERT INTO StatoConti (IdStato, DsStato) VALUES (0, 'Normale'), (9, 'Bloccato'), (10, 'Obsoleto');";

// Member order matters, because members are built in this order and destroyed in reverse: Ambiente
// takes Ditta.Db, and Regole is handed Imp, Par, Tabella and Ambiente, so it is built last and
// goes first. A test that changes Par or Imp then calls Nuovo, which builds new rules from them.
struct BaseConti : ::testing::Test {
    DittaConti Ditta{QLatin1String(kClienti)};
    AmbienteContiProva Ambiente{Ditta.Db};
    UiScriptata Ui;
    TImpostazioniConto Imp = ImpostazioniClienti();
    TParametriConto Par;
    TXTable Tabella;
    std::unique_ptr<TXRegoleConto> Regole;

    BaseConti()
    {
        // A fixed working date gives the same results on whatever day the tests run; DataObsoleto
        // and DataModifica are later compared with it.
        Par.DataLavoro = EncodeDate(2026, 3, 2);
        Par.IdNazioneDef = QStringLiteral("IT");
        Par.MonetaConto = QStringLiteral("EUR");
        Tabella.SetDatabase(&Ditta.Db);
        Tabella.SetTableName(QStringLiteral("Clienti"));
        Tabella.SetIndexFieldNames(QStringLiteral("IdConto"));
        Tabella.Open();
        Regole = std::make_unique<TXRegoleConto>(Imp, Par, Tabella, &Ditta.Db, Ambiente);
    }
    // Builds the rules again before appending, so that changes made to Par or Imp since the last
    // record take effect and no flag set on the old rules object, such as ImpostoCodiceAutomatico,
    // carries over. The record stays pending: tests that call this more than once cancel it first.
    void Nuovo()
    {
        Regole = std::make_unique<TXRegoleConto>(Imp, Par, Tabella, &Ditta.Db, Ambiente);
        Tabella.Append();
    }
    // A new customer that passes every rule.
    void NuovoValido()
    {
        Nuovo();
        // The VAT number passes its check digit: in 0123456789 the digits in odd places add up to
        // 20, the others, doubled and less 9 when above 9, to 2+6+1+5+9 = 23, and 43 needs 7 to
        // reach 50, hence 01234567897. The fields are just written, without Imposta or Cambiato,
        // so those calls are left to the test.
        for (const auto &[campo, valore] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"IdConto", "00000009"}, {"RagioneSociale", "Nuovo cliente"}, {"Indirizzo", "Via Roma 1"},
                 {"Localita", "Trento"}, {"IdNazione", "IT"}, {"IdIso", "IT"}, {"PartitaIVA", "01234567897"},
                 {"IdMastro", "0200"}, {"IdPagamento", "RB"}, {"IdDivisa", "EUR"}})
            Scrivi(campo, QString::fromUtf8(valore));
    }
    // Writes through whichever rules object is current, so a value set after Nuovo goes through
    // the rules that the test is about to exercise.
    void Scrivi(const char *campo, const QVariant &v) { Regole->Scrivi(QLatin1String(campo), v); }
    // Qt treats a null and an empty QString as equal, so comparing this with QString() does not
    // tell NULL from empty text. Where that matters, as for DataObsoleto, the test asks the field
    // for IsNull instead.
    QString Campo(const char *campo) { return Tabella.FieldByName(QLatin1String(campo))->AsString(); }
    // An empty result means that the rule let the value pass; the other results are the "E:" and
    // "S" forms used in the case tables.
    QString Esito(const std::function<void()> &f) { return EsitoRegola(f); }
    // Gives the last message, or an empty string when there is none, since last() must not be
    // called on an empty list. An old message would still be returned, so tests clear Ui.Messaggi
    // before the step they want to observe.
    QString UltimoMessaggio() { return Ui.Messaggi.isEmpty() ? QString() : Ui.Messaggi.last().testo; }
    QString UltimaDomanda() { return Ui.Domande.isEmpty() ? QString() : Ui.Domande.last().testo; }
};

} // namespace

// Each case takes a record that passes all the rules and spoils one field, so that the outcome can
// be put down to that field. It is then checked twice, first as a single field through Imposta and
// then as part of the whole save.
TEST_F(BaseConti, OgniRegolaConIlSuoMessaggio)
{
    // Some cases differ by a detail. Supplier F0000002 exists but has another VAT number than the
    // record, so it gives "Codice non valido", while the unknown F9999999 gives "Codice fornitore
    // non valido". A tax code of eleven digits is checked as a VAT number: 01234567890 ends in 0
    // where the check digit is 7, hence the VAT message on the CodiceFiscale field.
    const struct {
        const char *campo;
        QVariant valore;
        const char *esito;     // "E:..." error, "S" silent stop
        const char *mostrato;  // the warning or question shown, when any
    } casi[] = {
        {"RagioneSociale", QString(), "E:E' necessario indicare la ragione sociale.", ""},
        {"Indirizzo", QString(), "S", "Nessun indirizzo inserito. Proseguo ? "},
        {"Localita", QString(), "S", "Nessuna località inserita. Proseguo ? "},
        {"IdNazione", QStringLiteral("XX"), "E:Codice nazione non valido", ""},
        {"IdNazione", QString(), "E:Codice nazione non valido", ""},
        {"IdProvincia", QStringLiteral("ZZ"), "E:Codice provincia non valido", ""},
        {"IdIso", QStringLiteral("QQ"), "E:Codice Iso non valido", ""},
        {"PartitaIVA", QStringLiteral("01234567890"), "S", "Partita Iva errata. Proseguo ? "},
        {"CodiceFiscale", QStringLiteral("RSSMRA70A01H501X"), "S", "Codice fiscale errato. Proseguo ? "},
        {"CodiceFiscale", QStringLiteral("01234567890"), "S", "Partita Iva errata. Proseguo ? "},
        {"IdStato", 7, "E:Stato conto non valido", ""},
        {"IdContoAlter", QStringLiteral("99999999"), "E:Conto alternativo non valido", ""},
        {"IdContoRif", QStringLiteral("F9999999"), "E:Codice fornitore non valido", ""},
        {"IdContoRif", QStringLiteral("F0000002"), "E:Codice non valido", ""},
        {"IdMastro", QString(), "E:Mastro non esistente", ""},
        {"IdMastro", QStringLiteral("9999"), "E:Mastro non esistente", ""},
        {"IdMastro", QStringLiteral("0400"), "S", "Tipo mastro non valido"},
        {"IdLingua", 9, "E:Codice lingua non valido", ""},
        {"IdBanca", 9, "E:Codice banca non valido", ""},
        {"IdAgenzia", 7, "E:Codice agenzia non valido", ""},
        {"IdPagamento", QString(), "E:Codice pagamento non valido", ""},
        {"IdPagamento", QStringLiteral("X'Y"), "E:Codice pagamento non valido", ""},
        {"IdDivisa", QStringLiteral("XYZ"), "E:Codice divisa non valido", ""},
        {"IdEsclusione", QStringLiteral("ZZZ"), "E:Codice esclusione non valido", ""},
        {"IdAttivita", QStringLiteral("ZZZ"), "E:Codice attivita non valido", ""},
        {"IdAgente1", QStringLiteral("ZZZ"), "E:Codice agente 1 non valido", ""},
        {"IdAgente2", QStringLiteral("ZZZ"), "E:Codice agente 2 non valido", ""},
        {"IdZona", QStringLiteral("ZZZ"), "E:Codice zona non valido", ""},
        {"IdZonaConsegna", QStringLiteral("ZZZ"), "E:Codice zona di consegna non valido", ""},
        {"IdSpedizione1", QStringLiteral("ZZZ"), "E:Codice spedizioniere 1 non valido", ""},
        {"IdSpedizione2", QStringLiteral("ZZZ"), "E:Codice spedizioniere 2 non valido", ""},
        {"IdTipoTrasporto", 9, "E:Codice tipo trasporto non valido", ""},
        {"IdPorto", QStringLiteral("ZZZ"), "E:Codice porto non valido", ""},
        {"IdGruppo", QStringLiteral("ZZZ"), "E:Codice gruppo non valido", ""},
        {"GiornoEsclAgosto", 31, "E:Giorno di esclusione per agosto non valido", ""},
        {"GiornoEsclAgosto", -1, "E:Giorno di esclusione per agosto non valido", ""},
        {"GiornoEsclDicembre", 32, "E:Giorno di esclusione per dicembre non valido", ""},
    };
    for (const auto &c : casi) {
        NuovoValido();
        // Cleared after the record is prepared, so that what is read below was shown for this case
        // and not for the one before.
        Ui.Messaggi.clear();
        Ui.Domande.clear();
        Scrivi(c.campo, c.valore);
        const QString campo = QLatin1String(c.campo);
        // No answer is scripted in this test, so a question falls to its default No, and the rule
        // stops with "S" and no error text of its own.
        EXPECT_EQ(Esito([&] { Regole->Imposta(campo, true); }), QString::fromUtf8(c.esito)) << c.campo;
        const QString mostrato = QString::fromUtf8(c.mostrato);
        // An empty text skips this check; it does not assert that nothing was shown. The text may
        // be either a warning or a question: the wrong kind of master, for example, gives a plain
        // message, a missing address a question.
        if (!mostrato.isEmpty()) {
            EXPECT_TRUE(UltimoMessaggio() == mostrato || UltimaDomanda() == mostrato) << c.campo;
        }
        // The same rule refuses the save.
        Ui.Messaggi.clear();
        Ui.Domande.clear();
        // The alternative account is checked through Imposta alone. For the other fields the save
        // must merely be refused, whatever the text, because which rule speaks first is the
        // subject of OrdineEDomandeDelSalvataggio.
        if (campo != QLatin1String("IdContoAlter")) {
            EXPECT_FALSE(Esito([&] { Regole->ControlliSalvataggio(); }).isEmpty()) << c.campo;
        }
        // Drops the pending record, so the next case can append 00000009 again and nothing reaches
        // the customer table.
        Tabella.Cancel();
    }
}

TEST_F(BaseConti, ValoriAccettati)
{
    NuovoValido();
    // These are the accepted sides of the limits refused in the previous test: 30 against 31 for
    // August, 31 against 32 for December. An empty province and a language or agency of 0 count as
    // not given and pass. The cases share one record, so earlier values stay while later ones are
    // tried.
    const struct {
        const char *campo;
        QVariant valore;
    } casi[] = {
        {"GiornoEsclAgosto", 30}, {"GiornoEsclDicembre", 31}, {"IdProvincia", QString()}, {"IdLingua", 0},
        {"IdContoRif", QStringLiteral("F0000001")}, {"IdAgenzia", 0}, {"IdZona", QStringLiteral("NE")},
        {"CodiceFiscale", QStringLiteral("01234567897")}, {"IdStato", 9}, {"IdContoAlter", QStringLiteral("00000002")},
    };
    // Must come before the loop: F0000001 is accepted as reference account because it has this
    // same VAT number. With the number written by NuovoValido the case would end in "Codice non
    // valido".
    Scrivi("PartitaIVA", QStringLiteral("61875310437"));
    for (const auto &c : casi) {
        Scrivi(c.campo, c.valore);
        EXPECT_EQ(Esito([&] { Regole->Imposta(QLatin1String(c.campo), true); }), QString()) << c.campo;
    }
    // An agency needs its bank.
    Scrivi("IdBanca", 1);
    // Agency 2 exists under bank 1 in the demo data, so the bank has to be on the record first.
    Scrivi("IdAgenzia", 2);
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdAgenzia"), true); }), QString());
    // An obsolete activity asks; Yes keeps it, the default No refuses it.
    Scrivi("IdAttivita", QStringLiteral("OLD"));
    // One Yes is queued and the first call uses it up. The second call on the same value finds no
    // answer waiting and gets the default No, so the pair shows that the question is put again and
    // that the earlier Yes is not remembered.
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdAttivita"), true); }), QString());
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdAttivita"), true); }),
              QStringLiteral("E:Codice attivita non valido"));
    EXPECT_TRUE(UltimaDomanda().contains(QLatin1String("valore obsoleto o non utilizzabile")));
}

// The same taken code is tried three ways. With the second argument true it warns and stops; with
// false it passes; with ImpostoCodiceAutomatico set it passes even with true. A change to the
// duplicate check must keep these three apart.
TEST_F(BaseConti, CodiceGiaPresenteSoloDallUtente)
{
    NuovoValido();
    Scrivi("IdConto", QStringLiteral("00000001"));
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdConto"), true); }), QStringLiteral("S"));
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Codice conto gia' presente"));
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdConto"), false); }), QString());
    Regole->ImpostoCodiceAutomatico = true;
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdConto"), true); }), QString());
    Regole->ImpostoCodiceAutomatico = false;
    // The dictionary refuses a quote in the code before any rule.
    EXPECT_THROW(Scrivi("IdConto", QStringLiteral("D'ANGELO")), EXError);
}

TEST_F(BaseConti, RegoleSulCambio)
{
    NuovoValido();
    // Postal codes: one town, two towns (the search window), none.
    Ditta.Esegui(QStringLiteral("INSERT INTO Cap (IdCap, Localita, IdProvincia) VALUES ('38122', 'Trento', 'TN');"));
    // One town has this postal code, so Cambiato fills in town and province by itself.
    Scrivi("IdCap", QStringLiteral("38122"));
    Regole->Cambiato(QStringLiteral("IdCap"));
    EXPECT_EQ(Campo("Localita"), QStringLiteral("Trento"));
    EXPECT_EQ(Campo("IdProvincia"), QStringLiteral("TN"));
    // Plays the part of the user in the search window, which opens when a postal code has more
    // than one town. RicercaCapInCorso must be true while the window writes the two fields and
    // false again after Cambiato returns. Returning true reports that a town was chosen.
    Ambiente.SceltaCap = [this] {
        EXPECT_TRUE(Regole->RicercaCapInCorso);
        Scrivi("Localita", QStringLiteral("Breda di Piave"));
        Scrivi("IdProvincia", QStringLiteral("TV"));
        return true;
    };
    Scrivi("IdCap", QStringLiteral("31030"));
    Regole->Cambiato(QStringLiteral("IdCap"));
    // The list holds 31030 and nothing else, which also proves that the earlier 38122, with its
    // single town, did not open the window.
    EXPECT_EQ(Ambiente.CapCercati, QStringList{QStringLiteral("31030")});
    EXPECT_EQ(Campo("Localita"), QStringLiteral("Breda di Piave"));
    EXPECT_FALSE(Regole->RicercaCapInCorso);
    // No town has this code, and the quote must not break the query. Both fields are emptied, so
    // the town and province of the previous code do not stay beside the new one.
    Scrivi("IdCap", QStringLiteral("0'1"));
    Regole->Cambiato(QStringLiteral("IdCap"));
    EXPECT_EQ(Campo("Localita"), QString());
    EXPECT_EQ(Campo("IdProvincia"), QString());

    // Nations: its ISO code, currency and language; the accounting currency when it has none.
    Scrivi("IdNazione", QStringLiteral("USA"));
    Regole->Cambiato(QStringLiteral("IdNazione"));
    EXPECT_EQ(Campo("IdIso"), QStringLiteral("US"));
    EXPECT_EQ(Campo("IdDivisa"), QStringLiteral("USD"));
    EXPECT_EQ(Campo("IdLingua"), QStringLiteral("4"));
    // This nation has its own ISO code but no currency, so IdDivisa takes Par.MonetaConto, which
    // is EUR.
    Scrivi("IdNazione", QStringLiteral("CH"));
    Regole->Cambiato(QStringLiteral("IdNazione"));
    EXPECT_EQ(Campo("IdIso"), QStringLiteral("CH"));
    EXPECT_EQ(Campo("IdDivisa"), QStringLiteral("EUR"));
    // An unknown nation is not treated like one without a currency: IdDivisa becomes empty instead
    // of falling back to EUR, and the language returns to 0.
    Scrivi("IdNazione", QStringLiteral("XX"));
    Regole->Cambiato(QStringLiteral("IdNazione"));
    EXPECT_EQ(Campo("IdIso"), QString());
    EXPECT_EQ(Campo("IdDivisa"), QString());
    EXPECT_EQ(Campo("IdLingua"), QStringLiteral("0"));

    // A master of kind 1 brings the default nation and then the accounting currency.
    Scrivi("IdNazione", QStringLiteral("USA"));
    Scrivi("IdMastro", QStringLiteral("0200"));
    Regole->Cambiato(QStringLiteral("IdMastro"));
    EXPECT_EQ(Campo("IdNazione"), QStringLiteral("IT"));
    EXPECT_EQ(Campo("IdIso"), QStringLiteral("IT"));
    EXPECT_EQ(Campo("IdDivisa"), QStringLiteral("EUR"));
    EXPECT_EQ(Campo("FlTipoConto"), QStringLiteral("1"));
    EXPECT_EQ(Campo("IdContoCEEAvere"), QStringLiteral("CEE0201"));

    // State 10 dates the obsolescence; any other state empties it.
    Scrivi("IdStato", 10);
    Regole->Cambiato(QStringLiteral("IdStato"));
    EXPECT_DOUBLE_EQ(Tabella.FieldByName(QStringLiteral("DataObsoleto"))->AsFloat(), Par.DataLavoro);
    // The state is still 10 here, and in that state an empty obsolescence date is refused.
    Scrivi("DataObsoleto", QVariant());
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("DataObsoleto"), true); }),
              QStringLiteral("E:Data obsolescenza non corretta"));
    Scrivi("IdStato", 0);
    Regole->Cambiato(QStringLiteral("IdStato"));
    EXPECT_TRUE(Tabella.FieldByName(QStringLiteral("DataObsoleto"))->IsNull());

    // A private person unticked loses the sex.
    Scrivi("FlPrivato", 1);
    Scrivi("Sesso", QStringLiteral("F"));
    Scrivi("FlPrivato", 0);
    Regole->Cambiato(QStringLiteral("FlPrivato"));
    EXPECT_EQ(Campo("Sesso"), QString());
}

// With coding 2 the account number is filled with zeros on the left up to twelve characters: 123
// gets nine, an eleven-digit number gets one, and a twelve-digit number is left as it is. An empty
// number becomes twelve zeros. With coding 0 the text stays exactly as written.
TEST_F(BaseConti, ContoCorrenteAllungatoSoloConCodifica2)
{
    for (int codifica : {2, 0}) {
        // Set before NuovoValido, because that call builds the rules from Par.
        Par.FlTipoCodificaCC = codifica;
        NuovoValido();
        const struct {
            const char *scritto, *con2;
        } casi[] = {{"123", "000000000123"}, {"", "000000000000"}, {"12345678901", "012345678901"},
                    {"123456789012", "123456789012"}};
        for (const auto &c : casi) {
            Scrivi("CCFornitore", QLatin1String(c.scritto));
            Regole->Cambiato(QStringLiteral("CCFornitore"));
            EXPECT_EQ(Campo("CCFornitore"), QLatin1String(codifica == 2 ? c.con2 : c.scritto)) << c.scritto;
        }
        Tabella.Cancel();
    }
}

// A duplicate is reported but does not stop anything: the call returns an empty outcome, the
// message names the code and name of the record found, and the typed value remains.
TEST_F(BaseConti, RicercheDoppiAvvisanoETengonoIlValore)
{
    NuovoValido();
    Scrivi("PartitaIVA", QStringLiteral("61875310437"));
    EXPECT_EQ(Esito([&] { Regole->Cambiato(QStringLiteral("PartitaIVA")); }), QString());
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Partita Iva gia' usata per il codice 00000001 Caseificio D'Angelo"));
    EXPECT_EQ(Campo("PartitaIVA"), QStringLiteral("61875310437"));

    // The tax code's search runs at every save.
    Scrivi("PartitaIVA", QStringLiteral("01234567897"));
    Scrivi("CodiceFiscale", QStringLiteral("RSSMRA70A01H501S"));
    Ui.Messaggi.clear();
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }), QString());
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Codice fiscale gia' usato per il codice 00000002 Rossi Mario"));
    // Quotes and "%" stay inside their literals.
    Scrivi("PartitaIVA", QStringLiteral("61875'%"));
    Ui.Messaggi.clear();
    EXPECT_EQ(Esito([&] { Regole->Cambiato(QStringLiteral("PartitaIVA")); }), QString());
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(BaseConti, OrdineEDomandeDelSalvataggio)
{
    // The first rule in the save order is the one that speaks.
    NuovoValido();
    // Two fields are wrong at each save, and the one reported must come first. The three pairs fix
    // the order master, company name, payment, August day; moving a rule in the save order makes
    // one of them fail.
    Scrivi("RagioneSociale", QString());
    Scrivi("IdMastro", QString());
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }), QStringLiteral("E:Mastro non esistente"));
    Scrivi("IdMastro", QStringLiteral("0200"));
    Scrivi("IdPagamento", QString());
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }),
              QStringLiteral("E:E' necessario indicare la ragione sociale."));
    Scrivi("RagioneSociale", QStringLiteral("Nuovo"));
    Scrivi("GiornoEsclAgosto", 31);
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }), QStringLiteral("E:Codice pagamento non valido"));
    Scrivi("IdPagamento", QStringLiteral("RB"));
    Scrivi("GiornoEsclAgosto", 0);

    // The list and the price list and destination rules, in their place.
    Scrivi("IdListino", QStringLiteral("L1"));
    Scrivi("FlDestinazioni", 2);
    Ambiente.DestinazioneValida = false;
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }), QStringLiteral("S"));
    EXPECT_EQ(Ambiente.Listini, QStringList{QStringLiteral("L1/0/1")});
    EXPECT_EQ(Ambiente.Destinazioni, QStringList{QStringLiteral("CL/2/00000009")});
    Ambiente.DestinazioneValida = true;

    // The closing questions: a missing VAT number, a private person's missing tax code.
    Scrivi("PartitaIVA", QString());
    Ui.Domande.clear();
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }), QStringLiteral("S"));
    EXPECT_EQ(UltimaDomanda(), QStringLiteral("La partita Iva non è stata inserita. Proseguo ? "));
    // NuovoValido leaves the tax code empty, so ticking the private person flag is enough to turn
    // the question from the VAT number to the tax code.
    Scrivi("FlPrivato", 1);
    Ui.Domande.clear();
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }), QStringLiteral("S"));
    EXPECT_EQ(UltimaDomanda(), QStringLiteral("Il codice fiscale non è stato inserito. Proseguo ? "));
    // A single Yes is queued and the save goes through, so a single question was asked: a second
    // would have got the default No and stopped. A private person with neither number is therefore
    // asked about the tax code alone. Once the checks pass, DataModifica holds the working date.
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }), QString());
    EXPECT_DOUBLE_EQ(Tabella.FieldByName(QStringLiteral("DataModifica"))->AsFloat(), Par.DataLavoro);
}

TEST_F(BaseConti, DefaultDelNuovoCliente)
{
    // The copies are keyed by field name, so each number ends up in the field it is listed under.
    // All of Par has to be filled in before Nuovo, which builds the rules.
    Par.NumeroCopie = {{QStringLiteral("NumCopieBolla"), 2}, {QStringLiteral("NumCopieFattura"), 3}};
    Par.PagamentoUtente = QStringLiteral("RD");
    Par.FlRaggFattura = 1;
    Par.ModuloMBAS = true;
    Par.UtenteAgente = true;
    Par.AgenteUtente = QStringLiteral("002");
    Nuovo();
    // Appending does not apply these defaults by itself in the tests; NuovoRecord is called on the
    // fresh record, after Append.
    Regole->NuovoRecord();
    EXPECT_EQ(Campo("IdMastro"), QStringLiteral("0200"));  // the only customers' master
    EXPECT_EQ(Campo("IdContoCEEDare"), QStringLiteral("CEE0200"));
    EXPECT_EQ(Campo("IdDivisa"), QStringLiteral("EUR"));
    EXPECT_EQ(Campo("NumCopieBolla"), QStringLiteral("2"));
    EXPECT_EQ(Campo("NumCopieFattura"), QStringLiteral("3"));
    EXPECT_EQ(Campo("IdPagamento"), QStringLiteral("RD"));
    EXPECT_EQ(Campo("FlRaggFattura"), QStringLiteral("1"));
    // These three flags go together with ModuloMBAS: they are 1 here and 0 in the second part of
    // the test, where Par has been reset.
    for (const char *lotti : {"FlStLottiOrd", "FlStLottiDdt", "FlStLottiFat"})
        EXPECT_EQ(Campo(lotti), QStringLiteral("1")) << lotti;
    EXPECT_EQ(Campo("IdAgente1"), QStringLiteral("002"));
    EXPECT_EQ(Campo("IdContoTp"), QStringLiteral("CL"));  // the dictionary's default
    Tabella.Cancel();

    // Two customers' masters and none configured: no master, and the save stops on it.
    Ditta.Esegui(QStringLiteral("INSERT INTO Mastri (IdMastro, DsMastro, FlTipoMastro) VALUES ('0210', 'Esteri', 3);"));
    Par = TParametriConto();
    Nuovo();
    Regole->NuovoRecord();
    EXPECT_EQ(Campo("IdMastro"), QString());
    EXPECT_EQ(Campo("IdAgente1"), QString());
    EXPECT_EQ(Campo("FlStLottiOrd"), QStringLiteral("0"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }), QStringLiteral("E:Mastro non esistente"));
    Tabella.Cancel();

    // The configured master wins, and a kind 3 brings the default nation.
    Par.IdMastroDefault = QStringLiteral("0210");
    Par.IdNazioneDef = QStringLiteral("IT");
    Par.MonetaConto = QStringLiteral("EUR");
    Nuovo();
    Regole->NuovoRecord();
    EXPECT_EQ(Campo("IdMastro"), QStringLiteral("0210"));
    EXPECT_EQ(Campo("IdNazione"), QStringLiteral("IT"));
    Tabella.Cancel();
}

// These functions build text and need no database, hence no fixture. The strings are compared
// whole, including the leading space that appears when there is no base filter to join with AND.
TEST(FiltriConti, RiscritturaDellaRicerca)
{
    const TImpostazioniConto imp = ImpostazioniClienti();
    const QString base = QStringLiteral("( Clienti.IdAgente1 IN ('001') )");
    const QString ricerca = QStringLiteral("FROM Clienti C WHERE C.Localita = N'Trento'");
    const QString ordine = QStringLiteral("C.RagioneSociale");
    // A maximum of 0 means no limit, and then the ORDER BY is left out along with TOP, since SQL
    // Server refuses an ORDER BY in a subquery without TOP. With a base filter, the search is
    // added after AND and so can narrow it but not replace it.
    const struct {
        QString base;
        int max;
        QString atteso;
    } casi[] = {
        {QString(), 1000,
         QStringLiteral(" Clienti.IdConto IN ( SELECT TOP 1000 Clienti.IdConto FROM Clienti C WHERE C.Localita = "
                        "N'Trento' ORDER BY C.RagioneSociale)")},
        {QString(), 0,
         QStringLiteral(" Clienti.IdConto IN ( SELECT Clienti.IdConto FROM Clienti C WHERE C.Localita = N'Trento')")},
        {base, 1000,
         base + QStringLiteral(" AND Clienti.IdConto IN ( SELECT TOP 1000 Clienti.IdConto FROM Clienti C WHERE "
                               "C.Localita = N'Trento' ORDER BY C.RagioneSociale)")},
    };
    for (const auto &c : casi)
        EXPECT_EQ(FiltroRicercaConti(imp, c.base, ricerca, ordine, c.max), c.atteso);
    // With no search text the result is the base filter unchanged, even though an order and a
    // maximum are given.
    EXPECT_EQ(FiltroRicercaConti(imp, base, QString(), ordine, 1000), base);
    EXPECT_EQ(FiltroPosizionamentoConto(imp, QString(), QStringLiteral("D'ANGELO")),
              QStringLiteral(" Clienti.IdConto = N'D''ANGELO'"));
    EXPECT_EQ(FiltroPosizionamentoConto(imp, base, QStringLiteral("00000001")),
              base + QStringLiteral(" AND Clienti.IdConto = N'00000001'"));
}

// Follows one table through a series of filters. The second argument is the filter wanted, the
// third the one to fall back on. ApplicaFiltroConti returns true when it has changed the table,
// which includes falling back, and false when the filter was already in place.
TEST_F(BaseConti, FiltroApplicatoEPosizionamento)
{
    const QString base = QStringLiteral("( Clienti.IdAgente1 IN ('001') )");
    ASSERT_TRUE(ApplicaFiltroConti(Tabella, base, base));
    EXPECT_EQ(Tabella.RecordCount(), 1);
    // The same filter in other case does nothing.
    EXPECT_FALSE(ApplicaFiltroConti(Tabella, base.toLower(), base));
    // A search over every customer, limited and ordered through the adapter.
    const QString f = FiltroRicercaConti(ImpostazioniClienti(), QString(),
                                         QStringLiteral("FROM Clienti WHERE Clienti.RagioneSociale LIKE N'%'"),
                                         QStringLiteral("Clienti.RagioneSociale"), 1);
    EXPECT_TRUE(ApplicaFiltroConti(Tabella, f, QString()));
    EXPECT_EQ(Tabella.RecordCount(), 1);
    EXPECT_EQ(Campo("IdConto"), QStringLiteral("00000001"));
    // A filter that cannot be opened falls back to the agents' filter, never to every customer.
    EXPECT_TRUE(ApplicaFiltroConti(Tabella, base + QStringLiteral(" AND Colonna.Inesistente = 1"), base));
    EXPECT_TRUE(Tabella.Active());
    EXPECT_EQ(Tabella.RecordCount(), 1);
    EXPECT_EQ(Tabella.XFiltro().Where, base);

    // Positioning on a code of the agent's, on one of another agent, on a code with a quote.
    EXPECT_TRUE(PosizionaConto(Tabella, ImpostazioniClienti(), QString(), QStringLiteral("00000002")));
    EXPECT_EQ(Campo("RagioneSociale"), QStringLiteral("Rossi Mario"));
    // Customer 00000002 belongs to agent 002 and the base filter admits agent 001. The refusal
    // leaves the table closed with the base filter still set, so opening it again shows agent
    // 001's customers and no others.
    EXPECT_FALSE(PosizionaConto(Tabella, ImpostazioniClienti(), base, QStringLiteral("00000002")));
    EXPECT_FALSE(Tabella.Active());
    EXPECT_EQ(Tabella.XFiltro().Where, base);
    EXPECT_FALSE(PosizionaConto(Tabella, ImpostazioniClienti(), base, QStringLiteral("D'ANGELO")));
}

TEST_F(BaseConti, ValoriDeiContratti)
{
    TXQuery q;
    q.SetDatabase(&Ditta.Db);
    // Builds a one-row contract line without any table. The columns ending in P and Q hold
    // different figures, so the result tells which set was read; the product code is a parameter
    // because an empty one makes the category stand in for it.
    const auto valori = [&](int quantita, const char *prodotto) {
        q.SetSQL(QStringLiteral(
                     "SELECT %1 AS FlQuantita, '%2' AS IdProdotto, 'Prodotto' AS DsProdotto, 'CAT' AS IdCategoriaP, "
                     "'Categoria' AS DsCategoriaP, 10.5 AS PrezzoP, 1 AS Sconto1P, 2 AS Sconto2P, 0 AS Sconto3P, "
                     "0 AS Sconto4P, 0 AS Sconto5P, 3 AS ProvvigioneP, 9.25 AS PrezzoQ, 5 AS Sconto1Q, 0 AS Sconto2Q, "
                     "0 AS Sconto3Q, 0 AS Sconto4Q, 0 AS Sconto5Q, 4 AS ProvvigioneQ")
                     .arg(quantita)
                     .arg(QLatin1String(prodotto)));
        q.Open();
        return ValoriContratto(q);
    };
    // Quantity flag 0 reads the P columns and a product code is present, so the line describes the
    // product. Sconto counts from 0, so Sconto[1] is Sconto2P, which is 2.
    TValoriContratto riga = valori(0, "P1");
    EXPECT_DOUBLE_EQ(riga.Prezzo, 10.5);
    EXPECT_DOUBLE_EQ(riga.Sconto[1], 2);
    EXPECT_DOUBLE_EQ(riga.Provvigione, 3);
    EXPECT_EQ(riga.Codice, QStringLiteral("P1"));
    EXPECT_EQ(riga.Descrizione, QStringLiteral("Prodotto"));
    // Quantity flag 1 reads the Q columns, with Sconto[0] coming from Sconto1Q, and the empty
    // product code brings the category's code and description.
    TValoriContratto scaglione = valori(1, "");
    EXPECT_DOUBLE_EQ(scaglione.Prezzo, 9.25);
    EXPECT_DOUBLE_EQ(scaglione.Sconto[0], 5);
    EXPECT_DOUBLE_EQ(scaglione.Provvigione, 4);
    EXPECT_EQ(scaglione.Codice, QStringLiteral("CAT"));
    EXPECT_EQ(scaglione.Descrizione, QStringLiteral("Categoria"));

    // An end date from 31 December 2100 onwards counts as open. The day before does not, so the
    // limit itself is included.
    EXPECT_TRUE(DataFineAperta(EncodeDate(2100, 12, 31)));
    EXPECT_TRUE(DataFineAperta(EncodeDate(2999, 1, 1)));
    EXPECT_FALSE(DataFineAperta(EncodeDate(2100, 12, 30)));
    EXPECT_EQ(DescrizioneTipoCodice(1), QStringLiteral("EAN 13"));
    EXPECT_EQ(DescrizioneTipoCodice(6), QString());
}

// Checks the SQL exactly as SQL Server would receive it. The rules run over a real client
// connection to a fake server that keeps a record of the statements, which a test against the
// local database cannot show.
TEST_F(BaseConti, RicercheComeTestoSulServer)
{
    using TS = TServerTDSFinto;
    TServerTDSFinto server;
    // The prepared row is tied to the text WHERE IDISO, which among the three searches below is
    // found in the VAT one alone. That is why the warning names account 00000005, a code that is
    // not in the local data.
    server.Risultato(QStringLiteral("WHERE IDISO"), {{{QStringLiteral("IdConto"), TS::tcTesto, 8},
                                                    {QStringLiteral("RagioneSociale"), TS::tcTesto, 50}},
                                                   {{QStringLiteral("00000005"), QStringLiteral("Vernici Gatti")}}});
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DittaContiTDS"));
    db.SetTipoDataBase(tdbSQLServer);
    db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    db.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
    db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));
    db.Open();
    NuovoValido();
    // A second rules object on the same table: the record being edited stays the local one, while
    // the searches go to the fake server.
    TXRegoleConto regole(Imp, Par, Tabella, &db, Ambiente);
    regole.Scrivi(QStringLiteral("IdConto"), QStringLiteral("00000009"));
    regole.Scrivi(QStringLiteral("PartitaIVA"), QStringLiteral("0123'%"));
    regole.Scrivi(QStringLiteral("CodiceFiscale"), QStringLiteral("RSSMRA70A01H501S"));
    regole.Scrivi(QStringLiteral("IdCap"), QStringLiteral("3'1"));
    // Empties the record of statements, so that those sent while connecting are not compared with
    // the expected ones.
    server.AzzeraRegistro();
    regole.Cambiato(QStringLiteral("PartitaIVA"));
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Partita Iva gia' usata per il codice 00000005 Vernici Gatti"));
    regole.Imposta(QStringLiteral("CodiceFiscale"), true);
    regole.Cambiato(QStringLiteral("IdCap"));
    QStringList testi;
    // Keeps the statements on the two tables of interest and turns line breaks into bars, so each
    // can be compared as one line.
    for (const QString &t : server.Testi())
        if (t.contains(QLatin1String("Clienti")) || t.contains(QLatin1String("Cap")))
            testi << QString(t).replace(QLatin1Char('\n'), QLatin1Char('|')).remove(QLatin1Char('\r'));
    // The order is that of the three calls above. Quotes are doubled inside N'' literals, and the
    // percent sign stays as it is because the comparison is by equality. The two customer searches
    // leave out the record's own code, so that a saved customer is not reported as a duplicate of
    // itself.
    EXPECT_EQ(testi, (QStringList{
                         QStringLiteral("SELECT IdConto, RagioneSociale|FROM Clienti |WHERE IDISO = N'IT' AND "
                                        "PartitaIva = N'0123''%' AND IdConto <> N'00000009'"),
                         QStringLiteral("SELECT IdConto, RagioneSociale|FROM Clienti |WHERE CodiceFiscale = "
                                        "N'RSSMRA70A01H501S' AND IdConto <> N'00000009'"),
                         QStringLiteral("SELECT Localita, IdProvincia|FROM Cap|WHERE IdCap = N'3''1'"),
                     }));
    Tabella.Cancel();
}

// The supplier's settings on its own table: an Italian nation sets the IBAN country, which a
// customer's never does; deleting is refused with the supplier's own text.
TEST_F(BaseConti, ImpostazioniDelFornitore)
{
    const TImpostazioniConto f = ImpostazioniFornitori();
    EXPECT_EQ(f.TipoConto, QStringLiteral("FO"));
    EXPECT_EQ(f.MessaggioEliminazione, QStringLiteral("funzione non abilitata, utilizzare procedure standard KP7"));
    // Suppliers may share a tax code without a warning; NuovoFornitoreMastroNazioneEDuplicati
    // checks the effect on a record.
    EXPECT_FALSE(f.CercaCodiceFiscaleDoppio);
    // The presentation account must be checked straight after the agency. A missing IdContoPresent
    // fails too, since indexOf would give -1 and the right side is never below 0.
    EXPECT_EQ(f.OrdineSalvataggio.indexOf(QStringLiteral("IdContoPresent")),
              f.OrdineSalvataggio.indexOf(QStringLiteral("IdAgenzia")) + 1);

    // The customer half comes first, while Imp still holds the customer settings. The same write
    // and change are then repeated on a supplier, so the settings are what makes the difference to
    // IdStatoIBAN.
    Nuovo();
    Scrivi("IdNazione", QStringLiteral("IT"));
    Regole->Cambiato(QStringLiteral("IdNazione"));
    EXPECT_EQ(Campo("IdStatoIBAN"), QString());
    Tabella.Cancel();

    Imp = f;
    TXTable fornitori;
    fornitori.SetDatabase(&Ditta.Db);
    fornitori.SetTableName(QStringLiteral("Fornitori"));
    fornitori.SetIndexFieldNames(QStringLiteral("IdConto"));
    fornitori.Open();
    TXRegoleConto regole(Imp, Par, fornitori, &Ditta.Db, Ambiente);
    fornitori.Append();
    regole.Scrivi(QStringLiteral("IdNazione"), QStringLiteral("IT"));
    regole.Cambiato(QStringLiteral("IdNazione"));
    EXPECT_EQ(fornitori.FieldByName(QStringLiteral("IdStatoIBAN"))->AsString(), QStringLiteral("IT"));
    fornitori.Cancel();
}

// The descriptions beside the coded fields follow the record shown; a code that is empty, 0,
// unknown or holding a quote, and a code table without the column, leave them empty.
TEST(DescrizioniConti, SeguonoIlRecordMostrato)
{
    // The first customer has a code that resolves in nearly all the fields. The second has the
    // difficult ones: an unknown nation, an empty master, agency 0, an agent and a zone containing
    // a quote, and a destination that belongs to no row of its own.
    DittaConti ditta{QStringLiteral(
        "INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('001', 'Agente uno'), ('002', 'Agente due');"
        "INSERT INTO StatoConti (IdStato, DsStato) VALUES (0, 'Normale'), (10, 'Obsoleto');"
        "INSERT INTO Fornitori (IdConto, RagioneSociale) VALUES ('F0000001', 'Fornitore Uno');"
        "INSERT INTO Clienti (IdConto, RagioneSociale, IdNazione, IdProvincia, IdMastro, IdBanca, IdAgenzia, "
        "IdAgente1, IdAgente2, IdStato, IdContoRif, IdLingua, FlDestinazioni, IdDestinazioneAmm, IdEsclusione, "
        "IdZona) VALUES "
        "('00000001', 'Uno', 'IT', 'TN', '0200', 1, 2, '001', '002', 0, 'F0000001', 1, 1, 0, 'AGDI', 'NE'),"
        "('00000002', 'Due', 'XX', '', '', 1, 0, 'Z''Z', '', 10, '', 0, 2, 0, '', 'D''A');"
        "INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale) VALUES "
        "('CL', '00000001', 1, 'Magazzino Nord'), ('CL', '00000002', 1, 'Altro');")};
    TXTable t;
    t.SetDatabase(&ditta.Db);
    t.SetTableName(QStringLiteral("Clienti"));
    t.SetIndexFieldNames(QStringLiteral("IdConto"));
    const TImpostazioniConto imp = ImpostazioniClienti();
    // The description fields are added before the table is opened, and they stay defined when it
    // is closed and opened again further down.
    AggiungiDescrizioniCodici(t, &ditta.Db, DescrizioniCodici(imp));
    t.Open();
    // Looks the field up at each call, so the same helper gives the descriptions of whichever
    // record is current.
    const auto ds = [&t](const char *c) { return t.FieldByName(QLatin1String(c))->AsString(); };
    EXPECT_EQ(ds("_DsNazione"), QStringLiteral("Italia"));
    EXPECT_EQ(ds("_DsProvincia"), QStringLiteral("Trento"));
    EXPECT_EQ(ds("_DsMastro"), QStringLiteral("Clienti"));
    EXPECT_EQ(ds("_DsBanca"), QStringLiteral("Banca Demo del Nord"));
    EXPECT_EQ(ds("_ABI"), QStringLiteral("03069"));
    EXPECT_EQ(ds("_DsAgenzia"), QStringLiteral("Filiale di Verona"));
    EXPECT_EQ(ds("_CAB"), QStringLiteral("11701"));
    EXPECT_EQ(ds("_DsAgente1"), QStringLiteral("Agente uno"));
    EXPECT_EQ(ds("_DsAgente2"), QStringLiteral("Agente due"));
    EXPECT_EQ(ds("_DsStato"), QStringLiteral("Normale"));
    EXPECT_EQ(ds("_DsContoRif"), QStringLiteral("Fornitore Uno"));
    EXPECT_EQ(ds("_DsLingua"), QStringLiteral("Italiano"));
    EXPECT_EQ(ds("_DsDestinazione"), QStringLiteral("Magazzino Nord"));
    EXPECT_EQ(ds("_DsZona"), QStringLiteral("Nord Est"));
    EXPECT_EQ(ds("_DsDestinazioneAmm"), QString());
    // The demo's exclusions have no description column.
    EXPECT_EQ(ds("_DsEsclusione"), QString());

    // The table is ordered by IdConto, so the next record is 00000002.
    t.Next();
    EXPECT_EQ(ds("IdConto"), QStringLiteral("00000002"));
    for (const char *c : {"_DsNazione", "_DsMastro", "_DsAgenzia", "_CAB", "_DsAgente1", "_DsAgente2", "_DsContoRif",
                          "_DsLingua", "_DsZona"})
        EXPECT_EQ(ds(c), QString()) << c;
    // Bank and agency are resolved separately: this customer has bank 1 with agency 0, so the
    // bank's code is shown while the agency's description and _CAB stay empty.
    EXPECT_EQ(ds("_ABI"), QStringLiteral("03069"));
    EXPECT_EQ(ds("_DsStato"), QStringLiteral("Obsoleto"));
    EXPECT_EQ(ds("_DsDestinazione"), QString());  // destination 2 of that customer does not exist

    // A code typed while editing shows its description at once; the table reopens with them.
    t.Edit();
    // The description is read before any Post: it follows the value in the edited record, not the
    // one stored in the table.
    t.FieldByName(QStringLiteral("IdAgente1"))->SetAsString(QStringLiteral("002"));
    EXPECT_EQ(ds("_DsAgente1"), QStringLiteral("Agente due"));
    t.Cancel();
    // AggiungiDescrizioniCodici is not called a second time; reopening alone must bring the
    // descriptions back, starting from the first customer.
    t.Close();
    t.Open();
    EXPECT_EQ(ds("_DsNazione"), QStringLiteral("Italia"));
}

// A supplier shows its presentation bank account and its reference customer; the codes its pages
// do not show get no description at all.
TEST(DescrizioniConti, QuelleDelFornitore)
{
    DittaConti ditta{QStringLiteral(
        "INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000009', 'Cliente Nove');"
        "INSERT INTO Fornitori (IdConto, RagioneSociale, IdBanca, IdAgenzia, IdContoPresent, IdContoRif, IdMastro, "
        "IdAgente2, IdZonaConsegna) VALUES "
        "('F0000001', 'Uno', 2, 1, 'CC02', '00000009', '0400', '001', 'G1'),"
        "('F0000002', 'Due', 1, 1, 'C''C', 'F0000001', '', '', '');")};
    TXTable t;
    t.SetDatabase(&ditta.Db);
    t.SetTableName(QStringLiteral("Fornitori"));
    t.SetIndexFieldNames(QStringLiteral("IdConto"));
    AggiungiDescrizioniCodici(t, &ditta.Db, DescrizioniCodici(ImpostazioniFornitori()));
    t.Open();
    const auto ds = [&t](const char *c) { return t.FieldByName(QLatin1String(c))->AsString(); };
    EXPECT_EQ(ds("_DsContoPresent"), QStringLiteral("Conto anticipi fatture"));
    EXPECT_EQ(ds("_DsContoRif"), QStringLiteral("Cliente Nove"));
    EXPECT_EQ(ds("_DsBanca"), QStringLiteral("Cassa Rurale Demo"));
    EXPECT_EQ(ds("_ABI"), QStringLiteral("08327"));
    EXPECT_EQ(ds("_DsAgenzia"), QStringLiteral("Sede di Trento"));
    EXPECT_EQ(ds("_CAB"), QStringLiteral("01801"));
    EXPECT_EQ(ds("_DsMastro"), QStringLiteral("Fornitori"));
    // The first supplier has values in IdAgente2 and IdZonaConsegna, so the fields are missing
    // because of the supplier's settings and not because the codes are empty. FindField returns
    // null for a name it does not find, which lets the test check for absence.
    for (const char *c : {"_DsAgente2", "_DsZonaConsegna", "_DsDestinazione", "_DsDestinazioneAmm"})
        EXPECT_EQ(t.FindField(QLatin1String(c)), nullptr) << c;

    // A quoted unknown account and a reference that is a supplier, not a customer, show nothing.
    t.Next();
    EXPECT_EQ(ds("_DsContoPresent"), QString());
    EXPECT_EQ(ds("_DsContoRif"), QString());
    // Both suppliers have agency 1, but under banks 2 and 1, and the descriptions differ. The
    // agency must therefore be looked up by bank and agency together; by its own number alone it
    // would be ambiguous.
    EXPECT_EQ(ds("_DsAgenzia"), QStringLiteral("Sede di Milano"));
    EXPECT_EQ(ds("_CAB"), QStringLiteral("01600"));
}

TEST(DescrizioniConti, FiltriDelleRicercheDeiCodici)
{
    EXPECT_EQ(FiltroRicercaAgenzie(3), QStringLiteral(" Agenzie.IdBanca = 3"));
    // Kinds 1 to 4 belong to customers and 5 to 8 to suppliers, so a search for one side does not
    // offer the other's masters.
    EXPECT_EQ(FiltroRicercaMastri(ImpostazioniClienti()), QStringLiteral(" Mastri.FlTipoMastro IN ( 1, 2, 3, 4 )"));
    EXPECT_EQ(FiltroRicercaMastri(ImpostazioniFornitori()), QStringLiteral(" Mastri.FlTipoMastro IN ( 5, 6, 7, 8 )"));
    EXPECT_EQ(FiltroRicercaDestinazioni(ImpostazioniClienti(), QStringLiteral("D'A"), false),
              QStringLiteral("Destinazioni.IdContoTp = N'CL' AND Destinazioni.IdConto = N'D''A'"));
    // The last argument adds the FlTipo = 2 condition; with false, as above, all the destinations
    // of the account are offered.
    EXPECT_EQ(FiltroRicercaDestinazioni(ImpostazioniClienti(), QStringLiteral("00000001"), true),
              QStringLiteral("Destinazioni.IdContoTp = N'CL' AND Destinazioni.IdConto = N'00000001' AND "
                             "Destinazioni.FlTipo = 2"));
}

// Every search named for a coded field has its descriptor, which runs on the company's tables with
// the conditions the form adds and gives the columns it declares.
TEST(DescrizioniConti, DescrittoriDeiCodiciEseguibili)
{
    DittaConti ditta;
    // Keyed by the name of the search, not of the field. The customer's conditions are used for
    // the supplier's searches as well, because what matters here is that the statement runs, not
    // which rows it returns.
    const QHash<QString, QString> condizioni = {
        {QStringLiteral("Agenzie"), FiltroRicercaAgenzie(1)},
        {QStringLiteral("Mastri"), FiltroRicercaMastri(ImpostazioniClienti())},
        {QStringLiteral("Destinazioni"), FiltroRicercaDestinazioni(ImpostazioniClienti(), QStringLiteral("00000001"), true)},
    };
    for (const TImpostazioniConto &imp : {ImpostazioniClienti(), ImpostazioniFornitori()}) {
        // The key is the coded field and the value the name of its search, which is also the name
        // of the descriptor file. Both go into nome, so a failure says which field and which
        // search are concerned.
        const QHash<QString, QString> ricerche = RicercheCodici(imp);
        for (auto it = ricerche.cbegin(); it != ricerche.cend(); ++it) {
            const std::string nome = it.key().toStdString() + " " + it.value().toStdString();
            QString testo;
            // An ASSERT, because without the descriptor's text nothing below can be built. It ends
            // the whole test, so searches after the first missing file are not tried.
            ASSERT_TRUE(LeggiFileTesto(PercorsoProva(ppRisorse, "/dictionary/") + it.value() +
                                           QStringLiteral(".ric"),
                                       testo))
                << nome;
            const QStringList righe = testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QString sql = QStringLiteral("SELECT ") + ValoreRicerca(righe, QStringLiteral("Select"));
            // The condition is joined with WHERE, which works as long as the Select of these three
            // descriptors has no WHERE of its own.
            if (condizioni.contains(it.value()))
                sql += QStringLiteral(" WHERE ") + condizioni.value(it.value());
            TXQuery q;
            q.SetDatabase(&ditta.Db);
            q.UsaDizionario = false;
            q.SetSQL(ditta.Db.AdattaSQL(sql));
            EXPECT_NO_THROW(q.Open()) << nome;
            // A column added to the Select but not declared in the descriptor, or the reverse,
            // shows up here as a different count.
            EXPECT_EQ(q.Fields().size(), NumeroColonneRicerca(righe, it.value())) << nome;
        }
    }
}

namespace {

// The rules on a supplier record: the same base with the supplier's settings over Fornitori.
struct RegoleFornitore : BaseConti {
    // The base constructor has already opened Clienti and built customer rules, so the table is
    // closed before its name changes and the rules are built again. The two added masters, of
    // kinds 7 and 6, give suppliers more than one to choose from. F0000001 receives a tax code so
    // that a repeated one can be tried.
    RegoleFornitore()
    {
        Ditta.Esegui(QStringLiteral(
            "INSERT INTO Mastri VALUES ('0450', 'Fornitori esteri', 7, 2, 'CEE0400', 'CEE0401', 0),"
            "('0460', 'Fornitori diversi', 6, 2, 'CEE0400', 'CEE0401', 0);"
            "UPDATE Fornitori SET CodiceFiscale = 'RSSMRA70A01H501S', IdMastro = '0400' WHERE IdConto = 'F0000001';"));
        Imp = ImpostazioniFornitori();
        Tabella.Close();
        Tabella.SetTableName(QStringLiteral("Fornitori"));
        Tabella.Open();
        Regole = std::make_unique<TXRegoleConto>(Imp, Par, Tabella, &Ditta.Db, Ambiente);
    }
    void NuovoFornitoreValido()
    {
        // NuovoValido writes master 0200, which is a customers' master and stops a supplier, so it
        // is replaced with 0400 afterwards.
        NuovoValido();
        Scrivi("IdMastro", QStringLiteral("0400"));
    }
};

} // namespace

TEST_F(RegoleFornitore, RegoleProprieDelFornitore)
{
    const struct {
        const char *campo;
        QVariant valore;
        const char *esito;
    } casi[] = {
        {"IdContropartita", QStringLiteral("0601001"), ""},
        {"IdContropartita", QString(), ""},
        {"IdContropartita", QStringLiteral("06'01"), "E:Codice contropartita non valido"},
        {"IdContoCEEDare", QStringLiteral("CEE0400"), ""},
        {"IdContoCEEDare", QStringLiteral("CEE9999"), "E:Codice conto CEE non valido"},
        {"IdContoCEEAvere", QStringLiteral("NO"), "E:Codice conto CEE non valido"},
        {"IdContoPresent", QStringLiteral("CC01"), ""},
        {"IdContoPresent", QStringLiteral("ZZ"), "E:Codice conto di presentazione non valido"},
        // The reference account is a customer with the same VAT number.
        {"IdContoRif", QStringLiteral("00000001"), ""},
        {"IdContoRif", QStringLiteral("00000002"), "E:Codice non valido"},
        {"IdContoRif", QStringLiteral("F0000001"), "E:Codice cliente non valido"},
        {"IdContoAlter", QStringLiteral("F0000002"), ""},
        {"IdContoAlter", QStringLiteral("00000001"), "E:Conto alternativo non valido"},
        {"IdMastro", QStringLiteral("0450"), ""},
        {"IdMastro", QStringLiteral("0200"), "S"},
    };
    for (const auto &c : casi) {
        NuovoFornitoreValido();
        // Gives the supplier the VAT number of customer 00000001, which makes that customer
        // acceptable as reference account. Customer 00000002 exists but has no VAT number and is
        // refused, with a different text from a code that is not a customer at all.
        Scrivi("PartitaIVA", QStringLiteral("61875310437"));
        Scrivi(c.campo, c.valore);
        EXPECT_EQ(Esito([&] { Regole->Imposta(QLatin1String(c.campo), true); }), QString::fromUtf8(c.esito))
            << c.campo << " " << c.valore.toString().toStdString();
        Tabella.Cancel();
    }
    // A customer has none of the supplier's accounting rules.
    Imp = ImpostazioniClienti();
    Tabella.Close();
    Tabella.SetTableName(QStringLiteral("Clienti"));
    Tabella.Open();
    NuovoValido();
    Scrivi("IdContoPresent", QStringLiteral("ZZ"));
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdContoPresent"), true); }), QString());
    Tabella.Cancel();
}

TEST_F(RegoleFornitore, UnContoBancarioVuoleBancaEAgenzia)
{
    // Bank and agency are demanded when the IBAN country and the account number are both filled
    // in. The last two cases leave out one or the other, and the save passes with bank and agency
    // at 0.
    const struct {
        const char *iban, *conto;
        int banca, agenzia;
        bool rifiutato;
    } casi[] = {
        {"IT", "000000123456", 0, 0, true},
        {"IT", "000000123456", 1, 1, false},
        {"", "000000123456", 0, 0, false},
        {"IT", "", 0, 0, false},
    };
    for (const auto &c : casi) {
        NuovoFornitoreValido();
        Scrivi("IdStatoIBAN", QLatin1String(c.iban));
        Scrivi("CCFornitore", QLatin1String(c.conto));
        Scrivi("IdBanca", c.banca);
        Scrivi("IdAgenzia", c.agenzia);
        EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(); }),
                  c.rifiutato ? QStringLiteral("E:E' necessario inserire nella linguetta \"Commerciale\" la banca e "
                                               "l'agenzia.")
                              : QString())
            << c.iban << "/" << c.conto << "/" << c.banca;
        if (!c.rifiutato) {
            EXPECT_EQ(Tabella.FieldByName(QStringLiteral("DataModifica"))->AsDateTime(), Par.DataLavoro);
        }
        Tabella.Cancel();
    }
}

TEST_F(RegoleFornitore, NuovoFornitoreMastroNazioneEDuplicati)
{
    // No default payment for suppliers; two masters of the suppliers' kinds leave the choice open.
    Par.PagamentoUtente = QStringLiteral("RD");
    Nuovo();
    Regole->NuovoRecord();
    EXPECT_EQ(Campo("IdPagamento"), QString());
    EXPECT_EQ(Campo("IdMastro"), QString());
    Tabella.Cancel();
    // With 0400, 0450 and 0460 in place no master was chosen. Once the two added ones are gone,
    // 0400 is the single candidate and becomes the default.
    Ditta.Esegui(QStringLiteral("DELETE FROM Mastri WHERE IdMastro IN ('0450', '0460')"));
    Nuovo();
    Regole->NuovoRecord();
    EXPECT_EQ(Campo("IdMastro"), QStringLiteral("0400"));
    Tabella.Cancel();
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO Mastri VALUES ('0450', 'Fornitori esteri', 7, 2, 'CEE0400', 'CEE0401', 0),"
        "('0460', 'Fornitori diversi', 6, 2, 'CEE0400', 'CEE0401', 0)"));
    // The lookup may hold rows read while 0400 was alone. Closing it means that the masters just
    // inserted are read the next time it is opened; the check covers the case of no lookup by that
    // name.
    if (TDataSet *lk = Ambiente.Lookup(QStringLiteral("lkMastri")))
        lk->Close();

    // Kinds 5 and 7 bring the default nation and the accounting currency; 6 leaves them.
    for (const auto &[mastro, nazionale] : {std::pair{"0450", true}, std::pair{"0460", false}}) {
        NuovoFornitoreValido();
        Scrivi("IdNazione", QStringLiteral("FR"));
        Regole->Cambiato(QStringLiteral("IdNazione"));
        // Written after the nation's change, which sets the currency itself. USD is therefore what
        // the record holds when the master changes, and it can be seen whether the master replaces
        // it: 0450 does, 0460 does not.
        Scrivi("IdDivisa", QStringLiteral("USD"));
        Scrivi("IdMastro", QLatin1String(mastro));
        Regole->Cambiato(QStringLiteral("IdMastro"));
        EXPECT_EQ(Campo("IdNazione"), nazionale ? QStringLiteral("IT") : QStringLiteral("FR")) << mastro;
        EXPECT_EQ(Campo("IdDivisa"), nazionale ? QStringLiteral("EUR") : QStringLiteral("USD")) << mastro;
        // With 0450 the IBAN country becomes IT as well, although no test step writes it: the
        // master brings the nation, and the nation's change rule sets the country for a supplier.
        EXPECT_EQ(Campo("IdStatoIBAN"), nazionale ? QStringLiteral("IT") : QString()) << mastro;
        EXPECT_EQ(Campo("IdContoCEEAvere"), QStringLiteral("CEE0401"));
        Tabella.Cancel();
    }

    // A VAT number in use is told with the supplier that has it; a shared tax code is not.
    NuovoFornitoreValido();
    Ui.Messaggi.clear();
    // Customer 00000001 has this VAT number too, but the message names F0000001: the search stays
    // within the table of the record being edited.
    Scrivi("PartitaIVA", QStringLiteral("61875310437"));
    Regole->Cambiato(QStringLiteral("PartitaIVA"));
    EXPECT_EQ(UltimoMessaggio(), QStringLiteral("Partita Iva gia' usata per il codice F0000001 Fornitore Uno"));
    Ui.Messaggi.clear();
    // This is the tax code given to F0000001 in the constructor, so the silence comes from the
    // supplier's settings and not from the lack of a match.
    Scrivi("CodiceFiscale", QStringLiteral("RSSMRA70A01H501S"));
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("CodiceFiscale"), true); }), QString());
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << UltimoMessaggio().toStdString();
    Tabella.Cancel();
}
