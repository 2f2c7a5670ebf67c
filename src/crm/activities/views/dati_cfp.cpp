/*
 * Holds the data side of an account's CRM details: it builds SQL conditions and summary texts,
 * registers two procedures for SQLite, checks codes against their tables, and keeps the CRM row
 * and the detail rows. TGestioneDatiCFP takes an operation number, stores the account in its own
 * members and in TRSDatiCFP, then opens, edits, deletes or saves that row. Both datasets hook
 * their checks onto the fields after each opening, and their before-post steps fill in or refuse
 * what remains. A check returns an empty text for an accepted code and the message otherwise; the
 * hooks turn that message into an EXError.
 */
#include "crm/activities/views/dati_cfp.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace
{

// The codes of the CRM row checked against their tables.
struct TCodiceDatiCFP {
    const char *Campo;
    const char *Tabella;
    const char *Chiave;
    // True: the code is parsed as an integer and 0 counts as no code. False: it is text, and only
    // blanks count as none.
    bool Numerico;
    const char *Messaggio;
};
// A column added here is both hooked by CollegaControlli and checked by ErroreCodiceDatiCFP. The
// columns starting with xcomIdCodifica are not listed because they go through ControllaCodifica.
const TCodiceDatiCFP kCodici[] = {
    {"xcomIdStato", "xcom_StatoAnagr", "IdStato", true, "Codice non valido"},
    {"xcomIdTipologia", "xcom_TipoAnagrafica", "IdTipologia", false, "Codice non valido"},
    {"xcomIdValutazione", "xcom_TipoValutazione", "IdValutazione", false, "Codice non valido"},
    {"xcomIdFonte", "xcom_FontiAcq", "IdFonte", false, "Codice non valido"},
    {"xcomFattAnnuo", "xcom_FattAnnuo", "IdFattAnnuo", true, "Classe fatturato non valido"},
    {"xcomNumDip", "xcom_NumDip", "IdNumDip", true, "Fascia Numero Dipendenti non valida"},
    {"xcomIdPriorita", "xcom_TipoPriorita", "IdPriorita", false, "Codice non valido"},
    {"xcomIdPeriodicita", "xcom_TipoPeriodicita", "IdPeriodicita", false, "Codice non valido"},
};

// Each suffix makes a pair of columns in DoBeforePost, so Mail stands for xcomFlMail and
// xcomDataMail.
const char *const kCanali[] = {"Mail", "Fax", "TeleM", "Sms"};

TField *CampoCfp(TDataSet *ds, const char *nome) { return ds->FindField(QString::fromLatin1(nome)); }

// A column of the record when it has one, else empty.
QVariant Colonna(const QSqlRecord &r, const QString &nome)
{
    const int i = r.indexOf(nome);
    return i >= 0 ? r.value(i) : QVariant();
}

// The one row of a table by its text key, or an empty record.
QSqlRecord LeggiRiga(TChiamataProcedura &c, const QString &tabella, const QString &colonna, const QString &valore)
{
    // A failed prepare, as for a table the company lacks, gives an empty record instead of an
    // error; this keeps an absent code table from stopping spXcomLeggeAnagrafica.
    QSqlQuery q(c.Database.Connessione());
    // Table and column names are the procedure's own, never the caller's.
    if (!q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(tabella, colonna)))
        return {};
    q.addBindValue(valore);
    if (q.exec() && q.next())
        return q.record();
    return {};
}

QVariant DataMassima(TChiamataProcedura &c, const QString &sql, const QString &tipo, const QString &conto)
{
    // Unlike LeggiRiga, a failing statement throws. Type and account are bound in that order, so
    // each sql passed in must have its two placeholders in the same order.
    QSqlQuery q(c.Database.Connessione());
    if (!q.prepare(sql))
        throw EDatabaseError(c.Database.MessaggioErrore(QStringLiteral("spXcomDatiUltimoContOffTra"), q.lastError()));
    q.addBindValue(tipo);
    q.addBindValue(conto);
    if (!q.exec())
        throw EDatabaseError(c.Database.MessaggioErrore(QStringLiteral("spXcomDatiUltimoContOffTra"), q.lastError()));
    // MAX over no rows still returns one row holding NULL, so the null test, not next(), tells
    // that there is no date. Text that DataDaISO cannot read gives an empty value too.
    TDateTime d = 0;
    if (q.next() && !q.value(0).isNull() && DataDaISO(q.value(0).toString(), d))
        return QDateTimeDaData(d);
    return {};
}

} // namespace

// ---------------------------------------------------------------- texts

QString CondizioneDatiCFP(const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    // The same three-column key serves the CRM row and the detail tables, so all of them must
    // carry these columns. The destination is joined as a number, the other two as quoted text.
    return QStringLiteral("IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") +
           QuotedStrN(IdConto) + QStringLiteral(" AND IdDestinazione = ") + QString::number(IdDestinazione);
}

