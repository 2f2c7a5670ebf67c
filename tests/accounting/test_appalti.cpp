// Public-contract references on a small company: the supplier subject to certification, the
// reference head found or created blocked, its details, the block of the entry's instalments, the
// question and its No, the deletions that keep a head still in use; and the SEPA text check.
#include "ditta_effetti.h"

#include "data/utente_corrente.h"

namespace
{
// F1 must deliver a certificate (contracts 1 used, 2 and 3 free), F2 need not. Journal entries 30,
// 31 and 32 post invoices of F1: entry 30 the item 2024/60 (two instalments, the second's row not
// from the journal), entry 31 the item 2024/61. Invoice 500 is the supplier's A/15 of 5 March.
constexpr const char *kAppalti = R"(
CREATE TABLE FattureForTeste (KFattForT INTEGER PRIMARY KEY, DataDocEsterno DATETIME);
CREATE TABLE MovContabiliT (KMovConT INTEGER PRIMARY KEY, NumDocumento VARCHAR(20), DataDocumento DATETIME);
%1
INSERT INTO Contatori VALUES ('NAPMovimentiT', 0);
INSERT INTO NAPCliFor VALUES ('FO', 'F1', 1), ('FO', 'F2', 0);
INSERT INTO NAPContratti (IdContoTP, IdConto, Progressivo, FlUtilizzo) VALUES ('FO', 'F1', 1, 1), ('FO', 'F1', 2, 0),
  ('FO', 'F1', 3, 0);
INSERT INTO FattureForTeste (KFattForT, NumDocEsterno, DataDocEsterno) VALUES (500, 'A/15', '2024-03-05 00:00:00');
INSERT INTO MovContabiliT VALUES (30, 'A/15', '2024-03-05 00:00:00'), (31, 'A/16', '2024-03-20 00:00:00'),
  (32, 'B/1', '2024-04-02 00:00:00');
INSERT INTO MovContabili (KMovCon, KMovConT) VALUES (301, 30), (311, 31), (321, 32);
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento, KMovCon)
VALUES (1, 2, 2024, 60, 1, 'FO', 'F1', 'FT', 301), (2, 2, 2024, 60, 2, 'FO', 'F1', 'FT', 0),
  (3, 2, 2024, 61, 1, 'FO', 'F1', 'FT', 311), (4, 2, 2024, 62, 1, 'FO', 'F1', 'FT', 321);
)";

QByteArray SchemaAppalti()
{
    return QString::fromLatin1(kAppalti).arg(DittaEffetti::Risorsa("/schema/appalti.sql")).toUtf8();
}

struct Appalti : DittaEffetti::Ditta {
    TStringList ModuliSalvati = UtenteCorrente().Moduli;
    int UtenteSalvato = UtenteCorrente().Codice;
    std::unique_ptr<TXClientTable> T = Tabella("NAPMovimentiT", "KRifAppalto");
    std::unique_ptr<TXClientTable> D;
    Appalti() : Ditta(SchemaAppalti().constData())
    {
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BNAP")});
        UtenteCorrente().Codice = 7;
        D = std::make_unique<TXClientTable>();
        D->SetDatabase(&Db);
        D->SetXTableName(QStringLiteral("NAPMovimentiD"));
        D->SetIndexFieldNames(QStringLiteral("KRifAppalto;FlTipoDocumento;KTestaDoc"));
        D->SetXWhereVuoto(QStringLiteral("KRifAppalto = -1"));
        D->Open();
        Configura("BNAP", "01", "FlModBloccoFat=2\nFlModBloccoPnc=0");
        Configura("BNAP", "00", "FlAggiornaPagSospeso=2");
    }
    ~Appalti() override
    {
        UtenteCorrente().Moduli = ModuliSalvati;
        UtenteCorrente().Codice = UtenteSalvato;
    }
    bool Crea(int tipoChiamata, const char *conto, int tipoDoc, int kTesta, int mese, int kMovConT)
    {
        return Modulo->NAP_CreaRiferimentiFor(tipoChiamata, QStringLiteral("FO"), QLatin1String(conto), tipoDoc, kTesta,
                                              2024, mese, kMovConT, T.get(), D.get());
    }
    QString Teste()
    {
        return Righe(QStringLiteral("SELECT KRifAppalto, IdContoTP, IdConto, Anno, Mese, ProgrContratto, "
                                    "IFNULL(DataCertificazione, '-'), FlBloccato, IdOperatoreB FROM NAPMovimentiT "
                                    "ORDER BY KRifAppalto"));
    }
    QString Dettagli()
    {
        return Righe(QStringLiteral("SELECT KRifAppalto, FlTipoDocumento, KTestaDoc FROM NAPMovimentiD "
                                    "ORDER BY KRifAppalto, KTestaDoc"));
    }
    QString Sospese()
    {
        return Righe(QStringLiteral("SELECT GROUP_CONCAT(FlPagSospeso, '') FROM (SELECT FlPagSospeso FROM Scadenze "
                                    "ORDER BY KScadenze)"));
    }
};

