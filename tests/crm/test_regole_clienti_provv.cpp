// The provisional customer's rules on a company with customers and provisional customers sharing
// codes and VAT numbers: the code rule by numbering, the ledger's kinds and what they bring, the two
// VAT warnings, the checks before a save, the delete's refusals in their order, the duplicated
// row, the search filter and the print's condition.

#include "crm/accounts/forms/regole_clienti_provv.h"

#include "regole_prospetto_prova.h"

#include <gtest/gtest.h>

namespace {

struct RegoleClientiProvv : RegoleProspettoProva<TXRegoleClientiProvv> {
    RegoleClientiProvv()
        : RegoleProspettoProva(QStringLiteral("ClientiProvv"), QStringLiteral(
        "INSERT INTO Mastri VALUES ('0210', 'Clienti esteri', 2, 1, 'CEE0210', 'CEE0211', 0),"
        "('0220', 'Clienti diversi', 3, 3, 'CEE0220', 'CEE0221', 0), ('0230', 'Clienti enti', 4, 1, '', '', 0);"
        "INSERT INTO ClientiProvv (IdConto, RagioneSociale, IdIso, PartitaIVA) VALUES "
        "('00000006', 'Provvisorio Rossi', 'IT', '01234567897');"))
    {
        Par.PagamentoUtente = QStringLiteral("RD");
        Crea(true);
    }
    void Crea(bool calcola)
    {
        Regole = std::make_unique<TXRegoleClientiProvv>(Par, Tabella, &Ditta.Db, Ambiente, calcola);
    }
    void Nuovo(const QString &codice = QStringLiteral("00000009"))
    {
        Tabella.Append();
        Regole->NuovoRecord(codice);
        Scrivi("RagioneSociale", QStringLiteral("Nuovo provvisorio"));
    }
    QStringList Messaggi()
    {
        QStringList r;
        for (const auto &m : Ui.Messaggi)
            r << m.testo;
        return r;
    }
};

} // namespace

// The code is checked against provisional customers always and against customers only when the
// user types codes; the check does not run again at the save, where only an empty code is refused.
TEST_F(RegoleClientiProvv, CodiceSecondoLaNumerazione)
{
    const struct {
        bool calcola;
        const char *codice, *esito, *mostrato;
    } casi[] = {
        {true, "00000002", "S", "Codice conto gia' presente sui clienti provvisori"},
        {false, "00000002", "S", "Codice conto gia' presente sui clienti provvisori"},
        {true, "00000001", "", ""},
        {false, "00000001", "S", "Codice conto gia' presente sui clienti definitivi"},
        {false, "00000077", "", ""},
        {false, "0'1", "", ""},
    };
    for (const auto &c : casi) {
        Crea(c.calcola);
        Nuovo();
        Ui.Messaggi.clear();
        Scrivi("IdConto", QLatin1String(c.codice));
        EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdConto")); }), QLatin1String(c.esito)) << c.codice;
        EXPECT_EQ(Messaggi().join(QLatin1Char('|')), QLatin1String(c.mostrato)) << c.codice;
        Tabella.Cancel();
    }
    Crea(false);
    Nuovo();
    Scrivi("IdConto", QStringLiteral("00000001"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 0); }), QString());
    Scrivi("IdConto", QString());
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 0); }),
              QStringLiteral("E:Codice cliente provvisorio obbligatorio"));
    Tabella.Cancel();
}

