// The VAT code of document rows, the OSS coherence of a document, the exemption's wording, the
// rows' accounts and the purchase exchange rate, over the registries' rules as a scripted stand-in
// that records what the module asks.
#include "ditta_documenti_servizi.h"

#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/valori_campo.h"

namespace
{
// Rows are chosen so that a wrong step gives a different code: RC1 holds 22 beside RCA and RCV,
// RC2 is subject but has no reverse charge codes, P1 is known just to the provisional products.
// FlRiservatoOSS puts O1 and O2 in regime 1, I1 in regime 2 and the rest in 0. N1 points to text
// 9, which is not inserted, and text 8 has language 0 alone. The doubled quote in D''Angelo stores
// a single one, to test quoting in queries.
const char *SchemaIvaRighe = R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlIvaRC SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ClientiProvv (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CP', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlIvaRC SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ArticoliProvv (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY, IdIva VARCHAR(3) NOT NULL DEFAULT '22',
    FlIvaRC SMALLINT NOT NULL DEFAULT 0, IdIvaRCAcq VARCHAR(3) NOT NULL DEFAULT '', IdIvaRCVen VARCHAR(3) NOT NULL DEFAULT '');
INSERT INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione');
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo) VALUES (1, '', 1, 0), (1, '', 2, 2), (2, '', 1, 0),
  (6, '', 1, 0);
INSERT INTO Articoli (IdProdotto, IdIva, FlIvaRC, IdIvaRCAcq, IdIvaRCVen, IdTariffa) VALUES
  ('RC1', '22', 1, 'RCA', 'RCV', 'T85'), ('NORM', '10', 0, '', '', ''), ('RC2', '22', 1, '', '', ''), ('D''Angelo', '4', 0, '', '', '');
INSERT INTO ArticoliProvv (IdProdotto, IdIva, FlIvaRC, IdIvaRCAcq, IdIvaRCVen) VALUES ('P1', '5', 1, 'RPA', 'RPV');
INSERT INTO Clienti (IdConto, FlIvaRC) VALUES ('C1', 1), ('C0', 0), ('UE1', 0);
INSERT INTO ClientiProvv (IdConto, FlIvaRC) VALUES ('CP1', 1);
INSERT INTO AliquoteIVA (IdIva, FlRiservatoOSS, FlTipoEsportazione, IdTestoEsportazione) VALUES ('22', 0, 0, 0), ('10', 0, 0, 0),
  ('O1', 1, 0, 0), ('O2', 1, 0, 0), ('I1', 2, 0, 0), ('N8', 0, 1, 7), ('N41', 0, 2, 8), ('N1', 0, 0, 9);
INSERT INTO TestiStampe (CodStampa, IdLingua, NoteTesta) VALUES (7, 0, 'Non imponibile art. 8'), (7, 2, 'Not taxable art. 8'),
  (8, 0, 'Non imponibile art. 41');
)";

// The registries' rules as a script: exemptions and gift codes marked, EU customers' codes by
// regime, fixed texts by number; every EU request kept.
class RegistriProvaIva : public IServiziRegistri {
public:
    bool MBASTestProdotto(int, const QString &) override { return false; }
    // The answer spells out both arguments, so an expected E:N8/NORM proves that exemption N8 and
    // product NORM arrived here, and E:N8/ that the product was empty.
    QString AssegnaIdEsenzioneBase(const QString &IdEsenzione, const QString &IdProdotto, int, int) override
    {
        return QStringLiteral("E:") + IdEsenzione + QLatin1Char('/') + IdProdotto;
    }
    // Kind 4 is the one row kind that changes the code; for the others the code passes through, so
    // the expected values elsewhere show what the earlier steps chose.
    QString AssegnaIdIvaBase(const QString &IdIva, int TipoRigo, int) override
    {
        return TipoRigo == 4 ? QStringLiteral("OM") : IdIva;
    }
    // AIdIva is both input and output: the code found so far comes in and is replaced in place.
    // The request is stored before any test, so a call that changes nothing is still counted.
    void AssegnaIdIvaClientePrivatoUE(const TParamAssegnaIdIvaClienteUE &p, QString &AIdIva) override
    {
        Richieste.push_back(p);
        // Regimes 0 and -1 leave the code as it is, and so does an empty code. For UE1, a 22
        // becomes O1 under regime 1 and I1 under any other positive regime.
        if (p.IdCliente == QLatin1String("UE1") && p.FlTipoRegimeOSS > 0 && !AIdIva.isEmpty())
            AIdIva = p.FlTipoRegimeOSS == 1 ? QStringLiteral("O1") : QStringLiteral("I1");
    }
    bool CalcolaContiRigo(int, TDataSet *, TDataSet *, QString &IdConto, QString &IdContoCCR, QString &IdVoceCR,
                          QString &IdCommessa) override
    {
        // Leaves before writing to the four references, so that a row changed after this answer
        // would have been changed by the module itself.
        if (!ContiTrovati)
            return false;
        IdConto = QStringLiteral("RICAVI");
        IdContoCCR = QStringLiteral("CCR1");
        IdVoceCR = QStringLiteral("V1");
        IdCommessa = QStringLiteral("COM1");
        return true;
    }
    QString LeggiVoce(int Voce, int Lingua) override { return QStringLiteral("[%1.%2]").arg(Voce).arg(Lingua); }
    // The log keeps the requested date while the answer gives the day before, so a test can tell a
    // date taken from the registry from one merely passed on: asked for 10/03/2026, it returns
    // 09/03/2026.
    void LeggiCambio(const QString &IdDivisa, TDateTime DataTest, int TipoRic, TDateTime &DataCambio, double &Cambio) override
    {
        Cambi << QStringLiteral("%1 %2 %3").arg(IdDivisa, FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataTest)).arg(TipoRic);
        DataCambio = DataTest - 1;
        Cambio = 1.0842;
    }
    // The count of 2 needs FlDogana equal to 0 as well as account C1, so it also checks the value
    // the module passes for an argument its own callers do not give.
    int CheckMultiEsenzione(const QString &, const QString &IdConto, TDateTime, int FlDogana) override
    {
        return IdConto == QLatin1String("C1") && FlDogana == 0 ? 2 : 0;
    }

    std::vector<TParamAssegnaIdIvaClienteUE> Richieste;
    // Set to false by a test to script a row whose accounts cannot be worked out.
    bool ContiTrovati = true;
    QStringList Cambi;
};

