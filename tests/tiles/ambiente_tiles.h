/*
 * Sets up in-memory objects, database rows and a process-wide current user, so that a test can run
 * the dashboard frame against known data. The constructor opens the login database, fills the user
 * and the access rows, then builds the frame; a test afterwards inserts tiles and a layout and
 * reads the titles back from the frame. The current user is global and the destructor resets it,
 * so two instances must not overlap.
 */
#pragma once
// The tile manager's world: a company (with `Accessi`), a login database named "DBLogon" with
// `Tiles`, `TilesAree` and `UtentiDitte`, a logged-in user and the dashboard frame on the
// program's own tile package.

#include "azienda_tile.h"
#include "login_prova.h"
#include "percorsi_prova.h"

#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "shell/tiles/controlli_tile.h"
#include "shell/tiles/dmi_tiles.h"
#include "ui/controls/risorse_immagini.h"

#include <QStringList>

inline std::unique_ptr<TXResource> PacchettoTileProva()
{
    auto r = std::make_unique<TXResource>(100);
    r->LoadFromFile(PercorsoProva(ppXResources, "/Tile_100.xres"));
    return r;
}

class AmbienteTiles {
    QTemporaryDir FDir;

public:
    AmbienteTiles()
    {
        Login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(FDir, Login);
        TUtenteCorrente &u = UtenteCorrente();
        // Starts from a default user, so nothing an earlier test left in the global survives.
        u = TUtenteCorrente();
        u.Codice = 5;
        u.Nome = QStringLiteral("Rossi");
        u.Moduli.Add(QStringLiteral("CRMA"));
        u.Moduli.Add(QStringLiteral("CRMB"));
        // CRMC0001 is listed although no CRMC module was added above, and CRMA0003 gets its own
        // Accessi row below.
        for (const char *s : {"CRMA0001", "CRMA0002", "CRMB0001", "CRMC0001", "CRMA0003"})
            u.ScelteABL.Add(QString::fromLatin1(s));
        // The apostrophe exercises SQL quoting; Layout writes the same id as 'D''X'.
        u.DatiDitta.Id = QStringLiteral("D'X");
        Azienda.Esegui(QStringLiteral("INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (0, '*', 0, 0)"));
        Azienda.Esegui(QStringLiteral("INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'CRMA0003', 3, 0)"));
        Login.ExecuteDirect(QStringLiteral("INSERT INTO TilesAree VALUES (2, 'Vendite'), (3, 'Clienti')"));
        Risorsa = PacchettoTileProva();
        Frame = std::make_unique<TXTileFrame>(nullptr, *Risorsa);
        Frame->resize(300, 600);
    }
    ~AmbienteTiles()
    {
        TDMITiles::LiberaTiles();
        Frame.reset();
        UtenteCorrente() = TUtenteCorrente();
    }

    // A tile whose script returns `valore` (a SELECT expression); `extra` goes inside the JSON.
    void AggiungiTile(const QString &id, const QString &scelta, const QString &valore = QStringLiteral("1"),
                      const QString &extra = QString(), int area = 2)
    {
        // `extra` follows the Hint value directly, so it must start with a comma, as in `,"X":1`.
        const QString json = QStringLiteral(R"J({"Values":[{"ValueName":"V","ValueType":"Testo"}],"SQL":"SELECT %1",
"Titolo":"Tile %2","Valore":"V","Hint":"valore {V}"%3})J")
                                 .arg(valore, id, extra);
        // The JSON goes in with the last arg call, so a %1 inside it is not taken for a
        // placeholder.
        Login.ExecuteDirect(QStringLiteral("INSERT INTO Tiles VALUES (%1, %2, %3, %4, %5)")
                                .arg(QuotedStrN(id), QuotedStrN(QStringLiteral("Descrizione ") + id))
                                .arg(area)
                                .arg(QuotedStrN(scelta), QuotedStrN(json)));
    }
    void Layout(const QString &testo)
    {
        // Company and user must match the constructor's Id and Codice.
        Login.ExecuteDirect(QStringLiteral("INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdUtente, Posizioni) "
                                           "VALUES (1, 'D''X', 5, %1)")
                                .arg(QuotedStrN(testo)));
    }
    QStringList Titoli() const
    {
        QStringList t;
        for (int i = 0; i < Frame->Tiles()->Count(); ++i)
            t << Frame->Tiles()->Tile(i)->Titolo();
        return t;
    }

    AziendaTile Azienda;
    TXDatabase Login;
    // Declared before Frame, which is built on it, so it is destroyed after it.
    std::unique_ptr<TXResource> Risorsa;
    std::unique_ptr<TXTileFrame> Frame;
};
