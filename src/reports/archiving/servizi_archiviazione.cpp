// The archiving data module's services to document forms: the archiving popup at a form's button,
// the policies on changing and cancelling archived documents, the check of documents printed
// again, the causal rules deciding whether saving a movement archives its document, and the
// archiving from file or scanner with its table of documents so archived.

#include "base/errori.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "ui/controls/controlli_comuni.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace
{

// These literals hold UTF-8 bytes, accented letters included, so Chiedi decodes them with
// fromUtf8. The first question replaces the second when a document is already archived, so the
// user is asked once at most.
const char *const kGiaArchiviato = "Il documento risulta già archiviato, effettuare nuovamente l'archiviazione ? ";
const char *const kArchivio = "Archivio documento ? ";

bool Chiedi(const char *testo)
{
    // Only an answer of Si counts as consent; whatever else the dialog returns is taken as a
    // refusal.
    return Ui().Domanda(QString::fromUtf8(testo), TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) ==
           TRispostaUi::Si;
}

// The state check through the module the program runs with, so that a replacing class is honoured.
TDMIBArc &Modulo(TDMIBArc &questo) { return DMIBArc ? *DMIBArc : questo; }

// Both helpers accept a null dataset and answer false for it. A form without a dataset is
// therefore neither editing nor browsing, which the popup relies on when it enables its entries.
bool InModifica(TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }
bool InConsultazione(TDataSet *ds) { return ds && ds->State() == dsBrowse; }

// The picture of an index: a small coloured badge with a sign, ours.
QPixmap Disegna(QColor colore, const QString &segno, bool spento)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The disabled look changes only the colour; the sign stays, so a greyed entry can still be
    // recognised.
    if (spento)
        colore = QColor(170, 170, 170);
    g.setPen(colore.darker(140));
    g.setBrush(colore);
    // The half-pixel offset centres the one-pixel outline on whole pixels: the box runs from 1.5
    // to 14.5 and its stroke from 1 to 15, inside the 16 by 16 picture.
    g.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    QFont f = g.font();
    f.setPixelSize(10);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, segno);
    return p;
}

} // namespace

// Maps a picture index to an icon drawn on each call. 0 and 1 are the enabled view and archive
// commands, 3 and 4 their greyed twins; 6 to 11 serve the state entry and 12 the attachments.
// Indexes without a case, such as 2 and 5, give an empty icon. ADShowPopupAtButton compares these
// same numbers to decide what is enabled, so renumbering them here changes its rules too.
QIcon TDMIBArc::ImmagineArchDoc(int Indice)
{
    switch (Indice) {
    case 0: return QIcon(Disegna(QColor(40, 110, 190), QStringLiteral("V"), false));
    case 1: return QIcon(Disegna(QColor(40, 150, 70), QStringLiteral("A"), false));
    case 3: return QIcon(Disegna(QColor(40, 110, 190), QStringLiteral("V"), true));
    case 4: return QIcon(Disegna(QColor(40, 150, 70), QStringLiteral("A"), true));
    case 6: return QIcon(Disegna(QColor(230, 150, 20), QStringLiteral("!"), false));
    case 7: return QIcon(Disegna(QColor(40, 150, 70), QStringLiteral("\u2713"), false));
    case 8: return QIcon(Disegna(QColor(120, 70, 170), QStringLiteral("F"), false));
    case 9: return QIcon(Disegna(QColor(30, 130, 140), QStringLiteral("P"), false));
    case 10: return QIcon(Disegna(QColor(20, 70, 130), QStringLiteral("C"), false));
    case 11: return QIcon(Disegna(QColor(200, 40, 40), QStringLiteral("\u00d7"), false));
    case 12: return QIcon(Disegna(QColor(110, 110, 110), QStringLiteral("+"), false));
    default: return QIcon();
    }
}

// ---------------------------------------------------------------- causal rules and policies

