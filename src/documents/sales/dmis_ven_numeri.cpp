// Invoice numbering over the VAT registers: giving back the number of a withdrawn invoice, carrying
// the numbering over into a new year and checking a number against the invoices of later years.
#include "documents/sales/dmis_ven.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QDateTime>

namespace
{

// A date column as the engines return it: a date, or on SQLite the text of one; 0 for none.
TDateTime DataNumerazioneVen(const QVariant &v)
{
    // A null column gives 0, the value that RilasciaNumeroFattura later turns back into an empty
    // date field.
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return DataDaQDateTime(v.toDateTime());
    // Text is trimmed first, and a blank string counts as no date, just like null.
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        // The space between date and time becomes the T of the ISO form, so "2024-03-05 10:30:00"
        // keeps its time. Text that does not parse as a whole gets a second try on its first ten
        // characters, at midnight; if that fails too, the result is 0.
        QDateTime dt = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
        return dt.isValid() ? DataDaQDateTime(dt) : 0;
    }
    // Any other type is read as a number that already is a TDateTime; a value that cannot be
    // converted gives 0.
    return v.toDouble();
}

// Without a company configuration the answer is 0, the same as an unset key, so the callers see
// the option as switched off.
int ConfigVendite(const QString &modulo, const QString &chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(modulo, QStringLiteral("01"), chiave, 0) : 0;
}

// A null dataset gives false, so the error handlers can ask without checking the pointer first.
bool InModifica(TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

// The first year from which invoices (0) or fee invoices (2) are numbered across years; 0 when the
// company does not, or for other kinds.
int AnnoNumerazioneUnivoca(int FlTipoDoc)
{
    if (FlTipoDoc == 0)
        return ConfigVendite(QStringLiteral("SVEN"), QStringLiteral("FlNumFatturaUnivocaAnnoInizio"));
    if (FlTipoDoc == 2)
        return ConfigVendite(QStringLiteral("SPAR"), QStringLiteral("FlNumParcellaUnivocaAnnoInizio"));
    return 0;
}

// The query is closed before its parameters change and again after the read, because
// AllineaProtocolliFatture runs the same object for two years in a row. A missing row and a
// counter still at zero both give 0, and the caller cannot tell them apart.
int LeggiUltimaFatturaV(TXSQLDataSet *q, int Anno, int Serie)
{
    q->Close();
    q->Params.ParamByName(QStringLiteral("Anno")).SetAsInteger(Anno);
    q->Params.ParamByName(QStringLiteral("Serie")).SetAsInteger(Serie);
    q->Open();
    const int numero = q->Eof() ? 0 : InteroCampo(q, QStringLiteral("NumUltFatturaV"));
    q->Close();
    return numero;
}
} // namespace

