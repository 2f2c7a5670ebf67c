/*
 * Opens an Access file through Qt's ODBC driver while its users go on seeing an ADO connection
 * string. The string is kept as text and taken apart on demand; Open translates it, checks that
 * the file is there and opens a Qt connection under a name private to the object. Qt's registry of
 * connections, looked up by that name, holds the open or closed state, so the object itself keeps
 * no handle. Errors in Open leave as EXError.
 */
#include "platform/connessione_ado.h"

#include "base/errori.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>

namespace
{
const char *const ProviderJet = "Microsoft.Jet.OLEDB.4.0";

// Qt keeps connections in one table for the whole process, by name: a fresh number ("KP7_ADO_1",
// then "KP7_ADO_2") stops two objects from sharing one. The atomic counter keeps this true across
// threads.
QString NuovoNomeConnessione()
{
    static QAtomicInt progressivo;
    return QStringLiteral("KP7_ADO_%1").arg(progressivo.fetchAndAddRelaxed(1) + 1);
}

QString SenzaVirgolette(QString valore)
{
    valore = valore.trimmed();
    // Takes off one matching pair only: '' becomes empty, while a lone quote or an unmatched pair
    // stays. The length test keeps a single quote from counting as both ends.
    if (valore.size() >= 2 && ((valore.startsWith(QLatin1Char('"')) && valore.endsWith(QLatin1Char('"'))) ||
                               (valore.startsWith(QLatin1Char('\'')) && valore.endsWith(QLatin1Char('\'')))))
        valore = valore.mid(1, valore.size() - 2);
    return valore;
}

QStringList PartiDi(const QString &testo)
{
    QStringList parti;
    for (const QString &p : testo.split(QLatin1Char(';'))) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            parti.append(t);
    }
    return parti;
}

// The first part with that name wins. Only the first "=" divides name from value, so "Data
// Source=/dati/a=b.mdb" gives "/dati/a=b.mdb". A missing part and an empty one both give an empty
// text.
QString ValoreDi(const QString &testo, const QString &nome)
{
    for (const QString &p : PartiDi(testo)) {
        const qsizetype uguale = p.indexOf(QLatin1Char('='));
        if (uguale > 0 && p.left(uguale).trimmed().compare(nome, Qt::CaseInsensitive) == 0)
            return SenzaVirgolette(p.mid(uguale + 1));
    }
    return {};
}
}  // namespace

QString StringaConnessioneJetPredefinita()
{
    static const QStringList parti = {
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0"),
        QStringLiteral("User ID=Admin"),
        QStringLiteral("Data Source=C:\\DBVellum.MDB"),
        QStringLiteral("Mode=ReadWrite"),
        QStringLiteral("Extended Properties=''"),
        QStringLiteral("Persist Security Info=False"),
        QStringLiteral("Jet OLEDB:System database=''"),
        QStringLiteral("Jet OLEDB:Registry Path=''"),
        // The file has no database password: both parts stay empty.
        QStringLiteral("Jet OLEDB:Database Password=''"),
        QStringLiteral("Jet OLEDB:New Database Password=''"),
        QStringLiteral("Jet OLEDB:Engine Type=5"),
        QStringLiteral("Jet OLEDB:Database Locking Mode=1"),
        QStringLiteral("Jet OLEDB:Global Partial Bulk Ops=2"),
        QStringLiteral("Jet OLEDB:Global Bulk Transactions=1"),
        QStringLiteral("Jet OLEDB:Create System Database=False"),
        QStringLiteral("Jet OLEDB:Encrypt Database=False"),
        QStringLiteral("Jet OLEDB:Don't Copy Locale on Compact=False"),
        QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False"),
        QStringLiteral("Jet OLEDB:SFP=False"),
    };
    return parti.join(QLatin1Char(';'));
}

