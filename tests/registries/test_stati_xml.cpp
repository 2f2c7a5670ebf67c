// Electronic invoices and orders (recipients, states, captions and colours, the print selections),
// the IBAN, the barcodes of a product changing state, the lot traceability register and the users
// of the suite's ERP on a login database.
#include "ditta_registri.h"

#include "context/parametri_config_auto.h"
#include "data/client_dataset.h"
#include "login_prova.h"

#include <gtest/gtest.h>

namespace
{

// Extends the base company with the tables of the electronic documents and of the lot register,
// and opens a second database for the users. What the module answers also depends on the detected
// parameters and on the user's enabled modules, which the tests change between calls through
// Rilevati and Moduli.
struct StatiXml : DittaRegistri {
    // Declared before Login so that the connection is destroyed before its directory is removed.
    QTemporaryDir DirLogin;
    TXDatabase Login;

    StatiXml()
    {
        // Invoice XML 3 has KFattCliT 0, so it can be reached only through the FELFattureTeste row
        // that links it to 30. Orders 1 to 4 have an XML row, while 6 to 8 have only a head and
        // are told apart by date and destination. 'D''Angelo' is there for the queries that must
        // escape a quote. In DettQtaDoc, row 1 of document 1 carries two lots, and row 2 a lot
        // that BLCElementi does not know.
        Esegui(QStringLiteral(R"(
CREATE TABLE FEFattureXML (KFattXML INTEGER NOT NULL PRIMARY KEY, KFattCliT INTEGER NOT NULL DEFAULT 0,
    FlOrigine SMALLINT NOT NULL DEFAULT 0, FlTipoCliente SMALLINT NOT NULL DEFAULT 0,
    FlStatoFattura SMALLINT NOT NULL DEFAULT 0, FlInviata SMALLINT NOT NULL DEFAULT 0);
INSERT INTO FEFattureXML VALUES (1, 10, 0, 1, 4, 1), (2, 11, 1, 0, 2, 1), (3, 0, 0, 0, 1, 1);
-- The accounting invoice 30 was issued with the sales invoice whose XML is 3.
INSERT INTO FELFattureTeste (KFatturaT, KFattXML, KFattCliT) VALUES (1, 3, 30);
CREATE TABLE FEFattureCTXML (KFattAutT INTEGER NOT NULL PRIMARY KEY, FlStatoFattura SMALLINT NOT NULL DEFAULT 0,
    FlInviata SMALLINT NOT NULL DEFAULT 0);
INSERT INTO FEFattureCTXML VALUES (5, 6, 1);
CREATE TABLE NSOOrdiniXML (KOrdiniCliT INTEGER NOT NULL PRIMARY KEY, FlTipoOrdine SMALLINT NOT NULL DEFAULT 0,
    FlStatoOrdine SMALLINT NOT NULL DEFAULT 0, FlInviato SMALLINT NOT NULL DEFAULT 0);
INSERT INTO NSOOrdiniXML VALUES (1, 2, 0, 0), (2, 2, 2, 1), (3, 0, 5, 0), (4, 2, 1, 1);
CREATE TABLE NSORecapiti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdDestinazione SMALLINT NOT NULL,
    DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL, EndPointIDCL VARCHAR(80) NOT NULL DEFAULT '');
INSERT INTO NSORecapiti VALUES ('CL', 'C1', 0, '2026-01-01 00:00:00', '2026-06-30 00:00:00', '0201:IT01234567897'),
('CL', 'C1', 2, '2026-01-01 00:00:00', '2100-12-31 00:00:00', '0201:AMM');
CREATE TABLE FERecapiti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdDestinazione SMALLINT NOT NULL,
    Recapito VARCHAR(7) NOT NULL DEFAULT '', DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL);
CREATE VIEW vFERecapiti AS SELECT IdContoTp, IdConto, IdDestinazione, Recapito, DataInizio, DataFine FROM FERecapiti;
INSERT INTO FERecapiti VALUES ('CL', 'C1', 0, 'UFABCD', '2026-01-01 00:00:00', '2026-06-30 00:00:00'),
('CL', 'C1', 0, 'UFNEW1', '2026-07-01 00:00:00', '2100-12-31 00:00:00'),
('CL', 'D''Angelo', 1, 'M5UXCR1', '2020-01-01 00:00:00', '2100-12-31 00:00:00');
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdDestinazione,
    IdDestinazioneAmm) VALUES (6, 'OC', 2026, 1, 6, '2026-03-10 00:00:00', 'C1', 1, 2),
(7, 'OC', 2026, 1, 7, '2026-08-10 00:00:00', 'C1', 0, 0), (8, 'OC', 2026, 1, 8, '2026-03-10 00:00:00', 'C1', 0, 0);

CREATE TABLE ArticoliCliFor (KArtCF INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL,
    IdConto VARCHAR(8) NOT NULL DEFAULT '', IdProdotto VARCHAR(22) NOT NULL, DsCodProdotto VARCHAR(40) NOT NULL,
    TipoCodice SMALLINT NOT NULL DEFAULT 0, FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO ArticoliCliFor VALUES (1, 'MG', '', 'A1', '8001', 1, 0), (2, 'CL', 'C1', 'A1', 'RX-1', 0, 0),
(3, 'MG', '', 'A2', '8002', 1, 1);
INSERT INTO VMVariantiBC (KVMVariantiBC, IdProdotto, IdVariante, FlUtilizzo) VALUES (1, 'A1', 'ROSSO', 0), (2, 'A1', 'BLU', 0);

INSERT INTO CausaliBolleFor (IdCausale, IdCausaleMaga) VALUES ('BF', 'CAR'), ('BX', 'SCA'), ('BN', '');
INSERT INTO CausaliFattFor (IdCausale) VALUES ('FF');
CREATE TABLE CausaliMagaz (IdCausale VARCHAR(3) NOT NULL PRIMARY KEY, DsCausale VARCHAR(40) NOT NULL DEFAULT '');
INSERT INTO CausaliMagaz VALUES ('CAR', 'Carico'), ('SCA', 'Scarico'), ('RET', 'Rettifica'), ('TRA', 'Trasf.');
CREATE TABLE BLCCausaliMaga (IdCausale VARCHAR(3) NOT NULL PRIMARY KEY, FlTipoMovimento SMALLINT NOT NULL DEFAULT 0);
INSERT INTO BLCCausaliMaga VALUES ('CAR', 0), ('SCA', 1), ('RET', 3);
CREATE TABLE BLCElementi (IdProdotto VARCHAR(22) NOT NULL, IdLotto VARCHAR(20) NOT NULL,
    FlInviato SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdProdotto, IdLotto));
INSERT INTO BLCElementi VALUES ('A1', 'L1', 0), ('A1', 'L2', 2), ('A2', 'L1', 1);
CREATE TABLE DettQtaDoc (FlTipoDocumento SMALLINT NOT NULL, KTestaDoc INTEGER NOT NULL, KRigoDoc INTEGER NOT NULL,
    Progressivo INTEGER NOT NULL, IdLotto VARCHAR(20) NOT NULL DEFAULT '',
    PRIMARY KEY (FlTipoDocumento, KTestaDoc, KRigoDoc, Progressivo));
INSERT INTO DettQtaDoc VALUES (10, 1, 1, 1, 'L1'), (10, 1, 1, 2, 'L2'), (10, 1, 2, 1, 'L9'), (99, 0, 5, 1, 'L1');
)"));
        Contesto->ParametriConfigAuto = CreaParametriConfigAuto();
        Login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(DirLogin, Login);
        Login.ExecuteDirect(QStringLiteral(
            "INSERT INTO Utenti (IdUtente, DsUtente) VALUES (1, 'Amministratore'), (2, 'Operatore'), (3, 'Ospite'), "
            "(4, 'Altra ditta')"));
        // For company DEMO and application 1, only users 1 and 2 have a group other than 0. User 3
        // has group 0 there and a real group only under application 90; user 4 belongs to the
        // other company.
        Login.ExecuteDirect(QStringLiteral(
            "INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente) VALUES (1, 'DEMO', 1, 1), "
            "(1, 'DEMO', 2, 2), (1, 'DEMO', 0, 3), (90, 'DEMO', 1, 3), (1, 'ALTRA', 1, 4)"));
        UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
    }
    // Leaves no module enabled, so those a test turned on do not carry over to a later test that
    // reads the same user.
    ~StatiXml() override { UtenteCorrente().Moduli.Clear(); }

    // Returns the live object, so a change made through it counts from the module's next call.
    TXParametriConfigAuto &Rilevati() { return *Contesto->ParametriConfigAuto; }
    // Replaces the whole list instead of adding to it: Moduli({"BNSO"}) also turns off a BFEL
    // enabled before.
    void Moduli(std::initializer_list<const char *> m)
    {
        UtenteCorrente().Moduli.Clear();
        for (const char *c : m)
            UtenteCorrente().Moduli.Add(QLatin1String(c));
    }
};