// A new row has no nation or currency of its own: a ledger of kind 1 or 3 brings the company's;
// kinds 2 and 4 leave them empty and the save is refused on the nation; other kinds are refused.
TEST_F(RegoleClientiProvv, MastroENazione)
{
    Nuovo();
    EXPECT_EQ(Campo("IdContoTp"), QStringLiteral("CP"));
    EXPECT_EQ(Campo("IdMastro"), QStringLiteral("0200"));
    EXPECT_EQ(Campo("IdNazione"), QStringLiteral("IT"));
    EXPECT_EQ(Campo("IdDivisa"), QStringLiteral("EUR"));
    EXPECT_EQ(Campo("IdContoCEEAvere"), QStringLiteral("CEE0201"));
    EXPECT_EQ(Campo("IdPagamento"), QStringLiteral("RD"));
    Tabella.Cancel();

    const struct {
        const char *mastro;
        const char *nazione, *divisa;
        int classe;
    } casi[] = {{"0210", "", "", 1}, {"0220", "IT", "EUR", 3}, {"0230", "", "", 1}};
    for (const auto &c : casi) {
        Tabella.Append();
        Regole->NuovoRecord(QStringLiteral("00000009"));
        for (const char *campo : {"IdNazione", "IdIso", "IdDivisa"})
            Scrivi(campo, QString());
        Scrivi("IdMastro", QLatin1String(c.mastro));
        Regole->Cambiato(QStringLiteral("IdMastro"), true);
        EXPECT_EQ(Campo("IdNazione"), QLatin1String(c.nazione)) << c.mastro;
        EXPECT_EQ(Campo("IdDivisa"), QLatin1String(c.divisa)) << c.mastro;
        EXPECT_EQ(Tabella.FieldByName(QStringLiteral("FlTipoConto"))->AsInteger(), c.classe) << c.mastro;
        Tabella.Cancel();
    }
    // The smallest ledger is of kind 2: nothing national, and the save says so.
    Ditta.Esegui(QStringLiteral("UPDATE Mastri SET FlTipoMastro = 2 WHERE IdMastro = '0200';"));
    Nuovo();
    EXPECT_TRUE(Campo("IdNazione").isEmpty());
    EXPECT_TRUE(Campo("IdDivisa").isEmpty());
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 0); }), QStringLiteral("E:Codice nazione non valido"));
    Ui.Messaggi.clear();
    for (const auto &[mastro, esito] : {std::pair{"0100", "S"}, std::pair{"0400", "S"}, std::pair{"XX'", "E:Mastro non esistente"}}) {
        Scrivi("IdMastro", QLatin1String(mastro));
        EXPECT_EQ(Esito([&] { Regole->Imposta(QStringLiteral("IdMastro")); }), QLatin1String(esito)) << mastro;
    }
    EXPECT_EQ(Messaggi(), (QStringList{QStringLiteral("Tipo mastro non valido"), QStringLiteral("Tipo mastro non valido")}));
    Tabella.Cancel();
}

// Two warnings, the provisional customer's first, in any state, the row itself left out; the
// number stays. Phones and e-mails warn of nothing here.
TEST_F(RegoleClientiProvv, DueAvvisiPartitaIva)
{
    ASSERT_TRUE(Tabella.Locate(QStringLiteral("IdConto"), QStringLiteral("00000002"), {}));
    Tabella.Edit();
    Scrivi("PartitaIVA", QStringLiteral("01234567897"));
    Ui.Messaggi.clear();
    Regole->Cambiato(QStringLiteral("PartitaIVA"), false);
    EXPECT_EQ(Messaggi(), (QStringList{QStringLiteral("Partita Iva gia' usata per il codice 00000006 Provvisorio Rossi"),
                                       QStringLiteral("Partita Iva gia' usata per il codice 00000001 Caseificio Rossi")}));
    EXPECT_EQ(Campo("PartitaIVA"), QStringLiteral("01234567897"));
    Tabella.Cancel();

    // The provisional customer's own number, a customer's only, none, a quote.
    ASSERT_TRUE(Tabella.Locate(QStringLiteral("IdConto"), QStringLiteral("00000002"), {}));
    Tabella.Edit();
    EXPECT_TRUE(Regole->AvvisiPartitaIva().isEmpty());
    Tabella.Cancel();
    ASSERT_TRUE(Tabella.Locate(QStringLiteral("IdConto"), QStringLiteral("00000006"), {}));
    Tabella.Edit();
    EXPECT_EQ(Regole->AvvisiPartitaIva(),
              QStringList{QStringLiteral("Partita Iva gia' usata per il codice 00000001 Caseificio Rossi")});
    Scrivi("PartitaIVA", QStringLiteral("0'1"));
    EXPECT_TRUE(Regole->AvvisiPartitaIva().isEmpty());
    Tabella.Cancel();

    Nuovo();
    Ui.Messaggi.clear();
    Scrivi("Telefono1", QStringLiteral("0461 111"));
    Regole->Cambiato(QStringLiteral("Telefono1"), true);
    Scrivi("EMail", QStringLiteral("verdi@x.it"));
    Regole->Cambiato(QStringLiteral("EMail"), true);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    Tabella.Cancel();
}

