// The balances of the accounts and the customers' and suppliers' yearly VAT totals: kept in step
// with every journal and VAT row written, read with last year's, rebuilt and compared.
#include "accounting/generale/dmib_cge.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/campi_letti.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "ui/cursore_attesa.h"
#include "ui/forms/messaggi.h"

#include <QHash>
#include <QSet>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
void Apri(TDataSet *ds)
{
    if (!ds)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    if (!ds->Active())
        ds->Open();
}

// Leaves a record already in edit or insertion as it is, so it can follow TrovaOAccoda on a new
// record without disturbing it.
void InModifica(TDataSet *ds)
{
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
}

// Adds to the value in the current record's buffer, so repeated calls accumulate and a negative
// amount subtracts. The dataset must already be in edit or insertion, and posting is left to the
// caller.
void Somma(TDataSet *ds, const char *campo, double valore)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    f->SetAsFloat(f->AsFloat() + valore);
}

// A new record's amounts start at 0, as the table's defaults would give them.
void AzzeraNumeri(TDataSet *ds)
{
    for (TField *f : ds->Fields()) {
        switch (f->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd:
            // Just the empty fields are filled: the numeric key fields, such as Anno, already hold
            // their value when TrovaOAccoda calls this.
            if (f->IsNull())
                f->SetAsFloat(0);
            break;
        default:
            break;
        }
    }
}

// Appends a record with the key when no record has it, else puts the one found in edit.
void TrovaOAccoda(TDataSet *ds, const QStringList &campi, const QVariantList &valori)
{
    // Names and values are matched by position. Both outcomes leave the dataset with an open
    // record, which the caller fills and posts.
    if (ds->Locate(campi.join(QLatin1Char(';')), valori, {})) {
        ds->Edit();
        return;
    }
    ds->Append();
    for (qsizetype i = 0; i < campi.size(); ++i)
        ds->FieldByName(campi[i])->SetAsVariant(valori[i]);
    AzzeraNumeri(ds);
}

const QStringList ChiaveSaldi{QStringLiteral("IdContoTp"), QStringLiteral("IdConto"), QStringLiteral("Esercizio")};
const QStringList ChiaveProgr{QStringLiteral("IdContoTp"), QStringLiteral("IdConto"), QStringLiteral("Anno")};
// The totals the rebuild compares.
const char *const ColonneProgr[] = {"NumDocumenti", "Imponibile", "Iva", "NonImponibile", "Esenti"};
// One account's and year's totals as the rebuild adds them up, in the order of ColonneProgr.
struct TTotaleProgr {
    QString IdContoTp;
    QString IdConto;
    int Anno = 0;
    double Valori[5] = {};
};

