#pragma once
// The cases' register behind "Gestione Pratiche": the table of the cases with its opening, the
// new case's defaults, the checks and stamps before a save, the refusal of a case with activities
// and the attachments following the case. Plain C++ the form wraps.

#include <QObject>
#include <QString>
#include <functional>

class IFrameAllegati;
class TDataSet;
class TDMIXCOM;
class TXDatabase;
class TXTable;

enum TEsitoFiltroPratiche { efpInvariato, efpApplicato, efpAgenti };

class TLogicaPratiche : public QObject {
public:
    // The module must outlive the register; db: the company's (the module's when null).
    explicit TLogicaPratiche(TDMIXCOM *modulo, TXDatabase *db = nullptr, QObject *owner = nullptr);

    TXTable *tMain = nullptr;
    // The table's filter as it stood at creation (usually empty).
    QString vFiltroBase;
    // The agents restriction of an agent user; built by InitForm, empty for other users.
    QString FiltroAgenti;
    // The attachments frame of the case, when case attachments are on.
    IFrameAllegati *Allegati = nullptr;

    // The account check of the case (kind, code, destination); false after telling the refusal.
    // By default the activity services' check in mode 1.
    std::function<bool(TDataSet *)> ValidaAnagrafica;
    // Asked before an edit is given up; by default "Confermi abbanodono modifiche ?".
    std::function<bool()> ConfermaAbbandono;
    // Runs after every move of the table (and after a cancel): the form reloads its frames.
    std::function<void()> DopoScorrimento;

    // Year above 0: that case alone, within the user's agents; else the newest cases (none with
    // MaxRecDoc negative) within the user's agents, the last one current. Raises on errors.
    void InitForm(int anno, int numero);
    // After a search of the year's lookup (S its text from FROM on, O its order).
    TEsitoFiltroPratiche ApplicaFiltroRicerca(const QString &S, const QString &O);

    bool AllegatiAttivi() const;
    bool FileStore() const;

    // The table's events, installed by the constructor; public for the form's own uses.
    void NuovaPratica(TDataSet *ds);
    void PrimaDiSalvare(TDataSet *ds);
    void DopoSalvataggio(TDataSet *ds);
    void PrimaDiEliminare(TDataSet *ds);
    void DopoEliminazione(TDataSet *ds);
    void PrimaDiAnnullare(TDataSet *ds);
    // Field rules.
    void ValidaNumero(TDataSet *ds);
    void ValidaTipo(TDataSet *ds);
    void ValidaConto(TDataSet *ds);

private:
    TDMIXCOM *FModulo;
    TXDatabase *FDb;
    bool FEliminaAllegatiDopo = false;
};

// Whether the active CRM user works on suppliers' side only (FlFornitore 1).
bool UtenteFornitoreCRM();