// Takes the counter of the year and series back by one when Progressivo is the last number issued,
// and sets the last invoice date to match. True also means that there was nothing to give back;
// false means that the register row is missing or that an error was shown to the user. Exceptions
// do not leave the method.
bool TDMISVen::RilasciaNumeroFattura(TDataSet *Tabella, int Anno, int Serie, int TipoRegistro, int Progressivo,
                                     TDateTime /*DataDoc*/)
{
    try {
        if (!Tabella)
            throw EXError(QStringLiteral("Tabella protocolli Iva non indicata"));
        if (!Tabella->Active())
            Tabella->Open();
        // The row found here stays current down to the Post, so nothing in between may move
        // Tabella.
        if (!Tabella->Locate(QStringLiteral("Anno;Serie"), QVariantList{Anno, Serie}, {})) {
            MostraMessaggio(QStringLiteral("Protocolli Iva non presenti per anno <%1> serie registro <%2>")
                                .arg(Anno)
                                .arg(Serie),
                            mtWarning, mbOK);
            return false;
        }
        QString numero, registro, data;
        // The register type picks the columns to update. Type 2 leaves registro empty, which later
        // skips the step on the register counter.
        switch (TipoRegistro) {
        case 1:
            numero = QStringLiteral("NumUltFatturaV");
            registro = QStringLiteral("NUltFTRegistroV");
            data = QStringLiteral("DataUltFatturaV");
            break;
        case 2:
            numero = QStringLiteral("NumUltFatturaC");
            data = QStringLiteral("DataUltFatturaS");
            break;
        case 3:
            numero = QStringLiteral("NumUltFatturaCR");
            registro = QStringLiteral("NumUltCorr");
            data = QStringLiteral("DataUltFatturaCR");
            break;
        default: throw EXError(QStringLiteral("Tipo registro %1 non previsto").arg(TipoRegistro));
        }
        const int ultimo = InteroCampo(Tabella, numero);
        // The number can be given back if it equals the counter or, failing that, the number the
        // query returns. With the counter at 121, number 120 still qualifies when the query
        // answers 120, and the counter then goes to 119.
        bool rilasciabile = Progressivo == ultimo;
        if (!rilasciabile) {
            auto *q = FDataSet->Query(QStringLiteral("qNumeroMaxFattura"));
            q->Close();
            q->ParamByName(QStringLiteral("Anno"))->SetAsInteger(Anno);
            q->ParamByName(QStringLiteral("Serie"))->SetAsInteger(Serie);
            q->Open();
            rilasciabile = !q->Eof() && Progressivo == InteroCampo(q, QStringLiteral("Numero"));
            q->Close();
        }
        // A number inside the sequence cannot be reused by lowering the counter, so the row stays
        // as it is and the call still succeeds.
        if (!rilasciabile)
            return true;

        // The date is read before Tabella enters edit mode, so a failing query leaves no
        // half-changed row behind.
        auto *qData = FDataSet->Query(QStringLiteral("QDataMaxFattura"));
        qData->Close();
        qData->ParamByName(QStringLiteral("Anno"))->SetAsInteger(Anno);
        qData->ParamByName(QStringLiteral("Serie"))->SetAsInteger(Serie);
        qData->ParamByName(QStringLiteral("Numero"))->SetAsInteger(Progressivo);
        qData->Open();
        const TDateTime ultimaData = qData->Eof() ? 0 : DataNumerazioneVen(qData->Fields().at(0)->AsVariant());
        qData->Close();

        Tabella->Edit();
        // The register counter moves only if the setting is on and it was level with the invoice
        // counter before the change; a register that counts on its own keeps its value. The
        // comparison relies on ultimo, read before any field was written.
        if (!registro.isEmpty() && ConfigVendite(QStringLiteral("BCGE"), QStringLiteral("FlNumFatture")) == 1 &&
            InteroCampo(Tabella, registro) == ultimo)
            Tabella->FieldByName(registro)->SetAsInteger(Progressivo - 1);
        Tabella->FieldByName(numero)->SetAsInteger(Progressivo - 1);
        // No earlier invoice: the zero date, kept as no date.
        if (ultimaData == 0)
            Tabella->FieldByName(data)->Clear();
        else
            Tabella->FieldByName(data)->SetAsDateTime(ultimaData);
        Tabella->Post();
        return true;
    } catch (const std::exception &e) {
        // Nothing is left pending for a later post to store.
        try {
            // Cancel has its own try block, so that a second failure neither escapes nor replaces
            // the message about the first one.
            if (InModifica(Tabella))
                Tabella->Cancel();
        } catch (const std::exception &) {
        }
        MostraMessaggio(QStringLiteral("Protocolli Iva non aggiornati correttamente: ") + TestoEccezione(e), mtWarning,
                        mbOK);
        return false;
    }
}

