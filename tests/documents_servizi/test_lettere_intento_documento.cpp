// Letters of intent around a document and the allocation of a document over several letters,
// headless, over the registries' rules as a scripted stand-in (what documents already used of each
// letter, which letter is valid, the amount test's answer).
#include "ditta_documenti_servizi.h"

#include "base/formato.h"
#include "context/record_condivisi.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "documents/services/assegnazione_intenti.h"
#include "documents/services/dlg_seleziona_lettere_intento.h"

#include <map>

namespace
{
// Each letter is seeded to differ in one condition that the tests rely on: letter 3 is revoked on
// 15 January, letter 4 covers a period and has no amount, letter 5 is protocolled only on 20 May,
// letter 8 has a NULL amount. The doubled quote in D''Angelo is SQL for a single apostrophe, so
// the stored account is D'Angelo. The script also inserts into AliquoteIVA, which it doesn't
// create, so that table must exist before it runs.
const char *SchemaLettereIntenti = R"(
CREATE TABLE LettereIntento (KLettera INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL,
    IdConto VARCHAR(8) NOT NULL DEFAULT '', IdDogana VARCHAR(8) NOT NULL DEFAULT '', Anno INTEGER NOT NULL,
    NumLettIntento INTEGER NOT NULL DEFAULT 0, DataLettIntento DATETIME, DataProtIntento DATETIME,
    FlTipoOperazione SMALLINT NOT NULL DEFAULT 1, Importo DOUBLE PRECISION, DataInizioIntento DATETIME,
    DataScadIntento DATETIME, DataRevIntento DATETIME, IdEsenzione VARCHAR(3) NOT NULL DEFAULT '',
    NumProtIntento INTEGER NOT NULL DEFAULT 0, Descrizione VARCHAR(80) NOT NULL DEFAULT '',
    DINProtTelematico VARCHAR(17) NOT NULL DEFAULT '', DINProtDocumento VARCHAR(6) NOT NULL DEFAULT '',
    DINDataRicevuta DATETIME);
CREATE TABLE LettereIntentoDoc (KLettera INTEGER NOT NULL, FlTipoDocumento SMALLINT NOT NULL, KTestaDoc INTEGER NOT NULL,
    Importo DOUBLE PRECISION NOT NULL DEFAULT 0, PRIMARY KEY (KLettera, FlTipoDocumento, KTestaDoc));
INSERT INTO LettereIntento (KLettera, IdContoTp, IdConto, Anno, NumLettIntento, DataLettIntento, DataProtIntento,
    FlTipoOperazione, Importo, DataInizioIntento, DataScadIntento, DataRevIntento, IdEsenzione, NumProtIntento,
    Descrizione, DINProtTelematico, DINProtDocumento, DINDataRicevuta) VALUES
(1, 'CL', 'C1', 2026, 1, '2026-01-10 00:00:00', '2026-01-12 00:00:00', 1, 10000, NULL, NULL, NULL, 'N8', 101,
    'Fino a concorrenza', '26011200000004712', '000001', '2026-01-12 00:00:00'),
(2, 'CL', 'C1', 2026, 2, '2026-02-01 00:00:00', '2026-02-02 00:00:00', 0, 3000, NULL, NULL, NULL, 'N8', 102,
    'Operazione specifica', '', '', NULL),
(3, 'CL', 'C1', 2026, 3, '2026-01-05 00:00:00', '2026-01-05 00:00:00', 1, 5000, NULL, NULL, '2026-01-15 00:00:00', 'N8', 103,
    'Revocata', '', '', NULL),
(4, 'CL', 'C1', 2026, 4, '2026-01-01 00:00:00', '2026-01-01 00:00:00', 2, NULL, '2026-01-01 00:00:00',
    '2026-06-30 00:00:00', NULL, 'N8', 104, 'Periodo', '', '', NULL),
(5, 'CL', 'C1', 2026, 5, '2026-03-01 00:00:00', '2026-05-20 00:00:00', 1, 4000, NULL, NULL, NULL, 'N8', 105,
    'Protocollata tardi', '', '', NULL),
(6, 'CL', 'D''Angelo', 2026, 1, '2026-01-10 00:00:00', '2026-01-10 00:00:00', 2, NULL, '2026-01-01 00:00:00',
    '2026-04-10 00:00:00', NULL, 'N8', 1, 'Scaduta', '', '', NULL),
(7, 'CL', 'C2', 2017, 1, '2017-01-10 00:00:00', '2017-01-10 00:00:00', 1, 1000, NULL, NULL, NULL, 'N8', 1,
    'Vecchie regole', '', '', NULL),
(8, 'CL', 'C3', 2026, 1, '2026-01-10 00:00:00', '2026-01-10 00:00:00', 1, NULL, NULL, NULL, NULL, 'N8', 1,
    'Senza importo', '', '', NULL);
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlTipoEsportazione, IdTestoEsportazione) VALUES
('N8', 'Lettera di intento', 0, 1, 7), ('N41', 'Art. 41', 0, 2, 8), ('N0', 'Senza testo', 0, 1, 0), ('22', 'Ordinaria', 22, 0, 0);
)";

