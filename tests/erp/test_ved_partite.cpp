// The open items of a retail sale in each mode, the agents' commissions on them and the area managers'
// shares, written through the posting tables on the accounting company.
#include "erp/support/ditta_vendite_contabile.h"

#include "base/errori.h"
#include "data/utente_corrente.h"

namespace
{
// The commissions module with a chain of area managers given by the test, when one is given.
class TPraCatenaPartite : public TDMIBPra {
public:
    // One line per level in the shape "level;agent;share;rate", with decimal commas, as in
    // "01;W;25,00;4". While it is empty the module works out the chain itself.
    QStringList Catena;
    int CalcoloCapoArea(const QString &AAgente, double APerc, TDateTime AData, QStringList &Lista) override
    {
        // With a chain set, the agent, rate and date passed in have no effect: every call gets the
        // same list, and what Lista held before is replaced. The return value 0 goes with a filled
        // list.
        if (Catena.isEmpty())
            return TDMIBPra::CalcoloCapoArea(AAgente, APerc, AData, Lista);
        Lista = Catena;
        return 0;
    }
};

// Fixture around the single sale 980900. Each test builds a journal row with RigoPartita, hands it
// with the group row to GeneraScadenze through ErroreGenera, then cancels the row and reads what
// reached Scadenze, ProvvigioniT and ProvvigioniR.
struct VedPartite : DittaVenditeContabile {
    std::unique_ptr<TPraCatenaPartite> PraCatena;

    VedPartite()
    {
        // The module given here takes the place of the base fixture's Pra in Servizi. It works on
        // the same company database, so the chains it computes come from the same data as the
        // sale.
        PraCatena = std::make_unique<TPraCatenaPartite>();
        PraCatena->SetDatabase(&Db);
        Servizi.PraModulo = PraCatena.get();
        // A sale of 122 on C002 in two instalments, its shop assistant AD, an advance, an allowance
        // and a rounding; commissions of A1 (two rows) and of the shop assistant on the first
        // instalment, of A2 on the second.
        Esegui(QStringLiteral(R"SQL(
INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, DataDocumento, IdCausale, IdCliente, IdDivisa, Cambio,
                          IdAgente1, IdAgente2, IdAgenteAddetto, IdPagamento, Acconto, Abbuono, ValoreVoucher,
                          ScontoAPagare, Arrotondamento, FlTipoIncasso) VALUES
    (980900, 2025, 1, 42, '2025-03-14 00:00:00', 'FAT', 'C002', 'EUR', 1, 'A7', '', 'AD', 'RB60', 20, 1.5, 0, 2.25,
     -0.02, 5);
INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Importo3, Controvalore1,
                            Controvalore2, Controvalore3, Data, NumRata) VALUES
    (980900, 'SCD', 1, 'BB', 60, 0, 0, 60, 0, 0, '2025-04-13 00:00:00', 1),
    (980900, 'SCD', 2, 'RB', 62, 0, 0, 62, 0, 0, '2025-05-13 00:00:00', 2),
    (980900, 'PRV', 1, 'A1', 50, 5, 10, 50, 5, 0, '2025-04-30 00:00:00', 1),
    (980900, 'PRV', 2, 'A1', 10, 1, 10, 10, 1, 0, '2025-04-30 00:00:00', 1),
    (980900, 'PRV', 3, 'AD', 60, 3, 5, 60, 3, 0, '2025-04-30 00:00:00', 1),
    (980900, 'PRV', 4, 'A2', 62, 3.1, 5, 62, 3.1, 0, '2025-05-31 00:00:00', 2);
)SQL"));
        // GeneraScadenze is called directly in these tests, so the customer, document type,
        // decimals and year have to be on the module beforehand. DecValore = 2 is what brings 20 /
        // 1.1 to 18.18 in the currency test.
        Modulo->IdClienteTp = QStringLiteral("CL");
        Modulo->IdCliente = QStringLiteral("C002");
        Modulo->TipoDocumento = 1;
        Modulo->DecValore = 2;
        Modulo->Esercizio = 2025;
        ApriTabelleContabili();
    }
    ~VedPartite() override
    {
        // Pra goes back into Servizi before PraCatena is destroyed, so that the base destructor,
        // which runs after this one, finds no pointer to a deleted module.
        Servizi.PraModulo = Pra.get();
        PraCatena.reset();
    }

