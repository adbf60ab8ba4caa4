#pragma once

#include <QScrollArea>

namespace vz {

// The scrollable content of a dialog: as tall as its content up to a limit, then it scrolls.
class DialogScrollBody final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxHeight = 380;
    explicit DialogScrollBody(QWidget *content, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
};

} // namespace vz
