#include "lines/LineListBox.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "ErrorBox.h"
#include "lines/LineListAccessible.h"
#include "lines/LineScrollBar.h"
#include "lines/RowHex.h"
#include "lines/RowSaver.h"
#include "lines/RowStamp.h"
#include "lines/RowText.h"
#include "lines/RowTip.h"
#include "lines/RowsText.h"
#include "lines/SaveFileChoice.h"
#include "text/Cp1251.h"

namespace {

// Between a row's last byte and the sign of a send that did not take it all out.
constexpr qreal kUnsentGap = 4;

RowPainter::Unsent UnsentOf(std::uint64_t word) {
  const RowStamp stamp = RowStamp::Unpack(word);
  if (!stamp.Unsent()) return RowPainter::Unsent::kNone;
  return stamp.Count == 0 ? RowPainter::Unsent::kNotSent : RowPainter::Unsent::kCutShort;
}

}  // namespace

TLineListBox::TLineListBox(const QString& heading, QWidget* parent)
    : QAbstractScrollArea(parent),
      store_(cp1251::Encode(heading).value_or(std::string())),
      pending_([this](std::size_t rows, bool stale) { ShowPendingRows(rows, stale); }),
      menu_(new QMenu(this)),
      copyRow_(menu_->addAction(QStringLiteral("Copy"))),
      copyAll_(menu_->addAction(QStringLiteral("Copy all"))),
      copyHex_(menu_->addAction(QStringLiteral("Copy as hex"))),
      saveAll_(menu_->addAction(QStringLiteral("Save all…"))),
      hexView_(menu_->addAction(QStringLiteral("Hexadecimal"))) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&LineListAccessible::Factory);
    return true;
  }();
  Q_UNUSED(factoryInstalled);
  setAccessibleName(heading);
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Base);
  viewport()->setBackgroundRole(QPalette::Base);
  // paintEvent fills what it repaints with the base colour itself: one painter a frame,
  // where Qt's own fill of the background would begin and end a second one.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  auto* bar = new LineScrollBar(this);
  bar->BeforeUse = [this] { UpdateScrollBars(); };
  setVerticalScrollBar(bar);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(8);
  // The shortcut is shown in the menu and works while it is open; in the list itself Ctrl+C
  // is taken by keyPressEvent.
  copyRow_->setShortcut(QKeySequence::Copy);
  copyRow_->setShortcutContext(Qt::WidgetShortcut);
  connect(copyRow_, &QAction::triggered, this, &TLineListBox::CopySelectedRow);
  connect(copyAll_, &QAction::triggered, this, &TLineListBox::CopyAllRows);
  connect(copyHex_, &QAction::triggered, this, &TLineListBox::CopyAllRowsAsHex);
  connect(saveAll_, &QAction::triggered, this, &TLineListBox::SaveAllRows);
  hexView_->setCheckable(true);
  connect(hexView_, &QAction::toggled, this, &TLineListBox::SetHexadecimal);
  UpdateFontMetrics();
}

QString TLineListBox::RowDisplayText(std::size_t row) const {
  if (hex_ && row > 0 && row <= store_.LineCount()) return RowHex(store_.Row(row));
  return RowText(store_.Row(row));
}

void TLineListBox::SetHexadecimal(bool on) {
  if (on == hex_) return;
  hex_ = on;
  hexView_->setChecked(on);
  UpdateScrollBars();
  viewport()->update();
}

QString TLineListBox::RowDescription(std::size_t row) const {
  return RowTip(store_, row, requests_ != nullptr ? &requests_->Store() : nullptr);
}

void TLineListBox::Insert(std::string_view bytes, std::uint64_t stamp) {
  store_.Insert(bytes, stamp);
  widest_ = std::max(widest_, RowWidth(bytes, stamp));
  longest_ = std::max(longest_, bytes.size());
  anyUnsent_ = anyUnsent_ || UnsentOf(stamp) != RowPainter::Unsent::kNone;
  QScrollBar* bar = verticalScrollBar();
  const int top = bar->value();
  if (top > 0) {
    // Scrolled away from the top: keep the same rows in view. Nothing on screen changes
    // but the scroll bar.
    UpdateScrollBars();
    const QScopedValueRollback following(followingInsert_, true);
    bar->setValue(top + 1);
  } else {
    // The rows under the heading move down, on screen once for all the rows that arrive
    // within a frame (PendingRows, ShowPendingRows).
    pending_.Add();
  }
  if (QAccessible::isActive()) {
    // Announce the new row to a client that is listening.
    QAccessibleEvent created(this, QAccessible::ObjectCreated);
    created.setChild(1);
    QAccessible::updateAccessibility(&created);
  }
}