TEST_F(StatiXml, AttivazioneERecapiti)
{
    EXPECT_FALSE(Modulo->FatturaXMLAttiva());
    EXPECT_FALSE(Modulo->OrdineXMLAttivo());
    // Both conditions are needed, the detected flag and the enabled module. With the flags alone
    // the invoices stay off; BFEL then turns on the invoices but not the orders.
    Rilevati().FlTorvaFattureAttivo = true;
    Rilevati().FlTorvaOrdiniAttivo = true;
    EXPECT_FALSE(Modulo->FatturaXMLAttiva());
    Moduli({"BFEL"});
    EXPECT_TRUE(Modulo->FatturaXMLAttiva());
    EXPECT_FALSE(Modulo->OrdineXMLAttivo());
    Moduli({"BNSO"});
    EXPECT_TRUE(Modulo->OrdineXMLAttivo());
    // The other half of the condition: BNSO is still enabled, but without the flag the orders are
    // off again.
    Rilevati().FlTorvaOrdiniAttivo = false;
    EXPECT_FALSE(Modulo->OrdineXMLAttivo());

    // The fraction puts the time at 14:24, as in a document date that carries an hour.
    const TDateTime marzo = EncodeDate(2026, 3, 10) + 0.6, luglio = EncodeDate(2026, 7, 1);
    EXPECT_EQ(Modulo->GetRecapitoPA(QStringLiteral("CL"), QStringLiteral("C1"), 0, marzo), QStringLiteral("UFABCD"));
    // The row ends on 30 June at midnight, yet 21:36 of that day still finds it: the last day
    // counts in full, so the time must not enter the comparison.
    EXPECT_EQ(Modulo->GetRecapitoPA(QStringLiteral("CL"), QStringLiteral("C1"), 0, EncodeDate(2026, 6, 30) + 0.9),
              QStringLiteral("UFABCD"));
    // The first day of the next row is already included, so the two periods meet without a gap.
    EXPECT_EQ(Modulo->GetRecapitoPA(QStringLiteral("CL"), QStringLiteral("C1"), 0, luglio), QStringLiteral("UFNEW1"));
    EXPECT_EQ(Modulo->GetRecapitoPA(QStringLiteral("CL"), QStringLiteral("D'Angelo"), 1, marzo), QStringLiteral("M5UXCR1"));
    EXPECT_EQ(Modulo->GetRecapitoPA(QStringLiteral("CL"), QStringLiteral("C1"), 0, EncodeDate(2025, 12, 31)), QString());
    // Destination 3 has no row, and the answer is empty: there is no fallback to the recipient of
    // destination 0.
    EXPECT_EQ(Modulo->GetRecapitoPA(QStringLiteral("CL"), QStringLiteral("C1"), 3, marzo), QString());
    EXPECT_EQ(Modulo->GetRecapitoOrdineXML(QStringLiteral("CL"), QStringLiteral("C1"), 0, marzo),
              QStringLiteral("0201:IT01234567897"));
    // The order recipient of destination 0 ends in June with no successor, while that of
    // destination 2 is still valid in July.
    EXPECT_EQ(Modulo->GetRecapitoOrdineXML(QStringLiteral("CL"), QStringLiteral("C1"), 0, luglio), QString());
    EXPECT_EQ(Modulo->GetRecapitoOrdineXML(QStringLiteral("CL"), QStringLiteral("C1"), 2, luglio),
              QStringLiteral("0201:AMM"));
}

