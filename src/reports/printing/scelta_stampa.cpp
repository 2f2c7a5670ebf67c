/*
 * Holds the state of the output choice and the rules that change it. Prepara comes first: it
 * stores the conditions, works out which buttons show, sets the starting choices and file name,
 * and opens a group. ApriGruppo picks a visible button and hands it to Scegli, where the pressed
 * button, page, extension and file name change together. Codice checks that state again before
 * giving the kind to execute. Captions, groups, pages and extensions come from the kTipi table.
 */
#include "reports/printing/scelta_stampa.h"

#include <QDir>

namespace {
using G = TGruppoStampaSu;
using P = TPaginaStampaSu;

// Excel's kind writes workbooks (".xlsx"): Excel warns about a workbook whose name says ".xls".
const TDatiTipoStampa kTipi[NumeroTipiStampa] = {
    {tsAnteprima, "Anteprima", G::Stampa, P::Stampanti, "", "StampaSu/Anteprima"},
    {tsStampaDef, "Stampa", G::Stampa, P::Stampanti, "", "StampaSu/StampaDef"},
    {tsStampa, "Stampa...", G::Stampa, P::Stampanti, "", "StampaSu/Stampa"},
    {tsEMail, "E-Mail", G::Stampa, P::EMail, "pdf", "StampaSu/EMail"},
    {tsFax, "Fax", G::Stampa, P::Fax, "pdf", ""},
    {tsWord, "Word", G::Esporta, P::File, "rtf", "StampaSu/Word"},
    {tsExcel, "Excel", G::Esporta, P::File, "xlsx", "StampaSu/Excel"},
    {tsPDF, "Acrobat", G::Stampa, P::File, "pdf", "StampaSu/PDF"},
    {tsHTML, "HTML", G::Esporta, P::File, "htm", "StampaSu/Html"},
    {tsTXT, "File di testo", G::Esporta, P::File, "txt", "StampaSu/Txt"},
    {ts123, "Lotus 1-2-3", G::Esporta, P::File, "wq1", ""},
    {tsXML, "XML", G::Esporta, P::File, "xml", "StampaSu/Xml"},
};
}  // namespace

// The enum value is the index, so the rows of kTipi must stay in the order of TXTipiStampa.
const TDatiTipoStampa &DatiTipoStampa(TXTipiStampa tipo) { return kTipi[tipo]; }

// The order matters beyond display: ApriGruppo falls back to the first visible entry. Fax and
// Lotus are listed, but CalcolaVisibili keeps them hidden.
const QList<TXTipiStampa> &PulsantiGruppo(TGruppoStampaSu gruppo)
{
    static const QList<TXTipiStampa> stampa = {tsAnteprima, tsStampaDef, tsStampa, tsEMail, tsPDF, tsFax};
    static const QList<TXTipiStampa> esporta = {tsWord, tsExcel, tsXML, tsHTML, tsTXT, ts123};
    return gruppo == G::Stampa ? stampa : esporta;
}

// The dot is replaced too, so that the only dot in the name Prepara builds is the one before the
// extension: "Fatt. 1/24" gives "Fatt_ 1_24".
QString NomeDocumentoPerFile(const QString &nomeDocumento)
{
    QString nome = nomeDocumento;
    for (QChar &c : nome)
        if (QStringView(u"\"*/:<>?\\|.").contains(c))
            c = QLatin1Char('_');
    return nome;
}

int StampanteIniziale(const QStringList &stampanti, const QString &stampanteReport, const QString &stampanteCorrente)
{
    if (stampanti.isEmpty())
        return -1;
    // The match is exact, case included. With printers "A" and "B", report printer "C" and current
    // printer "B", the result is 1; without a current printer it is 0.
    int i = stampanteReport.isEmpty() ? -1 : int(stampanti.indexOf(stampanteReport));
    if (i < 0 && !stampanteCorrente.isEmpty())
        i = int(stampanti.indexOf(stampanteCorrente));
    return i < 0 ? 0 : i;
}

void TModelloSceltaStampa::CalcolaVisibili()
{
    const TCondizioniSceltaStampa &c = FCondizioni;
    const auto offerto = [&](TXTipiStampa t) { return c.Tipi.Contiene(t); };
    FVisibile[tsAnteprima] = offerto(tsAnteprima);
    FVisibile[tsStampaDef] = offerto(tsStampaDef);
    FVisibile[tsStampa] = offerto(tsStampa);
    // E-mail depends on the PDF device because its row in kTipi has the "pdf" extension.
    FVisibile[tsEMail] = offerto(tsEMail) && !c.Aghi && c.DevicePDF;
    FVisibile[tsFax] = false;
    FVisibile[ts123] = false;
    // A Word event shows the button even without a Word device or with Aghi set.
    FVisibile[tsWord] = offerto(tsWord) && ((c.DeviceWord && !c.Aghi) || c.EventoWord);
    FVisibile[tsExcel] = offerto(tsExcel) && c.DeviceExcel && !c.Aghi;
    FVisibile[tsPDF] = offerto(tsPDF) && c.DevicePDF && !c.Aghi;
    FVisibile[tsHTML] = offerto(tsHTML) && c.DeviceHTML && !c.Aghi;
    // Unlike the other exports, text is not ruled out by Aghi.
    FVisibile[tsTXT] = offerto(tsTXT) && c.DeviceTXT;
    FVisibile[tsXML] = offerto(tsXML) && !c.Aghi;
    for (int t = 0; t < NumeroTipiStampa; ++t)
        FAbilitato[t] = true;
    // XML without exportable data stays visible but disabled: Scegli then gives it the empty page
    // and Codice returns -1.
    FAbilitato[tsXML] = c.DatiEsportabili;
}

