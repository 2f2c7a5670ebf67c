// The retail posting run: its statements as text, the groups it forms and the sales each owns, the
// checks of a group and their messages, the header account, the refusals and the outputs.
#include "erp/support/ditta_vendite_contabile.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ui/forms/finestra_principale.h"

#include <QMdiArea>

namespace
{
// The defaults are marks: a run that leaves an output alone returns -7 or "invariato", while one
// that sets it returns a real value. NumCont thus tells a run that found nothing (-7) from a run
// whose group was skipped (0).
struct VedRunEsito {
    bool Esito = false;
    QStringList Righe;
    int Esercizio = -7, ProtDa = -7, ProtA = -7, NumCont = -7;
    QString Ultimo = QStringLiteral("invariato");
};

// Fixture for runs against the real module. A test adds sales with Vendita, adjusts P, then either
// reads the groups with Gruppi or posts with Contabilizza. P keeps its changes between the runs of
// one test, so a second run starts from the settings the first one left.
struct VedRun : DittaVenditeContabile {
    TParamContabilizzaVendDett P;
    TXDatabase Locale;

    VedRun()
    {
        // The local work database of the simulations.
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        // The file is created before the connection is pointed at it, and Open comes last, after
        // the name, type, dictionary path and file have been set.
        CreaDatabaseSQLite(file, QString());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        // The receipts register of the causal: series 3.
        Esegui(QStringLiteral("UPDATE CausaliContab SET NumRegistro = 3 WHERE FlTipoRegistro = 3"));
        // The starting point is a definitive run, which reserves, writes and marks. Tests that
        // need a simulation switch this off themselves.
        P.FlDefinitiva = true;
        P.Programma = QStringLiteral("CONTVD");
        // Takings account: the header account expected for collection kinds with no account of
        // their own and for collections in one block.
        P.IdContoCorrispettivi = QStringLiteral("0120");
    }

    // Adds one sale with its totals row. Anno is fixed at 2025 and Serie at 1 whatever the date,
    // so a sale dated 2030 still carries Anno 2025. The strings go between SQL quotes as they are
    // and must hold no apostrophe.
    void Vendita(int chiave, int numero, const char *data, const char *causale, int tipo, const char *cliente = "",
                 const char *divisa = "EUR", double cambio = 1)
    {
        // Each arg call fills the lowest markers still open, so the calls must follow the order %1
        // to %8; the three-string call fills %3, %4 and %5 together. The date gets a midnight
        // time, the same form as the bounds of the selection filter, so a sale dated on the upper
        // bound is still inside it.
        Esegui(QStringLiteral("INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, DataDocumento, IdCausale, "
                              "IdClienteTp, IdCliente, FlTipoIncasso, IdDivisa, Cambio) VALUES (%1, 2025, 1, %2, '%3 00:00:00', "
                              "'%4', 'CL', '%5', %6, '%7', %8)")
                   .arg(chiave)
                   .arg(numero)
                   .arg(QLatin1String(data), QLatin1String(causale), QLatin1String(cliente))
                   .arg(tipo)
                   .arg(QLatin1String(divisa))
                   .arg(cambio));
        // The row gives the sale a total but no VAT: VAT rows have type TII and are added
        // separately where a test needs them.
        Esegui(QStringLiteral("INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Importo1, Controvalore1) "
                              "VALUES (%1, 'TDC', 1, 10, 10)")
                   .arg(chiave));
    }

    VedRunEsito Contabilizza()
    {
        // A fresh result for each run, so its marks are intact and nothing from an earlier run can
        // pass for an output of this one.
        VedRunEsito e;
        TStringList risultato;
        e.Esito = Modulo->ContabilizzaFatturaVenDett(P, risultato, e.Esercizio, e.ProtDa, e.ProtA, e.NumCont, e.Ultimo);
        // Splitting and trimming leaves the bare message lines, free of line-end characters, so
        // tests compare whole messages; an empty result gives an empty list.
        e.Righe = risultato.Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (QString &r : e.Righe)
            r = r.trimmed();
        return e;
    }