int TDMIBArc::TestCausaleArchDoc(int FlTipoMovimento, const QString &IdCausale)
{
    // Looks up the rule for the current user, movement type and causal. ADArchiviaDocumento reads
    // the result as 0 for not configured, 2 for ask first, and other values for archive without
    // asking.
    TXQuery &q = *qAdCfgCausali;
    q.Close();
    q.ParamByName(QStringLiteral("IdUtente"))->SetAsInteger(UtenteCorrente().Codice);
    q.ParamByName(QStringLiteral("FlTipoMovimento"))->SetAsInteger(FlTipoMovimento);
    q.ParamByName(QStringLiteral("IdCausale"))->SetAsString(IdCausale);
    q.Open();
    // A row left without its value decides nothing: do not archive.
    const int r = q.Eof() ? 0 : q.FieldByName(QStringLiteral("FlTipoAggiornamento"))->AsInteger();
    q.Close();
    return r;
}

// Tells whether a change (TipoOperazione 1) or a cancellation (2) may go on given the document's
// archive status. False comes only from policy 2. TestoMsg is filled under policies 1 and 2 even
// when FlMsg is false, so a silent caller can still show the reason itself.
bool TDMIBArc::TestStatoDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                  int TipoOperazione, bool FlMsg, QString &TestoMsg)
{
    TestoMsg.clear();
    int trovati = 0;
    const TXBArcStatus stato = Modulo(*this).ADCheckDocumento(TipoDocumento, IdDoc, IdSubDoc, trovati);
    // Finding several documents only produces a notice; the outcome still depends on the status
    // alone.
    if (trovati > 1 && FlMsg)
        MostraInformazione(QStringLiteral("Attenzione: sono stati trovati più documenti archiviati associati al movimento"));
    if (stato == xbsNonArchiviato)
        return true;
    // Both tables are indexed by the status value, so their order must follow TXBArcStatus. Slot 1
    // is null because the not archived status has already returned above.
    static const char *const testi[] = {"Errore in fase di ricerca documento archiviato.", nullptr,
                                        "Il documento è stato archiviato.", "Il documento è stato firmato.",
                                        "Il documento è stato preparato per la conservazione.",
                                        "Il documento è stato conservato."};
    static const char *const colonne[] = {"Errore", nullptr, "Archiviazione", "Firma", "Preparazione", "Conservazione"};
    // The clamp keeps an unexpected status inside the six slots: a negative one reads as the
    // error, one above 5 as the last state.
    const int s = std::clamp(int(stato), 0, 5);
    TestoMsg = QString::fromUtf8(testi[s]);

    // Policy 1, inform and go on, stands whenever nothing more specific is found: another kind of
    // operation, no configuration row, a missing column or a null value.
    int politica = 1;
    if (TipoOperazione == 1 || TipoOperazione == 2) {
        // The column name is put together from operation and status: cancelling with status 3
        // reads FlCheckCanFirma, changing with status 2 reads FlCheckVarArchiviazione. A new
        // status needs a column that follows this pattern.
        const QString colonna = QLatin1String(TipoOperazione == 1 ? "FlCheckVar" : "FlCheckCan") + QLatin1String(colonne[s]);
        TXQuery &q = *lkADCfgDocs;
        q.Close();
        q.ParamByName(QStringLiteral("NomeFileCFG"))->SetAsString(TipoDocumento.toUpper());
        q.Open();
        if (!q.Eof())
            if (TField *f = q.FindField(colonna); f && !f->IsNull())
                politica = f->AsInteger();
        q.Close();
    }
    // 0 lets the operation pass in silence, 1 informs and lets it pass, 2 refuses it. Any other
    // value behaves like 0.
    switch (politica) {
    case 0: TestoMsg.clear(); return true;
    case 1:
        if (FlMsg)
            MostraInformazione(TestoMsg);
        return true;
    case 2:
        // The refusal holds with or without the message; FlMsg decides only whether the user sees
        // it here.
        if (FlMsg)
            MostraAvviso(TestoMsg + QStringLiteral(" Impossibile proseguire "));
        return false;
    default: TestoMsg.clear(); return true;
    }
}

