/*
 * Exercises an in-memory client dataset and the classes around it: fields, data sources, data
 * links and row providers. Most tests build a small table with Tabella, change it through the
 * Append or Edit, SetAs..., Post sequence, and compare the names in view, as listed by Nomi, or
 * the change count with expected values. Behaviour that needs a hook is reached by assigning event
 * handlers or by small local subclasses that record what they are given. The tests share no data,
 * so each one builds its own datasets and can run alone. Within a test the steps build on one
 * another, since the cursor, the edit state and the change log carry over from one step to the
 * next.
 */
#include "base/errori.h"
#include "data/client_dataset.h"
#include "data/riga.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui_scriptata.h"

#include <QBuffer>
#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>
#include <gtest/gtest.h>

namespace {
// A scratch in-memory table: Id, Nome, Qta.
std::unique_ptr<TXCustomClientDataSet> Tabella(std::initializer_list<std::tuple<int, const char *, double>> righe)
{
    // The caller owns the returned dataset, which is open, in browse state and on its first row.
    auto ds = std::make_unique<TXCustomClientDataSet>();
    ds->setObjectName(QStringLiteral("cdsProva"));
    ds->FieldDefs.Add(QStringLiteral("Id"), ftInteger);
    ds->FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 30);
    ds->FieldDefs.Add(QStringLiteral("Qta"), ftFloat);
    ds->CreateDataSet();
    // The starting rows are posted with logging off so that they count as original data.
    // ChangeCount therefore starts at 0, and a test that makes one edit can expect exactly 1.
    ds->SetLogChanges(false);
    for (const auto &[id, nome, qta] : righe) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Id"))->SetAsInteger(id);
        ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QString::fromUtf8(nome));
        ds->FieldByName(QStringLiteral("Qta"))->SetAsFloat(qta);
        ds->Post();
    }
    // From here on each change a test makes is logged and can be undone or counted.
    ds->SetLogChanges(true);
    ds->First();
    return ds;
}

// Lists the names in view order, so both the active index and the filter show in the result. It
// moves the cursor and then puts it back. Call it while browsing: moving away from a record in
// edit would post or cancel it.
QStringList Nomi(TXCustomClientDataSet &ds)
{
    QStringList l;
    const TBookmark b = ds.GetBookmark();
    // Controls are disabled so that linked listeners are not told of each step of the walk; the
    // EnableControls call below must balance it.
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next())
        l << ds.FieldByName(QStringLiteral("Nome"))->AsString();
    // The bookmark can be unusable, for instance when its row is filtered out. The cursor then
    // stays where the loop left it, at the end.
    if (ds.BookmarkValid(b))
        ds.GotoBookmark(b);
    ds.EnableControls();
    return l;
}

// Turns each notification a link receives into a short word, in order of arrival, so that a test
// can check which ones came or that none did.
class LinkRegistratore : public TDataLink {
public:
    QStringList Eventi;

protected:
    void ActiveChanged() override { Eventi << QStringLiteral("active"); }
    void EditingChanged() override { Eventi << QStringLiteral("editing"); }
    // A null field means the whole record changed and is logged as "record"; otherwise the entry
    // names the field, for example "field:Nome".
    void RecordChanged(TField *f) override { Eventi << (f ? QStringLiteral("field:") + f->FieldName() : QStringLiteral("record")); }
    void DataSetChanged() override { Eventi << QStringLiteral("dataset"); }
    void DataSetScrolled(int) override { Eventi << QStringLiteral("scroll"); }
};
}  // namespace

TEST(ClientDataSet, OrdineDegliEventiDiModifica)
{
    auto ds = Tabella({{1, "Rossi", 1}, {2, "Bianchi", 2}});
    QStringList eventi;
    // Builds one logging handler per event. The name is captured by value, because the parameter
    // is gone when the handler runs, while the list is captured by reference and must outlive the
    // dataset's use of it.
    auto registra = [&](const char *nome) { return [&eventi, nome](TDataSet *) { eventi << QString::fromLatin1(nome); }; };
    ds->BeforeEdit = registra("BeforeEdit");
    ds->AfterEdit = registra("AfterEdit");
    ds->BeforePost = registra("BeforePost");
    ds->AfterPost = registra("AfterPost");
    ds->BeforeScroll = registra("BeforeScroll");
    ds->AfterScroll = registra("AfterScroll");
    ds->BeforeInsert = registra("BeforeInsert");
    ds->AfterInsert = registra("AfterInsert");
    // The handler writes a default into Qta, which lets the test check below that a value set at
    // this point does not mark the record as modified.
    ds->OnNewRecord = [&](TDataSet *d) {
        eventi << QStringLiteral("OnNewRecord");
        d->FieldByName(QStringLiteral("Qta"))->SetAsFloat(5);
    };
    // Only Nome has a change handler, so the default written to Qta adds no OnChange entry to the
    // list.
    ds->FieldByName(QStringLiteral("Nome"))->OnChange = [&](TField *) { eventi << QStringLiteral("OnChange"); };

    ds->Edit();
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Verdi"));
    // Moving while editing posts the record first.
    ds->Next();
    EXPECT_EQ(eventi, (QStringList{"BeforeEdit", "AfterEdit", "OnChange", "BeforePost", "AfterPost", "BeforeScroll",
                                   "AfterScroll"}));
    // Cleared so that the second expectation covers only the events of Append. Scrolling to the
    // new record is reported inside the insert, between BeforeInsert and AfterInsert.
    eventi.clear();
    ds->Append();
    EXPECT_EQ(eventi, (QStringList{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    EXPECT_FALSE(ds->Modified());  // the new record's defaults do not count as a change
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Qta"))->AsFloat(), 5);
    // Cancelling discards the new row, so two remain, while the edit of the first row, already
    // posted by Next, stays.
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(Nomi(*ds), (QStringList{"Verdi", "Bianchi"}));
}

// Counterpart of the previous test: with no field written, leaving the record drops the edit
// instead of posting it, so nothing reaches the change log.
TEST(ClientDataSet, ScorrereSenzaModificheAnnullaLaModifica)
{
    auto ds = Tabella({{1, "Rossi", 1}, {2, "Bianchi", 2}});
    ds->Edit();
    ds->Next();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->ChangeCount(), 0);
}

TEST(ClientDataSet, StatiEBofEof)
{
    auto ds = Tabella({{1, "A", 1}, {2, "B", 2}, {3, "C", 3}});
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    // MoveBy returns the rows really travelled: from row 1 of 3, a request for 5 stops after 2.
    // Trying to go past the last row is what sets Eof, with the cursor still on row 3.
    EXPECT_EQ(ds->MoveBy(5), 2);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 3);
    ds->SetRecNo(2);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("B"));
    // Starting from row 2, the first Prior reaches row 1 and the second finds nothing before it,
    // which sets Bof.
    ds->Prior();
    ds->Prior();
    EXPECT_TRUE(ds->Bof());
    // In browse state a field cannot be written; Edit, Append or SetKey has to come first.
    EXPECT_THROW(ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("x")), EDatabaseError);
    ds->Close();
    EXPECT_EQ(ds->State(), dsInactive);
    EXPECT_THROW(ds->Edit(), EDatabaseError);
}

