#include "ditta_totali_tabella.h"

#include "base/string_list.h"
#include "data/utente_corrente.h"
#include "documents/totals/totali_docs.h"

#include <gtest/gtest.h>

namespace
{
struct DittaScadenzarioTot : DittaTotaliTabella {
    DittaScadenzarioTot()
    {
        // Two computed instalments, the second with a share of the deductions.
        TKDati_TotaliDocs &d = D();
        d.MaxRate = 2;
        d.VRate[0] = {.Scadenza = EncodeDate(2026, 4, 30), .Importo = 100.5};
        d.VRate[1] = {.Scadenza = EncodeDate(2026, 5, 31), .Acconto = 20, .Importo = 76.5};
        Totali->VTTipi[0] = QStringLiteral("RB");
        Totali->VTTipi[1] = QStringLiteral("RD");
        P.FlScadenzeVariabili = true;
        P.DecDivisa = 2;
    }

    QString Testo() { return TestaTab.FieldByName(QStringLiteral("Scadenzario"))->AsString(); }
    void ImpostaTesto(const QString &t)
    {
        if (TestaTab.State() == dsBrowse)
            TestaTab.Edit();
        TestaTab.FieldByName(QStringLiteral("Scadenzario"))->SetAsString(t);
    }
    // The list as the user left it: the instalments as computed.
    void ElencoComeCalcolato()
    {
        for (int k = 0; k < 81; ++k)
            P.ElencoScadenze[k] = TElencoScadenze{};
        P.ElencoScadenze[0] = {QStringLiteral("RB"), EncodeDate(2026, 4, 30), 100.5, 0, 100.5};
        P.ElencoScadenze[1] = {QStringLiteral("RD"), EncodeDate(2026, 5, 31), 76.5, 20, 56.5};
    }
    double Numero(const char *campo) { return TestaTab.FieldByName(QLatin1String(campo))->AsFloat(); }
    TDateTime Data(const char *campo) { return TestaTab.FieldByName(QLatin1String(campo))->AsDateTime(); }

    // The stored totals of a document of 300.00 with 100.00 of withholding.
    void TotaliMemorizzati(double totale = 300, double totaleCV = 300, double ritenuta = 100)
    {
        Esegui(QStringLiteral(
                   "DELETE FROM FattureCliTot;\n"
                   "INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1, Controvalore1) "
                   "VALUES (345, 'TDC', 1, %1, %2);\n"
                   "INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo2, Controvalore2) "
                   "VALUES (345, 'TDN', 1, %3, %3);\n"
                   "INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1, NumRata) "
                   "VALUES (345, 'SCD', 9, 5, 9), (345, 'SCN', 9, 5, 9), (345, 'PRV', 4, 5, 1);")
                   .arg(totale)
                   .arg(totaleCV)
                   .arg(ritenuta));
    }
    void Rata(int k, const char *tipo, TDateTime scadenza, double rata, double acconto = 0)
    {
        P.ElencoScadenze[k] = {QLatin1String(tipo), scadenza, rata, acconto, rata - acconto};
    }
};
} // namespace

// The text of the computed instalments: four lines per instalment for all 81, in Italian notation.
TEST_F(DittaScadenzarioTot, TestoDelleRateCalcolate)
{
    Totali->CreaScadenzario(&TestaTab);
    EXPECT_EQ(TestaTab.State(), dsEdit);
    TStringList t;
    t.SetText(Testo());
    ASSERT_EQ(t.Count(), 81 * 4);
    EXPECT_EQ(QStringList({t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11]}),
              QStringList({"Scadenza01=30/04/2026", "Rata01=100,5", "IdTipoMov01=RB", "Pagato01=0",
                           "Scadenza02=31/05/2026", "Rata02=76,5", "IdTipoMov02=RD", "Pagato02=20",
                           "Scadenza03=", "Rata03=0", "IdTipoMov03=", "Pagato03=0"}));
    EXPECT_EQ(t[323], QStringLiteral("Pagato81=0"));
    EXPECT_TRUE(Testo().contains(QStringLiteral("\r\n")));
}

