// The keys of the work lists of stock balances.
#include "registries/dmib_bas.h"

#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"

#include <gtest/gtest.h>

namespace
{

// A detail with the given fields, all texts, one row.
struct DettaglioProva {
    // Owned by value, so each DettaglioProva has its own independent set of fields and a test can
    // vary the layout freely.
    TXCustomClientDataSet Ds;
    explicit DettaglioProva(const QStringList &campi)
    {
        for (const QString &c : campi)
            Ds.FieldDefs.Add(c, ftWideString, 20);
        Ds.CreateDataSet();
        Ds.Append();
        // Each value is derived from its field name, first letter plus last two: IdVariante gives
        // "Ite", Gruppo03 gives "G03". The expected keys thus show which field was read.
        for (const QString &c : campi)
            Ds.FieldByName(c)->SetAsString(c.left(1) + c.right(2));
        // Posted so that the key is built from a stored row, not from one still being inserted.
        Ds.Post();
    }
};

TEST(ChiaviProgressivi, ProdottoFaseVarianteUbicazioneLottoEDimensione)
{
    QObject proprietario;
    TDMIBbas *modulo = InizializzaDMIBbas(&proprietario);
    // Character 1 separates the parts; being unprintable, it does not occur in the codes used
    // here.
    const QChar s(1);
    const QString p = QStringLiteral("P'1");

    DettaglioProva completo({QStringLiteral("IdVariante"), QStringLiteral("Gruppo"), QStringLiteral("IdLotto"),
                             QStringLiteral("IdDimensioneD")});
    // The order is product, phase, variant, group, lot, dimension. Index -1 reads the field names
    // without a number, and so does 0 in the next call.
    EXPECT_EQ(modulo->CreaChiaveXTmpProgressivi(p, &completo.Ds, -1, QStringLiteral("F1")),
              p + s + QStringLiteral("F1") + s + QStringLiteral("Ite") + s + QStringLiteral("Gpo") + s +
                  QStringLiteral("Ito") + s + QStringLiteral("IeD"));
    // Through the services the company context and the warehouse reach.
    EXPECT_EQ(ServiziRegistri()->CreaChiaveXTmpProgressivi(p, &completo.Ds, 0, QString()),
              p + s + s + QStringLiteral("Ite") + s + QStringLiteral("Gpo") + s + QStringLiteral("Ito") + s +
                  QStringLiteral("IeD"));

    // "Variante" in place of IdVariante; no dimension field: the key ends after the lot.
    DettaglioProva saldo({QStringLiteral("Variante"), QStringLiteral("Gruppo"), QStringLiteral("IdLotto")});
    // An empty phase keeps its place, giving two separators in a row, and the one after the lot
    // stays even with nothing behind it.
    EXPECT_EQ(modulo->CreaChiaveXTmpProgressivi(p, &saldo.Ds, -1, QString()),
              p + s + s + QStringLiteral("Vte") + s + QStringLiteral("Gpo") + s + QStringLiteral("Ito") + s);

    // Numbered fields.
    DettaglioProva numerati({QStringLiteral("IdVariante"), QStringLiteral("Gruppo03"), QStringLiteral("IdLotto03"),
                             QStringLiteral("Gruppo"), QStringLiteral("IdLotto")});
    // Index 3 becomes the suffix "03" on group and lot, which win over the plain fields also
    // present; the variant has no number.
    EXPECT_EQ(modulo->CreaChiaveXTmpProgressivi(p, &numerati.Ds, 3, QString()),
              p + s + s + QStringLiteral("Ite") + s + QStringLiteral("G03") + s + QStringLiteral("I03") + s);

    DettaglioProva senzaVariante({QStringLiteral("Gruppo"), QStringLiteral("IdLotto")});
    // Without a variant field there is no partial key, just an empty string.
    EXPECT_EQ(modulo->CreaChiaveXTmpProgressivi(p, &senzaVariante.Ds, -1, QString()), QString());
}

} // namespace
