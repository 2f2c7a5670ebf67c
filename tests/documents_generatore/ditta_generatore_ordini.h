/*
 * Prepares a company where the offer and order steps can be called directly on a head held in
 * memory. The generator is a plain member of the fixture, not the shared instance, and its common
 * operations are replaced by ones that answer true. The constructor adds customers, causals and
 * counters to the base database, installs registries that can refuse a customer and creates the
 * service and order modules. A test takes a head from TestaOrdOff, passes it to a step, then reads
 * its fields with Campi and the counter with Progressivo.
 */
#pragma once
// The fixture company of the offer and order steps: customers, causals, numbering, the document
// services and the orders' rules module, a registries stand-in that refuses customer "C999", and a
// generator whose common operations answer yes, so that what the two kinds add is seen alone.
#include "ditta_generatore.h"

#include "context/routine_dataset.h"
#include "data/lookup_table.h"
#include "documents/sales/dmis_orc.h"
#include "ui/forms/finestra_principale.h"

// It has no Q_OBJECT and is not registered, since the fixture builds it directly. The overrides
// leave only the kinds' own work to be seen.
class TGeneraOrdiniProva : public TDMIGeneraDocumenti {
public:
    // Calls in order: "testa" with the account type and the FlBonifici flag as 0 or 1, and "rigo"
    // with the document type. The checks and updates are not recorded.
    QStringList Comuni;

protected:
    bool CompletaTestaDoc(int TipoAnagrafica, TDataSet *, bool FlBonifici, bool) override
    {
        Comuni << QStringLiteral("testa %1 %2").arg(TipoAnagrafica).arg(FlBonifici);
        return true;
    }
    bool ControllaTestaDoc(int, TDataSet *) override { return true; }
    bool CompletaRigoDoc(int TipoDocumento, int, TDataSet *, TDataSet *, bool) override
    {
        Comuni << QStringLiteral("rigo %1").arg(TipoDocumento);
        return true;
    }
    bool ControllaRigoDoc(int, int, TDataSet *, TDataSet *) override { return true; }
    bool AggiornaDettagliDoc(int, TDataSet *, TDataSet *, TDataSet *) override { return true; }
    bool AggiornaRigheDoc(int, TDataSet *, TDataSet *) override { return true; }
    bool AggiornaTestaDoc(int, TDataSet *) override { return true; }
};

class TRegistriOrdiniProva : public TLottiProva {
public:
    bool TestContoTp(TDataSet *, TDataSet *, const QString &Codice, const QString &, int, TDateTime) override
    {
        // Refuses without a message and whatever the account type, so any text shown in a test
        // comes from the step itself.
        return Codice != QLatin1String("C999");
    }
};

// A main window that holds only the login connection.
class TFinestraOrdiniProva : public IFinestraPrincipale {
public:
    // Not owned. It stays null until a test gives a connection, and ConnessioneLogin returns it as
    // it is.
    TXDatabase *Login = nullptr;
    QMdiArea *AreaMDI() const override { return nullptr; }
    void AttivaMdiChild(QWidget *) override {}
    void ChiudiMdiChild(QWidget *) override {}
    void MDIGetFocus(QWidget *, TDataSource *, TComandiRecord) override {}
    void ChildStateChange(QWidget *, TDataSource *) override {}
    void MDIChildClose(QWidget *) override {}
    QString kUltimaScelta() const override { return QString(); }
    void InizializzaProgressBar(int, const QString &) override {}
    void ChiudiProgressBar() override {}
    TXDatabase *ConnessioneLogin() const override { return Login; }
};

// The base fixture's shared generator still exists beside Gen; the offer and order tests use Gen.
struct DittaGeneratoreOrdini : DittaGeneratore {
    TGeneraOrdiniProva Gen;
    TRegistriOrdiniProva Registri;
    // Created without an owner, so these pointers delete the modules: Orc first, then Servizi,
    // both before the base part with Db.
    std::unique_ptr<TDMISBas> Servizi;
    std::unique_ptr<TDMISOrc> Orc;