// The change code: nothing changed, a due date changed, amounts and paid shares changed, and
// instalments that are not variable.
TEST_F(DittaScadenzarioTot, AllineamentoDelTestoECodiceDiModifica)
{
    Totali->CreaScadenzario(&TestaTab);
    const QString calcolato = Testo();
    ElencoComeCalcolato();
    EXPECT_EQ(Totali->AllineaScadenzario(&TestaTab, P), 0);
    EXPECT_EQ(Data("Scadenza01"), EncodeDate(2026, 4, 30));
    EXPECT_DOUBLE_EQ(Numero("Rata02"), 76.5);
    EXPECT_EQ(TestaTab.FieldByName(QStringLiteral("IdTipoMov02"))->AsString(), QStringLiteral("RD"));
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[1].Netto, 56.5);
    TStringList t;
    t.SetText(Testo());
    ASSERT_EQ(t.Count(), 81 * 4);
    // Its own order, and the zero date beyond the instalments.
    EXPECT_EQ(QStringList({t[4], t[5], t[6], t[7], t[8], t[9], t[10], t[11]}),
              QStringList({"Scadenza02=31/05/2026", "Rata02=76,5", "Pagato02=20", "IdTipoMov02=RD",
                           "Scadenza03=30/12/1899", "Rata03=0", "Pagato03=0", "IdTipoMov03="}));

    // A due date changed by hand stays, in the list, the header and the text, while the computed
    // amounts change.
    ImpostaTesto(calcolato);
    ElencoComeCalcolato();
    P.ElencoScadenze[0].Scadenza = EncodeDate(2026, 5, 5);
    D().VRate[0].Importo = 110;
    EXPECT_EQ(Totali->AllineaScadenzario(&TestaTab, P), 100);
    EXPECT_EQ(P.ElencoScadenze[0].Scadenza, EncodeDate(2026, 5, 5));
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[0].Rata, 110);
    EXPECT_DOUBLE_EQ(Numero("Rata01"), 110);
    t.SetText(Testo());
    EXPECT_EQ(t.Values(QStringLiteral("Scadenza01")), QStringLiteral("30/04/2026"));
    EXPECT_EQ(t.Values(QStringLiteral("Rata01")), QStringLiteral("110"));
    // Still different from the text: still changed at the next calculation.
    EXPECT_EQ(Totali->AllineaScadenzario(&TestaTab, P), 100);

    ImpostaTesto(calcolato);
    ElencoComeCalcolato();
    D().VRate[0].Importo = 100.5;
    P.ElencoScadenze[1].Rata = 80;
    P.ElencoScadenze[1].Acconto = 25;
    EXPECT_EQ(Totali->AllineaScadenzario(&TestaTab, P), 11000);
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[1].Netto, 55);
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[1].Rata, 80);

    // Instalments that may not vary: the text is not read, everything is refreshed.
    ImpostaTesto(calcolato);
    P.FlScadenzeVariabili = false;
    P.ElencoScadenze[1].Rata = 80;
    P.ElencoScadenze[0].IdTipoMov = QStringLiteral("BB");
    EXPECT_EQ(Totali->AllineaScadenzario(&TestaTab, P), 0);
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[1].Rata, 76.5);
    EXPECT_EQ(P.ElencoScadenze[0].IdTipoMov, QStringLiteral("RB"));
}

// Lines that do not describe an instalment of the list are passed over; the first of two lines of
// one name counts; a changed column whose line the old text lacks is written from the list.
TEST_F(DittaScadenzarioTot, TestoConRigheAnomale)
{
    ElencoComeCalcolato();
    ImpostaTesto(QStringLiteral("Rata01=100,5\rRata1=5\rRataXX=3\rRata00=9\rRata82=9\rSenzaUguale\r"
                                "Rata01=7\rScadenza01=31/02/2026\rPagato02=20\rIdTipoMov02=RD\r"
                                "Rata02=76,5\rScadenza02=31/05/2026\rIdTipoMov01=RB\rPagato01=0,00"));
    // Only the date, unreadable, counts as a change.
    EXPECT_EQ(Totali->AllineaScadenzario(&TestaTab, P), 100);
    TStringList t;
    t.SetText(Testo());
    EXPECT_EQ(t.Values(QStringLiteral("Scadenza01")), QStringLiteral("31/02/2026"));
    EXPECT_EQ(t.IndexOfName(QStringLiteral("Rata82")), -1);

    // The old text lacks instalment 3's date line: it comes from the list.
    P.ElencoScadenze[2].Scadenza = EncodeDate(2026, 6, 30);
    ImpostaTesto(
        QStringLiteral("Scadenza01=30/04/2026\r\nScadenza02=31/05/2026\r\nScadenza03=01/01/2026\r\n"));
    EXPECT_EQ(Totali->AllineaScadenzario(&TestaTab, P) % 1000, 100);
    ImpostaTesto(QStringLiteral("Scadenza01=30/04/2026\r\nScadenza02=01/01/2026\r\n"));
    P.ElencoScadenze[1].Scadenza = EncodeDate(2026, 6, 1);
    Totali->AllineaScadenzario(&TestaTab, P);
    t.SetText(Testo());
    EXPECT_EQ(t.Values(QStringLiteral("Scadenza03")), QStringLiteral("30/06/2026"));
    EXPECT_EQ(t.Count(), 81 * 4);
}