    // Turns commissions on or off through the user's list of modules: BPRA is listed only when
    // attive is true. The list is assigned before XDataModuleCreate is called, so the set-up runs
    // with the new list in place.
    void Provvigioni(bool attive)
    {
        UtenteCorrente().Moduli = attive ? TStringList(QStringList{QStringLiteral("BPCF"), QStringLiteral("BPRA")})
                                         : TStringList(QStringList{QStringLiteral("BPCF")});
        Modulo->XDataModuleCreate();
    }

    // The head row of the entry on the customer, opening the open item 2025/1.
    TDataSet *RigoPartita(const char *divisa = "EUR", double cambio = 1)
    {
        // The causal and the group are set before the row is appended and initialised. The group
        // is left with FlGenPartite = 1, so a test that wants 0 has to call Vendita again
        // afterwards.
        Causale("VD");
        Vendita(1);
        TDataSet *rigo = Modulo->tRigheCont;
        rigo->Append();
        // The fields below are assigned after this call, so the test's account, currency and note
        // stand whatever the initialisation fills in.
        Modulo->InizializzaRigoContabile();
        rigo->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
        rigo->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("C002"));
        rigo->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QLatin1String(divisa));
        rigo->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(cambio);
        rigo->FieldByName(QStringLiteral("Note"))->SetAsString(QStringLiteral("Consegna a domicilio"));
        // Ties the row to open item 2025/1. The row is returned still unposted: the tests cancel
        // it, so only what GeneraScadenze writes by itself remains in the database.
        Modulo->ImpostaPartitaRigo(rigo, 2025, 1);
        return rigo;
    }

    // Sets the group's row and returns its dataset. With genPartite 1 the instalments take agent
    // A7 and payment RB60 from here; with 0 they take the values of the customer account instead.
    TDataSet *Vendita(int genPartite)
    {
        return Gruppo(QStringLiteral("IdCausaleCont = 'VD', FlGenPartite = %1, KVenditaDettT = 980900, Numero = 42, "
                                     "IdCliente = 'C002', IdAgente1 = 'A7', IdAgente2 = '', IdPagamento = 'RB60'")
                          .arg(genPartite));
    }

    // Runs one mode and turns an exception into its text, so a test can compare the outcome in one
    // line. An empty string means the generation ended without an exception, not that something
    // was written.
    QString ErroreGenera(int modo, TDataSet *vendita, TDataSet *rigo)
    {
        try {
            Modulo->GeneraScadenze(modo, vendita, rigo);
        } catch (const std::exception &e) {
            return TestoEccezione(e);
        }
        return {};
    }
};
}  // namespace

