/*
 * Lists, reads, writes and deletes the variants of a lookup descriptor, which both stores address
 * by file path. A path operation enters through ZoomConfig(), passes ControllaFile, and
 * Persistance() then refreshes the store's folders and forwards it to disk files or CustomZoom
 * rows. In the database store a path need not exist on disk: TXZoomFileName splits it into the
 * code, name and flags that select the row. The facade, the dictionary connection and the registry
 * of searches in code are process-wide, so CreateInstance and SetConnessioneDizionario affect
 * later calls everywhere.
 */
#include "ui/lookup/zoom_config.h"

#include "base/errori.h"
#include "base/testo_ansi.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/kdb_edit.h"
#include "ui/lookup/finestra_ricerca.h"
#include "ui/lookup/ricerca_estesa.h"

#include <QAction>
#include <QDir>
#include <QWidget>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>

namespace {
const QString kEstensione = QStringLiteral(".ric");

int PosizioneSeparatore(const QString &file)
{
    // lastIndexOf gives -1 for an absent character, so the larger value is the last separator of
    // either kind, or -1 for a bare name. NomeDi relies on that: -1 + 1 = 0 takes the whole text.
    return std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
}

// The folder of a file, "/" at the end.
QString CartellaDi(const QString &file)
{
    const int p = PosizioneSeparatore(file);
    return p < 0 ? QString() : CartellaDizionario(file.left(p + 1));
}

QString NomeDi(const QString &file) { return file.mid(PosizioneSeparatore(file) + 1); }

bool StessaCartella(const QString &a, const QString &b)
{
    // An empty first folder matches nothing, so a bare file name is not taken for a file of a
    // folder that is not set.
    return !a.isEmpty() && CartellaDizionario(a).compare(CartellaDizionario(b), Qt::CaseInsensitive) == 0;
}

bool EsisteFile(const QString &file) { return !file.isEmpty() && QFileInfo(file).isFile(); }

// The file of that name in the folder: the exact name, else one that differs only in case (the
// suite's folders ignore case; ours may not).
QString FileNellaCartella(const QString &cartella, const QString &nome)
{
    // With an unset folder the bare name would be looked up in the process's working directory.
    if (cartella.isEmpty())
        return QString();
    if (EsisteFile(cartella + nome))
        return cartella + nome;
    const QStringList file = QDir(cartella).entryList(QDir::Files);
    for (const QString &f : file)
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return cartella + f;
    return QString();
}

// A name from a table row or a wizard must not lead to another folder.
bool NomeSicuro(const QString &nome)
{
    return !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\')) &&
           !nome.contains(QLatin1String(".."));
}

// Throws unless the path is acceptable. Reading takes a file of any folder; writing and deleting
// take only a .ric file lying directly in the standard, shared or private folder.
void ControllaFile(const QString &file, bool scrittura, const TCartelleZoom &cartelle)
{
    const QString nome = NomeDi(file);
    // cleanPath must change nothing, so "/diz//x.ric" and "/diz/sub/../x.ric" are both refused and
    // the folder text compared below holds no detours.
    bool valido = !nome.isEmpty() && NomeSicuro(nome) && !file.contains(QLatin1Char('\\')) &&
                  QDir::cleanPath(file) == file;
    if (valido && scrittura) {
        const QString cartella = CartellaDi(file);
        // The private folder is derived from the customisation folder, so it counts only when the
        // latter is set.
        valido = nome.endsWith(kEstensione, Qt::CaseInsensitive) &&
                 (StessaCartella(cartella, cartelle.Dizionario) ||
                  StessaCartella(cartella, cartelle.CustomDizionario) ||
                  (!cartelle.CustomDizionario.isEmpty() && StessaCartella(cartella, cartelle.Privata())));
    }
    if (!valido)
        throw EXError(QStringLiteral("Il nome della ricerca \"") + file +
                      QStringLiteral("\" non è valido: deve indicare un file .ric delle cartelle del dizionario!"));
}

// Replaces righe only once the file has been read; a failed read throws and leaves it as it was.
void LeggiRighe(const QString &file, QStringList &righe)
{
    QString testo;
    if (!LeggiFileTesto(file, testo))
        throw EXError(QStringLiteral("Impossibile aprire il file \"") + file + QStringLiteral("\"!"));
    TStringList l;
    l.SetText(testo);
    righe = l.Lista();
}

QString TestoDaRighe(const QStringList &righe) { return TStringList(righe).Text(); }

void ScriviRighe(const QString &file, const QStringList &righe)
{
    const QString cartella = CartellaDi(file);
    if (!cartella.isEmpty() && !QDir().mkpath(cartella))
        throw EXError(QStringLiteral("Impossibile creare la cartella \"") + cartella + QStringLiteral("\"!"));
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves the previous descriptor intact.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(CodificaTestoFile(TestoDaRighe(righe))) < 0 || !f.commit())
        throw EXError(QStringLiteral("Impossibile scrivere il file \"") + file + QStringLiteral("\"!"));
}

