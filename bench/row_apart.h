#pragma once
// A bench row measured in a process of its own, so that its peak resident memory is its
// own: the child writes its row to a pipe and exits; the parent reads it and waits.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace bench {

// This process's resident memory at its highest, in MB: the high-water mark of its own
// memory map, which (unlike getrusage's) starts afresh when the process runs another
// program, so that a row started by exec does not count the memory of the bench that
// started it.
inline double peakResidentMB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  double kb = 0;
  char line[256];
  while (f && std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
  if (f) std::fclose(f);
  return kb / 1024;
}

// What the child wrote on readEnd (the parent's end of the pipe), once it exited with 0
// after writing something; nothing otherwise.
inline std::optional<std::string> rowOfChild(pid_t child, int readEnd) {
  std::string row;
  char buf[256];
  for (ssize_t n; (n = read(readEnd, buf, sizeof buf)) > 0;) row.append(buf, static_cast<size_t>(n));
  close(readEnd);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || row.empty())
    return std::nullopt;
  return row;
}

}  // namespace bench