// Decides whether a document printed again may be processed. A refused one is added to
// ListaDocScartati with its reason and no dialog is opened, so a batch can run through and report
// its discards together.
bool TDMIBArc::TestStatoDocumentoStampe(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc,
                                        TDataSet *DsTestaDoc, TStringList &ListaDocScartati)
{
    const auto campo = [&](const char *nome) {
        TField *f = DsTestaDoc ? DsTestaDoc->FindField(QLatin1String(nome)) : nullptr;
        return f ? f->AsString() : QString();
    };
    // A missing dataset or field leaves its part empty but keeps the slashes: year 2020, causal FV
    // and number 15 give "2020/FV/15", and no dataset gives "//".
    const QString etichetta = campo("Anno") + QLatin1Char('/') + campo("IdCausale") + QLatin1Char('/') + campo("Numero");
    int trovati = 0;
    const TXBArcStatus stato = ADCheckDocumento(TipoDocumento, IdDoc, IdSubDoc, trovati);
    // An archived document normally passes, as the switch below shows. It is refused only when the
    // table of file and scanner archivings has a row for it, since its archived content did not
    // come from a print.
    if (stato == xbsArchiviato) {
        bool ok = false;
        // Spaces around the number are tolerated, so " 123 " gives 123, while a text such as "12a"
        // is looked up as -1.
        int chiave = IdDoc.trimmed().toInt(&ok);
        if (!ok)
            chiave = -1;
        if (ADCheckDocumentoArcDaFile(GetFlTipoDocumento(TipoDocumento), chiave)) {
            ListaDocScartati.Add(etichetta + QStringLiteral(": documento già archiviato da file/scanner"));
            return false;
        }
    }
    const char *motivo = nullptr;
    switch (stato) {
    case xbsNonArchiviato:
    case xbsArchiviato: return true;
    case xbsFirmato: motivo = ": documento già firmato"; break;
    case xbsPreparato: motivo = ": documento già preparato"; break;
    case xbsConservato: motivo = ": documento già conservato"; break;
    default: motivo = ": errore in archiviazione"; break;
    }
    ListaDocScartati.Add(etichetta + QString::fromUtf8(motivo));
    return false;
}

// ---------------------------------------------------------------- the popup

void TDMIBArc::CreaPopup()
{
    // The menu is built once and kept; later openings only update the texts, icons and visibility
    // of the same actions.
    if (pmArchDoc)
        return;
    pmArchDoc = new QMenu();
    pmArchDoc->setObjectName(QStringLiteral("pmArchDoc"));
    // QMenu does not show the tooltips of its actions unless told to.
    pmArchDoc->setToolTipsVisible(true);
    const auto voce = [this](const char *nome, const QString &testo, const QString &suggerimento) {
        QAction *a = pmArchDoc->addAction(testo);
        a->setObjectName(QLatin1String(nome));
        a->setToolTip(suggerimento);
        a->setStatusTip(suggerimento);
        return a;
    };
    mnuADVisual = voce("mnuADVisual", QStringLiteral("&Visualizza"), QStringLiteral("Visualizza il documento archiviato"));
    mnuADArchivia = voce("mnuADArchivia", QStringLiteral("&Archivia"), QStringLiteral("Effettua l'archiviazione del documento"));
    pmArchDoc->addSeparator();
    mnuADStato = voce("mnuADStato", QStringLiteral("&Stato"), QStringLiteral("Inidca lo stato di archiviazione del documento"));
    SepArchiviaDaFile = pmArchDoc->addSeparator();
    mnuADArchiviaDaFile = voce("mnuADArchiviaDaFile", QStringLiteral("Archivia da file/scanner"), QString());
    SepAllegati = pmArchDoc->addSeparator();
    mnuADAllegati = voce("mnuADAllegati", QStringLiteral("Allegati"), QString());
    mnuADAllegati->setIcon(ImmagineArchDoc(12));
    // mnuADStato is left out because it only displays the state. Each action captures its own
    // pointer, which ADComandi compares with the members to find the command.
    for (QAction *a : {mnuADVisual, mnuADArchivia, mnuADArchiviaDaFile, mnuADAllegati})
        connect(a, &QAction::triggered, this, [this, a] { ProteggiEvento([this, a] { ADComandi(a); }); });
}

