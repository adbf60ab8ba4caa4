#pragma once

#include "progress/stage_progress.h"

#include <QColor>
#include <QWidget>

namespace vz {

// The progress line of a stage card: a thin bar and "n/m 里"; a stage with every section
// read shows a full green bar and "✓ m/m 里".
class StageProgressRow final : public QWidget {
    Q_OBJECT
public:
    explicit StageProgressRow(QColor ink, QWidget *parent = nullptr);

    void setCount(const readmap::StageCount &count);
    readmap::StageCount count() const { return m_count; }
    QString label() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_ink;
    readmap::StageCount m_count;
};

} // namespace vz
