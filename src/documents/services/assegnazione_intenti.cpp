/*
 * Shares the value of a document out among the letters of intent of its account and writes the
 * result as rows of the caller's dataset. InitPars must come first: it sets the parameters and the
 * rounding, saves the existing rows and loads the letters. It then either settles the rows itself
 * or leaves a proposal in memory. The selection methods change that proposal through
 * ApplicaAssegnato, which keeps each letter's residue and the amount still to assign in step.
 * Salva writes the rows once the whole value is assigned, and RipristinaAssegnazioni puts the
 * saved ones back.
 */
#include "documents/services/assegnazione_intenti.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bbas05.h"
#include "context/config/config_ditta.h"
#include "context/dataset_modulo.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QStringList>
#include <algorithm>

namespace
{
// The account's letters up to an amount at the document's date, with its exemption: year 0 any
// year and no revocation test; customs letters with FlDogana 1.
const char *SelectLettereAssegnabili =
    "SELECT * FROM LettereIntento\n"
    "WHERE FlTipoOperazione <> 2 AND IdContoTp = :IdContoTp\n"
    "AND ( ( IdConto = :IdConto ) OR ( ( IdDogana <> '' ) AND ( :FlDogana = 1 ) ) )\n"
    "AND ( ( :Anno = 0 ) OR ( Anno = :Anno ) )\n"
    "AND ( ( IdContoTp = 'FO' AND DataLettIntento <= :DataDoc ) OR ( IdContoTp <> 'FO' AND DataProtIntento <= "
    ":DataDoc ) )\n"
    "AND IdEsenzione = :IdEsenzione\n"
    "AND ( ( :Anno = 0 ) OR ( DataRevIntento IS NULL ) OR ( DataRevIntento > :DataDoc ) )\n"
    "ORDER BY DataLettIntento, NumLettIntento";

// What one document allocated to its letters (XSQLCercaLettereDoc, XSQLLeggiIntentoProforma).
const char *SelectLettereDoc =
    "SELECT KLettera, Importo FROM LettereIntentoDoc WHERE FlTipoDocumento = :FlTipoDocumento AND KTestaDoc = "
    ":KTestaDoc ORDER BY KLettera";

void ImpostaParametro(TXQuery &q, const char *nome, const QVariant &v)
{
    // A name the query does not have is skipped without an error, so a misspelt name shows up only
    // in the query's result.
    TParam *p = q.ParamByName(QLatin1String(nome));
    if (!p)
        return;
    // The type of the variant picks the setter, and a double is always sent as a date. An amount
    // must not be passed through here, and dates must arrive as double.
    switch (v.typeId()) {
    case QMetaType::Int: p->SetAsInteger(v.toInt()); break;
    case QMetaType::Double: p->SetAsDateTime(v.toDouble()); break;
    default: p->SetAsString(v.toString()); break;
    }
}

// The amounts come as stored, with their sign. The same letter may appear in several pairs, so
// readers add them up instead of stopping at the first.
std::vector<std::pair<int, double>> LeggiLettereDoc(TXDatabase *db, int FlTipoDocumento, int KTestaDoc)
{
    std::vector<std::pair<int, double>> r;
    TXQuery q;
    q.SetDatabase(db);
    q.SetSQL(QLatin1String(SelectLettereDoc));
    ImpostaParametro(q, "FlTipoDocumento", FlTipoDocumento);
    ImpostaParametro(q, "KTestaDoc", KTestaDoc);
    q.Open();
    for (; !q.Eof(); q.Next())
        r.emplace_back(InteroCampo(&q, QStringLiteral("KLettera")), NumeroCampo(&q, QStringLiteral("Importo")));
    q.Close();
    return r;
}

IServiziRegistri *Registri() { return ServiziRegistri(); }

void Avviso(const QString &testo) { MostraMessaggio(testo, mtWarning, mbOK); }

// An invalid date gives 0, which the letters query reads as "any year".
int AnnoDi(TDateTime d)
{
    const QDate q = QDateDaData(DateOf(d));
    return q.isValid() ? q.year() : 0;
}
} // namespace

TAssegnazioneIntenti::TAssegnazioneIntenti(TXDatabase *db) : FDatabase(db) {}

TAssegnazioneIntenti::~TAssegnazioneIntenti() = default;

