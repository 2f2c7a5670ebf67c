/*
 * One policy object is kept for the whole process, built on first request and dropped by
 * LiberaPasswordPolicy. VerificaNuovaPassword puts a new password through the fixed text rules,
 * the character set, the policy's length and complexity and then the history, stopping at the
 * first refusal; only at the end does it build the values to store. Comparisons go through
 * PasswordUguali, which ignores case. SceltaAbilitata stands apart and looks a menu choice up in
 * the current user's list.
 */
#include "shell/password_policy.h"

#include "base/cripta.h"
#include "base/testo_ansi.h"
#include "data/connection.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/utente_corrente.h"

#include <QRegularExpression>

#include <memory>

namespace {

// A function-local static, created at the first call, so no initialization order between source
// files matters.
std::unique_ptr<TPasswordPolicy> &Policy()
{
    static std::unique_ptr<TPasswordPolicy> p;
    return p;
}

}  // namespace

TPasswordPolicy::TPasswordPolicy(TXDatabase *DBLogon)
{
    TXQuery q;
    q.SetDatabase(DBLogon);
    q.UsaDizionario = false;
    q.SetSQL({QStringLiteral("SELECT LunghezzaMinima, FlComplessita, GiorniValidita, FlCriptate, NumeroDiverse, GiorniLogon"),
              QStringLiteral("FROM PasswordPolicy"), QStringLiteral("WHERE IdPasswordPolicy = 0")});
    q.Open();
    if (!q.IsEmpty()) {
        FLunghessaMinima = q.Fields().at(0)->AsInteger();
        const int c = q.Fields().at(1)->AsInteger();
        // A value other than 1 or 2 falls back to cpNormale, which asks for no particular
        // characters.
        FComplessitaPassword = c == 1 ? cpAlfanumerica : c == 2 ? cpCaratteriSpeciali : cpNormale;
        FGiorniValidita = q.Fields().at(2)->AsInteger();
        FCriptaPassword = q.Fields().at(3)->AsInteger() != 0;
        FNumeroPasswordDiverse = q.Fields().at(4)->AsInteger();
        FGiorniPerDisattivazioneUtente = q.Fields().at(5)->AsInteger();
    }
    q.Close();
}

// Length counts UTF-16 units, and a minimum of 0 or less turns that check off.
bool TPasswordPolicy::CheckPassword(const QString &Password, QString &Messaggio) const
{
    Messaggio.clear();
    if (FLunghessaMinima > 0 && Password.size() < FLunghessaMinima) {
        Messaggio = QStringLiteral("La password deve ssere lunga almeno ") + QString::number(FLunghessaMinima) +
                    QStringLiteral(" caratteri.");
        return false;
    }
    if (FComplessitaPassword == cpNormale)
        return true;
    int lettere = 0, cifre = 0, altri = 0;
    for (const QChar c : Password) {
        const char16_t u = c.unicode();
        // Only unaccented ASCII letters count as letters. An "è" counts among the others, so
        // "pass1è" satisfies cpCaratteriSpeciali with no punctuation in it.
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
            ++lettere;
        else if (u >= '0' && u <= '9')
            ++cifre;
        else
            ++altri;
    }
    if (FComplessitaPassword == cpAlfanumerica) {
        // Other characters are allowed but not needed: "abc1!" passes as well as "abc1".
        if (lettere > 0 && cifre > 0)
            return true;
        Messaggio = QStringLiteral("La password deve essere composta da lettere e numeri.");
        return false;
    }
    if (lettere > 0 && cifre > 0 && altri > 0)
        return true;
    Messaggio = QStringLiteral("La password deve essere composta da lettere, numeri e caratteri speciali.");
    return false;
}

bool TPasswordPolicy::PasswordScaduta(TDateTime ultimoCambio, TDateTime oggi) const
{
    // The last valid day is included: with 90 days, a change on day 1000 holds through 1090 and is
    // expired on 1091. A validity of 0 means no expiry.
    return FGiorniValidita > 0 && oggi > ultimoCambio + FGiorniValidita;
}

QString TPasswordPolicy::ValoreDaMemorizzare(const QString &password) const
{
    return FCriptaPassword ? CriptaTesto(password) : password;
}

QString TPasswordPolicy::PasswordMemorizzata(const QString &valore) const
{
    return FCriptaPassword ? DecriptaTesto(valore) : valore;
}

