// The sales-force collections import on the accounting company: payments staged by device D01 on
// delivery notes, invoices and open instalments; the document totals recorded by the document
// services of the test (the engine is the documents module's), the balances by registries of the
// test, the instalment rows posted by the real collected-payments posting.
#include "erp/support/ditta_contabile_erp.h"

#include "context/servizi_registri.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/query.h"
#include "documents/sales/dmis_ven.h"
#include "documents/services/dmis_bas.h"
#include "erp/salesforce/dmis_fvb.h"
#include "ui/forms/messaggi.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// The document services with the totals engine replaced by a record of what it was asked.
class TBasIncassiProva : public TDMISBas
{
  public:
    using TDMISBas::TDMISBas;
    // One line per call, in call order; the tests clear it between runs when they compare a single
    // run.
    QStringList Totali;
    bool Esito = true;
    // Writes down the request instead of computing totals. A note paid 50 with 0.30 written off
    // gives "0 op1 TRSBolleTotC acconto 50 abbuono 0.3 righe 5011,5012 ". Walking the rows leaves
    // p.DSR at its end.
    bool CalcolaTotaliDocs(TXParam_TotaliDocs &p, bool Flag) override
    {
        QStringList righe;
        // The keys are taken in the order the dataset delivers them, which lets a test check the
        // sorting. Document type 0 reads the delivery note key, other types the invoice key.
        for (p.DSR->First(); !p.DSR->Eof(); p.DSR->Next())
            righe << p.DSR->FieldByName(p.FlTipoDocumento == 0 ? QStringLiteral("KBolleCliR")
                                                               : QStringLiteral("KFattCliR"))
                         ->AsString();
        // The last placeholder is a question mark if Flag, FlScadenzeVariabili or DSTotDoc is set,
        // and empty otherwise. The expected lines end in a blank, so they also check that none of
        // the three was passed.
        Totali << QStringLiteral("%1 op%2 %3 acconto %4 abbuono %5 righe %6 %7")
                      .arg(p.FlTipoDocumento)
                      .arg(p.TipoOperazione)
                      .arg(p.DSTotali ? p.DSTotali->objectName() : QStringLiteral("-"))
                      .arg(p.DST->FieldByName(QStringLiteral("Acconto"))->AsFloat())
                      .arg(p.DST->FieldByName(QStringLiteral("Abbuono"))->AsFloat())
                      .arg(righe.join(QLatin1Char(',')))
                      .arg(Flag || p.FlScadenzeVariabili || p.DSTotDoc ? QStringLiteral("?") : QString());
        return Esito;
    }
};

class TRegistriIncassiProva : public IServiziRegistri
{
  public:
    QStringList Saldi;
    bool Esito = true;
    bool MBASTestProdotto(int, const QString &) override { return true; }
    // Records type, account and document type, as in "CL C001 0" for a delivery note and "CL C001
    // 1" for an invoice, before answering with Esito. A refused call is therefore recorded too.
    bool AggiornaSaldiCF(const QString &Tipo, const QString &IdConto, int TipoDoc) override
    {
        Saldi << Tipo + QLatin1Char(' ') + IdConto + QLatin1Char(' ') + QString::number(TipoDoc);
        return Esito;
    }
};

// A posting that refuses, registered in place of the module's.
class TFvbPostingRifiutato : public TDMISFvb
{
    Q_OBJECT

  public:
    // The class is registered by its meta-object, and Qt can construct an object that way only
    // through an invokable constructor.
    Q_INVOKABLE explicit TFvbPostingRifiutato(QObject *owner = nullptr) : TDMISFvb(owner) {}
    QStringList Ricevute;
    // Keeps the keys of the instalment rows handed over, so the test can count them, and then
    // fails the posting.
    bool ContabilizzaIncassi(const QString &, const QString &, const QStringList &Chiavi) override
    {
        Ricevute = Chiavi;
        return false;
    }
};

// The tests fill this with designated initializers, which must follow the order of declaration:
// moving a field can stop them from compiling. The defaults describe a payment of 50 by C001, so a
// test names just what differs.
struct IncassoFvb {
    int K = 1;
    // In these tests 0 is an instalment, 1 an invoice and 2 a delivery note; another value, such
    // as 7, is reported as applied to nothing.
    int Origine = 2;
    // Key of what is paid, read according to Origine: 501 for the note, 601 for the invoice, 701
    // for the instalment.
    int Rigo = 0;
    double Importo = 50;
    QString Riferimento;
    int Documento = 0; // 0: one of its own, numbered as the payment
    QString Tipo = QStringLiteral("AC");
    // An empty string is staged as NULL, that is, a payment without a date.
    QString Data = QStringLiteral("2025-03-15");
    QString Note;
    QString Cliente = QStringLiteral("C001");
};

