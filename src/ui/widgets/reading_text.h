#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QRgb>
#include <QString>

#include <memory>

class QTextDocument;

// The text of the reading pages (section, stopover, preface, conclusion, devotional detail)
// and of the account pages, built in one place: the line pitch is the font size times the
// style's factor, exactly, and the reader's text size is applied here and nowhere else.
namespace vz::reading {

// The reader's text size: a factor on every reading text, from 80 % to 160 % in steps of 10 %.
inline constexpr qreal kMinTextScale = 0.8;
inline constexpr qreal kMaxTextScale = 1.6;
inline constexpr qreal kTextScaleStep = 0.1;
// Clamped to the range and rounded to a whole step; anything unreadable gives 1.
qreal normalisedScale(qreal scale);

// Colour (with alpha), pixel size, weight, slant and line pitch as a multiple of the size
// (0: the font's own line spacing, for single lines such as table cells).
struct TextStyle {
    QRgb color;
    qreal px;
    bool bold = false;
    bool italic = false;
    qreal lineHeight = 0;

    // The font at `scale`; sizes are whole pixels.
    QFont font(qreal scale = 1) const;
    // Distance from one line's top to the next: the scaled font size times the factor.
    // 0 for the font's own spacing.
    qreal linePitch(qreal scale = 1) const;
};

// A run of text; a non-empty family replaces the style's (Greek and Hebrew runs).
struct Span {
    QString text;
    QString family;
};

// The rich text of one paragraph: spans in order, every line `style.linePitch(scale)`
// apart, line breaks kept.
QString paragraphHtml(const QList<Span> &spans, const TextStyle &style, qreal scale,
                      Qt::Alignment alignment = Qt::AlignLeft);

// The scale reading pages are built with: the reader's stored text size.
qreal currentScale();

// Wrapped, selectable text in one style. Follows applyTextScale.
class ReadingText : public QLabel {
    Q_OBJECT
public:
    ReadingText(const QList<Span> &spans, const TextStyle &style, Qt::Alignment alignment = Qt::AlignLeft,
                qreal scale = currentScale(), QWidget *parent = nullptr);
    ReadingText(const QString &text, const TextStyle &style, Qt::Alignment alignment = Qt::AlignLeft,
                qreal scale = currentScale(), QWidget *parent = nullptr);
    ~ReadingText() override;

    const QString &plainText() const { return m_text; }
    const TextStyle &textStyle() const { return m_style; }
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);

    // Measured on a document of our own, once per width, and remembered until the text,
    // font or style changes: layouts ask many times, and each answer of QLabel's own lays
    // the whole text out two or more times.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *e) override;

private:
    void render();
    void forgetSizes() const;
    QTextDocument &measured(int textWidth) const;

    mutable QHash<int, int> m_heights;
    mutable std::unique_ptr<QTextDocument> m_measure;
    mutable QString m_measuredText;
    mutable QSize m_sizeHint;
    mutable QSize m_minimumSizeHint;

    QList<Span> m_spans;
    QString m_text;
    TextStyle m_style;
    Qt::Alignment m_alignment;
    qreal m_scale;
};

// A plain, one-style label (card titles, table cells, headings) whose size follows
// applyTextScale.
QLabel *plainLabel(const QString &text, const TextStyle &style, qreal scale = currentScale());
// Makes any widget's font follow applyTextScale: `basePx` is its size at scale 1.
void followTextScale(QWidget *w, qreal basePx, qreal scale = currentScale());
// Sets the scale of every reading text and following widget under `root` (root included).
void applyTextScale(QWidget *root, qreal scale);

} // namespace vz::reading
