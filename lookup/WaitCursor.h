#pragma once
// The hourglass while a lookup runs its statement: shown for the object's lifetime and taken down
// on every way out, a failed open included.

namespace lookup {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool shown_;
};

} // namespace lookup
