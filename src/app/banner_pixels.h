// The window's banner as the build decodes it from data/banner-window.png (see
// src/tools/banner_pixels.cpp): rows of QImage::Format_RGB32 pixels, four bytes each.
#pragma once

namespace rpl::app::detail {

extern const int kBannerWidth;
extern const int kBannerHeight;
extern const unsigned char kBannerPixels[];
// Its colour space as an ICC profile (none when the size is 0).
extern const unsigned char kBannerColorSpace[];
extern const int kBannerColorSpaceSize;

}  // namespace rpl::app::detail
