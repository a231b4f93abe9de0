/*
 * Exposes TLineListBox to Qt accessibility as a list whose row children are made on demand.
 * child() maps a row index to its line through the store, then looks up or registers a
 * LineRowAccessible for that line, pruning the cache when it grows large. Each row interface works
 * out its current row from its line at every query, so its text, rectangle and state follow the
 * row as new lines push it down.
 */
#include "lines/LineListAccessible.h"

#include <QWidget>

#include "lines/LineListBox.h"

LineListAccessible::LineListAccessible(TLineListBox* list)
    : QAccessibleWidget(list, QAccessible::List) {}

LineListAccessible::~LineListAccessible() {
  // Row interfaces are held by registry id, so each one still held is deleted through Qt's
  // registry.
  for (const auto& [line, id] : rows_) QAccessible::deleteAccessibleInterface(id);
}

TLineListBox* LineListAccessible::List() const { return static_cast<TLineListBox*>(widget()); }

QAccessibleInterface* LineListAccessible::Factory(const QString&, QObject* object) {
  if (auto* list = qobject_cast<TLineListBox*>(object)) return new LineListAccessible(list);
  return nullptr;
}

int LineListAccessible::childCount() const {
  // RowCount is size_t but Qt counts children in int, so rows past INT32_MAX are not reachable as
  // children.
  return static_cast<int>(std::min<std::size_t>(List()->RowCount(), INT32_MAX));
}

QAccessibleInterface* LineListAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  const auto row = static_cast<std::size_t>(index);
  const std::size_t line = List()->Store().LineOfRow(row);
  auto it = rows_.find(line);
  if (it == rows_.end()) {
    // Only rows in view and the selected one need to live; a few more may, so that
    // releasing costs a constant share of each new interface.
    if (rows_.size() >= 2 * (List()->RowsInView() + 2) + 8) ReleaseUnneededRows(line);
    // child() is const in Qt's interface, but the row interface needs a non-const parent pointer.
    auto* self = const_cast<LineListAccessible*>(this);
    it = rows_
             .emplace(line,
                      QAccessible::registerAccessibleInterface(new LineRowAccessible(self, line)))
             .first;
  }
  return QAccessible::accessibleInterface(it->second);
}

void LineListAccessible::ReleaseUnneededRows(std::size_t keep) const {
  const TLineListBox* list = List();
  const LineStore& store = list->Store();
  const auto selected = list->SelectedRow();
  for (auto it = rows_.begin(); it != rows_.end();) {
    const std::size_t line = it->first;
    // RowOfLine is called before HasLine is checked; its row is used only when the store still
    // holds the line.
    const std::size_t row = store.RowOfLine(line);
    const bool needed =
        line == keep ||
        (store.HasLine(line) && (list->IsRowInView(row) || (selected && *selected == row)));
    if (needed) {
      ++it;
    } else {
      QAccessible::deleteAccessibleInterface(it->second);
      it = rows_.erase(it);
    }
  }
}

int LineListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* row = dynamic_cast<const LineRowAccessible*>(child);
  // Only rows created by this list answer, and the index is the row's current position.
  return row != nullptr && row->parent() == this ? static_cast<int>(row->Row()) : -1;
}

QAccessibleInterface* LineListAccessible::childAt(int x, int y) const {
  // Qt passes screen coordinates, which are mapped into the viewport before the row is found.
  const QPoint local = List()->viewport()->mapFromGlobal(QPoint(x, y));
  if (!List()->viewport()->rect().contains(local)) return nullptr;
  const std::size_t row = List()->RowAt(local.y());
  return row < List()->RowCount() ? child(static_cast<int>(row)) : nullptr;
}

QAccessible::State LineListAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.focusable = true;
  return s;
}

LineRowAccessible::LineRowAccessible(LineListAccessible* list, std::size_t line)
    : list_(list),
      line_(line),
      text_([this] { return isValid() ? list_->List()->Store().Row(Row()) : std::string(); }) {}

void* LineRowAccessible::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(&text_)
                                            : nullptr;
}

std::size_t LineRowAccessible::Row() const { return list_->List()->Store().RowOfLine(line_); }

bool LineRowAccessible::isValid() const {
  return list_ != nullptr && list_->isValid() && list_->List()->Store().HasLine(line_);
}

QWindow* LineRowAccessible::window() const { return list_->window(); }

QString LineRowAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Description) return list_->List()->RowDescription(Row());
  if (t != QAccessible::Name) return {};
  return list_->List()->RowDisplayText(Row());
}

QRect LineRowAccessible::rect() const {
  const TLineListBox* list = list_->List();
  const std::size_t row = Row();
  // A row out of view reports an empty rectangle, matching its invisible state.
  if (!list->IsRowInView(row)) return {};
  const QPoint origin = list->viewport()->mapToGlobal(QPoint(0, list->RowY(row)));
  return {origin, QSize(list->viewport()->width(), list->RowHeight())};
}

QAccessible::State LineRowAccessible::state() const {
  QAccessible::State s;
  s.selectable = true;
  s.focusable = true;
  const TLineListBox* list = list_->List();
  const auto selected = list->SelectedRow();
  s.selected = selected && *selected == Row();
  // Focus is reported only for the selected row, and only while the list widget itself has focus.
  s.focused = s.selected && list->hasFocus();
  s.invisible = !list->IsRowInView(Row());
  return s;
}
