// Variant codes and structures, a variant's parts, and the sizes of a product's grid: positions,
// the 21 entries, the print titles on a report band, the quantities of the size columns.
#include "support/ditta_mbas.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/query.h"
#include "erp/apparel/comp_variante.h"
#include "erp/apparel/dmis_mbas.h"
#include "reports/engine/modello_report.h"

#include <array>
#include <limits>

namespace
{
// Beside the shared company's colour, fabric and grid LET: a colour with blanks after its name, a
// grid with sizes at sequences 0, 20 and 21, sector ABC lacking sequence 1, sector K naming a type
// nobody defined, sector N without a grid type; the Italian equivalents of S and L.
const char *const VarRighe = R"(
INSERT INTO VMDimensioni (IdDimensioneT, IdDimensione, DsDimensione) VALUES
 ('COL', 'VER', 'Verde  '), ('COL', 'BL', 'Blu'), ('COL', 'O''K', 'Ocra'), ('TG', 'BIG', 'Taglie estese');
INSERT INTO VMSettori (IdSettore, DsSettore, IdDimensioneT) VALUES
 ('ABC', 'Accessori', 'TG'), ('K', 'Calze', 'XX'), ('N', 'Nastri', '');
INSERT INTO VMSettoriD (IdSettore, NumSequenza, IdDimensioneT) VALUES
 ('ABC', 2, 'TES'), ('K', 1, 'ZZ'), ('K', 2, 'TES');
INSERT INTO VMDimensioniDSC (IdDimensioneD, DsDimensioneD) VALUES ('T0', 'Zero'), ('T20', 'Venti'), ('T21', 'Ventuno');
INSERT INTO VMDimensioniD (IdDimensioneT, IdDimensione, NumSequenza, IdDimensioneD) VALUES
 ('TG', 'BIG', 0, 'T0'), ('TG', 'BIG', 20, 'T20'), ('TG', 'BIG', 21, 'T21');
INSERT INTO VMNazioniTaglie (IdNazioneTaglia, DsNazioneTaglia) VALUES ('IT', 'Italia');
INSERT INTO VMDimensioniDC (IdDimensioneD, IdNazioneTaglia, IdDimensioneDC) VALUES ('S', 'IT', '44'), ('L', 'IT', '46');
INSERT INTO Articoli (IdProdotto, DsProdotto, IdSettore, IdDimensione) VALUES
 ('SENZATG', 'Senza griglia', 'A', ''), ('CALZAK', 'Calza', 'K', 'LET'), ('NASTRO', 'Nastro', 'N', 'LET'),
 ('ORFANO', 'Orfano', 'Q', 'LET');
INSERT INTO VariantiArticoli (IdProdotto, IdVariante, FlUtilizzo) VALUES
 ('GIACCA01', 'A BL COT', 1), ('GIACCA01', 'A O''KLANA', 0);
INSERT INTO VMVariantiStr (IdVariante, NumSequenza, IdDimensioneT, IdDimensione) VALUES
 ('A O''KLANA', 2, 'TES', 'LANA'), ('A O''KLANA', 1, 'COL', 'O''K');
)";

// Adds the rows of VarRighe to the shared company and then calls Crea(), so whatever Crea() sets
// up finds them already in the tables. The tests drive Modulo, read the messages it raised through
// Informazioni() and look at the tables with SQL.
struct VarModulo : DittaMBas {
    VarModulo()
    {
        // The script is split and run one statement at a time. The guard drops a piece holding
        // only white space, such as what may follow the last semicolon.
        for (const QString &sql : DividiScriptSQL(QString::fromUtf8(VarRighe)))
            if (!sql.trimmed().isEmpty())
                Esegui(sql);
        Crea();
    }
    // Returns the messages raised so far, in order. One that is not of the Informazione type gets
    // a "?" in front, so a comparison with plain text checks the type of the message together with
    // its words.
    QStringList Informazioni() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << (m.tipo == TTipoMessaggio::Informazione ? QString() : QStringLiteral("?")) + m.testo;
        return r;
    }
};

// A table over VMVariantiStr the structure is written into.
struct VarStruttura {
    TXClientTable T;
    // Connection, table name and condition are all set before Open(). The condition IdVariante =
    // '' matches none of the codes these tests use, so the rows they read back come from the calls
    // under test.
    explicit VarStruttura(TXDatabase &db)
    {
        T.SetDBConnection(&db);
        T.SetXTableName(QStringLiteral("VMVariantiStr"));
        T.SetXWhereVuoto(QStringLiteral("IdVariante = ''"));
        T.Open();
    }
};
}  // namespace

