#pragma once
// The writing of one document as a whole (its head, rows and stock movement in one transaction),
// during which the shared rules may keep what they read for it once (the order of the row accounts'
// sources, the warehouse year of its date, its serials, its reference text) instead of reading it
// again for every row. Outside such a scope every call reads afresh, as ever: only a caller that
// knows nothing else writes those readings while the document is made opens one.

#include <QtGlobal>

class TAmbitoDocumento {
public:
    TAmbitoDocumento() : FPrecedente(Attivo()) { Attivo() = ++Numeratore(); }
    // What the outer scope kept is read again: this one may have written it.
    ~TAmbitoDocumento() { Attivo() = FPrecedente != 0 ? ++Numeratore() : 0; }
    TAmbitoDocumento(const TAmbitoDocumento &) = delete;
    TAmbitoDocumento &operator=(const TAmbitoDocumento &) = delete;

    // The scope in force on this thread: 0 when none, else a number no other scope had, for the
    // readings kept to tell whether they were made in it.
    static quint64 Corrente() { return Attivo(); }

private:
    static quint64 &Attivo()
    {
        thread_local quint64 attivo = 0;
        return attivo;
    }
    static quint64 &Numeratore()
    {
        thread_local quint64 numeratore = 0;
        return numeratore;
    }
    quint64 FPrecedente;
};

// A reading kept for the scope in force: valid while the same scope lasts and the key is the same.
template <class Chiave, class Valore> struct TLetturaAmbito {
    quint64 Ambito = 0;
    Chiave K{};
    Valore V{};
    // The kept value for the key, or null outside a scope or when it was read in another one or
    // for another key.
    const Valore *Trova(const Chiave &k) const
    {
        const quint64 a = TAmbitoDocumento::Corrente();
        return a != 0 && a == Ambito && K == k ? &V : nullptr;
    }
    // Keeps the value read for the key, when a scope is in force.
    void Tieni(const Chiave &k, const Valore &v)
    {
        Ambito = TAmbitoDocumento::Corrente();
        K = k;
        V = v;
    }
};
