#pragma once
// "Ricerca Documenti": the documents of one type of the movement's account in a date range (by
// default the CRM's years of history up to the working date), from which the user picks the one
// to link.

#include "ui/forms/dialogo_base.h"

class QLineEdit;
class QPushButton;
class TKDBEdit;
class TKDBGriglia;
class TXClientDataSet;
class TXDataSource;
class TXMemTable;

class TFwlra0033d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0033d(QWidget *owner = nullptr);
    ~TFwlra0033d() override;

    // The type, the key to stand on and the account; runs the search at once. Raises when the
    // CRM's connection or the criteria's descriptor is missing.
    void InitForm(int FlTipo, qint64 KDoc, const QString &IdConto, const QString &IdContoTp);
    // "&Ricerca": the search again with the dates as edited.
    void Ricerca();
    // The key of the current row; 0 when there is none.
    qint64 KDocScelto() const;

    TXMemTable *tXcom0033d = nullptr;
    TXDataSource *dsXcom0033d = nullptr;
    TXClientDataSet *QRicerca = nullptr;
    TXDataSource *dsRicerca = nullptr;
    TKDBEdit *eDataDa = nullptr, *eDataA = nullptr, *eIdContoTp = nullptr, *eIdConto = nullptr;
    QLineEdit *eRagioneSociale = nullptr;
    QPushButton *btRicerca = nullptr;
    TKDBGriglia *grRicerca = nullptr;
};

// The search shown modally: the chosen document's key, 0 when the user cancelled or chose none.
qint64 CercaDocumentoKP7(QWidget *owner, int FlTipo, qint64 KDoc, const QString &IdConto, const QString &IdContoTp);
