#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QSlider;

namespace vz {

// The settings row "字号": the reader's text size for the handbook pages, a slider from
// 80 % to 160 % in steps of 10 %, stored at once.
class TextSizeRow final : public QWidget {
    Q_OBJECT
public:
    explicit TextSizeRow(const QColor &accent, QWidget *parent = nullptr);

    QSlider *slider() const { return m_slider; }
    QString valueText() const;

private:
    void showPercent(int percent);

    QSlider *m_slider;
    QLabel *m_value;
};

} // namespace vz