// Resolved at each call from the connection given to the constructor. It throws instead of
// returning null, so callers use the result directly.
TXDatabase *TAssegnazioneIntenti::Database() const
{
    TXDatabase *db = DatabaseModulo(FDatabase);
    if (!db)
        throw EXError(QStringLiteral("Database della ditta non disponibile"));
    return db;
}

// Uses the decimals InitPars has read. Rounding after each operation keeps binary remainders from
// piling up: 0.1 + 0.2 becomes exactly the double for 0.3 again, at two decimals.
double TAssegnazioneIntenti::Arr(double v) const { return Arrotonda(FDecimali, v); }

// Summed afresh from the letters at each call, as a positive amount even for a credit note; the
// sign is applied only when rows are written.
double TAssegnazioneIntenti::TotaleAssegnato() const
{
    double t = 0;
    for (const TLetteraAssegnabile &l : FLettere)
        t = Arr(t + l.AssegnatoDoc);
    return t;
}

// The sum is 0 when the letter was not used by the pro-forma, and also when the document does not
// come from one, because FProforma is then empty.
double TAssegnazioneIntenti::AssegnazioneProforma(int KLettera) const
{
    double t = 0;
    for (const auto &[k, importo] : FProforma)
        if (k == KLettera)
            t = Arr(t + importo);
    return t;
}

// Appends to FLettere in the order of the query, and the automatic distribution follows that
// order. The invoice's pairs are used only when notaSuFattura is true.
void TAssegnazioneIntenti::CaricaLettere(TXQuery &q, bool notaSuFattura,
                                         const std::vector<std::pair<int, double>> &fattura)
{
    IServiziRegistri *registri = Registri();
    for (q.First(); !q.Eof(); q.Next()) {
        TLetteraAssegnabile l;
        l.KLettera = InteroCampo(&q, QStringLiteral("KLettera"));
        l.IdContoTp = TestoCampo(&q, QStringLiteral("IdContoTp"));
        l.IdConto = TestoCampo(&q, QStringLiteral("IdConto"));
        l.NumLettIntento = TestoCampo(&q, QStringLiteral("NumLettIntento"));
        l.NumProtIntento = NumeroCampo(&q, QStringLiteral("NumProtIntento"));
        l.DataLettIntento = DataCampo(&q, QStringLiteral("DataLettIntento"));
        l.DataProtIntento = DataCampo(&q, QStringLiteral("DataProtIntento"));
        l.FlTipoOperazione = InteroCampo(&q, QStringLiteral("FlTipoOperazione"));
        l.Descrizione = TestoCampo(&q, QStringLiteral("Descrizione"));
        l.Importo = Arr(NumeroCampo(&q, QStringLiteral("Importo")));
        // For a credit note on an invoice the ceiling is what that invoice took from the letter,
        // not the letter's amount: pairs of 300 and 200 for one letter give a total of 500.
        if (notaSuFattura) {
            double assegnato = 0;
            for (const auto &[k, importo] : fattura)
                if (k == l.KLettera)
                    assegnato = Arr(assegnato + importo);
            l.TotImportoLDI = assegnato;
            l.Residuo = Arr(l.TotImportoLDI - l.AssegnatoDoc);
        } else {
            // A letter without amount has nothing to give.
            l.TotImportoLDI = l.Importo;
            // Without the registry services nothing counts as used and the whole amount is
            // available.
            const double usato = registri ? registri->CalcolaTotLettIntento(FParametri.FlTipoDocumento, l.KLettera,
                                                                            FParametri.KTestaDoc, FParametri.IdConto)
                                          : 0.0;
            l.Residuo = Arr(l.TotImportoLDI - usato);
            // What the pro-forma took comes back to the invoice made from it.
            if (FParametri.FlTipoDocumento == 1 && FParametri.KProforma != 0)
                for (const auto &[k, importo] : FProforma)
                    if (k == l.KLettera)
                        l.Residuo = Arr(l.Residuo + importo);
        }
        FLettere.push_back(l);
    }
}

