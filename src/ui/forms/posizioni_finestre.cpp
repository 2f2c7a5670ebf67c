/*
 * Remembers, for each user and form class, the window's position and size and the columns of its
 * grids. Each form has one INI text, stored in the row of ParametriEsecuzione with number -1: the
 * section "Finestra" holds the window, and one section per grid holds its columns. The text is
 * read once, kept in FFormConfigs and changed there; a save updates the cached copy first and then
 * writes it whole to the database. Initialize must come before the first read or write, and again
 * when the connection or the user changes. Measures are descaled when stored and scaled when
 * loaded.
 */
#include "ui/forms/posizioni_finestre.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/controls/scala.h"
#include "ui/dati_ini.h"

#include <QSet>
#include <algorithm>

namespace {
const QString SezioneFinestra = QStringLiteral("Finestra");
const QString ChiavePosizione = QStringLiteral("Posizione");
const QString ChiaveDimensione = QStringLiteral("Dimensione");
const QString ChiavePosizioneOriginale = QStringLiteral("Posizione.originale");
const QString ChiaveDimensioneOriginale = QStringLiteral("Dimensione.originale");

// The number of a part of a stored text; `predefinito` when it is no integer.
int Numero(const QStringList &parti, int i, int predefinito)
{
    // A missing part counts as no integer, since value(i) gives an empty string beyond the end:
    // for "120" part 1 yields the default.
    bool ok = false;
    const int v = parti.value(i).trimmed().toInt(&ok);
    return ok ? v : predefinito;
}

QString DueNumeri(int a, int b) { return QStringLiteral("%1,%2").arg(a).arg(b); }

// A grid takes part only if it asks for its columns to be saved and has a name, because the name
// is its section in the INI text.
bool SalvaColonne(const TGrigliaLayout *g) { return g && g->SalvaColonne() && !g->NomeGriglia().isEmpty(); }
}  // namespace

TXFormGridsAndPosManager::TXFormGridsAndPosManager() = default;
TXFormGridsAndPosManager::~TXFormGridsAndPosManager() = default;

TXFormGridsAndPosManager &TXFormGridsAndPosManager::Instance()
{
    static TXFormGridsAndPosManager istanza;
    return istanza;
}

// The cut matches the varchar(40) of the write statement. Reading, writing and the cache all use
// the cut name, so two classes equal in their first 40 characters share one configuration.
QString TXFormGridsAndPosManager::NomeProgramma(const QString &nomeClasse) { return nomeClasse.left(40); }

void TXFormGridsAndPosManager::VerificaInizializzazione() const
{
    if (!FInitialized)
        throw EXError(QStringLiteral("Prima di utilizzare l'istanza della classe %1 occorre chiamare il metodo Initialize")
                          .arg(QStringLiteral("TXFormGridsAndPosManager")));
}

void TXFormGridsAndPosManager::Initialize(TXDatabase *database)
{
    FDatabase = database;
    FInitialized = true;
    // What was read belongs to the previous connection and user: each company keeps its own.
    FFormConfigs.clear();
    // Both datasets hold the old connection, and the write statement depends on the database type,
    // so they are built again at the next use.
    FReadConfigDataSet.reset();
    FWriteConfigDataSet.reset();
}

QString TXFormGridsAndPosManager::GetSQLLettura() const
{
    return QStringLiteral("SELECT Parametri FROM ParametriEsecuzione WHERE Programma = :Programma AND IdUtente = "
                          ":IdUtente AND Progressivo = -1");
}

QString TXFormGridsAndPosManager::GetSQLScrittura() const
{
    // SQLite does it in one statement: the insert turns into an update when the row exists. ON
    // CONFLICT needs a unique index or primary key on exactly these three columns, otherwise
    // SQLite rejects the statement.
    if (FDatabase && IsSQLite(FDatabase->TipoDataBase()))
        return QStringLiteral(
            "INSERT INTO ParametriEsecuzione (Programma, IdUtente, Progressivo, NomeSelezione, Parametri) "
            "VALUES (:Programma, :IdUtente, -1, 'Posizione e griglie', :Valori) "
            "ON CONFLICT (Programma, IdUtente, Progressivo) DO UPDATE SET Parametri = excluded.Parametri");
    // Elsewhere a T-SQL batch counts the rows first and then inserts or updates. The parameters
    // are copied into variables at the start so that each appears only once, although its value is
    // used several times.
    return QStringLiteral(
        "DECLARE @Programma varchar(40) DECLARE @IdUtente int DECLARE @Conta int DECLARE @Valori varchar(max) SET "
        "@Programma = :Programma SET @IdUtente = :IdUtente SET @Valori = :Valori SELECT @Conta = COUNT(*) FROM "
        "ParametriEsecuzione WHERE Programma = @Programma AND IdUtente = @IdUtente AND Progressivo = -1 IF @Conta = 0 "
        "BEGIN   INSERT INTO ParametriEsecuzione(Programma, IdUtente, Progressivo, NomeSelezione, Parametri)   "
        "VALUES(@Programma, @IdUtente, -1, 'Posizione e griglie', @Valori) END ELSE BEGIN   UPDATE "
        "ParametriEsecuzione   SET Parametri = @Valori   WHERE Programma = @Programma AND IdUtente = @IdUtente AND "
        "Progressivo = -1 END ");
}

