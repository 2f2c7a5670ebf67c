/*
 * Lists, names, sorts and deletes the print files of a spool folder, telling their kinds apart by
 * extension. The functions that take a kind first pass it through TipoValido, directly or through
 * MaschereTipoSpool, so an unknown value acts as tsTutte. ElencoSpool takes its extensions from
 * those masks and stores each date twice, once for reading and once for OrdinaElencoSpool to sort
 * on. No state is kept: after EliminaStampaSpool, a list already read still holds the deleted
 * entry.
 */
#include "reports/printing/spool_stampe.h"

#include "reports/printing/documento_aghi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <string>

namespace {
int TipoValido(int tipo) { return tipo == tsLaser || tipo == tsAghi ? tipo : tsTutte; }
}  // namespace

QString EstensioneTipoSpool(int tipo)
{
    // Everything but tsAghi gives "raf", tsTutte and unknown values included.
    return TipoValido(tipo) == tsAghi ? QStringLiteral("kpa") : QStringLiteral("raf");
}

// ElencoSpool strips the first two characters of each mask, so new ones must keep the "*.ext"
// form, in lower case.
QStringList MaschereTipoSpool(int tipo)
{
    switch (TipoValido(tipo)) {
    case tsLaser: return {QStringLiteral("*.raf")};
    case tsAghi: return {QStringLiteral("*.kpa")};
    default: return {QStringLiteral("*.raf"), QStringLiteral("*.kpa"), QStringLiteral("*.kpr")};
    }
}

QString FiltroAltreStampe(int tipo)
{
    switch (TipoValido(tipo)) {
    case tsLaser: return QStringLiteral("Stampe laser (*.raf);;Tutti i files (*.*)");
    case tsAghi: return QStringLiteral("Stampe aghi (*.kpa);;Tutti i files (*.*)");
    default:
        return QStringLiteral("Tutte le stampe (*.raf *.kpr *.kpa);;Stampe laser (*.raf *.kpr);;"
                              "Stampe aghi (*.kpa);;Tutti i files (*.*)");
    }
}

// An empty name returns true, so a caller that needs a name must test for that itself.
bool NomeSpoolValido(const QString &nome)
{
    for (const QChar c : nome)
        if (std::char_traits<char16_t>::find(kCaratteriVietatiSpool, std::size(kCaratteriVietatiSpool) - 1,
                                             c.unicode()))
            return false;
    return true;
}

QString NomeSpoolProposto(const QString &nome)
{
    QString r = nome;
    for (QChar &c : r)
        if (std::char_traits<char16_t>::find(kCaratteriVietatiSpool, std::size(kCaratteriVietatiSpool) - 1,
                                             c.unicode()))
            c = QLatin1Char('_');
    return r;
}

QList<TVoceSpool> ElencoSpool(const QString &cartella, int tipo)
{
    QList<TVoceSpool> voci;
    // QDir takes an empty path as the current directory, whose files would otherwise be listed.
    if (cartella.isEmpty())
        return voci;
    QStringList estensioni;
    for (const QString &m : MaschereTipoSpool(tipo))
        estensioni << m.mid(2);
    const QDir dir(cartella);
    // Files written on Windows may carry their extension in capitals.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : files) {
        // Lower-casing lets "FATT.RAF" match "raf".
        const QString estensione = fi.suffix().toLower();
        if (!estensioni.contains(estensione))
            continue;
        TVoceSpool v;
        const QString nome = fi.fileName();
        if (estensione == QLatin1String("raf")) {
            // Drops the dot and the three letters of the extension: "Fatt.raf" becomes "Fatt".
            v.Didascalia = nome.left(nome.size() - 4);
            v.Immagine = 0;
            v.Tipo = QStringLiteral("Laser");
        } else if (estensione == QLatin1String("kpa")) {
            v.Didascalia = nome.left(nome.size() - 4);
            v.Immagine = 1;
            v.Tipo = QStringLiteral("Aghi");
        } else {
            // Only "kpr" files get here, and they keep the extension in their caption.
            v.Didascalia = nome;
            v.Tipo = QStringLiteral("Laser");
        }
        v.Data = fi.lastModified();
        v.DataTesto = v.Data.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        // Year first and fixed widths make text order equal to time order, to the minute.
        v.DataOrdinabile = v.Data.toString(QStringLiteral("yyyyMMddhhmm"));
        v.Percorso = fi.absoluteFilePath();
        voci.append(v);
    }
    return voci;
}

bool EliminaStampaSpool(const QString &fileStampa)
{
    // A file that is already gone counts as deleted; only one that is still there is a failure.
    // Returning here also leaves the definition beside a print that could not be removed.
    if (!QFile::remove(fileStampa) && QFileInfo::exists(fileStampa))
        return false;
    if (QFileInfo(fileStampa).suffix().compare(QLatin1String("kpa"), Qt::CaseInsensitive) == 0) {
        const QString definizione = TDefinizioneStampaAghi::NomeFile(fileStampa);
        // A failure to remove the definition does not change the result, which speaks for the
        // print file alone.
        if (QFileInfo::exists(definizione))
            QFile::remove(definizione);
    }
    return true;
}

void OrdinaElencoSpool(QList<TVoceSpool> &voci, TColonnaSpool colonna, bool discendente)
{
    const auto chiave = [colonna](const TVoceSpool &v) -> const QString & {
        switch (colonna) {
        case TColonnaSpool::Tipo: return v.Tipo;
        // The displayed text would sort by day: "02/01/2025" would come before "31/12/2024".
        case TColonnaSpool::Data: return v.DataOrdinabile;
        default: return v.Didascalia;
        }
    };
    // The stable sort keeps rows with equal keys in their earlier order, so sorting by date and
    // then by kind leaves each kind in date order.
    std::stable_sort(voci.begin(), voci.end(), [&](const TVoceSpool &a, const TVoceSpool &b) {
        const int c = QString::compare(chiave(a), chiave(b), Qt::CaseSensitive);
        // Both directions compare strictly, as the sort requires. Reversing the comparison instead
        // of the list keeps ties in place when descending too.
        return discendente ? c > 0 : c < 0;
    });
}
