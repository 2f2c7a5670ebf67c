#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/filtri_griglia.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>

namespace
{

struct CampoIntero {
    TXNumericField f;
    CampoIntero()
    {
        f.SetFieldName(QStringLiteral("Qta"));
        f.SetTipoNumero(tnInteger);
    }
    // nullopt leaves the field without a value.
    void Valore(std::optional<int> v)
    {
        if (v)
            f.SetAsInteger(*v);
        else
            f.Clear();
    }
};

// Counts the filters freed, to see who owns them.
int filtriLiberati = 0;
class TFiltroContato : public TXIntegerFilter
{
  public:
    using TXIntegerFilter::TXIntegerFilter;
    ~TFiltroContato() override { ++filtriLiberati; }
};

} // namespace

TEST(FiltriGriglia, OperatoriSuInteri)
{
    struct Caso {
        TXFilterOperatorType op;
        int v1, v2;
        std::optional<int> campo;
        bool accetta;
    };
    const Caso casi[] = {
        {fotUguale, 15, 0, 15, true},
        {fotUguale, 15, 0, 16, false},
        {fotUguale, 0, 0, std::nullopt, true}, // an empty field reads as 0
        {fotDiverso, 15, 0, 15, false},
        {fotDiverso, 15, 0, 14, true},
        {fotMaggiore, 10, 0, 11, true},
        {fotMaggiore, 10, 0, 10, false},
        {fotMaggiore, INT_MIN, 0, INT_MAX, true}, // no overflow on the whole range
        {fotMaggioreUguale, 10, 0, 10, true},
        {fotMaggioreUguale, 10, 0, 9, false},
        {fotMinore, 10, 0, 9, true},
        {fotMinore, 10, 0, 10, false},
        {fotMinore, INT_MAX, 0, INT_MIN, true},
        {fotMinoreUguale, 10, 0, 10, true},
        {fotMinoreUguale, 10, 0, 11, false},
        {fotCompresoTra, 10, 20, 5, false},
        {fotCompresoTra, 10, 20, 10, true},
        {fotCompresoTra, 10, 20, 15, true},
        {fotCompresoTra, 10, 20, 20, true},
        {fotCompresoTra, 10, 20, 25, false},
        {fotCompresoTra, 20, 10, 15, false}, // reversed bounds: nothing is inside
        {fotNonCompresoTra, 10, 20, 5, true},
        {fotNonCompresoTra, 10, 20, 10, false}, // a bound is inside the range
        {fotNonCompresoTra, 10, 20, 15, false},
        {fotNonCompresoTra, 10, 20, 20, false},
        {fotNonCompresoTra, 10, 20, 25, true},
        {fotNonCompresoTra, 20, 10, 15, true},
        {fotNonCompresoTra, 20, 10, 10, true},
        {TXFilterOperatorType(12), 10, 0, 10, false},
    };
    CampoIntero c;
    for (const Caso &k : casi) {
        c.Valore(k.campo);
        const TXIntegerFilter filtro(&c.f, k.op, k.v1, k.v2);
        EXPECT_EQ(filtro.IsValidValue(), k.accetta)
            << "operatore " << k.op << " " << k.v1 << ".." << k.v2 << " campo " << k.campo.value_or(-999);
    }
}

TEST(FiltriGriglia, TestoIgnoraMaiuscoleEOrdinaComeTesto)
{
    TXStringField f;
    f.SetFieldName(QStringLiteral("Nome"));
    const TXStringFilter uguale(&f, fotUguale, QStringLiteral("ROSSI"));
    const TXStringFilter minore(&f, fotMinore, QStringLiteral("9"));
    struct Caso {
        const char *testo;
        bool uguale, minore;
    };
    const Caso casi[] = {
        {"Rossi", true, false},    {"rossi", true, false},
        {"Rossini", false, false}, {"10", false, true}, // linguistic order: the text 10 sorts before 9
        {"", false, true},         {"città", false, false},
    };
    for (const Caso &k : casi) {
        f.SetAsString(QString::fromUtf8(k.testo));
        EXPECT_EQ(uguale.IsValidValue(), k.uguale) << k.testo;
        EXPECT_EQ(minore.IsValidValue(), k.minore) << k.testo;
    }
    f.SetAsString(QStringLiteral("città"));
    EXPECT_FALSE(TXStringFilter(&f, fotUguale, QStringLiteral("citta")).IsValidValue());
    EXPECT_TRUE(TXStringFilter(&f, fotUguale, QStringLiteral("CITTÀ")).IsValidValue());
}

