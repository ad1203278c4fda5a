#pragma once
// Internal: what tests look at beyond the JPEG picture's own interface.

#include "jpegpicture.h"

namespace report::detail {

struct JpegPictureAccess {
    static int decodeCount(const JpegPicture& picture) { return picture.decodeCount_; }
};

// How many times the picture has decoded its bytes.
inline int decodeCount(const JpegPicture& picture) {
    return JpegPictureAccess::decodeCount(picture);
}
inline bool isDecoded(const JpegPicture& picture) {
    return decodeCount(picture) > 0;
}

}  // namespace report::detail
