// The projects module on a temporary company, over the stock module it asks a project's state and
// customer of: each message and answer, also through the services the forms use, the rows that
// carry a project, the operator code, the technical sheet; and its statements as SQL Server
// receives them through the TDS stand-in.
#include "projects/progetti/dmis_com.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_scom01.h"
#include "context/dmi_base.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_progetti.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"
#include "warehouse/stock/dmib_mag.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{

// Returns the whole resource decoded as UTF-8. A file that cannot be opened throws EXError with
// its name, so a fixture stops at once instead of building a database from an empty script.
QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Risorsa non trovata: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

// The embedded schema with the warehouse's and the projects' tables; what the stock and
// production issues add (movements, technical sheets) made here as far as the rules read it.
QString SchemaProgetti()
{
    // The three resources come first because the INSERTs below fill their tables. Rows depend on
    // each other by key: details 42, 43 and 44 are of document kind 99, and their KRigoDoc 5, 7
    // and 6 are the KMovMag of the movements with causals PR, PX and CA. Detail 41 is of kind 1,
    // so its row 10 refers to no movement here. Changing a key or a causal changes what the price
    // test finds.
    return Risorsa("/schema/azienda.sql") + QLatin1Char('\n') + Risorsa("/schema/magazzino.sql") + QLatin1Char('\n') +
           Risorsa("/schema/progetti.sql") + QStringLiteral(R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdStato SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Clienti (IdConto, RagioneSociale, IdStato) VALUES ('C1', 'Rossi', 0), ('C2', 'Bianchi', 10), ('C3', 'Verdi', 3);
INSERT INTO Progetti (IdProgetto, DsProgetto, IdClienteTP, IdCliente, FlStato, DataFine) VALUES
('APERTO', 'Aperto', 'CL', 'C1', 0, NULL),
('CHIUSO', 'Chiuso il 31 marzo', 'CL', 'C1', 1, '2025-03-31 00:00:00'),
('CHIUSOND', 'Chiuso senza data', 'CL', 'C1', 1, NULL),
('SOSPESO', 'Sospeso', 'CL', 'C1', 2, NULL),
('STRANO', 'Stato sconosciuto', 'CL', 'C1', 7, NULL),
('INTERNO', 'Senza cliente', '', '', 0, NULL),
('FORN', 'Di un fornitore', 'FO', 'F1', 0, NULL),
('O''NEIL', 'Del cliente in stato 10', 'CL', 'C2', 0, NULL);
INSERT INTO Operatori (IdOperatore, DsOperatore, FlUtilizzo) VALUES ('OP01', 'Riva', 0), ('OP09', 'Galli', 1),
    ('7', 'Numerico', 0);
INSERT INTO ValoriProgettiD (KProgettoD, KProgetto, FlTipoDocumento, KRigoDoc, Prezzo, Valore, Quantita) VALUES
(41, 1, 1, 10, 12.5, 250, 20), (42, 1, 99, 5, 3.25, 32.5, 10), (43, 1, 99, 7, 1, 1, 1), (44, 1, 99, 6, 2, 2, 1);
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, IdCausale) VALUES (5, 2024, 1, 'PR'), (6, 2024, 2, 'CA'), (7, 2024, 3, 'PX');
CREATE TABLE IF NOT EXISTS PRDArticoliSchedeT (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '', FlAltPref SMALLINT NOT NULL DEFAULT 0,
    DataInizio DATETIME, DataFine DATETIME);
INSERT INTO PRDArticoliSchedeT (IdProdotto, IdVariante, FlAltPref, DataInizio, DataFine) VALUES
('QUADRO', '', 1, '2025-01-01 00:00:00', '2025-06-30 00:00:00'),
('QUADRO', '', 0, '2025-07-01 00:00:00', '2025-12-31 00:00:00'),
('QUADRO', 'V1', 1, '2025-07-01 00:00:00', '2025-12-31 00:00:00');
)");
}

