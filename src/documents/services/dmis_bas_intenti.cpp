// Letters of intent around a document: the letter a document reads, whether a letter is valid or
// still active, the warning about a letter that has just ended, the amount test, the telematic
// protocol's wording for prints, and the allocation of a document over several letters. The
// validity and amount rules are the registries'; this module reads the letters themselves.
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bbas05.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/services/dlg_seleziona_lettere_intento.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_dialoghi.h"

#include <QDialog>
#include <QSqlQuery>
#include <memory>

namespace
{
// Blanks around the account type and its case are ignored, so " cl" matches "CL".
bool TipoContoIntento(const QString &tipo, const char *atteso)
{
    return tipo.trimmed().compare(QLatin1String(atteso), Qt::CaseInsensitive) == 0;
}

// A date as the server gives back an aggregate: a date-time, or its ISO text on SQLite.
TDateTime DataDaRisultato(const QVariant &v)
{
    // MAX over no rows still gives one row holding NULL. It becomes 0 here, which
    // CheckDataScadIntento takes as no ended letter.
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDateTime)
        return DataDaQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QDate)
        return DataDaQDateTime(v.toDate().startOfDay());
    const QString testo = v.toString().trimmed();
    // Text such as "2024-03-31 00:00:00" gets a T in place of the blank to become ISO. If the
    // whole does not parse, its first ten characters are tried as a plain date, and text that
    // fails both ways gives 0.
    QDateTime dt = QDateTime::fromString(QString(testo).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDate::fromString(testo.left(10), Qt::ISODate).startOfDay();
    return dt.isValid() ? DataDaQDateTime(dt) : 0;
}

void Guardia(const std::exception &e) { MostraMessaggio(TestoEccezione(e), mtWarning, mbOK); }
} // namespace

// Without the registries the letter counts as valid, whereas LeggiLettIntento finds no letter in
// that case.
bool TDMISBas::LettIntentoValida(TDateTime DataTest, TDataSet *DsCli, int FlTipoAnagrafica)
{
    IServiziRegistri *registri = ServiziRegistri();
    return !registri || registri->LettIntentoValida(DataTest, DsCli, FlTipoAnagrafica, 0);
}

// The structure carries both question and answer. KLettera, IdContoTp, IdConto and DataTest come
// in; the letter's numbers, dates and protocols go out. These are emptied first, so an early false
// return leaves no data of a previous letter behind.
bool TDMISBas::LeggiLettIntento(tLetteraIntento &LetteraIntento, bool FlGenerazione)
{
    tLetteraIntento &L = LetteraIntento;
    L.NumLettIntento.clear();
    L.NumProtIntento = 0;
    L.DataLettIntento = 0;
    L.DataProtIntento = 0;
    L.ProtTelematico.clear();
    L.ProtDocumento.clear();
    L.DataRicevuta = 0;
    try {
        int chiave = L.KLettera;
        // A document that already names its letter skips the date and account type tests and goes
        // straight to the lookup.
        if (chiave == 0) {
            // Since March 2017 a document names its letter; only the generation still looks for one.
            if (!FlGenerazione && DateOf(L.DataTest) > DataFineVecchieLettereIntento)
                return false;
            if (!TipoContoIntento(L.IdContoTp, "CL") && !TipoContoIntento(L.IdContoTp, "FO"))
                return false;
            IServiziRegistri *registri = ServiziRegistri();
            // The test above tolerates blanks and lower case, so the registries are given the
            // normalised type: " fo" is passed as "FO".
            chiave = registri ? registri->LetteraIntentoValida(L.IdContoTp.trimmed().toUpper(), L.IdConto, L.DataTest) : 0;
            if (chiave == 0)
                return false;
        }
        TXlkTable *lk = FDataSet->Lookup(QStringLiteral("lkLettereIntento"));
        // The lookup is opened on first need and left open for later calls.
        if (!lk->Active())
            lk->Open();
        if (!lk->Locate(QStringLiteral("KLettera"), chiave, {}))
            return false;
        // The key is written only once the row is found, so a letter found by search comes back
        // with its data, while a failed lookup leaves the caller's key unchanged.
        L.KLettera = chiave;
        L.NumLettIntento = TestoCampo(lk, QStringLiteral("NumLettIntento"));
        L.NumProtIntento = NumeroCampo(lk, QStringLiteral("NumProtIntento"));
        L.DataLettIntento = DataCampo(lk, QStringLiteral("DataLettIntento"));
        L.DataProtIntento = DataCampo(lk, QStringLiteral("DataProtIntento"));
        L.ProtTelematico = TestoCampo(lk, QStringLiteral("DINProtTelematico"));
        L.ProtDocumento = TestoCampo(lk, QStringLiteral("DINProtDocumento"));
        L.DataRicevuta = DataCampo(lk, QStringLiteral("DINDataRicevuta"));
        return true;
    } catch (const std::exception &e) {
        Guardia(e);
        return false;
    }
}

