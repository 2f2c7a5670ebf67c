#pragma once
// The report modules' two dialogs: the choice among a report's template variants ("Selezione tipo
// report") and the assignment of a printer to a report ("Associazione report / stampante").

#include "reports/printing/associazione_report.h"
#include "reports/printing/ricerca_report.h"
#include "ui/forms/dialogo_base.h"

class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;

// The variants' descriptions, the first selected, OK only; a double click is OK. However it is
// closed, the selected entry's progressive is the answer.
class TfdlgSelReports : public TfdlgBaseICO {
    Q_OBJECT

public:
    TfdlgSelReports(QWidget *owner, const QList<TVoceVariante> &voci);
    QListWidget *lbReports = nullptr;
    int Progressivo() const;

private:
    QList<TVoceVariante> FVoci;
};
int SceltaVarianteReport(QWidget *owner, const QList<TVoceVariante> &voci);

// The key's row of ReportsStampanti, written on "&Ok" only.
class TfdlgDefReports : public TfdlgBaseICO {
    Q_OBJECT

public:
    TfdlgDefReports(QWidget *owner, const TChiaveAssociazione &chiave, const QString &stampante, int emulazione,
                    int copie, bool anteprima, bool aghi);
    QLabel *lbStampante = nullptr;
    QSpinBox *edNumeroCopie = nullptr;
    QComboBox *cbTipoStampa = nullptr;
    QComboBox *cbEmulazione = nullptr;

    // Writes the row; the answer's copies and emulation are the row's.
    TEsitoAssociazione Salva();
    // What "&Ok" wrote; not Ok until then.
    const TEsitoAssociazione &Esito() const { return FEsito; }

private:
    TEsitoAssociazione FEsito;
    TChiaveAssociazione FChiave;
    TRigaAssociazione FRiga;
};
TEsitoAssociazione EseguiAssociazioneReport(QWidget *owner, const TChiaveAssociazione &chiave, const QString &stampante,
                                            int emulazione, int copie, bool anteprima, bool aghi);