// Builds a company in a SQLite file with both modules bound to it. Members are destroyed in
// reverse order, so Proprietario, given to the modules as their owner, goes before the database
// they use, and the database closes before the temporary folder with its file is removed. Keep
// this order when adding members.
struct Progetti : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    // Plain pointers: the modules belong to Proprietario, so the fixture does not delete them
    // itself.
    TDMIBMag *Magazzino = nullptr;
    TDMISCom *Modulo = nullptr;

    Progetti()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // The file must be filled before Db opens it, since the modules expect the tables to be
        // there.
        CreaDatabaseSQLite(file, SchemaProgetti());
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        // The warehouse causals that manage projects, one valued with kind 99.
        for (const char *c : {"FlGesProgetti SMALLINT NOT NULL DEFAULT 0", "FlTipoValMatCC SMALLINT NOT NULL DEFAULT 0"})
            try {
                // SQLite has no "if not exists" for a new column, so each one is tried by itself:
                // a column already present raises an error that is swallowed, and the loop still
                // goes on to the other.
                Db.ExecuteDirect(QStringLiteral("ALTER TABLE CausaliMagaz ADD COLUMN ") + QLatin1String(c));
            } catch (const std::exception &) {
                // the schema has it already
            }
        // Any rows the schema brings under these codes go first, so the INSERT below cannot
        // collide with them and the flags are exactly the ones listed: PR manages projects, CA
        // does not, PX does but is valued with kind 99.
        Db.ExecuteDirect(QStringLiteral("DELETE FROM CausaliMagaz WHERE IdCausale IN ('PR', 'CA', 'PX')"));
        Db.ExecuteDirect(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlGesProgetti, FlTipoValMatCC) "
                                        "VALUES ('PR', 'A progetto', 1, 0), ('CA', 'Carico', 0, 0), "
                                        "('PX', 'A progetto senza valore', 1, 99)"));
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Modulo = CreaDataModule<TDMISCom>(&Proprietario);
        // Both modules work on the same database, because the projects module gets states and
        // customers from the stock module and the answers must be about the same rows.
        Modulo->SetDatabase(&Db);
        // Created without an owner, so the unique_ptr is the one that destroys it.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // Production (SPRB) is left out on purpose: the technical sheet test first checks the
        // answer without it and then adds it.
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("SCOM")});
    }
    ~Progetti() override
    {
        // The current user is global to the process. Resetting it keeps the modules enabled here
        // from reaching the next test.
        UtenteCorrente() = TUtenteCorrente();
        Contesto.reset();
    }

    // Replaces the module's stored options with the given text, then empties the company
    // configuration so that the next reading takes the new row and not values kept from an earlier
    // case. It can be called repeatedly within a test.
    void Config(const QString &opzioni)
    {
        Db.ExecuteDirect(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'SCOM'"));
        Db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SCOM', '01', '%1')")
                             .arg(opzioni));
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
};

} // namespace

// The module and the services the forms use answer alike; the stock engine's answers come back
// unchanged.
TEST_F(Progetti, StatoDelProgettoAUnaData)
{
    // The closing date of CHIUSO. Dates count in days, so adding 1 gives 1 April, the first day on
    // which that project is refused.
    const TDateTime fineMarzo = EncodeDate(2025, 3, 31);
    // The closing day itself still counts as open: CHIUSO passes on 31 March and fails on 1 April.
    // With date 0 it passes, while CHIUSOND, closed without a date, fails with either. State 7 is
    // refused without a message. Codes are matched by case, so "aperto" does not exist. An empty
    // code is refused silently when there is a date, but reported as missing when the date is 0.
    const struct {
        const char *progetto;
        TDateTime data;
        bool usabile;
        const char *messaggio;
    } casi[] = {
        {"APERTO", fineMarzo, true, ""},
        {"CHIUSO", fineMarzo, true, ""},
        {"CHIUSO", fineMarzo + 1, false, "Il progetto <CHIUSO> risulta chiuso in data <31/03/2025> e non è utilizzabile"},
        {"CHIUSO", 0, true, ""},
        {"CHIUSOND", fineMarzo, false, "Il progetto <CHIUSOND> risulta chiuso e non è utilizzabile"},
        {"CHIUSOND", 0, false, "Il progetto <CHIUSOND> risulta chiuso e non è utilizzabile"},
        {"SOSPESO", fineMarzo, false, "Il progetto <SOSPESO> risulta sospeso e non è utilizzabile"},
        {"STRANO", fineMarzo, false, ""},
        {"aperto", fineMarzo, false, "Progetto inesistente"},
        {"NESSUNO", fineMarzo, false, "Progetto inesistente"},
        {"", fineMarzo, false, ""},
        {"", 0, false, "Progetto inesistente"},
        {"O'NEIL", fineMarzo, true, ""},
        {"X' OR '1'='1", fineMarzo, false, "Progetto inesistente"},
    };
    IServiziProgetti *servizi = ServiziProgetti();
    // The service is the module itself seen through its interface, not a separate object, so the
    // loop checks two ways into the same answers.
    ASSERT_EQ(servizi, static_cast<IServiziProgetti *>(Modulo));
    for (const auto &c : casi) {
        // Starting from a dummy text proves that the message is overwritten in every case, also
        // when the expected one is empty.
        QString m = QStringLiteral("da sostituire"), ms = m;
        EXPECT_EQ(Modulo->GetInfoStatoProgetto(QString::fromUtf8(c.progetto), c.data, m), c.usabile) << c.progetto;
        EXPECT_EQ(m, QString::fromUtf8(c.messaggio)) << c.progetto;
        EXPECT_EQ(servizi->GetInfoStatoProgetto(QString::fromUtf8(c.progetto), c.data, ms), c.usabile) << c.progetto;
        EXPECT_EQ(ms, m);
    }
    // The overload with the code alone returns the stored state as it is, even an unknown one such
    // as 7. 255 stands for a project that is not found, the empty code included.
    const struct {
        const char *progetto;
        int stato;
    } stati[] = {{"APERTO", 0}, {"CHIUSO", 1}, {"SOSPESO", 2}, {"STRANO", 7}, {"NESSUNO", 255}, {"", 255}};
    for (const auto &s : stati) {
        EXPECT_EQ(Modulo->GetInfoStatoProgetto(QLatin1String(s.progetto)), s.stato) << s.progetto;
        EXPECT_EQ(servizi->GetInfoStatoProgetto(QLatin1String(s.progetto)), s.stato) << s.progetto;
    }
}

