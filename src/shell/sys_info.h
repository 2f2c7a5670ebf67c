#pragma once
// Support information: the operating system's description and what the "System info" dialogs
// show, gathered without widgets.

#include <QList>
#include <QMap>
#include <QString>

class TXOSVersion {
public:
    // The running system: distribution name and kernel version.
    TXOSVersion();
    // Blank, for the rules below.
    explicit TXOSVersion(bool vuoto) { Q_UNUSED(vuoto); }

    int FMajor = 0;
    int FMinor = 0;
    int FBuild = 0;
    QString FName;
    int FServicePackMajor = 0;
    int FServicePackMinor = 0;
    bool FIs32Bit = true;
    bool FIs64Bit = false;
    bool FIsTerminalSession = false;
    bool FFromRegistry = false;

    QString Nome() const;
    QString Versione() const;
    QString ToString() const;

    // The suite's Windows rules, kept so that values read from a Windows machine are named alike.
    // From the "CurrentVersion" key's values ("ProductName", "CurrentVersion",
    // "CurrentBuildNumber", "CSDVersion"); false when there are none.
    bool ImpostaDaRegistro(const QMap<QString, QString> &valori);
    // The name from the numbers when the registry could not be read.
    static QString NomeWindows(int major, int minor, bool server, bool is64, bool r2);
};

// The process's description of the system, computed once.
const TXOSVersion &OSVersion();

// Whether the environment is a remote session: SSH, or a display on another host.
bool SessioneRemota(const QMap<QString, QString> &ambiente);
// PRETTY_NAME of an os-release text; empty when missing.
QString NomeDistribuzione(const QString &osRelease);

// "dd/mm/yyyy hh:nn" and the whole size in "#,##0"; "N/D" both when the file cannot be read.
void LeggiDatiFile(const QString &nomeFile, QString &dataModifica, QString &dimensione);

struct TDatiSysInfo {
    QString edArchivi, edDatabase, edDizionario, edDizionarioC;
    QString edVersione, edData, edDimensione, edEXEPath;
    QString edTipoServer, edServerNome, edNomeUtente, edVersioneS;
    QString edSistemaO, edVersioneSO;
    QString edSpoolPub, edSpoolPriv;
};

// Everything the dialog shows; `versione` is the about box's text ("Versione x.y ...").
TDatiSysInfo RaccogliDatiSysInfo(const QString &versione, const QString &eseguibile);
// The text of a server type as the dialog shows it.
QString DescrizioneTipoServer(int tipoDataBase);
// The first line of a server's answer.
QString PrimaRigaVersione(const QString &risposta);

struct TModuloInfo {
    QString Nome;
    QString Dimensione;
    QString UltimaModifica;
    QString Versione;
    QString VersioneFile;
    int Immagine = 0;
};

// The shared libraries (".so", also with a version after it) of a folder, never sub-folders.
QList<TModuloInfo> ModuliCartella(const QString &cartella, int immagine);
// Sorted by picture, then by name without regard to case.
void OrdinaModuli(QList<TModuloInfo> &moduli);