// Mode 0 writes one open item per SCD row of the sale: 60 and 62, which together make the 122 of
// the document, each with its own movement type and due date. The only difference between the two
// cases is where agents and payment come from.
TEST_F(VedPartite, RateDellaVenditaConAgentiDallaVenditaODalConto)
{
    Provvigioni(false);
    struct Caso {
        int genPartite;
        const char *agenti;
    };
    for (const Caso &c : {Caso{1, "A7||RB60"}, Caso{0, "A1|A2|BB30"}}) {
        // Both cases use the same open item 2025/1, so the instalments of the first have to go
        // before the second is run.
        Esegui(QStringLiteral("DELETE FROM Scadenze"));
        TDataSet *rigo = RigoPartita();
        // The key has to be read before Cancel discards the row; the query below uses it to check
        // that each instalment points to this journal row.
        const int kMovcon = rigo->FieldByName(QStringLiteral("KMovcon"))->AsInteger();
        EXPECT_EQ(ErroreGenera(0, Vendita(c.genPartite), rigo), QString());
        // The journal row stays open for the caller to post.
        EXPECT_EQ(rigo->State(), dsInsert);
        rigo->Cancel();
        EXPECT_EQ(Righe(QStringLiteral("SELECT TipoScadenza, Esercizio, Protocollo, NumRata, IdTipoMovimento, "
                                       "date(DataScadenza), Dare, Avere, IdContoTp, IdConto, IdContoPres, IdBanca, "
                                       "IdAgenzia, FlMovVendita, FlGenProvv, date(DataMovimento), Note, "
                                       "KMovCon = %1 FROM Scadenze ORDER BY NumRata")
                              .arg(kMovcon)),
                  (QStringList{QStringLiteral("1|2025|1|1|BB|2025-04-13|60|0|CL|C002|0110|5|7|1|0|2025-03-14|"
                                              "Consegna a domicilio|1"),
                               QStringLiteral("1|2025|1|2|RB|2025-05-13|62|0|CL|C002|0110|5|7|1|0|2025-03-14|"
                                              "Consegna a domicilio|1")}));
        // DISTINCT over both instalments must give a single line, so this also proves that they
        // carry the same agents and payment.
        EXPECT_EQ(Righe(QStringLiteral("SELECT DISTINCT IdAgente1 || '|' || IdAgente2 || '|' || IdPagamento FROM Scadenze")),
                  QStringList{QLatin1String(c.agenti)});
    }
    // The sale does hold PRV rows; with BPRA out of the module list they produce no commission
    // heads.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ProvvigioniT")).toInt(), 0);
}

// Modes 1 to 5 each post one amount of the sale: advance 20, allowance 1.5, voucher 0, discount to
// pay 2.25 and rounding -0.02. A positive amount goes to Avere and a negative one to Dare with its
// sign changed, so the rounding gives Dare 0.02.
TEST_F(VedPartite, NotaDiCreditoEModiDegliImportiSingoli)
{
    Provvigioni(false);
    struct Caso {
        int modo;
        int tipoDocumento;
        const char *atteso; // type|Dare|Avere|DareDiv|AvereDiv, empty: nothing written
    };
    // For type 3 the amount is negated first: the advance becomes -20 and lands as Dare 20, while
    // the rounding becomes +0.02 and lands as Avere 0.02. The voucher of 0 gives no row at all.
    const Caso casi[] = {
        {1, 1, "AC|0|20|0|20"},       {2, 1, "SC|0|1.5|0|1.5"},  {3, 1, ""},
        {4, 1, "SC|0|2.25|0|2.25"},   {5, 1, "SC|0.02|0|0.02|0"},
        // A credit note's single amounts are negated.
        {1, 3, "AC|20|0|20|0"},       {5, 3, "SC|0|0.02|0|0.02"},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM Scadenze"));
        Modulo->TipoDocumento = c.tipoDocumento;
        TDataSet *rigo = RigoPartita();
        EXPECT_EQ(ErroreGenera(c.modo, Vendita(1), rigo), QString());
        rigo->Cancel();
        // The empty text has to become an empty list, not a list with one empty string, because a
        // mode that writes nothing returns no rows.
        const QStringList attesi = *c.atteso ? QStringList{QLatin1String(c.atteso)} : QStringList{};
        EXPECT_EQ(Righe(QStringLiteral("SELECT IdTipoMovimento, Dare, Avere, DareDiv, AvereDiv FROM Scadenze")), attesi)
            << c.modo << " " << c.tipoDocumento;
        // A single amount has no SCD row of its own, so it is written as instalment 1 and falls
        // due on the document date, 14 March.
        if (!attesi.isEmpty())
            EXPECT_EQ(Righe(QStringLiteral("SELECT NumRata, date(DataScadenza) FROM Scadenze")),
                      QStringList{QStringLiteral("1|2025-03-14")});
    }
    // A credit note's instalments keep their stored sign, as movement type NC.
    Esegui(QStringLiteral("DELETE FROM Scadenze"));
    // TipoDocumento is still 3 here, left by the last case of the loop, and that is what makes the
    // two instalments a credit note.
    TDataSet *rigo = RigoPartita();
    EXPECT_EQ(ErroreGenera(0, Vendita(1), rigo), QString());
    rigo->Cancel();
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdTipoMovimento, Dare, Avere FROM Scadenze ORDER BY NumRata")),
              (QStringList{QStringLiteral("NC|0|60"), QStringLiteral("NC|0|62")}));
}

