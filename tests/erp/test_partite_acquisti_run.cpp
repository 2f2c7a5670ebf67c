// The open items and accruals of supplier invoices posted by the whole run on the accounting
// company: advance and allowance with their items, a credit note on its invoice's item (posted
// after the invoice and before it), and the deferral of a cost whose competence reaches into the
// next year; each entry sound and its supplier rows agreeing with the items.
#include "erp/support/ditta_contabile_erp.h"

#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "data/dataset.h"
#include "erp/purchasing/dmis_acq.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// A supplier invoice (or credit note) of F001 with its totals; a credit note's amounts carry its sign.
struct DocPartiteRunAcq {
    int Chiave = 0;
    int Numero = 0;
    QString Causale = QStringLiteral("FA");
    QString Data = QStringLiteral("2025-03-10");
    double Imponibile = 100;
    // The instalments must add up to the taxable amount plus 22% VAT, since nothing here derives
    // them: 61 + 61 = 122 for the default 100. A test that changes Imponibile has to change Rate
    // with it.
    QList<double> Rate{61, 61};
    double Acconto = 0, Abbuono = 0;
    // Chiave of the invoice that a credit note refers to, 0 for none. It may name an invoice not
    // inserted yet, as the test with the earlier credit note does.
    int KFatturaRif = 0;
    // Empty means no competence period and is stored as NULL. Otherwise the text goes into the SQL
    // as it stands, so it must carry its time part, unlike Data.
    QString InizioComp, FineComp;
};

// Fixture with the purchasing module on the company database and a separate local database for the
// rows of a simulation. A test inserts its documents, posts them with Contabilizza, then reads
// journal and items back through the text helpers.
struct PartiteRunAcq : DittaContabileErp {
    std::unique_ptr<TDMISAcq> Modulo;
    TXDatabase Locale;

