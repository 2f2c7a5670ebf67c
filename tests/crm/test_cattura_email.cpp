// A mail message taken into the register on a company with the CRM's tables, on Thursday
// 5 March 2026 at 10:20, by user 9: the new activity's fields, the account found by address,
// attaching to an existing activity, both attachment modes, and failures that leave nothing.

#include "crm/activities/outlook/cattura_email.h"

#include "base/errori.h"
#include "crm/activities/module/allegati_crm.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct CatturaEmail : ::testing::Test {
    DittaCRM Ditta;
    UiScriptata Ui;
    QObject Proprietario;
    TDMIXCOM Modulo;
    QTemporaryDir Cartelle;
    std::unique_ptr<TCatturaEmail> C;
    TMessaggioCatturato Msg;

    void SetUp() override
    {
        InizializzaDMIBbas(&Proprietario);
        Modulo.SetDatabase(&Ditta.Db);
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        UtenteCorrente().Codice = 9;
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().PathDocumenti = Cartelle.filePath(QStringLiteral("doc"));
        XCOM_Parametri().IdCategoriaDaMail = 7;
        ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (10 * 60 + 20 + 0.5) / 1440.0; });
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (9, 'Io');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlStato, FlAttivita)
  VALUES ('EIN', 'Email ricevuta', 1, 0), ('EOUT', 'Email inviata', 0, 1), ('TEL', 'Telefonata', 0, 2);
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (0, 2026, 10);
INSERT INTO Clienti (IdConto, RagioneSociale, EMail, IdAgente1, IdAgente2)
  VALUES ('00000001', 'Rossi Srl', 'info@rossi.it', 'A1', 'A2'), ('00000002', 'Bianchi Spa', 'ordini@bianchi.it', 'B1', '');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, EMail)
  VALUES ('CL', '00000001', 3, 'Mario Rossi', 'mario@rossi.it');
INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale) VALUES ('FO', '00000004', 'O''Brien');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, EMail)
  VALUES ('FO', '00000004', 1, 'Sean', 'o''brien@x.it');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, Descrizione)
  VALUES (300, 2026, 5, '2026-02-10', 'CL', '00000002', 'Esistente');
)"));
        Msg.Oggetto = QStringLiteral("Richiesta d'offerta");
        Msg.Mittente = QStringLiteral("mario@rossi.it");
        Msg.A = QStringLiteral("ordini@bianchi.it; altro@kp7.it");
        QDir().mkpath(Cartelle.filePath(QStringLiteral("temp/KP7LIRRAtemp")));
        Msg.File = Cartelle.filePath(QStringLiteral("temp/KP7LIRRAtemp/abc.eml"));
        QFile f(Msg.File);
        f.open(QIODevice::WriteOnly);
        f.write("From: mario@rossi.it\r\nSubject: x\r\n\r\ncorpo\r\n");
        f.close();
        C = std::make_unique<TCatturaEmail>(&Modulo);
    }
    void TearDown() override
    {
        C.reset();
        ImpostaOrologioCRM(nullptr);
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    TEsitoAzioniEmail Esito(const char *tipo)
    {
        TEsitoAzioniEmail e;
        e._Selezione = 1;
        e._IdTipoAttivita = QLatin1String(tipo);
        e._DataAttivita = EncodeDate(2026, 3, 4);
        return e;
    }
    QVariant Mov(qint64 k, const char *campo)
    {
        return Ditta.Valore(
            QStringLiteral("SELECT %1 FROM xcom_Movimenti WHERE KMovimenti = %2").arg(QLatin1String(campo)).arg(k));
    }
    int Conta(const char *tabella)
    {
        return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabella)).toInt();
    }
    int Contatore() { return Ditta.Valore(QStringLiteral("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 0 AND Anno = 2026")).toInt(); }
    QStringList FileDocumenti()
    {
        QStringList r;
        QDirIterator it(XCOM_Parametri().PathDocumenti, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << QFileInfo(it.next()).fileName();
        return r;
    }
};

