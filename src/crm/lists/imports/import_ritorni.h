#pragma once
// The return file of a mass mailing: each line matched to a CRM account or contact person (by
// key, else by e-mail), then, for the rows kept selected, the e-mail consent recorded on the
// CRM data and/or one activity movement per row, all in one transaction.

#include "base/tdatetime.h"
#include "crm/lists/imports/motore_import.h"

#include <QString>
#include <functional>

class TDataSet;
class TDMIXCOM;
class TXCustomClientDataSet;
class TXDatabase;

// The processing's parameters (the page "Attività").
struct TParametriRitorni {
    int FlOperazione = 0;  // 1 consent, 2 consent and activities, 3 activities
    QString IdTipoAttivita;
    QString Descrizione;
    TDateTime Data = 0;
    QString IdTipoEsito;
    int FlStato = 0;
    QString IdTipoAttivitaSucc;
    int IdObiettivo = 0;
    int IdTipologiaAtt = 0;
    int IdTipologiaAttSucc = 0;
    QString Note;
};

class TImportRitorni {
public:
    // Modulo: the CRM module (address owners, protocols, follow-ups) on the company Db.
    TImportRitorni(TXDatabase *Db, TDMIXCOM *Modulo);

    // The preview's typed columns, opened empty.
    static void CreaAnteprima(TXCustomClientDataSet *Anteprima);
    // The type's steps of the reading; a row without date takes DataLavoro.
    TPassiImport Passi(TDateTime DataLavoro);

    // The first refusal of the parameters; empty when they may run.
    static QString ControllaParametri(const TParametriRitorni &Par);

    // Processes the rows marked 1 in one transaction; a failure rolls everything back and raises.
    // Utenti: the users ticked (Selez = 1, idOperatore) receive the activities; none ticked: the
    // current user. Returns the rows processed.
    int Elabora(TDataSet *Anteprima, const TParametriRitorni &Par, TDataSet *Utenti, TDateTime DataLavoro,
                int IdOperatore, const std::function<void(int)> &Passo = {});

private:
    void Completa(TDataSet *ds, TDateTime DataLavoro);
    QString RagioneSociale(const QString &IdContoTp, const QString &IdConto, bool &trovato);
    void RegistraConsenso(TDataSet *riga, TDateTime DataLavoro, int IdOperatore);

    TXDatabase *FDb;
    TDMIXCOM *FModulo;
};
