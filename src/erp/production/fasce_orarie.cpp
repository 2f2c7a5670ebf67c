#include "erp/production/fasce_orarie.h"

#include "context/dataset_modulo.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/handle_sqlite.h"
#include "data/lettura_righe.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"

#include <QDateTime>
#include <algorithm>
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

// An ISO text of the embedded engine ("yyyy-MM-dd", with " HH:mm:ss" or not) as a date-time; false
// when it is none. Read by position: the walk reads one per event and per type. A text, or the
// engine's own bytes where they are plain characters (the same positions and digits).
inline bool Cifra(const QString &t, qsizetype i, int &valore)
{
    if (!t[i].isDigit())
        return false;
    valore = t[i].digitValue();
    return true;
}
inline bool Cifra(QByteArrayView t, qsizetype i, int &valore)
{
    if (t[i] < '0' || t[i] > '9')
        return false;
    valore = t[i] - '0';
    return true;
}
template <class T> bool DataTesto(const T &t, TDateTime &data)
{
    const auto numero = [&t](int da, int cifre, int &valore) {
        valore = 0;
        for (int i = da; i < da + cifre; ++i) {
            int c = 0;
            if (i >= t.size() || !Cifra(t, i, c))
                return false;
            valore = valore * 10 + c;
        }
        return true;
    };
    int a = 0, m = 0, g = 0;
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-' || !numero(0, 4, a) || !numero(5, 2, m) ||
        !numero(8, 2, g) || !QDate::isValid(a, m, g))
        return false;
    data = DataDaQDate(QDate(a, m, g));
    int h = 0, mi = 0, se = 0;
    if (t.size() >= 19 && numero(11, 2, h) && numero(14, 2, mi) && numero(17, 2, se) && h < 24 && mi < 60 && se < 60)
        data += (h * 3600 + mi * 60 + se) / 86400.0;
    return true;
}

