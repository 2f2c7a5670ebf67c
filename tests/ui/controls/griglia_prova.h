/*
 * Supplies the grid tests with a dataset that is also its own dictionary source. The constructor
 * writes a small definition file and reads it into FDef, then builds the rows in a temporary
 * client dataset and takes over its data. Grid code can therefore ask the same object for both
 * rows and field definitions.
 */
#pragma once
// A small customer list for the grid tests: a leading-zero code, quotes, a null amount, a two-line
// memo, a row version and a password the dictionary marks.

#include "data/dataset_dizionario.h"
#include "data/xdataset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class TClientiProva : public TXDataSet, public TXDatasetDizionario {
public:
    // With righe at 0 there are the four fixed rows; a positive count adds that many, and a
    // negative one leaves the table empty. For example, 2 gives six rows, the last two coded
    // 900000 and 900001.
    explicit TClientiProva(int righe = 0)
    {
        QFile f(FDir.filePath(QStringLiteral("Clienti.deft")));
        if (f.open(QIODevice::WriteOnly))
            f.write("_VERSIONE_=4\r\n"
                    "Codice=0|10|0|1|1|0|||0|0|0|0|0|||||Codice\r\n"
                    "Parola=0|20|0|0|1|0|||0|0|0|0|0||***|||Parola chiave\r\n");
        // Closing flushes the text to disk before Apri reads it by name.
        f.close();
        FDef.Apri(f.fileName(), QString());
        // Rows made in a plain client dataset and loaded as the database would hand them.
        TXCustomClientDataSet s;
        s.FieldDefs.Add(QStringLiteral("Codice"), ftWideString, 10);
        s.FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 40);
        s.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
        s.FieldDefs.Add(QStringLiteral("Note"), ftWideMemo);
        s.FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
        s.FieldDefs.Add(QStringLiteral("ZEVRowVersion"), ftInteger);
        s.FieldDefs.Add(QStringLiteral("Parola"), ftWideString, 20);
        s.FieldDefs.Add(QStringLiteral("Attivo"), ftBoolean);
        s.CreateDataSet();
        if (righe >= 0) {
            s.AppendRecord({QStringLiteral("00123"), QStringLiteral("Mario \"Bepi\" Rossi"), 1234.5,
                            QStringLiteral("prima riga\r\nseconda riga"), 45292.0, 7, QStringLiteral("segreta"), true});
            s.AppendRecord({QStringLiteral("00200"), QStringLiteral("Anna Bianchi"), QVariant(), QVariant(), QVariant(),
                            8, QVariant(), false});
            s.AppendRecord({QStringLiteral("00300"), QStringLiteral("Carlo Grossi"), 10.0, QVariant(), QVariant(), 9,
                            QVariant(), true});
            s.AppendRecord({QStringLiteral("00400"), QStringLiteral("Dario Verdi"), -2.25, QVariant(), QVariant(), 10,
                            QVariant(), true});
            for (int i = 0; i < righe; ++i)
                s.AppendRecord({QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Extra %1").arg(i)});
        }
        // Merging turns the appended rows into original data, so they do not count as pending
        // inserts.
        s.MergeChangeLog();
        SetDati(s.Dati());
        First();
    }
    // Nothing to load: the constructor has already filled FDef.
    void CaricaDizionario() override {}
    // Every field gets the same definition under its own name, though the file describes only
    // Codice and Parola.
    const TXTabellaDef *DefinizioneCampo(const QString &campo, QString &nome) override
    {
        nome = campo;
        return &FDef;
    }
    bool HaDefinizione() override { return true; }
    TDataSet *DatasetDizionario() override { return this; }

private:
    QTemporaryDir FDir;
    TXTabellaDef FDef;
};