void TModelloSceltaStampa::Prepara(const TCondizioniSceltaStampa &c)
{
    FCondizioni = c;
    // Reads FCondizioni, so it must follow the assignment above and precede every use of Visibili.
    CalcolaVisibili();
    FUltimaStampa = tsStampaDef;
    FUltimaEsporta = tsWord;
    FPremuto = -1;
    FSoloDati = false;
    // The file name: the documents folder, the document's name, the export group's extension.
    QString cartella = c.CartellaDocumenti.isEmpty() ? QDir::rootPath() : c.CartellaDocumenti;
    if (!cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    // Folder "/home/u" and document "Fatt/12" give "/home/u/Fatt_12.rtf", as Word was just set as
    // the last export choice.
    FNomeFile = cartella + NomeDocumentoPerFile(c.NomeDocumento) + QLatin1Char('.') +
                QString::fromLatin1(DatiTipoStampa(FUltimaEsporta).Estensione);
    // A print group with nothing to show opens the export group instead of beeping at the user.
    const bool stampa = !Visibili(G::Stampa).isEmpty();
    // With both groups empty the print group is tried anyway, so that ApriGruppo beeps; FPremuto
    // then stays -1.
    if (!ApriGruppo(stampa || Visibili(G::Esporta).isEmpty() ? G::Stampa : G::Esporta))
        return;
    if (FVisibile[tsAnteprima] && (c.AnteprimaDEF || !FVisibile[tsStampaDef]))
        Scegli(tsAnteprima);
}

QList<TXTipiStampa> TModelloSceltaStampa::Visibili(TGruppoStampaSu g) const
{
    QList<TXTipiStampa> v;
    for (TXTipiStampa t : PulsantiGruppo(g))
        if (FVisibile[t])
            v << t;
    return v;
}

bool TModelloSceltaStampa::ApriGruppo(TGruppoStampaSu g)
{
    TXTipiStampa scelta = UltimaScelta(g);
    // The remembered choice may be hidden under the present conditions: with Word hidden and Excel
    // shown, the export group opens on Excel.
    if (!FVisibile[scelta]) {
        const QList<TXTipiStampa> v = Visibili(g);
        if (v.isEmpty()) {
            if (OnBeep)
                OnBeep();
            // A refused group changes nothing: the open group and the pressed button stay as they
            // were.
            return false;
        }
        scelta = v.first();
    }
    FGruppoAperto = g;
    Scegli(scelta);
    return true;
}

void TModelloSceltaStampa::Scegli(TXTipiStampa t)
{
    const TDatiTipoStampa &d = DatiTipoStampa(t);
    FGruppoAperto = d.Gruppo;
    FPremuto = t;
    // Relies on the enum order, in which preview and the two print kinds come first.
    FPredefinitoAbilitato = t <= tsStampa;
    FEstensione = QString::fromLatin1(d.Estensione);
    if (!FEstensione.isEmpty()) {
        // The name keeps its folder and base and takes the choice's extension.
        const int barra = int(FNomeFile.lastIndexOf(QLatin1Char('/')));
        const int punto = int(FNomeFile.lastIndexOf(QLatin1Char('.')));
        // A dot before the last slash belongs to a folder: "/a.b/doc" becomes "/a.b/doc.pdf" and
        // is not cut at "/a".
        if (punto > barra)
            FNomeFile.truncate(punto);
        FNomeFile += QLatin1Char('.') + FEstensione;
    }
    FSoloDatiVisibile = t == tsExcel || t == tsTXT;
    // The data-only option does not carry over from one choice to the next.
    FSoloDati = false;
    const bool vuota = !FAbilitato[t] || (t == tsWord && FCondizioni.EventoWord);
    FPagina = vuota ? P::Vuota : d.Pagina;
    // Remembered for each group, so that ApriGruppo returns to it when the group is opened again.
    if (d.Gruppo == G::Stampa)
        FUltimaStampa = t;
    else
        FUltimaEsporta = t;
}

int TModelloSceltaStampa::Codice() const
{
    // The negative test must come first, as FPremuto indexes both arrays.
    if (FPremuto < 0 || !FVisibile[FPremuto] || !FAbilitato[FPremuto])
        return -1;
    return DatiTipoStampa(TXTipiStampa(FPremuto)).Gruppo == FGruppoAperto ? FPremuto : -1;
}

QString TModelloSceltaStampa::FiltroSalva() const
{
    if (FPremuto < 0 || FEstensione.isEmpty())
        return QStringLiteral("Tutti i file (*)");
    // For Excel this gives "Excel (*.xlsx);;Tutti i file (*)".
    return QStringLiteral("%1 (*.%2);;Tutti i file (*)").arg(TitoloSalva(), FEstensione);
}

QString TModelloSceltaStampa::TitoloSalva() const
{
    return FPremuto < 0 ? QString() : QString::fromLatin1(DatiTipoStampa(TXTipiStampa(FPremuto)).Didascalia);
}
