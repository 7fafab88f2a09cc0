// The netplay library: one TCP session with one partner (see dpctrl.h).
#include "platform/dpctrl/dpctrl.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dpctrl/testing.h"
#include "platform/win/byteorder.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

namespace plat::dpctrl {

namespace {

using testing::State;

enum MessageType : uint8_t { kHello = 1, kPacket = 2, kStep = 3, kWait = 4, kBye = 5 };

constexpr int kHeaderBytes = 4;
constexpr int kHelloBytes = 8;
constexpr int kLargestMessage = kHeaderBytes + 4 + kMaxRecordBytes;
constexpr int kInputBytes = 4096;
constexpr int kReadsPerCall = 16;
constexpr int kQueuedPackets = 16;
constexpr int kHandshakeMs = 5000;
constexpr int kSendStallMs = 10000;
constexpr int kRetryConnectMs = 100;
// The connections the host reads hellos from side by side; a newer one takes the
// place of the oldest when they are all taken.
constexpr int kPendingConnections = 8;
// A partner's record of a step that has not come whole this long after the exchange
// began counts as never coming: the partner has gone, however many bytes it sent.
// After a wait notice (it is busy: a settings screen, a file read) the step may take
// the longer time, counted from the same start, however many notices come.
constexpr int kStepDeadlineMs = 15000;
constexpr int kBusyStepDeadlineMs = 300000;
int g_stepDeadlineMs = kStepDeadlineMs;
int g_busyStepDeadlineMs = kBusyStepDeadlineMs;
// How often an exchange that waits calls the program's wait hook.
constexpr int kWaitHookMs = 50;
const uint8_t kMagic[4] = {'L', 'V', 'N', 'P'};

struct Packet {
  uint8_t bytes[kMaxPacketBytes];
  int length;
};

// The one session of the process. Fixed buffers: nothing the partner sends can make
// it grow.
struct Session {
  State state = State::Off;
  int fd = -1;
  int role = 0;
  int recordSize = 0;
  uint32_t step = 0;
  HWND window = nullptr;
  std::string partner;
  // What has come and is not yet taken: input[inputStart, inputBytes). Taken messages
  // only move the start; the rest is moved to the front when the room runs out.
  uint8_t input[kInputBytes];
  int inputStart = 0;
  int inputBytes = 0;
  Packet packets[kQueuedPackets];
  int firstPacket = 0;
  int packetCount = 0;
  bool stepWaiting = false;  // the partner's record of a step has come
  bool partnerBusy = false;  // a wait notice came after its last record
  uint32_t busyCode = 0;     // the first of those notices
  int busyMore = 0;          // and how many came after it (told when the wait ends)
  uint32_t waitingStep = 0;
  uint8_t waitingRecord[kMaxRecordBytes];
};

Session g;
ExchangeWaitHook g_waitHook = nullptr;
bool g_inExchangeWait = false;
int64_t g_giveUpAt = -1;  // EndExchangeWaitWithin's time for the wait (-1: none)

void endPartnerWait();
void tellUntold();

// Log lines a partner can cause as often as it likes (dropped packets and wait
// notices, wait notices): told one by one while they are few, then counted, and the
// count told with the next line that goes out (or when the session ends).
struct LogLimit {
  int burst;                 // lines told within a second
  const char* untoldFormat;  // the count of those not told, at the end
  int64_t windowStart = 0;
  int inWindow = 0;
  int untold = 0;
};
LogLimit g_droppedPackets{1, "packet dropped=%d"};
LogLimit g_droppedNotices{1, "partner-wait dropped=%d"};
LogLimit g_waitLog{10, "partner-wait untold=%d"};

// --- Time (real, whatever the platform clock is) -------------------------------------

int64_t realMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int remainingMs(int64_t deadline) {
  int64_t left = deadline - realMs();
  return left <= 0 ? 0 : static_cast<int>(left > 1000000 ? 1000000 : left);
}

// Whether a line is told now; when it is, `untold` says how many were kept back
// before it.
bool tellNow(LogLimit& limit, int* untold) {
  const int64_t now = realMs();
  if (now - limit.windowStart >= 1000) {
    limit.windowStart = now;
    limit.inWindow = 0;
  }
  if (limit.inWindow >= limit.burst) {
    ++limit.untold;
    return false;
  }
  ++limit.inWindow;
  *untold = limit.untold;
  limit.untold = 0;
  return true;
}

// What was kept back is told when the session ends.
void tellUntold() {
  for (LogLimit* l : {&g_droppedPackets, &g_droppedNotices, &g_waitLog}) {
    if (l->untold > 0) plat::logf("netplay", l->untoldFormat, l->untold);
    *l = LogLimit{l->burst, l->untoldFormat};
  }
}

// --- Little helpers ---------------------------------------------------------------------

// Packet items are little-endian.
using plat::bytes::get16le;
using plat::bytes::get32le;
using plat::bytes::put16le;
using plat::bytes::put32le;

const char* stateName(State s) {
  switch (s) {
    case State::Off: return "off";
    case State::Running: return "running";
    case State::PartnerLeft: return "left";
    case State::Failed: return "failed";
  }
  return "?";
}

void closeSocket(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void clearSession() {
  endPartnerWait();
  tellUntold();
  closeSocket(g.fd);
  g.state = State::Off;
  g.role = 0;
  g.recordSize = 0;
  g.step = 0;
  g.partner.clear();
  g.inputStart = g.inputBytes = 0;
  g.firstPacket = g.packetCount = 0;
  g.stepWaiting = false;
}

// The session ends without a word to the partner: it left, or broke the protocol.
void endSession(State why, const char* reason) {
  if (g.state != State::Running) return;
  g.state = why;
  closeSocket(g.fd);
  endPartnerWait();
  tellUntold();
  plat::logf("netplay", "end state=%s reason=%s", stateName(why), reason);
}

// What came from a partner that broke the protocol is not used.
void protocolFailure(const char* what) {
  if (g.state != State::Running) return;
  endSession(State::Failed, what);
  g.stepWaiting = false;
  g.firstPacket = g.packetCount = 0;
}

// A failed socket call: the partner went away, or the connection failed.
void socketFailure(int error) {
  if (error == EPIPE || error == ECONNRESET || error == ECONNABORTED || error == ETIMEDOUT ||
      error == EHOSTUNREACH || error == ENETUNREACH) {
    endSession(State::PartnerLeft, std::strerror(error));
  } else {
    endSession(State::Failed, std::strerror(error));
  }
}

void setNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Small messages go out at once; a partner that is gone is noticed within seconds.
void tuneConnection(int fd) {
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  int idle = 5, interval = 1, count = 5;
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
}

// Writes all of `bytes` to a non-blocking socket; false with errno set on failure.
bool writeAll(int fd, const uint8_t* bytes, int count, int stallMs) {
  int done = 0;
  while (done < count) {
    ssize_t n = ::send(fd, bytes + done, static_cast<size_t>(count - done), MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {  // EWOULDBLOCK is EAGAIN here
      pollfd p{fd, POLLOUT, 0};
      int r = ::poll(&p, 1, stallMs);
      if (r == 0) {
        errno = ETIMEDOUT;
        return false;
      }
      if (r < 0 && errno != EINTR) return false;
      continue;
    }
    if (n == 0) errno = EPIPE;
    return false;
  }
  return true;
}

void buildHeader(uint8_t* out, uint8_t type, int payloadBytes) {
  out[0] = type;
  out[1] = 0;
  put16le(out + 2, static_cast<uint32_t>(payloadBytes));
}

// Sends one message of the running session; false when the session ended.
bool sendMessage(uint8_t type, const uint8_t* payload, int payloadBytes) {
  if (g.state != State::Running) return false;
  uint8_t message[kLargestMessage];
  buildHeader(message, type, payloadBytes);
  if (payloadBytes > 0) std::memcpy(message + kHeaderBytes, payload, static_cast<size_t>(payloadBytes));
  if (!writeAll(g.fd, message, kHeaderBytes + payloadBytes, kSendStallMs)) {
    socketFailure(errno);
    return false;
  }
  return true;
}

// --- Reading the partner ---------------------------------------------------------------

// The expected payload size of a message type after the handshake, -1 for a type that
// must not come then. Packets may be 1-8 bytes (checked apart).
int payloadSize(uint8_t type) {
  switch (type) {
    case kPacket: return kMaxPacketBytes;
    case kStep: return 4 + g.recordSize;
    case kWait: return 4;
    case kBye: return 0;
    default: return -1;
  }
}

// A line about the partner's waits, through the limit.
void tellWait(uint32_t code, int more) {
  int untold = 0;
  if (!tellNow(g_waitLog, &untold)) return;
  char extra[48] = "";
  int n = 0;
  if (more > 0) n = std::snprintf(extra, sizeof extra, " more=%d", more);
  if (untold > 0) std::snprintf(extra + n, sizeof extra - static_cast<size_t>(n), " untold=%d", untold);
  plat::logf("netplay", "partner-wait code=%u%s", code, extra);
}

// The partner's wait is over (its record came, or the session ended): the notices
// after the first are told by number.
void endPartnerWait() {
  if (g.partnerBusy && g.busyMore > 0) tellWait(g.busyCode, g.busyMore);
  g.partnerBusy = false;
  g.busyMore = 0;
}

// A wait notice: the first of a wait is told at once, the rest when the wait ends;
// each goes to the window (which draws its page once per wait).
void deliverWait(uint32_t code) {
  if (code != static_cast<uint32_t>(kWaitBusy) && code != static_cast<uint32_t>(kWaitFile)) {
    int untold = 0;
    if (tellNow(g_droppedNotices, &untold)) plat::logf("netplay", "partner-wait code=%u dropped=%d", code, untold + 1);
    return;
  }
  if (g.partnerBusy) {
    ++g.busyMore;
  } else {
    g.partnerBusy = true;
    g.busyCode = code;
    g.busyMore = 0;
    tellWait(code, 0);
  }
  if (g.window && win::IsWindow(g.window)) {
    win::SendMessageA(g.window, win::WM_COMMAND, win::MAKEWPARAM(kWaitCommand, 0), 0);
  }
}

// Takes the complete messages out of the input. A wait notice is delivered after its
// message is taken out, so the window procedure may call the library again.
void takeMessages() {
  while (g.state == State::Running && g.inputBytes - g.inputStart >= kHeaderBytes) {
    const uint8_t* m = g.input + g.inputStart;
    const uint8_t type = m[0];
    const int length = static_cast<int>(get16le(m + 2));
    const int expected = payloadSize(type);
    if (expected < 0 || m[1] != 0) return protocolFailure("unknown message");
    if (type == kPacket ? (length < 1 || length > kMaxPacketBytes) : length != expected) {
      return protocolFailure("message of a wrong size");
    }
    if (g.inputBytes - g.inputStart < kHeaderBytes + length) return;  // the rest is still on its way
    // The partner may be one step ahead: its next record waits in the input until
    // this side has taken the one before.
    if (type == kStep && g.stepWaiting) return;
    uint8_t payload[4 + kMaxRecordBytes];
    std::memcpy(payload, m + kHeaderBytes, static_cast<size_t>(length));
    g.inputStart += kHeaderBytes + length;
    if (g.inputStart == g.inputBytes) g.inputStart = g.inputBytes = 0;
    switch (type) {
      case kPacket:
        if (g.packetCount == kQueuedPackets) {
          int untold = 0;
          if (tellNow(g_droppedPackets, &untold)) plat::logf("netplay", "packet dropped=%d", untold + 1);
          break;
        }
        {
          Packet& p = g.packets[(g.firstPacket + g.packetCount) % kQueuedPackets];
          std::memset(p.bytes, 0, sizeof p.bytes);
          std::memcpy(p.bytes, payload, static_cast<size_t>(length));
          p.length = length;
          ++g.packetCount;
        }
        break;
      case kStep:
        endPartnerWait();
        g.stepWaiting = true;
        g.waitingStep = get32le(payload);
        std::memcpy(g.waitingRecord, payload + 4, static_cast<size_t>(g.recordSize));
        break;
      case kWait: deliverWait(get32le(payload)); break;
      case kBye: endSession(State::PartnerLeft, "bye"); return;
      default: break;
    }
  }
}

// Moves what is not yet taken to the front of the input, making room behind it.
void compactInput() {
  if (g.inputStart == 0) return;
  std::memmove(g.input, g.input + g.inputStart, static_cast<size_t>(g.inputBytes - g.inputStart));
  g.inputBytes -= g.inputStart;
  g.inputStart = 0;
}

// Reads what has come, waiting up to `waitMs` for the first byte; then takes the
// messages out. At most kReadsPerCall inputs' worth is read in one call, so that a
// partner that sends faster than this side takes it in cannot keep the caller here:
// the exchange's deadline and the program's wait hook come round between calls.
// False when the session is no longer running.
bool readPartner(int waitMs) {
  if (g.state != State::Running) return false;
  pollfd p{g.fd, POLLIN, 0};
  int r = ::poll(&p, 1, waitMs);
  if (r < 0) {
    if (errno != EINTR) socketFailure(errno);
    return g.state == State::Running;
  }
  if (r == 0) return true;
  for (int fills = 0;;) {
    if (g.inputBytes == kInputBytes) {
      takeMessages();
      if (g.state != State::Running) return false;
      compactInput();
      if (g.inputBytes == kInputBytes) {
        protocolFailure("input overflow");
        return false;
      }
      if (++fills == kReadsPerCall) break;
    }
    ssize_t n = ::recv(g.fd, g.input + g.inputBytes, static_cast<size_t>(kInputBytes - g.inputBytes), 0);
    if (n > 0) {
      g.inputBytes += static_cast<int>(n);
      continue;
    }
    if (n == 0) {
      // What came before the end still counts.
      takeMessages();
      endSession(State::PartnerLeft, "closed");
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) break;  // EWOULDBLOCK is EAGAIN here
    takeMessages();
    socketFailure(errno);
    return false;
  }
  takeMessages();
  return g.state == State::Running;
}

// --- Settings and the handshake ---------------------------------------------------------

struct Endpoint {
  std::string host;  // empty: every interface
  std::string port;
};

// "[address:]port"; an IPv6 address in brackets. False when it cannot be read.
bool parseEndpoint(const char* text, bool addressRequired, Endpoint* out) {
  std::string s = text;
  std::string host, port;
  size_t colon = s.rfind(':');
  if (colon == std::string::npos) {
    port = s;
  } else {
    host = s.substr(0, colon);
    port = s.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  }
  if (port.empty() || port.size() > 5) return false;
  long value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  if (addressRequired && host.empty()) return false;
  out->host = host;
  out->port = port;
  return true;
}

// PLAT_NET_WAIT: decimal digits, at most an hour. Anything else (a sign, which
// strtoul would take and turn round into the hour) is told and the default kept.
uint32_t waitSetting() {
  const char* text = std::getenv("PLAT_NET_WAIT");
  if (!text || !*text) return kDefaultWaitMs;
  uint64_t v = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') {
      std::fprintf(stderr, "platform: PLAT_NET_WAIT \"%s\" is not a number of milliseconds; ignored\n", text);
      plat::logf("netplay", "bad setting PLAT_NET_WAIT=%s", plat::quoted(text).c_str());
      return kDefaultWaitMs;
    }
    v = std::min<uint64_t>(v * 10 + static_cast<uint64_t>(*c - '0'), 3600000u);
  }
  return static_cast<uint32_t>(v);
}

void buildHello(uint8_t* message, int role, int recordSize) {
  buildHeader(message, kHello, kHelloBytes);
  std::memcpy(message + kHeaderBytes, kMagic, 4);
  message[kHeaderBytes + 4] = static_cast<uint8_t>(kProtocolVersion);
  message[kHeaderBytes + 5] = static_cast<uint8_t>(role);
  put16le(message + kHeaderBytes + 6, static_cast<uint32_t>(recordSize));
}

// Checks a whole hello: the magic, the version, the record size and the role the
// partner must have.
bool checkHello(const uint8_t* m, int expectedRole, int recordSize, const char** why) {
  if (m[0] != kHello || m[1] != 0 || get16le(m + 2) != kHelloBytes || std::memcmp(m + 4, kMagic, 4) != 0) {
    *why = "not a netplay partner";
    return false;
  }
  if (m[8] != kProtocolVersion) {
    *why = "another protocol version";
    return false;
  }
  if (m[9] != expectedRole) {
    *why = "the partner has the same role";
    return false;
  }
  if (static_cast<int>(get16le(m + 10)) != recordSize) {
    *why = "another record size";
    return false;
  }
  return true;
}

// Reads what has come of a hello into `m` (holding `*have` bytes); false when the
// connection ended or failed.
bool readHelloBytes(int fd, uint8_t* m, int* have, const char** why) {
  for (;;) {
    ssize_t n = ::recv(fd, m + *have, static_cast<size_t>(kHeaderBytes + kHelloBytes - *have), 0);
    if (n > 0) {
      *have += static_cast<int>(n);
      if (*have == kHeaderBytes + kHelloBytes) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;  // EWOULDBLOCK is EAGAIN here
    *why = "closed during the handshake";
    return false;
  }
}

// Reads exactly one hello from `fd` before `deadline` and checks it. Bytes after it
// stay unread (the partner sends nothing more before it hears from this side).
bool readHello(int fd, int64_t deadline, int expectedRole, int recordSize, const char** why) {
  uint8_t m[kHeaderBytes + kHelloBytes];
  int have = 0;
  while (have < static_cast<int>(sizeof m)) {
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, remainingMs(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      *why = "no handshake";
      return false;
    }
    if (!readHelloBytes(fd, m, &have, why)) return false;
  }
  return checkHello(m, expectedRole, recordSize, why);
}

std::string peerName(const sockaddr* a) {
  char host[NI_MAXHOST] = "?", port[NI_MAXSERV] = "?";
  socklen_t len = a->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  getnameinfo(a, len, host, sizeof host, port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
  return std::string(host) + ":" + port;
}

int listenOn(const Endpoint& at) {
  addrinfo hints{};
  hints.ai_family = at.host.empty() ? AF_INET : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  if (getaddrinfo(at.host.empty() ? nullptr : at.host.c_str(), at.port.c_str(), &hints, &list) != 0) return -1;
  int fd = -1;
  for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 4) != 0) closeSocket(fd);
  }
  freeaddrinfo(list);
  if (fd >= 0) setNonBlocking(fd);
  return fd;
}

// A connection the host has taken and whose hello it waits for.
struct Pending {
  int fd = -1;
  std::string name;
  int64_t deadline = 0;
  uint8_t hello[kHeaderBytes + kHelloBytes];
  int have = 0;
};

void refuse(Pending& c, const char* why) {
  plat::logf("netplay", "refused from=%s reason=\"%s\"", c.name.c_str(), why);
  closeSocket(c.fd);
  c.have = 0;
}

// The host: the first connection that shakes hands within the wait is the guest.
// Connections are read side by side, each given its own few seconds for its hello,
// so that silent ones hold up neither the wait nor the real guest.
int hostSession(const Endpoint& at, int recordSize, int64_t deadline, std::string* partner) {
  int listener = listenOn(at);
  if (listener < 0) {
    plat::logf("netplay", "init ok=0 reason=\"cannot listen on port %s: %s\"", at.port.c_str(), std::strerror(errno));
    return -1;
  }
  plat::logf("netplay", "listen port=%s", at.port.c_str());
  Pending pending[kPendingConnections];
  int fd = -1;
  while (fd < 0) {
    const int64_t now = realMs();
    if (now >= deadline) break;
    for (Pending& c : pending) {
      if (c.fd >= 0 && now >= c.deadline) refuse(c, "no handshake");
    }
    pollfd fds[1 + kPendingConnections];
    int slot[1 + kPendingConnections];
    int count = 0;
    int64_t wake = deadline;
    fds[count++] = pollfd{listener, POLLIN, 0};
    for (int i = 0; i < kPendingConnections; ++i) {
      if (pending[i].fd < 0) continue;
      slot[count] = i;
      fds[count++] = pollfd{pending[i].fd, POLLIN, 0};
      wake = std::min(wake, pending[i].deadline);
    }
    int r = ::poll(fds, static_cast<nfds_t>(count), remainingMs(wake));
    if (r < 0 && errno != EINTR) break;
    if (r <= 0) continue;
    for (int k = 1; k < count && fd < 0; ++k) {
      if (!fds[k].revents) continue;
      Pending& c = pending[slot[k]];
      const char* why = "";
      if (!readHelloBytes(c.fd, c.hello, &c.have, &why)) {
        refuse(c, why);
        continue;
      }
      if (c.have < static_cast<int>(sizeof c.hello)) continue;
      if (!checkHello(c.hello, kRoleGuest, recordSize, &why)) {
        refuse(c, why);
        continue;
      }
      uint8_t hello[kHeaderBytes + kHelloBytes];
      buildHello(hello, kRoleHost, recordSize);
      if (!writeAll(c.fd, hello, sizeof hello, kHandshakeMs)) {
        refuse(c, "closed during the handshake");
        continue;
      }
      fd = c.fd;
      c.fd = -1;
      *partner = c.name;
    }
    if (fd >= 0 || !(fds[0].revents & POLLIN)) continue;
    for (;;) {
      sockaddr_storage from{};
      socklen_t fromLen = sizeof from;
      int accepted = ::accept4(listener, reinterpret_cast<sockaddr*>(&from), &fromLen, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (accepted < 0) break;
      // A free place, or the oldest connection's.
      Pending* place = &pending[0];
      for (Pending& c : pending) {
        if (c.fd < 0) {
          place = &c;
          break;
        }
        if (c.deadline < place->deadline) place = &c;
      }
      if (place->fd >= 0) refuse(*place, "too many connections without a handshake");
      place->fd = accepted;
      place->name = peerName(reinterpret_cast<sockaddr*>(&from));
      place->deadline = std::min(realMs() + kHandshakeMs, deadline);
      place->have = 0;
    }
  }
  for (Pending& c : pending) {
    if (c.fd >= 0) refuse(c, fd >= 0 ? "another guest came first" : "no handshake");
  }
  closeSocket(listener);
  return fd;
}

// Connects to `a` before the deadline; -1 with errno on failure.
int connectTo(const addrinfo* a, int64_t deadline) {
  int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    int e = errno;
    closeSocket(fd);
    errno = e;
    return -1;
  }
  pollfd p{fd, POLLOUT, 0};
  int r = ::poll(&p, 1, remainingMs(deadline));
  int error = 0;
  socklen_t len = sizeof error;
  if (r <= 0) {
    error = ETIMEDOUT;
  } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) {
    error = errno;
  }
  if (error != 0) {
    closeSocket(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// The guest: tries to reach the host until the wait is over (the host may start
// later), then shakes hands.
int joinSession(const Endpoint& at, int recordSize, int64_t deadline, std::string* partner) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  int gai = getaddrinfo(at.host.c_str(), at.port.c_str(), &hints, &list);
  if (gai != 0) {
    plat::logf("netplay", "init ok=0 reason=\"unknown host %s: %s\"", at.host.c_str(), gai_strerror(gai));
    return -1;
  }
  int fd = -1;
  while (fd < 0 && remainingMs(deadline) > 0) {
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next) fd = connectTo(a, deadline);
    if (fd < 0) {
      int pause = remainingMs(deadline);
      ::poll(nullptr, 0, pause < kRetryConnectMs ? pause : kRetryConnectMs);
    }
  }
  freeaddrinfo(list);
  if (fd < 0) {
    plat::logf("netplay", "init ok=0 reason=\"no host at %s:%s\"", at.host.c_str(), at.port.c_str());
    return -1;
  }
  uint8_t hello[kHeaderBytes + kHelloBytes];
  buildHello(hello, kRoleGuest, recordSize);
  const char* why = "";
  // The host answers at once: a host silent for the handshake's few seconds is not
  // waited for to the end of the whole wait.
  const int64_t handshakeEnd = realMs() + kHandshakeMs;
  if (!writeAll(fd, hello, sizeof hello, kHandshakeMs) || !readHello(fd, handshakeEnd, kRoleHost, recordSize, &why)) {
    plat::logf("netplay", "init ok=0 reason=\"%s\"", why[0] ? why : "handshake failed");
    closeSocket(fd);
    return -1;
  }
  *partner = at.host + ":" + at.port;
  return fd;
}

}  // namespace

