/*
 * Tests TXMemTable, an in-memory table with a single record whose fields, defaults and rules come
 * from a text descriptor. The fixture writes a descriptor file, points the connection's dictionary
 * path at it and names the table, which has to happen before opening. Opening builds the fields,
 * fills in the defaults, calls OnNewRecord and leaves the record in edit state, not yet marked as
 * modified. From there the tests write values, reset the record and try the operations that must
 * be refused. The working date is shared by the process, so it is fixed for each test and restored
 * afterwards.
 */
#include "base/errori.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// Writes the text as UTF-8; the file is flushed and closed when f goes out of scope, before anyone
// reads it. A failed ASSERT returns from this function only, so the calling test goes on.
void Scrivi(const QString &file, const QString &testo)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo.toUtf8());
}

// Fields: TipoDati|Lunghezza|Decimali|Visibile|Modificabile|Richiesto|ValoreMin|ValoreMax|Formato|
// TipoInput|LivelloProt|TipoRicerca|ColonnaRicerca|Manutenzione|DefaultVal|FileRicerca|Ricerca|Etichetta
const char *const Descrittore = "_VERSIONE_=1\n"
                                "# Parametri di stampa\n"
                                "Codice=0|6|0|1|1|0|||1|0|0|0|0||42|||Codice cliente\n"
                                "Cliente=0|10|0|1|1|0|||0|0|0|1|0||abc|Clienti||Cliente\n"
                                "Nota=0|5|0|1|1|0|||0|0|0|0|0||testo troppo lungo|||Nota\n"
                                "Anno=2|0|0|1|1|0|2000|2100|0|0|0|0|0||+++|||Anno\n"
                                "Copie=1|0|0|1|1|0|||0|0|0|0|0||3|||Copie\n"
                                "Sconto=5|0|2|1|1|0|||0|0|0|0|0||1,5|||Sconto\n"
                                "Importo=8|0|2|1|1|0|||0|0|0|0|0||abc|||Importo\n"
                                "DataDa=6|0|0|1|1|0|||0|0|0|0|0||INIZIOM|||Dal\n"
                                "DataA=6|0|0|1|1|0|||0|0|0|0|0|||||Al\n"
                                "Note=7|0|0|1|1|0|||0|0|0|0|0|||||Note\n"
                                "Nascosto=0|10|0|0|1|0|||0|0|0|0|0||X|||Nascosto\n"
                                "Tipo=3|4|0|1|1|0|||0|0|0|0|0||AB|||Tipo\n";

// Keeps a closed TXMemTable ready, so each test decides what to set before opening it.
class MemTableProva : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dataSalvata = UtenteCorrente().Data;
        // The INIZIOM default depends on the working date. With 17 May 2024 fixed here, it must
        // give 1 May 2024 whatever day the tests run.
        UtenteCorrente().Data = EncodeDate(2024, 5, 17);
        // The folder must exist first, because opening a file for writing does not create it.
        QDir().mkpath(dir.filePath(QStringLiteral("diz")));
        Scrivi(dir.filePath(QStringLiteral("diz/Parametri.defm")), QString::fromUtf8(Descrittore));
        db.SetDatabaseName(QStringLiteral("AziendaMem"));
        db.SetTipoDataBase(tdbSQLite);
        // With this setting the code fields are put in upper case when written, as Cliente is,
        // while free text such as Nota keeps its case.
        db.SetUsoMaiuscole(umSoloChiavi);
        db.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
        mem.setObjectName(QStringLiteral("mtParametri"));
        mem.SetDatabase(&db);
        mem.SetTableName(QStringLiteral("Parametri"));
    }
    // The working date belongs to the process, so leaving the fixed one in place would affect
    // later tests.
    void TearDown() override { UtenteCorrente().Data = dataSalvata; }

    TField *Campo(const char *nome) { return mem.FieldByName(QString::fromLatin1(nome)); }

    TDateTime dataSalvata = 0;
    QTemporaryDir dir;
    // Declared before the table that points to it, so the table is destroyed first.
    TXDatabase db;
    TXMemTable mem;
};
} // namespace

