// The monthly VAT totals and the plafond as operations of the module: the rules of
// accounting/iva with the company's settings, document types and lookups.
#include "accounting/generale/dmib_cge.h"

#include "context/config/config_bcge01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/formati.h"
#include "data/lettura_righe.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"

#include <QHash>
#include <memory>

namespace
{
// Adapts the module to free functions that do the VAT and plafond calculations. Each operation
// gathers the company's settings into a rules or settings object, adds the database or datasets
// its function needs, and passes the call on. What cannot be known in advance is supplied as
// callbacks, which query the database when the calculation asks. Some callbacks remember their
// answers in tables they share by pointer, and a new object, with empty tables, is built at each
// call. The callbacks hold plain pointers to the module or its connection, so they must not
// outlive them.
bool OpzioneProgrIva(const char *nome)
{
    return ConfigDitta && ConfigDitta->GetConfigVar(QStringLiteral("BCGE"), QStringLiteral("01"), QLatin1String(nome), 0) != 0;
}
// Without a company configuration every number reads as 0, the same default as for a setting that
// is not stored.
int InteroProgrIva(const char *nome)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BCGE"), QStringLiteral("01"), QLatin1String(nome), 0) : 0;
}

// One value of the first row of a statement with one integer parameter; the default without a row.
QVariant LeggiValoreProgrIva(TXDatabase *db, const QString &sql, const char *parametro, const QVariant &valore,
                        const QString &campo)
{
    // No connection, no row, no such column and a null value all give the same empty variant,
    // which the callers turn into an empty text or 0.
    if (!db)
        return {};
    // The query is local to the call, so a lookup made in the middle of a calculation cannot
    // disturb another open result.
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabase(db);
    q.SetSQL(sql);
    if (TParam *p = q.ParamByName(QLatin1String(parametro))) {
        if (valore.typeId() == QMetaType::QString)
            p->SetAsString(valore.toString());
        else
            p->SetAsInteger(valore.toInt());
    }
    q.Open();
    if (q.Eof())
        return {};
    TField *f = q.FindField(campo);
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}
} // namespace

