#pragma once
// The report parameter dialog: a code range with descriptions, a print type and an ordering,
// driven by a TRPTParams record.

#include "ui/forms/dialogo_base.h"

#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class TDataSet;
class TKEdit;
class TXQuery;
class TXTable;
class TXZEVPanel;

struct TRPTParams {
    QString Titolo;
    QString Da;
    QString A;
    int OrderBy = -1;
    QString OrderByDSC;
    QString OrderByString;
    QString OrderByPrefisso;
    int TipoStampa = -1;
    QString TipoStampaDSC;
    TDataSet *DSRicerca = nullptr;  // a TXTable or a TXlkTable
    QString NCRicerca;
    // The codes' search descriptor ("MODULE|Name") when the table's dictionary gives none.
    QString DescrittoreRicerca;
    // A condition (SQL without "WHERE") the code searches and descriptions add, worked out from the
    // print kind chosen at that moment: the codes offered follow the kind.
    std::function<QString(int tipoStampa)> CondizioneRicerca;
};

void InizializzaRPTParams(TRPTParams &p);
// Runs the dialog; when confirmed writes back Da, A, OrderBy, TipoStampa and OrderByString.
bool EseguiRptParam(QWidget *owner, TRPTParams &p);

// --- the dialog's rules, without widgets

// The ORDER BY of the chosen ordering: the fields of the table's first index ("A;B"; empty when the
// table has none, then the first field beginning with "ID"), the first "DS" field in front for an
// ordering other than the first, each with the prefix; fields separated by "," alone. Empty for a
// negative ordering or when no field is found.
QString ClausolaOrderBy(int orderBy, const QString &campiIndice, const QStringList &campiTabella,
                        const QString &prefisso);
// The placeholder the description query ends with.
inline const QString SegnapostoRicerca = QStringLiteral("[Parametro]");
// The description query of a typed code: the query's final placeholder becomes the code as a quoted
// literal, or for a numeric code the number in SQL form. Empty (no query) for a numeric code that
// does not read as a number, or a query without the placeholder at its end.
// A condition, when given, joins the query's own before the code's.
QString SQLDescrizioneCodice(const QString &sqlRic, bool numerica, const QString &codice,
                             const QString &condizione = QString());
// Whether a code of a numeric field reads as a number (the check of "&Esegui").
bool CodiceNumericoValido(const QString &codice);
// The text shortened to the width by the measure: empty when "..." alone does not fit.
QString TroncaTestoCon(int larghezza, const QString &testo, const std::function<int(const QString &)> &misura);

class TFdlgRptParam : public TfdlgBase {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFdlgRptParam(QWidget *owner = nullptr);
    ~TFdlgRptParam() override;

    TXZEVPanel *Limiti = nullptr, *CTipoStampa = nullptr, *COrdinamento = nullptr, *Fine = nullptr;
    QLabel *Image1 = nullptr;
    TKEdit *edDaCodice = nullptr, *edACodice = nullptr;
    QLabel *dsDaCodice = nullptr, *dsACodice = nullptr;
    QFrame *Linea = nullptr;
    QComboBox *cbTipoStampa = nullptr, *cbOrdinamento = nullptr;
    std::unique_ptr<TXQuery> qTemp;
    // The component named "TRicerca": the table of the codes.
    std::unique_ptr<TXTable> tRicerca;

    QString Codice[2];
    QString SQLRic;
    QString DefRic_File;
    bool Numerica = false;
    std::function<QString(int tipoStampa)> CondizioneRicerca;
    // The condition of the kind chosen now; empty without one.
    QString CondizioneCorrente() const;

    virtual QString TroncaTesto(int larghezza, const QString &testo);

    // The steps of EseguiRptParam before showing: the table, the panels, the description query and
    // the first descriptions.
    void Prepara(TRPTParams &p);
    // The record's answers after a confirmed showing.
    void Restituisci(TRPTParams &p);
    // Describes the code of an edit (1 "Da", 2 "A") when it changed.
    void DescriviCodice(TKEdit *edit);

    void accept() override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void DescriviDaRicerca(TKEdit *edit);
    QLabel *EtichettaDi(const TKEdit *edit) const;
    int LarghezzaClient() const;
};
