#pragma once
// Professional-fee invoices on the fixture company: service types and products, a customer with
// its language and contribution flag, the fee settings, a fee invoice's header (key 345) with its
// rows, and the cash-basis module's scratch query and SQL dataset that the fee steps borrow.

#include "ditta_totali_tabella.h"

#include "context/record_ditta.h"
#include "context/servizi_contabilita.h"
#include "data/formati.h"
#include "data/xdataset.h"

// The cash-basis module as the fee steps see it: only its two scratch datasets.
class BcsParcelleProva final : public IDMIBBcs {
public:
    // Both datasets are held by value and lent out as plain pointers, so a borrower must neither
    // delete them nor keep them past the fixture's life.
    TXQuery qAppo;
    TXSQLDataSet XSQLAppo;
    // The two datasets share the fixture's connection, so what they read and write is the same
    // database the helpers fill.
    explicit BcsParcelleProva(TXDatabase *db)
    {
        qAppo.SetDatabase(db);
        XSQLAppo.SetSQLConnection(db);
    }
    // The cash-basis calculations are inert: this one does nothing and the two below return 0, so
    // no collected amount ever reaches a total through them.
    void InitCalcoloIncassatoRS(const QString &, const QString &, TDateTime) override {}
    double CalcolaIncassatoClienti(int, int, int, TDateTime, TDateTime, const QString &) override { return 0; }
    double CalcolaIncassatoFornitori(bool, int, int, int, TDateTime, TDateTime, const QString &) override { return 0; }
    // Looks the dataset up by its exact name, upper and lower case included: "qAppo" gives the
    // query, while "qappo" gives null like any other unknown name.
    TDataSet *DataSet(const QString &nome) override
    {
        if (nome == QLatin1String("qAppo"))
            return &qAppo;
        if (nome == QLatin1String("XSQLAppo"))
            return &XSQLAppo;
        return nullptr;
    }
};

class ContabilitaParcelleProva final : public IServiziContabilita {
public:
    // Null until the fixture's constructor sets it, and not owned. Bcs() hands it out as it is, so
    // the assignment has to come before the service is installed.
    IDMIBBcs *B = nullptr;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBBcs *Bcs() override { return B; }
};

// The registries with the documents' fixed texts by language.
class RegistriParcelleProva final : public IServiziRegistri {
public:
    QHash<QString, QString> Voci; // "voce/lingua"
    bool MBASTestProdotto(int, const QString &) override { return false; }
    void RegistraLogEventi(const QString &, int, const QStringList &) override {}
    // Only document types 1 and 101 count as sales documents; every other type answers false.
    bool CheckIsDocumentoVendita(int tipo) override { return tipo == 1 || tipo == 101; }
    QString LeggiVoce(int Voce, int Lingua) override
    {
        // The key joins the two numbers with a slash, so text 12 in language 0 is looked up as
        // "12/0". A missing pair gives an empty string, with no fallback to another language.
        return Voci.value(QString::number(Voce) + QLatin1Char('/') + QString::number(Lingua));
    }
};

struct DittaTotaliParcelle : DittaTotaliTabella {
    // Db is inherited, so it already exists when this member is built and outlives it when the
    // fixture is torn down.
    BcsParcelleProva Bcs{&Db};
    ContabilitaParcelleProva Contabilita;
    IServiziContabilita *ContabilitaSalvata = ServiziContabilita();
    TXCustomClientDataSet TestaParc;
    // This copy and the decimals below are also taken before the body runs, so they hold the
    // values from before this class changes them.
    TApplConfig ApplConfigSalvata = ApplConfig;
    int DecimaliContoSalvati = Formati().GetDecimali(fnValoreIT);