TEST(ClientDataSet, CampiRichiestiEValoriPrecedenti)
{
    auto ds = Tabella({{1, "Rossi", 1}});
    ds->FieldByName(QStringLiteral("Nome"))->SetRequired(true);
    ds->Append();
    ds->FieldByName(QStringLiteral("Id"))->SetAsInteger(2);
    // Caught by hand instead of with EXPECT_THROW because the message text is checked too. FAIL
    // ends the test if the post goes through.
    try {
        ds->Post();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'Nome' must have a value"));
    }
    // A refused post leaves the record in insert state with its values, so the user could correct
    // it; here it is cancelled, which brings the cursor back to the only row.
    EXPECT_EQ(ds->State(), dsInsert);
    ds->Cancel();
    ds->Edit();
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Neri"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nome"))->OldValue().toString(), QStringLiteral("Rossi"));
    ds->Post();
    // The old value outlives the post: it is the value before the logged change, not the one
    // before the latest assignment, and it goes with the usModified status.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nome"))->OldValue().toString(), QStringLiteral("Rossi"));
    EXPECT_EQ(ds->UpdateStatus(), usModified);
}

TEST(ClientDataSet, OnValidateVedeIlNuovoValoreEPuoRifiutarlo)
{
    auto ds = Tabella({{1, "Rossi", 1}});
    QString visto;
    // During validation the field already reads as the new value, though it has not been accepted
    // yet. An exception thrown here refuses it, and the field goes back to what it held before the
    // assignment.
    ds->FieldByName(QStringLiteral("Nome"))->OnValidate = [&](TField *f) {
        visto = f->AsString();
        if (visto == QLatin1String("NO"))
            throw EXError(QStringLiteral("rifiutato"));
    };
    ds->Edit();
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Gialli"));
    EXPECT_EQ(visto, QStringLiteral("Gialli"));
    EXPECT_THROW(ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("NO")), EXError);
    // The refused "NO" leaves the last accepted value of the same edit, "Gialli", and not the
    // stored "Rossi".
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Gialli"));
}

TEST(ClientDataSet, ErroreDiPostConRiprovaLimitata)
{
    auto ds = Tabella({{1, "Rossi", 1}});
    ds->BeforePost = [](TDataSet *d) {
        if (d->FieldByName(QStringLiteral("Qta"))->AsFloat() < 0)
            throw EXError(QStringLiteral("quantità negativa"));
    };
    ds->FieldByName(QStringLiteral("Qta"))->SetRequired(true);
    int chiamate = 0;
    // The handler can repair the record and ask for another attempt through the action it sets. It
    // runs once here: the first attempt fails on the empty required field, it writes 3, and the
    // second attempt passes.
    ds->OnPostError = [&](TDataSet *d, const std::exception &, TDataAction &azione) {
        ++chiamate;
        d->FieldByName(QStringLiteral("Qta"))->SetAsFloat(3);
        azione = daRetry;
    };
    ds->Edit();
    ds->FieldByName(QStringLiteral("Qta"))->Clear();
    ds->Post();  // the handler fills the required field and retries
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Qta"))->AsFloat(), 3);

    // A handler that always retries gives up with an error instead of looping forever.
    ds->OnPostError = [&](TDataSet *, const std::exception &, TDataAction &azione) { azione = daRetry; };
    // Nothing is repaired this time, so each attempt fails for the same reason until the retries
    // run out.
    ds->Edit();
    ds->FieldByName(QStringLiteral("Qta"))->Clear();
    EXPECT_THROW(ds->Post(), EXError);
    // The failed post leaves the record in edit, which is why the next Post can be called without
    // another Edit.
    EXPECT_EQ(ds->State(), dsEdit);
    // With daAbort the caller gets EAbort in place of the original error.
    ds->OnPostError = [&](TDataSet *, const std::exception &, TDataAction &azione) { azione = daAbort; };
    EXPECT_THROW(ds->Post(), EAbort);
}

// Follows the change log through its three ways out: undoing everything, undoing one row, and
// merging the changes into the original data.
TEST(ClientDataSet, RegistroModificheAnnullaEFonde)
{
    auto ds = Tabella({{1, "A", 1}, {2, "B", 2}, {3, "C", 3}});
    ds->Edit();
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("A2"));
    ds->Post();
    ds->Next();
    ds->Delete();
    ds->Append();
    ds->FieldByName(QStringLiteral("Id"))->SetAsInteger(4);
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("D"));
    ds->Post();
    // One entry per row touched: A renamed to A2, B deleted, D added.
    EXPECT_EQ(ds->ChangeCount(), 3);
    EXPECT_EQ(Nomi(*ds), (QStringList{"A2", "C", "D"}));
    // Undoing all changes brings back the deleted B in its old place, restores A's name and
    // removes D.
    ds->CancelUpdates();
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(Nomi(*ds), (QStringList{"A", "B", "C"}));

    ds->First();
    ds->Edit();
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("A3"));
    ds->Post();
    // Reverts only the current row, to its original value A.
    ds->RevertRecord();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("A"));
    ds->Delete();
    // Merging makes the deletion final: the log is empty and there is no longer an original A to
    // go back to.
    ds->MergeChangeLog();
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(Nomi(*ds), (QStringList{"B", "C"}));
}

