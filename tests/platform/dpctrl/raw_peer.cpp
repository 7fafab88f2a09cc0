/*
 * Speaks a length-prefixed message protocol over loopback TCP, with blocking sockets and deadlines
 * in seconds. The free functions build byte strings, and `RawPeer` moves them: a connection comes
 * from `connect`, or from `listen` followed by `accept`, and then `send` and `read` work on it.
 * `send` writes its bytes unchecked, so malformed messages can go out as easily as valid ones. The
 * listener and the connection are separate descriptors, so one listener can accept several
 * connections in turn.
 */
#include "tests/platform/dpctrl/raw_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <thread>

namespace dpctrltest {

namespace {

sockaddr_in loopbackAddress(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Steady clock, so a change of the system time can't stretch or cut a deadline. Only differences
// between two results mean anything.
double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Rounds up so that poll still sleeps when under a millisecond remains: 0.0004 s gives 1, not 0. A
// passed deadline gives 0, which makes poll check once without blocking.
int msLeft(double end) {
  double left = end - now();
  return left <= 0 ? 0 : static_cast<int>(left * 1000) + 1;
}

// Exactly `count` bytes before `end`; false on timeout or end of the stream.
bool readExactly(int fd, char* out, size_t count, double end) {
  size_t have = 0;
  while (have < count) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, msLeft(end));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    ssize_t n = ::recv(fd, out + have, count - have, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    have += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ReservedPort::ReservedPort() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // Port 0 lets the kernel choose a free port, which getsockname then reads back. The socket is
  // bound but never listens; it holds the number until destruction.
  sockaddr_in a = loopbackAddress(0);
  socklen_t len = sizeof a;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    std::perror("ReservedPort");
    std::abort();
  }
  port_ = ntohs(a.sin_port);
}

ReservedPort::~ReservedPort() {
  if (fd_ >= 0) ::close(fd_);
}

std::string loopback(int port) { return "127.0.0.1:" + std::to_string(port); }

// Low byte first whatever the machine's byte order: 0x1234ABCD becomes CD AB 34 12.
std::string u32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// Throws std::out_of_range if fewer than four bytes remain from `at`.
uint32_t readU32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b.at(at + i));
  return v;
}

// The header is type, reserved, then a 16-bit length, low byte first: 300 payload bytes give 2C
// 01. The length excludes the header, and payloads must stay within 65535 bytes.
std::string message(uint8_t type, const std::string& payload, int reserved) {
  std::string m;
  m += static_cast<char>(type);
  m += static_cast<char>(reserved);
  m += static_cast<char>(payload.size() & 0xFF);
  m += static_cast<char>((payload.size() >> 8) & 0xFF);
  return m + payload;
}

std::string helloPayload(int role, int recordSize, int version, const std::string& magic) {
  std::string p = magic;
  p += static_cast<char>(version);
  p += static_cast<char>(role);
  p += static_cast<char>(recordSize & 0xFF);
  p += static_cast<char>((recordSize >> 8) & 0xFF);
  return p;
}

std::string stepPayload(uint32_t step, const std::string& record) { return u32(step) + record; }

RawPeer::~RawPeer() {
  close();
  if (listener_ >= 0) ::close(listener_);
}

// Replaces an earlier listener but leaves an accepted connection open. With port 0 the kernel
// picks one, and `port` reports it.
bool RawPeer::listen(int port) {
  if (listener_ >= 0) ::close(listener_);
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = loopbackAddress(port);
  return ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener_, 4) == 0;
}

int RawPeer::port() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (listener_ < 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

bool RawPeer::accept(double seconds) {
  pollfd p{listener_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
  // The previous connection is dropped only once a new one is waiting, so a timeout leaves it
  // usable.
  close();
  fd_ = ::accept(listener_, nullptr, nullptr);
  if (fd_ < 0) return false;
  int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return true;
}

bool RawPeer::connect(int port, double seconds) {
  double end = now() + seconds;
  for (;;) {
    close();
    // Each attempt needs a fresh socket, since a socket's state after a failed connect is
    // unspecified. At least one attempt is made even with zero seconds.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopbackAddress(port);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      int on = 1;
      ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return true;
    }
    if (now() > end) {
      close();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool RawPeer::send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the process.
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Header and payload share one deadline. After a false return, part of a message may already be
// consumed, so the stream may no longer be at a message boundary.
bool RawPeer::read(uint8_t* type, std::string* payload, double seconds) {
  double end = now() + seconds;
  char header[4];
  if (!readExactly(fd_, header, 4, end)) return false;
  size_t length = static_cast<uint8_t>(header[2]) | (size_t(static_cast<uint8_t>(header[3])) << 8);
  payload->assign(length, '\0');
  if (length > 0 && !readExactly(fd_, payload->data(), length, end)) return false;
  *type = static_cast<uint8_t>(header[0]);
  return true;
}

// Unread data is discarded while waiting for the end of the stream, and a reset counts as closed
// too. The descriptor itself stays open.
bool RawPeer::waitClosed(double seconds) {
  if (fd_ < 0) return true;  // closed on this side: nothing more can come
  double end = now() + seconds;
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, msLeft(end));
    if (r <= 0) return false;
    char skip[256];
    ssize_t n = ::recv(fd_, skip, sizeof skip, 0);
    if (n == 0) return true;
    if (n < 0 && errno != EINTR) return errno == ECONNRESET;
  }
}

void RawPeer::close() {
  if (fd_ >= 0) ::close(fd_);
  // Resetting to -1 keeps a repeated call from closing a descriptor number that has since been
  // reused.
  fd_ = -1;
}

}  // namespace dpctrltest