TEST(FiltriGriglia, ContieneTesto)
{
    TXStringField f;
    f.SetFieldName(QStringLiteral("Descrizione"));
    const TXStringFilter simile(&f, fotSimileA, QStringLiteral("vite"));
    const TXStringFilter nonSimile(&f, fotNonSimileA, QStringLiteral("vite"));
    const TXStringFilter accentata(&f, fotSimileA, QStringLiteral("perché"));
    const TXStringFilter vuotoSimile(&f, fotSimileA, QString());
    const TXStringFilter vuotoNonSimile(&f, fotNonSimileA, QString());
    struct Caso {
        const char *testo;
        bool simile, accentata;
    };
    const Caso casi[] = {
        {"VITE M6", true, false}, {"Avviteria", true, false}, {"Bulloni", false, false},
        {"", false, false},       {"PERCHÉ NO", false, true},
    };
    for (const Caso &k : casi) {
        f.SetAsString(QString::fromUtf8(k.testo));
        EXPECT_EQ(simile.IsValidValue(), k.simile) << k.testo;
        EXPECT_EQ(nonSimile.IsValidValue(), !k.simile) << k.testo;
        EXPECT_EQ(accentata.IsValidValue(), k.accentata) << k.testo;
        EXPECT_FALSE(vuotoSimile.IsValidValue()) << k.testo;
        EXPECT_TRUE(vuotoNonSimile.IsValidValue()) << k.testo;
    }
}

TEST(FiltriGriglia, RealiEDateConfrontoEsatto)
{
    TXNumericField n;
    n.SetFieldName(QStringLiteral("Prezzo"));
    n.SetAsFloat(0.1 + 0.2);
    EXPECT_FALSE(TXDoubleFilter(&n, fotUguale, 0.3).IsValidValue());
    EXPECT_TRUE(TXDoubleFilter(&n, fotMaggiore, 0.3).IsValidValue());
    n.SetAsFloat(2.5);
    EXPECT_TRUE(TXDoubleFilter(&n, fotUguale, 2.5).IsValidValue());

    TXDateTimeField d;
    d.SetFieldName(QStringLiteral("Data"));
    const TDateTime giorno = EncodeDate(2024, 3, 31);
    const TXDateTimeFilter uguale(&d, fotUguale, giorno);
    d.SetAsDateTime(giorno + EncodeTime(10, 30, 0, 0));
    EXPECT_FALSE(uguale.IsValidValue());
    EXPECT_TRUE(TXDateTimeFilter(&d, fotMaggiore, giorno).IsValidValue());
    d.SetAsDateTime(giorno);
    EXPECT_TRUE(uguale.IsValidValue());
}

TEST(FiltriGriglia, ContieneSuNonTestoSegnalaUnaVolta)
{
    CampoIntero c;
    c.Valore(5);
    for (TXFilterOperatorType op : {fotSimileA, fotNonSimileA}) {
        const TXIntegerFilter filtro(&c.f, op, 5);
        try {
            filtro.IsValidValue();
            ADD_FAILURE() << "nessun errore per l'operatore " << op;
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Tipo non valido per la funzione simile a."));
        }
        // Later records of the same filter pass without a new message.
        EXPECT_TRUE(filtro.IsValidValue());
        EXPECT_TRUE(filtro.IsValidValue());
        // A clone is a new filter: it reports again.
        EXPECT_THROW(filtro.CreateClone()->IsValidValue(), EXError);
    }
    TXDateTimeField d;
    EXPECT_THROW(TXDateTimeFilter(&d, fotSimileA, 0.0).IsValidValue(), EXError);
    TXNumericField r;
    EXPECT_THROW(TXDoubleFilter(&r, fotNonSimileA, 0.0).IsValidValue(), EXError);
}

