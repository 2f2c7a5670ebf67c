// Units of measure of products.
#include "ditta_magazzino.h"

#include "base/string_list.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/tabella.h"
#include "ui/controls/pagine.h"
#include "ui/forms/segnalazioni.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace
{

using UnitaMisura = DittaMagazzino;

// The mode argument picks the rule. With 0 the unit must only exist, with 1 it must not yet be
// used by the product, and with 2 it must be one of the product's own units. VITE has PZ and CF as
// its units and KG as its secondary one, so KG fails both 1 and 2, yet passes 1 when the last flag
// says the check is for the secondary quantity.
TEST_F(UnitaMisura, ValidaUnitaDelProdotto)
{
    struct Caso {
        const char *prodotto, *um;
        int verifica;
        bool vuoto, qta2;
        bool esito;
        const char *messaggio;
    };
    // An empty unit passes only where the flag for empty values is set; otherwise it is looked up
    // like a code and reported as not existing. The flag does not excuse a wrong code: XX is
    // refused with it too. Mode 3 accepts KG for VITE, which mode 2 refuses.
    const Caso casi[] = {
        {"VITE", "", 2, true, false, true, ""},
        {"VITE", "", 0, false, false, false, "Codice unità di misura <> non esistente"},
        {"VITE", "XX", 0, false, false, false, "Codice unità di misura <XX> non esistente"},
        {"VITE", "XX", 2, true, false, false, "Codice unità di misura <XX> non esistente"},
        {"VITE", "LT", 0, false, false, true, ""},
        {"VITE", "CF", 1, false, false, false, "Unità di misura <CF> già in uso per il prodotto <VITE>"},
        {"VITE", "PZ", 1, false, false, false, "Unità di misura <PZ> già in uso per il prodotto <VITE>"},
        {"VITE", "KG", 1, false, false, false,
         "Unità di misura <KG> già in uso, sulla quantita secondaria del prodotto <VITE>"},
        {"VITE", "KG", 1, false, true, true, ""},
        {"VITE", "LT", 1, false, false, true, ""},
        {"VITE", "CF", 2, false, false, true, ""},
        {"VITE", "KG", 2, false, false, false, "Unità di misura <KG> non valida per il prodotto <VITE>"},
        {"O'NEIL", "CF", 2, false, false, true, ""},
        {"SENZAUM", "PZ", 2, false, false, false, "Unità di misura <PZ> non valida per il prodotto <SENZAUM>"},
        {"VITE", "KG", 3, false, false, true, ""},
    };
    for (const Caso &c : casi) {
        // The text starts non-empty so that the accepted cases, which expect an empty message,
        // prove that the method clears what an earlier call left there.
        QString errore = QStringLiteral("prima");
        EXPECT_EQ(Modulo->ValidaIdUmProdotto(QString::fromUtf8(c.prodotto), QString::fromUtf8(c.um), errore, c.verifica,
                                             c.vuoto, c.qta2),
                  c.esito)
            << c.prodotto << " " << c.um << " " << c.verifica;
        EXPECT_EQ(errore, QString::fromUtf8(c.messaggio));
    }
}

// The filters are compared as text first and then run, because a condition can read well and still
// choose the wrong units.
TEST_F(UnitaMisura, FiltriDellaRicerca)
{
    // Without a product there is nothing to restrict, so the answer is an empty string and not a
    // condition that matches nothing.
    EXPECT_EQ(Modulo->CreaFiltroRicercaUmProdotto(QString(), true), QString());
    const QString propri = Modulo->CreaFiltroRicercaUmProdotto(QStringLiteral("O'NEIL"), false);
    EXPECT_EQ(propri, QStringLiteral("( UnitaMisura.IdUm IN ( SELECT IdUm FROM vArticoliUM WHERE IdProdotto = N'O''NEIL' ) )"));
    // Free units must be outside both the product's own list and its secondary unit, which is kept
    // in Articoli and would slip through if only vArticoliUM were excluded.
    const QString liberi = Modulo->CreaFiltroRicercaUmProdotto(QStringLiteral("VITE"), true);
    EXPECT_EQ(liberi, QStringLiteral("( ( UnitaMisura.IdUm NOT IN ( SELECT IdUm FROM vArticoliUM WHERE IdProdotto = "
                                     "N'VITE' ) ) AND ( UnitaMisura.IdUm NOT IN ( SELECT IdUmSec FROM Articoli WHERE "
                                     "IdProdotto = N'VITE' ) ) )"));
    // Both run on the company and choose the units they say.
    auto scelte = [this](const QString &filtro) {
        // The filter goes straight after WHERE, so this helper works only with a non-empty one.
        // The ordering makes the joined list comparable as a single string.
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT IdUm FROM UnitaMisura WHERE ") + filtro + QStringLiteral(" ORDER BY IdUm"));
        while (q.next())
            r << q.value(0).toString();
        return r.join(QLatin1Char(','));
    };
    EXPECT_EQ(scelte(propri), QStringLiteral("CF,PZ"));
    // VITE loses CF and PZ as its own units and KG as its secondary one, which leaves LT and MT.
    EXPECT_EQ(scelte(liberi), QStringLiteral("LT,MT"));
}

// The statements are checked as text through the static builder, then through the method that runs
// them on the company. The last two arguments are the primary-unit flag and the product-only flag.
TEST_F(UnitaMisura, ConteggiDeiMovimenti)
{
    // All 29 with the primary unit, in order; the first four never with the unit.
    const QStringList tutte = TDMIBMag::IstruzioniProdottoUMMovimentato(QStringLiteral("A'1"), QStringLiteral("PZ"), true, false);
    ASSERT_EQ(tutte.size(), 29);
    EXPECT_EQ(tutte.first(), QStringLiteral("SELECT Count( Esercizio ) FROM MovMagazzino\nWHERE IdProdotto = N'A''1'"));
    // Index 4 is the first statement that carries the unit condition when the product-only flag is
    // off; the four before it filter on the product alone.
    EXPECT_EQ(tutte[4], QStringLiteral("SELECT Count( KOrdiniCliR ) FROM OrdiniCliRighe\nWHERE IdProdotto = N'A''1' AND IdUm = N'PZ'"));
    EXPECT_EQ(tutte.last(),
              QStringLiteral("SELECT Count( KODLC ) FROM PRDODLComponenti\nWHERE IdComponente = N'A''1' AND IdUm = N'PZ'"));
    // The product-only flag keeps the full list even though the primary flag is off, and drops the
    // unit condition from the order rows as well.
    const QStringList soloProdotto = TDMIBMag::IstruzioniProdottoUMMovimentato(QStringLiteral("A"), QStringLiteral("PZ"), false, true);
    ASSERT_EQ(soloProdotto.size(), 29);
    EXPECT_EQ(soloProdotto[4], QStringLiteral("SELECT Count( KOrdiniCliR ) FROM OrdiniCliRighe\nWHERE IdProdotto = N'A'"));
    // With both flags off the four movement statements are left out, 29 - 4 = 25, so the list now
    // begins with the order rows that stood at index 4.
    const QStringList altra = TDMIBMag::IstruzioniProdottoUMMovimentato(QStringLiteral("A"), QStringLiteral("PZ"), false, false);
    ASSERT_EQ(altra.size(), 25);
    EXPECT_TRUE(altra.first().startsWith(QStringLiteral("SELECT Count( KOrdiniCliR ) FROM OrdiniCliRighe")));

    // The component table is created here because the last statement counts in it. The rows give
    // one movement of VITE in PZ and one component row of CAVO in KG, which the cases below look
    // for.
    Esegui(QStringLiteral("CREATE TABLE PRDODLComponenti (KODLC INTEGER PRIMARY KEY, IdComponente VARCHAR(22) COLLATE NOCASE, IdUm VARCHAR(3) COLLATE NOCASE);"
                          "INSERT INTO MovMagazzino (Esercizio, Protocollo, IdProdotto, IdUmDoc) VALUES (2026, 1, 'VITE', 'PZ');"
                          "INSERT INTO PRDODLComponenti (IdComponente, IdUm) VALUES ('CAVO', 'KG');"));
    struct Caso {
        const char *prodotto, *um;
        bool primaria, soloProdotto, esito;
    };
    const Caso casi[] = {
        {"VITE", "PZ", true, false, true},
        {"VITE", "CF", true, false, true}, // the movements count without the unit
        {"VITE", "PZ", false, false, false}, // movements are not looked at
        {"VITE", "", false, true, true},
        {"CAVO", "KG", false, false, true}, // a component
        {"CAVO", "MT", false, false, false},
        {"CAVO", "", false, true, true},
        {"O'NEIL", "PZ", true, true, false},
    };
    // CAVO shows the unit condition at work: KG finds the component row, MT does not, and an empty
    // unit finds it again once the product-only flag drops the condition. O'NEIL has no rows to
    // find, and its quote must also survive in statements that are really run.
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->TestProdottoUMMovimentato(QString::fromUtf8(c.prodotto), QString::fromUtf8(c.um), c.primaria,
                                                    c.soloProdotto),
                  c.esito)
            << c.prodotto << " " << c.um << " " << c.primaria << c.soloProdotto;
}