TEST_F(RegoleClientiProvv, RegoleDeiCampiEOrdineDelSalvataggio)
{
    const struct {
        const char *campo;
        const char *valore;
        const char *esito;
    } casi[] = {
        {"IdAttivita", "ZZZ", "E:Codice attivita non valido"},
        {"IdAttivita", "", ""},
        {"IdGruppo", "ZZZ", ""},
        {"IdSpedizione1", "ZZZ", "E:Codice spedizioniere 1 non valido"},
        {"IdSpedizione2", "ZZZ", "E:Codice spedizioniere 2 non valido"},
        {"IdTipoTrasporto", "9", "E:Codice tipo trasporto non valido"},
        {"IdPorto", "ZZZ", "E:Codice porto non valido"},
        {"IdContoPresent", "ZZZ", "E:Codice conto di presentazione non valido"},
        {"IdContoPresent", "", ""},
    };
    for (const auto &c : casi) {
        Nuovo();
        Scrivi(c.campo, QLatin1String(c.valore));
        EXPECT_EQ(Esito([&] { Regole->Imposta(QLatin1String(c.campo)); }), QLatin1String(c.esito)) << c.campo;
        Tabella.Cancel();
    }
    // The first refusal in the order stops the save: the ledger before the payment, the port
    // before the agents; a blocked CRM card forces no state.
    Nuovo();
    Scrivi("IdPagamento", QString());
    Scrivi("IdMastro", QStringLiteral("XX"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 1); }), QStringLiteral("E:Mastro non esistente"));
    Scrivi("IdMastro", QStringLiteral("0200"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 1); }), QStringLiteral("E:Codice pagamento non valido"));
    Scrivi("IdPagamento", QStringLiteral("RD"));
    Scrivi("IdPorto", QStringLiteral("ZZZ"));
    Scrivi("IdAgente1", QStringLiteral("ZZZ"));
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 1); }), QStringLiteral("E:Codice porto non valido"));
    Scrivi("IdPorto", QString());
    Scrivi("IdAgente1", QString());
    EXPECT_EQ(Esito([&] { Regole->ControlliSalvataggio(true, 1); }), QString());
    EXPECT_EQ(Tabella.FieldByName(QStringLiteral("IdStato"))->AsInteger(), 0);
    Tabella.Post();
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT IdContoTp FROM ClientiProvv WHERE IdConto = '00000009'")).toString(),
              QStringLiteral("CP"));
}

// A duplicated row forgets its definition and takes the counter's code, or none when the user
// types the codes (the source's would only meet the key).
TEST_F(RegoleClientiProvv, Duplicato)
{
    for (const bool calcola : {true, false}) {
        Crea(calcola);
        Tabella.Append();
        Scrivi("IdConto", QStringLiteral("00000002"));
        Scrivi("IdCliente", QStringLiteral("00000077"));
        Scrivi("DataDefStato", EncodeDate(2025, 1, 1));
        Regole->DuplicaRecord(QStringLiteral("00000010"));
        EXPECT_TRUE(Campo("IdCliente").isEmpty());
        EXPECT_TRUE(Tabella.FieldByName(QStringLiteral("DataDefStato"))->IsNull());
        EXPECT_EQ(Tabella.FieldByName(QStringLiteral("DataCreazione"))->AsFloat(), Par.DataLavoro);
        EXPECT_EQ(Campo("IdConto"), calcola ? QStringLiteral("00000010") : QString());
        Tabella.Cancel();
    }
}

