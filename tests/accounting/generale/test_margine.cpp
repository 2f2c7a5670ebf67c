// The margin scheme's date and sheet checks, customs suppliers, receipt invoices and publishing VAT
// codes on a small company.
#include "ditta_iva_documento.h"

#include <gtest/gtest.h>

namespace
{
// ProtIvaBase is initialised through D, so D must stay declared before it.
struct Margine : ::testing::Test {
    DittaIvaDocumento D;
    // Opened on a year that matches nothing; the check under test has to reach the year of the
    // movement by itself.
    std::unique_ptr<TXClientTable> ProtIvaBase =
        D.Tabella(QStringLiteral("ProtIVABase"), QStringLiteral("Anno"), QStringLiteral("Anno = -1"));
};
} // namespace

// A date passes only if it is later than the definitive print date: 31 March is refused and 1
// April accepted. Regime 3 with sheet kind 2 picks the register by document type: 1 and 3 use the
// sales one, 4 the purchases one, and 2 is not checked. The year's record is required even with
// regime 0, as the last case shows.
TEST_F(Margine, DataDelMovimentoSuiRegistriDelMargine)
{
    // Printed for good: the single register to 31 March, purchases to 29 February, sales to 30 April.
    struct {
        // Regime goes into the FlRegimeMargine setting; Scheda and Tipo are arguments of the call.
        int Regime, Scheda, Tipo;
        TDateTime Data;
        bool Esito;
        const char *Messaggio;
    } casi[] = {
        {0, 1, 1, Giorno(2024, 1, 1), true, ""},
        {1, 1, 1, Giorno(2024, 3, 31), false,
         "Data del movimento <31/03/2024> non coerente con la data definitiva di stampa del registro del margine "
         "<31/03/2024>"},
        {3, 1, 4, Giorno(2024, 3, 30), false,
         "Data del movimento <30/03/2024> non coerente con la data definitiva di stampa del registro del margine "
         "<31/03/2024>"},
        {1, 1, 1, Giorno(2024, 4, 1), true, ""},
        {1, 2, 1, Giorno(2024, 1, 1), true, ""},
        {3, 2, 1, Giorno(2024, 4, 30), false,
         "Data del movimento <30/04/2024> non coerente con la data definitiva di stampa del registro margine di "
         "scarico <30/04/2024>"},
        {3, 2, 3, Giorno(2024, 5, 1), true, ""},
        {3, 2, 4, Giorno(2024, 2, 29), false,
         "Data del movimento <29/02/2024> non coerente con la data definitiva di stampa del registro margine di "
         "carico <29/02/2024>"},
        {3, 2, 4, Giorno(2024, 3, 1), true, ""},
        {3, 2, 2, Giorno(2024, 1, 1), true, ""},
        {1, 1, 1, Giorno(2023, 12, 31), false, "Protocolli Iva generali non presenti per l'anno <2023>"},
        {0, 1, 1, 0, false, "Protocolli Iva generali non presenti per l'anno <0>"},
    };
    for (const auto &c : casi) {
        D.Imposta(QStringLiteral("BCGE"), QStringLiteral("FlRegimeMargine=%1").arg(c.Regime));
        // A non-empty start value shows that the method clears the message when the date is
        // accepted.
        QString msg = QStringLiteral("x");
        // The call takes Tipo before Scheda, the reverse of the order in the case table.
        EXPECT_EQ(D.Modulo->ControlloDataRegimeMargine(ProtIvaBase.get(), c.Data, c.Tipo, c.Scheda, msg), c.Esito)
            << c.Regime << "/" << c.Scheda << "/" << c.Tipo;
        EXPECT_EQ(msg, QString::fromUtf8(c.Messaggio));
    }
}

// False means that a margin movement is tied to the document. Operation 1 only reports it,
// operation 2 adds the text that blocks the deletion. A non-zero KOrigine is checked alone; with 0
// the comma-separated list is used, and the message then names the document found, because the
// caller passed several.
TEST_F(Margine, DocumentiLegatiAUnaScheda)
{
    const QString scheda = QStringLiteral("è associato alla scheda S1 - Fiat Panda usata della gestione del regime margine. ");
    const QString cancella =
        QStringLiteral("\r\nImpossibile cancellare il documento.\r\nE' necessario eliminare il movimento margine prima di "
                       "poter proseguire.");
    struct {
        // Tipo selects the kind of document the key belongs to: key 5 is tied to S1 under type 2,
        // key 15 to S2 under type 3.
        int Operazione, Tipo, KOrigine;
        // Blanks around the numbers are accepted, as in "6, 5". Other separators or text refuse
        // the whole list and quote it in the message; an empty list with key 0 has nothing to
        // check and passes.
        const char *Lista;
        bool Esito;
        QString Messaggio;
    } casi[] = {
        {1, 2, 5, "", false, QStringLiteral("Attenzione: il documento ") + scheda},
        {2, 2, 5, "", false, QStringLiteral("Attenzione: il documento ") + scheda + cancella},
        {2, 2, 6, "", true, QString()},
        {1, 2, 0, "6, 5", false,
         QStringLiteral("Attenzione: il documento num. 12 del 05/03/2024 conto CL - C1\r\n") + scheda},
        {2, 2, 0, "5,7", false,
         QStringLiteral("Attenzione: il documento num. 12 del 05/03/2024 conto CL - C1\r\n") + scheda + cancella},
        {2, 2, 0, "5;7", false, QStringLiteral("Elenco documenti non valido <5;7>")},
        {2, 2, 0, "x", false, QStringLiteral("Elenco documenti non valido <x>")},
        {2, 2, 0, "5) OR (1=1", false, QStringLiteral("Elenco documenti non valido <5) OR (1=1>")},
        {2, 2, 0, "", true, QString()},
        {2, 3, 15, "", false,
         QStringLiteral("Attenzione: il documento è associato alla scheda S2 - Moto usata della gestione del regime "
                        "margine. ") +
             cancella},
        {2, 3, 0, "16", true, QString()},
    };
    for (const auto &c : casi) {
        QString msg = QStringLiteral("x");
        EXPECT_EQ(D.Modulo->CheckMovMargine(c.Operazione, c.Tipo, c.KOrigine, msg, QString::fromUtf8(c.Lista)), c.Esito)
            << c.KOrigine << " " << c.Lista;
        EXPECT_EQ(msg, c.Messaggio) << c.KOrigine << " " << c.Lista;
    }
}