// The advance of 20 is in dollars: AvereDiv keeps 20, while Avere gets 20 / 1.1 = 18.1818, rounded
// to 18.18 by the two decimals of DecValore.
TEST_F(VedPartite, ImportoInDivisaConvertitoNellaMonetaDiConto)
{
    Provvigioni(false);
    // Currency and rate are changed on the stored sale and, just below, on the journal row too, so
    // the two agree when the amount is converted.
    Esegui(QStringLiteral("UPDATE VenditeDettT SET IdDivisa = 'USD', Cambio = 1.1"));
    TDataSet *rigo = RigoPartita("USD", 1.1);
    EXPECT_EQ(ErroreGenera(1, Vendita(1), rigo).toStdString(), std::string());
    rigo->Cancel();
    EXPECT_EQ(Righe(QStringLiteral("SELECT Avere, AvereDiv, IdDivisa FROM Scadenze")),
              QStringList{QStringLiteral("18.18|20|USD")});
}

// Two different outcomes: an unknown movement type is only reported to the user and the generation
// goes on, whereas a state update refused by the database ends it with an exception.
TEST_F(VedPartite, TipoMovimentoNonConfiguratoEStatoRataRifiutato)
{
    Provvigioni(false);
    Esegui(QStringLiteral("UPDATE VenditeDettTot SET Codice = 'ZZ' WHERE TipoRecord = 'SCD' AND NumRata = 2"));
    TDataSet *rigo = RigoPartita();
    EXPECT_EQ(ErroreGenera(0, Vendita(1), rigo), QString());
    rigo->Cancel();
    // The message was shown, not thrown, which is why ErroreGenera gave an empty string just
    // before.
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Tipo movimento ZZ non configurato")});
    // The item is written all the same, without amounts.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdTipoMovimento, Dare, Avere FROM Scadenze ORDER BY NumRata")),
              (QStringList{QStringLiteral("BB|60|0"), QStringLiteral("ZZ|0|0")}));

    // A state the open-items module cannot write stops the generation; a voucher of 0 writes nothing
    // but still brings the sale's instalments up to date.
    Esegui(QStringLiteral("CREATE TRIGGER VedStatoRifiutato BEFORE UPDATE OF FlStato ON Scadenze WHEN OLD.NumRata = 2 "
                          "BEGIN SELECT RAISE(ABORT, 'rata bloccata'); END"));
    // Drops the ZZ message of the first part. The two instalments written there stay, because the
    // refused update needs an existing instalment 2 to act on.
    Ui.MessaggiPersonalizzati.clear();
    rigo = RigoPartita();
    EXPECT_EQ(ErroreGenera(3, Vendita(1), rigo),
              QStringLiteral("Errore in generazione partite: Errore in aggiornamento stato rata <2025/1/2>"));
    rigo->Cancel();
    // Still the two instalments of the first part: mode 3 with a voucher of 0 added none before it
    // failed.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze")).toInt(), 2);
}

