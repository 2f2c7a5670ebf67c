/*
 * Converts the structure text of an import model into the dialog's working record and back, and
 * holds the rules that refuse a bad field list, structure or model. CaricaStruttura joins the text
 * with the definition lines, and SalvaStruttura writes the result out again;
 * CampiRecordDaStruttura and StrutturaDaCampiRecord make the same round trip for the
 * "name=position|size" lines alone. The checks change nothing: they return the message of the
 * first broken rule, or an empty text. ControllaModelloImport is the one that queries the
 * database.
 */
#include "crm/lists/imports/struttura_import.h"

#include "base/formato.h"
#include "base/ini_file.h"
#include "crm/lists/imports/motore_import.h"
#include "data/connection.h"
#include "data/sql_testo.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>

namespace {

const QString SezGeneraleStruttura = QStringLiteral("Generale");

// Both helpers split at the first "=", so "a=b=c" gives "a" and "b=c". Without "=", indexOf
// returns -1 and each of them yields the whole trimmed line.
QString Nome(const QString &riga) { return riga.left(riga.indexOf(QLatin1Char('='))).trimmed(); }
QString Valore(const QString &riga) { return riga.mid(riga.indexOf(QLatin1Char('=')) + 1).trimmed(); }

} // namespace

// "Codice=3|10" gives "3" and "10"; without a bar the whole value is the position and the size
// stays empty. Names match without regard to case and the first match wins. Both results are
// cleared first, so an unlisted name cannot leave old values behind.
void TStrutturaImport::PosizioneCampo(const QString &nome, QString &posizione, QString &dimensione) const
{
    posizione.clear();
    dimensione.clear();
    if (nome.isEmpty())
        return;
    for (const QString &r : StrutturaFile)
        if (Nome(r).compare(nome, Qt::CaseInsensitive) == 0) {
            const QString v = Valore(r);
            const int barra = v.indexOf(QLatin1Char('|'));
            posizione = barra < 0 ? v : v.left(barra);
            dimensione = barra < 0 ? QString() : v.mid(barra + 1);
            return;
        }
}

// The names are rebuilt from the same lines in the same order, so an index in ListaSeq is also the
// index in StrutturaFile. Assigning StrutturaFile directly would break that.
void TStrutturaImport::ImpostaStrutturaFile(const QStringList &righe)
{
    StrutturaFile = righe;
    ListaSeq.clear();
    for (const QString &r : righe)
        ListaSeq << Nome(r);
}

QString PercorsoDefinizioneStruttura(const QString &cartellaCustom, const QString &cartellaModelli, int tipo)
{
    // The order of the folders is the priority: a definition in the customisation folder hides the
    // one in the models folder.
    for (const QString &cartella : {cartellaCustom, cartellaModelli}) {
        const QString f = FileDefinizioneImport(cartella, tipo);
        if (!f.isEmpty() && QFileInfo(f).isFile())
            return f;
    }
    return QString();
}

void CaricaStruttura(const QString &testo, const QStringList &definizione, TStrutturaImport &s)
{
    TIniFile ini;
    ini.SetText(testo);
    // The whole record is replaced, so nothing of a model loaded earlier survives; keys missing
    // from the text then read as 0 or empty.
    s = TStrutturaImport();
    s.FlFormato = ini.ReadInteger(SezGeneraleStruttura, QStringLiteral("FlFormato"), 0);
    s.FlIntestazione = ini.ReadInteger(SezGeneraleStruttura, QStringLiteral("FlIntestazione"), 0);
    s.FillingZeri = ini.ReadInteger(SezGeneraleStruttura, QStringLiteral("FillingZeri"), 0);
    s.SepDecimale = ini.ReadString(SezGeneraleStruttura, QStringLiteral("SepDecimale"), QString());
    s.SepMigliaia = ini.ReadString(SezGeneraleStruttura, QStringLiteral("SepMigliaia"), QString());
    s.FormatoDate = ini.ReadString(SezGeneraleStruttura, QStringLiteral("FormatoDate"), QString());
    s.Separatore = ini.ReadString(SezGeneraleStruttura, QStringLiteral("Separatore"), QString());
    s.PathFile = ini.ReadString(SezGeneraleStruttura, QStringLiteral("PathFile"), QString());
    QStringList struttura;
    for (const QString &chiave : ini.ReadSection(QStringLiteral("StrutturaFile")))
        struttura << chiave + QLatin1Char('=') + ini.ReadString(QStringLiteral("StrutturaFile"), chiave, QString());
    s.ImpostaStrutturaFile(struttura);
    // The definition drives the list: one row for each named target, in its order, with the
    // associated field looked up by target name. A target without an association is still listed,
    // with an empty field.
    for (const QString &riga : definizione) {
        TRigaListaCampi r;
        r.Campo = Nome(riga);
        if (r.Campo.isEmpty())
            continue;
        // Parts count from 0: the second says whether the target is mandatory, the tenth is the
        // note. value() returns an empty text past the end, so a short line gives an optional
        // target without note.
        const QStringList parti = Valore(riga).split(QLatin1Char('|'));
        r.Obbligatorio = parti.value(1).trimmed() == QLatin1String("1");
        r.Note = parti.value(9).trimmed();
        r.CampoAssegnato = ini.ReadString(QStringLiteral("Associazioni"), r.Campo, QString()).trimmed();
        s.ListaCampi << r;
    }
}

