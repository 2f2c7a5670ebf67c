// The serials of a document against its quantities and their report, the serial button, the
// movement kind of a serial row and the copy of a source row's serials into a generated document.
#include "ditta_matricole.h"
#include "segnalazioni_registrate.h"

#include "context/record_magazzino.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "ui/controls/pagine.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace
{

// A dataset in memory: "Name:i" an integer, "Name:f" a real, "Name:d" a date (yyyy-MM-dd), anything
// else a text; one list of values per row.
std::unique_ptr<TXCustomClientDataSet> TabellaMat(const QString &colonne, const QList<QVariantList> &righe)
{
    // The column list drives both the field types and the meaning of each row's values, which are
    // matched by position and not by name. The caller owns the returned dataset, and the checks
    // receive it as a bare pointer, so it must outlive the call.
    auto ds = std::make_unique<TXCustomClientDataSet>();
    const QStringList nomi = colonne.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &c : nomi) {
        // A column without a colon gives an empty type here and falls to the text branch below, 40
        // characters wide. For example "Quantita:f" splits into "Quantita" and "f", while "IdUm"
        // has no type at all.
        const QString tipo = c.section(QLatin1Char(':'), 1);
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        if (tipo == QLatin1String("i"))
            ds->FieldDefs.Add(nome, ftInteger);
        else if (tipo == QLatin1String("f"))
            ds->FieldDefs.Add(nome, ftFloat);
        else if (tipo == QLatin1String("d"))
            ds->FieldDefs.Add(nome, ftDateTime);
        else
            ds->FieldDefs.Add(nome, ftWideString, 40);
    }
    // The fields exist once the dataset is created from its definitions, so this must come after
    // the loop over the columns and before the first Append.
    ds->CreateDataSet();
    for (const QVariantList &r : righe) {
        ds->Append();
        // The loop runs over the values given, so a row may be shorter than the column list and
        // its last fields stay unset. A row longer than the list would ask for a field that does
        // not exist.
        for (int k = 0; k < r.size(); ++k) {
            TField *f = ds->Fields().at(k);
            if (f->DataType() == ftDateTime)
                f->SetAsDateTime(DataDaQDate(QDate::fromString(r[k].toString(), QStringLiteral("yyyy-MM-dd"))));
            else if (f->DataType() == ftInteger)
                f->SetAsInteger(r[k].toInt());
            else if (f->DataType() == ftFloat)
                f->SetAsFloat(r[k].toDouble());
            else
                f->SetAsString(r[k].toString());
        }
        ds->Post();
    }
    // Appending leaves the cursor on the last row. Going back to the first gives each test a known
    // starting point, which matters for the row check and the button, as they work on the current
    // row.
    ds->First();
    return ds;
}

// The rows below list their values in this order. The last one, Stato, is the state that takes a
// row out of the check when it is 3.
const QString ColonneBollaMat =
    QStringLiteral("KBolleCliT:i KBolleCliR:i TipoRigo:i IdProdotto IdMagazzino:i Quantita:f IdUm FattConvProd:f Stato:i");
// The first four columns tie a serial to its place: document type, head, row and detail. Detail 0
// stands for a row without details, and production kinds leave the head at 0 and put their own key
// in KRigoDoc.
const QString ColonneMatricoleCtl = QStringLiteral("FlTipoDocumento:i KTestaDoc:i KRigoDoc:i KDettDoc:i Quantita:f IdMatricola");

// The delivery note 1 of 10/03/2024: a row of 3 with two serials, a row of 2 with two, a product
// without serials, a row already done (state 3).
struct BollaMat {
    std::unique_ptr<TXCustomClientDataSet> Testa = TabellaMat(QStringLiteral("DataDocumento:d"), {{"2024-03-10"}});
    std::unique_ptr<TXCustomClientDataSet> Righe =
        TabellaMat(ColonneBollaMat, {{1, 1, 1, "MAT2", 1, 3, "PZ", 1, 0},
                               {1, 2, 1, "MAT2", 1, 2, "PZ", 1, 0},
                               {1, 3, 1, "NOMAT", 1, 5, "PZ", 1, 0},
                               {1, 4, 1, "MAT1", 1, 1, "PZ", 1, 3}});
    // Row 1 gets A1 and A2 against a quantity of 3, so it disagrees by one. Row 2 gets B1 and B2
    // against 2 and agrees. Rows 3 and 4 have no serials, yet must not be reported.
    std::unique_ptr<TXCustomClientDataSet> Matricole = TabellaMat(
        ColonneMatricoleCtl,
        {{0, 1, 1, 0, 1, "A1"}, {0, 1, 1, 0, 1, "A2"}, {0, 1, 2, 0, 1, "B1"}, {0, 1, 2, 0, 1, "B2"}});
};

// The one line BollaMat should produce, from its first row. The final newline belongs to the text,
// because the report ends each line with one and the comparisons are exact.
const QString ErroreBollaMat = QStringLiteral("Prodotto <MAT2>: matricole <2> non coerenti con quantità inserita <3>\n");

// Adds to the temporary company the stock module that converts quantities, and swaps the warnings
// dialog for the recording one. A test can then read what the check reported without a window
// stopping it.
struct ControlloMatricole : DittaMatricole {
    std::unique_ptr<TDMIBMag> Magazzino;

