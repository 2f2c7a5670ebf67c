#pragma once
// Process-wide hook on the life of every dataset: each before/after notification is raised here
// first, then on the dataset's own event. Nobody in the client subscribes; it stays cheap.

#include <QList>
#include <array>
#include <cstring>
#include <functional>

class TDataSet;

// A handler is an object's method. std::function cannot be compared, so the handler carries its
// identity beside the call: the object and the bytes of the member pointer. Two handlers are
// equal when both match, so a method added twice on one object stays once.
struct TDataSetNotifyHandler {
    using TCodice = std::array<unsigned char, 2 * sizeof(void *)>;

    const void *Oggetto = nullptr;
    TCodice Codice{};
    std::function<void(TDataSet *)> Chiamata;

    bool operator==(const TDataSetNotifyHandler &h) const
    {
        return Oggetto == h.Oggetto && Codice == h.Codice;
    }
};

template <class C> TDataSetNotifyHandler Gestore(C *obj, void (C::*metodo)(TDataSet *))
{
    static_assert(sizeof(metodo) <= sizeof(TDataSetNotifyHandler::TCodice));
    TDataSetNotifyHandler h;
    h.Oggetto = obj;
    std::memcpy(h.Codice.data(), &metodo, sizeof(metodo));
    h.Chiamata = [obj, metodo](TDataSet *ds) { (obj->*metodo)(ds); };
    return h;
}

class TDataMulticastEvent
{
  public:
    // Appends unless an equal handler is already there.
    void Add(const TDataSetNotifyHandler &AHandler);
    // Removes the first equal handler, if any.
    void Remove(const TDataSetNotifyHandler &AHandler);
    // Calls the handlers in the order they were added; an exception stops the rest.
    void Fire(TDataSet *ADataset) const
    {
        if (!FEvents.isEmpty())
            FireHandlers(ADataset);
    }

  private:
    void FireHandlers(TDataSet *ADataset) const;
    QList<TDataSetNotifyHandler> FEvents;
};

class TDataEvents
{
  public:
    TDataEvents() = default;
    TDataEvents(const TDataEvents &) = delete;
    TDataEvents &operator=(const TDataEvents &) = delete;

    TDataMulticastEvent &BeforeOpen() { return FBeforeOpen; }
    TDataMulticastEvent &AfterOpen() { return FAfterOpen; }
    TDataMulticastEvent &BeforeClose() { return FBeforeClose; }
    TDataMulticastEvent &AfterClose() { return FAfterClose; }
    TDataMulticastEvent &BeforeInsert() { return FBeforeInsert; }
    TDataMulticastEvent &AfterInsert() { return FAfterInsert; }
    TDataMulticastEvent &BeforeEdit() { return FBeforeEdit; }
    TDataMulticastEvent &AfterEdit() { return FAfterEdit; }
    TDataMulticastEvent &BeforePost() { return FBeforePost; }
    TDataMulticastEvent &AfterPost() { return FAfterPost; }
    TDataMulticastEvent &BeforeCancel() { return FBeforeCancel; }
    TDataMulticastEvent &AfterCancel() { return FAfterCancel; }
    TDataMulticastEvent &BeforeDelete() { return FBeforeDelete; }
    TDataMulticastEvent &AfterDelete() { return FAfterDelete; }
    TDataMulticastEvent &BeforeRefresh() { return FBeforeRefresh; }
    TDataMulticastEvent &AfterRefresh() { return FAfterRefresh; }
    TDataMulticastEvent &BeforeScroll() { return FBeforeScroll; }
    TDataMulticastEvent &AfterScroll() { return FAfterScroll; }

    void DoBeforeOpen(TDataSet *ADataset) const { FBeforeOpen.Fire(ADataset); }
    void DoAfterOpen(TDataSet *ADataset) const { FAfterOpen.Fire(ADataset); }
    void DoBeforeClose(TDataSet *ADataset) const { FBeforeClose.Fire(ADataset); }
    void DoAfterClose(TDataSet *ADataset) const { FAfterClose.Fire(ADataset); }
    void DoBeforeInsert(TDataSet *ADataset) const { FBeforeInsert.Fire(ADataset); }
    void DoAfterInsert(TDataSet *ADataset) const { FAfterInsert.Fire(ADataset); }
    void DoBeforeEdit(TDataSet *ADataset) const { FBeforeEdit.Fire(ADataset); }
    void DoAfterEdit(TDataSet *ADataset) const { FAfterEdit.Fire(ADataset); }
    void DoBeforePost(TDataSet *ADataset) const { FBeforePost.Fire(ADataset); }
    void DoAfterPost(TDataSet *ADataset) const { FAfterPost.Fire(ADataset); }
    void DoBeforeCancel(TDataSet *ADataset) const { FBeforeCancel.Fire(ADataset); }
    void DoAfterCancel(TDataSet *ADataset) const { FAfterCancel.Fire(ADataset); }
    void DoBeforeDelete(TDataSet *ADataset) const { FBeforeDelete.Fire(ADataset); }
    void DoAfterDelete(TDataSet *ADataset) const { FAfterDelete.Fire(ADataset); }
    void DoBeforeRefresh(TDataSet *ADataset) const { FBeforeRefresh.Fire(ADataset); }
    void DoAfterRefresh(TDataSet *ADataset) const { FAfterRefresh.Fire(ADataset); }
    void DoBeforeScroll(TDataSet *ADataset) const { FBeforeScroll.Fire(ADataset); }
    void DoAfterScroll(TDataSet *ADataset) const { FAfterScroll.Fire(ADataset); }

  private:
    TDataMulticastEvent FBeforeOpen, FAfterOpen, FBeforeClose, FAfterClose, FBeforeInsert, FAfterInsert,
        FBeforeEdit, FAfterEdit, FBeforePost, FAfterPost, FBeforeCancel, FAfterCancel, FBeforeDelete,
        FAfterDelete, FBeforeRefresh, FAfterRefresh, FBeforeScroll, FAfterScroll;
};

// The one hook of the process, created on first use (before any dataset fires it).
TDataEvents &DataEvents();
