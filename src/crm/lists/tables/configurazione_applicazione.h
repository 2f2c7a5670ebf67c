#pragma once
// The CRM module's configuration without widgets: the areas (memory-table descriptors
// "CFG_WLRA*") in the order of the file "CFGOrdConfig.ini", the fields an area shows, the values
// loaded from and written to the area's Configurazioni row, and the change log of a save.

#include "crm/lists/tables/layout_configurazione.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class TDataSet;
class TField;
class TIniFile;
class TStringList;
class TXDatabase;
class TXMemTable;

// The order an area takes when the order file says nothing usable about it, and the highest.
inline constexpr int kOrdineAreaPredefinito = 9999;

// The lines of every group section, groups in the order of the section "Aree".
QStringList LeggiOrdinamentoAree(const TIniFile &ini);
// The order file: the customisation folder's when it holds one, else the dictionary folder's;
// empty when neither has it.
QString FileOrdinamentoAree(const QString &cartellaPersonalizzazione, const QString &cartellaDizionario);
// The value of the first line naming the descriptor (any case): 9999 when none does or it is not an
// integer, and at most 9999; negative leaves the area out.
int OrdineArea(const QStringList &ordinamento, const QString &descrittore);

// Module and configuration number of a descriptor name: 4 characters from the fifth, 2 from the ninth.
QString ModuloArea(const QString &descrittore);
QString NumeroArea(const QString &descrittore);

struct TDescrittoreArea {
    QString Nome;
    QString Titolo;  // the display label of the descriptor's first field
};
struct TAreaConfig {
    QString Descrittore;
    QString Titolo;
};
// The areas to list: order 0 or more, sorted by order then name, of active modules only.
QList<TAreaConfig> AreeConfigurazione(const QList<TDescrittoreArea> &descrittori, const QStringList &ordinamento,
                                      const std::function<bool(const QString &modulo)> &moduloAttivo);

// The protection levels shown: level n (1 to 10) when flag n-1 is set; level 0 or beyond never.
using TLivelliVisibili = std::array<bool, 10>;
bool LivelloVisibile(const TLivelliVisibili &livelli, int livello);

// The area's title field: the descriptor's first (the dataset's first without a descriptor).
QString CampoTitoloArea(TDataSet &tabella);
// The area's keys: its data fields but the title.
QList<TField *> ChiaviArea(TDataSet &tabella);
// The keys of an area as the layout takes them.
QList<TCampoLayoutConfig> CampiArea(TXMemTable &tabella);
// The configuration dialog's own rules for the shared layout.
TRegoleLayoutConfig RegoleLayoutArea(const TLivelliVisibili &livelli, bool visualizzaColori);

// An empty field takes its type's blank: one blank for a string, 0 for numbers, the zero date-time,
// an empty memo or wide string; a field with a text is left alone.
void ApplicaRegolaVuoto(TField *campo);
// Loads the stored key lines into the area's fields (from the second): a non-empty value as text,
// else (or when refused) the blank rule. The previous values: one "name=text" line per key.
QStringList CaricaValoriArea(TDataSet &tabella, const TStringList &memorizzati);
// The row's lines: "name=text" for every key of the descriptor, shown or not, in descriptor order;
// a key the dictionary hides (the memory table gives it no field) keeps its stored value, else its
// default. A stored key the descriptor no longer has is dropped.
QStringList RigheArea(TDataSet &tabella, const TStringList &memorizzati);
// The key's text differs, in more than letter case, from its previous value.
bool ValoreModificato(const QStringList &vecchiValori, TField *campo);

// Who and where a change log names.
struct TIntestazioneLog {
    QString Utente;  // code + " " + name
    QString DataOra; // "dd/mm/yyyy hh:nn:ss"
    QString NomePC;
    QString Descrittore;
};
// The log of the changed fields (the title field included), headed by four lines; empty without
// changes. A password key (its name beginning "PASSWORD" or `password` answering true) has both
// of its values written "***".
QStringList TestoLogModifiche(TDataSet &tabella, const QStringList &vecchiValori, const TIntestazioneLog &testa,
                              const std::function<bool(const QString &campo)> &password = {});

// The stored key lines of an area (empty without a row).
QStringList LeggiOpzioniArea(TXDatabase &db, const QString &modulo, const QString &numero);
// Writes the area's row (inserted when missing) with the lines as its Opzioni. `aggiorna` runs
// before the row is written (the linked tables' step); false aborts with the module's message.
void SalvaOpzioniArea(TXDatabase &db, const QString &modulo, const QString &numero, const QStringList &righe,
                      const std::function<bool(TDataSet &riga)> &aggiorna = {});