// Returns 1 when a proposal is waiting in memory for the user and Salva, 0 when there is nothing
// to choose, and -1 when the single letter cannot take the value and the old rows have been put
// back.
int TAssegnazioneIntenti::InitPars(const tParamSelLettereIntento &P)
{
    FParametri = P;
    // The lists are emptied before the early exits, so a second call on the same object does not
    // show the letters of the previous document.
    FLettere.clear();
    FRigheSalvate.clear();
    FProforma.clear();
    FDecimali = Formati().GetDecimali(fnValoreIT);
    TDataSet *righe = P.dsLettereIntentoDoc;
    // The rows must exist already: an empty or closed dataset means there is no assignment to work
    // on, and nothing is changed.
    if (P.IdConto.isEmpty() || P.DataDocumento == 0 || !righe || !righe->Active() || righe->IsEmpty())
        return 0;
    TXDatabase *db = Database();
    {
        TXQuery q;
        q.SetDatabase(db);
        // The letter named in the parameters must still exist, otherwise the rows are left as they
        // are.
        q.SetSQL(QStringLiteral("SELECT KLettera FROM LettereIntento WHERE KLettera = :KLettera"));
        ImpostaParametro(q, "KLettera", P.KLettera);
        q.Open();
        const bool esiste = !q.Eof();
        q.Close();
        if (!esiste)
            return 0;
    }

    // While this is set, ImpostaAssegnato applies amounts without checks or warnings. The guard's
    // destructor resets it on every way out, exceptions included; left on, it would disable the
    // checks on the user's own changes.
    FCaricamento = true;
    struct TFineCaricamento {
        bool &f;
        ~TFineCaricamento() { f = false; }
    } fine{FCaricamento};

    // The rows as they are, to be put back on a cancel or a refusal.
    for (righe->First(); !righe->Eof(); righe->Next()) {
        std::vector<std::pair<QString, QVariant>> riga;
        // Only real data fields are kept, because calculated and lookup values cannot be written
        // back by RipristinaAssegnazioni.
        for (TField *f : righe->Fields())
            if (f->FieldKind() == fkData)
                riga.emplace_back(f->FieldName(), f->AsVariant());
        FRigheSalvate.push_back(std::move(riga));
    }
    FDaAssegnare = Arr(P.ValoreDocumento);

    // Must come before CaricaLettere, which adds these amounts back to the residues.
    if (P.FlTipoDocumento == 1 && P.KProforma != 0)
        FProforma = LeggiLettereDoc(db, 1, P.KProforma);

    TXQuery q;
    q.SetDatabase(db);
    if (NotaCreditoSuFattura()) {
        const std::vector<std::pair<int, double>> fattura = LeggiLettereDoc(db, P.FlTipoDocumento, P.KFatturaRif);
        // An invoice that used no letters leaves its credit note nothing to give back.
        if (fattura.empty())
            return 0;
        QStringList chiavi;
        // Each key is listed once: pairs for letters 12, 12 and 15 give "12, 15". The keys are
        // integers turned into text, so they can be joined into the SQL.
        for (const auto &[k, importo] : fattura)
            if (!chiavi.contains(QString::number(k)))
                chiavi << QString::number(k);
        q.SetSQL(QStringLiteral("SELECT * FROM LettereIntento WHERE KLettera IN ( ") + chiavi.join(QStringLiteral(", ")) +
                 QStringLiteral(" ) ORDER BY DataLettIntento, NumLettIntento"));
        q.Open();
        CaricaLettere(q, true, fattura);
    } else {
        q.SetSQL(QLatin1String(SelectLettereAssegnabili));
        ImpostaParametro(q, "IdContoTp", P.IdContoTp);
        ImpostaParametro(q, "IdConto", P.IdConto);
        ImpostaParametro(q, "FlDogana", P.FlDogana);
        // A negative year stands for the document's own, 0 for any year, and other values are used
        // as given.
        ImpostaParametro(q, "Anno", P.Anno < 0 ? AnnoDi(P.DataDocumento) : P.Anno);
        // The cast to double makes ImpostaParametro send a date. The time is dropped, so a letter
        // dated on the document's day at midnight is compared by day.
        ImpostaParametro(q, "DataDoc", double(DateOf(P.DataDocumento)));
        ImpostaParametro(q, "IdEsenzione", P.IdEsenzione);
        q.Open();
        CaricaLettere(q, false, {});
    }
    q.Close();

    const bool multi = ConfigDitta && ConfigDitta->BBAS05().FlAssegnaMulti();
    const int n = int(FLettere.size());
    // Looks in the saved copy and not in the dataset, so the answer does not depend on where the
    // dataset's cursor is.
    const auto haRiga = [this](int k) {
        for (const auto &riga : FRigheSalvate)
            for (const auto &[nome, valore] : riga)
                if (nome.compare(QLatin1String("KLettera"), Qt::CaseInsensitive) == 0 && valore.toInt() == k)
                    return true;
        return false;
    };

    if (n != 1) {
        // With several letters allowed and none listed, the rows stay as they are.
        if (multi && n == 0)
            return 0;
        bool presa = false;
        for (int i = 0; i < n; ++i) {
            if (!haRiga(FLettere[i].KLettera))
                continue;
            // Former letters are served first, and their old amounts are not reused. For a value
            // of 1000 and two former letters with 600 and 700 available, the first gets 600 and
            // the second 400.
            if (multi) {
                CambiaSelezione(i);
            } else if (!presa) {
                // One letter takes a document's whole value: only the first of its former letters.
                ApplicaAssegnato(i, FDaAssegnare);
                presa = true;
            }
        }
        if (multi) {
            // Whatever the former letters could not cover goes to the others in list order. The
            // dataset is not written yet; that waits for Salva.
            ImpostaSelezioni(true);
            return 1;
        }
        // When no former letter is among those found, no amount has been assigned and this leaves
        // the dataset without rows.
        ScriviAssegnazioni();
        return 0;
    }

    // One letter: the whole value on it, when it can take it.
    TLetteraAssegnabile &l = FLettere.front();
    bool accettato = true;
    if (NotaCreditoSuFattura()) {
        // The credit note may give back at most what the invoice took from this letter.
        if (ConfrontaValori(FDecimali, l.Residuo - P.ValoreDocumento, 0) < 0) {
            Avviso(QStringLiteral("L'importo eccede l'importo assegnato alla fattura per la lettera di intento"));
            accettato = false;
        }
    } else if (NotaCreditoSenzaFattura()) {
        // Without an invoice the credit note raises the residue, which may not pass the letter's
        // total: with 800 left of 1000, a note of 200 is accepted and one of 300 refused.
        if (ConfrontaValori(FDecimali, l.Residuo + P.ValoreDocumento, l.TotImportoLDI) > 0) {
            Avviso(QStringLiteral("L'importo eccede l'importo massimo assegnabile della lettera di intento"));
            accettato = false;
        }
    } else {
        // The pro-forma's share is taken off before the test because the letter has already borne
        // it: an invoice of 500 after a pro-forma of 200 is tested for 300.
        double importo = P.ValoreDocumento;
        if (P.FlTipoDocumento == 1 && P.KProforma != 0)
            importo = Arr(importo - AssegnazioneProforma(l.KLettera));
        IServiziRegistri *registri = Registri();
        accettato = !registri || registri->TestLetteraIntentoImporto(P.FlTipoDocumento, l.KLettera, P.KTestaDoc,
                                                                     P.IdConto, importo, true);
    }
    if (!accettato) {
        RipristinaAssegnazioni();
        return -1;
    }
    // The single row is written straight to the dataset and the amounts in FLettere are not
    // updated, so this path ends without a call to Salva.
    SvuotaAssegnazioni();
    righe->Append();
    righe->FieldByName(QStringLiteral("KLettera"))->SetAsInteger(l.KLettera);
    if (TField *f = righe->FindField(QStringLiteral("FlTipoDocumento")))
        f->SetAsInteger(P.FlTipoDocumento);
    if (TField *f = righe->FindField(QStringLiteral("KTestaDoc")))
        f->SetAsInteger(P.KTestaDoc);
    // Credit notes are stored with a minus sign: a value of 250 becomes -250.
    righe->FieldByName(QStringLiteral("Importo"))->SetAsFloat(P.NotaCredito ? -Arr(P.ValoreDocumento)
                                                                            : Arr(P.ValoreDocumento));
    righe->Post();
    return 0;
}

