// The line list as assistive technology sees it: a list whose children are its rows, with
// each row's text (control bytes read as their Unicode control pictures), selection and focus. Row
// interfaces are made only when a client asks for them and released once their row is
// neither in view nor selected, so that announcing every new row keeps no object per row:
// a list of ten million rows costs the same with a screen reader attached as without.
#pragma once

#include <QAccessibleWidget>
#include <map>

#include "lines/RowTextAccess.h"

class TLineListBox;

class LineListAccessible : public QAccessibleWidget {
 public:
  explicit LineListAccessible(TLineListBox* list);
  ~LineListAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessible::State state() const override;

  TLineListBox* List() const;

  // Row interfaces alive now (for tests and diagnostics).
  std::size_t LiveRows() const { return rows_.size(); }

  // Makes the interface of TLineListBox objects; installed once by the first list.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);

 private:
  // Releases the interfaces of rows out of view and unselected, and of lines let go.
  void ReleaseUnneededRows(std::size_t keep) const;

  // Rows keep their interface by line, not by row number: rows move down as lines arrive.
  mutable std::map<std::size_t, QAccessible::Id> rows_;
};

class LineRowAccessible : public QAccessibleInterface {
 public:
  LineRowAccessible(LineListAccessible* list, std::size_t line);

  std::size_t Row() const;

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override { return list_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

 private:
  LineListAccessible* list_;
  std::size_t line_;
  RowTextAccess text_;  // the row read a byte at a time
};
