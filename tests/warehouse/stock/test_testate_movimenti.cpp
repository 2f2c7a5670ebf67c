// Movement headers from documents: the fill by document type, the operation codes, the removal with
// the rows of another document still under the header (and its maximised message), a header built
// from a movement row. The tests play the document generator inside its transaction.
#include "ditta_movimenti.h"

#include "ui/forms/segnalazioni.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace
{

// Heads of every kind in one table: what the header reads of a document head.
const char *DatiTeste = R"(
CREATE TABLE TestaProva (KTesta INTEGER PRIMARY KEY, ProtMagazzino INTEGER, DataDocumento DATETIME, IdCausale VARCHAR(3),
    Anno INTEGER, Serie INTEGER, Numero INTEGER, IdClienteTp VARCHAR(2), IdCliente VARCHAR(8), IdDestinazione INTEGER,
    IdAgente1 VARCHAR(8), IdAgente2 VARCHAR(8), IdProgetto VARCHAR(15), IdStagione VARCHAR(10), DataDocEsterno DATETIME,
    NumDocEsterno VARCHAR(20), IdFornitoreTp VARCHAR(2), IdFornitore VARCHAR(8), IdDivisa VARCHAR(3), Cambio FLOAT,
    DataCambio DATETIME, Sconto1 FLOAT, Sconto2 FLOAT, Sconto3 FLOAT, Sconto4 FLOAT, Sconto5 FLOAT,
    ScontoPagamento FLOAT, FlAggSaldi INTEGER);
INSERT INTO TestaProva VALUES
    (1, 7, '2026-03-04 00:00:00', 'DT', 2026, 1, 42, 'CL', 'C1', 3, 'AG1', 'AG2', 'APERTO', 'E26', '2026-02-27 00:00:00',
     'F-99', 'FO', 'F1', 'USD', 1.1, '2026-03-01 00:00:00', 1, 2, 3, 4, 5, 2.5, 1),
    (2, 0, '2026-03-04 00:00:00', 'DT', 2026, 1, 43, 'CL', 'C1', 0, '', '', '', '', NULL, '', 'FO', '', 'EUR', 1, NULL,
     0, 0, 0, 0, 0, 0, 1),
    (3, 8, '2030-01-02 00:00:00', 'DT', 2030, 1, 44, 'CL', 'C1', 0, '', '', '', '', NULL, '', 'FO', '', 'EUR', 1, NULL,
     0, 0, 0, 0, 0, 0, 1),
    (4, 9, '2026-03-05 00:00:00', 'VD', 2026, 1, 45, 'CL', 'C1', 0, '', '', '', '', NULL, '', 'FO', '', 'EUR', 1, NULL,
     0, 0, 0, 0, 0, 0, 0);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMAG', '01', 'FlGesPartite=2');
)";

struct TesteMovimenti : SaldiMovimenti {
    TXClientTable Teste;
    TXQuery Doc;
    QStringList MessaggiX;