    ControlloMatricole()
    {
        // The base constructor has already run, so the database is open and the serial module is
        // in place when the stock module is attached to the same connection.
        Magazzino.reset(CreaDataModule<TDMIBMag>(nullptr));
        Magazzino->SetDatabase(&Db);
        // The recorded reports live in a static list that outlasts the fixture, so anything an
        // earlier test left unread would otherwise show up in this one.
        SegnalazioniMatricole().clear();
        // The recording class takes the name of the real dialog, so code that asks the registry
        // for "TfdlgSegnalazioni" gets it. Its exec returns 1 at once, where a real modal dialog
        // would wait for a user.
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioniMatricole::staticMetaObject);
    }
    ~ControlloMatricole() override
    {
        // The registry is shared by the whole process, so the real class goes back under its name
        // for the tests of other fixtures.
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioni::staticMetaObject);
        // The stock module holds a pointer to Db, so it is freed here, before the base destructor
        // takes down the serial module, the context and the database.
        Magazzino.reset();
    }
    // The reports shown since the last call: title, then the page captions and texts.
    QStringList Report()
    {
        // Everything is flattened into one list. With a single report, index 0 is the title, 1 the
        // caption of the first page and 2 its text, which is why many tests read value(2). On an
        // empty list value(2) is an empty string, so a report that did not come up fails the
        // comparison.
        QStringList r;
        for (const SegnalazioneMatricole &s : SegnalazioniMatricole())
            r << s.Titolo << s.Testi;
        SegnalazioniMatricole().clear();
        return r;
    }
    // The date passed on is fixed at 10/03/2024, the date of the documents used here. The tests on
    // the start of serial management set it to 11/03/2024, one day later.
    bool Controlla(int tipo, TDataSet *matricole, TDataSet *testa, TDataSet *righe, TDataSet *dettagli,
                   bool attivazione = false)
    {
        return Modulo->ControllaMatricoleDoc(tipo, matricole, testa, righe, dettagli, GM(2024, 3, 10), attivazione);
    }
};

} // namespace

TEST_F(ControlloMatricole, UnaBollaConMatricoleNonCoerentiConLeQuantita)
{
    // Row 1 has to come out with 2 serials although the filter set below hides A1 and A2. If the
    // check respected the filter it would count 0 for that row, and the expected text would not
    // match.
    BollaMat b;
    // The caller's filters are switched off for the check and put back after.
    b.Matricole->SetFilter(QStringLiteral("KRigoDoc = 2"));
    b.Matricole->SetFiltered(true);
    EXPECT_FALSE(Controlla(0, b.Matricole.get(), b.Testa.get(), b.Righe.get(), nullptr));
    EXPECT_EQ(Report(), (QStringList{QStringLiteral("Controllo matricole"), QStringLiteral("Errori"), ErroreBollaMat}));
    // The filter must be on again for the caller, and the rows' controls enabled, even though the
    // check ended with an error.
    EXPECT_TRUE(b.Matricole->Filtered());
    EXPECT_FALSE(b.Righe->ControlsDisabled());

    // With FlCheckMatricole 0 the same report does not block a delivery note.
    Configura(QStringLiteral("FlGesMatricole=1\nFlCheckMatricole=0"));
    // The result turns true, but the same line is still reported: the option changes what blocks
    // the document and not what the user is told.
    EXPECT_TRUE(Controlla(0, b.Matricole.get(), b.Testa.get(), b.Righe.get(), nullptr));
    EXPECT_EQ(Report().value(2), ErroreBollaMat);

    // A document dated before the serials are managed passes at once, with no report.
    Configura(QStringLiteral("FlGesMatricole=1\nDataInizioGestione=11/03/2024"));
    EXPECT_TRUE(Controlla(0, b.Matricole.get(), b.Testa.get(), b.Righe.get(), nullptr));
    EXPECT_EQ(Report(), QStringList());
}

TEST_F(ControlloMatricole, SommeSerializzateComeNellaSuite)
{
    // The sums are kept as text with a decimal comma and one decimal: four serials of a quarter still
    // make the row's one.
    BollaMat b;
    // Only the heading of the BollaMat is used here, for its date. The row of 1 and the four
    // serials of 0.25 replace its own tables, and 4 x 0.25 must compare equal to 1.
    auto righe = TabellaMat(ColonneBollaMat, {{1, 1, 1, "MAT2", 1, 1, "PZ", 1, 0}});
    auto matricole = TabellaMat(ColonneMatricoleCtl, {{0, 1, 1, 0, 0.25, "A1"}, {0, 1, 1, 0, 0.25, "A2"},
                                                {0, 1, 1, 0, 0.25, "A3"}, {0, 1, 1, 0, 0.25, "A4"}});
    EXPECT_TRUE(Controlla(0, matricole.get(), b.Testa.get(), righe.get(), nullptr));
    EXPECT_EQ(Report(), QStringList());
}

