// The XML data packet of a dataset: its metadata by field type, its rows, its encoding.

#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "reports/output/dataset_xml.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {
// Sample dataset shared by both tests: eleven fields, of which eight reach the XML. The other
// three cover the ways a field is left out: Nascosto is hidden, while Evaso (boolean) and Grande
// (large integer) are visible but of types the packet does not carry. The order of definition here
// is the order expected in the metadata.
struct Ordini {
    TXCustomClientDataSet ds;
    Ordini()
    {
        ds.FieldDefs.Add(QStringLiteral("Data ordine"), ftTimeStamp);
        ds.FieldDefs.Add(QStringLiteral("Cliente (rag.soc.)"), ftWideString, 40);
        ds.FieldDefs.Add(QStringLiteral("Sigla"), ftString, 3);
        ds.FieldDefs.Add(QStringLiteral("Riga"), ftSmallint);
        ds.FieldDefs.Add(QStringLiteral("Numero"), ftInteger);
        ds.FieldDefs.Add(QStringLiteral("Sconto"), ftFloat);
        ds.FieldDefs.Add(QStringLiteral("Importo"), ftFMTBcd, 2);
        ds.FieldDefs.Add(QStringLiteral("Note"), ftWideMemo);
        ds.FieldDefs.Add(QStringLiteral("Evaso"), ftBoolean);
        ds.FieldDefs.Add(QStringLiteral("Nascosto"), ftInteger);
        ds.FieldDefs.Add(QStringLiteral("Grande"), ftLargeint);
        ds.CreateDataSet();
        ds.FieldByName(QStringLiteral("Nascosto"))->SetVisible(false);
        Aggiungi(QDate(2026, 3, 9), QStringLiteral("Rossi & figli <Forlì> \"Ωmega\""), 1, QStringLiteral("riga 1\nriga 2"));
        Aggiungi(QDate(), QStringLiteral("Bianchi"), 2, QString());
        Aggiungi(QDate(2025, 12, 31), QStringLiteral("Verdi 😀"), 3, QStringLiteral("x"));
    }
    void Aggiungi(const QDate &data, const QString &cliente, int numero, const QString &note)
    {
        ds.Append();
        // An invalid date leaves the field unset, so the second row gets a null time stamp for the
        // test to look at.
        if (data.isValid())
            ds.FieldByName(QStringLiteral("Data ordine"))->SetAsDateTime(DataDaQDate(data));
        ds.FieldByName(QStringLiteral("Cliente (rag.soc.)"))->SetAsString(cliente);
        ds.FieldByName(QStringLiteral("Sigla"))->SetAsString(QStringLiteral("AB"));
        ds.FieldByName(QStringLiteral("Riga"))->SetAsInteger(numero);
        ds.FieldByName(QStringLiteral("Numero"))->SetAsInteger(1000 + numero);
        ds.FieldByName(QStringLiteral("Sconto"))->SetAsString(QStringLiteral("2,5"));
        ds.FieldByName(QStringLiteral("Importo"))->SetAsString(QStringLiteral("12,30"));
        ds.FieldByName(QStringLiteral("Note"))->SetAsString(note);
        ds.FieldByName(QStringLiteral("Nascosto"))->SetAsInteger(7);
        ds.Post();
    }
};
}  // namespace