    TesteMovimenti()
    {
        Esegui(QString::fromUtf8(DatiTeste));
        Teste.SetDBConnection(&Db);
        Teste.SetXTableName(QStringLiteral("MovMagazzinoT"));
        Teste.SetXWhereVuoto(QStringLiteral("Esercizio = -1"));
        Teste.Open();
        Doc.SetDatabase(&Db);
    }
    TDataSet *Testa(int k)
    {
        Doc.Close();
        Doc.SetCommandText(QStringLiteral("SELECT * FROM TestaProva WHERE KTesta = %1").arg(k));
        Doc.Open();
        return &Doc;
    }
    bool Genera(int TipoOp, int TipoDoc, int k)
    {
        return Modulo->GeneraTestaMovMagazzino(TipoOp, TipoDoc, QStringLiteral("CA"), Testa(k), &Teste, 1, 2);
    }
    // The maximised message that may come is read and closed: a first Esc that must not close it,
    // then the key X.
    void RispondiX()
    {
        QTimer::singleShot(0, &Proprietario, [this] {
            auto *f = qobject_cast<TfrmConfermaTasto *>(QApplication::activeModalWidget());
            if (!f)
                return;
            const bool massimizzata = f->windowState() & Qt::WindowMaximized;
            QTest::keyClick(f, Qt::Key_Escape);
            const bool aperta = f->isVisible();
            MessaggiX << f->findChild<QLabel *>(QStringLiteral("Message"))->text() +
                             (massimizzata && aperta ? QString() : QStringLiteral(" (non massimizzata o chiusa da Esc)"));
            QTest::keyClick(f, Qt::Key_X);
        });
    }
    // A movement row of another document under header (2026, protocol), applied to its balances
    // as its writer would, with a lot detail and a cost line.
    void RigoAltroDocumento(int protocollo, const Movimento &m, const char *lotto)
    {
        const int k = Scrivi(m);
        Esegui(QStringLiteral("UPDATE MovMagazzino SET Protocollo = %1 WHERE KMovMag = %2").arg(protocollo).arg(k));
        ASSERT_TRUE(Mov.Locate(QStringLiteral("KMovMag"), k, {}));
        ASSERT_TRUE(Modulo->AggiornaEsistenzeMagazzino(false, &Mov, Causali, &Esist, true));
        ASSERT_TRUE(Modulo->AggiornaPartiteMagazzino(false, &Mov, Causali, &Partite, true));
        ASSERT_TRUE(Modulo->AggiornaEsistenzeProgetti(false, &Mov, Causali, &Progetti));
        if (*lotto) {
            Esegui(QStringLiteral("INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) "
                                  "VALUES (%1, 99, 0, %1, '%2', %3);"
                                  "INSERT INTO MovMagazzinoD (KMovMag, IdCosto, Importo) VALUES (%1, 'MERCE', %4)")
                       .arg(k)
                       .arg(QLatin1String(lotto))
                       .arg(m.Quantita)
                       .arg(m.Valore));
            TDatiLotti d = Dettaglio("", "", lotto, m.Quantita, m.Valore, m.Data);
            ASSERT_TRUE(Modulo->AggiornaSaldiLotti(0, QString::fromLatin1(m.Causale), d, &Lotti, true, nullptr, 0));
        }
    }
    QString Saldi()
    {
        return Valori(QStringLiteral(
            "SELECT (SELECT COALESCE(SUM(Esistenza), 0) FROM EsistenzeArt), (SELECT COALESCE(SUM(Esistenza), 0) FROM "
            "LottiSaldi), (SELECT COALESCE(SUM(QuantitaCarico - QuantitaScarico), 0) FROM PartiteMaga), (SELECT "
            "COALESCE(SUM(Esistenza), 0) FROM EsistenzeProgetti), (SELECT COUNT(*) FROM MovMagazzino), (SELECT COUNT(*) "
            "FROM DettQtaDoc), (SELECT COUNT(*) FROM MovMagazzinoD), (SELECT COUNT(*) FROM MovMagazzinoT)"));
    }
};

