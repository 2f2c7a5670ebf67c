/*
 * Builds a GoogleTest fixture on two SQLite files in a temporary directory, one for the company
 * data and one for the local work tables. The text from SchemaControlliRighe fills the first and
 * that from SchemaLocaleControlliRighe the second. The constructor opens both connections before
 * it creates the modules and the context, then sets the current user and the quantity formats.
 * Those last settings live outside the fixture, so the destructor puts them back for the next
 * test. Tests change data through Esegui or Configura and look at results through Valore and
 * Messaggi; CreaMemoria stands apart and serves datasets that need no database.
 */
#pragma once
// A temporary company for the checks of document rows: the embedded schema with the warehouse, the
// subcontracting tables and the row checks' own, products kept by lots, by locations, by both and
// by variants with their minimum quantities and a second unit, causals of every check kind, the
// warehouse selection, a user's preferences, a production order's lots; the company context, the
// rules module and the stock module (which converts quantities) on its connection, and a local work
// database for the rows' work tables. Messages go to a scripted UI.

#include "registries/dmib_bas.h"
#include "warehouse/stock/dmib_mag.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Throws with the resource name when the file can't be opened, so a missing schema stops the setup
// at once instead of surfacing later as a missing table.
inline QString LeggiSchemaControlli(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema non trovato: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

inline QString SchemaControlliRighe()
{
    // The schema files come first because the inserts after them need their tables, and the
    // newline between files keeps the last line of one from running into the next. Options hold
    // one key=value per line, so the line breaks inside those literals are data. Doubled quotes
    // store one: 'D''A' becomes D'A. Taking KRigoDoc as KODL, order 500 with type 32 leads to rows
    // 10 and 11, then KODP 1 and 2, with lots L1, BASE, l1, L'2 and L10; L3 hangs only on row 12,
    // reached by type 31 or order 501.
    return LeggiSchemaControlli("/schema/azienda.sql") + QLatin1Char('\n') +
           LeggiSchemaControlli("/schema/magazzino.sql") + QLatin1Char('\n') +
           LeggiSchemaControlli("/schema/cicli.sql") + QLatin1Char('\n') +
           LeggiSchemaControlli("/schema/controlli_righe.sql") + QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('SBAS', '01', 'FlGesOrdineCli=1
FlGesOrdineFor=1
GruppoBASE=BASE'),
('SLOT', '01', 'FlGesLotti=1
IdLottoBase=BASE
FlTipoDataCreazione=2'),
('SOFC', '01', 'TipoRigoProdPN=5
TipoRigoProdPO=6'),
('SCON', '01', 'TipoRigoConai=36
TipoRigoConaiSA=37'),
('SPRB', '01', 'FlLottiODP=1'),
('BBAS', '02', 'IdMagazzino=4'),
('BBAS', '03', 'IdMagazzino=7');

INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni) VALUES (1, 'Sede', 1), (2, 'Filiale', 0);
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, FlGesLotti, FlGesGruppi, FlGesVarianti, GGScadenzaLotto,
    QtaMinOrdine, QtaMinAcquistabile, IdSettore) VALUES
('LOT', 'A lotti', 'PZ', 1, 0, 0, 30, 10, 20, ''),
('UBI', 'A ubicazioni', 'PZ', 0, 1, 0, 0, NULL, 0, ''),
('ENT', 'Lotti e ubicazioni', 'PZ', 1, 1, 0, 0, NULL, 0, ''),
('VAR', 'A varianti', 'PZ', 1, 1, 1, 0, NULL, 0, ''),
('NUL', 'Senza dettagli', 'PZ', 0, 0, 0, 0, NULL, 0, ''),
('MOD', 'Capo di abbigliamento', 'PZ', 1, 0, 0, 0, NULL, 0, 'ABB'),
('D''A', 'Con apice', 'PZ', 1, 0, 0, 0, 3, 0, '');
INSERT INTO ArticoliUm (IdProdotto, NumOrdine, IdUm, FattConv) VALUES ('LOT', 2, 'CF', 12), ('ENT', 2, 'KG', 4);
INSERT INTO FornitoriPrefArt (IdProdotto, IdFornitore, IdCategoria, QtaMinAcquistabile) VALUES
('LOT', 'F1', '', 50), ('LOT', 'F2', '', 0), ('LOT', 'F3', 'CAT', 70);

INSERT INTO CausaliOrdCli (IdCausale, DsCausale, FlMinOrdine) VALUES ('O0', 'Senza controllo', 0),
    ('O1', 'Segnalazione', 1), ('O2', 'Vincolante', 2), ('O''X', 'Con apice', 1);
INSERT INTO CausaliOffCli (IdCausale, DsCausale, FlMinOrdine) VALUES ('F1', 'Offerta segnalata', 1);
INSERT INTO CausaliOrdFor (IdCausale, DsCausale, FlMinAcquisto) VALUES ('A1', 'Segnalazione', 1),
    ('A2', 'Vincolante', 2);
INSERT INTO CausaliOffFor (IdCausale, DsCausale, FlMinAcquisto) VALUES ('Q2', 'Offerta vincolante', 2);

CREATE TABLE IF NOT EXISTS TipiRigo (TipoRigo SMALLINT NOT NULL PRIMARY KEY, DsTipoRigo VARCHAR(40));
INSERT INTO TipiRigo VALUES (1, 'Prodotto'), (2, 'Descrizione'), (3, 'Recupero spese'), (5, 'Prodotto provvisorio'),
    (7, 'Omaggio'), (36, 'Contributo CONAI');
CREATE TABLE IF NOT EXISTS TipiRigoCfg (FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlStampa SMALLINT NOT NULL DEFAULT 1,
    FlEsportaOrd SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT NULL DEFAULT 0,
    FlEsportaFat SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT 0,
    FlDistinta SMALLINT NOT NULL DEFAULT 0, FlProdotto SMALLINT NOT NULL DEFAULT 0,
    FlVociRecSpesa SMALLINT NOT NULL DEFAULT 0, FlQuantita SMALLINT NOT NULL DEFAULT 0,
    FlProvvigioni SMALLINT NOT NULL DEFAULT 0, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0,
    BandaStampa SMALLINT NOT NULL DEFAULT 0, TipoRigoD SMALLINT NOT NULL DEFAULT 0, GestioneCampi TEXT,
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo));
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto, FlQuantita, FlVociRecSpesa) VALUES
(2, 1, 0, 1, 1, 0), (2, 2, 2, 0, 0, 0), (2, 3, 0, 1, 1, 1), (2, 7, 1, 1, 0, 0), (2, 36, 0, 1, 1, 0),
(4, 1, 0, 1, 1, 0), (4, 5, 0, 1, 1, 0), (12, 1, 0, 1, 1, 0), (14, 1, 0, 1, 1, 0);

CREATE TABLE PreferenzeUtenti (IdUtente INTEGER NOT NULL PRIMARY KEY, IdMagazzino VARCHAR(3));
INSERT INTO PreferenzeUtenti VALUES (1, 'SED'), (2, '5');
INSERT INTO CfgSelMagazzino (FlTipoDocumento, IdCausale, FlLivello01, FlLivello02, FlLivello03, FlLivello04,
    FlLivello05, FlUtilizzo) VALUES
(-1, '', 3, 1, 5, 0, 0, 0), (2, 'O1', 2, 4, 0, 0, 0, 0), (2, 'O''X', 1, 0, 0, 0, 0, 1), (12, '', 0, 0, 0, 0, 0, 0),
(14, '', 5, 0, 0, 0, 0, 0);

INSERT INTO CLVRichiesteLav (KRicLav, KOrdTR, FlTipoDoc, KRigoDoc) VALUES (1, 500, 32, 10), (2, 500, 32, 11),
    (3, 500, 31, 12), (4, 501, 32, 12);
INSERT INTO PRDODLFasi (KODL, KODP, IdFase) VALUES (10, 1, 'TOR'), (11, 2, 'ZIN'), (12, 3, 'TOR');
INSERT INTO PRDODPLotti (KODP, IdLotto) VALUES (1, 'L1'), (1, 'BASE'), (2, 'l1'), (2, 'L''2'), (2, 'L10'), (3, 'L3');
)");
}

