// The test window of the control family, bound to a temporary company, photographed for the
// documentation: run it under Xvfb with the file to write (see docs/comandi.md).

#include "ui/controls/azienda_schede.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/edit_k.h"
#include "ui/controls/guida_finestre.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/pannelli.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
// T needs a constructor taking only the parent, which then owns the control. Coordinates are
// relative to that parent, not to the window.
template <class T>
T *Metti(QWidget *genitore, int x, int y, int w, int h)
{
    auto *c = new T(genitore);
    c->setGeometry(x, y, w, h);
    return c;
}

// Callers pass the same y as the control beside it; the 4 pixels added here bring the text down
// towards the middle of a field 24 high.
TKLabel *Etichetta(QWidget *genitore, const QString &testo, int x, int y, QWidget *controllo)
{
    auto *l = new TKLabel(testo, genitore);
    l->move(x, y + 4);
    l->SetFocusControl(controllo);
    return l;
}
} // namespace

// Builds the window, opens the tables and leaves the rest to three timers run by the event loop.
// The exit code is 0 when the picture is saved, 1 when saving fails or an exception is caught, 2
// when the file name is missing.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Checked after QApplication is built, because Qt takes its own options out of argc and argv;
    // what remains in argv[1] is the output file.
    if (argc < 2) {
        std::fprintf(stderr, "uso: finestra_controlli <file.png>\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // The module and the two focus settings, which are global, are prepared before the first
    // control exists.
    InizializzaModuloControlli();
    TipoFocus = 2;
    ColoreFocus = QColor(Qt::red);

    try {
        UiScriptata ui;
        AziendaSchede azienda;
        auto categorie = azienda.Tabella(QStringLiteral("Categorie"));
        auto schede = azienda.Tabella(QStringLiteral("Schede"));
        // Tables and sources are declared before the window, so on leaving the block the window
        // and its child controls are destroyed first, while the sources they are bound to still
        // exist.
        TDataSource lista, sorgente;
        lista.SetDataSet(categorie.get());
        sorgente.SetDataSet(schede.get());

        QWidget finestra;
        finestra.setWindowTitle(QStringLiteral("Controlli - finestra di prova"));
        finestra.setGeometry(40, 40, 560, 430);

        auto *nav = new TDBNavigatore(&finestra);
        nav->move(10, 10);
        nav->SetDataSource(&sorgente);

        auto *scheda = Metti<TKDBEdit>(&finestra, 120, 50, 100, 24);
        scheda->SetDataSource(&sorgente);
        scheda->SetDataField(QStringLiteral("IdScheda"));
        Etichetta(&finestra, QStringLiteral("Scheda"), 10, 50, scheda);

        // This field and the combo beside it are bound to the same IdCategoria of the current
        // record: one shows the code, the other the description.
        auto *codice = Metti<TKDBEdit>(&finestra, 120, 82, 100, 24);
        codice->SetDataSource(&sorgente);
        codice->SetDataField(QStringLiteral("IdCategoria"));
        Etichetta(&finestra, QStringLiteral("Categoria"), 10, 82, codice);
        // The combo works with two sources. The list source supplies the rows, matched by
        // IdCategoria and shown by Descrizione, while the data source holds the record whose
        // IdCategoria is displayed.
        auto *categoria = Metti<TKDBLUCombo>(&finestra, 230, 82, 150, 24);
        categoria->SetListSource(&lista);
        categoria->SetKeyField(QStringLiteral("IdCategoria"));
        categoria->SetListField(QStringLiteral("Descrizione"));
        categoria->SetDataSource(&sorgente);
        categoria->SetDataField(QStringLiteral("IdCategoria"));

        auto *stato = Metti<TKComboBox>(&finestra, 120, 114, 100, 24);
        stato->SetStyle(TKComboBox::csDropDownList);
        stato->SetDataSource(&sorgente);
        stato->SetDataField(QStringLiteral("Stato"));
        Etichetta(&finestra, QStringLiteral("Stato"), 10, 114, stato);

        auto *attivo = Metti<TKDBCheckBox>(&finestra, 230, 114, 100, 24);
        attivo->setText(QStringLiteral("Attiva"));
        // The field holds text, so the box needs to be told which values stand for its two states:
        // S for checked, N for unchecked.
        attivo->SetValueChecked(QStringLiteral("S"));
        attivo->SetValueUnchecked(QStringLiteral("N"));
        attivo->SetDataSource(&sorgente);
        attivo->SetDataField(QStringLiteral("Attivo"));

        auto *segreto = Metti<TKDBEdit>(&finestra, 120, 146, 100, 24);
        segreto->SetDataSource(&sorgente);
        segreto->SetDataField(QStringLiteral("Segreto"));
        Etichetta(&finestra, QStringLiteral("Parola chiave"), 10, 146, segreto);

        auto *note = Metti<TKDBMemo>(&finestra, 120, 178, 260, 60);
        note->SetDataSource(&sorgente);
        note->SetDataField(QStringLiteral("Note"));
        Etichetta(&finestra, QStringLiteral("Note"), 10, 178, note);

        auto *pannello = Metti<TXZEVPanel>(&finestra, 10, 250, 540, 130);
        pannello->setFrameShape(QFrame::StyledPanel);
        // From here positions count from the panel, which sits at 10, 250: x 110 and y 10 fall at
        // 120, 260 in the window, in line with the column of fields above.
        auto *dal = Metti<TDataEdit>(pannello, 110, 10, 90, 24);
        dal->SetFormato(deLungo);
        Etichetta(pannello, QStringLiteral("Dal"), 10, 10, dal);
        auto *importo = Metti<TNumEdit>(pannello, 110, 42, 90, 24);
        importo->SetFormato(neDecimale);
        importo->SetDecimali(2);
        importo->SetAsFloat(1234.5);
        Etichetta(pannello, QStringLiteral("Importo"), 10, 42, importo);
        auto *libero = Metti<TKEdit>(pannello, 110, 74, 90, 24);
        libero->setText(QStringLiteral("testo"));
        // The same text is read back through Aiuto() further down to build the mini help, so
        // changing it here changes the photograph too.
        libero->SetAiuto(QStringLiteral("Codice libero|F9 per cercarlo"));
        Etichetta(pannello, QStringLiteral("Codice"), 10, 74, libero);
        auto *box = Metti<TXZEVScrollBox>(pannello, 220, 10, 300, 110);
        auto *info = new TKLabel(QStringLiteral("Pannello e scroll box sullo sfondo del genitore"), box->Contenuto());
        info->move(4, 4);

        auto *chiudi = new TKPulsante(QStringLiteral("&Chiudi"), &finestra);
        chiudi->move(465, 392);
        QObject::connect(chiudi, &QAbstractButton::clicked, &finestra, &QWidget::close);

        // The tables open once every control is bound. Categorie goes first, so the combo's list
        // has its rows before the first Schede record arrives.
        categorie->Open();
        schede->Open();
        scheda->kSetReadOnly(true);
        finestra.show();
        // The focus once the window is on the screen: its frame shows around the field.
        QTimer::singleShot(150, [&] {
            // A bare Xvfb has no window manager to activate windows, and Qt gives a widget real
            // focus only inside the active window, hence the explicit activation before setFocus.
            finestra.activateWindow();
            QApplication::setActiveWindow(&finestra);
            libero->setFocus(Qt::TabFocusReason);
        });

        // The mini help of the focused field, as F1 shows it (here without waiting for it).
        auto *aiuto = new TFKMiniHelp(libero, libero->Aiuto(), 0);
        // The delays form a sequence: focus at 150 ms, help at 400, picture at 1200. The help must
        // come after the focus, and the last gap leaves time for painting.
        QTimer::singleShot(400, [&] { aiuto->show(); });
        QTimer::singleShot(1200, [&] {
            // Window 0 is the whole screen, so the help is photographed even where it lies outside
            // the main window. That window ends at 600, 470, and the crop of 640 by 620 keeps a
            // margin to its right and below.
            const QPixmap foto = QGuiApplication::primaryScreen()->grabWindow(0);
            const bool ok = foto.copy(0, 0, 640, 620).save(file);
            aiuto->close();
            QApplication::exit(ok ? 0 : 1);
        });
        // The loop runs inside the block because the timers capture its locals by reference. The
        // value given to QApplication::exit is what comes back here.
        return app.exec();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