TEST_F(TesteMovimenti, RiempimentoPerTipoDiDocumento)
{
    const QString colonne = QStringLiteral(
        "SELECT substr(DataDocumento, 1, 10), RifFornitore, IdContoTp, IdConto, IdDestinazione, IdAgente1, IdAgente2, "
        "IdProgetto, IdStagione, RifDocumento FROM MovMagazzinoT");
    struct Caso {
        int tipo;
        const char *attese;
    };
    const Caso casi[] = {
        {0, "2026-03-04//CL/C1/3/AG1/AG2/APERTO/E26/DT-000042"},
        {1, "2026-03-04//CL/C1/3/AG1/AG2/APERTO/E26/DT-000042"},
        {6, "2026-03-04//CL/C1/0/AG1/AG2//E26/DT-000042"},
        {10, "2026-02-27/F-99/FO/F1/0///APERTO/E26/DT-000042"},
        {11, "2026-02-27/F-99/FO/F1/0///APERTO/E26/DT-000042"},
        // A self-invoice keeps the season the header had.
        {13, "2026-02-27/F-99/FO/F1/0///APERTO/S25/DT-000042"},
        // Other types take only the columns every header gets.
        {4, "////0////S25/"},
    };
    for (const Caso &c : casi) {
        Db.StartTransaction();
        Esegui(QStringLiteral("INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdStagione) VALUES (2026, 7, 'S25')"));
        // Every column the fill is about starts empty but the season.
        ASSERT_TRUE(Genera(1, c.tipo, 1)) << c.tipo;
        EXPECT_EQ(Valori(colonne), QLatin1String(c.attese)) << c.tipo;
        Db.Rollback();
    }
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(TesteMovimenti, CodiciDiOperazione)
{
    const QString testa = QStringLiteral(
        "SELECT Esercizio, Protocollo, IdCausale, substr(DataMovimento, 1, 10), AnnoCompetenza, MeseCompetenza, IdDivisa, "
        "Cambio, substr(Datacambio, 1, 10), Sconto1, Sconto5, ScontoPagamento, IdOperatore, IdMagazzino1, IdMagazzino2, "
        "InternalTS FROM MovMagazzinoT");
    UtenteCorrente().Codice = 12;
    // A rewrite that finds no header writes one, year and protocol included.
    ASSERT_TRUE(Genera(1, 0, 1));
    EXPECT_EQ(Valori(testa), QStringLiteral("2026/7/CA/2026-03-04/2026/3/USD/1.1/2026-03-01/1/5/2.5/12/1/2/1"));
    // A rewrite of the header found refreshes it and counts the change.
    ASSERT_TRUE(Genera(1, 0, 1));
    EXPECT_EQ(Valori(testa), QStringLiteral("2026/7/CA/2026-03-04/2026/3/USD/1.1/2026-03-01/1/5/2.5/12/1/2/2"));
    // Removing one not there is nothing; the head's own header then goes.
    ASSERT_TRUE(Genera(3, 0, 4));
    RispondiX();
    ASSERT_TRUE(Genera(3, 0, 1));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovMagazzinoT")), QStringLiteral("0"));
    // No rows were under it: no message.
    QTest::qWait(10);
    EXPECT_EQ(MessaggiX, QStringList());

    // Refused before anything is read: no protocol; then a date in no year.
    EXPECT_FALSE(Genera(2, 0, 2));
    EXPECT_FALSE(Genera(2, 0, 3));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Protocollo di magazzino non specificato sulla testa del documento\n"
                                         "A:Esercizio di magazzino non trovato o non valido con la data del documento "
                                         "<02/01/2030>"));

    // Without the warehouse module, or with FlTipoMagazzini 2, nothing for any code.
    ASSERT_TRUE(Genera(2, 0, 1));
    for (int configurazione : {0, 1}) {
        if (configurazione == 0)
            UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS")});
        else {
            UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
            Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '01', "
                                  "'FlTipoMagazzini=2')"));
        }
        for (int op : {1, 2, 3})
            EXPECT_TRUE(Genera(op, 0, 2)) << configurazione << op;
        EXPECT_TRUE(Genera(3, 0, 1)) << configurazione;
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) || '/' || MAX(InternalTS) FROM MovMagazzinoT")),
                  QStringLiteral("1/1"));
    }
    EXPECT_EQ(Messaggi(), QString());
}

// The rows of another document still under the header are taken out of every balance and deleted
// with their details and costs; the user is told in the message only the key X closes.
TEST_F(TesteMovimenti, RimozioneConRigheDiAltriDocumenti)
{
    const QString vuoto = Saldi();
    ASSERT_TRUE(Genera(2, 0, 1));
    RigoAltroDocumento(7, {.Causale = "PA", .Quantita = 10, .Valore = 100, .Prezzo = 10, .Partita = "P1", .Progetto = "APERTO"},
                       "L1");
    RigoAltroDocumento(7, {.Causale = "SV", .Quantita = 4, .Valore = 60, .Prezzo = 15}, "L1");
    EXPECT_EQ(Saldi(), QStringLiteral("6/6/10/10/2/2/2/1"));
    RispondiX();
    ASSERT_TRUE(Genera(3, 0, 1));
    EXPECT_EQ(Saldi(), vuoto);
    EXPECT_EQ(MessaggiX, QStringList{QStringLiteral("Attenzione sono state cancellate altre righe di magazzino collegate al "
                                                    "movimento, ma non appartenenti al documento corrente.")});
    EXPECT_EQ(Messaggi(), QString());
}

