// The posting of the sales force's collected payments on the accounting company: the harness plays
// the collections import (datasets open, transaction started, collection rows written, then commit
// or roll back), and the journal lines, the due dates, the protocols and the balances are read back.
#include "erp/support/ditta_contabile_erp.h"

#include "data/client_table.h"
#include "data/dataset.h"
#include "erp/salesforce/dmis_fvb.h"
#include "ui/forms/messaggi.h"

#include <QSqlQuery>
#include <functional>
#include <utility>

namespace
{
// One collected payment (or write-off) against an open instalment of a customer's invoice.
struct IncassoFvbProva {
    // The tests fill this struct with designated initialisers, which C++ accepts only in
    // declaration order, so moving a field breaks the calls that name it together with its
    // neighbours.
    QString Cliente = QStringLiteral("C001");
    int Protocollo = 1; // of the open item, 2025 unless Esercizio says
    int Esercizio = 2025;
    QString Data = QStringLiteral("2025-03-15");
    // Incasso() splits the sign: 100 is written as Dare 0 and Avere 100, -0.5 as Dare 0.5 and
    // Avere 0.
    double Importo = 100; // on Avere; below 0 on Dare
    QString Tipo = QStringLiteral("AC");
    int Vista = 0; // 1: a cheque
    // Written to EstremiPag. For a cheque the tests expect it as the document number of the
    // entry's head, as with "ASS 77".
    QString Estremi;
    QString Note;
};

// Partita() writes at once, while Incasso() only queues a statement and its key. Contabilizza()
// then runs the queue and the posting in one transaction, so a refused posting also loses the
// queued rows but keeps what Partita() wrote.
struct IncassiFvbContab : DittaContabileErp {
    std::unique_ptr<TDMISFvb> Modulo;
    QStringList Scritte; // the collection rows the import writes in its transaction
    // The keys handed to the posting, as text. Contabilizza() empties Scritte but leaves this list
    // alone, so a test can still query by key afterwards and must clear it before a second,
    // unrelated posting.
    QStringList Chiavi;
    int ProssimaChiave = 984001;

    IncassiFvbContab()
    {
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~IncassiFvbContab() override
    {
        // The collect mode is switched by free functions and not by this object, so it is ended
        // here to keep it from reaching the next test.
        FineRaccoltaMessaggi();
        // The module was given a pointer to the inherited Db, so it has to go before the base
        // class is destroyed.
        Modulo.reset();
    }

    // The open item of a customer's invoice: its instalment and the journal line that opened it.
    void Partita(const QString &cliente, int esercizio, int protocollo, double importo = 100)
    {
        // Documents are dated 10 February of their fiscal year, here and in Incasso(), which is
        // why the expected descriptions read "DEL 10/02/2025".
        const QString d = QStringLiteral("%1-02-10 00:00:00").arg(esercizio);
        // Executed at once, before the import's transaction starts, so the instalment outlives a
        // roll-back. The protocol doubles as the document number through the repeated %3.
        Esegui(
            QStringLiteral(
                "INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, "
                "IdConto, IdTipoMovimento, DataScadenza, Dare, Avere, DareDiv, AvereDiv, NumDocumento, "
                "DataDocumento, DataMovimento) VALUES (%1, 1, %2, %3, 1, 'CL', '%4', 'RB', '%5', %6, 0, %6, "
                "0, '%3', '%5', '%5')")
                .arg(ProssimaChiave++)
                .arg(esercizio)
                .arg(protocollo)
                .arg(cliente, d)
                .arg(importo));
        // KMovConT 0 marks this as an opening line that belongs to no posted entry; Righe() and
        // most checks use that to leave it out. EsercizioPart and ProtocolloPart tie it to the
        // instalment above.
        Esegui(
            QStringLiteral(
                "INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, IdContoTp, "
                "IdConto, Dare, FlTipoPartita, EsercizioPart, ProtocolloPart) VALUES (%1, 0, %2, 900, 1024, "
                "'CL', '%3', %4, 1, %2, %5)")
                .arg(ProssimaChiave++ + 10000)
                .arg(esercizio)
                .arg(cliente)
                .arg(importo)
                .arg(protocollo));
    }

    // Queues the collection row and its key and returns the key. Nothing reaches the database
    // until Contabilizza(), so a test may still edit the queued text in Scritte.
    int Incasso(const IncassoFvbProva &i)
    {
        const int k = ProssimaChiave++;
        // One side is always 0 and the other holds the absolute amount, so neither column receives
        // a negative value.
        const double dare = i.Importo < 0 ? -i.Importo : 0, avere = i.Importo < 0 ? 0 : i.Importo;
        // KMovCon is left out of the columns: the posting is what links the row to its journal
        // line. The agent is fixed at A01, whatever agent is later passed to Contabilizza().
        Scritte
            << QStringLiteral(
                   "INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, "
                   "IdContoTp, IdConto, IdTipoMovimento, Dare, Avere, DareDiv, AvereDiv, NumDocumento, "
                   "DataDocumento, DataMovimento, DataValuta, FlScadVista, EstremiPag, Note, IdAgente1) "
                   "VALUES (%1, 1, %2, %3, 1, 'CL', '%4', '%5', %6, %7, %6, %7, '%3', '%2-02-10 00:00:00', "
                   "'%8 00:00:00', '%8 00:00:00', %9, '%10', '%11', 'A01')")
                   .arg(k)
                   .arg(i.Esercizio)
                   .arg(i.Protocollo)
                   .arg(i.Cliente, i.Tipo)
                   .arg(dare)
                   .arg(avere)
                   .arg(i.Data)
                   .arg(i.Vista)
                   .arg(i.Estremi, i.Note);
        Chiavi << QString::number(k);
        return k;
    }

    // The collections import around the posting: false rolls back everything it wrote.
    bool Contabilizza(const QString &agente = QStringLiteral("A01"))
    {
        // The datasets are opened before the transaction and the queued statements. A queued DROP
        // TABLE therefore cannot make Open() fail; it is the posting that meets the missing table.
        for (const char *n : {"TRSMovContabiliT", "TRSMovContabili", "TRSProtContabili", "TRSContiSaldi"})
            Modulo->DataSetModulo(QLatin1String(n))->Open();
        Db.StartTransaction();
        // The queue runs inside the transaction, so the roll-back undoes the collection rows and
        // also any table or trigger change a test has queued, since SQLite treats those as part of
        // the transaction.
        for (const QString &s : Scritte)
            Db.ExecuteDirect(s);
        const bool esito = Modulo->ContabilizzaIncassi(QStringLiteral("D01"), agente, Chiavi);
        if (esito)
            Db.Commit();
        else
            Db.Rollback();
        // Without this a second call would insert the same keys again.
        Scritte.clear();
        return esito;
    }

    // The texts of the messages shown to the user, in order. In collect mode the tests expect this
    // to stay empty, because the message goes to MessaggiRaccolti() instead.
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    // The journal lines in their order, one text each: conto | contropartita | dare | avere |
    // dare div | avere div | descrizione2 | note (line breaks as "/").
    QStringList Righe(const QString &dove = QString())
    {
        QStringList r;
        // The text in dove is spliced in after the WHERE condition, so it has to begin with AND.
        // Ordering by head key and then NumOrdine makes the result comparable line by line across
        // several entries.
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT IdContoTp || ' ' || IdConto, IdContropartitaTp || ' ' "
                                               "|| IdContropartita, Dare, Avere, "
                                               "DareDivisa, AvereDivisa, Descrizione2, COALESCE(Note, '') "
                                               "FROM MovContabili WHERE KMovConT <> 0 %1"
                                               " ORDER BY KMovConT, NumOrdine")
                                    .arg(dove));
        // Trimming removes the blank left when one half of an account is empty, so a line against
        // several accounts reads just "DIVERSI". Doubles print in their short form: 100, not
        // 100.00.
        while (q.next())
            r << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8")
                     .arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed())
                     .arg(q.value(2).toDouble())
                     .arg(q.value(3).toDouble())
                     .arg(q.value(4).toDouble())
                     .arg(q.value(5).toDouble())
                     .arg(q.value(6).toString(),
                          q.value(7).toString().replace(QStringLiteral("\r\n"), QStringLiteral("/")));
        return r;
    }
    // toInt() turns a null value into 0, which suits sums over tables that may have no rows.
    int Intero(const QString &sql) { return Valore(sql).toInt(); }
    QString Testo(const QString &sql) { return Valore(sql).toString(); }
    void TutteLeTesteBilanciate()
    {
        // Each head is checked with EXPECT and its key is printed, so one failing entry does not
        // hide the others. With no heads the loop passes, which is why the callers first assert
        // that the posting succeeded.
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT KMovConT FROM MovContabiliT"));
        while (q.next())
            EXPECT_EQ(ControllaRegistrazioneErp(Db, q.value(0).toInt()), QStringList()) << q.value(0).toInt();
    }
};
} // namespace

