#include "reports/archiving/archiviazione_documentale.h"

#include "base/errori.h"

namespace
{
IArchiviazioneDocumentale *Installata = nullptr;
}

void InstallaArchiviazioneDocumentale(IArchiviazioneDocumentale *archiviazione) { Installata = archiviazione; }

IArchiviazioneDocumentale *ArchiviazioneDocumentale() { return Installata; }

TFStoreBaseManager *GestoreAllegatiFileStore()
{
    auto *gestore = Installata ? dynamic_cast<TFStoreBaseManager *>(Installata->AllManager()) : nullptr;
    if (!gestore)
        throw EXError(QString::fromUtf8(kMsgGestoreAllegatiNonValido));
    return gestore;
}

void ApriGestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc, TXDatabase *ADatabase,
                          const QString &IdSubDoc)
{
    if (!Installata)
        throw EXError(QString::fromUtf8(kMsgGestoreAllegatiNonValido));
    Installata->ApriGestioneAllegati(F, TipoDocumento, IdDoc, ADatabase, IdSubDoc);
}
