// The supplier-invoice posting run on the accounting company: the selection, the checks made before
// anything is written, the numbering of the protocols, the control modes, the simulation, the
// questions and the reservations.
#include "erp/support/ditta_contabile_erp.h"

#include "base/string_list.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/tabella.h"
#include "erp/purchasing/dmis_acq.h"
#include "stampa_qt.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/messaggi.h"
#include "base/ui_services.h"

#include <deque>
#include <utility>

namespace
{
// The starting values are ones a run is not expected to write, so a test can tell an output left
// alone (-1, "<nessuno>") from one set to 0, as a simulation does with the protocols.
struct EsitoRunAcq {
    bool Esito = false;
    QStringList Righe;
    int Esercizio = -1, ProtDa = -1, ProtA = -1, NumCont = 0;
    QString UltimoMov = QStringLiteral("<nessuno>");
};

// One supplier invoice of 100 + 22 % (unless told), one instalment, on the purchase account 0501.
struct FatturaRunAcq {
    // Links the header to its totals rows through KFattForT, so a test with several invoices must
    // give each its own key, and its own number as well.
    int Chiave = 961001;
    int Numero = 1;
    QString Causale = QStringLiteral("FA");
    QString Fornitore = QStringLiteral("F001");
    QString Data = QStringLiteral("2025-03-10");
    QString Pagamento = QStringLiteral("BB30");
    QString Divisa = QStringLiteral("EUR");
    double Cambio = 1;
    QString DataCambio = QStringLiteral("2025-03-10");
    // When empty, Inserisci builds it from the number: invoice 1 gets "E1".
    QString NumEsterno = QString();
    // The code also decides the tax amount that Inserisci writes; see there.
    QString Iva = QStringLiteral("22");
    // 0 stands for an invoice never registered. Another value makes the run ask whether to reuse
    // that number as its protocol.
    int NRegistrazione = 0;
    QString DataEsterna = QString();  // the document's date when empty
};

// Works on two databases: the company's Db, inherited from the base fixture, which holds invoices,
// movements and counters, and Locale, which receives the work table of the simulations.
struct ContabAcqRun : DittaContabileErp {
    std::unique_ptr<TDMISAcq> Modulo;
    TXDatabase Locale;

    // The local database is a new file in the fixture's directory, so no work table survives from
    // one test to the next. It is open before the module is created; the module is then pointed at
    // the company's database.
    ContabAcqRun()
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
    // Resetting the module here makes it go first, while both databases still exist.
    ~ContabAcqRun() override { Modulo.reset(); }

    // Writes one header and its five totals rows directly in SQL, bypassing the module. Field
    // values are pasted in unescaped, so a quote in one of them would break the statement.
    // FlContab is not given, which leaves it to the column's default.
    void Inserisci(const FatturaRunAcq &f)
    {
        const QString k = QString::number(f.Chiave);
        // The taxable amount is fixed at 100. Codes "22" and "RC" give a tax of 22, and whatever
        // else is passed gives 10.
        const double imp = 100, iva = f.Iva == QLatin1String("22") || f.Iva == QLatin1String("RC") ? 22 : 10;
        // QString::arg fills the lowest numbered placeholder left, so the numbers follow the order
        // of the arg calls and not the columns: the supplier's date is %13 although it stands
        // before %11. A new column needs the next free number and an arg call at the end.
        Esegui(QStringLiteral("INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, "
                              "IdFornitore, IdPagamento, IdDivisa, Cambio, DataCambio, DataDocEsterno, NumDocEsterno, "
                              "NRegistrazione) VALUES (%1, '%2', %3, 1, %4, '%5 00:00:00', '%6', '%7', '%8', %9, "
                              "'%10 00:00:00', '%13 00:00:00', '%11', %12)")
                   .arg(k, f.Causale, f.Data.left(4))
                   .arg(f.Numero)
                   .arg(f.Data, f.Fornitore, f.Pagamento, f.Divisa)
                   .arg(f.Cambio)
                   .arg(f.DataCambio, f.NumEsterno.isEmpty() ? QStringLiteral("E") + QString::number(f.Numero) : f.NumEsterno)
                   .arg(f.NRegistrazione)
                   .arg(f.DataEsterna.isEmpty() ? f.Data : f.DataEsterna));
        // %5 and %6 occur twice, so the amount and its countervalue are equal whatever the
        // invoice's exchange rate. The row takes the invoice's own date, which makes the
        // instalment fall on the document date.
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
                       .arg(f.Data));
        };
        // An EU supplier charges no VAT: the company accounts for it on both registers.
        const bool cee = f.Causale == QLatin1String("FE") || f.Causale == QLatin1String("FR");
        // The document total is 122 for an FA at 22 % and 100 for an FE, while the taxable and tax
        // rows below keep 100 and 22 in both cases.
        tot("TDC", 1, QString(), cee ? imp : imp + iva, 0);
        tot("TII", 1, QString(), imp, iva);
        tot("IVA", 1, f.Iva, imp, iva);
        tot("PNC", 1, QStringLiteral("0501"), imp, 0);
        // The single instalment has to equal the document total above, so it leaves out the tax
        // under the same condition.
        tot("SCD", 1, QStringLiteral("BB"), cee ? imp : imp + iva, 0, 1);
    }

    // Sets no selection bound, so the run considers each invoice not yet posted. Tests that need
    // limits change the returned copy.
    TParamContabilizzaAcq Parametri(bool definitiva = true)
    {
        TParamContabilizzaAcq p;
        p.FlDefinitiva = definitiva;
        p.Programma = QStringLiteral("CFACQ");
        p.TipoDoc = 11;
        return p;
    }

    // The run fills its outputs by reference, starting from the sentinels of EsitoRunAcq. What it
    // does not touch therefore comes back unchanged to the test.
    EsitoRunAcq Contabilizza(const TParamContabilizzaAcq &p)
    {
        EsitoRunAcq e;
        TStringList risultato;
        e.Esito = Modulo->ContabilizzaFatturaAcq(p, risultato, e.Esercizio, e.ProtDa, e.ProtA, e.NumCont, e.UltimoMov);
        e.Righe = risultato.Lista();
        return e;
    }
    EsitoRunAcq Contabilizza(bool definitiva = true) { return Contabilizza(Parametri(definitiva)); }

    int Intero(const QString &sql) { return Valore(sql).toInt(); }
    // Reads the flag from the company's database, so it shows what the run really stored and not
    // what the module's datasets hold.
    int Contabilizzato(int chiave)
    {
        return Intero(QStringLiteral("SELECT FlContab FROM FattureForTeste WHERE KFattForT = %1").arg(chiave));
    }
    // Selects how the run treats protocol dates out of order: 0 ignores them, 1 reports and posts,
    // 2 reports and blocks, 3 asks. It only inserts, so a test that changes mode deletes the
    // earlier BCGE row first.
    void ControlloProtocolli(int modo)
    {
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BCGE', '01', "
                              "'FlControlloProtIva=%1')")
                   .arg(modo));
        // Values read before the insert may still be held in the configuration object; clearing it
        // makes the next run read the new mode.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // Returns notices and questions together, in the order shown. Ui keeps them for the whole
    // test, so loops that count them must clear the list between cases.
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    // A message counts as a question when it offers more than one button; a plain notice is left
    // out.
    QStringList Domande() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            if (m.pulsanti.size() > 1)
                r << m.testo;
        return r;
    }
};
}  // namespace