    // The groups the run forms, each as its columns and the keys of its own sales.
    QStringList Gruppi()
    {
        // Works in two steps: the selection statement yields the keys of the sales, and the
        // grouping statement receives them as one comma-separated list. It needs at least one
        // selectable sale, since the list ends up inside an IN clause.
        QStringList r;
        TXQuery *sel = Modulo->Datasets().Query(QStringLiteral("qSel"));
        sel->Close();
        // The dataset is closed before its text changes, here and again before the grouping
        // statement, because the same qSel serves both.
        sel->SetSQL(Modulo->SqlSelezione(P));
        sel->Open();
        QStringList chiavi;
        for (sel->First(); !sel->Eof(); sel->Next())
            chiavi << sel->FieldByName(QStringLiteral("KVenditaDettT"))->AsString();
        sel->Close();
        sel->SetSQL(Modulo->SqlGruppi(P, chiavi.join(QStringLiteral(", "))));
        sel->Open();
        // One line per group, for example "VD 14/03 EUR 1 tipo=0 cliente=C003 k=986010". The key
        // is 0 for a group that may gather several sales. With collections in one block the
        // statement has no kind column, so the field is not read and -1 stands in its place.
        for (sel->First(); !sel->Eof(); sel->Next())
            r << QStringLiteral("%1 %2 %3 %4 tipo=%5 cliente=%6 k=%7")
                     .arg(sel->FieldByName(QStringLiteral("IdCausaleCont"))->AsString(),
                          FormatDateTime(QStringLiteral("dd/mm"), sel->FieldByName(QStringLiteral("DataDocumento"))->AsDateTime()),
                          sel->FieldByName(QStringLiteral("IdDivisa"))->AsString())
                     .arg(sel->FieldByName(QStringLiteral("FlGenPartite"))->AsInteger())
                     .arg(P.FlRaggIncassi ? -1 : sel->FieldByName(QStringLiteral("FlTipoIncasso"))->AsInteger())
                     .arg(sel->FieldByName(QStringLiteral("IdCliente"))->AsString())
                     .arg(sel->FieldByName(QStringLiteral("KVenditaDettT"))->AsInteger());
        sel->Close();
        return r;
    }
};

// A main window that records the progress bar and may start a second run when it appears.
struct VedRunFinestra : IFinestraPrincipale {
    // Called from inside the run, at the moment the progress bar opens. It is the tests' way to
    // act while a run is under way.
    std::function<void()> Durante;
    // The calls in order: "maximum caption" at the opening, then each position, then "fine" at the
    // closing.
    QStringList Barra;
    QMdiArea *AreaMDI() const override { return nullptr; }
    void AttivaMdiChild(QWidget *) override {}
    void ChiudiMdiChild(QWidget *) override {}
    void MDIGetFocus(QWidget *, TDataSource *, TComandiRecord) override {}
    void ChildStateChange(QWidget *, TDataSource *) override {}
    void MDIChildClose(QWidget *) override {}
    QString kUltimaScelta() const override { return QString(); }
    void InizializzaProgressBar(int massimo, const QString &caption) override
    {
        Barra << QStringLiteral("%1 %2").arg(massimo).arg(caption);
        // The callback is emptied before it is called, so it fires once even if what it starts
        // opens the bar again.
        if (auto d = std::exchange(Durante, nullptr))
            d();
    }
    void PosizioneProgressBar(int posizione) override { Barra << QString::number(posizione); }
    void ChiudiProgressBar() override { Barra << QStringLiteral("fine"); }
};
}  // namespace

TEST_F(VedRun, FiltroDiSelezionePerOgniLimite)
{
    struct Caso {
        std::function<void(TParamContabilizzaVendDett &)> Imposta;
        QString Atteso;
    };
    // Each condition carries its own leading space and trailing " AND ", which is why two
    // conditions in a row show two spaces between them. The base keeps out sales already posted,
    // causals without an accounting causal and collection kind 6.
    const QString base = QStringLiteral(" T.FlContab = 0 AND C.IdCausaleCont <> '' AND T.FlTipoIncasso <> 6 AND ");
    const std::vector<Caso> casi = {
        {[](auto &) {}, base},
        // Series 0 is a bound, a negative series none; year and number 0 none.
        {[](auto &p) { p.SerieDa = 0; }, base + QStringLiteral(" T.Serie >= 0 AND ")},
        {[](auto &p) { p.SerieDa = -1; p.SerieA = 3; p.AnnoDa = 0; p.NumeroA = 0; }, base + QStringLiteral(" T.Serie <= 3 AND ")},
        {[](auto &p) {
             // Both ends of a range are inclusive, so numbers 5 and 9 and sales dated 1 and 31
             // March all pass.
             p.AnnoDa = 2024; p.AnnoA = 2025; p.NumeroDa = 5; p.NumeroA = 9;
             p.DataDa = DataDaQDate(QDate(2025, 3, 1)); p.DataA = DataDaQDate(QDate(2025, 3, 31));
         },
         base + QStringLiteral(" T.Anno >= 2024 AND  T.Anno <= 2025 AND  T.Numero >= 5 AND  T.Numero <= 9 AND  "
                               "T.DataDocumento >= '2025-03-01 00:00:00' AND  T.DataDocumento <= '2025-03-31 00:00:00' AND ")},
        // Dates 0 or negative set no bound; quotes in a bound stay inside the literal.
        {[](auto &p) { p.DataDa = -3; p.DataA = 0; p.IdCausaleDa = QStringLiteral("A'"); p.IdContoA = QStringLiteral("C' OR 1=1"); },
         base + QStringLiteral(" T.IdCausale >= N'A''' AND  T.IdCliente <= N'C'' OR 1=1' AND ")},
    };
    for (const Caso &c : casi) {
        // New parameters for each case, so a bound set by one does not leak into the next.
        TParamContabilizzaVendDett p;
        c.Imposta(p);
        EXPECT_EQ(Modulo->FiltroSelezione(p), c.Atteso);
    }
    P.SerieDa = 0;
    // The whole statement is compared, line by line. The filter's last " AND " has to be gone
    // here, or the ORDER BY would follow a dangling operator.
    EXPECT_EQ(Modulo->SqlSelezione(P),
              (QStringList{QStringLiteral("SELECT T.KVenditaDettT, T.Anno, T.Serie, T.Numero"),
                           QStringLiteral("FROM VenditeDettT T"),
                           QStringLiteral("INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale )"),
                           QStringLiteral("INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont )"),
                           QStringLiteral("WHERE  T.FlContab = 0 AND C.IdCausaleCont <> '' AND T.FlTipoIncasso <> 6 AND  "
                                          "T.Serie >= 0"),
                           QStringLiteral("ORDER BY T.Anno, T.Serie, T.Numero")}));
}

