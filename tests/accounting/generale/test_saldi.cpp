// The accounts' balances and the customers' and suppliers' yearly VAT totals: kept in step with
// journal and VAT rows, read with last year's, rebuilt and compared; the journal's protocol counter.
#include "ditta_generale.h"

#include "base/errori.h"
#include "context/record_condivisi.h"

#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace
{
const QString Sc = QStringLiteral("SC"), Cassa = QStringLiteral("01010001"), Banca = QStringLiteral("01020001");

QString Saldo(DittaGenerale &d, const QString &conto, int esercizio)
{
    return d.Righe(QStringLiteral("SELECT DareCorrente, AvereCorrente, SaldoCorrente FROM ContiSaldi WHERE IdConto = '%1' "
                                  "AND Esercizio = %2")
                       .arg(conto)
                       .arg(esercizio))
        .join(QLatin1Char('|'));
}

TDatiIva Riga(const char *tp, const char *conto, int anno, int registro, const char *iva, double imponibile,
              double imposta, int tipoDoc = 1, bool cee = false)
{
    TDatiIva r;
    r.InitValori(false);
    r.IdContoTp = QLatin1String(tp);
    r.IdConto = QLatin1String(conto);
    r.Anno = anno;
    r.TipoRegistro = registro;
    r.IdIva = QLatin1String(iva);
    r.Imponibile = imponibile;
    r.Imposta = imposta;
    r.FlTipoDocumento = tipoDoc;
    r.FlFatturaCEE = cee;
    return r;
}

QString Progressivi(DittaGenerale &d, const char *tabella = "ProgrCliFor")
{
    return d.Righe(QStringLiteral("SELECT IdContoTp, IdConto, Anno, NumDocumenti, Imponibile, Iva, NonImponibile, Esenti "
                                  "FROM %1 ORDER BY IdContoTp, IdConto, Anno")
                       .arg(QLatin1String(tabella)))
        .join(QLatin1Char('|'));
}
} // namespace

TEST(GeneraleSaldi, AggiornaSaldiConti)
{
    DittaGenerale d;
    auto t = d.Tabella(QStringLiteral("ContiSaldi"), QStringLiteral("IdContoTp;IdConto;Esercizio"),
                       QStringLiteral("Esercizio = -1"));
    // Only the amount changed: one record takes new minus old.
    EXPECT_TRUE(d.Modulo->AggiornaSaldiConti(t.get(), Sc, Cassa, Sc, Cassa, 2025, 2025, 50, 0, 20, 0, 1));
    EXPECT_EQ(Saldo(d, Cassa, 2025), QStringLiteral("130 40 90"));
    // Moved to another account: out of the old one, into a new record of the new one.
    EXPECT_TRUE(d.Modulo->AggiornaSaldiConti(t.get(), Sc, Banca, Sc, Cassa, 2025, 2025, 30, 0, 30, 0, 1));
    EXPECT_EQ(Saldo(d, Cassa, 2025), QStringLiteral("100 40 60"));
    EXPECT_EQ(Saldo(d, Banca, 2025), QStringLiteral("30 0 30"));
    // Another year is another key too.
    EXPECT_TRUE(d.Modulo->AggiornaSaldiConti(t.get(), Sc, Banca, Sc, Banca, 2024, 2025, 0, 12.5, 30, 0, 1));
    EXPECT_EQ(Saldo(d, Banca, 2025), QStringLiteral("0 0 0"));
    EXPECT_EQ(Saldo(d, Banca, 2024), QStringLiteral("0 12.5 -12.5"));
    // Inserted and deleted; amounts are kept as computed, unrounded.
    EXPECT_TRUE(d.Modulo->AggiornaSaldiConti(t.get(), Sc, Banca, QString(), QString(), 2024, 0, 1.125, 0, 0, 0, 0));
    EXPECT_EQ(Saldo(d, Banca, 2024), QStringLiteral("1.125 12.5 -11.375"));
    EXPECT_TRUE(d.Modulo->AggiornaSaldiConti(t.get(), QString(), QString(), Sc, Banca, 0, 2024, 0, 0, 1.125, 12.5, 2));
    EXPECT_EQ(Saldo(d, Banca, 2024), QStringLiteral("0 0 0"));
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());

    // Deleting a row whose balance record is missing: the reversal message and false, nothing written.
    EXPECT_FALSE(d.Modulo->AggiornaSaldiConti(t.get(), QString(), QString(), Sc, QStringLiteral("99999999"), 0, 2025, 0, 0,
                                              10, 0, 2));
    ASSERT_EQ(d.Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Errore in storno saldi conti. Conto <99999999> Esercizio <2025>"));
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM ContiSaldi WHERE IdConto = '99999999'")).toInt(), 0);

    // A failure of the table: told with the update's message.
    d.Esegui(QStringLiteral("CREATE TRIGGER NoSaldi BEFORE UPDATE ON ContiSaldi BEGIN SELECT RAISE(ABORT, 'bloccato'); END;"));
    EXPECT_FALSE(d.Modulo->AggiornaSaldiConti(t.get(), Sc, Cassa, Sc, Cassa, 2025, 2025, 1, 0, 0, 0, 1));
    ASSERT_EQ(d.Ui.MessaggiPersonalizzati.size(), 2);
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati[1].testo.startsWith(QStringLiteral("Errore in aggiornamento saldi. Errore: ")));
    EXPECT_NE(t->State(), dsEdit);
}