TEST_F(StatiXml, StatoDelleFattureEDegliOrdini)
{
    const auto fattura = [&](TXFlOrigineDocBFV origine, int k) {
        // Starts from a value that no case expects, so an output left unwritten shows in the text.
        // When nothing is found the three outputs must become -1.
        int stato = 7, inviata = 7, tipo = 7;
        const bool r = Modulo->CheckStatoFattureXML(origine, k, stato, inviata, tipo);
        return QStringLiteral("%1 %2 %3 %4").arg(int(r)).arg(stato).arg(inviata).arg(tipo);
    };
    // The accounting invoice is found through its sales invoice only with the hub's newer versions.
    Rilevati().TorvaFattureVersione = 124;
    EXPECT_EQ(fattura(odKP7Ven, 10), QStringLiteral("1 4 1 1"));
    EXPECT_EQ(fattura(odAltreFonti, 11), QStringLiteral("1 2 1 0"));
    // Document 11 exists, but with FlOrigine 1: the key alone is not enough, the origin must match
    // too.
    EXPECT_EQ(fattura(odKP7Ven, 11), QStringLiteral("0 -1 -1 -1"));
    EXPECT_EQ(fattura(odKP7Con, 30), QStringLiteral("0 -1 -1 -1"));
    Rilevati().TorvaFattureVersione = 125;
    // From version 125 the number 30 leads through FELFattureTeste to XML 3, whose state is 1,
    // sent 1 and customer type 0. With 124 the same call found nothing.
    EXPECT_EQ(fattura(odKP7Con, 30), QStringLiteral("1 1 1 0"));
    // The newer version must leave the direct search by sales invoice as it was.
    EXPECT_EQ(fattura(odKP7Ven, 10), QStringLiteral("1 4 1 1"));
    EXPECT_EQ(fattura(odKP7Ven, 99), QStringLiteral("0 -1 -1 -1"));

    int stato = 9, inviata = 9;
    EXPECT_TRUE(Modulo->CheckStatoFattureCTXML(5, stato, inviata));
    EXPECT_EQ(QStringLiteral("%1 %2").arg(stato).arg(inviata), QStringLiteral("6 1"));
    // The variables still hold 6 and 1 from the call above, so this also shows that a failed
    // search overwrites them with -1.
    EXPECT_FALSE(Modulo->CheckStatoFattureCTXML(6, stato, inviata));
    EXPECT_EQ(QStringLiteral("%1 %2").arg(stato).arg(inviata), QStringLiteral("-1 -1"));

    // The last number is the received flag, which follows FlTipoOrdine: order 3 has type 0 and
    // gives 1, orders 1 and 2 have type 2 and give 0.
    const auto ordine = [&](int k) {
        int s = 9, i = 9, r = 9;
        const bool t = Modulo->CheckStatoOrdineXML(k, s, i, r);
        return QStringLiteral("%1 %2 %3 %4").arg(int(t)).arg(s).arg(i).arg(r);
    };
    EXPECT_EQ(ordine(1), QStringLiteral("1 0 0 0"));
    EXPECT_EQ(ordine(2), QStringLiteral("1 2 1 0"));
    EXPECT_EQ(ordine(3), QStringLiteral("1 5 0 1"));
    EXPECT_EQ(ordine(9), QStringLiteral("0 -1 -1 -1"));
}

