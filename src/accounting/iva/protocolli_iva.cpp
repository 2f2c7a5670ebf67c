/*
 * Checks whether a VAT registration may carry a given date, hands out the next protocol of a
 * register and moves its counters. The functions keep no state of their own: they position the
 * caller's datasets on a year and series, pick the column from the register type and run short
 * statements on the caller's connection. ControlloDataIva goes through the settlement, the printed
 * register and finally the telematic lock. LeggiProtIva only proposes a number and reserves
 * nothing; the counter moves when AggiornaProtIva is called for the registration written or
 * deleted. Dates are compared by whole days.
 */
#include "accounting/iva/protocolli_iva.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/parametri.h"
#include "data/query.h"

#include <QDate>
#include <QDateTime>
#include <memory>

namespace
{

// A date that does not convert to a valid QDate gives year 0, so the callers go on and search for
// year 0 instead of failing here.
int AnnoProtIva(TDateTime d)
{
    const QDate q = QDateDaData(DateOf(d));
    return q.isValid() ? q.year() : 0;
}
int MeseProtIva(TDateTime d)
{
    const QDate q = QDateDaData(DateOf(d));
    return q.isValid() ? q.month() : 0;
}

// A statement of its own on the connection, its parameters bound by name.
std::unique_ptr<TXQuery> QueryProtIva(TXDatabase *db, const QString &sql,
                                      const QList<QPair<const char *, QVariant>> &parametri)
{
    // The query comes back already open, so the callers read its first row without calling Next.
    auto q = std::make_unique<TXQuery>();
    q->UsaDizionario = false;
    q->SetDatabase(db);
    q->SetSQL(sql);
    for (const auto &[nome, valore] : parametri)
        if (TParam *p = q->ParamByName(QLatin1String(nome))) {
            // The type held by the variant chooses the binding: a double is bound as a date,
            // everything else goes through toInt. A text value passed here would therefore not
            // arrive as text.
            if (valore.typeId() == QMetaType::Double)
                p->SetAsDateTime(valore.toDouble());
            else
                p->SetAsInteger(valore.toInt());
        }
    q->Open();
    return q;
}

// A missing column and a null both read as 0, so callers cannot tell them apart from a stored
// zero.
int InteroProtIva(TDataSet *ds, const QString &campo)
{
    TField *f = ds->FindField(campo);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
// Meant for statements with a single counting column; a result without rows or columns counts as
// 0.
int PrimoInteroProtIva(TXQuery &q)
{
    return q.Eof() || q.Fields().isEmpty() ? 0 : q.Fields().at(0)->AsVariant().toInt();
}
TDateTime DataProtIva(TDataSet *ds, const QString &campo)
{
    TField *f = ds->FindField(campo);
    if (!f || f->IsNull())
        return 0;
    // The blank between day and time becomes a T before parsing, so "2024-03-15 00:00:00" is read
    // as "2024-03-15T00:00:00". Text that does not parse gives 0, the same result as a null date.
    if (f->DataType() == ftString || f->DataType() == ftWideString) {
        // An aggregate of an embedded company's dates comes back as their stored text.
        const QDateTime dt = QDateTime::fromString(f->AsString().trimmed().replace(QLatin1Char(' '), QLatin1Char('T')),
                                                   Qt::ISODateWithMs);
        return dt.isValid() ? DateOf(DataDaQDateTime(dt)) : 0;
    }
    return DateOf(f->AsDateTime());
}

// Besides answering, a successful search leaves the dataset on the row found; the callers read and
// edit that current row straight afterwards.
bool TrovaProtIva(TDataSet *TTabProt, int anno, int serie)
{
    return TTabProt->Locate(QStringLiteral("Anno;Serie"), QVariantList{anno, serie}, {});
}

} // namespace

QString ColonnaStampaRegistroIva(int Tipo)
{
    switch (Tipo) {
    case 1: return QStringLiteral("DataStRegistroV");
    case 2: return QStringLiteral("DataStRegistroS");
    case 3: return QStringLiteral("DataStRegistroC");
    case 4: return QStringLiteral("DataStRegistroA");
    case 5: return QStringLiteral("DataStRegistroF");
    default: return {};
    }
}

// The empty name is the signal for an invalid type: LeggiProtIva turns it into -1 and
// AggiornaProtIva into an error.
QString ColonnaProtocolloIva(int Tipo)
{
    switch (Tipo) {
    case 1: return QStringLiteral("NUltFTRegistroV");
    case 2: return QStringLiteral("NumUltFatturaCS");
    case 3: return QStringLiteral("NumUltCorr");
    case 4: return QStringLiteral("NumUltFatturaA");
    case 5: return QStringLiteral("NumUltFattureF");
    default: return {};
    }
}

// An empty name tells AggiornaProtIva that no second counter goes with the protocol, which is a
// normal case and not an error.
QString ColonnaNumFatturaIva(int Tipo, bool FlNumFatture)
{
    if (!FlNumFatture)
        return {};
    if (Tipo == 1)
        return QStringLiteral("NumUltFatturaV");
    if (Tipo == 3)
        return QStringLiteral("NumUltFatturaCR");
    return {};
}

// Works by elimination: each early return means the period is free, and what is left has been
// prepared for the communication. Only then does it matter whether the file was sent, which locks
// without asking, or is merely prepared, where FlRichieste and FlMsgBlk decide.
bool CheckTorvaFiscaleLiquidazioniIva(TXDatabase *db, const TImpostazioniProtIva &imp, int Anno, int Mese,
                                      bool FlRichieste, bool FlMsgBlk, bool FlCtrlProvv, bool FlLiquidazione,
                                      QString &Messaggio)
{
    Messaggio.clear();
    if (!imp.FlTorvaFiscaleDatiLiquidazioniIva)
        return false;
    // The quarter is taken from the month as received, before the next step changes it: month 5
    // gives (5 - 1) / 3 + 1 = 2. With quarterly settlement the month then becomes 2 * 3 = 6, the
    // closing month under which the settlement tables are searched.
    const int periodo = (Mese - 1) / 3 + 1;
    if (imp.LiquidazioneTrimestrale && Mese >= 1 && Mese <= 12)
        Mese = periodo * 3;
    // With this check on, only a provisional settlement goes on to the later tests; a period with
    // no settlement row is released just like a definitive one.
    if (FlCtrlProvv) {
        auto q = QueryProtIva(db,
                              QStringLiteral("SELECT FlProvvisoria\nFROM LiquidazioniIVA\nWHERE Anno = :Anno\n AND "
                                             "Mese = :Mese"),
                              {{"Anno", Anno}, {"Mese", Mese}});
        const bool provvisoria = !q->Eof() && InteroProtIva(q.get(), QStringLiteral("FlProvvisoria")) == 1;
        if (!provvisoria)
            return false;
    }
    {
        // Without rows for the period nothing was prepared for the communication, so there is
        // nothing to lock.
        auto q = QueryProtIva(db,
                              QStringLiteral("SELECT COUNT( * )\nFROM DatiFatture_Liquidazioni\nWHERE "
                                             "Anno = :Anno\n AND Mese = :Mese"),
                              {{"Anno", Anno}, {"Mese", Mese}});
        if (PrimoInteroProtIva(*q) == 0)
            return false;
    }
    bool inviata = false;
    QString protTelematico, protDocumento;
    {
        // The file is searched by quarter even when settlement is monthly: months 4, 5 and 6 all
        // look for Periodo 2. Only the first row found is examined.
        auto q = QueryProtIva(db,
                              QStringLiteral("SELECT *\nFROM DatiFatture_FileInvio\nWHERE FlTipoInvio IN ( 'LI', "
                                             "'FL' )\n AND KFileInvioNew = 0\n AND Anno = :Anno\n AND Periodo = "
                                             ":Periodo"),
                              {{"Anno", Anno}, {"Periodo", periodo}});
        if (!q->Eof()) {
            inviata = true;
            if (TField *f = q->FindField(QStringLiteral("ProtocolloTelematico")))
                protTelematico = f->AsString().trimmed();
            if (TField *f = q->FindField(QStringLiteral("ProtocolloDocumento")))
                protDocumento = f->AsString().trimmed();
            // A file the operator has not confirmed yet leaves the period only prepared.
            if (TField *f = q->FindField(QStringLiteral("IdOperatore")); f && !f->IsNull() && f->AsInteger() < 0)
                inviata = false;
        }
    }
    const QString prefisso = QString::number(Anno) + QLatin1Char('/') + QString::number(Mese) + QStringLiteral(": ");
    bool bloccata = false;
    if (inviata) {
        bloccata = true;
        Messaggio = prefisso + QStringLiteral("la liquidazione è già stata inviata per via telematica.");
        if (!protTelematico.isEmpty())
            Messaggio = QStringLiteral("%1 Protocollo telematico <%2>").arg(Messaggio, protTelematico);
        if (!protDocumento.isEmpty())
            Messaggio = QStringLiteral("%1 Protocollo documento <%2>").arg(Messaggio, protDocumento);
    } else if (FlRichieste) {
        // No is the default answer, and anything other than Yes locks the period. In this branch
        // FlMsgBlk only decides whether the refusal carries a text.
        const TRispostaUi r =
            Ui().Domanda(prefisso + QStringLiteral("la liquidazione è già stata elaborata per l'invio telematico, proseguo ?"),
                         TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No);
        if (r != TRispostaUi::Si) {
            bloccata = true;
            if (FlMsgBlk)
                Messaggio = prefisso + QStringLiteral("la liquidazione è già stata elaborata per l'invio telematico.");
        }
    } else if (FlMsgBlk) {
        // Without a question, FlMsgBlk itself decides the lock: when it is false too, a period
        // prepared and not sent stays free.
        bloccata = true;
        Messaggio = prefisso + QStringLiteral("la liquidazione è già stata elaborata per l'invio telematico.");
    }
    if (bloccata && FlLiquidazione)
        Messaggio += QLatin1Char('\n') + QStringLiteral("Non sarà possibile apportare modifiche");
    return bloccata;
}

// The tests run from the local counters to the telematic lock, so the user is questioned only
// about a date that has passed all the others.
bool ControlloDataIva(TXDatabase *db, const TImpostazioniProtIva &imp, TDataSet *TTabGen, TDataSet *TTabProt,
                      TDateTime vvData, int Tipo, int Serie, QString &Msg, bool FlRichieste)
{
    Msg.clear();
    const int anno = AnnoProtIva(vvData);
    const TDateTime giorno = DateOf(vvData);
    try {
        ApriAggiornaDataSet(*TTabGen);
        if (!TTabGen->Locate(QStringLiteral("Anno"), anno, {})) {
            Msg = QStringLiteral("Protocolli Iva generali non presenti per l'anno <%1>").arg(anno);
            return false;
        }
        // The last settled day is itself closed: with a settlement up to 31 March, 31 March is
        // refused and 1 April passes. A null date reads as 0 and so blocks no ordinary day.
        if (giorno <= DataProtIva(TTabGen, QStringLiteral("DataUltLiquid"))) {
            Msg = QStringLiteral("Anno <%1>: liquidazione Iva già elaborata").arg(anno);
            return false;
        }
        ApriAggiornaDataSet(*TTabProt);
        if (!TrovaProtIva(TTabProt, anno, Serie)) {
            Msg = QStringLiteral("Protocolli Iva non presenti per l'anno <%1>, serie registro <%2>").arg(anno).arg(Serie);
            return false;
        }
        const QString stampa = ColonnaStampaRegistroIva(Tipo);
        // The day must come strictly after the last printed one. A type outside 1-5 has no column
        // and is refused here as well.
        if (stampa.isEmpty() || !(DataProtIva(TTabProt, stampa) < giorno)) {
            Msg = QStringLiteral("Anno <%1>, serie registro <%2>: registro Iva già stampato").arg(anno).arg(Serie);
            return false;
        }
    } catch (const std::exception &e) {
        Msg = QString::fromUtf8(e.what());
        return false;
    }
    // FlMsgBlk is passed as true, so with FlRichieste false a prepared period is refused outright
    // instead of being let through.
    return !CheckTorvaFiscaleLiquidazioniIva(db, imp, anno, MeseProtIva(vvData), FlRichieste, true, false, false, Msg);
}

// Only the missing row shows a message; an unknown register type returns -1 silently.
int LeggiProtIva(TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie)
{
    const int anno = AnnoProtIva(vvData);
    ApriAggiornaDataSet(*TTabProt);
    if (!TrovaProtIva(TTabProt, anno, Serie)) {
        MostraAvviso(QStringLiteral("Protocolli Iva non trovati per l'anno <%1>, serie registro <%2>").arg(anno).arg(Serie));
        return -1;
    }
    const QString colonna = ColonnaProtocolloIva(Tipo);
    if (colonna.isEmpty())
        return -1;
    // A null counter reads as 0, so the first protocol of a new row is 1. Nothing is written, and
    // two calls without an update between them can return the same number.
    return InteroProtIva(TTabProt, colonna) + 1;
}

bool AggiornaProtIva(TXDatabase *db, const TImpostazioniProtIva &imp, TDataSet *TTabProt, TDateTime vvData, int Tipo,
                     int Serie, int Numero, bool FlRipristina)
{
    const int anno = AnnoProtIva(vvData);
    try {
        if (!TTabProt->Active())
            TTabProt->Open();
        if (!TrovaProtIva(TTabProt, anno, Serie)) {
            MostraAvviso(QStringLiteral("Protocolli Iva Anno: ") + QString::number(anno) +
                         QStringLiteral(" Numero registro: ") + QString::number(Serie) + QStringLiteral(" non trovati "));
            return false;
        }
        const QString colonna = ColonnaProtocolloIva(Tipo);
        // Thrown before Edit, so the row is still untouched when the handler below shows the
        // message and returns false.
        if (colonna.isEmpty())
            throw EXError(QStringLiteral("Tipo registro Iva <%1> non valido").arg(Tipo));
        const QString fattura = ColonnaNumFatturaIva(Tipo, imp.FlNumFatture);
        TTabProt->Edit();
        TField *protocollo = TTabProt->FieldByName(colonna);
        TField *numFattura = fattura.isEmpty() ? nullptr : TTabProt->FieldByName(fattura);
        // Writing only moves the counter forward: at 12, registration 15 brings it to 15, while a
        // late registration 10 leaves it at 12. The invoice number is considered only when the
        // protocol itself moves.
        if (!FlRipristina) {
            if (protocollo->AsInteger() < Numero) {
                protocollo->SetAsInteger(Numero);
                if (numFattura && numFattura->AsInteger() < Numero)
                    numFattura->SetAsInteger(Numero);
            }
        } else if (protocollo->AsInteger() == Numero) {
            // Only the last number can be given back: at 15, deleting 15 brings the counter to 14,
            // while deleting 12 changes nothing, because the later protocols are still in use.
            protocollo->SetAsInteger(Numero - 1);
            if (numFattura && numFattura->AsInteger() == Numero) {
                // The invoice counter steps back only if no customer invoice of that year and
                // series has this number or a higher one; otherwise the number would be proposed
                // again while still taken.
                auto q = QueryProtIva(db,
                                      QStringLiteral("SELECT COUNT( KFattCliT ) FROM FattureCliTeste "
                                                     "WHERE Anno = :Anno AND Serie = :Serie AND Numero >= :Numero"),
                                      {{"Anno", anno}, {"Serie", Serie}, {"Numero", Numero}});
                if (!q->Eof() && PrimoInteroProtIva(*q) == 0)
                    numFattura->SetAsInteger(Numero - 1);
            }
        }
        // Reached even when no counter moved, so that the edit opened above is closed in every
        // case.
        TTabProt->Post();
    } catch (const std::exception &e) {
        // The pending edit is dropped so that the caller's dataset does not keep half-made changes
        // that a later Post would write.
        if (TTabProt->State() == dsEdit || TTabProt->State() == dsInsert)
            TTabProt->Cancel();
        MostraErrore(QStringLiteral("Errore in aggiornamento protocolli. Errore: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool ControllaDocumentiRegistroIva(TXDatabase *db, int Anno, int TipoRegistro, int NumRegistro, QStringList &NumDocs)
{
    try {
        // When :Anno is 0 the first half of the condition holds for each row, which switches the
        // year filter off.
        auto q = QueryProtIva(db,
                              QStringLiteral("SELECT FlTipoDocumento, COUNT( KRegIvaT ) AS NumRighe\nFROM MovIvaT\n"
                                             "WHERE (( :Anno = 0 ) OR ( :Anno = Anno ))\nAND TipoRegistro = "
                                             ":TipoRegistro\nAND NumRegistro = :NumRegistro\nGROUP BY "
                                             "FlTipoDocumento\nORDER BY FlTipoDocumento"),
                              {{"Anno", Anno}, {"TipoRegistro", TipoRegistro}, {"NumRegistro", NumRegistro}});
        // Emptied only once the query has opened, so a failure to open leaves the caller's list as
        // it was.
        NumDocs.clear();
        for (; !q->Eof(); q->Next())
            NumDocs << QString::number(InteroProtIva(q.get(), QStringLiteral("FlTipoDocumento"))) + QLatin1Char('=') +
                           QString::number(InteroProtIva(q.get(), QStringLiteral("NumRighe")));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool ControllaDataRegistrazioneIva(TXDatabase *db, TDateTime DataReg, int TipoRegistro, int NumRegistro,
                                   TDateTime &DataMax)
{
    DataMax = 0;
    // Type 0 means the movement belongs to no register, so there is no order to respect and no
    // query is made.
    if (TipoRegistro == 0)
        return true;
    auto q = QueryProtIva(db,
                          QStringLiteral("SELECT MAX(DataMovimento) AS DataMovimento\nFROM MovIvaT\nWHERE Anno = "
                                         ":Anno\nAND TipoRegistro = :TipoRegistro\nAND NumRegistro = :NumRegistro"),
                          {{"Anno", AnnoProtIva(DataReg)}, {"TipoRegistro", TipoRegistro}, {"NumRegistro", NumRegistro}});
    // On a register still without rows MAX returns one row holding null, which reads as 0 and lets
    // any date through.
    const TDateTime ultima = q->Eof() ? 0 : DataProtIva(q.get(), QStringLiteral("DataMovimento"));
    // The comparison is strict: with a latest registration on 10 May, another on 10 May is
    // accepted and one on 9 May is refused.
    if (ultima != 0 && DateOf(DataReg) < ultima) {
        DataMax = ultima;
        return false;
    }
    return true;
}

QString ImpostaNumDocumentoIva(const QString &NumDocumento, int TipoControllo)
{
    if (TipoControllo != 1 && TipoControllo != 2)
        return {};
    const int limite = TipoControllo == 1 ? 128 : 256;
    QString r;
    // Characters out of range are dropped, not replaced, so the result can be shorter: "12/à"
    // becomes "12/" with type 1 and stays whole with type 2, since à has code 224.
    for (const QChar c : NumDocumento)
        if (c.unicode() >= 32 && c.unicode() < limite)
            r += c;
    return r;
}

// Any row is enough, whatever it contains. Exceptions from the query are not caught here, unlike
// in ControllaDocumentiRegistroIva.
bool GIEsisteCfg(TXDatabase *db)
{
    auto q = QueryProtIva(db, QStringLiteral("SELECT COUNT( * )\nFROM GICfgGruppoIva"), {});
    return PrimoInteroProtIva(*q) > 0;
}