int InitialDirectPlay(HWND window, HINSTANCE, int recordSize, int* role) {
  if (g.state != State::Off) DestroyDirectPlay(window);
  clearSession();
  if (!role || recordSize < 1 || recordSize > kMaxRecordBytes) {
    plat::logf("netplay", "init ok=0 reason=\"bad arguments\"");
    return 0;
  }
  const char* hostText = std::getenv("PLAT_NET_HOST");
  const char* joinText = std::getenv("PLAT_NET_JOIN");
  const bool hosting = hostText && *hostText;
  const bool joining = joinText && *joinText;
  if (hosting == joining) {
    plat::logf("netplay", "init ok=0 reason=\"%s\"",
               hosting ? "both PLAT_NET_HOST and PLAT_NET_JOIN are set" : "no partner setting");
    return 0;
  }
  Endpoint at;
  if (!parseEndpoint(hosting ? hostText : joinText, joining, &at)) {
    plat::logf("netplay", "init ok=0 reason=\"bad setting %s\"", hosting ? "PLAT_NET_HOST" : "PLAT_NET_JOIN");
    return 0;
  }
  const int64_t deadline = realMs() + waitSetting();
  std::string partner;
  int fd = hosting ? hostSession(at, recordSize, deadline, &partner) : joinSession(at, recordSize, deadline, &partner);
  if (fd < 0) {
    if (hosting) plat::logf("netplay", "init ok=0 reason=\"no guest came\"");
    return 0;
  }
  setNonBlocking(fd);
  tuneConnection(fd);
  g.fd = fd;
  g.state = State::Running;
  g.role = hosting ? kRoleHost : kRoleGuest;
  g.recordSize = recordSize;
  g.window = window;
  g.partner = partner;
  *role = g.role;
  plat::logf("netplay", "init ok=1 role=%s partner=%s", hosting ? "host" : "guest", partner.c_str());
  return 1;
}