TEST(ClientDataSet, FiltroEspressioneEventoEDoFilterRecordInOrdine)
{
    // Adds the third filter stage, an override, which notes the name of each row that reaches it
    // and refuses "C".
    class Filtrato : public TXCustomClientDataSet {
    public:
        QStringList Visti;
        void DoFilterRecord(TDataSet *, bool &accetta) override
        {
            Visti << FieldByName(QStringLiteral("Nome"))->AsString();
            accetta = FieldByName(QStringLiteral("Nome"))->AsString() != QLatin1String("C");
        }
    } ds;
    ds.FieldDefs.Add(QStringLiteral("Id"), ftInteger);
    ds.FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 10);
    ds.CreateDataSet();
    // Gives Ids 0 to 4 the names A to E, so each filter stage has exactly one row of its own to
    // refuse.
    for (int i = 0; i < 5; ++i) {
        ds.Append();
        ds.FieldByName(QStringLiteral("Id"))->SetAsInteger(i);
        ds.FieldByName(QStringLiteral("Nome"))->SetAsString(QString(QChar(u'A' + i)));
        ds.Post();
    }
    ds.SetFilter(QStringLiteral("Id >= 1"));
    ds.OnFilterRecord = [](TDataSet *d, bool &accetta) { accetta = d->FieldByName(QStringLiteral("Nome"))->AsString() != QLatin1String("B"); };
    // Filtering is switched on after the expression and the handler are in place. Id 0 (A) fails
    // the expression, B fails the handler, C fails the override, and D and E remain.
    ds.SetFiltered(true);
    EXPECT_EQ(Nomi(ds), (QStringList{"D", "E"}));
    // The expression refused A, the handler refused B: only the others reached DoFilterRecord.
    EXPECT_EQ(ds.Visti.mid(0, 3), (QStringList{"C", "D", "E"}));

    // A posted row that no longer passes leaves the view.
    ds.First();
    ds.Edit();
    ds.FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("C"));
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("E"));
    ds.SetFiltered(false);
    // The filter only hides rows; with it off all five are back, including the renamed one.
    EXPECT_EQ(ds.RecordCount(), 5);
}

// Without an order an edited row keeps its place and stays current, in the middle as at the ends.
TEST(ClientDataSet, RigaModificataRestaAlSuoPostoSenzaOrdine)
{
    auto ds = Tabella({{1, "A", 1}, {2, "B", 2}, {3, "C", 3}, {4, "D", 4}});
    // Row 2 lies in the middle, 1 and 4 at the ends. Each gets ten times its own position as
    // quantity, so a value written to the wrong row would show.
    for (int recNo : {2, 1, 4}) {
        ds->SetRecNo(recNo);
        ds->Edit();
        ds->FieldByName(QStringLiteral("Qta"))->SetAsFloat(10 * recNo);
        ds->Post();
        EXPECT_EQ(ds->RecNo(), recNo);
        EXPECT_DOUBLE_EQ(ds->FieldByName(QStringLiteral("Qta"))->AsFloat(), 10.0 * recNo);
    }
    EXPECT_EQ(Nomi(*ds), (QStringList{"A", "B", "C", "D"}));
    // Steps back from the last row edited to check that it still has its right neighbour, C.
    ds->Last();
    ds->Prior();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("C"));
}

TEST(ClientDataSet, ErroreNelFiltroMostratoEFiltroContinua)
{
    // Created before the filter is switched on, so that the error message shown while filtering is
    // collected here.
    UiScriptata ui;
    auto ds = Tabella({{1, "A", 1}, {2, "B", 2}});
    // For Id 1 it throws before touching the flag, so the row is judged by the value the flag had
    // on entry.
    ds->OnFilterRecord = [](TDataSet *d, bool &accetta) {
        if (d->FieldByName(QStringLiteral("Id"))->AsInteger() == 1)
            throw EXError(QStringLiteral("errore del filtro"));
        accetta = true;
    };
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 2);  // the accept flag stood at true when it failed
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{QStringLiteral("errore del filtro")});
}