// Each test starts from one device, one delivery note, one invoice and one open instalment, then
// stages payments with Staged, runs Importa and compares tables, recorded calls and messages.
// Modulo is declared after the objects it works with, so it never outlives them.
struct IncassiFvb : DittaContabileErp {
    QObject Proprietario;
    TBasIncassiProva *Bas = nullptr;
    TRegistriIncassiProva Registri;
    std::unique_ptr<TDMISFvb> Modulo;

    IncassiFvb()
    {
        Bas = new TBasIncassiProva(&Proprietario);
        Bas->SetDatabase(&Db);
        CreaDataModule<TDMISVen>(&Proprietario)->SetDatabase(&Db);
        // The installed pointer refers to a member of this fixture, so the destructor has to
        // withdraw it.
        InstallaServiziRegistri(&Registri);
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
        // The figures are chosen for the remainders: the note totals 50.30, the invoice 122 and
        // the instalment 100. The note's rows are inserted against their NumOrdine, 5012 before
        // 5011, so that a missing sort is noticed. The instalment carries a bank, a bill key and a
        // bill outcome other than 0, so that copying them into a collection row would show.
        Esegui(QStringLiteral(R"SQL(
INSERT INTO FVDispositivi (IdDispositivo, DsDispositivo, IdAgente) VALUES ('D01', 'Palmare', 'A01');
INSERT INTO CfgMovScadenze (IdTipoPagamento, TipoPartita, FlEffetto, FlDare, FlAvere, FlEsposizione) VALUES
    ('RB', 1, 0, 1, 0, 0), ('AC', 1, 0, 0, 1, 0), ('SC', 1, 0, 0, 1, 0);
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdDivisa)
    VALUES (501, 'DT', 2025, 1, 15, '2025-03-10 00:00:00', 'C001', 'EUR');
INSERT INTO BolleCliRighe (KBolleCliT, KBolleCliR, NumOrdine) VALUES (501, 5012, 2048), (501, 5011, 1024);
INSERT INTO BolleCliTot (KBolleCliT, TipoRecord, Progressivo, Importo1) VALUES (501, 'TDC', 1, 50.30);
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdDivisa)
    VALUES (601, 'FV', 2025, 1, 31, '2025-03-11 00:00:00', 'C001', 'EUR');
INSERT INTO FattureCliRighe (KFattCliT, KFattCliR, NumOrdine) VALUES (601, 6011, 1024);
INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1) VALUES (601, 'TDC', 1, 122);
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, Dare, Avere, DareDiv, AvereDiv, IdDivisa, Cambio, NumDocumento, DataDocumento,
                      DataMovimento, IdAgente1, Note, IdBanca, KEffetto, FlEffetto, EsitoEffetto)
    VALUES (701, 1, 2025, 7, 1, 'CL', 'C001', 'RB', '2025-04-30 00:00:00', 100, 0, 100, 0, 'EUR', 1, '7',
            '2025-02-10 00:00:00', '2025-02-10 00:00:00', 'A01', 'Rata fattura 7', 3, 2025000007, 0, 1);
)SQL"));
        Config(QStringLiteral("MaxAbbuono=1"));
    }
    // The message collection is closed here for whichever test opened it, even if an assertion
    // ended that test early. The module goes before the registries are withdrawn, and these before
    // the member they point to is destroyed.
    ~IncassiFvb() override
    {
        FineRaccoltaMessaggi();
        Modulo.reset();
        InstallaServiziRegistri(nullptr);
    }

    // Replaces the options of the module and then clears ConfigDitta, so that a limit read by an
    // earlier run does not survive into the next one. The text goes between quotes as it is and
    // must not contain an apostrophe.
    void Config(const QString &opzioni)
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'SFVB'"));
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SFVB', '01', '%1')")
                   .arg(opzioni));
        ConfigDitta->Clear();
    }

    // Writes a payment and its payment document, the two staging rows that the import joins by
    // KIncassoDoc.
    void Staged(const IncassoFvb &i)
    {
        // With K 3 and no Documento the document key is 3; payments 1 and 2 with Documento 9 share
        // document 9.
        const int doc = i.Documento ? i.Documento : i.K;
        Esegui(QStringLiteral("INSERT INTO FVTMPIncassi (IdDispositivo, KIncasso, KIncassoDoc, FlTipoOrigine, KRigo, "
                              "DataDocumento, DataScadenza, ImportoIncasso, IdTipoMovimento) VALUES ('D01', %1, %2, "
                              "%3, %4, '2025-03-10 00:00:00', NULL, %5, '%6')")
                   .arg(i.K)
                   .arg(doc)
                   .arg(i.Origine)
                   .arg(i.Rigo)
                   .arg(i.Importo)
                   .arg(i.Tipo));
        // OR IGNORE lets several payments name the same document: the first one writes it, and the
        // customer, reference, date and note of the later ones have no effect. The date brings its
        // own quotes, because NULL must go in without them.
        Esegui(QStringLiteral("INSERT OR IGNORE INTO FVTMPIncassiDoc (IdDispositivo, KIncassoDoc, IdConto, "
                              "NumDocIncasso, DataIncasso, ImportoAssegno, Note) VALUES ('D01', %1, '%2', '%3', %4, "
                              "0, '%5')")
                   .arg(doc)
                   .arg(i.Cliente, i.Riferimento,
                        i.Data.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + i.Data + QStringLiteral(" 00:00:00'"),
                        i.Note));
    }

    // Runs the fixture's module unless the test passes one of its own, as the refused posting
    // does.
    bool Importa(TDMISFvb *m = nullptr)
    {
        return (m ? m : Modulo.get())->EseguiImportazioneIncassi(QStringLiteral("D01"), QStringLiteral("A01"));
    }

    // One string per record with the fields joined by a bar. A NULL turns into empty text, so
    // queries that expect a 0 there use COALESCE.
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }
    QString Testo(const QString &sql) { return Valore(sql).toString(); }
    int Intero(const QString &sql) { return Valore(sql).toInt(); }
    // Counts both staging tables together: a payment with its own document counts 2, two payments
    // sharing a document count 3, and 0 means that neither table kept anything.
    int Staging()
    {
        return Intero(QStringLiteral("SELECT (SELECT COUNT(*) FROM FVTMPIncassi) + (SELECT COUNT(*) FROM "
                                     "FVTMPIncassiDoc)"));
    }
    // Deposit, write-off, deposit kind and deposit date of note 501, for example "50 0.3 0
    // 2025-03-15". The numbers pass through double, so 50.30 reads 50.3; a missing date reads as a
    // dash, giving "0 0 0 -" for an untouched note.
    QString Bolla()
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT Acconto, Abbuono, FlTipoAcconto, COALESCE(substr(DataAcconto, 1, "
                                               "10), '-') FROM BolleCliTeste WHERE KBolleCliT = 501"));
        if (!q.next())
            return QString();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(q.value(0).toDouble())
            .arg(q.value(1).toDouble())
            .arg(q.value(2).toInt())
            .arg(q.value(3).toString());
    }
    // The messages in the order they were shown; the tests rely on their positions.
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    QString Log() const { return Mostrati().join(QLatin1Char('\n')); }
};
} // namespace

