#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"

#include <gtest/gtest.h>

namespace
{

// One record kept packed in browse and as values while edited, so that the fields read both the
// stored record and the edit buffer.
class DataSetUnaRiga : public TDataSet
{
  public:
    bool Locale = false;
    bool UsaDataNullaLocale() const override { return Locale; }
    int RecordCount() const override { return 1; }
    int RecNo() const override { return 1; }
    TBufferAttivo BufferAttivo() const override
    {
        if (State() == dsEdit)
            return {&FModifica, nullptr};
        return {nullptr, FRiga.get()};
    }

  protected:
    void InternalOpen() override
    {
        PreparaLayout();
        FValori = QVector<QVariant>(Layout().Count());
        FRiga = TRiga::Crea(Layout(), FValori.constData());
    }
    void InternalClose() override {}
    void InternalFirst() override {}
    void InternalLast() override {}
    int InternalMoveBy(int) override { return 0; }
    void InternalGotoRecNo(int) override {}
    void InternalEdit() override { FModifica = FValori; }
    void InternalInsert(bool) override {}
    void InternalPost() override
    {
        FValori = FModifica;
        FRiga = TRiga::Crea(Layout(), FValori.constData());
    }
    void InternalCancel() override {}
    void InternalDelete() override {}
    void SetEditValue(int n, const QVariant &v) override { FModifica[n] = v; }