// Gives the cached INI of the form, reading it from the database the first time. The reference
// stays valid while other forms are added, as the map holds pointers, but not after Initialize,
// which clears the map. A form without a row gets an empty INI, which is cached as well.
TIniFile &TXFormGridsAndPosManager::GetConfigurazione(const QString &nomeProgramma)
{
    const QString nome = NomeProgramma(nomeProgramma);
    if (auto it = FFormConfigs.find(nome); it != FFormConfigs.end())
        return *it->second;
    VerificaInizializzazione();
    if (!FReadConfigDataSet) {
        FReadConfigDataSet = std::make_unique<TXSQLDataSet>();
        FReadConfigDataSet->SetSQLConnection(FDatabase);
        FReadConfigDataSet->ParamCheck = true;
        FReadConfigDataSet->SetCommandText(GetSQLLettura());
    }
    TXSQLDataSet &ds = *FReadConfigDataSet;
    ds.Params.ParamByName(QStringLiteral("Programma")).SetAsString(nome);
    ds.Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(UtenteCorrente().Codice);
    ds.Open();
    QString testo;
    try {
        if (!ds.Eof())
            testo = ds.FieldByName(QStringLiteral("Parametri"))->AsString();
    } catch (...) {
        // The dataset is reused for the next form, so it is closed on a failure too before the
        // exception goes on.
        ds.Close();
        throw;
    }
    ds.Close();
    auto ini = std::make_unique<TIniFile>();
    ini->SetText(testo);
    return *FFormConfigs.emplace(nome, std::move(ini)).first->second;
}

void TXFormGridsAndPosManager::ScriviConfigurazione(const QString &nomeProgramma, const TIniFile &ini)
{
    VerificaInizializzazione();
    if (!FWriteConfigDataSet) {
        FWriteConfigDataSet = std::make_unique<TXSQLDataSet>();
        FWriteConfigDataSet->SetSQLConnection(FDatabase);
        FWriteConfigDataSet->ParamCheck = true;
        FWriteConfigDataSet->SetCommandText(GetSQLScrittura());
    }
    TXSQLDataSet &ds = *FWriteConfigDataSet;
    ds.Params.ParamByName(QStringLiteral("Programma")).SetAsString(NomeProgramma(nomeProgramma));
    ds.Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(UtenteCorrente().Codice);
    ds.Params.ParamByName(QStringLiteral("Valori")).SetAsString(TestoConfigurazione(ini));
    ds.ExecSQL();
}

QString TXFormGridsAndPosManager::TestoConfigurazione(const TIniFile &ini) const { return ini.GetText(); }

