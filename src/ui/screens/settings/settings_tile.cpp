/*
 * Builds a clickable settings row. The constructor lays out a fixed-size icon, a title over an
 * optional word-wrapped subtitle, and an optional trailing widget. The static icon helper is also
 * reused elsewhere for bare icons. A left-button release inside the row, or Return, Enter or
 * Space, emits clicked. Hover state from enter/leave and keyboard focus together decide whether
 * paintEvent draws a rounded highlight behind the children.
 */
#include "screens/settings/settings_tile.h"

#include "theme/icons.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vz {

namespace {
constexpr int kIconSize = 24;
constexpr int kTitlePx = 16;
constexpr int kSubtitlePx = 13;
constexpr char16_t kArrowIos = 0xe315; // "keyboard_arrow_right"
} // namespace

SettingsTile::SettingsTile(char16_t iconCode, const QString &title, const QString &subtitle, QWidget *trailing,
                           const QColor &accent, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title)), m_subtitle(new QLabel(subtitle))
{
    const auto &pal = theme::current();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    row->addWidget(icon(iconCode, accent), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setFont(theme::font(kTitlePx, QFont::Medium));
    // The title takes the accent colour, unless the accent equals the theme seed colour; in that
    // case it falls back to the palette's normal text colour.
    m_title->setStyleSheet(QStringLiteral("color:%1;").arg(
        (accent == QColor::fromRgba(theme::kSeed) ? pal.text : accent).name(QColor::HexArgb)));
    m_subtitle->setFont(theme::font(kSubtitlePx));
    m_subtitle->setStyleSheet(QStringLiteral("color:%1;").arg(pal.textSmall.name(QColor::HexArgb)));
    m_subtitle->setWordWrap(true);
    // An empty subtitle is hidden so it leaves no blank line under the title; setSubtitle applies
    // the same rule when the text changes later.
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
}

QWidget *SettingsTile::icon(char16_t code, const QColor &color)
{
    auto *label = new QLabel(icons::text(code));
    label->setFont(theme::iconFont(kIconSize));
    label->setFixedSize(kIconSize, kIconSize);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(color.name(QColor::HexArgb)));
    // Mouse events pass through the icon label to the widget beneath it, so a press on the icon
    // behaves like a press on the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget *SettingsTile::arrow(const QColor &color)
{
    return icon(kArrowIos, color);
}

void SettingsTile::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString SettingsTile::title() const
{
    return m_title->text();
}

QString SettingsTile::subtitle() const
{
    return m_subtitle->text();
}

void SettingsTile::mouseReleaseEvent(QMouseEvent *e)
{
    // Only a left-button release that is still inside the row counts, so pressing and then
    // dragging off the row before releasing emits nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        Q_EMIT clicked();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void SettingsTile::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SettingsTile::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void SettingsTile::leaveEvent(QEvent *)
{
    m_hover = false;
    update();
}

void SettingsTile::paintEvent(QPaintEvent *)
{
    // Nothing is painted while the row is neither hovered nor focused; focus gets a stronger fill
    // (alpha 46) than hover alone (alpha 26).
    if (!m_hover && !hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD4, 0xA5, 0x74, hasFocus() ? 46 : 26));
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 8, 8);
}

} // namespace vz
