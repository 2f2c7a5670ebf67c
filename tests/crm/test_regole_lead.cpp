// The lead's rules on a lead record of a company with customers, provisional customers and leads
// sharing phones, e-mails and VAT numbers: the defaults of a new and a duplicated lead, the duplicate
// warning, the field rules, the checks before a save, the delete as one unit, the search filter and
// the print's condition.

#include "crm/accounts/forms/regole_lead.h"
#include "percorsi_prova.h"

#include "base/testo_ansi.h"
#include "data/query.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "regole_prospetto_prova.h"

#include <gtest/gtest.h>

namespace {

struct RegoleLead : RegoleProspettoProva<TXRegoleLead> {
    RegoleLead() : RegoleProspettoProva(QStringLiteral("xcom_Lead"), QString())
    {
        Par.PagamentoUtente = QStringLiteral("RD");
        Regole = std::make_unique<TXRegoleLead>(Par, Tabella, &Ditta.Db, Ambiente);
    }
    // A new lead that passes every rule.
    void Nuovo(const QString &codice = QStringLiteral("00000009"))
    {
        Tabella.Append();
        Regole->NuovoRecord(codice);
        Scrivi("RagioneSociale", QStringLiteral("Nuovo lead"));
    }
    QString UltimoMessaggio() { return Ui.Messaggi.isEmpty() ? QString() : Ui.Messaggi.last().testo; }
};

} // namespace

TEST_F(RegoleLead, NuovoEDuplicato)
{
    Nuovo(QStringLiteral("00000009"));
    EXPECT_EQ(Campo("IdContoTp"), QStringLiteral("LE"));
    EXPECT_EQ(Campo("IdConto"), QStringLiteral("00000009"));
    // The smallest ledger of kinds 1 to 4, whatever their number.
    EXPECT_EQ(Campo("IdMastro"), QStringLiteral("0200"));
    EXPECT_EQ(Campo("IdNazione"), QStringLiteral("IT"));
    EXPECT_EQ(Campo("IdIso"), QStringLiteral("IT"));
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("IdLingua"))->AsInteger(), 1);
    EXPECT_EQ(Campo("IdDivisa"), QStringLiteral("EUR"));
    EXPECT_EQ(Campo("IdPagamento"), QStringLiteral("RD"));
    EXPECT_TRUE(Campo("IdAgente1").isEmpty());
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("DataCreazione"))->AsFloat(), Par.DataLavoro);
    Tabella.Post();
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdContoTp = 'LE' AND IdConto = '00000009'")), 1);

    // An agent user's lead is the agent's; without a code from the counter the user types one.
    Par.UtenteAgente = true;
    Par.AgenteUtente = QStringLiteral("A01");
    Regole = std::make_unique<TXRegoleLead>(Par, Tabella, &Ditta.Db, Ambiente);
    Nuovo(QString());
    EXPECT_EQ(Campo("IdAgente1"), QStringLiteral("A01"));
    EXPECT_TRUE(Campo("IdConto").isEmpty());
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 0); }), QStringLiteral("E:Codice lead obbligatorio"));
    Tabella.Cancel();

    // A duplicated lead forgets the customer it became.
    Tabella.Append();
    Scrivi("IdCliente", QStringLiteral("00000077"));
    Scrivi("DataDefStato", EncodeDate(2025, 1, 1));
    Scrivi("DataCreazione", EncodeDate(2020, 1, 1));
    Regole->DuplicaRecord(QStringLiteral("00000010"));
    EXPECT_TRUE(Campo("IdCliente").isEmpty());
    EXPECT_TRUE(Tabella.FieldByName(QStringLiteral("DataDefStato"))->IsNull());
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("DataCreazione"))->AsFloat(), Par.DataLavoro);
    EXPECT_EQ(Campo("IdConto"), QStringLiteral("00000010"));
    Tabella.Cancel();
}

