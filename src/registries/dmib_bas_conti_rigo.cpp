// Row accounts and account checks of the base-registries rules module: a document row's revenue or
// cost account with its analytic references, the tax classification of a customer or supplier,
// which document modules manage counterparts and measures, and the guards of the suite's CRM
// tables when an account is deleted.
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/ambito_documento.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"

#include <array>

using namespace BbasComune;

namespace
{

// These types take the customer from the document head and the revenue columns from the row;
// TipoCosti marks the ones that use the supplier and the cost columns. A type in neither group has
// no head account and no counterpart module.
bool TipoVendite(int t)
{
    return t == 0 || t == 1 || t == 2 || t == 4 || t == 6 || t == 101;
}
bool TipoCosti(int t)
{
    return (t >= 10 && t <= 13) || (t >= 20 && t <= 22);
}

// The document module whose setting says whether a type's rows have counterparts; none for the
// types no module manages.
QString ModuloContropartite(int t)
{
    // Type 13 is on the cost side like 10, 11 and 12 but has a module of its own, so its
    // counterparts can be switched on separately.
    if (TipoVendite(t))
        return QStringLiteral("SVEN");
    if (t >= 10 && t <= 12)
        return QStringLiteral("SACQ");
    if (t == 13)
        return QStringLiteral("SAFT");
    if (t >= 20 && t <= 22)
        return QStringLiteral("SCLV");
    return QString();
}

// The company context's causal lookup of a document type; none for the types without causals.
const char *LookupCausale(int t)
{
    // Types 20 and 101 belong to a module but have no causal lookup. For them the causal source is
    // skipped and no reversal is possible.
    switch (t) {
    case 0: return "lkCausBolleCli";
    case 1: return "lkCausFattCli";
    case 2: return "lkCausOrdCli";
    case 4: return "lkCausOffCli";
    case 6: return "lkCausaliVendita";
    case 10: return "lkCausBolleFor";
    case 11: return "lkCausFattFor";
    case 12: return "lkCausOrdFor";
    case 13: return "lkCausFattAut";
    case 21: return "lkCLVCausaliFatture";
    case 22: return "lkClvCausaliOrdini";
    default: return nullptr;
    }
}

// Account, centre account, cost item, job.
using TContiRigo = std::array<QString, 4>;

// The order of a row account's four sources, as the company's table gives it for a document.
struct TOrdineFonti {
    // False means that the table has no order for the document, in which case the default sequence
    // applies. Livelli goes by position: its first element holds the number of the source to use
    // first.
    bool Presente = false;
    std::array<int, 4> Livelli{};
};

// Fills what is still empty; the first source sets all four, empty ones included.
void Riempi(TContiRigo &conti, const TContiRigo &fonte, bool primo, bool soloConto)
{
    // Each element is filled on its own, so one row can end up with values from several sources.
    // If the row holds an account "400" and nothing else, a later source with "500" and centre
    // "C1" leaves "400" and adds "C1". With soloConto, the loop stops after the account.
    for (size_t i = 0; i < conti.size(); ++i) {
        if (soloConto && i > 0)
            break;
        if (primo || conti[i].isEmpty())
            conti[i] = fonte[i];
    }
}

// The suite's CRM tables that an account must be free of before it is deleted, and those cleared
// with it.
const char *const TabelleCRMMovimentate[] = {"CTM_Impegni", "CTM_Opportunita"};
// CMT_DeleteConto clears these tables in the order given here. Another table added to the list is
// covered by the same transaction.
const char *const TabelleCRMProfilazione[] = {"CTM_Profilazione", "CTM_ProfilazioneAss",
                                              "CTM_ProfilazioneCont"};

QString CondizioneContoCRM(const QString &tipo, const QString &conto)
{
    // The text begins with a space because it is appended directly to a table name.
    return QStringLiteral(" WHERE IdContoTp = ") + QuotedStrN(tipo) + QStringLiteral(" AND IdConto = ") +
           QuotedStrN(conto);
}

} // namespace

// Tipo is a side and not a document type: 1 asks about revenues, 0 about costs. For costs one
// active module among the three is enough. Any other value gives false.
bool TDMIBbas::CFG_TestTipoCostoRicavo(int Tipo)
{
    const auto gestite = [](const char *modulo) {
        return Config(QLatin1String(modulo), QStringLiteral("01"), QStringLiteral("FlGesContropart"), 0) != 0;
    };
    if (Tipo == 1)
        return gestite("SVEN");
    if (Tipo == 0)
        return gestite("SACQ") || gestite("SAFT") || gestite("SCLV");
    return false;
}

