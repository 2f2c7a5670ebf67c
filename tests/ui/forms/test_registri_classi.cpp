/*
 * Exercises the registries that let one class stand in for another when data modules, frames,
 * factory objects and KP7 modules are looked up or created. A lookup starts from a class's
 * meta-object and yields the registered replacement, or the class itself if there is none;
 * creation then builds the result through its invokable constructor and passes on the owner.
 * Registrations outlast the statement that makes them, so the checks inside a test depend on their
 * order. The small classes declared first supply the replacements and the cases that must be
 * refused.
 */
#include "base/errori.h"
#include "ui/forms/factory.h"
#include "ui/forms/registri_classi.h"

#include <QVariant>
#include <gtest/gtest.h>

// Class names unique to this file: the registries live for the whole test run.
class TDMProvaReg : public TXDataModule {
    Q_OBJECT
public:
    // Q_INVOKABLE is what makes the constructor reachable through the meta-object. The object name
    // is set first so that SetNameRuntime has a different name to replace; in the opposite order
    // the runtime name would be overwritten.
    Q_INVOKABLE explicit TDMProvaReg(QObject *owner = nullptr) : TXDataModule(owner)
    {
        setObjectName(QStringLiteral("DMProvaReg"));
        SetNameRuntime(QStringLiteral("DMProvaRegRuntime"));
    }
    // Counts the calls, so a test can tell a module emptied once from one emptied twice or
    // skipped.
    int Svuotata = 0;
    void SvuotaCache() override { ++Svuotata; }
};

class TDMProvaRegA : public TDMProvaReg {
    Q_OBJECT
public:
    // Constructors are not inherited as invokable, so every class meant to be created by
    // meta-object declares its own.
    Q_INVOKABLE explicit TDMProvaRegA(QObject *owner = nullptr) : TDMProvaReg(owner) {}
};

class TDMProvaRegB : public TDMProvaReg {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDMProvaRegB(QObject *owner = nullptr) : TDMProvaReg(owner) {}
};

// A data module without an invokable constructor cannot be created from its class.
class TDMSenzaCostruttore : public TDMProvaReg {
    Q_OBJECT
public:
    explicit TDMSenzaCostruttore(QObject *owner = nullptr) : TDMProvaReg(owner) {}
};

// Plain QObjects are enough here, because the frame tests compare meta-objects and never create a
// frame.
class TFrameProvaReg : public QObject {
    Q_OBJECT
};
class TFrameProvaRegSost : public TFrameProvaReg {
    Q_OBJECT
};

class TXOggettoProva : public TXFactoryObject {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TXOggettoProva(QObject *owner = nullptr) : TXFactoryObject(owner) {}
};
// Descends from the class it replaces, which the factory registry demands; the test also tries the
// pair the wrong way round.
class TXOggettoProvaSost : public TXOggettoProva {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TXOggettoProvaSost(QObject *owner = nullptr) : TXOggettoProva(owner) {}
};

class TDMKP7Prova : public TXKP7DataModule {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDMKP7Prova(QObject *owner = nullptr) : TXKP7DataModule(owner) {}
};
class TDMKP7ProvaSost : public TDMKP7Prova {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDMKP7ProvaSost(QObject *owner = nullptr) : TDMKP7Prova(owner) {}
};
// Kept out of the registry to show the lookup falling back to the class asked for.
class TDMKP7NonRegistrato : public TXKP7DataModule {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDMKP7NonRegistrato(QObject *owner = nullptr) : TXKP7DataModule(owner) {}
};