// A retail sale whose head does not update the balances never moved stock or lots: its removal
// takes only the project stock back.
TEST_F(TesteMovimenti, RimozioneDiUnaVenditaAlDettaglioSenzaSaldi)
{
    Esegui(QStringLiteral("UPDATE CausaliMagaz SET FlGesProgetti = 1 WHERE IdCausale = 'SV'"));
    ASSERT_TRUE(Modulo->GeneraTestaMovMagazzino(2, 6, QStringLiteral("SV"), Testa(4), &Teste, 1, 1));
    const int k = Scrivi({.Causale = "SV", .Quantita = 2, .Valore = 20, .Progetto = "APERTO"});
    Esegui(QStringLiteral("UPDATE MovMagazzino SET Protocollo = 9 WHERE KMovMag = %1").arg(k));
    ASSERT_TRUE(Mov.Locate(QStringLiteral("KMovMag"), k, {}));
    ASSERT_TRUE(Modulo->AggiornaEsistenzeProgetti(false, &Mov, Causali, &Progetti));
    RispondiX();
    ASSERT_TRUE(Modulo->GeneraTestaMovMagazzino(3, 6, QStringLiteral("SV"), Testa(4), &Teste, 1, 1));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM EsistenzeArt")), QStringLiteral("0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Esistenza FROM EsistenzeProgetti")), QStringLiteral("0"));
    EXPECT_EQ(MessaggiX.size(), 1);
}

// A row that cannot be reversed stops the removal with its message; the caller's rollback leaves
// rows and balances as they were, and the module's tables are closed.
TEST_F(TesteMovimenti, RimozioneInterrottaEAnnullataDalChiamante)
{
    ASSERT_TRUE(Genera(2, 0, 1));
    RigoAltroDocumento(7, {.Causale = "CA", .Quantita = 5, .Valore = 50, .Prezzo = 10}, "L2");
    const int k = Scrivi({.Causale = "CA", .Quantita = 1, .Prodotto = "NESSUNO"});
    Esegui(QStringLiteral("UPDATE MovMagazzino SET Protocollo = 7 WHERE KMovMag = %1").arg(k));
    const QString prima = Saldi();
    Db.StartTransaction();
    EXPECT_FALSE(Genera(3, 0, 1));
    Db.Rollback();
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Errore in lettura prodotto <NESSUNO>"));
    EXPECT_EQ(Saldi(), prima);
    EXPECT_FALSE(Modulo->TabellaClient(QStringLiteral("TRSMovMagGes"))->Active());
    EXPECT_FALSE(Modulo->TabellaClient(QStringLiteral("TRSEsistenze"))->Active());
}

TEST_F(TesteMovimenti, TestataDaUnRigo)
{
    Scrivi({.Causale = "SV", .Quantita = 2, .Data = G(2026, 5, 6), .Progetto = "APERTO", .Conto = "C9"});
    const QString testa = QStringLiteral(
        "SELECT Esercizio, Protocollo, IdCausale, substr(DataMovimento, 1, 10), IdConto, IdProgetto, IdMagazzino1, "
        "FlEsterna FROM MovMagazzinoT");
    // With the work cycles' own module and no production, the header is external.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCLV")});
    Db.StartTransaction();
    ASSERT_TRUE(Modulo->GeneraTestaMovMagazzinoDaRigo(&Mov, &Teste));
    EXPECT_EQ(Valori(testa), QStringLiteral("2026/1/SV/2026-05-06/C9/APERTO/1/1"));
    // The same header twice: the error is told and the answer is false.
    EXPECT_FALSE(Modulo->GeneraTestaMovMagazzinoDaRigo(&Mov, &Teste));
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("I:Errore in generazione testa movimento di magazzino. Errore: ")));
    Teste.Cancel();
    Db.Rollback();
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    ASSERT_TRUE(Modulo->GeneraTestaMovMagazzinoDaRigo(&Mov, &Teste));
    EXPECT_EQ(Valori(testa), QStringLiteral("2026/1/SV/2026-05-06/C9/APERTO/1/0"));
}

} // namespace