TEST(GeneraleSaldi, LeggiSaldoConto)
{
    DittaGenerale d;
    ApplConfig.FlMonetaConto = true;
    auto piano = d.Tabella(QStringLiteral("PianoConti"), QStringLiteral("IdContoTp;IdConto"), QStringLiteral("IdConto = ''"));
    auto saldi = d.Tabella(QStringLiteral("ContiSaldi"), QStringLiteral("IdContoTp;IdConto;Esercizio"),
                           QStringLiteral("Esercizio = -1"));
    auto anni = d.Tabella(QStringLiteral("ProtContabili"), QStringLiteral("Esercizio"), QStringLiteral("Esercizio = -1"));
    d.Esegui(QStringLiteral("INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine, EsercizioPrec) VALUES "
                            "(2002, '2002-01-01 00:00:00', '2002-12-31 00:00:00', 2001)"));
    const auto leggi = [&](const char *conto, int esercizio) {
        return d.Modulo->LeggiSaldoConto(piano.get(), saldi.get(), anni.get(), Sc, QLatin1String(conto), esercizio);
    };
    // A balance-sheet account adds last year's; kinds 3 and 4 do not.
    EXPECT_DOUBLE_EQ(leggi("01010001", 2025), 360);
    EXPECT_DOUBLE_EQ(leggi("05010001", 2025), -300);
    EXPECT_DOUBLE_EQ(leggi("06010001", 2025), 90);
    // Last year kept in lire is converted for its own year.
    EXPECT_DOUBLE_EQ(leggi("01020001", 2002), 2010);
    // No balance this year, or no previous year: what there is.
    EXPECT_DOUBLE_EQ(leggi("01010001", 2021), 0);
    EXPECT_DOUBLE_EQ(leggi("01020001", 2024), 0);
    // An account missing from the chart.
    EXPECT_DOUBLE_EQ(leggi("77777777", 2025), 0);
}

