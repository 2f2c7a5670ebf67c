#include "crm/activities/module/ore_crm.h"

#include "base/ui_services.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/tipi_dataset.h"

#include <cmath>

bool OreMinutiDaHHMM(double hhmm, int &ore, int &minuti)
{
    if (!std::isfinite(hhmm) || std::fabs(hhmm) > 1e9)
        return false;
    const long long centesimi = std::llround(hhmm * 100.0);
    ore = static_cast<int>(centesimi / 100);
    minuti = static_cast<int>(centesimi % 100);
    return true;
}

bool ControlloValiditaOra(double Ora)
{
    int ore = 0;
    int minuti = 0;
    // A negative value is no time of day: its sign would otherwise land on the minutes.
    if (!OreMinutiDaHHMM(Ora, ore, minuti) || Ora < 0 || ore > 23) {
        MostraInformazione(QStringLiteral("Attenzione indicare un ora compresa tra 1 e 00"));
        return false;
    }
    if (minuti > 59) {
        MostraInformazione(QStringLiteral("Attenzione indicare i minuti compresi tra 1 e 59"));
        return false;
    }
    return true;
}

namespace
{

// Minutes from midnight (or of a duration); a value that is not a number counts as 0.
long long MinutiDaHHMM(double hhmm)
{
    int ore = 0;
    int minuti = 0;
    if (!OreMinutiDaHHMM(hhmm, ore, minuti))
        return 0;
    return static_cast<long long>(ore) * 60 + minuti;
}

double HHMMDaMinuti(long long minuti)
{
    // One division of the whole hhmm number gives the double nearest to the decimal text.
    return static_cast<double>(minuti / 60 * 100 + minuti % 60) / 100.0;
}

} // namespace

TDateTime CalcoloDataTime(TDateTime DataIni, double OraIni)
{
    return DateOf(DataIni) + static_cast<double>(MinutiDaHHMM(OraIni)) / 1440.0;
}

TDateTime PLA_CalcoloDataTime(TDateTime DataLav, double OraLav) { return CalcoloDataTime(DataLav, OraLav); }

TDateTime CalcoloData(TDateTime DataOra) { return DateOf(DataOra); }

double CalcoloOra(TDateTime DataOra) { return HHMMDaOra(DataOra); }

void IncrementaDataOraFine(TXCOM_DataOra &DataOra, double durataMinima)
{
    const double durata = DataOra.Durata == 0 ? durataMinima : DataOra.Durata;
    // Whole minutes throughout: a sum of day fractions would drift by a minute now and then.
    const long long fine = MinutiDaHHMM(DataOra.OraInizio) + MinutiDaHHMM(durata);
    long long giorni = fine / 1440;
    long long resto = fine % 1440;
    if (resto < 0) {
        resto += 1440;
        --giorni;
    }
    DataOra.DataFine = DateOf(DataOra.DataInizio) + static_cast<double>(giorni);
    DataOra.OraFine = HHMMDaMinuti(resto);
}

void FormatoOreHHMM(TDataSet *ds)
{
    if (!ds)
        return;
    for (const char *nome : {"OraIns", "OraIni", "OraFin", "OraChiusura", "OraLav"})
        if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QLatin1String(nome)))) {
            f->SetDisplayFormat(QLatin1String(FormatoOraHHMM));
            f->SetEditFormat(QLatin1String(FormatoOraHHMM));
        }
    // Controls that showed the values before the formats show them again.
    if (ds->Active())
        ds->DataEvent(deDataSetChange);
}
