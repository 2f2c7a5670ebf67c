#pragma once
// Our file-store server, started on a free loopback port in a folder of its own for one test and
// killed at its end.

#include "percorsi_prova.h"
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct ServerFileStoreVero {
    QTemporaryDir Cartella;
    QProcess Processo;
    quint16 Porta = 0;

    ServerFileStoreVero()
    {
        Processo.setProgram(PercorsoProva(ppFileStore));
        Processo.setArguments({QStringLiteral("--cartella"), Cartella.path(), QStringLiteral("--porta"), QStringLiteral("0")});
        Processo.start();
        if (!Processo.waitForStarted(10000)) {
            ADD_FAILURE() << "kp7filestore non avviato";
            return;
        }
        QByteArray riga;
        while (!riga.contains('\n') && Processo.waitForReadyRead(10000))
            riga += Processo.readAllStandardOutput();
        const qsizetype dp = riga.lastIndexOf(':');
        if (dp > 0)
            Porta = quint16(riga.mid(dp + 1).trimmed().toUInt());
        if (Porta == 0)
            ADD_FAILURE() << riga.toStdString() << Processo.readAllStandardError().toStdString();
    }
    ~ServerFileStoreVero()
    {
        Processo.kill();
        Processo.waitForFinished(5000);
    }
};