TEST_F(Appalti, SenzaModuloTuttoRispondeSubito)
{
    UtenteCorrente().Moduli = TStringList();
    EXPECT_TRUE(Modulo->NAP_IsCliFor(QStringLiteral("FO"), QStringLiteral("F2")));
    EXPECT_FALSE(Modulo->NAP_ScadenzaBloccata(1));
    EXPECT_TRUE(Crea(0, "F1", 11, 500, 3, 30));
    EXPECT_TRUE(Modulo->NAP_EliminaRiferimentiFor(999, 30));
    EXPECT_EQ(Teste(), QString());
    EXPECT_EQ(Dettagli(), QString());
    EXPECT_EQ(Sospese(), QStringLiteral("0000"));
}

TEST_F(Appalti, FornitoreSoggettoEContratto)
{
    EXPECT_TRUE(Modulo->NAP_IsCliFor(QStringLiteral("FO"), QStringLiteral("F1")));
    EXPECT_FALSE(Modulo->NAP_IsCliFor(QStringLiteral("FO"), QStringLiteral("F2")));
    // An account missing from NAPCliFor.
    EXPECT_FALSE(Modulo->NAP_IsCliFor(QStringLiteral("FO"), QStringLiteral("F9")));
    EXPECT_EQ(Modulo->CercaContratto(QStringLiteral("FO"), QStringLiteral("F1")), 2);
    EXPECT_EQ(Modulo->CercaContratto(QStringLiteral("FO"), QStringLiteral("F2")), 0);
    // Nothing is created for a supplier who need not certify.
    EXPECT_TRUE(Crea(0, "F2", 11, 500, 3, 30));
    EXPECT_EQ(Teste(), QString());
}

TEST_F(Appalti, RiferimentoCreatoRiusatoEdEliminato)
{
    // The first invoice of March: a head blocked by the user, on the first free contract, and the
    // instalments of the entry's open item blocked (every row of it, not the other items).
    EXPECT_TRUE(Crea(0, "F1", 11, 500, 3, 30));
    const QString testa = QStringLiteral("1|FO|F1|2024|3|2|-|1|7");
    EXPECT_EQ(Teste(), testa);
    EXPECT_EQ(Dettagli(), QStringLiteral("1|999|30"));
    EXPECT_EQ(Sospese(), QStringLiteral("2200"));
    EXPECT_TRUE(Avvisi().isEmpty());
    EXPECT_TRUE(Modulo->NAP_ScadenzaBloccata(1));
    // A row not posted by a journal row, and a row of an entry not yet attached.
    EXPECT_FALSE(Modulo->NAP_ScadenzaBloccata(2));
    EXPECT_FALSE(Modulo->NAP_ScadenzaBloccata(3));
    // The same entry attached again keeps its one detail (a second would break the details' key).
    EXPECT_TRUE(Crea(0, "F1", 11, 500, 3, 30));
    EXPECT_EQ(Dettagli(), QStringLiteral("1|999|30"));

    // A second invoice of the same month and contract reuses the head; April gets its own.
    EXPECT_TRUE(Crea(0, "F1", 11, 501, 3, 31));
    EXPECT_TRUE(Crea(0, "F1", 11, 502, 4, 32));
    EXPECT_EQ(Teste(), testa + QStringLiteral("\n2|FO|F1|2024|4|2|-|1|7"));
    EXPECT_EQ(Dettagli(), QStringLiteral("1|999|30\n1|999|31\n2|999|32"));
    EXPECT_EQ(Sospese(), QStringLiteral("2222"));
    int kRif = -1, bloccato = -1;
    EXPECT_TRUE(Modulo->NAP_CercaKRifAppalto(999, 31, kRif, bloccato));
    EXPECT_EQ(kRif, 1);
    EXPECT_EQ(bloccato, 1);
    EXPECT_TRUE(Modulo->NAP_CercaKRifAppalto(999, 99, kRif, bloccato));
    EXPECT_EQ(kRif, 0);
    EXPECT_EQ(bloccato, 0);

    // The head stays while another entry is attached to it, and goes with the last one.
    EXPECT_TRUE(Modulo->NAP_EliminaRiferimentiFor(999, 30));
    EXPECT_EQ(Teste(), testa + QStringLiteral("\n2|FO|F1|2024|4|2|-|1|7"));
    EXPECT_EQ(Dettagli(), QStringLiteral("1|999|31\n2|999|32"));
    EXPECT_TRUE(Modulo->NAP_EliminaRiferimentiFor(999, 31));
    EXPECT_EQ(Teste(), QStringLiteral("2|FO|F1|2024|4|2|-|1|7"));
    EXPECT_TRUE(Modulo->NAP_EliminaRiferimentiFor(999, 99));
}