// The credit state comes from the registries' rule with the additional value; its forcing flag is not used.
class RegistriProvaFido : public RegistriProvaIva {
public:
    // The three arguments are joined into one string, so a single comparison checks them all; the
    // fixed 2 shows that the module hands the registry's answer back.
    int TestStatoAmm(const QString &IdContoTp, const QString &IdConto, double ValoreAggiuntivo) override
    {
        Richiesta = IdContoTp + QLatin1Char(' ') + IdConto + QLatin1Char(' ') + QString::number(ValoreAggiuntivo);
        return 2;
    }
    QString Richiesta;
};

// Builds an empty in-memory dataset from "name:type" entries: i is an integer, f a float, d a date
// and time. An entry without a colon has an empty type and becomes a string of 20 characters, so
// IdIva is text and TipoRigo:i an integer. The caller owns the result.
std::unique_ptr<TXCustomClientDataSet> DatasetIvaRighe(const QStringList &colonne)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : colonne) {
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        const QString tipo = c.section(QLatin1Char(':'), 1);
        if (tipo == QLatin1String("i"))
            ds->FieldDefs.Add(nome, ftInteger);
        else if (tipo == QLatin1String("f"))
            ds->FieldDefs.Add(nome, ftFloat);
        else if (tipo == QLatin1String("d"))
            ds->FieldDefs.Add(nome, ftDateTime);
        else
            ds->FieldDefs.Add(nome, ftWideString, 20);
    }
    // The field definitions must be complete here, because this call creates the dataset's
    // structure from them.
    ds->CreateDataSet();
    return ds;
}

// Shared ground for the tests: a document head with a single row, the scripted registries and the
// user's default VAT code. The registries are installed by plain pointer to a member, so the
// fixture has to withdraw them before it is destroyed.
struct IvaRigheDocumento : DittaDocumentiServizi {
    RegistriProvaIva Registri;
    std::unique_ptr<TXCustomClientDataSet> Testa;

    IvaRigheDocumento() : DittaDocumentiServizi(QLatin1String(SchemaIvaRighe))
    {
        InstallaServiziRegistri(&Registri);
        // Runs after the base class has received the schema with the row kinds and their
        // configuration; the destructor empties this cache again so that it does not reach the
        // next test.
        InizializzaCacheTipiRigoDoc();
        Testa = DatasetIvaRighe({QStringLiteral("IdEsenzione"), QStringLiteral("IdClienteTp"), QStringLiteral("IdCliente"),
                                 QStringLiteral("IdDestinazione:i"), QStringLiteral("DataDocumento:d"),
                                 QStringLiteral("FlTipoRegimeOSS:i"), QStringLiteral("IdCausale"),
                                 QStringLiteral("SpeseIncasso:f"), QStringLiteral("SpeseTrasporto:f"),
                                 QStringLiteral("SpeseImballo:f"), QStringLiteral("SpeseVarie:f")});
        // The one head row is created empty here, and TestaIva then edits it instead of adding
        // others.
        Testa->Append();
        Testa->Post();
        // This 22 is the code expected when neither a product nor an exemption supplies one.
        DefaultUtente().SetValues(QStringLiteral("IDIVA"), QStringLiteral("22"));
    }
    ~IvaRigheDocumento() override
    {
        DefaultUtente().Clear();
        SvuotaCacheTipiRigoDoc();
        // The body of a destructor runs before the members are destroyed, so the global pointer is
        // cleared while Registri still exists.
        InstallaServiziRegistri(nullptr);
    }

