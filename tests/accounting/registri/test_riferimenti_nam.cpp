// Public-contract references and vehicles on a small company: the printed text of a reference, the
// vehicle proposed on a document head, the checks of a reference quoted on documents and accounts.
#include "ditta_intrastat_nam.h"

#include "base/tdatetime.h"
#include "data/campi.h"

#include <gtest/gtest.h>

using namespace DittaIntrastatNam;

namespace
{
// Each row serves particular cases of the tests below, so changing one moves their expected
// results. FlTipoRif decides which codes are printed: 0 the CUP, 1 the CIG, 2 both. Reference 2 is
// tied to destination 2, 7 to a supplier, 8 to another customer, and 3 has the account type "NN".
// FlStato 2 is reported as suspended and 1 as closed: 5 has a closing date, 9 has none. Reference
// 6 has no codes and opens only on 1 June 2026.
constexpr const char *kRiferimenti = R"(
INSERT INTO NAMRiferimenti (IdRiferimento, FlTipoRif, CodiceCUP, CodiceCIG, IdContoTp, IdConto, IdDestinazione,
  FlStato, DataApertura, DataChiusura) VALUES
  (1, 0, 'J11B22000000001', '', 'CL', '00000001', 0, 0, '2025-01-01 00:00:00', NULL),
  (2, 1, '', 'Z0A1B2C3D4', 'CL', '00000001', 2, 0, '2025-01-01 00:00:00', NULL),
  (3, 2, 'J11B22000000003', '7A1B2C3D4E', 'NN', '', 0, 0, NULL, NULL),
  (4, 2, '', '8A1B2C3D4E', 'CL', '00000001', 0, 2, '2025-01-01 00:00:00', NULL),
  (5, 2, 'J11B22000000005', '', 'CL', '00000001', 0, 1, '2025-01-01 00:00:00', '2026-03-31 00:00:00'),
  (6, 0, '', '', 'CL', '00000001', 0, 0, '2026-06-01 00:00:00', NULL),
  (7, 1, '', '9A1B2C3D4E', 'FO', '00000009', 0, 0, NULL, NULL),
  (8, 0, 'J11B22000000008', '', 'CL', '00000002', 0, 0, NULL, NULL),
  (9, 0, 'J11B22000000009', '', 'CL', '00000001', 0, 1, NULL, NULL);
)";

// The values go in by position, without column names, so their order must follow the table's. The
// fourth value tells whose vehicle it is: 0 the company's, 1 a customer's, 2 a carrier's; the last
// two mark a preferred vehicle and one out of use. V05 and V06 are both preferred, so they would
// be proposed wrongly if the out-of-use mark or the customer's code were not looked at.
constexpr const char *kAutomezzi = R"(
INSERT INTO NAMAutomezzi VALUES ('V01', 'Autista ditta', 'AA001AA', 0, '', '', '', 0, 0),
  ('V02', 'Cliente normale', 'BB002BB', 1, 'CL', '00000001', '', 0, 0),
  ('V03', 'Cliente preferito', 'CC003CC', 1, 'CL', '00000001', '', 1, 0),
  ('V04', 'Corriere', 'DD004DD', 2, '', '', 'BRT', 0, 0),
  ('V05', 'Corriere dismesso', 'EE005EE', 2, '', '', 'SDA', 1, 1),
  ('V06', 'Altro cliente', 'FF006FF', 1, 'CL', '00000002', '', 1, 0),
  ('V07', 'Ditta preferito', 'GG007GG', 0, '', '', '', 1, 0);
)";

// The defaults make a head of customer 00000001 with no carrier, so {} is already a usable head.
// The pointers are not owned: they must refer to text that outlives the head, as literals do.
struct Testa {
    const char *cliente = "00000001";
    int tipoTrasporto = 0;
    const char *sped1 = "";
    const char *sped2 = "";
};

