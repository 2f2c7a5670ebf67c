// The balance recalculation on the embedded company: the chosen balances of the account's row
// rewritten from the sums of the analysis' lists and of its open instalments, through the
// registries' CalcolaSaldiCF.

#include "crm/accounts/forms/saldi_conti_sqlite.h"

#include "context/servizi_registri.h"
#include "data/formati.h"
#include "data/procedure_sqlite.h"
#include "data/utente_corrente.h"
#include "ditta_conti.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace {

constexpr const char *kRighe = R"(
CREATE TABLE ListeProva (Lista INTEGER, IdContoTp VARCHAR(2), IdConto VARCHAR(8), Valore FLOAT,
FlTipoDocumento SMALLINT DEFAULT 1);
CREATE TABLE vTipiDocumentoFatture (FlTipoDocumento SMALLINT, FlSegno SMALLINT);
INSERT INTO vTipiDocumentoFatture VALUES (1, 1), (3, -1);
INSERT INTO ListeProva (Lista, IdContoTp, IdConto, Valore) VALUES (0, 'CL', '00000001', 100.5), (0, 'CL', '00000001', 20), (1, 'CL', '00000001', 7),
(2, 'CL', '00000001', 1000), (3, 'CL', '00000001', 300), (0, 'CL', '00000002', 999), (2, 'FO', '00000001', 55);
CREATE TABLE Scadenze (KScadenze INTEGER PRIMARY KEY, IdContoTp VARCHAR(2), IdConto VARCHAR(8), FlStato SMALLINT,
TipoScadenza SMALLINT, DataScadenza DATETIME, Dare FLOAT, Avere FLOAT, Esposizione FLOAT, EsitoEffetto SMALLINT);
INSERT INTO Scadenze VALUES (1, 'CL', '00000001', 0, 1, '2026-01-31 00:00:00', 200, 0, 0, NULL),
(2, 'CL', '00000001', 0, 1, '2026-06-30 00:00:00', 100, 0, 0, NULL),
(3, 'CL', '00000001', 0, 1, '2025-12-31 00:00:00', 0, 0, 80, 2),
(4, 'CL', '00000001', 1, 1, '2025-12-31 00:00:00', 500, 0, 0, 3);
INSERT INTO SaldiCliFor (IdContoTp, IdConto, Fido, MonteOrdini) VALUES ('CL', '00000001', 5000, 1);
)";

struct SaldiContiSQLite : ::testing::Test {
    DittaConti Ditta{QLatin1String(kRighe)};
    QObject Proprietario;
    UiScriptata Ui;
    int FDecimali = 0;
    SaldiContiSQLite()
    {
        InizializzaDMIBbas(&Proprietario)->SetDatabase(&Ditta.Db);
        UtenteCorrente().Data = EncodeDate(2026, 3, 2);
        // Amounts of the company's currency with two decimals.
        FDecimali = Formati().GetDecimali(fnValoreIT);
        Formati().SetDecimali(fnValoreIT, 2);
        RegistraCalcoloSaldiSQLite([](int lista, bool fornitore) {
            return QStringLiteral("SELECT Valore, FlTipoDocumento FROM ListeProva WHERE Lista = %1 AND IdContoTp = :IdContoTp AND "
                                  "IdConto = :IdConto%2")
                .arg(lista)
                .arg(fornitore ? QStringLiteral(" AND 1 = 1") : QString());
        });
    }
    ~SaldiContiSQLite() override
    {
        RegistraCalcoloSaldiSQLite(nullptr);
        UtenteCorrente() = TUtenteCorrente();
        Formati().SetDecimali(fnValoreIT, FDecimali);
    }
    double Saldo(const char *colonna, const char *tp = "CL")
    {
        return Ditta.Valore(QStringLiteral("SELECT %1 FROM SaldiCliFor WHERE IdContoTp = '%2' AND IdConto = '00000001'")
                                .arg(QLatin1String(colonna), QLatin1String(tp)))
            .toDouble();
    }
};

} // namespace

TEST_F(SaldiContiSQLite, RiscriveISaldiSceltiDalleListe)
{
    TCalcolaSaldiCF p;
    p.IdContoTp = QStringLiteral("CL");
    p.IdConto = QStringLiteral("00000001");
    p.FlMonteOrdini = p.FlFatturato = p.FlScaduto = p.FlInsoluto = true;
    EXPECT_EQ(CalcolaSaldiCF(p, 2), 0);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    EXPECT_DOUBLE_EQ(Saldo("MonteOrdini"), 120.5);
    EXPECT_DOUBLE_EQ(Saldo("Fatturato"), 1000);
    EXPECT_DOUBLE_EQ(Saldo("DaFatturare"), 0);  // not chosen
    EXPECT_DOUBLE_EQ(Saldo("Scoperto"), 0);
    EXPECT_DOUBLE_EQ(Saldo("Scaduto"), 280);    // open and past the working date
    EXPECT_DOUBLE_EQ(Saldo("Insoluti"), 80);    // open with an outcome above 1
    EXPECT_DOUBLE_EQ(Saldo("Fido"), 5000);      // the rest of the row stays

    // All four lists; a supplier's row is made when missing.
    p.FlDaFatturare = p.FlScoperto = true;
    EXPECT_EQ(CalcolaSaldiCF(p, 2), 0);
    EXPECT_DOUBLE_EQ(Saldo("DaFatturare"), 7);
    EXPECT_DOUBLE_EQ(Saldo("Scoperto"), 300);
    p.IdContoTp = QStringLiteral("FO");
    EXPECT_EQ(CalcolaSaldiCF(p, 2), 0);
    EXPECT_DOUBLE_EQ(Saldo("Fatturato", "FO"), 55);
}

// A credit note among the invoiced documents is taken away, as the analysis shows it; a kind the
// company does not know counts as it stands.
TEST_F(SaldiContiSQLite, NotaDiCreditoToltaDalFatturato)
{
    Ditta.Db.ExecuteDirect(QStringLiteral("INSERT INTO ListeProva VALUES (2, 'CL', '00000001', 200, 3), "
                                          "(2, 'CL', '00000001', 5, 7)"));
    TCalcolaSaldiCF p;
    p.IdContoTp = QStringLiteral("CL");
    p.IdConto = QStringLiteral("00000001");
    p.FlFatturato = true;
    EXPECT_EQ(CalcolaSaldiCF(p, 2), 0);
    EXPECT_DOUBLE_EQ(Saldo("Fatturato"), 805);
}
