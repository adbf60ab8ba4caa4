/*
 * Produces a soft shadow or glow image by drawing the shape as an alpha mask at device resolution,
 * blurring that mask, and tinting the result. The mask is copied into floats, then three rounds of
 * a horizontal and a vertical box blur bring the blur close to a Gaussian. The blurred alpha,
 * times the colour's own alpha, becomes premultiplied ARGB pixels, and the image carries the pixel
 * scale as its device pixel ratio.
 */
#include "welcome/soft_shadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vz::welcome {

namespace {

// One box blur of radius r along rows (or columns when `vertical`).
void boxBlur(std::vector<float> &a, int w, int h, int r, bool vertical)
{
    // A radius of 0, as for a very small sigma, leaves the data unchanged.
    if (r <= 0)
        return;
    // For a vertical pass each line is a column of length h; for a horizontal pass each line is a
    // row of length w.
    const int lines = vertical ? w : h;
    const int len = vertical ? h : w;
    std::vector<float> line(len), out(len);
    const float norm = 1.0f / float(2 * r + 1);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < len; ++i)
            line[i] = vertical ? a[size_t(i) * w + l] : a[size_t(l) * w + i];
        float sum = 0;
        // The starting window is centred on sample 0; samples outside the line count as 0, so
        // edges fade toward transparent.
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < len) ? line[i] : 0.0f;
        // A running sum: write the current window, then add the sample entering at i + r + 1 and
        // drop the one leaving at i − r, so the cost per line doesn't depend on r.
        for (int i = 0; i < len; ++i) {
            out[i] = sum * norm;
            const int add = i + r + 1, drop = i - r;
            if (add < len)
                sum += line[add];
            if (drop >= 0)
                sum -= line[drop];
        }
        // Written back only after the whole line is done, because the sums read from the separate
        // `line` copy.
        for (int i = 0; i < len; ++i) {
            if (vertical)
                a[size_t(i) * w + l] = out[i];
            else
                a[size_t(l) * w + i] = out[i];
        }
    }
}

} // namespace

QImage blurredShape(const QPainterPath &shape, QSize logicalSize, double pixelScale, const QColor &color,
                    double sigma)
{
    // Rounded up and at least 1 × 1, so a tiny or empty logical size still gives a valid image.
    const QSize px(std::max(1, int(std::ceil(logicalSize.width() * pixelScale))),
                   std::max(1, int(std::ceil(logicalSize.height() * pixelScale))));
    QImage mask(px, QImage::Format_Alpha8);
    // A new QImage's pixels are undefined; they must be cleared before the shape is drawn.
    mask.fill(0);
    {
        // The painter lives in this scope so it has finished drawing before the scanlines are
        // read.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixelScale, pixelScale);
        p.fillPath(shape, Qt::black);
    }
    const int w = px.width(), h = px.height();
    std::vector<float> a(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            a[size_t(y) * w + x] = row[x] / 255.0f;
    }
    // Three box blurs approach a Gaussian of the same deviation.
    const double s = sigma * pixelScale;
    // Three box passes of radius r have variance r(r + 1), so r solves r² + r = s²; e.g. s = 6
    // gives (√145 − 1) / 2 ≈ 5.52, rounded to 6.
    const int r = std::max(0, int(std::lround((std::sqrt(4 * s * s + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(a, w, h, r, false);
        boxBlur(a, w, h, r, true);
    }
    QImage out(px, QImage::Format_ARGB32_Premultiplied);
    const double ca = color.alphaF();
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Mask coverage times colour alpha, clamped in case float rounding slips past 1.
            const double alpha = std::clamp(double(a[size_t(y) * w + x]) * ca, 0.0, 1.0);
            // The format is premultiplied, so the straight colour must be premultiplied before it
            // is stored.
            row[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(std::lround(alpha * 255))));
        }
    }
    // With this ratio the image paints at its logical size on a scaled device.
    out.setDevicePixelRatio(pixelScale);
    return out;
}

} // namespace vz::welcome