// For a credit note without an invoice, what counts is the part already used: with 800 left of
// 1000, 200 can be given back. In the other cases it is the residue.
double TAssegnazioneIntenti::Disponibile(int indice) const
{
    if (!Valido(indice))
        return 0;
    const TLetteraAssegnabile &l = FLettere[indice];
    return NotaCreditoSenzaFattura() ? Arr(l.TotImportoLDI - l.Residuo) : l.Residuo;
}

TStatoLetteraAssegnabile TAssegnazioneIntenti::Stato(int indice) const
{
    if (!Valido(indice))
        return TStatoLetteraAssegnabile::Libera;
    const TLetteraAssegnabile &l = FLettere[indice];
    // The assigned amount is tested before the availability, so a letter whose last 300 went to
    // this invoice shows as selected and not as exhausted.
    if (ConfrontaValori(FDecimali, l.AssegnatoDoc, 0) != 0)
        return ConfrontaValori(FDecimali, l.Residuo, 0) == 0 ? TStatoLetteraAssegnabile::Selezionata
                                                              : TStatoLetteraAssegnabile::ParzialmenteSelezionata;
    if (ConfrontaValori(FDecimali, Disponibile(indice), 0) <= 0)
        return TStatoLetteraAssegnabile::Esaurita;
    return TStatoLetteraAssegnabile::Libera;
}