// The registries' letters rules as a script.
class RegistriProvaIntenti : public IServiziRegistri {
public:
    bool MBASTestProdotto(int, const QString &) override { return false; }
    // Logs the call and returns the amount preset for the letter, whatever the document. A letter
    // with no entry counts as unused. With 1200 preset for letter 1, whose amount is 10000, the
    // allocation must show a residue of 8800.
    double CalcolaTotLettIntento(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor) override
    {
        Usati << QStringLiteral("%1 %2 %3 %4").arg(TipoDoc).arg(KLettera).arg(KTestaDoc).arg(IdCliFor);
        // A lookup through find leaves the map as the test filled it, where operator[] would
        // insert an entry for the missing letter.
        const auto i = Usato.find(KLettera);
        return i == Usato.end() ? 0.0 : i->second;
    }
    // Knows one account, C2, and gives its letter 7 for whatever date or account type; 0 stands
    // for no letter. The date goes into the log, so a test can tell which of its cases got as far
    // as the registries.
    int LetteraIntentoValida(const QString &IdContoTp, const QString &IdConto, TDateTime Data) override
    {
        Valide << IdContoTp + QLatin1Char(' ') + IdConto + QLatin1Char(' ') + FormatDateTime(QStringLiteral("dd/mm/yyyy"), Data);
        return IdConto == QLatin1String("C2") ? 7 : 0;
    }
    // The answers are fixed and not read from the table: letter 4 is of type 2, letter 99 gives -1
    // as unknown, and the rest give 1, even letter 2, whose row holds 0.
    int TestTipoLetteraIntento(int KLettera) override { return KLettera == 4 ? 2 : KLettera == 99 ? -1 : 1; }
    // Answers with the flag Accetta and shows no message itself, even when FlMessaggi asks for
    // one. The messages a test finds therefore come from the code under test.
    bool TestLetteraIntentoImporto(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor, double Cvl,
                                   bool FlMessaggi) override
    {
        Test << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(TipoDoc).arg(KLettera).arg(KTestaDoc).arg(IdCliFor).arg(Cvl).arg(FlMessaggi);
        return Accetta;
    }
    // Refuses every letter and writes to the same log as the amount test, so one list shows both
    // calls in their order.
    bool LettIntentoValida(TDateTime, TDataSet *, int FlTipoAnagrafica, int FlDogana) override
    {
        Test << QStringLiteral("valida %1 %2").arg(FlTipoAnagrafica).arg(FlDogana);
        return false;
    }
    // The text carries the number of the entry and the language, so an expected string such as
    // [195.4] proves which entry was asked for and in which language.
    QString LeggiVoce(int Voce, int Lingua) override { return QStringLiteral("[%1.%2]").arg(Voce).arg(Lingua); }

    // Amount already used, by letter key. A test must fill it before InitPars, which works out the
    // residues from it.
    std::map<int, double> Usato;
    bool Accetta = true;
    // The logs grow for the whole test and nothing empties them, which is why several checks look
    // at the first or last entry.
    QStringList Usati, Valide, Test;
};

// Joins the seeded company, the scripted registries and an in-memory dataset with the document's
// allocation rows. Tests change Registri and Righe directly and see the effect at the next call.
struct LettereIntentoDocumento : DittaDocumentiServizi {
    RegistriProvaIntenti Registri;
    TXCustomClientDataSet Righe;

    LettereIntentoDocumento() : DittaDocumentiServizi(QLatin1String(SchemaLettereIntenti))
    {
        // The registries are installed by address, so a change to Accetta or Usato halfway through
        // a test takes effect at once.
        InstallaServiziRegistri(&Registri);
        // The field definitions must be there before CreateDataSet builds the dataset from them.
        // Their order matters too, because Riga appends its values by position.
        Righe.FieldDefs.Add(QStringLiteral("KLettera"), ftInteger);
        Righe.FieldDefs.Add(QStringLiteral("FlTipoDocumento"), ftInteger);
        Righe.FieldDefs.Add(QStringLiteral("KTestaDoc"), ftInteger);
        Righe.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
        Righe.CreateDataSet();
        // The base setting for these tests. Config replaces the whole text of the entry, so a test
        // that adds an option has to repeat FlStoricoLettIntento=1 as well.
        Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1\nNumDayScad=15"));
    }
    // Registri is a member and is destroyed right after this body, so the installed pointer has to
    // be taken away here or it would be left dangling.
    ~LettereIntentoDocumento() override { InstallaServiziRegistri(nullptr); }

    // The default type 1 and document 57 match those in Parametri, so a plain Riga(2, 10) is a row
    // of the document being allocated.
    void Riga(int k, double importo, int tipo = 1, int testa = 57)
    {
        Righe.AppendRecord({k, tipo, testa, importo});
    }
    // The rows as "key:amount", in order.
    QStringList RigheTesto()
    {
        // Walking the rows moves the cursor of Righe and leaves it on the last one. A NULL amount
        // is read as 0 and can't be told apart from a true 0 in this text.
        QStringList r;
        for (Righe.First(); !Righe.Eof(); Righe.Next())
            r << QStringLiteral("%1:%2").arg(Righe.FieldByName(QStringLiteral("KLettera"))->AsInteger())
                     .arg(Righe.FieldByName(QStringLiteral("Importo"))->AsFloat());
        return r;
    }
    // Describes document 57 of account C1, dated 15 April 2026. On that date letters 1 and 2 can
    // be listed. The allocation receives the address of Righe, so what it writes shows up in
    // RigheTesto.
    tParamSelLettereIntento Parametri(double valore, int kLettera = 1)
    {
        tParamSelLettereIntento p;
        p.FlTipoDocumento = 1;
        p.IdContoTp = QStringLiteral("CL");
        p.IdConto = QStringLiteral("C1");
        p.DataDocumento = EncodeDate(2026, 4, 15);
        p.ValoreDocumento = valore;
        p.dsLettereIntentoDoc = &Righe;
        p.KTestaDoc = 57;
        p.KLettera = kLettera;
        p.IdEsenzione = QStringLiteral("N8");
        return p;
    }
};

