#pragma once
// An account's CRM data row without widgets: the conditions and texts the account frame reads
// with, the row's dataset with its defaults, stamps and code checks, and the operation through
// which a host form keeps the row in step with its own record.

#include "base/tdatetime.h"
#include "crm/lists/selection/regole_codifiche.h"
#include "data/client_table.h"
#include "data/tipi_database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TXDatabase;
class TXStoredProc;

// "IdContoTp = N'..' AND IdConto = N'..' AND IdDestinazione = n": the key of the CRM rows of an
// account (CRM row, associations, information, competition).
QString CondizioneDatiCFP(const QString &IdContoTp, const QString &IdConto, int IdDestinazione);
// The account's activity history: movements of the account, of the destination only when
// destinations are kept apart, from the working date moved back by the years of history (none
// when 0; the years are negative, as the parameters keep them).
QString CondizioneStoricoAttivita(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                  bool FlAbilitaDD, int FlAnniStoric, TDateTime DataLavoro, TTipoDataBase tipo);
QString OrdineStoricoAttivita();
// The account's contact persons.
QString CondizioneContatti(const QString &IdContoTp, const QString &IdConto);

// The registry summary of an account: its lines, each part of the place line only when not empty.
QStringList RigheRiepilogoAnagrafica(const QHash<QString, QString> &valori);
QString RigaLocalita(const QString &cap, const QString &localita, const QString &provincia, const QString &nazione);
// The summary's values read from the current row of a dataset (the registry procedure's result):
// every column as text, a NULL as empty. Empty for a closed or empty dataset.
QHash<QString, QString> ValoriRiga(TDataSet *ds);

// Whether the destination selects its own CRM rows (the CRM parameter FlAbilitaDD), else 0.
int DestinazioneCRM(int IdDestinazione);

// The stored procedures the frame reads, as functions of the embedded SQLite companies.
void RegistraProcedureDatiCFPSQLite();

// The CRM data row of one account (kind, code, destination) over xcom_DatiAggCFP: posted rows
// stay in the dataset until ApplyUpdates. A new row takes the creating user and working date;
// every post stamps the date of each channel switched on without one, and the modifying user and
// date. The codes are checked against their tables as they are set (the field keeps its value on
// a refusal), and the last activity, offer and negotiation dates are read once per opening and
// account, however many calculations the row's editing makes.
class TRSDatiCFP : public TXClientDataSet {
public:
    explicit TRSDatiCFP(QObject *owner = nullptr);
    ~TRSDatiCFP() override;

    // The key of the account whose last dates the calculation reads.
    QString IdContoTp;
    QString IdConto;
    // How many times the last dates were read.
    int LettureUltimeDate() const { return FLettureUltimeDate; }

    // Reopens on the condition.
    void Riapri(const QString &condizione);

protected:
    void CreateFields() override;
    void DoBeforeOpen() override;
    void DoAfterOpen() override;
    void DoOnNewRecord() override;
    void DoBeforePost() override;

private:
    void CalcolaUltimeDate();
    void CollegaControlli();
    TXStoredProc *FUltimeDate = nullptr;
    int FLettureUltimeDate = 0;
    // The dates last read and the account they belong to; an opening reads them again.
    bool FUltimeDateLette = false;
    QString FContoUltimeDate;
    QVariant FValoriUltimeDate[3];
};

// The check of a code of the CRM row against its table: the message when it is refused, empty
// when accepted. Raises on an unknown field name. Codes reach the database as literals.
QString ErroreCodiceDatiCFP(TXDatabase &db, const QString &campo, const QVariant &valore);

// The operation shared by the host forms: load (0), edit (1), delete (2), cancel (3), save (4)
// of the CRM row, never raising. Kept apart from the widgets so that it can be driven alone.
class TGestioneDatiCFP {
public:
    explicit TGestioneDatiCFP(TRSDatiCFP *dati) : Dati(dati) {}

    // False after showing the error as an information message.
    bool GestioneDati(int TipoOpe, const QString &IdContoTp, const QString &IdConto, int IdDestinazione);

    // The buttons of the detail dialogs: only while an existing row is being edited.
    bool PulsantiDettaglioAbilitati() const;

    QString vIdContoTp;
    QString vIdConto;
    int vIdDestinazione = 0;     // the destination of the CRM rows
    int vIdDestinazioneCli = 0;  // the destination as given (summary, documents)
    bool MostraDateUltimi = false;

    TRSDatiCFP *Dati;
    // Called after each operation, whatever its outcome.
    std::function<void()> DopoOperazione;

private:
    void Esegui(int TipoOpe);
    void ImpostaChiave();
};

// The rows of one kind of an account's details that the three maintenance dialogs keep:
// associations (1), information (2) and competition (3). Posted rows wait for ApplyUpdates.
class TDettaglioDatiCFP : public TXClientDataSet {
public:
    TDettaglioDatiCFP(int tipo, QObject *owner = nullptr);

    int Tipo() const { return FTipo; }
    QString IdContoTp;
    QString IdConto;
    int IdDestinazione = 0;

    // Reopens on the rows of the account (associations and information newest first).
    void InitForm(const QString &AIdContoTp, const QString &AIdConto, int AIdDestinazione);
    // The refusal of a code of the row's field, empty when accepted.
    QString ErroreCodice(const QString &campo, const QVariant &valore);

protected:
    void CreateFields() override;
    void DoAfterOpen() override;
    void DoOnNewRecord() override;
    void DoBeforePost() override;

private:
    QString CampoCodice() const;
    int FTipo;
};

// The search condition of the competitors' products of a family; empty without a family.
QString CondizioneProdottoConcorrente(int IdFamiglia);
