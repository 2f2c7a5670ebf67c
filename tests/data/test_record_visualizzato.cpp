/*
 * Checks that a scope object can make the fields of a dataset read another displayed row while the
 * cursor stays where it is. One structure builds a small in-memory dataset with a calculated and a
 * lookup field, and counts calculations, scrolls and data events. Its Riga method opens a scope on
 * a row and joins four field readings into one string, which the tests compare. They cover
 * browsing, nested scopes, editing and inserting, a filtered and sorted view, a closed dataset and
 * a failing calculation.
 */
#include "base/errori.h"
#include "data/client_dataset.h"

#include <gtest/gtest.h>

namespace {
// Customers with a calculated, a lookup field, OnGetText and counters of every event a cursor
// move or a data change would raise.
struct Clienti {
    // The members are destroyed in reverse order: the link goes before the source it listens to,
    // and Ds before the lookup dataset used by its Paese field.
    TXCustomClientDataSet Nazioni;
    TXCustomClientDataSet Ds;
    TDataSource Sorgente;
    TField *Nome = nullptr, *Nazione = nullptr, *Qta = nullptr, *Doppio = nullptr, *Paese = nullptr;
    int Calcoli = 0, Scroll = 0, Notifiche = 0;

    class Link : public TDataLink {
    public:
        int *Conta = nullptr;

    protected:
        void DataEvent(TDataEvent e, qintptr info) override
        {
            // Counts the event before passing it on. The pointer starts null and is not tested, so
            // it has to be set before events can arrive.
            ++*Conta;
            TDataLink::DataEvent(e, info);
        }
    } Collegamento;

    Clienti()
    {
        Nazioni.FieldDefs.Add(QStringLiteral("Sigla"), ftWideString, 2);
        Nazioni.FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 30);
        Nazioni.CreateDataSet();
        Nazioni.AppendRecord({QStringLiteral("IT"), QStringLiteral("Italia")});
        Nazioni.AppendRecord({QStringLiteral("FR"), QStringLiteral("Francia")});

        // Ds receives no field definitions, so its structure comes from the fields attached here,
        // and they must all be in place before CreateDataSet.
        auto dato = [&](TField *f, const char *nome, TFieldKind tipo = fkData) {
            f->SetFieldName(QString::fromLatin1(nome));
            f->SetFieldKind(tipo);
            f->SetDataSet(&Ds);
            return f;
        };
        Nome = dato(new TXStringField(&Ds), "Nome");
        Nazione = dato(new TXStringField(&Ds), "Nazione");
        Qta = dato(new TXNumericField(&Ds), "Qta");
        Doppio = dato(new TXNumericField(&Ds), "Doppio", fkCalculated);
        Paese = dato(new TXStringField(&Ds), "Paese", fkLookup);
        // The code in Nazione is searched in Sigla and the country's Nome is returned: IT gives
        // Italia.
        Paese->LookupDataSet = &Nazioni;
        Paese->LookupKeyFields = QStringLiteral("Sigla");
        Paese->LookupResultField = QStringLiteral("Nome");
        Paese->KeyFields = QStringLiteral("Nazione");
        // Upper case for display and plain text for editing, so a row shows both readings, as in
        // "ROSSI|Rossi".
        Nome->OnGetText = [](TField *f, QString &testo, bool display) {
            testo = display ? f->AsString().toUpper() : f->AsString();
        };
        Ds.OnCalcFields = [this](TDataSet *d) {
            ++Calcoli;
            d->FieldByName(QStringLiteral("Doppio"))->SetAsFloat(d->FieldByName(QStringLiteral("Qta"))->AsFloat() * 2);
        };
        Ds.CreateDataSet();
        // Values go in by field position; the calculated and lookup fields come last and need
        // none.
        Ds.AppendRecord({QStringLiteral("Rossi"), QStringLiteral("IT"), 1.0});
        Ds.AppendRecord({QStringLiteral("Dupont"), QStringLiteral("FR"), 2.0});
        Ds.AppendRecord({QStringLiteral("Bianchi"), QStringLiteral("IT"), 3.0});
        Ds.First();
        Sorgente.SetDataSet(&Ds);
        // Set before the link is attached, because an event would write through this pointer.
        Collegamento.Conta = &Notifiche;
        Collegamento.SetDataSource(&Sorgente);
        // Hooked after First, so the moves made while loading are not counted. The other two
        // counters have already moved and are reset below.
        Ds.AfterScroll = [this](TDataSet *) { ++Scroll; };
        Calcoli = 0;
        Notifiche = 0;
    }