TEST_F(LettereIntentoDocumento, LetturaDellaLetteraPerChiaveOPerConto)
{
    tLetteraIntento l;
    l.KLettera = 1;
    // A stale value, to show that the reading overwrites it. The column is an integer but the
    // record keeps the number as text, so 1 comes back as "1".
    l.NumLettIntento = QStringLiteral("vecchio");
    ASSERT_TRUE(Modulo->LeggiLettIntento(l, false));
    EXPECT_EQ(l.NumLettIntento, QStringLiteral("1"));
    EXPECT_EQ(l.NumProtIntento, 101);
    EXPECT_EQ(l.DataProtIntento, EncodeDate(2026, 1, 12));
    EXPECT_EQ(l.ProtTelematico, QStringLiteral("26011200000004712"));
    EXPECT_EQ(l.ProtDocumento, QStringLiteral("000001"));
    EXPECT_EQ(l.DataRicevuta, EncodeDate(2026, 1, 12));

    // Clears what the previous reading left, so an empty number after the failed lookup can't be
    // confused with old data. No letter has the key 99.
    l.Inizializza();
    l.KLettera = 99;
    l.NumLettIntento = QStringLiteral("vecchio");
    EXPECT_FALSE(Modulo->LeggiLettIntento(l, false));
    EXPECT_TRUE(l.NumLettIntento.isEmpty()); // the outputs are cleared

    // Without a key: up to 28 February 2017 by account and date; later only while generating.
    struct Caso {
        TDateTime Data;
        const char *Tipo;
        bool Generazione;
        bool Trovata;
    };
    // The first three cases sit on either side of the date limit: 28 February is read without
    // generating, 1 March only with it. The last two show that other account types find nothing,
    // even when the date or the generation flag would allow it.
    const Caso casi[] = {{EncodeDate(2017, 2, 28), "CL", false, true},
                         {EncodeDate(2017, 3, 1), "CL", false, false},
                         {EncodeDate(2017, 3, 1), "CL", true, true},
                         {EncodeDate(2017, 2, 28), "XX", false, false},
                         {EncodeDate(2017, 2, 28), "LE", true, false}};
    for (const Caso &c : casi) {
        l.Inizializza();
        l.DataTest = c.Data;
        l.IdContoTp = QLatin1String(c.Tipo);
        l.IdConto = QStringLiteral("C2");
        EXPECT_EQ(Modulo->LeggiLettIntento(l, c.Generazione), c.Trovata) << c.Tipo << ' ' << c.Generazione;
        // The key found is returned in the record itself: 7 from the registries, or the 0 set by
        // Inizializza when the search fails.
        EXPECT_EQ(l.KLettera, c.Trovata ? 7 : 0);
    }
    // Two calls for five cases: the late date without generation and the types XX and LE are
    // turned down before the registries are asked.
    EXPECT_EQ(Registri.Valide, (QStringList{QStringLiteral("CL C2 28/02/2017"), QStringLiteral("CL C2 01/03/2017")}));
    // No valid letter for the account.
    l.Inizializza();
    // This date is before the limit, so the date is no reason to fail. The scripted registries
    // know only C2 and would answer 0 for this account. A missing letter is reported by the return
    // value alone, with no message.
    l.DataTest = EncodeDate(2017, 1, 20);
    l.IdContoTp = QStringLiteral("FO");
    l.IdConto = QStringLiteral("O'K");
    EXPECT_FALSE(Modulo->LeggiLettIntento(l, false));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(LettereIntentoDocumento, AvvisoDiScadenzaSoloDopoLaFine)
{
    // The letter of D'Angelo ended on 10 April 2026; 15 days are configured.
    struct Caso {
        TDateTime Data;
        bool Avviso;
    };
    // The window opens the day after the end and includes its last day: 10 April plus 15 days is
    // 25 April, which still warns, while the 26th doesn't. A zero date counts as no date and gives
    // no warning.
    const Caso casi[] = {{EncodeDate(2026, 4, 1), false},  // still running
                         {EncodeDate(2026, 4, 10), false}, // its last day
                         {EncodeDate(2026, 4, 11), true},
                         {EncodeDate(2026, 4, 25), true},
                         {EncodeDate(2026, 4, 26), false}, // beyond the window
                         {0, false}};
    for (const Caso &c : casi) {
        // Forgets the messages of the case before, so each date is judged on its own.
        Dimentica();
        Modulo->CheckDataScadIntento(QStringLiteral("CL"), QStringLiteral("D'Angelo"), c.Data);
        EXPECT_EQ(Mostrati(), c.Avviso ? QStringList{QStringLiteral("Attenzione è presente una lettera di intento scaduta il 10/04/2026")}
                                       : QStringList())
            << FormatDateTime(QStringLiteral("dd/mm/yyyy"), c.Data).toStdString();
    }
    // No letter with an end, or no days configured: nothing.
    Dimentica();
    // The whole text has to be taken as the name of an account, and none has it. Were it pasted
    // into the statement, its OR would reach the other letters, and 5 July is within 15 days of
    // the 30 June end of letter 4, so a warning would appear.
    Modulo->CheckDataScadIntento(QStringLiteral("CL"), QStringLiteral("C1' OR '1'='1"), EncodeDate(2026, 7, 5));
    // C1's letter ended on 30 June, and 20 July is five days past the window, which closes on 15
    // July.
    Modulo->CheckDataScadIntento(QStringLiteral("CL"), QStringLiteral("C1"), EncodeDate(2026, 7, 20));
    // Without NumDayScad there is no window, so 12 April, which would warn under the base setting,
    // stays silent.
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1"));
    Modulo->CheckDataScadIntento(QStringLiteral("CL"), QStringLiteral("D'Angelo"), EncodeDate(2026, 4, 12));
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('|')).toStdString();
    // C1's latest end is 30 June (its letter for a period).
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1\nNumDayScad=15"));
    // Five days after the end, so inside the window again now that the days are back.
    Modulo->CheckDataScadIntento(QStringLiteral("CL"), QStringLiteral("C1"), EncodeDate(2026, 7, 5));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Attenzione è presente una lettera di intento scaduta il 30/06/2026")});
}

