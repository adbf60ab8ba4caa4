#pragma once

#include <QList>
#include <QWidget>

namespace vz {

// A fixed-column grid of equal cells that takes the height its rows need (it does not
// scroll by itself). Columns and cell shape are set from outside, typically from the
// window width, and the cells are moved, never rebuilt, when they change. The arrow keys
// move the focus between neighbouring cells; past the grid's edges they move to the
// previous or next focusable widget of the page.
class ReflowGrid final : public QWidget {
    Q_OBJECT
public:
    explicit ReflowGrid(QWidget *parent = nullptr);

    void addCell(QWidget *cell);
    // Removes and deletes every cell.
    void clear();
    const QList<QWidget *> &cells() const { return m_cells; }

    void setColumns(int columns);
    int columns() const { return m_columns; }
    void setSpacing(int spacing);
    // Cell width over cell height.
    void setCellAspect(double aspect);
    double cellAspect() const { return m_aspect; }

    QSize cellSize(int width) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    int rows() const;

    QList<QWidget *> m_cells;
    int m_columns = 2;
    int m_spacing = 6;
    double m_aspect = 1.0;
};

} // namespace vz