    // The local database is created and opened before the module, so it is already there when a
    // run is simulated.
    PartiteRunAcq()
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QString());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        Modulo.reset(CreaDataModule<TDMISAcq>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    // Members are destroyed in reverse order of declaration, so Locale would go before Modulo.
    // Resetting here destroys the module while both databases still exist.
    ~PartiteRunAcq() override { Modulo.reset(); }

    // Writes the document's header and total rows directly, as unposted input for Contabilizza.
    // VAT and gross total are worked out here, while the instalments are taken as given.
    void Inserisci(const DocPartiteRunAcq &d)
    {
        const QString k = QString::number(d.Chiave);
        const QString inizio = d.InizioComp.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + d.InizioComp + QLatin1Char('\'');
        const QString fine = d.FineComp.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + d.FineComp + QLatin1Char('\'');
        // The first arg call fills %1 and %2 together and the later ones fill the lowest marker
        // left, so their order must follow the numbering. %3 and %4 recur: document 12 gets the
        // external number E12, and one date serves the document, the exchange rate and the
        // supplier's copy.
        Esegui(QStringLiteral("INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, "
                              "IdFornitore, IdPagamento, IdDivisa, Cambio, DataCambio, DataDocEsterno, NumDocEsterno, "
                              "KFatturaRif, Acconto, Abbuono, DataInizioComp, DataFineComp) VALUES (%1, '%2', 2025, 1, "
                              "%3, '%4 00:00:00', 'F001', 'BB30', 'EUR', 1, '%4 00:00:00', '%4 00:00:00', 'E%3', %5, "
                              "%6, %7, %8, %9)")
                   .arg(k, d.Causale)
                   .arg(d.Numero)
                   .arg(d.Data)
                   .arg(d.KFatturaRif)
                   .arg(d.Acconto)
                   .arg(d.Abbuono)
                   .arg(inizio, fine));
        // Adds one total row of the given type. Each amount is written twice, as Importo and as
        // Controvalore, which agrees with the header's euro currency and exchange rate of 1.
        const auto tot = [&](const char *tipo, int prog, const QString &codice, double i1, double i2, int rata = 0) {
            Esegui(QStringLiteral("INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, "
                                  "Importo2, Controvalore1, Controvalore2, NumRata, Data) VALUES (%1, '%2', %3, '%4', %5, "
                                  "%6, %5, %6, %7, '%8 00:00:00')")
                       .arg(k, QLatin1String(tipo))
                       .arg(prog)
                       .arg(codice)
                       .arg(i1)
                       .arg(i2)
                       .arg(rata)
                       .arg(d.Data));
        };
        // The sign carries through: -50 gives VAT of -11 and a gross total of -61, so a credit
        // note needs no branch of its own.
        const double iva = d.Imponibile * 0.22;
        tot("TDC", 1, QString(), d.Imponibile + iva, 0);
        tot("TII", 1, QString(), d.Imponibile, iva);
        tot("IVA", 1, QStringLiteral("22"), d.Imponibile, iva);
        tot("PNC", 1, QStringLiteral("0501"), d.Imponibile, 0);
        for (int i = 0; i < d.Rate.size(); ++i)
            tot("SCD", i + 1, QStringLiteral("BB"), d.Rate[i], 0, i + 1);
        // One row holds both amounts, so it is written when either differs from zero; a negative
        // allowance counts too.
        if (d.Acconto != 0 || d.Abbuono != 0)
            tot("TAA", 1, QString(), d.Acconto, d.Abbuono);
    }

    // Deleting first leaves a single row for the module's configuration 01. Clear comes after the
    // writes, so that settings read later can come from the new row.
    void Configura(const QString &modulo, const QString &opzioni)
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '01'").arg(modulo));
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '01', '%2')")
                   .arg(modulo, opzioni));
        ConfigDitta->Clear();
    }

    // Posts every unposted document (for real unless told); the result lines.
    QStringList Contabilizza(int gesDateComp = 0, bool definitiva = true)
    {
        TParamContabilizzaAcq p;
        p.FlDefinitiva = definitiva;
        p.Programma = QStringLiteral("CFACQ");
        p.TipoDoc = 11;
        p.GesDateComp = gesDateComp;
        TStringList risultato;
        int esercizio = 0, da = 0, a = 0, num = 0;
        QString ultimo;
        // EXPECT_TRUE lets the function go on and return its lines after a failure; ASSERT_TRUE
        // would not compile in a function that returns a value. Callers compare the lines with an
        // empty list, so a message in them fails the test as well.
        EXPECT_TRUE(Modulo->ContabilizzaFatturaAcq(p, risultato, esercizio, da, a, num, ultimo));
        return risultato.Lista();
    }

    // Joins columns with "|" and rows with a line break. A NULL becomes empty text and no rows
    // give an empty string. The row order is that of the query, so a query with several rows needs
    // an ORDER BY.
    std::string TestoRighe(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        QStringList righe;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            righe << c.join(QLatin1Char('|'));
        }
        return righe.join(QLatin1Char('\n')).toStdString();
    }

    int Intero(const QString &sql) { return Valore(sql).toInt(); }

    // The entry of a posted document, and its supplier item (year, protocol).
    int Registrazione(int chiave)
    {
        // The document points to one journal row through KMovConDoc; that row's KMovConT is the
        // key shared by the rows of the whole entry, which the checks need.
        return Intero(QStringLiteral("SELECT M.KMovConT FROM FattureForTeste T INNER JOIN MovContabili M ON M.KMovCon = "
                                     "T.KMovConDoc WHERE T.KFattForT = %1")
                          .arg(chiave));
    }
    // Returns "year/protocol", the same form that Voci and Aperto build in SQL to find the item.
    QString Partita(int chiave)
    {
        return QString::fromStdString(TestoRighe(
            QStringLiteral("SELECT M.EsercizioPart || '/' || M.ProtocolloPart FROM FattureForTeste T INNER JOIN "
                           "MovContabili M ON M.KMovCon = T.KMovConDoc WHERE T.KFattForT = %1")
                .arg(chiave)));
    }

    // The item's rows: instalment, movement, Dare, Avere, the origin of their journal row.
    std::string Voci(const QString &partita)
    {
        // The LEFT JOIN keeps an item row that has no journal row, showing an empty origin instead
        // of hiding it. Within an instalment the rows follow their key KScadenze.
        return TestoRighe(QStringLiteral("SELECT S.NumRata, S.IdTipoMovimento, S.Dare, S.Avere, M.FlOrigine FROM Scadenze S "
                                         "LEFT JOIN MovContabili M ON M.KMovCon = S.KMovCon WHERE S.Esercizio || '/' || "
                                         "S.Protocollo = '%1' ORDER BY S.NumRata, S.KScadenze")
                              .arg(partita));
    }
    // What the supplier's journal rows of the item and the item's rows leave open.
    std::pair<double, double> Aperto(const QString &partita)
    {
        // Avere less Dare is positive while the supplier is still owed. Rounding to cents removes
        // the residue of summing doubles, so the tests can compare exact values.
        const double mov = Valore(QStringLiteral("SELECT ROUND(SUM(Avere - Dare), 2) FROM MovContabili WHERE IdContoTp = "
                                                 "'FO' AND EsercizioPart || '/' || ProtocolloPart = '%1'")
                                      .arg(partita))
                               .toDouble();
        const double scad = Valore(QStringLiteral("SELECT ROUND(SUM(Avere - Dare), 2) FROM Scadenze WHERE Esercizio || '/' "
                                                  "|| Protocollo = '%1'")
                                       .arg(partita))
                                .toDouble();
        // Journal first, items second; the tests expect the two to be equal.
        return {mov, scad};
    }
};
}  // namespace