void TDMIBArc::ADShowPopupAtButton(QWidget *F, QWidget *Bottone, TDataSet *MainDataSet, const QString &TipoDocumento,
                                   const QString &IdDoc, const QString &IdSubDoc, TXBArcRunArchivia procArchivia,
                                   TXBArcRunArchivia procArchiviaDaFile, const QString &TipoDocumentoAlt,
                                   const QString &IdDocAlt, const QString &IdSubDocAlt)
{
    // The whole record is replaced at each opening, so nothing of the previous form survives, and
    // FlDocAlternativo starts false. It must be kept in the module because popup() returns at once
    // and ADComandi reads it later, when an entry is chosen.
    BArcPopupInfo = TXBarcPopupInfo{F,         TipoDocumento, IdDoc,    IdSubDoc,   std::move(procArchivia), false,
                                    TipoDocumentoAlt, IdDocAlt, IdSubDocAlt, std::move(procArchiviaDaFile)};
    CreaPopup();
    const bool archiviazione = BARC_TestModulo();
    for (QAction *a : {mnuADVisual, mnuADArchivia, mnuADStato})
        a->setVisible(archiviazione);
    // Without archiving there is no state, and nothing to view or archive.
    int immagine = 11;
    if (archiviazione) {
        QString testo;
        immagine = ADStatoDocumentoMenu(TipoDocumento, IdDoc, IdSubDoc, testo);
        // When the main document gives state picture 6 and an alternative is named, the
        // alternative's state takes over. The flag then makes viewing and attachments use the
        // alternative keys too, so the commands act on the document whose state is shown.
        if (immagine == 6 && !TipoDocumentoAlt.isEmpty() && !IdDocAlt.isEmpty()) {
            immagine = ADStatoDocumentoMenu(TipoDocumentoAlt, IdDocAlt, IdSubDocAlt, testo);
            BArcPopupInfo.FlDocAlternativo = true;
        }
        mnuADStato->setText(testo);
        mnuADStato->setIcon(ImmagineArchDoc(immagine));
    }
    // A null dataset does not prevent viewing, since InModifica is false for it, whereas both
    // archiving commands need a dataset in browse state.
    const bool vedi = archiviazione && immagine >= 7 && immagine <= 10 && !InModifica(MainDataSet);
    mnuADVisual->setEnabled(vedi);
    mnuADVisual->setIcon(ImmagineArchDoc(vedi ? 0 : 3));
    // Pictures 6 and 7 pass this limit, so an archived document can be archived again; 8, 9 and 10
    // do not.
    const bool archivia = archiviazione && InConsultazione(MainDataSet) && immagine < 8 && bool(BArcPopupInfo.procArchivia);
    mnuADArchivia->setEnabled(archivia);
    mnuADArchivia->setIcon(ImmagineArchDoc(archivia ? 1 : 4));
    const bool daFile = archiviazione && InConsultazione(MainDataSet) && immagine < 8 && BARCConfig.FlScanner &&
                        bool(BArcPopupInfo.procArchiviaDaFile);
    mnuADArchiviaDaFile->setVisible(daFile);
    SepArchiviaDaFile->setVisible(daFile);
    mnuADArchiviaDaFile->setIcon(ImmagineArchDoc(1));
    const bool allegati = ModuloAttivo(QStringLiteral("BAFS"));
    mnuADAllegati->setVisible(allegati);
    // The separator is needed only when the archiving entries stand above it; with attachments
    // alone it would open the menu.
    SepAllegati->setVisible(allegati && archiviazione);
    // Attachments stay available while a record is being edited, but not while one is being
    // inserted.
    mnuADAllegati->setEnabled(MainDataSet && (MainDataSet->State() == dsBrowse || MainDataSet->State() == dsEdit));
    // The menu opens under the button's lower left corner, or at the mouse pointer when no button
    // is given.
    const QPoint dove = Bottone ? Bottone->mapToGlobal(Bottone->rect().bottomLeft()) : QCursor::pos();
    pmArchDoc->popup(dove);
}