// Tells the first row of each registration (date, register and number) of a reading in that order:
// a row whose four columns read as different texts from the row before. A column's text is made
// again only when its value changes, since the rows of a registration repeat them.
class TChiaveRegistrazione {
public:
    explicit TChiaveRegistrazione(TDataSet *ds)
        : FCampi(ds, {QStringLiteral("DataMovimento"), QStringLiteral("TipoRegistro"), QStringLiteral("NumRegistro"),
                      QStringLiteral("NRegistrazione")})
    {
    }
    // Reads the current row; true when its key differs from the previous row's (always at the first).
    bool Cambiata()
    {
        bool cambiata = FPrima;
        // The loop does not stop at the first difference: each column must take this row's value,
        // or the next row would be compared with an older one. Numbers 7, 7, 8 under the same date
        // and register give true, false, true.
        for (int i = 0; i < 4; ++i) {
            TColonna &c = FColonne[i];
            const TField *f = FCampi[i];
            TValore v;
            // Without a value that decides the text, the text is made for every row.
            const bool conValore = Valore(f, v);
            if (!FPrima && conValore && c.ConValore && c.Campo == f && v == c.Valore)
                continue;
            QString testo = TestoCampo(f);
            // Different values can still read as the same text, so the text has the last word; the
            // stored value merely saves making it again.
            if (testo != c.Testo) {
                cambiata = true;
                c.Testo = std::move(testo);
            }
            c.Campo = f;
            c.Valore = v;
            c.ConValore = conValore;
        }
        FPrima = false;
        return cambiata;
    }

private:
    struct TValore {
        // Kept beside the bits so that a null and a stored zero, which share the same bits, stay
        // different.
        bool Nullo = true;
        quint64 Bit = 0;  // the double's bits: equal bits, equal text
        bool operator==(const TValore &) const = default;
    };
    // The value a date or number field's text is made from (AsString of its class); false for
    // other fields.
    static bool Valore(const TField *f, TValore &v)
    {
        // A field with an OnGetText handler is left out because its text may depend on more than
        // its value.
        if (!f || f->OnGetText || (f->Genere() != TField::TGenere::Data && !dynamic_cast<const TXNumericField *>(f)))
            return false;
        v.Nullo = f->IsNull();
        const double d = v.Nullo ? 0.0 : (f->Genere() == TField::TGenere::Data ? f->AsDateTime() : f->AsFloat());
        // Comparing bits is stricter than comparing doubles: 0.0 and -0.0 are equal as numbers but
        // not as bits, so in that case the text is made again.
        std::memcpy(&v.Bit, &d, sizeof d);
        return true;
    }
    struct TColonna {
        const TField *Campo = nullptr;
        TValore Valore;
        bool ConValore = false;
        QString Testo;
    };
    TCampiLetti FCampi;
    TColonna FColonne[4];
    bool FPrima = true;
};
} // namespace

// --------------------------------------------------------------------------- account balances

