#pragma once
// The shapes and colours a jewel can have: every pair has its picture and outline.
#include <string>

namespace pellimar {

bool isJewelShape(const std::string& shape);
bool isJewelColour(const std::string& colour);

}  // namespace pellimar