    QString Riga(int i)
    {
        // The readings in the return statement are made while r is alive; its end gives the fields
        // back to the cursor's record. A row outside the view yields "-".
        TRecordVisualizzato r(&Ds, i);
        if (!r.Valido())
            return QStringLiteral("-");
        return Nome->DisplayText() + QLatin1Char('|') + Nome->Text() + QLatin1Char('|') + Paese->AsString() +
               QLatin1Char('|') + Doppio->AsString();
    }
};
}  // namespace

TEST(RecordVisualizzato, OgniRigaSenzaMuovereIlCursoreNeEventi)
{
    Clienti c;
    c.Ds.Next();  // the cursor on Dupont
    c.Scroll = c.Notifiche = c.Calcoli = 0;
    EXPECT_EQ(c.Ds.RigheVisualizzate(), 3);
    // Displayed rows are counted from 0 and RecNo from 1: Dupont is row 1 here and record 2 below.
    EXPECT_EQ(c.Ds.RigaVisualizzataCorrente(), 1);
    EXPECT_EQ(c.Riga(0), QStringLiteral("ROSSI|Rossi|Italia|2"));
    EXPECT_EQ(c.Riga(2), QStringLiteral("BIANCHI|Bianchi|Italia|6"));
    EXPECT_EQ(c.Riga(1), QStringLiteral("DUPONT|Dupont|Francia|4"));
    EXPECT_EQ(c.Riga(3), QStringLiteral("-"));
    EXPECT_EQ(c.Riga(-1), QStringLiteral("-"));
    // Rows 0 and 2 cost one calculation each; the current row and the two invalid ones cost none.
    EXPECT_EQ(c.Calcoli, 2);  // the cursor's row keeps its own calculated values
    EXPECT_EQ(c.Scroll, 0);
    EXPECT_EQ(c.Notifiche, 0);
    EXPECT_EQ(c.Ds.RecNo(), 2);
    // Out of scope the fields read the cursor's record again, calculated values included.
    EXPECT_EQ(c.Nome->AsString(), QStringLiteral("Dupont"));
    EXPECT_EQ(c.Doppio->AsString(), QStringLiteral("4"));
    EXPECT_EQ(c.Paese->AsString(), QStringLiteral("Francia"));
}

TEST(RecordVisualizzato, AmbitiAnnidati)
{
    Clienti c;
    // Each scope must restore what was shown when it began, not the cursor's record: closing row 0
    // returns to Dupont, and closing that one returns to Bianchi.
    TRecordVisualizzato esterno(&c.Ds, 2);
    {
        TRecordVisualizzato interno(&c.Ds, 1);
        EXPECT_EQ(c.Nome->AsString(), QStringLiteral("Dupont"));
        {
            TRecordVisualizzato corrente(&c.Ds, 0);
            EXPECT_EQ(c.Nome->AsString(), QStringLiteral("Rossi"));
        }
        EXPECT_EQ(c.Doppio->AsFloat(), 4.0);
    }
    EXPECT_EQ(c.Nome->AsString(), QStringLiteral("Bianchi"));
    EXPECT_EQ(c.Doppio->AsFloat(), 6.0);
}

