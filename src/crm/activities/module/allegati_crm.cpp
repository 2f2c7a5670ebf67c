#include "crm/activities/module/allegati_crm.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "platform/allegati_eseguibili.h"
#include "platform/cartelle_speciali.h"
#include "platform/sessioni.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/gestore_file_store.h"

#include <QBuffer>
#include <QDate>
#include <QSaveFile>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace
{

// Kind 1 of the protocol counters numbers the attachment files of a year.
constexpr int TipoNumeroAllegati = 1;

QString CartellaDocumenti()
{
    QString d = XCOM_Parametri().PathDocumenti;
    d.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!d.isEmpty() && !d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

// A name taken from the data becomes one level of a path, never more: a separator or a parent
// reference would place the file outside the documents folder.
void ControllaLivello(const QString &livello, const QString &cosa)
{
    if (livello.contains(QLatin1Char('/')) || livello.contains(QLatin1Char('\\')) || livello == QLatin1String("..") ||
        livello == QLatin1String(".") || livello.contains(QChar(0)))
        throw EXError(cosa + QStringLiteral(" non valido per un allegato: \"") + livello + QLatin1Char('"'));
}

void CreaCartella(const QString &cartella)
{
    if (QFileInfo(cartella).isDir())
        return;
    if (!QDir().mkdir(cartella) && !QFileInfo(cartella).isDir())
        throw EXError(QStringLiteral("Impossibile creare la cartella ") + cartella);
}

// The fiscal year of the user's working date, which names the files of an attachment without a year.
int EsercizioDataLavoro()
{
    const TDateTime data = UtenteCorrente().Data != 0 ? std::floor(UtenteCorrente().Data) : Date();
    if (DMIBase)
        return DMIBase->EsercizioData(false, data);
    return QDateTimeDaData(data).date().year();
}

} // namespace

QString PrefissoAllegato(int TipoAllegato)
{
    switch (TipoAllegato) {
    case 1: return QStringLiteral("MAS");
    case 2: return QStringLiteral("PRA");
    default: return QStringLiteral("ATT");
    }
}

QString NumeroOttoCifre(int numero)
{
    const QString testo = QString::number(numero).rightJustified(8, QLatin1Char('0'));
    return testo.right(8);
}

QString TDMIXCOM::All_SettaCartella(const TXCOM_Allegati &ConfAll)
{
    const QString d = CartellaDocumenti();
    if (d.isEmpty())
        throw EXError(QStringLiteral("Attenzione cartella documenti non settata!"));
    // Levels are made one by one, as the layout composes them.
    QString cartella = d;
    CreaCartella(cartella);
    auto livello = [&cartella](const QString &nome) {
        cartella += nome + QLatin1Char('/');
        CreaCartella(cartella);
    };
    const QString anno = QString::number(ConfAll.Anno);
    if (ConfAll.Anno != 0)
        livello(anno);
    switch (ConfAll.TipoAllegato) {
    case 1: livello(QStringLiteral("_Massivo")); break;
    case 2:
        livello(QStringLiteral("_Pratiche"));
        livello(anno + QLatin1Char('-') + NumeroOttoCifre(ConfAll.NumeroPra));
        break;
    default:
        if (!ConfAll.IdConto.isEmpty() || !ConfAll.IdContoTp.isEmpty()) {
            const QString conto = ConfAll.IdContoTp + ConfAll.IdConto;
            ControllaLivello(conto, QStringLiteral("Codice anagrafica"));
            livello(conto);
        }
        break;
    }
    return cartella;
}

QString TDMIXCOM::All_PreparaFile(const TXCOM_Allegati &ConfAll)
{
    if (CartellaDocumenti().isEmpty())
        throw EXError(QStringLiteral("Attenzione cartella documenti non settata!"));
    if (ConfAll.NomeFile.isEmpty())
        return QString();
    QString origine = ConfAll.NomeFile;
    origine.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString cartella = All_SettaCartella(ConfAll);
    const QFileInfo infoOrigine(origine);
    const int anno = ConfAll.Anno != 0 ? ConfAll.Anno : EsercizioDataLavoro();
    const QString prefisso = PrefissoAllegato(ConfAll.TipoAllegato) + QString::number(anno);
    const QString estensione = infoOrigine.suffix().isEmpty() ? QString() : QLatin1Char('.') + infoOrigine.suffix();
    auto impossibile = [&]() {
        return EXError(QStringLiteral("Impossibile copiare il file ") + origine + QStringLiteral(" in ") + cartella);
    };
    // An unreadable source takes no number.
    if (!infoOrigine.isFile() || !infoOrigine.isReadable())
        throw impossibile();

    int numero = GetProtocollo(trsProgressivo(), TipoNumeroAllegati, anno);
    if (numero < 0)
        throw EXError(QStringLiteral("Impossibile leggere il progressivo degli allegati dell'anno ") +
                      QString::number(anno));
    // The counter may lag behind the folder (two users taking one number, an update that failed):
    // a file already there is someone's attachment and is never replaced, the next number is taken.
    for (int tentativi = 0; tentativi < 100000; ++tentativi, ++numero) {
        const QString nome = prefisso + NumeroOttoCifre(numero) + estensione;
        const QString destinazione = cartella + nome;
        if (QFileInfo(destinazione).absoluteFilePath() == infoOrigine.absoluteFilePath()) {
            SetProtocollo(trsProgressivo(), TipoNumeroAllegati, anno, numero, 0);
            return nome;
        }
        if (QFileInfo::exists(destinazione))
            continue;
        SetProtocollo(trsProgressivo(), TipoNumeroAllegati, anno, numero, 0);
        // copy never overwrites: a file made meanwhile by another user sends us to the next number.
        if (QFile::copy(origine, destinazione))
            return nome;
        if (!QFileInfo::exists(destinazione))
            throw impossibile();
    }
    throw impossibile();
}

QString TDMIXCOM::All_EseguiFile(const TXCOM_Allegati &ConfAll)
{
    const QString nome = ConfAll.NomeFile;
    if (nome.isEmpty())
        return QString();
    ControllaLivello(nome, QStringLiteral("Nome file"));
    TXCOM_Allegati r = ConfAll;
    QString ultima;
    auto contiene = [&](TXCOM_Allegati prova) {
        ultima = All_SettaCartella(prova);
        return QFileInfo::exists(ultima + nome);
    };
    auto cerca = [&]() {
        TXCOM_Allegati prova = r;
        prova.TipoAllegato = 0;
        if (contiene(prova))
            return true;
        prova.IdContoTp.clear();
        prova.IdConto.clear();
        if (contiene(prova))
            return true;
        prova.TipoAllegato = 1;
        if (contiene(prova))
            return true;
        prova = r;
        prova.TipoAllegato = 2;
        if (contiene(prova))
            return true;
        prova.InizializzaDati();
        prova.TipoAllegato = 0;
        return contiene(prova);
    };
    if (!cerca() && r.AnnoAll != 0) {
        r.Anno = r.AnnoAll;
        cerca();
    }
    const QString percorso = ultima + nome;
    if (ConfAll.SoloPath == 1)
        return percorso;
    const QFileInfo fi(percorso);
    if (!fi.exists())
        throw EXError(QStringLiteral("Il file '") + percorso + QStringLiteral("' non esiste!"));
    // The documents folder is shared: a program or a script found there is never run at a click.
    if (AllegatoDaNonAprire(fi, true) || !Ui().ApriFile(percorso))
        throw EXError(QStringLiteral("Il file '") + percorso +
                      QStringLiteral("' non è associato a nessuna applicazione!"));
    return QString();
}

QString CartellaFileStoreTmp() { return CartellaVistaFileStore(); }

void TDMIXCOM::All_AggiungiFile_FS(const TXCOM_Allegati &ConfAll)
{
    QFile file(ConfAll.NomeFile);
    if (ConfAll.NomeFile.isEmpty() || !QFileInfo(ConfAll.NomeFile).isFile() || !file.open(QIODevice::ReadOnly)) {
        MostraAvvisoCRM(QStringLiteral("Allegato non valido"));
        return;
    }
    TXFileStoreEngine *motore = MotoreFileStore();
    TXFileStoreElement d;
    d.IdDitta = UtenteCorrente().DatiDitta.Id;
    d.Classe = ConfAll.Classe;
    d.IdDocumento = ConfAll.Chiave;
    d.Progressivo = -1;
    d.Titolo = ConfAll.Descrizione;
    d.IdCategoria = ConfAll.IdCategoria;
    d.Note.clear();
    d.DataRif = UtenteCorrente().Data;
    d.ArchiviatoDa = UtenteCorrente().Nome;
    d.IdUtente = UtenteCorrente().Codice;
    d.FlPrivato = false;
    d.NomeFile = QFileInfo(ConfAll.NomeFile).fileName();
    motore->ArchiviaDocumento(d, &file);
}

QString TDMIXCOM::All_RecuperaFile_FS(const QString &vClasse, const QString &vChiave, int Progressivo)
{
    try {
        TXFileStoreEngine *motore = MotoreFileStore();
        QBuffer dati;
        dati.open(QIODevice::ReadWrite);
        const QString nome =
            motore->GetDocumento(UtenteCorrente().DatiDitta.Id, vClasse, vChiave, Progressivo, &dati);
        if (nome.isEmpty())
            return QString();
        // The store answers a name, not a place: only its last part is used, so that no stored
        // name writes outside the folder.
        QString solo = nome;
        solo.replace(QLatin1Char('\\'), QLatin1Char('/'));
        solo = solo.section(QLatin1Char('/'), -1);
        if (solo.isEmpty() || solo == QLatin1String(".") || solo == QLatin1String(".."))
            throw EXError(QStringLiteral("Nome di documento non valido: ") + nome);
        const QString percorso = CartellaFileStoreTmp() + solo;
        QSaveFile f(percorso);
        if (!f.open(QIODevice::WriteOnly) || f.write(dati.data()) != dati.data().size() || !f.commit())
            throw EXError(QStringLiteral("Impossibile scrivere il file ") + percorso);
        return percorso;
    } catch (const std::exception &e) {
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraAvvisoCRM(QStringLiteral("Errore in salvataggio documento: ") +
                        (x ? x->Message() : QString::fromUtf8(e.what())));
        return QString();
    }
}

void TDMIXCOM::ALL_VisualizzaAllegato_FS(const QString &AIdClasse, const QString &AIdDoc, int AProgressivo)
{
    if (!FStoreManager())
        throw EXError(QString::fromUtf8(kMsgGestoreAllegatiNonValido));
    FStoreManager()->VisualizzaAllegato(AIdClasse, AIdDoc, AProgressivo);
}
