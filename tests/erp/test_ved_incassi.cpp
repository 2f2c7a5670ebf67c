// The collection rows of a retail posting group: by payment kind against their own header rows, or
// in one block with the suspended amounts and one counter-row.
#include "erp/support/ditta_vendite_contabile.h"

#include "base/errori.h"

namespace
{
// Runs ScriviRigheIncassi on a few sales and compares the journal rows it writes. A test picks the
// group with Gruppo and the header account with Testata, adds collection lines with Incasso, calls
// Errore, which runs the method, and reads the rows with RigheScritte. A group of one payment kind
// gets two mirrored rows for an account; a grouped posting (FlRaggIncassi) or kind 99 gets
// one-sided rows closed by one counter-row. SezioneCont numbers the rows in steps of 1024 and
// carries on from call to call, so it must be set back to start again from 1024.
struct VedIncassi : DittaVenditeContabile {
    VedIncassi()
    {
        // Five sales of 14 March 2025 on causal NET (receipts, no open items): cash, debit card,
        // mixed, and two suspended on customers C002 and C003.
        Esegui(QStringLiteral(R"SQL(
INSERT INTO VDTipiIncasso (IdTipoIncasso, DsTipoIncasso, FlBuonoPasto) VALUES
    ('TK', 'Ticket regalo', 0), ('BP', 'Buono pasto', 1);
INSERT INTO VenditeDettT (KVenditaDettT, Anno, Numero, DataDocumento, IdCausale, IdCliente, FlTipoIncasso, Acconto) VALUES
    (980901, 2025, 1, '2025-03-14 00:00:00', 'NET', '', 0, 0),
    (980902, 2025, 2, '2025-03-14 00:00:00', 'NET', '', 3, 0),
    (980903, 2025, 3, '2025-03-14 00:00:00', 'NET', '', 99, 0),
    (980904, 2025, 4, '2025-03-14 00:00:00', 'NET', 'C002', 5, 0),
    (980905, 2025, 5, '2025-03-14 00:00:00', 'NET', 'C003', 5, 0),
    (980906, 2025, 6, '2025-03-15 00:00:00', 'NET', '', 0, 0);
INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Codice, Importo3, Controvalore3, NumRata) VALUES
    (980904, 'SCD', 1, 'BB', 40, 40, 1), (980905, 'SCD', 1, 'BB', 15, 15, 1);
)SQL"));
        Modulo->DecValore = 2;
        Modulo->FlDare = true;
        Modulo->FlAvere = false;
        Modulo->FlDef = true;
        Modulo->Esercizio = 2025;
        // The sale of 15 March is listed as well, so it is the group's date that leaves it out.
        Modulo->ListaChiavi = QStringLiteral("980901, 980902, 980903, 980904, 980905, 980906");
        ApriTabelleContabili();
        Causale("CO");
    }

    void Incasso(int chiave, int riga, int tipo, const QString &colonne, const QString &valori)
    {
        // The argument colonne names the account and amount columns of one means of payment (Cont,
        // POS, CDC, TIK or AS), and valori must follow the same order. The values are put in last,
        // so their text is not searched for markers.
        Esegui(QStringLiteral("INSERT INTO VenditeDettInc (KVenditaDettT, NumRiga, FlTipoIncasso, %1) VALUES (%2, %3, %4, %5)")
                   .arg(colonne)
                   .arg(chiave)
                   .arg(riga)
                   .arg(tipo)
                   .arg(valori));
    }

    void Testata(const char *tipo, const char *conto)
    {
        Modulo->IdClienteTp = QLatin1String(tipo);
        Modulo->IdCliente = QLatin1String(conto);
    }

    QStringList RigheScritte()
    {
        // Note can be NULL and is turned into an empty text. An empty counterpart type leaves just
        // the space before the account, hence the " DIVERSI" of the counter-row.
        return Righe(QStringLiteral("SELECT NumOrdine, IdContoTp || ' ' || IdConto, IdContropartitaTp || ' ' || "
                                    "IdContropartita, Dare, Avere, DareDivisa, AvereDivisa, COALESCE(Note, '') "
                                    "FROM MovContabili ORDER BY NumOrdine"));
    }

