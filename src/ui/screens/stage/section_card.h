#pragma once

#include "widgets/card.h"

#include <QPair>

class QLabel;

namespace vz {

class ElidedLabel;

// One card of a stage's section grid: the "3.2里" chip, title, subtitle and place. A read
// section turns green with a border, a check in the chip and a round badge in its top
// right corner; an unread one shows the gradient of its grid position.
class SectionCard final : public Card {
    Q_OBJECT
public:
    SectionCard(const QString &id, const QString &title, const QString &subtitle, const QString &location,
                QPair<QRgb, QRgb> unreadColors, QWidget *parent = nullptr);

    QString sectionId() const { return m_id; }
    void setRead(bool read);
    bool isRead() const { return m_read; }
    // Small marks in the top left corner: the reader bookmarked the section, wrote a note.
    void setReaderMarks(bool bookmarked, bool noted);
    bool isBookmarked() const { return m_bookmarked; }
    bool hasNote() const { return m_noted; }

    // Read colours.
    static constexpr QRgb kReadFrom = 0xFFDCEBD2;
    static constexpr QRgb kReadTo = 0xFFB5D8A8;
    static constexpr QRgb kReadBorder = 0xFF7BA96B;
    static constexpr qreal kReadBorderWidth = 1.6;
    static constexpr QRgb kReadText = 0xFF3E6B45;
    static constexpr QRgb kBadge = 0xFF4F8A56;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void restyle();

    QString m_id;
    QPair<QRgb, QRgb> m_unread;
    bool m_read = false;
    QLabel *m_chip;
    QLabel *m_chipCheck;
    ElidedLabel *m_title;
    ElidedLabel *m_subtitle = nullptr;
    ElidedLabel *m_location = nullptr;
    QLabel *m_badge;
    QLabel *m_marks;
    bool m_bookmarked = false;
    bool m_noted = false;
};

} // namespace vz
