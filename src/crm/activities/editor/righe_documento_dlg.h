#pragma once
// "Righe Doc": the rows of one suite document, on the grid of its kind (delivery notes, invoices,
// orders, offers); orders and offers show what is left to deliver and the row's state.

#include "crm/activities/editor/documenti_kp7.h"
#include "crm/activities/views/griglie_crm.h"
#include "ui/forms/dialogo_base.h"

#include <memory>

class TKDBGriglia;
class TXClientDataSet;
class TXDataSource;

class Tfwlra0049d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0049d(QWidget *owner = nullptr);
    ~Tfwlra0049d() override;

    // Reads the rows of document KdocT of type TipoDoc and shows its kind's grid; a type without
    // rows shows no grid.
    void InitFormRighe(int TipoDoc, qint64 KdocT);

    TXClientDataSet *qRighe = nullptr;
    TXDataSource *dsRighe = nullptr;
    TKDBGriglia *grBolle = nullptr, *grFatture = nullptr, *grOrdini = nullptr, *grOfferte = nullptr;
    // The grid shown; null for none.
    TKDBGriglia *GrigliaAttiva() const;

private:
    TGrigliaRighe FGriglia = TGrigliaRighe::Nessuna;
    std::unique_ptr<TValoriDizionario> FStati;
};

// The rows dialog, modal, owned by `owner`.
void MostraRigheDocumento(QWidget *owner, int TipoDoc, qint64 KdocT);
