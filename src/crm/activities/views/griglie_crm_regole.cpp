#include "crm/activities/views/griglie_crm_regole.h"

#include "data/sql_testo.h"
#include "reports/archiving/file_store.h"
#include "ui/controls/griglia_colonne.h"

#include <cmath>

namespace {

// The platform's named colours, as Windows stores them (red in the low byte).
constexpr int clGreen = 0x008000;
constexpr int clRed = 0x0000FF;
constexpr int clYellow = 0x00FFFF;
constexpr int clSilver = 0xC0C0C0;
constexpr int clWhite = 0xFFFFFF;

const QString kClasseMovimenti = QStringLiteral("xcom_movimenti");
const QString kClasseMassivo = QStringLiteral("xcom_massivo");
const QString kClasseDatiCFP = QStringLiteral("xcom_daticfp");

} // namespace

QStringList SQLGrigliaMovimenti()
{
    return {QStringLiteral("SELECT T.Kmovimenti, T.Numero, T.Data, T.DataChiusura, T.IdOperatore, D.IdOperatore as IdOperatore2,"),
            QStringLiteral("T.IdContoTp, T.IdConto, T.Descrizione, T.Note, T.NoteChiusura, T.IdTipoAttivita, T.IdContatto,"),
            QStringLiteral("T.Referente, T.DataInizio, T.OraIni, T.DataFine, T.OraFin, T.FlStato, A.DsTipoAttivita,"),
            QStringLiteral("C.RagioneSociale, T.IdDestinazione, U.DsOperatore as DsOperatore1, UU.DsOperatore as DsOperatore2,"),
            QStringLiteral("T.FlPriorita, A.FlAttivita, A.IdTipologiaAtt, ATIP.DsTipologiaAtt, T.KInvioT"),
            QStringLiteral("FROM xcom_Movimenti T"),
            QStringLiteral("LEFT JOIN xcom_movimentiD D ON D.Kmovimenti = T.KMovimenti"),
            QStringLiteral("LEFT JOIN xcom_TipoAttivita A ON A.IdTipoAttivita = T.IdTipoAttivita"),
            QStringLiteral("LEFT JOIN xcom_TipologiaAtt ATIP ON ATIP.IdTipologiaAtt = A.IdTipologiaAtt"),
            QStringLiteral("LEFT JOIN vXCOM_Anagrafiche C ON (C.IdContoTp = T.IdContoTp AND C.IdConto = T.IdConto AND "
                           "C.IdDestinazione = T.IdDestinazione)"),
            QStringLiteral("LEFT JOIN xcom_Utenti U ON U.IdOperatore = T.IdOperatore"),
            QStringLiteral("LEFT JOIN xcom_Utenti UU ON UU.IdOperatore = D.IdOperatore"),
            QStringLiteral("{WHERE XWHERE}"),
            QStringLiteral("{ORDER BY XORDERBY}")};
}

QString CondizioneMovimentiVuota() { return QStringLiteral("T.KMovimenti = -1"); }

QString SceltaDoppioClicMovimento(int EseguiProc, qint64 KMovimenti)
{
    if (KMovimenti == 0)
        return QString();
    switch (EseguiProc) {
    case 1:
        return QStringLiteral("WLRA0013F;") + QString::number(KMovimenti);
    case 2:
        return QStringLiteral("WLRA0013F;") + QString::number(KMovimenti) + QStringLiteral(";T");
    default:
        return QString();
    }
}

TColoriStato ColoriStatoMovimento(int FlStato, TDateTime DataInizio, TDateTime DataLavoro)
{
    TColoriStato c;
    switch (FlStato) {
    case 1:
        c.Sfondo = ColoreDaWindows(clGreen);
        c.Testo = ColoreDaWindows(clWhite);
        break;
    case 2:
        c.Sfondo = QColor(255, 128, 0);
        break;
    case 3:
        c.Sfondo = ColoreDaWindows(clRed);
        break;
    case 0: {
        // Days only: the time of day of either date does not move a movement to another day.
        const double inizio = std::floor(DataInizio);
        const double lavoro = std::floor(DataLavoro);
        if (inizio < lavoro)
            c.Sfondo = ColoreDaWindows(clYellow);
        else if (inizio > lavoro)
            c.Sfondo = ColoreDaWindows(clSilver);
        break;
    }
    default:
        break;
    }
    return c;
}