TEST_F(Progetti, ClienteDelProgettoEControlloSulCliente)
{
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("APERTO")), QStringLiteral("C1"));
    EXPECT_EQ(ServiziProgetti()->GetClienteProgetto(QStringLiteral("O'NEIL")), QStringLiteral("C2"));
    // FORN has a code in IdCliente, but its type is FO and not CL, so it counts as having no
    // customer and gives the same empty answer as a project that does not exist.
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("FORN")), QString());
    EXPECT_EQ(Modulo->GetClienteProgetto(QStringLiteral("NESSUNO")), QString());

    // The state of the customer asked about, not of the project's own, decides between question
    // and refusal. APERTO belongs to C1: C2 has state 10 and gets the question, C3 has state 3 and
    // is refused. O'NEIL belongs to C2, whose state is 10, yet asking for C1 with state 0 gives
    // the refusal.
    const QString domanda = QStringLiteral("Il progetto risulta assegnato ad altro cliente, proseguo ?");
    const QString rifiuto = QStringLiteral("Il progetto risulta assegnato ad altro cliente e non è utilizzabile.");
    // A project without a main customer is reported even when the customer asked for exists, and
    // the state is then left alone: INTERNO with C2 gives -1, not 10. Customer codes are matched
    // without regard to case, so "c1" is accepted for C1.
    const struct {
        const char *progetto, *cliente;
        QString messaggio;
        int stato; // -1: left as it was
    } casi[] = {
        {"APERTO", "C1", QString(), 0},
        {"APERTO", "c1", QString(), 0},
        {"APERTO", "C2", domanda, 10},
        {"APERTO", "C3", rifiuto, 3},
        {"O'NEIL", "C2", QString(), 10}, // the customer's state also when the project is accepted
        {"O'NEIL", "C1", rifiuto, 0},
        {"FORN", "C1", QStringLiteral("Non è stato indicato il cliente principale per il progetto <FORN>"), -1},
        {"INTERNO", "C2", QStringLiteral("Non è stato indicato il cliente principale per il progetto <INTERNO>"), -1},
        {"NESSUNO", "C2", QStringLiteral("Non è stato indicato il cliente principale per il progetto <NESSUNO>"), -1},
        {"APERTO", "X'9", QStringLiteral("Codice cliente <X'9> non presente in anagrafica clienti."), -1},
        {"APERTO", "", QStringLiteral("Codice cliente <> non presente in anagrafica clienti."), -1},
    };
    for (const auto &c : casi) {
        // -1 is no state in the test data, so finding it afterwards means the method did not write
        // the parameter.
        int stato = -1, statoServizi = -1;
        QString messaggio;
        EXPECT_EQ(Modulo->GetClienteProgetto(QLatin1String(c.progetto), QLatin1String(c.cliente), stato), c.messaggio)
            << c.progetto << "/" << c.cliente;
        EXPECT_EQ(stato, c.stato) << c.progetto << "/" << c.cliente;
        // This overload gives the message through a parameter instead of returning it; text and
        // state must agree with the call above.
        ServiziProgetti()->GetClienteProgetto(QLatin1String(c.progetto), QLatin1String(c.cliente), messaggio,
                                              statoServizi);
        EXPECT_EQ(messaggio, c.messaggio);
        EXPECT_EQ(statoServizi, c.stato);
    }
}

