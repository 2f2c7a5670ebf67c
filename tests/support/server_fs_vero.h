#pragma once
// Our file-store server, started on a loopback port (a free one unless told) in a folder of its own
// for one test and killed at its end; it can be stopped and started again on the same port.

#include "percorsi_prova.h"
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct ServerFileStoreVero {
    QTemporaryDir Cartella;
    QProcess Processo;
    quint16 Porta = 0;

    explicit ServerFileStoreVero(quint16 porta = 0) { Avvia(porta); }
    // Not started: Avvia when the test says.
    struct Fermo {};
    explicit ServerFileStoreVero(Fermo) {}
    ~ServerFileStoreVero() { Ferma(); }

    // True once it listens; its port in Porta. `cartella` serves another folder than its own.
    bool Avvia(quint16 porta = 0, const QStringList &altri = {}, const QString &cartella = QString())
    {
        Ferma();
        Porta = 0;
        Processo.setProgram(PercorsoProva(ppFileStore));
        Processo.setArguments(QStringList{QStringLiteral("--cartella"), cartella.isEmpty() ? Cartella.path() : cartella,
                                          QStringLiteral("--porta"), QString::number(porta)} +
                              altri);
        Processo.start();
        if (!Processo.waitForStarted(10000)) {
            ADD_FAILURE() << "kp7filestore non avviato";
            return false;
        }
        QByteArray riga;
        while (!riga.contains('\n') && Processo.waitForReadyRead(10000))
            riga += Processo.readAllStandardOutput();
        const qsizetype dp = riga.lastIndexOf(':');
        if (dp > 0)
            Porta = quint16(riga.mid(dp + 1).trimmed().toUInt());
        if (Porta == 0)
            ADD_FAILURE() << riga.toStdString() << Processo.readAllStandardError().toStdString();
        return Porta != 0;
    }
    void Ferma()
    {
        if (Processo.state() == QProcess::NotRunning)
            return;
        Processo.kill();
        Processo.waitForFinished(5000);
    }
};
