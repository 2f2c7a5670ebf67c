#include "ui/controls/regole_altri_controlli.h"

#include "base/errori.h"
#include "base/formato.h"

#include <cmath>
#include <limits>

void InizializzaModuloControlli() { ImpostaFinestraAnniDueCifre(FinestraAnniControlli); }

// ---------------------------------------------------------------------------------------------
// Number edit

QString MascheraNumEdit(TNumEditFormat formato, int decimali)
{
    if (formato == neDecimale && decimali > 0)
        return QStringLiteral("#,##0.") + QString(decimali, QLatin1Char('0'));
    return QStringLiteral("#,##0");
}

namespace {
QString SenzaMigliaia(const QString &testo)
{
    QString t = testo;
    t.remove(FormatSettingsIT().ThousandSeparator);
    return t;
}
} // namespace

double NumEditAsFloat(const QString &testo)
{
    const QString t = SenzaMigliaia(testo).trimmed();
    if (t.isEmpty())
        return 0;
    return StrToFloat(t);
}

int ArrotondaPari(double valore)
{
    if (!std::isfinite(valore))
        throw EConvertError(QStringLiteral("'%1' non è un valore intero valido").arg(FloatToStr(valore)));
    double r = std::round(valore); // halves away from zero
    if (std::fabs(valore - std::trunc(valore)) == 0.5)
        r = 2.0 * std::round(valore / 2.0);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("'%1' non è un valore intero valido").arg(FloatToStr(valore)));
    return static_cast<int>(r);
}

QString TestoNumEditInModifica(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return testo;
    double v = 0;
    if (!TryStrToFloat(SenzaMigliaia(testo), v))
        return testo;
    return FloatToStr(v);
}

QString TestoNumEditFormattato(const QString &testo, TNumEditFormat formato, int decimali)
{
    return FormatFloat(MascheraNumEdit(formato, decimali), NumEditAsFloat(testo));
}

QString TestoNumEditRiformattato(const QString &testo, TNumEditFormat formato, int decimali)
{
    double v = 0;
    const QString t = SenzaMigliaia(testo).trimmed();
    if (!t.isEmpty() && !TryStrToFloat(t, v))
        v = 0;
    return FormatFloat(MascheraNumEdit(formato, decimali), v);
}

QChar CarattereNumEdit(QChar c, TNumEditFormat formato)
{
    if (c.unicode() < 0x20)
        return c;
    if (c == QLatin1Char(',') || c == QLatin1Char('.'))
        return formato == neIntero ? QChar() : FormatSettingsIT().DecimalSeparator;
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
        return c;
    return QChar();
}

QString ControllaRangeNumEdit(double valore, int minimo, int massimo)
{
    if (minimo == 0 && massimo == 0)
        return QString();
    if (valore >= minimo && valore <= massimo)
        return QString();
    const QString m = QStringLiteral("#,##0");
    return QStringLiteral("Il valore deve essere compreso tra ") + FormatFloat(m, minimo) + QStringLiteral(" e ") +
           FormatFloat(m, massimo);
}

// ---------------------------------------------------------------------------------------------
// Date edit

QString FormatoDataEdit(TDataEditFormat formato)
{
    switch (formato) {
    case deCorto: return QStringLiteral("dd/mm/yy");
    case deLungo: return QStringLiteral("dd/mm/yyyy");
    case deDefault: break;
    }
    return FormatSettingsIT().ShortDateFormat;
}

QString TestoDataEdit(TDateTime data, TDataEditFormat formato)
{
    return FormatDateTime(FormatoDataEdit(formato), data);
}

bool CarattereDataAccettato(QChar c)
{
    return c.unicode() < 0x20 || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           c == FormatSettingsIT().DateSeparator;
}

QString CompletaDataSenzaSeparatori(const QString &testo)
{
    const QString t = testo.trimmed();
    const QChar sep = FormatSettingsIT().DateSeparator;
    if (t.isEmpty() || t.contains(sep))
        return t;
    switch (t.size()) {
    case 4: return t.left(2) + sep + t.mid(2, 2);
    case 6:
    case 8: return t.left(2) + sep + t.mid(2, 2) + sep + t.mid(4, 4);
    default: throw EConvertError(QStringLiteral("Could not parse SQL TimeStamp string"));
    }
}

QString TestoDataEditInUscita(const QString &testo, TDataEditFormat formato, bool accettaNulla)
{
    if (testo.trimmed().isEmpty() && accettaNulla)
        return QString();
    const QString completo = CompletaDataSenzaSeparatori(testo);
    return TestoDataEdit(StrToDate(completo), formato);
}

// ---------------------------------------------------------------------------------------------
// Combo box with coded values

TListaValoriCombo ParsaListaValori(const QString &lista)
{
    TListaValoriCombo r;
    const QStringList voci = lista.split(QChar(1), Qt::SkipEmptyParts);
    for (const QString &voce : voci) {
        const qsizetype p = voce.indexOf(QLatin1Char('='));
        if (p < 0)
            continue;
        r.Values.append(voce.left(p));
        r.Items.append(voce.mid(p + 1));
    }
    return r;
}

int IndiceDaValore(const QStringList &values, const QString &valore)
{
    return static_cast<int>(values.indexOf(valore));
}

QString ValoreDaIndice(const QStringList &values, int indice)
{
    return indice >= 0 && indice < values.size() ? values.at(indice) : QString();
}

// ---------------------------------------------------------------------------------------------
// Check box

namespace {
QString PrimoValore(const QString &valori)
{
    const qsizetype p = valori.indexOf(QLatin1Char(';'));
    return (p < 0 ? valori : valori.left(p)).trimmed();
}
} // namespace

bool CorrispondeValoreCheck(const QString &valori, const QString &testo)
{
    const QStringList parti = valori.split(QLatin1Char(';'));
    for (const QString &p : parti)
        if (p.trimmed().compare(testo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TStatoCheck StatoCheckDaTesto(const QString &testo, const QString &valueChecked, const QString &valueUnchecked)
{
    if (CorrispondeValoreCheck(valueChecked, testo))
        return scSpuntato;
    if (CorrispondeValoreCheck(valueUnchecked, testo))
        return scNonSpuntato;
    return scIndeterminato;
}

QString TestoCheckDaStato(bool spuntato, const QString &valueChecked, const QString &valueUnchecked)
{
    return PrimoValore(spuntato ? valueChecked : valueUnchecked);
}

TStatoCheck StatoCheckSuccessivo(TStatoCheck stato, bool allowGrayed)
{
    switch (stato) {
    case scNonSpuntato: return allowGrayed ? scIndeterminato : scSpuntato;
    case scSpuntato: return scNonSpuntato;
    case scIndeterminato: break;
    }
    return scSpuntato;
}
