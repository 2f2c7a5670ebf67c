#pragma once
// A small company for the Intrastat and the vehicles and references modules: the program's own
// tables of both, the transport types and invoice causals they read through the company context,
// the configurations and a table of document heads to edit.
#include "accounting/registri/dmib_min.h"
#include "accounting/registri/dmib_nam.h"
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "percorsi_prova.h"
#include "ui/forms/registri_classi.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace DittaIntrastatNam
{
inline QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("File di prova non trovato: ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

constexpr const char *kSchema = R"(
CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig VARCHAR(2) NOT NULL, Opzioni TEXT,
  PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE TipiTrasporto (IdTipoTrasporto SMALLINT NOT NULL PRIMARY KEY, DsTipoTrasporto VARCHAR(50),
  FlUtilizzo SMALLINT NOT NULL DEFAULT 0, FlSpedizione SMALLINT NOT NULL DEFAULT 0);
INSERT INTO TipiTrasporto VALUES (1, 'Corriere', 0, 1), (2, 'Mezzo proprio', 0, 0);
CREATE TABLE CausaliFattCli (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40),
  FlRichiediDestDiversa SMALLINT NOT NULL DEFAULT 0);
INSERT INTO CausaliFattCli VALUES ('FV', 'Fattura', 0), ('FD', 'Fattura con destinazione', 1);
CREATE TABLE TesteProva (KTesta INTEGER NOT NULL PRIMARY KEY, IdClienteTp VARCHAR(2) NOT NULL DEFAULT '',
  IdCliente VARCHAR(8) NOT NULL DEFAULT '', IdFornitoreTp VARCHAR(2) NOT NULL DEFAULT '',
  IdFornitore VARCHAR(8) NOT NULL DEFAULT '', IdDestinazione SMALLINT NOT NULL DEFAULT 0,
  IdCausale VARCHAR(3) NOT NULL DEFAULT '', DataDocumento DATETIME, IdTipoTrasporto SMALLINT NOT NULL DEFAULT 0,
  IdSpedizione1 VARCHAR(3) NOT NULL DEFAULT '', IdSpedizione2 VARCHAR(3) NOT NULL DEFAULT '',
  NAMNominativo VARCHAR(60) NOT NULL DEFAULT '', NAMTarga VARCHAR(15) NOT NULL DEFAULT '');
CREATE TABLE ContiProva (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, PRIMARY KEY (IdContoTp, IdConto));
)";

struct DittaIntraNam {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBMin> Min;
    std::unique_ptr<TDMIBNam> Nam;
    std::unique_ptr<TXKP7Config> Config;

    explicit DittaIntraNam(const QString &righe = QString())
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        CreaDatabaseSQLite(file, Risorsa("/schema/intrastat_nam.sql") + QLatin1Char('\n') +
                                     QLatin1String(kSchema) + righe);
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Min = std::make_unique<TDMIBMin>();
        Min->SetDatabase(&Db);
        Nam = std::make_unique<TDMIBNam>();
        Nam->SetDatabase(&Db);
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    ~DittaIntraNam()
    {
        Min.reset();
        Nam.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // The options of a configuration, replacing what it held; the store and the lookups read afresh.
    void Configura(const char *modulo, const char *numero, const QString &opzioni)
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2'")
                   .arg(QLatin1String(modulo), QLatin1String(numero)));
        Esegui(QStringLiteral("INSERT INTO Configurazioni VALUES ('%1', '%2', '%3')")
                   .arg(QLatin1String(modulo), QLatin1String(numero), opzioni));
        Config->Clear();
    }
    void Esegui(const QString &sql) { EseguiScriptSQL(Db, sql); }
    // The module's lookups keep the row they hold: after changing a table, read it afresh.
    void Rileggi()
    {
        Nam->lkNAMRiferimenti()->Close();
        for (const char *n : {"lkTipiTrasporto", "lkCausFattCli"})
            Contesto->Lookup(QLatin1String(n))->Close();
    }
    // An empty dataset of document heads to append to.
    std::unique_ptr<TXClientDataSet> Teste()
    {
        auto t = std::make_unique<TXClientDataSet>();
        t->SetDBConnection(&Db);
        t->UsaDizionario = false;
        t->SetCommandText(QStringLiteral("SELECT * FROM TesteProva WHERE KTesta = -1"));
        t->Open();
        return t;
    }
    // The texts of the messages shown since the last call, each as "kind: text"; each with its OK
    // button alone.
    QStringList Messaggi()
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << (m.tipo == TTipoMessaggio::Informazione ? QStringLiteral("I: ")
                  : m.tipo == TTipoMessaggio::Avviso     ? QStringLiteral("A: ")
                                                         : QStringLiteral("?: ")) +
                     m.testo + (m.pulsanti.size() == 1 ? QString() : QStringLiteral(" (pulsanti)"));
        Ui.MessaggiPersonalizzati.clear();
        return r;
    }
};
} // namespace DittaIntrastatNam