// One module with the setting on is enough, and the search stops there. A module without the
// setting counts as off.
bool TDMIBbas::CFG_TestGesMisure()
{
    for (const char *modulo : {"SACQ", "SOFC", "SOFF", "SORC", "SORF", "SPKG", "SVEN"})
        if (Config(QLatin1String(modulo), QStringLiteral("01"), QStringLiteral("FlGesMisure"), 0) != 0)
            return true;
    return false;
}

// The caller fills the account's type and code, and the method fills the rest of the same record.
// Every flag starts at -1, which means not determined, and all the ways to return false come
// before the first real value, so a failed call leaves them all at -1.
bool TDMIBbas::GetTipoCliFor(TXTipoCliFor &XTipoCliFor)
{
    TXTipoCliFor &x = XTipoCliFor;
    x.FlTipoMastro = x.FlEstero = x.FlPrivato = x.FlCondominio = x.FlEntePubblico = x.FlPercipiente =
        x.FlSoggProcConc = -1;
    const bool cliente = StessoCodice(x.IdContoTp, QStringLiteral("CL"));
    const bool fornitore = StessoCodice(x.IdContoTp, QStringLiteral("FO"));
    if (!cliente && !fornitore) {
        MostraAvviso(QStringLiteral("Tipo conto diverso da CL/FO non valido"));
        return false;
    }
    TXlkTable &conto = LookupDitta(cliente ? QStringLiteral("lkClienti") : QStringLiteral("lkFornitori"));
    // An account that is not found gives false without a warning, unlike a wrong account type or a
    // missing group.
    if (!conto.Locate(QStringLiteral("IdConto"), x.IdConto, {}))
        return false;
    const QString mastro = Testo(&conto, QStringLiteral("IdMastro"));
    TXlkTable &mastri = LookupDitta(QStringLiteral("lkMastri"));
    if (!mastri.Locate(QStringLiteral("IdMastro"), mastro, {})) {
        MostraAvviso(QStringLiteral("Mastro <") + mastro + QStringLiteral("> non trovato"));
        return false;
    }
    x.FlTipoMastro = Intero(&mastri, QStringLiteral("FlTipoMastro"));
    // The even group types from 2 to 8 are the foreign ones. They are not enough alone: the
    // account's nation must also differ from the company's default, so a group of type 2 with the
    // default nation gives 0.
    const bool mastroEstero =
        x.FlTipoMastro == 2 || x.FlTipoMastro == 4 || x.FlTipoMastro == 6 || x.FlTipoMastro == 8;
    x.FlEstero =
        mastroEstero && !StessoCodice(Testo(&conto, QStringLiteral("IdNazione")), ApplConfig.NazioneDef) ? 1
                                                                                                         : 0;
    // An account counts as private by its own flag, or when its ISO code is IT and it has no VAT
    // number, blanks counting as none. When neither holds, the flag stays at -1 and does not
    // become 0, so callers should test for 1.
    if (Intero(&conto, QStringLiteral("FlPrivato")) == 1 ||
        (Testo(&conto, QStringLiteral("PartitaIva")).trimmed().isEmpty() &&
         StessoCodice(Testo(&conto, QStringLiteral("IdIso")), QStringLiteral("IT"))))
        x.FlPrivato = 1;
    x.FlEntePubblico = Intero(&conto, QStringLiteral("FlEntePubblico"));
    // From here the two kinds differ: a supplier leaves FlCondominio and FlSoggProcConc at -1, a
    // customer leaves FlPercipiente at -1.
    if (fornitore) {
        x.FlPercipiente = Intero(&conto, QStringLiteral("FlPercepente"));
    } else {
        x.FlCondominio = Intero(&conto, QStringLiteral("FlSoggettoRdA"));
        x.FlSoggProcConc = Intero(&conto, QStringLiteral("FlRipartizione"));
    }
    return true;
}