// Each case builds a code from a sector and its values. The sector fills LungSettore places and
// each value the slot of its dimension: "A" becomes "A ", then BL is padded to "BL " and COT
// follows, giving "A BL COT". The description joins the names of the values that were found, with
// one blank between them even where the stored name has trailing blanks.
TEST_F(VarModulo, CodiciDiVariante)
{
    // Config holds the MBAS options of the case, and an empty one stands for the usual two and
    // two. Messaggi is the complete list expected, so an extra message fails the case as well.
    struct Caso {
        const char *Settore;
        QStringList Valori;
        const char *Config;
        const char *Codice;
        const char *Descrizione;
        QStringList Messaggi;
    };
    // The message quotes the value as it was passed, not as it was cut: ROSSO enters the code as
    // ROS but is reported as <ROSSO>.
    const QString manca = QStringLiteral("Errore in lettura dimensione <");
    // Values are matched to sequences by position and never move up: for ABC the first value has
    // no sequence, so ROS is dropped and COT still goes to sequence 2, giving AB + COT. Sector K
    // loses its first slot the same way, but with a message. An option left out of Config keeps a
    // working default: MaxDimensioni=3 alone still gives a two-place sector, and LungSettore=4
    // alone still takes both values.
    const std::vector<Caso> casi = {
        {"A", {"VER", "LANA"}, "", "A VERLANA", "Verde Lana", {}},
        // A short value is padded so that the next one starts at its place; trailing blanks go.
        {"A", {"BL", "COT"}, "", "A BL COT", "Blu Cotone", {}},
        {"A", {"ROS", "LANA", "LET"}, "", "A ROSLANA", "Rosso Lana", {}},
        // The grid type at sequence 3 never enters the code, even when three values are allowed.
        {"A", {"ROS", "LANA", "LET"}, "MaxDimensioni=3", "A ROSLANA", "Rosso Lana", {}},
        {"A", {"ROS", "", "LANA"}, "", "A ROS", "Rosso", {}},
        {"A", {}, "", "A", "", {}},
        // Too long a value is cut to its slot, and is no value of the type.
        {"A", {"ROSSO", "LANA"}, "", "A ROSLANA", "Lana", {manca + QStringLiteral("ROSSO>")}},
        {"A", {"O'K", "LANA"}, "", "A O'KLANA", "Ocra Lana", {}},
        {"A", {"X'Y", "LANA"}, "", "A X'YLANA", "Lana", {manca + QStringLiteral("X'Y>")}},
        // A three-letter sector keeps its first two; its missing sequence 1 is skipped silently.
        {"ABC", {"ROS", "COT"}, "", "ABCOT", "Cotone", {}},
        {"K", {"ROS", "LANA"}, "", "K LANA", "Lana", {QStringLiteral("Errore in lettura tipo dimensione <ZZ>")}},
        {"Z", {"ROS", "LANA"}, "", "", "", {QStringLiteral("Errore in lettura settore <Z>")}},
        {"A", {"ROS", "LANA"}, "LungSettore=4", "A   ROSLANA", "Rosso Lana", {}},
        {"A", {"ROS", "LANA"}, "LungSettore=0", "ROSLANA", "Rosso Lana", {}},
        {"A", {"ROS", "LANA"}, "LungSettore=-3\nMaxDimensioni=-1", "", "", {}},
        {"A", {"ROS", "LANA"}, "MaxDimensioni=0", "A", "", {}},
    };
    for (const Caso &c : casi) {
        // All cases fail on the same lines, so the trace names the one that was running.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.Settore), c.Valori.join(QLatin1Char('|')),
                                                    QLatin1String(c.Config)).toStdString());
        // The usual options are written out even for a case without its own, so that those of the
        // case before do not carry over.
        Config(QStringLiteral("MBAS"), *c.Config ? QLatin1String(c.Config) : QLatin1String("LungSettore=2\nMaxDimensioni=2"));
        // The message list grows over the whole test. Without clearing it, a case would also see
        // the messages of the earlier ones.
        Ui.MessaggiPersonalizzati.clear();
        // Both results start as "x", so the cases expecting empty strings, such as the unknown
        // sector Z, prove that the call overwrites them.
        QString codice = QStringLiteral("x"), descrizione = QStringLiteral("x");
        Modulo->VMCreaVariantiCodici(QLatin1String(c.Settore), c.Valori, codice, descrizione);
        EXPECT_EQ(codice, QLatin1String(c.Codice));
        EXPECT_EQ(descrizione, QString::fromUtf8(c.Descrizione));
        EXPECT_EQ(Informazioni(), c.Messaggi);
    }
}

