// The retail posting run with its entries written: a cash day in euro and the same day in dollars
// as two entries, each with its VAT registration and its own sales marked; a simulation run twice.
#include "erp/support/ditta_vendite_contabile.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/tabella.h"

namespace
{
// The fixture adds three sales of 14 March 2025 to the base company: 986701 and 986703 in euro,
// 986702 in dollars. Tests change P or the rows where they need to, call Contabilizza, then read
// the result back with SQL.
struct VedRunCompleto : DittaVenditeContabile {
    // Handed to the run by each Contabilizza call, so a test sets its fields before calling.
    TParamContabilizzaVendDett P;
    // A second database, apart from the company's: the simulation's rows are read from here.
    TXDatabase Locale;

    VedRunCompleto()
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QString());
        // The name, type, dictionary and file are all set before Open, which needs to know what it
        // is opening.
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        // A definitive run is the starting point; the simulation test turns this off before its
        // first call.
        P.FlDefinitiva = true;
        P.Programma = QStringLiteral("CONTVD");
        // Importo columns are in the sale's currency, Controvalore columns in euro. At a rate of
        // 1.1 the dollar sale's 134.2 gives 122, its 110 gives 100 and its 24.2 gives 22. In each
        // sale the PNC amount plus the tax makes the TDC total, as 50 + 11 = 61, and equals the
        // amount collected, so the entry can balance. Register 3 is the series later looked up in
        // ProtIva.
        Esegui(QStringLiteral(R"SQL(
UPDATE CausaliContab SET NumRegistro = 3 WHERE IdCausale = 'CO';
INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo) VALUES ('CO', 'IdCassa', '0101'), ('CO', 'IdIvaCorrisp', '0202');
INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, DataDocumento, IdCausale, IdClienteTp, IdCliente, IdDivisa,
                          Cambio, FlTipoIncasso) VALUES
    (986701, 2025, 1, 1, '2025-03-14 00:00:00', 'NET', 'CL', '', 'EUR', 1, 0),
    (986702, 2025, 1, 2, '2025-03-14 00:00:00', 'NET', 'CL', '', 'USD', 1.1, 0),
    (986703, 2025, 1, 3, '2025-03-14 00:00:00', 'NET', 'CL', '', 'EUR', 1, 0);
INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Importo3, Controvalore1,
                            Controvalore2, Controvalore3) VALUES
    (986701, 'TDC', 1, '', 122, 0, 0, 122, 0, 0), (986701, 'TII', 1, '', 100, 22, 0, 100, 22, 0),
    (986701, 'IVA', 1, '22', 100, 22, 0, 100, 22, 0), (986701, 'PNC', 1, '0602', 100, 0, 0, 100, 0, 0),
    (986702, 'TDC', 1, '', 134.2, 0, 0, 122, 0, 0), (986702, 'TII', 1, '', 110, 24.2, 0, 100, 22, 0),
    (986702, 'IVA', 1, '22', 110, 24.2, 0, 100, 22, 0), (986702, 'PNC', 1, '0602', 110, 0, 0, 100, 0, 0),
    (986703, 'TDC', 1, '', 61, 0, 0, 61, 0, 0), (986703, 'TII', 1, '', 50, 11, 0, 50, 11, 0),
    (986703, 'IVA', 1, '22', 50, 11, 0, 50, 11, 0), (986703, 'PNC', 1, '0602', 50, 0, 0, 50, 0, 0);
INSERT INTO VenditeDettInc (KVenditaDettT, NumRiga, FlTipoIncasso, IdContoCont, IncassoContN, CVLIncassoContN) VALUES
    (986701, 1, 0, '0101', 122, 122), (986702, 1, 0, '0101', 134.2, 122), (986703, 1, 0, '0101', 61, 61);
)SQL"));
    }

    // Runs the posting with P, returns its outcome and gives back the messages and the number of
    // entries. The year, the two range numbers and the last text are received but dropped, since
    // the tests read those facts from the tables.
    bool Contabilizza(QStringList &righe, int &num)
    {
        TStringList risultato;
        int esercizio = 0, da = 0, a = 0;
        QString ultimo;
        const bool esito = Modulo->ContabilizzaFatturaVenDett(P, risultato, esercizio, da, a, num, ultimo);
        // Blank lines are skipped and the others trimmed, so a test can compare a message exactly
        // whatever line ending follows it.
        righe = risultato.Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &r : righe)
            r = r.trimmed();
        return esito;
    }
};
}  // namespace

