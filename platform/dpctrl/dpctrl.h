// The netplay library of `patrol` (DPCTRL.DLL where the program comes from): one
// session with one partner, over TCP, on one machine or a LAN. The program links it
// at load time, so here it is a static part of the platform.
//
// Finding the partner: the platform settings say which side this process is.
//   PLAT_NET_HOST=[address:]port  this side hosts: InitialDirectPlay listens there
//                                 (every interface when no address is given) and
//                                 waits for the guest to join
//   PLAT_NET_JOIN=address:port    this side joins the host at that address
//   PLAT_NET_WAIT=ms              how long InitialDirectPlay looks for the partner
//                                 (default 30000)
// Without either setting there is no partner and InitialDirectPlay answers 0.
//
// The session (every call is made from the program's one thread; the waits below are
// real time, whatever the platform clock is):
//  - InitialDirectPlay blocks until the partner is found and has shaken hands, or the
//    wait is over. Both sides must agree on the protocol version and the record size;
//    a connection that does not shake hands properly within 5 s is dropped (the host
//    goes on waiting for its guest, and reads the hellos of up to 8 connections side
//    by side, so silent ones do not keep its guest out; the guest gives a silent host
//    those 5 s, not the whole wait).
//  - SWDataSendReceive is the lockstep exchange of one step: it sends this side's
//    record with the step number and blocks until the partner's record of the same
//    step has come. While it waits, the partner's wait notices are delivered, and the
//    program's wait hook (SetExchangeWaitHook) is called every 50 ms: the program
//    handles its window there, and may give the wait up, which ends the session, at
//    once or after a time of grace (EndExchangeWaitWithin).
//  - SendDirectPlayWaitMessage tells the partner that this side is busy (50001) or
//    reading a file (50002). The partner's game window receives WM_COMMAND 50001 for
//    either, sent to its window procedure as soon as the notice is read (during an
//    exchange, so the page can be drawn while the exchange waits).
//  - A partner that ends its session, or whose process or connection goes, has left:
//    SWDataSendReceive answers 5 from then on. So has a partner whose record has not
//    come whole 15 s after the exchange began (5 minutes when it said it is busy),
//    whatever else it sends meanwhile, so that a partner that stops answering, or
//    trickles, never holds the game. A partner that breaks the protocol (unknown or
//    malformed messages, a record of another step) fails the session:
//    SWDataSendReceive answers 0.
//
// Wire format (little-endian): every message is a 4-byte header {u8 type, u8 0, u16
// payload bytes} and its payload:
//   1 hello   8 bytes: "LVNP", u8 version 1, u8 role (1 host, 2 guest), u16 record size
//   2 packet  1-8 bytes of the program (SendDirectPlay)
//   3 step    u32 step number, then the record (the record size agreed in hello)
//   4 wait    u32 wait code (50001 or 50002)
//   5 bye     nothing: the session ends
// The guest sends hello first, the host answers with its own. Anything else is a
// protocol failure; nothing the partner sends is used before its size and type are
// checked.
//
// Every call goes to the platform log (kind "netplay"), except the per-step exchange,
// which is logged only when it fails. What a partner can send without end (wait
// notices, packets that find the queue full) is logged one by one while it is little,
// then at most once a second with the number not told.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace plat::dpctrl {

using win::HINSTANCE;
using win::HWND;

constexpr int kRoleHost = 1;
constexpr int kRoleGuest = 2;
// Results of SWDataSendReceive.
constexpr int kExchangeFailed = 0;
constexpr int kExchanged = 1;
constexpr int kPartnerLeft = 5;
// The largest packet of SendDirectPlay / ReceiveDirectPlay, and of a record.
constexpr int kMaxPacketBytes = 8;
constexpr int kMaxRecordBytes = 64;
// The wait codes, and the command the partner's window receives for either.
constexpr int kWaitBusy = 50001;
constexpr int kWaitFile = 50002;
constexpr unsigned kWaitCommand = 50001;
constexpr uint32_t kDefaultWaitMs = 30000;
constexpr uint16_t kProtocolVersion = 1;

// Finds the partner and starts the session: 1 when the session runs, with `role` set
// to 1 on the host and 2 on the guest; 0 otherwise (no partner setting, a bad
// setting, nobody found in time, a failed handshake). `recordSize` (1-64) is the size
// of each side's record in SWDataSendReceive; `window` receives the wait commands. A
// session still open is ended first.
int InitialDirectPlay(HWND window, HINSTANCE instance, int recordSize, int* role);
// Sends a packet of 1-8 bytes to the partner. 1 sent, 0 not (no session, bad size).
int SendDirectPlay(const void* packet, int bytes);
// Takes the next packet the partner sent into `packet` (room for 8 bytes) and
// answers its byte count (1-8); 0 when none has come (it waits up to 1 ms for one,
// which counts as that much time on the platform's virtual clock). `window` (when not
// null) becomes the window of the wait commands.
int ReceiveDirectPlay(HWND window, void* packet);
// The host sends `slot0` and receives the partner's record into `slot15`, the guest
// the other way round. 1 exchanged; 5 the partner left; 0 the session failed or none
// runs.
int SWDataSendReceive(void* slot0, void* slot15);
// Tells the partner this side is busy; does nothing without a session.
void SendDirectPlayWaitMessage(int code);
// The routine SWDataSendReceive calls every 50 ms while it waits for the partner's
// record (none: nullptr). It answers true to wait on; false gives the wait up: this
// side then ends the session (the partner is told) and the exchange answers 0.
using ExchangeWaitHook = bool (*)();
void SetExchangeWaitHook(ExchangeWaitHook hook);
// From the wait hook: the exchange that waits gives the wait up (as the hook's false
// does) if the partner's record has not come within `ms`; outside a wait, nothing.
void EndExchangeWaitWithin(int ms);
// Ends the session (the partner is told); does nothing without one.
void DestroyDirectPlay(HWND window);

}  // namespace plat::dpctrl