QString CondizioneStoricoAttivita(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                  bool FlAbilitaDD, int FlAnniStoric, TDateTime DataLavoro, TTipoDataBase tipo)
{
    // Each piece ends in " AND " and chop(5) removes the last one, so the optional filters can be
    // present in any combination. A new piece must end the same way.
    QString w = QStringLiteral("T.KMovimenti <> 0 AND ") + QStringLiteral("T.IdContoTp = ") + QuotedStrN(IdContoTp) +
                QStringLiteral(" AND ") + QStringLiteral("T.IdConto = ") + QuotedStrN(IdConto) + QStringLiteral(" AND ");
    if (FlAbilitaDD)
        w += QStringLiteral("T.IdDestinazione = ") + QString::number(IdDestinazione) + QStringLiteral(" AND ");
    if (FlAnniStoric != 0) {
        // The years keep their sign: -2 starts the history 24 months before DataLavoro, and 0 sets
        // no start.
        const QDate inizio = QDateDaData(DataLavoro).addMonths(FlAnniStoric * 12);
        w += QStringLiteral("T.DataInizio >= ") + TXDatabase::FormatDataSQL(tipo, DataDaQDate(inizio)) +
             QStringLiteral(" AND ");
    }
    w.chop(5);
    return w;
}

QString OrdineStoricoAttivita() { return QStringLiteral("T.DataInizio DESC, T.OraIni DESC"); }

QString CondizioneContatti(const QString &IdContoTp, const QString &IdConto)
{
    return QStringLiteral("C.IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND C.IdConto = ") +
           QuotedStrN(IdConto);
}

QString RigaLocalita(const QString &cap, const QString &localita, const QString &provincia, const QString &nazione)
{
    // Separators belong to the part they follow or precede, so an absent part leaves none of its
    // own: "20100", "Milano", "MI", "Italia" give "20100  Milano  (MI) - Italia", and an empty
    // country simply ends the line after "(MI)".
    QString r;
    if (!cap.isEmpty())
        r += cap + QStringLiteral("  ");
    if (!localita.isEmpty())
        r += localita + QStringLiteral("  ");
    if (!provincia.isEmpty())
        r += QLatin1Char('(') + provincia + QLatin1Char(')');
    if (!nazione.isEmpty())
        r += QStringLiteral(" - ") + nazione;
    return r;
}

QStringList RigheRiepilogoAnagrafica(const QHash<QString, QString> &v)
{
    // No values at all give an empty list, whereas a row with blank columns still gives its nine
    // lines, the blank ones keeping their place.
    if (v.isEmpty())
        return {};
    // The lookup respects case, so the names must be spelled like the field names that ValoriRiga
    // stores as keys.
    const auto t = [&](const char *nome) { return v.value(QString::fromLatin1(nome)).trimmed(); };
    return {t("RagioneSociale"),
            t("DatiAggiuntivi"),
            t("Indirizzo"),
            RigaLocalita(t("IdCap"), t("Localita"), t("IdProvincia"), t("DsNazione")),
            QString(),
            QStringLiteral("P.Iva/C.F.: ") + t("PartitaIva") + QStringLiteral(" / ") + t("CodiceFiscale"),
            QString(),
            QStringLiteral("Referente : ") + t("Referente"),
            QStringLiteral("Agente     : ") + t("DsAgente1")};
}

QHash<QString, QString> ValoriRiga(TDataSet *ds)
{
    // A null, closed or empty dataset gives an empty hash, which RigheRiepilogoAnagrafica turns
    // into no lines; a null field becomes an empty text but keeps its key.
    QHash<QString, QString> v;
    if (!ds || !ds->Active() || ds->IsEmpty())
        return v;
    for (TField *f : ds->Fields())
        v.insert(f->FieldName(), f->IsNull() ? QString() : f->AsString());
    return v;
}

// With FlAbilitaDD off, every destination shares the account's row at 0, so 3 becomes 0; with it
// on, 3 stays 3.
int DestinazioneCRM(int IdDestinazione) { return XCOM_Parametri().FlAbilitaDD ? IdDestinazione : 0; }

// ---------------------------------------------------------------- procedures on SQLite