TEST(RegistriClassi, DataModuleRegistrationReplacesOnlyWhenAsked)
{
    // Must run before the first registration, while the lookup still has nothing to find and
    // returns the class itself.
    EXPECT_STREQ(GetClasseDataModule(TDMProvaReg::staticMetaObject).className(), "TDMProvaReg");

    // Registered under the name in lower case: the lookup ignores case.
    RegistraClasseDataModule(QStringLiteral("tdmprovareg"), TDMProvaRegA::staticMetaObject, false, false);
    EXPECT_STREQ(GetClasseDataModule(TDMProvaReg::staticMetaObject).className(), "TDMProvaRegA");

    // Neither replacement nor error: the first one stays.
    RegistraClasseDataModule(QStringLiteral("TDMProvaReg"), TDMProvaRegB::staticMetaObject, false, false);
    EXPECT_STREQ(GetClasseDataModule(TDMProvaReg::staticMetaObject).className(), "TDMProvaRegA");

    try {
        RegistraClasseDataModule(QStringLiteral("TDMProvaREG"), TDMProvaRegB::staticMetaObject, false, true);
        // Reached only if nothing was thrown; without it a missing error would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const EXError &e) {
        // The message quotes the name as the caller spelled it, not as it was first registered.
        EXPECT_EQ(e.Message(), QStringLiteral("Il DataModule di nome 'TDMProvaREG' è già stato registrato!"));
    }
    // The refused call must leave the earlier registration in place.
    EXPECT_STREQ(GetClasseDataModule(TDMProvaReg::staticMetaObject).className(), "TDMProvaRegA");

    // Replacement asked: the second class wins, even with the error flag set.
    RegistraClasseDataModule(QStringLiteral("TDMProvaReg"), TDMProvaRegB::staticMetaObject, true, true);
    EXPECT_STREQ(GetClasseDataModule(TDMProvaReg::staticMetaObject).className(), "TDMProvaRegB");

    // Creation goes through the registry and hands the owner on.
    QObject owner;
    // The static type stays TDMProvaReg while the object is a TDMProvaRegB, which is why
    // replacements derive from the class they replace. The owner deletes it at the end of the
    // test.
    TDMProvaReg *dm = CreaDataModule<TDMProvaReg>(&owner);
    EXPECT_STREQ(dm->metaObject()->className(), "TDMProvaRegB");
    EXPECT_EQ(dm->parent(), &owner);
}

TEST(RegistriClassi, FrameRegistryIsSeparateAndNamesTheFrame)
{
    // The error flag is harmless on a first registration: it matters when the name is already
    // taken.
    RegistraClasseFrame(QStringLiteral("TFrameProvaReg"), TFrameProvaRegSost::staticMetaObject, false, true);
    EXPECT_STREQ(GetClasseFrame(TFrameProvaReg::staticMetaObject).className(), "TFrameProvaRegSost");
    // The same class looked up among the data modules comes back unchanged, so the two registries
    // do not share entries.
    EXPECT_STREQ(GetClasseDataModule(TFrameProvaReg::staticMetaObject).className(), "TFrameProvaReg");
    try {
        RegistraClasseFrame(QStringLiteral("tframeprovareg"), TFrameProvaReg::staticMetaObject, false, true);
        ADD_FAILURE() << "no error";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il Frame di nome 'tframeprovareg' è già stato registrato!"));
    }
    // Found by name in any case, by modules that cannot name the class; forgotten on request.
    ASSERT_NE(ClasseFrameRegistrata(QStringLiteral("TFRAMEPROVAREG")), nullptr);
    EXPECT_STREQ(ClasseFrameRegistrata(QStringLiteral("TFRAMEPROVAREG"))->className(), "TFrameProvaRegSost");
    // Lookup by name has no class to fall back on and answers null, unlike GetClasseFrame, which
    // returns the class it was given.
    EXPECT_EQ(ClasseFrameRegistrata(QStringLiteral("TFrameMaiRegistrato")), nullptr);
    // Removal ignores case too. Afterwards the lookup by name gives null and the one by class
    // gives the original again.
    RimuoviClasseFrame(QStringLiteral("tFrameProvaReg"));
    EXPECT_EQ(ClasseFrameRegistrata(QStringLiteral("TFrameProvaReg")), nullptr);
    EXPECT_STREQ(GetClasseFrame(TFrameProvaReg::staticMetaObject).className(), "TFrameProvaReg");
}

