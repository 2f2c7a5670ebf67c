/*
 * Prepares the company connection and the local work database from the command-line switches and
 * the current user's data, opening neither. Construction applies the switches first and then the
 * connection parameters, so the data in UtenteCorrente has to be filled in before the module is
 * created. A later setup closes the company connection and gives it new parameters, while the work
 * file is made afresh from its template only when KDBTemp is not connected. A failed copy raises
 * nothing here: it is left on KDBTemp as the error of its opening.
 */
#include "context/dmi_databases.h"

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "platform/registro.h"
#include "ui/controls/griglia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TDMIDataBases *DMIDataBases = nullptr;

namespace {
// Where the client keeps the local work database's fixed parameters (user scope).
const char *ChiaveDatabaseLocale = "\\SOFTWARE\\Zentrova\\KP7\\LocalDatabase";

// An empty folder stays empty, so a file name appended to it becomes a relative path and not one
// at the root; "C:/Temp" becomes "C:/Temp/".
QString ConSeparatore(QString c)
{
    if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c;
}
}  // namespace

TDMIDataBases::TDMIDataBases(const QStringList &parametri, const QString &eseguibile, QObject *owner)
    : TXDataModule(owner), FParametri(parametri), FEseguibile(eseguibile)
{
    setObjectName(QStringLiteral("DMIDataBases"));
    KDBBase = new TXDatabase(this);
    KDBBase->setObjectName(QStringLiteral("KDBBase"));
    KDBBase->SetDatabaseName(QStringLiteral("GlobalDatabase"));
    KDBBase->SetLoginPrompt(false);
    KDBBase->SetDriverName(QStringLiteral("DevartSQLServer"));
    KDBBase->SetVendorLib(QStringLiteral("sqloledb.dll"));
    KDBBase->SetTipoDataBase(tdbSQLServer);
    KDBBase->SetUsoMaiuscole(umNessuno);

    KDBTemp = new TXDatabase(this);
    KDBTemp->setObjectName(QStringLiteral("KDBTemp"));
    KDBTemp->SetDatabaseName(QStringLiteral("LocalDatabase"));
    KDBTemp->SetLoginPrompt(false);
    KDBTemp->SetDriverName(QStringLiteral("DevartInterBase"));
    KDBTemp->SetVendorLib(QStringLiteral("fbclient.dll"));
    KDBTemp->SetTipoDataBase(tdbLocale);
    KDBTemp->SetUsoMaiuscole(umNessuno);

    // The first instance keeps the global pointer; it is set before the setup below, so code
    // reached from there already finds the module.
    if (!DMIDataBases)
        DMIDataBases = this;
    DataModuleCreate();
}

TDMIDataBases::TDMIDataBases(QObject *owner)
    : TDMIDataBases(QCoreApplication::arguments().mid(1), QCoreApplication::applicationFilePath(), owner)
{
}

TDMIDataBases::~TDMIDataBases()
{
    // A second instance that is destroyed must not clear the pointer to the first.
    if (DMIDataBases == this)
        DMIDataBases = nullptr;
}

void TDMIDataBases::DataModuleCreate()
{
    // Only the first characters count, so "/OPTIONS" is "/OPT"; anything else is ignored.
    for (const QString &p : FParametri) {
        if (p.startsWith(QLatin1String("/OPT"), Qt::CaseInsensitive))
            OttimizzaInserimento = true;
        if (p.startsWith(QLatin1String("/RO"), Qt::CaseInsensitive)) {
            // InizializzaConnessioniDB does not set this flag again, so it is applied once here,
            // ahead of the first setup.
            KDBBase->SetReadOnly(true);
            FileSystemAbilitato = false;
        }
        if (p.startsWith(QLatin1String("/NOFS"), Qt::CaseInsensitive))
            FileSystemAbilitato = false;
    }
    InizializzaConnessioniDB();
}

QString TDMIDataBases::NomeFileDBTemp(const QString &cartellaTempDB, const QString &eseguibile)
{
    // Only the last extension is dropped: "Client.Test.exe" gives "Client.Test.TempDB".
    return ConSeparatore(cartellaTempDB) + QFileInfo(eseguibile).completeBaseName() + QStringLiteral(".TempDB");
}

void TDMIDataBases::InizializzaConnessioniDB()
{
    const TUtenteCorrente &u = UtenteCorrente();
    const QString pathDizionario =
        u.Cartelle.Dizionario + QLatin1Char(';') + ConSeparatore(u.Cartelle.Custom) + QStringLiteral("Dizionario/");

    // Closed before its parameters change, so that the next opening uses those of the current
    // company.
    if (KDBBase->Connected())
        KDBBase->Close();
    KDBBase->SetPathDizionario(pathDizionario);
    KDBBase->SetCodiceDitta(u.DatiDitta.Id);
    KDBBase->SetUsoMaiuscole(static_cast<TUsoMaiuscole>(u.TipoMaiuscole));
    KDBBase->SetDriverName(u.DatiDitta.dbDriverName);
    KDBBase->Params().SetText(u.DatiDitta.dbParams.Text());
    KDBBase->SetTipoDataBase(u.DatiDitta.dbTipoDataBase);

    // While connected, the file holds the instance's work tables; the block below would delete it.
    if (!KDBTemp->Connected()) {
        KDBTemp->SetPathDizionario(pathDizionario);
        KDBTemp->SetUsoMaiuscole(static_cast<TUsoMaiuscole>(u.TipoMaiuscole));
        const QString file = NomeFileDBTemp(u.Cartelle.TempDB, FEseguibile);
        const QString vuoto = QFileInfo(FEseguibile).absolutePath() + QStringLiteral("/DBTemp.Empty");
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The copy never overwrites: the old work file goes first. Whatever stops the copy, the
        // file must not open as it is, stale or missing; the first open says why.
        QFile::remove(file);
        if (QFile::copy(vuoto, file)) {
            // QFile::copy also copies the permissions, so a read-only template would give a work
            // file that cannot be written.
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            // Clears the message a failed earlier attempt may have left.
            KDBTemp->SetErroreApertura(QString());
        } else {
            KDBTemp->SetErroreApertura(QStringLiteral("Impossibile preparare il database di lavoro '") + file +
                                       QStringLiteral("' dalla copia di '") + vuoto + QStringLiteral("'!"));
        }
        ImpostaParametriDBTemp(file);
        KDBTemp->SetTipoDataBase(tdbLocale);
    }
    // Outside the block on purpose: a work database kept open still has to follow the change of
    // company.
    KDBTemp->SetCodiceDitta(u.DatiDitta.Id);
}

void TDMIDataBases::ImpostaParametriDBTemp(const QString &file)
{
    // The fixed parameters (user, password, driver options) are the client's settings, not the
    // program's: the embedded work database uses none of them.
    TStringList &p = KDBTemp->Params();
    TRegistro reg(TRadiceRegistro::Utente);
    // Without the key, the file path is the only parameter set here.
    if (reg.ApriChiave(QLatin1String(ChiaveDatabaseLocale), false)) {
        for (const QString &nome : reg.NomiValori())
            if (nome.compare(QLatin1String("DataBase"), Qt::CaseInsensitive) != 0)
                p.SetValues(nome, reg.LeggiStringa(nome));
    }
    // The path always comes from the caller: a "DataBase" value in the registry, in whatever case,
    // is skipped above.
    p.SetValues(QStringLiteral("DataBase"), file);
}