TEST_F(StatiXml, DiciturEColoriDegliStati)
{
    const struct {
        int stato, inviata;
        const char *dicitura;
        // Colours for a first argument of 0 and of 1. With 0, states 4 to 7 take the same grey as
        // a missing document, although their captions are the same for both.
        int coloreAltri, colorePA;
    } fatture[] = {
        {0, 0, "Da inviare", 0xC0C0C0, 0xC0C0C0},
        {0, 1, "In attesa di notifiche", 0xFFFFFF, 0xFFFFFF},
        {1, 1, "Scartata", 0x0000FF, 0x0000FF},
        {2, 1, "Consegnata", 0x008000, 0x00FFFF},
        {3, 1, "Non consegnata", 0x00FF00, 0xC0DCC0},
        {4, 1, "Accettata", 0x808080, 0x008000},
        {5, 1, "Respinta", 0x808080, 0x000080},
        {6, 1, "Decorrenza termini", 0x808080, 0x808000},
        {7, 1, "Impossibilità di recapito", 0x808080, 0x00FF00},
        {-1, -1, "Documento XML non generato", 0x808080, 0x808080},
        {99, 0, "Documento XML non generato", 0x808080, 0x808080},
    };
    for (const auto &f : fatture) {
        // The captions hold accented letters in UTF-8, which QLatin1String would turn into other
        // characters.
        EXPECT_EQ(Modulo->SetCaptionStatoFattureXML(f.stato, f.inviata), QString::fromUtf8(f.dicitura)) << f.stato;
        EXPECT_EQ(Modulo->SetColorStatoFattureXML(0, f.stato, f.inviata), f.coloreAltri) << f.stato;
        EXPECT_EQ(Modulo->SetColorStatoFattureXML(1, f.stato, f.inviata), f.colorePA) << f.stato;
    }
    const struct {
        // A received flag of 1 wins over the other two: state 3 with sent 1 reads "Ricevuto",
        // while the same state without it reads "Mancata consegna". A flag of -1, from an order
        // not found, does not count as received.
        int stato, inviato, ricevuto;
        const char *dicitura;
        int colore;
    } ordini[] = {
        {0, 0, 0, "Da inviare", 0xC0C0C0},
        {0, 0, 1, "Ricevuto", 0x808000},
        {3, 1, 1, "Ricevuto", 0x808000},
        {0, 1, 0, "In attesa di notifiche", 0xFFFFFF},
        {1, 1, 0, "Scartato", 0x0000FF},
        {2, 1, 0, "Consegnato", 0x008000},
        {3, 1, 0, "Mancata consegna", 0xC0DCC0},
        {4, 1, 0, "Impossibilità di recapito", 0x00FF00},
        {5, 0, 0, "Validato", 0x00FFFF},
        {-1, -1, -1, "Documento XML non presente", 0x808080},
        {99, 1, 0, "Documento XML non presente", 0x808080},
    };
    for (const auto &o : ordini) {
        EXPECT_EQ(Modulo->SetCaptionStatoOrdineXML(o.stato, o.inviato, o.ricevuto), QString::fromUtf8(o.dicitura))
            << o.stato << o.ricevuto;
        EXPECT_EQ(Modulo->SetColorStatoOrdineXML(o.stato, o.inviato, o.ricevuto), o.colore) << o.stato << o.ricevuto;
    }
    // Red is in the low byte.
    EXPECT_EQ(ColoreDaTColor(0x0000FF), QColor(255, 0, 0));
    // Blue 0x80, green 0x80, red 0. The colour below has equal red and blue, so it could not
    // reveal the two being swapped.
    EXPECT_EQ(ColoreDaTColor(0x808000), QColor(0, 128, 128));
    EXPECT_EQ(ColoreDaTColor(0xC0DCC0), QColor(192, 220, 192));
}

