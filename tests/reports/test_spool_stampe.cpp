/*
 * Checks the helpers behind a folder of saved prints: name cleaning, extensions and dialog filters
 * per kind, listing, sorting and deletion. The tests that touch the disk fill a temporary folder
 * of their own with one-byte files, so nothing carries over between them. A listing goes through
 * ElencoSpool and is then put in order by OrdinaElencoSpool before it is compared, so no test of
 * several entries leans on the order in which the folder gives its files.
 */
#include "reports/printing/spool_stampe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// An invalid date, the default, leaves the file with the time of its writing. A failed ASSERT here
// returns from this helper alone; the calling test goes on.
void CreaFile(const QString &percorso, const QDateTime &data = {})
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    if (data.isValid()) {
        // The time is set on a second opening because writing the content would move it again.
        // ReadWrite keeps the byte already there, where WriteOnly would empty the file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(data, QFileDevice::FileModificationTime));
    }
}

// Joins caption, kind and image index of each entry, as in "Vendite|Laser|0", so that one list
// comparison covers three fields and the order.
QStringList Didascalie(const QList<TVoceSpool> &voci)
{
    QStringList l;
    for (const TVoceSpool &v : voci)
        l << v.Didascalia + QLatin1Char('|') + v.Tipo + QLatin1Char('|') + QString::number(v.Immagine);
    return l;
}
}  // namespace