TEST_F(LettereIntentoDocumento, LetteraAttivaTipoImportoEValidita)
{
    struct Caso {
        int K;
        TDateTime Data;
        bool Attiva;
    };
    // Letter 1 isn't active in 2025, before its own dates. For letter 3 the day of revocation
    // already counts as revoked: active on 14 January, not on the 15th. An unknown letter is
    // inactive.
    const Caso casi[] = {{1, EncodeDate(2026, 5, 1), true},   {1, EncodeDate(2025, 5, 1), false},
                         {3, EncodeDate(2026, 1, 14), true},  {3, EncodeDate(2026, 1, 15), false},
                         {3, EncodeDate(2026, 1, 16), false},  {99, EncodeDate(2026, 5, 1), false},
                         {4, EncodeDate(2026, 12, 1), true}}; // period and amount are not tested
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->CheckLettIntentoAttiva(c.K, c.Data), c.Attiva) << c.K;

    EXPECT_EQ(Modulo->TestTipoLetteraIntento(4), 2);
    EXPECT_EQ(Modulo->TestTipoLetteraIntento(99), -1);
    // From here the scripted registries refuse, so the false results show that the module passes
    // their answer on unchanged.
    Registri.Accetta = false;
    EXPECT_FALSE(Modulo->TestLetteraIntentoImporto(1, 1, 57, QStringLiteral("C1"), 1500));
    EXPECT_FALSE(Modulo->LettIntentoValida(EncodeDate(2026, 5, 1), nullptr, 1));
    // The last figure of each entry is an argument that the calls above leave out: the amount test
    // runs with messages on by default, the validity test with FlDogana 0.
    EXPECT_EQ(Registri.Test, (QStringList{QStringLiteral("1 1 57 C1 1500 1"), QStringLiteral("valida 1 0")}));
}

TEST_F(LettereIntentoDocumento, ProtocolloTelematicoPerLeStampe)
{
    const TDateTime ricevuta = EncodeDate(2026, 1, 12);
    const QString tel = QStringLiteral("26011200000004712"), doc = QStringLiteral("000001");
    EXPECT_EQ(Modulo->CalcolaDsProtTelematicoIntenti(QStringLiteral("N8"), 4, tel, doc, ricevuta),
              QStringLiteral("[195.4] 26011200000004712 000001 [196.4] 12/01/2026"));
    // Among the seeded codes N8 alone has both export type 1 and a text number. N41 has another
    // type, N0 has no text, 22 has neither, and the empty and unknown codes have no row. The
    // apostrophe in the last one must not break the lookup.
    for (const char *codice : {"", "N41", "N0", "22", "XX'"})
        EXPECT_TRUE(Modulo->CalcolaDsProtTelematicoIntenti(QLatin1String(codice), 0, tel, doc, ricevuta).isEmpty()) << codice;
    // Missing data doesn't suppress the text: the two labels and the separating spaces remain, and
    // a zero date prints as nothing.
    EXPECT_EQ(Modulo->CalcolaDsProtTelematicoIntenti(QStringLiteral("N8"), 0, QString(), QString(), 0),
              QStringLiteral("[195.0]   [196.0] "));
}

// --------------------------------------------------------------------------- the allocation

TEST_F(LettereIntentoDocumento, AssegnazioneSenzaRigheOSenzaContoNonFaNulla)
{
    TAssegnazioneIntenti a(&Db);
    // InitPars answers 0 when there is nothing left to ask, 1 when the user has to choose among
    // letters, and -1 when the amount is refused. Callers must keep these three apart.
    EXPECT_EQ(a.InitPars(Parametri(1500)), 0); // no rows
    Riga(1, 1500);
    tParamSelLettereIntento p = Parametri(1500);
    p.IdConto.clear();
    EXPECT_EQ(a.InitPars(p), 0);
    p = Parametri(1500, 99); // the document's letter must exist
    EXPECT_EQ(a.InitPars(p), 0);
    // None of the calls above may touch the rows: 1500 is still as Riga wrote it.
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("1:1500")});
    // Through the module: nothing shown, the allocation stands.
    EXPECT_TRUE(Modulo->SelezionaLettereIntentoImporto(Parametri(1500, 99)));
}