// The reverse of the codes above: the code is cut at the same places and each slot becomes a row.
// "A BL COT" splits into "A ", "BL " and "COT", and the padding blank of BL is not stored.
TEST_F(VarModulo, StrutturaDiUnCodice)
{
    // Both codes are appended through the same open table, so the second call must leave the rows
    // of the first alone.
    VarStruttura s(Db);
    EXPECT_TRUE(Modulo->VMCreaVariantiStruttura(QStringLiteral("A BL COT"), &s.T));
    EXPECT_TRUE(Modulo->VMCreaVariantiStruttura(QStringLiteral("A O'KCOT"), &s.T));
    // Reading back with a separate statement shows that the rows reached the database and not just
    // the client table. The descending order puts A O'KCOT ahead of A BL COT.
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdVariante || '|' || NumSequenza || '|' || IdDimensioneT || '|' || "
                                    "IdDimensione FROM VMVariantiStr WHERE IdVariante IN ('A BL COT', 'A O''KCOT') "
                                    "ORDER BY IdVariante DESC, NumSequenza")),
              (QStringList{QStringLiteral("A O'KCOT|1|COL|O'K"), QStringLiteral("A O'KCOT|2|TES|COT"),
                           QStringLiteral("A BL COT|1|COL|BL"), QStringLiteral("A BL COT|2|TES|COT")}));
    EXPECT_TRUE(Informazioni().isEmpty());
}