TRegoleProgressiviIva TDMIBCge::RegoleProgressiviIva() const
{
    TRegoleProgressiviIva r;
    r.FlCompIvaAcqMesePrec = OpzioneProgrIva("FlCompIvaAcqMesePrec");
    // Only the value 1 of this setting means quarterly; any other number counts as not quarterly.
    r.LiquidazioneTrimestrale = InteroProgrIva("FlTipoLiqIva") == 1;
    r.FlIvaDifferitaAcquisti = OpzioneProgrIva("FlIvaDifferitaAcquisti");
    r.FlMultiAttIva = OpzioneProgrIva("FlMultiAttIva");
    r.FlCorrVentilati = OpzioneProgrIva("FlCorrVentilati");
    // The publishing regime has no switch of its own here: having at least one configuration turns
    // it on.
    r.IvaEditoria = ParsIvaEditoria.NumCfg > 0;
    r.FlTipoAziendaAgricola = OpzioneProgrIva("FlTipoAziendaAgricola");
    r.IdIvaAgenzieViaggio = DMIBase ? LeggiContoFisso(QStringLiteral("IdIvaAgenzieViaggioL")) : QString();
    r.FlRegimeMargine = OpzioneProgrIva("FlRegimeMargine");
    r.TipoRegistroLiq = InteroProgrIva("TipoRegistroLiq");
    r.DecimaliValore = Formati().GetDecimali(fnValoreIT);
    r.TipoDocumento = [this](int codice) { return TipoDocumento(codice); };
    // A line's split payment and a code left out of the deferral are the module's document
    // operations; each asks the database, and the lines of a registration share their answers, so
    // each distinct question is asked once. Without the setting they are never asked.
    // The operations only read: the rules keep the module as the caller gave it.
    auto *modulo = const_cast<TDMIBCge *>(this);
    if (ConfigDitta && ConfigDitta->BCGE01().FlSplitPayment() != 0) {
        // Held by a shared pointer, so that copies of the callback keep using one table of answers
        // and free it with the last of them.
        auto risposte = std::make_shared<QHash<QString, bool>>();
        r.IsCodiceSplitPayment = [modulo, risposte](const TDatiIva &d, int FlOmaggio, double Aliquota, int FlLiquidazione) {
            // The key must contain every varying argument of the call below: one added there and
            // not here would make different questions share an answer. The date is written with 17
            // digits, enough to keep any two distinct doubles apart.
            const QString chiave = QStringList{d.IdContoTp, d.IdConto, QString::number(d.DataDocumento, 'g', 17),
                                               d.IdCausale, QString::number(d.KRegivaT),
                                               QString::number(d.FlTipoDocumento), QString::number(FlOmaggio),
                                               QString::number(Aliquota, 'g', 12), QString::number(FlLiquidazione)}
                                       .join(QLatin1Char('|'));
            const auto i = risposte->constFind(chiave);
            if (i != risposte->cend())
                return *i;
            const bool split = modulo->IsCodiceSplitPayment(d.IdContoTp, d.IdConto, d.DataDocumento, QString(), d.IdCausale,
                                                    QString(), d.KRegivaT, 0, d.FlTipoDocumento, FlOmaggio, Aliquota,
                                                    FlLiquidazione);
            risposte->insert(chiave, split);
            return split;
        };
    }
    // The callback is assigned only when the setting is on; otherwise the member keeps its initial
    // state.
    if (ConfigDitta && ConfigDitta->BCGE01().FlIvaDifferitaAcquisti())
        r.IvaDifferitaIdIvaEscluso = [modulo](const QString &IdIva, int TipoRegistro, double Aliquota, int FlLiquidazione,
                                            double Indetraibilita) {
            return modulo->IvaDifferitaIdIvaEscluso(IdIva, TipoRegistro, Aliquota, FlLiquidazione, Indetraibilita);
        };
    TXDatabase *db = Database();
    // The register type is an integer written into the text, while the register number is bound as
    // a parameter. A register without an activity gives an empty text.
    r.AttivitaIva = [db](int tipo, int numero) {
        return LeggiValoreProgrIva(db,
                              QStringLiteral("SELECT IdAttivitaIva FROM AttivitaIvaD WHERE TipoRegistro = %1 AND "
                                             "NumRegistro = :NumRegistro")
                                  .arg(tipo),
                              "NumRegistro", numero, QStringLiteral("IdAttivitaIva"))
            .toString();
    };
    // Lines of a head share it: each head is read once, by one statement prepared at the first.
    struct TTesteIva {
        QHash<int, int> Lette;
        std::unique_ptr<TXLetturaRighe> Lettura;
        int Colonna = -1;
        bool ColonnaNota = false;
    };
    // The table of heads, the prepared statement and the column's position live together, so they
    // last as long as the callback and its copies.
    auto teste = std::make_shared<TTesteIva>();
    r.DetrazioneIvaTesta = [db, teste](int k) {
        const auto i = teste->Lette.constFind(k);
        if (i != teste->Lette.cend())
            return *i;
        // Zero is the answer without a connection, for a head not found and for a table without
        // the column. It is remembered like any other value.
        int v = 0;
        if (db) {
            // Prepared at the first head actually requested, so a calculation that never asks
            // costs no statement. Selecting all columns lets it run even where FlDetrazioneIva is
            // absent.
            if (!teste->Lettura)
                teste->Lettura = std::make_unique<TXLetturaRighe>(
                    *db, QStringLiteral("SELECT * FROM MovIvaT WHERE KRegIvaT = ?"), TXLetturaRighe::TPreparata{});
            TXLetturaRighe &l = *teste->Lettura;
            // Only the key changes from one head to the next; the statement and, after the first
            // run, the column's position are reused.
            l.Lega(0, qint64(k));
            l.Esegui();
            // The other servers name the result's columns once it has run.
            if (!teste->ColonnaNota) {
                teste->Colonna = l.Colonna(QStringLiteral("FlDetrazioneIva"));
                teste->ColonnaNota = true;
            }
            // Read to the end, so that the statement lets the connection go until the next head.
            for (bool primo = true; l.Prossima(); primo = false)
                if (primo && teste->Colonna >= 0)
                    v = int(l.Intero(teste->Colonna));
        }
        // Stored only after a complete read: if the database raises, nothing is remembered and the
        // next request tries again.
        teste->Lette.insert(k, v);
        return v;
    };
    return r;
}

TImpostazioniPlafond TDMIBCge::ImpostazioniPlafond() const
{
    TImpostazioniPlafond imp;
    imp.FlPlafondTipoCalcolo = InteroProgrIva("FlPlafondTipoCalcolo");
    imp.FlPlafondTipoData = OpzioneProgrIva("FlPlafondTipoData");
    imp.LiquidazioneTrimestrale = InteroProgrIva("FlTipoLiqIva") == 1;
    imp.FlRegimeMargine = OpzioneProgrIva("FlRegimeMargine");
    imp.FlCreditoIvaCompDaDich = InteroProgrIva("FlCreditoIvaCompDaDich");
    imp.DecimaliValore = Formati().GetDecimali(fnValoreIT);
    // The reference day is the current user's working date as it stands at this call, not the
    // clock of the machine.
    imp.DataLavoro = UtenteCorrente().Data;
    TXDatabase *db = Database();
    // A year without a row, or with a null Plafond, counts as 0.
    imp.PlafondAnno = [db](int anno) {
        return LeggiValoreProgrIva(db, QStringLiteral("SELECT Plafond FROM ProtIVABase WHERE Anno = :Anno"), "Anno", anno,
                              QStringLiteral("Plafond"))
            .toDouble();
    };
    return imp;
}

