/*
 * Shows the handbook preface read from kAsset. readPreface reads and parses the file in a
 * coroutine, and its result goes to _show, which shows either a failure line or the title and
 * cards. The content is a fixed header card, then an opening card when the file has "content"
 * text, then one card for each section that framing::shownPrefaceSections returns. Each section
 * card takes its colours and icon from framing::prefaceStyle for the section's id, and iconOf
 * turns that icon into a glyph code.
 */
#include "screens/preface/preface_screen.h"

#include "content/asset_reader.h"
#include "content/framing_rules.h"
#include "theme/icons.h"
#include "theme/paper.h"
#include "theme/theme.h"
#include "widgets/card.h"

#include <QCoroTask>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vz {

namespace {
constexpr QRgb kBrownFrom = 0xFF8B7355;
constexpr QRgb kBrownTo = 0xFF6B5344;
constexpr QRgb kBodyText = 0xFF4A4036;
constexpr int kRadius = 14;

constexpr char16_t kIconQuote = 0xe244;

// Each enum value has its own case; the return after the switch is reached only by a value outside
// them, and it gives the same glyph as Article.
char16_t iconOf(framing::PrefaceIcon icon)
{
    switch (icon) {
    case framing::PrefaceIcon::Lightbulb: return 0xe90f;     // lightbulb_outline
    case framing::PrefaceIcon::NumberedList: return 0xe242;  // format_list_numbered
    case framing::PrefaceIcon::Schedule: return icons::kSchedule;
    case framing::PrefaceIcon::Star: return 0xe83a;          // star_border
    case framing::PrefaceIcon::Folder: return 0xe2c8;        // folder_open
    case framing::PrefaceIcon::Warning: return 0xf083;       // warning_amber
    case framing::PrefaceIcon::Bookmark: return 0xe866;
    case framing::PrefaceIcon::Article: return 0xef42;
    }
    return 0xef42;
}

QCoro::Task<std::optional<Json>> readPreface()
{
    // Read and decoded here rather than through the content service: a missing or broken
    // file is a failure of this page, not an empty preface.
    const AssetRead read = readAsset(QString::fromLatin1(PrefaceScreen::kAsset));
    // A failed read is logged and yields nullopt, which _show turns into the "内容加载失败" line.
    if (!read.ok()) {
        qDebug().noquote() << "Preface not loaded:" << read.error;
        co_return std::nullopt;
    }
    co_return parseJsonObject(read.bytes);
}
} // namespace

PrefaceScreen::PrefaceScreen(QWidget *parent) : FramingPage(QStringLiteral("前言"), parent)
{
    setReadingPlace(journey::Place::preface());
    _loadPrefaceData();
}

void PrefaceScreen::_loadPrefaceData()
{
    // The page is passed as context, so the callback is tied to the page's lifetime.
    QCoro::connect(readPreface(), this, [this](std::optional<Json> file) { _show(std::move(file)); });
}

void PrefaceScreen::_show(std::optional<Json> file)
{
    if (!file) {
        showFailure(QStringLiteral("内容加载失败"));
        return;
    }
    // The title goes in before the content; a file without "title" keeps the fallback "前言".
    showTitle(*file);
    showContent(_buildContent(*file));
}

QWidget *PrefaceScreen::_buildContent(const Json &file)
{
    QVBoxLayout *c = nullptr;
    QWidget *body = column(&c);
    c->addWidget(headerCard(icons::kMenuBook, QStringLiteral("前言"), QStringLiteral("在地上，慢慢长成"), kBrownFrom,
                            kBrownTo));

    const QString opening = jsonString(file, "content");
    // With empty or missing "content", no opening card is built and the sections follow the header
    // directly.
    if (!opening.isEmpty()) {
        auto *card = new Card;
        card->setObjectName(QStringLiteral("openingCard"));
        card->setColor(theme::onPaper(QColor(Qt::white)));
        card->setRadius(kRadius);
        auto *col = new QVBoxLayout(card);
        col->setContentsMargins(20, 16, 20, 18);
        col->setSpacing(10);
        col->addLayout(headingRow(kIconQuote, 22, QStringLiteral("为什么需要这份手册？"), QColor::fromRgba(kBrownFrom)));
        col->addWidget(paragraph(opening, 14, QColor::fromRgba(kBodyText)));
        c->addWidget(card);
    }
    for (const Json &section : framing::shownPrefaceSections(file))
        c->addWidget(_buildSectionCard(section));
    // The trailing stretch keeps the cards at the top when they are shorter than the view.
    c->addStretch(1);
    return body;
}

Card *PrefaceScreen::_buildSectionCard(const Json &section)
{
    const QString id = jsonString(section, "id");
    const framing::PrefaceStyle style = framing::prefaceStyle(id);
    const QColor accent = QColor::fromRgba(style.accent);
    auto *card = new Card;
    card->setObjectName(QStringLiteral("prefaceSection"));
    // The chosen id and style icon are stored as properties, so they can be read back from the
    // widget.
    card->setProperty("sectionId", id);
    card->setProperty("styleIcon", int(style.icon));
    card->setColor(theme::onPaper(style.background));
    QColor border = accent;
    // The border uses the accent at 30% opacity, for example alpha 255 becomes about 77, so it is
    // fainter than the icon and title.
    border.setAlphaF(0.3);
    card->setBorder(border, 1);
    card->setRadius(kRadius);
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(20, 16, 20, 18);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(iconLabel(iconOf(style.icon), 22, accent));
    auto *title = textLabel(jsonString(section, "title"), 16, QFont::Bold, accent);
    // Word wrap together with stretch 1 lets a long title wrap beside the icon instead of widening
    // the card.
    title->setWordWrap(true);
    head->addWidget(title, 1);
    col->addLayout(head);
    col->addWidget(paragraph(jsonString(section, "content"), 14, QColor::fromRgba(kBodyText)));
    return card;
}

} // namespace vz
