#include "app/utils_text.h"

#include "app/constants.h"

namespace pellimar::utils {

std::shared_ptr<platform::BitmapText> newText(platform::Group& parent, const char* charset, const std::string& text,
                                              const std::string& colour, double scale, double x, double y,
                                              const platform::BitmapTextOptions& opts) {
  RGB c = text_colors[colour];
  auto t = std::make_shared<platform::BitmapText>(charset, text, c.r, c.g, c.b, 255, opts);
  t->setScale(scale, scale);
  t->setPosition(x, y);
  parent.insert(t);
  return t;
}

}  // namespace pellimar::utils
