// The analytic movement of a retail revenue row: the sale rows broken down by centre, or spread by
// the account's distribution, with the rounding on the last share and the checks of each row.
#include "erp/support/ditta_vendite_contabile.h"

#include "base/errori.h"
#include "base/ui_services.h"

namespace
{
// Posts one revenue row in the journal and checks the analytic movement made from it. A test sets
// the options with Configura, adds sale rows with RigaVendita, then calls Ricavo, which posts the
// journal row and runs GeneraAnaliticaRicavo, and reads the tables back as text. The constructor
// gives the sales, the group and the module's switches. With FlGesCommesse at 1 or 3 the centres
// come from the sale rows, at 0 or 2 from the account's distribution. Sale rows and movements stay
// until a test deletes them, so a second posting in the same test meets the first one's.
struct VedAnalitica : DittaVenditeContabile {
    VedAnalitica()
    {
        Esegui(QStringLiteral(R"SQL(
INSERT INTO VenditeDettT (KVenditaDettT, Anno, Numero, DataDocumento, IdCausale, IdCliente, FlTipoIncasso) VALUES
    (980911, 2025, 11, '2025-03-14 00:00:00', 'NET', '', 0),
    (980912, 2025, 12, '2025-03-14 00:00:00', 'SCO', '', 0),
    (980913, 2025, 13, '2025-03-14 00:00:00', 'NET', '', 3);
)SQL"));
        Modulo->FlDef = true;
        Modulo->FlCommesse = true;
        Modulo->FlDare = true;
        Modulo->FlAvere = false;
        Modulo->Esercizio = 2025;
        Modulo->ProtCont = 9;
        Modulo->DecValore = 2;
        // Sale 980913 is listed too, so it is the group's FlTipoIncasso = 0 below that keeps it
        // out.
        Modulo->ListaChiavi = QStringLiteral("980911, 980912, 980913");
        ApriTabelleContabili();
        Causale("CO");
        Gruppo(QStringLiteral("FlTipoIncasso = 0"));
        Modulo->IdClienteTp = QStringLiteral("SC");
        Modulo->IdCliente = QStringLiteral("0101");
    }

    void RigaVendita(int chiave, const char *conto, const char *iva, const char *centro, const char *voce,
                     const char *commessa, double valore)
    {
        // Static, so the keys go on growing through the tests of a run and no two rows share one.
        // They depend on which tests ran before, so a test must not expect a given key.
        static int riga = 981900;
        Esegui(QStringLiteral("INSERT INTO VenditeDettR (KVenditaDettR, KVenditaDettT, IdConto, IdIva, IdContoCCR, "
                              "IdVoceCR, IdCommessa, ControValoreNN) VALUES (%1, %2, '%3', '%4', '%5', '%6', '%7', %8)")
                   .arg(++riga)
                   .arg(chiave)
                   .arg(QLatin1String(conto), QLatin1String(iva), QLatin1String(centro), QLatin1String(voce),
                        QLatin1String(commessa))
                   .arg(valore));
    }

    // The revenue row of the totals posted in the journal, then its analytic movement.
    QString Ricavo(const char *conto, double importo)
    {
        TXQuery *totali = Modulo->Datasets().Query(QStringLiteral("qTotali"));
        totali->Close();
        totali->SetSQL(QStringLiteral("SELECT 'PNC' AS TipoRecord, '%1' AS Codice, %2 AS Controvalore1")
                           .arg(QLatin1String(conto))
                           .arg(importo));
        totali->Open();
        TDataSet *rigo = Modulo->tRigheCont;
        rigo->Append();
        Modulo->InizializzaRigoContabile();
        rigo->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("SC"));
        rigo->FieldByName(QStringLiteral("IdConto"))->SetAsString(QLatin1String(conto));
        rigo->FieldByName(QStringLiteral("IdContropartitaTp"))->SetAsString(QStringLiteral("SC"));
        rigo->FieldByName(QStringLiteral("IdContropartita"))->SetAsString(QStringLiteral("0101"));
        // The amount keeps its sign: -8 goes in as a negative credit, and it is the generation
        // that moves it to the other side.
        rigo->FieldByName(QStringLiteral("Avere"))->SetAsFloat(importo);
        rigo->FieldByName(QStringLiteral("DataInizioComp"))->SetAsDateTime(DataDaQDate(QDate(2025, 3, 1)));
        rigo->Post();
        // An abort has its reason in Risultato, so that list is returned behind a prefix. An empty
        // text means that nothing was refused, not that a movement was written.
        try {
            Modulo->GeneraAnaliticaRicavo();
        } catch (const EAbort &) {
            return QStringLiteral("abort: ") + Modulo->Risultato.join(QLatin1Char(';'));
        } catch (const std::exception &e) {
            return TestoEccezione(e);
        }
        return {};
    }

