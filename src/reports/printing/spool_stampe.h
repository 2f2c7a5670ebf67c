#pragma once
// The rules of the print spool without widgets: the kinds of saved print, the names the folders
// accept, the listing of a folder and the removal of a saved print. The spool dialog sits on them.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// 0 every saved print, 1 laser (report archives), 2 character mode.
enum TTipoStampaSpool { tsTutte = 0, tsLaser = 1, tsAghi = 2 };

// The kind's extension without the dot ("raf", "raf", "kpa"); a kind out of range reads as 0.
QString EstensioneTipoSpool(int tipo);
// The kind's list masks ("*.raf;*.kpa;*.kpr" ...), matched without regard to case.
QStringList MaschereTipoSpool(int tipo);
// The filters of the other-folder dialogs in Qt's form.
QString FiltroAltreStampe(int tipo);

// The characters Windows refuses in a file name: the public folder is shared with Windows clients.
inline constexpr char16_t kCaratteriVietatiSpool[] = u"\\/:*?\"<>|";
bool NomeSpoolValido(const QString &nome);
// The proposed name with every refused character turned into "_".
QString NomeSpoolProposto(const QString &nome);

struct TVoceSpool {
    QString Didascalia;  // the name shown: without extension for ".raf" and ".kpa", whole otherwise
    QString Tipo;        // "Laser" or "Aghi"
    int Immagine = -1;   // 0 laser, 1 character mode, -1 none (".kpr")
    QDateTime Data;
    QString DataTesto;      // "dd/mm/yyyy hh:nn"
    QString DataOrdinabile; // "yyyymmddhhnn"
    QString Percorso;       // the file itself
    bool Aghi() const { return Immagine == 1; }
};

// The folder's files matching the kind's masks, in the folder's order; a missing or unreadable
// folder gives an empty list.
QList<TVoceSpool> ElencoSpool(const QString &cartella, int tipo);

// Removes the saved print and, for a character-mode print, its definition file. False when the
// print could not be removed (a missing definition file is no failure).
bool EliminaStampaSpool(const QString &fileStampa);

enum class TColonnaSpool { Nome = 0, Tipo = 1, Data = 2 };
// The list's order for a column: names by caption, types by type, dates by the sortable date;
// case-sensitive, ties keep their order.
void OrdinaElencoSpool(QList<TVoceSpool> &voci, TColonnaSpool colonna, bool discendente);
