#pragma once
// A small company for the totals engine's aggregation, discount and expense steps: the VAT codes
// the steps read, the row types of sales invoices, the settings of the rows kept out of the header
// discounts; an engine whose event log is recorded; the agents' discount flags and the registries'
// withholding row kinds answered by the test.

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_provvigioni.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "documents/totals/totali_docs.h"
#include "percorsi_prova.h"
#include "ui/forms/registri_classi.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

inline QString SchemaTotaliAggregazione()
{
    QFile f(PercorsoProva(ppRisorse, "/schema/azienda.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema dell'azienda non trovato"));
    return QString::fromUtf8(f.readAll()) + QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS TipiRigo (TipoRigo SMALLINT NOT NULL PRIMARY KEY, DsTipoRigo VARCHAR(40) COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS TipiRigoCfg (
    FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    TipoRigo SMALLINT NOT NULL, FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlStampa SMALLINT NOT NULL DEFAULT 1,
    FlEsportaOrd SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT NULL DEFAULT 0,
    FlEsportaFat SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT 0,
    FlDistinta SMALLINT NOT NULL DEFAULT 0, FlProdotto SMALLINT NOT NULL DEFAULT 0,
    FlVociRecSpesa SMALLINT NOT NULL DEFAULT 0, FlQuantita SMALLINT NOT NULL DEFAULT 0,
    FlProvvigioni SMALLINT NOT NULL DEFAULT 0, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0,
    BandaStampa SMALLINT NOT NULL DEFAULT 0, TipoRigoD SMALLINT NOT NULL DEFAULT 0, GestioneCampi TEXT,
    PRIMARY KEY (FlTipoDocumento, IdCausale, TipoRigo));
INSERT INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (1, 'Prodotto'), (2, 'Descrizione'), (3, 'Spesa'),
    (4, 'Omaggio'), (5, 'Omaggio imponibile'), (6, 'Omaggio con rivalsa'), (7, 'Cessione'), (36, 'Contributo CONAI');
-- Sales invoices: goods, description, expense, the three gift classes, transfer, packaging contribution.
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo) VALUES
    (1, 1, 0), (1, 2, 2), (1, 3, 0), (1, 4, 1), (1, 5, 4), (1, 6, 5), (1, 7, 3), (1, 36, 0);
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, AliqVentilaz, FlOmaggio, FlLiquidazione, Indetraibilita, FlBollo)
VALUES ('22', 'Ordinaria', 22, 0, 0, 1, 0, 0), ('10', 'Ridotta', 10, 0, 0, 1, 0, 0),
    ('4', 'Minima', 4, 0, 0, 1, 0, 0), ('VEN', 'Corrispettivi in ventilazione', 22, 10, 0, 1, 0, 0),
    ('E10', 'Esente art. 10', 0, 0, 0, 1, 0, 1), ('N1', 'Non imponibile', 0, 0, 0, 1, 0, 0),
    ('OM', 'Omaggio senza rivalsa', 22, 0, 2, 1, 0, 0), ('22I', 'Indetraibile 40%', 22, 0, 0, 2, 40, 0),
    ('X', 'Aliquota impossibile', -100, 0, 0, 0, 0, 0);
)");
}

// The agents' discount flags (payment, header, row) by agent; none for an unknown agent.
class ProvvigioniTotaliProva final : public IDMIBPra, public IServiziContabilita
{
  public:
    QHash<QString, std::array<int, 3>> Flag;

    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBPra *Pra() override { return this; }