    QStringList Movimenti()
    {
        return Righe(QStringLiteral("SELECT R.NumOrdine, R.IdContoCCR, R.IdVoceCR, R.IdCommessa, R.Dare, R.Avere, "
                                    "R.Parametro, R.Percentuale, R.FlRibaltamento, R.FlRipartizione FROM MovAnaliticaR R "
                                    "ORDER BY R.NumOrdine"));
    }
};
}  // namespace

TEST_F(VedAnalitica, CentriDelleRigheConArrotondamentoSullUltimo)
{
    Configura(QStringLiteral("BCAN"), QStringLiteral("FlGesCommesse=1\nFlGesVociCR=1\nFlGesCompetenza=1"));
    // 30.333 + 10 makes 40.333 for NEG1, which DecValore 2 rounds to 40.33.
    RigaVendita(980911, "0602", "22", "NEG1", "V01", "J01", 30.333);
    RigaVendita(980911, "0602", "22", "NEG1", "V01", "J01", 10);
    RigaVendita(980911, "0602", "22", "NEG2", "", "", 20);
    // Other accounts, zero rows, other kinds of payment and other days are not this row's.
    RigaVendita(980911, "0601", "22", "NEG1", "", "", 99);
    RigaVendita(980911, "0602", "22", "MAG", "", "", 0);
    RigaVendita(980913, "0602", "22", "MAG", "", "", 50);
    // Added to the revenue: 60.33 + 0.01 = 60.34 is what the shares must reach and what the
    // movement's header holds.
    Modulo->DiffIvaControValore = 0.01;
    EXPECT_EQ(Ricavo("0602", 60.33), QString());
    // 40.33 + 20 against 60.34: the last share takes the cent; the item and job follow each row.
    EXPECT_EQ(Movimenti(), (QStringList{QStringLiteral("1024|NEG1|V01||0|40.33|0|0|0|0"),
                                        QStringLiteral("2048|NEG2|||0|20.01|0|0|1|1")}));
    // The join has no condition, so a single line in the result also proves that there is one
    // header and one journal row. The last column is 1 when the header points to that row.
    EXPECT_EQ(Righe(QStringLiteral("SELECT T.Esercizio, T.Protocollo, T.IdConto, T.Dare, T.Avere, T.KMovCon = M.KMovCon "
                                   "FROM MovAnaliticaT T, MovContabili M")),
              QStringList{QStringLiteral("2025|9|0602|0|60.34|1")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaR R INNER JOIN MovAnaliticaT T ON "
                                   "T.KMovComT = R.KMovComT WHERE date(R.DataInizioComp) = '2025-03-01'")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(Modulo->SezioneComm, 3);
    // The centres' balances follow the rows.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, SUM(Avere) FROM ContiCCRSaldi GROUP BY IdContoCCR ORDER BY 1")),
              (QStringList{QStringLiteral("NEG1|40.33"), QStringLiteral("NEG2|20.01")}));

    // Jobs managed too: the job of the rows.
    Esegui(QStringLiteral("DELETE FROM MovAnaliticaR; DELETE FROM MovAnaliticaT; DELETE FROM MovContabili"));
    // This text replaces the earlier one: without FlGesVociCR the item V01 drops out, while J01,
    // left out under option 1, is now written.
    Configura(QStringLiteral("BCAN"), QStringLiteral("FlGesCommesse=3"));
    Modulo->DiffIvaControValore = 0;
    EXPECT_EQ(Ricavo("0602", 60.33), QString());
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, IdVoceCR, IdCommessa, Avere FROM MovAnaliticaR ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("NEG1||J01|40.33"), QStringLiteral("NEG2|||20")}));
}

TEST_F(VedAnalitica, ContoSenzaAnaliticaOSimulazione)
{
    // Three reasons to write nothing, one at a time: the account has no analytic management, the
    // posting is a simulation, FlCommesse is off. None is a refusal, so Ricavo gives an empty
    // text, and the count at the end covers all three.
    Configura(QStringLiteral("BCAN"), QStringLiteral("FlGesCommesse=1"));
    RigaVendita(980911, "0120", "22", "NEG1", "", "", 10);
    RigaVendita(980911, "0602", "22", "NEG1", "", "", 10);
    EXPECT_EQ(Ricavo("0120", 10), QString());
    Modulo->FlDef = false;
    EXPECT_EQ(Ricavo("0602", 10), QString());
    Modulo->FlDef = true;
    Modulo->FlCommesse = false;
    EXPECT_EQ(Ricavo("0602", 10), QString());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaT")).toInt(), 0);
}

