#include "reports/engine/espressioni.h"
#include "reports/engine/funzioni_report.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>

namespace
{

// Fields of the component's pipeline, and of the pipeline "Righe", by name in any case.
class ContestoProva : public IContestoEspressione
{
  public:
    QHash<QString, QVariant> Campi{{QStringLiteral("importo"), 1234.5},
                                   {QStringLiteral("descrizione"), QStringLiteral("Sedia")},
                                   {QStringLiteral("quantita"), 3},
                                   {QStringLiteral("zero"), 0},
                                   {QStringLiteral("nullo"), QVariant()},
                                   {QStringLiteral("giorno"), QDate(2026, 3, 1)}};
    QHash<QString, QVariant> Righe{{QStringLiteral("codice"), QStringLiteral("A1")}};

    bool ValoreCampo(const QString &pipeline, const QString &campo, QVariant &valore) const override
    {
        const QHash<QString, QVariant> *campi = pipeline.isEmpty() ? &Campi
                                                : pipeline.compare(QStringLiteral("Righe"), Qt::CaseInsensitive) == 0
                                                    ? &Righe
                                                    : nullptr;
        if (!campi || !campi->contains(campo.toLower()))
            return false;
        valore = campi->value(campo.toLower());
        return true;
    }
};

class Espressioni : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { RegistraFunzioniReport(); }

    QString Testo(const QString &espressione)
    {
        return TRBEspressione::Analizza(espressione).ValutaTesto(contesto, QStringLiteral("Totale"));
    }

    ContestoProva contesto;
};

TEST_F(Espressioni, ValoriPrecedenzeENomiInQualsiasiMaiuscola)
{
    const struct {
        const char *espressione;
        const char *atteso;
    } casi[] = {
        // texts and quotes
        {"'L''anno'", "L'anno"},
        {"''''", "'"},
        {"''", ""},
        {"'a' + 'b'", "ab"},
        {"'Pagina ' + 2", "Pagina 2"},
        {"'Totale: ' + Importo", "Totale: 1234,5"},
        {"'àè €'", "àè €"},
        // numbers and precedence
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 - 4 - 3", "3"},
        {"12 / 3 / 2", "2"},
        {"7 / 2", "3,5"},
        {"-2 * 3", "-6"},
        {"2 * -3", "-6"},
        {"- -2", "2"},
        {"1.5 * 2", "3"},
        {"2e3", "2000"},
        {"9223372036854775807 + 1", "9,22337203685478E18"},
        // comparisons bind tighter than and / or; and tighter than or
        {"1 + 2 = 3", "True"},
        {"1 < 2 and 2 < 1", "False"},
        {"True or False and False", "True"},
        {"not 1 = 2", "True"},
        {"not True or True", "True"},
        {"'abc' < 'abd'", "True"},
        {"'a' = 'A'", "False"},
        {"Quantita >= 3", "True"},
        {"Nullo = Nullo", "True"},
        {"Nullo <> 0", "True"},
        {"Nullo < 1", "False"},
        // names in any case, fields, pipelines
        {"TRUE AnD true", "True"},
        {"uppercase(descrizione)", "SEDIA"},
        {"DESCRIZIONE", "Sedia"},
        {"Righe['Codice']", "A1"},
        {"righe['CODICE'] + '/' + Descrizione", "A1/Sedia"},
        {"Importo * 2", "2469"},
        {"Quantita * 2", "6"},
        // a null field prints empty and keeps arithmetic empty
        {"Nullo", ""},
        {"Nullo + 1", ""},
        {"'x' + Nullo", "x"},
        {"FormatFloat('#,##0.00', Nullo)", ""},
        // dates
        {"Giorno", "01/03/2026"},
        {"Giorno + 1", "02/03/2026"},
        {"Giorno - (Giorno - 3)", "3"},
        {"FormatDateTime('dd mmmm yyyy', Giorno)", "01 marzo 2026"},
        // the other functions
        {"FormatFloat('#,##0.00', Importo)", "1.234,50"},
        {"IntToStr(7)", "7"},
        {"FloatToStr(0.5)", "0,5"},
        {"Trim('  a b  ')", "a b"},
        {"Copy('abcdef', 2, 3)", "bcd"},
        {"Copy('abc', 0, 2)", "ab"},
        {"Copy('abc', 5, 1)", ""},
        {"Copy('abc', 2, 99)", "bc"},
        {"Length('àèì')", "3"},
        {"Length('')", "0"},
        {"IIf(Quantita > 2, 'molti', 'pochi')", "molti"},
        // only the branch taken is evaluated
        {"IIf(Zero = 0, 'n/d', 1 / Zero)", "n/d"},
        {"IIf(Zero <> 0, 1 / Zero, 'n/d')", "n/d"},
        {"True or 1 / 0 = 1", "True"},
        {"", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Testo(QString::fromUtf8(c.espressione)), QString::fromUtf8(c.atteso)) << c.espressione;
}

TEST_F(Espressioni, UnTestoCheNonSiLeggeIndicaLaColonna)
{
    const struct {
        const char *espressione;
        int colonna;
        const char *motivo;
    } casi[] = {
        {"1 +", 4, "l'espressione finisce prima del previsto"},
        {"(1 + 2", 7, "manca ')'"},
        {"'abc", 1, "testo non chiuso"},
        {"'a' + 'b''", 7, "testo non chiuso"},
        {"1 # 2", 3, "carattere '#' non atteso"},
        {"1 2", 3, "'2' non atteso"},
        {"12abc", 3, "numero '12' seguito da 'a'"},
        {"Trim('a', 'b')", 1, "la funzione Trim vuole 1 parametri, non 2"},
        {"IIf(True, 1)", 1, "la funzione IIf vuole 3 parametri, non 2"},
        {"  Sconosciuta(1)", 3, "funzione 'Sconosciuta' sconosciuta"},
        {"Righe[Codice]", 7, "atteso il nome del campo fra apici"},
        {"Righe['Codice'", 15, "manca ']'"},
        {"a = b = c", 7, "due confronti di seguito vanno separati da and o or"},
        {"gUtente.", 9, "manca il nome della proprietà dopo '.'"},
        {"1 and", 6, "l'espressione finisce prima del previsto"},
        {"Campo and or 1", 11, "'or' non atteso"},
        {"Copy('a',, 1)", 10, "',' non atteso"},
    };
    for (const auto &c : casi) {
        try {
            TRBEspressione::Analizza(QString::fromUtf8(c.espressione));
            ADD_FAILURE() << "letta: " << c.espressione;
        } catch (const ERBException &e) {
            EXPECT_EQ(e.Colonna(), c.colonna) << c.espressione;
            EXPECT_EQ(e.Message(), QStringLiteral("Espressione non valida alla colonna %1: %2.")
                                       .arg(c.colonna)
                                       .arg(QString::fromUtf8(c.motivo)))
                << c.espressione;
        }
    }
}

TEST_F(Espressioni, UnTestoAnnidatoOltreMisuraERifiutatoSenzaEsaurireLoStack)
{
    // Long but reasonable: a sum of 900 terms and 300 parentheses are read.
    QStringList termini(900, QStringLiteral("1"));
    EXPECT_EQ(Testo(termini.join(u'+')), QStringLiteral("900"));
    EXPECT_EQ(Testo(QString(300, u'(') + u'1' + QString(300, u')')), QStringLiteral("1"));
    const QString esagerati[] = {
        QString(20000, u'(') + u'1' + QString(20000, u')'),
        QStringList(20000, QStringLiteral("1")).join(u'+'),
        QString(20000, u'-') + u'1',
        QStringList(20000, QStringLiteral("not")).join(u' ') + QStringLiteral(" True"),
        QStringList(20000, QStringLiteral("gUtente")).join(u'.'),
    };
    for (const QString &testo : esagerati) {
        try {
            TRBEspressione::Analizza(testo);
            ADD_FAILURE() << "letta: " << testo.left(20).toStdString();
        } catch (const ERBException &e) {
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral(": espressione troppo annidata."))) << e.Message().toStdString();
            EXPECT_GT(e.Colonna(), 0);
        }
    }
}

