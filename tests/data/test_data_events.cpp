/*
 * Checks how a multicast event keeps and calls its handlers, and that the shared set of dataset
 * events routes every notification to its own event. Small listener objects append to a common
 * string list, so the order and number of calls can be compared as plain text. The first three
 * tests work on a local event, covering duplicates, removal, a throwing handler and a handler that
 * removes itself. The last one uses the object returned by DataEvents(), which outlives the test,
 * so it has to take its handlers off again before its listeners are destroyed.
 */
#include "base/errori.h"
#include "data/data_events.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// Listener that records its calls in a list it does not own: diario must outlive it. Handlers are
// bound to the object's address, so an instance must not move while it is registered.
struct Ascoltatore {
    QString nome;
    QStringList *diario;
    TDataSet *ricevuto = nullptr;
    void Registra(TDataSet *ds)
    {
        ricevuto = ds;
        *diario << nome;
    }
    void Altro(TDataSet *) { *diario << nome + QStringLiteral(" altro"); }
    void Rifiuta(TDataSet *)
    {
        *diario << nome + QStringLiteral(" rifiuta");
        // The entry is written before the throw, so the list shows that this handler did run.
        throw EXError(QStringLiteral("rifiutato"));
    }
};

// The hook only passes the dataset on: a marker address stands for one and is never dereferenced.
int marcatore = 0;
TDataSet *const dataset = reinterpret_cast<TDataSet *>(&marcatore);

} // namespace

TEST(DataEvents, AggiuntaDoppiaERimozione)
{
    QStringList diario;
    Ascoltatore a{QStringLiteral("a"), &diario};
    Ascoltatore b{QStringLiteral("b"), &diario};
    TDataMulticastEvent evento;
    evento.Add(Gestore(&a, &Ascoltatore::Registra));
    // The same object and method pair again: it must not add a second call, which is why the list
    // below holds "a" once.
    evento.Add(Gestore(&a, &Ascoltatore::Registra));
    evento.Add(Gestore(&a, &Ascoltatore::Altro));    // same object, another method
    evento.Add(Gestore(&b, &Ascoltatore::Registra)); // same method, another object
    evento.Fire(dataset);
    // Three handlers remain out of four Add calls, and they run in the order they were added.
    EXPECT_EQ(diario, QStringList({"a", "a altro", "b"}));
    EXPECT_EQ(a.ricevuto, dataset);
    EXPECT_EQ(b.ricevuto, dataset);

    diario.clear();
    evento.Remove(Gestore(&a, &Ascoltatore::Registra));
    evento.Remove(Gestore(&a, &Ascoltatore::Registra)); // absent: nothing
    evento.Fire(dataset);
    // Removing one method of a leaves its other method registered, so a handler is matched on
    // object and method together.
    EXPECT_EQ(diario, QStringList({"a altro", "b"}));
}

TEST(DataEvents, EccezioneFermaGliAltriGestori)
{
    QStringList diario;
    Ascoltatore a{QStringLiteral("a"), &diario};
    Ascoltatore b{QStringLiteral("b"), &diario};
    TDataMulticastEvent evento;
    evento.Add(Gestore(&a, &Ascoltatore::Rifiuta));
    evento.Add(Gestore(&b, &Ascoltatore::Registra));
    // The exception leaves Fire unchanged in type, and b, registered after the throwing handler,
    // is not reached.
    EXPECT_THROW(evento.Fire(dataset), EXError);
    EXPECT_EQ(diario, QStringList({"a rifiuta"}));
}

TEST(DataEvents, GestoreCheSiRimuoveDuranteLaChiamata)
{
    // Handler that unregisters itself from inside its own call, while Fire is still going through
    // the handlers.
    struct Uscente {
        TDataMulticastEvent *evento;
        int chiamate = 0;
        void Esci(TDataSet *)
        {
            ++chiamate;
            evento->Remove(Gestore(this, &Uscente::Esci));
        }
    };
    QStringList diario;
    Ascoltatore b{QStringLiteral("b"), &diario};
    TDataMulticastEvent evento;
    Uscente u{&evento};
    // Must be added before b: the removal then happens while b is still waiting to be called.
    evento.Add(Gestore(&u, &Uscente::Esci));
    evento.Add(Gestore(&b, &Ascoltatore::Registra));
    evento.Fire(dataset);
    evento.Fire(dataset);
    EXPECT_EQ(u.chiamate, 1);
    // One "b" for each Fire. If the removal made the first Fire skip the next handler, the list
    // would hold a single entry.
    EXPECT_EQ(diario, QStringList({"b", "b"}));
}

