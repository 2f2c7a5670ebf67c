// The dictionary side of TXDatabase: where descriptors are found and the per-connection cache.

#include "base/errori.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>

namespace
{

bool EsisteFile(const QString &file)
{
    return QFileInfo(file).isFile();
}

// Names come from forms, lookups and configuration: none of them may leave the dictionary folders.
void ControllaNomeDescrittore(const QString &nome)
{
    if (nome.contains(QLatin1String("..")) || nome.contains(QLatin1Char('/')) ||
        nome.contains(QLatin1Char('\\')))
        throw EXError(QStringLiteral("Il nome di descrittore \"") + nome +
                      QStringLiteral("\" non è valido: non può indicare una cartella!"));
}

// No folder there. The file clock's own epoch may lie ahead of today, so any count may be negative.
constexpr qint64 CartellaAssente = std::numeric_limits<qint64>::min();

// A folder's state: the time its list of names last changed.
qint64 StatoCartella(const QString &cartella)
{
    if (cartella.isEmpty())
        return CartellaAssente;
    std::error_code e;
    const std::filesystem::path p(QFile::encodeName(cartella).toStdString());
    if (!std::filesystem::is_directory(p, e))
        return CartellaAssente;
    const auto t = std::filesystem::last_write_time(p, e);
    return e ? CartellaAssente : qint64(t.time_since_epoch().count());
}

qint64 Adesso() { return qint64(std::filesystem::file_time_type::clock::now().time_since_epoch().count()); }

// A folder that changed this close to its listing may change again within the same tick of the
// file system's clock, unseen: such a listing is not trusted.
constexpr qint64 MarginePrecisione =
    std::chrono::duration_cast<std::filesystem::file_time_type::duration>(std::chrono::seconds(1)).count();

// The suite names its tables in any case ("XCOM_Movimenti" for the file "xcom_Movimenti.deft") and
// its folders ignore case; ours may not. Each folder's names are listed once, by their lower-case
// form, and listed again only when the folder has changed since.
struct ElencoCartella {
    QHash<QString, QString> Nomi; // lower case -> the name on disk
    qint64 Stato = CartellaAssente;
    qint64 Letto = 0;
};

QString NomeSenzaMaiuscole(const QString &cartella, const QString &nome)
{
    static QMutex blocco;
    static QHash<QString, ElencoCartella> elenchi;
    const qint64 stato = StatoCartella(cartella);
    if (stato == CartellaAssente)
        return QString();
    const QMutexLocker lock(&blocco);
    ElencoCartella &e = elenchi[cartella];
    if (e.Stato != stato || e.Letto - stato <= MarginePrecisione) {
        e.Letto = Adesso();
        e.Stato = stato;
        e.Nomi.clear();
        for (QDirIterator it(cartella, QDir::Files); it.hasNext();) {
            it.next();
            const QString f = it.fileName();
            // Two names differing only in case: the same one every time, whatever the listing order.
            QString &scelto = e.Nomi[f.toLower()];
            if (scelto.isEmpty() || f < scelto)
                scelto = f;
        }
    }
    return e.Nomi.value(nome.toLower());
}

// The descriptor file at that path: itself when it exists, else the one in the same folder whose name
// differs only in case; empty when there is none.
QString FileDescrittore(const QString &percorso)
{
    if (EsisteFile(percorso))
        return percorso;
    const qsizetype barra = percorso.lastIndexOf(QLatin1Char('/'));
    if (barra < 0)
        return QString();
    const QString cartella = percorso.left(barra + 1);
    const QString trovato = NomeSenzaMaiuscole(cartella, percorso.mid(barra + 1));
    if (trovato.isEmpty() || !EsisteFile(cartella + trovato))
        return QString();
    return cartella + trovato;
}

// A name filter as a folder listing reads it (wildcards, any case), compiled once per thread: the
// same one or two patterns come back at every initialisation of the company.
const QRegularExpression &FiltroNomi(const QString &filtro)
{
    thread_local QHash<QString, QRegularExpression> filtri;
    auto it = filtri.find(filtro);
    if (it == filtri.end()) {
        if (filtri.size() >= 64)
            filtri.clear();
        it = filtri.insert(filtro, QRegularExpression::fromWildcard(filtro, Qt::CaseInsensitive));
    }
    return it.value();
}

bool ContieneCartella(const QString &nome)
{
    return nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'));
}

} // namespace

QString CartellaDizionario(const QString &c)
{
    if (c.isEmpty() || c.endsWith(QLatin1Char('/')))
        return c;
    if (c.endsWith(QLatin1Char('\\')))
        return c.left(c.size() - 1) + QLatin1Char('/');
    return c + QLatin1Char('/');
}

QString CartellaPrivataDizionario(const QString &custom, int codiceUtente)
{
    const QString cifre = QStringLiteral("%1").arg(qAbs(codiceUtente), 3, 10, QLatin1Char('0'));
    return CartellaDizionario(custom) + QStringLiteral("User.") +
           (codiceUtente < 0 ? QLatin1Char('-') + cifre : cifre) + QLatin1Char('/');
}

std::function<bool(const QString &)> &EsisteDescrittoreRicerca()
{
    static std::function<bool(const QString &)> test = EsisteFile;
    return test;
}

