// The users and operators of production units, routing of products to units, their calendars,
// the delivery times and the production log.
#include "erp/production/dmis_prb.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "platform/cartelle_speciali.h"
#include "ui/forms/messaggi.h"

#include <QDateTime>
#include <QElapsedTimer>

namespace
{
// A unit bound as an empty text, never as NULL, which would match no row.
QString CodiceUnita(const QString &testo) { return testo.isNull() ? QStringLiteral("") : testo; }

// Runs a query already given its parameters and tells whether the first field of its first row is
// above zero. No row gives false. The query is closed again, so the next caller can set its
// parameters anew.
bool ContaMaggioreDiZero(TXSQLDataSet *q)
{
    q->Open();
    const bool si = !q->Eof() && !q->Fields().isEmpty() && q->Fields().first()->AsInteger() > 0;
    q->Close();
    return si;
}
} // namespace

// True when the query counts at least one link between the user and the unit.
bool TDMISPrb::TestUtenteXUnitaProd(int IdUtente, const QString &IdUnitaprod)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestUteXUP"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(IdUtente);
    q->Params.ParamByName(QStringLiteral("IdUnitaProd")).SetAsString(CodiceUnita(IdUnitaprod));
    return ContaMaggioreDiZero(q);
}

// The same test for operators. It takes a number, so a caller holding a text code must convert it
// first, as ValidaOperatoreMov does.
bool TDMISPrb::TestOperatoreXUnitaProd(int IdOperatore, const QString &IdUnitaprod)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestOpeXUP"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdOperatore")).SetAsInteger(IdOperatore);
    q->Params.ParamByName(QStringLiteral("IdUnitaProd")).SetAsString(CodiceUnita(IdUnitaprod));
    return ContaMaggioreDiZero(q);
}

// Starts from the unit in the settings. Only with multiple units enabled does the first row of the
// user's query replace it, and a user with no row keeps the unit of the settings.
QString TDMISPrb::ProponiUnitaProdXUtente(int IdUtente)
{
    const TImpostazioniPrb imp = LeggiImpostazioniPrb();
    QString unita = imp.IdUnitaProd;
    if (!imp.FlUnitaProdMultiple)
        return unita;
    TXQuery *q = FDataSet->Query(QStringLiteral("qUTXUtente"));
    q->Close();
    q->Params().ParamByName(QStringLiteral("IdUtente")).SetAsInteger(IdUtente);
    q->Open();
    if (!q->Eof())
        unita = q->FieldByName(QStringLiteral("IdUnitaProd"))->AsString();
    q->Close();
    return unita;
}

// ---------------------------------------------------------------------------- checks of units and operators

