/*
 * Each test gets its own SQLite file, and the process-wide generator is replaced by a subclass
 * whose steps mostly answer true. The fixture's constructor creates and opens the database,
 * registers the subclass by its meta-object, takes the shared instance and points it at the
 * database; the destructor puts the ordinary class back. Tests fill the prepared heads, rows and
 * details, run the generator, then look at the tables through SQL, at the recorded steps and at
 * the messages caught by the scripted interface. Registries, registered class, instance and
 * current user are global, so the order of set-up and tear-down matters.
 */
#pragma once
// A temporary company for the document generator: the embedded company and warehouse schema, the
// company context and a generator whose delivery-note and order steps are the tests' own, so that
// the run itself is seen: what it writes, numbers, links back and rolls back.
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "documents/sales/generatore/genera_documenti.h"
#include "documents/services/dmis_bas.h"
#include "percorsi_prova.h"
#include "ui/forms/messaggi.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The steps a document kind needs, answering as the tests say: a row of product "RIFIUTO" fails its
// check with its own warning, and the head takes number 25 of series 1 ("BV-25").
class TGeneraDocumentiProva : public TDMIGeneraDocumenti {
    Q_OBJECT

public:
    // The class is registered through its meta-object alone, and Qt can build an object from that
    // only with a constructor marked Q_INVOKABLE.
    Q_INVOKABLE explicit TGeneraDocumentiProva(QObject *owner = nullptr) : TDMIGeneraDocumenti(owner) {}

    // Row checks and detail updates in the order they were called, as "rigo VITE" or "dettaglio
    // L2024". Nothing here empties it, so a test that runs the generator twice sees both runs.
    QStringList Passi;

    // Shared by the delivery-note and order heads. The number is read from the head and not
    // assigned here: Numero 25 gives "BV-25", whatever the series.
    bool Testa(TDataSet *t, QString &RifDoc)
    {
        RifDoc = QStringLiteral("BV-%1").arg(t->FieldByName(QStringLiteral("Numero"))->AsInteger());
        return true;
    }
    bool Rigo(TDataSet *r)
    {
        // Recorded before the check, so a refused row is listed in Passi too.
        Passi << QStringLiteral("rigo %1").arg(r->FieldByName(QStringLiteral("IdProdotto"))->AsString());
        if (r->FieldByName(QStringLiteral("IdProdotto"))->AsString() == QLatin1String("RIFIUTO")) {
            // The warning comes before the false answer, so a test can find both the text, through
            // Mostrati, and the effect of the refusal.
            MostraMessaggio(QStringLiteral("Prodotto rifiutato"), mtWarning, mbOK);
            return false;
        }
        return true;
    }