// A1's two rows on the first instalment, 50 with 5 and 10 with 1, become one head of 60 with 6.
// With FlProvvRigo the detail goes to ProvvigioniR and the head's percentage is 0; without it the
// head carries the rate and no detail rows exist.
TEST_F(VedPartite, ProvvigioniPerAgenteSenzaAddetto)
{
    Provvigioni(true);
    for (bool perRigo : {false, true}) {
        Esegui(QStringLiteral("DELETE FROM Scadenze; DELETE FROM ProvvigioniT; DELETE FROM ProvvigioniR"));
        // The first pass writes an empty configuration, so FlProvvRigo is off there; the second
        // turns it on.
        Configura(QStringLiteral("BPRA"), perRigo ? QStringLiteral("FlProvvRigo=1") : QString());
        TDataSet *rigo = RigoPartita();
        EXPECT_EQ(ErroreGenera(0, Vendita(1), rigo), QString());
        rigo->Cancel();
        // Both instalments are marked as having commissions, in contrast with the 0 seen when the
        // module is off.
        EXPECT_EQ(Righe(QStringLiteral("SELECT NumRata, FlGenProvv FROM Scadenze ORDER BY NumRata")),
                  (QStringList{QStringLiteral("1|1"), QStringLiteral("2|1")}));
        // One head per item and agent, summing the agent's rows; none for the shop assistant.
        EXPECT_EQ(Righe(QStringLiteral(
                      "SELECT S.NumRata, P.IdAgente, P.Percentuale, P.Imponibile, P.Provvigioni, P.ImponibileDiv, "
                      "P.ProvvigioniDiv, P.TipoMovimento, date(P.DataScadenza), P.IdConto, P.NumDocumento, "
                      "date(P.DataMovimento) FROM ProvvigioniT P INNER JOIN Scadenze S ON S.KScadenze = P.KScadenze "
                      "ORDER BY S.NumRata")),
                  (QStringList{QStringLiteral("1|A1|%1|60|6|60|6|FT|2025-04-30|C002|42|2025-03-14").arg(perRigo ? 0 : 10),
                               QStringLiteral("2|A2|%1|62|3.1|62|3.1|FT|2025-05-31|C002|42|2025-03-14")
                                   .arg(perRigo ? 0 : 5)}))
            << Righe(QStringLiteral(
                      "SELECT S.NumRata, P.IdAgente, P.Percentuale, P.Imponibile, P.Provvigioni, P.ImponibileDiv, "
                      "P.ProvvigioniDiv, P.TipoMovimento, date(P.DataScadenza), P.IdConto, P.NumDocumento, "
                      "date(P.DataMovimento) FROM ProvvigioniT P INNER JOIN Scadenze S ON S.KScadenze = P.KScadenze "
                      "ORDER BY S.NumRata")).join(QLatin1Char(';')).toStdString();
        // With detail rows A1 keeps 50 and 10 apart under the same head, and the last column
        // checks that each row names the same open item as its head.
        const QStringList attese = {QStringLiteral("A1|10|50|5|1"), QStringLiteral("A1|10|10|1|1"),
                                    QStringLiteral("A2|5|62|3.1|1")};
        EXPECT_EQ(Righe(QStringLiteral("SELECT T.IdAgente, R.Percentuale, R.Imponibile, R.Provvigioni, "
                                       "R.KScadenze = T.KScadenze FROM ProvvigioniR R INNER JOIN ProvvigioniT T ON "
                                       "T.KProvviT = R.KProvviT ORDER BY R.KProvviR")),
                  perRigo ? attese : QStringList{});
    }
    // Only agents other than the shop assistant count as commissions of the sale.
    EXPECT_TRUE(Modulo->TestProvvigioni(980900));
    EXPECT_EQ(Modulo->LeggiAgenteAddetto(980900), QStringLiteral("AD"));
    EXPECT_EQ(Modulo->LeggiAgenteAddetto(980999), QString());
    // Leaves AD's row as the only commission. The sale still has a PRV row, yet TestProvvigioni
    // must answer false, as it does for the sale 980999 that does not exist.
    Esegui(QStringLiteral("DELETE FROM VenditeDettTot WHERE TipoRecord = 'PRV' AND Codice <> 'AD'"));
    EXPECT_FALSE(Modulo->TestProvvigioni(980900));
    EXPECT_FALSE(Modulo->TestProvvigioni(980999));
}

