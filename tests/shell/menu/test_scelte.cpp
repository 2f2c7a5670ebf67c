/*
 * Checks how a menu choice such as "WLRA0051F;000123" is turned into an opened form or an executed
 * operation. GestisciScelta takes the choice through substitution and rights and then on to the
 * routes, while EseguiScelta is called directly where only the routing matters. Fake forms,
 * services and a fake main window append what they are asked to the shared list Chiamate, so the
 * tests compare both the calls and their order. Registry, hooks and services are global: SetUp
 * installs them and TearDown must take them out again.
 */
#include "shell/menu/scelte.h"
#include "stampa_qt.h"

#include "base/errori.h"
#include "data/client_dataset.h"
#include "data/utente_corrente.h"
#include "ui/forms/finestra_principale.h"
#include "data/xdataset.h"
#include "ui/forms/form_dati.h"
#include "ui/forms/registro_scelte.h"
#include "ui_scriptata.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace
{
QStringList Chiamate;  // what the forms and the services were asked, in order

// A main source whose dataset records the positioning.
class DataSetRegistrato : public TXCustomClientDataSet {
public:
    using TXCustomClientDataSet::TXCustomClientDataSet;
    // Answers true for any key, so the dispatcher always believes the record was found. Fields and
    // values are logged together, as in "Locate IdContoTp;IdConto CL,000123".
    bool Locate(const QString &campi, const QVariant &valori, TLocateOptions) override
    {
        Chiamate << QStringLiteral("Locate %1 %2").arg(campi, valori.toStringList().join(','));
        return true;
    }
};
} // namespace

// Registered under the route's class names; answers its InitForm with `Esito`.
class FormRegistrata : public TFDBChildBase {
    Q_OBJECT
public:
    // The constructor must be invokable because the opening hook creates the form through
    // QMetaObject::newInstance, which finds only constructors marked this way.
    Q_INVOKABLE explicit FormRegistrata(QWidget *owner = nullptr) : TFDBChildBase(owner)
    {
        DSMain->SetDataSet(new DataSetRegistrato(this));
    }
    // Shared by all instances, since the dispatcher creates the form and calls InitForm on it
    // before a test could reach it. SetUp puts it back to true.
    static inline bool Esito = true;

    // Each overload logs its arguments in its own style, strings in quotes and numbers without, so
    // InitForm(12) and InitForm('12') stay distinct and the log shows which signature was called.
    Q_INVOKABLE bool InitForm() { return Reg(QStringLiteral("InitForm()")); }
    Q_INVOKABLE bool InitForm(int a) { return Reg(QStringLiteral("InitForm(%1)").arg(a)); }
    Q_INVOKABLE bool InitForm(const QString &a) { return Reg(QStringLiteral("InitForm('%1')").arg(a)); }
    // The flag is logged as a word, which tells this overload from the one with two integers:
    // "false,0" against "0,0".
    Q_INVOKABLE bool InitForm(bool a, int b) { return Reg(QStringLiteral("InitForm(%1,%2)").arg(a ? "true" : "false").arg(b)); }
    Q_INVOKABLE bool InitForm(int a, int b) { return Reg(QStringLiteral("InitForm(%1,%2)").arg(a).arg(b)); }
    Q_INVOKABLE bool InitForm(const QString &a, const QString &b)
    {
        return Reg(QStringLiteral("InitForm('%1','%2')").arg(a, b));
    }
    Q_INVOKABLE bool InitForm(const QString &a, const QString &b, const QString &c)
    {
        return Reg(QStringLiteral("InitForm('%1','%2','%3')").arg(a, b, c));
    }
    Q_INVOKABLE void InitProvvisori(const QString &a) { Reg(QStringLiteral("InitProvvisori('%1')").arg(a)); }

protected:
    // Only logs and does not call the base class, so the log is the one trace of a requested
    // close.
    void FormClose() override { Chiamate << QStringLiteral("Close"); }

private:
    bool Reg(const QString &c)
    {
        QString t = c;
        // The property has three states: not set gives no suffix, otherwise TM or noTM. As it is
        // read during the call, the suffix also proves that it was set before InitForm ran.
        if (property("_DaTelemarketing").isValid())
            t += property("_DaTelemarketing").toBool() ? " TM" : " noTM";
        Chiamate << t;
        return Esito;
    }
};

