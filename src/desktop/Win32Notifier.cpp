// Notifications on Windows, for now: the tray's balloon, with the texts the Linux desktops show.
#include <windows.h>

#include <QImage>
#include <QPixmap>

#include "desktop/Notifier.h"
#include "desktop/TrayBalloon.h"

namespace velquin::desktop {

namespace {

// The executable's own icon (Windows has no icon theme), at the tray's sizes.
QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        const auto handle = static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        if (!handle) continue;
        icon.addPixmap(QPixmap::fromImage(QImage::fromHICON(handle)));
        ::DestroyIcon(handle);
    }
    return icon;
}

class Win32Notifier final : public Notifier {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Win32Notifier)
public:
    explicit Win32Notifier(QObject* parent) : Notifier(parent), m_balloon(new TrayBalloon(this, programIcon())) {
        connect(m_balloon, &TrayBalloon::clicked, this, &Notifier::activated);
    }

    void show(const QString& title, const QString& body) override { m_balloon->show(title, body); }

private:
    TrayBalloon* const m_balloon;
};

}  // namespace

std::unique_ptr<Notifier> makeDesktopNotifier(QObject* parent) {
    return std::make_unique<Win32Notifier>(parent);
}

}  // namespace velquin::desktop

#include "Win32Notifier.moc"