    // Rewrites the same head row at each call and returns a pointer the fixture keeps owning, so a
    // head obtained earlier shows the new values too. Destination 3 and 2 March 2026 are fixed,
    // for the tests that check what reaches the EU rule. The expenses are not touched and keep
    // what a test wrote.
    TDataSet *TestaIva(const QString &esenzione, const QString &tipoCliente, const QString &cliente, int regime = 0)
    {
        Testa->Edit();
        Testa->FieldByName(QStringLiteral("IdEsenzione"))->SetAsString(esenzione);
        Testa->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(tipoCliente);
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(cliente);
        Testa->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(3);
        Testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 3, 2));
        Testa->FieldByName(QStringLiteral("FlTipoRegimeOSS"))->SetAsInteger(regime);
        Testa->Post();
        return Testa.get();
    }
};

// Each case fixes one step of the precedence. For sales, the reverse charge code comes first if
// customer and product are both subject and the code is filled, then the exemption, then the
// product's code, then the user's default. For purchases the product's flag is enough: F1 is in no
// customer table and RC1 still gives RCA.
TEST_F(IvaRigheDocumento, CodiceIvaDelRigoPerOrdineDeiPassi)
{
    struct Caso {
        int tipoDoc;
        const char *esenzione, *tipoCliente, *cliente, *prodotto;
        bool provvisorio;
        const char *atteso;
    };
    // With N8 and customer C1, NORM is not subject, so its 10 gives way to E:N8/NORM, while RC1 is
    // subject and stays RCV. The regime is 0 in all these heads, so the scripted EU rule alters
    // nothing.
    const Caso casi[] = {
        {1, "", "CL", "C1", "RC1", false, "RCV"},          // sale: both subject, the sale code
        {1, "", "CL", "C0", "RC1", false, "22"},           // customer not subject: the product's code
        {1, "N8", "CL", "C1", "NORM", false, "E:N8/NORM"}, // the exemption wins over the product's code
        {1, "N8", "CL", "C1", "RC1", false, "RCV"},        // sale reverse charge over the exemption
        {1, "", "CL", "C1", "RC2", false, "22"},           // subject without a sale code
        {1, "", "LE", "C1", "RC1", false, "22"},           // a lead never gets the sale code
        {1, "", "XX", "C1", "RC1", false, "22"},
        {1, "", "CP", "CP1", "RC1", false, "RCV"},         // provisional customer subject
        {1, "", "CP", "ZZ", "RC1", false, "22"},           // provisional customer without row
        {11, "N8", "FO", "F1", "RC1", false, "RCA"},       // purchase reverse charge over the exemption
        {11, "", "FO", "F1", "NORM", false, "10"},
        {4, "", "CL", "C1", "P1", true, "RPV"},            // a provisional product
        {1, "", "CL", "C0", "", false, "22"},              // no product, no exemption: the user's default
        {1, "N8", "CL", "C0", "", false, "E:N8/"},         // no product: the exemption
        {1, "", "CL", "C0", "MANCA", false, "22"},         // a missing product: the user's default
        {1, "N8", "CL", "C0", "MANCA", false, "E:N8/MANCA"},
        {1, "", "CL", "C0", "D'Angelo", false, "4"},
    };
    // Passing no dataset makes the module look the product up by its code, among the provisional
    // products when the flag is set.
    for (const Caso &c : casi) {
        TDataSet *testa = TestaIva(QLatin1String(c.esenzione), QLatin1String(c.tipoCliente), QLatin1String(c.cliente));
        EXPECT_EQ(Modulo->GetIdIvaRigoDoc(c.tipoDoc, 1, testa, nullptr, QString::fromUtf8(c.prodotto), c.provvisorio),
                  QLatin1String(c.atteso))
            << c.tipoDoc << ' ' << c.cliente << ' ' << c.prodotto;
    }
    // The product's dataset instead of its code.
    auto articolo = DatasetIvaRighe({QStringLiteral("IdProdotto"), QStringLiteral("IdIva"), QStringLiteral("FlIvaRC:i"),
                                     QStringLiteral("IdIvaRCAcq"), QStringLiteral("IdIvaRCVen")});
    // Product X is in no table, so whatever the next two calls find about it can come from this
    // dataset alone.
    articolo->Append();
    articolo->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("X"));
    articolo->FieldByName(QStringLiteral("IdIva"))->SetAsString(QStringLiteral("10"));
    articolo->FieldByName(QStringLiteral("FlIvaRC"))->SetAsInteger(1);
    articolo->FieldByName(QStringLiteral("IdIvaRCVen"))->SetAsString(QStringLiteral("DSV"));
    articolo->Post();
    // Customer C1 is subject and so is the dataset's product, hence DSV rather than its ordinary
    // 10.
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(1, 1, TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("C1")), articolo.get(),
                                      QString(), false),
              QStringLiteral("DSV"));
    // C0 is not subject, so the exemption applies. The product code passed is empty, and the X in
    // the answer shows that it was read from the dataset.
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(1, 1, TestaIva(QStringLiteral("N8"), QStringLiteral("CL"), QStringLiteral("C0")),
                                      articolo.get(), QString(), false),
              QStringLiteral("E:N8/X"));
    // Through the interface the other folders use.
    EXPECT_EQ(ServiziDocumenti()->GetIdIvaRigoDoc(1, 1, TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("C1")),
                                                  nullptr, QStringLiteral("RC1"), false),
              QStringLiteral("RCV"));
}