void RegistraProcedureDatiCFPSQLite()
{
    // spXcomLeggeAnagrafica (@IdContoTp, @IdConto, @IdDestinazione): one row of the account from
    // vXCOM_Anagrafiche (the destination's address for a destination above 0), with the names of
    // its country and agents, the CRM's e-mail and Skype, and the activity, zone, group and
    // discounts of the account's own table; no row when the account is not there. Descriptions
    // of tables the company lacks stay empty.
    RegistraProceduraSQLite(QStringLiteral("spXcomLeggeAnagrafica"), [](TChiamataProcedura &c) {
        // Reads the view first, then fills in from the account's own table and the code tables.
        // Values are gathered in a hash by lower-case name and laid out in column order only at
        // the end.
        const QString tipo = c.Valore(QStringLiteral("IdContoTp")).toString();
        const QString conto = c.Valore(QStringLiteral("IdConto")).toString();
        const int destinazione = c.Valore(QStringLiteral("IdDestinazione")).toInt();
        QSqlQuery q(c.Database.Connessione());
        q.prepare(QStringLiteral("SELECT * FROM vXCOM_Anagrafiche WHERE IdContoTp = ? AND IdConto = ? AND "
                                 "IdDestinazione = ?"));
        q.addBindValue(tipo);
        q.addBindValue(conto);
        q.addBindValue(destinazione);
        if (!q.exec())
            throw EDatabaseError(c.Database.MessaggioErrore(QStringLiteral("spXcomLeggeAnagrafica"), q.lastError()));
        static const char *const kTesti[] = {
            "IdContoTp", "IdConto",     "RagioneSociale", "DatiAggiuntivi", "Indirizzo",  "IdCap",      "Localita",
            "IdProvincia", "IdNazione", "DsNazione",      "PartitaIva",     "CodiceFiscale", "Referente", "DsAgente1",
            "DsAgente2", "IdAgente1",   "IdAgente2",      "Telefono1",      "Telefono2",  "TelCellulare", "TelFax",
            "Email",     "xcomEmail",   "xcomSkypId",     "indirizzoweb",   "IdAttivita", "DsAttivita", "IdZona",
            "DsZona",    "IdGruppo",    "DsGruppo"};
        // The columns are declared before next(), so an account that is not found still returns a
        // result with its columns and no rows.
        c.AggiungiColonna(QStringLiteral("IdDestinazione"), ftInteger);
        for (const char *n : kTesti)
            c.AggiungiColonna(QString::fromLatin1(n), ftWideString, 100);
        for (const char *n : {"Sconto", "ScontoRigo"})
            for (int i = 1; i <= 5; ++i)
                c.AggiungiColonna(QString::fromLatin1(n) + QString::number(i), ftFloat);
        if (!q.next())
            return;
        const QSqlRecord a = q.record();
        static const QHash<QString, QString> kTabelle = {
            {QStringLiteral("CL"), QStringLiteral("Clienti")},       {QStringLiteral("FO"), QStringLiteral("Fornitori")},
            {QStringLiteral("CP"), QStringLiteral("ClientiProvv")},  {QStringLiteral("FP"), QStringLiteral("FornitoriProvv")},
            {QStringLiteral("LE"), QStringLiteral("xcom_Lead")}};
        // A type outside this map gives no table name, so conto0 stays an empty record and what is
        // taken from it ends up blank or 0.
        const QString tabella = kTabelle.value(a.value(QStringLiteral("IdContoTp")).toString().toUpper());
        const QSqlRecord conto0 = tabella.isEmpty() ? QSqlRecord() : LeggiRiga(c, tabella, QStringLiteral("IdConto"), conto);
        // An empty code skips the query; a code or table that is not there gives an empty text
        // through LeggiRiga and Colonna.
        const auto descrizione = [&](const QString &tab, const QString &chiave, const QString &ds, const QVariant &v) {
            if (v.toString().isEmpty())
                return QString();
            return Colonna(LeggiRiga(c, tab, chiave, v.toString()), ds).toString();
        };
        QHash<QString, QVariant> r;
        for (const char *n : kTesti) {
            const QString nome = QString::fromLatin1(n);
            QVariant v = Colonna(a, nome);
            // Only a column the view does not have is looked for in the account's table; an empty
            // text from the view is kept.
            if (!v.isValid())
                v = Colonna(conto0, nome);
            r.insert(nome.toLower(), v.isNull() ? QString() : v.toString());
        }
        // These descriptions overwrite whatever the loop stored under the same keys. Those for
        // activity, zone and group use codes taken from r, so the loop has to run first.
        r.insert(QStringLiteral("dsnazione"), descrizione(QStringLiteral("Nazioni"), QStringLiteral("IdNazione"),
                                                          QStringLiteral("Descrizione"), Colonna(a, QStringLiteral("IdNazione"))));
        for (const char *n : {"1", "2"})
            r.insert(QStringLiteral("dsagente") + QLatin1String(n),
                     descrizione(QStringLiteral("Agenti"), QStringLiteral("IdAgente"), QStringLiteral("DsAgente"),
                                 Colonna(a, QStringLiteral("IdAgente") + QLatin1String(n))));
        r.insert(QStringLiteral("dsattivita"), descrizione(QStringLiteral("Attivita"), QStringLiteral("IdAttivita"),
                                                           QStringLiteral("DsAttivita"), r.value(QStringLiteral("idattivita"))));
        r.insert(QStringLiteral("dszona"), descrizione(QStringLiteral("Zone"), QStringLiteral("IdZona"),
                                                       QStringLiteral("DsZona"), r.value(QStringLiteral("idzona"))));
        r.insert(QStringLiteral("dsgruppo"), descrizione(QStringLiteral("Gruppi"), QStringLiteral("IdGruppo"),
                                                         QStringLiteral("DsGruppo"), r.value(QStringLiteral("idgruppo"))));
        // Values must follow the order in which the columns were added: the destination, the 31
        // texts, then Sconto1 to Sconto5 and ScontoRigo1 to ScontoRigo5, 42 in all.
        QVector<QVariant> riga;
        riga << destinazione;
        for (const char *n : kTesti)
            riga << r.value(QString::fromLatin1(n).toLower());
        for (const char *n : {"Sconto", "ScontoRigo"})
            for (int i = 1; i <= 5; ++i)
                riga << Colonna(conto0, QString::fromLatin1(n) + QString::number(i)).toDouble();
        c.AggiungiRiga(riga);
    });

    // spXcomDatiUltimoContOffTra (@IdContoTp, @IdConto; out @RetDataMovimentoX, @RetDataOffertaX,
    // @RetDataTrattativaX): the start of the account's latest activity, the date of its latest
    // customer offer and of the latest negotiation on its activities; NULL when there is none.
    RegistraProceduraSQLite(QStringLiteral("spXcomDatiUltimoContOffTra"), [](TChiamataProcedura &c) {
        const QString tipo = c.Valore(QStringLiteral("IdContoTp")).toString();
        const QString conto = c.Valore(QStringLiteral("IdConto")).toString();
        c.ImpostaUscita(QStringLiteral("RetDataMovimentoX"),
                        DataMassima(c,
                                    QStringLiteral("SELECT MAX(DataInizio) FROM xcom_Movimenti WHERE KMovimenti <> 0 "
                                                   "AND IdContoTp = ? AND IdConto = ?"),
                                    tipo, conto));
        c.ImpostaUscita(QStringLiteral("RetDataOffertaX"),
                        DataMassima(c,
                                    QStringLiteral("SELECT MAX(DataDocumento) FROM OfferteCliTeste WHERE "
                                                   "IdClienteTp = ? AND IdCliente = ?"),
                                    tipo, conto));
        c.ImpostaUscita(QStringLiteral("RetDataTrattativaX"),
                        DataMassima(c,
                                    QStringLiteral("SELECT MAX(T.Data) FROM xcom_MovimentiTrattative T INNER JOIN "
                                                   "xcom_Movimenti M ON M.KMovimenti = T.KMovimenti WHERE "
                                                   "M.IdContoTp = ? AND M.IdConto = ?"),
                                    tipo, conto));
    });
}