namespace
{
class FinestraFinta : public IFinestraPrincipale {
public:
    QMdiArea Area;
    QString Ultima;
    int Chiusure = 0;
    // The method is const but must hand out a pointer that can be modified, hence the cast on the
    // member.
    QMdiArea *AreaMDI() const override { return const_cast<QMdiArea *>(&Area); }
    void AttivaMdiChild(QWidget *) override {}
    void ChiudiMdiChild(QWidget *) override {}
    void MDIGetFocus(QWidget *, TDataSource *, TComandiRecord) override {}
    void ChildStateChange(QWidget *, TDataSource *) override {}
    // Counted instead of logged in Chiamate, so tests check closings through Chiusure.
    void MDIChildClose(QWidget *) override { ++Chiusure; }
    QString kUltimaScelta() const override { return Ultima; }
    void SetUltimaScelta(const QString &s) override { Ultima = s; }
    void InizializzaProgressBar(int, const QString &) override {}
    void ChiudiProgressBar() override {}
};

class ServiziProva : public IServiziSceltaCRM {
public:
    // With these defaults the gates on version, archiving and supplier let a choice through; a
    // test changes just the one it wants to trip.
    int Versione = 504, Archiviazione = 0, Fornitore = 0;
    bool PrimaFallisce = false;
    void PrimaScelta() override
    {
        // Logged before throwing, so that a failed first call is counted too.
        Chiamate << QStringLiteral("PrimaScelta");
        if (PrimaFallisce)
            throw EXError(QStringLiteral("aggiornamento fallito"));
    }
    int VersioneKP7() override { return Versione; }
    int FlTipoArchiviazione() override { return Archiviazione; }
    int FlFornitore() override { return Fornitore; }
};

// Every class the routes name (the registry is empty when first asked).
const QStringList &NomiRotte()
{
    // Computed once, on the first call, and kept: after SetUp has registered the classes, the same
    // question would no longer return them.
    static const QStringList nomi = [] {
        QStringList n = RotteNonRegistrate();
        // These two routes run a function instead of opening a form, so they are registered apart,
        // as operations.
        n.removeAll("EseguiConfigurazioneUtenti");
        n.removeAll("EseguiConfigurazioneApplicazione");
        return n;
    }();
    return nomi;
}

// The members are public because the table in Cancelli changes them through a Scelte pointer,
// which C++ does not allow a derived test class to do with protected members.
class Scelte : public ::testing::Test {
public:
    UiScriptata ui;
    FinestraFinta finestra;
    ServiziProva servizi;

    // Also called by hand for each row of the tables, on top of the framework's own call, so it
    // has to reset everything a previous row may have changed.
    void SetUp() override
    {
        UtenteCorrente() = TUtenteCorrente();
        Chiamate.clear();
        FormRegistrata::Esito = true;
        servizi = ServiziProva();
        // A window left open would change the outcome, since some choices behave differently when
        // the area is not empty. The loop runs over the list returned by value, so deleting the
        // windows does not disturb it.
        for (QMdiSubWindow *w : finestra.Area.subWindowList())
            delete w;
        finestra.Chiusure = 0;
        // Forgets that the first choice was already made, so PrimaScelta is expected again after
        // each SetUp.
        AzzeraStatoScelte();
        InstallaServiziSceltaCRM(&servizi);
        // Stands in for the real opening. It answers true only when it creates the form and false
        // when one already exists, and the dispatcher uses this to decide on the steps that
        // follow. It logs the main window's last choice, which shows that GestisciScelta sets it
        // before opening; called through EseguiScelta it is empty, hence the two blanks in "Apri
        // P".
        ProcApriProgramma = [this](const QMetaObject &classe, QPointer<TFDBChildBase> &istanza, int apertura) {
            Chiamate << QStringLiteral("Apri %1 %2").arg(finestra.kUltimaScelta()).arg(apertura == 0 ? "P" : "N");
            if (istanza)
                return false;
            istanza = static_cast<TFDBChildBase *>(classe.newInstance());
            return true;
        };
        ProcReinizializzaDitta = [] { Chiamate << QStringLiteral("InitDatiDitta(true)"); };
        for (const QString &c : NomiRotte())
            RegistraClasseScelta(c, FormRegistrata::staticMetaObject);
        for (const char *op : {"EseguiConfigurazioneUtenti", "EseguiConfigurazioneApplicazione"}) {
            // The name is captured by value: it is a pointer to a string literal, which stays
            // valid after the loop has ended.
            RegistraOperazioneScelta(QString::fromLatin1(op), [op](QWidget *, const QVariantList &a) {
                QStringList v;
                for (const QVariant &x : a)
                    v << x.toString();
                Chiamate << QStringLiteral("%1(%2)").arg(QString::fromLatin1(op), v.join(','));
            });
        }
    }

