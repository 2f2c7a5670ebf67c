/*
 * Builds on the base company but replaces its generator with one that keeps the real delivery-note
 * and invoice steps and intercepts the common operations beneath them. Each interception either
 * answers by itself or passes the call to the base class, depending on one switch. The fixture's
 * constructor changes the registered class, installs its own registries, creates the service
 * modules on the same database and then loads accounts, causals and counters. Tests usually start
 * from TestaFat, which gives a head still in insertion, call the steps on it and compare fields,
 * recorded calls and messages.
 */
#pragma once
// The fixture company for delivery notes and invoices: the generator's own delivery-note and
// invoice steps over common operations that, while FatComuniFinte is set, only record how they
// were called, so that what the kinds add is seen by itself; the document services, the sales
// rules and the stock engine on the company; customers, a processing supplier, causals, numbering.
#include "ditta_generatore.h"

#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "data/lookup_table.h"
#include "documents/sales/dmis_ven.h"
#include "warehouse/stock/dmib_mag.h"

// The overrides are virtual, so the inherited steps reach them without knowing. In real mode each
// names the base class in its call, as a plain call would come back to itself.
class TGeneraFattureProva : public TDMIGeneraDocumenti {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TGeneraFattureProva(QObject *owner = nullptr) : TDMIGeneraDocumenti(owner) {}

    // True from the start. A test sets it to false to run the real common operations, and nothing
    // is then added to FatChiamate.
    bool FatComuniFinte = true;
    // Each entry is the operation's name with its type arguments, as "CompletaRigoDoc 0 0". The
    // row and detail updates leave no entry.
    QStringList FatChiamate;

protected:
    bool CompletaTestaDoc(int TipoAnagrafica, TDataSet *dsTesta, bool FlBonifici, bool AggScontiT) override
    {
        if (!FatComuniFinte)
            return TDMIGeneraDocumenti::CompletaTestaDoc(TipoAnagrafica, dsTesta, FlBonifici, AggScontiT);
        FatChiamate << QStringLiteral("CompletaTestaDoc %1").arg(TipoAnagrafica);
        return true;
    }
    bool ControllaTestaDoc(int TipoAnagrafica, TDataSet *dsTesta) override
    {
        if (!FatComuniFinte)
            return TDMIGeneraDocumenti::ControllaTestaDoc(TipoAnagrafica, dsTesta);
        FatChiamate << QStringLiteral("ControllaTestaDoc %1").arg(TipoAnagrafica);
        // The one faked operation that can refuse: a head of year 1979 fails and one of 1980
        // passes, with no message, so a test can see what a step does after a refused head.
        return dsTesta->FieldByName(QStringLiteral("Anno"))->AsInteger() >= 1980;
    }
    bool CompletaRigoDoc(int TipoDocumento, int TipoAnagrafica, TDataSet *dsTesta, TDataSet *dsRigo,
                         bool AssegnaPrezzo) override
    {
        if (!FatComuniFinte)
            return TDMIGeneraDocumenti::CompletaRigoDoc(TipoDocumento, TipoAnagrafica, dsTesta, dsRigo, AssegnaPrezzo);
        FatChiamate << QStringLiteral("CompletaRigoDoc %1 %2").arg(TipoDocumento).arg(TipoAnagrafica);
        // Type 0 is linked by KBolleCliT and any other type by KFattCliT. Even when faked, the key
        // is copied from head to row, since the row would otherwise belong to no document.
        const QString chiave = TipoDocumento == 0 ? QStringLiteral("KBolleCliT") : QStringLiteral("KFattCliT");
        dsRigo->FieldByName(chiave)->SetAsVariant(dsTesta->FieldByName(chiave)->AsVariant());
        return true;
    }
    bool ControllaRigoDoc(int TipoDocumento, int TipoAnagrafica, TDataSet *dsTesta, TDataSet *dsRigo) override
    {
        if (!FatComuniFinte)
            return TDMIGeneraDocumenti::ControllaRigoDoc(TipoDocumento, TipoAnagrafica, dsTesta, dsRigo);
        FatChiamate << QStringLiteral("ControllaRigoDoc %1 %2").arg(TipoDocumento).arg(TipoAnagrafica);
        return true;
    }
    // Answers true without a record, so a test cannot tell from FatChiamate whether it was called.
    bool AggiornaRigheDoc(int TipoDocumento, TDataSet *dsTesta, TDataSet *dsRigo) override
    {
        if (!FatComuniFinte)
            return TDMIGeneraDocumenti::AggiornaRigheDoc(TipoDocumento, dsTesta, dsRigo);
        return true;
    }
    bool AggiornaTestaDoc(int TipoDocumento, TDataSet *dsTesta) override
    {
        if (!FatComuniFinte)
            return TDMIGeneraDocumenti::AggiornaTestaDoc(TipoDocumento, dsTesta);
        FatChiamate << QStringLiteral("AggiornaTestaDoc %1").arg(TipoDocumento);
        return true;
    }
    bool AggiornaDettagliDoc(int TipoDocumento, TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) override
    {
        if (!FatComuniFinte)
            return TDMIGeneraDocumenti::AggiornaDettagliDoc(TipoDocumento, dsTesta, dsRigo, dsDettaglio);
        return true;
    }
};

