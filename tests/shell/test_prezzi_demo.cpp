// The demo's prices through the rules: special prices, contract, lists in euro and in dollars, and
// a new list price carried into the lists derived from it by their rules.

#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "shell/demo.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

// The update's summary, recorded instead of shown.
class TfdlgSegnalazioniDemo : public TfdlgSegnalazioni {
    Q_OBJECT
public:
    // Q_INVOKABLE lets the dialog be built from its meta-object, which is all that
    // RegistraClasseDialogo receives.
    Q_INVOKABLE explicit TfdlgSegnalazioniDemo(QWidget *owner = nullptr) : TfdlgSegnalazioni(owner) {}
    // Static because the test never holds the dialog instance; the texts of the latest call stay
    // readable after it is gone.
    static inline QStringList Ultimi;
    void ImpostaSegnalazioni(const QString &titolo, const QStringList &testi) override
    {
        TfdlgSegnalazioni::ImpostaSegnalazioni(titolo, testi);
        Ultimi = testi;
    }
    // Returns the accepted result at once; a real exec would wait for a user and block the test.
    int exec() override { return 1; }
};

// Prepares the price module on the demo company, with the working date fixed at 2 March 2026 so
// that the validity of prices does not depend on the day the test runs.
class PrezziDemo : public ProvaSuDemo<PrezziDemo> {
protected:
    void SetUp() override
    {
        // Must come first: the module below takes its database from these connections.
        Connessioni = ApriConnessioniDemo(*Demo);
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(Connessioni->Azienda.get());
        UtenteCorrente().Data = EncodeDate(2026, 3, 2);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        // From here on, code that asks for this dialog by name gets the recording one; TearDown
        // puts the real class back.
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioniDemo::staticMetaObject);
    }
    void TearDown() override
    {
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioni::staticMetaObject);
        // Released in the reverse order of SetUp, the context before the connections. The user and
        // configuration below are process-wide, so they return to their defaults for the next
        // test.
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig = TApplConfig();
    }
    // Packs price, list type and first discount into one string, so one comparison checks all
    // three. "12.5 1 5" is a price of 12.5, type 1 and 5 per cent off; in these tests type 1 marks
    // a special price and 2 a list price.
    QString Prezzo(const char *conto, const char *prodotto, const char *divisa)
    {
        TXParamLeggiPrezzoListino r;
        // Has to run before the assignments, which are laid over its defaults.
        r.Inizializza();
        r.IdContoTp = QStringLiteral("CL");
        r.IdConto = QLatin1String(conto);
        r.IdProdotto = QLatin1String(prodotto);
        r.IdListino = QStringLiteral("L1");
        r.IdDivisa = QLatin1String(divisa);
        r.DataTest = EncodeDate(2026, 3, 2);
        // The same rate is passed for every currency, euro included.
        r.Cambio = 1.08;
        r.FlClasse = 1;
        r.FlTipoRicerca = 1;
        r.IdUm = QStringLiteral("PZ");
        r.FattConv = 1;
        TDatiListino d;
        Modulo->LeggiPrezzoSconti(r, d);
        // Numbers are printed in their short form, so 1750.0 reads as 1750 in the expected
        // strings.
        return QStringLiteral("%1 %2 %3").arg(d.Prezzo).arg(d.TipoListino).arg(d.Sconto1);
    }
    // Reads only the row valid to the end of 2100, so a price whose validity ends earlier is not
    // picked up by mistake.
    QString Riga(int k, const char *prodotto)
    {
        return Connessioni->Azienda
            ->ValoreSQL(QStringLiteral("SELECT Prezzo FROM ListiniD WHERE KListino = %1 AND IdProdotto = '%2' "
                                       "AND DataFine >= '2100-12-31 00:00:00'")
                            .arg(k)
                            .arg(QLatin1String(prodotto)))
            .toString();
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
};

} // namespace

TEST_F(PrezziDemo, PrezziERegoleDellaDemo)
{
    // The special prices of two customers, the list of a customer without, the list in dollars.
    EXPECT_EQ(Prezzo("00000001", "ART001", "EUR"), QStringLiteral("12.5 1 5"));
    EXPECT_EQ(Prezzo("00000003", "ZC-CAL24", "EUR"), QStringLiteral("1750 1 2"));
    EXPECT_EQ(Prezzo("00000002", "ART002", "EUR"), QStringLiteral("49.9 2 3"));
    // The list asked for is still L1; the currency alone leads to the dollar price, which has no
    // discount.
    EXPECT_EQ(Prezzo("00000002", "ART001", "USD"), QStringLiteral("15.9 2 0"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());

    // A new price of the base list, carried into the resellers' list (its price category's rule:
    // 10 per cent off, up to a multiple of 0.05) and the VAT-inclusive one (VAT out and in, up to 0.1).
    TXCustomClientDataSet dati;
    for (const char *c : {"IdProdotto", "IdUm", "IdDivisa", "IdListino"})
        dati.FieldDefs.Add(QLatin1String(c), ftWideString, 22);
    dati.FieldDefs.Add(QStringLiteral("DataInizio"), ftDateTime);
    dati.FieldDefs.Add(QStringLiteral("DataFine"), ftDateTime);
    // The five discounts exist as columns, but the row below leaves them unset.
    for (const char *c : {"Prezzo", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5"})
        dati.FieldDefs.Add(QLatin1String(c), ftFloat);
    dati.CreateDataSet();
    dati.Append();
    dati.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("ART001"));
    dati.FieldByName(QStringLiteral("IdUm"))->SetAsString(QStringLiteral("PZ"));
    dati.FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
    dati.FieldByName(QStringLiteral("IdListino"))->SetAsString(QStringLiteral("L1"));
    dati.FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(EncodeDate(2025, 1, 1));
    dati.FieldByName(QStringLiteral("DataFine"))->SetAsDateTime(EncodeDate(2100, 12, 31));
    dati.FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(15);
    dati.Post();
    EXPECT_TRUE(Modulo->RegistraVariazioniPrezzi(3, QString(), &dati, EncodeDate(2026, 3, 2)));
    EXPECT_EQ(Riga(101, "ART001"), QStringLiteral("15"));
    // 15 less 10 per cent is 13.5, already a multiple of 0.05, so the rounding leaves it alone.
    EXPECT_EQ(Riga(104, "ART001"), QStringLiteral("13.5"));
    EXPECT_EQ(Riga(105, "ART001"), QStringLiteral("15.1"));
    // value(3) gives an empty string when there are fewer texts, so a short summary fails the
    // comparison instead of reading past the end. The expected text names the two derived lists
    // that were updated.
    EXPECT_EQ(TfdlgSegnalazioniDemo::Ultimi.value(3),
              QStringLiteral("Listino: L3 Divisa: EUR\nListino: L4 Divisa: EUR"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

#include "test_prezzi_demo.moc"
