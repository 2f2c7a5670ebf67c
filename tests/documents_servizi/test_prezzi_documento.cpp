// The commercial values of document rows and heads: the discount rules' header discounts, the
// account's discounts on rows without product, the account's item codes (with the single-choice
// dialog replaced through the dialog registry), the minimum price list, the zero-price test, the
// net unit prices, the Italian-customer test and the provisional row kinds.
#include "ditta_documenti_servizi.h"

#include "base/formato.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_provvigioni.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/formati.h"
#include "data/valori_campo.h"
#include "documents/services/dlg_scelta_singola.h"
#include "ui/forms/registro_dialoghi.h"

#include <QTreeWidget>

namespace
{
// The fixture constructor passes this script to the base class. Articoli is filled but not created
// here, so that table must already exist when the script runs. Some rows are traps: list LM exists
// in EUR and in USD, L1 prices SEDIA at 999 without being the minimum list, and the 2025 row at 8
// is out of date for tests set in 2026. Changing a row shifts the numbers expected in several
// tests.
const char *SchemaPrezziDocumento = R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    IdIso VARCHAR(2) NOT NULL DEFAULT 'IT', ScontoRigo1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    ScontoRigo2 DOUBLE PRECISION NOT NULL DEFAULT 0, ScontoRigo3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    ScontoRigo4 DOUBLE PRECISION NOT NULL DEFAULT 0, ScontoRigo5 DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE Fornitori (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    ScontoRigo1 DOUBLE PRECISION NOT NULL DEFAULT 0, ScontoRigo2 DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE ClientiProvv (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CP', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    ScontoRigo1 DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE FornitoriProvv (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FP', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    ScontoRigo1 DOUBLE PRECISION NOT NULL DEFAULT 0, ScontoRigo3 DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE ArticoliCliFor (KArtCF INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '', IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    DsCodProdotto VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '', DsProdottoCF VARCHAR(100) NOT NULL DEFAULT '',
    TipoCodice SMALLINT NOT NULL DEFAULT 0, FlUtilizzo SMALLINT NOT NULL DEFAULT 0, IdUmProdotto VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE Listini (KListino INTEGER NOT NULL PRIMARY KEY, IdListino VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR');
CREATE TABLE ListiniD (KListino INTEGER NOT NULL, IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdUm VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', DataInizio DATETIME, DataFine DATETIME,
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0);
INSERT INTO Clienti (IdConto, IdIso, ScontoRigo1, ScontoRigo2, ScontoRigo5) VALUES ('C1', 'IT', 10, 5, 1),
    ('D''Angelo', 'FR', 0, 0, 0), ('ESTERO', 'DE', 0, 0, 0);
INSERT INTO Fornitori (IdConto, ScontoRigo1, ScontoRigo2) VALUES ('F1', 3, 2);
INSERT INTO ClientiProvv (IdConto, ScontoRigo1) VALUES ('P1', 7);
INSERT INTO FornitoriProvv (IdConto, ScontoRigo1, ScontoRigo3) VALUES ('FP1', 4, 6);
INSERT INTO ArticoliCliFor (KArtCF, IdContoTp, IdConto, IdProdotto, DsCodProdotto, DsProdottoCF, FlUtilizzo, IdUmProdotto) VALUES
  (1, 'CL', 'C1', 'SEDIA', 'SE-01', 'Sedia, rossa', 0, 'PZ'),
  (2, 'CL', 'C1', 'SEDIA', 'SE,02', 'Sedia blu, imbottita', 0, 'CF'),
  (3, 'CL', 'C1', 'SEDIA', 'SE-00', 'Sedia vecchia', 1, 'PZ'),
  (4, 'CL', 'C1', 'TAVOLO', 'TV-1', 'Tavolo', 0, ''),
  (5, 'CL', 'D''Angelo', 'SEDIA', 'DA''1', 'Sedia D''Angelo', 0, ''),
  (6, 'CL', 'C2', 'SEDIA', 'X' || char(1) || 'Y', 'Con separatore', 0, ''),
  (7, 'CL', 'C2', 'SEDIA', 'X2', 'Seconda', 0, '');
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1) VALUES ('SEDIA', 'Sedia', 'PZ'), ('TAVOLO', 'Tavolo', 'PZ'),
  ('VUOTO', 'Senza minimo', 'PZ');
INSERT INTO Listini VALUES (1, 'LM', 'EUR'), (2, 'LM', 'USD'), (3, 'L1', 'EUR');
INSERT INTO ListiniD VALUES (1, 'SEDIA', 'PZ', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 10),
  (1, 'SEDIA', 'CF', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 100),
  (1, 'TAVOLO', 'PZ', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 50),
  (2, 'TAVOLO', 'PZ', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 60),
  (3, 'SEDIA', 'PZ', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 999),
  (1, 'SEDIA', 'PZ', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 8);
)";

// The registries' discount rules as a script: what they read, what they are asked to write.
class RegistriProvaPrezzi : public IServiziRegistri {
public:
    // Only type 1 together with VARIANTI answers true. The zero-price test relies on it to tell
    // VARIANTI from SEDIA for the same document type.
    bool MBASTestProdotto(int tipo, const QString &id) override { return tipo == 1 && id == QLatin1String("VARIANTI"); }
    // Logs the arguments as one line before answering, so a test can check which account, date and
    // value reached the rules. The answer is whatever the test left in Regola and Trovato,
    // whatever the arguments.
    void LeggiScontiSI(const QString &IdAttivita, const QString &IdContoTp, const QString &IdConto, const QString &IdDivisa,
                       TDateTime DataTest, double Valore, int Decimali, double &S1, double &S2, double &S3, double &S4,
                       double &S5, int &FlTrovato) override
    {
        // The five strings go in with a single arg() call, which fills %1 to %5 in one pass. The
        // two numbers then take the lowest places left, %6 and %7, so the order of these calls
        // matters.
        Letture << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(IdAttivita, IdContoTp, IdConto, IdDivisa, FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataTest))
                       .arg(Valore)
                       .arg(Decimali);
        S1 = Regola[0], S2 = Regola[1], S3 = Regola[2], S4 = Regola[3], S5 = Regola[4];
        FlTrovato = Trovato;
    }
    // Logs the request and also performs it, so tests can check either the call or the values that
    // end up in the dataset. The dataset needs the five fields named by the prefix plus 1 to 5,
    // such as Sconto1 to Sconto5.
    void AssegnaSconti(TDataSet *DS, const QString &Prefisso, double S1, double S2, double S3, double S4, double S5,
                       bool FlTesta) override
    {
        // The mark in front separates a head from a row: a head with discounts 10 and 5 is logged
        // as "T:Sconto 10 5 0 0 0", a row as "R:Sconto 10 5 0 0 0".
        Scritture << QStringLiteral("%1%2 %3 %4 %5 %6 %7").arg(FlTesta ? QStringLiteral("T:") : QStringLiteral("R:"), Prefisso)
                         .arg(S1)
                         .arg(S2)
                         .arg(S3)
                         .arg(S4)
                         .arg(S5);
        const double s[] = {S1, S2, S3, S4, S5};
        for (int i = 0; i < 5; ++i)
            DS->FieldByName(Prefisso + QString::number(i + 1))->SetAsFloat(s[i]);
    }

    double Regola[5] = {10, 5, 0, 0, 0};
    // Zero means that the rules found discounts; the head test sets 1 to play the case where
    // nothing was found.
    int Trovato = 0;
    QStringList Letture;
    QStringList Scritture;
};

// Barcodes bound to units: the unit of a code as the point of sale would answer it.
class PosProvaPrezzi : public IDMIBPos, public IServiziContabilita {
public:
    bool CalcoloCheckDigit(int, QString &) override { return false; }
    QString CalcolaBarCode(int, const TXCheckUsatoLocale &) override { return QString(); }
    int CalcolaBarcodeLiberi(int, int, QStringList &, const TXCheckUsatoLocale &) override { return 0; }
    // Off unless a test sets Attiva, so by default the unit of a row is expected to stay as it is.
    bool GestioneBarcodeUM() override { return Attiva; }
    // The request is logged before answering, which lets a test prove that no question was asked.
    // Only SE,02 changes the unit, to CF; for another code the current unit comes back unchanged.
    QString LeggiUMBarcode(const QString &tp, const QString &conto, const QString &prodotto, const QString &codice,
                           const QString &attuale) override
    {
        Richieste << QStringList{tp, conto, prodotto, codice, attuale}.join(QLatin1Char(' '));
        return codice == QLatin1String("SE,02") ? QStringLiteral("CF") : attuale;
    }
    // One object plays both roles: it is installed as the accounting services and returns itself
    // as the point of sale. The other services are null.
    IDMIBPos *Pos() override { return this; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }

    bool Attiva = false;
    QStringList Richieste;
};

// The arguments of the last InitForm call, kept after the dialog itself is gone. An empty Lista
// means that no dialog was prepared since the fixture reset it.
struct TRichiestaSceltaProva {
    QString Titolo;
    QStringList Lista;
    int NCampi = 0;
    QString Default;
};

// The single-choice dialog as the user would answer it, without showing it.
class SceltaSingolaProva : public TFDlgSingleSel {
    Q_OBJECT
public:
    // The class is registered through its meta-object, and Qt can construct an object from a
    // meta-object only through a constructor marked Q_INVOKABLE.
    Q_INVOKABLE explicit SceltaSingolaProva(QWidget *owner = nullptr) : TFDlgSingleSel(owner) {}
    // Records the request and then runs the real InitForm, so the list widget is filled and its
    // current item chosen by the production code.
    bool InitForm(const QString &Titolo, const QStringList &Lista, int NCampi, const QString &Default) override
    {
        Richiesta = {Titolo, Lista, NCampi, Default};
        return TFDlgSingleSel::InitForm(Titolo, Lista, NCampi, Default);
    }
    // Answers at once without an event loop, so the test cannot hang waiting for a user. A
    // negative Scelta cancels; otherwise it is the zero-based position of the row to accept.
    int exec() override
    {
        // The current item must be read before the choice below replaces it, since it shows which
        // row the dialog had preselected.
        QTreeWidgetItem *corrente = lvSelezione->currentItem();
        Corrente = corrente ? corrente->text(0) : QString();
        if (Scelta < 0) {
            done(QDialog::Rejected);
            return QDialog::Rejected;
        }
        lvSelezione->setCurrentItem(lvSelezione->topLevelItem(Scelta));
        done(QDialog::Accepted);
        return QDialog::Accepted;
    }

    // These are static because the test never holds the dialog instance: it sets the answer before
    // the call and reads the request after it. They outlive a test, so the fixture constructor
    // resets them.
    static inline TRichiestaSceltaProva Richiesta;
    static inline QString Corrente;
    static inline int Scelta = 0;
};

// Builds an in-memory dataset from field names, where the ending gives the type: "Sconto1:f"
// becomes a float field Sconto1, "DataDocumento:d" a date field DataDocumento, and a bare name a
// text field of 100 characters.
std::unique_ptr<TXCustomClientDataSet> DatasetPrezzi(const QStringList &campi)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : campi) {
        if (c.endsWith(QLatin1String(":f")))
            ds->FieldDefs.Add(c.chopped(2), ftFloat);
        else if (c.endsWith(QLatin1String(":d")))
            ds->FieldDefs.Add(c.chopped(2), ftDateTime);
        else
            ds->FieldDefs.Add(c, ftWideString, 100);
    }
    ds->CreateDataSet();
    // Leaves one blank record, already posted, so a test can call Edit() on it at once and can
    // also check what happens to a row that is not being edited.
    ds->Append();
    ds->Post();
    return ds;
}

