// The posting blocks of the general ledger: heads from the first row, the deletion of an entry,
// the rows' descriptions, the open item under a bill, the causal's options, the invoice behind an
// entry.
#include "ditta_generale.h"

#include "base/errori.h"
#include "context/record_condivisi.h"
#include "data/query.h"

#include <gtest/gtest.h>

namespace
{
// Six heads and nine rows. Details the tests rely on: the rows of entries 10 and 11 belong to 2024
// but have competence year 2025, the year whose balances they move; account 77777777 is the one
// without a balance record; rows 201 and 221 share open item 2024/7 of kind 1, while 211 has kind
// 2 and 231 year 2023. The invoice tables point to a row key, not to a head: invoice 501 refers to
// row 202 of entry 20.
const char *Movimenti = R"(
INSERT INTO MovContabiliT (KMovConT, Esercizio, Protocollo, DataMovimento, IdCausale, NumDocumento) VALUES
  (10, 2024, 5, '2024-02-01 00:00:00', 'GI', ''), (11, 2024, 6, '2024-02-02 00:00:00', 'GI', ''),
  (20, 2024, 20, '2024-02-03 00:00:00', 'FV', 'H-77'), (21, 2024, 21, '2024-02-04 00:00:00', 'FA', ''),
  (22, 2024, 22, '2024-02-05 00:00:00', 'GI', ''), (23, 2024, 23, '2024-02-06 00:00:00', 'FA', '');
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, IdContoTp, IdConto, EsercizioComp, Dare, Avere,
  FlTipoPartita, EsercizioPart, ProtocolloPart) VALUES
  (101, 10, 2024, 5, 'SC', '01010001', 2025, 40, 0, 0, 0, 0), (102, 10, 2024, 5, 'SC', '05010001', 2025, 0, 40, 0, 0, 0),
  (111, 11, 2024, 6, 'SC', '01010001', 2025, 5, 0, 0, 0, 0), (112, 11, 2024, 6, 'SC', '77777777', 2025, 0, 5, 0, 0, 0),
  (201, 20, 2024, 20, 'CL', '00000001', 2024, 122, 0, 1, 2024, 7), (202, 20, 2024, 20, 'SC', '05010001', 2024, 0, 122, 0, 0, 0),
  (211, 21, 2024, 21, 'FO', '00000009', 2024, 0, 50, 2, 2024, 7), (221, 22, 2024, 22, 'SC', '01010001', 2024, 1, 0, 1, 2024, 7),
  (231, 23, 2024, 23, 'FO', '00000009', 2024, 0, 9, 1, 2023, 7);
INSERT INTO FattureCliTeste VALUES (501, 202);
INSERT INTO FattureForTeste VALUES (601, 211);
INSERT INTO CLVFattureTeste VALUES (701, 231);
)";

// Returns debit, credit and balance as one text, such as "60 40 20". The year is fixed at 2025,
// the competence year of the entries being deleted. A missing record gives an empty string.
QString SaldoCorrente(DittaGenerale &d, const char *conto)
{
    return d.Righe(QStringLiteral("SELECT DareCorrente, AvereCorrente, SaldoCorrente FROM ContiSaldi WHERE IdConto = '%1' AND "
                                  "Esercizio = 2025")
                       .arg(QLatin1String(conto)))
        .join(QLatin1Char('|'));
}
} // namespace

