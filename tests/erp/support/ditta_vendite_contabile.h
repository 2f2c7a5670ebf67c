/*
 * Seeds a test company for retail posting, builds the retail module and its accounting modules on
 * the same database, and puts the process-wide state back at the end. The constructor fills the
 * tables first, then creates the accounting modules, publishes them through the service object and
 * creates the retail module last. A test then sets options with Configura, builds the source row
 * with Gruppo, opens the target tables and positions the causal before it drives a posting step.
 * Mostrati and Righe turn messages and table contents into string lists that can be compared.
 * ApplConfig, DatiProtCont, ConfigDitta and the value decimals are shared beyond the fixture, so
 * every change to them is undone.
 */
#pragma once
// The accounting company with what a retail posting adds: retail causals, payment and revenue
// accounts, a customer with its agents and bank, the open-item configuration of the movement types,
// centres with a distribution of a revenue account, agents with a two-level area-manager chain; the
// retail module with the accounting modules it reaches (open items, general ledger, analytic,
// commissions) installed as the context's services, and a group row set the way the run sets it.
#include "erp/support/ditta_contabile_erp.h"

#include "accounting/analitica/dmib_can.h"
#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "accounting/provvigioni/dmib_pra.h"
#include "context/config/config_ditta.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/tipi_documento.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "erp/retail/dmis_ved.h"
#include "stampa_qt.h"

#include <QSqlRecord>

// The script only inserts, so the base fixture must have created these tables already. The sales
// causals SCO and NET post on accounting causal CO, which is not among these rows and must come
// from the base company too.
inline QString RigheVenditeContabileErp()
{
    // The rows depend on each other by key. FAT leads to VD and RES to VR, both with open items.
    // Revenue account 0602 goes wholly to NEG1 in 2024 and is split 60 to NEG1 and 40 to NEG2 in
    // 2025, so the posting date changes the centres. Customer C002 carries agents A1 and A2, and
    // A1 leads to C1, which leads to C2.
    return QStringLiteral(R"SQL(
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, Opzioni, Segno, FlPartite, FlMovPartite,
                           FlEsercizioPrec, FlTipoDocumento, FlFatturaCEE, FlContCosto) VALUES
    ('VD', 'Vendita al dettaglio', 3, '', 'D', 1, 1, 0, 1, 0, 1),
    ('VR', 'Reso al dettaglio', 3, '', 'A', 1, 1, 0, 3, 0, 1),
    ('VP', 'Corrispettivi anno precedente', 3, '', 'D', 0, 0, 1, 1, 0, 0);
INSERT INTO CausaliVendita (IdCausale, DsCausale, FlScorporo, IdCausaleCont, FlGenPartite) VALUES
    ('SCO', 'Scontrino', 1, 'CO', 0),
    ('NET', 'Vendita a prezzi netti', 0, 'CO', 0),
    ('FAT', 'Vendita con fattura', 0, 'VD', 1),
    ('RES', 'Reso', 0, 'VR', 1);
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, IdStato, FlTipoConto, FlContAnalitica, IdContoPresent,
                        IdBanca, IdAgenzia, IdAgente1, IdAgente2, IdPagamento) VALUES
    ('SC', '0110', 'Banca c/POS', 0, 1, 0, '', 0, 0, '', '', ''),
    ('SC', '0111', 'Carte di credito', 0, 1, 0, '', 0, 0, '', '', ''),
    ('SC', '0112', 'Ticket da incassare', 0, 1, 1, '', 0, 0, '', '', ''),
    ('SC', '0120', 'Corrispettivi da versare', 0, 1, 0, '', 0, 0, '', '', ''),
    ('SC', '0130', 'Clienti sospesi', 0, 1, 0, '', 0, 0, '', '', ''),
    ('SC', '0602', 'Ricavi da servizi', 0, 4, 1, '', 0, 0, '', '', ''),
    ('SC', '0998', 'Conto in revisione', 8, 1, 0, '', 0, 0, '', '', ''),
    ('SC', '0999', 'Conto bloccato', 9, 1, 0, '', 0, 0, '', '', ''),
    ('CL', 'C002', 'Ferri Arredamenti S.r.l.', 0, 0, 0, '0110', 5, 7, 'A1', 'A2', 'BB30'),
    ('CL', 'C003', 'Gallo Maria', 0, 0, 0, '', 0, 0, '', '', '');
