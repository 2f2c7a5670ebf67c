// The provisional suppliers' rules on a record of a company with provisional and definitive
// suppliers sharing codes and VAT numbers: the new record's ledger and what follows from its kind,
// the code and VAT warnings, the field checks and their order, the copy, the delete as one unit
// and the print's condition.

#include "crm/accounts/forms/regole_fornitori_provv.h"

#include "context/contatori_conti.h"
#include "data/query.h"
#include "regole_prospetto_prova.h"

#include <gtest/gtest.h>

namespace {

const char *const kFornitori =
    "INSERT INTO FornitoriProvv (IdContoTp, IdConto, RagioneSociale, IdIso, PartitaIVA) VALUES "
    "('FP', '00000001', 'Alfa in prova', 'IT', '01234567897'), ('FP', '00000002', 'Beta in prova', 'IT', ''),"
    "('FP', '00000003', 'Gamma in prova', 'IT', '22222222222');"
    "INSERT INTO Fornitori (IdConto, RagioneSociale, IdIso, PartitaIVA) VALUES "
    "('00000050', 'Fornitore Delta', 'IT', '01234567897'), ('00000051', 'Fornitore Epsilon', 'IT', '33333333333');";

struct RegoleFornitoriProvv : RegoleProspettoProva<TXRegoleFornitoriProvv> {
    RegoleFornitoriProvv()
        : RegoleProspettoProva(QStringLiteral("FornitoriProvv"), QString::fromUtf8(kFornitori), "DittaFornitoriProvv")
    {
        Crea(false);
    }
    void Crea(bool calcola) { Regole = std::make_unique<TXRegoleFornitoriProvv>(Par, Tabella, &Ditta.Db, Ambiente, calcola); }
    // A new supplier that passes every rule.
    void Nuovo(const QString &codice = QStringLiteral("00000009"))
    {
        Tabella.Append();
        Regole->NuovoRecord(codice);
        Scrivi("RagioneSociale", QStringLiteral("Nuovo in prova"));
        Scrivi("IdPagamento", QStringLiteral("RD"));
    }
    QString Campo(const char *campo) { return RegoleProspettoProva::Campo(campo).trimmed(); }
    QStringList Mostrati()
    {
        QStringList t;
        for (const auto &m : Ui.Messaggi)
            t << m.testo;
        for (const auto &d : Ui.Domande)
            t << d.testo;
        return t;
    }
};

} // namespace

// The smallest ledger of kinds 5 to 8 is taken however many there are; kinds 5 and 7 bring the
// company's nation (with its ISO code and language) and the accounting currency.
TEST_F(RegoleFornitoriProvv, NuovoSulMastroPiuPiccolo)
{
    const struct {
        int tipo;
        bool nazionale;
    } casi[] = {{5, true}, {6, false}, {7, true}, {8, false}};
    for (const auto &c : casi) {
        // A code of its own for each kind: the ledger lookup keeps the row it last read.
        const QString mastro = QStringLiteral("030%1").arg(c.tipo);
        Ditta.Esegui(QStringLiteral("DELETE FROM Mastri WHERE IdMastro LIKE '030_';"
                                    "INSERT INTO Mastri VALUES ('%1', 'Fornitori prova', %2, 2, 'CEE0300', 'CEE0301', 0);")
                         .arg(mastro)
                         .arg(c.tipo));
        Tabella.Append();
        // The demo's table defaults nation and currency: cleared, to see what the ledger alone brings.
        Scrivi("IdNazione", QString());
        Scrivi("IdDivisa", QString());
        Regole->NuovoRecord(QStringLiteral("00000009"));
        Scrivi("IdPagamento", QStringLiteral("RD"));
        EXPECT_EQ(Campo("IdContoTp"), QStringLiteral("FP"));
        EXPECT_EQ(Campo("IdMastro"), mastro) << c.tipo;
        EXPECT_EQ(Campo("IdContoCEEDare"), QStringLiteral("CEE0300"));
        EXPECT_EQ(Tabella.FieldByName(QStringLiteral("FlTipoConto"))->AsInteger(), 2);
        EXPECT_EQ(Tabella.FieldByName(QStringLiteral("DataCreazione"))->AsFloat(), Par.DataLavoro);
        if (c.nazionale) {
            EXPECT_EQ(Campo("IdNazione"), QStringLiteral("IT")) << c.tipo;
            EXPECT_EQ(Campo("IdIso"), QStringLiteral("IT"));
            EXPECT_EQ(Tabella.FieldByName(QStringLiteral("IdLingua"))->AsInteger(), 1);
            EXPECT_EQ(Campo("IdDivisa"), QStringLiteral("EUR"));
            EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(false, 0); }), QString()) << c.tipo;
        } else {
            EXPECT_TRUE(Campo("IdNazione").isEmpty()) << c.tipo;
            EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(false, 0); }), QStringLiteral("E:Codice nazione non valido"));
        }
        Tabella.Cancel();
    }
}