// The variants of a code in one folder, sorted by name without regard to case.
void ElencaCartella(const QString &cartella, const QString &codice, const QString &captionDefault, int immagine,
                    QList<TXZoomFile> &lista)
{
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        return;
    QStringList file = QDir(cartella).entryList(QDir::Files);
    std::sort(file.begin(), file.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &f : file) {
        // The length test keeps code and extension from overlapping: with the code "x.ric", the
        // file "x.ric" passes both text tests, but its 5 characters are fewer than 5 + 4.
        if (!f.startsWith(codice, Qt::CaseInsensitive) || !f.endsWith(kEstensione, Qt::CaseInsensitive) ||
            f.size() < codice.size() + kEstensione.size())
            continue;
        // What stands between code and extension decides. For the code "Clienti", "Clienti.ric"
        // leaves nothing and is the default, "Clienti_Attivi.ric" leaves "_Attivi" and is listed
        // as "Attivi", and "ClientiVecchi.ric" leaves "Vecchi", another code, and is skipped.
        const QString resto = f.mid(codice.size(), f.size() - codice.size() - kEstensione.size());
        if (resto.isEmpty())
            lista << TXZoomFile(captionDefault, cartella + f, immagine);
        else if (resto.startsWith(QLatin1Char('_')))
            lista << TXZoomFile(resto.mid(1), cartella + f, immagine);
    }
}

// The two are set independently: replacing Config keeps the connection. The QPointer turns null
// when the connection is destroyed, and Cartelle() then returns empty folders.
struct TFacciata {
    std::unique_ptr<TXZoomConfig> Config;
    QPointer<TXDatabase> Dizionario;
};

TFacciata &Facciata()
{
    // A local static is built at the first call, so code that runs during static initialisation
    // can already use it.
    static TFacciata f;
    return f;
}

QHash<QString, TXCustomZoomClass> &RicercheInCodice()
{
    static QHash<QString, TXCustomZoomClass> r;
    return r;
}

// Registration and lookup both go through here, so they agree on the key: "Base|Clienti" and
// "CLIENTI" both give "clienti", while "a|b|c" gives "b|c".
QString NomeRicercaInCodice(const QString &nome)
{
    QString n = nome.toLower();
    const int p = n.indexOf(QLatin1Char('|'));
    return p < 0 ? n : n.mid(p + 1);
}
}  // namespace

// ---------------------------------------------------------------- identity and folders

TXZoomFileName::TXZoomFileName(const QString &ADizionario, const QString &ACustomDizionario,
                               const QString &AFileName, const QString &AZoomName)
{
    const QString nome = NomeDi(AFileName);
    const int punto = nome.lastIndexOf(QLatin1Char('.'));
    // Only the last dot ends the name: "Clienti_v1.2.ric" gives "Clienti_v1.2".
    FId = punto < 0 ? nome : nome.left(punto);
    const QString cartella = CartellaDi(AFileName);
    // A standard file keeps its whole base name as FId and an empty FName, even if the name
    // contains an underscore.
    if (StessaCartella(cartella, ADizionario)) {
        FIsStandard = true;
        return;
    }
    // Every folder that is neither standard nor shared counts as private; it is not compared with
    // Privata().
    if (!StessaCartella(cartella, ACustomDizionario))
        FIsPrivate = true;
    const QString prefisso = AZoomName + QLatin1Char('_');
    // With the code "Clienti", "clienti_Attivi" becomes FId "Clienti" and FName "Attivi", the code
    // taking the caller's spelling. Without the prefix FName stays empty, which means the default
    // variant.
    if (FId.startsWith(prefisso, Qt::CaseInsensitive)) {
        FName = FId.mid(prefisso.size());
        FId = AZoomName;
    }
}

