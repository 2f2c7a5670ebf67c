/*
 * Prepares lookup datasets on three production-forecast tables and moves the last number stored in
 * a protocol row. The constructor hands the table definitions to a TDatasetModulo, declares the
 * fields of the reasons' lookup by hand, then publishes the instance that DMISPRL() returns.
 * SetProtocolloPrev works apart from those lookups, on whatever dataset its caller passes, and
 * turns its failures into a warning and a false result.
 */
#include "erp/production/dmis_prl.h"

#include "base/errori.h"
#include "context/routine_dataset.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "ui/forms/messaggi.h"

#include <QPointer>
#include <QVariantList>

namespace
{
QPointer<TDMISPRL> FDMISPRL;

constexpr TGenereDatasetModulo PrlLK = TGenereDatasetModulo::Lookup;
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetPRL()
{
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkCausaliPrevProd", .Genere = PrlLK, .Tabella = "CausaliPrevProd"},
        {.Nome = "lkPrevProduzTeste", .Genere = PrlLK, .Tabella = "PrevProduzTeste"},
        {.Nome = "lkProtPrevProd", .Genere = PrlLK, .Tabella = "ProtPrevProd"},
    };
    return elenco;
}

TDMISPRL::TDMISPRL(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISPRL"));
    // The connection goes in as a function, not as a value, because SetDatabase can change it
    // after construction.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetPRL(), [this] { return Database(); });
    DichiaraCampiCausali();
    FDMISPRL = this;
}

TDMISPRL::~TDMISPRL()
{
    // A later instance may have taken over the pointer, so just the one still published clears it.
    if (FDMISPRL == this)
        FDMISPRL = nullptr;
    FDataSet.reset();
}

TDMISPRL *DMISPRL()
{
    return FDMISPRL;
}

TXDatabase *TDMISPRL::Database() const
{
    return DatabaseModulo(FDatabase);
}

// The reasons' lookup reads only the fields the forecast forms show and check.
void TDMISPRL::DichiaraCampiCausali()
{
    TDataSet *lk = FDataSet->DataSet(QStringLiteral("lkCausaliPrevProd"));
    struct TCampoPrl {
        const char *Nome;
        int Lunghezza; // text length; 0 a memo, -1 a small integer, -2 an integer
    };
    static constexpr TCampoPrl campi[] = {
        {"IdCausale", 3},  {"DsCausale", 50},  {"DsCausaleEstesa", 60}, {"Note", 0},
        {"Serie", -1},     {"FlImpegnato", -1}, {"FlUtilizzo", -1},     {"FlStatoTrf", -1},
        {"kPostIN", -2},   {"kTrasferimento", -2},
    };
    // The sign of Lunghezza picks the field class: DsCausale with 50 becomes a string field of
    // size 50, Note with 0 a memo, Serie with -1 a smallint and kPostIN with -2 an integer.
    for (const TCampoPrl &c : campi) {
        TField *f = nullptr;
        if (c.Lunghezza > 0) {
            auto *s = new TXStringField(lk);
            s->SetSize(c.Lunghezza);
            f = s;
        } else if (c.Lunghezza == 0) {
            f = new TXMemoField(lk);
        } else {
            auto *n = new TXNumericField(lk);
            n->SetTipoNumero(c.Lunghezza == -1 ? tnSmallint : tnInteger);
            f = n;
        }
        f->SetFieldName(QLatin1String(c.Nome));
        f->SetDataSet(lk);
    }
}

bool TDMISPRL::SetProtocolloPrev(TDataSet *Tabella, int Anno, int Serie, int Numero, int TipoAgg)
{
    try {
        if (!Tabella)
            throw EXError(QStringLiteral("Tabella dei protocolli non indicata"));
        ApriAggiornaDataSet(*Tabella);
        if (!Tabella->Locate(QStringLiteral("Anno;Serie"), QVariantList{Anno, Serie}, {}))
            throw EXError(QStringLiteral("Protocolli disposizioni non trovati per anno <%1> serie <%2>")
                              .arg(Anno)
                              .arg(Serie));
        TField *progressivo = Tabella->FieldByName(QStringLiteral("Progressivo"));
        const int attuale = progressivo->AsInteger();
        int nuovo = attuale;
        // With 12 stored, kind 0 and Numero 15 gives 15, while Numero 9 leaves 12. Kind 1 and
        // Numero 12 gives 11, while Numero 10 leaves 12, since a gap below the last number cannot
        // be reopened.
        if (TipoAgg == 0 && attuale < Numero)
            nuovo = Numero;
        else if (TipoAgg == 1 && attuale == Numero)
            nuovo = Numero - 1;
        if (nuovo != attuale) {
            Tabella->Edit();
            try {
                progressivo->SetAsInteger(nuovo);
                Tabella->Post();
            } catch (...) {
                // Takes the row out of edit mode before the outer handler shows the warning, so
                // the caller's dataset is not left with a pending change.
                Tabella->Cancel();
                throw;
            }
        }
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Aggiornamento protocolli disposizioni. ") + TestoEccezione(e), mtWarning, mbOK);
    } catch (...) {
        MostraMessaggio(QStringLiteral("Aggiornamento protocolli disposizioni. Errore imprevisto"), mtWarning, mbOK);
    }
    return false;
}
