// Rounding realignment of the stored rows: the header discounts are computed on the whole goods
// total, so the discounted amounts stored on the single rows can add up to a few units of the last
// decimal more or less. The difference goes back onto the goods rows, largest first, one unit of
// the currency's last decimal per row in turn, so that the rows sum exactly to the total.

#include "documents/totals/totali_docs.h"

#include "context/config/config_ditta.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// The messages of the realignment.
struct {
    const char *TipoNonValido = "Documento non valido per riallineamento importi";
} const TestiRiallineamento;

// Rows table and keys of each document type.
struct TTabellaRigheRiallineamento {
    int Tipo;
    const char *ChiaveTesta;
    const char *ChiaveRigo;
    const char *Tabella;
};

constexpr TTabellaRigheRiallineamento TabelleRigheRiallineamento[] = {
    {0, "KBolleCliT", "KBolleCliR", "BolleCliRighe"},     {1, "KFattCliT", "KFattCliR", "FattureCliRighe"},
    {2, "KOrdiniCliT", "KOrdiniCliR", "OrdiniCliRighe"},  {4, "KOfferteCliT", "KOfferteCliR", "OfferteCliRighe"},
    {6, "KVenditaDettT", "KVenditaDettR", "VenditeDettR"}, {10, "KBolleForT", "KBolleForR", "BolleForRighe"},
    {11, "KFattForT", "KFattForR", "FattureForRighe"},    {12, "KOrdiniForT", "KOrdiniForR", "OrdiniForRighe"},
    {13, "KFattAutT", "KFattAutR", "FattureAutRighe"},    {14, "KOfferteForT", "KOfferteForR", "OfferteForRighe"},
    {20, "KBolleTT", "KBolleTR", "CLVBolleRighe"},        {21, "KFattureTT", "KFattureTR", "CLVFattureRighe"},
    {22, "KOrdTT", "KOrdTR", "CLVOrdiniRighe"},           {101, "KParcellaT", "KParcellaR", "PAParcelleRighe"},
};

const TTabellaRigheRiallineamento *TabellaRigheRiallineamento(int tipo)
{
    for (const TTabellaRigheRiallineamento &t : TabelleRigheRiallineamento)
        if (t.Tipo == tipo)
            return &t;
    return nullptr;
}

// The join that keeps the goods rows: class 0 of the row types configured without causal.
QString JoinRigheMerce(int tipo)
{
    return QStringLiteral("INNER JOIN TipiRigoCFG TR ON TR.FlTipoDocumento = ") + QString::number(tipo) +
           QStringLiteral(" AND TR.IdCausale = '' AND TR.TipoRigo = R.TipoRigo  AND TR.FlClasseRigo = 0 ");
}

// A difference as a count of whole units of the last decimal, with its sign.
struct TUnitaRiallineamento {
    long long Unita = 0;
    int Segno = 1;
    int Decimali = 0;

    TUnitaRiallineamento(double differenza, int decimali) : Decimali(std::max(decimali, 0))
    {
        const double d = Arrotonda(Decimali, differenza);
        Segno = d < 0 ? -1 : 1;
        Unita = std::llround(std::fabs(d) * std::pow(10.0, Decimali));
    }
    // The share of the row at position i (from 0) of n rows: every row the same count of units,
    // the remainder one unit each to the first rows.
    double Quota(long long i, long long n) const
    {
        const long long unita = Unita / n + (i < Unita % n ? 1 : 0);
        return Arrotonda(Decimali, Segno * double(unita) / std::pow(10.0, Decimali));
    }
};

} // namespace