int SendDirectPlay(const void* packet, int bytes) {
  bool ok = packet && bytes >= 1 && bytes <= kMaxPacketBytes &&
            sendMessage(kPacket, static_cast<const uint8_t*>(packet), bytes);
  plat::logf("netplay", "send bytes=%d ok=%d", bytes, ok ? 1 : 0);
  return ok ? 1 : 0;
}

int ReceiveDirectPlay(HWND window, void* packet) {
  if (window) g.window = window;
  if (!packet) return 0;
  if (g.packetCount == 0 && g.state == State::Running) {
    readPartner(0);
    if (g.packetCount == 0 && readPartner(1) && g.packetCount == 0 && plat::clock::isVirtual()) {
      plat::clock::advanceUs(1000);
    }
  }
  if (g.packetCount == 0) return 0;
  Packet& p = g.packets[g.firstPacket];
  std::memcpy(packet, p.bytes, static_cast<size_t>(p.length));
  g.firstPacket = (g.firstPacket + 1) % kQueuedPackets;
  --g.packetCount;
  plat::logf("netplay", "receive bytes=%d type=%u", p.length, unsigned(p.bytes[0]));
  return p.length;
}

int SWDataSendReceive(void* slot0, void* slot15) {
  if (!slot0 || !slot15) return kExchangeFailed;
  if (g.state == State::PartnerLeft) return kPartnerLeft;
  if (g.state != State::Running) return kExchangeFailed;
  uint8_t* mine = static_cast<uint8_t*>(g.role == kRoleHost ? slot0 : slot15);
  uint8_t* theirs = static_cast<uint8_t*>(g.role == kRoleHost ? slot15 : slot0);
  uint8_t payload[4 + kMaxRecordBytes];
  put32le(payload, g.step);
  std::memcpy(payload + 4, mine, static_cast<size_t>(g.recordSize));
  sendMessage(kStep, payload, 4 + g.recordSize);
  // The partner's record may already have come; it counts even when the partner left
  // right after sending it.
  takeMessages();  // the partner's next record may already wait in the input
  // The wait for the partner's record is bounded from the start of the exchange,
  // whatever the partner sends meanwhile: a record that does not come whole in time
  // is taken for a partner that has gone.
  const int64_t began = realMs();
  g_giveUpAt = -1;
  while (!g.stepWaiting && g.state == State::Running) {
    const int64_t deadline = began + (g.partnerBusy ? g_busyStepDeadlineMs : g_stepDeadlineMs);
    const int left = remainingMs(deadline);
    if (left == 0) {
      endSession(State::PartnerLeft, g.inputBytes > g.inputStart ? "step not whole in time" : "silent");
      break;
    }
    readPartner(std::min(left, g_waitHook ? kWaitHookMs : 250));
    if (g.stepWaiting || g.state != State::Running || !g_waitHook) continue;
    // The program handles its window while it waits; it may give the wait up.
    g_inExchangeWait = true;
    const bool waitOn = g_waitHook();
    g_inExchangeWait = false;
    if (!waitOn || (g_giveUpAt >= 0 && realMs() >= g_giveUpAt)) {
      if (g.state == State::Running) {
        plat::logf("netplay", "exchange step=%u result=0 reason=\"given up by this side\"", g.step);
        DestroyDirectPlay(g.window);
      }
      return kExchangeFailed;
    }
  }
  if (g.stepWaiting) {
    g.stepWaiting = false;
    if (g.waitingStep == g.step) {
      std::memcpy(theirs, g.waitingRecord, static_cast<size_t>(g.recordSize));
      ++g.step;
      return kExchanged;
    }
    plat::logf("netplay", "exchange step=%u partner-step=%u", g.step, g.waitingStep);
    protocolFailure("out of step");
    return kExchangeFailed;
  }
  const int result = g.state == State::PartnerLeft ? kPartnerLeft : kExchangeFailed;
  plat::logf("netplay", "exchange step=%u result=%d", g.step, result);
  return result;
}

