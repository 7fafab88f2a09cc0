// The host's side of the netplay handshake and session: the library hosts (as F9
// with PLAT_NET_HOST does), and a guest on loopback sends the input's bytes (its
// hello and what follows), then closes its sending side. The library takes the
// guest (or turns it away), sends the start packet, and exchanges steps until the
// session fails or the guest has gone.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "fuzz/netplay_messages.h"
#include "fuzz/support.h"
#include "platform/dpctrl/dpctrl.h"
#include "platform/dpctrl/testing.h"

namespace {

using fuzznet::header;
using fuzznet::kRecordBytes;
using fuzznet::u32;
std::string hello() { return fuzznet::hello(2); }
std::string step(uint32_t n) { return fuzznet::step(n, '\x03'); }

// A port of loopback kept for the run: bound, never listening, so that nobody else
// takes it while the library listens there (both set SO_REUSEADDR).
int reservePort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n)) {
    std::perror("fuzz netplay_host: port");
    std::exit(1);
  }
  return ntohs(a.sin_port);
}

// The guest: reaches the host while it listens, sends the bytes, closes its sending
// side and reads until the host goes.
void guest(int port, std::string bytes) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  int fd = -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  while (std::chrono::steady_clock::now() < until) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
    close(fd);
    fd = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (fd < 0) return;
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t w = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (w <= 0) break;
    sent += static_cast<size_t>(w);
  }
  shutdown(fd, SHUT_WR);
  char buf[256];
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 2000) == 1 && recv(fd, buf, sizeof buf, 0) > 0) {
  }
  close(fd);
}

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("session.bin", hello() + step(0) + step(1) + step(2));
  seeds.add("wait.bin", hello() + header(4, 4) + u32(50002) + step(0) + header(2, 1) + "x" + header(5, 0));
  seeds.add("host.bin", fuzznet::hello(1));
  seeds.add("short.bin", hello().substr(0, 5));
}

void FuzzOne(const uint8_t* data, size_t size) {
  static const int port = [] {
    const int p = reservePort();
    setenv("PLAT_NET_HOST", ("127.0.0.1:" + std::to_string(p)).c_str(), 1);
    unsetenv("PLAT_NET_JOIN");
    setenv("PLAT_NET_WAIT", "100", 1);
    return p;
  }();
  plat::dpctrl::testing::reset();
  plat::dpctrl::testing::setStepDeadlines(200, 400);
  std::thread peer(guest, port, std::string(reinterpret_cast<const char*>(data), size));
  int role = 0;
  if (plat::dpctrl::InitialDirectPlay(nullptr, nullptr, kRecordBytes, &role) == 1) {
    const uint8_t start[8] = {0x20, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
    plat::dpctrl::SendDirectPlay(start, sizeof start);
    uint8_t mine[kRecordBytes] = {}, theirs[kRecordBytes];
    for (int i = 0; i < 16; ++i) {
      if (plat::dpctrl::SWDataSendReceive(mine, theirs) != plat::dpctrl::kExchanged) break;
    }
    uint8_t packet[plat::dpctrl::kMaxPacketBytes];
    plat::dpctrl::ReceiveDirectPlay(nullptr, packet);
    plat::dpctrl::DestroyDirectPlay(nullptr);
  }
  plat::dpctrl::testing::reset();
  peer.join();
}