// With control 0 the given account itself must be flagged, with 1 it is enough that some flagged
// supplier exists, and 2 gives false.
TEST_F(Margine, FornitoriDiDogana)
{
    // The third argument stays FA throughout, so the results differ only by account, type and
    // control.
    const auto dogana = [&](const char *conto, const char *tipo, int controllo) {
        return D.Modulo->IsFornitoreDogana(QLatin1String(conto), QLatin1String(tipo), QStringLiteral("FA"), controllo);
    };
    // No fixed account: the suppliers' flag.
    EXPECT_TRUE(dogana("F2", "FO", 1)) << "any customs supplier";
    EXPECT_TRUE(dogana("F1", "FO", 0));
    EXPECT_FALSE(dogana("F2", "FO", 0));
    EXPECT_FALSE(dogana("O'Hara", "FO", 0));
    // F1 is flagged, but only as a supplier: the same code under CL does not count.
    EXPECT_FALSE(dogana("F1", "CL", 0));
    EXPECT_FALSE(dogana("F1", "FO", 2));
    // Clearing the flags shows that the earlier true for F2 came from another supplier's flag.
    D.Esegui(QStringLiteral("UPDATE Fornitori SET FlDogana = 0;"));
    EXPECT_FALSE(dogana("F2", "FO", 1));
    // The customs bill account.
    ContiFissi.MaxConti = 2;
    // Index 1 lies within MaxConti = 2. The name is what the method looks for, the value beside it
    // is the account compared. ContiFissi is shared state, so it is filled only after the checks
    // that need it without this entry.
    ContiFissi.IdConto[1] = QStringLiteral("IdBollDogana");
    ContiFissi.VFConto[1] = QStringLiteral("D9");
    EXPECT_TRUE(dogana("D9", "SC", 0));
    // Control 1 asks only whether a customs account is configured, so X passes without being D9.
    EXPECT_TRUE(dogana("X", "CL", 1));
    EXPECT_FALSE(dogana("F1", "FO", 0));
}

TEST_F(Margine, RicevuteFiscaliDiServizi)
{
    // Entry 30 meets both conditions; each entry below fails one of them, and key 0 stands for no
    // entry.
    EXPECT_TRUE(D.Modulo->CheckRicevutaFiscaleServizi(30));
    EXPECT_FALSE(D.Modulo->CheckRicevutaFiscaleServizi(31)) << "an invoice causal without receipt";
    EXPECT_FALSE(D.Modulo->CheckRicevutaFiscaleServizi(10)) << "a sales invoice register";
    EXPECT_FALSE(D.Modulo->CheckRicevutaFiscaleServizi(0));
}

TEST_F(Margine, CodiciIvaEditoria)
{
    // The configuration is global, so it is saved here and put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early and skip the restore.
    const TParsIvaEditoria prima = ParsIvaEditoria;
    ParsIvaEditoria = TParsIvaEditoria();
    // Only slots 0 and 1 are searched, which is why the code placed in slot 2 must not be found.
    ParsIvaEditoria.NumCfg = 2;
    ParsIvaEditoria.IdIvaEditoriF[0] = QStringLiteral("E4");
    ParsIvaEditoria.IdIvaEditoriL[0] = QStringLiteral("EL");
    ParsIvaEditoria.IdIvaEditoriF[1] = QStringLiteral("E2");
    ParsIvaEditoria.IdIvaEditoriL[2] = QStringLiteral("OLTRE"); // past the configurations read
    // Tipo 1 searches the F codes, 2 the L codes and 0 both: E4 passes for 0 and 1, EL for 0 and
    // 2. Other kinds and an empty code match nothing.
    struct {
        const char *IdIva;
        int Tipo;
        bool Esito;
    } casi[] = {{"E4", 0, true},  {"E4", 1, true},     {"E4", 2, false}, {"EL", 0, true}, {"EL", 1, false},
                {"EL", 2, true},  {"E2", 1, true},     {"E4", 3, false}, {"E4", -1, false}, {"22", 0, false},
                {"", 2, false},   {"OLTRE", 2, false}};
    for (const auto &c : casi)
        EXPECT_EQ(D.Modulo->IvaEditoria_ControllaIdIva(QLatin1String(c.IdIva), c.Tipo), c.Esito) << c.IdIva << " " << c.Tipo;
    ParsIvaEditoria = prima;
}
