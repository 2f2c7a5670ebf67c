// The availability analysis without widgets: the selection statement, the walk with its running
// totals and period records, the week rules, the tree's nodes and filters, the values of a record,
// the documents behind a quantity, the calculated-fields cache and the apparel pieces.
#include "ditta_disponibilita.h"

#include "context/routine_date.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "warehouse/disponibilita/cache_campi_calcolati.h"

namespace
{

// A zero date is shown as "-", so an unset date can't be mistaken for a real day in the expected
// lines.
QString Data(TDateTime d)
{
    if (d == 0)
        return QStringLiteral("-");
    return QDateDaData(d).toString(QStringLiteral("dd/MM/yyyy"));
}

// The records of the analysis, one line each in the dataset's current order: kind, delivery date,
// period, the stock, committed and ordered totals, the availability and the analysis date.
QStringList Righe(TXCustomClientDataSet &dati)
{
    // The walk moves the dataset's cursor and leaves it at the end. Only the records that pass the
    // current filter are listed, so filter and index have to be set before the call.
    QStringList r;
    for (dati.First(); !dati.Eof(); dati.Next()) {
        const auto n = [&](const char *c) { return dati.FieldByName(QLatin1String(c))->AsFloat(); };
        const auto i = [&](const char *c) { return dati.FieldByName(QLatin1String(c))->AsInteger(); };
        // Month and week records have no delivery date; the null is tested first and shown as "-".
        TField *consegna = dati.FieldByName(QStringLiteral("DataConsegna"));
        r << QStringLiteral("%1 %2 %3/%4 s%5 sa%6 g%7 i%8 o%9 d%10 a%11")
                 .arg(i("TipoRecord"))
                 .arg(consegna->IsNull() ? QStringLiteral("-") : Data(consegna->AsDateTime()))
                 .arg(i("Anno"))
                 .arg(i("Mese"))
                 .arg(i("Settimana"))
                 .arg(i("SettAnno"))
                 .arg(n("Giacenza"))
                 .arg(n("ImpegnatoCli"))
                 .arg(n("OrdinatoFor"))
                 .arg(n("_Disponibile"))
                 .arg(Data(dati.FieldByName(QStringLiteral("DataAnalisi"))->AsDateTime()));
    }
    return r;
}

// The base constructor has already loaded the company and set the working date to 10 March 2026
// when the dataset receives its field definitions, which CaricaDatiDisponibilita needs in place.
struct AnalisiDisponibilita : DittaDisponibilita {
    TXCustomClientDataSet Dati;
    AnalisiDisponibilita() { DefinisciDatiDisponibilita(&Dati); }
    // Default options with only the working date set: no splits, no printing. Each test switches
    // on what it needs.
    TOpzioniAnalisi Opzioni()
    {
        TOpzioniAnalisi o;
        o.DataLavoro = UtenteCorrente().Data;
        return o;
    }
};

// Compares only text and opens no database, so the double spaces in the expected fragments are
// significant.
TEST(SelezioneDisponibilita, IlTestoDellaSelezione)
{
    TRichiestaSelezione r;
    r.DataLavoro = QStringLiteral("'2026-03-10'");
    r.IdProdotto = QStringLiteral("O'K");
    const QString uno = SQLSelezioneDisponibilita(r);
    EXPECT_TRUE(uno.startsWith(QStringLiteral(
        "SELECT IdProdotto, IdVariante, Gruppo, IdLotto, IdMagazzino, DataConsegna,  SUM ( Giacenza ) AS Giacenza,  "
        "SUM ( PrenotatoNoOrd ) AS PrenotatoNoOrd,  SUM ( OrdinatoFor ) AS OrdinatoFor,  SUM ( ImpegnatoCli ) AS "
        "ImpegnatoCli,  SUM ( ImpegnatoPrd ) AS ImpegnatoPrd,  SUM ( OrdinatoPrd ) AS OrdinatoPrd FROM (")))
        << uno.toStdString();
    EXPECT_TRUE(uno.contains(QStringLiteral(") AS X  WHERE IdProdotto =  N'O''K' GROUP BY IdProdotto, IdVariante, "
                                            "Gruppo, IdLotto, IdMagazzino, DataConsegna HAVING ( SUM( Giacenza ) <> 0 ) "
                                            "    OR ( SUM ( PrenotatoNoOrd ) <> 0 )     OR ( SUM ( OrdinatoFor ) <> 0 ) ")))
        << uno.toStdString();
    EXPECT_TRUE(uno.endsWith(QStringLiteral(
        "    OR ( SUM ( OrdinatoPrd ) <> 0 ) ORDER BY IdProdotto, IdVariante, Gruppo, IdLotto, IdMagazzino, DataConsegna")));
    // The working date stands in as the delivery date in exactly three places of the statement.
    EXPECT_EQ(uno.count(QStringLiteral("'2026-03-10' AS DataConsegna")), 3);
    // The provisional flag is written into the condition as a number. With 0 the first half, "0 =
    // 1", is false and only rows with FlStatoProvvisorio = 0 pass; with 1 it becomes "1 = 1" and
    // lets them all through.
    EXPECT_TRUE(uno.contains(QStringLiteral("WHERE IdFase = '' AND ( 0 = 1 OR FlStatoProvvisorio = 0 )")));
    r.FlStatoProvv = 1;
    EXPECT_TRUE(SQLSelezioneDisponibilita(r).contains(QStringLiteral("( 1 = 1 OR FlStatoProvvisorio = 0 )")));

    // A master list: its codes as literals; none at all leaves the selection unrestricted.
    TXCustomClientDataSet master;
    master.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    master.CreateDataSet();
    // The empty code must not become a literal and the quote must be doubled, so four records give
    // three entries.
    for (const char *c : {"A1", "O'X", "", "B2"}) {
        master.Append();
        master.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QString::fromUtf8(c));
        master.Post();
    }
    // The cursor is put on the last record so that the RecNo check below can tell that
    // ListaProdottiMaster leaves it on the first.
    master.Last();
    // IdProdotto still holds "O'K" from above: with Master on, the list decides and the single
    // product is ignored, even when the list is empty.
    r.Master = true;
    r.Lista = ListaProdottiMaster(&master);
    EXPECT_EQ(r.Lista.join(QStringLiteral(", ")), QStringLiteral("N'A1', N'O''X', N'B2'"));
    EXPECT_EQ(master.RecNo(), 1);
    EXPECT_TRUE(SQLSelezioneDisponibilita(r).contains(QStringLiteral(
        ") AS X  WHERE IdProdotto IN ( SELECT IdProdotto FROM Articoli WHERE IdProdotto IN ( N'A1', N'O''X', N'B2' ) )  "
        "GROUP BY")));
    r.Lista.clear();
    EXPECT_TRUE(SQLSelezioneDisponibilita(r).contains(QStringLiteral(") AS X  GROUP BY")));

