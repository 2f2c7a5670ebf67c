// The CRM module's configuration without widgets: the areas in the order file's order, the layout
// of an area at two form scales, the values loaded and saved, and the change log.

#include "crm/lists/tables/configurazione_applicazione.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include "context/registro_eventi.h"

#include "base/ini_file.h"
#include "base/string_list.h"
#include "data/campi.h"
#include "data/mem_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Test descriptors, kept apart from the shipped dictionary. A test that reads these areas passes
// this path to SetPathDizionario before it opens a table with Area.
const QString kAree = PercorsoProva(ppProveCrm, "/dizionario_aree/");

// Opens one area descriptor by table name through the given database. The table receives the
// address of db, so callers declare the DittaCRM first: locals are destroyed in reverse order and
// the table goes before its database.
std::unique_ptr<TXMemTable> Area(TXDatabase &db, const QString &nome)
{
    auto t = std::make_unique<TXMemTable>();
    t->SetDatabase(&db);
    t->SetTableName(nome);
    t->Open();
    return t;
}

// Levels count from 1 while the array counts from 0, so indexes 0 to 3 switch on levels 1 to 4.
TLivelliVisibili QuattroLivelli()
{
    // The empty braces start every level switched off; the loop then turns on only the first four,
    // and the checks on level 5 and above rely on the rest staying off.
    TLivelliVisibili l{};
    for (size_t i = 0; i < 4; ++i)
        l[i] = true;
    return l;
}

// Keeps the list order, so a single comparison checks both which areas were admitted and how they
// were sorted.
QStringList Nomi(const QList<TAreaConfig> &aree)
{
    QStringList n;
    for (const TAreaConfig &a : aree)
        n << a.Descrittore;
    return n;
}