bool TDMIBCge::AggiornaSaldiConti(TDataSet *TPianoConti, const QString &TipoNew, const QString &ContoNew,
                                  const QString &TipoOld, const QString &ContoOld, int EsercizioNew,
                                  int EsercizioOld, double DareNew, double AvereNew, double DareOld, double AvereOld,
                                  int FlTipoAgg)
{
    // Turns an exception from EseguiAggiornaSaldiConti into a message and false. A record left
    // open by it is cancelled, and a failure of that cancel is swallowed so that the original
    // error is the one shown.
    try {
        return EseguiAggiornaSaldiConti(TPianoConti, TipoNew, ContoNew, TipoOld, ContoOld, EsercizioNew, EsercizioOld,
                                        DareNew, AvereNew, DareOld, AvereOld, FlTipoAgg);
    } catch (const std::exception &e) {
        if (TPianoConti && (TPianoConti->State() == dsEdit || TPianoConti->State() == dsInsert)) {
            try {
                TPianoConti->Cancel();
            } catch (const std::exception &) {
            }
        }
        MostraMessaggio(QStringLiteral("Errore in aggiornamento saldi. Errore: ") + TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// FlTipoAgg chooses the operation: 0 adds the new amounts, 2 takes off the old ones, 1 replaces
// old with new. Replacing a debit of 100 with 150 on the same account and year changes one record
// by +50; moved to another account, it writes -100 on the old one and +150 on the new.
bool TDMIBCge::EseguiAggiornaSaldiConti(TDataSet *T, const QString &TipoNew, const QString &ContoNew,
                                        const QString &TipoOld, const QString &ContoOld, int EsercizioNew,
                                        int EsercizioOld, double DareNew, double AvereNew, double DareOld,
                                        double AvereOld, int FlTipoAgg)
{
    Apri(T);
    const bool cambiata = TipoNew != TipoOld || ContoNew != ContoOld || EsercizioNew != EsercizioOld;
    // The balance is derived again from the two totals, so this must run after the sums and before
    // Post. DareCorrente 500 and AvereCorrente 200 give 300.
    const auto saldo = [T] {
        T->FieldByName(QStringLiteral("SaldoCorrente"))
            ->SetAsFloat(NumeroCampo(T, QStringLiteral("DareCorrente")) - NumeroCampo(T, QStringLiteral("AvereCorrente")));
    };
    if (FlTipoAgg == 2 || (FlTipoAgg == 1 && cambiata)) {
        // A reversal needs an existing record: none is created for it, and this failure returns
        // before the new side is written.
        if (!T->Locate(ChiaveSaldi.join(QLatin1Char(';')), QVariantList{TipoOld, ContoOld, EsercizioOld}, {})) {
            MostraMessaggio(QStringLiteral("Errore in storno saldi conti. Conto <%1> Esercizio <%2>").arg(ContoOld).arg(EsercizioOld),
                            mtWarning, mbOK);
            return false;
        }
        T->Edit();
        Somma(T, "DareCorrente", -DareOld);
        Somma(T, "AvereCorrente", -AvereOld);
        saldo();
        T->Post();
    }
    if (FlTipoAgg == 0 || FlTipoAgg == 1) {
        TrovaOAccoda(T, ChiaveSaldi, {TipoNew, ContoNew, EsercizioNew});
        Somma(T, "DareCorrente", DareNew);
        Somma(T, "AvereCorrente", AvereNew);
        // With the same key, the old amounts come off the record already open, which is posted
        // once with the net change.
        if (FlTipoAgg == 1 && !cambiata) {
            Somma(T, "DareCorrente", -DareOld);
            Somma(T, "AvereCorrente", -AvereOld);
        }
        saldo();
        T->Post();
    }
    return true;
}

// Adds the previous year's balance to that of Esercizio, except for FlTipoConto 3 and 4. With 300
// this year and 200 the year before, an account of type 3 gives 300 and one of another type 500.
// An unknown account gives 0.
double TDMIBCge::LeggiSaldoConto(TDataSet *TPianoConti, TDataSet *TSaldi, TDataSet *TProtCont, const QString &Tipo,
                                 const QString &Conto, int Esercizio)
{
    Apri(TPianoConti);
    if (!TPianoConti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{Tipo, Conto}, {}))
        return 0;
    const int tipoConto = InteroCampo(TPianoConti, QStringLiteral("FlTipoConto"));
    const TDateTime data = UtenteCorrente().Data;
    const auto saldo = [&](int esercizio) -> double {
        Apri(TSaldi);
        if (!TSaldi->Locate(ChiaveSaldi.join(QLatin1Char(';')), QVariantList{Tipo, Conto, esercizio}, {}))
            return 0;
        // The conversion takes the year of the balance just read, so the two years are converted
        // separately and then added.
        return ValLireEuro(NumeroCampo(TSaldi, QStringLiteral("SaldoCorrente")), esercizio, data,
                           ApplConfig.FlMonetaConto);
    };
    double risultato = saldo(Esercizio);
    // Income and expense accounts start every year from nothing.
    if (tipoConto != 3 && tipoConto != 4) {
        ApriAggiornaDataSet(*TProtCont);
        // Without a record for the year no previous year is known, and the result stays the year's
        // own balance.
        if (TProtCont->Locate(QStringLiteral("Esercizio"), Esercizio, {}))
            risultato += saldo(InteroCampo(TProtCont, QStringLiteral("EsercizioPrec")));
    }
    return risultato;
}

// --------------------------------------------------------------------------- customers' and suppliers' VAT totals

void TDMIBCge::AggiornaRecordProgrCliFor(TDataSet *TProg, TDataSet *TAliquoteIva, const TDatiIva &Dati, bool FlSomma,
                                         bool PrimoRecord)
{
    Apri(TAliquoteIva);
    // 0 matches none of the amount columns: with a VAT code that is not found, the document can
    // still be counted below but no amount is added.
    int elenco = 0;
    if (TAliquoteIva->Locate(QStringLiteral("IdIva"), Dati.IdIva, {}))
        elenco = InteroCampo(TAliquoteIva, Dati.TipoRegistro == 4 || Dati.TipoRegistro == 5 ? QStringLiteral("AllegatoFor")
                                                                                            : QStringLiteral("AllegatoCli"));
    const TXTipoDocumentoContab &tipo = TipoDocumento(Dati.FlTipoDocumento);
    // The count moves with the first row of a document. A storno reverses the step and so does a
    // removal: +1 for an ordinary document added, -1 for a storno added, +1 for a storno removed.
    int passo = PrimoRecord ? 1 : 0;
    if (tipo.FlStorno)
        passo = -passo;
    if (!FlSomma)
        passo = -passo;
    // The document's own sign is multiplied by the direction: with FlSegno -1, removing a taxable
    // amount of 100 adds 100 back.
    const double segno = double(tipo.FlSegno) * (FlSomma ? 1.0 : -1.0);
    InModifica(TProg);
    Somma(TProg, "NumDocumenti", passo);
    // Value 1 records taxable amount and tax, 2 and 3 the taxable amount alone.
    // RicalcoloProgressiviCliFor repeats this choice in memory, so the two must stay alike or the
    // comparison there would report differences.
    switch (elenco) {
    case 1:
        Somma(TProg, "Imponibile", Dati.Imponibile * segno);
        Somma(TProg, "Iva", Dati.Imposta * segno);
        break;
    case 2: Somma(TProg, "NonImponibile", Dati.Imponibile * segno); break;
    case 3: Somma(TProg, "Esenti", Dati.Imponibile * segno); break;
    default: break;
    }
}

// Applies a VAT row to the yearly totals with the FlTipoAgg values of EseguiAggiornaSaldiConti: 0
// adds, 1 replaces, 2 removes. The exclusions look at both the new and the old data, whatever the
// operation: one excluded side is enough to leave the totals alone, and the answer is then true.
bool TDMIBCge::AggiornaProgrCliFor(TDataSet *TProg, TDataSet *TAliquoteIva, const TDatiIva &DatiOld,
                                   const TDatiIva &DatiNew, int FlTipoAgg, bool PrimoRecord)
{
    // Documents that only change the VAT of another and EU invoices of the sales register stay out
    // of the yearly lists.
    if (TipoDocumento(DatiNew.FlTipoDocumento).FlTrasformaIva || TipoDocumento(DatiOld.FlTipoDocumento).FlTrasformaIva ||
        (DatiNew.TipoRegistro == 1 && DatiNew.FlFatturaCEE) || (DatiOld.TipoRegistro == 1 && DatiOld.FlFatturaCEE))
        return true;
    try {
        Apri(TProg);
        const bool cambiata =
            DatiNew.IdContoTp != DatiOld.IdContoTp || DatiNew.IdConto != DatiOld.IdConto || DatiNew.Anno != DatiOld.Anno;
        if (FlTipoAgg == 2 || (FlTipoAgg == 1 && cambiata)) {
            if (!TProg->Locate(ChiaveProgr.join(QLatin1Char(';')),
                               QVariantList{DatiOld.IdContoTp, DatiOld.IdConto, DatiOld.Anno}, {})) {
                MostraMessaggio(QStringLiteral("Errore in storno saldi cli/for. Conto <%1> Anno <%2>")
                                    .arg(DatiOld.IdConto)
                                    .arg(DatiOld.Anno),
                                mtWarning, mbOK);
                return false;
            }
            TProg->Edit();
            AggiornaRecordProgrCliFor(TProg, TAliquoteIva, DatiOld, false, PrimoRecord);
            TProg->Post();
        }
        if (FlTipoAgg == 0 || FlTipoAgg == 1) {
            TrovaOAccoda(TProg, ChiaveProgr, {DatiNew.IdContoTp, DatiNew.IdConto, DatiNew.Anno});
            AggiornaRecordProgrCliFor(TProg, TAliquoteIva, DatiNew, true, PrimoRecord);
            // On an unchanged key both passes work on the same open record: replacing 100 with 150
            // adds 150 and takes off 100, and the document count does not move when the type is
            // the same.
            if (FlTipoAgg == 1 && !cambiata)
                AggiornaRecordProgrCliFor(TProg, TAliquoteIva, DatiOld, false, PrimoRecord);
            TProg->Post();
        }
        return true;
    } catch (const std::exception &e) {
        if (TProg && (TProg->State() == dsEdit || TProg->State() == dsInsert)) {
            try {
                TProg->Cancel();
            } catch (const std::exception &) {
            }
        }
        MostraMessaggio(QStringLiteral("Errore in aggiornamento saldi cli/for. Errore: ") + TestoEccezione(e), mtWarning,
                        mbOK);
        return false;
    }
}

// Rebuilds the year's totals from the VAT rows into TProgCliFor and compares them with those read
// from ProgrCliFor: 1 when they agree, 0 when they differ, -1 after an error. The sums are added
// to what TProgCliFor already holds, so they can be compared as they stand only if it starts
// without totals for the accounts and years met.
int TDMIBCge::RicalcoloProgressiviCliFor(bool FlDef, TDataSet *TMovIva, TDataSet *TProgCliFor, TDataSet * /*TDivise*/,
                                         TDataSet *TAliquote, int Anno, int /*MeseDa*/, int /*MeseA*/)
{
    int risultato = -1;
    TCursoreAttesa clessidra;
    bool progresso = false;
    TXQuery *check = FDataSet->Query(QStringLiteral("QCheck"));
    TXQuery *temp = FDataSet->Query(QStringLiteral("QTemp"));
    try {
        if (Anno < 1 || Anno > 9999)
            throw EXError(QStringLiteral("Anno non valido per il controllo dei progressivi Iva <%1>").arg(Anno));
        TXDatabase *db = Database();
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        // The two queries belong to FDataSet and may still be open from an earlier use, so each is
        // closed before its text changes.
        check->Close();
        check->SetSQL(QStringList{QStringLiteral("SELECT * FROM ProgrCliFor "), QStringLiteral("WHERE Anno = ") + QString::number(Anno)});
        const TDateTime primo = EncodeDate(Anno, 1, 1);
        temp->Close();
        // TChiaveRegistrazione relies on this ORDER BY to find the rows of a registration next to
        // each other; without it one registration could be counted as several documents.
        temp->SetSQL(QStringList{
            QStringLiteral("SELECT KRegiva, Anno, TipoRegistro, NumRegistro, NRegistrazione, DataMovimento FROM MovIva"),
            QStringLiteral("WHERE DataMovimento >= ") + db->FormatDataSQL(primo) + QStringLiteral(" AND DataMovimento <= ") +
                db->FormatDataSQL(EncodeDate(Anno, 12, 31)),
            QStringLiteral("ORDER BY DataMovimento, TipoRegistro, NumRegistro, NRegistrazione")});
        check->Open();
        temp->Open();
        Apri(TMovIva);
        Apri(TProgCliFor);
        Ui().ProgressoInizio(QStringLiteral("Controllo progressivi Iva ") + FormatDateTime(QStringLiteral("mmmm"), primo) +
                                 QStringLiteral(" ") + QString::number(Anno) + QStringLiteral(" in corso. Attendere..."),
                             temp->RecordCount());
        // Set once the progress display has started, so that it is closed a single time, either in
        // the catch or at the end.
        progresso = true;
        // The totals grow in memory, one per account and year in the order first met, and reach the
        // caller's table once each at the end: a row costs no read or write of that table.
        std::vector<TTotaleProgr> totali;
        // Holds positions in totali rather than pointers, because the vector moves its elements as
        // it grows.
        QHash<QString, qsizetype> posizioni;
        // The list columns of each VAT code, read once per code.
        QHash<QString, std::pair<int, int>> elenchi;
        Apri(TAliquote);
        // The fields each row reads, found once.
        enum { cAnno, cTipoRegistro, cIdIva, cImponibile, cImposta, cFlTipoDocumento, cFlLibero01, cIdConto, cIdContoTp };
        // The names must stand in the order of the enum above, which is used to index them.
        const TCampiLetti mov(TMovIva, {QStringLiteral("Anno"), QStringLiteral("TipoRegistro"), QStringLiteral("IdIva"),
                                        QStringLiteral("Imponibile"), QStringLiteral("Imposta"),
                                        QStringLiteral("FlTipoDocumento"), QStringLiteral("FlLibero01"),
                                        QStringLiteral("IdConto"), QStringLiteral("IdContoTp")});
        const TCampiLetti letta(temp, {QStringLiteral("KRegiva")});
        TChiaveRegistrazione registrazione(temp);
        int riga = 0;
        for (; !temp->Eof(); temp->Next()) {
            const int k = InteroCampo(letta[0]);
            if (!TMovIva->Locate(QStringLiteral("KRegiva"), k, {}))
                throw EXError(QStringLiteral("Errore in lettura movimento Iva <%1>").arg(k));
            // With FlDef the row is opened for editing before the exclusions are known, since rows
            // left out of the totals are marked as well.
            if (FlDef)
                InModifica(TMovIva);
            const int anno = InteroCampo(mov[cAnno]);
            const int registro = InteroCampo(mov[cTipoRegistro]);
            const QString idIva = TestoCampo(mov[cIdIva]);
            const double imponibile = NumeroCampo(mov[cImponibile]);
            const double imposta = NumeroCampo(mov[cImposta]);
            const TXTipoDocumentoContab &tipo = TipoDocumento(InteroCampo(mov[cFlTipoDocumento]));
            const bool cee = InteroCampo(mov[cFlLibero01]) != 0;
            const QString conto = TestoCampo(mov[cIdConto]);
            const QString tp = TestoCampo(mov[cIdContoTp]);
            // Called before the exclusions are tested, because the comparison is with the row just
            // before: a row skipped here would leave an older key in memory.
            const bool primoRigo = registrazione.Cambiata();
            // Documents that only change the VAT of another and EU sales stay out of the lists.
            if (!tipo.FlTrasformaIva && !(registro == 1 && cee)) {
                auto e = elenchi.constFind(idIva);
                if (e == elenchi.constEnd()) {
                    // An unknown VAT code is remembered as 0 and 0, so its rows add no amount and
                    // the code is not searched again.
                    std::pair<int, int> colonne{0, 0};
                    if (TAliquote->Locate(QStringLiteral("IdIva"), idIva, {}))
                        colonne = {InteroCampo(TAliquote, QStringLiteral("AllegatoCli")),
                                   InteroCampo(TAliquote, QStringLiteral("AllegatoFor"))};
                    e = elenchi.insert(idIva, colonne);
                }
                const int elenco = registro == 4 || registro == 5 ? e->second : e->first;
                // Upper case brings together codes that differ only in case, and the separator
                // keeps type A with account B1 apart from type AB with account 1: A#B1#2024
                // against AB#1#2024.
                const QString chiaveConto =
                    tp.toUpper() + QLatin1Char('#') + conto.toUpper() + QLatin1Char('#') + QString::number(anno);
                auto p = posizioni.constFind(chiaveConto);
                if (p == posizioni.constEnd()) {
                    p = posizioni.insert(chiaveConto, qsizetype(totali.size()));
                    totali.push_back({tp, conto, anno});
                }
                TTotaleProgr &t = totali[size_t(*p)];
                const double segno = double(tipo.FlSegno);
                // Two rows of one ordinary registration add 1 and then 0; the first row of a
                // storno adds -1.
                t.Valori[0] += primoRigo ? (tipo.FlStorno ? -1 : 1) : 0;
                switch (elenco) {
                case 1:
                    t.Valori[1] += imponibile * segno;
                    t.Valori[2] += imposta * segno;
                    break;
                case 2: t.Valori[3] += imponibile * segno; break;
                case 3: t.Valori[4] += imponibile * segno; break;
                default: break;
                }
            }
            if (FlDef) {
                TMovIva->FieldByName(QStringLiteral("FlProgrCliFor"))->SetAsInteger(1);
                TMovIva->Post();
            }
            Ui().ProgressoAvanza(++riga);
        }
        for (const TTotaleProgr &t : totali) {
            try {
                TrovaOAccoda(TProgCliFor, ChiaveProgr, {t.IdContoTp, t.IdConto, t.Anno});
                for (int c = 0; c < 5; ++c)
                    Somma(TProgCliFor, ColonneProgr[c], t.Valori[c]);
                TProgCliFor->Post();
            } catch (const std::exception &e) {
                if (TProgCliFor->State() == dsEdit || TProgCliFor->State() == dsInsert) {
                    try {
                        TProgCliFor->Cancel();
                    } catch (const std::exception &) {
                    }
                }
                MostraMessaggio(QStringLiteral("Errore in aggiornamento saldi cli/for. Errore: ") + TestoEccezione(e),
                                mtWarning, mbOK);
                // One total that cannot be written makes the comparison meaningless, so the
                // rebuild is given up: the outer catch shows this second message and the result is
                // -1.
                throw EXError(QStringLiteral("Errore in aggiornamento progressivi Iva"));
            }
        }
        // Starts with the keys rebuilt from the VAT rows. Each stored record read below takes its
        // own key off, so what is left after a full reading exists in the rebuild alone.
        QSet<QString> ricostruiti;
        for (auto i = posizioni.constBegin(); i != posizioni.constEnd(); ++i)
            ricostruiti.insert(i.key());
        temp->Close();
        // The number of decimals is handed to ConfrontaValori because repeated floating-point
        // additions leave small tails that a plain equality test would take for differences.
        const int dec = Formati().GetDecimali(fnValoreIT);
        risultato = 1;
        // One difference is enough for the answer 0, so the reading of the stored records stops
        // there.
        for (; !check->Eof() && risultato == 1; check->Next()) {
            const QString tp = TestoCampo(check, QStringLiteral("IdContoTp"));
            const QString conto = TestoCampo(check, QStringLiteral("IdConto"));
            const int anno = InteroCampo(check, QStringLiteral("Anno"));
            ricostruiti.remove(tp.toUpper() + QLatin1Char('#') + conto.toUpper() + QLatin1Char('#') + QString::number(anno));
            if (!TProgCliFor->Locate(ChiaveProgr.join(QLatin1Char(';')), QVariantList{tp, conto, anno}, {})) {
                risultato = 0;
                break;
            }
            for (const char *c : ColonneProgr)
                if (ConfrontaValori(dec, NumeroCampo(check, QLatin1String(c)), NumeroCampo(TProgCliFor, QLatin1String(c))) != 0) {
                    risultato = 0;
                    // Leaves the loop over the columns; the outer loop then ends through its own
                    // condition on risultato.
                    break;
                }
        }
        check->Close();
        // Catches the opposite case: an account with VAT rows in the year but no stored total
        // gives 0 even though the stored records agreed one by one.
        if (risultato == 1 && !ricostruiti.isEmpty())
            risultato = 0;
    } catch (const std::exception &e) {
        // Set again because risultato may already be 1 or 0 when the comparison itself fails.
        risultato = -1;
        // With FlDef a VAT row may be open when the error comes. A pending record of TProgCliFor
        // is instead cancelled in the loop that writes the totals.
        if (TMovIva && (TMovIva->State() == dsEdit || TMovIva->State() == dsInsert)) {
            try {
                TMovIva->Cancel();
            } catch (const std::exception &) {
            }
        }
        check->Close();
        temp->Close();
        if (progresso) {
            progresso = false;
            Ui().ProgressoFine();
        }
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    }
    if (progresso)
        Ui().ProgressoFine();
    return risultato;
}
