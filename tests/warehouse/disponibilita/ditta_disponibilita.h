#pragma once
// A company for the availability analysis: the stock module's test company with a product whose
// stock is 10 on the working date (10 March 2026), a customer commitment of 4 due in April and a
// supplier order of 6 due in May, a product kept by variant and lot, a past commitment, a
// provisional one and the few registry tables the analysis reads.

#include "../stock/ditta_magazzino.h"

#include "data/query.h"
#include "warehouse/disponibilita/analisi_disponibilita.h"

inline QString DatiDisponibilita()
{
    return QStringLiteral(R"(
INSERT INTO Magazzini (IdMagazzino, DsMagazzino) VALUES (1, 'Sede'), (2, 'Filiale');
CREATE TABLE Varianti (IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVariante VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '');
INSERT INTO Varianti VALUES ('ROSSO', 'Colore rosso'), ('BLU', 'Colore blu');
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(10) COLLATE NOCASE NOT NULL,
    RagioneSociale VARCHAR(80) COLLATE NOCASE, PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO PianoConti VALUES ('CL', 'C1', 'Rossi Srl'), ('FO', 'F1', 'Fornitore Spa');
INSERT INTO Articoli (IdProdotto, DsProdotto) VALUES ('DISP', 'Prodotto a disponibilità'), ('O''K', 'Prodotto O''K');
INSERT INTO Articoli (IdProdotto, DsProdotto, FlGesVarianti, FlGesLotti) VALUES ('VAR', 'Con varianti e lotti', 1, 1);
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, Esistenza) VALUES
    ('DISP', 1, 0, 2026, 10), ('O''K', 1, 0, 2026, 1), ('DISP', 1, 0, 2024, 99);
INSERT INTO LottiSaldi (IdProdotto, Variante, Gruppo, IdLotto, Esercizio, IdMagazzino, Esistenza) VALUES
    ('VAR', 'ROSSO', '', 'L1', 2026, 1, 5), ('VAR', 'BLU', '', 'L2', 2026, 2, 3);
INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, IdProdotto, IdMagazzino, DataConsegna, ImpegnatoCli, OrdinatoFor,
    Anno, Serie, Protocollo, IdCausale, IdContoTp, IdConto, DataMovimento, FlStatoProvvisorio) VALUES
    (2, 7, 'DISP', 1, '2026-04-15 00:00:00', 4, 0, 2026, 0, 12, 'OC', 'CL', 'C1', '2026-03-01 00:00:00', 0),
    (12, 8, 'DISP', 1, '2026-05-20 00:00:00', 0, 6, 2026, 0, 3, 'OF', 'FO', 'F1', '2026-03-02 00:00:00', 0),
    (2, 9, 'VAR', 1, '2026-02-01 00:00:00', 2, 0, 2026, 0, 13, 'OC', 'CL', 'C1', '2026-01-20 00:00:00', 0),
    (2, 10, 'DISP', 1, '2026-04-20 00:00:00', 1, 0, 2026, 0, 14, 'OC', 'CL', 'C1', '2026-03-03 00:00:00', 1),
    (2, 11, 'O''K', 1, '2026-04-10 00:00:00', 3, 0, 2026, 0, 15, 'OC', 'CL', 'C1', '2026-03-04 00:00:00', 0);
UPDATE MovImpegno SET IdVariante = 'ROSSO', IdLotto = 'L1' WHERE IdProdotto = 'VAR';
)");
}

struct DittaDisponibilita : DittaMagazzino {
    DittaDisponibilita()
    {
        Esegui(DatiDisponibilita());
        UtenteCorrente().Data = G(2026, 3, 10);
    }
    // The selection of the statement, opened on the test company.
    std::unique_ptr<TXQuery> Selezione(const TRichiestaSelezione &r)
    {
        auto q = std::make_unique<TXQuery>();
        q->UsaDizionario = false;
        q->SetDatabase(&Db);
        q->SetSQL(SQLSelezioneDisponibilita(r));
        q->Open();
        return q;
    }
    TRichiestaSelezione Prodotto(const QString &codice, int provvisori = 0)
    {
        TRichiestaSelezione r;
        r.DataLavoro = Db.FormatDataSQL(UtenteCorrente().Data);
        r.IdProdotto = codice;
        r.FlStatoProvv = provvisori;
        return r;
    }
};
