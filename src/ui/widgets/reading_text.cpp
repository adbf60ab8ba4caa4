#include "widgets/reading_text.h"

#include "store/preferences_store.h"
#include "theme/theme.h"
#include "widgets/text_size.h"

#include <QTextDocument>
#include <QTextOption>
#include <QVariant>

#include <QtMath>

#include <cmath>

namespace vz::reading {

namespace {

// Width of the size hint and of the narrowest useful column, in lines of the text's font.
constexpr int kHintEms = 30;
constexpr int kMinimumEms = 3;

// Widgets whose font follows the text size carry their size at scale 1 here.
constexpr auto kBasePxProperty = "readingBasePx";

int pixelSize(qreal px, qreal scale)
{
    return qMax(1, qRound(px * scale));
}

QString cssColor(QRgb c)
{
    return QColor::fromRgba(c).name(qAlpha(c) == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QString escaped(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
}

QString plainTextOf(const QList<Span> &spans)
{
    QString text;
    for (const Span &span : spans)
        text += span.text;
    return text;
}

} // namespace

qreal normalisedScale(qreal scale)
{
    if (!std::isfinite(scale))
        return 1;
    const qreal clamped = std::clamp(scale, kMinTextScale, kMaxTextScale);
    // Whole steps divided back, so 1.4 comes out as the double 1.4 (not 14 x 0.1).
    const qreal stepsPerUnit = std::round(1 / kTextScaleStep);
    return std::round(clamped * stepsPerUnit) / stepsPerUnit;
}

QFont TextStyle::font(qreal scale) const
{
    QFont f = theme::font(pixelSize(px, scale), bold ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    return f;
}

qreal TextStyle::linePitch(qreal scale) const
{
    // From the whole-pixel size the font really has, so the proportion holds at every scale.
    return lineHeight > 0 ? pixelSize(px, scale) * lineHeight : 0;
}

QString paragraphHtml(const QList<Span> &spans, const TextStyle &style, qreal scale, Qt::Alignment alignment)
{
    // A fixed pitch in pixels: a percentage would scale the font's own line spacing
    // (about 1.45 times the size for the CJK font), not the size.
    QString block = QStringLiteral("margin:0;white-space:pre-wrap;");
    if (const qreal pitch = style.linePitch(scale); pitch > 0)
        block += QStringLiteral("line-height:%1px;-qt-line-height-type:fixed;").arg(pitch, 0, 'f', 3);
    const QString align = alignment & Qt::AlignHCenter ? QStringLiteral(" align=\"center\"")
                          : alignment & Qt::AlignRight ? QStringLiteral(" align=\"right\"")
                                                       : QString();
    QString html = QStringLiteral("<p style=\"%1\"%2>").arg(block, align);
    for (const Span &span : spans) {
        if (span.family.isEmpty())
            html += escaped(span.text);
        else
            html += QStringLiteral("<span style=\"font-family:'%1';\">").arg(span.family) + escaped(span.text)
                    + QStringLiteral("</span>");
    }
    return html + QStringLiteral("</p>");
}

qreal currentScale()
{
    return textsize::storedScale();
}

ReadingText::ReadingText(const QList<Span> &spans, const TextStyle &style, Qt::Alignment alignment, qreal scale,
                         QWidget *parent)
    : QLabel(parent), m_spans(spans), m_text(plainTextOf(spans)), m_style(style), m_alignment(alignment),
      m_scale(normalisedScale(scale))
{
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setAlignment(alignment | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setCursor(Qt::IBeamCursor);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setAccessibleName(m_text);
    setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(style.color)));
    render();
}

ReadingText::ReadingText(const QString &text, const TextStyle &style, Qt::Alignment alignment, qreal scale,
                         QWidget *parent)
    : ReadingText(QList<Span>{Span{text, {}}}, style, alignment, scale, parent)
{
}

ReadingText::~ReadingText() = default;

void ReadingText::setScale(qreal scale)
{
    scale = normalisedScale(scale);
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    render();
}

void ReadingText::render()
{
    // QLabel's document lays its old text out again at the font change, and the new text
    // three times more (new text, text options, frame) before it is painted. With no page
    // size it lays out nothing until the label next needs it, at its width, once; a text
    // that is not on screen is then not laid out at all.
    if (auto *shown = findChild<QTextDocument *>())
        shown->setPageSize(QSizeF(0, 0));
    setFont(m_style.font(m_scale));
    setText(paragraphHtml(m_spans, m_style, m_scale, m_alignment));
    forgetSizes();
}

void ReadingText::forgetSizes() const
{
    m_measure.reset();
    m_heights.clear();
    m_sizeHint = {};
    m_minimumSizeHint = {};
}

QTextDocument &ReadingText::measured(int textWidth) const
{
    // Set up as QLabel sets up its own (font, wrapping, alignment, no margin), and given
    // its width before its text, so the text is laid out once per width.
    if (!m_measure) {
        m_measure = std::make_unique<QTextDocument>();
        m_measure->setUndoRedoEnabled(false);
        m_measure->setDocumentMargin(0);
        m_measure->setDefaultFont(font());
        QTextOption option;
        option.setAlignment(alignment());
        option.setWrapMode(QTextOption::WordWrap);
        m_measure->setDefaultTextOption(option);
        m_measure->setTextWidth(textWidth);
        m_measuredText = text();
        m_measure->setHtml(m_measuredText);
    } else if (m_measure->textWidth() != textWidth) {
        m_measure->setTextWidth(textWidth);
    }
    return *m_measure;
}

int ReadingText::heightForWidth(int width) const
{
    if (m_measure && m_measuredText != text())
        forgetSizes(); // shown with marks (the find bar's): measured anew
    auto it = m_heights.constFind(width);
    if (it != m_heights.constEnd())
        return *it;
    const QMargins m = contentsMargins();
    const QTextDocument &doc = measured(qMax(0, width - m.left() - m.right()));
    const int height = qCeil(doc.size().height()) + m.top() + m.bottom();
    m_heights.insert(width, height);
    return height;
}

// QLabel answers both hints by laying the whole text out at three or four widths (its
// "ideal" width, no width, the widest word); every layout shapes the text anew, which for
// a page of texts was most of the cost of opening it or changing the text size. Wrapped
// text takes the width its layout gives it, so the hints are kept simple: the height at
// the width the text has (the one the layout asks for next) or at a comfortable measure.
QSize ReadingText::sizeHint() const
{
    if (!m_sizeHint.isValid()) {
        const int em = qMax(1, fontMetrics().height());
        const int width = testAttribute(Qt::WA_Resized) && this->width() > 0 ? this->width() : em * kHintEms;
        m_sizeHint = QSize(em * kHintEms, heightForWidth(width));
    }
    return m_sizeHint;
}

QSize ReadingText::minimumSizeHint() const
{
    if (!m_minimumSizeHint.isValid()) {
        // A few characters wide (CJK text breaks between any two), one line high.
        const QMargins m = contentsMargins();
        const int line = qMax(fontMetrics().height(), qCeil(m_style.linePitch(m_scale)));
        m_minimumSizeHint = QSize(fontMetrics().height() * kMinimumEms, line) + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    return m_minimumSizeHint;
}

void ReadingText::changeEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
        forgetSizes();
        break;
    default:
        break;
    }
    QLabel::changeEvent(e);
}

QLabel *plainLabel(const QString &text, const TextStyle &style, qreal scale)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(cssColor(style.color)));
    label->setFont(style.font(normalisedScale(scale)));
    label->setProperty(kBasePxProperty, style.px);
    return label;
}

void followTextScale(QWidget *w, qreal basePx, qreal scale)
{
    w->setProperty(kBasePxProperty, basePx);
    QFont f = w->font();
    f.setPixelSize(pixelSize(basePx, normalisedScale(scale)));
    w->setFont(f);
}

void applyTextScale(QWidget *root, qreal scale)
{
    scale = normalisedScale(scale);
    auto apply = [scale](QWidget *w) {
        if (auto *text = qobject_cast<ReadingText *>(w)) {
            text->setScale(scale);
            return;
        }
        const QVariant base = w->property(kBasePxProperty);
        if (!base.isValid())
            return;
        QFont f = w->font();
        const int px = pixelSize(base.toReal(), scale);
        if (f.pixelSize() != px) {
            f.setPixelSize(px);
            w->setFont(f);
        }
    };
    apply(root);
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *w : children)
        apply(w);
}

} // namespace vz::reading