TEST_F(MemTableProva, ApreUnSoloRecordInModificaConIDefaultDelDescrittore)
{
    mem.Open();
    // No call to Edit is needed: the record can be written as soon as the table is open.
    EXPECT_EQ(mem.State(), dsEdit);
    EXPECT_EQ(mem.RecordCount(), 1);
    EXPECT_FALSE(mem.Modificato());
    // Twelve fields, one of them not visible: no field for it.
    EXPECT_EQ(mem.FieldCount(), 11);
    EXPECT_EQ(mem.FindField(QStringLiteral("Nascosto")), nullptr);

    struct Caso {
        const char *campo;
        QVariant atteso;
    };
    // Expected values after opening. An invalid QVariant stands for a null field. Text defaults
    // are stored as they are, so "42" is not padded and "abc" stays in lower case. A number that
    // cannot be read becomes 0, but a missing date or memo stays null.
    const Caso casi[] = {
        {"Codice", QStringLiteral("42")},
        {"Cliente", QStringLiteral("abc")},
        {"Nota", QStringLiteral("testo")}, // cut to the field's size
        {"Anno", 0},                       // a counter means nothing in memory
        {"Copie", 3},
        {"Sconto", 1.5},                    // the process's number format
        {"Importo", 0.0},                   // not a number
        {"DataDa", EncodeDate(2024, 5, 1)}, // first day of the working date's month
        {"DataA", QVariant()},
        {"Note", QVariant()},
        {"Tipo", QStringLiteral("AB")},
    };
    // The type of the expected value picks the comparison. Dates go through AsFloat like numbers,
    // since a TDateTime is a count of days.
    for (const Caso &c : casi) {
        TField *f = Campo(c.campo);
        if (!c.atteso.isValid())
            EXPECT_TRUE(f->IsNull()) << c.campo;
        else if (c.atteso.typeId() == QMetaType::QString)
            EXPECT_EQ(f->AsString(), c.atteso.toString()) << c.campo;
        else
            EXPECT_DOUBLE_EQ(f->AsFloat(), c.atteso.toDouble()) << c.campo;
    }
    // The class of each field follows its TipoDati: 1 gives a numeric field, 6 a date and 7 a
    // memo.
    EXPECT_NE(dynamic_cast<TXNumericField *>(Campo("Copie")), nullptr);
    EXPECT_NE(dynamic_cast<TXDateTimeField *>(Campo("DataDa")), nullptr);
    EXPECT_NE(dynamic_cast<TXMemoField *>(Campo("Note")), nullptr);
    EXPECT_EQ(Campo("Codice")->DisplayLabel(), QStringLiteral("Codice cliente"));
    auto *anno = dynamic_cast<TXNumericField *>(Campo("Anno"));
    // An ASSERT, because the lines below use the pointer.
    ASSERT_NE(anno, nullptr);
    EXPECT_EQ(anno->MinValue(), 2000);
    EXPECT_EQ(anno->MaxValue(), 2100);
    EXPECT_EQ(mem.GetCaptionCampo(QStringLiteral("DataDa")), QStringLiteral("Dal"));
    // The default is read from the descriptor, so it can be had even for a column that has no
    // field in the table.
    EXPECT_EQ(XGetDefaultCampo(&mem, QStringLiteral("Nascosto")), QStringLiteral("X"));
}

TEST_F(MemTableProva, IlRecordNonSiPerdeNeSiMoltiplica)
{
    mem.Open();
    // Writing a value marks the record as modified, and the loop below checks that it also
    // survives. It reads back as "C1" because Cliente is a code.
    Campo("Cliente")->SetAsString(QStringLiteral("c1"));
    EXPECT_TRUE(mem.Modificato());
    // Operations that would end the edit, add or remove a record, or move away from it. They run
    // one after another on the same open table, so each has to leave it as it was for the next.
    const std::function<void()> rifiutate[] = {
        [&] { mem.Post(); },   [&] { mem.Cancel(); }, [&] { mem.Insert(); }, [&] { mem.Append(); },
        [&] { mem.Delete(); }, [&] { mem.First(); },  [&] { mem.Last(); },   [&] { mem.Next(); },
    };
    for (const auto &operazione : rifiutate) {
        // EAbort is the silent exception: it stops the caller without an error message for the
        // user.
        EXPECT_THROW(operazione(), EAbort);
        EXPECT_EQ(mem.State(), dsEdit);
        EXPECT_EQ(mem.RecordCount(), 1);
        EXPECT_EQ(Campo("Cliente")->AsString(), QStringLiteral("C1"));
    }
}

