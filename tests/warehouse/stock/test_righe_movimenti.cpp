// Movement rows from document rows. The tests play the document generator: they pass the head and
// the row as datasets, their own client tables for movements, stock, batches and costs, and write,
// rewrite and remove rows, rolling back where a row fails.
#include "ditta_movimenti.h"

#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "warehouse/serials/dmib_mat.h"

namespace
{

// A sale with batches and projects (VB), a transfer from the row's warehouse to the head's arrival
// one (TR, counterpart TA), a product that holds no stock, a row kind of the delivery note that moves
// nothing, the currencies and VAT codes the prices read, the heads and rows of the documents.
const char *DatiRighe = R"(
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlVenditeQta, FlVenditeVal, FlPartita, FlGesProgetti, FlClasse,
    IdContropartita) VALUES
    ('VB', 'Vendita con partite', -1, 1, 1, 1, 1, 0, ''),
    ('TR', 'Trasferimento', -1, 0, 0, 1, 1, 4, 'TA'),
    ('TA', 'Arrivo da trasferimento', 1, 0, 0, 1, 1, 0, '');
INSERT INTO Articoli (IdProdotto, DsProdotto, FlTipoCarico) VALUES ('SERV', 'Servizio', 12);
INSERT INTO CausaliMagScar (FlTipoDocumento, IdCausale, TipoRigo, IdCausaleMaga) VALUES (0, 'DT', 5, '');
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 2, 2);
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Ordinaria', 22);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMAG', '01', 'FlGesPartite=2'),
    ('SFVB', '01', 'TipoRigoResoMerce=7');
CREATE TABLE TestaDoc (KTesta INTEGER PRIMARY KEY, KBolleCliT INTEGER, KVenditaDettT INTEGER, ProtMagazzino INTEGER,
    DataDocumento DATETIME, IdCausale VARCHAR(3), Anno INTEGER, Serie INTEGER, Numero INTEGER, IdClienteTp VARCHAR(2),
    IdCliente VARCHAR(8), IdDestinazione INTEGER, IdDivisa VARCHAR(3), Cambio FLOAT, DataCambio DATETIME,
    ScontoPagamento FLOAT, IdMagArrivo INTEGER, FlAggSaldi INTEGER);
INSERT INTO TestaDoc VALUES (1, 1, 1, 7, '2026-03-04 00:00:00', 'DT', 2026, 1, 42, 'CL', 'C1', 0, 'EUR', 1, NULL, 0, 2, 1),
    (2, 2, 2, 0, '2026-03-04 00:00:00', 'DT', 2026, 1, 43, 'CL', 'C1', 0, 'EUR', 1, NULL, 0, 0, 1),
    (3, 3, 3, 8, '2026-03-05 00:00:00', 'VD', 2026, 1, 44, 'CL', 'C1', 0, 'EUR', 1, NULL, 0, 0, 0);
CREATE TABLE RigaDoc (KRiga INTEGER PRIMARY KEY, KBolleCliR INTEGER, KVenditaDettR INTEGER, NumOrdine INTEGER,
    TipoRigo INTEGER, IdProdotto VARCHAR(22), IdMagazzino INTEGER, Quantita FLOAT, Quantita2 FLOAT, IdUm VARCHAR(3),
    FattConvProd FLOAT, ControvaloreNN FLOAT, ImportoNN FLOAT, Prezzo FLOAT, Partita VARCHAR(20), IdProgetto VARCHAR(15),
    IdIva VARCHAR(3));
INSERT INTO RigaDoc VALUES (11, 11, 11, 1, 1, 'VITE', 1, 5, 0, 'PZ', 1, 50, 50, 10, 'P1', 'APERTO', '22');
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) VALUES (1001, 0, 1, 11, 'L1', 5),
    (1002, 6, 3, 11, 'L1', 5);
INSERT INTO DettCostiDoc (FlTipoDocumento, KRigoDoc, IdCosto, Importo) VALUES (0, 11, 'TRASP', 5), (0, 11, 'MERCE', 99);
)";

struct RigheMovimenti : SaldiMovimenti {
    TXClientTable MovD;
    TXQuery T, R;
    TApplConfig Prima = ApplConfig;

    RigheMovimenti()
    {
        Esegui(QString::fromUtf8(DatiRighe));
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        MovD.SetDBConnection(&Db);
        MovD.SetXTableName(QStringLiteral("MovMagazzinoD"));
        MovD.SetXWhereVuoto(QStringLiteral("KMovMag = -1"));
        MovD.Open();
        T.SetDatabase(&Db);
        R.SetDatabase(&Db);
    }
    ~RigheMovimenti() override { ApplConfig = Prima; }