TEST_F(LettereIntentoDocumento, PiuLettereSenzaAssegnazioneMultipla)
{
    // Letters 1 and 2 are listed (3 revoked, 4 for a period, 5 protocolled after the document).
    Riga(2, 700);
    // Letter 5 isn't listed on the document's date, so its row has to disappear when the
    // allocation is rewritten.
    Riga(5, 100);
    Registri.Usato[1] = 1200;
    TAssegnazioneIntenti a(&Db);
    ASSERT_EQ(a.InitPars(Parametri(1500)), 0);
    ASSERT_EQ(a.Lettere().size(), 2u);
    EXPECT_EQ(a.Lettere()[0].KLettera, 1);
    // 10000 less the 1200 used by other documents.
    EXPECT_EQ(a.Lettere()[0].Residuo, 8800);
    // The whole value to the letter that had a row, written at once.
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:1500")});
    EXPECT_EQ(Registri.Usati.first(), QStringLiteral("1 1 57 C1"));

    // A document without letters: its rows are deleted.
    tParamSelLettereIntento p = Parametri(1500);
    // N41 is an exemption of another type than N8, so the document no longer carries letters and
    // the row for 1500 must go.
    p.IdEsenzione = QStringLiteral("N41");
    EXPECT_EQ(a.InitPars(p), 0);
    EXPECT_TRUE(RigheTesto().isEmpty());
    // With several letters allowed nothing changes.
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1\nFlAssegnaMulti=1"));
    // The object already existed when the setting was changed, so this also shows that InitPars
    // reads the configuration afresh. The row of 10 must survive although the exemption is still
    // N41.
    Riga(2, 10);
    EXPECT_EQ(a.InitPars(p), 0);
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:10")});
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(LettereIntentoDocumento, UnaSolaLettera)
{
    // Only letter 1 on 20 January (letter 2 is protocolled in February, letter 3 revoked on the 15th).
    Riga(1, 999);
    // With one letter available there is no choice to offer, so InitPars replaces the old 999 with
    // the document's full value and returns 0.
    TAssegnazioneIntenti a(&Db);
    tParamSelLettereIntento p = Parametri(1500);
    p.DataDocumento = EncodeDate(2026, 1, 20);
    ASSERT_EQ(a.InitPars(p), 0);
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("1:1500")});
    EXPECT_EQ(Registri.Test.last(), QStringLiteral("1 1 57 C1 1500 1"));

    // The registries refuse the amount: the rows are put back.
    Registri.Accetta = false;
    // A refused amount must leave no half-written allocation behind, so the 1500 of the first run
    // has to be found again afterwards.
    EXPECT_EQ(a.InitPars(p), -1);
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("1:1500")});
    // The module turns -1 into false, whereas both 0 and a saved choice give true.
    EXPECT_FALSE(Modulo->SelezionaLettereIntentoImporto(p));

    // An invoice from a pro-forma: what the pro-forma took is not counted twice.
    Registri.Accetta = true;
    // The pro-forma 40 already took 400 from letter 1. The amount tested is therefore 1500 - 400 =
    // 1100, since the registries would otherwise see those 400 both as used and as requested.
    Esegui(QStringLiteral("INSERT INTO LettereIntentoDoc VALUES (1, 1, 40, 400)"));
    p.KProforma = 40;
    ASSERT_EQ(a.InitPars(p), 0);
    EXPECT_EQ(Registri.Test.last(), QStringLiteral("1 1 57 C1 1100 1"));
}

TEST_F(LettereIntentoDocumento, NotaDiCreditoSuUnaFattura)
{
    // The invoice 80 allocated 200 to letter 2: a credit note of 300 exceeds it.
    Esegui(QStringLiteral("INSERT INTO LettereIntentoDoc VALUES (2, 1, 80, 200)"));
    // Rows of a credit note hold negative amounts, while the document value in the parameters
    // stays positive. The sign is applied when the rows are written.
    Riga(2, -100, 1, 90);
    TAssegnazioneIntenti a(&Db);
    tParamSelLettereIntento p = Parametri(300, 2);
    p.KTestaDoc = 90;
    p.NotaCredito = true;
    // With an invoice named, the letters come from that invoice's own rows and its amounts set the
    // limit. This is why one letter is listed further down, although letters 1 and 2 would both
    // suit the date.
    p.KFatturaRif = 80;
    EXPECT_EQ(a.InitPars(p), -1);
    EXPECT_EQ(Mostrati(),
              QStringList{QStringLiteral("L'importo eccede l'importo assegnato alla fattura per la lettera di intento")});
    // The refusal comes before anything is replaced or is undone after it: the old row is still
    // whole.
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:-100")});
    ASSERT_EQ(a.Lettere().size(), 1u);
    // The 200 that the invoice gave to letter 2 is the ceiling for this credit note.
    EXPECT_EQ(a.Lettere()[0].TotImportoLDI, 200);

    // 150 fits: one row, negative.
    p.ValoreDocumento = 150;
    // 150 is within the 200, and is stored as -150 in place of the old -100.
    EXPECT_EQ(a.InitPars(p), 0);
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:-150")});
    // An invoice without letters gives nothing to do.
    p.KFatturaRif = 81;
    // Invoice 81 has no allocation rows, so there is no letter to give back to. The result is 0
    // and the existing row stays as it is.
    EXPECT_EQ(a.InitPars(p), 0);
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:-150")});

    // Without the invoice: what other documents used can be given back, no more.
    Dimentica();
    // Zero means that no invoice is named, so the letters are picked by date again. On 20 January
    // that leaves letter 1, and the ceiling becomes what others have used of it.
    p.KFatturaRif = 0;
    p.DataDocumento = EncodeDate(2026, 1, 20);
    p.KLettera = 1;
    Registri.Usato[1] = 500;
    // One more than the 500 used. The limit itself is allowed, as the next run with exactly 500
    // shows.
    p.ValoreDocumento = 501;
    EXPECT_EQ(a.InitPars(p), -1);
    EXPECT_EQ(Mostrati(),
              QStringList{QStringLiteral("L'importo eccede l'importo massimo assegnabile della lettera di intento")});
    p.ValoreDocumento = 500;
    EXPECT_EQ(a.InitPars(p), 0);
    // The row now belongs to letter 1. The one for letter 2 is replaced, not kept beside it.
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("1:-500")});
}