// The requests kept by the scripted registries tell whether the EU rule was reached and with which
// values. The answer alone could not, since the rule may leave a code unchanged.
TEST_F(IvaRigheDocumento, IlPassoUEChiudeOgniStrada)
{
    // An invoice's regime goes to the EU rule with the product's tariff; an order's is -1.
    Registri.Richieste.clear();
    // UE1 is not subject to reverse charge, so RC1 first gives 22; regime 1 then turns it into O1.
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(1, 1, TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("UE1"), 1), nullptr,
                                      QStringLiteral("RC1"), false),
              QStringLiteral("O1"));
    // Stops the test if the count is wrong, because the lines below index the first element.
    ASSERT_EQ(Registri.Richieste.size(), 1u);
    EXPECT_EQ(Registri.Richieste[0].IdTariffaDogana, QStringLiteral("T85"));
    EXPECT_EQ(Registri.Richieste[0].IdDestinazione, 3);
    EXPECT_EQ(Registri.Richieste[0].FlTipoRegimeOSS, 1);
    EXPECT_EQ(Registri.Richieste[0].DataDocumento, EncodeDate(2026, 3, 2));
    Registri.Richieste.clear();
    // The head still says regime 1, but document type 2 sends -1, so the scripted rule keeps
    // NORM's 10.
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(2, 1, TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("UE1"), 1), nullptr,
                                      QStringLiteral("NORM"), false),
              QStringLiteral("10"));
    ASSERT_EQ(Registri.Richieste.size(), 1u);
    EXPECT_EQ(Registri.Richieste[0].FlTipoRegimeOSS, -1);
    // A missing product and no product: an empty tariff; purchases and other account kinds skip it.
    Registri.Richieste.clear();
    // The missing product falls back to the default 22, which is not empty, so regime 2 can turn
    // it into I1.
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(1, 1, TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("UE1"), 2), nullptr,
                                      QStringLiteral("MANCA"), false),
              QStringLiteral("I1"));
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(11, 1, TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("UE1"), 1), nullptr,
                                      QStringLiteral("NORM"), false),
              QStringLiteral("10"));
    EXPECT_EQ(Modulo->GetIdIvaRigoDoc(1, 1, TestaIva(QString(), QStringLiteral("CP"), QStringLiteral("UE1"), 1), nullptr,
                                      QStringLiteral("NORM"), false),
              QStringLiteral("10"));
    // Three calls were made and one request is stored: the purchase and the provisional customer
    // did not ask.
    ASSERT_EQ(Registri.Richieste.size(), 1u);
    EXPECT_TRUE(Registri.Richieste[0].IdTariffaDogana.isEmpty());
    // A failure of the product's read still passes through the EU rule, then reaches the caller.
    Registri.Richieste.clear();
    // Removing the customers' table makes the read fail inside the next call, for a product that
    // exists.
    Esegui(QStringLiteral("DROP TABLE Clienti"));
    EXPECT_ANY_THROW(Modulo->GetIdIvaRigoDoc(1, 1, TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("UE1"), 1),
                                             nullptr, QStringLiteral("NORM"), false));
    // The exception came from the same call, so this one request proves that the EU step ran
    // before the error left the module.
    EXPECT_EQ(Registri.Richieste.size(), 1u);
}

// A sales row without a product starts from the code given by the caller, here 22, which the
// exemption or the EU rule may replace.
TEST_F(IvaRigheDocumento, RigoSenzaProdottoDiVendita)
{
    // The exemption comes back bare, whereas GetIdIvaRigoDoc without a product gives E:N8/ for the
    // same head: this path does not return the registries' marked exemption.
    EXPECT_EQ(Modulo->AssegnaCodiceIvaRigoNoProdDocVendita(QStringLiteral("22"), 1, 1,
                                                           TestaIva(QStringLiteral("N8"), QStringLiteral("CL"), QStringLiteral("C0"))),
              QStringLiteral("N8"));
    EXPECT_EQ(Modulo->AssegnaCodiceIvaRigoNoProdDocVendita(QStringLiteral("22"), 1, 1,
                                                           TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("UE1"), 1)),
              QStringLiteral("O1"));
    // The answer passes through the row kind's rule.
    EXPECT_EQ(Modulo->AssegnaCodiceIvaRigoNoProdDocVendita(QStringLiteral("22"), 1, 4,
                                                           TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("C0"))),
              QStringLiteral("OM"));
    // This entry goes straight to the registries' exemption rule, as the mark in the answer shows.
    EXPECT_EQ(Modulo->AssegnaCodiceEsenzione(QStringLiteral("N8"), QStringLiteral("P"), 1, 1), QStringLiteral("E:N8/P"));
}

// Adds the document's rows to the fixture, with the three fields these checks use: row kind, VAT
// code and state, where state 3 is a deleted row.
struct CoerenzaOSS : IvaRigheDocumento {
    std::unique_ptr<TXCustomClientDataSet> Righe = DatasetIvaRighe(
        {QStringLiteral("TipoRigo:i"), QStringLiteral("IdIva"), QStringLiteral("Stato:i")});

