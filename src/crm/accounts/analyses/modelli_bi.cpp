/*
 * Lets the user settle on one model file and hands it to the desktop's own program. The
 * constructor fills a one-row table with the model named in the CRM parameters, and the edit box
 * and the file picker both write to that row. Confirming reads the row back through Modello, runs
 * the path through ControllaModelloBI, and only then closes the dialog and opens the file. A
 * refusal travels as an exception, so the dialog stays open.
 */
#include "crm/accounts/analyses/modelli_bi.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/xdataset.h"
#include "platform/allegati_eseguibili.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>

// On Windows, "C:\Dati\Custom" gives "C:/Dati/Custom/Lirra/modelli_bi", with or without a final
// separator. An empty folder stays empty rather than becoming a relative path, and nothing here
// checks that the result exists.
QString CartellaModelliBI(const QString &cartellaCustom)
{
    if (cartellaCustom.isEmpty())
        return QString();
    QString c = QDir::fromNativeSeparators(cartellaCustom);
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c + QStringLiteral("Lirra/modelli_bi");
}

// The checks run from the most basic to the most specific, so the first reason found is the one
// told.
QString ControllaModelloBI(const QString &modello)
{
    if (modello.trimmed().isEmpty())
        return QStringLiteral("Attenzione nessun modello selezionato");
    const QFileInfo fi(modello);
    if (!fi.exists())
        return QStringLiteral("Il modello '") + modello + QStringLiteral("' non esiste");
    if (fi.isDir())
        return QStringLiteral("'") + modello + QStringLiteral("' è una cartella, non un modello");
    // Only documents are handed to the desktop: a program or a script is never run from here.
    if (AllegatoEseguibile(fi))
        return QStringLiteral("Il file '") + modello +
               QStringLiteral("' è un programma o uno script e non viene aperto come modello");
    return QString();
}

Tfwlra0023d::Tfwlra0023d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0023d"));
    setWindowTitle(QStringLiteral("Selezione Modelli Business Intelligent"));
    resize(560, 110);
    // May end up null when neither module is there; the models folder is then empty.
    TXDatabase *db = DMIBase ? DMIBase->DatabaseAzienda() : (DMIXCOM() ? DMIXCOM()->Database() : nullptr);
    tPars = new TXMemTable(this);
    tPars->setObjectName(QStringLiteral("tPars"));
    tPars->SetTableName(QStringLiteral("xcom0023d"));
    tPars->SetDatabase(db);
    dsPars = new TXDataSource(this);
    dsPars->SetDataSet(tPars);
    eNomeModello = CasellaCRM(this, dsPars, "NomeModello", QStringLiteral("Modello:"), 10, 14, 380, 70);
    btApri = new QToolButton(this);
    btApri->setObjectName(QStringLiteral("btApri"));
    btApri->setText(QStringLiteral("..."));
    btApri->setToolTip(QStringLiteral("Apri documento collegato"));
    btApri->setGeometry(464, 14, 26, 22);
    connect(btApri, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { ScegliModello(); }); });
    btOk->setGeometry(366, 70, 77, 25);
    btAnnulla->setGeometry(448, 70, 77, 25);
    // Drops the button's existing connections to this dialog, so a click runs btEseguiClick alone
    // and a refused model cannot also close it.
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    tPars->Open();
    // The row must be in insert or edit state before the field is written below.
    if (tPars->IsEmpty())
        tPars->Append();
    else if (tPars->State() != dsEdit && tPars->State() != dsInsert)
        tPars->Edit();
    tPars->FieldByName(QStringLiteral("NomeModello"))->SetAsString(XCOM_Parametri().NomeModello);
    CartellaModelli = CartellaModelliBI(db ? db->PathCustom() : QString());
}

QString Tfwlra0023d::Modello() const
{
    return tPars->FieldByName(QStringLiteral("NomeModello"))->AsString().trimmed();
}

void Tfwlra0023d::ScegliModello()
{
    // File names compare with their case here: both spellings of the extension are offered.
    const QString file = Ui().ChiediFileApertura(QStringLiteral("Apri documento collegato"),
                                                 QStringLiteral("Qlikview file (*.qvw *.QVW)"), CartellaModelli);
    if (file.isEmpty())
        return;
    if (tPars->State() != dsEdit && tPars->State() != dsInsert)
        tPars->Edit();
    tPars->FieldByName(QStringLiteral("NomeModello"))->SetAsString(QDir::toNativeSeparators(file));
}

void Tfwlra0023d::btEseguiClick()
{
    // Brings text still being typed into the row before Modello reads it.
    if (tPars->State() == dsEdit || tPars->State() == dsInsert)
        tPars->UpdateRecord();
    const QString modello = Modello();
    const QString errore = ControllaModelloBI(modello);
    if (!errore.isEmpty())
        throw EXError(errore);
    // The path is already in a local, so opening it needs nothing from the closed dialog.
    done(QDialog::Accepted);
    Ui().ApriFile(modello);
}
