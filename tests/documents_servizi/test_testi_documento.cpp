// The texts of a document: print e-mail addresses, destination wording and free address, the
// account checks, the print and product notes, expense-recovery descriptions and row references.
#include "ditta_documenti_servizi.h"

#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"

namespace
{
// The script creates five tables and also fills CfgNoteStampaDocs, Articoli, DescrLingua and
// VociRecupero, so it has to run after those four exist. The expectations below depend on these
// rows. C1 has destination 3 with FlTipo 1, which the destination check must not count, and
// destination 2, obsolete from 30 June 2026. Each Lotto of StampaDocProva is one print: 1 repeats
// the same account on two rows, 2 mixes two accounts, 3 to 5 hold provisional accounts, and 6 has
// no administrative destination. Codes such as D'Angelo and O'K carry a quote to catch SQL built
// by joining strings.
const char *SchemaTestiDocumento = R"(
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdISO VARCHAR(2) NOT NULL DEFAULT '',
  PartitaIVA VARCHAR(20) NOT NULL DEFAULT '', CodiceFiscale VARCHAR(20) NOT NULL DEFAULT '', PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE Destinazioni (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) NOT NULL, IdDestinazione INTEGER NOT NULL,
  FlTipo SMALLINT NOT NULL DEFAULT 0, FlUtilizzo SMALLINT NOT NULL DEFAULT 0, DataObsoleto DATETIME,
  RagioneSociale VARCHAR(80) NOT NULL DEFAULT '', DatiAggiuntivi VARCHAR(80) NOT NULL DEFAULT '',
  Indirizzo VARCHAR(80) NOT NULL DEFAULT '', IdCap VARCHAR(10) NOT NULL DEFAULT '', Localita VARCHAR(60) NOT NULL DEFAULT '',
  IdProvincia VARCHAR(2) NOT NULL DEFAULT '', PRIMARY KEY (IdContoTp, IdConto, IdDestinazione));
CREATE TABLE ClientiProvv (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CP', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
  EMail VARCHAR(50) NOT NULL DEFAULT '', EMailPEC VARCHAR(80) NOT NULL DEFAULT '');
CREATE TABLE FornitoriProvv (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'FP', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
  EMail VARCHAR(50) NOT NULL DEFAULT '', EMailPEC VARCHAR(80) NOT NULL DEFAULT '');
CREATE TABLE StampaDocProva (Lotto INTEGER, IdContoTp VARCHAR(2), IdConto VARCHAR(8), IdDestinazione INTEGER,
  IdDestinazioneAmm INTEGER);
INSERT INTO PianoConti (IdContoTp, IdConto, IdISO, PartitaIVA, CodiceFiscale) VALUES
  ('CL', 'ESTERO', 'DE', '', ''), ('CL', 'ITALIA', '', '', ''), ('CL', 'IVA', 'IT', '01234567890', ''),
  ('CL', 'CF', 'IT', '', 'RSSMRA80A01H501U'), ('CL', 'D''Angelo', 'FR', '', '');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, FlTipo, FlUtilizzo, DataObsoleto, RagioneSociale, DatiAggiuntivi,
  Indirizzo, IdCap, Localita, IdProvincia) VALUES
  ('CL', 'C1', 1, 0, 0, NULL, 'Magazzino Nord', 'c/o Rossi', 'Via Po 1', '20100', 'Milano', 'MI'),
  ('CL', 'C1', 2, 0, 1, '2026-06-30 00:00:00', 'Deposito', '', 'Via Dora 2', '10100', 'Torino', 'TO'),
  ('CL', 'C1', 3, 1, 0, NULL, 'Sede amministrativa', '', '', '', '', ''),
  ('FO', 'F1', 1, 0, 0, NULL, 'Stabilimento', '', '', '', '', '');
