/*
 * Checks which new passwords are accepted, with what message, and what is left to store after a
 * change. Most tests build a policy in memory and pass it to CheckPassword, which judges the text
 * alone, or to VerificaNuovaPassword, which also takes the stored history and fills a
 * TCambioPassword with the message, the value and the new history. The caller carries that history
 * from one change to the next. The last tests cover expiry, a policy read from a login database,
 * and comparison without regard to case.
 */
#include "base/cripta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "login_prova.h"
#include "shell/password_policy.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fields not set here, such as FGiorniValidita, keep what the default constructor gives them. A
// storia of 0 means that no earlier password is remembered or refused.
TPasswordPolicy Policy(int minimo, TComplessitaPassword c, int storia = 0, bool cripta = false)
{
    TPasswordPolicy p;
    p.FLunghessaMinima = minimo;
    p.FComplessitaPassword = c;
    p.FNumeroPasswordDiverse = storia;
    p.FCriptaPassword = cripta;
    return p;
}

}  // namespace

TEST(PasswordPolicy, CheckPassword)
{
    const QString lunghezza = QStringLiteral("La password deve ssere lunga almeno 8 caratteri.");
    const QString alfa = QStringLiteral("La password deve essere composta da lettere e numeri.");
    const QString speciali = QStringLiteral("La password deve essere composta da lettere, numeri e caratteri speciali.");
    struct Caso {
        int minimo;
        TComplessitaPassword c;
        const char *password;
        bool ok;
        QString messaggio;
    };
    const Caso casi[] = {
        {8, cpCaratteriSpeciali, "abc12!x", false, lunghezza},  // seven: only the length is told
        {8, cpCaratteriSpeciali, "abcdefgh", false, speciali},  // eight letters
        {8, cpCaratteriSpeciali, "abcd123!", true, {}},
        {0, cpCaratteriSpeciali, "àèì12345", false, speciali},  // accented letters are no letters...
        {0, cpCaratteriSpeciali, "xàbc12345", true, {}},       // ...but count as special characters
        {0, cpAlfanumerica, "abc-123", true, {}},
        {0, cpAlfanumerica, "abcdef", false, alfa},
        {0, cpAlfanumerica, "123456", false, alfa},
        {0, cpNormale, "", true, {}},
        {3, cpNormale, "ab", false, QStringLiteral("La password deve ssere lunga almeno 3 caratteri.")},
    };
    for (const Caso &c : casi) {
        // Starts non-empty so that an accepted password has to clear the message; with an empty
        // start, a call that never touched it would pass unnoticed.
        QString m = QStringLiteral("x");
        // The table holds UTF-8 bytes. Read as Latin-1, each accented letter would become two
        // characters and change both the length and the classes being tested.
        EXPECT_EQ(Policy(c.minimo, c.c).CheckPassword(QString::fromUtf8(c.password), m), c.ok) << c.password;
        EXPECT_EQ(m, c.messaggio) << c.password;
    }
}

TEST(PasswordPolicy, StoriaDiTre)
{
    const TPasswordPolicy p = Policy(0, cpNormale, 3, true);
    QString storia;
    TCambioPassword e;
    for (const char *pw : {"uno", "due", "tre", "quattro"}) {
        ASSERT_TRUE(VerificaNuovaPassword(p, QString::fromLatin1(pw), storia, e)) << pw;
        // Each change has to start from the list the previous one produced, or the history would
        // never grow past one entry.
        storia = e.PasswordList;
    }
    // One scrambled password per row, latest first. Four changes with a limit of three leave
    // quattro, tre, due, and uno has dropped out.
    const QStringList righe = storia.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(DecriptaTesto(righe[0]), QStringLiteral("quattro"));
    EXPECT_EQ(DecriptaTesto(righe[2]), QStringLiteral("due"));
    // The second-latest in another case is refused; the one that left the history is accepted.
    EXPECT_FALSE(VerificaNuovaPassword(p, QStringLiteral("TrE"), storia, e));
    EXPECT_EQ(e.Messaggio, QStringLiteral("La password inserita è stata utilizzata di recente e non è valida."));
    ASSERT_TRUE(VerificaNuovaPassword(p, QStringLiteral("uno"), storia, e));
    // With FCriptaPassword set, the value to store is the scrambled text: it decodes to the
    // password and differs from it.
    EXPECT_EQ(DecriptaTesto(e.ValorePWD), QStringLiteral("uno"));
    EXPECT_NE(e.ValorePWD, QStringLiteral("uno"));
}

TEST(PasswordPolicy, SenzaStoriaSvuotaEPasswordInChiaro)
{
    TCambioPassword e;
    // The history passed in holds this very password, yet it is accepted because the policy asks
    // for 0 different ones; the list also comes back empty.
    ASSERT_TRUE(VerificaNuovaPassword(Policy(0, cpNormale), QStringLiteral("nuova"), CriptaTesto(QStringLiteral("nuova")), e));
    EXPECT_TRUE(e.PasswordList.isEmpty());
    EXPECT_EQ(e.ValorePWD, QStringLiteral("nuova"));
}

TEST(PasswordPolicy, CarattereFuoriDaWindows1252Rifiutato)
{
    TCambioPassword e;
    // U+0142 does not exist in Windows-1252, while the à and the euro sign accepted below do.
    EXPECT_FALSE(VerificaNuovaPassword(Policy(0, cpNormale), QStringLiteral("pass\u0142word"), {}, e));
    EXPECT_EQ(e.Messaggio, QStringLiteral("La password contiene caratteri non ammessi."));
    EXPECT_TRUE(VerificaNuovaPassword(Policy(0, cpNormale), QStringLiteral("pàss€word"), {}, e));
}