void TXFormGridsAndPosManager::CaricaPosizioneFinestra(TFinestraLayout &form, TIniFile &ini)
{
    const TIDatiINI &dati = DatiINI();
    if (!dati.SalvaPosizioni)
        return;
    if (!dati.SoloDimensioniPos) {
        const QString posizione = ini.ReadString(SezioneFinestra, ChiavePosizione, QString());
        if (posizione.contains(QLatin1Char(','))) {
            // Keeps the text as it was loaded, so that saving can tell whether the user has moved
            // the window and ask only then. The size gets the same treatment below.
            if (dati.ConfermaPosizioni)
                ini.WriteString(SezioneFinestra, ChiavePosizioneOriginale, posizione);
            const QStringList parti = posizione.split(QLatin1Char(','));
            form.Left = ScalaValore(LimitaSchermo(Numero(parti, 0, -1)));
            form.Top = ScalaValore(LimitaSchermo(Numero(parti, 1, -1)));
        }
    }
    const QString dimensione = ini.ReadString(SezioneFinestra, ChiaveDimensione, QString());
    if (!dimensione.contains(QLatin1Char(',')))
        return;
    if (dati.ConfermaPosizioni)
        ini.WriteString(SezioneFinestra, ChiaveDimensioneOriginale, dimensione);
    const QStringList parti = dimensione.split(QLatin1Char(','));
    const int larghezza = ScalaValore(LimitaSchermo(Numero(parti, 0, 0)));
    const int altezza = ScalaValore(LimitaSchermo(Numero(parti, 1, 0)));
    // A size of nothing, written elsewhere, keeps the window's own; none goes below its minimum.
    if (larghezza > 0)
        form.Width = larghezza;
    if (altezza > 0)
        form.Height = altezza;
    form.Width = std::max(form.Width, form.MinWidth);
    form.Height = std::max(form.Height, form.MinHeight);

    // Runs after the size is final, as it depends on the width. With a client width of 1000, a
    // window 400 wide at 700 would end at 1100, beyond 998, and goes back to 598. A window wider
    // than the area starts at 0. A client width of 0 skips the check.
    if (form.ClientWidth > 0 && form.Left + form.Width > form.ClientWidth - 2)
        form.Left = std::max(form.ClientWidth - (form.Width + 2), 0);
    // The bottom margin is larger and scaled. With a margin of 50, a client height of 800 and a
    // window 300 high at 600, the end at 900 passes 750 and the top becomes 450.
    const int margine = ScalaValore(50);
    if (form.ClientHeight > 0 && form.Top + form.Height > form.ClientHeight - margine)
        form.Top = std::max(form.ClientHeight - (margine + form.Height), 0);
}