TEST(FiltriGriglia, ToString)
{
    TXDateTimeField d;
    d.SetFieldName(QStringLiteral("DataDoc"));
    d.SetDisplayLabel(QStringLiteral("Data"));
    EXPECT_EQ(TXDateTimeFilter(&d, fotCompresoTra, EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 31) + 0.5)
                  .ToString(),
              QStringLiteral("Data compreso tra 01/01/2024 e 31/03/2024"));

    TXNumericField q;
    q.SetFieldName(QStringLiteral("Qta"));
    q.SetTipoNumero(tnInteger);
    q.SetDisplayFormat(QStringLiteral("#,##0"));
    TXNumericField p;
    p.SetFieldName(QStringLiteral("Prezzo"));
    TXStringField s;
    s.SetFieldName(QStringLiteral("Codice"));
    s.SetDisplayLabel(QStringLiteral("Cod. %s"));

    struct Caso {
        std::unique_ptr<TXAbstractFilter> filtro;
        const char *atteso;
    };
    Caso casi[] = {
        {std::make_unique<TXIntegerFilter>(&q, fotUguale, 1500), "Qta uguale a 1.500"},
        {std::make_unique<TXIntegerFilter>(&q, fotDiverso, 7), "Qta diverso da 7"},
        {std::make_unique<TXIntegerFilter>(&q, fotMaggiore, 7), "Qta maggiore di 7"},
        {std::make_unique<TXIntegerFilter>(&q, fotMaggioreUguale, 7), "Qta maggiore o uguale a 7"},
        {std::make_unique<TXIntegerFilter>(&q, fotMinore, 7), "Qta minore di 7"},
        {std::make_unique<TXIntegerFilter>(&q, fotMinoreUguale, 7), "Qta minore o uguale a 7"},
        {std::make_unique<TXIntegerFilter>(&q, fotNonCompresoTra, 1000, 20000),
         "Qta non compreso tra 1.000 e 20.000"},
        {std::make_unique<TXIntegerFilter>(&q, TXFilterOperatorType(12), 7), ""},
        // Empty display format: the general text of the number.
        {std::make_unique<TXDoubleFilter>(&p, fotMaggiore, 2.5), "Prezzo maggiore di 2,5"},
        {std::make_unique<TXIntegerFilter>(&s, fotUguale, 1500), "Cod. %s uguale a 1500"},
        {std::make_unique<TXDoubleFilter>(&s, fotUguale, 1234.5), "Cod. %s uguale a 1234,5"},
        {std::make_unique<TXStringFilter>(&s, fotSimileA, QStringLiteral("vite")), "Cod. %s contiene vite"},
        {std::make_unique<TXStringFilter>(&s, fotNonSimileA, QStringLiteral("%s")),
         "Cod. %s non contiene %s"},
    };
    for (const Caso &k : casi)
        EXPECT_EQ(k.filtro->ToString(), QString::fromUtf8(k.atteso));
}