    // Empties and refills one dataset, so a pointer from an earlier call sees the new rows. An
    // empty list gives a document without rows.
    TDataSet *RigheOSS(std::initializer_list<std::tuple<int, const char *, int>> righe)
    {
        Righe->EmptyDataSet();
        for (const auto &[tipo, iva, stato] : righe) {
            Righe->Append();
            Righe->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(tipo);
            Righe->FieldByName(QStringLiteral("IdIva"))->SetAsString(QLatin1String(iva));
            Righe->FieldByName(QStringLiteral("Stato"))->SetAsInteger(stato);
            Righe->Post();
        }
        return Righe.get();
    }
};

// Two distinct messages: this one for codes that disagree among themselves, the next for codes
// that agree with each other but not with the head. The tests compare the full text to tell which
// check failed.
const char *IncoerenzaRighe = "Incoerenza tipo regime OSS/IOSS sulle aliquote Iva presenti nel documento";
const char *IncoerenzaTesta = "Incoerenza tipo regime OSS/IOSS tra il documento e le aliquote Iva presenti nelle righe";

// The regime of a row is the FlRiservatoOSS of its VAT code. The rows are compared with each other
// first, then with the head's regime, and a failed check explains itself through the error text.
TEST_F(CoerenzaOSS, RegimiDelleRigheEDellaTesta)
{
    struct Caso {
        int tipoDoc, regime;
        // The list refers to an array that lives as long as the table because the struct is
        // initialized as an aggregate; with a constructor in Caso the arrays would end with the
        // initialization.
        std::initializer_list<std::tuple<int, const char *, int>> righe;
        const char *errore;
    };
    // O1 and O2 are different codes of the same regime 1, so they agree; 22 has regime 0 and
    // breaks the agreement. With the head at 2, the same O1 and O2 agree with each other and fail
    // against the head. A head regime of -1 is accepted with rows of regime 1.
    const Caso casi[] = {
        {1, 1, {{1, "O1", 0}, {1, "O2", 1}}, ""},
        {1, 1, {{1, "22", 0}, {1, "O1", 0}}, IncoerenzaRighe},
        {1, 1, {{1, "O1", 0}, {1, "O1", 0}, {1, "22", 0}, {1, "O1", 0}}, IncoerenzaRighe}, // codes met again
        {1, 2, {{1, "O1", 0}, {1, "O2", 0}}, IncoerenzaTesta},
        {2, 2, {{1, "O1", 0}, {1, "O2", 0}}, ""},          // an order is not compared with its head
        {1, 1, {{1, "O1", 0}, {1, "22", 3}}, ""},          // a deleted row is left out
        {6, 1, {{1, "O1", 0}, {1, "22", 3}}, IncoerenzaRighe}, // except in a retail sale
        {1, 1, {{1, "O1", 0}, {2, "22", 0}, {9, "22", 0}, {1, "", 0}}, ""}, // description, unknown kind, no code
        {1, 0, {{1, "ZZ", 0}}, "Errore in lettura codice Iva <ZZ>"},
        {1, -1, {{1, "O1", 0}}, ""},
    };
    for (const Caso &c : casi) {
        TDataSet *righe = RigheOSS(c.righe);
        // Starts from the second row when there is one, so a check that left the cursor on the
        // first row would be noticed; in the tables of four rows, one that left it on the last
        // would be too.
        righe->SetRecNo(2 > righe->RecordCount() ? 1 : 2);
        const int posizione = righe->RecNo();
        // Filled beforehand so that a coherent document must also clear the message, not just
        // leave it alone.
        QString errore = QStringLiteral("prima");
        EXPECT_EQ(Modulo->ControllaCoerenzaAliquoteIva(c.tipoDoc, c.regime, TestaIva(QString(), QStringLiteral("CL"),
                                                                                     QStringLiteral("C0"), c.regime),
                                                       righe, errore),
                  *c.errore == 0)
            << c.tipoDoc << ' ' << c.regime << ' ' << errore.toStdString();
        EXPECT_EQ(errore, QLatin1String(c.errore));
        // The caller's dataset must come back as it was found: no filter, the same current row and
        // all the rows, deleted ones included.
        EXPECT_FALSE(righe->Filtered());
        EXPECT_TRUE(righe->Filter().isEmpty());
        EXPECT_EQ(righe->RecNo(), posizione);
        EXPECT_EQ(righe->RecordCount(), static_cast<int>(c.righe.size()));
    }
}