    // Runs twice after a table test, once by hand and once by the framework, so each step must
    // bear being repeated.
    void TearDown() override
    {
        for (const QString &c : NomiRotte()) {
            // The form is deleted while its class is still registered, because the instance is
            // looked up through the registry. Deleting a null pointer does nothing, so routes that
            // were not opened need no check.
            delete IstanzaScelta(c).data();
            RimuoviClasseScelta(c);
        }
        RimuoviOperazioneScelta(QStringLiteral("EseguiConfigurazioneUtenti"));
        RimuoviOperazioneScelta(QStringLiteral("EseguiConfigurazioneApplicazione"));
        AzzeraStatoScelte();
        // The services and the opening hook point into this fixture, so they must be withdrawn
        // before it is destroyed.
        InstallaServiziSceltaCRM(nullptr);
        ProcApriProgramma = nullptr;
        ProcReinizializzaDitta = nullptr;
    }

    // Returns the messages and empties the list, so each check sees only those shown since the
    // previous one.
    QStringList Messaggi()
    {
        QStringList m;
        for (const auto &r : ui.MessaggiPersonalizzati)
            m << r.testo;
        ui.MessaggiPersonalizzati.clear();
        return m;
    }
};
} // namespace

// Codes are put in upper case before routing: wlra0021f opens WLRA0021F. A choice refused for lack
// of rights stops before PrimaScelta, while one without a route fails after it. In this table no
// window is open, so each message goes with exactly one closing of the main window's child.
TEST_F(Scelte, Instradamento)
{
    struct Caso {
        const char *modulo, *scelta;
        QStringList abilitate, sostituzioni;
        int fornitore;
        QStringList chiamate, messaggi;
        int chiusure;
    } casi[] = {
        {"wlra", "wlra0021f", {"WLRA0021F"}, {}, 0, {"PrimaScelta", "Apri WLRA0021F P"}, {}, 0},
        // "_": no rights asked, the module taken from the code
        {"BNAV", "_wlra0021f", {}, {}, 0, {"PrimaScelta", "Apri WLRA0021F P"}, {}, 0},
        {"WLRA", "WLRA0021F", {"WLRA0022F"}, {}, 0, {}, {"Accesso non consentito al programma!"}, 1},
        // the start-up choice reaches no dispatcher
        {"BNAV", "_BNAV0000D", {}, {}, 0, {}, {}, 0},
        {"WLRX", "WLRA9999F", {"WLRA9999F"}, {}, 0, {"PrimaScelta"},
         {"Il modulo della scelta selezionata (WLRX) non è presente!"}, 1},
        // a substitution keeps the key; rights and module are the new code's
        {"WLRA", "wlra0013f;123", {"WLRA0027F"}, {"WLRA0013F=wlra0027f"}, 0,
         {"PrimaScelta", "Apri WLRA0027F;123 P", "Locate IdContoTp;IdConto LE,123"}, {}, 0},
        {"WLRA", "WLRA0052F", {"WLRA0052F"}, {}, 1, {"PrimaScelta"},
         {"Il modulo della scelta selezionata (WLRA) non è presente!"}, 1},
        {"WLRA", "WLRA0052F", {"WLRA0052F"}, {}, 0, {"PrimaScelta", "Apri WLRA0052F P", "InitForm()"}, {}, 0},
        // wizard codes only whole
        {"WLRA", "WLRA0022D", {"WLRA0022D"}, {}, 0, {"PrimaScelta"},
         {"Il modulo della scelta selezionata (WLRA) non è presente!"}, 1},
        {"WLRA", "WLRA0022D_PCX", {"WLRA0022D_PCX"}, {}, 0, {"PrimaScelta"},
         {"Il modulo della scelta selezionata (WLRA) non è presente!"}, 1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.scelta);
        SetUp();
        UtenteCorrente().ScelteABL = TStringList(c.abilitate);
        UtenteCorrente().AliasMenu_Manutenzioni = TStringList(c.sostituzioni);
        servizi.Fornitore = c.fornitore;
        GestisciScelta(&finestra, QString::fromLatin1(c.modulo), QString::fromLatin1(c.scelta));
        EXPECT_EQ(Chiamate, c.chiamate);
        EXPECT_EQ(Messaggi(), c.messaggi);
        EXPECT_EQ(finestra.Chiusure, c.chiusure);
        // The last choice is set only while a choice is being handled and is empty again
        // afterwards, whether it was opened or refused.
        EXPECT_EQ(finestra.Ultima, "");
        TearDown();
    }
}