INSERT INTO CfgNoteStampaDocs VALUES
  (1, '', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 2, 'Nota annuale B'),
  (-1, '', '2026-06-01 00:00:00', '2026-06-30 00:00:00', 1, 'Nota di giugno'),
  (1, 'FV', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1, 'Nota annuale A'),
  (1, '', '2025-01-01 00:00:00', '2026-12-31 00:00:00', 1, 'Nota lunga'),
  (1, 'FX', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1, 'Altra causale'),
  (2, '', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1, 'Altro tipo'),
  (1, '', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 3, ''),
  (1, '', '2027-01-01 00:00:00', '2027-12-31 00:00:00', 1, 'Futura');
INSERT INTO Articoli (IdProdotto, Note, FlNoteFisse) VALUES ('NOTE', 'Maneggiare con cura', 0), ('FISSE', 'Nota fissa', 1),
  ('O''K', 'Con apice', 0);
INSERT INTO DescrLingua (Tabella, Codice, IdLingua, Note) VALUES ('Articoli', 'NOTE', 2, 'Handle with care'), ('Articoli', 'NOTE', 3, '');
INSERT INTO VociRecupero (IdVoceRecupero, DsVoceRecupero) VALUES ('TRA', 'Spese di trasporto'), ('IMB', 'Imballo');
INSERT INTO ClientiProvv (IdConto, EMail, EMailPEC) VALUES ('P1', 'ordini@bianchi.it', 'bianchi@pec.it'), ('P2', '', 'verdi@pec.it');
INSERT INTO FornitoriProvv (IdConto, EMail, EMailPEC) VALUES ('FP1', 'vendite@neri.it', '');
INSERT INTO StampaDocProva VALUES (1, 'CL', 'C1', 1, 2), (1, 'CL', 'C1', 1, 2), (2, 'CL', 'C1', 1, 0), (2, 'CL', 'C2', 1, 0),
  (3, 'CP', 'P1', 0, 0), (4, 'CP', 'P2', 0, 0), (5, 'FP', 'FP1', 4, 0), (6, 'CL', 'C1', 1, 0);
)";

// The e-mail delivery settings as a script that records what it is asked.
class RecapitiProvaTesti : public IDMIBIdm, public IServiziContabilita {
public:
    bool TestIndirizzo(const QString &) override { return true; }
    TXlkTable *Lookup(const QString &) override { return nullptr; }
    // The log entry is "type account destination document type", so lot 1 printed as type 1 gives
    // "CL C1 2 1". An address comes back for C1 alone; for another account the caller receives an
    // empty string.
    QString GetIndirizzoEMail(const QString &tp, const QString &conto, int dest, int tipo) override
    {
        Richieste << QStringLiteral("%1 %2 %3 %4").arg(tp, conto).arg(dest).arg(tipo);
        return conto == QLatin1String("C1") ? QStringLiteral("c1@esempio.it") : QString();
    }
    // Entries start with "CC" so that a request for the copy list cannot be mistaken for one for
    // the main address. The answer does not depend on the account, so when the module returns an
    // empty copy list, the module itself has decided it.
    QString GetIndirizzoEMailCC(const QString &tp, const QString &conto, int dest, int tipo) override
    {
        Richieste << QStringLiteral("CC %1 %2 %3 %4").arg(tp, conto).arg(dest).arg(tipo);
        return QStringLiteral("copia@esempio.it");
    }
    IDMIBPos *Pos() override { return nullptr; }
    // One object plays both roles: the module reaches the address methods through Idm(), so both
    // kinds of request land in the same log.
    IDMIBIdm *Idm() override { return this; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }

    // Requests in call order. The tests compare the whole list, so they clear it before a group of
    // calls that is to be checked on its own.
    QStringList Richieste;
};

// Knows a single translation, TRA in language 2, so that other codes and languages exercise the
// fall-back to the untranslated description. It returns nothing for Articoli: the translated
// product note expected below comes from the DescrLingua rows of the script.
class RegistriProvaTesti : public IServiziRegistri {
public:
    bool MBASTestProdotto(int, const QString &) override { return false; }
    QString LeggiDescrizioneLingua(const QString &Tabella, const QString &Codice, int IdLingua) override
    {
        return Tabella == QLatin1String("VociRecupero") && Codice == QLatin1String("TRA") && IdLingua == 2
                   ? QStringLiteral("Freight")
                   : QString();
    }
};

