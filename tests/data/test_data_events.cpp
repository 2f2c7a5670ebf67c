#include "base/errori.h"
#include "data/data_events.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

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
    evento.Add(Gestore(&a, &Ascoltatore::Registra));
    evento.Add(Gestore(&a, &Ascoltatore::Altro));    // same object, another method
    evento.Add(Gestore(&b, &Ascoltatore::Registra)); // same method, another object
    evento.Fire(dataset);
    EXPECT_EQ(diario, QStringList({"a", "a altro", "b"}));
    EXPECT_EQ(a.ricevuto, dataset);
    EXPECT_EQ(b.ricevuto, dataset);

    diario.clear();
    evento.Remove(Gestore(&a, &Ascoltatore::Registra));
    evento.Remove(Gestore(&a, &Ascoltatore::Registra)); // absent: nothing
    evento.Fire(dataset);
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
    EXPECT_THROW(evento.Fire(dataset), EXError);
    EXPECT_EQ(diario, QStringList({"a rifiuta"}));
}

TEST(DataEvents, GestoreCheSiRimuoveDuranteLaChiamata)
{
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
    evento.Add(Gestore(&u, &Uscente::Esci));
    evento.Add(Gestore(&b, &Ascoltatore::Registra));
    evento.Fire(dataset);
    evento.Fire(dataset);
    EXPECT_EQ(u.chiamate, 1);
    EXPECT_EQ(diario, QStringList({"b", "b"}));
}

TEST(DataEvents, OgniNotificaSulSuoEvento)
{
    using Evento = TDataMulticastEvent &(TDataEvents::*)();
    using Notifica = void (TDataEvents::*)(TDataSet *) const;
    const std::pair<Evento, Notifica> coppie[] = {
        {&TDataEvents::BeforeOpen, &TDataEvents::DoBeforeOpen},
        {&TDataEvents::AfterOpen, &TDataEvents::DoAfterOpen},
        {&TDataEvents::BeforeClose, &TDataEvents::DoBeforeClose},
        {&TDataEvents::AfterClose, &TDataEvents::DoAfterClose},
        {&TDataEvents::BeforeInsert, &TDataEvents::DoBeforeInsert},
        {&TDataEvents::AfterInsert, &TDataEvents::DoAfterInsert},
        {&TDataEvents::BeforeEdit, &TDataEvents::DoBeforeEdit},
        {&TDataEvents::AfterEdit, &TDataEvents::DoAfterEdit},
        {&TDataEvents::BeforePost, &TDataEvents::DoBeforePost},
        {&TDataEvents::AfterPost, &TDataEvents::DoAfterPost},
        {&TDataEvents::BeforeCancel, &TDataEvents::DoBeforeCancel},
        {&TDataEvents::AfterCancel, &TDataEvents::DoAfterCancel},
        {&TDataEvents::BeforeDelete, &TDataEvents::DoBeforeDelete},
        {&TDataEvents::AfterDelete, &TDataEvents::DoAfterDelete},
        {&TDataEvents::BeforeRefresh, &TDataEvents::DoBeforeRefresh},
        {&TDataEvents::AfterRefresh, &TDataEvents::DoAfterRefresh},
        {&TDataEvents::BeforeScroll, &TDataEvents::DoBeforeScroll},
        {&TDataEvents::AfterScroll, &TDataEvents::DoAfterScroll},
    };
    TDataEvents &eventi = DataEvents();
    EXPECT_EQ(&eventi, &DataEvents());
    QStringList diario;
    std::vector<Ascoltatore> ascoltatori;
    ascoltatori.reserve(std::size(coppie));
    for (size_t i = 0; i < std::size(coppie); ++i) {
        ascoltatori.push_back({QString::number(i), &diario});
        (eventi.*coppie[i].first)().Add(Gestore(&ascoltatori[i], &Ascoltatore::Registra));
    }
    for (size_t i = 0; i < std::size(coppie); ++i) {
        diario.clear();
        (eventi.*coppie[i].second)(dataset);
        EXPECT_EQ(diario, QStringList({QString::number(i)}));
    }
    for (size_t i = 0; i < std::size(coppie); ++i)
        (eventi.*coppie[i].first)().Remove(Gestore(&ascoltatori[i], &Ascoltatore::Registra));
    diario.clear();
    for (const auto &c : coppie)
        (eventi.*c.second)(dataset);
    EXPECT_TRUE(diario.isEmpty());
}
