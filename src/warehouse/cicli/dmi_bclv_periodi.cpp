// The production-period calendar (every day of the years the closures cover, with its period under
// each of the ten schemes of PRDCfgPeriodi) and the small work-order and subcontracting helpers.
#include "warehouse/cicli/cicli_interno.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sclv01.h"
#include "context/config/config_sprb02.h"
#include "context/config/config_sprb03.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/segnalazioni.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>
#include <cmath>

namespace cc = CicliComune;

namespace
{
// One period scheme of the configuration.
struct TSchemaPeriodo {
    // Kinds 0 to 4 are the ones UnitaPeriodo can count. Any other value is accepted as a scheme
    // not in use, and its period is written as -1 on each day.
    int Tipo = 0;
    // How many consecutive units make one period. It is the divisor of the period calculation, so
    // it must be at least 1 for kinds 0 to 4; for other kinds it is neither checked nor used.
    int Ripetizioni = 0;
};

// The unit a day falls in under a kind of period; -1 for a kind none of the five.
int UnitaPeriodo(int tipo, const QDate &giorno)
{
    // Units count from 1 within the year, not from 0. The caller divides by the repetitions and
    // rounds up, so the first unit has to be 1 for the first period to be 1.
    switch (tipo) {
    case 0:
        return giorno.dayOfYear();
    case 1: {
        // Example: Monday 30 December 2024 is in ISO week 1, and (30 - 1) / 7 + 1 = 5, so it gives
        // 53. Tuesday 2 January 2024 is also in week 1, but (2 - 1) / 7 + 1 = 1, so it stays 1.
        const int settimana = SettimanaDellAnnoISO(DataDaQDate(giorno));
        // The last days of December that ISO gives to the next year's first week stay in this
        // year: they are the fourth or fifth of their weekday in the month.
        if (settimana == 1 && (giorno.day() - 1) / 7 + 1 >= 4)
            return 53;
        return settimana;
    }
    case 2:
        // Three parts to a month, numbered 1 to 36 over the year; the third runs from day 21 to
        // the end of the month, whatever its length. 15 March gives (3 - 1) * 3 + 2 = 8.
        return (giorno.month() - 1) * 3 + (giorno.day() <= 10 ? 1 : giorno.day() <= 20 ? 2 : 3);
    case 3:
        // Two halves to a month, numbered 1 to 24: 15 March gives 5, 16 March gives 6.
        return giorno.day() <= 15 ? giorno.month() * 2 - 1 : giorno.month() * 2;
    case 4:
        return giorno.month();
    default:
        return -1;
    }
}

// Two digits with a leading zero, 1 as "01" and 10 as "10", to match the endings of the
// configuration and calendar column names.
QString NumeroSchema(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
} // namespace

// --------------------------------------------------------------------------- periods

void TDMIBClv::PRD_LeggiAnniChiusure(int &AnnoInizio, int &AnnoFine)
{
    // Zero in both is the answer for "no years". It is set before the early returns, so the
    // caller's variables are defined on each path.
    AnnoInizio = AnnoFine = 0;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLNumAnni"));
    q->Close();
    q->Open();
    cc::TChiudi chiudi{q};
    if (q->Eof())
        return;
    // Without closures the aggregate still gives one row, of nulls: no calendar.
    if (q->FieldByName(QStringLiteral("AnnoInizio"))->IsNull() || q->FieldByName(QStringLiteral("AnnoFine"))->IsNull())
        return;
    AnnoInizio = cc::Intero(q, QStringLiteral("AnnoInizio"));
    AnnoFine = cc::Intero(q, QStringLiteral("AnnoFine"));
}

// Starts no transaction of its own. PRD_GenerazioneDatePeriodi calls it with one already open, so
// that the removal of the old calendar and the writing of the new one stand or fall together.
void TDMIBClv::PRD_EliminaDatePeriodi()
{
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLEliminaDatePeriodi"));
    q->Close();
    q->ExecSQL();
}

void TDMIBClv::PRD_GenerazioneDatePeriodi()
{
    int primo = 0, ultimo = 0;
    PRD_LeggiAnniChiusure(primo, ultimo);
    // This return, like the one for a missing configuration row, comes before the deletion, so a
    // calendar already in the table stays as it is.
    if (primo == 0 || ultimo == 0)
        return;
    TSchemaPeriodo schemi[10];
    {
        // The braces end the life of the guard before the transaction below starts; only the
        // schemes read into the array are needed from here on.
        TXSQLDataSet *q = SQL(QStringLiteral("XSQLLeggiPeriodi"));
        q->Close();
        q->Open();
        cc::TChiudi chiudi{q};
        if (q->Eof())
            return;
        // Column names count the schemes from 01 to 10, the array from 0 to 9, hence the n - 1.
        for (int n = 1; n <= 10; ++n) {
            schemi[n - 1].Tipo = cc::Intero(q, QStringLiteral("FlTipo") + NumeroSchema(n));
            schemi[n - 1].Ripetizioni = cc::Intero(q, QStringLiteral("NRipetizioni") + NumeroSchema(n));
        }
    }
    // A scheme of the five kinds counts its units by its repetitions: fewer than one has no meaning,
    // and the calendar is refused before anything is written.
    for (int n = 1; n <= 10; ++n)
        if (schemi[n - 1].Tipo >= 0 && schemi[n - 1].Tipo <= 4 && schemi[n - 1].Ripetizioni < 1)
            throw EXError(QStringLiteral("Numero ripetizioni non valido per il periodo ") + NumeroSchema(n));

    TXDatabase *db = Database();
    // One step per year, both ends included: 2023 to 2025 gives 3. Both the catch block and the
    // normal end call ProgressoFine, and a new way out of the method must do so too.
    Ui().ProgressoInizio(QStringLiteral("Generazione date periodi in corso..."), ultimo - primo + 1);
    // True only when this method started the transaction itself. Inside a caller's transaction it
    // neither commits nor rolls back, and leaves that to the caller.
    bool mia = false;
    try {
        if (!db->InTransaction()) {
            db->StartTransaction();
            mia = true;
        }
        PRD_EliminaDatePeriodi();
        // The rows go through one prepared INSERT of the keyed table's columns: a calendar is
        // thousands of rows, and the statement is the same for each.
        QString colonne = QStringLiteral("Data"), segnaposti = QStringLiteral("?");
        // Builds eleven columns and eleven placeholders in step: position 0 is the date, positions
        // 1 to 10 are the schemes in order. The bindings below rely on this order.
        for (int n = 1; n <= 10; ++n) {
            colonne += QStringLiteral(", Periodo") + NumeroSchema(n);
            segnaposti += QStringLiteral(", ?");
        }
        // Made on the connection of the database whose transaction was just checked, so the rows
        // belong to the same transaction as the deletion.
        QSqlQuery ins(db->Connessione());
        if (!ins.prepare(QStringLiteral("INSERT INTO ") + TabellaClient(QStringLiteral("TRSPRDDatePeriodi"))->XTableName() +
                         QStringLiteral(" (") + colonne + QStringLiteral(") VALUES (") + segnaposti + QLatin1Char(')')))
            throw EDatabaseError(db->MessaggioErrore(QStringLiteral("la scrittura delle date periodi"), ins.lastError()));
        // The embedded company keeps its dates as ISO text.
        const bool testoIso = IsSQLite(db->TipoDataBase());
        // Which of the five kinds the schemes use: each is worked out once a day, whatever the
        // number of schemes that share it.
        bool usato[5] = {};
        // The range test also protects the index: a scheme of another kind must not reach the
        // five-element array.
        for (const TSchemaPeriodo &s : schemi)
            if (s.Tipo >= 0 && s.Tipo <= 4)
                usato[s.Tipo] = true;
        // A template reused for each day: only the year, month and day digits at positions 0, 5
        // and 8 are overwritten, while the separators and the midnight time stay.
        QString testoGiorno = QStringLiteral("0000-00-00 00:00:00");
        // Writes exactly n digits from right to left, filling with zeros: for March, cifre(5, 3,
        // 2) puts 3 at position 6 and then 0 at position 5.
        const auto cifre = [&testoGiorno](int pos, int valore, int n) {
            for (int i = n - 1; i >= 0; --i, valore /= 10)
                testoGiorno[pos + i] = QLatin1Char(char('0' + valore % 10));
        };
        for (int anno = primo; anno <= ultimo; ++anno) {
            const QDate inizio(anno, 1, 1);
            const int giorni = QDate::isLeapYear(anno) ? 366 : 365;
            for (int g = 0; g < giorni; ++g) {
                const QDate giorno = inizio.addDays(g);
                if (testoIso) {
                    cifre(0, giorno.year(), 4);
                    cifre(5, giorno.month(), 2);
                    cifre(8, giorno.day(), 2);
                    ins.bindValue(0, testoGiorno);
                } else {
                    ins.bindValue(0, QDateTime(giorno, QTime(0, 0)));
                }
                // A kind no scheme uses is left at -1, which is never read as a unit because no
                // scheme points to it.
                int unitaDelTipo[5];
                for (int t = 0; t < 5; ++t)
                    unitaDelTipo[t] = usato[t] ? UnitaPeriodo(t, giorno) : -1;
                for (int n = 0; n < 10; ++n) {
                    const int tipo = schemi[n].Tipo;
                    const int unita = tipo >= 0 && tipo <= 4 ? unitaDelTipo[tipo] : -1;
                    // Rounds up to the period holding the unit: with 3 repetitions, units 1 to 3
                    // give 1, unit 6 gives 2 and unit 8 gives 3. The doubles matter, since integer
                    // division would drop the fraction before the rounding. A unit of -1 skips the
                    // division, so repetitions of zero in an unused scheme do no harm.
                    const int periodo =
                        unita < 0 ? -1 : int(std::ceil(double(unita) / double(schemi[n].Ripetizioni)));
                    // Shifted by one because position 0 holds the date.
                    ins.bindValue(n + 1, periodo);
                }
                if (!ins.exec())
                    throw EDatabaseError(
                        db->MessaggioErrore(QStringLiteral("la scrittura delle date periodi"), ins.lastError()));
            }
            Ui().ProgressoAvanza(anno - primo + 1);
        }
        if (mia)
            db->Commit();
    } catch (const std::exception &e) {
        // The flag is set only after StartTransaction has succeeded, and InTransaction is asked
        // again because the failure may have come from the Commit, with the transaction already
        // ended.
        if (mia && db->InTransaction())
            db->Rollback();
        Ui().ProgressoFine();
        // Whatever the type of the first exception, the caller gets an EXError with the same text.
        // Code that needs to tell a database error apart cannot do so by type here.
        throw EXError(QString::fromUtf8(e.what()));
    }
    Ui().ProgressoFine();
}

void TDMIBClv::NascondoCampiValore(QWidget *F)
{
    // Only the exact value "N" hides the fields; a different or missing option leaves the form as
    // it is. A null form is accepted and ignored.
    if (!F || UtenteCorrente().Opzioni.Values(QStringLiteral("FlPrezzoProduzione")) != QLatin1String("N"))
        return;
    // findChildren goes down through nested widgets, so fields inside panels are reached too. A
    // widget without the Tag property reads as 0 and is left alone. Nothing here makes a hidden
    // field visible again.
    for (QWidget *w : F->findChildren<QWidget *>())
        if (w->property("Tag").toInt() == 1)
            w->setVisible(false);
}

// --------------------------------------------------------------------------- work orders

bool TDMIBClv::UltimaFaseODP(int KODL)
{
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLUltimaFaseODP"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KODL);
    q->Open();
    cc::TChiudi chiudi{q};
    // The order is at its last phase when its own sequence number equals the highest one the query
    // returns. An order with no row counts as not last.
    return !q->Eof() && cc::Intero(q, QStringLiteral("NumSequenza")) == cc::Intero(q, QStringLiteral("MaxSequenza"));
}

int TDMIBClv::CalcolaKODLOrdineTerzista(int KRigo)
{
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLKODLOrdTer"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KOrdTR")).SetAsInteger(KRigo);
    q->Open();
    cc::TChiudi chiudi{q};
    // -1 means that no row was found for this order line, so callers must test for it before using
    // the result as a key.
    return q->Eof() ? -1 : cc::Intero(q, QStringLiteral("KRigoDoc"));
}

