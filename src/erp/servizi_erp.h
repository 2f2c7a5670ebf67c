#pragma once
// What the ERP modules' postings take from the company context and the general ledger, refused with
// a clear message when the module or the dataset is not there (a test company, a partial start-up).

class IDMIBCge;
class QString;
class TDataSet;
class TParams;

// The general-ledger module installed through the accounting services.
IDMIBCge &ContabilitaGeneraleErp();

// A dataset of the company context by name, opened when closed.
TDataSet *ArchivioContestoErp(const char *nome);

// Declares a stored procedure's parameters as the company database does, from
// "name:kind[:direction];..." (kind S text, I integer, F float, D date; direction ret, io, or
// input when absent), in their order.
void DichiaraParametriProceduraErp(TParams &params, const QString &testo);
