// The VAT registers' protocols and checks on a small company: the date a registration may carry, the
// lock of a period sent or prepared for the settlement communication, the counters moved forward and
// back, the documents of a register and registrations out of order; the communication's statements
// as SQL Server receives them.
#include "accounting/iva/protocolli_iva.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Short form of EncodeDate, so the tables below can write dates as year, month, day.
TDateTime Gg(int a, int m, int g) { return EncodeDate(a, m, g); }

// Small company shared by the SQLite tests: settlement tables in a database file, plus two
// in-memory datasets holding the general protocols (Gen) and the counters of each series (Prot).
// Dir is declared before Db because members are destroyed in reverse order: the database object
// goes first, then the directory holding its file.
struct DittaProtocolli {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    TImpostazioniProtIva Imp;
    std::unique_ptr<TXCustomClientDataSet> Gen, Prot;

    DittaProtocolli()
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // DatiFatture_Liquidazioni is keyed by month, DatiFatture_FileInvio by quarter, so month 3
        // belongs with Periodo 1 and month 6 with Periodo 2. KFileInvio is left out of the insert
        // because SQLite numbers an INTEGER PRIMARY KEY by itself. In MovIvaT, register 4/1 has
        // three rows in 2024 and one in 2023; changing them changes the counts and latest dates
        // expected further down.
        CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE LiquidazioniIVA (Anno INTEGER NOT NULL, Mese INTEGER NOT NULL, FlProvvisoria SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE DatiFatture_Liquidazioni (Anno INTEGER NOT NULL, Mese INTEGER NOT NULL);
CREATE TABLE DatiFatture_FileInvio (KFileInvio INTEGER PRIMARY KEY, FlTipoInvio VARCHAR(2) NOT NULL,
  KFileInvioNew INTEGER NOT NULL DEFAULT 0, Anno INTEGER NOT NULL, Periodo INTEGER NOT NULL,
  ProtocolloTelematico VARCHAR(30) NOT NULL DEFAULT '', ProtocolloDocumento VARCHAR(10) NOT NULL DEFAULT '', IdOperatore INTEGER);
CREATE TABLE MovIvaT (KRegIvaT INTEGER PRIMARY KEY, Anno INTEGER NOT NULL, TipoRegistro SMALLINT NOT NULL,
  NumRegistro SMALLINT NOT NULL, FlTipoDocumento SMALLINT NOT NULL, DataMovimento DATETIME);
CREATE TABLE FattureCliTeste (KFattCliT INTEGER PRIMARY KEY, Anno INTEGER NOT NULL, Serie INTEGER NOT NULL, Numero INTEGER NOT NULL);
CREATE TABLE GICfgGruppoIva (IdGruppo VARCHAR(8) NOT NULL);
-- March 2024 prepared; the first quarter of 2023 sent with its protocols; June 2024 prepared and its
-- file not yet confirmed by the operator.
INSERT INTO DatiFatture_Liquidazioni VALUES (2024, 3), (2023, 3), (2024, 6);
INSERT INTO DatiFatture_FileInvio (FlTipoInvio, KFileInvioNew, Anno, Periodo, ProtocolloTelematico, ProtocolloDocumento, IdOperatore)
VALUES ('LI', 0, 2023, 1, '23041012345', '000017', 3), ('LI', 0, 2024, 2, '24071099999', '', -1),
       ('LI', 5, 2024, 1, 'SOSTITUITO', '', 3);
INSERT INTO LiquidazioniIVA VALUES (2024, 3, 1), (2024, 6, 0);
INSERT INTO MovIvaT VALUES (1, 2024, 4, 1, 1, '2024-03-10 00:00:00'), (2, 2024, 4, 1, 1, '2024-04-20 00:00:00'),
  (3, 2024, 4, 1, 2, '2024-04-02 00:00:00'), (4, 2023, 4, 1, 1, '2023-12-30 00:00:00'), (5, 2024, 1, 1, 1, '2024-02-01 00:00:00');
INSERT INTO FattureCliTeste VALUES (1, 2024, 1, 57), (2, 2024, 2, 12);
)"));
        Db.SetDatabaseName(QStringLiteral("DittaProtocolli"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        // On by default because the period checks do nothing without it; tests that want the
        // register checks alone turn it off.
        Imp.FlTorvaFiscaleDatiLiquidazioniIva = true;

        // ProtIVABase: 2024 settled up to 31 January; 2025 never.
        Gen = std::make_unique<TXCustomClientDataSet>();
        Gen->FieldDefs.Add(QStringLiteral("Anno"), ftInteger);
        Gen->FieldDefs.Add(QStringLiteral("DataUltLiquid"), ftDateTime);
        Gen->CreateDataSet();
        for (const auto &[anno, data] : {std::pair{2024, Gg(2024, 1, 31)}, std::pair{2025, TDateTime(0)}}) {
            Gen->Append();
            Gen->FieldByName(QStringLiteral("Anno"))->SetAsInteger(anno);
            // A zero date leaves the field null instead of storing day zero, so 2025 really has an
            // empty settlement date.
            if (data != 0)
                Gen->FieldByName(QStringLiteral("DataUltLiquid"))->SetAsDateTime(data);
            Gen->Post();
        }
        // ProtIVA: 2024 series 1 with the purchases register printed to 31 March, receipts to
        // 30 April; 2025 series 1 with no print date at all.
        Prot = std::make_unique<TXCustomClientDataSet>();
        for (const char *c : {"Anno", "Serie", "NUltFTRegistroV", "NumUltFatturaCS", "NumUltCorr", "NumUltFatturaA",
                              "NumUltFattureF", "NumUltFatturaV", "NumUltFatturaCR"})
            Prot->FieldDefs.Add(QLatin1String(c), ftInteger);
        for (const char *c : {"DataStRegistroV", "DataStRegistroS", "DataStRegistroC", "DataStRegistroA", "DataStRegistroF"})
            Prot->FieldDefs.Add(QLatin1String(c), ftDateTime);
        Prot->CreateDataSet();
        // All counters of this row start at 58, so the first free number is 59 and a counter moved
        // by mistake shows up as something other than 58.
        Riga(2024, 1, 58, Gg(2024, 3, 31), Gg(2024, 4, 30));
        Riga(2025, 1, 0, 0, 0);
    }
    // Adds one year and series with the same number in all seven counters. Dates passed as 0 stay
    // null, and the print dates of the V, S and F registers are not filled for any row, so those
    // registers count as not yet printed.
    void Riga(int anno, int serie, int numero, TDateTime acquisti, TDateTime corrispettivi)
    {
        Prot->Append();
        Prot->FieldByName(QStringLiteral("Anno"))->SetAsInteger(anno);
        Prot->FieldByName(QStringLiteral("Serie"))->SetAsInteger(serie);
        for (const char *c : {"NUltFTRegistroV", "NumUltFatturaCS", "NumUltCorr", "NumUltFatturaA", "NumUltFattureF",
                              "NumUltFatturaV", "NumUltFatturaCR"})
            Prot->FieldByName(QLatin1String(c))->SetAsInteger(numero);
        if (acquisti != 0)
            Prot->FieldByName(QStringLiteral("DataStRegistroA"))->SetAsDateTime(acquisti);
        if (corrispettivi != 0)
            Prot->FieldByName(QStringLiteral("DataStRegistroC"))->SetAsDateTime(corrispettivi);
        Prot->Post();
    }
    // Reads a counter of series 1 after moving Prot to that row, so the dataset's current row
    // changes. EXPECT is used because ASSERT needs a function returning void; if the row is
    // missing the failure is recorded, but the value returned comes from whichever row is current.
    int Colonna(int anno, const char *campo)
    {
        EXPECT_TRUE(Prot->Locate(QStringLiteral("Anno;Serie"), QVariantList{anno, 1}, {}));
        return Prot->FieldByName(QLatin1String(campo))->AsInteger();
    }
};

// Runs the date check over a table of cases, one for each reason to refuse and one for each
// neighbouring date that must pass.
TEST(ProtocolliIva, DataDiUnaRegistrazione)
{
    DittaProtocolli d;
    // With the communication check off, the outcome depends only on Gen and Prot, not on the
    // months prepared or sent in the database.
    d.Imp.FlTorvaFiscaleDatiLiquidazioniIva = false;
    // Both limits include their own day: settled to 31 January refuses the 31st and accepts 1
    // February; purchases (type 4) printed to 31 March refuse the 31st and accept 1 April.
    // Receipts (type 3) follow their own date, 30 April. Types 0, 6 and -1 have no register and
    // are refused with the "già stampato" text, even on 2 May, after both print dates. The 1850
    // date is negative as a TDateTime, yet its year must still come out right in the message.
    struct {
        const char *Nome;
        TDateTime Data;
        int Tipo, Serie;
        const char *Msg; // "" accepted
    } casi[] = {
        {"anno senza protocolli generali", Gg(2023, 5, 2), 4, 1, "Protocolli Iva generali non presenti per l'anno <2023>"},
        {"il giorno della liquidazione", Gg(2024, 1, 31), 1, 1, "Anno <2024>: liquidazione Iva già elaborata"},
        {"il giorno dopo", Gg(2024, 2, 1), 1, 1, ""},
        {"serie mancante", Gg(2024, 5, 2), 4, 2, "Protocolli Iva non presenti per l'anno <2024>, serie registro <2>"},
        {"registro stampato fino a quel giorno", Gg(2024, 3, 31), 4, 1,
         "Anno <2024>, serie registro <1>: registro Iva già stampato"},
        {"registro stampato fino al giorno prima", Gg(2024, 4, 1), 4, 1, ""},
        {"corrispettivi stampati fino al 30 aprile", Gg(2024, 4, 30), 3, 1,
         "Anno <2024>, serie registro <1>: registro Iva già stampato"},
        {"date di stampa vuote", Gg(2025, 1, 2), 5, 1, ""},
        {"tipo 0", Gg(2024, 5, 2), 0, 1, "Anno <2024>, serie registro <1>: registro Iva già stampato"},
        {"tipo 6", Gg(2024, 5, 2), 6, 1, "Anno <2024>, serie registro <1>: registro Iva già stampato"},
        {"tipo -1", Gg(2024, 5, 2), -1, 1, "Anno <2024>, serie registro <1>: registro Iva già stampato"},
        {"data prima del 1900", Gg(1850, 5, 2), 4, 1, "Protocolli Iva generali non presenti per l'anno <1850>"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Nome);
        // Starts with old text so that the accepted cases also prove the message is emptied.
        QString msg = QStringLiteral("vecchio");
        // An empty expected message means the date is accepted, so one field of the case gives
        // both the result and the text.
        EXPECT_EQ(ControlloDataIva(&d.Db, d.Imp, d.Gen.get(), d.Prot.get(), c.Data, c.Tipo, c.Serie, msg, true),
                  *c.Msg == 0);
        EXPECT_EQ(msg, QString::fromUtf8(c.Msg));
    }
    // Questions were allowed in each call, yet none of these refusals or acceptances may ask one.
    EXPECT_TRUE(d.Ui.Domande.isEmpty());
}

// Covers the lock on a settlement period; true means locked. The four flags after the month are,
// in order: ask the user, fill the message for a prepared period, look at the provisional
// settlement, and add the sentence about changes not being possible.
TEST(ProtocolliIva, PeriodoDellaComunicazione)
{
    DittaProtocolli d;
    QString msg;
    // The check works only with the detected parameter.
    d.Imp.FlTorvaFiscaleDatiLiquidazioniIva = false;
    EXPECT_FALSE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2023, 2, false, true, false, false, msg));
    d.Imp.FlTorvaFiscaleDatiLiquidazioniIva = true;

    // Sent: locked with its protocols, whatever the questions.
    EXPECT_TRUE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2023, 3, true, false, false, true, msg));
    EXPECT_EQ(msg, QStringLiteral("2023/3: la liquidazione è già stata inviata per via telematica. Protocollo telematico "
                                  "<23041012345> Protocollo documento <000017>\nNon sarà possibile apportare modifiche"));
    // February under quarterly settlement is month 3 and period 1; monthly it has no data.
    EXPECT_FALSE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2023, 2, false, true, false, false, msg));
    d.Imp.LiquidazioneTrimestrale = true;
    // Month 2 is moved to the end of its quarter, so the message names 2023/3 and not the month
    // passed in.
    EXPECT_TRUE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2023, 2, false, true, false, false, msg));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("2023/3: la liquidazione è già stata inviata")));
    d.Imp.LiquidazioneTrimestrale = false;

    // Prepared (a replaced file does not count): without questions the message locks it, without
    // message nothing does; with questions the answer decides.
    EXPECT_TRUE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 3, false, true, false, false, msg));
    EXPECT_EQ(msg, QStringLiteral("2024/3: la liquidazione è già stata elaborata per l'invio telematico."));
    EXPECT_FALSE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 3, false, false, false, false, msg));
    EXPECT_TRUE(msg.isEmpty());
    // Each scripted answer serves one question: this Yes is used by the next call, and the No
    // below by the one after it.
    d.Ui.Rispondi(TRispostaUi::Si);
    EXPECT_FALSE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 3, true, true, false, false, msg));
    // ASSERT stops the test here, since the next check reads the first element.
    ASSERT_EQ(d.Ui.Domande.size(), 1);
    EXPECT_EQ(d.Ui.Domande[0].testo,
              QStringLiteral("2024/3: la liquidazione è già stata elaborata per l'invio telematico, proseguo ?"));
    d.Ui.Rispondi(TRispostaUi::No);
    EXPECT_TRUE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 3, true, true, false, true, msg));
    EXPECT_EQ(msg, QStringLiteral("2024/3: la liquidazione è già stata elaborata per l'invio telematico.\nNon sarà "
                                  "possibile apportare modifiche"));
    // No answer given: No is the default.
    EXPECT_TRUE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 3, true, false, false, false, msg));
    EXPECT_TRUE(msg.isEmpty());

    // A file the operator has not confirmed leaves June only prepared.
    EXPECT_FALSE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 6, false, false, false, false, msg));
    EXPECT_TRUE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 6, false, true, false, false, msg));
    EXPECT_EQ(msg, QStringLiteral("2024/6: la liquidazione è già stata elaborata per l'invio telematico."));
    // With the provisional check, only a provisional settlement goes on.
    EXPECT_TRUE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 3, false, true, true, false, msg));
    // June was locked just above without the provisional flag. With it, FlProvvisoria 0 ends the
    // check at once as not locked, while March, with FlProvvisoria 1, goes on to the prepared
    // check and is locked.
    EXPECT_FALSE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 6, false, true, true, false, msg));
    // Months 0 and 13 find nothing.
    EXPECT_FALSE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 0, false, true, false, false, msg));
    EXPECT_FALSE(CheckTorvaFiscaleLiquidazioniIva(&d.Db, d.Imp, 2024, 13, false, true, false, false, msg));

    // The date check ends with it, asking with FlRichieste.
    d.Ui.Rispondi(TRispostaUi::No);
    // 10 March is past the settled date and the sales register has no print date, so the date
    // passes the dataset checks and reaches the period check, where the scripted No refuses it.
    EXPECT_FALSE(ControlloDataIva(&d.Db, d.Imp, d.Gen.get(), d.Prot.get(), Gg(2024, 3, 10), 1, 1, msg, true));
    EXPECT_EQ(msg, QStringLiteral("2024/3: la liquidazione è già stata elaborata per l'invio telematico."));
}