// Too long or with a control character: refused with the policy's message, before the scrambling
// of the history (which takes at most 510 characters) could raise its own.
TEST(PasswordPolicy, LunghezzaECaratteriDiControllo)
{
    TPasswordPolicy storia = Policy(0, cpNormale);
    storia.FNumeroPasswordDiverse = 3;
    TPasswordPolicy criptata = Policy(0, cpNormale);
    criptata.FCriptaPassword = true;
    const QString lunga = QStringLiteral("La password può contenere al massimo 50 caratteri.");
    const QString controllo = QStringLiteral("La password non può contenere caratteri di controllo (come il carattere NUL).");
    const struct {
        QString Password;
        QString Messaggio;
    } casi[] = {
        {QString(50, QLatin1Char('a')), QString()},
        {QString(51, QLatin1Char('a')), lunga},
        {QString(511, QLatin1Char('a')), lunga},
        {QString(5000, QLatin1Char('a')), lunga},
        {QStringLiteral("abc") + QChar(0) + QStringLiteral("def"), controllo},
        {QString(QChar(0)), controllo},
        {QStringLiteral("a\tb"), controllo},
        {QStringLiteral("a\nb"), controllo},
        {QStringLiteral("a") + QChar(0x7F), controllo},
    };
    // The same nine texts go through a plain policy, one with history and one with scrambling, so
    // the answer cannot depend on whether anything gets scrambled.
    for (const TPasswordPolicy &p : {Policy(0, cpNormale), storia, criptata})
        for (const auto &c : casi) {
            TCambioPassword e;
            EXPECT_EQ(VerificaNuovaPassword(p, c.Password, {}, e), c.Messaggio.isEmpty()) << c.Password.size();
            EXPECT_EQ(e.Messaggio, c.Messaggio) << c.Password.size();
            // The text check gives the same message without any policy, and an empty one for
            // accepted text.
            EXPECT_EQ(ControllaTestoPassword(c.Password), c.Messaggio);
        }
}

TEST(PasswordPolicy, Scadenza)
{
    TPasswordPolicy p;
    p.FGiorniValidita = 90;
    // TDateTime counts days, so plain subtraction works: with 90 days of validity, a change on
    // 45910 still holds and one on 45909 has expired.
    const TDateTime oggi = 46000;
    EXPECT_TRUE(p.PasswordScaduta(0, oggi));  // never changed
    EXPECT_FALSE(p.PasswordScaduta(oggi - 90, oggi));
    EXPECT_TRUE(p.PasswordScaduta(oggi - 91, oggi));
    // Zero days switches expiry off, even for a password that was never changed.
    p.FGiorniValidita = 0;
    EXPECT_FALSE(p.PasswordScaduta(0, oggi));
}

TEST(PasswordPolicy, LettaDalDatabaseDiLogin)
{
    // Declared before db so that it is destroyed after it, and the directory outlives the database
    // object.
    QTemporaryDir dir;
    TXDatabase db;
    ApriLoginProva(dir, db);
    const TPasswordPolicy vuota(&db);  // no row: no rule
    EXPECT_EQ(vuota.FLunghessaMinima, 0);
    EXPECT_EQ(vuota.FComplessitaPassword, cpNormale);
    EXPECT_FALSE(vuota.FCriptaPassword);
    EXPECT_EQ(vuota.FNumeroPasswordDiverse, 0);
    // The values after the first land in the fields in the order length, complexity, validity,
    // scrambling, history, deactivation; complexity 2 reads back as cpCaratteriSpeciali.
    db.ExecuteDirect(QStringLiteral("INSERT INTO PasswordPolicy VALUES (0, 8, 2, 90, 1, 3, 30)"));
    const TPasswordPolicy p(&db);
    EXPECT_EQ(p.FLunghessaMinima, 8);
    EXPECT_EQ(p.FComplessitaPassword, cpCaratteriSpeciali);
    EXPECT_EQ(p.FGiorniValidita, 90);
    EXPECT_TRUE(p.FCriptaPassword);
    EXPECT_EQ(p.FNumeroPasswordDiverse, 3);
    EXPECT_EQ(p.FGiorniPerDisattivazioneUtente, 30);
}

TEST(PasswordPolicy, MaiuscolePerCarattereESceltaAbilitata)
{
    // Upper case is taken one character at a time, so ß stays as it is and the length is kept.
    // QString::toUpper would give SS, and Straße would then equal STRASSE.
    EXPECT_EQ(MaiuscolePerCarattere(QStringLiteral("straße1à")), QStringLiteral("STRAßE1À"));
    EXPECT_TRUE(PasswordUguali(QStringLiteral("Straße"), QStringLiteral("STRAßE")));
    EXPECT_FALSE(PasswordUguali(QStringLiteral("Straße"), QStringLiteral("STRASSE")));

    // One code per line. The lookup ignores case but wants the whole code: WLRA0015 is only the
    // start of an entry and is refused.
    UtenteCorrente().ScelteABL.SetText(QStringLiteral("WLRA0015D\nCLI01"));
    EXPECT_TRUE(SceltaAbilitata(QStringLiteral("wlra0015d")));
    EXPECT_FALSE(SceltaAbilitata(QStringLiteral("WLRA0015")));
    // The current user is shared by the whole process, so the choices must not reach later tests.
    UtenteCorrente().ScelteABL.Clear();
}