// ---------------------------------------------------------------- code checks

QString ErroreCodiceDatiCFP(TXDatabase &db, const QString &campo, const QVariant &valore)
{
    // Prefix match, so xcomIdCodifica1 and xcomIdCodifica2 alike go to ControllaCodifica before
    // kCodici is searched.
    if (campo.startsWith(QLatin1String("xcomIdCodifica"), Qt::CaseInsensitive)) {
        return ControllaCodifica(db, campo, valore.toString());
    }
    for (const TCodiceDatiCFP &c : kCodici) {
        if (campo.compare(QLatin1String(c.Campo), Qt::CaseInsensitive) != 0)
            continue;
        QString letterale;
        if (c.Numerico) {
            bool ok = false;
            // Null, blank and 0 mean no code and pass; "abc" does not parse and gives the message;
            // " 12 " becomes 12 and is looked up.
            const int n = valore.isNull() ? 0 : valore.toString().trimmed().toInt(&ok);
            if (!valore.isNull() && !ok && !valore.toString().trimmed().isEmpty())
                return QString::fromUtf8(c.Messaggio);
            if (n == 0)
                return {};
            letterale = QString::number(n);
        } else {
            if (valore.toString().trimmed().isEmpty())
                return {};
            letterale = QuotedStrN(valore.toString());
        }
        // The literal is joined after arg() has run, so a text code containing %1 is not taken for
        // a placeholder. A count of 0 means the code is not in its table.
        const QVariant v = db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ")
                                            .arg(QLatin1String(c.Tabella), QLatin1String(c.Chiave)) +
                                        letterale);
        return v.toInt() > 0 ? QString() : QString::fromUtf8(c.Messaggio);
    }
    // Reached by a column in neither group; CollegaControlli applies the same two tests, so the
    // fields it hooks do not get here.
    throw EXError(QStringLiteral("Campo sconosciuto: ") + campo);
}

// ---------------------------------------------------------------- the CRM row

TRSDatiCFP::TRSDatiCFP(QObject *owner) : TXClientDataSet(owner)
{
    setObjectName(QStringLiteral("TRSDatiCFP"));
    SetXSQL({QStringLiteral("SELECT * FROM xcom_DatiAggCFP"), QStringLiteral("{WHERE XWHERE}")});
    // These are not columns of the table: CalcolaUltimeDate fills them through OnCalcFields, in
    // the order last activity, last offer, last negotiation.
    for (const char *nome : {"_DataUltMov", "_DataUltOff", "_DataUltTra"}) {
        auto *f = new TXDateTimeField(this);
        f->SetFieldName(QString::fromLatin1(nome));
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(this);
    }
    FUltimeDate = new TXStoredProc(this);
    FUltimeDate->setObjectName(QStringLiteral("spDatiUltimoContOffTra"));
    FUltimeDate->SetStoredProcName(QStringLiteral("spXcomDatiUltimoContOffTra"));
    FUltimeDate->Params().CreateParam(ftWideString, QStringLiteral("@IdContoTp"));
    FUltimeDate->Params().CreateParam(ftWideString, QStringLiteral("@IdConto"));
    for (const char *nome : {"@RetDataMovimentoX", "@RetDataOffertaX", "@RetDataTrattativaX"})
        FUltimeDate->Params().CreateParam(ftDateTime, QString::fromLatin1(nome), ptInputOutput);
    OnCalcFields = [this](TDataSet *) { CalcolaUltimeDate(); };
}