// Without the stock module nobody answers: the check says so rather than letting a project by.
TEST_F(Progetti, SenzaMagazzinoUnErroreChiaro)
{
    // Only the registration is removed; the stock module itself stays alive, so what is tested is
    // the lookup of the service and not a destroyed object.
    InstallaServiziMagazzino(nullptr);
    QString m;
    int stato = 0;
    try {
        Modulo->GetClienteProgetto(QStringLiteral("APERTO"), QStringLiteral("C1"), m, stato);
        // Reached only when the call does not throw, which would mean the project was accepted
        // without a check.
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Modulo di magazzino non disponibile: impossibile controllare il progetto"));
    }
    // The registration is global and the module still exists, so the services are put back before
    // the fixture is torn down.
    InstallaServiziMagazzino(Magazzino);
}

TEST_F(Progetti, ServiziInstallatiFinCheIlModuloEsiste)
{
    EXPECT_EQ(DMISCom(), Modulo);
    EXPECT_EQ(Modulo->NameRuntime(), QStringLiteral("DMISCom"));
    TDataSet *lk = ServiziProgetti()->LkProgetti();
    ASSERT_NE(lk, nullptr);
    // Locate works without the test opening anything, so the lookup handed out by the service must
    // already be open and filled.
    ASSERT_TRUE(lk->Locate(QStringLiteral("IdProgetto"), QStringLiteral("SOSPESO"), {}));
    EXPECT_EQ(lk->FieldByName(QStringLiteral("DsProgetto"))->AsString(), QStringLiteral("Sospeso"));
    EXPECT_TRUE(ProgettiDisponibili());
    // DataSet finds its members by name at run time, so a renamed or dropped dataset would still
    // compile; this list catches it.
    for (const char *nome : {"lkTipiOperatore", "LkOperatori", "LkGruppiProgetti", "lkStatiProgetto", "lkTerminali",
                             "LkProgetti", "lkMovManodoperaT", "lkProtProgetti", "lkEsistenzeProgetti",
                             "lkArticoliProgetti", "qTrovaPrezzoValDett", "qValidaCausMagaz", "XSQLCheckSKTecnica"})
        EXPECT_NE(Modulo->DataSet(QLatin1String(nome)), nullptr) << nome;
    // Destroying the module must withdraw its services as well, or callers would keep a dangling
    // pointer. Modulo is not valid from here on, so only the global functions are asked.
    delete Modulo;
    EXPECT_EQ(ServiziProgetti(), nullptr);
    EXPECT_EQ(DMISCom(), nullptr);
    EXPECT_FALSE(ProgettiDisponibili());
}

TEST_F(Progetti, PrezzoEValoreDelRigoDalDettaglioDellaValorizzazione)
{
    // Kind 1 looks straight for the detail: row 10 finds 41 at 12.5, while row 11 and kind 2 find
    // none. Kind 99 first checks the causal of the movement with that key: 5 is PR and passes to
    // detail 42. Movements 6 and 7 have details too, so their refusal comes from the causal and
    // not from a missing row. The option must be on: 0 and "si" both count as off.
    const struct {
        const char *opzioni;
        int tipoDoc, rigo;
        bool trovato;
        double prezzo;
        int kProgettoD;
    } casi[] = {
        {"FlGesDetValori=0", 1, 10, false, 0, 0},
        {"FlGesDetValori=1", 1, 10, true, 12.5, 41},
        {"FlGesDetValori=1", 1, 11, false, 0, 0},
        {"FlGesDetValori=1", 2, 10, false, 0, 0},
        {"FlGesDetValori=1", 99, 5, true, 3.25, 42},  // the causal manages projects
        {"FlGesDetValori=1", 99, 6, false, 0, 0},     // it does not
        {"FlGesDetValori=1", 99, 7, false, 0, 0},     // valued with kind 99
        {"FlGesDetValori=1", 99, 8, false, 0, 0},     // no such movement
        {"FlGesDetValori=si", 1, 10, false, 0, 0},
    };
    for (const auto &c : casi) {
        Config(QLatin1String(c.opzioni));
        // None of the details holds -1, so the checks below show that a failed search leaves the
        // caller's variables untouched.
        double prezzo = -1, valore = -1, quantita = -1;
        int k = -1;
        EXPECT_EQ(Modulo->TrovaPrezzoValoreDoc(c.rigo, c.tipoDoc, prezzo, valore, quantita, k), c.trovato)
            << c.opzioni << " " << c.tipoDoc << "/" << c.rigo;
        EXPECT_EQ(prezzo, c.trovato ? c.prezzo : -1);
        EXPECT_EQ(k, c.trovato ? c.kProgettoD : -1);
        // 250 and 20 are the figures of detail 41, the only one of kind 1; for detail 42 the price
        // and key are enough.
        if (c.trovato && c.tipoDoc == 1) {
            EXPECT_EQ(valore, 250);
            EXPECT_EQ(quantita, 20);
        }
    }
}

