// Commitments and availability: the stock procedure's progressives, the commitment movements of a
// document, the quantity still available of a product (now or at a delivery date), the checks of
// a row against it with the minimum levels, the warehouse-causal kind of a document causal and
// whether a product has a bill of materials.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas01.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QHash>

using namespace MagComune;

namespace
{

// The outputs of both stock procedures.
const char *const UsciteProgressivi =
    "@Esistenza:F:io;@ImpCli:F:io;@OrdFor:F:io;@ImpPrd:F:io;@OrdPrd:F:io;@Prenotato:F:io;@PrenotatoOrd:F:io";

// "Name:Kind[:direction]" declarations of each procedure's parameters, in the server's order.
const QHash<QString, QString> &ParametriProcedureMag()
{
    // Built once, on the first call, so the returned reference stays valid. In each item a missing
    // third part means plain input, as in "@TipoCalcolo:I", which is an integer input. An unknown
    // procedure name has no entry, and its lookup gives an empty text, hence no parameters at all.
    static const QHash<QString, QString> p = {
        {QStringLiteral("spGetProgressiviProdotti"),
         QStringLiteral("@RETURN_VALUE:I:ret;@TipoCalcolo:I;@IdProdotto:S;@IdVariante:S;@IdUbicazione:S;@IdLotto:S;"
                        "@IdFase:S;@IdMagazzino:I;@Esercizio:I;@FlImpOrd:I;@IdDimensioneD:S;") +
             QLatin1String(UsciteProgressivi)},
        {QStringLiteral("spGetProgressiviProdottiUP"),
         QStringLiteral("@RETURN_VALUE:I:ret;@IdUnitaProd:S;@FlTipoArt:I;@TipoCalcolo:I;@IdProdotto:S;@IdVariante:S;"
                        "@IdUbicazione:S;@IdLotto:S;@IdFase:S;@Esercizio:I;@FlImpOrd:I;@IdDimensioneD:S;") +
             QLatin1String(UsciteProgressivi)},
        {QStringLiteral("spAggiornaMovImpegniIC"), QStringLiteral("@RETURN_VALUE:I:ret;@TipoDoc:I;@KTesta:I")},
        {QStringLiteral("spAggiornaMovImpegniOF"), QStringLiteral("@RETURN_VALUE:I:ret;@TipoDoc:I;@KTesta:I")},
        {QStringLiteral("spAggiornaMovImpegniIP"), QStringLiteral("@RETURN_VALUE:I:ret;@TipoDoc:I;@KTesta:I")},
        {QStringLiteral("spAggiornaMovImpegniOP"), QStringLiteral("@RETURN_VALUE:I:ret;@TipoDoc:I;@KTesta:I")},
        {QStringLiteral("spAggiornaMovImpegniIPP"), QStringLiteral("@RETURN_VALUE:I:ret;@TipoDoc:I;@KTesta:I")},
        {QStringLiteral("spAggiornaMovImpegniOPP"), QStringLiteral("@RETURN_VALUE:I:ret;@TipoDoc:I;@KTesta:I")},
    };
    return p;
}

// Turns one declaration text into parameters, in the order of the text. "@Esistenza:F:io" becomes
// a float that goes in and comes back. The names keep their leading @ here while the code below
// asks for them without it, so it relies on ParamByName treating the two alike.
void DichiaraParametri(TParams &params, const QString &testo)
{
    for (const QString &voce : testo.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parti = voce.split(QLatin1Char(':'));
        // QStringList::value gives an empty string for a part that is not there, so a short item
        // cannot read out of range. Any kind other than S or F falls to integer, and any direction
        // other than ret or io falls to input.
        const QString genere = parti.value(1).toUpper();
        const TFieldType tipo = genere == QLatin1String("S")   ? ftString
                                : genere == QLatin1String("F") ? ftFloat
                                                               : ftInteger;
        const QString verso = parti.value(2).toLower();
        const TParamType pt = verso == QLatin1String("ret")  ? ptResult
                              : verso == QLatin1String("io") ? ptInputOutput
                                                             : ptInput;
        params.CreateParam(tipo, parti.value(0), pt);
    }
}

// False also when no cycle service is registered, so the stock code then works as without the
// production module.
bool ProduzioneAttiva() { return ServiziCicli() && ServiziCicli()->ModuloProduzione_Attivo(); }

// The units digit of a check kind: 1 and 2 one warehouse, 1 and 3 only warn.
int Unita(int tipo) { return tipo % 10; }

// Codes that differ only in case count as the same, and a null string equals an empty one.
bool StessoTesto(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void ImpostaTesto(TXStoredProc *sp, const char *nome, const QString &v)
{
    // An empty code is a text like any other, never NULL.
    sp->ParamByName(QLatin1String(nome))->SetAsString(v.isNull() ? QStringLiteral("") : v);
}

// An output the server leaves NULL counts as zero, so the sums made on it need no null test.
double Uscita(TXStoredProc *sp, const char *nome)
{
    TParam *p = sp->ParamByName(QLatin1String(nome));
    return p && !p->IsNull() ? p->AsFloat() : 0.0;
}

// The commitments and orders due by the delivery date, into the record.
void LeggiImpegniAllaData(TXSQLDataSet &q, TInternalGetProgressivi &r)
{
    // The caller must have set the query's parameters already. Only these four fields are
    // replaced; the stock on hand and the reserved quantity stay as the procedure gave them.
    q.Open();
    r.ImpCli = Numero(&q, QStringLiteral("ImpegnatoCli"));
    r.OrdFor = Numero(&q, QStringLiteral("OrdinatoFor"));
    r.ImpPrd = Numero(&q, QStringLiteral("ImpegnatoPrd"));
    r.OrdPrd = Numero(&q, QStringLiteral("OrdinatoPrd"));
    q.Close();
}

// What is committed goes out and what is ordered comes in. With stock 100, reserved 10, ImpCli 30,
// ImpPrd 5, OrdFor 20 and OrdPrd 0 the net answer is 75, and 85 when GiacNetta is false.
double Disponibile(const TInternalGetProgressivi &r, bool GiacNetta)
{
    return Arrotonda(DecimaliQuantita(),
                     r.Esistenza - (GiacNetta ? r.Prenotata : 0.0) - r.ImpCli - r.ImpPrd + r.OrdFor + r.OrdPrd);
}

// The minimum of the row check: 0 below FlCalcolaScorta 2 or without levels.
double MinimoDisponibilita(const TLivelliScorta &l, int IdMagazzino)
{
    // The first level that is set wins: minimum availability of the warehouse, then of the
    // product, then minimum stock of the warehouse, then of the product. Warehouse levels are
    // passed over when no warehouse is given.
    if (CalcolaScorta() < 2 || !l.Trovato)
        return 0;
    if (IdMagazzino != 0 && !Vale(l.DispMinimaMag, 0))
        return l.DispMinimaMag;
    if (!Vale(l.DispMinimaArt, 0))
        return l.DispMinimaArt;
    // Here "not set" is -1 and not 0 as above, so a warehouse minimum stock of 0 is a real answer
    // and hides the product's own. With both availabilities at 0, ScortaMinimaMag 0 and
    // ScortaMinimaArt 5, the result is 0.
    if (IdMagazzino != 0 && !Vale(l.ScortaMinimaMag, -1))
        return l.ScortaMinimaMag;
    return l.ScortaMinimaArt;
}

// The lines from the title on, shared by the row and the detail check.
QString RigheDisponibilita(int tipo, double richiesta, double disponibile, double minimo, TDateTime DataConsegna,
                           const QString &dataAl)
{
    QString m = QStringLiteral("\nDisponibilità di magazzino insufficiente\n");
    m += QStringLiteral("Quantità richiesta: ") + TestoQuantita(richiesta) + QLatin1Char('\n');
    if (tipo > 9)
        m += dataAl + Gma(DataConsegna) + QStringLiteral(": ") + TestoQuantita(disponibile) + QLatin1Char('\n');
    else
        m += QStringLiteral("Quantità disponibile: ") + TestoQuantita(disponibile) + QLatin1Char('\n');
    if (ConfrontaValori(Formati().GetDecimali(fnValoreIT), minimo, 0) != 0)
        m += QStringLiteral("Scorta minima: ") + TestoQuantita(minimo) + QLatin1Char('\n');
    // The shortage is measured against what is left above the minimum: 10 requested, 12 available
    // and a minimum of 5 leave 7 to use, so 3 are missing.
    m += QStringLiteral("Quantità mancante: ") + TestoQuantita(richiesta - (disponibile - minimo)) + QLatin1Char('\n');
    return m;
}

} // namespace

// --------------------------------------------------------------------------- the procedures

TXStoredProc *TDMIBMag::ProceduraMag(const QString &nome)
{
    // Each procedure object is made once and found again by its object name, which is why the name
    // is set right after creation. It is a child of this object, so callers must not delete it,
    // and it still holds the parameter values of its last run.
    auto *sp = findChild<TXStoredProc *>(nome, Qt::FindDirectChildrenOnly);
    if (!sp) {
        sp = new TXStoredProc(this);
        sp->setObjectName(nome);
        DichiaraParametri(sp->Params(), ParametriProcedureMag().value(nome));
        sp->SetStoredProcName(nome);
    }
    // The connection is read again at each call because a kept object may outlive the one it was
    // bound to. If it has changed, the object is closed before it is moved to the new one.
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    if (sp->Database() != db) {
        sp->Close();
        sp->SetDatabase(db);
    }
    return sp;
}

// --------------------------------------------------------------------------- progressives

void TDMIBMag::InitInternalGetProgressivi(TInternalGetProgressivi &Dati)
{
    // Prepares only the input keys. The quantities are not touched, since InternalGetProgressivi
    // assigns all seven of them on each normal return.
    Dati.IdUnitaProd.clear();
    Dati.FlTipoArt = -1;
    Dati.TipoCalcolo = 0;
    Dati.IdProdotto.clear();
    Dati.IdVariante.clear();
    Dati.IdUbicazione.clear();
    Dati.IdLotto.clear();
    Dati.IdFase.clear();
    Dati.IdDimensioneD.clear();
    Dati.IdMagazzino = 0;
    Dati.Esercizio = 0;
    Dati.FlImpOrd = 0;
}

void TDMIBMag::InternalGetProgressivi(TInternalGetProgressivi &Dati)
{
    TInternalGetProgressivi &r = Dati;
    // Without a product the answer is all zeros, and the database is not reached.
    if (r.IdProdotto.isEmpty()) {
        r.Esistenza = r.ImpCli = r.OrdFor = r.ImpPrd = r.OrdPrd = r.Prenotata = r.PrenotataOrd = 0;
        return;
    }
    // A production unit counts only while the production module is active; otherwise it is ignored
    // and the warehouse is used. The choice also decides which parameters may be set: the UP
    // procedure declares no IdMagazzino, and the other one declares neither IdUnitaProd nor
    // FlTipoArt.
    const bool unita = ProduzioneAttiva() && !r.IdUnitaProd.isEmpty();
    TXStoredProc *sp =
        ProceduraMag(unita ? QStringLiteral("spGetProgressiviProdottiUP") : QStringLiteral("spGetProgressiviProdotti"));
    sp->Close();
    if (unita) {
        ImpostaTesto(sp, "IdUnitaProd", r.IdUnitaProd);
        sp->ParamByName(QStringLiteral("FlTipoArt"))->SetAsInteger(r.FlTipoArt);
    } else {
        sp->ParamByName(QStringLiteral("IdMagazzino"))->SetAsInteger(r.IdMagazzino);
    }
    sp->ParamByName(QStringLiteral("TipoCalcolo"))->SetAsInteger(r.TipoCalcolo);
    ImpostaTesto(sp, "IdProdotto", r.IdProdotto);
    ImpostaTesto(sp, "IdVariante", r.IdVariante);
    // The location is passed on only if TestUbicazione accepts it for this product and warehouse.
    // Otherwise an empty text is sent, and this must be done explicitly because the reused object
    // would keep the location of the previous call.
    ImpostaTesto(sp, "IdUbicazione",
                 !r.IdUbicazione.isEmpty() && TestUbicazione(r.IdProdotto, r.IdMagazzino, -1) ? r.IdUbicazione
                                                                                                : QString());
    ImpostaTesto(sp, "IdLotto", r.IdLotto);
    ImpostaTesto(sp, "IdFase", r.IdFase);
    sp->ParamByName(QStringLiteral("Esercizio"))->SetAsInteger(r.Esercizio);
    sp->ParamByName(QStringLiteral("FlImpOrd"))->SetAsInteger(r.FlImpOrd);
    // Without the MBAS module the dimension is blanked, whatever the caller put in the record.
    ImpostaTesto(sp, "IdDimensioneD", ModuloAttivo(QStringLiteral("MBAS")) ? r.IdDimensioneD : QString());
    // These parameters travel both ways, so they are zeroed before each run; otherwise the results
    // of the previous product would be sent to the server as input.
    for (const char *n : {"Esistenza", "ImpCli", "OrdFor", "ImpPrd", "OrdPrd", "Prenotato", "PrenotatoOrd"})
        sp->ParamByName(QLatin1String(n))->SetAsFloat(0);
    sp->ExecProc();
    r.Esistenza = Uscita(sp, "Esistenza");
    r.ImpCli = Uscita(sp, "ImpCli");
    r.OrdFor = Uscita(sp, "OrdFor");
    r.ImpPrd = Uscita(sp, "ImpPrd");
    r.OrdPrd = Uscita(sp, "OrdPrd");
    r.Prenotata = Uscita(sp, "Prenotato");
    r.PrenotataOrd = Uscita(sp, "PrenotatoOrd");
    sp->Close();
}

bool TDMIBMag::MagazzinoEsclusoDisp(int IdMagazzino, int TipoCheck)
{
    // Only the kinds 1 and 2 exactly, not 11 and 12, can lead to an exclusion. A caller that wants
    // the dated kinds treated alike has to pass their units digit, as the two checks do for
    // document type 2.
    if (IdMagazzino == 0 || (TipoCheck != 1 && TipoCheck != 2))
        return false;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLMagEsclusoDisp"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(IdMagazzino);
    q->Open();
    // A warehouse that the query does not find counts as not excluded.
    const bool escluso = !q->Eof() && Intero(q, QStringLiteral("FlEscludiGiacDisp")) == 1;
    q->Close();
    return escluso;
}

void TDMIBMag::InitGetProgressiviArt(TGetProgressiviArt &Dati)
{
    Dati.IdProdotto.clear();
    Dati.IdVariante.clear();
    Dati.Gruppo.clear();
    Dati.IdLotto.clear();
    Dati.IdFase.clear();
    Dati.IdDimensioneD.clear();
    Dati.IdMagazzino = 0;
    Dati.DataElab = 0;
    Dati.CKOrdCli = Dati.CKOrdFor = Dati.CKImpPrd = Dati.CKOrdPrd = false;
}

// --------------------------------------------------------------------------- commitment movements

bool TDMIBMag::AggiornaMovImpegno(int TipoDocumento, int KTesta, int FlAzione)
{
    // Any standard exception, the one for invalid parameters included, ends as a warning on screen
    // and a false result, so the caller learns of a failure only from the return value.
    try {
        const bool produzione = ProduzioneAttiva();
        // One row for each value of FlAzione: the document types it accepts, the procedure that
        // rebuilds its movements and whether the company's configuration manages it.
        struct TFamiglia {
            int Azione;
            QList<int> Tipi;
            const char *Procedura;
            bool Gestita;
        };
        // Reads one configuration flag through a pointer to member. With no company configuration
        // loaded each flag is false, so no procedure is run.
        const auto cfg = [](bool (TXKP7ConfigSBAS01::*f)() const) {
            return ConfigDitta && (ConfigDitta->SBAS01().*f)();
        };
        // A document type may stand in several rows. With FlAzione -1, type 2 concerns actions 0
        // and 2, and type 5 actions 2 and 3. The production module widens the last two lists and
        // also switches their procedures to the IPP and OPP variants.
        const TFamiglia famiglie[] = {
            {0, {2, 3}, "spAggiornaMovImpegniIC", cfg(&TXKP7ConfigSBAS01::FlGesImpegnatoC)},
            {1, {12}, "spAggiornaMovImpegniOF", cfg(&TXKP7ConfigSBAS01::FlGesOrdinatoF)},
            {2, produzione ? QList<int>{2, 5, 22, 33} : QList<int>{2, 5, 22},
             produzione ? "spAggiornaMovImpegniIPP" : "spAggiornaMovImpegniIP", cfg(&TXKP7ConfigSBAS01::FlGesImpegnatoP)},
            {3, produzione ? QList<int>{5, 12, 22, 31, 32} : QList<int>{5, 12, 22},
             produzione ? "spAggiornaMovImpegniOPP" : "spAggiornaMovImpegniOP", cfg(&TXKP7ConfigSBAS01::FlGesOrdinatoP)},
        };
        // The test of the arguments leaves the configuration out on purpose of the result: type 2
        // with action 1 is an error, while type 12 with action 1 and FlGesOrdinatoF off is valid,
        // does nothing and returns true. Type 33 is valid only with the production module.
        bool valida = false;
        for (const TFamiglia &f : famiglie)
            valida = valida || ((FlAzione == -1 || FlAzione == f.Azione) && f.Tipi.contains(TipoDocumento));
        if (!valida)
            throw EXError(QStringLiteral("Parametri non validi per la funzione AggiornaMovImpegno"));
        for (const TFamiglia &f : famiglie) {
            if ((FlAzione != -1 && FlAzione != f.Azione) || !f.Tipi.contains(TipoDocumento) || !f.Gestita)
                continue;
            TXStoredProc *sp = ProceduraMag(QLatin1String(f.Procedura));
            sp->Close();
            sp->ParamByName(QStringLiteral("TipoDoc"))->SetAsInteger(TipoDocumento);
            sp->ParamByName(QStringLiteral("KTesta"))->SetAsInteger(KTesta);
            sp->ExecProc();
            sp->Close();
        }
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Errore in aggiornamento movimenti impegno: ") + TestoEccezione(e), mtWarning,
                        mbOK);
        return false;
    }
    return true;
}

