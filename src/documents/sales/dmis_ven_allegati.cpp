// The link of a document to the retail sale that generated it, the invoice attachments folder of
// the e-invoicing module and the latest date of the delivery notes an invoice invoices.
#include "documents/sales/dmis_ven.h"

#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/parametri_config_auto.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>

namespace
{

// A date column as the engines return it: a date, or on SQLite the text of one; 0 for none.
TDateTime DataAllegatiVen(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return DataDaQDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return 0;
        QDateTime dt = QDateTime::fromString(QString(t).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
        return dt.isValid() ? DataDaQDateTime(dt) : 0;
    }
    return v.toDouble();
}

const TXParametriConfigAuto *ParametriRilevati() { return DMIBase ? DMIBase->ParametriConfigAuto.get() : nullptr; }

bool FatturaElettronicaAttiva()
{
    const TXParametriConfigAuto *p = ParametriRilevati();
    return ModuloAttivo(QStringLiteral("BFEL")) && p && p->FlTorvaFattureAttivo;
}

// Leading and trailing blanks and control characters off.
QString SenzaSpaziEControllo(const QString &testo)
{
    qsizetype inizio = 0, fine = testo.size();
    while (inizio < fine && testo.at(inizio) <= QLatin1Char(' '))
        ++inizio;
    while (fine > inizio && testo.at(fine - 1) <= QLatin1Char(' '))
        --fine;
    return testo.mid(inizio, fine - inizio);
}

bool RisaleConPuntiPunti(const QString &percorso)
{
    static const QRegularExpression separatori(QStringLiteral("[\\\\/]"));
    const QStringList parti = percorso.split(separatori);
    for (const QString &p : parti)
        if (SenzaSpaziEControllo(p) == QStringLiteral(".."))
            return true;
    return false;
}

// A folder of this machine given as an absolute path; a drive letter or a "\\server" share is
// another machine's and is never made here.
bool CartellaLocaleAssoluta(const QString &percorso)
{
    static const QRegularExpression unita(QStringLiteral("^[A-Za-z]:"));
    if (percorso.startsWith(QStringLiteral("//")) || unita.match(percorso).hasMatch())
        return false;
    return QDir::isAbsolutePath(percorso);
}
} // namespace

QString TDMISVen::TestoCollegamentoSVED(int TipoDoc, int KTesta)
{
    QString condizione;
    switch (TipoDoc) {
    case 0: condizione = QStringLiteral("FlGenDDT = 1 AND KDDTRif = "); break;
    case 1: condizione = QStringLiteral("FlGenFTV = 1 AND KFTVRif = "); break;
    case 2: condizione = QStringLiteral("FlGenRicevuta = 1 AND KRicevutaRif = "); break;
    case 3: condizione = QStringLiteral("FlGenFattura = 1 AND KFatturaRif = "); break;
    default: return QString();
    }
    return QStringLiteral("SELECT COUNT( KVenditaDettT ) FROM VenditeDettT WHERE ") + condizione +
           QString::number(KTesta);
}

bool TDMISVen::CheckCollegamentoSVED(int TipoDoc, int KTesta)
{
    const QString testo = TestoCollegamentoSVED(TipoDoc, KTesta);
    // A kind without a retail link has no condition to count by.
    if (testo.isEmpty())
        return false;
    TXSQLDataSet q;
    q.SetSQLConnection(Database());
    q.SetCommandText(testo);
    q.Open();
    const bool collegato = !q.Eof() && q.Fields().at(0)->AsInteger() > 0;
    q.Close();
    return collegato;
}

void TDMISVen::GetCFGAllegatiTorvaFatture(QString &PathAllegati, QString &PrefAllegato)
{
    PathAllegati.clear();
    PrefAllegato.clear();
    if (!FatturaElettronicaAttiva())
        return;
    auto *q = FDataSet->SQL(QStringLiteral("XSQLLeggiCfgFE"));
    q->Close();
    q->Open();
    if (!q->Eof()) {
        PathAllegati = SenzaSpaziEControllo(TestoCampo(q, QStringLiteral("PathFileAllegati")));
        PrefAllegato = SenzaSpaziEControllo(TestoCampo(q, QStringLiteral("PrefAllegato")));
    }
    q->Close();
    if (!PathAllegati.isEmpty() && !PathAllegati.endsWith(QLatin1Char('\\')))
        PathAllegati += QLatin1Char('\\');
}

QString TDMISVen::GetCartellaAllegati(const QString &APathAllegati, TDateTime ADataDoc)
{
    // A stored path never leads the folder out of where it points.
    if (RisaleConPuntiPunti(APathAllegati))
        return QString();
    QString cartella = APathAllegati;
    const TXParametriConfigAuto *p = ParametriRilevati();
    if (cartella.isEmpty() || !FatturaElettronicaAttiva() || !p || !p->TorvaFattVAllegatiXAnno || ADataDoc == 0)
        return cartella;
    const QDate giorno = QDateDaData(ADataDoc);
    cartella += QStringLiteral("%1\\%2\\").arg(giorno.year(), 4, 10, QLatin1Char('0')).arg(giorno.month(), 2, 10, QLatin1Char('0'));
    const QString locale = QString(cartella).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (CartellaLocaleAssoluta(locale) && !QDir(locale).exists())
        QDir().mkpath(locale);
    return cartella;
}

TDateTime TDMISVen::GetMaxDataDDtFatturati(int AKFattCliT)
{
    auto *q = FDataSet->SQL(QStringLiteral("XSQLGetMaxDataDdtFatturati"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KFattCliT")).SetAsInteger(AKFattCliT);
    q->Open();
    TDateTime data = 0;
    if (!q->Eof())
        data = DataAllegatiVen(q->Fields().at(0)->AsVariant());
    q->Close();
    return data;
}
