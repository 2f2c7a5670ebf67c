#pragma once
// A temporary company for the lead's tests: the demo's account and registry tables, the CRM's
// objects installed by its own update, and a few accounts sharing phones, e-mails and VAT numbers.

#include "ditta_conti.h"

#include <QDir>

struct DittaLead : DittaConti {
    QString Custom;

    explicit DittaLead(const QString &righe = QString(), const char *nome = "DittaLeadProva")
        : DittaConti(QString(), nome)
    {
        Custom = Dir.filePath(QStringLiteral("Custom/"));
        QDir().mkpath(Custom);
        CopiaScriptCRM(Custom);
        TFWlraDMDBUpdate aggiornamento;
        aggiornamento.DatabaseName = Db.DatabaseName();
        aggiornamento.CartellaCustom = Custom;
        aggiornamento.UpdateDB();
        Esegui(QString::fromUtf8(
            "INSERT INTO Clienti (IdConto, RagioneSociale, Telefono1, EMail, IdIso, PartitaIVA) VALUES "
            "('00000001', 'Caseificio Rossi', '0461 111', 'info@rossi.it', 'IT', '01234567897'),"
            "('00000005', 'Cantina Neri', '0461 555', '', 'IT', '');"
            "INSERT INTO ClientiProvv (IdConto, RagioneSociale, Telefono1, EMail, IdIso, PartitaIVA) VALUES "
            "('00000002', 'Provvisorio Bianchi', '0461 222', 'bianchi@x.it', 'IT', '11111111111');"
            "INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale, Telefono1, EMail, PartitaIVA, IdIso) VALUES "
            "('LE', '00000003', 'Lead Verdi', '0461 333', 'verdi@x.it', '', 'IT'),"
            "('LE', '00000001', 'Lead Uno', '0461 444', '', '', 'IT'),"
            "('LE', '00000004', 'Lead Gialli', '0461 555', 'gialli@x.it', '', 'IT');"
            "INSERT INTO StatoConti (IdStato, DsStato) VALUES (0, 'Normale'), (10, 'Obsoleto');") +
            righe);
    }
};