TEST_F(RegoleLead, AvvisoDoppione)
{
    const struct {
        const char *campo, *valore, *atteso;
    } casi[] = {
        {"Telefono1", "0461 111", "Numero di telefono   già presente sul cliente \r\n <00000001> Caseificio Rossi"},
        {"Telefono1", "0461 222",
         "Numero di telefono   già presente sul cliente provvisorio \r\n <00000002> Provvisorio Bianchi"},
        {"EMail", "verdi@x.it", "Indirizzo email  già presente sul lead \r\n <00000003> Lead Verdi"},
        {"PartitaIVA", "11111111111",
         "Partita iva  già presente sul cliente provvisorio \r\n <00000002> Provvisorio Bianchi"},
        // A customer and a lead share it: the first row (the customer) decides.
        {"Telefono1", "0461 555", "Numero di telefono   già presente sul cliente \r\n <00000005> Cantina Neri"},
        {"Telefono1", "0461 999", ""},
        {"Telefono1", "", ""},
        {"PartitaIVA", "01'23", ""},
    };
    for (const auto &c : casi) {
        Nuovo();
        Ui.Messaggi.clear();
        Scrivi(c.campo, QString::fromUtf8(c.valore));
        Regole->Cambiato(QLatin1String(c.campo), true);
        EXPECT_EQ(UltimoMessaggio(), QString::fromUtf8(c.atteso)) << c.campo << " " << c.valore;
        // The value stays.
        EXPECT_EQ(Campo(c.campo), QString::fromUtf8(c.valore));
        // Editing shows nothing.
        Ui.Messaggi.clear();
        Regole->Cambiato(QLatin1String(c.campo), false);
        EXPECT_TRUE(Ui.Messaggi.isEmpty());
        Tabella.Cancel();
    }
    // The lead's own row is left out, but a customer with the lead's code is someone else.
    ASSERT_TRUE(Tabella.Locate(QStringLiteral("IdConto"), QStringLiteral("00000003"), {}));
    Tabella.Edit();
    EXPECT_TRUE(Regole->AvvisoDoppione(QStringLiteral("EMail")).isEmpty());
    Tabella.Cancel();
    ASSERT_TRUE(Tabella.Locate(QStringLiteral("IdConto"), QStringLiteral("00000001"), {}));
    Tabella.Edit();
    Scrivi("Telefono1", QStringLiteral("0461 111"));
    EXPECT_TRUE(Regole->AvvisoDoppione(QStringLiteral("Telefono1")).contains(QLatin1String("<00000001> Caseificio Rossi")));
    Tabella.Cancel();
}

TEST_F(RegoleLead, RegoleDeiCampi)
{
    const struct {
        const char *campo;
        QVariant valore;
        const char *esito;
        const char *mostrato;
    } casi[] = {
        {"IdConto", QStringLiteral("00000003"), "S", "Codice conto gia' presente in anagrafica lead"},
        {"IdConto", QStringLiteral("00000001"), "S", "Codice conto gia' presente in anagrafica lead"},
        {"IdConto", QStringLiteral("00000002"), "", ""},
        {"IdAttivita", QStringLiteral("ZZZ"), "E:Codice non trovato", ""},
        {"IdAttivita", QStringLiteral("ING"), "", ""},
        {"IdGruppo", QStringLiteral("ZZZ"), "E:Codice non trovato", ""},
        {"IdGruppo", QStringLiteral("GR1"), "", ""},
        {"IdEsenzione", QStringLiteral("ZZ"), "E:Codice esenzione IVA non esistente", ""},
        {"IdEsenzione", QStringLiteral("22"), "", "Attenzione, il codice Iva inserito non corrisponde ad un titolo di esenzione"},
        {"IdEsenzione", QStringLiteral("N1"), "", ""},
        {"IdStato", 7, "E:Stato conto non valido", ""},
        {"IdNazione", QString(), "E:Codice nazione non valido", ""},
        {"IdProvincia", QStringLiteral("ZZ"), "E:Codice provincia non valido", ""},
        {"IdPagamento", QString(), "E:Codice pagamento non valido", ""},
        {"IdPagamento", QStringLiteral("X'Y"), "E:Codice pagamento non valido", ""},
        {"IdDivisa", QStringLiteral("XYZ"), "E:Codice divisa non valido", ""},
        {"IdAgenzia", 7, "E:Codice agenzia non valido", ""},
        {"IdAgente1", QStringLiteral("ZZZ"), "E:Codice agente 1 non valido", ""},
        {"IdZona", QStringLiteral("ZZZ"), "E:Codice zona non valido", ""},
        {"PartitaIVA", QStringLiteral("01234567890"), "S", "Partita Iva errata. Proseguo ? "},
        {"CodiceFiscale", QStringLiteral("RSSMRA70A01H501X"), "S", "Codice fiscale errato. Proseguo ? "},
    };
    for (const auto &c : casi) {
        Nuovo();
        Ui.Messaggi.clear();
        Ui.Domande.clear();
        Scrivi(c.campo, c.valore);
        EXPECT_EQ(Esito([&] { Regole->Imposta(QLatin1String(c.campo)); }), QString::fromUtf8(c.esito)) << c.campo;
        const QString mostrato = QString::fromUtf8(c.mostrato);
        const QString domanda = Ui.Domande.isEmpty() ? QString() : Ui.Domande.last().testo;
        EXPECT_TRUE(mostrato.isEmpty() ? Ui.Messaggi.isEmpty() : (UltimoMessaggio() == mostrato || domanda == mostrato))
            << c.campo;
        Tabella.Cancel();
    }

    // The nation brings its ISO code, currency and language; an unknown one clears them.
    Nuovo();
    Scrivi("IdNazione", QStringLiteral("FR"));
    Regole->Cambiato(QStringLiteral("IdNazione"), true);
    EXPECT_EQ(Campo("IdIso"), QStringLiteral("FR"));
    EXPECT_EQ(Campo("IdDivisa"), QStringLiteral("EUR"));
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("IdLingua"))->AsInteger(), 2);
    Scrivi("IdNazione", QStringLiteral("XX"));
    Regole->Cambiato(QStringLiteral("IdNazione"), true);
    EXPECT_TRUE(Campo("IdIso").isEmpty());
    EXPECT_TRUE(Campo("IdDivisa").isEmpty());
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("IdLingua"))->AsInteger(), 0);

    // State 10 dates the obsolescence; the date is then required; another state clears it.
    Scrivi("IdStato", 10);
    Regole->Cambiato(QStringLiteral("IdStato"), true);
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("DataObsoleto"))->AsFloat(), Par.DataLavoro);
    Scrivi("DataObsoleto", QVariant());
    EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("DataObsoleto")); }),
              QStringLiteral("E:Data obsolescenza non corretta"));
    Scrivi("IdStato", 0);
    Regole->Cambiato(QStringLiteral("IdStato"), true);
    EXPECT_TRUE(Tabella.FieldByName(QStringLiteral("DataObsoleto"))->IsNull());
    Tabella.Cancel();
}