    QString Errore()
    {
        try {
            Modulo->ScriviRigheIncassi();
        } catch (const std::exception &e) {
            return TestoEccezione(e);
        }
        return {};
    }
};
}  // namespace

TEST_F(VedIncassi, PerTipoIncassoContantiSulContoDiTestataOAltroConto)
{
    Gruppo(QStringLiteral("FlTipoIncasso = 0"));
    Testata("SC", "0101");
    // This is the header's own account: the 50 is already there, so no pair is written for it.
    Incasso(980901, 1, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN"), QStringLiteral("'0101', 50, 50"));
    Incasso(980901, 2, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN, NotePagCont"),
            QStringLiteral("'0120', 30, 30, 'Versamento'"));
    // A refund on another account, a line of another kind and a sale of another day stay out of the pair.
    Incasso(980901, 3, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN"), QStringLiteral("'0102', -10, -10"));
    Incasso(980902, 1, 3, QStringLiteral("IdContoPOS, IncassoPOSN, CVLIncassoPOSN"), QStringLiteral("'0110', 20, 20"));
    Incasso(980906, 1, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN"), QStringLiteral("'0120', 7, 7"));
    // A refund netting a collection to nothing, and a line never filled, write no empty pair.
    Incasso(980901, 4, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN, NotePagCont"),
            QStringLiteral("'0111', 12, 12, 'Reso'"));
    Incasso(980901, 5, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN, NotePagCont"),
            QStringLiteral("'0111', -12, -12, 'Reso'"));
    Incasso(980901, 6, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN, NotePagCont"),
            QStringLiteral("'0112', NULL, NULL, NULL"));
    // Starting from 3 shows that the numbering goes on from rows already written: 3 x 1024 = 3072
    // for the first row, and 7 left for the next one after four rows.
    Modulo->SezioneCont = 3;
    // The rows come out by account, 0102 before 0120. The -10 is written as 10 in credit on 0102
    // and 10 in debit on the header's account, with no negative amounts, and the note stays on the
    // first row of the pair.
    EXPECT_EQ(Errore(), QString());
    EXPECT_EQ(RigheScritte(), (QStringList{QStringLiteral("3072|SC 0102|SC 0101|0|10|0|10|"),
                                           QStringLiteral("4096|SC 0101|SC 0102|10|0|10|0|"),
                                           QStringLiteral("5120|SC 0120|SC 0101|30|0|30|0|RIF. Versamento"),
                                           QStringLiteral("6144|SC 0101|SC 0120|0|30|0|30|")}));
    EXPECT_EQ(Modulo->SezioneCont, 7);
}

TEST_F(VedIncassi, PerTipoIncassoSospesiETicketDaBuoniPasto)
{
    // A suspended group keeps its debt on the header row: no collection.
    Gruppo(QStringLiteral("FlTipoIncasso = 5, IdCliente = 'C002'"));
    Testata("CL", "C002");
    Incasso(980904, 1, 5, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN"), QStringLiteral("'0101', 40, 40"));
    EXPECT_EQ(Errore(), QString());
    EXPECT_TRUE(RigheScritte().isEmpty());

    // Tickets: meal vouchers are never posted, a kind missing from the table is.
    Gruppo(QStringLiteral("FlTipoIncasso = 7"));
    Testata("SC", "0120");
    // The sale's header has kind 0 and the line has kind 7: in this mode it is the line's own kind
    // that decides.
    Incasso(980901, 1, 7, QStringLiteral("IdTipoIncasso, IdContoTIK, IncassoTIKN, CVLIncassoTIKN"),
            QStringLiteral("'TK', '0112', 8, 8"));
    Incasso(980901, 2, 7, QStringLiteral("IdTipoIncasso, IdContoTIK, IncassoTIKN, CVLIncassoTIKN"),
            QStringLiteral("'BP', '0112', 4, 4"));
    Incasso(980901, 3, 7, QStringLiteral("IdTipoIncasso, IdContoTIK, IncassoTIKN, CVLIncassoTIKN"),
            QStringLiteral("'XX', '0112', 1, 1"));
    // 8 of TK and 1 of XX go to the same account and make one pair of 9; the 4 of BP is left out.
    // The first call wrote nothing, so the numbering still begins at 1024.
    EXPECT_EQ(Errore(), QString());
    EXPECT_EQ(RigheScritte(), (QStringList{QStringLiteral("1024|SC 0112|SC 0120|9|0|9|0|"),
                                           QStringLiteral("2048|SC 0120|SC 0112|0|9|0|9|")}));
}

TEST_F(VedIncassi, PerTipoIncassoConPartitaSullaTestata)
{
    Esegui(QStringLiteral("UPDATE VenditeDettT SET Acconto = 25, IdCausale = 'FAT' WHERE KVenditaDettT = 980901"));
    // The user's modules are set before XDataModuleCreate, which is run again here so that it sees
    // them; the causal is loaded after it.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BPCF")});
    Modulo->XDataModuleCreate();
    Causale("VD");
    Gruppo(QStringLiteral("IdCausaleCont = 'VD', FlGenPartite = 1, KVenditaDettT = 980901, FlTipoIncasso = 0"));
    Testata("CL", "C002");
    // The open item is the header row's, year 2025 and protocol 4. The customer's row points to
    // it, while the cash row on 0101 carries no item.
    Modulo->FlPartiteGruppo = true;
    Modulo->EsercizioPartita = 2025;
    Modulo->ProtocolloPartita = 4;
    Modulo->TipoDocumento = 1;
    Incasso(980901, 1, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN"), QStringLiteral("'0101', 25, 25"));
    EXPECT_EQ(Errore(), QString());
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdConto, FlTipoPartita, EsercizioPart, ProtocolloPart FROM MovContabili "
                                   "ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("0101|0|0|0"), QStringLiteral("C002|1|2025|4")}));
    // The advance opens its own item on the header row's open item.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Esercizio, Protocollo, IdTipoMovimento, Avere, KMovCon = (SELECT MAX(KMovCon) "
                                   "FROM MovContabili) FROM Scadenze")),
              QStringList{QStringLiteral("2025|4|AC|25|1")});
}

TEST_F(VedIncassi, InBloccoConSospesiPerClienteOSulContoSospesi)
{
    Modulo->FlRaggIncassi = true;
    Gruppo(QString());
    Testata("SC", "0120");
    Incasso(980901, 1, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN, NotePagCont"),
            QStringLiteral("'0101', 50, 50, NULL"));
    Incasso(980902, 1, 3, QStringLiteral("IdContoPOS, IncassoPOSN, CVLIncassoPOSN"), QStringLiteral("'0110', 20, 20"));
    Incasso(980903, 1, 99, QStringLiteral("IdContoCDC, IncassoCDCN, CVLIncassoCDCN, NotePagCDC"),
            QStringLiteral("'0111', -5, -5, 'Storno'"));
    Incasso(980903, 2, 99, QStringLiteral("IdTipoIncasso, IdContoTIK, IncassoTIKN, CVLIncassoTIKN"),
            QStringLiteral("'TK', '0112', 8, 8"));
    Incasso(980903, 3, 99, QStringLiteral("IdTipoIncasso, IdContoTIK, IncassoTIKN, CVLIncassoTIKN"),
            QStringLiteral("'BP', '0112', 4, 4"));
    // Lines without an amount or an account, and the lines of suspended sales, give no row.
    Incasso(980903, 4, 99, QStringLiteral("IdContoAS, IncassoASN, CVLIncassoASN"), QStringLiteral("'0102', NULL, NULL"));
    Incasso(980903, 5, 99, QStringLiteral("IdContoAS, IncassoASN, CVLIncassoASN"), QStringLiteral("'', 3, 3"));
    // The 40 of this line does not reach 0101, which stays at 50: the suspended amount comes from
    // the SCD totals and goes on the customer.
    Incasso(980904, 1, 5, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN"), QStringLiteral("'0101', 40, 40"));
    // The counter-row closes the block: 50 + 20 - 5 + 8 + 40 + 15 = 128. The refund is subtracted,
    // and the meal voucher is not in it.
    EXPECT_EQ(Errore(), QString());
    EXPECT_EQ(RigheScritte(), (QStringList{QStringLiteral("1024|SC 0101|SC 0120|50|0|50|0|"),
                                           QStringLiteral("2048|SC 0110|SC 0120|20|0|20|0|"),
                                           QStringLiteral("3072|SC 0111|SC 0120|0|5|0|5|RIF. Storno"),
                                           QStringLiteral("4096|SC 0112|SC 0120|8|0|8|0|"),
                                           QStringLiteral("5120|CL C002|SC 0120|40|0|40|0|"),
                                           QStringLiteral("6144|CL C003|SC 0120|15|0|15|0|"),
                                           QStringLiteral("7168|SC 0120| DIVERSI|0|128|0|128|")}));

    Esegui(QStringLiteral("DELETE FROM MovContabili"));
    // The first posting left the number at 8; from 1 the rows start at 1024 again.
    Modulo->SezioneCont = 1;
    // With an account for suspended amounts the two customers' rows become one, 40 + 15 = 55, and
    // the total of 128 does not change.
    Modulo->IdContoSospesi = QStringLiteral("0130");
    EXPECT_EQ(Errore(), QString());
    const QStringList righe = RigheScritte();
    ASSERT_EQ(righe.size(), 6);
    EXPECT_EQ(righe.at(4), QStringLiteral("5120|SC 0130|SC 0120|55|0|55|0|"));
    EXPECT_EQ(righe.at(5), QStringLiteral("6144|SC 0120| DIVERSI|0|128|0|128|"));
}

TEST_F(VedIncassi, InBloccoMistoSenzaControrigaSeLaSommaENulla)
{
    // Mixed payments without grouping: only the mixed lines, and no suspended amounts.
    Gruppo(QStringLiteral("FlTipoIncasso = 99"));
    Testata("SC", "0120");
    Incasso(980903, 1, 99, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN"), QStringLiteral("'0101', 10, 10"));
    // 10 - 10 leaves nothing to balance, so no counter-row follows. The two amounts are on
    // different accounts, so their own rows are still written.
    Incasso(980903, 2, 99, QStringLiteral("IdContoCDC, IncassoCDCN, CVLIncassoCDCN"), QStringLiteral("'0111', -10, -10"));
    Incasso(980902, 1, 3, QStringLiteral("IdContoPOS, IncassoPOSN, CVLIncassoPOSN"), QStringLiteral("'0110', 20, 20"));
    EXPECT_EQ(Errore(), QString());
    EXPECT_EQ(RigheScritte(), (QStringList{QStringLiteral("1024|SC 0101|SC 0120|10|0|10|0|"),
                                           QStringLiteral("2048|SC 0111|SC 0120|0|10|0|10|")}));
}

TEST_F(VedIncassi, MessaggiDellAnaliticaFallita)
{
    // With this unset the analytic step refuses the amount, and the three messages tell at which
    // point of the posting it happened.
    Servizi.CanModulo = nullptr;
    Modulo->FlCommesse = true;
    struct Caso {
        bool ragg;
        const char *gruppo;
        const char *atteso;
    };
    // On 0120 while the header is on 0101: in a single-kind group a line on the header's account
    // would give no pair, and so no analytic movement to fail.
    Incasso(980901, 1, 0, QStringLiteral("IdContoCont, IncassoContN, CVLIncassoContN"), QStringLiteral("'0120', 10, 10"));
    const Caso casi[] = {
        {false, "FlTipoIncasso = 0", "Errore in generazione contabilità analitica su incassi"},
        {true, "FlTipoIncasso = 0", "Errore in generazione contabilità analitica su tipi incasso"},
    };
    for (const Caso &c : casi) {
        Modulo->FlRaggIncassi = c.ragg;
        Gruppo(QLatin1String(c.gruppo));
        Testata("SC", "0101");
        EXPECT_EQ(Errore(), QString::fromUtf8(c.atteso));
    }
    // FlRaggIncassi is still true from the last case. With no collection lines left, the suspended
    // amounts are the first to be analysed, although the group names kind 0.
    Esegui(QStringLiteral("DELETE FROM VenditeDettInc"));
    EXPECT_EQ(Errore().toStdString(), "Errore in generazione contabilità analitica su sospesi");
    // A simulation writes no analytic movement, and asks for none.
    Modulo->FlDef = false;
    // Nothing else has changed since the failing call, so it is FlDef alone that makes the
    // difference.
    EXPECT_EQ(Errore(), QString());
}