    bool Genera(int TipoOp, int TipoDoc, const char *causale, int testa = 1, const char *voce = "MERCE",
                bool costi = true)
    {
        T.Close();
        T.SetCommandText(QStringLiteral("SELECT * FROM TestaDoc WHERE KTesta = %1").arg(testa));
        T.Open();
        R.Close();
        R.SetCommandText(QStringLiteral("SELECT * FROM RigaDoc WHERE KRiga = 11"));
        R.Open();
        return Modulo->GeneraMovimentoMagazzino(TipoOp, TipoDoc, QString::fromLatin1(causale), QString::fromUtf8(voce),
                                                costi, &T, &R, &Mov, &Esist, &Partite, &MovD, nullptr, nullptr);
    }
    // Everything a document row moves, in one line.
    QString Stato()
    {
        return Valori(QStringLiteral(
            "SELECT (SELECT group_concat(IdMagazzino || ':' || Esistenza, ' ') FROM (SELECT * FROM EsistenzeArt ORDER BY "
            "IdMagazzino)), (SELECT group_concat(IdMagazzino || ':' || Esistenza, ' ') FROM (SELECT * FROM LottiSaldi "
            "ORDER BY IdMagazzino)), (SELECT group_concat(QuantitaCarico || '-' || QuantitaScarico) FROM PartiteMaga), "
            "(SELECT group_concat(Esistenza) FROM EsistenzeProgetti), (SELECT COUNT(*) FROM MovMagazzino), "
            "(SELECT COUNT(*) FROM DettQtaDoc WHERE FlTipoDocumento = 99), (SELECT COUNT(*) FROM MovMagazzinoD)"));
    }
    QString Righe()
    {
        return Valori(QStringLiteral(
            "SELECT group_concat(r, ' ') FROM (SELECT SubNumOrdine || ':' || IdCausale || ':' || IdMagazzino1 || '>' || "
            "IdMagazzino2 || ':' || Quantita || ':' || Valore || ':' || Partita AS r FROM MovMagazzino ORDER BY "
            "SubNumOrdine)"));
    }
};

// The generator's road: a delivery note row written, rewritten with another quantity as a
// transfer, rewritten again as a plain sale (the mirror row goes), then removed; every balance,
// detail and cost row is back where it started.
TEST_F(RigheMovimenti, ScritturaRiscritturaERimozione)
{
    const QString inizio = Stato();
    ASSERT_TRUE(Genera(2, 0, "VB"));
    EXPECT_EQ(Righe(), QStringLiteral("0:VB:1>1:5.0:55.0:P1"));
    EXPECT_EQ(Stato(), QStringLiteral("1:-5.0/1:-5.0/0.0-5.0/-5.0/1/1/2"));
    // The goods line is the row's own; the other costs are copied and added to the value.
    EXPECT_EQ(Valori(QStringLiteral("SELECT group_concat(IdCosto || '=' || Importo, ' ') FROM (SELECT * FROM "
                                    "MovMagazzinoD ORDER BY IdCosto)")),
              QStringLiteral("MERCE=50.0 TRASP=5.0"));

    Esegui(QStringLiteral("UPDATE RigaDoc SET Quantita = 3, ControvaloreNN = 30; UPDATE DettQtaDoc SET Quantita = 3 WHERE "
                          "KDettQta = 1001"));
    ASSERT_TRUE(Genera(1, 0, "TR"));
    EXPECT_EQ(Righe(), QStringLiteral("0:TR:1>2:3.0:35.0:P1 1:TA:2>1:3.0:35.0:P1"));
    EXPECT_EQ(Stato(), QStringLiteral("1:-3.0 2:3.0/1:-3.0 2:3.0/3.0-3.0/0.0/2/2/4"));

    ASSERT_TRUE(Genera(1, 0, "VB"));
    EXPECT_EQ(Righe(), QStringLiteral("0:VB:1>1:3.0:35.0:P1"));
    EXPECT_EQ(Stato(), QStringLiteral("1:-3.0 2:0.0/1:-3.0 2:0.0/0.0-3.0/-3.0/1/1/2"));

    ASSERT_TRUE(Genera(3, 0, "VB"));
    // The balance rows stay, at zero; no row, detail or cost is left.
    EXPECT_EQ(inizio, QStringLiteral("////0/0/0"));
    EXPECT_EQ(Stato(), QStringLiteral("1:0.0 2:0.0/1:0.0 2:0.0/0.0-0.0/0.0/0/0/0"));
    EXPECT_EQ(Messaggi(), QString());
}