// A payment of 50 on a note of 50.30: the deposit, the write-off when the remainder is within the
// limit (an overpayment too, by its size), the deposit date and kind; a second payment on a note
// with a write-off drops it. The
// totals are recomputed over the note's rows in order, the customer's balances follow.
TEST_F(IncassiFvb, AccontoEAbbuonoSullaBolla)
{
    struct Caso {
        const char *limite;
        double acconto, abbuono, importo;
        const char *riferimento;
        const char *atteso;
    };
    // Against the total of 50.30: 50 leaves 0.30, written off under a limit of 1 but not under
    // 0,20, which has a decimal comma as in the configuration. Paying 50.30 leaves nothing, and
    // the reference turns the deposit kind to 1. In the fourth case 20 + 30 leaves 0.30 again, yet
    // the earlier write-off is dropped and not replaced. 51 exceeds the total by 0.70, giving
    // -0.7, while the 9.70 excess of 60 is beyond the limit.
    const Caso casi[] = {
        {"1", 0, 0, 50, "", "50 0.3 0 2025-03-15"},
        {"0,20", 0, 0, 50, "", "50 0 0 2025-03-15"},
        {"1", 0, 0, 50.30, "ASS 9", "50.3 0 1 2025-03-15"},
        {"1", 20, 0.30, 30, "", "50 0 0 2025-03-15"},
        {"1", 0, 0, 51, "", "51 -0.7 0 2025-03-15"},
        {"1", 0, 0, 60, "", "60 0 0 2025-03-15"},
    };
    for (const Caso &c : casi) {
        Config(QStringLiteral("MaxAbbuono=") + QLatin1String(c.limite));
        // The cases share note 501, so the deposit written by the previous one is overwritten
        // first. The date goes back to NULL, so that the date found afterwards comes from this
        // run.
        Esegui(QStringLiteral("UPDATE BolleCliTeste SET Acconto = %1, Abbuono = %2, DataAcconto = NULL WHERE "
                              "KBolleCliT = 501")
                   .arg(c.acconto)
                   .arg(c.abbuono));
        // Without this the exact comparisons below would also see the calls and messages of the
        // earlier cases.
        Bas->Totali.clear();
        Registri.Saldi.clear();
        Ui.MessaggiPersonalizzati.clear();
        Staged({.Rigo = 501, .Importo = c.importo, .Riferimento = QLatin1String(c.riferimento)});
        ASSERT_TRUE(Importa()) << c.limite << Log().toStdString();
        EXPECT_EQ(Bolla(), QLatin1String(c.atteso)) << c.limite;
        const QString atteso = QLatin1String(c.atteso);
        // Deposit and write-off are cut from the expected note text, so the totals must be
        // requested with the values that end up stored. The rows come as 5011,5012, by NumOrdine
        // and not by insertion.
        EXPECT_EQ(Bas->Totali, QStringList{QStringLiteral("0 op1 TRSBolleTotC acconto %1 abbuono %2 righe 5011,5012 ")
                                               .arg(atteso.section(QLatin1Char(' '), 0, 0),
                                                    atteso.section(QLatin1Char(' '), 1, 1))});
        EXPECT_EQ(Registri.Saldi, QStringList{QStringLiteral("CL C001 0")});
        // The part in angle brackets identifies the payment by origin, reference and staged
        // document date, 10/03, not by the collection date of 15/03. An empty reference leaves two
        // blanks.
        EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Aggiornato documento cliente C001 - documento DT/15 del "
                                                         "10/03/2025 da <2 / %1 del 10/03/2025>")
                                              .arg(QLatin1String(c.riferimento))});
        EXPECT_EQ(Staging(), 0);
    }
}