// Joins the company database of the base class with the two scripted services and a query that
// stands for the dataset of a print. The services are members, so they live exactly as long as one
// test.
struct TestiDocumento : DittaDocumentiServizi {
    RecapitiProvaTesti Recapiti;
    RegistriProvaTesti Registri;
    TXSQLDataSet Stampa;

    // The base constructor receives the script first, so Db is already there when Stampa is
    // connected to it. The query text is set once; each print just changes the Lotto parameter.
    TestiDocumento() : DittaDocumentiServizi(QLatin1String(SchemaTestiDocumento))
    {
        InstallaServiziContabilita(&Recapiti);
        InstallaServiziRegistri(&Registri);
        Stampa.SetSQLConnection(&Db);
        Stampa.SetCommandText(QStringLiteral("SELECT * FROM StampaDocProva WHERE Lotto = :Lotto"));
    }
    // The body of a destructor runs before the members are destroyed, so both services are
    // unregistered while Recapiti and Registri still exist. Leaving them installed would keep
    // pointers to dead objects for the next test.
    ~TestiDocumento() override
    {
        InstallaServiziRegistri(nullptr);
        InstallaServiziContabilita(nullptr);
    }

    // Closes the query, changes the parameter and opens it again, so the rows really belong to the
    // requested lot. The same dataset is returned at every call: a new call replaces the rows of
    // the previous one, and the caller must not delete it. An unknown lot, such as 99, gives an
    // open dataset with no rows.
    TDataSet *StampaLotto(int lotto)
    {
        Stampa.Close();
        Stampa.Params.ParamByName(QStringLiteral("Lotto")).SetAsInteger(lotto);
        Stampa.Open();
        return &Stampa;
    }
};

// Builds an in-memory dataset with one posted row whose fields are all empty, ready for the caller
// to edit. The caller owns it.
std::unique_ptr<TXCustomClientDataSet> DatasetTesti(const QStringList &campi)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : campi) {
        // A name ending in ":i" becomes an integer field without the suffix: "FlTipoDest:i" gives
        // FlTipoDest. The others are strings of 80 characters, a width the row reference test
        // relies on. ConsegnaMerce needs more: the eight labels and seven line breaks of an empty
        // free address already take 100 characters.
        if (c.endsWith(QLatin1String(":i")))
            ds->FieldDefs.Add(c.chopped(2), ftInteger);
        else
            ds->FieldDefs.Add(c, ftWideString, c == QLatin1String("ConsegnaMerce") ? 1000 : 80);
    }
    ds->CreateDataSet();
    ds->Append();
    ds->Post();
    return ds;
}