// The conversion factors come first, then the proposed unit, whose answer depends on a setting
// switched on halfway through. The order of the checks therefore matters.
TEST_F(UnitaMisura, UnitaProposteEFattori)
{
    EXPECT_TRUE(Modulo->AbilitaCampoIdUm(QStringLiteral("VITE")));
    EXPECT_FALSE(Modulo->AbilitaCampoIdUm(QStringLiteral("SENZAUM")));
    EXPECT_TRUE(Modulo->AbilitaCampoIdUm(QStringLiteral("O'NEIL")));

    // Only CF has a usable factor here. PZ and LT give 1, and so do a stored 0 and a NULL, so a
    // caller that multiplies or divides by the result never meets a zero in these cases.
    EXPECT_EQ(Modulo->ProponiFattConvProd(QStringLiteral("VITE"), QStringLiteral("CF")), 12.0);
    EXPECT_EQ(Modulo->ProponiFattConvProd(QStringLiteral("VITE"), QStringLiteral("PZ")), 1.0);
    EXPECT_EQ(Modulo->ProponiFattConvProd(QStringLiteral("VITE"), QStringLiteral("LT")), 1.0);
    EXPECT_EQ(Modulo->ProponiFattConvProd(QStringLiteral("CAVO"), QStringLiteral("KG")), 1.0); // factor 0
    EXPECT_EQ(Modulo->ProponiFattConvProd(QStringLiteral("O'NEIL"), QStringLiteral("CF")), 1.0); // NULL

    // Without preferred units the primary one.
    EXPECT_EQ(Modulo->ProponiIdUmPref(1, QStringLiteral("VITE"), nullptr), QStringLiteral("PZ"));
    // The call just above must come before this switch: for the same type and product it answers
    // PZ while preferred units are off and CF once they are on.
    ApplConfig.FlGesUmPref = true;
    struct Caso {
        int tipo;
        const char *prodotto, *um;
    };
    // The search goes from the narrowest match to the widest: the type within its area, any type
    // of that area, any area, and at last the primary unit. A match without a unit does not end
    // it: type 16 has such a row for VITE and goes on to the any-area one, PZ.
    const Caso casi[] = {
        {1, "VITE", "CF"},  // area 0, type 1
        {0, "VITE", "PZ"},  // area 0, any type: none; any area
        {10, "VITE", "KG"}, // area 1, any type
        {16, "VITE", "PZ"}, // area 2, type 16 with no unit: any area
        {7, "CAVO", "KG"},  // area -1 with type 7
        {7, "VITE", "PZ"},  // area -1, any type
        {1, "O'NEIL", "PZ"}, // no preferred unit: the primary one
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->ProponiIdUmPref(c.tipo, QString::fromUtf8(c.prodotto), nullptr), QString::fromUtf8(c.um))
            << c.tipo << " " << c.prodotto;
    // The product's record, when given, answers for the primary unit.
    TXCustomClientDataSet articolo;
    // A record in memory with the single field IdUm1 is enough. Its LT differs from the PZ the
    // table gives for O'NEIL, so the result shows which source was read.
    articolo.FieldDefs.Add(QStringLiteral("IdUm1"), ftWideString, 3);
    articolo.CreateDataSet();
    articolo.Append();
    articolo.FieldByName(QStringLiteral("IdUm1"))->SetAsString(QStringLiteral("LT"));
    EXPECT_EQ(Modulo->ProponiIdUmPref(1, QStringLiteral("O'NEIL"), &articolo), QStringLiteral("LT"));
    // The record replaces only the last step of the search: VITE has a preferred unit for type 1,
    // so CF still wins over the record's LT.
    EXPECT_EQ(Modulo->ProponiIdUmPref(1, QStringLiteral("VITE"), &articolo), QStringLiteral("CF"));
}

