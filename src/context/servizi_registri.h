#pragma once
// What the registries module answers the company context. The registries sit above the context:
// they install their services at start-up; until then (and in the tests that install nothing) the
// context takes every answer as no.

#include <QString>

class IServiziRegistri {
public:
    virtual ~IServiziRegistri() = default;
    // The apparel-module product test: 0 the product belongs to a sector, 1 it also has its own
    // price management (priced by quantity details).
    virtual bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto) = 0;
};

// Not owned; null removes them.
void InstallaServiziRegistri(IServiziRegistri *servizi);
IServiziRegistri *ServiziRegistri();

// False when no registries are installed.
bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto);