// Sets up the services, the configuration and the dialog registry that the tests below share, and
// puts the global state back afterwards. Much of this state is process-wide, so a setting added to
// the constructor needs its counterpart in the destructor.
struct PrezziDocumento : DittaDocumentiServizi {
    RegistriProvaPrezzi Registri;
    PosProvaPrezzi Pos;
    // Member initialisers run after the base constructor and before this constructor's body, so
    // this copy and the decimals below hold the values from before the changes made there.
    TApplConfig Config0 = ApplConfig;
    int DecPrezzoES = Formati().GetDecimali(fnPrezzoES);

    PrezziDocumento() : DittaDocumentiServizi(QLatin1String(SchemaPrezziDocumento))
    {
        // The services are installed as pointers to members of this fixture, so they must be
        // removed before those members are destroyed; the destructor body does that.
        InstallaServiziRegistri(&Registri);
        InstallaServiziContabilita(&Pos);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.FlMonetaConto = true;
        // A single accounting year is declared, covering the whole of 2026 with EUR as its
        // currency. The entry is cleared first so that nothing from an earlier test stays in its
        // other fields.
        DatiProtCont[0] = {};
        DatiProtCont[0].Esercizio = 2026;
        DatiProtCont[0].DataInizio = EncodeDate(2026, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(2026, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        NumDatiProtCont = 1;
        // The expected messages depend on this: a minimum of 10 is shown as "10,000", and 9.999
        // still counts as lower than 10.
        Formati().SetDecimali(fnPrezzoES, 3);
        // Registered under the name of the real dialog, so code that asks the registry for
        // TFDlgSingleSel gets the scripted subclass.
        RegistraClasseDialogo(QStringLiteral("TFDlgSingleSel"), SceltaSingolaProva::staticMetaObject);
        SceltaSingolaProva::Richiesta = TRichiestaSceltaProva();
        SceltaSingolaProva::Corrente.clear();
        SceltaSingolaProva::Scelta = 0;
    }
    ~PrezziDocumento() override
    {
        // Empties the dialog registry, so the scripted dialog does not answer in tests that run
        // later in the same process.
        SvuotaRegistroDialoghi();
        Formati().SetDecimali(fnPrezzoES, DecPrezzoES);
        DatiProtCont[0] = {};
        NumDatiProtCont = 0;
        ApplConfig = Config0;
        InstallaServiziContabilita(nullptr);
        InstallaServiziRegistri(nullptr);
    }
};

// In the calls below the first argument is the operation (0 for a new document, 1 for a change, 2
// for one that does nothing) and the second picks the account, 0 for the customer and 1 for the
// supplier.
TEST_F(PrezziDocumento, ScontiDelleRegoleInTesta)
{
    auto testa = DatasetPrezzi({"IdClienteTp", "IdCliente", "IdFornitoreTp", "IdFornitore", "_IdAttivita", "IdDivisa",
                                "DataDocumento:d", "Sconto1:f", "Sconto2:f", "Sconto3:f", "Sconto4:f", "Sconto5:f"});
    // Rewrites the head and empties the logs and the shown messages. It is called as an argument,
    // so it runs before the method under test and what is logged afterwards belongs to that call
    // alone.
    auto prepara = [&](double s1, double s2) {
        testa->Edit();
        testa->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
        testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("C1"));
        testa->FieldByName(QStringLiteral("IdFornitoreTp"))->SetAsString(QStringLiteral("FO"));
        testa->FieldByName(QStringLiteral("IdFornitore"))->SetAsString(QStringLiteral("F1"));
        testa->FieldByName(QStringLiteral("_IdAttivita"))->SetAsString(QStringLiteral("ATT"));
        testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
        testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 3, 2));
        testa->FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(s1);
        testa->FieldByName(QStringLiteral("Sconto2"))->SetAsFloat(s2);
        testa->Post();
        Registri.Scritture.clear();
        Registri.Letture.clear();
        Dimentica();
        return testa.get();
    };
    const QString domanda = QStringLiteral("Gli sconti di testa sono cambiati. Si vuole aggiornare il documento ? ");

    // A new document without discounts takes the rules' silently; the rules see the head's values.
    Modulo->ApplicaScontiSI(0, 0, prepara(0, 0), 1250.5, 2);
    EXPECT_EQ(Registri.Letture, QStringList{QStringLiteral("ATT CL C1 EUR 02/03/2026 1250.5 2")});
    EXPECT_EQ(Registri.Scritture, QStringList{QStringLiteral("T:Sconto 10 5 0 0 0")});
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_EQ(NumeroCampo(testa.get(), QStringLiteral("Sconto1")), 10);

    // A new document with discounts of its own, and a change: asked, Yes the default.
    Modulo->ApplicaScontiSI(0, 0, prepara(3, 0), 100, 2);
    // The head holds 3 and 0 while the rules give 10 and 5, so the user is asked. No answer was
    // prepared, and the single write shows that the default one applies the discounts.
    EXPECT_EQ(Mostrati(), QStringList{domanda});
    EXPECT_EQ(Registri.Scritture.size(), 1);
    // Index 1 picks the second answer, the refusal. The head has no discounts here, yet the
    // question still comes, because a change asks where a new document would apply them silently.
    Ui.RispondiIndice(1);
    Modulo->ApplicaScontiSI(1, 0, prepara(0, 0), 100, 2);
    EXPECT_EQ(Mostrati(), QStringList{domanda});
    EXPECT_TRUE(Registri.Scritture.isEmpty());
    EXPECT_EQ(NumeroCampo(testa.get(), QStringLiteral("Sconto1")), 0);

    // The same discounts (at six decimals): nothing asked or written.
    Modulo->ApplicaScontiSI(1, 0, prepara(10.0000001, 5), 100, 2);
    // Rounded to six decimals, 10.0000001 is 10, so the head equals the rules' 10 and 5 even
    // though the stored doubles differ.
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_TRUE(Registri.Scritture.isEmpty());

    // Nothing found by the rules, or nothing asked for: nothing done; a supplier's account.
    Registri.Trovato = 1;
    Modulo->ApplicaScontiSI(0, 1, prepara(0, 0), 100, 2);
    // The rules were consulted with the supplier's type and code, but Trovato is 1, so the
    // discounts they return are ignored.
    EXPECT_EQ(Registri.Letture, QStringList{QStringLiteral("ATT FO F1 EUR 02/03/2026 100 2")});
    EXPECT_TRUE(Registri.Scritture.isEmpty());
    Modulo->ApplicaScontiSI(2, 0, prepara(0, 0), 100, 2);
    // With operation 2 the rules are not even read.
    EXPECT_TRUE(Registri.Letture.isEmpty());
}