TEST(GeneraleSaldi, AggiornaProgrCliFor)
{
    DittaGenerale d;
    auto p = d.Tabella(QStringLiteral("ProgrCliFor"), QStringLiteral("IdContoTp;IdConto;Anno"), QStringLiteral("Anno = -1"));
    TXlkTable aliquote;
    aliquote.SetSQLConnection(&d.Db);
    aliquote.SetTableName(QStringLiteral("AliquoteIva"));
    TDatiIva nessuna;
    nessuna.InitValori(false);
    const auto inserisci = [&](const TDatiIva &r, bool primo) {
        return d.Modulo->AggiornaProgrCliFor(p.get(), &aliquote, nessuna, r, 0, primo);
    };
    // An invoice of three lines: taxable, non-taxable, exempt; a line of a code listed nowhere.
    EXPECT_TRUE(inserisci(Riga("CL", "00000001", 2024, 1, "22", 100, 22), true));
    EXPECT_TRUE(inserisci(Riga("CL", "00000001", 2024, 1, "N3", 50, 0), false));
    EXPECT_TRUE(inserisci(Riga("CL", "00000001", 2024, 1, "E10", 30, 0), false));
    EXPECT_TRUE(inserisci(Riga("CL", "00000001", 2024, 1, "FC", 1000, 0), false));
    EXPECT_TRUE(inserisci(Riga("CL", "00000001", 2024, 1, "ZZ", 1000, 0), false));
    EXPECT_EQ(Progressivi(d), QStringLiteral("CL 00000001 2024 1 100 22 50 30"));
    // A credit note lowers taxable and VAT and counts as a document.
    EXPECT_TRUE(inserisci(Riga("CL", "00000001", 2024, 2, "22", 40, 8, 2), true));
    EXPECT_EQ(Progressivi(d), QStringLiteral("CL 00000001 2024 2 60 14 50 30"));
    // A cancellation document takes its document away.
    EXPECT_TRUE(inserisci(Riga("CL", "00000001", 2024, 1, "22", 10, 2, 3), true));
    EXPECT_EQ(Progressivi(d), QStringLiteral("CL 00000001 2024 1 50 12 50 30"));
    // An EU invoice in the sales register and a VAT-only document stay out; in the purchase register
    // the same EU flag counts.
    EXPECT_TRUE(inserisci(Riga("CL", "00000002", 2024, 1, "22", 100, 22, 1, true), true));
    EXPECT_TRUE(inserisci(Riga("CL", "00000003", 2024, 1, "22", 100, 22, 4), true));
    // Purchases read the suppliers' list column.
    EXPECT_TRUE(inserisci(Riga("FO", "00000009", 2024, 4, "X", 70, 15.4, 1, true), true));
    EXPECT_TRUE(inserisci(Riga("FO", "00000009", 2024, 5, "E10", 20, 0), false));
    EXPECT_EQ(Progressivi(d), QStringLiteral("CL 00000001 2024 1 50 12 50 30|FO 00000009 2024 1 0 0 0 20"));

    // A change on the same key nets old and new on one record; on another key it moves.
    const TDatiIva vecchia = Riga("FO", "00000009", 2024, 5, "E10", 20, 0);
    EXPECT_TRUE(d.Modulo->AggiornaProgrCliFor(p.get(), &aliquote, vecchia, Riga("FO", "00000009", 2024, 5, "E10", 25, 0), 1,
                                              false));
    EXPECT_EQ(Progressivi(d).section(QLatin1Char('|'), 1), QStringLiteral("FO 00000009 2024 1 0 0 0 25"));
    EXPECT_TRUE(d.Modulo->AggiornaProgrCliFor(p.get(), &aliquote, Riga("FO", "00000009", 2024, 5, "E10", 25, 0),
                                              Riga("FO", "00000009", 2025, 5, "E10", 25, 0), 1, true));
    EXPECT_EQ(Progressivi(d).section(QLatin1Char('|'), 1),
              QStringLiteral("FO 00000009 2024 0 0 0 0 0|FO 00000009 2025 1 0 0 0 25"));
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());

    // Taking out of a record that does not exist.
    EXPECT_FALSE(d.Modulo->AggiornaProgrCliFor(p.get(), &aliquote, Riga("FO", "00000010", 2024, 4, "22", 1, 0), nessuna, 2,
                                               true));
    ASSERT_EQ(d.Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Errore in storno saldi cli/for. Conto <00000010> Anno <2024>"));
}

