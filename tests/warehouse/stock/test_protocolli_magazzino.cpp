// Warehouse protocol numbers and the open years before a year.
#include "ditta_magazzino.h"

#include "data/campi.h"
#include "data/client_dataset.h"

#include <QFile>
#include <QProcess>
#include <QSet>

namespace
{

using ProtocolliMagazzino = DittaMagazzino;

// A header in memory: a document's (DataDocumento, ProtMagazzino) and a movement's (DataMovimento,
// Esercizio, Protocollo).
struct TestaProva {
    TXCustomClientDataSet Ds;
    // The one date goes into both date fields, so the same header can stand for a document or a
    // movement. The number fields start at 0, and any other value later means the call stamped
    // them.
    TestaProva(const char *causale, TDateTime data)
    {
        // The field definitions must be complete before CreateDataSet, which builds the table from
        // them.
        Ds.FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 3);
        Ds.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Ds.FieldDefs.Add(QStringLiteral("DataMovimento"), ftDateTime);
        for (const char *c : {"ProtMagazzino", "Esercizio", "Protocollo"})
            Ds.FieldDefs.Add(QLatin1String(c), ftInteger);
        Ds.CreateDataSet();
        Ds.Append();
        Ds.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QLatin1String(causale));
        Ds.FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(data);
        Ds.FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(data);
        for (const char *c : {"ProtMagazzino", "Esercizio", "Protocollo"})
            Ds.FieldByName(QLatin1String(c))->SetAsInteger(0);
        // Posting leaves the header in browse state. Tests rely on that to see whether a call put
        // it in edit.
        Ds.Post();
    }
    int Campo(const char *nome) { return Ds.FieldByName(QLatin1String(nome))->AsInteger(); }
};

TEST_F(ProtocolliMagazzino, SenzaMagazzinoNessunNumero)
{
    // The warehouse module is missing from the user's list. Both calls must then succeed without
    // taking a number; numero starts at -1 so that the 0 shows the call wrote it.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS")});
    int numero = -1;
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(2026, 0, numero));
    EXPECT_EQ(numero, 0);
    // This causal and date do take a number in ProtocolloSullaTesta, so here only the missing
    // module explains the 0.
    TestaProva t("FV", G(2026, 5, 4));
    EXPECT_TRUE(Modulo->GetProtocolloMagazzino(1, &t.Ds));
    EXPECT_EQ(t.Campo("ProtMagazzino"), 0);
    EXPECT_EQ(t.Ds.State(), dsBrowse);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = 2026")), QStringLiteral("41"));
}

TEST_F(ProtocolliMagazzino, NumeriDellAnnoODellaData)
{
    int numero = 0;
    // A year given directly picks the counter; with year 0 the date picks it. The counters start
    // at 120 for 2025 and 41 for 2026, hence 121, then 42 and 43.
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(2025, 0, numero));
    EXPECT_EQ(numero, 121);
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(0, G(2026, 5, 4), numero));
    EXPECT_EQ(numero, 42);
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(0, G(2026, 5, 4), numero));
    EXPECT_EQ(numero, 43);
    // The table stores the last number handed out, not the next one.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = 2026")), QStringLiteral("43"));
    // A counter never set starts at 1.
    Esegui(QStringLiteral("UPDATE ProtMagazzino SET Progressivo = NULL WHERE Esercizio = 2025"));
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(2025, 0, numero));
    EXPECT_EQ(numero, 1);
    // With no transaction open beforehand, the call must close the one it starts.
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(ProtocolliMagazzino, AnnoMancanteOChiusoNessunNumero)
{
    int numero = -1;
    // A year passed directly is not checked as a date would be: the missing row surfaces while the
    // counter is read, so the message is the update error wrapped around the read error. The
    // number comes back as 0, not as the earlier -1.
    EXPECT_FALSE(Modulo->SetProtocolloMagazzino(2030, 0, numero));
    EXPECT_EQ(numero, 0);
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Errore in aggiornamento protocolli di magazzino. Errore: Errore in lettura "
                                         "protocolli di magazzino esercizio <2030>"));
    EXPECT_FALSE(Db.InTransaction());
    // The year of a date in a closed year, or of no year, is refused with its own message.
    EXPECT_FALSE(Modulo->SetProtocolloMagazzino(0, G(2024, 5, 4), numero));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Esercizio di magazzino chiuso <2024>"));
    EXPECT_FALSE(Modulo->SetProtocolloMagazzino(0, G(2031, 5, 4), numero));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Protocolli di magazzino non trovati per la data specificata <04/05/2031>"));
}

