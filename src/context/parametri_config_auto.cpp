/*
 * Detects optional features by probing the company database for tables and reading single values
 * from them, then keeps the results in public fields. Initialize must come first, because each
 * query runs on the dataset it creates. Init then runs the detections in dependency order, and the
 * two Check methods answer from the loaded date and lists without querying again. That one dataset
 * is shared, so each reader closes it before setting its own text and again when done.
 */
#include "context/parametri_config_auto.h"

#include "base/formato.h"
#include "context/moduli.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"

TXParametriConfigAuto::TXParametriConfigAuto(QObject *owner) : TXFactoryObject(owner)
{
    ListaCausali.SetSorted(true);
    ListaSerieIva.SetSorted(true);
}

TXParametriConfigAuto::~TXParametriConfigAuto() = default;

// Both forms return one row holding a count, so EsisteTabella can test either against zero. SQLite
// keeps its tables in sqlite_master; the other types are asked through sysobjects, where
// OBJECTPROPERTY leaves out system tables.
QString TXParametriConfigAuto::TestoEsisteTabella(TTipoDataBase tipo, const QString &tabella)
{
    if (tipo == tdbSQLite || tipo == tdbLocale)
        return QStringLiteral("SELECT COUNT( * ) FROM sqlite_master WHERE type = 'table' AND name = ") +
               QuotedStrN(tabella);
    return QStringLiteral("SELECT COUNT( * ) FROM sysobjects WHERE id = object_id( '[dbo].[") + tabella +
           QStringLiteral("]' ) AND OBJECTPROPERTY( id, N'IsUserTable' ) = 1");
}

QVariant TXParametriConfigAuto::LeggiValore(const QString &sql)
{
    FSQLDataSet->Close();
    FSQLDataSet->SetCommandText(sql);
    FSQLDataSet->Open();
    QVariant v;
    if (!FSQLDataSet->Eof() && FSQLDataSet->FieldCount() > 0)
        v = FSQLDataSet->Fields().at(0)->AsVariant();
    FSQLDataSet->Close();
    return v;
}

bool TXParametriConfigAuto::EsisteTabella(const QString &tabella)
{
    return LeggiValore(TestoEsisteTabella(FDataBase->TipoDataBase(), tabella)).toInt() != 0;
}

bool TXParametriConfigAuto::TestRicevuteFiscaliServizi()
{
    // A SUM over no rows is null: no receipt numbered.
    return LeggiValore(QStringLiteral("SELECT SUM( P.NumUltFatturaCR ) FROM CausaliFattCli C INNER JOIN ProtIva P "
                                      "WITH (NOLOCK) ON P.Serie = C.SerieRegistro WHERE C.FlRicFiscale = 5"))
               .toDouble() > 0;
}

bool TXParametriConfigAuto::TestTorvaFattureAttivo() { return EsisteTabella(QStringLiteral("FEConfigurazione")); }

// The table is queried without checking that it exists, so a failure such as a missing table ends
// in the handler. The resulting 0 keeps every version threshold in Init unmet.
int TXParametriConfigAuto::LeggiTorvaFattureVersione()
{
    try {
        return LeggiValore(QStringLiteral("SELECT VersionePGM FROM FEVersione")).toInt();
    } catch (...) {
        // The exception skipped the closing step in LeggiValore, and the next query needs the
        // shared dataset closed.
        FSQLDataSet->Close();
        return 0;
    }
}

bool TXParametriConfigAuto::LeggiTorvaFattVAllegatiXAnno()
{
    return LeggiValore(QStringLiteral("SELECT FlAllegatiXAnno FROM FEConfigurazione")).toInt() == 1;
}

bool TXParametriConfigAuto::TestTorvaFattureDatiArticolo()
{
    // Relies on the flag Init has already stored; while it is false the table is not looked up at
    // all.
    return FlTorvaFattureAttivo && EsisteTabella(QStringLiteral("FEDatiArticolo"));
}

