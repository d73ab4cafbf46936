// One change to the picks of a tab, undoable: a pick set where there was none, moved, or
// deleted. Undo puts back what was there before.
#pragma once

#include <QUndoCommand>
#include <functional>
#include <optional>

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

}  // namespace obscut
