#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace vz {

// A vertical scroll area holding one column of cards: as wide as the window less the
// page padding, at most `maxWidth` wide and centred on wide windows. The area and the
// column are transparent, so the screen's background shows.
class ReadingColumn final : public QScrollArea {
    Q_OBJECT
public:
    ReadingColumn(int maxWidth, int padding, QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }
    // Extra room below the last item (a floating button over the list).
    void setBottomPadding(int px);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void updateMargins();

    QVBoxLayout *m_column;
    int m_maxWidth;
    int m_padding;
    int m_bottom;
};

} // namespace vz
