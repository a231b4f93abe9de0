// The test's end of the conversation with wine-pty-peer, the Linux program that holds the far
// end of the pseudo-terminal bound to COM1. Plain types only: the socket code lives in
// PeerLink.cpp, away from the contract's names.
#pragma once

#include <cstdint>
#include <string>

class PeerLink {
 public:
  // The line as the far end reads it, in Linux termios terms.
  struct LineView {
    std::uint32_t InputRate = 0;
    std::uint32_t OutputRate = 0;
    std::uint32_t Cflag = 0;
    std::uint32_t Iflag = 0;
    unsigned StartChar = 0;
    unsigned StopChar = 0;
  };

  // Connects to the peer named by VARMO_PEER_PORT; Connected() tells whether that worked.
  PeerLink();
  ~PeerLink();
  PeerLink(const PeerLink&) = delete;
  PeerLink& operator=(const PeerLink&) = delete;

  bool Connected() const { return socket_ != kNone; }
  // Why there is no peer, for the test's skip message.
  const std::string& Problem() const { return problem_; }

  bool Write(const std::string& bytes);
  // Reads until count bytes came or waitMs passed without any.
  std::string Read(std::size_t count, int waitMs = 2000);
  LineView Line();
  // Closes both sides of the line, as an unplugged adapter would.
  bool Unplug();
  // A new line behind the same port after Unplug.
  bool Replug();

 private:
  static constexpr std::uintptr_t kNone = ~std::uintptr_t{0};
  std::string Ask(const std::string& request);

  std::uintptr_t socket_ = kNone;
  std::string pending_;
  std::string problem_;
};
