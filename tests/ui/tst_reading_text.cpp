#include "screens/account/page_text.h"
#include "screens/section/section_style.h"
#include "screens/section/styled_text.h"
#include "test_main.h"
#include "widgets/reading_text.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

using namespace vz;
using namespace vz::reading;

Q_DECLARE_METATYPE(vz::reading::TextStyle)

namespace {

// Long enough to wrap into several lines at the width below, with a hard break too.
const QString kLongText = QStringLiteral("起初神创造天地。地是空虚混沌，渊面黑暗；神的灵运行在水面上。神说：“要有光”，就有了光。")
                              .repeated(3)
                          + QStringLiteral("\n第二行的开头。");
constexpr int kWidth = 240;

// The tops of every line of a paragraph laid out as the label lays it out.
QList<qreal> lineTops(const TextStyle &style, qreal scale)
{
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(style.font(scale));
    doc.setHtml(paragraphHtml({Span{kLongText, {}}}, style, scale));
    doc.setTextWidth(kWidth);
    doc.documentLayout()->documentSize();
    QList<qreal> tops;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const qreal blockTop = doc.documentLayout()->blockBoundingRect(block).top();
        for (int i = 0; i < layout->lineCount(); ++i)
            tops.append(blockTop + layout->lineAt(i).y());
    }
    return tops;
}

} // namespace

