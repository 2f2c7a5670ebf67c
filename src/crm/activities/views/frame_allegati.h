#pragma once
// What the forms hosting an attachments frame (the activity editor, the cases) ask of it, whether
// the files are kept in folders or in the file store: the frame is found through the frame
// registry and spoken to only through this.

class IFrameAllegati {
public:
    virtual ~IFrameAllegati() = default;
    // Reloads the rows of the host's current record; false after telling the error.
    virtual bool RicercaRecordAllegati() = 0;
    // Applies the rows added or changed while the host was edited, inside the host's transaction;
    // false after telling the error. Nothing to apply is a success.
    virtual bool SalvataggioRecordAllegati() = 0;
    // Removes the attachments of the host's record as it is deleted: the rows (the files in the
    // folders stay), or the record's own documents in the file store. False on the first failure.
    virtual bool EliminaRecordAllegati() = 0;
    // Follows the host's state: adding and deleting only while the host edits or inserts.
    virtual void SettaBottoni() = 0;
};
