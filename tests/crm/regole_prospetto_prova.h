#pragma once
// The fixture of the prospect registries' rules tests: a company made from the test's statements,
// the record's table open on it, the rules of kind TRegole over that record (made by the test), and
// the outcome of a rule as text: empty when it passes, "S" when it stops silently, "E:" + the
// message when it refuses.

#include "base/errori.h"
#include "crm/accounts/forms/base_conti.h"
#include "data/campi.h"
#include "data/tabella.h"
#include "ditta_lead.h"
#include "esito_regola.h"
#include "ui_scriptata.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

template <class TRegole>
struct RegoleProspettoProva : ::testing::Test {
    UiScriptata Ui;
    DittaLead Ditta;
    AmbienteContiProva Ambiente{Ditta.Db};
    TParametriConto Par;
    TXTable Tabella;
    std::unique_ptr<TRegole> Regole;

    RegoleProspettoProva(const QString &NomeTabella, const QString &Righe, const char *NomeDitta = "DittaLeadProva")
        : Ditta(Righe, NomeDitta)
    {
        Par.DataLavoro = EncodeDate(2026, 12, 15);
        Par.IdNazioneDef = QStringLiteral("IT");
        Par.MonetaConto = QStringLiteral("EUR");
        Tabella.SetDatabase(&Ditta.Db);
        Tabella.SetTableName(NomeTabella);
        Tabella.SetIndexFieldNames(QStringLiteral("IdConto"));
        Tabella.Open();
    }
    void Scrivi(const char *campo, const QVariant &v) { Regole->Base().Scrivi(QLatin1String(campo), v); }
    QString Campo(const char *campo) { return Tabella.FieldByName(QLatin1String(campo))->AsString(); }
    QString Esito(const std::function<void()> &f) { return EsitoRegola(f); }
    int Conta(const QString &sql) { return Ditta.Valore(sql).toInt(); }
};
