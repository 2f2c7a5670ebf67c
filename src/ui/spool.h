#pragma once
// The print spool's folders: saved prints of the company (public, from the company's settings) and
// of this user on this machine (private, from the start-up's local folders). One record for the
// process; the start-up and the main window set it, printing and the system information read it.

#include <QString>

struct TXSpool {
    QString PathPubblica;
    QString PathPrivata;
};

TXSpool &Spool();
inline QString CartellaSpoolPubblica() { return Spool().PathPubblica; }
inline QString CartellaSpoolPrivata() { return Spool().PathPrivata; }
