#pragma once
// The accounting modules' part of start-up: each class registered in the data-module registry, so
// that the start-up's table makes them (a class registered in their place is made instead), and the
// context's accounting services installed; the accounting dialogs registered in the dialog registry.

void RegistraClassiContabilita();