namespace
{
// Four documents of 2024 (an invoice of two lines, a credit note, a purchase, an EU sale) and one
// of 2023.
const char *MovimentiIva = R"(
INSERT INTO MovIva (KRegiva, KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, DataMovimento, IdIva, Imponibile,
  Imposta, FlTipoDocumento, FlLibero01, IdContoTp, IdConto) VALUES
  (1, 1, 2024, 1, 1, 1, '2024-01-10 00:00:00', '22', 100, 22, 1, 0, 'CL', '00000001'),
  (2, 1, 2024, 1, 1, 1, '2024-01-10 00:00:00', 'N3', 50, NULL, 1, 0, 'CL', '00000001'),
  (3, 2, 2024, 1, 1, 2, '2024-02-05 00:00:00', '22', 40, 8, 2, 0, 'CL', '00000001'),
  (4, 3, 2024, 4, 1, 1, '2024-03-01 00:00:00', 'E10', 30, 0, 1, 0, 'FO', '00000009'),
  (5, 4, 2024, 1, 1, 3, '2024-03-02 00:00:00', '22', 500, 110, 1, 1, 'CL', '00000002'),
  (6, 5, 2023, 1, 1, 9, '2023-12-31 00:00:00', '22', 7, 1.54, 1, 0, 'CL', '00000001');
INSERT INTO ProgrCliFor (IdContoTp, IdConto, Anno, NumDocumenti, Imponibile, Iva, NonImponibile, Esenti) VALUES
  ('CL', '00000001', 2024, 2, 60, 14, 50, 0), ('FO', '00000009', 2024, 1, 0, 0, 0, 30),
  ('CL', '00000001', 2023, 1, 7, 1.54, 0, 0);
)";

struct Ricalcolo {
    DittaGenerale D{QString::fromUtf8(MovimentiIva)};
    std::unique_ptr<TXClientTable> Mov = D.Tabella(QStringLiteral("MovIva"), QStringLiteral("KRegiva"), QStringLiteral("KRegiva = -1"));
    std::unique_ptr<TXClientTable> Ric =
        D.Tabella(QStringLiteral("ProgrCliForRic"), QStringLiteral("IdContoTp;IdConto;Anno"), QStringLiteral("Anno = -1"));
    TXlkTable Aliquote;
    Ricalcolo()
    {
        Aliquote.SetSQLConnection(&D.Db);
        Aliquote.SetTableName(QStringLiteral("AliquoteIva"));
    }
    int Esegui(bool def = false, int anno = 2024)
    {
        D.Esegui(QStringLiteral("DELETE FROM ProgrCliForRic"));
        return D.Modulo->RicalcoloProgressiviCliFor(def, Mov.get(), Ric.get(), nullptr, &Aliquote, anno, 1, 12);
    }
};
} // namespace

