#pragma once
// What the CRM hands the program at start-up: the form classes its menu choices open and its
// customisation hooks module.

void RegistraClassiCRM();