TRSDatiCFP::~TRSDatiCFP() = default;

void TRSDatiCFP::Riapri(const QString &condizione)
{
    Close();
    ImpostaSQL(condizione, QString());
    Open();
}

void TRSDatiCFP::CalcolaUltimeDate()
{
    // Every field set while the row is made or edited calculates again: the procedure's three
    // reads over the account's activities are made once per opening and account.
    const QString conto = IdContoTp + QChar(1) + IdConto;
    QVariant(&date)[3] = FValoriUltimeDate;
    // The key joins type and code with QChar(1) to keep pairs apart: without it "A" with "B1" and
    // "AB" with "1" would both read "AB1".
    if (!FUltimeDateLette || FContoUltimeDate != conto) {
        ++FLettureUltimeDate;
        // Marked as read before the call, so a failing procedure is not tried again at each
        // recalculation, only at the next opening or for another account.
        FUltimeDateLette = true;
        FContoUltimeDate = conto;
        for (QVariant &v : date)
            v = QVariant();
        try {
            FUltimeDate->SetDatabase(Database());
            FUltimeDate->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(IdContoTp);
            FUltimeDate->ParamByName(QStringLiteral("IdConto"))->SetAsString(IdConto);
            FUltimeDate->ExecProc();
            int i = 0;
            for (const char *nome : {"RetDataMovimentoX", "RetDataOffertaX", "RetDataTrattativaX"})
                date[i++] = FUltimeDate->ParamByName(QString::fromLatin1(nome))->Value();
        } catch (const std::exception &) {
            // A company without the procedure shows no last dates; the row itself stays usable.
            for (QVariant &v : date)
                v = QVariant();
        }
    }
    int i = 0;
    for (const char *nome : {"_DataUltMov", "_DataUltOff", "_DataUltTra"}) {
        TField *f = CampoCfp(this, nome);
        const QVariant &v = date[i++];
        // The value may arrive as a date type or as a number, which is then taken as a TDateTime
        // serial. Clear keeps an absent date null instead of showing day zero.
        if (!v.isValid() || v.isNull())
            f->Clear();
        else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            f->SetAsDateTime(DataDaQDateTime(v.toDateTime()));
        else
            f->SetAsDateTime(v.toDouble());
    }
}

void TRSDatiCFP::CollegaControlli()
{
    TXDatabase *db = Database();
    for (TField *f : Fields()) {
        const QString nome = f->FieldName();
        bool controllato = nome.startsWith(QLatin1String("xcomIdCodifica"), Qt::CaseInsensitive);
        for (const TCodiceDatiCFP &c : kCodici)
            controllato = controllato || nome.compare(QLatin1String(c.Campo), Qt::CaseInsensitive) == 0;
        if (!controllato || !db)
            continue;
        // The handler captures the database pointer held at this opening, not the dataset, so a
        // change of connection reaches the checks only when the dataset is opened again. Throwing
        // from OnValidate refuses the value.
        f->OnValidate = [db](TField *campo) {
            const QString errore = ErroreCodiceDatiCFP(*db, campo->FieldName(), campo->IsNull() ? QVariant() : campo->Value());
            if (!errore.isEmpty())
                throw EXError(errore);
        };
    }
}

void TRSDatiCFP::CreateFields()
{
    // The columns' fields are kept from one opening to the next like declared ones: as default
    // fields they would be freed at closing, and the last dates' fields with them.
    CreaCampiMancanti(true);
}

void TRSDatiCFP::DoBeforeOpen()
{
    // Cleared before the base opens, so that a calculation made while opening already reads fresh
    // dates.
    FUltimeDateLette = false;
    TXClientDataSet::DoBeforeOpen();
}

void TRSDatiCFP::DoAfterOpen()
{
    TXClientDataSet::DoAfterOpen();
    CollegaControlli();
}

void TRSDatiCFP::DoOnNewRecord()
{
    TXClientDataSet::DoOnNewRecord();
    // The creating user and date are set once, on insertion; DoBeforePost sets the modifying ones
    // at each post, so a new row gets both pairs.
    CampoCfp(this, "xcomIdOperatore")->SetAsInteger(UtenteCorrente().Codice);
    CampoCfp(this, "xcomDataCre")->SetAsDateTime(UtenteCorrente().Data);
}

void TRSDatiCFP::DoBeforePost()
{
    TXClientDataSet::DoBeforePost();
    // A channel flagged 1 without a date gets the date held by UtenteCorrente(). A date already
    // there is kept, and so is the date of a flag turned off. A pair with either column absent is
    // skipped.
    for (const char *canale : kCanali) {
        TField *flag = FindField(QStringLiteral("xcomFl") + QLatin1String(canale));
        TField *data = FindField(QStringLiteral("xcomData") + QLatin1String(canale));
        if (flag && data && flag->AsInteger() == 1 && (data->IsNull() || data->AsDateTime() == 0))
            data->SetAsDateTime(UtenteCorrente().Data);
    }
    CampoCfp(this, "xcomIdOperatoreMod")->SetAsInteger(UtenteCorrente().Codice);
    CampoCfp(this, "xcomDataMod")->SetAsDateTime(UtenteCorrente().Data);
}