    // IdComponente wins over IdProdotto; a master with neither gives no list.
    TXCustomClientDataSet distinta;
    distinta.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    distinta.FieldDefs.Add(QStringLiteral("IdComponente"), ftWideString, 22);
    distinta.CreateDataSet();
    distinta.Append();
    // Both columns are filled with different codes, so the result shows which one is read.
    distinta.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("PADRE"));
    distinta.FieldByName(QStringLiteral("IdComponente"))->SetAsString(QStringLiteral("FIGLIO"));
    distinta.Post();
    EXPECT_EQ(ListaProdottiMaster(&distinta), QStringList{QStringLiteral("N'FIGLIO'")});
    TXCustomClientDataSet altro;
    altro.FieldDefs.Add(QStringLiteral("Codice"), ftWideString, 22);
    altro.CreateDataSet();
    EXPECT_TRUE(ListaProdottiMaster(&altro).isEmpty());
}

TEST(SelezioneDisponibilita, LaFormaDelleVarianti)
{
    TRichiestaSelezione r;
    r.DataLavoro = QStringLiteral("'2026-03-10'");
    r.IdProdotto = QStringLiteral("P");
    // In the qualified form each column carries the X alias. The joined variants view has an
    // IdVariante of its own, and a bare name would be ambiguous.
    r.Qualificata = true;
    r.WDim = QStringLiteral("VV.IdDimensione01 = 'TG'");
    const QString s = SQLSelezioneDisponibilita(r);
    EXPECT_TRUE(s.startsWith(QStringLiteral("SELECT X.IdProdotto, X.IdVariante, X.Gruppo, X.IdLotto, X.IdMagazzino, "
                                            "X.DataConsegna,  SUM ( X.Giacenza ) AS Giacenza,")));
    // After a product condition the host's condition on the dimensions is added with AND.
    EXPECT_TRUE(s.contains(QStringLiteral(") AS X LEFT JOIN vVMVariantiStr VV ON ( VV.IdVariante = X.IdVariante )  "
                                          "WHERE X.IdProdotto =  N'P' AND VV.IdDimensione01 = 'TG' GROUP BY X.IdProdotto")))
        << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("HAVING ( SUM( X.Giacenza ) <> 0 )     OR ( SUM ( X.PrenotatoNoOrd ) <> 0 )")));
    EXPECT_TRUE(s.endsWith(QStringLiteral("ORDER BY X.IdProdotto, X.IdVariante, X.Gruppo, X.IdLotto, X.IdMagazzino, X.DataConsegna")));
    // Neither product nor list: the host's condition is the WHERE.
    r.Master = true;
    EXPECT_TRUE(SQLSelezioneDisponibilita(r).contains(
        QStringLiteral("ON ( VV.IdVariante = X.IdVariante ) WHERE VV.IdDimensione01 = 'TG' GROUP BY")));
}

