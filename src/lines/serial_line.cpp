#include "lines/serial_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include "os/failure.h"
#include "os/socket_util.h"

namespace tolvan {

namespace {

struct SpeedEntry {
  const char* text;
  speed_t speed;
};

constexpr SpeedEntry kSpeeds[] = {
    {"300", B300},   {"600", B600},     {"1200", B1200},   {"2400", B2400},   {"4800", B4800},
    {"9600", B9600}, {"19200", B19200}, {"38400", B38400}, {"57600", B57600}, {"115200", B115200},
};

// The CTS wait of the port text ("cs3000"), or `fallback` when it names none.
int CtsTimeoutMs(const std::string& settings, int fallback) {
  size_t at = settings.find(",cs");
  if (at == std::string::npos) return fallback;
  std::string digits;
  for (size_t i = at + 3; i < settings.size() && std::isdigit(settings[i]); ++i)
    digits += settings[i];
  return digits.empty() || digits.size() > 6 ? fallback : std::stoi(digits);
}

}  // namespace

unsigned SerialSpeed(const std::string& settings) {
  size_t colon = settings.find(':');
  std::string speed;
  if (colon != std::string::npos)
    speed = settings.substr(colon + 1, settings.find(',') - colon - 1);
  for (const SpeedEntry& entry : kSpeeds)
    if (speed == entry.text) return entry.speed;
  throw std::invalid_argument("port settings \"" + settings +
                              "\" name no supported speed (300 to 115200)");
}

SerialLine::SerialLine(std::string device, const LineOptions& options)
    : device_(std::move(device)), writeTimeoutMs_(options.writeTimeoutMs) {}

SerialLine::~SerialLine() {
  Close();
}

void SerialLine::Open(const std::string& settings) {
  unsigned speed = SerialSpeed(settings);
  writeTimeoutMs_ = CtsTimeoutMs(settings, writeTimeoutMs_);
  Close();
  // CLOCAL below and O_NONBLOCK here keep the open from waiting for a carrier.
  fd_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) ThrowErrno("open " + device_);
  try {
    Configure(speed);
  } catch (...) {
    Close();
    throw;
  }
}

void SerialLine::Configure(unsigned speed) {
  termios t{};
  if (tcgetattr(fd_, &t) < 0) ThrowErrno("tcgetattr " + device_);
  cfmakeraw(&t);
  t.c_cflag &= ~(PARENB | CSTOPB | CSIZE | HUPCL);
  // No HUPCL: closing the port to reopen it at the connect speed must not drop DTR.
  t.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  if (tcsetattr(fd_, TCSANOW, &t) < 0) ThrowErrno("tcsetattr " + device_);
}

void SerialLine::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  hungUp_ = false;
  input_.clear();
  head_ = 0;
}

bool SerialLine::Carrier() {
  if (fd_ < 0 || hungUp_) return false;
  int status = 0;
  // A device without modem lines (a pty, a null-modem cable) always has its carrier.
  if (ioctl(fd_, TIOCMGET, &status) < 0) return true;
  return (status & TIOCM_CAR) != 0;
}

void SerialLine::Fill() {
  if (fd_ < 0 || head_ < input_.size()) return;
  input_.clear();
  head_ = 0;
  char buffer[1024];
  ssize_t n;
  do {
    n = read(fd_, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n > 0) input_.assign(buffer, static_cast<size_t>(n));
  if (n < 0 && errno == EIO) hungUp_ = true;
}

bool SerialLine::ByteWaiting() {
  Fill();
  return head_ < input_.size();
}

int SerialLine::ReadByte() {
  if (!ByteWaiting()) return -1;
  return static_cast<unsigned char>(input_[head_++]);
}

void SerialLine::Write(std::string_view bytes) {
  if (fd_ < 0) throw std::logic_error("write to the closed port " + device_);
  long long deadline = MonotonicMs() + writeTimeoutMs_;
  while (!bytes.empty()) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EIO) hungUp_ = true;
    if (hungUp_) throw CarrierLost("the line " + device_ + " hung up");
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ThrowErrno("write " + device_);
    // The modem holds CTS low or the output queue is full: wait for room, not for ever.
    long long left = deadline - MonotonicMs();
    pollfd p{fd_, POLLOUT, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) == 0)
      throw DeviceTimeout("the port " + device_ + " took no data within " +
                          std::to_string(writeTimeoutMs_) + " ms");
  }
}

void SerialLine::Wait(int maxMs, int otherFd) {
  if (head_ < input_.size()) return;
  pollfd fds[2];
  nfds_t n = 0;
  if (fd_ >= 0 && !hungUp_) fds[n++] = {fd_, POLLIN, 0};
  if (otherFd >= 0) fds[n++] = {otherFd, POLLIN, 0};
  // A device that reports a hang-up stays readable; remember it so waits keep blocking.
  if (poll(fds, n, maxMs) > 0 && fd_ >= 0 && !hungUp_ && (fds[0].revents & POLLHUP)) hungUp_ = true;
}

}  // namespace tolvan