// ---------------------------------------------------------------- the host's operation

void TGestioneDatiCFP::ImpostaChiave()
{
    // Uses vIdDestinazione, the value after DestinazioneCRM, so the stored key matches the
    // condition Esegui opens with.
    CampoCfp(Dati, "IdContoTp")->SetAsString(vIdContoTp);
    CampoCfp(Dati, "IdConto")->SetAsString(vIdConto);
    CampoCfp(Dati, "IdDestinazione")->SetAsInteger(vIdDestinazione);
}

// A row being inserted (dsInsert) leaves the buttons off; only the editing of an existing one
// turns them on.
bool TGestioneDatiCFP::PulsantiDettaglioAbilitati() const { return Dati->Active() && Dati->State() == dsEdit; }

// Operation 0 shows the row, 1 edits or creates it, 2 deletes it, 3 abandons the edit and 4 saves;
// other numbers do nothing. It works on the members GestioneDati has just set and lets errors
// travel up to it.
void TGestioneDatiCFP::Esegui(int TipoOpe)
{
    const QString condizione = CondizioneDatiCFP(vIdContoTp, vIdConto, vIdDestinazione);
    const bool inModifica = Dati->Active() && (Dati->State() == dsEdit || Dati->State() == dsInsert);
    switch (TipoOpe) {
    case 0:
        // A refresh during an edit is ignored, because Riapri would close the dataset and lose the
        // unposted changes.
        if (inModifica)
            return;
        Dati->Riapri(condizione);
        // An account without a CRM row gets one holding its key and the DoOnNewRecord values. It
        // is posted to the dataset only; this branch makes no ApplyUpdates call.
        if (Dati->IsEmpty() && !vIdConto.isEmpty()) {
            Dati->Insert();
            ImpostaChiave();
            Dati->Post();
        }
        return;
    case 1:
        if (inModifica)
            Dati->Cancel();
        Dati->Riapri(condizione);
        if (Dati->IsEmpty()) {
            Dati->Insert();
            ImpostaChiave();
        } else {
            Dati->Edit();
        }
        return;
    case 2:
        if (inModifica)
            Dati->Cancel();
        Dati->Riapri(condizione);
        if (!Dati->IsEmpty() && !vIdConto.isEmpty()) {
            Dati->Delete();
            Dati->ApplyUpdates(0);
        }
        return;
    case 3:
        if (inModifica)
            Dati->Cancel();
        return;
    case 4:
        if (!inModifica)
            return;
        ImpostaChiave();
        Dati->UpdateRecord();
        Dati->Post();
        // ApplyUpdates counts the failures; one is enough to throw, which GestioneDati turns into
        // a message and a false result.
        if (Dati->ApplyUpdates(0) > 0)
            throw EDatabaseError(QStringLiteral("Errore in salvataggio dati CRM dell'anagrafica"));
        return;
    default:
        return;
    }
}

bool TGestioneDatiCFP::GestioneDati(int TipoOpe, const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    // A std::exception from the operation becomes a message and a false result. DopoOperazione
    // runs in both cases, so the host is refreshed after a failure too, and an error of its own
    // does not change esito.
    bool esito = true;
    try {
        vIdContoTp = IdContoTp;
        vIdConto = IdConto;
        // Two destinations are kept: with FlAbilitaDD off and destination 3, vIdDestinazione is 0
        // for the CRM row while vIdDestinazioneCli stays 3.
        vIdDestinazione = DestinazioneCRM(IdDestinazione);
        vIdDestinazioneCli = IdDestinazione;
        MostraDateUltimi = IdContoTp == QLatin1String("CL") || IdContoTp == QLatin1String("CP") ||
                           IdContoTp == QLatin1String("LE");
        // The dataset gets the account before Esegui opens it, because CalcolaUltimeDate reads
        // these two members.
        Dati->IdContoTp = IdContoTp;
        Dati->IdConto = IdConto;
        Esegui(TipoOpe);
    } catch (const std::exception &e) {
        esito = false;
        try {
            MostraInformazione(TestoEccezione(e));
        } catch (...) {
        }
    }
    if (DopoOperazione) {
        try {
            DopoOperazione();
        } catch (const std::exception &e) {
            // The operation's result stands; what the refresh could not show is told.
            try {
                MostraInformazione(TestoEccezione(e));
            } catch (...) {
            }
        }
    }
    return esito;
}

// ---------------------------------------------------------------- the details' rows

