#pragma once
// What the analytic module's units share: fields copied by name, the value decimals, the sides of
// an amount, the refusal of a generation.

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/formati.h"

#include <QStringList>
#include <cmath>
#include <initializer_list>

namespace Analitica
{
// A date copied as its day count. Through a variant it would become a date-time and back, which
// was most of a generation's row copies; only a whole day other than day 0 takes this way, since
// the day count of such a date reads back unchanged from the date-time (day 0 would be taken for
// an empty date on the local work database).
inline bool CopiaGiorno(TField &da, TField &a)
{
    if (da.Genere() != TField::TGenere::Data || a.Genere() != TField::TGenere::Data)
        return false;
    auto *dataDa = dynamic_cast<TXDateTimeField *>(&da);
    auto *dataA = dynamic_cast<TXDateTimeField *>(&a);
    if (!dataDa || !dataA)
        return false;
    if (dataDa->IsNull()) {
        dataA->SetAsVariant(QVariant());
        return true;
    }
    const TDateTime giorno = dataDa->AsDateTime();
    if (giorno == 0 || std::trunc(giorno) != giorno)
        return false;
    dataA->SetAsDateTime(giorno);
    return true;
}

// Each named field the source has goes into the target's field of the same name, when it has one.
inline void CopiaCampi(TDataSet &origine, TDataSet &destinazione, std::initializer_list<const char *> campi)
{
    for (const char *c : campi) {
        const QString nome = QLatin1String(c);
        TField *da = origine.FindField(nome);
        TField *a = destinazione.FindField(nome);
        if (da && a && !CopiaGiorno(*da, *a))
            a->SetAsVariant(da->AsVariant());
    }
}

inline int DecimaliValore() { return Formati().GetDecimali(fnValoreIT); }

inline int MeseDi(TDateTime d)
{
    if (d <= 0)
        return 0;
    int a = 0, m = 0, g = 0;
    DecodeDate(d, a, m, g);
    return m;
}

// The debit and credit of a signed amount: on the debit side (Dare true) a positive amount is a
// debit, a negative one a credit of its opposite; the credit side the other way round.
inline void ImpostaLati(TDataSet *ds, double importo, bool dare)
{
    const bool positivo = ConfrontaValori(6, importo, 0) >= 0;
    const double valore = positivo ? importo : -importo;
    const bool inDare = dare == positivo;
    ds->FieldByName(QStringLiteral("Dare"))->SetAsFloat(inDare ? valore : 0);
    ds->FieldByName(QStringLiteral("Avere"))->SetAsFloat(inDare ? 0 : valore);
}

// A refusal of a generation: its line is kept for the caller, the generation stops in silence.
[[noreturn]] inline void Rifiuta(QStringList &Risultato, const QString &riga)
{
    Risultato << riga;
    throw EAbort(riga);
}

// A head or row left half-filled by a failure is dropped; what was posted stays for the caller.
inline void AnnullaInserimento(TDataSet *ds)
{
    if (ds && (ds->State() == dsInsert || ds->State() == dsEdit)) {
        try {
            ds->Cancel();
        } catch (const std::exception &) {
        }
    }
}
} // namespace Analitica
