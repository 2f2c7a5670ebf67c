/*
 * Turns a text file into rows of a preview data set, following a model stored as text.
 * CaricaModelloDaTesti joins the model's structure with the type's standard definition into a list
 * of columns, which must exist before ImportaFileImport can run. For a line, ConvertiCampoImport
 * cuts out and normalizes the values, ImpostaColonna writes them by format, and the type's own
 * completion step finishes the row before it is posted. Bad values and short lines become messages
 * in the log and the row is kept, while other errors end the reading.
 */
#include "crm/lists/imports/motore_import.h"

#include "base/errori.h"
#include "base/ini_file.h"
#include "base/testo_ansi.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "ui/forms/messaggi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Searched by number, not by position, so the order is free. The start and end lines go into the
// log around the messages of a reading.
const TTipoImport TipiImport[] = {
    {TipoImportLead, "Lead", "Lead.xdef", "Importazione lead in corso...", "-----> Inizio importazione lead ",
     "-----> Termine importazione lead "},
    {TipoImportClientiProvv, "Clienti Provvisori", "ClientiProvvisori.xdef",
     "Importazione clienti provvisori in corso...", "-----> Inizio importazione clienti provvisori ",
     "-----> Termine importazione clienti provvisori "},
    {TipoImportRitorniInvii, "Ritorni Invii (MailUp)", "MailUpImport.xdef",
     "Importazione lista ritorni invii in corso...", "-----> Inizio importazione dati ",
     "-----> Termine importazione dati "},
};

// StrutturaFile gives a file field its place as "position|length"; Associazioni gives a preview
// column the name of the file field that feeds it.
const QString SezGenerale = QStringLiteral("Generale");
const QString SezStruttura = QStringLiteral("StrutturaFile");
const QString SezAssociazioni = QStringLiteral("Associazioni");

int Intero(const QString &testo) { return StrToIntDef(testo.trimmed(), 0); }

// A part left out at the end reads as empty, so a definition may stop before its ninth part.
QString Parte(const QStringList &parti, int i) { return i < parti.size() ? parti.at(i) : QString(); }

// A definition value or a structure value split at "|", each part trimmed.
QStringList PartiBarra(const QString &valore)
{
    QStringList parti = valore.split(QLatin1Char('|'));
    for (QString &p : parti)
        p = p.trimmed();
    return parti;
}

// Counts the line progress in steps, so that a long file does not spend its time in the bar.
constexpr int PassoProgresso = 64;

} // namespace

const TTipoImport *TipoImportDaNumero(int tipo)
{
    for (const TTipoImport &t : TipiImport)
        if (t.Tipo == tipo)
            return &t;
    return nullptr;
}

// Keeps trimmed lines that contain "=" and drops those starting with ";". ValoreDefinizioneImport
// relies on that "=" to cut name from value. The pattern tries the two-character line break first,
// so it does not count as two breaks.
QStringList RigheDefinizioneImport(const QString &testo)
{
    QStringList righe;
    for (const QString &r : testo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString t = r.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || !t.contains(QLatin1Char('=')))
            continue;
        righe << t;
    }
    return righe;
}