// A post the database refuses: alone, the call undoes its own transaction; inside the caller's,
// it only cancels its edit and leaves the caller's transaction to the caller.
TEST_F(ProtocolliMagazzino, UnaScritturaRifiutataAnnullaSoloCioCheLaChiamataHaAperto)
{
    // The trigger blocks 2025 alone, so 2026 can still be numbered in the same transaction. In
    // SQLite, RAISE(ABORT) undoes the failing statement but keeps the transaction open, which is
    // what lets the second half check that the caller's one survives.
    Esegui(QStringLiteral("CREATE TRIGGER Blocca2025 BEFORE UPDATE ON ProtMagazzino WHEN NEW.Esercizio = 2025 "
                          "BEGIN SELECT RAISE(ABORT, 'anno bloccato'); END"));
    int numero = -1;
    EXPECT_FALSE(Modulo->SetProtocolloMagazzino(2025, 0, numero));
    EXPECT_EQ(numero, 0);
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("A:Errore in aggiornamento protocolli di magazzino. Errore: ")));
    EXPECT_FALSE(Db.InTransaction());
    // The client table must be closed after a failure too, so that no pending edit is left for the
    // next call.
    EXPECT_EQ(Modulo->TabellaClient(QStringLiteral("tProtMaga"))->State(), dsInactive);

    Db.StartTransaction();
    // An unrelated row stands for the caller's own work: it must survive the refused call and
    // disappear only with the caller's rollback.
    Db.ExecuteDirect(QStringLiteral("INSERT INTO UnitaMisura (IdUm, DsUm) VALUES ('GR', 'Grammi')"));
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(2026, 0, numero));
    EXPECT_EQ(numero, 42);
    EXPECT_FALSE(Modulo->SetProtocolloMagazzino(2025, 0, numero));
    EXPECT_TRUE(Db.InTransaction());
    // Reading the messages also empties them; here they are just cleared.
    Messaggi();
    Db.Rollback();
    // The caller's undo takes the number taken inside its transaction with it.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = 2026")), QStringLiteral("41"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM UnitaMisura WHERE IdUm = 'GR'")), QStringLiteral("0"));

    // The rollback put the counter back to 41, so 42 is handed out a second time and this time the
    // commit keeps it.
    Db.StartTransaction();
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(2026, 0, numero));
    Db.Commit();
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = 2026")), QStringLiteral("42"));
}

// The blocks share the counters, so their order matters: the first takes 42 of 2026, the second
// 121 of 2025, the stock-neutral causal takes none, and the movement therefore gets 43. Adding or
// moving a block shifts the later numbers.
TEST_F(ProtocolliMagazzino, ProtocolloSullaTesta)
{
    {
        TestaProva t("FV", G(2026, 5, 4));
        EXPECT_TRUE(Modulo->GetProtocolloMagazzino(1, &t.Ds));
        EXPECT_EQ(t.Campo("ProtMagazzino"), 42);
        // The header is left in edit, for the caller to post.
        EXPECT_EQ(t.Ds.State(), dsEdit);
    }
    {
        // A credit note's type takes the invoice causals too; a header already in edit stays so.
        TestaProva t("FV", G(2025, 5, 4));
        t.Ds.Edit();
        EXPECT_TRUE(Modulo->GetProtocolloMagazzino(101, &t.Ds));
        EXPECT_EQ(t.Campo("ProtMagazzino"), 121);
    }
    {
        // A causal that moves no stock takes no number.
        TestaProva t("FS", G(2026, 5, 4));
        EXPECT_TRUE(Modulo->GetProtocolloMagazzino(1, &t.Ds));
        EXPECT_EQ(t.Campo("ProtMagazzino"), 0);
        EXPECT_EQ(t.Ds.State(), dsBrowse);
    }
    {
        TestaProva t("CA", G(2026, 5, 4));
        // Type 99 is stamped as a movement: the year goes into Esercizio and the number into
        // Protocollo, where the document types above fill ProtMagazzino.
        EXPECT_TRUE(Modulo->GetProtocolloMagazzino(99, &t.Ds));
        EXPECT_EQ(t.Campo("Esercizio"), 2026);
        EXPECT_EQ(t.Campo("Protocollo"), 43);
    }
    {
        // A type with no warehouse protocol stamps nothing.
        TestaProva t("FV", G(2026, 5, 4));
        // The causal and date are those that took 42 with type 1, so the type alone makes the
        // difference.
        EXPECT_TRUE(Modulo->GetProtocolloMagazzino(2, &t.Ds));
        EXPECT_EQ(t.Campo("ProtMagazzino"), 0);
    }
    EXPECT_EQ(Messaggi(), QString());

    struct Caso {
        int tipo;
        const char *causale;
        TDateTime data;
        const char *messaggio;
    };
    // Each row fails for one reason: no causal, an unknown causal for a movement and for a
    // document, a closed year, and a date in the open year 2026 that still precedes the last
    // journal print, 10 February against 28 February.
    const Caso rifiuti[] = {
        {99, "", G(2026, 5, 4), "A:Causale movimento non presente"},
        {99, "XX", G(2026, 5, 4), "A:Causale <XX> non esistente"},
        {1, "ZZ", G(2026, 5, 4), "A:Causale <ZZ> non esistente"},
        {0, "DT", G(2024, 5, 4), "A:Esercizio di magazzino chiuso <2024>"},
        {0, "DT", G(2026, 2, 10),
         "A:Data <10/02/2026> inferiore a data ultima stampa libro giornale di magazzino <28/02/2026>"},
    };
    for (const Caso &c : rifiuti) {
        TestaProva t(c.causale, c.data);
        EXPECT_FALSE(Modulo->GetProtocolloMagazzino(c.tipo, &t.Ds)) << c.messaggio;
        // The sum covers the field of either kind of header, so a refusal may stamp neither.
        EXPECT_EQ(t.Campo("ProtMagazzino") + t.Campo("Protocollo"), 0);
        EXPECT_EQ(Messaggi(), QString::fromUtf8(c.messaggio));
    }
    // Still the 43 taken by the movement: refusals use up no number.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = 2026")), QStringLiteral("43"));
}