TEST(ClientDataSet, IndiciOrdineDopoModificheEStabilita)
{
    // The rows are added out of order in both Id and name, so a tie on Qta broken by either would
    // give a different list from the insertion order expected below.
    auto ds = Tabella({{3, "C", 1}, {1, "A", 2}, {2, "B", 1}, {4, "D", 2}});
    ds->SetIndexFieldNames(QStringLiteral("Qta"));
    // Equal keys keep the order the rows were added in.
    EXPECT_EQ(Nomi(*ds), (QStringList{"C", "B", "A", "D"}));
    ds->AddIndex(QStringLiteral("PerNomeDesc"), QStringLiteral("Nome"), TIndexOptions(ixDescending));
    ds->SetIndexName(QStringLiteral("PerNomeDesc"));
    EXPECT_EQ(Nomi(*ds), (QStringList{"D", "C", "B", "A"}));
    // In descending order the last row is A. Renamed to Z it belongs first, hence RecNo 1 after
    // the post.
    ds->Last();
    ds->Edit();
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Z"));
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 1);  // the edited row moved to its place and stays current
    EXPECT_EQ(Nomi(*ds), (QStringList{"Z", "D", "C", "B"}));
    // A row appended under an active index does not stay at the end: "Ca" is greater than "C", so
    // in descending order it goes just before it.
    ds->Append();
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Ca"));
    ds->Post();
    EXPECT_EQ(Nomi(*ds), (QStringList{"Z", "D", "Ca", "C", "B"}));
    ds->AddIndex(QStringLiteral("CI"), QStringLiteral("Nome"), TIndexOptions(ixCaseInsensitive));
    ds->SetIndexName(QStringLiteral("CI"));
    // A key search compares as the active index does, so under the case-insensitive one "ca" finds
    // "Ca".
    EXPECT_TRUE(ds->FindKey({QStringLiteral("ca")}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Ca"));
    EXPECT_FALSE(ds->FindKey({QStringLiteral("X")}));
    // An empty index name removes the active order, and with no key to search on FindKey throws
    // instead of returning false.
    ds->SetIndexName(QString());
    EXPECT_THROW(ds->FindKey({1}), EDatabaseError);
}

// A sort over one text key orders as the texts' comparison does, whatever their first units: case
// variants, units beyond ASCII that fold onto ASCII letters (the Kelvin sign, the long s), a
// surrogate pair, U+0000 and U+FFFF, texts that share their first four units or end within them,
// empty and null texts; equal keys keep the order the rows were added in.
TEST(ClientDataSet, OrdineTestiComeIlConfronto)
{
    QStringList testi{QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("Abcd"), QStringLiteral("abcde"),
                      QStringLiteral("abcdf"), QStringLiteral("abcD"), QStringLiteral("ab"), QStringLiteral("a"),
                      QString(QChar(u'a')) + QChar(u'\0'), QStringLiteral("_b"), QStringLiteral("[b"),
                      QStringLiteral("Zeta"), QStringLiteral("zeta"), QStringLiteral("\u212Aelvin"),
                      QStringLiteral("kelvin"), QStringLiteral("Kelvin"), QStringLiteral("\u017Fole"),
                      QStringLiteral("sole"), QStringLiteral("Sole"), QStringLiteral("caff\u00E8"),
                      QStringLiteral("caffe"), QStringLiteral("CAFF\u00C8"), QStringLiteral("\u00E8"),
                      QStringLiteral("\U0001F600x"), QStringLiteral("\uFFFFa"), QStringLiteral("~"),
                      QStringLiteral("abc"), QStringLiteral(""), QString(), QStringLiteral("a\u00E9b"),
                      QStringLiteral("A\u00C9b"), QStringLiteral("1234"), QStringLiteral("12345"), QString()};
    // Some hundreds more, of a few letters each, so that the sort meets long runs of equal prefixes.
    quint32 seme = 12345;
    for (int i = 0; i < 600; ++i) {
        QString t;
        // Lengths run from 0 to 6. With length 0 nothing is appended and the text stays null, so
        // the generated part adds null keys as well.
        const int lunghezza = int(seme % 7);
        for (int c = 0; c < lunghezza; ++c) {
            // The product wraps around in unsigned arithmetic, which is well defined and part of
            // the generator.
            seme = seme * 1103515245u + 12345u;
            static const char16_t lettere[] = u"aAbB_~\u00E8\u212A";
            // The letter is chosen from the higher bits because the low bits of such a generator
            // repeat after a few steps. The modulus 8 covers the eight letters and leaves out the
            // array's closing zero.
            t += QChar(lettere[(seme >> 16) % 8]);
        }
        // This extra step is needed for length 0: the inner loop does not advance the seed then,
        // and without it all following texts would have length 0 too.
        seme = seme * 1103515245u + 12345u;
        testi << t;
    }
    auto ds = std::make_unique<TXCustomClientDataSet>();
    ds->FieldDefs.Add(QStringLiteral("Id"), ftInteger);
    ds->FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 30);
    ds->CreateDataSet();
    for (int i = 0; i < testi.size(); ++i) {
        ds->Append();
        // Id holds the position in the list of texts, so an order of rows can be compared as a
        // list of integers, and equal texts can still be told apart.
        ds->FieldByName(QStringLiteral("Id"))->SetAsInteger(i);
        // A null text leaves the field unset, while an empty one is written. The expected order
        // puts null before empty, so the table has to keep the two distinct.
        if (!testi[i].isNull())
            ds->FieldByName(QStringLiteral("Nome"))->SetAsString(testi[i]);
        ds->Post();
    }
    ds->AddIndex(QStringLiteral("CS"), QStringLiteral("Nome"), {});
    ds->AddIndex(QStringLiteral("CI"), QStringLiteral("Nome"), TIndexOptions(ixCaseInsensitive));
    ds->AddIndex(QStringLiteral("CSDesc"), QStringLiteral("Nome"), TIndexOptions(ixDescending));
    ds->AddIndex(QStringLiteral("CIDesc"), QStringLiteral("Nome"), TIndexOptions(ixCaseInsensitive) | ixDescending);
    // Pairs each index with the comparison it must match. The same rows are sorted by the standard
    // library and by the dataset, and the two lists of positions must be equal.
    for (const auto &[indice, cs, desc] : {std::tuple{"CS", Qt::CaseSensitive, false},
                                           std::tuple{"CI", Qt::CaseInsensitive, false},
                                           std::tuple{"CSDesc", Qt::CaseSensitive, true},
                                           std::tuple{"CIDesc", Qt::CaseInsensitive, true}}) {
        std::vector<int> atteso(testi.size());
        std::iota(atteso.begin(), atteso.end(), 0);
        // The bindings are copied into named captures because a lambda cannot capture structured
        // bindings directly before C++20.
        std::stable_sort(atteso.begin(), atteso.end(), [&, cs = cs, desc = desc](int a, int b) {
            const bool na = testi[a].isNull(), nb = testi[b].isNull();
            // Two nulls are equal and a null comes before any text, the empty one included; in a
            // descending index the nulls therefore come last.
            int c = na || nb ? (na == nb ? 0 : (na ? -1 : 1)) : QStringView(testi[a]).compare(testi[b], cs);
            // Descending order reverses the test and not the finished list. Reversing the list
            // would also turn round the rows with equal keys, which have to keep insertion order.
            return desc ? c > 0 : c < 0;
        });
        ds->SetIndexName(QString::fromLatin1(indice));
        std::vector<int> ottenuto;
        for (ds->First(); !ds->Eof(); ds->Next())
            ottenuto.push_back(ds->FieldByName(QStringLiteral("Id"))->AsInteger());
        EXPECT_EQ(ottenuto, atteso) << indice;
    }
}

// A text read straight from the stored record is the text AsString gives; the record in edit, a
// number and a null read as AsString does. A display row's stored record is there without a move,
// except the one in edit.
TEST(ClientDataSet, TestoDirettoERigaInVista)
{
    auto ds = Tabella({{1, "Rossi", 1.5}, {2, "Bianchi", 2}});
    TField *nome = ds->FieldByName(QStringLiteral("Nome"));
    TField *qta = ds->FieldByName(QStringLiteral("Qta"));
    // Room for the text when one has to be made. It stays empty when the field can hand out a view
    // of the stored text, which the check below relies on.
    QString appoggio;
    ds->First();
    EXPECT_EQ(nome->TestoDiretto(appoggio).toString(), QStringLiteral("Rossi"));
    EXPECT_TRUE(appoggio.isEmpty());  // no copy made
    EXPECT_EQ(qta->TestoDiretto(appoggio).toString(), qta->AsString());
    ds->Edit();
    nome->SetAsString(QStringLiteral("Verdi"));
    EXPECT_EQ(nome->TestoDiretto(appoggio).toString(), QStringLiteral("Verdi"));
    // Row positions count from 0. Position 0 is the record in edit, whose stored copy is out of
    // date, so null is returned; position 2 is past the end of the two rows and gives null as
    // well.
    EXPECT_EQ(ds->RigaInVista(0), nullptr);
    ASSERT_NE(ds->RigaInVista(1), nullptr);
    EXPECT_EQ(ds->RigaInVista(1)->Testo(nome->FieldNo()).toString(), QStringLiteral("Bianchi"));
    EXPECT_EQ(ds->RigaInVista(2), nullptr);
    // Clears the name before posting, so that the stored record now holds a null in that column.
    nome->Clear();
    ds->Post();
    EXPECT_TRUE(nome->TestoDiretto(appoggio).isEmpty());
    EXPECT_EQ(ds->RecNo(), 1);
    // Once posted, the row has a stored record to show again. It is asked for afresh, since no
    // pointer was available during the edit.
    ASSERT_NE(ds->RigaInVista(0), nullptr);
    EXPECT_TRUE(ds->RigaInVista(0)->IsNull(nome->FieldNo()));
}