TEST_F(LettereIntentoDocumento, SceltaTraPiuLettere)
{
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1\nFlAssegnaMulti=1"));
    // Leaves 1000 on letter 1 against 3000 on letter 2. Neither can cover 3500 alone, so the value
    // has to be split.
    Registri.Usato[1] = 9000;
    Riga(2, 10);
    TAssegnazioneIntenti a(&Db);
    // The letter that had a row is toggled first, then the others in turn.
    ASSERT_EQ(a.InitPars(Parametri(3500.004)), 1);
    ASSERT_EQ(a.Lettere().size(), 2u);
    // The list keeps its own order: index 1 is letter 2 although it is served first. It gives all
    // of its 3000, and letter 1 then covers the missing 500 out of 1000.
    EXPECT_EQ(a.Lettere()[1].AssegnatoDoc, 3000); // letter 2: all it has
    EXPECT_EQ(a.Lettere()[0].AssegnatoDoc, 500);
    EXPECT_EQ(a.Lettere()[0].Residuo, 500);
    // The value was passed as 3500.004. It is rounded to 3500 first, otherwise a remainder of
    // 0.004 would stay unassigned.
    EXPECT_EQ(a.DaAssegnare(), 0);
    // A letter counts as fully selected when nothing is left on it. Letter 1 still has 500, so it
    // is partly selected.
    EXPECT_EQ(a.Stato(1), TStatoLetteraAssegnabile::Selezionata);
    EXPECT_EQ(a.Stato(0), TStatoLetteraAssegnabile::ParzialmenteSelezionata);
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:10")}); // nothing written while choosing
    EXPECT_TRUE(Mostrati().isEmpty());

    // Clearing all, then a typed amount above the document's value is dropped.
    EXPECT_TRUE(a.ImpostaSelezioni(false));
    // Clearing gives every amount back on both sides: to the document's remainder and to the
    // residue of each letter.
    EXPECT_EQ(a.DaAssegnare(), 3500);
    EXPECT_EQ(a.Lettere()[1].Residuo, 3000);
    EXPECT_EQ(a.Stato(1), TStatoLetteraAssegnabile::Libera);
    // 3600 exceeds both the document's 3500 and the 1000 left on letter 1. The message shows that
    // the document's limit is the one reported.
    EXPECT_FALSE(a.ImpostaAssegnato(0, 3600, true));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("L'importo eccede il totale documento da assegnare")});
    // A negative amount is refused too, and the letter keeps the 0 it had.
    EXPECT_FALSE(a.ImpostaAssegnato(0, -5, true));
    EXPECT_EQ(a.Lettere()[0].AssegnatoDoc, 0);

    // Save refused with nothing, then with part of it.
    Dimentica();
    EXPECT_FALSE(a.Salva());
    // 1000 is exactly what letter 1 has left, so the limit is accepted. The registries are asked
    // about the typed amount, not the document's value.
    ASSERT_TRUE(a.ImpostaAssegnato(0, 1000, true));
    EXPECT_EQ(Registri.Test.last(), QStringLiteral("1 1 57 C1 1000 1"));
    // 1000 out of 3500 isn't enough: saving requires the document to be allocated in full.
    EXPECT_FALSE(a.Salva());
    EXPECT_EQ(Mostrati(), (QStringList{QStringLiteral("Non è stata selezionata nessuna lettera di intento, impossibile salvare"),
                                       QStringLiteral("Non è stato assegnato il valore totale del documento, impossibile salvare")}));
    // The registries' amount test may refuse a typed amount.
    Registri.Accetta = false;
    // 2500 is both the exact remainder and within letter 2's 3000, so the refusal can come from
    // the registries alone.
    EXPECT_FALSE(a.ImpostaAssegnato(1, 2500, true));
    Registri.Accetta = true;
    // Toggling letter 2 takes the rest; then the rows are written.
    ASSERT_TRUE(a.CambiaSelezione(1));
    // Toggling takes the smaller of the letter's residue and the document's remainder: 3000
    // against 3500 - 1000 = 2500. The 500 left over makes the letter partly selected.
    EXPECT_EQ(a.Lettere()[1].AssegnatoDoc, 2500);
    EXPECT_EQ(a.Stato(1), TStatoLetteraAssegnabile::ParzialmenteSelezionata);
    // An index outside the list is refused without changing anything, as happens when no row is
    // current.
    EXPECT_FALSE(a.CambiaSelezione(-1));
    ASSERT_TRUE(a.Salva());
    EXPECT_EQ(RigheTesto(), (QStringList{QStringLiteral("1:1000"), QStringLiteral("2:2500")}));
    // Cancelling puts back the rows of the start.
    a.Annulla();
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:10")});
}

TEST_F(LettereIntentoDocumento, LettereEsauriteInRossoEImportoNullo)
{
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1\nFlAssegnaMulti=1"));
    Registri.Usato[2] = 3000;
    Riga(1, 10);
    TAssegnazioneIntenti a(&Db);
    ASSERT_EQ(a.InitPars(Parametri(12000)), 1);
    // Letter 1 gives its whole 10000 and letter 2 has nothing to add, so 2000 of the 12000 remain
    // open. InitPars still hands the choice over instead of failing.
    EXPECT_EQ(a.Lettere()[0].AssegnatoDoc, 10000);
    EXPECT_EQ(a.Stato(0), TStatoLetteraAssegnabile::Selezionata);
    EXPECT_EQ(a.Stato(1), TStatoLetteraAssegnabile::Esaurita); // letter 2 is used up
    // A used-up letter can't be selected, so the amounts stay as they were.
    EXPECT_FALSE(a.CambiaSelezione(1));
    EXPECT_EQ(a.DaAssegnare(), 2000);

    // A letter without amount (NULL) lists with nothing to give.
    Righe.EmptyDataSet();
    Riga(8, 10);
    tParamSelLettereIntento p = Parametri(100, 8);
    p.IdConto = QStringLiteral("C3");
    ASSERT_EQ(a.InitPars(p), 0); // one letter: the registries decide
    Righe.EmptyDataSet();
    Riga(8, 10);
    // With a second letter, also without amount, the registries no longer decide alone and the
    // list is offered. A NULL amount gives a residue of zero, so both letters appear used up and
    // all 100 remain to be allocated.
    Esegui(QStringLiteral("INSERT INTO LettereIntento (KLettera, IdContoTp, IdConto, Anno, DataLettIntento, DataProtIntento, "
                          "IdEsenzione) VALUES (9, 'CL', 'C3', 2026, '2026-01-11', '2026-01-11', 'N8')"));
    ASSERT_EQ(a.InitPars(p), 1);
    EXPECT_EQ(a.Stato(0), TStatoLetteraAssegnabile::Esaurita);
    EXPECT_EQ(a.Stato(1), TStatoLetteraAssegnabile::Esaurita);
    EXPECT_EQ(a.DaAssegnare(), 100);
}

} // namespace

