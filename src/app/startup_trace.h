#pragma once
// The steps of start-up in the order they ran (tests check the order).
#include <string>
#include <vector>

namespace pellimar {

std::vector<std::string>& startupTrace();
void traceStartup(const std::string& step);

}  // namespace pellimar
