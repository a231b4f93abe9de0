// Where "Save all…" writes and whether each row's time goes with it: Qt's own file dialog
// (the same on every desktop) with a check box below its fields.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct SaveFileChoice {
  QString Path;
  bool Times = false;
};

// Asks the operator; nothing when the dialog was cancelled.
std::optional<SaveFileChoice> ChooseSaveFile(QWidget* parent);

// For tests: while set, the hook answers instead of the dialog.
void SetSaveFileChoiceHook(std::function<std::optional<SaveFileChoice>()> hook);