TEST_F(AnalisiDisponibilita, LEsempioPerGiornoSettimanaEMese)
{
    // Follows one product through the whole path: statement, walk, then month, week and day
    // records. The stock of 10 falls on the working date, the commitment takes 4 in April and the
    // supplier order adds 6 in May.
    auto sel = Selezione(Prodotto(QStringLiteral("DISP")));
    // The closed year's stock is not counted; the provisional commitment is left out.
    EXPECT_EQ(sel->RecordCount(), 3);
    CaricaDatiDisponibilita(sel.get(), &Dati, Opzioni());
    // TipoRecord comes first in the index, so the months (0) are listed before the weeks (1) and
    // the days (2).
    Dati.SetIndexFieldNames(QStringLiteral("TipoRecord;Anno;Mese;Settimana;DataConsegna"));
    // The quantities are running totals, not those of the single period: availability goes 10,
    // then 10 - 4 = 6, then 10 - 4 + 6 = 12, and each period record repeats the total reached at
    // its end. The last date is the end of the month, the Sunday of the week or the day itself;
    // for 15 April, in ISO week 16, these are 30, 19 and 15 April. Month records have both week
    // numbers at zero.
    EXPECT_EQ(Righe(Dati), (QStringList{
                               "0 - 2026/3 s0 sa0 g10 i0 o0 d10 a31/03/2026",
                               "0 - 2026/4 s0 sa0 g10 i4 o0 d6 a30/04/2026",
                               "0 - 2026/5 s0 sa0 g10 i4 o6 d12 a31/05/2026",
                               "1 - 2026/3 s2 sa11 g10 i0 o0 d10 a15/03/2026",
                               "1 - 2026/4 s3 sa16 g10 i4 o0 d6 a19/04/2026",
                               "1 - 2026/5 s3 sa21 g10 i4 o6 d12 a24/05/2026",
                               "2 10/03/2026 2026/3 s2 sa11 g10 i0 o0 d10 a10/03/2026",
                               "2 15/04/2026 2026/4 s3 sa16 g10 i4 o0 d6 a15/04/2026",
                               "2 20/05/2026 2026/5 s3 sa21 g10 i4 o6 d12 a20/05/2026",
                           }));

    // The provisional commitment counts when asked for.
    auto provv = Selezione(Prodotto(QStringLiteral("DISP"), 1));
    // Loading replaces what the dataset held: the four day records expected below are those of
    // this selection alone.
    CaricaDatiDisponibilita(provv.get(), &Dati, Opzioni());
    Dati.SetFilter(QStringLiteral("TipoRecord = 2"));
    Dati.SetFiltered(true);
    Dati.SetIndexFieldNames(QStringLiteral("DataConsegna"));
    QStringList disponibile;
    for (Dati.First(); !Dati.Eof(); Dati.Next())
        disponibile << Dati.FieldByName(QStringLiteral("_Disponibile"))->AsString();
    // With the provisional commitment of 1 on 20 April there is a fourth day: 10, 10 - 4 = 6, 6 -
    // 1 = 5, 5 + 6 = 11.
    EXPECT_EQ(disponibile, (QStringList{"10", "6", "5", "11"}));

    // Printing: only months in the period view, only days in the flat view.
    TOpzioniAnalisi o = Opzioni();
    o.Stampa = true;
    // The return value is the number of records written. The selection was already walked once
    // above, so the load can't rely on where the cursor was left.
    EXPECT_EQ(CaricaDatiDisponibilita(sel.get(), &Dati, o), 3);
    for (Dati.First(); !Dati.Eof(); Dati.Next())
        EXPECT_EQ(Dati.FieldByName(QStringLiteral("TipoRecord"))->AsInteger(), 0);
    // Analitica matters here together with Stampa, which is still on: it switches the printed
    // records from months to days.
    o.Analitica = true;
    EXPECT_EQ(CaricaDatiDisponibilita(sel.get(), &Dati, o), 3);
    for (Dati.First(); !Dati.Eof(); Dati.Next())
        EXPECT_EQ(Dati.FieldByName(QStringLiteral("TipoRecord"))->AsInteger(), 2);
}

