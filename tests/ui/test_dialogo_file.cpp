// The program's file dialogs: their list in Italian whatever the system's settings, and the
// questions for a file to open or to write.

#include "ui/dialogo_file.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Runs `passo` on the next modal file dialog, once it is on screen.
template <class F> void AlProssimoDialogo(F passo)
{
    auto *t = new QTimer(qApp);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [t, passo] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        t->stop();
        t->deleteLater();
        passo(d);
    });
    t->start();
}

// A folder with a file of 1536 bytes written on 5 March 2024 at 10:20 and a subfolder.
struct CartellaProva {
    QTemporaryDir dir;
    QString file;
    CartellaProva()
    {
        file = dir.filePath(QStringLiteral("offerta.txt"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(1536, 'x'));
        f.flush();
        f.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(10, 20)), QFileDevice::FileModificationTime);
        f.close();
        QDir(dir.path()).mkdir(QStringLiteral("Archivio"));
    }
};
}  // namespace

TEST(DialogoFile, ElencoScrittoInItaliano)
{
    CartellaProva c;
    QFileDialog d(nullptr, QStringLiteral("Aggiungi allegato"), c.dir.path());
    d.setOption(QFileDialog::DontUseNativeDialog);
    PreparaDialogoFile(d);
    QAbstractProxyModel *elenco = d.proxyModel();
    ASSERT_NE(elenco, nullptr);
    auto *file = qobject_cast<QFileSystemModel *>(elenco->sourceModel());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->rowCount(file->index(c.dir.path())) == 2; }));
    const auto cella = [&](const QString &nome, int colonna) {
        return elenco->mapFromSource(file->index(c.dir.filePath(nome)).siblingAtColumn(colonna)).data().toString();
    };
    EXPECT_EQ(cella(QStringLiteral("offerta.txt"), 1), QStringLiteral("1,50 KiB"));
    EXPECT_EQ(cella(QStringLiteral("offerta.txt"), 3), QStringLiteral("05/03/24 10:20"));
    EXPECT_EQ(cella(QStringLiteral("Archivio"), 1), QString());
    EXPECT_EQ(cella(QStringLiteral("Archivio"), 2), QStringLiteral("Cartella"));
    EXPECT_EQ(cella(QStringLiteral("offerta.txt"), 0), QStringLiteral("offerta.txt"));
}

// The questions show the prepared dialog; the file chosen comes back, nothing when cancelled.
TEST(DialogoFile, DomandeDaAprireEDaSalvare)
{
    CartellaProva c;
    struct Caso {
        bool salva, conferma;
        QString scelta, atteso;
    };
    const QString nuovo = c.dir.filePath(QStringLiteral("clienti.xlsx"));
    for (const Caso &k : {Caso{false, true, c.file, c.file}, Caso{false, false, c.file, QString()},
                          Caso{true, true, nuovo, nuovo}}) {
        SCOPED_TRACE(k.scelta.toStdString() + (k.salva ? " salva" : " apri"));
        QFileDialog::AcceptMode modo = QFileDialog::AcceptOpen;
        bool preparato = false;
        QString titolo;
        AlProssimoDialogo([&, k](QFileDialog *d) {
            modo = d->acceptMode();
            preparato = d->proxyModel() != nullptr;
            titolo = d->windowTitle();
            if (!k.conferma) {
                d->reject();
                return;
            }
            // The name goes into the name box and the dialog's own button is clicked: selectFile
            // leaves a name box that already has the focus as it is, and a key in that box may be
            // taken by the completion list the folder's background reading opens.
            auto *nome = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            auto *pulsanti = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            ASSERT_NE(nome, nullptr);
            ASSERT_NE(pulsanti, nullptr);
            QPushButton *conferma = nullptr;
            for (QAbstractButton *b : pulsanti->buttons())
                if (pulsanti->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    conferma = qobject_cast<QPushButton *>(b);
            ASSERT_NE(conferma, nullptr);
            nome->setText(QFileInfo(k.scelta).fileName());
            if (nome->completer() && nome->completer()->popup())
                nome->completer()->popup()->hide();
            QTest::mouseClick(conferma, Qt::LeftButton);
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog did not take the name " << nome->text().toStdString();
                d->reject();
            }
        });
        const QString scelto =
            k.salva ? ChiediFileDaSalvare(nullptr, QStringLiteral("Esporta"), nuovo, QStringLiteral("Excel (*.xlsx)"))
                    : ChiediFileDaAprire(nullptr, QStringLiteral("Apri"), c.dir.path(), QStringLiteral("Tutti i file (*)"));
        EXPECT_EQ(scelto, k.atteso);
        EXPECT_EQ(modo, k.salva ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_TRUE(preparato);
        EXPECT_EQ(titolo, k.salva ? QStringLiteral("Esporta") : QStringLiteral("Apri"));
    }
}

// Several files at once, in the order chosen; the filter takes names whatever their case.
TEST(DialogoFile, PiuFileDaAprire)
{
    CartellaProva c;
    QFile(c.dir.filePath(QStringLiteral("LISTINO.HTML"))).open(QIODevice::WriteOnly);
    QFile(c.dir.filePath(QStringLiteral("nota.doc"))).open(QIODevice::WriteOnly);
    QStringList elencati;
    QFileDialog::FileMode modo = QFileDialog::AnyFile;
    AlProssimoDialogo([&](QFileDialog *d) {
        modo = d->fileMode();
        auto *vista = d->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        ASSERT_NE(vista, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return vista->model()->rowCount(vista->rootIndex()) == 3; }));
        for (int i = 0; i < vista->model()->rowCount(vista->rootIndex()); ++i)
            elencati << vista->model()->index(i, 0, vista->rootIndex()).data().toString();
        auto *nome = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nome, nullptr);
        nome->setText(QStringLiteral("\"LISTINO.HTML\" \"offerta.txt\""));
        if (nome->completer() && nome->completer()->popup())
            nome->completer()->popup()->hide();
        auto *pulsanti = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_NE(pulsanti, nullptr);
        for (QAbstractButton *b : pulsanti->buttons())
            if (pulsanti->buttonRole(b) == QDialogButtonBox::AcceptRole)
                QTest::mouseClick(b, Qt::LeftButton);
        if (d->isVisible()) {
            ADD_FAILURE() << "the dialog did not take the names";
            d->reject();
        }
    });
    const QStringList scelti = ChiediFileDaAprireMultipli(nullptr, QStringLiteral("Allegati"), c.dir.path(),
                                                          QStringLiteral("(text/html) (*.txt *.html)"));
    EXPECT_EQ(modo, QFileDialog::ExistingFiles);
    elencati.sort();
    EXPECT_EQ(elencati, (QStringList{QStringLiteral("Archivio"), QStringLiteral("LISTINO.HTML"), QStringLiteral("offerta.txt")}));
    EXPECT_EQ(scelti, (QStringList{c.dir.filePath(QStringLiteral("LISTINO.HTML")), c.file}));
}
