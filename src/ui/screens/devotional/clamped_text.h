#pragma once

#include <QColor>
#include <QWidget>

namespace vz {

// Wrapped text limited to a number of lines; when it does not fit, the last line ends
// with "…". Takes the height its lines need at the width it is given.
class ClampedText final : public QWidget {
    Q_OBJECT
public:
    ClampedText(const QString &text, int maxLines, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setColor(const QColor &c);
    // True when the text was cut at the last line for the current width.
    bool isClamped() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Lines {
        QStringList text;
        bool clamped = false;
    };
    Lines layoutLines(int width) const;

    QString m_text;
    int m_maxLines;
    QColor m_color;
};

} // namespace vz