TEST_F(AnalisiDisponibilita, UnImpegnoScadutoContaAllaDataDiLavoroEGliSplit)
{
    // The product has 5 of ROSSO, lot L1, in warehouse 1 and 3 of BLU, lot L2, in warehouse 2,
    // plus a commitment of 2 for ROSSO L1 that was due before the working date.
    auto sel = Selezione(Prodotto(QStringLiteral("VAR")));
    TOpzioniAnalisi o = Opzioni();
    o.Variante = true;
    o.Lotto = true;
    o.Magazzino = true;
    // The descriptions come from callbacks, and the made-up texts show that the record takes them
    // from there and from no table.
    o.DsVariante = [](const QString &v) { return QStringLiteral("ds ") + v; };
    o.DsMagazzino = [](int m) { return QStringLiteral("mag %1").arg(m); };
    CaricaDatiDisponibilita(sel.get(), &Dati, o);
    // Month and week records are filtered out, which leaves one line per group and day.
    Dati.SetFilter(QStringLiteral("TipoRecord = 2"));
    Dati.SetFiltered(true);
    QStringList r;
    for (Dati.First(); !Dati.Eof(); Dati.Next())
        r << Dati.FieldByName(QStringLiteral("IdVariante"))->AsString() + QLatin1Char(' ') +
                 Dati.FieldByName(QStringLiteral("IdLotto"))->AsString() + QLatin1Char(' ') +
                 Dati.FieldByName(QStringLiteral("IdMagazzino"))->AsString() + QLatin1Char(' ') +
                 Data(Dati.FieldByName(QStringLiteral("DataConsegna"))->AsDateTime()) + QLatin1Char(' ') +
                 Dati.FieldByName(QStringLiteral("_Disponibile"))->AsString() + QLatin1Char(' ') +
                 Dati.FieldByName(QStringLiteral("_DsVariante"))->AsString() + QLatin1Char('/') +
                 Dati.FieldByName(QStringLiteral("_dsMagazzino"))->AsString();
    // The commitment due 1 February lands on the working date, beside the stock of the same lot.
    EXPECT_EQ(r, (QStringList{"BLU L2 2 10/03/2026 3 ds BLU/mag 2", "ROSSO L1 1 10/03/2026 3 ds ROSSO/mag 1"}));

    // Without splits the groups merge; a given variant keeps only its rows.
    o = Opzioni();
    // The same selection now gives a single day record: 5 + 3 - 2 = 6.
    CaricaDatiDisponibilita(sel.get(), &Dati, o);
    Dati.SetFilter(QStringLiteral("TipoRecord = 2"));
    Dati.SetFiltered(true);
    ASSERT_EQ(Dati.RecordCount(), 1);
    EXPECT_EQ(Dati.FieldByName(QStringLiteral("_Disponibile"))->AsFloat(), 6);
    // The selection still holds both variants, so it is the walk that drops the ROSSO rows. What
    // is left is the stock of 3 for BLU.
    o.Variante = true;
    o.IdVariante = QStringLiteral("BLU");
    CaricaDatiDisponibilita(sel.get(), &Dati, o);
    Dati.SetFilter(QStringLiteral("TipoRecord = 2"));
    Dati.SetFiltered(true);
    ASSERT_EQ(Dati.RecordCount(), 1);
    EXPECT_EQ(Dati.FieldByName(QStringLiteral("_Disponibile"))->AsFloat(), 3);
}

TEST(PeriodiDisponibilita, LeRegoleDelleSettimane)
{
    // One date as year, month and day, then the week within the month, the week within the year
    // and the Sunday on which that week's record is dated.
    struct Caso {
        int a, m, g;
        int settimana, settAnno;
        const char *domenica;
    };
    // The plain case is 10 March 2026. It is in ISO week 11, whose Sunday is 15 March; the month's
    // first Thursday, the 5th, is in week 10, which agrees with week 2 of the month. The other
    // rows sit at the edges of a month or a year, where the Sunday can fall in the next month or,
    // as for 28 December 2026, in the next year.
    const Caso casi[] = {
        // 31 December 2025, a Wednesday in ISO week 1 of 2026: week 1, dated in January 2025.
        {2025, 12, 31, 5, 1, "05/01/2025"},
        // 29 December 2025: the last days in the next month's first week are week 5.
        {2025, 12, 29, 5, 1, "05/01/2025"},
        // 1 January 2027, a Friday of ISO week 53 of 2026: week 1 of the year.
        {2027, 1, 1, 5, 1, "10/01/2027"},
        {2026, 3, 10, 2, 11, "15/03/2026"},
        {2026, 4, 30, 5, 18, "03/05/2026"},
        // 28 December 2026 is in ISO week 53, not in the first days of a month.
        {2026, 12, 28, 5, 53, "03/01/2027"},
    };
    for (const Caso &c : casi) {
        const TPeriodo p = PeriodoAnalisi(EncodeDate(c.a, c.m, c.g));
        EXPECT_EQ(p.Settimana, c.settimana) << c.a << "-" << c.m << "-" << c.g;
        EXPECT_EQ(p.SettAnno, c.settAnno) << c.a << "-" << c.m << "-" << c.g;
        // The Sunday is computed from the year and week of the period, not from the date itself,
        // so this also checks that the two fit together.
        EXPECT_EQ(Data(DomenicaSettimanaISO(p.Anno, p.SettAnno)), QLatin1String(c.domenica))
            << c.a << "-" << c.m << "-" << c.g;
    }
}