TEST_F(StatiXml, SelezioniDiStampaPerStatoXml)
{
    // Orders: 1 to send, 2 sent and delivered, 3 received, 4 sent and discarded; 6 without XML with a
    // recipient of its administrative destination, 7 without XML after its recipient's end, 8
    // without XML whose destination has a recipient only until June.
    const struct {
        // A positive selection is compared with the state of the XML: 1 passes order 4 and 2
        // passes order 2. The negative ones are groups: -1 to send, -2 sent whatever the state, -3
        // without XML but with a valid recipient, -4 received, -5 no filter. Selection 0 passes
        // none of these orders, even though order 1 is in state 0.
        int selezione;
        const char *passano;
    } casi[] = {
        {-5, "1 2 3 4 6 7 8 9"}, {-1, "1"}, {-2, "2 4"}, {1, "4"}, {2, "2"}, {0, ""},
        {-4, "3"},               {-3, "6 8"},
    };
    for (const auto &c : casi) {
        QStringList passano;
        // Order 9 is in neither table the fixture fills, so it can pass only the selection that
        // checks nothing. Order 7 is dated August, after the June end of its recipient, and stays
        // out of -3.
        for (int k : {1, 2, 3, 4, 6, 7, 8, 9})
            if (Modulo->CheckStatoOrdineXMLStampa(k, c.selezione))
                passano << QString::number(k);
        EXPECT_EQ(passano.join(QLatin1Char(' ')), QLatin1String(c.passano)) << c.selezione;
    }
}

