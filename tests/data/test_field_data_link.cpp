#include "base/errori.h"
#include "data/field_data_link.h"
#include "data/lookup_table.h"
#include "data/tabella.h"
#include "azienda_articoli.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace {
// A control without a widget: its text, and how often the link asked it to show or write.
struct ControlloFinto {
    TFieldDataLink link;
    QString testo;
    int mostrato = 0;
    int cambiEditing = 0;
    int attivazioni = 0;

    explicit ControlloFinto(const QString &campo)
    {
        link.SetFieldName(campo);
        link.OnDataChange = [this] {
            ++mostrato;
            testo = link.Field() ? link.Field()->Text() : QString();
        };
        link.OnEditingChange = [this] { ++cambiEditing; };
        link.OnActiveChange = [this] { ++attivazioni; };
        link.OnUpdateData = [this] { link.Field()->SetText(testo); };
    }
    // What a typed character does: edit first, then change the text.
    bool Digita(const QString &t)
    {
        if (!link.Edit())
            return false;
        testo = t;
        link.Modified();
        return true;
    }
};
}  // namespace

TEST(FieldDataLink, AutoEditPostResetERiapertura)
{
    UiScriptata ui;
    AziendaArticoli azienda;
    auto t = azienda.Articoli();
    TDataSource sorgente;
    sorgente.SetDataSet(t.get());
    ControlloFinto c(QStringLiteral("Descrizione"));
    c.link.SetDataSource(&sorgente);
    EXPECT_EQ(c.link.Field(), nullptr);  // closed: no field yet

    t->Open();
    ASSERT_NE(c.link.Field(), nullptr);
    EXPECT_EQ(c.attivazioni, 1);
    EXPECT_EQ(c.testo, QStringLiteral("Vite M6"));
    EXPECT_TRUE(c.link.CanModify());
    EXPECT_FALSE(c.link.Editing());

    // Without AutoEdit a keystroke cannot start editing.
    sorgente.AutoEdit = false;
    EXPECT_FALSE(c.Digita(QStringLiteral("x")));
    EXPECT_EQ(t->State(), dsBrowse);
    sorgente.AutoEdit = true;

    // Esc: the control shows the field again and forgets its change.
    ASSERT_TRUE(c.Digita(QStringLiteral("Vite M8")));
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_GE(c.cambiEditing, 1);
    c.link.Reset();
    EXPECT_EQ(c.testo, QStringLiteral("Vite M6"));
    EXPECT_FALSE(c.link.IsModified());
    t->Post();  // nothing pending: nothing written
    EXPECT_EQ(t->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Vite M6"));

    // The post takes the pending text through the dataset's UpdateRecord.
    ASSERT_TRUE(c.Digita(QStringLiteral("Vite M8")));
    t->Post();
    EXPECT_FALSE(c.link.Editing());
    t->Close();
    EXPECT_EQ(c.link.Field(), nullptr);
    EXPECT_EQ(c.testo, QString());

    // Reopened, the link finds the field again and shows the stored value.
    t->Open();
    ASSERT_NE(c.link.Field(), nullptr);
    EXPECT_EQ(c.testo, QStringLiteral("Vite M8"));
    EXPECT_EQ(c.attivazioni, 3);
}

TEST(FieldDataLink, CampoInesistenteSolaLetturaECambioDiSorgente)
{
    UiScriptata ui;
    AziendaArticoli azienda;
    auto t = azienda.Articoli();
    auto t2 = azienda.Articoli();
    TDataSource s1, s2;
    s1.SetDataSet(t.get());
    s2.SetDataSet(t2.get());
    t->Open();
    t2->Open();
    t2->Next();

    ControlloFinto manca(QStringLiteral("NonEsiste"));
    manca.link.SetDataSource(&s1);
    EXPECT_EQ(manca.link.Field(), nullptr);
    EXPECT_FALSE(manca.link.Edit());
    EXPECT_EQ(t->State(), dsBrowse);

    ControlloFinto c(QStringLiteral("IdArticolo"));
    c.link.SetDataSource(&s1);
    EXPECT_EQ(c.testo, QStringLiteral("A1"));
    c.link.SetReadOnly(true);
    EXPECT_FALSE(c.Digita(QStringLiteral("Z")));
    c.link.SetReadOnly(false);

    // From one open dataset to another: the field of the new one, and its editing state.
    t2->Edit();
    c.link.SetDataSource(&s2);
    EXPECT_EQ(c.link.Field(), t2->FieldByName(QStringLiteral("IdArticolo")));
    EXPECT_EQ(c.testo, QStringLiteral("A2"));
    EXPECT_TRUE(c.link.Editing());
    t2->Cancel();

    // A value the field refuses leaves the change pending and the text as typed.
    ControlloFinto prezzo(QStringLiteral("Prezzo"));
    prezzo.link.SetDataSource(&s1);
    ASSERT_TRUE(prezzo.Digita(QStringLiteral("abc")));
    EXPECT_ANY_THROW(prezzo.link.UpdateRecord());
    EXPECT_TRUE(prezzo.link.IsModified());
    EXPECT_EQ(prezzo.testo, QStringLiteral("abc"));
    t->Cancel();
}

// A control on a looked-up description follows the code it depends on as the code changes, as the
// name beside a code typed in a form does.
TEST(FieldDataLink, UnaDescrizioneCercataSegueIlCodiceCheCambia)
{
    UiScriptata ui;
    AziendaArticoli azienda;
    TXlkTable categorie;
    categorie.SetDatabaseName(QStringLiteral("Azienda"));
    categorie.SetTableName(QStringLiteral("Categorie"));
    categorie.Open();
    auto t = azienda.Articoli();
    TField *descrizione = CreaCampoPerTipo(ftWideString, t.get());
    descrizione->SetFieldName(QStringLiteral("_DsCategoria"));
    descrizione->SetSize(30);
    descrizione->SetFieldKind(fkLookup);
    descrizione->LookupDataSet = &categorie;
    descrizione->KeyFields = QStringLiteral("IdCategoria");
    descrizione->LookupKeyFields = QStringLiteral("IdCategoria");
    descrizione->LookupResultField = QStringLiteral("DsCategoria");
    descrizione->SetDataSet(t.get());
    TDataSource sorgente;
    sorgente.SetDataSet(t.get());
    t->Open();
    ControlloFinto c(QStringLiteral("_DsCategoria"));
    c.link.SetDataSource(&sorgente);
    EXPECT_EQ(c.testo, QStringLiteral("Viti"));
    t->Edit();
    t->FieldByName(QStringLiteral("IdCategoria"))->SetAsString(QStringLiteral("DAD"));
    EXPECT_EQ(c.testo, QStringLiteral("Dadi"));
    t->Cancel();
    EXPECT_EQ(c.testo, QStringLiteral("Viti"));
}
