/*
 * Builds the text-size row: a header with an icon, a fixed title and subtitle and a live
 * percentage label, above a slider framed by a small and a large letter A. The slider counts in
 * steps of ten percent, so slider value 12 means 120 %. Its bounds are derived from the reader's
 * minimum and maximum text scales. Moving it updates the label and immediately hands the new scale
 * to textsize::setScale.
 */
#include "screens/settings/text_size_row.h"

#include "screens/settings/settings_tile.h"
#include "theme/theme.h"
#include "widgets/reading_text.h"
#include "widgets/text_size.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace vz {

namespace {
constexpr char16_t kFormatSize = 0xe245; // "format_size"
constexpr int kTitlePx = 16;
constexpr int kSubtitlePx = 13;
constexpr int kSmallA = 13;
constexpr int kLargeA = 21;

// Rounds the normalised scale to a whole percent; a normalised scale of 1.25 becomes 125.
int percentOf(qreal scale)
{
    return int(std::lround(reading::normalisedScale(scale) * 100));
}

QLabel *label(const QString &text, int px, int weight, const QColor &color)
{
    auto *l = new QLabel(text);
    // Plain-text format keeps the strings from ever being parsed as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(theme::font(px, weight));
    l->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::css(color)));
    return l;
}
} // namespace

TextSizeRow::TextSizeRow(const QColor &accent, QWidget *parent) : QWidget(parent), m_slider(new QSlider(Qt::Horizontal))
{
    const auto &pal = theme::current();
    setObjectName(QStringLiteral("textSizeRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(16);
    head->addWidget(SettingsTile::icon(kFormatSize, accent), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(QStringLiteral("字号"), kTitlePx, QFont::Medium, pal.text));
    auto *subtitle = label(QStringLiteral("手册阅读页的文字大小"), kSubtitlePx, QFont::Normal,
                           pal.textSmall);
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    head->addLayout(texts, 1);
    m_value = label(QString(), 15, QFont::Bold, pal.text);
    m_value->setObjectName(QStringLiteral("textSizeValue"));
    head->addWidget(m_value, 0, Qt::AlignVCenter);
    column->addLayout(head);

    // Small A, slider, large A: the two ends of the range.
    auto *row = new QHBoxLayout;
    // The 40 px left margin equals the 24 px icon plus the head row's 16 px spacing, so the slider
    // row lines up under the title texts.
    row->setContentsMargins(40, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(label(QStringLiteral("A"), kSmallA, QFont::Normal, pal.textSmall), 0, Qt::AlignVCenter);
    // Integer division drops the last digit, so a bound of 125 % would give slider position 12.
    const int lowest = percentOf(reading::kMinTextScale) / 10;
    const int highest = percentOf(reading::kMaxTextScale) / 10;
    m_slider->setObjectName(QStringLiteral("textSizeSlider"));
    m_slider->setRange(lowest, highest);
    // Arrow keys and page keys both move exactly one position, which is 10 %.
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    m_slider->setCursor(Qt::PointingHandCursor);
    m_slider->setAccessibleName(QStringLiteral("字号"));
    m_slider->setFocusPolicy(Qt::StrongFocus);
    const QString track = theme::css(pal.dark ? QColor(0x55, 0x52, 0x4E) : QColor(0xE4, 0xDA, 0xCE));
    m_slider->setStyleSheet(
        QStringLiteral("QSlider{min-height:28px;background:transparent;}"
                       "QSlider::groove:horizontal{height:4px;border-radius:2px;background:%1;}"
                       "QSlider::sub-page:horizontal{height:4px;border-radius:2px;background:%2;}"
                       "QSlider::handle:horizontal{width:18px;height:18px;margin:-7px 0;border-radius:9px;"
                       "background:%2;border:2px solid white;}"
                       "QSlider::handle:horizontal:focus{border:2px solid #8A5A2B;}")
            .arg(track, theme::css(accent)));
    // The value is set before the valueChanged connection below, so placing the stored value does
    // not write it straight back. QSlider clamps the value into the range set above.
    m_slider->setValue(percentOf(textsize::storedScale()) / 10);
    row->addWidget(m_slider, 1);
    row->addWidget(label(QStringLiteral("A"), kLargeA, QFont::Normal, pal.textSmall), 0, Qt::AlignVCenter);
    column->addLayout(row);

    showPercent(m_slider->value() * 10);
    // Each change shows tenths×10 as a percent and stores tenths/10 as the scale; position 12
    // shows 120% and stores 1.2. The result of setScale is bound only to be marked unused.
    connect(m_slider, &QSlider::valueChanged, this, [this](int tenths) {
        showPercent(tenths * 10);
        auto store = textsize::setScale(tenths / 10.0);
        Q_UNUSED(store);
    });
}

void TextSizeRow::showPercent(int percent)
{
    m_value->setText(QString::number(percent) + QLatin1Char('%'));
}

QString TextSizeRow::valueText() const
{
    return m_value->text();
}

} // namespace vz
