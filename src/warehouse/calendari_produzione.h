#pragma once
// The production calendars of the company: for each calendar code, the minutes worked on every
// day, and the date arithmetic in working days and working seconds over them. A calendar is a
// weekly pattern (PRDCalendari: one shift per weekday) less the closures of single dates
// (PRDCalendariChiusure: kinds 0 and 1 close every calendar, kind 5 the one it names).
//
// One set exists for the whole program (`CalendariProduzione`), made on the company connection
// when the company context is created, emptied at every company initialisation and freed with the
// context; calendars are read on first request by code, their years on first request by year, and
// kept until the set is emptied, so a change to the tables is seen only after that.

#include "base/tdatetime.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

class TXDatabase;
class TXCalendarioProduzione;

// One weekday of the weekly pattern. Times of day and lengths are in seconds, the working time in
// minutes. The fields are ints: a tolerance or a pause of more than 546 minutes stays what it is
// rather than wrapping at 16 bits.
struct TXCalInfoPerDay {
    int MinutiLavorativi = 0;
    int StartTime = 0;
    int ExtraTimeAnte = 0;
    int ExtraTimePost = 0;
    int StartPausa1 = 0;
    int DurataPausa1 = 0;
    int StartPausa2 = 0;
    int DurataPausa2 = 0;
};

// A time of day written as hours.minutes (8.30 is half past eight) in seconds from midnight.
int OraInSecondi(double X);

// One year of one calendar: the working minutes of each day, closures taken off.
class TXCalendarioProduzioneDettXAnno {
public:
    TXCalendarioProduzioneDettXAnno(TXDatabase *Database, TXCalendarioProduzione *CalProduzione, int Anno);
    virtual ~TXCalendarioProduzioneDettXAnno() = default;

    // The minutes of day `indice` of the year (1 = 1 January); 0 outside the year.
    virtual int getGiorno(int indice) const;
    int Anno() const { return FAnno; }
    int MaxGiorni() const { return FMaxGiorni; }

private:
    int FAnno = 0;
    int FMaxGiorni = 365;
    std::vector<int> FGiorni; // index 0 unused
};

// The years of one calendar read so far, owned.
class TXElencoCalendarioProduzioneDettXAnno {
public:
    TXElencoCalendarioProduzioneDettXAnno(TXDatabase *Database, TXCalendarioProduzione *CalProduzione)
        : FDatabase(Database), FCalProduzione(CalProduzione)
    {
    }
    TXCalendarioProduzioneDettXAnno *GetDettaglio(int indice) const { return FList.at(std::size_t(indice)).get(); }
    void Clear() { FList.clear(); }
    // Reads the year and appends it.
    TXCalendarioProduzioneDettXAnno *AddAnno(int Anno);
    int Count() const { return int(FList.size()); }

private:
    TXDatabase *FDatabase;
    TXCalendarioProduzione *FCalProduzione;
    std::vector<std::unique_ptr<TXCalendarioProduzioneDettXAnno>> FList;
};

// One calendar of the set.
class TXCalendarioProduzione {
public:
    // Reads the weekly pattern; an unknown code raises `Calendario "<code>" non esistente!`.
    TXCalendarioProduzione(TXDatabase *database, const QString &idCalendario);
    virtual ~TXCalendarioProduzione();
    TXCalendarioProduzione(const TXCalendarioProduzione &) = delete;
    TXCalendarioProduzione &operator=(const TXCalendarioProduzione &) = delete;

    // The year's day table, read on first request.
    virtual TXCalendarioProduzioneDettXAnno *DettaglioAnno(int Anno);
    // The day has working minutes.
    virtual bool DataValida(TDateTime vData);
    // The date nGiorni working days after (before) vData, at the same time of day; the start day
    // never counts, and nGiorni 0 or less gives vData back. A calendar with no working day stops
    // with `Calendario "<code>" senza giorni lavorativi`.
    virtual TDateTime DataSuccessiva(TDateTime vData) { return DataSuccessiva(vData, 1); }
    virtual TDateTime DataSuccessiva(TDateTime vData, int nGiorni);
    virtual TDateTime DataPrecedente(TDateTime vData) { return DataPrecedente(vData, 1); }
    virtual TDateTime DataPrecedente(TDateTime vData, int nGiorni);
    // Working minutes of the day, 0 on a closed day.
    virtual int MinutiLavorativi(TDateTime vData);
    // Working seconds between two moments, each placed on its shift; -1 when either lies outside
    // its shift or on a closed day.
    virtual qint64 DifferenzaInSecondi(TDateTime vData1, TDateTime vData2);
    // Working days between two dates, the later one counted when FlConsideraData2.
    virtual int NumeroGiorni(TDateTime vData1, TDateTime vData2, bool FlConsideraData2);

