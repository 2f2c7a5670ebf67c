#pragma once
// The e-mail settings' section ("EMail") of the user's settings text.

class TIniFile;
class TXMessageEmailMapiConfigFactory;

// Missing keys, and numbers that are not numbers, keep the current values; the password is
// stored scrambled.
void LeggiEmailIni(TXMessageEmailMapiConfigFactory &c, const TIniFile &ini);
// Raises when the password cannot be scrambled (see CriptaTesto): it is never stored altered.
void ScriviEmailIni(const TXMessageEmailMapiConfigFactory &c, TIniFile &ini);
// Registers the section with the settings record, on MessageEmailConfig.
void RegistraEmailDatiINI();