TEST_F(Espressioni, UnErroreDuranteLaStampaNominaIlComponente)
{
    const struct {
        const char *espressione;
        const char *messaggio;
    } casi[] = {
        {"1 / 0", "(colonna 3): divisione per zero"},
        {"Importo / Zero", "(colonna 9): divisione per zero"},
        {"Mancante + 1", "(colonna 1): il campo 'Mancante' non esiste"},
        {"Altra['Codice']", "(colonna 1): il campo 'Codice' della pipeline 'Altra' non esiste"},
        {"'a' * 2", "(colonna 5): il valore 'a' non è un numero"},
        {"not 'x'", "(colonna 1): serve un valore vero o falso"},
        {"1 and True", "(colonna 3): serve un valore vero o falso"},
        {"'a' < 1", "(colonna 5): non si possono confrontare 'a' e '1'"},
        {"gUtente.Inesistente", "(colonna 9): la classe TGUtente non ha la proprietà 'Inesistente'"},
        {"Descrizione.Nome", "(colonna 13): 'Nome' non è una proprietà: il valore non è un oggetto"},
        {"Copy('abc', 'x', 1)", "(colonna 1): Copy: il valore 'x' non è un numero"},
        {"IntToStr(1.5)", "(colonna 1): IntToStr: il valore '1,5' non è un numero intero"},
        {"IIf(1, 2, 3)", "(colonna 1): serve un valore vero o falso"},
    };
    for (const auto &c : casi) {
        const TRBEspressione e = TRBEspressione::Analizza(QString::fromUtf8(c.espressione));
        try {
            e.Valuta(contesto, QStringLiteral("Totale"));
            ADD_FAILURE() << "valutata: " << c.espressione;
        } catch (const ERBException &err) {
            EXPECT_EQ(err.Message(), QStringLiteral("Errore nell'espressione del componente 'Totale' ") +
                                         QString::fromUtf8(c.messaggio) + QLatin1Char('.'))
                << c.espressione;
        }
    }
}

TEST_F(Espressioni, LAlberoSiLeggeUnaVoltaESiValutaSuOgniRecord)
{
    const TRBEspressione e = TRBEspressione::Analizza(QStringLiteral("Quantita * 10 + Righe['Codice']"));
    EXPECT_EQ(e.ValutaTesto(contesto, QString()), QStringLiteral("30A1"));
    contesto.Campi[QStringLiteral("quantita")] = 4;
    contesto.Righe[QStringLiteral("codice")] = QStringLiteral("B2");
    EXPECT_EQ(e.ValutaTesto(contesto, QString()), QStringLiteral("40B2"));
    // Integers stay integers, a division gives a real.
    EXPECT_EQ(TRBEspressione::Analizza(QStringLiteral("6 * 7")).Valuta(contesto, QString()).typeId(),
              QMetaType::LongLong);
    EXPECT_EQ(TRBEspressione::Analizza(QStringLiteral("6 / 3")).Valuta(contesto, QString()).typeId(),
              QMetaType::Double);
}

} // namespace
