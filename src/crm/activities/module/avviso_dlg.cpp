#include "crm/activities/module/avviso_dlg.h"

#include "crm/activities/module/dmi_xcom.h"
#include "ui/forms/registro_dialoghi.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

TfdlgAvviso::TfdlgAvviso(QWidget *owner) : TfdlgBaseICO(owner)
{
    setObjectName(QStringLiteral("fdlgAvviso"));
    setWindowTitle(QStringLiteral("Avviso"));
    resize(380, 180);
    LblMessaggio = new QLabel(this);
    LblMessaggio->setObjectName(QStringLiteral("LblMessaggio"));
    LblMessaggio->setWordWrap(true);
    LblMessaggio->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblMessaggio->setGeometry(56, 12, 312, 100);
    cbConferma = new QCheckBox(QStringLiteral("Non visualizzare più questo messaggio"), this);
    cbConferma->setObjectName(QStringLiteral("cbConferma"));
    cbConferma->setGeometry(56, 118, 312, 20);
    btOk->hide();
    btAnnulla->setText(QStringLiteral("&OK"));
    btAnnulla->setGeometry(291, 146, 77, 25);
    btAnnulla->setDefault(true);
}

bool MostraAvviso(QWidget *owner, const QString &messaggio, const QString &testoCheck)
{
    std::unique_ptr<TfdlgAvviso> d(CreaDialogo<TfdlgAvviso>(owner));
    d->LblMessaggio->setText(messaggio);
    if (!testoCheck.isEmpty())
        d->cbConferma->setText(testoCheck);
    d->exec();
    return !d->cbConferma->isChecked();
}

void InstallaAvvisoCRM()
{
    ImpostaMostraAvvisoCRM([](const QString &messaggio, const QString &testoCheck) {
        return MostraAvviso(QApplication::activeWindow(), messaggio, testoCheck);
    });
}