TEST_F(ControlloMatricole, LeTrePagineDelReport)
{
    // For a production request the row's key is KPRDRichiesta, and the serials point to it through
    // KRigoDoc with type 30.
    const auto testa = TabellaMat(QStringLiteral("DataDocumento:d"), {{"2024-03-10"}});
    const QString colonne = QStringLiteral("KPRDRichiesta:i IdProdotto IdMagazzino:i Quantita:f IdUm FattConvProd:f "
                                           "IdVariante IdLottoRientro");
    const QString avviso = QStringLiteral("Prodotto <MAT2> lotto <LR>: matricole <0> non coerenti con quantità inserita <2>\n");
    const QString errore = QStringLiteral("Prodotto <MAT2>: matricole <1> non coerenti con quantità inserita <4>\n");
    // The single serial belongs to request 8. Request 7 therefore counts 0 against 2 and request 8
    // counts 1 against 4. For this kind no serials at all is a warning, while some serials but too
    // few is an error.
    auto matricole = TabellaMat(ColonneMatricoleCtl, {{30, 0, 8, 0, 1, "X"}});
    // A production request without serials: only a warning, the result stays true.
    auto soloAvviso = TabellaMat(colonne, {{7, "MAT2", 1, 2, "PZ", 1, "", "LR"}});
    // With warnings alone the title is followed by the page "Avvisi" directly, with no empty
    // "Errori" page before it. The lot in the text comes from IdLottoRientro.
    EXPECT_TRUE(Controlla(30, matricole.get(), testa.get(), soloAvviso.get(), nullptr));
    EXPECT_EQ(Report(), (QStringList{QStringLiteral("Controllo matricole"), QStringLiteral("Avvisi"), avviso}));
    // Both: errors first, then warnings.
    auto entrambi = TabellaMat(colonne, {{7, "MAT2", 1, 2, "PZ", 1, "", "LR"}, {8, "MAT2", 1, 4, "PZ", 1, "", ""}});
    // The row with the warning comes first in the data, so the order of the pages does not depend
    // on the order of the rows.
    EXPECT_FALSE(Controlla(30, matricole.get(), testa.get(), entrambi.get(), nullptr));
    EXPECT_EQ(Report(), (QStringList{QStringLiteral("Controllo matricole"), QStringLiteral("Errori"), errore,
                                     QStringLiteral("Avvisi"), avviso}));
}

TEST_F(ControlloMatricole, FlCheckMatricoleNonBloccaSoloCertiTipi)
{
    // The option is off for the whole test, so whatever is still refused below is refused in spite
    // of it.
    Configura(QStringLiteral("FlGesMatricole=1\nFlCheckMatricole=0"));
    // The heading carries the date under two names so that one table can serve the two counts and
    // the purchase note. The count row does the same with its two key columns.
    const auto testa = TabellaMat(QStringLiteral("Data:d DataDocumento:d"), {{"2024-03-10", "2024-03-10"}});
    // An inventory count of 2 without serials stays refused; so does a subcontracting count.
    const auto inventario = TabellaMat(QStringLiteral("KInventarioGiac:i KCLVInventarioGiac:i IdProdotto IdFase "
                                                   "IdMagazzino:i Esistenza:f IdVariante Gruppo IdLotto IdDimensioneD"),
                                    {{5, 5, "MAT2", "", 1, 2, "", "", "", ""}});
    const auto vuote = TabellaMat(ColonneMatricoleCtl, {});
    // Both counts read their quantity from Esistenza, 2 here, and find no serials. The result is
    // false and the text is the same for the two kinds.
    for (int tipo : {202, 212}) {
        SCOPED_TRACE(tipo);
        EXPECT_FALSE(Controlla(tipo, vuote.get(), testa.get(), inventario.get(), nullptr));
        EXPECT_EQ(Report().value(2),
                  QStringLiteral("Prodotto <MAT2>: matricole <0> non coerenti con quantità inserita <2>\n"));
    }
    // A purchase delivery note is not.
    const auto acquisto = TabellaMat(QStringLiteral("KBolleForT:i KBolleForR:i TipoRigo:i IdProdotto IdMagazzino:i "
                                                 "Quantita:f IdUm FattConvProd:f Stato:i"),
                                  {{1, 1, 1, "MAT2", 1, 2, "PZ", 1, 0}});
    // The purchase note also has 2 pieces and no serials, but passes. The three entries of the
    // report, title, caption and text, show that the mismatch was still told to the user.
    EXPECT_TRUE(Controlla(10, vuote.get(), testa.get(), acquisto.get(), nullptr));
    EXPECT_EQ(Report().size(), 3);
}

TEST_F(ControlloMatricole, RigheSaltateEDataDiAttivazione)
{
    // Esegui runs the statements one by one and then clears the company configuration, so the base
    // variant added here is seen by the check that follows.
    Esegui(QStringLiteral("UPDATE Articoli SET FlGesVarianti = 1 WHERE IdProdotto = 'MAT2';"
                          "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SVVA', '01', "
                          "'IdVarianteBASE=BASE')"));
    BollaMat b;
    const QString colonne = ColonneBollaMat + QStringLiteral(" IdVariante");
    const QString vuoto;
    // The base variant in another letter case is skipped; a product whose serials start after the
    // document's date is an error of its own; a product without serials and a done row are skipped.
    auto righe = TabellaMat(colonne, {{1, 1, 1, "MAT2", 1, 3, "PZ", 1, 0, "base"},
                                   {1, 2, 1, "MATF", 1, 1, "PZ", 1, 0, vuoto},
                                   {1, 3, 1, "NOMAT", 1, 5, "PZ", 1, 0, vuoto},
                                   {1, 4, 1, "MAT1", 1, 1, "PZ", 1, 3, vuoto}});
    // With no serials at all, a row that was wrongly checked would show up: row 1 would give 0
    // against 3 and the NOMAT row 0 against 5. The single expected line therefore also proves that
    // the other rows were skipped.
    const auto vuote = TabellaMat(ColonneMatricoleCtl, {});
    // The row's variant comes from a detail (the delivery note's row has none of its own).
    auto dettagli = TabellaMat(QStringLiteral("KRigoDoc:i Contatore:i Stato:i IdVariante Gruppo IdLotto Quantita:f "
                                           "IdDimensioneD"),
                            {{1, 11, 0, "base", "", "", 3, ""}});
    // MATF has serials from 01/04/2024 and the document is of 10/03/2024, so its row gives the
    // date error and no line about quantities.
    EXPECT_FALSE(Controlla(0, vuote.get(), b.Testa.get(), righe.get(), dettagli.get()));
    EXPECT_EQ(Report(), (QStringList{QStringLiteral("Controllo matricole"), QStringLiteral("Errori"),
                                     QStringLiteral("Prodotto <MATF> : la data del documento <10/03/2024> è "
                                                    "antecedente alla data di attivazione delle matricole sul "
                                                    "prodotto.\n")}));
    // On activation the date rule is left out, and the row passes without serials of its own.
    EXPECT_TRUE(Controlla(0, vuote.get(), b.Testa.get(), righe.get(), dettagli.get(), true));
    EXPECT_EQ(Report(), QStringList());
}

