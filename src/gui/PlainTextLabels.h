#pragma once
// Labels of the client show plain text. Many show what the server sent (results, notices, names), and
// Qt would draw a text that begins with a tag as markup; no label of ours uses markup, so every label
// is switched to Qt::PlainText when it is first polished, wherever it was made.
#include <QObject>

namespace velquin::gui {

class PlainTextLabels final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainTextLabels)
public:
    // Installs itself on the application; it watches until it is destroyed.
    explicit PlainTextLabels(QObject* parent = nullptr);
    ~PlainTextLabels() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velquin::gui
