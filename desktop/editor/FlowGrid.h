#pragma once
// A row of controls that wraps: as many columns (up to a limit) as its width holds, the controls
// filled in row by row, so that a page with it fits a narrow pane and reads in the same order.
#include <QWidget>
#include <vector>

class QGridLayout;
class QSpacerItem;

namespace dravona {

class FlowGrid : public QWidget {
public:
    // At most `maxColumns` columns; the controls are added in reading order.
    explicit FlowGrid(int maxColumns, QWidget* parent = nullptr);
    void addWidget(QWidget* control);
    // Packed: each column as wide as its widest control, the spare width after the last column
    // (a row of buttons). Otherwise the columns share the spare width (a block of check boxes).
    void setPacked(bool packed);
    int columns() const { return columns_; }
    // As narrow as the widest control alone on its row.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The number of columns that fit `width`: the widest control of each column added up.
    int columnsFor(int width) const;
    void place(int columns);
    std::vector<QWidget*> shown() const;
    int maxColumns_;
    bool packed_ = false;
    QSpacerItem* spare_ = nullptr;
    int columns_ = 0;
    QGridLayout* grid_;
    std::vector<QWidget*> controls_;
};

}  // namespace dravona