TEST_F(ControlloMatricole, SommePerDettaglioESoloIlRigoCorrente)
{
    // The heading is again the only part of BollaMat in use, as rows, details and serials are
    // built to measure for this test.
    BollaMat b;
    auto righe = TabellaMat(ColonneBollaMat, {{1, 1, 1, "MAT2", 1, 3, "PZ", 1, 0}, {1, 2, 1, "MAT2", 1, 9, "PZ", 1, 0}});
    // Row 1 in two details (2 in lot L1 with two serials, 1 in lot L2 with none); a detail of
    // another row is not the row's.
    auto dettagli = TabellaMat(QStringLiteral("KRigoDoc:i Contatore:i Stato:i IdVariante Gruppo IdLotto Quantita:f "
                                           "IdDimensioneD"),
                            {{1, 11, 0, "", "", "L1", 2, ""}, {2, 21, 0, "", "", "L9", 9, ""}, {1, 12, 0, "", "", "L2", 1, ""}});
    // Serials are summed by detail through KDettDoc. Detail 11 gets 1 + 1 = 2 and agrees, detail
    // 21 gets 9 from one serial whose quantity is 9 and agrees, and detail 12 gets 0 against 1,
    // which is the one error.
    auto matricole = TabellaMat(ColonneMatricoleCtl,
                             {{0, 1, 1, 11, 1, "A1"}, {0, 1, 1, 11, 1, "A2"}, {0, 1, 2, 21, 9, "C1"}});
    EXPECT_FALSE(Controlla(0, matricole.get(), b.Testa.get(), righe.get(), dettagli.get()));
    EXPECT_EQ(Report().value(2),
              QStringLiteral("Prodotto <MAT2> lotto <L2>: matricole <0> non coerenti con quantità inserita <1>\n"));
    // The row check reads the current row (the second) and its details only, with the caller's
    // filter on the serials.
    righe->Last();
    // This hides C1, the only serial of the second row. Unlike the check of the whole document,
    // the row check respects the filter and so counts 0 against 9.
    matricole->SetFilter(QStringLiteral("KRigoDoc = 1"));
    matricole->SetFiltered(true);
    EXPECT_FALSE(Modulo->ControllaMatricoleRigo(0, matricole.get(), b.Testa.get(), righe.get(), dettagli.get(),
                                                GM(2024, 3, 10), false));
    EXPECT_EQ(Report().value(2),
              QStringLiteral("Prodotto <MAT2> lotto <L9>: matricole <0> non coerenti con quantità inserita <9>\n"));
    // With C1 visible again the second row finds its 9 and passes. Row 1, which still lacks a
    // serial in lot L2, is not looked at.
    matricole->SetFiltered(false);
    EXPECT_TRUE(Modulo->ControllaMatricoleRigo(0, matricole.get(), b.Testa.get(), righe.get(), dettagli.get(),
                                               GM(2024, 3, 10), false));
    // The caller must find the cursor on the row it was on before the check.
    EXPECT_EQ(righe->RecNo(), 2);
}

// A stock module that finds no factor for any unit.
class MagazzinoSenzaFattori : public TDMIBMag {
public:
    // Leaves the output quantity untouched and answers false, which is how the check learns that
    // no conversion factor exists.
    bool ConvQuantitaProdotto(const QString &, const QString &, double, double &, bool) override { return false; }
};

TEST_F(ControlloMatricole, QuantitaNonConvertibile)
{
    // Freed before the new one is built. A plain assignment would build the second module first
    // and destroy the old one afterwards, so the old destructor would run with the new module
    // already alive.
    Magazzino.reset();
    Magazzino = std::make_unique<MagazzinoSenzaFattori>();
    Magazzino->SetDatabase(&Db);
    BollaMat b;
    // The exception is caught by hand because its text is compared as well. ADD_FAILURE marks the
    // test as failed if the call returns normally.
    try {
        Controlla(0, b.Matricole.get(), b.Testa.get(), b.Righe.get(), nullptr);
        ADD_FAILURE() << "nessuna eccezione";
    } catch (const std::exception &e) {
        EXPECT_EQ(TestoEccezione(e), QStringLiteral("Impossibile convertire quantità"));
    }
    // The exception must not leave the caller's grid frozen, nor show a half-built report.
    EXPECT_FALSE(b.Righe->ControlsDisabled());
    EXPECT_EQ(Report(), QStringList());
    // Production kinds are not converted.
    const auto testa = TabellaMat(QStringLiteral("DataDocumento:d"), {{"2024-03-10"}});
    // The unit "XX" and the factor 0 could not be converted, least of all with this stock module.
    // The row passes because its quantity of 1 is compared as it stands with the one serial.
    const auto richiesta = TabellaMat(QStringLiteral("KPRDRichiesta:i IdProdotto IdMagazzino:i Quantita:f IdUm "
                                                     "FattConvProd:f IdVariante IdLottoRientro"),
                                      {{7, "MAT2", 1, 1, "XX", 0, "", ""}});
    const auto una = TabellaMat(ColonneMatricoleCtl, {{30, 0, 7, 0, 1, "X"}});
    EXPECT_TRUE(Controlla(30, una.get(), testa.get(), richiesta.get(), nullptr));
}