// Invoices: one already posted is listed and left alone, the run committed but false; a credit
// note on an invoice already assigned is listed (its type whatever its case); an open invoice
// takes the deposit without a deposit date.
TEST_F(IncassiFvb, Fatture)
{
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, "
                          "IdCliente, FlContab) VALUES (602, 'FV', 2025, 1, 32, '2025-03-12 00:00:00', 'C001', 1), "
                          "(603, 'NC', 2025, 1, 33, '2025-03-13 00:00:00', 'C001', 0)"));
    // The reference to invoice 601 is what makes credit note 603 count as already assigned.
    Esegui(QStringLiteral("UPDATE FattureCliTeste SET KFatturaRif = 601 WHERE KFattCliT = 603"));
    Staged({.K = 1, .Origine = 1, .Rigo = 602, .Importo = 10, .Riferimento = QStringLiteral("R1")});
    Staged({.K = 2, .Origine = 1, .Rigo = 603, .Importo = 20, .Tipo = QStringLiteral("nc")});
    // 122 less 121.5 leaves 0.5, within the limit of 1, so this invoice is closed with a
    // write-off.
    Staged({.K = 3, .Origine = 1, .Rigo = 601, .Importo = 121.5});
    // False here means that something was refused, not that the run was undone: invoice 601 keeps
    // its deposit and the staging tables are emptied, the refused payments included.
    EXPECT_FALSE(Importa());
    EXPECT_EQ(Righe(QStringLiteral("SELECT KFattCliT, Acconto, Abbuono, FlTipoAcconto FROM FattureCliTeste ORDER BY 1")),
              (QStringList{"601|121.5|0.5|0", "602|0|0|0", "603|0|0|0"}));
    EXPECT_EQ(Bas->Totali, QStringList{QStringLiteral("1 op1 TRSFattureTotC acconto 121.5 abbuono 0.5 righe 6011 ")});
    EXPECT_EQ(Registri.Saldi, QStringList{QStringLiteral("CL C001 1")});
    EXPECT_EQ(Staging(), 0);
    const QStringList log = Mostrati();
    // One message for the updated invoice, three heading lines of the report, two refused payments
    // and the closing line make 7. The refused rows are therefore at 4 and 5.
    ASSERT_EQ(log.size(), 7) << Log().toStdString();
    EXPECT_EQ(log[0], QStringLiteral("Aggiornato documento cliente C001 - documento FV/31 del 11/03/2025 da "
                                     "<1 /  del 10/03/2025>"));
    EXPECT_EQ(log[4], QStringLiteral("C001     FV/32      12/03/2025          10,00 Documento già contabilizzato"
                                     "                                "));
    // The error text is padded to a column of 60: 39 characters and 21 blanks.
    EXPECT_EQ(log[5], QStringLiteral("C001     NC/33      13/03/2025          20,00 Nota di credito già assegnata a "
                                     "fattura") + QString(21, QLatin1Char(' ')));
}

