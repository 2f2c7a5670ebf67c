/*
 * Prepares a pricing company on top of the base-registries fixture and swaps the warnings dialog
 * for a recording one. The constructor runs the price script, fills the global configuration and
 * the single accounting-year entry, empties the list of recorded warnings and registers the
 * recording dialog under the real dialog's name. Code that asks for the dialog by that name then
 * reaches the recorder, which appends to a list the test can inspect afterwards. The
 * configuration, the year entries and the dialog registration are shared by the whole process, so
 * the destructor must put them back before another fixture runs.
 */
#pragma once
// A test company with price lists, special prices, contracts, account discounts and derived lists:
// euro accounts, the dollar at 1.08 in its price-list rates, two row discounts. The warnings dialog
// is replaced by one that records what it would show.
#include "ditta_registri.h"
#include "stampa_qt.h"

#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "data/client_table.h"
#include "context/elenco_modifiche_listino.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"

#include <QPointer>

// What the warnings dialog was asked to show, and the dialog that records it without showing.
struct SegnalazioneRegistrata {
    // The order of the two fields matters, because the recorder fills them by position: title
    // first, then texts.
    QString Titolo;
    QStringList Testi;
};
// Gives tests and the recording dialog the same list. It is returned by reference, so a caller can
// also clear it, as the DittaPrezzi constructor does.
inline QList<SegnalazioneRegistrata> &SegnalazioniRegistrate()
{
    // A local static in an inline function is one object for the whole program, even when several
    // test sources include this header. It is created on first use and outlives each fixture.
    static QList<SegnalazioneRegistrata> s;
    return s;
}
// Q_OBJECT is essential here: it gives the class a staticMetaObject of its own. Without it the
// name would resolve to the one inherited from TfdlgSegnalazioni, and the registration below would
// quietly register the real dialog again. The header must therefore go through moc.
class TfdlgSegnalazioniProva : public TfdlgSegnalazioni {
    Q_OBJECT
public:
    // The registry is handed only a QMetaObject, and Qt can construct an object from one only
    // through a constructor marked Q_INVOKABLE. The parameter stays a QWidget pointer because Qt
    // matches the argument types by name.
    Q_INVOKABLE explicit TfdlgSegnalazioniProva(QWidget *owner = nullptr) : TfdlgSegnalazioni(owner) {}
    void ImpostaSegnalazioni(const QString &titolo, const QStringList &testi) override
    {
        // The real implementation still runs, so the dialog is filled as usual and any error
        // raised there shows up in the test.
        TfdlgSegnalazioni::ImpostaSegnalazioni(titolo, testi);
        // Each call adds an entry, even with an empty list of texts, so a test can count how many
        // times warnings were raised as well as read them.
        SegnalazioniRegistrate().append({titolo, testi});
    }
    // Returns at once without an event loop, so a test never waits for a click. The 1 equals
    // QDialog::Accepted, so callers carry on as if the user had confirmed.
    int exec() override { return 1; }
};

// Returns a string literal, so the pointer stays valid for the whole run and nobody frees it. The
// script also adds IdIva to Articoli and inserts VAT codes 22 and 10, as the VAT company's script
// does. The two cannot be run on the same database, since SQLite refuses a duplicate column.
inline const char *SchemaPrezzi()
{
    // Prices differ by source, so a result shows where it came from. P1 costs 20 on the article,
    // 19 in L1, 20.9 in D1 and 18 for customer C1. P2 costs 100 on the article, 95 in contract 3
    // and 90 in contract 7, which drops to 85 from quantity 10 and 80 from 50. D1 in euro holds L1
    // plus ten percent: 9.99 gives 10.989, stored as 10.99. The dollar has CambioEuro 0 and its
    // 1.08 only in ListiniCambi. Contract 5 is inserted before 3 for the same zone, so insertion
    // order and key order differ.
    return R"(
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    FlMonetaUE SMALLINT NOT NULL DEFAULT 0, CambioEuro FLOAT NOT NULL DEFAULT 0,
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 1, 1, 2, 2), ('USD', 'Dollaro USA', 0, 0, 2, 3);
CREATE TABLE ListiniCambi (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL, Data DATETIME NOT NULL,
    Cambio FLOAT NOT NULL DEFAULT 0, PRIMARY KEY (IdDivisa, Data));