TEST_F(StatiXml, IbanEBarcodeDelProdottoCheCambiaStato)
{
    // The parts are given in the order they are joined: country, check digits, CIN, ABI, CAB and
    // account, 27 characters in all.
    TIbanElementi iban{QStringLiteral("IT"), QStringLiteral("60"), QStringLiteral("X"), QStringLiteral("05428"),
                       QStringLiteral("11101"), QStringLiteral("000000123456")};
    EXPECT_EQ(Modulo->SetCampiIban(iban), QStringLiteral("IT60X0542811101000000123456"));
    // Empty parts are skipped, neither padded nor refused: the text goes straight from "IT60" to
    // the CAB "11101".
    iban.CIN.clear();
    iban.ABI.clear();
    EXPECT_EQ(Modulo->SetCampiIban(iban), QStringLiteral("IT6011101000000123456"));
    iban.Inizializza();
    EXPECT_EQ(Modulo->SetCampiIban(iban), QString());

    // The flags of the articles' barcodes, a slash, then those of the variants, both by key. The
    // third article flag belongs to A2 and starts at 1, so it would betray an update that touched
    // other products.
    const auto stati = [&]() -> QString {
        return Righe(QStringLiteral("SELECT FlUtilizzo FROM ArticoliCliFor ORDER BY KArtCF")) + QLatin1Char('/') +
               Righe(QStringLiteral("SELECT FlUtilizzo FROM VMVariantiBC ORDER BY KVMVariantiBC"));
    };
    const struct {
        // Only state 1 matters: entering it sets the flags to 1, leaving it sets them to 0, and
        // any other change, or 1 to 1, writes nothing and answers false. The cases run on the same
        // rows, so each "dopo" depends on the cases before it.
        int da, a;
        bool esito;
        const char *dopo;
    } cambi[] = {
        {0, 1, true, "1|1|1/0|0"}, {1, 1, false, "1|1|1/0|0"}, {1, 2, true, "0|0|1/0|0"},
        {3, 1, true, "1|1|1/0|0"}, {1, 3, true, "0|0|1/0|0"},  {0, 2, false, "0|0|1/0|0"},
        {-1, 99, false, "0|0|1/0|0"},
    };
    for (const auto &c : cambi) {
        EXPECT_EQ(Modulo->CheckBarcodeObsoleto(c.da, c.a, QStringLiteral("A1")), c.esito) << c.da << c.a;
        EXPECT_EQ(stati(), QLatin1String(c.dopo)) << c.da << c.a;
    }
    // With the apparel module the variants' barcodes follow.
    UtenteCorrente().Moduli.Add(QStringLiteral("MBAS"));
    EXPECT_TRUE(Modulo->CheckBarcodeObsoleto(2, 1, QStringLiteral("A1")));
    EXPECT_EQ(stati(), QStringLiteral("1|1|1/1|1"));
    // A product without barcodes; the last update decides the answer.
    EXPECT_FALSE(Modulo->CheckBarcodeObsoleto(1, 0, QStringLiteral("D'Angelo")));
    EXPECT_FALSE(Modulo->AggiornaBarcode(0, QStringLiteral("NO")));
    // A2 has a barcode and no variants: the answer is still true, and the flags of A1 stay as they
    // were.
    EXPECT_TRUE(Modulo->AggiornaBarcode(0, QStringLiteral("A2")));
    EXPECT_EQ(stati(), QStringLiteral("1|1|0/1|1"));
}