QString TCartelleZoom::Privata() const
{
    // Computed at each call, so the result follows a change of the current user.
    return CartellaPrivataDizionario(CustomDizionario, UtenteCorrente().Codice);
}

TXCustomZoomPersistance::TXCustomZoomPersistance(TXDatabase *ADatabase, int AIdApplicazione,
                                                 TCartelleZoom cartelle)
    : FDatabase(ADatabase), FIdApplicazione(AIdApplicazione), FCartelle(std::move(cartelle))
{
}

// ---------------------------------------------------------------- file store

void TXZoomFileSystemPersistance::GetList(const QString &AName, QList<TXZoomFile> &AList)
{
    // Entries are appended to AList, which is not cleared: first private, then shared, then
    // standard. Without a customisation folder there is no private one to list.
    if (!FCartelle.CustomDizionario.isEmpty())
        ElencaCartella(FCartelle.Privata(), AName, QStringLiteral("[Default utente]"), 1, AList);
    ElencaCartella(FCartelle.CustomDizionario, AName, QStringLiteral("[Default]"), 2, AList);
    // Only the default file is offered from the standard folder; named variants there are not
    // listed.
    const QString standard = FileNellaCartella(FCartelle.Dizionario, AName + kEstensione);
    if (!standard.isEmpty())
        AList << TXZoomFile(QStringLiteral("[Standard]"), standard, 0);
}

void TXZoomFileSystemPersistance::Load(const QString &AFileName, const QString &, QStringList &AList)
{
    LeggiRighe(AFileName, AList);
}

void TXZoomFileSystemPersistance::Save(const QString &AFileName, const QString &, const QStringList &AList)
{
    ScriviRighe(AFileName, AList);
}

void TXZoomFileSystemPersistance::Delete(const QString &AFileName, const QString &)
{
    // Deleting a file that does not exist is not an error; only a failed removal throws.
    if (EsisteFile(AFileName) && !QFile::remove(AFileName))
        throw EXError(QStringLiteral("Impossibile eliminare il file \"") + AFileName + QStringLiteral("\"!"));
}

bool TXZoomFileSystemPersistance::Exist(const QString &AFileName, const QString &)
{
    return EsisteFile(AFileName);
}

// ---------------------------------------------------------------- database store

QStringList TXZoomDatabasePersistance::SQLLista(int idApplicazione, int utente, const QString &codice)
{
    // The parentheses matter: AND binds tighter than OR, so without them shared rows of every
    // search code would be returned. The descending flag puts the user's private rows before the
    // shared ones, as in the file store.
    return {QStringLiteral("SELECT IdRicerca, NomeZoom, FlPrivato"), QStringLiteral("FROM CustomZoom"),
            QStringLiteral("WHERE IdApplicazione = ") + QString::number(idApplicazione),
            QStringLiteral("AND (FlPrivato = 0 OR IdUtente = ") + QString::number(utente) + QLatin1Char(')'),
            QStringLiteral("AND IdRicerca = ") + QuotedStrN(codice), QStringLiteral("ORDER BY FlPrivato DESC, NomeZoom")};
}

// Selects the single row of an identity. A private row is tied to its user, a shared one is not,
// so whoever saves a shared variant updates the same row.
QString TXZoomDatabasePersistance::CondizioneRiga(int idApplicazione, int utente, const TXZoomFileName &nome)
{
    QString c = QStringLiteral("IdApplicazione = ") + QString::number(idApplicazione);
    if (nome.FIsPrivate)
        c += QStringLiteral(" AND FlPrivato <> 0 AND IdUtente = ") + QString::number(utente);
    else
        c += QStringLiteral(" AND FlPrivato = 0");
    return c + QStringLiteral(" AND IdRicerca = ") + QuotedStrN(nome.FId) + QStringLiteral(" AND NomeZoom = ") +
           QuotedStrN(nome.FName);
}

