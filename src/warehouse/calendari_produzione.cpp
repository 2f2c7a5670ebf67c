/*
 * Moves dates by working days, counts them and measures working time on production calendars read
 * from the database. A calendar holds a weekly pattern of shifts; each year asked of it is
 * expanded once into a table of minutes per day, with the closures taken off. The calculations
 * look days up in those tables through DettaglioAnno, so changes in the database show only after
 * the set is emptied. Calendars are loaded by code at first request, and the program shares one
 * set, which must be created before use.
 */
#include "warehouse/calendari_produzione.h"

#include "base/errori.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"

#include <algorithm>
#include <cmath>

// Null before CreaCalendariProduzione and again after LiberaCalendariProduzione.
TXCalendariProduzione *CalendariProduzione = nullptr;

// Named, not anonymous: the folder's units are compiled together.
namespace CalendariInterno
{
// Monday first, as QDate::dayOfWeek counts.
const char *const Suffissi[8] = {"", "Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"};

// A day scanned this long without a working one means the closures leave none: ten years.
constexpr int GiorniSenzaLavoroMassimi = 3653;

// A column that is absent or null counts as 0, so a calendar row without some of the shift columns
// still loads.
double RealeCal(TDataSet *ds, const QString &campo)
{
    TField *f = ds->FindField(campo);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

int InteroCal(TDataSet *ds, const QString &campo) { return int(std::lround(RealeCal(ds, campo))); }

// The day of the date with the time of day given (kept as the format keeps it on either side of
// its origin).
TDateTime Componi(const QDate &giorno, TDateTime ora)
{
    // Before the origin the time is subtracted: day -2 at 06:00 is -2.25, while -2 + 0.25 = -1.75
    // would read as day -1 at 18:00.
    const TDateTime d = DataDaQDate(giorno);
    return d < 0 ? d - ora : d + ora;
}

// Milliseconds are dropped: 10:30:15.900 gives 37815.
qint64 SecondiDelGiorno(TDateTime d)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(d, h, m, s, ms);
    return qint64(h) * 3600 + m * 60 + s;
}
} // namespace CalendariInterno

using namespace CalendariInterno;

// Takes hours before the point and minutes as the two digits after it: 8.30 gives 8 * 3600 + 30 *
// 60 = 30600. The hundredths are rounded first, since a binary fraction times 100 can fall just
// short of the whole number.
int OraInSecondi(double X)
{
    const double centesimi = Arrotonda(0, X * 100);
    return int(std::trunc(X) * 3600 + std::fmod(centesimi, 100) * 60);
}

// --------------------------------------------------------------------------- one year

TXCalendarioProduzioneDettXAnno::TXCalendarioProduzioneDettXAnno(TXDatabase *Database,
                                                                 TXCalendarioProduzione *CalProduzione, int Anno)
    : FAnno(Anno), FMaxGiorni(QDate::isLeapYear(Anno) ? 366 : 365), FGiorni(367, 0)
{
    // Slots are numbered by day of the year, from 1; slot 0 stays unused. The weekly pattern must
    // already be loaded, because it fills the table before the closures are subtracted.
    const QDate primo(Anno, 1, 1);
    for (int d = 1; d <= FMaxGiorni; ++d) {
        const int minuti = CalProduzione->GetInfoPerDay(primo.addDays(d - 1).dayOfWeek()).MinutiLavorativi;
        if (minuti > 0)
            FGiorni[std::size_t(d)] = minuti;
    }
    TXSQLDataSet q;
    q.SetSQLConnection(Database);
    // Closures of types 0 and 1 hold for every calendar, those of type 5 only for the calendar
    // they name.
    q.SetCommandText(QStringLiteral("SELECT Data, OreChiusura FROM PRDCalendariChiusure WHERE YEAR(Data) = :Anno  "
                                    "AND ( FlTipoChiusura IN (0, 1) OR ( FlTipoChiusura = 5 AND IdCalendario = ") +
                     QuotedStrN(CalProduzione->IdCalendario()) + QStringLiteral(" ) )"));
    q.Params.ParamByName(QStringLiteral("Anno")).SetAsInteger(Anno);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        TField *data = q.FieldByName(QStringLiteral("Data"));
        if (data->IsNull())
            continue;
        const QDate giorno = QDateDaData(data->AsDateTime());
        if (giorno.year() != Anno)
            continue;
        // A reference into the table, so a second row for the same day starts from what the first
        // left: 480 minutes with closures of 300 and 240 go to 180, then to 0.
        int &minuti = FGiorni[std::size_t(giorno.dayOfYear())];
        // Several closures of one day add up; a day never goes below nothing.
        minuti = std::max(0, minuti - OreMinutiInMinuti(RealeCal(&q, QStringLiteral("OreChiusura"))));
    }
    q.Close();
}

