// A form that is a window of its own (not a dialog) as assistive technology sees it: a
// frame, whose name is its caption. Qt exposes a plain top-level widget as a client area
// ("filler" on AT-SPI), whose title a screen reader does not read.
#pragma once

#include <QAccessibleWidget>

class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

  // Makes the interface of the widgets that MarkAsForm marked.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);
  // Marks a top-level widget as a form; dialogs keep Qt's own dialog interface.
  static void MarkAsForm(QWidget& form);
};