namespace
{
// On success the lookup is left on the row found, and callers read its other fields straight
// after. A missing lookup counts as not found.
bool CodiceInLookup(TDataSet *lk, const QString &campo, const QVariant &valore)
{
    return lk && lk->Locate(campo, valore, {});
}

// The company's warehouse exists: a work-in-progress warehouse must be one of them.
bool MagazzinoEsistente(int IdMagazzino)
{
    TDataSet *magazzini = DMIBase ? DMIBase->Lookup(QStringLiteral("lkMagazzini")) : nullptr;
    return CodiceInLookup(magazzini, QStringLiteral("IdMagazzino"), IdMagazzino);
}

// A field that is missing or null reads as 0, which the callers take as not set.
int InteroDi(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
} // namespace

// The unit must first exist in the lookup, then be enabled for the user. Each refusal shows its
// own warning and returns false; a null field is refused by the first check, with an empty code in
// the message.
bool TDMISPrb::ValidaUnitaProdUtente(TField *FIdUnitaProd, int IdUtente)
{
    return EseguiConAvvisoPrb([&] {
        TDataSet *unita = FDataSet->Lookup(QStringLiteral("lkPRDUnitaProd"));
        if (!FIdUnitaProd || !ValidaCampoLookup(*unita, *FIdUnitaProd, false, QStringLiteral("IdUnitaProd"), 0, false)) {
            MostraMessaggio(QStringLiteral("Unità produttiva <%1> non valida").arg(FIdUnitaProd ? FIdUnitaProd->AsString() : QString()),
                            mtWarning, mbOK);
            return false;
        }
        const QString codice = FIdUnitaProd->AsString();
        if (!TestUtenteXUnitaProd(IdUtente, codice)) {
            MostraMessaggio(QStringLiteral("Utente <%1> non abilitato ad operare su questa unità produttiva <%2>")
                                .arg(QString::number(IdUtente), codice),
                            mtWarning, mbOK);
            return false;
        }
        return true;
    });
}

// Unlike the unit check above, this one reports a refusal by throwing. An empty operator is
// accepted, and an empty AUnitaProd skips the check on the unit.
void TDMISPrb::ValidaOperatoreMov(TField *ACampo, const QString &AUnitaProd, TDateTime ADataMov)
{
    const QString codice = ACampo ? ACampo->AsString().trimmed() : QString();
    if (codice.isEmpty())
        return;
    TDataSet *operatori = FDataSet->Lookup(QStringLiteral("lkPRDOperatori"));
    if (!CodiceInLookup(operatori, QStringLiteral("IdOperatore"), codice))
        throw EXError(QStringLiteral("Operatore <%1> non esistente").arg(codice));
    // The obsolete date matters only when a movement date is given and FlUtilizzo is 1; both
    // fields are read from the row the search above stopped on.
    if (ADataMov > 0 && InteroDi(operatori, "FlUtilizzo") == 1) {
        TField *obsoleto = operatori->FindField(QStringLiteral("DataObsoleto"));
        const TDateTime dal = obsoleto && !obsoleto->IsNull() ? obsoleto->AsDateTime() : 0;
        // Times are dropped on both sides and the day itself is included: with an obsolete date of
        // 10 March, a movement on the 9th passes and one on the 10th at 08:00 is refused.
        if (dal > 0 && DateOf(ADataMov) >= DateOf(dal)) {
            QString testo;
            DataInTesto(8, testo, dal);
            throw EXError(QStringLiteral("L'operatore risulta obsoleto dal %1").arg(testo));
        }
    }
    if (!AUnitaProd.isEmpty()) {
        // Units enable operators by number: a code that is none is enabled nowhere.
        bool numerico = false;
        const int numero = codice.toInt(&numerico);
        if (!numerico || !TestOperatoreXUnitaProd(numero, AUnitaProd))
            throw EXError(QStringLiteral("Operatore non abilitato su unità produttiva collegata ad ODL"));
    }
}

// Looks for a warehouse on the resource, then on its department, and returns 0 when neither gives
// one.
int TDMISPrb::LeggiMagazzinoRisorsa(const QString &IdRisorsa)
{
    TDataSet *risorse = FDataSet->Lookup(QStringLiteral("lkPRDRisorse"));
    if (!CodiceInLookup(risorse, QStringLiteral("IdRisorsa"), IdRisorsa))
        return 0;
    const int proprio = InteroDi(risorse, "IdMagazzinoWIP");
    // A number that is not among the company's warehouses is treated as not set, so the search
    // goes on to the department.
    if (proprio != 0 && MagazzinoEsistente(proprio))
        return proprio;
    const QString reparto = risorse->FieldByName(QStringLiteral("IdReparto"))->AsString();
    TDataSet *reparti = FDataSet->Lookup(QStringLiteral("lkPRDReparti"));
    if (!CodiceInLookup(reparti, QStringLiteral("IdReparto"), reparto))
        return 0;
    const int delReparto = InteroDi(reparti, "IdMagazzinoWIP");
    return delReparto != 0 && MagazzinoEsistente(delReparto) ? delReparto : 0;
}

// ---------------------------------------------------------------------------- routing and calendars

bool TDMISPrb::GestioneInstradamento(int TipoOp, int IdMagazzino, const QString &IdProdotto, QString &IdUnitaProd)
{
    // With TipoOp 1 the caller asks whether the product is routed to the given unit, so the unit
    // cannot be empty. With 0 an empty unit is bound and the one found is handed back.
    if (TipoOp == 1 && IdUnitaProd.isEmpty()) {
        MostraMessaggio(QStringLiteral("Errore in passaggio parametri: unità produttiva da controllare vuota"), mtWarning,
                        mbOK);
        return false;
    }
    TXQuery *q = FDataSet->Query(QStringLiteral("qInstradamento"));
    q->Close();
    // The text is set before the values are bound, since the parameters belong to the statement.
    q->SetSQL(TestoIstruzionePrb(Database(), "qInstradamento"));
    q->Params().ParamByName(QStringLiteral("IdUnitaProd")).SetAsString(TipoOp == 1 ? IdUnitaProd : QStringLiteral(""));
    q->Params().ParamByName(QStringLiteral("IdProdotto")).SetAsString(IdProdotto.isNull() ? QStringLiteral("") : IdProdotto);
    q->Params().ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(IdMagazzino);
    q->Open();
    const bool trovato = !q->Eof();
    const QString unita = trovato ? q->FieldByName(QStringLiteral("IdUnitaProd"))->AsString() : QString();
    q->Close();
    // Only the search writes to IdUnitaProd, and it empties it when nothing is found;
    // LeggiCalendarioUP counts on that to fall back to the company's calendar.
    if (TipoOp == 0)
        IdUnitaProd = unita;
    return trovato;
}

// The company's calendar is the starting value, and only a unit with a calendar of its own
// replaces it.
QString TDMISPrb::LeggiCalendarioUP(const QString &IdProdotto, int IdMagazzino, const QString &IdUnitaProd)
{
    QString calendario = LeggiImpostazioniPrb().IdCalendarioAzienda;
    QString unita = IdUnitaProd;
    // The unit is searched by routing only when none was given and there is a product or a
    // warehouse to search by. The result of the call is ignored because an empty unit already says
    // that none was found.
    if (unita.isEmpty() && (!IdProdotto.isEmpty() || IdMagazzino != 0))
        GestioneInstradamento(0, IdMagazzino, IdProdotto, unita);
    if (unita.isEmpty())
        return calendario;
    TDataSet *unitaProd = FDataSet->Lookup(QStringLiteral("lkPRDUnitaProd"));
    // A unit that is not in the lookup, or has an empty calendar, leaves the company's one in
    // place.
    if (CodiceInLookup(unitaProd, QStringLiteral("IdUnitaProd"), unita)) {
        const QString proprio = unitaProd->FieldByName(QStringLiteral("IdCalendario"))->AsString();
        if (!proprio.isEmpty())
            calendario = proprio;
    }
    return calendario;
}

// ---------------------------------------------------------------------------- delivery times

namespace
{
// When empty, OrologioPrb uses the system timer. It is shared by the whole process.
std::function<qint64()> FOrologioPrb;

// Milliseconds since the first call, which starts the timer. Only the difference between two
// readings has a meaning; it is not a time of day.
qint64 OrologioSistema()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

// The current row when it already has the key, else the index search.
int GiorniConsegna(TXClientDataSet *cds, const QString &zona, const QString &tipo, const QString &conto, int destinazione)
{
    // All four key fields must match, text without regard to case. The record count is tested
    // first because an empty dataset has no row to read.
    if (cds->RecordCount() > 0 && cds->FieldByName(QStringLiteral("IdZonaConsegna"))->AsString().compare(zona, Qt::CaseInsensitive) == 0 &&
        cds->FieldByName(QStringLiteral("IdContoTp"))->AsString().compare(tipo, Qt::CaseInsensitive) == 0 &&
        cds->FieldByName(QStringLiteral("IdConto"))->AsString().compare(conto, Qt::CaseInsensitive) == 0 &&
        cds->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger() == destinazione)
        return cds->FieldByName(QStringLiteral("NumGiorni"))->AsInteger();
    // The values must follow the order of the index fields set in CalcolaTempiConsegna. A key that
    // is not found gives 0 days, which sends the caller to its next, more general key.
    if (!cds->FindKey(QVariantList{zona, tipo, conto, destinazione}))
        return 0;
    return cds->FieldByName(QStringLiteral("NumGiorni"))->AsInteger();
}
} // namespace

// Passing an empty function brings back the system timer. The two clocks need not share a starting
// point, so the cache age is unreliable for the first call after a change.
void ImpostaOrologioPrb(std::function<qint64()> orologio) { FOrologioPrb = std::move(orologio); }

qint64 OrologioPrb() { return FOrologioPrb ? FOrologioPrb() : OrologioSistema(); }

// Looks for the delivery days by zone, then by customer and destination, then by customer alone,
// and has the calendar service work out the date that many days before DataConsegna.
TDateTime TDMISPrb::CalcolaTempiConsegna(const QString &IdZonaConsegna, const QString &IdCliente,
                                         const QString &IdCalendario, int IdDestinazione, TDateTime DataConsegna)
{
    TXClientDataSet *cds = FDataSet->DatasetClient(QStringLiteral("cdsPRDTempiConsegna"));
    const qint64 adesso = OrologioPrb();
    // The rows are kept between calls and read again once they have gone unused for longer than
    // the limit.
    if (cds->Active() && adesso - FFTick > DurataCacheTempiConsegnaMs)
        cds->Close();
    if (!cds->Active()) {
        cds->Open();
        // FindKey searches by the current index, so these fields must be set before the first
        // search.
        cds->SetIndexFieldNames(QStringLiteral("IdZonaConsegna;IdContoTp;IdConto;IdDestinazione"));
    }
    // This is the time of the last call, not of the last reading: calls that follow each other
    // within the limit keep the same rows in use.
    FFTick = adesso;

    int giorni = 0;
    if (!IdZonaConsegna.isEmpty())
        giorni = GiorniConsegna(cds, IdZonaConsegna, QString(), QString(), 0);
    // Zero or negative days count as no answer and pass to the next key. If the destination has 0
    // days and the customer's general row has 3, the 3 are used.
    if (giorni <= 0 && !IdCliente.isEmpty()) {
        if (IdDestinazione != 0)
            giorni = GiorniConsegna(cds, QString(), QStringLiteral("CL"), IdCliente, IdDestinazione);
        if (giorni <= 0)
            giorni = GiorniConsegna(cds, QString(), QStringLiteral("CL"), IdCliente, 0);
    }
    // With no days the date comes back unchanged, so the calendar service is required only when
    // there is something to subtract.
    if (giorni <= 0)
        return DataConsegna;
    IServiziCalendari *calendari = ServiziCalendari();
    if (!calendari)
        throw EXError(QStringLiteral("Calendari di produzione non disponibili"));
    return calendari->DataPrecedente(IdCalendario, DataConsegna, giorni);
}

// ---------------------------------------------------------------------------- production log

namespace
{
// Calculated and lookup fields are left out of the log, and so is the row version column.
bool CampoDiDati(const TField *f)
{
    return f->FieldKind() == fkData && f->FieldName().compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) != 0;
}

// A date or number held in any of the forms a row keeps it.
bool ComeNumero(const QVariant &v, double &n)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: n = DataDaQDateTime(v.toDateTime()); return true;
    case QMetaType::QDate: n = DataDaQDate(v.toDate()); return true;
    case QMetaType::QString: {
        bool ok = false;
        // A plain number is tried before a date: "12.5" becomes 12.5, while "2024-03-10" is not a
        // number and is read as an ISO date. Text that is neither returns false, and n must then
        // not be used.
        n = v.toString().toDouble(&ok);
        if (ok)
            return true;
        const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        if (!dt.isValid())
            return false;
        n = DataDaQDateTime(dt);
        return true;
    }
    default: {
        bool ok = false;
        n = v.toDouble(&ok);
        return ok;
    }
    }
}