TEST(GeneraleMovimenti, CreaTestaMovimento)
{
    DittaGenerale d;
    // The filter matches no record, so both tables start empty and hold only what the test
    // appends.
    auto testa = d.Tabella(QStringLiteral("MovContabiliT"), QStringLiteral("KMovConT"), QStringLiteral("KMovConT = -1"));
    auto rigo = d.Tabella(QStringLiteral("MovContabili"), QStringLiteral("KMovCon"), QStringLiteral("KMovCon = -1"));
    // Leaves the row in insert state, as a posting routine would before it has a head. Key 999 is
    // deliberately false, to show that it is not copied, and a competence of 0 leaves that field
    // unset.
    const auto primoRigo = [&](TDateTime competenza) {
        rigo->Append();
        rigo->FieldByName(QStringLiteral("KMovConT"))->SetAsInteger(999);
        rigo->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(2024);
        rigo->FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(8);
        rigo->FieldByName(QStringLiteral("DataMovimento"))->SetAsFloat(Giorno(2024, 2, 10));
        if (competenza > 0)
            rigo->FieldByName(QStringLiteral("DataCompetenza"))->SetAsFloat(competenza);
        rigo->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("FV"));
        rigo->FieldByName(QStringLiteral("NumDocumento"))->SetAsString(QStringLiteral("X1"));
    };
    primoRigo(0);
    ASSERT_TRUE(d.Modulo->CreaTestaMovimento(testa.get(), rigo.get()));
    // The head keeps its own counter; the row, still being inserted, takes it.
    const int chiave = testa->FieldByName(QStringLiteral("KMovConT"))->AsInteger();
    EXPECT_GT(chiave, 0);
    EXPECT_NE(chiave, 999);
    EXPECT_EQ(rigo->State(), dsInsert);
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("KMovConT"))->AsInteger(), chiave);
    // Read back through SQL, which shows that the head was really written. With no competence date
    // the movement date is used: 10 February 2024 gives year 2024 and month 2.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT Esercizio, Protocollo, IdCausale, NumDocumento, DataCompetenza, AnnoCompetenza, "
                                     "MeseCompetenza FROM MovContabiliT WHERE KMovConT = %1")
                          .arg(chiave)),
              QStringList{QStringLiteral("2024 8 FV X1 2024-02-10 00:00:00 2024 2")});
    // The row is posted so that the next call starts from a fresh insert.
    rigo->Post();

    // A competence date given is kept; its year and month are worked out all the same.
    primoRigo(Giorno(2023, 12, 31));
    ASSERT_TRUE(d.Modulo->CreaTestaMovimento(testa.get(), rigo.get()));
    // Year and month follow the competence date, here 2023 and 12, and not the 2024 of the row's
    // Esercizio.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT DataCompetenza, AnnoCompetenza, MeseCompetenza FROM MovContabiliT WHERE KMovConT = %1")
                          .arg(testa->FieldByName(QStringLiteral("KMovConT"))->AsInteger())),
              QStringList{QStringLiteral("2023-12-31 00:00:00 2023 12")});
    // A second head takes a new counter value, so the two entries do not share a key.
    EXPECT_NE(testa->FieldByName(QStringLiteral("KMovConT"))->AsInteger(), chiave);
    rigo->Cancel();
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
}

TEST(GeneraleMovimenti, CreaTestaMovimentoIva)
{
    DittaGenerale d;
    auto testa = d.Tabella(QStringLiteral("MovIvaT"), QStringLiteral("KRegIvaT"), QStringLiteral("KRegIvaT = -1"));
    auto rigo = d.Tabella(QStringLiteral("MovIva"), QStringLiteral("KRegiva"), QStringLiteral("KRegiva = -1"));
    // The same tables serve both passes: first the head is left pending, then it is written.
    for (const bool scrittura : {false, true}) {
        rigo->Append();
        rigo->FieldByName(QStringLiteral("KRegiva"))->SetAsInteger(scrittura ? 2 : 1);
        rigo->FieldByName(QStringLiteral("Imponibile"))->SetAsFloat(100);
        rigo->FieldByName(QStringLiteral("Imposta"))->SetAsFloat(22);
        rigo->FieldByName(QStringLiteral("DataMovimento"))->SetAsFloat(Giorno(2024, 5, 6));
        ASSERT_TRUE(d.Modulo->CreaTestaMovimentoIva(testa.get(), rigo.get(), scrittura));
        // The key is already assigned and copied to the row when the head is still unposted, so a
        // caller can link rows before deciding to save.
        EXPECT_EQ(rigo->FieldByName(QStringLiteral("KRegIvaT"))->AsInteger(),
                  testa->FieldByName(QStringLiteral("KRegIvaT"))->AsInteger());
        // The totals are the caller's to add up; the head is written only when asked.
        EXPECT_EQ(testa->State(), scrittura ? dsBrowse : dsInsert);
        // The row carries 100 and 22, yet the head must show 0. Were the method to copy them, a
        // caller that adds up its rows would count the first one twice.
        for (const char *c : {"Imponibile", "Imposta", "TotDocumento", "ImponibileDiv", "ImpostaDiv", "TotDocumentoDiv"})
            EXPECT_EQ(testa->FieldByName(QLatin1String(c))->AsFloat(), 0) << c;
        // The second pass finds one head, not two, because the pending head of the first pass is
        // cancelled below.
        EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovIvaT")).toInt(), scrittura ? 1 : 0);
        if (!scrittura)
            testa->Cancel();
        rigo->Cancel();
    }
}

