// The analytic movement of the document rows posted to one general-ledger account: the shares by
// centre from the rows themselves or from the account's split rules, the remainder on the last
// share, the checks of the codes, then the head, the rows and the centres' balances.
#include "accounting/analitica/analitica_comune.h"
#include "accounting/analitica/dmib_can.h"

#include "base/formato.h"
#include "context/config/config_bcan01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"

#include <QSet>
#include <cmath>

using namespace Analitica;

namespace
{
// For these types the IVA_Ind amounts join the rows only while the fixed account IdIvaAcquistiInd
// is empty; types 0 and 1, which are not listed here, get them whatever that account holds.
bool AcquistoAnalitica(int tipo) { return tipo == 10 || tipo == 11 || tipo == 13 || tipo == 21; }

// The accrual period as the client filters read it: the program's own date format.
QString FiltroPeriodoAnalitica(TDateTime inizio, TDateTime fine)
{
    // Both dates are compared for equality, so a row passes only with exactly this period; one
    // that merely overlaps it is left out.
    return QStringLiteral("DataInizioComp = '") + DateToStr(inizio) + QStringLiteral("' AND DataFineComp = '") +
           DateToStr(fine) + QLatin1Char('\'');
}

void ImpostaParametroRighe(TXQuery *q, const char *nome, const QVariant &valore)
{
    // The variant's own type picks the setter: an int is bound as a number, anything else as text.
    TParam *p = q->ParamByName(QLatin1String(nome));
    // An empty code is a blank, never NULL: "any account" is asked as ''.
    if (valore.metaType().id() == QMetaType::Int)
        p->SetAsInteger(valore.toInt());
    else
        p->SetAsString(valore.toString().isNull() ? QStringLiteral("") : valore.toString());
}

// Whether the code exists in its lookup and is still in use.
bool ValidoAnalitica(TXlkTable *lk, const char *campo, const QString &codice)
{
    // Locate must come first: it places the lookup on the row from which FlUtilizzo is then read.
    // A code that is not found ends the test without reading a field.
    return lk->Locate(QLatin1String(campo), codice, {}) && InteroCampo(lk, QStringLiteral("FlUtilizzo")) != 1;
}
} // namespace