TEST_F(TestiDocumento, IndirizziEMailDaStampa)
{
    const QString tp = QStringLiteral("IdContoTp"), conto = QStringLiteral("IdConto");
    // An invoice: the administrative destination first.
    EXPECT_EQ(Modulo->GetEMailAddressDaStampaDocs(StampaLotto(1), tp, conto, 1), QStringLiteral("c1@esempio.it"));
    // A purchase document: the destination only; a negative type: none.
    Modulo->GetEMailAddressDaStampaDocs(StampaLotto(1), tp, conto, 11);
    Modulo->GetEMailAddressDaStampaDocs(StampaLotto(1), tp, conto, -1);
    // No administrative destination: the destination.
    Modulo->GetEMailAddressDaStampaDocs(StampaLotto(6), tp, conto, 0);
    // The four calls in order: type 1 asks for administrative destination 2, type 11 for
    // destination 1, type -1 for destination 0, and lot 6, whose administrative destination is 0,
    // falls back to destination 1. The document type is passed on unchanged, even when it is
    // negative.
    EXPECT_EQ(Recapiti.Richieste, QStringList({"CL C1 2 1", "CL C1 1 11", "CL C1 0 -1", "CL C1 1 0"}));
    // Without this the four requests above would still be in the list, and the check that nothing
    // was asked for lot 2 would fail.
    Recapiti.Richieste.clear();

    // Two accounts in one print: no address, the settings not even asked.
    EXPECT_TRUE(Modulo->GetEMailAddressDaStampaDocs(StampaLotto(2), tp, conto, 1).isEmpty());
    EXPECT_TRUE(Modulo->GetEMailAddressCCDaStampaDocs(StampaLotto(2), tp, conto, 1).isEmpty());
    EXPECT_TRUE(Recapiti.Richieste.isEmpty());

    // A provisional customer's offer: its e-mail, else its certified e-mail; not for an order.
    EXPECT_EQ(Modulo->GetEMailAddressDaStampaDocs(StampaLotto(3), tp, conto, 4), QStringLiteral("ordini@bianchi.it"));
    // P2 has an empty EMail, so the certified address is taken instead.
    EXPECT_EQ(Modulo->GetEMailAddressDaStampaDocs(StampaLotto(4), tp, conto, 4), QStringLiteral("verdi@pec.it"));
    EXPECT_TRUE(Modulo->GetEMailAddressDaStampaDocs(StampaLotto(3), tp, conto, 2).isEmpty());
    // The supplier side of the same rule, with type 14 and the address read from FornitoriProvv.
    // The row has destination 4, which plays no part because that table holds one address per
    // account.
    EXPECT_EQ(Modulo->GetEMailAddressDaStampaDocs(StampaLotto(5), tp, conto, 14), QStringLiteral("vendite@neri.it"));

    // The copy list: the administrative destination for every type.
    Recapiti.Richieste.clear();
    EXPECT_EQ(Modulo->GetEMailAddressCCDaStampaDocs(StampaLotto(1), tp, conto, 11), QStringLiteral("copia@esempio.it"));
    // For the same lot and type 11 the main address asked for destination 1; the copy list asks
    // for 2, the administrative one.
    EXPECT_EQ(Recapiti.Richieste, QStringList({"CC CL C1 2 11"}));

    // Never an error: no rows, fields that are not there, a dataset without a statement.
    EXPECT_TRUE(Modulo->GetEMailAddressDaStampaDocs(StampaLotto(99), tp, conto, 1).isEmpty());
    EXPECT_TRUE(Modulo->GetEMailAddressDaStampaDocs(StampaLotto(1), QStringLiteral("Manca"), conto, 1).isEmpty());
    // This dataset has no fields and was not opened, so the module has to cope before it can read
    // an account at all.
    TXCustomClientDataSet vuoto;
    EXPECT_TRUE(Modulo->GetEMailAddressCCDaStampaDocs(&vuoto, tp, conto, 1).isEmpty());
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(TestiDocumento, DestinazioneEIndirizzoLibero)
{
    auto testa = DatasetTesti({QStringLiteral("FlTipoDest:i"), QStringLiteral("IdDestinazione:i"), QStringLiteral("RagSocDest"),
                               QStringLiteral("RagioneSociale"), QStringLiteral("ConsegnaMerce")});
    // Rewrites the whole row and posts it, so nothing remains from the previous case. It returns
    // the same dataset every time, therefore each result must be checked before the next call. The
    // two company names differ on purpose, to show which field the module has read.
    auto imposta = [&](int tipo, int id, const QString &consegna) {
        testa->Edit();
        testa->FieldByName(QStringLiteral("FlTipoDest"))->SetAsInteger(tipo);
        testa->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(id);
        testa->FieldByName(QStringLiteral("RagSocDest"))->SetAsString(QStringLiteral("Magazzino Nord srl"));
        testa->FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(QStringLiteral("Rossi spa"));
        testa->FieldByName(QStringLiteral("ConsegnaMerce"))->SetAsString(consegna);
        testa->Post();
        return testa.get();
    };
    const QString cl = QStringLiteral("CL"), c1 = QStringLiteral("C1");
    // With FlTipoDest 0 the result is empty, even though IdDestinazione is filled in.
    EXPECT_TRUE(Modulo->LeggiDatiDestinazioneDoc(0, cl, c1, imposta(0, 1, {}), {}).isEmpty());
    // A first argument of 0 asks for the short form, the destination number, a dash and a name.
    // The name comes from the field given as last argument, or from RagioneSociale when that is
    // empty, as the next case shows.
    EXPECT_EQ(Modulo->LeggiDatiDestinazioneDoc(0, cl, c1, imposta(1, 1, {}), QStringLiteral("RagSocDest")),
              QStringLiteral("1-Magazzino Nord srl"));
    EXPECT_EQ(Modulo->LeggiDatiDestinazioneDoc(0, cl, c1, imposta(1, 1, {}), {}), QStringLiteral("1-Rossi spa"));
    // A first argument of 1 asks for the full form, read from Destinazioni and not from the
    // document: the name is "Magazzino Nord", without the "srl" of the row. Postcode, town and
    // province share the last line, and the lines are joined by "\n" with no final break.
    EXPECT_EQ(Modulo->LeggiDatiDestinazioneDoc(1, cl, c1, imposta(1, 1, {}), {}),
              QStringLiteral("1-Magazzino Nord\nc/o Rossi\nVia Po 1\n20100 Milano MI"));
    // Destination 9 does not exist for C1; like number 0 below, it gives an empty text and not a
    // set of blank lines.
    EXPECT_TRUE(Modulo->LeggiDatiDestinazioneDoc(1, cl, c1, imposta(1, 9, {}), {}).isEmpty());
    EXPECT_TRUE(Modulo->LeggiDatiDestinazioneDoc(1, cl, c1, imposta(1, 0, {}), {}).isEmpty());
    // 2 is neither of the two forms, so the text is empty even for a valid destination.
    EXPECT_TRUE(Modulo->LeggiDatiDestinazioneDoc(2, cl, c1, imposta(1, 1, {}), {}).isEmpty());

    // The free address: eight lines with no final break, values on one line, "=" kept.
    tConsegnaMerce vuoto;
    // An empty address still writes all its labels, in this fixed order, so the text has the same
    // eight lines whatever is filled in.
    EXPECT_EQ(Modulo->SetConsegnaMerce(vuoto), QStringLiteral("RagioneSociale=\r\nDatiAggiuntivi=\r\nIndirizzo=\r\nIdCAP=\r\n"
                                                              "Localita=\r\nIdProvincia=\r\nNazione=\r\nIndirizzo2="));
    tConsegnaMerce c;
    c.RagioneSociale = QStringLiteral("Bar A=B");
    // The break inside the value must become a space. Kept as it is, it would add a ninth line to
    // the text and "Interno 4" would stand there without a label.
    c.DatiAggiuntivi = QStringLiteral("Scala B\r\nInterno 4");
    c.Indirizzo = QStringLiteral("Via Roma 3");
    c.IdCAP = QStringLiteral("00100");
    c.Localita = QStringLiteral("Roma");
    c.IdProvincia = QStringLiteral("RM");
    c.Nazione = QStringLiteral("IT");
    const QString testo = Modulo->SetConsegnaMerce(c);
    // Eight lines joined by seven breaks: the one inside DatiAggiuntivi is gone.
    EXPECT_EQ(testo.count(QStringLiteral("\r\n")), 7);
    // FlTipoDest 2 takes the address from ConsegnaMerce. The line reads "RagioneSociale=Bar A=B",
    // so the value is what follows the first "=", and the second one belongs to the name.
    EXPECT_EQ(Modulo->LeggiDatiDestinazioneDoc(0, cl, c1, imposta(2, 0, testo), {}), QStringLiteral("Bar A=B"));
    // The same four-line layout as a stored destination. Nazione is in the text, but "IT" does not
    // appear in the result.
    EXPECT_EQ(Modulo->LeggiDatiDestinazioneDoc(1, cl, c1, imposta(2, 0, testo), {}),
              QStringLiteral("Bar A=B\nScala B Interno 4\nVia Roma 3\n00100 Roma RM"));
    // With no text the layout remains: three breaks between four empty lines, and on the last one
    // the two spaces that separate postcode, town and province.
    EXPECT_EQ(Modulo->LeggiDatiDestinazioneDoc(1, cl, c1, imposta(2, 0, {}), {}), QStringLiteral("\n\n\n  "));
}

TEST_F(TestiDocumento, DestinazioniEControlloCodiciFatturazione)
{
    // The dates fall on either side of 30 June 2026, when destination 2 becomes obsolete: two
    // destinations count in May and one in July.
    const TDateTime maggio = EncodeDate(2026, 5, 1), luglio = EncodeDate(2026, 7, 1);
    // Check off: go on without reading.
    EXPECT_TRUE(Modulo->ControllaDestinazioni(QStringLiteral("CL"), QStringLiteral("C1"), maggio));
    // The setting must be changed after the first call, which shows that without it the check lets
    // the document through.
    Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlCheckDestinazione=1"));
    EXPECT_TRUE(Mostrati().isEmpty());
    // Two delivery destinations in use in May (one obsolete from July), No the default.
    EXPECT_FALSE(Modulo->ControllaDestinazioni(QStringLiteral("CL"), QStringLiteral("C1"), maggio));
    // Prepares the answer for the next question: index 0 means going on, so the July call returns
    // true. The calls before and after have no prepared answer and return false.
    Ui.RispondiIndice(0);
    EXPECT_TRUE(Modulo->ControllaDestinazioni(QStringLiteral("CL"), QStringLiteral("C1"), luglio));
    // The code is in lower case while the row has 'FO'; the type column of Destinazioni ignores
    // case, so the row is found. The supplier type also changes the wording of the question.
    EXPECT_FALSE(Modulo->ControllaDestinazioni(QStringLiteral("fo"), QStringLiteral("F1"), maggio));
    // A fatal check, because the lines below index the list from 0 to 2 and would read past its
    // end if a question were missing.
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 3);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo,
              QStringLiteral("Attenzione il cliente ha 2 destinazioni e non ne è stata specificata nessuna. Proseguo ?"));
    // Index 1 is the refusing button, so a user who just confirms does not go on without a
    // destination.
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].predefinito, 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[1].testo,
              QStringLiteral("Attenzione il cliente ha 1 destinazioni e non ne è stata specificata nessuna. Proseguo ?"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[2].testo,
              QStringLiteral("Attenzione il fornitore ha 1 provenienze e non ne è stata specificata nessuna. Proseguo ?"));
    // No destinations (a code with a quote too): go on silently.
    EXPECT_TRUE(Modulo->ControllaDestinazioni(QStringLiteral("CL"), QStringLiteral("D'Angelo"), maggio));
    // Still three: an account without destinations adds no question.
    EXPECT_EQ(Ui.MessaggiPersonalizzati.size(), 3);

    // One of the two codes is enough, as IVA and CF show. ITALIA has neither but passes, because
    // its country is empty; ESTERO (DE) and D'Angelo (FR) have a country and no codes, so they are
    // refused. NESSUNO is not in the table and gets the same error as an account without codes.
    struct Caso {
        const char *conto;
        bool valido;
    } casi[] = {{"ESTERO", false}, {"ITALIA", true}, {"IVA", true}, {"CF", true}, {"D'Angelo", false}, {"NESSUNO", false}};
    for (const Caso &c : casi) {
        QString errore;
        EXPECT_EQ(Modulo->CheckCodicePerFatturazione(QStringLiteral("CL"), QString::fromUtf8(c.conto), errore), c.valido)
            << c.conto;
        if (!c.valido) {
            EXPECT_EQ(errore, QStringLiteral("Partita IVA e codice fiscale non presenti per il conto CL - ") +
                                  QString::fromUtf8(c.conto));
            // The overload without the error argument reports the same refusal by throwing, and
            // its text must equal the one returned above. If it returns normally, ADD_FAILURE
            // records the case and the loop goes on.
            try {
                Modulo->CheckCodicePerFatturazione(QStringLiteral("CL"), QString::fromUtf8(c.conto));
                ADD_FAILURE() << c.conto;
            } catch (const std::exception &e) {
                EXPECT_EQ(TestoEccezione(e), errore);
            }
        } else {
            EXPECT_NO_THROW(Modulo->CheckCodicePerFatturazione(QStringLiteral("CL"), QString::fromUtf8(c.conto)));
        }
    }
}

