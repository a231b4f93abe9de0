/*
 * Exposes a TSpeedButton to assistive technology through a factory that Qt's accessibility
 * framework consults. The role, state and name are read live from the button each time they are
 * asked for, and the one press action queues a click on it.
 */
#include "SpeedButtonAccessible.h"

#include "SpeedButton.h"

SpeedButtonAccessible::SpeedButtonAccessible(TSpeedButton* button)
    : QAccessibleWidget(button, QAccessible::Button) {}

TSpeedButton* SpeedButtonAccessible::Button() const { return static_cast<TSpeedButton*>(widget()); }

QAccessibleInterface* SpeedButtonAccessible::Factory(const QString&, QObject* object) {
  // Any other object yields nullptr, so Qt falls back to its own interfaces.
  if (auto* button = qobject_cast<TSpeedButton*>(object)) return new SpeedButtonAccessible(button);
  return nullptr;
}

QString SpeedButtonAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) {
    const QString name = QAccessibleWidget::text(t);
    // A button without an accessible name is announced by its text.
    return name.isEmpty() ? Button()->text() : name;
  }
  return QAccessibleWidget::text(t);
}

QAccessible::Role SpeedButtonAccessible::role() const {
  return Button()->isCheckable() ? QAccessible::RadioButton : QAccessible::Button;
}

QAccessible::State SpeedButtonAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  // Tab focus alone is enough, since the constructor's Qt::TabFocus policy leaves click focus off.
  s.focusable = (Button()->focusPolicy() & Qt::TabFocus) != 0;
  s.checkable = Button()->isCheckable();
  s.checked = Button()->isChecked();
  s.pressed = Button()->isDown();
  return s;
}

QStringList SpeedButtonAccessible::actionNames() const {
  return {QAccessibleActionInterface::pressAction()};
}

void SpeedButtonAccessible::doAction(const QString& actionName) {
  if (!Button()->isEnabled()) return;
  // Toggle is accepted too, so a client that asks for it still gets a click.
  if (actionName == QAccessibleActionInterface::pressAction() ||
      actionName == QAccessibleActionInterface::toggleAction()) {
    // The click comes after the call returns: a click that opens a dialog runs its modal
    // loop inside, and a screen reader waiting for the call would hang until it closed.
    QMetaObject::invokeMethod(Button(), &QAbstractButton::click, Qt::QueuedConnection);
  }
}