TXZoomFileName TXZoomDatabasePersistance::Identita(const QString &AFileName, const QString &AZoomName) const
{
    return TXZoomFileName(FCartelle.Dizionario, FCartelle.CustomDizionario, AFileName, AZoomName);
}

void TXZoomDatabasePersistance::ControllaStandard(const QString &AFileName, const TXZoomFileName &nome,
                                                  const QString &messaggio) const
{
    // A file on disk counts as standard in this store, even in the customisation folder, in line
    // with GetList, which offers it as "[Standard]", and Load, which reads it before any row.
    if (EsisteFile(AFileName) || nome.FIsStandard)
        throw EXError(messaggio);
}

void TXZoomDatabasePersistance::GetList(const QString &AName, QList<TXZoomFile> &AList)
{
    TXQuery q;
    q.SetDatabase(FDatabase);
    q.UsaDizionario = false;
    q.SetSQL(SQLLista(FIdApplicazione, UtenteCorrente().Codice, AName));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        const QString id = q.FieldByName(QStringLiteral("IdRicerca"))->AsString();
        const QString nome = q.FieldByName(QStringLiteral("NomeZoom"))->AsString();
        // A row written by hand with a folder in its names is not offered.
        if (!NomeSicuro(id) || !NomeSicuro(nome))
            continue;
        const bool privato = q.FieldByName(QStringLiteral("FlPrivato"))->AsInteger() != 0;
        // This path only names the row. Identita later splits it again, so it must follow the same
        // pattern: private flag from the folder, then code, underscore, name and extension.
        const QString file = (privato ? FCartelle.Privata() : FCartelle.CustomDizionario) + id +
                             (nome.isEmpty() ? QString() : QLatin1Char('_') + nome) + kEstensione;
        const QString caption =
            !nome.isEmpty() ? nome : privato ? QStringLiteral("[Default utente]") : QStringLiteral("[Default]");
        AList << TXZoomFile(caption, file, privato ? 1 : 2);
    }
    q.Close();
    // A file in the customisation folder takes the place of the one in the standard folder; at
    // most one "[Standard]" entry is added.
    QString standard = FileNellaCartella(FCartelle.CustomDizionario, AName + kEstensione);
    if (standard.isEmpty())
        standard = FileNellaCartella(FCartelle.Dizionario, AName + kEstensione);
    if (!standard.isEmpty())
        AList << TXZoomFile(QStringLiteral("[Standard]"), standard, 0);
}

void TXZoomDatabasePersistance::Load(const QString &AFileName, const QString &AZoomName, QStringList &AList)
{
    if (EsisteFile(AFileName)) {
        LeggiRighe(AFileName, AList);
        return;
    }
    const TXZoomFileName nome = Identita(AFileName, AZoomName);
    // Reached when the file is missing. Standard descriptors have no row, so LeggiRighe is left to
    // raise its error.
    if (nome.FIsStandard) {
        LeggiRighe(AFileName, AList);
        return;
    }
    AList.clear();
    TXQuery q;
    q.SetDatabase(FDatabase);
    q.UsaDizionario = false;
    q.SetSQL(QStringList{QStringLiteral("SELECT Ricerca"), QStringLiteral("FROM CustomZoom"),
                         QStringLiteral("WHERE ") + CondizioneRiga(FIdApplicazione, UtenteCorrente().Codice, nome)});
    q.Open();
    // A missing row leaves AList empty without an error, unlike a missing file, which throws.
    if (!q.IsEmpty()) {
        TStringList l;
        l.SetText(q.FieldByName(QStringLiteral("Ricerca"))->AsString());
        AList = l.Lista();
    }
}