// The first call decides: once a policy exists `DBLogon` is ignored, and a first call with null
// caches the default policy, without limits, until LiberaPasswordPolicy.
TPasswordPolicy &PasswordPolicyCorrente(TXDatabase *DBLogon)
{
    if (!Policy())
        Policy() = DBLogon ? std::make_unique<TPasswordPolicy>(DBLogon) : std::make_unique<TPasswordPolicy>();
    return *Policy();
}

bool PasswordPolicyCaricata() { return Policy() != nullptr; }
// References obtained from PasswordPolicyCorrente dangle after this; the next call builds a new
// policy.
void LiberaPasswordPolicy() { Policy().reset(); }

QString MaiuscolePerCarattere(const QString &testo)
{
    QString r;
    r.reserve(testo.size());
    for (int i = 0; i < testo.size(); ++i) {
        // A surrogate pair goes through as one character.
        const int n = (testo.at(i).isHighSurrogate() && i + 1 < testo.size()) ? 2 : 1;
        const QString c = testo.mid(i, n);
        const QString m = c.toUpper();
        // Keeps the original when upper-casing changes the length: "ß" would become "SS", so
        // "straße" gives "STRAßE" and does not match "STRASSE".
        r += m.size() == n ? m : c;
        i += n - 1;
    }
    return r;
}

bool PasswordUguali(const QString &a, const QString &b)
{
    return MaiuscolePerCarattere(a) == MaiuscolePerCarattere(b);
}

QString ControllaTestoPassword(const QString &password)
{
    if (password.size() > LunghezzaMassimaPassword)
        return QStringLiteral("La password può contenere al massimo %1 caratteri.").arg(LunghezzaMassimaPassword);
    for (const QChar c : password)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("La password non può contenere caratteri di controllo (come il carattere NUL).");
    return QString();
}

bool VerificaNuovaPassword(const TPasswordPolicy &policy, const QString &nuova, const QString &passwordList,
                           TCambioPassword &esito)
{
    esito = TCambioPassword();
    // Before anything else: the scrambling of the history takes at most 510 characters, and a
    // NUL would end the password early for the suite's other programs.
    esito.Messaggio = ControllaTestoPassword(nuova);
    if (!esito.Messaggio.isEmpty())
        return false;
    // The suite's programs read the column as Windows-1252: a character outside it would be
    // stored altered and the password never match again.
    if (DecodificaWindows1252(CodificaWindows1252(nuova)) != nuova) {
        esito.Messaggio = QStringLiteral("La password contiene caratteri non ammessi.");
        return false;
    }
    if (!policy.CheckPassword(nuova, esito.Messaggio))
        return false;
    QStringList storia;
    // With a value below 1 no history is kept: `storia` stays empty and the stored list is
    // replaced by an empty one.
    if (policy.FNumeroPasswordDiverse >= 1) {
        storia = passwordList.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
        // The stored list can be longer than the limit, for instance after the limit was lowered;
        // only the latest entries count.
        const int n = qMin<int>(storia.size(), policy.FNumeroPasswordDiverse);
        for (int i = 0; i < n; ++i)
            if (PasswordUguali(DecriptaTesto(storia.at(i)), nuova)) {
                esito.Messaggio = QStringLiteral("La password inserita è stata utilizzata di recente e non è valida.");
                return false;
            }
        // Latest first, then cut to the limit: with 3 and a history of A, B, C, the new D leaves
        // D, A, B. Entries are scrambled whatever FCriptaPassword says, matching the DecriptaTesto
        // in the loop above.
        storia.prepend(CriptaTesto(nuova));
        while (storia.size() > policy.FNumeroPasswordDiverse)
            storia.removeLast();
    }
    esito.ValorePWD = policy.ValoreDaMemorizzare(nuova);
    // Each line ends with CR LF, the last included; SkipEmptyParts drops the empty piece this
    // leaves when the text is split again.
    esito.PasswordList = storia.isEmpty() ? QString() : storia.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    return true;
}

bool SceltaAbilitata(const QString &scelta)
{
    const TStringList &abilitate = UtenteCorrente().ScelteABL;
    for (int i = 0; i < abilitate.Count(); ++i)
        if (abilitate[i].compare(scelta, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