// An empty selection is not a failure: the run returns true, shows a notice and leaves before
// writing its outputs.
TEST_F(ContabAcqRun, NessunDocumentoSelezionato)
{
    FatturaRunAcq f;
    Inserisci(f);
    // The flag alone takes the invoice out of the selection; its rows are otherwise complete and
    // could be posted.
    Esegui(QStringLiteral("UPDATE FattureForTeste SET FlContab = 1"));
    const EsitoRunAcq e = Contabilizza();
    EXPECT_TRUE(e.Esito);
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Nessun documento trovato")});
    // The outputs stay as the caller had them.
    EXPECT_EQ(e.Esercizio, -1);
    EXPECT_EQ(e.ProtDa, -1);
    EXPECT_EQ(e.ProtA, -1);
    EXPECT_EQ(e.UltimoMov, QStringLiteral("<nessuno>"));
    EXPECT_TRUE(e.Righe.isEmpty());
}

// Checks the generated SQL text itself, so both the order of the conditions and their spacing
// matter here.
TEST_F(ContabAcqRun, LaSelezioneMetteILimitiNellOrdine)
{
    TParamContabilizzaAcq p = Parametri();
    p.AnnoDa = 2025;
    p.AnnoA = 2025;
    // A bound of 0 must still produce its condition. Fields left as Parametri gave them produce
    // none, so 0 cannot be the mark of an unset bound.
    p.SerieDa = 0;
    p.NumeroA = 9;
    p.DataDa = DataDaQDate(QDate(2025, 3, 1));
    // The apostrophe must come out doubled, F'A becoming N'F''A', or it would close the literal
    // early.
    p.IdCausaleDa = QStringLiteral("F'A");
    p.IdTipoMovimento = QStringLiteral("BB");
    p.IdContoA = QStringLiteral("F005");
    Contabilizza(p);
    const QString atteso =
        QStringLiteral("WHERE  T.FlContab = 0 AND  T.Anno >= 2025 AND  T.Anno <= 2025 AND  T.Serie >= 0 AND  T.Numero <= 9 "
                       "AND  T.DataDocumento >= '2025-03-01 00:00:00' AND  T.IdCausale >= N'F''A' AND  "
                       "TS.IdTipoMovimento = N'BB' AND  T.IdFornitore <= N'F005'");
    // Both queries must carry the same filter; if they differed, headers and totals would cover
    // different sets of documents.
    TXQuery *qSel = Modulo->Datasets().Query(QStringLiteral("qSel"));
    TXQuery *qTotali = Modulo->Datasets().Query(QStringLiteral("qTotali"));
    EXPECT_TRUE(qSel->SQL().contains(atteso)) << qSel->SQL().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(qTotali->SQL().contains(atteso)) << qTotali->SQL().join(QLatin1Char('\n')).toStdString();
    // Protocols are handed out in the order of this query, so the numbering follows the document
    // date, then series and number.
    EXPECT_EQ(qSel->SQL().last(), QStringLiteral("ORDER BY T.DataDocumento, T.Serie, T.Numero"));
    // A quote in a bound is text: nothing was selected and the run said so.
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Nessun documento trovato")});
}

