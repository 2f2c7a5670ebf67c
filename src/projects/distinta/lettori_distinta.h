#pragma once
// The two readers that expand one bill of materials (DistintaBase, DistintaBaseD) or one production
// technical sheet (PRDArticoliSchedeT, PRDSchedaTecnicaT, PRDSchedaTecnicaD) level by level, and
// the cache of raw level rows their service owns: a level read once is not read again while the
// service lives, whatever quantity is asked.

#include "context/distinta_base.h"

#include <memory>
#include <vector>

class TXDatabase;
class TXSQLDataSet;

// One row of a level as the statement gives it, column by column.
class TXDistintaBaseCachedItem {
public:
    virtual ~TXDistintaBaseCachedItem() = default;
    int FNumOrdine = 0;
    int FKDistintaB = 0;
    int FKDistintaD = 0;
    QString FIdComponente;
    QString FIdVarianteComp;
    QString FIdUm;
    double FQuantita = 0;
    double FPercValore = 0;
    QString FDescrizione;
    QString FNote;
    QString FIdUM1;
    QString FIdUM2;
    QString FIdUM3;
    double FFattConv12 = 0;
    double FFattConv13 = 0;
    int FFlDistintaBase = 0;
    int FFlTipoCarico = 0;
    int FFlTipoVal = 0;
    QString FIdListino;
    double FPercRicarico = 0;
    int FFlCompVar = 0;
    int FFlSfrido = 0;
    QString FIdFase;
    int FDistinta = 0;
    double FPercConsAgg = 0;
    short FTipoArrConsAgg = 0;
    short FNumDecConsAgg = 0;
    short FIdAlternativa = 0;
    short FFlArticoloSoloCosto = 0;
};

// The rows of one level, owned, in statement order.
class TXDistintaBaseCachedItemCollection {
public:
    void AggiungiItem(std::unique_ptr<TXDistintaBaseCachedItem> Item) { FLista.push_back(std::move(Item)); }
    int Count() const { return static_cast<int>(FLista.size()); }
    TXDistintaBaseCachedItem *GetItem(int Index) const { return FLista.at(static_cast<size_t>(Index)).get(); }

private:
    std::vector<std::unique_ptr<TXDistintaBaseCachedItem>> FLista;
};

class TXDistintaBaseCacheItem {
public:
    TXDistintaBaseParams FParams;
    std::unique_ptr<TXDistintaBaseCachedItemCollection> FItems;
};

// Entries in insertion order, searched linearly; never removed nor replaced.
class TXDistintaBaseCache {
public:
    virtual ~TXDistintaBaseCache() = default;
    virtual void Aggiungi(const TXDistintaBaseParams &Params, std::unique_ptr<TXDistintaBaseCachedItemCollection> Items);
    // The rows of the first entry whose key is Uguale to Params; null when none.
    virtual TXDistintaBaseCachedItemCollection *Cerca(const TXDistintaBaseParams &Params) const;
    int Count() const { return static_cast<int>(FLista.size()); }

private:
    std::vector<std::unique_ptr<TXDistintaBaseCacheItem>> FLista;
};

enum TXCustomDistintaBaseSqlCommandType { sctNessuno = 0, sctProdotto = 1, sctKScheda = 2 };

class TXCustomDistintaBase {
public:
    explicit TXCustomDistintaBase(TXDatabase *ADatabase);
    virtual ~TXCustomDistintaBase();
    TXCustomDistintaBase(const TXCustomDistintaBase &) = delete;
    TXCustomDistintaBase &operator=(const TXCustomDistintaBase &) = delete;