// One key: the customer line has the agent's cash account as counterpart and a counterpart line
// follows; the due date, the protocol and the balances follow the posting.
TEST_F(IncassiFvbContab, UnaChiaveConContropartitaPerRiga)
{
    Partita(QStringLiteral("C001"), 2025, 7);
    // The note is expected on the customer's line alone; the counterpart's note stays empty.
    const int k = Incasso({.Protocollo = 7, .Note = QStringLiteral("Pagato in contanti")});
    // ASSERT ends the test here, since the checks below make no sense without a posting. The
    // messages shown are printed as the reason for the failure.
    ASSERT_TRUE(Contabilizza()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // With a single key the counterpart is a real account: 100 on Avere for the customer, 100 on
    // Dare for cash account 0103. From two keys on, the other tests see "DIVERSI" and a summary
    // line instead.
    EXPECT_EQ(Righe(),
              (QStringList{
                  "CL C001 | SC 0103 | 0 | 100 | 0 | 100 | DOC. 7 DEL 10/02/2025 | Pagato in contanti",
                  "SC 0103 | CL C001 | 100 | 0 | 100 | 0 | DOC. 7 DEL 10/02/2025 | ",
              }));
    EXPECT_EQ(Intero(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = 2025")), 1);
    // The payment has no Estremi, so the head carries the document's own number, 7.
    EXPECT_EQ(Testo(QStringLiteral("SELECT Esercizio || '/' || Protocollo || ' ' || NumDocumento || ' ' || "
                                   "IdCausale FROM MovContabiliT")),
              QStringLiteral("2025/1 7 INC"));
    // Partita() also wrote a line for C001 with NumOrdine 1024, so the KMovConT condition is
    // needed to pick the posted one.
    const int cliente = Intero(QStringLiteral(
        "SELECT KMovCon FROM MovContabili WHERE IdConto = 'C001' AND KMovConT <> 0 AND NumOrdine = 1024"));
    // The link runs from the due date to the customer's line, not to the cash line, and the due
    // date takes over that line's descriptions.
    EXPECT_EQ(Testo(QStringLiteral(
                        "SELECT KMovCon || ' ' || Descrizione1 || ' ' || Descrizione2 || ' ' || FlScadVista "
                        "FROM Scadenze WHERE KScadenze = %1")
                        .arg(k)),
              QStringLiteral("%1 Incasso da agente DOC. 7 DEL 10/02/2025 0").arg(cliente));
    // The line points back to the open item 2025/7. KEffetto stays 0 because a single document
    // needs no grouping key.
    EXPECT_EQ(
        Testo(QStringLiteral(
                  "SELECT FlTipoPartita || ' ' || EsercizioPart || ' ' || ProtocolloPart || ' ' || "
                  "KEffetto || ' ' || IdAgente1 || ' ' || EsercizioComp FROM MovContabili WHERE KMovCon = %1")
                  .arg(cliente)),
        QStringLiteral("1 2025 7 0 A01 2025"));
    // Movement and value date come from the payment, the document date from the invoice. NumOrdine
    // grows in steps of 1024.
    EXPECT_EQ(
        Testo(QStringLiteral(
            "SELECT group_concat(substr(DataMovimento, 1, 10) || ' ' || substr(DataValuta, 1, 10) || "
            "' ' || substr(DataDocumento, 1, 10) || ' ' || NumDocumento || ' ' || NumOrdine, ', ') "
            "FROM MovContabili WHERE KMovConT <> 0")),
        QStringLiteral("2025-03-15 2025-03-15 2025-02-10 7 1024, 2025-03-15 2025-03-15 2025-02-10 7 2048"));
    // The balance is Dare minus Avere, so the customer ends at 0 - 100 = -100. The 100 on Dare
    // from Partita() does not show because it was inserted with plain SQL, past the dataset that
    // updates the balances.
    EXPECT_EQ(Testo(QStringLiteral(
                  "SELECT group_concat(IdContoTp || IdConto || ':' || DareCorrente || '/' || "
                  "AvereCorrente || '/' || SaldoCorrente, ' ') FROM (SELECT * FROM ContiSaldi WHERE "
                  "Esercizio = 2025 ORDER BY IdContoTp, IdConto)")),
              QStringLiteral("CLC001:0/100/-100 SC0103:100/0/100"));
    TutteLeTesteBilanciate();
}

// Three dates over two fiscal years: one entry each, in date order, with the years' own protocol
// numbers and the lines numbered from 1024 in each.
TEST_F(IncassiFvbContab, DateEdEserciziDiversi)
{
    // The payments are queued out of date order on purpose: key order is 7 January, 30 December, 5
    // January, so the order of the entries below cannot come from the keys.
    Incasso({.Protocollo = 1, .Data = QStringLiteral("2025-01-07")});
    Incasso({.Protocollo = 2, .Esercizio = 2024, .Data = QStringLiteral("2024-12-30")});
    Incasso({.Protocollo = 3, .Data = QStringLiteral("2025-01-05")});
    // A second customer on the same 5 January must join the existing entry and not open a fourth
    // one.
    Incasso({.Cliente = QStringLiteral("C011"),
             .Protocollo = 4,
             .Data = QStringLiteral("2025-01-05"),
             .Importo = 30});
    ASSERT_TRUE(Contabilizza()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    QStringList teste;
    QSqlQuery q = Db.Esegui(
        QStringLiteral("SELECT Esercizio, Protocollo, DataMovimento FROM MovContabiliT ORDER BY KMovConT"));
    while (q.next())
        teste << QStringLiteral("%1/%2 %3")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toString().left(10));
    // Read in key order, the heads are already in date order. The protocol restarts with the
    // fiscal year: 2024 gets 1, then 2025 gets 1 and 2.
    EXPECT_EQ(teste, (QStringList{"2024/1 2024-12-30", "2025/1 2025-01-05", "2025/2 2025-01-07"}));
    EXPECT_EQ(
        Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabili WHERE KMovConT <> 0 AND Esercizio = 2025 "
                              "AND Protocollo = 1")),
        3); // two customer lines and the cash summary
    // No collection may be left without its journal line, in whichever of the three entries it
    // landed.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE KScadenze IN (%1) AND KMovCon = 0")
                         .arg(Chiavi.join(QLatin1Char(',')))),
              0);
    TutteLeTesteBilanciate();
}