// The code: a provisional supplier's always, a definitive supplier's only when codes are typed by
// hand; a counter behind the table proposes a taken code, which is dropped.
TEST_F(RegoleFornitoriProvv, CodiceGiaPresente)
{
    const struct {
        bool calcola;
        const char *codice, *messaggio;
    } casi[] = {
        {false, "00000001", "Codice conto già presente su fornitori provvisori"},
        {true, "00000001", "Codice conto già presente su fornitori provvisori"},
        {false, "00000050", "Codice conto già presente su fornitori definitivi"},
        {true, "00000050", ""},
        {false, "00000077", ""},
        {false, "0'1", ""},
    };
    for (const auto &c : casi) {
        Crea(c.calcola);
        Nuovo(QString());
        Ui.Messaggi.clear();
        Scrivi("IdConto", QLatin1String(c.codice));
        const QString atteso = QString::fromUtf8(c.messaggio);
        EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdConto")); }), atteso.isEmpty() ? QString() : QStringLiteral("S"))
            << c.codice << " " << c.calcola;
        EXPECT_EQ(Mostrati(), atteso.isEmpty() ? QStringList() : QStringList{atteso}) << c.codice;
        Tabella.Cancel();
    }
    Crea(true);
    Ui.Messaggi.clear();
    Nuovo(QStringLiteral("00000002"));
    EXPECT_TRUE(Campo("IdConto").isEmpty());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Codice conto già presente su fornitori provvisori")});
    Tabella.Cancel();
}

