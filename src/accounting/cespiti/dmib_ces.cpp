// The fixed-assets module's frame, the posting of a movement into the yearly totals and the card,
// the sums over years, the state of a card, the asset book and the checks before a movement.
#include "accounting/cespiti/dmib_ces.h"

#include "accounting/cespiti/cespiti_comune.h"
#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

using namespace Cespiti;

namespace
{
// The instance made last, handed out by DMIBCes(). A QPointer falls back to null by itself when
// the object it points at is destroyed.
QPointer<TDMIBCes> FDMIBCes;

// The sums of the forty totals; the WHERE line is written at each call.
const char *SqlTotaliScheda()
{
    // Built at the first call and kept in a static, so the pointer returned stays valid for the
    // rest of the process. Each sum takes the name of its own column, which lets Campo::Totale
    // name both a column of the table and a column of this query.
    static const QByteArray testo = [] {
        QByteArray t("SELECT ");
        for (int i = 1; i <= 20; ++i)
            t += QByteArray("SUM( Totale") + QByteArray::number(i).rightJustified(2, '0') + " ) AS Totale" +
                 QByteArray::number(i).rightJustified(2, '0') + ",\n";
        for (int i = 1; i <= 20; ++i) {
            const QByteArray nn = QByteArray::number(i).rightJustified(2, '0');
            // The last column, Totale20C, must go without a comma because FROM follows it.
            t += "SUM( Totale" + nn + "C ) AS Totale" + nn + "C" + (i < 20 ? ",\n" : "\n");
        }
        // WHERE starts a line of its own so that CalcolaTotali can swap the whole clause; the card
        // number -1 is only there until the first swap.
        t += "FROM TotaliCespiti\nWHERE IdScheda = -1";
        return t;
    }();
    return testo.constData();
}

// An already open dataset is left as it is, since closing and opening it again would lose the
// caller's position. A null one stops the posting before anything is changed.
void Apri(TDataSet *ds)
{
    if (!ds)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    if (!ds->Active())
        ds->Open();
}

// An empty first code matches nothing, not even another empty one: a causal left blank in the
// configuration must not be taken for the causal of a movement.
bool StessoCodice(const QString &a, const QString &b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; }

// The lookup's row read again from the company: the caller's datasets may have changed it since
// the lookup last held it.
bool CercaRiga(TXlkTable *lk, const QString &campi, const QVariant &valori)
{
    lk->Close();
    // On success the lookup stays on the row found and the callers read its fields directly. The
    // lookups are shared by the whole module, so a second search on the same one moves the row
    // under whoever still holds it.
    return lk->Locate(campi, valori, {});
}

// The fiscal year of a date, with the closed-year check and its messages; -1 without registries.
int EsercizioContabileControllato(TDateTime data)
{
    IServiziRegistri *r = ServiziRegistri();
    return r ? r->LeggiEsercizio(data, true, true) : -1;
}
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCes()
{
    using G = TGenereDatasetModulo;
    // The names are the keys by which the methods ask for each dataset, and the kind decides the
    // accessor to use: Lookup(), Query() or SQL(). An entry without text, such as qAppo, has its
    // statement written by the method that uses it.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkCausaliCespiti", .Genere = G::Lookup, .Tabella = "CausaliCespiti"},
        {.Nome = "lkSchedeCespiti", .Genere = G::Lookup, .Tabella = "SchedeCespiti"},
        {.Nome = "lkTotCespiti", .Genere = G::Lookup, .Tabella = "TotaliCespiti"},
        {.Nome = "lkCategorieFisc", .Genere = G::Lookup, .Tabella = "CategorieFisc"},
        {.Nome = "lkCategorieGest", .Genere = G::Lookup, .Tabella = "CategorieGest"},
        {.Nome = "lkCfgTotaliSchede", .Genere = G::Lookup, .Tabella = "CfgTotaliSchede"},
        {.Nome = "lkProtCespiti", .Genere = G::Lookup, .Tabella = "ProtCespiti"},
        {.Nome = "lkMovCespiti", .Genere = G::Lookup, .Tabella = "MovCespiti"},
        // The accounting fiscal years, for the year before or after another.
        {.Nome = "lkProtContabili", .Genere = G::Lookup, .Tabella = "ProtContabili"},
        {.Nome = "qAnniContabili", .Genere = G::SQL,
         .Sql = "SELECT Esercizio, EsercizioPrec, EsercizioSucc\nFROM ProtContabili"},
        {.Nome = "qLeggiEse", .Genere = G::SQL,
         .Sql = "SELECT Esercizio FROM ProtCespiti WHERE DataStampaLibro IS NULL ORDER BY Esercizio"},
        {.Nome = "qTotaliScheda", .Genere = G::Query, .Sql = SqlTotaliScheda()},
        {.Nome = "qAppo", .Genere = G::Query},
        {.Nome = "qTotaliMov", .Genere = G::SQL,
         .Sql = "SELECT SUM( Importo ) AS Importo, MAX( Esercizio ) AS Esercizio FROM MovCespiti WHERE IdScheda = "
                ":IdScheda AND IdCausale = :IdCausale"},
        {.Nome = "qMovRivalutazione", .Genere = G::SQL},
    };
    return elenco;
}

