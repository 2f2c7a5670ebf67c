#pragma once
// The barcode label the outside archives print for deferred scanning.

#include <QString>

#include <functional>

class TXArchiviazioneManager;
class TXStampaArchDoc;

// [Dati] EtichettaBarcode of the batch's configuration with the values of its Select for the first
// document; empty when the template is not set.
QString TestoEtichettaArchivio(TXArchiviazioneManager &Manager, const TXStampaArchDoc &XArchDoc);

// Prints the label without preview; by default the report "Etichette archiviazione".
std::function<void(const QString &Barcode, const QString &Testo)> &FunzioneStampaEtichettaArchivio();