// Follows the counters of the 2024 row through a chain of writes and deletions. Each step starts
// from the values left by the one before, so the order of the calls matters.
TEST(ProtocolliIva, ContatoriDelRegistro)
{
    DittaProtocolli d;
    // The result is the next number to use, the stored counter plus one: 58 gives 59 for 2024, and
    // 0 gives 1 for 2025.
    EXPECT_EQ(LeggiProtIva(d.Prot.get(), Gg(2024, 5, 2), 4, 1), 59);
    EXPECT_EQ(LeggiProtIva(d.Prot.get(), Gg(2025, 5, 2), 1, 1), 1);
    // Both failures return -1, but an unknown type is silent while a missing year and series warns
    // the user.
    EXPECT_EQ(LeggiProtIva(d.Prot.get(), Gg(2024, 5, 2), 6, 1), -1);
    EXPECT_TRUE(d.Ui.Messaggi.isEmpty());
    EXPECT_EQ(LeggiProtIva(d.Prot.get(), Gg(2024, 5, 2), 4, 3), -1);
    ASSERT_EQ(d.Ui.Messaggi.size(), 1);
    EXPECT_EQ(d.Ui.Messaggi[0].testo, QStringLiteral("Protocolli Iva non trovati per l'anno <2024>, serie registro <3>"));
    EXPECT_EQ(d.Ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    // Emptied so that the later checks count only messages raised by the updates.
    d.Ui.Messaggi.clear();

    // Written: a higher number moves the counter, a lower one never lowers it.
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 4, 1, 60, false));
    EXPECT_EQ(d.Colonna(2024, "NumUltFatturaA"), 60);
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 4, 1, 50, false));
    EXPECT_EQ(d.Colonna(2024, "NumUltFatturaA"), 60);
    // Deleted: only the last number lowers the counter (57 then 58 with the counter at 58).
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 5, 1, 57, true));
    EXPECT_EQ(d.Colonna(2024, "NumUltFattureF"), 58);
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 5, 1, 58, true));
    EXPECT_EQ(d.Colonna(2024, "NumUltFattureF"), 57);

    // Invoice numbers follow the protocol only for types 1 and 3 with FlNumFatture.
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 1, 1, 59, false));
    EXPECT_EQ(d.Colonna(2024, "NUltFTRegistroV"), 59);
    EXPECT_EQ(d.Colonna(2024, "NumUltFatturaV"), 58);
    d.Imp.FlNumFatture = true;
    // With FlNumFatture on, type 1 brings the invoice counter from 58 straight to 60, the protocol
    // written, not one step on from its old value.
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 1, 1, 60, false));
    EXPECT_EQ(d.Colonna(2024, "NumUltFatturaV"), 60);
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 2, 1, 61, false));
    EXPECT_EQ(d.Colonna(2024, "NumUltFatturaCS"), 61);
    EXPECT_EQ(d.Colonna(2024, "NumUltFatturaV"), 60);
    // Deleting 60: the invoice counter lowers with it, no invoice of the series being at or above.
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 1, 1, 60, true));
    EXPECT_EQ(d.Colonna(2024, "NUltFTRegistroV"), 59);
    EXPECT_EQ(d.Colonna(2024, "NumUltFatturaV"), 59);
    // Receipts register: invoice 57 of the series exists, so its invoice counter stays.
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 3, 1, 57, false));
    EXPECT_EQ(d.Colonna(2024, "NumUltCorr"), 58);
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 3, 1, 58, true));
    EXPECT_EQ(d.Colonna(2024, "NumUltCorr"), 57);
    EXPECT_EQ(d.Colonna(2024, "NumUltFatturaCR"), 57); // lowered: no invoice at 58 or above
    d.Prot->Locate(QStringLiteral("Anno;Serie"), QVariantList{2024, 1}, {});
    // Edit acts on the current row, hence the Locate before it. The deletion that follows lowers
    // the counter only if it stands at exactly 57.
    d.Prot->Edit();
    d.Prot->FieldByName(QStringLiteral("NumUltCorr"))->SetAsInteger(57);
    d.Prot->Post();
    // The two counters part here: the protocol goes to 56, while the invoice counter stays at 57
    // because invoice 57 is not below the number deleted.
    EXPECT_TRUE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 3, 1, 57, true));
    EXPECT_EQ(d.Colonna(2024, "NumUltCorr"), 56);
    EXPECT_EQ(d.Colonna(2024, "NumUltFatturaCR"), 57); // invoice 57 of the series still there
    EXPECT_TRUE(d.Ui.Messaggi.isEmpty());

    // Failures are told and leave the row as it was.
    EXPECT_FALSE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2023, 5, 2), 4, 1, 3, false));
    EXPECT_FALSE(AggiornaProtIva(&d.Db, d.Imp, d.Prot.get(), Gg(2024, 5, 2), 6, 1, 99, false));
    ASSERT_EQ(d.Ui.Messaggi.size(), 2);
    EXPECT_EQ(d.Ui.Messaggi[0].testo, QStringLiteral("Protocolli Iva Anno: 2023 Numero registro: 1 non trovati "));
    // Only the start is compared, because the rest is the text of the error itself.
    EXPECT_TRUE(d.Ui.Messaggi[1].testo.startsWith(QStringLiteral("Errore in aggiornamento protocolli. Errore: ")));
    // Back in browse state, so the failed update left no edit pending on the row.
    EXPECT_EQ(d.Prot->State(), dsBrowse);
}