void TDMISBas::CheckDataScadIntento(const QString &IdContoTp, const QString &IdConto, TDateTime DataDoc)
{
    try {
        // Zero days, or no company configuration, turns the warning off before anything is read.
        const int giorni = ConfigDitta ? ConfigDitta->BBAS05().NumDayScad() : 0;
        if (giorni == 0)
            return;
        TDateTime scadenza = 0;
        // With the letters' history on, the end date comes from LettereIntento; otherwise it is
        // the single date kept on the account's row in lkPianoConti.
        if (ConfigDitta->BBAS05().FlStoricoLettIntento()) {
            TXDatabase *db = Database();
            if (!db)
                throw EXError(QStringLiteral("Database della ditta non disponibile"));
            // The latest end date is what matters: with letters ending 31/12/2023 and 31/12/2024,
            // a document of 10/01/2024 sees the second one and raises no warning about the first.
            QSqlQuery q = db->Esegui(QStringLiteral("SELECT MAX( DataScadIntento )\nFROM LettereIntento\nWHERE IdContoTp = ") +
                                     QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") + QuotedStrN(IdConto));
            if (q.next())
                scadenza = DataDaRisultato(q.value(0));
        } else if (DMIBase) {
            TXlkTable *pdc = DMIBase->Lookup(QStringLiteral("lkPianoConti"));
            if (pdc && pdc->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdContoTp, IdConto}, {}))
                scadenza = DataCampo(pdc, QStringLiteral("DataScadIntento"));
        }
        scadenza = DateOf(scadenza);
        // Both dates lose their time, so the difference is in whole days. With 15 days configured
        // and a document of 10/01, a letter ended on 31/12 is 10 days old and is announced, one
        // ended on 20/12 is 21 days old and is not. A letter ending on the document's own day has
        // not ended yet.
        const TDateTime data = DateOf(DataDoc);
        // Only a letter that has already ended, and not longer ago than the configured days.
        if (scadenza == 0 || data == 0 || scadenza >= data || data - scadenza > giorni)
            return;
        MostraMessaggio(QStringLiteral("Attenzione è presente una lettera di intento scaduta il ") +
                            FormatDateTime(QStringLiteral("dd/mm/yyyy"), scadenza),
                        mtInformation, mbOK);
    } catch (const std::exception &e) {
        Guardia(e);
    }
}

int TDMISBas::TestTipoLetteraIntento(int KLettera)
{
    IServiziRegistri *registri = ServiziRegistri();
    // Without the registries the result is -1.
    return registri ? registri->TestTipoLetteraIntento(KLettera) : -1;
}

bool TDMISBas::TestLetteraIntentoImporto(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliente,
                                         double CvlDocumento)
{
    try {
        IServiziRegistri *registri = ServiziRegistri();
        // Without the registries the amount passes, but an error during the test is shown and
        // counts as not passed.
        return !registri || registri->TestLetteraIntentoImporto(TipoDoc, KLettera, KTestaDoc, IdCliente, CvlDocumento, true);
    } catch (const std::exception &e) {
        Guardia(e);
        return false;
    }
}

bool TDMISBas::CheckLettIntentoAttiva(int KLettera, TDateTime DataCtrl)
{
    // Fetched outside the try because the handler has to close it as well.
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckLettIntento"));
    try {
        const QDate giorno = QDateDaData(DateOf(DataCtrl));
        q->Close();
        q->Params.ParamByName(QStringLiteral("KLettera")).SetAsInteger(KLettera);
        // The year is taken from the checked date, 2024 for 25/03/2024, and is 0 when the date is
        // not valid.
        q->Params.ParamByName(QStringLiteral("Anno")).SetAsInteger(giorno.isValid() ? giorno.year() : 0);
        q->Params.ParamByName(QStringLiteral("DataCtrl")).SetAsDateTime(DateOf(DataCtrl));
        q->Open();
        // No row and a Numero of 0 both mean not active. The value must be read before the dataset
        // is closed.
        const bool attiva = !q->Eof() && InteroCampo(q, QStringLiteral("Numero")) > 0;
        q->Close();
        return attiva;
    } catch (const std::exception &e) {
        q->Close();
        Guardia(e);
        return false;
    }
}

QString TDMISBas::CalcolaDsProtTelematicoIntenti(const QString &IdIva, int IdLingua, const QString &ProtTelematico,
                                                 const QString &ProtDocumento, TDateTime DataRicevuta)
{
    if (IdIva.isEmpty() || !DMIBase)
        return QString();
    TXlkTable *aliquote = DMIBase->Lookup(QStringLiteral("lkAliquoteIva"));
    if (!aliquote || !aliquote->Locate(QStringLiteral("IdIva"), IdIva, {}))
        return QString();
    // Only export type 1 with a text assigned gets this wording; CalcolaDsEsenzione accepts other
    // non-zero types for its base text.
    if (InteroCampo(aliquote, QStringLiteral("FlTipoEsportazione")) != 1 ||
        InteroCampo(aliquote, QStringLiteral("IdTestoEsportazione")) == 0)
        return QString();
    IServiziRegistri *registri = ServiziRegistri();
    // Without the registries the fixed words are empty, but the protocols and the blanks between
    // them are still written.
    const auto voce = [&](int n) { return registri ? registri->LeggiVoce(n, IdLingua) : QString(); };
    const QChar b = QLatin1Char(' ');
    // A letter without receipt date leaves the date out rather than print the zero date.
    return voce(195) + b + ProtTelematico + b + ProtDocumento + b + voce(196) + b +
           (DataRicevuta == 0 ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataRicevuta));
}

bool TDMISBas::SelezionaLettereIntentoImporto(tParamSelLettereIntento ParamSelLettereIntento)
{
    try {
        std::unique_ptr<TfDlgSelezionaLettereIntentoImporto> dialogo(
            CreaDialogo<TfDlgSelezionaLettereIntentoImporto>(nullptr));
        dialogo->SetDatabase(Database());
        // Only a result of 1 opens the dialog, and then the user's confirmation decides. With -1
        // the answer is false at once; another value, such as 0, means true without showing
        // anything.
        const int esito = dialogo->InitPars(ParamSelLettereIntento);
        if (esito == 1)
            return dialogo->exec() == QDialog::Accepted;
        return esito != -1;
    } catch (const std::exception &e) {
        Guardia(e);
        return false;
    }
}