// The active key is worked out once and kept: an index definition changed in place, or the same
// index over a structure made again with its fields elsewhere, orders by what they say now.
TEST(ClientDataSet, ChiaveAttivaSegueIndiciEStruttura)
{
    auto ds = Tabella({{2, "B", 1}, {1, "A", 2}});
    ds->AddIndex(QStringLiteral("Chiave"), QStringLiteral("Id"), {});
    ds->SetIndexName(QStringLiteral("Chiave"));
    EXPECT_EQ(Nomi(*ds), (QStringList{"A", "B"}));
    // The definition is changed directly, with no call that selects the index again. The row added
    // next must already be placed by Qta descending: A with 2, C with 1.5, B with 1.
    ds->IndexDefs[0].Fields = QStringLiteral("Qta");
    ds->IndexDefs[0].Options = TIndexOptions(ixDescending);
    ds->Append();
    ds->FieldByName(QStringLiteral("Id"))->SetAsInteger(3);
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("C"));
    ds->FieldByName(QStringLiteral("Qta"))->SetAsFloat(1.5);
    ds->Post();
    EXPECT_EQ(Nomi(*ds), (QStringList{"A", "C", "B"}));

    ds->SetIndexFieldNames(QStringLiteral("Id"));
    EXPECT_EQ(Nomi(*ds), (QStringList{"A", "B", "C"}));
    ds->Close();
    // Rebuilds the structure with Nome first, so Id moves from the first column to the second
    // while the order by Id stays selected. A key still bound to the first column would sort by
    // name and give W, X, Y instead of Y, X, W.
    ds->FieldDefs.Clear();
    ds->FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 30);
    ds->FieldDefs.Add(QStringLiteral("Id"), ftInteger);
    ds->CreateDataSet();
    for (const auto &[id, nome] : {std::pair{2, "X"}, std::pair{1, "Y"}, std::pair{3, "W"}}) {
        ds->Append();
        ds->FieldByName(QStringLiteral("Id"))->SetAsInteger(id);
        ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QString::fromLatin1(nome));
        ds->Post();
    }
    EXPECT_EQ(Nomi(*ds), (QStringList{"Y", "X", "W"}));
}

TEST(ClientDataSet, LocateELookup)
{
    auto ds = Tabella({{1, "Rossi", 1}, {2, "Rossetti", 2}, {3, "Bianchi", 3}});
    struct Caso {
        QString valore;
        TLocateOptions opzioni;
        int atteso;  // Id found, 0 for none
    };
    // With no options the match is exact and case-sensitive, so "rossi" and "Ross" find nothing. A
    // partial "Ross" also fits Rossetti, but the first matching row, Rossi, wins.
    const Caso casi[] = {
        {QStringLiteral("Rossi"), {}, 1},
        {QStringLiteral("rossi"), {}, 0},
        {QStringLiteral("rossi"), loCaseInsensitive, 1},
        {QStringLiteral("Ross"), loPartialKey, 1},
        {QStringLiteral("bia"), TLocateOptions(loPartialKey) | loCaseInsensitive, 3},
        {QStringLiteral("Ross"), {}, 0},
    };
    for (const Caso &c : casi) {
        // Each case starts from the first row, so the row found by the previous one has no
        // influence.
        ds->First();
        const bool trovato = ds->Locate(QStringLiteral("Nome"), c.valore, c.opzioni);
        EXPECT_EQ(trovato, c.atteso != 0) << qPrintable(c.valore);
        if (trovato) {
            EXPECT_EQ(ds->FieldByName(QStringLiteral("Id"))->AsInteger(), c.atteso) << qPrintable(c.valore);
        }
    }
    ds->First();
    // Several fields are separated by semicolons and take their values from the list by position.
    EXPECT_TRUE(ds->Locate(QStringLiteral("Id;Qta"), QVariantList{2, 2.0}, {}));
    EXPECT_EQ(ds->RecNo(), 2);
    // Names as the rules write them: in another case, with blanks around; fewer values than names.
    EXPECT_TRUE(ds->Locate(QStringLiteral(" NOME "), QStringLiteral("Bianchi"), {}));
    EXPECT_EQ(ds->RecNo(), 3);
    // One value for two names is not taken as a shorter key: the search fails and the cursor stays
    // on row 3.
    EXPECT_FALSE(ds->Locate(QStringLiteral("Id;Qta"), QVariantList{2}, {}));
    EXPECT_EQ(ds->RecNo(), 3);
    ds->First();
    EXPECT_EQ(ds->Lookup(QStringLiteral("Id"), 3, QStringLiteral("Nome")).toString(), QStringLiteral("Bianchi"));
    EXPECT_EQ(ds->RecNo(), 1);  // a lookup does not move
    // No match gives an invalid variant, which tells the caller apart from a row found.
    EXPECT_FALSE(ds->Lookup(QStringLiteral("Id"), 9, QStringLiteral("Nome")).isValid());
}

TEST(ClientDataSet, SegnalibriSopravvivonoAOrdinamentoEFiltro)
{
    auto ds = Tabella({{1, "C", 1}, {2, "A", 2}, {3, "B", 3}});
    ds->Locate(QStringLiteral("Id"), 2, {});
    // Marks the row with Id 2, at position 2. Sorting by name moves it to position 1, and going to
    // the bookmark must still reach it, so the mark follows the record and not its position.
    const TBookmark b = ds->GetBookmark();
    ds->SetIndexFieldNames(QStringLiteral("Nome"));
    ds->Last();
    ds->GotoBookmark(b);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("A"));
    // A bookmark to a row hidden by the filter is not valid, but it is not lost: it works again
    // once the filter is off.
    ds->SetFilter(QStringLiteral("Id <> 2"));
    ds->SetFiltered(true);
    EXPECT_FALSE(ds->BookmarkValid(b));
    ds->SetFiltered(false);
    EXPECT_TRUE(ds->BookmarkValid(b));
}

