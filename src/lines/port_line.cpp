/*
 * Passes each call of the Line interface to the one backend it owns. Select must put a backend in
 * place first; until then Open throws, while the other calls do nothing or return a neutral
 * answer, so callers need no test of their own.
 */
#include "lines/port_line.h"

#include <poll.h>

#include <stdexcept>
#include <utility>

namespace tolvan {

void PortLine::Select(const std::string& mapValue, const LineOptions& options) {
  // An unchanged value keeps the backend and its caller, and new `options` are then not applied.
  if (backend_ && mapValue == mapValue_) return;
  // The old backend is destroyed before the new one is built, so the two never exist together. If
  // MakeLine throws, the port is left without a backend, and the next Select builds one even for
  // the old value.
  backend_.reset();
  Select(mapValue, MakeLine(mapValue, options));
}

void PortLine::Select(const std::string& mapValue, std::unique_ptr<Line> backend) {
  backend_ = std::move(backend);
  mapValue_ = mapValue;
}

void PortLine::Open(const std::string& settings) {
  if (!backend_) throw std::invalid_argument("no line is mapped for " + settings);
  backend_->Open(settings);
}

void PortLine::Close() {
  if (backend_) backend_->Close();
}

bool PortLine::IsOpen() const { return backend_ && backend_->IsOpen(); }
bool PortLine::Carrier() { return backend_ && backend_->Carrier(); }
bool PortLine::ByteWaiting() { return backend_ && backend_->ByteWaiting(); }
int PortLine::ReadByte() { return backend_ ? backend_->ReadByte() : -1; }

void PortLine::Write(std::string_view bytes) {
  if (backend_) backend_->Write(bytes);
}

void PortLine::Flush() {
  if (backend_) backend_->Flush();
}

void PortLine::Wait(int maxMs, int otherFd) {
  if (backend_) return backend_->Wait(maxMs, otherFd);
  pollfd p{otherFd, POLLIN, 0};
  // With no descriptor either, poll watches nothing and simply sleeps for maxMs.
  poll(&p, otherFd >= 0 ? 1 : 0, maxMs);
}

void PortLine::SetTransparent(bool on) {
  if (backend_) backend_->SetTransparent(on);
}

int PortLine::DeviceFd() const { return backend_ ? backend_->DeviceFd() : -1; }
LinePeer PortLine::Peer() const { return backend_ ? backend_->Peer() : LinePeer{}; }

void PortLine::SetUtf8(bool on) {
  if (backend_) backend_->SetUtf8(on);
}

bool PortLine::Utf8() const { return backend_ && backend_->Utf8(); }

void PortLine::SetTextRelay(bool on) {
  if (backend_) backend_->SetTextRelay(on);
}

bool PortLine::CallersArrive() const { return backend_ && backend_->CallersArrive(); }
bool PortLine::TakeCaller() { return backend_ && backend_->TakeCaller(); }
bool PortLine::DropCaller() { return backend_ && backend_->DropCaller(); }
// Unlike the other queries, this is true without a backend.
bool PortLine::Reachable() const { return !backend_ || backend_->Reachable(); }

std::string PortLine::DevicePath() const { return backend_ ? backend_->DevicePath() : ""; }

}  // namespace tolvan