TEST_F(PrezziDocumento, ScontiDelContoSuRigheSenzaProdotto)
{
    auto rigo = DatasetPrezzi({"Sconto1:f", "Sconto2:f", "Sconto3:f", "Sconto4:f", "Sconto5:f"});
    TTipoRigoDoc libero;
    TTipoRigoDoc descrittivo;
    descrittivo.FlClasseRigo = 2;
    TTipoRigoDoc prodotto;
    prodotto.FlProdotto = true;
    TTipoRigoDoc recupero;
    // A product row that is also flagged as an expense recovery counts as a row without product,
    // so it does receive the account's discounts; the plain product row above does not.
    recupero.FlProdotto = true;
    recupero.FlVociRecSpesa = true;
    // Returns the logged writes, an empty string meaning that nothing was assigned. Cancel()
    // undoes the edit, so each case starts from the same row and the dataset is left out of edit
    // state.
    auto applica = [&](const TTipoRigoDoc &tr, const char *tp, const char *conto) -> QString {
        Registri.Scritture.clear();
        rigo->Edit();
        Modulo->AssegnaScontiCliForRigoNoProd(tr, QLatin1String(tp), QLatin1String(conto), rigo.get());
        rigo->Cancel();
        return Registri.Scritture.join(QLatin1Char('|'));
    };
    // Off by default.
    EXPECT_EQ(applica(libero, "CL", "C1"), QString());
    Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlAppScRigoClFo=1"));
    // Customer C1 has 10, 5 and 1 in its first, second and fifth discount; the two left at their
    // default come through as 0.
    EXPECT_EQ(applica(libero, "CL", "C1"), QStringLiteral("R:Sconto 10 5 0 0 1"));
    EXPECT_EQ(applica(recupero, "cl", "C1"), QStringLiteral("R:Sconto 10 5 0 0 1"));
    // The Fornitori table has only two discount columns here, so the other three must come out as
    // 0 and not as an error. The account type is accepted in mixed case.
    EXPECT_EQ(applica(libero, "Fo", "F1"), QStringLiteral("R:Sconto 3 2 0 0 0"));
    EXPECT_EQ(applica(libero, "cp", "P1"), QStringLiteral("R:Sconto 7 0 0 0 0"));
    EXPECT_EQ(applica(libero, "FP", "FP1"), QStringLiteral("R:Sconto 4 0 6 0 0"));
    // Never a description row, a product row, another kind of account or an unknown one.
    EXPECT_EQ(applica(descrittivo, "CL", "C1"), QString());
    // This row has FlProdotto without FlVociRecSpesa, which is what shuts it out.
    EXPECT_EQ(applica(prodotto, "CL", "C1"), QString());
    EXPECT_EQ(applica(libero, "LE", "C1"), QString());
    EXPECT_EQ(applica(libero, "XX", "C1"), QString());
    EXPECT_EQ(applica(libero, "CL", "MANCA"), QString());
    // A row not being edited is left alone.
    Registri.Scritture.clear();
    // The last applica() ended with Cancel(), so the row is no longer being edited when this call
    // is made.
    Modulo->AssegnaScontiCliForRigoNoProd(libero, QStringLiteral("CL"), QStringLiteral("C1"), rigo.get());
    EXPECT_TRUE(Registri.Scritture.isEmpty());
}

