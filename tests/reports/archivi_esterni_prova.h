#pragma once
// What the tests of the outside archives share: a company with the archive's tables, models folder
// and settings, a stand-in program that records the arguments it is given, and the registers the
// test plug-in and connectors write.

#include "context/dmi_base.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/etichetta_archivio.h"
#include "ditta_report.h"
#include "ui_scriptata.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

inline void ScriviFileProva(const QString &file, const QByteArray &testo)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
}

inline QByteArray LeggiFileProva(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ArchivioEsterno : public DittaReport {
protected:
    UiScriptata ui;
    QTemporaryDir modelli;
    // The command files go to the user's runtime folder: tests running side by side each get
    // their own, or one would read the other's "_Cmd.txt".
    QTemporaryDir runtime;
    QByteArray SalvaRuntime = qgetenv("XDG_RUNTIME_DIR");
    TBARCConfig SalvaBarc = BARCConfig;
    QStringList Etichette;  // barcode|text of every label printed
    std::function<void(const QString &, const QString &)> SalvaStampa = FunzioneStampaEtichettaArchivio();

    void SetUp() override
    {
        DittaReport::SetUp();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        db.ExecuteDirect(QStringLiteral("CREATE TABLE Documenti (Id INTEGER, Numero INTEGER, Cliente VARCHAR(40))"));
        db.ExecuteDirect(QStringLiteral("INSERT INTO Documenti VALUES (123, 101, 'Rossi'), (124, 102, 'Bianchi')"));
        db.ExecuteDirect(QStringLiteral("CREATE TABLE ADCfgDocs (NomeFileCFG VARCHAR(50) COLLATE NOCASE NOT NULL "
                                        "PRIMARY KEY, TipoDocumento VARCHAR(2), NomeDB VARCHAR(50) NOT NULL DEFAULT '')"));
        UtenteCorrente().Codice = 7;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("01");
        UtenteCorrente().Cartelle.Modelli = modelli.path() + QLatin1Char('/');
        UtenteCorrente().Cartelle.Custom = modelli.filePath(QStringLiteral("custom")) + QLatin1Char('/');
        InstallaArchiviazioneDocumentale(&ArchiviazioneDocumentaleProgramma());
        BARCConfig = TBARCConfig();
        BARCConfig.FlAbilita = true;
        FunzioneStampaEtichettaArchivio() = [this](const QString &b, const QString &t) { Etichette << b + QLatin1Char('|') + t; };
    }
    void TearDown() override
    {
        FunzioneStampaEtichettaArchivio() = SalvaStampa;
        if (SalvaRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", SalvaRuntime);
        ArchiviazioneDocumentaleProgramma().Libera();
        InstallaArchiviazioneDocumentale(nullptr);
        BARCConfig = SalvaBarc;
        DittaReport::TearDown();
    }

    QString Registro() const { return modelli.filePath(QStringLiteral("registro.txt")); }

    // A program that writes each argument on a line of the register, then "--", and ends with the
    // code of KP7_PROVA_CODICE.
    QString ProgrammaFinto(const QString &nome = QStringLiteral("archivio finto"))
    {
        const QString file = modelli.filePath(nome);
        ScriviFileProva(file, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + Registro().toUtf8() +
                                  "'; done\nprintf -- '--\\n' >> '" + Registro().toUtf8() +
                                  "'\nexit ${KP7_PROVA_CODICE:-0}\n");
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file;
    }

    // The register's records once `n` are complete (the program may run on its own).
    QList<QStringList> Chiamate(int n = 1, const QString &registro = QString())
    {
        const QString file = registro.isEmpty() ? Registro() : registro;
        QDeadlineTimer limite(10000);
        QList<QStringList> r;
        do {
            r.clear();
            QStringList corrente;
            const QString testo = QString::fromUtf8(LeggiFileProva(file));
            for (const QString &riga : testo.split(QLatin1Char('\n'))) {
                if (riga == QLatin1String("--")) {
                    r << corrente;
                    corrente.clear();
                } else {
                    corrente << riga;
                }
            }
            if (r.size() >= n)
                break;
            QThread::msleep(20);
        } while (!limite.hasExpired());
        return r;
    }

    QStringList Testi(TTipoMessaggio tipo) const
    {
        QStringList r;
        for (const MessaggioRegistrato &m : ui.Messaggi)
            if (m.tipo == tipo)
                r << m.testo;
        return r;
    }
};
