// A customer bill's journal entry, at issue and at its outcome: the customer (or transit) row, the
// exchange difference, the bills-side row, the withholding tax suffered and the cash-basis transit
// movements of the open item. The rows go into the caller's tables inside the caller's transaction.
#include "accounting/partite/dmib_pcf.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_condivisi.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

// Named rather than anonymous: the unity build joins this unit with the module's others.
namespace PcfContabEffetto
{
const QString BPCF = QStringLiteral("BPCF");
const QString N01 = QStringLiteral("01");

int ConfigIntero(const QString &modulo, const QString &chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(modulo, N01, chiave, 0) : 0;
}
bool ConfigFlag(const QString &modulo, const QString &chiave)
{
    return ConfigDitta && ConfigDitta->GetConfigVar(modulo, N01, chiave, false);
}

// A refusal: its warning, then false for the caller.
struct TStop {
    QString Testo;
};

void Imposta(TDataSet *ds, const char *campo, const QVariant &v)
{
    ds->FieldByName(QLatin1String(campo))->SetAsVariant(v);
}

// The side of a row: "D" debit, anything else credit.
QString Opposto(const QString &segno) { return segno == QLatin1String("D") ? QStringLiteral("A") : QStringLiteral("D"); }

struct TConto {
    QString Tp;
    QString Codice;
};
const TConto Diversi{QString(), QStringLiteral("DIVERSI")};

// What every row of one posting shares, and the steps after each row.
class TScrittura {
public:
    TScrittura(const TContEffetti &e, IDMIBCge *cge, TDataSet *causale) : E(e), Cge(cge), Causale(causale)
    {
        Formato = TestoCampo(causale, QStringLiteral("FormatoDsRigo"));
    }

    const TContEffetti &E;
    IDMIBCge *Cge;
    TDataSet *Causale;
    QString Formato;
    int Esercizio = 0;
    int Protocollo = 0;
    int Posizione = 0;
    QString Descrizione2;
    bool Testa = false;
    QVariant KMovConT;

    // A new row of the entry with the columns every row carries; the amount on the side given.
    void Nuova(const QString &lato, double importo, double importoDiv, const TConto &conto, const TConto &contro)
    {
        TDataSet *r = E.tMovCon;
        if (!r->Active())
            r->Open();
        r->Append();
        ++Posizione;
        Imposta(r, "Esercizio", Esercizio);
        Imposta(r, "Protocollo", Protocollo);
        Imposta(r, "NumOrdine", Posizione * 1024);
        r->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(E.DataMovimento);
        Imposta(r, "IdCausale", E.IdCausale);
        Imposta(r, "Descrizione1", TestoCampo(Causale, QStringLiteral("DsCausale")));
        Imposta(r, "Descrizione2", Descrizione2);
        const bool dare = lato == QLatin1String("D");
        Imposta(r, "Dare", dare ? importo : 0.0);
        Imposta(r, "Avere", dare ? 0.0 : importo);
        Imposta(r, "DareDivisa", dare ? importoDiv : 0.0);
        Imposta(r, "AvereDivisa", dare ? 0.0 : importoDiv);
        Imposta(r, "IdDivisa", E.IdDivisa);
        Imposta(r, "Cambio", E.Cambio);
        Imposta(r, "IdContoTp", conto.Tp);
        Imposta(r, "IdConto", conto.Codice);
        Imposta(r, "IdContropartitaTp", contro.Tp);
        Imposta(r, "IdContropartita", contro.Codice);
        if (E.DataScadenza > 0)
            r->FieldByName(QStringLiteral("DataValuta"))->SetAsDateTime(E.DataScadenza);
        Imposta(r, "EsercizioComp", Esercizio);
        Imposta(r, "IdOperatore", UtenteCorrente().Codice);
        Imposta(r, "FlMovSospeso", InteroCampo(Causale, QStringLiteral("FlMovSospeso")));
        Imposta(r, "NumRegistro", E.NumRegistro);
        Imposta(r, "NumDocumento", E.NumDocumento);
        if (E.DataDocumento > 0)
            r->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(E.DataDocumento);
        Imposta(r, "FlSaldoConto", 0);
        if (Testa)
            Imposta(r, "KMovConT", KMovConT);
    }

    // The customer's own columns: agents and the open item.
    void Cliente(bool agenti)
    {
        TDataSet *r = E.tMovCon;
        Imposta(r, "IdAgente1", agenti ? E.IdAgente1 : QString());
        Imposta(r, "IdAgente2", agenti ? E.IdAgente2 : QString());
        Imposta(r, "FlTipoPartita", InteroCampo(Causale, QStringLiteral("FlPartite")));
        Imposta(r, "EsercizioPart", E.EsercizioPart);
        Imposta(r, "ProtocolloPart", E.ProtocolloPart);
        Imposta(r, "KEffetto", E.KEffetto);
    }

