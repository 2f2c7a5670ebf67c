// The purchase-request module: the process state of a request line, its history, the quantity
// received on the orders made from it and the search of what is still requested.
#include "ditta_erp.h"

#include "base/formato.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/query.h"
#include "erp/purchasing/dmis_raf.h"

#include <QSqlRecord>

// Runs the purchase-request module against three request lines in a test company and compares the
// tables with literal values. A test builds the document line, and its head where needed, as a
// query with Rigo, passes it to a Raf method with a number for the kind of document, and reads the
// result back with Valori or Iter. The steps of one test share the request lines and the Righe
// dataset, so later expectations depend on earlier updates. PrintTo stands in the global
// namespace, where googletest finds it for QVariant by argument-dependent lookup when it prints a
// mismatch.
static void PrintTo(const QVariant &v, std::ostream *os) { *os << v.toString().toStdString(); }

namespace
{
struct RichiesteAcquisto : DittaErp {
    std::unique_ptr<TXKP7Config> Cfg;
    std::unique_ptr<TDMISRaf> Raf;
    TXClientTable Righe;
    // Two queries, because a document line and its head have to be open at the same time: Doc
    // carries the line and DocT the head.
    TXQuery Doc, DocT;

    RichiesteAcquisto()
    {
        Cfg = std::make_unique<TXKP7Config>(&Db);
        // ConfigDitta only borrows the object that Cfg owns, which is why the destructor clears it
        // before Cfg is destroyed.
        ConfigDitta = Cfg.get();
        Raf.reset(CreaDataModule<TDMISRaf>(nullptr));
        Raf->SetDatabase(&Db);
        UtenteCorrente().Data = EncodeDate(2026, 12, 17);
        // The user code comes back as IdUtenteOperazione in the history rows, so the 7 expected
        // there is this one.
        UtenteCorrente().Codice = 7;
        Esegui(QStringLiteral("INSERT INTO RDATeste (KRDAT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1)"));
        Esegui(QStringLiteral("INSERT INTO RDARighe (KRDAT, NumOrdine, KRDAR, TipoRigo, IdProdotto, QuantitaOrd, "
                              "QuantitaSpe, FlIter, IdUtenteAcq) VALUES (1, 1, 51, 1, 'VITE-M8', 10, 0, 3, 2), "
                              "(1, 2, 52, 1, 'VITE-M8', 5, 1, 4, 9), (1, 3, 53, 1, 'DADO-M8', 8, 0, 6, 0)"));
        Esegui(QStringLiteral("INSERT INTO RDAUtentiAcq (IdUtente, DsUtente) VALUES (2, 'Rossi Anna')"));
        // Types 4, 30 and 5 exist with a filled, an empty and a NULL note. Types 26 and 31 are
        // left out, and the history test uses both.
        Esegui(QStringLiteral("INSERT INTO RDATipiCronologia (FlTipoMovCrono, DsTipoMovCrono, NoteTipoMovCrono) VALUES "
                              "(4, 'Creazione ordine', 'Riga ordinata'), (30, 'Assegnazione', ''), "
                              "(5, 'Ricevimento', NULL)"));
        Righe.SetDBConnection(&Db);
        Righe.SetXTableName(QStringLiteral("RDARighe"));
        Righe.SetIndexFieldNames(QStringLiteral("KRDAR"));
        // No request line has the key -1, so this condition selects none of the rows inserted
        // above.
        Righe.SetXWhereVuoto(QStringLiteral("KRDAR = -1"));
        Righe.Open();
        Doc.SetDatabase(&Db);
        DocT.SetDatabase(&Db);
    }
    ~RichiesteAcquisto() override
    {
        // The module goes first, while ConfigDitta, the queries and the database it was given
        // still exist. Left to the member destructors, it would outlive the ConfigDitta setting
        // cleared below.
        Raf.reset();
        if (ConfigDitta == Cfg.get())
            ConfigDitta = nullptr;
    }
    // Turns a column list into a dataset: "51 AS KRDARifR" gives a single row without a table, and
    // a list ending in FROM reads one. The result is the query passed in, so the next Rigo on the
    // same query replaces the row that an earlier pointer showed.
    TDataSet *Rigo(TXQuery &q, const QString &colonne)
    {
        q.Close();
        q.SetSQL(QStringLiteral("SELECT ") + colonne);
        q.Open();
        return &q;
    }
    // Returns the columns of the first row in select order, and an empty list when the query finds
    // nothing. Further rows are ignored, so a caller that wants a certain row has to sort for it.
    QVariantList Valori(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        QVariantList r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i);
        return r;
    }
    // A request line that does not exist reads as 0, because value(0) of an empty list is an
    // invalid QVariant.
    int Iter(int k) { return Valori(QStringLiteral("SELECT FlIter FROM RDARighe WHERE KRDAR = %1").arg(k)).value(0).toInt(); }
};