void SetExchangeWaitHook(ExchangeWaitHook hook) { g_waitHook = hook; }

void EndExchangeWaitWithin(int ms) {
  if (!g_inExchangeWait) return;
  const int64_t at = realMs() + std::max(ms, 0);
  if (g_giveUpAt < 0 || at < g_giveUpAt) g_giveUpAt = at;
}

void SendDirectPlayWaitMessage(int code) {
  bool sent = false;
  if (g.state == State::Running) {
    uint8_t payload[4];
    put32le(payload, static_cast<uint32_t>(code));
    sent = sendMessage(kWait, payload, 4);
  }
  plat::logf("netplay", "wait code=%d sent=%d", code, sent ? 1 : 0);
}

void DestroyDirectPlay(HWND) {
  if (g.state == State::Running) {
    sendMessage(kBye, nullptr, 0);
    if (g.fd >= 0) ::shutdown(g.fd, SHUT_WR);
  }
  plat::logf("netplay", "destroy state=%s", stateName(g.state));
  clearSession();
}

namespace testing {

void reset() {
  clearSession();
  g.window = nullptr;
  g_stepDeadlineMs = kStepDeadlineMs;
  g_busyStepDeadlineMs = kBusyStepDeadlineMs;
  g_waitHook = nullptr;
}

State state() { return g.state; }

void setStepDeadlines(int ms, int busyMs) {
  g_stepDeadlineMs = ms > 0 ? ms : kStepDeadlineMs;
  g_busyStepDeadlineMs = busyMs > 0 ? busyMs : kBusyStepDeadlineMs;
}

uint32_t step() { return g.step; }

uint32_t waitMs() { return waitSetting(); }

}  // namespace testing

}  // namespace plat::dpctrl
