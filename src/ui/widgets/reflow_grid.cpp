/*
 * Places the cells in rows of m_columns equal cells: the cell width comes from the grid width and
 * the cell height from the aspect. relayout moves the cells whenever the width, columns, spacing
 * or aspect change, and heightForWidth reports the total height of the rows. Each added cell is
 * reparented and filtered, so arrow keys move the focus inside the grid and leave it through
 * focus::adjacent at its edges.
 */
#include "widgets/reflow_grid.h"

#include "widgets/focus_moves.h"

#include <QKeyEvent>

#include <cmath>

namespace vz {

ReflowGrid::ReflowGrid(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ReflowGrid::addCell(QWidget *cell)
{
    // The grid takes ownership; clear deletes the cell.
    cell->setParent(this);
    cell->installEventFilter(this);
    m_cells.append(cell);
    cell->show();
    relayout();
    updateGeometry();
}

void ReflowGrid::clear()
{
    for (QWidget *cell : std::as_const(m_cells))
        delete cell;
    m_cells.clear();
    updateGeometry();
}

void ReflowGrid::setColumns(int columns)
{
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    relayout();
    updateGeometry();
}

void ReflowGrid::setSpacing(int spacing)
{
    m_spacing = spacing;
    relayout();
    updateGeometry();
}

void ReflowGrid::setCellAspect(double aspect)
{
    if (aspect <= 0 || qFuzzyCompare(aspect, m_aspect))
        return;
    m_aspect = aspect;
    relayout();
    updateGeometry();
}

int ReflowGrid::rows() const
{
    // Ceiling division: 5 cells in 2 columns give 3 rows.
    return (int(m_cells.size()) + m_columns - 1) / m_columns;
}

QSize ReflowGrid::cellSize(int width) const
{
    // For example, width 406, 2 columns and spacing 6 give w = 200; with aspect 1.5 the height is
    // round(133.3) = 133. The width is floored and the height rounded.
    const double w = std::max(0.0, double(width - m_spacing * (m_columns - 1)) / m_columns);
    return {int(std::floor(w)), int(std::round(w / m_aspect))};
}

int ReflowGrid::heightForWidth(int width) const
{
    const int r = rows();
    if (r == 0)
        return 0;
    return r * cellSize(width).height() + (r - 1) * m_spacing;
}

QSize ReflowGrid::sizeHint() const
{
    // Before the widget has a width, the hint assumes 400 px.
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

QSize ReflowGrid::minimumSizeHint() const
{
    return {0, 0};
}

void ReflowGrid::resizeEvent(QResizeEvent *)
{
    relayout();
}

void ReflowGrid::relayout()
{
    const QSize cell = cellSize(width());
    // Spread the rounding remainder so the last column ends flush with the right edge.
    const double step = m_columns > 1 ? double(width() - cell.width()) / (m_columns - 1) : 0;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / m_columns;
        const int column = i % m_columns;
        const int x = int(std::round(column * step));
        m_cells[i]->setGeometry(x, row * (cell.height() + m_spacing), cell.width(), cell.height());
    }
}

bool ReflowGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // Only key presses on the grid's own cells are handled; anything else passes through.
    const int index = int(m_cells.indexOf(static_cast<QWidget *>(watched)));
    if (index < 0)
        return false;
    int target = index;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Left: target = index - 1; break;
    case Qt::Key_Right: target = index + 1; break;
    case Qt::Key_Up: target = index - m_columns; break;
    case Qt::Key_Down:
        target = index + m_columns;
        // From the row above a shorter last row, Down lands on its last cell.
        if (target >= m_cells.size() && index / m_columns < rows() - 1)
            target = int(m_cells.size()) - 1;
        break;
    default: return false;
    }
    if (target >= 0 && target < m_cells.size())
        focus::moveTo(m_cells[target]);
    else
        focus::moveTo(focus::adjacent(target < 0 ? m_cells.first() : m_cells.last(), target >= 0));
    // Arrow keys on a cell are always consumed, even when no target exists.
    return true;
}

} // namespace vz