QString TDMIBClv::CalcolaFaseSuccessivaODL(int KODL)
{
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLFaseSuccODL"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KODL);
    q->Open();
    cc::TChiudi chiudi{q};
    // No row gives an empty phase, the same answer a caller would get from a row whose phase is
    // empty.
    return q->Eof() ? QString() : cc::Testo(q, QStringLiteral("IdFase"));
}

// When no row is found the three outputs keep the values the caller gave them. FlCF is only ever
// raised to 1, when there is a previous phase, and is never set to 0 here, so the caller must
// initialise it.
bool TDMIBClv::CalcolaDatiFaseODL(int KODL, QString &IdFaseP, QString &IdFaseS, int &FlCF)
{
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLDatiFaseODL"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KODL")).SetAsInteger(KODL);
    q->Open();
    cc::TChiudi chiudi{q};
    if (q->Eof())
        return false;
    IdFaseP = cc::Testo(q, QStringLiteral("IdFasePrec"));
    IdFaseS = cc::Testo(q, QStringLiteral("IdFaseSucc"));
    if (!IdFaseP.isEmpty())
        FlCF = 1;
    return true;
}

// Returns the flag of the component on the given order, or 0 when there is no row. On SQLite it
// swaps the statement of the named dataset for the length of the call, so each way out after the
// swap has to put the saved text back.
int TDMIBClv::LeggiFlMatDaCliODLDaOrdiniTerD(int KOrdTD, const QString &IdComponenete, const QString &IdVarianteComp)
{
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLLeggiCompDaOrdTD"));
    q->Close();
    // The embedded company has no variables: the same SELECT binds the values itself.
    const QString testo = q->CommandText();
    if (q->SQLConnection() && q->SQLConnection()->TipoDataBase() == tdbSQLite)
        q->SetCommandText(QLatin1String(SelectLeggiCompDaOrdTD));
    cc::ImpostaTesto(q, QStringLiteral("IdComponente"), IdComponenete);
    cc::ImpostaTesto(q, QStringLiteral("IdVarianteComp"), IdVarianteComp);
    q->Params.ParamByName(QStringLiteral("KOrdTD")).SetAsInteger(KOrdTD);
    int r = 0;
    try {
        q->Open();
        r = q->Eof() ? 0 : cc::Intero(q, QStringLiteral("FlMaterialeDaCliente"));
    } catch (...) {
        // A failed read must restore the text as well, or the next use of the dataset would start
        // from the replaced statement. The exception then goes on to the caller unchanged.
        q->Close();
        q->SetCommandText(testo);
        throw;
    }
    q->Close();
    q->SetCommandText(testo);
    return r;
}