// --------------------------------------------------------------------------- availability

void TDMIBMag::InitParamCheckDisponibile(TXParamCheckDisp &ParamCheck)
{
    // Empties the memory of the last tested row. As a row to be tested has a product code, it will
    // differ from this empty one and be tested in full.
    ParamCheck.IdProdotto.clear();
    ParamCheck.IdUM.clear();
    ParamCheck.Quantita = 0;
    ParamCheck.IdMagazzino = 0;
    ParamCheck.DataConsegna = 0;
}

double TDMIBMag::LeggiQtaDisponibile(int TipoCalcolo, const QString &IdProdotto, int IdMagazzino,
                                     TDateTime DataConsegna, TDateTime DataDocumento, bool GiacNetta)
{
    // The year whose stock is read follows from the document's date, not from the delivery date.
    const int esercizio = EsercizioLettura(DataDocumento);
    TInternalGetProgressivi r;
    InitInternalGetProgressivi(r);
    r.TipoCalcolo = 0;
    r.IdProdotto = IdProdotto;
    r.Esercizio = esercizio;
    // Kinds ending in 1 or 2 look at one warehouse; for the others the 0 set by the initialisation
    // stays in the record.
    if (Unita(TipoCalcolo) == 1 || Unita(TipoCalcolo) == 2)
        r.IdMagazzino = IdMagazzino;
    r.FlImpOrd = TipoCalcolo < 10 ? 1 : 0;
    InternalGetProgressivi(r);
    // For the dated kinds the stock on hand still comes from the procedure, while commitments and
    // orders are replaced by those due by the delivery date. The query takes the warehouse from
    // the record, not from the argument, so both readings cover the same scope: kind 12 sends the
    // warehouse and kind 13 sends 0.
    if (TipoCalcolo > 10) {
        TXSQLDataSet *q = SQL(QStringLiteral("XSQLMovImpegno"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto);
        q->Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(r.IdMagazzino);
        q->Params.ParamByName(QStringLiteral("DataConsegna")).SetAsDateTime(DataConsegna);
        LeggiImpegniAllaData(*q, r);
    }
    return Disponibile(r, GiacNetta);
}

double TDMIBMag::LeggiQtaDisponibileDettaglio(int TipoCalcolo, const TDatiLotti &DatiLotto, TDateTime DataConsegna,
                                              TDateTime /*DataDocumento*/, bool GiacNetta)
{
    // Works on a copy, so that blanking the dimension does not change the caller's lot data.
    TDatiLotti d = DatiLotto;
    if (!ModuloAttivo(QStringLiteral("MBAS")))
        d.IdDimensioneD.clear();
    // The year is taken from the date inside the lot data.
    const int esercizio = EsercizioLettura(d.DataDoc);
    TInternalGetProgressivi r;
    InitInternalGetProgressivi(r);
    // The last argument is true for the kinds limited to one warehouse, the same rule as in
    // LeggiQtaDisponibile.
    ChiaviDettaglio(r, d, 1, esercizio, Unita(TipoCalcolo) == 1 || Unita(TipoCalcolo) == 2);
    r.FlImpOrd = TipoCalcolo < 10 ? 1 : 0;
    InternalGetProgressivi(r);
    if (TipoCalcolo > 10) {
        TXSQLDataSet *q = SQL(QStringLiteral("XSQLMovImpegnoDett"));
        q->Close();
        // Same rule as ImpostaTesto: a null string goes to the query as an empty text and not as
        // NULL.
        const auto testo = [q](const char *nome, const QString &v) {
            q->Params.ParamByName(QLatin1String(nome)).SetAsString(v.isNull() ? QStringLiteral("") : v);
        };
        testo("IdProdotto", d.Prodotto);
        q->Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(r.IdMagazzino);
        testo("IdVariante", d.IdVariante);
        testo("Gruppo", d.Gruppo);
        testo("IdLotto", d.IdLotto);
        q->Params.ParamByName(QStringLiteral("DataConsegna")).SetAsDateTime(DataConsegna);
        LeggiImpegniAllaData(*q, r);
    }
    return Disponibile(r, GiacNetta);
}

bool TDMIBMag::ControlloDisponibilita(int TipoDoc, TXParamCheckDisp &ParamCheck, const QString &IdProdotto,
                                      const QString &IdUM, int IdMagazzino, int FlCheckDisponibilita,
                                      double FattConvProd, double Qta, int TipoRigo, int StatoRigo,
                                      TDateTime DataConsegna, TDateTime DataDocumento, int KOrdineR, double QtaSaldo)
{
    const int dec = DecimaliQuantita();
    const int tipo = FlCheckDisponibilita;
    // Rows with no product, no warehouse, a quantity that rounds to zero or a state other than 2
    // pass at once, and leave the memory in ParamCheck as it was.
    if (IdProdotto.isEmpty() || IdMagazzino == 0 || ConfrontaValori(dec, Qta, 0) == 0 || StatoRigo != 2)
        return true;

    // The warehouse matters for the kinds bound to one, and also from CalcolaScorta 2 on, because
    // the minimum may then differ by warehouse. With kind 3 and CalcolaScorta 1, changing only the
    // warehouse does not cause a new test.
    const bool perMagazzino = tipo == 1 || tipo == 2 || tipo == 11 || tipo == 12 || CalcolaScorta() >= 2;
    // A row equal to the last one tested passes without a new reading, so the user does not get
    // the same warning again each time the row is checked. The delivery date counts only for the
    // dated kinds.
    const bool nuovo = !StessoTesto(IdProdotto, ParamCheck.IdProdotto) || !StessoTesto(IdUM, ParamCheck.IdUM) ||
                       ConfrontaValori(dec, Qta, ParamCheck.Quantita) != 0 ||
                       (perMagazzino && IdMagazzino != ParamCheck.IdMagazzino) ||
                       (tipo > 10 && !Vale(DataConsegna, ParamCheck.DataConsegna));
    if (!nuovo)
        return true;
    // Stored before the outcome is known: rows that pass or only warn are remembered, and the
    // refusal at the end clears the memory again.
    ParamCheck.IdProdotto = IdProdotto;
    ParamCheck.IdUM = IdUM;
    ParamCheck.Quantita = Qta;
    ParamCheck.IdMagazzino = IdMagazzino;
    ParamCheck.DataConsegna = DataConsegna;

    if (!TipoRigoConProdotto(TipoDoc, 99, TipoRigo))
        return true;
    // The null last argument asks for levels without a variant; the detail check passes one.
    const TLivelliScorta livelli =
        LeggiLivelliScorta(*SQL(QStringLiteral("XSQLArticoliScorte")), IdProdotto, IdMagazzino, nullptr);
    if (livelli.Trovato && TipoCaricoSenzaGiacenza(livelli.FlTipoCarico))
        return true;
    // For document type 2 the kind is cut to its units digit, so 12 is looked up as 2; for other
    // documents 12 stays 12 and the exclusion does not apply.
    if (MagazzinoEsclusoDisp(IdMagazzino, TipoDoc == 2 ? Unita(tipo) : tipo))
        return true;
    const double disponibile = LeggiQtaDisponibile(tipo, IdProdotto, IdMagazzino, DataConsegna, DataDocumento, true);
    // A row linked to an order row is tested as the caller's QtaSaldo says.
    double richiesta = KOrdineR != 0 ? Qta - (Qta + QtaSaldo) : Qta;
    // For a linked row the expression comes down to minus QtaSaldo: with Qta 10 and QtaSaldo -4 it
    // is 10 - 6 = 4. A saldo of 0 leaves nothing to test.
    if (ConfrontaValori(dec, richiesta, 0) == 0)
        return true;
    // Converts the requested quantity in place, so it must come before the comparison and the
    // message. If the conversion fails the check stops with an error rather than compare
    // quantities in different units.
    if (!ConvQuantitaProdotto(IdProdotto, IdUM, FattConvProd, richiesta, false))
        throw EXError(QStringLiteral("Impossibile convertire la quantità per controllare le giacenze"));
    // The request may use the stock down to the minimum, but not below: with 20 available and a
    // minimum of 5, a request of 15 passes and one of 16 fails with 1 missing.
    const double minimo = MinimoDisponibilita(livelli, IdMagazzino);
    if (ConfrontaValori(dec, disponibile - minimo, richiesta) >= 0)
        return true;

    QString m = QStringLiteral("Articolo <") + IdProdotto + QStringLiteral(">\n");
    if (Unita(tipo) == 1 || Unita(tipo) == 2)
        m += QStringLiteral(" Magazzino <") + QString::number(IdMagazzino) + QStringLiteral(">\n");
    m += RigheDisponibilita(tipo, richiesta, disponibile, minimo, DataConsegna,
                            QStringLiteral("Quantita disponibile al "));
    // Kind 0 gets no message, but its units digit is neither 1 nor 3, so a shortage still returns
    // false.
    if (tipo > 0)
        MostraMessaggio(m, mtWarning, mbOK);
    // The kinds that only warn accept the row and keep it in memory, so the warning is not
    // repeated until something in the row changes.
    if (Unita(tipo) == 1 || Unita(tipo) == 3)
        return true;
    // After a refusal the memory is emptied, so the same row entered again is tested again instead
    // of passing as already seen.
    InitParamCheckDisponibile(ParamCheck);
    return false;
}

bool TDMIBMag::ControlloDisponibilitaDettaglio(int TipoDoc, const TDatiLotti &DatiLotto, int FlCheckDisponibilita,
                                               int TipoRigo, int StatoRigo, TDateTime DataConsegna)
{
    const TDatiLotti &d = DatiLotto;
    // Follows the same steps as the row check but keeps no memory of the last row, so each call
    // reads the stock again, and the whole quantity is tested with no regard to a linked order.
    const int dec = DecimaliQuantita();
    const int tipo = FlCheckDisponibilita;
    if (d.Prodotto.isEmpty() || d.IdMagazzino == 0 || ConfrontaValori(dec, d.Quantita, 0) == 0 || StatoRigo != 2)
        return true;
    if (!TipoRigoConProdotto(TipoDoc, 99, TipoRigo))
        return true;
    // Passing the variant lets the levels carry the variant's own minimums, used further down.
    const TLivelliScorta livelli =
        LeggiLivelliScorta(*SQL(QStringLiteral("XSQLArticoliScorteV")), d.Prodotto, d.IdMagazzino, &d.IdVariante);
    if (livelli.Trovato && TipoCaricoSenzaGiacenza(livelli.FlTipoCarico))
        return true;
    if (MagazzinoEsclusoDisp(d.IdMagazzino, TipoDoc == 2 ? Unita(tipo) : tipo))
        return true;
    const double disponibile = LeggiQtaDisponibileDettaglio(tipo, d, DataConsegna, d.DataDoc, true);
    double richiesta = d.Quantita;
    if (!ConvQuantitaProdotto(d.Prodotto, d.IdUM, d.FattConvProd, richiesta, false))
        throw EXError(QStringLiteral("Impossibile convertire la quantità per controllare le giacenze"));

    // A minimum applies only to the product or variant as a whole. Once a lot or a location is
    // named it stays 0, and the detail may be used up completely.
    double minimo = 0;
    if (d.IdLotto.isEmpty() && d.Gruppo.isEmpty()) {
        // Here -1 stands for "no variant minimum", so 0 is a valid one. The level for variant and
        // warehouse comes first, then that of the variant: -1 and 8 give 8. If both are -1, the
        // rule of the row check decides.
        double variante = -1;
        if (!d.IdVariante.isEmpty() && CalcolaScorta() >= 2 && livelli.Trovato)
            variante = !Vale(livelli.ScortaMinimaVarMag, -1) ? livelli.ScortaMinimaVarMag : livelli.ScortaMinimaVar;
        minimo = Vale(variante, -1) ? MinimoDisponibilita(livelli, d.IdMagazzino) : variante;
    }
    if (ConfrontaValori(dec, disponibile - minimo, richiesta) >= 0)
        return true;

    QString m = QStringLiteral("Articolo <") + d.Prodotto + QStringLiteral(">\n");
    RigaMessaggio(m, " ", "Variante", d.IdVariante);
    RigaMessaggio(m, " ", "Ubicazione", d.Gruppo);
    RigaMessaggio(m, " ", "Lotto", d.IdLotto);
    RigaMessaggio(m, " ", "Dettaglio", d.IdDimensioneD);
    if (Unita(tipo) == 1 || Unita(tipo) == 2)
        m += QStringLiteral(" Magazzino <") + QString::number(d.IdMagazzino) + QStringLiteral(">\n");
    m += RigheDisponibilita(tipo, richiesta, disponibile, minimo, DataConsegna,
                            QStringLiteral("Quantità disponibile al "));
    if (tipo > 0)
        MostraMessaggio(m, mtInformation, mbOK);
    // Kinds ending in 1 or 3 let the detail through after the message; the others refuse it.
    return Unita(tipo) == 1 || Unita(tipo) == 3;
}

// --------------------------------------------------------------------------- causals and bills

int TDMIBMag::CausaleMagazzinoTipoCausale(int TipoDocumento, const QString &IdCausale, int TipoRigo)
{
    // Where the warehouse causal comes from, and the answer when none is found.
    QString lookup;
    // When true, a warehouse causal specific to the row type may replace the one found on the
    // document causal.
    bool sostituzione = false;
    int risultato = 0;
    // The number set here is only the fallback. Document type 0 with an unknown causal gives 1,
    // type 10 gives 0. Types 3 and 16 name no lookup, so their answer is always 1.
    switch (TipoDocumento) {
    case 0: lookup = QStringLiteral("lkCausBolleCli"); sostituzione = true; risultato = 1; break;
    case 1: lookup = QStringLiteral("lkCausFattCli"); sostituzione = true; risultato = 1; break;
    case 6: lookup = QStringLiteral("lkCausaliVendita"); sostituzione = true; risultato = 1; break;
    case 10: lookup = QStringLiteral("lkCausBolleFor"); sostituzione = true; break;
    case 11: lookup = QStringLiteral("lkCausFattFor"); sostituzione = true; break;
    case 20: lookup = QStringLiteral("lkCLVCausaliBolle"); sostituzione = true; risultato = 1; break;
    case 13: lookup = QStringLiteral("lkCausFattAut"); break;
    case 34: lookup = QStringLiteral("lkPRDCausaliBP"); risultato = 1; break;
    case 3:
    case 16: risultato = 1; break;
    default: break;
    }
    QString causaleMag;
    // For these documents the causal received is already the warehouse causal and needs no
    // translation.
    if (TipoDocumento == 23 || TipoDocumento == 32 || TipoDocumento == 99 || TipoDocumento == 199 ||
        TipoDocumento == 201)
        causaleMag = IdCausale;
    try {
        if (!lookup.isEmpty() && !IdCausale.isEmpty()) {
            // The production causals are the module's own lookup, the document causals the company's.
            TXlkTable *lk = TipoDocumento == 34 ? Lookup(lookup) : DMIBase ? DMIBase->Lookup(lookup) : nullptr;
            if (lk && lk->Locate(QStringLiteral("IdCausale"), IdCausale, {})) {
                causaleMag = Testo(lk, QStringLiteral("IdCausaleMaga"));
                if (sostituzione) {
                    // The search is by document type, causal and row type together, and it
                    // replaces the general warehouse causal only when such a row exists. It is
                    // reached only if the document causal itself was found.
                    TXlkTable *scar = Lookup(QStringLiteral("lkCausaliMagScar"));
                    if (scar->Locate(QStringLiteral("FlTipoDocumento;IdCausale;TipoRigo"),
                                     QVariantList{TipoDocumento, IdCausale, TipoRigo}, {}))
                        causaleMag = Testo(scar, QStringLiteral("IdCausaleMaga"));
                }
            }
        }
    } catch (const std::exception &) {
        // A lookup that cannot be read leaves what was found so far.
    }
    // A separate try, so that a failure above still lets a causal already found be translated. If
    // this lookup fails or finds nothing, the fallback from the switch is returned.
    try {
        TXlkTable *mag = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausMagaz")) : nullptr;
        // A causal that is found decides even when its kind is 0, overriding a fallback of 1.
        if (!causaleMag.isEmpty() && mag && mag->Locate(QStringLiteral("IdCausale"), causaleMag, {}))
            risultato = Intero(mag, QStringLiteral("FlTipoCausale"));
    } catch (const std::exception &) {
    }
    return risultato;
}

bool TDMIBMag::ProdottoHasDB(const QString &IdProdotto, TDateTime DataElab)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // A local dataset, released on every way out, including an exception while the query is
    // opened.
    TXSQLDataSet q;
    q.SetSQLConnection(db);
    // The module in use decides the table: production sheets or the plain bill of materials. Both
    // ends of the validity period are included, so a bill that starts or ends exactly on DataElab
    // counts, while an expired one does not.
    q.SetCommandText(ProduzioneAttiva()
                         ? QStringLiteral("SELECT COUNT(*) FROM PRDArticoliSchedeT WHERE IdProdotto = :IdProdotto AND "
                                          "DataInizio <= :Data AND DataFine >= :Data")
                         : QStringLiteral("SELECT COUNT(*) FROM DistintaBase WHERE IdProdotto = :IdProdotto AND "
                                          "DataInizio <= :Data AND DataFine >= :Data"));
    q.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto.isNull() ? QStringLiteral("")
                                                                                       : IdProdotto);
    q.Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(DataElab);
    q.Open();
    const bool trovato = !q.Eof() && q.Fields().at(0)->AsInteger() > 0;
    q.Close();
    return trovato;
}