bool TXParametriConfigAuto::TestTorvaFattureDatiFattureACQ()
{
    return FlTorvaFattureAttivo && EsisteTabella(QStringLiteral("FEAFattureTeste"));
}

bool TXParametriConfigAuto::TestTorvaFiscaleDatiDoc() { return EsisteTabella(QStringLiteral("DatiFatture_Dati")); }

bool TXParametriConfigAuto::TestTorvaFiscaleDatiLiquidazioniIva()
{
    return EsisteTabella(QStringLiteral("DatiFatture_Liquidazioni"));
}

int TXParametriConfigAuto::LeggiTorvaFiscaleDatiFattureVersione()
{
    // Here an absent table is ruled out beforehand, so an error in the read itself still reaches
    // the caller.
    if (!EsisteTabella(QStringLiteral("DatiFatture_Versione")))
        return 0;
    return LeggiValore(QStringLiteral("SELECT VersionePgm FROM DatiFatture_Versione WHERE IdVersione = 0")).toInt();
}

int TXParametriConfigAuto::LeggiTorvaFattureAcquistiVersione()
{
    try {
        return LeggiValore(QStringLiteral("SELECT VersionePGM FROM FEAVersione")).toInt();
    } catch (...) {
        FSQLDataSet->Close();
        return 0;
    }
}

int TXParametriConfigAuto::LeggiTipoControlloDataRicezione()
{
    return LeggiValore(QStringLiteral("SELECT FlControlloDataRicezione FROM FEAConfigurazione")).toInt();
}

bool TXParametriConfigAuto::TestTorvaOrdiniAttivo() { return EsisteTabella(QStringLiteral("NSOConfigurazione")); }

void TXParametriConfigAuto::CaricaCausaliIntegrazione()
{
    FSQLDataSet->Close();
    FSQLDataSet->SetCommandText(QStringLiteral("SELECT DataInizio FROM FELVersioneFile WHERE IdVersioneFile = 13"));
    FSQLDataSet->Open();
    // Without a row the minimum date is 0, and CheckIntegrazioneZNVValida then refuses no date
    // from 0 onwards.
    DataMinIntegrazioni = FSQLDataSet->Eof() ? 0 : FSQLDataSet->Fields().at(0)->AsDateTime();
    FSQLDataSet->Close();
    ListaCausali.Clear();
    FSQLDataSet->SetCommandText(QStringLiteral("SELECT IdCausale FROM FECausaliContab"));
    FSQLDataSet->Open();
    for (; !FSQLDataSet->Eof(); FSQLDataSet->Next())
        ListaCausali.Add(FSQLDataSet->Fields().at(0)->AsString());
    FSQLDataSet->Close();
}

void TXParametriConfigAuto::CaricaSerieIvaIntegrazione()
{
    ListaSerieIva.Clear();
    FSQLDataSet->Close();
    // Grouping yields each year and series pair once, however many invoices share it. Year 2024
    // with series 7 becomes the key "202400007".
    FSQLDataSet->SetCommandText(
        QStringLiteral("SELECT Anno, Serie FROM FEFattureXML WHERE FlOrigine = 2 GROUP BY Anno, Serie"));
    FSQLDataSet->Open();
    for (; !FSQLDataSet->Eof(); FSQLDataSet->Next())
        ListaSerieIva.Add(FormatFloat(QStringLiteral("0000"), FSQLDataSet->Fields().at(0)->AsInteger()) +
                          FormatFloat(QStringLiteral("00000"), FSQLDataSet->Fields().at(1)->AsInteger()));
    FSQLDataSet->Close();
}

bool TXParametriConfigAuto::TestBlockChainAttivo()
{
    // The module list is consulted only when the table exists.
    return EsisteTabella(QStringLiteral("BLCElementi")) && ModuloAttivo(QStringLiteral("BBLC"));
}

// The connection is kept as a plain pointer and not owned, so it must outlive the queries made
// here. A repeated call replaces the dataset.
void TXParametriConfigAuto::Initialize(TXDatabase *ADataBase)
{
    FDataBase = ADataBase;
    FSQLDataSet = std::make_unique<TXSQLDataSet>();
    FSQLDataSet->SetSQLConnection(ADataBase);
}