TEST_F(VedRun, QueryDeiGruppiPerImpostazione)
{
    // The keys are mere text here: the statements are built and inspected but not run, so no sales
    // are needed.
    const QString k = QStringLiteral("1, 2");
    // The statement is examined as a list of lines. Both count and contains compare whole lines,
    // not fragments, so the spaces inside the expected texts matter.
    QStringList q = Modulo->SqlGruppi(P, k);
    // Collections by kind, suspended sales on the customer: parts A, B and C, the kind in every part.
    EXPECT_EQ(q.count(QStringLiteral("UNION ALL")), 2);
    EXPECT_EQ(q.count(QStringLiteral(", T.FlTipoIncasso")), 7);
    // Part A leaves out kind 5 because part B gathers it by customer. Without this exclusion a
    // suspended sale would fall into two groups.
    EXPECT_TRUE(q.contains(QStringLiteral(" AND T.FlTipoIncasso <> 5 ")));
    EXPECT_TRUE(q.contains(QStringLiteral("WHERE C.FlGenPartite = 0 AND FlTipoIncasso = 5 AND T.KVenditaDettT IN ( 1, 2 )")));
    EXPECT_TRUE(q.contains(QStringLiteral("WHERE C.FlGenPartite = 1 AND T.KVenditaDettT IN ( 1, 2 )")));
    EXPECT_EQ(q.last(), QStringLiteral(", IdCliente"));
    // Without open items part B keeps the customer only.
    EXPECT_TRUE(q.contains(QStringLiteral(", CAST( 0 AS Integer ) AS KVenditaDettT")));

    // A suspended-sales account: no part B, suspended sales grouped with the day's others.
    P.IdContoSospesi = QStringLiteral("0130");
    // The exclusion of kind 5 has to go together with part B: if part A still left those sales
    // out, no part would pick them up.
    q = Modulo->SqlGruppi(P, k);
    EXPECT_EQ(q.count(QStringLiteral("UNION ALL")), 1);
    EXPECT_FALSE(q.contains(QStringLiteral(" AND T.FlTipoIncasso <> 5 ")));

    // Collections in one block: no kind anywhere, no part B.
    P.IdContoSospesi.clear();
    P.FlRaggIncassi = true;
    q = Modulo->SqlGruppi(P, k);
    EXPECT_EQ(q.count(QStringLiteral("UNION ALL")), 1);
    EXPECT_EQ(q.count(QStringLiteral(", T.FlTipoIncasso")), 0);

    // With open items the customer groups are per sale, and the order runs to the receipt.
    P.FlRaggIncassi = false;
    // The user's module list is changed first and the creation handler run after it; the next
    // statement then has the open-item columns.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BPCF")});
    Modulo->XDataModuleCreate();
    q = Modulo->SqlGruppi(P, k);
    EXPECT_EQ(q.count(QStringLiteral(", T.Serie, T.Numero, T.NumeroScontrino, T.KVenditaDettT, T.FlTipoRegimeOSS ")), 2);
    EXPECT_EQ(q.count(QStringLiteral(", T.IdPagamento ")), 4);
    EXPECT_EQ(q.last(), QStringLiteral(", Serie, Numero, NumeroScontrino "));
    // This setting shows in the next statement without running the creation handler again. It adds
    // the closing number to the grouping and to the order.
    Configura(QStringLiteral("SVED"), QStringLiteral("FlGesDocCommerciale=1"));
    q = Modulo->SqlGruppi(P, k);
    EXPECT_EQ(q.count(QStringLiteral(", T.Serie, T.Numero, T.NumeroScontrino, T.NumeroChiusura, T.KVenditaDettT, "
                                     "T.FlTipoRegimeOSS ")),
              4);
    EXPECT_EQ(q.last(), QStringLiteral(", Serie, Numero, NumeroScontrino, NumeroChiusura "));
    // The current user is shared outside the fixture, so it is put back to its defaults; otherwise
    // later tests could group with open items.
    UtenteCorrente() = TUtenteCorrente();
}