// A delivery note is checked for invoicing, then posting, then invoiced rows, in that order; each
// refusal is a report row naming the note, the staged payment goes all the same.
TEST_F(IncassiFvb, BolleNonIncassabili)
{
    struct Caso {
        const char *aggiorna;
        const char *errore;
    };
    // The first case sets both flags, so the invoicing message proves that this check comes before
    // the posting one. The third marks one of the two rows, which is enough to refuse the whole
    // note.
    const Caso casi[] = {
        {"UPDATE BolleCliTeste SET FlGenFattura = 1, FlContab = 1", "Documento già fatturato"},
        {"UPDATE BolleCliTeste SET FlContab = 1", "Documento già contabilizzato"},
        {"UPDATE BolleCliRighe SET FlGenFattura = 1 WHERE KBolleCliR = 5012", "Documento con righe già fatturate"},
    };
    for (const Caso &c : casi) {
        // Flags are cleared on head and rows, because a flag left by the previous case would be
        // met first and hide the one under test.
        Esegui(QStringLiteral("UPDATE BolleCliTeste SET FlGenFattura = 0, FlContab = 0"));
        Esegui(QStringLiteral("UPDATE BolleCliRighe SET FlGenFattura = 0"));
        Esegui(QLatin1String(c.aggiorna));
        Ui.MessaggiPersonalizzati.clear();
        Staged({.Rigo = 501});
        EXPECT_FALSE(Importa());
        EXPECT_EQ(Bolla(), QStringLiteral("0 0 0 -"));
        EXPECT_TRUE(Bas->Totali.isEmpty());
        EXPECT_EQ(Staging(), 0);
        const QStringList log = Mostrati();
        // Nothing was updated, so the report stands alone: three heading lines, the refused row at
        // index 3 and the closing line.
        ASSERT_EQ(log.size(), 5) << Log().toStdString();
        // The error begins at position 46, after columns of 8, 10, 10 and 14 characters with a
        // blank following each.
        EXPECT_EQ(log[3].mid(46).trimmed(), QString::fromUtf8(c.errore));
        EXPECT_TRUE(log[3].startsWith(QStringLiteral("C001     DT/15      10/03/2025"))) << log[3].toStdString();
    }
}

