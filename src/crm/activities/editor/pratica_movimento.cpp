#include "crm/activities/editor/pratica_movimento.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/attivita_succ.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"

#include <cmath>

namespace
{

QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? QString() : f->AsString().trimmed();
}

// hh.mm of a moment, seconds dropped, as the editor stamps its own times.
double OraHHMMPratica(TDateTime momento)
{
    const double frazione = momento - std::floor(momento);
    const int minuti = static_cast<int>(std::floor(frazione * 24 * 60 + 1e-6));
    return (minuti / 60) + (minuti % 60) / 100.0;
}

int Intero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0 : f->AsInteger();
}

} // namespace

TXClientTable *TabellaPratiche(TLogicaMovimentiAttivita &logica)
{
    if (auto *t = logica.findChild<TXClientTable *>(QStringLiteral("TRSPratica"), Qt::FindDirectChildrenOnly))
        return t;
    auto *t = new TXClientTable(&logica);
    t->setObjectName(QStringLiteral("TRSPratica"));
    t->SetDBConnection(logica.Database());
    t->SetXTableName(QStringLiteral("xcom_Pratiche"));
    t->SetXWhereVuoto(QStringLiteral("NumeroPra = -1"));
    return t;
}

bool CreaPraticaMovimento(TLogicaMovimentiAttivita &logica, const TCompletaPratica &completa)
{
    TXTable *m = logica.tMain;
    if (!m->Active() || (m->State() != dsEdit && m->State() != dsInsert))
        return false;
    // The box being typed in gives its value first: the checks read what the user sees.
    m->UpdateRecord();
    if (Testo(m, "IdConto").isEmpty())
        throw EXError(QStringLiteral("Specificare un codice conto"));
    if (Testo(m, "IdTipoAttivita").isEmpty())
        throw EXError(QStringLiteral("Specificare il codice attività"));
    if (Intero(m, "NumeroPra") != 0)
        throw EXError(QStringLiteral("Numero pratica già assegnato"));
    if (Ui().Domanda(QStringLiteral("Confermi creazione nuova pratica ?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::No) != TRispostaUi::Si)
        return false;

    TDMIXCOM *modulo = logica.Modulo();
    TXClientTable *p = TabellaPratiche(logica);
    if (p->Active())
        p->Close();
    p->Open();
    const int anno = Intero(m, "Anno");
    // The number is taken and the counter raised before the user completes the case, as another
    // client creating a case meanwhile must get the next one.
    const int numero = modulo->GetProtocollo(modulo->trsProgressivo(), 3, anno);
    if (numero < 1)
        throw EXError(QStringLiteral("Numero pratica non disponibile per l'anno ") + QString::number(anno));
    if (!modulo->SetProtocollo(modulo->trsProgressivo(), 3, anno, numero, 0))
        throw EXError(QStringLiteral("Errore in aggiornamento numero pratica"));
    p->Append();
    try {
        p->FieldByName(QStringLiteral("AnnoPra"))->SetAsInteger(anno);
        p->FieldByName(QStringLiteral("NumeroPra"))->SetAsInteger(numero);
        p->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(UtenteCorrente().Codice);
        p->FieldByName(QStringLiteral("Data"))->SetAsDateTime(m->FieldByName(QStringLiteral("Data"))->AsDateTime());
        p->FieldByName(QStringLiteral("OraIns"))->SetAsFloat(OraHHMMPratica(OrologioCRM()));
        p->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(Testo(m, "IdContoTp"));
        p->FieldByName(QStringLiteral("IdConto"))->SetAsString(Testo(m, "IdConto"));
        p->FieldByName(QStringLiteral("DsPratica"))->SetAsString(Testo(m, "Descrizione").left(50));
        p->FieldByName(QStringLiteral("FlStatoPra"))->SetAsInteger(0);
        p->FieldByName(QStringLiteral("FlAssocia"))->SetAsInteger(0);
        if (!completa || !completa(p)) {
            p->Cancel();
            return false;
        }
        p->Post();
    } catch (...) {
        if (p->State() == dsInsert)
            p->Cancel();
        throw;
    }
    m->FieldByName(QStringLiteral("AnnoPra"))->SetAsInteger(anno);
    m->FieldByName(QStringLiteral("NumeroPra"))->SetAsInteger(numero);
    return true;
}