TEST_F(CatturaEmail, NuovaAttivitaDalMittenteConIlMessaggioAllegato)
{
    const qint64 k = C->RegistraNuovaAttivita(Msg, Esito("EIN"));
    ASSERT_GT(k, 0);
    EXPECT_EQ(Mov(k, "Anno").toInt(), 2026);
    EXPECT_EQ(Mov(k, "Numero").toInt(), 11);
    EXPECT_EQ(Contatore(), 11);
    EXPECT_EQ(Mov(k, "IdContoTp").toString(), QStringLiteral("CL"));
    EXPECT_EQ(Mov(k, "IdConto").toString(), QStringLiteral("00000001"));
    EXPECT_EQ(Mov(k, "IdContatto").toInt(), 3);
    EXPECT_EQ(Mov(k, "Referente").toString(), QStringLiteral("Mario Rossi"));
    EXPECT_EQ(Mov(k, "IdTipoAttivita").toString(), QStringLiteral("EIN"));
    EXPECT_EQ(Mov(k, "FlStato").toInt(), 1);
    EXPECT_EQ(Mov(k, "FlOrigine").toInt(), 4);
    EXPECT_EQ(Mov(k, "IdOperatore").toInt(), 9);
    EXPECT_EQ(Mov(k, "Descrizione").toString(), QStringLiteral("Richiesta d'offerta"));
    EXPECT_EQ(Mov(k, "IdAgente1").toString(), QStringLiteral("A1"));
    EXPECT_EQ(Mov(k, "IdAgente2").toString(), QStringLiteral("A2"));
    EXPECT_DOUBLE_EQ(Mov(k, "OraIni").toDouble(), 10.20);
    EXPECT_DOUBLE_EQ(Mov(k, "OraFin").toDouble(), 10.20);
    EXPECT_TRUE(Mov(k, "Data").toString().startsWith(QStringLiteral("2026-03-04")));
    EXPECT_TRUE(Mov(k, "DataInizio").toString().startsWith(QStringLiteral("2026-03-04")));
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT IdOperatore FROM xcom_MovimentiD WHERE KMovimenti = %1").arg(k)).toInt(), 9);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Descrizione FROM xcom_MovimentiAll WHERE KMovimenti = %1").arg(k)).toString(),
              QStringLiteral("Richiesta d'offerta"));
    const QString nome =
        Ditta.Valore(QStringLiteral("SELECT DsAllegato FROM xcom_MovimentiAll WHERE KMovimenti = %1").arg(k)).toString();
    EXPECT_TRUE(nome.endsWith(QStringLiteral(".eml")));
    EXPECT_EQ(FileDocumenti(), QStringList{nome});
    // In folder mode the temporary copy stays.
    EXPECT_TRUE(QFile::exists(Msg.File));
    EXPECT_FALSE(Ditta.Db.InTransaction());
}

TEST_F(CatturaEmail, IlContoDaIndirizzoSecondoIlTipoOQuelloScelto)
{
    // Outgoing kind: the first recipient's account; no contact found keeps the contact 0.
    qint64 k = C->RegistraNuovaAttivita(Msg, Esito("EOUT"));
    EXPECT_EQ(Mov(k, "IdConto").toString(), QStringLiteral("00000002"));
    EXPECT_EQ(Mov(k, "IdContatto").toInt(), 0);
    EXPECT_EQ(Mov(k, "IdAgente1").toString(), QStringLiteral("B1"));
    EXPECT_EQ(Mov(k, "FlStato").toInt(), 0);
    // A quote in the address finds its account, and changes no SQL.
    Msg.Mittente = QStringLiteral("o'brien@x.it");
    k = C->RegistraNuovaAttivita(Msg, Esito("EIN"));
    EXPECT_EQ(Mov(k, "IdContoTp").toString(), QStringLiteral("FO"));
    EXPECT_EQ(Mov(k, "IdConto").toString(), QStringLiteral("00000004"));
    EXPECT_EQ(Mov(k, "Referente").toString(), QStringLiteral("Sean"));
    // An account chosen in the dialog wins: the address is not looked up.
    TEsitoAzioniEmail e = Esito("EIN");
    e._IdContoTp = QStringLiteral("CL");
    e._IdConto = QStringLiteral("00000002");
    k = C->RegistraNuovaAttivita(Msg, e);
    EXPECT_EQ(Mov(k, "IdConto").toString(), QStringLiteral("00000002"));
    EXPECT_EQ(Mov(k, "IdContatto").toInt(), 0);
    // An unknown sender: the activity without account.
    Msg.Mittente = QStringLiteral("chi@ignoto.example");
    k = C->RegistraNuovaAttivita(Msg, Esito("EIN"));
    ASSERT_GT(k, 0);
    EXPECT_EQ(Mov(k, "IdConto").toString(), QString());
    EXPECT_EQ(Contatore(), 14);
}