void TXZoomDatabasePersistance::Save(const QString &AFileName, const QString &AZoomName, const QStringList &AList)
{
    const TXZoomFileName nome = Identita(AFileName, AZoomName);
    ControllaStandard(AFileName, nome, QStringLiteral("Non è possibile sostituire una ricerca standard."));
    const int utente = UtenteCorrente().Codice;
    TXTable t;
    t.SetDatabase(FDatabase);
    t.UsaDizionario = false;
    t.SetTableName(QStringLiteral("CustomZoom"));
    t.XFiltro().Active = true;
    // The filter narrows the table to the one row of this identity, so an empty table means insert
    // and a non-empty one means edit.
    t.XFiltro().Where = CondizioneRiga(FIdApplicazione, utente, nome);
    t.Open();
    if (t.IsEmpty()) {
        t.Insert();
        // These key columns must agree with CondizioneRiga, or the next save would not find the
        // row and would insert a second one.
        t.FieldByName(QStringLiteral("IdApplicazione"))->SetAsInteger(FIdApplicazione);
        t.FieldByName(QStringLiteral("IdRicerca"))->SetAsString(nome.FId);
        t.FieldByName(QStringLiteral("NomeZoom"))->SetAsString(nome.FName);
        t.FieldByName(QStringLiteral("FlPrivato"))->SetAsInteger(nome.FIsPrivate ? 1 : 0);
        t.FieldByName(QStringLiteral("IdUtente"))->SetAsInteger(nome.FIsPrivate ? utente : 0);
    } else {
        t.Edit();
    }
    t.FieldByName(QStringLiteral("Ricerca"))->SetAsString(TestoDaRighe(AList));
    t.Post();
}

void TXZoomDatabasePersistance::Delete(const QString &AFileName, const QString &AZoomName)
{
    const TXZoomFileName nome = Identita(AFileName, AZoomName);
    ControllaStandard(AFileName, nome, QStringLiteral("Non è possibile eliminare una ricerca standard."));
    TXTable t;
    t.SetDatabase(FDatabase);
    t.UsaDizionario = false;
    t.SetTableName(QStringLiteral("CustomZoom"));
    t.XFiltro().Active = true;
    t.XFiltro().Where = CondizioneRiga(FIdApplicazione, UtenteCorrente().Codice, nome);
    t.Open();
    // A row that is already gone is not an error.
    if (!t.IsEmpty())
        t.Delete();
}

bool TXZoomDatabasePersistance::Exist(const QString &AFileName, const QString &AZoomName)
{
    if (EsisteFile(AFileName))
        return true;
    const TXZoomFileName nome = Identita(AFileName, AZoomName);
    // The disk was checked above, so a standard path without a file does not exist and needs no
    // query.
    if (nome.FIsStandard)
        return false;
    TXQuery q;
    q.SetDatabase(FDatabase);
    q.UsaDizionario = false;
    q.SetSQL(QStringList{QStringLiteral("SELECT IdRicerca"), QStringLiteral("FROM CustomZoom"),
                         QStringLiteral("WHERE ") + CondizioneRiga(FIdApplicazione, UtenteCorrente().Codice, nome)});
    q.Open();
    return !q.IsEmpty();
}

// ---------------------------------------------------------------- facade

TXZoomConfig::TXZoomConfig(bool ASaveOnDatabase, int AIdApplicazione, TXDatabase *ADatabase)
    : FSaveOnDatabase(ASaveOnDatabase), FDatabase(ADatabase), FIdApplicazione(AIdApplicazione)
{
    // The folders passed here are only a starting value; Persistance() replaces them before each
    // operation.
    if (FSaveOnDatabase)
        FPersistance = std::make_unique<TXZoomDatabasePersistance>(ADatabase, AIdApplicazione, Cartelle());
    else
        FPersistance = std::make_unique<TXZoomFileSystemPersistance>(ADatabase, AIdApplicazione, Cartelle());
}

void TXZoomConfig::CreateInstance(bool ASaveOnDatabase, TXDatabase *ADatabase, int AIdApplicazione)
{
    // The old facade is destroyed before the new one is built, so a reference kept from
    // ZoomConfig() is invalid after this call.
    Facciata().Config.reset();
    Facciata().Config = std::make_unique<TXZoomConfig>(ASaveOnDatabase, AIdApplicazione, ADatabase);
}