// Day 366 of a common year, like any index outside the year, reads as not worked.
int TXCalendarioProduzioneDettXAnno::getGiorno(int indice) const
{
    return indice >= 1 && indice <= FMaxGiorni ? FGiorni[std::size_t(indice)] : 0;
}

// Does not look for a duplicate: DettaglioAnno searches before calling it.
TXCalendarioProduzioneDettXAnno *TXElencoCalendarioProduzioneDettXAnno::AddAnno(int Anno)
{
    FList.push_back(std::make_unique<TXCalendarioProduzioneDettXAnno>(FDatabase, FCalProduzione, Anno));
    return FList.back().get();
}

// --------------------------------------------------------------------------- one calendar

TXCalendarioProduzione::TXCalendarioProduzione(TXDatabase *database, const QString &idCalendario)
    : FDatabase(database), FIdCalendario(idCalendario),
      FElencoAnni(std::make_unique<TXElencoCalendarioProduzioneDettXAnno>(database, this))
{
    TXSQLDataSet q;
    q.SetSQLConnection(database);
    q.SetCommandText(QStringLiteral("SELECT * FROM PRDCalendari WHERE IdCalendario = :Calendario"));
    q.Params.ParamByName(QStringLiteral("Calendario")).SetAsString(idCalendario.isNull() ? QStringLiteral("")
                                                                                          : idCalendario);
    q.Open();
    // Thrown from the constructor, so an unknown code never enters the set and is looked up again
    // at the next request.
    if (q.Eof())
        throw EXError(QStringLiteral("Calendario \"%1\" non esistente!").arg(idCalendario));
    for (int g = 1; g <= 7; ++g) {
        const QString s = QLatin1String(Suffissi[g]);
        TXCalInfoPerDay &i = FInfoPerDay[std::size_t(g)];
        // Only this field is in minutes (7 hours and 30 minutes give 450); the start times,
        // tolerances and pauses below are all in seconds. The day's suffix completes each column
        // name, as in OreNumeroLun for Monday.
        i.MinutiLavorativi = InteroCal(&q, QStringLiteral("OreNumero") + s) * 60 + InteroCal(&q, QStringLiteral("MinNumero") + s);
        i.StartTime = OraInSecondi(RealeCal(&q, QStringLiteral("OraInizio") + s));
        i.ExtraTimeAnte = InteroCal(&q, QStringLiteral("MinutiAnteTurno") + s) * 60;
        i.ExtraTimePost = InteroCal(&q, QStringLiteral("MinutiPostTurno") + s) * 60;
        i.StartPausa1 = OraInSecondi(RealeCal(&q, QStringLiteral("OraInizioPausa01") + s));
        i.DurataPausa1 = InteroCal(&q, QStringLiteral("MinutiPausa01") + s) * 60;
        i.StartPausa2 = OraInSecondi(RealeCal(&q, QStringLiteral("OraInizioPausa02") + s));
        i.DurataPausa2 = InteroCal(&q, QStringLiteral("MinutiPausa02") + s) * 60;
    }
    q.Close();
}

TXCalendarioProduzione::~TXCalendarioProduzione() = default;

TXCalInfoPerDay TXCalendarioProduzione::GetInfoPerDay(int indice) const
{
    // QDate gives weekday 0 for an invalid date, which gets a default record here.
    return indice >= 1 && indice <= 7 ? FInfoPerDay[std::size_t(indice)] : TXCalInfoPerDay();
}