// Numbered codes without a counter row: the first code is "00000001" and the row is made; a table
// already holding that code drops it and the user types one.
TEST_F(RegoleFornitoriProvv, PrimoCodiceSenzaContatore)
{
    Ditta.Esegui(QStringLiteral("DELETE FROM Contatori WHERE Tabella = 'FornitoriProvv_CP'"));
    TXQuery qtmp;
    qtmp.SetDatabase(&Ditta.Db);
    TXContatoreConti contatore(&qtmp, ImpostazioniFornitoriProvv().ChiaveContatore, true);
    Crea(true);
    Ditta.Esegui(QStringLiteral("DELETE FROM FornitoriProvv"));
    Tabella.Refresh();
    Nuovo(contatore.ProssimoCodice());
    EXPECT_EQ(Campo("IdConto"), QStringLiteral("00000001"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Contatori WHERE Tabella = 'FornitoriProvv_CP'")), 1);
    Tabella.Post();
    contatore.RegistraCodiceSalvato(QStringLiteral("00000001"));
    EXPECT_EQ(Conta(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'FornitoriProvv_CP'")), 1);

    Ditta.Esegui(QStringLiteral("UPDATE Contatori SET Contatore = 0 WHERE Tabella = 'FornitoriProvv_CP'"));
    Ui.Messaggi.clear();
    Nuovo(contatore.ProssimoCodice());
    EXPECT_TRUE(Campo("IdConto").isEmpty());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Codice conto già presente su fornitori provvisori")});
    Tabella.Cancel();
}

// The VAT number is looked up among the provisional suppliers, then the suppliers, on every change,
// an emptied number included; the record itself is left out and the value stays.
TEST_F(RegoleFornitoriProvv, PartitaIvaGiaUsata)
{
    const struct {
        const char *codice, *partitaIva;
        QStringList avvisi;
    } casi[] = {
        {"00000009", "01234567897",
         {QStringLiteral("Partita Iva già usata per il codice 00000001 Alfa in prova"),
          QStringLiteral("Partita Iva già usata per il codice 00000050 Fornitore Delta")}},
        {"00000009", "33333333333", {QStringLiteral("Partita Iva già usata per il codice 00000051 Fornitore Epsilon")}},
        {"00000009", "", {QStringLiteral("Partita Iva già usata per il codice 00000002 Beta in prova")}},
        {"00000002", "", {}},
        {"00000009", "44444444444", {}},
        {"00000009", "01'23", {}},
    };
    for (const auto &c : casi) {
        Nuovo(QString());
        Scrivi("IdConto", QLatin1String(c.codice));
        Scrivi("PartitaIVA", QLatin1String(c.partitaIva));
        Ui.Messaggi.clear();
        Regole->Cambiato(QStringLiteral("PartitaIVA"), false);
        EXPECT_EQ(Mostrati(), c.avvisi) << c.codice << " " << c.partitaIva;
        EXPECT_EQ(Campo("PartitaIVA"), QLatin1String(c.partitaIva));
        Tabella.Cancel();
    }
}

TEST_F(RegoleFornitoriProvv, ControlliDeiCampi)
{
    const struct {
        const char *campo;
        QVariant valore;
        const char *esito, *mostrato;
    } casi[] = {
        {"IdMastro", QStringLiteral("ZZZ"), "E:Mastro non esistente", ""},
        {"IdMastro", QString(), "E:Mastro non esistente", ""},
        {"IdMastro", QStringLiteral("0200"), "S", "Tipo mastro non valido"},
        {"IdPagamento", QString(), "E:Codice pagamento non valido", ""},
        {"IdNazione", QString(), "E:Codice nazione non valido", ""},
        {"IdDivisa", QString(), "E:Codice divisa non valido", ""},
        {"IdProvincia", QString(), "", ""},
        {"IdBanca", 0, "", ""},
        {"IdBanca", 99, "E:Codice banca non valido", ""},
        {"IdAgenzia", 7, "E:Codice agenzia non valido", ""},
        {"PartitaIVA", QStringLiteral("01234567890"), "S", "Partita Iva errata. Proseguo ? "},
        // A numeric tax code is a VAT number.
        {"CodiceFiscale", QStringLiteral("01234567890"), "S", "Partita Iva errata. Proseguo ? "},
        {"CodiceFiscale", QStringLiteral("01234567897"), "", ""},
        {"CodiceFiscale", QStringLiteral("RSSMRA70A01H501X"), "S", "Codice fiscale errato. Proseguo ? "},
        {"IdEsenzione", QStringLiteral("ZZ"), "E:Codice esenzione IVA non esistente", ""},
        {"IdEsenzione", QStringLiteral("22"), "", "Attenzione, il codice Iva inserito non corrisponde ad un titolo di esenzione"},
        {"IdPorto", QStringLiteral("ZZZ"), "E:Codice porto non valido", ""},
        {"IdSpedizione2", QStringLiteral("ZZZ"), "E:Codice spedizioniere 2 non valido", ""},
        {"IdTipoTrasporto", 99, "E:Codice tipo trasporto non valido", ""},
        {"IdAttivita", QStringLiteral("ZZZ"), "E:Codice attivita non valido", ""},
        {"IdContoPresent", QStringLiteral("ZZ"), "E:Codice conto di presentazione non valido", ""},
        {"IdContoPresent", QStringLiteral("CC01"), "", ""},
    };
    for (const auto &c : casi) {
        Nuovo();
        Ui.Messaggi.clear();
        Ui.Domande.clear();
        Scrivi(c.campo, c.valore);
        EXPECT_EQ(Esito([&] { Regole->Imposta(QLatin1String(c.campo)); }), QString::fromUtf8(c.esito)) << c.campo;
        const QString mostrato = QString::fromUtf8(c.mostrato);
        EXPECT_EQ(Mostrati(), mostrato.isEmpty() ? QStringList() : QStringList{mostrato}) << c.campo;
        Tabella.Cancel();
    }
    EXPECT_EQ(Ambiente.Listini.size(), 0);

    // A ledger of kind 5 chosen later brings the nation and the accounting currency.
    Nuovo();
    Scrivi("IdNazione", QStringLiteral("FR"));
    Regole->Cambiato(QStringLiteral("IdNazione"), false);
    EXPECT_EQ(Campo("IdIso"), QStringLiteral("FR"));
    Scrivi("IdDivisa", QStringLiteral("USD"));
    Scrivi("IdMastro", QStringLiteral("0400"));
    Regole->Cambiato(QStringLiteral("IdMastro"), false);
    EXPECT_EQ(Campo("IdNazione"), QStringLiteral("IT"));
    EXPECT_EQ(Campo("IdIso"), QStringLiteral("IT"));
    EXPECT_EQ(Campo("IdDivisa"), QStringLiteral("EUR"));
    Tabella.Cancel();
}

TEST_F(RegoleFornitoriProvv, ControlliPrimaDelSalvataggio)
{
    // The order decides which refusal is seen: the nation before the payment, the payment before
    // the currency; the purchase price list is asked of its own rule.
    Nuovo();
    Scrivi("IdPagamento", QString());
    Scrivi("IdNazione", QString());
    Scrivi("IdDivisa", QString());
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(false, 0); }), QStringLiteral("E:Codice nazione non valido"));
    Scrivi("IdNazione", QStringLiteral("IT"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(false, 0); }), QStringLiteral("E:Codice pagamento non valido"));
    Scrivi("IdPagamento", QStringLiteral("RD"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(false, 0); }), QStringLiteral("E:Codice divisa non valido"));
    Scrivi("IdDivisa", QStringLiteral("EUR"));
    // The business line and the presentation account are the user's changes only.
    Scrivi("IdAttivita", QStringLiteral("ZZZ"));
    Scrivi("IdContoPresent", QStringLiteral("ZZ"));
    Scrivi("IdListino", QStringLiteral("L1"));
    Ambiente.Listini.clear();
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(false, 0); }), QString());
    EXPECT_EQ(Ambiente.Listini, QStringList{QStringLiteral("L1/1/1")});
    Ambiente.ListinoValido = false;
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(false, 0); }), QStringLiteral("S"));
    Ambiente.ListinoValido = true;
    Tabella.Post();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM FornitoriProvv WHERE IdContoTp = 'FP' AND IdConto = '00000009'")), 1);
}