// The first matching name wins, and a value may itself contain "=". An unknown name gives a null
// string, which the caller tells apart from an empty value with isNull.
QString ValoreDefinizioneImport(const QStringList &righe, const QString &nome)
{
    for (const QString &r : righe) {
        const int uguale = r.indexOf(QLatin1Char('='));
        if (r.left(uguale).trimmed().compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
            return r.mid(uguale + 1);
    }
    return QString();
}

QString FileDefinizioneImport(const QString &cartellaCustom, int tipo)
{
    const TTipoImport *t = TipoImportDaNumero(tipo);
    if (!t || cartellaCustom.isEmpty())
        return QString();
    return QDir(cartellaCustom).filePath(QStringLiteral("Lirra/") + QLatin1String(t->FileDefinizione));
}

// True in any letter case and any non-zero integer count as true; an empty or unreadable text is
// false.
bool BooleanoImport(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    int n = 0;
    return TryStrToInt(t, n) && n != 0;
}

// A column survives if three places agree: its association, the standard definition and the
// structure. For example "xcom_Lead.EMail=Posta" with "Posta=3|40" gives table xcom_Lead, column
// EMail, position 3 and length 40. Entries that fail a test are skipped without a message. Both
// outputs are reset first, so nothing of an earlier model remains.
void CaricaModelloDaTesti(const QString &struttura, const QStringList &definizione, TListaCampiImport &campi,
                          TConfigImportGenerale &generale)
{
    TIniFile ini;
    ini.SetText(struttura);
    generale = TConfigImportGenerale();
    generale.FormatoSEQ = ini.ReadInteger(SezGenerale, QStringLiteral("FlFormato"), 0);
    generale.SepDecimale = ini.ReadString(SezGenerale, QStringLiteral("SepDecimale"), QString());
    generale.SepMigliaia = ini.ReadString(SezGenerale, QStringLiteral("SepMigliaia"), QString());
    generale.FormatoDate = ini.ReadString(SezGenerale, QStringLiteral("FormatoDate"), QString());
    generale.Separatore = ini.ReadString(SezGenerale, QStringLiteral("Separatore"), QString());
    generale.Intestazione = BooleanoImport(ini.ReadString(SezGenerale, QStringLiteral("FlIntestazione"), QString()));
    generale.FillingZeri = BooleanoImport(ini.ReadString(SezGenerale, QStringLiteral("FillingZeri"), QString()));
    generale.PathFileSEQ = ini.ReadString(SezGenerale, QStringLiteral("PathFile"), QString());
    // Counts the fields of the file, associated or not, because this is the number a complete
    // delimited line is expected to have.
    generale.NrCampiSEQ = ini.ReadSection(SezStruttura).size();

    campi.clear();
    QStringList visti;
    for (const QString &chiave : ini.ReadSection(SezAssociazioni)) {
        // Of two entries with one name only the first is read, so it feeds its column once.
        if (visti.contains(chiave, Qt::CaseInsensitive))
            continue;
        visti << chiave;
        const QString definito = ValoreDefinizioneImport(definizione, chiave);
        if (definito.isNull())
            continue;
        const QString campoSeq = ini.ReadString(SezAssociazioni, chiave, QString()).trimmed();
        if (campoSeq.isEmpty() || !ini.ValueExists(SezStruttura, campoSeq))
            continue;
        const QStringList parti = PartiBarra(definito);
        TConfigImportCampi c;
        const int punto = chiave.indexOf(QLatin1Char('.'));
        c.TabOrigine = punto < 0 ? QString() : chiave.left(punto);
        c.NomeCampoKP7 = punto < 0 ? chiave : chiave.mid(punto + 1);
        c.DscCampoKp7 = Parte(parti, 0);
        c.Obbligatorio = Parte(parti, 1) == QLatin1String("1");
        c.Trascodifica = Parte(parti, 2) == QLatin1String("1");
        c.TabTrascodifica = Parte(parti, 3);
        c.CampoTrascodifica = Parte(parti, 4);
        c.FormatoCampo = Parte(parti, 5);
        c.SpzCampoKP7 = Intero(Parte(parti, 6));
        c.LenCampoKP7 = Intero(Parte(parti, 7));
        c.DcmCampoKP7 = Intero(Parte(parti, 8));
        c.NomeCampoSEQ = campoSeq;
        const QStringList pos = PartiBarra(ini.ReadString(SezStruttura, campoSeq, QString()));
        c.SpzCampoSEQ = Intero(Parte(pos, 0));
        c.LenCampoSEQ = Intero(Parte(pos, 1));
        campi.append(c);
    }
}

// Each refusal shows its own message and returns false with campi empty and generale untouched. On
// success modelli is left standing on the chosen model.
bool CaricaModelloImport(int tipo, TDataSet *modelli, const QString &idModello, const QString &cartellaCustom,
                         TListaCampiImport &campi, TConfigImportGenerale &generale)
{
    const TTipoImport *t = TipoImportDaNumero(tipo);
    const QString nome = t ? QString::fromLatin1(t->Nome) : QString::number(tipo);
    campi.clear();
    if (!modelli || idModello.isEmpty() || !modelli->Locate(QStringLiteral("IdModello"), idModello, {})) {
        MostraMessaggio(QStringLiteral("Modello per importazione ") + nome + QStringLiteral(" non presente."),
                        mtWarning, mbOK);
        return false;
    }
    const QString struttura = modelli->FieldByName(QStringLiteral("Struttura"))->AsString();
    if (struttura.trimmed().isEmpty()) {
        MostraMessaggio(QStringLiteral("Struttura dati di importazione ") + nome + QStringLiteral(" non definita."),
                        mtWarning, mbOK);
        return false;
    }
    QString testo;
    const QString file = FileDefinizioneImport(cartellaCustom, tipo);
    if (file.isEmpty() || !QFileInfo(file).isFile() || !LeggiFileTesto(file, testo)) {
        MostraMessaggio(QStringLiteral("File di definizione standard ") + nome + QStringLiteral(" non presente."),
                        mtWarning, mbOK);
        return false;
    }
    CaricaModelloDaTesti(struttura, RigheDefinizioneImport(testo), campi, generale);
    return true;
}

// Without a separator the whole line is one field. Quotes have no special meaning: with ";" the
// line a;"b;c" gives three parts. An empty line still gives one empty part.
QStringList DividiRigaImport(const QString &riga, const QString &separatore)
{
    if (separatore.isEmpty())
        return {riga.trimmed()};
    QStringList parti = riga.split(separatore);
    for (QString &p : parti)
        p = p.trimmed();
    return parti;
}

// parti lets the caller split a delimited line once for all its columns; when it is null the line
// is split here.
void ConvertiCampoImport(const QString &riga, const TConfigImportGenerale &generale, const TConfigImportCampi &campo,
                         QString &valore, const TFormatSettings &fs, const QStringList *parti)
{
    QString grezzo;
    if (generale.FormatoSEQ != 0) {
        // Fixed-width layout, with positions from 0. A line that ends early gives what it has:
        // position 10 and length 5 on 12 characters yield the last two.
        if (campo.SpzCampoSEQ >= 0 && campo.LenCampoSEQ > 0 && campo.SpzCampoSEQ < riga.size())
            grezzo = riga.mid(campo.SpzCampoSEQ, campo.LenCampoSEQ);
    } else {
        const QStringList propri = parti ? QStringList() : DividiRigaImport(riga, generale.Separatore);
        const QStringList &p = parti ? *parti : propri;
        if (campo.SpzCampoSEQ >= 0 && campo.SpzCampoSEQ < p.size())
            grezzo = p.at(campo.SpzCampoSEQ);
    }
    valore = grezzo.trimmed();
    const QString formato = campo.FormatoCampo.trimmed().toUpper();
    // A memo starts again from the untrimmed text, and character 1 in the file stands for a line
    // break.
    if (formato == QLatin1String("M")) {
        valore = grezzo;
        valore.replace(QChar(1), QStringLiteral("\r\n"));
    } else if (formato == QLatin1String("N")) {
        // Thousands go first. With "." for thousands and "," for decimals, "1.234,56" becomes
        // "1234,56" and then "1234.56" for a user whose decimal sign is ".". In the reverse order
        // the new decimal point would be removed too.
        if (!generale.SepMigliaia.isEmpty())
            valore.remove(generale.SepMigliaia);
        if (!generale.SepDecimale.isEmpty() && generale.SepDecimale != QString(fs.DecimalSeparator))
            valore.replace(generale.SepDecimale, QString(fs.DecimalSeparator));
    } else if (formato == QLatin1String("D")) {
        // Works on a copy, so a date that cannot be converted stays as read; ImpostaColonna then
        // tries it with the user's settings and can quote it in the warning.
        QString data = valore;
        if (ConvertiDataImport(data, generale.FormatoDate, fs))
            valore = data;
    }
}

bool FormatoDataConSeparatori(const QString &formato)
{
    for (const QChar c : formato) {
        const QChar l = c.toLower();
        if (l != QLatin1Char('d') && l != QLatin1Char('m') && l != QLatin1Char('y'))
            return true;
    }
    return false;
}

bool ConvertiDataImport(QString &valore, const QString &formato, const TFormatSettings &fs)
{
    if (valore.trimmed().isEmpty() || formato.trimmed().isEmpty())
        return false;
    QString p = formato.trimmed();
    QString v = valore.trimmed();
    if (!FormatoDataConSeparatori(p)) {
        // The user's own separator, so that the reading below finds it whatever the settings.
        const QString s(fs.DateSeparator);
        // A pattern without separators is cut by position, and the value with it: ddmmyyyy turns
        // 31122024 into 31/12/2024, yyyymmdd turns 20241231 into 2024/12/31. Patterns not starting
        // with yyyy are cut as two, two and the rest, which serves ddmmyy as well.
        if (p.left(4).compare(QLatin1String("yyyy"), Qt::CaseInsensitive) != 0) {
            p = p.mid(0, 2) + s + p.mid(2, 2) + s + p.mid(4);
            v = v.mid(0, 2) + s + v.mid(2, 2) + s + v.mid(4);
        } else {
            p = p.mid(0, 4) + s + p.mid(4, 2) + s + p.mid(6, 2);
            v = v.mid(0, 4) + s + v.mid(4, 2) + s + v.mid(6, 2);
        }
    }
    // A copy of the settings: the pattern changes only for this reading.
    TFormatSettings locali = fs;
    locali.ShortDateFormat = p.toLower();
    TDateTime data = 0;
    if (!TryStrToDate(v, data, locali))
        return false;
    // Written back in the user's format because ImpostaColonna reads the text again with those
    // same settings.
    valore = DateToStr(data, fs);
    return true;
}

bool LeggiRigheFileImport(const QString &nomeFile, QStringList &righe, QString *errore)
{
    righe.clear();
    QString testo;
    if (!LeggiFileTestoEsterno(nomeFile, testo)) {
        if (errore)
            *errore = QStringLiteral("Impossibile leggere il file di import ") + nomeFile;
        return false;
    }
    if (!TestoLeggibile(testo)) {
        if (errore)
            *errore = QStringLiteral("Il file ") + nomeFile +
                      QStringLiteral(" non è un file di testo con il tracciato del modello (è forse una cartella di "
                                     "lavoro o un archivio?): salvarlo come testo delimitato o scegliere un altro file.");
        return false;
    }
    // Inner blank lines are kept: dropping them would shift the line numbers shown in the
    // warnings.
    righe = testo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A final line break closes the last line; it does not open another.
    if (!righe.isEmpty() && righe.constLast().isEmpty())
        righe.removeLast();
    return true;
}

namespace {

// Sets the preview's column from the converted text; false when the text cannot be read as the
// column's format (the column is then left as it was).
bool ImpostaColonna(TField *f, const QString &formato, const QString &valore, const TFormatSettings &fs)
{
    if (formato == QLatin1String("A") || formato == QLatin1String("M")) {
        // A text longer than its column is not cut: a code cut short would name another account.
        if (f->DataType() != ftMemo && f->DataType() != ftWideMemo && f->Size() > 0 && valore.size() > f->Size())
            return false;
        f->SetAsString(valore);
        return true;
    }
    if (formato == QLatin1String("N")) {
        if (valore.isEmpty()) {
            f->SetAsFloat(0);
            return true;
        }
        double n = 0;
        if (!TryStrToFloat(valore, n, fs))
            return false;
        f->SetAsFloat(n);
        return true;
    }
    if (formato == QLatin1String("I")) {
        if (valore.isEmpty()) {
            f->SetAsInteger(0);
            return true;
        }
        int n = 0;
        if (!TryStrToInt(valore, n))
            return false;
        f->SetAsInteger(n);
        return true;
    }
    if (formato == QLatin1String("D")) {
        // An empty date leaves the column unset, so the completion step can still recognize it as
        // missing and supply one.
        if (valore.isEmpty())
            return true;
        TDateTime d = 0;
        if (!TryStrToDate(valore, d, fs))
            return false;
        f->SetAsDateTime(d);
        return true;
    }
    // Another format code writes nothing and gives no warning.
    return true;
}

} // namespace

// The result 0 switches off the missing-field test, which has no meaning for fixed-width lines.
int CampiAttesiImport(const TConfigImportGenerale &generale)
{
    return generale.FormatoSEQ != 0 ? 0 : qMax(0, generale.NrCampiSEQ);
}

QString RiepilogoAvvisiImport(int righeConAvvisi)
{
    if (righeConAvvisi <= 0)
        return QStringLiteral("Nessun errore riscontrato nei dati importati.");
    return (righeConAvvisi == 1 ? QStringLiteral("1 riga importata ha segnalazioni")
                                : QString::number(righeConAvvisi) + QStringLiteral(" righe importate hanno segnalazioni")) +
           QStringLiteral(": controllarle prima dell'importazione definitiva.");
}

// Appends to the preview without emptying it, so the caller must open it empty. An unknown type
// raises to the caller; later errors are shown and give false, and the rows already posted stay in
// the preview.
bool ImportaFileImport(int tipo, TDataSet *anteprima, QStringList &log, const TConfigImportGenerale &generale,
                       const QString &nomeFile, const TListaCampiImport &campi, const TPassiImport &passi,
                       const TFormatSettings &fs, TEsitoLetturaImport *esitoLettura)
{
    const TTipoImport *t = TipoImportDaNumero(tipo);
    if (!t)
        throw EXError(QStringLiteral("Tipo importazione non valido: ") + QString::number(tipo));
    TEsitoLetturaImport proprio;
    TEsitoLetturaImport &lettura = esitoLettura ? *esitoLettura : proprio;
    lettura = TEsitoLetturaImport();
    bool esito = true;
    bool progresso = false;
    try {
        QStringList righe;
        QString errore;
        // A refused file goes through the common catch, but before messages are being collected,
        // so its reason does not enter the log and is kept in lettura instead.
        if (!LeggiRigheFileImport(nomeFile, righe, &errore)) {
            lettura.FileRifiutato = true;
            lettura.MotivoRifiuto = errore;
            throw EXError(errore);
        }
        if (passi.Preparazione)
            passi.Preparazione();
        const int h = generale.Intestazione ? 1 : 0;
        Ui().ProgressoInizio(QString::fromLatin1(t->Didascalia), qMax(0, int(righe.size()) - h));
        progresso = true;
        log << QString::fromLatin1(t->RigaInizio);
        // From here to FineRaccoltaMessaggi the messages are gathered, then added to the log at
        // the end.
        AvviaRaccoltaMessaggi();

        std::vector<TField *> colonne;
        std::vector<QString> formati;
        // The columns are looked up once, at the first data line, into lists that run parallel to
        // campi. This happens outside the inner try because a missing column concerns the whole
        // reading, not one row.
        bool risolte = false;
        const bool delimitato = generale.FormatoSEQ == 0;
        const int attesi = CampiAttesiImport(generale);
        QString valore;
        for (int i = h; i < righe.size(); ++i) {
            const QString &riga = righe.at(i);
            bool avvisi = false;
            if (!risolte) {
                // A column the preview lacks stops the reading here, with the data layer's error.
                for (const TConfigImportCampi &c : campi) {
                    colonne.push_back(anteprima->FieldByName(c.NomeCampoKP7));
                    formati.push_back(c.FormatoCampo.trimmed().toUpper());
                }
                risolte = true;
            }
            try {
                anteprima->Append();
                const QStringList parti = delimitato ? DividiRigaImport(riga, generale.Separatore) : QStringList();
                // A short line is still imported, its missing fields empty, but never in silence.
                const int presenti = riga.trimmed().isEmpty() ? 0 : int(parti.size());
                // With five fields expected, a line with three is reported as 3 of 5 and a blank
                // one as 0 of 5. Extra fields give no warning.
                if (delimitato && presenti < attesi) {
                    avvisi = true;
                    MostraMessaggio(QStringLiteral("Riga %1: campi mancanti (%2 di %3)").arg(i + 1).arg(presenti).arg(attesi),
                                    mtInformation, mbOK);
                }
                for (int k = 0; k < campi.size(); ++k) {
                    ConvertiCampoImport(riga, generale, campi.at(k), valore, fs, delimitato ? &parti : nullptr);
                    if (!ImpostaColonna(colonne[k], formati[k], valore, fs)) {
                        avvisi = true;
                        MostraMessaggio(QStringLiteral("Riga ") + QString::number(i + 1) +
                                            QStringLiteral(": valore non valido per ") + campi.at(k).NomeCampoKP7 +
                                            QStringLiteral(" (") + valore + QStringLiteral(")"),
                                        mtInformation, mbOK);
                    }
                }
                // Runs with the file's values in place and the row still in insert state, so the
                // step can read them and change the row before Post.
                if (passi.Completamento)
                    passi.Completamento(anteprima);
                anteprima->Post();
            } catch (const EAbort &) {
                // EAbort drops this row alone, without a message, and the reading goes on; other
                // exceptions reach the outer catch and end it.
                if (anteprima->State() == dsInsert || anteprima->State() == dsEdit)
                    anteprima->Cancel();
            }
            // Counts lines, not messages: three bad values in one line add 1.
            if (avvisi)
                ++lettura.RigheConAvvisi;
            const int fatte = i - h + 1;
            // For 150 lines the bar moves at 64, 128 and 150; the second test makes it reach the
            // end.
            if (fatte % PassoProgresso == 0 || i == righe.size() - 1)
                Ui().ProgressoAvanza(fatte);
        }
    } catch (const std::exception &e) {
        if (anteprima->State() == dsInsert || anteprima->State() == dsEdit)
            anteprima->Cancel();
        MostraMessaggio(QString::fromUtf8(e.what()), mtInformation, mbOK);
        esito = false;
    }
    if (progresso) {
        // Also runs after a failure, once the reading had started. The end line is issued while
        // messages are still gathered, so it closes the log.
        MostraMessaggio(QString::fromLatin1(t->RigaFine), mtInformation, mbOK);
        FineRaccoltaMessaggi();
        log << MessaggiRaccolti();
        Ui().ProgressoFine();
    }
    return esito;
}

// The base name ends at the first dot and the extension starts at the last, so "lista.conti.csv"
// becomes "lista_", 17 digits down to the millisecond, and ".csv"; the middle part is lost. A name
// without dots gets no extension. The folder is kept as written.
QString NomeFileImportRinominato(const QString &nomeFile, const QDateTime &momento)
{
    const QFileInfo fi(nomeFile);
    const QString nome = fi.fileName();
    const int primo = nome.indexOf(QLatin1Char('.'));
    const int ultimo = nome.lastIndexOf(QLatin1Char('.'));
    const QString base = primo < 0 ? nome : nome.left(primo);
    const QString estensione = ultimo < 0 ? QString() : nome.mid(ultimo);
    const QString cartella = nomeFile.left(nomeFile.size() - nome.size());
    return cartella + base + QLatin1Char('_') + momento.toString(QStringLiteral("yyyyMMddHHmmsszzz")) + estensione;
}

bool RinominaFileImport(const QString &nomeFile)
{
    if (nomeFile.isEmpty())
        return true;
    const QString nuovo = NomeFileImportRinominato(nomeFile, QDateTime::currentDateTime());
    // QFile::rename does not overwrite: if the new name already exists it fails and the file keeps
    // its old name.
    if (!QFile::rename(nomeFile, nuovo)) {
        MostraMessaggio(QStringLiteral("Errore in fase di modifica al nome del file di import"), mtWarning, mbOK);
        return false;
    }
    return true;
}

// Builds entries in the form of the StrutturaFile section: "Nome;Posta" gives "Nome=0|0" and
// "Posta=1|0". The length stays 0 because a delimited field is found by its position alone.
QStringList StrutturaDaIntestazione(const QString &riga, const QString &separatore)
{
    QStringList struttura;
    const QStringList nomi = DividiRigaImport(riga, separatore);
    for (int i = 0; i < nomi.size(); ++i)
        struttura << nomi.at(i) + QLatin1Char('=') + QString::number(i) + QStringLiteral("|0");
    return struttura;
}