void TLineListBox::ShowPendingRows(std::size_t rows, bool stale) {
  // Shift the rows that stay in view (the row after the new ones is one) and paint only the
  // new ones; when none stay (or a paint came first, drawing some rows where they now are),
  // paint every row below the heading instead. No rows at all: a paint has drawn every row
  // where it stands, and only the scroll bars catch up.
  const QRect below = BelowHeading();
  if (stale || (rows > 0 && !IsRowInView(TopRow() + rows + 1))) {
    viewport()->update(below);
  } else if (rows > 0) {
    viewport()->scroll(0, static_cast<int>(rows) * rowHeight_, below);
  }
  CatchUpScrollBars();
  // Painted now, in this pass of the event loop: left to the update request that the shift
  // posts, the frame would cost the event loop a pass of its own.
  QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
}

QRect TLineListBox::BelowHeading() const {
  return {0, rowHeight_, viewport()->width(), viewport()->height() - rowHeight_};
}

std::optional<std::size_t> TLineListBox::SelectedRow() const {
  if (!selected_ || !store_.HasLine(*selected_)) return std::nullopt;  // let go for memory
  return store_.RowOfLine(*selected_);
}

void TLineListBox::SelectRow(std::size_t row) {
  row = std::min(row, store_.RowCount() - 1);
  selected_ = store_.LineOfRow(row);
  EnsureVisible(row);
  viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(static_cast<int>(std::min<std::size_t>(row, INT32_MAX)));
    QAccessible::updateAccessibility(&selection);
    if (hasFocus()) {
      QAccessibleEvent focus(this, QAccessible::Focus);
      focus.setChild(static_cast<int>(std::min<std::size_t>(row, INT32_MAX)));
      QAccessible::updateAccessibility(&focus);
    }
  }
}

std::size_t TLineListBox::TopRow() const {
  return static_cast<std::size_t>(verticalScrollBar()->value());
}

std::size_t TLineListBox::RowsInView() const {
  return static_cast<std::size_t>(std::max(1, viewport()->height() / rowHeight_));
}

bool TLineListBox::IsRowInView(std::size_t row) const {
  const auto rowsTouched =
      static_cast<std::size_t>((viewport()->height() + rowHeight_ - 1) / rowHeight_);
  return row >= TopRow() && row - TopRow() < rowsTouched;
}

std::size_t TLineListBox::RowAt(int y) const {
  return TopRow() + static_cast<std::size_t>(std::max(0, y) / rowHeight_);
}

int TLineListBox::RowY(std::size_t row) const {
  return static_cast<int>(row - TopRow()) * rowHeight_;
}

void TLineListBox::CatchUpScrollBars() {
  QScrollBar* across = horizontalScrollBar();
  if (across->maximum() != HorizontalMaximum()) {
    across->setRange(0, HorizontalMaximum());
    across->setPageStep(viewport()->width());
  }
  // At the top with the slider looking the same for the new range (it has shrunk to its
  // least length): leave the range behind until it shows, or until the operator reaches
  // for the bar (LineScrollBar::BeforeUse). Repainting the bar costs several inserts.
  auto* bar = static_cast<LineScrollBar*>(verticalScrollBar());
  const auto [maximum, page] = VerticalRange();
  const bool same = bar->value() == 0 && bar->maximum() > 0 && maximum > 0 &&
                    bar->pageStep() == page &&
                    ((maximum >= bar->maximum() && bar->SliderAtLeastLength()) ||
                     bar->SliderRectFor(maximum, page) == bar->SliderRectFor(bar->maximum(), page));
  if (!same) UpdateScrollBars();
}

std::pair<int, int> TLineListBox::VerticalRange() const {
  const auto rows = static_cast<long long>(store_.RowCount());
  const auto inView = static_cast<long long>(RowsInView());
  // A scroll bar counts in int: past 2^31 rows the last ones are reached by keyboard only.
  return {static_cast<int>(std::clamp<long long>(rows - inView, 0, INT32_MAX)),
          static_cast<int>(inView)};
}

int TLineListBox::HorizontalMaximum() const {
  // In steps of 32 pixels, so that rows a little wider than the last do not repaint the bar.
  qreal drawn = widest_;
  if (hex_) {
    // The heading stays text; a sign of an unsent row may follow the longest.
    const qreal unsent =
        anyUnsent_ ? kUnsentGap + painter_.UnsentWidth(RowPainter::Unsent::kCutShort) : 0;
    drawn = std::max(headingWidth_, painter_.HexWidthOf(longest_) + unsent);
  }
  const int widest = static_cast<int>(std::min<qreal>(drawn, INT32_MAX / 2));
  const int maximum = std::max(0, widest + 6 - viewport()->width());
  return maximum == 0 ? 0 : (maximum + 31) / 32 * 32;
}

void TLineListBox::UpdateScrollBars() {
  const auto [maximum, page] = VerticalRange();
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, maximum);
  bar->setPageStep(page);
  QScrollBar* across = horizontalScrollBar();
  across->setRange(0, HorizontalMaximum());
  across->setPageStep(viewport()->width());
}

