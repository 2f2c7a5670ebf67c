#pragma once
// The program's help: the standard pages (a folder of HTML pages opened in the user's browser),
// the customised pages a site puts in its customisation folder (shown in the help window), and the
// mini help under a control. There is no compiled help on this platform: its target is only
// worked out, nothing opens it.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Set at start-up from the executable's full name (`ImpostaPercorsiHelp`).
extern QString FileHelp;      // the executable's name with ".chm"
extern QString CartellaHelp;  // the executable's folder + "/Help/" + its name without extension
// The topic of the active data form or dialog; empty at start.
extern QString HelpTopicCorrente;

void ImpostaPercorsiHelp(const QString &eseguibile);
bool HelpDisponibile();

// The browser address of a standard topic ("file://..."); empty for a topic that would lead out
// of the help folder ("..").
QString IndirizzoHelp(const QString &topic);
// The standard topic's page in the help folder (the file of that address); empty as above.
QString FileArgomentoHelp(const QString &topic);
// What the compiled help would be asked to show: FileHelp, "::" and the page.
QString DestinazioneHelpCompilato(const QString &topic);

// Opens a topic: the customised page unless `standard`, else the standard one. A topic without a
// page, or a help that is not installed, is told to the user.
void MostraHelp(const QString &topic, bool standard = false);
// The topic's customised page (a PDF in the viewer, an HTML page in the help window); false when
// the topic has none.
bool MostraHelpPersonalizzato(const QString &topic);
// The full name of the topic's customised page; empty when there is none, when the file is
// missing or when it would lie outside the customised-help folder.
QString PaginaHelpPersonalizzata(const QString &topic);
// The customised-help table is read once per run; this forgets it (another company, tests).
void DimenticaHelpPersonalizzato();

// The mini help text: "|" a line break, "#" a tab, the function-key placeholders by their keys.
QString TestoMiniHelp(const QString &testo);
// Where a popup of that size goes under a corner (screen coordinates): kept 20 pixels off the
// bottom and right edges of the screen it would pass.
QPoint PosizioneMiniHelp(const QPoint &angolo, const QSize &dimensione, const QRect &schermo);
// The mini help under the control, modal; `helpContext` is kept for the context help the
// platform does not have.
void MostraMiniHelp(QWidget *controllo, const QString &testo, int helpContext = 0);