INSERT INTO CfgMovScadenze (IdTipoPagamento, TipoPartita, FlEffetto, FlDare, FlAvere, FlEsposizione) VALUES
    ('BB', 1, 0, 1, 0, 0), ('RB', 1, 0, 1, 0, 1), ('NC', 1, 0, 0, 1, 0), ('AC', 1, 0, 0, 1, 0), ('SC', 1, 0, 0, 1, 0);
INSERT INTO ContiCCR (IdContoCCR, DsContoCCR, FlTipo, FlTransitorio, FlUtilizzo) VALUES
    ('NEG1', 'Negozio di via Roma', 0, 0, 0),
    ('NEG2', 'Negozio del lungomare', 1, 1, 0),
    ('MAG', 'Magazzino centrale', 2, 0, 0),
    ('OLD', 'Negozio chiuso', 0, 0, 1);
INSERT INTO VociCR (IdVoceCR, DsVoceCR) VALUES ('V01', 'Vendite al banco'), ('V02', 'Servizi di posa');
INSERT INTO Commesse (IdCommessa, DsCommessa) VALUES ('J01', 'Allestimento fiera'), ('J02', 'Cantiere Ferri');
INSERT INTO PeriodiRip (IdPeriodo, DsPeriodo, DataInizio, DataFine) VALUES
    ('R24', 'Ripartizione 2024', '2024-01-01 00:00:00', '2024-12-31 00:00:00'),
    ('R25', 'Ripartizione 2025', '2025-01-01 00:00:00', '2025-12-31 00:00:00');
INSERT INTO RipContiCCR (IdConto, IdPeriodo, IdContoCCR, IdVoceCR, Parametro, Percentuale) VALUES
    ('0602', 'R24', 'NEG1', '', 0, 100),
    ('0602', 'R25', 'NEG1', 'V02', 3, 60),
    ('0602', 'R25', 'NEG2', '', 2, 40);
INSERT INTO PercCapoArea (IdAgente, IdAgenteC, DataInizio, DataFine, PercImponibile, PercProvvigione) VALUES
    ('A1', 'C1', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 50, 10),
    ('C1', 'C2', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 80, 5);
)SQL");
}

// The accounting modules of the retail posting, as the context's services.
class TServiziVenditeContabile final : public IServiziContabilita {
public:
    // The four pointers are borrowed: the fixture owns the modules and fills these in before
    // installing the services.
    IDMIBPCF *Pcf = nullptr;
    IDMIBCge *CgeModulo = nullptr;
    IDMIBCan *CanModulo = nullptr;
    IDMIBPra *PraModulo = nullptr;
    // Pos, Idm and EBAS have no module here, so code that asks the context for them gets null.
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return Pcf; }
    IDMIBCge *Cge() override { return CgeModulo; }
    IDMIBCan *Can() override { return CanModulo; }
    IDMIBPra *Pra() override { return PraModulo; }
};

// Owns the modules, the saved globals and the service object for one test. Since the base
// constructor runs first, the database, the context and the scripted messages already exist when
// these members are built.
struct DittaVenditeContabile : DittaContabileErp {
    std::unique_ptr<TDMIBPCF> Pcf;
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TDMIBCan> Can;
    std::unique_ptr<TDMIBPra> Pra;
    std::unique_ptr<TDMISVed> Modulo;
    std::unique_ptr<TXKP7Config> Config;
    TServiziVenditeContabile Servizi;
    // These initialisers run before the constructor body, so they catch the globals as the base
    // fixture left them, and the destructor returns to that state.
    TApplConfig ApplConfigSalvata = ApplConfig;
    int DecimaliSalvati = Formati().GetDecimali(fnValoreIT);
    // The whole array is copied although only its first two entries are overwritten, which spares
    // the destructor from knowing which ones changed.
    std::array<TDatiProtCont, 101> EserciziSalvati = DatiProtCont;
    int NumEserciziSalvati = NumDatiProtCont;

