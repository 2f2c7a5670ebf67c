/*
 * Builds a throwaway SQLite database and the objects around it, so that a test can load agents,
 * describe one document row and read back three commission values. Constructing a DittaProvvigioni
 * writes the script to a temporary file, opens it and puts the context and the calculator on top.
 * A test then gives Calcola the result of Agenti and a row from Riga, altered as needed; Esegui
 * can change the data first. List price and row kind questions are answered by the
 * RegistriProvvigioni member from its own fields. ApplConfig and the installed registries are
 * shared outside the object, so two of these objects must not overlap.
 */
#pragma once
// A small company for the commissions module, on SQLite: agents with their ranks, default
// percentages, discount flags and end dates; customers with nation, zone and activity and a
// destination; products (one provisional); a contract for the first agent of one customer and one
// with quantity bands; the commission table by nation, zone, product, amount and discount bands;
// the allocation table and the area managers. The company context gives the agents' lookup; a
// stand-in of the registries answers the special list price and the provisional row kind.
#include "accounting/provvigioni/dmib_pra.h"

#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "ui/forms/registri_classi.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// The arguments run year, month, day. The result is midnight, the same form as the dates in the
// script: GiornoPra(2025, 3, 10) equals the '2025-03-10 00:00:00' that ends agent 010, which makes
// it a boundary case.
inline TDateTime GiornoPra(int a, int m, int g)
{
    return EncodeDate(a, m, g);
}

// The registries as the commissions ask them: one special list price and one provisional row kind.
struct RegistriProvvigioni final : IServiziRegistri {
    // A test sets this before the calculation, since LeggiPrezzoSconti copies it out as it stands
    // at the time of the call.
    TDatiListino Listino;
    int TipoRigoProvvisorio = 7;
    TXParamLeggiPrezzoListino UltimaRichiesta;
    // Grows by one at each price request and is not reset here, so a test that reuses the object
    // must compare with the earlier count. While it is 0, UltimaRichiesta holds no request.
    int Richieste = 0;
    RegistriProvvigioni()
    {
        Listino.Inizializza();
        // Hands out the address of this object, which therefore has to stay where it is until the
        // destructor withdraws it. A copy would not be the installed one, and its destructor would
        // withdraw the original's registration.
        InstallaServiziRegistri(this);
        // The lambda captures this, not the number, so a later change to TipoRigoProvvisorio takes
        // effect at once. With the starting value, document type 4 with row type 7 is provisional,
        // while type 1 with row 7 and type 4 with row 1 are not.
        InstallaTestTipoRigoProvvisorio(
            [this](int TipoDoc, int TipoRigo) { return TipoDoc == 4 && TipoRigo == TipoRigoProvvisorio; });
    }
    // Both registrations refer to this object and are withdrawn before its fields go away, or
    // later calls would reach a dead object. They are cleared, not put back to what was installed
    // before.
    ~RegistriProvvigioni() override
    {
        InstallaServiziRegistri(nullptr);
        InstallaTestTipoRigoProvvisorio({});
    }
    bool MBASTestProdotto(int, const QString &) override { return false; }
    // The answer does not depend on the request: whatever product or customer is asked for, the
    // caller's DatiListino is overwritten whole with Listino. The request is kept so that a test
    // can check what was asked, and only the last one survives.
    void LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &Richiesta, TDatiListino &DatiListino) override
    {
        ++Richieste;
        UltimaRichiesta = Richiesta;
        DatiListino = Listino;
    }
};