TEST_F(PrezziDocumento, SceltaTraICodiciDelConto)
{
    auto rigo = DatasetPrezzi({"DsCodProdotto", "Descrizione"});
    auto valori = [&]() -> QString {
        return TestoCampo(rigo.get(), QStringLiteral("DsCodProdotto")) + QLatin1Char('|') +
               TestoCampo(rigo.get(), QStringLiteral("Descrizione"));
    };
    const QString cl = QStringLiteral("CL");
    // Something missing: false, nothing read.
    EXPECT_FALSE(Modulo->SelArticoloCliForDoc(rigo.get(), cl, QStringLiteral("C1"), QStringLiteral(" "), {}));
    // A null row is a tolerated input and gives false, like the blank product above it and the
    // product without codes below.
    EXPECT_FALSE(Modulo->SelArticoloCliForDoc(nullptr, cl, QStringLiteral("C1"), QStringLiteral("SEDIA"), {}));
    EXPECT_FALSE(Modulo->SelArticoloCliForDoc(rigo.get(), cl, QStringLiteral("C1"), QStringLiteral("VUOTO"), {}));

    // One code: true, nothing asked or written; a quoted account is a value, not SQL.
    EXPECT_TRUE(Modulo->SelArticoloCliForDoc(rigo.get(), cl, QStringLiteral("C1"), QStringLiteral("TAVOLO"), {}));
    EXPECT_TRUE(Modulo->SelArticoloCliForDoc(rigo.get(), cl, QStringLiteral("D'Angelo"), QStringLiteral("SEDIA"), {}));
    // The dialog stub saw no list, so a single code does not open the choice. The true result only
    // says that codes exist, and the row stays blank.
    EXPECT_TRUE(SceltaSingolaProva::Richiesta.Lista.isEmpty());
    EXPECT_EQ(valori(), QStringLiteral("|"));

    // Three codes, in code order (the one out of use too), the row's code current whatever its
    // case; the chosen code with a comma keeps its code and its whole description.
    SceltaSingolaProva::Scelta = 0;
    EXPECT_TRUE(Modulo->SelArticoloCliForDoc(rigo.get(), cl, QStringLiteral("C1"), QStringLiteral("SEDIA"),
                                             QStringLiteral("se-01")));
    // Character 1 separates the code from the description in each list entry. A comma could not do
    // it, since both codes and descriptions may contain commas.
    const QChar s(1);
    EXPECT_EQ(SceltaSingolaProva::Richiesta.Titolo, QStringLiteral("Selezione prodotti"));
    // The comma sorts before the hyphen, so SE,02 comes ahead of SE-00 and SE-01. Position 0 is
    // therefore SE,02, although SE-01 was inserted first.
    EXPECT_EQ(SceltaSingolaProva::Richiesta.Lista,
              QStringList({QStringLiteral("SE,02") + s + QStringLiteral("Sedia blu, imbottita"),
                           QStringLiteral("SE-00") + s + QStringLiteral("Sedia vecchia"),
                           QStringLiteral("SE-01") + s + QStringLiteral("Sedia, rossa")}));
    EXPECT_EQ(SceltaSingolaProva::Richiesta.NCampi, 2);
    EXPECT_EQ(SceltaSingolaProva::Corrente, QStringLiteral("SE-01"));
    // The test does not call Edit() on this row, so the method has to open it for editing itself,
    // unlike AssegnaArticoloCliForDoc, which leaves such a row alone.
    EXPECT_EQ(valori(), QStringLiteral("SE,02|Sedia blu, imbottita"));

    // Cancelled: the row as it was.
    SceltaSingolaProva::Scelta = -1;
    // The result is true even after a cancel, so a caller cannot use it to learn whether a code
    // was chosen.
    EXPECT_TRUE(Modulo->SelArticoloCliForDoc(rigo.get(), cl, QStringLiteral("C1"), QStringLiteral("SEDIA"), {}));
    EXPECT_EQ(valori(), QStringLiteral("SE,02|Sedia blu, imbottita"));

    // A code holding the fields' separator is written as it is.
    SceltaSingolaProva::Scelta = 0;
    EXPECT_TRUE(Modulo->SelArticoloCliForDoc(rigo.get(), cl, QStringLiteral("C2"), QStringLiteral("SEDIA"), {}));
    // The entry reads X, separator, Y, separator, description. Cutting it at the first separator
    // would give the code X and a wrong description, so the written values must not come from such
    // a split.
    EXPECT_EQ(valori(), QStringLiteral("X") + s + QStringLiteral("Y|Con separatore"));
}