    DittaGeneratoreOrdini()
    {
        // The account code ignores case, so "c001" finds C001 and cannot be added as a second
        // customer.
        Esegui(QStringLiteral(
            "CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) COLLATE NOCASE NOT NULL "
            "PRIMARY KEY, RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', IdCausOfferta VARCHAR(3) NOT NULL DEFAULT '', "
            "IdCausOrdine VARCHAR(3) NOT NULL DEFAULT '', IdClienteFatt VARCHAR(8) NOT NULL DEFAULT '')"));
        Esegui(QStringLiteral("CREATE TABLE PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(10) "
                              "COLLATE NOCASE NOT NULL, RagioneSociale VARCHAR(80), PRIMARY KEY (IdContoTp, IdConto))"));
        Esegui(QStringLiteral("CREATE TABLE StatoConti (IdStato SMALLINT NOT NULL PRIMARY KEY, DsStato VARCHAR(50) NOT NULL "
                              "DEFAULT '')"));
        // Three billing cases: C001 is invoiced to C002, C002 names nobody, and C999, the refused
        // one, names itself.
        Esegui(QStringLiteral("INSERT INTO Clienti (IdConto, RagioneSociale, IdCausOfferta, IdCausOrdine, IdClienteFatt) "
                              "VALUES ('C001', 'Ferramenta Rossi', 'OF1', 'OR1', 'C002'), ('C002', 'Rossi Holding', '', '', ''), "
                              "('C999', 'Cliente bloccato', '', '', 'C999')"));
        Esegui(QStringLiteral("INSERT INTO CausaliOffCli (IdCausale, DsCausale, Serie) VALUES ('OF1', 'Offerta', 2), "
                              "('OF3', 'Offerta estero', 3)"));
        // OR1 and OR2 differ in series, order type and FlImpegnato, so a test can tell which
        // causal a head took its values from.
        Esegui(QStringLiteral("INSERT INTO CausaliOrdCli (IdCausale, DsCausale, Serie, IdTipoOrdine, FlImpegnato) VALUES "
                              "('OR1', 'Ordine', 1, 'STD', 1), ('OR2', 'Ordine campionatura', 4, 'CMP', 0)"));
        // Counters are kept by type, year and series: OF1 finds type 4 series 2 at 10, OR1 type 2
        // series 1 at 40, and OR2 type 2 series 4 at 0. Series 3, used by OF3, starts with no row.
        Esegui(QStringLiteral("INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, Progressivo) VALUES "
                              "(4, 2024, 2, 10), (2, 2024, 1, 40), (2, 2024, 4, 0)"));
        Gen.SetDatabase(&Db);
        // Takes the place of the base fixture's registries, so that C999 is refused from here on.
        InstallaServiziRegistri(&Registri);
        Servizi.reset(CreaDataModule<TDMISBas>(nullptr));
        Servizi->SetDatabase(&Db);
        Orc.reset(CreaDataModule<TDMISOrc>(nullptr));
        Orc->SetDatabase(&Db);
        UtenteCorrente().Codice = 4;
        UtenteCorrente().Data = EncodeDate(2024, 3, 5);
    }
    ~DittaGeneratoreOrdini() override
    {
        DefaultUtente().Clear();
        // A test may have installed a window of its own that ends with it, so the global pointer
        // is cleared. The current user is put back by the base destructor.
        ImpostaFinestraPrincipale(nullptr);
    }

    // A prepared head of the two kinds, in insertion as the generator holds it.
    static std::unique_ptr<TXCustomClientDataSet> TestaOrdOff(const QString &cliente, int giorno, int numero = 0,
                                                             const QString &causale = QString())
    {
        // The caller owns the dataset, which needs no table in the database. The day is in March
        // 2024, so giorno 5 gives 5 March; by default the number is 0 and the causal empty, as for
        // a head still to be completed.
        auto t = std::make_unique<TXCustomClientDataSet>();
        for (const char *n : {"Anno", "Serie", "Numero", "Mese", "IdLingua", "FlSospeso", "IdOpeApprovazione"})
            t->FieldDefs.Add(QLatin1String(n), ftInteger);
        for (const char *n : {"IdCausale", "IdClienteTp", "IdCliente", "IdClienteFattTp", "IdClienteFatt", "IdTipoOrdine"})
            t->FieldDefs.Add(QLatin1String(n), ftWideString, 8);
        t->FieldDefs.Add(QStringLiteral("RefInterno"), ftWideString, 50);
        for (const char *n : {"DataDocumento", "DataConsegna", "DataValidita", "DataApprovazione"})
            t->FieldDefs.Add(QLatin1String(n), ftDateTime);
        t->CreateDataSet();
        // Left in insertion and never posted, so a step can go on writing fields. Serie, Mese and
        // the other dates are not filled, which lets a test see what the step puts there.
        t->Append();
        t->FieldByName(QStringLiteral("Anno"))->SetAsInteger(2024);
        t->FieldByName(QStringLiteral("Numero"))->SetAsInteger(numero);
        t->FieldByName(QStringLiteral("IdCausale"))->SetAsString(causale);
        t->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
        t->FieldByName(QStringLiteral("IdClienteFattTp"))->SetAsString(QStringLiteral("CL"));
        t->FieldByName(QStringLiteral("IdCliente"))->SetAsString(cliente);
        t->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2024, 3, giorno));
        return t;
    }

    // The fields of a head as texts, in the order asked.
    static QStringList Campi(TDataSet *ds, std::initializer_list<const char *> nomi)
    {
        // A name that is not among the fields defined in TestaOrdOff cannot be asked of such a
        // head.
        QStringList r;
        for (const char *n : nomi)
            r << ds->FieldByName(QLatin1String(n))->AsString();
        return r;
    }

    int Progressivo(int tipo, int serie)
    {
        // The counter of 2024 as it stands in the table: type 2, series 1 gives 40 before any
        // order is numbered. A missing row also gives 0, the same as a counter still at 0.
        return Valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = %1 AND Anno = 2024 "
                                     "AND Serie = %2")
                          .arg(tipo)
                          .arg(serie))
            .toInt();
    }
};
