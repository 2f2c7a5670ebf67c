/*
 * A modal dialog asks for one password in two fields and hands it back as a string.
 * ChiediPasswordDemo runs the dialog; its Ok button leads to the accept override, which closes the
 * dialog only when ControllaPasswordDemo returns no error text. Otherwise the text appears in the
 * red label and the user can try again.
 */
#include "shell/password_demo_dlg.h"

#include "shell/demo.h"
#include "shell/main_window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFPasswordDemo::TFPasswordDemo(QWidget *parent)
    : QDialog(parent), FPassword(new QLineEdit(this)), FConferma(new QLineEdit(this)), FErrore(new QLabel(this))
{
    setObjectName(QStringLiteral("FPasswordDemo"));
    setWindowTitle(TitoloApplicazione() + QStringLiteral(" - Demo"));
    auto *testo = new QLabel(QStringLiteral("Scegliere la password degli utenti della ditta dimostrativa\n"
                                            "(\"Amministratore\" e \"Operatore\")."),
                             this);
    FPassword->setObjectName(QStringLiteral("ePassword"));
    FConferma->setObjectName(QStringLiteral("eConferma"));
    for (QLineEdit *e : {FPassword, FConferma}) {
        e->setEchoMode(QLineEdit::Password);
        // Same limit as LunghezzaMassimaPassword, written here as a literal: change the two
        // together.
        e->setMaxLength(50);
    }
    FErrore->setObjectName(QStringLiteral("lErrore"));
    QPalette p = FErrore->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    FErrore->setPalette(p);
    auto *campi = new QFormLayout;
    campi->addRow(QStringLiteral("Password:"), FPassword);
    campi->addRow(QStringLiteral("Conferma password:"), FConferma);
    auto *pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pulsanti->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Ok"));
    pulsanti->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Annulla"));
    // QDialog::accept is virtual, so the connection still reaches the override below and its
    // check.
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *l = new QVBoxLayout(this);
    l->addWidget(testo);
    l->addLayout(campi);
    l->addWidget(FErrore);
    l->addWidget(pulsanti);
}

QString TFPasswordDemo::Password() const { return FPassword->text(); }

void TFPasswordDemo::accept()
{
    // Set on success too: an empty result wipes the message of an earlier attempt.
    const QString errore = ControllaPasswordDemo(FPassword->text(), FConferma->text());
    FErrore->setText(errore);
    if (!errore.isEmpty()) {
        FPassword->setFocus();
        FPassword->selectAll();
        return;
    }
    QDialog::accept();
}

// The password is read while the dialog still exists on the stack; Cancel, Esc and closing the
// window give the empty string.
QString ChiediPasswordDemo(QWidget *parent)
{
    TFPasswordDemo d(parent);
    return d.exec() == QDialog::Accepted ? d.Password() : QString();
}