// For FV on 2 March three notes apply, all ending on 31 December 2026. "Nota lunga" comes first
// because it starts in 2025; A and B start together and follow their progressives, 1 and 2. The
// rows for FX, for type 2 and for 2027 are left out, and the empty note leaves no blank line. The
// caller's fixed note goes before them.
TEST_F(TestiDocumento, NoteDiStampaEDelProdotto)
{
    // Invoices of causal FV in March: by end date, start date, progressive; empty notes skipped.
    EXPECT_EQ(Modulo->LeggiNoteDocumento(1, QStringLiteral("FV"), EncodeDate(2026, 3, 2), QStringLiteral("Nota fissa")),
              QStringLiteral("Nota fissa\r\nNota lunga\r\nNota annuale A\r\nNota annuale B"));
    // The type -1 row applies to type 1 as well, and it comes first because it ends on 30 June.
    // "Nota annuale A" is missing since it belongs to causal FV. With no fixed note the text does
    // not begin with a break.
    EXPECT_EQ(Modulo->LeggiNoteDocumento(1, QStringLiteral("D'A"), EncodeDate(2026, 6, 15), QString()),
              QStringLiteral("Nota di giugno\r\nNota lunga\r\nNota annuale B"));
    EXPECT_TRUE(Modulo->LeggiNoteDocumento(7, QString(), EncodeDate(2024, 1, 1), QString()).isEmpty());
    // The batch SQL Server runs, with the same three parameters.
    const QString tsql = TDMISBas::TestoXSQLLeggiNoteDoc(true);
    EXPECT_TRUE(tsql.startsWith(QStringLiteral("DECLARE @FlTipoDocumento int\nDECLARE @IdCausale Nvarchar( 3 )\n"
                                               "DECLARE @DataStampa datetime\nSET @FlTipoDocumento = :FlTipoDocumento\n"
                                               "SET @IdCausale = :IdCausale\nSET @DataStampa = :DataStampa\nSELECT Note\n")));
    EXPECT_TRUE(tsql.endsWith(QStringLiteral(" AND @DataStampa BETWEEN DataInizio AND DataFine\n"
                                             "ORDER BY DataFine, DataInizio, Progressivo")));
    // The other variant must be free of "@" variables, which belong to the SQL Server batch.
    EXPECT_FALSE(TDMISBas::TestoXSQLLeggiNoteDoc(false).contains(QLatin1Char('@')));

    EXPECT_EQ(Modulo->LeggiNoteDaProdottoEvaso(QStringLiteral("NOTE"), 0), QStringLiteral("Maneggiare con cura"));
    EXPECT_EQ(Modulo->LeggiNoteDaProdottoEvaso(QStringLiteral("NOTE"), 2), QStringLiteral("Handle with care"));
    // A translation row exists for language 3 but its note is empty, so it counts as no
    // translation and the base note is used.
    EXPECT_EQ(Modulo->LeggiNoteDaProdottoEvaso(QStringLiteral("NOTE"), 3), QStringLiteral("Maneggiare con cura"));
    EXPECT_EQ(Modulo->LeggiNoteDaProdottoEvaso(QStringLiteral("O'K"), 2), QStringLiteral("Con apice"));
    // The product has a note, but FlNoteFisse is 1 and such notes are not returned here.
    EXPECT_TRUE(Modulo->LeggiNoteDaProdottoEvaso(QStringLiteral("FISSE"), 0).isEmpty());
    EXPECT_TRUE(Modulo->LeggiNoteDaProdottoEvaso(QStringLiteral("MANCA"), 2).isEmpty());
    // The calls above obtained notes without this setting, so it is on unless set to 0. It stays
    // off for the rest of the test, which is why it comes after the other product cases.
    Config(QStringLiteral("SBAS"), QStringLiteral("01"), QStringLiteral("FlAssNoteProdEva=0"));
    EXPECT_TRUE(Modulo->LeggiNoteDaProdottoEvaso(QStringLiteral("NOTE"), 0).isEmpty());

    // The recovery item: the caller's description, else the table's; the translation when there is one.
    EXPECT_EQ(Modulo->LeggiDsVoceRecupero(QStringLiteral("TRA"), 0, QString()), QStringLiteral("Spese di trasporto"));
    EXPECT_EQ(Modulo->LeggiDsVoceRecupero(QStringLiteral("TRA"), 0, QStringLiteral("Trasporto")), QStringLiteral("Trasporto"));
    // A translation wins even over the description given by the caller, who sees "Freight" and not
    // "Trasporto".
    EXPECT_EQ(Modulo->LeggiDsVoceRecupero(QStringLiteral("TRA"), 2, QStringLiteral("Trasporto")), QStringLiteral("Freight"));
    // IMB has no translation and the caller gives no text, so the last resort is the table.
    EXPECT_EQ(Modulo->LeggiDsVoceRecupero(QStringLiteral("IMB"), 2, QString()), QStringLiteral("Imballo"));
    EXPECT_TRUE(Modulo->LeggiDsVoceRecupero(QStringLiteral("MANCA"), 0, QString()).isEmpty());
}