// Covers the queries on the registrations and the cleaning of document numbers.
TEST(ProtocolliIva, RegistroDocumentiENumeri)
{
    DittaProtocolli d;
    QStringList docs{QStringLiteral("vecchio")};
    // Each entry is a document type and its count. For register 4/1 in 2024, rows 1 and 2 have
    // type 1 and row 3 has type 2, giving "1=2" and "2=1"; the old content of the list is dropped.
    EXPECT_TRUE(ControllaDocumentiRegistroIva(&d.Db, 2024, 4, 1, docs));
    EXPECT_EQ(docs, (QStringList{"1=2", "2=1"}));
    // Year 0 means all years: the December 2023 row joins in and type 1 goes from 2 to 3.
    EXPECT_TRUE(ControllaDocumentiRegistroIva(&d.Db, 0, 4, 1, docs));
    EXPECT_EQ(docs, (QStringList{"1=3", "2=1"}));
    // A register without rows is still a success; the list just comes back empty.
    EXPECT_TRUE(ControllaDocumentiRegistroIva(&d.Db, 2024, 5, 1, docs));
    EXPECT_TRUE(docs.isEmpty());

    TDateTime max = 1;
    // A date earlier than the latest registration is refused and that latest date returned: 19
    // April against 20 April. The same day is accepted, and max goes back to 0.
    EXPECT_FALSE(ControllaDataRegistrazioneIva(&d.Db, Gg(2024, 4, 19), 4, 1, max));
    EXPECT_EQ(max, Gg(2024, 4, 20));
    EXPECT_TRUE(ControllaDataRegistrazioneIva(&d.Db, Gg(2024, 4, 20), 4, 1, max));
    EXPECT_EQ(max, 0);
    EXPECT_TRUE(ControllaDataRegistrazioneIva(&d.Db, Gg(2024, 1, 2), 5, 1, max)); // an empty register
    EXPECT_TRUE(ControllaDataRegistrazioneIva(&d.Db, Gg(2024, 1, 2), 0, 1, max));

    const QString numero = QStringLiteral("FT\t12/è€A");
    // Mode 1 drops the tab, the accented letter and the euro sign; mode 2 keeps the accented
    // letter but still drops the other two. Any other mode tried here gives an empty string.
    EXPECT_EQ(ImpostaNumDocumentoIva(numero, 1), QStringLiteral("FT12/A"));
    EXPECT_EQ(ImpostaNumDocumentoIva(numero, 2), QStringLiteral("FT12/èA"));
    EXPECT_EQ(ImpostaNumDocumentoIva(numero, 0), QString());
    EXPECT_EQ(ImpostaNumDocumentoIva(numero, 3), QString());

    // The answer turns on there being a row, not on the table existing: false while it is empty,
    // true after one insert.
    EXPECT_FALSE(GIEsisteCfg(&d.Db));
    d.Db.Esegui(QStringLiteral("INSERT INTO GICfgGruppoIva VALUES ('G1')"));
    EXPECT_TRUE(GIEsisteCfg(&d.Db));
}

