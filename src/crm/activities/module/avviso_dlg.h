#pragma once
// The CRM's notice: a message with a "do not show again" box, whose answer tells the caller
// whether to keep showing it.

#include "ui/forms/dialogo_base.h"

class QCheckBox;
class QLabel;

class TfdlgAvviso : public TfdlgBaseICO {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfdlgAvviso(QWidget *owner = nullptr);

    QLabel *LblMessaggio = nullptr;
    QCheckBox *cbConferma = nullptr;
};

// Shows the notice modally over `owner` (its class as the dialog registry resolves it); an empty
// testoCheck keeps the box's own caption. True when the box was left unticked.
bool MostraAvviso(QWidget *owner, const QString &messaggio, const QString &testoCheck);

// Points the CRM's conflict notices (MostraAvvisoCRM) at this dialog over the active window.
void InstallaAvvisoCRM();
