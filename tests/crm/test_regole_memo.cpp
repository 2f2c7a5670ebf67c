/*
 * Checks how a notes memo is set up, edited, printed and written back. The calling context and the
 * dataset state give a title, a read-only flag and a search flag; the same two flags then decide
 * which commands the memo shows and enables. Separate checks cover inserting a fixed text and
 * trimming the print title. Those rules are run as tables of inputs and expected results, with no
 * dataset. The write-back test needs a real in-memory record, because its result depends on the
 * dataset state and on the characters already stored.
 */
#include "crm/activities/views/regole_memo.h"

#include "data/campi.h"
#include "data/client_dataset.h"

#include <gtest/gtest.h>

TEST(RegoleMemo, TitoloESolaLetturaPerChiamante)
{
    struct Caso {
        TChiamanteMemo chiamante;
        TDataSetState stato;
        const char *titolo;
        bool solaLettura, ricerca;
    };
    // Read-only follows the dataset state: browse locks the text, edit and insert open it.
    // NoteCockpit is the exception, locked even in dsEdit. Search depends on the caller alone, so
    // it stays true for NoteAttivita in browse.
    const Caso casi[] = {
        {TChiamanteMemo::NoteAttivita, dsBrowse, "Note Attività", true, true},
        {TChiamanteMemo::NoteAttivita, dsEdit, "Note Attività", false, true},
        {TChiamanteMemo::NoteAttivita, dsInsert, "Note Attività", false, true},
        {TChiamanteMemo::NoteTrattativa, dsBrowse, "Note Trattativa", true, true},
        {TChiamanteMemo::NoteTrattativa, dsInsert, "Note Trattativa", false, true},
        {TChiamanteMemo::NotePratica, dsBrowse, "Note Pratica", true, false},
        {TChiamanteMemo::NotePratica, dsEdit, "Note Pratica", false, false},
        {TChiamanteMemo::NotePratica, dsInsert, "Note Pratica", false, false},
        {TChiamanteMemo::NoteCockpit, dsEdit, "Note", true, false},
        {TChiamanteMemo::NoteCockpit, dsBrowse, "Note", true, false},
    };
    for (const Caso &c : casi) {
        const TParametriMemo p = ParametriMemo(c.chiamante, c.stato);
        // The titles hold accented letters in UTF-8, so they are decoded with fromUtf8; a Latin-1
        // conversion would break "Attività".
        EXPECT_EQ(p.Titolo, QString::fromUtf8(c.titolo)) << int(c.chiamante) << ' ' << c.stato;
        EXPECT_EQ(p.SolaLettura, c.solaLettura) << int(c.chiamante) << ' ' << c.stato;
        EXPECT_EQ(p.Ricerca, c.ricerca) << int(c.chiamante) << ' ' << c.stato;
    }
}

TEST(RegoleMemo, AspettoDelleDueModalita)
{
    struct Caso {
        bool solaLettura, ricerca;
        bool modificabile, salva, ricercaVisibile, ricercaAbilitata;
    };
    // Saving and editing are the opposite of solaLettura. Search is visible whenever ricerca is
    // set, but enabled only if the memo is also editable.
    const Caso casi[] = {
        {false, true, true, true, true, true},
        {true, true, false, false, true, false}, // an activity in browse: seen, not usable
        {false, false, true, true, false, false},
        {true, false, false, false, false, false},
    };
    for (const Caso &c : casi) {
        const TAspettoMemo a = AspettoEditMemo(QStringLiteral("Note Pratica"), c.solaLettura, c.ricerca);
        EXPECT_EQ(a.Caption, QStringLiteral("Note Pratica"));
        EXPECT_EQ(a.MemoModificabile, c.modificabile) << c.solaLettura << c.ricerca;
        EXPECT_EQ(a.SalvaVisibile, c.salva) << c.solaLettura << c.ricerca;
        EXPECT_EQ(a.mnuSalvaAbilitato, c.salva) << c.solaLettura << c.ricerca;
        EXPECT_EQ(a.RicercaVisibile, c.ricercaVisibile) << c.solaLettura << c.ricerca;
        EXPECT_EQ(a.RicercaAbilitata, c.ricercaAbilitata) << c.solaLettura << c.ricerca;
        EXPECT_FALSE(a.StampaVisibile);
        EXPECT_TRUE(a.NotesVisibile);
    }
    // The show mode takes no flags: it has a fixed look, with print in place of save and search.
    const TAspettoMemo s = AspettoShowMemo(QStringLiteral("Note"));
    EXPECT_EQ(s.Caption, QStringLiteral("Note"));
    EXPECT_FALSE(s.MemoModificabile || s.SalvaVisibile || s.mnuSalvaAbilitato || s.RicercaVisibile ||
                 s.RicercaAbilitata);
    EXPECT_TRUE(s.StampaVisibile && s.NotesVisibile);
}