TEST_F(VedAnalitica, RipartizioneValidaAllaDataDelDocumento)
{
    Configura(QStringLiteral("BCAN"), QStringLiteral("FlGesCommesse=2\nFlGesVociCR=1"));
    RigaVendita(980911, "0602", "22", "", "V01", "J01", 50);
    RigaVendita(980911, "0602", "22", "", "", "J02", 10.05);
    // The first three shares are 6.03, 4.02 and 30, together 40.05, and the last takes 60.06 -
    // 40.05 = 20.01 in place of 20. The difference is settled once on the whole movement, not on
    // the shares of each sale row.
    EXPECT_EQ(Ricavo("0602", 60.06), QString());
    // 10.05 and 50 spread 60/40 (a row without item takes the distribution's); 60.05 against 60.06.
    EXPECT_EQ(Movimenti(), (QStringList{QStringLiteral("1024|NEG1|V02|J02|0|6.03|3|60|0|0"),
                                        QStringLiteral("2048|NEG2||J02|0|4.02|2|40|1|1"),
                                        QStringLiteral("3072|NEG1|V01|J01|0|30|3|60|0|0"),
                                        QStringLiteral("4096|NEG2|V01|J01|0|20.01|2|40|1|1")}));

    // In 2024 the account went all to one centre; an account without distribution gets no movement.
    Esegui(QStringLiteral("DELETE FROM MovAnaliticaR; DELETE FROM MovAnaliticaT; DELETE FROM MovContabili; "
                          "UPDATE VenditeDettT SET DataDocumento = '2024-05-02 00:00:00'"));
    // The group must carry the sales' new date, or it would no longer match them. Esercizio is
    // still 2025, so it is the document date that picks the distribution.
    Gruppo(QStringLiteral("FlTipoIncasso = 0, DataDocumento = '2024-05-02 00:00:00'"));
    EXPECT_EQ(Ricavo("0602", 60.05), QString());
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, Avere, Percentuale FROM MovAnaliticaR ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("NEG1|10.05|100"), QStringLiteral("NEG1|50|100")}));
    Esegui(QStringLiteral("DELETE FROM RipContiCCR WHERE IdPeriodo = 'R24'; DELETE FROM MovAnaliticaR; "
                          "DELETE FROM MovAnaliticaT"));
    // The 2025 distribution is still in the table but is not borrowed: with none valid on the
    // date, the row is passed over without a refusal.
    EXPECT_EQ(Ricavo("0602", 60.05), QString());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaT")).toInt(), 0);
}

TEST_F(VedAnalitica, CausaleIvaInclusaNettaDallIva)
{
    Configura(QStringLiteral("BCAN"), QStringLiteral("FlGesCommesse=1"));
    // The VAT comes off at the rate of the row: 122 at 22% leaves 100, and 55 at 10% leaves 50.
    RigaVendita(980912, "0602", "22", "NEG1", "", "", 122);
    RigaVendita(980912, "0602", "10", "NEG2", "", "", 55);
    // This sale has causal NET, so its 10 goes in whole. It is not merged with the 50 of the same
    // centre.
    RigaVendita(980911, "0602", "22", "NEG2", "", "", 10);
    EXPECT_EQ(Ricavo("0602", 160), QString());
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, Avere FROM MovAnaliticaR ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("NEG1|100"), QStringLiteral("NEG2|10"), QStringLiteral("NEG2|50")}));
}

