#pragma once
// A walk over a display tree, for tests that look for what a scene shows.
#include <functional>

#include "platform/display.h"

namespace pellimar_test {

// Every object of the tree under root (root included) that is still shown, in drawing order.
inline void forEachObject(const platform::ObjectPtr& root, const std::function<void(const platform::ObjectPtr&)>& fn) {
  if (!root || root->isRemoved()) return;
  fn(root);
  if (root->isGroup())
    for (auto& c : static_cast<platform::Group&>(*root).children()) forEachObject(c, fn);
}

}  // namespace pellimar_test
