#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "login_prova.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/dati_ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DatiINI, NomeFileDallaRigaDiComando)
{
    const QString exe = QStringLiteral("/opt/kp7/KP7Lirra");
    struct Caso {
        QStringList argomenti;
        QString utente;
        QString atteso;
    };
    const Caso casi[] = {
        {{}, QStringLiteral("anna"), QStringLiteral("/opt/kp7/KP7Lirra.INI")},
        {{QStringLiteral("/w")}, QStringLiteral("anna"), QStringLiteral("KP7Lirra.INI")},
        {{QStringLiteral("/I"), QStringLiteral("/tmp/x.ini")}, {}, QStringLiteral("/tmp/x.ini")},
        {{QStringLiteral("/I")}, {}, QStringLiteral("/opt/kp7/KP7Lirra.INI")},
        {{QStringLiteral("/U")}, QStringLiteral("anna"), QStringLiteral("/opt/kp7/anna.kcf")},
        {{QStringLiteral("/ui")}, QStringLiteral("anna"), QStringLiteral("/opt/kp7/anna.ini")},
        {{QStringLiteral("/U")}, {}, QStringLiteral("/opt/kp7/KP7Lirra.INI")},
        {{QStringLiteral("/TS=2")}, QStringLiteral("anna"), QStringLiteral("/opt/kp7/KP7Lirra.INI")},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(GetNomeFileINI(c.argomenti, exe, c.utente), c.atteso) << c.argomenti.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(NomeUtenteSistema().isEmpty());
}

TEST(DatiINI, FileKcfCopiaDiLavoroERiscrittura)
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("KP7Lirra"));
    {
        QFile f(dir.filePath(QStringLiteral("anna.kcf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x16\x37", 2));  // "a" "s" with their halves swapped
    }
    TIDatiINI d;
    QDir(dir.path()).mkdir(QStringLiteral("tmp"));
    d.Inizializza({QStringLiteral("/U")}, exe, dir.filePath(QStringLiteral("tmp")), QStringLiteral("anna"));
    EXPECT_EQ(d.PrefissoTemp, QStringLiteral("KP7Lirraanna"));
    EXPECT_EQ(d.NomeFileINIOriginale, dir.filePath(QStringLiteral("anna.kcf")));
    EXPECT_EQ(d.NomeFileINI, dir.filePath(QStringLiteral("tmp/KP7Lirraanna.$$$")));
    QFile copia(d.NomeFileINI);
    ASSERT_TRUE(copia.open(QIODevice::ReadWrite));
    EXPECT_EQ(copia.readAll(), QByteArray("as"));
    copia.write("!");
    copia.close();
    d.Libera();
    QFile f(d.NomeFileINIOriginale);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x16\x37\x12", 3));
}

namespace {

const QString kTesto = QStringLiteral(
    "[Personalizzazione]\r\nVoce=1\r\n"
    "[Generale]\r\nStatusBar=0\r\nChiaveIgnota=abc\r\nTipoOpenMenu=2\r\nColoreSfondo=25\r\nMenuWidth=x\r\n"
    "VersioneOffice=9\r\n"
    "[Extra]\r\nA=1\r\n"
    "[EMail]\r\nHost=smtp.example.com\r\n"
    "[Menu Utilita]\r\nCalcolatrice=galculator\r\n");

}  // namespace