TEST(DataEvents, OgniNotificaSulSuoEvento)
{
    // Ties an event accessor to the call that should fire it. The lambdas capture nothing, so they
    // convert to plain function pointers, and the accessor returns a reference so that Add and
    // Remove act on the stored event and not on a copy.
    struct Coppia {
        TDataMulticastEvent &(*evento)(TDataEvents &);
        void (*notifica)(TDataEvents &, TDataSet *);
    };
    const Coppia coppie[] = {
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.BeforeOpen(); },
         [](TDataEvents &e, TDataSet *d) { e.DoBeforeOpen(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.AfterOpen(); },
         [](TDataEvents &e, TDataSet *d) { e.DoAfterOpen(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.BeforeClose(); },
         [](TDataEvents &e, TDataSet *d) { e.DoBeforeClose(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.AfterClose(); },
         [](TDataEvents &e, TDataSet *d) { e.DoAfterClose(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.BeforeInsert(); },
         [](TDataEvents &e, TDataSet *d) { e.DoBeforeInsert(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.AfterInsert(); },
         [](TDataEvents &e, TDataSet *d) { e.DoAfterInsert(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.BeforeEdit(); },
         [](TDataEvents &e, TDataSet *d) { e.DoBeforeEdit(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.AfterEdit(); },
         [](TDataEvents &e, TDataSet *d) { e.DoAfterEdit(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.BeforePost(); },
         [](TDataEvents &e, TDataSet *d) { e.DoBeforePost(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.AfterPost(); },
         [](TDataEvents &e, TDataSet *d) { e.DoAfterPost(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.BeforeCancel(); },
         [](TDataEvents &e, TDataSet *d) { e.DoBeforeCancel(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.AfterCancel(); },
         [](TDataEvents &e, TDataSet *d) { e.DoAfterCancel(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.BeforeDelete(); },
         [](TDataEvents &e, TDataSet *d) { e.DoBeforeDelete(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.AfterDelete(); },
         [](TDataEvents &e, TDataSet *d) { e.DoAfterDelete(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.BeforeRefresh(); },
         [](TDataEvents &e, TDataSet *d) { e.DoBeforeRefresh(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.AfterRefresh(); },
         [](TDataEvents &e, TDataSet *d) { e.DoAfterRefresh(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.BeforeScroll(); },
         [](TDataEvents &e, TDataSet *d) { e.DoBeforeScroll(d); }},
        {[](TDataEvents &e) -> TDataMulticastEvent & { return e.AfterScroll(); },
         [](TDataEvents &e, TDataSet *d) { e.DoAfterScroll(d); }},
    };
    TDataEvents &eventi = DataEvents();
    // Two calls must give the same object, otherwise handlers added through one would be missed by
    // notifications sent through the other.
    EXPECT_EQ(&eventi, &DataEvents());
    QStringList diario;
    std::vector<Ascoltatore> ascoltatori;
    // Handlers keep the address of each element, so the vector must not reallocate while it is
    // being filled.
    ascoltatori.reserve(std::size(coppie));
    for (size_t i = 0; i < std::size(coppie); ++i) {
        ascoltatori.push_back({QString::number(i), &diario});
        coppie[i].evento(eventi).Add(Gestore(&ascoltatori[i], &Ascoltatore::Registra));
    }
    // Notifications start only once all the listeners are registered, so a misrouted one shows up
    // as another index. For example, pair 3 is AfterClose and must leave exactly "3"; a call that
    // also fired a second event would leave two entries.
    for (size_t i = 0; i < std::size(coppie); ++i) {
        diario.clear();
        coppie[i].notifica(eventi, dataset);
        EXPECT_EQ(diario, QStringList({QString::number(i)}));
    }
    // Needed before the test ends: the events live on in the shared object and would otherwise
    // keep pointers to destroyed listeners.
    for (size_t i = 0; i < std::size(coppie); ++i)
        coppie[i].evento(eventi).Remove(Gestore(&ascoltatori[i], &Ascoltatore::Registra));
    diario.clear();
    for (const auto &c : coppie)
        c.notifica(eventi, dataset);
    // Every pair is notified once more, and an empty list proves that each Remove took effect.
    EXPECT_TRUE(diario.isEmpty());
}