bool TXZoomConfig::RicercheSuDatabase(TXDatabase *ALogin, int AIdApplicazione)
{
    try {
        TXQuery q;
        q.SetDatabase(ALogin);
        q.UsaDizionario = false;
        q.SetSQL(QStringList{QStringLiteral("SELECT FlRicercheSuDatabase"), QStringLiteral("FROM Applicazioni"),
                             QStringLiteral("WHERE IdApplicazione = ") + QString::number(AIdApplicazione)});
        q.Open();
        return !q.IsEmpty() && q.Fields().at(0)->AsInteger() != 0;
    } catch (...) {
        return false;
    }
}

void TXZoomConfig::SetConnessioneDizionario(TXDatabase *db) { Facciata().Dizionario = db; }

TCartelleZoom TXZoomConfig::Cartelle()
{
    TCartelleZoom c;
    // With no connection all folders stay empty, and the file store then lists nothing.
    if (TXDatabase *db = Facciata().Dizionario) {
        c.Dizionario = CartellaDizionario(db->Dizionario());
        c.CustomDizionario = CartellaDizionario(db->PathCustom());
    }
    return c;
}

TXCustomZoomPersistance &TXZoomConfig::Persistance()
{
    // Stores are reached only through here, so a changed dictionary path takes effect without a
    // new facade.
    FPersistance->SetCartelle(Cartelle());
    return *FPersistance;
}

void TXZoomConfig::GetList(const QString &AName, QList<TXZoomFile> &AList) { Persistance().GetList(AName, AList); }

void TXZoomConfig::LoadFromFile(const QString &AFileName, const QString &AZoomName, QStringList &AList)
{
    ControllaFile(AFileName, false, Cartelle());
    Persistance().Load(AFileName, AZoomName, AList);
}

void TXZoomConfig::SaveToFile(const QString &AFileName, const QString &AZoomName, const QStringList &AList)
{
    ControllaFile(AFileName, true, Cartelle());
    Persistance().Save(AFileName, AZoomName, AList);
}

void TXZoomConfig::DeleteFile(const QString &AFileName, const QString &AZoomName)
{
    ControllaFile(AFileName, true, Cartelle());
    Persistance().Delete(AFileName, AZoomName);
}

bool TXZoomConfig::FileExist(const QString &AFileName, const QString &AZoomName)
{
    // A malformed path throws here instead of returning false, so callers must be ready for the
    // exception.
    ControllaFile(AFileName, false, Cartelle());
    return Persistance().Exist(AFileName, AZoomName);
}

TXZoomConfig &ZoomConfig()
{
    // Before CreateInstance has run, lookups work on the file store, with application 0 and no
    // database.
    if (!Facciata().Config)
        Facciata().Config = std::make_unique<TXZoomConfig>(false, 0, nullptr);
    return *Facciata().Config;
}

// ---------------------------------------------------------------- searches in code

void TXCustomZoomFactory::RegisterZoom(const QString &AZoomName, TXCustomZoomClass AClass)
{
    RicercheInCodice().insert(NomeRicercaInCodice(AZoomName), std::move(AClass));
}

TXCustomZoomClass TXCustomZoomFactory::GetCustomZoom(const QString &AZoomName)
{
    return RicercheInCodice().value(NomeRicercaInCodice(AZoomName));
}

void TXCustomZoomFactory::Clear() { RicercheInCodice().clear(); }

void InstallaServiziRicerca()
{
    // The base name serves as the search code, so in the database store "Clienti.ric" is looked up
    // as the default variant of "Clienti". ZoomConfig() is evaluated at each call, so a facade
    // created later is the one used.
    EsisteDescrittoreRicerca() = [](const QString &file) {
        return ZoomConfig().FileExist(file, QFileInfo(file).completeBaseName());
    };
    ProcRicercaEstesa = EseguiRicercaEstesa;
    ProcRicercaControllo = RicercaControllo;
    ProcApriRicercaValori = ApriRicercaValori;
}