TEST_F(RegoleLead, ControlliPrimaDelSalvataggio)
{
    // The first refusal in the order stops the save: the nation comes before the payment.
    Nuovo();
    Scrivi("IdPagamento", QString());
    Scrivi("IdNazione", QString());
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 0); }), QStringLiteral("E:Codice nazione non valido"));
    Scrivi("IdNazione", QStringLiteral("IT"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 0); }), QStringLiteral("E:Codice pagamento non valido"));
    Scrivi("IdPagamento", QStringLiteral("RD"));
    // A code taken meanwhile by another lead is refused before the post, but only for a new lead.
    Scrivi("IdConto", QStringLiteral("00000004"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 0); }), QStringLiteral("S"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(false, 0); }), QString());
    Scrivi("IdConto", QStringLiteral("00000009"));
    // A blocked CRM card makes the lead obsolete, dated today.
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 1); }), QString());
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("IdStato"))->AsInteger(), 10);
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("DataObsoleto"))->AsFloat(), Par.DataLavoro);
    Tabella.Post();
}

TEST_F(RegoleLead, Eliminazione)
{
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto) VALUES (1, 2026, 1, 'LE', '00000003');"
        "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES "
        "('LE', '00000003', 1, 'Mario'), ('LE', '00000004', 1, 'Anna'), ('LE', '00000004', 2, 'Luca');"
        "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione) VALUES ('LE', '00000004', 0);"));
    const auto contatti = [this](const char *conto) {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'LE' AND IdConto = '%1'")
                         .arg(QLatin1String(conto)));
    };
    const auto lead = [this](const char *conto) {
        return Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Lead WHERE IdContoTp = 'LE' AND IdConto = '%1'")
                         .arg(QLatin1String(conto)));
    };
    TXEliminazioneLead eliminazione(&Ditta.Db);
    bool schedaEliminata = false;
    // A lead with movements is refused and keeps everything.
    EXPECT_EQ(Esito([&] { eliminazione.Inizia(QStringLiteral("00000003"), [&] { schedaEliminata = true; }); }),
              QStringLiteral("E:Impossibile eliminare Lead. Esistono movimenti di attività"));
    EXPECT_FALSE(schedaEliminata);
    EXPECT_EQ(contatti("00000003"), 1);
    EXPECT_FALSE(Ditta.Db.InTransaction());

    // A failing card delete leaves the contacts of the lead in place.
    EXPECT_EQ(Esito([&] {
                  eliminazione.Inizia(QStringLiteral("00000004"), [] { throw EXError(QStringLiteral("Scheda bloccata")); });
              }),
              QStringLiteral("E:Scheda bloccata"));
    EXPECT_EQ(contatti("00000004"), 2);
    EXPECT_EQ(lead("00000004"), 1);
    EXPECT_FALSE(Ditta.Db.InTransaction());

    // The whole unit: contacts, card, then the row, committed together.
    eliminazione.Inizia(QStringLiteral("00000004"), [this] {
        Ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM xcom_DatiAggCFP WHERE IdContoTp = 'LE' AND IdConto = '00000004'"));
    });
    EXPECT_TRUE(eliminazione.InCorso());
    Ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM xcom_Lead WHERE IdContoTp = 'LE' AND IdConto = '00000004'"));
    eliminazione.Concludi();
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_EQ(contatti("00000004"), 0);
    EXPECT_EQ(lead("00000004"), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE IdConto = '00000004'")), 0);

    // A failure of the row's own delete after the start undoes the contacts' delete.
    eliminazione.Inizia(QStringLiteral("00000001"), {});
    eliminazione.Annulla();
    EXPECT_EQ(lead("00000001"), 1);
    EXPECT_FALSE(Ditta.Db.InTransaction());
}

