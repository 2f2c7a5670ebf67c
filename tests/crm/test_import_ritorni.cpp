// The mailing returns on a temporary company: matching by key, by a contact's e-mail or not at
// all, the working date for a line without date, the consent recorded (a missing CRM row created),
// activities with their users and follow-ups, and the rows that are never processed.

#include "crm/lists/imports/import_ritorni.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/imports/import_conti.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Unlike the helper of the accounts test, this one takes the format too, because the Data column
// is a date ("D") and is read with G.FormatoDate.
TConfigImportCampi Colonna(const char *nome, const char *formato, int pos)
{
    TConfigImportCampi c;
    c.NomeCampoKP7 = QLatin1String(nome);
    c.FormatoCampo = QLatin1String(formato);
    c.SpzCampoSEQ = pos;
    return c;
}

// Modulo is given a pointer to Ditta.Db in SetUp, so Ditta must stay declared before it and be
// destroyed after it.
struct ImportRitorni : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    QObject Proprietario;
    TDMIXCOM Modulo;
    QTemporaryDir Dir;
    TXCustomClientDataSet Anteprima;
    TConfigImportGenerale G;
    TListaCampiImport Campi;
    QStringList Log;
    const TDateTime Oggi = EncodeDate(2026, 3, 5);

    void SetUp() override
    {
        InizializzaDMIBbas(&Proprietario);
        Modulo.SetDatabase(&Ditta.Db);
        // Fixes the CRM clock at 14:35 of the working date: 875 minutes out of 1440, as a fraction
        // of a day. The lambda holds this fixture's pointer.
        ImpostaOrologioCRM([this] { return Oggi + (14 * 60 + 35) / 1440.0; });
        UtenteCorrente().Data = Oggi;
        UtenteCorrente().Codice = 9;
        // The parameters are shared by the whole program, so they go back to their defaults before
        // each test.
        XCOM_Parametri() = TXCOM_Parametri();
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (9, 'Io'), (4, 'Altro');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlStato) VALUES ('MAIL', 'Ritorno', 1), ('RIC', 'Richiamo', 0);
INSERT INTO Clienti (IdConto, RagioneSociale, EMail, IdAgente1) VALUES ('00000001', 'Rossi', 'info@rossi.it', 'A1'), ('00000002', 'Bianchi', '', '');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, EMail) VALUES ('CL', '00000002', 3, 'anna@bianchi.it');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomFlMail) VALUES ('CL', '00000001', 0, 0);
)"));
        G.Separatore = QStringLiteral(";");
        G.FormatoDate = QStringLiteral("dd/mm/yyyy");
        Campi << Colonna("IdContoTp", "A", 0) << Colonna("IdConto", "A", 1) << Colonna("email", "A", 2)
              << Colonna("Data", "D", 3);
        TImportRitorni::CreaAnteprima(&Anteprima);
    }
    // Removes the clock set in SetUp, which would otherwise call into a destroyed fixture.
    void TearDown() override { ImpostaOrologioCRM({}); }

    // The file is closed by hand because the import opens it in this same function, before the
    // destructor could flush it. Oggi goes to Passi as the date for lines that have none.
    bool Leggi(TImportRitorni &imp, const QByteArray &dati)
    {
        const QString f = Dir.filePath(QStringLiteral("ritorni.csv"));
        QFile file(f);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(dati);
        file.close();
        TImportRitorni::CreaAnteprima(&Anteprima);
        return ImportaFileImport(TipoImportRitorniInvii, &Anteprima, Log, G, f, Campi, imp.Passi(Oggi));
    }
    QStringList Valori(const char *campo)
    {
        QStringList r;
        for (Anteprima.First(); !Anteprima.Eof(); Anteprima.Next())
            r << Anteprima.FieldByName(QLatin1String(campo))->AsString();
        return r;
    }
    int Conta(const QString &sql) { return Ditta.Valore(sql).toInt(); }
};

const QByteArray Ritorni = "CL;00000001;;01/02/2026\r\n"      // by key
                           "XX;99999999;anna@bianchi.it;\r\n"  // by a contact's e-mail, no date
                           ";;nessuno@x.it;01/02/2026\r\n";    // nobody

} // namespace

