/*
 * Arranges child controls in a grid whose column count follows the width it gets. place() rebuilds
 * the whole grid for a count and records it in columns_; adding or hiding a control, a change of
 * packing and a resize lead there. columnsFor() picks the count, and like place() it works on
 * shown(), so hidden controls take no cell.
 */
#include "desktop/editor/FlowGrid.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <algorithm>

namespace dravona {

namespace {
// The width a layout leaves a control at least: its own minimum where one is set, else its hint's.
int minimumWidthOf(const QWidget* control) {
    return control->minimumWidth() > 0 ? control->minimumWidth() : control->minimumSizeHint().width();
}
}  // namespace

FlowGrid::FlowGrid(int maxColumns, QWidget* parent)
    : QWidget(parent), maxColumns_(std::max(1, maxColumns)), grid_(new QGridLayout(this)) {
    grid_->setContentsMargins(0, 0, 0, 0);
}

void FlowGrid::addWidget(QWidget* control) {
    control->setParent(this);
    control->installEventFilter(this);
    controls_.push_back(control);
    // columns_ is 0 until the first place(), which divides by the count, so maxColumns_ stands in.
    place(columns_ ? columns_ : maxColumns_);
}

void FlowGrid::setPacked(bool packed) {
    packed_ = packed;
    place(columns_ ? columns_ : maxColumns_);
}

std::vector<QWidget*> FlowGrid::shown() const {
    std::vector<QWidget*> list;
    // isHidden() rather than isVisible(): controls on a page that is not on screen still count.
    for (QWidget* c : controls_)
        if (!c->isHidden()) list.push_back(c);
    return list;
}

bool FlowGrid::eventFilter(QObject* watched, QEvent* event) {
    // A control shown or hidden: the others close up behind it.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        place(width() > 0 ? columnsFor(width()) : columns_);
    return QWidget::eventFilter(watched, event);
}

// Tries the largest count first. With minimum widths 100, 40, 60 and 80, spacing 6 and no margins,
// three columns need 212 and two need 186, so a width of 200 gives two. One column is the answer
// even where it does not fit.
int FlowGrid::columnsFor(int width) const {
    const QMargins m = grid_->contentsMargins();
    for (int columns = maxColumns_; columns > 1; --columns) {
        std::vector<int> widest(columns, 0);
        const std::vector<QWidget*> list = shown();
        for (size_t i = 0; i < list.size(); ++i)
            widest[i % columns] = std::max(widest[i % columns], minimumWidthOf(list[i]));
        int needed = m.left() + m.right() + (columns - 1) * grid_->horizontalSpacing();
        for (int w : widest) needed += w;
        if (needed <= width) return columns;
    }
    return 1;
}

void FlowGrid::place(int columns) {
    columns_ = columns;
    for (QWidget* c : controls_) grid_->removeWidget(c);
    if (spare_) {
        // removeItem() hands the spacer back to the caller, so it is deleted here.
        grid_->removeItem(spare_);
        delete spare_;
        spare_ = nullptr;
    }
    const std::vector<QWidget*> list = shown();
    for (size_t i = 0; i < list.size(); ++i) grid_->addWidget(list[i], int(i) / columns, int(i) % columns);
    // Spare width goes to the columns alike, or after the last one; no column stays stretched
    // from a wider layout.
    for (int c = 0; c <= maxColumns_; ++c) grid_->setColumnStretch(c, !packed_ && c < columns ? 1 : 0);
    // The spacer's column can be maxColumns_ itself, which is why the stretch loop runs that far.
    if (packed_) {
        spare_ = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        grid_->addItem(spare_, 0, columns);
        grid_->setColumnStretch(columns, 1);
    }
    updateGeometry();
}

// One column's width, but the height of the present arrangement.
QSize FlowGrid::minimumSizeHint() const {
    const QMargins m = grid_->contentsMargins();
    int width = 0;
    for (QWidget* c : shown()) width = std::max(width, minimumWidthOf(c));
    return QSize(width + m.left() + m.right(), grid_->minimumSize().height());
}

QSize FlowGrid::sizeHint() const {
    return QSize(std::max(minimumSizeHint().width(), grid_->sizeHint().width()), grid_->sizeHint().height());
}

void FlowGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = columnsFor(event->size().width());
    if (columns != columns_) place(columns);
}

}  // namespace dravona