TEST_F(MemTableProva, IlGestoreDelNuovoRecordSegueIDefault)
{
    // Starting values that opening cannot produce, so a handler that is not called shows up in the
    // checks.
    TDataSetState stato = dsInactive;
    int copie = -1;
    // The handler runs when the defaults are already in place, so it reads 3 and its 5 wins. What
    // it writes is part of the new record and does not count as a change by the user.
    mem.OnNewRecord = [&](TDataSet *ds) {
        stato = ds->State();
        copie = ds->FieldByName(QStringLiteral("Copie"))->AsInteger();
        ds->FieldByName(QStringLiteral("Copie"))->SetAsInteger(5);
    };
    mem.Open();
    EXPECT_EQ(stato, dsEdit);
    EXPECT_EQ(copie, 3);
    EXPECT_EQ(Campo("Copie")->AsInteger(), 5);
    EXPECT_FALSE(mem.Modificato());
    // Opening must leave the controls enabled, or the form would stop following the data.
    EXPECT_FALSE(mem.ControlsDisabled());
    Campo("Copie")->SetAsInteger(6);
    EXPECT_TRUE(mem.Modificato());

    // Reopening starts a fresh record from the defaults again.
    mem.Close();
    EXPECT_FALSE(mem.Active());
    mem.Open();
    EXPECT_EQ(Campo("Copie")->AsInteger(), 5);
    // The handler saw 3 again, not the 5 or 6 of the earlier record: the defaults are applied anew
    // before it runs.
    EXPECT_EQ(copie, 3);
    EXPECT_FALSE(mem.Modificato());
}

TEST_F(MemTableProva, ReimpostaRiportaIDefaultSulloStessoRecord)
{
    // Closed: it opens.
    mem.Reimposta();
    ASSERT_TRUE(mem.Active());
    // The pointer is kept to check that a reset does not rebuild the fields; a form holding on to
    // them would otherwise be left with dangling pointers.
    TField *cliente = Campo("Cliente");
    cliente->SetAsString(QStringLiteral("c9"));
    Campo("Copie")->SetAsInteger(8);
    Campo("Note")->SetAsString(QStringLiteral("nota"));
    mem.Reimposta();
    // The same fields, the values of a new record, nothing written since.
    EXPECT_EQ(Campo("Cliente"), cliente);
    EXPECT_EQ(cliente->AsString(), QStringLiteral("abc"));
    EXPECT_EQ(Campo("Copie")->AsInteger(), 3);
    // A field with no default goes back to null, so the reset also clears values that no default
    // would overwrite.
    EXPECT_TRUE(Campo("Note")->IsNull());
    EXPECT_EQ(Campo("DataDa")->AsDateTime(), EncodeDate(2024, 5, 1));
    EXPECT_EQ(mem.State(), dsEdit);
    EXPECT_EQ(mem.RecordCount(), 1);
    EXPECT_FALSE(mem.Modificato());

    // A new-record handler still sees a new record.
    int chiamate = 0;
    mem.OnNewRecord = [&](TDataSet *ds) {
        ++chiamate;
        ds->FieldByName(QStringLiteral("Copie"))->SetAsInteger(5);
    };
    // 9 is neither the default nor the handler's value, so the 5 read afterwards can only come
    // from the handler running during the reset.
    Campo("Copie")->SetAsInteger(9);
    mem.Reimposta();
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(Campo("Copie")->AsInteger(), 5);
}

TEST_F(MemTableProva, RegoleDeiValoriScritti)
{
    mem.Open();
    // Codice has length 6 and format 1, so a number is padded with zeros on the left: "7" becomes
    // "000007".
    Campo("Codice")->SetAsString(QStringLiteral("7"));
    EXPECT_EQ(Campo("Codice")->AsString(), QStringLiteral("000007"));
    // Trailing blanks are removed on writing.
    Campo("Nota")->SetAsString(QStringLiteral("ab  "));
    EXPECT_EQ(Campo("Nota")->AsString(), QStringLiteral("ab"));
    Campo("Nota")->SetAsString(QStringLiteral("l'a")); // not a code: quotes are fine
    // A cleared number does not become null, whereas a date set to 0 does, since zero stands for
    // no date.
    Campo("Sconto")->Clear();
    EXPECT_FALSE(Campo("Sconto")->IsNull());
    Campo("DataDa")->SetAsFloat(0);
    EXPECT_TRUE(Campo("DataDa")->IsNull());
    try {
        Campo("Cliente")->SetAsString(QStringLiteral("O'B"));
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Il campo \"Cliente\" non può contenere caratteri speciali come ad "
                                 "esempio l'apostrofo ed i doppi apici!"));
    }
    // The check comes before the value is stored, so the refused text leaves the earlier one in
    // place.
    EXPECT_EQ(Campo("Cliente")->AsString(), QStringLiteral("abc"));
}

