#pragma once
// A small company for the totals calculation's own steps: the schema of the company with a cash
// payment term, the e-invoice hub's tables, the company context; an engine whose header reading,
// row valuation and aggregation are the test's (the tables a document's rows would fill), and
// registries that record the event log and answer the EU private-customer codes.

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/parametri_config_auto.h"
#include "context/record_condivisi.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "documents/totals/totali_docs.h"
#include "percorsi_prova.h"
#include "stato_ditta.h"
#include "ui/forms/registri_classi.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline QString SchemaTotaliDocs()
{
    QFile f(PercorsoProva(ppRisorse, "/schema/azienda.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema dell'azienda non trovato"));
    return QString::fromUtf8(f.readAll()) + QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(10) COLLATE NOCASE NOT NULL,
    RagioneSociale VARCHAR(80), GiornoFissoPag SMALLINT NOT NULL DEFAULT 0, GiornoEsclAgosto SMALLINT NOT NULL DEFAULT 0,
    GiornoEsclDicembre SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));
CREATE TABLE IF NOT EXISTS PagamentiEscl (IdEsclusione VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY);
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale) VALUES ('CL', '00000001', 'Rossi Mario');
INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento) VALUES ('RD', 'Rimessa diretta', 1, 'RD');
INSERT INTO Pagamenti (IdPagamento, DsPagamento, NumeroRate, IdTipoMovimento) VALUES ('RD', 'Rimessa diretta', 1, 'RD');
)");
}

// What the registries answer the engine: the event log recorded, the sales types, and the VAT
// code of a private customer's country by the code it replaces.
class RegistriTotaliDocsProva final : public IServiziRegistri
{
  public:
    struct Evento {
        QString IdEvento;
        int FlStato = 0;
        QStringList Testo;
    };
    QList<Evento> Eventi;
    QHash<QString, QString> CodiciUE;
    QList<TParamAssegnaIdIvaClienteUE> RichiesteUE;
    int RegimeOSS = 0;

    bool MBASTestProdotto(int, const QString &) override { return false; }
    void RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog) override
    {
        Eventi.append({IdEvento, FlStato, TestoLog});
    }
    bool CheckIsDocumentoVendita(int tipo) override
    {
        return tipo == 0 || tipo == 1 || tipo == 2 || tipo == 4 || tipo == 6 || tipo == 101;
    }
    int GetTipoRegimeOSSDocumento(int, TDataSet *) override { return RegimeOSS; }
    void AssegnaIdIvaClientePrivatoUE(const TParamAssegnaIdIvaClienteUE &Parametri, QString &IdIva) override
    {
        RichiesteUE.append(Parametri);
        if (CodiciUE.contains(IdIva))
            IdIva = CodiciUE.value(IdIva);
    }
};

// The engine with the document's header, rows and aggregation given by the test.
class TotaliDocsProva : public TDMICalcoloTotaliDocs
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TotaliDocsProva(QObject *owner = nullptr) : TDMICalcoloTotaliDocs(owner) {}

    std::function<void(TXParam_TotaliDocs &)> Testa;
    // The valued rows' count CalcolaRighe answers; the tables the aggregation leaves.
    int Righe = 0;
    bool Evaso = false;
    std::function<bool()> Totalizza;

    void LeggiDatiTesta(TXParam_TotaliDocs &P) override
    {
        RifDocumento = QStringLiteral("Fattura 7/2026 del 10/03/2026: ");
        if (Testa)
            Testa(P);
    }
    int CalcolaRighe(const TXParam_TotaliDocs &, bool) override
    {
        CDati.FlDocEvaso = Evaso;
        return Righe;
    }
    bool TotalizzaRighe(const TXParam_TotaliDocs &, int &) override { return Totalizza ? Totalizza() : true; }
};

struct DittaTotaliDocs : ::testing::Test {
    StatoDittaSalvato Stato;
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    RegistriTotaliDocsProva Registri;
    std::unique_ptr<TotaliDocsProva> Totali;
    TXParam_TotaliDocs P;
    // The header: its key and collection expenses.
    TXCustomClientDataSet Testa;
    TContiFissi ContiFissiSalvati = ContiFissi;

    DittaTotaliDocs()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, SchemaTotaliDocs());
        // The company context's datasets find the company by this name.
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->ParametriConfigAuto = CreaParametriConfigAuto();
        InstallaServiziRegistri(&Registri);
        Totali = std::make_unique<TotaliDocsProva>();
        Totali->SetDatabase(&Db);

        Testa.FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
        Testa.FieldDefs.Add(QStringLiteral("SpeseIncasso"), ftFloat);
        Testa.CreateDataSet();
        Testa.Append();
        Testa.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(345);
        Testa.FieldByName(QStringLiteral("SpeseIncasso"))->SetAsFloat(0);
        Testa.Post();

        P.FlTipoDocumento = 1;
        P.DST = &Testa;
        P.IdClienteTp = QStringLiteral("CL");
        P.IdCliente = QStringLiteral("00000001");
        P.IdPagamento = QStringLiteral("RD");
        P.IdDivisa = QStringLiteral("EUR");
        P.Cambio = 1;
        P.DecDivisa = 2;
        P.DecLire = 2;
        P.DataDoc = EncodeDate(2026, 3, 10);
        P.DataDiv = P.DataDoc;
        P.DataRicerca = P.DataDoc;
    }
    ~DittaTotaliDocs() override
    {
        InstallaServiziRegistri(nullptr);
        Totali.reset();
        Contesto.reset();
        ContiFissi = ContiFissiSalvati;
    }

    TKDati_TotaliDocs &D() { return Totali->CDati; }

    void Esegui(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Db.ExecuteDirect(s);
        // The settings are read again after a change.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // The options of a configuration (name=value lines).
    void Config(const QString &modulo, const QString &numero, const QString &opzioni)
    {
        Esegui(QStringLiteral(
                   "DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2';\n"
                   "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '%2', '%3');")
                   .arg(modulo, numero, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
    }

    // A VAT entry and an account as the aggregation would leave them.
    TKIva_TotaliDocs &Iva(const QString &codice, double imponibile, double aliquota)
    {
        TKIva_TotaliDocs &e = D().VIva[D().MaxIva++];
        e.IdIva = codice;
        e.Imponibile = imponibile;
        e.Aliquota = aliquota;
        e.AliquotaScorporo = aliquota;
        return e;
    }
    TKRicavi_TotaliDocs &Ricavo(const QString &conto, double importo)
    {
        TKRicavi_TotaliDocs &e = D().VRicavi[D().MaxRicavi++];
        e.Conto = conto;
        e.Importo = importo;
        return e;
    }
    // The aggregation of goods at 22 % and 10 % on one revenue account each.
    void DueAliquote(double a22 = 100, double a10 = 50)
    {
        Totali->Righe = 2;
        Totali->Totalizza = [this, a22, a10] {
            Iva(QStringLiteral("22"), a22, 22);
            Iva(QStringLiteral("10"), a10, 10);
            Ricavo(QStringLiteral("0701001"), a22);
            Ricavo(QStringLiteral("0701002"), a10);
            D().TotaleMerce = a22 + a10;
            return true;
        };
    }

    QString Messaggi()
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        Ui.MessaggiPersonalizzati.clear();
        return r.join(QLatin1Char('\n'));
    }
};

// The message of what the call raised; empty when it raised nothing.
inline QString ErroreTotaliDocs(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return TestoEccezione(e);
    }
    return QString();
}
