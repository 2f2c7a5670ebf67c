// The production rules module's barcodes of work orders and of scheduled activities.
#include "ditta_erp.h"

#include "data/script_sql.h"
#include "erp/production/dmis_prb.h"

namespace
{
struct PrbBarcode : DittaErp {
    std::unique_ptr<TDMISPrb> Modulo;
    PrbBarcode()
    {
        EseguiScriptSQL(Db, RisorsaErp("/schema/cicli.sql"));
        // Activity 7 scheduled on work order 4501, activity 8 not scheduled.
        Esegui(QStringLiteral("INSERT INTO PRDODLFasiSK (KODLSK, KODL, FlSchedulato) VALUES (7, 4501, 1), (8, 4502, 0)"));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~PrbBarcode() override { Modulo.reset(); }
};
} // namespace

// The two plain readings side by side: the number of 13 digits from both; a text with anything but
// digits gives itself trimmed from the first and "-1" from the second; other lengths give themselves.
TEST_F(PrbBarcode, NumeroDalBarcode)
{
    struct {
        const char *Testo, *Numero, *NumeroODL;
    } casi[] = {
        {"2000000045017", "4501", "4501"},
        {"  2000000045017 ", "4501", "4501"},
        {"2099999999997", "9999999999", "9999999999"},
        {"2000000000007", "0", "0"},
        {"4501", "4501", "4501"},
        {"200000004501", "200000004501", "200000004501"},     // 12 digits
        {"20000000450171", "20000000450171", "20000000450171"}, // 14 digits
        {"20000 00045017", "20000 00045017", "-1"},
        {"20000000A5017", "20000000A5017", "-1"},
        {"ODL-4501", "ODL-4501", "-1"},
        {"", "", ""},
        {"   ", "", ""},
    };
    for (const auto &c : casi) {
        EXPECT_EQ(Modulo->ControllaNumeroBarcode(QString::fromUtf8(c.Testo)), QString::fromUtf8(c.Numero)) << c.Testo;
        EXPECT_EQ(Modulo->ControllaNumeroBarcodeODL(QString::fromUtf8(c.Testo)), QString::fromUtf8(c.NumeroODL)) << c.Testo;
    }
}

// With the scheduling module a second digit "1" names a scheduled activity: its work order, or the
// barcode itself when no scheduled activity has that key; without the module it is a plain number.
TEST_F(PrbBarcode, AttivitaSchedulate)
{
    struct {
        bool Schedulazione;
        const char *Testo, *Risultato;
        int KODLSK;
    } casi[] = {
        {true, "2100000000074", "4501", 7},
        {true, " 2100000000074 ", "4501", 7},
        {true, "2100000000081", "2100000000081", 8},  // not scheduled
        {true, "2100000000099", "2100000000099", 9},  // no such activity
        {true, "2000000000074", "7", 0},
        {true, "2199999999990", "2199999999990", 0},  // beyond any key
        {false, "2100000000074", "7", 0},
        {true, "21000000A0074", "-1", 0},
        {true, "74", "74", 0},
    };
    for (const auto &c : casi) {
        UtenteCorrente().Moduli = TStringList(c.Schedulazione ? QStringList{QStringLiteral("SPRB"), QStringLiteral("SPRP")}
                                                               : QStringList{QStringLiteral("SPRB")});
        int kodlsk = -5;
        EXPECT_EQ(Modulo->ControllaNumeroBarcodeODLSK(QString::fromUtf8(c.Testo), kodlsk), QString::fromUtf8(c.Risultato))
            << c.Testo << " " << c.Schedulazione;
        EXPECT_EQ(kodlsk, c.KODLSK) << c.Testo << " " << c.Schedulazione;
    }
}