// A stored value as the field writes its own: dates as the date fields show them.
QString TestoValore(const TField *f, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (f->DataType()) {
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: {
        double d = 0;
        if (ComeNumero(v, d)) {
            // A time of midnight is taken as a date alone: 10 March 2024 gives 10/03/2024, and the
            // same day at half past two gives 10/03/2024 14:30:00.
            const QDateTime dt = QDateTimeDaData(d);
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                             : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        break;
    }
    case ftBlob:
    case ftGraphic:
    case ftBytes:
    // Latin-1 turns each byte into one character, so binary content becomes text without failing
    // on any byte.
    case ftVarBytes: return QString::fromLatin1(v.toByteArray());
    default: break;
    }
    return v.toString();
}

// A null against a value is a change, even when the value is 0 or an empty text; two nulls are
// not.
bool ValoriDiversi(const TField *f, const QVariant &a, const QVariant &b)
{
    if (a.isNull() != b.isNull())
        return true;
    if (a.isNull())
        return false;
    // The row kept and the field's value may hold a date or a number in different forms.
    switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftAutoInc:
    case ftLargeint:
    case ftBoolean: {
        double x = 0, y = 0;
        // Both sides must convert for the numeric comparison, which is exact: the text "5" and the
        // number 5.0 are equal here but could differ as texts. If either fails, the texts are
        // compared instead.
        if (ComeNumero(a, x) && ComeNumero(b, y))
            return x != y;
        break;
    }
    default: break;
    }
    return a.toString() != b.toString();
}
} // namespace