QStringList SQLGrigliaContatti()
{
    return {QStringLiteral("SELECT C.*, CC.xcomSkypId, CC.xcomIdTipologia"),
            QStringLiteral("FROM Contatti C"),
            QStringLiteral("LEFT JOIN xcom_DatiAggCont CC ON (CC.IdContoTp = C.IdContoTp AND CC.IdConto = C.IdConto AND "
                           "CC.Progressivo = C.Progressivo)"),
            QStringLiteral("{WHERE XWHERE}"),
            QStringLiteral("ORDER BY C.RagioneSociale")};
}

bool SecondaRigaContatto(const QString &campo, const std::function<QString(const QString &)> &valore,
                         QString &testo)
{
    const auto e = [&](const char *nome) { return campo.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0; };
    if (e("RagioneSociale"))
        testo = valore(QStringLiteral("DatiAggiuntivi"));
    else if (e("Indirizzo"))
        testo = valore(QStringLiteral("IdCap")) + QLatin1Char(' ') + valore(QStringLiteral("Localita")) +
                QLatin1Char(' ') + valore(QStringLiteral("IdProvincia"));
    else if (e("Telefono1"))
        testo = valore(QStringLiteral("Telefono2"));
    else if (e("TelCellulare"))
        testo = valore(QStringLiteral("TelFax"));
    else if (e("EMail"))
        testo = valore(QStringLiteral("xcomSkypId"));
    else {
        testo.clear();
        return false;
    }
    return true;
}

QStringList SQLGrigliaAppunti()
{
    return {QStringLiteral("SELECT A.*"), QStringLiteral("FROM xcom_Appunti A"), QStringLiteral("{WHERE XWHERE}"),
            QStringLiteral("ORDER BY A.Data")};
}

QString CondizioneAppunti(int IdUtente)
{
    return QStringLiteral("A.IdOperatore = ") + QString::number(IdUtente) + QLatin1Char(' ');
}

QString SceltaDoppioClicAppunto(qint64 KConta)
{
    return KConta == 0 ? QString() : QStringLiteral("WLRA0038F;") + QString::number(KConta);
}

QStringList SQLAllegatiCartelle()
{
    return {QStringLiteral("SELECT A.*, M.IdOperatore, M.IdGruppo, M.IdConto, M.IdContoTp,"),
            QStringLiteral("C.RagioneSociale, M.Data as DataMov, M.Numero as NumeroMov"),
            QStringLiteral("FROM xcom_MovimentiAll A"),
            QStringLiteral("LEFT JOIN xcom_movimenti M ON M.Kmovimenti = A.Kmovimenti"),
            // The activity's own seat: joined on kind and code alone, an attachment would show once per
            // destination of its account.
            QStringLiteral("LEFT JOIN vXCOM_Anagrafiche C ON (C.IdContoTp = M.IdContoTp AND C.IdConto = M.IdConto AND "
                           "C.IdDestinazione = M.IdDestinazione)"),
            QStringLiteral("WHERE A.FlOrigine = 0 {AND XWHERE}"),
            QStringLiteral("ORDER BY A.Data")};
}

QString CondizioneAllegatiMovimento(qint64 KMovimento)
{
    return QStringLiteral("A.Kmovimenti = ") + QString::number(KMovimento) + QLatin1Char(' ');
}

QString CondizioneAllegatiConto(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                bool ConDestinazione)
{
    QString w = QStringLiteral("M.IdContoTp = ") + QuotedStr(IdContoTp) + QStringLiteral(" AND  M.IdConto = ") +
                QuotedStr(IdConto);
    if (ConDestinazione)
        w += QStringLiteral(" AND M.IdDestinazione = ") + QString::number(IdDestinazione);
    return w;
}