TEST(RegistriClassi, CreationRefusesClassesItCannotBuild)
{
    // The arguments are the class to build, the base it must descend from and the owner. This
    // class has the right base but no invokable constructor.
    EXPECT_THROW(CreaIstanza(TDMSenzaCostruttore::staticMetaObject, TXDataModule::staticMetaObject, nullptr),
                 EXError);
    // A registered class that does not descend from the one asked for is refused, not cast.
    EXPECT_THROW(CreaIstanza(TDMKP7Prova::staticMetaObject, TXDataModule::staticMetaObject, nullptr), EXError);
}

TEST(RegistriClassi, NameRuntimeRenamesAndCacheEmptiesInOrder)
{
    // Created without an owner, so the test has to delete it, and b as well.
    auto *a = new TDMProvaReg;
    EXPECT_EQ(a->objectName(), QStringLiteral("DMProvaRegRuntime"));
    EXPECT_EQ(a->property("NameRuntime").toString(), QStringLiteral("DMProvaRegRuntime"));
    // Same name but for case: the component keeps its own spelling.
    a->setObjectName(QStringLiteral("DMPROVAREGRUNTIME"));
    // The names differ in case alone, so the upper case spelling set just above has to survive.
    a->SetNameRuntime(QStringLiteral("DMProvaRegRuntime"));
    EXPECT_EQ(a->objectName(), QStringLiteral("DMPROVAREGRUNTIME"));

    auto *b = new TDMProvaReg;
    TXDatamoduleCache &cache = DatamoduleCache();
    // The cache is shared by the whole process and may already hold modules, so counts are
    // measured from this value.
    const int prima = cache.Count();
    cache.Add(a);
    cache.Add(b);
    // Adding the same module again has no effect: three calls raise the count by two, and
    // ClearCache empties a once.
    cache.Add(a);
    EXPECT_EQ(cache.Count(), prima + 2);
    cache.ClearCache();
    EXPECT_EQ(a->Svuotata, 1);
    EXPECT_EQ(b->Svuotata, 1);
    // A freed module leaves the cache by itself.
    delete a;
    EXPECT_EQ(cache.Count(), prima + 1);
    cache.ClearCache();
    // The second pass reaches b, now at 2, and must not touch the deleted a.
    EXPECT_EQ(b->Svuotata, 2);
    delete b;
    EXPECT_EQ(cache.Count(), prima);
}

TEST(RegistriClassi, FactoryBuildsTheClassOrItsReplacement)
{
    auto o = CreaFactory<TXOggettoProva>();
    EXPECT_STREQ(o->metaObject()->className(), "TXOggettoProva");
    EXPECT_EQ(o->parent(), nullptr);

    // A replacement must descend from the class it replaces.
    EXPECT_THROW(RegistroFactory().Registra(TXOggettoProvaSost::staticMetaObject, TXOggettoProva::staticMetaObject),
                 EXError);
    RegistroFactory().Registra(TXOggettoProva::staticMetaObject, TXOggettoProvaSost::staticMetaObject);
    // The request is the same as for o above; the registration in between is what changes the
    // class built.
    auto s = CreaFactory<TXOggettoProva>();
    EXPECT_STREQ(s->metaObject()->className(), "TXOggettoProvaSost");
}

TEST(RegistriClassi, KP7DataModulesByUpperCaseName)
{
    EXPECT_STREQ(GetClasseKP7DataModule(TDMKP7NonRegistrato::staticMetaObject).className(), "TDMKP7NonRegistrato");
    // Registered in lower case and found through the class's own mixed case name.
    RegistraClasseKP7DataModule(QStringLiteral("tdmkp7prova"), TDMKP7ProvaSost::staticMetaObject);
    EXPECT_STREQ(GetClasseKP7DataModule(TDMKP7Prova::staticMetaObject).className(), "TDMKP7ProvaSost");
    QObject owner;
    TDMKP7Prova *dm = CreaKP7DataModule<TDMKP7Prova>(&owner);
    EXPECT_STREQ(dm->metaObject()->className(), "TDMKP7ProvaSost");
    EXPECT_EQ(dm->parent(), &owner);
}

#include "test_registri_classi.moc"