// Offers refuse first, then activity movements; an account with neither loses its contacts and
// card with the row, in one unit.
TEST_F(RegoleClientiProvv, EliminazioneRifiutataPerOfferteEMovimenti)
{
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO OfferteCliTeste (KOfferteCliT, IdClienteTp, IdCliente) VALUES (1, 'CP', '00000002');"
        "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto) VALUES "
        "(1, 2026, 1, 'CP', '00000002'), (2, 2026, 2, 'CP', '00000006');"
        "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES "
        "('CP', '00000002', 1, 'Mario'), ('CP', '00000006', 1, 'Anna'), ('CP', '00000007', 1, 'Luca');"
        "INSERT INTO ClientiProvv (IdConto, RagioneSociale) VALUES ('00000007', 'Senza nulla');"));
    TXEliminazioneLead eliminazione(&Ditta.Db, QStringLiteral("CP"), ControlliEliminazioneClientiProvv());
    const struct {
        const char *codice, *esito;
    } casi[] = {
        {"00000002", "E:Impossibile eliminare conto utilizzato in offerte clienti"},
        {"00000006", "E:Impossibile eliminare conto. Esistono movimenti di attività"},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(Esito([&] { eliminazione.Inizia(QLatin1String(c.codice), {}); }), QString::fromUtf8(c.esito));
        EXPECT_FALSE(Ditta.Db.InTransaction());
    }
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'CP'")).toInt(), 3);
    eliminazione.Inizia(QStringLiteral("00000007"), {});
    Ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM ClientiProvv WHERE IdConto = '00000007'"));
    eliminazione.Concludi();
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'CP'")).toInt(), 2);
}

TEST_F(RegoleClientiProvv, FiltroRicercaEStampa)
{
    const TImpostazioniConto imp = ImpostazioniClientiProvv();
    EXPECT_EQ(imp.ChiaveContatore, QStringLiteral("ClientiProvv_CP"));
    EXPECT_EQ(FiltroRicercaConti(imp, QString(), QStringLiteral("FROM ClientiProvv WHERE IdIso = 'IT'"), QString(), 0),
              QStringLiteral(" ClientiProvv.IdConto IN ( SELECT ClientiProvv.IdConto FROM ClientiProvv WHERE IdIso = 'IT')"));
    // Positioning on a typed code: found, not found (the base filter back), a quote.
    const QString base = QStringLiteral("IdConto <> '00000006'");
    EXPECT_TRUE(PosizionaConto(Tabella, imp, base, QStringLiteral("00000002")));
    EXPECT_EQ(Tabella.RecordCount(), 1);
    EXPECT_FALSE(PosizionaConto(Tabella, imp, base, QStringLiteral("00000006")));
    EXPECT_EQ(Tabella.XFiltro().Where, base);
    EXPECT_FALSE(PosizionaConto(Tabella, imp, base, QStringLiteral("0' OR '1'='1")));
    Tabella.Open();

    EXPECT_EQ(CondizioneStampaProspetto(QString(), QStringLiteral("IdAgente1 = '001' OR IdAgente2 = '001'"),
                                           QStringLiteral("00000002"), QStringLiteral("0'4")),
              QStringLiteral("(IdAgente1 = '001' OR IdAgente2 = '001') AND IdConto >= N'00000002' AND "
                             "IdConto <= N'0''4'"));
    EXPECT_TRUE(CondizioneStampaProspetto(QString(), QString(), QString(), QString()).isEmpty());
    const QHash<QString, QString> ricerche = RicercheClientiProvv();
    EXPECT_FALSE(ricerche.contains(QStringLiteral("IdGruppo")));
    EXPECT_EQ(ricerche.value(QStringLiteral("IdMastro")), QStringLiteral("Mastri"));
    EXPECT_EQ(ricerche.value(QStringLiteral("IdPorto")), QStringLiteral("Porti"));
}