TDMIBCes::TDMIBCes(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBCes"));
    // The connection is passed as a function that asks Database(), not as a fixed pointer, because
    // SetDatabase can change it after construction.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetCes(), [this] { return Database(); });
    FDataSet->Lookup(QStringLiteral("lkProtContabili"))->SetNoLock(true);
    FDMIBCes = this;
}

TDMIBCes::~TDMIBCes()
{
    // Only the registered instance clears the pointer: if a second module was made in the
    // meantime, the end of the first must not unregister it.
    if (FDMIBCes == this)
        FDMIBCes = nullptr;
    // The datasets go first, while the object is still whole, because the function they were given
    // calls back into it.
    FDataSet.reset();
}

TXDatabase *TDMIBCes::Database() const { return DatabaseModulo(FDatabase); }

void TDMIBCes::SetDatabase(TXDatabase *db) { FDatabase = db; }

TDMIBCes *DMIBCes() { return FDMIBCes; }

// --------------------------------------------------------------------------- posting

bool TDMIBCes::AggiornaTotaliSchede(bool FlStorno, TDataSet *DsMovCes, TDataSet *DsCausali, TDataSet *DsTotali,
                                    TDataSet *DsSchede)
{
    // The real work is in EseguiAggiornaTotaliSchede, which reports every refusal by throwing.
    // Here an exception becomes a warning and a false result, so callers must test the result
    // rather than expect an exception.
    try {
        return EseguiAggiornaTotaliSchede(FlStorno, DsMovCes, DsCausali, DsTotali, DsSchede);
    } catch (const std::exception &e) {
        // Half a posting is never left pending in the caller's datasets.
        AnnullaModificheDataSet(DsTotali);
        AnnullaModificheDataSet(DsSchede);
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

bool TDMIBCes::EseguiAggiornaTotaliSchede(bool FlStorno, TDataSet *DsMovCes, TDataSet *DsCausali, TDataSet *DsTotali,
                                          TDataSet *DsSchede)
{
    Apri(DsMovCes);
    Apri(DsCausali);
    Apri(DsTotali);
    Apri(DsSchede);
    // A reversal runs the same steps as a posting with the opposite sign, so it cancels the
    // original only if the causal's factors and the amounts are still those of the first posting.
    const double s = FlStorno ? -1 : 1;
    const QString causale = TestoCampo(DsMovCes, Campo::IdCausale());
    const int scheda = InteroCampo(DsMovCes, Campo::IdScheda());
    const int esercizio = InteroCampo(DsMovCes, Campo::Esercizio());

    if (causale.isEmpty() || !DsCausali->Locate(Campo::IdCausale(), causale, {}))
        throw EXError(QStringLiteral("Causale movimento <") + causale + QStringLiteral("> non trovata!"));
    // The card is sought before the totals are touched, so that a missing card leaves no totals
    // row half inserted.
    if (!DsSchede->Locate(Campo::IdScheda(), scheda, {}))
        throw EXError(QStringLiteral("Errore in lettura scheda <%1>").arg(scheda));
    // One totals row exists per card and fiscal year. The search also places the dataset on it,
    // and the row stays in edit until the end of the method.
    if (DsTotali->Locate(Campo::ChiaveTotali(), QVariantList{scheda, esercizio}, {})) {
        DsTotali->Edit();
    } else {
        DsTotali->Append();
        DsTotali->FieldByName(Campo::IdScheda())->SetAsInteger(scheda);
        DsTotali->FieldByName(Campo::Esercizio())->SetAsInteger(esercizio);
        // The new row starts from explicit zeros because the loop below adds to what each field
        // already holds.
        for (int i = 0; i < NumTotali; ++i) {
            DsTotali->FieldByName(Campo::Totale(i, false))->SetAsFloat(0);
            DsTotali->FieldByName(Campo::Totale(i, true))->SetAsFloat(0);
        }
    }
    DsSchede->Edit();

    const int dec = DecimaliImporti();
    const int tipoTotali = InteroCampo(DsCausali, Campo::FlTipoTotali());
    const int classe = InteroCampo(DsCausali, Campo::FlClasse());
    const double importo = NumeroCampo(DsMovCes, Campo::Importo());
    const double importoC = NumeroCampo(DsMovCes, Campo::ImportoC());
    // Depreciation and revaluations carry their own civil amount, 0 included; the other movements
    // take the fiscal one when they have no civil amount.
    double civile = importoC;
    // For example, with a fiscal amount of 1000 and a civil one of 0, class 1 adds 1000 to the
    // civil totals, while class 3 adds 0. The comparison is made at the amounts' decimals, so a
    // residue below them counts as zero.
    if (classe != 3 && classe != 4 && classe != 5 && classe != 9 && ConfrontaValori(dec, importoC, 0) == 0)
        civile = importo;
    // The factor is both a switch and a multiplier: 0 skips the total, a negative one subtracts.
    // An amount of 500 with factor -1 takes 500 off when posted and gives 500 back when reversed
    // (500 * -1 * -1).
    for (int i = 0; i < NumTotali; ++i) {
        const int f = InteroCampo(DsCausali, Campo::Fattore(i));
        if (f == 0)
            continue;
        // Kind 0 moves both series of totals, 1 only the fiscal one, 2 only the civil one; with
        // another value neither changes.
        if (tipoTotali == 0 || tipoTotali == 1) {
            TField *t = DsTotali->FieldByName(Campo::Totale(i, false));
            t->SetAsFloat(t->AsFloat() + importo * f * s);
        }
        if (tipoTotali == 0 || tipoTotali == 2) {
            TField *t = DsTotali->FieldByName(Campo::Totale(i, true));
            t->SetAsFloat(t->AsFloat() + civile * f * s);
        }
    }

    // The start date and the supplier are copied from the movement onto the card. The reversal
    // empties them, it does not bring back what the card held before.
    if (InteroCampo(DsCausali, QStringLiteral("FlDataInizio")) == 1) {
        if (FlStorno) {
            DsSchede->FieldByName(QStringLiteral("DataInizioAmm"))->SetAsDateTime(0);
            DsSchede->FieldByName(QStringLiteral("IdFornitoreTp"))->SetAsString(QString());
            DsSchede->FieldByName(QStringLiteral("IdFornitore"))->SetAsString(QString());
        } else {
            DsSchede->FieldByName(QStringLiteral("DataInizioAmm"))
                ->SetAsDateTime(DataCampo(DsMovCes, QStringLiteral("DataInizioAmm")));
            DsSchede->FieldByName(QStringLiteral("IdFornitoreTp"))
                ->SetAsString(TestoCampo(DsMovCes, QStringLiteral("IdContoTp")));
            DsSchede->FieldByName(QStringLiteral("IdFornitore"))->SetAsString(TestoCampo(DsMovCes, QStringLiteral("IdConto")));
        }
    }
    if (InteroCampo(DsCausali, QStringLiteral("FlDataCessione")) == 1) {
        if (FlStorno) {
            DsSchede->FieldByName(Campo::DataCessione())->SetAsDateTime(0);
            DsSchede->FieldByName(Campo::FlStato())->SetAsInteger(0);
        } else {
            DsSchede->FieldByName(Campo::DataCessione())
                ->SetAsDateTime(DataCampo(DsMovCes, QStringLiteral("DataMovimento")));
            // Class 6 is kept apart as state 2, the other disposing causals give state 1.
            // LeggiStatoCespite treats the two alike, but the checks on class 3 look at state 1
            // alone.
            DsSchede->FieldByName(Campo::FlStato())->SetAsInteger(classe == 6 ? 2 : 1);
        }
    }

    const TXKP7ConfigBCES01 *cfg = ConfigCespiti();
    // Only the two causals named in the configuration move the card's last depreciated year and
    // its count of anticipated years. Without a configuration store this part is skipped and the
    // totals are posted all the same.
    if (cfg && (StessoCodice(cfg->IdCausAmmOrd(), causale) || StessoCodice(cfg->IdCausAmmRid(), causale))) {
        TField *amm = DsSchede->FieldByName(QStringLiteral("EsercizioAmmFis"));
        TField *ant = DsSchede->FieldByName(QStringLiteral("NumEserciziAnt"));
        const bool anticipato = InteroCampo(DsSchede, QStringLiteral("FlTipoAmm")) == 1;
        const bool usato = InteroCampo(DsSchede, QStringLiteral("FlBeneUsato")) == 1;
        const int anni = ant->IsNull() ? 0 : ant->AsInteger();
        if (!FlStorno) {
            // For a new asset the count goes 0, 1, 2, 3 and then stays at 3, however many further
            // years are posted; for a second-hand one it stops at 1.
            amm->SetAsInteger(esercizio);
            // New assets take anticipated depreciation for three years, second-hand ones for one.
            if (anticipato && ((!usato && anni < 3) || (usato && anni < 1)))
                ant->SetAsInteger(anni + 1);
        } else {
            // The fifth total was already reduced by the loop above, so the test sees the row as
            // it will be after the reversal. If 800 was posted in two movements of 500 and 300,
            // reversing the 300 leaves 500 and the last year does not change.
            const int ultimo = amm->IsNull() ? 0 : amm->AsInteger();
            // While the year of the reversed row still has depreciation it stays the last one;
            // otherwise the last is the year before, when that one has depreciation.
            if (ultimo != 0 && ConfrontaValori(dec, NumeroCampo(DsTotali, Campo::Totale(4, false)), 0) == 0) {
                TXlkTable *anniCont = FDataSet->Lookup(QStringLiteral("lkProtContabili"));
                // The year before is read from the accounting years and not computed as the number
                // minus one, so it follows the link stored with each year; 0 means there is none.
                const int prec =
                    CercaRiga(anniCont, Campo::Esercizio(), ultimo) ? InteroCampo(anniCont, QStringLiteral("EsercizioPrec")) : 0;
                double fondoPrec = 0;
                // When the year before is the one being reversed, its row is still in edit in the
                // caller's dataset, and a lookup read from the company would not show the change.
                if (prec != 0 && prec == esercizio) {
                    fondoPrec = NumeroCampo(DsTotali, Campo::Totale(4, false));
                } else if (prec != 0) {
                    TXlkTable *tot = FDataSet->Lookup(QStringLiteral("lkTotCespiti"));
                    if (CercaRiga(tot, Campo::ChiaveTotali(), QVariantList{scheda, prec}))
                        fondoPrec = NumeroCampo(tot, Campo::Totale(4, false));
                }
                // With 2024 as last year and its total back to zero, the card goes to 2023 if that
                // year's fifth total is not zero, otherwise to 0, which the checks read as never
                // depreciated.
                amm->SetAsInteger(ConfrontaValori(dec, fondoPrec, 0) != 0 ? prec : 0);
            }
            if (anticipato && anni > 0)
                ant->SetAsInteger(anni - 1);
        }
    }

    // Both rows are posted only here, after every search and calculation, so that an error before
    // this point leaves nothing but pending edits for AggiornaTotaliSchede to cancel.
    DsTotali->Post();
    DsSchede->Post();
    return true;
}

// --------------------------------------------------------------------------- sums and states

QString TDMIBCes::WhereTotaliScheda(int Scheda, int EsercizioDa, int EsercizioA)
{
    // Both ends are included: the same year given twice selects that year alone. The values are
    // integers, so they can be written into the text without quoting.
    return QStringLiteral(" IdScheda = ") + QString::number(Scheda) + QStringLiteral(" AND Esercizio >= ") +
           QString::number(EsercizioDa) + QStringLiteral(" AND Esercizio <= ") + QString::number(EsercizioA);
}

bool TDMIBCes::CalcolaTotali(int Scheda, int EsercizioDa, int EsercizioA, int TipoCalcolo, TXTotaliCespiti &Totali)
{
    // The result is cleared first, so a card without totals gives twenty zeros together with
    // false.
    Totali.fill(0);
    TXQuery *q = FDataSet->Query(QStringLiteral("qTotaliScheda"));
    q->Close();
    QStringList sql = q->SQL();
    // The clause is replaced in the query's own text, which therefore keeps the range of the last
    // call. Each call must write it again before opening.
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), WhereTotaliScheda(Scheda, EsercizioDa, EsercizioA));
    q->SetSQL(sql);
    q->Open();
    bool trovato = false;
    try {
        if (!q->Eof()) {
            // Only the value 1 reads the civil totals; any other reads the fiscal ones.
            const bool civili = TipoCalcolo == 1;
            for (int i = 0; i < NumTotali; ++i) {
                TField *f = q->FieldByName(Campo::Totale(i, civili));
                // Sums over no row are null: the card has no totals in those years.
                if (!f->IsNull()) {
                    // A sum of 0 still counts as found: false means that no total had a value, not
                    // that the totals are zero.
                    trovato = true;
                    Totali[std::size_t(i)] = f->AsFloat();
                }
            }
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return trovato;
}

int TDMIBCes::LeggiEsercizioBase()
{
    // The first row is the lowest fiscal year whose asset book has no print date; 0 is returned
    // when there is none.
    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qLeggiEse")), "qLeggiEse");
    const QVariant v = Contabilita::PrimoValore(q);
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

bool TDMIBCes::LeggiStatoCespite(int EseCorr, int IdScheda, int &Stato)
{
    TXlkTable *schede = FDataSet->Lookup(QStringLiteral("lkSchedeCespiti"));
    if (!CercaRiga(schede, Campo::IdScheda(), IdScheda)) {
        MostraMessaggio(QStringLiteral("Scheda cespiti ") + QString::number(IdScheda) + QStringLiteral(" non trovata"),
                        mtWarning, mbOK);
        return false;
    }
    const int flStato = InteroCampo(schede, Campo::FlStato());
    // The answer is relative to the year asked for: 0 not yet disposed of, 1 disposed of in that
    // year, 2 already gone before it. When the method returns false, Stato keeps the caller's
    // value.
    switch (flStato) {
    case 0:
        Stato = 0;
        return true;
    case 1:
    case 2: {
        const TDateTime cessione = DataCampo(schede, Campo::DataCessione());
        TDatiProtCont dati;
        IServiziContabilita *servizi = ServiziContabilita();
        IDMIBCge *cge = servizi ? servizi->Cge() : nullptr;
        // The disposal date must fall in a known accounting year. A missing date or a missing
        // accounting service ends in the same warning as a date that belongs to no year.
        if (cessione > 0 && cge && cge->LeggiDatiEsercizio(cessione, dati, true)) {
            // A card disposed of in 2022 gives 0 when asked for 2021, 1 for 2022 and 2 for 2023.
            Stato = dati.Esercizio == EseCorr ? 1 : (dati.Esercizio < EseCorr ? 2 : 0);
            return true;
        }
        MostraMessaggio(QStringLiteral("Data di cessione non valida per la scheda ") + QString::number(IdScheda),
                        mtWarning, mbOK);
        return false;
    }
    case 3:
        Stato = 2;
        return true;
    default:
        MostraMessaggio(QStringLiteral("Stato ") + QString::number(flStato) + QStringLiteral(" non valido per la scheda ") +
                            QString::number(IdScheda),
                        mtWarning, mbOK);
        return false;
    }
}

QStringList TDMIBCes::SqlDataLibro(TXDatabase &db)
{
    // The first of January 1900 as the server writes a date: on the embedded company dates are ISO
    // text, where the literal "01/01/1900" would let a zero date pass as a printed book.
    return {QStringLiteral("SELECT Esercizio, DataStampaLibro FROM ProtCespiti"),
            QStringLiteral("WHERE DataStampaLibro > ") + db.FormatDataSQL(EncodeDate(1900, 1, 1)),
            QStringLiteral("ORDER BY DataStampaLibro DESC")};
}

void TDMIBCes::CalcoloDataLibro(TDateTime &DataStampa, int &Esercizio)
{
    DataStampa = 0;
    Esercizio = 0;
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXQuery *q = FDataSet->Query(QStringLiteral("qAppo"));
    q->Close();
    q->SetSQL(SqlDataLibro(*db));
    q->Open();
    try {
        // The rows come latest print first, so the first one is the last book printed. With no
        // printed book both results stay at 0.
        if (!q->Eof()) {
            Esercizio = InteroCampo(q, Campo::Esercizio());
            DataStampa = DataCampo(q, QStringLiteral("DataStampaLibro"));
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
}

int TDMIBCes::TestClasseCausale(const QString &IdCausale)
{
    TXlkTable *causali = FDataSet->Lookup(QStringLiteral("lkCausaliCespiti"));
    // An empty or unknown causal gives 0 and no message, which a caller cannot tell from a causal
    // whose class is 0.
    if (IdCausale.isEmpty() || !CercaRiga(causali, Campo::IdCausale(), IdCausale))
        return 0;
    return InteroCampo(causali, Campo::FlClasse());
}

void TDMIBCes::TotaliMovimenti(int IdScheda, const QString &IdCausale, double &Importo, int &Esercizio)
{
    Importo = 0;
    Esercizio = 0;
    // One statement gives both the sum of the fiscal amounts and the highest year for a card and
    // causal; the two methods below each keep one half, so asking both of them runs it twice.
    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qTotaliMov")), "qTotaliMov");
    Contabilita::Parametro(q, "IdScheda", IdScheda);
    Contabilita::Parametro(q, "IdCausale", IdCausale);
    q->Open();
    try {
        if (!q->Eof()) {
            Importo = NumeroCampo(q, Campo::Importo());
            Esercizio = InteroCampo(q, Campo::Esercizio());
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
}

double TDMIBCes::TotaleMovimentiCausale(int IdScheda, const QString &IdCausale)
{
    double importo = 0;
    int esercizio = 0;
    TotaliMovimenti(IdScheda, IdCausale, importo, esercizio);
    return importo;
}

int TDMIBCes::CalcolaUltimoEsercizioCausale(int IdScheda, const QString &IdCausale)
{
    double importo = 0;
    int esercizio = 0;
    TotaliMovimenti(IdScheda, IdCausale, importo, esercizio);
    return esercizio;
}

// --------------------------------------------------------------------------- checks

void TDMIBCes::CausaleESchedaControllo(const QString &AIdCausale, int AIdScheda, TXlkTable *&causale,
                                       TXlkTable *&scheda)
{
    // The two lookups are returned placed on their rows and still belong to the module. The caller
    // should read what it needs before another search moves them.
    causale = FDataSet->Lookup(QStringLiteral("lkCausaliCespiti"));
    scheda = FDataSet->Lookup(QStringLiteral("lkSchedeCespiti"));
    if (AIdCausale.isEmpty() || !CercaRiga(causale, Campo::IdCausale(), AIdCausale))
        throw EXError(QStringLiteral("Causale %1 non esistente").arg(AIdCausale));
    if (!CercaRiga(scheda, Campo::IdScheda(), AIdScheda))
        throw EXError(QStringLiteral("Scheda %1 inesistente").arg(AIdScheda));
}

void TDMIBCes::ControllaCausaleMovimentoCespite(const QString &AIdCausale, int AIdScheda, TDateTime ADataControllo)
{
    // A refusal is an exception carrying the reason; a normal return means the movement is
    // accepted. Classes without a case of their own are checked only for an existing causal and
    // card.
    TXlkTable *causale = nullptr;
    TXlkTable *scheda = nullptr;
    CausaleESchedaControllo(AIdCausale, AIdScheda, causale, scheda);
    const int classe = InteroCampo(causale, Campo::FlClasse());
    const TDateTime inizio = DataCampo(scheda, QStringLiteral("DataInizioAmm"));
    const TDateTime cessione = DataCampo(scheda, Campo::DataCessione());
    const int flStato = InteroCampo(scheda, Campo::FlStato());
    switch (classe) {
    case 1:
        if (InteroCampo(scheda, QStringLiteral("EsercizioAmmFis")) != 0)
            throw EXError(QStringLiteral("Ammortamento già iniziato"));
        // An earlier start date is accepted only within the fiscal year of the movement. A card
        // with no start date, or with one on or after the movement's date, skips this test.
        if (inizio > 0 && inizio < ADataControllo) {
            // A date whose year cannot be told (outside every year, or closed) is not the same year.
            const int eseInizio = EsercizioContabileControllato(inizio);
            const int eseMov = EsercizioContabileControllato(ADataControllo);
            if (eseInizio < 0 || eseMov < 0 || eseInizio != eseMov)
                throw EXError(QStringLiteral("Data movimento non corretta"));
        }
        break;
    case 2:
    case 6:
        if (cessione > 0 || flStato == 1 || flStato == 2)
            throw EXError(QStringLiteral("Cespite già dismesso"));
        break;
    case 3: {
        if (inizio <= 0)
            throw EXError(QStringLiteral("Data messa in esercizio assente"));
        if (cessione > 0 || flStato == 1)
            throw EXError(QStringLiteral("Cespite gia' venduto o dismesso"));
        const TXKP7ConfigBCES01 *cfg = ConfigCespiti();
        // The limits are the same at which the posting stops counting, three years or one for a
        // second-hand asset, so the two places must be changed together.
        if (cfg && StessoCodice(cfg->IdCausAmmAnt(), AIdCausale)) {
            const int anni = InteroCampo(scheda, QStringLiteral("NumEserciziAnt"));
            if (anni >= 3 || (anni >= 1 && InteroCampo(scheda, QStringLiteral("FlBeneUsato")) == 1))
                throw EXError(QStringLiteral("Ammortamento anticipato gia' eseguito completamente"));
        }
        break;
    }
    case 4:
        // The posting sets this year at the first depreciation and a reversal can bring it back to
        // 0, after which class 4 is refused again.
        if (InteroCampo(scheda, QStringLiteral("EsercizioAmmFis")) == 0)
            throw EXError(QStringLiteral("Cespite mai ammortizzato"));
        break;
    default:
        break;
    }
}

bool TDMIBCes::VenditaCespiteConCreditoImpostaAttivo(const QString &AIdCausale, int AIdScheda,
                                                     TDateTime ADataControllo)
{
    TXlkTable *causale = nullptr;
    TXlkTable *scheda = nullptr;
    CausaleESchedaControllo(AIdCausale, AIdScheda, causale, scheda);
    const int classe = InteroCampo(causale, Campo::FlClasse());
    // Only the classes that dispose of an asset can give true. An asset already disposed of gives
    // false here, where ControllaCausaleMovimentoCespite would throw; an unknown causal or card
    // throws in both.
    if (classe != 2 && classe != 6)
        return false;
    if (DataCampo(scheda, Campo::DataCessione()) > 0 || InteroCampo(scheda, Campo::FlStato()) != 0)
        return false;
    if (ConfrontaValori(6, NumeroCampo(scheda, QStringLiteral("PercCreditoImposta")), 0) == 0)
        return false;
    // The first year counts as one of the years of use, hence the minus one: a start in 2021 with
    // 5 years ends in 2025, so a sale in 2025 gives true and one in 2026 false.
    const int ultimoAnno =
        InteroCampo(scheda, QStringLiteral("AnnoInizioUtilizzo")) + InteroCampo(scheda, QStringLiteral("AnniUtilizzo")) - 1;
    return ultimoAnno >= EsercizioContabileControllato(ADataControllo);
}