// An article is excluded only if the company option is on and its load type is above 9: type 10 is
// excluded, type 9 is not. An article that is not found reads as 0 and so is kept.
bool TDMIBClv::EscludiComponente(const QString &IdComponente, const QString &IdVarianteComp, bool FlMessaggi)
{
    (void)IdVarianteComp; // the article decides, whatever its variant
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLDatiComponente"));
    q->Close();
    cc::ImpostaTesto(q, QStringLiteral("IdComponente"), IdComponente);
    q->Open();
    int tipoCarico = 0;
    {
        // The inner scope ends the guard before the message below, which may wait for the user.
        cc::TChiudi chiudi{q};
        tipoCarico = q->Eof() ? 0 : cc::Intero(q, QStringLiteral("FlTipoCarico"));
    }
    const bool escluso = ConfigDitta && ConfigDitta->SPRB03().FlScartaPrestazioni() && tipoCarico > 9;
    if (escluso && FlMessaggi)
        MostraMessaggio(QStringLiteral("Articolo <%1> non movimenta magazzino").arg(IdComponente), mtInformation, mbOK);
    return escluso;
}

// 0 stands for "no alternative", and is returned alike for a zero key, a missing module or
// configuration, an option that is off and a row that is not found.
int TDMIBClv::LeggiIdAlternativaDaRigoOT(int KOrdineR)
{
    // The order of the tests matters: ConfigDitta is checked for null before its settings are
    // read, and the query runs only when all the conditions hold.
    if (KOrdineR == 0 || !DatiCicloFase()->FModuloProduzione || !ConfigDitta ||
        !ConfigDitta->SPRB02().FlGesAlternative())
        return 0;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLLeggiIdAlternativa"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("KOrdineR")).SetAsInteger(KOrdineR);
    q->Open();
    return q->Eof() ? 0 : cc::Intero(q, QStringLiteral("IdAlternativa"));
}

