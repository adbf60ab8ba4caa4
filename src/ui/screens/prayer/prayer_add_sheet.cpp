/*
 * Builds a bottom overlay with a title field, a hidden hint, a three-line detail editor and a
 * submit button, and validates on submit. Both the button and Enter in the title field go through
 * submit, which refuses a title that is empty after trimming, shows the hint and gives the field
 * the focus again; otherwise it emits submitted with both texts and closes the overlay with
 * kSubmitted. Typing in the title hides the hint again, and relayout follows every change of the
 * hint's visibility so the sheet's height fits its content.
 */
#include "screens/prayer/prayer_add_sheet.h"

#include "text/ecma.h"
#include "theme/theme.h"
#include "widgets/dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr int kMargin = 20;
constexpr int kFieldRadius = 12;
constexpr int kDetailLines = 3;
constexpr QRgb kHintColor = 0xFFC62828;

using theme::css;

// Outlined fields: a thin border that turns accent-coloured with the focus.
QString fieldStyle(const char *type)
{
    // %1 names the widget type and is used for both selectors; dark themes take the palette
    // background with a translucent white border, light themes white with a fixed border, and
    // focus thickens the border to 2 px in the seed colour.
    const auto &pal = theme::current();
    return QStringLiteral("%1{background:%2;color:%3;border:1px solid %4;border-radius:%5px;padding:8px 10px;}"
                          "%1:focus{border:2px solid %6;}")
        .arg(QString::fromLatin1(type), css(pal.dark ? pal.background : QColor(Qt::white)), css(pal.text),
             css(pal.dark ? QColor(255, 255, 255, 70) : QColor(0xC9BBA8)))
        .arg(kFieldRadius)
        .arg(css(QColor::fromRgba(theme::kSeed)));
}

QLabel *fieldLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(theme::font(13, QFont::Medium));
    label->setStyleSheet(QStringLiteral("color:%1;").arg(css(theme::current().textMedium)));
    return label;
}

} // namespace

PrayerAddSheet::PrayerAddSheet(QWidget *anyWidgetOfWindow)
    : Overlay(anyWidgetOfWindow, Bottom),
      m_title(new QLineEdit),
      m_detail(new QPlainTextEdit),
      m_hint(new QLabel(QStringLiteral("请先填写祷告事项"))),
      m_submit(makePrimaryButton(QStringLiteral("提交祷告")))
{
    const auto &pal = theme::current();
    auto *box = panelLayout();
    // No on-screen keyboard on the desktop: the bottom margin is the sheet's own.
    box->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    box->setSpacing(0);

    auto *heading = new QLabel(QStringLiteral("添加祷告"));
    heading->setFont(theme::font(18, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color:%1;").arg(css(pal.text)));
    box->addWidget(heading);
    box->addSpacing(16);

    box->addWidget(fieldLabel(QStringLiteral("祷告事项")));
    box->addSpacing(6);
    m_title->setObjectName(QStringLiteral("prayerTitleField"));
    m_title->setAccessibleName(QStringLiteral("祷告事项"));
    m_title->setFont(theme::font(15));
    m_title->setStyleSheet(fieldStyle("QLineEdit"));
    box->addWidget(m_title);
    m_hint->setFont(theme::font(12));
    // Dark themes use a lighter red so the hint stays readable on the dark background.
    m_hint->setStyleSheet(QStringLiteral("color:%1;").arg(css(pal.dark ? QColor(0xEF9A9A) : QColor::fromRgba(kHintColor))));
    m_hint->setVisible(false);
    box->addSpacing(4);
    box->addWidget(m_hint);
    box->addSpacing(8);

    box->addWidget(fieldLabel(QStringLiteral("详细说明")));
    box->addSpacing(6);
    m_detail->setObjectName(QStringLiteral("prayerDetailField"));
    m_detail->setAccessibleName(QStringLiteral("详细说明"));
    m_detail->setFont(theme::font(15));
    // Tab moves the focus on instead of typing a tab character, so the keyboard reaches the submit
    // button.
    m_detail->setTabChangesFocus(true);
    m_detail->setStyleSheet(fieldStyle("QPlainTextEdit"));
    // The height fits kDetailLines lines plus 26 px for padding and border; at a line spacing of
    // 20 px that is 3 × 20 + 26 = 86 px.
    m_detail->setFixedHeight(QFontMetrics(m_detail->font()).lineSpacing() * kDetailLines + 26);
    box->addWidget(m_detail);
    box->addSpacing(16);

    m_submit->setMinimumHeight(44);
    box->addWidget(m_submit);
    box->addSpacing(kMargin);

    connect(m_submit, &QPushButton::clicked, this, &PrayerAddSheet::submit);
    connect(m_title, &QLineEdit::returnPressed, this, &PrayerAddSheet::submit);
    connect(m_title, &QLineEdit::textChanged, this, [this] { m_hint->setVisible(false); relayout(); });
}

void PrayerAddSheet::submit()
{
    // A title of only whitespace counts as empty.
    if (ecma::trim(m_title->text()).isEmpty()) {
        m_hint->setVisible(true);
        relayout();
        m_title->setFocus();
        return;
    }
    // The texts go out as typed, untrimmed, and the detail may be empty; emitting before finish
    // lets the receivers run while the sheet is still open.
    Q_EMIT submitted(m_title->text(), m_detail->toPlainText());
    finish(kSubmitted);
}

} // namespace vz