void TDMIBArc::ADComandi(QAction *Sender)
{
    const TXBarcPopupInfo &i = BArcPopupInfo;
    const bool alt = i.FlDocAlternativo;
    if (Sender == mnuADVisual) {
        ADVisualizzaDocumento(alt ? i.TipoDocumentoAlt : i.TipoDocumento, alt ? i.IdDocAlt : i.IdDoc,
                              alt ? i.IdSubDocAlt : i.IdSubDoc);
    } else if (Sender == mnuADArchivia) {
        if (i.procArchivia)
            i.procArchivia();
    } else if (Sender == mnuADArchiviaDaFile) {
        if (i.procArchiviaDaFile)
            i.procArchiviaDaFile();
    } else if (Sender == mnuADAllegati) {
        ADGestioneAllegati(i.F, alt ? i.TipoDocumentoAlt : i.TipoDocumento, alt ? i.IdDocAlt : i.IdDoc,
                           alt ? i.IdSubDocAlt : i.IdSubDoc);
    }
}

// ---------------------------------------------------------------- documents archived from file or scanner

bool TDMIBArc::ADCheckDocumentoArcDaFile(int FlTipoDocumento, int KTestaDoc)
{
    TXQuery &q = *XSQLCheckDocArcDaFile;
    q.Close();
    q.ParamByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(FlTipoDocumento);
    q.ParamByName(QStringLiteral("KTesta"))->SetAsInteger(KTestaDoc);
    q.Open();
    // The first column is read as a number that must exceed zero; an empty result counts as not
    // found.
    const bool c = !q.Eof() && q.Fields().at(0)->AsInteger() > 0;
    q.Close();
    return c;
}

// Keeps one row per document type and key: a second archiving updates date, time and operator of
// the existing row. Failures end in a warning and are not passed on, because the document itself
// has already been archived when this is called.
void TDMIBArc::ADAggiornaTabellaArcDocDaFile(int FlTipoDocumento, int KTestaDoc)
{
    TXClientTable &t = *TRSADDocArcDaFile;
    try {
        if (!t.Active())
            t.Open();
        if (t.Locate(QStringLiteral("FlTipoDocumento;KTestaDoc"), QVariantList{FlTipoDocumento, KTestaDoc}, {})) {
            t.Edit();
        } else {
            t.Append();
            t.FieldByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(FlTipoDocumento);
            t.FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(KTestaDoc);
        }
        const QTime ora = QTime::currentTime();
        t.FieldByName(QStringLiteral("DataArc"))->SetAsDateTime(UtenteCorrente().Data);
        // The time is stored as hours with the minutes as hundredths, not as a fraction of an
        // hour: 14:05 becomes 14.05 and 9:30 becomes 9.30. The date comes from the current user's
        // data, the time from the system clock.
        t.FieldByName(QStringLiteral("OraArc"))->SetAsFloat(ora.hour() + ora.minute() / 100.0);
        t.FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(UtenteCorrente().Codice);
        t.Post();
    } catch (const std::exception &e) {
        // Without the cancel, a failed Post would leave the table in edit or insert state for the
        // next caller.
        if (t.Active() && (t.State() == dsEdit || t.State() == dsInsert))
            t.Cancel();
        MostraAvviso(QStringLiteral("Errore in salvataggio dati archiviazione da file/scanner: ") + QString::fromUtf8(e.what()));
    }
}

// True means that archiving may go on, not that the document is archived: statuses below
// xbsArchiviato pass without a question, the others need the user's consent.
bool TDMIBArc::ADDocumentoArchiviato(const QString &AFlTipoDoc, int AKTestaDoc)
{
    int trovati = 0;
    if (ADCheckDocumento(AFlTipoDoc, QString::number(AKTestaDoc), QString(), trovati) < xbsArchiviato)
        return true;
    return Chiedi(kGiaArchiviato);
}

