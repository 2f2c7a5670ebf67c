#pragma once
// The engine the CRM's text-file imports share: an import model (a row of xcom_ImModelli whose
// memo holds an INI text) says how a data file is laid out and which of its fields feeds which
// column; the definition file of the import type (".xdef") lists the columns a model may feed.
// A data file is read line by line into the calling form's preview dataset; nothing here writes
// to the database.

#include "base/formato.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;

enum TTipoImportNumero : int {
    TipoImportLead = 1,
    TipoImportClientiProvv = 2,
    TipoImportRitorniInvii = 50,
};

// What each import type shows and where its definition lives.
struct TTipoImport {
    int Tipo;
    const char *Nome;             // in the loader's messages
    const char *FileDefinizione;  // under <customisation folder>Lirra/
    const char *Didascalia;       // of the progress
    const char *RigaInizio;       // of the log
    const char *RigaFine;
};
// Null for an unknown type.
const TTipoImport *TipoImportDaNumero(int tipo);

struct TConfigImportGenerale {
    int FormatoSEQ = 0;  // 0 delimited, anything else fixed width
    QString SepDecimale;
    QString SepMigliaia;
    QString FormatoDate;
    QString Separatore;
    bool Intestazione = false;
    bool FillingZeri = false;
    QString PathFileSEQ;
    int NrCampiSEQ = 0;
};

// One fed column of a loaded model.
class TConfigImportCampi {
public:
    QString TabOrigine;
    QString NomeCampoKP7;
    QString DscCampoKp7;
    bool Obbligatorio = false;
    bool Trascodifica = false;
    QString TabTrascodifica;
    QString CampoTrascodifica;
    QString FormatoCampo;
    int SpzCampoKP7 = 0;
    int LenCampoKP7 = 0;
    int DcmCampoKP7 = 0;
    QString NomeCampoSEQ;
    int SpzCampoSEQ = 0;
    int LenCampoSEQ = 0;
};
using TListaCampiImport = QList<TConfigImportCampi>;

// The "name=value" lines of a definition text that count: no comment (";"), none without "=".
QStringList RigheDefinizioneImport(const QString &testo);
// The value of the first definition line with that name (without regard to case); null when none.
QString ValoreDefinizioneImport(const QStringList &righe, const QString &nome);
// The definition file of a type in a customisation folder (with or without its final separator).
QString FileDefinizioneImport(const QString &cartellaCustom, int tipo);

// "True" or a number other than 0.
bool BooleanoImport(const QString &testo);

// Fills the settings and the fed columns from a structure text and the definition lines; the
// targets the definition lacks and those whose file field is not in the structure are left out.
void CaricaModelloDaTesti(const QString &struttura, const QStringList &definizione, TListaCampiImport &campi,
                          TConfigImportGenerale &generale);

// Loads the model idModello of the dataset modelli (IdModello, Struttura) with the type's
// definition in cartellaCustom. False after a warning: no model, no structure, no definition.
bool CaricaModelloImport(int tipo, TDataSet *modelli, const QString &idModello, const QString &cartellaCustom,
                         TListaCampiImport &campi, TConfigImportGenerale &generale);

// The parts of a delimited line: every part, trimmed; an empty separator gives the whole line.
QStringList DividiRigaImport(const QString &riga, const QString &separatore);

// The column's value from the line as text, converted by its format. parti: the line already
// split (delimited files), to split each line once for all its columns; null splits here.
void ConvertiCampoImport(const QString &riga, const TConfigImportGenerale &generale, const TConfigImportCampi &campo,
                         QString &valore, const TFormatSettings &fs = FormatSettingsIT(),
                         const QStringList *parti = nullptr);
// Rewrites a date of the data file in the user's short form; false leaves it unchanged.
bool ConvertiDataImport(QString &valore, const QString &formato, const TFormatSettings &fs = FormatSettingsIT());
// True when the pattern holds something other than d, m and y.
bool FormatoDataConSeparatori(const QString &formato);

// The lines of a data file, decoded as every outside text file is (DecodificaTestoEsterno); the
// line ends CR LF, LF or CR. False when the file cannot be read or is no text file (a workbook, a
// zip), with the reason in `errore` when given.
bool LeggiRigheFileImport(const QString &nomeFile, QStringList &righe, QString *errore = nullptr);

// The type's own steps of a reading: once before the first line, and for each row after the
// columns are set (the preview is in insert mode). A step raises to stop the reading; EAbort
// drops only the current line.
struct TPassiImport {
    std::function<void()> Preparazione;
    std::function<void(TDataSet *anteprima)> Completamento;
};

// What a reading met besides its result.
struct TEsitoLetturaImport {
    // The file was refused before any line was read (unreadable, or no text file): the form is
    // left ready for another file.
    bool FileRifiutato = false;
    QString MotivoRifiuto;
    // The lines that gave a warning (missing fields, values that could not be read).
    int RigheConAvvisi = 0;
};

// Reads the data file into the preview: one appended row per line after the header. The log gets
// the start line, then, as one entry, what was collected (lines with fewer fields than the model's
// layout, values that could not be read, the error that stopped the reading, the end line). True
// when every line was processed.
bool ImportaFileImport(int tipo, TDataSet *anteprima, QStringList &log, const TConfigImportGenerale &generale,
                       const QString &nomeFile, const TListaCampiImport &campi, const TPassiImport &passi,
                       const TFormatSettings &fs = FormatSettingsIT(), TEsitoLetturaImport *esitoLettura = nullptr);
// The fields a delimited line of the model should hold: the entries of its layout; 0 (nothing
// counted) for a fixed-width model or one without layout.
int CampiAttesiImport(const TConfigImportGenerale &generale);
// The log's closing line of the check of the imported rows.
QString RiepilogoAvvisiImport(int righeConAvvisi);

// The imported file renamed in place with a timestamp (name up to the first ".", "_", the time to
// the millisecond, the extension from the last "."). False after a warning.
bool RinominaFileImport(const QString &nomeFile);
// The new name RinominaFileImport gives at that moment.
QString NomeFileImportRinominato(const QString &nomeFile, const QDateTime &momento);

// The names of a header line split at the separator, each with its number: "name=i|0".
QStringList StrutturaDaIntestazione(const QString &riga, const QString &separatore);