TEST_F(Progetti, RigoDellInterventoSegnatoDallaFatturaDelFornitore)
{
    // Two datasets in memory stand for the supplier's document row and the labour rows; they are
    // linked by KMovManodoperaR alone.
    TXCustomClientDataSet doc, mov;
    doc.FieldDefs.Add(QStringLiteral("KMovManodoperaR"), ftInteger);
    doc.CreateDataSet();
    mov.FieldDefs.Add(QStringLiteral("KMovManodoperaR"), ftInteger);
    mov.FieldDefs.Add(QStringLiteral("FlGenFatFor"), ftSmallint);
    mov.CreateDataSet();
    // Two rows, so that the one to mark has to be found by its key.
    for (int k : {3, 4}) {
        mov.Append();
        mov.FieldByName(QStringLiteral("KMovManodoperaR"))->SetAsInteger(k);
        mov.FieldByName(QStringLiteral("FlGenFatFor"))->SetAsInteger(0);
        mov.Post();
    }
    doc.Append();
    doc.FieldByName(QStringLiteral("KMovManodoperaR"))->SetAsInteger(4);
    doc.Post();
    // Goes back to row 4 before reading, so the answer does not depend on where the call left the
    // cursor.
    auto segno = [&mov] {
        mov.Locate(QStringLiteral("KMovManodoperaR"), 4, {});
        return mov.FieldByName(QStringLiteral("FlGenFatFor"))->AsInteger();
    };
    // The first argument is the value for the flag and the second decides whether it is written:
    // with 11 the flag follows the first argument, with 10 it keeps its value although the call
    // still answers true.
    EXPECT_TRUE(Modulo->AggiornaRigoIntervento(1, 11, &doc, &mov));
    EXPECT_EQ(segno(), 1);
    // The change must be posted by the method; a row left in edit would show the new value here
    // and could still lose it.
    EXPECT_EQ(mov.State(), dsBrowse);
    EXPECT_TRUE(Modulo->AggiornaRigoIntervento(0, 10, &doc, &mov)); // posted as it is
    EXPECT_EQ(segno(), 1);
    EXPECT_TRUE(Modulo->AggiornaRigoIntervento(0, 11, &doc, &mov));
    EXPECT_EQ(segno(), 0);
    doc.Edit();
    // No labour row has key 9. That is an ordinary "not found": the answer is false and, unlike
    // the error further down, no message is shown.
    doc.FieldByName(QStringLiteral("KMovManodoperaR"))->SetAsInteger(9);
    doc.Post();
    EXPECT_FALSE(Modulo->AggiornaRigoIntervento(1, 11, &doc, &mov));
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
    // An error is shown as a warning and answers false.
    TXCustomClientDataSet senzaCampo;
    senzaCampo.FieldDefs.Add(QStringLiteral("Altro"), ftInteger);
    senzaCampo.CreateDataSet();
    // The document lacks the key field. The exception must be handled inside the method, otherwise
    // it would end the test instead of giving false.
    EXPECT_FALSE(Modulo->AggiornaRigoIntervento(1, 11, &senzaCampo, &mov));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].titolo, QStringLiteral("Attenzione"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].pulsanti.size(), 1);
}

