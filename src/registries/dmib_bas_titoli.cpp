// Helpers of documents and their forms: the balances of a document's accounts with a retry, a
// document's title in reports, the town line of an address, the map search of an address, the
// switches of order picking and the provisional rows of offers.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/formato.h"
#include "base/ui_services.h"
#include "context/moduli.h"
#include "context/servizio_mappa.h"
#include "data/campi.h"
#include "data/dataset.h"

#include <limits>

using namespace BbasComune;

// Updates the balances of the document's account and, when an edit moved the document to another
// account, those of the previous one too. The result is true only if each update that was needed
// succeeded.
bool TDMIBbas::AggiornaSaldiCFDoc(const QString &IdContoTp, const QString &IdConto, const QString &IdContoPre,
                                  int TipoDoc, int TipoOperazione)
{
    // The trimmed, upper-case copy only chooses the noun for the messages; AggiornaSaldiCF
    // receives IdContoTp as it was passed in.
    const QString tipo = IdContoTp.trimmed().toUpper();
    const QString nome = tipo == QLatin1String("CL")   ? QStringLiteral("cliente")
                         : tipo == QLatin1String("FO") ? QStringLiteral("fornitore")
                                                       : QStringLiteral("sottoconto");
    // Asked again after each failure, until it succeeds or the user gives up.
    const auto aggiorna = [&](const QString &conto, const QString &ruolo) {
        const QString chi = nome + QStringLiteral(" <") + conto + QStringLiteral("> ") + ruolo;
        // The loop has no limit on attempts: it ends with a successful update or with the user's
        // refusal. A refusal shows which account is left to be updated by hand and gives false.
        while (!AggiornaSaldiCF(IdContoTp, conto, TipoDoc)) {
            if (!ChiediConferma(QStringLiteral("Errore in aggiornamento dei progressivi del ") + chi +
                                    QStringLiteral(". Effettuo nuovamente l'aggiornamento ?"),
                                true)) {
                MostraAvviso(QStringLiteral("I progressivi del ") + chi +
                             QStringLiteral(" del documento non sono stati aggiornati, sarà necessario effettuare "
                                            "manualmente tale operazione."));
                return false;
            }
        }
        return true;
    };
    bool esito = true;
    // Only operation 1 with a changed account touches the previous one. With the same account on
    // both sides its balances are updated once, by the last line.
    if (TipoOperazione == 1 && !StessoCodice(IdContoPre, IdConto))
        esito = aggiorna(IdContoPre, QStringLiteral("originariamente intestatario"));
    // The call stands to the left of &&, so the current account is updated even when the user gave
    // up on the previous one. With the operands swapped, a false esito would skip it.
    return aggiorna(IdConto, QStringLiteral("intestatario")) && esito;
}

namespace
{

// The fixed text of a document kind's name.
int VoceTipoDocumento(int tipo, TDataSet *testa)
{
    // Kinds 0 and 1 need the head's data to choose the text; for the others the number alone
    // decides. Kinds 32 and 35 share text 183, and 6 is the fallback for unknown kinds.
    switch (tipo) {
    case 0: return StessoCodice(Testo(testa, QStringLiteral("IdClienteTp")), QStringLiteral("FO")) ? 162 : 161;
    case 1:
        // This FlTipoDoc is the field of the head, a subtype within kind 1, and not the document
        // kind passed to the callers of this function.
        switch (Intero(testa, QStringLiteral("FlTipoDoc"))) {
        case 0: return 163;
        case 1: return 164;
        case 2: return 165;
        default: return 6;
        }
    case 2: return 166;
    case 3: return 167;
    case 4: return 168;
    case 5: return 169;
    case 6: return 170;
    case 10: return 171;
    case 11: return 172;
    case 12: return 173;
    case 13: return 174;
    case 14: return 175;
    case 15: return 176;
    case 16: return 177;
    case 20: return 178;
    case 21: return 179;
    case 22: return 180;
    case 23: return 181;
    case 31: return 182;
    case 32:
    case 35: return 183;
    case 33: return 184;
    case 34: return 185;
    case 96: return 186;
    case 97: return 187;
    case 98: return 188;
    case 99: return 189;
    case 101: return 190;
    case 199: return 191;
    default: return 6;
    }
}

} // namespace

QString TDMIBbas::NomeTipoDocumento(int FlTipoDoc, TDataSet *TabTesta)
{
    // A head without a language gives the names' own texts.
    const int lingua = TabTesta && TabTesta->FindField(QStringLiteral("IdLingua")) ? Intero(TabTesta, QStringLiteral("IdLingua")) : 0;
    return LeggiVoce(VoceTipoDocumento(FlTipoDoc, TabTesta), lingua);
}

