// A row's text as assistive technology reads it a piece at a time: the text is RowText, and
// a "character" is one byte's piece of it, so that moving character by character says a
// control byte by its name ("LF") as reading the whole row does, never as its letters. The
// row is read-only: no caret, no selection.
#pragma once

#include <QAccessibleTextInterface>
#include <functional>
#include <string>

class RowTextAccess : public QAccessibleTextInterface {
 public:
  // bytes: the row's bytes now (rows never change, but a row's interface outlives reads).
  explicit RowTextAccess(std::function<std::string()> bytes) : bytes_(std::move(bytes)) {}

  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  // The piece `step` pieces away from the one holding offset (-1 before, 0 at, 1 after).
  QString Piece(int offset, int step, int* startOffset, int* endOffset) const;

  std::function<std::string()> bytes_;
};
