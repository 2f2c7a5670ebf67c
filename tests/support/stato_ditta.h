#pragma once
// The company context's initialisation fills process-wide tables (the number masks, the company
// settings); a test that runs it gives them back, so the tests after it in the same process find
// what they would find alone.

#include "context/record_ditta.h"
#include "data/formati.h"

struct StatoDittaSalvato {
    TKFormati formati;
    TApplConfig configurazione = ApplConfig;

    StatoDittaSalvato() { formati.Assegna(Formati()); }
    ~StatoDittaSalvato()
    {
        Formati().Assegna(formati);
        ApplConfig = configurazione;
    }
    StatoDittaSalvato(const StatoDittaSalvato &) = delete;
    StatoDittaSalvato &operator=(const StatoDittaSalvato &) = delete;
};
