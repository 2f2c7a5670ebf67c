// The analytic movement of one accounting row without document rows behind it (a document's
// expenses, a retail sale's entry): the centre, item and project of the document's causal or of
// the company's fixed codes, split by the account's rules when it has any in the period.
#include "accounting/analitica/analitica_comune.h"
#include "accounting/analitica/dmib_can.h"

#include "context/config/config_bcan01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/lookup_table.h"
#include "data/valori_campo.h"

using namespace Analitica;

namespace
{
// The label and the company context's causal lookup of a document type.
const char *EtichettaSpese(int tipo)
{
    switch (tipo) {
    case 0:
    case 10: return "DDT: ";
    case 2: return "Ordine: ";
    case 6: return "Mov. vendita: ";
    default: return "Fattura: ";
    }
}

// A null name makes the caller skip the causal, so the codes then come from the company's fixed
// ones alone.
const char *LookupCausaleSpese(int tipo)
{
    switch (tipo) {
    case 0: return "lkCausBolleCli";
    case 1: return "lkCausFattCli";
    case 2: return "lkCausOrdCli";
    case 6: return "lkCausaliVendita";
    case 10: return "lkCausBolleFor";
    case 11: return "lkCausFattFor";
    case 13: return "lkCausFattAut";
    case 21: return "lkCLVCausaliFatture";
    default: return nullptr;
    }
}
} // namespace

