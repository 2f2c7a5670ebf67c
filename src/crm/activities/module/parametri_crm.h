#pragma once
// The CRM parameters of the company and of the logged-in CRM user, read at the CRM's initialisation
// and at the first CRM choice; every CRM form reads them from here.

#include <QChar>
#include <QString>

struct TXCOM_Parametri {
    int VersioneKP7 = 0;
    int FlTipoArchiviazione = 0;
    QString PathDocumenti;
    QString NomeUtente;
    double DurataMinima = 0;  // hh.mm
    QString IdTipoAttApt;
    QString IdTesto;
    QString NomeModello;
    QString PrgAggiornamento;
    int AnniFlusso = 1;
    int FlEmailInterna = 0;
    int FlEmailCliente = 0;
    QString Etiche1, Etiche2, Etiche3, Etiche4, Etiche5;
    QString EticheFl1, EticheFl2, EticheFl3, EticheFl4, EticheFl5;
    QChar SepOra = QLatin1Char(':');
    int FlAnniToDo = 0;
    int FlAnniStoric = 0;
    int FlGesModCCI = 0;
    int TipoDocumentoC = 1;
    int TipoDocumentoF = 11;
    QString PathExpLista;
    QString HostSMTP;
    int PortaSMTP = 25;
    QString UserIdSMTP;
    QString PasswordSMTP;
    QString IndirizzoEmail;
    QString IndirizzoEmailCCN;
    QString UserDescrSMTP;
    int FlConfermaLettura = 0;
    int FlAllegatiPratiche = 0;
    int StEtichetteCF = 0;
    int NumBandeCF = 1;
    int Altezza = 0;
    int FlMargini = 0;
    int MargineSinistro = 0;
    int MargineSuperiore = 0;
    bool FlOfferte = true;
    bool FlTrattative = true;
    bool FlDocumentiKP7 = true;
    bool FlModuloWeb = false;
    bool FlDatiConcorrenza = true;
    bool FlDatiInformazioni = true;
    // 0 no agent restriction, 1 tied to one agent (IdAgente), 2 to an agent group (IdGruppo).
    int TipoUtente = 0;
    int FlPropAttSucc = 0;
    int FlDataOraSucc = 0;
    int FlNoteAttSucc = 0;
    bool FlAbilitaDD = false;
    bool FlZoomCFD = false;
    QString NomeDbFS;
    int IdCategoriaDaMail = 0;
    int IdCategoriaMassivo = 0;
    int DisplayUnit = 60;
    int ActiveStart = 8;
    int ActiveEnd = 18;
    int GiorniPrima = 0;
    int GiorniDopo = 0;
};

// The process's record.
TXCOM_Parametri &XCOM_Parametri();
