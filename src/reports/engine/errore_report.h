#pragma once
// The one error of the report engine: a template that cannot be read, an expression that does not
// parse or fails while printing, a print or archive that cannot be written or read. The message
// names the file or the component; a parse fault also carries its column and its bare reason.

#include "base/errori.h"

class ERBException : public EXError
{
  public:
    explicit ERBException(QString messaggio, int colonna = 0, QString motivo = QString())
        : EXError(std::move(messaggio)), FColonna(colonna), FMotivo(std::move(motivo))
    {
    }
    // 1 on the first character of the expression; 0 when the fault has no column.
    int Colonna() const noexcept { return FColonna; }
    // The reason without where it happened; the whole message when none was given.
    QString Motivo() const { return FMotivo.isEmpty() ? Message() : FMotivo; }

  private:
    int FColonna;
    QString FMotivo;
};
