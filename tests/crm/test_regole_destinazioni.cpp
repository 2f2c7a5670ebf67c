// The rules of the destinations and contact persons forms without widgets: the key of an opening
// text, the header's conditions, the numbering within an account, the postal codes, the one legal
// seat, the price-list kinds, the header table by type and the stamps of a person's CRM row.

#include "crm/accounts/forms/regole_contatti.h"
#include "crm/accounts/forms/regole_destinazioni.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/tabella.h"

#include <gtest/gtest.h>

namespace
{

// Today's working date as the tests give it; seats are judged against it.
const TDateTime kOggi = EncodeDate(2026, 6, 15);

// The key of Cap is the code together with the place, so one postal code can have several rows:
// 41049 has two, 20121 only one. The two customers have different first agents, 001 and 002, which
// is what the agent filter is tried against.
const char *const kSchema = R"(
ALTER TABLE Destinazioni ADD COLUMN FlTipo SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Destinazioni ADD COLUMN FlUtilizzo SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Destinazioni ADD COLUMN DataObsoleto DATETIME;
CREATE TABLE Cap (IdCap VARCHAR(5) NOT NULL, Localita VARCHAR(50) NOT NULL, IdProvincia VARCHAR(2) NOT NULL DEFAULT '',
                  PRIMARY KEY (IdCap, Localita));
INSERT INTO Cap VALUES ('20121', 'Milano', 'MI'), ('41049', 'Sassuolo', 'MO'), ('41049', 'San Michele dei Mucchietti', 'MO');
CREATE TABLE TipiListino (IdListino VARCHAR(3) NOT NULL PRIMARY KEY, DsListino VARCHAR(50), FlTipoListino VARCHAR(1));
INSERT INTO TipiListino VALUES ('001', 'Listino vendita', 'V'), ('A01', 'Listino acquisto', 'A'), ('X01', 'Misto', '');
INSERT INTO Clienti (IdContoTp, IdConto, RagioneSociale, IdAgente1) VALUES ('CL', '00000001', 'Rossi S.r.l.', '001'),
    ('CL', '00000002', 'Bianchi S.p.A.', '002');
INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale) VALUES ('FO', 'F0000001', 'Acciai Nord S.r.l.');
)";

// Ui is declared before Ditta, so it is built first and destroyed last. GoogleTest makes a new
// fixture for each test, so questions and answers recorded in one test's Ui do not reach the next.
struct RegoleDestinazioni : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString::fromLatin1(kSchema)};

    // Adds one destination row. With the defaults it is a customer's row of type 0, with
    // FlUtilizzo 0 and no DataObsoleto. The texts are pasted into the SQL without doubling quotes,
    // so pass only codes and dates that contain none.
    void Destinazione(const QString &conto, int numero, int tipo = 0, int obsoleto = 0, const QString &data = QString(),
                      const QString &tipoConto = QStringLiteral("CL"))
    {
        // The first arg call fills %1 and %2 together; each later call fills the lowest marker
        // still left, so the chain must keep the order of the columns. The date brings its own
        // quotes because the alternative is the bare word NULL.
        Ditta.Esegui(QStringLiteral("INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, FlTipo, FlUtilizzo, "
                                    "DataObsoleto) VALUES ('%1', '%2', %3, %4, %5, %6)")
                         .arg(tipoConto, conto)
                         .arg(numero)
                         .arg(tipo)
                         .arg(obsoleto)
                         .arg(data.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + data + QLatin1Char('\'')));
    }
};

// The first two characters are the type and at most eight more are the code, so FO00000123XYZ
// loses its last three. No database is involved: validity is judged from the text alone.
TEST(ChiaveConto, TakesTypeAndCodeFromTheTextAndRefusesWhatNamesNoAccount)
{
    struct Caso {
        const char *Testo, *Tipo, *Codice;
        bool Valida;
    };
    // The refused rows show that the parts are still filled when the key is not valid: CL keeps
    // its type but has no code, and ZZ00000001 splits normally but its type is not an accepted
    // one.
    const Caso casi[] = {
        {"CL00000001", "CL", "00000001", true},
        {"FO00000123XYZ", "FO", "00000123", true},  // characters past the tenth are not the code
        {"LE12", "LE", "12", true},                 // a short code is a code, found or not
        {"", "", "", false},
        {"CL", "CL", "", false},
        {"ZZ00000001", "ZZ", "00000001", false},
    };
    for (const Caso &c : casi) {
        const TChiaveConto k = ChiaveContoDaTesto(QString::fromLatin1(c.Testo));
        EXPECT_EQ(k.Tipo, QLatin1String(c.Tipo)) << c.Testo;
        EXPECT_EQ(k.Codice, QLatin1String(c.Codice)) << c.Testo;
        EXPECT_EQ(k.Valida(), c.Valida) << c.Testo;
    }
}

