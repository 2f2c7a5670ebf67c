/*
 * Gives each test a fresh SQLite company in a temporary directory, with a totals engine and the
 * global services it needs. The schema functions join the embedded scripts with the test's own
 * tables and rows; the constructor builds the file from that text, opens it, creates the company
 * context on it and then the engine. A test typically inserts a document with Esegui, opens it
 * with ApriDocumento and passes the result of Parametri to the engine. It can then compare the
 * results with what the registries recorded and the UI showed. The registries, the row-type cache,
 * the application settings and the fiscal-year table are global, so the destructor undoes them in
 * a set order.
 */
#pragma once
// A company for the totals engine's header reading and row valuation: the embedded schema with the
// causals, customers, currencies, VAT codes, products and row types the two read, the company
// context over it, the engine on its connection, a scripted UI and registries that answer the
// reference text, the e-invoice recipient codes and the price lists, recording what they are asked.

#include "documents/totals/totali_docs.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/parametri_config_auto.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/servizi_documenti.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"
#include "ui/forms/registri_classi.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Registries that record the questions of the totals and answer them from what the test sets.
class TotRegistriProva : public IServiziRegistri {
public:
    // The three lists grow by one entry at each call and are not cleared here, so a test can check
    // the number and order of the questions as well as their content.
    QStringList Riferimenti; // type|causal|year|series|number|fallback|format
    QStringList Recapiti;    // account type|account|destination
    // A destination without an entry gives an empty code, which is how a test sets up a customer
    // that has none.
    QMap<int, QString> CodiciPA; // recipient code by destination
    QStringList Eventi;
    // Holds only the latest price request, since each call overwrites the one before.
    TXParamLeggiPrezzoListino RichiestaListino;
    // The answer to every price request, whatever product or customer is asked about. A test that
    // needs another price has to change it between calls.
    TDatiListino Listino;
    // Empty by default, in which case the reference comes back exactly as the caller's fallback
    // text.
    QString PrefissoRiferimento; // put before the fallback, to tell the formatted text apart

    bool MBASTestProdotto(int, const QString &) override { return false; }
    // Records the question and answers with the prefix and the fallback, without composing a
    // number itself. With prefix "R-" and fallback "7", a call for type 1, causal FV, year 2026,
    // series 1, number 7 and formatting on records "1|FV|2026|1|7|7|1" and returns "R-7".
    QString ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                                  const QString &RifDocOri, bool FormattaNumero) override
    {
        Riferimenti << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                           .arg(TipoDoc)
                           .arg(IdCausale)
                           .arg(Anno)
                           .arg(Serie)
                           .arg(Numero)
                           .arg(RifDocOri)
                           .arg(FormattaNumero ? 1 : 0);
        return PrefissoRiferimento + RifDocOri;
    }
    // The date is accepted but neither recorded nor used, so the code depends on the destination
    // alone. Account C1 of type CL with destination 2 is recorded as "CL|C1|2".
    QString GetRecapitoPA(const QString &IdContoTp, const QString &IdConto, int IdDestinazione, TDateTime) override
    {
        Recapiti << QStringLiteral("%1|%2|%3").arg(IdContoTp, IdConto).arg(IdDestinazione);
        return CodiciPA.value(IdDestinazione);
    }
    // The whole output record is replaced, so nothing the caller had put in it survives, even when
    // the test left Listino at its defaults.
    void LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &Richiesta, TDatiListino &DatiListino) override
    {
        RichiestaListino = Richiesta;
        DatiListino = Listino;
    }
    // Event, state and text lines become one entry: event X with state 1 and lines a and b gives
    // "X|1|a/b".
    void RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog) override
    {
        Eventi << IdEvento + QLatin1Char('|') + QString::number(FlStato) + QLatin1Char('|') +
                      TestoLog.join(QLatin1Char('/'));
    }
};

