#pragma once

namespace testsupport {

/// The GL driver is unloaded when the last context goes away; what it keeps for itself is
/// then reported as leaks of an "unknown module", which no suppression can name. Call this
/// once a context is open: every graphics library loaded so far stays mapped until the
/// process ends, so the leak checker still attributes (and suppresses) the driver's memory.
void keepGraphicsLibrariesLoaded();

} // namespace testsupport