// Primary unit, description and secondary quantity label are lookups by product, so each is tried
// with a known product and with a missing or empty value.
TEST_F(UnitaMisura, UnitaPrimariaDescrizioneEtichetta)
{
    struct Caso {
        bool leggi;
        const char *prodotto, *um;
        bool esito;
    };
    // An empty product or an empty unit counts as primary, while an unknown product does not. The
    // comparison ignores case, as pz matches PZ, and for VITE the answers for PZ and CF are the
    // same with the first flag on or off.
    const Caso casi[] = {
        {true, "", "PZ", true},      {false, "VITE", "", true},     {true, "VITE", "pz", true},
        {true, "VITE", "CF", false}, {true, "NESSUNO", "PZ", false}, {false, "VITE", "PZ", true},
        {false, "VITE", "CF", false}, {false, "O'NEIL", "PZ", true},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->IsIdUmPrimaria(c.leggi, QString::fromUtf8(c.prodotto), QString::fromUtf8(c.um)), c.esito)
            << c.leggi << " " << c.prodotto << " " << c.um;

    EXPECT_EQ(Modulo->LeggiDescrizioneProdotto(QStringLiteral("O'NEIL")), QStringLiteral("Raccordo O'Neil"));
    EXPECT_EQ(Modulo->LeggiDescrizioneProdotto(QStringLiteral("NESSUNO")), QString());

    // The label takes the unit passed in, else the product's secondary unit, else the default text
    // unchanged. A unit gets a colon added, so KG becomes "KG:", while the default already brings
    // its own.
    EXPECT_EQ(Modulo->TestoLabelQtaSec(QStringLiteral("LT"), QStringLiteral("VITE"), QStringLiteral("Qta 2:")), QStringLiteral("LT:"));
    EXPECT_EQ(Modulo->TestoLabelQtaSec(QString(), QStringLiteral("VITE"), QStringLiteral("Qta 2:")), QStringLiteral("KG:"));
    EXPECT_EQ(Modulo->TestoLabelQtaSec(QString(), QStringLiteral("CAVO"), QStringLiteral("Qta 2:")), QStringLiteral("Qta 2:"));
    EXPECT_EQ(Modulo->TestoLabelQtaSec(QString(), QString(), QStringLiteral("Qta 2:")), QStringLiteral("Qta 2:"));
    // The lookup must leave its query closed, so that the next call reads again for its own
    // product.
    EXPECT_FALSE(Modulo->SQL(QStringLiteral("XSQLIdUMSec"))->Active());
    QLabel etichetta;
    Modulo->AssegnaLabelQtaSec(&etichetta, QString(), QStringLiteral("VITE"), QStringLiteral("Qta 2:"));
    EXPECT_EQ(etichetta.text(), QStringLiteral("KG:"));

    TDatiLotti dati;
    dati.Prodotto = QStringLiteral("VITE");
    dati.IdMagazzino = 3;
    dati.Quantita = 5;
    dati.FattConvProd = 12;
    Modulo->InitDatiLotto(dati);
    EXPECT_EQ(dati.Prodotto, QString());
    EXPECT_EQ(dati.IdMagazzino, 0);
    EXPECT_EQ(dati.Quantita, 0.0);
    // The conversion factor goes back to 1 and not to 0 like the quantities: it is a multiplier,
    // and 1 leaves a quantity as it is.
    EXPECT_EQ(dati.FattConvProd, 1.0);
}