TEST_F(LettereIntentoDocumento, ValoreDelDocumentoNulloONegativo)
{
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1\nFlAssegnaMulti=1"));
    TAssegnazioneIntenti a(&Db);
    for (const double valore : {0.0, -100.0}) {
        Righe.EmptyDataSet();
        // The NULL is deliberate: cancelling has to bring back a NULL and not a 0, and the check
        // after the loop looks for exactly that.
        Righe.AppendRecord({1, 1, 57, QVariant()}); // a row without amount
        Righe.AppendRecord({2, 1, 57, -5.0});
        // The choice is offered even with nothing to allocate. Selecting, typing an amount and
        // saving are all refused afterwards, so cancelling is the way out.
        ASSERT_EQ(a.InitPars(Parametri(valore)), 1);
        EXPECT_EQ(a.TotaleAssegnato(), 0);
        EXPECT_FALSE(a.CambiaSelezione(0)); // nothing to allocate
        EXPECT_FALSE(a.ImpostaAssegnato(0, 10, true));
        EXPECT_FALSE(a.Salva());
        a.Annulla();
        EXPECT_EQ(RigheTesto(), (QStringList{QStringLiteral("1:0"), QStringLiteral("2:-5")}));
        // Relies on RigheTesto having left the cursor on the last row, the one with -5.
        EXPECT_TRUE(Righe.FieldByName(QStringLiteral("Importo"))->AsFloat() == -5.0);
    }
    // RigheTesto shows NULL as 0, so the restored row has to be read directly to tell the two
    // apart.
    Righe.First();
    EXPECT_TRUE(Righe.FieldByName(QStringLiteral("Importo"))->IsNull()); // restored as it was
}

// --------------------------------------------------------------------------- the dialog


#include "data/formati.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/forms/registro_dialoghi.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{
struct DialogoAssegnazioneIntenti : LettereIntentoDocumento {
    std::unique_ptr<TfDlgSelezionaLettereIntentoImporto> D;

    // Creates a new dialog, replacing the one before, and returns the answer of InitPars. It is
    // shown without its own event loop, so the test keeps control, and the wait is needed because
    // keys, clicks and painting call for a visible window.
    int Apri(const tParamSelLettereIntento &p)
    {
        D.reset(CreaDialogo<TfDlgSelezionaLettereIntentoImporto>(nullptr));
        D->SetDatabase(&Db);
        const int esito = D->InitPars(p);
        D->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(D.get()));
        return esito;
    }
    // The point is relative to the viewport of the grid, so mouse events must be sent to the
    // viewport and not to the grid itself.
    QPoint CentroRiga(int riga) const
    {
        TKDBGriglia *g = D->grSelLettIntento;
        return g->visualRect(g->model()->index(riga, 1)).center();
    }
    // An amount as the dialog shows it (the company's value format).
    static QString Valore(double v) { return FormatFloat(Formati().GetDisplay(fnValoreIT), v); }
    // Reads the allocation behind the dialog and not the text on screen, so a test can check the
    // two separately.
    double Assegnato(int i) const { return D->Modello().Lettere()[i].AssegnatoDoc; }
    // Selecting the whole text first makes the keys replace the old amount. Return then confirms
    // it, which is when the amount is tested.
    void Digita(const QString &testo)
    {
        D->edAssegnato->setFocus();
        D->edAssegnato->selectAll();
        QTest::keyClicks(D->edAssegnato, testo);
        QTest::keyClick(D->edAssegnato, Qt::Key_Return);
    }
};

TEST_F(DialogoAssegnazioneIntenti, SelezioniImportiSalvataggioEAnnullamento)
{
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1\nFlAssegnaMulti=1"));
    Registri.Usato[1] = 9000;
    Riga(2, 10);
    ASSERT_EQ(Apri(Parametri(3500)), 1);
    TKDBGriglia *g = D->grSelLettIntento;
    // Despite its name, the field shows what is still to be allocated: 0 here, because letter 2
    // took 3000 and letter 1 the other 500.
    EXPECT_EQ(D->edTotale->text(), Valore(0));
    EXPECT_FALSE(D->grSelLettIntento->Colonna(QStringLiteral("TotImportoLDI"))->Visible);
    ASSERT_EQ(Assegnato(0), 500);

    // F11 on the first letter clears it; a double click takes it again.
    g->setFocus();
    // F11 works on the current row, so the cursor has to be on letter 1 first.
    D->cdsSelLettIntento->First();
    QTest::keyClick(g, Qt::Key_F11);
    EXPECT_EQ(Assegnato(0), 0);
    // The 500 freed by letter 1 is again to be allocated, while letter 2 keeps its 3000.
    EXPECT_EQ(D->edTotale->text(), Valore(500));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, CentroRiga(0));
    EXPECT_EQ(Assegnato(0), 500);
    EXPECT_EQ(D->edAssegnato->text(), Valore(500));

    // Everything cleared from the menu, then F12 selects every letter in turn.
    D->mnuAnnullaSelezioni->trigger();
    EXPECT_EQ(D->edTotale->text(), Valore(3500));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_F12);
    // F12 follows the order of the list, so letter 1 gives its full 1000 and letter 2 the other
    // 2500. On opening it was 3000 and 500, because the letter that had a row went first.
    EXPECT_EQ(Assegnato(0), 1000);
    EXPECT_EQ(Assegnato(1), 2500);
    EXPECT_TRUE(Mostrati().isEmpty());

    // A typed amount above the document is refused and dropped.
    D->cdsSelLettIntento->First();
    Digita(QStringLiteral("4000"));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("L'importo eccede il totale documento da assegnare")});
    // A refused amount leaves the previous one in force, and the field goes back to showing it.
    EXPECT_EQ(Assegnato(0), 1000);
    EXPECT_EQ(D->edAssegnato->text(), Valore(1000));

    // Save refused with nothing, then with part of the value; accepted with all of it.
    Dimentica();
    D->mnuAnnullaSelezioni->trigger();
    QTest::mouseClick(D->btOk, Qt::LeftButton);
    D->cdsSelLettIntento->First();
    Digita(QStringLiteral("1000"));
    QTest::mouseClick(D->btOk, Qt::LeftButton);
    EXPECT_EQ(Mostrati(), (QStringList{QStringLiteral("Non è stata selezionata nessuna lettera di intento, impossibile salvare"),
                                       QStringLiteral("Non è stato assegnato il valore totale del documento, impossibile salvare")}));
    EXPECT_TRUE(D->isVisible());
    // Two refused saves leave the dialog open and the document's rows untouched.
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:10")});
    g->setFocus();
    // Letter 1 holds the typed 1000, and F12 lets letter 2 cover the missing 2500, so the save can
    // now succeed.
    QTest::keyClick(g, Qt::Key_F12);
    QTest::keyClick(g, Qt::Key_F10); // "&Salva"
    EXPECT_EQ(D->result(), int(QDialog::Accepted));
    EXPECT_FALSE(D->isVisible());
    EXPECT_EQ(RigheTesto(), (QStringList{QStringLiteral("1:1000"), QStringLiteral("2:2500")}));

    // "&Annulla" puts back the rows of the start, whatever was changed.
    ASSERT_EQ(Apri(Parametri(3500)), 1);
    D->mnuAnnullaSelezioni->trigger();
    // Writes the cleared state straight to the rows, without the checks that the save button
    // makes. The document is briefly left with no rows, which gives the cancel something real to
    // undo.
    D->ScriviAssegnazioni();
    EXPECT_TRUE(RigheTesto().isEmpty());
    QTest::mouseClick(D->btAnnulla, Qt::LeftButton);
    EXPECT_EQ(D->result(), int(QDialog::Rejected));
    // The rows put back are those of this second opening, so the amounts saved the first time and
    // not the original 2:10.
    EXPECT_EQ(RigheTesto(), (QStringList{QStringLiteral("1:1000"), QStringLiteral("2:2500")}));
}

