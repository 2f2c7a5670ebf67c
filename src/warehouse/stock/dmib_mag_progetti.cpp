// A project's state and main customer, and the base values that stand for no variant, location or
// lot.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "data/campi.h"
#include "data/xdataset.h"

#include <cmath>

using namespace MagComune;

namespace
{
// Closes the dataset on every path, an exception's included.
struct TChiudi {
    TDataSet *ds;
    ~TChiudi() { ds->Close(); }
};

void ApriConParametro(TXSQLDataSet *q, const QString &nome, const QString &valore)
{
    q->Close();
    // An empty code is a text like any other, never NULL.
    q->Params.ParamByName(nome).SetAsString(valore.isNull() ? QStringLiteral("") : valore);
    q->Open();
}
} // namespace

int TDMIBMag::GetInfoStatoProgetto(const QString &IdProgetto)
{
    if (IdProgetto.isEmpty())
        return 255;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLGetStatoProgetto"));
    TChiudi chiudi{q};
    ApriConParametro(q, QStringLiteral("IdProgetto"), IdProgetto);
    return q->Eof() ? 255 : Intero(q, QStringLiteral("FlStato"));
}

bool TDMIBMag::GetInfoStatoProgetto(const QString &IdProgetto, TDateTime DataTest, QString &Messaggio)
{
    Messaggio.clear();
    if (IdProgetto.isEmpty() && DataTest != 0)
        return false;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLGetStatoProgetto"));
    TChiudi chiudi{q};
    ApriConParametro(q, QStringLiteral("IdProgetto"), IdProgetto);
    // The server finds codes without regard to case: only the code as written is this project.
    if (q->Eof() || Testo(q, QStringLiteral("IdProgetto")) != IdProgetto) {
        Messaggio = QStringLiteral("Progetto inesistente");
        return false;
    }
    TField *stato = q->FieldByName(QStringLiteral("FlStato"));
    if (stato->IsNull())
        return false;
    switch (stato->AsInteger()) {
    case 0:
        return true;
    case 2:
        Messaggio = QStringLiteral("Il progetto <%1> risulta sospeso e non è utilizzabile").arg(IdProgetto);
        return false;
    case 1: {
        const TDateTime fine = Data(q, QStringLiteral("DataFine"));
        if (fine == 0) {
            Messaggio = QStringLiteral("Il progetto <%1> risulta chiuso e non è utilizzabile").arg(IdProgetto);
            return false;
        }
        // By days: a moment of the closing day itself is not later than it.
        if (DataTest != 0 && std::floor(DataTest) > std::floor(fine)) {
            Messaggio = QStringLiteral("Il progetto <%1> risulta chiuso in data <%2> e non è utilizzabile")
                            .arg(IdProgetto, Gma(fine));
            return false;
        }
        return true;
    }
    default:
        return false;
    }
}

QString TDMIBMag::GetClienteProgetto(const QString &IdProgetto)
{
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLGetClienteProgetto"));
    TChiudi chiudi{q};
    ApriConParametro(q, QStringLiteral("IdProgetto"), IdProgetto);
    return q->Eof() ? QString() : Testo(q, QStringLiteral("IdCliente"));
}

QString TDMIBMag::GetClienteProgetto(const QString &IdProgetto, const QString &ClienteDoc, int &Stato)
{
    const QString cliente = GetClienteProgetto(IdProgetto);
    if (cliente.isEmpty())
        return QStringLiteral("Non è stato indicato il cliente principale per il progetto <%1>").arg(IdProgetto);
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLGetClienteStato"));
    TChiudi chiudi{q};
    ApriConParametro(q, QStringLiteral("IdCliente"), ClienteDoc);
    if (q->Eof())
        return QStringLiteral("Codice cliente <%1> non presente in anagrafica clienti.").arg(ClienteDoc);
    Stato = Intero(q, QStringLiteral("IdStato"));
    // The customer is the one the company knows, whatever case the document wrote its code in.
    if (cliente.trimmed().compare(Testo(q, QStringLiteral("IdConto")).trimmed(), Qt::CaseInsensitive) == 0)
        return QString();
    return Stato == 10 ? QStringLiteral("Il progetto risulta assegnato ad altro cliente, proseguo ?")
                       : QStringLiteral("Il progetto risulta assegnato ad altro cliente e non è utilizzabile.");
}

namespace
{
bool ValoreBase(const QString &codice, const QString &modulo, const QString &chiave)
{
    return codice.compare(ConfigTesto(modulo, QStringLiteral("01"), chiave), Qt::CaseInsensitive) == 0;
}
} // namespace

bool TDMIBMag::IsLottoBase(const QString &AIdLotto)
{
    return ValoreBase(AIdLotto, QStringLiteral("SLOT"), QStringLiteral("IdLottoBase"));
}

bool TDMIBMag::IsVarianteBase(const QString &AIdVariante)
{
    return ValoreBase(AIdVariante, QStringLiteral("SVVA"), QStringLiteral("IdVarianteBASE"));
}

bool TDMIBMag::IsUbicazioneBase(const QString &AIdUbicazione)
{
    return ValoreBase(AIdUbicazione, QStringLiteral("SBAS"), QStringLiteral("GruppoBASE"));
}
