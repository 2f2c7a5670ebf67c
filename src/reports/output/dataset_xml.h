#pragma once
// A dataset written as an XML data packet (ISO-8859-1): its exported fields under "metadata", its
// records under "rowdata", as the data exports hand them to other programs.

#include <QByteArray>
#include <QString>

class TDataSet;

class TXMLDataset {
public:
    // Builds the document at once: the dataset is opened when closed, walked from its first record
    // with the controls disabled, and left on the record it was on.
    explicit TXMLDataset(TDataSet *dataset);
    // Raises an Italian message naming the file when it cannot be written.
    void SaveToFile(const QString &file) const;
    const QByteArray &Documento() const { return FDocumento; }

    // The attribute name of a field: spaces, "!", '"', "(", ")", ",", ".", "?", brackets and braces
    // become "_".
    static QString NomeAttributo(const QString &campo);

private:
    QByteArray FDocumento;
};
