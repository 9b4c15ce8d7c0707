#include "xkblocks.h"

#include <X11/XKBlib.h>

namespace zemo {

XkbLocks::XkbLocks(void* display) : display_(display)
{
    auto* d = static_cast<Display*>(display_);
    if (!d)
        return;
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(d, &opcode, &event, &error, &major, &minor))
        return;
    // The indicators by name: their numbers differ from keyboard to keyboard.
    const char* names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    for (int i = 0; i < 3; ++i)
        atoms_[i] = XInternAtom(d, names[i], False);
    // Their changes come as events of the extension, whatever window has
    // the focus.
    XkbSelectEventDetails(d, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                          XkbAllIndicatorsMask);
    XFlush(d);
    eventBase_ = event;
}

LockKeys XkbLocks::read() const
{
    LockKeys locks;
    if (!valid())
        return locks;
    auto* d = static_cast<Display*>(display_);
    std::optional<bool>* fields[3] = {&locks.caps, &locks.num, &locks.scroll};
    for (int i = 0; i < 3; ++i) {
        Bool on = False;
        if (atoms_[i] != 0 && XkbGetNamedIndicator(d, atoms_[i], nullptr, &on, nullptr, nullptr))
            *fields[i] = on != False;
    }
    return locks;
}

} // namespace zemo