TEST_F(AnalisiDisponibilita, LAlberoEIFiltriDeiNodi)
{
    // One product with one day in each of three months gives the smallest full tree: month, week
    // and day, three times over.
    auto sel = Selezione(Prodotto(QStringLiteral("DISP")));
    CaricaDatiDisponibilita(sel.get(), &Dati, Opzioni());
    // The second argument is the index that the dataset is left on once the tree is built, as
    // checked further down.
    const QVector<TNodoPeriodo> nodi = NodiPeriodi(&Dati, QStringLiteral("IdProdotto;DataConsegna"));
    QStringList testi;
    // Each node becomes "kind:text", indented when it has a parent. The week's text is the week of
    // the year, then that of the month: "Sett. 11/2" is ISO week 11 and the second week of March.
    for (const TNodoPeriodo &n : nodi)
        testi << QStringLiteral("%1%2:%3").arg(QString(n.Padre < 0 ? "" : "  "), QString::number(int(n.Tipo)), n.Testo);
    EXPECT_EQ(testi, (QStringList{"0:2026/03", "  1:Sett. 11/2", "  2:10/03/2026", "0:2026/04", "  1:Sett. 16/3",
                                  "  2:15/04/2026", "0:2026/05", "  1:Sett. 21/3", "  2:20/05/2026"}));
    // Padre is a position in the same vector, negative for a root: the day at 2 hangs from the
    // week at 1, and the week at 4 from the month at 3. Reordering the vector would break these
    // links.
    EXPECT_EQ(nodi[2].Padre, 1);
    EXPECT_EQ(nodi[4].Padre, 3);
    EXPECT_EQ(Dati.IndexFieldNames(), QStringLiteral("IdProdotto;DataConsegna"));

    // TipoRecord has to be part of the condition, because the week and day records of March carry
    // the same year and month and would otherwise show up with the month's own.
    EXPECT_EQ(FiltroNodo(nodi[0], QString()), QStringLiteral("Anno = 2026 AND Mese = 3 AND TipoRecord = 0"));
    // The second argument is put in front unchanged, so a caller has to end it with its own " AND
    // ".
    EXPECT_EQ(FiltroNodo(nodi[1], QStringLiteral("_Disponibile < 0 AND ")),
              QStringLiteral("_Disponibile < 0 AND Anno = 2026 AND Mese = 3 AND Settimana = 2 AND TipoRecord = 1"));
    // A day is found by its delivery date alone, written as day/month/year; year, month and week
    // are not needed.
    EXPECT_EQ(FiltroNodo(nodi[5], QString()), QStringLiteral("TipoRecord = 2 AND DataConsegna = '15/04/2026'"));
    // Each filter shows exactly its record.
    for (int i : {0, 1, 5}) {
        Dati.SetFilter(FiltroNodo(nodi[i], QString()));
        Dati.SetFiltered(true);
        EXPECT_EQ(Dati.RecordCount(), 1) << i;
    }

    // The find: after the selected node, wrapping, any case.
    EXPECT_EQ(TrovaNodo(testi, 0, QStringLiteral("SETT")), 1);
    // The search starts after node 7, runs off the end and goes on from the top until it reaches
    // node 1.
    EXPECT_EQ(TrovaNodo(testi, 7, QStringLiteral("sett. 11")), 1);
    // The selected node is the only match: the search goes full circle and returns to it instead
    // of answering -1.
    EXPECT_EQ(TrovaNodo(testi, 1, QStringLiteral("sett. 11")), 1);
    EXPECT_EQ(TrovaNodo(testi, 0, QStringLiteral("2027")), -1);
}