    // A copy of weekday `indice`'s pattern (1 = Monday ... 7 = Sunday); empty outside.
    TXCalInfoPerDay GetInfoPerDay(int indice) const;

    TXDatabase *Database() const { return FDatabase; }
    QString IdCalendario() const { return FIdCalendario; }

private:
    // Refuses the day arithmetic of a pattern without any working minutes.
    void ControllaGiorniLavorativi() const;
    TDateTime Sposta(TDateTime vData, int nGiorni, int verso);
    // Pause time of a weekday between two instants (seconds of the day).
    qint64 Pause(const TXCalInfoPerDay &info, qint64 Da, qint64 A) const;

    TXDatabase *FDatabase; // not owned
    QString FIdCalendario;
    std::array<TXCalInfoPerDay, 8> FInfoPerDay{}; // index 1 = Monday ... 7 = Sunday
    std::unique_ptr<TXElencoCalendarioProduzioneDettXAnno> FElencoAnni;
};

// The calendars read so far, owned.
class TXElencoCalendariProduzione {
public:
    explicit TXElencoCalendariProduzione(TXDatabase *database) : FDatabase(database) {}
    TXCalendarioProduzione *GetCalendario(int indice) const { return FList.at(std::size_t(indice)).get(); }
    int Count() const { return int(FList.size()); }
    // Frees every calendar.
    void Clear() { FList.clear(); }
    // Reads the calendar and appends it; an unknown code raises and adds nothing.
    TXCalendarioProduzione *AddCalendario(const QString &idCalendario);
    // The position of the calendar whose code equals the one given, ignoring case; -1 when absent.
    int IndexOf(const QString &idCalendario) const;

protected:
    TXDatabase *FDatabase;
    std::vector<std::unique_ptr<TXCalendarioProduzione>> FList;
};

class TXCalendariProduzione {
public:
    // The set on the connection (not owned), with no calendar read.
    explicit TXCalendariProduzione(TXDatabase *database);
    virtual ~TXCalendariProduzione();
    TXCalendariProduzione(const TXCalendariProduzione &) = delete;
    TXCalendariProduzione &operator=(const TXCalendariProduzione &) = delete;

    // Frees every calendar read: the next request reads the tables again.
    virtual void Clear();
    // The calendar of that code (case aside), read and added on first request.
    virtual TXCalendarioProduzione *Calendario(const QString &IdCalendario);
    // The calendar's operations of the same names.
    virtual bool DataValida(const QString &IdCalendario, TDateTime vData);
    virtual TDateTime DataSuccessiva(const QString &IdCalendario, TDateTime vData);
    virtual TDateTime DataSuccessiva(const QString &IdCalendario, TDateTime vData, int nGiorni);
    virtual TDateTime DataPrecedente(const QString &IdCalendario, TDateTime vData);
    virtual TDateTime DataPrecedente(const QString &IdCalendario, TDateTime vData, int nGiorni);
    virtual int MinutiLavorativi(const QString &IdCalendario, TDateTime vData);
    virtual int NumeroGiorni(const QString &IdCalendario, TDateTime vData1, TDateTime vData2, bool FlConsideraData2);

    TXDatabase *Database() const { return FDatabase; }
    const TXElencoCalendariProduzione &Calendari() const { return *FCalendari; }

protected:
    TXDatabase *FDatabase;
    std::unique_ptr<TXElencoCalendariProduzione> FCalendari;
};

// The program's set; null until the company context makes it and after it frees it.
extern TXCalendariProduzione *CalendariProduzione;

// The company context's three steps: made on the connection (emptied when it exists), emptied,
// freed.
void CreaCalendariProduzione(TXDatabase *database);
void SvuotaCalendariProduzione();
void LiberaCalendariProduzione();
// Hands the three steps to the company context (IServiziCalendari); once, at start-up.
void InstallaCalendariProduzione();