// The conditions are compared as exact text, trailing spaces included, so a change of spacing in
// the builders fails here even when the SQL means the same. The quote in O'Hara must come out
// doubled in each builder.
TEST(ChiaveConto, HeaderConditionsKeepQuotedCodesLiteral)
{
    const TChiaveConto k = ChiaveContoDaTesto(QStringLiteral("CLO'Hara"));
    EXPECT_EQ(CondizioneIntestazioneConto(k, QString()),
              QStringLiteral("IdContoTp = N'CL' AND IdConto = N'O''Hara' AND IdDestinazione = 0 "));
    EXPECT_EQ(CondizioneIntestazioneConto(k, QStringLiteral("(IdAgente1 in ('001'))")),
              QStringLiteral("IdContoTp = N'CL' AND IdConto = N'O''Hara' AND IdDestinazione = 0 AND (IdAgente1 in ('001')) "));
    // An empty key still gives a condition, on an empty type; an empty text used as a filter would
    // restrict nothing.
    EXPECT_EQ(CondizioneIntestazioneConto(TChiaveConto(), QString()), QStringLiteral("IdContoTp = ''"));
    EXPECT_EQ(FiltroIntestazioneContatti(k, true), QStringLiteral("IdContoTp = N'CL' AND IdConto = N'O''Hara' "));
    // The second argument alone decides here: with false, even a valid key gives a condition that
    // is never true, so the header finds no row.
    EXPECT_EQ(FiltroIntestazioneContatti(k, false), QStringLiteral("1 = 2"));
    EXPECT_EQ(FiltroRicercaCap(QStringLiteral("2'1")), QStringLiteral(" Cap.IdCap = N'2''1'"));
    EXPECT_TRUE(FiltroRicercaCap(QString()).isEmpty());
    EXPECT_EQ(FiltroRicercaDestinazioni(k),
              QStringLiteral(" Destinazioni.IdContoTp = N'CL' AND Destinazioni.IdConto = N'O''Hara'"));
}

// Customers and suppliers share PianoConti, while the other three types have a table each. An
// unknown type gives an empty name, which a caller has to check before opening a table with it.
TEST(ChiaveConto, HeaderTableByType)
{
    EXPECT_EQ(TabellaIntestazioneContatti(QStringLiteral("CL")), QStringLiteral("PianoConti"));
    EXPECT_EQ(TabellaIntestazioneContatti(QStringLiteral("FO")), QStringLiteral("PianoConti"));
    EXPECT_EQ(TabellaIntestazioneContatti(QStringLiteral("CP")), QStringLiteral("ClientiProvv"));
    EXPECT_EQ(TabellaIntestazioneContatti(QStringLiteral("FP")), QStringLiteral("FornitoriProvv"));
    EXPECT_EQ(TabellaIntestazioneContatti(QStringLiteral("LE")), QStringLiteral("xcom_lead"));
    EXPECT_TRUE(TabellaIntestazioneContatti(QStringLiteral("ZZ")).isEmpty());
}

// The next number is the account's highest plus one, or 1 when it has no rows. With 1, 3 and 7
// present the answer is 8: the gaps are not filled, and the 20 of the other customer does not
// count.
TEST_F(RegoleDestinazioni, NumbersFollowTheHighestOfTheAccountAndStopAtTheColumnsLimit)
{
    const TChiaveConto cliente = ChiaveContoDaTesto(QStringLiteral("CL00000001"));
    EXPECT_EQ(ProssimoNumeroConto(Ditta.Db, QStringLiteral("Destinazioni"), QStringLiteral("IdDestinazione"), cliente,
                                  QStringLiteral("destinazioni")),
              1);
    for (int n : {1, 3, 7})
        Destinazione(QStringLiteral("00000001"), n);
    Destinazione(QStringLiteral("00000002"), 20);
    EXPECT_EQ(ProssimoNumeroConto(Ditta.Db, QStringLiteral("Destinazioni"), QStringLiteral("IdDestinazione"), cliente,
                                  QStringLiteral("destinazioni")),
              8);
    // A code with a quote is a value, never SQL.
    EXPECT_EQ(ProssimoNumeroConto(Ditta.Db, QStringLiteral("Destinazioni"), QStringLiteral("IdDestinazione"),
                                  ChiaveContoDaTesto(QStringLiteral("CL' OR 1=1")), QStringLiteral("destinazioni")),
              1);
    // 32767 is the largest signed 16-bit number. The next would be 32768, so the function must
    // throw instead of returning it.
    Destinazione(QStringLiteral("00000001"), 32767);
    try {
        ProssimoNumeroConto(Ditta.Db, QStringLiteral("Destinazioni"), QStringLiteral("IdDestinazione"), cliente,
                            QStringLiteral("destinazioni"));
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        FAIL() << "a number past the column's limit was given";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Raggiunto il numero massimo di destinazioni per il conto < 00000001 >."));
    }
}