// Three sales must become two entries, because currency and rate split the day: the euro sales
// join as 122 + 61 = 183, while the dollar sale stands alone at its euro value of 122.
TEST_F(VedRunCompleto, UnaRegistrazionePerDivisaConLeSueVendite)
{
    QStringList righe;
    int num = 0;
    // An assertion that stops the test, with the run's own messages as the explanation; the checks
    // below mean nothing if the posting failed.
    ASSERT_TRUE(Contabilizza(righe, num)) << righe.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(num, 2);
    const QStringList teste = Righe(QStringLiteral("SELECT KMovConT FROM MovContabiliT ORDER BY KMovConT"));
    ASSERT_EQ(teste.size(), 2);
    // The check returns a list of problems, so an empty list means a sound entry; the key is
    // printed to tell which entry failed.
    for (const QString &t : teste)
        EXPECT_EQ(ControllaRegistrazioneErp(Db, t.toInt()), QStringList()) << t.toStdString();
    // Each sale on the head row of the entry of its currency; the VAT registrations numbered 1 and 2.
    EXPECT_EQ(Righe(QStringLiteral("SELECT T.KVenditaDettT || ' ' || M.IdDivisa || ' ' || M.IdContropartita || ' ' || "
                                   "M.Dare FROM VenditeDettT T INNER JOIN MovContabili M ON M.KMovCon = T.KMovconDoc "
                                   "WHERE T.FlContab = 1 ORDER BY T.KVenditaDettT")),
              (QStringList{QStringLiteral("986701 EUR DIVERSI 183.0"), QStringLiteral("986702 USD DIVERSI 122.0"),
                           QStringLiteral("986703 EUR DIVERSI 183.0")}));
    // The euro registration sums both sales, 100 + 50 = 150 taxable and 22 + 11 = 33 tax. The
    // dollar one shows 100 and 22, the euro values, not the 110 and 24.2 of the document.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NRegistrazione || ' ' || Imponibile || ' ' || Imposta FROM MovIvaT ORDER BY "
                                   "NRegistrazione")),
              (QStringList{QStringLiteral("1 150.0 33.0"), QStringLiteral("2 100.0 22.0")}));
    // The counter must stop at the last number given out, 2, or the next registration would repeat
    // or skip a number.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumUltCorr FROM ProtIva WHERE Anno = 2025 AND Serie = 3")),
              QStringList{QStringLiteral("2")});
    // Nothing left to post.
    EXPECT_TRUE(Contabilizza(righe, num));
    // All three sales now have FlContab = 1, so a second run finds none. That still counts as
    // success, with this message as its only line.
    EXPECT_EQ(righe, QStringList{QStringLiteral("Nessun documento trovato")});
}

TEST_F(VedRunCompleto, SimulazioneDueVolteConLeStesseRighe)
{
    P.FlDefinitiva = false;
    QStringList righe;
    int num = 0;
    QStringList prima;
    // The second round shows that the first left nothing behind: rows kept from it would lengthen
    // the list or move the first key. Since num still holds 2 when the second round starts, the
    // run must set it, not add to it.
    for (int giro = 0; giro < 2; ++giro) {
        ASSERT_TRUE(Contabilizza(righe, num)) << righe.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(num, 2);
        QStringList scritte;
        // Read from Locale, not from the company. The order by key makes the two lists comparable
        // row by row. In SQL a null in one joined column makes the whole text null, which would
        // show up here as an empty string.
        QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT KMovCon || ' ' || Protocollo || ' ' || IdConto || ' ' || Dare "
                                                   "|| ' ' || Avere FROM t_FattureMovCont ORDER BY KMovCon"));
        while (q.next())
            scritte << q.value(0).toString();
        // The first field of the first row is its key, which must start from 1 in both rounds.
        EXPECT_EQ(scritte.first().section(QLatin1Char(' '), 0, 0), QStringLiteral("1"));
        if (giro == 0)
            prima = scritte;
        else
            EXPECT_EQ(scritte, prima);
    }
    // Nothing written to the company, nothing marked, no number taken.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM MovContabili")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM VenditeDettT WHERE FlContab <> 0")), QStringList{QStringLiteral("0")});
    // The 2025 protocol row is there from the start with 0 and must still hold 0 after two
    // simulations.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = 2025")),
              QStringList{QStringLiteral("0")});
}

