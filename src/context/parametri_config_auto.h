#pragma once
// Settings nobody configures: detected from the company database at each company initialisation
// (the e-invoicing hub and its version, its optional tables, the causals and VAT series integrated
// with it, e-orders, blockchain, receipts for services). Each detection is virtual so that a
// replacing class can change a single rule.

#include "base/string_list.h"
#include "base/tdatetime.h"
#include "data/tipi_database.h"
#include "ui/forms/factory.h"

#include <memory>

class TXDatabase;
class TXSQLDataSet;

class TXParametriConfigAuto : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXParametriConfigAuto(QObject *owner = nullptr);
    ~TXParametriConfigAuto() override;

    TXDatabase *DataBase() const { return FDataBase; }
    bool FlRicevuteFiscaliServizi = false;
    bool FlTorvaFattureAttivo = false;
    int TorvaFattureVersione = 0;
    bool TorvaFattVAllegatiXAnno = false;
    bool FlTorvaFattureDatiArticolo = false;
    bool FlTorvaFattureDatiFattureACQ = false;
    bool FlTorvaFiscaleDatiDoc = false;
    bool FlTorvaFiscaleDatiLiquidazioniIva = false;
    int FlTorvaFiscaleDatiFattureVersione = 0;
    int TorvaFattureAcquistiVersione = 0;
    int FlTipoControlloDataRicezione = 0;
    bool FlTorvaOrdiniAttivo = false;
    TDateTime DataMinIntegrazioni = 0;
    TStringList ListaCausali;  // sorted
    TStringList ListaSerieIva; // sorted, "YYYY" + series in five digits
    bool FlBlockChainAttivo = false;

    virtual bool TestRicevuteFiscaliServizi();
    virtual bool TestTorvaFattureAttivo();
    // 0 when the version cannot be read.
    virtual int LeggiTorvaFattureVersione();
    virtual bool LeggiTorvaFattVAllegatiXAnno();
    virtual bool TestTorvaFattureDatiArticolo();
    virtual bool TestTorvaFattureDatiFattureACQ();
    virtual bool TestTorvaFiscaleDatiDoc();
    virtual bool TestTorvaFiscaleDatiLiquidazioniIva();
    virtual int LeggiTorvaFiscaleDatiFattureVersione();
    // 0 when the version cannot be read.
    virtual int LeggiTorvaFattureAcquistiVersione();
    virtual int LeggiTipoControlloDataRicezione();
    virtual bool TestTorvaOrdiniAttivo();
    virtual void CaricaCausaliIntegrazione();
    virtual void CaricaSerieIvaIntegrazione();
    virtual bool TestBlockChainAttivo();
    virtual void Initialize(TXDatabase *ADataBase);
    virtual void Clear();
    // Detects everything; a failed read other than the two versions reaches the caller.
    virtual void Init();
    virtual bool CheckIntegrazioneZNVValida(const QString &IdCausale, TDateTime DataMovimento);
    virtual bool CheckSezionaleIvaIntegrazioneZNV(int Anno, int Serie);

    // The count of user tables of that name, as each server is asked it.
    static QString TestoEsisteTabella(TTipoDataBase tipo, const QString &tabella);

protected:
    // True when the company has a user table of that name.
    bool EsisteTabella(const QString &tabella);
    // The first column of the first row; null when there is no row.
    QVariant LeggiValore(const QString &sql);

private:
    TXDatabase *FDataBase = nullptr;
    std::unique_ptr<TXSQLDataSet> FSQLDataSet;
};

// The class registered in place of TXParametriConfigAuto with the factory, else that class.
std::unique_ptr<TXParametriConfigAuto> CreaParametriConfigAuto();