TEST_F(VedRun, GruppiFormatiEVenditeProprie)
{
    // 14 March: cash and card on CO (by payment kind), two suspended on C002 and one on C003, one in
    // dollars, one of kind 6 (never posted); two one-sale causal sales; 15 March cash.
    Vendita(986001, 1, "2025-03-14", "NET", 0);
    Vendita(986002, 2, "2025-03-14", "NET", 3);
    Vendita(986003, 3, "2025-03-14", "NET", 0);
    Vendita(986004, 4, "2025-03-14", "NET", 5, "C002");
    Vendita(986005, 5, "2025-03-14", "NET", 5, "C002");
    Vendita(986006, 6, "2025-03-14", "NET", 5, "C003");
    Vendita(986007, 7, "2025-03-14", "NET", 0, "", "USD", 1.09);
    Vendita(986008, 8, "2025-03-14", "NET", 6);
    // FAT leads to causal VD, which generates open items. Its sales get a group each, and kind 5
    // does not send this one to the suspended groups, which take causals with FlGenPartite 0 only.
    Vendita(986009, 9, "2025-03-14", "FAT", 5, "C002");
    Vendita(986010, 10, "2025-03-14", "FAT", 0, "C003");
    Vendita(986011, 11, "2025-03-15", "NET", 0);
    // Ten selectable sales make eight groups: 986001 and 986003 merge as cash, 986004 and 986005
    // as suspended sales of C002. Within a day the order is causal, currency, kind and then
    // customer, so the VD sale of C003 with kind 0 precedes that of C002 with kind 5.
    EXPECT_EQ(Gruppi(), (QStringList{QStringLiteral("CO 14/03 EUR 0 tipo=0 cliente= k=0"),
                                     QStringLiteral("CO 14/03 EUR 0 tipo=3 cliente= k=0"),
                                     QStringLiteral("CO 14/03 EUR 0 tipo=5 cliente=C002 k=0"),
                                     QStringLiteral("CO 14/03 EUR 0 tipo=5 cliente=C003 k=0"),
                                     QStringLiteral("CO 14/03 USD 0 tipo=0 cliente= k=0"),
                                     QStringLiteral("VD 14/03 EUR 1 tipo=0 cliente=C003 k=986010"),
                                     QStringLiteral("VD 14/03 EUR 1 tipo=5 cliente=C002 k=986009"),
                                     QStringLiteral("CO 15/03 EUR 0 tipo=0 cliente= k=0")}));
    P.FlRaggIncassi = true;
    // Sales 986001 to 986006 now fall into a single euro group, whatever their kind or customer,
    // while the dollar sale stays apart. With the kind out of the order, the VD sale of C002 comes
    // before that of C003.
    EXPECT_EQ(Gruppi(), (QStringList{QStringLiteral("CO 14/03 EUR 0 tipo=-1 cliente= k=0"),
                                     QStringLiteral("CO 14/03 USD 0 tipo=-1 cliente= k=0"),
                                     QStringLiteral("VD 14/03 EUR 1 tipo=-1 cliente=C002 k=986009"),
                                     QStringLiteral("VD 14/03 EUR 1 tipo=-1 cliente=C003 k=986010"),
                                     QStringLiteral("CO 15/03 EUR 0 tipo=-1 cliente= k=0")}));
}