TEST_F(Progetti, CodiceOperatorePerGenereDiCampo)
{
    // One field for each kind the check tells apart: text, integer and floating point. The value
    // is put in the field first, since the method takes the field and reads it from there.
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("IdOperatore"), ftWideString, 10);
    ds.FieldDefs.Add(QStringLiteral("IdTecnico"), ftInteger);
    ds.FieldDefs.Add(QStringLiteral("KOperatore"), ftFloat);
    ds.CreateDataSet();
    ds.Append();
    TField *testo = ds.FieldByName(QStringLiteral("IdOperatore"));
    // The question quotes the label and not the field name, so the expected text below depends on
    // this line.
    testo->SetDisplayLabel(QStringLiteral("Operatore"));
    TField *intero = ds.FieldByName(QStringLiteral("IdTecnico"));
    TField *reale = ds.FieldByName(QStringLiteral("KOperatore"));
    // Empty text, integer 0 and real 0.0 count as no value, and accettaNullo matters only for
    // them: XX is refused although it is true. OP09 is marked in FlUtilizzo, so the user decides.
    // Integer 7 matches the operator whose code is the text '7'.
    const struct {
        TField *campo;
        QVariant valore;
        bool accettaNullo;
        std::optional<TRispostaUi> risposta; // a question expected, with this answer
        bool atteso;
    } casi[] = {
        {testo, QString(), true, {}, true},
        {testo, QString(), false, {}, false},
        {testo, QStringLiteral("OP01"), false, {}, true},
        {testo, QStringLiteral("XX"), true, {}, false},
        {testo, QStringLiteral("O'K"), true, {}, false},
        {testo, QStringLiteral("OP09"), false, TRispostaUi::Si, true},
        {testo, QStringLiteral("OP09"), false, TRispostaUi::No, false},
        {intero, 0, true, {}, true},
        {intero, 0, false, {}, false},
        {intero, 7, false, {}, true}, // sought on the table's first field
        {intero, 8, true, {}, false},
        {reale, 0.0, true, {}, true},
        {reale, -2.5, false, {}, false},
        {reale, 3.0, false, {}, false},
    };
    for (const auto &c : casi) {
        c.campo->SetValue(c.valore);
        // The list of questions grows over the whole loop, so each case is judged by the
        // difference: 1 when an answer was prepared, 0 otherwise.
        const int domande = Ui.Domande.size();
        if (c.risposta)
            Ui.Rispondi(*c.risposta);
        EXPECT_EQ(Modulo->ValidaIdOperatore(c.accettaNullo, c.campo), c.atteso)
            << c.campo->FieldName().toStdString() << "=" << c.valore.toString().toStdString();
        // ASSERT and not EXPECT, because the next check reads the last question and needs one to
        // exist.
        ASSERT_EQ(Ui.Domande.size() - domande, c.risposta ? 1 : 0) << c.valore.toString().toStdString();
        if (c.risposta)
            EXPECT_EQ(Ui.Domande.last().testo,
                      QStringLiteral("Il campo \"Operatore\" contiene un valore obsoleto o non utilizzabile. Proseguo ?"));
    }
    // Unanswered, the question's default is No.
    testo->SetAsString(QStringLiteral("OP09"));
    EXPECT_FALSE(Modulo->ValidaIdOperatore(true, testo));
}

