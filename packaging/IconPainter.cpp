// Draws the application icon into PNGs, one size each, or into one Windows icon holding several sizes:
// a speech bubble holding a code, on a blue tile. Drawn from shapes, so every size is sharp and no
// picture file is kept in the repository.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

QImage paint(int size) {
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
    return image;
}

void putLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Below 256 pixels an icon entry is a device-independent bitmap (every Windows and every icon API reads
// those); the 256-pixel one is a PNG, as Windows' own are.
QByteArray iconEntry(const QImage& painted) {
    const int size = painted.width();
    if (size >= 256) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        painted.save(&buffer, "PNG");
        return png;
    }
    const QImage argb = painted.convertToFormat(QImage::Format_ARGB32);
    const int maskStride = ((size + 31) / 32) * 4;
    QByteArray dib;
    putLe(dib, 40, 4);  // BITMAPINFOHEADER
    putLe(dib, size, 4);
    putLe(dib, size * 2, 4);  // the colours and the mask below them
    putLe(dib, 1, 2);
    putLe(dib, 32, 2);
    putLe(dib, 0, 4);  // BI_RGB
    putLe(dib, static_cast<quint32>(size * size * 4 + maskStride * size), 4);
    putLe(dib, 0, 4);
    putLe(dib, 0, 4);
    putLe(dib, 0, 4);
    putLe(dib, 0, 4);
    for (int y = size - 1; y >= 0; --y) {  // bottom row first
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < size; ++x) putLe(dib, line[x], 4);  // B, G, R, A in memory order
    }
    // The mask marks fully transparent pixels, for the programs that ignore the alpha channel.
    for (int y = size - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < size; ++x)
            if (qAlpha(line[x]) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        dib.append(row);
    }
    return dib;
}

// The .ico container: a directory of entries, then each entry's bytes.
QByteArray windowsIcon(const std::vector<int>& sizes) {
    std::vector<QByteArray> entries;
    for (const int size : sizes) entries.push_back(iconEntry(paint(size)));
    QByteArray out;
    putLe(out, 0, 2);
    putLe(out, 1, 2);  // an icon, not a cursor
    putLe(out, static_cast<quint32>(sizes.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int size = sizes[i];
        putLe(out, size >= 256 ? 0 : size, 1);  // 0 stands for 256
        putLe(out, size >= 256 ? 0 : size, 1);
        putLe(out, 0, 1);  // no palette
        putLe(out, 0, 1);
        putLe(out, 1, 2);  // planes
        putLe(out, 32, 2);
        putLe(out, static_cast<quint32>(entries[i].size()), 4);
        putLe(out, offset, 4);
        offset += static_cast<quint32>(entries[i].size());
    }
    for (const QByteArray& entry : entries) out.append(entry);
    return out;
}

bool validSize(int size) {
    return size >= 8 && size <= 1024;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--ico") == 0) {
        std::vector<int> sizes;
        for (int i = 3; i < argc; ++i) {
            const int size = std::atoi(argv[i]);
            if (!validSize(size) || size > 256) return 2;
            sizes.push_back(size);
        }
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        const QByteArray icon = windowsIcon(sizes);
        return out.write(icon) == icon.size() && out.flush() ? 0 : 1;
    }
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: velquin-icon-painter SIZE OUT.png\n"
                     "       velquin-icon-painter --ico OUT.ico SIZE...\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (!validSize(size)) return 2;
    return paint(size).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
