/*
 * Undo commands for pick edits: each holds the state before and after and hands one of them to its
 * apply function, after on redo and before on undo.
 */
#include "view/pick_command.h"

namespace obscut {
namespace {

// The stack's text: no pick after is a delete, a pick both before and after is a move, and a pick
// only after is a new pick.
QString Describe(std::int32_t shot, const std::optional<Pick>& before,
                 const std::optional<Pick>& after) {
  if (!after) {
    return QStringLiteral("Delete the pick of shot %1").arg(shot);
  }
  if (before) {
    return QStringLiteral("Move the pick of shot %1").arg(shot);
  }
  return QStringLiteral("Pick shot %1").arg(shot);
}

}  // namespace

PickCommand::PickCommand(std::int32_t shot, int phase, std::optional<Pick> before,
                         std::optional<Pick> after, Apply apply)
    : QUndoCommand(Describe(shot, before, after)),
      shot_(shot),
      phase_(phase),
      before_(std::move(before)),
      after_(std::move(after)),
      apply_(std::move(apply)) {}

PickSetCommand::PickSetCommand(const QString& text, std::vector<Pick> before,
                               std::vector<Pick> after, Apply apply)
    : before_(std::move(before)), after_(std::move(after)), apply_(std::move(apply)) {
  setText(text);
}

}  // namespace obscut