// The dataset must already be in insert or edit state: the fields are only assigned here, nothing
// is opened or posted.
void Riempi(TDataSet *t, const Testa &v)
{
    t->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
    t->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QLatin1String(v.cliente));
    t->FieldByName(QStringLiteral("IdTipoTrasporto"))->SetAsInteger(v.tipoTrasporto);
    t->FieldByName(QStringLiteral("IdSpedizione1"))->SetAsString(QLatin1String(v.sped1));
    t->FieldByName(QStringLiteral("IdSpedizione2"))->SetAsString(QLatin1String(v.sped2));
    // A known text in both proposed fields lets a test tell three results apart: still "prima"
    // when the proposal did nothing, a vehicle's data when one was found, empty when the fields
    // were cleared.
    t->FieldByName(QStringLiteral("NAMNominativo"))->SetAsString(QStringLiteral("prima"));
    t->FieldByName(QStringLiteral("NAMTarga"))->SetAsString(QStringLiteral("prima"));
}

// Joins the two fields so that one comparison checks name and plate together; two empty fields
// give "|".
QString Proposta(TDataSet *t)
{
    return t->FieldByName(QStringLiteral("NAMNominativo"))->AsString() + QLatin1Char('|') +
           t->FieldByName(QStringLiteral("NAMTarga"))->AsString();
}
} // namespace