TEST_F(VedRun, NessunDocumentoTrovatoERifiuti)
{
    // Nothing in the ranges: true, said in the result, the outputs as passed.
    VedRunEsito e = Contabilizza();
    EXPECT_TRUE(e.Esito);
    EXPECT_EQ(e.Righe, QStringList{QStringLiteral("Nessun documento trovato")});
    // The run ends before its outputs are set, so the marks survive.
    EXPECT_EQ(e.NumCont, -7);
    EXPECT_EQ(e.Ultimo, QStringLiteral("invariato"));

    // A sale held by another session: false, with the message in the result and shown.
    Vendita(986001, 1, "2025-03-14", "NET", 0);
    Vendita(986002, 2, "2025-03-14", "NET", 0);
    // A second connection to the same database file plays the other user.
    TXDatabase altro;
    altro.SetDatabaseName(QStringLiteral("AltraSessioneVed"));
    altro.SetTipoDataBase(tdbSQLite);
    altro.Params().SetValues(QStringLiteral("Database"), Db.Params().Values(QStringLiteral("Database")));
    altro.Open();
    // An ASSERT, because without this reservation the run would go ahead and the checks below
    // would mean nothing.
    ASSERT_TRUE(altro.Prenota(QStringLiteral("VenditeDettT"), QStringLiteral("CONTVD"), QStringLiteral("986002")));
    e = Contabilizza();
    const QStringList testo = {QStringLiteral("Attenzione, il documento <2025/1/2> è attualmete in uso da un altro utente."),
                               QStringLiteral("La contabilizzazione al momento non può essere effettuata.")};
    // One reserved sale stops the whole run: 986001 is free, yet it stays unposted too. The
    // message names the sale by year, series and number, here 2025/1/2 for 986002.
    EXPECT_FALSE(e.Esito);
    EXPECT_EQ(e.Righe, testo);
    EXPECT_EQ(Mostrati(), QStringList{testo.join(QLatin1Char('\n'))});
    EXPECT_EQ(e.NumCont, -7);
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM VenditeDettT WHERE FlContab <> 0")), QStringList{QStringLiteral("0")});
    altro.Rilascia(QString(), QString(), QString());

    // A second run started while the first is at work is refused.
    VedRunFinestra finestra;
    ImpostaFinestraPrincipale(&finestra);
    VedRunEsito secondo;
    // Set to true beforehand so that the false expected below can only come from the refused run,
    // not from a callback that was not called.
    secondo.Esito = true;
    // The second run starts inside the first, when the bar opens. It is turned away before it
    // touches the bar, which therefore shows one opening and one closing.
    finestra.Durante = [&] { secondo = Contabilizza(); };
    P.FlDefinitiva = false;
    // The lower date shuts out the two March sales still unposted, leaving one group and a bar
    // with maximum 1.
    P.DataDa = DataDaQDate(QDate(2030, 1, 1));
    Vendita(986003, 3, "2030-01-02", "NET", 0);
    e = Contabilizza();
    // The window is a local object, so it is uninstalled before it goes out of scope.
    ImpostaFinestraPrincipale(nullptr);
    EXPECT_FALSE(secondo.Esito);
    EXPECT_EQ(secondo.Righe, QStringList{QStringLiteral("Contabilizzazione già in corso")});
    EXPECT_EQ(finestra.Barra, (QStringList{QStringLiteral("1 Elaborazione in corso. Attendere..."), QStringLiteral("1"),
                                           QStringLiteral("fine")}));
    // The year 2030 has no fiscal year: the group is skipped with its message, nothing written.
    EXPECT_FALSE(e.Esito);
    EXPECT_EQ(e.Righe, QStringList{QStringLiteral("Esercizio non trovato")});
    // Zero rather than -7: this run got as far as setting its outputs, though it posted nothing.
    EXPECT_EQ(e.NumCont, 0);
}

TEST_F(VedRun, ControlliDelGruppo)
{
    // A causal with an empty accounting causal, for the sale that the selection must pass over.
    Esegui(QStringLiteral("INSERT INTO CausaliVendita (IdCausale, DsCausale, FlScorporo, IdCausaleCont, FlGenPartite) "
                          "VALUES ('XX', 'Senza contabile', 0, '', 0)"));
    struct Caso {
        const char *Causale;
        int Tipo;
        const char *Cliente;
        const char *Divisa;
        double Cambio;
        QString Messaggio;
    };
    // The cases also fix the order of the checks. The third has both an empty customer and a zero
    // exchange rate, and the customer is reported; with cash in its place the missing rate comes
    // out. GBP is refused even with a valid rate of 1.2.
    const std::vector<Caso> casi = {
        // Kind 2 has no header account: the empty code is refused.
        {"NET", 2, "", "EUR", 1, QStringLiteral("Cliente <> non esistente")},
        {"NET", 5, "C099", "EUR", 1, QStringLiteral("Cliente <C099> non esistente")},
        {"NET", 5, "", "USD", 0, QStringLiteral("Cliente <> non esistente")},
        {"NET", 0, "", "USD", 0, QStringLiteral("Cambio assente")},
        {"NET", 0, "", "GBP", 1.2, QStringLiteral("Divisa errata")},
    };
    int chiave = 986100;
    for (const Caso &c : casi) {
        // Leftover sales are not marked by a skipped group, so they would be selected again and
        // add their own messages to the next case.
        Esegui(QStringLiteral("DELETE FROM VenditeDettT; DELETE FROM VenditeDettTot"));
        Vendita(++chiave, 1, "2025-03-14", c.Causale, c.Tipo, c.Cliente, c.Divisa, c.Cambio);
        // Never selected: kind 6 and a causal without an accounting causal.
        Vendita(++chiave, 2, "2025-03-14", "NET", 6);
        Vendita(++chiave, 3, "2025-03-14", "XX", 0);
        // Emptied so that the check on shown messages covers this case alone.
        Ui.MessaggiPersonalizzati.clear();
        const VedRunEsito e = Contabilizza();
        EXPECT_FALSE(e.Esito) << c.Messaggio.toStdString();
        EXPECT_EQ(e.Righe, QStringList{c.Messaggio});
        EXPECT_EQ(e.NumCont, 0);
        // A failed check speaks through the result only and shows nothing on screen.
        EXPECT_EQ(Mostrati(), QStringList());
        // The skipped group committed its empty transaction and gave its reservations back.
        EXPECT_FALSE(Db.InTransaction());
        EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Prenotazioni")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM MovContabili")), QStringList{QStringLiteral("0")});
    }
    // A blocked customer.
    Esegui(QStringLiteral("DELETE FROM VenditeDettT; DELETE FROM VenditeDettTot; UPDATE PianoConti SET IdStato = 9 "
                          "WHERE IdConto = 'C003'"));
    // Kind 5 puts the customer in the header, which is what brings the state of C003 into play; a
    // cash sale would be headed by the cash account.
    Vendita(986200, 1, "2025-03-14", "NET", 5, "C003");
    EXPECT_EQ(Contabilizza().Righe, QStringList{QStringLiteral("Cliente bloccato")});
}