// Updates only the INI in memory; true tells the caller that it has to be written. When the user
// refuses the confirmation nothing is changed, and the answer is false.
bool TXFormGridsAndPosManager::SalvaPosizioneFinestra(const TFinestraLayout &form, TIniFile &ini)
{
    const TIDatiINI &dati = DatiINI();
    if (!dati.SalvaPosizioni)
        return false;
    const QString posizione = DueNumeri(DescalaValore(form.Left), DescalaValore(form.Top));
    const QString dimensione = DueNumeri(DescalaValore(form.Width), DescalaValore(form.Height));
    if (dati.ConfermaPosizioni) {
        auto diversa = [&](const QString &chiave, const QString &testo) {
            // A missing original counts as different, so a window that had nothing stored when it
            // was loaded also asks.
            return !ini.ValueExists(SezioneFinestra, chiave) ||
                   ini.ReadString(SezioneFinestra, chiave, QString()) != testo;
        };
        const bool cambiata = (!dati.SoloDimensioniPos && diversa(ChiavePosizioneOriginale, posizione)) ||
                              diversa(ChiaveDimensioneOriginale, dimensione);
        if (cambiata &&
            Ui().Domanda(QStringLiteral("Conferma salvataggio nuova posizione / dimensione della finestra?"),
                         TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
            return false;
    }
    if (!dati.SoloDimensioniPos)
        ini.WriteString(SezioneFinestra, ChiavePosizione, posizione);
    ini.WriteString(SezioneFinestra, ChiaveDimensione, dimensione);
    // The originals serve only the comparison between a load and a save. They are removed here so
    // that they do not end up in the stored text.
    ini.DeleteKey(SezioneFinestra, ChiavePosizioneOriginale);
    ini.DeleteKey(SezioneFinestra, ChiaveDimensioneOriginale);
    return true;
}

void TXFormGridsAndPosManager::CaricaGriglieComponente(const TFinestraLayout &componente, TIniFile &ini)
{
    for (TGrigliaLayout *g : componente.Griglie)
        if (SalvaColonne(g))
            CaricaGriglia(ini, *g, g->NomeGriglia());
}

// The order of the lines is the order of the columns. With "Nome=120,1" and "Codice=80,0" on a
// grid showing Codice, Nome, Data, Nome goes to place 0 with width 120, Codice to place 1 and is
// hidden, and Data stays last. Skipped lines use up no place.
void TXFormGridsAndPosManager::CaricaGriglia(TIniFile &ini, TGrigliaLayout &griglia, const QString &sezione)
{
    const TStringList righe = ini.ReadSectionValues(sezione);
    QSet<QString> messi;
    int posizione = 0;
    for (int i = 0; i < righe.Count(); ++i) {
        const QString campo = righe.Names(i).trimmed();
        const QString valore = righe.ValueFromIndex(i);
        if (!valore.contains(QLatin1Char(',')))
            continue;
        // Entries no grid writes (no field, the same field twice, a negative width) are left out.
        if (campo.isEmpty() || messi.contains(campo.toUpper()))
            continue;
        const QStringList parti = valore.split(QLatin1Char(','));
        // Parts that are no number get defaults, width 64 and visible: "x,0" gives a hidden column
        // of 64, and "80," a visible one of 80.
        const int larghezza = Numero(parti, 0, 64);
        if (larghezza < 0)
            continue;
        const bool visibile = Numero(parti, 1, 1) != 0;
        // A stored field the grid does not show is offered to it as a new column; if the grid
        // refuses with a negative index, the line is skipped.
        int colonna = griglia.IndiceColonna(campo);
        if (colonna < 0)
            colonna = griglia.AggiungiColonna(campo);
        if (colonna < 0)
            continue;
        griglia.ImpostaColonna(colonna, ScalaValore(LimitaSchermo(larghezza)), visibile);
        // Columns already placed fill the positions from 0 upwards, so each move puts the next one
        // right after them. The limit keeps the target inside the grid.
        griglia.SpostaColonna(colonna, std::min(posizione, griglia.NumeroColonne() - 1));
        messi.insert(campo.toUpper());
        ++posizione;
    }
}

bool TXFormGridsAndPosManager::SalvaGriglieComponente(const TFinestraLayout &componente, TIniFile &ini)
{
    bool salvate = false;
    for (TGrigliaLayout *g : componente.Griglie)
        if (SalvaColonne(g)) {
            SalvaGriglia(ini, *g, g->NomeGriglia());
            salvate = true;
        }
    return salvate;
}

void TXFormGridsAndPosManager::SalvaGriglia(TIniFile &ini, const TGrigliaLayout &griglia, const QString &sezione)
{
    // The section is emptied first because a key that already exists would keep its old place,
    // while CaricaGriglia takes the column order from the order of the keys. It also drops columns
    // the grid no longer has.
    ini.EraseSection(sezione);
    for (int i = 0; i < griglia.NumeroColonne(); ++i) {
        const QString campo = griglia.CampoColonna(i);
        if (!campo.isEmpty())
            ini.WriteString(sezione, campo,
                            DueNumeri(DescalaValore(griglia.LarghezzaColonna(i)), griglia.ColonnaVisibile(i) ? 1 : 0));
    }
}

void TXFormGridsAndPosManager::LoadWindowsPosAndGrids(TFinestraLayout &form)
{
    const TIDatiINI &dati = DatiINI();
    if (!dati.SalvaGriglie && !dati.SalvaPosizioni)
        return;
    TIniFile &ini = GetConfigurazione(form.NomeClasse);
    // Windows with a dialog border keep their own position and size; their grids are still
    // handled. SaveWindowsPosAndGrids makes the same exception.
    if (dati.SalvaPosizioni && !form.BordoDialogo)
        CaricaPosizioneFinestra(form, ini);
    if (dati.SalvaGriglie)
        CaricaGriglieComponente(form, ini);
}

void TXFormGridsAndPosManager::SaveWindowsPosAndGrids(const TFinestraLayout &form)
{
    const TIDatiINI &dati = DatiINI();
    if (!dati.SalvaGriglie && !dati.SalvaPosizioni)
        return;
    TIniFile &ini = GetConfigurazione(form.NomeClasse);
    bool scrivi = false;
    if (dati.SalvaPosizioni && !form.BordoDialogo)
        scrivi = SalvaPosizioneFinestra(form, ini);
    // The grids are saved on the left of the "or" on purpose: with the operands swapped, a saved
    // position would short-circuit the call and the columns would be lost. A refused position does
    // not prevent the columns from being written.
    if (dati.SalvaGriglie)
        scrivi = SalvaGriglieComponente(form, ini) || scrivi;
    if (scrivi)
        ScriviConfigurazione(form.NomeClasse, ini);
}

// For the grids alone, without touching the window's position. The configuration goes by the class
// name passed in, so a frame keeps its columns under its own class rather than that of the form
// around it.
void TXFormGridsAndPosManager::LoadFrameGrids(TFinestraLayout &frameOrForm)
{
    if (!DatiINI().SalvaGriglie)
        return;
    CaricaGriglieComponente(frameOrForm, GetConfigurazione(frameOrForm.NomeClasse));
}

void TXFormGridsAndPosManager::SaveFrameGrids(const TFinestraLayout &frameOrForm)
{
    if (!DatiINI().SalvaGriglie)
        return;
    TIniFile &ini = GetConfigurazione(frameOrForm.NomeClasse);
    // Without a grid that saves its columns nothing has changed in the INI, and the database is
    // not written.
    if (SalvaGriglieComponente(frameOrForm, ini))
        ScriviConfigurazione(frameOrForm.NomeClasse, ini);
}
