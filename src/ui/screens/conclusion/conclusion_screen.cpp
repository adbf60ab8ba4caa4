/*
 * Builds the book's conclusion page on top of FramingPage from a JSON asset loaded asynchronously,
 * together with content fixed in this file. The constructor sets the reading place and starts the
 * load; only when the result arrives does the callback set the title and hand the finished body to
 * showContent, so the page shows no body before then. _buildContent stacks, in order, the header
 * card, a review card only when the file's "content" string is non-empty, the invitation, blessing
 * and handbook-map cards, and one closing card per text that framing::closingTexts returns. The
 * map card gets one row per entry of framing::handbookParts. Card colours are fixed ARGB values,
 * and the plain white grounds pass through theme::onPaper.
 */
#include "screens/conclusion/conclusion_screen.h"

#include "content/content_service.h"
#include "content/framing_rules.h"
#include "theme/icons.h"
#include "theme/paper.h"
#include "theme/theme.h"
#include "widgets/card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vz {

namespace {
constexpr QRgb kGreenFrom = 0xFF6B8E6B;
constexpr QRgb kGreenTo = 0xFF4A6B4A;
constexpr QRgb kBrownFrom = 0xFF8B7355;
constexpr QRgb kBrownTo = 0xFF6B5344;
constexpr QRgb kBodyText = 0xFF4A4036;
constexpr QRgb kDeepOrange = 0xFFE65100;
constexpr QRgb kAmberBorder = 0x99FFB74D;
constexpr QRgb kMapBackground = 0xFFFFF8E1;
constexpr QRgb kGoldBorder = 0x99D4A574;
constexpr QRgb kGrey = 0xFF8A8178;
constexpr int kRadius = 14;
constexpr int kDot = 8;

constexpr char16_t kIconLight = 0xf02a;  // light
constexpr char16_t kIconMap = 0xe55b;

// The quotation marks belong to the string and appear on the card.
const auto kInvitationQuote = QStringLiteral(
    "\"你们是世上的光……你们的光也当这样照在人前，叫他们看见你们的好行为，便将荣耀归给你们在天上的父。\"");
// The newlines break the blessing into lines, and the doubled one leaves a blank line before the
// last sentence.
const auto kBlessing = QStringLiteral(
    "步履不停，心中有光，\n在商业的战场上，\n留下的不只是利润，\n更是恩典的痕迹。\n\n在地上，我们慢慢建城，慢慢长成。");
} // namespace

ConclusionScreen::ConclusionScreen(QWidget *parent) : FramingPage(QStringLiteral("全书结语"), parent)
{
    setReadingPlace(journey::Place::conclusion());
    _loadConclusionData();
}

void ConclusionScreen::_loadConclusionData()
{
    // The callback runs when the load task finishes, with this screen as its context object, and
    // builds the content from the parsed file.
    QCoro::connect(ContentService::loadJsonAsset(QString::fromLatin1(kAsset)), this, [this](Json file) {
        showTitle(file);
        showContent(_buildContent(file));
    });
}

QWidget *ConclusionScreen::_buildContent(const Json &file)
{
    QVBoxLayout *c = nullptr;
    // column() fills c with the layout of the returned body widget, so c may only be used after
    // this call.
    QWidget *body = column(&c);
    c->addWidget(headerCard(icons::kFlag, QStringLiteral("全书结语"), QStringLiteral("在地上，慢慢长成"), kGreenFrom,
                            kGreenTo));

    const QString review = jsonString(file, "content");
    // An empty "content" string leaves the review card out entirely rather than showing an empty
    // card.
    if (!review.isEmpty()) {
        auto *card = new Card;
        card->setObjectName(QStringLiteral("reviewCard"));
        card->setColor(theme::onPaper(QColor(Qt::white)));
        card->setRadius(kRadius);
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(20, 16, 20, 18);
        col->setSpacing(10);
        col->addLayout(headingRow(icons::kMenuBook, 22, QStringLiteral("二十四程回顾"), QColor::fromRgba(kGreenFrom)));
        col->addWidget(paragraph(review, 14, QColor::fromRgba(kBodyText)));
        c->addWidget(card);
    }
    c->addWidget(_buildInvitationCard());
    c->addWidget(_buildBlessingCard());
    c->addWidget(_buildMapCard());
    // No closing texts means no closing card; several texts give one card each, in the order
    // returned.
    for (const QString &closing : framing::closingTexts(file)) {
        auto *card = new Card;
        card->setObjectName(QStringLiteral("closingCard"));
        card->setGradient(QColor::fromRgba(kGreenFrom), QColor::fromRgba(kGreenTo));
        // Gradient cards use kRadius + 2, which is 16 px, while the plain cards use 14.
        card->setRadius(kRadius + 2);
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(24, 22, 24, 24);
        col->addWidget(paragraph(closing, 15, Qt::white, 1.7, Qt::AlignHCenter));
        c->addWidget(card);
    }
    c->addStretch(1);
    return body;
}

