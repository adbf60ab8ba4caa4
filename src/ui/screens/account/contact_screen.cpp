/*
 * Builds a fixed contact page: a title bar over a scrolling, width-capped column holding one card
 * with two channels, each an accent-coloured icon heading followed by a small text line. The
 * address comes from the build-time macro through supportEmail(), and the second channel shows the
 * class constant kOfficialAccount. Colours are read from the theme once, when the screen is built.
 */
#include "screens/account/contact_screen.h"

#include "screens/account/page_text.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/card.h"
#include "widgets/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vz {

namespace {

constexpr QRgb kAccent = 0xFFD4A574;
constexpr char16_t kChatIcon = 0xe0b7; // "chat"
constexpr int kMargin = 16;
constexpr int kCardPadding = 20;
constexpr int kMaxWidth = 640;

// Builds a heading row: the glyph from the icon font at 24 px in the accent colour, then the title
// at 16 px bold with stretch 1, so the title takes all leftover width and the glyph keeps its
// natural size. The caller must add the returned layout to a parent layout, which then owns it.
QHBoxLayout *channelHeading(char16_t icon, const QString &title)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *glyph = new QLabel(icons::text(icon));
    glyph->setFont(theme::iconFont(24));
    glyph->setStyleSheet(QStringLiteral("color:%1;").arg(QColor::fromRgba(kAccent).name()));
    row->addWidget(glyph);
    row->addWidget(account::pageText(title, 16, QFont::Bold, theme::current().text), 1);
    return row;
}

} // namespace

QString ContactScreen::supportEmail()
{
    return QStringLiteral(VUZERED_SUPPORT_EMAIL);
}

ContactScreen::ContactScreen(QWidget *parent) : Screen(parent)
{
    const auto &pal = theme::current();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleBar(QStringLiteral("联系我们")));
    QVBoxLayout *column = account::scrollingColumn(layout, kMargin, kMaxWidth, pal.background);

    auto *card = new Card;
    auto *inner = new QVBoxLayout(card);
    // Left and right padding are widened by Card::kShadow, so each side is 20 + kShadow, while top
    // and bottom stay at 20.
    inner->setContentsMargins(kCardPadding + Card::kShadow, kCardPadding, kCardPadding + Card::kShadow, kCardPadding);
    inner->setSpacing(0);
    inner->addLayout(channelHeading(icons::kMail, QStringLiteral("电子邮件")));
    inner->addSpacing(8);
    auto *email = account::pageText(supportEmail(), 14, QFont::Normal, pal.textSmall);
    email->setObjectName(QStringLiteral("supportEmail"));
    email->setTextInteractionFlags(Qt::TextSelectableByMouse); // copying the address is no tap action
    inner->addWidget(email);
    inner->addSpacing(20);
    inner->addLayout(channelHeading(kChatIcon, QStringLiteral("微信公众号")));
    inner->addSpacing(8);
    inner->addWidget(account::pageText(QString::fromLatin1(kOfficialAccount), 14, QFont::Normal, pal.textSmall));
    column->addWidget(card);
    // The stretch keeps the card at the top of the column when the page is taller than its
    // content.
    column->addStretch(1);
}

} // namespace vz
