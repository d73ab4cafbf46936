// The changes to the picks of a tab, undoable: one pick set where there was none, moved, or
// deleted, or many at once. Undo puts back what was there before.
#pragma once

#include <QUndoCommand>
#include <functional>
#include <optional>
#include <vector>

#include "picks/pick_set.h"

namespace obscut {

class PickCommand : public QUndoCommand {
 public:
  // `before` and `after` are the pick of one shot and phase before and after the change;
  // `apply` makes the pick set hold the given one (nothing: none) and saves.
  using Apply = std::function<void(std::int32_t shot, int phase, const std::optional<Pick>&)>;
  PickCommand(std::int32_t shot, int phase, std::optional<Pick> before, std::optional<Pick> after,
              Apply apply);

  void undo() override { apply_(shot_, phase_, before_); }
  void redo() override { apply_(shot_, phase_, after_); }

 private:
  std::int32_t shot_;
  int phase_;
  std::optional<Pick> before_;
  std::optional<Pick> after_;
  Apply apply_;
};

// A change to many picks of a tab at once, undone as one step: an automatic picking run, the
// acceptance of automatic picks. Holds every pick of the tab before and after.
class PickSetCommand : public QUndoCommand {
 public:
  // `apply` makes the tab's pick set hold exactly the given picks and saves once.
  using Apply = std::function<void(const std::vector<Pick>&)>;
  PickSetCommand(const QString& text, std::vector<Pick> before, std::vector<Pick> after,
                 Apply apply);

  void undo() override { apply_(before_); }
  void redo() override { apply_(after_); }

 private:
  std::vector<Pick> before_;
  std::vector<Pick> after_;
  Apply apply_;
};

}  // namespace obscut