TEST(RiferimentiNAM, TestoDelRiferimento)
{
    DittaIntraNam d{QLatin1String(kRiferimenti)};
    d.Esegui(QStringLiteral(
        "INSERT INTO NAMRiferimenti (IdRiferimento, FlTipoRif, CodiceCUP) VALUES (10, 2, 'CUP10')"));
    // Without "FlGesNAM" no text at all.
    EXPECT_EQ(d.Nam->CreaRiferimentoCommessa(QStringLiteral("1"), nullptr), QString());
    d.Configura("BBAS", "00", QStringLiteral("FlGesNAM=1"));
    // Reference 4 is of both kinds but has only a CIG, so its text starts without a blank, while
    // that of 10 ends with one. An unknown code, an empty one and a text that is not a number give
    // an empty string; "1 OR 1=1" would find a row if it reached the query as a condition.
    struct {
        const char *id, *testo;
    } casi[] = {
        {"1", "CUP: J11B22000000001"},
        {"2", "CIG: Z0A1B2C3D4"},
        {"3", "CUP: J11B22000000003 CIG: 7A1B2C3D4E"},
        {"4", "CIG: 8A1B2C3D4E"},
        // The blank belongs to the CUP part of a reference of both kinds.
        {"10", "CUP: CUP10 "},
        {"6", ""},
        {"99", ""},
        {"", ""},
        {"1 OR 1=1", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(d.Nam->CreaRiferimentoCommessa(QLatin1String(c.id), nullptr), QLatin1String(c.testo))
            << c.id;

    // The caller's row wins over the code.
    TXClientDataSet rif;
    rif.SetDBConnection(&d.Db);
    rif.UsaDizionario = false;
    rif.SetCommandText(QStringLiteral("SELECT * FROM NAMRiferimenti WHERE IdRiferimento = 3"));
    rif.Open();
    // Code 1 alone would give "CUP: J11B22000000001", so the text of reference 3 can only come
    // from the row passed in.
    EXPECT_EQ(d.Nam->CreaRiferimentoCommessa(QStringLiteral("1"), &rif),
              QStringLiteral("CUP: J11B22000000003 CIG: 7A1B2C3D4E"));
}

TEST(RiferimentiNAM, PropostaAutomezzo)
{
    DittaIntraNam d{QLatin1String(kAutomezzi)};
    auto t = d.Teste();
    // The cases follow the order of choice: a vehicle of the carrier, then the customer's, then
    // the company's. Customer 00000003 has no vehicle, so V07 is expected, and not V01, because
    // V07 is preferred. The codes with quotes match no vehicle and must end the same way, which
    // needs them escaped in the SQL.
    struct {
        Testa testa;
        const char *atteso;
    } casi[] = {
        // Transport type 2 does not ship: the carrier is left out, the preferred customer vehicle wins.
        {{"00000001", 2, "BRT", ""}, "Cliente preferito|CC003CC"},
        {{"00000001", 1, "BRT", ""}, "Corriere|DD004DD"},
        // An unknown transport type ships; the second carrier when the first is empty.
        {{"00000001", 9, "", "BRT"}, "Corriere|DD004DD"},
        // No vehicle of the first carrier: the second is not looked at.
        {{"00000001", 1, "XYZ", "BRT"}, "Cliente preferito|CC003CC"},
        // A carrier whose only vehicle is out of use.
        {{"00000001", 1, "SDA", ""}, "Cliente preferito|CC003CC"},
        {{"00000003", 2, "", ""}, "Ditta preferito|GG007GG"},
        {{"0000'001", 1, "B'R", ""}, "Ditta preferito|GG007GG"},
    };
    // Each case gets a new record that is cancelled afterwards, so no value passes from one case
    // to the next and no head is stored.
    for (const auto &c : casi) {
        t->Append();
        Riempi(t.get(), c.testa);
        d.Nam->ProponiDatiAutomezzoDoc(t.get());
        EXPECT_EQ(Proposta(t.get()), QLatin1String(c.atteso)) << c.testa.cliente << " " << c.testa.sped1;
        t->Cancel();
    }
    EXPECT_EQ(d.Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM NAMAutomezzi")).toInt(), 7);

    // Only a head being edited, and only with "FlGesNAMSVEN".
    t->Append();
    Riempi(t.get(), {});
    d.Configura("BNAM", "01", QStringLiteral("FlGesNAMSVEN=0"));
    d.Nam->ProponiDatiAutomezzoDoc(t.get());
    EXPECT_EQ(Proposta(t.get()), QStringLiteral("prima|prima"));
    // The flag is on again before the next check, so the unchanged values there depend on the
    // dataset's state alone.
    d.Configura("BNAM", "01", QStringLiteral("FlGesNAMSVEN=1"));
    t->FieldByName(QStringLiteral("KTesta"))->SetAsInteger(1);
    // Post ends the editing and stores "prima" in both fields; the call that follows finds a head
    // that is not being edited and must leave it as it is.
    t->Post();
    d.Nam->ProponiDatiAutomezzoDoc(t.get());
    EXPECT_EQ(Proposta(t.get()), QStringLiteral("prima|prima"));
    // With no vehicle at all the head's values are emptied.
    d.Esegui(QStringLiteral("DELETE FROM NAMAutomezzi"));
    // With the flag on and the head in edit state the proposal runs again. The stored "prima" must
    // give way to empty values, not stay as if it were a vehicle's data.
    t->Edit();
    d.Nam->ProponiDatiAutomezzoDoc(t.get());
    EXPECT_EQ(Proposta(t.get()), QStringLiteral("|"));
}

TEST(RiferimentiNAM, ControlloRiferimentoSuDocumentiEConti)
{
    DittaIntraNam d{QLatin1String(kRiferimenti)};
    d.Configura("BNAM", "01", QStringLiteral("FlGesNAMSVEN=1\nFlGesNAMSACQ=1"));
    // Accounts answer to this flag and not to the two above: turning it off at the end of the test
    // is enough to make kind 799 accept an unknown reference.
    d.Configura("BBAS", "00", QStringLiteral("FlGesNAM=1"));
    auto teste = d.Teste();
    TXClientDataSet conti;
    conti.SetDBConnection(&d.Db);
    conti.UsaDizionario = false;
    conti.SetCommandText(QStringLiteral("SELECT * FROM ContiProva"));
    conti.Open();

    const QString nonEsiste = QStringLiteral("A: Riferimento commessa pubblica <%1> non esistente");
    const QString nonValido = QStringLiteral("A: Riferimento commessa pubblica <%1> non valido per %2");
    const QString stato = QStringLiteral("I: Attenzione riferimento commessa pubblica <%1> %2");
    struct {
        int tipo;
        const char *rif;
        const char *contoTp, *conto;
        int destinazione;
        const char *causale;
        // Both ends of a reference's life belong to it. Reference 5, closed on 31 March 2026,
        // passes without a message that day and is reported as closed on 1 April; reference 6 is
        // reported on 31 March and passes on 1 June, its opening day.
        TDateTime data;
        bool esito;
        QString messaggio;
    } casi[] = {
        {1, "", "CL", "00000001", 0, "FV", EncodeDate(2026, 3, 31), true, {}},
        {1, "99", "CL", "00000001", 0, "FV", EncodeDate(2026, 3, 31), false, nonEsiste.arg("99")},
        {1, "1 OR 1=1", "CL", "00000001", 0, "FV", EncodeDate(2026, 3, 31), false, nonEsiste.arg("1 OR 1=1")},
        {0, "8", "CL", "00000001", 0, "", EncodeDate(2026, 3, 31), false, nonValido.arg("8", "cliente")},
        {0, "1", "CL", "00000001", 0, "", EncodeDate(2026, 3, 31), true, {}},
        {0, "2", "CL", "00000001", 0, "", EncodeDate(2026, 3, 31), false, nonValido.arg("2", "destinazione")},
        {0, "2", "CL", "00000001", 2, "", EncodeDate(2026, 3, 31), true, {}},
        {0, "1", "CL", "00000001", 3, "", EncodeDate(2026, 3, 31), false, nonValido.arg("1", "destinazione")},
        // On invoices the destination counts only for a causal that asks for a different one.
        {1, "2", "CL", "00000001", 0, "FV", EncodeDate(2026, 3, 31), true, {}},
        {1, "2", "CL", "00000001", 0, "XX", EncodeDate(2026, 3, 31), true, {}},
        {1, "2", "CL", "00000001", 0, "FD", EncodeDate(2026, 3, 31), false,
         nonValido.arg("2", "destinazione")},
        // "NN": any account and destination; the state is still looked at.
        {1, "3", "CL", "00000005", 7, "FD", EncodeDate(2026, 3, 31), true, {}},
        {0, "4", "CL", "00000001", 0, "", EncodeDate(2026, 3, 31), true, stato.arg("4", "sospeso")},
        // Closed on the document's day: not yet closed for it.
        {0, "5", "CL", "00000001", 0, "", EncodeDate(2026, 3, 31), true, {}},
        {0, "5", "CL", "00000001", 0, "", EncodeDate(2026, 4, 1), true, stato.arg("5", "chiuso")},
        {0, "9", "CL", "00000001", 0, "", EncodeDate(2026, 4, 1), true, stato.arg("9", "chiuso")},
        {0, "6", "CL", "00000001", 0, "", EncodeDate(2026, 3, 31), true, stato.arg("6", "non ancora aperto")},
        {0, "6", "CL", "00000001", 0, "", EncodeDate(2026, 6, 1), true, {}},
        // A customer's reference on a purchase skips the account and place checks.
        {11, "1", "FO", "00000009", 5, "", EncodeDate(2026, 3, 31), true, {}},
        {11, "7", "FO", "00000009", 0, "", EncodeDate(2026, 3, 31), true, {}},
        {11, "7", "FO", "00000008", 0, "", EncodeDate(2026, 3, 31), false, nonValido.arg("7", "fornitore")},
        {11, "7", "FO", "00000009", 1, "", EncodeDate(2026, 3, 31), false, nonValido.arg("7", "provenienza")},
        // Documents of a kind never checked, and kinds whose flag is off.
        {5, "99", "CL", "00000001", 0, "", EncodeDate(2026, 3, 31), true, {}},
        {2, "99", "CL", "00000001", 0, "", EncodeDate(2026, 3, 31), true, {}},
        {13, "99", "FO", "00000009", 0, "", EncodeDate(2026, 3, 31), true, {}},
    };
    for (const auto &c : casi) {
        // Kinds from 10 up are purchases here, and their account goes in the supplier's fields;
        // filling the customer's pair instead would leave the check without the account it has to
        // compare.
        const bool acquisto = c.tipo >= 10;
        teste->Append();
        teste->FieldByName(acquisto ? QStringLiteral("IdFornitoreTp") : QStringLiteral("IdClienteTp"))
            ->SetAsString(QLatin1String(c.contoTp));
        teste->FieldByName(acquisto ? QStringLiteral("IdFornitore") : QStringLiteral("IdCliente"))
            ->SetAsString(QLatin1String(c.conto));
        // One field serves both sides: a refusal calls it "destinazione" on sales and
        // "provenienza" on purchases.
        teste->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(c.destinazione);
        teste->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QLatin1String(c.causale));
        teste->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(c.data);
        EXPECT_EQ(d.Nam->CheckRiferimento(c.tipo, QLatin1String(c.rif), teste.get()), c.esito)
            << c.tipo << " " << c.rif;
        // The whole list is compared at each turn, so Messaggi must hand over only what came since
        // its last call; otherwise the message of a refused case would show up in the next one.
        EXPECT_EQ(d.Messaggi(), c.messaggio.isEmpty() ? QStringList() : QStringList{c.messaggio})
            << c.tipo << " " << c.rif;
        teste->Cancel();
    }

    // The destination base: a reference without destination fits every destination.
    d.Configura("BNAM", "01", QStringLiteral("FlGesNAMSVEN=1\nFlUtilizzaDestBase=1"));
    teste->Append();
    teste->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
    teste->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000001"));
    teste->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(3);
    teste->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 3, 31));
    // Reference 1 has destination 0 and was refused for destination 3 in the cases above; with
    // FlUtilizzaDestBase it passes. Reference 2 names destination 2, so 3 is still refused.
    EXPECT_TRUE(d.Nam->CheckRiferimento(0, QStringLiteral("1"), teste.get()));
    EXPECT_FALSE(d.Nam->CheckRiferimento(0, QStringLiteral("2"), teste.get()));
    EXPECT_EQ(d.Messaggi(), QStringList{nonValido.arg("2", "destinazione")});
    teste->Cancel();

    // Accounts: no destination; a customer's reference on a supplier is not the supplier's to match.
    struct {
        // Kind 799 goes with a customer's account and 899 with a supplier's. Reference 2 passes
        // here although it names destination 2, which the same customer's head without a
        // destination did not match for kind 0.
        int tipo;
        const char *rif, *contoTp, *conto;
        bool esito;
        QString messaggio;
    } sulConto[] = {
        {799, "2", "CL", "00000001", true, {}},
        {799, "8", "CL", "00000001", false, nonValido.arg("8", "cliente")},
        {899, "1", "FO", "00000009", true, {}},
        {899, "7", "FO", "00000008", false, nonValido.arg("7", "fornitore")},
    };
    // Both kinds keep the account in the same two fields, so there is no choice of fields as on
    // the heads.
    for (const auto &c : sulConto) {
        conti.Append();
        conti.FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QLatin1String(c.contoTp));
        conti.FieldByName(QStringLiteral("IdConto"))->SetAsString(QLatin1String(c.conto));
        EXPECT_EQ(d.Nam->CheckRiferimento(c.tipo, QLatin1String(c.rif), &conti), c.esito)
            << c.tipo << " " << c.rif;
        EXPECT_EQ(d.Messaggi(), c.messaggio.isEmpty() ? QStringList() : QStringList{c.messaggio}) << c.tipo;
        conti.Cancel();
    }
    d.Configura("BBAS", "00", QStringLiteral("FlGesNAM=0"));
    conti.Append();
    // Reference 99 does not exist and the row has no account, so only a check that is skipped can
    // return true without leaving a message.
    EXPECT_TRUE(d.Nam->CheckRiferimento(799, QStringLiteral("99"), &conti));
    conti.Cancel();
    EXPECT_TRUE(d.Messaggi().isEmpty());
}
