/*
 * Spreads one received quantity over the open lines of a product, in query order, until nothing is
 * left to place. RipartisciQuantita checks the input, opens the statement built by SQLRipartizione
 * and passes the open query to RipartisciQuantitaCandidati, which does the arithmetic and reserves
 * heads. Entries and heads are appended to the caller's lists, which are not cleared here.
 */
#include "erp/common/ripartizione_righe.h"

#include "base/formato.h"
#include "base/string_list.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "ui/forms/messaggi.h"

#include <QSet>

QString OrdineRipartizione(const std::vector<TCriterioRipartizione> &criteri)
{
    QStringList parti;
    for (const TCriterioRipartizione &c : criteri) {
        for (const QString &colonna : c.Colonne)
            parti << (c.Discendente ? colonna + QStringLiteral(" DESC") : colonna);
    }
    return parti.join(QStringLiteral(", "));
}

QStringList SQLRipartizione(const TRipartizioneQuantita &r, const QString &IdProdotto)
{
    QStringList righe;
    righe << QStringLiteral("SELECT R.*, T.*") << QStringLiteral("FROM ") + r.TabellaRighe + QStringLiteral(" R")
          << QStringLiteral("INNER JOIN ") + r.TabellaTeste + QStringLiteral(" T ON( T.") + r.CampoTesta +
                 QStringLiteral(" = R.") + r.CampoTesta + QStringLiteral(" )")
          << QStringLiteral("WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = ") + QuotedStrN(IdProdotto);
    if (!r.Ordine.isEmpty())
        righe << QStringLiteral("ORDER BY ") + r.Ordine;
    return righe;
}

void RipartisciQuantitaCandidati(TDataSet *candidati, double QtaEva, const TRipartizioneQuantita &r,
                                 TStringList &ElencoRighe, TStringList *ElencoTeste)
{
    const int dec = Formati().GetDecimali(fnQuantita);
    // The quantity and each open amount are rounded to the same decimals before they are compared,
    // so the sums below work on like values.
    double residuo = Arrotonda(dec, QtaEva);
    TField *campoRigo = candidati->FieldByName(r.CampoRigo);
    TField *campoTesta = candidati->FieldByName(r.CampoTesta);
    TField *campoQta = candidati->FieldByName(QStringLiteral("QtaDaSpedire"));
    // The heads already held, looked up by hash: a selection may hold thousands of orders.
    QSet<QString> tenute;
    if (ElencoTeste)
        for (int i = 0; i < ElencoTeste->Count(); ++i)
            tenute.insert((*ElencoTeste)[i]);
    // The walk ends as soon as nothing is left, so heads further down are not reserved for no
    // reason.
    for (candidati->First(); !candidati->Eof() && ConfrontaValori(dec, residuo, 0) > 0; candidati->Next()) {
        // NULL counts as nothing open: such a line would only be marked used up with 0 taken.
        const double aperta = campoQta->IsNull() ? 0.0 : Arrotonda(dec, campoQta->AsFloat());
        if (ConfrontaValori(dec, aperta, 0) <= 0)
            continue;
        if (ElencoTeste) {
            const QString testa = campoTesta->AsString();
            if (!tenute.contains(testa)) {
                // With a list but no callback set, a line whose head is not yet held is passed
                // over.
                if (!r.PrenotaTesta || !r.PrenotaTesta(candidati))
                    continue;
                ElencoTeste->Add(testa);
                tenute.insert(testa);
            }
        }
        double presa;
        int segno;
        // With 10 to place on lines open for 4 and 8, the first gives "k#4#2" and leaves 6, the
        // second gives "k#6#1". An exact match counts as used up, because the comparison is
        // strict.
        if (ConfrontaValori(dec, residuo, aperta) < 0) {
            presa = residuo;
            segno = 1;
        } else {
            presa = aperta;
            segno = 2;
        }
        // Rounding after each subtraction keeps binary fractions from leaving a tiny rest that
        // would take one more line.
        residuo = Arrotonda(dec, residuo - presa);
        ElencoRighe.Add(campoRigo->AsString() + QLatin1Char('#') + FloatToStr(presa) + QLatin1Char('#') +
                        QString::number(segno));
    }
    if (ConfrontaValori(dec, residuo, 0) > 0)
        ElencoRighe.Add(QStringLiteral("0#") + FloatToStr(residuo) + QStringLiteral("#0"));
}

bool RipartisciQuantita(TXQuery *q, const QString &IdProdotto, double QtaEva, const TRipartizioneQuantita &r,
                        TStringList &ElencoRighe, TStringList *ElencoTeste)
{
    const int dec = Formati().GetDecimali(fnQuantita);
    // A zero quantity leaves quietly here, before the check that warns about a negative one.
    if (IdProdotto.isEmpty() || ConfrontaValori(dec, QtaEva, 0) == 0)
        return false;
    if (ConfrontaValori(dec, QtaEva, 0) < 0) {
        MostraMessaggio(QStringLiteral("Quantità da evadere non valida <%1>: deve essere maggiore di zero")
                            .arg(FloatToStr(QtaEva)),
                        mtWarning, mbOK);
        return false;
    }
    q->Close();
    q->SetSQL(SQLRipartizione(r, IdProdotto));
    q->Open();
    if (q->IsEmpty())
        return false;
    RipartisciQuantitaCandidati(q, QtaEva, r, ElencoRighe, ElencoTeste);
    return true;
}