// A day bound as the embedded engine stores dates ("yyyy-MM-dd HH:mm:ss"), written digit by digit: a
// date-time object and its formatting cost more than the band query it binds, once per day and type.
QString TestoData(TDateTime d)
{
    int a, m, g, h, mi, se, ms;
    DecodeDate(d, a, m, g);
    DecodeTime(d, h, mi, se, ms);
    return TestoDataOraISO(a, m, g, h, mi, se);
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

// A type's span of days: its events' first start and last close.
struct TSpan {
    QString Tipo;
    TDateTime Inizio, Fine;
};

bool SoloAscii(QByteArrayView t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The operator events of a movement on the embedded company (the events statement run, its rows
// read here), those with both days kept for the walk. With `spans`, also the types' spans the span
// statement gives from the same rows: per type the least start and the greatest close as the engine
// compares them (texts byte by byte), ordered by the start, equal starts in the types' order. Only
// where that is sure to be the same: every date NULL or a text, texts and types of plain characters,
// no two types the same but for case (the statement groups them without case). False otherwise
// (the events are read all the same): the caller asks the span statement.
template <class TEv> bool LeggiEventi(TXLetturaRighe &r, std::vector<TEv> &eventi, std::vector<TSpan> *spans)
{
    struct TGruppo {
        QByteArray Tipo, Inizio, Fine;
        bool ConInizio = false, ConFine = false;
    };
    std::vector<TGruppo> gruppi;
    bool sicuro = spans != nullptr;
    // The dates read from the engine's bytes where they are plain characters; the type, the same
    // event after event, shared.
    const auto data = [&r](int c, TDateTime &d) {
        const QByteArrayView b = r.TestoUtf8(c);
        return SoloAscii(b) ? DataTesto(b, d) : DataTesto(r.Testo(c), d);
    };
    QString tipo;
    while (r.Prossima()) {
        if (sicuro) {
            const auto testo = [&r](int c) { return r.Nullo(c) || (r.Testuale(c) && SoloAscii(r.TestoUtf8(c))); };
            const QByteArrayView tipo = r.TestoUtf8(6);
            sicuro = testo(0) && testo(2) && r.Testuale(6) && SoloAscii(tipo);
            if (sicuro) {
                TGruppo *g = nullptr;
                for (TGruppo &x : gruppi)
                    if (QByteArrayView(x.Tipo).compare(tipo, Qt::CaseInsensitive) == 0) {
                        g = &x;
                        break;
                    }
                if (!g) {
                    gruppi.push_back({tipo.toByteArray(), {}, {}});
                    g = &gruppi.back();
                }
                sicuro = g->Tipo == tipo;
                if (!r.Nullo(0) && (!g->ConInizio || r.TestoUtf8(0) < QByteArrayView(g->Inizio))) {
                    g->Inizio = r.TestoUtf8(0).toByteArray();
                    g->ConInizio = true;
                }
                if (!r.Nullo(2) && (!g->ConFine || r.TestoUtf8(2) > QByteArrayView(g->Fine))) {
                    g->Fine = r.TestoUtf8(2).toByteArray();
                    g->ConFine = true;
                }
            }
        }
        TEv e;
        if (r.Nullo(0) || r.Nullo(2) || !data(0, e.Inizio) || !data(2, e.Chiusura))
            continue; // an event without its days lies in no band
        e.Inizio = Giorno(e.Inizio);
        e.Chiusura = Giorno(e.Chiusura);
        e.Sec = int(std::lround(r.Reale(1)));
        e.Chiu = int(std::lround(r.Reale(3)));
        e.TempoEvento = int(std::lround(r.Reale(4)));
        e.TempoOperatore = int(std::lround(r.Reale(5)));
        r.Testo(6, tipo);
        e.Tipo = tipo;
        eventi.push_back(std::move(e));
    }
    if (!sicuro)
        return false;
    // Types without dates, or with a first or last one that is no date, span no day.
    std::stable_sort(gruppi.begin(), gruppi.end(), [](const TGruppo &a, const TGruppo &b) { return a.Inizio < b.Inizio; });
    for (const TGruppo &g : gruppi) {
        TSpan s;
        if (g.ConInizio && g.ConFine && DataTesto(QByteArrayView(g.Inizio), s.Inizio) &&
            DataTesto(QByteArrayView(g.Fine), s.Fine)) {
            s.Tipo = QString::fromLatin1(g.Tipo);
            spans->push_back(s);
        }
    }
    return true;
}

// The events statement on the embedded engine, prepared once for the lists of the same statements.
TXLetturaRighe &LetturaEventi(TIstruzioniFasce &letture, TXDatabase &db)
{
    if (!letture.EventiSQLite) {
        QString testo = TestoEventiOperatori();
        testo.replace(QStringLiteral(":KMovimentoBM"), QStringLiteral("?")).replace(QStringLiteral(":IdOperatore"), QStringLiteral("?"));
        letture.EventiSQLite = std::make_unique<TXLetturaRighe>(db, testo, TXLetturaRighe::TPreparata{});
    }
    return *letture.EventiSQLite;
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

TIstruzioniFasce::TIstruzioniFasce() = default;
TIstruzioniFasce::~TIstruzioniFasce() = default;

TElencoFasceOrarie::TElencoFasceOrarie(QObject *owner) : TXFactoryObject(owner) {}

TIstruzioniFasce &TElencoFasceOrarie::Letture()
{
    TIstruzioniFasce &l = Istruzioni ? *Istruzioni : FProprie;
    TXDatabase *db = Connessione();
    if (!l.Date || l.Date->SQLConnection() != db) {
        l.DateSQLite.reset();
        l.FasceSQLite.reset();
        l.EventiSQLite.reset();
        l.Date = Istruzione(db, TestoDateTipiAttivita());
        l.Fasce = Istruzione(db, TestoFasceGiorno());
        l.Eventi = Istruzione(db, TestoEventiOperatori());
    }
    if (db && db->TipoDataBase() == tdbSQLite) {
        if (!db->Connected())
            db->Open();
        const void *handle = HandleSQLite(db->Connessione());
        if (handle != l.ConnessioneSQLite) {
            l.DateSQLite.reset();
            l.FasceSQLite.reset();
            l.EventiSQLite.reset();
            l.ConnessioneSQLite = handle;
        }
    }
    return l;
}

TElencoFasceOrarie::~TElencoFasceOrarie() = default;

TXDatabase *TElencoFasceOrarie::Connessione() const { return DatabaseModulo(Database); }

TFasciaOraria &TElencoFasceOrarie::Aggiungi(const QString &IdTipoAttivita, TDateTime Data, int OraInizio, int OraFine,
                                             int Durata, const TTariffe &tariffe)
{
    // The factory's class is asked once per list; without a replacement no instance goes through it.
    if (!FClasseFascia)
        FClasseFascia = &RegistroFactory().Classe(TFasciaOraria::staticMetaObject);
    std::unique_ptr<TFasciaOraria> f = FClasseFascia == &TFasciaOraria::staticMetaObject
                                           ? std::make_unique<TFasciaOraria>()
                                           : CreaFactory<TFasciaOraria>();
    f->FIdTipoAttivita = IdTipoAttivita;
    f->FData = Data;
    f->FOraInizio = OraInizio;
    f->FOraFine = OraFine;
    f->FDurata = Durata;
    f->FCosto = tariffe.Costo;
    f->FCostoS = tariffe.CostoS;
    f->FCostoDF = tariffe.CostoDF;
    f->FPercS = tariffe.PercS;
    f->FPercDF = tariffe.PercDF;
    Elenco.push_back(std::move(f));
    return *Elenco.back();
}

void TElencoFasceOrarie::AggiungiRiga(const QString &IdTipoAttivita, TDateTime D, int inizio, int fine, int durata,
                                      bool attraversa, const TTariffe &tariffe)
{
    if (!attraversa) {
        Aggiungi(IdTipoAttivita, D, inizio, fine, durata, tariffe);
        return;
    }
    // Across midnight: the morning part of the day, its evening part, and the morning of the next
    // day as the band's own continuation.
    Aggiungi(IdTipoAttivita, D, 0, fine, fine, tariffe);
    Aggiungi(IdTipoAttivita, D, inizio, SecondiGiorno, SecondiGiorno - inizio, tariffe);
    Aggiungi(IdTipoAttivita, D + 1, 0, fine, fine, tariffe).FIncDay = true;
}

void TElencoFasceOrarie::Crea(const QString &IdOperatore, int KMovimentoBM)
{
    FIdOperatore = IdOperatore;
    FKMovimentoBM = KMovimentoBM;
    Elenco.clear();
    FIndice.clear();
    FBandeIndicizzate = 0;
    FEventiLetti.clear();
    FEventiPronti = false;
    if (KMovimentoBM == 0)
        return;
    TIstruzioniFasce &letture = Letture();
    // Every type's span first: the band statement is then the only one open, day after day.
    std::vector<TSpan> spans;
    TXDatabase *db = Connessione();
    const bool sqlite = db && db->TipoDataBase() == tdbSQLite;
    bool spansLetti = false;
    if (sqlite) {
        // The events hold the spans: read once here, they are walked by CalcolaCosto, and the span
        // statement (a second pass over the same joined rows) is asked only where the spans could
        // come out otherwise from it.
        TXLetturaRighe &r = LetturaEventi(letture, *db);
        r.Lega(0, QString::number(KMovimentoBM));
        r.Lega(1, Operatore(IdOperatore));
        r.Lega(2, Operatore(IdOperatore));
        r.Esegui();
        spansLetti = LeggiEventi(r, FEventiLetti, &spans);
        FEventiPronti = true;
        FOperatoreEventi = IdOperatore;
        FMovimentoEventi = KMovimentoBM;
    }
    if (sqlite && !spansLetti) {
        spans.clear();
        if (!letture.DateSQLite) {
            QString testo = TestoDateTipiAttivita();
            testo.replace(QStringLiteral(":KMovimentoBM"), QStringLiteral("?")).replace(QStringLiteral(":IdOperatore"), QStringLiteral("?"));
            letture.DateSQLite = std::make_unique<TXLetturaRighe>(*db, testo, TXLetturaRighe::TPreparata{});
        }
        TXLetturaRighe &r = *letture.DateSQLite;
        r.Lega(0, QString::number(KMovimentoBM));
        r.Lega(1, Operatore(IdOperatore));
        r.Lega(2, Operatore(IdOperatore));
        r.Esegui();
        while (r.Prossima()) {
            TSpan s;
            if (r.Nullo(1) || r.Nullo(2) || !DataTesto(r.Testo(1), s.Inizio) || !DataTesto(r.Testo(2), s.Fine))
                continue;
            s.Tipo = r.Testo(0);
            spans.push_back(s);
        }
    } else if (!sqlite) {
        TXSQLDataSet *q = letture.Date.get();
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
    if (sqlite && !letture.FasceSQLite) {
        QString testo = TestoFasceGiorno();
        testo.replace(QStringLiteral(":IdTipoAttivita"), QStringLiteral("?")).replace(QStringLiteral(":DataInizio"), QStringLiteral("?"));
        letture.FasceSQLite = std::make_unique<TXLetturaRighe>(*db, testo, TXLetturaRighe::TPreparata{});
    }
    TXSQLDataSet *q = letture.Fasce.get();
    for (const TSpan &s : spans) {
        const double giorni = std::trunc(s.Fine - s.Inizio);
        FIndice.push_back({s.Tipo, Giorno(s.Inizio), {}, Elenco.size()});
        for (int c = 0; c <= giorni; ++c) {
            const TDateTime D = s.Inizio + c;
            FIndice.back().InizioGiorno.push_back(Elenco.size());
            if (sqlite) {
                // Columns: 0 OrarioInizio, 1 OrarioFine, 6 to 10 the rates, 11 Durata, 12 FlGiorno.
                TXLetturaRighe &r = *letture.FasceSQLite;
                r.Lega(0, s.Tipo);
                r.Lega(1, TestoData(D));
                r.Esegui();
                while (r.Prossima())
                    AggiungiRiga(s.Tipo, D, int(std::lround(r.Reale(0))), int(std::lround(r.Reale(1))),
                                 int(std::lround(r.Reale(11))), r.Intero(12) != 0,
                                 {r.Reale(6), r.Reale(7), r.Reale(8), r.Reale(9), r.Reale(10)});
                continue;
            }
            q->Close();
            q->Params.ParamByName(QStringLiteral("IdTipoAttivita")).SetAsString(s.Tipo);
            q->Params.ParamByName(QStringLiteral("DataInizio")).SetAsDateTime(D);
            q->Open();
            TChiudiFasce chiudi{q};
            for (; !q->Eof(); q->Next())
                AggiungiRiga(s.Tipo, D, Intero(q, "OrarioInizio"), Intero(q, "OrarioFine"), Intero(q, "Durata"),
                             Intero(q, "FlGiorno") != 0,
                             {Reale(q, "CostoOrario"), Reale(q, "CostoOrarioS"), Reale(q, "CostoOrarioDF"),
                              Reale(q, "PercMagS"), Reale(q, "PercMagDF")});
        }
    }
    FBandeIndicizzate = Elenco.size();
}

double TElencoFasceOrarie::CalcolaCosto()
{
    if (FKMovimentoBM == 0)
        return 0;
    // The events first, from either reader (or as Crea read them for the same movement and operator).
    std::vector<TEvento> eventi;
    TXDatabase *db = Connessione();
    TIstruzioniFasce &letture = Letture();
    if (FEventiPronti && FMovimentoEventi == FKMovimentoBM && FOperatoreEventi == FIdOperatore) {
        eventi = std::move(FEventiLetti);
        FEventiLetti.clear();
        FEventiPronti = false;
    } else if (db && db->TipoDataBase() == tdbSQLite) {
        TXLetturaRighe &r = LetturaEventi(letture, *db);
        r.Lega(0, QString::number(FKMovimentoBM));
        r.Lega(1, Operatore(FIdOperatore));
        r.Lega(2, Operatore(FIdOperatore));
        r.Esegui();
        LeggiEventi(r, eventi, nullptr);
    } else {
        TXSQLDataSet *q = letture.Eventi.get();
        q->Close();
        q->Params.ParamByName(QStringLiteral("KMovimentoBM")).SetAsInteger(FKMovimentoBM);
        q->Params.ParamByName(QStringLiteral("IdOperatore")).SetAsString(Operatore(FIdOperatore));
        q->Open();
        TChiudiFasce chiudi{q};
        TField *fMov = q->FieldByName(QStringLiteral("DataMovimento"));
        TField *fChi = q->FieldByName(QStringLiteral("DataChiusura"));
        TField *fTipo = q->FieldByName(QStringLiteral("IdTipoAttivita"));
        for (; !q->Eof(); q->Next()) {
            TEvento e;
            if (!LeggiData(fMov, e.Inizio) || !LeggiData(fChi, e.Chiusura))
                continue;
            e.Inizio = Giorno(e.Inizio);
            e.Chiusura = Giorno(e.Chiusura);
            e.Sec = Intero(q, "TempoSec");
            e.Chiu = Intero(q, "TempoChiusura");
            e.TempoEvento = Intero(q, "TempoEvento");
            e.TempoOperatore = Intero(q, "TempoOperatore");
            e.Tipo = fTipo->AsString();
            eventi.push_back(std::move(e));
        }
    }

    double totale = 0;
    for (const TEvento &ev : eventi) {
        const TDateTime inizio = ev.Inizio, chiusura = ev.Chiusura;
        int s = ev.Sec;
        const int e = ev.Chiu;
        // An event closing before it starts has no time to price: walked, it would take value away.
        if (chiusura < inizio || (chiusura == inizio && e < s))
            continue;
        const double quota = ev.TempoEvento == 0 ? 1.0 : double(ev.TempoOperatore) / ev.TempoEvento;
        const QString &tipo = ev.Tipo;
        const bool unGiorno = chiusura == inizio;
        TDateTime d = inizio;
        const auto costo = [&](const TFasciaOraria &f, int secondi) { totale += f.GetCostoDay() / 3600 * secondi * quota; };
        const auto avanti = [](int fine) { return fine == SecondiGiorno ? 0 : fine; };
        // The walk skips the bands of other types and of days before the event's: it starts at
        // the bands built for the day before (whose next-day parts may fall on the event's day).
        size_t da = 0, a = Elenco.size();
        if (FBandeIndicizzate == Elenco.size() && !FIndice.empty()) {
            for (size_t t = 0; t < FIndice.size(); ++t)
                if (FIndice[t].Tipo == tipo) {
                    const TIndiceTipo &it = FIndice[t];
                    a = t + 1 < FIndice.size() ? FIndice[t + 1].Inizio : Elenco.size();
                    const double giorno = std::floor(inizio - it.Primo) - 1;
                    da = giorno <= 0 || it.InizioGiorno.empty()
                             ? it.Inizio
                             : it.InizioGiorno[size_t(std::min<double>(giorno, double(it.InizioGiorno.size() - 1)))];
                    break;
                }
        }
        for (size_t i = da; i < a; ++i) {
            const TFasciaOraria &f = *Elenco[i];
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
                                                          TXDatabase *Database, TIstruzioniFasce *Istruzioni)
{
    std::unique_ptr<TElencoFasceOrarie> elenco = CreaFactory<TElencoFasceOrarie>();
    elenco->Database = Database;
    elenco->Istruzioni = Istruzioni;
    elenco->Crea(IdOperatore, KMovimentoBM);
    return elenco;
}