TEST_F(StatiXml, RegistroDiTracciabilita)
{
    // The answer is the causal's FlTipoMovimento, here 1, or -1 when BLCCausaliMaga has no row for
    // it. TRA exists as a warehouse causal but is not listed there.
    EXPECT_EQ(Modulo->BLCCheckCausaleAttiva(QStringLiteral("SCA")), 1);
    EXPECT_EQ(Modulo->BLCCheckCausaleAttiva(QStringLiteral("TRA")), -1);
    EXPECT_EQ(Modulo->BLCCheckCausaleAttiva(QStringLiteral("D'X")), -1);
    const struct {
        // Type 10 goes from the supplier's causal to its warehouse causal and accepts movement
        // type 0 only: BF leads to CAR and passes, BX leads to SCA, of type 1, and does not. Type
        // 99 takes the warehouse causal directly and accepts both 0 and 1, but not the 3 of RET.
        int tipo;
        const char *causale;
        bool atteso;
    } causali[] = {{10, "BF", true},  {10, "BX", false}, {10, "BN", false}, {10, "ZZ", false}, {11, "FF", false},
                   {99, "CAR", true}, {99, "SCA", true}, {99, "RET", false}, {99, "TRA", false}, {1, "BF", false}};
    for (const auto &c : causali)
        EXPECT_EQ(Modulo->BLCTestCausaleDoc(c.tipo, QLatin1String(c.causale)), c.atteso) << c.tipo << c.causale;

    // With the register off every answer is -1.
    EXPECT_EQ(Modulo->BLCStatoProdotto(10, 1, QStringLiteral("BF"), QStringLiteral("A1"), 1), -1);
    EXPECT_EQ(Modulo->BLCStatoProdottoLotto(10, QStringLiteral("BF"), QStringLiteral("L1"), QStringLiteral("A1")), -1);
    // The calls above had valid arguments, so their -1 came from this flag alone.
    Rilevati().FlBlockChainAttivo = true;
    // Row 1 carries lots L1 and L2, which for A1 have states 0 and 2, and the answer is 2.
    EXPECT_EQ(Modulo->BLCStatoProdotto(10, 1, QStringLiteral("BF"), QStringLiteral("A1"), 1), 2);
    // For A2 only L1 is in the register, with state 1; L2 has no entry and does not spoil the
    // answer.
    EXPECT_EQ(Modulo->BLCStatoProdotto(10, 1, QStringLiteral("BF"), QStringLiteral("A2"), 1), 1);
    // Row 2 carries only lot L9, which the register does not have. The next two calls fail
    // earlier, on a causal that is not accepted and on an empty product.
    EXPECT_EQ(Modulo->BLCStatoProdotto(10, 1, QStringLiteral("BF"), QStringLiteral("A1"), 2), -1);
    EXPECT_EQ(Modulo->BLCStatoProdotto(10, 1, QStringLiteral("BX"), QStringLiteral("A1"), 1), -1);
    EXPECT_EQ(Modulo->BLCStatoProdotto(10, 1, QStringLiteral("BF"), QString(), 1), -1);
    // State 0 is a real answer, a lot present in the register, and must not be confused with the
    // -1 of nothing found.
    EXPECT_EQ(Modulo->BLCStatoProdotto(99, 0, QStringLiteral("CAR"), QStringLiteral("A1"), 5), 0);
    // Here the lot comes from the caller, so L2 gives its own state. An unknown lot, an empty one
    // or a causal outside the register gives -1.
    EXPECT_EQ(Modulo->BLCStatoProdottoLotto(10, QStringLiteral("BF"), QStringLiteral("L2"), QStringLiteral("A1")), 2);
    EXPECT_EQ(Modulo->BLCStatoProdottoLotto(10, QStringLiteral("BF"), QStringLiteral("L3"), QStringLiteral("A1")), -1);
    EXPECT_EQ(Modulo->BLCStatoProdottoLotto(10, QStringLiteral("BF"), QString(), QStringLiteral("A1")), -1);
    EXPECT_EQ(Modulo->BLCStatoProdottoLotto(99, QStringLiteral("TRA"), QStringLiteral("L1"), QStringLiteral("A1")), -1);
}

