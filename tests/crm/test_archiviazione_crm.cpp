// The CRM module's creation on a company that archives its documents in the file store.

#include "crm/activities/module/dmi_xcom.h"

#include "context/config/config_ditta.h"
#include "ditta_crm.h"
#include "reports/archiviazione_finta.h"

#include <gtest/gtest.h>

namespace
{

// The company's archiving configuration read through a store of its own, as the company context
// keeps one.
struct DittaArchiviazione {
    DittaCRM Ditta{false};
    TXKP7Config Store{&Ditta.Db};
    TXKP7Config *Salvato = ConfigDitta;

    explicit DittaArchiviazione(int tipoApplicazione)
    {
        Ditta.Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) "
                                    "VALUES ('BARC', '01', 'FlTipoApplicazione=%1');")
                         .arg(tipoApplicazione));
        ConfigDitta = &Store;
    }
    ~DittaArchiviazione() { ConfigDitta = Salvato; }
};

} // namespace

TEST(ArchiviazioneCRM, FileStoreSenzaGestoreRifiutaLaCreazione)
{
    DittaArchiviazione d(3);
    // An archiving installed with another manager than the store's is refused.
    GestoreAllegatiAltro altro;
    {
        ArchiviazioneFinta archiviazione(&altro);
        try {
            TDMIXCOM modulo;
            ADD_FAILURE() << "creato senza gestore";
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Gestore allegati non valido o non impostato"));
        }
        // A creation that failed leaves no module behind.
        EXPECT_EQ(DMIXCOM(), nullptr);
    }
    // A user without the archiving modules still works in the CRM, without the store.
    TDMIXCOM modulo;
    EXPECT_EQ(DMIXCOM(), &modulo);
    EXPECT_EQ(modulo.FStoreManager(), nullptr);
}

TEST(ArchiviazioneCRM, IlModuloTieneIlGestoreEAvviaIlMotore)
{
    GestoreFileStoreFinto gestore;
    ArchiviazioneFinta archiviazione(&gestore);
    struct Caso {
        int Tipo;
        bool FileStore;
    };
    // 1 ArchiviOK, 2 Arxivar: the module leaves attachments to their own archives.
    for (const Caso c : {Caso{3, true}, Caso{0, false}, Caso{1, false}, Caso{2, false}}) {
        gestore.Chiamate.clear();
        DittaArchiviazione d(c.Tipo);
        TDMIXCOM modulo;
        EXPECT_EQ(modulo.FStoreManager(), c.FileStore ? &gestore : nullptr) << c.Tipo;
        EXPECT_EQ(gestore.Chiamate, c.FileStore ? QStringList{QStringLiteral("CheckInitFSEngine")} : QStringList())
            << c.Tipo;
    }
}