INSERT INTO ListiniCambi VALUES ('USD', '2026-01-01 00:00:00', 1.08);
CREATE TABLE OfferteSpeciali (IdProdotto VARCHAR(22) NOT NULL, DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL);
INSERT INTO OfferteSpeciali VALUES ('P2', '2026-03-01 00:00:00', '2026-03-31 00:00:00');
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Ordinaria', 22), ('10', 'Ridotta', 10), ('N1', 'Non imponibile', 0);
CREATE TABLE TipiListino (IdListino VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsListino VARCHAR(50) NOT NULL DEFAULT '', FlTipoListino VARCHAR(1) NOT NULL DEFAULT 'V');
INSERT INTO TipiListino VALUES ('L1', 'Vendita', 'V'), ('A1', 'Acquisto', 'A'), ('D1', 'Derivato', 'V'),
    ('D2', 'Derivato dal cliente', 'V'), ('D3', 'Derivato lordo', 'V');
ALTER TABLE Articoli ADD COLUMN IdUm1 VARCHAR(3) NOT NULL DEFAULT 'PZ';
ALTER TABLE Articoli ADD COLUMN Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN IdIva VARCHAR(3) NOT NULL DEFAULT '22';
ALTER TABLE Articoli ADD COLUMN IdCategoriaP VARCHAR(3) NOT NULL DEFAULT '';
ALTER TABLE Articoli ADD COLUMN IdCategoria VARCHAR(3) NOT NULL DEFAULT '';
ALTER TABLE Articoli ADD COLUMN IdFornitore VARCHAR(8) NOT NULL DEFAULT '';
INSERT INTO Articoli (IdProdotto, DsProdotto, Prezzo, Sconto1, Sconto2, Sconto3, IdCategoriaP, IdCategoria, IdFornitore)
VALUES ('P1', 'Sedia', 20, 5, 3, 1, 'ARR', 'SED', 'F1'), ('P2', 'Tavolo', 100, 0, 0, 0, 'ARR', 'TAV', 'F1'),
    ('P3', 'Lampada', 9.99, 0, 0, 0, 'ELE ', 'LUC', 'F2'), ('P''4', 'Quota', 7, 0, 0, 0, '', '', '');
ALTER TABLE Clienti ADD COLUMN IdZona VARCHAR(3) NOT NULL DEFAULT '';
UPDATE Clienti SET IdZona = 'NE' WHERE IdConto = 'C2';
CREATE TABLE ListiniCF (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL, IdUm VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataValidita DATETIME NOT NULL, DataFine DATETIME, IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto, IdProdotto, IdUm, DataValidita));
INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, IdUm, DataValidita, DataFine, Prezzo, Sconto1) VALUES
    ('CL', 'C1', 'P1', 'PZ', '2023-01-01 00:00:00', '2100-12-31 00:00:00', 18, 0);
CREATE TABLE ScontiCM (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdCategoriaP VARCHAR(3) NOT NULL,
    DataV DATETIME NOT NULL, DataFine DATETIME, Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0);
