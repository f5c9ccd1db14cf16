#pragma once
// Renaming a tree node by a click on the node already selected, as a label edit: the edit opens a
// double-click interval after the click, and only when the tree had the focus before the click.
// A key pressed meanwhile, a second click or the focus leaving the tree cancels it, so keys typed
// on the tree (a '*', a letter) never end up in a node's name. F2 renames at once.
class QTreeWidget;

namespace dravona {

void installClickToRename(QTreeWidget* tree);

}  // namespace dravona