// A payment on an instalment leaving 0.50: the collection row and, within the limit (the limit
// itself included), the write-off row, both posted in the order written; the collection row keeps
// the instalment's own data but none of its bill, state and posting fields.
TEST_F(IncassiFvb, IncassoSuScadenzaConResiduo)
{
    struct Caso {
        const char *limite;
        bool abbuono;
    };
    // 100 less 99.5 leaves 0.50: a limit of 1 or of exactly 0,50 writes it off, 0,49 leaves it
    // open.
    for (const Caso &c : {Caso{"1", true}, Caso{"0,50", true}, Caso{"0,49", false}}) {
        // Removes the rows generated by the previous case but leaves the state of instalment 701
        // as it was. The last case thus starts from state 1 and must bring it back to 0.
        Esegui(QStringLiteral("DELETE FROM Scadenze WHERE KScadenze <> 701"));
        Config(QStringLiteral("MaxAbbuono=") + QLatin1String(c.limite));
        Ui.MessaggiPersonalizzati.clear();
        Staged({.Origine = 0, .Rigo = 701, .Importo = 99.5, .Riferimento = QStringLiteral("ASS 0042"),
                .Note = QStringLiteral("Saldo fattura")});
        ASSERT_TRUE(Importa()) << c.limite << Log().toStdString();
        // The zeros after the note are bank, bill key and bill outcome, which are 3, 2025000007
        // and 1 on the instalment. The write-off row carries neither the reference nor the note of
        // the payment.
        const QStringList attese =
            c.abbuono ? QStringList{"AC|2025-03-15|0|99.5|ASS 0042|Saldo fattura|0|0|0|EUR|1|99.5",
                                    "SC|2025-03-15|0|0.5|||0|0|0|EUR|1|0.5"}
                      : QStringList{"AC|2025-03-15|0|99.5|ASS 0042|Saldo fattura|0|0|0|EUR|1|99.5"};
        EXPECT_EQ(Righe(QStringLiteral(
                      "SELECT IdTipoMovimento, substr(DataMovimento, 1, 10), Dare, Avere, EstremiPag, "
                      "COALESCE(Note, ''), IdBanca, KEffetto, COALESCE(EsitoEffetto, 0), IdDivisaMov, CambioMov, "
                      "ImportoMov FROM Scadenze WHERE KScadenze <> 701 ORDER BY KScadenze")),
                  attese)
            << c.limite;
        // Counts the rows that break the rule, so 0 is the good result: each generated row must be
        // linked to an accounting entry and keep the year, protocol, instalment number and agent
        // of 701.
        EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE KScadenze <> 701 AND (KMovCon = 0 OR "
                                        "Esercizio <> 2025 OR Protocollo <> 7 OR NumRata <> 1 OR IdAgente1 <> 'A01')")),
                  0);
        // 99.5 collected and 0.5 written off cover the 100 and close the instalment; without the
        // write-off it stays open.
        EXPECT_EQ(Intero(QStringLiteral("SELECT FlStato FROM Scadenze WHERE KScadenze = 701")), c.abbuono ? 1 : 0)
            << c.limite;
        const QStringList log = Mostrati();
        ASSERT_GE(log.size(), 1);
        // Two documents are named: the instalment's, number 7 of 10/02, and the device's, ASS 0042
        // of 10/03.
        EXPECT_EQ(log[0], QStringLiteral("Generato incasso per cliente C001 - documento 7 del 10/02/2025 da "
                                         "<0 / ASS 0042 del 10/03/2025>"));
        EXPECT_EQ(log.contains(QStringLiteral("Generato abbuono su incasso per cliente C001 - documento 7 del "
                                              "10/02/2025 da <0 / ASS 0042 del 10/03/2025>")),
                  c.abbuono);
        EXPECT_EQ(Staging(), 0);
    }
    // Three runs make three entries, so a collection and its write-off are booked together in one.
    // Deleting the instalment rows between cases does not lower this count.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")), 3);
}

// A payment applied to nothing (origin 0 without an instalment, an unknown origin) is listed and
// its staging rows go; two payments of one payment document leave no payment document behind.
TEST_F(IncassiFvb, IncassiNonAssociatiEDocumentoComune)
{
    Staged({.K = 1, .Origine = 0, .Rigo = 0, .Importo = 12, .Riferimento = QStringLiteral("X1"), .Documento = 9});
    // The key 501 exists as a delivery note, but with origin 7 it must not be looked up there: the
    // note is checked to be untouched at the end.
    Staged({.K = 2, .Origine = 7, .Rigo = 501, .Importo = 8, .Riferimento = QStringLiteral("X1"), .Documento = 9});
    // With the collection open, the whole report can be read back as one string and its layout
    // compared line by line. The fixture's destructor closes it.
    AvviaRaccoltaMessaggi();
    EXPECT_FALSE(Importa());
    EXPECT_EQ(MessaggiRaccolti(),
              QStringLiteral(
                  "******************************* INIZIO SEGNALAZIONI DI ERRORE IMPORTAZIONE INCASSI "
                  "***********************\n"
                  "CLIENTE  DOCUMENTO  DEL        IMP. INCASSATO ERRORE                                             "
                  "         \n"
                  "======== ========== ========== ============== ==================================================="
                  "=========\n"
                  "C001     Scadenza su doc.  X110/03/2025          12,00 Incasso non associato a documento o scadenza"
                  "                \n"
                  "C001      X1        10/03/2025           8,00 Incasso non associato a documento o scadenza       "
                  "         \n"
                  "******************************* FINE SEGNALAZIONI DI ERRORE IMPORTAZIONE INCASSI "
                  "*************************"));
    EXPECT_EQ(Staging(), 0);
    EXPECT_EQ(Bolla(), QStringLiteral("0 0 0 -"));
}

