#pragma once
// Well-known folders, computer and user names, unique temporary files: what the suite took from
// Windows, taken here from Qt and the environment.

#include <QString>

class TCartelleSpeciali {
public:
    QString ApplData() const;        // the user's application data, ending with "/"
    // The data common to all users: the first system data folder of XDG_DATA_DIRS.
    QString ApplDataComune() const;
    QString ApplDataLocale() const;
    QString Docs() const;
    // Linux has no folder for these: they are empty, as a folder the system cannot give.
    QString DocsComuni() const;
    QString Programmi() const;
    QString ProgrammiComuni() const;
    QString System() const;
    QString Windows() const;
    // The user's private runtime folder (XDG_RUNTIME_DIR, 0700), ending with "/"; never the
    // shared /tmp, where another user could plant or read files. Empty when it cannot be had.
    QString Temp() const;
    // Why Temp() is empty, in Italian, naming the folder: another user's folder, a folder that
    // cannot be made, or one that is not private.
    QString MotivoTempMancante() const;
    // The suite's common library folder, from the machine settings "Software/Zentrova/Common",
    // value "DllPath"; empty when not configured.
    QString ZEVCommonDll() const;
    QString NomeComputer() const;
    QString NomeUtente() const;

    // Full path of the library in the common folder when it exists there, else the bare name.
    QString GetCommonDllName(const QString &dllName) const;
    // Creates a new empty file with a unique name (first three characters of the prefix, a
    // hexadecimal number, ".TMP") and returns its full name; empty when the folder is missing.
    QString NomeFileTemporaneo(const QString &prefisso, const QString &subPath = QString()) const;
    QString NomeCartellaTemporanea(const QString &prefisso, const QString &subPath = QString()) const;

    void SetCartellaDocumentiUtente(const QString &c) { FCartellaDocumentiUtente = c; }

private:
    mutable QString FCartellaDocumentiUtente;
};

TCartelleSpeciali &CartelleSpeciali();

// A new empty file of the program in the private temporary folder (`Temp`), readable and
// writable by the user only; the "XXXXXX" of the model becomes a unique part. What the program
// hands to another one there (a workbook to open) may hold the company's data: it is removed when
// the program ends. Empty, with the reason in `errore`, when it cannot be made.
QString CreaFileTemporaneo(const QString &modello, QString *errore = nullptr);
// Removes the files CreaFileTemporaneo made; runs by itself when the process ends.
void RimuoviFileTemporanei();

// The terminal-session name (SESSIONNAME), trimmed; empty when not set.
QString LeggiNomeSessione();