QString SQLAllegatiFileStore(const TXDatabase &db, const TRichiestaAllegatiFS &r)
{
    const QString elenco = TabellaFileStore(db, r.NomeDbFS, QString::fromLatin1(kTabellaFsElenco));
    const QString categorie = TabellaFileStore(db, r.NomeDbFS, QString::fromLatin1(kTabellaFsCategorie));
    const QString da = elenco + QStringLiteral(" E ") + QStringLiteral(" LEFT JOIN ") + categorie +
                       QStringLiteral(" C ON C.IdCategoria = E.IdCategoria ");
    const QString ditta = QStringLiteral(" WHERE E.IdDitta = ") + QuotedStr(r.IdDitta) + QLatin1Char(' ');
    const QString ordine = QStringLiteral(" ORDER BY E.Classe, E.IdDocumento, E.Progressivo ");

    if (r.KMovimento != 0) {
        const auto documenti = [&](qint64 chiave, const QString &classe) -> QString {
            return QStringLiteral(" SELECT E.*, C.DsCategoria FROM ") + da + ditta + QStringLiteral(" AND E.IdDocumento = ") +
                   QuotedStr(QString::number(chiave)) + QLatin1Char(' ') + QStringLiteral(" AND E.Classe = ") +
                   QuotedStr(classe);
        };
        QString sql = documenti(r.KMovimento, kClasseMovimenti) + QLatin1Char(' ');
        // Without a mass sending the movement has no documents of that class: key 0 would list the
        // documents of every other movement without one.
        if (r.KInvioT != 0)
            sql += QStringLiteral(" UNION ALL ") + documenti(r.KInvioT, kClasseMassivo) + QStringLiteral("  ");
        return sql + ordine;
    }

    const QString destinazione =
        r.ConDestinazione ? QStringLiteral(" AND M.IdDestinazione = ") + QString::number(r.IdDestinazione) : QString();
    const QString movimenti =
        QStringLiteral(" SELECT M.IdContoTp, M.IdConto, E.*, C.DsCategoria FROM ") + da +
        QStringLiteral(" LEFT JOIN xcom_Movimenti M ON (M.KMovimenti = E.IdDocumento) ") + ditta +
        QStringLiteral(" AND M.IdContoTp = ") + QuotedStr(r.IdContoTp) + QStringLiteral(" AND M.IdConto = ") +
        QuotedStr(r.IdConto) + destinazione + QStringLiteral(" AND E.Classe = ") + QuotedStr(kClasseMovimenti) +
        QLatin1Char(' ');
    const QString massivo =
        QStringLiteral(" SELECT M.IdContoTp, M.IdConto, E.*, C.DsCategoria FROM ") + da +
        QStringLiteral(" LEFT JOIN xcom_Movimenti M ON (M.KInvioT = E.IdDocumento) ") + ditta +
        QStringLiteral(" AND M.IdContoTp = ") + QuotedStr(r.IdContoTp) + QStringLiteral(" AND M.IdConto = ") +
        QuotedStr(r.IdConto) + QStringLiteral(" AND M.KInvioT <> '0' ") + destinazione +
        QStringLiteral(" AND E.Classe = ") + QuotedStr(kClasseMassivo) + QLatin1Char(' ');
    const QString propri = QStringLiteral(" SELECT ") + QuotedStr(r.IdContoTp) + QStringLiteral(" as IdContoTp, ") +
                           QuotedStr(r.IdConto) + QStringLiteral(" as IdConto, E.*, C.DsCategoria FROM ") + da + ditta +
                           QStringLiteral(" AND E.IdDocumento = ") + QuotedStr(r.IdContoTp + r.IdConto) +
                           QStringLiteral(" AND E.Classe = ") + QuotedStr(kClasseDatiCFP) + QLatin1Char(' ');
    return movimenti + QStringLiteral(" UNION ALL ") + massivo + QStringLiteral(" UNION ALL ") + propri + ordine;
}

int ProgressivoFileStore(const QVariant &valore)
{
    if (!valore.isValid() || valore.isNull())
        return -1;
    bool ok = false;
    const int n = valore.toString().trimmed().toInt(&ok);
    return ok ? n : -1;
}