TEST(GeneraleMovimenti, EliminaMovContabile)
{
    DittaGenerale d(QString::fromUtf8(Movimenti));
    auto teste = d.Tabella(QStringLiteral("MovContabiliT"), QStringLiteral("KMovConT"), QStringLiteral("KMovConT = -1"));
    auto righe = d.Tabella(QStringLiteral("MovContabili"), QStringLiteral("KMovCon"), QStringLiteral("KMovCon = -1"));
    auto saldi = d.Tabella(QStringLiteral("ContiSaldi"), QStringLiteral("IdContoTp;IdConto;Esercizio"),
                           QStringLiteral("Esercizio = -1"));
    // Packs two counts into one number, heads times 100 plus rows, so one comparison covers both
    // tables. It stays readable while there are fewer than 100 rows.
    const auto conta = [&] {
        return d.Valore(QStringLiteral("SELECT (SELECT COUNT(*) FROM MovContabiliT) * 100 + COUNT(*) FROM MovContabili")).toInt();
    };
    // Keys that do not exist: nothing to do.
    for (const int k : {0, -1, 999})
        for (const bool testa : {true, false})
            EXPECT_TRUE(d.Modulo->EliminaMovContabile(k, teste.get(), righe.get(), saldi.get(), testa));
    // 609 stands for 6 heads and 9 rows: nothing was touched.
    EXPECT_EQ(conta(), 609);

    // By the head: every row goes with its balance, then the head.
    EXPECT_TRUE(d.Modulo->EliminaMovContabile(10, teste.get(), righe.get(), saldi.get(), true));
    // Entry 10 took its head and its two rows, leaving 5 heads and 7 rows.
    EXPECT_EQ(conta(), 507);
    // Row 101 had a debit of 40, which comes off the account's debit of 100; credit stays 40 and
    // the balance falls to 20. Row 102 does the same on the credit side of the other account, from
    // 300 to 260.
    EXPECT_EQ(SaldoCorrente(d, "01010001"), QStringLiteral("60 40 20"));
    EXPECT_EQ(SaldoCorrente(d, "05010001"), QStringLiteral("0 260 -260"));
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());

    // By a row whose fellow has no balance record: told, false, the rest left to the caller's rollback.
    EXPECT_FALSE(d.Modulo->EliminaMovContabile(111, teste.get(), righe.get(), saldi.get(), false));
    // One failure gives two messages in this order: the balance update names the account and year,
    // then the deletion reports that it stopped.
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati.size(), 2);
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati.value(0).testo, QStringLiteral("Errore in storno saldi conti. Conto <77777777> Esercizio <2025>"));
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati.value(1).testo, QStringLiteral("Errore in aggiornamento saldi contabili"));
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT WHERE KMovConT = 11")).toInt(), 1);
}

