// A second client of a test company taking warehouse protocols, run by the warehouse tests as a
// separate process.
//   <company file> <year> <count> <start file>
//     waits for the start file, then takes <count> protocols of <year> and prints one per line;
//     a protocol refused prints "ERRORE".
//   <company file> <class> <count> <start file> matricole
//     the same with the serial counter of the class (no product), step 1.
//   <company file> <year> <count> <start file> fasi
//     the same with the phase-warehouse counter of the year.

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/stock/dmib_mag.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 4)
        return 2;
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), a[0]);
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BMAG")});
    QElapsedTimer attesa;
    attesa.start();
    while (!QFileInfo::exists(a[3])) {
        if (attesa.elapsed() > 30000)
            return 3;
        QThread::msleep(2);
    }
    db.Open();
    if (a.value(4) == QLatin1String("matricole")) {
        TDMIBMat matricole;
        matricole.SetDatabase(&db);
        for (int i = 0, quanti = a[2].toInt(); i < quanti; ++i) {
            try {
                std::printf("%d\n", matricole.GetProgressivo(QString(), a[1], 0, 1));
            } catch (const std::exception &) {
                std::printf("ERRORE\n");
            }
        }
        std::fflush(stdout);
        return 0;
    }
    TDMIBMag modulo;
    modulo.SetDatabase(&db);
    const int anno = a[1].toInt();
    if (a.value(4) == QLatin1String("fasi")) {
        TDMIBClv cicli;
        cicli.SetDatabase(&db);
        for (int i = 0, quanti = a[2].toInt(); i < quanti; ++i) {
            int numero = 0;
            if (cicli.CLV_SetProtocolloMagazzino(anno, 0, numero))
                std::printf("%d\n", numero);
            else
                std::printf("ERRORE\n");
        }
        std::fflush(stdout);
        return 0;
    }
    const int quanti = a[2].toInt();
    for (int i = 0; i < quanti; ++i) {
        int numero = 0;
        if (modulo.SetProtocolloMagazzino(anno, 0, numero))
            std::printf("%d\n", numero);
        else
            std::printf("ERRORE\n");
    }
    std::fflush(stdout);
    return 0;
}