// Righe tells the caller whether the place is certain: 1 gives a single town and province to use,
// 2 leaves a choice to make, and 0 comes with both texts empty, also for an empty code.
TEST_F(RegoleDestinazioni, PostalCodeFoundOnceTwiceOrNowhere)
{
    TEsitoCap uno = CercaCap(Ditta.Db, QStringLiteral("20121"));
    EXPECT_EQ(uno.Righe, 1);
    EXPECT_EQ(uno.Localita, QStringLiteral("Milano"));
    EXPECT_EQ(uno.IdProvincia, QStringLiteral("MI"));
    EXPECT_EQ(CercaCap(Ditta.Db, QStringLiteral("41049")).Righe, 2);
    for (const char *nessuno : {"99999", "2'1", ""}) {
        const TEsitoCap e = CercaCap(Ditta.Db, QString::fromLatin1(nessuno));
        EXPECT_EQ(e.Righe, 0) << nessuno;
        EXPECT_TRUE(e.Localita.isEmpty() && e.IdProvincia.isEmpty()) << nessuno;
    }
}

// In these rows FlTipo 1 marks a legal seat, and FlUtilizzo 1 with a date marks one that is
// obsolete from that date. The number passed to the calls is that of the row being saved, which is
// left out of the count.
TEST_F(RegoleDestinazioni, OneActiveLegalSeatPerAccount)
{
    const TChiaveConto cliente = ChiaveContoDaTesto(QStringLiteral("CL00000001"));
    Destinazione(QStringLiteral("00000001"), 1, 0);
    Destinazione(QStringLiteral("00000001"), 2, 1, 1, QStringLiteral("2026-06-14 00:00:00"));  // obsolete yesterday
    EXPECT_EQ(ContaAltreSediLegali(Ditta.Db, cliente, 5, kOggi), 0);
    EXPECT_TRUE(ControllaSedeLegale(Ditta.Db, cliente, 5, 0, 1, kOggi));
    EXPECT_TRUE(Ui.Domande.isEmpty());

    // Obsolete from today on still counts, as does one in use; the row itself never does.
    Destinazione(QStringLiteral("00000001"), 3, 1, 1, QStringLiteral("2026-06-15 00:00:00"));
    // Adding 0.75 makes it 18:00 of the same day. Row 3 is obsolete from midnight of that day and
    // must still count, so the comparison has to go by date; with the time included, midnight
    // would already be past.
    EXPECT_EQ(ContaAltreSediLegali(Ditta.Db, cliente, 5, kOggi + 0.75), 1);
    // Leaving out row 3 leaves only row 2, whose date is past, hence 0.
    EXPECT_EQ(ContaAltreSediLegali(Ditta.Db, cliente, 3, kOggi), 0);
    Destinazione(QStringLiteral("00000001"), 4, 1);
    // Rows 3 and 4 both count now: the one obsolete from today and the one in use with no date.
    EXPECT_EQ(ContaAltreSediLegali(Ditta.Db, cliente, 5, kOggi), 2);

    // The answer has to be set before the call that asks. The user's No becomes false, which tells
    // the caller not to save.
    Ui.Rispondi(TRispostaUi::No);
    EXPECT_FALSE(ControllaSedeLegale(Ditta.Db, cliente, 5, 0, 1, kOggi));
    // An ASSERT, because the next check reads the first question and must not run on an empty
    // list.
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo,
              QStringLiteral("Esiste già una sede legale attiva per il cliente < 00000001 >. Proseguo ? "));
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(ControllaSedeLegale(Ditta.Db, cliente, 5, 0, 1, kOggi));

    // A seat that is itself obsolete, or a destination of another kind, is saved without asking.
    Ui.Domande.clear();
    // Rows 3 and 4 are still there, so the silence comes from the arguments: the fourth says the
    // seat being saved is obsolete, the fifth is its type.
    EXPECT_TRUE(ControllaSedeLegale(Ditta.Db, cliente, 5, 1, 1, kOggi));
    EXPECT_TRUE(ControllaSedeLegale(Ditta.Db, cliente, 5, 0, 2, kOggi));
    EXPECT_TRUE(Ui.Domande.isEmpty());

    // Only the supplier type is checked to change the noun; a lead is called cliente like a
    // customer.
    EXPECT_EQ(DomandaSedeLegale(QStringLiteral("FO"), QStringLiteral("F0000001")),
              QStringLiteral("Esiste già una sede legale attiva per il fornitore < F0000001 >. Proseguo ? "));
    EXPECT_EQ(DomandaSedeLegale(QStringLiteral("LE"), QStringLiteral("L1")),
              QStringLiteral("Esiste già una sede legale attiva per il cliente < L1 >. Proseguo ? "));
}