// The posting refuses: its message and the line of the run, and nothing of the run stays (the note's
// deposit, the instalment's rows, the staging deletions); the report still lists the refused rows.
TEST_F(IncassiFvb, PostingRifiutatoAnnullaTutto)
{
    // The replacement takes the name the factory looks up, and the real class is put back as soon
    // as the module exists. Otherwise later tests in the same process would get a posting that
    // refuses.
    RegistraClasseDataModule(QStringLiteral("TDMISFvb"), TFvbPostingRifiutato::staticMetaObject, true, false);
    std::unique_ptr<TDMISFvb> m(CreaDataModule<TDMISFvb>(nullptr));
    RegistraClasseDataModule(QStringLiteral("TDMISFvb"), TDMISFvb::staticMetaObject, true, false);
    // Confirms that the factory really built the replacement; with the real module the test would
    // prove nothing about a refusal.
    auto *rifiutato = dynamic_cast<TFvbPostingRifiutato *>(m.get());
    ASSERT_NE(rifiutato, nullptr);
    m->SetDatabase(&Db);
    Esegui(QStringLiteral("UPDATE FattureCliTeste SET FlContab = 1"));
    Staged({.K = 1, .Origine = 1, .Rigo = 601, .Importo = 5});
    Staged({.K = 2, .Rigo = 501});
    Staged({.K = 3, .Origine = 0, .Rigo = 701, .Importo = 99.5});
    EXPECT_FALSE(Importa(m.get()));
    // The keys of the collection of 99.5 and of its 0.5 write-off; the payments on the invoice and
    // on the note send nothing to the posting.
    EXPECT_EQ(rifiutato->Ricevute.size(), 2);
    const QStringList log = Mostrati();
    // The note updated, the collection and the write-off generated, then the error at 3; after it
    // three heading lines, the refused invoice at 7 and the closing line.
    ASSERT_EQ(log.size(), 9) << Log().toStdString();
    EXPECT_EQ(log[3], QStringLiteral("Errore in generazione movimento contabile incassi\r\nIl record non è stato "
                                     "importato"));
    EXPECT_TRUE(log[7].endsWith(QStringLiteral("Documento già contabilizzato                                ")));
    EXPECT_EQ(Bolla(), QStringLiteral("0 0 0 -"));
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), 1);
    EXPECT_EQ(Intero(QStringLiteral("SELECT FlStato FROM Scadenze")), 0);
    // Three payments with a document each. Even the refused invoice payment, which a committed run
    // would clear, is still staged.
    EXPECT_EQ(Staging(), 6);
}