    void InizializzaProvvAgente(int, const QString &, TProvvInfo &) override {}
    void CalcoloProvvigioniDocumenti(TParamCalcolaProvvDoc &, const TProvvInfo &, double &, double &,
                                     double &) override
    {
    }
    void CalcolaProvvigioni(const TProvvInfo &, TParamCalcoloProvv &, double &, double &, double &) override
    {
    }
    int CalcoloCapoArea(const QString &, double, TDateTime, QStringList &) override { return 0; }
    QString CalcoloIdAgente(const QString &, const QString &, int, int, TDateTime, bool) override
    {
        return QString();
    }
    void AgenteTipoSconti(const QString &AIdAgente, int &FlScontoPag, int &FlScontiTesta,
                          int &FlScontiRigo) override
    {
        const std::array<int, 3> f = Flag.value(AIdAgente, {0, 0, 0});
        FlScontoPag = f[0];
        FlScontiTesta = f[1];
        FlScontiRigo = f[2];
    }
    QString AssegnaAgenteData(TParamCtrlAgenteDoc &) override { return QString(); }
};

// The registries' answer for the row kinds kept out of the header discounts for withholdings.
class RegistriTotaliProva final : public IServiziRegistri
{
  public:
    QSet<int> TipiRigoRitenute;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    bool RitDocsTRScontiTesta(int TipoRigo) override { return TipiRigoRitenute.contains(TipoRigo); }
};

// The engine with its event log recorded.
class TotaliAggregazioneProva : public TDMICalcoloTotaliDocs
{
  public:
    QStringList Eventi;
    void RegistraEventoTotali(const QString &Testo) override { Eventi << Testo; }
};

struct DittaTotaliAggregazione : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TotaliAggregazioneProva> Totali;
    ProvvigioniTotaliProva Provvigioni;
    TXParam_TotaliDocs P;
    int NumRighe = 0;
    // The header: its key, exemption and collection expenses.
    TXCustomClientDataSet Testa;

    DittaTotaliAggregazione()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        CreaDatabaseSQLite(file, SchemaTotaliAggregazione());
        // The company context's datasets find the company by this name.
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        InizializzaCacheTipiRigoDoc();
        InstallaServiziContabilita(&Provvigioni);
        Totali = std::make_unique<TotaliAggregazioneProva>();
        Totali->SetDatabase(&Db);
        Totali->RifDocumento = QStringLiteral("Fattura 12/2026 del 02/03/2026: ");
        Totali->ContoOmaggi = QStringLiteral("0799002");

        Testa.FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
        Testa.FieldDefs.Add(QStringLiteral("IdEsenzione"), ftWideString, 3);
        Testa.FieldDefs.Add(QStringLiteral("SpeseIncasso"), ftFloat);
        Testa.CreateDataSet();
        Testa.Append();
        Testa.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(345);
        Testa.Post();

        P.FlTipoDocumento = 1;
        P.DST = &Testa;
        P.DecDivisa = 2;
        P.DecLire = 2;
        P.Cambio = 1;
        P.IdDivisa = QStringLiteral("EUR");
    }
    ~DittaTotaliAggregazione() override
    {
        InstallaServiziContabilita(nullptr);
        Totali.reset();
        SvuotaCacheTipiRigoDoc();
        Contesto.reset();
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

    // Appends a valued row: type, VAT code, value, account, cost centre; the value is also the
    // account amount and both commission bases.
    TKRigheCalc &Rigo(short tipo, const QString &iva, double valore,
                      const QString &conto = QStringLiteral("0701001"), const QString &ccr = QString())
    {
        TKRigheCalc &r = Totali->VCalc[NumRighe++];
        r = TKRigheCalc();
        r.TipoRigo = tipo;
        r.IdIva = iva;
        r.Imponibile = valore;
        r.ImportoRC = valore;
        r.ImponibilePR = valore;
        r.ImponibilePRL = valore;
        r.IdContoRC = conto;
        r.IdContoCCR = ccr;
        return r;
    }
    bool Totalizza() { return Totali->TotalizzaRighe(P, NumRighe); }

    // A VAT entry set by hand, as the aggregation would leave it.
    TKIva_TotaliDocs &Iva(const QString &codice, double imponibile, double aliquota = 22)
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

    // The messages shown since the last call, one per line.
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
inline QString ErroreTotali(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return TestoEccezione(e);
    }
    return QString();
}
