#pragma once
// Registers the projects module under its class name, so that the start-up's table makes it.
void RegistraClassiProgetti();