TEST_F(TestiDocumento, RiferimentoSulRigo)
{
    auto rigo = DatasetTesti({QStringLiteral("Descrizione"), QStringLiteral("NoteOrdine"), QStringLiteral("Note01"),
                              QStringLiteral("Note02"), QStringLiteral("Note")});
    // Seventy characters: 60 letters, then ten digits. The split falls after character 60, so the
    // digits are exactly the part that must reach the notes.
    const QString settanta = QString(60, QLatin1Char('R')) + QStringLiteral("0123456789");
    struct Caso {
        short tipo;
        QString testo;
        QStringList note; // NoteOrdine, Note01, Note02, Note
    };
    const QString resto = QStringLiteral("0123456789");
    // The type decides which notes receive the remainder: 2 and 12 fill NoteOrdine, Note01 and
    // Note02, while 16 fills Note01, Note02 and Note. An unknown type such as 99 fills none. The
    // last two cases fix the limit: 60 characters leave no remainder, 61 leave a single "T".
    const Caso casi[] = {
        {2, settanta, {resto, resto, resto, {}}},
        {12, settanta, {resto, resto, resto, {}}},
        {0, settanta, {{}, resto, resto, {}}},
        {1, settanta, {{}, {}, resto, {}}},
        {6, settanta, {{}, resto, {}, {}}},
        {16, settanta, {{}, resto, resto, resto}},
        {99, settanta, {{}, {}, {}, {}}},
        {2, QString(60, QLatin1Char('S')), {{}, {}, {}, {}}},
        {2, QString(61, QLatin1Char('T')), {QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("T"), {}}},
    };
    for (const Caso &c : casi) {
        // All cases share one row, so each field is cleared first; otherwise a remainder written
        // for type 2 would still be in NoteOrdine when type 0 is checked.
        for (const char *f : {"Descrizione", "NoteOrdine", "Note01", "Note02", "Note"})
            rigo->Edit(), rigo->FieldByName(QLatin1String(f))->Clear(), rigo->Post();
        Modulo->AssegnaRiferimentoARigoDocumento(c.tipo, rigo.get(), c.testo);
        // The description keeps the full text, not just its first 60 characters: 70 fit in the 80
        // of the field.
        EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("Descrizione")), c.testo) << c.tipo;
        EXPECT_EQ(QStringList({TestoCampo(rigo.get(), QStringLiteral("NoteOrdine")), TestoCampo(rigo.get(), QStringLiteral("Note01")),
                               TestoCampo(rigo.get(), QStringLiteral("Note02")), TestoCampo(rigo.get(), QStringLiteral("Note"))}),
                  c.note)
            << c.tipo;
        rigo->Post();
    }
    // 1,000 characters: the fields keep what they hold, through the interface the other folders use.
    ServiziDocumenti()->AssegnaRiferimentoARigoDocumento(2, rigo.get(), QString(1000, QLatin1Char('L')));
    // The description holds the first 80 of the 1,000 characters. The remainder after character 60
    // is 940 long, and Note01 is cut to 80 as well.
    EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("Descrizione")).size(), 80);
    EXPECT_EQ(TestoCampo(rigo.get(), QStringLiteral("Note01")).size(), 80);
}
} // namespace