// Cash and cheque collections of one date under the configured causal (the agent has none) and
// the company's cash account: one customer line per group against "DIVERSI", then the cash
// summary and the cheque summary. The cash and the cheque of one customer keep their own lines.
TEST_F(IncassiFvbContab, CassaEAssegniConRiepiloghi)
{
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SFVB', '01', "
                          "'IdCausaleRegInc=INC')"));
    // The option was written with plain SQL, so the configuration object is emptied afterwards;
    // the order matters, as the posting must find the new row.
    ConfigDitta->Clear();
    const int a = Incasso({.Protocollo = 1});
    const int b = Incasso({.Cliente = QStringLiteral("C011"), .Protocollo = 2, .Importo = 50});
    const int c = Incasso({.Cliente = QStringLiteral("C011"),
                           .Protocollo = 3,
                           .Importo = 70,
                           .Vista = 1,
                           .Estremi = QStringLiteral("ASS 0042")});
    // The rows themselves name agent A01, yet the cash lands on 0101 and not on A01's 0103: causal
    // and cash account follow the agent passed here.
    ASSERT_TRUE(Contabilizza(QStringLiteral("A02"))) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // Cash is 100 + 50 = 150 on 0101, the cheque 70 on 0102. The cash summary takes the last
    // group's document as its description and keeps the earlier one in its note.
    EXPECT_EQ(Righe(),
              (QStringList{
                  "CL C001 | DIVERSI | 0 | 100 | 0 | 100 | DOC. 1 DEL 10/02/2025 | ",
                  "CL C011 | DIVERSI | 0 | 50 | 0 | 50 | DOC. 2 DEL 10/02/2025 | ",
                  "CL C011 | DIVERSI | 0 | 70 | 0 | 70 | DOC. 3 DEL 10/02/2025 | ",
                  "SC 0101 | DIVERSI | 150 | 0 | 150 | 0 | DOC. 2 DEL 10/02/2025 | DOC. 1 DEL 10/02/2025/",
                  "SC 0102 | DIVERSI | 70 | 0 | 70 | 0 | DOC. 3 DEL 10/02/2025 | ",
              }));
    // Each due date points to its own group's line.
    for (const auto &[chiave, descrizione] :
         {std::pair{a, "DOC. 1"}, std::pair{b, "DOC. 2"}, std::pair{c, "DOC. 3"}})
        EXPECT_EQ(
            Testo(QStringLiteral("SELECT M.Descrizione2 FROM Scadenze S JOIN MovContabili M ON M.KMovCon = "
                                 "S.KMovCon WHERE S.KScadenze = %1")
                      .arg(chiave))
                .left(6),
            QLatin1String(descrizione));
    // The cheque's row went in with FlScadVista 1, so a sum of 0 shows that the posting resets the
    // flag.
    EXPECT_EQ(Intero(QStringLiteral("SELECT SUM(FlScadVista) FROM Scadenze")), 0);
    TutteLeTesteBilanciate();
}