// A run of fields read as integers at once reads each as its AsInteger, a NULL as 0: from the stored
// record, from the edit buffer, and the value being written while a field is validated.
TEST(ClientDataSet, InteriCampiComeAsInteger)
{
    TXCustomClientDataSet ds;
    // One field for each type to convert, plus a last integer that stays null. Only the first pair
    // names its type, and the type of the whole list is deduced from it. The text field alone
    // needs a size.
    for (auto [nome, tipo] : {std::pair{"P", ftSmallint}, {"I", ftInteger}, {"G", ftLargeint}, {"Q", ftFloat},
                              {"T", ftWideString}, {"B", ftBoolean}, {"Z", ftInteger}})
        ds.FieldDefs.Add(QString::fromLatin1(nome), tipo, tipo == ftWideString ? 10 : 0);
    ds.CreateDataSet();
    ds.Append();
    // Values in field order. As integers they read -7, 123456, 42, 2 (the fraction of 2.5 is
    // dropped), 17 from text, 1 from true, and 0 for the null.
    const QVariantList valori{-7, 123456, 42, 2.5, QStringLiteral("17"), true, QVariant()};
    for (int i = 0; i < valori.size(); ++i)
        ds.Fields()[i]->SetAsVariant(valori[i]);
    ds.Post();
    const auto letti = [&ds] {
        std::vector<int> v(size_t(ds.FieldCount()));
        // Both ends of the run are included, so the target needs last - first + 1 places; here
        // that is the field count.
        InteriCampi(&ds, 0, ds.FieldCount() - 1, v.data());
        return v;
    };
    // Number fields are read directly even when null, so their own AsInteger has to give 0; for
    // other kinds a null is turned into 0 here.
    const auto uno = [](const TField *f) { return f->Genere() == TField::TGenere::Numero || !f->IsNull() ? f->AsInteger() : 0; };
    const std::vector<int> attesi{-7, 123456, 42, 2, 17, 1, 0};
    EXPECT_EQ(letti(), attesi);
    for (int i = 0; i < ds.FieldCount(); ++i)
        EXPECT_EQ(attesi[size_t(i)], uno(ds.Fields()[i])) << i;
    // The output starts at the first field asked for: fields 1 and 2 land in places 0 and 1.
    std::vector<int> parte(2);
    InteriCampi(&ds, 1, 2, parte.data());
    EXPECT_EQ(parte, (std::vector<int>{123456, 42}));

    ds.Edit();
    ds.FieldByName(QStringLiteral("I"))->SetAsInteger(9);
    EXPECT_EQ(letti()[1], 9);
    std::vector<int> inValidazione;
    // Reads the whole run from inside the validation of P, while its value 5 is still being
    // written.
    ds.FieldByName(QStringLiteral("P"))->OnValidate = [&](TField *) { inValidazione = letti(); };
    ds.FieldByName(QStringLiteral("P"))->SetAsInteger(5);
    // Stops the test if the handler never ran, since the vector would be empty and the next line
    // would read past its end.
    ASSERT_EQ(inValidazione.size(), attesi.size());
    EXPECT_EQ(inValidazione[0], 5);
    // After cancelling, the run comes from the stored record again, with neither the 9 nor the 5.
    ds.Cancel();
    EXPECT_EQ(letti(), attesi);
}

TEST(ClientDataSet, FindFieldSenzaRiguardoAlleMaiuscoleEPrimoDeiDoppioni)
{
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("Codice"), ftWideString, 10);
    ds.FieldDefs.Add(QStringLiteral("Altro"), ftInteger);
    ds.CreateDataSet();
    TField *codice = ds.FindField(QStringLiteral("Codice"));
    ASSERT_NE(codice, nullptr);
    EXPECT_EQ(ds.FindField(QStringLiteral("CODICE")), codice);
    EXPECT_EQ(ds.FindField(QStringLiteral("codice")), codice);
    auto *calcolato = new TXStringField(&ds);
    calcolato->SetFieldName(QStringLiteral("Extra"));
    calcolato->SetFieldKind(fkCalculated);
    calcolato->SetDataSet(&ds);
    EXPECT_EQ(ds.FindField(QStringLiteral("EXTRA")), calcolato);  // added after open: ordinary search
    // Closing takes away the fields made from the definitions, so a pointer found earlier should
    // be looked up again after reopening.
    ds.Close();
    EXPECT_EQ(ds.FindField(QStringLiteral("Codice")), nullptr);
}

// While controls are disabled, state changes are held back, and EnableControls reports the outcome
// once.
TEST(ClientDataSet, NotificheDiStatoSospeseConControlliDisabilitati)
{
    auto ds = Tabella({{1, "A", 1}});
    TDataSource sorgente;
    sorgente.SetDataSet(ds.get());
    LinkRegistratore link;
    link.SetDataSource(&sorgente);
    int cambiStato = 0;
    sorgente.OnStateChange = [&](TDataSource *) { ++cambiStato; };
    ds->DisableControls();
    ds->Close();
    EXPECT_EQ(cambiStato, 0);
    ds->EnableControls();
    EXPECT_EQ(cambiStato, 1);
    EXPECT_FALSE(link.Active());
    link.Eventi.clear();
    // Two changes happen while disabled, from closed to browse and from browse to edit, yet the
    // count goes only from 1 to 2. The link still learns the final state, editing.
    ds->DisableControls();
    ds->CreateDataSet();
    ds->Edit();
    EXPECT_EQ(cambiStato, 1);
    EXPECT_TRUE(link.Eventi.isEmpty());
    ds->EnableControls();
    EXPECT_EQ(cambiStato, 2);
    EXPECT_TRUE(link.Editing());
    // With controls enabled again the link follows the state at once.
    ds->Cancel();
    EXPECT_FALSE(link.Editing());
}

TEST(ClientDataSet, CancelConErroreBlobRileggeIlRecord)
{
    // Makes cancelling fail on demand: a nonzero Codice is thrown as the error code, while 0
    // leaves the normal cancel in place.
    class Motore : public TXCustomClientDataSet {
    public:
        int Codice = 0;

    protected:
        void InternalCancel() override
        {
            if (Codice)
                throw EDBClient(QStringLiteral("Invalid BLOB handle in record buffer."), Codice);
            TXCustomClientDataSet::InternalCancel();
        }
    } ds;
    // Supplies one row named "Server" and, when asked to read it again, the same key with the name
    // "Riletto", so the text tells which path the value came by.
    class Fornitore : public TXProvider {
    public:
        void LeggiDati(TFieldDefs &defs, const std::function<void(const QVariant *)> &riga) override
        {
            defs.Clear();
            // Marks Id as the key column, the one that identifies the row.
            defs.Add(QStringLiteral("Id"), ftInteger).ProviderFlags |= pfInKey;
            defs.Add(QStringLiteral("Nome"), ftWideString, 10);
            const QVariant v[] = {1, QStringLiteral("Server")};
            riga(v);
        }
        void ApplicaRiga(const TDelta &, const TDeltaRiga &) override {}
        QVector<QVariant> RileggiRiga(const TDelta &, const TDeltaRiga &) override
        {
            return {1, QStringLiteral("Riletto")};
        }
    } fornitore;
    // The provider has to be set before Open, which takes both the field definitions and the rows
    // from it.
    ds.SetProvider(&fornitore);
    ds.Open();
    int dopoCancel = 0;
    ds.AfterCancel = [&](TDataSet *) { ++dopoCancel; };
    ds.Edit();
    ds.FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Locale"));
    // With this code Cancel does not let the error out. The row is read again from the provider,
    // so neither the typed "Locale" nor the first "Server" remains, and AfterCancel still runs
    // once.
    ds.Codice = 10030;
    EXPECT_NO_THROW(ds.Cancel());
    EXPECT_EQ(dopoCancel, 1);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Riletto"));
    ds.Edit();
    // This other code is not handled that way, and the error reaches the caller.
    ds.Codice = 10031;
    EXPECT_THROW(ds.Cancel(), EDBClient);
}

