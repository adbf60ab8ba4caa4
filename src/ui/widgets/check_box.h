#pragma once

#include <QCheckBox>

namespace vz {

// A check box drawn in the theme's colours: the empty box has the same contrast against
// the page in dark mode as in light mode (the toolkit's box nearly vanishes on a dark page),
// the ticked box is filled with the accent colour, and the keyboard focus shows as a ring.
class CheckBox final : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString &text, QWidget *parent = nullptr);

    static constexpr int kBox = 18;
    static constexpr int kGap = 10;
    // The outline of the empty box in a theme.
    static QColor outline(bool dark);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace vz