// The two strings are the ends of a range of product codes, and an empty one leaves that end open.
// The answer has one line for each product, closed by CR and LF, and is empty when the range holds
// no duplicates.
TEST_F(UnitaMisura, ArticoliConUnitaDuplicate)
{
    EXPECT_EQ(Modulo->RigheArticoliUMDuplicate(QString(), QString()),
              QStringLiteral("DOPPIO - Nastro con unità doppia (PZ)\r\n"));
    // DOPPIO sorts after C, so this range misses it, while the next one, from D with no upper end,
    // finds it.
    EXPECT_EQ(Modulo->RigheArticoliUMDuplicate(QStringLiteral("A"), QStringLiteral("C")), QString());
    EXPECT_EQ(Modulo->RigheArticoliUMDuplicate(QStringLiteral("D"), QString()),
              QStringLiteral("DOPPIO - Nastro con unità doppia (PZ)\r\n"));
    // Starting from E leaves DOPPIO out. With nothing to report the check answers true, and a null
    // form will do.
    EXPECT_TRUE(Modulo->CheckCoerenzaArticoliUM(nullptr, QStringLiteral("E"), QString()));
}

// The warnings dialog over a form, with its page "Errori".
TEST_F(UnitaMisura, LaFinestraDelleSegnalazioniElencaIDuplicati)
{
    // The dialog holds up the call that opens it, so a timer has to read and close it from inside
    // that call. What it shows is copied into local strings and compared after the call returns.
    QWidget form;
    form.resize(400, 300);
    form.show();
    QString titolo, pagina, testo;
    QTimer attesa;
    attesa.setInterval(20);
    // Each tick looks through the top-level windows for a visible warnings dialog and does nothing
    // until there is one. If it never came, the strings would stay empty and the comparisons below
    // would fail.
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<TfdlgSegnalazioni *>(w);
            if (!d || !d->isVisible())
                continue;
            // The timer stops before the dialog is touched, so that no further tick handles it
            // again while it is being closed.
            attesa.stop();
            titolo = d->windowTitle();
            pagina = d->pcSegnalazioni->tabText(d->pcSegnalazioni->currentIndex());
            // Testi is indexed like the pages, so the current page number also picks the text that
            // belongs to it.
            testo = d->Testi[d->pcSegnalazioni->currentIndex()]->toPlainText();
            QTest::keyClick(d, Qt::Key_Escape);
        }
    });
    // The timer must be running before the check is called, since nothing after that call is
    // executed until the dialog closes.
    attesa.start();
    EXPECT_FALSE(Modulo->CheckCoerenzaArticoliUM(&form, QString(), QString()));
    EXPECT_EQ(titolo, QStringLiteral("Presenza di articoli con unità di misura duplicate"));
    EXPECT_EQ(pagina, QStringLiteral("Errori"));
    EXPECT_TRUE(testo.contains(QStringLiteral("DOPPIO - Nastro con unità doppia (PZ)")));
}