// A year costs its query once; later requests find it in the list.
TXCalendarioProduzioneDettXAnno *TXCalendarioProduzione::DettaglioAnno(int Anno)
{
    for (int i = 0; i < FElencoAnni->Count(); ++i)
        if (FElencoAnni->GetDettaglio(i)->Anno() == Anno)
            return FElencoAnni->GetDettaglio(i);
    return FElencoAnni->AddAnno(Anno);
}

// A day partly closed is still valid while one minute of it remains.
bool TXCalendarioProduzione::DataValida(TDateTime vData) { return MinutiLavorativi(vData) > 0; }

int TXCalendarioProduzione::MinutiLavorativi(TDateTime vData)
{
    const QDate d = QDateDaData(vData);
    return DettaglioAnno(d.year())->getGiorno(d.dayOfYear());
}

// Looks at the weekly pattern alone, so a calendar with no working weekday fails at once, before
// Sposta scans years of days. Days taken by closures are left to the counter in Sposta.
void TXCalendarioProduzione::ControllaGiorniLavorativi() const
{
    for (int g = 1; g <= 7; ++g)
        if (FInfoPerDay[std::size_t(g)].MinutiLavorativi > 0)
            return;
    throw EXError(QStringLiteral("Calendario \"%1\" senza giorni lavorativi").arg(FIdCalendario));
}

// Walks day by day in the direction of verso (1 or -1) and counts the days with working minutes,
// the starting day excluded: with a Monday to Friday pattern, Friday plus 1 is Monday. The time of
// day is carried over. A count of zero or less returns the date as given, even if it is not
// worked.
TDateTime TXCalendarioProduzione::Sposta(TDateTime vData, int nGiorni, int verso)
{
    if (nGiorni <= 0)
        return vData;
    ControllaGiorniLavorativi();
    const TDateTime ora = TimeOf(vData);
    QDate giorno = QDateDaData(vData);
    int anno = giorno.year();
    int indice = giorno.dayOfYear();
    TXCalendarioProduzioneDettXAnno *dettaglio = DettaglioAnno(anno);
    int senzaLavoro = 0;
    while (nGiorni > 0) {
        giorno = giorno.addDays(verso);
        indice += verso;
        // The index moves in step with the date, and the table changes at the turn of the year.
        // Going back, the new year must be loaded before its last index is known, 365 or 366.
        if (indice > dettaglio->MaxGiorni()) {
            dettaglio = DettaglioAnno(++anno);
            indice = 1;
        } else if (indice < 1) {
            dettaglio = DettaglioAnno(--anno);
            indice = dettaglio->MaxGiorni();
        }
        if (dettaglio->getGiorno(indice) > 0) {
            --nGiorni;
            // The limit is on days without work in a row, so each working day restarts the count.
            senzaLavoro = 0;
        } else if (++senzaLavoro > GiorniSenzaLavoroMassimi) {
            // The closures take every day the pattern offers.
            throw EXError(QStringLiteral("Calendario \"%1\" senza giorni lavorativi").arg(FIdCalendario));
        }
    }
    return Componi(giorno, ora);
}

TDateTime TXCalendarioProduzione::DataSuccessiva(TDateTime vData, int nGiorni) { return Sposta(vData, nGiorni, 1); }

TDateTime TXCalendarioProduzione::DataPrecedente(TDateTime vData, int nGiorni) { return Sposta(vData, nGiorni, -1); }

// The order of the two dates does not matter. The ends are first drawn inwards to working days,
// then the steps between them are counted: Friday to the next Tuesday at the same hour makes 2
// steps, or 3 with FlConsideraData2.
int TXCalendarioProduzione::NumeroGiorni(TDateTime vData1, TDateTime vData2, bool FlConsideraData2)
{
    TDateTime a = vData1 <= vData2 ? vData1 : vData2;
    TDateTime b = vData1 <= vData2 ? vData2 : vData1;
    if (!DataValida(a))
        a = DataSuccessiva(a);
    if (!DataValida(b))
        b = DataPrecedente(b);
    // The ends crossed, so no working day lies between: Saturday and Sunday become Monday and
    // Friday. The answer is 0 even with FlConsideraData2.
    if (a > b)
        return 0;
    int passi = 0;
    while (a < b) {
        a = DataSuccessiva(a);
        ++passi;
    }
    return FlConsideraData2 ? passi + 1 : passi;
}