// The registries as far as these documents need them: account "RIFIUTATO" is refused, the
// warehouse proposed for a row is the causal's, else the product's, else 1.
class TRegistriFatture : public TLottiProva {
public:
    // Accounts in the order they were tested, type first: type "CL", code "C001" and flag 1 give
    // "CL C001 1".
    QStringList ContiProvati;
    bool TestContoTp(TDataSet *, TDataSet *, const QString &Codice, const QString &CodiceTp, int FlagTest,
                     TDateTime) override
    {
        // Recorded before the refusal, so "RIFIUTATO" is listed as well.
        ContiProvati << QStringLiteral("%1 %2 %3").arg(CodiceTp, Codice).arg(FlagTest);
        if (Codice == QLatin1String("RIFIUTATO")) {
            MostraMessaggio(QStringLiteral("Conto rifiutato"), mtWarning, mbOK);
            return false;
        }
        return true;
    }
    // The OSS regime from a date on: customer C001 is then a private customer of another EU country.
    TDateTime InizioOSS = 0;
    // With InizioOSS at 0 the regime is off for every date; otherwise the starting day itself is
    // already inside it.
    bool IsDataValidaOSS(TDateTime AData) override { return InizioOSS != 0 && AData >= InizioOSS; }
    // The date is not looked at here: C001 gives 1 even before InizioOSS, so the period depends on
    // IsDataValidaOSS alone.
    int CalcolaTipoRegimeOSSDocumento(const QString &AIdCliente, int, TDateTime) override
    {
        return AIdCliente == QLatin1String("C001") ? 1 : 0;
    }
    void AssegnaMagazzinoRigo(int, int, const QString &, int, int IdMagCausale, int IdMagProdotto,
                              TField *CampoMagazzino) override
    {
        CampoMagazzino->SetAsInteger(IdMagCausale != 0 ? IdMagCausale : IdMagProdotto != 0 ? IdMagProdotto : 1);
    }
};

// The base constructor has already run in full, with its own generator and registries, so this one
// first undoes those two and keeps the database, products and context.
struct DittaGeneratoreFatture : DittaGeneratore {
    TGeneraFattureProva *Fat = nullptr;
    TRegistriFatture Registri;
    // Owner of the three modules below, whose pointers are therefore never deleted here. It is
    // destroyed before the base part, so the modules go while Db still exists.
    QObject Proprietario;
    TDMISBas *Bas = nullptr;
    TDMISVen *Ven = nullptr;
    TDMIBMag *Mag = nullptr;