// A failure in the middle of a row leaves nothing once the caller rolls back.
TEST_F(RigheMovimenti, UnErroreAMetaRigoNonLasciaNulla)
{
    ASSERT_TRUE(Genera(2, 0, "VB"));
    const QString prima = Stato();
    // The rewrite reverses the row and writes the new one, then fails on its batch, which a causal
    // that needs an existing batch does not find.
    Esegui(QStringLiteral("UPDATE RigaDoc SET Partita = 'P9'"));
    Db.StartTransaction();
    EXPECT_FALSE(Genera(1, 0, "PS"));
    Db.Rollback();
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Partita <P9> - Prodotto <VITE> non trovati \nA:Errore in aggiornamento partite!"));
    EXPECT_EQ(Stato(), prima);
}

TEST_F(RigheMovimenti, RigheCheNonMuovonoMagazzino)
{
    // A product that holds no stock writes nothing, and takes away what an earlier save wrote.
    ASSERT_TRUE(Genera(2, 0, "VB"));
    Esegui(QStringLiteral("UPDATE RigaDoc SET IdProdotto = 'SERV'"));
    ASSERT_TRUE(Genera(2, 0, "VB"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino")), QStringLiteral("1"));
    ASSERT_TRUE(Genera(1, 0, "VB"));
    EXPECT_EQ(Stato(), QStringLiteral("1:0.0/1:0.0/0.0-0.0/0.0/0/0/0"));

    // The row kind the document causal maps to no warehouse causal moves nothing; another kind does.
    Esegui(QStringLiteral("UPDATE RigaDoc SET IdProdotto = 'VITE', TipoRigo = 5"));
    ASSERT_TRUE(Genera(2, 0, "VB"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino")), QStringLiteral("0"));
    Esegui(QStringLiteral("UPDATE RigaDoc SET TipoRigo = 1"));
    ASSERT_TRUE(Genera(2, 0, "VB"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino")), QStringLiteral("1"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(RigheMovimenti, RigoSpecchioMancanteInRimozione)
{
    ASSERT_TRUE(Genera(2, 0, "TR"));
    Esegui(QStringLiteral("DELETE FROM MovMagazzino WHERE SubNumOrdine = 1"));
    ASSERT_TRUE(Genera(3, 0, "TR"));
    EXPECT_EQ(Messaggi(), QStringLiteral("I:Movimento di magazzino non trovato"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino")), QStringLiteral("0"));
}

// The payment discount recomputes the price from the value; without costs the value is the row's.
TEST_F(RigheMovimenti, ScontoPagamentoEPrezzo)
{
    Esegui(QStringLiteral("UPDATE TestaDoc SET ScontoPagamento = 10; UPDATE RigaDoc SET Prezzo = 12"));
    ASSERT_TRUE(Genera(2, 0, "VB", 1, "MERCE", false));
    EXPECT_EQ(Valori(QStringLiteral("SELECT PrezzoMov, Valore FROM MovMagazzino")), QStringLiteral("10/50"));
    // No quantity: no division, the price is the value.
    Esegui(QStringLiteral("UPDATE RigaDoc SET Quantita = 0"));
    ASSERT_TRUE(Genera(1, 0, "VB"));
    EXPECT_EQ(Valori(QStringLiteral("SELECT PrezzoMov, Valore, Quantita FROM MovMagazzino")), QStringLiteral("55/55/0"));
}

// A retail sale whose head does not update the balances writes rows and details, moves the project
// stock only, and its removal takes back only what it moved.
TEST_F(RigheMovimenti, VenditaAlDettaglioSenzaSaldi)
{
    ASSERT_TRUE(Genera(2, 6, "VB", 3));
    // The row, its detail and its goods line, and no stock or lot balance.
    EXPECT_EQ(Stato(), QStringLiteral("////1/1/1"));
    // Nor does its removal reverse one.
    ASSERT_TRUE(Genera(3, 6, "VB", 3));
    EXPECT_EQ(Stato(), QStringLiteral("////0/0/0"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(RigheMovimenti, MendeDelleRighe)
{
    // A return row on a transfer: each row moves by the sign of the causal it is written with.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SFVB', '02', '');"
                          "UPDATE RigaDoc SET TipoRigo = 7, Quantita = -2, ControvaloreNN = -20;"
                          "DELETE FROM DettCostiDoc WHERE IdCosto = 'MERCE'"));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SFVB")});
    Db.StartTransaction();
    ASSERT_TRUE(Genera(2, 0, "TR", 1, "M'X"));
    EXPECT_EQ(Righe(), QStringLiteral("0:TR:1>2:-2.0:-15.0:P1 1:TA:2>1:2.0:25.0:P1"));
    // The goods line's item is bound, quote and all.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzinoD WHERE IdCosto = 'M''X'")), QStringLiteral("2"));
    Db.Rollback();

    // One detail: its second quantity is the movement's, already in the primary unit.
    Esegui(QStringLiteral("UPDATE RigaDoc SET TipoRigo = 1, Quantita = 1, Quantita2 = 3, IdUm = 'CF', FattConvProd = 12, "
                          "ControvaloreNN = 24; UPDATE DettQtaDoc SET Quantita = 1, Quantita2 = 3 WHERE KDettQta = 1001"));
    ASSERT_TRUE(Genera(2, 0, "VB"));
    EXPECT_EQ(Valori(QStringLiteral("SELECT Quantita, Quantita2 FROM MovMagazzino")), QStringLiteral("12/36"));
    EXPECT_EQ(Valori(QStringLiteral("SELECT Quantita, Quantita2 FROM DettQtaDoc WHERE FlTipoDocumento = 99")),
              QStringLiteral("12/36"));
    EXPECT_EQ(Messaggi(), QString());
}

// A row kind that does not treat quantities writes its movement with its value and no quantity.
TEST_F(RigheMovimenti, TipoRigoSenzaQuantita)
{
    Esegui(QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS TipiRigo (TipoRigo SMALLINT NOT NULL PRIMARY KEY, DsTipoRigo VARCHAR(40));
INSERT INTO TipiRigo VALUES (1, 'Prodotto'), (8, 'Addebito');
CREATE TABLE IF NOT EXISTS TipiRigoCfg (
    FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlStampa SMALLINT NOT NULL DEFAULT 1,
    FlEsportaOrd SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT NULL DEFAULT 0,
    FlEsportaFat SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT 0,
    FlDistinta SMALLINT NOT NULL DEFAULT 0, FlProdotto SMALLINT NOT NULL DEFAULT 0,
    FlVociRecSpesa SMALLINT NOT NULL DEFAULT 0, FlQuantita SMALLINT NOT NULL DEFAULT 0,
    FlProvvigioni SMALLINT NOT NULL DEFAULT 0, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0,
    BandaStampa SMALLINT NOT NULL DEFAULT 0, TipoRigoD SMALLINT NOT NULL DEFAULT 0, GestioneCampi TEXT,
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo));
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlProdotto, FlQuantita) VALUES (0, 1, 1, 1), (0, 8, 1, 0);
UPDATE RigaDoc SET TipoRigo = 8;
)"));
    InizializzaCacheTipiRigoDoc();
    EXPECT_TRUE(Genera(2, 0, "VB", 1, "MERCE", false));
    SvuotaCacheTipiRigoDoc();
    EXPECT_EQ(Valori(QStringLiteral("SELECT Quantita, Quantita2, Valore FROM MovMagazzino")), QStringLiteral("0/0/50"));
    // No quantity, no details and no stock moved.
    EXPECT_EQ(Stato(), QStringLiteral("1:0.0//0.0-0.0/0.0/1/0/0"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(RigheMovimenti, DatiNonValidi)
{
    EXPECT_FALSE(Genera(2, 4, "VB"));
    EXPECT_FALSE(Genera(2, 0, ""));
    EXPECT_FALSE(Genera(2, 0, "VB", 2));
    EXPECT_FALSE(Genera(2, 0, "??"));
    Esegui(QStringLiteral("UPDATE RigaDoc SET IdProdotto = 'NESSUNO'"));
    EXPECT_FALSE(Genera(2, 0, "VB"));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Tipo documento <4> non gestito nei movimenti di magazzino\n"
                                         "A:Causale di magazzino vuota\n"
                                         "A:Protocollo di magazzino non specificato sulla testa del documento\n"
                                         "A:Causale di magazzino <\?\?> non valida\n"
                                         "A:Prodotto NESSUNO non esistente "));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzino")), QStringLiteral("0"));
}

// A company that keeps serials: VITE has them, loaded earlier (movement 900); the delivery note's
// row has V1 and V2 on the row and V3 on its detail 1001.
struct RigheConMatricole : RigheMovimenti {
    std::unique_ptr<TDMIBMat> Matricole;

    RigheConMatricole()
    {
        Esegui(LeggiSchema("/schema/cicli.sql") + QLatin1Char('\n') + LeggiSchema("/schema/matricole.sql") +
               QLatin1Char('\n') + LeggiSchema("/schema/matricole_produzione.sql") +
               QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SMAT', '01', 'FlGesMatricole=1');
UPDATE Articoli SET FlGesMatricole = 1, IdClasseMat = 'SN' WHERE IdProdotto = 'VITE';
UPDATE CausaliMagaz SET FlTipoCausale = 1 WHERE IdCausale IN ('VB', 'TR');
INSERT INTO MATMatricole (IdProdotto, IdMatricola, FlStato) VALUES ('VITE', 'V1', 1), ('VITE', 'V2', 1), ('VITE', 'V3', 1);
INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto,
    IdMatricola, Quantita) VALUES (-1, 99, 0, 900, 0, 1, 'VITE', 'V1', 1), (-2, 99, 0, 900, 0, 1, 'VITE', 'V2', 1),
    (-3, 99, 0, 900, 0, 1, 'VITE', 'V3', 1), (-4, 0, 1, 11, 0, 0, 'VITE', 'V1', 1), (-5, 0, 1, 11, 0, 0, 'VITE', 'V2', 1),
    (-6, 0, 1, 11, 1001, 0, 'VITE', 'V3', 1);
)"));
        Matricole.reset(CreaDataModule<TDMIBMat>(nullptr));
        Matricole->SetDatabase(&Db);
    }
    ~RigheConMatricole() override { Matricole.reset(); }
    QString Seriali()
    {
        return Valori(QStringLiteral("SELECT group_concat(IdMatricola || ':' || FlTipoMovimento || ':' || IdMagazzino, ' ') "
                                     "FROM (SELECT * FROM MATDettMatricole WHERE FlTipoDocumento = 99 AND KRigoDoc <> 900 "
                                     "ORDER BY KRigoDoc, IdMatricola)"));
    }
    QString Stati()
    {
        return Valori(QStringLiteral("SELECT group_concat(IdMatricola || '=' || FlStato || '@' || IdMagazzino, ' ') FROM "
                                     "(SELECT * FROM MATMatricole ORDER BY IdMatricola)"));
    }
};

// The detail's serials go with the detail; once the row has no details, the row's serials go with
// the whole row, out of one warehouse and into the other for a transfer; the removal takes them
// away and every serial is as before.
TEST_F(RigheConMatricole, SerialiDelleRigheScrittiRiscrittiERimossi)
{
    const QString prima = Stati();
    EXPECT_EQ(prima, QStringLiteral("V1=1@0 V2=1@0 V3=1@0"));
    ASSERT_TRUE(Genera(2, 0, "VB")) << Messaggi().toStdString();
    EXPECT_EQ(Seriali(), QStringLiteral("V3:-1:1"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MATDettMatricole M INNER JOIN DettQtaDoc D ON D.KDettQta = M.KDettDoc "
                                    "AND D.FlTipoDocumento = 99 WHERE M.IdMatricola = 'V3' AND M.FlTipoDocumento = 99")),
              QStringLiteral("1"));
    EXPECT_EQ(Stati(), QStringLiteral("V1=1@0 V2=1@0 V3=2@1"));

    Esegui(QStringLiteral("DELETE FROM DettQtaDoc WHERE KDettQta = 1001; UPDATE RigaDoc SET Quantita = 2, ControvaloreNN = 20"));
    ASSERT_TRUE(Genera(1, 0, "TR")) << Messaggi().toStdString();
    EXPECT_EQ(Seriali(), QStringLiteral("V1:-1:1 V2:-1:1 V1:1:2 V2:1:2"));
    EXPECT_EQ(Stati(), QStringLiteral("V1=1@2 V2=1@2 V3=1@0"));

    ASSERT_TRUE(Genera(3, 0, "TR")) << Messaggi().toStdString();
    EXPECT_EQ(Seriali(), QString());
    EXPECT_EQ(Stati(), prima);
    EXPECT_EQ(Messaggi(), QString());

    // Without the serial module a company that keeps serials is refused, and the caller rolls back.
    Matricole.reset();
    const QString stato = Stato();
    Db.StartTransaction();
    EXPECT_FALSE(Genera(2, 0, "VB"));
    Db.Rollback();
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Modulo delle matricole non disponibile"));
    EXPECT_EQ(Stato(), stato);
}

} // namespace