TEST_F(PrezziDocumento, CodiceDelContoSulRigo)
{
    auto rigo = DatasetPrezzi({"DsCodProdotto", "Descrizione", "IdUm"});
    // Each case starts from the same three values, which makes it visible whether a field was
    // replaced, cleared or left as it was.
    auto assegna = [&](const char *conto, const char *prodotto, const QString &codice) -> QString {
        rigo->Edit();
        rigo->FieldByName(QStringLiteral("DsCodProdotto"))->SetAsString(QStringLiteral("PRIMA"));
        rigo->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Descrizione prima"));
        rigo->FieldByName(QStringLiteral("IdUm"))->SetAsString(QStringLiteral("PZ"));
        Modulo->AssegnaArticoloCliForDoc(rigo.get(), QStringLiteral("CL"), QLatin1String(conto), QLatin1String(prodotto),
                                         codice);
        rigo->Post();
        return TestoCampo(rigo.get(), QStringLiteral("DsCodProdotto")) + QLatin1Char('|') +
               TestoCampo(rigo.get(), QStringLiteral("Descrizione")) + QLatin1Char('|') +
               TestoCampo(rigo.get(), QStringLiteral("IdUm"));
    };
    // The typed code; one out of use, or not found, falls back to the product's first in use.
    EXPECT_EQ(assegna("C1", "SEDIA", QStringLiteral("SE,02")), QStringLiteral("SE,02|Sedia blu, imbottita|PZ"));
    // SE-00 has FlUtilizzo 1 and is passed over. The replacement is SE-01, the first row inserted,
    // and not SE,02, which would come first in code order.
    EXPECT_EQ(assegna("C1", "SEDIA", QStringLiteral("SE-00")), QStringLiteral("SE-01|Sedia, rossa|PZ"));
    EXPECT_EQ(assegna("C1", "SEDIA", QStringLiteral("NESSUNO")), QStringLiteral("SE-01|Sedia, rossa|PZ"));
    EXPECT_EQ(assegna("C1", "SEDIA", QString()), QStringLiteral("SE-01|Sedia, rossa|PZ"));
    EXPECT_EQ(assegna("D'Angelo", "SEDIA", QStringLiteral("DA'1")), QStringLiteral("DA'1|Sedia D'Angelo|PZ"));
    // No code for the product: the row's code cleared, its description kept.
    EXPECT_EQ(assegna("C1", "VUOTO", QStringLiteral("X")), QStringLiteral("|Descrizione prima|PZ"));

    // Barcodes bound to units: the unit of the typed code, asked only with a code.
    Pos.Attiva = true;
    // The stub gives CF for SE,02, so this time the unit changes along with the code.
    EXPECT_EQ(assegna("C1", "SEDIA", QStringLiteral("SE,02")), QStringLiteral("SE,02|Sedia blu, imbottita|CF"));
    assegna("C1", "SEDIA", QString());
    // Only the first of the two calls asked. The second one had an empty code, and although SE-01
    // was then assigned, no unit was requested for it.
    EXPECT_EQ(Pos.Richieste, QStringList{QStringLiteral("CL C1 SEDIA SE,02 PZ")});

    // A row not being edited: nothing.
    Modulo->AssegnaArticoloCliForDoc(rigo.get(), QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("TAVOLO"), {});
    // SE-01 is left from the last assignment; had the call gone through, the row would show TV-1.
    EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("DsCodProdotto")), QStringLiteral("SE-01"));
}