  private:
    QVector<QVariant> FValori;
    QVector<QVariant> FModifica;
    PRiga FRiga;
};

QString Errore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(XNumericField, KindsAndFieldTypes)
{
    TXNumericField f;
    EXPECT_EQ(f.TipoNumero(), tnFloat);
    EXPECT_EQ(f.DataType(), ftFloat);
    EXPECT_EQ(f.Precision(), 15);

    struct Caso {
        TXTipoNumerico tipo;
        TFieldType campo;
        int dimensione;
        int min, max;
        const char *caratteri;
    };
    const Caso casi[] = {
        {tnSmallint, ftSmallint, 2, -32768, 32767, "+-0123456789"},
        {tnInteger, ftInteger, 4, -2147483647 - 1, 2147483647, "+-0123456789"},
        {tnFloat, ftFloat, 8, 0, 0, "+-0123456789Ee,"},
        {tnBcd, ftBCD, 34, 0, 0, "+-0123456789,"},
        {tnFMTBcd, ftFMTBcd, 34, 0, 0, "+-0123456789,"},
    };
    for (const Caso &c : casi) {
        TXNumericField n;
        n.SetTipoNumero(tnSmallint);
        n.SetTipoNumero(c.tipo);
        EXPECT_EQ(n.DataType(), c.campo) << c.tipo;
        EXPECT_EQ(n.DataSize(), c.dimensione) << c.tipo;
        EXPECT_EQ(n.MinRange(), c.min) << c.tipo;
        EXPECT_EQ(n.MaxRange(), c.max) << c.tipo;
        EXPECT_EQ(n.ValidChars(), QLatin1String(c.caratteri)) << c.tipo;
    }
    TXNumericField b;
    b.SetTipoNumero(tnBcd);
    EXPECT_EQ(b.Size(), 4);
    b.SetTipoNumero(tnFMTBcd);
    EXPECT_EQ(b.Size(), 8);

    const std::pair<TFieldType, TXTipoNumerico> tipi[] = {
        {ftSmallint, tnSmallint}, {ftInteger, tnInteger}, {ftWord, tnInteger},   {ftAutoInc, tnInteger},
        {ftLargeint, tnInteger},  {ftFloat, tnFloat},     {ftCurrency, tnFloat}, {ftSingle, tnFloat},
        {ftBCD, tnBcd},           {ftFMTBcd, tnFMTBcd},
    };
    for (const auto &[campo, tipo] : tipi) {
        TXNumericField n;
        n.SetTipoNumero(tnBcd);
        n.SetFieldType(campo);
        EXPECT_EQ(n.TipoNumero(), tipo) << campo;
        EXPECT_EQ(n.DataType(), campo) << campo;
    }
}

TEST(XNumericField, IntegerRange)
{
    TXNumericField f;
    f.SetFieldName(QStringLiteral("Qta"));
    f.SetTipoNumero(tnSmallint);
    for (int v : {-32768, 0, 32767})
        EXPECT_NO_THROW(f.SetAsInteger(v)) << v;
    EXPECT_EQ(
        Errore([&] { f.SetAsInteger(32768); }),
        QStringLiteral("32768 is not a valid value for field 'Qta'. The allowed range is -32768 to 32767"));

    f.SetMaxValue(1);
    EXPECT_TRUE(f.CheckRange());
    f.SetAsInteger(0);
    f.SetAsInteger(1);
    EXPECT_EQ(f.AsInteger(), 1);
    EXPECT_EQ(Errore([&] { f.SetAsInteger(2); }),
              QStringLiteral("2 is not a valid value for field 'Qta'. The allowed range is 0 to 1"));
    EXPECT_EQ(Errore([&] { f.SetAsString(QStringLiteral("-1")); }),
              QStringLiteral("-1 is not a valid value for field 'Qta'. The allowed range is 0 to 1"));
    EXPECT_EQ(f.AsInteger(), 1); // nothing stored by a refused value
    f.SetMaxValue(0);
    EXPECT_FALSE(f.CheckRange());

    TXNumericField g;
    g.SetFieldName(QStringLiteral("Id"));
    g.SetTipoNumero(tnInteger);
    EXPECT_EQ(
        Errore([&] { g.SetAsFloat(3e9); }),
        QStringLiteral("3e+09 is not a valid value for field 'Id'. The allowed range is -2.14748e+09 to "
                       "2.14748e+09"));
    EXPECT_FALSE(Errore([&] { g.SetAsVariant(QVariant(qint64(1) << 40)); }).isEmpty());
    EXPECT_TRUE(g.IsNull());
}

TEST(XNumericField, FloatRange)
{
    TXNumericField f;
    f.SetFieldName(QStringLiteral("Prezzo"));
    f.SetMinValue(0.5);
    f.SetMaxValue(10.25);
    f.SetAsFloat(10.25);
    EXPECT_EQ(
        Errore([&] { f.SetAsFloat(11); }),
        QStringLiteral("11 is not a valid value for field 'Prezzo'. The allowed range is 0.5 to 10.25"));
    EXPECT_DOUBLE_EQ(f.AsFloat(), 10.25);
}

TEST(XNumericField, TextAndVariantWrites)
{
    for (TXTipoNumerico tipo : {tnSmallint, tnInteger, tnFloat, tnBcd, tnFMTBcd}) {
        TXNumericField f;
        f.SetTipoNumero(tipo);
        f.SetAsString(QStringLiteral("12"));
        EXPECT_EQ(f.AsInteger(), 12) << tipo;
        f.SetAsString(QString());
        EXPECT_TRUE(f.IsNull()) << tipo;
        EXPECT_EQ(f.AsInteger(), 0) << tipo;
        EXPECT_EQ(f.AsFloat(), 0) << tipo;
        EXPECT_EQ(f.Text(), QString()) << tipo;
        EXPECT_FALSE(f.AsVariant().isValid()) << tipo;
        f.SetAsVariant(QVariant(7));
        EXPECT_EQ(f.AsInteger(), 7) << tipo;
        f.SetAsVariant(QVariant());
        EXPECT_TRUE(f.IsNull()) << tipo;
    }

    TXNumericField i;
    i.SetFieldName(QStringLiteral("Qta"));
    i.SetTipoNumero(tnInteger);
    EXPECT_EQ(Errore([&] { i.SetAsString(QStringLiteral("12a")); }),
              QStringLiteral("'12a' is not a valid integer value for field 'Qta'"));
    i.SetAsVariant(QVariant(2.5));
    EXPECT_EQ(i.AsInteger(), 2);
    EXPECT_EQ(i.AsVariant().typeId(), QMetaType::Int);
    EXPECT_FALSE(Errore([&] { i.SetAsVariant(QVariant(QDate(2024, 1, 1))); }).isEmpty());

    TXNumericField r;
    r.SetFieldName(QStringLiteral("Prezzo"));
    r.SetAsString(QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(r.AsFloat(), 1.5);
    EXPECT_EQ(r.AsVariant().typeId(), QMetaType::Double);
    // The Italian settings take the comma: a point is not a decimal separator.
    EXPECT_EQ(Errore([&] { r.SetAsString(QStringLiteral("1.5")); }),
              QStringLiteral("'1.5' is not a valid floating point value for field 'Prezzo'"));
    EXPECT_DOUBLE_EQ(r.AsFloat(), 1.5);
}

TEST(XNumericField, FloatReadAsIntegerRoundsHalfToEven)
{
    const std::pair<double, int> casi[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}};
    TXNumericField f;
    for (const auto &[valore, atteso] : casi) {
        f.SetAsFloat(valore);
        EXPECT_EQ(f.AsInteger(), atteso) << valore;
        EXPECT_EQ(f.AsLargeInt(), atteso) << valore;
    }
    TXNumericField i;
    i.SetTipoNumero(tnSmallint);
    i.SetAsFloat(3.5);
    EXPECT_EQ(i.AsInteger(), 4);
    i.SetAsFloat(2.5);
    EXPECT_EQ(i.AsInteger(), 2);
}

TEST(XNumericField, TextWithoutFormat)
{
    TXNumericField f;
    f.SetAsFloat(1234.5678);
    EXPECT_EQ(f.DisplayText(), QStringLiteral("1234,5678"));
    EXPECT_EQ(f.AsString(), QStringLiteral("1234,5678"));

    f.SetPrecision(1);
    EXPECT_EQ(f.Precision(), 2);
    f.SetPrecision(20);
    EXPECT_EQ(f.Precision(), 15);
    f.SetPrecision(5);
    EXPECT_EQ(f.DisplayText(), QStringLiteral("1234,6"));
    f.SetAsFloat(123456789);
    EXPECT_EQ(f.DisplayText(), QStringLiteral("1,2346E8"));
    f.SetAsFloat(0.00012345678);
    EXPECT_EQ(f.DisplayText(), QStringLiteral("0,00012346"));
    f.SetAsFloat(0.000012345678);
    EXPECT_EQ(f.DisplayText(), QStringLiteral("1,2346E-5"));
    EXPECT_EQ(f.AsString(), QStringLiteral("1,2345678E-5")); // the value's text ignores Precision

    f.SetPrecision(15);
    f.SetCurrency(true);
    f.SetAsFloat(-1234.5);
    EXPECT_EQ(f.DisplayText(), QStringLiteral("-€ 1.234,50"));
    EXPECT_EQ(f.Text(), QStringLiteral("-1234,50"));
    f.SetAsFloat(0.004);
    EXPECT_EQ(f.DisplayText(), QStringLiteral("€ 0,00"));

    // Precision and currency belong to the float kind alone.
    TXNumericField i;
    i.SetTipoNumero(tnInteger);
    i.SetPrecision(4);
    i.SetCurrency(true);
    EXPECT_EQ(i.Precision(), 15);
    EXPECT_FALSE(i.currency());
    i.SetAsInteger(-1234);
    EXPECT_EQ(i.DisplayText(), QStringLiteral("-1234"));
}

TEST(XNumericField, TextWithFormats)
{
    TXNumericField f;
    f.SetAsFloat(1234.5);
    f.SetDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(f.DisplayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(f.Text(), QStringLiteral("1.234,50")); // no edit format: the display one
    f.SetEditFormat(QStringLiteral("0.00"));
    EXPECT_EQ(f.Text(), QStringLiteral("1234,50"));
    f.SetCurrency(true);
    EXPECT_EQ(f.DisplayText(), QStringLiteral("1.234,50")); // a declared format wins

    TXNumericField i;
    i.SetTipoNumero(tnInteger);
    i.SetDisplayFormat(QStringLiteral("#,##0"));
    i.SetEditFormat(QStringLiteral("0"));
    i.SetAsInteger(1234567);
    EXPECT_EQ(i.DisplayText(), QStringLiteral("1.234.567"));
    EXPECT_EQ(i.Text(), QStringLiteral("1234567"));
}

TEST(XNumericField, DecimalKindsStoreWhatIsWritten)
{
    TXNumericField b;
    b.SetFieldName(QStringLiteral("Importo"));
    b.SetTipoNumero(tnBcd);
    b.SetAsFloat(1.23456);
    EXPECT_DOUBLE_EQ(b.AsFloat(), 1.2346); // held as a currency value
    EXPECT_DOUBLE_EQ(b.AsCurrency(), 1.2346);
    EXPECT_EQ(b.AsString(), QStringLiteral("1,2346"));
    EXPECT_EQ(b.DisplayText(), QStringLiteral("1,2346"));
    b.SetAsString(QStringLiteral("12,5"));
    EXPECT_EQ(b.AsString(), QStringLiteral("12,5"));
    b.SetAsInteger(3);
    EXPECT_DOUBLE_EQ(b.AsFloat(), 3);
    b.SetAsVariant(QVariant(2.5));
    EXPECT_EQ(b.AsInteger(), 2);
    EXPECT_EQ(b.AsVariant().typeId(), QMetaType::Double);
    EXPECT_EQ(Errore([&] { b.SetAsString(QStringLiteral("x")); }),
              QStringLiteral("'x' is not a valid floating point value for field 'Importo'"));
    EXPECT_EQ(
        Errore([&] { b.SetAsFloat(1e16); }),
        QStringLiteral("1e+16 is not a valid value for field 'Importo'. The allowed range is -9.22337e+14 to "
                       "9.22337e+14"));
    b.SetMaxValue(100);
    EXPECT_FALSE(Errore([&] { b.SetAsFloat(101); }).isEmpty());
    EXPECT_DOUBLE_EQ(b.AsFloat(), 2.5);

    TXNumericField d;
    d.SetTipoNumero(tnFMTBcd);
    d.SetAsFloat(1e16);
    d.SetTipoNumero(tnBcd); // a value beyond the currency range, as a column may hold it
    EXPECT_EQ(d.DisplayText(), QStringLiteral("BCD overflow"));
    d.SetTipoNumero(tnFMTBcd);
    d.SetAsFloat(1.23456);
    EXPECT_DOUBLE_EQ(d.AsFloat(), 1.23456);
    EXPECT_DOUBLE_EQ(d.AsCurrency(), 1.2346);
    EXPECT_EQ(d.DisplayText(), QStringLiteral("1,23456"));
    d.SetDisplayFormat(QStringLiteral("0.00"));
    EXPECT_EQ(d.DisplayText(), QStringLiteral("1,23"));
}

TEST(XDateTimeField, Standalone)
{
    TXDateTimeField f;
    EXPECT_EQ(f.DataType(), ftTimeStamp);
    EXPECT_EQ(f.DisplayWidth(), 8);
    EXPECT_TRUE(f.IsNull());
    EXPECT_EQ(f.Text(), QString());

    f.SetAsVariant(QVariant(QDate(2024, 3, 5)));
    EXPECT_EQ(f.Text(), QStringLiteral("05/03/2024"));
    EXPECT_DOUBLE_EQ(f.AsFloat(), DataDaQDate(QDate(2024, 3, 5)));
    EXPECT_EQ(f.AsVariant().typeId(), QMetaType::QDateTime);
    EXPECT_EQ(f.AsVariant().toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));

    f.SetAsVariant(QStringLiteral("2024-03-05 14:30:15"));
    EXPECT_EQ(f.Text(), QStringLiteral("05/03/2024 14:30:15"));
    f.SetDisplayFormat(QStringLiteral("dd/mm/yy hh:nn"));
    EXPECT_EQ(f.DisplayText(), QStringLiteral("05/03/24 14:30"));
    EXPECT_EQ(f.Text(), QStringLiteral("05/03/2024 14:30:15"));
    f.SetText(QStringLiteral("31/12/2023 08:05"));
    EXPECT_EQ(f.AsString(), QStringLiteral("31/12/2023 08:05:00"));

    // Outside the local database a zero number is no date at all.
    f.SetAsVariant(QVariant(0));
    EXPECT_TRUE(f.IsNull());
    f.SetAsVariant(QVariant(2.0));
    EXPECT_FALSE(f.IsNull());
    EXPECT_EQ(f.Text(), QStringLiteral("01/01/1900"));
    f.SetText(QString());
    EXPECT_TRUE(f.IsNull());

    EXPECT_EQ(Errore([&] { f.SetText(QStringLiteral("31/02/2024")); }),
              QStringLiteral("'31/02/2024' non è una data valida"));
    EXPECT_FALSE(Errore([&] { f.SetAsVariant(QVariant(QByteArray("x"))); }).isEmpty());
    EXPECT_TRUE(f.IsNull());
}

TEST(XDateTimeField, LocalDatabaseMissingDate)
{
    for (bool locale : {false, true}) {
        DataSetUnaRiga ds;
        ds.Locale = locale;
        ds.FieldDefs.Add(QStringLiteral("Data"), ftTimeStamp);
        TXDateTimeField f;
        f.SetFieldName(QStringLiteral("Data"));
        f.SetDataSet(&ds);
        ds.Open();

        ds.Edit();
        f.SetAsVariant(QVariant(QDateTime(QDate(1900, 1, 1), QTime(0, 0))));
        ds.Post();
        EXPECT_EQ(f.IsNull(), locale) << locale;
        EXPECT_EQ(f.AsVariant().isNull(), locale) << locale;
        EXPECT_EQ(f.DisplayText(), locale ? QString() : QStringLiteral("01/01/1900")) << locale;
        EXPECT_DOUBLE_EQ(f.AsDateTime(), locale ? 0.0 : 2.0) << locale;

        // Any time of that day is missing too, but keeps its value as a date-time.
        ds.Edit();
        f.SetAsDateTime(2.5);
        ds.Post();
        EXPECT_EQ(f.IsNull(), locale) << locale;
        EXPECT_DOUBLE_EQ(f.AsDateTime(), 2.5) << locale;

        // Zero written as a date-time or as a number is the placeholder on the local database.
        ds.Edit();
        f.SetAsDateTime(0);
        EXPECT_DOUBLE_EQ(f.GetData().toDouble(), locale ? 2.0 : 0.0) << locale;
        f.SetAsVariant(QVariant(0.0));
        EXPECT_EQ(f.GetData().isNull(), !locale) << locale;
        if (locale) {
            EXPECT_DOUBLE_EQ(f.GetData().toDouble(), 2.0);
        }
        f.Clear();
        EXPECT_TRUE(f.GetData().isNull()) << locale;
        ds.Post();
        EXPECT_TRUE(f.IsNull()) << locale;
    }
}

TEST(XNumericField, ReadsTheStoredRecord)
{
    DataSetUnaRiga ds;
    ds.FieldDefs.Add(QStringLiteral("Qta"), ftSmallint);
    ds.FieldDefs.Add(QStringLiteral("Prezzo"), ftBCD);
    TXNumericField qta;
    qta.SetFieldName(QStringLiteral("Qta"));
    qta.SetDataSet(&ds);
    TXNumericField prezzo; // declared as a float over a decimal column
    prezzo.SetFieldName(QStringLiteral("Prezzo"));
    prezzo.SetDataSet(&ds);
    ds.Open();
    EXPECT_EQ(qta.TipoNumero(), tnSmallint);
    EXPECT_EQ(prezzo.TipoNumero(), tnBcd);
    EXPECT_TRUE(qta.IsNull());

    ds.Edit();
    qta.SetAsString(QStringLiteral("-7"));
    prezzo.SetAsFloat(9.87654);
    EXPECT_EQ(qta.AsInteger(), -7);
    ds.Post();
    EXPECT_EQ(qta.AsInteger(), -7);
    EXPECT_EQ(qta.AsVariant(), QVariant(-7));
    EXPECT_DOUBLE_EQ(prezzo.AsFloat(), 9.8765);
    EXPECT_EQ(prezzo.Text(), QStringLiteral("9,8765"));
}

class XMemoField : public ::testing::Test
{
  protected:
    void TearDown() override { XMemoDisplayLength = FSalvata; }
    int FSalvata = XMemoDisplayLength;
};

TEST_F(XMemoField, OneLineText)
{
    XMemoDisplayLength = 50;
    TXMemoField f;
    EXPECT_EQ(f.DataType(), ftWideMemo);
    const QString lettere = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV");
    ASSERT_EQ(lettere.size(), 48);

    struct Caso {
        QString valore;
        QString atteso;
    };
    const Caso casi[] = {
        {lettere, QLatin1Char(' ') + lettere.left(46) + QStringLiteral("...")},
        {lettere.left(46), QLatin1Char(' ') + lettere.left(46)},
        {QStringLiteral("abc"), QStringLiteral(" abc")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a b")},
        {QStringLiteral("  a  \n\n\tb \r"), QStringLiteral("a \tb ")},
        {QStringLiteral("uno\rdue\r\n"), QStringLiteral("uno due")},
        {QString(), QString()},
        {QStringLiteral("x\n") + lettere + QStringLiteral("\ny"),
         QStringLiteral("x ") + lettere.left(45) + QStringLiteral("...")},
    };
    for (const Caso &c : casi) {
        f.SetAsString(c.valore);
        EXPECT_EQ(f.DisplayText(), c.atteso) << c.valore.toStdString();
        EXPECT_EQ(f.Text(), c.atteso) << c.valore.toStdString();
        EXPECT_LE(f.DisplayText().size(), 50);
    }
}

TEST_F(XMemoField, DisplayValueSettings)
{
    TXMemoField f;
    f.SetAsString(QStringLiteral("riga uno\nriga due"));
    XMemoDisplayLength = 0;
    EXPECT_EQ(f.DisplayText(), QStringLiteral("(WIDEMEMO)"));
    f.Clear();
    EXPECT_EQ(f.DisplayText(), QStringLiteral("(WideMemo)"));

    XMemoDisplayLength = 50;
    f.SetAsString(QStringLiteral("riga uno\nriga due"));
    f.DisplayValue = TXMemoField::dvFull;
    EXPECT_EQ(f.DisplayText(), QStringLiteral("riga uno\nriga due"));
    f.DisplayValue = TXMemoField::dvClassInline;
    EXPECT_EQ(f.DisplayText(), QStringLiteral("(WIDEMEMO)"));
    EXPECT_EQ(f.Text(), QStringLiteral("riga uno\nriga due"));
}

TEST_F(XMemoField, ReadsTheStoredRecord)
{
    XMemoDisplayLength = 10;
    DataSetUnaRiga ds;
    ds.FieldDefs.Add(QStringLiteral("Note"), ftWideMemo);
    TXMemoField f;
    f.SetFieldName(QStringLiteral("Note"));
    f.SetDataSet(&ds);
    ds.Open();
    EXPECT_EQ(f.DisplayText(), QString());
    ds.Edit();
    f.SetAsString(QStringLiteral("prima riga\nseconda"));
    ds.Post();
    EXPECT_EQ(f.DisplayText(), QStringLiteral("prima r..."));
}