TEST(DatasetXml, MetadatiPerTipoERighe)
{
    Ordini o;
    // Row 2 of 3 is neither end, so a walk that stayed on the first or last row would fail the
    // RecNo check.
    o.ds.SetRecNo(2);
    const QByteArray xml = TXMLDataset(&o.ds).Documento();
    // The walk leaves the dataset where it was.
    EXPECT_EQ(o.ds.RecNo(), 2);
    EXPECT_FALSE(o.ds.ControlsDisabled());

    ASSERT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>"));
    // The slice stops before the closing metadata tag, which is why the expected text ends with
    // the closing fields tag. Decoding as Latin-1 follows the encoding the document declares.
    const QString metadati = QString::fromLatin1(xml.mid(xml.indexOf("<metadata>"), xml.indexOf("</metadata>") - xml.indexOf("<metadata>")));
    // A string field's width is twice its size plus two: 40 gives 82 and 3 gives 8. Importo, a BCD
    // field, travels as a string of fixed width 255 instead of by its size.
    EXPECT_EQ(metadati,
              QStringLiteral("<metadata><fields>"
                             "<field attrname=\"Data_ordine\" fieldtype=\"date\"/>"
                             "<field attrname=\"Cliente__rag_soc__\" fieldtype=\"string\" width=\"82\"/>"
                             "<field attrname=\"Sigla\" fieldtype=\"string\" width=\"8\"/>"
                             "<field attrname=\"Riga\" fieldtype=\"i2\"/>"
                             "<field attrname=\"Numero\" fieldtype=\"i4\"/>"
                             "<field attrname=\"Sconto\" fieldtype=\"r8\"/>"
                             "<field attrname=\"Importo\" fieldtype=\"string\" width=\"255\"/>"
                             "<field attrname=\"Note\" fieldtype=\"bin.hex\" subtype=\"Text\" width=\"50\"/>"
                             "</fields>"));

    // Read back by an XML reader: the declared encoding, the rows in order, names as in the metadata.
    QXmlStreamReader r(xml);
    QList<QXmlStreamAttributes> righe;
    // atEnd also becomes true after a parse error, so bad XML ends the loop too. That is why
    // hasError is asserted before the collected rows are used.
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("row"))
            righe << r.attributes();
    ASSERT_FALSE(r.hasError()) << qPrintable(r.errorString());
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0].value(QStringLiteral("Data_ordine")), QStringLiteral("20260309"));
    EXPECT_EQ(righe[0].value(QStringLiteral("Cliente__rag_soc__")), QStringLiteral("Rossi & figli <Forlì> \"Ωmega\""));
    // An XML reader turns a bare line break inside an attribute into a space, so this holds only
    // if the break was written as a character reference.
    EXPECT_EQ(righe[0].value(QStringLiteral("Note")), QStringLiteral("riga 1\nriga 2"));
    EXPECT_EQ(righe[0].value(QStringLiteral("Riga")), QStringLiteral("1"));
    EXPECT_EQ(righe[0].value(QStringLiteral("Numero")), QStringLiteral("1001"));
    EXPECT_FALSE(righe[0].value(QStringLiteral("Importo")).isEmpty());
    // A null time stamp is an empty value, not a date of 1899.
    EXPECT_TRUE(righe[1].hasAttribute(QStringLiteral("Data_ordine")));
    // value() gives an empty string for a missing attribute as well, so it is the hasAttribute
    // check above that proves the null was written.
    EXPECT_EQ(righe[1].value(QStringLiteral("Data_ordine")), QString());
    EXPECT_EQ(righe[2].value(QStringLiteral("Data_ordine")), QStringLiteral("20251231"));
    EXPECT_EQ(righe[2].value(QStringLiteral("Cliente__rag_soc__")), QStringLiteral("Verdi 😀"));
    for (const QXmlStreamAttributes &a : righe) {
        EXPECT_FALSE(a.hasAttribute(QStringLiteral("Nascosto")));
        EXPECT_FALSE(a.hasAttribute(QStringLiteral("Evaso")));
        EXPECT_FALSE(a.hasAttribute(QStringLiteral("Grande")));
        // Eleven fields less the three left out. The second row must reach eight too, so a null
        // field still writes its attribute.
        EXPECT_EQ(a.size(), 8);
    }
    // Latin-1 in bytes, the rest as references.
    EXPECT_TRUE(xml.contains("Forl\xEC"));
    // The omega is U+03A9, 937 in decimal, and has no Latin-1 byte.
    EXPECT_TRUE(xml.contains("&#937;mega"));
    // The emoji U+1F600 takes two UTF-16 units in a QString. They have to be joined into the
    // single reference 128512, because a reference to half a pair is not valid XML.
    EXPECT_TRUE(xml.contains("Verdi &#128512;"));
}

TEST(DatasetXml, VuotoEFile)
{
    for (const char *c : {"Data ordine", "a!b\"c(d)e,f.g?h[i]j{k}l", "già_così"})
        EXPECT_EQ(TXMLDataset::NomeAttributo(QString::fromUtf8(c)).contains(QRegularExpression(QStringLiteral("[ !\"(),.?\\[\\]{}]"))),
                  false)
            << c;
    // Each replaced character gives its own underscore and runs are not merged. That is how
    // "Cliente (rag.soc.)" gets two underscores for the space and parenthesis, and two more at its
    // end.
    EXPECT_EQ(TXMLDataset::NomeAttributo(QStringLiteral("a!b\"c(d)e,f.g?h[i]j{k}l m")), QStringLiteral("a_b_c_d_e_f_g_h_i_j_k_l_m"));

    Ordini o;
    // With the rows gone the row element must still be written, with nothing inside it.
    o.ds.EmptyDataSet();
    const TXMLDataset vuoto(&o.ds);
    EXPECT_TRUE(vuoto.Documento().contains("<rowdata></rowdata>"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ordini.xml"));
    vuoto.SaveToFile(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), vuoto.Documento());
    // The path treats the file just saved as a folder, so it cannot be opened. The failure has to
    // reach the caller as an EXError.
    EXPECT_THROW(vuoto.SaveToFile(file + QStringLiteral("/no")), EXError);
}
