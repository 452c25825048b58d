#pragma once
#include <QWidget>

class QPlainTextEdit;

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::notices {

// The developer document of the platform's public API, with the server's address filled in.
class ApiDocWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApiDocWindow)
public:
    explicit ApiDocWindow(const PlatformClient& platform, QWidget* parent = nullptr);
    ~ApiDocWindow() override;

    // The document as shipped, with its "服务器IP" placeholders.
    static QString documentTemplate();

private:
    QPlainTextEdit* m_text;
};

}  // namespace velquin::notices