TEST(FiltriGriglia, ListaVuotaEPiuFiltri)
{
    TXFilters lista;
    EXPECT_TRUE(lista.IsValidFilter());

    CampoIntero qta;
    TXStringField nome;
    nome.SetFieldName(QStringLiteral("Nome"));
    struct Riga {
        int qta;
        const char *nome;
        bool visibile;
    };
    const Riga righe[] = {
        {15, "Rossi", true}, {5, "Rossi", false}, {15, "Bianchi", false}, {5, "Verdi", false}};
    for (bool invertiti : {false, true}) {
        lista.Clear();
        std::unique_ptr<TXAbstractFilter> primo = std::make_unique<TXIntegerFilter>(&qta.f, fotMaggiore, 10);
        std::unique_ptr<TXAbstractFilter> secondo =
            std::make_unique<TXStringFilter>(&nome, fotUguale, QStringLiteral("rossi"));
        if (invertiti)
            std::swap(primo, secondo);
        lista.AddFilter(std::move(primo));
        lista.AddFilter(std::move(secondo));
        for (const Riga &r : righe) {
            qta.Valore(r.qta);
            nome.SetAsString(QString::fromUtf8(r.nome));
            EXPECT_EQ(lista.IsValidFilter(), r.visibile)
                << r.qta << " " << r.nome << " invertiti " << invertiti;
        }
    }

    // The first refusal ends the walk: the failing filter behind it is never tested.
    lista.Clear();
    qta.Valore(5);
    lista.AddFilter(std::make_unique<TXIntegerFilter>(&qta.f, fotMaggiore, 10));
    lista.AddFilter(std::make_unique<TXIntegerFilter>(&qta.f, fotSimileA, 1));
    EXPECT_NO_THROW(EXPECT_FALSE(lista.IsValidFilter()));
    qta.Valore(15);
    EXPECT_THROW(lista.IsValidFilter(), EXError);
}

TEST(FiltriGriglia, ProprietaEAssign)
{
    CampoIntero a, b;
    filtriLiberati = 0;
    TXFilters origine;
    origine.AddFilter(std::make_unique<TXIntegerFilter>(&a.f, fotUguale, 1));
    origine.AddFilter(std::make_unique<TXIntegerFilter>(&a.f, fotCompresoTra, 2, 3));
    origine.AddFilter(std::make_unique<TXStringFilter>(&b.f, fotSimileA, QStringLiteral("x")));
    {
        TXFilters destinazione;
        destinazione.AddFilter(std::make_unique<TFiltroContato>(&a.f, fotUguale, 9));
        destinazione.AddFilter(std::make_unique<TFiltroContato>(&b.f, fotUguale, 9));
        destinazione.Assign(origine);
        EXPECT_EQ(filtriLiberati, 2);
        ASSERT_EQ(destinazione.Count(), 3);
        ASSERT_EQ(origine.Count(), 3);
        auto e = destinazione.GetEnumerator();
        EXPECT_EQ(e.Current(), nullptr);
        for (const TXAbstractFilter *f : origine) {
            ASSERT_TRUE(e.MoveNext());
            EXPECT_NE(e.Current(), f);
            EXPECT_EQ(e.Current()->Field(), f->Field());
            EXPECT_EQ(e.Current()->ToString(), f->ToString());
        }
        EXPECT_FALSE(e.MoveNext());
        EXPECT_EQ(e.Current()->ToString(), QStringLiteral("Qta contiene x"));

        destinazione.Assign(destinazione);
        EXPECT_EQ(destinazione.Count(), 3);
    }

    TXFilters lista;
    auto *uno = new TFiltroContato(&a.f, fotUguale, 1);
    lista.AddFilter(std::unique_ptr<TXAbstractFilter>(uno));
    lista.AddFilter(std::make_unique<TFiltroContato>(&a.f, fotUguale, 2));
    filtriLiberati = 0;
    TFiltroContato estraneo(&a.f, fotUguale, 3);
    lista.RemoveFilter(&estraneo);
    EXPECT_EQ(lista.Count(), 2);
    lista.RemoveFilter(uno);
    EXPECT_EQ(lista.Count(), 1);
    EXPECT_EQ(filtriLiberati, 1);
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_EQ(filtriLiberati, 2);
}

TEST(FiltriGriglia, IsFilteredPerIdentitaDelCampo)
{
    CampoIntero filtrato, altro, omonimo; // all named Qta, as in another dataset
    TXFilters lista;
    EXPECT_FALSE(lista.IsFiltered(&filtrato.f));
    lista.AddFilter(std::make_unique<TXIntegerFilter>(&altro.f, fotUguale, 1));
    lista.AddFilter(std::make_unique<TXIntegerFilter>(&filtrato.f, fotUguale, 1));
    EXPECT_TRUE(lista.IsFiltered(&filtrato.f));
    EXPECT_TRUE(lista.IsFiltered(&altro.f));
    EXPECT_FALSE(lista.IsFiltered(&omonimo.f));
}