bool TDMIBClv::TestMaterialeTerzista(const QString &IdFornitore, const QString &IdProdotto, const QString &IdVariante)
{
    // Without the production module the answer is false and no query is run.
    if (!ModuloProduzione_Attivo())
        return false;
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLTestMatTerzista"));
    q->Close();
    cc::ImpostaTesto(q, QStringLiteral("IdFornitore"), IdFornitore);
    cc::ImpostaTesto(q, QStringLiteral("IdProdotto"), IdProdotto);
    cc::ImpostaTesto(q, QStringLiteral("IdVariante"), IdVariante);
    q->Open();
    cc::TChiudi chiudi{q};
    // The figure is read by position, so it must stay the first column of the statement. A value
    // above zero means that a match exists.
    return !q->Eof() && q->Fields().at(0)->AsInteger() > 0;
}

// --------------------------------------------------------------------------- component stock

bool TDMIBClv::ListaChiavi(const QString &ListaKV, QString &lista)
{
    // All or nothing: one entry that is not a whole number makes the result false and leaves lista
    // untouched. An empty list also fails, because split gives one empty entry, and so does a
    // trailing comma.
    QStringList numeri;
    for (const QString &voce : ListaKV.split(QLatin1Char(','))) {
        bool ok = false;
        const qlonglong n = voce.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        // The text is rebuilt from the parsed number rather than copied: " 012,7" becomes "12, 7".
        numeri << QString::number(n);
    }
    lista = numeri.join(QStringLiteral(", "));
    return true;
}

