// The dictionary side of TXDatabase: where descriptors are found and the per-connection cache.

#include "base/errori.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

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
        for (const QString &c : candidati)
            if ((ric && hook) ? hook(c) : EsisteFile(c))
                return c;
        return QString();
    }

    if (!FCodiceDitta.isEmpty())
        aggiungi(custom, FCodiceDitta);
    aggiungi(custom, QString());
    for (const QString &c : candidati) {
        if (!EsisteFile(c))
            continue;
        if (def && !standard.isEmpty() && EsisteFile(standard + file))
            throw EXError(
                QStringLiteral("Attenzione: è stata trovata una definizione di tabella personalizzata "
                               "con lo stesso nome di una definizione standard!"));
        return c;
    }
    if (def && !standard.isEmpty() && EsisteFile(standard + file))
        return standard + file;
    return QString();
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
    lista.clear();
    const QString filtro = modello + QStringLiteral(".defm");
    const qsizetype lunghezzaEstensione = 5;
    for (const QString &cartella : {CartellaDizionario(FPathDizionario), CartellaDizionario(FPathCustom)}) {
        if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
            continue;
        const QStringList file = QDir(cartella).entryList({filtro}, QDir::Files);
        for (const QString &f : file)
            lista << f.left(f.size() - lunghezzaEstensione);
    }
    std::stable_sort(lista.begin(), lista.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

void TXDatabase::SvuotaCacheDizionario()
{
    FCacheTabelle.clear();
    FTabelleNonValide.clear();
}
