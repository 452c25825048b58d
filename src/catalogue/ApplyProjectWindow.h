#pragma once
// Asks the platform to list a new project: a receive project with a sample of its SMS, or a send
// project with the service numbers its texts go to.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::catalogue {

class ApplyProjectWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplyProjectWindow)
public:
    explicit ApplyProjectWindow(const PlatformClient& platform, QWidget* parent = nullptr);
    ~ApplyProjectWindow() override;

private:
    struct Application {
        QLineEdit* name;
        QPlainTextEdit* detail;
        QPushButton* submit;
        QString missingDetail;
    };

    void createControls();
    void submit(const Application& application);

    const PlatformClient& m_platform;
    QRadioButton* m_receiveRadio = nullptr;
    QRadioButton* m_sendRadio = nullptr;
    QTabWidget* m_pages = nullptr;
    Application m_receive{};
    Application m_send{};
};

}  // namespace velquin::catalogue
