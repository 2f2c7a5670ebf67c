/*
 * Builds and opens the query for the letters of intent an account can use on a document's date,
 * and works out what is left of a letter. Apri is the entry point: it checks the parameters, takes
 * the statement for the connection's database from TestoQuery, binds the values and counts the
 * rows. Residuo stands apart from the query and receives the used amount through a function, so
 * UsatoDaiRegistri or another source can supply it.
 */
#include "accounting/iva/sel_lett_intento.h"

#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/parametri.h"
#include "data/query.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace
{

// The parameters and the types of the variables SQL Server copies them into.
const char *const Dichiarazioni[] = {"@IdContoTp NVarchar(2)", "@IdConto NVarchar(8)", "@DataDoc Datetime",
                                     "@FlDogana int", "@Anno int"};

// With @FlDogana at 1, letters having an IdDogana come in from other accounts too, but still of
// the same IdContoTp. @Anno at 0 lifts more than the year filter: the validity period and the
// revocation date are no longer tested either.
const char *SelectLettere =
    "SELECT * FROM LettereIntento\n"
    "WHERE IdContoTp = @IdContoTp\n"
    "AND ( ( IdConto = @IdConto ) OR ( ( IdDogana <> '' ) AND ( @FlDogana = 1 ) ) )\n"
    "AND ( ( @Anno = 0 ) OR ( Anno = @Anno ) )\n"
    "AND ( ( IdContoTp = 'FO' AND @DataDoc >= DataLettIntento ) OR ( IdContoTp = 'CL' AND @DataDoc >= "
    "DataProtIntento ) )\n"
    "AND ( ( FlTipoOperazione < 2 ) OR ( @Anno = 0 ) OR ( @DataDoc >= DataInizioIntento AND @DataDoc <= "
    "DataScadIntento ) )\n"
    "AND ( ( @Anno = 0 ) OR ( DataRevIntento IS NULL ) OR ( DataRevIntento > @DataDoc ) )\n"
    "ORDER BY DataLettIntento DESC, NumLettIntento";

} // namespace

TDateTime DataFineValiditaLettereIntento()
{
    static const TDateTime d = EncodeDate(2017, 2, 28);
    return d;
}

namespace SelezioneLettereIntento
{

QString TestoQuery(bool sqlite)
{
    QString select = QString::fromLatin1(SelectLettere);
    if (sqlite) {
        // Rewrites each @Name as :Name, so both databases share one text; a literal @ added to the
        // statement would be rewritten too.
        static const QRegularExpression variabile(QStringLiteral("@(\\w+)"));
        return select.replace(variabile, QStringLiteral(":\\1"));
    }
    QStringList dichiarazioni;
    QStringList righe;
    for (const char *d : Dichiarazioni) {
        const QString dich = QLatin1String(d);
        dichiarazioni << dich;
        // From "@DataDoc Datetime" this keeps DataDoc, which gives "SET @DataDoc = :DataDoc". Each
        // parameter is thus bound once, however often the statement uses its variable.
        const QString nome = dich.section(QLatin1Char(' '), 0, 0).mid(1);
        righe << QStringLiteral("SET @") + nome + QStringLiteral(" = :") + nome;
    }
    return QStringLiteral("DECLARE ") + dichiarazioni.join(QStringLiteral(", ")) + QLatin1Char('\n') +
           righe.join(QLatin1Char('\n')) + QLatin1Char('\n') + select;
}

bool DaInterrogare(const TParametriLettereIntento &p) { return !p.IdConto.isEmpty() && p.DataDoc != 0; }

int AnnoRichiesto(const TParametriLettereIntento &p)
{
    if (p.Anno >= 0)
        return p.Anno;
    const QDate d = QDateDaData(DateOf(p.DataDoc));
    return d.isValid() ? d.year() : 0;
}

bool ColonneProtocollo(const QString &IdContoTp)
{
    return IdContoTp.trimmed().compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0;
}

bool ColonneValidita(TDateTime DataDoc) { return DateOf(DataDoc) <= DataFineValiditaLettereIntento(); }

double UsatoDaiRegistri(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor)
{
    IServiziRegistri *s = ServiziRegistri();
    return s ? s->CalcolaTotLettIntento(TipoDoc, KLettera, KTestaDoc, IdCliFor) : 0.0;
}

double Residuo(bool mostra, int FlTipoOperazione, const QString &IdContoTp, const QString &IdConto, int KLettera,
               double Importo, const TUsatoLettera &usato)
{
    // Tested before calling usato, which may be empty and may have to run a computation.
    if (!mostra || FlTipoOperazione == 2 || !usato)
        return 0;
    const QString tp = IdContoTp.trimmed().toUpper();
    int tipoDoc = 0;
    if (tp == QLatin1String("CL"))
        tipoDoc = 1;
    else if (tp == QLatin1String("FO"))
        tipoDoc = 11;
    else
        return 0;
    // An amount of 10000 with 3500 used leaves 6500. The result is not held at 0, so a letter used
    // beyond its amount gives a negative residual.
    return Arrotonda(Formati().GetDecimali(fnValoreIT), Importo - usato(tipoDoc, KLettera, 0, IdConto));
}

int Apri(TXQuery &q, TXDatabase *db, const TParametriLettereIntento &p)
{
    // Closed before the check, so that a call with nothing to ask does not leave the previous
    // account's letters visible.
    q.Close();
    if (!DaInterrogare(p))
        return 0;
    q.SetDatabase(db);
    q.SetSQL(TestoQuery(db && IsSQLite(db->TipoDataBase())));
    if (TParam *x = q.ParamByName(QStringLiteral("IdContoTp")))
        x->SetAsString(p.IdContoTp);
    if (TParam *x = q.ParamByName(QStringLiteral("IdConto")))
        x->SetAsString(p.IdConto);
    if (TParam *x = q.ParamByName(QStringLiteral("DataDoc")))
        x->SetAsDateTime(p.DataDoc);
    if (TParam *x = q.ParamByName(QStringLiteral("FlDogana")))
        x->SetAsInteger(p.FlDogana);
    if (TParam *x = q.ParamByName(QStringLiteral("Anno")))
        x->SetAsInteger(AnnoRichiesto(p));
    q.Open();
    // The count is complete only once the rows have been read to the end.
    q.Last();
    // Goes back to the first letter, where the caller expects to start reading.
    q.First();
    return q.RecordCount();
}

} // namespace SelezioneLettereIntento
