// The netplay library's handshake and messages as a partner sends them: a peer on
// loopback that is the host, answers the guest's hello with the input's bytes and
// closes; the library takes the session (or refuses it), reads the packets the
// program reads (the start packet) and exchanges steps until it fails or the partner
// has gone.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "fuzz/netplay_messages.h"
#include "fuzz/support.h"
#include "platform/dpctrl/dpctrl.h"
#include "platform/dpctrl/testing.h"
#include "platform/win/runtime.h"

namespace {

using fuzznet::header;
using fuzznet::kRecordBytes;
using fuzznet::u32;
std::string hello() { return fuzznet::hello(1); }
std::string step(uint32_t n) { return fuzznet::step(n, '\x02'); }

int g_listener = -1;
int g_port = 0;

void listenOnce() {
  g_listener = socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  setsockopt(g_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (bind(g_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(g_listener, 4) != 0 ||
      getsockname(g_listener, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    std::perror("fuzz netplay: listen");
    std::exit(1);
  }
  g_port = ntohs(a.sin_port);
}

// The host's side: takes the guest, reads its hello, sends the bytes, closes its
// sending side and reads until the guest goes.
void host(std::string bytes) {
  pollfd p{g_listener, POLLIN, 0};
  if (poll(&p, 1, 5000) != 1) return;
  int fd = accept(g_listener, nullptr, nullptr);
  if (fd < 0) return;
  char buf[256];
  size_t got = 0;
  while (got < 12) {
    ssize_t r = recv(fd, buf, sizeof buf, 0);
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t w = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (w <= 0) break;
    sent += static_cast<size_t>(w);
  }
  shutdown(fd, SHUT_WR);
  while (recv(fd, buf, sizeof buf, 0) > 0) {
  }
  close(fd);
}

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  std::string start = header(2, 8) + std::string{0x20, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
  seeds.add("session.bin", hello() + start + step(0) + step(1) + step(2));
  seeds.add("wait.bin", hello() + start + header(4, 4) + u32(50001) + step(0) + header(5, 0));
  seeds.add("stale.bin", hello() + step(0) + step(0) + step(7));
  seeds.add("badhello.bin", header(1, 8) + "LVNQ" + std::string{1, 1, 24, 0});
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (g_listener < 0) {
    listenOnce();
    setenv("PLAT_NET_JOIN", ("127.0.0.1:" + std::to_string(g_port)).c_str(), 1);
    unsetenv("PLAT_NET_HOST");
    setenv("PLAT_NET_WAIT", "2000", 1);
  }
  std::thread peer(host, std::string(reinterpret_cast<const char*>(data), size));
  int role = 0;
  if (plat::dpctrl::InitialDirectPlay(nullptr, nullptr, kRecordBytes, &role) == 1) {
    uint8_t packet[plat::dpctrl::kMaxPacketBytes];
    for (int i = 0; i < 4; ++i) plat::dpctrl::ReceiveDirectPlay(nullptr, packet);
    uint8_t mine[kRecordBytes] = {}, theirs[kRecordBytes];
    for (int i = 0; i < 16; ++i) {
      if (plat::dpctrl::SWDataSendReceive(theirs, mine) != plat::dpctrl::kExchanged) break;
    }
    plat::dpctrl::DestroyDirectPlay(nullptr);
  }
  plat::dpctrl::testing::reset();
  peer.join();
}
