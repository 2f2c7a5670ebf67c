/*
 * Sets up a throwaway database and the global settings around it, so that tests can work out
 * packaging contributions on known figures. The SQL text goes to the base class first, then the
 * constructor writes the settings, and only after that creates the contribution module on the
 * finished company. Heads are built in memory, apart from the database, and refer to its accounts
 * by code. ApplConfig is shared by the whole process, so it is saved at construction and put back
 * on destruction.
 */
#pragma once
// A temporary company for the packaging contribution: the document services' company with the
// accounts it reads, the contribution's settings switched on for the module "SCON", a product of
// two materials (70 % plastic, 30 % paper), one whose whole weight goes on its first material,
// the contributions of Italy in euro, and the module over the company connection.
#include "ditta_documenti_servizi.h"

#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "documents/sales/dmis_con.h"

// The accounts cover the different outcomes: C1 is ordinary, C0 has the charge switched off, CX is
// excluded, and CF is a French account with no row in Clienti. Destination 1 of C1 is in France,
// while destination 2 has an empty nation.
inline QString SchemaContiConai()
{
    // With the rates for Italy, a weight of 10 of ART7030 splits into 7 of plastic at 1.5 and 3 of
    // paper at 0.5, that is 10.5 + 1.5 = 12. France has a rate for plastic only. All rates cover
    // the year 2026, so a head dated outside it finds none.
    return QStringLiteral(R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL,
    FlAddebitoConai SMALLINT NOT NULL DEFAULT 1, FlEsclusioneConai SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE Fornitori (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FO', IdConto VARCHAR(8) NOT NULL,
    FlAddebitoConai SMALLINT NOT NULL DEFAULT 1, FlEsclusioneConai SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdNazione VARCHAR(3),
    PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE Destinazioni (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdDestinazione INTEGER NOT NULL,
    IdNazione VARCHAR(3) NOT NULL DEFAULT '', PRIMARY KEY (IdContoTp, IdConto, IdDestinazione));
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 2, 2), ('USD', 'Dollaro USA', 2, 4);
INSERT INTO Clienti (IdContoTp, IdConto) VALUES ('CL', 'C1');
INSERT INTO Clienti (IdContoTp, IdConto, FlAddebitoConai) VALUES ('CL', 'C0', 0);
INSERT INTO Clienti (IdContoTp, IdConto, FlEsclusioneConai) VALUES ('CL', 'CX', 1);
INSERT INTO Fornitori (IdContoTp, IdConto) VALUES ('FO', 'F1');
INSERT INTO PianoConti VALUES ('CL', 'C1', 'IT'), ('CL', 'C0', 'IT'), ('CL', 'CX', 'IT'), ('CL', 'CF', 'FR'),
    ('FO', 'F1', 'IT');
INSERT INTO Destinazioni VALUES ('CL', 'C1', 1, 'FR'), ('CL', 'C1', 2, '');
INSERT INTO CPMaterialiT VALUES ('PL', 'Plastica'), ('CA', 'Carta'), ('LE', 'Legno');
INSERT INTO CPMaterialiD (IdMateriale, DsMateriale, IdTipoMateriale, IdIva, IdContoRicavoTp, IdContoRicavo)
    VALUES ('PL01', 'Film estensibile', 'PL', '22', 'RI', '58010001'), ('CA01', 'Cartone ondulato', 'CA', '22', 'RI', '58010002'),
           ('LE01', 'Pallet', 'LE', '22', 'RI', '58010003');
INSERT INTO CPTipiImballaggi VALUES ('SCA', 'Scatola');
INSERT INTO CPArticoliConai VALUES ('ART7030', 'PL01', 70, 0), ('ART7030', 'CA01', 30, 0),
    ('ARTPAL', 'CA01', 20, 0), ('ARTPAL', 'LE01', 80, 0), ('ARTNO', 'PL01', 100, 1);
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, FlGesConai, FlTipoImballaggio) VALUES
    ('ART7030', 'Detersivo', 'PZ', 1, 0), ('ARTPAL', 'Bancale di bottiglie', 'PZ', 1, 1), ('ARTNO', 'Sfuso', 'PZ', 1, 0),
    ('ARTLIB', 'Libero', 'PZ', 0, 0);
INSERT INTO CPContributiNazione VALUES ('IT', 'EUR', 'PL', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1.5),
    ('IT', 'EUR', 'CA', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0.5),
    ('IT', 'EUR', 'LE', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 0.8),
    ('FR', 'EUR', 'PL', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 2.25);
)");
}

struct DittaConai : DittaDocumentiServizi {
    std::unique_ptr<TDMISCon> Con;
    // The copy is taken after the base class has been built and before the constructor body
    // changes ApplConfig, so it holds the values to go back to.
    TApplConfig ApplPrima = ApplConfig;

    // The extra SQL is run after the schema, so a test can add rows to these tables or refer to
    // them.
    explicit DittaConai(const QString &altro = QString()) : DittaDocumentiServizi(SchemaContiConai() + altro)
    {
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SCON")});
        // There is one general switch and one for each document module; both kinds are turned on
        // here.
        Config(QStringLiteral("SCON"), QStringLiteral("01"),
               QStringLiteral("FlGesConai=1\nFlGesConaiSVEN=1\nFlGesConaiSORC=1\nFlGesConaiSOFC=1\nFlGesConaiSACQ=1\n"
                              "FlGesConaiSORF=1"));
        Config(QStringLiteral("BBAS"), QStringLiteral("03"), QStringLiteral("IdDivisaEuro=EUR\nIdNazioneDef=IT"));
        Con.reset(CreaDataModule<TDMISCon>(nullptr));
        Con->SetDatabase(&Db);
        ApplConfig.SegnoSconto = 1;
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        // Five discounts match the fields Sconto1 to Sconto5 that TestaConai puts on the head.
        ApplConfig.NumScontiR = 5;
        ApplConfig.NumScontiT = 5;
    }
    ~DittaConai() override
    {
        // The module is released here, while the base class still holds the database it is
        // connected to.
        Con.reset();
        ApplConfig = ApplPrima;
    }

    // A head of a sales document in memory.
    static std::unique_ptr<TXCustomClientDataSet> TestaConai(const QString &tipo, const QString &conto,
                                                             TDateTime data = EncodeDate(2026, 6, 15))
    {
        // The account code goes into both the customer and the supplier field, so one head serves
        // sales and purchases alike. The default date, 15 June 2026, lies within the period of the
        // rates. Discounts, causal and destination are left unset for the test to fill.
        auto t = std::make_unique<TXCustomClientDataSet>();
        for (const char *c : {"IdClienteTp", "IdCliente", "IdFornitoreTp", "IdFornitore", "IdCausale", "IdDivisa"})
            t->FieldDefs.Add(QLatin1String(c), ftWideString, 10);
        for (const char *c : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento", "Cambio"})
            t->FieldDefs.Add(QLatin1String(c), ftFloat);
        t->FieldDefs.Add(QStringLiteral("IdDestinazione"), ftInteger);
        t->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        t->CreateDataSet();
        t->Append();
        t->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(tipo);
        t->FieldByName(QStringLiteral("IdCliente"))->SetAsString(conto);
        t->FieldByName(QStringLiteral("IdFornitoreTp"))->SetAsString(QStringLiteral("FO"));
        t->FieldByName(QStringLiteral("IdFornitore"))->SetAsString(conto);
        t->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
        t->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
        t->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(data);
        // The record is posted, so a test that wants to change a field must call Edit first.
        t->Post();
        return t;
    }
};
