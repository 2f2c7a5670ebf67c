// Load and unload prices: the load price and its date from the company's price procedure, the
// weighted average of a balance row, the price a document row carries into its movement, the
// average sale price and the last unload price. On the embedded company the price procedure is
// the function registered here.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

using namespace MagComune;

namespace
{

// The working date of the user; today before anyone logged in.
TDateTime DataLavoroPrz()
{
    return UtenteCorrente().Data != 0 ? UtenteCorrente().Data : Date();
}

// The weighted average of loaded quantities and values; the opening stock only when the causal
// that loads it does not move the purchases too. Unrounded; 0 without a quantity.
double MediaCarichiPrz(double qtaCarichi, double valCarichi, double riQta, double riVal)
{
    double q = qtaCarichi;
    double v = valCarichi;
    if (!FlCausaleRimInizCarico) {
        q += riQta;
        v += riVal;
    }
    return ConfrontaValori(6, q, 0) != 0 ? v / q : 0.0;
}

// --------------------------------------------------------------------------- the embedded procedure

TDateTime DataParametroPrz(const QVariant &v)
{
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
        return DataDaQDateTime(v.toDateTime());
    return v.toDouble();
}

QVariant DataLettaPrz(const QVariant &v)
{
    if (v.isNull() || v.toString().isEmpty())
        return QVariant(QMetaType(QMetaType::QDateTime));
    QDateTime d = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(v.toString(), Qt::ISODate);
    return d;
}

// One statement of the procedure with its values bound in order.
QSqlQuery EseguiPrz(TXDatabase &db, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q(db.Connessione());
    q.setForwardOnly(true);
    const QString operazione = QStringLiteral("il calcolo del prezzo di carico");
    if (!q.prepare(sql))
        throw EDatabaseError(db.MessaggioErrore(operazione, q.lastError()));
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        throw EDatabaseError(db.MessaggioErrore(operazione, q.lastError()));
    return q;
}

QString TestoDataPrz(TDateTime d)
{
    return QDateTimeDaData(d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

struct TRichiestaPrz {
    int Magazzino = 0;
    QString Prodotto, Variante, Lotto, Progetto;
    TDateTime Data = 0;
    int Anno = 0;
    bool Precedenti = false;
};

// The conditions every read shares: product, warehouse (0: all), variant and the years.
QString CondizioniPrz(const TRichiestaPrz &r, const char *colVariante, bool anniPrecedenti,
                      QVariantList &valori)
{
    QString w = QStringLiteral(" WHERE E.IdProdotto = ?");
    valori << r.Prodotto;
    if (r.Magazzino != 0) {
        w += QStringLiteral(" AND E.IdMagazzino = ?");
        valori << r.Magazzino;
    }
    if (colVariante && !r.Variante.isEmpty()) {
        w += QStringLiteral(" AND E.%1 = ?").arg(QLatin1String(colVariante));
        valori << r.Variante;
    }
    w += anniPrecedenti ? QStringLiteral(" AND E.Esercizio <= ?") : QStringLiteral(" AND E.Esercizio = ?");
    valori << r.Anno;
    return w;
}

// spCalcoloPrezzoCarico on the embedded company. It answers one row: Prezzo, DataPrezzo (the date
// of the load found, NULL when none) and the TipoPrezzo asked.
// - The year is Esercizio, else the warehouse year covering DataTest (DataSistema when DataTest is
//   0); warehouse 0 means every warehouse; a lot (IdLotto) reads LottiSaldi, with the variant
//   when given.
// - TipoPrezzo 1, the last load price: PrezzoUltCar (LottiSaldi: PrezzoUltCarico) of the balance
//   row with the latest DataUltCarico not after DataTest, in the year or, with FlValoriPrec, in
//   the earlier years too.
// - TipoPrezzo 2, the weighted average of the year's loads: the sums CalcolaPrezzoMedio takes of
//   the year's balance rows (LottiSaldi: QtaCarico, ProgrCaricoVal, RIQta, RIValore); with
//   FlValoriPrec a year without loads gives way to the latest earlier one that has them. With a
//   project, EsistenzeProgetti.PrezzoMedio of the year (or the latest earlier, FlValoriPrec).
// - FlRicMagazzino 1 computes both from the movements up to DataTest instead of the balances:
//   the latest movement whose causal moves PrezzoUltCar, or the movements' quantities and values
//   times the causal's purchase, production-load and opening-stock flags (lots are not told
//   apart there: a movement row carries only its batch key).
// - Any other kind answers 0. The embedded company keeps every year in euro, so FlEuro changes
//   nothing; plant, phase and dimension detail are not kept in its balances and are not read.
void ProceduraCalcoloPrezzoCaricoSQLite(TChiamataProcedura &c)
{
    TRichiestaPrz r;
    r.Magazzino = c.Valore(QStringLiteral("IdMagazzino")).toInt();
    r.Prodotto = c.Valore(QStringLiteral("IdProdotto")).toString();
    r.Variante = c.Valore(QStringLiteral("IdVariante")).toString();
    r.Lotto = c.Valore(QStringLiteral("IdLotto")).toString();
    r.Progetto = c.Valore(QStringLiteral("IdProgetto")).toString();
    r.Data = DataParametroPrz(c.Valore(QStringLiteral("DataTest")));
    if (r.Data == 0)
        r.Data = DataParametroPrz(c.Valore(QStringLiteral("DataSistema")));
    r.Anno = c.Valore(QStringLiteral("Esercizio")).toInt();
    r.Precedenti = c.Valore(QStringLiteral("FlValoriPrec")).toInt() != 0;
    const int tipo = c.Valore(QStringLiteral("TipoPrezzo")).toInt();
    const bool ricalcola = c.Valore(QStringLiteral("FlRicMagazzino")).toInt() != 0;
    TXDatabase &db = c.Database;
    const QString data = TestoDataPrz(r.Data);

    if (r.Anno == 0) {
        QSqlQuery q =
            EseguiPrz(db,
                      QStringLiteral("SELECT Esercizio FROM ProtMagazzino WHERE DataInizio <= ? ORDER BY "
                                     "DataInizio DESC LIMIT 1"),
                      {data});
        if (q.next())
            r.Anno = q.value(0).toInt();
    }

    double prezzo = 0;
    QVariant dataPrezzo(QMetaType(QMetaType::QDateTime));
    QVariantList v;
    if (tipo == 1 && ricalcola) {
        QString sql = QStringLiteral(
            "SELECT E.PrezzoMov, E.DataMovimento FROM MovMagazzino E INNER JOIN CausaliMagaz C "
            "ON C.IdCausale = E.IdCausale");
        QString w =
            QStringLiteral(" WHERE E.IdProdotto = ? AND C.FlPrezzoUltCar <> 0 AND E.DataMovimento <= ?");
        v << r.Prodotto << data;
        if (r.Magazzino != 0) {
            w += QStringLiteral(" AND E.IdMagazzino1 = ?");
            v << r.Magazzino;
        }
        w += r.Precedenti ? QStringLiteral(" AND E.Esercizio <= ?") : QStringLiteral(" AND E.Esercizio = ?");
        v << r.Anno;
        QSqlQuery q = EseguiPrz(
            db, sql + w + QStringLiteral(" ORDER BY E.DataMovimento DESC, E.KMovMag DESC LIMIT 1"), v);
        if (q.next()) {
            prezzo = q.value(0).toDouble();
            dataPrezzo = DataLettaPrz(q.value(1));
        }
    } else if (tipo == 1) {
        const bool lotto = !r.Lotto.isEmpty();
        QString sql = lotto ? QStringLiteral("SELECT E.PrezzoUltCarico, E.DataUltCarico FROM LottiSaldi E")
                            : QStringLiteral("SELECT E.PrezzoUltCar, E.DataUltCarico FROM EsistenzeArt E");
        sql += CondizioniPrz(r, lotto ? "Variante" : nullptr, r.Precedenti, v);
        if (lotto) {
            sql += QStringLiteral(" AND E.IdLotto = ?");
            v << r.Lotto;
        }
        sql += QStringLiteral(
            " AND E.DataUltCarico IS NOT NULL AND E.DataUltCarico <= ? ORDER BY E.DataUltCarico "
            "DESC, E.Esercizio DESC LIMIT 1");
        v << data;
        QSqlQuery q = EseguiPrz(db, sql, v);
        if (q.next()) {
            prezzo = q.value(0).toDouble();
            dataPrezzo = DataLettaPrz(q.value(1));
        }
    } else if (tipo == 2 && !r.Progetto.isEmpty() && !ricalcola) {
        QString sql = QStringLiteral("SELECT E.PrezzoMedio FROM EsistenzeProgetti E");
        sql += CondizioniPrz(r, nullptr, r.Precedenti, v);
        sql += QStringLiteral(" AND E.IdProgetto = ? ORDER BY E.Esercizio DESC LIMIT 1");
        v << r.Progetto;
        QSqlQuery q = EseguiPrz(db, sql, v);
        if (q.next())
            prezzo = q.value(0).toDouble();
    } else if (tipo == 2) {
        // Year by year from the one asked, down to the earliest when earlier years may answer.
        QString sql;
        if (ricalcola) {
            sql = QStringLiteral("SELECT E.Esercizio, SUM( E.Quantita * ( C.FlAcquistiQta + C.FlCaricoLavQta "
                                 "+ C.FlAcquistiNonV + "
                                 "C.FlCaricoLavNonV ) ), SUM( E.Valore * ( C.FlAcquistiVal + "
                                 "C.FlCaricoLavVal ) ), SUM( E.Quantita * "
                                 "C.FlRIQuantita ), SUM( E.Valore * C.FlRIValore ), MAX( CASE WHEN "
                                 "C.FlAcquistiQta + C.FlCaricoLavQta "
                                 "<> 0 THEN E.DataMovimento END ) FROM MovMagazzino E INNER JOIN "
                                 "CausaliMagaz C ON C.IdCausale = "
                                 "E.IdCausale WHERE E.IdProdotto = ? AND E.DataMovimento <= ?");
            v << r.Prodotto << data;
            if (r.Magazzino != 0) {
                sql += QStringLiteral(" AND E.IdMagazzino1 = ?");
                v << r.Magazzino;
            }
            sql += r.Precedenti ? QStringLiteral(" AND E.Esercizio <= ?")
                                : QStringLiteral(" AND E.Esercizio = ?");
            v << r.Anno;
        } else if (!r.Lotto.isEmpty()) {
            sql = QStringLiteral(
                "SELECT E.Esercizio, SUM( E.QtaCarico ), SUM( E.ProgrCaricoVal ), SUM( E.RIQta ), "
                "SUM( E.RIValore ), MAX( E.DataUltCarico ) FROM LottiSaldi E");
            sql += CondizioniPrz(r, "Variante", r.Precedenti, v);
            sql += QStringLiteral(" AND E.IdLotto = ?");
            v << r.Lotto;
        } else {
            sql = QStringLiteral(
                "SELECT E.Esercizio, SUM( E.AcquistiQta + E.CaricoLavQta + E.AcquistiNonV + "
                "E.CaricoLavNonV ), SUM( E.AcquistiVal + E.CaricoLavVal ), SUM( E.RIQuantita ), "
                "SUM( E.RIValore ), MAX( E.DataUltCarico ) FROM EsistenzeArt E");
            sql += CondizioniPrz(r, nullptr, r.Precedenti, v);
        }
        QSqlQuery q =
            EseguiPrz(db, sql + QStringLiteral(" GROUP BY E.Esercizio ORDER BY E.Esercizio DESC"), v);
        while (q.next()) {
            const double media = MediaCarichiPrz(q.value(1).toDouble(), q.value(2).toDouble(),
                                                 q.value(3).toDouble(), q.value(4).toDouble());
            const double quantita =
                q.value(1).toDouble() + (FlCausaleRimInizCarico ? 0.0 : q.value(3).toDouble());
            if (ConfrontaValori(6, quantita, 0) == 0)
                continue;
            prezzo = media;
            dataPrezzo = DataLettaPrz(q.value(5));
            break;
        }
    }
    c.AggiungiColonna(QStringLiteral("Prezzo"), ftFloat);
    c.AggiungiColonna(QStringLiteral("DataPrezzo"), ftDateTime);
    c.AggiungiColonna(QStringLiteral("TipoPrezzo"), ftInteger);
    c.AggiungiRiga({prezzo, dataPrezzo, tipo});
}

// The procedure's inputs, in the order the company's procedure declares them.
void DichiaraParametriPrezzoCarico(TXStoredProc *sp)
{
    if (sp->Params().Count() > 0)
        return;
    struct {
        const char *Nome;
        TFieldType Tipo;
    } const parametri[] = {
        {"@IdStabilimento", ftString},  {"@IdMagazzino", ftInteger},   {"@IdProdotto", ftString},
        {"@IdVariante", ftString},      {"@IdLotto", ftString},        {"@IdFase", ftString},
        {"@DataTest", ftDateTime},      {"@DataSistema", ftDateTime},  {"@TipoPrezzo", ftInteger},
        {"@Esercizio", ftInteger},      {"@FlValoriPrec", ftSmallint}, {"@FlEuro", ftSmallint},
        {"@FlRicMagazzino", ftInteger}, {"@IdDimensioneD", ftString},  {"@IdProgetto", ftString}};
    for (const auto &p : parametri)
        sp->Params().CreateParam(p.Tipo, QLatin1String(p.Nome));
}

// An empty code is a text like any other, never NULL.
void TestoPrz(TXStoredProc *sp, const char *nome, const QString &v)
{
    sp->ParamByName(QLatin1String(nome))->SetAsString(v.isNull() ? QStringLiteral("") : v);
}

} // namespace

void RegistraPrezziMagazzinoSQLite()
{
    RegistraProceduraSQLite(QStringLiteral("spCalcoloPrezzoCarico"), ProceduraCalcoloPrezzoCaricoSQLite);
}

// --------------------------------------------------------------------------- load prices

namespace
{
// Runs the price procedure for the request; perData: the date call, whose flags are fixed.
TXStoredProc *ApriPrezzoCarico(TDMIBMag &m, const TXParamCalcoloPrezzoCarico &p, bool perData)
{
    auto *sp = dynamic_cast<TXStoredProc *>(m.DataSet(QStringLiteral("spCalcoloPrezzoCarico")));
    if (!sp)
        throw EXError(QStringLiteral("Procedura spCalcoloPrezzoCarico non disponibile"));
    sp->Close();
    DichiaraParametriPrezzoCarico(sp);
    TestoPrz(sp, "IdStabilimento", p.IdStabilimento);
    sp->ParamByName(QStringLiteral("IdMagazzino"))->SetAsInteger(p.IdMagazzino);
    TestoPrz(sp, "IdProdotto", p.IdProdotto);
    TestoPrz(sp, "IdVariante", p.IdVariante);
    // Lot-level average costs only when the company keeps them.
    TestoPrz(sp, "IdLotto",
             Config(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("FlGesCMULot"), 0) != 0
                 ? p.IdLotto
                 : QString());
    TestoPrz(sp, "IdFase", p.IdFase);
    sp->ParamByName(QStringLiteral("DataTest"))->SetAsDateTime(p.DataTest);
    sp->ParamByName(QStringLiteral("DataSistema"))->SetAsDateTime(DataLavoroPrz());
    sp->ParamByName(QStringLiteral("TipoPrezzo"))->SetAsInteger(p.TipoPrezzo);
    sp->ParamByName(QStringLiteral("Esercizio"))->SetAsInteger(p.Esercizio);
    sp->ParamByName(QStringLiteral("FlValoriPrec"))->SetAsInteger(perData || p.FlValoriPrec ? 1 : 0);
    sp->ParamByName(QStringLiteral("FlEuro"))->SetAsInteger(perData || p.FlEuro ? 1 : 0);
    sp->ParamByName(QStringLiteral("FlRicMagazzino"))->SetAsInteger(perData ? 0 : p.FlRicMagazzino);
    TestoPrz(sp, "IdDimensioneD", p.IdDimensioneD);
    TestoPrz(sp, "IdProgetto", p.IdProgetto);
    sp->Open();
    return sp;
}
} // namespace

double TDMIBMag::CalcoloPrezzoCarico(const TXParamCalcoloPrezzoCarico &ParamCalcoloPrezzoCarico)
{
    try {
        TXStoredProc *sp = ApriPrezzoCarico(*this, ParamCalcoloPrezzoCarico, false);
        const double prezzo = sp->IsEmpty() ? 0.0 : Numero(sp, QStringLiteral("Prezzo"));
        sp->Close();
        return std::isfinite(prezzo) ? prezzo : 0.0;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return 0;
    }
}

TDateTime TDMIBMag::CalcoloDataPrezzoCarico(const TXParamCalcoloPrezzoCarico &ParamCalcoloPrezzoCarico)
{
    try {
        TXStoredProc *sp = ApriPrezzoCarico(*this, ParamCalcoloPrezzoCarico, true);
        const TDateTime data = sp->IsEmpty() ? 0.0 : Data(sp, QStringLiteral("DataPrezzo"));
        sp->Close();
        return data;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return 0;
    }
}

double TDMIBMag::CalcolaPrezzoMedio(double AcquistiQta, double AcquistiVal, double CaricoLavQta,
                                    double CaricoLavVal, double RIQuantita, double RIValore,
                                    double AcquistiNonV, double CaricoLavNonV)
{
    // Quantities loaded without a value count in the quantity only.
    return MediaCarichiPrz(AcquistiQta + CaricoLavQta + AcquistiNonV + CaricoLavNonV,
                           AcquistiVal + CaricoLavVal, RIQuantita, RIValore);
}

// --------------------------------------------------------------------------- movement prices

double TDMIBMag::CalcoloPrezzoMovMagazzino(TDataSet *tTesta, TDataSet *tRigo, const QString & /*IdUm*/,
                                           bool FlScorporo, bool FlInDivisa)
{
    try {
        if (!tTesta || !tRigo)
            throw EXError(QStringLiteral("Testata o riga del documento non disponibile per il calcolo del prezzo"));
        const QString divisa = Testo(tTesta, QStringLiteral("IdDivisa"));
        TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
        int decValore = 0, decPrezzo = 0;
        if (!divise || !LeggiDecimaliDivisa(*divise, divisa, decValore, decPrezzo))
            throw EXError(QStringLiteral("Divisa <%1> non definita").arg(divisa));

        const QString prodotto = Testo(tRigo, QStringLiteral("IdProdotto"));
        IServiziRegistri *registri = ServiziRegistri();
        double prezzo = 0;
        bool conSconti = true;
        if (registri && registri->MBASTestProdotto(1, prodotto)) {
            // The apparel products priced by their details: the row's amount over its quantity.
            if (tRigo->FindField(QStringLiteral("ImportoLordo"))) {
                const double quantita = tRigo->FindField(QStringLiteral("QuantitaOrd"))
                                            ? Numero(tRigo, QStringLiteral("QuantitaOrd"))
                                            : Numero(tRigo, QStringLiteral("Quantita"));
                if (quantita == 0)
                    throw EXError(
                        QStringLiteral("Quantità nulla: impossibile calcolare il prezzo del movimento del "
                                       "prodotto <%1>")
                            .arg(prodotto));
                prezzo = Arrotonda(decPrezzo, Numero(tRigo, QStringLiteral("ImportoLordo")) / quantita);
            } else {
                const double quantita = Numero(tRigo, QStringLiteral("Quantita"));
                // Without a quantity there is no price, and nothing to say.
                if (quantita == 0)
                    return 0;
                prezzo = Arrotonda(decPrezzo, Numero(tRigo, QStringLiteral("Valore")) / quantita);
                conSconti = false;
            }
        } else {
            prezzo = Numero(tRigo, QStringLiteral("Prezzo"));
        }

        if (conSconti) {
            const auto sconta = [&prezzo](double sconto) {
                prezzo = prezzo + sconto * ApplConfig.SegnoSconto * prezzo / 100;
            };
            for (int i = 1; i <= 5 && i <= ApplConfig.NumScontiR; ++i)
                sconta(Numero(tRigo, QStringLiteral("Sconto%1").arg(i)));
            for (int i = 1; i <= 5 && i <= ApplConfig.NumScontiT; ++i)
                sconta(Numero(tTesta, QStringLiteral("Sconto%1").arg(i)));
            sconta(Numero(tTesta, QStringLiteral("ScontoPagamento")));
            // Per primary unit.
            const double fattore = Numero(tRigo, QStringLiteral("FattConvProd"));
            if (ConfrontaValori(6, fattore, 0) != 0)
                prezzo = prezzo / fattore;
        }

        if (FlScorporo && tRigo->FindField(QStringLiteral("IdIva"))) {
            double aliquota = 0;
            TXlkTable *iva = DMIBase ? DMIBase->Lookup(QStringLiteral("lkAliquoteIva")) : nullptr;
            if (iva && iva->Locate(QStringLiteral("IdIva"), Testo(tRigo, QStringLiteral("IdIva")), {}))
                aliquota = Numero(iva, QStringLiteral("Aliquota"));
            double imponibile = 0, imposta = 0;
            ScorporaIvaImporto(decPrezzo, imponibile, imposta, prezzo, aliquota);
            prezzo = imponibile;
        }

        if (FlInDivisa)
            prezzo = Arrotonda(decPrezzo, prezzo);
        else
            prezzo = ConvertiInMonetaConto(divisa, Formati().GetDecimali(fnPrezzoIT), prezzo,
                                           Numero(tTesta, QStringLiteral("Cambio")),
                                           Data(tTesta, QStringLiteral("DataCambio")));
        return std::isfinite(prezzo) ? prezzo : 0.0;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return 0;
    }
}

// --------------------------------------------------------------------------- unload prices

namespace
{
// The row of qRicavoUltimo for the product, year and date; false when none.
bool LeggiRicavoUltimo(TDMIBMag &m, const QString &prodotto, int esercizio, TDateTime data,
                       TDateTime &dataScarico, double &prezzo, int &anno)
{
    TXSQLDataSet *q = m.SQL(QStringLiteral("qRicavoUltimo"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("Prodotto")).SetAsString(prodotto);
    q->Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(esercizio);
    q->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(data);
    q->Open();
    const bool trovato = !q->Eof();
    if (trovato) {
        dataScarico = Data(q, QStringLiteral("DataUltScaric"));
        prezzo = Numero(q, QStringLiteral("PrezzoScarico"));
        anno = Intero(q, QStringLiteral("Esercizio"));
    }
    q->Close();
    return trovato;
}

double ValLireEuroPrz(double importo, int esercizio, bool euro)
{
    IServiziRegistri *r = ServiziRegistri();
    return r ? r->ValLireEuro(importo, esercizio, 0, euro) : importo;
}
} // namespace

double TDMIBMag::CalcolaPrezzoScarico(int TipoPrezzo, int EsercizioDa, int EsercizioA, int IdMagazzinoDa,
                                      int IdMagazzinoA, const QString &IdProdotto, TDateTime DateTest,
                                      bool FlEuro)
{
    try {
        if (TipoPrezzo == 1) {
            QString w;
            if (EsercizioDa != 0)
                w += QStringLiteral(" E.Esercizio >= %1 AND ").arg(EsercizioDa);
            if (EsercizioA != 0)
                w += QStringLiteral(" E.Esercizio <= %1 AND ").arg(EsercizioA);
            if (IdMagazzinoDa != 0)
                w += QStringLiteral(" E.IdMagazzino >= %1 AND ").arg(IdMagazzinoDa);
            if (IdMagazzinoA != 0)
                w += QStringLiteral(" E.IdMagazzino <= %1 AND ").arg(IdMagazzinoA);
            w += QStringLiteral(" E.IdProdotto = ") + QuotedStrN(IdProdotto);
            TXQuery *q = Query(QStringLiteral("qPrezzoMedioVen"));
            q->Close();
            // The statement as declared is the template each use fills.
            if (q->XSQL().isEmpty())
                q->SetXSQL(q->SQL());
            q->ImpostaSQL(w, QString());
            q->Open();
            double valore = 0, quantita = 0;
            for (q->First(); !q->Eof(); q->Next()) {
                valore += ValLireEuroPrz(Numero(q, QStringLiteral("VenditeVal")) -
                                             Numero(q, QStringLiteral("ResiCliVal")),
                                         Intero(q, QStringLiteral("Esercizio")), FlEuro);
                quantita += Numero(q, QStringLiteral("VenditeQta")) - Numero(q, QStringLiteral("ResiCliQta"));
            }
            q->Close();
            if (ConfrontaValori(Formati().GetDecimali(fnQuantita), quantita, 0) == 0)
                return 0;
            const double prezzo = valore / quantita;
            return std::isfinite(prezzo) ? prezzo : 0.0;
        }
        if (TipoPrezzo == 2) {
            TDateTime data = 0;
            double prezzo = 0;
            int anno = 0;
            if (!LeggiRicavoUltimo(*this, IdProdotto, EsercizioA, DateTest, data, prezzo, anno))
                return 0;
            return ValLireEuroPrz(prezzo, anno, true);
        }
        return 0;
    } catch (const std::exception &) {
        // An unload price that cannot be read is no price: the callers value at 0.
        return 0;
    }
}

TDateTime TDMIBMag::CalcoloDataPrezzoScarico(const QString & /*IdStabilimento*/,
                                             const QString & /*IdMagazzino*/, const QString &IdProdotto,
                                             const QString & /*IdVariante*/, TDateTime DataTest,
                                             int TipoPrezzo, int Esercizio)
{
    if (TipoPrezzo == 1)
        return DataLavoroPrz();
    if (TipoPrezzo != 2)
        return 0;
    try {
        TDateTime data = 0;
        double prezzo = 0;
        int anno = 0;
        return LeggiRicavoUltimo(*this, IdProdotto, Esercizio, DataTest, data, prezzo, anno) ? data : 0.0;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return 0;
    }
}
