#pragma once
// A temporary company with the demo's nations, its dictionary (the standard descriptor and, on
// request, a customer's extension with user-area fields), a customisation folder, and the
// connection the test forms open their tables on.

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TXDatabase;

class AziendaNazioni {
public:
    // `areaUtente`: Nazioni gets UT_ columns and a ".deftx" declaring them.
    explicit AziendaNazioni(bool areaUtente = false);
    ~AziendaNazioni();
    TXDatabase &Db() { return *FDb; }
    QString Cartella() const { return FDir.path(); }
    QString Custom() const { return FDir.filePath(QStringLiteral("Custom")) + QLatin1Char('/'); }
    QString Dizionario() const { return FDir.filePath(QStringLiteral("Dizionario")) + QLatin1Char('/'); }
    // Opens `db` as the company alias "GlobalDatabase" the company context's datasets use: a second
    // connection on the same file.
    void ApriAliasDitta(TXDatabase &db) const;
    // Writes a text file (folders made as needed).
    static void Scrivi(const QString &file, const QString &testo);

private:
    QTemporaryDir FDir;
    std::unique_ptr<TXDatabase> FDb;
};

// The connection the test forms use; set by AziendaNazioni (or the screenshot harness).
TXDatabase *&DbFormeProva();
