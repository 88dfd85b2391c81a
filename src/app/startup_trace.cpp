/*
 * Collects step names in one process-wide list, kept in call order.
 */
#include "app/startup_trace.h"

namespace pellimar {

std::vector<std::string>& startupTrace() {
  static std::vector<std::string> t;
  return t;
}

void traceStartup(const std::string& step) { startupTrace().push_back(step); }

}  // namespace pellimar