TEST_F(PartiteRunAcq, AccontoEAbbuonoConLeLoroPartite)
{
    DocPartiteRunAcq f1;
    f1.Chiave = 961201;
    f1.Numero = 1;
    f1.Acconto = 5;
    f1.Abbuono = 5;
    // A copy of the first document, so whatever should differ has to be set again, the advance of
    // 5 included.
    DocPartiteRunAcq f2 = f1;
    f2.Chiave = 961202;
    f2.Numero = 2;
    f2.Acconto = 0;
    f2.Abbuono = -5;
    Inserisci(f1);
    Inserisci(f2);
    EXPECT_EQ(Contabilizza(), QStringList());
    for (int k : {961201, 961202})
        EXPECT_EQ(ControllaRegistrazioneErp(Db, Registrazione(k)), QStringList()) << k;
    // The advance and the allowance items stand on their own journal rows (origins 4 and 5).
    EXPECT_EQ(Voci(Partita(961201)), std::string("1|BB|0|61|1\n1|AN|5|0|4\n1|SC|5|0|5\n2|BB|0|61|1"));
    // The allowance of -5 moves to Avere as a positive 5 rather than standing in Dare with a minus
    // sign.
    EXPECT_EQ(Voci(Partita(961202)), std::string("1|BB|0|61|1\n1|SC|0|5|5\n2|BB|0|61|1"));
    for (int k : {961201, 961202}) {
        const auto [mov, scad] = Aperto(Partita(k));
        EXPECT_DOUBLE_EQ(mov, scad) << k;
    }
    // 61 + 61 less the advance of 5 and the allowance of 5 leaves 112.
    EXPECT_DOUBLE_EQ(Aperto(Partita(961201)).second, 112);
    // With no advance and a negative allowance the debt grows: 61 + 61 + 5 = 127.
    EXPECT_DOUBLE_EQ(Aperto(Partita(961202)).second, 127);
}

TEST_F(PartiteRunAcq, NotaDiCreditoSullaPartitaDellaFattura)
{
    // A credit note posts its supplier like an invoice, with the sign of its amounts.
    Esegui(QStringLiteral("UPDATE CausaliContab SET Segno = 'A' WHERE IdCausale = 'NA'"));
    Configura(QStringLiteral("BPCF"), QStringLiteral("FlAssNCFor=2"));
    DocPartiteRunAcq fattura;
    fattura.Chiave = 961211;
    fattura.Numero = 11;
    DocPartiteRunAcq nota;
    nota.Chiave = 961212;
    nota.Numero = 12;
    nota.Causale = QStringLiteral("NA");
    nota.Data = QStringLiteral("2025-03-20");
    nota.Imponibile = -50;
    // -50 with 22% VAT is -61, exactly one instalment of the invoice, so the note can close that
    // instalment in full.
    nota.Rate = {-61};
    nota.KFatturaRif = 961211;
    Inserisci(fattura);
    Inserisci(nota);
    // Both documents go through a single run, so the note has to find an item created earlier in
    // that same run.
    EXPECT_EQ(Contabilizza(), QStringList());
    for (int k : {961211, 961212})
        EXPECT_EQ(ControllaRegistrazioneErp(Db, Registrazione(k)), QStringList()) << k;
    // The note takes the invoice's item and settles its first instalment.
    const QString partita = Partita(961211);
    EXPECT_EQ(Partita(961212), partita);
    EXPECT_EQ(Voci(partita), std::string("1|BB|0|61|1\n1|NC|61|0|1\n2|BB|0|61|1"));
    // Instalment 1 has two rows, the invoice's and the note's. DISTINCT merges them into one line
    // only if their state agrees, so this also checks that both were marked as settled.
    EXPECT_EQ(TestoRighe(QStringLiteral("SELECT DISTINCT NumRata, FlStato FROM Scadenze ORDER BY 1")),
              std::string("1|1\n2|0"));
    const auto [mov, scad] = Aperto(partita);
    EXPECT_DOUBLE_EQ(mov, 61);
    EXPECT_DOUBLE_EQ(scad, 61);
}

