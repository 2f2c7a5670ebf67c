/*
 * Appends one schedule entry as four Name=value lines to the caller's list, in a fixed order, so
 * entries must be added in the order the text should have.
 */
#include "context/testo_scadenzario.h"

#include "base/formato.h"
#include "base/string_list.h"

void AggiungiRataScadenzario(TStringList &testo, int nn, bool presente, TDateTime scadenza, double rata,
                             const QString &tipo, double pagato)
{
    // Two digits at least: entry 7 gives "Scadenza07=", entry 81 gives "Scadenza81=".
    const QString n = QString::number(nn).rightJustified(2, QLatin1Char('0'));
    const TFormatSettings &fs = FormatSettingsIT();
    testo.Add(QStringLiteral("Scadenza") + n + QLatin1Char('=') +
              (presente && scadenza != 0 ? DateToStr(scadenza, fs) : QString()));
    testo.Add(QStringLiteral("Rata") + n + QLatin1Char('=') + (presente ? FloatToStr(rata, fs) : QStringLiteral("0")));
    testo.Add(QStringLiteral("IdTipoMov") + n + QLatin1Char('=') + (presente ? tipo : QString()));
    testo.Add(QStringLiteral("Pagato") + n + QLatin1Char('=') +
              (presente ? FloatToStr(pagato, fs) : QStringLiteral("0")));
}
