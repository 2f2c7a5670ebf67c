// The demo's document expenses on its own documents: the courier's delivery note gets the courier's
// transport with the small-shipment band, another delivery note the flat transport, and an invoice
// the handling fee as a row of the recovery item "SPE" in a work copy of its rows.
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "documents/services/dmis_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
// Asks the document service which expenses a document takes, has them written into its head or as
// rows, and compares the amounts with formulas worked out here. Both tests take the same path:
// ApriTesta opens a head for editing, Parametri draws the calculation's input from it,
// LeggiSpeseDocumenti fills a list and Ids reduces that list to its codes. Changes to the head
// stay in the open query, and the invoice's rows go to a work database of their own.
class SpeseDemo : public ProvaSuDemo<SpeseDemo> {
protected:
    // The order matters: the state is saved before the initialisation changes it, the user needs
    // the open company, and the module comes last, on a finished context. If the assertion fails,
    // GoogleTest skips the test's body but still runs TearDown, where resetting the empty Modulo
    // does nothing.
    void SetUp() override
    {
        Stato = std::make_unique<StatoDittaSalvato>();
        Connessioni = ApriConnessioniDemo(*Demo);
        ImpostaUtenteDemo(*Demo, *Connessioni->Azienda);
        Contesto = CreaContestoDitta();
        ASSERT_TRUE(InizializzaContestoDitta(*Contesto, false));
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
    }
    // Undoes SetUp backwards, so that the module and the context go while the connections are open
    // and the saved state is released after both. The user is cleared last, when nothing built for
    // it remains.
    void TearDown() override
    {
        Modulo.reset();
        Contesto.reset();
        Connessioni.reset();
        Stato.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    void ApriTesta(TXQuery &q, const QString &sql)
    {
        q.SetDatabase(Connessioni->Azienda.get());
        q.SetCommandText(sql);
        q.SetReadOnly(false); // the head as a document form edits it, never posted here
        q.Open();
    }
    // The tests pass tipo 0 for a delivery note and 1 for an invoice. Inizializza has to come
    // first, as the later lines fill in the prepared record. The net goods amount goes into both
    // totals alike, while the parcels are read from the head.
    tParamCalcolaSpese Parametri(int tipo, TDataSet *testa, double merceNetto)
    {
        tParamCalcolaSpese p;
        p.Inizializza();
        p.AssegnaParametriDoc(tipo, 2, testa, false);
        p.TotMerceNetto = merceNetto;
        p.CvlMerceNetto = merceNetto;
        p.NumeroColli = NumeroCampo(testa, QStringLiteral("NumeroColli"));
        return p;
    }
    // Keeps the list's order, so comparing the result also checks which expense comes first.
    static QStringList Ids(const TXElencoSpeseDoc &e)
    {
        QStringList r;
        for (int i = 0; i < e.GetCount(); ++i)
            r << e.GetSpesaDoc(i)->FIdSpesa;
        return r;
    }

    UiScriptata Ui;
    std::unique_ptr<StatoDittaSalvato> Stato; // the context's initialisation fills process-wide tables
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISBas> Modulo;
};

TEST_F(SpeseDemo, TrasportoDelCorriereEDiTuttiGliAltri)
{
    // Delivery note 9 goes by the courier in 3 parcels.
    TXQuery corriere;
    ApriTesta(corriere, QStringLiteral("SELECT * FROM BolleCliTeste WHERE KBolleCliT = 9"));
    // The expectations below hold only for a note with this courier, so a change in the demo's
    // data stops the test here.
    ASSERT_EQ(TestoCampo(&corriere, QStringLiteral("IdSpedizione1")), QStringLiteral("BRT"));
    const double netto = Valore(QStringLiteral("SELECT SUM(ImportoNetto) FROM BolleCliRighe WHERE KBolleCliT = 9")).toDouble();
    tParamCalcolaSpese p = Parametri(0, &corriere, netto);
    std::unique_ptr<TXElencoSpeseDoc> elenco = CreaFactory<TXElencoSpeseDoc>();
    Modulo->LeggiSpeseDocumenti(elenco.get(), p);
    // The courier's expense stands alone: the flat transport is not added to it.
    EXPECT_EQ(Ids(*elenco), QStringList{QStringLiteral("TRBRT")});
    Modulo->GeneraSpeseTesta(elenco.get(), p, &corriere);
    // A fixed 8.50, 1.5 % of the net goods and 4.00 for the small-shipment band, rounded to two
    // decimals: goods of 200.00 would give 8.50 + 3.00 + 4.00 = 15.50.
    EXPECT_DOUBLE_EQ(NumeroCampo(&corriere, QStringLiteral("SpeseTrasporto")), Arrotonda(2, 8.5 + netto * 1.5 / 100 + 4));
    // Drops the amount just written into the head, which was never posted.
    corriere.Cancel();
    // With six parcels the small-shipment band no longer applies.
    p.NumeroColli = 6;
    // Only the parcels have changed in p, so the difference is exactly the band's 4.00: goods of
    // 200.00 would now give 11.50.
    EXPECT_DOUBLE_EQ(Modulo->GetValoreSpesa(QStringLiteral("TRBRT"), p), Arrotonda(2, 8.5 + netto * 1.5 / 100));

    // Any other delivery note: the flat transport.
    TXQuery altra;
    // Takes notes from 1 January of last year on, so the choice moves with the calendar; the
    // lowest key makes it repeatable. In SQL a note whose courier is NULL does not satisfy the
    // inequality and is left out.
    ApriTesta(altra, QStringLiteral("SELECT * FROM BolleCliTeste WHERE IdSpedizione1 <> 'BRT' AND IdClienteTp = 'CL' AND "
                                    "DataDocumento >= date('now', 'localtime', 'start of year', '-1 year') ORDER BY KBolleCliT LIMIT 1"));
    ASSERT_FALSE(altra.Eof());
    std::unique_ptr<TXElencoSpeseDoc> generico = CreaFactory<TXElencoSpeseDoc>();
    Modulo->LeggiSpeseDocumenti(generico.get(), Parametri(0, &altra, 0));
    EXPECT_EQ(Ids(*generico), QStringList{QStringLiteral("TRASP")});
    // Calculated with goods of 0, which shows that the 12.00 does not depend on the goods' value.
    EXPECT_DOUBLE_EQ(Modulo->GetValoreSpesa(QStringLiteral("TRASP"), Parametri(0, &altra, 0)), 12);
}

// Generates the rows into an empty table of a temporary database, so whatever is found there
// afterwards comes from the service.
TEST_F(SpeseDemo, RigoDelleSpeseDiGestioneInFattura)
{
    QTemporaryDir dir;
    TXDatabase locale;
    CreaDatabaseSQLite(dir.filePath(QStringLiteral("locale.db")), QString());
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.SetPathDizionario(Connessioni->Azienda->PathDizionario());
    locale.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("locale.db")));
    locale.Open();
    TXTable righe;
    righe.SetDatabase(&locale);
    righe.SetTableName(QStringLiteral("t_RigheFattCli"));
    // No columns are listed here: the call has only the table's name and a database whose
    // dictionary path was set before it was opened.
    righe.CreaTabella();
    righe.Open();

    TXQuery fattura;
    ApriTesta(fattura, QStringLiteral("SELECT * FROM FattureCliTeste WHERE IdClienteTp = 'CL' AND DataDocumento >= "
                                      "date('now', 'localtime', 'start of year', '-1 year') ORDER BY KFattCliT LIMIT 1"));
    ASSERT_FALSE(fattura.Eof());
    tParamCalcolaSpese p = Parametri(1, &fattura, 0);
    // The work table is empty, so the last row number has to come from the invoice's rows in the
    // company: with 5120 there, the new row is expected at 6144.
    p.NumOrdineBase = Valore(QStringLiteral("SELECT MAX(NumOrdine) FROM FattureCliRighe WHERE KFattCliT = %1")
                                 .arg(InteroCampo(&fattura, QStringLiteral("KFattCliT"))))
                          .toInt();
    std::unique_ptr<TXElencoSpeseDoc> elenco = CreaFactory<TXElencoSpeseDoc>();
    Modulo->LeggiSpeseDocumenti(elenco.get(), p);
    // The invoices' own expense before the one for any document.
    EXPECT_EQ(Ids(*elenco), (QStringList{QStringLiteral("SPDOC"), QStringLiteral("TRASP")}));
    // The list holds two expenses, but only the handling fee becomes a row; the check for a second
    // record at the end confirms that the transport adds none.
    ASSERT_TRUE(Modulo->GeneraRigheSpese(elenco.get(), p, &fattura, &righe, {}));
    QSqlQuery q = locale.Esegui(QStringLiteral("SELECT TipoRigo, DsCodProdotto, Descrizione, IdIva, IdConto, Prezzo, Quantita, "
                                               "ImportoNetto, NumOrdine FROM t_RigheFattCli"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 62);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("SPE"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Spese di gestione documento"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("22"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("0702001"));
    // The goods passed in are 0, so the fee of 2.50 is a fixed amount; with quantity 1 the net
    // amount equals the price.
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 1);
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 2.5);
    EXPECT_EQ(q.value(8).toInt(), p.NumOrdineBase + 1024);
    EXPECT_FALSE(q.next());
    righe.Close();
}
} // namespace
