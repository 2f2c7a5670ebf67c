// The CRM module's configuration: choosing an area of 200 keys in the dialog (its controls laid
// out, bound and loaded, its previous values read) against creating the same widgets, bound to the
// same fields, in a plain loop.

#include "coppia_tempi.h"

#include "crm/ditta_crm.h"
#include "crm/lists/tables/dlg_configurazione.h"
#include "data/dataset.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace
{

// The descriptor, the comparison loop and the published count all use this number, so both sides
// handle the same keys.
constexpr int kChiavi = 200;

// Every fifth key a check box, the others text edits; all of level 1.
QString Descrittore()
{
    QString testo = QStringLiteral("_VERSIONE_=1\nConfigurazione=0|6|0|0|1|0|||0|0|0|0|0|||||Prova\n");
    // Remainder 4 picks 4, 9 and so on up to 199, giving 40 Flag keys and 160 Chiave keys. The
    // comparison loop below repeats this test, and the two must agree, or it would bind widgets to
    // fields the descriptor does not define.
    for (int i = 0; i < kChiavi; ++i)
        testo += i % 5 == 4 ? QStringLiteral("Flag%1=1|0|0|1|1|0|||0|3|1|0|0||0|||Opzione %1\n").arg(i)
                            : QStringLiteral("Chiave%1=0|20|0|1|1|0|||0|0|1|0|0|||||Chiave numero %1\n").arg(i);
    return testo;
}

void BM_Configurazione_Area(benchmark::State &st)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("CFG_WLRA01.defm")));
    if (!f.open(QIODevice::WriteOnly))
        return st.SkipWithError("descrittore");
    f.write(Descrittore().toUtf8());
    // Closing writes out the buffered text before anything else reads the file.
    f.close();
    DittaCRM ditta(false, QString(), "ConfigurazioneArea");
    ditta.Db.SetPathDizionario(dir.path() + QLatin1Char('/'));
    QString opzioni;
    // Steps of 5 touch keys 0, 5 and so on up to 195, so 40 text keys get a stored value and no
    // Flag key does.
    for (int i = 0; i < kChiavi; i += 5)
        opzioni += QStringLiteral("Chiave%1=valore %1\r\n").arg(i);
    ditta.Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('WLRA', '01', '") +
                 opzioni + QStringLiteral("');"));
    UtenteCorrente().Moduli.SetText(QStringLiteral("WLRA"));

    TfdlgWLRA_Configurazione dlg;
    dlg.SetDatabaseDitta(&ditta.Db);
    dlg.vvCampiVisibili[0] = true;
    dlg.resize(1000, 700);
    dlg.show();
    dlg.CaricaOrdinamento();
    dlg.CaricaAree();
    QTreeWidgetItem *nodo = dlg.TVModuli->topLevelItem(0);
    if (!nodo)
        return st.SkipWithError("nessuna area");

    TXMemTable tabella;
    tabella.SetDatabase(&ditta.Db);
    tabella.SetTableName(QStringLiteral("CFG_WLRA01"));
    tabella.Open();
    // Declared after the table and before the panel, so that on return the bound widgets go first,
    // then the source, then the table.
    TDataSource ds;
    ds.SetDataSet(&tabella);
    QWidget pannello;
    pannello.resize(800, 200 * 24);
    pannello.show();
    const auto ciclo = [&] {
        // Deleting the previous round's widgets is part of the timed work. Only direct children
        // are listed, because each one deletes its own children and a recursive list would delete
        // those twice.
        qDeleteAll(pannello.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        int top = 8;
        for (int i = 0; i < kChiavi; ++i) {
            QWidget *w;
            if (i % 5 == 4) {
                auto *c = new TKDBCheckBox(&pannello);
                c->setText(QStringLiteral("Opzione %1").arg(i));
                c->SetDataSource(&ds);
                c->SetDataField(QStringLiteral("Flag%1").arg(i));
                w = c;
            } else {
                auto *e = new TKDBEdit(&pannello);
                e->SetDataSource(&ds);
                e->SetDataField(QStringLiteral("Chiave%1").arg(i));
                w = e;
                auto *l = new QLabel(QStringLiteral("Chiave numero %1:").arg(i), &pannello);
                l->setGeometry(10, top + 4, 186, 21);
                l->show();
            }
            w->setGeometry(200, top, 150, 21);
            w->show();
            top += 24;
        }
        // Pending layout and paint events are handled inside the timing, as they are on the
        // dialog's side.
        QApplication::processEvents();
    };
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(st, [&] {
            dlg.TVModuliChange(nodo);
            QApplication::processEvents();
        }, ciclo);
    tempi.Pubblica(st, kChiavi);
    // The current user is global, so it goes back to its default for the benchmarks that follow.
    UtenteCorrente() = TUtenteCorrente();
}
BENCHMARK(BM_Configurazione_Area)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