QString TXDatabase::GetNomeDescrittore(const QString &nome, const QString &estensione) const
{
    const QString ext = estensione.toLower();
    const bool ric = ext == QLatin1String(".ric");
    const bool ricx = ext == QLatin1String(".ricx");
    const bool def = ext == QLatin1String(".deft") || ext == QLatin1String(".defm");
    const bool defx = ext == QLatin1String(".deftx") || ext == QLatin1String(".defmx");
    if (!ric && !ricx && !def && !defx)
        throw EXError(QStringLiteral("Estensione <") + estensione +
                      QStringLiteral("> non supportata all'interno del dizionario dati!"));
    ControllaNomeDescrittore(nome);
    if (nome.isEmpty())
        return QString();

    const QString custom = CartellaDizionario(FPathCustom);
    const QString standard = CartellaDizionario(FPathDizionario);
    const QString file = nome + estensione;
    // An empty folder is no folder: never a path relative to the working directory.
    QStringList candidati;
    auto aggiungi = [&](const QString &cartella, const QString &sotto) {
        if (!cartella.isEmpty())
            candidati << (sotto.isEmpty() ? QString(cartella + file)
                                          : QString(cartella + sotto + QLatin1Char('/') + file));
    };

    if (ric || ricx) {
        if (ric && !custom.isEmpty())
            candidati << CartellaPrivataDizionario(custom, UtenteCorrente().Codice) + file;
        aggiungi(custom, QString());
        aggiungi(standard, QString());
        const auto &hook = EsisteDescrittoreRicerca();
        for (const QString &c : candidati) {
            const QString suDisco = FileDescrittore(c);
            if (!ric || !hook) {
                if (!suDisco.isEmpty())
                    return suDisco;
            } else if (const QString f = suDisco.isEmpty() ? c : suDisco; hook(f)) {
                return f;
            }
        }
        return QString();
    }

    if (!FCodiceDitta.isEmpty())
        aggiungi(custom, FCodiceDitta);
    aggiungi(custom, QString());
    const QString suStandard = def && !standard.isEmpty() ? FileDescrittore(standard + file) : QString();
    for (const QString &c : candidati) {
        const QString f = FileDescrittore(c);
        if (f.isEmpty())
            continue;
        if (def && !suStandard.isEmpty())
            throw EXError(
                QStringLiteral("Attenzione: è stata trovata una definizione di tabella personalizzata "
                               "con lo stesso nome di una definizione standard!"));
        return f;
    }
    return def ? suStandard : QString();
}

std::shared_ptr<TXTabellaDef> TXDatabase::GetTabellaDef(const QString &tabella, const QString &estensione)
{
    // A memory table named by its full path: loaded apart, never cached, no extension file.
    if (estensione == QLatin1String(".defm") && ContieneCartella(tabella)) {
        const QString file = tabella + estensione;
        if (FTabelleNonValide.contains(file))
            return nullptr;
        auto def = std::make_shared<TXTabellaDef>();
        if (def->Apri(file, QString()))
            return def;
        if (def->Malformato())
            FTabelleNonValide.insert(file);
        return nullptr;
    }

    const QString nome = NormalizzaNomeTabella(FTipoDataBase, tabella);
    const QString chiave = (nome + estensione).toUpper();
    if (const auto it = FCacheTabelle.constFind(chiave); it != FCacheTabelle.constEnd())
        return it.value();
    // A malformed descriptor is reported once; a missing one is looked for again next time.
    if (FTabelleNonValide.contains(chiave))
        return nullptr;

    const QString principale = GetNomeDescrittore(nome, estensione);
    if (principale.isEmpty())
        return nullptr;
    const QString estensioneFile = GetNomeDescrittore(nome, estensione + QLatin1Char('x'));
    auto def = std::make_shared<TXTabellaDef>();
    if (!def->Apri(principale, estensioneFile)) {
        if (def->Malformato())
            FTabelleNonValide.insert(chiave);
        return nullptr;
    }
    FCacheTabelle.insert(chiave, def);
    return def;
}

void TXDatabase::GetMemFileNames(QStringList &lista, const QString &modello) const
{
    // A scan reads both folders; AllineaConfigurazioni asks at every initialisation of the company,
    // while the dictionary is seldom touched.
    const QStringList cartelle{CartellaDizionario(FPathDizionario), CartellaDizionario(FPathCustom)};
    QList<qint64> stato;
    for (const QString &cartella : cartelle)
        stato << StatoCartella(cartella);
    const QString chiave = modello + QLatin1Char('\n') + cartelle.join(QLatin1Char('\n'));
    if (const auto it = FCacheNomiMemoria.constFind(chiave); it != FCacheNomiMemoria.constEnd() &&
                                                              it->Cartelle == stato) {
        bool sicuro = true;
        for (qint64 t : stato)
            sicuro = sicuro && (t == CartellaAssente || it->Letto - t > MarginePrecisione);
        if (sicuro) {
            lista = it->Nomi;
            return;
        }
    }
    const qint64 letto = Adesso();
    lista.clear();
    const QString filtro = modello + QStringLiteral(".defm");
    const qsizetype lunghezzaEstensione = 5;
    for (qsizetype i = 0; i < cartelle.size(); ++i) {
        const QString &cartella = cartelle[i];
        if (stato[i] == CartellaAssente)
            continue;
        const QRegularExpression &re = FiltroNomi(filtro);
        QStringList file;
        for (QDirIterator it(cartella, QDir::Files); it.hasNext();) {
            it.next();
            const QString nome = it.fileName();
            if (re.match(nome).hasMatch())
                file << nome;
        }
        // Each folder in its own order, names first without regard to case.
        std::sort(file.begin(), file.end(), [](const QString &a, const QString &b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        for (const QString &f : file)
            lista << f.left(f.size() - lunghezzaEstensione);
    }
    std::stable_sort(lista.begin(), lista.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    FCacheNomiMemoria.insert(chiave, {lista, stato, letto});
}

void TXDatabase::SvuotaCacheDizionario()
{
    FCacheTabelle.clear();
    FTabelleNonValide.clear();
    FCacheNomiMemoria.clear();
}
