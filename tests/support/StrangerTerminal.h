// Another program's terminal (a terminal window, a login) that got the number of a
// pseudo-terminal that went away: a fresh pseudo-terminal as such programs leave it, cooked
// with echo on, its port side held open by its owner.
#pragma once

#include <termios.h>

#include <string>
#include <vector>

class StrangerTerminal {
 public:
  // Asks for pseudo-terminals until one is named path (at most a few hundred).
  explicit StrangerTerminal(const std::string& path);
  ~StrangerTerminal();
  StrangerTerminal(const StrangerTerminal&) = delete;
  StrangerTerminal& operator=(const StrangerTerminal&) = delete;

  // False when another program took the number first.
  bool Got() const { return owner_ >= 0; }
  // The user types whole lines: the bytes wait for the terminal's owner.
  void Type(const std::string& text) const;
  // Bytes waiting for the owner to read.
  int Waiting() const;
  termios Settings() const;

 private:
  int master_ = -1;
  int owner_ = -1;  // the owner's descriptor of the port side
};
