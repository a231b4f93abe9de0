// Up and Down in the command line walk the commands already sent, newest first, as a
// shell does: Up brings the next older one, Down the next newer, and Down past the newest
// gives back what was being typed. The request list is the history; nothing else is kept.
// A command that shows already is passed over, so that a command sent many times in a
// row is one step. Sending ends the walk: the next Up starts at the newest again.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

class QLineEdit;
class TLineListBox;

class CommandHistory : public QObject {
 public:
  // Watches the keys of `edit`, whose child it becomes.
  CommandHistory(QLineEdit& edit, const TLineListBox& requests);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Older();
  void Newer();
  // Lines that ever reached the list: a change means a command was sent meanwhile.
  std::uint64_t Arrived() const;

  QLineEdit& edit_;
  const TLineListBox& requests_;
  std::optional<std::size_t> line_;  // the command shown, by its line; none: not walking
  QString typed_;                    // what the command line held when the walk began
  std::uint64_t arrivedAtStart_ = 0;
};