TEST(ValoriDisponibilita, ScorteEPrenotazioni)
{
    // With these quantities the availability before any deduction is 10 - 4 + 6 = 12.
    TQuantitaDisp q;
    q.Giacenza = 10;
    q.ImpegnatoCli = 4;
    q.OrdinatoFor = 6;
    q.PrenotatoNoOrd = 2;
    // The expected values follow from a minimum stock of 3 and a maximum of 20, passed to each
    // call below; scorta selects which of them, if either, is deducted, and prenotato whether the
    // bookings are.
    struct Caso {
        int scorta;
        bool prenotato;
        double attesaScorta, netta, disponibile;
    };
    // The chosen stock comes off both figures and the bookings off the availability only. With the
    // minimum and the bookings the net stock is 10 - 3 = 7 and the availability 12 - 3 - 2 = 7.
    // Both figures may go negative, as with the maximum: 10 - 20 = -10 and 12 - 20 = -8.
    const Caso casi[] = {
        {tsNessuna, false, 0, 10, 12},
        {tsMinima, false, 3, 7, 9},
        {tsMassima, false, 20, -10, -8},
        {tsNessuna, true, 0, 10, 10},
        {tsMinima, true, 3, 7, 7},
    };
    for (const Caso &c : casi) {
        const TValoriAnalisi v = ValoriAnalisi(q, 3, 20, c.scorta, c.prenotato, 3);
        EXPECT_DOUBLE_EQ(v.Scorta, c.attesaScorta);
        EXPECT_DOUBLE_EQ(v.GiacNetta, c.netta);
        EXPECT_DOUBLE_EQ(v.Disponibile, c.disponibile) << c.scorta << c.prenotato;
    }
    // Rounded before the bookings come off, and not again after.
    q = TQuantitaDisp();
    q.Giacenza = 1.00049;
    q.PrenotatoNoOrd = 0.00011;
    // At three decimals 1.00049 becomes 1, and taking off 0.00011 gives 0.99989. Rounding after
    // the subtraction would give 1 and fail here.
    EXPECT_DOUBLE_EQ(ValoriAnalisi(q, 0, 0, tsNessuna, true, 3).Disponibile, 1.0 - 0.00011);
}