TEST_F(ImportRitorni, AbbinamentoPerChiaveEmailONulla)
{
    TImportRitorni imp(&Ditta.Db, &Modulo);
    ASSERT_TRUE(Leggi(imp, Ritorni));
    // Mark 2 means that no account was found. The second line's key, XX with 99999999, matches
    // nothing, so its e-mail decides.
    EXPECT_EQ(Valori("FlSelez"), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(Valori("RagioneSociale"), (QStringList{QStringLiteral("Rossi"), QStringLiteral("Bianchi"), QString()}));
    // The matched account's code replaces the one read from the file, and the contact's number is
    // kept beside it.
    EXPECT_EQ(Valori("IdConto")[1], QStringLiteral("00000002"));
    EXPECT_EQ(Valori("Contatto")[1], QStringLiteral("3"));
    EXPECT_EQ(Valori("FlImport"), QStringList(3, QStringLiteral("1")));
    Anteprima.First();
    Anteprima.Next();
    EXPECT_EQ(Anteprima.FieldByName(QStringLiteral("Data"))->AsDateTime(), Oggi);
}

TEST_F(ImportRitorni, ConsensoSoloSulleRigheSelezionate)
{
    TImportRitorni imp(&Ditta.Db, &Modulo);
    ASSERT_TRUE(Leggi(imp, Ritorni));
    TParametriRitorni p;
    // With operation 0, the default, there is nothing to do and the check returns a message.
    EXPECT_EQ(TImportRitorni::ControllaParametri(p), QStringLiteral("Nessun tipologia di elaborazione selezionata"));
    p.FlOperazione = 1;
    // Operation 1 records the consent only. Two rows are processed, because the unmatched one has
    // mark 2.
    EXPECT_EQ(imp.Elabora(&Anteprima, p, nullptr, Oggi, 9), 2);
    EXPECT_EQ(Conta(QStringLiteral("SELECT xcomFlMail FROM xcom_DatiAggCFP WHERE IdConto = '00000001'")), 1);
    // The date recorded is the one in the file, 01/02/2026 read as day and month, not the working
    // date.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT xcomDataMail FROM xcom_DatiAggCFP WHERE IdConto = '00000001'"))
                  .toString()
                  .left(10),
              QStringLiteral("2026-02-01"));
    // The contact had no CRM row: it is created with the opt-out, its creator and date.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCont WHERE IdConto = '00000002' AND Progressivo = 3 "
                                   "AND xcomFlMail = 1 AND xcomIdOperatore = 9")),
              1);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")), 0);
}

TEST_F(ImportRitorni, AttivitaConUtentiESuccessive)
{
    TImportRitorni imp(&Ditta.Db, &Modulo);
    ASSERT_TRUE(Leggi(imp, Ritorni));
    // The user drops the second row.
    Anteprima.First();
    Anteprima.Next();
    Anteprima.Edit();
    Anteprima.FieldByName(QStringLiteral("FlSelez"))->SetAsInteger(0);
    Anteprima.Post();

    TParametriRitorni p;
    p.FlOperazione = 3;
    // An operation that writes activities also needs a type, a description and a date. The check
    // reports one missing value at a time, in this order.
    EXPECT_EQ(TImportRitorni::ControllaParametri(p), QStringLiteral("Impostare codice causale attività"));
    p.IdTipoAttivita = QStringLiteral("MAIL");
    EXPECT_EQ(TImportRitorni::ControllaParametri(p), QStringLiteral("Impostare descrizione attività"));
    p.Descrizione = QStringLiteral("Ritorno newsletter");
    EXPECT_EQ(TImportRitorni::ControllaParametri(p), QStringLiteral("Impostare la data !"));
    p.Data = Oggi;
    p.FlStato = 1;
    p.IdTipoAttivitaSucc = QStringLiteral("RIC");
    // The result counts rows, not movements: row 2 was dropped by hand and row 3 has no account,
    // so only Rossi is left.
    EXPECT_EQ(imp.Elabora(&Anteprima, p, nullptr, Oggi, 9), 1);
    // A closed activity with a next type: two movements for the one row processed.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")), 2);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE FlOrigine = 2 AND IdConto = '00000001' "
                                   "AND IdTipoAttivita = 'MAIL' AND IdAgente1 = 'A1'")),
              1);
    // Operator 9 is recorded once on the closed activity and once on the follow-up.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiD WHERE IdOperatore = 9")), 2);
    // Operation 3 leaves the consent flag at its seeded 0.
    EXPECT_EQ(Conta(QStringLiteral("SELECT xcomFlMail FROM xcom_DatiAggCFP WHERE IdConto = '00000001'")), 0);
}

TEST_F(ImportRitorni, GuastoRiportaTuttoIndietro)
{
    // The failure comes on the users' table. The abort undoes only that insert, so an empty
    // xcom_Movimenti afterwards means that Elabora rolled everything back.
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER Guasto BEFORE INSERT ON xcom_MovimentiD "
                                "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END;"));
    TImportRitorni imp(&Ditta.Db, &Modulo);
    ASSERT_TRUE(Leggi(imp, Ritorni));
    TParametriRitorni p;
    p.FlOperazione = 2;
    p.IdTipoAttivita = QStringLiteral("MAIL");
    p.Descrizione = QStringLiteral("Ritorno");
    p.Data = Oggi;
    EXPECT_THROW(imp.Elabora(&Anteprima, p, nullptr, Oggi, 9), std::exception);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")), 0);
    // Operation 1 turns this same flag to 1 for the same file, so the 0 here shows that no consent
    // outlives the failure.
    EXPECT_EQ(Conta(QStringLiteral("SELECT xcomFlMail FROM xcom_DatiAggCFP WHERE IdConto = '00000001'")), 0);
    EXPECT_FALSE(Ditta.Db.InTransaction());
}