// The description must fit in 30 characters. The method shortens its parts according to the length
// of the document number, and cuts the end only if the text is still too long.
TEST(GeneraleMovimenti, FormattaDsRigoCont)
{
    DittaGenerale d;
    const TDateTime data = Giorno(2024, 3, 5);
    struct Caso {
        int Tipo, Registro, Numero;
        QString Documento;
        QString Atteso;
    };
    // The number is trimmed and keeps its last ten characters: FT-2024/000123 becomes 024/000123.
    // Kinds 4 and 5 give up space in steps. Seven characters fit with a four-digit year, exactly
    // 30 in all; eight would make 31, so the year drops to two digits; ten would again make 31, so
    // the protocol is padded to five digits instead of six. Padding is a minimum width: 1234567
    // stays whole. Unknown kinds give an empty text.
    const Caso casi[] = {
        {0, 0, 0, QStringLiteral("  FT-2024/000123 "), QStringLiteral("DOC. 024/000123 DEL 05/03/2024")},
        {1, 3, 45, QStringLiteral("A1"), QStringLiteral("PR.03/000045 DEL 05/03/2024")},
        {3, 12, 1234567, QString(), QStringLiteral("PR.12/1234567 DEL 05/03/2024")},
        {4, 1, 45, QStringLiteral("123456789012"), QStringLiteral("PR.00045 N.3456789012 05/03/24")},
        {5, 1, 45, QStringLiteral("12345678"), QStringLiteral("PR.000045 N.12345678 05/03/24")},
        {4, 1, 45, QStringLiteral("1234567"), QStringLiteral("PR.000045 N.1234567 05/03/2024")},
        {4, 1, 45, QString(), QStringLiteral("PR.000045 N. 05/03/2024")},
        {4, 1, 45, QStringLiteral("O'Brien \"1\"").repeated(4), QStringLiteral("PR.00045 N.'Brien \"1\" 05/03/24")},
        {0, 0, 0, QStringLiteral("X"), QStringLiteral("DOC. X DEL 05/03/2024")},
        {9, 1, 1, QStringLiteral("X"), QString()},
        {-1, 1, 1, QStringLiteral("X"), QString()},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(d.Modulo->FormattaDsRigoCont(c.Tipo, c.Registro, c.Numero, c.Documento, data, {}, {}, {}, {}), c.Atteso)
            << c.Tipo << " " << c.Documento.toStdString();
    // The caller's words, the whole cut to 30 characters.
    EXPECT_EQ(d.Modulo->FormattaDsRigoCont(0, 0, 0, QStringLiteral("77"), data, QStringLiteral("FATTURA NUMERO"), {}, {},
                                           QStringLiteral("DEL GIORNO")),
              QStringLiteral("FATTURA NUMERO 77 DEL GIORNO 0"));
}

TEST(GeneraleMovimenti, DescrizioniDaFormato)
{
    DittaGenerale d(QString::fromUtf8(Movimenti));
    auto rigo = d.Tabella(QStringLiteral("MovContabili"), QStringLiteral("KMovCon"), QStringLiteral("KMovCon = -1"));
    // The blanks and the eleven-character number are there to show trimming and the cut to the
    // last ten.
    d.Esegui(QStringLiteral("UPDATE MovContabili SET NumDocumento = '  2024/000123 ', DataDocumento = '2024-03-05 00:00:00', "
                            "IdCausale = 'FV' WHERE KMovCon = 201"));
    // The table was opened on key -1, so Locate has to fetch the record from the database and not
    // just search the rows already loaded.
    ASSERT_TRUE(rigo->Locate(QStringLiteral("KMovCon"), 201, {}));
    // The head is optional; without it a field that is empty in the row simply stays empty.
    const auto decodifica = [&](const char *formato, TDataSet *testa = nullptr) {
        return d.Modulo->DecodificaDescMovContabile(QString::fromUtf8(formato), rigo.get(), testa);
    };
    // Field names match in any letter case. The document number is shortened as above and dates
    // are written with a two-digit year.
    EXPECT_EQ(decodifica("FT [NUMDOCUMENTO] DEL [DataDocumento]"), QStringLiteral("FT 024/000123 DEL 05/03/24"));
    EXPECT_EQ(decodifica("[numdocumento]/[NumDocumento]"), QStringLiteral("024/000123/024/000123"));
    EXPECT_EQ(decodifica("Es. [Esercizio] prot. [Protocollo]"), QStringLiteral("Es. 2024 prot. 20"));
    // Brackets that close nothing stay text; a name that is no field disappears.
    EXPECT_EQ(decodifica("["), QStringLiteral("["));
    EXPECT_EQ(decodifica("]x["), QStringLiteral("]x["));
    EXPECT_EQ(decodifica("A [NUMDOCUMENTO"), QStringLiteral("A [NUMDOCUMENTO"));
    EXPECT_EQ(decodifica("A[Inesistente]B"), QStringLiteral("AB"));
    // The first opening bracket pairs with the first closing one, so the name read is "[Dare",
    // which is no field. It disappears and the last bracket is left as text.
    EXPECT_EQ(decodifica("[[Dare]]"), QStringLiteral("]"));
    EXPECT_EQ(decodifica(""), QString());

    // An empty value of the row takes the head's; a head without the field gives nothing.
    auto testa = d.Tabella(QStringLiteral("MovContabiliT"), QStringLiteral("KMovConT"), QStringLiteral("KMovConT = -1"));
    ASSERT_TRUE(testa->Locate(QStringLiteral("KMovConT"), 20, {}));
    ASSERT_TRUE(rigo->Locate(QStringLiteral("KMovCon"), 202, {}));
    // Row 202 has no number and takes H-77 from head 20. FlTipoPartita gives 0, since a zero is a
    // value and does not count as empty.
    EXPECT_EQ(decodifica("[NumDocumento]|[DataDocumento]|[FlTipoPartita]", testa.get()), QStringLiteral("H-77||0"));
    EXPECT_EQ(decodifica("[NumDocumento]|[DataDocumento]"), QStringLiteral("|"));

    // The causal's format into the row being edited, and only then.
    ASSERT_TRUE(rigo->Locate(QStringLiteral("KMovCon"), 201, {}));
    // The row is only being browsed here, so the call must leave it alone and not put it into edit
    // state.
    d.Modulo->TrascodificaDescMovContabile(rigo.get());
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("Descrizione2"))->AsString(), QString());
    rigo->Edit();
    d.Modulo->TrascodificaDescMovContabile(rigo.get());
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("Descrizione2"))->AsString(), QStringLiteral("FT 024/000123 DEL 05/03/24"));
    // Causal GI supplies no description, and the text typed by the user must survive rather than
    // be blanked.
    rigo->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("GI"));
    rigo->FieldByName(QStringLiteral("Descrizione2"))->SetAsString(QStringLiteral("a mano"));
    d.Modulo->TrascodificaDescMovContabile(rigo.get());
    EXPECT_EQ(rigo->FieldByName(QStringLiteral("Descrizione2"))->AsString(), QStringLiteral("a mano"));
    rigo->Cancel();
}

