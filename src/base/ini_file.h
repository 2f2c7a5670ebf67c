#pragma once
// INI files and INI texts kept line by line, so that what is not touched is written back exactly
// as it was read: order of sections and entries, comments, blank lines, spelling of the keys.
// Sections and keys are found without regard to case, the first match winning; blanks around a
// key and around its value are ignored, as the platform's profile functions do.
// Changes stay in memory until UpdateFile().

#include "base/string_list.h"

#include <QList>
#include <QString>
#include <QStringList>

class TIniFile {
public:
    TIniFile() = default;
    // A file that cannot be read gives an empty INI; UpdateFile() will create it.
    explicit TIniFile(const QString &nomeFile);

    const QString &FileName() const { return FFileName; }

    // The text as stored in database columns: lines joined by CR LF.
    void SetText(const QString &testo);
    QString GetText() const;
    void Clear() { FSezioni.clear(); }

    QString ReadString(const QString &sezione, const QString &chiave, const QString &predefinito) const;
    void WriteString(const QString &sezione, const QString &chiave, const QString &valore);
    // Decimal or hexadecimal ("$1F", "0x1F"); anything else gives the default.
    int ReadInteger(const QString &sezione, const QString &chiave, int predefinito) const;
    void WriteInteger(const QString &sezione, const QString &chiave, int valore);
    // Any integer other than 0 is true; a value that is not an integer gives the default.
    bool ReadBool(const QString &sezione, const QString &chiave, bool predefinito) const;
    void WriteBool(const QString &sezione, const QString &chiave, bool valore);
    // Italian decimal comma, as the settings were written.
    double ReadFloat(const QString &sezione, const QString &chiave, double predefinito) const;
    void WriteFloat(const QString &sezione, const QString &chiave, double valore);

    // The keys of the section in file order.
    QStringList ReadSection(const QString &sezione) const;
    QStringList ReadSections() const;
    // The "key=value" lines of the section.
    TStringList ReadSectionValues(const QString &sezione) const;
    bool SectionExists(const QString &sezione) const;
    bool ValueExists(const QString &sezione, const QString &chiave) const;
    // Removes every section of that name.
    void EraseSection(const QString &sezione);
    void DeleteKey(const QString &sezione, const QString &chiave);

    // Writes the file back in the encoding it was read in (UTF-8 or UTF-16 when it had a byte-order
    // mark, else Windows-1252) with CR LF line ends. Throws EXError when it cannot be written.
    void UpdateFile() const;

private:
    enum class TCodifica { Ansi, Utf8, Utf16LE, Utf16BE };
    struct TSezione {
        QString nome;
        bool intestazione = true; // false for the lines before the first section
        QString riga;             // the header line as read
        QStringList righe;
    };

    const TSezione *TrovaSezione(const QString &sezione) const;
    int IndiceSezione(const QString &sezione) const;
    static int IndiceChiave(const TSezione &s, const QString &chiave);

    QString FFileName;
    TCodifica FCodifica = TCodifica::Ansi;
    QList<TSezione> FSezioni;
};
