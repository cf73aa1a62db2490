#include "window/window_chrome.hpp"

namespace vornik {

ChromeAppearance chrome_appearance(const std::optional<shell::Rgba>& background) {
  if (!background || background->alpha == 0) {
    return ChromeAppearance::Dark;
  }
  // Relative luminance, weighted as sRGB's primaries are, without linearising: a threshold
  // at the middle needs no more.
  unsigned weighted = 2126u * background->red + 7152u * background->green + 722u * background->blue;
  return weighted < 10000u * 128u ? ChromeAppearance::Dark : ChromeAppearance::Light;
}

}  // namespace vornik
