#pragma once
// The demo's file store: the folder that scripts/run serves with kp7filestore, holding the document
// categories and some attachments of the demo's customers. Written when the demo company is made.

#include <QString>

// Writes the store's index and documents under `cartella`, the demo company's replacing an earlier
// demo's, also while the store serves the folder. Raises on a write error.
void ScriviFileStoreDemo(const QString &cartella);
