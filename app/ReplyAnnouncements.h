// New replies told to a screen reader as they arrive, without moving the focus or the
// selection, and without flooding speech: the first reply after a quiet second is said at
// once ("New reply: OK LF"); what arrives within the second after an announcement is
// gathered and said when the second is up ("12 new replies; newest: OK LF"). A stream of
// any rate thus gives at most one announcement a second. The operator switches them off and
// on with a checkable item that this adds to the lists' context menus.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

class Announcer;
class QAction;
class TLineListBox;

class ReplyAnnouncements : public QObject {
  Q_OBJECT

 public:
  // Milliseconds from any fixed start; tests pass a clock of their own.
  using Clock = std::function<std::int64_t()>;
  static constexpr std::int64_t kGapMs = 1000;

  ReplyAnnouncements(Announcer& announcer, Clock clock, QObject* parent);

  // Adds the on/off item to each list's context menu (one item, shared).
  void AddMenuItem(std::initializer_list<TLineListBox*> lists);
  QAction* MenuItem() const { return item_; }
  bool Enabled() const;

  // A reply row has arrived with these bytes.
  void Arrived(std::string_view bytes);
  // Says what has gathered once the gap since the last announcement is up; the timer calls
  // it, and tests with a clock of their own.
  void SayGathered();

  // The words for `count` replies, the newest as speech reads it.
  static QString Words(int count, const QString& newest);

 private:
  Announcer& announcer_;
  Clock clock_;
  QTimer due_;  // single shot, running only while replies wait to be said
  QAction* item_;
  std::int64_t lastSaid_ = 0;
  bool saidAny_ = false;
  int gathered_ = 0;
  std::string newest_;  // the newest reply's bytes, made words only when said
};