// Counts a pause only if it starts from Da on and before A, and only up to A: one of 3600 seconds
// from 12:00, with A at 12:20, adds 1200.
qint64 TXCalendarioProduzione::Pause(const TXCalInfoPerDay &info, qint64 Da, qint64 A) const
{
    qint64 r = 0;
    for (const auto &[inizio, durata] : {std::pair{info.StartPausa1, info.DurataPausa1},
                                         std::pair{info.StartPausa2, info.DurataPausa2}})
        if (inizio >= Da && inizio < A)
            r += std::min<qint64>(durata, A - inizio);
    return r;
}

// Working seconds between two moments, in either order, net of pauses; -1 when one of them falls
// on a day not worked or after its shift's end plus tolerance. With 480 minutes from 08:00 and a
// pause from 12:00 to 13:00, Monday 10:00 to Tuesday 11:00 gives 10800 for Tuesday, plus 28800 for
// Monday, less 7200 before 10:00: 32400, nine hours.
qint64 TXCalendarioProduzione::DifferenzaInSecondi(TDateTime vData1, TDateTime vData2)
{
    struct Momento {
        QDate Giorno;
        qint64 Secondi = 0;
        TXCalInfoPerDay Info;
    };
    // The moment on its shift: before the start less the tolerance it is the previous day's.
    auto colloca = [this](TDateTime d, Momento &m) {
        m.Giorno = QDateDaData(d);
        m.Secondi = SecondiDelGiorno(d);
        const TXCalInfoPerDay proprio = GetInfoPerDay(m.Giorno.dayOfWeek());
        // With a shift that starts at 22:00, Tuesday 02:00 becomes Monday at 93600 seconds, so
        // seconds can exceed a day. The test uses the date's own shift; the shift of the day
        // finally chosen is read after it.
        if (m.Secondi < proprio.StartTime - proprio.ExtraTimeAnte) {
            m.Giorno = m.Giorno.addDays(-1);
            m.Secondi += 86400;
        }
        m.Info = GetInfoPerDay(m.Giorno.dayOfWeek());
        const TXCalInfoPerDay &i = m.Info;
        return DettaglioAnno(m.Giorno.year())->getGiorno(m.Giorno.dayOfYear()) > 0 &&
               m.Secondi <= qint64(i.StartTime) + qint64(i.MinutiLavorativi) * 60 + i.DurataPausa1 + i.DurataPausa2 +
                                i.ExtraTimePost;
    };
    Momento s, e;
    if (!colloca(std::min(vData1, vData2), s) || !colloca(std::max(vData1, vData2), e))
        return -1;
    auto minuti = [this](const QDate &g) { return qint64(DettaglioAnno(g.year())->getGiorno(g.dayOfYear())); };
    qint64 risultato = e.Secondi - e.Info.StartTime - Pause(e.Info, e.Info.StartTime, e.Secondi);
    // Time in the tolerance after the shift, or on a day shortened by closures, cannot count for
    // more than the day's minutes.
    risultato = std::min(risultato, minuti(e.Giorno) * 60);
    // Back one working day at a time down to S's day, each day whole.
    TDateTime giornoE = DataDaQDate(e.Giorno);
    // DataPrecedente stops on working days only, and colloca has checked that S's day is one, so
    // the walk lands exactly on it and adds it whole. The part before S is taken off afterwards.
    // With both moments on one day the loop does not run.
    while (QDateDaData(giornoE) > s.Giorno) {
        giornoE = DataPrecedente(giornoE);
        risultato += minuti(QDateDaData(giornoE)) * 60;
    }
    risultato -= s.Secondi - s.Info.StartTime - Pause(s.Info, s.Info.StartTime, s.Secondi);
    return risultato;
}

// --------------------------------------------------------------------------- the set

TXCalendarioProduzione *TXElencoCalendariProduzione::AddCalendario(const QString &idCalendario)
{
    // Built before the list is touched: if loading throws, the set stays as it was.
    auto c = std::make_unique<TXCalendarioProduzione>(FDatabase, idCalendario);
    FList.push_back(std::move(c));
    return FList.back().get();
}

