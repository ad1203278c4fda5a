#pragma once
// Reading the system's font configuration ahead of time. Where fonts come from fontconfig, its
// configuration (every file under /etc/fonts, parsed as XML) is read the first time any text is
// measured, which on a usual desktop takes longer than connecting to the display. Started before
// the application object, that reading runs on a second thread while the application connects,
// and the first window with text finds it done.

#include <thread>

namespace framework::detail {

class FontConfigurationPreload {
public:
    // Starts the reading on its own thread (nothing where fonts do not come from fontconfig).
    FontConfigurationPreload();
    // Waits for the reading to end.
    ~FontConfigurationPreload();
    FontConfigurationPreload(const FontConfigurationPreload&) = delete;
    FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;

    // Waits for the reading to end; afterwards it is done or was never started.
    void finish();

private:
    std::thread reader_;
};

}  // namespace framework::detail
