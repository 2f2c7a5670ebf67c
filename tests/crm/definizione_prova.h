#pragma once
// What the tests of the two definition runs share: the lower list's codes, and a CRM that records
// each move, fails for one provisional code and, when told a table, leaves a change of the run's
// own there to be undone with it.

#include "crm/accounts/forms/definizione_provvisori.h"
#include "data/connection.h"

#include <QStringList>

inline QStringList Codici(const QList<TRigaDefinizione> &r)
{
    QStringList c;
    for (const auto &x : r)
        c << x.NuovoCodice + QLatin1Char('=') + x.VecchioCodice;
    return c;
}

struct AmbienteDefinizioneProva : IAmbienteDefinizione {
    TXDatabase *Db = nullptr;
    QString FallisciPer;
    QString TabellaToccata;    // the provisional table marked on each move
    QString EsenzioneLettera;  // the exemption that asks for a letter of intent
    QStringList Spostati;
    QStringList Esenzioni;
    bool SpostaTabelle(const QString &TpVecchio, const QString &Vecchio, const QString &TpNuovo,
                       const QString &Nuovo) override
    {
        Spostati << TpVecchio + Vecchio + QLatin1Char('>') + TpNuovo + Nuovo;
        if (Vecchio == FallisciPer)
            return false;
        if (!TabellaToccata.isEmpty())
            Db->ExecuteDirect(QStringLiteral("UPDATE ") + TabellaToccata +
                              QStringLiteral(" SET Referente = 'spostato' WHERE IdConto = '") + Vecchio +
                              QLatin1Char('\''));
        return true;
    }
    bool CheckTipoEsportazione(const QString &IdIva, int FlTipo) override
    {
        Esenzioni << IdIva;
        return FlTipo == 1 && !EsenzioneLettera.isEmpty() && IdIva == EsenzioneLettera;
    }
};