namespace
{

struct TTabellaDettaglio {
    const char *Tabella;
    const char *Codice;
    const char *TabellaCodici;
    const char *Descrizione;
    // Given when the code is not a number or has no row; NonValido is for a row whose FlUtilizzo
    // is 1.
    const char *NonTrovato;
    const char *NonValido;
};
// Indexed by type minus 1. The third row has only its table, because ErroreCodice has a separate
// branch for competition, with three code columns.
const TTabellaDettaglio kDettagli[] = {
    {"xcom_DatiAssCFP", "IdAssociazione", "xcom_Associazioni", "DsAssociazione", "Codice associazione non trovato",
     "Codice associazione non più valido"},
    {"xcom_DatiInfoCFP", "IdInformazione", "xcom_Informazioni", "DsInformazione", "Codice informazione non trovato",
     "Codice informazione non più valido"},
    {"xcom_DatiConcCFP", "", "", "", "", ""},
};

// The row of a code table by its key, the code bound as a value: empty when not there.
QHash<QString, QVariant> RigaCodice(TXDatabase *db, const QString &tabella, const QString &chiave, const QVariant &codice)
{
    // Keys are stored in lower case, so callers must look up "flutilizzo", not "FlUtilizzo". A
    // column the table lacks reads as an invalid value, whose toInt is 0, and so counts as in use.
    QHash<QString, QVariant> r;
    QSqlQuery q(db->Connessione());
    if (!q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(tabella, chiave)))
        throw EDatabaseError(db->MessaggioErrore(tabella, q.lastError()));
    q.addBindValue(codice);
    if (!q.exec())
        throw EDatabaseError(db->MessaggioErrore(tabella, q.lastError()));
    if (!q.next())
        return r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.insert(rec.fieldName(i).toLower(), rec.value(i));
    return r;
}

bool Annullata(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

} // namespace

QString CondizioneProdottoConcorrente(int IdFamiglia)
{
    // Family 0 sets no limit; family 4 gives "(IdFamiglia = '4' OR IdFamiglia = '') ", so products
    // with a blank family are offered for every one.
    if (IdFamiglia == 0)
        return {};
    return QStringLiteral("(IdFamiglia = '") + QString::number(IdFamiglia) + QStringLiteral("' OR IdFamiglia = '') ");
}

TDettaglioDatiCFP::TDettaglioDatiCFP(int tipo, QObject *owner) : TXClientDataSet(owner), FTipo(tipo)
{
    setObjectName(QStringLiteral("cdsDettaglio"));
    const QString tabella = QString::fromLatin1(kDettagli[qBound(1, tipo, 3) - 1].Tabella);
    SetXSQL({QStringLiteral("SELECT * FROM ") + tabella, QStringLiteral("{WHERE XWHERE}"),
             QStringLiteral("{ORDER BY XORDERBY}")});
}

QString TDettaglioDatiCFP::CampoCodice() const { return QString::fromLatin1(kDettagli[qBound(1, FTipo, 3) - 1].Codice); }

void TDettaglioDatiCFP::InitForm(const QString &AIdContoTp, const QString &AIdConto, int AIdDestinazione)
{
    // Stored before Open, as DoOnNewRecord copies them into each new row. Competition gets no
    // sort; the other two show the latest Data first.
    IdContoTp = AIdContoTp;
    IdConto = AIdConto;
    IdDestinazione = AIdDestinazione;
    Close();
    ImpostaSQL(CondizioneDatiCFP(IdContoTp, IdConto, IdDestinazione),
               FTipo == 3 ? QString() : QStringLiteral("Data DESC"));
    Open();
}

void TDettaglioDatiCFP::CreateFields() { CreaCampiMancanti(true); }

QString TDettaglioDatiCFP::ErroreCodice(const QString &campo, const QVariant &valore)
{
    TXDatabase *db = Database();
    if (!db)
        return {};
    if (FTipo != 3) {
        const TTabellaDettaglio &t = kDettagli[FTipo - 1];
        if (campo.compare(QLatin1String(t.Codice), Qt::CaseInsensitive) != 0)
            return {};
        bool ok = false;
        const int codice = valore.toString().trimmed().toInt(&ok);
        // Empty and 0 pass as no code. "x7", which is not a number, and 7 when the table has no
        // such row both give NonTrovato.
        if (Annullata(valore) || (ok && codice == 0))
            return {};
        if (!ok)
            return QString::fromUtf8(t.NonTrovato);
        const auto riga = RigaCodice(db, QString::fromLatin1(t.TabellaCodici), QString::fromLatin1(t.Codice), codice);
        if (riga.isEmpty())
            return QString::fromUtf8(t.NonTrovato);
        // Here a code out of use is refused outright, while for competition rifiutato lets the
        // user decide.
        if (riga.value(QStringLiteral("flutilizzo")).toInt() == 1)
            return QString::fromUtf8(t.NonValido);
        return {};
    }
    // A code out of use (FlUtilizzo 1, where the table has the column) is taken only when the user
    // says so; refused, it is as invalid as a missing one.
    const auto rifiutato = [&](const QHash<QString, QVariant> &riga) {
        if (riga.isEmpty())
            return true;
        if (riga.value(QStringLiteral("flutilizzo")).toInt() != 1)
            return false;
        const TField *f = FindField(campo);
        const QString domanda = QStringLiteral("Il campo \"") + (f ? f->DisplayLabel() : campo) +
                                QStringLiteral("\" contiene un valore obsoleto o non utilizzabile. Proseguo ?");
        return Ui().Domanda(domanda, TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) != TRispostaUi::Si;
    };
    const auto intero = [&](const char *tabella, const char *chiave, bool vuotoAmmesso, const char *errore) {
        bool ok = false;
        const int codice = valore.toString().trimmed().toInt(&ok);
        // With no value the two callers differ: IdFamiglia must be filled, so 0 gives its error,
        // while IdConcorrente may stay empty.
        if (Annullata(valore) || (ok && codice == 0))
            return vuotoAmmesso ? QString() : QString::fromUtf8(errore);
        if (!ok || rifiutato(RigaCodice(db, QString::fromLatin1(tabella), QString::fromLatin1(chiave), codice)))
            return QString::fromUtf8(errore);
        return QString();
    };
    if (campo.compare(QLatin1String("IdFamiglia"), Qt::CaseInsensitive) == 0)
        return intero("xcom_Famiglie", "IdFamiglia", false, "Codice famiglia non valido");
    if (campo.compare(QLatin1String("IdConcorrente"), Qt::CaseInsensitive) == 0)
        return intero("xcom_Concorrenti", "IdConcorrente", true, "Codice concorrente non valido");
    if (campo.compare(QLatin1String("IdProdotto"), Qt::CaseInsensitive) == 0) {
        if (Annullata(valore))
            return {};
        if (rifiutato(RigaCodice(db, QStringLiteral("xcom_Prodotti"), QStringLiteral("IdProdotto"), valore.toString())))
            return QStringLiteral("Codice prodotto concorrente non valido");
    }
    return {};
}