// Several INSERTs give no column list, so a column added to or moved in those tables means
// changing their rows too. KPercProvv and KAgentiAttrib are left out of the inserts, and SQLite
// numbers them in insertion order; a row put in the middle shifts the later keys. No foreign keys
// are declared, which lets customer 3 name agent ZZZ, absent from Agenti. The area managers
// include a loop, LP1 to LP2 and back, and two paths from DX1 to DN1, through DM1 and DM2. The
// text must not contain a closing bracket followed by a double quote, which ends the literal.
inline const char *SchemaProvvigioni = R"(
CREATE TABLE Agenti (IdAgente VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsAgente VARCHAR(50) NOT NULL DEFAULT '',
  LivNazione SMALLINT NOT NULL DEFAULT 0, LivZona SMALLINT NOT NULL DEFAULT 0, LivCategoria SMALLINT NOT NULL DEFAULT 0,
  LivProdotto SMALLINT NOT NULL DEFAULT 0, LivImporto SMALLINT NOT NULL DEFAULT 0, LivSconto SMALLINT NOT NULL DEFAULT 0,
  LivListino SMALLINT NOT NULL DEFAULT 0, LivDivisa SMALLINT NOT NULL DEFAULT 0, LivCliente SMALLINT NOT NULL DEFAULT 0,
  LivAttivita SMALLINT NOT NULL DEFAULT 0, LivGruppoPrv SMALLINT NOT NULL DEFAULT 0, LivScontoT SMALLINT NOT NULL DEFAULT 0,
  PercProvvigione DOUBLE PRECISION NOT NULL DEFAULT 0, FlScontoPag SMALLINT NOT NULL DEFAULT 0,
  FlScontiTesta SMALLINT NOT NULL DEFAULT 0, FlScontiRigo SMALLINT NOT NULL DEFAULT 0, DataTermine DATETIME);