    DittaVenditeContabile()
    {
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        Formati().SetDecimali(fnValoreIT, 2);
        // The fiscal years 2024 and 2025, kept in euro.
        for (int i = 0; i < 2; ++i) {
            // Each entry starts from an empty value so nothing of an earlier year survives. For i
            // = 1 it becomes year 2025, from 1 January to 31 December 2025.
            DatiProtCont[size_t(i)] = TDatiProtCont();
            DatiProtCont[size_t(i)].Esercizio = 2024 + i;
            DatiProtCont[size_t(i)].DataInizio = DataDaQDate(QDate(2024 + i, 1, 1));
            DatiProtCont[size_t(i)].DataFine = DataDaQDate(QDate(2024 + i, 12, 31));
            DatiProtCont[size_t(i)].IdDivisa = QStringLiteral("EUR");
        }
        NumDatiProtCont = 2;
        Esegui(RigheVenditeContabileErp());
        // Created only if the context has none. The context keeps it, so the destructor leaves it
        // alone.
        if (!Contesto->XElencoTipiDocContab)
            Contesto->XElencoTipiDocContab = std::make_unique<TXElencoTipiDocContab>(&Db);
        // A configuration object that is already installed is used as it is; the fixture makes its
        // own only when there is none.
        if (!ConfigDitta) {
            Config = std::make_unique<TXKP7Config>(&Db);
            ConfigDitta = Config.get();
        }
        // An existing object may still hold options read earlier, so they are dropped before any
        // module asks for one.
        ConfigDitta->Clear();
        Pcf.reset(CreaDataModule<TDMIBPCF>(nullptr));
        Pcf->SetDatabase(&Db);
        Cge.reset(CreaDataModule<TDMIBCge>(nullptr));
        Cge->SetDatabase(&Db);
        Can.reset(CreaDataModule<TDMIBCan>(nullptr));
        Can->SetDatabase(&Db);
        Pra.reset(CreaDataModule<TDMIBPra>(nullptr));
        Pra->SetDatabase(&Db);
        // The service object is filled before it is installed, so the context never offers a
        // half-set one.
        Servizi.Pcf = Pcf.get();
        Servizi.CgeModulo = Cge.get();
        Servizi.CanModulo = Can.get();
        Servizi.PraModulo = Pra.get();
        InstallaServiziContabilita(&Servizi);
        Modulo.reset(CreaDataModule<TDMISVed>(nullptr));
        Modulo->SetDatabase(&Db);
        // Tabella looks the dataset up in Modulo, so this can only come after the retail module
        // exists.
        Modulo->tRigheCont = Tabella("trsMovCon");
    }
    // Takes things down in reverse order: the retail module goes first because it uses the others,
    // and the services are withdrawn while the accounting modules are still alive, so the context
    // never points at a destroyed one.
    ~DittaVenditeContabile() override
    {
        Modulo.reset();
        InstallaServiziContabilita(nullptr);
        Pra.reset();
        Can.reset();
        Cge.reset();
        Pcf.reset();
        // True when the fixture installed its own object. If another one was in place, Config is
        // empty, the comparison fails and the global keeps its value.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        ApplConfig = ApplConfigSalvata;
        Formati().SetDecimali(fnValoreIT, DecimaliSalvati);
        DatiProtCont = EserciziSalvati;
        NumDatiProtCont = NumEserciziSalvati;
    }

    // The dataset belongs to the retail module, so the pointer is good only until the destructor
    // resets Modulo.
    TDataSet *Tabella(const char *nome) { return Modulo->DataSetModulo(QLatin1String(nome)); }

    // The options of a configuration (name=value lines), read afresh.
    void Configura(const QString &modulo, const QString &opzioni)
    {
        // Removing the old row first lets a test call this repeatedly for one module and still
        // leave a single configuration 01.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '01'").arg(modulo));
        // Pass bare line feeds: "A=1\nB=2" is stored with a carriage return before the line feed,
        // the form in which option lines are kept.
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '01', '%2')")
                   .arg(modulo, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        ConfigDitta->Clear();
    }