TEST_F(VedAnalitica, TotaleNulloNonAdeguatoERicavoNegativo)
{
    Configura(QStringLiteral("BCAN"), QStringLiteral("FlGesCommesse=1"));
    RigaVendita(980911, "0602", "22", "NEG1", "", "", 10);
    RigaVendita(980911, "0602", "22", "NEG2", "", "", -10);
    // The two sale rows cancel out, so there is a total of zero to set against a revenue of 5. The
    // shares then stay as they are: the 5 is not pushed onto the last one, and the -10 is written
    // as 10 in Dare.
    EXPECT_EQ(Ricavo("0602", 5), QString());
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, Dare, Avere FROM MovAnaliticaR ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("NEG1|0|10"), QStringLiteral("NEG2|10|0")}));

    // A revenue row below zero moves to the other side.
    Esegui(QStringLiteral("DELETE FROM VenditeDettR; DELETE FROM MovAnaliticaR; DELETE FROM MovAnaliticaT"));
    RigaVendita(980911, "0602", "22", "NEG1", "", "", -8);
    EXPECT_EQ(Ricavo("0602", -8), QString());
    EXPECT_EQ(Righe(QStringLiteral("SELECT Dare, Avere FROM MovAnaliticaT")), QStringList{QStringLiteral("8|0")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT Dare, Avere FROM MovAnaliticaR")), QStringList{QStringLiteral("8|0")});
}

TEST_F(VedAnalitica, TrecentoCentriNelBuffer)
{
    Configura(QStringLiteral("BCAN"), QStringLiteral("FlGesCommesse=1"));
    for (int i = 1; i <= 300; ++i) {
        Esegui(QStringLiteral("INSERT INTO ContiCCR (IdContoCCR, DsContoCCR) VALUES ('C%1', 'Centro %1')").arg(i, 3, 10, QLatin1Char('0')));
        RigaVendita(980911, "0602", "22", QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(), "",
                    "", 1);
    }
    EXPECT_EQ(Ricavo("0602", 300), QString());
    // One entry for each centre must fit, and the last row is numbered 300 x 1024 = 307200.
    EXPECT_EQ(Modulo->MaxCDC, 300);
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*), SUM(Avere), MAX(NumOrdine) FROM MovAnaliticaR")),
              QStringList{QStringLiteral("300|300|307200")});
}

TEST_F(VedAnalitica, ControlliDelRigoAnalitico)
{
    struct Caso {
        int gesCommesse;
        const char *centro, *voce, *commessa;
        const char *atteso;
    };
    // Each line has one bad code, with valid ones before it, so the message can come from that
    // check alone. An empty centre is refused under option 1, while under options 0 and 2 the
    // distribution supplies it.
    const Caso casi[] = {
        {1, "", "", "", "abort: Codice centro di ricavo <> non valido"},
        {1, "NEG9", "", "", "abort: Codice centro di ricavo <NEG9> non valido"},
        {3, "NEG1", "V99", "", "abort: Codice voce di ricavo <V99> non valido"},
        {3, "NEG1", "V01", "J99", "abort: Codice commessa <J99> non valido"},
        // An obsolete centre is asked about: refused, the group stops.
        {1, "OLD", "", "", "abort: Codice centro di ricavo <OLD> non valido"},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM VenditeDettR"));
        // Ricavo joins the whole list, so a message left from the previous case would end up in
        // this one's text.
        Modulo->Risultato.clear();
        Configura(QStringLiteral("BCAN"), QStringLiteral("FlGesCommesse=%1\nFlGesVociCR=1").arg(c.gesCommesse));
        RigaVendita(980911, "0602", "22", c.centro, c.voce, c.commessa, 10);
        Ui.Rispondi(TRispostaUi::No);
        EXPECT_EQ(Ricavo("0602", 10), QString::fromUtf8(c.atteso)) << c.atteso;
        // An abort can leave the analytic row half edited; cancelling it lets the next case start
        // with no pending edit.
        Tabella("TRSMovComm")->Cancel();
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaR")).toInt(), 0);
}

TEST_F(VedAnalitica, RipartizioniIncompleteONegative)
{
    Configura(QStringLiteral("BCAN"), QStringLiteral("FlGesCommesse=0"));
    RigaVendita(980911, "0602", "22", "", "", "", 100);
    // A distribution of 90%: the last share takes what is missing to the revenue row.
    Esegui(QStringLiteral("UPDATE RipContiCCR SET Percentuale = 30 WHERE IdPeriodo = 'R25' AND IdContoCCR = 'NEG2'"));
    // 60% gives 60 and 30% would give 30, so the last share goes up to 100 - 60 = 40. Percentuale
    // keeps the 30 of the distribution and no longer matches the amount.
    EXPECT_EQ(Ricavo("0602", 100), QString());
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, Avere, Percentuale FROM MovAnaliticaR ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("NEG1|60|60"), QStringLiteral("NEG2|40|30")}));
    // A negative share goes to the other side.
    Esegui(QStringLiteral("DELETE FROM MovAnaliticaR; DELETE FROM MovAnaliticaT; "
                          "UPDATE RipContiCCR SET Percentuale = 120 WHERE IdPeriodo = 'R25' AND IdContoCCR = 'NEG1'; "
                          "UPDATE RipContiCCR SET Percentuale = -20 WHERE IdPeriodo = 'R25' AND IdContoCCR = 'NEG2'"));
    // 120 - 20 already makes 100, so there is nothing to adjust and the -20 is written as 20 in
    // Dare.
    EXPECT_EQ(Ricavo("0602", 100), QString());
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdContoCCR, Dare, Avere FROM MovAnaliticaR ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("NEG1|0|120"), QStringLiteral("NEG2|20|0")}));
}