INSERT INTO ScontiCM (IdContoTp, IdConto, IdCategoriaP, DataV, DataFine, Sconto1, Sconto2) VALUES
    ('CL', 'C1', 'ARR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 10, 2);
CREATE TABLE ScontiSI (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdAttivita VARCHAR(3) NOT NULL DEFAULT '',
    IdDivisa VARCHAR(3) NOT NULL, DataV DATETIME NOT NULL, DataFine DATETIME,
    ScaglioneDa DOUBLE PRECISION NOT NULL DEFAULT 0, ScaglioneA DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0);
INSERT INTO ScontiSI (IdContoTp, IdConto, IdAttivita, IdDivisa, DataV, DataFine, ScaglioneDa, ScaglioneA, Sconto1, Sconto2)
VALUES ('CL', 'C1', '', 'EUR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 0, 999.99, 1, 0),
    ('CL', 'C1', '', 'EUR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 1000, 999999, 3, 1),
    ('', '', 'ING', 'EUR', '2025-01-01 00:00:00', NULL, 0, 999999, 2, 0);
CREATE TABLE ContrattiT (KContrattoT INTEGER NOT NULL PRIMARY KEY, IdContratto VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL,
    FlQuantita SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ContrattiD (KContrattoD INTEGER NOT NULL PRIMARY KEY, KContrattoT INTEGER NOT NULL,
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '', IdCategoriaP VARCHAR(3) NOT NULL DEFAULT '',
    DataInizio DATETIME, DataFine DATETIME, Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE ContrattiQ (KContrattoD INTEGER NOT NULL, Quantita DOUBLE PRECISION NOT NULL DEFAULT 0,
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (KContrattoD, Quantita));
CREATE TABLE ContrattiR (KContrattoT INTEGER NOT NULL, IdContoTp VARCHAR(2) NOT NULL DEFAULT '',
    IdConto VARCHAR(8) NOT NULL DEFAULT '', IdZona VARCHAR(3) NOT NULL DEFAULT '',
    IdAttivita VARCHAR(3) NOT NULL DEFAULT '', IdAgente VARCHAR(3) NOT NULL DEFAULT '');
INSERT INTO ContrattiT VALUES (7, 'Q''7', 'EUR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 1),
    (3, 'ZONA', 'EUR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 0),
    (5, 'ZONA2', 'EUR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 0),
    (9, 'AGENTE', 'EUR', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 0);
INSERT INTO ContrattiD VALUES (1, 7, 'P2', '', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 90, 4, 0, 0, 0, 0),
    (2, 3, 'P2', '', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 95, 0, 0, 0, 0, 0);
INSERT INTO ContrattiQ VALUES (1, 10, 85, 6, 0, 0, 0, 0), (1, 50, 80, 8, 0, 0, 0, 0);
INSERT INTO ContrattiR (KContrattoT, IdContoTp, IdConto) VALUES (7, 'CL', 'C1');
INSERT INTO ContrattiR (KContrattoT, IdZona) VALUES (5, 'NE'), (3, 'NE');
INSERT INTO ContrattiR (KContrattoT, IdAgente) VALUES (9, '001');
CREATE TABLE Listini (KListino INTEGER PRIMARY KEY AUTOINCREMENT, IdListino VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR', IdListinoRif VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisaRif VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlOrigine SMALLINT NOT NULL DEFAULT 0, FlCompresoIVA SMALLINT NOT NULL DEFAULT 0,
    FlCopiaSconti SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Listini (KListino, IdListino, IdDivisa, IdListinoRif, IdDivisaRif, IdConto, FlOrigine, FlCompresoIVA,
    FlCopiaSconti) VALUES (1, 'L1', 'EUR', '', '', '', 0, 0, 0), (2, 'L1', 'USD', '', '', '', 0, 0, 0),
    (3, 'A1', 'EUR', '', '', '', 0, 0, 0), (4, 'D1', 'EUR', 'L1', 'EUR', '', 0, 0, 0),
    (5, 'D1', 'USD', 'L1', 'EUR', '', 0, 0, 1), (6, 'D2', 'EUR', '', 'EUR', 'C1', 5, 0, 0),
    (7, 'D3', 'EUR', 'L1', 'EUR', '', 0, 1, 1);
CREATE TABLE ListiniD (KListino INTEGER NOT NULL, IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdUm VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', DataInizio DATETIME, DataFine DATETIME,
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0);
INSERT INTO ListiniD VALUES (1, 'P3', 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', 9.99, 0, 0, 0, 0, 0),
    (5, 'P3', 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', 12, 0, 0, 0, 0, 0),
    (7, 'P3', 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', 0, 0, 0, 0, 0, 0),
    (2, 'P3', 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', 11.5, 0, 0, 0, 0, 0),
    (3, 'P3', 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', 6, 0, 0, 0, 0, 0),
    (1, 'P1', 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', 19, 2, 0, 0, 0, 0),
    (4, 'P3', 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', 10.99, 7, 0, 0, 0, 0),
    (4, 'P1', 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', 20.9, 1, 0, 0, 0, 0);
CREATE TABLE ListiniRegole (KListino INTEGER NOT NULL, FlTipoAgg SMALLINT NOT NULL DEFAULT 0,
    IdCodiceAgg VARCHAR(22) NOT NULL DEFAULT '', FlTipoAppl SMALLINT NOT NULL DEFAULT 0,
    Valore DOUBLE PRECISION NOT NULL DEFAULT 0, Percentuale DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlTipoArrot SMALLINT NOT NULL DEFAULT 0, ValoreArrot DOUBLE PRECISION NOT NULL DEFAULT 0);
ALTER TABLE CausaliOrdFor ADD COLUMN FlScorporo SMALLINT NOT NULL DEFAULT 0;
INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlScorporo) VALUES ('FI', 'Fattura a prezzi ivati', 1);
)";
}

// Adds no data members: everything it sets up is either in the company's database or in
// process-wide variables, and the latter are the reason it has its own destructor.
struct DittaPrezzi : DittaRegistri {
    DittaPrezzi()
    {
        // The script is converted as Latin-1, unlike the VAT one, which is read as UTF-8. It must
        // stay plain ASCII, because an accented letter saved as UTF-8 would reach the database as
        // two characters.
        Esegui(QLatin1String(SchemaPrezzi()));
        // Matches the IdDivisa 'EUR' used in the Divise, Listini and contract rows, so comparisons
        // with the euro code find them.
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        // Two discounts are configured, while article P1 carries three (5, 3 and 1), so the data
        // also covers a discount beyond the configured number.
        ApplConfig.NumScontiT = 2;
        ApplConfig.NumScontiR = 2;
        // The array is global, so the entry is emptied first. Fields not assigned below would
        // otherwise keep what an earlier test left in them.
        DatiProtCont[0] = {};
        DatiProtCont[0].Esercizio = 2026;
        // The range runs from 2020 to 2030 although the year is 2026, so this one entry covers any
        // date in that span. It is independent of the ProtContabili rows, which hold one calendar
        // year each.
        DatiProtCont[0].DataInizio = EncodeDate(2020, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(2030, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        // Must agree with the entries filled above: only index 0 has been prepared.
        NumDatiProtCont = 1;
        // The list outlives the fixture, so warnings recorded by an earlier test are dropped
        // before this one starts.
        SegnalazioniRegistrate().clear();
        // Uses the real dialog's name with the recorder's meta object, so the code under test
        // needs no change to reach the recorder.
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioniProva::staticMetaObject);
    }
    // Runs before the base destructor, so the globals are restored while the context and the
    // connection still exist.
    ~DittaPrezzi() override
    {
        // Registers the real class under the same name again, so that later tests in the same
        // process do not record into this list.
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioni::staticMetaObject);
        ApplConfig = TApplConfig();
        // Only the count is reset. The entry itself keeps its values, and the next DittaPrezzi
        // empties it before use.
        NumDatiProtCont = 0;
    }
};

// The same day that the base fixture gives the current user. It falls inside P2's special offer of
// 1 to 31 March 2026 and after the dollar rate of 1 January 2026, so both apply on it.
inline const TDateTime Giorno2026_03_02 = EncodeDate(2026, 3, 2);
