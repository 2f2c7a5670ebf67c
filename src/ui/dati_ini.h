#pragma once
// The logged-in user's settings record: window and grid behaviour, colours, menu and dashboard.
// It starts with the defaults below; the shell fills it from the user's settings after the login.

#include <QString>

class TIDatiINI {
public:
    QString REG_PATH_BASE;
    bool GestioneUtenti = true;
    bool VisualizzaStatusBar = true;
    bool DescrizioniComandi = true;
    bool VisualizzaOrologio = true;
    bool VisualizzaUtente = true;
    bool ConfermaUscita = true;
    bool SalvaPosizioni = false;
    bool ConfermaPosizioni = false;
    bool SoloDimensioniPos = false;
    bool SalvaAutomatico = true;
    bool SalvaGriglie = false;
    bool ModificaAutomatica = false;
    bool TastoEnter = false;
    int TipoOpenMenu = 0;
    bool HideMenu = false;
    int TipoDashboard = 0;
    int MenuWidth = 0;
    int DashboardWidth = 0;
    bool FixWindows11Grids = false;
    bool DisattivaPaginaWebUtente = false;
    int ColoreSfondo = 20;
    int TipoRicerca = 0;
    int VersioneOffice = 5;
    int TipoFocus = 0;
    int ColoreFocus = 23;
    int ColoreReadOnly = 8;
    int IntervalloNote = 5;
    int IdApplicazione = -1;
};

// The process's record; it exists from the first call, with the defaults.
TIDatiINI &DatiINI();
