// What a window says to a screen reader without moving the keyboard focus: a notification,
// which AT-SPI clients speak when it shows, with the words as its name. It takes no room
// and draws nothing; its name keeps the last words said, for a later look.
#pragma once

#include <QString>
#include <QWidget>

class Announcer : public QWidget {
  Q_OBJECT

 public:
  explicit Announcer(QWidget* parent);

  void Say(const QString& words);
  const QString& LastWords() const { return words_; }

 signals:
  // Every announcement, also where no assistive technology listens (as on the offscreen
  // platform, which has no accessibility bridge for Qt to pass events to).
  void said(const QString& words);

 private:
  QString words_;
};
