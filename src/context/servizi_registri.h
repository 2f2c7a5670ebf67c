#pragma once
// What the registries module answers the company context. The registries sit above the context:
// they install their services at start-up; until then (and in the tests that install nothing) the
// context takes every answer as no.

#include <QString>

class TXDatabase;

class IServiziRegistri {
public:
    virtual ~IServiziRegistri() = default;
    // The apparel-module product test: 0 the product belongs to a sector, 1 it also has its own
    // price management (priced by quantity details).
    virtual bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto) = 0;
    // The fiscal year's position (from 1) in the company's fiscal-year table; 0 when absent.
    virtual int GetPosizioneEsercizio(int) { return 0; }
    // The production calendars of the company connection: made (or emptied when they exist),
    // emptied at each company initialisation, freed with the company context.
    virtual void CreaCalendariProduzione(TXDatabase *) {}
    virtual void SvuotaCalendariProduzione() {}
    virtual void LiberaCalendariProduzione() {}
};

// Not owned; null removes them.
void InstallaServiziRegistri(IServiziRegistri *servizi);
IServiziRegistri *ServiziRegistri();

// False when no registries are installed.
bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto);
// 0 when no registries are installed.
int GetPosizioneEsercizio(int esercizio);
