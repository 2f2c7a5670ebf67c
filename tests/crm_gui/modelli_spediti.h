#pragma once
// The templates shipped under resources/reports must be the built-in layouts written out, and load.
// With KP7_AGGIORNA_MODELLI set they are written again there first.

#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "percorsi_prova.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

struct TModelloSpedito {
    QString File;
    std::function<void(TReport &)> Costruisci;
};

inline void ControllaModelliSpediti(std::initializer_list<TModelloSpedito> modelli)
{
    const QString cartella = PercorsoProva(ppRisorse, "/reports/");
    for (const TModelloSpedito &m : modelli) {
        SCOPED_TRACE(m.File.toStdString());
        TReport r;
        m.Costruisci(r);
        const QByteArray scritto = ScriviModello(r);
        const QString file = cartella + m.File;
        if (!qEnvironmentVariableIsEmpty("KP7_AGGIORNA_MODELLI")) {
            QDir().mkpath(cartella);
            SalvaModello(r, file);
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), scritto);
        EXPECT_NO_THROW(CaricaModello(file));
    }
}