// Fills `odbc` only on success and `errore` only on failure.
// "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/a.mdb" becomes
// "DRIVER={MDBTools};DBQ=/dati/a.mdb"; the other ADO parts are dropped.
bool StringaODBCDaJet(const QString &ado, QString &odbc, QString &errore)
{
    const QString provider = ValoreDi(ado, QStringLiteral("Provider"));
    if (provider.compare(QLatin1String(ProviderJet), Qt::CaseInsensitive) != 0) {
        errore = QStringLiteral("Provider non gestito: %1").arg(provider);
        return false;
    }
    const QString file = ValoreDi(ado, QStringLiteral("Data Source"));
    if (file.isEmpty()) {
        errore = QStringLiteral("Nessun file dati nella stringa di connessione");
        return false;
    }
    // The Access driver takes the path bare (no braces): a separator in it would start another attribute.
    if (file.contains(QLatin1Char(';')) || file.contains(QLatin1Char('{')) || file.contains(QLatin1Char('}'))) {
        errore = QStringLiteral("Nome file dati non valido: %1").arg(file);
        return false;
    }
    odbc = QStringLiteral("DRIVER={MDBTools};DBQ=%1").arg(file);
    return true;
}

// Only the name is reserved here; Qt learns of the connection at the first Open.
TConnessioneADO::TConnessioneADO() : FNome(NuovoNomeConnessione()), FConnectionString(StringaConnessioneJetPredefinita())
{
}

TConnessioneADO::~TConnessioneADO()
{
    // Closing comes first, and its local QSqlDatabase is gone by the next step: Qt wants no handle
    // in use when a connection is removed. Datasets built on Database() must therefore be gone
    // before this object.
    Close();
    if (QSqlDatabase::contains(FNome))
        QSqlDatabase::removeDatabase(FNome);
}

QStringList TConnessioneADO::Parti() const { return PartiDi(FConnectionString); }

QString TConnessioneADO::ValoreParte(const QString &nome) const { return ValoreDi(FConnectionString, nome); }

bool TConnessioneADO::Connected() const
{
    // The false stops Qt from opening the connection merely because its state is asked.
    return QSqlDatabase::contains(FNome) && QSqlDatabase::database(FNome, false).isOpen();
}

void TConnessioneADO::Open()
{
    // An open connection is left alone, so a changed string takes effect only after Close and a
    // new Open.
    if (Connected())
        return;
    QString odbc, errore;
    if (!StringaODBCDaJet(FConnectionString, odbc, errore))
        throw EXError(errore);
    const QString file = ValoreParte(QStringLiteral("Data Source"));
    // The driver answers a missing file with nothing but "unable to connect": say which.
    if (!QFileInfo(file).isFile())
        throw EXError(QStringLiteral("Il file %1 non esiste o non è un file").arg(file));
    // After a Close or a failed attempt the name is still registered and is used again;
    // addDatabase would replace the existing entry.
    QSqlDatabase db = QSqlDatabase::contains(FNome) ? QSqlDatabase::database(FNome, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), FNome);
    // An invalid handle means that Qt could not load its ODBC plug-in.
    if (!db.isValid())
        throw EXError(QStringLiteral("Driver ODBC non disponibile"));
    db.setDatabaseName(odbc);
    if (!db.open()) {
        // The reason is taken before close(), so that closing cannot replace it.
        const QString motivo = db.lastError().text().trimmed();
        db.close();
        throw EXError(motivo.isEmpty() ? QStringLiteral("Impossibile aprire %1").arg(file) : motivo);
    }
}

// The entry stays registered for a later Open; only the destructor removes it. Calling this while
// closed does nothing.
void TConnessioneADO::Close()
{
    if (QSqlDatabase::contains(FNome)) {
        QSqlDatabase db = QSqlDatabase::database(FNome, false);
        if (db.isOpen())
            db.close();
    }
}

QSqlDatabase TConnessioneADO::Database() const
{
    return Connected() ? QSqlDatabase::database(FNome, false) : QSqlDatabase();
}
