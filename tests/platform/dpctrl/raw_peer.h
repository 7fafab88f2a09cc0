// Test support: a netplay partner made of a bare socket, so a test can speak the
// protocol of the netplay library byte by byte (well or badly) from another thread
// while the library blocks in the test's own thread.
#pragma once

#include <cstdint>
#include <string>

namespace dpctrltest {

// Message types and sizes of the protocol (platform/dpctrl/dpctrl.h).
constexpr uint8_t kHello = 1, kPacket = 2, kStep = 3, kWait = 4, kBye = 5;

// A port on 127.0.0.1 from the kernel, reserved while the object lives: a socket
// bound to it that does not listen. The kernel hands the port to nobody else, and
// nothing accepts connections on it, yet the netplay library (which sets
// SO_REUSEADDR, as this socket does) can listen on it. For the tests where the
// library or a child process hosts; where the test's own peer listens, it listens
// on port 0 and tells its port.
class ReservedPort {
 public:
  ReservedPort();
  ~ReservedPort();
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// "127.0.0.1:<port>".
std::string loopback(int port);

// The bytes of one message: the 4-byte header and the payload.
std::string message(uint8_t type, const std::string& payload, int reserved = 0);
std::string helloPayload(int role, int recordSize, int version = 1, const std::string& magic = "LVNP");
std::string stepPayload(uint32_t step, const std::string& record);
std::string u32(uint32_t v);
uint32_t readU32(const std::string& bytes, size_t at);

class RawPeer {
 public:
  RawPeer() = default;
  ~RawPeer();
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  // Listens on 127.0.0.1:`port`, by default one the kernel picks (the library joins)
  // / connects there, retrying until `seconds` have passed (the library hosts).
  bool listen(int port = 0);
  // The port it listens on.
  int port() const;
  bool accept(double seconds);
  bool connect(int port, double seconds);

  bool send(const std::string& bytes);
  bool sendMessage(uint8_t type, const std::string& payload) { return send(message(type, payload)); }
  // The next whole message within `seconds`; false on timeout or end of the stream.
  bool read(uint8_t* type, std::string* payload, double seconds);
  // True when the other side closes the connection within `seconds` (what comes
  // before is skipped).
  bool waitClosed(double seconds);
  void close();

 private:
  int listener_ = -1;
  int fd_ = -1;
};

}  // namespace dpctrltest