TEST(RegoleMemo, TestoFissoAggiuntoOSostituito)
{
    struct Caso {
        const char *memo;
        bool aggiunge;
        const char *risultato;
    };
    // When adding, one final line end is absorbed before the new one is put in, so "Riga 1\n"
    // gains no blank line, while "Riga 1\n\n" loses one break, gets one back and keeps its blank
    // line. An empty memo gets no leading break. When replacing, the old text is dropped whole.
    const Caso casi[] = {
        {"", true, "Cordiali saluti"},
        {"Riga 1\nRiga 2", true, "Riga 1\nRiga 2\nCordiali saluti"},
        {"Riga 1\n", true, "Riga 1\nCordiali saluti"},
        {"Riga 1\r\n", true, "Riga 1\nCordiali saluti"},
        {"Riga 1\n\n", true, "Riga 1\n\nCordiali saluti"}, // an empty line the user left stays
        {"Riga 1\nRiga 2", false, "Cordiali saluti"},
        {"", false, "Cordiali saluti"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(TestoConTestoFisso(QString::fromUtf8(c.memo), QStringLiteral("Cordiali saluti"), c.aggiunge),
                  QString::fromUtf8(c.risultato))
            << c.memo << c.aggiunge;
}

TEST(RegoleMemo, TitoloDellaStampa)
{
    // A final colon is cut only when it is the title's sole colon: "Note:" becomes "Note", but
    // "Note: cliente:" stays whole.
    const std::pair<const char *, const char *> casi[] = {
        {"Note:", "Note"},
        {"Note: cliente:", "Note: cliente:"},
        {"Note: cliente", "Note: cliente"},
        {"Note Attività", "Note Attività"},
        {":", ""},
        {"", ""},
    };
    for (const auto &[titolo, stampato] : casi)
        EXPECT_EQ(TitoloStampaMemo(QString::fromUtf8(titolo)), QString::fromUtf8(stampato)) << titolo;
}

namespace {

// A one-field dataset holding one posted record, so each case starts in browse on the given value.
struct Note {
    TXCustomClientDataSet Ds;
    TField *Campo = nullptr;
    explicit Note(const QVariant &valore)
    {
        Ds.FieldDefs.Add(QStringLiteral("Note"), ftWideMemo);
        Ds.CreateDataSet();
        Ds.Append();
        Ds.FieldByName(QStringLiteral("Note"))->SetAsVariant(valore);
        Ds.Post();
        Campo = Ds.FieldByName(QStringLiteral("Note"));
    }
};

} // namespace

TEST(RegoleMemo, ScritturaNelCampo)
{
    // A browsed record goes in edit and takes the text.
    {
        Note n(QStringLiteral("vecchio"));
        ScriviTestoMemo(n.Campo, QStringLiteral("vecchio"), QStringLiteral("nuovo"));
        EXPECT_EQ(n.Ds.State(), dsEdit);
        EXPECT_EQ(n.Campo->AsString(), QStringLiteral("nuovo"));
    }
    // A record being inserted stays so.
    {
        Note n(QVariant{});
        // Campo follows the current record, so the text lands in this new row and not in the
        // posted NULL one.
        n.Ds.Append();
        ScriviTestoMemo(n.Campo, QString(), QStringLiteral("prima nota"));
        EXPECT_EQ(n.Ds.State(), dsInsert);
        EXPECT_EQ(n.Campo->AsString(), QStringLiteral("prima nota"));
    }
    // What the editor showed, saved untouched, leaves the stored bytes alone: CR LF, control
    // characters, a NULL.
    {
        const QString binario = QStringLiteral("a\r\nb") + QChar(0) + QChar(1) + QStringLiteral("\tc\r\n");
        Note n(binario);
        // The editor's view of binario has LF line ends and lacks characters 0 and 1, but keeps
        // the tab. Equal old and new texts mean no change, so this reduced view must not overwrite
        // the field, although the record still enters edit.
        ScriviTestoMemo(n.Campo, QStringLiteral("a\nb\tc\n"), QStringLiteral("a\nb\tc\n"));
        EXPECT_EQ(n.Ds.State(), dsEdit);
        EXPECT_EQ(n.Campo->AsString(), binario);
        Note vuoto(QVariant{});
        // Writing the empty text here would turn the NULL into an empty string.
        ScriviTestoMemo(vuoto.Campo, QString(), QString());
        EXPECT_TRUE(vuoto.Campo->IsNull());
    }
    // A changed text keeps the field's CR LF line ends.
    {
        Note n(QStringLiteral("uno\r\ndue"));
        // The editor text uses LF only; the stored CR LF decides the style, so the added line
        // before "tre" gets CR LF too. A field stored with LF stays LF.
        ScriviTestoMemo(n.Campo, QStringLiteral("uno\ndue"), QStringLiteral("uno\ndue\ntre"));
        EXPECT_EQ(n.Campo->AsString(), QStringLiteral("uno\r\ndue\r\ntre"));
        Note lf(QStringLiteral("uno\ndue"));
        ScriviTestoMemo(lf.Campo, QStringLiteral("uno\ndue"), QStringLiteral("uno\ndue\ntre"));
        EXPECT_EQ(lf.Campo->AsString(), QStringLiteral("uno\ndue\ntre"));
    }
}