// Returns true when no check is required or when every row passes, and false when a row fails or
// the list cannot be read. MostraErrori governs only the summary of the collected messages, not
// the result.
bool TDMIBClv::CheckGiacenzaCompVersamenti(int TipoV, const QString &ListaKV, bool MostraErrori)
{
    // Each of the two document types has its own configured level. Any other TipoV, or a missing
    // configuration, leaves 0, which ends the method with true before the list is even parsed.
    int livello = 0;
    if (TipoV == 0)
        livello = ConfigDitta ? ConfigDitta->SPRB03().FlCheckGiacenzaVER() : 0;
    else if (TipoV == 1)
        livello = ConfigDitta ? ConfigDitta->SCLV01().FlCheckGiacenzaRIE() : 0;
    if (livello == 0)
        return true;
    // The keys reach the statement only as the numbers they are.
    QString lista;
    if (!ListaChiavi(ListaKV, lista)) {
        MostraMessaggio(QStringLiteral("Elenco documenti non valido: <") + ListaKV + QLatin1Char('>'), mtWarning, mbOK);
        return false;
    }
    // A missing warehouse module is raised as an error, so that it cannot be taken for a
    // successful check or for a shortage.
    TDMIBMag *magazzino = DMIBMag();
    if (!magazzino)
        throw EXError(QStringLiteral("Modulo di magazzino non disponibile"));
    // Both SELECTs return the same column names, so one loop can serve both types. Detail rows
    // replace the quantity of their line: a line of 10 split into lots of 6 and 4 gives rows of 6
    // and 4, and without details one row of 10. Groups that add up to zero are dropped. The second
    // SELECT also leaves out rows whose scrap, skipped-phase or subcontractor-material flag is not
    // 0.
    QString sql;
    if (TipoV == 1)
        sql = QStringLiteral(
                  "SELECT C.IdComponente AS IdProdotto, ISNULL( D.IdVariante, '' ) AS IdVariante, ISNULL( D.IdLotto, "
                  "'' ) AS IdLotto, ISNULL( D.Gruppo, '' ) AS Gruppo, C.IdFase, C.IdUm, C.IdMagazzino,  SUM( "
                  "COALESCE( D.Quantita, C.Quantita ) ) AS Quantita, CAST( '' AS NVARCHAR( 10 ) ) AS IdDimensioneD "
                  "FROM CLVMovRientroDC C LEFT JOIN DettQtaDoc D ON ( D.FlTipoDocumento = 96 AND D.KTestaDoc = "
                  "C.KMovRieD AND D.KRigoDoc = C.KMovRieDC ) WHERE C.KMovRie IN ( ") +
              lista +
              QStringLiteral(" ) GROUP BY C.IdComponente, ISNULL( D.IdVariante, '' ), ISNULL( D.IdLotto, '' ), "
                             "ISNULL( D.Gruppo, '' ), C.IdFase, C.IdUm, C.IdMagazzino HAVING SUM( COALESCE( "
                             "D.Quantita, C.Quantita ) ) <> 0 ORDER BY C.IdComponente, ISNULL( D.IdVariante, '' ), "
                             "ISNULL( D.IdLotto, '' ), ISNULL( D.Gruppo, '' ), C.IdFase, C.IdUm, C.IdMagazzino");
    else
        sql = QStringLiteral(
                  "SELECT C.IdComponente AS IdProdotto, C.IdVarianteComp AS IdVariante, ISNULL( D.IdLotto, '' ) AS "
                  "IdLotto, ISNULL( D.Gruppo, '' ) AS Gruppo, CF.IdFase, C.IdUm, C.IdMagazzinoScarico AS "
                  "IdMagazzino,  SUM( COALESCE( ( D.QuantitaUti + D.QuantitaSca + D.QuantitaScaRec ), ( "
                  "C.QuantitaUti + C.QuantitaSca + C.QuantitaScaRec ) ) ) AS Quantita, CAST( '' AS NVARCHAR( 10 ) ) "
                  "AS IdDimensioneD FROM PRDVersamentiC C INNER JOIN PRDVersamenti V ON ( V.KVersamento = "
                  "C.KVersamento ) INNER JOIN PRDODLComponenti CF ON ( CF.KODLC = C.KODLC ) LEFT JOIN "
                  "PRDVersamentiCD D ON ( D.KVersamentoC = C.KVersamentoC ) WHERE CF.FlSfrido = 0 AND "
                  "V.FlSaltaFase = 0 AND CF.FlMaterialeDaTerzista = 0 AND C.KVersamento IN ( ") +
              lista +
              QStringLiteral(" ) GROUP BY C.IdComponente, C.IdVarianteComp, ISNULL( D.IdLotto, '' ), ISNULL( "
                             "D.Gruppo, '' ), CF.IdFase, C.IdUm, C.IdMagazzinoScarico HAVING SUM( COALESCE( ( "
                             "D.QuantitaUti + D.QuantitaSca + D.QuantitaScaRec ), ( C.QuantitaUti + C.QuantitaSca + "
                             "C.QuantitaScaRec ) ) ) <> 0 ORDER BY C.IdComponente, C.IdVarianteComp, ISNULL( "
                             "D.IdLotto, '' ), ISNULL( D.Gruppo, '' ), CF.IdFase, C.IdUm, C.IdMagazzinoScarico");
    TXSQLDataSet *q = SQL(QStringLiteral("XSQLLeggiVers"));
    q->Close();
    // The full statement is set at each call, so text left by an earlier call has no effect and
    // nothing needs restoring afterwards.
    q->SetCommandText(sql);
    if (MostraErrori)
        AvviaRaccoltaMessaggi();
    // What was collected is shown, and the collection ended, also when a read fails.
    const auto mostra = [MostraErrori] {
        if (!MostraErrori)
            return;
        // The text is taken before the collection is ended, and the window opens only afterwards,
        // and only if there is something to show.
        const QString messaggi = MessaggiRaccolti();
        FineRaccoltaMessaggi();
        if (!messaggi.isEmpty())
            MostraSegnalazioni(nullptr, QStringLiteral("Controllo giacenze componenti"),
                               {QStringLiteral("Insufficienti"), messaggi});
    };
    // A failed row lowers the result but does not stop the loop, so the remaining components are
    // checked as well and the user sees the shortages together.
    bool esito = true;
    try {
        q->Open();
        // Declared inside the try, so the guard ends before mostra opens its window, both after a
        // normal loop and on an exception.
        cc::TChiudi chiudi{q};
        for (; !q->Eof(); q->Next())
            if (!magazzino->CheckEsistenzaNegativa(livello, q))
                esito = false;
    } catch (...) {
        // Shows what the rows checked before the failure had collected, then passes the same
        // exception on.
        mostra();
        throw;
    }
    mostra();
    return esito;
}
