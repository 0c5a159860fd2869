#include "io/output.h"
#include "os/failure.h"

namespace tolvan {

namespace {
constexpr int kTimeoutWaitMs = 2000;
}  // namespace

// The one place where a send to the caller fails: a time-out costs a wait and the bytes are
// skipped; a broken line is tried again a few times and then counts as lost, which the next
// carrier test turns into the end of the call.
void SendToCaller(Node& node, std::string_view bytes) {
  CallState& call = node.call;
  if (call.localMode || call.lineLost || bytes.empty()) return;
  for (int attempt = 0;; ++attempt) {
    try {
      node.line.Write(bytes);
      return;
    } catch (const DeviceTimeout&) {
      node.clock.Pause(kTimeoutWaitMs);
      return;
    } catch (const CarrierLost&) {
      if (attempt >= node.settings.carrierRetries) {
        call.lineLost = true;
        return;
      }
    }
  }
}

}  // namespace tolvan
