#pragma once
// Character-mode prints for dot-matrix printers, without widgets: the printer's control sequences
// (stored as hexadecimal text), the markup of bold, underline and pitch inside the lines, the
// definition file that travels with a saved print, and the print itself as fixed pages of lines
// turned into the raw bytes a printer takes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The printer's control sequences as hexadecimal text, as the printer settings and the definition
// files keep them.
struct TXEmulazione {
    QString Reset;
    QString Set10CPI;
    QString Set12CPI;
    QString Set17CPI;
    QString SetGrassetto; // bold on
    QString ResetGrassetto;
    QString SetSottolineato; // underline on
    QString ResetSottolineato;

    bool operator==(const TXEmulazione &) const = default;
};

// The sequences decoded, ready to be put among the bytes of a line.
struct TXEmulazioneDecodificata {
    QByteArray Reset, Set10CPI, Set12CPI, Set17CPI;
    QByteArray SetGrassetto, ResetGrassetto, SetSottolineato, ResetSottolineato;
};

// Pairs of characters: a pair starting with a hexadecimal digit (either case) is one byte written in
// hexadecimal; any other pair stands for its second character ("x@" is "@"). A sequence of odd
// length, or a pair that starts as a number and does not go on as one ("1Z"), would reach the
// printer as something else than meant: it raises EXError naming `nome`, the sequence's key.
QByteArray DecodificaSequenza(const QString &esadecimale, const QString &nome = QString());
// Every byte as two upper-case hexadecimal digits.
QString CodificaSequenza(const QByteArray &byte);
TXEmulazioneDecodificata DecodificaEmulazione(const TXEmulazione &e);

// The start and end sequences of a print from the pitch codes (0 none, 1 10 cpi, 2 12 cpi,
// 3 17 cpi): the start sets the start pitch, the end resets the printer and then sets the end pitch.
void SequenzeInizioFine(const TXEmulazioneDecodificata &e, int inizioFont, int fineFont, QByteArray &inizio,
                        QByteArray &fine);

// The line as shown: the markup tags (found without regard to case) taken out.
QString RimuoviMarkup(const QString &riga);
// The line as the printer takes it: Windows-1252 text with the tags replaced by the control sequences.
QByteArray RigaPerStampante(const QString &riga, const TXEmulazioneDecodificata &e);

// The definition file of a saved print: the print's text file with its last character replaced by "D".
struct TDefinizioneStampaAghi {
    int Righe = 72;     // lines per page
    QString InizioFont; // start and end sequences, hexadecimal text
    QString FineFont;
    TXEmulazione Emulazione;

    static QString NomeFile(const QString &fileStampa);
    // Raises EXError: a missing file "File di definizione della stampa non trovato!", "Righe" not
    // positive "File di definizione della stampa non valido!", a sequence that cannot be decoded the
    // same message followed by the reason.
    static TDefinizioneStampaAghi Leggi(const QString &nomeFile);
    // Raises EXError when the file cannot be written.
    void Scrivi(const QString &nomeFile) const;
};

// A character-mode print: its lines in fixed pages. The lines always fill whole pages (the last one is
// padded with empty lines), so that nothing of a print is lost from view or from paper.
class TDocumentoAghi
{
  public:
    // Raises EXError when the lines per page are not positive.
    TDocumentoAghi(QStringList righe, int righePerPagina);
    // Reads a text file of lines (Windows-1252 unless it has a byte-order mark); raises EXError
    // when it cannot be read.
    static TDocumentoAghi DaFile(const QString &nomeFile, int righePerPagina);
    // A saved print with its definition file (see TDefinizioneStampaAghi::Leggi).
    static TDocumentoAghi DaStampaSalvata(const QString &nomeFile,
                                          TDefinizioneStampaAghi *definizione = nullptr);

    int RighePerPagina() const { return FRighePerPagina; }
    int TotalePagine() const { return static_cast<int>(FRighe.size() / FRighePerPagina); }
    const QStringList &Righe() const { return FRighe; }
    // The lines of page n (1-based) as stored, markup included; empty outside the print.
    QStringList RighePagina(int pagina) const;
    // The page as shown: its lines without markup, joined by line feeds.
    QString TestoPagina(int pagina) const;

    // Pages da to a (1-based, a start of 0 the first page, an end of 0 or beyond the total the last),
    // each line with its markup replaced and followed by CR LF; the start sequence goes before the
    // first line, the end sequence after the last one (before its line end). Empty when the range
    // holds no page.
    QList<QByteArray> RigheGrezze(int da, int a, const TXEmulazioneDecodificata &e, const QByteArray &inizio,
                                  const QByteArray &fine) const;

    // The lines in Windows-1252 with CR LF, as the suite's programs read them.
    void Salva(const QString &nomeFile) const;

  private:
    QStringList FRighe;
    int FRighePerPagina;
};

// Reads a text file into lines (CR LF, LF or CR); raises EXError when it cannot be read.
QStringList LeggiRigheTesto(const QString &nomeFile);
// Writes lines in Windows-1252 with CR LF after each; raises EXError when it cannot be written.
void ScriviRigheTesto(const QString &nomeFile, const QStringList &righe);