class TestReadingText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every reading style at two text sizes: the lines are exactly size x factor apart
    // (Qt lays out in 1/64 pixel), and the label is as tall as its lines.
    void linePitch_data()
    {
        QTest::addColumn<TextStyle>("style");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("pitch");
        const struct {
            const char *name;
            TextStyle style;
        } styles[] = {
            {"block text", section::kBlockText},
            {"lamp piece without quotes", section::kLampPlain},
            {"heading card", section::kHeadingCard},
            {"raw card", section::kRawCard},
            {"passage reference", section::kReference},
            {"passage", section::kPassage},
            {"interpretation", section::kInterpretation},
            {"stopover", section::kStopoverText},
            {"preface paragraph", TextStyle{0xFF4A4036, 14, false, false, 1.8}},
            {"conclusion blessing", TextStyle{0xFF4A4036, 15, false, false, 2.0}},
            {"account list", TextStyle{0xDE000000, 14, false, false, 1.6}},
        };
        for (const auto &s : styles) {
            for (qreal scale : {1.0, 1.5}) {
                const qreal pitch = std::round(s.style.px * scale) * s.style.lineHeight;
                QTest::addRow("%s at %d%%", s.name, int(scale * 100)) << s.style << scale << pitch;
            }
        }
        // 14 px at 1.8 is 25.2, not the font's own spacing times 1.8 (about 38).
        QTest::addRow("block text, the figure of the fault") << section::kInterpretation << 1.0 << 25.2;
        // 14 x 1.3 rounds to an 18-pixel font: the pitch follows the font really used.
        QTest::addRow("rounded size keeps the proportion") << section::kBlockText << 1.3 << 18 * 1.9;
    }
    void linePitch()
    {
        QFETCH(TextStyle, style);
        QFETCH(qreal, scale);
        QFETCH(qreal, pitch);
        QCOMPARE(style.linePitch(scale), pitch);
        const QList<qreal> tops = lineTops(style, scale);
        QVERIFY2(tops.size() >= 4, "the text must wrap");
        for (qsizetype i = 1; i < tops.size(); ++i)
            QVERIFY2(std::abs(tops[i] - tops[i - 1] - pitch) < 0.05,
                     qPrintable(QStringLiteral("line %1: %2 apart").arg(i).arg(tops[i] - tops[i - 1])));
        ReadingText label(kLongText, style, Qt::AlignLeft, scale);
        QVERIFY(std::abs(label.heightForWidth(kWidth) - tops.size() * pitch) <= 1.0);
        QCOMPARE(label.font().pixelSize(), qRound(style.px * scale));
    }

    // The label answers its height from a document of its own: it must be the height
    // QLabel itself lays the text out to, or the text is cut off or followed by a gap.
    // Mixed scripts and an emoji, at widths from a narrow column to no wrapping, after a
    // change of size, and shown with marks.
    void measuredHeightIsTheLabels_data()
    {
        QTest::addColumn<TextStyle>("style");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<Qt::Alignment>("alignment");
        const struct {
            const char *name;
            TextStyle style;
        } styles[] = {
            {"block text", section::kBlockText},
            {"passage", section::kPassage},
            {"reference", section::kReference},
            {"table cell (font's own spacing)", section::kTableBody},
        };
        for (const auto &s : styles)
            for (qreal scale : {0.8, 1.6})
                QTest::addRow("%s at %d%%", s.name, int(scale * 100)) << s.style << scale << Qt::Alignment(Qt::AlignLeft);
        QTest::addRow("centred") << section::kBlockText << 1.0 << Qt::Alignment(Qt::AlignHCenter);
    }
    void measuredHeightIsTheLabels()
    {
        QFETCH(TextStyle, style);
        QFETCH(qreal, scale);
        QFETCH(Qt::Alignment, alignment);
        const QList<Span> spans{Span{QStringLiteral("📖 约翰福音 1:1 太初有道，") + kLongText, {}},
                                Span{QStringLiteral(" λόγος ἦν πρὸς τὸν θεόν בְּרֵאשִׁית"), QStringLiteral("Times New Roman")}};
        ReadingText label(spans, style, alignment, 1.0);
        const auto agree = [&label](const char *when) {
            for (int width : {60, 180, 420, 1100, 4000}) {
                const int own = label.QLabel::heightForWidth(width);
                QVERIFY2(label.heightForWidth(width) == own,
                         qPrintable(QStringLiteral("%1, %2 px wide: %3, QLabel %4")
                                        .arg(QLatin1String(when)).arg(width).arg(label.heightForWidth(width)).arg(own)));
            }
        };
        agree("as built");
        label.setScale(scale);
        agree("after a size change");
        label.setText(label.text().replace(QStringLiteral("太初有道"), QStringLiteral("<b>太初有道</b>")));
        agree("shown with marks");
    }

    void singleLineStylesUseTheFontsOwnSpacing()
    {
        QCOMPARE(section::kTableBody.linePitch(1.5), 0.0);
        const QString html = paragraphHtml({Span{QStringLiteral("甲"), {}}}, section::kTableBody, 1.0);
        QVERIFY(!html.contains(QStringLiteral("line-height")));
        // 12.5 px cells are set in whole pixels.
        QCOMPARE(section::kTableBody.font(1.0).pixelSize(), 13);
    }

    void textStaysText()
    {
        ReadingText label(QStringLiteral("a<b>&c\n第二行"), section::kBlockText, Qt::AlignLeft, 1.0);
        QVERIFY(label.text().contains(QStringLiteral("a&lt;b&gt;&amp;c<br/>")));
        QCOMPARE(label.plainText(), QStringLiteral("a<b>&c\n第二行"));
        QCOMPARE(label.accessibleName(), label.plainText());
        const QString centred = paragraphHtml({Span{QStringLiteral("甲"), {}}, Span{QStringLiteral("λόγος"), "Times New Roman"}},
                                              section::kBlockText, 1.0, Qt::AlignHCenter);
        QVERIFY(centred.contains(QStringLiteral("align=\"center\"")));
        QVERIFY(centred.contains(QStringLiteral("<span style=\"font-family:'Times New Roman';\">λόγος</span>")));
    }

    void normalisedScale_data()
    {
        QTest::addColumn<qreal>("in");
        QTest::addColumn<qreal>("out");
        QTest::newRow("default") << 1.0 << 1.0;
        QTest::newRow("below the range") << 0.5 << 0.8;
        QTest::newRow("above the range") << 2.4 << 1.6;
        QTest::newRow("between steps") << 1.26 << 1.3;
        QTest::newRow("not a number") << qQNaN() << 1.0;
        QTest::newRow("infinite") << qInf() << 1.0;
    }
    void normalisedScale()
    {
        QFETCH(qreal, in);
        QFETCH(qreal, out);
        QVERIFY(qFuzzyCompare(reading::normalisedScale(in), out));
    }

    // One call re-scales every reading text, table cell and heading of a page; other
    // widgets keep their size.
    void applyTextScaleReachesEveryFollower()
    {
        QWidget page;
        auto *text = new ReadingText(kLongText, section::kBlockText, Qt::AlignLeft, 1.0, &page);
        QLabel *cell = plainLabel(QStringLiteral("格"), section::kTableBody, 1.0);
        cell->setParent(&page);
        auto *heading = new QLabel(QStringLiteral("标题"), &page);
        heading->setFont(theme::font(16, QFont::Bold));
        followTextScale(heading, 16, 1.0);
        auto *other = new QLabel(QStringLiteral("按钮"), &page);
        other->setFont(theme::font(15));
        const int before = text->heightForWidth(kWidth);

        applyTextScale(&page, 1.5);
        QCOMPARE(text->scale(), 1.5);
        QCOMPARE(text->font().pixelSize(), 21);
        QVERIFY(text->text().contains(QStringLiteral("line-height:39.900px")));
        QVERIFY(text->heightForWidth(kWidth) > before * 1.5);
        QCOMPARE(cell->font().pixelSize(), 19);
        QCOMPARE(heading->font().pixelSize(), 24);
        QVERIFY(heading->font().bold());
        QCOMPARE(other->font().pixelSize(), 15);

        applyTextScale(&page, 1.0);
        QCOMPARE(text->heightForWidth(kWidth), before);
        QCOMPARE(cell->font().pixelSize(), 13);
    }

    // The account pages space their lines through the same helper.
    void accountTextIsSpaced()
    {
        QLabel *spaced = account::pageText(QStringLiteral("• 一\n• 二"), 14, QFont::Normal, QColor(0, 0, 0, 222), 1.6);
        QVERIFY(spaced->text().contains(QStringLiteral("line-height:22.400px")));
        QCOMPARE(spaced->property("plainText").toString(), QStringLiteral("• 一\n• 二"));
        QVERIFY(!(spaced->textInteractionFlags() & Qt::TextSelectableByMouse));
        delete spaced;
    }
};

VUZERED_TEST_MAIN(TestReadingText)
#include "tst_reading_text.moc"