TEST(GeneraleMovimenti, RaggruppaPartiteContabili)
{
    DittaGenerale d(QString::fromUtf8(Movimenti));
    // Lists only rows that carry a bill key, ordered by row key, so the positions used below are
    // stable.
    const auto partite = [&] {
        return d.Righe(QStringLiteral("SELECT KMovCon, KEffetto, EsercizioPart, ProtocolloPart FROM MovContabili WHERE KEffetto <> 0 "
                                      "ORDER BY KMovCon"));
    };
    // Kind, year or protocol 0: nothing.
    EXPECT_TRUE(d.Modulo->RaggruppaPartiteContabili(2025, 12, 0, 2024, 7, true));
    EXPECT_TRUE(d.Modulo->RaggruppaPartiteContabili(2025, 12, 1, 0, 7, true));
    EXPECT_TRUE(d.Modulo->RaggruppaPartiteContabili(2025, 12, 1, 2024, 0, true));
    EXPECT_TRUE(partite().isEmpty());
    // The bill's key under the item's rows of that kind.
    EXPECT_TRUE(d.Modulo->RaggruppaPartiteContabili(2025, 12, 1, 2024, 7, false));
    // The bill key is year times 100000 plus number: 2025 and 12 give 202500012. Row 211 is left
    // out by its kind and row 231 by its year. With the last argument false the rows keep their
    // own item, 2024/7.
    EXPECT_EQ(partite(), (QStringList{QStringLiteral("201 202500012 2024 7"), QStringLiteral("221 202500012 2024 7")}));
    // Moved to the new item too.
    EXPECT_TRUE(d.Modulo->RaggruppaPartiteContabili(2025, 3, 2, 2024, 7, true));
    // Position 1 is row 211, which now falls between 201 and 221. The last argument true also
    // rewrites its item to the bill's year and number, 2025/3.
    EXPECT_EQ(partite().value(1), QStringLiteral("211 202500003 2025 3"));
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
    // A sign would make the key an expression: refused.
    EXPECT_FALSE(d.Modulo->RaggruppaPartiteContabili(2025, -12, 1, 2023, 7, false));
    EXPECT_EQ(d.Ui.MessaggiPersonalizzati.size(), 1);
    // The refusal comes before any write, so the matching row still has no bill key.
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT KEffetto FROM MovContabili WHERE KMovCon = 231")).toInt(), 0);
}