TEST_F(RegoleFornitoriProvv, Duplicazione)
{
    Tabella.Append();
    Scrivi("IdConto", QStringLiteral("00000003"));
    Scrivi("IdFornitore", QStringLiteral("00000050"));
    Scrivi("DataDefStato", EncodeDate(2025, 1, 1));
    Scrivi("DataCreazione", EncodeDate(2020, 1, 1));
    Regole->DuplicaRecord(QStringLiteral("00000010"));
    EXPECT_TRUE(Campo("IdFornitore").isEmpty());
    EXPECT_TRUE(Tabella.FieldByName(QStringLiteral("DataDefStato"))->IsNull());
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("DataCreazione"))->AsFloat(), Par.DataLavoro);
    EXPECT_EQ(Campo("IdConto"), QStringLiteral("00000010"));
    Tabella.Cancel();
    // Without numbering the copy keeps the code for the user to change.
    Tabella.Append();
    Scrivi("IdConto", QStringLiteral("00000003"));
    Regole->DuplicaRecord(QString());
    EXPECT_EQ(Campo("IdConto"), QStringLiteral("00000003"));
    Tabella.Cancel();
}

TEST_F(RegoleFornitoriProvv, Eliminazione)
{
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO OfferteForTeste (KOfferteForT, Anno, Numero, IdFornitoreTp, IdFornitore) VALUES "
        "(1, 2026, 1, 'FP', '00000001'), (2, 2026, 2, 'FO', '00000002');"
        "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto) VALUES "
        "(1, 2026, 1, 'FP', '00000001'), (2, 2026, 2, 'FP', '00000002');"
        "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES "
        "('FP', '00000001', 1, 'Mario'), ('FP', '00000002', 1, 'Anna'), ('FP', '00000003', 1, 'Luca'),"
        "('FP', '00000003', 2, 'Sara'), ('CP', '00000003', 1, 'Altro');"
        "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione) VALUES ('FP', '00000003', 0);"));
    const auto contatti = [this](const char *tp, const char *conto) {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = '%1' AND IdConto = '%2'")
                         .arg(QLatin1String(tp), QLatin1String(conto)));
    };
    TXEliminazioneLead eliminazione(&Ditta.Db, QStringLiteral("FP"), ControlliEliminazioneFornitoriProvv());
    // The offer request is asked first, the movements next; neither touches anything.
    const struct {
        const char *codice, *esito;
    } rifiuti[] = {{"00000001", "E:Impossibile eliminare conto utilizzato in richieste di offerta"},
                   {"00000002", "E:Impossibile eliminare conto. Esistono movimenti di attività"}};
    for (const auto &r : rifiuti) {
        bool scheda = false;
        EXPECT_EQ(Esito([&] { eliminazione.Inizia(QLatin1String(r.codice), [&] { scheda = true; }); }),
                  QString::fromUtf8(r.esito));
        EXPECT_FALSE(scheda);
        EXPECT_EQ(contatti("FP", r.codice), 1);
        EXPECT_FALSE(Ditta.Db.InTransaction());
    }
    // A refused card keeps the contacts.
    EXPECT_EQ(Esito([&] {
                  eliminazione.Inizia(QStringLiteral("00000003"), [] { throw EXError(QStringLiteral("Scheda bloccata")); });
              }),
              QStringLiteral("E:Scheda bloccata"));
    EXPECT_EQ(contatti("FP", "00000003"), 2);
    EXPECT_FALSE(Ditta.Db.InTransaction());
    // The whole unit; another kind's contacts with the same code stay.
    eliminazione.Inizia(QStringLiteral("00000003"), [this] {
        Ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM xcom_DatiAggCFP WHERE IdContoTp = 'FP' AND IdConto = '00000003'"));
    });
    Ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM FornitoriProvv WHERE IdContoTp = 'FP' AND IdConto = '00000003'"));
    eliminazione.Concludi();
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_EQ(contatti("FP", "00000003"), 0);
    EXPECT_EQ(contatti("CP", "00000003"), 1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE IdConto = '00000003'")), 0);
    // A code with a quote is a literal; the row's own failure undoes everything.
    eliminazione.Inizia(QStringLiteral("0'3"), {});
    eliminazione.Annulla();
    EXPECT_FALSE(Ditta.Db.InTransaction());
}

TEST(CondizioneStampaFornitoriProvv, IntervalloDiCodici)
{
    const struct {
        const char *alias, *da, *a, *atteso;
    } casi[] = {
        {"", "00000002", "00000004", "IdConto >= N'00000002' AND IdConto <= N'00000004'"},
        {"F", "00000002", "", "F.IdConto >= N'00000002'"},
        {"", "", "0'4", "IdConto <= N'0''4'"},
        {"", " ", "", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CondizioneStampaProspetto(QLatin1String(c.alias), QString(), QLatin1String(c.da), QLatin1String(c.a)),
                  QLatin1String(c.atteso));
    const TImpostazioniConto imp = ImpostazioniFornitoriProvv();
    EXPECT_EQ(imp.ChiaveContatore, QStringLiteral("FornitoriProvv_CP"));
    EXPECT_EQ(FiltroRicercaMastri(imp), QStringLiteral(" Mastri.FlTipoMastro IN ( 5, 6, 7, 8 )"));
}