TEST(OrdineAree, PrimaRigaCheNominaIlDescrittore)
{
    // One line per way of reading a number. Spaces around 7 are ignored and a negative is kept as
    // it is, since AreeConfigurazione uses it to drop the area. Text, an empty value and
    // 123456789012, too large for a 32-bit int, all give 9999, the same as an area that is not
    // listed.
    const QStringList ordinamento{
        QStringLiteral("cfg_wlra01=20"),   QStringLiteral("CFG_WLRA01=5"),  QStringLiteral("CFG_WLRA02=testo"),
        QStringLiteral("CFG_WLRA04=-1"),   QStringLiteral("CFG_WLRA05=123456789012"),
        QStringLiteral("CFG_WLRA06= 7 "),  QStringLiteral("CFG_WLRA07="),
    };
    struct Caso {
        const char *Nome;
        int Ordine;
    };
    const Caso casi[] = {
        {"CFG_WLRA01", 20},  // the first line wins, whatever the case
        {"CFG_WLRA02", 9999}, {"CFG_WLRA04", -1}, {"CFG_WLRA05", 9999}, {"CFG_WLRA06", 7},
        {"CFG_WLRA07", 9999}, {"CFG_WLRA99", 9999},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(OrdineArea(ordinamento, QString::fromLatin1(c.Nome)), c.Ordine) << c.Nome;
    EXPECT_EQ(OrdineArea({}, QStringLiteral("CFG_WLRA01")), 9999);
}

TEST(OrdineAree, GruppiLettiNellOrdineDiAree)
{
    TIniFile ini;
    // The group sections stand in the file in the opposite order of "Aree".
    ini.SetText(QStringLiteral("[Secondo]\r\nCFG_WLRA01=1\r\n[Aree]\r\nPrimo=\r\nSecondo=x\r\nMancante=\r\n"
                               "[Primo]\r\nCFG_WLRA01=30\r\nCFG_WLRA02=2\r\n"));
    // "Aree" decides the sequence through its key names, and the value after the equals sign has
    // no effect, as with Secondo=x. Mancante has no section and adds no lines.
    const QStringList righe = LeggiOrdinamentoAree(ini);
    EXPECT_EQ(righe, (QStringList{QStringLiteral("CFG_WLRA01=30"), QStringLiteral("CFG_WLRA02=2"),
                                  QStringLiteral("CFG_WLRA01=1")}));
    // The order of the groups matters because OrdineArea takes the first match: Primo is read
    // first, so CFG_WLRA01 gets 30. Reading the sections as they stand in the file would give 1.
    EXPECT_EQ(OrdineArea(righe, QStringLiteral("CFG_WLRA01")), 30);
}

TEST(OrdineAree, FileDellaPersonalizzazionePrimaDelDizionario)
{
    QTemporaryDir custom, dizionario;
    // With the file in neither folder the result is an empty path, not an error.
    EXPECT_TRUE(FileOrdinamentoAree(custom.path(), dizionario.path()).isEmpty());
    // The dictionary's file is created before the custom one, so the fallback can be seen working
    // before the custom file takes over. Both files stay empty: being there is enough to be
    // chosen.
    QFile d(QDir(dizionario.path()).filePath(QStringLiteral("CFGOrdConfig.ini")));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.close();
    EXPECT_EQ(FileOrdinamentoAree(custom.path(), dizionario.path()), d.fileName());
    QFile c(QDir(custom.path()).filePath(QStringLiteral("CFGOrdConfig.ini")));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.close();
    EXPECT_EQ(FileOrdinamentoAree(custom.path(), dizionario.path()), c.fileName());
}

TEST(AreeConfigurazione, OrdineNomeNegativeEModuliInattivi)
{
    // The descriptors are deliberately out of order, so a correct result can only come from the
    // sort and not from the input sequence.
    const QList<TDescrittoreArea> descrittori{
        {QStringLiteral("CFG_WLRA05"), QStringLiteral("Cinque")}, {QStringLiteral("CFG_WLRA01"), QStringLiteral("Uno")},
        {QStringLiteral("CFG_WLRB01"), QStringLiteral("Altro")},  {QStringLiteral("CFG_WLRA04"), QStringLiteral("Quattro")},
        {QStringLiteral("CFG_WLRA03"), QStringLiteral("Tre")},    {QStringLiteral("CFG_WLRA02"), QStringLiteral("Due")},
    };
    // Each line tries one rule: -3 removes area 04, the two 10s make a tie, and 99999 is brought
    // down to 9999. CFG_WLRB01=0 would come first of all if the module filter did not remove it.
    const QStringList ordinamento{QStringLiteral("CFG_WLRA04=-3"), QStringLiteral("CFG_WLRA05=10"),
                                  QStringLiteral("CFG_WLRA02=10"), QStringLiteral("CFG_WLRB01=0"),
                                  QStringLiteral("CFG_WLRA03=99999")};
    // The filter receives the module code taken from the descriptor's name, not the whole name.
    // Passing an empty filter, as further down, leaves every module active.
    const auto soloWLRA = [](const QString &m) { return m == QLatin1String("WLRA"); };
    const QList<TAreaConfig> aree = AreeConfigurazione(descrittori, ordinamento, soloWLRA);
    // 02 and 05 share an order (name decides); 03 counts as 9999 and sorts with 01, after it.
    EXPECT_EQ(Nomi(aree), (QStringList{QStringLiteral("CFG_WLRA02"), QStringLiteral("CFG_WLRA05"),
                                       QStringLiteral("CFG_WLRA01"), QStringLiteral("CFG_WLRA03")}));
    EXPECT_EQ(aree.first().Titolo, QStringLiteral("Due"));

    // No order file: every area 9999, by name; the other module's too when it is active.
    EXPECT_EQ(Nomi(AreeConfigurazione(descrittori, {}, {})),
              (QStringList{QStringLiteral("CFG_WLRA01"), QStringLiteral("CFG_WLRA02"), QStringLiteral("CFG_WLRA03"),
                           QStringLiteral("CFG_WLRA04"), QStringLiteral("CFG_WLRA05"), QStringLiteral("CFG_WLRB01")}));
    // The module inactive: nothing to list.
    EXPECT_TRUE(AreeConfigurazione(descrittori, {}, [](const QString &) { return false; }).isEmpty());
    // The name splits into module and number after the CFG_ prefix: CFG_WLRB01 gives WLRB and 01.
    // The options are read and saved under such a pair.
    EXPECT_EQ(ModuloArea(QStringLiteral("CFG_WLRB01")), QStringLiteral("WLRB"));
    EXPECT_EQ(NumeroArea(QStringLiteral("CFG_WLRB01")), QStringLiteral("01"));
}

// Finds a control by its exact field name, or gives nullptr when the layout left that field out.
// The pointer aims into the layout's own list, so it is good only while that layout exists and is
// not changed.
const TControlloConfig *Controllo(const TLayoutConfig &l, const QString &campo)
{
    // The loop variable has to be a reference: with a copy, the address returned would be that of
    // a local already gone.
    for (const TControlloConfig &k : l.Controlli)
        if (k.Campo == campo)
            return &k;
    return nullptr;
}

// Every kind of key at the form scales 100 and 125: the character width is the caller's, the
// column, the first row, the memo's height and the row's spacing follow the scale.
TEST(LayoutArea, OgniTipoDiChiaveADueScale)
{
    DittaCRM ditta(false);
    ditta.Db.SetPathDizionario(kAree);
    auto t = Area(ditta.Db, QStringLiteral("CFG_WLRA01"));

    struct Atteso {
        const char *Campo;
        TTipoControlloConf Tipo;
        const char *Nome;
        // A zero here means the width is not checked for that row.
        int Larghezza;  // at 10 pixels a character
        int Altezza100;
    };
    // The rows follow the order of the controls, since the two lists are compared index by index.
    // "Nota A" and "Nota_A" would both become edNota_A once the space is replaced, so the second
    // one takes the suffix _01.
    const Atteso attesi[] = {
        {"IdAgente", TTipoControlloConf::Edit, "edIdAgente", 40, 21},
        {"FlAttivo", TTipoControlloConf::Spunta, "chFlAttivo", 13 * 10 + 25, 17},
        {"Note", TTipoControlloConf::Memo, "mmNote", 300, 53},
        {"FlTipo", TTipoControlloConf::Elenco, "cbFlTipo", 320, 21},
        {"Porta", TTipoControlloConf::Edit, "edPorta", 0, 21},
        {"PasswordPosta", TTipoControlloConf::Edit, "edPasswordPosta", 210, 21},
        {"Segreto", TTipoControlloConf::Edit, "edSegreto", 210, 21},
        {"Inizio", TTipoControlloConf::Edit, "edInizio", 70, 21},
        {"Nota A", TTipoControlloConf::Edit, "edNota_A", 40, 21},
        {"Nota_A", TTipoControlloConf::Edit, "edNota_A_01", 40, 21},
        {"Importo", TTipoControlloConf::Edit, "edImporto", 0, 21},
    };
    for (const int scala : {100, 125}) {
        SCOPED_TRACE(scala);
        TMisureConfig m;
        m.LarghezzaCarattere = 10;
        m.LarghezzaScrollBox = 800;
        m.Scala = scala;
        // Six pixels for each character stand in for real font metrics, so label positions can be
        // worked out by hand and do not depend on the fonts of the machine.
        m.LarghezzaTesto = [](const QString &s) { return static_cast<int>(s.size()) * 6; };
        const TLayoutConfig l = LayoutCampiConfigurazione(CampiArea(*t), m, RegoleLayoutArea(QuattroLivelli(), false),
                                                          {QStringLiteral("lblOpzioni")}, {});
        ASSERT_TRUE(l.Costruito);
        // This must be an ASSERT: the loop below indexes attesi with the position in l.Controlli,
        // and a longer list would read past the end of the array.
        ASSERT_EQ(l.Controlli.size(), std::size(attesi));  // hidden, level 0 and level 5 left out
        const int sinistra = 200 * scala / 100;
        // Running top of the row. At scale 100 IdAgente stands at 8; its step of 21 + 4 = 25 is
        // rounded down to 24, so FlAttivo stands at 32. At 125 the start is 10 and the step 21 + 5
        // = 26 also becomes 24, so FlAttivo stands at 34.
        int top = 8 * scala / 100;
        for (qsizetype i = 0; i < l.Controlli.size(); ++i) {
            const TControlloConfig &k = l.Controlli.at(i);
            const Atteso &a = attesi[i];
            SCOPED_TRACE(a.Campo);
            EXPECT_EQ(k.Campo, QString::fromUtf8(a.Campo));
            EXPECT_EQ(k.Tipo, a.Tipo);
            EXPECT_EQ(k.Nome, QString::fromUtf8(a.Nome));
            EXPECT_EQ(k.Geometria.topLeft(), QPoint(sinistra, top));
            if (a.Larghezza > 0) {
                EXPECT_EQ(k.Geometria.width(), a.Larghezza);
            }
            // Only the memo grows with the scale: at 125 it is 53 * 125 / 100 = 66 pixels, by
            // integer division. Edits, lists and check boxes keep the same height at both scales.
            const int altezza = a.Tipo == TTipoControlloConf::Memo ? 53 * scala / 100 : a.Altezza100;
            EXPECT_EQ(k.Geometria.height(), altezza);
            // A check box carries its caption in its own text, so it has no separate label and the
            // label checks do not apply to it.
            if (a.Tipo == TTipoControlloConf::Spunta) {
                EXPECT_TRUE(k.NomeEtichetta.isEmpty());
                EXPECT_EQ(k.Testo, QStringLiteral("Modulo attivo"));
            } else {
                // Right-aligned, ending 4 pixels before the column, 4 below the row's top.
                EXPECT_EQ(k.EtichettaLarghezza, (k.Etichetta.size() + 1) * 6);
                // For IdAgente at scale 100, "Agente predefinito:" has 19 characters, so the label
                // is (19 + 1) * 6 = 120 wide and starts at 200 - 120 - 4 = 76.
                EXPECT_EQ(k.EtichettaSinistra, sinistra - k.EtichettaLarghezza - 4);
                EXPECT_EQ(k.EtichettaTop, top + 4);
                EXPECT_TRUE(k.Etichetta.endsWith(QLatin1Char(':')));
            }
            // Rows step by the height + 4 (scaled), rounded down to a multiple of 4.
            top += (altezza + 4 * scala / 100) / 4 * 4;
        }
        // The label takes the same suffix as its control, so the names of the pair stay matched
        // when two fields collide.
        EXPECT_EQ(Controllo(l, QStringLiteral("Nota_A"))->NomeEtichetta, QStringLiteral("lblNota_A_01"));
        EXPECT_EQ(Controllo(l, QStringLiteral("IdAgente"))->Etichetta, QStringLiteral("Agente predefinito:"));
        EXPECT_TRUE(Controllo(l, QStringLiteral("PasswordPosta"))->Password);
        EXPECT_FALSE(Controllo(l, QStringLiteral("Segreto"))->Password);
        EXPECT_EQ(Controllo(l, QStringLiteral("Porta"))->Formato, fnIntero);
        EXPECT_EQ(Controllo(l, QStringLiteral("Importo"))->Formato, fnValoreIT);
        EXPECT_EQ(Controllo(l, QStringLiteral("PasswordPosta"))->MaxLunghezza, 20);
        const TControlloConfig *agente = Controllo(l, QStringLiteral("IdAgente"));
        // The description starts 25 pixels after the edit's right edge, and that gap does not
        // scale: x is 265 at scale 100 and 315 at 125. IdAgente is the first row, hence the
        // unadjusted top.
        EXPECT_EQ(agente->GeometriaDescrizione, QRect(sinistra + 40 + 25, 8 * scala / 100, 1, 21));
        // No colours without Shift.
        EXPECT_FALSE(Controllo(l, QStringLiteral("Note"))->Grassetto);
        EXPECT_TRUE(Controllo(l, QStringLiteral("FlTipo"))->Suggerimento.isEmpty());
    }
}

TEST(LayoutArea, MargineDestroColoriELivelli)
{
    DittaCRM ditta(false);
    ditta.Db.SetPathDizionario(kAree);
    auto t = Area(ditta.Db, QStringLiteral("CFG_WLRA01"));
    TMisureConfig m;
    m.LarghezzaCarattere = 10;
    m.LarghezzaScrollBox = 400;  // 400 - 200 - 30 = 170 pixels for a control
    const TLayoutConfig l = LayoutCampiConfigurazione(CampiArea(*t), m, RegoleLayoutArea(QuattroLivelli(), true), {}, {});
    // QRect::right() is left + width - 1, so 1 is added to get the true edge before the 30 pixels
    // of margin.
    for (const TControlloConfig &k : l.Controlli)
        EXPECT_LE(k.Geometria.right() + 1 + 30, 400) << qPrintable(k.Campo);
    // The memo is 300 wide when there is room, as in the test above; here it is cut to exactly the
    // space available.
    EXPECT_EQ(Controllo(l, QStringLiteral("Note"))->Geometria.width(), 170);
    struct Caso {
        const char *Campo;
        bool Grassetto, Blu;
        const char *Suggerimento;
    };
    // The colours combine by level: plain for 1, blue for 2, bold for 3, both for 4. They and the
    // hints appear because RegoleLayoutArea was given true.
    const Caso casi[] = {{"IdAgente", false, false, "Livello 1"},
                         {"FlAttivo", false, true, "Livello 2"},
                         {"Note", true, false, "Livello 3"},
                         {"FlTipo", true, true, "Livello 4"}};
    for (const Caso &c : casi) {
        const TControlloConfig *k = Controllo(l, QString::fromLatin1(c.Campo));
        // Stops the test when the field is not in the layout, before the pointer is used below.
        ASSERT_TRUE(k) << c.Campo;
        EXPECT_EQ(k->Grassetto, c.Grassetto) << c.Campo;
        EXPECT_EQ(k->Blu, c.Blu) << c.Campo;
        EXPECT_EQ(k->Suggerimento, QString::fromLatin1(c.Suggerimento)) << c.Campo;
    }

    // Only levels 5 and up, or none at all: nothing is shown.
    TLivelliVisibili nessuno{};
    EXPECT_FALSE(LayoutCampiConfigurazione(CampiArea(*t), m, RegoleLayoutArea(nessuno, false), {}, {}).Costruito);
    // None of this area's keys belongs to levels 1 to 4, so the usual four levels build nothing.
    auto riservata = Area(ditta.Db, QStringLiteral("CFG_WLRA04"));
    EXPECT_FALSE(
        LayoutCampiConfigurazione(CampiArea(*riservata), m, RegoleLayoutArea(QuattroLivelli(), false), {}, {}).Costruito);
    TLivelliVisibili sette{};
    // Index 6 is level 7. Switching on that level alone is enough for the area to be built.
    sette[6] = true;
    EXPECT_TRUE(LayoutCampiConfigurazione(CampiArea(*riservata), m, RegoleLayoutArea(sette, false), {}, {}).Costruito);
}

// A record of every type the blank rule knows, in edit.
std::unique_ptr<TXCustomClientDataSet> RecordTipi()
{
    auto t = std::make_unique<TXCustomClientDataSet>();
    t->FieldDefs.Add(QStringLiteral("Titolo"), ftWideString, 10);
    t->FieldDefs.Add(QStringLiteral("Stringa"), ftString, 10);
    t->FieldDefs.Add(QStringLiteral("Intero"), ftInteger);
    t->FieldDefs.Add(QStringLiteral("Piccolo"), ftSmallint);
    t->FieldDefs.Add(QStringLiteral("Reale"), ftFloat);
    t->FieldDefs.Add(QStringLiteral("Quando"), ftTimeStamp);
    t->FieldDefs.Add(QStringLiteral("Memo"), ftWideMemo);
    t->FieldDefs.Add(QStringLiteral("Largo"), ftWideString, 10);
    // The fields must be defined before the data set is created from them, and Append then opens
    // the record that the tests assign values to.
    t->CreateDataSet();
    t->Append();
    return t;
}

TEST(ValoriArea, RegolaVuotoPerTipoEValoriRifiutati)
{
    auto t = RecordTipi();
    TStringList memorizzati;
    // Intero has a text that is no number, Reale is empty, Largo holds a quote that must survive,
    // and ChiaveTolta matches no field, so it must not appear in the result. The fields not named
    // here test the missing case.
    memorizzati.SetText(QStringLiteral("Intero=abc\r\nReale=\r\nLargo=it's\r\nChiaveTolta=1\r\nquando=x"));
    // The result is a snapshot of the record after loading, one Name=text line per key.
    // TestoLogModifiche later takes it as the previous values.
    const QStringList vecchi = CaricaValoriArea(*t, memorizzati);
    // The title field is no key; the refused texts and the missing values take the blanks.
    EXPECT_EQ(vecchi, (QStringList{QStringLiteral("Stringa= "), QStringLiteral("Intero=0"), QStringLiteral("Piccolo=0"),
                                   QStringLiteral("Reale=0"), QStringLiteral("Quando=") + t->FieldByName(QStringLiteral("Quando"))->AsString(),
                                   QStringLiteral("Memo="), QStringLiteral("Largo=it's")}));
    // A blank timestamp is the zero date, not null. Its text comes from the field itself in the
    // expectation above, so the test does not fix a date format.
    EXPECT_FALSE(t->FieldByName(QStringLiteral("Quando"))->IsNull());
    EXPECT_DOUBLE_EQ(t->FieldByName(QStringLiteral("Quando"))->AsDateTime(), 0.0);
    // A field with a text is left alone.
    TField *intero = t->FieldByName(QStringLiteral("Intero"));
    intero->SetAsInteger(7);
    ApplicaRegolaVuoto(intero);
    EXPECT_EQ(intero->AsInteger(), 7);
}

TEST(ValoriArea, ChiaveMancanteTieneIlPredefinitoERigheDiOgniChiave)
{
    DittaCRM ditta(false);
    ditta.Db.SetPathDizionario(kAree);
    // A stored row with a key the descriptor dropped, without the port (its default is 25).
    SalvaOpzioniArea(ditta.Db, QStringLiteral("WLRA"), QStringLiteral("01"),
                     {QStringLiteral("IdAgente=A1"), QStringLiteral("Tolta=vecchia"), QStringLiteral("Nascosta=YY")});
    auto t = Area(ditta.Db, QStringLiteral("CFG_WLRA01"));
    // The stored rows are kept because RigheArea needs them too, together with the record, when
    // saving.
    TStringList memorizzati(LeggiOpzioniArea(ditta.Db, QStringLiteral("WLRA"), QStringLiteral("01")));
    const QStringList vecchi = CaricaValoriArea(*t, memorizzati);
    EXPECT_TRUE(vecchi.contains(QStringLiteral("Porta=25")));
    EXPECT_TRUE(vecchi.contains(QStringLiteral("IdAgente=A1")));

    // Saves over the row written at the start; the count at the end of the test proves that it was
    // replaced and not added a second time.
    SalvaOpzioniArea(ditta.Db, QStringLiteral("WLRA"), QStringLiteral("01"), RigheArea(*t, memorizzati));
    const QStringList salvate = LeggiOpzioniArea(ditta.Db, QStringLiteral("WLRA"), QStringLiteral("01"));
    // Every key in descriptor order, shown or not; the dropped one is gone.
    QStringList chiavi;
    // Cuts at the first equals sign only, so a value that contains one cannot disturb the key.
    for (const QString &r : salvate)
        chiavi << r.section(QLatin1Char('='), 0, 0);
    EXPECT_EQ(chiavi, (QStringList{QStringLiteral("IdAgente"), QStringLiteral("FlAttivo"), QStringLiteral("Note"),
                                   QStringLiteral("FlTipo"), QStringLiteral("Porta"), QStringLiteral("PasswordPosta"),
                                   QStringLiteral("Segreto"), QStringLiteral("Inizio"), QStringLiteral("Nascosta"),
                                   QStringLiteral("Livello0"), QStringLiteral("Livello5"), QStringLiteral("Nota A"),
                                   QStringLiteral("Nota_A"), QStringLiteral("Importo")}));
    // A key that is never shown keeps its stored value through load and save. Livello0, absent
    // from the stored row, is written with the value the load gave it.
    EXPECT_TRUE(salvate.contains(QStringLiteral("Nascosta=YY")));
    EXPECT_TRUE(salvate.contains(QStringLiteral("Livello0=L0")));
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM Configurazioni WHERE Modulo = 'WLRA'")).toInt(), 1);
}

TEST(ValoriArea, PassoCollegatoFallitoNonScriveLaRiga)
{
    DittaCRM ditta(false);
    try {
        // The callback is the linked step. Returning false makes the save raise an error, and the
        // count below shows that no row stays behind.
        SalvaOpzioniArea(ditta.Db, QStringLiteral("WLRA"), QStringLiteral("02"), {QStringLiteral("A=1")},
                         [](TDataSet &) { return false; });
        // FAIL records the failure and returns from the test without throwing EXError, so the
        // catch below cannot hide a missing error.
        FAIL() << "nessun errore";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Errore in aggiornamento tabelle collegate - Modulo: WLRA"));
    }
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM Configurazioni WHERE Modulo = 'WLRA'")).toInt(), 0);
    // A module code with a quote is a value, never SQL.
    SalvaOpzioniArea(ditta.Db, QStringLiteral("W'RA"), QStringLiteral("01"), {QStringLiteral("A='x'")});
    EXPECT_EQ(LeggiOpzioniArea(ditta.Db, QStringLiteral("W'RA"), QStringLiteral("01")),
              QStringList{QStringLiteral("A='x'")});
}

TEST(LogModifiche, PasswordNascosteEMaiuscoleNonRegistrate)
{
    auto r = std::make_unique<TXCustomClientDataSet>();
    r->FieldDefs.Add(QStringLiteral("Titolo"), ftWideString, 10);
    r->FieldDefs.Add(QStringLiteral("Host"), ftWideString, 20);
    r->FieldDefs.Add(QStringLiteral("passwordSmtp"), ftWideString, 20);
    r->FieldDefs.Add(QStringLiteral("Chiave"), ftWideString, 20);
    r->FieldDefs.Add(QStringLiteral("Porta"), ftInteger);
    r->CreateDataSet();
    r->Append();
    TStringList memorizzati;
    memorizzati.SetText(QStringLiteral("Host=posta.it\r\npasswordSmtp=vecchia\r\nChiave=segreta\r\nPorta=25"));
    // This snapshot stays the same through all the edits below, so every later log compares with
    // the loaded values and not with the previous step.
    const QStringList vecchi = CaricaValoriArea(*r, memorizzati);
    const TIntestazioneLog testa{QStringLiteral("7 Mario"), QStringLiteral("01/02/2026 10:11:12"),
                                 QStringLiteral("PC1"), QStringLiteral("CFG_WLRA01")};
    // With nothing changed the log is completely empty: the four heading lines are written only
    // when at least one parameter follows them.
    EXPECT_TRUE(TestoLogModifiche(*r, vecchi, testa).isEmpty());

    r->FieldByName(QStringLiteral("Host"))->SetAsString(QStringLiteral("POSTA.IT"));  // case only
    EXPECT_TRUE(TestoLogModifiche(*r, vecchi, testa).isEmpty());
    r->FieldByName(QStringLiteral("passwordSmtp"))->SetAsString(QStringLiteral("nuova"));
    r->FieldByName(QStringLiteral("Chiave"))->SetAsString(QStringLiteral("altra"));
    r->FieldByName(QStringLiteral("Porta"))->SetAsInteger(587);
    // passwordSmtp is masked by its name, even with a small initial. Chiave is not recognisable
    // that way and is masked only because this predicate marks it.
    const auto marcata = [](const QString &c) { return c == QLatin1String("Chiave"); };
    const QStringList log = TestoLogModifiche(*r, vecchi, testa, marcata);
    // Host is absent because its change was only in case. Masked parameters are still listed, so
    // the log shows that they changed without showing either value.
    EXPECT_EQ(log, (QStringList{
                       QStringLiteral("Utente=7 Mario"), QStringLiteral("Data/Ora: 01/02/2026 10:11:12"),
                       QStringLiteral("Nome PC: PC1"), QStringLiteral("Configurazione: CFG_WLRA01"),
                       QStringLiteral("Parametro: passwordSmtp - Valore precedente: *** - Nuovo valore: ***"),
                       QStringLiteral("Parametro: Chiave - Valore precedente: *** - Nuovo valore: ***"),
                       QStringLiteral("Parametro: Porta - Valore precedente: 25 - Nuovo valore: 587")}));
    EXPECT_FALSE(log.join(QLatin1Char('\n')).contains(QLatin1String("nuova")));
    // The title field has no previous value: a text in it counts as a change.
    r->FieldByName(QStringLiteral("Titolo"))->SetAsString(QStringLiteral("T"));
    // Index 4 is the first line after the four headings, and Titolo comes first because it is the
    // first field of the record.
    EXPECT_EQ(TestoLogModifiche(*r, vecchi, testa).at(4),
              QStringLiteral("Parametro: Titolo - Valore precedente:  - Nuovo valore: T"));
}

TEST(LogEventi, EventoCreatoUnaVoltaERigheConCrLf)
{
    DittaCRM ditta(false);
    // The first call also creates the event in EventiAppl with a description made from its code;
    // the second finds it there and adds only a log row.
    ScriviLogEventi(ditta.Db, QStringLiteral("CONFG"), -1, {QStringLiteral("Utente=1 'Rossi'"), QStringLiteral("b")});
    ScriviLogEventi(ditta.Db, QStringLiteral("CONFG"), -1, {QStringLiteral("c")});
    // An empty event code writes nothing at all, which is why the counts below stay at one event
    // and two log rows.
    ScriviLogEventi(ditta.Db, QString(), -1, {QStringLiteral("ignorata")});
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT DsEvento FROM EventiAppl WHERE IdEvento = 'CONFG'")).toString(),
              QStringLiteral("Evento CONFG"));
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM EventiAppl")).toInt(), 1);
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM EventiLog WHERE FlStato = -1")).toInt(), 2);
    // Every line ends with CR LF, the last one included, and the quotes around the name are stored
    // as they are.
    EXPECT_EQ(ditta.Valore(QStringLiteral("SELECT Log FROM EventiLog ORDER BY kEventiLog")).toString(),
              QStringLiteral("Utente=1 'Rossi'\r\nb\r\n"));

    // A failing write is shown as a warning naming the event, and not raised.
    UiScriptata ui;
    // Dropping the table is a sure way to make the next write fail. The scripted interface already
    // exists by then, so it can collect the warning.
    ditta.Db.ExecuteDirect(QStringLiteral("DROP TABLE EventiLog"));
    RegistraLogEventiSu(&ditta.Db, QStringLiteral("CONFG"), -1, {QStringLiteral("x")});
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi.first().testo.startsWith(QStringLiteral("Errore in registrazione log evento CONFG\r\n")));
}

