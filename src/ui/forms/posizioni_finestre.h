#pragma once
// Each user's window positions and sizes and the columns of the grids of every form, dialog and
// frame, kept in the company database (table ParametriEsecuzione, Progressivo -1) as INI text,
// one row per user and class name. Plain C++: windows and grids reach the manager through the
// record and the interface below, so that it runs without a screen.

#include "base/ini_file.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>

class TXDatabase;
class TXSQLDataSet;

// What the manager needs of a grid; the grid control implements it.
class TGrigliaLayout {
public:
    virtual ~TGrigliaLayout() = default;
    // The component name: the section of its columns. A grid without a name is not kept.
    virtual QString NomeGriglia() const = 0;
    // The grid keeps its columns (its option ogSalvaColonne).
    virtual bool SalvaColonne() const = 0;
    // Columns in display order; widths in the screen's (scaled) pixels.
    virtual int NumeroColonne() const = 0;
    virtual QString CampoColonna(int indice) const = 0;
    virtual int LarghezzaColonna(int indice) const = 0;
    virtual bool ColonnaVisibile(int indice) const = 0;
    // The column of the field; -1 when there is none.
    virtual int IndiceColonna(const QString &campo) const = 0;
    // A new column for the field, at the end; -1 when the grid cannot show that field.
    virtual int AggiungiColonna(const QString &campo) = 0;
    virtual void ImpostaColonna(int indice, int larghezza, bool visibile) = 0;
    // Moves a column to a position of the display order.
    virtual void SpostaColonna(int da, int a) = 0;
};

// A window or frame as the manager reads and sets it. Lengths in the screen's pixels.
struct TFinestraLayout {
    QString NomeClasse;         // the class name, as given (no namespace)
    bool BordoDialogo = false;  // dialog-bordered: position and size are never restored nor kept
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int MinWidth = 0;
    int MinHeight = 0;
    // The area the window lives in (the main window's client area); 0: unknown, no clamp.
    int ClientWidth = 0;
    int ClientHeight = 0;
    QList<TGrigliaLayout *> Griglie;  // the window's own grids, not those of its frames
};

class TXFormGridsAndPosManager {
public:
    TXFormGridsAndPosManager();
    virtual ~TXFormGridsAndPosManager();
    TXFormGridsAndPosManager(const TXFormGridsAndPosManager &) = delete;
    TXFormGridsAndPosManager &operator=(const TXFormGridsAndPosManager &) = delete;

    // The process's manager, created (not initialised) on the first call.
    static TXFormGridsAndPosManager &Instance();

    // Raises when Initialize has not been called.
    virtual void VerificaInizializzazione() const;
    // The layout of a class name, read from the database on the first need.
    virtual TIniFile &GetConfigurazione(const QString &nomeProgramma);
    virtual QString GetSQLLettura() const;
    // SQL Server's batch; on SQLite one upsert on the key.
    virtual QString GetSQLScrittura() const;
    virtual void CaricaPosizioneFinestra(TFinestraLayout &form, TIniFile &ini);
    // True when it stored the position or size.
    virtual bool SalvaPosizioneFinestra(const TFinestraLayout &form, TIniFile &ini);
    virtual void CaricaGriglieComponente(const TFinestraLayout &componente, TIniFile &ini);
    virtual void CaricaGriglia(TIniFile &ini, TGrigliaLayout &griglia, const QString &sezione);
    // True when at least one grid was stored.
    virtual bool SalvaGriglieComponente(const TFinestraLayout &componente, TIniFile &ini);
    virtual void SalvaGriglia(TIniFile &ini, const TGrigliaLayout &griglia, const QString &sezione);
    virtual QString TestoConfigurazione(const TIniFile &ini) const;

    // The company connection, after each login. The layouts read before are dropped: they belong
    // to the previous company (or user).
    virtual void Initialize(TXDatabase *database);
    bool Initialized() const { return FInitialized; }
    virtual void LoadWindowsPosAndGrids(TFinestraLayout &form);
    virtual void SaveWindowsPosAndGrids(const TFinestraLayout &form);
    virtual void LoadFrameGrids(TFinestraLayout &frameOrForm);
    virtual void SaveFrameGrids(const TFinestraLayout &frameOrForm);

    // The key column holds 40 characters: longer class names are cut in reading and writing alike.
    static QString NomeProgramma(const QString &nomeClasse);

protected:
    // Writes the layout of the class name (one row, inserted or updated).
    void ScriviConfigurazione(const QString &nomeProgramma, const TIniFile &ini);

private:
    QPointer<TXDatabase> FDatabase;
    bool FInitialized = false;
    std::map<QString, std::unique_ptr<TIniFile>> FFormConfigs;
    std::unique_ptr<TXSQLDataSet> FReadConfigDataSet;
    std::unique_ptr<TXSQLDataSet> FWriteConfigDataSet;
};