    DittaGeneratoreFatture()
    {
        // The base fixture's instance has to go before the class is changed. Modulo pointed to it
        // and is set to null, so tests on this fixture must use Fat.
        TDMIGeneraDocumenti::RilasciaIstanza();
        Modulo = nullptr;
        RegistraClasseKP7DataModule(QStringLiteral("TDMIGENERADOCUMENTI"), TGeneraFattureProva::staticMetaObject);
        Fat = static_cast<TGeneraFattureProva *>(TDMIGeneraDocumenti::Instance());
        Fat->SetDatabase(&Db);
        InstallaServiziRegistri(&Registri);
        Bas = CreaDataModule<TDMISBas>(&Proprietario);
        Bas->SetDatabase(&Db);
        Ven = CreaDataModule<TDMISVen>(&Proprietario);
        Ven->SetDatabase(&Db);
        Mag = CreaDataModule<TDMIBMag>(&Proprietario);
        Mag->SetDatabase(&Db);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
        UtenteCorrente().Codice = 4;
        // The date lies inside the 2024 warehouse period and after the last invoice date in
        // ProtIva, 1 March.
        UtenteCorrente().Data = EncodeDate(2024, 3, 5);
        // The series tie causals to counters: BV uses series 2, which stands at 40, and BL series
        // 3, at 6; FV uses register series 1, at 120, and RF series 4, at 30. Customer C001 has
        // default causals and C002 has none, so both cases can be tried. The PianoConti rows name
        // no columns and depend on the order in which the table is declared just above.
        EseguiScriptSQL(Db, QStringLiteral(R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    IdCausBolla VARCHAR(3) NOT NULL DEFAULT '', IdCausFattura VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE Fornitori (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    IdCausBolla VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdISO VARCHAR(2) NOT NULL DEFAULT '',
    PartitaIVA VARCHAR(30) NOT NULL DEFAULT '', CodiceFiscale VARCHAR(16) NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE IF NOT EXISTS Marche (IdCliente VARCHAR(8) NOT NULL, IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    Marca1 VARCHAR(40) NOT NULL DEFAULT '', Marca2 VARCHAR(40) NOT NULL DEFAULT '', MarcheEstese TEXT,
    PRIMARY KEY (IdCliente, IdDestinazione));
INSERT INTO Clienti (IdConto, IdCausBolla, IdCausFattura) VALUES ('C001', 'BV', 'FV'), ('C002', '', '');
INSERT INTO Fornitori (IdConto) VALUES ('F001');
INSERT INTO PianoConti VALUES ('CL', 'C001', 'IT', '01234567890', ''), ('CL', 'C002', 'IT', '', '');
INSERT INTO Magazzini (IdMagazzino, IdFornitore) VALUES (1, ''), (2, ''), (7, 'F001'), (5, 'F001');
INSERT INTO CausaliBolleCli (IdCausale, Serie, IdCausaleMaga, IdMagSpedizione) VALUES ('BV', 2, 'VEN', 1);
INSERT INTO CausaliBolleCli (IdCausale, Serie, TipoAnagrafica, FlTrasferimento, FlLavorazione, FlDataPartenza,
    FlGeneraFattura, FlGesPrezzo) VALUES ('BL', 3, 1, 1, 1, 1, 0, 0);
INSERT INTO CausaliBolleCli (IdCausale, Serie, FlTrasferimento) VALUES ('BT', 2, 1);
INSERT INTO CausaliFattCli (IdCausale, SerieRegistro, FlTipoRegistro, IdCausaleMaga) VALUES ('FV', 1, 1, 'VEN');
INSERT INTO CausaliFattCli (IdCausale, SerieRegistro, FlTipoRegistro, FlRicFiscale) VALUES ('RF', 4, 3, 4);
INSERT INTO CausaliMagaz (IdCausale, FlClasse, FlTipoCausale, FlEsistenza) VALUES ('VEN', 1, 1, -1);
INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, Progressivo) VALUES (0, 2024, 2, 40), (0, 2024, 3, 6);
INSERT INTO ProtIva (Anno, Serie, NumUltFatturaV, NUltFTRegistroV, DataUltFatturaV) VALUES (2024, 1, 120, 120, '2024-03-01 00:00:00');
INSERT INTO ProtIva (Anno, Serie, NumUltFatturaCR, NumUltCorr) VALUES (2024, 4, 30, 30);
INSERT INTO ProtMagazzino (Esercizio, DataInizio, DataFine, Progressivo) VALUES (2024, '2024-01-01 00:00:00', '2024-12-31 00:00:00', 6);
INSERT INTO TipiRigo (TipoRigo) VALUES (1), (5);
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlProdotto, FlQuantita, FlClasseRigo) VALUES (0, 1, 1, 1, 0), (0, 5, 0, 0, 2),
    (1, 1, 1, 1, 0);
)"));
        // Has to follow the script, which inserts the row types and their settings.
        InizializzaCacheTipiRigoDoc();
    }
    ~DittaGeneratoreFatture() override
    {
        SvuotaCacheTipiRigoDoc();
        DefaultUtente().Clear();
        ImpostaOraCorrente(0);
        // Registri is destroyed before the base destructor runs, so leaving this to the base would
        // keep a pointer to a dead object in between.
        InstallaServiziRegistri(nullptr);
    }

    // An empty head of the kind's table, being inserted, with the fields the tests give.
    TDataSet *TestaFat(const char *tabella, const QVariantMap &campi)
    {
        // The dataset belongs to the generator's module. It comes back not posted, so the test
        // decides whether to post or cancel.
        TDataSet *t = Fat->DataSetModulo(QLatin1String(tabella));
        ApriAggiornaDataSet(*t);
        t->Append();
        // A QVariantMap is walked in alphabetical order of its keys, not in the order the test
        // wrote them, which counts if setting one field changes another.
        for (auto i = campi.cbegin(); i != campi.cend(); ++i)
            t->FieldByName(i.key())->SetAsVariant(i.value());
        return t;
    }
    // The messages shown, one a line (readable when a test fails).
    std::string TestiFat() const { return Mostrati().join(QLatin1Char('\n')).toStdString(); }
    static std::string TestiFat(const QStringList &testi) { return testi.join(QLatin1Char('\n')).toStdString(); }
    // Joins the fields with a bar so that one comparison covers them all, as in "2024|2|41"; an
    // empty field leaves nothing between two bars.
    QString CampiFat(TDataSet *ds, const QStringList &nomi)
    {
        QStringList r;
        for (const QString &n : nomi)
            r << ds->FieldByName(n)->AsString();
        return r.join(QLatin1Char('|'));
    }
};
