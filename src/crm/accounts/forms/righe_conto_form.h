#pragma once
// What the forms of an account's rows (its contact persons, its destinations) share around their
// pages: the account above them and the copy of the row shown.

#include <functional>

class QAction;
class QWidget;
class TDataSource;
class TFDBChild;
class TKDBEdit;

struct TIntestazioneRigheConto {
    TKDBEdit *IdConto = nullptr, *RagioneSociale = nullptr, *DatiAggiuntivi = nullptr;
};

// The account's code and names at the top of the form, read-only and never reached by the Tab key.
TIntestazioneRigheConto CreaIntestazioneRigheConto(TFDBChild *form, TDataSource *ds);

struct TIndirizzoRigaConto {
    TKDBEdit *DatiAggiuntivi = nullptr, *Indirizzo = nullptr, *Indirizzo2 = nullptr, *IdCap = nullptr,
             *Localita = nullptr, *IdProvincia = nullptr, *IdNazione = nullptr, *Telefono1 = nullptr,
             *Telefono2 = nullptr, *TelCellulare = nullptr, *TelFax = nullptr;
};

// The rows under the name, from its second line to the fax, with their edits at x.
TIndirizzoRigaConto CreaIndirizzoRigaConto(QWidget *pagina, TDataSource *ds, int x);

// "Duplica" (Ctrl+N while the form has the focus), also at the foot of the form's context menu.
QAction *CreaAzioneDuplica(TFDBChild *form, std::function<void()> duplica);