TEST(GeneraleSaldi, RicalcoloProgressiviCliFor)
{
    Ricalcolo r;
    // The stored totals agree with the VAT rows.
    EXPECT_EQ(r.Esegui(), 1);
    EXPECT_EQ(Progressivi(r.D, "ProgrCliForRic"),
              QStringLiteral("CL 00000001 2024 2 60 14 50 0|FO 00000009 2024 1 0 0 0 30"));
    EXPECT_EQ(r.D.Ui.ProgressoTitolo, QStringLiteral("Controllo progressivi Iva gennaio 2024 in corso. Attendere..."));
    EXPECT_EQ(r.D.Ui.ProgressoMassimo, 5);
    EXPECT_EQ(r.D.Ui.ProgressoPassi, 5);
    EXPECT_TRUE(r.D.Ui.ProgressoChiuso);
    EXPECT_EQ(r.D.Valore(QStringLiteral("SELECT SUM(FlProgrCliFor) FROM MovIva")).toInt(), 0);
    EXPECT_EQ(r.Esegui(false, 2023), 1);

    // Every total counts, exempt and non-taxable amounts too.
    for (const char *colonna : {"Esenti", "NonImponibile", "NumDocumenti", "Iva"}) {
        r.D.Esegui(QStringLiteral("UPDATE ProgrCliFor SET %1 = %1 + 1 WHERE IdConto = '00000009'").arg(QLatin1String(colonna)));
        EXPECT_EQ(r.Esegui(), 0) << colonna;
        r.D.Esegui(QStringLiteral("UPDATE ProgrCliFor SET %1 = %1 - 1 WHERE IdConto = '00000009'").arg(QLatin1String(colonna)));
    }
    // A difference below the value decimals is none.
    r.D.Esegui(QStringLiteral("UPDATE ProgrCliFor SET Iva = 14.0000001 WHERE IdConto = '00000001' AND Anno = 2024"));
    EXPECT_EQ(r.Esegui(), 1);
    // A stored total the rows do not make, and a total of the rows not stored.
    r.D.Esegui(QStringLiteral("INSERT INTO ProgrCliFor (IdContoTp, IdConto, Anno) VALUES ('CL', '00000077', 2024)"));
    EXPECT_EQ(r.Esegui(), 0);
    r.D.Esegui(QStringLiteral("DELETE FROM ProgrCliFor WHERE IdConto IN ('00000077', '00000009')"));
    EXPECT_EQ(r.Esegui(), 0);
    EXPECT_TRUE(r.D.Ui.MessaggiPersonalizzati.isEmpty());

    // For good: the rows are marked as counted.
    EXPECT_EQ(r.Esegui(true), 0);
    EXPECT_EQ(r.D.Righe(QStringLiteral("SELECT KRegiva FROM MovIva WHERE FlProgrCliFor = 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
}

TEST(GeneraleSaldi, RicalcoloInErrore)
{
    Ricalcolo r;
    // A year that cannot be: told, -1, nothing opened.
    EXPECT_EQ(r.Esegui(false, 0), -1);
    ASSERT_EQ(r.D.Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(r.D.Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Anno non valido per il controllo dei progressivi Iva <0>"));

    // A VAT row the caller's table cannot read: -1 with the progress closed.
    r.D.Esegui(r.D.Valore(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'MovIva'"))
                   .toString()
                   .replace(QStringLiteral("MovIva ("), QStringLiteral("MovIvaCopia (")) +
               QStringLiteral(";\nINSERT INTO MovIvaCopia SELECT * FROM MovIva WHERE KRegiva <> 3;"));
    r.Mov = r.D.Tabella(QStringLiteral("MovIvaCopia"), QStringLiteral("KRegiva"), QStringLiteral("KRegiva = -1"));
    r.D.Ui.ProgressoChiuso = false;
    EXPECT_EQ(r.Esegui(true), -1);
    EXPECT_TRUE(r.D.Ui.ProgressoChiuso);
    // The hourglass goes with the work, however it ends.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(r.D.Ui.MessaggiPersonalizzati.size(), 2);
    EXPECT_EQ(r.D.Ui.MessaggiPersonalizzati[1].testo, QStringLiteral("Errore in lettura movimento Iva <3>"));
    EXPECT_NE(r.Mov->State(), dsEdit);
}

TEST(GeneraleSaldi, ProtocolloContabile)
{
    DittaGenerale d;
    // The module's keyed table shows the counter taken.
    TXClientTable *t = dynamic_cast<TXClientTable *>(d.Modulo->DataSet(QStringLiteral("TProtContabili")));
    ASSERT_NE(t, nullptr);
    t->SetDBConnection(&d.Db);
    t->Open();
    ASSERT_TRUE(t->Locate(QStringLiteral("Esercizio"), 2024, {}));
    EXPECT_EQ(d.Modulo->ProssimoProtocolloContabile(2024), 8);
    EXPECT_EQ(t->FieldByName(QStringLiteral("Progressivo"))->AsInteger(), 8);
    EXPECT_EQ(d.Modulo->ProssimoProtocolloContabile(2024), 9);
    EXPECT_EQ(d.Modulo->ProssimoProtocolloContabile(2025), 1);
    EXPECT_FALSE(d.Db.InTransaction());

    // Inside the caller's transaction, which decides.
    d.Db.StartTransaction();
    EXPECT_EQ(d.Modulo->ProssimoProtocolloContabile(2024), 10);
    EXPECT_TRUE(d.Db.InTransaction());
    d.Db.Rollback();
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = 2024")).toInt(), 9);

    // A year that does not exist takes nothing.
    try {
        d.Modulo->ProssimoProtocolloContabile(1999);
        ADD_FAILURE() << "protocollo di un anno mancante";
    } catch (const std::exception &e) {
        EXPECT_EQ(TestoEccezione(e), QStringLiteral("Protocolli contabili non trovati per l'esercizio <1999>"));
    }
    EXPECT_FALSE(d.Db.InTransaction());
}

TEST(GeneraleSaldi, DueClientiProtocolliDistinti)
{
    DittaGenerale d;
    TXDatabase altro;
    altro.SetDatabaseName(QStringLiteral("DittaGeneraleAltra"));
    altro.SetTipoDataBase(tdbSQLite);
    altro.Params().SetValues(QStringLiteral("Database"), d.Dir.filePath(QStringLiteral("ditta.db")));
    altro.Open();
    TDMIBCge secondo;
    secondo.SetDatabase(&altro);
    // Both workstations have read the year's counter before either posts.
    for (TDMIBCge *m : {d.Modulo.get(), &secondo}) {
        auto *t = dynamic_cast<TXClientTable *>(m->DataSet(QStringLiteral("TProtContabili")));
        t->SetDBConnection(m == &secondo ? &altro : &d.Db);
        t->Open();
        ASSERT_TRUE(t->Locate(QStringLiteral("Esercizio"), 2024, {}));
        EXPECT_EQ(t->FieldByName(QStringLiteral("Progressivo"))->AsInteger(), 7);
    }
    QList<int> presi;
    for (int i = 0; i < 3; ++i) {
        presi << d.Modulo->ProssimoProtocolloContabile(2024);
        presi << secondo.ProssimoProtocolloContabile(2024);
    }
    EXPECT_EQ(presi, (QList<int>{8, 9, 10, 11, 12, 13}));
}

// The deduction of a purchase's VAT head the monthly totals ask for: one kept statement reads each
// head once; a head that is missing, or a company whose heads lack the column, reads 0; once read,
// the head leaves the company free for another connection's writes.
TEST(GeneraleSaldi, DetrazioneIvaDellaTesta)
{
    DittaGenerale d;
    EXPECT_EQ(d.Modulo->RegoleProgressiviIva().DetrazioneIvaTesta(1), 0);
    d.Esegui(QStringLiteral("ALTER TABLE MovIvaT ADD COLUMN FlDetrazioneIva SMALLINT NOT NULL DEFAULT 0;\n"
                            "INSERT INTO MovIvaT (KRegIvaT, FlDetrazioneIva) VALUES (10, 2), (11, 0), (12, 3);"));
    const TRegoleProgressiviIva r = d.Modulo->RegoleProgressiviIva();
    for (const auto &[testa, detrazione] : {std::pair{10, 2}, {11, 0}, {12, 3}, {99, 0}, {10, 2}})
        EXPECT_EQ(r.DetrazioneIvaTesta(testa), detrazione) << testa;
    QSqlDatabase altra = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("AltraDetrazione"));
    altra.setDatabaseName(d.Dir.filePath(QStringLiteral("ditta.db")));
    ASSERT_TRUE(altra.open());
    {
        QSqlQuery q(altra);
        EXPECT_TRUE(q.exec(QStringLiteral("UPDATE MovIvaT SET FlDetrazioneIva = 1 WHERE KRegIvaT = 12"))) << q.lastError().text().toStdString();
    }
    altra.close();
    altra = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("AltraDetrazione"));
    // Each head is read once: the rules still give what they read.
    EXPECT_EQ(r.DetrazioneIvaTesta(12), 3);
    EXPECT_EQ(d.Modulo->RegoleProgressiviIva().DetrazioneIvaTesta(12), 1);
}