TEST(ClientDataSet, FlussoConRegistroModificheERiapertura)
{
    auto ds = Tabella({{1, "A", 1.5}, {2, "B", 2}});
    ds->Edit();
    ds->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("A2"));
    ds->Post();
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    ds->SaveToStream(buf);
    // Writing leaves the position at the end of the buffer, so it must go back to the start before
    // loading.
    buf.seek(0);
    // No fields are defined here: the structure comes from the stream, together with the rows and
    // the change log.
    TXCustomClientDataSet copia;
    copia.LoadFromStream(buf);
    EXPECT_EQ(copia.RecordCount(), 2);
    EXPECT_EQ(copia.ChangeCount(), 1);
    EXPECT_EQ(copia.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("A2"));
    // The original value travels with the log, which is what lets the copy undo a change made
    // before saving.
    EXPECT_EQ(copia.FieldByName(QStringLiteral("Nome"))->OldValue().toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(copia.FieldByName(QStringLiteral("Qta"))->AsFloat(), 1.5);
    copia.CancelUpdates();
    EXPECT_EQ(copia.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("A"));

    // Bytes that are not in the saved format must end in an error rather than an empty dataset.
    // The buffer works on this array directly, so the array has to outlive it.
    QByteArray rotto("non sono dati");
    QBuffer cattivo(&rotto);
    cattivo.open(QIODevice::ReadOnly);
    TXCustomClientDataSet altro;
    EXPECT_THROW(altro.LoadFromStream(cattivo), EDatabaseError);
}

TEST(ClientDataSet, CloneCondivideIDati)
{
    auto ds = Tabella({{1, "A", 1}, {2, "B", 2}});
    TXCustomClientDataSet clone;
    clone.CloneCursor(ds.get(), true);
    EXPECT_EQ(clone.RecordCount(), 2);
    // The order belongs to the clone alone. Its last row is B, and renaming it to "0" moves it
    // first there, while the source still lists it second.
    clone.SetIndexFieldNames(QStringLiteral("Nome"));
    clone.Last();
    clone.Edit();
    clone.FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("0"));
    clone.Post();
    ds->Last();
    EXPECT_EQ(Nomi(*ds), (QStringList{"A", "0"}));
    // The edit made through the clone is counted in the source too, as the two share one change
    // log.
    EXPECT_EQ(ds->ChangeCount(), 1);
}

TEST(ClientDataSet, SolaLetturaEDatasetVuoto)
{
    auto ds = Tabella({});
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_THROW(ds->Delete(), EDatabaseError);
    ds->Edit();  // on an empty dataset edit inserts
    EXPECT_EQ(ds->State(), dsInsert);
    ds->Cancel();
    ds->SetReadOnly(true);
    EXPECT_THROW(ds->Append(), EDatabaseError);
    // Emptying the dataset is accepted even while it is read-only, unlike Append.
    ds->EmptyDataSet();
    EXPECT_EQ(ds->RecordCount(), 0);
}

TEST(ClientDataSet, ValidazioneAncheNellaChiaveDiRicerca)
{
    auto ds = Tabella({{1, "A", 1}, {2, "B", 2}});
    // A key search needs an active index; the key typed after SetKey is matched against this
    // order.
    ds->SetIndexFieldNames(QStringLiteral("Nome"));
    TField *nome = ds->FieldByName(QStringLiteral("Nome"));
    nome->SetReadOnly(true);
    int validazioni = 0;
    nome->OnValidate = [&](TField *) { ++validazioni; };
    ds->SetKey();
    nome->SetAsString(QStringLiteral("B"));  // read-only does not apply to a search key
    EXPECT_EQ(validazioni, 1);
    // Finding the key also leaves the key-entry state, so the read-only field refuses writing
    // again below.
    EXPECT_TRUE(ds->GotoKey());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Id"))->AsInteger(), 2);
    EXPECT_THROW(nome->SetAsString(QStringLiteral("C")), EDatabaseError);  // browsing again
}

TEST(ClientDataSet, DataSourceTrovaIlDatasetPerNome)
{
    // Builds the tree that the name is resolved in: application, then module, then dataset. The
    // dataset is created as a child of the module and is not deleted here.
    QObject applicazione;
    QObject modulo(&applicazione);
    modulo.setObjectName(QStringLiteral("DMIXCOM"));
    TXCustomClientDataSet *ds = new TXCustomClientDataSet(&modulo);
    ds->setObjectName(QStringLiteral("tAttivita"));
    TXDataSource sorgente;
    sorgente.KDataSet = QStringLiteral("DMIXCOM.tAttivita");
    // The text before the dot names the module and the text after it the dataset, both by object
    // name, searched from the object passed in.
    sorgente.Loaded(&applicazione);
    EXPECT_EQ(sorgente.DataSet(), ds);
    TXDataSource assente;
    assente.KDataSet = QStringLiteral("DMIXCOM.tNessuno");
    // A name that matches nothing leaves the source without a dataset and raises no error.
    assente.Loaded(&applicazione);
    EXPECT_EQ(assente.DataSet(), nullptr);
}