// Carries last year's final invoice number into a year whose counter is still at zero. The result
// is the first number to use, 0 when the user declines, or -1 when nothing was carried over. If
// last year ended at 250, the new row stores 250 and the call returns 251.
int TDMISVen::AllineaProtocolliFatture(TDataSet *TProtIva, int Anno, int Serie, int TipoRegistro, int FlTipoDoc,
                                       bool FlRichiesta)
{
    if (TipoRegistro != 1)
        return -1;
    if (FlTipoDoc == 0 || FlTipoDoc == 2) {
        const int inizio = AnnoNumerazioneUnivoca(FlTipoDoc);
        if (inizio == 0 || Anno > inizio)
            return -1;
    }
    // A counter other than zero means that the year already has its own numbering, which must not
    // be overwritten.
    auto *q = FDataSet->SQL(QStringLiteral("XSQLLeggiProtIva"));
    if (LeggiUltimaFatturaV(q, Anno, Serie) != 0)
        return -1;
    const int precedente = LeggiUltimaFatturaV(q, Anno - 1, Serie);
    // Zero for the previous year covers both a missing row and a year without invoices; either way
    // there is no number to continue from.
    if (precedente == 0)
        return -1;

    // The line feed before the carriage return, as the suite's message has it.
    const QString testa = QStringLiteral("Il numero dell'ultimo documento emesso per l'anno precedente è ") +
                          QString::number(precedente) + QStringLiteral(". \n\r");
    // With FlRichiesta the user can refuse, and the method leaves before touching the table;
    // otherwise the message only informs.
    if (FlRichiesta) {
        if (MostraMessaggio(testa + QStringLiteral("Si intende utilizzare il numero successivo per il nuovo anno ? "),
                            mtConfirmation, mbYes | mbNo, 0) != mrYes)
            return 0;
    } else {
        MostraMessaggio(testa + QStringLiteral("Verrà utilizzato il numero successivo come primo numero dell'anno corrente"),
                        mtWarning, mbOK);
    }
    if (!TProtIva)
        return -1;
    if (!TProtIva->Active())
        TProtIva->Open();
    if (!TProtIva->Locate(QStringLiteral("Anno;Serie"), QVariantList{Anno, Serie}, {}))
        return -1;
    // Unlike in RilasciaNumeroFattura, a failure here goes on to the caller, after the pending
    // edit has been cancelled.
    TProtIva->Edit();
    try {
        // The column holds the last number used, so the old number is stored unchanged and only
        // the return value is one higher.
        TProtIva->FieldByName(QStringLiteral("NumUltFatturaV"))->SetAsInteger(precedente);
        if (ConfigVendite(QStringLiteral("BCGE"), QStringLiteral("FlNumFatture")) == 1)
            TProtIva->FieldByName(QStringLiteral("NUltFTRegistroV"))->SetAsInteger(precedente);
        TProtIva->Post();
    } catch (...) {
        if (InModifica(TProtIva))
            TProtIva->Cancel();
        throw;
    }
    return precedente + 1;
}

// Checks Numero with two queries, first for a document that already has it and then for a later
// one with a lower number. Msg is filled exactly when the result is false, and any old text in it
// is cleared at the start.
bool TDMISVen::TestNumeroFatturaSequenziale(int Anno, int Serie, int Numero, int TipoRegistro, int FlTipoDoc,
                                            TDateTime /*DataDocumento*/, QString &Msg)
{
    Msg.clear();
    if (TipoRegistro != 1)
        return true;
    if (FlTipoDoc == 0 || FlTipoDoc == 2) {
        // With no starting year set, or for a year before it, the numbers are not checked. Kinds
        // other than 0 and 2 skip this test and always go through the queries.
        const int inizio = AnnoNumerazioneUnivoca(FlTipoDoc);
        if (inizio == 0 || Anno < inizio)
            return true;
    }
    const QString formatoData = QStringLiteral("dd/mm/yyyy");
    auto *q = FDataSet->SQL(QStringLiteral("XSQLCheckNumeroFattura"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("Anno")).SetAsInteger(Anno);
    q->Params.ParamByName(QStringLiteral("Serie")).SetAsInteger(Serie);
    q->Params.ParamByName(QStringLiteral("Numero")).SetAsInteger(Numero);
    q->Open();
    if (!q->Eof()) {
        // The message is built before the query closes, because the date comes from its current
        // row.
        Msg = QStringLiteral("Il documento n. %1 è già presente in data %2")
                  .arg(Numero)
                  .arg(FormatDateTime(formatoData, DataNumerazioneVen(q->FieldByName(QStringLiteral("DataDocumento"))->AsVariant())));
        q->Close();
        return false;
    }
    q->Close();
    auto *s = FDataSet->SQL(QStringLiteral("XSQLCheckFattureSucc"));
    s->Close();
    s->Params.ParamByName(QStringLiteral("Anno")).SetAsInteger(Anno);
    s->Params.ParamByName(QStringLiteral("Serie")).SetAsInteger(Serie);
    s->Open();
    if (!s->Eof()) {
        const int successivo = InteroCampo(s, QStringLiteral("Numero"));
        // Only the first row returned is compared. With a later document numbered 125, number 130
        // is refused, while 124 passes.
        if (successivo < Numero) {
            Msg = QStringLiteral("Esiste già il documento n. %1 del %2 - Il numero documento non è coerente.")
                      .arg(successivo)
                      .arg(FormatDateTime(formatoData, DataNumerazioneVen(s->FieldByName(QStringLiteral("DataDocumento"))->AsVariant())));
            s->Close();
            return false;
        }
    }
    s->Close();
    return true;
}