    int Chiave() const { return InteroCampo(E.tMovCon, QStringLiteral("KMovcon")); }

    // The balance of the row's account, the row marked as counted and its description formatted.
    void Saldo()
    {
        TDataSet *r = E.tMovCon;
        if (!Cge->AggiornaSaldiConti(E.tSaldiCon, TestoCampo(r, QStringLiteral("IdContoTp")),
                                     TestoCampo(r, QStringLiteral("IdConto")), QString(), QString(), Esercizio, 0,
                                     NumeroCampo(r, QStringLiteral("Dare")), NumeroCampo(r, QStringLiteral("Avere")), 0,
                                     0, 0))
            throw TStop{QStringLiteral("Errore in aggiornamento saldi contabili")};
        Imposta(r, "FlSaldoConto", 1);
        if (!Formato.isEmpty())
            Imposta(r, "Descrizione2", Cge->DecodificaDescMovContabile(Formato, r, Testa ? E.tMovConT : nullptr));
    }

    // The head from the first row that needs one.
    void CreaTesta()
    {
        if (Testa)
            return;
        if (!Cge->CreaTestaMovimento(E.tMovConT, E.tMovCon))
            throw TStop{QStringLiteral("Errore in crezione testa")};
        Testa = true;
        KMovConT = E.tMovCon->FieldByName(QStringLiteral("KMovConT"))->AsVariant();
    }
};
} // namespace PcfContabEffetto
using namespace PcfContabEffetto;

bool TDMIBPCF::IsCausaleTransitoria(const QString &IdCausale, int Tipo)
{
    if (!ConfigDitta || ConfigDitta->GetConfigVar(QStringLiteral("BCSP"), N01, QStringLiteral("FlTipoCont"), 0) != 1)
        return false;
    IDMIBCge *cge = Cge();
    TXlkTable *lk = cge ? cge->lkCausaliCont() : nullptr;
    if (!lk || !lk->Locate(QStringLiteral("IdCausale"), IdCausale, {}))
        return false;
    return InteroCampo(lk, QStringLiteral("FlMovTransitorio")) == 1 && InteroCampo(lk, QStringLiteral("FlMovPartite")) == Tipo;
}