TEST_F(ControlloMatricole, VersamentoDiProduzioneAllUltimaFase)
{
    // Order 1 has two phases, 10 with sequence 1 and 11 with sequence 2, so 11 is the last. The
    // deposits below differ in the phase they point to.
    Esegui(QStringLiteral("INSERT INTO PRDODP (KODP, FattConvProd) VALUES (1, 1);"
                          "INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase) VALUES (10, 1, 1, 'F1'), (11, 1, 2, 'F2')"));
    // Adds SPRB to the active modules for this test. The base destructor resets the current user,
    // so the change does not reach the next one.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("SMAT"), QStringLiteral("SPRB")});
    std::unique_ptr<TDMIBClv> cicli(CreaDataModule<TDMIBClv>(nullptr));
    cicli->SetDatabase(&Db);
    const auto testa = TabellaMat(QStringLiteral("DataMovimento:d"), {{"2024-03-10"}});
    const QString colonne = QStringLiteral("KVersamento:i KODL:i IdUm IdProdotto IdVariante IdFase IdMagazzino:i "
                                           "QuantitaSca:f QuantitaScaRec:f QuantitaRnl:f QuantitaRie:f");
    auto ultima = TabellaMat(colonne, {{5, 11, "PZ", "MAT2", "", "F2", 1, 2, 0, 0, 0}});
    // Type 32 ties a serial to its deposit through KRigoDoc, 5 here. Two serials against
    // QuantitaSca 2 means the quantities agree, so the refusal below does not come from a
    // mismatch.
    auto matricole = TabellaMat(ColonneMatricoleCtl, {{32, 0, 5, 0, 1, "A1"}, {32, 0, 5, 0, 1, "A2"}});
    // Serials that agree with the quantity, at the last phase while they are assigned there: refused
    // without a message.
    EXPECT_FALSE(Controlla(32, matricole.get(), testa.get(), ultima.get(), nullptr));
    EXPECT_EQ(Report(), QStringList());
    // Without serials at the last phase: a warning only.
    const auto vuote = TabellaMat(ColonneMatricoleCtl, {});
    EXPECT_TRUE(Controlla(32, vuote.get(), testa.get(), ultima.get(), nullptr));
    EXPECT_EQ(Report().value(1), QStringLiteral("Avvisi"));
    // An earlier phase is not checked while serials are assigned at the last one.
    auto prima = TabellaMat(colonne, {{5, 10, "PZ", "MAT2", "", "F1", 1, 2, 0, 0, 0}});
    // Quantity and serials are those of the case just above, which gave a warning. The change from
    // phase 11 to phase 10 is what silences the report.
    EXPECT_TRUE(Controlla(32, vuote.get(), testa.get(), prima.get(), nullptr));
    EXPECT_EQ(Report(), QStringList());
}

// The report over the main window, as the user sees it: the page "Errori" with the row's line, or
// the page "Avvisi" alone.
TEST_F(ControlloMatricole, IlReportSulloSchermo)
{
    // Undoes the fixture's swap for this test, so the check opens the real dialog. The fixture's
    // destructor registers the same class again, which does no harm.
    RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioni::staticMetaObject);
    struct Visto {
        QString titolo;
        QStringList pagine;
        QString testo;
    };
    // The check does not return until its modal dialog closes, so the dialog has to be read and
    // closed from inside its own event loop. The timer does this: it is started before the check
    // and ticks every 20 ms while the dialog waits.
    const auto controlla = [&](int tipo, TDataSet *matricole, TDataSet *testa, TDataSet *righe) {
        Visto v;
        QTimer attesa;
        attesa.setInterval(20);
        QObject::connect(&attesa, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<TfdlgSegnalazioni *>(w);
                // Other top-level widgets, and a dialog that is not on screen yet, are passed
                // over; the next tick looks again.
                if (!d || !d->isVisible())
                    continue;
                // Stopped before anything else, so that a later tick cannot read the same dialog a
                // second time while it closes.
                attesa.stop();
                v.titolo = d->windowTitle();
                // A page without content stays in the tab control but hidden, so the visible tabs
                // are what the user really sees.
                for (int i = 0; i < d->pcSegnalazioni->count(); ++i)
                    if (d->pcSegnalazioni->isTabVisible(i))
                        v.pagine << d->pcSegnalazioni->tabText(i);
                // The text boxes are indexed like the tabs, so the current tab's index picks the
                // text on show.
                v.testo = d->Testi[d->pcSegnalazioni->currentIndex()]->toPlainText();
                // Escape closes the dialog and lets the check return. Without it the test would
                // hang here.
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        // If no dialog comes up, the result stays empty and the comparisons of titles and pages
        // fail.
        attesa.start();
        Controlla(tipo, matricole, testa, righe, nullptr);
        return v;
    };
    BollaMat b;
    const Visto errori = controlla(0, b.Matricole.get(), b.Testa.get(), b.Righe.get());
    EXPECT_EQ(errori.titolo, QStringLiteral("Controllo matricole"));
    EXPECT_EQ(errori.pagine, QStringList{QStringLiteral("Errori")});
    EXPECT_EQ(errori.testo.trimmed().toStdString(), ErroreBollaMat.trimmed().toStdString());
    const auto richiesta = TabellaMat(QStringLiteral("KPRDRichiesta:i IdProdotto IdMagazzino:i Quantita:f IdUm "
                                                  "FattConvProd:f IdVariante IdLottoRientro"),
                                   {{7, "MAT2", 1, 2, "PZ", 1, "", ""}});
    const auto vuote = TabellaMat(ColonneMatricoleCtl, {});
    const Visto avvisi = controlla(30, vuote.get(), b.Testa.get(), richiesta.get());
    EXPECT_EQ(avvisi.pagine, QStringList{QStringLiteral("Avvisi")});
    EXPECT_EQ(avvisi.testo.trimmed(), QStringLiteral("Prodotto <MAT2>: matricole <0> non coerenti con quantità inserita <2>"));
}

