/*
 * Takes a base address apart from left to right and returns it reassembled from the checked parts,
 * or an empty text at the first part that fails.
 */
#include "online/https_address.h"

namespace pellimar {

namespace {
// Plain ASCII ranges, so the result does not depend on the locale as std::isalnum does.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
}  // namespace

std::string httpsAddress(std::string_view a) {
  constexpr std::string_view scheme = "https://";
  if (!a.starts_with(scheme)) return {};
  std::string_view rest = a.substr(scheme.size());
  size_t slash = rest.find('/');
  // Without a slash the position is npos: the authority takes the whole rest and the path is
  // empty.
  std::string_view authority = rest.substr(0, slash), path = slash == std::string_view::npos ? "" : rest.substr(slash);
  size_t colon = authority.find(':');
  std::string_view host = authority.substr(0, colon);
  if (host.empty() || host.front() == '.' || host.front() == '-') return {};
  for (char c : host)
    if (!isAlnum(c) && c != '-' && c != '.') return {};
  if (colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    // Five digits keep n at 99999 or less, so it cannot overflow before the range check.
    if (port.empty() || port.size() > 5) return {};
    long n = 0;
    for (char c : port) {
      if (c < '0' || c > '9') return {};
      n = n * 10 + (c - '0');
    }
    if (n < 1 || n > 65535) return {};
  }
  for (char c : path)
    if (!isAlnum(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '/') return {};
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  // A path "/v1//" has become "/v1" here, and "/" has become empty.
  return std::string(scheme) + std::string(authority) + std::string(path);
}

}  // namespace pellimar