TEST_F(PartiteRunAcq, NotaDiCreditoPrecedenteCollegataAllaFattura)
{
    // The credit note comes first, on an item of its own; posting its invoice brings it over.
    Esegui(QStringLiteral("UPDATE CausaliContab SET Segno = 'A' WHERE IdCausale = 'NA'"));
    DocPartiteRunAcq nota;
    nota.Chiave = 961222;
    nota.Numero = 22;
    nota.Causale = QStringLiteral("NA");
    nota.Data = QStringLiteral("2025-03-05");
    nota.Imponibile = -50;
    nota.Rate = {-61};
    // This invoice does not exist yet, so the first run has no item to attach the note to.
    nota.KFatturaRif = 961221;
    Inserisci(nota);
    EXPECT_EQ(Contabilizza(), QStringList());
    const QString partitaNota = Partita(961222);
    EXPECT_EQ(Voci(partitaNota), std::string("1|NC|61|0|1"));

    DocPartiteRunAcq fattura;
    fattura.Chiave = 961221;
    fattura.Numero = 21;
    Inserisci(fattura);
    // The note was posted by the first run, so this one posts the invoice alone and must still
    // move the note's row.
    EXPECT_EQ(Contabilizza(), QStringList());
    const QString partita = Partita(961221);
    EXPECT_NE(partita, partitaNota);
    // The old item is left empty: the note's row has been moved, not copied.
    EXPECT_EQ(Voci(partitaNota), std::string());
    // The note's row comes before the invoice's within instalment 1, the reverse of the previous
    // test, because it was written first and has the lower key.
    EXPECT_EQ(Voci(partita), std::string("1|NC|61|0|1\n1|BB|0|61|1\n2|BB|0|61|1"));
    // The moved row must also carry the new item's number in KEffetto: the year followed by the
    // protocol padded to five digits, so item 2025/12 would give 202500012.
    EXPECT_EQ(TestoRighe(QStringLiteral("SELECT DISTINCT KEffetto FROM Scadenze WHERE IdTipoMovimento = 'NC'")),
              QStringLiteral("%1%2")
                  .arg(partita.section(QLatin1Char('/'), 0, 0))
                  .arg(partita.section(QLatin1Char('/'), 1).toInt(), 5, 10, QLatin1Char('0'))
                  .toStdString());
}

TEST_F(PartiteRunAcq, RiscontoDiUnCostoDellAnnoDopo)
{
    // 1,200 of costs for 1 October 2025 to 30 September 2026: 897.53 deferred to the next year.
    Esegui(QStringLiteral("UPDATE CausaliContab SET FlRateiRisconti = 1 WHERE IdCausale = 'FA'"));
    DocPartiteRunAcq f;
    f.Chiave = 961231;
    f.Numero = 31;
    f.Imponibile = 1200;
    f.Rate = {1464};
    // The period has 365 days, 92 in 2025 and 273 in 2026. The deferred part is 1200 * 273 / 365 =
    // 897.53, which leaves 302.47 in the first year.
    f.InizioComp = QStringLiteral("2025-10-01 00:00:00");
    f.FineComp = QStringLiteral("2026-09-30 00:00:00");
    Inserisci(f);
    // The simulation writes the same two rows into the local work table, and no open item.
    EXPECT_EQ(Contabilizza(1, false), QStringList());
    QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT IdConto, Dare, Avere, FlOrigine FROM T_FATTUREFORMOVCONT WHERE "
                                               "FlOrigine > 100 ORDER BY NumOrdine"));
    QStringList simulate;
    while (q.next())
        simulate << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                       q.value(3).toString());
    // The deferral is a balanced pair: 0801 takes 897.53 in Dare and the document's cost account
    // 0501 gives it back in Avere.
    EXPECT_EQ(simulate, (QStringList{QStringLiteral("0801|897.53|0|101"), QStringLiteral("0501|0|897.53|101")}));
    // Counts cannot be negative, so a sum of 0 proves that both tables are empty.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabili")) + Intero(QStringLiteral("SELECT COUNT(*) FROM "
                                                                                              "Scadenze")),
              0);

    // The simulation left the document unposted, so the same invoice can now be posted for real
    // with the same competence setting.
    EXPECT_EQ(Contabilizza(1), QStringList());
    const int testa = Registrazione(961231);
    EXPECT_EQ(ControllaRegistrazioneErp(Db, testa), QStringList());
    // Same columns, filter and order as the query on the work table, so the two expectations match
    // row by row; here the rows are also limited to the document's own entry.
    EXPECT_EQ(TestoRighe(QStringLiteral("SELECT IdConto, Dare, Avere, FlOrigine FROM MovContabili WHERE KMovConT = %1 "
                                        "AND FlOrigine > 100 ORDER BY NumOrdine")
                             .arg(testa)),
              std::string("0801|897.53|0|101\n0501|0|897.53|101"));
}