// Works as a switch: a letter with an amount is set to zero, and one without takes as much as it
// can.
bool TAssegnazioneIntenti::CambiaSelezione(int indice)
{
    if (!Valido(indice))
        return false;
    const TLetteraAssegnabile &l = FLettere[indice];
    if (ConfrontaValori(FDecimali, l.AssegnatoDoc, 0) != 0)
        return ImpostaAssegnato(indice, 0, false);
    if (ConfrontaValori(FDecimali, FDaAssegnare, 0) <= 0)
        return false;
    const double disponibile = Disponibile(indice);
    if (ConfrontaValori(FDecimali, disponibile, 0) <= 0)
        return false;
    // The smaller of the two limits is taken: with 300 available and 500 still to assign, the
    // letter gets 300 and 200 remains for others.
    return ImpostaAssegnato(indice, Arr(std::min(disponibile, FDaAssegnare)), false);
}

bool TAssegnazioneIntenti::ImpostaSelezioni(bool Seleziona)
{
    bool cambiato = false;
    for (int i = 0; i < int(FLettere.size()); ++i) {
        const bool assegnata = ConfrontaValori(FDecimali, FLettere[i].AssegnatoDoc, 0) != 0;
        if (Seleziona) {
            // Once the value is covered, no further letter can take anything, so the loop ends.
            if (ConfrontaValori(FDecimali, FDaAssegnare, 0) <= 0)
                break;
            // CambiaSelezione stands first in the expression on purpose: with cambiato first, the
            // short circuit would skip the remaining letters after the first change.
            if (!assegnata)
                cambiato = CambiaSelezione(i) || cambiato;
        } else if (assegnata) {
            cambiato = CambiaSelezione(i) || cambiato;
        }
    }
    return cambiato;
}

bool TAssegnazioneIntenti::ControllaImportoAssegnato(int indice, double Nuovo)
{
    if (!Valido(indice))
        return false;
    const TLetteraAssegnabile &l = FLettere[indice];
    const double vecchio = l.AssegnatoDoc;
    if (ConfrontaValori(FDecimali, Nuovo, 0) < 0) {
        Avviso(QStringLiteral("L'importo assegnato non può essere negativo"));
        return false;
    }
    // The old amount is replaced, not added to: in a document of 1000 with 600 and 300 assigned,
    // raising 300 to 500 gives 900 - 300 + 500 = 1100 and is refused.
    if (ConfrontaValori(FDecimali, Arr(TotaleAssegnato() - vecchio + Nuovo), FParametri.ValoreDocumento) > 0) {
        Avviso(QStringLiteral("L'importo eccede il totale documento da assegnare"));
        return false;
    }
    // Adding the old amount back gives the residue before this assignment, from which the new
    // amount is then taken.
    if (NotaCreditoSuFattura() && ConfrontaValori(FDecimali, l.Residuo + vecchio - Nuovo, 0) < 0) {
        Avviso(QStringLiteral("L'importo eccede l'importo assegnato alla fattura per la lettera di intento"));
        return false;
    }
    if (NotaCreditoSenzaFattura() && ConfrontaValori(FDecimali, l.Residuo - vecchio + Nuovo, l.TotImportoLDI) > 0) {
        Avviso(QStringLiteral("L'importo eccede l'importo massimo assegnabile della lettera di intento"));
        return false;
    }
    return true;
}

bool TAssegnazioneIntenti::ImpostaAssegnato(int indice, double Nuovo, bool Digitato)
{
    if (!Valido(indice))
        return false;
    Nuovo = Arr(Nuovo);
    const TLetteraAssegnabile &l = FLettere[indice];
    // False means that nothing changed, whether the amount was the same after rounding or a check
    // refused it.
    if (ConfrontaValori(FDecimali, Nuovo, l.AssegnatoDoc) == 0)
        return false;
    if (!FCaricamento) {
        if (!ControllaImportoAssegnato(indice, Nuovo))
            return false;
        // Amounts from CambiaSelezione are already limited by Disponibile, but a typed one is not.
        // ControllaImportoAssegnato compares with the letter only for credit notes, so here the
        // registry services are asked.
        if (Digitato && !FParametri.NotaCredito) {
            IServiziRegistri *registri = Registri();
            if (registri && !registri->TestLetteraIntentoImporto(FParametri.FlTipoDocumento, l.KLettera,
                                                                 FParametri.KTestaDoc, FParametri.IdConto, Nuovo, true))
                return false;
        }
    }
    ApplicaAssegnato(indice, Nuovo);
    return true;
}