TEST(DocumentiDisponibilita, RiferimentiAperturaETipi)
{
    struct Caso {
        int tipo;
        const char *riferimento;
        int azione;
        const char *modulo, *scelta;
    };
    // Several types share a module: 5 and 98 open the same one, and so do 20, 22 and 97, although
    // 20 has its own label. Type 7 stands for a type that is not handled, which gives the bare
    // reference and no action.
    const Caso casi[] = {
        {2, "Ordine C. OC-12", TAperturaDocumento::OrdineCliente, "", ""},
        {3, "Packing OC-12", TAperturaDocumento::Menu, "SPKG", "SPKG0001F;77"},
        {5, "Disp. OC-12", TAperturaDocumento::Menu, "SPRL", "SPRL0001F;77"},
        {98, "Disp. OC-12", TAperturaDocumento::Menu, "SPRL", "SPRL0001F;77"},
        {12, "Ordine F. OC-12", TAperturaDocumento::Menu, "SORF", "SORF0001F;77"},
        {20, "OT. Sp. OC-12", TAperturaDocumento::Menu, "SCLV", "SCLV0001F;77"},
        {22, "OT. OC-12", TAperturaDocumento::Menu, "SCLV", "SCLV0001F;77"},
        {97, "OT. OC-12", TAperturaDocumento::Menu, "SCLV", "SCLV0001F;77"},
        {7, "OC-12", TAperturaDocumento::Nessuna, "", ""},
    };
    for (const Caso &c : casi) {
        // Only the number 12 appears in the reference; the 2026 and the 0 passed after it leave no
        // trace in the text.
        EXPECT_EQ(RiferimentoDocumento(c.tipo, QStringLiteral("OC"), 12, 2026, 0), QString::fromUtf8(c.riferimento));
        // For the menu openings the document key, 77, travels inside Scelta after the semicolon.
        const TAperturaDocumento a = AperturaDocumento(c.tipo, 77);
        EXPECT_EQ(int(a.Azione), c.azione) << c.tipo;
        EXPECT_EQ(a.Modulo, QLatin1String(c.modulo));
        EXPECT_EQ(a.Scelta, QLatin1String(c.scelta));
    }
    // A customer order is opened directly, with its key in Chiave, and leaves Modulo and Scelta
    // empty.
    EXPECT_EQ(AperturaDocumento(2, 77).Chiave, 77);

    const char *const colonne[] = {"ImpegnatoCli", "OrdinatoFor", "ImpegnatoPrd", "OrdinatoPrd", "Giacenza",
                                   "_Disponibile", "PrenotatoNoOrd", "IdProdotto"};
    // The result is the record type to list behind the clicked column. Stock, availability and
    // bookings have no such list and give -1, as does a column that holds no quantity.
    const int attesi[] = {0, 1, 2, 3, -1, -1, -1, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(TipoRecDaColonna(QLatin1String(colonne[i])), attesi[i]) << colonne[i];
    EXPECT_EQ(TestoTipoRecord(0), QStringLiteral("Impegnato da clienti"));
    EXPECT_EQ(TestoTipoRecord(1), QStringLiteral("Ordinato a fornitori"));
    EXPECT_EQ(TestoTipoRecord(2), QStringLiteral("Impegnato in produzione"));
    EXPECT_EQ(TestoTipoRecord(3), QStringLiteral("Ordinato a produzione"));
    EXPECT_TRUE(SQLDettaglioDisponibilita(false).contains(QStringLiteral("FROM dbo.fnMovImpegno( :IdProdotto, :FlProvvisori)  R")));
}

// The cache over a dataset with a data field, a calculated and an internally calculated one.
struct CacheCampi : ::testing::Test {
    // The dataset has a single record, and its OnCalcFields works in two ways: it writes Scorta
    // and Nota into the calculated fields, or it fills them from the cache. A test saves in the
    // first mode, then sets Leggi and moves the cursor to trigger the second.
    TXCustomClientDataSet Ds;
    // Serves twice: it is the value stored in the record by the constructor and, later, the key
    // looked up in the cache. Changing it in a test doesn't alter the stored record.
    QString Codice = QStringLiteral("C1");
    double Scorta = 5;
    QString Nota = QStringLiteral("prima");
    bool Leggi = false;
    TXCalcFieldsCache Cache;
    // The answer of the last cache lookup, kept because that call happens inside the event.
    bool Letto = false;
    CacheCampi()
    {
        Ds.FieldDefs.Add(QStringLiteral("Codice"), ftWideString, 10);
        // The fields are created by hand with the dataset as their owner, so they are not deleted
        // here. All of them have to be attached before CreateDataSet, and the order in which they
        // are attached, "_Scorta" before "_Nota", matters to the last cache test.
        auto *s = new TXNumericField(&Ds);
        s->SetFieldName(QStringLiteral("_Scorta"));
        s->SetFieldKind(fkCalculated);
        s->SetDataSet(&Ds);
        auto *n = new TXStringField(&Ds);
        n->SetFieldName(QStringLiteral("_Nota"));
        n->SetSize(20);
        // An internally calculated field next to a plain calculated one, since the cache has to
        // handle both kinds.
        n->SetFieldKind(fkInternalCalc);
        n->SetDataSet(&Ds);
        auto *c = new TXStringField(&Ds);
        c->SetFieldName(QStringLiteral("Codice"));
        c->SetSize(10);
        c->SetDataSet(&Ds);
        // Assigned before the dataset is created, so the first record already gets its calculated
        // values.
        Ds.OnCalcFields = [this](TDataSet *d) {
            if (Leggi) {
                Letto = Cache.LeggiRecord(Codice, d);
                return;
            }
            d->FieldByName(QStringLiteral("_Scorta"))->SetAsFloat(Scorta);
            d->FieldByName(QStringLiteral("_Nota"))->SetAsString(Nota);
        };
        Ds.CreateDataSet();
        Ds.Append();
        Ds.FieldByName(QStringLiteral("Codice"))->SetAsString(Codice);
        Ds.Post();
    }
    void Ricalcola() { Ds.Refresh(); }
};

TEST_F(CacheCampi, IPrimiValoriRestanoESoloICalcolati)
{
    // Saves 5 and "prima" under "K". The second save below, with 9 and "dopo", must neither add an
    // entry nor replace these values.
    Cache.SalvaRecord(QStringLiteral("K"), &Ds);
    Scorta = 9;
    Nota = QStringLiteral("dopo");
    // Moving to the first record makes the dataset calculate its fields again, now with the new
    // values.
    Ds.First();
    Cache.SalvaRecord(QStringLiteral("K"), &Ds);
    EXPECT_EQ(Cache.Count(), 1);
    Leggi = true;
    // From here the event asks the cache for "K", while the record's own code stays "C1".
    Codice = QStringLiteral("K");
    Ds.First();
    EXPECT_TRUE(Letto);
    EXPECT_EQ(Ds.FieldByName(QStringLiteral("_Scorta"))->AsFloat(), 5);
    EXPECT_EQ(Ds.FieldByName(QStringLiteral("_Nota"))->AsString(), QStringLiteral("prima"));
    // The data field is untouched, because the cache restores calculated fields only.
    EXPECT_EQ(Ds.FieldByName(QStringLiteral("Codice"))->AsString(), QStringLiteral("C1"));

    // An unknown key answers false and assigns nothing.
    Codice = QStringLiteral("IGNOTA");
    Ds.First();
    EXPECT_FALSE(Letto);
    // Calculated fields are cleared before the event runs, so when the cache assigns nothing the
    // field is null and keeps no value from the previous read.
    EXPECT_TRUE(Ds.FieldByName(QStringLiteral("_Scorta"))->IsNull());
}

TEST_F(CacheCampi, UnAssegnamentoCheFalliseeFerma)
{
    // Another dataset whose "_Scorta" holds text: read back as a number it fails.
    TXCustomClientDataSet altro;
    // The same field name as in Ds but with a text type: the cache matches by name, and the
    // mismatch shows only when the value is assigned.
    auto *s = new TXStringField(&altro);
    s->SetFieldName(QStringLiteral("_Scorta"));
    s->SetSize(10);
    s->SetFieldKind(fkCalculated);
    s->SetDataSet(&altro);
    auto *n = new TXStringField(&altro);
    n->SetFieldName(QStringLiteral("_Nota"));
    n->SetSize(20);
    n->SetFieldKind(fkCalculated);
    n->SetDataSet(&altro);
    // An ordinary data field, so that there is something to store in the record that triggers the
    // calculation.
    altro.FieldDefs.Add(QStringLiteral("X"), ftInteger);
    auto *x = new TXNumericField(&altro);
    x->SetFieldName(QStringLiteral("X"));
    x->SetDataSet(&altro);
    altro.OnCalcFields = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("_Scorta"))->SetAsString(QStringLiteral("abc"));
        d->FieldByName(QStringLiteral("_Nota"))->SetAsString(QStringLiteral("altra"));
    };
    altro.CreateDataSet();
    altro.Append();
    altro.FieldByName(QStringLiteral("X"))->SetAsInteger(1);
    altro.Post();
    // Saving "abc" raises no problem; the conversion to a number is attempted only when the entry
    // is read into Ds.
    Cache.SalvaRecord(QStringLiteral("K"), &altro);
    // The fields are read in the dataset's order: "_Scorta" fails first, "_Nota" is never reached.
    Leggi = true;
    Codice = QStringLiteral("K");
    Ds.First();
    // The failed assignment comes back as false and no exception reaches the test.
    EXPECT_FALSE(Letto);
    EXPECT_TRUE(Ds.FieldByName(QStringLiteral("_Nota"))->IsNull());
}