// The method collects accounts from up to four sources and merges them in the company's order. It
// returns false only when the row's phase or product does not exist. A row not being edited, a
// description row and an unknown row type give true without touching the outputs. In every other
// case all four outputs are overwritten, even with empty values.
bool TDMIBbas::CalcolaContiRigo(int TipoDoc, TDataSet *tTesta, TDataSet *tRighe, QString &IdConto,
                                QString &IdContoCCR, QString &IdVoceCR, QString &IdCommessa)
{
    if (!tRighe || (tRighe->State() != dsEdit && tRighe->State() != dsInsert))
        return true;

    // 1. The side and whether the document's module manages counterparts.
    const bool costi = TipoCosti(TipoDoc);
    const QString modulo = ModuloContropartite(TipoDoc);
    // The empty module name is tested first, so no setting is read for a type without a module,
    // and its rows go on to the phase or product accounts.
    const bool contropartite =
        !modulo.isEmpty() && Config(modulo, QStringLiteral("01"), QStringLiteral("FlGesContropart"), 0) != 0;

    // 2. The head's account.
    QString contoTp, conto;
    if (TipoVendite(TipoDoc)) {
        contoTp = Testo(tTesta, QStringLiteral("IdClienteTp"));
        conto = Testo(tTesta, QStringLiteral("IdCliente"));
    } else if (costi) {
        contoTp = Testo(tTesta, QStringLiteral("IdFornitoreTp"));
        conto = Testo(tTesta, QStringLiteral("IdFornitore"));
    }

    // 3. The causal's accounts, and whether an invoice causal makes credit notes.
    const QString causale = Testo(tTesta, QStringLiteral("IdCausale"));
    // The two flags are kept apart from the accounts: a causal that exists with empty accounts is
    // still a source, while one that is not found is skipped.
    bool causaleTrovata = false, storno = false;
    TContiRigo daCausale;
    if (const char *nomeCausali = LookupCausale(TipoDoc)) {
        TXlkTable &causali = LookupDitta(QLatin1String(nomeCausali));
        if (causali.Locate(QStringLiteral("IdCausale"), causale, {})) {
            causaleTrovata = true;
            daCausale = {
                Testo(&causali, QStringLiteral("IdConto")), Testo(&causali, QStringLiteral("IdContoCCR")),
                Testo(&causali, QStringLiteral("IdVoceCR")), Testo(&causali, QStringLiteral("IdCommessa"))};
            // The credit note test applies to the invoice types alone. The result goes to
            // TrovaContropartita, which then takes the reversal account instead of the normal one.
            if ((TipoDoc == 1 || TipoDoc == 11 || TipoDoc == 13 || TipoDoc == 21) && DMIBase &&
                DMIBase->XElencoTipiDocFatture)
                storno = DMIBase->XElencoTipiDocFatture
                             ->GetTipoDocumento(Intero(&causali, QStringLiteral("FlTipoDocumento")))
                             .FlNotaCredito;
        }
    }

    // 4. The row's type: a description row has no accounts.
    const QString tipoCodice =
        Testo(tRighe, costi ? QStringLiteral("IdTipoCosto") : QStringLiteral("IdTipoRicavo"));
    const int tipoRigo = Intero(tRighe, QStringLiteral("TipoRigo"));
    const PTipoRigoDoc tipo = LeggiTipoRigoDoc(TipoDoc, QString(), tipoRigo);
    // Returning here leaves the caller's four values as they were; they are not cleared.
    if (!tipo || tipo->FlClasseRigo == 2)
        return true;

    // 5. The row's own accounts: its counterpart, else its phase's or product's account.
    TContiRigo daRigo;
    // With counterparts active the phase and product accounts are not consulted, even if no
    // counterpart is found. The row's source then stays empty and the other sources decide.
    if (contropartite) {
        if (!tipoCodice.isEmpty() && !conto.isEmpty())
            TrovaContropartita(tipoCodice, contoTp, conto, Intero(tRighe, QStringLiteral("IdMagazzino")),
                               daRigo[0], daRigo[1], daRigo[2], daRigo[3], costi ? 1 : 0, storno);
    } else if (tipo->FlProdotto) {
        const QString fase = Testo(tRighe, QStringLiteral("IdFase"));
        // Types 20 to 22 try the phase before the product. A phase code that does not exist stops
        // the calculation, but an existing phase without a cost account passes on to the product
        // below.
        if (TipoDoc >= 20 && TipoDoc <= 22 && !fase.isEmpty()) {
            TXlkTable *fasi = Lookup(QStringLiteral("lkCLVFasi"));
            if (!fasi->Locate(QStringLiteral("IdFase"), fase, {})) {
                MostraAvviso(QStringLiteral("Codice fase <") + fase +
                             QStringLiteral("> non esistente, impossibile determinare conto di costo"));
                return false;
            }
            daRigo[0] = Testo(fasi, QStringLiteral("IdContoCosto"));
        }
        if (daRigo[0].isEmpty()) {
            const QString prodotto = Testo(tRighe, QStringLiteral("IdProdotto"));
            // The offers' provisional products are not in the products' table yet.
            const bool provvisorio =
                TipoDoc == 4 && (tipoRigo == Config(QStringLiteral("SOFC"), QStringLiteral("01"),
                                                    QStringLiteral("TipoRigoProdPN"), -1) ||
                                 tipoRigo == Config(QStringLiteral("SOFC"), QStringLiteral("01"),
                                                    QStringLiteral("TipoRigoProdPO"), -1));
            // A missing row type setting reads as -1, so an ordinary row type of 0 or more is not
            // mistaken for a provisional product.
            TDataSet *articoli = provvisorio
                                     ? static_cast<TDataSet *>(Lookup(QStringLiteral("LkArticoliProvv")))
                                     : &LookupDitta(QStringLiteral("lkArticoli"));
            if (!articoli->Locate(QStringLiteral("IdProdotto"), prodotto, {})) {
                MostraAvviso(QStringLiteral("Codice prodotto <") + prodotto + QStringLiteral("> non valido"));
                return false;
            }
            // A product gives the account alone. Centre, cost item and job stay empty and can
            // still be filled by the later sources.
            daRigo[0] =
                Testo(articoli, costi ? QStringLiteral("IdContoCosto") : QStringLiteral("IdContoRicavo"));
        }
    }

    // The other sources: the head account's counterpart and the company's fixed codes.
    const auto daContropartitaConto = [&]() {
        // This runs only when the merge reaches this source, so the chart of accounts is not
        // searched for an order that leaves it out.
        TXlkTable &piano = LookupDitta(QStringLiteral("lkPianoConti"));
        return piano.Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{contoTp, conto}, {})
                   ? Testo(&piano, QStringLiteral("IdContropartita"))
                   : QString();
    };
    const auto daFissi = [costi]() -> TContiRigo {
        return {LeggiContoFisso(costi ? QStringLiteral("IdCostoForfait") : QStringLiteral("IdRicavoForfait")),
                LeggiContoFisso(QStringLiteral("IdContoCCR")), LeggiContoFisso(QStringLiteral("IdVoceCR")),
                LeggiContoFisso(QStringLiteral("IdCommessa"))};
    };
    // A refused account is emptied and the calculation goes on, while the centre, cost item and
    // job remain. The threshold of 9 lets states up to 8 through, and an obsolete account is
    // judged against the document's own date. TestContoTp shows the warning.
    const auto valida = [&](QString &contoScelto) {
        if (!contoScelto.isEmpty() &&
            !TestContoTp(&LookupDitta(QStringLiteral("lkConti")),
                         &LookupDitta(QStringLiteral("lkStatoConti")), contoScelto, QStringLiteral("SC"), 9,
                         Data(tTesta, QStringLiteral("DataDocumento"))))
            contoScelto.clear();
    };

    // 6. The company's order of the sources, read afresh (once for a document being written as a
    // whole): the causal's own, the type's, the general.
    static thread_local TLetturaAmbito<std::pair<int, QString>, TOrdineFonti> ordineLetto;
    // The reading is kept by document type and causal together, because either one can change the
    // order. Being thread_local, it is not shared between threads.
    const TOrdineFonti *ordine = ordineLetto.Trova({TipoDoc, causale});
    if (!ordine) {
        TXlkTable *livelli = Lookup(QStringLiteral("tConfigContiCR"));
        livelli->Close();
        const QString chiaveLivelli = QStringLiteral("FlTipoDocumento;IdCausale");
        TOrdineFonti letto;
        // The search goes from the specific to the general and stops at the first row found. For
        // type 1 and causal "V10" it tries 1 with "V10", then 1 with an empty causal, then -1 with
        // an empty causal. The levels below are read from the row where it stopped.
        letto.Presente = livelli->Locate(chiaveLivelli, QVariantList{TipoDoc, causale}, {}) ||
                         livelli->Locate(chiaveLivelli, QVariantList{TipoDoc, QStringLiteral("")}, {}) ||
                         livelli->Locate(chiaveLivelli, QVariantList{-1, QStringLiteral("")}, {});
        // The columns are numbered from 01 to 04, so FlLivello01 goes to Livelli[0]. Without a row
        // the levels stay at 0 and are not used.
        if (letto.Presente)
            for (int i = 1; i <= 4; ++i)
                letto.Livelli[i - 1] = Intero(livelli, QStringLiteral("FlLivello%1").arg(i, 2, 10, QLatin1Char('0')));
        // The absence of an order is kept as well, so a document without one does not repeat the
        // three searches for each row.
        ordineLetto.Tieni({TipoDoc, causale}, letto);
        ordine = &ordineLetto.V;
    }
    const bool conLivelli = ordine->Presente;
    TContiRigo conti;
    // Levels 2, 1, 4, 0 take the causal first, then fill the gaps from the row, then from the
    // fixed codes. Source 3 is not used at all, and the 0 in last place is ignored.
    if (conLivelli) {
        for (int i = 1; i <= 4; ++i) {
            const bool primo = i == 1;
            switch (ordine->Livelli[i - 1]) {
            case 1: Riempi(conti, daRigo, primo, false); break;
            case 2:
                // A causal that was not found leaves its place without effect, so the next source
                // fills what is empty.
                if (causaleTrovata)
                    Riempi(conti, daCausale, primo, false);
                break;
            case 3:
                // The counterpart of the head's account knows no centre, cost item or job, so this
                // source is limited to the account even in first place.
                Riempi(conti, {daContropartitaConto(), QString(), QString(), QString()}, primo, true);
                break;
            case 4: Riempi(conti, daFissi(), primo, false); break;
            default: break;
            }
        }
        // The condition looks at the row's own source, while the account checked is the one the
        // merge has chosen.
        if (!daRigo[0].isEmpty())
            valida(conti[0]);
    } else {
        // 7. Without an order: the row's own, then the causal, the account's counterpart, the fixed codes.
        conti = daRigo;
        if (causaleTrovata)
            Riempi(conti, daCausale, false, false);
        Riempi(conti, {daContropartitaConto(), QString(), QString(), QString()}, false, true);
        Riempi(conti, daFissi(), false, false);
        // The check comes after all the sources have been merged. A refused account is therefore
        // returned empty and is not replaced by that of the next source.
        valida(conti[0]);
    }
    IdConto = conti[0];
    IdContoCCR = conti[1];
    IdVoceCR = conti[2];
    IdCommessa = conti[3];
    return true;
}