// Expenses have no row of their own: their codes come from the fixed VAT codes, and they join the
// comparison when the setting is on and their amount is not zero.
TEST_F(CoerenzaOSS, SpeseSoloConLImpostazione)
{
    // Collection and other expenses get 22, of regime 0, transport gets O1, of regime 1, and
    // packing has no code.
    Esegui(QStringLiteral("INSERT INTO CodiciIvaFissi (DataValidita, IdIvaSpeseIncasso, IdIvaSpeseTrasporto, IdIvaSpeseImballo, "
           "IdIvaSpeseVarie) VALUES ('2020-01-01 00:00:00', '22', 'O1', '', '22')"));
    TDataSet *testa = TestaIva(QString(), QStringLiteral("CL"), QStringLiteral("C0"), 1);
    // This is the same dataset as the local head pointer, so the amount written here is seen by
    // the calls below.
    Testa->Edit();
    Testa->FieldByName(QStringLiteral("SpeseIncasso"))->SetAsFloat(2);
    Testa->Post();
    TDataSet *righe = RigheOSS({{1, "O1", 0}});
    QString errore;
    // Without the setting the expenses do not count.
    EXPECT_TRUE(Modulo->ControllaCoerenzaAliquoteIva(1, 1, testa, righe, errore)) << errore.toStdString();
    // Nothing else changes between the two calls: with the setting on, the collection amount of 2
    // brings in 22, regime 0, against the row's O1, regime 1.
    Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlTipoIvaSpeseAtt=1"));
    EXPECT_FALSE(Modulo->ControllaCoerenzaAliquoteIva(1, 1, testa, righe, errore));
    EXPECT_EQ(errore, QLatin1String(IncoerenzaRighe));
    // Only the transport, of regime 1, has an amount: coherent; without rows it meets regime 0.
    Testa->Edit();
    Testa->FieldByName(QStringLiteral("SpeseIncasso"))->SetAsFloat(0);
    Testa->FieldByName(QStringLiteral("SpeseTrasporto"))->SetAsFloat(5);
    // Packing has an amount but an empty code, so it must be left out of the comparison instead of
    // causing a read error.
    Testa->FieldByName(QStringLiteral("SpeseImballo"))->SetAsFloat(5);
    Testa->Post();
    EXPECT_TRUE(Modulo->ControllaCoerenzaAliquoteIva(1, 1, testa, righe, errore)) << errore.toStdString();
    // The rows are emptied here and the transport's O1 is still counted. The message expected
    // below is the one about the codes, not the one about the head.
    EXPECT_FALSE(Modulo->ControllaCoerenzaAliquoteIva(1, 1, testa, RigheOSS({}), errore));
    EXPECT_EQ(errore, QLatin1String(IncoerenzaRighe));
}

// The description is the exemption's text in the requested language, followed for export kind 1 by
// the reference to the customer's letter, unless the setting turns that off.
TEST_F(IvaRigheDocumento, DescrizioneEsenzione)
{
    const TDateTime lett = EncodeDate(2026, 1, 15), prot = EncodeDate(2026, 1, 20);
    // Code N8 leads to text 7. Entries 144 to 147 introduce in turn the letter's number, its date,
    // the protocol number and its date, and the bracketed marks show entry and language. The
    // arguments come in another order: both numbers first, then both dates.
    EXPECT_EQ(Modulo->CalcolaDsEsenzione(QStringLiteral("N8"), 0, QStringLiteral("12/A"), 345, lett, prot),
              QStringLiteral("Non imponibile art. 8[144.0] 12/A [145.0] 15/01/2026 [146.0] 345 [147.0] 20/01/2026"));
    // Language 2 has its own text 7, and the same language must reach the four fixed entries.
    EXPECT_EQ(Modulo->CalcolaDsEsenzione(QStringLiteral("N8"), 2, QStringLiteral("12/A"), 345, lett, prot),
              QStringLiteral("Not taxable art. 8[144.2] 12/A [145.2] 15/01/2026 [146.2] 345 [147.2] 20/01/2026"));
    // A language without its text falls back to the base text; no letter number, no reference.
    EXPECT_EQ(Modulo->CalcolaDsEsenzione(QStringLiteral("N8"), 5, QString(), 0, 0, 0), QStringLiteral("Non imponibile art. 8"));
    // Another export kind never takes the letter's reference.
    EXPECT_EQ(Modulo->CalcolaDsEsenzione(QStringLiteral("N41"), 0, QStringLiteral("12/A"), 1, lett, prot),
              QStringLiteral("Non imponibile art. 41"));
    // Not an export, without its text, unknown, empty.
    for (const char *iva : {"22", "N1", "XYZ", "O'K", ""})
        EXPECT_TRUE(Modulo->CalcolaDsEsenzione(QLatin1String(iva), 0, QStringLiteral("1"), 1, lett, prot).isEmpty()) << iva;
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStRifLettera=0"));
    EXPECT_EQ(Modulo->CalcolaDsEsenzione(QStringLiteral("N8"), 0, QStringLiteral("12/A"), 345, lett, prot),
              QStringLiteral("Non imponibile art. 8"));
}

