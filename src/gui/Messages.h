#pragma once
// Every message the user sees: an information box (OK, question-mark icon) or a Yes/No question.
// Tests answer them through a seam instead of a modal box.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace velquin::gui {

struct ShownMessage {
    QString title;
    QString text;
    bool question = false;  // Yes/No box (OK/Cancel with okCancel)
    bool icon = true;       // question-mark icon
    bool okCancel = false;  // OK and Cancel buttons
};

class Messages final {
public:
    static QString defaultTitle();  // "信息："
    // The narrowest box that shows title whole.
    static int minimumWidth(const QString& title);

    static void info(QWidget* parent, const QString& text);
    static void info(QWidget* parent, const QString& text, const QString& title, bool icon = true);
    // True only on Yes.
    static bool confirm(QWidget* parent, const QString& text);
    static bool confirm(QWidget* parent, const QString& text, const QString& title);
    // OK and Cancel, no icon; true only on OK.
    static bool askOkCancel(QWidget* parent, const QString& text);

    // Test seam: while set, boxes are not shown; the answerer is asked instead (its result is the
    // answer to a question; ignored for information boxes).
    using Answerer = std::function<bool(const ShownMessage&)>;
    static void setAnswerer(Answerer answerer);
    static std::vector<ShownMessage>& shown();  // every box since the last clear (answerer set)
};

}  // namespace velquin::gui