// Commission rows are matched by comparing their NumRata with the Progressivo of the SCD row, not
// with its instalment number. The default data cannot show this, since there the two numbers are
// equal.
TEST_F(VedPartite, ProvvigioniCercateSulProgressivoDellaRata)
{
    Provvigioni(true);
    // The first instalment is the sale's fifth progressive: its commissions are the rows numbered 5.
    Esegui(QStringLiteral("UPDATE VenditeDettTot SET Progressivo = 5 WHERE TipoRecord = 'SCD' AND NumRata = 1; "
                          "UPDATE VenditeDettTot SET NumRata = 5 WHERE TipoRecord = 'PRV' AND Progressivo = 2"));
    TDataSet *rigo = RigoPartita();
    // Only A1's row of 10 now carries the number 5, so the first head is 10 instead of 60. A1's
    // row of 50, still numbered 1, matches no instalment; the second keeps progressive 2 and so
    // finds A2's 62.
    EXPECT_EQ(ErroreGenera(0, Vendita(1), rigo), QString());
    rigo->Cancel();
    EXPECT_EQ(Righe(QStringLiteral("SELECT S.NumRata, P.IdAgente, P.Imponibile FROM ProvvigioniT P INNER JOIN Scadenze S "
                                   "ON S.KScadenze = P.KScadenze ORDER BY S.NumRata")),
              (QStringList{QStringLiteral("1|A1|10"), QStringLiteral("2|A2|62")}));
}

// Catena stays empty, so the chain comes from the module's own calculation. From A1's 60, C1 gets
// 30 at 10%, which is 3, and C2 gets 24 at 5%, which is 1.2.
TEST_F(VedPartite, CatenaDeiCapiAreaConESenzaRighe)
{
    Provvigioni(true);
    for (bool perRigo : {false, true}) {
        Esegui(QStringLiteral("DELETE FROM Scadenze; DELETE FROM ProvvigioniT; DELETE FROM ProvvigioniR"));
        Configura(QStringLiteral("BPRA"), QStringLiteral("FlCapoArea=1") +
                                              (perRigo ? QStringLiteral("\nFlProvvRigo=1") : QString()));
        // The second instalment has no commissions: the managers of the first are written once.
        Esegui(QStringLiteral("UPDATE VenditeDettTot SET NumRata = 9 WHERE TipoRecord = 'PRV' AND Codice = 'A2'"));
        TDataSet *rigo = RigoPartita();
        EXPECT_EQ(ErroreGenera(0, Vendita(1), rigo), QString());
        rigo->Cancel();
        // A1 earns on 60; C1 takes 50% of the taxable at 10%, C2 (above C1) 80% of that at 5%.
        EXPECT_EQ(Righe(QStringLiteral("SELECT IdAgente, Percentuale, Imponibile, Provvigioni, ImponibileDiv, "
                                       "ProvvigioniDiv, TipoMovimento FROM ProvvigioniT ORDER BY KProvviT")),
                  (QStringList{QStringLiteral("A1|%1|60|6|60|6|FT").arg(perRigo ? 0 : 10),
                               QStringLiteral("C1|%1|30|3|30|3|FT").arg(perRigo ? 0 : 10),
                               QStringLiteral("C2|%1|24|1.2|24|1.2|FT").arg(perRigo ? 0 : 5)}))
            << perRigo;
        // With detail rows the shares are applied to each of A1's rows: 50 gives 25 and then 20,
        // 10 gives 5 and then 4. Their sums, 30 and 24, are the heads checked above.
        const QStringList righe = Righe(QStringLiteral(
            "SELECT T.IdAgente, R.Percentuale, R.Imponibile, R.Provvigioni FROM ProvvigioniR R INNER JOIN ProvvigioniT T "
            "ON T.KProvviT = R.KProvviT ORDER BY R.KProvviR"));
        EXPECT_EQ(righe, perRigo ? (QStringList{QStringLiteral("A1|10|50|5"), QStringLiteral("A1|10|10|1"),
                                                 QStringLiteral("C1|10|25|2.5"), QStringLiteral("C1|10|5|0.5"),
                                                 QStringLiteral("C2|5|20|1"), QStringLiteral("C2|5|4|0.2")})
                                 : QStringList{});
        // Puts A2's row back on instalment 2, as the fixture inserted it, so each pass starts from
        // the same data.
        Esegui(QStringLiteral("UPDATE VenditeDettTot SET NumRata = 2 WHERE TipoRecord = 'PRV' AND Codice = 'A2'"));
    }
}

