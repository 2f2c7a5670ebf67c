// The document generator on a copy of the demo company: two delivery notes (one to a customer, one
// to the processor for processing), an invoice and a transfer movement generated in one run, with
// their numbers, totals records and stock; a failing head after them is rolled back alone.
#include "accounting/analitica/dmib_can.h"
#include "accounting/registra_contabilita.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "documents/sales/dmis_ven.h"
#include "documents/sales/generatore/genera_documenti.h"
#include "documents/services/dmis_bas.h"
#include "registries/dmib_bas.h"
#include "shell/demo.h"
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/stock/dmib_mag.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{
// Each test gets connections of its own to the demo company and a fresh set of data modules bound
// to its database through Db. The modules are raw pointers created with Proprietario as owner, yet
// TearDown deletes them itself: members are destroyed in reverse order of declaration, so
// Connessioni would go before Proprietario and leave the modules holding a closed database.
class GeneratoreFattureDemo : public ProvaSuDemo<GeneratoreFattureDemo>
{
  protected:
    // Db must be set first, since the modules are pointed at it as soon as they exist. The rest
    // prepares global state that the generator runs under: current user, enabled modules, currency
    // settings and the cache of row types. TearDown undoes these, so a new global set here needs
    // its counterpart there.
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Db = Connessioni->Azienda.get();
        Registri = InizializzaDMIBbas(&Proprietario);
        Registri->SetDatabase(Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        RegistraClassiContabilita();
        Analitica = CreaDataModule<TDMIBCan>(&Proprietario);
        Analitica->SetDatabase(Db);
        Servizi = CreaDataModule<TDMISBas>(&Proprietario);
        Servizi->SetDatabase(Db);
        Vendite = CreaDataModule<TDMISVen>(&Proprietario);
        Vendite->SetDatabase(Db);
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(Db);
        Matricole = CreaDataModule<TDMIBMat>(&Proprietario);
        Matricole->SetDatabase(Db);
        // Releasing before asking for the instance keeps a generator left by an earlier test, with
        // its old database pointer, from being reused here.
        TDMIGeneraDocumenti::RilasciaIstanza();
        Generatore = TDMIGeneraDocumenti::Instance();
        Generatore->SetDatabase(Db);
        UtenteCorrente().Codice = 1;
        UtenteCorrente().Data = Oggi();
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SVEN")});
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        InizializzaCacheTipiRigoDoc();
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // The order matters: the generator and the modules go while the connections are still open,
    // and Connessioni is released after them. Deleting a QObject child also takes it off its
    // parent's list, so Proprietario does not delete it a second time.
    void TearDown() override
    {
        SvuotaCacheTipiRigoDoc();
        TDMIGeneraDocumenti::RilasciaIstanza();
        Contesto.reset();
        delete Matricole;
        delete Magazzino;
        delete Analitica;
        delete Vendite;
        delete Servizi;
        delete Registri;
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig = Config0;
    }
    // Today's local date without a time part, used both as the user's working date and as the date
    // of the prepared documents.
    static TDateTime Oggi()
    {
        const QDate d = QDate::currentDate();
        return EncodeDate(d.year(), d.month(), d.day());
    }
    QVariant Valore(const QString &sql) { return Db->ValoreSQL(sql); }
    // Joins the plain messages first and the custom ones after them, so the order is by kind and
    // not by time. A check on the end of this text therefore looks at the last custom message when
    // there is one.
    QString Messaggi() const
    {
        QStringList r;
        for (const auto &m : Ui.Messaggi)
            r << m.testo;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r.join(QLatin1Char('\n'));
    }

    UiScriptata Ui;
    // Copied when the fixture is constructed, before SetUp changes ApplConfig, so that TearDown
    // can put back the values found.
    TApplConfig Config0 = ApplConfig;
    QObject Proprietario;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    // Not owned: it points into Connessioni and is no longer valid once TearDown resets that.
    TXDatabase *Db = nullptr;
    TDMIBbas *Registri = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
    TDMIBCan *Analitica = nullptr;
    TDMISBas *Servizi = nullptr;
    TDMISVen *Vendite = nullptr;
    TDMIBMag *Magazzino = nullptr;
    TDMIBMat *Matricole = nullptr;
    TDMIGeneraDocumenti *Generatore = nullptr;
};

// The prepared data of every kind in three datasets, as an import fills them.
struct TDatiGeneratoreDemo {
    // T holds the heads, R their rows and D the lot details. Neither helper adds to D, so the
    // generator receives it with its structure but without records.
    TXCustomClientDataSet T, R, D;
    // The order of the FieldDefs is a contract with Testa and Rigo, which append their values by
    // position: 14 fields in T and 14 in R. A field added or moved here must be added or moved in
    // the matching AppendRecord too.
    TDatiGeneratoreDemo()
    {
        for (const char *c : {"TipoDocumento", "Serie", "Numero", "KBolleCliT", "KFattCliT", "Esercizio", "Protocollo",
                              "IdMagazzino1", "IdMagazzino2", "KTesta"})
            T.FieldDefs.Add(QLatin1String(c), ftInteger);
        for (const char *c : {"IdClienteTp", "IdCliente", "IdCausale"})
            T.FieldDefs.Add(QLatin1String(c), ftWideString, 8);
        T.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        T.CreateDataSet();
        for (const char *c : {"KBolleCliT", "KBolleCliR", "KFattCliT", "KFattCliR", "Esercizio", "Protocollo", "KMovMag",
                              "TipoRigo", "IdMagazzino", "KRiga"})
            R.FieldDefs.Add(QLatin1String(c), ftInteger);
        R.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 20);
        R.FieldDefs.Add(QStringLiteral("IdUm"), ftWideString, 3);
        R.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        R.FieldDefs.Add(QStringLiteral("Prezzo"), ftFloat);
        R.CreateDataSet();
        for (const char *c : {"KTestaDoc", "KRigoDoc", "KDettaglio"})
            D.FieldDefs.Add(QLatin1String(c), ftInteger);
        D.FieldDefs.Add(QStringLiteral("IdLotto"), ftWideString, 20);
        D.FieldDefs.Add(QStringLiteral("QuantitaDoc"), ftFloat);
        D.CreateDataSet();
    }
    // A head: kind, its key in the prepared data, account, causal.
    void Testa(int tipo, int chiave, const QString &tp, const QString &conto, const QString &causale, TDateTime data)
    {
        const QVariant nulla;
        // The key goes into the column of its kind and the others stay null: 0 fills KBolleCliT, 1
        // fills KFattCliT, and 99 fills Esercizio and Protocollo together with warehouses 1 and 2.
        // Series is 1 and number 0 for every head, and KTesta is left null for the generator to
        // fill.
        T.AppendRecord({tipo, 1, 0, tipo == 0 ? QVariant(chiave) : nulla, tipo == 1 ? QVariant(chiave) : nulla,
                        tipo == 99 ? QVariant(QDate::currentDate().year()) : nulla, tipo == 99 ? QVariant(chiave) : nulla,
                        tipo == 99 ? QVariant(1) : nulla, tipo == 99 ? QVariant(2) : nulla, nulla, tp, conto, causale, data});
    }
    void Rigo(int tipo, int testa, int chiave, const QString &prodotto, double quantita, double prezzo)
    {
        const QVariant nulla;
        // The row repeats its head's key in the column of the same kind, so tipo and testa must
        // match an earlier Testa call. Rigo(0, 1, 11, ...) sets KBolleCliT to 1 and KBolleCliR to
        // 11. Every row is of type 1, on warehouse 1 and in pieces.
        R.AppendRecord({tipo == 0 ? QVariant(testa) : nulla, tipo == 0 ? QVariant(chiave) : nulla,
                        tipo == 1 ? QVariant(testa) : nulla, tipo == 1 ? QVariant(chiave) : nulla,
                        tipo == 99 ? QVariant(QDate::currentDate().year()) : nulla, tipo == 99 ? QVariant(testa) : nulla,
                        tipo == 99 ? QVariant(chiave) : nulla, 1, 1, nulla, prodotto, QStringLiteral("PZ"), quantita, prezzo});
    }
};
} // namespace