// Whether the row is being edited decides if the accounts are written; the result tells a failed
// search from a row that was simply left alone.
TEST_F(IvaRigheDocumento, ContiDelRigoSoloInModifica)
{
    auto riga = DatasetIvaRighe({QStringLiteral("IdConto"), QStringLiteral("IdContoCCR"), QStringLiteral("IdVoceCR"),
                                 QStringLiteral("IdCommessa")});
    riga->Append();
    riga->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("PRIMA"));
    riga->Post();
    // The row is posted, so the call succeeds without writing, although the registries would have
    // offered RICAVI.
    EXPECT_TRUE(Modulo->ImpostaContiRigoDoc(1, Testa.get(), riga.get()));
    EXPECT_EQ(TestoCampo(riga.get(), QStringLiteral("IdConto")), QStringLiteral("PRIMA"));
    riga->Edit();
    Registri.ContiTrovati = false;
    // Now the row can be written, but no accounts are found: the result is false and the old
    // account stays.
    EXPECT_FALSE(Modulo->ImpostaContiRigoDoc(1, Testa.get(), riga.get()));
    EXPECT_EQ(TestoCampo(riga.get(), QStringLiteral("IdConto")), QStringLiteral("PRIMA"));
    Registri.ContiTrovati = true;
    // The same edit, still open after the failure, now takes all four values, this time through
    // the shared interface.
    EXPECT_TRUE(ServiziDocumenti()->ImpostaContiRigoDoc(1, Testa.get(), riga.get()));
    EXPECT_EQ(TestoCampo(riga.get(), QStringLiteral("IdConto")), QStringLiteral("RICAVI"));
    EXPECT_EQ(TestoCampo(riga.get(), QStringLiteral("IdContoCCR")), QStringLiteral("CCR1"));
    EXPECT_EQ(TestoCampo(riga.get(), QStringLiteral("IdVoceCR")), QStringLiteral("V1"));
    EXPECT_EQ(TestoCampo(riga.get(), QStringLiteral("IdCommessa")), QStringLiteral("COM1"));
    riga->Post();
}
// The rate is written only into a head being edited, and depends on the kind of operation, on
// which field changed and on the setting that picks the date. One edit stays open from the first
// Edit to the final Post.
TEST_F(IvaRigheDocumento, CambioDelDocumentoDAcquisto)
{
    // The home currency is global configuration, so its value is kept here and put back by the
    // last statement.
    const QString euro = ApplConfig.DivisaEuro;
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    auto testa = DatasetIvaRighe({QStringLiteral("DataCambio:d"), QStringLiteral("Cambio:f")});
    testa->Append();
    // A rate of 7 matches neither the 1 of the home currency nor the scripted 1.0842, so any write
    // shows.
    testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(7);
    testa->Post();
    const TDateTime reg = EncodeDate(2026, 3, 10), doc = EncodeDate(2026, 3, 5);
    // Both helpers read the field at each call, so they give the current value after every step.
    const auto cambio = [&] { return NumeroCampo(testa.get(), QStringLiteral("Cambio")); };
    const auto data = [&] { return DataCampo(testa.get(), QStringLiteral("DataCambio")); };
    // Not being edited, no currency, a field other than the setting's: nothing.
    Modulo->AssegnaCambioDocAcq(0, 2, QStringLiteral("USD"), reg, doc, testa.get());
    testa->Edit();
    Modulo->AssegnaCambioDocAcq(0, 2, QString(), reg, doc, testa.get());
    // A second argument of 1 has no effect under the default setting, while 0 and 2 do in the
    // calls below; it takes effect once FlDataCambioAcq is 1.
    Modulo->AssegnaCambioDocAcq(0, 1, QStringLiteral("USD"), reg, doc, testa.get());
    EXPECT_EQ(cambio(), 7);
    EXPECT_TRUE(Registri.Cambi.isEmpty());
    // The home currency after a change of currency: the registration date and rate 1.
    Modulo->AssegnaCambioDocAcq(0, 2, QStringLiteral("EUR"), reg, doc, testa.get());
    EXPECT_EQ(data(), reg);
    EXPECT_EQ(cambio(), 1);
    // A foreign currency, FlTipoOp 1: asked (Yes the default); No leaves both.
    testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(7);
    // Answer 1 is No and 0 is Yes, in the order of the question's choices.
    Ui.RispondiIndice(1);
    Modulo->AssegnaCambioDocAcq(1, 0, QStringLiteral("USD"), reg, doc, testa.get());
    EXPECT_EQ(cambio(), 7);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Ricalcolo cambio ?"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].predefinito, 0);
    Ui.RispondiIndice(0);
    Modulo->AssegnaCambioDocAcq(1, 0, QStringLiteral("USD"), reg, doc, testa.get());
    // The log has not been cleared since the start, so this single entry also proves that the home
    // currency and the refused question read no rate.
    EXPECT_EQ(Registri.Cambi, QStringList{QStringLiteral("USD 10/03/2026 1")});
    // The head takes the date returned by the registry, 9 March, not the 10 March it asked for.
    EXPECT_EQ(data(), reg - 1);
    EXPECT_DOUBLE_EQ(cambio(), 1.0842);
    // With the document date as the setting, the document date is the rate's; FlTipoOp 2 changes nothing.
    Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlDataCambioAcq=1"));
    Registri.Cambi.clear();
    Modulo->AssegnaCambioDocAcq(0, 1, QStringLiteral("USD"), reg, doc, testa.get());
    EXPECT_EQ(Registri.Cambi, QStringList{QStringLiteral("USD 05/03/2026 1")});
    // Back to 7, since the rate already holds 1.0842 and a second write of it would go unnoticed.
    testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(7);
    Modulo->AssegnaCambioDocAcq(2, 1, QStringLiteral("USD"), reg, doc, testa.get());
    EXPECT_EQ(cambio(), 7);
    testa->Post();
    ApplConfig.DivisaEuro = euro;
}

