// The search descriptors of the activity code tables run on a company with the CRM's tables, and
// the dictionary's code fields name them.

#include "base/testo_ansi.h"
#include "data/dizionario.h"
#include "data/query.h"
#include "ditta_crm.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "percorsi_prova.h"

#include <gtest/gtest.h>

TEST(RicercheCRM, DescrittoriDeiCodiciAttivitaEseguibiliENominatiDalDizionario)
{
    DittaCRM ditta;
    const struct {
        const char *descrittore;
        const char *tabella;
        QStringList campi;
    } casi[] = {
        {"xcom_TipoAttivita", "xcom_TipoAttivita", {QStringLiteral("IdTipoAttivita"), QStringLiteral("IdTipoAttivitaSucc")}},
        {"xcom_TipoValutazione", "xcom_TipoValutazione", {QStringLiteral("IdValutazione")}},
    };
    for (const auto &c : casi) {
        const QString nome = QString::fromLatin1(c.descrittore);
        QString testo;
        ASSERT_TRUE(LeggiFileTesto(PercorsoProva(ppRisorse, "/dictionary/") + nome + QStringLiteral(".ric"), testo));
        const QStringList righe = testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const int n = NumeroColonneRicerca(righe, nome);
        const QString select = ValoreRicerca(righe, QStringLiteral("Select"));
        EXPECT_FALSE(NomeColonnaSelect(select, n - 1).isEmpty()) << c.descrittore;
        EXPECT_TRUE(NomeColonnaSelect(select, n).isEmpty()) << c.descrittore;
        TXQuery q;
        q.SetDatabase(&ditta.Db);
        q.UsaDizionario = false;
        q.SetSQL(QStringLiteral("SELECT ") + select + QStringLiteral(" ORDER BY ") +
                 ValoreRicerca(righe, QStringLiteral("OrderBY")));
        EXPECT_NO_THROW(q.Open()) << c.descrittore;
        EXPECT_EQ(q.Fields().size(), n) << c.descrittore;

        auto def = ditta.Db.GetTabellaDef(QString::fromLatin1(c.tabella), QStringLiteral(".deft"));
        ASSERT_TRUE(def);
        for (const QString &campo : c.campi) {
            const QString ricerca = GetDescrittoreRicerca(def.get(), campo);
            EXPECT_EQ(ricerca.mid(ricerca.indexOf(QLatin1Char('|')) + 1), nome) << campo.toStdString();
        }
    }
}
