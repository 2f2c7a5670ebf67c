#include "context/config/allinea_config.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/mem_table.h"

#include <QStringList>

namespace {
bool CampoNumerico(const TXRigoTabDef &campo)
{
    switch (TXMemTable::TipoCampo(campo.TipoDati())) {
    case ftSmallint:
    case ftInteger:
    case ftFloat: return true;
    default: return false;
    }
}

// "CFG_" + four characters of module + two of number, nothing more: another name (a copy kept
// beside the definition, say) must not write into some row.
bool NomeDefinizioneValido(const QString &nome)
{
    return nome.size() == 10 && nome.startsWith(QLatin1String("CFG_"), Qt::CaseInsensitive);
}
}  // namespace

void AllineaConfigurazioni(TXDatabase *ADatabase, TDataSet *tConfigurazioni, TDataSet *qConfigurazioni)
{
    // A company opened read-only is there to be consulted: its rows cannot be completed, and the
    // keys they lack read their defaults.
    if (ADatabase && ADatabase->ReadOnly())
        return;
    QStringList nomi;
    TStringList righe;
    bool cambiate = false;

    if (!tConfigurazioni->Active())
        tConfigurazioni->Open();
    try {
        ADatabase->GetMemFileNames(nomi, QStringLiteral("CFG_*"));
        for (const QString &nome : nomi) {
            if (!NomeDefinizioneValido(nome))
                continue;
            // Only the descriptor's keys and defaults are read: no memory table is opened over it.
            const auto def = ADatabase->GetTabellaDef(nome, QStringLiteral(".defm"));
            if (!def)
                throw EXError(QStringLiteral("Impossibile trovare il descrittore per la memory table \"") + nome +
                              QLatin1Char('"'));
            const QString modulo = nome.mid(4, 4).toUpper();
            const QString numero = nome.mid(8, 2);

            // The codes are compared as the database keys them, without regard to case: a row written
            // "bbas" by another program must not get a twin that its key refuses.
            righe.Clear();
            if (tConfigurazioni->Locate(QStringLiteral("Modulo;NumConfig"), QVariantList{modulo, numero},
                                        loCaseInsensitive)) {
                righe.SetText(tConfigurazioni->FieldByName(QStringLiteral("Opzioni"))->AsString());
            } else {
                tConfigurazioni->Append();
                tConfigurazioni->FieldByName(QStringLiteral("Modulo"))->SetAsString(modulo);
                tConfigurazioni->FieldByName(QStringLiteral("NumConfig"))->SetAsString(numero);
            }

            bool rigaCambiata = false;
            for (int i = 1; i < def->Count(); ++i) {
                const TXRigoTabDef &campo = *def->Campo(i);
                QString predefinito = campo.DefaultVal();
                if (predefinito.isEmpty() && CampoNumerico(campo))
                    predefinito = QStringLiteral("0");
                if (righe.IndexOfName(campo.NomeCampo()) < 0) {
                    righe.Add(campo.NomeCampo() + QLatin1Char('=') + predefinito);
                    rigaCambiata = true;
                }
            }

            if (rigaCambiata) {
                if (tConfigurazioni->State() != dsEdit && tConfigurazioni->State() != dsInsert)
                    tConfigurazioni->Edit();
                tConfigurazioni->FieldByName(QStringLiteral("Opzioni"))->SetAsString(righe.Text());
                tConfigurazioni->Post();
                cambiate = true;
            } else {
                tConfigurazioni->Cancel();
            }
        }
    } catch (...) {
        // The table is the company context's: it is not left half edited.
        if (tConfigurazioni->State() == dsEdit || tConfigurazioni->State() == dsInsert)
            tConfigurazioni->Cancel();
        tConfigurazioni->Close();
        throw;
    }
    tConfigurazioni->Close();
    if (cambiate && qConfigurazioni && qConfigurazioni->Active()) {
        qConfigurazioni->Close();
        qConfigurazioni->Open();
    }
}