void TLineListBox::EnsureVisible(std::size_t row) {
  UpdateScrollBars();
  const std::size_t top = TopRow();
  const std::size_t inView = RowsInView();
  if (row < top) {
    verticalScrollBar()->setValue(static_cast<int>(row));
  } else if (row >= top + inView) {
    verticalScrollBar()->setValue(static_cast<int>(row - inView + 1));
  }
}

void TLineListBox::RemakePainter() {
  painter_ = RowPainter(font(), palette(), viewport()->devicePixelRatioF());
}

qreal TLineListBox::RowWidth(std::string_view bytes, std::uint64_t stamp) const {
  const RowPainter::Unsent unsent = UnsentOf(stamp);
  const qreal width = painter_.WidthOf(bytes);
  return unsent == RowPainter::Unsent::kNone ? width
                                             : width + kUnsentGap + painter_.UnsentWidth(unsent);
}

void TLineListBox::UpdateFontMetrics() {
  RemakePainter();
  rowHeight_ = painter_.RowHeight();
  widest_ = 0;  // a new font comes before rows in practice; measuring them all is fine
  longest_ = 0;
  anyUnsent_ = false;
  headingWidth_ = painter_.WidthOf(store_.Row(0));
  for (std::size_t row = 0; row < store_.RowCount(); ++row) {
    const std::string bytes = store_.Row(row);
    widest_ = std::max(widest_, RowWidth(bytes, store_.Stamp(row)));
    if (row > 0 && row <= store_.LineCount()) longest_ = std::max(longest_, bytes.size());
    anyUnsent_ = anyUnsent_ || UnsentOf(store_.Stamp(row)) != RowPainter::Unsent::kNone;
  }
  UpdateScrollBars();
  viewport()->update();
}

void TLineListBox::paintEvent(QPaintEvent* event) {
  if (painter_.Marks().DevicePixelRatio() != viewport()->devicePixelRatioF()) {
    // Moved to a screen of another pixel density: the marks are drawn again for it.
    RemakePainter();
  }
  // Only the rows that the update touches.
  const QRect dirty = event->rect();
  // Told as every row when one rectangle covers them all (a region of several is rare here,
  // and counting it as some rows only costs one more paint).
  if (pending_.Any()) {
    pending_.Painted(event->region().rectCount() == 1 && dirty.contains(BelowHeading()));
  }
  QPainter painter(viewport());
  const QPalette& pal = palette();
  painter.fillRect(dirty, pal.brush(QPalette::Base));
  const std::optional<std::size_t> selected = SelectedRow();
  const qreal scrolled = horizontalScrollBar()->value();
  for (std::size_t row = RowAt(dirty.top()), last = RowAt(dirty.bottom());
       row <= last && row < store_.RowCount() && IsRowInView(row); ++row) {
    const QRect rect(0, RowY(row), viewport()->width(), rowHeight_);
    const bool isSelected = selected && *selected == row;
    if (isSelected) painter.fillRect(rect, pal.brush(QPalette::Highlight));
    store_.CopyRow(row, rowBytes_);
    const bool hex = hex_ && row > 0 && row <= store_.LineCount();
    if (hex) {
      painter_.PaintHex(painter, rect, 2 - scrolled, rowBytes_, isSelected);
    } else {
      painter_.Paint(painter, rect, 2 - scrolled, rowBytes_, isSelected);
    }
    if (const auto unsent = UnsentOf(store_.Stamp(row)); unsent != RowPainter::Unsent::kNone) {
      const qreal width = hex ? painter_.HexWidthOf(rowBytes_.size()) : painter_.WidthOf(rowBytes_);
      painter_.PaintUnsent(painter, rect, 2 - scrolled + width + kUnsentGap, unsent, isSelected);
    }
    if (isSelected && hasFocus()) {
      painter.setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
      painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
  }
}

void TLineListBox::scrollContentsBy(int dx, int dy) {
  if (followingInsert_) return;
  if (pending_.Drop()) {
    // The pixels on screen are not yet where the rows are: paint them all.
    viewport()->update();
    return;
  }
  // Move the pixels that stay in view; only what scrolls in is painted.
  viewport()->scroll(dx, dy * rowHeight_);
}

void TLineListBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TLineListBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateFontMetrics();
  if (event->type() == QEvent::PaletteChange) {
    // The marks take the new colours; their widths stay, so the rows need no measuring.
    RemakePainter();
    viewport()->update();
  }
}

void TLineListBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TLineListBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void TLineListBox::keyPressEvent(QKeyEvent* event) {
  const std::size_t rows = store_.RowCount();
  const std::size_t current = SelectedRow().value_or(0);
  const std::size_t page = std::max<std::size_t>(1, RowsInView() - 1);
  if (event->matches(QKeySequence::Copy)) {
    CopySelectedRow();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Menu ||
      (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    // At the selected row when it is in view, else at the list's top left corner.
    QPoint at(rowHeight_, rowHeight_ / 2);
    if (const auto selected = SelectedRow();
        selected && *selected >= TopRow() && *selected < TopRow() + RowsInView()) {
      at.ry() += RowY(*selected);
    }
    ShowMenu(viewport()->mapToGlobal(at));
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::ShiftModifier) {
    // What the pointer's tooltip tells, for the selected row, from the keyboard.
    if (const auto selected = SelectedRow(); selected && IsRowInView(*selected)) {
      const QString tip = RowDescription(*selected);
      const QPoint at(rowHeight_, RowY(*selected) + rowHeight_);
      if (!tip.isEmpty()) QToolTip::showText(viewport()->mapToGlobal(at), tip, viewport());
    }
    event->accept();
    return;
  }
  std::size_t target = current;
  switch (event->key()) {
    case Qt::Key_Up:
      target = current > 0 ? current - 1 : 0;
      break;
    case Qt::Key_Down:
      target = SelectedRow() ? std::min(current + 1, rows - 1) : 0;
      break;
    case Qt::Key_PageUp:
      target = current > page ? current - page : 0;
      break;
    case Qt::Key_PageDown:
      target = std::min(current + page, rows - 1);
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = rows - 1;
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  SelectRow(target);
  event->accept();
}

void TLineListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::size_t row = RowAt(static_cast<int>(event->position().y()));
  if (row < store_.RowCount()) SelectRow(row);
}

bool TLineListBox::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const std::size_t row = RowAt(help->pos().y());
  const QString tip = row < store_.RowCount() ? RowDescription(row) : QString();
  if (tip.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // Kept while the pointer stays on the row.
    QToolTip::showText(help->globalPos(), tip, viewport(),
                       QRect(0, RowY(row), viewport()->width(), rowHeight_));
  }
  return true;
}

void TLineListBox::contextMenuEvent(QContextMenuEvent* event) {
  ShowMenu(event->globalPos());
  event->accept();
}

void TLineListBox::ShowMenu(const QPoint& globalPos) {
  copyRow_->setEnabled(SelectedRow().has_value());
  // Say so in the item when copying every row would stop at the limit.
  const std::size_t below = store_.RowCount() - 1;
  const std::size_t fit = RowsWithin(store_);
  copyAll_->setText(fit == below ? QStringLiteral("Copy all")
                                 : QStringLiteral("Copy all (newest %1 rows)").arg(fit));
  copyAll_->setEnabled(below > 0);
  const std::size_t fitHex = RowsWithin(store_, kCopyLimit, RowsForm::kHex);
  copyHex_->setText(fitHex == below ? QStringLiteral("Copy as hex")
                                    : QStringLiteral("Copy as hex (newest %1 rows)").arg(fitHex));
  copyHex_->setEnabled(below > 0);
  saveAll_->setEnabled(saver_ == nullptr);
  // Not modal: a second request while it is open (the Menu key also arrives as a context
  // menu event on some platforms) only moves it.
  menu_->popup(globalPos);
}

void TLineListBox::CopySelectedRow() {
  const auto row = SelectedRow();
  if (!row) return;
  // As shown: in the hexadecimal view a row's digits.
  const bool hex = hex_ && *row > 0 && *row <= store_.LineCount();
  const std::string bytes = store_.Row(*row);
  QGuiApplication::clipboard()->setText(hex ? RowHex(bytes) : RowClipboardText(bytes));
}

void TLineListBox::CopyAllRows() {
  if (store_.RowCount() < 2) return;
  QGuiApplication::clipboard()->setText(AllRowsText(store_).Text);
}

void TLineListBox::SaveAllRows() {
  if (saver_ != nullptr) return;
  if (const auto choice = ChooseSaveFile(this)) {
    SaveRowsTo(choice->Path, SaveOptions{hex_, choice->Times});
  }
}

RowSaver* TLineListBox::SaveRowsTo(const QString& path, SaveOptions options) {
  if (saver_ != nullptr) return nullptr;
  saver_ = new RowSaver(store_, path, options, this);
  saver_->setParent(this);
  connect(saver_, &RowSaver::done, this, [this, path](bool saved, const QString& failure) {
    saver_->deleteLater();
    saver_ = nullptr;
    if (!saved) {
      ShowErrorBox(this, QStringLiteral("The rows were not saved to %1").arg(path), failure);
    }
  });
  return saver_;
}

void TLineListBox::CopyAllRowsAsHex() {
  if (store_.RowCount() < 2) return;
  QGuiApplication::clipboard()->setText(AllRowsText(store_, kCopyLimit, RowsForm::kHex).Text);
}
