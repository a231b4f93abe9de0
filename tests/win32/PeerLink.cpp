/*
 * Connects over loopback TCP to the peer whose port VARMO_PEER_PORT names, and trades one-line
 * requests for one-line replies with it. The constructor leaves either a connected socket_ or a
 * problem_ text. Every request goes through Ask, which returns an empty reply when there is no
 * socket or the exchange fails, so each wrapper then reports failure.
 */
#include "PeerLink.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <cstdlib>

#include "PeerHex.h"

PeerLink::PeerLink() {
  const char* port = std::getenv("VARMO_PEER_PORT");
  if (port == nullptr) {
    problem_ = "no far end: run this program through wine-pty-peer (scripts/check-windows)";
    return;
  }
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    problem_ = "no sockets";
    return;
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(std::atoi(port)));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s == INVALID_SOCKET ||
      connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    problem_ = "cannot reach wine-pty-peer on port " + std::string(port);
    if (s != INVALID_SOCKET) closesocket(s);
    return;
  }
  // A peer that stops answering fails the request instead of hanging the test.
  DWORD waitMs = 30000;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&waitMs), sizeof waitMs);
  socket_ = static_cast<std::uintptr_t>(s);
}

PeerLink::~PeerLink() {
  if (socket_ == kNone) return;
  // Q tells the peer the test is done; Ask sends it and returns without waiting for a reply.
  Ask("Q");
  closesocket(static_cast<SOCKET>(socket_));
  WSACleanup();
}

std::string PeerLink::Ask(const std::string& request) {
  if (socket_ == kNone) return {};
  const SOCKET s = static_cast<SOCKET>(socket_);
  const std::string line = request + "\n";
  if (send(s, line.data(), static_cast<int>(line.size()), 0) != static_cast<int>(line.size())) {
    return {};
  }
  if (request == "Q") return {};
  // A recv may hold part of a reply or several replies, so bytes gather in pending_ and one line
  // is cut off per call. Lines left over serve the next Ask.
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string reply = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return reply;
    }
    char buffer[4096];
    const int n = recv(s, buffer, sizeof buffer, 0);
    // A closed connection, an error or the 30-second receive timeout ends the wait with an empty
    // reply.
    if (n <= 0) return {};
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

bool PeerLink::Write(const std::string& bytes) { return Ask("W " + ToHex(bytes)) == "OK"; }

std::string PeerLink::Read(std::size_t count, int waitMs) {
  const std::string reply = Ask("R " + std::to_string(count) + " " + std::to_string(waitMs));
  // Only a reply starting with "D " carries data; anything else, a failed exchange included, reads
  // as no bytes.
  return reply.rfind("D ", 0) == 0 ? FromHex(reply.substr(2)) : std::string();
}

PeerLink::LineView PeerLink::Line() {
  LineView view;
  const std::string reply = Ask("A");
  // Fields sscanf cannot fill keep their zero defaults, so a failed exchange yields an all-zero
  // view.
  std::sscanf(reply.c_str(), "A %u %u %u %u %u %u", &view.InputRate, &view.OutputRate, &view.Cflag,
              &view.Iflag, &view.StartChar, &view.StopChar);
  return view;
}

bool PeerLink::Unplug() { return Ask("U") == "OK"; }

bool PeerLink::Replug() { return Ask("N") == "OK"; }
