#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class AnnouncerAccessible : public QAccessibleWidget {
 public:
  explicit AnnouncerAccessible(Announcer* announcer)
      : QAccessibleWidget(announcer, QAccessible::Notification) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<Announcer*>(widget())->LastWords();
    return QAccessibleWidget::text(t);
  }

  static QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* announcer = qobject_cast<Announcer*>(object)) {
      return new AnnouncerAccessible(announcer);
    }
    return nullptr;
  }
};

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&AnnouncerAccessible::Factory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setObjectName(QStringLiteral("Announcer"));
  setFocusPolicy(Qt::NoFocus);
  // Hidden, so that Qt never shows it by itself (which would say an empty notification
  // when the window opens); Say raises the showing event alone.
  hide();
}

void Announcer::Say(const QString& words) {
  words_ = words;
  QAccessibleEvent name(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&name);
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
  emit said(words_);
}
