/*
 * Keys reach eventFilter, which takes only unmodified Up and Down, ends a stale walk and calls
 * Older or Newer. These step through the request store's rows and skip any text equal to what the
 * edit shows. They hold their place as a line, not as a row.
 */
#include "CommandHistory.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "lines/LineListBox.h"
#include "lines/RowText.h"

CommandHistory::CommandHistory(QLineEdit& edit, const TLineListBox& requests)
    : QObject(&edit), edit_(edit), requests_(requests) {
  edit.installEventFilter(this);
}

std::uint64_t CommandHistory::Arrived() const {
  const LineStore& store = requests_.Store();
  return store.LineCount() + store.LetGo();
}

bool CommandHistory::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) return false;
  if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
  const LineStore& store = requests_.Store();
  // A walk is dropped when a command was sent since it began or its line has left the store, so
  // this key starts afresh from the newest.
  if (line_ && (Arrived() != arrivedAtStart_ || !store.HasLine(*line_))) line_.reset();
  if (key->key() == Qt::Key_Up) {
    Older();
  } else {
    Newer();
  }
  return true;
}

void CommandHistory::Older() {
  const LineStore& store = requests_.Store();
  // Rows count from 1 at the newest: Up starts there when not walking, else one row older than the
  // shown line.
  std::size_t row = line_ ? store.RowOfLine(*line_) + 1 : 1;
  const QString shown = edit_.text();
  for (; row <= store.LineCount(); ++row) {
    QString command = RowClipboardText(store.Row(row));
    if (command == shown) continue;
    if (!line_) {
      typed_ = shown;
      arrivedAtStart_ = Arrived();
    }
    line_ = store.LineOfRow(row);
    edit_.setText(command);
    return;
  }
}

void CommandHistory::Newer() {
  if (!line_) return;
  const LineStore& store = requests_.Store();
  const QString shown = edit_.text();
  // Counts down from the row above the current line to row 1; from row 3 it tries rows 2 and 1.
  for (std::size_t row = store.RowOfLine(*line_); row-- > 1;) {
    QString command = RowClipboardText(store.Row(row));
    if (command == shown) continue;
    line_ = store.LineOfRow(row);
    edit_.setText(command);
    return;
  }
  // Nothing newer differs, so the walk ends and the text typed before it comes back.
  line_.reset();
  edit_.setText(typed_);
}
