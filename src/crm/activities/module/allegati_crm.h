#pragma once
// One attachment operation as the CRM's forms describe it: which kind of attachment, the file,
// the year and the account or case it belongs to, and its place in the file store.

#include "base/tdatetime.h"

#include <QString>

struct TXCOM_Allegati {
    // 0 activity or account, 1 mass activity, 2 case; -1 not set.
    int TipoAllegato = -1;
    // The source path when adding, the stored name when opening.
    QString NomeFile;
    // The year of the folder and of the protocol name; 0: no year folder.
    int Anno = 0;
    // A second year in which the file is looked for; 0: none.
    int AnnoAll = 0;
    QString IdContoTp;
    QString IdConto;
    // 1: the full path is answered instead of opening the file.
    int SoloPath = 0;
    int NumeroPra = 0;
    QString Classe;
    QString Chiave;
    QString Descrizione;
    int IdCategoria = 0;
    TDateTime DataRegistrazione = 0;

    void InizializzaDati() { *this = TXCOM_Allegati(); }
};

// The attachment file names' prefixes by kind.
QString PrefissoAllegato(int TipoAllegato);
// The last eight digits of a number, with leading zeros.
QString NumeroOttoCifre(int numero);
// The folder into which stored documents are fetched to be opened: "FileStoreTmp" in the user's
// private temporary folder, one per session slot; made when missing, ending with "/".
QString CartellaFileStoreTmp();