// --------------------------------------------------------------------------- the serial button

TEST_F(ControlloMatricole, PulsanteMatricole)
{
    // Row type 1 is goods with a product and a quantity. Each of the others departs from it in one
    // flag: 2 has another row class, 3 is an expense item, 4 has no quantity and 5 no product.
    // Type 9 is deliberately not configured.
    Esegui(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS TipiRigoCfg (FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL "
        "DEFAULT '', TipoRigo SMALLINT NOT NULL, FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlStampa SMALLINT NOT NULL "
        "DEFAULT 1, FlEsportaOrd SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT NULL DEFAULT 0, FlEsportaFat "
        "SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT 0, FlDistinta SMALLINT NOT NULL DEFAULT 0, "
        "FlProdotto SMALLINT NOT NULL DEFAULT 0, FlVociRecSpesa SMALLINT NOT NULL DEFAULT 0, FlQuantita SMALLINT NOT "
        "NULL DEFAULT 0, FlProvvigioni SMALLINT NOT NULL DEFAULT 0, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0, "
        "BandaStampa SMALLINT NOT NULL DEFAULT 0, TipoRigoD SMALLINT NOT NULL DEFAULT 0, GestioneCampi TEXT, PRIMARY "
        "KEY (FlTipoDocumento, IdCausale, TipoRigo));"
        "CREATE TABLE IF NOT EXISTS TipiRigo (TipoRigo SMALLINT NOT NULL PRIMARY KEY, DsTipoRigo VARCHAR(40));"
        "INSERT INTO TipiRigo (TipoRigo) VALUES (1), (2), (3), (4), (5);"
        "INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto, FlVociRecSpesa, FlQuantita) "
        "VALUES (0, 1, 0, 1, 0, 1), (0, 2, 2, 1, 0, 1), (0, 3, 0, 1, 1, 1), (0, 4, 0, 1, 0, 0), (0, 5, 0, 0, 0, 1);"
        "INSERT INTO PRDODP (KODP, FattConvProd) VALUES (1, 1);"
        "INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase) VALUES (10, 1, 1, 'F1'), (11, 1, 2, 'F2')"));
    // Must follow the inserts, since the row types are answered from this cache and not from the
    // tables.
    InizializzaCacheTipiRigoDoc();
    BollaMat b;
    // (row type, the answer): goods that count their quantity only.
    const std::pair<int, bool> tipi[] = {{0, true}, {-1, true}, {1, true}, {2, false}, {3, false},
                                         {4, false}, {5, false}, {9, false}};
    // Types 0 and -1 have no configuration either, yet they switch the button on, while the
    // unknown type 9 does not.
    for (const auto &[tipo, atteso] : tipi)
        EXPECT_EQ(Modulo->AttivaPulsanteMatricola(0, tipo, b.Righe.get(), GM(2024, 3, 10)), atteso) << tipo;
    // Not while the row is being edited, not without a row, not before the serials are managed.
    b.Righe->Edit();
    EXPECT_FALSE(Modulo->AttivaPulsanteMatricola(0, 1, b.Righe.get(), GM(2024, 3, 10)));
    // Leaves the edit state, so that the refusals below have their own cause and not this one.
    b.Righe->Cancel();
    EXPECT_FALSE(Modulo->AttivaPulsanteMatricola(0, 1, nullptr, GM(2024, 3, 10)));
    Configura(QStringLiteral("FlGesMatricole=1\nDataInizioGestione=11/03/2024"));
    EXPECT_FALSE(Modulo->AttivaPulsanteMatricola(0, 1, b.Righe.get(), GM(2024, 3, 10)));
    // Takes the start date away again; otherwise both deposits below would answer false, whatever
    // their phase.
    Configura(QStringLiteral("FlGesMatricole=1"));
    // A production deposit: only at the last phase of its order.
    std::unique_ptr<TDMIBClv> cicli(CreaDataModule<TDMIBClv>(nullptr));
    cicli->SetDatabase(&Db);
    const QString colonne = QStringLiteral("KVersamento:i KODL:i IdUm IdProdotto IdVariante IdFase IdMagazzino:i "
                                           "QuantitaSca:f QuantitaScaRec:f QuantitaRnl:f QuantitaRie:f DataMovimento:d");
    auto ultima = TabellaMat(colonne, {{5, 11, "PZ", "MAT2", "", "F2", 1, 2, 0, 0, 0, "2024-03-10"}});
    auto prima = TabellaMat(colonne, {{5, 10, "PZ", "MAT2", "", "F1", 1, 2, 0, 0, 0, "2024-03-10"}});
    EXPECT_TRUE(Modulo->AttivaPulsanteMatricola(32, 0, ultima.get(), GM(2024, 3, 10)));
    EXPECT_FALSE(Modulo->AttivaPulsanteMatricola(32, 0, prima.get(), GM(2024, 3, 10)));
    // The cache outlives the test and its database, so it is emptied to keep these row types out
    // of later tests.
    SvuotaCacheTipiRigoDoc();
}

// --------------------------------------------------------------------------- movement kind