// Makes no checks; the index must be valid. Going from 100 to 250 takes 150 off both the amount to
// assign and the residue, say 400 to 250 and 500 to 350. For a credit note without an invoice the
// residue rises instead, from 500 to 650.
void TAssegnazioneIntenti::ApplicaAssegnato(int indice, double Nuovo)
{
    TLetteraAssegnabile &l = FLettere[indice];
    const double vecchio = l.AssegnatoDoc;
    FDaAssegnare = Arr(FDaAssegnare + vecchio - Nuovo);
    l.Residuo = NotaCreditoSenzaFattura() ? Arr(l.Residuo - vecchio + Nuovo) : Arr(l.Residuo + vecchio - Nuovo);
    l.AssegnatoDoc = Arr(Nuovo);
}

void TAssegnazioneIntenti::SvuotaAssegnazioni()
{
    TDataSet *righe = FParametri.dsLettereIntentoDoc;
    if (!righe || !righe->Active())
        return;
    // Settles a row still being edited before the deletions start.
    righe->CheckBrowseMode();
    righe->First();
    // Delete moves on to a neighbouring row, so repeating it until the dataset is empty needs no
    // Next.
    while (!righe->IsEmpty())
        righe->Delete();
}

void TAssegnazioneIntenti::ScriviAssegnazioni()
{
    TDataSet *righe = FParametri.dsLettereIntentoDoc;
    if (!righe || !righe->Active())
        return;
    SvuotaAssegnazioni();
    for (const TLetteraAssegnabile &l : FLettere) {
        // Letters without an amount get no row. The amounts in memory are positive for credit
        // notes too, so this test holds for both kinds.
        if (ConfrontaValori(FDecimali, l.AssegnatoDoc, 0) <= 0)
            continue;
        righe->Append();
        righe->FieldByName(QStringLiteral("KLettera"))->SetAsInteger(l.KLettera);
        if (TField *f = righe->FindField(QStringLiteral("FlTipoDocumento")))
            f->SetAsInteger(FParametri.FlTipoDocumento);
        if (TField *f = righe->FindField(QStringLiteral("KTestaDoc")))
            f->SetAsInteger(FParametri.KTestaDoc);
        righe->FieldByName(QStringLiteral("Importo"))->SetAsFloat(FParametri.NotaCredito ? -l.AssegnatoDoc
                                                                                         : l.AssegnatoDoc);
        righe->Post();
    }
}

// Deletes whatever is there and appends the rows saved by InitPars, with their original values and
// signs. A saved column the dataset no longer has is skipped.
void TAssegnazioneIntenti::RipristinaAssegnazioni()
{
    TDataSet *righe = FParametri.dsLettereIntentoDoc;
    if (!righe || !righe->Active())
        return;
    SvuotaAssegnazioni();
    for (const auto &riga : FRigheSalvate) {
        righe->Append();
        for (const auto &[nome, valore] : riga)
            if (TField *f = righe->FindField(nome))
                f->SetAsVariant(valore);
        righe->Post();
    }
}

bool TAssegnazioneIntenti::Salva()
{
    bool qualcuna = false;
    for (const TLetteraAssegnabile &l : FLettere)
        qualcuna = qualcuna || ConfrontaValori(FDecimali, l.AssegnatoDoc, 0) != 0;
    if (!qualcuna) {
        Avviso(QStringLiteral("Non è stata selezionata nessuna lettera di intento, impossibile salvare"));
        return false;
    }
    // The whole value must be covered, compared at the configured decimals: 600 and 400 pass for
    // 1000, 600 and 300 do not. Until both tests pass, the dataset keeps its rows.
    if (ConfrontaValori(FDecimali, TotaleAssegnato(), FParametri.ValoreDocumento) != 0) {
        Avviso(QStringLiteral("Non è stato assegnato il valore totale del documento, impossibile salvare"));
        return false;
    }
    ScriviAssegnazioni();
    return true;
}