void TXParametriConfigAuto::Clear()
{
    FlRicevuteFiscaliServizi = false;
    FlTorvaFattureAttivo = false;
    TorvaFattureVersione = 0;
    TorvaFattVAllegatiXAnno = false;
    FlTorvaFattureDatiArticolo = false;
    FlTorvaFattureDatiFattureACQ = false;
    FlTorvaFiscaleDatiDoc = false;
    FlTorvaFiscaleDatiLiquidazioniIva = false;
    FlTorvaFiscaleDatiFattureVersione = 0;
    TorvaFattureAcquistiVersione = 0;
    FlTipoControlloDataRicezione = 0;
    FlTorvaOrdiniAttivo = false;
    DataMinIntegrazioni = 0;
    ListaCausali.Clear();
    ListaSerieIva.Clear();
    FlBlockChainAttivo = false;
}

// Values behind a condition are assigned only when it holds, so Clear must run before detecting
// again, or results of an earlier company could remain.
void TXParametriConfigAuto::Init()
{
    FlRicevuteFiscaliServizi = TestRicevuteFiscaliServizi();
    FlTorvaFattureAttivo = TestTorvaFattureAttivo();
    if (FlTorvaFattureAttivo) {
        TorvaFattureVersione = LeggiTorvaFattureVersione();
        // The thresholds are strict and cumulative: version 142 loads the causals, 145 also the
        // VAT series, and 147 also reads the attachments flag. Version 141 or an unreadable one
        // loads none of them.
        if (TorvaFattureVersione > 141)
            CaricaCausaliIntegrazione();
        if (TorvaFattureVersione > 144)
            CaricaSerieIvaIntegrazione();
        if (TorvaFattureVersione > 146)
            TorvaFattVAllegatiXAnno = LeggiTorvaFattVAllegatiXAnno();
    }
    // This test and the next read FlTorvaFattureAttivo, so they must follow its assignment.
    FlTorvaFattureDatiArticolo = TestTorvaFattureDatiArticolo();
    FlTorvaFattureDatiFattureACQ = TestTorvaFattureDatiFattureACQ();
    FlTorvaFiscaleDatiDoc = TestTorvaFiscaleDatiDoc();
    FlTorvaFiscaleDatiLiquidazioniIva = TestTorvaFiscaleDatiLiquidazioniIva();
    FlTorvaFiscaleDatiFattureVersione = LeggiTorvaFiscaleDatiFattureVersione();
    TorvaFattureAcquistiVersione = LeggiTorvaFattureAcquistiVersione();
    if (TorvaFattureAcquistiVersione > 101)
        FlTipoControlloDataRicezione = LeggiTipoControlloDataRicezione();
    FlTorvaOrdiniAttivo = TestTorvaOrdiniAttivo();
    FlBlockChainAttivo = TestBlockChainAttivo();
}

// A movement dated exactly on the minimum date is accepted; after that the causal must be in the
// list, in any letter case. An empty list refuses everything.
bool TXParametriConfigAuto::CheckIntegrazioneZNVValida(const QString &IdCausale, TDateTime DataMovimento)
{
    if (DataMovimento < DataMinIntegrazioni)
        return false;
    for (int i = 0; i < ListaCausali.Count(); ++i)
        if (ListaCausali[i].compare(IdCausale, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TXParametriConfigAuto::CheckSezionaleIvaIntegrazioneZNV(int Anno, int Serie)
{
    // The key must be built with the same padding as in CaricaSerieIvaIntegrazione, or no entry
    // would match.
    return ListaSerieIva.IndexOf(FormatFloat(QStringLiteral("0000"), Anno) +
                                 FormatFloat(QStringLiteral("00000"), Serie)) >= 0;
}

std::unique_ptr<TXParametriConfigAuto> CreaParametriConfigAuto() { return CreaFactory<TXParametriConfigAuto>(); }
