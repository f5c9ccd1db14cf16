/*
 * Opens the in-place edit of a tree node a moment after a single click, using one event filter and
 * one single-shot timer. A press decides whether the click may rename, a release on the same node
 * starts the timer, and the timeout opens the edit if that node is still current and the tree has
 * the focus. The filter passes the events on, so the tree selects and scrolls as usual.
 */
#include "desktop/editor/ClickToRename.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

namespace dravona {

namespace {

class ClickToRename : public QObject {
public:
    explicit ClickToRename(QTreeWidget* tree) : QObject(tree), tree_(tree) {
        tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (pending_ && pending_ == tree_->currentItem() && tree_->hasFocus()) tree_->editItem(pending_);
            pending_ = nullptr;
        });
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            cancel();
            const auto* mouse = static_cast<QMouseEvent*>(event);
            QTreeWidgetItem* item = tree_->itemAt(mouse->position().toPoint());
            // The filter runs before the tree handles the press, so current node, selection and
            // focus still describe the state before this click. A first click on another node
            // therefore just selects it.
            armed_ = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier && item &&
                     item == tree_->currentItem() && item->isSelected() && tree_->hasFocus();
            pressed_ = item;
            break;
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            QTreeWidgetItem* item = tree_->itemAt(mouse->position().toPoint());
            if (armed_ && item && item == pressed_) {
                pending_ = item;
                timer_.start(QApplication::doubleClickInterval());
            }
            armed_ = false;
            break;
        }
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::FocusOut:
            cancel();
            break;
        default: break;
        }
        return false;
    }

private:
    void cancel() {
        timer_.stop();
        pending_ = nullptr;
        armed_ = false;
    }

    QTreeWidget* tree_;
    QTimer timer_;
    bool armed_ = false;
    QTreeWidgetItem* pressed_ = nullptr;
    QTreeWidgetItem* pending_ = nullptr;
};

}  // namespace

// The tree is the parent of the new object and deletes it.
void installClickToRename(QTreeWidget* tree) { new ClickToRename(tree); }

}  // namespace dravona
