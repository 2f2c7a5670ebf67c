#pragma once
// What the ERP modules' postings take from the company context and the general ledger, refused with
// a clear message when the module or the dataset is not there (a test company, a partial start-up).

class IDMIBCge;
class TDataSet;

// The general-ledger module installed through the accounting services.
IDMIBCge &ContabilitaGeneraleErp();

// A dataset of the company context by name, opened when closed.
TDataSet *ArchivioContestoErp(const char *nome);