void TDMIBArc::ADArchiviaDocumentoDaFile(const QString &AFlTipoDoc, int AKTestaDoc, int AFlTipoDocumento)
{
    if (!BARCConfig.FlAbilita)
        return;
    const QString chiave = QString::number(AKTestaDoc);
    int trovati = 0;
    const bool archiviato = ADCheckDocumento(AFlTipoDoc, chiave, QString(), trovati) >= xbsArchiviato;
    if (!Chiedi(archiviato ? kGiaArchiviato : kArchivio))
        return;
    // The file or the scan is what the user came for: no label to print now.
    struct Ripristino {
        // Takes the configured value before it is set to 0 and puts it back on leaving the
        // function, also when the archiving throws. It must therefore be declared before the
        // assignment below.
        int Valore = BARCConfig.FlScanDifferita;
        ~Ripristino() { BARCConfig.FlScanDifferita = Valore; }
    } ripristino;
    BARCConfig.FlScanDifferita = 0;
    // The row is written only after the archiving succeeded, since TestStatoDocumentoStampe
    // discards reprints on the strength of it.
    if (ADArchiviaDocumentoDaScanner(AFlTipoDoc, chiave, QString(), QString()))
        ADAggiornaTabellaArcDocDaFile(AFlTipoDocumento, AKTestaDoc);
    else
        MostraInformazione(QStringLiteral("Documento non archiviato"));
}

void TDMIBArc::ADArchiviaDocumento(const QString &AFlTipoDoc, const QString &AIdCausale, int AKTestaDoc,
                                   int AFlTipoOperazione, int AFlTipoMovimento, bool ADataSetInEditModes,
                                   bool AIsGestione)
{
    if (!BARCConfig.FlAbilita || !BARCConfig.FlScanner)
        return;
    const QString chiave = QString::number(AKTestaDoc);
    const int regola = TestCausaleArchDoc(AFlTipoMovimento, AIdCausale);
    // Without a rule, an ordinary save stops here, with a notice for the movement types listed and
    // silently for others. A call with AIsGestione goes on regardless.
    if (regola == 0 && !AIsGestione) {
        QString testo;
        switch (AFlTipoMovimento) {
        case tmPNContabile: testo = QStringLiteral("La causale contabile non è stata configurata per l'archiviazione documentale"); break;
        case tmDDTAcq: testo = QStringLiteral("La causale DDT non è stata configurata per l'archiviazione documentale"); break;
        case tmFattAcq:
        case tmFattTerzista:
            testo = QStringLiteral("La causale fattura non è stata configurata per l'archiviazione documentale");
            break;
        case tmRientroTerzista:
            testo = QStringLiteral("Il tipo movimento \"Rientro terzista\" non è stato configurato per l'archiviazione "
                                   "documentale");
            break;
        default: break;
        }
        if (!testo.isEmpty())
            MostraInformazione(testo);
        return;
    }
    TXBArcStatus stato = xbsNonArchiviato;
    // The archive is queried only in these cases; otherwise the document is taken as not archived
    // and the question about archiving again cannot appear.
    if ((AIsGestione && AFlTipoOperazione == 1) || !ADataSetInEditModes) {
        int trovati = 0;
        stato = ADCheckDocumento(AFlTipoDoc, chiave, QString(), trovati);
    }
    // An archived document needs consent whatever the rule says. For one not archived only rule 2
    // asks, so rule 1 goes straight to the scanner.
    if (stato >= xbsArchiviato) {
        if (!Chiedi(kGiaArchiviato))
            return;
    } else if (regola == 2 && !Chiedi(kArchivio)) {
        return;
    }
    if (!ADArchiviaDocumentoDaScanner(AFlTipoDoc, chiave, QString(), QString()))
        MostraInformazione(QStringLiteral("Documento non archiviato"));
}