// Each case spoils one thing in an otherwise valid invoice and expects exactly one result line.
// Because the checks come before the writing, a refused invoice leaves no movement and consumes no
// number.
TEST_F(ContabAcqRun, OgniControlloFallitoHaLaSuaRiga)
{
    // Turns F003 into the blocked supplier needed by the "bloccato" case; the other cases do not
    // use it.
    Esegui(QStringLiteral("UPDATE PianoConti SET IdStato = 9 WHERE IdConto = 'F003'"));
    // The function alters a default invoice before it is inserted, and the line is the whole
    // result expected from the run.
    struct Caso {
        const char *nome;
        std::function<void(FatturaRunAcq &)> prepara;
        QString riga;
    };
    // Fits only the cases that keep year 2025, reason FA and number 1. Those that change the
    // reason or the year spell out their own line.
    const QString pre = QStringLiteral("Documento: 2025-FA-1 : ");
    const std::vector<Caso> casi = {
        {"causale", [](FatturaRunAcq &f) { f.Causale = QStringLiteral("ZZ"); },
         QStringLiteral("Documento: 2025-ZZ-1 : Causale non esistente")},
        {"contabile", [](FatturaRunAcq &f) { f.Causale = QStringLiteral("XX"); },
         QStringLiteral("Documento: 2025-XX-1 : Causale contabile non esistente")},
        {"esercizio", [](FatturaRunAcq &f) { f.Data = QStringLiteral("2026-02-01"); },
         QStringLiteral("Documento: 2026-FA-1 : Esercizio contabile con trovato per la data <01/02/2026>")},
        {"fornitore", [](FatturaRunAcq &f) { f.Fornitore = QStringLiteral("F999"); }, pre + QStringLiteral("Fornitore non esistente")},
        {"bloccato", [](FatturaRunAcq &f) { f.Fornitore = QStringLiteral("F003"); }, pre + QStringLiteral("Fornitore bloccato")},
        {"pagamento", [](FatturaRunAcq &f) { f.Pagamento = QStringLiteral("ZZ"); }, pre + QStringLiteral("Pagamento errato")},
        {"cambio",
         [](FatturaRunAcq &f) {
             // A foreign currency is needed here, with the rate then set to 0, so that the missing
             // rate is what the run reports.
             f.Divisa = QStringLiteral("USD");
             f.Cambio = 0;
         },
         pre + QStringLiteral("Cambio assente")},
        {"data cambio",
         [](FatturaRunAcq &f) {
             // The rate is valid this time, so the check on it passes and the run reaches the one
             // on its date.
             f.Divisa = QStringLiteral("USD");
             f.Cambio = 1.04;
             // Day zero of Delphi-style dates, which the run takes as no date at all.
             f.DataCambio = QStringLiteral("1899-12-30");
         },
         pre + QStringLiteral("Data cambio assente")},
        {"divisa", [](FatturaRunAcq &f) { f.Divisa = QStringLiteral("GBP"); }, pre + QStringLiteral("Divisa errata")},
        {"reverse charge", [](FatturaRunAcq &f) { f.Causale = QStringLiteral("FR"); },
         QStringLiteral("Documento: 2025-FR-1 : il documento non contiene codici Iva soggetti al reverse charge e non "
                        "sarà contabilizzato")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The invoice of the previous case was refused and is still unposted, so without this the
        // next run would select it again. The key 961001 is also reused.
        Esegui(QStringLiteral("DELETE FROM FattureForTeste; DELETE FROM FattureForTot"));
        FatturaRunAcq f;
        c.prepara(f);
        Inserisci(f);
        const EsitoRunAcq e = Contabilizza();
        EXPECT_FALSE(e.Esito);
        EXPECT_EQ(e.Righe, QStringList{c.riga});
        EXPECT_EQ(Contabilizzato(f.Chiave), 0);
        EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabili")), 0);
        // The sum covers the counters of all years, so a number taken in the wrong year would show
        // up too.
        EXPECT_EQ(Intero(QStringLiteral("SELECT SUM(Progressivo) FROM ProtContabili")), 0);
    }
}

TEST_F(ContabAcqRun, ProtocolliConsecutiviEContatoriAggiornati)
{
    for (int i = 0; i < 3; ++i) {
        FatturaRunAcq f;
        f.Chiave = 961001 + i;
        f.Numero = i + 1;
        // Gives 10, 11 and 12 March. Dates rise with the keys, so posting order and key order
        // agree and the numbers read back by key are 1,2,3.
        f.Data = QStringLiteral("2025-03-1%1").arg(i);
        Inserisci(f);
    }
    const EsitoRunAcq e = Contabilizza();
    EXPECT_TRUE(e.Esito) << e.Righe.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(e.Esercizio, 2025);
    EXPECT_EQ(e.ProtDa, 1);
    EXPECT_EQ(e.ProtA, 3);
    EXPECT_EQ(e.NumCont, 3);
    // Two separate counters appear here: the accounting registration 2025/3, from ProtContabili,
    // and the VAT protocol 3, from ProtIva. They match only because both started from 0.
    EXPECT_EQ(e.UltimoMov, QStringLiteral("Registrazione: 2025/3 - Protocollo Iva: 3"));
    // The inner query sorts the rows before they are joined, since GROUP_CONCAT is given no order
    // of its own.
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(NRegistrazione) FROM (SELECT NRegistrazione FROM FattureForTeste "
                                    "WHERE FlContab = 1 ORDER BY KFattForT)"))
                  .toString(),
              QStringLiteral("1,2,3"));
    EXPECT_EQ(Intero(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = 2025")), 3);
    EXPECT_EQ(Intero(QStringLiteral("SELECT NumUltFatturaA FROM ProtIva WHERE Anno = 2025 AND Serie = 1")), 3);
    // Every document was reserved and every reservation given back.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM Prenotazioni")), 0);
}

// An ordinary invoice goes on one VAT register, an EU one on two, and both must leave a consistent
// accounting registration.
TEST_F(ContabAcqRun, RegistrazioniSaneDiFattureNormaliECEE)
{
    struct Caso {
        const char *causale, *iva;
        int registriIva;
    };
    const Caso casi[] = {{"FA", "22", 1}, {"FE", "22", 2}};
    int n = 0;
    for (const Caso &c : casi) {
        FatturaRunAcq f;
        // The key uses n before the increment and the number after it: 961001 with number 1, then
        // 961002 with number 2.
        f.Chiave = 961001 + n;
        f.Numero = ++n;
        f.Causale = QLatin1String(c.causale);
        f.Iva = QLatin1String(c.iva);
        Inserisci(f);
    }
    const EsitoRunAcq e = Contabilizza();
    ASSERT_TRUE(e.Esito) << e.Righe.join(QLatin1Char('\n')).toStdString();
    // Restarting the count rebuilds the same keys in the same order, pairing each case with the
    // invoice inserted for it.
    n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.causale);
        const int chiave = 961001 + n++;
        // The header holds the key of one accounting line; that line leads to KMovConT, the key
        // shared by the whole registration and by its VAT headers.
        const int testa = Intero(QStringLiteral("SELECT M.KMovConT FROM FattureForTeste F INNER JOIN MovContabili M ON "
                                                "M.KMovCon = F.KMovConDoc WHERE F.KFattForT = %1")
                                     .arg(chiave));
        // Stops here on 0, because the checks below would then look at a registration that does
        // not exist.
        ASSERT_NE(testa, 0);
        // The checker returns the faults it finds, so an empty list means a sound registration.
        EXPECT_EQ(ControllaRegistrazioneErp(Db, testa), QStringList());
        EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovIvaT WHERE KMovConT = %1").arg(testa)), c.registriIva);
    }
    // The EU document took the sales register's protocol 1 too.
    EXPECT_EQ(Intero(QStringLiteral("SELECT NUltFTRegistroV FROM ProtIva WHERE Anno = 2025 AND Serie = 2")), 1);
    // Both invoices took a purchase protocol in series 1, so that counter is at 2 while the sales
    // one is at 1.
    EXPECT_EQ(Intero(QStringLiteral("SELECT NumUltFatturaA FROM ProtIva WHERE Anno = 2025 AND Serie = 1")), 2);
}