TEST_F(RegoleLead, FiltroRicercaEStampa)
{
    const TImpostazioniConto imp = ImpostazioniLead();
    EXPECT_EQ(imp.ChiaveContatore, QStringLiteral("xcom_Lead_LE"));
    EXPECT_EQ(FiltroRicercaConti(imp, QStringLiteral("(IdAgente1 = '001')"),
                                 QStringLiteral("FROM xcom_lead WHERE RagioneSociale LIKE 'A%'"),
                                 QStringLiteral("RagioneSociale"), 50),
              QStringLiteral("(IdAgente1 = '001') AND xcom_lead.IdConto IN ( SELECT TOP 50 xcom_lead.IdConto FROM "
                             "xcom_lead WHERE RagioneSociale LIKE 'A%' ORDER BY RagioneSociale)"));
    EXPECT_EQ(FiltroRicercaConti(imp, QString(), QStringLiteral("FROM xcom_lead WHERE IdIso = 'IT'"), QString(), 0),
              QStringLiteral(" xcom_lead.IdConto IN ( SELECT xcom_lead.IdConto FROM xcom_lead WHERE IdIso = 'IT')"));
    EXPECT_EQ(FiltroRicercaConti(imp, QStringLiteral("B"), QString(), QString(), 10), QStringLiteral("B"));
    // A filter the server refuses falls back to the base, never to every lead.
    const QString base = QStringLiteral("IdConto <> '00000003'");
    ApplicaFiltroConti(Tabella, base, base);
    ApplicaFiltroConti(Tabella, QStringLiteral("ColonnaInesistente = 1"), base);
    EXPECT_EQ(Tabella.XFiltro().Where, base);
    EXPECT_FALSE(Tabella.Locate(QStringLiteral("IdConto"), QStringLiteral("00000003"), {}));

    // The print: agents, a range, one bound, nothing; values as literals.
    EXPECT_EQ(CondizioneStampaProspetto(QStringLiteral("L"), QStringLiteral("L.IdAgente1 = '001' OR L.IdAgente2 = '001'"),
                                   QStringLiteral("00000002"), QStringLiteral("00000004")),
              QStringLiteral("(L.IdAgente1 = '001' OR L.IdAgente2 = '001') AND L.IdConto >= N'00000002' AND "
                             "L.IdConto <= N'00000004'"));
    EXPECT_EQ(CondizioneStampaProspetto(QStringLiteral("L"), QString(), QString(), QStringLiteral("0'4")), QStringLiteral("L.IdConto <= N'0''4'"));
    EXPECT_EQ(CondizioneStampaProspetto(QStringLiteral("L"), QString(), QStringLiteral("00000002"), QString()),
              QStringLiteral("L.IdConto >= N'00000002'"));
    EXPECT_TRUE(CondizioneStampaProspetto(QStringLiteral("L"), QString(), QString(), QString()).isEmpty());
    EXPECT_EQ(OrdineStampaLead(0), QStringLiteral("L.IdConto"));
    EXPECT_EQ(OrdineStampaLead(1), QStringLiteral("L.RagioneSociale"));
}