// A code shorter than its structure stops at the first empty slot, naming that dimension; the
// rows already appended stay.
TEST_F(VarModulo, StrutturaIncompleta)
{
    VarStruttura s(Db);
    // "A VER" fills the slot of the colour and leaves nothing for the second. The message names
    // the dimension by its description, Tessuto, not by its code TES.
    EXPECT_FALSE(Modulo->VMCreaVariantiStruttura(QStringLiteral("A VER"), &s.T));
    EXPECT_EQ(Informazioni(), QStringList{QStringLiteral("La dimensione <Tessuto> non è stata specificata")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdDimensioneT || '=' || IdDimensione FROM VMVariantiStr WHERE IdVariante = 'A VER'")),
              QStringList{QStringLiteral("COL=VER")});
    // Cleared so that the next check sees the message of its own call alone.
    Ui.MessaggiPersonalizzati.clear();
    // With the sector alone the first slot is already empty, so the message names Colore and the
    // fabric is never mentioned.
    EXPECT_FALSE(Modulo->VMCreaVariantiStruttura(QStringLiteral("A"), &s.T));
    EXPECT_EQ(Informazioni(), QStringList{QStringLiteral("La dimensione <Colore> non è stata specificata")});
    // A sector without variant types gives an empty structure.
    EXPECT_TRUE(Modulo->VMCreaVariantiStruttura(QStringLiteral("N ROS"), &s.T));
}

// The fixture inserts sequence 2 of this variant before sequence 1. Finding COL at index 0
// therefore proves that the parts follow NumSequenza and not the order of insertion.
TEST_F(VarModulo, CompVarianteNellOrdineDellaSequenza)
{
    TCompVariante v(&Db, QStringLiteral("A O'KLANA"));
    ASSERT_EQ(v.GetCount(), 2);
    EXPECT_EQ(v.GetIdDimensioneT(0), QStringLiteral("COL"));
    EXPECT_EQ(v.GetIdDimensione(0), QStringLiteral("O'K"));
    EXPECT_EQ(v.GetDsDimensione(0), QStringLiteral("Ocra"));
    EXPECT_EQ(v.GetIdDimensioneT(1), QStringLiteral("TES"));
    EXPECT_EQ(v.GetDsDimensione(1), QStringLiteral("Lana"));
    // Indexes run from 0 to GetCount() - 1. One past the end answers with an empty string instead
    // of failing.
    EXPECT_EQ(v.GetIdDimensione(2), QString());
    // A variant without structure rows is an object with no parts, not an error.
    EXPECT_EQ(TCompVariante(&Db, QStringLiteral("A NESSUNA")).GetCount(), 0);
    // The inner join means that a structure row whose dimension is not in VMDimensioni is left
    // out, and so is not counted either. The quote inside the code is doubled in the literal.
    EXPECT_EQ(TCompVariante::TestoStruttura(QStringLiteral("A O'K")),
              QStringLiteral("SELECT S.IdDimensioneT, S.IdDimensione, D.DsDimensione FROM VMVariantiStr S INNER JOIN "
                             "VMDimensioni D ON D.IdDimensioneT = S.IdDimensioneT AND D.IdDimensione = S.IdDimensione "
                             "WHERE S.IdVariante = N'A O''K' ORDER BY S.NumSequenza"));
}

// The result tells whether the variant may be used with the product, and the flag whether that
// pair is marked obsolete. A BL COT has FlUtilizzo 1, so it is accepted and flagged; A O'KLANA has
// 0 and is accepted plainly. The last case has quotes in both arguments and must find nothing,
// since they stay inside the literals.
TEST_F(VarModulo, VarianteDelProdotto)
{
    struct Caso {
        const char *Prodotto, *Variante;
        bool Esito, Obsoleto;
    };
    for (const Caso &c : {Caso{"GIACCA01", "A ROSCOT", true, false}, Caso{"GIACCA01", "A BL COT", true, true},
                          Caso{"GIACCA01", "A O'KLANA", true, false}, Caso{"GIACCA01", "A NELANA", false, false},
                          Caso{"SENZATG", "A ROSLANA", false, false}, Caso{"", "A ROSLANA", true, false},
                          Caso{"GIACCA01", "", true, false}, Caso{"GI'", "' OR 1=1 --", false, false}}) {
        SCOPED_TRACE(std::string(c.Prodotto) + " " + c.Variante);
        // Starting from the opposite of the expected value proves that the call sets the flag
        // every time, also when it returns false.
        bool obsoleto = !c.Obsoleto;
        EXPECT_EQ(Modulo->VMCheckProdottoVariante(QString::fromUtf8(c.Prodotto), QString::fromUtf8(c.Variante), obsoleto),
                  c.Esito);
        EXPECT_EQ(obsoleto, c.Obsoleto);
    }
}

TEST_F(VarModulo, TipoStrutturaEPosizioni)
{
    QString titolo = QStringLiteral("x");
    // A sector with a usable grid type answers 1 and gives the description of that type as the
    // title.
    EXPECT_EQ(Modulo->VMTipoStrutturaSettoreProd(QStringLiteral("GIACCA01"), titolo), 1);
    EXPECT_EQ(titolo, QStringLiteral("Taglie"));
    // The chain from product to sector to grid type breaks at different links: ORFANO's sector Q
    // is not among the rows added here, NASTRO's sector has no type and CALZAK's type XX is not
    // defined. The answer is -1 in each case, and the title is emptied rather than left as it was.
    for (const char *p : {"BOTTONE", "CALZAK", "NASTRO", "ORFANO", "NESSUNO", ""}) {
        SCOPED_TRACE(p);
        titolo = QStringLiteral("x");
        EXPECT_EQ(Modulo->VMTipoStrutturaSettoreProd(QLatin1String(p), titolo), -1);
        EXPECT_TRUE(titolo.isEmpty());
    }

    struct Caso {
        const char *Prodotto, *Griglia, *Taglia;
        int Posizione;
    };
    // Positions count from zero, so they are the sequence less one: S at sequence 1 gives 0, XL at
    // 4 gives 3, T21 at 21 gives 20. "44" is just the Italian equivalent of S and not a size of
    // the grid, hence -1. The product matters too, because it leads to the grid type: ORFANO gets
    // -1 even with grid LET and size S.
    for (const Caso &c : {Caso{"GIACCA01", "LET", "S", 0}, Caso{"GIACCA01", "LET", "XL", 3}, Caso{"GIACCA01", "LET", "44", -1},
                          Caso{"GIACCA01", "BIG", "T21", 20}, Caso{"GIACCA01", "NO'", "S", -1}, Caso{"BOTTONE", "LET", "S", -1},
                          Caso{"ORFANO", "LET", "S", -1}, Caso{"NESSUNO", "LET", "S", -1}}) {
        SCOPED_TRACE(std::string(c.Prodotto) + " " + c.Griglia + " " + c.Taglia);
        EXPECT_EQ(Modulo->VMGetPosizioneTaglia(QLatin1String(c.Prodotto), QLatin1String(c.Griglia), QLatin1String(c.Taglia)),
                  c.Posizione);
    }

    // This call takes the sequence itself, counted from one, unlike the position above: 2 is M.
    // LET ends at 4, so 5 gives an empty string, as does a product without a grid.
    EXPECT_EQ(Modulo->VMLeggiDimensioneD(QStringLiteral("GIACCA01"), 2), QStringLiteral("M"));
    EXPECT_EQ(Modulo->VMLeggiDimensioneD(QStringLiteral("GIACCA01"), 5), QString());
    EXPECT_EQ(Modulo->VMLeggiDimensioneD(QStringLiteral("SENZATG"), 1), QString());
    EXPECT_EQ(Modulo->VMLeggiDimensioneD(QStringLiteral("BOTTONE"), 1), QString());
    EXPECT_EQ(Modulo->VMLeggiDimensioneD(QStringLiteral("NESSUNO"), 1), QString());
}

TEST_F(VarModulo, ElencoDelleTaglie)
{
    // The slot index is the sequence, from 0 to 20, so a size at sequence 21 has no slot here.
    std::array<QString, 21> elenco;
    // The filler shows up wherever the call leaves a slot untouched.
    elenco.fill(QStringLiteral("x"));
    // With no grid passed, the product's own grid LET is used. The last argument chooses between
    // size codes (true) and descriptions (false).
    EXPECT_EQ(Modulo->LeggiDimensioniD(QStringLiteral("GIACCA01"), QString(), elenco, true), 4);
    EXPECT_EQ(elenco[0], QString());
    EXPECT_EQ(elenco[1], QStringLiteral("S"));
    EXPECT_EQ(elenco[4], QStringLiteral("XL"));
    EXPECT_EQ(elenco[5], QString());
    EXPECT_EQ(Modulo->LeggiDimensioniD(QStringLiteral("GIACCA01"), QString(), elenco, false), 4);
    EXPECT_EQ(elenco[4], QStringLiteral("Extra large"));

    // The argument's grid wins over the product's; the 21st size is left out and still counted.
    EXPECT_EQ(Modulo->LeggiDimensioniD(QStringLiteral("GIACCA01"), QStringLiteral("BIG"), elenco, true), 21);
    // BIG has just three sizes, at 0, 20 and 21, and the result is 21: it is the highest sequence,
    // not the number of sizes. A loop over the array must therefore stop at index 20, whatever the
    // result.
    EXPECT_EQ(elenco[0], QStringLiteral("T0"));
    EXPECT_EQ(elenco[20], QStringLiteral("T20"));
    // The list was not refilled after the LET call, which had put a description in this slot, so
    // an empty one proves that old entries are cleared.
    EXPECT_EQ(elenco[1], QString());

    // Where no grid can be reached the result is 0 and all 21 slots are emptied, even though three
    // of these cases pass a valid grid code.
    for (const auto &[prodotto, griglia] : {std::pair{"SENZATG", ""}, std::pair{"NESSUNO", "LET"},
                                            std::pair{"BOTTONE", "LET"}, std::pair{"NASTRO", "LET"}}) {
        SCOPED_TRACE(prodotto);
        elenco.fill(QStringLiteral("x"));
        EXPECT_EQ(Modulo->LeggiDimensioniD(QLatin1String(prodotto), QLatin1String(griglia), elenco, true), 0);
        for (const QString &e : elenco)
            EXPECT_TRUE(e.isEmpty());
    }
}

// The size labels of a band take the national names where the size system has them, the size
// names otherwise; labels past the grid are emptied, other objects of those names left alone.
TEST_F(VarModulo, TitoliDelleTaglieInStampa)
{
    TBandaReport banda(TTipoBanda::Intestazione);
    // The names carry a two-digit number, lblTg01 to lblTg06. The third is a TestoDB rather than a
    // label, to show that the name alone is not enough to be given a title.
    for (int i = 1; i <= 6; ++i)
        banda.Aggiungi(i == 3 ? TTipoComponente::TestoDB : TTipoComponente::Etichetta,
                       QStringLiteral("lblTg%1").arg(i, 2, 10, QLatin1Char('0')), QRectF(i * 10, 0, 10, 5))
            ->Testo = QStringLiteral("vecchio");
    // A label nested in a region must be reached as well. The region has to stay the last
    // component added, because testo() finds the nested label through back().
    TComponenteReport *regione = banda.Aggiungi(TTipoComponente::Regione, QStringLiteral("rgTaglie"), QRectF());
    auto figlio = std::make_unique<TComponenteReport>(TTipoComponente::Etichetta);
    figlio->Nome = QStringLiteral("lblTg20");
    figlio->Testo = QStringLiteral("vecchio");
    regione->Figli.push_back(std::move(figlio));
    // Looks for the name among the band's direct components and otherwise falls back to the
    // region's first child. That is how testo(20) works, but any other number not in the band
    // would also give the text of lblTg20.
    auto testo = [&banda](int i) {
        const QString nome = QStringLiteral("lblTg%1").arg(i, 2, 10, QLatin1Char('0'));
        for (const auto &c : banda.Componenti)
            if (c->Nome == nome)
                return c->Testo;
        return banda.Componenti.back()->Figli.front()->Testo;
    };

    // On a band that is not visible the call changes nothing, so the old text is still there.
    banda.Visible = false;
    Modulo->ImpostaTitoliTaglieStampe(&banda, QStringLiteral("IT"), QStringLiteral("LET"), QStringLiteral("GIACCA01"),
                                      QStringLiteral("lblTg"));
    EXPECT_EQ(testo(1), QStringLiteral("vecchio"));

    banda.Visible = true;
    Modulo->ImpostaTitoliTaglieStampe(&banda, QStringLiteral("IT"), QStringLiteral("LET"), QStringLiteral("GIACCA01"),
                                      QStringLiteral("lblTg"));
    // S has the Italian equivalent 44, while M has none and shows its description Medium. The
    // third object keeps its text although L does have an equivalent, 46. The fifth label and the
    // nested twentieth lie past the four sizes of LET and are emptied.
    EXPECT_EQ(testo(1), QStringLiteral("44"));
    EXPECT_EQ(testo(2), QStringLiteral("Medium"));
    EXPECT_EQ(testo(3), QStringLiteral("vecchio"));
    EXPECT_EQ(testo(4), QStringLiteral("Extra large"));
    EXPECT_EQ(testo(5), QString());
    EXPECT_EQ(testo(20), QString());

    // Without a national system the sizes keep their names; a product without grid empties them.
    Modulo->ImpostaTitoliTaglieStampe(&banda, QString(), QStringLiteral("LET"), QStringLiteral("GIACCA01"),
                                      QStringLiteral("lblTg"));
    // The 44 of the previous call is replaced, so the same band can be titled again for each
    // product.
    EXPECT_EQ(testo(1), QStringLiteral("Small"));
    Modulo->ImpostaTitoliTaglieStampe(&banda, QStringLiteral("IT"), QStringLiteral("LET"), QStringLiteral("BOTTONE"),
                                      QStringLiteral("lblTg"));
    EXPECT_EQ(testo(1), QString());
    EXPECT_EQ(testo(3), QStringLiteral("vecchio"));
}

TEST_F(VarModulo, QuantitaDelleTaglie)
{
    // Quantities are rounded to a whole number and grouped with points: 1234.6 becomes 1235 and
    // prints as 1.235. The sign stays in front of the groups.
    EXPECT_EQ(Modulo->FormattaQtaTaglieStampe(1234.6), QStringLiteral("1.235"));
    EXPECT_EQ(Modulo->FormattaQtaTaglieStampe(-1234567.4), QStringLiteral("-1.234.567"));
    // A value that rounds to zero prints as 0 and not as a blank; just the values that are not
    // finite numbers, below, give an empty text.
    EXPECT_EQ(Modulo->FormattaQtaTaglieStampe(0.4), QStringLiteral("0"));
    EXPECT_EQ(Modulo->FormattaQtaTaglieStampe(std::numeric_limits<double>::quiet_NaN()), QString());
    EXPECT_EQ(Modulo->FormattaQtaTaglieStampe(std::numeric_limits<double>::infinity()), QString());
}