// There is no false result: the first table with rows for the account raises an exception, and
// true means that all of them are free. Call it before CMT_DeleteConto, which does not repeat the
// check.
bool TDMIBbas::CMT_CheckContoMovimentato(const QString &AIdContoTP, const QString &AIdConto)
{
    for (const char *t : TabelleCRMMovimentate) {
        const QString tabella = QLatin1String(t);
        const QVariant n = Leggi(QStringLiteral("SELECT COUNT( IdContoTP ) FROM ") + tabella +
                                     CondizioneContoCRM(AIdContoTP, AIdConto),
                                 {});
        // The message drops the four characters of the prefix, so "CTM_Impegni" is shown as
        // "Impegni".
        if (n.toInt() > 0)
            throw EXError(
                QStringLiteral("Impossibile eliminare conto utilizzato in KP7 CRM, sono presenti ") +
                tabella.mid(4));
    }
    return true;
}

// When a transaction is already open the deletions join it, and both commit and rollback are left
// to the caller. Otherwise the method opens its own and closes it either way.
void TDMIBbas::CMT_DeleteConto(const QString &AIdContoTP, const QString &AIdConto)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // Alone, the three tables are cleared together or not at all.
    const bool propria = !db->InTransaction();
    if (propria)
        db->StartTransaction();
    for (const char *t : TabelleCRMProfilazione) {
        const QString tabella = QLatin1String(t);
        try {
            db->ExecuteDirect(QStringLiteral("DELETE FROM ") + tabella +
                              CondizioneContoCRM(AIdContoTP, AIdConto));
        } catch (const std::exception &) {
            // The transaction is tested again because the failed statement may already have ended
            // it. An error in the rollback is swallowed so that the exception below, which names
            // the table, still reaches the caller.
            if (propria && db->InTransaction()) {
                try {
                    db->Rollback();
                } catch (const std::exception &) {
                }
            }
            // This is raised inside a caller's transaction too, and there the earlier deletions
            // are still pending, so the caller must roll back.
            throw EXError(QStringLiteral("Errore in cancellazione tabella ") + tabella);
        }
    }
    // This point is reached only when all the deletions have succeeded.
    if (propria)
        db->Commit();
}