    // --- in slot order
    virtual void ImpostaComando(TXCustomDistintaBaseSqlCommandType CommandType) = 0;
    virtual void ImpostaParametri(const QString &Composto, const QString &Variante, int IdAlternativa,
                                  TDateTime Data, int KSchedaTecT) = 0;
    virtual void CollegaCampi();
    virtual bool RigaValida() = 0;
    virtual void LeggiRiga(TXDistintaBaseCachedItem &CachedItem);
    virtual void CalcolaItem(TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &CachedItem, int Livello,
                             double QtaA, double QtaB, bool ConConsumi) = 0;
    virtual void DecidiEspansione(const TXDistintaBaseItem &Item, bool &Tieni, bool &Espandi) = 0;
    virtual void EspandiLivello(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data,
                                int Livello, double QtaA, double QtaB, bool ConConsumi, const QString &IdFasePadre,
                                int KSchedaTecT);
    virtual void ImpostaComandoTrova() = 0;
    virtual void ImpostaParametriTrova(const QString &Composto, const QString &Variante, int IdAlternativa,
                                       TDateTime Data) = 0;
    virtual double ApplicaConsumoAggiuntivo(int TipoArr, int NumDec, double Perc, double Quantita);
    virtual void Espandi();
    virtual int Trova(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data);

    // --- what the service hands the reader
    TXDistintaBaseParams FParams;
    TXDistintaBaseCache *FCache = nullptr;
    TXDistintaBaseItemCollection *FItems = nullptr;
    int FNumLivelliEspansi = 0;

protected:
    std::unique_ptr<TXSQLDataSet> FDataset;
    TXCustomDistintaBaseSqlCommandType FDataSetCommandType = sctNessuno;
    std::unique_ptr<TXSQLDataSet> FTrovaDataset;
    // The open statement's columns 0 to 28 in the order of TXDistintaBaseCachedItem.
    std::vector<class TField *> FCampi;
    // Whether the company database is the embedded one (its statements are the SQLite forms).
    bool IsSQLite() const;
    // The common base of CalcolaItem: every column but the unit conversion and the item's kind.
    void CopiaRiga(TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &r, int Livello, double QtaA,
                   double QtaB) const;
    void ApplicaConsumi(TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &r, bool ConConsumi);
    // The factor of the row's unit to the component's first one; false when nothing is converted.
    static bool FattoreConversione(const TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &r,
                                   double &fattore);
};

// The classic bill of materials.
class TXDistintaBase : public TXCustomDistintaBase {
public:
    using TXCustomDistintaBase::TXCustomDistintaBase;
    void ImpostaComando(TXCustomDistintaBaseSqlCommandType CommandType) override;
    void ImpostaParametri(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data,
                          int KSchedaTecT) override;
    bool RigaValida() override;
    void CalcolaItem(TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &CachedItem, int Livello, double QtaA,
                     double QtaB, bool ConConsumi) override;
    void DecidiEspansione(const TXDistintaBaseItem &Item, bool &Tieni, bool &Espandi) override;
    void ImpostaComandoTrova() override;
    void ImpostaParametriTrova(const QString &Composto, const QString &Variante, int IdAlternativa,
                               TDateTime Data) override;

    // The row statements as the server gets them (by product only for SQL Server; SQLite has no
    // table function and reads the head valid at the date).
    static QString SQLProdotto(bool sqlite);
    static QString SQLKScheda();
    static QString SQLTrova();
};

// The production technical sheet.
class TXSchedaTecnica : public TXCustomDistintaBase {
public:
    using TXCustomDistintaBase::TXCustomDistintaBase;
    void ImpostaComando(TXCustomDistintaBaseSqlCommandType CommandType) override;
    void ImpostaParametri(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data,
                          int KSchedaTecT) override;
    bool RigaValida() override;
    void CalcolaItem(TXDistintaBaseItem &Item, const TXDistintaBaseCachedItem &CachedItem, int Livello, double QtaA,
                     double QtaB, bool ConConsumi) override;
    void DecidiEspansione(const TXDistintaBaseItem &Item, bool &Tieni, bool &Espandi) override;
    void ImpostaComandoTrova() override;
    void ImpostaParametriTrova(const QString &Composto, const QString &Variante, int IdAlternativa,
                               TDateTime Data) override;

    static QString SQLProdotto();
    static QString SQLKScheda();
    static QString SQLTrova();
};
