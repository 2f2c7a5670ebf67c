#pragma once
// The password policy of the login database (row 0 of PasswordPolicy) and the rules of a password
// change: length and complexity, history of recent passwords, expiry, storage plain or scrambled.
// The suite's programs share the login database and read its passwords back, so they are stored
// as the policy says (plain or scrambled), never hashed; scrambling hides them from a casual
// look only.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>

class TXDatabase;

enum TComplessitaPassword { cpNormale, cpAlfanumerica, cpCaratteriSpeciali };

class TPasswordPolicy {
public:
    TPasswordPolicy() = default;
    // Reads the row; every field 0 or false when it is missing.
    explicit TPasswordPolicy(TXDatabase *DBLogon);

    int FLunghessaMinima = 0;
    TComplessitaPassword FComplessitaPassword = cpNormale;
    int FGiorniValidita = 0;
    bool FCriptaPassword = false;
    int FNumeroPasswordDiverse = 0;
    int FGiorniPerDisattivazioneUtente = 0;

    bool CheckPassword(const QString &Password, QString &Messaggio) const;
    // Whether a password last changed on `ultimoCambio` (0 = never) has expired on `oggi`.
    bool PasswordScaduta(TDateTime ultimoCambio, TDateTime oggi) const;
    // The value stored in PWDUtente for a password, and back.
    QString ValoreDaMemorizzare(const QString &password) const;
    QString PasswordMemorizzata(const QString &valore) const;
};

// The process's policy, read on first use from the login database.
TPasswordPolicy &PasswordPolicyCorrente(TXDatabase *DBLogon = nullptr);
bool PasswordPolicyCaricata();
void LiberaPasswordPolicy();

// Upper case one character at a time: "ß" stays one character, as the platform's edits keep it.
QString MaiuscolePerCarattere(const QString &testo);
// Passwords are compared without regard to case, character by character.
bool PasswordUguali(const QString &a, const QString &b);

// The longest password the login's field and the password dialogs take.
constexpr int LunghezzaMassimaPassword = 50;
// What no password may be, whatever the policy: longer than LunghezzaMassimaPassword, or holding a
// control character (NUL among them). The Italian refusal, or empty.
QString ControllaTestoPassword(const QString &password);

// A password change checked against the policy and the history. On success `Messaggio` is empty
// and the values to store are filled.
struct TCambioPassword {
    QString Messaggio;
    QString ValorePWD;       // PWDUtente
    QString PasswordList;    // the new history text
};
// `passwordList` is the stored history (one scrambled password per line, latest first).
bool VerificaNuovaPassword(const TPasswordPolicy &policy, const QString &nuova, const QString &passwordList,
                           TCambioPassword &esito);

// Whether the user may run a menu choice (without its ";" part).
bool SceltaAbilitata(const QString &scelta);
