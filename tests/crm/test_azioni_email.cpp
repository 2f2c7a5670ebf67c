// The selection of a new activity from an e-mail message, without its dialog: the address by the
// type's movement kind, the account it proposes, the checks of the account, the contact and
// "&Esegui".

#include "crm/activities/analyses/azioni_email.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "ditta_crm.h"

#include <gtest/gtest.h>

namespace
{

struct SelezioneEmail : ::testing::Test {
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    TXMemTable Par;
    TXCOM_MessaggioEmail Msg;

    SelezioneEmail()
    {
        Modulo.SetDatabase(&Ditta.Db);
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAttivita) VALUES ('MAILIN', 'Posta ricevuta', 0);
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAttivita) VALUES ('MAILOUT', 'Posta inviata', 1);
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAttivita) VALUES ('NOTA', 'Nota', -1);
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAttivita) VALUES ('INT', 'Interna', -2);
INSERT INTO Clienti (IdConto, RagioneSociale, EMail) VALUES ('00000001', 'Rossi', 'info@rossi.it');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, EMail) VALUES ('CL', '00000001', 3, 'Mario', 'info@rossi.it');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, EMail) VALUES ('CL', '00000001', 4, 'Luigi', 'luigi@rossi.it');
INSERT INTO Clienti (IdConto, RagioneSociale, EMail) VALUES ('00000002', 'Bianchi', 'bianchi@posta.it');
)"));
        Par.SetDatabase(&Ditta.Db);
        Par.SetTableName(QStringLiteral("xcom0024d"));
        Par.Open();
        Msg.DA = QStringLiteral("info@rossi.it");
        Msg.A = QStringLiteral("bianchi@posta.it");
    }

    TField *F(const char *n) { return Par.FieldByName(QLatin1String(n)); }
    void Tipo(const char *t)
    {
        F("IdTipoAttivita")->SetAsString(QLatin1String(t));
        SelezioneEmailCambioTipo(Par, Modulo, Msg);
    }
};

QString Errore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(IndirizzoSelezioneEmail, MittentePerEntrataDestinatariAltrimentiSenzaVirgole)
{
    TXCOM_MessaggioEmail m;
    m.DA = QStringLiteral("a@b.it");
    m.A = QStringLiteral("x@y.it, z@w.it");
    EXPECT_EQ(IndirizzoSelezioneEmail(0, m), QStringLiteral("a@b.it"));
    EXPECT_EQ(IndirizzoSelezioneEmail(1, m), QStringLiteral("x@y.it z@w.it"));
    EXPECT_EQ(IndirizzoSelezioneEmail(3, m), QStringLiteral("x@y.it z@w.it"));
}

TEST_F(SelezioneEmail, TipoPropongaContoDaMittenteODestinatario)
{
    // Shared by the account and its contact: the account itself comes first.
    Tipo("MAILIN");
    EXPECT_EQ(F("_Email")->AsString(), QStringLiteral("info@rossi.it"));
    EXPECT_EQ(F("IdContoTp")->AsString(), QStringLiteral("CL"));
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("00000001"));
    EXPECT_EQ(F("IdContatto")->AsInteger(), 0);

    Tipo("MAILOUT");
    EXPECT_EQ(F("_Email")->AsString(), QStringLiteral("bianchi@posta.it"));
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("00000002"));

    // Several recipients are searched as one text and match nothing: what was there stays.
    Msg.A = QStringLiteral("bianchi@posta.it, luigi@rossi.it");
    Tipo("MAILOUT");
    EXPECT_EQ(F("_Email")->AsString(), QStringLiteral("bianchi@posta.it luigi@rossi.it"));
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("00000002"));

    // A quote in the address is a literal, never SQL.
    Msg.DA = QStringLiteral("o'hara@x.it') OR 1=1 --");
    Tipo("MAILIN");
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("00000002"));

    Msg.DA = QStringLiteral("luigi@rossi.it");
    Tipo("MAILIN");
    EXPECT_EQ(F("IdConto")->AsString(), QStringLiteral("00000001"));
    EXPECT_EQ(F("IdContatto")->AsInteger(), 4);
}

TEST_F(SelezioneEmail, TipiRifiutati)
{
    EXPECT_EQ(Errore([&] { Tipo("NESSUNO"); }), QStringLiteral("Codice attività non valido"));
    EXPECT_EQ(Errore([&] { Tipo("NOTA"); }), QStringLiteral("Tipologia attività non valida"));
    EXPECT_EQ(Errore([&] { Tipo("INT"); }), QStringLiteral("Tipologia attività non valida"));
    EXPECT_EQ(F("IdConto")->AsString(), QString());
}

TEST_F(SelezioneEmail, ContoContattoEdEsegui)
{
    F("IdContoTp")->SetAsString(QStringLiteral("CL"));
    F("IdConto")->SetAsString(QStringLiteral("00000001"));
    F("IdContatto")->SetAsInteger(3);
    F("IdDestinazione")->SetAsInteger(2);
    SelezioneEmailCambioContoTp(Par);
    EXPECT_EQ(F("IdConto")->AsString(), QString());
    EXPECT_EQ(F("IdContatto")->AsInteger(), 0);
    EXPECT_EQ(F("IdDestinazione")->AsInteger(), 0);

    F("IdConto")->SetAsString(QStringLiteral("00000009"));
    EXPECT_EQ(Errore([&] { SelezioneEmailControllaConto(Par, Modulo); }), QStringLiteral("Anagrafica non trovata"));
    F("IdConto")->SetAsString(QStringLiteral("00000001"));
    SelezioneEmailControllaConto(Par, Modulo);
    EXPECT_EQ(F("_RagioneSociale")->AsString(), QStringLiteral("Rossi"));

    EXPECT_FALSE(SelezioneEmailControllaContatto(Par, Modulo, 9));
    EXPECT_EQ(F("_Referente")->AsString(), QString());
    EXPECT_TRUE(SelezioneEmailControllaContatto(Par, Modulo, 4));
    EXPECT_EQ(F("_Referente")->AsString(), QStringLiteral("Luigi"));

    // "&Esegui": each missing value in turn.
    Par.Close();
    Par.Open();
    F("Data")->Clear();
    EXPECT_EQ(Errore([&] { SelezioneEmailControllaEsegui(Par, Modulo); }),
              QStringLiteral("Impostare Data Registrazione attività"));
    F("Data")->SetAsDateTime(EncodeDate(2026, 3, 5));
    EXPECT_EQ(Errore([&] { SelezioneEmailControllaEsegui(Par, Modulo); }), QStringLiteral("Impostare codice attività"));
    F("IdTipoAttivita")->SetAsString(QStringLiteral("MAILIN"));
    EXPECT_EQ(Errore([&] { SelezioneEmailControllaEsegui(Par, Modulo); }), QStringLiteral("Impostare codice conto"));
    F("IdContoTp")->SetAsString(QStringLiteral("CL"));
    F("IdConto")->SetAsString(QStringLiteral("00000002"));
    F("IdContatto")->SetAsInteger(3);  // Rossi's contact, not Bianchi's
    EXPECT_EQ(Errore([&] { SelezioneEmailControllaEsegui(Par, Modulo); }), QString());
    EXPECT_EQ(F("_RagioneSociale")->AsString(), QStringLiteral("Bianchi"));
    EXPECT_EQ(F("IdContatto")->AsInteger(), 0);
}