TEST_F(VedRunCompleto, VenditaSospesaConPartitaDelCliente)
{
    // A sale on the one-sale causal that opens open items, left suspended on the customer: the entry
    // goes on the customer and opens the sale's open item under the year's first protocol.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BPCF")});
    // The base fixture has already built the module, so its set-up is run again once the user's
    // module list has changed; the list has to be set first.
    Modulo->XDataModuleCreate();
    // The fixture's three sales are removed so that only 986801 can be posted. It has no
    // collection row: its 122 stands in the SCD row instead, as instalment 1 due on 13 April,
    // thirty days after the sale.
    Esegui(QStringLiteral(R"SQL(
DELETE FROM VenditeDettT; DELETE FROM VenditeDettTot; DELETE FROM VenditeDettInc;
UPDATE CausaliContab SET NumRegistro = 3 WHERE IdCausale = 'VD';
INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo) VALUES ('VD', 'IdIvaCorrisp', '0202');
INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, DataDocumento, IdCausale, IdClienteTp, IdCliente, IdDivisa,
                          Cambio, FlTipoIncasso, IdPagamento, NumeroScontrino, NumeroChiusura) VALUES
    (986801, 2025, 1, 8, '2025-03-14 00:00:00', 'FAT', 'CL', 'C002', 'EUR', 1, 5, 'BB30', 12, 73);
INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Importo3, Controvalore1,
                            Controvalore2, Controvalore3, Data, NumRata) VALUES
    (986801, 'TDC', 1, '', 122, 0, 0, 122, 0, 0, NULL, 0), (986801, 'TII', 1, '', 100, 22, 0, 100, 22, 0, NULL, 0),
    (986801, 'IVA', 1, '22', 100, 22, 0, 100, 22, 0, NULL, 0), (986801, 'PNC', 1, '0602', 100, 0, 0, 100, 0, 0, NULL, 0),
    (986801, 'SCD', 1, 'BB', 122, 0, 122, 122, 0, 122, '2025-04-13 00:00:00', 1);
)SQL"));
    QStringList righe;
    int num = 0;
    const bool esito = Contabilizza(righe, num);
    // The current user is shared by the whole program, and a failed ASSERT leaves the test at
    // once. Resetting it before the assertion keeps the module list from reaching later tests.
    UtenteCorrente() = TUtenteCorrente();
    ASSERT_TRUE(esito) << righe.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(num, 1);
    // With value(0) a missing row gives an empty text instead of an out-of-range access, so the
    // check below fails in an orderly way.
    const QString testa = Righe(QStringLiteral("SELECT KMovConT FROM MovContabiliT")).value(0);
    EXPECT_EQ(ControllaRegistrazioneErp(Db, testa.toInt()), QStringList());
    // The sale's KMovconDoc must lead to the customer's own row for the full 122, not to a DIVERSI
    // head row as in the cash runs.
    EXPECT_EQ(Righe(QStringLiteral("SELECT M.IdContoTp || ' ' || M.IdConto || ' ' || M.Dare FROM VenditeDettT T INNER JOIN "
                                   "MovContabili M ON M.KMovCon = T.KMovconDoc")),
              QStringList{QStringLiteral("CL C002 122.0")});
    // Year 2025, protocol 1, customer C002 and instalment 1, the last matching NumRata of the SCD
    // row.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Esercizio || ' ' || Protocollo || ' ' || IdConto || ' ' || NumRata FROM Scadenze")),
              QStringList{QStringLiteral("2025 1 C002 1")});
}