// Works in two stages: the query's rows become shares in CDCRigo, then the shares become one head
// and its rows. True does not mean that something was written: a request without FlDefinitiva, or
// one that yields no shares, also ends with true.
bool TDMIBCan::GeneraAnaliticaDaRigheDocumenti(TParametriGenAnalitica &Richiesta, QStringList &Risultato)
{
    // The side may change for delivery notes: the caller's request stays as it was.
    TParametriGenAnalitica Param = Richiesta;
    try {
        // These members outlive the call: without clearing them, the shares of the previous
        // account would be added to this one's and enter its total.
        SezioneComm = 1;
        CDCRigo.clear();
        FCentri.clear();
        if (!ConfigDitta)
            throw EXError(QStringLiteral("Configurazione della ditta non disponibile"));
        const TXKP7ConfigBCAN01 &cfg = ConfigDitta->BCAN01();
        const int dec = DecimaliValore();
        TXQuery *q = Param.qDatiRighe;
        if (!q)
            throw EXError(QStringLiteral("Dataset non assegnato"));
        // Closed before the parameters are bound, so that the Open below runs the query with the
        // new values.
        q->Close();

        QString etichetta = QStringLiteral("Fattura: ");
        // Each group of types passes the document key under its own parameter name. Types 0 and 10
        // share one name, so TipoDocumento goes with it to tell them apart. A type not listed
        // binds no key and keeps the "Fattura" label.
        switch (Param.TipoDoc) {
        case 11:
        case 13:
        case 21: ImpostaParametroRighe(q, "KFattForT", Param.KTesta); break;
        case 1: ImpostaParametroRighe(q, "KFattCliT", Param.KTesta); break;
        case 0:
        case 10:
            ImpostaParametroRighe(q, "TipoDocumento", Param.TipoDoc);
            ImpostaParametroRighe(q, "KBolle", Param.KTesta);
            etichetta = QStringLiteral("DDT: ");
            break;
        default: break;
        }
        const QString prefisso = etichetta + QString::number(Param.Anno) + QLatin1Char('-') + Param.Causale +
                                 QLatin1Char('-') + QString::number(Param.Numero);
        // The value decides where a share's centre and project come from. 0: centre from the
        // rules, no project. 1: centre from the row, no project. 2: centre from the rules, project
        // from the row. 3: both from the row.
        const int gestione = cfg.FlGesCommesse();
        if (gestione < 0 || gestione > 3)
            Rifiuta(Risultato, prefisso + QStringLiteral(" : Gestione commesse <%1> non prevista").arg(gestione));

        // Gifts: the taxable part on the gifts account, the VAT part on its VAT account. An unset
        // fixed account never matches.
        const auto fisso = [&Param](const char *nome) {
            return LeggiContoFissoDoc(QLatin1String(nome), Param.IdCausaleCont, -1, Param.TipoDoc);
        };
        const QString omaggi = fisso("IdContoOmaggi");
        const QString ivaOmaggi = fisso("IdIvaOmaggi");
        // If both fixed accounts hold the same code, the first test wins and the rows are read as
        // mode 1.
        const int modo = !omaggi.isEmpty() && Param.IdConto == omaggi         ? 1
                         : !ivaOmaggi.isEmpty() && Param.IdConto == ivaOmaggi ? 2
                                                                              : 0;
        // In the gift modes the query gets a blank account instead of Param.IdConto; the flags
        // below choose the rows in its place.
        ImpostaParametroRighe(q, "IdConto", modo == 0 ? Param.IdConto : QString());
        ImpostaParametroRighe(q, "FlNormali", modo == 0 ? 0 : -1);
        ImpostaParametroRighe(q, "FlOmaggioImp", modo == 2 ? -1 : 4);
        ImpostaParametroRighe(q, "FlOmaggioIva", 5);
        // Mode 2 is tested first: the VAT column is used for it even when Scorporo is set.
        const QString colonna = modo == 2         ? QStringLiteral("ImportoIva")
                                : Param.Scorporo ? QStringLiteral("ImportoScorporato")
                                                 : QStringLiteral("Importo");

        q->Open();
        const bool periodi = Param.GestioneDateComp != 0 && Param.DataInizioComp != 0;
        // The dataset belongs to the caller and may still carry the filter of an earlier call, so
        // the filter is also written when there is no period, as an empty one switched off. A
        // query without the column is left alone. All this precedes First(), so the loop starts on
        // a row the filter lets through.
        if (q->FindField(QStringLiteral("DataInizioComp"))) {
            const QString filtro = periodi ? QLatin1Char(' ') + FiltroPeriodoAnalitica(Param.DataInizioComp, Param.DataFineComp)
                                           : QString();
            q->SetFilter(filtro);
            q->SetFiltered(!filtro.isEmpty());
        }

        const bool ivaInd = (LeggiContoFisso(QStringLiteral("IdIvaAcquistiInd")).isEmpty() && AcquistoAnalitica(Param.TipoDoc)) ||
                            Param.TipoDoc == 0 || Param.TipoDoc == 1;
        TDataSet *totIva = Param.cdsTotIvaInd;
        if (ivaInd && totIva && !totIva->Active())
            totIva->Open();
        // An unfiltered empty list has nothing to add to any row, and filtering it for each row
        // would leave it as it is.
        const bool sommaIva = ivaInd && totIva &&
                              (totIva->Filtered() || !totIva->Filter().isEmpty() || !totIva->IsEmpty());

        // Every row asks for the rules of the same account at the same date: read once.
        std::vector<TRegola> regole;
        // A flag of its own rather than a test for an empty list: an account without rules gives
        // an empty list, which would otherwise be read again for every row.
        bool regoleLette = false;
        // Keeps the amount of the last row read, IVA_Ind and change of sign included; its sign
        // decides the side of delivery notes when the rows are written.
        double ultimoImporto = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            double importo = Arrotonda(dec, NumeroCampo(q, colonna));
            const QString centroRigo = TestoCampo(q, QStringLiteral("IdContoCCR"));
            const QString voceRigo = TestoCampo(q, QStringLiteral("IdVoceCR"));
            const QString commessaRigo = TestoCampo(q, QStringLiteral("IdCommessa"));
            TDatiCDC quota;
            // An item left blank here can still be filled from the rule when the amount is split.
            if (cfg.FlGesVociCR() && !voceRigo.isEmpty())
                quota.IdVoceCR = voceRigo;
            if ((gestione == 2 || gestione == 3) && !commessaRigo.isEmpty())
                quota.IdCommessa = commessaRigo;
            if (gestione == 1 || gestione == 3)
                quota.IdContoCCR = centroRigo;

            // The match uses the row's own codes, not those in quota: a project that the current
            // setting leaves out of the share must still agree with the one in the dataset.
            if (sommaIva) {
                QString filtro = QStringLiteral("IdConto = ") + QuotedStr(Param.IdConto) +
                                 QStringLiteral(" AND IdContoCCR = ") + QuotedStr(centroRigo) +
                                 QStringLiteral(" AND IdVoceCR = ") + QuotedStr(voceRigo) +
                                 QStringLiteral(" AND IdCommessa = ") + QuotedStr(commessaRigo);
                if (periodi)
                    filtro += QStringLiteral(" AND ") + FiltroPeriodoAnalitica(Param.DataInizioComp, Param.DataFineComp);
                totIva->SetFilter(filtro);
                totIva->SetFiltered(true);
                double somma = 0;
                for (totIva->First(); !totIva->Eof(); totIva->Next())
                    somma += NumeroCampo(totIva, QStringLiteral("IVA_Ind"));
                // The posting reads the dataset whole for its next cost accounts: the filter is this
                // row's alone.
                totIva->SetFiltered(false);
                totIva->SetFilter(QString());
                importo += somma;
            }
            // Comes after the IVA_Ind sum, so the whole amount changes sign: a gift of 50.00 with
            // 5.00 added becomes -55.00.
            if (modo == 1 || modo == 2)
                importo = -importo;
            ultimoImporto = importo;
            quota.Importo = importo;

            if (gestione == 0 || gestione == 2) {
                if (!regoleLette) {
                    regole = LeggiRipartizioni(Param.IdConto, Param.DataDoc);
                    regoleLette = true;
                }
                // Rules are required only with setting 2. With 0, an account without rules
                // produces no shares, and the method ends with true and nothing written.
                if (gestione == 2 && regole.empty())
                    Rifiuta(Risultato, prefisso + QStringLiteral(" : Ripartizioni conto non trovate <") + Param.IdConto +
                                           QLatin1Char('>'));
                for (const TRegola &r : regole) {
                    TDatiCDC s = quota;
                    s.IdContoCCR = r.IdContoCCR;
                    // The row's item comes before the rule's. GeneraAnaliticaDaSpese does the
                    // opposite: there the rule's item replaces the one from the causal.
                    if (s.IdVoceCR.isEmpty())
                        s.IdVoceCR = r.IdVoceCR;
                    // Each share is rounded by itself, so the shares of a row may not add up to
                    // its amount; the difference is settled once, after all the rows.
                    s.Importo = Arrotonda(dec, importo * r.Percentuale / 100);
                    s.Parametro = r.Parametro;
                    s.Percentuale = r.Percentuale;
                    CDCRigo.push_back(s);
                }
            } else {
                CDCRigo.push_back(quota);
            }
        }
        q->Close();

        // The remainder of the roundings goes to the last share.
        double totale = 0;
        for (const TDatiCDC &s : CDCRigo)
            totale += s.Importo;
        // The total covers the shares of all the rows, not of one. With TotRicavo 100.00 and three
        // shares of 33.33 it is 99.99, and the last share becomes 33.34. A total of zero is left
        // as it is, otherwise the last share would take the whole of TotRicavo.
        if (ConfrontaValori(6, totale, 0) != 0 && ConfrontaValori(6, totale, Param.TotRicavo) != 0 && !CDCRigo.empty()) {
            const double differenza = Arrotonda(dec, Param.TotRicavo - totale);
            // With FlDetCCR set, only a difference within LimRiallinea is absorbed: with a limit
            // of 0.05, 0.01 goes to the last share while 3.00 stays as a difference. Without the
            // flag, a difference of any size is absorbed.
            if (!cfg.FlDetCCR() || ConfrontaValori(dec, std::fabs(differenza), std::fabs(cfg.LimRiallinea())) <= 0)
                CDCRigo.back().Importo = Arrotonda(dec, CDCRigo.back().Importo + differenza);
        }

        // Runs only when the centres came from the rules; with settings 1 and 3 the codes of the
        // rows pass through without this check.
        if (gestione == 0 || gestione == 2) {
            // Each code is looked up once: the shares repeat the rules' few centres.
            QSet<QString> voci, commesse;
            for (const TDatiCDC &s : CDCRigo) {
                const TCentro &centro = Centro(s.IdContoCCR);
                if (!centro.Trovato || centro.FlUtilizzo == 1)
                    Rifiuta(Risultato, prefisso + QStringLiteral(" : Codice centro di ricavo <") + s.IdContoCCR +
                                           QStringLiteral("> non trovato o obsoleto"));
                // A blank item or project is allowed and skipped, while the centre above is looked
                // up for every share, even a blank one.
                if (!s.IdVoceCR.isEmpty() && !voci.contains(s.IdVoceCR)) {
                    if (!ValidoAnalitica(lkVociCR(), "IdVoceCR", s.IdVoceCR))
                        Rifiuta(Risultato, prefisso + QStringLiteral(" : Codice voce di ricavo <") + s.IdVoceCR +
                                               QStringLiteral("> non trovato o obsoleto"));
                    voci.insert(s.IdVoceCR);
                }
                if (!s.IdCommessa.isEmpty() && !commesse.contains(s.IdCommessa)) {
                    if (!ValidoAnalitica(lkCommesse(), "IdCommessa", s.IdCommessa))
                        Rifiuta(Risultato, prefisso + QStringLiteral(" : Codice commessa <") + s.IdCommessa +
                                               QStringLiteral("> non trovato o obsoleto"));
                    commesse.insert(s.IdCommessa);
                }
            }
        }
        // A trial request stops here, after the amounts and the codes have been checked and before
        // the movement datasets are touched; its shares stay in CDCRigo.
        if (!Param.FlDefinitiva || CDCRigo.empty())
            return true;

        TDataSet *testa = Param.TRSMovComT;
        TDataSet *righe = Param.TRSMovComm;
        if (!testa || !righe)
            throw EXError(QStringLiteral("Dataset non assegnato"));
        testa->Append();
        ImpostaTestaMovAnalitica(Param);
        ImpostaLati(testa, Param.TotRicavo, Param.FlAvere);
        testa->Post();
        for (const TDatiCDC &s : CDCRigo) {
            righe->Append();
            ImpostaRigoMovAnalitica(Param);
            righe->FieldByName(QStringLiteral("IdContoCCR"))->SetAsString(s.IdContoCCR);
            righe->FieldByName(QStringLiteral("IdVoceCR"))->SetAsString(s.IdVoceCR);
            righe->FieldByName(QStringLiteral("IdCommessa"))->SetAsString(s.IdCommessa);
            righe->FieldByName(QStringLiteral("Parametro"))->SetAsFloat(s.Parametro);
            righe->FieldByName(QStringLiteral("Percentuale"))->SetAsFloat(s.Percentuale);
            // A delivery note whose last row is a return is written on the other side.
            if (ConfrontaValori(6, ultimoImporto, 0) < 0) {
                if (Param.TipoDoc == 10)
                    Param.FlAvere = true;
                else if (Param.TipoDoc == 0)
                    Param.FlAvere = false;
            }
            ImpostaLati(righe, s.Importo, Param.FlAvere);
            // Called while the row is still being inserted, with codes, percentage and amounts
            // already in place; Post follows only after it has answered true.
            if (!CompletaRigo(Param, righe))
                Rifiuta(Risultato, prefisso + QStringLiteral(" : Errore in aggiornamento saldi C.C/R"));
            righe->Post();
        }
        return true;
    } catch (const std::exception &) {
        // The row is cancelled before its head. The exception's text is dropped here, so the
        // caller learns a reason only if it was put in Risultato beforehand; a missing dataset,
        // for instance, gives just false.
        AnnullaInserimento(Param.TRSMovComm);
        AnnullaInserimento(Param.TRSMovComT);
        if (Param.qDatiRighe)
            Param.qDatiRighe->Close();
        return false;
    }
}