TEST(ClientDataSet, CampiCalcolatiELookupSulRecordCorrente)
{
    auto nazioni = std::make_unique<TXCustomClientDataSet>();
    nazioni->FieldDefs.Add(QStringLiteral("Sigla"), ftWideString, 2);
    nazioni->FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 30);
    nazioni->CreateDataSet();
    nazioni->AppendRecord({QStringLiteral("IT"), QStringLiteral("Italia")});
    nazioni->AppendRecord({QStringLiteral("FR"), QStringLiteral("Francia")});

    TXCustomClientDataSet clienti;
    // Names a field and attaches it to the dataset, then returns it so that creation and setup fit
    // on one line. The fields are made by hand here, since no definitions are added.
    auto dato = [&](TField *f, const char *nome) {
        f->SetFieldName(QString::fromLatin1(nome));
        f->SetDataSet(&clienti);
        return f;
    };
    dato(new TXStringField(&clienti), "Nome");
    dato(new TXStringField(&clienti), "Nazione");
    auto *qta = new TXNumericField(&clienti);
    dato(qta, "Qta");
    TField *doppio = dato(new TXNumericField(&clienti), "Doppio");
    doppio->SetFieldKind(fkCalculated);
    TField *paese = dato(new TXStringField(&clienti), "Paese");
    paese->SetFieldKind(fkLookup);
    // A plain pointer to the other table, which must stay alive while the field uses it. The value
    // of Nazione is searched in Sigla and the Nome of that row becomes the field's value, so "IT"
    // gives "Italia".
    paese->LookupDataSet = nazioni.get();
    paese->LookupKeyFields = QStringLiteral("Sigla");
    paese->LookupResultField = QStringLiteral("Nome");
    paese->KeyFields = QStringLiteral("Nazione");
    clienti.OnCalcFields = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("Doppio"))->SetAsFloat(d->FieldByName(QStringLiteral("Qta"))->AsFloat() * 2);
    };
    clienti.CreateDataSet();
    // Values fill the fields in the order they were attached. Only the three data fields get one;
    // Doppio and Paese, attached last, are worked out.
    clienti.AppendRecord({QStringLiteral("Rossi"), QStringLiteral("IT"), 2.5});
    clienti.AppendRecord({QStringLiteral("Dupont"), QStringLiteral("FR"), 1.0});
    clienti.First();
    EXPECT_DOUBLE_EQ(doppio->AsFloat(), 5.0);
    EXPECT_EQ(paese->AsString(), QStringLiteral("Italia"));
    clienti.Next();
    EXPECT_DOUBLE_EQ(doppio->AsFloat(), 2.0);
    EXPECT_EQ(paese->AsString(), QStringLiteral("Francia"));
    // While editing, calculated fields follow the values being typed.
    clienti.Edit();
    // Nothing is posted before the checks: 4 doubled gives 8, and the lookup already follows the
    // new country code.
    qta->SetAsFloat(4);
    clienti.FieldByName(QStringLiteral("Nazione"))->SetAsString(QStringLiteral("IT"));
    EXPECT_DOUBLE_EQ(doppio->AsFloat(), 8.0);
    EXPECT_EQ(paese->AsString(), QStringLiteral("Italia"));
    EXPECT_THROW(doppio->SetAsFloat(1), EDatabaseError);  // only the calculation writes it
    // Cancelling restores the code FR, and the lookup returns to its country with it.
    clienti.Cancel();
    EXPECT_EQ(paese->AsString(), QStringLiteral("Francia"));
}

TEST(ClientDataSet, DataSourceAutoEditEAggiornamentoDalControllo)
{
    auto ds = Tabella({{1, "A", 1}});
    TDataSource sorgente;
    sorgente.SetDataSet(ds.get());
    // Plays the part of an edit control: when asked for its data it writes its text into the field
    // and counts the request.
    class Controllo : public TDataLink {
    public:
        QString Testo;
        int Aggiornamenti = 0;

    protected:
        void UpdateData() override
        {
            ++Aggiornamenti;
            DataSet()->FieldByName(QStringLiteral("Nome"))->SetAsString(Testo);
        }
    } controllo;
    controllo.SetDataSource(&sorgente);
    // With automatic editing off the link cannot start an edit itself: Edit returns false and the
    // dataset keeps browsing.
    sorgente.AutoEdit = false;
    EXPECT_FALSE(controllo.Edit());
    EXPECT_EQ(ds->State(), dsBrowse);
    sorgente.AutoEdit = true;
    EXPECT_TRUE(controllo.Edit());
    controllo.Testo = QStringLiteral("Scritto dal controllo");
    ds->Post();  // the control hands its text over before the post
    EXPECT_EQ(controllo.Aggiornamenti, 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Scritto dal controllo"));
}

TEST(ClientDataSet, AggiornamentiNellOrdineDelleUltimeModifiche)
{
    // The changed rows, wherever they are among the stored ones, go to the provider in the order of
    // their last change; a row added and deleted again goes nowhere.
    class Fornitore : public TXProvider {
    public:
        QStringList Applicate;
        void LeggiDati(TFieldDefs &defs, const std::function<void(const QVariant *)> &riga) override
        {
            defs.Clear();
            defs.Add(QStringLiteral("Id"), ftInteger).ProviderFlags |= pfInKey;
            defs.Add(QStringLiteral("Nome"), ftWideString, 10);
            // Fills the table with Ids 1 to 5 and names N1 to N5.
            for (int i = 1; i <= 5; ++i) {
                const QVariant v[] = {i, QStringLiteral("N%1").arg(i)};
                riga(v);
            }
        }
        void ApplicaRiga(const TDelta &, const TDeltaRiga &r) override
        {
            // Writes each applied row as a letter for its kind, the Id, an equals sign and the
            // name, for example "M1=b". For a deleted row the values still describe the row,
            // giving "D4=N4".
            const char *tipo = r.Tipo == ukInsert ? "I" : (r.Tipo == ukDelete ? "D" : "M");
            Applicate << QString::fromLatin1(tipo) + r.Nuovi[0].toString() + QLatin1Char('=') + r.Nuovi[1].toString();
        }
    } fornitore;
    TXCustomClientDataSet ds;
    ds.SetProvider(&fornitore);
    ds.Open();
    // The assertion returns only from the lambda, so a failed search marks the test as failed but
    // the following steps still run.
    const auto vai = [&](int id) { ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), id, {})); };
    const auto nome = [&](const char *n) { ds.FieldByName(QStringLiteral("Nome"))->SetAsString(QString::fromLatin1(n)); };
    vai(2);
    ds.Edit();
    nome("a");
    ds.Post();
    // Adds 6, which is kept, and 7, which is deleted before the updates are applied.
    for (int id : {6, 7}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("Id"))->SetAsInteger(id);
        nome("nuovo");
        ds.Post();
    }
    vai(4);
    ds.Delete();
    vai(7);
    ds.Delete();
    vai(1);
    ds.Edit();
    nome("b");
    ds.Post();
    // The second edit of row 2 moves it behind all the others and replaces its earlier change, so
    // it is sent once, with the name "c".
    vai(2);
    ds.Edit();
    nome("c");
    ds.Post();
    // Four rows still differ from the originals: 6, 4, 1 and 2. Row 7 was never known to the
    // provider, so it leaves nothing to send.
    EXPECT_EQ(ds.ChangeCount(), 4);
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    EXPECT_EQ(fornitore.Applicate, QStringList({QStringLiteral("I6=nuovo"), QStringLiteral("D4=N4"),
                                                QStringLiteral("M1=b"), QStringLiteral("M2=c")}));
    // Rows that were applied leave the change log.
    EXPECT_EQ(ds.ChangeCount(), 0);
}