// Only with production, and only a preferred sheet valid at the date (both ends included).
TEST_F(Progetti, SchedaTecnicaPreferitaAllaData)
{
    const TDateTime giugno = EncodeDate(2025, 6, 30);
    // The sheet exists and is valid on this date, so false can only come from the missing
    // production module. The same question answers true in the first case below.
    EXPECT_FALSE(Modulo->EsisteSchedaTecnica(QStringLiteral("QUADRO"), QString(), giugno));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SCOM"), QStringLiteral("SPRB")});
    // The variant must match exactly: on 1 July the plain QUADRO has only a sheet that is not
    // preferred, and the preferred one of V1 does not serve it. Product codes ignore case, as
    // their column does, so "quadro" is found.
    const struct {
        const char *prodotto, *variante;
        TDateTime data;
        bool esiste;
    } casi[] = {
        {"QUADRO", "", giugno, true},
        {"QUADRO", "", EncodeDate(2025, 1, 1), true},
        {"QUADRO", "", giugno + 1, false}, // the sheet of July is not the preferred one
        {"QUADRO", "V1", giugno + 1, true},
        {"QUADRO", "V1", giugno, false},
        {"quadro", "", giugno, true},
        {"ALTRO", "", giugno, false},
        {"Q' OR 1=1 --", "", giugno, false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Modulo->EsisteSchedaTecnica(QLatin1String(c.prodotto), QLatin1String(c.variante), c.data), c.esiste)
            << c.prodotto << "/" << c.variante;
}

namespace
{
struct ProgettiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBMag *Magazzino = nullptr;
    TDMISCom *Modulo = nullptr;

    ProgettiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaProgettiTDS"));
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Modulo = CreaDataModule<TDMISCom>(&Proprietario);
        Modulo->SetDatabase(&Db);
        // Production is enabled from the start here, as the technical sheet would otherwise be
        // refused and the statement never sent.
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SCOM"), QStringLiteral("SPRB")});
    }
    ~ProgettiSQLServer() override { UtenteCorrente() = TUtenteCorrente(); }

    // The statements that name a table, placeholders made uniform, with their values.
    QStringList Richieste(const char *tabella) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.Richieste())
            if (q.Testo.contains(QLatin1String(tabella))) {
                // Dates are written in ISO form so that the expected strings do not depend on the
                // machine's locale.
                QStringList valori;
                for (const QVariant &v : q.Parametri)
                    valori << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString());
                // Line breaks and repeated spaces are collapsed and the numbered placeholders all
                // become "?", so a change in layout or numbering does not break the tests. The
                // values follow in brackets, in the order they were sent: "KRigoDoc = ? [99,5]".
                r << q.Testo.simplified().replace(QRegularExpression(QStringLiteral("@P\\d+")), QStringLiteral("?")) +
                         QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']');
            }
        return r;
    }
};
} // namespace

TEST_F(ProgettiSQLServer, IlControlloDelProgettoEIlRigoDelMovimento)
{
    // A reply is a list of columns followed by the rows, chosen by a piece of the statement's
    // text. It has to be prepared before the call that will ask for it.
    Server.Risultato(QStringLiteral("FROM Progetti"), {{{QStringLiteral("IdCliente"), TServerTDSFinto::tcTesto}},
                                                       {{QStringLiteral("C1")}}});
    Server.Risultato(QStringLiteral("FROM Clienti"), {{{QStringLiteral("IdConto"), TServerTDSFinto::tcTesto},
                                                       {QStringLiteral("IdStato"), TServerTDSFinto::tcIntero}},
                                                      {{QStringLiteral("C2"), 10}}});
    QString messaggio;
    int stato = 0;
    // The prepared replies give the project to C1 and state 10 to C2, so asking for C2 must
    // produce the question, just as on SQLite.
    ServiziProgetti()->GetClienteProgetto(QStringLiteral("O'NEIL"), QStringLiteral("C2"), messaggio, stato);
    EXPECT_EQ(messaggio, QStringLiteral("Il progetto risulta assegnato ad altro cliente, proseguo ?"));
    EXPECT_EQ(stato, 10);
    // Comparing the whole list also proves that the statement is sent once. The code travels as a
    // parameter, so its apostrophe arrives as it is, not doubled.
    EXPECT_EQ(Richieste("FROM Progetti"),
              QStringList{QStringLiteral("SELECT IdCliente FROM Progetti WHERE IdClienteTP = N'CL' AND IdProgetto = ? [O'NEIL]")});
    EXPECT_EQ(Richieste("FROM Clienti"),
              QStringList{QStringLiteral("SELECT IdConto, IdStato FROM Clienti WHERE IdConto = ? [C2]")});

    // The option has to be on, otherwise the search for the price stops before reaching the
    // movements.
    Server.Risultato(QStringLiteral("FROM Configurazioni"),
                     {{{QStringLiteral("Modulo"), TServerTDSFinto::tcTesto},
                       {QStringLiteral("NumConfig"), TServerTDSFinto::tcTesto},
                       {QStringLiteral("Opzioni"), TServerTDSFinto::tcTesto}},
                      {{QStringLiteral("SCOM"), QStringLiteral("01"), QStringLiteral("FlGesDetValori=1")}}});
    Server.Risultato(QStringLiteral("FROM MovMagazzino"),
                     {{{QStringLiteral("FlTipoValMatCC"), TServerTDSFinto::tcIntero}}, {{0}}});
    // Decimals are prepared as text with their digits.
    Server.Risultato(QStringLiteral("FROM ValoriProgettiD"),
                     {{{QStringLiteral("Prezzo"), TServerTDSFinto::tcDecimale},
                       {QStringLiteral("Valore"), TServerTDSFinto::tcDecimale},
                       {QStringLiteral("Quantita"), TServerTDSFinto::tcDecimale},
                       {QStringLiteral("KProgettoD"), TServerTDSFinto::tcIntero}},
                      {{QStringLiteral("3.25"), QStringLiteral("32.50"), QStringLiteral("10.00"), 42}}});
    // This fixture creates no TDMIBase, so a local configuration on this connection takes the
    // place of the global one for a single call.
    TXKP7Config config(&Db);
    TXKP7Config *prima = ConfigDitta;
    ConfigDitta = &config;
    double prezzo = 0, valore = 0, quantita = 0;
    int k = 0;
    const bool trovato = Modulo->TrovaPrezzoValoreDoc(5, 99, prezzo, valore, quantita, k);
    // Put back before any check, so that the global pointer does not outlive the local object it
    // points to.
    ConfigDitta = prima;
    EXPECT_TRUE(trovato);
    EXPECT_EQ(k, 42);
    // For kind 99 the causal is read first, by movement key 5. The filter on FlGesProgetti is in
    // the statement, so a causal that does not manage projects gives no row at all; the kind comes
    // back for the caller to compare, and the 0 prepared above lets the search go on.
    EXPECT_EQ(Richieste("FROM MovMagazzino"),
              QStringList{QStringLiteral("SELECT C.FlTipoValMatCC FROM MovMagazzino M INNER JOIN CausaliMagaz C ON "
                                         "C.IdCausale = M.IdCausale WHERE M.KMovmag = ? AND C.FlGesProgetti = 1 [5]")});
    // The values go out as kind and then row, the opposite of the method's own parameters, which
    // take the row first.
    EXPECT_EQ(Richieste("FROM ValoriProgettiD"),
              QStringList{QStringLiteral("SELECT Prezzo, Valore, Quantita, KProgettoD FROM ValoriProgettiD WHERE "
                                         "FlTipoDocumento = ? AND KRigoDoc = ? [99,5]")});

    // The statement counts the sheets, so a reply of 1 means that one exists.
    Server.Risultato(QStringLiteral("FROM PRDArticoliSchedeT"), {{{QStringLiteral("N"), TServerTDSFinto::tcIntero}}, {{1}}});
    EXPECT_TRUE(Modulo->EsisteSchedaTecnica(QStringLiteral("QUADRO"), QStringLiteral("V1"), EncodeDate(2025, 6, 30)));
    // BETWEEN is what includes both ends of the validity. Product, variant and date are all sent
    // as parameters, the date at midnight.
    EXPECT_EQ(Richieste("FROM PRDArticoliSchedeT"),
              QStringList{QStringLiteral("SELECT COUNT( IdProdotto ) FROM PRDArticoliSchedeT WHERE IdProdotto = ? AND "
                                         "IdVariante = ? AND FlAltPref = 1 AND ? BETWEEN DataInizio AND DataFine "
                                         "[QUADRO,V1,2025-06-30T00:00:00]")});
}

