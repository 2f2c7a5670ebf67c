#pragma once
// The document modules outside the CRM register their classes with one call the start-up makes.

void RegistraModuliErp();