// The local work tables of the rows the checks read: quantity details of customer orders and of
// subcontracting returns, and one row table per document type with rows to look at.
inline QString SchemaLocaleControlliRighe()
{
    // Both detail tables start empty, so a test inserts the rows it needs. Variant, group and lot
    // default to an empty string and refuse NULL, so an insert that leaves them out stores empty
    // text.
    QString s = QStringLiteral(R"(
CREATE TABLE t_OrdCliDet (KRigoDoc INTEGER, KTestaDoc INTEGER, IdVariante VARCHAR(10) NOT NULL DEFAULT '',
    Gruppo VARCHAR(10) NOT NULL DEFAULT '', IdLotto VARCHAR(20) NOT NULL DEFAULT '', Contatore INTEGER,
    Quantita FLOAT, QuantitaORI FLOAT, Stato SMALLINT);
CREATE TABLE t_CLVMovRieDet (KRigoDoc INTEGER, IdVariante VARCHAR(10) NOT NULL DEFAULT '',
    Gruppo VARCHAR(10) NOT NULL DEFAULT '', IdLotto VARCHAR(20) NOT NULL DEFAULT '', Contatore INTEGER);
)");
    // Each pair is the key column, then the table name; the loop below relies on that order.
    const char *righe[][2] = {{"KBolleCliT", "t_RigheBolleCli"}, {"KFattCliT", "t_RigheFattCli"},
                              {"KOrdiniCliT", "t_RigheOrdCli"},  {"KOfferteCliT", "t_RigheOffCli"},
                              {"KBolleForT", "t_RigheBolleFor"}, {"KFattForT", "t_RigheFattFor"},
                              {"KOrdiniForT", "t_RigheOrdFor"},  {"KOfferteForT", "t_RigheOffFor"},
                              {"KFattureTT", "t_CLVFattureRighe"}, {"KParcellaT", "t_PAParcelleRighe"}};
    // For the pair KOrdiniCliT and t_RigheOrdCli this creates t_RigheOrdCli with KOrdiniCliT as
    // its first column. Every table receives the same three rows under key 7: NUL with
    // FlControllaRigo 0, then VAR and LOT with 1, so one expectation can serve all document types.
    for (const auto &r : righe)
        s += QStringLiteral("CREATE TABLE %2 (%1 INTEGER, NumOrdine INTEGER, IdProdotto VARCHAR(22), "
                            "FlControllaRigo SMALLINT);\n"
                            "INSERT INTO %2 VALUES (7, 1, 'NUL', 0), (7, 2, 'VAR', 1), (7, 3, 'LOT', 1);\n")
                 .arg(QLatin1String(r[0]), QLatin1String(r[1]));
    // These two tables stay out of the loop because a row is found by year and protocol, not by a
    // single key. In t_CLVMovMag both rows have NumOrdine 1, so only SubNumOrdine, 0 or 2, tells
    // the flagged row from the other.
    s += QStringLiteral(R"(
CREATE TABLE t_MovMag (Esercizio INTEGER, Protocollo INTEGER, NumOrdine INTEGER, IdProdotto VARCHAR(22),
    FlControllaRigo SMALLINT);
INSERT INTO t_MovMag VALUES (2026, 40, 1, 'NUL', 0), (2026, 40, 2, 'UBI', 1);
CREATE TABLE t_CLVMovMag (Esercizio INTEGER, Protocollo INTEGER, NumOrdine INTEGER, SubNumOrdine INTEGER,
    IdProdotto VARCHAR(22), FlControllaRigo SMALLINT);
INSERT INTO t_CLVMovMag VALUES (2026, 41, 1, 0, 'NUL', 0), (2026, 41, 1, 2, 'ENT', 1);
)");
    return s;
}

