#include "erp/production/fasce_orarie.h"

#include "context/dataset_modulo.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/xdataset.h"

#include <QDateTime>
#include <cmath>

namespace
{
// The operator events of a movement: on a work order, charged to it, not grouping others, of the
// kinds that count for the operators, closed and processed for them, on an attended resource.
const char *const CondizioneEventiOperatori =
    "FROM PRDEventiJob E INNER JOIN PRDEventiDef D ON ( D.IdEvento = E.IdEvento ) INNER JOIN PRDOperatori O ON ( "
    "O.IdOperatore = E.IdOperatore ) INNER JOIN PRDRisorse R ON ( R.IdRisorsa = E.IdRisorsa AND R.FlNonAssistita = 0 ) "
    "WHERE E.KMovimentiBM = :KMovimentoBM  AND ( :IdOperatore = N'' OR E.IdOperatore = :IdOperatore )  AND E.KODL <> 0 "
    "AND E.FlAddebitoODL = 1  AND E.FlRaggEvento <> 1 AND D.FlTipoEvento IN ( 0, 6 )  AND E.FlChiuso = 1 AND "
    "E.FlElaboratoOpe = 1 ";

// A day as the walk compares days: the date without its time.
TDateTime Giorno(TDateTime d) { return std::floor(d); }

// A date column: the engine's own date, or the ISO text the embedded engine gives for an aggregate.
// Null when the column is.
bool LeggiData(TField *f, TDateTime &data)
{
    if (f->IsNull())
        return false;
    const QVariant v = f->Value();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        if (dt.isValid()) {
            data = DataDaQDateTime(dt);
            return true;
        }
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (d.isValid()) {
            data = DataDaQDate(d);
            return true;
        }
    }
    data = f->AsDateTime();
    return true;
}

int Intero(TDataSet *ds, const char *nome)
{
    TField *f = ds->FieldByName(QLatin1String(nome));
    return f->IsNull() ? 0 : int(std::lround(f->AsFloat()));
}

double Reale(TDataSet *ds, const char *nome)
{
    TField *f = ds->FieldByName(QLatin1String(nome));
    return f->IsNull() ? 0.0 : f->AsFloat();
}

// An operator bound as an empty text, never as NULL, which would match no row.
QString Operatore(const QString &testo) { return testo.isNull() ? QStringLiteral("") : testo; }

std::unique_ptr<TXSQLDataSet> Istruzione(TXDatabase *db, const QString &testo)
{
    auto q = std::make_unique<TXSQLDataSet>();
    q->SetSQLConnection(db);
    q->SetCommandText(testo);
    q->MantieniPreparazione = true;
    return q;
}

struct TChiudiFasce {
    TDataSet *Ds;
    ~TChiudiFasce() { Ds->Close(); }
};
} // namespace

QString TestoDateTipiAttivita()
{
    return QStringLiteral("SELECT O.IdTipoAttivita, MIN( E.DataMovimento ) AS DataInizio, MAX( E.DataChiusura ) AS DataFine ") +
           QLatin1String(CondizioneEventiOperatori) + QStringLiteral(" GROUP BY O.IdTipoAttivita ORDER BY 2");
}

QString TestoFasceGiorno()
{
    return QStringLiteral(
        "SELECT CAST( ( F.OraInizio * 3600 ) AS Integer ) AS OrarioInizio,  CAST( ( F.OraFine * 3600 ) AS Integer ) AS "
        "OrarioFine,  A.DataInizio, A.DataFine, F.OraInizio, F.OraFine, A.CostoOrario, A.CostoOrarioS, A.CostoOrarioDF, "
        "A.PercMagS, A.PercMagDF,  CASE WHEN F.OraFine > F.OraInizio THEN ( ( F.OraFine * 3600 ) - ( F.OraInizio * 3600 "
        ") ) ELSE ( ( F.OraFine * 3600 ) + ( 86400 - ( F.OraInizio * 3600 ) ) ) END AS Durata,  CASE WHEN F.OraFine > "
        "F.OraInizio THEN 0 ELSE 1 END AS FlGiorno FROM PRDTipiAttivitaD A INNER JOIN PRDFasceOrarie F ON ( "
        "F.IdFasciaOraria = A.IdFasciaOraria ) WHERE A.IdTipoAttivita = :IdTipoAttivita AND A.IdFasciaOraria <> 0  AND "
        ":DataInizio BETWEEN A.DataInizio AND A.DataFine ORDER BY A.DataInizio, F.OraInizio");
}