TEST(RecordVisualizzato, RigaInModificaMostraIlBufferEInserimentoAlSuoPosto)
{
    Clienti c;
    c.Ds.Next();
    c.Ds.Edit();
    c.Nome->SetAsString(QStringLiteral("Durand"));
    c.Qta->SetAsFloat(5);
    // The current row is read from the edit buffer, not yet posted, with the calculated value
    // following the new quantity: 5 gives 10. The neighbouring rows still come from their stored
    // records.
    EXPECT_EQ(c.Riga(1), QStringLiteral("DURAND|Durand|Francia|10"));
    EXPECT_EQ(c.Riga(0), QStringLiteral("ROSSI|Rossi|Italia|2"));
    EXPECT_EQ(c.Riga(2), QStringLiteral("BIANCHI|Bianchi|Italia|6"));
    EXPECT_EQ(c.Nome->AsString(), QStringLiteral("Durand"));  // the edit goes on untouched
    c.Ds.Post();
    EXPECT_EQ(c.Riga(1), QStringLiteral("DURAND|Durand|Francia|10"));

    // Insert before the current record: the new row shows in its place, the others move down.
    c.Ds.Insert();
    c.Nome->SetAsString(QStringLiteral("Verdi"));
    c.Nazione->SetAsString(QStringLiteral("FR"));
    EXPECT_EQ(c.Ds.RigheVisualizzate(), 4);
    EXPECT_EQ(c.Ds.RigaVisualizzataCorrente(), 1);
    EXPECT_EQ(c.Riga(0), QStringLiteral("ROSSI|Rossi|Italia|2"));
    // No quantity was entered, so the calculation gives 0.
    EXPECT_EQ(c.Riga(1), QStringLiteral("VERDI|Verdi|Francia|0"));
    EXPECT_EQ(c.Riga(2), QStringLiteral("DURAND|Durand|Francia|10"));
    EXPECT_EQ(c.Riga(3), QStringLiteral("BIANCHI|Bianchi|Italia|6"));
    c.Ds.Cancel();

    c.Ds.Append();
    // An appended record is shown last, at index 3 after the three stored rows.
    EXPECT_EQ(c.Ds.RigaVisualizzataCorrente(), 3);
    EXPECT_EQ(c.Riga(2), QStringLiteral("BIANCHI|Bianchi|Italia|6"));
    EXPECT_EQ(c.Riga(3), QStringLiteral("|||0"));  // the new record, calculated
    c.Ds.Cancel();
    EXPECT_EQ(c.Ds.RigheVisualizzate(), 3);
}

TEST(RecordVisualizzato, VistaFiltrataEOrdinataEDatasetChiuso)
{
    Clienti c;
    c.Ds.SetFilter(QStringLiteral("Nazione = 'IT'"));
    c.Ds.SetFiltered(true);
    c.Ds.SetIndexFieldNames(QStringLiteral("Nome"));
    // Row numbers follow the view and not the storage: the filter leaves out Dupont, and sorting
    // by name puts Bianchi before Rossi.
    EXPECT_EQ(c.Ds.RigheVisualizzate(), 2);
    EXPECT_EQ(c.Riga(0), QStringLiteral("BIANCHI|Bianchi|Italia|6"));
    EXPECT_EQ(c.Riga(1), QStringLiteral("ROSSI|Rossi|Italia|2"));
    c.Ds.Close();
    EXPECT_EQ(c.Ds.RigheVisualizzate(), 0);
    EXPECT_EQ(c.Ds.RigaVisualizzataCorrente(), -1);
    // A scope on a closed dataset can be created without an exception; it is simply not valid.
    TRecordVisualizzato r(&c.Ds, 0);
    EXPECT_FALSE(r.Valido());
}

TEST(RecordVisualizzato, ErroreNelCalcoloLasciaIlRecordDelCursore)
{
    Clienti c;
    c.Ds.OnCalcFields = [](TDataSet *) { throw EXError(QStringLiteral("calcolo")); };
    // When a constructor throws, its destructor does not run. The constructor therefore has to put
    // the cursor's record back by itself, or Nome would go on reading row 2.
    EXPECT_THROW(TRecordVisualizzato(&c.Ds, 2), EXError);
    EXPECT_EQ(c.Nome->AsString(), QStringLiteral("Rossi"));
}