// Codes that differ only in case share one calendar.
int TXElencoCalendariProduzione::IndexOf(const QString &idCalendario) const
{
    for (std::size_t i = 0; i < FList.size(); ++i)
        if (FList[i]->IdCalendario().compare(idCalendario, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

TXCalendariProduzione::TXCalendariProduzione(TXDatabase *database)
    : FDatabase(database), FCalendari(std::make_unique<TXElencoCalendariProduzione>(database))
{
}

TXCalendariProduzione::~TXCalendariProduzione() = default;

void TXCalendariProduzione::Clear() { FCalendari->Clear(); }

// The methods below come through here at each call and keep no pointer, so they load the calendar
// again after a Clear.
TXCalendarioProduzione *TXCalendariProduzione::Calendario(const QString &IdCalendario)
{
    const int i = FCalendari->IndexOf(IdCalendario);
    return i >= 0 ? FCalendari->GetCalendario(i) : FCalendari->AddCalendario(IdCalendario);
}

bool TXCalendariProduzione::DataValida(const QString &IdCalendario, TDateTime vData)
{
    return Calendario(IdCalendario)->DataValida(vData);
}

TDateTime TXCalendariProduzione::DataSuccessiva(const QString &IdCalendario, TDateTime vData)
{
    return Calendario(IdCalendario)->DataSuccessiva(vData);
}

TDateTime TXCalendariProduzione::DataSuccessiva(const QString &IdCalendario, TDateTime vData, int nGiorni)
{
    return Calendario(IdCalendario)->DataSuccessiva(vData, nGiorni);
}

TDateTime TXCalendariProduzione::DataPrecedente(const QString &IdCalendario, TDateTime vData)
{
    return Calendario(IdCalendario)->DataPrecedente(vData);
}

TDateTime TXCalendariProduzione::DataPrecedente(const QString &IdCalendario, TDateTime vData, int nGiorni)
{
    return Calendario(IdCalendario)->DataPrecedente(vData, nGiorni);
}

int TXCalendariProduzione::MinutiLavorativi(const QString &IdCalendario, TDateTime vData)
{
    return Calendario(IdCalendario)->MinutiLavorativi(vData);
}

int TXCalendariProduzione::NumeroGiorni(const QString &IdCalendario, TDateTime vData1, TDateTime vData2,
                                        bool FlConsideraData2)
{
    return Calendario(IdCalendario)->NumeroGiorni(vData1, vData2, FlConsideraData2);
}

// --------------------------------------------------------------------------- the program's set

void CreaCalendariProduzione(TXDatabase *database)
{
    // A later call empties the existing set, which keeps the database it was created with.
    if (CalendariProduzione)
        CalendariProduzione->Clear();
    else
        CalendariProduzione = new TXCalendariProduzione(database);
}

void SvuotaCalendariProduzione()
{
    if (CalendariProduzione)
        CalendariProduzione->Clear();
}

void LiberaCalendariProduzione()
{
    delete CalendariProduzione;
    // Back to null, so that later calls see there is no set and a new one can be created.
    CalendariProduzione = nullptr;
}

namespace CalendariInterno
{
// Offers the free functions above through the services interface. The leading :: is needed:
// without it each method would call itself.
class TServiziCalendari : public IServiziCalendari {
public:
    void CreaCalendariProduzione(TXDatabase *database) override { ::CreaCalendariProduzione(database); }
    void SvuotaCalendariProduzione() override { ::SvuotaCalendariProduzione(); }
    void LiberaCalendariProduzione() override { ::LiberaCalendariProduzione(); }
    TDateTime DataPrecedente(const QString &IdCalendario, TDateTime vData, int nGiorni) override
    {
        // The services can be installed before the set exists, so its absence is reported as an
        // error.
        if (!CalendariProduzione)
            throw EXError(QStringLiteral("Calendari di produzione non disponibili"));
        return CalendariProduzione->DataPrecedente(IdCalendario, vData, nGiorni);
    }
};
} // namespace CalendariInterno

void InstallaCalendariProduzione()
{
    // Static, so the pointer handed over stays valid after this function returns.
    static TServiziCalendari servizi;
    InstallaServiziCalendari(&servizi);
}