TEST_F(Appalti, DomandaNoModoZeroESenzaBloccoScadenze)
{
    // Mode 1 asks with the supplier's number and date; No writes nothing.
    Configura("BNAP", "01", "FlModBloccoFat=1\nFlModBloccoPnc=0");
    Ui.RispondiIndice(1);
    EXPECT_TRUE(Crea(0, "F1", 11, 500, 3, 30));
    EXPECT_EQ(Avvisi(), QStringList{QStringLiteral("Il fornitore F1 prevede il ricevimento della certificazione. Si intende "
                                                  "bloccare le scadenze della fattura n. A/15 del 05/03/2024 ? ")});
    EXPECT_EQ(Teste(), QString());
    EXPECT_EQ(Dettagli(), QString());
    EXPECT_EQ(Sospese(), QStringLiteral("0000"));
    // A journal entry in mode 0: no question, nothing written.
    EXPECT_TRUE(Crea(1, "F1", 999, 30, 3, 30));
    EXPECT_TRUE(Avvisi().isEmpty());
    EXPECT_EQ(Teste(), QString());

    // A self-invoice whose head cannot be read: the short question; Yes creates the head, and
    // without "FlAggiornaPagSospeso" "2" the instalments stay payable.
    Configura("BNAP", "00", "FlAggiornaPagSospeso=1");
    Ui.RispondiIndice(0);
    EXPECT_TRUE(Crea(0, "F1", 13, 77, 3, 30));
    EXPECT_EQ(Avvisi(), QStringList{QStringLiteral("Il fornitore F1 prevede il ricevimento della certificazione. Si intende "
                                                  "bloccare le scadenze della fattura ? ")});
    EXPECT_EQ(Teste(), QStringLiteral("1|FO|F1|2024|3|2|-|1|7"));
    EXPECT_EQ(Sospese(), QStringLiteral("0000"));
    EXPECT_TRUE(Modulo->NAP_ScadenzaBloccata(1));
}

TEST(SEPATestStringaValida, SostituzioniEInsiemeDeiCaratteri)
{
    struct Caso {
        QString Testo;
        bool Valida;
        QString Pulito;
    };
    const QString lungo(10000, QLatin1Char('a'));
    const Caso casi[] = {
        {QStringLiteral("Caffè & Co."), true, QStringLiteral("Caffe e Co.")},
        {QStringLiteral("Città"), true, QStringLiteral("Citta")},
        {QStringLiteral("perché più però"), true, QStringLiteral("perche piu pero")},
        {QStringLiteral("C:\\dir\\file"), true, QStringLiteral("C:/dir/file")},
        {QStringLiteral("Rif. (A-1)+2,3'?_:"), true, QStringLiteral("Rif. (A-1)+2,3'?_:")},
        // Capitals are not replaced; the percent sign and the at sign are outside the set.
        {QStringLiteral("Ä"), false, QStringLiteral("Ä")},
        {QStringLiteral("ÈCCO"), false, QStringLiteral("ÈCCO")},
        {QStringLiteral("50%"), false, QStringLiteral("50%")},
        {QStringLiteral("a@b"), false, QStringLiteral("a@b")},
        {QString(), true, QString()},
        {lungo, true, lungo},
    };
    TDMIBPCF m;
    for (const Caso &c : casi) {
        QString s = c.Testo;
        EXPECT_EQ(m.SEPATestStringaValida(s), c.Valida) << c.Testo.left(20).toStdString();
        EXPECT_EQ(s, c.Pulito);
    }
}
} // namespace
