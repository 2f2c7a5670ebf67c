#include "crm/activities/editor/ricerca_documenti.h"

#include "base/errori.h"
#include "crm/activities/editor/documenti_kp7.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_dialoghi.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace
{

TKDBEdit *Casella(QWidget *d, TXDataSource *ds, const char *campo, const QString &etichetta, int x, int y, int w)
{
    auto *e = new TKDBEdit(d);
    e->setObjectName(QStringLiteral("e") + QLatin1String(campo));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setGeometry(x + 90, y, w, 21);
    auto *l = new TKLabel(etichetta, d);
    l->move(x, y + 3);
    l->SetFocusControl(e);
    return e;
}

TXDatabase *Connessione()
{
    TDMIXCOM *m = DMIXCOM();
    if (!m || !m->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    return m->Database();
}

} // namespace

TFwlra0033d::TFwlra0033d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0033d"));
    setWindowTitle(QStringLiteral("Ricerca Documenti"));
    resize(560, 400);
    tXcom0033d = new TXMemTable(this);
    tXcom0033d->setObjectName(QStringLiteral("tXcom0033d"));
    tXcom0033d->SetTableName(QStringLiteral("xcom0033d"));
    dsXcom0033d = new TXDataSource(this);
    dsXcom0033d->SetDataSet(tXcom0033d);

    eIdContoTp = Casella(this, dsXcom0033d, "IdContoTp", QStringLiteral("Conto:"), 12, 12, 30);
    eIdConto = Casella(this, dsXcom0033d, "IdConto", QString(), 50, 12, 80);
    eRagioneSociale = new QLineEdit(this);
    eRagioneSociale->setObjectName(QStringLiteral("eRagioneSociale"));
    eRagioneSociale->setReadOnly(true);
    eRagioneSociale->setFocusPolicy(Qt::NoFocus);
    eRagioneSociale->setGeometry(226, 12, 320, 21);
    for (TKDBEdit *e : {eIdContoTp, eIdConto}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    eDataDa = Casella(this, dsXcom0033d, "DataDa", QStringLiteral("Dalla Data:"), 12, 40, 90);
    eDataA = Casella(this, dsXcom0033d, "DataA", QStringLiteral("Alla Data:"), 210, 40, 90);
    btRicerca = new QPushButton(QStringLiteral("&Ricerca"), this);
    btRicerca->setObjectName(QStringLiteral("btRicerca"));
    btRicerca->setAutoDefault(false);
    btRicerca->setGeometry(420, 38, 90, 25);
    connect(btRicerca, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Ricerca(); }); });

    QRicerca = new TXClientDataSet(this);
    QRicerca->setObjectName(QStringLiteral("QRicerca"));
    QRicerca->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    dsRicerca = new TXDataSource(this);
    dsRicerca->SetDataSet(QRicerca);
    dsRicerca->AutoEdit = false;
    grRicerca = new TKDBGriglia(this);
    grRicerca->setObjectName(QStringLiteral("grRicerca"));
    grRicerca->SetOptions((grRicerca->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) |
                          dgRowSelect | dgAlwaysShowSelection);
    grRicerca->SetDataSource(dsRicerca);
    for (const auto &[campo, titolo, w] : {std::tuple{"Anno", "Anno", 50}, {"DataDocumento", "Data Docum.", 90},
                                          {"Numero", "Numero", 80}, {"Serie", "Serie ", 50},
                                          {"IdCausale", "Causale", 60}}) {
        TColonnaGriglia &c = grRicerca->Columns().Add(QString::fromLatin1(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = w;
    }
    grRicerca->Loaded();
    grRicerca->setGeometry(12, 72, 536, 280);
    // A double click picks the row, as "&Esegui" does.
    grRicerca->OnDblClick = [this](TKDBGriglia *) {
        ProteggiEvento([this] {
            if (KDocScelto() != 0)
                accept();
        });
    };

    btOk->setText(QStringLiteral("&Esegui"));
    btAnnulla->setText(QStringLiteral("&Annulla"));
    btOk->setGeometry(386, 362, 77, 25);
    btAnnulla->setGeometry(471, 362, 77, 25);
}

TFwlra0033d::~TFwlra0033d() { grRicerca->SetDataSource(nullptr); }

void TFwlra0033d::InitForm(int FlTipo, qint64 KDoc, const QString &IdConto, const QString &IdContoTp)
{
    TXDatabase *db = Connessione();
    tXcom0033d->Close();
    tXcom0033d->SetDatabase(db);
    tXcom0033d->Open();
    const TDateTime oggi = UtenteCorrente().Data;
    const auto campo = [this](const char *n) { return tXcom0033d->FieldByName(QString::fromLatin1(n)); };
    campo("FlTipoDocumento")->SetAsInteger(FlTipo);
    campo("KDoc")->SetAsVariant(QVariant::fromValue<qint64>(KDoc));
    campo("IdContoTp")->SetAsString(IdContoTp);
    campo("IdConto")->SetAsString(IdConto);
    campo("DataDa")->SetAsDateTime(DataInizioRicercaDocumenti(oggi, XCOM_Parametri().AnniFlusso));
    campo("DataA")->SetAsDateTime(oggi);
    eRagioneSociale->setText(
        db->ValoreSQL(QStringLiteral("SELECT RagioneSociale FROM vXCOM_Anagrafiche WHERE IdContoTp = ") +
                      QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") + QuotedStrN(IdConto) +
                      QStringLiteral(" AND IdDestinazione = 0"))
            .toString());
    Ricerca();
    if (KDoc > 0)
        QRicerca->Locate(QStringLiteral("KDoc"), QVariant::fromValue<qint64>(KDoc), {});
}

void TFwlra0033d::Ricerca()
{
    // The date being typed counts.
    tXcom0033d->UpdateRecord();
    const auto campo = [this](const char *n) { return tXcom0033d->FieldByName(QString::fromLatin1(n)); };
    TXDatabase *db = tXcom0033d->Database() ? tXcom0033d->Database() : Connessione();
    const QString sql =
        SQLRicercaDocumenti(campo("FlTipoDocumento")->AsInteger(), campo("IdContoTp")->AsString(),
                            campo("IdConto")->AsString(), campo("DataDa")->IsNull() ? 0 : campo("DataDa")->AsDateTime(),
                            campo("DataA")->IsNull() ? 0 : campo("DataA")->AsDateTime(), db->TipoDataBase());
    QRicerca->Close();
    // A type without a header table has nothing to search.
    if (sql.isEmpty())
        return;
    QRicerca->SetDBConnection(db);
    QRicerca->SetCommandText(sql);
    QRicerca->Open();
}

qint64 TFwlra0033d::KDocScelto() const
{
    if (!QRicerca->Active() || QRicerca->IsEmpty())
        return 0;
    return QRicerca->FieldByName(QStringLiteral("KDoc"))->AsLargeInt();
}

qint64 CercaDocumentoKP7(QWidget *owner, int FlTipo, qint64 KDoc, const QString &IdConto, const QString &IdContoTp)
{
    std::unique_ptr<TFwlra0033d> d(CreaDialogo<TFwlra0033d>(owner));
    d->InitForm(FlTipo, KDoc, IdConto, IdContoTp);
    if (d->exec() != QDialog::Accepted)
        return 0;
    return d->KDocScelto();
}