TEST_F(VedRun, ContoDiTestataPerTipoEImpostazione)
{
    // Each collection kind finds its account in a named field of the accounting causal. These five
    // rows serve kinds 0, 1, 3, 4 and 7.
    Esegui(QStringLiteral("INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo) VALUES "
                          "('CO', 'IdCassa', '0101'), ('CO', 'IdCassaAssegni', '0102'), ('CO', 'IdContoBancomat', '0110'), "
                          "('CO', 'IdContoCartaCredito', '0111'), ('CO', 'IdContoTicket', '0112')"));
    struct Caso {
        int Tipo;
        bool Ragg;
        const char *Sospesi;
        QString Atteso;
    };
    // Precedence of the header account: collections in one block send every kind to the takings
    // account, even 3 and 5, which otherwise have a target of their own. Failing that, kind 5 goes
    // to the suspended-sales account if one is set and else to the customer. A kind without a
    // field, such as 99, falls back to the takings account.
    const std::vector<Caso> casi = {
        {0, false, "", QStringLiteral("SC 0101")},  {1, false, "", QStringLiteral("SC 0102")},
        {3, false, "", QStringLiteral("SC 0110")},  {4, false, "", QStringLiteral("SC 0111")},
        {7, false, "", QStringLiteral("SC 0112")},  {99, false, "", QStringLiteral("SC 0120")},
        {5, false, "", QStringLiteral("CL C002")},  {5, false, "0130", QStringLiteral("SC 0130")},
        {3, true, "", QStringLiteral("SC 0120")},   {5, true, "", QStringLiteral("SC 0120")},
    };
    int chiave = 986300;
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM VenditeDettT; DELETE FROM VenditeDettTot"));
        // The customer is on every sale, so a result such as "SC 0101" shows that it was ignored
        // for that kind.
        Vendita(++chiave, 1, "2025-03-14", "NET", c.Tipo, "C002");
        P.FlRaggIncassi = c.Ragg;
        P.IdContoSospesi = QLatin1String(c.Sospesi);
        P.FlDefinitiva = false;
        Contabilizza();
        // The module still holds the header account of the last group it worked on. With one sale
        // there is one group, so this is the account of the case at hand.
        EXPECT_EQ(Modulo->IdClienteTp + QLatin1Char(' ') + Modulo->IdCliente, c.Atteso) << c.Tipo << ' ' << c.Ragg;
    }
    // The causal's counterpart comes first.
    Esegui(QStringLiteral("UPDATE CausaliContab SET IdContropartitaTp = 'SC', IdContropartita = '0130' WHERE IdCausale = 'CO'"));
    // The lookup is closed so that the next run opens it again and sees the counterpart just
    // written.
    Tabella("lkCausaliContab")->Close();
    // The kind 5 sale of the last case is still unposted, as simulations mark nothing. One block
    // alone would give 0120, so 0130 proves that the counterpart wins over it.
    P.FlRaggIncassi = true;
    Contabilizza();
    EXPECT_EQ(Modulo->IdClienteTp + QLatin1Char(' ') + Modulo->IdCliente, QStringLiteral("SC 0130"));
}

