/*
 * Asks for a file to save into and whether rows carry their times: a set hook answers alone;
 * otherwise a modal save dialog, with a check box across a new bottom row of its grid, gives the
 * first chosen path and the box's state, or nothing when cancelled.
 */
#include "lines/SaveFileChoice.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>

namespace {

// Made at first use, so setting the hook does not depend on the order globals start in.
std::function<std::optional<SaveFileChoice>()>& Hook() {
  static std::function<std::optional<SaveFileChoice>()> hook;
  return hook;
}

}  // namespace

void SetSaveFileChoiceHook(std::function<std::optional<SaveFileChoice>()> hook) {
  Hook() = std::move(hook);
}

std::optional<SaveFileChoice> ChooseSaveFile(QWidget* parent) {
  if (Hook()) return Hook()();
  QFileDialog dialog(parent, QStringLiteral("Save all rows"));
  // Qt's own dialog, so that the check box can stand in it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  auto* times = new QCheckBox(QStringLiteral("Each row's time at its start"), &dialog);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(times, grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return SaveFileChoice{dialog.selectedFiles().constFirst(), times->isChecked()};
}
