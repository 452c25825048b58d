#pragma once
#include <QLabel>

namespace velquin::gui {

// A transparent label that opens a link when the left button is released over it, or says that nothing
// opened it (notOpened).
class LinkLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkLabel)
public:
    explicit LinkLabel(QWidget* parent = nullptr);
    LinkLabel(const QString& text, QString url, QWidget* parent = nullptr);

    void setUrl(QString url) { m_url = std::move(url); }
    ~LinkLabel() override;

signals:
    // No program here opens the link (no browser, say).
    void notOpened(const QString& url);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_url;
};

}  // namespace velquin::gui
