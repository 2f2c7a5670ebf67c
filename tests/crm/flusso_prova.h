#pragma once
// A company whose documents derive from one another, for the document flow's tests, and a local
// work database beside it.
//
// Customer C1: offer 1 (rows 101 A1, 102 A2) -> order 1 (201 A1 from 101, 202 A2 from 102, 203 A3)
// -> packing list 1 (301 A1 from 201, 302 A2 from 202) -> delivery notes 1 (rows from 301/201 and
// 302/202, invoiced in 401 and 402), 3 (from 302, not invoiced); delivery note 2 (from 203, invoiced
// in 403) -> invoice 1 (401 A1, 402 A2, 403 A3); invoice 2 (404 A1) straight from packing row 301;
// delivery note 4 to a provisional customer with the same code; invoice 3 without rows.
// Purchasing for order row 203: request 1 (501 A3, 502 A4; both raised for 203) -> supplier offer 1
// of F1 (601 A3 from 501 and for 203, 602 A4 from 502) -> supplier orders 1 (701 from 601, bought for
// 203) and 2 (702 from 602) of F1; supplier order 3 of F2 (703 from request row 502 without offer);
// supplier delivery note 1 (from 701, invoiced in 801) -> supplier invoice 1 (801 from 701).

#include "data/connection.h"
#include "data/script_sql.h"
#include "ditta_crm.h"
#include "percorsi_prova.h"

inline const char *const SQLFlussoProva = R"(
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C1', 'Rossi S.r.l.'), ('C2', 'Bianchi S.p.A.');
INSERT INTO Fornitori (IdConto, RagioneSociale) VALUES ('F1', 'Verdi Forniture'), ('F2', 'Neri Spa');
INSERT INTO Articoli (IdProdotto, DsProdotto) VALUES ('A1', 'Articolo uno'), ('A3', 'Articolo tre');

INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES
    (1, 'OF', 2024, 1, 1, '2024-01-05 00:00:00', 'C1');
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, KOfferteCliR, IdProdotto) VALUES (1, 1, 101, 'A1'), (1, 2, 102, 'A2');
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES
    (1, 'OC', 2024, 1, 7, '2024-01-10 00:00:00', 'C1');
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, KOffertaR, IdProdotto) VALUES
    (1, 1, 201, 101, 'A1'), (1, 2, 202, 102, 'A2'), (1, 3, 203, 0, 'A3');
INSERT INTO PackingTeste (KPackingT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES
    (1, 'PK', 2024, 1, 1, '2024-01-15 00:00:00', 'C1');
INSERT INTO PackingRighe (KPackingT, NumOrdine, KPackingR, KOrdineR, IdProdotto) VALUES
    (1, 1, 301, 201, 'A1'), (1, 2, 302, 202, 'A2');
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente) VALUES
    (1, 'DT', 2024, 1, 1, '2024-01-20 00:00:00', 'CL', 'C1'), (2, 'DT', 2024, 1, 2, '2024-01-21 00:00:00', 'CL', 'C1'),
    (3, 'DT', 2024, 2, 1, '2024-01-22 00:00:00', 'CL', 'C1'), (4, 'DT', 2024, 1, 3, '2024-01-23 00:00:00', 'CP', 'C1');
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, IdProdotto, KPackingR, KOrdineR, KFatturaR) VALUES
    (1, 1, 'A1', 301, 201, 401), (1, 2, 'A2', 302, 202, 402), (2, 1, 'A3', 0, 203, 403), (3, 1, 'A2', 302, 0, 0),
    (4, 1, 'A1', 0, 0, 0);
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES
    (1, 'FV', 2024, 1, 10, '2024-01-31 00:00:00', 'C1'), (2, 'FV', 2024, 1, 11, '2024-02-01 00:00:00', 'C1'),
    (3, 'FV', 2024, 1, 12, '2024-02-02 00:00:00', 'C1');
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, IdProdotto, KPackingR) VALUES
    (1, 1, 401, 'A1', 0), (1, 2, 402, 'A2', 0), (1, 3, 403, 'A3', 0), (2, 1, 404, 'A1', 301);

INSERT INTO RDATeste (KRDAT, IdCausale, Anno, Serie, Numero, DataDocumento) VALUES (1, 'RA', 2024, 1, 1, '2024-01-11 00:00:00');
INSERT INTO RDARighe (KRDAT, NumOrdine, KRDAR, IdProdotto) VALUES (1, 1, 501, 'A3'), (1, 2, 502, 'A4');
INSERT INTO RDARifOrdCli (KRDAR, KOrdCliR) VALUES (501, 203), (502, 203);
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES
    (1, 'QF', 2024, 1, 1, '2024-01-12 00:00:00', 'F1');
INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, KOfferteForR, KRDARifR, KOrdineR, IdProdotto) VALUES
    (1, 1, 601, 501, 203, 'A3'), (1, 2, 602, 502, 0, 'A4');
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES
    (1, 'OA', 2024, 1, 1, '2024-01-13 00:00:00', 'F1'), (2, 'OA', 2024, 1, 2, '2024-01-14 00:00:00', 'F1'),
    (3, 'OA', 2024, 1, 3, '2024-01-16 00:00:00', 'F2');
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, KOffertaR, KRDARifR, IdProdotto) VALUES
    (1, 1, 701, 601, 0, 'A3'), (2, 1, 702, 602, 0, 'A4'), (3, 1, 703, 0, 502, 'A4');
INSERT INTO RifOrdCliFor (KOrdCliR, KOrdForR) VALUES (203, 701);
INSERT INTO BolleForTeste (KBolleForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES
    (1, 'BF', 2024, 1, 1, '2024-01-18 00:00:00', 'F1');
INSERT INTO BolleForRighe (KBolleForT, NumOrdine, KOrdineR, KFatturaR, IdProdotto) VALUES (1, 1, 701, 801, 'A3');
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES
    (1, 'FA', 2024, 1, 1, '2024-01-25 00:00:00', 'F1');
INSERT INTO FattureForRighe (KFattForT, NumOrdine, KFattForR, KOrdineR, IdProdotto) VALUES (1, 1, 801, 701, 'A3');
)";

// The local work database: an empty SQLite file named "LocalDatabase" on the standard dictionary.
struct LocaleFlusso {
    TXDatabase Db;
    explicit LocaleFlusso(const QString &cartella)
    {
        const QString file = cartella + QStringLiteral("/locale.db");
        CreaDatabaseSQLite(file, QString());
        Db.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Db.SetTipoDataBase(tdbLocale);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
    }
};