// The counter starts at 10 and the invoices carry 4, none and 7. The first and third keep their
// numbers, the second takes 11, and the counter ends at 11: reusing 7 afterwards must not pull it
// back.
TEST_F(ContabAcqRun, RiutilizzoConSiATuttiEContatoreMaiAbbassato)
{
    Esegui(QStringLiteral("UPDATE ProtIva SET NumUltFatturaA = 10 WHERE Anno = 2025 AND Serie = 1"));
    int n = 0;
    for (int reg : {4, 0, 7}) {
        FatturaRunAcq f;
        f.Chiave = 961001 + n;
        f.Numero = ++n;
        f.NRegistrazione = reg;
        Inserisci(f);
    }
    // Answers are indexes of buttons and are queued before the run, which consumes them as it
    // asks. In this question 0 is yes, 1 no, 2 no to all and 3 yes to all.
    Ui.RispondiIndice(3);  // Yes to all
    const EsitoRunAcq e = Contabilizza();
    EXPECT_TRUE(e.Esito) << e.Righe.join(QLatin1Char('\n')).toStdString();
    // Asked once, with the four buttons; the later document reuses its number unasked.
    ASSERT_EQ(Domande().size(), 1);
    EXPECT_EQ(Domande().first(), QStringLiteral("Il documento FA/1 è già stato contabilizzato. Utilizzo lo stesso "
                                                "protocollo per contabilizzarlo nuovamente ?"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati.first().pulsanti.size(), 4);
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(NRegistrazione) FROM (SELECT NRegistrazione FROM FattureForTeste "
                                    "ORDER BY KFattForT)"))
                  .toString(),
              QStringLiteral("4,11,7"));
    EXPECT_EQ(Intero(QStringLiteral("SELECT NumUltFatturaA FROM ProtIva WHERE Anno = 2025 AND Serie = 1")), 11);
}

// The invoices carry 5 and 6, but after the refusal they are numbered from the counter, which is
// at 0, and become 1 and 2. One answer covers both.
TEST_F(ContabAcqRun, RiutilizzoNoATuttiDaNumeriNuovi)
{
    for (int i = 0; i < 2; ++i) {
        FatturaRunAcq f;
        f.Chiave = 961001 + i;
        f.Numero = i + 1;
        f.NRegistrazione = 5 + i;
        Inserisci(f);
    }
    Ui.RispondiIndice(2);  // No to all
    const EsitoRunAcq e = Contabilizza();
    EXPECT_TRUE(e.Esito);
    EXPECT_EQ(Domande().size(), 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT GROUP_CONCAT(NRegistrazione) FROM (SELECT NRegistrazione FROM FattureForTeste "
                                    "ORDER BY KFattForT)"))
                  .toString(),
              QStringLiteral("1,2"));
}

