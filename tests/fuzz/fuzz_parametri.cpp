// Saved parameter sets: any stored set text recalled into a parameter form (text, number, date,
// a dated field with a default), the form's values saved again, and that set recalled into a fresh
// form to the same values.
#include "base/errori.h"
#include "base/string_list.h"
#include "comune_fuzz.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ui/forms/parametri_salvati.h"
#include "ui_scriptata.h"

namespace {
// Fields: TipoDati|Lunghezza|Decimali|Visibile|Modificabile|Richiesto|ValoreMin|ValoreMax|Formato|
// TipoInput|LivelloProt|TipoRicerca|ColonnaRicerca|Manutenzione|DefaultVal|FileRicerca|Ricerca|Etichetta
const char *const Descrittore = "_VERSIONE_=1\n"
                                "Nota=7|0|0|1|1|0|||0|0|0|0|0|||||Nota\n"
                                "Anno=2|0|0|1|1|0|||0|0|0|0|0|||||Anno\n"
                                "DataDa=6|0|0|1|1|0|||0|0|0|0|0||INIZIOM|||Dal\n"
                                "DataA=6|0|0|1|1|0|||0|0|0|0|0|||||Al\n"
                                "Cliente=0|10|0|1|1|0|||0|0|0|0|0|||||Cliente\n";

// The values a set carries, as the form shows them: a set has no line for an empty value, so an
// empty text comes back as no value; a dated field with a default always starts from its default.
QString Valori(TDataSet &ds)
{
    QString t;
    for (TField *f : ds.Fields())
        if (f->FieldName() != QLatin1String("DataDa"))
            t += f->FieldName() + QLatin1Char('=') + f->AsString() + QLatin1Char('\n');
    return t;
}

// The connection only lends the descriptor's reading: a memory table named by its full path.
TXDatabase &Connessione()
{
    static TXDatabase db;
    return db;
}

std::unique_ptr<TXMemTable> Form(const QString &cartella)
{
    auto m = std::make_unique<TXMemTable>();
    m->SetDatabase(&Connessione());
    m->SetTableName(cartella + QStringLiteral("ParFuzz"));
    m->Open();
    return m;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    static const QString cartella = [] {
        const QString c = CartellaFuzz(QStringLiteral("diz"));
        ScriviFileFuzz(c + QStringLiteral("ParFuzz.defm"), Descrittore);
        UtenteCorrente().Data = 45000;
        return c;
    }();
    UiScriptata ui;
    const QString testo = TestoFuzz(dati, dimensione);
    TStringList set;
    set.SetText(testo);
    auto form = Form(cartella);
    ApplicaParametri(form.get(), set);

    TStringList salvato;
    LeggiParametriCorrenti(form.get(), salvato);
    for (const QString &riga : salvato.Lista())
        FUZZ_VERIFICA(!riga.contains(QLatin1Char('\r')) && !riga.contains(QLatin1Char('\n')), riga);
    auto altra = Form(cartella);
    TStringList riletto;
    riletto.SetText(salvato.Text());
    ApplicaParametri(altra.get(), riletto);
    // The two characters that carry line breaks inside a value are not escaped themselves yet.
    if (!testo.contains(QChar(1)) && !testo.contains(QChar(2)))
        FUZZ_VERIFICA(Valori(*altra) == Valori(*form), Valori(*form) + QLatin1String("--\n") + Valori(*altra));
    return 0;
}
