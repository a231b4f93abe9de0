#include "SpeedButton.h"

#include <QAccessible>
#include <QKeyEvent>

#include "SpeedButtonAccessible.h"

TSpeedButton::TSpeedButton(const QString& text, QWidget* parent) : QToolButton(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&SpeedButtonAccessible::Factory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setText(text);
  setAutoRaise(true);
  // Tab only: a click must not pull the focus out of the command line or a list.
  setFocusPolicy(Qt::TabFocus);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TSpeedButton::Group(std::initializer_list<TSpeedButton*> buttons) {
  for (TSpeedButton* button : buttons) {
    button->setCheckable(true);
    for (TSpeedButton* other : buttons) {
      if (other != button) button->group_.append(other);
    }
  }
}

void TSpeedButton::nextCheckState() {
  if (group_.isEmpty()) {
    QToolButton::nextCheckState();
    return;
  }
  // Pressing the button that is down keeps it down (and still clicks).
  if (isChecked()) return;
  setChecked(true);
  for (const QPointer<TSpeedButton>& other : group_) {
    if (other != nullptr) other->setChecked(false);
  }
}

void TSpeedButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        event->accept();
        click();
        return;
      }
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
      // Arrows press nothing: in a group, a stray arrow key must not switch the port off.
      event->ignore();
      return;
    default:
      break;
  }
  QToolButton::keyPressEvent(event);  // Space presses and clicks on release
}