TEST_F(GeneratoreFattureDemo, BolleFatturaEMovimentoGenerati)
{
    const int anno = QDate::currentDate().year();
    const auto esistenza = [&](const char *prodotto, int magazzino) {
        // COALESCE turns a product without stock records in that warehouse into 0, so the
        // differences below hold even where the run creates the first record.
        return Valore(QStringLiteral("SELECT COALESCE(SUM(Esistenza), 0) FROM EsistenzeArt WHERE IdProdotto = '%1' AND "
                                     "IdMagazzino = %2 AND Esercizio = %3")
                          .arg(QLatin1String(prodotto))
                          .arg(magazzino)
                          .arg(anno))
            .toDouble();
    };
    // Stock and counters are read before the run because the checks compare differences, not the
    // demo's absolute figures.
    const double sensori = esistenza("SEN-PIR", 1), kit = esistenza("VID-KIT", 1), presso = esistenza("SEN-PIR", 5),
                 filiale = esistenza("VID-KIT", 2);
    const int ddtSede = Valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = 0 AND Anno = %1 "
                                              "AND Serie = 1").arg(anno)).toInt();
    const int fatture = Valore(QStringLiteral("SELECT NumUltFatturaV FROM ProtIva WHERE Anno = %1 AND Serie = 1").arg(anno)).toInt();
    const int protocollo = Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = %1").arg(anno)).toInt();

    TDatiGeneratoreDemo p;
    const TDateTime oggi = Oggi();
    p.Testa(0, 1, QStringLiteral("CL"), QStringLiteral("00000001"), QString(), oggi);
    p.Rigo(0, 1, 11, QStringLiteral("SEN-PIR"), 4, 25);
    p.Rigo(0, 1, 12, QStringLiteral("VID-KIT"), 2, 180);
    // No causal is given for either note: the checks expect DT for the customer and DL for this
    // supplier account.
    p.Testa(0, 2, QStringLiteral("FO"), QStringLiteral("00000019"), QString(), oggi);
    p.Rigo(0, 2, 21, QStringLiteral("SEN-PIR"), 3, 0);
    p.Testa(1, 3, QStringLiteral("CL"), QStringLiteral("00000003"), QStringLiteral("FV"), oggi);
    p.Rigo(1, 3, 31, QStringLiteral("VID-KIT"), 1, 200);
    p.Testa(99, 9001, QString(), QString(), QStringLiteral("TU"), oggi);
    p.Rigo(99, 9001, 41, QStringLiteral("VID-KIT"), 5, 0);
    // An invoice to a customer that does not exist: refused, rolled back, and the run ends.
    p.Testa(1, 5, QStringLiteral("CL"), QStringLiteral("ZZZZZZZZ"), QStringLiteral("FV"), oggi);
    p.Rigo(1, 5, 51, QStringLiteral("VID-KIT"), 1, 200);
    // A valid note placed after the refused invoice, to show that the run stops there instead of
    // skipping to the next head.
    p.Testa(0, 6, QStringLiteral("CL"), QStringLiteral("00000002"), QString(), oggi);
    p.Rigo(0, 6, 61, QStringLiteral("SEN-PIR"), 1, 25);

    // False reports the refused head only; the four documents before it stay in the database, as
    // the checks below show.
    EXPECT_FALSE(Generatore->ElaboraDocumenti(&p.T, &p.R, &p.D));
    EXPECT_TRUE(Messaggi().contains(QStringLiteral("Codice cliente <ZZZZZZZZ> non valido\nElaborazione Documenti: Fattura ")))
        << Messaggi().toStdString();
    EXPECT_TRUE(Messaggi().endsWith(QStringLiteral(": Errore in controllo testa fattura da fattura <1/0>"))) << Messaggi().toStdString();
    EXPECT_FALSE(Db->InTransaction());

    // The two notes numbered on their causal's series, the invoice on the sales register.
    const auto testa = [&](const char *tabella, const char *chiave, int k) {
        // One text holds causal, series, number and whether a warehouse protocol was assigned,
        // which SQLite gives as 1 or 0. A null in any column makes the whole text null, so the
        // comparison fails then too.
        return Valore(QStringLiteral("SELECT IdCausale || ':' || Serie || '/' || Numero || ':' || (ProtMagazzino > 0) FROM %1 "
                                     "WHERE %2 = %3").arg(QLatin1String(tabella), QLatin1String(chiave)).arg(k)).toString();
    };
    // The generator writes the key of each saved document back into KTesta, and the records are
    // read in the order they were appended: customer note, processor note, invoice.
    p.T.First();
    const int kDdt = p.T.FieldByName(QStringLiteral("KTesta"))->AsInteger();
    p.T.Next();
    const int kLav = p.T.FieldByName(QStringLiteral("KTesta"))->AsInteger();
    p.T.Next();
    const int kFat = p.T.FieldByName(QStringLiteral("KTesta"))->AsInteger();
    EXPECT_EQ(testa("BolleCliTeste", "KBolleCliT", kDdt), QStringLiteral("DT:1/%1:1").arg(ddtSede + 1));
    // The processing note is numbered on series 3 although its prepared head says 1, which is why
    // the counter of series 1 grows by one and not by two.
    EXPECT_EQ(testa("BolleCliTeste", "KBolleCliT", kLav), QStringLiteral("DL:3/1:1"));
    EXPECT_EQ(testa("FattureCliTeste", "KFattCliT", kFat), QStringLiteral("FV:1/%1:1").arg(fatture + 1));
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdMagArrivo FROM BolleCliTeste WHERE KBolleCliT = %1").arg(kLav)).toInt(), 5);
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumUltFatturaV FROM ProtIva WHERE Anno = %1 AND Serie = 1").arg(anno)).toInt(),
              fatture + 1);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = 0 AND Anno = %1 AND Serie = 1")
                         .arg(anno)).toInt(), ddtSede + 1);
    // Their totals records, written by the totals engine.
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTot WHERE KBolleCliT = %1").arg(kDdt)).toInt(), 0);
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTot WHERE KFattCliT = %1").arg(kFat)).toInt(), 0);
    // Four movement heads: the notes', the invoice's and the transfer; its counterpart row arrives.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM ProtMagazzino WHERE Esercizio = %1").arg(anno)).toInt(), protocollo + 4);
    EXPECT_EQ(esistenza("SEN-PIR", 1), sensori - 4 - 3);
    EXPECT_EQ(esistenza("SEN-PIR", 5), presso + 3);
    // The terms are the customer note, the invoice and the transfer: a stock of 20 would become
    // 12. The refused invoice's one piece must not be missing too.
    EXPECT_EQ(esistenza("VID-KIT", 1), kit - 2 - 1 - 5);
    EXPECT_EQ(esistenza("VID-KIT", 2), filiale + 5);
    // Nothing of the refused invoice, nothing after it.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM FattureCliTeste WHERE IdCliente = 'ZZZZZZZZ'")).toInt(), 0);
    // Limited to today's notes, so that earlier ones of the same customer in the demo do not
    // count.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM BolleCliTeste WHERE IdCliente = '00000002' AND DataDocumento >= "
                                    "date('now', 'localtime', 'start of day')")).toInt(), 0);
}