// The same row types for every document type the schema holds.
inline QString RigheTipiTotaliRighe()
{
    // Eight document types by eight row types give 64 rows in a single INSERT. One arg call fills
    // every %1 of a block, so a document type's eight rows get the same number. Only row type 5
    // has FlEscludiImporto at 1.
    QStringList v;
    for (int t : {0, 1, 2, 4, 10, 11, 12, 14})
        v << QStringLiteral("(%1, 1, 0, 1, 1, 0), (%1, 2, 2, 0, 0, 0), (%1, 3, 3, 1, 1, 0), (%1, 4, 1, 1, 0, 0), "
                            "(%1, 5, 0, 0, 1, 1), (%1, 6, 0, 0, 0, 0), (%1, 36, 0, 0, 0, 0), (%1, 40, 0, 0, 0, 0)")
                 .arg(t);
    return QStringLiteral("INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto, FlProvvigioni, "
                          "FlEscludiImporto) VALUES ") +
           v.join(QStringLiteral(", ")) + QStringLiteral(";\n");
}

// The order of the pieces matters: first the company schema, then the demo document types, then
// the tables and rows of this test, and last the row types by document. The text is one script,
// run once on an empty file, so an insert may use only tables created above it.
inline QString SchemaTotaliRighe()
{
    auto leggi = [](const char *percorso) {
        QFile f(PercorsoProva(ppRisorse, percorso));
        // A missing resource stops the fixture here with its path in the message, instead of
        // letting an empty script fail later on an unknown table.
        if (!f.open(QIODevice::ReadOnly))
            throw EXError(QStringLiteral("Risorsa non trovata: ") + QLatin1String(percorso));
        return QString::fromUtf8(f.readAll());
    };
    // Tables other issues move into the schema are made only when the schema lacks them.
    return leggi("/schema/azienda.sql") + QLatin1Char('\n') + leggi("/demo/tipi_documento.sql") +
           QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDivisa VARCHAR(30) COLLATE NOCASE, DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise (IdDivisa, DsDivisa, DecValore, DecPrezzo) VALUES ('EUR', 'Euro', 2, 4), ('LIT', 'Lire', 0, 0),
    ('USD', 'Dollaro USA', 2, 4), ('JPY', 'Yen', 0, 0);
CREATE TABLE IF NOT EXISTS AliquoteIVA (IdIva VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsIva VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '', Aliquota DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlStDicOmaggi SMALLINT NOT NULL DEFAULT 0, FlBollo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlStDicOmaggi, FlBollo) VALUES ('22', 'Iva 22%', 22, 0, 0),
    ('OM', 'Omaggio Iva 22%', 22, 1, 0), ('E15', 'Esente con bollo', 0, 0, 1), ('10', 'Iva 10%', 10, 0, 0);
CREATE TABLE IF NOT EXISTS Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', FlSoggettoRdA SMALLINT NOT NULL DEFAULT 0,
    FlRaggFattura SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Clienti (IdConto, RagioneSociale, FlSoggettoRdA, FlRaggFattura) VALUES
    ('C1', 'Studio Ferri', 3, 1), ('C2', 'Bianchi Mario', 0, 0);
CREATE TABLE IF NOT EXISTS Articoli (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsProdotto VARCHAR(100) NOT NULL DEFAULT '', FlApplicaRdA SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Articoli (IdProdotto, DsProdotto, FlApplicaRdA) VALUES ('CONS', 'Consulenza', 1), ('TUBO', 'Tubo', 0);
CREATE TABLE IF NOT EXISTS Fornitori (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdNazione VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'IT',
    IdCausFattura VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', IdCausaleFT VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '');
INSERT INTO Fornitori (IdConto, RagioneSociale) VALUES ('F1', 'Forniture Elettriche Srl');
CREATE TABLE IF NOT EXISTS CLVCausaliFatture (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    IdCausaleCont VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '', FlScorporo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO CLVCausaliFatture (IdCausale, IdCausaleCont, FlScorporo) VALUES ('CT', 'RC', 1);
CREATE TABLE IF NOT EXISTS CausaliContab (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlFatturaCEE SMALLINT NOT NULL DEFAULT 0);
INSERT INTO CausaliContab (IdCausale, FlFatturaCEE) VALUES ('FA', 0), ('RC', 2);
CREATE TABLE IF NOT EXISTS SpeseBolli (DataInizio DATETIME NOT NULL, ImpBollo FLOAT NOT NULL DEFAULT 0,
    MinimoBollo FLOAT NOT NULL DEFAULT 0);
INSERT INTO SpeseBolli (DataInizio, ImpBollo, MinimoBollo) VALUES ('2020-01-01 00:00:00', 2, 77.47);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('BBAS', '03', 'IdRicavoForfait=0799001
IdCostoForfait=0699001
IdContoCCR=CCR-F
IdCommessa=J-F'),
('SVEN', '01', 'ImpBolloEuro=1.81
MinimoBolloEuro=77.47
ImpBolloLire=2500
MinimoBolloLire=150000');

INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, FlScorporo, FlIvaManodopera, IdCausaleCont,
    FlTipoEmissione, FlFatturaXML) VALUES ('FV', 'Fattura di vendita', 1, 0, 1, 'FV', 2, 0),
    ('NC', 'Nota di credito', 3, 1, 0, 'NC', 0, 1);
INSERT INTO CausaliBolleCli (IdCausale, DsCausale, FlScorporo, FlIvaManodopera) VALUES ('DT', 'DDT', 0, 1);
INSERT INTO CausaliOrdCli (IdCausale, DsCausale, FlScorporo, FlIvaManodopera) VALUES ('OC', 'Ordine', 1, 1);
INSERT INTO CausaliOffCli (IdCausale, DsCausale, FlScorporo, FlIvaManodopera) VALUES ('OF', 'Offerta', 0, 0);
INSERT INTO CausaliBolleFor (IdCausale, DsCausale, FlScorporo) VALUES ('BF', 'DDT fornitore', 1);
INSERT INTO CausaliFattFor (IdCausale, DsCausale, FlTipoDocumento, FlScorporo, IdCausaleCont) VALUES
    ('FA', 'Fattura acquisto', 1, 0, 'FA'), ('NA', 'Nota di credito fornitore', 3, 0, 'FA'),
    ('RC', 'Fattura reverse charge', 1, 0, 'RC');

INSERT INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (1, 'Prodotto'), (2, 'Descrizione'), (3, 'Cessione'),
    (4, 'Omaggio'), (5, 'Escluso dal valore'), (6, 'Spesa'), (36, 'Contributo CONAI'), (40, 'Eco-contributo');
)") + RigheTipiTotaliRighe();
}

struct DittaTotaliRighe : ::testing::Test {
    UiScriptata Ui;
    // Declared before Db, so it is destroyed after it: the connection is gone before the directory
    // and the database file in it are removed.
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMICalcoloTotaliDocs> Motore;
    // Installed globally by address, so the destructor has to withdraw it before this member
    // disappears.
    TotRegistriProva Registri;
    TApplConfig ApplConfigPrima;
    // Full copies of the global fiscal-year table and, below, of its count. They are restored
    // together, since the count says how many entries are in use.
    std::array<TDatiProtCont, 101> ProtContPrima;
    int NumProtContPrima = 0;
    // Both queries run on Db and are null until ApriDocumento creates them.
    std::unique_ptr<TXQuery> Testa;
    std::unique_ptr<TXQuery> Righe;

    DittaTotaliRighe()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // The file is created and filled before Db is pointed at it, so the connection opens on a
        // complete schema.
        CreaDatabaseSQLite(file, SchemaTotaliRighe());
        // The company context's datasets find the company by this name.
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        // Needs the open connection. The calls that follow work on this context, so they cannot be
        // moved above it.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        Contesto->XElencoTipiDocFatture = std::make_unique<TXElencoTipiDocFatture>(&Db);
        Contesto->ParametriConfigAuto = std::make_unique<TXParametriConfigAuto>();
        // The cache is global and is filled from this test's company, so the destructor must empty
        // it or the next test would see these row types.
        InizializzaCacheTipiRigoDoc();
        InstallaServiziRegistri(&Registri);

        // The globals must be copied before the assignments below, or the destructor would restore
        // the test's values.
        ApplConfigPrima = ApplConfig;
        ProtContPrima = DatiProtCont;
        NumProtContPrima = NumDatiProtCont;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.SegnoSconto = 1;
        ApplConfig.NumScontiR = 5;
        ApplConfig.NumScontiT = 5;
        // Entry 0 is first reset to a default record, so no field from an earlier company remains.
        // It then describes 2026 in euro, from 1 January to 31 December, and the count of 1 makes
        // it the only year in use. A document dated outside 2026 has no year here.
        DatiProtCont[0] = TDatiProtCont();
        DatiProtCont[0].Esercizio = 2026;
        DatiProtCont[0].DataInizio = EncodeDate(2026, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(2026, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        NumDatiProtCont = 1;

        Motore = std::make_unique<TDMICalcoloTotaliDocs>();
        Motore->SetDatabase(&Db);
    }
    ~DittaTotaliRighe() override
    {
        // Takes things down in reverse of their dependence: the registries are withdrawn, the
        // queries and the engine go while the context and connection still exist, then the cache
        // and the context. The globals are restored last, so nothing destroyed above can change
        // them afterwards. Db closes later, with the members.
        InstallaServiziRegistri(nullptr);
        Testa.reset();
        Righe.reset();
        Motore.reset();
        SvuotaCacheTipiRigoDoc();
        Contesto.reset();
        ApplConfig = ApplConfigPrima;
        DatiProtCont = ProtContPrima;
        NumDatiProtCont = NumProtContPrima;
    }

    void Esegui(const QString &sql)
    {
        // The script is split because each statement is sent to the connection on its own.
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
        // The settings are read again after a change.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    void Configura(const QString &modulo, const QString &numero, const QString &opzioni)
    {
        // Replaces the whole record instead of merging it: after setting only MinimoBolloEuro in
        // SVEN 01, the ImpBolloEuro=1.81 of the schema is gone. The three values are substituted
        // in one pass, so a percent sign in the options is not taken for a placeholder. Going
        // through Esegui also drops the cached settings.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2';\n"
                              "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '%2', '%3');")
                   .arg(modulo, numero, opzioni));
    }

    // The header and rows datasets of one document, opened on the company; the header positioned.
    void ApriDocumento(const QString &tabellaTesta, const QString &chiave, int k, const QString &tabellaRighe)
    {
        // A second call replaces both queries, so parameter records made from the earlier ones
        // must not be used any more. The key column has to bear the same name in the header and
        // rows tables.
        Testa = std::make_unique<TXQuery>();
        Testa->SetDatabase(&Db);
        Testa->SetSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(tabellaTesta, chiave).arg(k));
        Testa->Open();
        Righe = std::make_unique<TXQuery>();
        Righe->SetDatabase(&Db);
        // The rows query gets its SQL but is not opened here, unlike the header. Ordering by
        // NumOrdine gives the rows in document order, not in order of insertion.
        Righe->SetSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3 ORDER BY NumOrdine").arg(tabellaRighe, chiave).arg(k));
    }
    // The datasets are passed as plain pointers still owned by the fixture. Call ApriDocumento
    // first, otherwise both are null; every other field keeps its default.
    TXParam_TotaliDocs Parametri(int tipo)
    {
        TXParam_TotaliDocs P;
        P.FlTipoDocumento = tipo;
        P.DST = Testa.get();
        P.DSR = Righe.get();
        return P;
    }
    // The messages shown since the last call, one per line.
    QString Messaggi()
    {
        // Reads the customised messages only, and empties the list so that a second call in a row
        // returns an empty string. This lets a test check each step separately.
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        Ui.MessaggiPersonalizzati.clear();
        return r.join(QLatin1Char('\n'));
    }
};
