#pragma once
// The help window for customised pages and the mini help popup.

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;

// "Guida in linea": one window, reused while open, freed when closed.
class TFCustomHelpBrowser : public QWidget {
    Q_OBJECT
public:
    // Shows the page for the topic in the one window, creating it when needed.
    static TFCustomHelpBrowser *Mostra(const QString &topic, const QString &pagina);
    static TFCustomHelpBrowser *Istanza();

    QString Topic() const { return FTopic; }
    QTextBrowser *Browser() const { return FBrowser; }

    void Chiudi();
    // The standard page of the topic, then the window closes.
    void ApriGuidaStandard();

private:
    TFCustomHelpBrowser();
    void Naviga(const QString &pagina);
    void LinkCliccato(const QUrl &url);

    QString FTopic;
    QTextBrowser *FBrowser;
    QPushButton *FChiudi;
    QPushButton *FGuidaStandard;
    static QPointer<TFCustomHelpBrowser> FIstanza;
};

// The mini help: a frameless popup under a control with the field's help text.
class TFKMiniHelp : public QDialog {
    Q_OBJECT
public:
    TFKMiniHelp(QWidget *controllo, const QString &testo, int helpContext);

    int HelpContext() const { return FHelpContext; }
    QLabel *lblHelp() const { return FLabel; }
    QPushButton *btnChiudi() const { return FChiudi; }
    QPushButton *btnAiuto() const { return FAiuto; }

    // "&Aiuto" or F1: closes confirming when a topic can be shown, else beeps.
    void Aiuto();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int FHelpContext;
    QLabel *FLabel;
    QPushButton *FChiudi;
    QPushButton *FAiuto;
};