void TDettaglioDatiCFP::DoAfterOpen()
{
    TXClientDataSet::DoAfterOpen();
    const QStringList campi = FTipo == 3 ? QStringList{QStringLiteral("IdFamiglia"), QStringLiteral("IdConcorrente"),
                                                       QStringLiteral("IdProdotto")}
                                         : QStringList{CampoCodice()};
    for (const QString &nome : campi) {
        TField *f = FindField(nome);
        if (!f)
            continue;
        f->OnValidate = [this](TField *campo) {
            const QString errore = ErroreCodice(campo->FieldName(), campo->IsNull() ? QVariant() : campo->Value());
            if (!errore.isEmpty())
                throw EXError(errore);
        };
        // Runs once the code has passed its check and copies the code's description into the row,
        // replacing the text there; code 0 leaves it as it is. The column name is lowered to match
        // RigaCodice's keys.
        if (FTipo != 3)
            f->OnChange = [this](TField *campo) {
                const TTabellaDettaglio &t = kDettagli[FTipo - 1];
                if (campo->AsInteger() == 0 || !Database())
                    return;
                const auto riga = RigaCodice(Database(), QString::fromLatin1(t.TabellaCodici),
                                             QString::fromLatin1(t.Codice), campo->AsInteger());
                if (TField *d = FindField(QStringLiteral("Descrizione")))
                    d->SetAsString(riga.value(QString::fromLatin1(t.Descrizione).toLower()).toString());
            };
    }
}

void TDettaglioDatiCFP::DoOnNewRecord()
{
    TXClientDataSet::DoOnNewRecord();
    FieldByName(QStringLiteral("IdContoTp"))->SetAsString(IdContoTp);
    FieldByName(QStringLiteral("IdConto"))->SetAsString(IdConto);
    FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(IdDestinazione);
    if (FTipo != 3)
        FieldByName(QStringLiteral("Data"))->SetAsDateTime(UtenteCorrente().Data);
}

void TDettaglioDatiCFP::DoBeforePost()
{
    TXClientDataSet::DoBeforePost();
    if (FTipo != 3) {
        TField *codice = FieldByName(CampoCodice());
        TField *data = FieldByName(QStringLiteral("Data"));
        const bool senzaData = data->IsNull() || data->AsDateTime() == 0;
        // Code 0 with no date is an empty row: it is cancelled and EAbort stops the Post, which
        // Salva catches to go on. Code 5 with no date is an error instead.
        if (codice->AsInteger() == 0 && senzaData) {
            Cancel();
            throw EAbort();
        }
        if (senzaData)
            throw EXError(QStringLiteral("Impostare una data valida"));
        // OnValidate runs only when the field is set, so the code is checked once more before the
        // row is posted.
        const QString errore = ErroreCodice(codice->FieldName(), codice->Value());
        if (!errore.isEmpty())
            throw EXError(errore);
        return;
    }
    const QString prodotto = FieldByName(QStringLiteral("IdProdotto"))->AsString().trimmed();
    // A row with only quantity, value or notes counts as empty and is dropped; one of product,
    // family or competitor is enough to keep it.
    if (prodotto.isEmpty() && FieldByName(QStringLiteral("IdFamiglia"))->AsInteger() == 0 &&
        FieldByName(QStringLiteral("IdConcorrente"))->AsInteger() == 0) {
        Cancel();
        throw EAbort();
    }
    if (!prodotto.isEmpty()) {
        const QString errore = ErroreCodice(QStringLiteral("IdProdotto"), prodotto);
        if (!errore.isEmpty())
            throw EXError(errore);
    }
}