TEST_F(RichiesteAcquisto, StatoRigo)
{
    Esegui(QStringLiteral("INSERT INTO OrdiniForTeste (KOrdiniForT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1)"));
    Esegui(QStringLiteral("INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, KRDARifR, KOffertaR) VALUES "
                          "(1, 1, 11, 51, 41), (1, 2, 12, 51, 0)"));
    // Another order line still refers to the request line: nothing changes.
    EXPECT_TRUE(Raf->AggiornaStatoRigo(12, 3, Rigo(Doc, "51 AS KRDARifR, 41 AS KOffertaR"), &Righe));
    EXPECT_EQ(Iter(51), 3);
    Esegui(QStringLiteral("UPDATE RDARighe SET FlIter = 4"));
    Esegui(QStringLiteral("DELETE FROM OrdiniForRighe WHERE KOrdiniForR = 12"));
    Righe.Refresh();
    // The last order line, made from a quotation: 6 on the request line it refers to, even with the
    // dataset standing on another line.
    Righe.Locate(QStringLiteral("KRDAR"), 53, {});
    EXPECT_TRUE(Raf->AggiornaStatoRigo(12, 3, Rigo(Doc, "51 AS KRDARifR, 41 AS KOffertaR"), &Righe));
    EXPECT_EQ(Iter(51), 6);
    EXPECT_EQ(Iter(53), 4);
    // Without a quotation: back to accepted.
    EXPECT_TRUE(Raf->AggiornaStatoRigo(12, 3, Rigo(Doc, "52 AS KRDARifR, 0 AS KOffertaR"), &Righe));
    // The requested state 3 is taken as it is when KOffertaR is 0. With quotation 41 the same
    // request ended in 6.
    EXPECT_EQ(Iter(52), 3);
    // A quotation line while another still refers to the line.
    Esegui(QStringLiteral("INSERT INTO OfferteForTeste (KOfferteForT, Anno, Serie, Numero) VALUES (1, 2026, 1, 1)"));
    Esegui(QStringLiteral("INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, KOfferteForR, KRDARifR) VALUES "
                          "(1, 1, 41, 53), (1, 2, 42, 53)"));
    EXPECT_TRUE(Raf->AggiornaStatoRigo(14, 3, Rigo(Doc, "53 AS KRDARifR"), &Righe));
    EXPECT_EQ(Iter(53), 4);
    Esegui(QStringLiteral("DELETE FROM OfferteForRighe WHERE KOfferteForR = 42"));
    EXPECT_TRUE(Raf->AggiornaStatoRigo(14, 3, Rigo(Doc, "53 AS KRDARifR"), &Righe));
    EXPECT_EQ(Iter(53), 3);
    // Acceptance of the request itself stamps the working date; another state does not.
    EXPECT_TRUE(Raf->AggiornaStatoRigo(15, 9, Rigo(Doc, "52 AS KRDAR"), &Righe));
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlIter, DataAccettazione IS NOT NULL FROM RDARighe WHERE KRDAR = 52")),
              (QVariantList{9, 1}));
    EXPECT_TRUE(Raf->AggiornaStatoRigo(15, 4, Rigo(Doc, "53 AS KRDAR"), &Righe));
    EXPECT_EQ(Valori(QStringLiteral("SELECT FlIter, DataAccettazione IS NULL FROM RDARighe WHERE KRDAR = 53")),
              (QVariantList{4, 1}));
    // No request line, or another kind of document: false.
    EXPECT_FALSE(Raf->AggiornaStatoRigo(12, 4, Rigo(Doc, "0 AS KRDARifR"), &Righe));
    EXPECT_FALSE(Raf->AggiornaStatoRigo(15, 4, Rigo(Doc, "999 AS KRDAR"), &Righe));
    EXPECT_FALSE(Raf->AggiornaStatoRigo(2, 4, Rigo(Doc, "51 AS KRDARifR"), &Righe));
    // The refused calls report through their return value alone and show the user no message.
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(RichiesteAcquisto, Cronologia)
{
    // Sorting by descending key makes the newest history row the first one, the only row that
    // Valori returns.
    auto note = [this] {
        return Valori(QStringLiteral("SELECT FlTipoMovCrono, DsOperazione, NoteOperazione, KRDAT, IdUtenteOperazione "
                                     "FROM RDACronologia ORDER BY KCronologia DESC"));
    };
    Esegui(QStringLiteral("INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES "
                          "(1, 'OF', 2026, 1, 1234, '2026-12-10 00:00:00'), (2, 'BF', 2026, 1, 5, '2026-12-11 00:00:00')"));
    TDataSet *ordine = Rigo(DocT, "* FROM OrdiniForTeste WHERE KOrdiniForT = 1");
    EXPECT_TRUE(Raf->GesCronologia(12, 4, Rigo(Doc, "51 AS KRDARifR, 1500 AS QuantitaOrd"), &Righe, ordine))
        << Mostrati().join(QLatin1Char('|')).toStdString();
    // The expected quantity follows the company's number of quantity decimals: with 2 of them the
    // mask is "#,##0.00". The text around it stays literal.
    const QString qta = FormatFloat(QStringLiteral("#,##0.") + QString(Formati().GetDecimali(fnQuantita), QLatin1Char('0')), 1500);
    // The note of the event type comes first, then a line break and the text made from the
    // document. The head supplies year, causal, number with thousands separator and date; the
    // request line supplies KRDAT 1.
    EXPECT_EQ(note(), (QVariantList{QVariant(4), QVariant(QStringLiteral("Creazione ordine")),
                                    QVariant(QStringLiteral("Riga ordinata\r\nOrdine 2026/OF/1.234 del 10/12/2026 - Quantità: ") + qta),
                                    QVariant(1), QVariant(7)}));
    // A type missing from the event types: no type or description, the event's own note.
    EXPECT_TRUE(Raf->GesCronologia(14, 26, Rigo(Doc, "51 AS KRDARifR, 1500 AS QuantitaOrd"), &Righe, ordine))
        << Mostrati().join(QLatin1Char('|')).toStdString();
    // Type 26 has no row in RDATipiCronologia, so 0 and an empty description are stored, and the
    // note starts directly with the document's text.
    EXPECT_EQ(note(), (QVariantList{QVariant(0), QVariant(QString()),
                                    QVariant(QStringLiteral("Richiesta di offerta 2026/OF/1.234 del 10/12/2026 - Quantità: ") + qta),
                                    QVariant(1), QVariant(7)}));
    // The external number has trailing blanks, which must not reach the note: the text expected
    // below reads "DDT A/77 del".
    TDataSet *bolla = Rigo(DocT, "T.*, 'A/77   ' AS NumDocEsterno, '09/12/2026' AS DataDocEsterno FROM OrdiniForTeste T "
                                 "WHERE KOrdiniForT = 2");
    // Type 10 takes its amount from the column Quantita, where the order and the quotation request
    // were given QuantitaOrd.
    EXPECT_TRUE(Raf->GesCronologia(10, 5, Rigo(Doc, "51 AS KRDARifR, 1500 AS Quantita"), &Righe, bolla));
    EXPECT_EQ(note().value(2).toString(),
              QStringLiteral("DDT A/77 del 09/12/2026. Rif. 2026/BF/5 reg. il 11/12/2026 - Quantità: ") + qta);
    EXPECT_TRUE(Raf->GesCronologia(15, 30, Rigo(Doc, "51 AS KRDAR"), &Righe, nullptr));
    EXPECT_EQ(note().value(2).toString(), QStringLiteral("Assegnato utente ufficio acquisti. Assegnatario: Rossi Anna"));
    EXPECT_TRUE(Raf->GesCronologia(15, 31, Rigo(Doc, "52 AS KRDAR"), &Righe, nullptr));
    EXPECT_EQ(note().value(2).toString(), QStringLiteral("Sostituito utente assegnatario. Nuovo assegnatario: (nessun utente)"));
    // No request line: false, nothing written.
    EXPECT_FALSE(Raf->GesCronologia(12, 4, Rigo(Doc, "999 AS KRDARifR"), &Righe, nullptr));
    // Five calls above returned true and wrote one row each; the refused sixth added none.
    EXPECT_EQ(Valori(QStringLiteral("SELECT COUNT(*) FROM RDACronologia")), QVariantList{5});
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(RichiesteAcquisto, QuantitaRicevuta)
{
    Config(QStringLiteral("SRAF"), QStringLiteral("FlGesCronologia=1"));
    // The history option and the active module are both set before the receipts. The two movements
    // below leave two history rows without a call to GesCronologia here.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SRAF")});
    Esegui(QStringLiteral("INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES "
                          "(2, 'BF', 2026, 1, 5, '2026-12-11 00:00:00')"));
    TDataSet *bolla = Rigo(DocT, "T.*, '' AS NumDocEsterno, '' AS DataDocEsterno FROM OrdiniForTeste T");
    // Operation 2 adds the 5 received and moves the line from state 3 to 5. Operation 3 takes the
    // same 5 away again and leaves state 4, not the 3 it started from.
    EXPECT_TRUE(Raf->AggiornaQtaRicevutaDaOrd(10, 2, Rigo(Doc, "51 AS KRDARifR, 5 AS Quantita"), bolla));
    EXPECT_EQ(Valori(QStringLiteral("SELECT QuantitaRic, FlIter FROM RDARighe WHERE KRDAR = 51")), (QVariantList{5., 5}));
    EXPECT_TRUE(Raf->AggiornaQtaRicevutaDaOrd(10, 3, Rigo(Doc, "51 AS KRDARifR, 5 AS Quantita"), bolla));
    EXPECT_EQ(Valori(QStringLiteral("SELECT QuantitaRic, FlIter FROM RDARighe WHERE KRDAR = 51")), (QVariantList{0., 4}));
    // The receipt wrote type 5. The 0 belongs to the reversal, and 0 is what the history test
    // shows for a type that is not in the table.
    EXPECT_EQ(Valori(QStringLiteral("SELECT COUNT(*), MIN(FlTipoMovCrono), MAX(FlTipoMovCrono) FROM RDACronologia")),
              (QVariantList{2, 0, 5}));
    // A line not from a request: true, nothing touched.
    EXPECT_TRUE(Raf->AggiornaQtaRicevutaDaOrd(10, 2, Rigo(Doc, "0 AS KRDARifR, 5 AS Quantita"), bolla));
    EXPECT_EQ(Valori(QStringLiteral("SELECT COUNT(*) FROM RDACronologia")), QVariantList{2});
}

// The search's statement per filter combination, and its value.
TEST_F(RichiesteAcquisto, CercaDaEvadere)
{
    TXParamMisureArt misure;
    misure.InitMisureArt();
    // No state in force: 0 without a query.
    EXPECT_EQ(Raf->TestoCercaRDAdaEva(QString(), QStringLiteral("VITE-M8"), QString(), QString(), 0, 0, 0, misure),
              QStringList());
    EXPECT_EQ(Raf->CercaRDAdaEva(QString(), QStringLiteral("VITE-M8"), QString(), QString(), 0, 0, 0, misure), 0.);

    Config(QStringLiteral("SRAF"), QStringLiteral("FlGesAccettato=1"));
    // FlGesAccettato alone admits states 3 and 4. The result is a list with one element per line
    // of the statement, so the blanks inside the strings belong to the comparison.
    EXPECT_EQ(Raf->TestoCercaRDAdaEva(QString(), QStringLiteral("VITE-M8"), QString(), QString(), 0, 0, 0, misure),
              (QStringList{QStringLiteral("SELECT SUM( R.QuantitaOrd - R.QuantitaSpe - R.QuantitaAnn - R.QuantitaSal )"),
                           QStringLiteral("FROM RDARighe R"), QStringLiteral("WHERE R.IdProdotto = N'VITE-M8'"),
                           QStringLiteral(" AND (  R.FlIter = 3 OR R.FlIter = 4 )"), QStringLiteral("GROUP BY R.IdProdotto"),
                           QStringLiteral("ORDER BY R.IdProdotto")}));
    // Lines 51 (3) and 52 (4) count: 10 + 4.
    EXPECT_EQ(Raf->CercaRDAdaEva(QString(), QStringLiteral("VITE-M8"), QString(), QString(), 0, 0, 0, misure), 14.);
    EXPECT_EQ(Raf->CercaRDAdaEva(QString(), QStringLiteral("DADO-M8"), QString(), QString(), 0, 0, 0, misure), 0.);
    // A value with a quote stays a value.
    EXPECT_EQ(Raf->CercaRDAdaEva(QString(), QStringLiteral("X' OR 1=1 --"), QString(), QString(), 0, 0, 0, misure), 0.);

    // With the other options on, states 1, 2 and 6 join 3 and 4, and the project becomes a filter
    // and a grouping column.
    Config(QStringLiteral("SRAF"), QStringLiteral("FlGesInValutazione=1\nFlGesApprovato=1\nFlGesAccettato=1\n"
                                                  "FlGesGenRDO=1\nFlAttProgetto=1"));
    Config(QStringLiteral("SVVA"), QStringLiteral("FlGesVarianti=1"));
    Config(QStringLiteral("SBAS"), QStringLiteral("FlGesRDA=1"));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SCOM")});
    misure.FlFiltraMisure = true;
    misure.Larghezza = 12.5;
    misure.FlUmMisure = 2;
    const QStringList testo = Raf->TestoCercaRDAdaEva(QStringLiteral("PRG1"), QStringLiteral("VITE-M8"), QStringLiteral("ROS"),
                                                      QStringLiteral("CP/9"), EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31),
                                                      1, misure);
    // With a variant the quantity is summed from the detail rows D instead of the request line.
    // Production-order mode 1 adds the inner join on DC, and the size filter adds a left join on
    // M, so a line without sizes stays in and counts as 0 through ISNULL.
    EXPECT_EQ(testo.mid(0, 5),
              (QStringList{QStringLiteral("SELECT SUM( D.Quantita - D.QuantitaSpe - D.QuantitaSal )"),
                           QStringLiteral("FROM  RDARighe R"),
                           QStringLiteral("INNER JOIN DettQtaDoc D ON ( D.FlTipoDocumento = 15 AND D.KTestaDoc = R.KRDAT "
                                          "AND D.KRigoDoc = R.KRDAR )"),
                           QStringLiteral("INNER JOIN RDADettComPrd DC ON ( DC.KRDAR = R.KRDAR AND DC.KDettQta = D.KDettQta )"),
                           QStringLiteral("LEFT JOIN MisureDocumenti M ON ( M.FlTipoDocumento = 15 AND M.KTestaDoc = "
                                          "R.KRDAT AND M.KRigoDoc = R.KRDAR )")}));
    EXPECT_EQ(testo.mid(5, 3), (QStringList{QStringLiteral("WHERE R.IdProdotto = N'VITE-M8'"),
                                            QStringLiteral(" AND DC.RifCommProd = N'CP/9'"),
                                            QStringLiteral(" AND D.IdVariante = N'ROS'")}));
    EXPECT_TRUE(testo.contains(QStringLiteral(" AND R.IdProgetto = N'PRG1'")));
    EXPECT_TRUE(testo.contains(QStringLiteral(" AND ISNULL( M.Larghezza, 0 ) = 12.5")));
    EXPECT_TRUE(testo.contains(QStringLiteral(" AND ISNULL( M.FlUmMisure, 0 ) = 2")));
    // One condition for the start date and one for the end date; a date passed as 0 stands for no
    // limit in the other calls.
    EXPECT_EQ(testo.filter(QStringLiteral("R.DataConsegna")).size(), 2);
    EXPECT_EQ(testo.mid(testo.size() - 3),
              (QStringList{QStringLiteral(" AND (  R.FlIter = 1 OR  R.FlIter = 2 OR  R.FlIter = 3 OR R.FlIter = 4 OR  "
                                          "R.FlIter = 6 )"),
                           QStringLiteral("GROUP BY R.IdProgetto, R.IdProdotto, D.IdVariante, DC.RifCommProd"),
                           QStringLiteral("ORDER BY R.IdProgetto, R.IdProdotto, D.IdVariante, DC.RifCommProd")}));
    // The statement runs on the company.
    EXPECT_EQ(Raf->CercaRDAdaEva(QStringLiteral("PRG1"), QStringLiteral("VITE-M8"), QStringLiteral("ROS"),
                                 QStringLiteral("CP/9"), EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31), 1, misure),
              0.);
    // The grouping by the filters in force.
    struct TCaso {
        // Mode 2 groups by the order reference of the request line, before the variant. Mode 1
        // uses the one of the joined detail, after the variant, and mode 0 uses none.
        int comm;
        const char *variante;
        const char *gruppo;
    } casi[] = {{2, "ROS", "GROUP BY R.IdProgetto, R.IdProdotto, R.RifCommProd, D.IdVariante"},
                {2, "", "GROUP BY R.IdProgetto, R.IdProdotto, R.RifCommProd"},
                {1, "", "GROUP BY R.IdProgetto, R.IdProdotto, DC.RifCommProd"},
                {0, "ROS", "GROUP BY R.IdProgetto, R.IdProdotto, D.IdVariante"},
                {0, "", "GROUP BY R.IdProgetto, R.IdProdotto"}};
    // Clearing the size filter is what removes the MisureDocumenti join checked in the loop.
    misure.InitMisureArt();
    for (const TCaso &c : casi) {
        const QStringList t = Raf->TestoCercaRDAdaEva(QStringLiteral("PRG1"), QStringLiteral("VITE-M8"),
                                                      QLatin1String(c.variante), QString(), 0, 0, c.comm, misure);
        // GROUP BY is the last line but one, with ORDER BY after it.
        EXPECT_EQ(t.value(t.size() - 2), QLatin1String(c.gruppo)) << c.comm << c.variante;
        EXPECT_TRUE(t.filter(QStringLiteral("MisureDocumenti")).isEmpty());
    }
    // A production-order mode outside 0 to 2: nothing selected.
    EXPECT_EQ(Raf->CercaRDAdaEva(QString(), QStringLiteral("VITE-M8"), QString(), QString(), 0, 0, 3, misure), 0.);
}
} // namespace
