// vuzered-imagegen OUTDIR [ICO]: draws the program's two pictures with QPainter paths and
// writes OUTDIR/logo_walker.png (the walker of the badge, for a 74 x 149 box, drawn at twice
// that), OUTDIR/footprint_icon.png (30 x 30) and OUTDIR/footprint_icon@2x.png (60 x 60).
// With ICO (packaging/windows/vuzered.ico), also the program's Windows icon: the walker
// badge as the program paints it, in the sizes Windows asks for up to 256 x 256.
#include "platform/environment.h"
#include "widgets/walker_logo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr QRgb kPaleGold = 0xFFF5D4A0;
constexpr QRgb kGold = 0xFFE6B87D;
constexpr QRgb kTan = 0xFFC4A484;

constexpr QSizeF kWalkerBox{74, 149};
constexpr int kWalkerScale = 2;
constexpr QPointF kHips{38, 88};
constexpr double kLeanDeg = -7;

// A pilgrim walking to the left (toward the badge's star), leaning into the step, staff
// planted ahead, pack on the back. Design units: the 74 x 149 box, feet on its bottom.
void paintWalker(QPainter &p)
{
    const QColor body = QColor::fromRgba(kPaleGold);
    const QColor shade = QColor::fromRgba(kGold);
    p.setRenderHint(QPainter::Antialiasing);

    // Staff: from above the head down to the ground ahead, with a small crook.
    QPainterPath staff(QPointF(3, 146));
    staff.lineTo(14, 14);
    staff.quadTo(15, 6, 20, 8);
    p.strokePath(staff, QPen(shade, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // Back leg (right), then the pack, then the front leg over the coat's hem.
    QPainterPath backLeg(QPointF(42, 84));
    backLeg.quadTo(50, 112, 60, 141);
    p.strokePath(backLeg, QPen(shade, 8.5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath backFoot;
    backFoot.addRoundedRect(QRectF(56, 139.5, 15, 7), 3.5, 3.5);
    p.fillPath(backFoot, shade);

    // The upper body leans into the walk, turned about the hips.
    p.save();
    p.translate(kHips);
    p.rotate(kLeanDeg);
    p.translate(-kHips);

    QPainterPath pack;
    pack.addRoundedRect(QRectF(41, 29, 17, 36), 6, 6);
    p.save();
    p.translate(49.5, 47);
    p.rotate(-8);
    p.translate(-49.5, -47);
    p.fillPath(pack, shade);
    p.fillRect(QRectF(43, 40, 13, 2.2), QColor::fromRgba(kTan));
    p.restore();

    // Coat: shoulders ahead of the hips, a hem that swings back.
    QPainterPath coat(QPointF(30, 28));
    coat.cubicTo(36, 24.5, 43, 25, 46.5, 29);
    coat.cubicTo(49, 45, 50.5, 66, 50, 90);
    coat.lineTo(27, 90);
    coat.cubicTo(26, 70, 25.5, 45, 30, 28);
    coat.closeSubpath();
    p.fillPath(coat, body);

    // Arm reaching forward to the staff.
    QPainterPath arm(QPointF(33, 33));
    arm.quadTo(22, 44, 14, 57);
    p.strokePath(arm, QPen(body, 6.5, Qt::SolidLine, Qt::RoundCap));
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QPointF(14, 57.5), 4, 4);

    // Head under a brimmed hat, tipped forward.
    p.drawEllipse(QPointF(37, 17), 7.5, 8);
    p.save();
    p.translate(37, 10);
    p.rotate(-8);
    p.drawRoundedRect(QRectF(-13, -1.5, 26, 3.5), 1.7, 1.7);
    p.drawRoundedRect(QRectF(-6.5, -7.5, 13, 7.5), 3, 3);
    p.restore();
    p.restore();

    QPainterPath frontLeg(QPointF(33, 86));
    frontLeg.quadTo(26, 114, 17, 141);
    p.strokePath(frontLeg, QPen(body, 8.5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath frontFoot;
    frontFoot.addRoundedRect(QRectF(8.5, 139.5, 15, 7), 3.5, 3.5);
    p.fillPath(frontFoot, body);
}

// A right bare foot, toes up: the sole with its arch, and five toes.
void paintFootprint(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(QPointF(9, 4), QPointF(22, 29));
    fill.setColorAt(0, QColor::fromRgba(kPaleGold));
    fill.setColorAt(1, QColor::fromRgba(kGold));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);

    QPainterPath sole(QPointF(15.2, 28.8));
    sole.cubicTo(11.2, 28.8, 10.1, 25.2, 10.9, 21.8);
    sole.cubicTo(11.6, 18.8, 10.4, 16.4, 10.2, 13.8);
    sole.cubicTo(10.0, 10.6, 13.0, 9.0, 16.6, 9.4);
    sole.cubicTo(20.6, 9.8, 22.8, 12.4, 22.0, 15.8);
    sole.cubicTo(21.3, 18.8, 19.6, 20.6, 19.6, 23.4);
    sole.cubicTo(19.6, 26.6, 18.6, 28.8, 15.2, 28.8);
    sole.closeSubpath();
    p.drawPath(sole);

    const struct {
        QPointF c;
        double rx, ry;
    } toes[] = {
        {{12.2, 5.4}, 2.5, 3.0}, {{16.4, 4.2}, 1.8, 2.1}, {{19.5, 5.0}, 1.6, 1.9}, {{22.0, 6.8}, 1.4, 1.6}, {{23.8, 9.4}, 1.2, 1.4},
    };
    for (const auto &t : toes)
        p.drawEllipse(t.c, t.rx, t.ry);
}

bool write(const QString &dir, const QString &name, QSize px, double scale, void (*paint)(QPainter &))
{
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(scale, scale);
        paint(p);
    }
    const QString file = dir + QLatin1Char('/') + name;
    if (!image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s (%dx%d)\n", qPrintable(file), px.width(), px.height());
    return true;
}

void putLe16(QByteArray &out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void putLe32(QByteArray &out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

// An .ico file of PNG images (read by Windows since Vista): the directory, then the images.
QByteArray icoOf(const QList<QImage> &images)
{
    QList<QByteArray> pngs;
    for (const QImage &image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pngs.append(png);
    }
    QByteArray out;
    putLe16(out, 0); // reserved
    putLe16(out, 1); // icon
    putLe16(out, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int side = images[i].width();
        out.append(char(side >= 256 ? 0 : side)); // 0 means 256
        out.append(char(side >= 256 ? 0 : side));
        out.append(char(0)); // no palette
        out.append(char(0));
        putLe16(out, 1);  // planes
        putLe16(out, 32); // bits per pixel
        putLe32(out, quint32(pngs[i].size()));
        putLe32(out, offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        out.append(png);
    return out;
}

// The walker badge in every size, painted by the program's own badge painter from the
// walker image just written to `imageDir`.
bool writeIcon(const QString &imageDir, const QString &icoPath)
{
    QTemporaryDir root;
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("assets/images"))
        || !QFile::copy(imageDir + QStringLiteral("/logo_walker.png"), root.filePath(QStringLiteral("assets/images/logo_walker.png")))) {
        std::fprintf(stderr, "cannot prepare the walker image for the icon\n");
        return false;
    }
    vz::MemoryEnvironment environment;
    environment.assetRoot = root.path();
    QList<QImage> images;
    for (const int side : {16, 20, 24, 32, 40, 48, 64, 96, 128, 256})
        images.append(vz::WalkerLogo::picture(side, false, 1).toImage());
    QFile file(icoPath);
    const QByteArray bytes = icoOf(images);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(icoPath));
        return false;
    }
    file.close();
    // Read back: every size must come out of Qt's own .ico reader.
    QImageReader reader(icoPath);
    if (reader.imageCount() != images.size()) {
        std::fprintf(stderr, "%s: %d images read back, %d written\n", qPrintable(icoPath), reader.imageCount(),
                     int(images.size()));
        return false;
    }
    std::printf("%s (%d sizes, 16 to 256)\n", qPrintable(icoPath), int(images.size()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: vuzered-imagegen OUTDIR [ICO]\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    const QSize walker = (kWalkerBox * kWalkerScale).toSize();
    const bool ok = write(dir, QStringLiteral("logo_walker.png"), walker, kWalkerScale, paintWalker)
                    && write(dir, QStringLiteral("footprint_icon.png"), QSize(30, 30), 1, paintFootprint)
                    && write(dir, QStringLiteral("footprint_icon@2x.png"), QSize(60, 60), 2, paintFootprint);
    if (ok && argc == 3)
        return writeIcon(dir, QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    return ok ? 0 : 1;
}