TEST(SpoolStampe, NomiRifiutatiDiventanoSottolineature)
{
    EXPECT_EQ(NomeSpoolProposto(QStringLiteral("Vendite 2024/01")), QStringLiteral("Vendite 2024_01"));
    // Nine different characters are refused, and each becomes exactly one underscore, so the
    // length of the name stays the same. The dot is kept.
    EXPECT_EQ(NomeSpoolProposto(QStringLiteral("a\"b*c/d:e<f>g?h\\i|j")), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
    EXPECT_EQ(NomeSpoolProposto(QStringLiteral("Etichette.clienti")), QStringLiteral("Etichette.clienti"));
    for (const QString &n : {QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("c:"), QStringLiteral("*"),
                             QStringLiteral("?"), QStringLiteral("\""), QStringLiteral("<"), QStringLiteral(">"),
                             QStringLiteral("|")})
        EXPECT_FALSE(NomeSpoolValido(n)) << n.toStdString();
    EXPECT_TRUE(NomeSpoolValido(QStringLiteral("Etichette clienti (copia) àè.1")));
}

TEST(SpoolStampe, TipiEstensioniEFiltri)
{
    EXPECT_EQ(EstensioneTipoSpool(tsTutte), QStringLiteral("raf"));
    EXPECT_EQ(EstensioneTipoSpool(tsLaser), QStringLiteral("raf"));
    EXPECT_EQ(EstensioneTipoSpool(tsAghi), QStringLiteral("kpa"));
    EXPECT_EQ(FiltroAltreStampe(tsTutte), QStringLiteral("Tutte le stampe (*.raf *.kpr *.kpa);;Stampe laser (*.raf "
                                                         "*.kpr);;Stampe aghi (*.kpa);;Tutti i files (*.*)"));
    // The laser filter alone offers just ".raf"; ".kpr" appears only in the filter for all kinds.
    EXPECT_EQ(FiltroAltreStampe(tsLaser), QStringLiteral("Stampe laser (*.raf);;Tutti i files (*.*)"));
    EXPECT_EQ(FiltroAltreStampe(tsAghi), QStringLiteral("Stampe aghi (*.kpa);;Tutti i files (*.*)"));
}

// Each kind lists its own files, extensions in any case; ".kpr" keeps its extension, the definition
// files and anything else stay out.
TEST(SpoolStampe, ElencoPerTipo)
{
    QTemporaryDir dir;
    for (const char *n : {"Vendite.raf", "ORDINI.RAF", "Etichette.kpa", "Etichette.kpD", "Vecchia.kpr", "note.txt"})
        CreaFile(dir.filePath(QString::fromLatin1(n)));
    // Takes the list by value, so the listing can be sorted in place. With ascending names
    // "Vecchia.kpr" precedes "Vendite", since 'c' comes before 'n'.
    auto ordinate = [](QList<TVoceSpool> v) {
        OrdinaElencoSpool(v, TColonnaSpool::Nome, false);
        return Didascalie(v);
    };
    EXPECT_EQ(ordinate(ElencoSpool(dir.path(), tsTutte)),
              (QStringList{"Etichette|Aghi|1", "ORDINI|Laser|0", "Vecchia.kpr|Laser|-1", "Vendite|Laser|0"}));
    EXPECT_EQ(ordinate(ElencoSpool(dir.path(), tsLaser)), (QStringList{"ORDINI|Laser|0", "Vendite|Laser|0"}));
    EXPECT_EQ(ordinate(ElencoSpool(dir.path(), tsAghi)), (QStringList{"Etichette|Aghi|1"}));
    // A folder that does not exist and an empty path both give an empty list, not an error.
    EXPECT_TRUE(ElencoSpool(dir.filePath(QStringLiteral("manca")), tsTutte).isEmpty());
    EXPECT_TRUE(ElencoSpool(QString(), tsTutte).isEmpty());
}

// The date column shows day first; its order follows the hidden sortable value.
TEST(SpoolStampe, OrdinePerDataSulValoreNascosto)
{
    QTemporaryDir dir;
    // The two dates are chosen so that the shown texts sort the wrong way: "02/01/2024" is less
    // than "31/12/2023" as text, while 202401020930 is greater than 202312311805.
    CreaFile(dir.filePath(QStringLiteral("Nuova.raf")), QDateTime(QDate(2024, 1, 2), QTime(9, 30)));
    CreaFile(dir.filePath(QStringLiteral("Vecchia.raf")), QDateTime(QDate(2023, 12, 31), QTime(18, 5)));
    QList<TVoceSpool> voci = ElencoSpool(dir.path(), tsLaser);
    OrdinaElencoSpool(voci, TColonnaSpool::Data, false);
    ASSERT_EQ(voci.size(), 2);
    EXPECT_EQ(voci[0].DataTesto, QStringLiteral("31/12/2023 18:05"));
    EXPECT_EQ(voci[0].DataOrdinabile, QStringLiteral("202312311805"));
    EXPECT_EQ(voci[1].DataTesto, QStringLiteral("02/01/2024 09:30"));
    OrdinaElencoSpool(voci, TColonnaSpool::Data, true);
    EXPECT_EQ(voci[0].Didascalia, QStringLiteral("Nuova"));
    // Names compare with regard to case: capitals first.
    CreaFile(dir.filePath(QStringLiteral("alfa.raf")));
    voci = ElencoSpool(dir.path(), tsLaser);
    OrdinaElencoSpool(voci, TColonnaSpool::Nome, false);
    // Lower case 'a' has a higher code than 'N' and 'V', so "alfa" ends up last; an order blind to
    // case would put it first.
    EXPECT_EQ(voci.last().Didascalia, QStringLiteral("alfa"));
}

TEST(SpoolStampe, EliminaTogliePureLaDefinizione)
{
    QTemporaryDir dir;
    for (const char *n : {"Etichette.kpa", "Etichette.kpD", "Vendite.raf", "Vendite.raD"})
        CreaFile(dir.filePath(QString::fromLatin1(n)));
    // The definition file shares the base name of the print and differs only in its extension,
    // here ".kpD", so one call has to remove both.
    EXPECT_TRUE(EliminaStampaSpool(dir.filePath(QStringLiteral("Etichette.kpa"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Etichette.kpa"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Etichette.kpD"))));
    // A report archive has no definition file: a file named like one stays.
    EXPECT_TRUE(EliminaStampaSpool(dir.filePath(QStringLiteral("Vendite.raf"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Vendite.raD"))));
}