TEST_F(Scelte, ConUnaFinestraApertaIlMessaggioNonChiude)
{
    // One open window is enough: the same two messages that would otherwise close now leave the
    // counter at zero.
    finestra.Area.addSubWindow(new QWidget)->show();
    GestisciScelta(&finestra, "WLRA", "WLRA0021F");
    // The underscore skips the rights check that stopped the choice before it, so this one gets as
    // far as the missing route.
    GestisciScelta(&finestra, "WLRA", "_WLRA9999F");
    EXPECT_EQ(Messaggi(), QStringList({"Accesso non consentito al programma!",
                                       "Il modulo della scelta selezionata (WLRA) non è presente!"}));
    EXPECT_EQ(finestra.Chiusure, 0);
}

// The exception leaves GestisciScelta before the last choice is emptied, so unlike after an
// ordinary refusal the code remains.
TEST_F(Scelte, UnErroreInAperturaLasciaLUltimaScelta)
{
    ProcApriProgramma = [](const QMetaObject &, QPointer<TFDBChildBase> &, int) -> bool {
        throw EXError(QStringLiteral("Il modulo \"WLRA\" non è attivo!"));
    };
    EXPECT_THROW(GestisciScelta(&finestra, "WLRA", "_WLRA0021F"), EXError);
    EXPECT_EQ(finestra.Ultima, "WLRA0021F");
}

// False means that nothing took the choice, for a form and for an operation alike. The log holds a
// single PrimaScelta for the two calls and no opening.
TEST_F(Scelte, NonRegistrataRispondeFalso)
{
    RimuoviClasseScelta("TFwlra0021f");
    EXPECT_FALSE(EseguiScelta(&finestra, "WLRA0021F"));
    EXPECT_TRUE(RotteNonRegistrate().contains("TFwlra0021f"));
    RimuoviOperazioneScelta("EseguiConfigurazioneUtenti");
    EXPECT_FALSE(EseguiScelta(&finestra, "WLRA0008F"));
    EXPECT_EQ(Chiamate, QStringList({"PrimaScelta"}));
    // "WLRW" joins the modules once
    EXPECT_EQ(UtenteCorrente().Moduli.Lista(), QStringList({"WLRW"}));
}