TEST_F(ContabAcqRun, UnDocumentoAnnullatoRestituisceISuoiNumeri)
{
    // The second document's EU register has no counters: it fails after taking its protocols.
    Esegui(QStringLiteral("DELETE FROM ProtIva WHERE Anno = 2025 AND Serie = 2"));
    FatturaRunAcq a, b, c;
    // Its date lies between those of the other two, so it is handled second and a later invoice
    // follows it.
    b.Chiave = 961002;
    b.Numero = 2;
    b.Causale = QStringLiteral("FE");
    b.Data = QStringLiteral("2025-03-11");
    c.Chiave = 961003;
    c.Numero = 3;
    c.Data = QStringLiteral("2025-03-12");
    Inserisci(a);
    Inserisci(b);
    Inserisci(c);
    const EsitoRunAcq e = Contabilizza();
    // One failed document makes the whole outcome false, even though the other two stay posted.
    EXPECT_FALSE(e.Esito);
    EXPECT_EQ(e.Righe, QStringList{QStringLiteral("Documento: 2025-FE-2 : Protocolli Iva CEE non trovati")});
    EXPECT_EQ(Contabilizzato(961002), 0);
    // The third invoice gets 2, the number the failed one had taken and given back, so the
    // registers show no gap.
    EXPECT_EQ(Intero(QStringLiteral("SELECT NRegistrazione FROM FattureForTeste WHERE KFattForT = 961003")), 2);
    EXPECT_EQ(Intero(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = 2025")), 2);
    EXPECT_EQ(Intero(QStringLiteral("SELECT NumUltFatturaA FROM ProtIva WHERE Anno = 2025 AND Serie = 1")), 2);
    EXPECT_EQ(e.ProtA, 2);
}

// The invoice of 10 March receives protocol 2 while protocol 1 is already dated 20 March. This
// breaks two rules at once, that the previous protocol must not be later and that no later
// registration may exist, hence the two lines.
TEST_F(ContabAcqRun, ModiDiControlloDelleDateDiProtocollo)
{
    struct Caso {
        int modo;
        int risposta;  // -1: no question
        bool contabilizzato;
        int righe;
    };
    // Mode 0 gives no lines; the others give both, whether or not the document is posted. In mode
    // 3 the answer decides: 0 posts, 1 blocks.
    const Caso casi[] = {{0, -1, true, 0}, {1, -1, true, 2}, {2, -1, false, 2}, {3, 0, true, 2}, {3, 1, false, 2}};
    for (const Caso &c : casi) {
        // Gives a distinct label for each case: -1, 9, 19, 30 and 31.
        SCOPED_TRACE(c.modo * 10 + c.risposta);
        // Removes what the previous case posted, so that the register holds only the row inserted
        // below and the invoice key is free again.
        Esegui(QStringLiteral("DELETE FROM FattureForTeste; DELETE FROM FattureForTot; DELETE FROM Configurazioni "
                              "WHERE Modulo = 'BCGE'; DELETE FROM MovIvaT; DELETE FROM MovIva; DELETE FROM MovContabili; "
                              "DELETE FROM MovContabiliT; DELETE FROM Scadenze"));
        // The counter has to agree with the registration inserted next, which uses protocol 1; the
        // invoice is then given 2.
        Esegui(QStringLiteral("UPDATE ProtIva SET NumUltFatturaA = 1 WHERE Anno = 2025 AND Serie = 1"));
        Esegui(QStringLiteral("INSERT INTO MovIvaT (KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, "
                              "DataMovimento) VALUES (53100, 2025, 4, 1, 1, '2025-03-20 00:00:00')"));
        ControlloProtocolli(c.modo);
        Ui.MessaggiPersonalizzati.clear();
        // Two answers are queued because the second question is asked even when the first was
        // answered no.
        if (c.risposta >= 0)
            for (int i = 0; i < 2; ++i)
                Ui.RispondiIndice(c.risposta);
        FatturaRunAcq f;
        Inserisci(f);
        const EsitoRunAcq e = Contabilizza();
        EXPECT_EQ(e.Esito, c.contabilizzato);
        EXPECT_EQ(Contabilizzato(f.Chiave), c.contabilizzato ? 1 : 0);
        const QStringList attese = {
            QStringLiteral("Documento: 2025-FA-1 Data registrazione non coerente. ( Protocollo 1 registrato in data "
                           "20/03/2025 )"),
            QStringLiteral("Documento: 2025-FA-1 Data registrazione non coerente. Esistono già registrazioni in data "
                           "20/03/2025")};
        // Takes the first c.righe lines: none for mode 0, both for the others.
        EXPECT_EQ(e.Righe, attese.mid(0, c.righe));
        if (c.modo == 3) {
            ASSERT_EQ(Domande().size(), 2);  // one question per message, all asked
            EXPECT_EQ(Domande().first(), attese.first() + QStringLiteral("\nProseguo ?"));
            EXPECT_EQ(Ui.MessaggiPersonalizzati.first().predefinito, 1);  // No preselected
        }
        // A blocked document gives its numbers back.
        EXPECT_EQ(Intero(QStringLiteral("SELECT NumUltFatturaA FROM ProtIva WHERE Anno = 2025 AND Serie = 1")),
                  c.contabilizzato ? 2 : 1);
        // The VAT counter is set again at the start of each turn; the accounting one is reset
        // here, to match the movements deleted there.
        Esegui(QStringLiteral("UPDATE ProtContabili SET Progressivo = 0"));
    }
}

// The opposite case: the invoice of 10 March takes protocol 1, while protocol 2 is already dated 1
// March. Nothing is dated after the invoice, so a single line comes out, and its text has no full
// stop before the bracket.
TEST_F(ContabAcqRun, IlProtocolloSuccessivoRegistratoPrimaNonHaIlPunto)
{
    ControlloProtocolli(1);
    Esegui(QStringLiteral("INSERT INTO MovIvaT (KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, "
                          "DataMovimento) VALUES (53101, 2025, 4, 1, 2, '2025-03-01 00:00:00')"));
    FatturaRunAcq f;
    Inserisci(f);
    const EsitoRunAcq e = Contabilizza();
    EXPECT_TRUE(e.Esito);
    EXPECT_EQ(e.Righe, QStringList{QStringLiteral("Documento: 2025-FA-1 Data registrazione non coerente ( Protocollo 2 "
                                                  "registrato in data 01/03/2025 )")});
}

// A simulation must leave the company's counters, flags and movements as they were, and write its
// rows only to the local database.
TEST_F(ContabAcqRun, LaSimulazioneNonConsumaProtocolli)
{
    for (int i = 0; i < 2; ++i) {
        FatturaRunAcq f;
        f.Chiave = 961001 + i;
        f.Numero = i + 1;
        Inserisci(f);
    }
    const EsitoRunAcq e = Contabilizza(false);
    EXPECT_TRUE(e.Esito) << e.Righe.join(QLatin1Char('\n')).toStdString();
    // 0 and not -1: the run went to its end and set its outputs, unlike one that stops early.
    EXPECT_EQ(e.ProtDa, 0);
    EXPECT_EQ(e.ProtA, 0);
    EXPECT_EQ(e.NumCont, 0);
    EXPECT_EQ(Intero(QStringLiteral("SELECT SUM(Progressivo) FROM ProtContabili")), 0);
    EXPECT_EQ(Intero(QStringLiteral("SELECT SUM(NumUltFatturaA) FROM ProtIva")), 0);
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM FattureForTeste WHERE FlContab <> 0")), 0);
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabili")), 0);
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovIvaT")), 0);
    // The simulated rows live in the local work table, with protocol 0 and keys of their own.
    EXPECT_GT(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_FATTUREFORMOVCONT")).toInt(), 2);
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_FATTUREFORMOVCONT WHERE Protocollo <> 0")).toInt(), 0);
    // The difference is 0 only when no key is repeated and none is null.
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(DISTINCT KMovCon) - COUNT(*) FROM T_FATTUREFORMOVCONT")).toInt(), 0);
    // A second simulation starts from an empty table.
    const int righe = Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_FATTUREFORMOVCONT")).toInt();
    // Rows left by the first simulation would make this count larger than the first one.
    EXPECT_TRUE(Contabilizza(false).Esito);
    EXPECT_EQ(Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_FATTUREFORMOVCONT")).toInt(), righe);
}

// The supplier dated the document 28/12/2024 but it is registered on 10/01/2025. The run adds a
// line about the VAT deduction, yet still posts and returns true: a line in the result does not by
// itself mean failure.
TEST_F(ContabAcqRun, DocumentoFornitoreDellAnnoPrimaSoloSegnalato)
{
    FatturaRunAcq f;
    f.Data = QStringLiteral("2025-01-10");
    f.DataEsterna = QStringLiteral("2024-12-28");
    Inserisci(f);
    const EsitoRunAcq e = Contabilizza();
    EXPECT_TRUE(e.Esito);
    EXPECT_EQ(e.Righe, QStringList{QStringLiteral("Documento: 2025-FA-1 registrato in data 10/01/2025 - Documento fornitore "
                                                  "n. E1 del 28/12/2024 - Controllare/Modificare la detrazione Iva del "
                                                  "movimento Iva generato")});
    EXPECT_EQ(Contabilizzato(f.Chiave), 1);
}

TEST_F(ContabAcqRun, SimulazioneSenzaTabellaDiLavoroNonContabilizza)
{
    FatturaRunAcq f;
    Inserisci(f);
    // A view in the table's place: it can be neither emptied nor made.
    Locale.ExecuteDirect(QStringLiteral("CREATE VIEW T_FATTUREFORMOVCONT AS SELECT 1 AS KMovCon"));
    // The run gives up without a result line and still returns true, so the outcome alone does not
    // tell that nothing was simulated. ProtDa left at -1 does.
    const EsitoRunAcq e = Contabilizza(false);
    EXPECT_TRUE(e.Esito);
    EXPECT_TRUE(e.Righe.isEmpty());
    EXPECT_EQ(e.ProtDa, -1);
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabili")), 0);
}

// The supplier's document A/77 is already on the purchase register with protocol 17. The user may
// stop, link the invoice to the existing registration, or post it again as a new one.
TEST_F(ContabAcqRun, DocumentoGiaSulRegistroIva)
{
    // The VAT row points to the accounting row through KMovCon 53200, which is how the linked case
    // can report registration 41 beside protocol 17.
    Esegui(QStringLiteral(R"SQL(
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, IdContoTp, IdConto)
    VALUES (53200, 53200, 2025, 41, 1024, 'FO', 'F001');
INSERT INTO MovIva (KRegiva, KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, IdContoTp, IdConto, KMovCon,
                    DataDocumento, NumDocumento)
    VALUES (53200, 53200, 2025, 4, 1, 17, 'FO', 'F001', 53200, '2025-03-10 00:00:00', 'A/77');
)SQL"));
    // The answers go in the order of the questions: first whether to go on, then whether to link.
    // A no to the first leaves the second unasked.
    struct Caso {
        const char *nome;
        QList<int> risposte;
        int flContab, kMovConDoc;
        QString riga;
    };
    // In the last case the 0 means only that the link checks below are skipped: the invoice gets a
    // registration of its own.
    const Caso casi[] = {
        {"no", {1}, 0, 0, QStringLiteral("Documento: 2025-FA-1 : già presente su registro Iva 1/17")},
        {"collega", {0, 0}, 1, 53200, QString()},
        {"non collega", {0, 1}, 1, 0, QString()},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui(QStringLiteral("DELETE FROM FattureForTeste; DELETE FROM FattureForTot"));
        // Domande().first() below would otherwise return the question of the previous case.
        Ui.MessaggiPersonalizzati.clear();
        FatturaRunAcq f;
        // The number must match that of the inserted VAT row; supplier F001 and 10 March already
        // match by default.
        f.NumEsterno = QStringLiteral("A/77");
        Inserisci(f);
        for (int r : c.risposte)
            Ui.RispondiIndice(r);
        const EsitoRunAcq e = Contabilizza();
        EXPECT_EQ(e.Esito, c.riga.isEmpty());
        EXPECT_EQ(e.Righe, c.riga.isEmpty() ? QStringList() : QStringList{c.riga});
        EXPECT_EQ(Contabilizzato(f.Chiave), c.flContab);
        EXPECT_EQ(Domande().first(), QStringLiteral("Documento: 2025-FA-1 già presente in contabilità. Proseguo ? "));
        // Linking creates no registration: the header takes the existing key and protocol, the
        // last movement names the old 2025/41, and the count of posted documents stays 0.
        if (c.kMovConDoc) {
            EXPECT_EQ(Intero(QStringLiteral("SELECT KMovConDoc FROM FattureForTeste")), c.kMovConDoc);
            EXPECT_EQ(Intero(QStringLiteral("SELECT NRegistrazione FROM FattureForTeste")), 17);
            EXPECT_EQ(e.UltimoMov, QStringLiteral("Registrazione: 2025/41 - Protocollo Iva: 17"));
            EXPECT_EQ(e.NumCont, 0);
            // The second message is the question about linking, and its preselected button is
            // index 1, the no.
            EXPECT_EQ(Ui.MessaggiPersonalizzati.at(1).predefinito, 1);
        }
        Esegui(QStringLiteral("UPDATE ProtContabili SET Progressivo = 0; UPDATE ProtIva SET NumUltFatturaA = 0"));
    }
}

// A single reserved document stops the whole run: the first invoice is free, but it is not posted
// either.
TEST_F(ContabAcqRun, DocumentoPrenotatoDaAltriFermaLaContabilizzazione)
{
    FatturaRunAcq a, b;
    b.Chiave = 961002;
    b.Numero = 2;
    Inserisci(a);
    Inserisci(b);
    TXDatabase altro;
    altro.SetDatabaseName(QStringLiteral("AltraSessioneAcq"));
    // A second connection to the same database file, so its reservation belongs to another
    // session.
    altro.SetTipoDataBase(tdbSQLite);
    altro.Params().SetValues(QStringLiteral("Database"), Db.Params().Values(QStringLiteral("Database")));
    altro.Open();
    // Uses the same program code as the run, so what keeps the run out is the session and not the
    // program. If this reservation failed, the rest would prove nothing, hence the assertion.
    ASSERT_TRUE(altro.Prenota(QStringLiteral("FattureForTeste"), QStringLiteral("CFACQ"), QStringLiteral("961002")));
    const EsitoRunAcq e = Contabilizza();
    EXPECT_FALSE(e.Esito);
    // The message's two lines are two lines of the result.
    EXPECT_EQ(e.Righe, (QStringList{QStringLiteral("Attenzione, il documento <2025/1/2> è attualmente in uso da un altro "
                                                   "utente."),
                                    QStringLiteral("La contabilizzazione al momento non può essere effettuata.")}));
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM FattureForTeste WHERE FlContab <> 0")), 0);
    // The run gave back its own reservations, not the other session's.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM Prenotazioni")), 1);
}

namespace
{
// A main window that starts a second run when the first one shows its progress bar.
struct FinestraRientranteAcq : IFinestraPrincipale {
    // Called once, at the first progress bar, and then emptied.
    std::function<void()> Durante;
    // Records each progress call in order, so a test can compare the whole sequence.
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
        // std::exchange empties Durante before calling it; a nested run that reached the progress
        // bar would otherwise start yet another one without end.
        if (auto d = std::exchange(Durante, nullptr))
            d();
    }
    void PosizioneProgressBar(int posizione) override { Barra << QString::number(posizione); }
    void ChiudiProgressBar() override { Barra << QStringLiteral("fine"); }
};
}  // namespace

// The second run starts from within the first, on the same module, at the moment the bar opens. It
// must be refused with a notice and must not disturb the first.
TEST_F(ContabAcqRun, UnSecondoRunDuranteIlPrimoERifiutato)
{
    FinestraRientranteAcq finestra;
    // The application keeps a pointer to this local object, so it is set back to null after the
    // run, before the object goes out of scope.
    ImpostaFinestraPrincipale(&finestra);
    FatturaRunAcq f;
    Inserisci(f);
    EsitoRunAcq secondo;
    // Preset to true, so that the false expected below proves the nested run took place and was
    // refused.
    secondo.Esito = true;
    finestra.Durante = [&] { secondo = Contabilizza(); };
    const EsitoRunAcq primo = Contabilizza();
    ImpostaFinestraPrincipale(nullptr);
    EXPECT_TRUE(primo.Esito);
    EXPECT_FALSE(secondo.Esito);
    EXPECT_TRUE(secondo.Righe.isEmpty());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Contabilizzazione già in corso")});
    EXPECT_EQ(Contabilizzato(f.Chiave), 1);
    // One document gives a maximum of 1, one step and the end. The refused run adds nothing, so it
    // stopped before opening a bar of its own.
    EXPECT_EQ(finestra.Barra, (QStringList{QStringLiteral("1 Elaborazione in corso. Attendere..."), QStringLiteral("1"),
                                           QStringLiteral("fine")}));
}

// Type 12 is refused as such. Type 13 passes that check but is refused for the datasets the caller
// did not provide.
TEST_F(ContabAcqRun, ParametriNonValidi)
{
    TParamContabilizzaAcq p = Parametri();
    p.TipoDoc = 12;
    EXPECT_FALSE(Contabilizza(p).Esito);
    p.TipoDoc = 13;  // the self-invoices bring their own datasets
    EXPECT_FALSE(Contabilizza(p).Esito);
    EXPECT_EQ(Mostrati(), (QStringList{QStringLiteral("Tipo documento <12> non contabilizzabile"),
                                       QStringLiteral("Parametri di contabilizzazione incompleti: TTeste, qSel, qTotali, "
                                                      "qRate, qRateS, LkTabellaCausali")}));
}

namespace
{
// A message box that notes, for every question, whether the company was inside a transaction.
class UiTransazioneAcq final : public UiServices {
public:
    // Installs itself for its own lifetime and puts the previous services back when destroyed. The
    // previous object and the database must therefore outlive it.
    UiTransazioneAcq(TXDatabase &db, UiServices *precedente) : FDb(db), FPrecedente(precedente)
    {
        InstallaUiServices(this);
    }
    ~UiTransazioneAcq() override { InstallaUiServices(FPrecedente); }
    std::deque<int> Risposte;
    QStringList Domande;
    void Messaggio(const QString &, TTipoMessaggio) override {}
    // Simple questions get their default answer and are not recorded; only those with custom
    // buttons are.
    TRispostaUi Domanda(const QString &, TTipoMessaggio, unsigned, TRispostaUi predefinito) override
    {
        return predefinito;
    }
    void ScriviAppunti(const QString &) override {}
    QString LeggiAppunti() override { return QString(); }
    bool ApriFile(const QString &) override { return false; }
    bool ApriUrl(const QString &) override { return false; }
    QString ChiediFileSalvataggio(const QString &, const QString &, const QString &) override { return QString(); }
    int MessaggioPersonalizzato(const QString &, const QString &testo, TTipoMessaggio, const QStringList &pulsanti,
                                int predefinito) override
    {
        // Fewer than two buttons means a notice: it is neither recorded nor allowed to use up an
        // answer.
        if (pulsanti.size() < 2)
            return predefinito;
        // Keeps 28 characters of the text, enough to tell the questions apart: "Documento:
        // 2025-FA-1 già pre" against "Documento: 2025-FA-1 Data re".
        Domande << (FDb.InTransaction() ? QStringLiteral("dentro: ") : QStringLiteral("fuori: ")) + testo.left(28);
        // With the queue empty the preselected button is taken, so an unexpected question does not
        // stop the run but shows in the recorded list.
        if (Risposte.empty())
            return predefinito;
        const int r = Risposte.front();
        Risposte.pop_front();
        return r;
    }
    void ProgressoInizio(const QString &, int) override {}
    bool ProgressoAvanza(int, const QString &) override { return true; }
    void ProgressoFine() override {}

private:
    TXDatabase &FDb;
    UiServices *FPrecedente;
};
}  // namespace

// A question asked inside a transaction holds it open until the user answers. Those on an already
// registered document and on reuse must come before it; those on the protocol dates are expected
// inside.
TEST_F(ContabAcqRun, LeDomandeSuDocumentoRegistratoERiutilizzoPrimaDellaTransazione)
{
    // The supplier's document already in a VAT register; a registration dated after both invoices;
    // the protocol dates asked about.
    Esegui(QStringLiteral(R"SQL(
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, IdContoTp, IdConto)
    VALUES (53300, 53300, 2025, 41, 1024, 'FO', 'F001');
INSERT INTO MovIva (KRegiva, KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, IdContoTp, IdConto, KMovCon,
                    DataDocumento, NumDocumento)
    VALUES (53300, 53300, 2024, 4, 1, 17, 'FO', 'F001', 53300, '2025-03-10 00:00:00', 'A/78');
INSERT INTO MovIvaT (KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, DataMovimento)
    VALUES (53301, 2025, 4, 1, 1, '2025-03-20 00:00:00');
UPDATE ProtIva SET NumUltFatturaA = 1 WHERE Anno = 2025 AND Serie = 1;
)SQL"));
    ControlloProtocolli(3);
    FatturaRunAcq a, b;
    a.NumEsterno = QStringLiteral("A/78");
    b.Chiave = 961002;
    b.Numero = 2;
    // Later than the first invoice, so it is posted second, yet still before the registration of
    // 20 March.
    b.Data = QStringLiteral("2025-03-11");
    // An earlier number is what brings up the question about posting again.
    b.NRegistrazione = 5;
    Inserisci(a);
    Inserisci(b);
    // Takes the place of the fixture's Ui until the end of the test, so the messages are recorded
    // here and not in Ui.
    UiTransazioneAcq ui(Db, &Ui);
    // Registered: go on; link: no; the two protocol dates: yes; re-post: no; its protocol date: yes.
    ui.Risposte = {0, 1, 0, 0, 1, 0};
    const EsitoRunAcq e = Contabilizza();
    EXPECT_TRUE(e.Esito) << e.Righe.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.Domande, (QStringList{QStringLiteral("fuori: Documento: 2025-FA-1 già pre"),
                                       QStringLiteral("fuori: Si desidera collegare il doc"),
                                       QStringLiteral("dentro: Documento: 2025-FA-1 Data re"),
                                       QStringLiteral("dentro: Documento: 2025-FA-1 Data re"),
                                       QStringLiteral("fuori: Il documento FA/2 è già stat"),
                                       QStringLiteral("dentro: Documento: 2025-FA-2 Data re")}));
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM FattureForTeste WHERE FlContab = 1")), 2);
}
