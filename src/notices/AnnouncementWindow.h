#pragma once
// The platform's notice, shown once after each sign-in; closing it lets the main window open.
#include <QDialog>
#include <memory>

namespace Ui {
class AnnouncementWindow;
}

namespace velquin {
class PlatformClient;
}  // namespace velquin

namespace velquin::notices {

class AnnouncementWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AnnouncementWindow)
public:
    explicit AnnouncementWindow(const PlatformClient& platform, QWidget* parent = nullptr);
    ~AnnouncementWindow() override;

private:
    std::unique_ptr<Ui::AnnouncementWindow> m_ui;
};

}  // namespace velquin::notices