Card *ConclusionScreen::_buildInvitationCard()
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("invitationCard"));
    card->setGradient(QColor::fromRgba(kBrownFrom), QColor::fromRgba(kBrownTo));
    card->setRadius(kRadius + 2);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(24, 20, 24, 22);
    col->setSpacing(10);
    col->addWidget(iconLabel(kIconLight, 30, QColor(255, 236, 179)), 0, Qt::AlignHCenter);
    col->addWidget(textLabel(QStringLiteral("一个邀请"), 17, QFont::Bold, Qt::white), 0, Qt::AlignHCenter);
    col->addWidget(paragraph(kInvitationQuote, 15, Qt::white, 1.7, Qt::AlignHCenter, true));
    // Alpha 210 of 255 makes the reference slightly translucent against the brown gradient.
    col->addWidget(textLabel(QStringLiteral("（马太福音5:14-16）"), 13, QFont::Normal, QColor(255, 255, 255, 210)), 0,
                   Qt::AlignHCenter);
    return card;
}

Card *ConclusionScreen::_buildBlessingCard()
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("blessingCard"));
    card->setColor(theme::onPaper(QColor(Qt::white)));
    card->setBorder(QColor::fromRgba(kAmberBorder), 1);
    card->setRadius(kRadius);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(24, 18, 24, 22);
    col->setSpacing(12);
    col->addLayout(headingRow(icons::kFavorite, 20, QStringLiteral("愿每一位创业者"), QColor::fromRgba(kDeepOrange), true));
    col->addWidget(paragraph(kBlessing, 15, QColor::fromRgba(kBodyText), 2.0, Qt::AlignHCenter));
    return card;
}

Card *ConclusionScreen::_buildMapCard()
{
    auto *card = new Card;
    card->setObjectName(QStringLiteral("mapCard"));
    card->setColor(theme::onPaper(kMapBackground));
    card->setBorder(QColor::fromRgba(kGoldBorder), 1);
    card->setRadius(kRadius);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(20, 16, 20, 18);
    col->setSpacing(10);
    col->addLayout(headingRow(kIconMap, 20, QStringLiteral("手册地图"), QColor::fromRgba(kBrownFrom)));
    // One row per handbook part, in the order framing::handbookParts gives them.
    for (const framing::HandbookPart &part : framing::handbookParts())
        col->addWidget(_buildPartRow(part.label, part.name, part.stages, part.color));
    return card;
}

QWidget *ConclusionScreen::_buildPartRow(const QString &label, const QString &name, const QString &stages, QRgb color)
{
    const QColor c = QColor::fromRgba(color);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("partRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    h->setSpacing(10);
    auto *dot = new QLabel;
    dot->setFixedSize(kDot, kDot);
    // A border radius of half the 8 px side, which is 4 px, turns the square label into a circle.
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:%2px;").arg(c.name()).arg(kDot / 2));
    h->addWidget(dot);
    QColor tint = c;
    // The chip ground is the part colour at 22% opacity; an opaque colour with alpha 255 becomes
    // alpha of about 56. HexArgb keeps that alpha in the style sheet.
    tint.setAlphaF(0.22);
    auto *chip = textLabel(label, 12, QFont::Normal, QColor::fromRgba(0xFF5D4037));
    chip->setStyleSheet(QStringLiteral("color:#5D4037;background:%1;border-radius:8px;padding:2px 8px;")
                            .arg(tint.name(QColor::HexArgb)));
    h->addWidget(chip);
    auto *nameLabel = textLabel(name, 14, QFont::Bold, QColor::fromRgba(kBodyText));
    // The name takes the stretch, so the stages label is pushed to the row's right edge.
    h->addWidget(nameLabel, 1);
    h->addWidget(textLabel(stages, 13, QFont::Normal, QColor::fromRgba(kGrey)), 0, Qt::AlignRight);
    return row;
}

} // namespace vz
