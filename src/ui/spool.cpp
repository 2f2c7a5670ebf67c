/*
 * Every call reaches one shared record, built on first use.
 */
#include "ui/spool.h"

TXSpool &Spool()
{
    static TXSpool s;
    return s;
}