// Runs the period check against a fake server with prepared results, then compares the SQL text
// and parameters it received.
TEST(ProtocolliIva, IstruzioniDellaComunicazioneSQLServer)
{
    UiScriptata ui;
    TServerTDSFinto server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("DittaProtocolliTDS"));
    // Results are chosen by a piece of the statement, and including FROM keeps LiquidazioniIVA
    // apart from DatiFatture_Liquidazioni. FlProvvisoria must be 1 here, or the check would end
    // before the other two statements are sent.
    server.Risultato(QStringLiteral("FROM LiquidazioniIVA"), {{{QStringLiteral("FlProvvisoria")}}, {{1}}});
    server.Risultato(QStringLiteral("FROM DatiFatture_Liquidazioni"), {{{QStringLiteral("Conta")}}, {{2}}});
    // Operator -1 makes the file count as not sent, so the result falls back to prepared and the
    // message has no protocols.
    server.Risultato(QStringLiteral("FROM DatiFatture_FileInvio"),
                     {{{QStringLiteral("Anno")}, {QStringLiteral("IdOperatore")}}, {{2024, -1}}});
    TImpostazioniProtIva imp;
    imp.FlTorvaFiscaleDatiLiquidazioniIva = true;
    imp.LiquidazioneTrimestrale = true;
    QString msg;
    EXPECT_TRUE(CheckTorvaFiscaleLiquidazioniIva(&db, imp, 2024, 2, false, true, true, false, msg));
    EXPECT_EQ(msg, QStringLiteral("2024/3: la liquidazione è già stata elaborata per l'invio telematico."));
    // Returns the single request holding the fragment and fails if it was sent twice or not at
    // all. With no request, value(0) gives an empty one, so the comparisons fail without reading
    // past the end.
    auto uno = [&](const char *frammento) {
        const auto r = server.RichiesteUniformi(QLatin1String(frammento));
        EXPECT_EQ(r.size(), 1) << frammento;
        return r.value(0);
    };
    const auto liq = uno("FROM LiquidazioniIVA");
    EXPECT_EQ(liq.Testo, QStringLiteral("SELECT FlProvvisoria FROM LiquidazioniIVA WHERE Anno = ? AND Mese = ?"));
    // Month 2 arrives as 3, because the move to the end of the quarter happens before the
    // statements are built.
    EXPECT_EQ(liq.Parametri, (QVariantList{2024, 3}));
    const auto dati = uno("FROM DatiFatture_Liquidazioni");
    EXPECT_EQ(dati.Testo, QStringLiteral("SELECT COUNT( * ) FROM DatiFatture_Liquidazioni WHERE Anno = ? AND Mese = ?"));
    EXPECT_EQ(dati.Parametri, (QVariantList{2024, 3}));
    const auto file = uno("FROM DatiFatture_FileInvio");
    EXPECT_EQ(file.Testo, QStringLiteral("SELECT * FROM DatiFatture_FileInvio WHERE FlTipoInvio IN ( 'LI', 'FL' ) AND "
                                         "KFileInvioNew = 0 AND Anno = ? AND Periodo = ?"));
    // This table takes the quarter, so the same call that sends month 3 to the others sends period
    // 1 here.
    EXPECT_EQ(file.Parametri, (QVariantList{2024, 1}));
}

} // namespace