QString SalvaStruttura(const TStrutturaImport &s)
{
    QStringList righe{QStringLiteral("[Generale]"),
                      QStringLiteral("FlFormato=") + QString::number(s.FlFormato),
                      QStringLiteral("SepDecimale=") + s.SepDecimale,
                      QStringLiteral("SepMigliaia=") + s.SepMigliaia,
                      QStringLiteral("FormatoDate=") + s.FormatoDate,
                      QStringLiteral("Separatore=") + s.Separatore,
                      QStringLiteral("FlIntestazione=") + QString::number(s.FlIntestazione),
                      QStringLiteral("FillingZeri=") + QString::number(s.FillingZeri),
                      QStringLiteral("PathFile=") + s.PathFile,
                      QStringLiteral("[StrutturaFile]")};
    righe << s.StrutturaFile;
    righe << QStringLiteral("[Associazioni]");
    // Targets without a field are not written; CaricaStruttura lists them again from the
    // definition, with an empty association.
    for (const TRigaListaCampi &r : s.ListaCampi)
        if (!r.CampoAssegnato.isEmpty())
            righe << r.Campo + QLatin1Char('=') + r.CampoAssegnato;
    return righe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// One message at a time: the general settings come first, then the first mandatory target without
// a field, in the order of the definition.
QString ControllaSalvataggioStruttura(const TStrutturaImport &s)
{
    if (s.FormatoDate.trimmed().isEmpty())
        return QStringLiteral("E' necessario specificare il formato delle date");
    if (s.SepDecimale.isEmpty())
        return QStringLiteral("E' necessario specificare il separatore dei decimali");
    for (const TRigaListaCampi &r : s.ListaCampi)
        if (r.Obbligatorio && r.CampoAssegnato.isEmpty())
            return QStringLiteral("Attenzione il campo ") + r.Campo + QStringLiteral(" è obbligatorio e deve essere associato");
    return QString();
}

QList<TCampoRecord> CampiRecordDaStruttura(const QStringList &struttura, int tipoElab)
{
    QList<TCampoRecord> campi;
    for (const QString &r : struttura) {
        TCampoRecord c;
        c.Nome = Nome(r);
        const QStringList parti = Valore(r).split(QLatin1Char('|'));
        // A missing position, or one that is not a number, becomes 0.
        c.Posizione = StrToIntDef(parti.value(0).trimmed(), 0);
        // Outside mode 2 the size is dropped, so writing the fields back gives "name=3|0", the
        // shape StrutturaDaIntestazione produces.
        c.Dimensione = tipoElab == 2 ? StrToIntDef(parti.value(1).trimmed(), 0) : 0;
        campi << c;
    }
    return campi;
}

// The list is taken by value, so sorting leaves the caller's order alone. Positions 5 and 0 come
// out as 0 and 5; fields with equal positions keep their relative order.
QStringList StrutturaDaCampiRecord(QList<TCampoRecord> campi)
{
    std::stable_sort(campi.begin(), campi.end(),
                     [](const TCampoRecord &a, const TCampoRecord &b) { return a.Posizione < b.Posizione; });
    QStringList righe;
    for (const TCampoRecord &c : campi)
        righe << c.Nome + QLatin1Char('=') + QString::number(c.Posizione) + QLatin1Char('|') +
                     QString::number(c.Dimensione);
    return righe;
}

// The tests go from name to position to size, and the later ones rely on the earlier. The field's
// own row must be left out of altri, or its name would count as a duplicate.
QString ControllaCampoRecord(const QList<TCampoRecord> &altri, const TCampoRecord &campo, int tipoElab)
{
    if (campo.Nome.trimmed().isEmpty())
        return QStringLiteral("E' necessario inserire il nome del campo");
    // A name with these characters would break the structure text.
    if (campo.Nome.contains(QLatin1Char('=')) || campo.Nome.contains(QLatin1Char('|')) ||
        campo.Nome.trimmed().startsWith(QLatin1Char('[')) || campo.Nome.trimmed().startsWith(QLatin1Char(';')))
        return QStringLiteral("Nome del campo non valido");
    // Case is ignored because PosizioneCampo ignores it too: of two names differing only in case,
    // it would find just the first.
    for (const TCampoRecord &a : altri)
        if (a.Nome.trimmed().compare(campo.Nome.trimmed(), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Nome del campo già definito");
    // Position 0 is valid; the same position twice is refused in both modes.
    if (campo.Posizione < 0)
        return QStringLiteral("Posizione campo non valida");
    for (const TCampoRecord &a : altri)
        if (a.Posizione == campo.Posizione)
            return QStringLiteral("Posizione già assegnata");
    if (tipoElab == 2) {
        if (campo.Dimensione <= 0)
            return QStringLiteral("Dimensione campo non valida");
        // Each field covers its start up to, but not including, start plus size. A field at 0 with
        // size 10 ends at 10, so another starting at 10 passes, while one starting at 9 overlaps.
        // The sums are made in 64 bits so that a large position plus size cannot overflow an int.
        const qint64 inizio = campo.Posizione, fine = qint64(campo.Posizione) + campo.Dimensione;
        for (const TCampoRecord &a : altri) {
            const qint64 aInizio = a.Posizione, aFine = qint64(a.Posizione) + a.Dimensione;
            if (inizio < aFine && aInizio < fine)
                return QStringLiteral("Limiti del campo non validi (posizione/dimensione)");
        }
    }
    return QString();
}

QString ControllaModelloImport(TXDatabase *db, const QString &idModello, int tipo)
{
    if (tipo == 0)
        return QStringLiteral("Inserire il tipo di importazione");
    // The model being saved is excluded by its code, so saving it again does not clash with its
    // own row. One row found is enough to refuse.
    QSqlQuery q = db->Esegui(QStringLiteral("SELECT IdModello FROM xcom_ImModelli WHERE FlTipoImport = ") +
                             QString::number(tipo) + QStringLiteral(" AND IdModello <> ") + QuotedStrN(idModello));
    if (q.next())
        return QStringLiteral("Tipo modello non valido. Può esistere solo un modello per tipo di importazione");
    return QString();
}