TEST_F(PrezziDocumento, ListinoMinimo)
{
    const TDateTime marzo = EncodeDate(2026, 3, 2);
    // Gives the result and the messages as one string: "1|" is accepted in silence, "1|text"
    // accepted with a warning, "0|text" refused. A date of 0 stands for the default day in March.
    auto controlla = [&](const char *divisa, const char *prodotto, const char *um, double prezzo, double fattConv = 1,
                         double cambio = 1, TDateTime data = 0) -> QString {
        Dimentica();
        // The exchange rate comes before the conversion factor in this call, the reverse of the
        // lambda's own parameters.
        const bool r = Modulo->CheckPrezzoListinoMinimo(QLatin1String(divisa), QLatin1String(prodotto), QLatin1String(um),
                                                        data != 0 ? data : marzo, prezzo, cambio, fattConv, nullptr, true,
                                                        true);
        return QString::number(r) + QLatin1Char('|') + Mostrati().join(QLatin1Char('|'));
    };
    // No minimum list: nothing checked.
    EXPECT_EQ(controlla("EUR", "SEDIA", "PZ", 1), QStringLiteral("1|"));

    Config(QStringLiteral("SBAS"), QStringLiteral("03"), QStringLiteral("IdListinoMinimo=LM"));
    // The row's unit first; a price at the minimum passes silently; the warning shows the minimum.
    EXPECT_EQ(controlla("EUR", "SEDIA", "PZ", 10), QStringLiteral("1|"));
    EXPECT_EQ(controlla("EUR", "SEDIA", "PZ", 9.5), QStringLiteral("1|Il prezzo è inferiore al listino minimo (10,000)"));
    // The list has its own CF row at 100, so the factor 12 is not applied; going through the first
    // unit would have given 120.
    EXPECT_EQ(controlla("EUR", "SEDIA", "CF", 99, 12), QStringLiteral("1|Il prezzo è inferiore al listino minimo (100,000)"));
    // Another unit: the first unit's price by the conversion factor.
    EXPECT_EQ(controlla("EUR", "SEDIA", "SC", 110, 12), QStringLiteral("1|Il prezzo è inferiore al listino minimo (120,000)"));
    // The accounting currency's minimum converted; the document currency's own list first.
    EXPECT_EQ(controlla("GBP", "SEDIA", "PZ", 8.4, 1, 0.85), QStringLiteral("1|Il prezzo è inferiore al listino minimo (8,500)"));
    // The USD list has TAVOLO at 60 and wins. The converted EUR price would be 50 x 1.1 = 55, and
    // 59 would then have passed without a warning.
    EXPECT_EQ(controlla("USD", "TAVOLO", "PZ", 59, 1, 1.1), QStringLiteral("1|Il prezzo è inferiore al listino minimo (60,000)"));
    // The USD list exists but has no SEDIA, so the search falls back to the EUR price for this
    // product: 10 x 1.1 = 11.
    EXPECT_EQ(controlla("USD", "SEDIA", "PZ", 10.9, 1, 1.1), QStringLiteral("1|Il prezzo è inferiore al listino minimo (11,000)"));
    // No row for the product or the date: no minimum.
    EXPECT_EQ(controlla("EUR", "VUOTO", "PZ", 0), QStringLiteral("1|"));
    // This date is past the end of every validity period, so even a price of 1 passes.
    EXPECT_EQ(controlla("EUR", "SEDIA", "PZ", 1, 1, 1, EncodeDate(2027, 1, 5)), QStringLiteral("1|"));

    // Blocked: a lower price refused, the minimum passes.
    Config(QStringLiteral("SBAS"), QStringLiteral("03"), QStringLiteral("IdListinoMinimo=LM\nFlBloccoLisMin=1"));
    EXPECT_EQ(controlla("EUR", "SEDIA", "PZ", 9.999), QStringLiteral("0|Il prezzo è inferiore al listino minimo (10,000)"));
    EXPECT_EQ(controlla("EUR", "SEDIA", "PZ", 10), QStringLiteral("1|"));
    // Without the price, and without the message.
    Dimentica();
    // The next to last argument decides whether the minimum appears in the text, and the last
    // whether a message is shown at all. Neither changes the result, which stays false while the
    // block is on.
    EXPECT_FALSE(Modulo->CheckPrezzoListinoMinimo(QStringLiteral("EUR"), QStringLiteral("SEDIA"), QStringLiteral("PZ"), marzo,
                                                  5, 1, 1, nullptr, false, true));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Il prezzo è inferiore al listino minimo")});
    Dimentica();
    EXPECT_FALSE(Modulo->CheckPrezzoListinoMinimo(QStringLiteral("EUR"), QStringLiteral("SEDIA"), QStringLiteral("PZ"), marzo,
                                                  5, 1, 1, nullptr, true, false));
    EXPECT_TRUE(Mostrati().isEmpty());
    // The caller's formats give the decimals.
    TKFormati propri;
    propri.SetDecimali(fnPrezzoES, 1);
    Dimentica();
    // With one decimal 9.96 becomes 10.0, which is not below the minimum, so it passes although
    // the block is still on. The same check with the global three decimals would refuse it.
    EXPECT_TRUE(Modulo->CheckPrezzoListinoMinimo(QStringLiteral("EUR"), QStringLiteral("SEDIA"), QStringLiteral("PZ"), marzo,
                                                 9.96, 1, 1, &propri, true, true));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(PrezziDocumento, PrezzoZeroDaSegnalare)
{
    struct Caso {
        short Tipo;
        const char *Prodotto;
        bool Atteso;
    };
    // Without settings, each type's default.
    const Caso casi[] = {
        {0, "SEDIA", false}, {1, "SEDIA", true},   {1, "", true},      {6, "SEDIA", true},  {6, "VARIANTI", false},
        {11, "SEDIA", true}, {11, "", false},      {2, "SEDIA", true},  {4, "SEDIA", true}, {4, "", false},
        {10, "SEDIA", false}, {12, "SEDIA", true}, {13, "", true},      {21, "", true},     {20, "", true},
        {20, "VARIANTI", true}, {101, "", true},   {3, "", true},       {99, "SEDIA", true}, {-1, "", true},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->DocsControllaPrezzo(c.Tipo, QLatin1String(c.Prodotto), true, 0), c.Atteso)
            << c.Tipo << " " << c.Prodotto;
    // Not asked, or a price: never.
    EXPECT_FALSE(Modulo->DocsControllaPrezzo(1, QStringLiteral("SEDIA"), false, 0));
    EXPECT_FALSE(Modulo->DocsControllaPrezzo(1, QStringLiteral("SEDIA"), true, 0.01));
    // The settings turn the types' checks.
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlControlloPrezzo=1"));
    Config(QStringLiteral("SORC"), QStringLiteral("01"), QStringLiteral("FlControlloPrezzo=0"));
    // The two keys in this section have opposite values, so reading one in place of the other
    // would show up in the results.
    Config(QStringLiteral("SORF"), QStringLiteral("01"), QStringLiteral("FlControlloPrezzo=1\nFlControlloPrezzoORD=0"));
    Config(QStringLiteral("SCLV"), QStringLiteral("01"), QStringLiteral("FlControlloPrezzo=0"));
    Config(QStringLiteral("SPAR"), QStringLiteral("01"), QStringLiteral("FlControlloPrezzo=0"));
    // Each of these six types now answers the opposite of its default in the table above: 0 and 10
    // turn to true, while 2, 12, 20 and 101 turn to false.
    EXPECT_TRUE(Modulo->DocsControllaPrezzo(0, QStringLiteral("SEDIA"), true, 0));
    EXPECT_FALSE(Modulo->DocsControllaPrezzo(2, QStringLiteral("SEDIA"), true, 0));
    EXPECT_TRUE(Modulo->DocsControllaPrezzo(10, QStringLiteral("SEDIA"), true, 0));
    EXPECT_FALSE(Modulo->DocsControllaPrezzo(12, QStringLiteral("SEDIA"), true, 0));
    EXPECT_FALSE(Modulo->DocsControllaPrezzo(20, QStringLiteral("SEDIA"), true, 0));
    EXPECT_FALSE(Modulo->DocsControllaPrezzo(101, QStringLiteral("SEDIA"), true, 0));
}

TEST_F(PrezziDocumento, PrezziUnitariClienteItalianoERighiProvvisori)
{
    auto rigo = DatasetPrezzi({"ImportoNetto:f", "ImportoNN:f", "Quantita:f", "_PrezzoNetto:f", "_PrezzoNN:f"});
    // Both prices are set to 99 first, so an expected 0 proves that the method wrote it and did
    // not just skip the row.
    auto prezzi = [&](double netto, double nn, double quantita) -> QString {
        rigo->Edit();
        rigo->FieldByName(QStringLiteral("ImportoNetto"))->SetAsFloat(netto);
        rigo->FieldByName(QStringLiteral("ImportoNN"))->SetAsFloat(nn);
        rigo->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(quantita);
        rigo->FieldByName(QStringLiteral("_PrezzoNetto"))->SetAsFloat(99);
        rigo->FieldByName(QStringLiteral("_PrezzoNN"))->SetAsFloat(99);
        Modulo->CalcolaPrezzi(rigo.get(), QStringLiteral("ImportoNetto"), QStringLiteral("ImportoNN"), QStringLiteral("Quantita"), 3);
        rigo->Post();
        return QStringLiteral("%1 %2").arg(NumeroCampo(rigo.get(), QStringLiteral("_PrezzoNetto")))
            .arg(NumeroCampo(rigo.get(), QStringLiteral("_PrezzoNN")));
    };
    // 100 / 3 is rounded to the three decimals requested, 33.333, and 90 / 3 is exactly 30.
    EXPECT_EQ(prezzi(100, 90, 3), QStringLiteral("33.333 30"));
    EXPECT_EQ(prezzi(-10, -5, 4), QStringLiteral("-2.5 -1.25"));
    EXPECT_EQ(prezzi(100, 90, 0), QStringLiteral("0 0"));
    // A quantity this small counts as zero. Dividing by it would give a unit price of a billion.
    EXPECT_EQ(prezzi(100, 90, 0.0000001), QStringLiteral("0 0"));

    // The customer's country when not given; the destination is not read.
    EXPECT_TRUE(Modulo->ProdottiAA_ClienteSoggetto(QStringLiteral("ESTERO"), 3, QStringLiteral("IT")));
    EXPECT_FALSE(Modulo->ProdottiAA_ClienteSoggetto(QStringLiteral("C1"), 0, QStringLiteral("DE")));
    // XX is what the callers pass for a country not given, so the customer's own is read: IT for
    // C1, FR for D'Angelo. An unknown customer counts as not Italian.
    EXPECT_TRUE(Modulo->ProdottiAA_ClienteSoggetto(QStringLiteral("C1"), 0, QStringLiteral("XX")));
    EXPECT_FALSE(Modulo->ProdottiAA_ClienteSoggetto(QStringLiteral("D'Angelo"), 0, QStringLiteral("XX")));
    EXPECT_FALSE(Modulo->ProdottiAA_ClienteSoggetto(QStringLiteral("MANCA"), 0, QStringLiteral("XX")));
    // The same question through the global accessor, which must reach an installed implementation
    // giving the same answer.
    EXPECT_TRUE(ServiziDocumenti()->ProdottiAA_ClienteSoggetto(QStringLiteral("C1"), 0, QStringLiteral("XX")));

    // The registries' rule for the provisional rows; none without it.
    EXPECT_FALSE(Modulo->IsTipoRigoProvvisorio(4, 7));
    // The rule takes the document type first and the row type second. It is global and the fixture
    // destructor does not reset it, so the empty function installed at the end of this test must
    // stay.
    InstallaTestTipoRigoProvvisorio([](int tipoDoc, int tipoRigo) { return (tipoDoc == 4 || tipoDoc == 14) && tipoRigo == 7; });
    EXPECT_TRUE(Modulo->IsTipoRigoProvvisorio(4, 7));
    EXPECT_TRUE(Modulo->IsTipoRigoProvvisorio(14, 7));
    EXPECT_FALSE(Modulo->IsTipoRigoProvvisorio(2, 7));
    InstallaTestTipoRigoProvvisorio({});
}
} // namespace

#include "test_prezzi_documento.moc"