QString TestoEventiOperatori()
{
    return QStringLiteral("SELECT E.DataMovimento, E.TempoSec, E.DataChiusura, E.TempoChiusura, E.TempoEvento, "
                          "E.TempoOperatore, O.IdTipoAttivita ") +
           QLatin1String(CondizioneEventiOperatori) + QStringLiteral("ORDER BY O.IdTipoAttivita, E.DataMovimento, E.TempoSec");
}

// ---------------------------------------------------------------------------- a band

TFasciaOraria::TFasciaOraria(QObject *owner) : TXFactoryObject(owner) {}

double TFasciaOraria::GetCostoDay() const
{
    const auto costoDelGiorno = [this](double costoProprio, double maggiorazione) {
        if (Arrotonda(6, costoProprio) != 0)
            return costoProprio;
        if (Arrotonda(6, maggiorazione) != 0)
            return Arrotonda(Formati().GetDecimali(fnValoreIT), FCosto * maggiorazione / 100 + FCosto);
        return FCosto;
    };
    switch (QDateDaData(FData).dayOfWeek()) {
    case Qt::Saturday:
        return costoDelGiorno(FCostoS, FPercS);
    case Qt::Sunday:
        return costoDelGiorno(FCostoDF, FPercDF);
    default:
        return FCosto;
    }
}

// ---------------------------------------------------------------------------- the list

TElencoFasceOrarie::TElencoFasceOrarie(QObject *owner) : TXFactoryObject(owner) {}

TElencoFasceOrarie::~TElencoFasceOrarie() = default;

TXDatabase *TElencoFasceOrarie::Connessione() const { return DatabaseModulo(Database); }

TFasciaOraria &TElencoFasceOrarie::Aggiungi(const QString &IdTipoAttivita, TDateTime Data, int OraInizio, int OraFine,
                                             int Durata, TXSQLDataSet *riga)
{
    std::unique_ptr<TFasciaOraria> f = CreaFactory<TFasciaOraria>();
    f->FIdTipoAttivita = IdTipoAttivita;
    f->FData = Data;
    f->FOraInizio = OraInizio;
    f->FOraFine = OraFine;
    f->FDurata = Durata;
    f->FCosto = Reale(riga, "CostoOrario");
    f->FCostoS = Reale(riga, "CostoOrarioS");
    f->FCostoDF = Reale(riga, "CostoOrarioDF");
    f->FPercS = Reale(riga, "PercMagS");
    f->FPercDF = Reale(riga, "PercMagDF");
    Elenco.push_back(std::move(f));
    return *Elenco.back();
}

void TElencoFasceOrarie::Crea(const QString &IdOperatore, int KMovimentoBM)
{
    FIdOperatore = IdOperatore;
    FKMovimentoBM = KMovimentoBM;
    Elenco.clear();
    if (KMovimentoBM == 0)
        return;
    TXDatabase *db = Connessione();
    if (!FQDate || FQDate->SQLConnection() != db) {
        FQDate = Istruzione(db, TestoDateTipiAttivita());
        FQFasce = Istruzione(db, TestoFasceGiorno());
    }
    // Every type's span first: the band statement is then the only one open, day after day.
    struct TSpan {
        QString Tipo;
        TDateTime Inizio, Fine;
    };
    std::vector<TSpan> spans;
    {
        TXSQLDataSet *q = FQDate.get();
        q->Close();
        q->Params.ParamByName(QStringLiteral("KMovimentoBM")).SetAsInteger(KMovimentoBM);
        q->Params.ParamByName(QStringLiteral("IdOperatore")).SetAsString(Operatore(IdOperatore));
        q->Open();
        TChiudiFasce chiudi{q};
        for (; !q->Eof(); q->Next()) {
            TSpan s;
            // Events without dates span no day.
            if (!LeggiData(q->FieldByName(QStringLiteral("DataInizio")), s.Inizio) ||
                !LeggiData(q->FieldByName(QStringLiteral("DataFine")), s.Fine))
                continue;
            s.Tipo = q->FieldByName(QStringLiteral("IdTipoAttivita"))->AsString();
            spans.push_back(s);
        }
    }
    TXSQLDataSet *q = FQFasce.get();
    for (const TSpan &s : spans) {
        const double giorni = std::trunc(s.Fine - s.Inizio);
        for (int c = 0; c <= giorni; ++c) {
            const TDateTime D = s.Inizio + c;
            q->Close();
            q->Params.ParamByName(QStringLiteral("IdTipoAttivita")).SetAsString(s.Tipo);
            q->Params.ParamByName(QStringLiteral("DataInizio")).SetAsDateTime(D);
            q->Open();
            TChiudiFasce chiudi{q};
            for (; !q->Eof(); q->Next()) {
                const int inizio = Intero(q, "OrarioInizio");
                const int fine = Intero(q, "OrarioFine");
                if (Intero(q, "FlGiorno") == 0) {
                    Aggiungi(s.Tipo, D, inizio, fine, Intero(q, "Durata"), q);
                } else {
                    // Across midnight: the morning part of the day, its evening part, and the
                    // morning of the next day as the band's own continuation.
                    Aggiungi(s.Tipo, D, 0, fine, fine, q);
                    Aggiungi(s.Tipo, D, inizio, SecondiGiorno, SecondiGiorno - inizio, q);
                    Aggiungi(s.Tipo, D + 1, 0, fine, fine, q).FIncDay = true;
                }
            }
        }
    }
}