TEST_F(VedPartite, RigheDellaCatenaMalformateSaltateONulle)
{
    Provvigioni(true);
    Configura(QStringLiteral("BPRA"), QStringLiteral("FlCapoArea=1"));
    Esegui(QStringLiteral("DELETE FROM VenditeDettTot WHERE TipoRecord = 'PRV' AND Codice = 'A2'"));
    // The level 00 line is the agent itself and adds no second head for A1. X has a share that is
    // no number; Y has too few fields and Z too many.
    PraCatena->Catena = {QStringLiteral("00;A1;100,00;100,00"), QStringLiteral("01;X;abc;2"), QStringLiteral("01;Y"),
                         QStringLiteral("01;Z;50,00;10;9"), QStringLiteral("01;W;25,00;4")};
    // W takes 25% of A1's 60, which is 15, and 4% of that is 0.6. The zero share of X, on the line
    // before, does not carry over to it.
    TDataSet *rigo = RigoPartita();
    EXPECT_EQ(ErroreGenera(0, Vendita(1), rigo), QString());
    rigo->Cancel();
    // A share that is not a number counts as 0; lines of another shape are left out.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdAgente, Percentuale, Imponibile, Provvigioni FROM ProvvigioniT "
                                   "ORDER BY KProvviT")),
              (QStringList{QStringLiteral("A1|10|60|6"), QStringLiteral("X|2|0|0"), QStringLiteral("W|4|15|0.6")}));
}

// A share of 33.333% of 60 is 19.9998, and 10% of that is 1.99998. The accounting amounts round to
// 20 and 2, while the currency amounts must come through unrounded.
TEST_F(VedPartite, DivisaMancanteArrotondaASeiDecimali)
{
    Provvigioni(true);
    Configura(QStringLiteral("BPRA"), QStringLiteral("FlCapoArea=1"));
    Esegui(QStringLiteral("DELETE FROM VenditeDettTot WHERE TipoRecord = 'PRV' AND Codice = 'A2'"));
    PraCatena->Catena = {QStringLiteral("00;A1;100,00;100,00"), QStringLiteral("01;V;33,333;10")};
    TDataSet *rigo = RigoPartita();
    // A sale in a currency the company does not know: its amounts keep six decimals.
    Gruppo(QStringLiteral("IdCausaleCont = 'VD', FlGenPartite = 1, KVenditaDettT = 980900, Numero = 42, "
                          "IdDivisa = 'ZZZ'"));
    // The dataset is taken straight from qSel because calling Vendita here would set the group
    // again without the currency ZZZ.
    EXPECT_EQ(ErroreGenera(0, Modulo->Datasets().DataSet(QStringLiteral("qSel")), rigo), QString());
    rigo->Cancel();
    EXPECT_EQ(Righe(QStringLiteral("SELECT Imponibile, ImponibileDiv, Provvigioni, ProvvigioniDiv FROM ProvvigioniT "
                                   "WHERE IdAgente = 'V'")),
              QStringList{QStringLiteral("20|19.9998|2|1.99998")});
}