// Puts the document's name before a reference whose source depends on the kind: external number
// and date, year and protocol, an internal key, or the general reference from
// ImpostaRiferimentoDoc.
QString TDMIBbas::GetTitoloReport(int FlTipoDoc, TDataSet *TabTesta)
{
    const QString nome = NomeTipoDocumento(FlTipoDoc, TabTesta);
    const auto numero = [TabTesta](const char *campo) { return QString::number(Intero(TabTesta, QLatin1String(campo))); };
    QString parte;
    switch (FlTipoDoc) {
    case 23: {
        // A date of 0 counts as missing and is left out of the text, so it does not print as a
        // real day.
        const TDateTime data = Data(TabTesta, QStringLiteral("DataDocEsterno"));
        parte = Testo(TabTesta, QStringLiteral("NumDocEsterno")).trimmed() + QLatin1Char(' ') +
                (data != 0 ? FormatDateTime(QStringLiteral("dd/mm/yyyy"), data) : QString());
        break;
    }
    case 99:
    case 199: parte = numero("Esercizio") + QLatin1Char('/') + numero("Protocollo"); break;
    // An order that has no document number yet, which means 0 here, is identified by its KODP key
    // instead.
    case 31: parte = Intero(TabTesta, QStringLiteral("NumDocumento")) != 0 ? numero("NumDocumento") : numero("KODP"); break;
    case 32: parte = numero("KODL"); break;
    case 35: parte = numero("KODLSK"); break;
    default: {
        const QString causale = Testo(TabTesta, QStringLiteral("IdCausale")).trimmed();
        const int n = Intero(TabTesta, QStringLiteral("Numero"));
        parte = ImpostaRiferimentoDoc(FlTipoDoc, causale, Intero(TabTesta, QStringLiteral("Anno")),
                                      Intero(TabTesta, QStringLiteral("Serie")), n,
                                      causale + QLatin1Char('/') + QString::number(n), false);
        break;
    }
    }
    // Only the reference is changed, not the name before it. Year 2024 and protocol 15 are first
    // joined as 2024/15 and appear in the title as 2024-15; the date 05/03/2024 becomes
    // 05-03-2024.
    parte.replace(QLatin1Char('/'), QLatin1Char('-'));
    return nome + QLatin1Char(' ') + parte;
}

// With 00100, Roma and RM the line reads "00100 Roma (RM)"; an empty province leaves out the
// brackets as well.
QString TDMIBbas::GetIndirizzoStampa(const QString &IdCap, const QString &Localita, const QString &IdProvincia)
{
    QString r = IdCap + QLatin1Char(' ') + Localita;
    if (!IdProvincia.isEmpty())
        r += QStringLiteral(" (") + IdProvincia + QLatin1Char(')');
    return r;
}

void TDMIBbas::VisualizzaGoogleMaps(const QString &RagioneSociale, const QString &Indirizzo, const QString &IdCap,
                                    const QString &Localita, const QString &IdProvincia, const QString &DsNazione)
{
    // Replaces characters that have a meaning of their own in a web address. "Bar & Tabacchi"
    // becomes "Bar e Tabacchi" and "12/A" becomes "12-A".
    const auto pulisci = [](QString t) {
        t.replace(QLatin1Char('&'), QLatin1Char('e'));
        t.replace(QLatin1Char('?'), QLatin1Char(' '));
        t.replace(QLatin1Char('/'), QLatin1Char('-'));
        t.replace(QLatin1Char('\\'), QLatin1Char('-'));
        return t;
    };
    // The street comes first and each further part that is not empty brings its own leading space,
    // so skipped parts leave no gaps. The company name follows in brackets, and the brackets are
    // added after the cleaning.
    QString testo = pulisci(Indirizzo);
    for (const QString *parte : {&IdCap, &Localita, &IdProvincia, &DsNazione})
        if (!parte->isEmpty())
            testo += QLatin1Char(' ') + pulisci(*parte);
    if (!RagioneSociale.isEmpty())
        testo += QStringLiteral(" (") + pulisci(RagioneSociale) + QLatin1Char(')');
    Ui().ApriUrl(UrlServizioMappa(testo));
}

namespace
{
// Order picking leaves discounts and maximum quantities to the e-commerce and sales-force modules
// when any of them is active.
bool NessunModuloVendite()
{
    for (const char *m : {"EBAS", "EB2B", "EB2C", "SFVB", "SFVT", "SFVR"})
        if (ModuloAttivo(QLatin1String(m)))
            return false;
    return true;
}
} // namespace

bool TDMIBbas::AbilitaScontiOP() { return NessunModuloVendite(); }

bool TDMIBbas::AbilitaQtaMaxOP() { return NessunModuloVendite(); }

bool TDMIBbas::IsTipoRigoProvvisorio(int TipoDoc, int TipoRigo)
{
    // Row kinds above 255 and documents other than kinds 4 and 14 are turned away before any
    // setting is read.
    if (TipoRigo > 255 || (TipoDoc != 4 && TipoDoc != 14))
        return false;
    const QString modulo = TipoDoc == 4 ? QStringLiteral("SOFC") : QStringLiteral("SOFF");
    // An unset kind matches no row.
    constexpr int nessuno = std::numeric_limits<int>::min();
    // Either of the two settings is enough. For document kind 4 they come from SOFC: if
    // TipoRigoProdPN is 12 there, a row of kind 12 is provisional whatever TipoRigoProdPO holds.
    return TipoRigo == Config(modulo, QStringLiteral("01"), QStringLiteral("TipoRigoProdPN"), nessuno) ||
           TipoRigo == Config(modulo, QStringLiteral("01"), QStringLiteral("TipoRigoProdPO"), nessuno);
}
