// The availability over time on the demo company: the wall panel's past-due commitment counts on
// the working date, its commitments and orders of the next months each give a day, and its
// provisional commitment counts only when asked for.

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"
#include "warehouse/disponibilita/frame_disponibilita.h"
#include "warehouse/stock/dmib_mag.h"

#include <QApplication>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

class DisponibilitaTempoDemo : public ProvaSuDemo<DisponibilitaTempoDemo>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Db = Connessioni->Azienda.get();
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        UtenteCorrente().Data = Date();
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    }
    void TearDown() override
    {
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // The day records of the panel's analysis: date and availability, in date order.
    QList<QPair<QDate, double>> Giorni(int provvisori)
    {
        QWidget ospite;
        auto *frame = TXFrame::CreateFrame<TfDlgAnDispTempofr>(&ospite);
        frame->SetDatabase(Db);
        EXPECT_TRUE(frame->InitFrame(nullptr, QStringLiteral("LED-P60"), provvisori, true));
        TDlgAnDispParametri p;
        InitDlgAnDispParametri(p);
        p.IdProdotto = QStringLiteral("LED-P60");
        EXPECT_TRUE(frame->InitParametri(p));
        frame->CambiaVisualizzazione(true);
        QList<QPair<QDate, double>> r;
        TXCustomClientDataSet *d = frame->cdsDati;
        for (d->First(); !d->Eof(); d->Next())
            r << qMakePair(QDateDaData(d->FieldByName(QStringLiteral("DataConsegna"))->AsDateTime()),
                           d->FieldByName(QStringLiteral("_Disponibile"))->AsFloat());
        delete frame;
        return r;
    }

    std::unique_ptr<TConnessioniDemo> Connessioni;
    TXDatabase *Db = nullptr;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
};

TEST_F(DisponibilitaTempoDemo, IlPannelloNeiProssimiMesi)
{
    UiScriptata ui;
    const QList<QPair<QDate, double>> giorni = Giorni(0);
    ASSERT_GE(giorni.size(), 5);
    // Nothing before today: the past-due commitment is on the working date.
    EXPECT_EQ(giorni.first().first, QDate::currentDate());
    const QDate mese = QDate::currentDate().addMonths(1);
    QList<QDate> date;
    for (const auto &g : giorni)
        date << g.first;
    for (const QDate &d : {QDate(mese.year(), mese.month(), 10), QDate(mese.addMonths(1).year(), mese.addMonths(1).month(), 5),
                           QDate(mese.addMonths(2).year(), mese.addMonths(2).month(), 3)})
        EXPECT_TRUE(date.contains(d)) << d.toString(Qt::ISODate).toStdString();
    // The provisional commitment of 5 lowers the days from its own.
    const QList<QPair<QDate, double>> conProvvisori = Giorni(1);
    EXPECT_DOUBLE_EQ(conProvvisori.last().second, giorni.last().second - 5);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

} // namespace