// The second, identical choice finds the form already there, the hook answers false and most
// routes then skip their step. Keys are cut by position: CL00012345XY gives 'CL' and '00012345',
// and 202400001234 gives 2024 and 1234. An incomplete key, as in "WLRA0067F;CL", gives two empty
// strings. Single-instance forms show a message the second time and do not even reach the opening
// hook.
TEST_F(Scelte, PassiDopoLApertura)
{
    struct Caso {
        const char *scelta;
        QStringList prima, seconda;  // the calls of a first choice, and of the same again
        QStringList messaggi = {};
    } casi[] = {
        {"WLRA0051F;000123", {"Apri WLRA0051F;000123 P", "InitForm()", "Locate IdContoTp;IdConto CL,000123"},
         {"Apri WLRA0051F;000123 P"}},
        {"WLRA0027F", {"Apri WLRA0027F P"}, {"Apri WLRA0027F P"}},
        {"WLRA0100F;77", {"Apri WLRA0100F;77 P", "Locate IdContoTp;IdConto CP,77"}, {"Apri WLRA0100F;77 P"}},
        {"WLRA0201D", {"Apri WLRA0201D N", "InitForm(1)"}, {"Apri WLRA0201D N"}},
        {"WLRA0203D", {"Apri WLRA0203D N", "InitForm(50)"}, {"Apri WLRA0203D N"}},
        {"WLRA0039F", {"Apri WLRA0039F N", "InitForm()"}, {"Apri WLRA0039F N"}},
        {"WLRA0075F;K1", {"Apri WLRA0075F;K1 N", "InitForm('K1')"}, {"Apri WLRA0075F;K1 N"}},
        {"WLRA0062F;D;2", {"Apri WLRA0062F;D;2 P", "InitForm('D;2')"}, {"Apri WLRA0062F;D;2 P"}},
        {"WLRA0017D;CL00012345XY", {"Apri WLRA0017D;CL00012345XY N", "InitForm('CL','00012345','')"},
         {"Apri WLRA0017D;CL00012345XY N"}},
        {"WLRA0034D", {"Apri WLRA0034D N"}, {"Apri WLRA0034D N"}},
        {"WLRA0019D", {"Apri WLRA0019D N", "InitProvvisori('')"}, {"Apri WLRA0019D N"}},
        {"WLRA0019D;P9", {"Apri WLRA0019D;P9 N", "InitProvvisori('P9')"}, {"Apri WLRA0019D;P9 N"}},
        {"WLRA0038F;12", {"Apri WLRA0038F;12 N", "InitForm(12)"}, {"Apri WLRA0038F;12 N"}},
        // the wizards, the agenda and the addresses take their step on a form brought forward too
        {"WLRA0030D_GV", {"Apri WLRA0030D_GV N", "InitForm(false,2)"}, {"Apri WLRA0030D_GV N", "InitForm(false,2)"}},
        {"WLRA0022D_PC", {"Apri WLRA0022D_PC N", "InitForm(false,0)"}, {"Apri WLRA0022D_PC N", "InitForm(false,0)"}},
        {"WLRA0018D", {"Apri WLRA0018D N", "InitForm()"}, {"Apri WLRA0018D N", "InitForm()"}},
        {"WLRA0067F;CL;42", {"Apri WLRA0067F;CL;42 P", "InitForm('CL','42')"},
         {"Apri WLRA0067F;CL;42 P", "InitForm('CL','42')"}},
        {"WLRA0067F;CL", {"Apri WLRA0067F;CL P", "InitForm('','')"}, {"Apri WLRA0067F;CL P", "InitForm('','')"}},
        // the single-instance forms
        {"WLRA0013F;77;T", {"Apri WLRA0013F;77;T N", "InitForm(77) TM"}, {},
         {"Gestione movimenti attività già attiva"}},
        {"WLRA0013F;T", {"Apri WLRA0013F;T N", "InitForm(0) TM"}, {}, {"Gestione movimenti attività già attiva"}},
        {"WLRA0013F;x", {"Apri WLRA0013F;X N", "InitForm(0) noTM"}, {}, {"Gestione movimenti attività già attiva"}},
        {"WLRA0013F", {"Apri WLRA0013F N", "InitForm(0) noTM"}, {}, {"Gestione movimenti attività già attiva"}},
        {"WLRA0026F;202400001234", {"Apri WLRA0026F;202400001234 N", "InitForm(2024,1234)"}, {},
         {"Gestione pratiche  già attiva"}},
        {"WLRA0026F", {"Apri WLRA0026F N", "InitForm(0,0)"}, {}, {"Gestione pratiche  già attiva"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.scelta);
        SetUp();
        // Rights are granted on the code alone, so the key after the first semicolon is cut off.
        UtenteCorrente().ScelteABL = TStringList({QString::fromLatin1(c.scelta).section(';', 0, 0)});
        GestisciScelta(&finestra, "WLRA", QString::fromLatin1(c.scelta));
        EXPECT_EQ(Chiamate, QStringList({"PrimaScelta"}) + c.prima);
        EXPECT_EQ(Messaggi(), QStringList());
        // Only the log is emptied here: the form must stay alive for the second choice to find it.
        Chiamate.clear();
        GestisciScelta(&finestra, "WLRA", QString::fromLatin1(c.scelta));
        EXPECT_EQ(Chiamate, c.seconda);
        EXPECT_EQ(Messaggi(), c.messaggi);
        TearDown();
    }
}

TEST_F(Scelte, InitFormFalsoChiudeLaForm)
{
    FormRegistrata::Esito = false;
    for (const char *scelta : {"WLRA0039F", "WLRA0204D", "WLRA0013F;5", "WLRA0026F;2024"}) {
        SCOPED_TRACE(scelta);
        Chiamate.clear();
        // The answer is true although the form closes, because the choice did find its route.
        EXPECT_TRUE(EseguiScelta(&finestra, QString::fromLatin1(scelta)));
        EXPECT_EQ(Chiamate.last(), "Close");
    }
    // a form refused by the opening gets no further step
    ProcApriProgramma = [](const QMetaObject &, QPointer<TFDBChildBase> &, int) { return false; };
    Chiamate.clear();
    // A wizard is the telling case, since it takes its step even when the hook answers false for
    // an existing form. Here no instance was created, so there is nothing to call. PrimaScelta is
    // missing from the log because the loop above has already used it up.
    EXPECT_TRUE(EseguiScelta(&finestra, "WLRA0030D_S"));
    EXPECT_TRUE(Chiamate.isEmpty());
}

// This route needs a number, and a key that is not one raises an error out of EseguiScelta.
// WLRA0013F differs: there the key "x" counts as 0.
TEST_F(Scelte, ChiaveNonNumericaDegliAppunti)
{
    EXPECT_THROW(EseguiScelta(&finestra, "WLRA0038F;abc"), EConvertError);
}

// A gate that refuses shows its message, opens nothing and still answers true, because the choice
// has been dealt with. The version gate lies between 302, refused, and 303, accepted; archiving
// types 1 and 3 are both refused. No rights are granted in any row, since EseguiScelta does not
// ask for them.
TEST_F(Scelte, Cancelli)
{
    struct Caso {
        const char *scelta;
        std::function<void(Scelte *)> prepara;
        QStringList chiamate;
        const char *messaggio;
    } casi[] = {
        {"WLRA0105F", [](Scelte *) { UtenteCorrente().Moduli.Add("MBAS"); }, {}, "procedura abilitata solo nel modulo VM"},
        {"WLRA0102F", [](Scelte *) {}, {"Apri  P"}, nullptr},
        {"WLRA0103F;F1", [](Scelte *t) { t->servizi.Versione = 302; }, {},
         "procedura abilitata solo a partire dalla versione 3.3 KP7"},
        {"WLRA0103F;F1", [](Scelte *t) { t->servizi.Versione = 303; }, {"Apri  P", "Locate IdContoTp;IdConto FP,F1"}, nullptr},
        {"SOFF0101F", [](Scelte *t) { t->servizi.Versione = 0; }, {}, "procedura abilitata solo a partire dalla versione 3.3 KP7"},
        {"WLRA0104D", [](Scelte *) {}, {"Apri  N"}, nullptr},
        {"WLRA0053D", [](Scelte *t) { t->servizi.Archiviazione = 3; }, {},
         "Procedura non abilitata con archiviazione KP7 FileStore"},
        // gates come before the registry: a gate answers even for a class nobody registered
        {"WLRA0053D", [](Scelte *t) { t->servizi.Archiviazione = 1; RimuoviClasseScelta("TFwlra0053d"); }, {},
         "Procedura non abilitata con archiviazione KP7 FileStore"},
        {"WLRA0202D", [](Scelte *t) { t->finestra.Area.addSubWindow(new QWidget)->show(); }, {},
         "E' necessario chiudere prima tutte le finestre dell'applicazione!"},
        {"WLRA0202D", [](Scelte *) {},
         {"EseguiConfigurazioneApplicazione(true,true,true,true)", "InitDatiDitta(true)", "MDIChildClose"},
         nullptr},
        {"WLRA0008F", [](Scelte *) {}, {"EseguiConfigurazioneUtenti()", "MDIChildClose"}, nullptr},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.scelta);
        SetUp();
        // Must follow SetUp, which would overwrite the changed services, modules and windows.
        c.prepara(this);
        EXPECT_TRUE(EseguiScelta(&finestra, QString::fromLatin1(c.scelta)));
        QStringList attese = QStringList({"PrimaScelta"}) + c.chiamate;
        // "MDIChildClose" is only a marker in the table: the fake window counts closings instead
        // of logging them, so the marker is checked against the counter and removed before the
        // lists are compared.
        if (attese.last() == "MDIChildClose") {
            attese.removeLast();
            EXPECT_EQ(finestra.Chiusure, 1);
        }
        EXPECT_EQ(Chiamate, attese);
        EXPECT_EQ(Messaggi(), c.messaggio ? QStringList{QString::fromUtf8(c.messaggio)} : QStringList());
        TearDown();
    }
}