TEST_F(CatturaEmail, TipoSconosciutoODiAltroGenereNonRegistraNulla)
{
    for (const char *tipo : {"NONCE", "TEL", ""}) {
        EXPECT_EQ(C->RegistraNuovaAttivita(Msg, Esito(tipo)), 0) << tipo;
    }
    EXPECT_EQ(Conta("xcom_Movimenti"), 1);
    EXPECT_EQ(Contatore(), 10);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(CatturaEmail, UnGuastoNonLasciaMovimentoNeAllegato)
{
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER NoAllegati BEFORE INSERT ON xcom_MovimentiAll BEGIN SELECT "
                                "RAISE(ABORT, 'guasto di prova'); END;"));
    try {
        C->RegistraNuovaAttivita(Msg, Esito("EIN"));
        ADD_FAILURE() << "nessun errore";
    } catch (const std::exception &e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QLatin1String("guasto di prova")), -1) << e.what();
    }
    EXPECT_EQ(Conta("xcom_Movimenti"), 1);
    EXPECT_EQ(Conta("xcom_MovimentiD"), 0);
    EXPECT_EQ(Conta("xcom_MovimentiAll"), 0);
    EXPECT_EQ(Contatore(), 10);
    EXPECT_FALSE(Ditta.Db.InTransaction());
    // The copy made into the attachment folder went with the rows.
    EXPECT_TRUE(FileDocumenti().isEmpty());
    EXPECT_TRUE(QFile::exists(Msg.File));
    // Mended, the same capture goes through.
    Ditta.Esegui(QStringLiteral("DROP TRIGGER NoAllegati;"));
    EXPECT_GT(C->RegistraNuovaAttivita(Msg, Esito("EIN")), 0);
    EXPECT_EQ(Contatore(), 11);
}

TEST_F(CatturaEmail, UnNumeroPresoNelFrattempoPassaAlSuccessivo)
{
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero) VALUES (500, 2026, 11);"));
    const qint64 k = C->RegistraNuovaAttivita(Msg, Esito("EIN"));
    EXPECT_EQ(Mov(k, "Numero").toInt(), 12);
    EXPECT_EQ(Contatore(), 12);
}

TEST_F(CatturaEmail, AllegaAUnMovimentoEsistente)
{
    ASSERT_TRUE(C->AllegaAMovimento(Msg, 300));
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll WHERE KMovimenti = 300")).toInt(), 1);
    EXPECT_EQ(FileDocumenti().size(), 1);
    EXPECT_EQ(Mov(300, "Descrizione").toString(), QStringLiteral("Esistente"));
    // A movement deleted meanwhile: nothing.
    EXPECT_FALSE(C->AllegaAMovimento(Msg, 999));
    EXPECT_FALSE(C->AllegaAMovimento(Msg, 0));
    EXPECT_EQ(Conta("xcom_MovimentiAll"), 1);
}

TEST_F(CatturaEmail, ArchivioDocumentaleUltimoPassoEFileTemporaneoRimosso)
{
    XCOM_Parametri().FlTipoArchiviazione = 1;
    QList<TXCOM_Allegati> archiviati;
    C->ArchiviaFileStore = [&](const TXCOM_Allegati &a) { archiviati << a; };
    const qint64 k = C->RegistraNuovaAttivita(Msg, Esito("EIN"));
    ASSERT_EQ(archiviati.size(), 1);
    EXPECT_EQ(archiviati[0].Classe, QStringLiteral("xcom_movimenti"));
    EXPECT_EQ(archiviati[0].Chiave, QString::number(k));
    EXPECT_EQ(archiviati[0].NomeFile, Msg.File);
    EXPECT_EQ(archiviati[0].Descrizione, Msg.Oggetto);
    EXPECT_EQ(archiviati[0].IdCategoria, 7);
    EXPECT_EQ(Conta("xcom_MovimentiAll"), 0);
    EXPECT_FALSE(QFile::exists(Msg.File));

    // The store refusing undoes the movement and keeps the temporary copy.
    QFile f(Msg.File);
    f.open(QIODevice::WriteOnly);
    f.close();
    C->ArchiviaFileStore = [](const TXCOM_Allegati &) { throw EXError(QStringLiteral("archivio pieno")); };
    EXPECT_THROW(C->RegistraNuovaAttivita(Msg, Esito("EIN")), EXError);
    EXPECT_EQ(Conta("xcom_Movimenti"), 2);
    EXPECT_EQ(Contatore(), 11);
    EXPECT_TRUE(QFile::exists(Msg.File));
}

} // namespace
