// A flat speed button: drawn without a border until the pointer is over it, sunken while
// down, left mouse button only. A click leaves the keyboard focus where it was; Tab reaches
// it, and Space or Enter presses it. Buttons with the same group index form an exclusive
// group: exactly one is down, and pressing the one that is already down keeps it down and
// still clicks.
#pragma once

#include <QList>
#include <QPointer>
#include <QToolButton>

class TSpeedButton : public QToolButton {
  Q_OBJECT

 public:
  explicit TSpeedButton(const QString& text, QWidget* parent = nullptr);

  // Makes the buttons one exclusive group. Not a QButtonGroup: that one lets only its
  // checked button take the focus from Tab, and every button here must.
  static void Group(std::initializer_list<TSpeedButton*> buttons);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void nextCheckState() override;

 private:
  QList<QPointer<TSpeedButton>> group_;  // the others of its group
};