void TDMICalcoloTotaliDocs::RiallineaImporti(const TXParam_TotaliDocs &P)
{
    if (!ConfigDitta || !ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"),
                                                   QStringLiteral("FlRiallineaImporti"), false))
        return;
    bool sconti = false;
    for (double s : {P.Sconto1, P.Sconto2, P.Sconto3, P.Sconto4, P.Sconto5, P.ScontoPag})
        sconti = sconti || ConfrontaValori(6, s, 0) != 0;
    if (!sconti)
        return;

    const double totale = CDati.ImpNetto[5];
    const double totaleCV = Arrotonda(P.DecLire, CDati.ImpNetto[5] * P.Cambio);

    const TTabellaRigheRiallineamento *t = TabellaRigheRiallineamento(P.FlTipoDocumento);
    if (!t) {
        MostraMessaggio(RifDocumento + QString::fromUtf8(TestiRiallineamento.TipoNonValido), mtWarning, mbOK);
        return;
    }
    if (!P.DST)
        return; // no header: no stored rows to find
    const QString chiaveTesta = QLatin1String(t->ChiaveTesta);
    const QString chiaveRigo = QLatin1String(t->ChiaveRigo);
    const QString tabella = QLatin1String(t->Tabella);
    const int kDoc = P.DST->FieldByName(chiaveTesta)->AsInteger();

    // The sum of the goods rows: net of VAT, row by row at its rate, when prices include it.
    double somma = 0;
    double sommaCV = 0;
    {
        TXSQLDataSet q;
        q.SetSQLConnection(Database());
        if (P.Scorporo) {
            q.SetCommandText(QStringLiteral("SELECT R.ImportoNN, R.ControValoreNN, A.Aliquota FROM ") + tabella +
                             QStringLiteral(" R ") + JoinRigheMerce(P.FlTipoDocumento) +
                             QStringLiteral("LEFT JOIN AliquoteIVA A ON ( A.IdIva = R.IdIva ) WHERE R.") + chiaveTesta +
                             QStringLiteral(" = :KDoc"));
            q.Params.ParamByName(QStringLiteral("KDoc")).SetAsInteger(kDoc);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const double importo = q.Fields().at(0)->AsFloat();
                if (ConfrontaValori(6, importo, 0) == 0)
                    continue;
                const double aliquota = q.Fields().at(2)->AsFloat();
                double netto = 0;
                double iva = 0;
                ScorporaIvaImporto(P.DecDivisa, netto, iva, importo, aliquota);
                somma += netto;
                ScorporaIvaImporto(P.DecLire, netto, iva, q.Fields().at(1)->AsFloat(), aliquota);
                sommaCV += netto;
            }
        } else {
            q.SetCommandText(QStringLiteral("SELECT SUM( ImportoNN ), SUM( ControValoreNN ) FROM ") + tabella +
                             QStringLiteral(" R ") + JoinRigheMerce(P.FlTipoDocumento) + QStringLiteral("WHERE R.") +
                             chiaveTesta + QStringLiteral(" = :KDoc"));
            q.Params.ParamByName(QStringLiteral("KDoc")).SetAsInteger(kDoc);
            q.Open();
            if (!q.Eof()) {
                somma = q.Fields().at(0)->AsFloat();
                sommaCV = q.Fields().at(1)->AsFloat();
            }
        }
        q.Close();
    }
    if (ConfrontaValori(P.DecDivisa, somma, totale) == 0 && ConfrontaValori(P.DecLire, sommaCV, totaleCV) == 0)
        return;

    const TUnitaRiallineamento importi(totale - somma, P.DecDivisa);
    const TUnitaRiallineamento controvalori(totaleCV - sommaCV, P.DecLire);
    if (importi.Unita == 0 && controvalori.Unita == 0)
        return;

    // The goods rows that can take a unit, largest first; equal amounts by row key, so that the same
    // document always gets the same rows changed.
    std::vector<int> righe;
    {
        TXSQLDataSet q;
        q.SetSQLConnection(Database());
        q.SetCommandText(QStringLiteral("SELECT R.") + chiaveRigo + QStringLiteral(" FROM ") + tabella +
                         QStringLiteral(" R ") + JoinRigheMerce(P.FlTipoDocumento) + QStringLiteral("WHERE R.") +
                         chiaveTesta + QStringLiteral(" = :KDoc AND R.ImportoNN > :ImportoMinimo ORDER BY R.ImportoNN DESC, R.") +
                         chiaveRigo);
        q.Params.ParamByName(QStringLiteral("KDoc")).SetAsInteger(kDoc);
        q.Params.ParamByName(QStringLiteral("ImportoMinimo"))
            .SetAsFloat(1.0 / std::pow(10.0, std::max(P.DecDivisa, 0)));
        q.Open();
        for (; !q.Eof(); q.Next())
            righe.push_back(q.Fields().at(0)->AsInteger());
        q.Close();
    }
    const long long n = static_cast<long long>(righe.size());
    if (n == 0)
        return;

    TXSQLDataSet u;
    u.SetSQLConnection(Database());
    for (long long i = 0; i < n; ++i) {
        const double d = importi.Quota(i, n);
        const double dc = controvalori.Quota(i, n);
        QString set;
        if (d != 0 && dc != 0)
            set = QStringLiteral(" SET ImportoNN = ImportoNN + :Importo, ControvaloreNN = ControvaloreNN + :Controvalore");
        else if (dc != 0)
            set = QStringLiteral(" SET ControvaloreNN = ControvaloreNN + :Controvalore");
        else if (d != 0)
            set = QStringLiteral(" SET ImportoNN = ImportoNN + :Importo");
        else
            break; // the shares only shrink down the list
        u.SetCommandText(QStringLiteral("UPDATE ") + tabella + QLatin1Char(' ') + set + QStringLiteral(" WHERE ") +
                         chiaveRigo + QStringLiteral(" = :Chiave"));
        if (d != 0)
            u.Params.ParamByName(QStringLiteral("Importo")).SetAsFloat(d);
        if (dc != 0)
            u.Params.ParamByName(QStringLiteral("Controvalore")).SetAsFloat(dc);
        u.Params.ParamByName(QStringLiteral("Chiave")).SetAsInteger(righe[std::size_t(i)]);
        u.ExecSQL();
    }
}