namespace
{
// The module with the entry's blocks reduced to what the run's frame needs: the head row's key and
// the sales it marks, a failure on request.
struct VedRunModuloFinto : TDMISVed {
    // One line per head: account type, account, protocol and the keys of the group, as in "SC 0101
    // 1 [986401, 986402]". The line is added before Guasto runs, so failed groups are listed as
    // well.
    QStringList Teste;
    std::function<void(VedRunModuloFinto &)> Guasto;
    void ProtocolloIvaGruppo() override { IdContoIva1 = QStringLiteral("0202"); }
    void ScriviRigoTesta() override
    {
        // The key is derived from the protocol, 1 giving 500001, so the key found on a sale tells
        // which entry marked it.
        KMovconBase = 500000 + ProtCont;
        Teste << QStringLiteral("%1 %2 %3 [%4]").arg(IdClienteTp, IdCliente).arg(ProtCont).arg(ListaChiavi);
        if (Guasto)
            Guasto(*this);
    }
    void ScriviRegistroIva() override {}
    // Tells whether the group has VAT rows, by filtering its totals on TII. A sale with only the
    // TDC row gives false, and its entry is posted all the same.
    bool ScriviRigoIva() override
    {
        TDataSet *t = Datasets().DataSet(QStringLiteral("qTotali"));
        t->SetFilter(QStringLiteral("TipoRecord = 'TII'"));
        t->SetFiltered(true);
        return !t->IsEmpty();
    }
    void ScriviRigheRicavi() override {}
    void ScriviRigheSpese() override {}
    void ScriviRigheAggiustamento() override {}
    void ScriviRigheIncassi() override {}
};

// Stands in for the balance service: it records each request and refuses the account named in
// Rifiutato.
struct VedRunRegistri : IServiziRegistri {
    QStringList Saldi;
    QString Rifiutato;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    bool AggiornaSaldiCF(const QString &Tipo, const QString &IdConto, int TipoDoc) override
    {
        Saldi << Tipo + QLatin1Char(' ') + IdConto + QLatin1Char(' ') + QString::number(TipoDoc);
        return IdConto != Rifiutato;
    }
};

struct VedRunCornice : VedRun {
    // Points at the same object that Modulo owns, kept to reach the fake's own members; it must
    // not be deleted.
    VedRunModuloFinto *Finto = nullptr;
    VedRunRegistri Registri;
    VedRunCornice()
    {
        // The fixture's module is destroyed before the fake is built, so the two do not exist
        // together. The new one then needs its database set again.
        Modulo.reset();
        Finto = new VedRunModuloFinto;
        Modulo.reset(Finto);
        Modulo->SetDatabase(&Db);
        InstallaServiziRegistri(&Registri);
        Esegui(QStringLiteral("INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo) VALUES "
                              "('CO', 'IdCassa', '0101'), ('CO', 'IdContoBancomat', '0110')"));
    }
    // The destructor body runs before the members are destroyed, so the service is uninstalled
    // while Registri still exists.
    ~VedRunCornice() override { InstallaServiziRegistri(nullptr); }
    // Adds the VAT row, as number 2 beside the TDC row that Vendita wrote as number 1.
    void Iva(int chiave)
    {
        Esegui(QStringLiteral("INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Importo2, "
                              "Controvalore2) VALUES (%1, 'TII', 2, 1.8, 1.8)")
                   .arg(chiave));
    }
    // The posted sales, each with the key of the head it was given, as in "986401 500001".
    QStringList Marcate()
    {
        return Righe(QStringLiteral("SELECT KVenditaDettT || ' ' || KMovconDoc FROM VenditeDettT WHERE FlContab = 1 "
                                    "ORDER BY KVenditaDettT"));
    }
};
}  // namespace