// The demo's areas: listed in the shipped order file's order, and the demo's stored rows saved back
// through the areas unchanged, every key the CRM reads defined and no value lost in conversion.
TEST(AreeDemo, OrdineEDatiDellaDemoConservati)
{
    DittaCRM ditta(false);
    const QString demo = LeggiRisorsa(PercorsoProva(ppRisorse, "/demo/crm.sql"));
    const qsizetype inizio = demo.indexOf(QStringLiteral("INSERT INTO Configurazioni"));
    ASSERT_GE(inizio, 0);
    // Takes just this one statement out of the script: the search stops at the closing bracket,
    // and the + 2 keeps the bracket and the semicolon but not the newline.
    ditta.Esegui(demo.mid(inizio, demo.indexOf(QStringLiteral(");\n"), inizio) + 2 - inizio));

    const QString dizionario = PercorsoProva(ppRisorse, "/dictionary/");
    // The empty first path means there is no custom folder, so the dictionary's own order file is
    // the one read.
    TIniFile ini(FileOrdinamentoAree(QString(), dizionario));
    QStringList nomi;
    ditta.Db.GetMemFileNames(nomi, QStringLiteral("CFG_WLRA*"));
    QList<TDescrittoreArea> descrittori;
    // The name doubles as the title because only the order is checked here. std::as_const keeps
    // the loop from detaching the shared list.
    for (const QString &n : std::as_const(nomi))
        descrittori.append({n, n});
    EXPECT_EQ(Nomi(AreeConfigurazione(descrittori, LeggiOrdinamentoAree(ini), {})),
              (QStringList{QStringLiteral("CFG_WLRA01"), QStringLiteral("CFG_WLRA02"), QStringLiteral("CFG_WLRA05"),
                           QStringLiteral("CFG_WLRA03"), QStringLiteral("CFG_WLRA04")}));

    for (const char *numero : {"01", "02", "03", "05"}) {
        SCOPED_TRACE(numero);
        const QString n = QString::fromLatin1(numero);
        const QStringList prima = LeggiOpzioniArea(ditta.Db, QStringLiteral("WLRA"), n);
        // Without this check an area with no stored row would pass, since the loop below would
        // have nothing to compare.
        ASSERT_FALSE(prima.isEmpty());
        auto t = Area(ditta.Db, QStringLiteral("CFG_WLRA") + n);
        const TStringList memorizzati(prima);
        CaricaValoriArea(*t, memorizzati);
        const QStringList dopo = RigheArea(*t, memorizzati);
        // The check goes one way only: each stored line must come back identical, while keys that
        // the descriptor adds with their defaults are allowed.
        for (const QString &r : prima)
            EXPECT_TRUE(dopo.contains(r)) << qPrintable(r);
    }
}

} // namespace
