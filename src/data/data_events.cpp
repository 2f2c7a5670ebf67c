#include "data/data_events.h"

void TDataMulticastEvent::Add(const TDataSetNotifyHandler &AHandler)
{
    if (!FEvents.contains(AHandler))
        FEvents.append(AHandler);
}

void TDataMulticastEvent::Remove(const TDataSetNotifyHandler &AHandler)
{
    const qsizetype i = FEvents.indexOf(AHandler);
    if (i >= 0)
        FEvents.removeAt(i);
}

void TDataMulticastEvent::FireHandlers(TDataSet *ADataset) const
{
    // A shared copy: a handler that adds or removes handlers detaches the list instead of
    // destroying the call that is running.
    const QList<TDataSetNotifyHandler> gestori = FEvents;
    for (const TDataSetNotifyHandler &h : gestori)
        if (h.Chiamata)
            h.Chiamata(ADataset);
}

TDataEvents &DataEvents()
{
    static TDataEvents eventi;
    return eventi;
}