// The stored instalments into the header's first twelve and the whole list; numbers outside the
// list's 81 are passed over; without records nothing changes.
TEST_F(DittaScadenzarioTot, LetturaDelleRateMemorizzate)
{
    TestaTab.Edit();
    TestaTab.FieldByName(QStringLiteral("Rata01"))->SetAsFloat(5);
    ASSERT_TRUE(Totali->LeggiScadenzeTotali(1, 345, &QTot, &TestaTab, P));
    EXPECT_DOUBLE_EQ(Numero("Rata01"), 5);

    QString sql =
        QStringLiteral("INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Codice, Importo1, "
                       "Importo2, Importo3, Data, NumRata) VALUES ");
    for (int n = 1; n <= 14; ++n)
        sql += QStringLiteral("(345, 'SCD', %1, 'RD', %2, 1, %3, '2026-%4-10', %1), ")
                   .arg(n)
                   .arg(n * 10)
                   .arg(n * 10 - 1)
                   .arg(QString::number(n % 12 + 1).rightJustified(2, QLatin1Char('0')));
    sql +=
        QStringLiteral("(345, 'SCD', 20, 'RD', 1, 0, 0, NULL, 0), (345, 'SCD', 82, 'RD', 1, 0, 0, NULL, 82), "
                       "(345, 'SCD', 21, 'RD', 1, 0, 0, NULL, -3), (346, 'SCD', 1, 'XX', 1, 0, 0, NULL, 1)");
    Esegui(sql);
    ASSERT_TRUE(Totali->LeggiScadenzeTotali(1, 345, &QTot, &TestaTab, P));
    EXPECT_DOUBLE_EQ(Numero("Rata01"), 10);
    EXPECT_DOUBLE_EQ(Numero("Rata12"), 120);
    EXPECT_EQ(Data("Scadenza12"), EncodeDate(2026, 1, 10));
    EXPECT_EQ(TestaTab.FieldByName(QStringLiteral("IdTipoMov01"))->AsString(), QStringLiteral("RD"));
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[13].Rata, 140);
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[13].Acconto, 1);
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[13].Netto, 139);
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[14].Rata, 0);
    EXPECT_DOUBLE_EQ(P.ElencoScadenze[80].Rata, 0);

    EXPECT_FALSE(Totali->LeggiScadenzeTotali(3, 345, &QTot, &TestaTab, P));
    EXPECT_EQ(Messaggi(), Totali->RifDocumento + QStringLiteral("Documento non valido"));
}

// Hand-entered instalments rewritten: gaps kept, the withholding shared out with its cent on the
// first share, the counter-values brought to the document's.
TEST_F(DittaScadenzarioTot, RateVariateRiscritte)
{
    TotaliMemorizzati();
    Rata(0, "RD", EncodeDate(2026, 4, 30), 100);
    Rata(1, "", EncodeDate(2026, 5, 31), 50);
    Rata(2, "RB", EncodeDate(2026, 5, 31), 100);
    Rata(3, "RB", EncodeDate(2026, 6, 30), 100, 10);
    Rata(4, "RB", 0, 100);
    P.Cambio = 1;
    P.Acconto = 10;
    ASSERT_TRUE(Totali->ScriviScadenzeVariate(P));
    EXPECT_EQ(Record(QStringLiteral("SCD SCN PRV")),
              QStringList({"SCD 1 [RD] 100 0 100 | 100 0 100 #1", "SCD 3 [RB] 100 0 100 | 100 0 100 #3",
                           "SCD 4 [RB] 100 10 90 | 100 10 90 #4", "SCN 1 33.34 0 0 | 33.34 0 0 #1",
                           "SCN 3 33.33 0 0 | 33.33 0 0 #3", "SCN 4 33.33 0 0 | 33.33 0 0 #4"}));
    EXPECT_EQ(Messaggi(), QString());

    // A foreign currency: the converted instalments one cent short of the stored total.
    TotaliMemorizzati(300, 210.01, 0);
    for (int k = 0; k < 81; ++k)
        P.ElencoScadenze[k] = TElencoScadenze{};
    Rata(0, "RD", EncodeDate(2026, 4, 30), 100);
    Rata(1, "RD", EncodeDate(2026, 5, 31), 100);
    Rata(2, "RD", EncodeDate(2026, 6, 30), 100);
    P.Cambio = 0.7;
    P.Acconto = 0;
    ASSERT_TRUE(Totali->ScriviScadenzeVariate(P));
    EXPECT_EQ(Record(QStringLiteral("SCD")).first(),
              QStringLiteral("SCD 1 [RD] 100 0 100 | 70.01 0 70.01 #1"));
    EXPECT_TRUE(Record(QStringLiteral("SCN")).isEmpty() ||
                Record(QStringLiteral("SCN")).first().startsWith("SCN 1 0 "));

    // The document total missing: the message, and false.
    Esegui(QStringLiteral("DELETE FROM FattureCliTot WHERE TipoRecord = 'TDC'"));
    EXPECT_FALSE(Totali->ScriviScadenzeVariate(P));
    EXPECT_EQ(Messaggi(), Totali->RifDocumento + QStringLiteral("Errore in lettura totale documento"));
}