bool TDMIBCge::AggiornaProgressiviIva(TDataSet *TProgrIva, TDataSet * /*TDivise*/, TDataSet *TAliquoteIva,
                                      const TDatiIva &DatiOld, const TDatiIva &DatiNew, int FlTipoAgg, TDateTime DaData,
                                      TDateTime AData, bool FlDatiAnagrafici)
{
    // The leading :: reaches the free function; without it the name would be looked up in the
    // class and find this member. TDivise remains in the signature for the callers but is not
    // used.
    return ::AggiornaProgressiviIva(RegoleProgressiviIva(), TProgrIva, TAliquoteIva, DatiOld, DatiNew, FlTipoAgg, DaData,
                                    AData, FlDatiAnagrafici);
}

void TDMIBCge::AggiornaRecordProgrIva(TDataSet *TProgrIva, TDataSet * /*TDivise*/, TDataSet *TAliquoteIva,
                                      const TDatiIva &Dati, bool FlSomma, bool FlCompetenza)
{
    ::AggiornaRecordProgrIva(RegoleProgressiviIva(), TProgrIva, TAliquoteIva, Dati, FlSomma, FlCompetenza);
}

void TDMIBCge::AggiornaRecordProgrIvaComp(TDataSet *TProgrIva, TDataSet *TAliquoteIva, const TDatiIva &Dati, bool FlSomma)
{
    ::AggiornaRecordProgrIvaComp(RegoleProgressiviIva(), TProgrIva, TAliquoteIva, Dati, FlSomma);
}

bool TDMIBCge::IvaInLiquidazionePeriodica(const TDatiIva &Dati) { return ::IvaInLiquidazionePeriodica(Dati); }

int TDMIBCge::RicalcoloProgressiviIva(bool FlDef, TDataSet *TMovIva, TDataSet *TProgIva, TDataSet * /*TDivise*/,
                                      TDataSet *TAliquote, int Anno, int MeseDa, int MeseA)
{
    // One rules object serves the whole range of months, so a head or a split payment question met
    // again during the run is answered from memory.
    return ::RicalcoloProgressiviIva(RegoleProgressiviIva(), Database(), FlDef, TMovIva, TProgIva, TAliquote, Anno, MeseDa,
                                     MeseA);
}

bool TDMIBCge::CalcolaPlafondParametri(int Anno, int Mese, int &TipoCalcolo, TDateTime &DataCalcolo)
{
    // TipoCalcolo and DataCalcolo are handed on by reference, so the caller sees whatever the
    // function writes into them.
    return ::CalcolaPlafondParametri(Database(), ImpostazioniPlafond(), Anno, Mese, TipoCalcolo, DataCalcolo);
}

double TDMIBCge::CalcolaPlafondDisponibile(int Anno, int Mese, int &TipoCalcolo, const QString &IdAttivitaIva,
                                           bool FlLiquidazione)
{
    // TipoCalcolo travels by reference here too, so the caller must pass a variable and not rely
    // on its value staying the same.
    return ::CalcolaPlafondDisponibile(Database(), ImpostazioniPlafond(), Anno, Mese, TipoCalcolo, IdAttivitaIva,
                                       FlLiquidazione);
}

double TDMIBCge::CalcolaPlafondUtilizzato(int Anno, int MeseDa, int MeseA, const QString &IdAttivitaIva)
{
    // The period lies within one year, given as first and last month.
    return ::CalcolaPlafondUtilizzato(Database(), ImpostazioniPlafond(), Anno, MeseDa, MeseA, IdAttivitaIva);
}

double TDMIBCge::CalcolaPlafondVendite(int AnnoDa, int MeseDa, int AnnoA, int MeseA, const QString &IdAttivitaIva)
{
    // Start and end each have their own year, so the period may cross the turn of the year, for
    // instance from month 4 of 2023 to month 3 of 2024.
    return ::CalcolaPlafondVendite(Database(), ImpostazioniPlafond(), AnnoDa, MeseDa, AnnoA, MeseA, IdAttivitaIva);
}

double TDMIBCge::CalcolaVolumeAffari(int AnnoDa, int MeseDa, int AnnoA, int MeseA)
{
    return ::CalcolaVolumeAffari(Database(), ImpostazioniPlafond(), AnnoDa, MeseDa, AnnoA, MeseA);
}

double TDMIBCge::CalcolaCreditoIvaEstromesso(int Anno, int MeseDa, int MeseA)
{
    return ::CalcolaCreditoIvaEstromesso(Database(), ImpostazioniPlafond(), Anno, MeseDa, MeseA);
}
