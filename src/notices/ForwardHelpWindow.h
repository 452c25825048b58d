#pragma once
#include <QWidget>

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::notices {

// Four steps for setting up code forwarding into a chat window.
class ForwardHelpWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForwardHelpWindow)
public:
    explicit ForwardHelpWindow(const PlatformClient& platform, QWidget* parent = nullptr);
    ~ForwardHelpWindow() override;

    static QString helpText();
};

}  // namespace velquin::notices