TEST_F(MemTableProva, ValoreCampoStringaConLeRegoleDiTesto)
{
    // A field that the table holds but the descriptor does not know, for the last case below.
    auto *calcolato = new TXStringField(&mem);
    calcolato->SetFieldName(QStringLiteral("Calcolato"));
    calcolato->SetFieldKind(fkCalculated);
    calcolato->SetDataSet(&mem);
    mem.Open();
    // Defaults are stored as written: the rules apply when the form reads them back.
    EXPECT_EQ(Campo("Codice")->AsString(), QStringLiteral("42"));
    // Reading through this method applies the same rules as writing: padding for Codice, upper
    // case for Cliente, nothing for Nota.
    EXPECT_EQ(mem.GetValoreCampoStringa(static_cast<TXStringField *>(Campo("Codice"))),
              QStringLiteral("000042"));
    EXPECT_EQ(mem.GetValoreCampoStringa(static_cast<TXStringField *>(Campo("Cliente"))),
              QStringLiteral("ABC"));
    EXPECT_EQ(mem.GetValoreCampoStringa(static_cast<TXStringField *>(Campo("Nota"))),
              QStringLiteral("testo"));
    try {
        // Tipo holds the text "AB", but its TipoDati is 3. The descriptor decides what counts as
        // text, not the value.
        mem.GetValoreCampoStringa(static_cast<TXStringField *>(Campo("Tipo")));
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il campo Tipo non è di tipo testo!"));
    }
    try {
        // The rules are looked up by field name in the descriptor, so a calculated field is an
        // error, not text returned as it is.
        mem.GetValoreCampoStringa(calcolato);
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Campo Calcolato non trovato"));
    }
}

TEST_F(MemTableProva, CampiDichiaratiDalForm)
{
    // The form declares one field only. Opening must bind it to its column and add the other ten,
    // not create a second Cliente.
    auto *cliente = new TXStringField(&mem);
    cliente->SetFieldName(QStringLiteral("Cliente"));
    cliente->SetDataSet(&mem);
    mem.Open();
    EXPECT_EQ(mem.FieldCount(), 11);
    EXPECT_TRUE(cliente->Visible());
    EXPECT_EQ(cliente->AsString(), QStringLiteral("abc"));
    // As with a lookup, fields added next to declared ones are hidden, so the form shows only what
    // it asked for.
    EXPECT_FALSE(Campo("Anno")->Visible());
    // The added fields must not pile up when the table is opened again.
    mem.Close();
    mem.Open();
    EXPECT_EQ(mem.FieldCount(), 11);
}

TEST_F(MemTableProva, ErroriDiNomeEDescrittore)
{
    mem.Open();
    try {
        mem.SetTableName(QStringLiteral("Altro"));
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossibile eseguire l'operazione con la tabella aperta"));
    }
    mem.Close();

    // Has a connection but no name, so opening has to stop before looking for a descriptor.
    TXMemTable senzaNome;
    senzaNome.SetDatabase(&db);
    try {
        senzaNome.Open();
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("E' necessario indicare il nome della Memory Table!"));
    }
    EXPECT_FALSE(senzaNome.Active());
    // The failed open must also leave the controls enabled, not only the table closed.
    EXPECT_FALSE(senzaNome.ControlsDisabled());

    // The name can be changed again now that the table is closed; the missing descriptor is
    // noticed only on opening.
    mem.SetTableName(QStringLiteral("Mancante"));
    try {
        mem.Open();
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Impossibile trovare il descrittore per la memory table \"Mancante\""));
    }
    EXPECT_FALSE(mem.Active());
}

TEST_F(MemTableProva, DescrittoreIndicatoConLaCartella)
{
    QDir().mkpath(dir.filePath(QStringLiteral("altrove")));
    Scrivi(dir.filePath(QStringLiteral("altrove/Selezione.defm")),
           QStringLiteral("_VERSIONE_=1\nDaCodice=0|10|0|1|1|0|||0|0|0|0|0||A|||Da codice\n"));
    TXMemTable sel;
    sel.SetDatabase(&db);
    // The name may carry a folder, without the .defm extension. It then takes the place of the
    // connection's dictionary path.
    sel.SetTableName(dir.filePath(QStringLiteral("altrove/Selezione")));
    QString minimo, massimo;
    // Returns false because both limits are empty in the descriptor. The call works on a closed
    // table, loading the definition on demand.
    EXPECT_FALSE(sel.GetMinMaxCampo(QStringLiteral("DaCodice"), minimo, massimo)); // loads the definition
    ASSERT_NE(sel.TabellaDef(), nullptr);
    sel.Open();
    EXPECT_EQ(sel.FieldCount(), 1);
    EXPECT_EQ(sel.FieldByName(QStringLiteral("DaCodice"))->AsString(), QStringLiteral("A"));
    // Read from that file alone, never from the connection's cache.
    EXPECT_EQ(db.GetTabellaDef(QStringLiteral("Selezione"), QStringLiteral(".defm")), nullptr);
}