    // For delivery notes only the head's reference, the row check and the detail record do
    // something; the other steps answer true so that the run goes on to the next one.
    bool CompletaTestaDDT(TDataSet *t, TDataSet *, QString &RifDoc, bool) override { return Testa(t, RifDoc); }
    bool ControllaTestaDDT(TDataSet *) override { return true; }
    bool CompletaRigoDDT(TDataSet *, TDataSet *, bool) override { return true; }
    bool ControllaRigoDDT(TDataSet *, TDataSet *r) override { return Rigo(r); }
    bool AggiornaDatiTestaDDT(TDataSet *) override { return true; }
    bool AggiornaDatiRigheDDT(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiDettagliDDT(TDataSet *, TDataSet *, TDataSet *d) override
    {
        Passi << QStringLiteral("dettaglio %1").arg(d->FieldByName(QStringLiteral("IdLotto"))->AsString());
        return true;
    }

    // Orders go through the same Testa and Rigo as delivery notes, so a test can expect the same
    // references, refusals and records from both kinds.
    bool CompletaTestaORC(TDataSet *t, TDataSet *, QString &RifDoc, bool) override { return Testa(t, RifDoc); }
    bool ControllaTestaORC(TDataSet *) override { return true; }
    bool CompletaRigoORC(TDataSet *, TDataSet *, bool) override { return true; }
    bool ControllaRigoORC(TDataSet *, TDataSet *r) override { return Rigo(r); }
    bool AggiornaDatiTestaORC(TDataSet *) override { return true; }
    bool AggiornaDatiRigheORC(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiDettagliORC(TDataSet *, TDataSet *, TDataSet *d) override
    {
        Passi << QStringLiteral("dettaglio %1").arg(d->FieldByName(QStringLiteral("IdLotto"))->AsString());
        return true;
    }

    bool CompletaTestaMAG(TDataSet *t, TDataSet *, QString &RifDoc, bool) override
    {
        // Warehouse movements have no "BV-" reference: Esercizio 2024 and Protocollo 7 give
        // "2024/7".
        RifDoc = t->FieldByName(QStringLiteral("Esercizio"))->AsString() + QLatin1Char('/') +
                 t->FieldByName(QStringLiteral("Protocollo"))->AsString();
        return true;
    }
    bool ControllaTestaMAG(TDataSet *) override { return true; }
    bool CompletaRigoMAG(TDataSet *t, TDataSet *r) override
    {
        // The row repeats these four values of its head. Copying them as variants lets one loop
        // serve numbers, texts and dates alike.
        for (const char *c : {"Esercizio", "Protocollo", "IdCausale", "DataMovimento"})
            r->FieldByName(QLatin1String(c))->SetAsVariant(t->FieldByName(QLatin1String(c))->AsVariant());
        return true;
    }
    bool ControllaRigoMAG(TDataSet *, TDataSet *r) override { return Rigo(r); }
    bool AggiornaDatiRigheMAG(TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDatiDettagliMAG(TDataSet *, TDataSet *, TDataSet *d) override
    {
        Passi << QStringLiteral("dettaglio %1").arg(d->FieldByName(QStringLiteral("IdLotto"))->AsString());
        return true;
    }
};

// Lots made by the registries while a test runs: posted into the table the generator gives.
class TLottiProva : public IServiziRegistri {
public:
    // The rows' warehouse: the product's, else 9.
    void AssegnaMagazzinoRigo(int, int, const QString &, int, int, int IdMagProdotto, TField *CampoMagazzino) override
    {
        // Zero stands for no warehouse: a product with 7 gives 7, one with 0 gives 9. The other
        // arguments have no effect.
        CampoMagazzino->SetAsInteger(IdMagProdotto != 0 ? IdMagProdotto : 9);
    }
    // List "L1" prices every product at 3.75.
    void LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &Richiesta, TDatiListino &DatiListino) override
    {
        // The answer is cleared first, so a price left in the caller's structure cannot survive
        // when the list is not "L1".
        DatiListino = TDatiListino();
        if (Richiesta.IdListino == QLatin1String("L1"))
            DatiListino.Prezzo = 3.75;
    }
    bool MBASTestProdotto(int, const QString &) override { return true; }
    bool InserisciNuovoLotto(TDataSet *TabLotti, const QString &IdProdotto, const QString &IdLotto,
                             const QString &FlTipoLotto, int FlTipoDocumento, TDateTime, TDateTime, bool) override
    {
        // The lot goes into the caller's dataset, which must already be open for writing. Both
        // dates and the last flag are ignored, and no search is made for a lot with the same code.
        TabLotti->Append();
        TabLotti->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(IdProdotto);
        TabLotti->FieldByName(QStringLiteral("IdLotto"))->SetAsString(IdLotto);
        TabLotti->FieldByName(QStringLiteral("FlTipoLotto"))->SetAsString(FlTipoLotto);
        TabLotti->FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(FlTipoDocumento);
        // Posted at once, so the dataset is no longer in insertion when the caller gets it back.
        TabLotti->Post();
        return true;
    }
};

// Returns a whole resource file as text. The name starts with a slash because it is given as a
// path below the resources folder.
inline QString RisorsaGeneratore(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    // A missing script stops the fixture here with its name, instead of leaving a later query to
    // fail on a table that was not created.
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Risorsa non trovata: ") + QLatin1String(nome));
    return QString::fromUtf8(f.readAll());
}

// Members are destroyed in reverse order, so the database object goes before Dir, which then
// deletes the folder holding its file.
struct DittaGeneratore : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    // Not owned: it points to the shared instance and is no longer valid after RilasciaIstanza.
    TGeneraDocumentiProva *Modulo = nullptr;
    // Installed by address as the global registries, so it has to be taken out before this object
    // dies.
    TLottiProva Lotti;

    DittaGeneratore()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // The line break between the two scripts keeps the last line of the first from running
        // into the first line of the second. The tables must exist before the connection is opened
        // below.
        CreaDatabaseSQLite(file, RisorsaGeneratore("/schema/azienda.sql") + QLatin1Char('\n') +
                                     RisorsaGeneratore("/schema/magazzino.sql"));
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        // Created without an owner, so the unique_ptr is the one that deletes it.
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // An instance left from before would still be of the old class, so it is released before
        // the new class is registered and Instance is called.
        TDMIGeneraDocumenti::RilasciaIstanza();
        RegistraClasseKP7DataModule(QStringLiteral("TDMIGENERADOCUMENTI"), TGeneraDocumentiProva::staticMetaObject);
        // The cast is unchecked and holds only because the class registered just above is
        // TGeneraDocumentiProva.
        Modulo = static_cast<TGeneraDocumentiProva *>(TDMIGeneraDocumenti::Instance());
        Modulo->SetDatabase(&Db);
        InstallaServiziRegistri(&Lotti);
        // Three products cover the cases: VITE passes, RIFIUTO is refused by Rigo, and VINO is the
        // one with FlGesLotti set, with lot L2024 already in the table.
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, FlGesLotti, FlGesVarianti) VALUES ('VITE', 0, 0)"));
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, FlGesLotti, FlGesVarianti) VALUES ('RIFIUTO', 0, 0)"));
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, FlGesLotti, FlGesVarianti) VALUES ('VINO', 1, 0)"));
        Esegui(QStringLiteral("INSERT INTO Lotti (IdProdotto, IdLotto) VALUES ('VINO', 'L2024')"));
        Config(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("IdLottoBase=BASE"));
    }
    ~DittaGeneratore() override
    {
        // The registries are detached while Lotti still exists, as members are destroyed only
        // after this body.
        InstallaServiziRegistri(nullptr);
        TDMIGeneraDocumenti::RilasciaIstanza();
        // With the instance released and the ordinary class registered again, the next user of
        // Instance does not get the test class.
        RegistraClasseKP7DataModule(QStringLiteral("TDMIGENERADOCUMENTI"), TDMIGeneraDocumenti::staticMetaObject);
        Contesto.reset();
        // The current user is global and the derived fixtures change it, so it is put back to its
        // defaults for the next test.
        UtenteCorrente() = TUtenteCorrente();
    }

    void Esegui(const QString &sql) { Db.ExecuteDirect(sql); }

    // Replaces one configuration: the old row is deleted first, so calling it twice with the same
    // module and number leaves one row. The values become part of the SQL text and must not
    // contain single quotes.
    void Config(const QString &modulo, const QString &numero, const QString &opzioni)
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2'").arg(modulo, numero));
        // Tests separate options with a plain line feed and the table gets CR LF: "A=1\nB=2" is
        // stored as two lines ending the Windows way. Text that already has CR LF would get a
        // second CR.
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '%2', '%3')")
                   .arg(modulo, numero, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        // ConfigDitta may be null. When it exists it is cleared, so that options held from before
        // do not hide the row just written.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }

    // First column of the first row. With no row the QVariant is invalid, which toInt turns into
    // 0, so a test that must tell the two apart has to check isValid.
    QVariant Valore(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // The values come in the order of the query, so a test comparing lists needs an ORDER BY.
    QStringList Colonna(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
};

// The prepared data as an import fills them: heads, rows and details in client datasets.
struct TDatiPreparati {
    // Three separate datasets, linked only by the key values the tests write in them.
    std::unique_ptr<TXCustomClientDataSet> T, R, D;

    // The key names differ by document kind, so the caller gives them. The helpers below reach
    // those fields by position, which ties them to the order of the definitions here.
    TDatiPreparati(const QString &chiaveT, const QString &chiaveR, bool agenti = false)
    {
        T = std::make_unique<TXCustomClientDataSet>();
        // The head's key comes fourth, at index 3, where Testa writes it. A field added before it
        // would move the key.
        for (const QString &c : {QStringLiteral("TipoDocumento"), QStringLiteral("Serie"), QStringLiteral("Numero"),
                                 chiaveT, QStringLiteral("KTesta"), QStringLiteral("Anno")})
            T->FieldDefs.Add(c, ftInteger);
        T->FieldDefs.Add(QStringLiteral("IdCliente"), ftWideString, 8);
        // The agent field exists only on request, so heads with and without that column can both
        // be tried.
        if (agenti)
            T->FieldDefs.Add(QStringLiteral("IdAgente1"), ftWideString, 8);
        T->CreateDataSet();
        R = std::make_unique<TXCustomClientDataSet>();
        // The head's key is at index 0 and the row's own at index 1, as Rigo expects.
        for (const QString &c : {chiaveT, chiaveR, QStringLiteral("KRiga")})
            R->FieldDefs.Add(c, ftInteger);
        R->FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
        R->FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        R->FieldDefs.Add(QStringLiteral("IdVariante"), ftWideString, 10);
        R->CreateDataSet();
        D = std::make_unique<TXCustomClientDataSet>();
        for (const char *c : {"KTestaDoc", "KRigoDoc", "KDettaglio"})
            D->FieldDefs.Add(QLatin1String(c), ftInteger);
        D->FieldDefs.Add(QStringLiteral("IdLotto"), ftWideString, 20);
        D->FieldDefs.Add(QStringLiteral("QuantitaDoc"), ftFloat);
        D->CreateDataSet();
    }
    // Adds a head of series 1, year 2024, customer C001. KTesta is not filled, nor is the agent
    // when present.
    void Testa(int tipo, int numero, int chiave)
    {
        T->Append();
        T->FieldByName(QStringLiteral("TipoDocumento"))->SetAsInteger(tipo);
        T->FieldByName(QStringLiteral("Serie"))->SetAsInteger(1);
        T->FieldByName(QStringLiteral("Numero"))->SetAsInteger(numero);
        T->FieldByName(QStringLiteral("Anno"))->SetAsInteger(2024);
        T->Fields().at(3)->SetAsInteger(chiave);
        T->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("C001"));
        T->Post();
    }
    // Adds a row under head testa without checking that the head exists. KRiga and IdVariante stay
    // unfilled.
    void Rigo(int testa, int chiave, const QString &prodotto, double qta)
    {
        R->Append();
        R->Fields().at(0)->SetAsInteger(testa);
        R->Fields().at(1)->SetAsInteger(chiave);
        R->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
        R->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(qta);
        R->Post();
    }
    // A detail finds its row by the pair KTestaDoc and KRigoDoc, which must repeat the keys given
    // to Testa and Rigo.
    void Dettaglio(int testa, int rigo, const QString &lotto, double qta)
    {
        D->Append();
        D->FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(testa);
        D->FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(rigo);
        D->FieldByName(QStringLiteral("IdLotto"))->SetAsString(lotto);
        D->FieldByName(QStringLiteral("QuantitaDoc"))->SetAsFloat(qta);
        D->Post();
    }
    QStringList Valori(TDataSet *ds, const QString &campo)
    {
        // The filter is taken off so that every record is read; it is not put back, and the
        // dataset is left at its end.
        ds->SetFiltered(false);
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName(campo)->AsString();
        return r;
    }
};
