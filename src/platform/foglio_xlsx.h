#pragma once
// A new Excel workbook written from rows pasted as text, in place of pasting into a running Excel:
// one sheet, cells typed as Excel's paste types them (numbers and dates as values, the rest as
// text), chosen columns kept as text with the format "@", widths fitted to the content.

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// A new workbook of one sheet written cell by cell; the pasted rows below go through it.
class TFoglioXlsx
{
  public:
    TFoglioXlsx();
    // A workbook still open is closed, its errors dropped.
    ~TFoglioXlsx();
    TFoglioXlsx(const TFoglioXlsx &) = delete;
    TFoglioXlsx &operator=(const TFoglioXlsx &) = delete;

    // False with the error when the library is missing or the file cannot be created.
    bool Crea(const QString &file, QString &errore);
    // A text cell; `formatoTesto` gives it the format "@". Line feeds wrap inside the cell.
    bool Testo(int riga, int colonna, QStringView testo, bool formatoTesto);
    bool Numero(int riga, int colonna, double valore);
    // A date as Excel counts it (days from 30/12/1899), shown with or without the time.
    bool Data(int riga, int colonna, double valore, bool conOra);
    bool Larghezza(int colonna, double caratteri, bool formatoTesto);
    // Writes the file: false with the error of the first write that failed, or of the closing.
    bool Chiudi(QString &errore);

  private:
    struct TDati;
    std::unique_ptr<TDati> F;
};

// Lines joined by CR LF, cells by tabs; a cell between double quotes may hold line feeds (one cell).
QList<QStringList> CelleDaTestoIncollato(const QString &testo);

// Writes the workbook; false with the library's error text when it cannot. `colonneTesto` counts
// the pasted columns from 0.
bool ScriviFoglioXlsx(const QString &file, const QString &testo, const QSet<int> &colonneTesto, QString &errore);
