#pragma once
// The read-only grid frames the CRM's forms embed: activity movements, an account's contact
// persons, the user's personal notes and attachments. Each owns its query and a grid that keeps
// its columns; double clicks open the record through the main window's menu choice.

#include "base/tdatetime.h"
#include "ui/controls/griglia.h"
#include "ui/forms/posizioni_widget.h"

#include <QHash>
#include <QString>

class QTimer;
class TDBMemo;
class TField;
class TXClientDataSet;
class TXDataSource;
class TXDatabase;

// The descriptions of a field's coded values in the data dictionary of a table, read once.
class TValoriDizionario {
public:
    TValoriDizionario(const QString &tabella, const QString &campo) : FTabella(tabella), FCampo(campo) {}
    // Empty when the value, the list or the dictionary is missing.
    QString Descrizione(TXDatabase *db, const TField *valore);

private:
    QString FTabella;
    QString FCampo;
    bool FLetto = false;
    QHash<QString, QString> FVoci;
};

class TFFGrigliaMov : public TFXZEVFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFGrigliaMov(QWidget *parent = nullptr);

    // The host sets the condition and order with ImpostaSQL (closed first) and opens it; until
    // then it reads no movement. Hosts may hook its AfterScroll; its AfterOpen gives the hours
    // their two decimals.
    TXClientDataSet *qRicerca;
    TXDataSource *dsRicerca;
    TKDBGriglia *KDBGrigliaMovAtt;
    TDBMemo *mmNote;
    TDBMemo *mmNoteChiusura;
    // What a double click opens: 1 the movement, 2 the movement in its second mode, other nothing.
    int _EseguiProc = 1;

    void KDBGrigliaMovAttDblClick();
    void KDBGrigliaMovAttDrawColumnCell(TKDBGriglia *g, const QRect &rect, int colonna, const TColonnaGriglia &col,
                                        TGridDrawState stato);

private:
    TValoriDizionario FStati{QStringLiteral("xcom_Movimenti"), QStringLiteral("FlStato")};
    TValoriDizionario FPriorita{QStringLiteral("xcom_Movimenti"), QStringLiteral("FlPriorita")};
};

class TFFGrigliaContatti : public TFXZEVFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFGrigliaContatti(QWidget *parent = nullptr);

    // The host sets the condition and opens it.
    TXClientDataSet *qRicerca;
    TXDataSource *dsRicerca;
    TKDBGriglia *KDBGContatti;

    void KDBGContattiDrawColumnCell(TKDBGriglia *g, const QRect &rect, int colonna, const TColonnaGriglia &col,
                                    TGridDrawState stato);
};

class TFFGrigliaAppunti : public TFXZEVFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFFGrigliaAppunti(QWidget *parent = nullptr);

    // Remembers the user and reads the user's notes again.
    void InitForm(int IdUtente);
    void KDBGAppuntiDblClick();

    TXClientDataSet *qAppunti;
    TXDataSource *dsAppunti;
    TKDBGriglia *KDBGAppunti;
    TDBMemo *mmNote;
    // Reads the user's notes again every two minutes for as long as the frame lives.
    QTimer *TmAppunti;
    int _IdUtente = 0;

private:
    void TmAppuntiTimer();
    bool FUtenteImpostato = false;
    TValoriDizionario FStati{QStringLiteral("xcom_Appunti"), QStringLiteral("FlStato")};
    TValoriDizionario FPriorita{QStringLiteral("xcom_Appunti"), QStringLiteral("FlPriorita")};
};

class TFFGrigliaAll : public TFXZEVFrame {
    Q_OBJECT
public:
    // Folders or file store, by the CRM parameters in force now: a later change of the parameter
    // is for frames made afterwards.
    Q_INVOKABLE explicit TFFGrigliaAll(QWidget *parent = nullptr);

    // The attachments of a movement (KMovimento not 0, with its mass sending's KInvioT) or of an
    // account. The account's are not read again while they are shown, whatever the destination.
    Q_INVOKABLE void EseguoQuery(const QString &IdContoTp, const QString &IdConto, int KMovimento, int KInvioT,
                     int IdDestinazione);
    // Folders only: the attachments of an analysis's condition.
    void EseguoQuery_Analisi(const QString &Condizione);
    bool FileStore() const { return FFileStore; }

    void DBAGAllDblClick();
    void DBAGAll_FSDblClick();

    TXClientDataSet *cdsAllegati;
    TXDataSource *dsAllegati;
    TKDBGriglia *DBAGAll;
    TXClientDataSet *cdsAllegati_FS;
    TXDataSource *dsAllegati_FS;
    TKDBGriglia *DBAGAll_FS;

private:
    bool FFileStore = false;
    // The account whose attachments are shown; empty after a movement's or an analysis.
    QString FContoTpCaricato;
    QString FContoCaricato;
    bool FContoMostrato = false;
    TValoriDizionario FOrigini{QStringLiteral("xcom_MovimentiAll"), QStringLiteral("FlOrigine")};
};