// Options are name=value lines on the causal, laid over the company's settings.
// FlContropartitaIncPag sets both the receipts and payments flags, FlTipoContIncPag both account
// kinds; a value the causal does not give falls back to the configuration, here receipts on with
// kind 2, payments off with kind 0.
TEST(GeneraleMovimenti, OpzioniCausale)
{
    // The texts mix CRLF and LF line ends, upper and lower case and blanks around the equals sign,
    // since all of these must be read alike.
    DittaGenerale d(QStringLiteral(R"(
INSERT INTO Configurazioni VALUES ('BPCF', '01', 'FlRegIncassi=1' || char(10) || 'FlTipoContIncassi=2');
INSERT INTO CausaliContab (IdCausale, Opzioni) VALUES
  ('C1', 'Altro=5' || char(13) || char(10) || 'FlContropartitaIncPag=1'),
  ('C2', ' flcontropartitaincpag = 0 ' || char(10) || 'FLTIPOCONTINCPAG=3'),
  ('C3', 'FlContropartitaIncPag=-1'), ('C4', 'FlContropartitaIncPag=abc' || char(10) || 'FlTipoContIncPag=-2'),
  ('C5', 'FlContropartitaIncPag'), ('C6', ''), ('C7', NULL);
)"));
    // Called after the insert, so that the configuration just written is the one loaded.
    d.Configura();
    struct Caso {
        const char *Causale;
        // Trovato is the return value: whether the causal gave a valid option, not whether the
        // causal exists. C2 returns true although its flag is 0.
        bool Trovato, Incassi, Pagamenti;
        int TipoIncassi, TipoPagamenti;
    };
    // C1 switches both flags on but keeps the configured kinds 2 and 0; C2 switches both off and
    // sets both kinds to 3. Negative or non-numeric values, a name without an equals sign, an
    // empty or NULL text and an unknown causal are all ignored, leaving the configured values.
    const Caso casi[] = {
        {"C1", true, true, true, 2, 0},   {"C2", true, false, false, 3, 3}, {"C3", false, true, false, 2, 0},
        {"C4", false, true, false, 2, 0}, {"C5", false, true, false, 2, 0}, {"C6", false, true, false, 2, 0},
        {"C7", false, true, false, 2, 0}, {"ZZ", false, true, false, 2, 0}, {"", false, true, false, 2, 0},
    };
    for (const Caso &c : casi) {
        TXOpzioniCausaleContab o;
        // Starting values that differ from the configured ones show that the method overwrites
        // what the caller left in the record.
        o.FlRegPagamenti = true;
        o.FlTipoContPagamenti = 9;
        EXPECT_EQ(d.Modulo->LeggiOpzioniCausale(QLatin1String(c.Causale), o), c.Trovato) << c.Causale;
        EXPECT_EQ(o.FlRegIncassi, c.Incassi) << c.Causale;
        EXPECT_EQ(o.FlRegPagamenti, c.Pagamenti) << c.Causale;
        EXPECT_EQ(o.FlTipoContIncassi, c.TipoIncassi) << c.Causale;
        EXPECT_EQ(o.FlTipoContPagamenti, c.TipoPagamenti) << c.Causale;
    }
}

// The search goes from the head to its causal, then through the head's rows to the invoice that
// refers to one of them. Only the tables of enabled modules are consulted, so the same entry can
// be found or not depending on the modules.
TEST(GeneraleMovimenti, DocumentoDaPrimaNota)
{
    DittaGenerale d(QString::fromUtf8(Movimenti));
    struct Caso {
        QStringList Moduli;
        // With TipoRicerca -1 the head's key is used; with 0 and 1 the year and protocol are used
        // and the key is 0.
        int KMovConT, Esercizio, Protocollo, TipoRicerca;
        bool Trovato;
        int TipoOrigine, KDocumento;
    };
    const QString sven = QStringLiteral("SVEN"), sacq = QStringLiteral("SACQ"), sclv = QStringLiteral("SCLV");
    // Entry 20 leads through row 202 to invoice 501 with origin 1. Entry 21 is a purchase and
    // needs SACQ, giving origin 11. Entry 23 has the same causal, but its invoice is in
    // CLVFattureTeste, so SACQ alone finds nothing and SCLV gives origin 21.
    const Caso casi[] = {
        {{sven}, 20, 0, 0, -1, true, 1, 501},
        {{sven}, 0, 2024, 20, 0, true, 1, 501},
        {{sacq}, 20, 0, 0, -1, false, -1, -1},
        {{sacq}, 21, 0, 0, -1, true, 11, 601},
        {{sven}, 21, 0, 0, -1, false, -1, -1},
        {{sclv}, 23, 0, 0, -1, true, 21, 701},
        {{sacq, sclv}, 0, 2024, 23, 1, true, 21, 701},
        {{sacq}, 23, 0, 0, -1, false, -1, -1},
        // A causal of no VAT register, an unknown head, an unknown search.
        {{sven, sacq}, 22, 0, 0, -1, false, -1, -1},
        {{sven, sacq}, 99, 0, 0, -1, false, -1, -1},
        {{sven, sacq}, 20, 0, 0, 2, false, -1, -1},
    };
    for (const Caso &c : casi) {
        // The enabled modules are set again for each case, as they decide which tables are
        // searched.
        d.Moduli(c.Moduli);
        // Zeros at the start make the -1 of a failed search visible: both outputs are reset even
        // when nothing is found, so a caller does not read old values.
        int tipo = 0, chiave = 0;
        EXPECT_EQ(d.Modulo->TrovaDocumentoDaPNota(c.KMovConT, c.Esercizio, c.Protocollo, c.TipoRicerca, tipo, chiave), c.Trovato)
            << c.KMovConT << " " << c.Moduli.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(tipo, c.TipoOrigine) << c.KMovConT;
        EXPECT_EQ(chiave, c.KDocumento) << c.KMovConT;
    }
}