// What the registries answer for the balance keys of the work lists.
class ChiaviProva : public IServiziRegistri {
public:
    bool MBASTestProdotto(int, const QString &) override { return false; }
    QString CreaChiaveXTmpProgressivi(const QString &IdProdotto, TDataSet *d, int, const QString &) override
    {
        // The key joins product and lot, as in VITE|L1. The tests fill their running totals under
        // the same names, so a change here must be made there too.
        return IdProdotto + QLatin1Char('|') + d->FieldByName(QStringLiteral("IdLotto"))->AsString();
    }
};

// Sets up what a product change works on: a local SQLite database with the detail lines of the
// work list, one document row in memory, and the registry service that builds the balance keys. A
// detail belongs to the row when its KRigoDoc equals the row's KFattCliR.
struct CambioProdotto : UnitaMisura {
    TXDatabase Locale;
    TXTable Dettagli;
    TXCustomClientDataSet Rigo;
    ChiaviProva Chiavi;
    CambioProdotto()
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        // The file and its table must exist before Locale is opened on them.
        CreaDatabaseSQLite(file, QStringLiteral(
            "CREATE TABLE t_FattCliDet (Id INTEGER PRIMARY KEY, KRigoDoc INTEGER NOT NULL, Stato SMALLINT NOT NULL DEFAULT 0,"
            " IdVariante VARCHAR(10) NOT NULL DEFAULT '', Gruppo VARCHAR(10) NOT NULL DEFAULT '',"
            " IdLotto VARCHAR(20) NOT NULL DEFAULT '', Quantita FLOAT NOT NULL DEFAULT 0, KDettDocEva INTEGER);"));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        Dettagli.SetDatabase(&Locale);
        Dettagli.SetTableName(QStringLiteral("t_FattCliDet"));
        Dettagli.UsaDizionario = false;
        Rigo.FieldDefs.Add(QStringLiteral("KFattCliR"), ftInteger);
        Rigo.CreateDataSet();
        Rigo.Append();
        // The row's key is 7, so details written with KRigoDoc 7 are its own, and those with 8
        // stand for another row that must stay untouched.
        Rigo.FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(7);
        Rigo.Post();
        InstallaServiziRegistri(&Chiavi);
    }
    // The registry was given the address of a member of this fixture. It is taken away in the
    // destructor body, which runs before the members are destroyed, so no pointer to a dead object
    // stays installed.
    ~CambioProdotto() override { InstallaServiziRegistri(nullptr); }
    void Dettaglio(int rigo, int stato, const char *variante, const char *gruppo, const char *lotto, double qta,
                   int evade = 0)
    {
        // The strings are placed between quotes as they are, so the arguments must not contain a
        // quote. A detail that fulfils nothing gets KDettDocEva 0, not NULL.
        Locale.ExecuteDirect(QStringLiteral("INSERT INTO t_FattCliDet (KRigoDoc, Stato, IdVariante, Gruppo, IdLotto, "
                                            "Quantita, KDettDocEva) VALUES (%1, %2, '%3', '%4', '%5', %6, %7)")
                                 .arg(rigo)
                                 .arg(stato)
                                 .arg(QLatin1String(variante), QLatin1String(gruppo), QLatin1String(lotto))
                                 .arg(qta)
                                 .arg(evade));
    }
    // Gives each detail as row:state:lot in the order of insertion, so 7:2:L1 is a detail of row 7
    // in state 2 with lot L1. A deleted detail is simply absent.
    QString Stati()
    {
        QStringList r;
        QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT KRigoDoc, Stato, IdLotto FROM t_FattCliDet ORDER BY Id"));
        while (q.next())
            r << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return r.join(QLatin1Char(' '));
    }
};

