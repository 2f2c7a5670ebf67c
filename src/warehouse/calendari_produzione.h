#pragma once
// The production calendars of the company: for each calendar code, the minutes worked on every
// day. One set exists for the whole program (`CalendariProduzione`), made on the company
// connection when the company context is created, emptied at every company initialisation and
// freed with the context; calendars are read on first request and kept until the set is emptied.

#include <QString>
#include <memory>
#include <vector>

class TXDatabase;

// One calendar of the set.
class TXCalendarioProduzione {
public:
    TXCalendarioProduzione(TXDatabase *database, const QString &idCalendario);
    virtual ~TXCalendarioProduzione();
    TXCalendarioProduzione(const TXCalendarioProduzione &) = delete;
    TXCalendarioProduzione &operator=(const TXCalendarioProduzione &) = delete;

    TXDatabase *Database() const { return FDatabase; }
    QString IdCalendario() const { return FIdCalendario; }

private:
    TXDatabase *FDatabase;  // not owned
    QString FIdCalendario;
};

// The calendars read so far, owned.
class TXElencoCalendariProduzione {
public:
    explicit TXElencoCalendariProduzione(TXDatabase *database) : FDatabase(database) {}
    TXCalendarioProduzione *GetCalendario(int indice) const { return FList.at(std::size_t(indice)).get(); }
    int Count() const { return int(FList.size()); }
    // Frees every calendar.
    void Clear() { FList.clear(); }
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

    TXDatabase *Database() const { return FDatabase; }
    const TXElencoCalendariProduzione &Calendari() const { return *FCalendari; }

protected:
    TXDatabase *FDatabase;
    std::unique_ptr<TXElencoCalendariProduzione> FCalendari;
};

// The program's set; null until the company context makes it and after it frees it.
extern TXCalendariProduzione *CalendariProduzione;

// What the company context asks through the registries: made on the connection (emptied when it
// exists), emptied, freed.
void CreaCalendariProduzione(TXDatabase *database);
void SvuotaCalendariProduzione();
void LiberaCalendariProduzione();
