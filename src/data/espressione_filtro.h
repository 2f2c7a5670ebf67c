#pragma once
// The Filter text of a client dataset, compiled once and evaluated for every record.
// Columns are numbered in order of first appearance, so that the dataset binds them to its fields
// once and the evaluation of a record looks nothing up by name.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TEspressioneFiltro
{
  public:
    // Throws EXError "Espressione di filtro non valida: <motivo> (posizione n)", n counted from 1.
    // A blank text accepts every record. partialCompare: a string literal ending in '*' compared
    // with = or <> means "starts with" (the dataset's filter option foNoPartialCompare unset).
    static std::shared_ptr<const TEspressioneFiltro>
    Compila(const QString &testo, bool caseInsensitive = false, bool partialCompare = true);

    // The column names as first written (brackets removed), each once regardless of case; the
    // index of a name is the argument `valore` receives for it.
    const QStringList &Campi() const { return FCampi; }

    // valore(i) gives the current record's value of column i: QVariant() for null, numbers,
    // strings, QDate/QDateTime, or dates as TDateTime doubles. Each column is asked for at most
    // once per call, and only when the result depends on it. A literal that the column's kind cannot
    // read (a text that is not a date, compared with a date) throws EConvertError.
    bool Valuta(const std::function<QVariant(int indiceCampo)> &valore) const;

    ~TEspressioneFiltro();
    TEspressioneFiltro(const TEspressioneFiltro &) = delete;
    TEspressioneFiltro &operator=(const TEspressioneFiltro &) = delete;

    struct TNodo;
    struct TCostante;

  private:
    TEspressioneFiltro();
    friend class TCompilatoreFiltro;
    friend class TValutatoreFiltro;

    QStringList FCampi;
    std::vector<TNodo> FNodi; // the root is the last node
    std::vector<TCostante> FCostanti;
    std::vector<int> FFigli; // operands of AND/OR, items of IN lists
    bool FCaseInsensitive = false;
};