TEST_F(ControlloMatricole, TipoMovimento)
{
    // Delivery note reasons lead to a movement kind in two steps. VEN points to the stock reason
    // SCA, of kind 1, while RES and ACQ point to CAR, of kind 0. Kind 2 is neither of the two.
    Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlTipoCausale) VALUES ('CAR', 0), ('SCA', 1), ('NUL', 2);"
                          "INSERT INTO CausaliBolleCli (IdCausale, IdCausaleMaga) VALUES ('VEN', 'SCA'), ('RES', 'CAR');"
                          "INSERT INTO CausaliBolleFor (IdCausale, IdCausaleMaga) VALUES ('ACQ', 'CAR')"));
    // Type 3 gives 2 even with the reason VEN, so its kind does not depend on the reason. Without
    // a reason a customer note falls back to 1 and a supplier note to 0. Types 99 and 199 take a
    // stock reason directly, with no delivery note reason in between.
    const struct {
        int tipo, rigo;
        const char *causale;
        int atteso;
    } casi[] = {
        {-100, 1, "VEN", 1}, {-101, 0, "", 1}, {3, 1, "VEN", 2},   {5, 0, "", 2},     {16, 0, "", 2},
        {30, 0, "", 2},      {98, 0, "", 2},   {133, 0, "", 2},    {202, 0, "", 2},   {212, 0, "", 2},
        {0, 1, "VEN", 1},    {0, 1, "RES", 0}, {0, 1, "", 1},      {10, 1, "ACQ", 0}, {10, 1, "", 0},
        {99, 0, "SCA", 1},   {99, 0, "CAR", 0}, {199, 0, "NUL", 2},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Modulo->CalcolaTipoMovimento(c.tipo, c.rigo, QLatin1String(c.causale)), c.atteso)
            << c.tipo << " " << c.causale;
}

// --------------------------------------------------------------------------- copy from a source row

TEST_F(ControlloMatricole, CopiaDelleMatricoleInUnDocumentoGenerato)
{
    Esegui(QStringLiteral(
        "INSERT INTO CausaliMagaz (IdCausale, FlTipoCausale) VALUES ('CAR', 0), ('SCA', 1);"
        "INSERT INTO CausaliBolleCli (IdCausale, IdCausaleMaga) VALUES ('VEN', 'SCA');"
        "INSERT INTO CausaliBolleFor (IdCausale, IdCausaleMaga) VALUES ('ACQ', 'CAR');"
        // An order row's serials (type 2, head 4, row 5): two of detail 0, one of detail 9.
        "INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, IdProdotto, IdMatricola, "
        "Quantita, FlTipoMovimento) VALUES (31, 2, 4, 5, 0, 'MAT2', 'S1', 1, 0), (32, 2, 4, 5, 0, 'MAT2', 'S2', 1, 0), "
        "(33, 2, 4, 5, 9, 'MAT2', 'S3', 1, 0), (34, 2, 4, 6, 0, 'MAT2', 'S4', 1, 0)"));
    // This order is also the order of the values in the summaries compared below, so moving a
    // column changes every expected string.
    const QString colonne = QStringLiteral("FlTipoDocumento:i KTestaDoc:i KRigoDoc:i KDettDoc:i IdProdotto IdMagazzino:i "
                                           "IdFase Quantita:f IdMatricola KDettMatEva:i FlTipoMovimento:i IdVariante "
                                           "Gruppo IdLotto IdDimensioneD");
    // Puts each row on one line with its values between bars, an empty value giving two bars in a
    // row. It leaves the cursor at the end of the dataset.
    const auto riassunto = [](TDataSet &ds) {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList v;
            for (int i = 0; i < ds.Fields().size(); ++i)
                v << ds.Fields().at(i)->AsString();
            r << v.join(QLatin1Char('|'));
        }
        return r;
    };
    const auto richiesta = [](int tipo, const char *causale, double quantita, TDataSet *destinazione) {
        TRegMatricoleDaDoc r;
        // Comes before the assignments because it resets every field checked in the test of the
        // record below, such as the types to -1 and the keys to 0.
        r.Inizializza();
        r.FlTipoDocumento = tipo;
        r.KTestaDoc = 70;
        r.KRigoDoc = 71;
        r.KDettDoc = 72;
        r.DataDocumento = GM(2024, 3, 10);
        r.FlTipoDocumentoDa = 2;
        r.KTestaDocDa = 4;
        r.KRigoDocDa = 5;
        r.TipoRigo = 1;
        r.IdProdotto = QStringLiteral("MAT2");
        r.IdFase = QString();
        r.IdMagazzino = 3;
        r.IdCausale = QLatin1String(causale);
        r.Quantita = quantita;
        // The record only points to the destination table, which stays with the caller and must
        // live until the copy is done.
        r.tMATDettMatricole = destinazione;
        return r;
    };
    // The sign written for each serial follows the movement kind: 1 gives -1, 0 gives 1 and 2
    // gives 0. A negative quantity turns it round, so VEN with -2 gives 1.
    const struct {
        int tipo;
        const char *causale;
        double quantita;
        int segno;
    } casi[] = {{0, "VEN", 2, -1}, {0, "VEN", -2, 1}, {10, "ACQ", 2, 1}, {3, "", 2, 0}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipo);
        auto destinazione = TabellaMat(colonne, {});
        TRegMatricoleDaDoc r = richiesta(c.tipo, c.causale, c.quantita, destinazione.get());
        Modulo->GeneraMatricoleDaDoc(r);
        const QString segno = QString::number(c.segno);
        // For the first case the row is "0|70|71|0|MAT2|3||1|S1|31|-1||||". The quantity 1 is the
        // serial's own and not the 2 requested, and 31 is the key of the source serial. Without
        // details KDettDoc is written as 0 although the request holds 72. S3, of detail 9, and S4,
        // of row 6, stay out.
        EXPECT_EQ(riassunto(*destinazione),
                  (QStringList{QStringLiteral("%1|70|71|0|MAT2|3||1|S1|31|%2||||").arg(c.tipo).arg(segno),
                               QStringLiteral("%1|70|71|0|MAT2|3||1|S2|32|%2||||").arg(c.tipo).arg(segno)}));
    }
    // With the details: the source detail's key selects the serials, the new detail gives its values.
    auto destinazione = TabellaMat(colonne, {});
    // Detail 9 selects S3 alone. With a new detail given, KDettDoc keeps the requested 72 and the
    // last four columns are filled from it.
    auto dettaglioDa = TabellaMat(QStringLiteral("KDettQta:i"), {{9}});
    auto dettaglio = TabellaMat(QStringLiteral("IdVariante Gruppo IdLotto IdDimensioneD"), {{"V", "G", "L", "D"}});
    TRegMatricoleDaDoc r = richiesta(0, "VEN", 1, destinazione.get());
    r.dsDettaglio = dettaglio.get();
    r.dsDettaglioDa = dettaglioDa.get();
    Modulo->GeneraMatricoleDaDoc(r);
    EXPECT_EQ(riassunto(*destinazione), QStringList{QStringLiteral("0|70|71|72|MAT2|3||1|S3|33|-1|V|G|L|D")});
    // Nothing without serials, for a product without them, or before they are managed.
    const auto nulla = [&](TRegMatricoleDaDoc q) {
        auto d = TabellaMat(colonne, {});
        q.tMATDettMatricole = d.get();
        Modulo->GeneraMatricoleDaDoc(q);
        return d->RecordCount();
    };
    TRegMatricoleDaDoc altro = richiesta(0, "VEN", 1, nullptr);
    altro.IdProdotto = QStringLiteral("NOMAT");
    EXPECT_EQ(nulla(altro), 0);
    // NOMAT would give nothing on its own account, so from here on the request goes back to MAT2.
    // The start date, one day after the document, is then the only reason for the empty result.
    Configura(QStringLiteral("FlGesMatricole=1\nDataInizioGestione=11/03/2024"));
    EXPECT_EQ(nulla(richiesta(0, "VEN", 1, nullptr)), 0);
    Configura(QStringLiteral("FlGesMatricole=0"));
    EXPECT_EQ(nulla(richiesta(0, "VEN", 1, nullptr)), 0);
}

