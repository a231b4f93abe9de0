/*
 * Arrived counts replies and keeps the newest one. It speaks at once when nothing was said yet or
 * kGapMs has passed; otherwise it arms the single-shot timer for the rest of the gap. SayGathered
 * checks the gap again, speaks the count and the newest reply, and resets the count.
 */
#include "ReplyAnnouncements.h"

#include <QAction>
#include <QMenu>

#include "Announcer.h"
#include "lines/LineListBox.h"
#include "lines/RowText.h"

ReplyAnnouncements::ReplyAnnouncements(Announcer& announcer, Clock clock, QObject* parent)
    : QObject(parent),
      announcer_(announcer),
      clock_(std::move(clock)),
      item_(new QAction(QStringLiteral("Announce new replies"), this)) {
  item_->setCheckable(true);
  item_->setChecked(true);
  due_.setSingleShot(true);
  connect(&due_, &QTimer::timeout, this, &ReplyAnnouncements::SayGathered);
  // Switched off, what has gathered is dropped: it would be said late when switched on.
  connect(item_, &QAction::toggled, this, [this](bool on) {
    if (on) return;
    gathered_ = 0;
    due_.stop();
  });
}

void ReplyAnnouncements::AddMenuItem(std::initializer_list<TLineListBox*> lists) {
  for (TLineListBox* list : lists) {
    list->ContextMenu()->addSeparator();
    list->ContextMenu()->addAction(item_);
  }
}

bool ReplyAnnouncements::Enabled() const { return item_->isChecked(); }

QString ReplyAnnouncements::Words(int count, const QString& newest) {
  if (count == 1) return QStringLiteral("New reply: ") + newest;
  return QStringLiteral("%1 new replies; newest: ").arg(count) + newest;
}

void ReplyAnnouncements::Arrived(std::string_view bytes) {
  if (!Enabled()) return;
  ++gathered_;
  newest_.assign(bytes);
  const std::int64_t now = clock_();
  if (!saidAny_ || now - lastSaid_ >= kGapMs) {
    SayGathered();
    return;
  }
  // The timer is armed once per gap, and later replies only raise the count: said at 0 ms, a reply
  // at 300 ms waits 700 ms.
  if (!due_.isActive()) due_.start(static_cast<int>(kGapMs - (now - lastSaid_)));
}

void ReplyAnnouncements::SayGathered() {
  if (gathered_ == 0) return;
  const std::int64_t now = clock_();
  // Called before the gap is up, it re-arms the timer for the remainder instead of speaking.
  if (saidAny_ && now - lastSaid_ < kGapMs) {
    due_.start(static_cast<int>(kGapMs - (now - lastSaid_)));
    return;
  }
  due_.stop();
  announcer_.Say(Words(gathered_, RowText(newest_)));
  lastSaid_ = now;
  saidAny_ = true;
  gathered_ = 0;
  newest_.clear();
}