TEST_F(ProtocolliMagazzino, EserciziApertiPrimaDiUnAnno)
{
    // The years are inserted out of order and 2023 is closed, so the lists show both the filter
    // and the ordering. The closed year in the middle does not stop the search from reaching 2022.
    Esegui(QStringLiteral("DELETE FROM ProtMagazzino;"
                          "INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, FlChiusura) VALUES "
                          "(2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 0),"
                          "(2022, '2022-01-01 00:00:00', '2022-12-31 00:00:00', 0),"
                          "(2023, '2023-01-01 00:00:00', '2023-12-31 00:00:00', 1),"
                          "(2025, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 0);"));
    TDateTime inizio = 0;
    QString lista;
    // The last argument set to true puts the year itself at the head of the list. The start date
    // returned is that of the earliest year listed, 1 January 2022.
    EXPECT_TRUE(Modulo->ElencoEserciziAperti(2025, G(2025, 6, 1), inizio, lista, true));
    // In the order the server returns them (here the key's).
    EXPECT_EQ(lista, QStringLiteral("2025 ,2022 ,2024"));
    EXPECT_EQ(inizio, G(2022, 1, 1));
    // With year 0 the date supplies it: 1 June 2025 falls in 2025, which the false then leaves out
    // of the list.
    EXPECT_TRUE(Modulo->ElencoEserciziAperti(0, G(2025, 6, 1), inizio, lista, false));
    EXPECT_EQ(lista, QStringLiteral("2022 ,2024"));
    // With no open year before 2022 and the year itself excluded, the call still succeeds. The
    // list holds -1 instead of being empty, and the start date is that of 2022.
    EXPECT_TRUE(Modulo->ElencoEserciziAperti(2022, G(2025, 6, 1), inizio, lista, false));
    EXPECT_EQ(lista, QStringLiteral("-1"));
    EXPECT_EQ(inizio, G(2022, 1, 1));
    EXPECT_TRUE(Modulo->ElencoEserciziAperti(2022, G(2025, 6, 1), inizio, lista, true));
    EXPECT_EQ(lista, QStringLiteral("2022"));
    EXPECT_EQ(Messaggi(), QString());

    // The two failures differ in what was looked up: a date that falls in no year, then a year
    // that has no row.
    EXPECT_FALSE(Modulo->ElencoEserciziAperti(0, G(2031, 3, 2), inizio, lista, true));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Esercizio di magazzino non trovato o non valido con la data <02/03/2031>"));
    EXPECT_FALSE(Modulo->ElencoEserciziAperti(2019, G(2025, 6, 1), inizio, lista, false));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Protocolli di magazzino non trovati per l'esercizio <2019>."));
}

// Two clients taking numbers of one year at once never share one.
TEST_F(ProtocolliMagazzino, DueClientNonPrendonoMaiLoStessoNumero)
{
    // Starting from 0, two workers taking 1000 numbers each must end at exactly 2000.
    Esegui(QStringLiteral("UPDATE ProtMagazzino SET Progressivo = 0 WHERE Esercizio = 2026"));
    // The workers are separate processes, so they are given the database path and cannot share
    // this test's connection.
    const QString file = Db.Params().Values(QStringLiteral("Database"));
    const QString via = Dir.filePath(QStringLiteral("via"));
    QProcess altri[2];
    for (QProcess &p : altri) {
        p.start(PercorsoProva(ppProtocolliWorker), {file, QStringLiteral("2026"), QStringLiteral("1000"), via});
        ASSERT_TRUE(p.waitForStarted());
    }
    // The file is created only once both processes are running; both received its path at the
    // start. The temporary object closes it at the end of the statement.
    QFile(via).open(QIODevice::WriteOnly);
    QSet<int> numeri;
    for (QProcess &p : altri) {
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        // Each worker prints one number per line, so a line missing from the 1000 is a number it
        // failed to take.
        const QStringList righe = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(righe.size(), 1000);
        for (const QString &r : righe)
            numeri.insert(r.toInt());
    }
    // The set drops duplicates, so 2000 entries mean that no number was given twice. A line that
    // is not a number would become 0, which the next check excludes.
    EXPECT_EQ(numeri.size(), 2000);
    EXPECT_FALSE(numeri.contains(0));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = 2026")), QStringLiteral("2000"));
}

} // namespace