TEST(RegistroMatricoleDaDoc, Inizializza)
{
    // The fields are filled first, so that the values checked afterwards come from Inizializza and
    // not from the record's construction.
    TRegMatricoleDaDoc r;
    r.FlTipoDocumento = 0;
    r.KRigoDoc = 4;
    r.IdCausale = QStringLiteral("VEN");
    r.Quantita = 2;
    r.Inizializza();
    // The types reset to -1 and not to 0, because 0 is a real document type, the customer delivery
    // note.
    EXPECT_EQ(r.FlTipoDocumento, -1);
    EXPECT_EQ(r.FlTipoDocumentoDa, -1);
    EXPECT_EQ(r.KRigoDoc, 0);
    EXPECT_EQ(r.IdCausale, QString());
    EXPECT_EQ(r.Quantita, 0);
    EXPECT_EQ(r.tMATDettMatricole, nullptr);
}

// A selection of delivery-note rows: only the selected serials that are not copies count; a row whose
// balance is negative expects its selected quantity twice, as the suite does; a row with nothing
// selected is not checked; FlCheckMatricole 0 does not make the selection pass.
TEST_F(ControlloMatricole, SelezioneDiRigheDiBolla)
{
    Configura(QStringLiteral("FlGesMatricole=1\nFlCheckMatricole=0"));
    const auto testa = TabellaMat(QStringLiteral("DataDocumento:d"), {{"2024-03-10"}});
    // Quantita is 5 in all three rows and matches no count of serials, so a check that used it in
    // place of QtaSelez would report every row.
    auto righe = TabellaMat(QStringLiteral("KBolleCliT:i KBolleCliR:i TipoRigo:i IdProdotto IdMagazzino:i Quantita:f IdUm "
                                           "FattConvProd:f FlSelez:i QtaSelez:f QuantitaSal:f"),
                            {{1, 1, 1, "MAT2", 1, 5, "PZ", 1, 1, -2, 1},
                             {1, 2, 1, "MAT2", 1, 5, "PZ", 1, 1, 1, -1},
                             {1, 3, 1, "MAT2", 1, 5, "PZ", 1, 0, 0, 0}});
    // Row 1 counts A1 and A2, as A3 is not selected and A4 is a copy; that makes 2 and agrees with
    // the selected -2, whose sign does not matter. Row 2 has B1 alone, but its balance of -1
    // doubles the selected 1 to 2, so it is the row in error.
    auto matricole = TabellaMat(ColonneMatricoleCtl + QStringLiteral(" FlSelez:i FlCopia:i"),
                                {{0, 1, 1, 0, 1, "A1", 1, 0},
                                 {0, 1, 1, 0, 1, "A2", 1, 0},
                                 {0, 1, 1, 0, 1, "A3", 0, 0},
                                 {0, 1, 1, 0, 1, "A4", 1, 1},
                                 {0, 1, 2, 0, 1, "B1", 1, 0}});
    // The check is asked for type -100, while the serials carry type 0: a selection is matched
    // with the serials of the delivery notes it was made from.
    EXPECT_FALSE(Controlla(-100, matricole.get(), testa.get(), righe.get(), nullptr));
    EXPECT_EQ(Report(), (QStringList{QStringLiteral("Controllo matricole"), QStringLiteral("Errori"),
                                     QStringLiteral("Prodotto <MAT2>: matricole <1> non coerenti con quantità "
                                                    "inserita <2>\n")}));
}