// With a filter, an account is visible only if its row exists and meets the condition: 00000002
// fails on its agent, 00000009 because there is no such customer. With an empty filter 00000002 is
// visible again.
TEST_F(RegoleDestinazioni, AgentUsersSeeOnlyTheirAgentsAccounts)
{
    const QString filtro = QStringLiteral("(IdAgente1 in ('001') OR IdAgente2 in ('001') ) ");
    EXPECT_TRUE(ContoVisibile(Ditta.Db, ChiaveContoDaTesto(QStringLiteral("CL00000001")), filtro));
    EXPECT_FALSE(ContoVisibile(Ditta.Db, ChiaveContoDaTesto(QStringLiteral("CL00000002")), filtro));
    EXPECT_FALSE(ContoVisibile(Ditta.Db, ChiaveContoDaTesto(QStringLiteral("CL00000009")), filtro));
    EXPECT_TRUE(ContoVisibile(Ditta.Db, ChiaveContoDaTesto(QStringLiteral("CL00000002")), QString()));
}

// The opt-outs cover each mix of flag and date: mail has a flag without a date and gets today's,
// fax has both and keeps its own, SMS has only a date and keeps it, TeleM has neither and stays
// null.
TEST_F(RegoleDestinazioni, CRMRowOfAPersonStampedAndOptOutsDated)
{
    TXTable t;
    t.SetDatabase(&Ditta.Db);
    t.SetTableName(QStringLiteral("xcom_DatiAggCont"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
    t.FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("00000001"));
    t.FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(1);
    t.FieldByName(QStringLiteral("xcomFlMail"))->SetAsInteger(1);
    t.FieldByName(QStringLiteral("xcomFlFax"))->SetAsInteger(1);
    t.FieldByName(QStringLiteral("xcomDataFax"))->SetAsDateTime(EncodeDate(2025, 1, 10));
    t.FieldByName(QStringLiteral("xcomDataSms"))->SetAsDateTime(EncodeDate(2024, 3, 1));  // flag put back to 0
    // The time passed is noon, yet the dates expected below are kOggi itself: the time of day is
    // dropped before stamping.
    TimbraRigaCRMContatto(t, true, 7, kOggi + 0.5);
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomIdOperatore"))->AsInteger(), 7);
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomDataCre"))->AsDateTime(), kOggi);
    EXPECT_TRUE(t.FieldByName(QStringLiteral("xcomDataMod"))->IsNull());
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomDataMail"))->AsDateTime(), kOggi);
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomDataFax"))->AsDateTime(), EncodeDate(2025, 1, 10));
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomDataSms"))->AsDateTime(), EncodeDate(2024, 3, 1));
    EXPECT_TRUE(t.FieldByName(QStringLiteral("xcomDataTeleM"))->IsNull());
    // Post closes the insertion, so that the Edit below works on a saved row, as a later change
    // would.
    t.Post();

    // Saved again later: the change is stamped, the first opt-out date kept.
    t.Edit();
    t.FieldByName(QStringLiteral("xcomFlTeleM"))->SetAsInteger(1);
    // With false the row counts as changed, not new: operator 9 goes into the change fields and 7
    // remains as the creator. The mail date stays at 15 June, while TeleM, flagged just now, gets
    // 18 June.
    TimbraRigaCRMContatto(t, false, 9, kOggi + 3);
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomIdOperatore"))->AsInteger(), 7);
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomIdOperatoreMod"))->AsInteger(), 9);
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomDataMod"))->AsDateTime(), kOggi + 3);
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomDataMail"))->AsDateTime(), kOggi);
    EXPECT_EQ(t.FieldByName(QStringLiteral("xcomDataTeleM"))->AsDateTime(), kOggi + 3);
    t.Post();
}

} // namespace
