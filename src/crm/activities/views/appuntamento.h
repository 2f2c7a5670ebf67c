#pragma once
// An appointment recorded in one step: one new activity movement with its time slot and its
// assigned users, numbered with the year's counter, outside the activity editor (no agenda check,
// no follow-up, no attachments). The rules of its parameter record and its save, without widgets.

#include "base/tdatetime.h"

#include <QObject>
#include <QString>
#include <functional>

class TDMIXCOM;
class TField;
class TXClientTable;
class TXDatabase;
class TXMemTable;

// The internal e-mail of a new appointment to its assigned users (movement key, inserting user).
// The CRM's sending module installs it; without one no e-mail is offered.
using TInvioEmailAppuntamento = std::function<void(qint64 KMovimenti, int IdOperatore)>;
void ImpostaInvioEmailAppuntamento(TInvioEmailAppuntamento invio);
const TInvioEmailAppuntamento &InvioEmailAppuntamento();

class TLogicaAppuntamento : public QObject
{
    Q_OBJECT
  public:
    // Raises when the CRM's module or its connection is missing.
    explicit TLogicaAppuntamento(TDMIXCOM *modulo, QObject *owner = nullptr);

    // The parameter record "xcom0020d", open with its rules from the creation on.
    TXMemTable *tXcom0020d = nullptr;
    TXClientTable *TRSMovimento = nullptr;
    TXClientTable *TRSMovimentiD = nullptr;
    // The notes written into the movement.
    QString Note;

    // Today, the current user, the account and the time now; the CRM's appointment type, whose
    // absence from the activity types raises "Codice attività non valido !".
    void InitForm(const QString &IdContoTp, const QString &IdConto);
    // Validates and stores; true when the appointment was stored. Validation messages are raised;
    // a failure of the save is shown and everything written is undone. Nothing happens while the
    // connection is already in a transaction or when the user does not confirm.
    bool Registra();
    // The key of the movement the last save stored; 0 before.
    qint64 KMovimenti() const { return FKMovimenti; }

    // The kinds of account offered to the user (agents get no suppliers, versions before 303 no
    // provisional suppliers).
    static QStringList TipiConto(const QStringList &tipi, bool agente, int versioneKP7);
    // The code searches of the account and of its contact persons.
    static QString CondizioneRicercaConto(const QString &IdContoTp, const QString &filtroAgenti);
    static QString CondizioneRicercaContatto(const QString &IdContoTp, const QString &IdConto);

    // The descriptions beside the codes; empty when the code is not found.
    QString DsAttivita();
    QString DsGruppo();
    QString DsUtente2();
    QString DsNome();
    QString DsContatto();

  private:
    TField *F(const char *nome) const;
    TXDatabase *Database() const;
    void CollegaRegole();
    void CalcolaFine();
    void RegistraInTransazione();

    TDMIXCOM *FModulo;
    double FDurataTipo = 0; // the duration of the activity type last read
    // The end last computed from the duration: one past midnight lies on the next day.
    double FOraFineCalcolata = -1;
    TDateTime FDataFineCalcolata = 0;
    bool FInInit = false;
    qint64 FKMovimenti = 0;
};
