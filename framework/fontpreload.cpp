#include "fontpreload.h"

#include <system_error>

#if defined(TESK_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace framework::detail {

FontConfigurationPreload::FontConfigurationPreload() {
#if defined(TESK_HAVE_FONTCONFIG)
    // fontconfig keeps one process-wide configuration and makes it at most once; Qt's own
    // initialisation later finds it there. A failure here is met again, and reported, by Qt.
    try {
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt reads the configuration itself when it first needs it.
    }
#endif
}

FontConfigurationPreload::~FontConfigurationPreload() {
    finish();
}

void FontConfigurationPreload::finish() {
    if (reader_.joinable()) reader_.join();
}

}  // namespace framework::detail