// A delivery note to a supplier takes the supplier's purchase list, the one its prices are read
// from, and the head check accepts it.
TEST_F(GeneratoreFattureDemo, BollaAFornitoreConListinoAcquisto)
{
    // The processor buys on the demo's purchase list, as the first suppliers do.
    Db->ExecuteDirect(QStringLiteral("UPDATE Fornitori SET IdListino = 'A1' WHERE IdConto = '00000019'"));
    // Stops the test at once if list A1 is not of type A, since the result would then say nothing
    // about purchase lists.
    ASSERT_EQ(Valore(QStringLiteral("SELECT T.FlTipoListino FROM Fornitori F JOIN TipiListino T ON T.IdListino = "
                                    "F.IdListino WHERE F.IdConto = '00000019'")).toString(),
              QStringLiteral("A"));
    TDatiGeneratoreDemo p;
    p.Testa(0, 1, QStringLiteral("FO"), QStringLiteral("00000019"), QString(), Oggi());
    p.Rigo(0, 1, 11, QStringLiteral("SEN-PIR"), 2, 0);
    ASSERT_TRUE(Generatore->ElaboraDocumenti(&p.T, &p.R, &p.D)) << Messaggi().toStdString();
    p.T.First();
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdClienteTp || ' ' || IdCliente || ' ' || IdCausale || ' ' || IdListino FROM "
                                    "BolleCliTeste WHERE KBolleCliT = %1")
                         .arg(p.T.FieldByName(QStringLiteral("KTesta"))->AsInteger())).toString(),
              QStringLiteral("FO 00000019 DL A1"));
    // A complaint about the price list would contain this word, even if the run had still
    // succeeded.
    EXPECT_FALSE(Messaggi().contains(QStringLiteral("listino"))) << Messaggi().toStdString();
}
