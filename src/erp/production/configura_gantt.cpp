/*
 * Loads one unit's Gantt settings by walking a table that ties each column name to a member of the
 * settings object. The constructor opens the unit's row and, if there is one, stores each column
 * through the member pointer that its kind selects. A new setting therefore needs a member in the
 * class and an entry in the table, while the reading loop changes only for a new kind.
 */
#include "erp/production/configura_gantt.h"

#include "context/dataset_modulo.h"
#include "data/campi.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/dati_ini.h"

#include <vector>

namespace
{
enum class TGenereImpostazione { Colore, Intero, Testo, Interruttore, Modello };

// Genere decides which pointer is followed, and that one must be set: Colore and Intero both use
// Intero, Testo and Modello both use Testo, Interruttore has its own. The other pointers stay
// null, so a wrong kind would go through a null member pointer.
struct TImpostazioneGantt {
    const char *Colonna;
    TGenereImpostazione Genere;
    int TXPRPConfiguraGantt::*Intero = nullptr;
    bool TXPRPConfiguraGantt::*Interruttore = nullptr;
    QString TXPRPConfiguraGantt::*Testo = nullptr;
};

using C = TXPRPConfiguraGantt;
using G = TGenereImpostazione;

TImpostazioneGantt Colore(const char *c, int C::*m)
{
    return {c, G::Colore, m};
}
TImpostazioneGantt Intero(const char *c, int C::*m)
{
    return {c, G::Intero, m};
}
TImpostazioneGantt Interruttore(const char *c, bool C::*m)
{
    return {c, G::Interruttore, nullptr, m};
}
// Templates pass G::Modello here, so they share the text pointer but get the blank check when
// read.
TImpostazioneGantt Testo(const char *c, QString C::*m, G g = G::Testo)
{
    return {c, g, nullptr, nullptr, m};
}

// The row's columns in the order they are read; ClBordoEviden fills ClBordoEvidElem.
const std::vector<TImpostazioneGantt> &Impostazioni()
{
    // Built on the first call and shared by later objects; it holds member pointers, not addresses
    // inside one object.
    static const std::vector<TImpostazioneGantt> elenco = {
        Colore("ClBordoColonna", &C::ClBordoColonna),
        Colore("ClPerChiusura", &C::ClPerChiusura),
        Colore("ClPerPausa", &C::ClPerPausa),
        Colore("ClSfondoGruppo", &C::ClSfondoGruppo),
        Colore("ClSfondoSx", &C::ClSfondoSx),
        Colore("ClSfondoDx", &C::ClSfondoDx),
        Colore("ClSfondoExtraDx", &C::ClSfondoExtraDx),
        Colore("ClTitoloSx", &C::ClTitoloSx),
        Colore("ClTitoloDx", &C::ClTitoloDx),
        Colore("ClSfondoElem", &C::ClSfondoElem),
        Colore("ClBordoEstElem", &C::ClBordoEstElem),
        Colore("ClBordoSelElem", &C::ClBordoSelElem),
        Colore("ClBordoUnSelElem", &C::ClBordoUnSelElem),
        Intero("DimBordoElem", &C::DimBordoElem),
        Intero("DimColonna", &C::DimColonna),
        Testo("FormatoDate", &C::FormatoDate),
        Intero("AltezzaRiga", &C::AltezzaRiga),
        Intero("AltezzaTitolo", &C::AltezzaTitolo),
        Interruttore("FlMostraGGChiusura", &C::FlMostraGGChiusura),
        Intero("DimTestoSx", &C::DimTestoSx),
        Colore("ClTestoSx", &C::ClTestoSx),
        Intero("DimTestoElem", &C::DimTestoElem),
        Colore("ClTestoElem", &C::ClTestoElem),
        Intero("DimTestoTitoloSx", &C::DimTestoTitoloSx),
        Colore("ClTestoTitoloSx", &C::ClTestoTitoloSx),
        Intero("DimTestoTitoloDx", &C::DimTestoTitoloDx),
        Colore("ClTestoTitoloDx", &C::ClTestoTitoloDx),
        Intero("DimODP", &C::DimODP),
        Intero("DimRisorsa", &C::DimRisorsa),
        Intero("DimDesRisorsa", &C::DimDesRisorsa),
        Colore("ClSfondoSimula", &C::ClSfondoSimula),
        Colore("ClSfondoProv", &C::ClSfondoProv),
        Colore("ClSfondoPian", &C::ClSfondoPian),
        Colore("ClSfondoLanc", &C::ClSfondoLanc),
        Colore("ClSfondoInCor", &C::ClSfondoInCor),
        Colore("ClSfondoEvaso", &C::ClSfondoEvaso),
        Colore("ClSfondoEsterna", &C::ClSfondoEsterna),
        Colore("ClBarraCompl", &C::ClBarraCompl),
        Interruttore("FlMostraBarraCompl", &C::FlMostraBarraCompl),
        Colore("ClBordoEviden", &C::ClBordoEvidElem),
        Interruttore("FlMostraStatoODL", &C::FlMostraStatoODL),
        Testo("CaptionGanttR", &C::CaptionGanttR, G::Modello),
        Testo("HintGanttR", &C::HintGanttR, G::Modello),
        Testo("CaptionGanttO", &C::CaptionGanttO, G::Modello),
        Testo("HintGanttO", &C::HintGanttO, G::Modello),
    };
    return elenco;
}
} // namespace

int ColoreGanttMemorizzato(int valore)
{
    // A stored 3 gives the fourth table entry, while 65535 is returned unchanged. The lower bound
    // keeps a negative value from being used as an index.
    if (valore >= 0 && valore < NumeroColoriTabella)
        return static_cast<int>(TabellaColori[valore].Colore);
    return valore;
}

TXPRPConfiguraGantt::TXPRPConfiguraGantt(const QString &IdUnitaProd, TXDatabase *database)
{
    TXSQLDataSet ds;
    ds.SetSQLConnection(DatabaseModulo(database));
    ds.SetCommandText(QStringLiteral("SELECT * FROM PRPGanttCfg WHERE IdUnitaProd = ") +
                      QuotedStrN(IdUnitaProd));
    ds.Open();
    CFGValida = !ds.Eof();
    // Leaving here keeps the defaults written in the class, and CFGValida tells the caller that no
    // row was found.
    if (!CFGValida)
        return;
    for (const TImpostazioneGantt &i : Impostazioni()) {
        const TField *f = ds.FieldByName(QLatin1String(i.Colonna));
        switch (i.Genere) {
        case G::Colore: this->*i.Intero = ColoreGanttMemorizzato(f->AsInteger()); break;
        case G::Intero: this->*i.Intero = f->AsInteger(); break;
        // NULL and any number other than 1 switch the setting off, which also replaces a default
        // of true such as that of FlMostraBarraCompl.
        case G::Interruttore: this->*i.Interruttore = !f->IsNull() && f->AsInteger() == 1; break;
        case G::Testo: this->*i.Testo = f->AsString(); break;
        case G::Modello: {
            // A blank template keeps the default; one with text is kept as stored, blanks and all.
            const QString t = f->AsString();
            if (!t.trimmed().isEmpty())
                this->*i.Testo = t;
            break;
        }
        }
    }
}