// What the run cannot take is refused with a clear message and nothing of it kept: a head or an
// instalment that is not there (the earlier payments undone), an amount of 0, a currency the
// company does not know, a balance the registries refuse; before anything, a negative write-off
// limit, payments without their payment document, a device that is not registered.
TEST_F(IncassiFvb, DatiNonValidi)
{
    // The preparation is an SQL statement, an empty string for none, or the word saldi, which
    // makes the registries refuse the balance instead.
    struct Caso {
        const char *preparazione;
        IncassoFvb incasso;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"", {.K = 2, .Origine = 1, .Rigo = 999}, "Errore in lettura testa fattura per incasso <1 /  del 10/03/2025>"},
        {"", {.K = 2, .Origine = 2, .Rigo = 998}, "Errore in lettura testa DDT per incasso <2 /  del 10/03/2025>"},
        {"", {.K = 2, .Origine = 0, .Rigo = 997}, "Errore in aggiornamento scadenza <0 /  del 10/03/2025>"},
        {"", {.K = 2, .Origine = 2, .Rigo = 501, .Importo = 0}, "Importo incassato nullo o negativo <2 /  del 10/03/2025>"},
        {"UPDATE BolleCliTeste SET IdDivisa = 'XYZ'", {.K = 2, .Rigo = 501}, "Errore in aggiornamento DDT <2 /  del 10/03/2025>"},
        {"saldi", {.K = 2, .Rigo = 501}, "Errore in aggiornamento DDT <2 /  del 10/03/2025>"},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM FVTMPIncassi"));
        Esegui(QStringLiteral("DELETE FROM FVTMPIncassiDoc"));
        // One case gives the note an unknown currency, which would make the following ones fail
        // for the wrong reason.
        Esegui(QStringLiteral("UPDATE BolleCliTeste SET IdDivisa = 'EUR', Acconto = 0, Abbuono = 0"));
        Registri.Esito = QLatin1String(c.preparazione) != QLatin1String("saldi");
        // Runs the preparation only when it is SQL: the word saldi has already set Esito to false,
        // and an empty string has nothing to execute.
        if (Registri.Esito && *c.preparazione)
            Esegui(QLatin1String(c.preparazione));
        Ui.MessaggiPersonalizzati.clear();
        // A valid payment on the instalment comes before the bad one, so that there is work to
        // undo when the run fails.
        Staged({.K = 1, .Origine = 0, .Rigo = 701, .Importo = 30});
        Staged(c.incasso);
        EXPECT_FALSE(Importa());
        // The message is searched for among the others, since the payment handled earlier may have
        // shown its own.
        EXPECT_TRUE(Mostrati().contains(QString::fromUtf8(c.messaggio) +
                                        QStringLiteral("\r\nIl record non è stato importato")))
            << c.messaggio << '\n'
            << Log().toStdString();
        // Both payments and both documents are still staged, and the collection row of 30 is gone
        // from the instalments, leaving 701 alone.
        EXPECT_EQ(Staging(), 4) << c.messaggio;
        EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM Scadenze")), 1) << c.messaggio;
        EXPECT_EQ(Bolla(), QStringLiteral("0 0 0 -")) << c.messaggio;
    }
    // The last case left the registries refusing.
    Registri.Esito = true;

    Esegui(QStringLiteral("DELETE FROM FVTMPIncassi"));
    Esegui(QStringLiteral("DELETE FROM FVTMPIncassiDoc"));
    Staged({.K = 1, .Rigo = 501});
    // For refusals that come before any payment is handled: the message must be the only one
    // shown. It expects exactly one payment staged with its document, hence the 2.
    const auto rifiuto = [&](const QString &atteso) {
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_FALSE(Importa());
        EXPECT_EQ(Mostrati(), QStringList{atteso + QStringLiteral(": incassi non importati")});
        EXPECT_EQ(Staging(), 2);
        EXPECT_EQ(Bolla(), QStringLiteral("0 0 0 -"));
    };
    Config(QStringLiteral("MaxAbbuono=-1"));
    rifiuto(QStringLiteral("Abbuono massimo negativo nella configurazione della forza vendite"));
    Config(QStringLiteral("MaxAbbuono=1"));
    // Inserted directly because Staged would also create the documents 70 and 80. The count in the
    // staging tables becomes 4, so this check is written out instead of using rifiuto. Both keys
    // must appear in a single message.
    Esegui(QStringLiteral("INSERT INTO FVTMPIncassi (IdDispositivo, KIncasso, KIncassoDoc, FlTipoOrigine, KRigo, "
                          "ImportoIncasso) VALUES ('D01', 7, 70, 2, 501, 5), ('D01', 8, 80, 2, 501, 5)"));
    Ui.MessaggiPersonalizzati.clear();
    EXPECT_FALSE(Importa());
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "Documento di pagamento mancante per gli incassi <7, 8>: incassi non importati")});
    // Brings the staging tables back to the two rows that rifiuto counts.
    Esegui(QStringLiteral("DELETE FROM FVTMPIncassi WHERE KIncasso IN (7, 8)"));
    Esegui(QStringLiteral("DELETE FROM FVDispositivi"));
    rifiuto(QStringLiteral("Dispositivo <D01> non censito"));
}

// A payment the device left undated is collected today: the note's deposit date, and the
// instalment's collection and write-off rows alike, so that the posting books both on one day.
TEST_F(IncassiFvb, IncassoSenzaData)
{
    const QString oggi = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const int anno = QDate::currentDate().year();
    // The posting falls in the current year, which needs its own accounting year; OR IGNORE keeps
    // the row if that year is already present. The single argument fills each %1 in the text.
    Esegui(QStringLiteral("INSERT OR IGNORE INTO ProtContabili (Esercizio, DataInizio, DataFine, NumeroMesi, "
                          "EsercizioPrec, EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale, Progressivo) VALUES "
                          "(%1, '%1-01-01 00:00:00', '%1-12-31 00:00:00', 12, 0, 0, 0, 0, 0, 0)")
               .arg(anno));
    Staged({.K = 1, .Rigo = 501, .Data = QString()});
    Staged({.K = 2, .Origine = 0, .Rigo = 701, .Importo = 99.5, .Data = QString()});
    ASSERT_TRUE(Importa()) << Log().toStdString();
    EXPECT_EQ(Bolla(), QStringLiteral("50 0.3 0 ") + oggi);
    // Movement date and due date are both today, on the collection as on the write-off.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdTipoMovimento, substr(DataMovimento, 1, 10), substr(DataScadenza, 1, 10) "
                                   "FROM Scadenze WHERE KScadenze <> 701 ORDER BY KScadenze")),
              (QStringList{QStringLiteral("AC|%1|%1").arg(oggi), QStringLiteral("SC|%1|%1").arg(oggi)}));
    // One entry covers the two instalment rows; the deposit on the note adds none.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")), 1);
}

#include "test_fvb_incassi.moc"