// The first choice must be marked as made before PrimaScelta is called. Marked only on success, a
// failing update would block each later choice as well.
TEST_F(Scelte, PrimaSceltaUnaVoltaAncheSeFallisce)
{
    servizi.PrimaFallisce = true;
    EXPECT_THROW(EseguiScelta(&finestra, "WLRA0021F"), EXError);
    EXPECT_TRUE(EseguiScelta(&finestra, "WLRA0021F"));
    EXPECT_TRUE(EseguiScelta(&finestra, "WLRA0032F"));
    EXPECT_EQ(Chiamate.count("PrimaScelta"), 1);
}

// The hook is asked after PrimaScelta and before the routes. When it answers true the choice ends
// there, so WLRA0021F opens nothing; on false the normal route follows, as for WLRA0032F.
TEST_F(Scelte, IlGancioDellaPersonalizzazioneVienePrima)
{
    struct Gancio : ServiziProva {
        bool XCOM_EseguiScelta(QWidget *, const QString &s) override
        {
            Chiamate << "XCOM " + s;
            return s == "WLRA0021F";
        }
    } gancio;
    InstallaServiziSceltaCRM(&gancio);
    EXPECT_TRUE(EseguiScelta(&finestra, "WLRA0021F"));
    EXPECT_TRUE(EseguiScelta(&finestra, "WLRA0032F"));
    EXPECT_EQ(Chiamate, QStringList({"PrimaScelta", "XCOM WLRA0021F", "XCOM WLRA0032F", "Apri  P"}));
}

// Runs without the fixture, on the services in force when none are installed. The version is the
// first three digits of the program's version string, so "50412" gives 504; it is 0 when no
// function supplies the string or when it does not start with digits.
TEST(ServiziSceltaPredefiniti, VersioneDalleTrePrimeCifre)
{
    IServiziSceltaCRM &s = ServiziSceltaCRM();
    EXPECT_FALSE(s.XCOM_EseguiScelta(nullptr, "WLRA0021F"));
    EXPECT_EQ(s.FlFornitore(), 0);
    EXPECT_EQ(s.FlTipoArchiviazione(), 0);
    EXPECT_EQ(s.VersioneKP7(), 0);
    ProcVersionePGM = [] { return QStringLiteral("50412"); };
    EXPECT_EQ(s.VersioneKP7(), 504);
    ProcVersionePGM = [] { return QStringLiteral("x1"); };
    EXPECT_EQ(s.VersioneKP7(), 0);
    // The function pointer is global, so it is cleared to keep this version out of later tests.
    ProcVersionePGM = nullptr;
}

#include "test_scelte.moc"
