#pragma once
// The chooser of the user's named connection configurations, shown once at start-up.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

class TFXdlgSelectConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFXdlgSelectConfig(QWidget *parent = nullptr);

    // The names in order, the one at `indice` selected (the first when negative or beyond).
    void Riempi(const QStringList &nomi, int indice);
    int IndiceScelto() const;

    QLabel *AppIcon;
    QListWidget *lbConfigurazioni;
    QPushButton *btOk;
    QPushButton *btAnnulla;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
};

// Shows the chooser modally; true with the chosen index when confirmed, false when ended with
// "Termina" or when there is nothing to choose.
bool SelezionaConfigurazione(const QStringList &nomi, int &indice);