TEST(DatiINI, TestoImpostazioni)
{
    const bool nuovoAspetto = NewLook().UseNewLook();
    NewLook().SetUseNewLook(true);
    RegistraColoriGriglieDatiINI();
    TIDatiINI d;
    d.CustomColoreSfondo = 0x123456;
    d.TipoDashboard = 2;  // as the main window sets it before the login
    d.HideMenu = true;
    d.LeggiTestoOpzioni(kTesto);
    // Keys missing from the user's text take the defaults, not what the record held.
    EXPECT_EQ(d.TipoDashboard, 0);
    EXPECT_FALSE(d.HideMenu);
    EXPECT_FALSE(d.VisualizzaStatusBar);
    EXPECT_EQ(d.TipoOpenMenu, 4);  // written by an older version under the new look
    EXPECT_EQ(d.MenuWidth, 0);
    EXPECT_EQ(d.VersioneOffice, 5);
    EXPECT_EQ(d.ColoreSfondo, 25);
    EXPECT_EQ(d.CustomColoreSfondo, 0x123456);  // no key: unchanged
    EXPECT_EQ(d.GetColoreSfondo(), 0x123456);
    EXPECT_EQ(d.MenuUtilita.Values(QStringLiteral("Calcolatrice")), QStringLiteral("galculator"));
    EXPECT_EQ(d.Pers.Text().trimmed(), QStringLiteral("Voce=1"));

    const QString scritto = d.TestoOpzioni();
    const QStringList sezioni = [&] {
        QStringList s;
        for (const QString &r : scritto.split(QStringLiteral("\r\n")))
            if (r.startsWith(QLatin1Char('[')))
                s << r;
        return s;
    }();
    EXPECT_EQ(sezioni, (QStringList{QStringLiteral("[Generale]"), QStringLiteral("[Colori Griglie]"),
                                    QStringLiteral("[EMail]"), QStringLiteral("[Menu Utilita]"),
                                    QStringLiteral("[Personalizzazione]")}));
    EXPECT_TRUE(scritto.contains(QStringLiteral("ChiaveIgnota=abc")));
    EXPECT_TRUE(scritto.contains(QStringLiteral("Host=smtp.example.com")));
    EXPECT_TRUE(scritto.contains(QStringLiteral("TipoOpenMenuX=1")));
    EXPECT_TRUE(scritto.contains(QStringLiteral("VersioneOffice=5")));
    EXPECT_TRUE(scritto.contains(QStringLiteral("ColoreSelezionatoS=65535")));
    EXPECT_FALSE(scritto.contains(QStringLiteral("[Extra]")));

    // Once written back the stored mode stays.
    d.TipoOpenMenu = 2;
    TIDatiINI e;
    e.LeggiTestoOpzioni(d.TestoOpzioni());
    EXPECT_EQ(e.TipoOpenMenu, 2);
    NewLook().SetUseNewLook(nuovoAspetto);
    RimuoviSezioneDatiINI(QStringLiteral("Colori Griglie"));
}

TEST(DatiINI, ColoriEffettivi)
{
    TIDatiINI d;
    EXPECT_EQ(d.GetColoreSfondo(), static_cast<int>(clAppWorkSpace));  // 20
    d.ColoreSfondo = 9;
    EXPECT_EQ(d.GetColoreSfondo(), 0x0000FF);
    d.ColoreSfondo = 31;
    EXPECT_EQ(d.GetColoreSfondo(), static_cast<int>(clAppWorkSpace));
    d.ColoreFocus = 40;
    EXPECT_EQ(d.GetColoreFocus(), static_cast<int>(clInfoBk));
    d.ColoreReadOnly = -1;
    EXPECT_EQ(d.GetColoreReadOnly(), 0xC0C0C0);
    EXPECT_STREQ(TabellaColori[24].Nome, "Sfondo finestra");
}

TEST(DatiINI, LetturaEScritturaSulDatabaseDiLogin)
{
    QTemporaryDir dir;
    TXDatabase db;
    ApriLoginProva(dir, db);
    TXTable utenti;
    utenti.SetDatabase(&db);
    utenti.UsaDizionario = false;
    utenti.SetTableName(QStringLiteral("Utenti"));
    db.ExecuteDirect(QStringLiteral("INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdUtente, MenuP) VALUES (90, 'DEMO', 7, '')"));
    UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
    UtenteCorrente().MenuP.SetText(QStringLiteral("CLI01"));

    TIDatiINI d;
    d.IdApplicazione = 90;
    d.LeggiDatiDB(utenti, 7);  // a new user: every default
    EXPECT_TRUE(d.VisualizzaStatusBar);
    EXPECT_EQ(d.IntervalloNote, 5);
    d.IntervalloNote = 12;
    d.PosizioneFinestre.SetText(QStringLiteral("Form=1"));
    d.Griglie = QStringLiteral("[G]\r\nA=1\r\n");
    d.ScriviDatiDB(utenti, 7);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM UtentiDitte WHERE IdUtente = 7 AND IdDitta = ''")).toInt(), 1);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT MenuP FROM UtentiDitte WHERE IdDitta = 'DEMO'")).toString().trimmed(),
              QStringLiteral("CLI01"));

    TIDatiINI e;
    e.IdApplicazione = 90;
    e.LeggiDatiDB(utenti, 7);
    EXPECT_EQ(e.IntervalloNote, 12);
    EXPECT_EQ(e.Griglie, d.Griglie);
    EXPECT_EQ(e.PosizioneFinestre.Text().trimmed(), QStringLiteral("Form=1"));
    e.ScriviDatiDB(utenti, 7);  // found: edited, not inserted again
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM UtentiDitte WHERE IdUtente = 7")).toInt(), 2);
    UtenteCorrente() = TUtenteCorrente();
}