// Member order matters, since C++ destroys members in reverse: the context and the owner object go
// before the two connections, and the connections before the directory that holds their files.
struct DittaControlliRighe : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    TXDatabase Locale;
    QObject Proprietario;
    // Created without an owner, so this pointer alone deletes it.
    std::unique_ptr<TDMIBase> Contesto;
    // This pointer and the next are plain references for the tests, which must not delete them;
    // the modules are created with Proprietario as owner.
    TDMIBbas *Modulo = nullptr;
    TDMIBMag *Magazzino = nullptr;
    QString DisplayQta, EditQta;

    DittaControlliRighe()
    {
        // The file must exist with its tables before the connection opens on it, and name, type,
        // path and dictionary are set before Open.
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, SchemaControlliRighe());
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        const QString locale = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(locale, SchemaLocaleControlliRighe());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        // Also an SQLite file, but marked with the local type to tell it from the company
        // connection.
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), locale);
        Locale.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        InizializzaCacheTipiRigoDoc();
        // Matches the PreferenzeUtenti row holding '5'; the row of user 1 holds 'SED', which is
        // not a number.
        UtenteCorrente().Codice = 2;
        // A fixed date keeps results that depend on the current day the same at each run.
        UtenteCorrente().Data = EncodeDate(2026, 3, 2);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
        // Read before SetDecimali, so that the destructor restores the formats as they were found.
        DisplayQta = Formati().GetDisplay(fnQuantita);
        EditQta = Formati().GetEdit(fnQuantita);
        Formati().SetDecimali(fnQuantita, 3);
    }
    ~DittaControlliRighe() override
    {
        Formati().SetDisplay(fnQuantita, DisplayQta);
        Formati().SetEdit(fnQuantita, EditQta);
        // Assigning a fresh object drops the code, the date and the module list together.
        UtenteCorrente() = TUtenteCorrente();
        // The constructor doesn't touch this value; it is zeroed here so that a test which sets it
        // leaves nothing to the next.
        ApplConfig.FlTipoMagazzini = 0;
        // Released here, while both connections are still alive.
        Contesto.reset();
    }

    void Esegui(const QString &sql, TXDatabase *db = nullptr)
    {
        // The script is split because statements are run one at a time; a null db means the
        // company database.
        for (const QString &s : DividiScriptSQL(sql))
            (db ? db : &Db)->ExecuteDirect(s);
        // Configuration already read would otherwise hide the rows just changed. It is cleared
        // after any script, even one for the local database.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // Replaces one configuration row of the company.
    void Configura(const char *modulo, const char *numero, const QString &opzioni)
    {
        // The whole row is replaced, not merged: passing only FlGesOrdineCli=0 for SBAS 01 also
        // drops GruppoBASE. The text goes between quotes as it stands, so an apostrophe in it must
        // arrive already doubled.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2'; "
                              "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '%2', '%3');")
                   .arg(QLatin1String(modulo), QLatin1String(numero), opzioni));
    }
    QString Valore(const QString &sql, TXDatabase *db = nullptr)
    {
        // Gives the first column of the first row. No row and a NULL value both come back as an
        // empty string, so a test that must tell them apart should count rows.
        QSqlQuery q = (db ? db : &Db)->Esegui(sql);
        return q.next() ? q.value(0).toString() : QString();
    }
    // The messages shown since the last call, one per line, each with its kind (A warning,
    // I information).
    QString Messaggi()
    {
        QStringList r;
        // Any kind other than information is marked A, errors or questions included.
        for (const MessaggioRegistrato &m : Ui.Messaggi)
            r << (m.tipo == TTipoMessaggio::Informazione ? QStringLiteral("I:") : QStringLiteral("A:")) + m.testo;
        // Emptying the list makes a second call in a row return an empty string.
        Ui.Messaggi.clear();
        return r.join(QLatin1Char('\n'));
    }
};

// An in-memory dataset of the columns given as "Name:kind" (S text, I integer, F real, D date).
inline void CreaMemoria(TXCustomClientDataSet &ds, const QStringList &colonne)
{
    for (const QString &c : colonne) {
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        // The kind letter is required: an entry without a colon yields an empty section, which has
        // no first character to read.
        const QChar tipo = c.section(QLatin1Char(':'), 1, 1).at(0);
        if (tipo == QLatin1Char('S'))
            ds.FieldDefs.Add(nome, ftWideString, 22);
        else if (tipo == QLatin1Char('I'))
            ds.FieldDefs.Add(nome, ftInteger);
        else if (tipo == QLatin1Char('F'))
            ds.FieldDefs.Add(nome, ftFloat);
        else
            ds.FieldDefs.Add(nome, ftDateTime);
    }
    // Comes last because the dataset is built from the field definitions added above; it starts
    // with no rows.
    ds.CreateDataSet();
}
