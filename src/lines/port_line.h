#pragma once
// The node's port: forwards to the backend the port map names for the configured port, and
// keeps it (with any connected caller) across recycles until the mapping changes.
#include <memory>
#include <string>

#include "lines/line.h"

namespace tolvan {

class PortLine : public Line {
 public:
  // Makes the backend for `mapValue` unless the current one already is it.
  void Select(const std::string& mapValue, const LineOptions& options);
  // Puts `backend`, made for `mapValue`, behind the port in place of the current one.
  void Select(const std::string& mapValue, std::unique_ptr<Line> backend);
  bool HasBackend() const { return backend_ != nullptr; }

  void Open(const std::string& settings) override;
  void Close() override;
  bool IsOpen() const override;
  bool Carrier() override;
  bool ByteWaiting() override;
  int ReadByte() override;
  void Write(std::string_view bytes) override;
  void Flush() override;
  void Wait(int maxMs, int otherFd) override;
  void SetTransparent(bool on) override;
  int DeviceFd() const override;
  LinePeer Peer() const override;
  void SetUtf8(bool on) override;
  bool Utf8() const override;
  void SetTextRelay(bool on) override;
  bool CallersArrive() const override;
  bool TakeCaller() override;
  bool DropCaller() override;
  bool Reachable() const override;

  std::string DevicePath() const override;

 private:
  std::unique_ptr<Line> backend_;
  std::string mapValue_;
};

}  // namespace tolvan
