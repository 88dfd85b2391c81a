/*
 * Holds one process-wide identity; references handed out earlier see a later replacement.
 */
#include "platform/app_identity.h"

namespace platform {

namespace {
AppIdentity g_identity;
}  // namespace

const AppIdentity& appIdentity() { return g_identity; }
void setAppIdentity(AppIdentity identity) { g_identity = std::move(identity); }

}  // namespace platform
