#include "basGeneral.h"

#include "kalmor/ui.h"

#include <chrono>
#include <thread>

int Wait(long minutes, long seconds, bool* cancel)
{
    // A monotonic clock: midnight or a clock change cannot shorten or
    // stretch the delay.
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
    while (clock::now() < end) {
        plat::ui().processEvents();
        if (cancel && *cancel) {
            *cancel = false;
            return 1;
        }
        // Serve events often enough for a cancel button without spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}