TEST(VariantiDisponibilita, PrefissiColoriEVarianti)
{
    // The position in this list is the quantity type, the same number that TipoQtaDaColonna
    // returns below.
    const char *const prefissi[] = {"GiacenzaD",    "ImpegnatoCliD",   "OrdinatoForD", "ImpegnatoPrdD",
                                    "OrdinatoPrdD", "PrenotatoNoOrdD", "_DisponibileD"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(PrefissoCampoQta(i), QLatin1String(prefissi[i]));
    // A number outside the range on either side falls back to the stock prefix.
    EXPECT_EQ(PrefissoCampoQta(9), QStringLiteral("GiacenzaD"));
    EXPECT_EQ(PrefissoCampoQta(-1), QStringLiteral("GiacenzaD"));
    const char *const colonne[] = {"Giacenza", "ImpegnatoCli", "OrdinatoFor", "ImpegnatoPrd", "OrdinatoPrd",
                                   "PrenotatoNoOrd", "_Disponibile", "IdProdotto"};
    // An unknown column also gives 0, the number of the stock, so the result can't be used to tell
    // whether a column was recognised.
    const int tipi[] = {0, 1, 2, 3, 4, 5, 6, 0};
    // The two kinds of commitment, types 1 and 3, share one colour, and the two kinds of order, 2
    // and 4, share another.
    const unsigned colori[] = {0, 0x000080, 0x008000, 0x000080, 0x008000, 0x808000, 0xFF0000, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(TipoQtaDaColonna(QLatin1String(colonne[i])), tipi[i]) << colonne[i];
        EXPECT_EQ(ColoreTipoQta(tipi[i]), colori[i]) << colonne[i];
    }
    // With a sector length of 3 the sector code and the blanks after it go. A text shorter than
    // the sector gives an empty string, and length 0 returns the variant as it is.
    EXPECT_EQ(VarianteSenzaSettore(QStringLiteral("UOM   RED"), 3), QStringLiteral("RED"));
    EXPECT_EQ(VarianteSenzaSettore(QStringLiteral("UO"), 3), QString());
    EXPECT_EQ(VarianteSenzaSettore(QStringLiteral("RED"), 0), QStringLiteral("RED"));

    TQuantitaDisp q;
    q.Giacenza = 10;
    q.ImpegnatoCli = 1.0004;
    q.ImpegnatoPrd = 2;
    q.OrdinatoFor = 3;
    q.OrdinatoPrd = 0.5;
    q.PrenotatoNoOrd = 4;
    // Customers and production are added together: 1.0004 + 2 is rounded to 3 at three decimals,
    // and 3 + 0.5 gives 3.5 on order. The availability is 10 - 3 + 3.5 = 10.5, the bookings being
    // left out.
    const TValoriTaglia v = ValoriTaglia(q, false, 3);
    EXPECT_DOUBLE_EQ(v.Impegnato, 3);
    EXPECT_DOUBLE_EQ(v.Ordinato, 3.5);
    EXPECT_DOUBLE_EQ(v.Disponibile, 10.5);
    // With the flag on, the 4 booked come off as well: 10.5 - 4 = 6.5.
    EXPECT_DOUBLE_EQ(ValoriTaglia(q, true, 3).Disponibile, 6.5);
}

} // namespace