// An agent paid on collection with the term's VAT as an instalment of its own: the VAT leaves the
// total, and the commission is split over the instalments after the first.
TEST_F(DittaScadenzarioTot, ProvvigioniSulleRateVariate)
{
    Esegui(QStringLiteral(
        "INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, IdTipoMovimento, FlTrattamIva) "
        "VALUES ('R3', 'IVA e due rate', 3, 'RD', 2)"));
    TotaliMemorizzati(300, 300, 0);
    Esegui(
        QStringLiteral("INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1, Importo2, "
                       "Controvalore1, Controvalore2) VALUES (345, 'TII', 1, 250, 50, 250, 50)"));
    Rata(0, "RD", EncodeDate(2026, 4, 30), 50);
    Rata(1, "RD", EncodeDate(2026, 5, 31), 100);
    Rata(2, "RD", EncodeDate(2026, 6, 30), 150);
    P.IdPagamento = QStringLiteral("R3");
    P.FlScadVariate = 1;
    P.FlScadenzeVariabili = false;
    P.DSTotDoc = &TestaTab;
    D().MaxProvv = 2;
    D().VProvv[0] = {
        .IdAgente = QStringLiteral("A02"), .TipoProvv = 1, .Perc = 2, .Imponibile = 250, .Provvigioni = 5};
    D().VProvv[1] = {
        .IdAgente = QStringLiteral("A01"), .TipoProvv = 0, .Perc = 1, .Imponibile = 250, .Provvigioni = 2.5};
    ASSERT_TRUE(Totali->ScriviScadenzeVariate(P));
    EXPECT_EQ(Record(QStringLiteral("PRV")),
              QStringList({"PRV 1 [A02] 100 2 2 | 100 2 0 #2", "PRV 2 [A02] 150 3 2 | 150 3 0 #3",
                           "PRV 3 [A01] 250 2.5 1 | 250 2.5 0 #2"}));
}

// With the commissions module the agents come from the stored commission records, grouped by agent
// and rate; more groups than the commission table holds are refused with the capacity warning.
TEST_F(DittaScadenzarioTot, ProvvigioniMemorizzateRaggruppate)
{
    const TStringList moduliPrima = UtenteCorrente().Moduli;
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BPRA")});
    Esegui(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Agenti (IdAgente VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, "
        "IdConto VARCHAR(8) NOT NULL DEFAULT '', FlTipoProvvig SMALLINT NOT NULL DEFAULT 0);\n"
        "INSERT INTO Agenti VALUES ('A01', '0401001', 0), ('A02', '0401002', 2);"));
    TotaliMemorizzati(300, 300, 0);
    Esegui(QStringLiteral(
        "INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Codice, Importo1, Importo2, "
        "Importo3, NumRata) VALUES (345, 'PRV', 1, 'A01', 100, 5, 5, 1), (345, 'PRV', 2, 'A01', 200, "
        "10, 5, 2), (345, 'PRV', 3, 'A02', 300, 6, 2, 1)"));
    Rata(0, "RD", EncodeDate(2026, 4, 30), 300);
    D().MaxProvv = 0;
    const bool esito = Totali->ScriviScadenzeVariate(P);
    const QStringList prv = Record(QStringLiteral("PRV"));

    // Beyond the commission table: 102 groups.
    QString sql = QStringLiteral(
        "INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Codice, Importo1) VALUES ");
    QStringList valori;
    for (int i = 0; i < CapacitaProvvTotali + 2; ++i)
        valori << QStringLiteral("(345, 'PRV', %1, 'G%1', 1)").arg(10 + i);
    Esegui(sql + valori.join(QLatin1Char(',')));
    Registri.Eventi.clear();
    const bool esitoPieno = Totali->ScriviScadenzeVariate(P);
    UtenteCorrente().Moduli = moduliPrima;

    ASSERT_TRUE(esito);
    EXPECT_EQ(D().MaxProvv, CapacitaProvvTotali + 1);
    // The fixture's stored record without an agent is a group of its own.
    EXPECT_EQ(prv, QStringList({"PRV 1 5 0 0 | 5 0 0 #1", "PRV 2 [A01] 300 15 5 | 300 15 0 #1",
                                "PRV 3 [A02] 300 6 2 | 300 6 0 #1"}));
    EXPECT_FALSE(esitoPieno);
    EXPECT_FALSE(Messaggi().isEmpty());
    EXPECT_EQ(Registri.Eventi.size(), 1);
}