TEST_F(VedRunCornice, GruppiScrittiSaltatiEAnnullati)
{
    // 14 March: two euro sales and one in dollars of the same kind (two groups that the day, causal
    // and kind alone would merge); 15 March: a sale without totals; 16 March: a cash sale whose head
    // fails and a card sale aborted with a message; 17 March: a head without VAT totals.
    Vendita(986401, 1, "2025-03-14", "NET", 0);
    Vendita(986402, 2, "2025-03-14", "NET", 0);
    Vendita(986403, 3, "2025-03-14", "NET", 0, "", "USD", 1.09);
    // Inserted directly because Vendita would add a totals row. Without any totals the group does
    // not even reach its head.
    Esegui(QStringLiteral("INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, DataDocumento, IdCausale, "
                          "FlTipoIncasso, IdDivisa, Cambio) VALUES (986404, 2025, 1, 4, '2025-03-15 00:00:00', 'NET', 0, "
                          "'EUR', 1)"));
    Vendita(986405, 5, "2025-03-16", "NET", 0);
    Vendita(986406, 6, "2025-03-16", "NET", 3);
    Vendita(986407, 7, "2025-03-17", "NET", 0);
    // 986407 is left out on purpose: it has its TDC row but no VAT.
    for (int k : {986401, 986402, 986403, 986405, 986406})
        Iva(k);
    // Two ways to fail after the head: an exception, whose message is shown on screen, and
    // InterrompiGruppo, whose message goes to the result. Both undo their own group and let the
    // run go on.
    Finto->Guasto = [](VedRunModuloFinto &m) {
        if (m.ListaChiavi == QLatin1String("986405"))
            throw EXError(QStringLiteral("Errore in creazione testa movimento contabile"));
        if (m.ListaChiavi == QLatin1String("986406"))
            m.InterrompiGruppo(QStringLiteral("Protocolli Iva non trovati"));
    };
    VedRunFinestra finestra;
    ImpostaFinestraPrincipale(&finestra);
    const VedRunEsito e = Contabilizza();
    ImpostaFinestraPrincipale(nullptr);

    // Protocol 3 appears three times: 986405 takes it and fails, 986406 takes it and is
    // interrupted, and 986407 finally keeps it. 986404 has no line at all.
    EXPECT_EQ(Finto->Teste, (QStringList{QStringLiteral("SC 0101 1 [986401, 986402]"), QStringLiteral("SC 0101 2 [986403]"),
                                         QStringLiteral("SC 0101 3 [986405]"), QStringLiteral("SC 0110 3 [986406]"),
                                         QStringLiteral("SC 0101 3 [986407]")}));
    // Each sale carries the head of its own entry; the failed groups gave their numbers back.
    EXPECT_EQ(Marcate(), (QStringList{QStringLiteral("986401 500001"), QStringLiteral("986402 500001"),
                                      QStringLiteral("986403 500002"), QStringLiteral("986407 500003")}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = 2025")),
              QStringList{QStringLiteral("3")});
    EXPECT_FALSE(e.Esito);
    EXPECT_EQ(e.Righe, QStringList{QStringLiteral("Protocolli Iva non trovati")});
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Errore in creazione testa movimento contabile")});
    // Written entries only; the rolled-back ones neither count nor lower the count.
    EXPECT_EQ(e.NumCont, 3);
    EXPECT_EQ(e.Esercizio, 2025);
    EXPECT_EQ(e.ProtDa, 1);
    EXPECT_EQ(e.ProtA, 3);
    EXPECT_EQ(e.Ultimo, QStringLiteral("Registrazione: 2025/3 - Protocollo Iva: 0"));
    // Three entries on the same account ask for its balance once. Account 0110 is absent because
    // its only group was rolled back.
    EXPECT_EQ(Registri.Saldi, QStringList{QStringLiteral("SC 0101 1001")});
    // Every group, skipped and failed ones too, moves the progress bar.
    EXPECT_EQ(finestra.Barra, (QStringList{QStringLiteral("6 Elaborazione in corso. Attendere..."), QStringLiteral("1"),
                                           QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                           QStringLiteral("6"), QStringLiteral("fine")}));
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Prenotazioni")), QStringList{QStringLiteral("0")});
}

TEST_F(VedRunCornice, SaldiNonRicalcolatiEFineDopoUnEccezione)
{
    Vendita(986501, 1, "2025-03-14", "NET", 0);
    Iva(986501);
    // The balances are worked out after the entries are committed, so a refusal here makes the run
    // return false without undoing them.
    Registri.Rifiutato = QStringLiteral("0101");
    VedRunEsito e = Contabilizza();
    EXPECT_FALSE(e.Esito);
    EXPECT_EQ(e.Righe, QStringList{QStringLiteral("Conto: SC-0101 : Errore in calcolo saldi progressivi")});
    // The posting stays.
    EXPECT_EQ(Marcate(), QStringList{QStringLiteral("986501 500001")});

    // A failure outside a group's guard still closes the progress bar and reaches the caller.
    Vendita(986502, 2, "2025-03-14", "NET", 0);
    VedRunFinestra finestra;
    // The run reads its groups from qSel, so closing it as the bar opens makes the run fail
    // outside the handling of a single group. The new sale is needed because 986501 is already
    // posted, and with nothing to post the bar would not open.
    finestra.Durante = [this] { Tabella("qSel")->Close(); };
    ImpostaFinestraPrincipale(&finestra);
    // The macro catches the exception, so the window is still uninstalled afterwards.
    EXPECT_ANY_THROW(Contabilizza());
    ImpostaFinestraPrincipale(nullptr);
    EXPECT_EQ(finestra.Barra.last(), QStringLiteral("fine"));
    EXPECT_FALSE(Db.InTransaction());
}

TEST_F(VedRunCornice, SimulazioneNonScriveNeMarca)
{
    Vendita(986601, 1, "2025-03-14", "NET", 0);
    Vendita(986602, 2, "2025-03-14", "NET", 0, "", "USD", 1.09);
    Iva(986601);
    P.FlDefinitiva = false;
    // The second round proves that the first left no trace: it finds the same two sales and gives
    // them the same protocols.
    for (int giro = 0; giro < 2; ++giro) {
        Finto->Teste.clear();
        const VedRunEsito e = Contabilizza();
        EXPECT_TRUE(e.Esito);
        // Protocols counted in memory from 1 at every run; nothing taken, reserved or marked.
        EXPECT_EQ(Finto->Teste, (QStringList{QStringLiteral("SC 0101 1 [986601]"), QStringLiteral("SC 0101 2 [986602]")}));
        EXPECT_EQ(e.ProtDa, 1);
        EXPECT_EQ(e.ProtA, 2);
        EXPECT_EQ(e.NumCont, 2);
        // A simulation reports its protocol range and count but leaves the last-entry text as it
        // was passed.
        EXPECT_EQ(e.Ultimo, QStringLiteral("invariato"));
    }
    EXPECT_EQ(Marcate(), QStringList());
    // The stored counter is still 0, although the run handed out protocols 1 and 2.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = 2025")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Prenotazioni")), QStringList{QStringLiteral("0")});
}
