/*
 * Keeps position_ on a valid item. Typed text selects the first item it begins with, ignoring
 * case, and completes the field. A pick from the list selects the item and restores its text.
 * Leaving the field or Return puts the selected item's text back. Only Select emits changed, and
 * Normalise blocks the box's own signals while it resets the index and text.
 */
#include "ComboList.h"

#include <QLineEdit>

TComboList::TComboList(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Completion is done here, so that only the operator's own picks and edits select.
  setCompleter(nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, &TComboList::OnTextEdited);
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    Select(index);
    Normalise();
  });
  connect(lineEdit(), &QLineEdit::editingFinished, this, &TComboList::Normalise);
  connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
    // The first rows inserted set the position to the current index, or to 0 when there is none.
    if (position_ < 0 && count() > 0) position_ = currentIndex() < 0 ? 0 : currentIndex();
  });
}

void TComboList::SetPosition(int position) {
  if (position < 0 || position >= count()) return;
  position_ = position;
  Normalise();
}

void TComboList::Normalise() {
  typed_.clear();
  if (position_ < 0 || position_ >= count()) return;
  // Blocking signals keeps the reset from emitting the combo box's change signals.
  const QSignalBlocker block(this);
  if (currentIndex() != position_) setCurrentIndex(position_);
  if (currentText() != itemText(position_)) setEditText(itemText(position_));
}

void TComboList::showPopup() {
  emit popupAboutToShow();
  QComboBox::showPopup();
}

void TComboList::OnTextEdited(const QString& text) {
  // A backspace shortens the text, so it selects an item but does not complete it again.
  const bool typedForward = text.size() > typed_.size();
  typed_ = text;
  if (text.isEmpty()) return;
  for (int i = 0; i < count(); ++i) {
    const QString item = itemText(i);
    if (!item.startsWith(text, Qt::CaseInsensitive)) continue;
    Select(i);
    // Show the rest of the entry selected, so that the next key replaces it.
    QLineEdit* edit = lineEdit();
    // For typed "co" and item "COM12", the field becomes "coM12" and "M12" is selected backward,
    // which leaves the cursor after "co".
    if (typedForward && edit->cursorPosition() == text.size() && item.size() > text.size()) {
      edit->setText(text + item.mid(text.size()));
      edit->setSelection(static_cast<int>(item.size()),
                         static_cast<int>(text.size() - item.size()));
    }
    return;
  }
}

void TComboList::Select(int position) {
  // A position outside the list is ignored. A valid position emits changed even when it equals the
  // current one.
  if (position < 0 || position >= count()) return;
  position_ = position;
  emit changed(position);
}