// The letters' choice as a script: how many letters an account has, which one the user picks.
class SceltaLettereProva : public ISelezioneLettereIntento {
public:
    SceltaLettereProva(int trovate, int scelta, QStringList &log) : FTrovate(trovate), FScelta(scelta), FLog(log) {}
    int InitPars(const QString &IdContoTp, const QString &IdConto, TDateTime, int Anno, int FlDogana) override
    {
        FLog << QStringLiteral("InitPars %1 %2 %3 %4").arg(IdContoTp, IdConto).arg(Anno).arg(FlDogana);
        // With exactly one letter its key, 71, is ready at once and no choice has to be shown;
        // otherwise it stays 0 until the user picks.
        FChiave = FTrovate == 1 ? 71 : 0;
        return FTrovate;
    }
    bool Mostra() override
    {
        FLog << QStringLiteral("Mostra");
        // A choice of 0 stands for a user who gives up: the key is 0 and the result false.
        FChiave = FScelta;
        return FScelta != 0;
    }
    int KLettera() const override { return FChiave; }

private:
    int FTrovate, FScelta, FChiave = 0;
    // A reference to the log of the services object, because this object belongs to the module and
    // may be gone when the test reads the calls.
    QStringList &FLog;
};

// Only the letters' choice is scripted; the other accounting modules are null because these tests
// do not need them.
class ContabilitaLettereProva : public IServiziContabilita {
public:
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    // Each request gets a new object owned by the caller, built from the values the test has set
    // at that moment.
    std::unique_ptr<ISelezioneLettereIntento> CreaSelezioneLettereIntento(QWidget *) override
    {
        return std::make_unique<SceltaLettereProva>(Trovate, Scelta, Log);
    }
    int Trovate = 0, Scelta = 0;
    QStringList Log;
};

// Zero letters give 0 and one gives its key, both without showing the choice; with more, the
// user's pick decides and giving up gives 0.
TEST_F(IvaRigheDocumento, SceltaFraPiuLettere)
{
    const TDateTime data = EncodeDate(2026, 3, 1);
    // Without the accounting modules there is nothing to choose from.
    EXPECT_EQ(Modulo->SelMultiEsenzione(QStringLiteral("CL"), QStringLiteral("C1"), data, -1), 0);
    ContabilitaLettereProva contabilita;
    InstallaServiziContabilita(&contabilita);
    struct Caso {
        int trovate, scelta, atteso;
        bool mostrata;
    };
    // For example, three letters and a pick of 12 show the choice and return 12, while one letter
    // returns 71 with nothing shown.
    for (const Caso &c : {Caso{0, 0, 0, false}, Caso{1, 0, 71, false}, Caso{3, 12, 12, true}, Caso{2, 0, 0, true}}) {
        contabilita.Trovate = c.trovate;
        contabilita.Scelta = c.scelta;
        contabilita.Log.clear();
        EXPECT_EQ(Modulo->SelMultiEsenzione(QStringLiteral("CL"), QStringLiteral("C1"), data, -1), c.atteso) << c.trovate;
        EXPECT_EQ(contabilita.Log.contains(QStringLiteral("Mostra")), c.mostrata) << c.trovate;
        // The year -1 must arrive unchanged, and the final 0 is the customs flag, which the module
        // supplies itself.
        EXPECT_EQ(contabilita.Log.first(), QStringLiteral("InitPars CL C1 -1 0"));
    }
    // Withdrawn before the local object goes out of scope, as the installed pointer does not own
    // it.
    InstallaServiziContabilita(nullptr);
}

TEST_F(IvaRigheDocumento, StatoAmministrativoDaiRegistri)
{
    RegistriProvaFido fido;
    // Takes the place of the fixture's registries for this test; the last line puts them back
    // before this local object is destroyed.
    InstallaServiziRegistri(&fido);
    EXPECT_EQ(Modulo->TestStatoAmm(QStringLiteral("CL"), QStringLiteral("O'K"), 1500.5, false), 2);
    // The quote in the account arrives as typed, without the doubling that SQL text would need.
    EXPECT_EQ(fido.Richiesta, QStringLiteral("CL O'K 1500.5"));
    InstallaServiziRegistri(&Registri);
}

TEST_F(IvaRigheDocumento, LettereValideDelConto)
{
    // The scripted count is 2 only with a customs flag of 0, so this also shows that the module
    // passes 0.
    EXPECT_EQ(Modulo->CheckMultiEsenzione(QStringLiteral("CL"), QStringLiteral("C1"), EncodeDate(2026, 3, 1)), 2);
    EXPECT_EQ(Modulo->CheckMultiEsenzione(QStringLiteral("CL"), QStringLiteral("D'Angelo"), EncodeDate(2026, 3, 1)), 0);
}
} // namespace
