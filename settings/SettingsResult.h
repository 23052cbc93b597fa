#pragma once

namespace harvina {

// What a change to the settings text came to. The numbers are the store's
// long-standing integer results, so code that logged or compared them reads alike.
enum class SettingsResult : int {
    Done = 0,      // written, deleted or renamed, in the text and the backing file
    Failed = -1,   // refused, or the backing file did not take it: nothing changed
    NoSection = 1, // the section does not exist
    NoKey = 2,     // the section exists but holds no such key
    Queued = 3,    // waits behind the operation under way, which carries it out next
    // RunPending only: the queue was empty. It shares Failed's number; RunPending
    // returns Failed only for a queued operation that failed.
    NothingPending = -1,
};

} // namespace harvina