// For TipoOp 1 only the changed fields are written, with old and new value; for 0 and 2 all data
// fields are. A change must be logged while the dataset still holds the old values. Standard
// exceptions raised while logging end in a warning, so that the operation being logged can go on.
void TDMISPrb::RegistraLogProduzione(int TipoOp, TDataSet *dsDati, const QString &DSCLog)
{
    // Fetched outside the try block because the handler needs it to cancel a record left half
    // written.
    TXClientTable *log = FDataSet->TabellaClient(QStringLiteral("TRSPRDLogOperazioni"));
    try {
        if (!dsDati || !dsDati->Active() || (TipoOp != 0 && TipoOp != 1 && TipoOp != 2))
            return;
        QString testo;
        for (TField *f : dsDati->Fields()) {
            if (!CampoDiDati(f))
                continue;
            if (TipoOp == 1) {
                const QVariant vecchio = f->OldValue();
                const QVariant nuovo = f->AsVariant();
                if (!ValoriDiversi(f, vecchio, nuovo))
                    continue;
                testo += QStringLiteral("Campo: ") + f->FieldName() + QStringLiteral(" - Valore precedente: ") +
                         TestoValore(f, vecchio) + QStringLiteral(" - Nuovo valore: ") + f->AsString() +
                         QStringLiteral("\r\n");
            } else {
                testo += QStringLiteral("Campo: ") + f->FieldName() + QStringLiteral(" - Valore: ") + f->AsString() +
                         QStringLiteral("\r\n");
            }
        }
        // A change that altered no data field leaves no record and uses up no counter.
        if (testo.isEmpty())
            return;
        ApriAggiornaDataSet(*log);
        log->Append();
        log->FieldByName(QStringLiteral("KLog"))->SetAsInteger(Database()->GetContatore(QStringLiteral("PRDLogOperazioni")));
        // The day and the time go into separate fields: Data has its time part removed, and Ora
        // holds the hour and minutes as a number.
        log->FieldByName(QStringLiteral("Data"))->SetAsDateTime(DateOf(OraCorrente()));
        log->FieldByName(QStringLiteral("Ora"))->SetAsFloat(OraCorrenteHHMM());
        log->FieldByName(QStringLiteral("PDL"))->SetAsString(CartelleSpeciali().NomeComputer().left(80));
        log->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(UtenteCorrente().Codice);
        // Only the first 50 characters of the description are stored, as only the first 80 of the
        // computer name are; the warning below shows the description in full.
        log->FieldByName(QStringLiteral("Evento"))->SetAsString(DSCLog.left(50));
        log->FieldByName(QStringLiteral("Testo"))->SetAsString(testo);
        log->Post();
    } catch (const std::exception &e) {
        // The pending record is cancelled before the message appears, so the log table is not left
        // in insert mode while the user reads it.
        AnnullaModificheDataSet(log);
        MostraMessaggio(QStringLiteral("Errore in registrazione log produzione ") + DSCLog + QStringLiteral("\r\n") +
                            TestoEccezione(e),
                        mtWarning, mbOK);
    }
}