bool TDMIBPCF::ContabEffetto(const TContEffetti &EFF, int &KMovcon)
{
    KMovcon = 0;
    try {
        IDMIBCge *cge = Cge();
        if (!cge)
            throw EXError(QStringLiteral("Modulo di contabilità generale non disponibile"));
        if (!EFF.tMovCon || !EFF.tMovConT || !EFF.tSaldiCon)
            throw EXError(QStringLiteral("Dataset non assegnato"));
        // 1. The causal.
        TXlkTable *causale = cge->lkCausaliCont();
        if (!causale->Locate(QStringLiteral("IdCausale"), EFF.IdCausale, {}))
            throw TStop{QStringLiteral("Errore in lettura causale contabile <") + EFF.IdCausale + QLatin1Char('>')};
        TScrittura s(EFF, cge, causale);
        // Without a side the customer row could go either way: the causal is refused, not guessed.
        const QString segno = TestoCampo(causale, QStringLiteral("Segno")).trimmed().toUpper();
        if (segno != QLatin1String("D") && segno != QLatin1String("A"))
            throw TStop{QStringLiteral("Segno non valido sulla causale contabile <") + EFF.IdCausale + QLatin1Char('>')};
        const QString altro = Opposto(segno);

        // 2. Fiscal year and journal number: taken before any row, given back only by the caller's rollback.
        QString msg;
        s.Esercizio = cge->ControlloDataMC(EFF.DataMovimento, msg, false);
        if (s.Esercizio == -1)
            throw TStop{msg};
        try {
            s.Protocollo = cge->ProssimoProtocolloContabile(s.Esercizio);
        } catch (const std::exception &) {
            throw TStop{QStringLiteral("Protocolli contabili non trovati per l'esercizio <%1>").arg(s.Esercizio)};
        }

        // 3. The bills account (issue only) and 4. the transit account.
        const int flContabEffetti = ConfigIntero(BPCF, QStringLiteral("FlContabEffetti"));
        const bool flContoEffetti = ConfigFlag(BPCF, QStringLiteral("FlContoEffetti"));
        const bool flContoTransito = ConfigFlag(BPCF, QStringLiteral("FlContoTransito"));
        TConto effetti;
        if (!EFF.FlEsitoEff) {
            TXlkTable *tipi = FDataSet->Lookup(QStringLiteral("lkTipiMovScad"));
            if (!tipi->Locate(QStringLiteral("IdTipoMovimento"), EFF.IdTipoMovimento, {}))
                throw TStop{QStringLiteral("Tipo effetto <%1> non corretto").arg(EFF.IdTipoMovimento)};
            effetti.Tp = QStringLiteral("SC");
            effetti.Codice = flContabEffetti != 0 && flContoEffetti ? EFF.IdContoPres
                                                                    : TestoCampo(tipi, QStringLiteral("IdContoEffetti"));
            if (effetti.Codice.isEmpty())
                throw TStop{QStringLiteral("Conto effetti non presente su tipologie movimenti scadenze <") +
                            EFF.IdTipoMovimento + QLatin1Char('>')};
            IServiziRegistri *reg = ServiziRegistri();
            if (reg && !reg->TestCodiceConto(QStringLiteral("SC"), effetti.Codice, true))
                throw TStop{QStringLiteral("Conto effetti <%1> non valido").arg(effetti.Codice)};
        }
        TConto transito{QStringLiteral("SC"), QString()};
        if (flContoTransito && EFF.FlContabEffetto) {
            transito.Codice = LeggiContoFisso(QStringLiteral("IdCliContoEffetti"), EFF.IdCausale);
            if (transito.Codice.isEmpty())
                throw TStop{QStringLiteral("Conto di transito clienti c/effetti non specificato")};
        }

        // 5. Amounts: off the accounting currency the value at the posting date, and its difference.
        double valore = EFF.Importo, differenza = 0;
        if (!IsMonetaConto(EFF.IdDivisa, 0)) {
            const double fattore = FattoreCambioMonetaConto(EFF.IdDivisa, EFF.Cambio, EFF.DataMovimento);
            // Without a rate the bill would be posted at 0 and the whole amount booked as a loss.
            if (fattore == 0)
                throw TStop{QStringLiteral("Cambio non valido per la divisa <%1>").arg(EFF.IdDivisa)};
            valore = Arrotonda(Formati().GetDecimali(fnValoreIT), EFF.ImportoDiv * fattore);
            differenza = valore - EFF.Importo;
        }
        const bool negativa = ConfrontaValori(6, differenza, 0) < 0;
        const QString scadenza = EFF.DataScadenza > 0 ? FormatDateTime(QStringLiteral("dd/mm/yy"), EFF.DataScadenza) : QString();
        s.Descrizione2 = (EFF.FlEsitoEff ? QStringLiteral("ESITO EF.") : QStringLiteral("EFF. N. ")) +
                         QString::number(EFF.EsercizioEP) + QLatin1Char('-') + QString::number(EFF.ProtocolloEP) +
                         QStringLiteral(" SC.") + scadenza;
        const TConto cliente{EFF.IdContoTp, EFF.IdConto};
        // The outcome's other side: the presentation account when so configured, else the transit.
        const bool presentazione = flContabEffetti == 2 && flContoEffetti && !EFF.IdContoPres.isEmpty();
        const TConto esito = presentazione ? TConto{QStringLiteral("SC"), EFF.IdContoPres} : transito;
        const TConto latoEffetti = EFF.FlEsitoEff ? esito : effetti;
        const bool transitoEmissione = !EFF.FlEsitoEff && flContoTransito;
        // An outcome with neither the presentation nor the transit account would post its bills side
        // on no account at all: refused, as a missing transit account is at issue.
        if (EFF.FlContabEffetto && latoEffetti.Codice.isEmpty())
            throw TStop{QStringLiteral("Conto di transito clienti c/effetti non specificato")};

        // 6. The bill rows.
        if (EFF.FlContabEffetto) {
            const TConto contoCliente = transitoEmissione ? transito : cliente;
            const TConto contro = negativa ? Diversi : latoEffetti;
            s.Nuova(segno, EFF.Importo, EFF.ImportoDiv, contoCliente, contro);
            s.Cliente(!transitoEmissione);
            KMovcon = s.Chiave();
            s.Saldo();
            s.CreaTesta();
            EFF.tMovCon->Post();
            if (ConfrontaValori(6, differenza, 0) != 0) {
                const QString nome = differenza > 0 ? QStringLiteral("IdDiffCambiAtt") : QStringLiteral("IdDiffCambiPas");
                const TConto cambi{QStringLiteral("SC"), LeggiContoFisso(nome, EFF.IdCausale)};
                s.Nuova(differenza > 0 ? segno : altro, qAbs(differenza), 0, cambi, contro);
                s.Saldo();
                EFF.tMovCon->Post();
            }
            const TConto controEffetti = negativa ? Diversi : transitoEmissione ? transito : cliente;
            s.Nuova(altro, valore, EFF.ImportoDiv, latoEffetti, controEffetti);
            s.Saldo();
            EFF.tMovCon->Post();
        }

        // 7. Withholding tax suffered.
        if (ConfrontaValori(6, EFF.ImportoRit, 0) != 0 || ConfrontaValori(6, EFF.ImportoRitAgg, 0) != 0) {
            const TConto erario{QStringLiteral("SC"), LeggiContoFisso(QStringLiteral("IdErarioRASubite"), EFF.IdCausale)};
            const TConto erarioAgg{QStringLiteral("SC"),
                                   LeggiContoFisso(QStringLiteral("IdErarioRASubiteAgg"), EFF.IdCausale)};
            s.Nuova(segno, EFF.CValoreRit + EFF.CValoreRitAgg, EFF.ImportoRit + EFF.ImportoRitAgg, cliente,
                    TConto{QString(), erario.Codice});
            s.Cliente(true);
            if (KMovcon == 0)
                KMovcon = s.Chiave();
            s.Saldo();
            s.CreaTesta();
            EFF.tMovCon->Post();
            if (ConfrontaValori(6, EFF.ImportoRit, 0) != 0) {
                s.Nuova(altro, EFF.CValoreRit, EFF.ImportoRit, erario, cliente);
                s.Saldo();
                EFF.tMovCon->Post();
            }
            if (ConfrontaValori(6, EFF.ImportoRitAgg, 0) != 0) {
                s.Nuova(altro, EFF.CValoreRitAgg, EFF.ImportoRitAgg, erarioAgg, cliente);
                s.Saldo();
                EFF.tMovCon->Post();
            }
        }

        // 8. Cash-basis transit movements of the open item. Without a head of the bill's or the
        // withholding's they make one of their own from their first row, so no row is left without one.
        if (ModuloAttivo(QStringLiteral("BCSP")) && IsCausaleTransitoria(EFF.IdCausale, 3)) {
            TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qIncassiMovimentiTransitori"));
            q->Close();
            q->Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(EFF.EsercizioPart);
            q->Params.ParamByName(QStringLiteral("Protocollo")).SetAsInteger(EFF.ProtocolloPart);
            q->Params.ParamByName(QStringLiteral("TipoPartita")).SetAsInteger(InteroCampo(causale, QStringLiteral("FlPartite")));
            q->Open();
            try {
                for (; !q->Eof(); q->Next()) {
                    const double dare = NumeroCampo(q, QStringLiteral("Dare")), avere = NumeroCampo(q, QStringLiteral("Avere"));
                    const TConto conto{TestoCampo(q, QStringLiteral("IdContoTp")), TestoCampo(q, QStringLiteral("IdConto"))};
                    s.Nuova(QStringLiteral("D"), dare, 0, conto, cliente);
                    TDataSet *r = EFF.tMovCon;
                    Imposta(r, "Avere", avere);
                    Imposta(r, "Descrizione1", TestoCampo(q, QStringLiteral("Descrizione1")));
                    Imposta(r, "Descrizione2", TestoCampo(q, QStringLiteral("Descrizione2")));
                    Imposta(r, "Note", TestoCampo(q, QStringLiteral("Note")));
                    if (KMovcon == 0)
                        KMovcon = s.Chiave();
                    s.Saldo();
                    s.CreaTesta();
                    r->Post();
                }
            } catch (...) {
                q->Close();
                throw;
            }
            q->Close();
        }
        return true;
    } catch (const TStop &stop) {
        if (EFF.tMovCon && (EFF.tMovCon->State() == dsInsert || EFF.tMovCon->State() == dsEdit))
            EFF.tMovCon->Cancel();
        MostraMessaggio(stop.Testo, mtWarning, mbOK);
        return false;
    } catch (const std::exception &e) {
        try {
            if (EFF.tMovCon && (EFF.tMovCon->State() == dsInsert || EFF.tMovCon->State() == dsEdit))
                EFF.tMovCon->Cancel();
        } catch (const std::exception &) {
        }
        MostraMessaggio(QStringLiteral("Errore in registrazione contabile. Errore: ") + TestoEccezione(e), mtWarning,
                        mbOK);
        return false;
    }
}
