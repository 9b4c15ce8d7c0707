// The keyboard's lock-key indicators as the X server's keyboard extension
// keeps them. Apart from the windows, because the X headers' names (None,
// Bool, KeyPress ...) clash with Qt's.
#pragma once

#include "zemo/applogic.h"

namespace zemo {

class XkbLocks {
public:
    // `display` is the program's X display (an Xlib Display*), or null
    // where the program has none.
    explicit XkbLocks(void* display);

    // The display speaks the keyboard extension.
    bool valid() const { return eventBase_ >= 0; }
    // The code of the extension's events on the display's connection: a
    // change of the indicators (or of the keyboard) arrives as one.
    int eventBase() const { return eventBase_; }
    // The three lock keys; nothing for an indicator the keyboard lacks.
    LockKeys read() const;

private:
    void* display_ = nullptr;
    int eventBase_ = -1;
    unsigned long atoms_[3] = {};
};

} // namespace zemo
