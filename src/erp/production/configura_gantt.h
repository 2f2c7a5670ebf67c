#pragma once
// A production unit's Gantt display settings (PRPGanttCfg): one row per unit, read once when the
// object is made. Without a row the defaults below stay and nothing is applied to a chart
// (`TDMISPrp::AssegnaConfigGantt`). Colours are Windows colour integers; what the scheduling form
// alone uses (column sizes, state colours, templates, the completion-bar switch) is kept as read.

#include <QString>

class TXDatabase;

class TXPRPConfiguraGantt
{
  public:
    // Reads the unit's row on the given connection, else the company's; a database error (a
    // missing table or column) reaches the caller.
    explicit TXPRPConfiguraGantt(const QString &IdUnitaProd, TXDatabase *database = nullptr);

    bool CFGValida = false;
    int ClBordoColonna = 0;
    int ClPerChiusura = 0;
    int ClPerPausa = 0;
    int ClSfondoGruppo = 0;
    int ClSfondoSx = 0;
    int ClSfondoDx = 0;
    int ClSfondoExtraDx = 0;
    int ClTitoloSx = 0;
    int ClTitoloDx = 0;
    int ClSfondoElem = 0;
    int ClBordoEstElem = 0;
    int ClBordoSelElem = 0;
    int ClBordoUnSelElem = 0;
    int DimBordoElem = 0;
    int DimColonna = 0;
    QString FormatoDate;
    int AltezzaRiga = 0;
    int AltezzaTitolo = 0;
    bool FlMostraGGChiusura = false;
    int DimTestoSx = 0;
    int ClTestoSx = 0;
    int DimTestoElem = 0;
    int ClTestoElem = 0;
    int DimTestoTitoloSx = 0;
    int ClTestoTitoloSx = 0;
    int DimTestoTitoloDx = 0;
    int ClTestoTitoloDx = 0;
    int DimODP = 150;
    int DimRisorsa = 120;
    int DimDesRisorsa = 350;
    int ClSfondoSimula = 13882323;
    int ClSfondoProv = 65535;
    int ClSfondoPian = 65280;
    int ClSfondoLanc = 128;
    int ClSfondoInCor = 255;
    int ClSfondoEvaso = 32768;
    int ClSfondoEsterna = 16711680;
    int ClBarraCompl = 0;
    bool FlMostraBarraCompl = true;
    int ClBordoEvidElem = 0;
    bool FlMostraStatoODL = true;
    QString CaptionGanttR = QStringLiteral("[KODL]");
    QString HintGanttR = QStringLiteral("ODL N. [KODL] - ODP N.  [KODP] - Fase  [IdFase]");
    QString CaptionGanttO = QStringLiteral("[KODL]");
    QString HintGanttO = QStringLiteral("Risorsa [IdRisorsa]- Fase  [IdFase] [DsFase]");
};

// A stored colour: 0 to 24 the entry of the named colours (TabellaColori), any other value the
// colour itself.
int ColoreGanttMemorizzato(int valore);
