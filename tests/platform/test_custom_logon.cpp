#include "base/errori.h"
#include "platform/custom_logon.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct AmbienteLogon {
    explicit AmbienteLogon(const QByteArray &risposta) { qputenv("KP7_PROVA_LOGON", risposta); }
    ~AmbienteLogon()
    {
        qunsetenv("KP7_PROVA_LOGON");
        qunsetenv("KP7_PROVA_LOGON_TRACCIA");
    }
};

QString Prova() { return PercorsoProva(ppPelvatorProva); }

}  // namespace

TEST(CustomLogon, SenzaLibreriaNonValidoEOgniUsoSollevaErrore)
{
    QTemporaryDir vuota;
    TXCustomLogonCaller c(QStringLiteral("srv"), QStringLiteral("sa"), QStringLiteral("x"), QStringLiteral("db"),
                          vuota.path());
    EXPECT_FALSE(c.IsValid());
    try {
        c.DoLogon();
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Interfaccia non creata."));
    }
    EXPECT_THROW(c.DittaID(), EXError);
    EXPECT_THROW(c.SetUtenteID(1), EXError);
}

TEST(CustomLogon, LibreriaSenzaEntrataNonValida)
{
    AmbienteLogon env("3;DEMO");
    TXCustomLogonCaller c({}, {}, {}, {}, PercorsoProva(ppPelvatorSenza));
    EXPECT_FALSE(c.IsValid());
}

TEST(CustomLogon, RifiutoEAccettazione)
{
    QTemporaryDir dir;
    const QString traccia = dir.filePath(QStringLiteral("traccia.txt"));
    qputenv("KP7_PROVA_LOGON_TRACCIA", traccia.toLocal8Bit());
    {
        AmbienteLogon env("rifiuta");
        TXCustomLogonCaller c(QStringLiteral("Sèrver"), QStringLiteral("sa"), QStringLiteral("p€"),
                              QStringLiteral("Login"), Prova());
        ASSERT_TRUE(c.IsValid());
        c.SetUtenteID(2);
        c.SetDittaID(QStringLiteral("ABC"));
        EXPECT_FALSE(c.DoLogon());
    }
    {
        AmbienteLogon env("7;DEMO2");
        qputenv("KP7_PROVA_LOGON_TRACCIA", traccia.toLocal8Bit());
        TXCustomLogonCaller c({}, {}, {}, {}, Prova());
        c.SetApplicazioneID(90);
        c.SetUtenteID(2);
        c.SetDittaID(QStringLiteral("DEMO"));
        c.SetDataCorrente(45000);
        ASSERT_TRUE(c.DoLogon());
        EXPECT_EQ(c.ApplicazioneID(), 90);
        EXPECT_EQ(c.UtenteID(), 7);
        EXPECT_EQ(c.DittaID(), QStringLiteral("DEMO2"));
        EXPECT_DOUBLE_EQ(c.DataCorrente(), 45001);
    }
    QFile f(traccia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray t = f.readAll();
    // Windows-1252 texts, in the contract's order; the object released at the end.
    EXPECT_TRUE(t.startsWith("Server=S\xe8rver\nUserName=sa\nPassword=p\x80\nDatabase=Login\n")) << t.constData();
    EXPECT_EQ(t.count("Release=0"), 2);
}

TEST(CustomLogon, CodiceDittaAlPiu2048Caratteri)
{
    const QByteArray lungo(2048, 'D');
    {
        AmbienteLogon env("1;" + lungo);
        TXCustomLogonCaller c({}, {}, {}, {}, Prova());
        ASSERT_TRUE(c.DoLogon());
        EXPECT_EQ(c.DittaID(), QString::fromLatin1(lungo));
    }
    {
        // Longer: the plug-in fills the buffer without a terminator; nothing past it is read.
        AmbienteLogon env("1;" + QByteArray(3000, 'E'));
        TXCustomLogonCaller c({}, {}, {}, {}, Prova());
        ASSERT_TRUE(c.DoLogon());
        EXPECT_EQ(c.DittaID(), QString(2048, QLatin1Char('E')));
    }
}