// Beside the lead's codes their descriptions, among them the customer the lead became, the VAT
// exemption and the postal code's locality; unknown codes and codes with quotes show nothing. Every
// search of the lead's coded edits runs on the company's tables.
TEST(DescrizioniLead, SeguonoIlLeadEDescrittoriEseguibili)
{
    DittaLead ditta{QStringLiteral(
        "INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('001', 'Agente uno');"
        "UPDATE xcom_Lead SET IdStato = 10, IdCap = '31030', IdNazione = 'IT', IdCliente = '00000001', "
        "IdEsenzione = 'N8', IdAgente1 = '001', IdZona = 'NE' WHERE IdConto = '00000001';"
        "UPDATE xcom_Lead SET IdStato = 7, IdCap = 'X''Y', IdNazione = 'XX', IdCliente = 'Z''Z', "
        "IdEsenzione = '22', IdAgente1 = '', IdZona = '' WHERE IdConto = '00000003';")};
    TXTable t;
    t.SetDatabase(&ditta.Db);
    t.SetTableName(QStringLiteral("xcom_Lead"));
    t.SetIndexFieldNames(QStringLiteral("IdConto"));
    AggiungiDescrizioniCodici(t, &ditta.Db, DescrizioniLead());
    t.Open();
    const auto ds = [&t](const char *c) { return t.FieldByName(QLatin1String(c))->AsString(); };
    ASSERT_EQ(ds("IdConto"), QStringLiteral("00000001"));
    EXPECT_EQ(ds("_DsStato"), QStringLiteral("Obsoleto"));
    EXPECT_EQ(ds("_DsCap"), QStringLiteral("Arcade"));  // the first of the code's two localities
    EXPECT_EQ(ds("_DsNazione"), QStringLiteral("Italia"));
    EXPECT_EQ(ds("_DsClienteDef"), QStringLiteral("Caseificio Rossi"));
    EXPECT_EQ(ds("_DsEsenzione"), QStringLiteral("Non imponibile art. 8 c.2 (lettera d'intento)"));
    EXPECT_EQ(ds("_DsAgente1"), QStringLiteral("Agente uno"));
    EXPECT_EQ(ds("_DsZona"), QStringLiteral("Nord Est"));
    ASSERT_TRUE(t.Locate(QStringLiteral("IdConto"), QStringLiteral("00000003"), {}));
    for (const char *c : {"_DsStato", "_DsCap", "_DsNazione", "_DsClienteDef", "_DsAgente1", "_DsZona"})
        EXPECT_EQ(ds(c), QString()) << c;
    EXPECT_EQ(ds("_DsEsenzione"), QStringLiteral("Aliquota ordinaria"));
    // What the customers' form has and a lead has not stays off the lead.
    for (const char *c : {"_DsContoRif", "_DsContoAlter", "_DsDestinazione", "_ABI"})
        EXPECT_FALSE(t.FindField(QLatin1String(c))) << c;

    const QHash<QString, QString> ricerche = RicercheLead();
    EXPECT_EQ(ricerche.value(QStringLiteral("IdEsenzione")), QStringLiteral("AliquoteIva"));
    EXPECT_FALSE(ricerche.contains(QStringLiteral("IdConto")));
    for (auto it = ricerche.cbegin(); it != ricerche.cend(); ++it) {
        const std::string nome = it.key().toStdString() + " " + it.value().toStdString();
        QString testo;
        ASSERT_TRUE(LeggiFileTesto(PercorsoProva(ppRisorse, "/dictionary/") + it.value() + QStringLiteral(".ric"),
                                   testo))
            << nome;
        const QStringList righe = testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        TXQuery q;
        q.SetDatabase(&ditta.Db);
        q.UsaDizionario = false;
        q.SetSQL(ditta.Db.AdattaSQL(QStringLiteral("SELECT ") + ValoreRicerca(righe, QStringLiteral("Select"))));
        EXPECT_NO_THROW(q.Open()) << nome;
        EXPECT_EQ(q.Fields().size(), NumeroColonneRicerca(righe, it.value())) << nome;
    }
}