    DittaTotaliParcelle()
    {
        Contabilita.B = &Bcs;
        InstallaServiziContabilita(&Contabilita);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        Formati().SetDecimali(fnValoreIT, 2);

        // All the field definitions must be added before CreateDataSet, which builds the dataset's
        // structure from them.
        for (const char *k : {"KFattCliT", "KParcellaT"})
            TestaParc.FieldDefs.Add(QLatin1String(k), ftInteger);
        TestaParc.FieldDefs.Add(QStringLiteral("IdDivisa"), ftString, 3);
        TestaParc.FieldDefs.Add(QStringLiteral("IdCliente"), ftString, 10);
        TestaParc.FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        TestaParc.FieldDefs.Add(QStringLiteral("Cambio"), ftFloat);
        TestaParc.FieldDefs.Add(QStringLiteral("IdEsenzione"), ftString, 5);
        // What the ordinary totals write back to the header.
        TestaParc.FieldDefs.Add(QStringLiteral("SpeseIncasso"), ftFloat);
        TestaParc.FieldDefs.Add(QStringLiteral("Scadenzario"), ftMemo);
        for (int i = 1; i <= 12; ++i) {
            // Pads the number to two digits, so 1 gives Scadenza01, Rata01 and IdTipoMov01, and 12
            // gives Scadenza12 and its companions.
            const QString n = QString::number(i).rightJustified(2, QLatin1Char('0'));
            TestaParc.FieldDefs.Add(QStringLiteral("Scadenza") + n, ftDateTime);
            TestaParc.FieldDefs.Add(QStringLiteral("Rata") + n, ftFloat);
            TestaParc.FieldDefs.Add(QStringLiteral("IdTipoMov") + n, ftString, 3);
        }
        TestaParc.CreateDataSet();
        TestaParc.Append();
        // The same number goes into both key fields, so the one header serves whether the engine
        // is told to use KFattCliT or KParcellaT.
        TestaParc.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(345);
        TestaParc.FieldByName(QStringLiteral("KParcellaT"))->SetAsInteger(345);
        TestaParc.FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
        TestaParc.FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000001"));
        TestaParc.FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 3, 10));
        TestaParc.FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
        TestaParc.Post();
        // The parameters hold only a pointer to this member, so a change a test makes to TestaParc
        // is seen by whatever reads P.DST.
        P.DST = &TestaParc;
        P.FlTipoDocumento = 1;
        P.FlTipoDoc = 2;
        P.FlSoggettoRDA = 1;

        // The header reader's names of the fee tables, as the engine sets them.
        Totali->Testa = [this](TXParam_TotaliDocs &) {
            TDMICalcoloTotaliDocs &e = *Totali;
            const bool nota = e.FlTipoTotaliProForma == 1;
            e.NomeTabellaTotali = nota ? QStringLiteral("PAParcelleTot") : QStringLiteral("FattureCliTot");
            e.NomeTabellaTotaliTmp = nota ? QStringLiteral("t_PAParcelleTotali") : QStringLiteral("t_FattureCliTot");
            e.NomeRifTeste = nota ? QStringLiteral("KParcellaT") : QStringLiteral("KFattCliT");
            // NomeRifTeste must be set first, because both keys start with it: for an invoice this
            // one becomes "KFattCliT;TipoRecord;Progressivo".
            e.ChiaveTotali = e.NomeRifTeste + QStringLiteral(";TipoRecord;Progressivo");
            e.ChiaveTotaliIVA = e.NomeRifTeste + QStringLiteral(";TipoRecord;Codice");
            e.NomeOnorari = QStringLiteral("Onorari");
            e.NomeSpese = QStringLiteral("Spese");
            e.NomeAnticipazioni = QStringLiteral("Anticipazioni");
            e.NomeBollo = QStringLiteral("Bollo");
            e.NomeTotRa = QStringLiteral("TotRA");
            e.NomeDsRA = QStringLiteral("DsRA");
            e.NomeCP = QStringLiteral("CP");
            e.NomeDsCP = QStringLiteral("DsCP");
            e.NomeDsIVA = QStringLiteral("DsIVA");
            e.NomeNettoPagare = QStringLiteral("NettoPagare");
        };

        // CREATE TABLE IF NOT EXISTS leaves a table that is already there with its own columns, so
        // most inserts name theirs. The one into PATipiPrestazioni names none and depends on that
        // table having exactly five columns in this order.
        Esegui(QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS Articoli (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsProdotto VARCHAR(100) NOT NULL DEFAULT '', IdTipoPrestazione VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS Clienti (IdConto VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(80) NOT NULL DEFAULT '', IdLingua SMALLINT NOT NULL DEFAULT 0,
    FlNoAddCassaPrev SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS Conti (IdConto VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsConto VARCHAR(60) NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDivisa VARCHAR(30), DecValore SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise (IdDivisa, DsDivisa, DecValore) VALUES ('EUR', 'Euro', 2);
INSERT INTO PATipiPrestazioni VALUES ('ON', 'Onorari', 0, 1, 1), ('SP', 'Spese', 1, 0, 0),
    ('AN', 'Anticipazioni', 2, 0, 0), ('ONX', 'Onorari senza ritenuta', 0, 0, 1);
INSERT INTO Articoli (IdProdotto, DsProdotto, IdTipoPrestazione) VALUES ('CONSULENZA', 'Consulenza', 'ON'),
    ('TRASFERTA', 'Spese di trasferta', 'SP'), ('BOLLI', 'Marche anticipate', 'AN'),
    ('PARERE', 'Parere', 'ONX'), ('LIBRO', 'Libro', '');
INSERT INTO Clienti (IdConto, RagioneSociale, IdLingua) VALUES ('00000001', 'Studio Rossi', 0);
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Iva 22%', 22), ('10', 'Iva 10%', 10),
    ('E15', 'Esente art. 15', 0), ('N1', 'Non imponibile', 0);
INSERT INTO Conti (IdConto, DsConto) VALUES ('0703001', 'Ricavi sospesi');
)"));
        // The options are one text with a name=value pair on each line, so the line breaks inside
        // the literal are part of the format.
        Config(QStringLiteral("SPAR"), QStringLiteral("01"),
               QStringLiteral("FlParcellazione=1\nPercAssogCassaPrevidenza=100\nAliquotaCassaPrevidenza=4\n"
                              "FlCPSoggettaRA=1\nFlCPSoggettaIVA=1\nIdIva=22\nPercAssogRA=100\nAliquotaRA=20"));
        // The currencies are read again with the euro's decimals.
        if (DMIBase)
            if (TDataSet *div = DMIBase->DataSet(QStringLiteral("lkDivise")))
                div->Close();
        // One instalment carrying the full 100 percent, which agrees with the single SCD record
        // that TotaliOrdinari writes.
        D().MaxRate = 1;
        Totali->VTPerc[0] = 100;
    }
    ~DittaTotaliParcelle() override
    {
        // The body of a destructor runs before the members are destroyed, so the global pointer is
        // moved away from Contabilita while that object still exists.
        InstallaServiziContabilita(ContabilitaSalvata);
        ApplConfig = ApplConfigSalvata;
        Formati().SetDecimali(fnValoreIT, DecimaliContoSalvati);
    }

    // A row of the invoice 345.
    void RigaParc(int n, const QString &prodotto, double importo)
    {
        // The amount is written with two decimals and a dot whatever the locale, so 1000 becomes
        // 1000.00 in the SQL.
        Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, IdProdotto, ImportoNN) "
                              "VALUES (345, %1, '%2', %3);")
                   .arg(n)
                   .arg(prodotto)
                   .arg(importo, 0, 'f', 2));
    }
    // A stored totals record of the invoice 345.
    void RecordParc(const QString &codice, int progressivo, double i1, double i2 = 0, double i3 = 0,
                    const QString &cod = QString())
    {
        // Placeholders 4 to 6 appear twice, so each amount is stored both as Importo and as
        // Controvalore, which fits the header's exchange rate of 1. NumRata follows the
        // progressive number for SCD records only: ("SCD", 1, 1222, 0, 1222) stores instalment 1,
        // while a TDC record with the same number stores 0.
        Esegui(QStringLiteral("INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Codice, Importo1, "
                              "Importo2, Importo3, Controvalore1, Controvalore2, Controvalore3, NumRata) "
                              "VALUES (345, '%1', %2, '%3', %4, %5, %6, %4, %5, %6, %7);")
                   .arg(codice)
                   .arg(progressivo)
                   .arg(cod)
                   .arg(i1, 0, 'f', 2)
                   .arg(i2, 0, 'f', 2)
                   .arg(i3, 0, 'f', 2)
                   .arg(codice == QLatin1String("SCD") ? progressivo : 0));
    }
    // The ordinary totals of a fee invoice of 1,000.00 at 22 % with a stamp of 2.00, one instalment.
    void TotaliOrdinari()
    {
        // The figures have to agree with each other: 1,000.00 at 22 % gives 220.00 of VAT, and
        // with the stamp of 2.00 the document total and its instalment come to 1,222.00. Changing
        // one means changing the others.
        RecordParc(QStringLiteral("IVA"), 1, 1000, 220, 0, QStringLiteral("22"));
        RecordParc(QStringLiteral("TII"), 1, 1000, 220);
        RecordParc(QStringLiteral("TDC"), 1, 1222);
        RecordParc(QStringLiteral("SCD"), 1, 1222, 0, 1222);
        // The stamp is set in the engine's working data, as no record written above holds it on
        // its own, although the 1,222.00 includes it.
        D().BolloEsenzione = 2;
    }
};