TEST_F(StatiXml, UtentiDellaDitta)
{
    const QString filtro = Modulo->GetFiltroRicercaUtentiKP7();
    // The text is compared to the blank, so any change of spacing in the condition fails here. The
    // subquery refers to Utenti.IdUtente, so it works only inside a query that reads Utenti.
    EXPECT_EQ(filtro, QStringLiteral(" ( SELECT COUNT( * )    FROM UtentiDitte    WHERE UtentiDitte.IdApplicazione = 1  "
                                     "    AND UtentiDitte.IdGruppoUtenti <> 0      AND UtentiDitte.IdDitta = N'DEMO'   "
                                     "  AND UtentiDitte.IdUtente = Utenti.IdUtente ) > 0"));
    // The condition selects the users a lookup of Utenti offers.
    QStringList scelti;
    // SQLite does not accept the N prefix on a string, so it is removed before the condition is
    // run on the login database.
    QSqlQuery q = Login.Esegui(QStringLiteral("SELECT IdUtente FROM Utenti WHERE ") +
                               QString(filtro).replace(QStringLiteral("N'"), QStringLiteral("'")) +
                               QStringLiteral(" ORDER BY IdUtente"));
    while (q.next())
        scelti << q.value(0).toString();
    EXPECT_EQ(scelti.join(QLatin1Char(' ')), QStringLiteral("1 2"));

    // User 0 means no user and gives an empty text, not the "inesistente" one.
    EXPECT_EQ(Modulo->GetDescrizioneUtenteKP7(0), QString());
    EXPECT_EQ(Modulo->GetDescrizioneUtenteKP7(2), QStringLiteral("Operatore"));
    // Users 3 and 4 do have a row in Utenti, but no valid group in this company, so they read the
    // same as 9, which has none.
    for (int u : {3, 4, 9})
        EXPECT_EQ(Modulo->GetDescrizioneUtenteKP7(u), QStringLiteral("*** Utente inesistente ***")) << u;

    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("IdUtente"), ftInteger);
    ds.CreateDataSet();
    // The record is left in insertion, since the field must be writable for the values set below.
    ds.Append();
    TField *campo = ds.FieldByName(QStringLiteral("IdUtente"));
    const struct {
        int utente;
        // When true, 0 is accepted. It relaxes nothing else: user 4 is refused even with it. A
        // refused 0 has its own message, different from that of an unknown user.
        bool zero;
        const char *errore;
    } casi[] = {{1, false, ""}, {2, true, ""}, {0, true, ""}, {0, false, "E' necessario inserire un utente valido"},
                {3, false, "Utente non valido"}, {4, true, "Utente non valido"}, {-7, false, "Utente non valido"}};
    for (const auto &c : casi) {
        campo->SetAsInteger(c.utente);
        EXPECT_EQ(ErroreDi([&] { Modulo->ValidaUtenteKP7(campo, c.zero); }), QLatin1String(c.errore)) << c.utente;
    }
    // A null field is treated like 0, with the same message.
    campo->Clear();
    EXPECT_EQ(ErroreDi([&] { Modulo->ValidaUtenteKP7(campo, false); }),
              QStringLiteral("E' necessario inserire un utente valido"));
    // Another company sees its own users only.
    UtenteCorrente().DatiDitta.Id = QStringLiteral("ALTRA");
    EXPECT_EQ(Modulo->GetDescrizioneUtenteKP7(4), QStringLiteral("Altra ditta"));
    EXPECT_EQ(Modulo->GetDescrizioneUtenteKP7(2), QStringLiteral("*** Utente inesistente ***"));
}

} // namespace
