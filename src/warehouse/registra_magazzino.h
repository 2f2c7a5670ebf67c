#pragma once
// Registers the warehouse's data modules (the stock module, the work-cycle module and the serial-number module) under their
// class names, so that the start-up's table makes them, and hands the company context the production
// calendars.
void RegistraClassiMagazzino();
// With the fashion module: its availability frame in place of the base one (the start-up's
// fashion group, once the active modules are known).
void RegistraFrameDisponibilitaModa();
