#pragma once
// The warnings dialog that records what it was asked to show instead of showing it, for the
// headless tests of a check's report.

#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"

#include <QList>
#include <QStringList>

struct SegnalazioneMatricole {
    QString Titolo;
    QStringList Testi;
    bool ConProprietario = false;
};
inline QList<SegnalazioneMatricole> &SegnalazioniMatricole()
{
    static QList<SegnalazioneMatricole> s;
    return s;
}

class TfdlgSegnalazioniMatricole : public TfdlgSegnalazioni {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfdlgSegnalazioniMatricole(QWidget *owner = nullptr) : TfdlgSegnalazioni(owner) {}
    void ImpostaSegnalazioni(const QString &titolo, const QStringList &testi) override
    {
        TfdlgSegnalazioni::ImpostaSegnalazioni(titolo, testi);
        SegnalazioniMatricole().append({titolo, testi, parentWidget() != nullptr});
    }
    int exec() override { return 1; }
};
