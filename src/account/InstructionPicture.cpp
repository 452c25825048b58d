/*
 * Paints the instruction picture in code, back to front: phone, screen, form fields, button and
 * finally the callouts, which must lie on top. Two helpers draw the repeated parts and share the
 * mark colour, so that a framed field and its arrow belong together visibly. Positions are fixed
 * pixels made for kInstructionPictureSize.
 */
#include "account/InstructionPicture.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace velquin::account {

namespace {

const QColor kMark{220, 40, 40};

void drawField(QPainter& p, const QRect& box, const QString& caption, const QString& value, bool marked) {
    p.setPen(QPen(QColor(225, 225, 225), 1));
    p.setBrush(Qt::white);
    p.drawRect(box);
    p.setPen(QColor(60, 60, 60));
    p.drawText(box.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
    p.setPen(QColor(170, 170, 170));
    // The value starts 62 pixels from the left edge of the box, which leaves 56 for the caption; a
    // longer caption would run into it.
    p.drawText(box.adjusted(62, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, value);
    if (marked) {
        p.setPen(QPen(kMark, 2));
        // Without this the white brush set above would fill the frame and cover both texts.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
    }
}

// An arrow from the callout on the right edge to the field it names.
void drawCallout(QPainter& p, int y, const QString& text, int toX) {
    // The bubble ends 8 pixels above y and reaches from 176 to 258, within the 265 pixels of the
    // picture and just over the phone's right edge.
    const QRect bubble(176, y - 30, 82, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(kMark);
    p.drawRoundedRect(bubble, 4, 4);
    p.setPen(Qt::white);
    p.drawText(bubble, Qt::AlignCenter, text);
    // QRect::bottom() is the last row inside, one less than top plus height, hence the 1. For y =
    // 131 the bubble starts at 101, bottom() is 122 and the line leaves at 123, ending at 129.
    const QPointF from(bubble.center().x(), bubble.bottom() + 1);
    const QPointF to(toX, y - 2);
    p.setPen(QPen(kMark, 2));
    p.drawLine(from, to);
    QPainterPath head;
    head.addPolygon(QPolygonF{to, to + QPointF(9, -2), to + QPointF(4, -8)});
    p.fillPath(head, kMark);
}

}  // namespace

QPixmap instructionPicture() {
    QPixmap picture(kInstructionPictureSize);
    picture.fill(QColor(236, 240, 245));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    // A size in pixels, not points, keeps the text fitting the fixed boxes whatever the screen's
    // resolution.
    font.setPixelSize(11);
    p.setFont(font);

    // The phone and its screen.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(QRect(8, 4, 170, 310), 16, 16);
    // Sideways the form hangs on this rectangle, but below the title bar the heights are picture
    // coordinates: moving the screen down would not take the fields along.
    const QRect screen(16, 24, 154, 266);
    p.fillRect(screen, QColor(245, 245, 245));

    // Title bar of the form.
    p.fillRect(QRect(screen.left(), screen.top(), screen.width(), 26), QColor(22, 119, 255));
    p.setPen(Qt::white);
    p.drawText(QRect(screen.left(), screen.top(), screen.width(), 26), Qt::AlignCenter, QStringLiteral("转账"));

    // The payee.
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRect(screen.left() + 6, 56, 140, 18), Qt::AlignLeft, QStringLiteral("转账到支付宝账户"));
    p.setBrush(QColor(22, 119, 255));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(screen.left() + 6, 78, 22, 22));
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(screen.left() + 34, 80, 110, 18), Qt::AlignLeft, QStringLiteral("收款人 ****"));

    drawField(p, QRect(screen.left() + 4, 116, screen.width() - 8, 30), QStringLiteral("金额"),
              QStringLiteral("¥ 0.00"), true);
    drawField(p, QRect(screen.left() + 4, 160, screen.width() - 8, 30), QStringLiteral("添加备注"),
              QStringLiteral("选填"), true);

    // The confirm button.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 119, 255));
    p.drawRoundedRect(QRect(screen.left() + 10, 226, screen.width() - 20, 28), 4, 4);
    p.setPen(Qt::white);
    p.drawText(QRect(screen.left() + 10, 226, screen.width() - 20, 28), Qt::AlignCenter, QStringLiteral("确认转账"));

    // The heights are the middles of the marked fields, 116 + 15 and 160 + 15, so moving a field
    // means changing its callout too. The arrows end at x = 160, just inside the fields' right
    // edge at 166.
    drawCallout(p, 131, QStringLiteral("充值金额"), 160);
    drawCallout(p, 175, QStringLiteral("填平台用户名"), 160);
    return picture;
}

}  // namespace velquin::account
