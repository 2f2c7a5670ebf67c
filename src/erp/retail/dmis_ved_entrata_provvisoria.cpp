// Placeholder bodies of the entry's blocks until their unit lands; removed with it.
#include "erp/retail/dmis_ved.h"

#include "base/errori.h"

namespace
{
// Each block below throws EXError as soon as it is called, so a run that reaches one stops there
// instead of going on with rows unwritten. The noreturn attribute also lets ScriviRigoIva, which
// is declared to return a bool, end without a return statement.
[[noreturn]] void VedNonDisponibile() { throw EXError(QStringLiteral("Scrittura della registrazione non disponibile")); }
}  // namespace

void TDMISVed::ProtocolloIvaGruppo() { VedNonDisponibile(); }
void TDMISVed::ScriviRigoTesta() { VedNonDisponibile(); }
void TDMISVed::ScriviRegistroIva() { VedNonDisponibile(); }
bool TDMISVed::ScriviRigoIva() { VedNonDisponibile(); }
void TDMISVed::ScriviRigheRicavi() { VedNonDisponibile(); }
void TDMISVed::ScriviRigheSpese() { VedNonDisponibile(); }
void TDMISVed::ScriviRigheAggiustamento() { VedNonDisponibile(); }
void TDMISVed::trsMovConBeforePost(TDataSet *) { VedNonDisponibile(); }
void TDMISVed::tmpMovConBeforePost(TDataSet *) { VedNonDisponibile(); }
void TDMISVed::tmpMovConNewRecord(TDataSet *) { VedNonDisponibile(); }
void TDMISVed::TRSMovIvaBeforePost(TDataSet *) { VedNonDisponibile(); }
void TDMISVed::TRSMovIvaAfterPost(TDataSet *) { VedNonDisponibile(); }