    // The group row the run reads, with the columns of its group query: the values given
    // ("FlGenPartite = 1, KVenditaDettT = 980900") over a group of 14 March 2025 in euro on causal CO.
    TDataSet *Gruppo(const QString &valori)
    {
        // Every column has a default, so a test names only the values it cares about. The table is
        // created once and survives later calls in the same test.
        Esegui(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS VedGruppo (IdCausaleCont VARCHAR(4) NOT NULL DEFAULT 'CO', DataDocumento DATETIME "
            "DEFAULT '2025-03-14 00:00:00', IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', Cambio FLOAT NOT NULL DEFAULT 1, "
            "FlScorporo SMALLINT NOT NULL DEFAULT 0, FlGenPartite SMALLINT NOT NULL DEFAULT 0, FlTipoIncasso SMALLINT NOT "
            "NULL DEFAULT 0, IdCliente VARCHAR(8) NOT NULL DEFAULT '', IdPagamento VARCHAR(4) NOT NULL DEFAULT '', "
            "IdAgente1 VARCHAR(3) NOT NULL DEFAULT '', IdAgente2 VARCHAR(3) NOT NULL DEFAULT '', Serie INTEGER NOT NULL "
            "DEFAULT 0, Numero INTEGER NOT NULL DEFAULT 0, NumeroScontrino INTEGER NOT NULL DEFAULT 0, NumeroChiusura "
            "INTEGER NOT NULL DEFAULT 0, KVenditaDettT INTEGER NOT NULL DEFAULT 0, FlTipoRegimeOSS INTEGER NOT NULL "
            "DEFAULT 0)"));
        Esegui(QStringLiteral("DELETE FROM VedGruppo"));
        Esegui(QStringLiteral("INSERT INTO VedGruppo DEFAULT VALUES"));
        // An empty string means the plain default group, and an UPDATE without assignments would
        // not be valid SQL.
        if (!valori.isEmpty())
            Esegui(QStringLiteral("UPDATE VedGruppo SET ") + valori);
        // This is the module's own query, so module code that reads qSel sees the same row. A
        // later call reuses it, and a pointer kept from an earlier call then shows the new group.
        TXQuery *q = Modulo->Datasets().Query(QStringLiteral("qSel"));
        q->Close();
        q->SetSQL(QStringLiteral("SELECT * FROM VedGruppo"));
        q->Open();
        return q;
    }

    // The posting tables opened empty, as the run opens them for each group.
    void ApriTabelleContabili()
    {
        // Each name must be a dataset of the module, because the returned pointer is dereferenced
        // at once.
        for (const char *nome : {"TRSMovConT", "trsMovCon", "TRSMovIvaT", "TRSMovIva", "TRSContiSaldi", "TRSProgrIva",
                                 "TRSProgrCliFor", "TRSProtCont", "TRSProtIva", "TRSMovComm", "TRSMovComT",
                                 "TRSSaldiCom", "TRSScadenze", "TRSProtPartite", "TRSProvvT", "TRSProvvR"})
            ApriAggiornaDataSet(*Tabella(nome));
    }

    // The causal of the group, as the run locates it.
    void Causale(const char *id)
    {
        TDataSet *lk = Tabella("lkCausaliContab");
        if (!lk->Active())
            lk->Open();
        // A failed assertion leaves only this helper, not the test that called it, and IdCausale
        // then keeps its former value.
        ASSERT_TRUE(lk->Locate(QStringLiteral("IdCausale"), QLatin1String(id), {}));
        Modulo->IdCausale = QLatin1String(id);
    }

    // Lists the texts in the order shown and does not clear them, so a test that checks twice must
    // empty Ui.MessaggiPersonalizzati in between.
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }

    // Gives one string per record with the columns joined by a bar: selecting IdPeriodo and
    // Percentuale for centre NEG2 from RipContiCCR yields "R25|40". A null column becomes an empty
    // piece, and a query without records gives an empty list.
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList valori;
            for (int i = 0; i < q.record().count(); ++i)
                valori << q.value(i).toString();
            r << valori.join(QLatin1Char('|'));
        }
        return r;
    }
};
