#pragma once
// The export dialog of the previews: the kind (among those with a device), the file, the page range
// when the preview shows a report archive, and whether to open the file at the end.

#include "reports/output/esportazione_report.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The kinds' captions and extensions, in kind order. Excel writes workbooks ("xlsx"): Excel warns
// about a workbook whose name says ".xls".
struct TTipoEsportazioneDialogo {
    TXRbExportType Tipo;
    const char *Didascalia;
    const char *Estensione;
};
const TTipoEsportazioneDialogo &DatiTipoEsportazione(TXRbExportType tipo);
// The save dialog's filter for the kind: its caption and extension, then every file.
QString FiltroTipoEsportazione(TXRbExportType tipo);
// Folder, separator, document name, dot, extension. The characters a file name cannot hold in the
// document name ("/", "\\", ":", "*", "?", '"', "<", ">", "|") become "_", so a name never leads
// into another folder.
QString NomeFileEsportazione(const QString &cartella, const QString &documento, TXRbExportType tipo);

class TFXPrintExport : public QDialog {
    Q_OBJECT
public:
    // The kinds listed, in kind order, are those given (the registry's devices).
    TFXPrintExport(QWidget *owner, const QList<TXRbExportType> &tipi);

    QString DocumentName() const { return FDocumentName; }
    // Recomputes the file name.
    void SetDocumentName(const QString &nome);
    QString PathDocumenti() const { return FPathDocumenti; }
    void SetPathDocumenti(const QString &cartella);
    // The kind chosen; false when the list is empty.
    bool HaTipo() const;
    TXRbExportType DeviceType() const;
    void SetDeviceType(TXRbExportType tipo);

    QString NomeFile() const;
    void SetNomeFile(const QString &file);
    // The page range fields, hidden until shown with the archive's page count: 1 to the count.
    void MostraPagine(int conteggio);
    bool PagineVisibili() const;
    int DaPagina() const;
    int APagina() const;
    bool Visualizza() const;
    // "Visualizza file al termine" as the user left it at the last export confirmed; the next
    // dialog opens with it.
    static bool &VisualizzaPrecedente();

    QComboBox *ListaTipi() const { return FTipi; }
    QLineEdit *EditFile() const { return FFile; }
    QPushButton *PulsanteFile() const { return FSfoglia; }
    QSpinBox *EditDa() const { return FDa; }
    QSpinBox *EditA() const { return FA; }
    QCheckBox *CheckVisualizza() const { return FVisualizza; }
    QPushButton *PulsanteOk() const { return FOk; }

private:
    void AggiornaNomeFile();
    void ScegliFile();
    void Conferma();

    QString FPathDocumenti;
    QString FDocumentName;
    QComboBox *FTipi;
    QLineEdit *FFile;
    QPushButton *FSfoglia;
    QLabel *FEtDa, *FEtA;
    QSpinBox *FDa, *FA;
    QCheckBox *FVisualizza;
    QPushButton *FOk, *FAnnulla;
};