// A detail whose variant, group and lot are all empty or equal to the configured base values does
// not count as a real one. The change is then allowed and the details stay as they are.
TEST_F(CambioProdotto, SoloValoriBaseNessunDettaglioVero)
{
    Dettaglio(7, 2, "VBASE", "BASE", "LBASE", 3);
    Dettaglio(7, 2, "", "", "", 1);
    Dettaglio(8, 2, "V1", "", "", 1); // another row's
    EXPECT_TRUE(Modulo->ControllaCambioProdotto(1, QStringLiteral("VITE"), &Rigo, &Dettagli, nullptr));
    EXPECT_EQ(Stati(), QStringLiteral("7:2:LBASE 7:2: 8:2:"));
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'GruppoBASE=BASE' WHERE Modulo = 'SBAS'"));
    // The same details are now refused, since the options of SBAS were replaced as a whole and
    // hold nothing but the group. This refusal comes without a message.
    EXPECT_FALSE(Modulo->ControllaCambioProdotto(1, QStringLiteral("VITE"), &Rigo, &Dettagli, nullptr));
    EXPECT_EQ(Messaggi(), QString());
}

// One value other than the base is enough to make a detail real: the first has lot L1, the second
// variant V1, the third group A1 although its lot is the base one.
TEST_F(CambioProdotto, DettagliVeriCancellatiOScartati)
{
    Dettaglio(7, 2, "", "", "L1", 3);
    Dettaglio(7, 1, "V1", "BASE", "", 2);
    Dettaglio(7, 2, "", "A1", "LBASE", 4);
    Dettaglio(8, 2, "", "", "L9", 5);
    TStringList progressivi;
    progressivi.SetValues(QStringLiteral("VITE|L1"), QStringLiteral("10"));
    progressivi.SetValues(QStringLiteral("VITE|LBASE"), QStringLiteral("non numero"));
    EXPECT_TRUE(Modulo->ControllaCambioProdotto(1, QStringLiteral("VITE"), &Rigo, &Dettagli, &progressivi));
    // The two details in state 2 are deleted, while the one in state 1 stays and is marked 3. Row
    // 8 is not touched.
    EXPECT_EQ(Stati(), QStringLiteral("7:3: 8:2:L9"));
    // The quantity of a deleted detail is taken off the running total under its key: 10 - 3 = 7
    // for L1.
    EXPECT_EQ(progressivi.Values(QStringLiteral("VITE|L1")), QStringLiteral("7"));
    // An entry that is not a number counts as 0.
    EXPECT_EQ(progressivi.Values(QStringLiteral("VITE|LBASE")), QStringLiteral("-4"));
    EXPECT_EQ(Messaggi(), QString());
}

// The first detail points to detail 55 of another document, and this alone refuses the whole
// change.
TEST_F(CambioProdotto, UnDettaglioCheEvadeUnAltroDocumentoFermaIlCambio)
{
    Dettaglio(7, 2, "", "", "L1", 3, 55);
    Dettaglio(7, 2, "", "", "L2", 3);
    EXPECT_FALSE(Modulo->ControllaCambioProdotto(1, QStringLiteral("VITE"), &Rigo, &Dettagli, nullptr));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Attenzione! Controllare i dettagli associati al rigo"));
    // Nothing is done by halves: L2 could have been deleted on its own, but it stays because L1
    // blocks the change.
    EXPECT_EQ(Stati(), QStringLiteral("7:2:L1 7:2:L2"));
    // Base values with quotes are bound, never written into the statement.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'IdLottoBase=L''1' WHERE Modulo = 'SLOT'"));
    // The answer is still a refusal, as L1 still points to detail 55. The base lot L'1 is there to
    // show that a quote in the configuration does not break the statements.
    EXPECT_FALSE(Modulo->ControllaCambioProdotto(1, QStringLiteral("VITE"), &Rigo, &Dettagli, nullptr));
    Messaggi();
}

} // namespace