CREATE TABLE PercProvvigioni (KPercProvv INTEGER NOT NULL PRIMARY KEY, IdAgente VARCHAR(3) NOT NULL DEFAULT '',
  Fascia SMALLINT NOT NULL DEFAULT 1, DataInizioVal DATETIME NOT NULL DEFAULT '2025-01-01 00:00:00',
  IdNazione VARCHAR(3) NOT NULL DEFAULT '', IdZona VARCHAR(3) NOT NULL DEFAULT '', IdCategoriaP VARCHAR(3) NOT NULL DEFAULT '',
  IdProdotto VARCHAR(22) NOT NULL DEFAULT '', IdListino VARCHAR(3) NOT NULL DEFAULT '', IdDivisa VARCHAR(3) NOT NULL DEFAULT '',
  IdConto VARCHAR(8) NOT NULL DEFAULT '', IdAttivita VARCHAR(3) NOT NULL DEFAULT '', IdGruppoPrv VARCHAR(3) NOT NULL DEFAULT '',
  ImportoMin DOUBLE PRECISION NOT NULL DEFAULT 0, ImportoMax DOUBLE PRECISION NOT NULL DEFAULT 0,
  ScontoMin DOUBLE PRECISION NOT NULL DEFAULT 0, ScontoMax DOUBLE PRECISION NOT NULL DEFAULT 0,
  PercProvvigione DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE Articoli (IdProdotto VARCHAR(22) NOT NULL PRIMARY KEY, IdCategoriaP VARCHAR(3) NOT NULL DEFAULT '',
  IdGruppoPrv VARCHAR(3) NOT NULL DEFAULT '', Provvigione DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE ArticoliProvv (IdProdotto VARCHAR(22) NOT NULL PRIMARY KEY, IdCategoriaP VARCHAR(3) NOT NULL DEFAULT '',
  IdGruppoPrv VARCHAR(3) NOT NULL DEFAULT '', Provvigione DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdNazione VARCHAR(3) NOT NULL DEFAULT '',
  IdZona VARCHAR(3) NOT NULL DEFAULT '', IdAttivita VARCHAR(3) NOT NULL DEFAULT '', PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
  IdNazione VARCHAR(3) NOT NULL DEFAULT '', IdZona VARCHAR(3) NOT NULL DEFAULT '', IdAttivita VARCHAR(3) NOT NULL DEFAULT '',
  IdAgente1 VARCHAR(3) NOT NULL DEFAULT '', IdAgente2 VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE Destinazioni (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdDestinazione INTEGER NOT NULL,
  IdNazione VARCHAR(3) NOT NULL DEFAULT '', IdZona VARCHAR(3) NOT NULL DEFAULT '', IdAttivita VARCHAR(3) NOT NULL DEFAULT '',
  IdAgente1 VARCHAR(3) NOT NULL DEFAULT '', IdAgente2 VARCHAR(3) NOT NULL DEFAULT '',
  PRIMARY KEY (IdContoTp, IdConto, IdDestinazione));
CREATE TABLE ContrattiT (KContrattoT INTEGER NOT NULL PRIMARY KEY, IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR',
  DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL, FlQuantita SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ContrattiD (KContrattoD INTEGER NOT NULL PRIMARY KEY, KContrattoT INTEGER NOT NULL,
  IdProdotto VARCHAR(22) NOT NULL DEFAULT '', IdCategoriaP VARCHAR(3) NOT NULL DEFAULT '',
  Provvigione DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE ContrattiQ (KContrattoD INTEGER NOT NULL, QuantitaMin DOUBLE PRECISION NOT NULL DEFAULT 0,
  Quantita DOUBLE PRECISION NOT NULL DEFAULT 0, Provvigione DOUBLE PRECISION NOT NULL DEFAULT 0,
  PRIMARY KEY (KContrattoD, Quantita));
CREATE TABLE ContrattiR (KContrattoT INTEGER NOT NULL, IdContoTp VARCHAR(2) NOT NULL DEFAULT '',
  IdConto VARCHAR(8) NOT NULL DEFAULT '', IdZona VARCHAR(3) NOT NULL DEFAULT '', IdAttivita VARCHAR(3) NOT NULL DEFAULT '',
  IdAgente VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE AgentiAttrib (KAgentiAttrib INTEGER NOT NULL PRIMARY KEY, IdAttivita VARCHAR(3) NOT NULL DEFAULT '',
  IdNazione VARCHAR(3) NOT NULL DEFAULT '', IdZona VARCHAR(3) NOT NULL DEFAULT '', IdCategoriaP VARCHAR(3) NOT NULL DEFAULT '',
  IdProdotto VARCHAR(22) NOT NULL DEFAULT '', Fascia SMALLINT NOT NULL DEFAULT 1, DataInizioVal DATETIME NOT NULL,
  IdAgente VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE PercCapoArea (IdAgente VARCHAR(3) NOT NULL, IdAgenteC VARCHAR(3) NOT NULL, DataInizio DATETIME NOT NULL,
  DataFine DATETIME NOT NULL, PercImponibile DOUBLE PRECISION NOT NULL DEFAULT 0,
  PercProvvigione DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (IdAgente, IdAgenteC, DataInizio));
-- The heads and rows of the documents whose commissions the tests ask for.
CREATE TABLE TesteProva (KTesta INTEGER NOT NULL PRIMARY KEY, IdClienteTp VARCHAR(2) NOT NULL DEFAULT 'CL',
  IdCliente VARCHAR(8) NOT NULL DEFAULT '', FlTipoDest SMALLINT NOT NULL DEFAULT 0, IdDestinazione INTEGER NOT NULL DEFAULT 0,
  IdListino VARCHAR(3) NOT NULL DEFAULT '', IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', Sconto1 DOUBLE PRECISION,
  Sconto2 DOUBLE PRECISION, Sconto3 DOUBLE PRECISION, Sconto4 DOUBLE PRECISION, Sconto5 DOUBLE PRECISION,
  DataDocumento DATETIME);
CREATE TABLE RigheProva (KRigo INTEGER NOT NULL PRIMARY KEY, TipoRigo SMALLINT NOT NULL DEFAULT 1,
  IdProdotto VARCHAR(22) NOT NULL DEFAULT '', IdListino VARCHAR(3) NOT NULL DEFAULT '', Sconto1 DOUBLE PRECISION,
  Sconto2 DOUBLE PRECISION, Sconto3 DOUBLE PRECISION, Sconto4 DOUBLE PRECISION, Sconto5 DOUBLE PRECISION,
  Prezzo DOUBLE PRECISION, Quantita DOUBLE PRECISION, QuantitaOrd DOUBLE PRECISION, IdUm VARCHAR(3) NOT NULL DEFAULT '',
  FattConvProd DOUBLE PRECISION);

INSERT INTO Agenti (IdAgente, LivNazione, LivZona, LivCategoria, LivProdotto, LivImporto, LivSconto, LivListino,
  LivDivisa, PercProvvigione) VALUES
  ('001', 1, 0, 0, 2, 0, 0, 0, 0, 3),
  ('002', 0, 0, 0, 0, 0, 0, 0, 0, 4),
  ('003', 1, 0, 0, 3, 0, 0, 0, 0, 2),
  ('004', 1, 1, 0, 0, 0, 0, 0, 0, 1.5),
  ('006', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  ('007', 1, 0, 0, 0, 0, 0, 0, 0, 0),
  ('008', 0, 0, 0, 0, 1, 0, 0, 0, 0),
  ('009', 0, 0, 0, 0, 0, 3, 1, 2, 0),
  ('013', 13, 0, 0, 0, 0, 0, 0, 0, 0.5);
INSERT INTO Agenti (IdAgente, FlScontoPag, FlScontiTesta, FlScontiRigo, DataTermine) VALUES
  ('005', 1, 0, 1, NULL), ('010', 0, 1, 0, '2025-03-10 00:00:00');

INSERT INTO Articoli VALUES ('P1', 'CA', 'G1', 6), ('P2', 'CB', '', 0), ('P3', 'CB', '', 0);
INSERT INTO ArticoliProvv VALUES ('PP1', 'CP', '', 7);
INSERT INTO PianoConti VALUES ('CL', '00000001', 'IT', 'NOR', 'COM'), ('CL', '00000002', 'FR', '', ''),
  ('CL', '00000003', 'IT', 'NOR', '');
INSERT INTO Clienti (IdConto, IdNazione, IdZona, IdAttivita, IdAgente1, IdAgente2) VALUES
  ('00000001', 'IT', 'NOR', 'COM', '001', '002'), ('00000002', 'FR', '', '', '003', ''),
  ('00000003', 'IT', 'NOR', '', 'ZZZ', '010');
INSERT INTO Destinazioni VALUES ('CL', '00000001', 1, '', 'SUD', '', '', '005'),
  ('FO', '00000001', 2, 'DE', 'EST', 'IND', '006', '006');

-- The first agent's contract with customer 1 on product P1; a contract with quantity bands on P2.
INSERT INTO ContrattiT VALUES (1, 'EUR', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 0),
  (2, 'EUR', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 1);
INSERT INTO ContrattiR (KContrattoT, IdContoTp, IdConto, IdAgente) VALUES (1, 'CL', '00000001', '001'),
  (2, 'CL', '00000002', '');
INSERT INTO ContrattiD VALUES (1, 1, 'P1', '', 8), (2, 2, 'P2', '', 0);
INSERT INTO ContrattiQ VALUES (2, 1, 10, 5), (2, 11, 100, 4);

INSERT INTO PercProvvigioni (IdAgente, Fascia, DataInizioVal, IdNazione, IdZona, IdProdotto, PercProvvigione) VALUES
  -- The second agent's rows, never searched: its ranks are all 0.
  ('002', 2, '2025-01-01 00:00:00', '', '', '', 9),
  ('002', 1, '2025-01-01 00:00:00', '', '', '', 9),
  -- Nation and product ranked 1 and 2.
  ('001', 1, '2025-01-01 00:00:00', 'IT', '', 'P2', 10),
  ('001', 1, '2025-01-01 00:00:00', 'IT', '', '', 10.5),
  ('001', 1, '2025-01-01 00:00:00', '', '', 'P3', 10.8),
  -- Ranks 1 and 3: the product restricts the rows but is not in the key.
  ('003', 1, '2025-01-01 00:00:00', 'FR', '', 'P3', 11),
  ('003', 1, '2025-02-01 00:00:00', 'FR', '', '', 12),
  ('003', 1, '2025-03-01 00:00:00', 'FR', '', 'P9', 13),
  -- Nation and zone both ranked 1: the zone is the key.
  ('004', 1, '2025-02-01 00:00:00', 'IT', '', '', 21),
  ('004', 1, '2025-01-01 00:00:00', '', 'NOR', '', 22),
  ('004', 1, '2025-03-01 00:00:00', 'FR', 'NOR', '', 23),
  -- The third agent is searched in the second band.
  ('006', 1, '2025-01-01 00:00:00', 'IT', '', '', 32),
  ('006', 2, '2025-01-01 00:00:00', 'IT', '', '', 31),
  ('006', 3, '2025-01-01 00:00:00', 'IT', '', '', 33),
  -- A row for every agent; one valid only later.
  ('', 1, '2025-01-01 00:00:00', 'IT', '', '', 41),
  ('', 1, '2025-06-01 00:00:00', 'IT', '', '', 42),
  -- A rank above 12 restricts but has no place in the key.
  ('013', 1, '2025-01-01 00:00:00', 'FR', '', '', 43),
  ('013', 1, '2025-01-01 00:00:00', 'IT', '', '', 44);
INSERT INTO PercProvvigioni (IdAgente, Fascia, ImportoMin, ImportoMax, PercProvvigione) VALUES
  ('008', 1, 0, 1000, 51), ('008', 1, 1000.01, 999999, 52);
INSERT INTO PercProvvigioni (IdAgente, Fascia, IdListino, IdDivisa, ScontoMin, ScontoMax, PercProvvigione) VALUES
  ('009', 1, 'L1', 'EUR', 10, 20, 61), ('009', 1, 'L1', 'EUR', 0, 5, 62);

INSERT INTO AgentiAttrib (IdAttivita, IdNazione, IdZona, IdCategoriaP, IdProdotto, Fascia, DataInizioVal, IdAgente) VALUES
  ('', '', '', '', '', 1, '2024-01-01 00:00:00', '002'),
  ('COM', '', '', '', '', 1, '2025-01-01 00:00:00', '004'),
  ('COM', 'IT', '', '', '', 1, '2024-06-01 00:00:00', '001'),
  ('COM', 'IT', '', '', '', 1, '2025-02-01 00:00:00', '003'),
  ('', 'IT', 'NOR', 'CA', 'P1', 1, '2024-01-01 00:00:00', '006'),
  ('', 'IT', 'NOR', '', '', 2, '2024-01-01 00:00:00', '010'),
  ('', '', 'SUD', '', '', 2, '2024-01-01 00:00:00', '005'),
  ('', '', '', 'CP', '', 3, '2024-01-01 00:00:00', '009');

INSERT INTO PercCapoArea VALUES ('0A1', 'CM1', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 50, 2),
  ('CM1', 'CN1', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 50, 1),
  ('LP1', 'LP2', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 50, 2),
  ('LP2', 'LP1', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 50, 2),
  ('DX1', 'DM1', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 40, 1.5),
  ('DX1', 'DM2', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 60, 2.5),
  ('DM1', 'DN1', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 100, 1),
  ('DM2', 'DN1', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 100, 1),
  ('0A1', 'OLD', '2024-01-01 00:00:00', '2024-12-31 00:00:00', 50, 9);
)";

// The order of the members matters, because they are destroyed in reverse. Registri goes after the
// context and the calculator, Db after Registri, and Dir after Db, so the database file is no
// longer held by the connection when its directory is deleted.
struct DittaProvvigioni {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    RegistriProvvigioni Registri;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBPra> Pra;
    // Copied while the members are initialised, before the constructor body runs, so it holds the
    // settings from before the context was created and before the changes below.
    TApplConfig ApplPrima = ApplConfig;

    DittaProvvigioni()
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The tables and rows must be in the file before Db opens it. The directory is new for
        // each object, so the fixed file name never meets data left by another test.
        CreaDatabaseSQLite(file, QString::fromUtf8(SchemaProvvigioni));
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        // Created with the connection already open and the registries already installed, since Db
        // and Registri come first. The unique_ptr is what deletes it.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Pra = std::make_unique<TDMIBPra>();
        // The calculator receives the address of Db, not a connection of its own, so it works on
        // the same data that Esegui changes.
        Pra->SetDatabase(&Db);
        // Fixed here so that results do not depend on settings left by an earlier test. The
        // document tables have five discount columns, more than either of the two counts set
        // below; a test that needs other values changes ApplConfig after construction.
        ApplConfig.SegnoSconto = -1;
        ApplConfig.NumScontiR = 3;
        ApplConfig.NumScontiT = 2;
    }
    ~DittaProvvigioni()
    {
        // The calculator goes first, then the context, while Db and Registri are still alive.
        // Leaving this to the members alone would give the same order, but the settings would then
        // be restored before the two were gone.
        Pra.reset();
        Contesto.reset();
        ApplConfig = ApplPrima;
    }
    // Runs on the open connection, and the changes stay in this object's own file. Rows added here
    // share the keys of the script: a new contract, for instance, needs a KContrattoT other than 1
    // and 2.
    void Esegui(const QString &sql) { EseguiScriptSQL(Db, sql); }

    // The agents of a document, loaded as the callers do.
    TProvvInfo Agenti(const QString &a1, const QString &a2 = QString(), const QString &a3 = QString())
    {
        TProvvInfo info;
        // One info passes through the three calls, each with its own position from 1 to 3.
        // Positions without an agent are still initialised, with an empty code, so Agenti("001")
        // makes three calls and not one.
        Pra->InizializzaProvvAgente(1, a1, info);
        Pra->InizializzaProvvAgente(2, a2, info);
        Pra->InizializzaProvvAgente(3, a3, info);
        return info;
    }
    // A row of customer 1 (or another) at 10 March 2025, at 100 each without discounts.
    static TParamCalcoloProvv Riga(const QString &prodotto,
                                   const QString &cliente = QStringLiteral("00000001"))
    {
        TParamCalcoloProvv p;
        p.Tipo = QStringLiteral("CL");
        p.Cliente = cliente;
        p.Prodotto = prodotto;
        p.Divisa = QStringLiteral("EUR");
        // Prezzo, ImpNN and Quantita are independent fields, and nothing here recalculates one
        // from another. They agree at 100 for a quantity of 1; a test that sets the quantity to 5
        // has to change ImpNN itself if it wants 500.
        p.Prezzo = 100;
        p.ImpNN = 100;
        p.Quantita = 1;
        // This day sets which dated rows are already valid. It falls within the 2025 contracts and
        // after agent 003's rows of 1 January, 1 February and 1 March, but before the 1 June row
        // with 42 that has no agent, and after OLD's period, which ended in 2024.
        p.DataDoc = GiornoPra(2025, 3, 10);
        p.FattConvProd = 1;
        return p;
    }
    struct TTre {
        // The start value of -1 is not among the percentages in the script, so a result the
        // calculation did not write can be told from a real commission of 0.
        double P1 = -1, P2 = -1, P3 = -1;
    };
    // The row is taken by value, so the caller's copy stays unchanged and can be altered and
    // passed again; info is constant and can serve several rows. P1, P2 and P3 follow the
    // positions used in Agenti.
    TTre Calcola(const TProvvInfo &info, TParamCalcoloProvv p)
    {
        TTre t;
        Pra->CalcolaProvvigioni(info, p, t.P1, t.P2, t.P3);
        return t;
    }
};
