#pragma once
// A mass run over a send list without widgets: the checks, the history row, the optional export,
// and the generation (one activity movement per accepted recipient, an e-mail, or both) in one
// transaction. The form "Gestione Massiva Attività" fills the parameters and hands its list rows.

#include "base/tdatetime.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TDataSet;
class TField;
class TXScritturaRighe;
class TDMIXCOM;
class TDMIXCOM_InviaDocs;
class TXClientDataSet;
class TXClientTable;
class TXDatabase;

struct TParametriMassivi {
    QString IdTipoAttivita;
    int IdTipologiaAtt = 0;
    QString Descrizione;
    QString Oggetto;
    int FlStato = 0;
    int FlTipoInvio = 0;
    TDateTime Data = 0;
    QString IdLista;
    QString IdTipoEsito;
    QString IdTipoAttivitaSucc;
    int IdTipologiaAttSucc = 0;
    int IdObiettivo = 0;
    int FlFiltro = 0;
    QString IdTesto;
    QString IdCollezione;
    QString IdSettore;
    // The form's memos.
    QString Note;
    QString Corpo;
    QString DocEsterno;
    QString Allegati;  // one full path per line
};

// The attachment paths of the memo, blank lines dropped, each once.
QStringList PercorsiAllegati(const QString &memo);
// A row's line of the recipients' list: the eight values each followed by ";".
QString RigaNominativo(TDataSet *riga);
// Whether the consent channel (1 e-mail, 2 fax, 3 SMS, 4 telemarketing) lets the account be reached.
bool ConsensoCanale(int canale, int flMail, int flFax, int flSms, int flTeleM, int flBloccata);

class TInvioMassivo : public QObject {
    Q_OBJECT
public:
    TInvioMassivo(TDMIXCOM *modulo, TXDatabase *db, QObject *owner = nullptr);
    ~TInvioMassivo() override;

    TParametriMassivi Par;
    // The list's rows (the frame's, or the run's own when none is given).
    TXClientDataSet *cdsListaR() const { return FLista; }
    void SetListaR(TXClientDataSet *lista) { FLista = lista; }
    // The users' dataset of the dialog "Selezione Utenti/Risorse"; ticks in Selez.
    TXClientDataSet *cdsUtenti;
    // Opens the run's own rows dataset on the parameters' list.
    void ApriLista();

    // The frame's hooks: its pending rows applied (false: "Errore in aggiornamento lista"), its
    // grid unbound for the run and bound again after it.
    std::function<bool()> ApplicaLista;
    std::function<void(bool collegata)> CollegaGriglia;

    // The whole run; true when it ended with "Elaborazione terminata" (followed, for a run that sends
    // e-mails, by how many left and how many did not).
    bool Esegui();

    // Set by the run.
    int KInvioT = 0;
    QStringList ListaNominativi;
    // The recipients whose e-mail left, kept also through a rolled-back run.
    QStringList NominativiInviati;
    // The e-mails of the run that left and those that did not (a refused address included).
    int EmailInviate = 0;
    int EmailNonInviate = 0;
    QString TestoCorpo;
    // The messages of the sending module during the run, shown once at its end.
    QStringList Segnalazioni;
    // The error that stopped the generation.
    QString Errore;
    std::function<void(const QStringList &testi)> MostraSegnalazioni;

    // The pieces of the run.
    bool GeneraAttivita();
    bool InviaEmailNominativo(int kMovimento);
    void AggiungiNominativo();
    bool EsportaLista();

    // The statements of the history and of the run's rows, as the run gives them to the server.
    TXClientTable *TRSStorico;
    TXClientTable *TRSMovimenti;
    TXClientTable *TRSMovimentiD;
    TXClientTable *TRSMovimentiMar;
    TXClientTable *TRSMovimentiSet;
    TXClientTable *TRSMovimentiAll;
    TXClientTable *TRSMovSucc;

private:
    static QString TestoEmail(int n, bool nonInviate);
    bool Controlli();
    void PreparaScrittura();
    qint64 ScriviMovimento(const QString &agente1, const QString &agente2);
    void TogliMovimento(qint64 k, int numero);
    int ProssimoProtocollo(int anno);
    void RestituisciProtocollo(int numero);
    void ChiudiProtocollo();
    void FineScrittura();
    void ChiudiTabelle();
    QString TestoDaFile(const QString &file, bool &letto);

    TDMIXCOM *FModulo;
    TXDatabase *FDb;
    TXClientDataSet *FLista = nullptr;
    TXClientDataSet *FListaPropria = nullptr;
    struct TAllegatoRun {
        QString Memorizzato;
        QString Origine;
    };
    QList<TAllegatoRun> FAllegati;
    // The movements' protocol numbers of the run: a block held on the table, the next to give.
    struct TProtocolloRun {
        bool Attivo = false;
        bool PerMovimento = false;  // one number at a time, as the module takes it
        int Blocco = 1;
        int Anno = 0;
        int Prossimo = 0;
        int Cima = 0;
    } FProtocollo;
    // The run's writers, what the movements share, and the list's fields read for each row.
    struct TScritturaRun {
        std::unique_ptr<TXScritturaRighe> Mov, D, Mar, Set, All;
        // The columns set for each row, looked up once.
        int KMov = 0, ColNumero = 0, ContoTp = 0, IdConto = 0, IdDest = 0, IdContatto = 0, Ref = 0, Ag1 = 0, Ag2 = 0,
            OraIni = 0, OraFin = 0, OraIns = 0, OraChi = 0;
        int Anno = 0;
        int DK = 0, DOp = 0, DTipo = 0, MarK = 0, SetK = 0, AllK = 0, AllDs = 0, AllDescr = 0;
        QList<QPair<int, int>> Utenti;
        double Ora = -1;  // the hour the movements hold
        double OraLetta = -1;
        QElapsedTimer Orologio;
        QList<TField *> Righe;  // the list's fields of a recipient's line
        int Numero = 0;
        TField *Tp = nullptr, *Conto = nullptr, *Dest = nullptr, *Contatto = nullptr, *Referente = nullptr;
    };
    std::unique_ptr<TScritturaRun> FScrittura;
};