double TElencoFasceOrarie::CalcolaCosto()
{
    if (FKMovimentoBM == 0)
        return 0;
    TXDatabase *db = Connessione();
    if (!FQEventi || FQEventi->SQLConnection() != db)
        FQEventi = Istruzione(db, TestoEventiOperatori());
    TXSQLDataSet *q = FQEventi.get();
    q->Close();
    q->Params.ParamByName(QStringLiteral("KMovimentoBM")).SetAsInteger(FKMovimentoBM);
    q->Params.ParamByName(QStringLiteral("IdOperatore")).SetAsString(Operatore(FIdOperatore));
    q->Open();
    TChiudiFasce chiudi{q};
    TField *fMov = q->FieldByName(QStringLiteral("DataMovimento"));
    TField *fChi = q->FieldByName(QStringLiteral("DataChiusura"));
    TField *fTipo = q->FieldByName(QStringLiteral("IdTipoAttivita"));
    double totale = 0;
    for (; !q->Eof(); q->Next()) {
        TDateTime inizio = 0, chiusura = 0;
        if (!LeggiData(fMov, inizio) || !LeggiData(fChi, chiusura))
            continue; // an event without its days lies in no band
        inizio = Giorno(inizio);
        chiusura = Giorno(chiusura);
        int s = Intero(q, "TempoSec");
        const int e = Intero(q, "TempoChiusura");
        // An event closing before it starts has no time to price: walked, it would take value away.
        if (chiusura < inizio || (chiusura == inizio && e < s))
            continue;
        const int tempoEvento = Intero(q, "TempoEvento");
        const double quota = tempoEvento == 0 ? 1.0 : double(Intero(q, "TempoOperatore")) / tempoEvento;
        const QString tipo = fTipo->AsString();
        const bool unGiorno = chiusura == inizio;
        TDateTime d = inizio;
        const auto costo = [&](const TFasciaOraria &f, int secondi) { totale += f.GetCostoDay() / 3600 * secondi * quota; };
        const auto avanti = [](int fine) { return fine == SecondiGiorno ? 0 : fine; };
        for (const std::unique_ptr<TFasciaOraria> &pf : Elenco) {
            const TFasciaOraria &f = *pf;
            if (f.FIdTipoAttivita != tipo)
                continue;
            if (chiusura < f.FData)
                break;
            if (f.FData < d)
                continue;
            if (f.FIncDay)
                d = d + 1;
            if (unGiorno || d == inizio || d == chiusura) {
                if (!(f.FOraInizio <= s && s < f.FOraFine))
                    continue;
                if (e <= f.FOraFine && (unGiorno || d == chiusura)) {
                    costo(f, e - s);
                    break;
                }
                costo(f, f.FOraFine - s);
                s = avanti(f.FOraFine);
            } else {
                if (!(f.FOraInizio <= s && s < f.FOraFine && chiusura > d))
                    continue;
                costo(f, f.FDurata - (s - f.FOraInizio));
                s = avanti(f.FOraFine);
            }
        }
    }
    return totale;
}

std::unique_ptr<TElencoFasceOrarie> CreaElencoFasceOrarie(const QString &IdOperatore, int KMovimentoBM,
                                                          TXDatabase *Database)
{
    std::unique_ptr<TElencoFasceOrarie> elenco = CreaFactory<TElencoFasceOrarie>();
    elenco->Database = Database;
    elenco->Crea(IdOperatore, KMovimentoBM);
    return elenco;
}