// Works on the current record of TRigheCont and never moves it. It returns true without writing
// when the account has no analytic accounting, when both amounts are zero, or when neither rules
// nor a centre can be found; false comes only from an exception.
bool TDMIBCan::GeneraAnaliticaDaSpese(TParametriGenAnalitica &Param, QStringList &Risultato)
{
    try {
        SezioneComm = 1;
        FCentri.clear();
        if (!ConfigDitta)
            throw EXError(QStringLiteral("Configurazione della ditta non disponibile"));
        TDataSet *cont = Param.TRigheCont;
        if (!cont)
            throw EXError(QStringLiteral("Dataset non assegnato"));
        const int dec = DecimaliValore();
        // The messages name the document only when year, causal and number are all present; a
        // partial reference is left out altogether.
        const bool completo = Param.Anno != 0 && !Param.Causale.isEmpty() && Param.Numero != 0;
        const QString prefisso = completo ? QLatin1String(EtichettaSpese(Param.TipoDoc)) + QString::number(Param.Anno) +
                                                QLatin1Char('-') + Param.Causale + QLatin1Char('-') +
                                                QString::number(Param.Numero) + QStringLiteral(" : ")
                                          : QString();

        const QString conto = TestoCampo(cont, QStringLiteral("IdConto"));
        TXlkTable *conti = DMIBase ? DMIBase->Lookup(QStringLiteral("lkConti")) : nullptr;
        // A missing lookup, an unknown account and an account with FlContAnalitica at 0 all end
        // the same way: nothing to do, and no message.
        if (!conti || !conti->Locate(QStringLiteral("IdConto"), conto, {}) ||
            InteroCampo(conti, QStringLiteral("FlContAnalitica")) == 0)
            return true;

        double importo = 0;
        bool dare = false;
        const double avere = NumeroCampo(cont, QStringLiteral("Avere"));
        const double dareRigo = NumeroCampo(cont, QStringLiteral("Dare"));
        // Avere is tested first and wins if both sides are filled. With Avere 0 and Dare 120.00,
        // importo is 120.00 and dare records which side it came from.
        if (ConfrontaValori(dec, avere, 0) != 0) {
            importo = avere;
        } else if (ConfrontaValori(dec, dareRigo, 0) != 0) {
            importo = dareRigo;
            dare = true;
        } else {
            return true;
        }

        // Here the setting only decides whether rules are compulsory, which is the case with 2.
        // Under the other values, rules are still applied when the account has any.
        const int gestione = ConfigDitta->BCAN01().FlGesCommesse();
        if (gestione < 0 || gestione > 3)
            Rifiuta(Risultato, prefisso + QStringLiteral("Gestione commesse <%1> non prevista").arg(gestione));

        TDatiCDC base;
        const char *nomeLookup = LookupCausaleSpese(Param.TipoDoc);
        // A type 6 entry may come without a causal; there is then nothing to look up, and the
        // fixed codes take over.
        if (nomeLookup && DMIBase && !(Param.TipoDoc == 6 && Param.Causale.isEmpty())) {
            TXlkTable *causali = DMIBase->Lookup(QLatin1String(nomeLookup));
            if (causali && causali->Locate(QStringLiteral("IdCausale"), Param.Causale, {})) {
                base.IdContoCCR = TestoCampo(causali, QStringLiteral("IdContoCCR"));
                base.IdVoceCR = TestoCampo(causali, QStringLiteral("IdVoceCR"));
                base.IdCommessa = TestoCampo(causali, QStringLiteral("IdCommessa"));
            }
        }
        // Each code falls back by itself: a causal that gives only the centre keeps it and takes
        // item and project from the fixed codes.
        if (base.IdContoCCR.isEmpty())
            base.IdContoCCR = LeggiContoFisso(QStringLiteral("IdContoCCR"));
        if (base.IdVoceCR.isEmpty())
            base.IdVoceCR = LeggiContoFisso(QStringLiteral("IdVoceCR"));
        if (base.IdCommessa.isEmpty())
            base.IdCommessa = LeggiContoFisso(QStringLiteral("IdCommessa"));
        base.Importo = importo;

        const std::vector<TRegola> regole = LeggiRipartizioni(conto, Param.DataDoc);
        if (gestione == 2 && regole.empty())
            Rifiuta(Risultato, prefisso + QStringLiteral("Ripartizioni conto non trovate <") + conto + QLatin1Char('>'));
        std::vector<TDatiCDC> quote;
        if (!regole.empty()) {
            double totale = 0;
            for (const TRegola &r : regole) {
                TDatiCDC s = base;
                // The rule's centre always replaces the base one, its item only when it is not
                // blank; the project stays that of the base, since nothing here takes it from the
                // rule.
                s.IdContoCCR = r.IdContoCCR;
                if (!r.IdVoceCR.isEmpty())
                    s.IdVoceCR = r.IdVoceCR;
                s.Importo = Arrotonda(dec, importo * r.Percentuale / 100);
                s.Parametro = r.Parametro;
                s.Percentuale = r.Percentuale;
                totale += s.Importo;
                quote.push_back(s);
            }
            // The last share takes the whole difference, with no limit on its size, unlike the
            // document rows' path. Rules of 60% and 30% on 100.00 give 60.00 and 30.00, and the
            // last becomes 40.00; three of 33.33% leave 0.01, and the last becomes 33.34.
            if (ConfrontaValori(6, totale, 0) > 0 && ConfrontaValori(6, totale, importo) != 0)
                quote.back().Importo = Arrotonda(dec, quote.back().Importo + Arrotonda(dec, importo - totale));
        } else {
            // Without rules, the whole amount goes to the base centre as a single share. If the
            // centre is blank too, there is nowhere to post it, and the row is passed over as a
            // success.
            if (base.IdContoCCR.isEmpty())
                return true;
            quote.push_back(base);
        }

        TDataSet *testa = Param.TRSMovComT;
        TDataSet *righe = Param.TRSMovComm;
        if (!testa || !righe)
            throw EXError(QStringLiteral("Dataset non assegnato"));
        testa->Append();
        ImpostaTestaMovAnalitica(Param);
        // The head repeats both amounts as they stand in the accounting row, not the one chosen
        // for the split.
        testa->FieldByName(QStringLiteral("Dare"))->SetAsFloat(dareRigo);
        testa->FieldByName(QStringLiteral("Avere"))->SetAsFloat(avere);
        testa->Post();
        for (const TDatiCDC &s : quote) {
            righe->Append();
            ImpostaRigoMovAnalitica(Param);
            righe->FieldByName(QStringLiteral("IdContoCCR"))->SetAsString(s.IdContoCCR);
            righe->FieldByName(QStringLiteral("IdVoceCR"))->SetAsString(s.IdVoceCR);
            righe->FieldByName(QStringLiteral("IdCommessa"))->SetAsString(s.IdCommessa);
            righe->FieldByName(QStringLiteral("Parametro"))->SetAsFloat(s.Parametro);
            righe->FieldByName(QStringLiteral("Percentuale"))->SetAsFloat(s.Percentuale);
            ImpostaLati(righe, s.Importo, dare);
            // The share's codes and amounts must be in the row before this call, and Post waits
            // for its answer.
            if (!CompletaRigo(Param, righe))
                Rifiuta(Risultato, prefisso + QStringLiteral("Errore in aggiornamento saldi C.C/R"));
            righe->Post();
        }
        return true;
    } catch (const std::exception &) {
        // Cancels what is still being inserted. The exception's message is not copied to
        // Risultato, so false may come with no explanation in the list.
        AnnullaInserimento(Param.TRSMovComm);
        AnnullaInserimento(Param.TRSMovComT);
        return false;
    }
}
