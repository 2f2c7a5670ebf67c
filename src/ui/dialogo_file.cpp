#include "ui/dialogo_file.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>

namespace {
// The file list as Qt's own model gives it, with its size, type and date columns written with the
// program's language.
class TElencoFile : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &indice, int ruolo) const override
    {
        const auto *file = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!file || ruolo != Qt::DisplayRole || !indice.isValid())
            return QIdentityProxyModel::data(indice, ruolo);
        const QModelIndex origine = mapToSource(indice);
        switch (indice.column()) {
        case 1:
            return file->isDir(origine) ? QString() : QLocale().formattedDataSize(file->size(origine));
        case 2:
            if (file->isDir(origine))
                return QStringLiteral("Cartella");
            break;
        case 3:
            return QLocale().toString(file->lastModified(origine), QLocale::ShortFormat);
        default: break;
        }
        return QIdentityProxyModel::data(indice, ruolo);
    }
};

QStringList Scegli(QWidget *parent, const QString &titolo, const QString &partenza, const QString &filtro,
                   QFileDialog::FileMode modo)
{
    // On the heap: the parent may be freed while the dialog is open, and the dialog with it.
    QPointer<QFileDialog> d = new QFileDialog(parent, titolo, partenza, filtro);
    d->setAcceptMode(modo == QFileDialog::AnyFile ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(modo);
    PreparaDialogoFile(*d);
    const bool scelto = d->exec() == QDialog::Accepted;
    if (!d)
        return {};
    const QStringList file = d->selectedFiles();
    delete d;
    return scelto ? file : QStringList();
}

QString Chiedi(QWidget *parent, const QString &titolo, const QString &partenza, const QString &filtro, bool salva)
{
    return Scegli(parent, titolo, partenza, filtro, salva ? QFileDialog::AnyFile : QFileDialog::ExistingFile).value(0);
}
}  // namespace

void PreparaDialogoFile(QFileDialog &dialogo) { dialogo.setProxyModel(new TElencoFile(&dialogo)); }

QString ChiediFileDaAprire(QWidget *parent, const QString &titolo, const QString &partenza, const QString &filtro)
{
    return Chiedi(parent, titolo, partenza, filtro, false);
}

QStringList ChiediFileDaAprireMultipli(QWidget *parent, const QString &titolo, const QString &partenza,
                                       const QString &filtro)
{
    return Scegli(parent, titolo, partenza, filtro, QFileDialog::ExistingFiles);
}

QString ChiediFileDaSalvare(QWidget *parent, const QString &titolo, const QString &partenza, const QString &filtro)
{
    return Chiedi(parent, titolo, partenza, filtro, true);
}
