#pragma once
// The send texts ("Testi invio"): a subject and a body, or the file that holds the body, with the
// placeholders of the site's query listed beside them to be dragged into the body.

#include "ui/forms/form_dati.h"

#include <QListWidget>

class QLabel;
class QPushButton;
class TKDBCheckBox;
class TKDBEdit;
class TKDBMemo;
class TKLabel;
class TXTable;

// The placeholders' list: a dragged entry carries its text.
class TListaCampiVariabili : public QListWidget {
    Q_OBJECT
public:
    explicit TListaCampiVariabili(QWidget *parent = nullptr);

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &voci) const override;
};

class TFwlra0099f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0099f(QWidget *owner = nullptr);

    TXTable *tTestiInvio;
    TKDBEdit *eIdTesto, *eDsTesto, *eOggetto, *eDocEsterno;
    TKDBMemo *mCorpo;
    TKDBCheckBox *cbFlUtilizzo;
    QPushButton *btDocEsterno;
    TListaCampiVariabili *lbCampiVariabili;
    QLabel *lCampiVariabili;

    // The code of a new text: refused when empty or taken.
    static void ControllaCodice(TXTable &tabella, const QString &codice);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    bool InModificaTesto() const;
    void ScegliDocEsterno();
};
