// Draws the application icon at one size into a PNG: a speech bubble holding a code, on a blue tile.
// Drawn from shapes, so every size is sharp and no picture file is kept in the repository.
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velquin-icon-painter SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 8 || size > 1024) return 2;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0, QColor(0x29, 0x8C, 0xF0));
    tile.setColorAt(1, QColor(0x15, 0x5F, 0xC0));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.2, s * 0.2);

    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(s * 0.16, s * 0.22, s * 0.68, s * 0.44), s * 0.1, s * 0.1);
    QPainterPath tail;
    tail.moveTo(s * 0.30, s * 0.62);
    tail.lineTo(s * 0.26, s * 0.80);
    tail.lineTo(s * 0.46, s * 0.64);
    tail.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(bubble.united(tail));

    // Four code digits as bars.
    p.setBrush(QColor(0x15, 0x5F, 0xC0));
    const qreal bar = s * 0.1, gap = s * 0.045, left = s * 0.5 - (4 * bar + 3 * gap) / 2;
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(left + i * (bar + gap), s * 0.36, bar, s * 0.16), s * 0.02, s * 0.02);
    p.end();
    return image.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