// The module's configuration: the cost classes' labels fall back to their names also when the key
// is there but empty, texts come trimmed, the two keys with other defaults keep them.
TEST_F(Progetti, ConfigurazioneSCOM01)
{
    // Covers the ways a label can be lacking: only spaces, nothing after the equals sign, and, for
    // DsLavorazioni, no key at all. The spaces around "Altre spese" and "L1" must be dropped.
    Config(QStringLiteral("DsManodopera=   \r\nDsMateriali=\r\nDsVarie=  Altre spese  \r\nIdListinoPrev= L1 \r\nFlGesDetValori=1"));
    const TXKP7ConfigSCOM01 &c = ConfigDitta->SCOM01();
    EXPECT_EQ(c.DsManodopera(), QStringLiteral("Manodopera"));
    EXPECT_EQ(c.DsMateriali(), QStringLiteral("Materiali"));
    EXPECT_EQ(c.DsLavorazioni(), QStringLiteral("Lavorazioni"));
    EXPECT_EQ(c.DsVarie(), QStringLiteral("Altre spese"));
    EXPECT_EQ(c.IdListinoPrev(), QStringLiteral("L1"));
    EXPECT_TRUE(c.FlGesDetValori());
    // The keys of these last three checks are not in the text, so the values are defaults: the
    // first two are not the usual false and 0, while FlTipoValMatCC falls back to plain 0.
    EXPECT_TRUE(c.FlRagInterventi());
    EXPECT_EQ(c.FlStProgettiFat(), 2);
    EXPECT_EQ(c.FlTipoValMatCC(), 0);
}