// A causal with the customer on Dare puts the counterparts on Avere.
TEST_F(IncassiFvbContab, SegnoDare)
{
    Esegui(QStringLiteral("UPDATE FVAgenti SET IdCausaleRegInc = 'IND' WHERE IdAgente = 'A01'"));
    // The amounts are still stored on Avere in the collection rows; the side of the journal lines
    // comes from the causal.
    Incasso({.Protocollo = 1, .Importo = 40});
    Incasso({.Cliente = QStringLiteral("C011"), .Protocollo = 2, .Importo = 60});
    ASSERT_TRUE(Contabilizza()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The customers stand on Dare with 40 and 60, so the summary needs 100 on Avere to balance
    // them.
    EXPECT_EQ(Righe(),
              (QStringList{
                  "CL C001 | DIVERSI | 40 | 0 | 40 | 0 | DOC. 1 DEL 10/02/2025 | ",
                  "CL C011 | DIVERSI | 60 | 0 | 60 | 0 | DOC. 2 DEL 10/02/2025 | ",
                  "SC 0103 | DIVERSI | 0 | 100 | 0 | 100 | DOC. 2 DEL 10/02/2025 | DOC. 1 DEL 10/02/2025/",
              }));
}

// Write-offs of -0.50 and +0.50: the customer is charged against the income write-off account,
// or credited against the expense one, and each write-off has its own line.
TEST_F(IncassiFvbContab, AbbuoniAttiviEPassivi)
{
    // Each customer settles exactly 100: C001 pays 100.5 and is charged 0.5 back, C011 pays 99.5
    // and is credited the missing 0.5.
    Incasso({.Protocollo = 1, .Importo = 100.5});
    Incasso({.Protocollo = 1, .Importo = -0.5, .Tipo = QStringLiteral("SC")});
    Incasso({.Cliente = QStringLiteral("C011"), .Protocollo = 2, .Importo = 99.5});
    Incasso(
        {.Cliente = QStringLiteral("C011"), .Protocollo = 2, .Importo = 0.5, .Tipo = QStringLiteral("SC")});
    ASSERT_TRUE(Contabilizza()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // Write-offs stay out of the cash summary, which is 100.5 + 99.5 = 200, and each is followed
    // at once by its own counterpart. Both sides add up to 201: 0.5 + 0.5 + 200 on Dare, 100.5 +
    // 0.5 + 99.5 + 0.5 on Avere.
    EXPECT_EQ(Righe(),
              (QStringList{
                  "CL C001 | DIVERSI | 0 | 100.5 | 0 | 100.5 | DOC. 1 DEL 10/02/2025 | ",
                  "CL C001 | SC 0702 | 0.5 | 0 | 0.5 | 0 | DOC. 1 DEL 10/02/2025 | ",
                  "SC 0702 | CL C001 | 0 | 0.5 | 0 | 0.5 | DOC. 1 DEL 10/02/2025 | ",
                  "CL C011 | DIVERSI | 0 | 99.5 | 0 | 99.5 | DOC. 2 DEL 10/02/2025 | ",
                  "CL C011 | SC 0701 | 0 | 0.5 | 0 | 0.5 | DOC. 2 DEL 10/02/2025 | ",
                  "SC 0701 | CL C011 | 0.5 | 0 | 0.5 | 0 | DOC. 2 DEL 10/02/2025 | ",
                  "SC 0103 | DIVERSI | 200 | 0 | 200 | 0 | DOC. 2 DEL 10/02/2025 | DOC. 1 DEL 10/02/2025/",
              }));
    TutteLeTesteBilanciate();
}

// Three documents of one customer collected by one cheque: one customer line under the lowest
// key's document with the others in its note and the grouping key, which the other two open
// items' instalments and journal lines take; the head takes the cheque's reference.
TEST_F(IncassiFvbContab, ClienteRaggruppatoTreDocumenti)
{
    for (int p : {11, 12, 13})
        Partita(QStringLiteral("C012"), 2025, p);
    // The keys rise with the protocol, so document 11 has the lowest key and gives the group its
    // description. The shared Estremi make the three payments one cheque.
    for (int p : {11, 12, 13})
        Incasso({.Cliente = QStringLiteral("C012"),
                 .Protocollo = p,
                 .Importo = 100,
                 .Vista = 1,
                 .Estremi = QStringLiteral("ASS 77")});
    ASSERT_TRUE(Contabilizza()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The summary covers a single group here, so it takes over that group's description and note
    // unchanged.
    EXPECT_EQ(Righe(), (QStringList{
                           "CL C012 | DIVERSI | 0 | 300 | 0 | 300 | DOC. 11 DEL 10/02/2025 | "
                           "DOC. 12 DEL 10/02/2025/DOC. 13 DEL 10/02/2025/",
                           "SC 0102 | DIVERSI | 300 | 0 | 300 | 0 | DOC. 11 DEL 10/02/2025 | "
                           "DOC. 12 DEL 10/02/2025/DOC. 13 DEL 10/02/2025/",
                       }));
    EXPECT_EQ(Testo(QStringLiteral("SELECT NumDocumento FROM MovContabiliT")), QStringLiteral("ASS 77"));
    // The grouping key reads as the fiscal year followed by the protocol in five digits: 2025 *
    // 100000 + 11 = 202500011.
    EXPECT_EQ(
        Intero(QStringLiteral("SELECT KEffetto FROM MovContabili WHERE KMovConT <> 0 AND IdConto = 'C012'")),
        202500011);
    for (int p : {12, 13}) {
        // Each protocol has two rows in Scadenze, the instalment and the collection. Counting the
        // rows that differ checks both at once.
        EXPECT_EQ(Intero(QStringLiteral(
                             "SELECT COUNT(*) FROM Scadenze WHERE Protocollo = %1 AND KEffetto <> 202500011")
                             .arg(p)),
                  0);
        // KMovConT 0 selects the opening line written by Partita(), which the posting has to
        // update although it belongs to no posted entry.
        EXPECT_EQ(Intero(QStringLiteral(
                             "SELECT KEffetto FROM MovContabili WHERE KMovConT = 0 AND ProtocolloPart = %1")
                             .arg(p)),
                  202500011);
    }
    // Document 11 gives the group its key, so its own opening line is left at 0.
    EXPECT_EQ(Intero(QStringLiteral(
                  "SELECT KEffetto FROM MovContabili WHERE KMovConT = 0 AND ProtocolloPart = 11")),
              0);
    TutteLeTesteBilanciate();
}

// A line per collection row (the causal's options): every customer line has its own counterpart
// and its own due date.
TEST_F(IncassiFvbContab, UnaRigaPerIncasso)
{
    Esegui(QStringLiteral("UPDATE FVAgenti SET IdCausaleRegInc = 'INR' WHERE IdAgente = 'A01'"));
    // Same customer and same date, so under the default causal these two payments would share
    // summary lines; here they must stay apart.
    Incasso({.Protocollo = 1, .Importo = 20});
    Incasso({.Protocollo = 2, .Importo = 30, .Vista = 1, .Estremi = QStringLiteral("A1")});
    ASSERT_TRUE(Contabilizza()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // There is no "DIVERSI" and no summary. The cash payment meets 0103, the cheque meets 0102,
    // and the pairs follow each other in key order.
    EXPECT_EQ(Righe(), (QStringList{
                           "CL C001 | SC 0103 | 0 | 20 | 0 | 20 | DOC. 1 DEL 10/02/2025 | ",
                           "SC 0103 | CL C001 | 20 | 0 | 20 | 0 | DOC. 1 DEL 10/02/2025 | ",
                           "CL C001 | SC 0102 | 0 | 30 | 0 | 30 | DOC. 2 DEL 10/02/2025 | ",
                           "SC 0102 | CL C001 | 30 | 0 | 30 | 0 | DOC. 2 DEL 10/02/2025 | ",
                       }));
    // Two different line keys show that the due dates do not share one customer line.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(DISTINCT KMovCon) FROM Scadenze WHERE KMovCon <> 0")), 2);
}

// The causal's line template rewrites every line's second description.
TEST_F(IncassiFvbContab, FormatoDescrizioneRigo)
{
    Esegui(QStringLiteral("UPDATE FVAgenti SET IdCausaleRegInc = 'INF' WHERE IdAgente = 'A01'"));
    Incasso({.Protocollo = 5});
    ASSERT_TRUE(Contabilizza()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    QSqlQuery q = Db.Esegui(
        QStringLiteral("SELECT Descrizione2 FROM MovContabili WHERE KMovConT <> 0 ORDER BY NumOrdine"));
    QStringList ds;
    while (q.next())
        ds << q.value(0).toString();
    // The template is worked out for each line with that line's own account, so the second text
    // ends in 0103 and not in the customer's code.
    EXPECT_EQ(ds, (QStringList{"INC. 5 C001", "INC. 5 0103"}));
}

// Every refusal is one warning, false, and the caller's roll-back leaves nothing behind; in collect
// mode the message is collected instead.
namespace
{
// The TestBody() of a gtest fixture is pure virtual, so this empty override lets the fixture be
// created as a local variable, one per table row. The framework does not call SetUp() or
// TearDown() on such an object; what IncassiFvbContab prepares is therefore in its constructor.
struct IncassiFvbCaso final : IncassiFvbContab {
    void TestBody() override {}
};
} // namespace

TEST(IncassiFvbContabRifiuti, UnAvvisoEIlChiamanteAnnulla)
{
    struct Caso {
        const char *Nome;
        // May be empty when the agent alone causes the refusal, so the loop tests it before the
        // call.
        std::function<void(IncassiFvbCaso &)> Prepara;
        QString Agente;
        // A "%1" in the text stands for the key of the first collection, known only once the case
        // runs.
        QString Messaggio;
    };
    const std::vector<Caso> casi = {
        {"agente", {}, QStringLiteral("A99"), QStringLiteral("Errore in lettura agente <A99>")},
        {"senza causale",
         {},
         QStringLiteral("A02"),
         QStringLiteral("Causale contabile per incassi non specificata su agente ed in configurazione")},
        {"causale",
         [](IncassiFvbCaso &t) { t.Esegui(QStringLiteral("UPDATE FVAgenti SET IdCausaleRegInc = 'ZZ'")); },
         QStringLiteral("A01"), QStringLiteral("Errore in lettura causale contabile <ZZ>")},
        {"partite",
         [](IncassiFvbCaso &t) { t.Esegui(QStringLiteral("UPDATE FVAgenti SET IdCausaleRegInc = 'INX'")); },
         QStringLiteral("A01"), QStringLiteral("Tipo gestione partite su causale contabile non corretto")},
        {"movimento",
         [](IncassiFvbCaso &t) { t.Esegui(QStringLiteral("UPDATE FVAgenti SET IdCausaleRegInc = 'INY'")); },
         QStringLiteral("A01"), QStringLiteral("Tipo movimento partite su causale contabile non corretto")},
        {"chiavi", [](IncassiFvbCaso &t) { t.Chiavi << QStringLiteral("1) OR (1=1"); }, QStringLiteral("A01"),
         QStringLiteral("Elenco chiavi non valido <%1, 1) OR (1=1>")},
        {"esercizio chiuso",
         [](IncassiFvbCaso &t) {
             // The row for 2025 already exists, so an UPDATE is enough. The message names the
             // fiscal year and then the open item 2025/1 with its instalment 1.
             t.Esegui(QStringLiteral("UPDATE ProtContabili SET FlChiusura = 1 WHERE Esercizio = 2025"));
         },
         QStringLiteral("A01"), QStringLiteral("Esercizio <2025>: esercizio già chiuso <2025/1/1>")},
        {"giornale stampato",
         [](IncassiFvbCaso &t) {
             // The journal is printed up to 31 March, after the payment of 15 March, so the new
             // entry would fall into the printed period.
             t.Esegui(QStringLiteral(
                 "UPDATE ProtContabili SET DataStGiornale = '2025-03-31 00:00:00' WHERE Esercizio = 2025"));
         },
         QStringLiteral("A01"), QStringLiteral("Esercizio <2025>: libro giornale già stampato <2025/1/1>")},
        {"conto assegni",
         [](IncassiFvbCaso &t) {
             t.Esegui(
                 QStringLiteral("UPDATE Configurazioni SET Opzioni = replace(Opzioni, 'IdCassaAssegni=0102', "
                                "'IdCassaAssegni=') WHERE Modulo = 'BBAS'"));
             // The option is changed in the table first, then the configuration is emptied and the
             // fixed accounts are read again. In another order the posting could still work with
             // account 0102.
             ConfigDitta->Clear();
             t.Contesto->LeggiContiFissi(nullptr);
             // The first collection is cash and never needs the cheque account, so a cheque is
             // added to bring the refusal about.
             t.Incasso({.Protocollo = 2, .Importo = 5, .Vista = 1, .Estremi = QStringLiteral("X")});
         },
         QStringLiteral("A01"),
         QStringLiteral("Conto <IdCassaAssegni> non specificato per la causale contabile <INC>")},
    };
    for (const Caso &c : casi) {
        // Each refusal runs twice, once shown and once collected, to prove that the same text
        // comes out in both modes.
        for (bool raccogli : {false, true}) {
            SCOPED_TRACE(std::string(c.Nome) + (raccogli ? " raccolta" : ""));
            // A fresh fixture for each run keeps the changes of one case out of the next.
            IncassiFvbCaso t;
            // Queued before Prepara, so that a key added there comes second in the list, as the
            // "chiavi" message expects.
            const int k = t.Incasso({.Protocollo = 1});
            if (c.Prepara)
                c.Prepara(t);
            // Switched on after the preparation, so that only messages from the posting are
            // collected.
            if (raccogli)
                AvviaRaccoltaMessaggi();
            const bool esito = t.Contabilizza(c.Agente);
            EXPECT_FALSE(esito);
            // replace() is used instead of arg() because most of these texts have no placeholder,
            // and arg() would warn about that at run time.
            const QString atteso = QString(c.Messaggio).replace(QStringLiteral("%1"), QString::number(k));
            if (raccogli) {
                // Read before FineRaccoltaMessaggi() ends the collection.
                EXPECT_EQ(MessaggiRaccolti(), atteso);
                EXPECT_TRUE(t.Mostrati().isEmpty());
            } else {
                EXPECT_EQ(t.Mostrati(), QStringList{atteso});
            }
            FineRaccoltaMessaggi();
            // These cases never call Partita(), so the tables must be completely empty: even the
            // import's own collection row is gone.
            EXPECT_EQ(t.Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabili")), 0);
            EXPECT_EQ(t.Intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), 0);
            // A protocol number taken before the refusal must be given back, or the next entry
            // would leave a gap.
            EXPECT_EQ(t.Intero(QStringLiteral("SELECT SUM(Progressivo) FROM ProtContabili")), 0);
        }
    }
}

// An empty list does nothing; keys already posted are refused, naming them, before anything is
// written; keys of no row post nothing.
TEST_F(IncassiFvbContab, ChiaviVuoteGiaContabilizzateOAssenti)
{
    EXPECT_TRUE(Contabilizza());
    EXPECT_TRUE(Mostrati().isEmpty());
    // The blanks around 2 are accepted. Neither key has a row, so the posting succeeds with no
    // entry.
    Chiavi = {QStringLiteral("1"), QStringLiteral(" 2 ")};
    EXPECT_TRUE(Contabilizza());
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")), 0);
    Chiavi.clear();
    const int k = Incasso({.Protocollo = 1});
    // Edits the queued INSERT so that the row arrives with KMovCon 55, as if it had been posted
    // before. Index 0 is right because the earlier calls emptied Scritte.
    Scritte[0]
        .replace(QStringLiteral("IdAgente1)"), QStringLiteral("IdAgente1, KMovCon)"))
        .replace(QStringLiteral("'A01')"), QStringLiteral("'A01', 55)"));
    EXPECT_FALSE(Contabilizza());
    // Comparing the whole list also shows that the two postings above gave no message.
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Incassi già contabilizzati <%1>").arg(k)});
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")), 0);
}

// The handlers: the note loses its first line equal to the second description, whatever the
// case; the balances refuse a line they cannot take.
TEST_F(IncassiFvbContab, GestoriDelleRighe)
{
    // This test drives the datasets directly, without ContabilizzaIncassi() and without a
    // transaction, so each Post() stands by itself.
    TDataSet *righe = Modulo->DataSetModulo(QStringLiteral("TRSMovContabili"));
    // Posting a journal line also updates the balances, so their dataset has to be open first.
    Modulo->DataSetModulo(QStringLiteral("TRSContiSaldi"))->Open();
    righe->Open();
    righe->Append();
    righe->FieldByName(QStringLiteral("KMovConT"))->SetAsInteger(1);
    righe->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("SC"));
    righe->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("0101"));
    righe->FieldByName(QStringLiteral("EsercizioComp"))->SetAsInteger(2025);
    righe->FieldByName(QStringLiteral("Dare"))->SetAsFloat(12.5);
    // Lower case here, upper and mixed case in the note, to show that the comparison ignores case.
    righe->FieldByName(QStringLiteral("Descrizione2"))->SetAsString(QStringLiteral("doc. 1 del 01/01/2025"));
    righe->FieldByName(QStringLiteral("Note"))
        ->SetAsString(QStringLiteral("Primo\r\nDOC. 1 DEL 01/01/2025\r\nDoc. 1 del 01/01/2025\r\n"));
    righe->Post();
    // Only the first matching line goes, even though it is the second in the note; the later "Doc.
    // 1 del" stays, and so does "Primo".
    EXPECT_EQ(Testo(QStringLiteral("SELECT Note FROM MovContabili")),
              QStringLiteral("Primo\r\nDoc. 1 del 01/01/2025\r\n"));
    EXPECT_EQ(Testo(QStringLiteral(
                  "SELECT DareCorrente || '/' || SaldoCorrente FROM ContiSaldi WHERE IdConto = '0101'")),
              QStringLiteral("12.5/12.5"));
    righe->Append();
    righe->FieldByName(QStringLiteral("KMovConT"))->SetAsInteger(1);
    righe->FieldByName(QStringLiteral("Note"))->SetAsString(QStringLiteral("Altro\r\n"));
    righe->FieldByName(QStringLiteral("Descrizione2"))->SetAsString(QStringLiteral("X"));
    // With the table gone, the balance update that follows the new line has to fail.
    Esegui(QStringLiteral("DROP TABLE ContiSaldi"));
    EXPECT_THROW(righe->Post(), std::exception);
    // The line is there after the exception, so it is written before the balances are. Undoing it
    // is up to the caller's transaction, which this test does not have. Its note has no line equal
    // to "X" and stays whole.
    EXPECT_EQ(Testo(QStringLiteral("SELECT Note FROM MovContabili WHERE Descrizione2 = 'X'")),
              QStringLiteral("Altro\r\n"));
}

// What the accounting services refuse ends the posting with their message and then this one; the
// caller's roll-back takes everything back, the tables too.
TEST(IncassiFvbContabServizi, RifiutiDeiServizi)
{
    struct Caso {
        const char *Nome;
        // Run as the first statement of the transaction, to make one particular step of the
        // posting fail.
        const char *Istruzione;
        QString Messaggio;
    };
    // The messages about linked rows name 2025/12 and not 2025/11: document 11 gives the group its
    // key, and 12 is the first row that has to take it.
    const std::vector<Caso> casi = {
        {"testa", "DROP TABLE MovContabiliT",
         QStringLiteral("Errore in generazione testa movimento contabile <2025/11/1>")},
        {"saldi", "DROP TABLE ContiSaldi", QStringLiteral("Errore in aggiornamento saldi contabili")},
        {"scadenze collegate",
         "CREATE TRIGGER NoKEffetto BEFORE UPDATE OF KEffetto ON Scadenze BEGIN SELECT RAISE(ABORT, "
         "'bloccato'); END",
         QStringLiteral("Errore in aggiornamento scadenze collegate <2025/12/1>")},
        {"movimenti collegati",
         "CREATE TRIGGER NoKEffettoMov BEFORE UPDATE OF KEffetto ON MovContabili BEGIN SELECT RAISE(ABORT, "
         "'bloccato'); END",
         QStringLiteral("Errore in aggiornamento movimenti contabili collegati <2025/12>")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        IncassiFvbCaso t;
        // Two open items of one customer are needed, because a single document gets no grouping
        // key and the two triggers would never fire.
        for (int p : {11, 12})
            t.Partita(QStringLiteral("C012"), 2025, p);
        for (int p : {11, 12})
            t.Incasso({.Cliente = QStringLiteral("C012"), .Protocollo = p});
        // Put in front of the collection rows but still inside the transaction, so the roll-back
        // brings the dropped table back and the counts below can read it.
        t.Scritte.prepend(QLatin1String(c.Istruzione));
        EXPECT_FALSE(t.Contabilizza());
        // ASSERT, because last() must not be called on an empty list.
        ASSERT_FALSE(t.Mostrati().isEmpty());
        EXPECT_EQ(t.Mostrati().last(), c.Messaggio);
        // Exactly two messages: first the service's own, then the posting's.
        EXPECT_EQ(t.Mostrati().size(), 2) << t.Mostrati().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(t.Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")), 0);
        // The instalments from Partita() were written before the transaction and remain, so the
        // check looks for grouping keys and not for an empty table.
        EXPECT_EQ(t.Intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE KEffetto <> 0")), 0);
    }
}

// A day whose cash nets to nothing has no cash summary.
TEST_F(IncassiFvbContab, RiepilogoNulloNonScritto)
{
    Incasso({.Protocollo = 1, .Importo = 10});
    // A negative amount of type AC stays on the customer's Avere as -10; it does not move to Dare
    // as a write-off of type SC does.
    Incasso({.Cliente = QStringLiteral("C011"), .Protocollo = 2, .Importo = -10});
    ASSERT_TRUE(Contabilizza()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The cash total is 10 - 10 = 0, so no line for 0103 is written, and the entry balances with
    // the two customer lines alone.
    EXPECT_EQ(Righe(), (QStringList{
                           "CL C001 | DIVERSI | 0 | 10 | 0 | 10 | DOC. 1 DEL 10/02/2025 | ",
                           "CL C011 | DIVERSI | 0 | -10 | 0 | -10 | DOC. 2 DEL 10/02/2025 | ",
                       }));
}

// Input the import should not give: the posting's own result, or one clear refusal with nothing
// written, and never a changed statement.
TEST(IncassiFvbContabDatiAnomali, RisultatoORifiuto)
{
    // The usual result for one cash payment of 100, shared by the cases whose odd input must make
    // no difference.
    const QString cassa = QStringLiteral("CL C001 | SC 0103 | 0 | 100 | 0 | 100 | DOC. 1 DEL 10/02/2025 | ");
    const QString contropartita =
        QStringLiteral("SC 0103 | CL C001 | 100 | 0 | 100 | 0 | DOC. 1 DEL 10/02/2025 | ");
    // Edits the text of the last queued INSERT. If da is not found, the row stays as it was, so
    // the search texts in the cases must follow the layout of the statement in Incasso().
    const auto riga = [](IncassiFvbCaso &t, const QString &da, const QString &a) {
        t.Scritte.last().replace(da, a);
    };
    struct Caso {
        const char *Nome;
        std::function<void(IncassiFvbCaso &)> Prepara;
        QStringList Righe; // the lines written, when it posts
        QString Messaggio; // the refusal, when it does not ("%1" the first key)
    };
    const std::vector<Caso> casi = {
        // One row named twice is one collection: its own counterpart line.
        {"chiave ripetuta",
         [](IncassiFvbCaso &t) { t.Chiavi << QStringLiteral(" %1").arg(t.Chiavi[0]); },
         {cassa, contropartita}},
        // A key of no row is no collection, yet the list held two: the date's summary.
        {"chiave sconosciuta",
         [](IncassiFvbCaso &t) { t.Chiavi << QStringLiteral("999999"); },
         {"CL C001 | DIVERSI | 0 | 100 | 0 | 100 | DOC. 1 DEL 10/02/2025 | ",
          "SC 0103 | DIVERSI | 100 | 0 | 100 | 0 | DOC. 1 DEL 10/02/2025 | "}},
        {"scadenza di fornitore",
         [&riga](IncassiFvbCaso &t) {
             // Changes TipoScadenza from 1 to 2 and the account type from CL to FO, the second and
             // sixth values of the row.
             riga(t, QStringLiteral(", 1, 2025, 1, 1, 'CL'"), QStringLiteral(", 2, 2025, 1, 1, 'FO'"));
         },
         {},
         QStringLiteral("Incassi non riferiti a scadenze di clienti <%1>")},
        {"conto di altro tipo",
         [&riga](IncassiFvbCaso &t) {
             // TipoScadenza stays 1 here, so the account type alone must be enough for the
             // refusal.
             riga(t, QStringLiteral("'CL', 'C001'"), QStringLiteral("'SC', '0101'"));
         },
         {},
         QStringLiteral("Incassi non riferiti a scadenze di clienti <%1>")},
        // Nothing collected posts nothing on either side, and the entry stays balanced.
        {"importi nulli",
         [&riga](IncassiFvbCaso &t) {
             // The four values after the type are Dare, Avere, DareDiv and AvereDiv. NULL must
             // give the same lines as the zeros of the next case.
             riga(t, QStringLiteral("'AC', 0, 100, 0, 100"), QStringLiteral("'AC', NULL, NULL, NULL, NULL"));
         },
         {"CL C001 | SC 0103 | 0 | 0 | 0 | 0 | DOC. 1 DEL 10/02/2025 | ",
          "SC 0103 | CL C001 | 0 | 0 | 0 | 0 | DOC. 1 DEL 10/02/2025 | "}},
        {"importi a zero",
         [&riga](IncassiFvbCaso &t) {
             riga(t, QStringLiteral("'AC', 0, 100, 0, 100"), QStringLiteral("'AC', 0, 0, 0, 0"));
         },
         {"CL C001 | SC 0103 | 0 | 0 | 0 | 0 | DOC. 1 DEL 10/02/2025 | ",
          "SC 0103 | CL C001 | 0 | 0 | 0 | 0 | DOC. 1 DEL 10/02/2025 | "}},
        // Without a sign the customer stands on Avere, as with "A".
        {"causale senza segno",
         [](IncassiFvbCaso &t) {
             t.Esegui(QStringLiteral("UPDATE CausaliContab SET Segno = '' WHERE IdCausale = 'INC'"));
         },
         {cassa, contropartita}},
        // A template's unknown field adds nothing.
        {"formato con campi mancanti",
         [](IncassiFvbCaso &t) {
             // The unknown field vanishes, NUMDOCUMENTO becomes 1, and the unclosed "[Altro" stays
             // as plain text: "INC. 1[Altro". The description no longer equals the document's
             // text, so that text is not removed from the counterpart's note, which is why it
             // shows up there.
             t.Esegui(QStringLiteral(
                 "UPDATE CausaliContab SET FormatoDsRigo = 'INC.[NonEsiste] [NUMDOCUMENTO][Altro' "
                 "WHERE IdCausale = 'INC'"));
         },
         {"CL C001 | SC 0103 | 0 | 100 | 0 | 100 | INC. 1[Altro | ",
          "SC 0103 | CL C001 | 100 | 0 | 100 | 0 | INC. 1[Altro | DOC. 1 DEL 10/02/2025/"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        IncassiFvbCaso t;
        const int k = t.Incasso({.Protocollo = 1});
        // Called after Incasso() because several cases edit its statement or its key, and without
        // a test because each row of this table has a Prepara.
        c.Prepara(t);
        const bool esito = t.Contabilizza();
        // An empty Messaggio marks a case that has to post; Righe is compared only then.
        if (c.Messaggio.isEmpty()) {
            EXPECT_TRUE(esito) << t.Mostrati().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(t.Righe(), c.Righe);
            EXPECT_EQ(
                t.Intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE KScadenze = %1 AND KMovCon = 0")
                             .arg(k)),
                0);
            t.TutteLeTesteBilanciate();
        } else {
            EXPECT_FALSE(esito);
            // arg() fits here, since each refusal in this table contains "%1". Comparing the whole
            // list also rules out a second message.
            EXPECT_EQ(t.Mostrati(), QStringList{QString(c.Messaggio).arg(k)});
            EXPECT_EQ(t.Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabili")), 0);
            EXPECT_EQ(t.Intero(QStringLiteral("SELECT SUM(Progressivo) FROM ProtContabili")), 0);
        }
    }
}

// A note of thousands of lines loses only the line naming the document already in the description.
TEST_F(IncassiFvbContab, NotaDiMigliaiaDiRighe)
{
    QStringList nota;
    // The matching line sits deep in the note, at index 4000, and in lower case, so the search
    // must cover the whole text and ignore case.
    for (int i = 0; i < 5000; ++i)
        nota << (i == 4000 ? QStringLiteral("doc. 1 del 10/02/2025") : QStringLiteral("Riga %1").arg(i));
    Incasso({.Protocollo = 1, .Note = nota.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")});
    ASSERT_TRUE(Contabilizza()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // The cash line is left out by the account type; only the customer's line carries the
    // payment's note.
    const QString scritta =
        Testo(QStringLiteral("SELECT Note FROM MovContabili WHERE KMovConT <> 0 AND IdContoTp = 'CL'"));
    // The expected text is the same list without that one entry: 4999 lines in their old order,
    // with the final line break kept.
    nota.removeAt(4000);
    EXPECT_EQ(scritta, nota.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}
