/*
 * Marks forms with a dynamic property and installs, once, an accessibility factory that gives each
 * marked widget that is not a dialog a FormAccessible interface.
 */
#include "FormAccessible.h"

#include <QAccessible>
#include <QDialog>

namespace {
constexpr char kFormProperty[] = "varmoForm";
}

QAccessibleInterface* FormAccessible::Factory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr || qobject_cast<QDialog*>(widget) != nullptr) return nullptr;
  if (!widget->property(kFormProperty).toBool()) return nullptr;
  return new FormAccessible(widget);
}

void FormAccessible::MarkAsForm(QWidget& form) {
  // The factory is installed on the first call only.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&FormAccessible::Factory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  form.setProperty(kFormProperty, true);
}