TEST_F(DialogoAssegnazioneIntenti, LetteraEsauritaInRossoERigheFisse)
{
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1\nFlAssegnaMulti=1"));
    Registri.Usato[2] = 3000;
    Riga(1, 10);
    ASSERT_EQ(Apri(Parametri(1200)), 1);
    TKDBGriglia *g = D->grSelLettIntento;
    ASSERT_EQ(D->cdsSelLettIntento->RecordCount(), 2);
    // Inserting and deleting letters do nothing.
    g->setFocus();
    // Each row stands for an existing letter, so the keys that normally add or remove grid rows
    // must have no effect here.
    QTest::keyClick(g, Qt::Key_Insert);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(D->cdsSelLettIntento->RecordCount(), 2);
    EXPECT_TRUE(Mostrati().isEmpty());

    // Letter 2 has nothing left: its text is red; letter 1, partly taken, is not.
    D->cdsSelLettIntento->First();
    g->viewport()->repaint();
    const QImage foto = g->viewport()->grab().toImage();
    // Counts the red pixels of a row from column 0 to column 4, so the colour is checked as it was
    // really painted.
    const auto rossi = [&](int riga) {
        const QRect r = g->visualRect(g->model()->index(riga, 0)).united(g->visualRect(g->model()->index(riga, 4)));
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                // The picture can have more pixels than the widget on a scaled screen, so each
                // point is converted. With a viewport 400 wide and an image of 800, x = 100 reads
                // pixel 200.
                const QColor c = foto.pixelColor(x * foto.width() / g->viewport()->width(), y * foto.height() / g->viewport()->height());
                // A tolerant test, because smoothed letters contain paler reds. The comparison
                // adds 1 or 0 to the count.
                n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return n;
    };
    // The exact number depends on the font, so the check asks for some red on letter 2 and none at
    // all on letter 1.
    EXPECT_GT(rossi(1), 0);
    EXPECT_EQ(rossi(0), 0);
    EXPECT_EQ(D->Modello().Stato(0), TStatoLetteraAssegnabile::ParzialmenteSelezionata);
    EXPECT_EQ(D->Modello().Stato(1), TStatoLetteraAssegnabile::Esaurita);
}

TEST_F(DialogoAssegnazioneIntenti, IlModuloMostraIlDialogoSoloPerScegliere)
{
    Config(QStringLiteral("BBAS"), QStringLiteral("05"), QStringLiteral("FlStoricoLettIntento=1\nFlAssegnaMulti=1"));
    Riga(2, 10);
    // The user saves what the dialog proposes: letter 2, which had the row, takes all of it.
    QTimer::singleShot(0, [] {
        // The module's call blocks while the dialog is open, so the timer is set beforehand and
        // fires inside the dialog's event loop. Had no dialog been opened, the cast would give
        // null and nothing would be clicked.
        if (auto *d = qobject_cast<TfDlgSelezionaLettereIntentoImporto *>(QApplication::activeModalWidget()))
            QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    EXPECT_TRUE(Modulo->SelezionaLettereIntentoImporto(Parametri(2500)));
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:2500")});
    // Cancelled: false, the rows as they were.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<TfDlgSelezionaLettereIntentoImporto *>(QApplication::activeModalWidget())) {
            // The proposal is cleared before cancelling, so the rows found afterwards prove that
            // the choices made in the dialog were discarded.
            d->Modello().ImpostaSelezioni(false);
            QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
        }
    });
    EXPECT_FALSE(Modulo->SelezionaLettereIntentoImporto(Parametri(2500)));
    EXPECT_EQ(RigheTesto(), QStringList{QStringLiteral("2:2500")});
    EXPECT_TRUE(Mostrati().isEmpty());
}
} // namespace
