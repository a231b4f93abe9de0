// A list box for a line list: paints only the rows in view (all of one height), so an
// insert costs the same however many rows there are. Single selection, keyboard
// navigation, mouse wheel and scroll bars. While the operator has scrolled away from the
// top, new rows do not move the rows being read. Ctrl+C and the context menu (also on the
// Menu key and Shift+F10) copy the selected row or every row; nothing else changes a row.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lines/LineStore.h"
#include "lines/PendingRows.h"
#include "lines/RowFileText.h"
#include "lines/RowPainter.h"

class QAction;
class QMenu;
class RowSaver;

class TLineListBox : public QAbstractScrollArea {
  Q_OBJECT

 public:
  TLineListBox(const QString& heading, QWidget* parent = nullptr);

  // Adds a line at row 1, just below the heading, with its stamp (RowStamp::Pack).
  void Insert(std::string_view bytes, std::uint64_t stamp = 0);

  const LineStore& Store() const { return store_; }
  // Rows have come at the top that the screen or the scroll bars do not show yet: they are
  // shown together once a frame while rows pour in (PendingRows).
  bool RowsPending() const { return pending_.Any(); }
  // The most the rows may hold (LineStore::SetBudget); an eighth of the machine by default.
  void SetBudget(std::size_t bytes) { store_.SetBudget(bytes); }
  std::size_t RowCount() const { return store_.RowCount(); }
  QString RowDisplayText(std::size_t row) const;
  // A row's tooltip, also its accessible description (RowTip).
  QString RowDescription(std::size_t row) const;
  // The list whose commands this list's rows answer: a reply's tooltip says how long after
  // the last of them it came.
  void SetCommandList(const TLineListBox* requests) { requests_ = requests; }

  // The selected row as shown now, or nothing.
  std::optional<std::size_t> SelectedRow() const;
  void SelectRow(std::size_t row);
  // Where rows stand in the view. The first row in view is TopRow(); RowsInView() rows fit
  // in it whole (at least 1), and the one after them may show in part (IsRowInView).
  std::size_t TopRow() const;
  int RowHeight() const { return rowHeight_; }
  std::size_t RowsInView() const;
  bool IsRowInView(std::size_t row) const;  // any part of it
  std::size_t RowAt(int y) const;           // the row at a height in the viewport
  int RowY(std::size_t row) const;          // a row's top edge in the viewport
  // How rows are drawn in the list's font now.
  const RowPainter& Painter() const { return painter_; }

  // Put the selected row, or every row below the heading (newest first, up to kCopyLimit
  // characters), on the clipboard.
  void CopySelectedRow();
  void CopyAllRows();
  // Every row below the heading in hexadecimal (RowHex), one a line, within the same limit.
  void CopyAllRowsAsHex();

  // The hexadecimal view: every row's bytes drawn, read and copied as hex digits (the
  // heading and the note of lines let go stay text). Off by default; the context menu's
  // "Hexadecimal" switches it.
  bool Hexadecimal() const { return hex_; }
  void SetHexadecimal(bool on);

  // "Save all…": asks for a file (ChooseSaveFile), then SaveRowsTo it, as text or, in the
  // hexadecimal view, as hex.
  void SaveAllRows();
  // Writes every row to `path` in the background (RowSaver); a failure, a cancel included,
  // is told in an error box. Null while another save of this list runs.
  RowSaver* SaveRowsTo(const QString& path, SaveOptions options);

  // The context menu, for the window to add what only it knows.
  QMenu* ContextMenu() const { return menu_; }

  // Brings the scroll bars up to date now. While rows pour in at the top their range
  // catches up with the rows' pixels, and is left behind while the slider would look the
  // same (CatchUpScrollBars).
  void UpdateScrollBars();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void UpdateFontMetrics();
  // How wide a row is drawn: its bytes, and the sign of a send that did not take it all out.
  qreal RowWidth(std::string_view bytes, std::uint64_t stamp) const;
  // The painter for the list's font, palette and the viewport's pixel ratio now.
  void RemakePainter();
  QRect BelowHeading() const;  // where the rows under the heading are drawn, in the viewport
  // The flush of pending_: shows the rows that came at the top since the last one.
  void ShowPendingRows(std::size_t rows, bool stale);
  void CatchUpScrollBars();
  std::pair<int, int> VerticalRange() const;  // maximum and page step for the rows now
  int HorizontalMaximum() const;
  void EnsureVisible(std::size_t row);
  void ShowMenu(const QPoint& globalPos);

  LineStore store_;
  RowPainter painter_;
  bool hex_ = false;
  qreal headingWidth_ = 0;
  std::size_t longest_ = 0;  // the longest row's bytes, for the hexadecimal view's width
  bool anyUnsent_ = false;   // a row carries the sign of a send that did not go out
  std::string rowBytes_;     // the row being painted, kept so that painting allocates nothing
  int rowHeight_ = 13;
  qreal widest_ = 0;     // the widest row's width, for the horizontal bar
  PendingRows pending_;  // rows inserted at the top that the screen does not show yet
  // Set while an insert moves the scroll position along with the rows being read: the
  // pixels on screen stay as they are.
  bool followingInsert_ = false;
  // The selection follows its line, not its row number: rows move down as lines arrive.
  // Held as the line (LineStore::LineOfRow).
  std::optional<std::size_t> selected_;
  const TLineListBox* requests_ = nullptr;
  QMenu* menu_;
  QAction* copyRow_;
  QAction* copyAll_;
  QAction* copyHex_;
  QAction* saveAll_;
  QAction* hexView_;
  QPointer<RowSaver> saver_;
};
