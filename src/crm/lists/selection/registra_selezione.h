#pragma once
// The account and lead selection wizards, their dialogs and the free codes' form, made known to
// the choice dispatcher and to the dialog registry.

void RegistraSelezioneAnagrafiche();
