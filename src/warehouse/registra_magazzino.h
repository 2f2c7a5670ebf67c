#pragma once
// Registers the warehouse's data modules (the stock module, the work-cycle module and the serial-number module) under their
// class names, so that the start-up's table makes them, and hands the company context the production
// calendars.
void RegistraClassiMagazzino();
